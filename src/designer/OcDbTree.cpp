/*
 * Feeds the designer's tree editor with a data set's fields, a component's parameters and a grid's
 * columns, and registers the property editors and verbs that open it. The field and parameter
 * sources list their items for the tree, change them, and then tell the views through Changed,
 * AnnounceDeleted, AnnounceTexts or a broadcast. Changes to the set or order of fields run inside
 * TOCDataSetDesigner::Design, on a designer that the sources of one data set share and count.
 * Parameters are shown through TParamData wrappers, which have to go before the parameters they
 * point to.
 */
#include "designer/OcDbTree.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "designer/UseUnit.h"
#include "designer/newfield.h"
#include "designer/treeed.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenEditors.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenForms.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "foundation/occonst.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

CORVANE_PUBLISHED(TOCDataSetDesigner, C) {}
CORVANE_PUBLISHED(TOCFieldSource, C)
{
  C.Property("Dataset", &TOCFieldSource::Dataset, &TOCFieldSource::SetDataset);
  C.Message(OCM_MODIFIED, &TOCFieldSource::OCMModified);
}
CORVANE_PUBLISHED(OcDbTree::TParamData, C)
{
  C.Property("DataType", &OcDbTree::TParamData::DataType, &OcDbTree::TParamData::SetDataType);
  // Not stored with the form: it is read off the value, and setting it can do no more than clear
  // that value.
  C.Property("IsNull", &OcDbTree::TParamData::IsNull, &OcDbTree::TParamData::SetIsNull).Stored(false);
  C.Property("Name", &OcDbTree::TParamData::Name, &OcDbTree::TParamData::SetName);
  C.Property("ParamType", &OcDbTree::TParamData::ParamType, &OcDbTree::TParamData::SetParamType);
  C.Property("Text", &OcDbTree::TParamData::Text, &OcDbTree::TParamData::SetText);
}
CORVANE_PUBLISHED(TOCParamSource, C)
{
  C.Property("Link", &TOCParamSource::Link, &TOCParamSource::SetLink);
  C.Property("PropName", &TOCParamSource::PropName, &TOCParamSource::SetPropName);
  C.Message(OCM_MODIFIED, &TOCParamSource::OCMModified);
}
CORVANE_PUBLISHED(TOCGridSource, C) {}

using occonst::LoadStr;

