// Unit ocax: a holder's control members reached from scripts, late bound through its IDispatch.
#include <map>
#include <utility>

#include "designer/ocax.h"
#include "foundation/OCGenHooks.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

namespace {

// What a script call needs once a name is resolved: the dispatch identifier, and whether the
// member is called as a method or reached as a property.
struct TAxMember {
  Integer Id;
  bool Method;
};
// By the dispatch interface's identifier and the member's upper-case name: found once per program.
std::map<std::pair<String, String>, TAxMember> Found;

String GuidKey(const GUID& G)
{
  // The braced text of a GUID is 38 characters and a terminator, so 40 is enough.
  wchar_t Text[40] = {};
  StringFromGUID2(G, Text, 40);
  return FromWide(Text);
}

// Gives "" when the type information has no name for Id. The BSTR belongs to the caller of
// GetDocumentation, so it is freed here once its text is copied.
String NameOf(ITypeInfo* Info, MEMBERID Id)
{
  BSTR Name = nullptr;
  if (FAILED(Info->GetDocumentation(Id, &Name, nullptr, nullptr, nullptr))) return "";
  String Result = Name ? FromWide(Name) : String();
  SysFreeString(Name);
  return Result;
}

// Walks the functions first and then the variables, and the first name that matches in any case
// wins. A property's accessors are functions too, but their invkind is not INVOKE_FUNC, so they
// give Method = false, as variables do. Each descriptor is released before the result is returned,
// also on a match.
bool Search(ITypeInfo* Info, const TYPEATTR& Attr, const String& Name, TAxMember& Member)
{
  for (UINT I = 0; I < Attr.cFuncs; ++I) {
    FUNCDESC* Func = nullptr;
    if (FAILED(Info->GetFuncDesc(I, &Func))) continue;
    const bool Match = SameText(NameOf(Info, Func->memid), Name);
    if (Match) Member = {Integer(Func->memid), Func->invkind == INVOKE_FUNC};
    Info->ReleaseFuncDesc(Func);
    if (Match) return true;
  }
  for (UINT I = 0; I < Attr.cVars; ++I) {
    VARDESC* Var = nullptr;
    if (FAILED(Info->GetVarDesc(I, &Var))) continue;
    const bool Match = SameText(NameOf(Info, Var->memid), Name);
    if (Match) Member = {Integer(Var->memid), false};
    Info->ReleaseVarDesc(Var);
    if (Match) return true;
  }
  return false;
}

bool FindMember(TObject* Obj, const String& Name, Integer& Id, bool& Method)
{
  auto* Holder = dynamic_cast<TOCOLEControl*>(Obj);
  IDispatch* Disp = Holder ? Holder->GetOleObject() : nullptr;
  if (!Disp) return false;
  ITypeInfo* Info = nullptr;
  if (FAILED(Disp->GetTypeInfo(0, LOCALE_USER_DEFAULT, &Info)) || !Info) return false;
  bool Result = false;
  TYPEATTR* Attr = nullptr;
  if (SUCCEEDED(Info->GetTypeAttr(&Attr))) {
    // The upper-case name lets "Value" and "VALUE" share one entry, and the interface identifier
    // keeps equal names of different controls apart. Only hits are stored; an unknown name is
    // searched for again each time.
    const auto Key = std::make_pair(GuidKey(Attr->guid), UpperCase(Name));
    auto It = Found.find(Key);
    TAxMember Member{};
    if (It != Found.end()) {
      Member = It->second;
      Result = true;
    } else if (Search(Info, *Attr, Name, Member)) {
      Found.emplace(Key, Member);
      Result = true;
    }
    if (Result) {
      Id = Member.Id;
      Method = Member.Method;
    }
    // The attributes are released through Info, so this must come before Info's own release.
    Info->ReleaseTypeAttr(Attr);
  }
  Info->Release();
  return Result;
}

// Id is one that FindMember gave. Where FindMember answers false for an object without a control,
// this raises, because a call has no other way to report that it did not happen.
Variant Invoke(TObject* Obj, Integer Id, Word Flags, const Variant* Args, Integer Count)
{
  auto* Holder = dynamic_cast<TOCOLEControl*>(Obj);
  IDispatch* Disp = Holder ? Holder->GetOleObject() : nullptr;
  if (!Disp) throw EOleError("The ActiveX control is not available");
  return DispatchInvoke(Disp, Id, Flags, std::span<const Variant>(Args, size_t(Count)));
}

}  // namespace

void InstallAxScriptHooks()
{
  AxFindMemberHook = &FindMember;
  AxInvokeHook = &Invoke;
}
