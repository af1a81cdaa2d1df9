// The field family, the field and index definitions, and TFields.
#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DB.h"
#include "platform/db/DBDetail.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using namespace DBConsts;

// Optional hook for whoever wants to hear of registered field classes. While it is null,
// RegisterFields does the class registration alone.
TRegisterFieldsProc RegisterFieldsProc = nullptr;

// Registers under its class name each class that GetClass does not find yet, so a second call with
// the same classes registers nothing twice. The hook still receives the full list, including
// classes that were registered before the call.
void RegisterFields(std::span<const TClass> FieldClasses)
{
  for (TClass Class : FieldClasses)
    if (!GetClass(Class->ClassName())) RegisterClass(Class);
  if (RegisterFieldsProc) RegisterFieldsProc(FieldClasses);
}

// Turns an enumerator into a readable name by cutting the two-letter prefix: ftMemo gives "Memo".
// A name of two characters or fewer comes back whole. The binary and blob fields build their
// placeholder texts from this.
String FieldTypeName(TFieldType Type)
{
  String Name = GetEnumName(TypeInfo<TFieldType>(), Type);
  return Name.size() > 2 ? Name.substr(2) : Name;
}

// Maps a data type to the class that holds it, or to nullptr for a type not listed, so a caller
// must test the result. Several types share a class, and the constructor of that class sets its
// own FDataType: a field made for ftGuid or ftFixedChar starts out as ftString, one made for
// ftTimeStamp as ftDateTime.
TClass DefaultFieldClass(TFieldType Type)
{
  switch (Type) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid: return TStringField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: case ftTimeStamp: return TDateTimeField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftMemo: case ftFmtMemo: case ftWideMemo: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return TBlobField::StaticClass();
    default: return nullptr;
  }
}

namespace {
// Copies the current global settings at each call and changes the decimal separator alone, so
// later changes to FormatSettings are picked up. The float and BCD fields use it as their second
// try at reading a text.
TFormatSettings DotSettings()
{
  TFormatSettings S = FormatSettings;
  S.DecimalSeparator = '.';
  return S;
}

// Treats a variant that was never assigned like a database null. The getters and setters below
// test with this before converting, because the typed conversions expect a real value.
bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Field definitions

CORVANE_PUBLISHED(TFieldDef, C)
{
  // The defaults declared here have to agree with what a new object holds: a property equal to its
  // default is left out of a form file, and on loading the constructor's value stands in for it.
  C.Property("Name", &TFieldDef::Name, &TFieldDef::SetName);
  C.Property("DataType", &TFieldDef::DataType, &TFieldDef::SetDataType).Default(ftUnknown);
  C.Property("Precision", &TFieldDef::Precision, &TFieldDef::SetPrecision).Default(0);
  C.Property("Size", &TFieldDef::Size, &TFieldDef::SetSize).Default(0);
}

TFieldDef::TFieldDef(TCollection* Collection) : TCollectionItem(Collection)
{
  // The number is the collection's count once the base constructor has run, or 0 without a
  // collection. It is fixed here: Assign does not copy it, so a definition filled from another one
  // keeps its own number.
  FFieldNo = Collection ? Collection->Count() : 0;
}

void TFieldDef::SetName(const String& Value) { FName = Value; }

void TFieldDef::Assign(TPersistent* Source)
{
  auto* Other = dynamic_cast<TFieldDef*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FName = Other->FName;
  FDataType = Other->FDataType;
  FSize = Other->FSize;
  FPrecision = Other->FPrecision;
  FRequired = Other->FRequired;
  FGenerated = Other->FGenerated;
}

// Builds a field from this definition without attaching it to a data set. That order lets the
// name, size and flags be set freely, as these setters ask an attached data set to be closed. The
// caller joins the field to its data set afterwards, by which time it has the name that
// TFields::Add demands.
TField* TFieldDef::CreateField(TComponent* Owner)
{
  TClass Class = FieldClass();
  // Raised before anything is created, so a definition of an unsupported type leaves no half-made
  // field behind.
  if (!Class) DatabaseErrorFmt("Field '%s' is of an unknown type", {FName});
  auto* Field = static_cast<TField*>(TComponentClass(Class).Create(Owner));
  Field->SetFieldName(FName);
  // A BCD definition with size 0 leaves the size alone, so the field keeps the 4 decimal places
  // set by its constructor. Other types take the size as it stands, 0 included.
  if (FDataType != ftBCD || FSize != 0) Field->SetSize(FSize);
  if (auto* BCD = dynamic_cast<TBCDField*>(Field)) BCD->SetPrecision(FPrecision);
  Field->SetRequired(FRequired && !FGenerated);
  // A value the database produces itself cannot be demanded from the user, so auto-increment and
  // generated fields are not required even when the definition says so.
  if (FDataType == ftAutoInc || FGenerated) Field->SetRequired(false);
  return Field;
}

CORVANE_PUBLISHED(TFieldDefs, C) {}

TFieldDefs::TFieldDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, TFieldDef::StaticClass()) {}

// Both checks come before AddFieldDef, so a refused name leaves the collection as it was. Names
// are compared without regard to case: after "Name", adding "NAME" raises the duplicate error.
void TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, bool Required)
{
  if (Name.empty()) DatabaseError(SFieldNameMissing);
  if (IndexOf(Name) >= 0) DatabaseErrorFmt(SDuplicateFieldName, {Name});
  TFieldDef* Def = AddFieldDef();
  Def->SetName(Name);
  Def->SetDataType(DataType);
  Def->SetSize(Size);
  Def->SetRequired(Required);
}

// Linear search without regard to case. It gives -1 for an unknown name, where Find raises an
// error instead.
Integer TFieldDefs::IndexOf(const String& Name) const
{
  for (Integer I = 0; I < Count(); ++I)
    if (AnsiSameText(Items(I)->Name(), Name)) return I;
  return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const
{
  Integer I = IndexOf(Name);
  if (I < 0) DatabaseErrorFmt(SFieldNotFound, {Name});
  return Items(I);
}

// Gives nullptr when the owner is missing or is not a data set, which Update relies on to do
// nothing in that case.
TDataSet* TFieldDefs::DataSet() const { return dynamic_cast<TDataSet*>(Owner()); }

// ---------------------------------------------------------------------------------------------------
// Index definitions

CORVANE_PUBLISHED(TIndexDef, C)
{
  C.Property("Name", &TIndexDef::Name, &TIndexDef::SetName);
  C.Property("CaseInsFields", &TIndexDef::CaseInsFields, &TIndexDef::SetCaseInsFields);
  C.Property("DescFields", &TIndexDef::DescFields, &TIndexDef::SetDescFields);
  C.Property("Expression", &TIndexDef::Expression, &TIndexDef::SetExpression);
  C.Property("Fields", &TIndexDef::Fields, &TIndexDef::SetFields);
  C.Property("Options", &TIndexDef::Options, &TIndexDef::SetOptions).Default(TIndexOptions{});
  C.Property("Source", &TIndexDef::Source, &TIndexDef::SetSource);
  C.Property("GroupingLevel", &TIndexDef::GroupingLevel, &TIndexDef::SetGroupingLevel).Default(0);
}

TIndexDef::TIndexDef(TCollection* Collection) : TCollectionItem(Collection) {}

void TIndexDef::Assign(TPersistent* Source)
{
  auto* Other = dynamic_cast<TIndexDef*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FName = Other->FName;
  FFields = Other->FFields;
  FOptions = Other->FOptions;
  FExpression = Other->FExpression;
  FSource = Other->FSource;
  FDescFields = Other->FDescFields;
  FCaseInsFields = Other->FCaseInsFields;
  FGroupingLevel = Other->FGroupingLevel;
}

CORVANE_PUBLISHED(TIndexDefs, C) {}

TIndexDefs::TIndexDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, TIndexDef::StaticClass()) {}