namespace {

const char* const SNoFieldType = "Choose a field type";
const char* const SNotFieldType = "%s is not a type of field";

// OCM_MODIFIED carries a TList of the changed objects in WParam and the property name as a C
// string in LParam; either may be null. The entries are copied out, because the list belongs to
// the sender: in SetItemText it is a local variable.
std::vector<TObject*> ModifiedObjects(const TMessage& Message)
{
  std::vector<TObject*> Objects;
  if (auto* List = reinterpret_cast<TList*>(Message.WParam))
    for (Integer I = 0; I < List->Count(); ++I) Objects.push_back(static_cast<TObject*>(List->Items(I)));
  return Objects;
}

// A null pointer means that no property was named, and an empty string stands for that.
String ModifiedProperty(const TMessage& Message)
{
  auto* Text = reinterpret_cast<const char*>(Message.LParam);
  return Text ? String(Text) : String();
}

// Tells the designer of Component's form that the form changed.
void FormModified(TComponent* Component)
{
  // Both a null component and a component without a form designer are accepted and do nothing.
  if (TFormDesigner* Designer = Component ? ComponentDesigner(Component) : nullptr) Designer->Modified();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOCDataSetDesigner

void TOCDataSetDesigner::Acquire(TDataSet* DataSet)
{
  // The data set itself keeps the designer, so a second source on the same data set finds it here
  // and adds to its count instead of making another.
  auto* Designer = dynamic_cast<TOCDataSetDesigner*>(DataSet->Designer());
  if (!Designer) Designer = new TOCDataSetDesigner(DataSet);
  ++Designer->FUsers;
}

void TOCDataSetDesigner::Release(TDataSet* DataSet)
{
  // A data set that is being destroyed is left alone, since deleting its designer here as well
  // would free it twice.
  if (DataSet->ComponentState().Contains(csDestroying)) return;
  auto* Designer = dynamic_cast<TOCDataSetDesigner*>(DataSet->Designer());
  // Two sources on one data set make the count 2: the first release leaves 1 and the designer
  // stays, the second reaches 0 and deletes it.
  if (Designer && --Designer->FUsers <= 0) delete Designer;
}

// Zero also when the data set has no designer or one of another class.
Integer TOCDataSetDesigner::Users(TDataSet* DataSet)
{
  auto* Designer = dynamic_cast<TOCDataSetDesigner*>(DataSet->Designer());
  return Designer ? Designer->FUsers : 0;
}

// Runs Change between the designer's BeginDesign and EndDesign, so that fields can be made, moved
// or deleted while the data set is prepared for it. Change may throw; the exception reaches the
// caller.
void TOCDataSetDesigner::Design(TDataSet* DataSet, const std::function<void()>& Change, bool Reopen)
{
  TDataSetDesigner* Designer = DataSet->Designer();
  std::unique_ptr<TDataSetDesigner> Temporary;
  // With no source linked, the data set may have no designer. One is then made for this call alone
  // and freed on return.
  if (!Designer) {
    Temporary.reset(new TOCDataSetDesigner(DataSet));
    Designer = Temporary.get();
  }
  Designer->BeginDesign();
  try {
    Change();
  } catch (...) {
    // The design is ended before the exception travels on, so a failed change does not leave the
    // data set in design state.
    Designer->EndDesign();
    throw;
  }
  if (Reopen) Designer->EndDesign();
}

// ---------------------------------------------------------------------------------------------------
// Fields

bool IsPersistentField(const TField* Field) { return Field && Field->Owner() != Field->DataSet(); }

String NewFieldComponentName(TDataSet* DataSet, const String& FieldName)
{
  // For a data set Table1 and a field Name the result is Table1Name. It is returned as it stands
  // when it is free or when the data set has no owner in which names could clash; a taken or empty
  // name goes through UniqueComponentName.
  const String Base = DataSet->Name() + RemoveNonLetters(FieldName);
  TComponent* Owner = DataSet->Owner();
  if (!Owner || (!Base.empty() && !Owner->FindComponent(Base))) return Base;
  return UniqueComponentName(Owner, Base);
}

TClass FieldClassOfType(const String& Type)
{
  // Type is what the user typed or chose, without the leading T and the trailing Field: "String"
  // finds TStringField, in upper or lower case. Null comes back for an empty text, without an
  // application object, and when no known class has that name.
  if (Type.empty() || !OCApplication) return nullptr;
  TList Classes;
  OCApplication->ClassItems()->GetFieldClasses(&Classes);
  const String Name = "T" + Type + "Field";
  for (Integer I = 0; I < Classes.Count(); ++I) {
    auto Class = static_cast<TClass>(Classes.Items(I));
    // The ancestor check matters because NewField casts what it creates to TField without asking
    // again.
    if (SameText(Class->ClassName(), Name) && Class->InheritsFrom(TField::StaticClass())) return Class;
  }
  return nullptr;
}

TOCFieldSource::~TOCFieldSource()
{
  // Gives back the user count taken in SetLink, or the designer would stay on the data set after
  // its last source is gone.
  if (FHeld) TOCDataSetDesigner::Release(FHeld);
  FHeld = nullptr;
}

// FHeld is the data set whose designer this source counts on, kept apart from the link so that one
// Release answers each Acquire. A component that is not a data set is treated like null and links
// nothing.
void TOCFieldSource::SetLink(TComponent* Value)
{
  auto* DataSet = dynamic_cast<TDataSet*>(Value);
  // Both have to agree before the call is skipped: the link could be right while no designer is
  // held, or the other way round.
  if (DataSet == FHeld && DataSet == Link()) return;
  if (FHeld) TOCDataSetDesigner::Release(FHeld);
  FHeld = nullptr;
  if (DataSet) {
    TOCDataSetDesigner::Acquire(DataSet);
    FHeld = DataSet;
  }
  TOcEditSource::SetLink(DataSet);
}

void TOCFieldSource::Notification(TComponent* AComponent, TOperation Operation)
{
  // The data set may be leaving its owner or being destroyed. Release tells the two apart by the
  // component state, and FHeld is cleared so that the destructor does not touch the data set
  // again.
  if (Operation == opRemove && AComponent == FHeld) {
    // The data set frees its designer with itself.
    TOCDataSetDesigner::Release(FHeld);
    FHeld = nullptr;
  }
  TOcEditSource::Notification(AComponent, Operation);
}

bool TOCFieldSource::IsOwnField(void* Item) const
{
  TDataSet* DataSet = Dataset();
  // The item is looked up in the field list by its address, so a pointer left over from a deleted
  // field is turned down before anything is read through it.
  return Item && DataSet && DataSet->Fields()->IndexOf(static_cast<TField*>(Item)) >= 0;
}

// A persistent field is owned by something other than its data set, normally the form, and is
// saved there. A field that the data set made for itself is owned by it; such fields are listed
// but cannot be deleted or moved by this source.
bool TOCFieldSource::IsPersistent(void* Item) const
{
  return IsOwnField(Item) && IsPersistentField(static_cast<TField*>(Item));
}

void TOCFieldSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  TDataSet* DataSet = Dataset();
  // Fields form a flat list: just the root, a null item, has children.
  if (Item || !DataSet) return;
  for (Integer I = 0; I < DataSet->Fields()->Count(); ++I) {
    TField* Field = DataSet->Fields()->Fields(I);
    Proc(Field, Field->DisplayName());
  }
}

String TOCFieldSource::SetItemText(void* Item, const String& Text)
{
  // An item that is not a field of this data set changes nothing, and the text is handed back as
  // given.
  if (!IsOwnField(Item)) return Text;
  auto* Field = static_cast<TField*>(Item);
  Field->SetDisplayLabel(Text);
  // Every view on the field hears of it, as of a change made in the inspector.
  TList Changed;
  Changed.Add(Field);
  // The broadcast comes back to this source too, through OCMModified, which renames the node in
  // the tree. Changed is a local list, so receivers may use it only during the call.
  Broadcast(this, OCM_MODIFIED, NativeUInt(&Changed), NativeInt("DisplayLabel"));
  FormModified(Field);
  // Read back from the field instead of returning Text, because the field decides what it shows
  // for the label it was given.
  return Field->DisplayName();
}

String TOCFieldSource::GetItemName(void* Item)
{
  return IsOwnField(Item) ? static_cast<TField*>(Item)->DisplayName() : String();
}

bool TOCFieldSource::Allows(void* Item, Integer Code)
{
  using namespace TreeAllow;
  // A field cannot have children, so what concerns a hierarchy is refused for any item.
  if (Code == AddChild || Code == ChooseCloses || Code == Hierarchy) return false;
  // Without an item the question is about the source in general, and the answer is yes; for an
  // item it depends on the field being persistent.
  if ((Code == TreeAllow::Delete || Code == Drag) && Item) return IsPersistent(Item);
  return true;
}

// FieldClass has to be TField or a descendant. Null comes back without a data set, and a name
// already in use raises before anything is created.
TField* TOCFieldSource::NewField(const String& FieldName, TClass FieldClass)
{
  TDataSet* DataSet = Dataset();
  if (!DataSet) return nullptr;
  if (DataSet->FindField(FieldName)) throw Exception::CreateFmt(LoadStr(occonst::SFieldExists), {FieldName});
  TField* Result = nullptr;
  TOCDataSetDesigner::Design(
      DataSet,
      [&] {
        // Owned by the data set's owner, which makes the field persistent. The unique_ptr frees it
        // if a later step throws, for instance on a name that is refused; release hands it over
        // once it is complete.
        std::unique_ptr<TField> Field(static_cast<TField*>(TComponentClass(FieldClass).Create(DataSet->Owner())));
        Field->SetFieldName(FieldName);
        Field->SetDataSet(DataSet);
        Field->SetName(NewFieldComponentName(DataSet, FieldName));
        Result = Field.release();
      },
      false);
  return Result;
}

void* TOCFieldSource::AddItem(void* RefItem, const String&, Integer Mode)
{
  TDataSet* DataSet = Dataset();
  // Modes that would put the new field under another are refused before the dialog opens.
  if (!DataSet || Mode == TreeAdd::Child || Mode == TreeAdd::FirstChild) return nullptr;
  auto Dialog = std::make_unique<TNewFieldForm>(Application);
  TClass FieldClass = nullptr;
  String FieldName;
  for (;;) {
    // Cancel leaves without a change, also after a type has been turned down. The dialog object is
    // the same in every round, so the user's entries are still there to correct.
    if (Dialog->ShowModal() != mrOk) return nullptr;
    FieldName = Dialog->FieldNameEdit->Text();
    FieldClass = FieldClassOfType(Dialog->FieldTypeCombo->Text());
    if (FieldClass) break;
    // No field of that type can be made: say so and let the user choose again.
    const String Type = Dialog->FieldTypeCombo->Text();
    MessageDlg(Type.empty() ? String(SNoFieldType) : Format(String(SNotFieldType), {Type}),
               mtError, {mbOK}, 0);
  }
  // NewField raises on a duplicate name, which ends the whole action; the loop above asks again
  // for a bad type alone.
  TField* Field = NewField(FieldName, FieldClass);
  // Inserting gives the new field the index of RefItem, which moves down by one. FirstSibling puts
  // it in front, and in other modes it stays where the data set added it.
  if (Field && IsOwnField(RefItem) && (Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2))
    Field->SetIndex(static_cast<TField*>(RefItem)->Index());
  else if (Field && Mode == TreeAdd::FirstSibling)
    Field->SetIndex(0);
  Changed();
  return Field;
}

void TOCFieldSource::Clear()
{
  TDataSet* DataSet = Dataset();
  if (!DataSet) return;
  TOCDataSetDesigner::Design(DataSet, [&] {
    // Counted downwards, because each delete shortens the list and moves the later fields up.
    // Fields the data set owns are passed over.
    for (Integer I = DataSet->Fields()->Count() - 1; I >= 0; --I)
      if (TField* Field = DataSet->Fields()->Fields(I); IsPersistentField(Field)) delete Field;
  });
  // The current item may be one of the fields just deleted, so it is dropped before the views read
  // the source again.
  SetCurrentItem(nullptr);
  Changed();
  FormModified(DataSet);
}

bool TOCFieldSource::DeleteItem(void* Item)
{
  if (!IsPersistent(Item)) return false;
  TDataSet* DataSet = Dataset();
  // Announced while the field still exists, so that views can let go of the pointer before it
  // dangles.
  AnnounceDeleted(Item);
  TOCDataSetDesigner::Design(DataSet, [&] { delete static_cast<TField*>(Item); });
  return true;
}

bool TOCFieldSource::CanMove(void* Item, void* Target)
{
  // A null target is allowed and stands for the end of the list.
  return IsPersistent(Item) && Item != Target && (!Target || IsOwnField(Target));
}

void* TOCFieldSource::MoveItem(void* Item, void* Target, Integer Mode)
{
  if (!CanMove(Item, Target)) return nullptr;
  auto* Field = static_cast<TField*>(Item);
  TDataSet* DataSet = Dataset();
  TOCDataSetDesigner::Design(DataSet, [&] {
    if (Target && (Mode == TreeAdd::Insert || Mode == TreeAdd::Insert2)) {
      Integer Index = static_cast<TField*>(Target)->Index();
      // Taking the field out moves a later target up by one. With A, B, C, D, moving A to D turns
      // index 3 into 2 and gives B, C, A, D; moving D to B keeps index 1 and gives A, D, B, C.
      if (Field->Index() < Index) --Index;
      Field->SetIndex(Index);
    } else {
      // Without a target, or in a mode that is not an insertion, the field goes last.
      Field->SetIndex(DataSet->Fields()->Count() - 1);
    }
  });
  Changed();
  return Field;
}

bool TOCFieldSource::AddFields()
{
  TDataSet* DataSet = Dataset();
  if (!DataSet) return false;
  // The definitions are brought up to date first, so that the choice shows the columns the data
  // set has now.
  DataSet->FieldDefs()->Update();
  TStringList Names;
  for (Integer I = 0; I < DataSet->FieldDefs()->Count(); ++I) {
    const String& Name = DataSet->FieldDefs()->Items(I)->Name();
    TField* Field = DataSet->FindField(Name);
    // A definition is offered when it has no field yet or just one owned by the data set. Columns
    // with a persistent field are left out, so none gets a second one.
    if (!IsPersistentField(Field)) Names.Add(Name);
  }
  // SelectStrings leaves the chosen names in Names. Nothing to offer, or a cancelled choice, ends
  // here with false and no change to the fields.
  if (Names.Count() == 0 || !SelectStrings(&Names, LoadStr(occonst::SAddFieldsCaption), 0, 0)) return false;
  std::vector<TField*> Made;
  try {
    TOCDataSetDesigner::Design(DataSet, [&] {
      for (Integer I = 0; I < Names.Count(); ++I) {
        TFieldDef* Def = DataSet->FieldDefs()->Find(Names[I]);
        std::unique_ptr<TField> Field(Def->CreateField(DataSet->Owner()));
        Field->SetDataSet(DataSet);
        Made.push_back(Field.get());
        Field->SetName(NewFieldComponentName(DataSet, Def->Name()));
        Field.release();
      }
    });
  } catch (...) {
    // Nothing of a failed action stays: the fields made so far go.
    const bool Open = DataSet->Active();
    if (Open) DataSet->Close();
    for (auto It = Made.rbegin(); It != Made.rend(); ++It) delete *It;
    if (Open) DataSet->Open();
    throw;
  }
  // The views are told with this source as the message's LParam, so they can tell which source to
  // read again.
  Broadcast(this, OCM_SOURCECHANGED, 0, NativeInt(this));
  FormModified(DataSet);
  return true;
}

void TOCFieldSource::OCMModified(TMessage& Message)
{
  const String Property = ModifiedProperty(Message);
  // Nodes show DisplayName, which depends on these two properties, so changes of other properties
  // need no work here.
  if (!SameText(Property, "FieldName") && !SameText(Property, "DisplayLabel")) return;
  std::vector<TItemTextRecord> Records;
  // The message goes to all listeners and may name objects of any kind; those that are not fields
  // of this data set are skipped.
  for (TObject* Object : ModifiedObjects(Message))
    if (IsOwnField(Object)) Records.push_back({static_cast<TField*>(Object)->DisplayName(), Object});
  AnnounceTexts(Records);
}

// ---------------------------------------------------------------------------------------------------
// Parameters

TFieldType OcDbTree::TParamData::DataType() const { return FParam ? FParam->DataType() : ftUnknown; }
// The wrapper may have no parameter. Its getters then give an unknown type, an empty text or no
// value, and its setters do nothing.
void OcDbTree::TParamData::SetDataType(TFieldType Value)
{
  if (FParam) FParam->SetDataType(Value);
}
bool OcDbTree::TParamData::IsNull() const { return !FParam || FParam->IsNull(); }
// Setting true clears the value. Setting false is ignored, since there is no value that could be
// put in its place.
void OcDbTree::TParamData::SetIsNull(bool Value)
{
  if (FParam && Value) FParam->Clear();
}
String OcDbTree::TParamData::Name() const { return FParam ? FParam->Name() : String(); }
void OcDbTree::TParamData::SetName(const String& Value)
{
  if (FParam) FParam->SetName(Value);
}
TParamType OcDbTree::TParamData::ParamType() const { return FParam ? FParam->ParamType() : ptUnknown; }
void OcDbTree::TParamData::SetParamType(TParamType Value)
{
  if (FParam) FParam->SetParamType(Value);
}
String OcDbTree::TParamData::Text() const { return FParam ? FParam->AsString() : String(); }
// Goes through SetValue, so text from the inspector is converted to the parameter's type.
void OcDbTree::TParamData::SetText(const String& Value) { SetValue(Value); }
Variant OcDbTree::TParamData::Value() const { return FParam ? FParam->Value() : Unassigned(); }
void OcDbTree::TParamData::SetValue(const Variant& Value)
{
  if (!FParam) return;
  const bool Typed = FParam->DataType() != ftUnknown;
  // Without a type there is nothing to convert to, and a value that is not text needs no check as
  // text, so both are assigned directly.
  if (!Typed || !VarIsStr(Value)) {
    FParam->SetValue(Value);
    return;
  }
  // Empty text of a type that is not text: no value.
  const TFieldType Type = FParam->DataType();
  // For these types an empty string is a value of its own; for the others, such as a number or a
  // date, it means no value.
  const bool TextType = Type == ftString || Type == ftMemo || Type == ftFixedChar || Type == ftWideString;
  if (!TextType && VarToStr(Value).empty()) {
    FParam->Clear();
    return;
  }
  // Converted on a copy first, so that refused text leaves the parameter as it was.
  TParam Probe(nullptr);
  Probe.SetName(FParam->Name());
  Probe.SetDataType(Type);
  Probe.SetValue(Value);
  // Reached only if the probe accepted the text: "12" for an integer parameter arrives converted,
  // while "abc" raises on the probe and FParam keeps its old value.
  FParam->SetValue(Probe.BoundValue());
}

TParams* ParamsOfProperty(TPersistent* Instance, const String& PropName)
{
  if (!Instance || PropName.empty()) return nullptr;
  // A published class property decides the answer alone: if it holds something other than a
  // TParams, the result is null and the cases below are not tried.
  if (PPropInfo Info = GetPropInfo(Instance, PropName, TTypeKinds{tkClass}))
    return dynamic_cast<TParams*>(GetObjectProp(Instance, Info));
  // A query's and a stored procedure's parameters are stored as ParamData, not published.
  if (!SameText(PropName, "Params")) return nullptr;
  // Not reached through the published properties, so these two classes are asked directly, and
  // just for the name "Params".
  if (auto* Query = dynamic_cast<TQuery*>(Instance)) return Query->Params();
  if (auto* Proc = dynamic_cast<TStoredProc*>(Instance)) return Proc->Params();
  return nullptr;
}

std::vector<String> ParamsPropertyNames(TPersistent* Instance)
{
  // Each published class property is tested by what it holds now, so one that is null at the
  // moment is left out.
  std::vector<String> Names;
  if (!Instance) return Names;
  for (PPropInfo Info : GetPropList(Instance, TTypeKinds{tkClass}))
    if (ParamsOfProperty(Instance, Info->Name)) Names.push_back(Info->Name);
  // Adds the unpublished "Params" of a query or stored procedure; the check keeps a published one
  // from being listed twice.
  if (ParamsOfProperty(Instance, "Params") &&
      std::none_of(Names.begin(), Names.end(), [](const String& N) { return SameText(N, "Params"); }))
    Names.push_back("Params");
  return Names;
}

void TOCParamSource::SetLink(TComponent* Value)
{
  if (Value == Link()) return;
  TFakeTreeSource::SetLink(Value);
  // Another component means other parameters, so the wrappers and the current item of the old one
  // must not survive.
  Reread();
}

void TOCParamSource::SetPropName(const String& Value)
{
  if (Value == FPropName) return;
  FPropName = Value;
  // Link and PropName can be set in either order: with one of them missing the parameters come out
  // null and the tree is empty.
  Reread();
}

void TOCParamSource::Reread()
{
  // The wrappers go first, as they point to parameters of the old list. FParams is then looked up
  // afresh and may be null.
  FreeWrappers();
  FParams = ParamsOfProperty(Link(), FPropName);
  SetCurrentItem(nullptr);
  // Views are not told while the source is being destroyed, since they would read from it again.
  if (!ComponentState().Contains(csDestroying)) Changed();
}

void TOCParamSource::GetChildren(void* Item, const TTreeChildProc& Proc)
{
  if (Item || !FParams) return;
  for (Integer I = 0; I < FParams->Count(); ++I) {
    TParam* Param = FParams->Items(I);
    // Wrappers are made as the tree asks for its items and are kept under the parameter's address,
    // so reading the children again does not make a second one.
    if (!WrapperOf(Param)) AddWrapper(Param, std::make_unique<OcDbTree::TParamData>(Param));
    Proc(Param, Param->Name());
  }
}

String TOCParamSource::SetItemText(void* Item, const String& Text)
{
  // Item is taken as a TParam without a check, so it has to be one that GetChildren or AddItem
  // handed out and that has not been deleted.
  if (!Item || !FParams) return Text;
  static_cast<TParam*>(Item)->SetName(Text);
  return Text;
}

void* TOCParamSource::AddItem(void*, const String&, Integer Mode)
{
  // Parameters are a flat list and new ones go to its end, so modes for children and for insertion
  // at a place are refused.
  if (!FParams || (Mode != TreeAdd::Sibling && Mode != TreeAdd::FirstSibling)) return nullptr;
  String Name;
  // Takes the first free number: with Param1 and Param3 present, the new one is Param2.
  for (Integer N = 1;; ++N) {
    Name = "Param" + IntToStr(N);
    if (!FParams->FindParam(Name)) break;
  }
  TParam* Param = FParams->CreateParam(ftUnknown, Name, ptUnknown);
  // Wrapped before Changed, so the new parameter has its wrapper by the time the views read the
  // list.
  AddWrapper(Param, std::make_unique<OcDbTree::TParamData>(Param));
  Changed();
  return Param;
}

void TOCParamSource::Clear()
{
  if (!FParams) return;
  // Wrappers before parameters: the other way round they would hold pointers to freed objects for
  // a moment.
  FreeWrappers();
  FParams->Clear();
  SetCurrentItem(nullptr);
  Changed();
}

bool TOCParamSource::DeleteItem(void* Item)
{
  if (!Item || !FParams) return false;
  auto* Param = static_cast<TParam*>(Item);
  // A parameter of another list is refused, so one left from an earlier link is not deleted from
  // here.
  if (Param->Collection() != FParams) return false;
  // The order matters: the views let go of the item, then its wrapper is freed, and the parameter
  // itself goes last.
  AnnounceDeleted(Item);
  FreeWrapper(Item);
  delete Param;
  return true;
}

bool TOCParamSource::Allows(void*, Integer Code)
{
  using namespace TreeAllow;
  // Deleting is allowed for any parameter, unlike fields, where it depends on who owns them.
  return Code != AddChild && Code != ChooseCloses && Code != Hierarchy && Code != Drag;
}

String TOCParamSource::GetItemName(void* Item) { return Item ? static_cast<TParam*>(Item)->Name() : String(); }

void TOCParamSource::OCMModified(TMessage& Message)
{
  for (TObject* Object : ModifiedObjects(Message))
    if (Object && Object == Link()) {
      // One look at the parameters covers the whole message, so the other objects in it need no
      // handling.
      Follow();
      return;
    }
  // Changes of other objects, the wrappers among them, are left to the base class.
  TFakeTreeSource::OCMModified(Message);
}

void TOCParamSource::Follow()
{
  // Any change of the linked object is reported so, an edit of a parameter in the inspector too: the
  // wrappers stay while the parameters are the same ones (the inspector shows them), and only their names
  // are told again; new parameters (an SQL edit makes them) are read again.
  TParams* Now = ParamsOfProperty(Link(), FPropName);
  bool Same = Now == FParams;
  std::set<void*> Held;
  // The parameters there now are collected by address, as the wrappers are keyed the same way.
  for (Integer I = 0; Same && Now && I < Now->Count(); ++I) Held.insert(Now->Items(I));
  // Equal counts alone are not enough: an SQL edit can replace two parameters by two new ones.
  // With equal counts and each wrapper's key found in Held, the two sets are the same.
  Same = Same && Held.size() == FWrappers.size();
  for (const auto& Wrapper : FWrappers) Same = Same && Held.count(Wrapper.first) > 0;
  if (!Same) {
    // Also taken when the tree has not asked for its items yet, since the wrappers are then fewer
    // than the parameters.
    Reread();
    return;
  }
  std::vector<TItemTextRecord> Records;
  for (void* Item : Held) Records.push_back({static_cast<TParam*>(Item)->Name(), Item});
  AnnounceTexts(Records);
}

// ---------------------------------------------------------------------------------------------------
// Grid columns

TCustomDBGrid* TOCGridSource::Grid() const
{
  // Null when the source's collection is not a grid's columns; the callers then do nothing to a
  // grid.
  auto* Columns = dynamic_cast<TDBGridColumns*>(Collection());
  return Columns ? Columns->Grid() : nullptr;
}

namespace {

// A column's look set explicitly to what it shows now, so that the form stores it.
void StoreColumnDefaults(TColumn* Column)
{
  // These lines look idle, but a setter marks its value as assigned. Without them the column would
  // go on following the defaults of its field and grid.
  Column->SetAlignment(Column->Alignment());
  Column->SetColor(Column->Color());
  Column->SetReadOnly(Column->ReadOnly());
  Column->SetWidth(Column->Width());
}

}  // namespace

bool TOCGridSource::AddAllColumns()
{
  TCustomDBGrid* G = Grid();
  // A grid without a data source, or a data source without a data set, has no columns to offer.
  TDataSet* DataSet = G && G->DataSource() ? G->DataSource()->DataSet() : nullptr;
  if (!DataSet) return false;
  // Each column titled as its field is labelled, so a renamed field keeps its label in the saved columns.
  std::vector<String> Names, Titles;
  for (Integer I = 0; I < DataSet->Fields()->Count(); ++I) {
    Names.push_back(DataSet->Fields()->Fields(I)->FieldName());
    Titles.push_back(DataSet->Fields()->Fields(I)->DisplayLabel());
  }
  if (Names.empty()) {
    // A closed data set without persistent fields has no field objects, so the names come from its
    // definitions and serve as titles too.
    DataSet->FieldDefs()->Update();
    for (Integer I = 0; I < DataSet->FieldDefs()->Count(); ++I) Names.push_back(DataSet->FieldDefs()->Items(I)->Name());
    // Names and Titles must stay equally long, as the loop below reads both with one index.
    Titles = Names;
  }
  // Nothing to add: the columns there stay.
  if (Names.empty()) return false;
  TDBGridColumns* Columns = G->Columns();
  // Only the user's own columns are asked about; the ones the grid made from the fields give way, or No
  // would leave each column twice.
  Integer Answer = mrYes;
  if (G->IsColumnsStored()) {
    // Yes replaces the columns, No adds to them and Cancel changes nothing. With two stored
    // columns and five fields, Yes leaves five and No seven.
    Answer = MessageDlg(LoadStr(occonst::SReplaceColumns), mtConfirmation, {mbYes, mbNo, mbCancel}, 0);
    if (Answer == mrCancel) return false;
  }
  // One change for the grid: emptied on the way, it would fill itself with its own columns again.
  Columns->BeginUpdate();
  if (Answer == mrYes) Columns->Clear();
  for (std::size_t I = 0; I < Names.size(); ++I) {
    TColumn* Column = Columns->AddColumn();
    Column->SetFieldName(Names[I]);
    Column->Title()->SetCaption(Titles[I]);
    // Called after the field name is set, so that the stored alignment and width are those the
    // column takes from its field.
    StoreColumnDefaults(Column);
  }
  Columns->EndUpdate();
  // The current item may be a column that Clear has just removed.
  SetCurrentItem(nullptr);
  Changed();
  FormModified(G);
  return true;
}

void TOCGridSource::LoadDefaultValues()
{
  // CurrentItem is an untyped pointer to a TCollectionItem, so it is cast to that type first and
  // then checked; going straight to TColumn would skip the check.
  auto* Column = dynamic_cast<TColumn*>(static_cast<TObject*>(static_cast<TCollectionItem*>(CurrentItem())));
  // A column of another grid, or no column at all, is left alone.
  if (!Column || Column->Collection() != Collection()) return;
  StoreColumnDefaults(Column);
  if (TCustomDBGrid* G = Grid()) FormModified(G);
}

// ---------------------------------------------------------------------------------------------------
// Editors and verbs

namespace {

// A TParams property: the tree editor of the component's parameters.
class TOCParamEdit : public TClassProperty {
  CORVANE_CLASS(TOCParamEdit, TClassProperty, "OcDbTree")
public:
  using TClassProperty::TClassProperty;
  // The value cannot be typed in the inspector, where a fixed text stands for it; it is edited
  // through the dialog button.
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog, paReadOnly}; }
  String GetValue() override { return "(TParams)"; }
  void Edit() override
  {
    auto* Component = dynamic_cast<TComponent*>(GetComponent(0));
    if (!Component) return;
    bool Existed = false;
    // A component's property has one editor window: a second call finds the open one and brings it
    // to the front instead of building another source.
    TTreeEditForm* Form = FindTreeEditForm(Component, GetName(), Existed);
    if (!Existed) {
      // Owned by the form, so the source and its wrappers go away with the editor window.
      auto* Source = new TOCParamSource(Form);
      Source->SetLink(Component);
      Source->SetPropName(GetName());
      Form->SetSource(Source);
      // Gives the editor's property list the designer of the component's own form, so changes made
      // there count as changes of that form.
      Form->Properties->SetDesigner(ComponentDesigner(Component));
    }
    Form->Show();
    Form->BringToFront();
  }
};

