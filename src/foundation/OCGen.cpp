// OCGen's portable part: the command bus, the hook variables, the class and verb registries, property
// copying, the unit texts, names, lists, strings and the short-string writer.
#include "foundation/OCGenBus.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenLists.h"
#include "foundation/OCGenProps.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenText.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/Components.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

// ---------------------------------------------------------------------------------------------------
// The command bus

namespace {

// Delivers messages to a list of listeners, keeps the class and verb registries, and supplies
// routines for property copying, unit texts, names, lists and byte-order writing. A broadcast
// walks the listener list by slot, and its place stands on a stack of deliveries, so
// UnregisterListener can correct it while handlers run. Both registries stamp new entries with
// RegisteringModule, which must be set before a module registers anything, because RemoveModule
// later finds the entries by that stamp. The listener list, the delivery stack and the hook
// variables are shared without a lock, so their users have to stay on one thread.
std::vector<TObject*>& Listeners()
{
  static std::vector<TObject*> List;
  return List;
}

// One delivery in progress: Index is the slot of the listener being served, or, once that listener has
// left the list (CurrentGone), of the one to serve next.
struct TDelivery {
  std::size_t Index = 0;
  bool CurrentGone = false;
};

// The deliveries in progress, innermost last: a handler may broadcast in turn.
std::vector<TDelivery*>& Deliveries()
{
  static std::vector<TDelivery*> Active;
  return Active;
}

// Ties an entry of the delivery stack to a C++ scope, so the entry is popped even when a handler
// throws. Without that, UnregisterListener would later write to a TDelivery that no longer exists.
class TDeliveryScope {
public:
  explicit TDeliveryScope(TDelivery& D) { Deliveries().push_back(&D); }
  ~TDeliveryScope() { Deliveries().pop_back(); }
  TDeliveryScope(const TDeliveryScope&) = delete;
  TDeliveryScope& operator=(const TDeliveryScope&) = delete;
};

}  // namespace

// Appends without looking for duplicates: a listener registered twice is served twice and has to
// be unregistered twice. Since delivery rereads the size of the list, one added by a handler still
// gets the message in progress.
void RegisterListener(TObject* Listener) { Listeners().push_back(Listener); }

// May be called from inside a handler, also by the listener being served. An unknown listener is
// ignored.
void UnregisterListener(TObject* Listener)
{
  std::vector<TObject*>& List = Listeners();
  auto It = std::find(List.begin(), List.end(), Listener);
  if (It == List.end()) return;
  const std::size_t Removed = std::size_t(It - List.begin());
  List.erase(It);
  // Every delivery keeps its place: the slots after Removed moved down by one.
  for (TDelivery* D : Deliveries()) {
    // With A, B, C and B being served (Index 1), removing A gives Index 0, where B now stands, and
    // the loop then steps on to C. If B removes itself, C slides into slot 1, and CurrentGone
    // keeps the loop from stepping over it. If C is then removed as well, slot 1 already holds the
    // next listener and nothing has to change.
    if (Removed < D->Index) --D->Index;
    else if (Removed == D->Index && !D->CurrentGone) D->CurrentGone = true;
  }
}

// Serves the listeners in order of registration and leaves out Sender. They share one message, so
// a Result set by one handler is seen by those after it. Returns false only when StopWhenHandled
// is set and a handler left a nonzero Result.
bool DispatchToListeners(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam,
                         bool StopWhenHandled)
{
  TMessage Message{Msg, WParam, LParam, 0};
  TDelivery D;
  TDeliveryScope Scope(D);
  const std::vector<TObject*>& List = Listeners();
  while (D.Index < List.size()) {
    TObject* Listener = List[D.Index];
    // Cleared for each listener, because the flag tells only about the one now being served.
    D.CurrentGone = false;
    if (Listener != Sender) Listener->Dispatch(Message);
    if (Message.Result != 0 && StopWhenHandled) return false;
    // Listener is not touched after its Dispatch, since the handler may have unregistered and
    // freed it; only the delivery record says how to go on.
    if (!D.CurrentGone) ++D.Index;
  }
  return true;
}

