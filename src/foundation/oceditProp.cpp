/*
 * Maps a property's type, object class and name to an inner edit control and a drop-down through
 * registries, and builds on them an edit control bound to one published property of a live object.
 * Changes of object, path or link end in Rebind, which resolves the path to a property editor;
 * ConfigureEditor then picks the controls and shows the value. Typed text returns through
 * ApplyText, or Change for auto-updating properties, and is broadcast as OCM_MODIFIED.
 * InitializeEditRegistries must precede other registrations and lookups, as it adds its entries
 * only while no registry exists. The remaining classes edit the controls' own properties at design
 * time.
 */
#include "foundation/oceditProp.h"

#include <algorithm>

#include "foundation/FDesigner.h"
#include "foundation/OCGen.h"
#include "foundation/oceditPublished.h"
#include "foundation/oceditControls.h"
#include "foundation/occonst.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TMultiSelectPropEdit, C) {}

// The broadcast sent by AnnounceModified arrives here, in the controls that RegisterListener has
// entered.
CORVANE_PUBLISHED(TOCCustomPropEditor, C) { C.Message(OCM_MODIFIED, &TOCCustomPropEditor::OCMModified); }

CORVANE_PUBLISHED(TOCPropEditor, C)
{
  C.Property("Align", &TOCPropEditor::Align, &TOCPropEditor::SetAlign).Default(alNone);
  C.Property("Button1Kind", &TOCPropEditor::Button1Kind, &TOCPropEditor::SetButton1Kind).Default(OCPropButtons::bkAuto);
  C.Property("Component", &TOCPropEditor::Component, &TOCPropEditor::SetComponent);
  C.Property("LinkedEditor", &TOCPropEditor::LinkedEditor, &TOCPropEditor::SetLinkedEditor);
  C.Property("PropName", &TOCPropEditor::PropName, &TOCPropEditor::SetPropName);
  C.Property<Named::TBorderStyle>("BorderStyle", &TOCPropEditor::BorderStyle, &TOCPropEditor::SetBorderStyle)
      .Default(bsSingle);
  C.Property<Named::TCaption>("Caption", &TOCPropEditor::Caption, &TOCPropEditor::SetCaption);
  C.Property<Named::TColor>("Color", &TOCPropEditor::Color, &TOCPropEditor::SetColor)
      .Default(clWindow)
      .Stored(&TOCPropEditor::IsColorStored);
  C.Property("Ctl3D", &TOCPropEditor::Ctl3D, &TOCPropEditor::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TOCPropEditor::DragCursor, &TOCPropEditor::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TOCPropEditor::DragMode, &TOCPropEditor::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TOCPropEditor::Enabled, &TOCPropEditor::SetEnabled).Default(true);
  C.Property("Font", &TOCPropEditor::Font, &TOCPropEditor::SetFont).Stored(&TOCPropEditor::IsFontStored);
  C.Property("ParentColor", &TOCPropEditor::ParentColor, &TOCPropEditor::SetParentColor).Default(false);
  C.Property("ParentCtl3D", &TOCPropEditor::ParentCtl3D, &TOCPropEditor::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TOCPropEditor::ParentFont, &TOCPropEditor::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TOCPropEditor::ParentShowHint, &TOCPropEditor::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TOCPropEditor::PopupMenu, &TOCPropEditor::SetPopupMenu<TPopupMenu>);
  C.Property("ReadOnly", &TOCPropEditor::ReadOnly, &TOCPropEditor::SetReadOnly).Default(false);
  C.Property("ShowHint", &TOCPropEditor::ShowHint, &TOCPropEditor::SetShowHint).Stored(&TOCPropEditor::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TOCPropEditor::TabOrder, &TOCPropEditor::SetTabOrder).Default(-1);
  C.Property("TabStop", &TOCPropEditor::TabStop, &TOCPropEditor::SetTabStop).Default(true);
  C.Property("Text", &TOCPropEditor::GetText, &TOCPropEditor::SetText);
  C.Property("Visible", &TOCPropEditor::Visible, &TOCPropEditor::SetVisible).Default(true);
  C.Property("OnButton1Click", &TOCPropEditor::OnButton1Click, &TOCPropEditor::SetOnButton1Click);
  C.Property("OnButton2Click", &TOCPropEditor::OnButton2Click, &TOCPropEditor::SetOnButton2Click);
  C.Property("OnChange", &TOCPropEditor::FOnChange, &TOCPropEditor::FOnChange);
  C.Property("OnClick", &TOCPropEditor::FOnClick, &TOCPropEditor::FOnClick);
  C.Property("OnDblClick", &TOCPropEditor::FOnDblClick, &TOCPropEditor::FOnDblClick);
  C.Property("OnDragDrop", &TOCPropEditor::FOnDragDrop, &TOCPropEditor::FOnDragDrop);
  C.Property("OnDragOver", &TOCPropEditor::FOnDragOver, &TOCPropEditor::FOnDragOver);
  C.Property("OnEndDrag", &TOCPropEditor::FOnEndDrag, &TOCPropEditor::FOnEndDrag);
  CORVANE_OCEDIT_INPUT_EVENTS(TOCPropEditor);
}

CORVANE_PUBLISHED(TPopupClassNameEditor, C) {}
CORVANE_PUBLISHED(TEditClassEditor, C) {}
CORVANE_PUBLISHED(TEditSourceTypeEditor, C) {}
CORVANE_PUBLISHED(TPopupWindowEditor, C) {}
CORVANE_PUBLISHED(TPropNameEditor2, C) {}
CORVANE_PUBLISHED(TPropEditCompEditor, C) {}
CORVANE_PUBLISHED(TLinkedEditorProperty, C) {}
CORVANE_PUBLISHED(TCheckedValueProperty, C) {}

// ---------------------------------------------------------------------------------------------------
// The registries

