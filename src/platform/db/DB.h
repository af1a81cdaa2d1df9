#pragma once
// The class library's DB unit: data sets (TDataSet) with their fields (the TField family, TFields),
// field and index definitions, data sources (TDataSource) and the links through which controls follow a
// data set (TDataLink), and parameters (TParam, TParams; in the Database Engine's unit, DBTables, in the
// class library this version follows).
//
// A data set here keeps the rows it has read in a record cache: rows come forward from its cursor on
// demand (a block at a time), so Prior, bookmarks and the buffers of a grid work over cursors that only go
// forward. A row's values are Variants: strings UTF-8, integers Integer (Int64 for 64-bit columns), reals
// Double, ftBCD and ftCurrency Currency, dates TDateTime, blobs their bytes in a String; Null for a null.
// What a data set reads and writes (the database) is its descendants' (TDBDataSet, DBTables.h). Windows only.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Controls.h"
#include "platform/db/DBCommon.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/SmallBlocks.h"
#include "platform/rtl/Variants.h"

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TFields;
class TFieldDefs;
class TIndexDefs;
class TParams;

CORVANE_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
             dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening);
CORVANE_ENUM(TDataEvent, deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
             deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl,
             deParentScroll);
CORVANE_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate);
CORVANE_ENUM(TProviderFlag, pfInUpdate, pfInWhere, pfInKey, pfHidden);
CORVANE_SET(TProviderFlags, TProviderFlag);
CORVANE_ENUM(TUpdateStatus, usUnmodified, usModified, usInserted, usDeleted);
CORVANE_SET(TUpdateStatusSet, TUpdateStatus);
CORVANE_ENUM(TUpdateKind, ukModify, ukInsert, ukDelete);
CORVANE_ENUM(TUpdateAction, uaFail, uaAbort, uaSkip, uaRetry, uaApplied);
CORVANE_ENUM(TDataAction, daFail, daAbort, daRetry);
CORVANE_ENUM(TLocateOption, loCaseInsensitive, loPartialKey);
CORVANE_SET(TLocateOptions, TLocateOption);
CORVANE_ENUM(TIndexOption, ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained);
CORVANE_SET(TIndexOptions, TIndexOption);
CORVANE_ENUM(TParamType, ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult);
CORVANE_ENUM(TBlobStreamMode, bmRead, bmWrite, bmReadWrite);
CORVANE_ENUM(TBlobType, btUnknown, btString, btSmallint, btInteger, btWord, btBoolean, btFloat, btCurrency, btBCD,
             btDate, btTime, btDateTime, btBytes, btVarBytes, btAutoInc, btBlob, btMemo, btGraphic, btFmtMemo,
             btParadoxOle, btDBaseOle, btTypedBinary);
CORVANE_ENUM(TGetResult, grOK, grBOF, grEOF, grError);

// A bookmark: a string that names one row of one data set (Bookmark, GotoBookmark).
using TBookmarkStr = String;

// EDatabaseError passed to the error events by reference: it is no class-library object here, so its
// type info is made by hand (a class named EDatabaseError).
template <>
struct TTypeOf<EDatabaseError*> {
  using Value = EDatabaseError*;
  static PTypeInfo Info();
};

CORVANE_EVENT(TDataSetNotifyEvent, void(TDataSet* DataSet));
CORVANE_EVENT(TDataSetErrorEvent, void(TDataSet* DataSet, EDatabaseError* E, TDataAction& Action));
CORVANE_EVENT(TFilterRecordEvent, void(TDataSet* DataSet, Boolean& Accept));
CORVANE_EVENT(TFieldNotifyEvent, void(TField* Sender));
CORVANE_EVENT(TFieldGetTextEvent, void(TField* Sender, String& Text, Boolean DisplayText));
CORVANE_EVENT(TFieldSetTextEvent, void(TField* Sender, const String& Text));
CORVANE_EVENT(TUpdateErrorEvent, void(TDataSet* DataSet, EDatabaseError* E, TUpdateKind UpdateKind,
                                      TUpdateAction& UpdateAction));
CORVANE_EVENT(TUpdateRecordEvent, void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction));

// The name of a field type as the class library writes it ("String", "Integer"), and the class of field
// that holds it.
String FieldTypeName(TFieldType Type);
TClass DefaultFieldClass(TFieldType Type);

// Registers field classes for the form reader, and hands them to RegisterFieldsProc when the design tools
// installed one (they list the classes in their new-field dialog).
using TRegisterFieldsProc = void (*)(std::span<const TClass> FieldClasses);
extern TRegisterFieldsProc RegisterFieldsProc;
void RegisterFields(std::span<const TClass> FieldClasses);

// ---------------------------------------------------------------------------------------------------
// Field and index definitions

