// TDataSet: states, the record cache and its window, moving, editing, filters and cached updates.
#include "platform/db/DB.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DBDetail.h"
#include "platform/rtl/SysStrings.h"

using namespace DBConsts;
using DBDetail::TRow;

PTypeInfo TTypeOf<EDatabaseError*>::Info()
{
  // The static lives for the whole run, so the pointer handed out stays valid and is the same on
  // each call.
  static const TTypeInfo Info{tkClass, "EDatabaseError", {}};
  return &Info;
}

namespace {
// How many rows a fetch reads ahead.
constexpr Integer FetchBlock = 64;
// Number for the next data set made. It becomes part of each bookmark text, which lets a data set
// reject the bookmarks of another.
Integer NextDataSetId = 1;
}  // namespace

// Cuts Names at each semicolon, trims the parts and drops the empty ones: "Id; Name;" gives "Id"
// and "Name". A text with no names gives an empty vector, which several callers test for. The loop
// runs one step past the last character so that the final name is stored as well.
std::vector<String> DBDetail::SplitFieldNames(const String& Names)
{
  std::vector<String> Result;
  std::size_t Start = 0;
  for (std::size_t I = 0; I <= Names.size(); ++I) {
    if (I == Names.size() || Names[I] == ';') {
      String Name = Trim(Names.substr(Start, I - Start));
      if (!Name.empty()) Result.push_back(Name);
      Start = I + 1;
    }
  }
  return Result;
}

CORVANE_PUBLISHED(TDataSet, C) {}

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFields(std::make_unique<TFields>(this)), FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FDataSetId(NextDataSetId++)
{
}

// Tears down in a fixed order: the designer, the cached rows, the data sources, the fields this
// data set owns, then the fields owned elsewhere. FState is set directly, not through SetState, so
// that no data event goes out from a half-destroyed object.
TDataSet::~TDataSet()
{
  Destroying();
  // The design tools' watcher goes with its data set.
  delete FDesigner;
  // Closing here runs no events: the descendants' parts are gone.
  FState = dsInactive;
  FRows.clear();
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  DestroyFields();
  // Persistent fields (owned by the form) forget this data set.
  while (FFields->Count() > 0) FFields->Fields(FFields->Count() - 1)->SetDataSet(nullptr);
  DestroyComponents();
}

void TDataSet::SetFieldDefs(TFieldDefs* Value) { FFieldDefs->Assign(Value); }

void TDataSet::GetFieldNames(TStrings* List) const
{
  List->BeginUpdate();
  List->Clear();
  // Existing fields are listed by name. With none, the field definitions are brought up to date
  // and listed instead, which may have to work out the definitions; hence the cast away from const
  // in a method that only reads for its caller.
  if (FFields->Count() > 0) {
    for (Integer I = 0; I < FFields->Count(); ++I) List->Add(FFields->Fields(I)->FieldName());
  } else {
    const_cast<TFieldDefs*>(FFieldDefs.get())->Update();
    for (Integer I = 0; I < FFieldDefs->Count(); ++I) List->Add(FFieldDefs->Items(I)->Name());
  }
  List->EndUpdate();
}

Variant TDataSet::FieldValues(const String& FieldNames) const
{
  std::vector<String> Names = DBDetail::SplitFieldNames(FieldNames);
  // One name gives the plain value; any other number gives a variant array with the values in the
  // order of the names.
  if (Names.size() == 1) return FieldByName(Names[0])->Value();
  std::vector<Variant> Values;
  for (const String& Name : Names) Values.push_back(FieldByName(Name)->Value());
  return VarArrayOf(Values);
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value)
{
  std::vector<String> Names = DBDetail::SplitFieldNames(FieldNames);
  if (Names.size() == 1) {
    FieldByName(Names[0])->SetValue(Value);
    return;
  }
  // Elements are counted from the array's own low bound, so an array from 1 to 3 serves three
  // fields as well as one from 0 to 2.
  for (std::size_t I = 0; I < Names.size(); ++I)
    FieldByName(Names[I])->SetValue(VarArrayGet(Value, VarArrayLowBound(Value, 1) + Integer(I)));
}

// ---------------------------------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool Value)
{
  // While the component is being streamed in, its other properties may not have been read yet, so
  // the value is only remembered. Loaded acts on it later.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value) {
    FBeforeOpen(this);
    try {
      OpenCursor();
    } catch (...) {
      // An open that fails halfway has perhaps made fields and bound them. CloseCursor undoes
      // this, and as the state is still dsInactive the data set is simply closed when the error
      // reaches the caller.
      CloseCursor();
      throw;
    }
    // The state must change before ResyncWindow, which leaves the window empty for an inactive
    // data set.
    SetState(dsBrowse);
    ResyncWindow();
    DataEvent(deDataSetChange, 0);
    // Data sets opened before this one (a form is read in its own order) show their lookups in it now.
    std::vector<TDataSet*> Users;
    // One data set can have several lookup fields into this one. They are gathered without
    // duplicates first, so that each data set recalculates its rows once.
    for (TField* User : FLookupUsers)
      if (TDataSet* D = User->DataSet(); D && D != this && D->Active() &&
                                         std::find(Users.begin(), Users.end(), D) == Users.end())
        Users.push_back(D);
    for (TDataSet* D : Users) D->RefreshLookupValues();
    FAfterOpen(this);
    DoAfterScroll();
  } else {
    if (!ComponentState().Contains(csDestroying)) FBeforeClose(this);
    // Closing does not post: changes still in the edit buffer are dropped by CloseCursor. The
    // state goes first, so fields read as null from here on and do not reach for rows about to be
    // freed.
    SetState(dsInactive);
    CloseCursor();
    if (!ComponentState().Contains(csDestroying)) FAfterClose(this);
  }
}

void TDataSet::Loaded()
{
  TComponent::Loaded();
  if (!FStreamedActive) return;
  // Cleared before the attempt, so a failed open is not tried again by a later call of Loaded.
  FStreamedActive = false;
  try {
    SetActive(true);
  } catch (const EDatabaseError&) {
    // A form being designed is read whatever its databases do: the error is shown, the data set stays
    // closed.
    if (!ComponentState().Contains(csDesigning)) throw;
    DBDetail::ReportDesignError(this);
  }
}

// The order matters. The definitions count as current once InternalOpen has succeeded; default
// fields are made from them; BindFields then gives out the slots; the filter is built on the
// finished field list; and InternalFirst comes last because it fetches rows, which needs the slots
// and the filter.
void TDataSet::OpenCursor()
{
  FFieldDefs->SetUpdated(false);
  InternalOpen();
  FFieldDefs->SetUpdated(true);
  // Fields are made here when the data set has none of its own. FDefaultFields records this, so
  // that CloseCursor destroys these and leaves persistent fields alone.
  if (FFields->Count() == 0) {
    CreateFields();
    FDefaultFields = true;
  }
  BindFields(true);
  FCursorDone = false;
  FRows.clear();
  FDeletedRows.clear();
  if (FFiltered && !FFilterText.empty()) FFilterExpr = MakeFilter(FFilterText);
  InternalFirst();
}

void TDataSet::CloseCursor()
{
  FEditBuffer.clear();
  FInsertedRow = false;
  FModified = false;
  ClearCache();
  // Even when InternalClose fails, the fields are unbound and the default ones destroyed before
  // the error goes on. Otherwise they would keep slot numbers into a cache that has been emptied.
  try {
    InternalClose();
  } catch (...) {
    BindFields(false);
    if (FDefaultFields) DestroyFields();
    throw;
  }
  BindFields(false);
  if (FDefaultFields) DestroyFields();
  FFilterExpr.reset();
}

// Empties the cache and leaves it as for an empty data set: no current row, at both ends.
// FCursorDone stops FetchMore from reading, so Refresh and Requery must set it to false again once
// the cursor has been renewed.
void TDataSet::ClearCache()
{
  FRows.clear();
  FDeletedRows.clear();
  FWindow.clear();
  FActiveRecord = 0;
  FCurrent = -1;
  FBof = FEof = true;
  FCursorDone = true;
}

void TDataSet::CreateFields()
{
  for (Integer I = 0; I < FFieldDefs->Count(); ++I) {
    TFieldDef* Def = FFieldDefs->Items(I);
    TField* Field = Def->CreateField(this);
    Field->SetDataSet(this);
  }
}

