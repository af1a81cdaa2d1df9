#pragma once
// The class library's design-time interface, unit DsgnIntf: the form designer's abstract interface
// (TDesigner, TFormDesigner), the selection list (TComponentList), property editors with their registry
// (RegisterPropertyEditor, GetComponentProperties), component editors with theirs, and the registration
// hooks a design environment fills in (RegisterComponents, RegisterNoIcon, RegisterNonActiveX).
//
// Property editors work through type information alone, so this unit is portable. The editors whose
// values come from the window system (cursor, shortcut and character set names, font names, input
// methods, the colour and font dialogs) are built in the Windows build only, where the designer also is
// the hook a form hands its designed controls' messages to (IDesignerHook, Controls.h).
//
// An editor edits one published property of one or more objects at once (a multiple selection): reads
// take the first object's value, writes go to every object.
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/DesignerHook.h"
#include "platform/classes/Forward.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/System.h"
#ifdef _WIN32
#include "platform/controls/Controls.h"
#endif

class TControl;
class TFormDesigner;
class TPropertyEditor;

// The messages of this unit, as the class library words them.
namespace DsgnConst {
inline constexpr const char* SOutOfRange = "Value must be between %d and %d";
inline constexpr const char* SCannotCreateName = "Cannot create a method for an unnamed component";
inline constexpr const char* SRegisterError = "Invalid component registration";
inline constexpr const char* srNone = "(None)";
inline constexpr const char* srUnknown = "(Unknown)";
}  // namespace DsgnConst

using TGetStrProc = std::function<void(const String& S)>;
// Called with each property editor offered; the callee owns it from then on.
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor> Prop)>;

// ---------------------------------------------------------------------------------------------------
// The designer interface

// A list of the objects being designed or inspected, in selection order; it does not own them.
class TComponentList : public TObject {
  CORVANE_CLASS(TComponentList, TObject, "DsgnIntf")
public:
  TComponentList() = default;

  Integer Add(TPersistent* Item);  // the new item's index
  Integer Count() const { return Integer(FList.size()); }
  // EListError "List index out of bounds (%d)" outside 0 .. Count-1.
  TPersistent* Items(Integer Index) const;
  TPersistent* operator[](Integer Index) const { return Items(Index); }
  // The same objects in the same order.
  bool Equals(const TComponentList& List) const;

private:
  std::vector<TPersistent*> FList;
};
using TDesignerSelectionList = TComponentList;

// What a form hands the messages of its designed controls to, and tells of changes to its components.
// Form is the root being designed: a form or a data module.
class TDesigner : public TObject, public IDesignerHook {
  CORVANE_CLASS(TDesigner, TObject, "Forms")
public:
  TComponent* Form() const { return FForm; }
  void SetForm(TComponent* Value) { FForm = Value; }

private:
  TComponent* FForm = nullptr;
};

// The form designer as property and component editors see it. Its virtual operations keep the class
// library's slot order, which descendants elsewhere in the system rely on.
class TFormDesigner : public TDesigner {
  CORVANE_CLASS(TFormDesigner, TDesigner, "DsgnIntf")
public:
  // A handler named Name of the event type TypeData (made when missing) as the value for an event.
  virtual TMethod CreateMethod(const String& Name, PTypeData TypeData) = 0;
  virtual String GetMethodName(const TMethod& Method) = 0;
  // Calls Proc with the name of every handler that fits the event type TypeData.
  virtual void GetMethods(PTypeData TypeData, const TGetStrProc& Proc) = 0;
  virtual String GetPrivateDirectory() = 0;
  // Appends the selected objects to List.
  virtual void GetSelections(TComponentList& List) = 0;
  virtual bool MethodExists(const String& Name) = 0;
  virtual void RenameMethod(const String& CurName, const String& NewName) = 0;
  virtual void SelectComponent(TPersistent* Instance) = 0;
  virtual void SetSelections(const TComponentList& List) = 0;
  // Shows the handler Name in the code editor.
  virtual void ShowMethod(const String& Name) = 0;
  // Calls Proc with the name of every component that a property of class type TypeData can refer to.
  virtual void GetComponentNames(PTypeData TypeData, const TGetStrProc& Proc) = 0;
  virtual TComponent* GetComponent(const String& Name) = 0;
  virtual String GetComponentName(TComponent* Component) = 0;
  virtual TPersistent* GetObject(const String& Name) = 0;
  virtual String GetObjectName(TPersistent* Instance) = 0;
  virtual void GetObjectNames(PTypeData TypeData, const TGetStrProc& Proc) = 0;
  // True when Method is a handler inherited from an ancestor form.
  virtual bool MethodFromAncestor(const TMethod& Method) = 0;
  virtual TComponent* CreateComponent(TComponentClass ComponentClass, TComponent* Parent, Integer Left,
                                      Integer Top, Integer Width, Integer Height) = 0;
  virtual bool IsComponentLinkable(TComponent* Component) = 0;
  virtual void MakeComponentLinkable(TComponent* Component) = 0;
  virtual TComponent* GetRoot() = 0;
  // Puts the property back to its inherited value.
  virtual void Revert(TPersistent* Instance, PPropInfo PropInfo) = 0;
  virtual bool GetIsDormant() = 0;
  virtual bool HasInterface() = 0;
  virtual bool HasInterfaceMember(const String& Name) = 0;
  virtual void AddInterfaceMember(const String& MemberText) = 0;
};