namespace {

// Each list keeps registration order, and the order matters: the Find functions search from the
// end, so a later entry overrides an earlier one.
struct TRegistries {
  std::vector<TPopupClassInfo> Popups;
  std::vector<TEditClassInfo> Edits;
  std::vector<TClass> Sources;
};

// The holder is a function-local static, made on the first call, so registrations do not depend on
// the order in which translation units are initialised. A null pointer in it means that no
// registry has been made yet or that it has been finalised.
std::unique_ptr<TRegistries>& Registries()
{
  static std::unique_ptr<TRegistries> Instance;
  return Instance;
}

// Makes the registries on demand, so even a lookup leaves the holder non-null, and
// InitializeEditRegistries then adds nothing.
TRegistries& Need()
{
  if (!Registries()) Registries() = std::make_unique<TRegistries>();
  return *Registries();
}

// One type, also when a module other than the one declaring it made its own type info.
bool SameType(PTypeInfo A, PTypeInfo B) { return A == B || (A && B && A->Kind == B->Kind && A->Name == B->Name); }

// The ClassType test belongs to the answer: EntryMatches calls InheritsFrom on that pointer
// without checking it again.
bool IsClassType(PTypeInfo Type) { return Type && Type->Kind == tkClass && GetTypeData(Type)->ClassType; }

// An entry of type Registered, component class and name matches the property asked about.
bool EntryMatches(PTypeInfo Registered, TClass ComponentClass, const String& Name, PTypeInfo Type,
                  TPersistent* Instance, const String& PropertyName)
{
  // A null registered type matches anything. For classes a descendant matches too, in one
  // direction only: the entry for TGraphic also serves a property declared as a class derived from
  // TGraphic, while an entry for the derived class does not serve a property declared as TGraphic.
  if (Registered && !SameType(Registered, Type) &&
      !(IsClassType(Registered) && IsClassType(Type) &&
        GetTypeData(Type)->ClassType->InheritsFrom(GetTypeData(Registered)->ClassType)))
    return false;
  // An entry limited to a component class also covers its descendants, and fails when the property
  // is looked up without an object.
  if (ComponentClass && (!Instance || !Instance->InheritsFrom(ComponentClass))) return false;
  return Name.empty() || Name == PropertyName;
}

void AddEdit(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass EditClass, bool Text)
{
  // The braces follow the field order of TEditClassInfo, where the name comes before the component
  // class; the parameters have them the other way round.
  Need().Edits.push_back({EditClass, PropertyType, PropertyName, ComponentClass, Text});
  if (EditClass) EnsureClassRegistered(EditClass);
}

// The type, object and name a property editor is looked up by.
void LookupKeys(TPropertyEditor* Editor, PTypeInfo& Type, TPersistent*& Instance, String& Name)
{
  Type = nullptr;
  Instance = nullptr;
  Name.clear();
  if (!Editor) return;
  // Only the type is set here, so entries limited to a component class or a name cannot match.
  // With the built-in entries a set element gets TCheckEdit and no drop-down.
  if (dynamic_cast<TSetElementProperty*>(Editor)) {
    Type = TypeInfo<Boolean>();
    return;
  }
  // TMultiSelectPropEdit declares a GetPropType of its own, which a call through TPropertyEditor
  // would not reach, hence the cast. The object comes from its first editor for the same reason:
  // it has none itself.
  if (auto* Multi = dynamic_cast<TMultiSelectPropEdit*>(Editor)) {
    Type = Multi->GetPropType();
    if (Multi->EditorCount() > 0) Instance = Multi->Editors(0)->GetComponent(0);
  } else {
    Type = Editor->GetPropType();
    Instance = Editor->GetComponent(0);
  }
  Name = Editor->GetName();
}

}  // namespace

void RegisterPopupClass(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass PopupClass)
{
  Need().Popups.push_back({PopupClass, PropertyType, PropertyName, ComponentClass});
  // A null class is still entered above, as a deliberate "no drop-down" that ends the search in
  // FindPopupClass; there is just no class to register for it.
  if (PopupClass) EnsureClassRegistered(PopupClass);
}

void RegisterEditClass(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass EditClass)
{
  AddEdit(PropertyType, ComponentClass, PropertyName, EditClass, false);
}

void RegisterTextEditClass(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                           TClass EditClass)
{
  AddEdit(PropertyType, ComponentClass, PropertyName, EditClass, true);
}

void RegisterEditSourceClass(TClass SourceClass)
{
  // Null is refused here, unlike in the other two registries, and TEditSourceTypeEditor::GetValues
  // relies on that when it asks each class for its name.
  if (!SourceClass) return;
  Need().Sources.push_back(SourceClass);
  EnsureClassRegistered(SourceClass);
}

// The three lists are returned as references into the live registry: a later registration may move
// the elements, and FinalizeEditRegistries destroys them, so copy what has to last longer.
const std::vector<TPopupClassInfo>& PopupClassList() { return Need().Popups; }
const std::vector<TEditClassInfo>& EditClassList() { return Need().Edits; }
const std::vector<TClass>& EditSourceClassList() { return Need().Sources; }

TClass FindPopupClass(PTypeInfo PropertyType, TPersistent* Instance, const String& PropertyName)
{
  const auto& List = Need().Popups;
  // Searched backwards, so the newest match wins, not the most specific one. An entry for String
  // and "Caption" added after the general String entry takes over that one property; a general
  // entry added after it would hide it again. A match ends the search even when its class is null.
  for (auto P = List.rbegin(); P != List.rend(); ++P)
    if (EntryMatches(P->PropertyType, P->ComponentClass, P->PropertyName, PropertyType, Instance, PropertyName))
      return P->PopupClass;
  return TPopupListBox::StaticClass();
}

TClass FindEditClass(PTypeInfo PropertyType, TPersistent* Instance, const String& PropertyName)
{
  const auto& List = Need().Edits;
  for (auto E = List.rbegin(); E != List.rend(); ++E)
    if (EntryMatches(E->PropertyType, E->ComponentClass, E->PropertyName, PropertyType, Instance, PropertyName))
      return E->EditClass;
  return TOCSimpleEdit::StaticClass();
}

