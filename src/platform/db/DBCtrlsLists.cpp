// The check box, combo box, list box and radio group over a field.
#include "platform/db/DBCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/Dialogs.h"
#include "platform/db/DBCtrlsDetail.h"
#include "platform/db/DBDetail.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

using namespace DBConsts;
using namespace DBCtrlsDetail;

namespace {
// Whether Text is one of the ';'-separated texts of List, ignoring case.
bool InValueList(const String& Text, const String& List);
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDBCheckBox

CORVANE_PUBLISHED(TDBCheckBox, C)
{
  // The alignment and the two value lists come on top of the shared data-aware members.
  // ValueChecked and ValueUnchecked are published without a default.
  CORVANE_DB_PUBLISH_WIN_PARENT_COLOR(CorvaneSelf, C, true);
  C.Property("Alignment", &TDBCheckBox::Alignment, &TDBCheckBox::SetAlignment).Default(taRightJustify);
  C.Property("AllowGrayed", &TDBCheckBox::AllowGrayed, &TDBCheckBox::SetAllowGrayed).Default(false);
  C.Property<Named::TCaption>("Caption", &TDBCheckBox::Caption, &TDBCheckBox::SetCaption);
  C.Property("ValueChecked", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked);
  C.Property("ValueUnchecked", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked);
}

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner), FDataLink(NewFieldLink(this))
{
  SetState(cbUnchecked);
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBCheckBox::DataChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBCheckBox::UpdateData>(this));
}

TDBCheckBox::~TDBCheckBox()
{
  // From here on the link must not reach DataChange or UpdateData, which use members about to be
  // destroyed.
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBCheckBox)

void TDBCheckBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomCheckBox::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBCheckBox::Loaded() { TCustomCheckBox::Loaded(); }

namespace {
// Whether Text is one of the ';'-separated texts of List, ignoring case.
bool InValueList(const String& Text, const String& List)
{
  // An empty list normally matches nothing, and the texts are compared whole: with "Y;Yes" the
  // text "yes" matches and "Ye" does not.
  for (const String& Item : DBDetail::SplitFieldNames(List))
    if (AnsiSameText(Item, Text)) return true;
  return false;
}
}  // namespace

TCheckBoxState TDBCheckBox::FieldState() const
{
  TField* F = FDataLink->Field();
  // Grey stands for "no known value": a missing field, a null, or a text found in neither list.
  if (!F || F->IsNull()) return cbGrayed;
  // A boolean field ignores the two value lists.
  if (F->DataType() == ftBoolean) return F->AsBoolean() ? cbChecked : cbUnchecked;
  String Text = F->Text();
  // The checked list is asked first, so a text that stands in both lists shows as checked.
  if (InValueList(Text, FValueCheck)) return cbChecked;
  if (InValueList(Text, FValueUncheck)) return cbUnchecked;
  return cbGrayed;
}

void TDBCheckBox::DataChange(TObject*) { SetState(FieldState()); }

void TDBCheckBox::UpdateData(TObject*)
{
  TField* F = FDataLink->Field();
  // The reverse of FieldState: grey is written as null.
  if (State() == cbGrayed) {
    F->Clear();
  } else if (F->DataType() == ftBoolean) {
    F->SetAsBoolean(Checked());
  } else {
    // A list may name several texts to recognise, but the first one is written: "Y;Yes" stores
    // "Y". A field that held "Yes" therefore becomes "Y" after the box is changed and changed
    // back. An empty list stores an empty text.
    std::vector<String> Values = DBDetail::SplitFieldNames(Checked() ? FValueCheck : FValueUncheck);
    F->SetText(Values.empty() ? String() : Values[0]);
  }
}

void TDBCheckBox::SetValueChecked(const String& Value)
{
  FValueCheck = Value;
  // The same field text may now mean another state, so the box is worked out afresh from the
  // field.
  DataChange(this);
}

void TDBCheckBox::SetValueUnchecked(const String& Value)
{
  FValueUncheck = Value;
  DataChange(this);
}