void Broadcast(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam)
{
  DispatchToListeners(Sender, Msg, WParam, LParam, false);
}

// True means that no listener objected: the first nonzero Result ends the round, and later
// listeners are not asked.
bool QueryListeners(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam)
{
  return DispatchToListeners(Sender, Msg, WParam, LParam, true);
}

void SendCommand(Cardinal Msg) { Broadcast(nullptr, Msg, 0, 0); }

void NotifyOptionsOpening() { Broadcast(nullptr, OCM_OPTIONSOPENING, 0, 0); }

// Asks the form itself through a message, so no form class has to be known here. A null form, or
// one that leaves Result at 0, counts as no tool window.
bool IsNotToolWindow(TObject* Form)
{
  if (!Form) return true;
  TMessage Message{OCM_ISTOOLWINDOW, 0, 0, 0};
  Form->Dispatch(Message);
  return Message.Result == 0;
}

// ---------------------------------------------------------------------------------------------------
// Hook variables

TRunProc RunProc = nullptr;
TOleEventProc OleEventHook = nullptr;
TAxFindMemberProc AxFindMemberHook = nullptr;
TAxInvokeProc AxInvokeHook = nullptr;
String ChosenClass;
// The module on whose behalf classes and verbs are being registered. 0 stands for the program
// itself, whose entries RemoveModule leaves alone.
THandle RegisteringModule = 0;

// ---------------------------------------------------------------------------------------------------
// The class registry

CORVANE_PUBLISHED(TClassItem, C) {}
CORVANE_PUBLISHED(TClassItems, C) {}

TClassItem* TClassItems::FindItem(TClass AClass) const
{
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->FClass == AClass) return Items(I);
  return nullptr;
}

// One item per class: a repeated call adds its flags to those already there, and the item keeps
// the module that registered it first.
TClassItem* TClassItems::AddClass(TClass AClass, Byte Flags)
{
  TClassItem* Item = FindItem(AClass);
  if (!Item) {
    Item = static_cast<TClassItem*>(Add());
    Item->FClass = AClass;
    Item->FModule = RegisteringModule;
  }
  Item->FFlags |= Flags;
  return Item;
}

// Takes back what a module registered, both the items and the classes it brought into the
// streaming registry. The walk runs backwards because deleting an item takes it out of the
// collection and moves the later ones down.
void TClassItems::RemoveModule(THandle Module)
{
  if (Module == 0) return;
  for (Integer I = Count() - 1; I >= 0; --I) {
    TClassItem* Item = Items(I);
    if (Item->FModule != Module) continue;
    // The name is looked up again before the class goes, so a different class now registered under
    // the same name stays.
    for (TClass C : Item->FStreamed)
      if (GetClass(C->ClassName()) == C) UnRegisterClass(C);
    delete Item;
  }
}

THandle TClassItems::ModuleOf(TClass AClass) const
{
  TClassItem* Item = FindItem(AClass);
  return Item ? Item->FModule : 0;
}

// A class that was never registered counts as having an icon; only cfNoIcon on its item says
// otherwise.
bool TClassItems::HasIcon(TClass AClass) const
{
  TClassItem* Item = FindItem(AClass);
  return !Item || !(Item->FFlags & cfNoIcon);
}

void TClassItems::GetFieldClasses(TList* List) const
{
  List->Clear();
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->FFlags & cfFieldClass) List->Add(const_cast<TMetaClass*>(Items(I)->FClass));
}

void TClassItems::GetRegisteredClasses(TList* List) const
{
  List->Clear();
  for (Integer I = 0; I < Count(); ++I) List->Add(const_cast<TMetaClass*>(Items(I)->FClass));
}