class TFieldDef : public TCollectionItem {
  CORVANE_CLASS(TFieldDef, TCollectionItem, "DB")
public:
  explicit TFieldDef(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  Integer Size() const { return FSize; }
  void SetSize(Integer Value) { FSize = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  Integer FieldNo() const { return FFieldNo; }
  void SetFieldNo(Integer Value) { FFieldNo = Value; }
  // Set by the database: the value comes from it when a row is inserted (an identity column).
  bool Generated() const { return FGenerated; }
  void SetGenerated(bool Value) { FGenerated = Value; }
  // The field class for the definition (DefaultFieldClass of its type).
  TClass FieldClass() const { return DefaultFieldClass(FDataType); }
  // A new field of FieldClass owned by Owner, for DataSet.
  TField* CreateField(TComponent* Owner);

  bool IsSizeStored() const { return FSize != 0; }

protected:
  String GetDisplayName() const override { return FName; }

private:
  String FName;
  TFieldType FDataType = ftUnknown;
  Integer FSize = 0;
  Integer FPrecision = 0;
  Integer FFieldNo = 0;
  bool FRequired = false;
  bool FGenerated = false;
};

class TFieldDefs : public TOwnedCollection {
  CORVANE_CLASS(TFieldDefs, TOwnedCollection, "DB")
public:
  explicit TFieldDefs(TPersistent* AOwner);
  TFieldDef* Items(Integer Index) const { return static_cast<TFieldDef*>(TCollection::Items(Index)); }
  TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(Add()); }
  void Add(const String& Name, TFieldType DataType, Integer Size = 0, bool Required = false);
  using TCollection::Add;
  TFieldDef* Find(const String& Name) const;  // EDatabaseError "Field '%s' not found"
  Integer IndexOf(const String& Name) const;
  // Reads the definitions from the database without opening the data set.
  void Update();
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool Value) { FUpdated = Value; }
  TDataSet* DataSet() const;

private:
  bool FUpdated = false;
};

class TIndexDef : public TCollectionItem {
  CORVANE_CLASS(TIndexDef, TCollectionItem, "DB")
public:
  explicit TIndexDef(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  const String& Fields() const { return FFields; }
  void SetFields(const String& Value) { FFields = Value; }
  TIndexOptions Options() const { return FOptions; }
  void SetOptions(TIndexOptions Value) { FOptions = Value; }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value) { FExpression = Value; }
  const String& Source() const { return FSource; }
  void SetSource(const String& Value) { FSource = Value; }
  const String& DescFields() const { return FDescFields; }
  void SetDescFields(const String& Value) { FDescFields = Value; }
  const String& CaseInsFields() const { return FCaseInsFields; }
  void SetCaseInsFields(const String& Value) { FCaseInsFields = Value; }
  Integer GroupingLevel() const { return FGroupingLevel; }
  void SetGroupingLevel(Integer Value) { FGroupingLevel = Value; }

protected:
  String GetDisplayName() const override { return FName; }

private:
  String FName, FFields, FExpression, FSource, FDescFields, FCaseInsFields;
  TIndexOptions FOptions;
  Integer FGroupingLevel = 0;
};

class TIndexDefs : public TOwnedCollection {
  CORVANE_CLASS(TIndexDefs, TOwnedCollection, "DB")
public:
  explicit TIndexDefs(TPersistent* AOwner);
  TIndexDef* Items(Integer Index) const { return static_cast<TIndexDef*>(TCollection::Items(Index)); }
  TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(Add()); }
  void Add(const String& Name, const String& Fields, TIndexOptions Options);
  using TCollection::Add;
  TIndexDef* Find(const String& Name) const;  // EDatabaseError "Index '%s' not found"
  Integer IndexOf(const String& Name) const;
  // The index whose fields begin with Fields (';'-separated, any case), nullptr when none.
  TIndexDef* GetIndexForFields(const String& Fields, bool CaseInsensitive) const;
  void Update();
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool Value) { FUpdated = Value; }

private:
  bool FUpdated = false;
};

// ---------------------------------------------------------------------------------------------------
// Fields