// ---------------------------------------------------------------------------------------------------
// Property editors

// What an editor offers the inspector: a list of values (paValueList, sorted with paSortList),
// sub-properties (paSubProperties), a dialog (paDialog), editing of a multiple selection (paMultiSelect),
// a value written at every keystroke (paAutoUpdate), no typed value (paReadOnly), reverting to the
// inherited value (paRevertable).
CORVANE_ENUM(TPropertyAttribute, paValueList, paSubProperties, paDialog, paMultiSelect, paAutoUpdate, paSortList,
             paReadOnly, paRevertable);
CORVANE_SET(TPropertyAttributes, TPropertyAttribute);

// The base editor: it shows "(Unknown)" and takes no value. Descendants override the virtual operations,
// which keep the class library's slot order.
class TPropertyEditor : public TObject {
  CORVANE_CLASS(TPropertyEditor, TObject, "DsgnIntf")
public:
  // An editor of PropCount objects' property for Designer (which may be nil for an editor that needs no
  // designer), its objects set by GetComponentProperties or CreatePropertyEditor.
  TPropertyEditor(TFormDesigner* ADesigner, Integer APropCount);

  // The inspector is about to edit this property.
  virtual void Activate();
  // Every object has the same value; true for a single object.
  virtual bool AllEqual();
  // A double click or the dialog button: here the next value of the value list, after the current one.
  virtual void Edit();
  virtual TPropertyAttributes GetAttributes();
  virtual Integer GetEditLimit();
  virtual String GetName();
  // Calls Proc with an editor for each sub-property.
  virtual void GetProperties(const TGetPropEditProc& Proc);
  virtual String GetValue();
  virtual void GetValues(const TGetStrProc& Proc);
  // Called once the objects are set, before the editor is offered.
  virtual void Initialize();
  // Writes a typed value to every object; raises for a value the property cannot take, leaving the
  // objects unchanged.
  virtual void SetValue(const String& Value);

  TPersistent* GetComponent(Integer Index) const;  // EListError outside 0 .. PropCount-1
  Integer PropCount() const { return Integer(FPropList.size()); }
  TFormDesigner* Designer() const { return FDesigner; }
  PPropInfo GetPropInfo() const { return FPropList[0].PropInfo; }
  PTypeInfo GetPropType() const { return GetPropInfo()->PropType(); }
  // False when an object whose component style has csCheckPropAvail cannot give the value now.
  bool ValueAvailable();
  // Tells the designer that the objects changed.
  void Modified();

