#pragma once
// Unit oinspect, an ActiveX control's members as inspector rows: TAxPropEditor reads and writes one
// member of a hosted control through its IDispatch, or shows and binds the handler of one of its events.
// Windows only.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "designer/oinspect.h"
#include "designer/oinspectAxTypes.h"
#include "foundation/oceditProp.h"
#include "platform/design/DsgnIntf.h"
#include "platform/graphics/Graphics.h"
#include "platform/ole/ComObj.h"

#include <ocidl.h>

class TOCOLEControl;
class TAxMemberTypes;

// How a member's value is shown and which class-library type its row is edited as.
CORVANE_ENUM(TAxMemberKind, akPlain, akColor, akBoolean, akFont, akPicture, akEvent);

class TAxPropEditor : public TPropertyEditor {
  CORVANE_CLASS(TAxPropEditor, TPropertyEditor, "oinspect")
public:
  // An editor of member Id of Control's automation object Dispatch (referenced while the editor lives).
  TAxPropEditor(TFormDesigner* ADesigner, TCustomAxInspector* AInspector, TOCOLEControl* AControl,
                IDispatch* ADispatch, DISPID AId, const String& AName, TAxMemberKind AKind);
  ~TAxPropEditor() override;

  bool AllEqual() override { return true; }
  void Edit() override;
  TPropertyAttributes GetAttributes() override;
  String GetName() override { return FMemberName; }
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;

  DISPID MemberID() const { return FMemberID; }
  TAxMemberKind Kind() const { return FKind; }
  bool IsEvent() const { return FKind == akEvent; }
  const String& DocString() const { return FDocString; }
  // The event's method type (an event row only).
  PTypeInfo EventType() const { return FEventType; }

  // Filled by the inspector while it gathers the member.
  String FDocString;
  bool FDisplayBind = false;
  std::vector<std::pair<String, Integer>> FEnumNames;  // an enumeration's constants
  IPerPropertyBrowsing* FBrowsing = nullptr;            // referenced; with predefined strings only
  std::vector<String> FPredefinedStrings;
  std::vector<DWORD> FPredefinedCookies;
  PTypeInfo FEventType = nullptr;

  // A picture member's value chosen in the picture dialog: Picture as an OLE picture, none when empty.
  void WritePicture(TPicture* Picture);
  // Runs the picture dialog on the member's picture; true with the choice in Picture when accepted.
  bool AskPicture(TPicture& Picture);

private:
  Variant Read();
  void Write(const Variant& Value);
  // Binds an event's handler, as the designer's own event rows do.
  void SetEventValue(const String& Value);

  TCustomAxInspector* FInspector;
  TOCOLEControl* FControl;
  IDispatch* FDispatch;
  DISPID FMemberID;
  String FMemberName;
  TAxMemberKind FKind;
  std::unique_ptr<TAxMemberTypes> FTypes;  // the class-library type the row is edited as
};

// The placeholder whose font property A a font member's row edits: A holds the member's font as the class
// library's, and writing A assigns into that font.
class TFakeFont : public TComponent {
  CORVANE_CLASS(TFakeFont, TComponent, "oinspect")
public:
  explicit TFakeFont(TComponent* AOwner = nullptr);
  ~TFakeFont() override;
  TFont* A() const { return FFont.get(); }
  void SetA(TFont* Value);

private:
  std::unique_ptr<TFont> FFont;
};

// A font member's row: the class library's font row (its dialog, its sub-rows) over a TFakeFont holding
// the member's font. Each change of that font is written back to the member as a new OLE font.
class TMFontProperty : public TFontProperty {
  CORVANE_CLASS(TMFontProperty, TFontProperty, "oinspect")
public:
  // Reads member Id of Dispatch (referenced while the editor lives); EOleSysError when it cannot be read.
  TMFontProperty(TFormDesigner* ADesigner, IDispatch* ADispatch, DISPID AId, const String& AName);
  ~TMFontProperty() override;

  String GetName() override { return FMemberName; }
  DISPID MemberID() const { return FMemberID; }
  // The font the row edits.
  TFont* Font() const { return FFake->A(); }

private:
  void FontChanged(TObject* Sender);

  std::unique_ptr<TFakeFont> FFake;
  IDispatch* FDispatch;
  DISPID FMemberID;
  String FMemberName;
};

// One member's rows of several selected controls (or a control and other components) as one row. A font or
// picture row's dialog opens on the first one's value and gives every one the value chosen.
class TAxMultiSelectPropEdit : public TMultiSelectPropEdit {
  CORVANE_CLASS(TAxMultiSelectPropEdit, TMultiSelectPropEdit, "oinspect")
public:
  using TMultiSelectPropEdit::TMultiSelectPropEdit;
  void Edit() override;
};

// The method types of the events an inspector shows, one per event of an event interface.
struct TCustomAxInspector::TAxMethodTypes {
  TAxMethodTypeBuilder Builder;
  std::map<std::pair<String, DISPID>, PTypeInfo> Made;  // by the interface's identifier and the event
};

// The method type of event Func of the event interface Info, in the class library's method type layout.
PTypeInfo AxEventMethodType(TAxMethodTypeBuilder& Builder, ITypeInfo* Info, const FUNCDESC& Func,
                            const String& EventName);
