// OCGen's designer base. Windows only.
#include "foundation/FDesigner.h"

#include <string>
#include <vector>

#include "foundation/OCGen.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

// Keeps the selected objects of one root and turns designer calls into broadcasts on the command
// bus. SelectComponent and SetSelections refill the selection and end in SelectionChanged, which
// falls back to the root before announcing the result; Notification prunes objects that go away.
// Pointers travel as integer message parameters, so a listener must read them back as the type
// they were cast from. Names are looked up among the root's components, or through the screen's
// forms and data modules when they contain a dot. Several overrides do nothing or return a neutral
// value.
CORVANE_PUBLISHED(TFDesigner, C) {}

namespace {
// An object as a message parameter; listeners read it back as the TPersistent (or TObject) it is.
NativeUInt ObjectParam(TPersistent* Obj) { return reinterpret_cast<NativeUInt>(Obj); }
}  // namespace

TFDesigner::TFDesigner() = default;

TFDesigner::~TFDesigner() = default;

bool TFDesigner::IsDesignMsg(TComponent*, TMessage&) { return false; }

void TFDesigner::Modified()
{
  TList* Selection = GetSelectionList();
  // The list lives on the stack, so a listener must copy what it needs before the broadcast
  // returns. Being a copy, it stays intact if a listener changes the selection meanwhile.
  TList Changed;
  if (Selection->Count() > 0) CopyList(Selection, &Changed);
  else if (Form()) Changed.Add(static_cast<TPersistent*>(Form()));
  Broadcast(this, OCM_MODIFIED, reinterpret_cast<NativeUInt>(&Changed), 0);
}

void TFDesigner::Notification(TComponent* AComponent, TOperation Operation)
{
  if (Operation == opRemove) {
    // The field is tested directly because GetSelectionList would create a list just to search it.
    // Pruning comes before the broadcast, so a listener that asks for the selection no longer
    // finds the component.
    if (FSelectionList) {
      // The list compares raw addresses, so the component must first become the TPersistent
      // pointer under which it was stored.
      void* Removed = static_cast<TPersistent*>(AComponent);
      while (FSelectionList->Remove(Removed) >= 0) continue;  // a list handed to SetSelections may repeat it
    }
    Broadcast(this, OCM_COMPONENTREMOVED, ObjectParam(AComponent), 0);
  } else {
    Broadcast(this, OCM_COMPONENTINSERTED, ObjectParam(AComponent), 0);
  }
}

void TFDesigner::PaintGrid() {}

void TFDesigner::ValidateRename(TComponent* AComponent, const String&, const String& NewName)
{
  TComponent* Renamed = AComponent ? AComponent : Form();
  // The text pointer belongs to the caller's NewName and must not be kept by a listener.
  Broadcast(this, OCM_COMPONENTRENAMED, ObjectParam(Renamed),
            reinterpret_cast<NativeInt>(NewName.c_str()));
}

TMethod TFDesigner::CreateMethod(const String&, PTypeData) { return {}; }

String TFDesigner::GetMethodName(const TMethod& Method)
{
  if (!Method.Code || !Method.Data) return String();
  // Data is a bare pointer and is taken to be the TObject that owns the code; a method bound to
  // anything else must not be passed in.
  return static_cast<TObject*>(Method.Data)->MethodName(Method.Code);
}

void TFDesigner::GetMethods(PTypeData, const TGetStrProc&) {}

String TFDesigner::GetPrivateDirectory()
{
  std::vector<wchar_t> Path(MAX_PATH);
  for (;;) {
    DWORD Length = GetModuleFileNameW(nullptr, Path.data(), DWORD(Path.size()));
    if (Length == 0) RaiseLastOSError();
    // Windows returns the length without the terminator when the path fits, and the buffer size
    // when it does not. With 260 characters of room, 259 is a complete path, while 260 means
    // doubling to 520.
    if (Length < Path.size()) return ExtractFilePath(FromWide(Path.data(), Length));
    Path.resize(Path.size() * 2);  // cut short: try again with more room
  }
}

void TFDesigner::GetSelections(TComponentList& List)
{
  TList* Selection = GetSelectionList();
  // Objects are appended, so whatever List already held stays in front of them.
  for (Integer I = 0; I < Selection->Count(); ++I) List.Add(static_cast<TPersistent*>(Selection->Items(I)));
}

bool TFDesigner::MethodExists(const String& Name) { return Form() && Form()->MethodAddress(Name); }

void TFDesigner::RenameMethod(const String&, const String&) {}

void TFDesigner::SelectComponent(TPersistent* Instance)
{
  TList* Selection = GetSelectionList();
  Selection->Clear();
  if (Instance) Selection->Add(Instance);
  SelectionChanged();
}

