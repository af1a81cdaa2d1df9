// TFieldDataLink and the text, edit and memo controls.
#include "platform/db/DBCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/Dialogs.h"
#include "platform/db/DBCtrlsDetail.h"
#include "platform/db/DBDetail.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

using namespace DBConsts;
using namespace DBCtrlsDetail;

// ---------------------------------------------------------------------------------------------------
// TFieldDataLink

CORVANE_PUBLISHED(TFieldDataLink, C) {}

// The name is kept even while it cannot be resolved, for instance before the data set opens;
// ActiveChanged and LayoutChanged then look it up again through UpdateField.
void TFieldDataLink::SetFieldName(const String& Value)
{
  if (Value == FFieldName) return;
  FFieldName = Value;
  UpdateField();
}

// FField is tested before it is used, so a link without a field simply cannot modify.
bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit()
{
  // The base is asked to edit only when the field can be changed. The result is the state
  // UpdateEditing last stored, so it stays false for a read-only link even if the data set itself
  // is in edit mode.
  if (CanModify()) TDataLink::Edit();
  return FFieldEditing;
}

// A null field means the whole record, so this passes the filter in RecordChanged, reloads the
// control from the field and drops text not yet written.
void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::UpdateField()
{
  TDataSet* DS = DataSet();
  // An inactive link, an empty name or a missing data set yields null, which detaches the old
  // field instead of leaving a stale pointer.
  SetField(Active() && !FFieldName.empty() && DS ? DS->FindField(FFieldName) : nullptr);
}

void TFieldDataLink::SetField(TField* Value)
{
  if (Value == FField) return;
  FField = Value;
  // FField must already be set, since CanModify reads it. The editing state is settled before
  // RecordChanged because the data handlers choose their text by it.
  UpdateEditing();
  RecordChanged(nullptr);
}

