#pragma once
// Unit oinspect, the method types of ActiveX events: made at run time from a control's event descriptions,
// so the designer can list matching handlers and write a handler's header. Portable: the Windows side reads
// the type information and hands over variant types and names.
#include <deque>
#include <vector>

#include "platform/classes/TypInfo.h"

// The script's name of a parameter of variant type VarType ("Longint" for VT_I4), '' for VT_EMPTY, VT_NULL,
// 15, VT_PTR and VT_USERDEFINED (which name their target) and every type past VT_LPWSTR.
String AxVarTypeName(Word VarType);

// One parameter of an event, as its type information describes it.
struct TAxEventParam {
  String Name;
  String TypeName;  // '' becomes "Variant"
  bool Out = false;    // PARAMFLAG_FOUT
  bool ByRef = false;  // a pointer to a described type
};

// Keeps the method types it builds for as long as it lives.
class TAxMethodTypeBuilder {
public:
  // The method type of an event: "Sender: TObject", then Params; a function of ResultType when it is not
  // '' (an empty result name of a function becomes "Variant" as a parameter's would).
  PTypeInfo Build(const String& EventName, const std::vector<TAxEventParam>& Params, bool IsFunction = false,
                  const String& ResultType = "");

private:
  std::deque<TTypeInfo> FTypes;  // a deque keeps the addresses handed out
};
