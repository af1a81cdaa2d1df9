// OCGen's services object: its registries, the class library's registration hooks, the ActiveX list, the
// designer's verb menu with its click target, and the unit's initialisation. Windows only.
#include "foundation/OCGen.h"

#include "foundation/AviPlay.h"
#include "foundation/DOZoze.h"
#include "foundation/FormFill.h"
#include "foundation/TrCtrls.h"
#include "foundation/ocedit.h"
#include "foundation/ocscrcom.h"
#include "foundation/ocsplit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/os/Packages.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysGuid.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinUtils.h"

// Keeps one object that owns the registries of classes and verbs and the list of known ActiveX
// libraries, and builds the designer's context menu from the verbs. Registrations by the class
// library reach the class registry through three global hooks, and a package's unloading message
// takes its entries out again. A click on a verb item arrives at MenuClickTarget, which holds the
// component editor and tells from the item's Tag which verb to run. The hooks and TActionEditor
// use OCApplication without testing it, so InitializeOCGen has to run before them.
TOCApplication* OCApplication = nullptr;
TFakeClickClass* MenuClickTarget = nullptr;

CORVANE_PUBLISHED(TOCApplication, C) { C.Message(OCM_PACKAGEUNLOADING, &TOCApplication::PackageUnloading); }
CORVANE_PUBLISHED(TActionEditor, C) {}
CORVANE_PUBLISHED(TFakeClickClass, C) {}