void TFieldDataLink::UpdateEditing()
{
  // The data set may be editing while this link is not, for example when its field is read-only.
  bool Value = TDataLink::Editing() && CanModify();
  if (Value == FFieldEditing) return;
  FFieldEditing = Value;
  // Each switch of state starts with nothing pending. A key press calls Edit before the text
  // changes, so the mark set by the control's Change comes after this reset.
  FModified = false;
  OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged()
{
  // Done first so that the OnActiveChange handler already sees the new field.
  UpdateField();
  OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { UpdateEditing(); }

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field)
{
  // Null stands for all fields; a change to some other single field is ignored.
  if (Field && Field != FField) return;
  OnDataChange(this);
  // Cleared after the handler, because filling the control can run its Change method, which marks
  // the link as modified. Cleared earlier, loading a record would count as user input.
  FModified = false;
}

void TFieldDataLink::UpdateData()
{
  if (!FModified) return;
  // Handlers may use Field() without a null test thanks to this check. If a handler throws, the
  // next line is skipped and the text remains pending.
  if (FField) OnUpdateData(this);
  FModified = false;
}

void TFieldDataLink::FocusControl(TField*& Field)
{
  if (!Field || Field != FField) return;
  if (auto* Control = dynamic_cast<TWinControl*>(FControl); Control && Control->CanFocus()) {
    // Clearing the caller's variable reports that the request was served. It happens before
    // SetFocus, so it already holds while focus handlers run; a control that cannot take focus
    // leaves it set.
    Field = nullptr;
    Control->SetFocus();
  }
}

// ---------------------------------------------------------------------------------------------------
// TDBText

CORVANE_PUBLISHED(TDBText, C)
{
  PublishLaterVersions(C);
  C.Property("Align", &TDBText::Align, &TDBText::SetAlign).Default(alNone);
  C.Property("Alignment", &TDBText::Alignment, &TDBText::SetAlignment).Default(taLeftJustify);
  C.Property("Anchors", &TDBText::Anchors, &TDBText::SetAnchors).Default(TAnchors{akLeft, akTop}).Stored(&TDBText::IsAnchorsStored);
  // Agrees with SetAutoSize(false) in the constructor; change the two together.
  C.Property("AutoSize", &TDBText::AutoSize, &TDBText::SetAutoSize).Default(false);
  C.Property<Named::TColor>("Color", &TDBText::Color, &TDBText::SetColor).Stored(&TDBText::IsColorStored);
  C.Property("Constraints", &TDBText::Constraints, &TDBText::SetConstraints);
  C.Property("DataField", &TDBText::DataField, &TDBText::SetDataField);
  C.Property("DataSource", &TDBText::DataSource, &TDBText::SetDataSource);
  C.Property<Named::TCursor>("DragCursor", &TDBText::DragCursor, &TDBText::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TDBText::DragMode, &TDBText::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TDBText::Enabled, &TDBText::SetEnabled).Default(true);
  C.Property("Font", &TDBText::Font, &TDBText::SetFont).Stored(&TDBText::IsFontStored);
  C.Property("ParentColor", &TDBText::ParentColor, &TDBText::SetParentColor).Default(true);
  C.Property("ParentFont", &TDBText::ParentFont, &TDBText::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TDBText::ParentShowHint, &TDBText::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TDBText::PopupMenu, &TDBText::SetPopupMenu<TPopupMenu>);
  C.Property("Transparent", &TDBText::Transparent, &TDBText::SetTransparent).Default(false);
  C.Property("ShowHint", &TDBText::ShowHint, &TDBText::SetShowHint).Stored(&TDBText::IsShowHintStored);
  C.Property("Visible", &TDBText::Visible, &TDBText::SetVisible).Default(true);
  C.Property("WordWrap", &TDBText::WordWrap, &TDBText::SetWordWrap).Default(false);
  // Events name the member itself as both getter and setter, so no method runs when one is
  // assigned.
  C.Property("OnClick", &TDBText::FOnClick, &TDBText::FOnClick);
  C.Property("OnDblClick", &TDBText::FOnDblClick, &TDBText::FOnDblClick);
  C.Property("OnDragDrop", &TDBText::FOnDragDrop, &TDBText::FOnDragDrop);
  C.Property("OnDragOver", &TDBText::FOnDragOver, &TDBText::FOnDragOver);
  C.Property("OnEndDrag", &TDBText::FOnEndDrag, &TDBText::FOnEndDrag);
  C.Property("OnMouseDown", &TDBText::FOnMouseDown, &TDBText::FOnMouseDown);
  C.Property("OnMouseMove", &TDBText::FOnMouseMove, &TDBText::FOnMouseMove);
  C.Property("OnMouseUp", &TDBText::FOnMouseUp, &TDBText::FOnMouseUp);
  C.Property("OnStartDrag", &TDBText::FOnStartDrag, &TDBText::FOnStartDrag);
}

TDBText::TDBText(TComponent* AOwner) : TCustomLabel(AOwner), FDataLink(NewFieldLink(this))
{
  SetAutoSize(false);
  // Data may contain an ampersand: "Smith & Sons" should show it, not treat it as an accelerator
  // mark.
  SetShowAccelChar(false);
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBText::DataChange>(this));
}

TDBText::~TDBText()
{
  Destroying();
  // The handler is bound to this object, so it is removed before the members go, in case the link
  // still reports a change during teardown.
  FDataLink->OnDataChange = {};
}

CORVANE_DB_LINK_SOURCE(TDBText)

void TDBText::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomLabel::Notification(AComponent, Operation);
  // Without this the link would keep pointing at a data source that is being removed.
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBText::Loaded()
{
  TCustomLabel::Loaded();
  // At design time this shows the component's name when no field is attached, without waiting for
  // a data event.
  if (ComponentState().Contains(csDesigning)) DataChange(this);
}

void TDBText::DataChange(TObject*)
{
  if (TField* F = FDataLink->Field()) SetCaption(F->DisplayText());
  else SetCaption(ComponentState().Contains(csDesigning) ? Name() : String());
}

// ---------------------------------------------------------------------------------------------------
// TDBEdit

CORVANE_PUBLISHED(TDBEdit, C)
{
  CORVANE_DB_PUBLISH_WIN(CorvaneSelf, C);
  C.Property("AutoSelect", &TDBEdit::AutoSelect, &TDBEdit::SetAutoSelect).Default(true);
  C.Property("AutoSize", &TDBEdit::AutoSize, &TDBEdit::SetAutoSize).Default(true);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBEdit::BorderStyle, &TDBEdit::SetBorderStyle).Default(bsSingle);
  C.Property("CharCase", &TDBEdit::CharCase, &TDBEdit::SetCharCase).Default(ecNormal);
  C.Property("MaxLength", &TDBEdit::MaxLength, &TDBEdit::SetMaxLength).Default(0);
  C.Property("PasswordChar", &TDBEdit::PasswordChar, &TDBEdit::SetPasswordChar).Default(Char(0));
  C.Property("OnChange", &TDBEdit::FOnChange, &TDBEdit::FOnChange);
}

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FDataLink(NewFieldLink(this))
{
  // Starts read-only because the link is not editing yet; EditingChange lifts it. The qualified
  // call sets the edit control's own flag, which is separate from the link's ReadOnly that
  // CanModify consults.
  TCustomEdit::SetReadOnly(true);
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBEdit::DataChange>(this));
  FDataLink->OnEditingChange = TNotifyEvent(Bind<&TDBEdit::EditingChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBEdit::UpdateData>(this));
}