void TIndexDefs::Add(const String& Name, const String& Fields, TIndexOptions Options)
{
  TIndexDef* Def = AddIndexDef();
  Def->SetName(Name);
  Def->SetFields(Fields);
  Def->SetOptions(Options);
}

Integer TIndexDefs::IndexOf(const String& Name) const
{
  for (Integer I = 0; I < Count(); ++I)
    if (AnsiSameText(Items(I)->Name(), Name)) return I;
  return -1;
}

TIndexDef* TIndexDefs::Find(const String& Name) const
{
  Integer I = IndexOf(Name);
  if (I < 0) DatabaseErrorFmt(SIndexNotFound, {Name});
  return Items(I);
}

// Looks for an index whose leading fields are the wanted ones in the same order. Wanted "A;B" is
// met by an index on "A;B;C" but not by one on "B;A" or on "A" alone. The first match in the
// collection wins, even if a later index fits exactly; nullptr means there is none.
TIndexDef* TIndexDefs::GetIndexForFields(const String& Fields, bool CaseInsensitive) const
{
  std::vector<String> Wanted = DBDetail::SplitFieldNames(Fields);
  for (Integer I = 0; I < Count(); ++I) {
    TIndexDef* Def = Items(I);
    // An expression index is passed over, since its order comes from the expression and not from a
    // list of fields.
    if (Def->Options().Contains(ixExpression)) continue;
    // The case rule has to agree both ways: a case-insensitive index does not serve a
    // case-sensitive request, nor the reverse.
    if (CaseInsensitive != Def->Options().Contains(ixCaseInsensitive)) continue;
    std::vector<String> Has = DBDetail::SplitFieldNames(Def->Fields());
    // This must precede std::equal, which is given no end for Has and would read past it if the
    // index had fewer fields than are wanted.
    if (Has.size() < Wanted.size()) continue;
    if (std::equal(Wanted.begin(), Wanted.end(), Has.begin(), [](const String& A, const String& B) { return AnsiSameText(A, B); }))
      return Def;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TFields

CORVANE_PUBLISHED(TFields, C) {}

TField* TFields::Fields(Integer Index) const
{
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError);
  return FList[std::size_t(Index)];
}

// Returns nullptr when no field has the name; callers that need the field use FieldByName, which
// raises. The comparison ignores case, so "id" finds "ID".
TField* TFields::FindField(const String& Name) const
{
  for (TField* Field : FList)
    if (AnsiSameText(Field->FieldName(), Name)) return Field;
  return nullptr;
}

TField* TFields::FieldByName(const String& Name) const
{
  TField* Field = FindField(Name);
  if (!Field) {
    // Names the data set in the message when it has a name. DatabaseErrorFmt does not return, so
    // the plainer message below is reached just when there is no named data set.
    if (FDataSet && !FDataSet->Name().empty()) DatabaseErrorFmt("%s: " + String(SFieldNotFound), {FDataSet->Name(), Name});
    DatabaseErrorFmt(SFieldNotFound, {Name});
  }
  return Field;
}

TField* TFields::FieldByNumber(Integer FieldNo) const
{
  for (TField* Field : FList)
    if (Field->FieldNo() == FieldNo) return Field;
  return nullptr;
}

Integer TFields::IndexOf(const TField* Field) const
{
  auto It = std::find(FList.begin(), FList.end(), Field);
  return It == FList.end() ? -1 : Integer(It - FList.begin());
}

// A field must have its name before it joins the list, and the name must be new to it, ignoring
// case. Both tests run before the insertion, so a refusal leaves the list unchanged.
void TFields::Add(TField* Field)
{
  if (Field->FieldName().empty()) DatabaseError(SFieldNameMissing);
  if (FindField(Field->FieldName())) DatabaseErrorFmt(SDuplicateFieldName, {Field->FieldName()});
  FList.push_back(Field);
}

// Drops the pointer from the list and does not delete the field. A field that is not in the list
// is ignored, which lets the destructor and SetDataSet call this without asking first.
void TFields::Remove(TField* Field) { std::erase(FList, Field); }

// NewIndex counts positions in the list after the field was taken out. With A, B, C, moving A to 1
// first leaves B, C and then gives B, A, C.
void TFields::Move(TField* Field, Integer NewIndex)
{
  Remove(Field);
  // Clamped after the removal, when Count is one lower. A negative index puts the field first and
  // one that is too large puts it last, so the iterator below stays within the list.
  NewIndex = std::clamp(NewIndex, 0, Count());
  FList.insert(FList.begin() + NewIndex, Field);
}

// ---------------------------------------------------------------------------------------------------
// TField

CORVANE_PUBLISHED(TField, C)
{
  C.Property("Alignment", &TField::Alignment, &TField::SetAlignment).Default(taLeftJustify);
  C.Property("CustomConstraint", &TField::CustomConstraint, &TField::SetCustomConstraint);
  C.Property("ConstraintErrorMessage", &TField::ConstraintErrorMessage, &TField::SetConstraintErrorMessage);
  C.Property("DefaultExpression", &TField::DefaultExpression, &TField::SetDefaultExpression);
  C.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel).Stored(&TField::IsDisplayLabelStored);
  C.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth).Stored(&TField::IsDisplayWidthStored);
  C.Property("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
  C.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
  C.Property("ImportedConstraint", &TField::ImportedConstraint, &TField::SetImportedConstraint);
  // The index is the field's place in the data set's list, not a value of its own, so it is not
  // written to the form.
  C.Property("Index", &TField::Index, &TField::SetIndex).Stored(false);
  C.Property("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
  C.Property("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields);
  C.Property("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField);
  C.Property("KeyFields", &TField::KeyFields, &TField::SetKeyFields);
  C.Property("LookupCache", &TField::LookupCache, &TField::SetLookupCache).Default(false);
  C.Property("Origin", &TField::Origin, &TField::SetOrigin);
  C.Property("ProviderFlags", &TField::ProviderFlags, &TField::SetProviderFlags)
      .Default(TProviderFlags{pfInUpdate, pfInWhere});
  C.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
  C.Property("Required", &TField::Required, &TField::SetRequired).Default(false);
  C.Property("Visible", &TField::Visible, &TField::SetVisible).Default(true);
  // The older forms' way of saying FieldKind: read here, written after the published properties (see
  // DefineProperties), where readers of those forms look for it.
  C.Property("Calculated", &TField::Calculated, &TField::SetCalculated).Default(false).Stored(false);
  C.Property("Lookup", &TField::Lookup, &TField::SetLookup).Default(false).Stored(false);
  C.Property("OnChange", &TField::FOnChange, &TField::FOnChange);
  C.Property("OnGetText", &TField::FOnGetText, &TField::FOnGetText);
  C.Property("OnSetText", &TField::FOnSetText, &TField::FOnSetText);
  C.Property("OnValidate", &TField::FOnValidate, &TField::FOnValidate);
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField()
{
  // Takes the field out of the lookup data set's list of users first, so that data set is not left
  // with a pointer to a deleted field.
  ForgetLookupDataSet();
  if (FDataSet) {
    FDataSet->FFields->Remove(this);
    // Listeners hear of the shorter field list only from an open data set that is not itself being
    // destroyed. The field has already left the list by then, so a listener that walks it does not
    // meet this object.
    if (FDataSet->Active() && !FDataSet->ComponentState().Contains(csDestroying))
      FDataSet->DataEvent(deFieldListChange, 0);
  }
}

// Moves the field from one data set to another, both of which must be closed. The field needs its
// name beforehand because TFields::Add refuses an empty or duplicate one. Null detaches the field.
void TField::SetDataSet(TDataSet* Value)
{
  if (Value == FDataSet) return;
  if (Value) Value->CheckInactive();
  if (FDataSet) {
    // A data set that is being destroyed is not asked to be closed, so its fields can still be
    // detached during teardown.
    if (!FDataSet->ComponentState().Contains(csDestroying)) FDataSet->CheckInactive();
    FDataSet->FFields->Remove(this);
  }
  if (Value) Value->FFields->Add(this);
  FDataSet = Value;
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* Value)
{
  if (auto* DataSet = dynamic_cast<TDataSet*>(Value)) SetDataSet(DataSet);
}

void TField::ReadState(TReader* Reader)
{
  TComponent::ReadState(Reader);
  // Joined after reading: the field name is known only then.
  if (auto* DataSet = dynamic_cast<TDataSet*>(Reader->Parent())) SetDataSet(DataSet);
}

// The link to the lookup data set is a plain pointer, so it has to be cleared when that component
// goes away. ForgetLookupDataSet runs before the assignment because it finds the list to leave
// through FLookupDataSet.
void TField::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) {
    ForgetLookupDataSet();
    FLookupDataSet = nullptr;
  }
}

void TField::DefineProperties(TFiler* Filer)
{
  TComponent::DefineProperties(Filer);
  // Form files carry a calculated or lookup field's kind twice: FieldKind, and the flag older readers know.
  Filer->DefineProperty(
      "Calculated", [this](TReader& Reader) { SetCalculated(Reader.ReadBoolean()); },
      [](TWriter& Writer) { Writer.WriteBoolean(true); }, FFieldKind == fkCalculated);
  Filer->DefineProperty(
      "Lookup", [this](TReader& Reader) { SetLookup(Reader.ReadBoolean()); },
      [](TWriter& Writer) { Writer.WriteBoolean(true); }, FFieldKind == fkLookup);
}

void TField::SetFieldName(const String& Value)
{
  if (Value == FFieldName) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    TField* Other = FDataSet->FindField(Value);
    // Finding the field itself is no conflict: renaming "id" to "ID" finds this same field, since
    // the search ignores case.
    if (Other && Other != this) DatabaseErrorFmt(SDuplicateFieldName, {Value});
  }
  FFieldName = Value;
  PropertyChanged(true);
}

void TField::SetFieldKind(TFieldKind Value)
{
  if (Value == FFieldKind) return;
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = Value;
}

// Clearing the flag affects a calculated field alone. A lookup field that receives Calculated =
// false stays a lookup field, so the order in which the two old flags are read does no harm.
// SetLookup mirrors this.
void TField::SetCalculated(bool Value)
{
  if (Value) SetFieldKind(fkCalculated);
  else if (FFieldKind == fkCalculated) SetFieldKind(fkData);
}

void TField::SetLookup(bool Value)
{
  if (Value) SetFieldKind(fkLookup);
  else if (FFieldKind == fkLookup) SetFieldKind(fkData);
}

// Gives -1 for a field without a data set.
Integer TField::Index() const { return FDataSet ? FDataSet->FFields->IndexOf(this) : -1; }

// Reorders the field within its data set by TFields::Move, which clamps the index. Without a data
// set there is no order, and the call has no effect. An open data set tells its listeners that the
// layout changed.
void TField::SetIndex(Integer Value)
{
  if (!FDataSet) return;
  FDataSet->FFields->Move(this, Value);
  if (FDataSet->Active()) FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetSize(Integer Value)
{
  if (FDataSet) FDataSet->CheckInactive();
  if (Value < 0) DatabaseError(SInvalidFieldSize);
  FSize = Value;
}

void TField::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  PropertyChanged(false);
}

// A label equal to the field name is stored as empty, meaning that the field has no label of its
// own. The comparison with the old label comes after this step, so setting the name as label on an
// unlabelled field raises no event.
void TField::SetDisplayLabel(const String& Value)
{
  String Label = Value == FFieldName ? String() : Value;
  if (Label == FDisplayLabel) return;
  FDisplayLabel = Label;
  PropertyChanged(true);
}

// A width above 0 that was set explicitly wins; otherwise the data type decides. For ftString it
// is the size held between 1 and 40: size 20 gives 20, size 255 gives 40, size 0 gives 1.
Integer TField::DisplayWidth() const
{
  if (FDisplayWidth > 0) return FDisplayWidth;
  switch (FDataType) {
    case ftString: return std::clamp(FSize, 1, 40);
    case ftSmallint: case ftWord: return 6;
    case ftInteger: case ftAutoInc: return 11;
    case ftLargeint: return 15;
    case ftBoolean: return 5;
    case ftFloat: case ftCurrency: case ftBCD: return 10;
    case ftDate: case ftTime: return 10;
    case ftDateTime: return 18;
    default: return 10;
  }
}

void TField::SetDisplayWidth(Integer Value)
{
  if (Value == FDisplayWidth) return;
  FDisplayWidth = Value;
  PropertyChanged(true);
}

void TField::SetEditMask(const String& Value)
{
  FEditMask = Value;
  PropertyChanged(false);
}

void TField::SetReadOnly(bool Value)
{
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  PropertyChanged(true);
}

void TField::SetVisible(bool Value)
{
  if (Value == FVisible) return;
  FVisible = Value;
  PropertyChanged(true);
}

// Keeps two registrations in step with the pointer: the free notification, which lets Notification
// clear it, and the entry in FLookupUsers. Both are taken back from the old data set while
// FLookupDataSet still points to it, then made with the new one. Null just removes the link.
void TField::SetLookupDataSet(TDataSet* Value)
{
  if (Value == FLookupDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  ForgetLookupDataSet();
  FLookupDataSet = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->FLookupUsers.push_back(this);
  }
}

void TField::ForgetLookupDataSet()
{
  // A data set being destroyed has no list left to leave.
  if (FLookupDataSet && !FLookupDataSet->ComponentState().Contains(csDestroying))
    std::erase(FLookupDataSet->FLookupUsers, this);
}

void TField::SetLookupKeyFields(const String& Value)
{
  if (FDataSet) FDataSet->CheckInactive();
  FLookupKeyFields = Value;
}

void TField::SetLookupResultField(const String& Value)
{
  if (FDataSet) FDataSet->CheckInactive();
  FLookupResultField = Value;
}

void TField::SetKeyFields(const String& Value)
{
  if (FDataSet) FDataSet->CheckInactive();
  FKeyFields = Value;
}

// Tells listeners that they must redraw: deLayoutChange when columns may change, such as a width
// or visibility, deDataSetChange when just the shown text does. A closed or absent data set has
// nobody to tell, so the setters call this without a test.
void TField::PropertyChanged(bool LayoutAffected)
{
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

// The field holds no data itself. The data set supplies the value for its current state, and a
// field without a data set reads as null.
Variant TField::Value() const { return FDataSet ? FDataSet->GetFieldValue(this) : Null(); }

bool TField::IsNull() const { return IsNullish(Value()); }

Variant TField::OldValue() const { return FDataSet ? FDataSet->GetOldFieldValue(this) : Null(); }

// The common way in for the typed setters: check that writing is allowed, convert to the field's
// type, validate, then hand the value to the data set. An error at one of these steps leaves the
// data set's value untouched.
void TField::SetValue(const Variant& V)
{
  if (!FDataSet) DatabaseErrorFmt(SFieldNotFound, {FFieldName});
  TDataSetState State = FDataSet->State();
  bool Calculating = State == dsCalcFields || State == dsInternalCalc;
  // While calculated values are being filled in, and while a search key is being entered, the
  // read-only tests are skipped; without that, OnCalcFields could not fill a calculated field. In
  // other states a read-only field, or one whose kind is not data, lookup or internal calculation,
  // refuses the value.
  if (!Calculating && State != dsSetKey) {
    if (FReadOnly || (FFieldKind != fkData && FFieldKind != fkLookup && FFieldKind != fkInternalCalc))
      DatabaseErrorFmt(SFieldReadOnly, {DisplayName()});
  }
  // Null and unassigned values both become null and skip the conversion. A lookup field set
  // outside a calculation passes its value on as given; the rest go through CoerceValue, which
  // raises if the value does not suit the type.
  Variant Stored = IsNullish(V) ? Null() : (FFieldKind == fkLookup && !Calculating ? V : CoerceValue(V));
  // Validation applies to record edits. Calculated values and search keys are not put through the
  // range check or OnValidate.
  if (State == dsEdit || State == dsInsert) Validate(Stored);
  FDataSet->SetFieldValue(this, Stored);
}

// Runs the range check, then OnValidate, which rejects the value by raising an exception. Value is
// expected to be coerced already, since the range checks convert it directly. Null skips the range
// check but still reaches the handler.
void TField::Validate(const Variant& Value)
{
  if (!IsNullish(Value)) CheckRange(Value);
  if (!FOnValidate.Assigned()) return;
  // OnValidate reads the value about to be stored through the field.
  TDataSet* DS = FDataSet;
  Integer Slot = FSlot;
  // The new value is lent to the edit buffer for the duration of the handler and the old one put
  // back on both ways out. Storing is left to SetFieldValue afterwards, so whatever the handler
  // itself writes to this slot does not last.
  Variant Saved = DS->FEditBuffer[std::size_t(Slot)];
  DS->FEditBuffer[std::size_t(Slot)] = Value;
  try {
    FOnValidate(this);
  } catch (...) {
    DS->FEditBuffer[std::size_t(Slot)] = Saved;
    throw;
  }
  DS->FEditBuffer[std::size_t(Slot)] = Saved;
}

// Does not return. The typed getters below that consist of this call alone count on it, and a
// field class supports a type by overriding the getter.
void TField::AccessError(const char* TypeName) const { DatabaseErrorFmt(SFieldAccessError, {DisplayName(), String(TypeName)}); }

Variant TField::CoerceValue(const Variant& V) const { return V; }

Variant TField::ConvertText(const String& Text) const { return CoerceValue(Text); }

// Null reads as an empty text. Booleans and dates are turned into text here explicitly; the rest
// is left to VarToStr.
String TField::GetAsString() const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  if (VarType(V) == varBoolean) return bool(V) ? "True" : "False";
  if (VarType(V) == varDate) return DateTimeToStr(VarToDateTime(V));
  return VarToStr(V);
}

// An empty text clears the field to null. Other text goes through ConvertText, which a class
// overrides when typed text needs different reading from a plain variant.
void TField::SetAsString(const String& Value) { SetValue(Value.empty() ? Null() : ConvertText(Value)); }

Integer TField::GetAsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(Integer Value) { SetValue(Value); }
double TField::GetAsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double Value) { SetValue(Value); }
// Goes through the virtual GetAsFloat, so a class that supports Float gets Currency with it, and
// one that does not raises the error for Float.
Currency TField::GetAsCurrency() const { return Currency::FromExtended(GetAsFloat()); }
void TField::SetAsCurrency(Currency Value) { SetValue(Value); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool Value) { SetValue(Value); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime Value) { SetValue(VarFromDateTime(Value)); }