TClass FindPopupClassForEditor(TPropertyEditor* Editor)
{
  PTypeInfo Type;
  TPersistent* Instance;
  String Name;
  LookupKeys(Editor, Type, Instance, Name);
  return FindPopupClass(Type, Instance, Name);
}

TClass FindEditClassForEditor(TPropertyEditor* Editor)
{
  PTypeInfo Type;
  TPersistent* Instance;
  String Name;
  LookupKeys(Editor, Type, Instance, Name);
  return FindEditClass(Type, Instance, Name);
}

// Entries without the flag are passed over, so a single flagged entry for the class is enough,
// whatever else it was registered with.
bool IsTextEditClass(TClass EditClass)
{
  const auto& List = Need().Edits;
  for (auto E = List.rbegin(); E != List.rend(); ++E)
    if (E->EditClass == EditClass && E->TextEditor) return true;
  return false;
}

bool IsRegisteredEditClass(TClass AClass)
{
  const auto& List = Need().Edits;
  return std::any_of(List.begin(), List.end(), [AClass](const TEditClassInfo& E) { return E.EditClass == AClass; });
}

// Null counts as registered once an entry without a drop-down exists, as the built-in Boolean one
// does.
bool IsRegisteredPopupClass(TClass AClass)
{
  const auto& List = Need().Popups;
  return std::any_of(List.begin(), List.end(), [AClass](const TPopupClassInfo& P) { return P.PopupClass == AClass; });
}

bool IsRegisteredEditSourceClass(TClass AClass)
{
  const auto& List = Need().Sources;
  return std::find(List.begin(), List.end(), AClass) != List.end();
}

void InitializeEditRegistries()
{
  // A second call changes nothing, so the built-in entries are not appended again behind entries
  // added since, where they would win the backward search.
  if (Registries()) return;
  Need();
  RegisterPopupClass(TypeInfo<String>(), nullptr, "", TPopupListBox::StaticClass());
  RegisterTextEditClass(TypeInfo<String>(), nullptr, "", TOCSimpleEdit::StaticClass());
  RegisterPopupClass(TypeInfo<Named::TColor>(), nullptr, "", TPopupColorBox::StaticClass());
  RegisterEditClass(TypeInfo<Named::TColor>(), nullptr, "", TColorEdit::StaticClass());
  RegisterEditClass(TypeInfo<TPenStyle>(), nullptr, "", TPenStyleEdit::StaticClass());
  RegisterPopupClass(TypeInfo<TPenStyle>(), nullptr, "", TPopupPenBox::StaticClass());
  RegisterEditClass(TypeInfo<TBrushStyle>(), nullptr, "", TBrushStyleEdit::StaticClass());
  RegisterPopupClass(TypeInfo<TBrushStyle>(), nullptr, "", TPopupBrushBox::StaticClass());
  RegisterEditClass(TypeInfo<Boolean>(), nullptr, "", TCheckEdit::StaticClass());
  // The graphic entries use the class info of the base classes, so properties of descendant types
  // find them as well.
  RegisterTextEditClass(TGraphic::StaticClass()->ClassInfo(), nullptr, "", TImageEdit::StaticClass());
  RegisterTextEditClass(TPicture::StaticClass()->ClassInfo(), nullptr, "", TPictureEdit::StaticClass());
  RegisterTextEditClass(TypeInfo<Named::TDate>(), nullptr, "", TOCDateEdit::StaticClass());
  RegisterTextEditClass(TypeInfo<Named::TTime>(), nullptr, "", TOCTimeEdit::StaticClass());
  // Boolean needs this entry with a null class: without a match FindPopupClass would fall back to
  // TPopupListBox and give a check box a drop-down list.
  RegisterPopupClass(TypeInfo<Boolean>(), nullptr, "", nullptr);
}

// Leaves the holder null, so that InitializeEditRegistries can build everything afresh.
void FinalizeEditRegistries() { Registries().reset(); }

// ---------------------------------------------------------------------------------------------------
// TMultiSelectPropEdit

TMultiSelectPropEdit::TMultiSelectPropEdit(TFormDesigner* ADesigner,
                                           std::vector<std::unique_ptr<TPropertyEditor>> AEditors)
    : TPropertyEditor(ADesigner, 1), FEditors(std::move(AEditors))
{
}

bool TMultiSelectPropEdit::AllEqual()
{
  // The test also guards begin() + 1 below, which needs at least one element. With a single editor
  // the compared range is empty and the answer is true.
  if (FEditors.empty()) return true;
  String First = FEditors[0]->GetValue();
  return std::all_of(FEditors.begin() + 1, FEditors.end(),
                     [&First](const std::unique_ptr<TPropertyEditor>& E) { return E->GetValue() == First; });
}

TPropertyAttributes TMultiSelectPropEdit::GetAttributes()
{
  if (FEditors.empty()) return {};
  TPropertyAttributes Result = FEditors[0]->GetAttributes();
  // The product of two sets is their intersection: an attribute survives only if every editor has
  // it. If one of two editors lacks paValueList, the pair offers no value list.
  for (size_t I = 1; I < FEditors.size(); ++I) Result = Result * FEditors[I]->GetAttributes();
  return Result;
}

Integer TMultiSelectPropEdit::GetEditLimit()
{
  Integer Result = 255;
  // The 255 stands only when there are no editors. The first editor's limit replaces it and the
  // others can only lower it, so limits of 300 and 400 give 300, not 255.
  for (size_t I = 0; I < FEditors.size(); ++I) Result = I == 0 ? FEditors[I]->GetEditLimit() : std::min(Result, FEditors[I]->GetEditLimit());
  return Result;
}

String TMultiSelectPropEdit::GetName() { return FEditors.empty() ? String() : FEditors[0]->GetName(); }

String TMultiSelectPropEdit::GetValue() { return FEditors.empty() ? String() : FEditors[0]->GetValue(); }

void TMultiSelectPropEdit::GetValues(const TGetStrProc& Proc)
{
  if (!FEditors.empty()) FEditors[0]->GetValues(Proc);
}

