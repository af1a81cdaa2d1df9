#pragma once
// Unit ocedit, its property-bound half: the registries that say which inner editor and which drop-down a
// property of a given type uses, TOCCustomPropEditor (a composite edit control bound to one published
// property of a live object through the class library's property editors, as the object inspector edits
// it), TMultiSelectPropEdit, and the design-time editors of the controls' own properties. Windows only.
#include <memory>
#include <vector>

#include "foundation/OCGen.h"
#include "foundation/ocedit.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Strings.h"
#include "platform/design/DsgnIntf.h"

class TFDesigner;
class TSetProperty;

// ---------------------------------------------------------------------------------------------------
// The registries

struct TPopupClassInfo {
  TClass PopupClass = nullptr;  // nil: no drop-down
  PTypeInfo PropertyType = nullptr;  // nil: any
  String PropertyName;               // '': any
  TClass ComponentClass = nullptr;   // nil: any
};

struct TEditClassInfo {
  TClass EditClass = nullptr;
  PTypeInfo PropertyType = nullptr;
  String PropertyName;
  TClass ComponentClass = nullptr;
  bool TextEditor = false;  // registered with RegisterTextEditClass
};

// Arguments in the order of RegisterPropertyEditor. Each appends an entry and registers the class with
// the class registry unless a class of its name is there, so that it can be named.
void RegisterPopupClass(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass PopupClass);
void RegisterEditClass(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass EditClass);
void RegisterTextEditClass(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                           TClass EditClass);
void RegisterEditSourceClass(TClass SourceClass);

// The entries in registration order.
const std::vector<TPopupClassInfo>& PopupClassList();
const std::vector<TEditClassInfo>& EditClassList();
const std::vector<TClass>& EditSourceClassList();

// The class of the latest entry matching a property of PropertyType named PropertyName (case-sensitive) of
// Instance (nil: a property looked up without an object, which matches only entries without a component
// class): TPopupListBox and TOCSimpleEdit when none matches; a matching popup entry may give nil.
TClass FindPopupClass(PTypeInfo PropertyType, TPersistent* Instance, const String& PropertyName);
TClass FindEditClass(PTypeInfo PropertyType, TPersistent* Instance, const String& PropertyName);
// The same for a property editor: a set element as a Boolean without object and name, a multiple editor by
// its first editor's type, any other by its property, first object and name.
TClass FindPopupClassForEditor(TPropertyEditor* Editor);
TClass FindEditClassForEditor(TPropertyEditor* Editor);
// An entry with this edit class carries the text flag: the class edits the value as text, rather than
// painting it (the latest such entry decides).
bool IsTextEditClass(TClass EditClass);
// The class has an entry of its registry: what a class-name property of a composite control may name.
bool IsRegisteredEditClass(TClass AClass);
bool IsRegisteredPopupClass(TClass AClass);
bool IsRegisteredEditSourceClass(TClass AClass);

// The registries made, with the unit's own entries; and freed. (ocedit's initialisation and finalisation.)
void InitializeEditRegistries();
void FinalizeEditRegistries();

// ---------------------------------------------------------------------------------------------------
// TMultiSelectPropEdit

// Several property editors (one per object) shown as one. It has no objects of its own: what it says of
// its property is its first editor's.
class TMultiSelectPropEdit : public TPropertyEditor {
  CORVANE_CLASS(TMultiSelectPropEdit, TPropertyEditor, "ocedit")
public:
  TMultiSelectPropEdit(TFormDesigner* ADesigner, std::vector<std::unique_ptr<TPropertyEditor>> AEditors);

  // The values are equal (exactly).
  bool AllEqual() override;
  void Edit() override {}
  // What all the editors allow.
  TPropertyAttributes GetAttributes() override;
  Integer GetEditLimit() override;
  String GetName() override;
  void GetProperties(const TGetPropEditProc&) override {}
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  // Every editor takes the value; when one refuses, the ones before it get their old values back and the
  // error travels on.
  void SetValue(const String& Value) override;
  // The first editor's property type (the base class's is no virtual operation).
  virtual PTypeInfo GetPropType();

  Integer EditorCount() const { return Integer(FEditors.size()); }
  TPropertyEditor* Editors(Integer Index) const { return FEditors[size_t(Index)].get(); }

private:
  std::vector<std::unique_ptr<TPropertyEditor>> FEditors;
};

// ---------------------------------------------------------------------------------------------------
// TOCCustomPropEditor

// The property editor's button kinds, reached as OCPropButtons::bkNone: the controls' bevel kind has a bkNone too.
namespace OCPropButtons {
CORVANE_ENUM(TPropButtonKind, bkAuto, bkEllipsis, bkNone);
}  // namespace OCPropButtons
using OCPropButtons::TPropButtonKind;

// A composite edit control bound to one property: Component names the object and PropName the path, a
// property ("Width"), a path into sub-properties ("Font.Size") or a set element ("Options.soAutoIndent"),
// any case. It shows the value, offers the value list in its drop-down and the dialog on its dots button, and
// writes typed text back through the property editor, telling the command bus (OCM_MODIFIED with the
// object in a list and the path). A control with LinkedEditor uses that control's object.
class TOCCustomPropEditor : public TCustomOCEdit {
  CORVANE_CLASS(TOCCustomPropEditor, TCustomOCEdit, "ocedit")
public:
  explicit TOCCustomPropEditor(TComponent* AOwner);
  ~TOCCustomPropEditor() override;