void TDBCheckBox::Toggle()
{
  // Edit is asked before the state changes, so a refused edit leaves the box as the field has it.
  // Modified comes after the change, once State holds what UpdateData is to write.
  if (!FDataLink->Edit()) return;
  TCustomCheckBox::Toggle();
  FDataLink->Modified();
}

void TDBCheckBox::KeyPress(Char& Key)
{
  TCustomCheckBox::KeyPress(Key);
  if (Key == 32 || Key == 8) {
    // Zeroing the key swallows it, so that a record that can't be edited does not get its box
    // switched.
    if (!FDataLink->Edit()) Key = 0;
  } else if (Key == 27) {
    FDataLink->Reset();
  }
}

void TDBCheckBox::DoExit()
{
  // The value is written before the inherited exit, so code run by that exit finds the field up to
  // date.
  UpdateRecordOrKeepFocus(*FDataLink, this);
  TCustomCheckBox::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBComboBox

CORVANE_PUBLISHED(TDBComboBox, C)
{
  CORVANE_DB_PUBLISH_WIN(CorvaneSelf, C);
  C.Property("Style", &TDBComboBox::Style, &TDBComboBox::SetStyle).Default(csDropDown);
  C.Property("DropDownCount", &TDBComboBox::DropDownCount, &TDBComboBox::SetDropDownCount).Default(8);
  C.Property("ItemHeight", &TDBComboBox::ItemHeight, &TDBComboBox::SetItemHeight);
  C.Property("Items", &TDBComboBox::Items, &TDBComboBox::SetItems);
  C.Property("Sorted", &TDBComboBox::Sorted, &TDBComboBox::SetSorted).Default(false);
  C.Property("OnChange", &TDBComboBox::FOnChange, &TDBComboBox::FOnChange);
  C.Property("OnDropDown", &TDBComboBox::FOnDropDown, &TDBComboBox::FOnDropDown);
}

TDBComboBox::TDBComboBox(TComponent* AOwner) : TCustomComboBox(AOwner), FDataLink(NewFieldLink(this))
{
  // Three link events drive the control: DataChange shows the field, UpdateData writes it, and
  // EditingChange is bound though it has nothing to do here.
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBComboBox::DataChange>(this));
  FDataLink->OnEditingChange = TNotifyEvent(Bind<&TDBComboBox::EditingChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBComboBox::UpdateData>(this));
}

TDBComboBox::~TDBComboBox()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnEditingChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBComboBox)

void TDBComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBComboBox::Loaded() { TCustomComboBox::Loaded(); }

void TDBComboBox::ShowText(const String& Value)
{
  if (Style() == csDropDownList) {
    // This style can show only its own items. A value that is not among them gives index -1 and no
    // selection.
    SetItemIndex(Items()->IndexOf(Value));
  } else if (Text() != Value) {
    // Skipped when the text is the same, since setting an edit's text again would move the caret
    // while the user types.
    SetText(Value);
  }
}

void TDBComboBox::DataChange(TObject*)
{
  // While the list is open the user's choice in progress must not be replaced by the field's old
  // text.
  if (DroppedDown()) return;
  TField* F = FDataLink->Field();
  // At design time an unbound box shows its own name, and at run time nothing.
  ShowText(F ? F->Text() : ComponentState().Contains(csDesigning) ? Name() : String());
}

// The edit part is not switched to read-only here; KeyDown and KeyPress ask for edit mode key by
// key instead.
void TDBComboBox::EditingChange(TObject*) {}

void TDBComboBox::UpdateData(TObject*)
{
  // A drop-down list has no free text, so the value comes from the selected item, or is empty
  // without one. The other styles take whatever stands in the edit part.
  String Value = Style() == csDropDownList ? (ItemIndex() >= 0 ? Items()->Strings(ItemIndex()) : String()) : Text();
  FDataLink->Field()->SetText(Value);
}

void TDBComboBox::Change()
{
  FDataLink->Edit();
  TCustomComboBox::Change();
  FDataLink->Modified();
}