// A grid's Columns: the tree editor through a grid source.
class TDBGridCollEdit : public TClassProperty {
  CORVANE_CLASS(TDBGridCollEdit, TClassProperty, "OcDbTree")
public:
  using TClassProperty::TClassProperty;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog, paReadOnly}; }
  String GetValue() override { return "(TDbGridColumns)"; }
  void Edit() override
  {
    // The source class is passed along, so the columns get the grid source with its own verbs
    // instead of a plain collection source.
    if (auto* Component = dynamic_cast<TComponent*>(GetComponent(0)))
      OpenPersistentTreeEditor(Component, TOCGridSource::StaticClass(), GetName());
  }
};

}  // namespace

// PropName of a parameter source: the properties of its Link that hold parameters.
class TParamPropName : public TPropNameEditor {
  CORVANE_CLASS(TParamPropName, TPropNameEditor, "OcDbTree")
public:
  using TPropNameEditor::TPropNameEditor;
  void GetValues(const TGetStrProc& Proc) override
  {
    for (const String& Name : ParamsPropertyNames(GetInstance())) Proc(Name);
  }
  // The names have to come from the linked component, not from the source being edited. Without a
  // link the result is null and the list of values stays empty.
  TPersistent* GetInstance() override
  {
    auto* Source = dynamic_cast<TOCParamSource*>(GetComponent(0));
    return Source ? Source->Link() : nullptr;
  }
};