void TFDesigner::SetSelections(const TComponentList& List)
{
  TList* Selection = GetSelectionList();
  Selection->Clear();
  // Repeated objects are kept as they come, which is why Notification removes in a loop.
  for (Integer I = 0; I < List.Count(); ++I)
    if (TPersistent* Item = List[I]) Selection->Add(Item);
  SelectionChanged();
}

void TFDesigner::ShowMethod(const String&) {}

String TFDesigner::UniqueName(const String& BaseName) { return UniqueComponentName(Form(), BaseName); }

void TFDesigner::GetComponentNames(PTypeData TypeData, const TGetStrProc& Proc)
{
  TComponent* Root = Form();
  if (!Root || !TypeData || !TypeData->ClassType) return;
  for (Integer I = 0; I < Root->ComponentCount(); ++I) {
    TComponent* Component = Root->Components(I);
    if (!Component->Name().empty() && Component->InheritsFrom(TypeData->ClassType)) Proc(Component->Name());
  }
}

TComponent* TFDesigner::GetComponent(const String& Name)
{
  // A dotted name does not depend on the root, so this test comes before the check for one.
  if (Pos(".", Name) > 0) return FindComponentByPath(Name);
  TComponent* Root = Form();
  if (!Root) return nullptr;
  if (SameText(Root->Name(), Name)) return Root;
  return Root->FindComponent(Name);
}

String TFDesigner::GetComponentName(TComponent* Component)
{
  if (!Component || Component->Name().empty()) return String();
  TComponent* Owner = Component->Owner();
  // A component with no owner has nobody to name it by.
  if (Component != Form() && Owner && Owner != Form()) return Owner->Name() + "." + Component->Name();
  return Component->Name();
}

TPersistent* TFDesigner::GetObject(const String&) { return nullptr; }

String TFDesigner::GetObjectName(TPersistent* Instance)
{
  if (!Instance) return String();
  if (auto* Component = dynamic_cast<TComponent*>(Instance)) return Component->Name();
  return Instance->GetNamePath();
}

void TFDesigner::GetObjectNames(PTypeData, const TGetStrProc&) {}

bool TFDesigner::MethodFromAncestor(const TMethod&) { return false; }

TComponent* TFDesigner::CreateComponent(TComponentClass, TComponent*, Integer, Integer, Integer, Integer)
{
  return nullptr;
}

bool TFDesigner::IsComponentLinkable(TComponent*) { return false; }

void TFDesigner::MakeComponentLinkable(TComponent*) {}

TComponent* TFDesigner::GetRoot() { return Form(); }

void TFDesigner::Revert(TPersistent*, PPropInfo) {}

bool TFDesigner::GetIsDormant() { return false; }

bool TFDesigner::HasInterface() { return false; }

bool TFDesigner::HasInterfaceMember(const String&) { return false; }

void TFDesigner::AddInterfaceMember(const String&) {}

TList* TFDesigner::GetSelectionList()
{
  if (!FSelectionList) FSelectionList = std::make_unique<TList>();
  // The designer keeps ownership, and the same list object serves for its whole life.
  return FSelectionList.get();
}

void TFDesigner::SelectionChanged()
{
  TList* Selection = GetSelectionList();
  if (Selection->Count() == 0 && Form()) Selection->Add(static_cast<TPersistent*>(Form()));
  // Unlike Modified, this passes the live list, so a listener that alters it alters the selection.
  Broadcast(this, OCM_SELECTIONCHANGED, reinterpret_cast<NativeUInt>(Selection),
            reinterpret_cast<NativeInt>(static_cast<TObject*>(this)));
}

TComponent* FindComponentByPath(const String& Path)
{
  const Integer Dot = LastDelimiter(".", Path);
  if (Dot == 0 || !Screen) return nullptr;
  // Dot counts from 1 and substr from 0. For "Form1.Edit1" Dot is 6, giving "Form1" from the first
  // 5 characters and "Edit1" from offset 6.
  const String OwnerName = Path.substr(0, std::size_t(Dot - 1));
  const String ComponentName = Path.substr(std::size_t(Dot));
  TComponent* Owner = nullptr;
  // The screen's forms (the TForm descendants among its custom forms), then its data modules.
  for (Integer I = 0; I < Screen->CustomFormCount() && !Owner; ++I) {
    auto* Form = dynamic_cast<TForm*>(Screen->CustomForms(I));
    if (Form && SameText(Form->Name(), OwnerName)) Owner = Form;
  }
  for (Integer I = 0; I < Screen->DataModuleCount() && !Owner; ++I)
    if (SameText(Screen->DataModules(I)->Name(), OwnerName)) Owner = Screen->DataModules(I);
  // The first owner that matches decides; if it lacks the component, no later form or module of
  // the same name is tried.
  return Owner ? Owner->FindComponent(ComponentName) : nullptr;
}