String TField::GetText(bool) const { return GetAsString(); }

// The text for editing; DisplayText is the one for showing, and the handler's last argument tells
// them apart. An assigned OnGetText replaces the default and starts from an empty result, so it
// must supply the text in full. It should read the value itself, as asking for Text or DisplayText
// there would call it again.
String TField::Text() const
{
  String Result;
  if (FOnGetText.Assigned()) FOnGetText(const_cast<TField*>(this), Result, false);
  else Result = GetText(false);
  return Result;
}

String TField::DisplayText() const
{
  String Result;
  if (FOnGetText.Assigned()) FOnGetText(const_cast<TField*>(this), Result, true);
  else Result = GetText(true);
  return Result;
}

void TField::SetText(const String& Value)
{
  if (FOnSetText.Assigned()) FOnSetText(this, Value);
  else SetAsString(Value);
}

// A lookup field is changed by way of its key fields, so it can be modified when each field named
// in KeyFields exists and can be modified. The question recurses if a key is itself a lookup
// field. Calculated fields answer false.
bool TField::CanModify() const
{
  if (FReadOnly || !FDataSet || !FDataSet->CanModify()) return false;
  if (FFieldKind == fkLookup) {
    for (const String& Key : DBDetail::SplitFieldNames(FKeyFields)) {
      TField* KeyField = FDataSet->FindField(Key);
      if (!KeyField || !KeyField->CanModify()) return false;
    }
    return true;
  }
  return FFieldKind == fkData || FFieldKind == fkInternalCalc;
}

