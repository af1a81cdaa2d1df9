// Data sources, data links, parameters, and the DB unit's registration.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBDetail.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using namespace DBConsts;

// Takes only the sender, not the exception, so it belongs inside a catch block where the current
// exception can still be found. Without an Application object it does nothing and the error goes
// unreported.
void DBDetail::ReportDesignError(TComponent* Sender)
{
  if (Application) Application->HandleException(Sender);
}

// ---------------------------------------------------------------------------------------------------
// TDataSource

CORVANE_PUBLISHED(TDataSource, C)
{
  C.Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
  C.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  C.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  C.Property("OnStateChange", &TDataSource::FOnStateChange, &TDataSource::FOnStateChange);
  C.Property("OnDataChange", &TDataSource::FOnDataChange, &TDataSource::FOnDataChange);
  C.Property("OnUpdateData", &TDataSource::FOnUpdateData, &TDataSource::FOnUpdateData);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
  // The handlers are cleared first, because unlinking below changes the state and would otherwise
  // fire them on an owner that may itself be going away. The loop ends because
  // SetDataSource(nullptr) takes the link out of FDataLinks through RemoveDataLink; the data set
  // is released last, when no link is left to tell.
  Destroying();
  FOnStateChange = {};
  FOnDataChange = {};
  FOnUpdateData = {};
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value)
{
  if (Value == FDataSet) return;
  // Checked before anything is changed, so a refused data set leaves the source as it was. A data
  // set whose chain of masters leads back to this source would end up being its own master.
  if (Value && IsLinkedTo(Value)) DatabaseError(SCircularDataLink);
  if (TDataSet* Old = FDataSet) {
    std::erase(Old->FDataSources, this);
    Old->RemoveFreeNotification(this);
    Old->UpdateBufferCount();
    // The links let go of the old data set first, so that one moved to another open data set shows its rows.
    FDataSet = nullptr;
    // Makes the state pass through dsInactive. Going from one data set in dsBrowse to another in
    // dsBrowse, the final event alone would find the state unchanged and return early, and the
    // links would never learn of the switch. With a null Value the event at the end does this
    // work.
    if (Value) DataEvent(deUpdateState, 0);
  }
  FDataSet = Value;
  if (Value) {
    Value->FDataSources.push_back(this);
    // Pairs with RemoveFreeNotification above: it is what brings opRemove to Notification when the
    // data set is freed first.
    Value->FreeNotification(this);
    Value->UpdateBufferCount();
  }
  DataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  DataEvent(deUpdateState, 0);
}

