#pragma once
// The class library's DBCtrls unit: the link of a control to one field (TFieldDataLink) and the data-aware
// controls over it: text, edit, memo, image, list and combo boxes, check box, radio group, rich edit, the
// lookup list and combo boxes, and the navigator. Typing into a control puts its data set into Edit (when
// the data source allows it), Escape gives the field's value back, leaving the control writes the text to
// the field, and leaving the record posts it. Windows only.
#include <array>
#include <memory>

#include "platform/db/DB.h"
#include "platform/graphics/Pictures.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsRichEdit.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"

// A control's link to one field of its data source's data set.
class TFieldDataLink : public TDataLink {
  CORVANE_CLASS(TFieldDataLink, TDataLink, "DBCtrls")
public:
  TFieldDataLink() = default;
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TField* Field() const { return FField; }
  // Whether the field can be written: the link is not read-only and the field allows it.
  bool CanModify() const;
  // Editing the field (not only the data set).
  bool Editing() const { return FFieldEditing; }
  // Puts the data set into Edit when the data source allows; whether the field is now being edited.
  bool Edit();
  // The control's text changed: UpdateRecord will hand it to the field.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // The field's value shown again, the control's change forgotten.
  void Reset();

  TNotifyEvent OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  void UpdateField();
  void SetField(TField* Value);
  void UpdateEditing();

  TComponent* FControl = nullptr;
  String FFieldName;
  TField* FField = nullptr;
  bool FFieldEditing = false;
  bool FModified = false;
};

// What every data-aware control with one field shares: its link, DataSource and DataField.
#define CORVANE_DB_FIELD_MEMBERS                                                                 \
  TDataSource* DataSource() const { return FDataLink->DataSource(); }                           \
  void SetDataSource(TDataSource* Value);                                                      \
  const String& DataField() const { return FDataLink->FieldName(); }                            \
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }                    \
  TField* Field() const { return FDataLink->Field(); }                                          \
  TFieldDataLink* DataLink() const { return FDataLink.get(); }                                  \
                                                                                                \
protected:                                                                                      \
  std::unique_ptr<TFieldDataLink> FDataLink;                                                    \
                                                                                                \
public:

// ---------------------------------------------------------------------------------------------------
// TDBText