  // The first object's value, or the Index-th one's; the Set forms write every object, then Modified.
  // A write an object refuses puts back the objects written before it and raises.
  Int64 GetOrdValue() const { return GetOrdValueAt(0); }
  Int64 GetOrdValueAt(Integer Index) const;
  void SetOrdValue(Int64 Value);
  Extended GetFloatValue() const { return GetFloatValueAt(0); }
  Extended GetFloatValueAt(Integer Index) const;
  void SetFloatValue(Extended Value);
  String GetStrValue() const { return GetStrValueAt(0); }
  String GetStrValueAt(Integer Index) const;
  void SetStrValue(const String& Value);
  TMethod GetMethodValue() const { return GetMethodValueAt(0); }
  TMethod GetMethodValueAt(Integer Index) const;
  void SetMethodValue(const TMethod& Value);
  Variant GetVarValue() const;
  Variant GetVarValueAt(Integer Index) const;
  void SetVarValue(const Variant& Value);
  // Object properties, which the class library reads as ordinals.
  TObject* GetObjectValue() const { return GetObjectValueAt(0); }
  TObject* GetObjectValueAt(Integer Index) const;
  void SetObjectValue(TObject* Value);

protected:
  // The objects and their property entries (objects of different classes have different ones).
  struct TInstProp {
    TPersistent* Instance = nullptr;
    PPropInfo PropInfo = nullptr;
  };
  const std::vector<TInstProp>& PropList() const { return FPropList; }
  void SetPropEntry(Integer Index, TPersistent* AInstance, PPropInfo APropInfo);

private:
  friend class TSetElementProperty;
  friend void GetComponentProperties(const TComponentList&, TTypeKinds, TFormDesigner*, const TGetPropEditProc&);
  friend std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent*, PPropInfo, TFormDesigner*);

  // Writes each object's value Read(Index) changed by NewValue(Old) with Write(Entry, Value); when one
  // refuses, puts back the values of the objects written before it and raises. An object that already
  // holds the new value is not written: a setter's side effects (a grid's column widths, a list's kept
  // image data) must not change a form for a value it already has. True when any object was written.
  template <class Read, class Change, class Write>
  bool WriteEach(Read ReadValue, Change NewValue, Write WriteValue);

  TFormDesigner* FDesigner;
  std::vector<TInstProp> FPropList;
};

// A class of property editor for the registry: the class and how to make one.
class TPropertyEditorClass {
public:
  TPropertyEditorClass() = default;  // none: a property registered with it is not shown
  template <class T>
    requires std::is_base_of_v<TPropertyEditor, T> && std::is_constructible_v<T, TFormDesigner*, Integer>
  static TPropertyEditorClass Of()
  {
    TPropertyEditorClass Result;
    Result.FClass = T::StaticClass();
    Result.FCreate = [](TFormDesigner* Designer, Integer PropCount) -> TPropertyEditor* {
      return new T(Designer, PropCount);
    };
    return Result;
  }

  TClass ClassType() const { return FClass; }
  explicit operator bool() const { return FClass != nullptr; }
  std::unique_ptr<TPropertyEditor> Create(TFormDesigner* Designer, Integer PropCount) const;
  friend bool operator==(const TPropertyEditorClass& A, const TPropertyEditorClass& B)
  {
    return A.FClass == B.FClass;
  }

private:
  TClass FClass = nullptr;
  TPropertyEditor* (*FCreate)(TFormDesigner*, Integer) = nullptr;
};