// The value of a field of the current record, read and written in the data set's buffer for its state.
// A persistent field (one read from a form file) is its data set's child in the file and is owned by the
// form; a dynamic field (made when the data set opens without persistent fields) is owned by the data set.
class TField : public TComponent {
  CORVANE_CLASS(TField, TComponent, "DB")
public:
  using CorvaneOwner = TComponent;
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  TFieldType DataType() const { return FDataType; }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value);
  bool Calculated() const { return FFieldKind == fkCalculated; }
  void SetCalculated(bool Value);
  bool Lookup() const { return FFieldKind == fkLookup; }
  void SetLookup(bool Value);
  // 1-based position among the data set's columns; 0 for a field that is not read from it.
  Integer FieldNo() const { return FFieldNo; }
  Integer Index() const;
  void SetIndex(Integer Value);
  Integer Size() const { return FSize; }
  virtual void SetSize(Integer Value);
  // The size of the field's value in a record buffer, as the class library counts it.
  virtual Integer DataSize() const { return 0; }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  String DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& Value);
  bool IsDisplayLabelStored() const { return !FDisplayLabel.empty(); }
  String DisplayName() const { return DisplayLabel(); }
  Integer DisplayWidth() const;
  void SetDisplayWidth(Integer Value);
  bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Origin() const { return FOrigin; }
  void SetOrigin(const String& Value) { FOrigin = Value; }
  TProviderFlags ProviderFlags() const { return FProviderFlags; }
  void SetProviderFlags(TProviderFlags Value) { FProviderFlags = Value; }
  const String& DefaultExpression() const { return FDefaultExpression; }
  void SetDefaultExpression(const String& Value) { FDefaultExpression = Value; }
  const String& CustomConstraint() const { return FCustomConstraint; }
  void SetCustomConstraint(const String& Value) { FCustomConstraint = Value; }
  const String& ConstraintErrorMessage() const { return FConstraintErrorMessage; }
  void SetConstraintErrorMessage(const String& Value) { FConstraintErrorMessage = Value; }
  const String& ImportedConstraint() const { return FImportedConstraint; }
  void SetImportedConstraint(const String& Value) { FImportedConstraint = Value; }

  // Lookup fields: the value of LookupResultField in the row of LookupDataSet whose LookupKeyFields match
  // this data set's KeyFields.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);
  const String& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& Value);
  const String& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& Value);
  const String& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& Value);
  bool LookupCache() const { return FLookupCache; }
  void SetLookupCache(bool Value) { FLookupCache = Value; }

  // The value, Null when null. Reading outside a record raises; writing needs dsEdit, dsInsert, dsSetKey
  // or a calculation.
  Variant Value() const;
  void SetValue(const Variant& V);
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& V) { SetValue(V); }
  bool IsNull() const;
  void Clear() { SetValue(Null()); }
  // The value before the record was edited (dsOldValue), and the one being written (dsNewValue).
  Variant OldValue() const;
  Variant NewValue() const { return Value(); }
  void SetNewValue(const Variant& V) { SetValue(V); }

  // The typed views, converted by each field class in its own way (a string field's AsInteger parses its
  // text); EDatabaseError "Cannot access field '%s' as type %s" where there is no conversion.
  virtual String GetAsString() const;
  virtual void SetAsString(const String& Value);
  virtual Integer GetAsInteger() const;
  virtual void SetAsInteger(Integer Value);
  virtual double GetAsFloat() const;
  virtual void SetAsFloat(double Value);
  virtual Currency GetAsCurrency() const;
  virtual void SetAsCurrency(Currency Value);
  virtual bool GetAsBoolean() const;
  virtual void SetAsBoolean(bool Value);
  virtual TDateTime GetAsDateTime() const;
  virtual void SetAsDateTime(TDateTime Value);
  String AsString() const { return GetAsString(); }
  void SetAsStringValue(const String& V) { SetAsString(V); }
  Integer AsInteger() const { return GetAsInteger(); }
  double AsFloat() const { return GetAsFloat(); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  bool AsBoolean() const { return GetAsBoolean(); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }

  // The text shown (DisplayText) and edited (Text), through OnGetText; Text's writer goes through
  // OnSetText, else AsString.
  String Text() const;
  void SetText(const String& Value);
  String DisplayText() const;

  bool CanModify() const;
  bool IsIndexField() const;
  // Raises when the field cannot be changed now.
  void FocusControl();
  void AssignValue(const Variant& Value) { SetValue(Value); }
  virtual bool IsValidChar(Char C) const;
  bool IsBlob() const;
  // Checks Value before it is stored: OnValidate and the class's own range.
  void Validate(const Variant& Value);

  void Assign(TPersistent* Source) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  TFieldNotifyEvent FOnChange, FOnValidate;
  TFieldGetTextEvent FOnGetText;
  TFieldSetTextEvent FOnSetText;

protected:
  friend class TDataSet;
  friend class TFields;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  // Text shown, or edited (DisplayText False): the value's text unless the class formats it.
  virtual String GetText(bool DisplayText) const;
  // The value a text makes, raising the class's conversion error.
  virtual Variant ConvertText(const String& Text) const;
  // The value as this class keeps it (an Integer for an integer field), raising the conversion error.
  virtual Variant CoerceValue(const Variant& V) const;
  virtual void CheckRange(const Variant&) const {}
  // EDatabaseError for AsXXX that this class has no way to give.
  [[noreturn]] void AccessError(const char* TypeName) const;
  void SetDataType(TFieldType Value) { FDataType = Value; }
  void SetFieldNo(Integer Value) { FFieldNo = Value; }
  void PropertyChanged(bool LayoutAffected);

  TFieldType FDataType = ftUnknown;
  Integer FSize = 0;
  TAlignment FAlignment = taLeftJustify;
  Integer FDisplayWidth = 0;

private:
  TDataSet* FDataSet = nullptr;
  String FFieldName;
  TFieldKind FFieldKind = fkData;
  Integer FFieldNo = 0;
  Integer FSlot = -1;  // place of the value in a record
  String FDisplayLabel, FEditMask, FOrigin, FDefaultExpression, FCustomConstraint, FConstraintErrorMessage,
      FImportedConstraint;
  TProviderFlags FProviderFlags{pfInUpdate, pfInWhere};
  bool FReadOnly = false, FRequired = false, FVisible = true, FLookupCache = false;
  // Leaves the list of FLookupDataSet's users.
  void ForgetLookupDataSet();
  TDataSet* FLookupDataSet = nullptr;
  String FLookupKeyFields, FLookupResultField, FKeyFields;
};

class TStringField : public TField {
  CORVANE_CLASS(TStringField, TField, "DB")
public:
  explicit TStringField(TComponent* AOwner);
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool Value) { FTransliterate = Value; }
  bool FixedChar() const { return FFixedChar; }
  void SetFixedChar(bool Value) { FFixedChar = Value; }
  Integer DataSize() const override { return FSize + 1; }
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  Currency GetAsCurrency() const override;

protected:
  Variant CoerceValue(const Variant& V) const override;

private:
  bool FTransliterate = true;
  bool FFixedChar = false;
};

class TNumericField : public TField {
  CORVANE_CLASS(TNumericField, TField, "DB")
public:
  explicit TNumericField(TComponent* AOwner);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& Value);
  bool IsValidChar(Char C) const override;

private:
  String FDisplayFormat, FEditFormat;
};