bool TField::IsIndexField() const { return FDataSet && FDataSet->IsIndexField(this); }

void TField::FocusControl()
{
  // The field's own address travels as the event's argument, so that a listener can tell whether
  // it shows this field.
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(this));
}

bool TField::IsValidChar(Char C) const { return C != 0; }

bool TField::IsBlob() const { return dynamic_cast<const TBlobField*>(this) != nullptr; }

// A null source clears the field. Another field's value goes through SetValue, so read-only,
// conversion and validation rules apply as they do to typed input.
void TField::Assign(TPersistent* Source)
{
  if (!Source) {
    Clear();
    return;
  }
  if (auto* Other = dynamic_cast<TField*>(Source)) {
    SetValue(Other->Value());
    return;
  }
  TComponent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------------
// TStringField

CORVANE_PUBLISHED(TStringField, C)
{
  C.Property("EditMask", &TStringField::EditMask, &TStringField::SetEditMask);
  C.Property("FixedChar", &TStringField::FixedChar, &TStringField::SetFixedChar).Default(false);
  C.Property("Size", &TStringField::Size, &TStringField::SetSize).Default(20);
  C.Property("Transliterate", &TStringField::Transliterate, &TStringField::SetTransliterate).Default(true);
}

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
  FDataType = ftString;
  // Has to match the default of Size declared above, since a size of 20 is not written to the
  // form.
  FSize = 20;
}

