/*
 * Makes the root classes of the class library callable from scripts. One registration routine ties
 * each script name to a library method, or to a small adapter where the method's own form does not
 * suit a script: a constructor, an enumeration without type information, a component that must not
 * be nil. No state is kept here. The range check on DUPLICATES and the three dup constants
 * describe the same values and have to change together.
 */
#include "script/h_class.h"

#include "platform/classes/Strings.h"
#include "script/Bindings.h"

namespace {

// TStringList.Create: the one native that makes an object whatever it is called on.
void CreateStringList(TObject*, TNativeArgs&, Variant& Result)
{
  // The receiver and the arguments are ignored, so a script can create a list without already
  // having one. The new list has no owner, so it is noted as a script allocation before its
  // reference is handed out in Result.
  auto* List = new TStringList;
  NoteScriptAllocation(List);
  Result = ObjToVar(List);
}

// The class library's TDuplicates has no type information here; its three values are checked by hand.
Integer GetDuplicates(TStringList& List) { return Integer(List.Duplicates()); }
void SetDuplicates(TStringList& List, Integer Value)
{
  // The test works on the plain number, before the cast to the enumeration: 0, 1 and 2 pass, while
  // -1 and 3 are refused.
  if (Value < dupIgnore || Value > dupError) BindingsDetail::OutOfRange("TSTRINGLIST.DUPLICATES", 0, Value);
  List.SetDuplicates(TDuplicates(Value));
}

// Owned components are taken and given by reference: nil is no component to insert or remove.
void InsertComponent(TComponent& Self, TComponent& AComponent) { Self.InsertComponent(&AComponent); }
void RemoveComponent(TComponent& Self, TComponent& AComponent) { Self.RemoveComponent(&AComponent); }

}  // namespace

void RegisterClassNatives()
{
  TBindingUnit Unit("h_class");
  TBinder<TPersistent>::Proc<"TPERSISTENT.ASSIGN", &TPersistent::Assign>();

  using S = TBinder<TStrings>;
  // Nothing here ends an update that a script began, so the script has to pair BEGINUPDATE with
  // ENDUPDATE itself.
  S::Proc<"TSTRINGS.BEGINUPDATE", &TStrings::BeginUpdate>();
  S::Proc<"TSTRINGS.CLEAR", &TStrings::Clear>();
  S::Proc<"TSTRINGS.ENDUPDATE", &TStrings::EndUpdate>();
  S::Proc<"TSTRINGS.APPEND", &TStrings::Append>();
  S::Proc<"TSTRINGS.ADDSTRINGS", &TStrings::AddStrings>();
  S::Proc<"TSTRINGS.DELETE", &TStrings::Delete>();
  S::Proc<"TSTRINGS.EXCHANGE", &TStrings::Exchange>();
  S::Proc<"TSTRINGS.INSERT", &TStrings::Insert>();
  S::Proc<"TSTRINGS.LOADFROMFILE", &TStrings::LoadFromFile>();
  S::Proc<"TSTRINGS.MOVE", &TStrings::Move>();
  S::Proc<"TSTRINGS.SAVETOFILE", &TStrings::SaveToFile>();
  S::Func<"TSTRINGS.ADD", &TStrings::Add>();
  S::Func<"TSTRINGS.ADDOBJECT", &TStrings::AddObject>();
  S::Func<"TSTRINGS.EQUALS", &TStrings::Equals>();
  S::Func<"TSTRINGS.INDEXOF", &TStrings::IndexOf>();
  S::Func<"TSTRINGS.INDEXOFNAME", &TStrings::IndexOfName>();
  S::Func<"TSTRINGS.INDEXOFOBJECT", &TStrings::IndexOfObject>();
  S::Prop<"TSTRINGS.COUNT", &TStrings::Count>();
  S::Prop<"TSTRINGS.COMMATEXT", &TStrings::CommaText, &TStrings::SetCommaText>();
  S::Prop<"TSTRINGS.TEXT", &TStrings::Text, &TStrings::SetText>();
  S::Indexed<"TSTRINGS.STRINGS", &TStrings::Strings, &TStrings::SetStrings>();
  S::Indexed<"TSTRINGS.Names", &TStrings::Names>();
  S::Indexed<"TSTRINGS.Objects", &TStrings::Objects, &TStrings::SetObjects>();
  S::Indexed<"TSTRINGS.Values", &TStrings::Values, &TStrings::SetValues>();

  using L = TBinder<TStringList>;
  L::Proc<"TSTRINGLIST.SORT", &TStringList::Sort>();
  // CreateStringList has the raw native signature, so it is registered directly and not through
  // the binder; its member record is therefore written by hand on the next line, and the two
  // belong together.
  RegisterFunc("TSTRINGLIST.Create", CreateStringList, {pkNone});
  BindingsDetail::RecordMember("TSTRINGLIST.CREATE", TBoundKind::Function, {}, false);
  L::Func<"TSTRINGLIST.FIND", &TStringList::Find>();
  L::Prop<"TSTRINGLIST.DUPLICATES", &GetDuplicates, &SetDuplicates>();
  L::Prop<"TSTRINGLIST.SORTED", &TStringList::Sorted, &TStringList::SetSorted>();

  using C = TBinder<TComponent>;
  C::Proc<"TCOMPONENT.INSERTCOMPONENT", &InsertComponent>();
  C::Proc<"TCOMPONENT.REMOVECOMPONENT", &RemoveComponent>();
  C::Func<"TCOMPONENT.FINDCOMPONENT", &TComponent::FindComponent>();
  C::Func<"TCOMPONENT.GETPARENTCOMPONENT", &TComponent::GetParentComponent>();
  C::Func<"TCOMPONENT.HASPARENT", &TComponent::HasParent>();
  C::Prop<"TCOMPONENT.COMPONENTCOUNT", &TComponent::ComponentCount>();
  // OWNER has a getter alone: a script changes ownership through INSERTCOMPONENT and
  // REMOVECOMPONENT, not by assignment.
  C::Prop<"TCOMPONENT.OWNER", &TComponent::Owner>();
  C::Prop<"TCOMPONENT.COMPONENTINDEX", &TComponent::ComponentIndex, &TComponent::SetComponentIndex>();
  C::Prop<"TCOMPONENT.NAME", &TComponent::Name, &TComponent::SetName>();
  C::Prop<"TCOMPONENT.TAG", &TComponent::Tag, &TComponent::SetTag>();
  C::Indexed<"TCOMPONENT.COMPONENTS", &TComponent::Components>();

  BindConst("dupIgnore", 0);
  BindConst("dupAccept", 1);
  BindConst("dupError", 2);

  RegisterClasses({TComponent::StaticClass(), TStrings::StaticClass(), TStringList::StaticClass(),
                   TPersistent::StaticClass()});
}