TDBEdit::~TDBEdit()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnEditingChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBEdit)

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBEdit::Loaded()
{
  TCustomMaskEdit::Loaded();
  if (ComponentState().Contains(csDesigning)) DataChange(this);
}

void TDBEdit::DataChange(TObject*)
{
  if (TField* F = FDataLink->Field()) {
    // The mask goes in before the text it applies to, and only when it differs from the current
    // one.
    if (EditMask() != F->EditMask()) SetEditMask(F->EditMask());
    // A focused, modifiable field shows its plain editing text; otherwise the formatted one. A
    // number with a display format might thus be 1234.5 while edited and 1,234.50 after leaving.
    if (FFocused && FDataLink->CanModify()) SetText(F->Text());
    else SetEditText(F->DisplayText());
  } else {
    // Removes the mask of the previous field, which would otherwise apply to the component name or
    // the empty text.
    if (!EditMask().empty()) SetEditMask(String());
    SetText(ComponentState().Contains(csDesigning) ? Name() : String());
  }
}

void TDBEdit::EditingChange(TObject*) { TCustomEdit::SetReadOnly(!FDataLink->Editing()); }

void TDBEdit::UpdateData(TObject*)
{
  // Runs first: if validation throws, the field keeps its old value.
  ValidateEdit();
  FDataLink->Field()->SetText(Text());
}

void TDBEdit::Change()
{
  FDataLink->Modified();
  TCustomMaskEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomMaskEdit::KeyDown(Key, Shift);
  // These keys produce no character message, so KeyPress never sees them, and the control must
  // leave read-only mode before it handles them. The base call comes first so that a key it
  // changes is judged by its new value.
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) FDataLink->Edit();
}

void TDBEdit::KeyPress(Char& Key)
{
  TCustomMaskEdit::KeyPress(Key);
  TField* F = FDataLink->Field();
  // Control characters skip the check. The cast keeps characters from 128 up in the printable
  // range even where Char is signed: -23 becomes 233.
  if (Byte(Key) >= 32 && F && !F->IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
  }
  // Backspace, Ctrl+V, Ctrl+X and printable characters change text, so they start editing. A
  // character rejected above is now 0 and matches neither branch.
  if (Key == 8 || Key == 22 || Key == 24 || Byte(Key) >= 32) {
    FDataLink->Edit();
  } else if (Key == 27) {
    // Escape restores this field's text only; the data set stays in its edit state.
    FDataLink->Reset();
    SelectAll();
    Key = 0;
  }
}

void TDBEdit::SetFocused(bool Value)
{
  if (FFocused == Value) return;
  FFocused = Value;
  // Reloads the text because DataChange picks its form by FFocused. This also drops pending input,
  // so DoExit has to write that first.
  FDataLink->Reset();
}

void TDBEdit::DoEnter()
{
  SetFocused(true);
  TCustomMaskEdit::DoEnter();
}