void TDataSource::Edit()
{
  // Only a browsing data set is switched to editing; one that is inactive, or already editing or
  // inserting, is left alone, and so is any data set when AutoEdit is off.
  if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const
{
  // Whether DataSet is a detail of this source, directly or through other masters.
  Integer Steps = 0;
  // Walks upwards from DataSet: its master source, that source's data set, then the next master.
  // The step limit ends the walk should it meet a loop that does not pass through this source.
  for (TDataSet* D = DataSet; D && Steps < 10000; ++Steps) {
    TDataSource* S = D->GetDataSource();
    if (!S) break;
    if (S == this) return true;
    D = S->DataSet();
  }
  return false;
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // Drops the pointer while the data set is being removed, so neither the source nor its links go
  // on using it.
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::AddDataLink(TDataLink* Link)
{
  FDataLinks.push_back(Link);
  // Must be set before UpdateState, which finds the data set through it. If that data set is
  // already open, the link becomes active during this call.
  Link->FDataSource = this;
  if (FDataSet) FDataSet->UpdateBufferCount();
  Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link)
{
  std::erase(FDataLinks, Link);
  // Cleared before UpdateState, so the link sees no data set and turns inactive, calling
  // ActiveChanged if it was active. The data set refreshes its buffer count afterwards, with this
  // link out of the list.
  Link->FDataSource = nullptr;
  Link->UpdateState();
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::DataEvent(TDataEvent Event, std::intptr_t Info)
{
  if (Event == deUpdateState) {
    // A disabled source looks just like one without a data set: dsInactive. That is how
    // SetEnabled(false) makes the links inactive while the data set stays open.
    TDataSetState NewState = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
    if (NewState == FState) return;
    // A calculation's or a filter's momentary state is not the data set's.
    if (NewState == dsCalcFields || NewState == dsFilter) return;
    // Stored before the handler runs, so that it reads the new state; the links are told after the
    // handler.
    FState = NewState;
    FOnStateChange(this);
  } else if (Event == deFieldChange || Event == deRecordChange || Event == deDataSetChange ||
             Event == deDataSetScroll) {
    // Info is a field pointer only for deFieldChange. For a record, data set or scroll change the
    // handler gets nullptr, meaning that more than one field may differ.
    FOnDataChange(this, Event == deFieldChange ? reinterpret_cast<TField*>(Info) : nullptr);
  } else if (Event == deUpdateRecord) {
    FOnUpdateData(this);
  }
  NotifyDataLinks(Event, Info);
}

void TDataSource::NotifyDataLinks(TDataEvent Event, std::intptr_t Info)
{
  std::vector<TDataLink*> Links = FDataLinks;  // a link may leave while it is told
  // The copy keeps the loop valid when FDataLinks changes, and the search compares the pointer
  // without following it, so a link freed by an earlier one is skipped. A link added meanwhile is
  // not told of this event.
  for (TDataLink* Link : Links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), Link) != FDataLinks.end()) Link->DataEvent(Event, Info);
}

// ---------------------------------------------------------------------------------------------------
// TDataLink

CORVANE_PUBLISHED(TDataLink, C) {}

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
  // The derived part is already gone here, so an ActiveChanged call coming out of RemoveDataLink
  // reaches TDataLink's own version, not an override.
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value)
{
  if (Value == FDataSource) return;
  // Leaving comes before joining, so a link moved between two open sources goes inactive and then
  // active again, and ActiveChanged runs for each step.
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (Value) Value->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value)
{
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  // FEditing depends on FReadOnly, so it is worked out again: a link made read-only during an edit
  // stops editing at once.
  UpdateState();
}