void TDBComboBox::Click()
{
  if (FDataLink->Edit()) {
    TCustomComboBox::Click();
    FDataLink->Modified();
  } else {
    // The selection has already moved when the click arrives. DataChange puts the field's text
    // back, provided the list is closed.
    DataChange(this);
  }
}

void TDBComboBox::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomComboBox::KeyDown(Key, Shift);
  // These keys change the text or the selection without passing through KeyPress, so edit mode is
  // asked for here as well.
  if ((Key == VK_BACK || Key == VK_DELETE || Key == VK_UP || Key == VK_DOWN) && !FDataLink->Edit()) Key = 0;
}

void TDBComboBox::KeyPress(Char& Key)
{
  TCustomComboBox::KeyPress(Key);
  // The cast to Byte matters where Char is signed: a character such as 0xE9 would be negative and
  // would slip past the test for 32.
  if (Byte(Key) >= 32 && FDataLink->Field() && !FDataLink->Field()->IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
  }
  // A character rejected above is now 0, meets none of these conditions and so does not start an
  // edit.
  if (Key == 8 || Byte(Key) >= 32) {
    if (!FDataLink->Edit()) Key = 0;
  } else if (Key == 27) {
    FDataLink->Reset();
    // Escape is used up here, so it does not go on to later handling.
    Key = 0;
  }
}

void TDBComboBox::DoExit()
{
  UpdateRecordOrKeepFocus(*FDataLink, this);
  TCustomComboBox::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBListBox

CORVANE_PUBLISHED(TDBListBox, C)
{
  CORVANE_DB_PUBLISH_WIN(CorvaneSelf, C);
  C.Property("Align", &TDBListBox::Align, &TDBListBox::SetAlign).Default(alNone);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBListBox::BorderStyle, &TDBListBox::SetBorderStyle).Default(bsSingle);
  C.Property("IntegralHeight", &TDBListBox::IntegralHeight, &TDBListBox::SetIntegralHeight).Default(false);
  C.Property("ItemHeight", &TDBListBox::ItemHeight, &TDBListBox::SetItemHeight);
  C.Property("Items", &TDBListBox::Items, &TDBListBox::SetItems);
  C.Property("Style", &TDBListBox::Style, &TDBListBox::SetStyle).Default(lbStandard);
}

TDBListBox::TDBListBox(TComponent* AOwner) : TCustomListBox(AOwner), FDataLink(NewFieldLink(this))
{
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBListBox::DataChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBListBox::UpdateData>(this));
}

TDBListBox::~TDBListBox()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBListBox)

void TDBListBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBListBox::Loaded() { TCustomListBox::Loaded(); }

void TDBListBox::DataChange(TObject*)
{
  TField* F = FDataLink->Field();
  // A text that is not in the list, or a missing field, clears the selection with -1.
  SetItemIndex(F ? Items()->IndexOf(F->Text()) : -1);
}

void TDBListBox::UpdateData(TObject*)
{
  TField* F = FDataLink->Field();
  // No selection is stored as an empty text, not through Clear.
  F->SetText(ItemIndex() >= 0 ? Items()->Strings(ItemIndex()) : String());
}

void TDBListBox::Click()
{
  // When editing is refused the inherited click is left out too, so no click is reported for a
  // change that did not happen.
  if (FDataLink->Edit()) {
    TCustomListBox::Click();
    FDataLink->Modified();
  }
}

void TDBListBox::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomListBox::KeyDown(Key, Shift);
  // Each of these keys moves the selection, and in this control moving the selection changes the
  // field.
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_UP ||
      Key == VK_RIGHT || Key == VK_DOWN)
    if (!FDataLink->Edit()) Key = 0;
}

void TDBListBox::KeyPress(Char& Key)
{
  TCustomListBox::KeyPress(Key);
  // A printable character can select an item by its first letter, so it counts as an edit.
  if (Byte(Key) >= 32) {
    if (!FDataLink->Edit()) Key = 0;
  } else if (Key == 27) {
    FDataLink->Reset();
  }
}

void TDBListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (FDataLink->Edit()) {
    TCustomListBox::MouseDown(Button, Shift, X, Y);
  } else {
    // The inherited handling would move the selection. A refused click still gives the list the
    // focus.
    SetFocus();
  }
}

void TDBListBox::DoExit()
{
  UpdateRecordOrKeepFocus(*FDataLink, this);
  TCustomListBox::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBRadioGroup

CORVANE_PUBLISHED(TDBRadioGroup, C)
{
  CORVANE_DB_PUBLISH_WIN_PARENT_COLOR(CorvaneSelf, C, true);
  C.Property("Align", &TDBRadioGroup::Align, &TDBRadioGroup::SetAlign).Default(alNone);
  C.Property<Named::TCaption>("Caption", &TDBRadioGroup::Caption, &TDBRadioGroup::SetCaption);
  C.Property("Columns", &TDBRadioGroup::Columns, &TDBRadioGroup::SetColumns).Default(1);
  C.Property("Items", &TDBRadioGroup::Items, &TDBRadioGroup::SetItems);
  C.Property("Values", &TDBRadioGroup::Values, &TDBRadioGroup::SetValues);
  C.Property("OnChange", &TDBRadioGroup::FOnChange, &TDBRadioGroup::FOnChange);
}

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner)
    : TCustomRadioGroup(AOwner), FDataLink(NewFieldLink(this)), FValues(std::make_unique<TStringList>())
{
  // FValues is created in the initialiser list, before the link can call DataChange, which reaches
  // it through ButtonValue.
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBRadioGroup::DataChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBRadioGroup::UpdateData>(this));
}

TDBRadioGroup::~TDBRadioGroup()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBRadioGroup)

void TDBRadioGroup::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomRadioGroup::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBRadioGroup::Loaded() { TCustomRadioGroup::Loaded(); }

String TDBRadioGroup::ButtonValue(Integer Index) const
{
  // A button's value falls back to its caption when Values is shorter than Items or has an empty
  // line: Items "Yes", "No" with Values "Y" give "Y" and "No". Index must not be negative; the
  // callers see to that.
  if (Index < FValues->Count() && !FValues->Strings(Index).empty()) return FValues->Strings(Index);
  return Index < Items()->Count() ? Items()->Strings(Index) : String();
}

void TDBRadioGroup::SetValue(const String& Value)
{
  // Kept even if no button matches. The field's text then survives in FValue while the group shows
  // no selection.
  FValue = Value;
  Integer Found = -1;
  // The search runs to the end, so of several buttons with the same value the last one is
  // selected.
  for (Integer I = 0; I < Items()->Count(); ++I)
    if (AnsiSameText(ButtonValue(I), Value)) Found = I;
  // Selecting a button from code can lead to Click. The flag makes Click return at once, so that
  // showing a record is not taken for an edit.
  FInSetValue = true;
  SetItemIndex(Found);
  FInSetValue = false;
  FOnChange(this);
}

void TDBRadioGroup::DataChange(TObject*)
{
  TField* F = FDataLink->Field();
  SetValue(F ? F->Text() : String());
}

void TDBRadioGroup::UpdateData(TObject*) { FDataLink->Field()->SetText(FValue); }

// Asking whether the group may change also puts the data set into edit mode. Click itself does not
// call Edit.
bool TDBRadioGroup::CanModify() { return FDataLink->Edit(); }

void TDBRadioGroup::Click()
{
  if (FInSetValue) return;
  TCustomRadioGroup::Click();
  // FValue has to be set before Modified, because UpdateData writes FValue and not the selected
  // index.
  if (ItemIndex() >= 0) FValue = ButtonValue(ItemIndex());
  FDataLink->Modified();
  FOnChange(this);
}

void TDBRadioGroup::DoExit()
{
  UpdateRecordOrKeepFocus(*FDataLink, this);
  TCustomRadioGroup::DoExit();
}