class TIntegerField : public TNumericField {
  CORVANE_CLASS(TIntegerField, TNumericField, "DB")
public:
  explicit TIntegerField(TComponent* AOwner);
  Integer MinValue() const { return FMinValue; }
  void SetMinValue(Integer Value) { FMinValue = Value; }
  Integer MaxValue() const { return FMaxValue; }
  void SetMaxValue(Integer Value) { FMaxValue = Value; }
  Integer DataSize() const override { return 4; }
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override { return Currency(Int64(GetAsInteger())); }

protected:
  String GetText(bool DisplayText) const override;
  Variant CoerceValue(const Variant& V) const override;
  void CheckRange(const Variant& Value) const override;
  Integer FMinValue = 0, FMaxValue = 0;
  Int64 FLowest = -2147483648LL, FHighest = 2147483647LL;  // what the column holds
};

class TSmallintField : public TIntegerField {
  CORVANE_CLASS(TSmallintField, TIntegerField, "DB")
public:
  explicit TSmallintField(TComponent* AOwner);
  Integer DataSize() const override { return 2; }
};

class TWordField : public TIntegerField {
  CORVANE_CLASS(TWordField, TIntegerField, "DB")
public:
  explicit TWordField(TComponent* AOwner);
  Integer DataSize() const override { return 2; }
};

class TAutoIncField : public TIntegerField {
  CORVANE_CLASS(TAutoIncField, TIntegerField, "DB")
public:
  explicit TAutoIncField(TComponent* AOwner);
};

// A 64-bit integer column, as the later class library's forms hold it.
class TLargeintField : public TNumericField {
  CORVANE_CLASS(TLargeintField, TNumericField, "DB")
public:
  explicit TLargeintField(TComponent* AOwner);
  Integer DataSize() const override { return 8; }
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;

protected:
  String GetText(bool DisplayText) const override;
  Variant CoerceValue(const Variant& V) const override;
};

class TFloatField : public TNumericField {
  CORVANE_CLASS(TFloatField, TNumericField, "DB")
public:
  explicit TFloatField(TComponent* AOwner);
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool Value);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value);
  Integer DataSize() const override { return 8; }
  double GetAsFloat() const override;
  Integer GetAsInteger() const override;
  Currency GetAsCurrency() const override;

  bool IsMinValueStored() const { return FMinValue != 0; }
  bool IsMaxValueStored() const { return FMaxValue != 0; }

protected:
  String GetText(bool DisplayText) const override;
  Variant CoerceValue(const Variant& V) const override;
  void CheckRange(const Variant& Value) const override;
  bool FCurrency = false;

private:
  double FMinValue = 0, FMaxValue = 0;
  Integer FPrecision = 15;
};

class TCurrencyField : public TFloatField {
  CORVANE_CLASS(TCurrencyField, TFloatField, "DB")
public:
  explicit TCurrencyField(TComponent* AOwner);
};

// A decimal of up to four places, held exactly as a Currency.
class TBCDField : public TNumericField {
  CORVANE_CLASS(TBCDField, TNumericField, "DB")
public:
  explicit TBCDField(TComponent* AOwner);
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool Value);
  Currency MinValue() const { return FMinValue; }
  void SetMinValue(Currency Value) { FMinValue = Value; }
  Currency MaxValue() const { return FMaxValue; }
  void SetMaxValue(Currency Value) { FMaxValue = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value; }
  void SetSize(Integer Value) override;
  Integer DataSize() const override { return 34; }
  double GetAsFloat() const override;
  Integer GetAsInteger() const override;
  Currency GetAsCurrency() const override;

  bool IsMinValueStored() const { return FMinValue.Value != 0; }
  bool IsMaxValueStored() const { return FMaxValue.Value != 0; }

protected:
  String GetText(bool DisplayText) const override;
  Variant CoerceValue(const Variant& V) const override;
  void CheckRange(const Variant& Value) const override;

private:
  bool FCurrency = false;
  Currency FMinValue, FMaxValue;
  Integer FPrecision = 0;
};

class TBooleanField : public TField {
  CORVANE_CLASS(TBooleanField, TField, "DB")
public:
  explicit TBooleanField(TComponent* AOwner);
  // "True;False": the texts of the two values.
  const String& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& Value);
  Integer DataSize() const override { return 2; }
  bool GetAsBoolean() const override;
  Integer GetAsInteger() const override { return GetAsBoolean() ? 1 : 0; }

protected:
  String GetText(bool DisplayText) const override;
  Variant ConvertText(const String& Text) const override;
  Variant CoerceValue(const Variant& V) const override;

private:
  String FDisplayValues;
  String FTrueText = "True", FFalseText = "False";
};

class TDateTimeField : public TField {
  CORVANE_CLASS(TDateTimeField, TField, "DB")
public:
  explicit TDateTimeField(TComponent* AOwner);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  Integer DataSize() const override { return 8; }
  TDateTime GetAsDateTime() const override;
  double GetAsFloat() const override { return GetAsDateTime(); }

protected:
  String GetText(bool DisplayText) const override;
  Variant ConvertText(const String& Text) const override;
  Variant CoerceValue(const Variant& V) const override;

private:
  String FDisplayFormat;
};

class TDateField : public TDateTimeField {
  CORVANE_CLASS(TDateField, TDateTimeField, "DB")
public:
  explicit TDateField(TComponent* AOwner);
  Integer DataSize() const override { return 4; }
};

