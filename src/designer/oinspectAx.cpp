// Unit oinspect: an ActiveX control's own members and events as inspector rows.
#include "designer/oinspectAx.h"

#include <algorithm>
#include <cstring>

#include "designer/glyphed.h"
#include "designer/ocax.h"
#include "foundation/oceditProp.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/ole/AxCtrls.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

// The class-library types a member's row is edited as: an editor's entry names one of these properties
// of its own instance, so the edit and drop-down classes registered for the type serve the member too.
class TAxMemberTypes : public TPersistent {
  CORVANE_CLASS(TAxMemberTypes, TPersistent, "oinspect")
public:
  TAxMemberTypes() = default;
  // The getters return fixed values because TAxPropEditor reads and writes the member through
  // IDispatch. What matters here is the declared type of each property, which selects the editing
  // behaviour.
  String Text() const { return ""; }
  TColor Color() const { return 0; }
  Boolean Bool() const { return false; }
  TFont* Font() const { return nullptr; }
  TPicture* Picture() const { return nullptr; }
  TNotifyEvent FEvent;
};

// KindProperty returns these names as strings and the TAxPropEditor constructor looks them up, so
// a name changed here must be changed there too.
CORVANE_PUBLISHED(TAxMemberTypes, C)
{
  C.Property("Text", &TAxMemberTypes::Text);
  C.Property<Named::TColor>("Color", &TAxMemberTypes::Color);
  C.Property("Boolean", &TAxMemberTypes::Bool);
  C.Property("Font", &TAxMemberTypes::Font);
  C.Property("Picture", &TAxMemberTypes::Picture);
  C.Property("Event", &TAxMemberTypes::FEvent, &TAxMemberTypes::FEvent);
}

CORVANE_PUBLISHED(TAxPropEditor, C) {}
CORVANE_PUBLISHED(TMFontProperty, C) {}
CORVANE_PUBLISHED(TAxMultiSelectPropEdit, C) {}
// The TMFontProperty constructor finds this property by the string "A", so both must keep the same
// name.
CORVANE_PUBLISHED(TFakeFont, C) { C.Property("A", &TFakeFont::A, &TFakeFont::SetA); }
CORVANE_PUBLISHED(TCustomAxInspector, C) {}