// Registers each class for streaming and in this collection. A refused class ends the call with an
// exception, and the classes before it in the span stay registered.
void TClassItems::RegisterClassesWithFlags(const String& Page, std::span<const TClass> Classes, Byte Flags)
{
  for (TClass AClass : Classes) {
    std::vector<TClass> Streamed;
    const TClass Named = GetClass(AClass->ClassName());
    // A package's class named as one the program (or another package) has would get a button of its own
    // and come back from a form file as the other: refused.
    if (Named && Named != AClass && RegisteringModule != 0)
      throw EFilerError(Format(SysConst::SDuplicateClass, {AClass->ClassName()}));
    // When the name is already taken, nothing is added to the streaming registry and Streamed
    // stays empty, so RemoveModule will not take out a class that was there before.
    if (!Named) {
      // RegisterClass may add ancestors too: remember every class of the chain it put in.
      std::vector<TClass> Before;
      // Notes which classes of the ancestor chain are not yet known. Those among them that can be
      // found after RegisterClass are the ones this call added.
      for (TClass C = AClass; C; C = C->ClassParent())
        if (GetClass(C->ClassName()) != C) Before.push_back(C);
      RegisterClass(AClass);
      for (TClass C : Before)
        if (GetClass(C->ClassName()) == C) Streamed.push_back(C);
    }
    TClassItem* Item = AddClass(AClass, Flags);
    // Only items of a module need the list, since RemoveModule is its reader and passes over
    // module 0.
    if (Item->FModule != 0)
      Item->FStreamed.insert(Item->FStreamed.end(), Streamed.begin(), Streamed.end());
    // The first page that is not empty wins; registering the class again does not move it to
    // another page.
    if (Item->FPage.empty()) Item->FPage = Page;
  }
}

// ---------------------------------------------------------------------------------------------------
// The verb registry

CORVANE_PUBLISHED(TActionListItem, C) {}
CORVANE_PUBLISHED(TActionList, C) {}

// Both conditions must hold, but an unset one matches everything: a null class stands for any
// class, an empty name for any name. Descendants of the class match too, and the case of the name
// is ignored.
bool TActionListItem::Matches(TComponent* Component) const
{
  if (!Component) return false;
  if (FComponentClass && !Component->InheritsFrom(FComponentClass)) return false;
  return FComponentName.empty() || SameText(FComponentName, Component->Name());
}

// Adds a verb that leads to a property. FKind tells it from a verb with a procedure, for which
// FProc is filled in place of FPropName.
void TActionList::RegisterComponentAction(const String& Caption, const String& ComponentName,
                                          TClass ComponentClass, const String& PropName)
{
  auto* Item = static_cast<TActionListItem*>(Add());
  Item->FCaption = Caption;
  Item->FComponentName = ComponentName;
  Item->FComponentClass = ComponentClass;
  Item->FPropName = PropName;
  Item->FKind = akEditProperty;
  Item->FModule = RegisteringModule;
}

void TActionList::RegisterComponentActionProc(const String& Caption, const String& ComponentName,
                                              TClass ComponentClass, TComponentActionProc Proc)
{
  auto* Item = static_cast<TActionListItem*>(Add());
  Item->FCaption = Caption;
  Item->FComponentName = ComponentName;
  Item->FComponentClass = ComponentClass;
  Item->FProc = Proc;
  Item->FKind = akCallProc;
  Item->FModule = RegisteringModule;
}

// Index counts only the verbs that match Component, not the slots of the list. If items 0, 2 and 5
// match, Index 1 gives item 2. The counter moves only on a match, because the right side of the &&
// is not evaluated otherwise.
TActionListItem* TActionList::FindAction(TComponent* Component, Integer Index) const
{
  Integer Matched = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Matches(Component) && Matched++ == Index) return Items(I);
  return nullptr;
}

// Uses the same test as FindAction, so indexes from 0 to the count less one find a verb as long as
// the list and the component's name stay unchanged.
Integer TActionList::GetVerbCount(TComponent* Component) const
{
  Integer Matched = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Matches(Component)) ++Matched;
  return Matched;
}

String TActionList::GetVerb(TComponent* Component, Integer Index) const
{
  TActionListItem* Item = FindAction(Component, Index);
  return Item ? Item->FCaption : String();
}