void TDataSet::DestroyFields()
{
  FDefaultFields = false;
  // Goes from the last field to the first, so that fields leaving the list as they are deleted do
  // not shift those still to be visited. Fields with another owner are kept.
  for (Integer I = FFields->Count() - 1; I >= 0; --I) {
    TField* Field = FFields->Fields(I);
    if (Field->Owner() == this) delete Field;
  }
}

// Gives each field its place in a row's Values. Slots 0 to FDataSlots - 1 follow the field
// definitions, whether or not a field uses them; calculated and lookup fields come after. With
// three definitions, one calculated and one lookup field get slots 3 and 4. Unbinding sets the
// slot to -1, which makes the field read as null.
void TDataSet::BindFields(bool Binding)
{
  FDataSlots = Binding ? FFieldDefs->Count() : 0;
  FCalcSlots = 0;
  for (Integer I = 0; I < FFields->Count(); ++I) {
    TField* Field = FFields->Fields(I);
    if (!Binding) {
      Field->FSlot = -1;
      Field->SetFieldNo(0);
      continue;
    }
    // A lookup missing any of its four parts would stay empty without a word: the open fails instead.
    if (Field->FieldKind() == fkLookup &&
        (!Field->LookupDataSet() || DBDetail::SplitFieldNames(Field->KeyFields()).empty() ||
         Trim(Field->LookupKeyFields()).empty() || Trim(Field->LookupResultField()).empty()))
      DatabaseErrorFmt(SNotCalculated, {Field->DisplayName()});
    if (Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc) {
      Integer Def = FFieldDefs->IndexOf(Field->FieldName());
      // A data field must have a definition, while an fkInternalCalc field without one falls
      // through to a calculated slot below.
      if (Def < 0 && Field->FieldKind() == fkData) DatabaseErrorFmt(SFieldNotFound, {Field->FieldName()});
      if (Def >= 0) {
        Field->FSlot = Def;
        Field->SetFieldNo(Def + 1);
        TFieldDef* D = FFieldDefs->Items(Def);
        // A field without a size of its own takes that of its definition. For ftBCD a size of zero
        // is kept, since there it can be a meant number of decimals.
        if (Field->Size() == 0 && D->Size() != 0 && Field->DataType() != ftBCD) Field->FSize = D->Size();
        continue;
      }
    }
    Field->FSlot = FDataSlots + FCalcSlots++;
    Field->SetFieldNo(0);
  }
}