// Ordinal properties: equal when the ordinal values are.
class TOrdinalProperty : public TPropertyEditor {
  CORVANE_CLASS(TOrdinalProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  bool AllEqual() override;
  Integer GetEditLimit() override;
};

// Integer properties: a decimal number, or hexadecimal after '$', within the type's range.
class TIntegerProperty : public TOrdinalProperty {
  CORVANE_CLASS(TIntegerProperty, TOrdinalProperty, "DsgnIntf")
public:
  using TOrdinalProperty::TOrdinalProperty;
  String GetValue() override;
  // EPropertyError "Value must be between %d and %d" outside the type's range.
  void SetValue(const String& Value) override;
};

// Char properties: the character itself when printable, else '#' and its code.
class TCharProperty : public TOrdinalProperty {
  CORVANE_CLASS(TCharProperty, TOrdinalProperty, "DsgnIntf")
public:
  using TOrdinalProperty::TOrdinalProperty;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// Enumeration properties: the value names, offered as a sorted list.
class TEnumProperty : public TOrdinalProperty {
  CORVANE_CLASS(TEnumProperty, TOrdinalProperty, "DsgnIntf")
public:
  using TOrdinalProperty::TOrdinalProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// Boolean properties: False and True (0 and 1 are taken too).
class TBoolProperty : public TEnumProperty {
  CORVANE_CLASS(TBoolProperty, TEnumProperty, "DsgnIntf")
public:
  using TEnumProperty::TEnumProperty;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// Real properties, shown with as many digits as their type holds.
class TFloatProperty : public TPropertyEditor {
  CORVANE_CLASS(TFloatProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  bool AllEqual() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TStringProperty : public TPropertyEditor {
  CORVANE_CLASS(TStringProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  bool AllEqual() override;
  Integer GetEditLimit() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// One element of a set property, a sub-property of its TSetProperty: True when the set holds it.
class TSetElementProperty : public TPropertyEditor {
  CORVANE_CLASS(TSetElementProperty, TPropertyEditor, "DsgnIntf")
public:
  // The element Element of Parent's set property, for Parent's objects.
  TSetElementProperty(const TPropertyEditor& Parent, Integer Element);

  bool AllEqual() override;
  TPropertyAttributes GetAttributes() override;
  String GetName() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  // Includes or excludes the element in each object's own set; other text is refused.
  void SetValue(const String& Value) override;
  Integer Element() const { return FElement; }

private:
  bool Contains(Integer Index) const;

  Integer FElement;
};

// Set properties: "[a,b]", one True/False sub-property per element.
class TSetProperty : public TOrdinalProperty {
  CORVANE_CLASS(TSetProperty, TOrdinalProperty, "DsgnIntf")
public:
  using TOrdinalProperty::TOrdinalProperty;
  TPropertyAttributes GetAttributes() override;
  void GetProperties(const TGetPropEditProc& Proc) override;
  String GetValue() override;
  // "[a,b]" or "a,b"; EPropertyConvertError "Invalid property element: %s" for a name not in the set.
  void SetValue(const String& Value) override;
};

// Object properties: the class name in parentheses, the object's own properties as sub-properties.
class TClassProperty : public TPropertyEditor {
  CORVANE_CLASS(TClassProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetProperties(const TGetPropEditProc& Proc) override;
  String GetValue() override;
};

// Event properties: the handler's name, kept by the designer. A new name creates the handler, another
// existing name links it, a changed name renames the linked handler.
class TMethodProperty : public TPropertyEditor {
  CORVANE_CLASS(TMethodProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  bool AllEqual() override;
  // Links a handler of the default name when there is none, then shows it.
  void Edit() override;
  TPropertyAttributes GetAttributes() override;
  Integer GetEditLimit() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  // '' unlinks the handler; a name that is no identifier is refused.
  void SetValue(const String& Value) override;
  // The default handler name: the component's name (the root's class name without its T, so Form for a
  // form) followed by the event name without "On": Button1Click, FormCreate. EPropertyError "Cannot
  // create a method for an unnamed component" for a component without a name.
  virtual String GetFormMethodName();
  // The event's name without a leading "On".
  String GetTrimmedEventName();
};

// References to components: the name of a component the designer knows.
class TComponentProperty : public TPropertyEditor {
  CORVANE_CLASS(TComponentProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  Integer GetEditLimit() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  // '' clears the reference; a name the designer does not know, or of a component of another class, is
  // refused with "Invalid property value". A property without a setter is read-only.
  void SetValue(const String& Value) override;
};

// A component's Name: one component at a time.
class TComponentNameProperty : public TStringProperty {
  CORVANE_CLASS(TComponentNameProperty, TStringProperty, "DsgnIntf")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  Integer GetEditLimit() override;
};

// TColor properties: a colour identifier (clRed) or its value ($00FF8000, or decimal). In the Windows build
// the colour dialog (paDialog) offers the colour and sets the one chosen.
class TColorProperty : public TIntegerProperty {
  CORVANE_CLASS(TColorProperty, TIntegerProperty, "DsgnIntf")
public:
  using TIntegerProperty::TIntegerProperty;
#ifdef _WIN32
  void Edit() override;
#endif
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// TModalResult properties: mrNone .. mrAll, or another number.
class TModalResultProperty : public TIntegerProperty {
  CORVANE_CLASS(TModalResultProperty, TIntegerProperty, "DsgnIntf")
public:
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// A control's TabOrder: one control at a time.
class TTabOrderProperty : public TIntegerProperty {
  CORVANE_CLASS(TTabOrderProperty, TIntegerProperty, "DsgnIntf")
public:
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override;
};

// TCaption properties: written at every keystroke, so the designed control follows the typing.
class TCaptionProperty : public TStringProperty {
  CORVANE_CLASS(TCaptionProperty, TStringProperty, "DsgnIntf")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
};

// TDateTime, TDate and TTime properties: the date and time as text, '' for 0.
class TDateTimeProperty : public TPropertyEditor {
  CORVANE_CLASS(TDateTimeProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  Integer GetEditLimit() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TDateProperty : public TDateTimeProperty {
  CORVANE_CLASS(TDateProperty, TDateTimeProperty, "DsgnIntf")
public:
  using TDateTimeProperty::TDateTimeProperty;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TTimeProperty : public TDateTimeProperty {
  CORVANE_CLASS(TTimeProperty, TDateTimeProperty, "DsgnIntf")
public:
  using TDateTimeProperty::TDateTimeProperty;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// Variant properties, shown and typed as text.
class TVariantProperty : public TPropertyEditor {
  CORVANE_CLASS(TVariantProperty, TPropertyEditor, "DsgnIntf")
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

#ifdef _WIN32
// TCursor properties: a cursor identifier (crHandPoint) or a number.
class TCursorProperty : public TIntegerProperty {
  CORVANE_CLASS(TCursorProperty, TIntegerProperty, "DsgnIntf")
public:
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};

// TShortCut properties: the menus' text of the shortcut ("Ctrl+S"), "(None)" for none; the list offers
// the usual menu shortcuts.
class TShortCutProperty : public TOrdinalProperty {
  CORVANE_CLASS(TShortCutProperty, TOrdinalProperty, "DsgnIntf")
public:
  using TOrdinalProperty::TOrdinalProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  // Text that names no key is refused.
  void SetValue(const String& Value) override;
};

// TFontName properties: the screen's font names as a sorted list.
class TFontNameProperty : public TStringProperty {
  CORVANE_CLASS(TFontNameProperty, TStringProperty, "DsgnIntf")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

// TFont properties: the font's own properties as sub-properties, and the font dialog (paDialog), which
// edits a copy of the font and, accepted, gives every object the font chosen.
class TFontProperty : public TClassProperty {
  CORVANE_CLASS(TFontProperty, TClassProperty, "DsgnIntf")
public:
  using TClassProperty::TClassProperty;
  void Edit() override;
  TPropertyAttributes GetAttributes() override;
};

// A control's ImeName: the input methods installed, as a sorted list.
class TImeNameProperty : public TStringProperty {
  CORVANE_CLASS(TImeNameProperty, TStringProperty, "DsgnIntf")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

// Font.Charset: a character set identifier (ANSI_CHARSET) or a number.
class TFontCharsetProperty : public TIntegerProperty {
  CORVANE_CLASS(TFontCharsetProperty, TIntegerProperty, "DsgnIntf")
public:
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};
#endif

// Registers EditorClass for properties of type PropertyType (of that class or a descendant, for an
// object type) of components of ComponentClass or a descendant (nil: any) named PropertyName (any case;
// '': any). For a property the most specific registration wins: a component class beats none (a
// descendant beats its ancestor), then a property name beats none, then the exact type beats an
// ancestor class; among equals the latest. An empty EditorClass hides the property.
void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                            TPropertyEditorClass EditorClass);
template <class T>
void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName)
{
  RegisterPropertyEditor(PropertyType, ComponentClass, PropertyName, TPropertyEditorClass::Of<T>());
}
// The editor class for Obj's property PropInfo: the registered one, else the standard editor of its kind
// (an empty class for kinds without one: arrays, records, interfaces, Int64).
TPropertyEditorClass GetEditorClass(PPropInfo PropInfo, const TPersistent* Obj);

// Calls Proc with an editor for each property of a kind in Filter that all the objects of Components
// share (by name and type) and can all edit with the same editor class, in the order of the property
// names. A read-only property is offered only for an object type; with more than one object only editors
// with paMultiSelect; an editor whose ValueAvailable is false not at all.
void GetComponentProperties(const TComponentList& Components, TTypeKinds Filter, TFormDesigner* Designer,
                            const TGetPropEditProc& Proc);

// The initialised editor of one property of one live object, as the registry chooses it; nullptr when
// the property is hidden.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent* Instance, PPropInfo PropInfo,
                                                      TFormDesigner* Designer);
// The same by property name (any case); nullptr also when Instance has no such property.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent* Instance, const String& PropName,
                                                      TFormDesigner* Designer);

// ---------------------------------------------------------------------------------------------------
// Component editors

// What the designer offers for a component: verbs on its context menu and an action for a double click.
class TComponentEditor : public TObject {
  CORVANE_CLASS(TComponentEditor, TObject, "DsgnIntf")
public:
  TComponentEditor(TComponent* AComponent, TFormDesigner* ADesigner);

  // A double click: the first verb, when there is one.
  virtual void Edit();
  virtual void ExecuteVerb(Integer Index);
  virtual String GetVerb(Integer Index);
  virtual Integer GetVerbCount();

  TComponent* Component() const { return FComponent; }
  TFormDesigner* Designer() const { return FDesigner; }

private:
  TComponent* FComponent;
  TFormDesigner* FDesigner;
};

// The editor of components without one of their own: a double click edits the OnCreate event, else
// OnChange, else OnClick, else the first event the component has.
class TDefaultEditor : public TComponentEditor {
  CORVANE_CLASS(TDefaultEditor, TComponentEditor, "DsgnIntf")
public:
  using TComponentEditor::TComponentEditor;
  void Edit() override;

protected:
  // Looks at each property editor of the component in turn; keeps one it wants by moving it out of
  // PropertyEditor (the rest are freed); clears Continue to see no more.
  virtual void EditProperty(std::unique_ptr<TPropertyEditor>& PropertyEditor, bool& Continue);

private:
  std::unique_ptr<TPropertyEditor> FFirst;
  std::unique_ptr<TPropertyEditor> FBest;
};

class TComponentEditorClass {
public:
  TComponentEditorClass() = default;
  template <class T>
    requires std::is_base_of_v<TComponentEditor, T> && std::is_constructible_v<T, TComponent*, TFormDesigner*>
  static TComponentEditorClass Of()
  {
    TComponentEditorClass Result;
    Result.FClass = T::StaticClass();
    Result.FCreate = [](TComponent* Component, TFormDesigner* Designer) -> TComponentEditor* {
      return new T(Component, Designer);
    };
    return Result;
  }

  TClass ClassType() const { return FClass; }
  explicit operator bool() const { return FClass != nullptr; }
  std::unique_ptr<TComponentEditor> Create(TComponent* Component, TFormDesigner* Designer) const;
  friend bool operator==(const TComponentEditorClass& A, const TComponentEditorClass& B)
  {
    return A.FClass == B.FClass;
  }

private:
  TClass FClass = nullptr;
  TComponentEditor* (*FCreate)(TComponent*, TFormDesigner*) = nullptr;
};

// Registers EditorClass for components of ComponentClass and its descendants: the registration for the
// nearest class wins, among several for one class the latest.
void RegisterComponentEditor(TClass ComponentClass, TComponentEditorClass EditorClass);
template <class T>
void RegisterComponentEditor(TClass ComponentClass)
{
  RegisterComponentEditor(ComponentClass, TComponentEditorClass::Of<T>());
}
// Editor groups: every property and component editor registration carries the group current when it was
// made (0, the program's, until NewEditorGroup). A package's registrations go into a group of their own,
// which FreeEditorGroup takes out again as a whole. The loader makes 0 current again once a package has
// registered, so that later registrations of the program are not taken out with it.
Integer NewEditorGroup();  // the new group, current from now on
Integer CurrentEditorGroup();
void SetCurrentEditorGroup(Integer Group);
void FreeEditorGroup(Integer Group);  // nothing for 0

// A new editor of Component: its registered class, else TDefaultEditor.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, TFormDesigner* Designer);

// ---------------------------------------------------------------------------------------------------
// Registration hooks: a design environment sets the procs to take component classes for its palette.

CORVANE_ENUM(TActiveXRegType, axrComponentOnly, axrIncludeDescendants);

using TRegisterComponentsProc = std::function<void(const String& Page, std::span<const TClass> ComponentClasses)>;
using TRegisterNoIconProc = std::function<void(std::span<const TClass> ComponentClasses)>;
using TRegisterNonActiveXProc =
    std::function<void(std::span<const TClass> ComponentClasses, TActiveXRegType AxRegType)>;
extern TRegisterComponentsProc RegisterComponentsProc;
extern TRegisterNoIconProc RegisterNoIconProc;
extern TRegisterNonActiveXProc RegisterNonActiveXProc;

// Each class must descend from TComponent (EInvalidCast). RegisterComponents raises EComponentError
// "Invalid component registration" when no environment takes it; the others then do nothing.
void RegisterComponents(const String& Page, std::span<const TClass> ComponentClasses);
void RegisterComponents(const String& Page, std::initializer_list<TClass> ComponentClasses);
void RegisterNoIcon(std::span<const TClass> ComponentClasses);
void RegisterNoIcon(std::initializer_list<TClass> ComponentClasses);
void RegisterNonActiveX(std::span<const TClass> ComponentClasses, TActiveXRegType AxRegType);
void RegisterNonActiveX(std::initializer_list<TClass> ComponentClasses, TActiveXRegType AxRegType);