namespace {

void AddFieldsVerb(TComponent* Component)
{
  // Verbs receive a plain TComponent, so each casts to the class it was registered for and does
  // nothing for another.
  if (auto* Source = dynamic_cast<TOCFieldSource*>(Component)) Source->AddFields();
}

void AddAllColumnsVerb(TComponent* Component)
{
  if (auto* Source = dynamic_cast<TOCGridSource*>(Component)) Source->AddAllColumns();
}

void LoadDefaultValuesVerb(TComponent* Component)
{
  if (auto* Source = dynamic_cast<TOCGridSource*>(Component)) Source->LoadDefaultValues();
}

void FieldsEditorVerb(TComponent* Component) { OpenTreeEditor(Component, "Fields", ""); }

template <class TDialog>
bool AskClientDataSetFile(String& FileName)
{
  // One body serves the save and the open dialog. The dialog has no owner and ends with this call;
  // on Cancel, FileName is left unchanged.
  TDialog Dialog(nullptr);
  Dialog.SetFilter(LoadStr(occonst::SClientDataSetFilter));
  Dialog.SetFileName(LoadStr(occonst::SClientDataSetExt));
  if (!Dialog.Execute()) return false;
  FileName = Dialog.FileName();
  return true;
}

void SaveToFileVerb(TComponent* Component)
{
  auto* Client = dynamic_cast<TClientDataSet*>(Component);
  String FileName;
  if (!Client || !AskClientDataSetFile<TSaveDialog>(FileName)) return;
  // A closed data set is opened first, as there would be no records to write otherwise. It stays
  // open afterwards.
  if (!Client->Active()) Client->Open();
  Client->SaveToFile(FileName);
}

void LoadFromFileVerb(TComponent* Component)
{
  auto* Client = dynamic_cast<TClientDataSet*>(Component);
  String FileName;
  if (!Client || !AskClientDataSetFile<TOpenDialog>(FileName)) return;
  Client->LoadFromFile(FileName);
  // Loading changes the data held by a component of the form, so the form is told; saving to a
  // file changes nothing there and does not.
  FormModified(Client);
}

// The records of another data set of the form, through a provider that lives as long as the copy.
void AssignLocalDataVerb(TComponent* Component)
{
  auto* Client = dynamic_cast<TClientDataSet*>(Component);
  if (!Client || !Client->Owner()) return;
  TStringList Names;
  TComponent* Owner = Client->Owner();
  // Offers the data sets with the same owner as the client data set, by component name, because
  // the chosen one is looked up again by that name.
  for (Integer I = 0; I < Owner->ComponentCount(); ++I)
    if (dynamic_cast<TDBDataSet*>(Owner->Components(I))) Names.Add(Owner->Components(I)->Name());
  if (Names.Count() == 0) return;
  // If more than one name is chosen, the first one is used.
  if (!SelectStrings(&Names, LoadStr(occonst::SSelectDataSource), 0, 0) || Names.Count() == 0) return;
  auto* Source = dynamic_cast<TDataSet*>(Owner->FindComponent(Names.Strings(0)));
  if (!Source) return;
  TProvider Provider(nullptr);
  Provider.SetDataSet(Source);
  Integer Count = 0;
  // -1 asks for all records in one packet. The client data set takes the packet over and has no
  // link to the source afterwards.
  Client->SetDataPacket(Provider.GetRecords(-1, Count));
  if (!Client->Active()) Client->Open();
  FormModified(Client);
}

}  // namespace