// Uses the same texts for booleans and dates as GetAsString does, so True stored in a string field
// reads back as "True".
Variant TStringField::CoerceValue(const Variant& V) const
{
  if (VarType(V) == varBoolean) return String(bool(V) ? "True" : "False");
  if (VarType(V) == varDate) return DateTimeToStr(VarToDateTime(V));
  // A string field keeps the whole of a text: the database, not the field's size, says what fits.
  return VarToStr(V);
}

// A null field reads as an empty text, which is not a number, so this raises EConvertError where
// an integer field would give 0. Float and Currency behave alike. Blanks around the number are
// accepted.
Integer TStringField::GetAsInteger() const
{
  String S = GetAsString();
  Integer Result = 0;
  if (!TryStrToInt(Trim(S), Result)) throw EConvertError(Format("'%s' is not a valid integer value", {S}));
  return Result;
}

double TStringField::GetAsFloat() const
{
  String S = GetAsString();
  double Result = 0;
  if (!TryStrToFloat(Trim(S), Result)) throw EConvertError(Format("'%s' is not a valid floating point value", {S}));
  return Result;
}

Currency TStringField::GetAsCurrency() const
{
  String S = GetAsString();
  Currency Result;
  if (!TryStrToCurr(Trim(S), Result)) throw EConvertError(Format("'%s' is not a valid floating point value", {S}));
  return Result;
}

bool TStringField::GetAsBoolean() const
{
  String S = GetAsString();
  // The first letter decides, without trimming: "Yes" and "t" are true, while "1", an empty text
  // or " True" with a leading blank are false.
  return !S.empty() && (S[0] == 'T' || S[0] == 't' || S[0] == 'Y' || S[0] == 'y');
}

TDateTime TStringField::GetAsDateTime() const { return StrToDateTime(GetAsString()); }

// ---------------------------------------------------------------------------------------------------
// Numbers

CORVANE_PUBLISHED(TNumericField, C)
{
  C.Redeclare("Alignment").Default(taRightJustify);
  C.Property("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
  C.Property("EditFormat", &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { FAlignment = taRightJustify; }

void TNumericField::SetDisplayFormat(const String& Value)
{
  FDisplayFormat = Value;
  PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value)
{
  FEditFormat = Value;
  PropertyChanged(false);
}

// Filters single characters and not whole numbers: "1-E" passes here and is refused later by
// CoerceValue. The decimal separator is read from the settings at each call.
bool TNumericField::IsValidChar(Char C) const
{
  return (C >= '0' && C <= '9') || C == '+' || C == '-' || C == FormatSettings.DecimalSeparator || C == 'E' ||
         C == 'e';
}

CORVANE_PUBLISHED(TIntegerField, C)
{
  C.Property("MaxValue", &TIntegerField::MaxValue, &TIntegerField::SetMaxValue).Default(0);
  C.Property("MinValue", &TIntegerField::MinValue, &TIntegerField::SetMinValue).Default(0);
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftInteger; }

Integer TIntegerField::GetAsInteger() const
{
  Variant V = Value();
  return IsNullish(V) ? 0 : Integer(V);
}

double TIntegerField::GetAsFloat() const { return GetAsInteger(); }

// Brings the value to 64 bits first and tests the limits afterwards. A number that is too big for
// the field thus gets the range message: "40000" in a TSmallintField parses well and then exceeds
// 32767. Text that is no integer, such as "12a", gets the invalid-value message.
Variant TIntegerField::CoerceValue(const Variant& V) const
{
  Int64 N = 0;
  if (VarIsStr(V)) {
    if (!TryStrToInt64(Trim(VarToStr(V)), N)) DatabaseErrorFmt(SInvalidIntegerValue, {VarToStr(V), DisplayName()});
  } else {
    try {
      if (VarType(V) == varDouble || VarType(V) == varSingle || VarType(V) == varCurrency) {
        double D = double(V);
        // Tested before the cast because converting a double outside the 64-bit range is
        // undefined. The bound lies just under 2^63, about 9.22e18, and the negated comparison
        // also catches NaN. The exception goes no further than the handler below, which turns it
        // into the database error.
        if (!(std::fabs(D) < 9.2e18)) throw EVariantError("range");
        // Rounds to the nearest whole number, with halves going to the even one in the default
        // rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
        N = Int64(std::nearbyint(D));
      } else {
        N = (long long)(V);
      }
    } catch (const EVariantError&) {
      DatabaseErrorFmt(SInvalidIntegerValue, {VarToStr(V), DisplayName()});
    }
  }
  // FLowest and FHighest are the limits of the storage type, narrowed by the subclass
  // constructors. The limits chosen by the user, MinValue and MaxValue, are tested later in
  // CheckRange.
  if (N < FLowest || N > FHighest)
    DatabaseErrorFmt(SFieldRangeError, {IntToStr(N), DisplayName(), IntToStr(FLowest), IntToStr(FHighest)});
  return Integer(N);
}

void TIntegerField::CheckRange(const Variant& Value) const
{
  // Two zeros mean that no range is set. As soon as one of them differs from zero both limits
  // apply, so with MaxValue 100 and MinValue left at 0 a value of -1 is refused.
  if (FMinValue == 0 && FMaxValue == 0) return;
  Integer N = Integer(Value);
  if (N < FMinValue || N > FMaxValue)
    DatabaseErrorFmt(SFieldRangeError, {IntToStr(N), DisplayName(), IntToStr(FMinValue), IntToStr(FMaxValue)});
}

String TIntegerField::GetText(bool DisplayText) const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  // Shown text uses DisplayFormat. Text for editing uses EditFormat, or DisplayFormat if there is
  // no EditFormat. If the chosen format is empty, the plain number is given.
  const String& Fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!Fmt.empty()) return FormatFloat(Fmt, Extended(Integer(V)));
  return IntToStr(Integer(V));
}

CORVANE_PUBLISHED(TSmallintField, C) {}
TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner)
{
  FDataType = ftSmallint;
  // These limits are what make CoerceValue refuse a value that a 16-bit signed column could not
  // hold.
  FLowest = -32768;
  FHighest = 32767;
}

CORVANE_PUBLISHED(TWordField, C) {}
TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner)
{
  FDataType = ftWord;
  FLowest = 0;
  FHighest = 65535;
}

CORVANE_PUBLISHED(TAutoIncField, C) {}
TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { FDataType = ftAutoInc; }