class TTimeField : public TDateTimeField {
  CORVANE_CLASS(TTimeField, TDateTimeField, "DB")
public:
  explicit TTimeField(TComponent* AOwner);
  Integer DataSize() const override { return 4; }
};

class TBinaryField : public TField {
  CORVANE_CLASS(TBinaryField, TField, "DB")
public:
  explicit TBinaryField(TComponent* AOwner);
  Integer DataSize() const override { return FSize; }

protected:
  String GetText(bool DisplayText) const override;
};

class TBytesField : public TBinaryField {
  CORVANE_CLASS(TBytesField, TBinaryField, "DB")
public:
  explicit TBytesField(TComponent* AOwner);
};

class TVarBytesField : public TBytesField {
  CORVANE_CLASS(TVarBytesField, TBytesField, "DB")
public:
  explicit TVarBytesField(TComponent* AOwner);
  Integer DataSize() const override { return FSize + 2; }
};

// A blob: its bytes, as a String; streams through CreateBlobStream.
class TBlobField : public TField {
  CORVANE_CLASS(TBlobField, TField, "DB")
public:
  explicit TBlobField(TComponent* AOwner);
  TBlobType BlobType() const { return FBlobType; }
  void SetBlobType(TBlobType Value) { FBlobType = Value; }
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool Value) { FTransliterate = Value; }
  Integer BlobSize() const;
  bool Modified() const;
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  void Assign(TPersistent* Source) override;

protected:
  String GetText(bool DisplayText) const override;
  void AssignTo(TPersistent* Dest) override;

private:
  TBlobType FBlobType = btBlob;
  bool FTransliterate = false;
};

class TMemoField : public TBlobField {
  CORVANE_CLASS(TMemoField, TBlobField, "DB")
public:
  explicit TMemoField(TComponent* AOwner);
};

// A picture: the bytes of a BMP file (a bitmap without its file header is read too).
class TGraphicField : public TBlobField {
  CORVANE_CLASS(TGraphicField, TBlobField, "DB")
public:
  explicit TGraphicField(TComponent* AOwner);
};

// A blob field's value as a stream: reading gives its bytes; what is written becomes its value when the
// stream is freed (in dsEdit or dsInsert).
class TBlobStream : public TMemoryStream {
  CORVANE_CLASS(TBlobStream, TMemoryStream, "DBTables")
public:
  TBlobStream(TBlobField* Field, TBlobStreamMode Mode);
  ~TBlobStream() override;
  Integer Write(const void* Buffer, Integer Count) override;
  void Truncate();

private:
  TBlobField* FField;
  TBlobStreamMode FMode;
  bool FModified = false;
};

// The fields of a data set in order.
class TFields : public TObject {
  CORVANE_CLASS(TFields, TObject, "DB")
public:
  explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
  Integer Count() const { return Integer(FList.size()); }
  TField* Fields(Integer Index) const;  // EDatabaseError "Field index out of range"
  TField* operator[](Integer Index) const { return Fields(Index); }
  TField* FindField(const String& Name) const;
  TField* FieldByName(const String& Name) const;
  TField* FieldByNumber(Integer FieldNo) const;
  Integer IndexOf(const TField* Field) const;
  TDataSet* DataSet() const { return FDataSet; }

private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* Field);
  void Remove(TField* Field);
  void Move(TField* Field, Integer NewIndex);
  void Clear() { FList.clear(); }

  TDataSet* FDataSet;
  std::vector<TField*> FList;
};

// ---------------------------------------------------------------------------------------------------
// The data set

namespace DBDetail {
// One row of the record cache: its values (the data columns, then the calculated and lookup fields),
// the values it had when read, kept once it is changed (for the row's key, and for cached updates), its
// state among the cached updates, and a number that names it for bookmarks.
// A row's values and the row itself come from the small-block lists: a data set keeps one per row read.
using TRowValues = std::vector<Variant, SmallBlocks::TAllocator<Variant>>;
struct TRow {
  TRowValues Values;
  std::vector<Variant> Original;
  TUpdateStatus Status = usUnmodified;
  Integer Id = 0;
  bool Fetched = true;   // in the database (not a row inserted here and not yet written)
  bool Visible = true;   // passes the filter and the cached updates' record types
  CORVANE_SMALL_BLOCKS
};
}  // namespace DBDetail

class TDataSetDesigner;