// Runs backwards for the same reason as in the class registry: each delete shortens the list.
void TActionList::RemoveModule(THandle Module)
{
  if (Module == 0) return;
  for (Integer I = Count() - 1; I >= 0; --I)
    if (Items(I)->FModule == Module) delete Items(I);
}

// ---------------------------------------------------------------------------------------------------
// Property copying

namespace {

// A subcomponent is a component by class but belongs to its owner's property, so it is treated as
// an owned object. Null gives false, and callers test for it separately.
bool IsComponentReference(TObject* Obj)
{
  auto* Component = dynamic_cast<TComponent*>(Obj);
  return Component && !Component->ComponentStyle().Contains(csSubComponent);
}

// A class property: an owned object takes a copy through Assign (two owners of one object would free it
// twice); a component reference is shared, as a reference is.
void CopyObjectProp(TObject* Source, TObject* Dest, PPropInfo SourceProp, PPropInfo DestProp)
{
  TObject* S = GetObjectProp(Source, SourceProp);
  TObject* D = GetObjectProp(Dest, DestProp);
  // Also covers two null values, and keeps an object from being assigned to itself.
  if (S == D) return;
  // Null on either side may go with a reference, so a reference can be set or cleared by the copy.
  // An owned object on either side leads to Assign instead, and its pointer is never replaced.
  if ((!S || IsComponentReference(S)) && (!D || IsComponentReference(D))) {
    if (DestProp->Writable()) SetObjectProp(Dest, DestProp, S);
    return;
  }
  auto* SP = dynamic_cast<TPersistent*>(S);
  auto* DP = dynamic_cast<TPersistent*>(D);
  // Both sides must exist and be persistent. A null source therefore leaves an owned destination
  // object as it is.
  if (SP && DP) DP->Assign(SP);
}

}  // namespace

// Copies only between properties of the same kind; a short string is not copied to a long one, for
// instance. A missing property on either side is passed over silently.
void CopyProp(TObject* Source, TObject* Dest, PPropInfo SourceProp, PPropInfo DestProp)
{
  if (!SourceProp || !DestProp) return;
  const TTypeKind Kind = SourceProp->PropType()->Kind;
  if (DestProp->PropType()->Kind != Kind) return;
  // Comes before the test for a setter, because an owned object can be filled through Assign even
  // when its property is read-only.
  if (Kind == tkClass) {
    CopyObjectProp(Source, Dest, SourceProp, DestProp);
    return;
  }
  if (!DestProp->Writable()) return;
  switch (Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
      SetOrdProp(Dest, DestProp, GetOrdProp(Source, SourceProp));
      break;
    case tkInt64:
      SetInt64Prop(Dest, DestProp, GetInt64Prop(Source, SourceProp));
      break;
    case tkFloat:
      SetFloatProp(Dest, DestProp, GetFloatProp(Source, SourceProp));
      break;
    case tkString:
    case tkLString:
    case tkWString:
      SetStrProp(Dest, DestProp, GetStrProp(Source, SourceProp));
      break;
    case tkVariant:
      SetVariantProp(Dest, DestProp, GetVariantProp(Source, SourceProp));
      break;
    default:  // methods, arrays, records, interfaces and wide characters are not copied
      break;
  }
}

void CopyPropByName(TObject* Source, TObject* Dest, const String& Name)
{
  if (!Source || !Dest) return;
  CopyProp(Source, Dest, GetPropInfo(Source, Name), GetPropInfo(Dest, Name));
}

// Names is a comma-separated list. Blanks around a name and empty entries are skipped, as are
// names that either object lacks.
void CopyNamedProps(TObject* Source, TObject* Dest, const String& Names)
{
  if (!Source || !Dest || Source == Dest) return;
  std::size_t Start = 0;
  // For "A, B" (size 4) the first pass takes "A" and sets Start to 2. The second finds no comma,
  // uses 4 as the end, takes "B" and sets Start to 5, which ends the loop.
  while (Start <= Names.size()) {
    std::size_t Comma = Names.find(',', Start);
    if (Comma == String::npos) Comma = Names.size();
    const String Name = Trim(Names.substr(Start, Comma - Start));
    if (!Name.empty()) CopyPropByName(Source, Dest, Name);
    Start = Comma + 1;
  }
}