void TDataSet::SetState(TDataSetState Value)
{
  // A change to the same state does nothing. A real change clears FModified, so code that needs
  // the flag must read it before calling this.
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

void TDataSet::CheckActive() const
{
  if (FState == dsInactive) DatabaseError(SDataSetClosed);
}

void TDataSet::CheckInactive() const
{
  if (FState != dsInactive) DatabaseError(SDataSetOpen);
}

// ---------------------------------------------------------------------------------------------------
// The record cache

bool TDataSet::FetchMore(Integer Count)
{
  // Adds up to Count rows and tells whether at least one came. With 10 rows left, a call for 64
  // adds 10 and returns true; the next call returns false at once.
  if (FCursorDone) return false;
  Integer Got = 0;
  for (; Got < Count; ++Got) {
    // Original stays empty until the row is changed: till then its values are the ones read.
    auto Row = std::make_unique<TRow>();
    // Room is made for the calculated slots too, so that CalculateFields can fill them in place.
    Row->Values.resize(std::size_t(SlotCount()));
    if (!FetchRow(Row->Values)) {
      FCursorDone = true;
      break;
    }
    // Ids count on across refreshes and are not given out again, so an old bookmark cannot come to
    // name a different row.
    Row->Id = FNextRowId++;
    // Calculated fields come before the filter, which may test them. A row that fails the filter
    // is still cached with Visible off, so changing the filter later needs no new read.
    CalculateFields(Row->Values);
    Row->Visible = PassesFilter(Row->Values);
    FRows.push_back(std::move(Row));
  }
  return Got > 0;
}

void TDataSet::FetchAll()
{
  // An edit under way is posted or cancelled first; then blocks are read until the cursor has no
  // more.
  CheckBrowseMode();
  while (FetchMore(1024)) {
  }
}

// A row shows when it passed the filter and, under cached updates, when its status is among the
// record types asked for. Visible holds the filter's answer alone; the status is tested afresh on
// each call.
bool TDataSet::RowVisible(Integer Row) const
{
  const TRow& R = *FRows[std::size_t(Row)];
  if (!R.Visible) return false;
  if (FCachedUpdates && !FUpdateRecordTypes.Contains(R.Status)) return false;
  return true;
}

// Finds the next visible row, fetching blocks as the search runs past the cache, and gives -1 when
// the cursor is used up. VisibleAfter(-1) finds the first visible row. If few rows pass the
// filter, one call can read a long way, even to the end.
Integer TDataSet::VisibleAfter(Integer Row) const
{
  auto* Self = const_cast<TDataSet*>(this);
  for (Integer I = Row + 1;; ++I) {
    if (I >= Integer(FRows.size()) && !Self->FetchMore(FetchBlock)) return -1;
    if (I < Integer(FRows.size()) && RowVisible(I)) return I;
  }
}

Integer TDataSet::VisibleBefore(Integer Row) const
{
  // Searches the cache alone, as earlier rows have been read already. Passing the number of cached
  // rows starts the search at the last of them.
  for (Integer I = std::min(Row, Integer(FRows.size())) - 1; I >= 0; --I)
    if (RowVisible(I)) return I;
  return -1;
}

// FRows holds pointers, so the reference stays good while further rows are fetched. It ends when
// the row itself is erased.
TRow& TDataSet::CurrentRow()
{
  if (FCurrent < 0 || FCurrent >= Integer(FRows.size())) DatabaseError(SDataSetEmpty);
  return *FRows[std::size_t(FCurrent)];
}

// Makes Values the record for a while: under dsCalcFields the fields read and write FCalcBuffer,
// and FReading holds back scroll and data events. The old state and buffer are saved and put back,
// also on an error, because such calls can nest. LookupsOnly redoes the lookups and keeps what
// OnCalcFields worked out before.
void TDataSet::CalculateFields(std::span<Variant> Values, bool LookupsOnly)
{
  if (FCalcSlots == 0) return;
  // Cleared first, so a field that the handler does not set is null and does not keep the value of
  // an earlier calculation.
  if (!LookupsOnly)
    for (Integer I = FDataSlots; I < SlotCount(); ++I) Values[std::size_t(I)] = Null();
  ++FReading;
  std::span<Variant> SavedBuffer = FCalcBuffer;
  TDataSetState SavedState = FState;
  FCalcBuffer = Values;
  FState = dsCalcFields;
  try {
    // Lookup fields are filled before OnCalcFields runs, so the handler can use their results.
    for (Integer I = 0; I < FFields->Count(); ++I) {
      TField* Field = FFields->Fields(I);
      if (Field->FieldKind() != fkLookup || !Field->LookupDataSet() || !Field->LookupDataSet()->Active()) continue;
      if (LookupsOnly && Field->FSlot >= 0) Values[std::size_t(Field->FSlot)] = Null();
      std::vector<String> Keys = DBDetail::SplitFieldNames(Field->KeyFields());
      std::vector<Variant> KeyValues;
      bool AnyNull = false;
      for (const String& Key : Keys) {
        TField* KeyField = FindField(Key);
        // The key is taken from the row being calculated, not from the current record, which is
        // often another one during a fetch.
        Variant V = KeyField && KeyField->FSlot >= 0 ? Values[std::size_t(KeyField->FSlot)] : Null();
        AnyNull = AnyNull || VarIsNull(V);
        KeyValues.push_back(V);
      }
      // A key with any part null finds nothing, so the lookup field stays null without a search.
      if (Keys.empty() || AnyNull) continue;
      Variant Key = KeyValues.size() == 1 ? KeyValues[0] : VarArrayOf(KeyValues);
      Values[std::size_t(Field->FSlot)] =
          Field->LookupDataSet()->Lookup(Field->LookupKeyFields(), Key, Field->LookupResultField());
    }
    if (!LookupsOnly) FOnCalcFields(this);
  } catch (...) {
    FState = SavedState;
    FCalcBuffer = SavedBuffer;
    --FReading;
    throw;
  }
  FState = SavedState;
  FCalcBuffer = SavedBuffer;
  --FReading;
}

void TDataSet::RefreshLookupValues()
{
  // Lookup values are not redone during an edit or insert, whose buffer would otherwise fall out
  // of step with the cached row.
  if (FState != dsBrowse) return;
  for (auto& Row : FRows) CalculateFields(Row->Values, true);
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

// The filter text and OnFilterRecord must both accept the row. The handler is asked second and not
// at all when the text has refused, and it reads the row through FCalcBuffer in state dsFilter.
// With Filtered off, or with neither filter set, each row passes.
bool TDataSet::PassesFilter(std::span<const Variant> Values)
{
  if (!FFiltered) return true;
  if (!FFilterExpr && !FOnFilterRecord.Assigned()) return true;
  // The expression asks for values by position in FFields, as resolved in MakeFilter.
  if (FFilterExpr && !FFilterExpr->Matches([&](Integer I) {
        TField* Field = FFields->Fields(I);
        return Field->FSlot >= 0 ? Values[std::size_t(Field->FSlot)] : Null();
      }))
    return false;
  if (!FOnFilterRecord.Assigned()) return true;
  Boolean Accept = true;
  ++FReading;
  std::span<Variant> SavedBuffer = FCalcBuffer;
  TDataSetState SavedState = FState;
  FCalcBuffer = {const_cast<Variant*>(Values.data()), Values.size()};  // dsFilter refuses writes
  FState = dsFilter;
  try {
    FOnFilterRecord(this, Accept);
  } catch (...) {
    FState = SavedState;
    FCalcBuffer = SavedBuffer;
    --FReading;
    throw;
  }
  FState = SavedState;
  FCalcBuffer = SavedBuffer;
  --FReading;
  return Accept;
}

// ---------------------------------------------------------------------------------------------------
// Field values

Variant TDataSet::GetFieldValue(const TField* Field) const
{
  // A field without a slot reads as null. The rest depends on the state: a scratch buffer while
  // calculating, filtering or setting a key, the edit buffer for the row being edited, and the
  // cache otherwise.
  Integer Slot = Field->FSlot;
  if (Slot < 0) return Null();
  // While ApplyUpdates works on a row, the fields show that row and not the current one, so an
  // update handler sees the values it has to write.
  if (FApplyingRow && (FState == dsBrowse || FState == dsOldValue)) {
    const TRow& Row = *FApplyingRow;
    if (FState == dsOldValue && Slot < Integer(Row.Original.size())) return Row.Original[std::size_t(Slot)];
    return Row.Values[std::size_t(Slot)];
  }
  switch (FState) {
    case dsInactive: return Null();
    case dsCalcFields:
    case dsFilter:
      return Slot < Integer(FCalcBuffer.size()) ? FCalcBuffer[std::size_t(Slot)] : Null();
    case dsSetKey: return Slot < Integer(FKeyBuffer.size()) ? FKeyBuffer[std::size_t(Slot)] : Null();
    case dsOldValue:
      if (FCurrent < 0) return Null();
      return Slot < Integer(FRows[std::size_t(FCurrent)]->Original.size())
                 ? FRows[std::size_t(FCurrent)]->Original[std::size_t(Slot)]
                 : GetFieldValue(Field);
    default: break;
  }
  if (FWindow.empty()) return Null();
  // Reading goes by the window's active record, not by FCurrent. The edit buffer is used when the
  // two name the same row; another row shown in a grid during an edit gives its cached values.
  Integer Row = FWindow[std::size_t(std::clamp(FActiveRecord, 0, Integer(FWindow.size()) - 1))];
  if ((FState == dsEdit || FState == dsInsert) && Row == FCurrent && Slot < Integer(FEditBuffer.size()))
    return FEditBuffer[std::size_t(Slot)];
  return FRows[std::size_t(Row)]->Values[std::size_t(Slot)];
}

Variant TDataSet::GetOldFieldValue(const TField* Field) const
{
  if ((FCurrent < 0 && !FApplyingRow) || Field->FSlot < 0) return Null();
  const TRow& Row = FApplyingRow ? *FApplyingRow : *FRows[std::size_t(FCurrent)];
  // Original holds data slots only and is empty until a row is first changed. In both cases the
  // value in Values is the old one.
  if (Field->FSlot < Integer(Row.Original.size())) return Row.Original[std::size_t(Field->FSlot)];
  return Row.Values[std::size_t(Field->FSlot)];
}

// Where a value goes depends on the state: the scratch buffer while calculating, the key buffer in
// dsSetKey, the edit buffer in dsEdit and dsInsert. In the other states the write is refused.
void TDataSet::SetFieldValue(TField* Field, const Variant& Value)
{
  Integer Slot = Field->FSlot;
  if (Slot < 0) DatabaseErrorFmt(SFieldNotFound, {Field->FieldName()});
  switch (FState) {
    case dsCalcFields:
    case dsInternalCalc:
      // A calculation may set its own results but not the stored columns of the row.
      if (Field->FieldKind() == fkData) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()});
      if (std::size_t(Slot) >= FCalcBuffer.size()) DatabaseError(SNotEditing);
      FCalcBuffer[std::size_t(Slot)] = Value;
      return;
    case dsFilter: DatabaseError(SNotEditing);
    case dsSetKey:
      if (FKeyBuffer.size() < std::size_t(SlotCount())) FKeyBuffer.resize(std::size_t(SlotCount()));
      FKeyBuffer[std::size_t(Slot)] = Value;
      return;
    case dsEdit:
    case dsInsert: break;
    default: DatabaseError(SNotEditing);
  }
  if (Field->FieldKind() != fkData && Field->FieldKind() != fkInternalCalc && Field->FieldKind() != fkLookup)
    DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()});
  if (Field->FieldKind() == fkLookup) {
    // A lookup field is written through its key fields: the key of the lookup row whose result is Value.
    std::vector<String> Keys = DBDetail::SplitFieldNames(Field->KeyFields());
    // This raises when no lookup row shows Value, before any key field has been touched.
    Variant Key = LookupKeyOf(Field, Value);
    if (Keys.size() == 1) {
      FieldByName(Keys[0])->SetValue(Key);
    } else {
      // A null key clears all the key fields. Otherwise its parts are read from index 0, since
      // Lookup returns several values as an array made by VarArrayOf.
      for (std::size_t I = 0; I < Keys.size(); ++I)
        FieldByName(Keys[I])->SetValue(VarIsNull(Key) ? Null() : VarArrayGet(Key, Integer(I)));
    }
    return;
  }
  FEditBuffer[std::size_t(Slot)] = Value;
  FModified = true;
  // Dependent fields are recalculated before OnChange and the data event, so both see a consistent
  // record.
  if (FAutoCalcFields && FCalcSlots > 0 && Field->FieldKind() == fkData) CalculateFields(FEditBuffer);
  Field->FOnChange(Field);
  DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
}

// ---------------------------------------------------------------------------------------------------
// The window of the data links

void TDataSet::UpdateBufferCount()
{
  // The window must hold the largest number of rows that a link asks for, and at least one for the
  // current record when no link is attached.
  Integer Count = 1;
  for (TDataSource* Source : FDataSources)
    for (TDataLink* Link : Source->FDataLinks) Count = std::max(Count, Link->BufferCount());
  if (Count == FBufferCount) return;
  FBufferCount = Count;
  if (Active()) ResyncWindow();
}