void TDBEdit::DoExit()
{
  try {
    // Must precede SetFocused(false), whose reset would replace the typed text with the field's
    // old value.
    FDataLink->UpdateRecord();
  } catch (...) {
    SelectAll();
    KeepFocus(this);
  }
  SetFocused(false);
  TCustomMaskEdit::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBMemo

CORVANE_PUBLISHED(TDBMemo, C)
{
  CORVANE_DB_PUBLISH_WIN(CorvaneSelf, C);
  C.Property("Align", &TDBMemo::Align, &TDBMemo::SetAlign).Default(alNone);
  C.Property("Alignment", &TDBMemo::Alignment, &TDBMemo::SetAlignment).Default(taLeftJustify);
  C.Property("AutoDisplay", &TDBMemo::AutoDisplay, &TDBMemo::SetAutoDisplay).Default(true);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBMemo::BorderStyle, &TDBMemo::SetBorderStyle).Default(bsSingle);
  C.Property("MaxLength", &TDBMemo::MaxLength, &TDBMemo::SetMaxLength).Default(0);
  C.Property("ScrollBars", &TDBMemo::ScrollBars, &TDBMemo::SetScrollBars).Default(ssNone);
  C.Property("WantReturns", &TDBMemo::WantReturns, &TDBMemo::SetWantReturns).Default(true);
  C.Property("WantTabs", &TDBMemo::WantTabs, &TDBMemo::SetWantTabs).Default(false);
  C.Property("WordWrap", &TDBMemo::WordWrap, &TDBMemo::SetWordWrap).Default(true);
  C.Property("OnChange", &TDBMemo::FOnChange, &TDBMemo::FOnChange);
}

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner), FDataLink(NewFieldLink(this))
{
  TCustomEdit::SetReadOnly(true);
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBMemo::DataChange>(this));
  FDataLink->OnEditingChange = TNotifyEvent(Bind<&TDBMemo::EditingChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBMemo::UpdateData>(this));
}

TDBMemo::~TDBMemo()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnEditingChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBMemo)

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBMemo::Loaded()
{
  TCustomMemo::Loaded();
  if (ComponentState().Contains(csDesigning)) DataChange(this);
}

void TDBMemo::SetAutoDisplay(bool Value)
{
  if (Value == FAutoDisplay) return;
  FAutoDisplay = Value;
  // Turning the option off leaves a memo that is already loaded as it is.
  if (Value) LoadMemo();
}

void TDBMemo::LoadMemo()
{
  TField* F = FDataLink->Field();
  if (FMemoLoaded || !F) return;
  SetText(F->IsBlob() ? F->AsString() : F->Text());
  // Set only after SetText, so that a Change caused by loading is not taken for user input;
  // LoadMemo can run outside RecordChanged, which would otherwise clear the mark. EditingChange
  // follows because the read-only state depends on this flag.
  FMemoLoaded = true;
  EditingChange(this);
}

void TDBMemo::DataChange(TObject*)
{
  TField* F = FDataLink->Field();
  if (!F) {
    SetText(ComponentState().Contains(csDesigning) ? Name() : String());
    FMemoLoaded = false;
    return;
  }
  if (F->IsBlob()) {
    // With AutoDisplay off, a memo already loaded during editing is reloaded and does not fall
    // back to the placeholder.
    if (FAutoDisplay || (FDataLink->Editing() && FMemoLoaded)) {
      // LoadMemo returns at once while the flag is set, so it is cleared to force a fresh read.
      FMemoLoaded = false;
      LoadMemo();
    } else {
      // Placeholder such as "(Notes)". With the flag cleared the control stays read-only, so this
      // text cannot be edited as if it were the content.
      SetText("(" + F->DisplayName() + ")");
      FMemoLoaded = false;
    }
  } else {
    SetText(Focused() && FDataLink->CanModify() ? F->Text() : F->DisplayText());
    FMemoLoaded = true;
  }
}

// Editing alone is not enough: until the real content is loaded, the control holds only a
// placeholder.
void TDBMemo::EditingChange(TObject*) { TCustomEdit::SetReadOnly(!(FDataLink->Editing() && FMemoLoaded)); }

void TDBMemo::UpdateData(TObject*)
{
  TField* F = FDataLink->Field();
  // Blobs take the memo's text as their value; other fields convert it through SetText.
  if (F->IsBlob()) F->SetValue(Text());
  else F->SetText(Text());
}

void TDBMemo::Change()
{
  if (FMemoLoaded) FDataLink->Modified();
  TCustomMemo::Change();
}

void TDBMemo::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomMemo::KeyDown(Key, Shift);
  MemoKeyDown(*FDataLink, FMemoLoaded, Key, Shift);
}

void TDBMemo::KeyPress(Char& Key)
{
  TCustomMemo::KeyPress(Key);
  // The shared helper receives the loading step as a callback, since LoadMemo belongs to this
  // class.
  MemoKeyPress(*FDataLink, FMemoLoaded, Key, [this] { LoadMemo(); });
}

void TDBMemo::DoExit()
{
  // Pending text is dealt with before the base class handles the exit.
  UpdateRecordOrKeepFocus(*FDataLink, this);
  TCustomMemo::DoExit();
}