// Goes through the source's properties but looks each one up by name in both objects, so Dest may
// be of another class and receives what the two have in common.
void CopyAllProps(TObject* Source, TObject* Dest)
{
  if (!Source || !Dest || Source == Dest) return;
  for (PPropInfo Info : GetPropList(Source)) CopyPropByName(Source, Dest, Info->Name);
}

// Sets one property on many components. Null entries and components without the property are
// skipped, and the value is converted to the kind each component declares.
void SetComponentsProp(std::span<TComponent* const> Components, const String& PropName, const Variant& Value)
{
  // The class library's True is -1 as an integer; the options this serves want 1.
  const Variant V = (VarType(Value) == varBoolean && bool(Value)) ? Variant(1) : Value;
  for (TComponent* Component : Components) {
    if (!Component) continue;
    PPropInfo Info = GetPropInfo(Component, PropName);
    if (!Info) continue;
    switch (Info->PropType()->Kind) {
      case tkInteger:
      case tkChar:
      case tkEnumeration:
      case tkSet:
      case tkWChar:
        SetOrdProp(Component, Info, Int64(V));
        break;
      case tkInt64:
        SetInt64Prop(Component, Info, Int64(V));
        break;
      case tkFloat:
        SetFloatProp(Component, Info, Extended(V));
        break;
      case tkString:
      case tkLString:
      case tkWString:
        SetStrProp(Component, Info, String(V));
        break;
      case tkVariant:
        SetVariantProp(Component, Info, V);
        break;
      default:
        break;
    }
  }
}

void SetComponentsEnabled(std::span<TComponent* const> Components, bool Value)
{
  SetComponentsProp(Components, "Enabled", Variant(Value));
}

// With StoredOnly, properties that would not be written to a form file are left out. Proc is
// called in the order of the property list.
void EnumPublishedProps(TObject* Instance, TTypeKinds Kinds, bool StoredOnly, const TEnumPropProc& Proc)
{
  if (!Instance || !Proc) return;
  for (PPropInfo Info : GetPropList(Instance, Kinds))
    if (!StoredOnly || IsStoredProp(Instance, Info)) Proc(Instance, Info);
}

// ---------------------------------------------------------------------------------------------------
// Unit texts

namespace {

// All four places take the same suffix: "1" gives unit1, TForm1 and Form1.
const char NewFormTemplate[] =
    "unit unit%s;\r\n\r\ninterface\r\n\r\nuses\r\n"
    "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs;\r\n\r\ntype\r\n"
    "  TForm%s = class(TForm)\r\n  private\r\n    { Private declarations }\r\n  public\r\n"
    "    { Public declarations }\r\n  end;\r\n\r\nvar\r\n  Form%s: TForm%s;\r\n\r\nimplementation\r\n\r\n"
    "{$R *.DFM}\r\n\r\nend.\r\n";

// The seven places are, in order, the unit name, the uses list, the class, its ancestor, the
// fields, the variable and the class again. The fields stand directly before "private", so their
// text has to bring its own indent and line ends.
const char FormUnitTemplate[] =
    "unit %s;\r\n\r\ninterface\r\n\r\nuses %s;\r\n\r\ntype\r\n  %s = class(%s)\r\n%s  private\r\n"
    "  protected\r\n  public\r\n  end;\r\n\r\nvar\r\n  %s: %s;\r\n\r\nimplementation\r\n\r\n"
    "{$R *.DFM}\r\n\r\nend.";

const char* const DefaultUnits[] = {"Windows", "Messages", "SysUtils", "Classes",
                                    "Graphics", "Controls", "Forms", "Dialogs"};

// The uses list joined by ", ", a line break and five blanks before a name once the line passed 60.
String JoinUses(const std::vector<String>& Units)
{
  String Text;
  Integer LineLength = 0;
  for (std::size_t I = 0; I < Units.size(); ++I) {
    if (I > 0) Text += ", ";
    // Each name counts with 2 more for its separator. The default units up to Forms add up to 65,
    // so Dialogs starts the second line; the comma and blank stay at the end of the first.
    if (LineLength > 60) {
      Text += "\r\n     ";
      LineLength = 0;
    }
    Text += Units[I];
    LineLength += Length(Units[I]) + 2;
  }
  return Text;
}

}  // namespace

