// Unit oinspect, the method types of ActiveX events.
#include "designer/oinspectAxTypes.h"

#include <array>

namespace {

// By variant type, 0 to 31 (VT_LPWSTR).
const std::array<const char*, 32> TypeNames = {
    "",          "",          "Smallint", "Longint", "Single",  "Double",   "Currency", "TDateTime",
    "PWideChar", "Pointer",   "Integer",  "WordBool", "Variant", "Pointer", "PWideChar", "",
    "ShortInt",  "Byte",      "Word",     "Cardinal", "Variant", "Variant", "Integer",  "Cardinal",
    "Variant",   "HResult",   "",         "Variant",  "Variant", "",        "PChar",    "PWideChar"};

// An empty name means the type has no script name of its own, so the parameter or result is
// declared as a Variant.
String OrVariant(const String& Name) { return Name.empty() ? "Variant" : Name; }

}  // namespace

// The bound is checked first because a variant type can carry flag bits: VT_BYREF with VT_I4 is
// 0x4003, or 16387, which is past the 32 entries and gives '' instead of a read outside the table.
String AxVarTypeName(Word VarType) { return VarType < TypeNames.size() ? TypeNames[VarType] : ""; }

PTypeInfo TAxMethodTypeBuilder::Build(const String& EventName, const std::vector<TAxEventParam>& Params,
                                      bool IsFunction, const String& ResultType)
{
  // Filled in place, since the address of this very entry is what the caller receives; removing
  // entries would leave callers with dangling pointers.
  TTypeInfo& Type = FTypes.emplace_back();
  Type.Kind = tkMethod;
  Type.Name = EventName;
  TTypeData& Data = Type.Data;
  Data.MethodKind = IsFunction ? mkFunction : mkProcedure;
  Data.ResultType = IsFunction ? OrVariant(ResultType) : "";
  Data.ParamList.push_back({TParamFlags{}, "Sender", "TObject"});
  for (const TAxEventParam& P : Params) {
    TParamFlags Flags;
    if (P.ByRef) Flags.Include(pfVar);
    if (P.Out) Flags.Include(pfOut);
    Data.ParamList.push_back({Flags, P.Name, OrVariant(P.TypeName)});
  }
  // Taken after the loop so that Sender is counted: an event with two parameters gives 3.
  Data.ParamCount = Integer(Data.ParamList.size());
  return &Type;
}