class TDataSet : public TComponent {
  CORVANE_CLASS(TDataSet, TComponent, "DB")
public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening and closing.
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }
  bool Modified() const { return FModified; }

  TFields* Fields() const { return FFields.get(); }
  Integer FieldCount() const { return FFields->Count(); }
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  void SetFieldDefs(TFieldDefs* Value);
  TField* FieldByName(const String& Name) const { return FFields->FieldByName(Name); }
  TField* FindField(const String& Name) const { return FFields->FindField(Name); }
  TField* FieldByNumber(Integer FieldNo) const { return FFields->FieldByNumber(FieldNo); }
  void GetFieldNames(TStrings* List) const;
  // Fields that are default fields (made when the data set opened without persistent ones).
  bool DefaultFields() const { return FDefaultFields; }
  // A stream over a blob field's value (the caller frees it).
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);
  // Whether Field is one of the fields of the current index (a table's).
  virtual bool IsIndexField(const TField* Field) const { (void)Field; return false; }
  // Fills FieldDefs (IndexDefs) from the database without opening the data set.
  virtual void InitFieldDefs() {}
  virtual void UpdateIndexDefs() {}
  // The values of several fields (';'-separated): one value, or a Variant array for more.
  Variant FieldValues(const String& FieldNames) const;
  void SetFieldValues(const String& FieldNames, const Variant& Value);
  bool AutoCalcFields() const { return FAutoCalcFields; }
  void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }

  // Moving.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  Integer MoveBy(Integer Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const;
  // The records that pass the filter (all read first), and the current one's 1-based number among them.
  Integer RecordCount();
  Integer RecNo() const;
  void SetRecNo(Integer Value);
  // The row's bookmark, '' when there is no current row; setting it moves there (EDatabaseError for a
  // bookmark of another data set or of a row that is gone).
  TBookmarkStr Bookmark() const;
  void SetBookmark(const TBookmarkStr& Value);
  TBookmarkStr GetBookmark() const { return Bookmark(); }
  void GotoBookmark(const TBookmarkStr& Value) { SetBookmark(Value); }
  void FreeBookmark(TBookmarkStr&) {}
  bool BookmarkValid(const TBookmarkStr& Value) const;
  Integer CompareBookmarks(const TBookmarkStr& A, const TBookmarkStr& B) const;
  bool Found() const { return FFound; }
  // Finding by field values: KeyFields ';'-separated, KeyValues one value or a Variant array.
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);
  bool FindFirst();
  bool FindLast();
  bool FindNext();
  bool FindPrior();
  // Reads every row of the cursor now.
  void FetchAll();

  // Changing.
  bool CanModify() const;
  virtual bool IsReadOnly() const { return false; }
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  void UpdateRecord();
  void ClearFields();
  void AppendRecord(const std::vector<Variant>& Values);
  void InsertRecord(const std::vector<Variant>& Values);
  void SetFields(const std::vector<Variant>& Values);
  void Refresh();
  void Resync();
  void UpdateCursorPos() {}
  void CursorPosChanged() {}

  // Filters.
  const String& Filter() const { return FFilterText; }
  void SetFilter(const String& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value);

  // Controls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }
  TDataSource* DataSource() const { return GetDataSource(); }
  bool IsLinkedTo(TDataSource* DataSource) const;

  // Cached updates.
  bool CachedUpdates() const { return FCachedUpdates; }
  void SetCachedUpdates(bool Value);
  bool UpdatesPending() const;
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();
  void RevertRecord();
  TUpdateStatus UpdateStatus() const;
  TUpdateStatusSet UpdateRecordTypes() const { return FUpdateRecordTypes; }
  void SetUpdateRecordTypes(TUpdateStatusSet Value);

  // The window of rows the data links show (BufferCount rows around the current one).
  Integer ActiveRecord() const { return FActiveRecord; }
  Integer BufferRecordCount() const { return Integer(FWindow.size()); }

  // Events.
  TDataSetNotifyEvent FBeforeOpen, FAfterOpen, FBeforeClose, FAfterClose, FBeforeInsert, FAfterInsert,
      FBeforeEdit, FAfterEdit, FBeforePost, FAfterPost, FBeforeCancel, FAfterCancel, FBeforeDelete,
      FAfterDelete, FBeforeScroll, FAfterScroll, FBeforeRefresh, FAfterRefresh, FOnNewRecord, FOnCalcFields;
  TDataSetErrorEvent FOnEditError, FOnPostError, FOnDeleteError;
  TFilterRecordEvent FOnFilterRecord;
  TUpdateErrorEvent FOnUpdateError;
  TUpdateRecordEvent FOnUpdateRecord;

  // For the design tools: the designer told of field changes, and the data set's own fields.
  TDataSetDesigner* Designer() const { return FDesigner; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  // The values the row a data link shows at ActiveRecord has; fields read through these.
  Variant GetFieldValue(const TField* Field) const;
  void SetFieldValue(TField* Field, const Variant& Value);
  Variant GetOldFieldValue(const TField* Field) const;
  // Raises unless the data set is open / in dsEdit or dsInsert.
  void CheckActive() const;
  void CheckInactive() const;
  void DataEvent(TDataEvent Event, std::intptr_t Info);

protected:
  friend class TField;
  friend class TFields;
  friend class TDataSource;
  friend class TDataLink;
  friend class TDataSetDesigner;
  using TRow = DBDetail::TRow;

  // What descendants give: the cursor's rows, and the database's part of posting and deleting.
  // InternalOpen opens the cursor and fills FieldDefs; FetchRow reads the next row's data columns into
  // Values (false at the end); InternalPost writes a row (Inserting: a new one) and puts the values the
  // database generated into it; InternalDelete removes a row.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  virtual bool FetchRow(std::span<Variant> Values) = 0;
  virtual void InternalPost(TRow& Row, bool Inserting) = 0;
  virtual void InternalDelete(TRow& Row) = 0;
  virtual void InternalRefresh() { InternalClose(); InternalOpen(); }
  // Whether rows are dropped once passed (a unidirectional cursor).
  virtual bool Unidirectional() const { return false; }
  // Called before a Post is written, inside a transaction of the user's: the database's part of making it
  // undoable alone (a savepoint); and after it, with whether it succeeded.
  virtual void BeginPostWork() {}
  virtual void EndPostWork(bool Succeeded) { (void)Succeeded; }
  // A cached update's write (UpdateObject's statements, for TBDEDataSet).
  virtual void ApplyCachedUpdate(TRow& Row, TUpdateKind Kind);
  virtual TDataSource* GetDataSource() const { return nullptr; }
  // The values a new record starts with (a detail's link to its master).
  virtual void InitRecord(std::span<Variant> Values);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void DefineProperties(TFiler* Filer) override;

  // Reads the cursor again from the first row (a detail when its master moved, a table's new range).
  void Requery();
  static Integer SlotOf(const TField* Field) { return Field->FSlot; }
  // The row cached updates are applying: fields read it while it is written.
  const TRow* FApplyingRow = nullptr;

  void OpenCursor();
  void CloseCursor();
  // Creates the default fields from FieldDefs when the data set has no persistent ones.
  void CreateFields();
  void DestroyFields();
  void BindFields(bool Binding);
  void SetState(TDataSetState Value);
  void CheckCanModify() const;
  void CheckEditing() const;
  bool FetchMore(Integer Count);
  // Calculated and lookup fields of a row; with LookupsOnly the lookup fields alone, the others kept.
  void CalculateFields(std::span<Variant> Values, bool LookupsOnly = false);
  // The lookup values of the rows read so far, taken again (their lookup data set has opened).
  void RefreshLookupValues();
  bool PassesFilter(std::span<const Variant> Values);
  std::unique_ptr<TFilterExpr> MakeFilter(const String& Text);
  void RefreshFilter();
  // Rows matching KeyFields/KeyValues from the current position on (or from the first).
  Integer FindRow(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  void MoveToRow(Integer Row, bool Scroll = true);
  void ResyncWindow();
  void UpdateBufferCount();
  Integer VisibleAfter(Integer Row) const;   // the next visible row after Row, -1 when none (reads on)
  Integer VisibleBefore(Integer Row) const;  // the visible row before Row, -1 when none
  bool RowVisible(Integer Row) const;
  void DoAfterScroll();
  void DoBeforeScroll();
  void HandleError(const EDatabaseError& E, TDataSetErrorEvent& Event, const std::function<void()>& Retry);
  void PostRow();
  void InternalCancelRow();
  TRow& CurrentRow();
  Integer SlotCount() const { return FDataSlots + FCalcSlots; }
  void InternalFirst();
  void ClearCache();

  std::unique_ptr<TFields> FFields;
  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::vector<std::unique_ptr<TRow>> FRows;
  Integer FCurrent = -1;          // index into FRows
  bool FBof = true, FEof = true;
  bool FCursorDone = true;        // the cursor has given its last row
  Integer FDataSlots = 0, FCalcSlots = 0;
  Integer FNextRowId = 1;
  Integer FDataSetId = 0;
  // The edit buffer while editing or inserting, its row (an inserted row is in FRows already).
  std::vector<Variant> FEditBuffer;
  bool FInsertedRow = false;      // FCurrent is a row added by Insert/Append and not yet posted
  std::span<Variant> FCalcBuffer;                  // the row being calculated or filtered
  std::vector<Variant> FKeyBuffer;                 // dsSetKey's values (TTable's keys and ranges)
  TDataSetState FState = dsInactive;
  bool FModified = false;
  bool FDefaultFields = false;
  bool FAutoCalcFields = true;
  bool FFound = false;
  bool FStreamedActive = false;
  String FFilterText;
  std::unique_ptr<TFilterExpr> FFilterExpr;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  bool FCachedUpdates = false;
  TUpdateStatusSet FUpdateRecordTypes{usModified, usInserted, usUnmodified};
  std::vector<std::unique_ptr<TRow>> FDeletedRows;  // cached deletes not yet applied
  std::vector<TDataSource*> FDataSources;
  Integer FDisableCount = 0;
  TDataEvent FDisabledEvent = deDataSetChange;
  bool FDisabledPending = false;
  TDataSetDesigner* FDesigner = nullptr;
  // The links' window: rows (indexes into FRows) shown, the current one at FActiveRecord.
  std::vector<Integer> FWindow;
  Integer FActiveRecord = 0;
  Integer FBufferCount = 1;
  Integer FReading = 0;  // calc or filter in progress: no events
  // The lookup fields of other data sets that look up in this one.
  std::vector<TField*> FLookupUsers;
};

// Told when the fields of its data set change while the design tools edit them.
class TDataSetDesigner : public TObject {
  CORVANE_CLASS(TDataSetDesigner, TObject, "DB")
public:
  explicit TDataSetDesigner(TDataSet* DataSet);
  ~TDataSetDesigner() override;
  TDataSet* DataSet() const { return FDataSet; }
  void BeginDesign();
  void EndDesign();
  virtual void DataEvent(TDataEvent Event, std::intptr_t Info) { (void)Event; (void)Info; }

private:
  TDataSet* FDataSet;
  bool FSaveActive = false;
};

// The key values of the record of a lookup field's LookupDataSet whose result field holds Value (Null for
// Null): what the field's KeyFields take when the lookup field is written. EDatabaseError naming the value
// and the field when no record holds it.
Variant LookupKeyOf(TField* Field, const Variant& Value);
// The same for any lookup data set: the KeyFields of the record of LookupDataSet whose ResultField holds
// Value; EDatabaseError naming Value and DisplayName when none does.
Variant LookupKeyOf(TDataSet* LookupDataSet, const String& ResultField, const String& KeyFields, const Variant& Value,
                    const String& DisplayName);

// ---------------------------------------------------------------------------------------------------
// Data sources and links

CORVANE_EVENT(TDataChangeEvent, void(TObject* Sender, TField* Field));

class TDataSource : public TComponent {
  CORVANE_CLASS(TDataSource, TComponent, "DB")
public:
  using CorvaneOwner = TComponent;
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TDataSetState State() const { return FState; }
  // Puts the data set into Edit when AutoEdit allows and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* DataSet) const;
  // The links on this source (the controls showing its data set).
  const std::vector<TDataLink*>& DataLinks() const { return FDataLinks; }

  TNotifyEvent FOnStateChange, FOnUpdateData;
  TDataChangeEvent FOnDataChange;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, std::intptr_t Info);
  void NotifyDataLinks(TDataEvent Event, std::intptr_t Info);
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FDataLinks;
  TDataSetState FState = dsInactive;
  bool FAutoEdit = true;
  bool FEnabled = true;
};