String NewFormUnitText(const String& N) { return Format(NewFormTemplate, {N, N, N, N}); }

// Declares a field for each named component that Form owns directly, and adds the component's unit
// to the uses list if it is not there yet, ignoring case. A form named Main gives class TMain and
// variable Main.
String GenerateFormUnit(TComponent* Form, const String& UnitName)
{
  std::vector<String> Units(std::begin(DefaultUnits), std::end(DefaultUnits));
  String Fields;
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* Component = Form->Components(I);
    if (Component->Name().empty()) continue;  // no field can be declared for it
    const String Unit = ClassUnitName(Component);
    if (!Unit.empty() &&
        std::none_of(Units.begin(), Units.end(), [&](const String& U) { return SameText(U, Unit); }))
      Units.push_back(Unit);
    Fields += "    " + Component->Name() + ": " + Component->ClassName() + ";\r\n";
  }
  const String ClassName = "T" + Form->Name();
  return Format(FormUnitTemplate,
                {UnitName, JoinUses(Units), ClassName, "TForm", Fields, Form->Name(), ClassName});
}

String ClassUnitName(const TObject* Obj) { return Obj ? Obj->UnitName() : String(); }

// ---------------------------------------------------------------------------------------------------
// Names

String MakeUniqueName(const String& Base)
{
  if (!FindGlobalComponent) return String();
  String Name = Base;
  for (Integer N = 1; FindGlobalComponent(Name); ++N) Name = Format("%s_%d", {Base, N});
  return Name;
}

// Starts at 1 and never returns the bare Base: with Button1 and Button2 present, "Button" gives
// Button3. Without an owner there is nothing to clash with, and the number is 1.
String UniqueComponentName(TComponent* Owner, const String& Base)
{
  for (Integer N = 1;; ++N) {
    String Name = Base + IntToStr(N);
    if (!Owner || !Owner->FindComponent(Name)) return Name;
  }
}

// Keeps ASCII letters and underscores, so digits go too: "Form_2a" becomes "Form_a".
String RemoveNonLetters(const String& S)
{
  String Result;
  for (char C : S)
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_') Result += C;
  return Result;
}

// An empty path stays empty, since a lone backslash would mean the root of the drive.
String AddBackslash(const String& Path)
{
  if (Path.empty() || Path.back() == '\\') return Path;
  return Path + '\\';
}

void EnsureClassRegistered(TClass AClass)
{
  if (AClass && !GetClass(AClass->ClassName())) RegisterClass(AClass);
}

// ---------------------------------------------------------------------------------------------------
// Lists and strings

void CopyList(const TList* Source, TList* Dest)
{
  // Without this test, Clear would empty the source before it was copied.
  if (Source == Dest) return;
  Dest->Clear();
  for (Integer I = 0; I < Source->Count(); ++I) Dest->Add(Source->Items(I));
}

// Order does not matter. With equal counts and no repeated items, looking from A to B is enough.
bool SameListItems(const TList* A, const TList* B)
{
  if (A->Count() != B->Count()) return false;
  for (Integer I = 0; I < A->Count(); ++I)
    if (B->IndexOf(A->Items(I)) < 0) return false;
  return true;
}

bool ListsIntersect(const TList* A, const TList* B)
{
  for (Integer I = 0; I < A->Count(); ++I)
    if (B->IndexOf(A->Items(I)) >= 0) return true;
  return false;
}

// The list owns its items here, and they must be TObject pointers, as the cast relies on it. The
// caller's variable is cleared first, so a destructor that looks at it finds nullptr and not a
// list half freed.
void FreeListAndObjects(TList*& List)
{
  TList* L = List;
  List = nullptr;
  if (!L) return;
  for (Integer I = 0; I < L->Count(); ++I) delete static_cast<TObject*>(L->Items(I));
  delete L;
}