class TDBText : public TCustomLabel {
  CORVANE_CLASS(TDBText, TCustomLabel, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBText(TComponent* AOwner);
  ~TDBText() override;
  CORVANE_DB_FIELD_MEMBERS
  using TControl::Color;
  using TControl::SetColor;
  using TControl::Font;
  using TControl::SetFont;
  using TControl::ParentColor;
  using TControl::SetParentColor;
  using TControl::ParentFont;
  using TControl::SetParentFont;
  using TControl::ParentShowHint;
  using TControl::SetParentShowHint;
  using TControl::DragCursor;
  using TControl::SetDragCursor;
  using TControl::DragMode;
  using TControl::SetDragMode;
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnStartDrag;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
};

// ---------------------------------------------------------------------------------------------------
// TDBEdit

class TDBEdit : public TCustomMaskEdit {
  CORVANE_CLASS(TDBEdit, TCustomMaskEdit, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBEdit(TComponent* AOwner);
  ~TDBEdit() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomEdit::FOnChange;

protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void SetFocused(bool Value);
  bool FFocused = false;
};

// ---------------------------------------------------------------------------------------------------
// TDBMemo

class TDBMemo : public TCustomMemo {
  CORVANE_CLASS(TDBMemo, TCustomMemo, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  // Shows the field's text in a memo that does not show it by itself (AutoDisplay off).
  void LoadMemo();
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomEdit::FOnChange;

protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  bool FAutoDisplay = true;
  bool FMemoLoaded = false;
};

// ---------------------------------------------------------------------------------------------------
// TDBCheckBox

class TDBCheckBox : public TCustomCheckBox {
  CORVANE_CLASS(TDBCheckBox, TCustomCheckBox, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBCheckBox(TComponent* AOwner);
  ~TDBCheckBox() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  // The field's texts for the checked and unchecked states (';' between several).
  const String& ValueChecked() const { return FValueCheck; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUncheck; }
  void SetValueUnchecked(const String& Value);
  using TControl::Caption;
  using TControl::SetCaption;
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void Toggle() override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TCheckBoxState FieldState() const;
  String FValueCheck = "True", FValueUncheck = "False";
};

// ---------------------------------------------------------------------------------------------------
// TDBComboBox, TDBListBox, TDBRadioGroup

class TDBComboBox : public TCustomComboBox {
  CORVANE_CLASS(TDBComboBox, TCustomComboBox, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBComboBox(TComponent* AOwner);
  ~TDBComboBox() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void Change() override;
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void ShowText(const String& Value);
};

class TDBListBox : public TCustomListBox {
  CORVANE_CLASS(TDBListBox, TCustomListBox, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBListBox(TComponent* AOwner);
  ~TDBListBox() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
};

class TDBRadioGroup : public TCustomRadioGroup {
  CORVANE_CLASS(TDBRadioGroup, TCustomRadioGroup, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBRadioGroup(TComponent* AOwner);
  ~TDBRadioGroup() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  // The field's text for each button (its caption where Values has no line).
  TStrings* Values() const { return FValues.get(); }
  void SetValues(TStrings* Value) { FValues->Assign(Value); }
  String Value() const { return FValue; }
  void SetValue(const String& Value);
  TNotifyEvent FOnChange;

protected:
  bool CanModify() override;
  void Click() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  String ButtonValue(Integer Index) const;
  std::unique_ptr<TStringList> FValues;
  String FValue;
  bool FInSetValue = false;
};

// ---------------------------------------------------------------------------------------------------
// TDBImage

class TDBImage : public TCustomControl {
  CORVANE_CLASS(TDBImage, TCustomControl, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBImage(TComponent* AOwner);
  ~TDBImage() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool QuickDraw() const { return FQuickDraw; }
  void SetQuickDraw(bool Value) { FQuickDraw = Value; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // The field's picture shown in an image that does not show it by itself (AutoDisplay off).
  void LoadPicture();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void PictureChanged(TObject* Sender);
  std::unique_ptr<TPicture> FPicture;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FAutoDisplay = true, FCenter = true, FStretch = false, FQuickDraw = true, FPictureLoaded = false;
  bool FChanging = false;
};

// The bytes of a BMP file as a bitmap, and a bitmap's as a BMP file. A bitmap without its file header is
// read too. EInvalidGraphic for bytes that are no bitmap.
void LoadBitmapBytes(TBitmap& Bitmap, const String& Bytes);
String SaveBitmapBytes(TBitmap& Bitmap);

// ---------------------------------------------------------------------------------------------------
// TDBRichEdit

class TDBRichEdit : public TCustomRichEdit {
  CORVANE_CLASS(TDBRichEdit, TCustomRichEdit, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBRichEdit(TComponent* AOwner);
  ~TDBRichEdit() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  void LoadMemo();
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomEdit::FOnChange;

protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  bool FAutoDisplay = true;
  bool FMemoLoaded = false;
};

// ---------------------------------------------------------------------------------------------------
// Lookup controls

class TDBLookupControl;

// The link to the list's data set: shows BufferCount of its rows.
class TListSourceLink : public TDataLink {
  CORVANE_CLASS(TListSourceLink, TDataLink, "DBCtrls")
public:
  explicit TListSourceLink(TDBLookupControl* AControl) : FControl(AControl) {}

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void LayoutChanged() override;

private:
  TDBLookupControl* FControl;
};

// A control that shows the rows of a list data set (ListSource, or the lookup data set of a lookup field)
// and writes the KeyField of the row chosen into its own field.
class TDBLookupControl : public TCustomControl {
  CORVANE_CLASS(TDBLookupControl, TCustomControl, "DBCtrls")
public:
  explicit TDBLookupControl(TComponent* AOwner);
  ~TDBLookupControl() override;
  CORVANE_DB_FIELD_MEMBERS
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TDataSource* ListSource() const { return FListSource; }
  void SetListSource(TDataSource* Value);
  const String& KeyField() const { return FKeyFieldName; }
  void SetKeyField(const String& Value);
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  Integer ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(Integer Value);
  Variant KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);
  // The list data set in use (ListSource's, or the lookup field's), nullptr when none is open.
  TDataSet* ListDataSet() const;
  TField* ListFieldObject() const;
  TField* KeyFieldObject() const;
  // The text of the row whose key is KeyValue.
  String DisplayText() const { return FText; }

protected:
  friend class TListSourceLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // The list changed (its data set moved or was reopened).
  virtual void ListLinkDataChanged() { Invalidate(); }
  virtual void KeyValueChanged() { Invalidate(); }
  // Writes Value as the key of the control's field (entering Edit); false when the field cannot be written.
  bool SelectKeyValue(const Variant& Value);
  // Whether the field is a lookup field, whose lookup data set is then the list.
  bool LookupMode() const;
  void UpdateListFields();
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  // The field the key goes to: the field itself, or a lookup field's key field.
  TField* KeyTarget() const;

  std::unique_ptr<TListSourceLink> FListLink;
  std::unique_ptr<TDataSource> FLookupSource;  // over a lookup field's lookup data set
  TDataSource* FListSource = nullptr;
  String FKeyFieldName, FListFieldName, FText;
  Integer FListFieldIndex = 0;
  Variant FKeyValue;
  bool FReadOnly = false;
};

class TDBLookupListBox : public TDBLookupControl {
  CORVANE_CLASS(TDBLookupListBox, TDBLookupControl, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBLookupListBox(TComponent* AOwner);
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  Integer ItemHeight();
  // The row under a client point, -1 outside the rows.
  Integer RowAt(Integer Y);
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void ListLinkDataChanged() override;
  void Resize() override;
  virtual void RowChosen(Integer Row);

private:
  void WMVScroll(TWMScroll& Message);
  void UpdateScrollBar();
  Integer FRowCount = 7;
  TFormBorderStyle FBorderStyle = bsSingle;
};

class TDBLookupComboBox;

// The drop-down list of a lookup combo box: a popup window with the list's rows.
class TPopupDataList : public TDBLookupListBox {
  CORVANE_CLASS(TPopupDataList, TDBLookupListBox, "DBCtrls")
public:
  explicit TPopupDataList(TComponent* AOwner);

protected:
  void CreateParams(TCreateParams& Params) override;
  void RowChosen(Integer Row) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  friend class TDBLookupComboBox;
  TDBLookupComboBox* FCombo = nullptr;
};

CORVANE_ENUM(TDropDownAlign, daLeft, daRight, daCenter);

class TDBLookupComboBox : public TDBLookupControl {
  CORVANE_CLASS(TDBLookupComboBox, TDBLookupControl, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBLookupComboBox(TComponent* AOwner);
  ~TDBLookupComboBox() override;
  void DropDown();
  // Closes the list; with Accept its highlighted row's key becomes the key value.
  void CloseUp(bool Accept);
  bool ListVisible() const { return FListVisible; }
  String Text() const { return FText; }
  Integer DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(Integer Value) { FDropDownRows = std::max(1, Value); }
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = Value; }
  TDropDownAlign DropDownAlign() const { return FDropDownAlign; }
  void SetDropDownAlign(TDropDownAlign Value) { FDropDownAlign = Value; }
  TPopupDataList* List() const { return FDataList; }
  CORVANE_STDCTRLS_WIN_MEMBERS;
  TNotifyEvent FOnDropDown, FOnCloseUp;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoExit() override;
  void Loaded() override;

private:
  void CMCancelMode(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  TRect ButtonRect();
  TPopupDataList* FDataList = nullptr;
  Integer FDropDownRows = 7, FDropDownWidth = 0;
  TDropDownAlign FDropDownAlign = daLeft;
  bool FListVisible = false;
};

// ---------------------------------------------------------------------------------------------------
// TDBNavigator

CORVANE_ENUM(TNavigateBtn, nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh);
CORVANE_SET(TButtonSet, TNavigateBtn);
CORVANE_EVENT(ENavClick, void(TObject* Sender, TNavigateBtn Button));

class TDBNavigator;

class TNavButton : public TSpeedButton {
  CORVANE_CLASS(TNavButton, TSpeedButton, "DBCtrls")
public:
  TNavButton(TDBNavigator* ANavigator, TNavigateBtn AIndex);
  TNavigateBtn Index() const { return FIndex; }
  void Click() override;

private:
  TDBNavigator* FNavigator;
  TNavigateBtn FIndex;
};

class TNavDataLink : public TDataLink {
  CORVANE_CLASS(TNavDataLink, TDataLink, "DBCtrls")
public:
  explicit TNavDataLink(TDBNavigator* ANavigator) : FNavigator(ANavigator) {}

protected:
  void EditingChanged() override;
  void DataSetChanged() override;
  void ActiveChanged() override;

private:
  TDBNavigator* FNavigator;
};

class TDBNavigator : public TCustomPanel {
  CORVANE_CLASS(TDBNavigator, TCustomPanel, "DBCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDBNavigator(TComponent* AOwner);
  ~TDBNavigator() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TButtonSet Value);
  // The buttons' hints: a line per button, the default text where the line is missing or empty.
  TStrings* Hints() const { return FHints.get(); }
  void SetHints(TStrings* Value) { FHints->Assign(Value); }
  String Hint(TNavigateBtn Button) const;
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TNavButton* Buttons(TNavigateBtn Index) const { return FButtons[Index]; }
  // Does what the button does, as a click on it would (Delete asks first when ConfirmDelete).
  void BtnClick(TNavigateBtn Index);

  ENavClick FBeforeAction, FOnClick;
  using TControl::Color;
  using TControl::SetColor;
  using TControl::ParentShowHint;
  using TControl::SetParentShowHint;
  using TControl::DragCursor;
  using TControl::SetDragCursor;
  using TControl::DragMode;
  using TControl::SetDragMode;
  using TWinControl::Ctl3D;
  using TWinControl::SetCtl3D;
  using TWinControl::ParentCtl3D;
  using TWinControl::SetParentCtl3D;
  using TControl::FOnDblClick;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;

protected:
  friend class TNavDataLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void Loaded() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void ActiveChanged();
  void DataChanged();
  void EditingChanged();

private:
  void LayoutButtons();
  void HintsChanged(TObject* Sender);

  std::unique_ptr<TNavDataLink> FDataLink;
  std::array<TNavButton*, 10> FButtons{};
  std::unique_ptr<TStringList> FHints;
  TButtonSet FVisibleButtons{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
  bool FConfirmDelete = true;
  bool FFlat = false;
};

void RegisterDBCtrls();