CORVANE_PUBLISHED(TLargeintField, C) {}
TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftLargeint; }

Integer TLargeintField::GetAsInteger() const
{
  Variant V = Value();
  return IsNullish(V) ? 0 : Integer(V);
}

double TLargeintField::GetAsFloat() const
{
  // A double represents whole numbers exactly up to 2^53. Beyond that the low digits are rounded,
  // so exact numbers are to be read through Value.
  Variant V = Value();
  return IsNullish(V) ? 0 : double(V);
}

// Follows the steps of TIntegerField::CoerceValue but keeps the 64-bit result, with no narrower
// limits to test. Text that does not fit 64 bits fails to parse and is reported as an invalid
// integer.
Variant TLargeintField::CoerceValue(const Variant& V) const
{
  Int64 N = 0;
  if (VarIsStr(V)) {
    if (!TryStrToInt64(Trim(VarToStr(V)), N)) DatabaseErrorFmt(SInvalidIntegerValue, {VarToStr(V), DisplayName()});
    return N;
  }
  try {
    if (VarType(V) == varDouble || VarType(V) == varSingle || VarType(V) == varCurrency) {
      double D = double(V);
      if (!(std::fabs(D) < 9.2e18)) throw EVariantError("range");
      return Int64(std::nearbyint(D));
    }
    return Int64((long long)(V));
  } catch (const EVariantError&) {
    DatabaseErrorFmt(SInvalidIntegerValue, {VarToStr(V), DisplayName()});
  }
}

String TLargeintField::GetText(bool DisplayText) const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  const String& Fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!Fmt.empty()) return FormatFloat(Fmt, Extended((long long)(V)));
  return IntToStr(Int64((long long)(V)));
}

CORVANE_PUBLISHED(TFloatField, C)
{
  C.Property("Currency", &TFloatField::IsCurrency, &TFloatField::SetCurrency).Default(false);
  C.Property("MaxValue", &TFloatField::MaxValue, &TFloatField::SetMaxValue).Stored(&TFloatField::IsMaxValueStored);
  C.Property("MinValue", &TFloatField::MinValue, &TFloatField::SetMinValue).Stored(&TFloatField::IsMinValueStored);
  C.Property("Precision", &TFloatField::Precision, &TFloatField::SetPrecision).Default(15);
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftFloat; }

void TFloatField::SetCurrency(bool Value)
{
  FCurrency = Value;
  PropertyChanged(false);
}

void TFloatField::SetPrecision(Integer Value)
{
  // Held between 2 and 15 significant digits; 15 is what a double carries reliably. A value
  // outside is adjusted without an error: 20 becomes 15.
  FPrecision = std::clamp(Value, 2, 15);
  PropertyChanged(false);
}

double TFloatField::GetAsFloat() const
{
  Variant V = Value();
  return IsNullish(V) ? 0.0 : double(V);
}

// Rounds in place of cutting off, halves to the even number by default: 2.5 gives 2, 2.6 gives 3.
// Null gives 0.
Integer TFloatField::GetAsInteger() const { return Integer(std::nearbyint(GetAsFloat())); }

Currency TFloatField::GetAsCurrency() const { return Currency::FromExtended(GetAsFloat()); }

Variant TFloatField::CoerceValue(const Variant& V) const
{
  if (VarIsStr(V)) {
    double D = 0;
    String S = Trim(VarToStr(V));
    // The user's own separator is tried first, then the dot. With a comma as separator, "1,5"
    // passes the first try and "1.5" the second, so text from a program or a file is understood
    // too.
    if (!TryStrToFloat(S, D) && !TryStrToFloat(S, D, DotSettings()))
      DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
    return D;
  }
  try {
    return double(V);
  } catch (const EVariantError&) {
    DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
  }
}

void TFloatField::CheckRange(const Variant& Value) const
{
  if (FMinValue == 0 && FMaxValue == 0) return;
  double D = double(Value);
  if (D < FMinValue || D > FMaxValue)
    DatabaseErrorFmt(SFieldRangeError, {FloatToStr(D), DisplayName(), FloatToStr(FMinValue), FloatToStr(FMaxValue)});
}

String TFloatField::GetText(bool DisplayText) const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  double D = double(V);
  const String& Fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!Fmt.empty()) return FormatFloat(Fmt, D);
  if (FCurrency) {
    // Shown text carries the currency symbol. The text for editing below uses the fixed form
    // without it, so that CoerceValue can read it back.
    if (DisplayText) return FloatToStrF(D, ffCurrency, FPrecision, FormatSettings.CurrencyDecimals);
    return FloatToStrF(D, ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
  }
  return FloatToStrF(D, ffGeneral, FPrecision, 0);
}

CORVANE_PUBLISHED(TCurrencyField, C) { C.Redeclare("Currency").Default(true); }
TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner)
{
  FDataType = ftCurrency;
  // Paired with the redeclared default of true above. It changes how the value is shown; the value
  // is still held as a double, as in TFloatField.
  FCurrency = true;
}

CORVANE_PUBLISHED(TBCDField, C)
{
  C.Property("Currency", &TBCDField::IsCurrency, &TBCDField::SetCurrency).Default(false);
  C.Property("MaxValue", &TBCDField::MaxValue, &TBCDField::SetMaxValue).Stored(&TBCDField::IsMaxValueStored);
  C.Property("MinValue", &TBCDField::MinValue, &TBCDField::SetMinValue).Stored(&TBCDField::IsMinValueStored);
  C.Property("Precision", &TBCDField::Precision, &TBCDField::SetPrecision).Default(0);
  C.Property("Size", &TBCDField::Size, &TBCDField::SetSize).Default(4);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
  FDataType = ftBCD;
  FSize = 4;
}

void TBCDField::SetCurrency(bool Value)
{
  FCurrency = Value;
  PropertyChanged(false);
}

void TBCDField::SetSize(Integer Value)
{
  // Values are held as Currency, which has four decimal places, so a larger scale could not be
  // kept. The test precedes TField::SetSize, so a refused size changes nothing.
  if (Value < 0 || Value > 4) DatabaseError(SInvalidFieldSize);
  TField::SetSize(Value);
}

Currency TBCDField::GetAsCurrency() const
{
  Variant V = Value();
  return IsNullish(V) ? Currency() : Currency(V);
}

double TBCDField::GetAsFloat() const { return GetAsCurrency().ToDouble(); }

Integer TBCDField::GetAsInteger() const { return Integer(std::nearbyint(GetAsFloat())); }