String RemoveChars(const String& Chars, const String& S)
{
  String Result;
  for (char C : S)
    if (Chars.find(C) == String::npos) Result += C;
  return Result;
}

String ReplaceChar(const String& S, char Old, char New)
{
  String Result = S;
  std::replace(Result.begin(), Result.end(), Old, New);
  return Result;
}

String ReplicateChar(char Ch, Integer Count) { return Count > 0 ? String(std::size_t(Count), Ch) : String(); }

// Only lengthens: a text already at or over Length is left whole.
void PadRight(String& S, Integer Length)
{
  if (Integer(S.size()) < Length) S.append(std::size_t(Length) - S.size(), ' ');
}

// Positions count from 1, and 0 means not found. A Start below 1 is taken as 1: "a" in "banana"
// from 3 is found at 4.
Integer PosFrom(const String& Sub, const String& S, Integer Start)
{
  if (Sub.empty() || S.empty() || Sub.size() > S.size()) return 0;
  if (Start < 1) Start = 1;
  if (std::size_t(Start) > S.size()) return 0;
  std::size_t At = S.find(Sub, std::size_t(Start - 1));
  return At == String::npos ? 0 : Integer(At + 1);
}

// Searches backwards for the last match that begins at or before Start; it may reach beyond Start.
// "na" in "banana" from 4 is found at 3, from 5 at 5.
Integer BackPosFrom(const String& Sub, const String& S, Integer Start)
{
  if (Sub.empty() || S.empty() || Sub.size() > S.size() || Start < 1) return 0;
  std::size_t At = S.rfind(Sub, std::size_t(Start - 1));
  return At == String::npos ? 0 : Integer(At + 1);
}

Integer MaxOfArray(std::span<const Integer> Values)
{
  if (Values.empty()) return 0;
  return *std::max_element(Values.begin(), Values.end());
}

void EnumStrings(const TStrings& Strings, const std::function<void(const String& S)>& Proc)
{
  if (!Proc) return;
  for (Integer I = 0; I < Strings.Count(); ++I) Proc(Strings.Strings(I));
}

// Calls Code as a plain function with Data as its single argument, in the place of a method's
// Self. Code must have just that signature, since the cast checks nothing.
void CallMethodProc(TObject* Data, void* Code)
{
  if (Code) reinterpret_cast<void (*)(void*)>(Code)(Data);
}

Integer CallMethodFunc(TObject* Data, void* Code)
{
  return Code ? reinterpret_cast<Integer (*)(void*)>(Code)(Data) : 0;
}

Integer OrdTypeSize(TOrdType OrdType)
{
  switch (OrdType) {
    case otSByte:
    case otUByte:
      return 1;
    case otSWord:
    case otUWord:
      return 2;
    default:
      return 4;
  }
}

// Writes one length byte and then the text with no terminator: "abc" becomes 03 61 62 63, and an
// empty text a single 00. A text over 255 bytes does not fit the length byte and raises the error
// before anything is written.
void WriteShortString(TStream& Stream, const String& S)
{
  if (S.size() > 255)
    throw EWriteError(Format("Text too long for a short string (%d bytes, at most 255): %s",
                             {Integer(S.size()), S.substr(0, 32) + "..."}));
  const Byte Len = Byte(S.size());
  Stream.WriteBuffer(&Len, 1);
  if (Len) Stream.WriteBuffer(S.data(), Len);
}

// Shifts the bytes out singly, so the low byte comes first whatever the machine's own order:
// 0x1234 is written as 34 12.
void WriteWord(TStream& Stream, Word Value)
{
  const Byte Bytes[2] = {Byte(Value), Byte(Value >> 8)};
  Stream.WriteBuffer(Bytes, 2);
}

void WriteDWord(TStream& Stream, Cardinal Value)
{
  const Byte Bytes[4] = {Byte(Value), Byte(Value >> 8), Byte(Value >> 16), Byte(Value >> 24)};
  Stream.WriteBuffer(Bytes, 4);
}