void TMultiSelectPropEdit::SetValue(const String& Value)
{
  // All old values are read before the first write, so a failure while reading leaves every object
  // untouched.
  std::vector<String> Before;
  Before.reserve(FEditors.size());
  for (const auto& E : FEditors) Before.push_back(E->GetValue());
  for (size_t I = 0; I < FEditors.size(); ++I) {
    try {
      FEditors[I]->SetValue(Value);
    } catch (...) {
      // Only the editors before the failing one are put back. If the second of three throws, the
      // first gets Before[0], the second is left as its own SetValue left it, and the third was
      // never written.
      for (size_t J = 0; J < I; ++J) {
        try {
          FEditors[J]->SetValue(Before[J]);
        } catch (...) {  // it held this value a moment ago; putting it back is best effort
        }
      }
      // Rethrows the refusal that started this: errors from putting values back were caught and
      // finished within the inner handler.
      throw;
    }
  }
}

PTypeInfo TMultiSelectPropEdit::GetPropType() { return FEditors.empty() ? nullptr : FEditors[0]->GetPropType(); }

// ---------------------------------------------------------------------------------------------------
// TOCCustomPropEditor

TOCCustomPropEditor::TOCCustomPropEditor(TComponent* AOwner)
    : TCustomOCEdit(AOwner), FOwnDesigner(std::make_unique<TFDesigner>())
{
  // Reserves the single slot that Rebind later overwrites at index 0, so the list must never be
  // emptied.
  FModifiedList.Add(nullptr);
  SetNumButtons(0);
  RegisterListener(this);
}

TOCCustomPropEditor::~TOCCustomPropEditor()
{
  // Leaving the listeners comes first, so that no broadcast reaches a control whose editors are
  // already gone.
  UnregisterListener(this);
  // The linked control keeps a plain pointer to this one and would call Rebind through it at its
  // next change.
  if (FLinkedEditor) std::erase(FLinkedEditor->FFollowers, this);
  FEditor = nullptr;
  FreeOwnedEditors();
  // Done here rather than left to the base destructor: once this body ends the fields are
  // destroyed, while calls coming back into this class during these two steps still find them
  // alive.
  Destroying();
  DestroyComponents();
}

void TOCCustomPropEditor::FreeOwnedEditors()
{
  // FEditor may point to the owned editor or to one handed in through SetEditor. Only the former
  // is about to be freed, so only then is the pointer cleared.
  if (FEditor == FOwnedEditor.get()) FEditor = nullptr;
  // The element editor goes before the set editor, because it works on the set editor's objects.
  FOwnedEditor.reset();
  FSetEditor.reset();
}

// Follows the chain of links to the object at its end. The recursion stops because SetLinkedEditor
// refuses circles.
TPersistent* TOCCustomPropEditor::Component()
{
  if (FLinkedEditor) return FLinkedEditor->Component();
  return FBoundObject;
}

void TOCCustomPropEditor::SetComponent(TPersistent* Value)
{
  // The free notification lets Notification clear the pointer when the bound component is
  // destroyed. An object that is no TComponent sends none, so it has to outlive the binding.
  if (auto* Old = dynamic_cast<TComponent*>(FBoundObject); Old && Old != Value) Old->RemoveFreeNotification(this);
  FBoundObject = Value;
  if (auto* Component = dynamic_cast<TComponent*>(Value)) Component->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) Rebind();
}

void TOCCustomPropEditor::SetPropName(const String& Value)
{
  FPropName = Value;
  Rebind();
}

void TOCCustomPropEditor::SetLinkedEditor(TOCCustomPropEditor* Value)
{
  // A link back to this control, directly or through others, would make Component and the followers'
  // binding go round for ever.
  for (TOCCustomPropEditor* Link = Value; Link; Link = Link->FLinkedEditor)
    if (Link == this) throw Exception(occonst::LoadStr(occonst::SLinkedToItself));
  if (Value == FLinkedEditor) return;
  // Both directions of a link change together: FLinkedEditor here and FFollowers there. The
  // follower list is how a new object or path in the linked control reaches this one.
  if (FLinkedEditor) {
    std::erase(FLinkedEditor->FFollowers, this);
    FLinkedEditor->RemoveFreeNotification(this);
  }
  FLinkedEditor = Value;
  if (Value) {
    Value->FFollowers.push_back(this);
    Value->FreeNotification(this);
    if (FPropName.empty()) FPropName = Value->FPropName;
  }
  Rebind();
}

// An editor set this way holds only until the next Rebind: a change of component, path or link
// replaces it with the one found for the path, or with none. Editors owned by the control are
// freed first, so Editor must not be one of them.
void TOCCustomPropEditor::SetEditor(TPropertyEditor* Editor)
{
  FreeOwnedEditors();
  FEditor = Editor;
  FValuesFilled = false;
  ConfigureEditor();
}

void TOCCustomPropEditor::SetButton1Kind(TPropButtonKind Value)
{
  if (Value == FButton1Kind) return;
  FButton1Kind = Value;
  ConfigureEditor();
}

void TOCCustomPropEditor::Loaded()
{
  // The base call comes first because it ends the loading state, and Rebind does nothing while
  // csLoading is set.
  TCustomOCEdit::Loaded();
  Rebind();
}

void TOCCustomPropEditor::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomOCEdit::Notification(AComponent, Operation);
  // During destruction the pointers are left alone, since rebinding would create inner controls in
  // a control that is going away.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent == FLinkedEditor) {
    // With the link gone, Component falls back to the object bound here, if there is one, and
    // Rebind picks that up.
    FLinkedEditor = nullptr;
    Rebind();
  } else if (std::find(FFollowers.begin(), FFollowers.end(), AComponent) != FFollowers.end()) {
    // The search above has matched the pointer against the followers, so the unchecked cast is
    // valid even though AComponent is already being destroyed.
    std::erase(FFollowers, static_cast<TOCCustomPropEditor*>(AComponent));
  }
  if (AComponent == FBoundObject) {
    FBoundObject = nullptr;
    Rebind();
  }
}