// Converts to Currency, with the same two tries at text as TFloatField, and then rounds to the
// number of places given by the field's size.
Variant TBCDField::CoerceValue(const Variant& V) const
{
  Currency C;
  if (VarIsStr(V)) {
    String S = Trim(VarToStr(V));
    if (!TryStrToCurr(S, C) && !TryStrToCurr(S, C, DotSettings()))
      DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
  } else {
    try {
      C = Currency(V);
    } catch (const EVariantError&) {
      DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
    }
  }
  // Places past the field's scale would be lost by the database: rounded here, where they show.
  if (FSize < 4) {
    static const Int64 Steps[] = {10000, 1000, 100, 10};
    // Currency.Value counts ten-thousandths, so the step is the weight of the last place kept:
    // size 2 gives 100, and size 0 gives 10000, a whole unit.
    Int64 Step = Steps[std::clamp(FSize, 0, 3)];
    Int64 Q = C.Value / Step, R = C.Value % Step;
    // Rounds to the nearest step, with exact halves going to the even neighbour. At size 2, 1.2350
    // is 12350: Q is 123, R is 50, a half with Q odd, so Q becomes 124 and the result 1.24. 1.2450
    // has the even Q 124 and also gives 1.24. For negative values Q and R are negative, hence abs
    // and the step of -1.
    if (2 * std::abs(R) > Step || (2 * std::abs(R) == Step && (Q % 2) != 0)) Q += C.Value < 0 ? -1 : 1;
    C.Value = Q * Step;
  }
  return C;
}

void TBCDField::CheckRange(const Variant& Value) const
{
  if (FMinValue.Value == 0 && FMaxValue.Value == 0) return;
  Currency C(Value);
  // Compares the scaled integers, so a value equal to a limit passes exactly, with no
  // floating-point error.
  if (C.Value < FMinValue.Value || C.Value > FMaxValue.Value)
    DatabaseErrorFmt(SFieldRangeError, {CurrToStr(C), DisplayName(), CurrToStr(FMinValue), CurrToStr(FMaxValue)});
}

String TBCDField::GetText(bool DisplayText) const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  Currency C(V);
  const String& Fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!Fmt.empty()) return FormatCurr(Fmt, C);
  if (FCurrency) {
    if (DisplayText) return CurrToStrF(C, ffCurrency, FormatSettings.CurrencyDecimals);
    return CurrToStrF(C, ffFixed, FormatSettings.CurrencyDecimals);
  }
  return CurrToStr(C);
}

// ---------------------------------------------------------------------------------------------------
// TBooleanField

CORVANE_PUBLISHED(TBooleanField, C)
{
  C.Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { FDataType = ftBoolean; }

// Splits the setting at the first semicolon: "Yes;No" gives the two texts, "Paid" gives "Paid" for
// true and nothing for false, and an empty setting restores True and False. The parts are kept as
// written, blanks included.
void TBooleanField::SetDisplayValues(const String& Value)
{
  FDisplayValues = Value;
  std::size_t Semi = Value.find(';');
  if (Value.empty()) {
    FTrueText = "True";
    FFalseText = "False";
  } else if (Semi == String::npos) {
    FTrueText = Value;
    FFalseText.clear();
  } else {
    FTrueText = Value.substr(0, Semi);
    FFalseText = Value.substr(Semi + 1);
  }
  PropertyChanged(false);
}

bool TBooleanField::GetAsBoolean() const
{
  Variant V = Value();
  return !IsNullish(V) && bool(V);
}

String TBooleanField::GetText(bool) const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  return bool(V) ? FTrueText : FFalseText;
}

// The field's own texts are compared before the general words, so with DisplayValues "N;Y" the
// text "N" means true, as it is shown. An empty own text is not matched; with "Paid" alone, a
// blank input would otherwise count as false.
Variant TBooleanField::ConvertText(const String& Text) const
{
  String T = Trim(Text);
  if (AnsiSameText(T, FTrueText) && !FTrueText.empty()) return true;
  if (AnsiSameText(T, FFalseText) && !FFalseText.empty()) return false;
  return CoerceValue(T);
}

Variant TBooleanField::CoerceValue(const Variant& V) const
{
  if (VarIsStr(V)) {
    String S = Trim(VarToStr(V));
    if (AnsiSameText(S, FTrueText) && !FTrueText.empty()) return true;
    if (AnsiSameText(S, FFalseText) && !FFalseText.empty()) return false;
    if (S.empty()) DatabaseErrorFmt(SInvalidBoolValue, {S, DisplayName()});
    char C = char(std::toupper(Byte(S[0])));
    // A general word counts in full or as its first letter: "y" and "YES" are true, but "Yup" is
    // refused. Digits "1" and "0" are accepted next, and whatever remains is an error, not false.
    if ((C == 'T' || C == 'Y') && (S.size() == 1 || AnsiSameText(S, "true") || AnsiSameText(S, "yes"))) return true;
    if ((C == 'F' || C == 'N') && (S.size() == 1 || AnsiSameText(S, "false") || AnsiSameText(S, "no"))) return false;
    if (S == "1") return true;
    if (S == "0") return false;
    DatabaseErrorFmt(SInvalidBoolValue, {S, DisplayName()});
  }
  try {
    return bool(V);
  } catch (const EVariantError&) {
    DatabaseErrorFmt(SInvalidBoolValue, {VarToStr(V), DisplayName()});
  }
}

// ---------------------------------------------------------------------------------------------------
// Dates and times

CORVANE_PUBLISHED(TDateTimeField, C)
{
  C.Property("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
  C.Property("EditMask", &TDateTimeField::EditMask, &TDateTimeField::SetEditMask);
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { FDataType = ftDateTime; }

void TDateTimeField::SetDisplayFormat(const String& Value)
{
  FDisplayFormat = Value;
  PropertyChanged(false);
}

TDateTime TDateTimeField::GetAsDateTime() const
{
  Variant V = Value();
  return IsNullish(V) ? 0.0 : VarToDateTime(V);
}

String TDateTimeField::GetText(bool DisplayText) const
{
  Variant V = Value();
  if (IsNullish(V)) return {};
  TDateTime D = VarToDateTime(V);
  // DisplayFormat applies to shown text alone. The text for editing keeps the standard form, which
  // ConvertText can read back.
  if (DisplayText && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, D);
  switch (FDataType) {
    case ftDate: return DateToStr(D);
    case ftTime: return TimeToStr(D);
    default: return DateTimeToStr(D);
  }
}

// Reads the text in the form that suits the field's type, using the current settings. If that
// fails it tries year-month-day with dashes, so "2024-03-05" is understood whatever the user's
// date format is.
Variant TDateTimeField::ConvertText(const String& Text) const
{
  TDateTime D = 0;
  String T = Trim(Text);
  bool Ok = FDataType == ftDate ? TryStrToDate(T, D) : FDataType == ftTime ? TryStrToTime(T, D) : TryStrToDateTime(T, D);
  if (!Ok) {
    TFormatSettings Iso = FormatSettings;
    Iso.DateSeparator = '-';
    Iso.ShortDateFormat = "yyyy-mm-dd";
    Ok = TryStrToDateTime(T, D, Iso);
  }
  if (!Ok) DatabaseErrorFmt(SInvalidDateValue, {Text, DisplayName()});
  // CoerceValue now receives a date variant and not a string, so the two functions, which call
  // each other, end here. It also removes the part the field does not hold, such as the time in a
  // date field.
  return CoerceValue(VarFromDateTime(D));
}

Variant TDateTimeField::CoerceValue(const Variant& V) const
{
  if (VarIsStr(V)) return ConvertText(VarToStr(V));
  TDateTime D = 0;
  try {
    D = VarToDateTime(V);
  } catch (const Exception&) {
    DatabaseErrorFmt(SInvalidDateValue, {VarToStr(V), DisplayName()});
  }
  // A TDateTime counts days in its whole part and the time of day in its fraction: 2.75 becomes 2
  // in a date field and 0.75 in a time field. The absolute value is needed for days before the
  // zero date, where the fraction still counts forward: -1.25 gives 0.25, six in the morning.
  if (FDataType == ftDate) D = std::trunc(D);
  if (FDataType == ftTime) D = std::fabs(D - std::trunc(D));
  return VarFromDateTime(D);
}

CORVANE_PUBLISHED(TDateField, C) {}
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { FDataType = ftDate; }

CORVANE_PUBLISHED(TTimeField, C) {}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { FDataType = ftTime; }

// ---------------------------------------------------------------------------------------------------
// Binary fields and blobs

CORVANE_PUBLISHED(TBinaryField, C) { C.Property("Size", &TBinaryField::Size, &TBinaryField::SetSize).Default(16); }

TBinaryField::TBinaryField(TComponent* AOwner) : TField(AOwner) { FSize = 16; }

// Bytes are not shown as text; a placeholder such as "(Bytes)" stands for them, and null gives an
// empty text.
String TBinaryField::GetText(bool) const { return IsNull() ? String() : "(" + FieldTypeName(FDataType) + ")"; }

CORVANE_PUBLISHED(TBytesField, C) {}
TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner) { FDataType = ftBytes; }

CORVANE_PUBLISHED(TVarBytesField, C) {}
TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner) { FDataType = ftVarBytes; }