// A control's (or another data set's) link to a data source: told of every change of its data set, and
// showing BufferCount rows of it.
class TDataLink : public TPersistent {
  CORVANE_CLASS(TDataLink, TPersistent, "DB")
public:
  TDataLink();
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  Integer ActiveRecord() const;
  void SetActiveRecord(Integer Value);
  Integer BufferCount() const { return FBufferCount; }
  void SetBufferCount(Integer Value);
  // The rows of the window (at most BufferCount).
  Integer RecordCount() const;
  bool Edit();
  void UpdateRecord();
  bool ExecuteAction(TObject*) { return false; }

protected:
  friend class TDataSource;
  friend class TDataSet;
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(Integer Distance) { (void)Distance; DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField*& Field) { (void)Field; }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) { (void)Field; }
  virtual void UpdateData() {}
  void DataEvent(TDataEvent Event, std::intptr_t Info);
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);

private:
  TDataSource* FDataSource = nullptr;
  Integer FBufferCount = 1;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
  bool FDataSourceFixed = false;
};

// The link of a detail data set to its master: told when the master moves.
class TMasterDataLink : public TDataLink {
  CORVANE_CLASS(TMasterDataLink, TDataLink, "DB")
public:
  explicit TMasterDataLink(TDataSet* ADataSet) : FDataSet(ADataSet) {}
  const String& FieldNames() const { return FFieldNames; }
  void SetFieldNames(const String& Value);
  // The master's fields named by FieldNames, in order (none while inactive).
  std::vector<TField*> Fields() const;
  std::function<void()> OnMasterChange, OnMasterDisable;

protected:
  void ActiveChanged() override;
  void RecordChanged(TField* Field) override;
  void CheckBrowseMode() override;

private:
  TDataSet* FDataSet;
  String FFieldNames;
};