  // The LinkedEditor's Component when linked, else the object bound here.
  TPersistent* Component();
  void SetComponent(TPersistent* Value);
  const String& PropName() const { return FPropName; }
  void SetPropName(const String& Value);
  TOCCustomPropEditor* LinkedEditor() const { return FLinkedEditor; }
  // Exception "Can't be linked to itself" for a link that would lead back to this control, through any
  // number of controls; nothing changes then. Takes the linked control's PropName when the own is empty.
  void SetLinkedEditor(TOCCustomPropEditor* Value);

  // Binds the control to Editor, which the caller keeps (the inspector's rows own theirs).
  void SetEditor(TPropertyEditor* Editor);
  TPropertyEditor* Editor() const { return FEditor; }
  TPropButtonKind Button1Kind() const { return FButton1Kind; }
  void SetButton1Kind(TPropButtonKind Value);
  // The designer the property editors run with: the object's form's, or the control's own.
  TFormDesigner* Designer() const { return FDesigner; }

  virtual TClass PropEditClass();
  virtual TClass PropPopupClass();
  virtual bool CanStepValues();
  // Chooses inner editor, drop-down and button 1 for the bound editor and shows its value.
  virtual void ConfigureEditor();

  bool GetReadOnly() override;
  void Change() override;

protected:
  void TextToPopup() override;
  void PopupToText() override;
  void ApplyText() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DblClick() override;

  // Binds again: the object, the property found for the path, the configuration; then the followers.
  void Rebind();
  // Tells the bus that the bound property was written (unless refreshing).
  void AnnounceModified();
  TList* ModifiedList() { return &FModifiedList; }
  // Steps the text to the previous or next value of the value list.
  void StepValue(bool Forward);
  void DialogButtonClick(TObject* Sender);

  TPropButtonKind FButton1Kind = OCPropButtons::bkAuto;

private:
  std::unique_ptr<TPropertyEditor> ResolvePath(TFormDesigner* ADesigner);
  void FreeOwnedEditors();
  void OCMModified(TMessage& Message);

  String FPropName;
  TList FModifiedList;  // the bound object: the WParam of OCM_MODIFIED
  std::unique_ptr<TFDesigner> FOwnDesigner;
  TFormDesigner* FDesigner = nullptr;
  TPropertyEditor* FEditor = nullptr;
  std::unique_ptr<TPropertyEditor> FOwnedEditor;
  std::unique_ptr<TPropertyEditor> FSetEditor;  // kept while one of its elements is bound
  bool FValuesFilled = false;
  TOCCustomPropEditor* FLinkedEditor = nullptr;
  std::vector<TOCCustomPropEditor*> FFollowers;
  TStringList FValues;
  TPersistent* FBoundObject = nullptr;
  String FShownValue;  // the property's value as last shown or written: a text unlike it is the user's
};

// The palette's property-bound edit control.
class TOCPropEditor : public TOCCustomPropEditor {
  CORVANE_CLASS(TOCPropEditor, TOCCustomPropEditor, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCPropEditor(TComponent* AOwner) : TOCCustomPropEditor(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// ---------------------------------------------------------------------------------------------------
// Design-time editors of the controls' own properties (registered by RegisterEditControls)

// PopupWindowClass, EditClass, EditSourceClass: the registries' class names; a value goes to the first
// selected control only.
class TPopupClassNameEditor : public TStringProperty {
  CORVANE_CLASS(TPopupClassNameEditor, TStringProperty, "ocedit")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

class TEditClassEditor : public TPopupClassNameEditor {
  CORVANE_CLASS(TEditClassEditor, TPopupClassNameEditor, "ocedit")
public:
  using TPopupClassNameEditor::TPopupClassNameEditor;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

class TEditSourceTypeEditor : public TPopupClassNameEditor {
  CORVANE_CLASS(TEditSourceTypeEditor, TPopupClassNameEditor, "ocedit")
public:
  using TPopupClassNameEditor::TPopupClassNameEditor;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// PopupWindow: its properties, or the message "PopupWindowClass is not specified" when it has none.
class TPopupWindowEditor : public TClassProperty {
  CORVANE_CLASS(TPopupWindowEditor, TClassProperty, "ocedit")
public:
  using TClassProperty::TClassProperty;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

// PropName: the property names of the edited control's Component.
class TPropNameEditor2 : public TPropNameEditor {
  CORVANE_CLASS(TPropNameEditor2, TPropNameEditor, "ocedit")
public:
  using TPropNameEditor::TPropNameEditor;
  TPersistent* GetInstance() override;
};

// Component: the form itself first, then the components.
class TPropEditCompEditor : public TComponentProperty {
  CORVANE_CLASS(TPropEditCompEditor, TComponentProperty, "ocedit")
public:
  using TComponentProperty::TComponentProperty;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// LinkedEditor: the other property-bound controls that are not linked themselves.
class TLinkedEditorProperty : public TComponentProperty {
  CORVANE_CLASS(TLinkedEditorProperty, TComponentProperty, "ocedit")
public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
};

// CheckedValue of a radio button bound to an enumeration: the names its neighbours do not use yet.
class TCheckedValueProperty : public TStringProperty {
  CORVANE_CLASS(TCheckedValueProperty, TStringProperty, "ocedit")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

// Registers the design-time editors above; with the class library's registration hook installed, also the
// seven palette classes on the page "Orrin Company".
void RegisterEditControls();