// Rebuilds the window around the current row, keeping it at its place in the window where the rows allow.
void TDataSet::ResyncWindow()
{
  // The window holds indexes into FRows, so it must be rebuilt after each insertion or removal of
  // rows and after each change of FCurrent.
  FWindow.clear();
  if (FState == dsInactive || FCurrent < 0 || FCurrent >= Integer(FRows.size())) {
    FActiveRecord = 0;
    return;
  }
  // With 5 places, active place 3 and current row 10, all rows visible, rows 9, 8 and 7 are
  // gathered above; the window becomes 7, 8, 9, 10 and then takes row 11. If row 10 is the last,
  // row 6 is put in front instead and the active place becomes 4.
  Integer Above = std::clamp(FActiveRecord, 0, FBufferCount - 1);
  std::vector<Integer> Before;
  for (Integer Row = FCurrent; Integer(Before.size()) < Above;) {
    Row = VisibleBefore(Row);
    if (Row < 0) break;
    Before.push_back(Row);
  }
  // The rows above were gathered nearest first, so they are copied in reverse.
  FWindow.assign(Before.rbegin(), Before.rend());
  FActiveRecord = Integer(FWindow.size());
  FWindow.push_back(FCurrent);
  for (Integer Row = FCurrent; Integer(FWindow.size()) < FBufferCount;) {
    Row = VisibleAfter(Row);
    if (Row < 0) break;
    FWindow.push_back(Row);
  }
  // Too few rows below: fill from above, as a grid at the end of its rows shows them.
  for (Integer Row = FWindow.front(); Integer(FWindow.size()) < FBufferCount;) {
    Row = VisibleBefore(Row);
    if (Row < 0) break;
    FWindow.insert(FWindow.begin(), Row);
    ++FActiveRecord;
  }
}

void TDataSet::MoveToRow(Integer Row, bool Scroll)
{
  // In a window of rows 10 to 14 with place 1 active, going to row 13 moves the active place to 3
  // and reports 2. A row below the window goes to the last place and reports 1, however far away
  // it is; other rows go to the first place and report -1.
  Integer Old = FActiveRecord;
  auto InWindow = std::find(FWindow.begin(), FWindow.end(), Row);
  FCurrent = Row;
  Integer Distance = 0;
  if (InWindow != FWindow.end()) {
    FActiveRecord = Integer(InWindow - FWindow.begin());
  } else if (!FWindow.empty() && Row > FWindow.back()) {
    FActiveRecord = FBufferCount - 1;
    Distance = 1;
  } else {
    FActiveRecord = 0;
    Distance = -1;
  }
  ResyncWindow();
  if (Unidirectional() && FCurrent > 0) {
    // Rows behind a forward-only cursor are dropped.
    FRows.erase(FRows.begin(), FRows.begin() + FCurrent);
    // The erase has shifted the indexes, so the current row is now row 0 and the window built just
    // before no longer fits.
    FCurrent = 0;
    ResyncWindow();
  }
  if (Scroll) DataEvent(deDataSetScroll, Distance != 0 ? Distance : FActiveRecord - Old);
}

// ---------------------------------------------------------------------------------------------------
// Moving

void TDataSet::DoBeforeScroll()
{
  // While rows are being calculated or filtered, no scroll events reach the user's handlers.
  if (FReading == 0) FBeforeScroll(this);
}

void TDataSet::DoAfterScroll()
{
  if (FReading == 0) FAfterScroll(this);
}

// Finds the first visible row, fetching if need be. It sends no events and leaves the window as it
// was, so callers follow it with ResyncWindow where the state allows one.
void TDataSet::InternalFirst()
{
  FCurrent = VisibleAfter(-1);
  FBof = true;
  FEof = FCurrent < 0;
  FActiveRecord = 0;
}