// ---------------------------------------------------------------------------------------------------
// Parameters

class TParam : public TCollectionItem {
  CORVANE_CLASS(TParam, TCollectionItem, "DBTables")
public:
  explicit TParam(TCollection* Collection);
  TParam(TParams* AParamList, TParamType AParamType);
  void Assign(TPersistent* Source) override;
  void AssignField(TField* Field);
  void AssignFieldValue(TField* Field, const Variant& Value);
  void Clear();

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value);
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType Value) { FParamType = Value; }
  bool Bound() const { return FBound; }
  void SetBound(bool Value) { FBound = Value; }
  bool IsNull() const { return VarIsNull(FData) || VarIsEmpty(FData); }
  const Variant& Value() const { return FData; }
  void SetValue(const Variant& Value);
  // The value as the database should get it: of DataType's kind when it has one.
  Variant BoundValue() const;

  String AsString() const;
  void SetAsString(const String& Value);
  Integer AsInteger() const;
  void SetAsInteger(Integer Value);
  Integer AsSmallInt() const { return AsInteger(); }
  void SetAsSmallInt(Integer Value);
  Integer AsWord() const { return AsInteger(); }
  void SetAsWord(Integer Value);
  double AsFloat() const;
  void SetAsFloat(double Value);
  double AsCurrency() const { return AsFloat(); }
  void SetAsCurrency(double Value);
  Currency AsBCD() const;
  void SetAsBCD(Currency Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(TDateTime Value);
  TDateTime AsTime() const { return AsDateTime(); }
  void SetAsTime(TDateTime Value);
  String Text() const { return AsString(); }
  void SetText(const String& Value) { SetAsString(Value); }
  Integer GetDataSize() const;

protected:
  String GetDisplayName() const override { return FName; }

private:
  String FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = ptUnknown;
  Variant FData;
  bool FBound = false;
};

class TParams : public TCollection {
  CORVANE_CLASS(TParams, TCollection, "DBTables")
public:
  TParams();
  explicit TParams(TPersistent* AOwner);
  TParam* Items(Integer Index) const { return static_cast<TParam*>(TCollection::Items(Index)); }
  TParam* operator[](Integer Index) const { return Items(Index); }
  TParam* AddParam(TParam* Value);
  void RemoveParam(TParam* Value);
  TParam* CreateParam(TFieldType FldType, const String& ParamName, TParamType ParamType);
  TParam* FindParam(const String& Value) const;
  TParam* ParamByName(const String& Value) const;  // EDatabaseError "Parameter '%s' not found"
  void GetParamList(TList* List, const String& ParamNames) const;
  void AssignValues(TParams* Value);
  bool IsEqual(TParams* Value) const;
  // Makes the list the names of SQL's parameters, keeping the types and values of those already there.
  void ParseSQL(const String& SQL);

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner = nullptr;
};

// The registration of the DB unit's classes for the form reader (the program's start-up list).
void RegisterDBClasses();