// Finds the editor for a dotted path by offering each property to one callback that calls itself
// for deeper levels. For "Font.Size" the editor named Font matches the first segment, "Font." is
// cut off, and its sub-properties are offered against "Size", which has no dot left and becomes
// the result. Gives null when a segment matches nothing.
std::unique_ptr<TPropertyEditor> TOCCustomPropEditor::ResolvePath(TFormDesigner* ADesigner)
{
  TComponentList List;
  if (TPersistent* Object = Component()) List.Add(Object);
  String Remaining = FPropName;
  std::unique_ptr<TPropertyEditor> Found;
  // A std::function with a name, since the callback has to pass itself on to GetProperties. It
  // takes ownership of each editor offered, so those that are not kept are freed on return.
  std::function<void(std::unique_ptr<TPropertyEditor>)> Offer = [&](std::unique_ptr<TPropertyEditor> Editor) {
    if (Found) return;
    size_t Dot = Remaining.find('.');
    String Segment = Remaining.substr(0, Dot);
    if (!SameText(Editor->GetName(), Segment)) return;
    if (Dot == String::npos) {
      Found = std::move(Editor);
      return;
    }
    // Cuts the matched segment and its dot before going deeper, as the nested calls read the same
    // Remaining.
    Remaining.erase(0, Dot + 1);
    Editor->GetProperties(Offer);
    // A set's element editors work on their set's objects: the set editor stays while one is bound.
    if (Found && dynamic_cast<TSetProperty*>(Editor.get())) FSetEditor = std::move(Editor);
  };
  GetComponentProperties(List, tkAny, ADesigner, Offer);
  return Found;
}

void TOCCustomPropEditor::Rebind()
{
  // While a form is being loaded the object, path and link arrive one by one; Loaded binds once
  // when all are there.
  if (ComponentState().Contains(csLoading)) return;
  TPersistent* Object = Component();
  // Holds the object in use, which may come from the linked control, so that a follower's
  // broadcast names the right one.
  FModifiedList.SetItems(0, Object);
  FreeOwnedEditors();
  // Also lets go of an editor given through SetEditor, which FreeOwnedEditors does not touch.
  FEditor = nullptr;
  if (Object) {
    auto* AsComponent = dynamic_cast<TComponent*>(Object);
    FDesigner = AsComponent ? ComponentDesigner(AsComponent) : nullptr;
    if (!FDesigner) {
      // Without a form designer the control's own one is used, rooted at the component's owner. A
      // component without an owner is its own root, and an object that is no component gets a null
      // root.
      TComponent* Root = AsComponent ? AsComponent->Owner() : nullptr;
      if (AsComponent && !Root) Root = AsComponent;
      FOwnDesigner->SetForm(Root);
      FDesigner = FOwnDesigner.get();
    }
    FOwnedEditor = ResolvePath(FDesigner);
    FEditor = FOwnedEditor.get();
  }
  FValuesFilled = false;
  ConfigureEditor();
  // Iterates over a copy, so that a change to the follower list during their Rebind calls cannot
  // invalidate the loop. Each follower passes the call on to its own followers, which ends because
  // links form no circle.
  std::vector<TOCCustomPropEditor*> Followers = FFollowers;
  for (TOCCustomPropEditor* Follower : Followers) Follower->Rebind();
}

TClass TOCCustomPropEditor::PropEditClass() { return FindEditClassForEditor(FEditor); }

TClass TOCCustomPropEditor::PropPopupClass() { return FindPopupClassForEditor(FEditor); }

bool TOCCustomPropEditor::CanStepValues() { return true; }

// Can be run again at any time for the same editor; DialogButtonClick and OCMModified use it to
// show a value that may have changed. Without an editor the control falls back to the default
// classes of a plain composite edit.
void TOCCustomPropEditor::ConfigureEditor()
{
  if (!FEditor) {
    SetEditControlClass(DefaultEditClass());
    SetPopupControlClass(DefaultPopupClass());
    return;
  }
  TPropertyAttributes Attributes;
  // While this is set, Change does not write, so text events raised as the inner controls are
  // replaced cannot reach the property. It has to be cleared on the error path too, or auto-update
  // would stay off.
  SetConfiguring(true);
  try {
    Attributes = FEditor->GetAttributes();
    SetEditControlClass(PropEditClass());
    SetPopupControlClass(PropPopupClass());
    FValuesFilled = false;
  } catch (...) {
    SetConfiguring(false);
    throw;
  }
  SetConfiguring(false);
  // Showing keeps a second button if the control has one: 0 becomes 1 and 2 stays 2. Hiding sets
  // the count to 0 and so removes both.
  auto ShowButton = [this](bool Value) { SetNumButtons(Value ? std::max(1, NumButtons()) : 0); };
  switch (FButton1Kind) {
    case OCPropButtons::bkAuto:
      // A value list takes precedence over a dialog, but only if a drop-down was really created.
      // For a Boolean the registry gives none, so the dialog test decides and otherwise there is
      // no button.
      if (Attributes.Contains(paValueList) && PopupWindow()) {
        ShowButton(true);
        Button1()->SetKind(bkDropDown);
        // Clears a dialog handler that an earlier configuration may have left on the button.
        SetButton1Handler({});
      } else {
        if (Attributes.Contains(paDialog)) {
          ShowButton(true);
          Button1()->SetKind(bkDots);
          SetButton1Handler(::Bind<&TOCCustomPropEditor::DialogButtonClick>(this));
        } else {
          ShowButton(false);
        }
        // Without a value list to show, or with the button used for the dialog, the drop-down
        // chosen above is dropped again.
        SetPopupControlClass(nullptr);
      }
      break;
    case OCPropButtons::bkEllipsis:
      ShowButton(true);
      Button1()->SetKind(bkDots);
      // In this mode the dots button runs the control's OnButton1Click event instead of the
      // property's own dialog.
      SetButton1Handler(OnButton1Click());
      SetPopupControlClass(nullptr);
      break;
    case OCPropButtons::bkNone: ShowButton(false); break;
  }
  // Configuring has ended by now, but the text equals the property's value, so a Change raised by
  // it finds nothing to write.
  SetText(FEditor->GetValue());
  // Taken from the control rather than from the editor, because OCMModified compares it with
  // GetText to tell whether the user has typed something.
  FShownValue = GetText();
  // Passes the control's own flag, not the overriding GetReadOnly. That one adds the property's
  // attributes, which would then stick to the control after it is bound to a writable property.
  SetReadOnly(TCustomOCEdit::GetReadOnly());
}