void TDataLink::UpdateState()
{
  TDataSet* DS = DataSet();
  // Activity is settled before editing, since editing requires it. On closing, ActiveChanged
  // therefore runs before EditingChanged.
  SetActive(FDataSource && FDataSource->Enabled() && DS && DS->Active());
  DS = DataSet();  // ActiveChanged may have linked elsewhere
  SetEditing(FActive && DS && (DS->State() == dsEdit || DS->State() == dsInsert) && !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
  if (Value == FActive) return;
  FActive = Value;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value)
{
  if (Value == FEditing) return;
  FEditing = Value;
  EditingChanged();
}

void TDataLink::SetBufferCount(Integer Value)
{
  // At least one row is kept; LinkOffset subtracts 1 from this count and relies on the result not
  // being negative.
  Value = std::max(1, Value);
  if (Value == FBufferCount) return;
  FBufferCount = Value;
  if (TDataSet* DS = DataSet()) DS->UpdateBufferCount();
}

namespace {
// Where a link's rows start in its data set's window: the window may be longer than the link's buffer.
Integer LinkOffset(const TDataSet* DS, Integer BufferCount)
{
  if (DS->BufferRecordCount() <= BufferCount) return 0;
  Integer Current = DS->ActiveRecord();
  // Shifts just far enough for the current record to be the link's last row. With 10 records in
  // the window, a link of 4 rows and record 6 current, the offset is 3 and the link shows records
  // 3 to 6; with record 2 current it is 0.
  return std::max(0, Current - (BufferCount - 1));
}
}  // namespace

Integer TDataLink::ActiveRecord() const
{
  TDataSet* DS = DataSet();
  if (!DS || !FActive) return 0;
  // Counted from the link's own first row: with window record 6 and offset 3 the answer is 3. An
  // inactive link answers 0, which is also a valid row, so check Active first.
  return DS->ActiveRecord() - LinkOffset(DS, FBufferCount);
}

void TDataLink::SetActiveRecord(Integer Value)
{
  TDataSet* DS = DataSet();
  if (!DS || !FActive) return;
  Integer Offset = LinkOffset(DS, FBufferCount);
  DS->FActiveRecord = std::clamp(Value + Offset, 0, std::max(0, DS->BufferRecordCount() - 1));
}

Integer TDataLink::RecordCount() const
{
  TDataSet* DS = DataSet();
  if (!DS || !FActive) return 0;
  // Near the end of the window fewer rows may remain than the link has room for; the smaller
  // number wins.
  return std::min(FBufferCount, DS->BufferRecordCount() - LinkOffset(DS, FBufferCount));
}

bool TDataLink::Edit()
{
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // The answer is not the success of the call but the flag UpdateState keeps as the data set
  // changes state. It is false for a read-only link, and when AutoEdit is off unless editing had
  // already begun.
  return FEditing;
}

void TDataLink::UpdateRecord()
{
  // While set, DataEvent holds back RecordChanged: writing the control's text to the field raises
  // a field change, which would otherwise reload the control in the middle of its own update. The
  // flag is cleared on an exception too, or the link would stay deaf to changes.
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info)
{
  // Handled before the FActive test because this is the event that can make an inactive link
  // active.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(Integer(Info)); break;
    case deLayoutChange:
    case deFieldListChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: {
      auto* Field = reinterpret_cast<TField*>(Info);
      FocusControl(Field);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMasterDataLink

CORVANE_PUBLISHED(TMasterDataLink, C) {}

void TMasterDataLink::SetFieldNames(const String& Value) { FFieldNames = Value; }

std::vector<TField*> TMasterDataLink::Fields() const
{
  std::vector<TField*> Result;
  TDataSet* Master = DataSet();
  // An inactive master gives an empty list, so callers need not check for it; fields come in the
  // order of the names.
  if (!Master || !Active()) return Result;
  for (const String& Name : DBDetail::SplitFieldNames(FFieldNames)) Result.push_back(Master->FieldByName(Name));
  return Result;
}

void TMasterDataLink::ActiveChanged()
{
  // FDataSet is the detail that this link serves, not the master returned by DataSet(). Once it is
  // being destroyed its callbacks must not run.
  if (FDataSet->ComponentState().Contains(csDestroying)) return;
  if (Active()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::RecordChanged(TField* Field)
{
  if (!Active() || !OnMasterChange) return;
  // In dsSetKey the master's fields hold search values, not those of a record, so the detail must
  // not follow them.
  if (DataSource()->State() == dsSetKey) return;
  // A null field means the record as a whole changed, which always counts. A single field matters
  // only if it is one of the linking fields, so editing another master column does not refresh the
  // detail.
  if (Field) {
    std::vector<TField*> Mine = Fields();
    if (std::find(Mine.begin(), Mine.end(), Field) == Mine.end()) return;
  }
  OnMasterChange();
}

void TMasterDataLink::CheckBrowseMode()
{
  // Passes the master's request on to the detail, and only when the detail has an edit or insert
  // in progress.
  if (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert) FDataSet->CheckBrowseMode();
}

// ---------------------------------------------------------------------------------------------------
// TParam

CORVANE_PUBLISHED(TParam, C)
{
  C.Property("DataType", &TParam::DataType, &TParam::SetDataType).Default(ftUnknown);
  C.Property("Name", &TParam::Name, &TParam::SetName);
  C.Property("ParamType", &TParam::ParamType, &TParam::SetParamType).Default(ptUnknown);
  C.Property("Value", &TParam::Value, &TParam::SetValue);
}

// Starts as Unassigned with no type, so the first value set can still choose the type; Clear
// differs in storing Null and marking the parameter bound.
TParam::TParam(TCollection* Collection) : TCollectionItem(Collection) { FData = Unassigned(); }

TParam::TParam(TParams* AParamList, TParamType AParamType) : TCollectionItem(AParamList), FParamType(AParamType)
{
  FData = Unassigned();
}

void TParam::Assign(TPersistent* Source)
{
  if (auto* Other = dynamic_cast<TParam*>(Source)) {
    FName = Other->FName;
    FDataType = Other->FDataType;
    FParamType = Other->FParamType;
    FData = Other->FData;
    FBound = Other->FBound;
    return;
  }
  if (auto* Field = dynamic_cast<TField*>(Source)) {
    AssignField(Field);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TParam::AssignField(TField* Field)
{
  if (!Field) return;
  FName = Field->FieldName();
  AssignFieldValue(Field, Field->Value());
}

void TParam::AssignFieldValue(TField* Field, const Variant& Value)
{
  if (!Field) return;
  // An auto-increment field's value is an ordinary integer once it is a parameter. FName is left
  // alone here; AssignField is the one that sets it.
  FDataType = Field->DataType() == ftAutoInc ? ftInteger : Field->DataType();
  FData = Value;
  FBound = true;
}

void TParam::Clear()
{
  FData = Null();
  FBound = true;
}

void TParam::SetDataType(TFieldType Value)
{
  // The new type goes in first because BoundValue converts by it. The text \" 12 \" changed to
  // ftInteger becomes the number 12, while \"abc\" cannot be converted and becomes Null without an
  // error.
  FDataType = Value;
  if (!IsNull()) {
    try {
      FData = BoundValue();
    } catch (const Exception&) {
      FData = Null();
    }
  }
}

void TParam::SetValue(const Variant& Value)
{
  // The type is inferred once, from the first typed value, and then stays: after a string, setting
  // 12 keeps ftString and BoundValue gives the text \"12\". varLongWord goes to ftLargeint because
  // its upper half does not fit a signed 32-bit integer. Null leaves the type unknown.
  if (FDataType == ftUnknown) {
    switch (VarType(Value)) {
      case varSmallint: case varShortInt: case varByte: FDataType = ftSmallint; break;
      case varInteger: case varWord: FDataType = ftInteger; break;
      case varLongWord: case varInt64: FDataType = ftLargeint; break;
      case varSingle: case varDouble: FDataType = ftFloat; break;
      case varCurrency: FDataType = ftCurrency; break;
      case varDate: FDataType = ftDateTime; break;
      case varBoolean: FDataType = ftBoolean; break;
      case varOleStr: case varString: FDataType = ftString; break;
      default: break;
    }
  }
  FData = Value;
  FBound = true;
}

Variant TParam::BoundValue() const
{
  // The value is converted on reading, not on setting, so FData may hold text under a numeric
  // type. Text is trimmed and parsed, other variants are cast, and conversion errors are raised
  // again with the parameter's name.
  if (IsNull()) return Null();
  try {
    switch (FDataType) {
      case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        if (VarIsStr(FData)) return StrToInt(Trim(VarToStr(FData)));
        return Integer(FData);
      }
      case ftLargeint: {
        if (VarIsStr(FData)) return StrToInt64(Trim(VarToStr(FData)));
        return Int64((long long)(FData));
      }
      case ftFloat: case ftCurrency: {
        if (VarIsStr(FData)) return double(StrToFloat(Trim(VarToStr(FData))));
        return double(FData);
      }
      case ftBCD: {
        if (VarIsStr(FData)) return StrToCurr(Trim(VarToStr(FData)));
        return Currency(FData);
      }
      case ftBoolean: {
        if (VarIsStr(FData)) return StrToBool(Trim(VarToStr(FData)));
        return bool(FData);
      }
      case ftDate: case ftTime: case ftDateTime: {
        if (VarIsStr(FData)) return VarFromDateTime(StrToDateTime(VarToStr(FData)));
        return VarFromDateTime(VarToDateTime(FData));
      }
      case ftString: case ftMemo: case ftFixedChar: case ftWideString: return VarToStr(FData);
      default: return FData;
    }
  } catch (const EConvertError& E) {
    DatabaseErrorFmt("Parameter '%s': %s", {FName, E.Message()});
  } catch (const EVariantError& E) {
    DatabaseErrorFmt("Parameter '%s': %s", {FName, E.Message()});
  }
}

String TParam::AsString() const { return IsNull() ? String() : VarToStr(FData); }

void TParam::SetAsString(const String& Value)
{
  // The type is set before the value here and in the setters below, since SetValue infers one only
  // from ftUnknown. An Integer set as ftSmallint or ftWord would otherwise be taken for ftInteger.
  FDataType = ftString;
  SetValue(Value);
}

// Goes through BoundValue, so a failed conversion names the parameter; AsFloat, AsBCD, AsBoolean
// and AsDateTime convert the raw value directly.
Integer TParam::AsInteger() const { return IsNull() ? 0 : Integer(BoundValue()); }

void TParam::SetAsInteger(Integer Value)
{
  FDataType = ftInteger;
  SetValue(Value);
}

void TParam::SetAsSmallInt(Integer Value)
{
  FDataType = ftSmallint;
  SetValue(Value);
}

void TParam::SetAsWord(Integer Value)
{
  FDataType = ftWord;
  SetValue(Value);
}

double TParam::AsFloat() const { return IsNull() ? 0.0 : double(FData); }

void TParam::SetAsFloat(double Value)
{
  FDataType = ftFloat;
  SetValue(Value);
}

void TParam::SetAsCurrency(double Value)
{
  FDataType = ftCurrency;
  SetValue(Value);
}

Currency TParam::AsBCD() const { return IsNull() ? Currency() : Currency(FData); }

void TParam::SetAsBCD(Currency Value)
{
  FDataType = ftBCD;
  SetValue(Value);
}

bool TParam::AsBoolean() const { return !IsNull() && bool(FData); }

void TParam::SetAsBoolean(bool Value)
{
  FDataType = ftBoolean;
  SetValue(Value);
}

TDateTime TParam::AsDateTime() const { return IsNull() ? 0.0 : VarToDateTime(FData); }

void TParam::SetAsDateTime(TDateTime Value)
{
  FDataType = ftDateTime;
  SetValue(VarFromDateTime(Value));
}

void TParam::SetAsDate(TDateTime Value)
{
  FDataType = ftDate;
  SetValue(VarFromDateTime(Value));
}

void TParam::SetAsTime(TDateTime Value)
{
  FDataType = ftTime;
  SetValue(VarFromDateTime(Value));
}

Integer TParam::GetDataSize() const
{
  switch (FDataType) {
    // One more than the text for its terminator: \"abc\" gives 4, and a null string gives 1. The
    // other sizes depend on the type alone, and types not listed give 0.
    case ftString: case ftMemo: return Integer(AsString().size()) + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: case ftDate: case ftTime: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: return 8;
    case ftBCD: return 34;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// TParams

CORVANE_PUBLISHED(TParams, C) {}

TParams::TParams() : TCollection(TParam::StaticClass()) {}

TParams::TParams(TPersistent* AOwner) : TCollection(TParam::StaticClass()), FOwner(AOwner) {}

TParam* TParams::AddParam(TParam* Value)
{
  Value->SetCollection(this);
  return Value;
}

void TParams::RemoveParam(TParam* Value)
{
  // Acts only on a parameter of this list. It is detached, not deleted, so the caller has to free
  // it.
  if (Value && Value->Collection() == this) Value->SetCollection(nullptr);
}

TParam* TParams::CreateParam(TFieldType FldType, const String& ParamName, TParamType ParamType)
{
  auto* Param = static_cast<TParam*>(Add());
  Param->SetName(ParamName);
  Param->SetDataType(FldType);
  Param->SetParamType(ParamType);
  return Param;
}

TParam* TParams::FindParam(const String& Value) const
{
  // Case is ignored and the first match wins; use ParamByName where a missing parameter should be
  // an error.
  for (Integer I = 0; I < Count(); ++I)
    if (AnsiSameText(Items(I)->Name(), Value)) return Items(I);
  return nullptr;
}

TParam* TParams::ParamByName(const String& Value) const
{
  TParam* Param = FindParam(Value);
  if (!Param) DatabaseErrorFmt(SParameterNotFound, {Value});
  return Param;
}

void TParams::GetParamList(TList* List, const String& ParamNames) const
{
  // An unknown name raises through ParamByName, leaving the parameters found before it in List.
  for (const String& Name : DBDetail::SplitFieldNames(ParamNames)) List->Add(ParamByName(Name));
}

void TParams::AssignValues(TParams* Value)
{
  // Matches by name, not by position, and skips names this list lacks. Assign copies the type, the
  // parameter type and the bound flag along with the value.
  for (Integer I = 0; I < Value->Count(); ++I)
    if (TParam* Mine = FindParam(Value->Items(I)->Name())) Mine->Assign(Value->Items(I));
}

bool TParams::IsEqual(TParams* Value) const
{
  if (!Value || Value->Count() != Count()) return false;
  // Compares by position, so the same parameters in another order are unequal. Names must match
  // exactly here, unlike in FindParam, and values that cannot be compared count as different.
  for (Integer I = 0; I < Count(); ++I) {
    TParam *A = Items(I), *B = Value->Items(I);
    if (A->Name() != B->Name() || A->DataType() != B->DataType() || A->ParamType() != B->ParamType() ||
        A->IsNull() != B->IsNull())
      return false;
    if (!A->IsNull()) {
      try {
        if (!VarCompare(A->Value(), B->Value(), opCmpEQ)) return false;
      } catch (const EVariantError&) {
        return false;
      }
    }
  }
  return true;
}

void TParams::ParseSQL(const String& SQL)
{
  // Parsed before the list is touched, so an exception from the parser leaves the parameters as
  // they were.
  TParsedSQL Parsed = ::ParseSQL(SQL);
  // One parameter per name, in the order they first appear; those already here keep type and value.
  std::vector<std::unique_ptr<TParam>> Old;
  // Taken from the end and put at the front of Old, which keeps their order. Old then owns them,
  // and those not named in the new SQL are freed on return.
  while (Count() > 0) {
    TParam* P = Items(Count() - 1);
    P->SetCollection(nullptr);
    Old.emplace(Old.begin(), P);
  }
  BeginUpdate();
  for (const String& Name : Parsed.Names) {
    if (FindParam(Name)) continue;
    auto* Param = static_cast<TParam*>(Add());
    auto Same = std::find_if(Old.begin(), Old.end(), [&](const auto& P) { return AnsiSameText(P->Name(), Name); });
    if (Same != Old.end()) Param->Assign(Same->get());
    // Set again after Assign, which brought the old spelling along. With A = 5 in the old list and
    // the names a, b, A in the SQL, the result is a with value 5 and a new b; the second A is
    // skipped.
    Param->SetName(Name);
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Registration

void RegisterDBClasses()
{
  // Concrete field classes go through RegisterFields and the remaining classes, with the base
  // TField, through RegisterClasses; a new field class has to be added to this table.
  static const TClass FieldClasses[] = {
      TStringField::StaticClass(),   TIntegerField::StaticClass(),  TSmallintField::StaticClass(),
      TWordField::StaticClass(),     TFloatField::StaticClass(),    TCurrencyField::StaticClass(),
      TBCDField::StaticClass(),      TBooleanField::StaticClass(),  TDateField::StaticClass(),
      TVarBytesField::StaticClass(), TBytesField::StaticClass(),    TTimeField::StaticClass(),
      TDateTimeField::StaticClass(), TBlobField::StaticClass(),     TMemoField::StaticClass(),
      TGraphicField::StaticClass(),  TAutoIncField::StaticClass(),  TLargeintField::StaticClass()};
  RegisterClasses({TField::StaticClass(), TDataSource::StaticClass(), TParam::StaticClass(),
                   TFieldDef::StaticClass(), TIndexDef::StaticClass()});
  RegisterFields(FieldClasses);
}