CORVANE_PUBLISHED(TOCParamEdit, C) {}
CORVANE_PUBLISHED(TDBGridCollEdit, C) {}
CORVANE_PUBLISHED(TParamPropName, C) {}

void RegisterDataSetTools()
{
  // Verbs are registered with the application object and are skipped without one; the property
  // editors below do not depend on it.
  if (OCApplication) {
    TActionList* Actions = OCApplication->Actions();
    Actions->RegisterComponentActionProc(LoadStr(occonst::SAddFields), "", TOCFieldSource::StaticClass(), &AddFieldsVerb);
    Actions->RegisterComponentActionProc(LoadStr(occonst::SAddAllColumns), "", TOCGridSource::StaticClass(),
                                         &AddAllColumnsVerb);
    Actions->RegisterComponentActionProc(LoadStr(occonst::SLoadDefaultValues), "", TOCGridSource::StaticClass(),
                                         &LoadDefaultValuesVerb);
    Actions->RegisterComponentActionProc(LoadStr(occonst::SFieldsEditor), "", TDataSet::StaticClass(),
                                         &FieldsEditorVerb);
    Actions->RegisterComponentAction(LoadStr(occonst::SParamsEditor), "", TQuery::StaticClass(), "Params");
    Actions->RegisterComponentAction(LoadStr(occonst::SParamsEditor), "", TStoredProc::StaticClass(), "Params");
  }
  // No component class and no property name are given, so the editor serves the columns property
  // of any grid; the parameter editor below is registered in the same way.
  RegisterPropertyEditor<TDBGridCollEdit>(TDBGridColumns::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TOCParamEdit>(TParams::StaticClass()->ClassInfo(), nullptr, "");
  if (OCApplication) {
    TActionList* Actions = OCApplication->Actions();
    Actions->RegisterComponentActionProc(LoadStr(occonst::SSaveToFileVerb), "", TClientDataSet::StaticClass(),
                                         &SaveToFileVerb);
    Actions->RegisterComponentActionProc(LoadStr(occonst::SLoadFromFileVerb), "", TClientDataSet::StaticClass(),
                                         &LoadFromFileVerb);
    Actions->RegisterComponentActionProc(LoadStr(occonst::SAssignLocalData), "", TClientDataSet::StaticClass(),
                                         &AssignLocalDataVerb);
  }
  // Limited to this class and this property, since the editor applies to strings, and other string
  // properties must keep their usual editor.
  RegisterPropertyEditor<TParamPropName>(TypeInfo<String>(), TOCParamSource::StaticClass(), "PropName");
  RegisterPropertyEditor<TComponentProperty>(TPersistent::StaticClass()->ClassInfo(), TOCParamSource::StaticClass(), "");
  // Makes the field source the one that belongs to data sets when a tree editor is opened on them.
  RegisterTreeSource(TDataSet::StaticClass(), TOCFieldSource::StaticClass(), "");
}

void RegisterDataSetSources()
{
  // The registration hook may be null, and the components are then not put on a palette page.
  if (RegisterComponentsProc)
    RegisterComponents(LoadStr(occonst::SPageOrrinTree), {TOCParamSource::StaticClass(), TOCFieldSource::StaticClass(),
                                                          TOCGridSource::StaticClass()});
}