namespace {

// The standard colour members: back, border, fill and fore colour, the ambient back and fore colours.
constexpr DISPID ColorIds[] = {-501, -503, -510, -513, -701, -704};
// OLE_COLOR, as type libraries name it.
const GUID OleColorId = {0x66504301, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
const GUID FontDispId = {0xBEF6E003, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
const GUID PictureDispId = {0x7BF80981, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

// The result must be a property published by TAxMemberTypes. akPlain falls to the default, so a
// plain member is edited as text.
const char* KindProperty(TAxMemberKind Kind)
{
  switch (Kind) {
  case akColor: return "Color";
  case akBoolean: return "Boolean";
  case akFont: return "Font";
  case akPicture: return "Picture";
  case akEvent: return "Event";
  default: return "Text";
  }
}

// A GUID in braces takes 38 characters, so 40 leaves room for the terminating zero.
String GuidText(const GUID& G)
{
  wchar_t Text[40] = {};
  StringFromGUID2(G, Text, 40);
  return FromWide(Text);
}

String BstrText(BSTR Text) { return Text ? FromWide(Text) : String(); }

// Returns '' when the type info has no documentation for Id, and then leaves Doc and HelpContext
// as they were. The help text is requested only when Doc is given. SysFreeString accepts null, so
// both strings can be freed without a test.
String MemberName(ITypeInfo* Info, MEMBERID Id, String* Doc = nullptr, DWORD* HelpContext = nullptr)
{
  BSTR Name = nullptr, DocText = nullptr;
  DWORD Context = 0;
  if (FAILED(Info->GetDocumentation(Id, &Name, Doc ? &DocText : nullptr, &Context, nullptr))) return "";
  String Result = BstrText(Name);
  if (Doc) *Doc = BstrText(DocText);
  if (HelpContext) *HelpContext = Context;
  SysFreeString(Name);
  SysFreeString(DocText);
  return Result;
}

// What a member's type tells its row: its kind, an enumeration's constants, and whether it is an object
// no row can edit.
struct TMemberType {
  TAxMemberKind Kind = akPlain;
  std::vector<std::pair<String, Integer>> EnumNames;
  bool OtherObject = false;
};

// Follows pointers and aliases until it meets a type it knows, and leaves Type at its defaults
// when it meets none. A member typed as a pointer to the font interface goes VT_PTR, then
// VT_USERDEFINED at Depth 1, where the GUID gives akFont.
void Classify(ITypeInfo* Info, const TYPEDESC& Desc, TMemberType& Type, Integer Depth = 0)
{
  if (Depth > 8) return;  // an alias chain that loops
  switch (Desc.vt) {
  case VT_BOOL: Type.Kind = akBoolean; return;
  case VT_DISPATCH:
  case VT_UNKNOWN: Type.OtherObject = true; return;
  case VT_PTR:
    if (Desc.lptdesc) Classify(Info, *Desc.lptdesc, Type, Depth + 1);
    return;
  case VT_USERDEFINED: break;
  default: return;
  }
  // A type reference has meaning only within the type info that holds it. That is why the alias
  // step below recurses with Ref, while the pointer step above keeps Info.
  ITypeInfo* Ref = nullptr;
  if (FAILED(Info->GetRefTypeInfo(Desc.hreftype, &Ref)) || !Ref) return;
  TYPEATTR* Attr = nullptr;
  if (SUCCEEDED(Ref->GetTypeAttr(&Attr))) {
    // The GUIDs must be tested before the type kind. OLE_COLOR is itself an alias and would end as
    // a plain number, and the font and picture interfaces would be taken for objects that no row
    // can edit.
    if (IsEqualGUID(Attr->guid, OleColorId)) Type.Kind = akColor;
    else if (IsEqualGUID(Attr->guid, FontDispId)) Type.Kind = akFont;
    else if (IsEqualGUID(Attr->guid, PictureDispId)) Type.Kind = akPicture;
    else if (Attr->typekind == TKIND_ALIAS) Classify(Ref, Attr->tdescAlias, Type, Depth + 1);
    else if (Attr->typekind == TKIND_ENUM) {
      // Constants that cannot be converted to a 32-bit integer are left out. Their names are asked
      // of Ref, because the member ids belong to the enumeration and not to the control's
      // interface.
      for (UINT I = 0; I < Attr->cVars; ++I) {
        VARDESC* Var = nullptr;
        if (FAILED(Ref->GetVarDesc(I, &Var))) continue;
        VARIANT Value;
        VariantInit(&Value);
        if (Var->varkind == VAR_CONST && Var->lpvarValue &&
            SUCCEEDED(VariantChangeType(&Value, Var->lpvarValue, 0, VT_I4)))
          Type.EnumNames.emplace_back(MemberName(Ref, Var->memid), Integer(V_I4(&Value)));
        Ref->ReleaseVarDesc(Var);
      }
    } else if (Attr->typekind == TKIND_DISPATCH || Attr->typekind == TKIND_INTERFACE ||
               Attr->typekind == TKIND_COCLASS)
      Type.OtherObject = true;
    Ref->ReleaseTypeAttr(Attr);
  }
  Ref->Release();
}

// The name of a parameter's (or result's) type as a handler's header writes it.
String TypeNameOf(ITypeInfo* Info, const TYPEDESC& Desc, Integer Depth = 0)
{
  // The pointer itself is dropped from the name, so a pointer to VT_I4 gets the name of VT_I4;
  // AxEventMethodType records the reference separately in ByRef. A missing target, or a chain
  // still going at Depth 8, gives "Pointer".
  if (Desc.vt == VT_PTR) return Desc.lptdesc && Depth < 8 ? TypeNameOf(Info, *Desc.lptdesc, Depth + 1) : "Pointer";
  if (Desc.vt != VT_USERDEFINED) return AxVarTypeName(Desc.vt);
  ITypeInfo* Ref = nullptr;
  if (FAILED(Info->GetRefTypeInfo(Desc.hreftype, &Ref)) || !Ref) return "";
  String Result;
  TYPEATTR* Attr = nullptr;
  if (SUCCEEDED(Ref->GetTypeAttr(&Attr))) {
    // OLE_COLOR is an alias too, so it is tested first to become TColor. Another alias gives its
    // own name, and enumerations and interfaces leave the result ''.
    if (IsEqualGUID(Attr->guid, OleColorId)) Result = "TColor";
    else if (Attr->typekind == TKIND_ALIAS) Result = MemberName(Ref, MEMBERID_NIL);
    Ref->ReleaseTypeAttr(Attr);
  }
  Ref->Release();
  return Result;
}

// Writes member Id: an object by reference, unless the member takes objects only by value.
void PutMember(IDispatch* Dispatch, DISPID Id, const Variant& Value)
{
  const Variant Args[] = {Value};
  const TVarType Type = VarType(Value);
  if (Type != varDispatch && Type != varUnknown) {
    DispatchInvoke(Dispatch, Id, DISPATCH_PROPERTYPUT, Args);
    return;
  }
  try {
    DispatchInvoke(Dispatch, Id, DISPATCH_PROPERTYPUTREF, Args);
  } catch (const EOleSysError& E) {
    // Only "member not found" means that the member has no by-reference form. Any other error
    // comes from a real attempt to assign and is passed on, so a refused value is not sent a
    // second time.
    if (E.ErrorCode() != DISP_E_MEMBERNOTFOUND) throw;
    DispatchInvoke(Dispatch, Id, DISPATCH_PROPERTYPUT, Args);
  }
}

// An object member's value as the object it holds, nullptr for none.
IUnknown* ObjectOf(const Variant& Value)
{
  // No reference is added here, so the object must be used while Value still exists. The callers
  // pass a temporary Variant inside the very call that uses the object, which keeps it alive until
  // that call returns.
  const TVarType Type = VarType(Value);
  if (Type != varDispatch && Type != varUnknown) return nullptr;
  return reinterpret_cast<IUnknown*>(VarToInterface(Value));
}

bool IsColorId(DISPID Id) { return std::find(std::begin(ColorIds), std::end(ColorIds), Id) != std::end(ColorIds); }

// The default handler name: the component's name without ".", "[" and "]", then the event's name without
// a leading "On".
String DefaultHandlerName(TFormDesigner* Designer, TComponent* Control, const String& EventName)
{
  String Name = Designer ? Designer->GetComponentName(Control) : Control->Name();
  // A nested name such as "Grid1.Items[0]" becomes "Grid1Items0", since these characters cannot
  // stand in an identifier. With the event "OnClick" the result is "Grid1Items0Click".
  Name.erase(std::remove_if(Name.begin(), Name.end(), [](char C) { return C == '.' || C == '[' || C == ']'; }),
             Name.end());
  if (Name.empty()) throw EPropertyError(DsgnConst::SCannotCreateName);
  String Event = EventName;
  // The size test keeps an event named just "On" whole, as removing the prefix would leave nothing
  // of it.
  if (Event.size() > 2 && SameText(Event.substr(0, 2), "On")) Event = Event.substr(2);
  return Name + Event;
}

}  // namespace

PTypeInfo AxEventMethodType(TAxMethodTypeBuilder& Builder, ITypeInfo* Info, const FUNCDESC& Func,
                            const String& EventName)
{
  // GetNames puts the event's own name in slot 0 and the parameters after it, hence one slot more
  // than there are parameters. Slots it does not fill stay null, which SysFreeString accepts.
  std::vector<BSTR> Names(size_t(Func.cParams) + 1, nullptr);
  UINT Got = 0;
  Info->GetNames(Func.memid, Names.data(), UINT(Names.size()), &Got);
  std::vector<TAxEventParam> Params;
  for (SHORT I = 0; I < Func.cParams; ++I) {
    const ELEMDESC& E = Func.lprgelemdescParam[I];
    TAxEventParam P;
    P.Name = UINT(I) + 1 < Got ? BstrText(Names[size_t(I) + 1]) : "Param" + IntToStr(I + 1);
    P.TypeName = TypeNameOf(Info, E.tdesc);
    P.Out = (E.paramdesc.wParamFlags & PARAMFLAG_FOUT) != 0;
    P.ByRef = E.tdesc.vt == VT_PTR && E.tdesc.lptdesc;
    Params.push_back(std::move(P));
  }
  for (BSTR B : Names) SysFreeString(B);
  const bool IsFunction = Func.elemdescFunc.paramdesc.wParamFlags != 0;
  return Builder.Build(EventName, Params, IsFunction, IsFunction ? TypeNameOf(Info, Func.elemdescFunc.tdesc) : "");
}

// ---------------------------------------------------------------------------------------------------
// TAxPropEditor

TAxPropEditor::TAxPropEditor(TFormDesigner* ADesigner, TCustomAxInspector* AInspector, TOCOLEControl* AControl,
                             IDispatch* ADispatch, DISPID AId, const String& AName, TAxMemberKind AKind)
    : TPropertyEditor(ADesigner, 1), FInspector(AInspector), FControl(AControl), FDispatch(ADispatch),
      FMemberID(AId), FMemberName(AName), FKind(AKind), FTypes(std::make_unique<TAxMemberTypes>())
{
  // The editor holds its own reference to the control's dispatch interface until the destructor,
  // because rows outlive the GatherControl call that creates them.
  if (FDispatch) FDispatch->AddRef();
  // Entry 0 refers to this editor's own FTypes instance, not to the control, so the base class
  // sees a property of the right type. FTypes must therefore live as long as the editor.
  SetPropEntry(0, FTypes.get(), ::GetPropInfo(TAxMemberTypes::StaticClass(), KindProperty(AKind)));
}

TAxPropEditor::~TAxPropEditor()
{
  // GatherControl adds this reference when it sets FBrowsing. It stays null for members without
  // predefined strings.
  if (FBrowsing) FBrowsing->Release();
  if (FDispatch) FDispatch->Release();
}

// paMultiSelect is in every set returned here, because GetPropertyEditors drops a row shared by
// several controls when one of its editors lacks it. Events ask for a sorted list, while
// enumerations and predefined strings do not and so keep the control's order.
TPropertyAttributes TAxPropEditor::GetAttributes()
{
  switch (FKind) {
  case akEvent: return {paValueList, paMultiSelect, paSortList};
  case akFont:
  case akPicture: return {paDialog, paMultiSelect, paReadOnly};
  case akColor:
  case akBoolean: return {paValueList, paMultiSelect};
  default: break;
  }
  if (!FPredefinedStrings.empty() || !FEnumNames.empty()) return {paValueList, paMultiSelect};
  TPropertyAttributes Result{paMultiSelect};
  if (FDisplayBind) Result.Include(paValueList);
  return Result;
}

Variant TAxPropEditor::Read() { return DispatchInvoke(FDispatch, FMemberID, DISPATCH_PROPERTYGET, {}); }

void TAxPropEditor::Write(const Variant& Value)
{
  // A refused value raises here, so Modified is reached only after the control has accepted it.
  PutMember(FDispatch, FMemberID, Value);
  Modified();
}

// Shows the picture dialog loaded with the member's current picture. On cancel it returns false
// and leaves Picture untouched. Asking is kept apart from WritePicture so that
// TAxMultiSelectPropEdit can ask once and write the answer to several controls.
bool TAxPropEditor::AskPicture(TPicture& Picture)
{
  auto Form = std::make_unique<TGlyphEditForm>(nullptr);
  Form->SetCaption(FControl ? FControl->Name() + "." + FMemberName : FMemberName);
  AssignOlePicture(Form->Picture(), ObjectOf(Read()));
  if (Form->ShowModal() != mrOk) return false;
  Picture.Assign(Form->Picture());
  return true;
}

void TAxPropEditor::WritePicture(TPicture* Picture)
{
  IPictureDisp* Ole = OlePictureOf(Picture);
  const Variant Value = VarFromDispatch(reinterpret_cast<IInterface*>(Ole));
  // This drops the reference obtained from OlePictureOf before the write, so Value has to hold one
  // of its own. Without a picture Ole is null and there is nothing to release.
  if (Ole) Ole->Release();
  Write(Value);
}

String TAxPropEditor::GetValue()
{
  // Events, pictures and fonts are answered before the read: an event has no value to get, and the
  // other two show fixed text.
  if (FKind == akEvent) return FControl ? FControl->GetEventHandler(FMemberID) : String();
  if (FKind == akPicture) return "(Bitmap)";
  if (FKind == akFont) return "(TFont)";
  Variant Value;
  try {
    Value = Read();
  } catch (const Exception&) {
    return "";  // a member that cannot be read now shows nothing
  }
  if (VarIsEmpty(Value) || VarIsNull(Value)) return "";
  if (!FPredefinedStrings.empty()) {
    BSTR Text = nullptr;
    // The control's own wording comes first. Failing that, a small integer is taken as a position
    // in the list: with "None" and "Single", 1 shows "Single" while 5 is outside the list and
    // shows "5".
    if (FBrowsing && SUCCEEDED(FBrowsing->GetDisplayString(FMemberID, &Text)) && Text) {
      const String Result = BstrText(Text);
      SysFreeString(Text);
      return Result;
    }
    const TVarType T = VarType(Value);
    if (T == varSmallint || T == varInteger) {
      const Integer Index = Integer(Value);
      if (Index >= 0 && size_t(Index) < FPredefinedStrings.size()) return FPredefinedStrings[size_t(Index)];
    }
    return VarToStr(Value);
  }
  if (!FEnumNames.empty()) {
    // A number without a matching constant, such as 7 where the constants end at 3, is shown as
    // "7". A value that does not convert to a number also falls through to its plain text.
    try {
      const Integer Number = Integer(Value);
      for (const auto& [Name, N] : FEnumNames)
        if (N == Number) return Name;
    } catch (const Exception&) {
    }
    return VarToStr(Value);
  }
  // The test is on the value and not on FKind, so a member declared with another type that returns
  // a boolean still shows True or False.
  if (VarType(Value) == varBoolean) return bool(Value) ? "True" : "False";
  // The conversion goes through Int64 because a system colour may arrive as an unsigned number
  // such as 2147483653, which does not fit an Integer.
  if (FKind == akColor) return ColorToString(TColor(Int64(Value)));
  return VarToStr(Value);
}

void TAxPropEditor::GetValues(const TGetStrProc& Proc)
{
  if (FKind == akEvent) {
    // The designer offers the methods that suit the event's type, so without a designer or a built
    // type the list stays empty.
    if (Designer() && FEventType) Designer()->GetMethods(GetTypeData(FEventType), Proc);
    return;
  }
  if (!FEnumNames.empty()) {
    for (const auto& Entry : FEnumNames) Proc(Entry.first);
  } else if (!FPredefinedStrings.empty()) {
    for (const String& S : FPredefinedStrings) Proc(S);
  } else if (FKind == akColor) {
    GetColorValues(Proc);
  } else if (FKind == akBoolean) {
    Proc("False");
    Proc("True");
  }
}

// Turns the row's text into a value according to the member's kind, and writes it through Write,
// except for events, which go to SetEventValue. Text for fonts and pictures is ignored, since
// those are changed by their editors.
void TAxPropEditor::SetValue(const String& Value)
{
  if (FKind == akEvent) return SetEventValue(Value);
  if (FKind == akFont || FKind == akPicture) return;
  // ColorToRGB resolves a system colour to its present RGB value before the write, so the control
  // receives a fixed colour. "clRed" is written as 255.
  if (FKind == akColor) return Write(Variant(Integer(ColorToRGB(StringToColor(Value)))));
  // An enumeration takes its constants' names only, in any case. Other text raises EPropertyError
  // before anything is written.
  if (!FEnumNames.empty()) {
    for (const auto& [Name, N] : FEnumNames)
      if (SameText(Name, Value)) return Write(Variant(N));
    throw EPropertyError(SysConst::SInvalidPropertyValue);
  }
  if (!FPredefinedStrings.empty() && FBrowsing) {
    // The list position of the text selects the cookie, and the control turns the cookie into the
    // real value. Text that matches no entry goes on to the general write at the end.
    for (size_t I = 0; I < FPredefinedStrings.size(); ++I) {
      if (!SameText(FPredefinedStrings[I], Value)) continue;
      VARIANT Got;
      VariantInit(&Got);
      OleCheck(FBrowsing->GetPredefinedValue(FMemberID, FPredefinedCookies[I], &Got));
      // Got is cleared whether the conversion succeeds or raises, so V must own its value by the
      // time it is written.
      Variant V;
      try {
        V = OleToVariant(Got);
      } catch (...) {
        VariantClear(&Got);
        throw;
      }
      VariantClear(&Got);
      return Write(V);
    }
  }
  // Other text is not refused here. It is sent as a string and the control decides whether it can
  // convert it.
  if (FKind == akBoolean) {
    if (SameText(Value, "True")) return Write(Variant(true));
    if (SameText(Value, "False")) return Write(Variant(false));
  }
  Write(Variant(Value));
}

// Binds, renames or unbinds the handler. With "Button1Click" bound, entering "GoClick" renames the
// method if no "GoClick" exists, and otherwise binds the existing one. An empty name removes the
// binding and leaves the method alone.
void TAxPropEditor::SetEventValue(const String& Value)
{
  if (!FControl) return;
  const String Name = Trim(Value);
  if (!Name.empty() && !IsValidIdent(Name))
    throw EPropertyError(SysConst::SInvalidPropertyValue);
  const String Old = FControl->GetEventHandler(FMemberID);
  TFormDesigner* D = Designer();
  // The SameText test is for a change of letter case alone: the name may then count as existing
  // already, yet it has to be a rename and not a new binding.
  if (!Old.empty() && !Name.empty() && D && (SameText(Old, Name) || !D->MethodExists(Name))) {
    // An unchanged name returns before Modified, so leaving the row as it was does not mark the
    // form as changed.
    if (Old == Name) return;
    D->RenameMethod(Old, Name);  // renames the bindings of every holder too
    if (FControl->GetEventHandler(FMemberID) != Name) FControl->SetEventHandler(FMemberID, Name);
    Modified();
    return;
  }
  // This must be worked out before CreateMethod, since the method exists afterwards and could no
  // longer be told from an older one. The order is then create, bind and, last, show the new
  // method.
  const bool IsNew = !Name.empty() && D && !D->MethodExists(Name);
  if (IsNew && FEventType) D->CreateMethod(Name, GetTypeData(FEventType));
  FControl->SetEventHandler(FMemberID, Name);
  Modified();
  if (IsNew) D->ShowMethod(Name);
}

// Pictures open the dialog and write only when it is accepted. An event that has a handler jumps
// to it, and one without gets the default name. The remaining kinds use the base class's editing.
void TAxPropEditor::Edit()
{
  if (FKind == akPicture) {
    TPicture Chosen;
    if (AskPicture(Chosen)) WritePicture(&Chosen);
    return;
  }
  if (FKind != akEvent) return TPropertyEditor::Edit();
  if (!FControl) return;
  const String Current = FControl->GetEventHandler(FMemberID);
  if (!Current.empty()) {
    if (Designer()) Designer()->ShowMethod(Current);
    return;
  }
  // Going through SetEventValue means that a method already bearing the default name is bound as
  // it is, and a new one is created only when there is none.
  SetEventValue(DefaultHandlerName(Designer(), FControl, FMemberName));
}

// ---------------------------------------------------------------------------------------------------
// TFakeFont, TMFontProperty

TFakeFont::TFakeFont(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

TFakeFont::~TFakeFont() = default;

// Copies into the existing TFont instead of replacing it, so the OnChange handler that
// TMFontProperty set on that object stays connected.
void TFakeFont::SetA(TFont* Value) { FFont->Assign(Value); }

TMFontProperty::TMFontProperty(TFormDesigner* ADesigner, IDispatch* ADispatch, DISPID AId, const String& AName)
    : TFontProperty(ADesigner, 1), FFake(std::make_unique<TFakeFont>()), FDispatch(ADispatch), FMemberID(AId),
      FMemberName(AName)
{
  // The order matters. The read may raise, and the destructor does not run for a half-built
  // object, so AddRef comes after it to avoid a lost reference. OnChange is connected last, or
  // loading the font would at once write it back to the control.
  AssignOleFont(FFake->A(), ObjectOf(DispatchInvoke(FDispatch, FMemberID, DISPATCH_PROPERTYGET, {})));
  FDispatch->AddRef();
  SetPropEntry(0, FFake.get(), ::GetPropInfo(TFakeFont::StaticClass(), "A"));
  FFake->A()->SetOnChange(Bind<&TMFontProperty::FontChanged>(this));
}

TMFontProperty::~TMFontProperty()
{
  // The handler is disconnected first, because FFake is destroyed after this body and must not
  // call back into an editor whose dispatch is already released.
  FFake->A()->SetOnChange({});
  FDispatch->Release();
}

void TMFontProperty::FontChanged(TObject*)
{
  IFontDisp* Ole = OleFontOf(FFake->A());
  const Variant Value = VarFromDispatch(reinterpret_cast<IInterface*>(Ole));
  Ole->Release();
  PutMember(FDispatch, FMemberID, Value);
  Modified();
}

// ---------------------------------------------------------------------------------------------------
// TAxMultiSelectPropEdit

void TAxMultiSelectPropEdit::Edit()
{
  // The first editor decides which dialog opens, and its value is what the dialog starts with. If
  // it is neither a picture nor a font row, nothing happens.
  if (EditorCount() == 0) return;
  TPropertyEditor* First = Editors(0);
  if (auto* Picture = dynamic_cast<TAxPropEditor*>(First); Picture && Picture->Kind() == akPicture) {
    TPicture Chosen;
    if (!Picture->AskPicture(Chosen)) return;
    // The dialog has run once by now, and its picture goes to each picture editor in the row.
    // Editors of another kind are passed over.
    for (Integer I = 0; I < EditorCount(); ++I)
      if (auto* Each = dynamic_cast<TAxPropEditor*>(Editors(I)); Each && Each->Kind() == akPicture)
        Each->WritePicture(&Chosen);
    return;
  }
  // This covers TMFontProperty rows, which derive from TFontProperty, as well as the class
  // library's own font rows, so one dialog can serve a mixed selection.
  if (auto* Font = dynamic_cast<TFontProperty*>(First)) {
    TFontDialog Dialog(nullptr);
    if (auto* Current = dynamic_cast<TFont*>(Font->GetObjectValue())) Dialog.SetFont(Current);
    if (!Dialog.Execute()) return;
    for (Integer I = 0; I < EditorCount(); ++I)
      if (auto* Each = dynamic_cast<TFontProperty*>(Editors(I))) Each->SetObjectValue(Dialog.Font());
  }
}

// ---------------------------------------------------------------------------------------------------
// TCustomAxInspector

TCustomAxInspector::TCustomAxInspector(TComponent* AOwner)
    : TCustomObjectInspector(AOwner), FMethodTypes(std::make_unique<TAxMethodTypes>())
{
}

TCustomAxInspector::~TCustomAxInspector() = default;

void TCustomAxInspector::GetPropDescription(String& Text)
{
  const Integer Row = ActiveRow();
  if (Options().Contains(oiShowActiveX) && Row >= 0 && Row < RowTotal() && Rows(Row)->Editor) {
    TPropertyEditor* Editor = Rows(Row)->Editor.get();
    // A row shared by several controls has no help text of its own, so the first control's editor
    // supplies it. Font rows are not TAxPropEditor objects and go on to the inherited description.
    if (auto* Multi = dynamic_cast<TMultiSelectPropEdit*>(Editor); Multi && Multi->EditorCount() > 0)
      Editor = Multi->Editors(0);
    if (auto* Ax = dynamic_cast<TAxPropEditor*>(Editor); Ax && !Ax->DocString().empty()) {
      Text = Ax->DocString();
      return;
    }
  }
  TCustomObjectInspector::GetPropDescription(Text);
}

void TCustomAxInspector::GetPropertyEditors(const TComponentList& Components, TTypeKinds AFilter,
                                            TFormDesigner* ADesigner, const TGetPropEditProc& Proc)
{
  std::vector<std::unique_ptr<TPropertyEditor>> Editors;
  TComponentList Rest;
  // Counts the groups that must all offer a member before it is shown. Each ActiveX holder is one
  // and the remaining components together are one more: two holders and three plain components
  // give 3.
  Integer Sources = 0;
  for (Integer I = 0; I < Components.Count(); ++I) {
    auto* Holder = dynamic_cast<TOCOLEControl*>(Components[I]);
    if (!Holder) {
      Rest.Add(Components[I]);
      continue;
    }
    ++Sources;
    GatherControl(Holder, AFilter, ADesigner, Editors);
  }
  if (Sources == 0) return TCustomObjectInspector::GetPropertyEditors(Components, AFilter, ADesigner, Proc);
  if (Rest.Count() > 0) {
    ++Sources;
    GetComponentProperties(Rest, AFilter, ADesigner,
                           [&](std::unique_ptr<TPropertyEditor> E) { Editors.push_back(std::move(E)); });
  }
  // Upper-case names are sorted with their positions, so equal names become neighbours while the
  // editors stay in place. The stable sort keeps gathering order within a name, so the earliest
  // selected control supplies the first editor of a shared row.
  std::vector<std::pair<String, size_t>> Order;
  for (size_t I = 0; I < Editors.size(); ++I) Order.emplace_back(UpperCase(Editors[I]->GetName()), I);
  std::stable_sort(Order.begin(), Order.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (size_t I = 0; I < Order.size();) {
    size_t End = I;
    while (End < Order.size() && Order[End].first == Order[I].first) ++End;
    // Fewer editors than sources means that some part of the selection lacks the member. With 3
    // sources, a name found twice gives no row.
    if (Integer(End - I) == Sources) {
      if (Sources == 1) {
        Proc(std::move(Editors[Order[I].second]));
      } else {
        std::vector<std::unique_ptr<TPropertyEditor>> Run;
        for (size_t J = I; J < End; ++J)
          if (Editors[Order[J].second]->GetAttributes().Contains(paMultiSelect))
            Run.push_back(std::move(Editors[Order[J].second]));
        // An editor without paMultiSelect was not moved into Run, so Run is then too short and the
        // whole row is left out, not shown for part of the selection.
        if (Integer(Run.size()) == Sources)
          Proc(std::make_unique<TAxMultiSelectPropEdit>(ADesigner, std::move(Run)));
      }
    }
    I = End;
  }
}

// Appends the holder's class-library properties, then the members its type info describes: events
// from the event interface when AFilter is EventsFilter, and otherwise properties from the
// dispatch interface. If the object or its type info cannot be had, the class-library rows remain.
void TCustomAxInspector::GatherControl(TComponent* Control, TTypeKinds AFilter, TFormDesigner* ADesigner,
                                       std::vector<std::unique_ptr<TPropertyEditor>>& Editors)
{
  auto* Holder = dynamic_cast<TOCOLEControl*>(Control);
  // Without oiShowActiveX, or for a control that cannot be reached, the control shows nothing of its own.
  if (!Holder || !Options().Contains(oiShowActiveX)) return;
  TComponentList Only;
  Only.Add(Holder);
  GetComponentProperties(Only, AFilter, ADesigner,
                         [&](std::unique_ptr<TPropertyEditor> E) { Editors.push_back(std::move(E)); });
  // The pointer is only used here and not released. Each editor built from it takes its own
  // reference in its constructor.
  IDispatch* Dispatch = Holder->GetOleObject();
  if (!Dispatch) return;
  const bool Events = AFilter == EventsFilter;
  ITypeInfo* Info = nullptr;
  if (Events) {
    Info = Holder->GetEventTypeInfo();
  } else if (FAILED(Dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &Info))) {
    Info = nullptr;
  }
  if (!Info) return;
  TYPEATTR* Attr = nullptr;
  if (FAILED(Info->GetTypeAttr(&Attr))) {
    Info->Release();
    return;
  }
  const String InterfaceId = GuidText(Attr->guid);
  // This interface is optional. Without it members simply have no predefined strings.
  IPerPropertyBrowsing* Browsing = nullptr;
  if (!Events && FAILED(Dispatch->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&Browsing))))
    Browsing = nullptr;

  // A readable member with its type, for the members that are also writable.
  struct TFound {
    DISPID Id;
    TYPEDESC Type;
    FUNCDESC* Func;  // released at the end
  };
  // A type library describes reading and writing a property as two separate functions with the
  // same id. They are collected apart and matched by id after the loop.
  std::vector<TFound> Getters;
  std::vector<DISPID> Putters;
  std::vector<std::pair<DISPID, TYPEDESC>> Variables;
  // The TYPEDESC copies in Getters and Variables may point into these descriptions, so the
  // descriptions are kept until Classify has seen them all. Releasing one inside the loop would
  // leave pointers to freed memory.
  std::vector<FUNCDESC*> Held;
  std::vector<VARDESC*> HeldVars;
  for (UINT I = 0; I < Attr->cVars && !Events; ++I) {
    VARDESC* Var = nullptr;
    if (FAILED(Info->GetVarDesc(I, &Var))) continue;
    HeldVars.push_back(Var);
    if (Var->wVarFlags & (VARFLAG_FREADONLY | VARFLAG_FHIDDEN | VARFLAG_FNONBROWSABLE)) continue;
    Variables.emplace_back(Var->memid, Var->elemdescVar.tdesc);
  }
  for (UINT I = 0; I < Attr->cFuncs; ++I) {
    FUNCDESC* Func = nullptr;
    if (FAILED(Info->GetFuncDesc(I, &Func))) continue;
    Held.push_back(Func);
    if (Func->wFuncFlags & (FUNCFLAG_FHIDDEN | FUNCFLAG_FNONBROWSABLE | FUNCFLAG_FRESTRICTED)) continue;
    if (Events) {
      if (Func->invkind != INVOKE_FUNC) continue;
      const String Name = MemberName(Info, Func->memid);
      // Method types are kept by interface GUID and member id, so selecting a control again, or
      // another control with the same event interface, reuses the type already built. A null entry
      // means that it has not been built yet.
      PTypeInfo& Type = FMethodTypes->Made[{InterfaceId, Func->memid}];
      if (!Type) Type = AxEventMethodType(FMethodTypes->Builder, Info, *Func, Name);
      auto Editor =
          std::make_unique<TAxPropEditor>(ADesigner, this, Holder, Dispatch, Func->memid, Name, akEvent);
      Editor->FEventType = Type;
      MemberName(Info, Func->memid, &Editor->FDocString);
      Editors.push_back(std::move(Editor));
    } else if (Func->invkind == INVOKE_PROPERTYGET && Func->cParams == 0) {
      Getters.push_back({Func->memid, Func->elemdescFunc.tdesc, Func});
    } else if (Func->invkind == INVOKE_PROPERTYPUT || Func->invkind == INVOKE_PROPERTYPUTREF) {
      Putters.push_back(Func->memid);
    }
  }
  // Looping over the getters gives one row per getter even when a member has two writing forms.
  // Getters 1, 2, 3 and putters 2, 3, 3 add 2 and 3 once each; 1 is read-only and is dropped.
  for (const TFound& G : Getters)
    if (std::find(Putters.begin(), Putters.end(), G.Id) != Putters.end()) Variables.emplace_back(G.Id, G.Type);

  for (const auto& [Id, Desc] : Variables) {
    TMemberType Type;
    Classify(Info, Desc, Type);
    // Some controls declare a standard colour as a plain integer. The reserved member id then
    // makes it a colour row, but a kind found from the type is not overridden.
    if (IsColorId(Id) && Type.Kind == akPlain) Type.Kind = akColor;
    if (Type.OtherObject && Type.Kind != akFont && Type.Kind != akPicture) continue;
    String Doc;
    const String Name = MemberName(Info, Id, &Doc);
    if (Name.empty()) continue;
    auto Editor = std::make_unique<TAxPropEditor>(ADesigner, this, Holder, Dispatch, Id, Name, Type.Kind);
    Editor->FDocString = Doc;
    Editor->FEnumNames = std::move(Type.EnumNames);
    if (Browsing) {
      CALPOLESTR Strings{};
      CADWORD Cookies{};
      if (SUCCEEDED(Browsing->GetPredefinedStrings(Id, &Strings, &Cookies))) {
        // The caller owns what GetPredefinedStrings returns: each string is freed once copied,
        // then both arrays. The cookies are plain numbers and need no freeing of their own.
        for (ULONG S = 0; S < Strings.cElems; ++S) {
          Editor->FPredefinedStrings.push_back(FromWide(Strings.pElems[S]));
          CoTaskMemFree(Strings.pElems[S]);
        }
        for (ULONG S = 0; S < Cookies.cElems; ++S) Editor->FPredefinedCookies.push_back(Cookies.pElems[S]);
        CoTaskMemFree(Strings.pElems);
        CoTaskMemFree(Cookies.pElems);
        // SetValue uses one index for both lists, so they must be equally long. Missing cookies
        // become 0 and surplus ones are cut off.
        Editor->FPredefinedCookies.resize(Editor->FPredefinedStrings.size());
      }
      if (!Editor->FPredefinedStrings.empty()) {
        Browsing->AddRef();
        Editor->FBrowsing = Browsing;
      }
    }
    if (Type.Kind == akFont) {
      // The class library's font row edits it; a font that cannot be read is no row.
      try {
        Editors.push_back(std::make_unique<TMFontProperty>(ADesigner, Dispatch, Id, Name));
      } catch (const Exception&) {
      }
      continue;
    }
    if (Editor->FPredefinedStrings.empty() && Type.Kind != akPicture) {
      // A member that cannot be read is no row.
      try {
        // The value is thrown away, as only the success of the read counts. Pictures and members
        // with predefined strings are listed without this test.
        DispatchInvoke(Dispatch, Id, DISPATCH_PROPERTYGET, {});
      } catch (const Exception&) {
        continue;
      }
    }
    Editors.push_back(std::move(Editor));
  }
  // The descriptions must go back to the type info that issued them, so Info is released last. The
  // editors do not need it, having copied the names, texts and constants they use.
  for (FUNCDESC* Func : Held) Info->ReleaseFuncDesc(Func);
  for (VARDESC* Var : HeldVars) Info->ReleaseVarDesc(Var);
  if (Browsing) Browsing->Release();
  Info->ReleaseTypeAttr(Attr);
  Info->Release();
}