void TOCCustomPropEditor::DialogButtonClick(TObject*)
{
  if (!FEditor) return;
  FEditor->Edit();
  ConfigureEditor();
}

bool TOCCustomPropEditor::GetReadOnly()
{
  if (TCustomOCEdit::GetReadOnly()) return true;
  if (!FEditor) return false;
  TPropertyAttributes Attributes = FEditor->GetAttributes();
  // A property with sub-properties is edited through those, so its own text takes no typing.
  return Attributes.Contains(paReadOnly) || Attributes.Contains(paSubProperties);
}

void TOCCustomPropEditor::AnnounceModified()
{
  // The two message parameters point to this control's own list and path, so a listener may use
  // them only while it handles the message.
  if (Refreshing()) return;
  ::Broadcast(this, OCM_MODIFIED, reinterpret_cast<NativeUInt>(&FModifiedList),
            reinterpret_cast<NativeInt>(FPropName.c_str()));
}

void TOCCustomPropEditor::ApplyText()
{
  if (!FEditor) {
    TCustomOCEdit::ApplyText();
    return;
  }
  String Text = GetText();
  // An unchanged text writes nothing: leaving the control is no modification.
  if (Text == FEditor->GetValue()) return;
  // A refused value leaves here as an exception: the typed text stays in the control and nothing
  // is announced.
  FEditor->SetValue(Text);
  // Reads the value back, since the property may store it in another form than it was typed.
  SetText(FEditor->GetValue());
  FShownValue = GetText();
  AnnounceModified();
}

void TOCCustomPropEditor::Change()
{
  TCustomOCEdit::Change();
  // Only properties with paAutoUpdate are written with each change of the text; the others wait
  // for ApplyText. The text is not read back here, which would disturb the user in the middle of
  // typing.
  if (!FEditor || Configuring() || !FEditor->GetAttributes().Contains(paAutoUpdate)) return;
  String Text = GetText();
  if (Text == FEditor->GetValue()) return;
  FEditor->SetValue(Text);
  AnnounceModified();
}

void TOCCustomPropEditor::OCMModified(TMessage& Message)
{
  auto* List = reinterpret_cast<TList*>(Message.WParam);
  if (!List || !FBoundObject || !FEditor) return;
  // The message concerns every listener, so the control first checks that its own object is in the
  // list.
  if (List->IndexOf(Component()) < 0) return;
  // Another property of the object was written (a check box clicked, an accelerator pressed): a text typed
  // here and not yet written stays, unless that write changed this control's own value too.
  auto* TextEdit = dynamic_cast<TCustomEdit*>(Edit());
  const bool Pending = TextEdit && TextEdit->HandleAllocated() && GetModified() && GetText() != FShownValue;
  // Both are saved before ConfigureEditor, which overwrites the text and FShownValue.
  const String Typed = GetText(), Shown = FShownValue;
  DWORD SelStart = 0, SelEnd = 0;
  if (Pending) TextEdit->Perform(EM_GETSEL, WPARAM(&SelStart), LPARAM(&SelEnd));
  ConfigureEditor();
  // Typed text returns only if the property still shows the same value in the same inner control.
  // With "10" shown and "12" typed, a write to another property brings "12" back; if this property
  // itself became "15", then "15" stays. The pointer comparison also keeps a replaced inner edit
  // from being used below.
  if (!Pending || FShownValue != Shown || Edit() != TextEdit) return;
  SetText(Typed);
  // Setting the text drops the modified mark and the selection, so both are restored; otherwise
  // the pending text would no longer count as the user's.
  SetModified(true);
  TextEdit->Perform(EM_SETSEL, SelStart, SelEnd);
}

// Needs a bound editor, which KeyDown has checked. Only the text changes here.
void TOCCustomPropEditor::StepValue(bool Forward)
{
  TStringList Values;
  Values.SetSorted(FEditor->GetAttributes().Contains(paSortList));
  FEditor->GetValues([&Values](const String& S) { Values.Add(S); });
  if (Values.Count() > 0) {
    Integer Index = Values.IndexOf(GetText());
    // A text that is not in the list goes to the first value in either direction. Otherwise the
    // step stops at the ends without wrapping: with three values, forward from index 2 gives 3,
    // clamped back to 2.
    if (Index < 0) Index = 0;
    else Index = std::clamp<Integer>(Index + (Forward ? 1 : -1), 0, Values.Count() - 1);
    SetText(Values[Index]);
  }
  SelectAll();
}

void TOCCustomPropEditor::KeyDown(Word& Key, TShiftState Shift)
{
  const bool NoShifts = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  // Ctrl+Enter opens the property's own editor, then shows and commits the value it left.
  if (Key == VK_RETURN && Shift.Contains(ssCtrl) && FEditor) {
    FEditor->Edit();
    SetText(FEditor->GetValue());
    SelectAll();
    CommitText();
  } else if (Key == VK_ESCAPE) {
    // In a read-only control there is no typing to undo. Key keeps its value, and the base handler
    // is skipped.
    if (GetReadOnly()) return;
    // Escape discards the typed text by showing the property's current value again.
    if (FEditor) SetText(FEditor->GetValue());
    SelectAll();
    Key = 0;
  } else if ((Key == VK_UP || Key == VK_DOWN) && NoShifts && FEditor && CanStepValues()) {
    TPropertyAttributes Attributes = FEditor->GetAttributes();
    // Properties that also have a dialog are excluded, so for them the arrow keys go on to the
    // base handler.
    if (Attributes.Contains(paValueList) && !Attributes.Contains(paDialog)) {
      StepValue(Key == VK_DOWN);
      Key = 0;
    }
  }
  // A key set to 0 above has been used up and must not be handled a second time.
  if (Key != 0) TCustomOCEdit::KeyDown(Key, Shift);
}