namespace {
const char KnownActiveXsSetting[] = "KnownActiveXs";
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOCApplication

TOCApplication::TOCApplication()
{
  OCApplication = this;  // code run during construction can reach it already
  FKnownActiveXs = std::make_unique<TStringList>();
  // Duplicates are ignored only in a sorted list; together the two settings make adding a known
  // library again leave the list as it is.
  FKnownActiveXs->SetSorted(true);
  FKnownActiveXs->SetDuplicates(dupIgnore);
  InstallRegisterHooks();
  FClassItems = std::make_unique<TClassItems>();
  FActions = std::make_unique<TActionList>();
  FRegistry = std::make_unique<TRegistry>();
  MenuClickTarget = new TFakeClickClass;
  RegisterListener(this);
  RegisterStandardPropertyEditors();
  // The default passed on is the text of the still empty list, so without a stored setting the
  // list stays empty.
  ReadStringsFromRegistry(KnownActiveXsSetting, FKnownActiveXs.get());
}

TOCApplication::~TOCApplication()
{
  // The bus and the hooks let go first, while the registries still exist: the members are freed
  // only after this body, and no message or registration may reach them then.
  UnregisterListener(this);
  RemoveRegisterHooks();
  FreeAndNil(MenuClickTarget);
  if (OCApplication == this) OCApplication = nullptr;
}

bool TOCApplication::IsKnownActiveX(const TGUID& TypeLib) const
{
  return FKnownActiveXs->IndexOf(GUIDToString(TypeLib)) >= 0;
}

void TOCApplication::AddKnownActiveX(TAxControlInfo* Info, const TGUID& TypeLib)
{
  FKnownActiveXs->Add(GUIDToString(TypeLib));
  // The list has changed before the bus is told, so a listener that calls IsKnownActiveX gets the
  // new answer. RemoveKnownActiveX keeps the same order.
  Broadcast(this, OCM_ACTIVEXADDED, reinterpret_cast<NativeUInt>(Info), 0);
  SaveKnownActiveXs();
}

void TOCApplication::RemoveKnownActiveX(TAxControlInfo* Info, const TGUID& TypeLib)
{
  const Integer Index = FKnownActiveXs->IndexOf(GUIDToString(TypeLib));
  if (Index < 0) return;
  FKnownActiveXs->Delete(Index);
  Broadcast(this, OCM_ACTIVEXREMOVED, reinterpret_cast<NativeUInt>(Info), 0);
  SaveKnownActiveXs();
}

void TOCApplication::SaveKnownActiveXs() { WriteStringsToRegistry(KnownActiveXsSetting, FKnownActiveXs.get()); }

void TOCApplication::PackageUnloading(TMessage& Message)
{
  // The message carries the package's module handle in WParam. The entries must go at this point
  // because verbs hold routine addresses and class references that can lie in that module.
  const THandle Module = THandle(Message.WParam);
  FActions->RemoveModule(Module);
  FClassItems->RemoveModule(Module);
}

void InitializeOCGen()
{
  // The constructor stores the object in OCApplication itself, so the result of new is not lost,
  // and a second call does nothing.
  if (!OCApplication) new TOCApplication;
}

void FinalizeOCGen()
{
  delete OCApplication;
  ChosenClass.clear();
}

std::span<const TUnitEntry> FoundationUnits()
{
  // Static because the returned span only refers to the table. A nullptr marks a unit without
  // finalisation.
  static const TUnitEntry Units[] = {{"OCGen", &InitializeOCGen, &FinalizeOCGen},
                                     {"ocedit", &InitializeOCEdit, &FinalizeOCEdit},
                                     {"AviPlay", &InitializeAviPlay, nullptr},
                                     {"ocsplit", &InitializeOcSplit, nullptr},
                                     {"TrCtrls", &InitializeTrCtrls, &FinalizeTrCtrls},
                                     {"FormFill", &InitializeFormFill, &FinalizeFormFill},
                                     {"ocscrcom", &InitializeOcScrCom, &FinalizeOcScrCom},
                                     {"DOZoze", &InitializeDOZoze, &FinalizeDOZoze}};
  return Units;
}

// ---------------------------------------------------------------------------------------------------
// Registration hooks

void RegisterComponentsHook(const String& Page, std::span<const TClass> Classes)
{
  OCApplication->ClassItems()->RegisterClassesWithFlags(Page, Classes, cfPalette);
}

void RegisterNoIconHook(std::span<const TClass> Classes)
{
  OCApplication->ClassItems()->RegisterClassesWithFlags("", Classes, cfNoIcon);
}

void RegisterNonActiveXHook(std::span<const TClass> Classes, TActiveXRegType)
{
  OCApplication->ClassItems()->RegisterClassesWithFlags("", Classes, cfNonActiveX);
}

namespace {
// True when Proc holds exactly the function Hook.
template <class Proc, class Fn>
bool Holds(const Proc& P, Fn* Hook)
{
  // The target is null when P is empty or holds a callable of another type, such as a lambda, so a
  // hook installed by someone else is not taken for this one.
  Fn* const* Target = P.template target<Fn*>();
  return Target && *Target == Hook;
}
}  // namespace

void InstallRegisterHooks()
{
  if (!RegisterComponentsProc) RegisterComponentsProc = &RegisterComponentsHook;
  if (!RegisterNoIconProc) RegisterNoIconProc = &RegisterNoIconHook;
  if (!RegisterNonActiveXProc) RegisterNonActiveXProc = &RegisterNonActiveXHook;
}

void RemoveRegisterHooks()
{
  if (Holds(RegisterComponentsProc, &RegisterComponentsHook)) RegisterComponentsProc = nullptr;
  if (Holds(RegisterNoIconProc, &RegisterNoIconHook)) RegisterNoIconProc = nullptr;
  if (Holds(RegisterNonActiveXProc, &RegisterNonActiveXHook)) RegisterNonActiveXProc = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Classes and modules

bool ClassHasIcon(TClass AClass) { return !OCApplication || OCApplication->ClassItems()->HasIcon(AClass); }

THandle ClassModule(TClass AClass)
{
  // ModuleOf gives 0 both for the program's own classes and for unregistered ones; both end up
  // with the handle of the executable.
  THandle Module = OCApplication ? OCApplication->ClassItems()->ModuleOf(AClass) : 0;
  return Module ? Module : THandle(GetModuleHandleW(nullptr));
}

void FindClassBitmapModule(TClass AClass, THandle& Module, String& Name)
{
  Module = 0;
  Name.clear();
  // Name is overwritten for each class tried and keeps the last one when the search fails, so
  // callers must test Module, not Name. Each ancestor is looked up in its own module, since it may
  // come from another package than AClass.
  for (TClass C = AClass; C && C != TPersistent::StaticClass(); C = C->ClassParent()) {
    Name = C->ClassName();
    const THandle M = ClassModule(C);
    if (FindResourceW(reinterpret_cast<HMODULE>(M), ToWide(Name).c_str(), MAKEINTRESOURCEW(2))) {  // RT_BITMAP
      Module = M;
      return;
    }
  }
}

bool IsVclPackageLoaded() { return ClassLibraryInPackage(); }

// ---------------------------------------------------------------------------------------------------
// Verbs

void TActionList::ExecuteVerb(TComponent* Component, Integer Index) const
{
  // Index counts only the verbs that apply to Component, not positions in the whole registry.
  TActionListItem* Item = FindAction(Component, Index);
  if (!Item) return;
  if (Item->Kind() == akEditProperty) EditComponentProperty(Component, Item->PropName());
  else if (Item->Proc()) Item->Proc()(Component);
}

// The three overrides ask the registry anew on each call and cache nothing, so an index is good
// only while the registered verbs stay the same.
void TActionEditor::ExecuteVerb(Integer Index) { OCApplication->Actions()->ExecuteVerb(Component(), Index); }

String TActionEditor::GetVerb(Integer Index) { return OCApplication->Actions()->GetVerb(Component(), Index); }

Integer TActionEditor::GetVerbCount() { return OCApplication->Actions()->GetVerbCount(Component()); }

TFakeClickClass::TFakeClickClass() : TComponent(nullptr) {}

TFakeClickClass::~TFakeClickClass()
{
  // The editor is released here rather than by the member's destructor, so that SetEditor can also
  // withdraw the free notification from its component.
  Destroying();
  SetEditor(nullptr);
}

void TFakeClickClass::SetEditor(std::unique_ptr<TComponentEditor> Editor)
{
  // The old component must be reached before the assignment below frees the old editor. The new
  // component is asked to report its end, which is what lets Notification drop the editor in time.
  if (FEditor && FEditor->Component()) FEditor->Component()->RemoveFreeNotification(this);
  FEditor = std::move(Editor);
  if (FEditor && FEditor->Component()) FEditor->Component()->FreeNotification(this);
}

void TFakeClickClass::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // A click that arrives after this finds no editor and does nothing.
  if (Operation == opRemove && FEditor && FEditor->Component() == AComponent) FEditor.reset();
}

void TFakeClickClass::VerbItemClick(TObject* Sender)
{
  auto* Item = dynamic_cast<TComponent*>(Sender);
  if (!Item || !FEditor) return;
  const Integer Tag = Item->Tag();
  // The higher range is tested first because its tags also pass the second test. Tag 2003 runs
  // registered verb 3, Tag 1001 the editor's own verb 1, and a Tag below 1000 runs nothing.
  if (Tag >= 2000) {
    if (OCApplication) OCApplication->Actions()->ExecuteVerb(FEditor->Component(), Tag - 2000);
  } else if (Tag >= 1000) {
    FEditor->ExecuteVerb(Tag - 1000);
  }
}

namespace {
// The reader tells a root, or a list of components read, that reading is over; one component read on its
// own is told here.
struct TLoadedCaller : TComponent {
  // Loaded is protected in TComponent; naming it through a derived struct gives access, and the
  // call through the member pointer still reaches the component's own override.
  static void Call(TComponent* Component) { (Component->*&TLoadedCaller::Loaded)(); }
};

// Target takes Source's properties and a copy of each of its items, through the streaming system with
// Source's owner as the root (whose methods the items' handlers are). The copies are nameless and belong
// to that owner; Target keeps its own name.
void CopyMenu(TPopupMenu* Source, TPopupMenu* Target)
{
  TComponent* Root = Source->Owner();
  TMemoryStream Stream;
  {
    TWriter Writer(Stream);
    Writer.SetRoot(Root);
    Writer.WriteComponent(Source);
    // The writer buffers its output, so without the flush the reader could find the stream cut
    // short.
    Writer.FlushBuffer();
  }
  Stream.SetPosition(0);
  std::vector<TComponent*> Read;
  {
    TReader Reader(Stream);
    Reader.SetRoot(Root);
    Reader.SetOwner(Root);
    // Runs for each component read. Blank names keep the copies from clashing with the originals,
    // which have the same owner, and the list gathers the components for the Loaded calls below.
    Reader.OnSetName = [Target, &Read](TReader&, TComponent* Component, String& Name) {
      Name = Component == Target ? Target->Name() : String();
      Read.push_back(Component);
    };
    Reader.ReadComponent(Target);
  }
  for (TComponent* Component : Read) TLoadedCaller::Call(Component);
}

// Inserts an item for each verb of Editor at the top of Target, in order, Tag TagBase + its index; the
// number of verbs.
Integer InsertVerbs(TPopupMenu* Target, TComponentEditor& Editor, Integer TagBase)
{
  const Integer Count = Editor.GetVerbCount();
  for (Integer I = 0; I < Count; ++I) {
    auto* Item = new TMenuItem(Target);
    Item->SetCaption(Editor.GetVerb(I));
    Item->SetTag(TagBase + I);
    Item->SetOnClick(Bind<&TFakeClickClass::VerbItemClick>(MenuClickTarget));
    Target->Items()->Insert(I, Item);
  }
  return Count;
}

bool IsSeparator(const TMenuItem* Item) { return Item->Caption() == cLineCaption; }

// No separator at the top or the bottom, none right after another.
void TidySeparators(TMenuItem* Items)
{
  while (Items->Count() > 0 && IsSeparator(Items->Items(0))) Items->Delete(0);
  while (Items->Count() > 0 && IsSeparator(Items->Items(Items->Count() - 1))) Items->Delete(Items->Count() - 1);
  // Goes downwards so that a deletion does not shift items still to be visited. For A, line, line,
  // B it deletes index 1 and leaves A, line, B; with fewer than two items it does not run.
  for (Integer I = Items->Count() - 2; I >= 0; --I)
    if (IsSeparator(Items->Items(I)) && IsSeparator(Items->Items(I + 1))) Items->Delete(I);
}
}  // namespace

void BuildComponentMenu(TPopupMenu* Source, TPopupMenu* Target, std::unique_ptr<TComponentEditor> Editor)
{
  // Taken before the move, which empties Editor; from then on MenuClickTarget owns the object and
  // Verbs only borrows it.
  TComponentEditor* Verbs = Editor.get();
  MenuClickTarget->SetEditor(std::move(Editor));
  Target->Items()->Clear();
  if (Source) CopyMenu(Source, Target);
  // Must follow CopyMenu, which brings over Source's OnPopup with its other properties.
  Target->SetOnPopup(TNotifyEvent());
  if (Verbs) {
    // Needed only to list the verbs: clicks on tags from 2000 go straight to the action registry,
    // so this editor may end with the block.
    TActionEditor Registered(Verbs->Component(), Verbs->Designer());
    Integer Count = InsertVerbs(Target, *Verbs, 1000);
    Count += InsertVerbs(Target, Registered, 2000);
    // With two verbs of the editor and three registered ones, the registered take positions 0 to
    // 2, the editor's own 3 and 4, and the line goes in at 5. If nothing follows it,
    // TidySeparators removes it.
    if (Count > 0) {
      auto* Line = new TMenuItem(Target);
      Line->SetCaption(cLineCaption);
      Target->Items()->Insert(Count, Line);
    }
  }
  TidySeparators(Target->Items());
}