void TDataSet::First()
{
  CheckBrowseMode();
  if (Unidirectional() && FCurrent > 0) DatabaseError(SDataSetUnidirectional);
  DoBeforeScroll();
  InternalFirst();
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last()
{
  CheckBrowseMode();
  DoBeforeScroll();
  // The last row is known only when the cursor is used up, so the rest is read here, which can
  // take long on a large result.
  while (FetchMore(1024)) {
  }
  FCurrent = VisibleBefore(Integer(FRows.size()));
  FEof = true;
  FBof = FCurrent < 0;
  // Asks ResyncWindow to put the last row at the bottom of the window, with the rows before it
  // above.
  FActiveRecord = FBufferCount - 1;
  ResyncWindow();
  if (Unidirectional() && FCurrent > 0) {
    FRows.erase(FRows.begin(), FRows.begin() + FCurrent);
    FCurrent = 0;
    ResyncWindow();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Steps over visible rows and returns how many it moved, negative for backwards. On the eighth of
// ten rows, MoveBy(5) returns 2 and sets FEof. MoveBy(2) reaches the same row but leaves FEof off,
// because no step failed; the next MoveBy(1) returns 0 and sets it.
Integer TDataSet::MoveBy(Integer Distance)
{
  CheckBrowseMode();
  if (Distance < 0 && Unidirectional()) DatabaseError(SDataSetUnidirectional);
  Integer Moved = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    Integer Row = FCurrent;
    for (; Moved != Distance;) {
      Integer Next = Distance > 0 ? VisibleAfter(Row) : VisibleBefore(Row);
      if (Next < 0) break;
      Row = Next;
      Moved += Distance > 0 ? 1 : -1;
    }
    if (Moved != Distance) (Distance > 0 ? FEof : FBof) = true;
    if (Moved != 0) {
      (Distance > 0 ? FBof : FEof) = false;
      MoveToRow(Row);
    }
  }
  DoAfterScroll();
  return Moved;
}

bool TDataSet::IsEmpty() const
{
  CheckActive();
  return FCurrent < 0;
}

// Reads the whole result before counting, and counts visible rows only.
Integer TDataSet::RecordCount()
{
  CheckActive();
  while (FetchMore(1024)) {
  }
  Integer Count = 0;
  for (Integer I = 0; I < Integer(FRows.size()); ++I) Count += RowVisible(I);
  return Count;
}

// The number is the place among the visible rows, from 1; 0 stands for no current row. It is
// counted anew on each call.
Integer TDataSet::RecNo() const
{
  if (FState == dsInactive || FCurrent < 0) return 0;
  Integer Number = 0;
  for (Integer I = 0; I <= FCurrent; ++I) Number += RowVisible(I);
  return Number;
}

void TDataSet::SetRecNo(Integer Value)
{
  CheckBrowseMode();
  Integer Number = 0;
  // Counts visible rows from the first and fetches on the way. A number outside the range moves
  // nothing and runs no scroll events.
  for (Integer Row = VisibleAfter(-1); Row >= 0; Row = VisibleAfter(Row))
    if (++Number == Value) {
      DoBeforeScroll();
      FBof = FEof = false;
      MoveToRow(Row);
      DoAfterScroll();
      return;
    }
}

// The text is built from the data set's number and the row's id: row 17 of data set 3 gives
// "B3:17". An id stays with its row when rows before it are added or removed, which an index would
// not. Without a current row the result is empty.
TBookmarkStr TDataSet::Bookmark() const
{
  if (FState == dsInactive || FCurrent < 0 || FCurrent >= Integer(FRows.size())) return {};
  return "B" + IntToStr(FDataSetId) + ":" + IntToStr(FRows[std::size_t(FCurrent)]->Id);
}

namespace {
// The row id a bookmark of the data set DataSetId names; 0 when it names none of its rows.
Integer BookmarkRowId(const TBookmarkStr& Value, Integer DataSetId)
{
  // The closing colon belongs to the prefix, so data set 1 does not take "B12:5" for its own.
  String Prefix = "B" + IntToStr(DataSetId) + ":";
  Integer Id = 0;
  if (Value.compare(0, Prefix.size(), Prefix) != 0 || !TryStrToInt(Value.substr(Prefix.size()), Id)) return 0;
  return Id;
}
}  // namespace

bool TDataSet::BookmarkValid(const TBookmarkStr& Value) const
{
  Integer Id = BookmarkRowId(Value, FDataSetId);
  // Only cached rows are searched. Refresh reads rows under new ids, so bookmarks taken before it
  // are no longer valid.
  return Id > 0 && std::any_of(FRows.begin(), FRows.end(), [Id](const auto& R) { return R->Id == Id; });
}

void TDataSet::SetBookmark(const TBookmarkStr& Value)
{
  CheckBrowseMode();
  Integer Id = BookmarkRowId(Value, FDataSetId);
  auto It = std::find_if(FRows.begin(), FRows.end(), [Id](const auto& R) { return R->Id == Id; });
  // Raised before the scroll events and the move, so an unknown bookmark leaves the current row as
  // it is.
  if (Id == 0 || It == FRows.end()) DatabaseError(SBookmarkNotFound);
  DoBeforeScroll();
  FBof = FEof = false;
  MoveToRow(Integer(It - FRows.begin()));
  DoAfterScroll();
}

Integer TDataSet::CompareBookmarks(const TBookmarkStr& A, const TBookmarkStr& B) const
{
  // Bookmarks are ordered by where their rows stand in the cache now. One whose row is not found
  // counts as -1: it sorts before each one that is found, and two such bookmarks compare as equal.
  auto Place = [this](const TBookmarkStr& Value) {
    Integer Id = BookmarkRowId(Value, FDataSetId);
    for (Integer I = 0; I < Integer(FRows.size()); ++I)
      if (FRows[std::size_t(I)]->Id == Id) return I;
    return -1;
  };
  Integer PA = Place(A), PB = Place(B);
  return PA < PB ? -1 : PA > PB ? 1 : 0;
}

// Returns the index of the first visible row that matches, or -1, without moving. It fetches as it
// goes, so a key that is not there costs reading the whole result.
Integer TDataSet::FindRow(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
  std::vector<String> Names = DBDetail::SplitFieldNames(KeyFields);
  std::vector<TField*> Fields;
  for (const String& Name : Names) Fields.push_back(FieldByName(Name));
  std::vector<Variant> Keys;
  // A single field takes a plain value or the first element of an array. Several fields need an
  // array with exactly one value for each.
  if (Fields.size() == 1) {
    Keys.push_back(VarIsArray(KeyValues) ? VarArrayGet(KeyValues, VarArrayLowBound(KeyValues, 1)) : KeyValues);
  } else {
    if (!VarIsArray(KeyValues) || VarArrayHighBound(KeyValues, 1) - VarArrayLowBound(KeyValues, 1) + 1 != Integer(Fields.size()))
      DatabaseError("The key values do not match the key fields");
    for (std::size_t I = 0; I < Fields.size(); ++I)
      Keys.push_back(VarArrayGet(KeyValues, VarArrayLowBound(KeyValues, 1) + Integer(I)));
  }
  // The keys as the fields keep their values (a string key against an integer field as an integer).
  std::vector<bool> Usable(Keys.size(), true);
  for (std::size_t I = 0; I < Keys.size(); ++I) {
    if (VarIsNull(Keys[I]) || VarIsEmpty(Keys[I])) continue;
    // Part of a text is compared as text and not converted, as it need not be a full value of the
    // field.
    if (Options.Contains(loPartialKey) && Fields[I]->DataType() == ftString) {
      Keys[I] = VarToStr(Keys[I]);
      continue;
    }
    try {
      Keys[I] = Fields[I]->CoerceValue(Keys[I]);
    } catch (const Exception&) {
      // A key that its field cannot convert is no error: it matches no row that has a value there.
      Usable[I] = false;
    }
  }
  auto Matches = [&](const TRow& Row) {
    for (std::size_t I = 0; I < Fields.size(); ++I) {
      Integer Slot = Fields[I]->FSlot;
      const Variant& V = Row.Values[std::size_t(Slot)];
      const Variant& K = Keys[I];
      // Null and empty count as the same. A null key matches rows where the field is null, and no
      // others.
      bool VNull = VarIsNull(V) || VarIsEmpty(V), KNull = VarIsNull(K) || VarIsEmpty(K);
      if (VNull || KNull) {
        if (VNull != KNull) return false;
        continue;
      }
      if (!Usable[I]) return false;
      if (VarIsStr(V) || VarIsStr(K)) {
        String A = VarToStr(V), B = VarToStr(K);
        if (Options.Contains(loCaseInsensitive)) {
          A = AnsiUpperCase(A);
          B = AnsiUpperCase(B);
        }
        // With a partial key only the beginning is compared, so "Smi" finds "Smith". The
        // upper-casing above has already been done on both sides when case is to be ignored.
        if (Options.Contains(loPartialKey) ? A.compare(0, B.size(), B) != 0 : A != B) return false;
        continue;
      }
      try {
        if (!VarCompare(V, K, opCmpEQ)) return false;
      } catch (const EVariantError&) {
        return false;
      }
    }
    return true;
  };
  for (Integer Row = VisibleAfter(-1); Row >= 0; Row = VisibleAfter(Row))
    if (Matches(*FRows[std::size_t(Row)])) return Row;
  return -1;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
  CheckBrowseMode();
  if (Unidirectional()) DatabaseError(SDataSetUnidirectional);
  Integer Row = FindRow(KeyFields, KeyValues, Options);
  // On a miss the current row stays where it is and no scroll events run, though CheckBrowseMode
  // may already have posted an edit.
  FFound = Row >= 0;
  if (Row < 0) return false;
  DoBeforeScroll();
  FBof = FEof = false;
  MoveToRow(Row);
  DoAfterScroll();
  return true;
}

Variant LookupKeyOf(TField* Field, const Variant& Value)
{
  TDataSet* Other = Field->LookupDataSet();
  if (!Other || DBDetail::SplitFieldNames(Field->KeyFields()).empty())
    DatabaseErrorFmt(SNotCalculated, {Field->DisplayName()});
  return LookupKeyOf(Other, Field->LookupResultField(), Field->LookupKeyFields(), Value, Field->DisplayName());
}

Variant LookupKeyOf(TDataSet* LookupDataSet, const String& ResultField, const String& KeyFields, const Variant& Value,
                    const String& DisplayName)
{
  // A null value needs no search: it gives a null key, with which the caller clears the key
  // fields.
  if (VarIsNull(Value)) return Null();
  // The lookup is run backwards: Value is searched in the result field, and the key fields of the
  // row found are returned. If several rows show the same text, the first one wins.
  Variant Key = LookupDataSet->Lookup(ResultField, Value, KeyFields);
  // A text no lookup record shows is refused: writing a null key would lose the record's own.
  if (VarIsNull(Key)) DatabaseErrorFmt(SLookupTextNotFound, {VarToStr(Value), DisplayName});
  return Key;
}

// Answers from the cache without moving the current row or ending an edit, so other data sets can
// call it while they calculate their rows. No match gives null; several result fields give an
// array in their order.
Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields)
{
  CheckActive();
  Integer Row = FindRow(KeyFields, KeyValues, {});
  if (Row < 0) return Null();
  std::vector<String> Names = DBDetail::SplitFieldNames(ResultFields);
  std::vector<Variant> Values;
  for (const String& Name : Names) {
    TField* Field = FieldByName(Name);
    Values.push_back(Field->FSlot >= 0 ? FRows[std::size_t(Row)]->Values[std::size_t(Field->FSlot)] : Null());
  }
  return Values.size() == 1 ? Values[0] : VarArrayOf(Values);
}

bool TDataSet::FindFirst()
{
  // The four Find methods go through the ordinary moves, with their events and their posting of
  // pending edits, and record in FFound whether there was a row to go to.
  First();
  FFound = !IsEmpty();
  return FFound;
}

bool TDataSet::FindLast()
{
  Last();
  FFound = !IsEmpty();
  return FFound;
}

bool TDataSet::FindNext()
{
  FFound = MoveBy(1) != 0;
  return FFound;
}

bool TDataSet::FindPrior()
{
  FFound = MoveBy(-1) != 0;
  return FFound;
}

// ---------------------------------------------------------------------------------------------------
// Editing

bool TDataSet::CanModify() const { return Active() && !IsReadOnly(); }

void TDataSet::CheckCanModify() const
{
  if (!CanModify()) DatabaseError(SDataSetReadOnly);
}

void TDataSet::CheckEditing() const
{
  if (FState != dsEdit && FState != dsInsert) DatabaseError(SNotEditing);
}

// Must be called from within a catch block, since the bare throw raises the exception being
// handled there. Without a handler, or when it leaves daFail, the error goes on; daAbort turns it
// into a silent abort; daRetry runs Retry and returns. The handler gets a copy of the error, as E
// is const.
void TDataSet::HandleError(const EDatabaseError& E, TDataSetErrorEvent& Event, const std::function<void()>& Retry)
{
  if (!Event.Assigned()) throw;
  TDataAction Action = daFail;
  EDatabaseError Copy = E;
  Event(this, &Copy, Action);
  if (Action == daAbort) Abort();
  if (Action == daRetry) {
    Retry();
    return;
  }
  throw;
}

void TDataSet::Edit()
{
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  // With no row to edit, editing starts a new one.
  if (FCurrent < 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  FBeforeEdit(this);
  try {
    // Editing works on a copy. The cached row keeps its values until PostRow, which is why
    // cancelling needs only to drop the buffer.
    FEditBuffer.assign(CurrentRow().Values.begin(), CurrentRow().Values.end());
  } catch (const EDatabaseError& E) {
    // A retry runs the whole of Edit again, so this outer call must return and not go on to set
    // the state a second time.
    HandleError(E, FOnEditError, [this] { Edit(); });
    return;
  }
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  FAfterEdit(this);
}

void TDataSet::InitRecord(std::span<Variant> Values)
{
  for (Variant& V : Values) V = Null();
}

// Puts an empty row into the cache before the current one right away, so that the window can show
// it, and edits it through the buffer. FInsertedRow tells InternalCancelRow to take the row out
// again.
void TDataSet::Insert()
{
  CheckBrowseMode();
  CheckCanModify();
  FBeforeInsert(this);
  DoBeforeScroll();
  auto Row = std::make_unique<TRow>();
  Row->Values.assign(std::size_t(SlotCount()), Null());
  InitRecord(Row->Values);
  Row->Status = usInserted;
  Row->Fetched = false;
  Row->Id = FNextRowId++;
  // In an empty data set, or when called from Append, there is no current row and the new one goes
  // to the end.
  Integer At = FCurrent < 0 ? Integer(FRows.size()) : FCurrent;
  FEditBuffer.assign(Row->Values.begin(), Row->Values.end());
  FRows.insert(FRows.begin() + At, std::move(Row));
  FInsertedRow = true;
  FCurrent = At;
  FBof = FEof = false;
  ResyncWindow();
  SetState(dsInsert);
  try {
    FOnNewRecord(this);
  } catch (...) {
    InternalCancelRow();
    throw;
  }
  // Values set by OnNewRecord do not count as changes. A new record left untouched is therefore
  // cancelled by CheckBrowseMode, not posted.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  FAfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Append()
{
  CheckBrowseMode();
  CheckCanModify();
  // The rest is read first. Otherwise rows fetched later would come after the one appended.
  while (FetchMore(1024)) {
  }
  FCurrent = -1;  // Insert adds at the end
  Insert();
  FEof = true;
}

void TDataSet::UpdateRecord()
{
  if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) DatabaseError(SNotEditing);
  // Asks the linked controls to hand over what has been typed in them but not yet written to their
  // fields.
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Post()
{
  UpdateRecord();
  // In dsSetKey the controls have been asked for their text, but there is no record to write.
  if (FState != dsEdit && FState != dsInsert) return;
  FBeforePost(this);
  for (;;) {
    try {
      // The required fields (a value the database makes need not be given).
      for (Integer I = 0; I < FFields->Count(); ++I) {
        TField* Field = FFields->Fields(I);
        if (!Field->Required() || Field->FieldKind() != fkData || Field->ReadOnly() || Field->DataType() == ftAutoInc)
          continue;
        // FieldNo counts from 1 and the definitions from 0. A field with number 0 has no
        // definition to ask.
        if (Field->FieldNo() > 0 && FFieldDefs->Items(Field->FieldNo() - 1)->Generated()) continue;
        Variant V = FEditBuffer[std::size_t(Field->FSlot)];
        if (VarIsNull(V) || VarIsEmpty(V)) {
          Field->FocusControl();
          DatabaseErrorFmt(SFieldRequired, {Field->DisplayName()});
        }
      }
      PostRow();
      break;
    } catch (const EDatabaseError& E) {
      // The retry only sets a flag, and the loop then starts over with the required fields, since
      // the handler may have changed values.
      bool Retry = false;
      HandleError(E, FOnPostError, [&Retry] { Retry = true; });
      if (!Retry) return;
    }
  }
  FAfterPost(this);
}

// Builds the new row in a copy and moves it into the cache once the write has succeeded. If
// InternalPost fails, the cached row, the edit buffer and the state are as before, so the user can
// correct the record or cancel.
void TDataSet::PostRow()
{
  TRow& Row = CurrentRow();
  bool Inserting = FState == dsInsert;
  TRow Written = Row;
  // The values as read are saved at the first change and then kept. When a price goes from 10 to
  // 12 and then to 15 under cached updates, Original still says 10.
  if (Written.Original.empty() && Written.Fetched)
    Written.Original.assign(Row.Values.begin(), Row.Values.begin() + FDataSlots);
  Written.Values.assign(FEditBuffer.begin(), FEditBuffer.end());
  if (FCachedUpdates) {
    // A row inserted and then edited again stays usInserted, since the database does not know it
    // yet. Only an unmodified row becomes usModified.
    if (Inserting) Written.Status = usInserted;
    else if (Written.Status == usUnmodified) Written.Status = usModified;
  } else {
    BeginPostWork();
    try {
      InternalPost(Written, Inserting);
    } catch (...) {
      EndPostWork(false);
      throw;
    }
    EndPostWork(true);
    Written.Fetched = true;
    Written.Status = usUnmodified;
    // What was just written is now what the database holds, so it serves as the old values for the
    // next change.
    Written.Original.assign(Written.Values.begin(), Written.Values.begin() + FDataSlots);
  }
  // The calculated slots follow the new values, and then the filter, which may test them, is asked
  // again.
  CalculateFields(Written.Values);
  Written.Visible = PassesFilter(Written.Values);
  Row = std::move(Written);
  FInsertedRow = false;
  FEditBuffer.clear();
  SetState(dsBrowse);
  if (!RowVisible(FCurrent)) {
    // The row posted no longer passes the filter: the next one becomes current.
    Integer Next = VisibleAfter(FCurrent);
    if (Next < 0) Next = VisibleBefore(FCurrent);
    FCurrent = Next;
    // When no visible row is left, in either direction, the data set stands at both ends.
    FBof = FEof = Next < 0;
  }
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

void TDataSet::InternalCancelRow()
{
  if (FInsertedRow && FCurrent >= 0) {
    FRows.erase(FRows.begin() + FCurrent);
    FInsertedRow = false;
    // The erase moved the following row into this index, so it is tried first; then later rows,
    // with fetching, and last the ones before.
    Integer Next = FCurrent < Integer(FRows.size()) && RowVisible(FCurrent) ? FCurrent : VisibleAfter(FCurrent - 1);
    if (Next < 0) Next = VisibleBefore(FCurrent);
    FCurrent = Next;
    FBof = FCurrent < 0;
    FEof = FCurrent < 0;
  }
  FEditBuffer.clear();
  SetState(dsBrowse);
  ResyncWindow();
}

void TDataSet::Cancel()
{
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  FBeforeCancel(this);
  // Remembered now because InternalCancelRow changes the state. Cancelling an insert lands on
  // another row and so counts as a scroll; cancelling an edit does not.
  bool WasInsert = FState == dsInsert;
  InternalCancelRow();
  DataEvent(deDataSetChange, 0);
  FAfterCancel(this);
  if (WasInsert) DoAfterScroll();
}

void TDataSet::Delete()
{
  CheckActive();
  // A record not yet posted has nothing to delete, so it is cancelled.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FCurrent < 0) DatabaseError(SDataSetEmpty);
  CheckCanModify();
  DataEvent(deCheckBrowseMode, 0);
  FBeforeDelete(this);
  DoBeforeScroll();
  for (;;) {
    try {
      TRow& Row = CurrentRow();
      if (FCachedUpdates) {
        // Under cached updates a row that came from the database is kept as usDeleted for
        // ApplyUpdates. One inserted and not yet applied is just dropped, as the database never
        // had it.
        if (Row.Fetched) {
          auto Gone = std::make_unique<TRow>(Row);
          Gone->Status = usDeleted;
          FDeletedRows.push_back(std::move(Gone));
        }
      } else {
        InternalDelete(Row);
      }
      break;
    } catch (const EDatabaseError& E) {
      bool Retry = false;
      HandleError(E, FOnDeleteError, [&Retry] { Retry = true; });
      if (!Retry) return;
    }
  }
  FRows.erase(FRows.begin() + FCurrent);
  Integer Next = FCurrent < Integer(FRows.size()) && RowVisible(FCurrent) ? FCurrent : VisibleAfter(FCurrent - 1);
  // With nothing visible after the deleted row, the one before becomes current and the data set
  // stands at its end.
  if (Next < 0) {
    Next = VisibleBefore(FCurrent);
    FEof = true;
  }
  FCurrent = Next;
  FBof = FCurrent < 0;
  if (FCurrent < 0) FEof = true;
  SetState(dsBrowse);
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
  FAfterDelete(this);
  DoAfterScroll();
}

// Ends an edit before anything that moves or rereads: a changed record is posted, an untouched one
// cancelled. The controls hand over their text first, as that can be what sets FModified. An error
// from Post goes to the caller, which then does not move.
void TDataSet::CheckBrowseMode()
{
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  } else if (FState == dsSetKey) {
    SetState(dsBrowse);
  }
}

void TDataSet::ClearFields()
{
  CheckEditing();
  for (Integer I = 0; I < FFields->Count(); ++I) {
    TField* Field = FFields->Fields(I);
    // Writes straight to the buffer, so no field runs OnChange; one deRecordChange afterwards
    // tells the controls of all the changes together.
    if (Field->FieldKind() == fkData && Field->FSlot >= 0) FEditBuffer[std::size_t(Field->FSlot)] = Null();
  }
  FModified = true;
  if (FCalcSlots > 0) CalculateFields(FEditBuffer);
  DataEvent(deRecordChange, 0);
}

void TDataSet::SetFields(const std::vector<Variant>& Values)
{
  // Values go to the fields by position. An empty variant skips its field, whereas null is
  // written, and values beyond the last field are ignored.
  for (std::size_t I = 0; I < Values.size() && I < std::size_t(FFields->Count()); ++I)
    if (!VarIsEmpty(Values[I])) FFields->Fields(Integer(I))->SetValue(Values[I]);
}

void TDataSet::AppendRecord(const std::vector<Variant>& Values)
{
  Append();
  try {
    SetFields(Values);
    Post();
  } catch (...) {
    // If filling or posting fails, the half-made record is taken out again before the error goes
    // on.
    if (FState == dsInsert) Cancel();
    throw;
  }
}

void TDataSet::InsertRecord(const std::vector<Variant>& Values)
{
  Insert();
  try {
    SetFields(Values);
    Post();
  } catch (...) {
    if (FState == dsInsert) Cancel();
    throw;
  }
}

void TDataSet::Refresh()
{
  CheckBrowseMode();
  // Refreshing empties the cache, and the cached changes would go with it.
  if (FCachedUpdates && UpdatesPending()) DatabaseError("Cannot refresh with cached updates pending");
  FBeforeRefresh(this);
  TBookmarkStr Here;
  std::vector<Variant> Key;
  // The values are copied because ClearCache frees the row. They serve to find it again, as the
  // rows read anew have new ids.
  if (FCurrent >= 0) Key.assign(FRows[std::size_t(FCurrent)]->Values.begin(), FRows[std::size_t(FCurrent)]->Values.end());
  Integer Place = FActiveRecord;
  ClearCache();
  InternalRefresh();
  FCursorDone = false;
  InternalFirst();
  // Back to the same row where it still is: the one with the same values in its data columns.
  if (!Key.empty()) {
    // Reads on from the first row until all data columns agree, null being equal to null. Of
    // identical rows the first is taken; if none agrees, the first row of the result stays
    // current.
    for (Integer Row = FCurrent; Row >= 0; Row = VisibleAfter(Row)) {
      const TRow& R = *FRows[std::size_t(Row)];
      bool Same = true;
      for (Integer I = 0; I < FDataSlots && Same; ++I) {
        const Variant &A = R.Values[std::size_t(I)], &B = Key[std::size_t(I)];
        try {
          Same = (VarIsNull(A) && VarIsNull(B)) || (!VarIsNull(A) && !VarIsNull(B) && VarCompare(A, B, opCmpEQ));
        } catch (const EVariantError&) {
          Same = false;
        }
      }
      if (Same) {
        FCurrent = Row;
        FBof = false;
        break;
      }
    }
  }
  // ClearCache and InternalFirst have set this to 0. Putting it back lets the row reappear at its
  // former height in a grid.
  FActiveRecord = Place;
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
  FAfterRefresh(this);
}

// Reads the rows again but, unlike Refresh, goes to the first one and runs the scroll event. A
// closed data set is left alone.
void TDataSet::Requery()
{
  if (!Active()) return;
  CheckBrowseMode();
  ClearCache();
  InternalRefresh();
  FCursorDone = false;
  InternalFirst();
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Resync()
{
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------------------------------------------
// Filters

std::unique_ptr<TFilterExpr> TDataSet::MakeFilter(const String& Text)
{
  // Names are resolved to positions in FFields, by which PassesFilter later fetches the values; a
  // name with no field gives -1.
  return std::make_unique<TFilterExpr>(Text, FFilterOptions, [this](const String& Name) {
    TField* Field = FindField(Name);
    return Field ? FFields->IndexOf(Field) : -1;
  });
}

void TDataSet::SetFilter(const String& Value)
{
  if (Active() && FFiltered && !Value.empty()) {
    // The new text is built into an expression first, so if that raises, the old filter is still
    // in force and nothing has moved.
    auto Expr = MakeFilter(Value);
    CheckBrowseMode();
    FFilterText = Value;
    FFilterExpr = std::move(Expr);
    RefreshFilter();
    return;
  }
  FFilterText = Value;
  FFilterExpr.reset();
  if (Active() && FFiltered) RefreshFilter();
}

void TDataSet::SetFiltered(bool Value)
{
  if (Value == FFiltered) return;
  if (!Active()) {
    FFiltered = Value;
    return;
  }
  CheckBrowseMode();
  FFiltered = Value;
  try {
    if (Value && !FFilterText.empty()) SetFilter(FFilterText);
    else RefreshFilter();
  } catch (...) {
    // If the stored text cannot be used, filtering is turned off and all rows are shown again
    // before the error goes on.
    FFiltered = false;
    RefreshFilter();
    throw;
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
  if (Value == FFilterOptions) return;
  FFilterOptions = Value;
  // The options are built into the expression, so it must be made again from the same text.
  if (Active() && FFiltered && !FFilterText.empty()) SetFilter(FFilterText);
}

void TDataSet::RefreshFilter()
{
  if (!Active()) return;
  // Rows already cached are tested again here; those still to come are tested as FetchMore reads
  // them. The first visible row then becomes current.
  for (auto& Row : FRows) Row->Visible = PassesFilter(Row->Values);
  InternalFirst();
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// ---------------------------------------------------------------------------------------------------
// Cached updates

void TDataSet::SetCachedUpdates(bool Value)
{
  if (Value == FCachedUpdates) return;
  // Pending changes are given up when the mode is switched, because without cached updates nothing
  // would apply them later.
  if (Active() && UpdatesPending()) CancelUpdates();
  FCachedUpdates = Value;
}

bool TDataSet::UpdatesPending() const
{
  if (!FDeletedRows.empty()) return true;
  return std::any_of(FRows.begin(), FRows.end(), [](const auto& R) { return R->Status != usUnmodified; });
}

TUpdateStatus TDataSet::UpdateStatus() const
{
  if (FState == dsInactive || FCurrent < 0) return usUnmodified;
  return FRows[std::size_t(FCurrent)]->Status;
}

void TDataSet::SetUpdateRecordTypes(TUpdateStatusSet Value)
{
  FUpdateRecordTypes = Value;
  if (!Active()) return;
  // Deleted rows shown again join the cache; others leave it.
  InternalFirst();
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

void TDataSet::ApplyCachedUpdate(TRow& Row, TUpdateKind Kind)
{
  if (Kind == ukDelete) InternalDelete(Row);
  else InternalPost(Row, Kind == ukInsert);
}

// Writes each pending row, and marks it unmodified as soon as it is applied. If a later one
// raises, those already applied are no longer pending here, so calling again goes on with the
// rest.
void TDataSet::ApplyUpdates()
{
  CheckActive();
  if (!FCachedUpdates) DatabaseError(SNoCachedUpdates);
  CheckBrowseMode();
  // Deletes first, then the changed and inserted rows in their order; each through OnUpdateRecord when
  // assigned, errors through OnUpdateError.
  auto Apply = [this](TRow& Row, TUpdateKind Kind) {
    // Points the fields at the row being applied for as long as this object lives. The destructor
    // resets it on each way out, exceptions included.
    struct TApplying {
      const TRow*& Slot;
      TApplying(const TRow*& S, const TRow* Row) : Slot(S) { Slot = Row; }
      ~TApplying() { Slot = nullptr; }
    } Applying(FApplyingRow, &Row);
    for (;;) {
      // The handler must report success: if it leaves the action alone, the update counts as
      // failed. The error is raised inside the try, so it reaches OnUpdateError like one from the
      // database.
      TUpdateAction Action = uaFail;
      try {
        if (FOnUpdateRecord.Assigned()) {
          std::span<Variant> Saved = FCalcBuffer;
          FOnUpdateRecord(this, Kind, Action);
          FCalcBuffer = Saved;
          if (Action == uaFail) DatabaseError("Update failed");
        } else {
          ApplyCachedUpdate(Row, Kind);
          Action = uaApplied;
        }
      } catch (const EDatabaseError& E) {
        if (!FOnUpdateError.Assigned()) throw;
        EDatabaseError Copy = E;
        Action = uaFail;
        FOnUpdateError(this, &Copy, Kind, Action);
        if (Action == uaRetry) continue;
        if (Action == uaFail) throw;
        if (Action == uaAbort) Abort();
      }
      // Only uaApplied makes the callers clear a row's status. A row given another action stays
      // pending for the next time.
      return Action;
    }
  };
  for (auto& Row : FDeletedRows) {
    if (Row->Status != usDeleted) continue;
    if (Apply(*Row, ukDelete) == uaApplied) Row->Status = usUnmodified;
  }
  for (auto& Row : FRows) {
    if (Row->Status == usUnmodified) continue;
    TUpdateKind Kind = Row->Status == usInserted ? ukInsert : ukModify;
    if (Apply(*Row, Kind) == uaApplied) {
      Row->Status = usUnmodified;
      Row->Fetched = true;
      Row->Original.assign(Row->Values.begin(), Row->Values.begin() + FDataSlots);
    }
  }
  // Applied deletions are removed after the loops, not during them, so the list is not changed
  // while it is being walked.
  std::erase_if(FDeletedRows, [](const auto& R) { return R->Status == usUnmodified; });
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

// Takes the present values as the stored ones without writing anything: pending deletions are
// forgotten and no row has changes left.
void TDataSet::CommitUpdates()
{
  FDeletedRows.clear();
  for (auto& Row : FRows) {
    Row->Status = usUnmodified;
    Row->Original.assign(Row->Values.begin(), Row->Values.begin() + FDataSlots);
  }
}

void TDataSet::CancelUpdates()
{
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) Cancel();
  std::vector<std::unique_ptr<TRow>> Kept;
  for (auto& Row : FRows) {
    if (Row->Status == usInserted) continue;
    if (Row->Status == usModified) {
      // Original covers the data slots only, so the calculated ones are worked out again from the
      // restored values before the filter is asked.
      std::copy(Row->Original.begin(), Row->Original.end(), Row->Values.begin());
      Row->Status = usUnmodified;
      CalculateFields(Row->Values);
      Row->Visible = PassesFilter(Row->Values);
    }
    Kept.push_back(std::move(Row));
  }
  // Deleted rows come back (at the end of what was read: their place is not kept).
  for (auto& Row : FDeletedRows) {
    Row->Status = usUnmodified;
    Kept.push_back(std::move(Row));
  }
  FDeletedRows.clear();
  FRows = std::move(Kept);
  InternalFirst();
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

void TDataSet::RevertRecord()
{
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) Cancel();
  if (FCurrent < 0) return;
  TRow& Row = CurrentRow();
  if (Row.Status == usInserted) {
    // An inserted row has no earlier values to go back to, so reverting removes it and the nearest
    // visible row becomes current.
    FRows.erase(FRows.begin() + FCurrent);
    Integer Next = FCurrent < Integer(FRows.size()) && RowVisible(FCurrent) ? FCurrent : VisibleAfter(FCurrent - 1);
    if (Next < 0) Next = VisibleBefore(FCurrent);
    FCurrent = Next;
  } else if (Row.Status == usModified) {
    std::copy(Row.Original.begin(), Row.Original.end(), Row.Values.begin());
    Row.Status = usUnmodified;
    CalculateFields(Row.Values);
  }
  ResyncWindow();
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------------------------------------------
// Controls and events

void TDataSet::DisableControls()
{
  // Calls can be nested: the first one starts a new period with nothing held back, and deeper ones
  // only add to the count.
  if (FDisableCount++ == 0) {
    FDisabledPending = false;
    FDisabledEvent = deDataSetChange;
  }
}

void TDataSet::EnableControls()
{
  // A call too many is ignored. The last matching call sends a single state change and data change
  // for everything held back, and none if nothing was.
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0 && FDisabledPending) {
    FDisabledPending = false;
    DataEvent(deUpdateState, 0);
    DataEvent(deDataSetChange, 0);
  }
}

bool TDataSet::IsLinkedTo(TDataSource* Source) const
{
  // Whether Source's chain of masters leads back to this data set: linking this data set to it would make a
  // circle. The data set's own source set again is no circle.
  Integer Steps = 0;
  // The step limit ends the walk when the masters form a circle among themselves that does not
  // include this data set.
  for (TDataSource* S = Source; S && S->DataSet() && Steps < 10000; S = S->DataSet()->GetDataSource(), ++Steps)
    if (S->DataSet() == this) return true;
  return false;
}

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info)
{
  // While a row is being calculated or filtered, the state and buffers are swapped for a moment,
  // and controls must not read them then. Only field changes pass.
  if (FReading > 0 && Event != deFieldChange) return;
  if (FDesigner) FDesigner->DataEvent(Event, Info);
  if (FDisableCount > 0) {
    // Only changes of state reach the controls while they are disabled; the rest waits for EnableControls.
    if (Event != deUpdateState && Event != deCheckBrowseMode && Event != deUpdateRecord &&
        Event != deFocusControl) {
      FDisabledPending = true;
      return;
    }
  }
  // Works on a copy of the list, since a control reacting to the event may attach or detach a data
  // source.
  std::vector<TDataSource*> Sources = FDataSources;
  for (TDataSource* Source : Sources) Source->DataEvent(Event, Info);
}

void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  for (Integer I = 0; I < FFields->Count(); ++I) {
    TField* Field = FFields->Fields(I);
    // Only fields owned by Root are handed on; default fields belong to the data set and are made
    // anew on each open.
    if (Field->Owner() == Root) Proc(Field);
  }
}

void TDataSet::SetChildOrder(TComponent* Child, Integer Order)
{
  if (auto* Field = dynamic_cast<TField*>(Child); Field && Field->DataSet() == this) Field->SetIndex(Order);
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Pointers to a component being removed are dropped here, both from the data sets' lookup users
  // and from fields that look up in it.
  std::erase(FLookupUsers, AComponent);
  for (Integer I = 0; I < FFields->Count(); ++I)
    if (FFields->Fields(I)->LookupDataSet() == AComponent) FFields->Fields(I)->SetLookupDataSet(nullptr);
}

void TDataSet::DefineProperties(TFiler* Filer) { TComponent::DefineProperties(Filer); }

// ---------------------------------------------------------------------------------------------------
// TDataSetDesigner

CORVANE_PUBLISHED(TDataSetDesigner, C) {}

TDataSetDesigner::TDataSetDesigner(TDataSet* DataSet) : FDataSet(DataSet)
{
  // A data set has one designer at a time. Deleting the former one clears FDesigner in its
  // destructor, and then this one takes its place.
  if (FDataSet->FDesigner) delete FDataSet->FDesigner;
  FDataSet->FDesigner = this;
}

TDataSetDesigner::~TDataSetDesigner()
{
  if (FDataSet && FDataSet->FDesigner == this) FDataSet->FDesigner = nullptr;
}

void TDataSetDesigner::BeginDesign()
{
  // Remembers whether the data set was open and closes it for the time of the design; EndDesign
  // opens it again only in that case. The two calls belong together.
  FSaveActive = FDataSet->Active();
  if (FSaveActive) FDataSet->Close();
}

void TDataSetDesigner::EndDesign()
{
  if (FSaveActive) FDataSet->Open();
}