CORVANE_PUBLISHED(TBlobField, C)
{
  C.Property("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType).Default(btBlob);
  C.Property("Size", &TBlobField::Size, &TBlobField::SetSize).Default(0);
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { FDataType = ftBlob; }

// Fetches the contents as a string just to count them, so a caller that needs the data as well
// does better to read it once.
Integer TBlobField::BlobSize() const { return Integer(GetAsString().size()); }

// Answers for the data set as a whole: a change to another field makes this true as well.
bool TBlobField::Modified() const { return DataSet() && DataSet()->Modified(); }

// The case of the placeholder shows whether there is data: a null memo reads "(Memo)", a filled
// one "(MEMO)".
String TBlobField::GetText(bool) const
{
  String Name = "(" + FieldTypeName(FDataType) + ")";
  return IsNull() ? Name : UpperCase(Name);
}

// Takes what lies between the stream's position and its end, so a stream that was just written
// must be rewound first. With nothing left, the field is given an empty string and not null. The
// value passes through SetValue, so its state and read-only rules apply.
void TBlobField::LoadFromStream(TStream& Stream)
{
  String Data(std::size_t(Stream.Size() - Stream.Position()), '\0');
  if (!Data.empty()) Stream.ReadBuffer(Data.data(), Integer(Data.size()));
  SetValue(Data);
}

// Writes at the stream's current position and leaves it after the data. A null or empty field
// writes nothing.
void TBlobField::SaveToStream(TStream& Stream) const
{
  String Data = GetAsString();
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), Integer(Data.size()));
}

void TBlobField::LoadFromFile(const String& FileName)
{
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TBlobField::SaveToFile(const String& FileName) const
{
  // fmCreate replaces an existing file, so saving an empty field leaves an empty file.
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

// Adds string lists as a source and takes another blob's value directly. A null source fails both
// casts and reaches TField::Assign, which clears the field.
void TBlobField::Assign(TPersistent* Source)
{
  if (auto* Lines = dynamic_cast<TStrings*>(Source)) {
    SetValue(Lines->Text());
    return;
  }
  if (auto* Blob = dynamic_cast<TBlobField*>(Source)) {
    SetValue(Blob->Value());
    return;
  }
  TField::Assign(Source);
}

void TBlobField::AssignTo(TPersistent* Dest)
{
  if (auto* Lines = dynamic_cast<TStrings*>(Dest)) {
    Lines->SetText(GetAsString());
    return;
  }
  TField::AssignTo(Dest);
}

CORVANE_PUBLISHED(TMemoField, C)
{
  C.Redeclare("BlobType").Default(btMemo);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner)
{
  FDataType = ftMemo;
  SetBlobType(btMemo);
  SetTransliterate(true);
}

CORVANE_PUBLISHED(TGraphicField, C) { C.Redeclare("BlobType").Default(btGraphic); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner)
{
  FDataType = ftGraphic;
  SetBlobType(btGraphic);
}

// ---------------------------------------------------------------------------------------------------
// TBlobStream

CORVANE_PUBLISHED(TBlobStream, C) {}

// Collects a blob's contents in memory. What is written goes back to the field when the stream is
// destroyed, so the stream must be deleted before the record is posted and while the field still
// exists.
TBlobStream::TBlobStream(TBlobField* Field, TBlobStreamMode Mode) : FField(Field), FMode(Mode)
{
  // Checked on opening, because a failure to store in the destructor is not reported. A stream for
  // writing needs a record in edit or insert state and a field that can be modified; without a
  // data set the state counts as inactive.
  if (Mode != bmRead) {
    TDataSetState State = Field->DataSet() ? Field->DataSet()->State() : dsInactive;
    if (State != dsEdit && State != dsInsert) DatabaseError(SNotEditing);
    if (!Field->CanModify()) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()});
  }
  if (Mode != bmWrite) {
    String Data = Field->GetAsString();
    if (!Data.empty()) WriteBuffer(Data.data(), Integer(Data.size()));
    SetPosition(0);
  }
}

TBlobStream::~TBlobStream()
{
  // A stream that was not changed leaves the field alone, so it neither validates nor marks
  // anything as modified.
  if (!FModified) return;
  try {
    FField->SetValue(String(static_cast<const char*>(Memory()), std::size_t(Size())));
  } catch (...) {
    // A destructor does not throw: the field keeps its value.
  }
}

Integer TBlobStream::Write(const void* Buffer, Integer Count)
{
  if (FMode == bmRead) throw EStreamError("Cannot write to a blob opened for reading");
  FModified = true;
  return TMemoryStream::Write(Buffer, Count);
}

// Cuts the contents off at the current position. On a stream opened for reading it does nothing,
// whereas Write raises an error there.
void TBlobStream::Truncate()
{
  if (FMode == bmRead) return;
  FModified = true;
  SetSize(Position());
}

// The caller owns the returned stream, and deleting it is what stores the written data. A field
// that is not a blob is refused before anything is created.
TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  if (!Blob) DatabaseErrorFmt(SFieldAccessError, {Field->DisplayName(), String("Blob")});
  auto* Stream = new TBlobStream(Blob, Mode);
  // Marks the stream as modified at once, so opening for writing and closing without a write
  // stores an empty blob and does not leave the old contents.
  if (Mode == bmWrite) Stream->Truncate();
  return Stream;
}

// Has the owning data set fill in the definitions through InitFieldDefs. A collection owned by
// something else is left as it is.
void TFieldDefs::Update()
{
  if (TDataSet* DS = DataSet()) DS->InitFieldDefs();
}

void TIndexDefs::Update()
{
  if (auto* DS = dynamic_cast<TDataSet*>(Owner())) DS->UpdateIndexDefs();
}