void TOCCustomPropEditor::DblClick()
{
  TCustomOCEdit::DblClick();
  // While the list is open a double click belongs to the drop-down and must not start the
  // property's editor.
  if (DroppedDown() || !FEditor) return;
  FEditor->Edit();
  SetText(FEditor->GetValue());
  Invalidate();
}

void TOCCustomPropEditor::TextToPopup()
{
  // Only a list box is filled and sized here; any other drop-down, such as the colour box, is left
  // to the base class.
  auto* List = dynamic_cast<TPopupListBox*>(PopupWindow());
  if (FEditor && List) {
    TPropertyAttributes Attributes = FEditor->GetAttributes();
    // The values are fetched once per configuration; ConfigureEditor clears the flag, so a newly
    // bound property fills the list again.
    if (!FValuesFilled) {
      List->Items()->Clear();
      FValues.Clear();
      FValues.SetSorted(Attributes.Contains(paSortList));
      FEditor->GetValues([this](const String& S) { FValues.Add(S); });
      // The list gets its items from FValues in the same order, so that an index found in FValues
      // is also the right row. A value that is not in the list gives -1, which selects nothing.
      List->Items()->Assign(&FValues);
      FValuesFilled = true;
    }
    List->SetItemIndex(FValues.IndexOf(FEditor->GetValue()));
    // As wide as the widest value, never narrower than the control.
    Integer Widest = 0;
    HDC DC = GetDC(List->Handle());
    // The text is measured with the list's own font, and the previous font goes back into the
    // device context before it is released.
    HGDIOBJ OldFont = SelectObject(DC, List->Font()->Handle());
    for (Integer I = 0; I < FValues.Count(); ++I) {
      // The W function counts UTF-16 units, so the length must be that of the converted string.
      std::wstring Wide = ToWide(FValues[I]);
      SIZE Size{};
      GetTextExtentPoint32W(DC, Wide.c_str(), int(Wide.size()), &Size);
      Widest = std::max<Integer>(Widest, Size.cx);
    }
    SelectObject(DC, OldFont);
    ReleaseDC(List->Handle(), DC);
    const Integer Count = FValues.Count();
    // Adds 8 pixels of margin, and room for a scroll bar only when there are more values than the
    // 7 rows shown below.
    Widest += 8 + (Count > 7 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    List->SetWidth(std::max(Widest, Width()));
    // Between 1 and 7 rows: an empty list still gets one, 3 values get 3, and 12 get 7 with
    // scrolling.
    List->SetClientHeight(List->ItemHeight() * std::clamp<Integer>(Count, 1, 7));
  }
  TCustomOCEdit::TextToPopup();
}

void TOCCustomPropEditor::PopupToText()
{
  if (!FEditor) {
    TCustomOCEdit::PopupToText();
    return;
  }
  String Text = GetControlText(PopupWindow());
  // An empty drop-down text or one equal to the current value writes nothing; in both cases the
  // property's own value is shown again.
  if (!Text.empty() && Text != FEditor->GetValue()) FEditor->SetValue(Text);
  SetText(FEditor->GetValue());
  Change();
}

// ---------------------------------------------------------------------------------------------------
// Design-time editors

namespace {

// The first selected control, or null if it is of another class; each caller checks for that.
TCustomOCEdit* EditedControl(TPropertyEditor& Editor) { return dynamic_cast<TCustomOCEdit*>(Editor.GetComponent(0)); }

}  // namespace

// Replaces the inherited attributes instead of adding to them, and the two editor classes derived
// from this one share the result.
TPropertyAttributes TPopupClassNameEditor::GetAttributes() { return {paValueList, paSortList}; }

String TPopupClassNameEditor::GetValue()
{
  TCustomOCEdit* Control = EditedControl(*this);
  return Control ? Control->PopupWindowClass() : String();
}

void TPopupClassNameEditor::GetValues(const TGetStrProc& Proc)
{
  // Entries without a drop-down class have no name to offer. A class registered for several
  // properties is passed on once per entry.
  for (const TPopupClassInfo& Info : PopupClassList())
    if (Info.PopupClass) Proc(Info.PopupClass->ClassName());
}

void TPopupClassNameEditor::SetValue(const String& Value)
{
  if (TCustomOCEdit* Control = EditedControl(*this)) Control->SetPopupWindowClass(Value);
  Modified();
}

String TEditClassEditor::GetValue()
{
  TCustomOCEdit* Control = EditedControl(*this);
  return Control ? Control->EditClass() : String();
}

void TEditClassEditor::GetValues(const TGetStrProc& Proc)
{
  for (const TEditClassInfo& Info : EditClassList())
    if (Info.EditClass) Proc(Info.EditClass->ClassName());
}

void TEditClassEditor::SetValue(const String& Value)
{
  if (TCustomOCEdit* Control = EditedControl(*this)) Control->SetEditClass(Value);
  Modified();
}

String TEditSourceTypeEditor::GetValue()
{
  TCustomOCEdit* Control = EditedControl(*this);
  return Control ? Control->EditSourceClass() : String();
}

void TEditSourceTypeEditor::GetValues(const TGetStrProc& Proc)
{
  for (TClass AClass : EditSourceClassList()) Proc(AClass->ClassName());
}

void TEditSourceTypeEditor::SetValue(const String& Value)
{
  if (TCustomOCEdit* Control = EditedControl(*this)) Control->SetEditSourceClass(Value);
  Modified();
}

void TPopupWindowEditor::GetProperties(const TGetPropEditProc& Proc)
{
  TCustomOCEdit* Control = EditedControl(*this);
  if (!Control || !Control->PopupWindow()) {
    ShowMessage(occonst::LoadStr(occonst::SNoPopupWindowClass));
    return;
  }
  TClassProperty::GetProperties(Proc);
}

// Component follows the links, so a linked control offers the property names of the object it
// really works on.
TPersistent* TPropNameEditor2::GetInstance()
{
  auto* Control = dynamic_cast<TOCCustomPropEditor*>(GetComponent(0));
  return Control ? Control->Component() : nullptr;
}

String TPropEditCompEditor::GetValue()
{
  auto* Control = dynamic_cast<TOCCustomPropEditor*>(GetComponent(0));
  TPersistent* Value = Control ? Control->Component() : nullptr;
  // The owner, usually the form, is not one of its own components, so its name is supplied here
  // and accepted in SetValue.
  if (Control && Value && Value == Control->Owner()) return Control->Owner()->Name();
  return TComponentProperty::GetValue();
}

void TPropEditCompEditor::GetValues(const TGetStrProc& Proc)
{
  auto* Control = dynamic_cast<TComponent*>(GetComponent(0));
  if (Control && Control->Owner() && !Control->Owner()->Name().empty()) Proc(Control->Owner()->Name());
  TComponentProperty::GetValues(Proc);
}

void TPropEditCompEditor::SetValue(const String& Value)
{
  auto* Control = dynamic_cast<TOCCustomPropEditor*>(GetComponent(0));
  // An empty value goes to the base class even when the owner has no name; otherwise clearing the
  // property would bind the owner.
  if (Control && Control->Owner() && !Value.empty() && SameText(Value, Control->Owner()->Name())) {
    Control->SetComponent(Control->Owner());
    Modified();
    return;
  }
  TComponentProperty::SetValue(Value);
}

void TLinkedEditorProperty::GetValues(const TGetStrProc& Proc)
{
  auto* Edited = dynamic_cast<TComponent*>(GetComponent(0));
  // Without a designer the edited control's owner serves as the root whose components are
  // searched.
  TComponent* Root = Designer() ? Designer()->GetRoot() : (Edited ? Edited->Owner() : nullptr);
  if (!Root) return;
  for (Integer I = 0; I < Root->ComponentCount(); ++I) {
    auto* Control = dynamic_cast<TOCCustomPropEditor*>(Root->Components(I));
    // Leaves out the edited control itself, controls that take their object from another one, and
    // unnamed controls, which could not be chosen by name.
    if (!Control || Control == Edited || Control->LinkedEditor() || Control->Name().empty()) continue;
    Proc(Control->Name());
  }
}

TPropertyAttributes TCheckedValueProperty::GetAttributes()
{
  return TStringProperty::GetAttributes() + TPropertyAttributes{paValueList, paSortList};
}

// Offers nothing unless the radio button is bound to an enumeration property. Only radio buttons
// under the same parent count as neighbours, and the button's own value stays in the list: with
// names A, B and C and B used by a neighbour, it offers A and C.
void TCheckedValueProperty::GetValues(const TGetStrProc& Proc)
{
  auto* Radio = dynamic_cast<TOCPropRadioButton*>(GetComponent(0));
  if (!Radio || !dynamic_cast<TEnumProperty*>(Radio->Editor())) return;
  std::vector<String> Used;
  if (TWinControl* Parent = Radio->Parent())
    for (Integer I = 0; I < Parent->ControlCount(); ++I)
      if (auto* Other = dynamic_cast<TOCPropRadioButton*>(Parent->Controls(I)); Other && Other != Radio)
        Used.push_back(Other->CheckedValue());
  Radio->Editor()->GetValues([&](const String& Name) {
    if (std::none_of(Used.begin(), Used.end(), [&Name](const String& U) { return SameText(U, Name); })) Proc(Name);
  });
}

// Each entry ties an editor class to a property type, a control class and a property name, so that
// other properties of the same type keep their usual editors.
void RegisterEditControls()
{
  RegisterPropertyEditor<TPopupWindowEditor>(TWinControl::StaticClass()->ClassInfo(), TCustomOCEdit::StaticClass(),
                                             "PopupWindow");
  RegisterPropertyEditor<TClassProperty>(TEditSource::StaticClass()->ClassInfo(), TCustomOCEdit::StaticClass(),
                                         "EditSource");
  RegisterPropertyEditor<TClassProperty>(TControl::StaticClass()->ClassInfo(), TCustomOCEdit::StaticClass(), "Edit");
  RegisterPropertyEditor<TPopupClassNameEditor>(TypeInfo<String>(), TCustomOCEdit::StaticClass(), "PopupWindowClass");
  RegisterPropertyEditor<TEditSourceTypeEditor>(TypeInfo<String>(), TCustomOCEdit::StaticClass(), "EditSourceClass");
  RegisterPropertyEditor<TEditClassEditor>(TypeInfo<String>(), TCustomOCEdit::StaticClass(), "EditClass");
  RegisterPropertyEditor<TPropNameEditor2>(TypeInfo<String>(), TOCCustomPropEditor::StaticClass(), "PropName");
  RegisterPropertyEditor<TPropEditCompEditor>(TPersistent::StaticClass()->ClassInfo(),
                                              TOCCustomPropEditor::StaticClass(), "Component");
  RegisterPropertyEditor<TLinkedEditorProperty>(TComponent::StaticClass()->ClassInfo(),
                                                TOCCustomPropEditor::StaticClass(), "LinkedEditor");
  // Registered for the common base class; the editor itself checks for a radio button and offers
  // no values for other controls.
  RegisterPropertyEditor<TCheckedValueProperty>(TypeInfo<String>(), TOCCustomPropEditor::StaticClass(),
                                                "CheckedValue");
  // The hook is null when no design environment has installed it, and the palette registration is
  // then skipped.
  if (RegisterComponentsProc)
    RegisterComponents(occonst::LoadStr(occonst::SPageOrrinCompany),
                       {TOCEdit::StaticClass(), TOCColorEdit::StaticClass(), TOCPenStyleEdit::StaticClass(),
                        TOCPropEditor::StaticClass(), TOCPropCheckBox::StaticClass(),
                        TOCPropRadioButton::StaticClass(), TOCBrushStyleEdit::StaticClass()});
}
