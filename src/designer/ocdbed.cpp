/*
 * Joins the composite edit control to data sets. A value source turns a field into the edit's text
 * and back: data changes push text into the owning edit, and a write puts the data set into edit
 * mode first. The lookup variant shows a field of a second data set and writes that record's key.
 * The drop-down grid shares that second data set's current record as its selection, so moving in
 * the grid, accepting the drop-down and writing the value all depend on where that record stands.
 * The date edit holds its data settings until its value source exists.
 */
#include "designer/ocdbed.h"

#include <algorithm>

#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "foundation/oceditPublished.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TFieldDataSource, C)
{
  C.Property("DataField", &TFieldDataSource::DataField, &TFieldDataSource::SetDataField);
  C.Property("DataSource", &TFieldDataSource::DataSource, &TFieldDataSource::SetDataSource);
}

CORVANE_PUBLISHED(TLookupFieldDataSource, C)
{
  C.Property("KeyField", &TLookupFieldDataSource::KeyField, &TLookupFieldDataSource::SetKeyField);
  C.Property("LookupField", &TLookupFieldDataSource::LookupField, &TLookupFieldDataSource::SetLookupField);
  C.Property("LookupSource", &TLookupFieldDataSource::LookupSource, &TLookupFieldDataSource::SetLookupSource);
}

CORVANE_PUBLISHED(TOCSimpleDBEdit, C)
{
  C.Property("CharCase", &TOCSimpleDBEdit::CharCase, &TOCSimpleDBEdit::SetCharCase).Default(ecNormal);
  C.Property<Named::TColor>("Color", &TOCSimpleDBEdit::Color, &TOCSimpleDBEdit::SetColor).Default(clWindow);
  C.Property("Font", &TOCSimpleDBEdit::Font, &TOCSimpleDBEdit::SetFont);
  C.Property("MaxLength", &TOCSimpleDBEdit::MaxLength, &TOCSimpleDBEdit::SetMaxLength).Default(0);
  C.Property("OEMConvert", &TOCSimpleDBEdit::OEMConvert, &TOCSimpleDBEdit::SetOEMConvert).Default(false);
}

CORVANE_PUBLISHED(TPopupDBGrid, C)
{
  C.Property("FieldSource", &TPopupDBGrid::FieldSource, &TPopupDBGrid::SetFieldSource);
  C.Property("DisplayField", &TPopupDBGrid::DisplayField, &TPopupDBGrid::SetDisplayField);
  C.Message(WM_SETTEXT, &TPopupDBGrid::WMSetText);
  C.Message(WM_GETTEXT, &TPopupDBGrid::WMGetText);
  C.Message(WM_GETTEXTLENGTH, &TPopupDBGrid::WMGetTextLength);
  C.Message(WM_MOUSEACTIVATE, &TPopupDBGrid::WMMouseActivate);
  C.Message(WM_LBUTTONDOWN, &TPopupDBGrid::WMLButtonDown);
  // The second press of a quick pair arrives as a double click, so it is handled as a press too;
  // otherwise it would go to the grid's own handling.
  C.Message(WM_LBUTTONDBLCLK, &TPopupDBGrid::WMLButtonDown);
  C.Message(WM_MOUSEMOVE, &TPopupDBGrid::WMMouseMove);
  C.Message(WM_LBUTTONUP, &TPopupDBGrid::WMLButtonUp);
  C.Message(WM_VSCROLL, &TPopupDBGrid::WMVScrollPopup);
  C.Message(CM_WANTSPECIALKEY, &TPopupDBGrid::CMWantSpecialKey);
}

CORVANE_PUBLISHED(TCustomDBDateEdit, C) {}

CORVANE_PUBLISHED(TOCDBDateEdit, C)
{
  C.Property<Named::TBorderStyle>("BorderStyle", &TOCDBDateEdit::BorderStyle, &TOCDBDateEdit::SetBorderStyle)
      .Default(bsSingle);
  C.Property<Named::TColor>("Color", &TOCDBDateEdit::Color, &TOCDBDateEdit::SetColor)
      .Default(clWindow)
      .Stored(&TOCDBDateEdit::IsColorStored);
  C.Property("Ctl3D", &TOCDBDateEdit::Ctl3D, &TOCDBDateEdit::SetCtl3D).Default(true);
  C.Property("DataField", &TOCDBDateEdit::DataField, &TOCDBDateEdit::SetDataField);
  C.Property("DataSource", &TOCDBDateEdit::DataSource, &TOCDBDateEdit::SetDataSource);
  C.Property<Named::TCursor>("DragCursor", &TOCDBDateEdit::DragCursor, &TOCDBDateEdit::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TOCDBDateEdit::DragMode, &TOCDBDateEdit::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TOCDBDateEdit::Enabled, &TOCDBDateEdit::SetEnabled).Default(true);
  C.Property("Font", &TOCDBDateEdit::Font, &TOCDBDateEdit::SetFont).Stored(&TOCDBDateEdit::IsFontStored);
  C.Property("ParentColor", &TOCDBDateEdit::ParentColor, &TOCDBDateEdit::SetParentColor).Default(false);
  C.Property("ParentCtl3D", &TOCDBDateEdit::ParentCtl3D, &TOCDBDateEdit::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TOCDBDateEdit::ParentFont, &TOCDBDateEdit::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TOCDBDateEdit::ParentShowHint, &TOCDBDateEdit::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TOCDBDateEdit::PopupMenu, &TOCDBDateEdit::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TOCDBDateEdit::ShowHint, &TOCDBDateEdit::SetShowHint)
      .Stored(&TOCDBDateEdit::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TOCDBDateEdit::TabOrder, &TOCDBDateEdit::SetTabOrder).Default(-1);
  C.Property("TabStop", &TOCDBDateEdit::TabStop, &TOCDBDateEdit::SetTabStop).Default(true);
  C.Property("Visible", &TOCDBDateEdit::Visible, &TOCDBDateEdit::SetVisible).Default(true);
  C.Property("OnClick", &TOCDBDateEdit::FOnClick, &TOCDBDateEdit::FOnClick);
  C.Property("OnDblClick", &TOCDBDateEdit::FOnDblClick, &TOCDBDateEdit::FOnDblClick);
  C.Property("OnDragDrop", &TOCDBDateEdit::FOnDragDrop, &TOCDBDateEdit::FOnDragDrop);
  C.Property("OnDragOver", &TOCDBDateEdit::FOnDragOver, &TOCDBDateEdit::FOnDragOver);
  C.Property("OnEndDrag", &TOCDBDateEdit::FOnEndDrag, &TOCDBDateEdit::FOnEndDrag);
  CORVANE_OCEDIT_INPUT_EVENTS(TOCDBDateEdit);
}

CORVANE_PUBLISHED(TFieldNameProperty, C) {}
CORVANE_PUBLISHED(ocdbed::TDataFieldProperty, C) {}
CORVANE_PUBLISHED(ocdbed::TLookupFieldProperty, C) {}

// ---------------------------------------------------------------------------------------------------
// TFieldDataSource

TFieldDataSource::TFieldDataSource(TComponent* AOwner) : TEditSource(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = Bind<&TFieldDataSource::DataChange>(this);
}

TFieldDataSource::~TFieldDataSource()
{
  // The handler is cleared before the data source is detached, so that nothing the detaching sets
  // off can call DataChange on an object being destroyed.
  FDataLink->OnDataChange = {};
  FDataLink->SetDataSource(nullptr);
}

String TFieldDataSource::GetText()
{
  TField* F = Field();
  return F ? F->Text() : String();
}

void TFieldDataSource::SetText(const String& Value)
{
  TField* F = Field();
  if (!F || !FDataLink->Edit()) return;
  F->SetText(Value);
}

void TFieldDataSource::SetDataSource(TDataSource* Value)
{
  // The free notification is what brings opRemove to Notification when the data source is
  // destroyed. It is withdrawn from the source being left, but not when the same source is set
  // again.
  if (TDataSource* Old = FDataLink->DataSource(); Old && Old != Value) Old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TFieldDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TEditSource::Notification(AComponent, Operation);
  // The link must let go of a data source that is being destroyed, or Field and DataSource would
  // go on using a dead pointer.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

// Without a field the edit keeps its text. GetText is virtual, so a lookup source hands the edit
// its lookup record's text here, not the main field's stored key.
void TFieldDataSource::DataChange(TObject*)
{
  if (!Field()) return;
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner())) Edit->SetText(GetText());
}

// ---------------------------------------------------------------------------------------------------
// TLookupFieldDataSource

TLookupFieldDataSource::TLookupFieldDataSource(TComponent* AOwner)
    : TFieldDataSource(AOwner), FLookupLink(std::make_unique<TFieldDataLink>())
{
  FLookupLink->SetControl(this);
}

TLookupFieldDataSource::~TLookupFieldDataSource() { FLookupLink->SetDataSource(nullptr); }

// Decides for both GetText and SetText whether the lookup is used. A missing source, a missing
// data set and a closed data set all count as no lookup, and the plain field takes over.
bool TLookupFieldDataSource::LookupActive() const
{
  TDataSource* Source = FLookupLink->DataSource();
  return Source && Source->DataSet() && Source->DataSet()->Active();
}

String TLookupFieldDataSource::GetText()
{
  if (LookupActive()) {
    TField* F = FLookupLink->Field();
    return F ? F->Text() : String();
  }
  return TFieldDataSource::GetText();
}

// Translates a shown text into a key and stores the key in the main field. With KeyField "Id",
// LookupField "Name" and the lookup data set standing on the record 7, "Blue", the text "Blue"
// writes 7; "Red" is searched for, and the key of the record found is written.
void TLookupFieldDataSource::SetText(const String& Value)
{
  TField* Main = Field();
  if (!Main) return;
  if (!LookupActive()) {
    TFieldDataSource::SetText(Value);
    return;
  }
  TDataSet* Lookup = FLookupLink->DataSource()->DataSet();
  Variant Key;
  // A pick in the drop-down has already moved the lookup data set, so its current record supplies
  // the key. This also settles duplicates: of two records that show the same text, the one picked
  // is used.
  if (TField* Shown = FLookupLink->Field(); Shown && Shown->Text() == Value) {
    Key = Lookup->FieldValues(FKeyField);
  } else {
    // Typed rather than picked: the record that shows the text, or an error and nothing written.
    Key = LookupKeyOf(Lookup, LookupField(), FKeyField, Value, LookupField());
  }
  // Edit mode is entered only after the key is known, so a text that is not found raises before
  // the main data set is touched.
  if (!FDataLink->Edit()) return;
  Main->SetValue(Key);
}

void TLookupFieldDataSource::SetLookupField(const String& Value)
{
  FLookupLink->SetFieldName(Value);
  // While a form is being read the other lookup settings may not be in place yet, so the edit's
  // text is refreshed only for later changes.
  if (ComponentState().Contains(csReading)) return;
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Owner())) Edit->SetText(GetText());
}

void TLookupFieldDataSource::SetLookupSource(TDataSource* Value)
{
  if (TDataSource* Old = FLookupLink->DataSource(); Old && Old != Value) Old->RemoveFreeNotification(this);
  FLookupLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TLookupFieldDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
  TFieldDataSource::Notification(AComponent, Operation);
  // Each link is tested on its own, so a data source that serves as both main and lookup source is
  // dropped from both.
  if (Operation == opRemove && FLookupLink && AComponent == FLookupLink->DataSource())
    FLookupLink->SetDataSource(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// TOCSimpleDBEdit

TOCSimpleDBEdit::TOCSimpleDBEdit(TComponent* AOwner) : TDBEdit(AOwner)
{
  SetCtl3D(false);
  SetBorderStyle(bsNone);
}

void TOCSimpleDBEdit::CreateParams(TCreateParams& Params)
{
  TDBEdit::CreateParams(Params);
  // Multi-line so that the composite control's edit rectangle applies.
  Params.Style = (Params.Style | ES_MULTILINE | WS_CLIPCHILDREN) & ~WS_BORDER;
  // The sunken edge is an extended style of its own; clearing WS_BORDER alone would leave it.
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TOCSimpleDBEdit::KeyPress(Char& Key)
{
  // A multi-line edit would insert a line break for Enter (13) or Ctrl+Enter (10). The key is
  // zeroed before the inherited handling sees it.
  if (Key == '\r' || Key == '\n') Key = 0;
  TDBEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------------
// TPopupDBGrid

TPopupDBGrid::TPopupDBGrid(TComponent* AOwner) : TCustomDBGrid(AOwner)
{
  // An invisible control is normally still drawn in the designer; this style keeps the closed
  // drop-down hidden there as well.
  FControlStyle.Include(csNoDesignVisible);
  SetVisible(false);
  SetTabStop(false);
  SetOptions(TDBGridOptions{dgAlwaysShowSelection});
  SetGridLineWidth(0);
  // A first row height from the owner: a client height of 21 gives 18, and one of 9 gives the
  // minimum of 8. WMSetText sets it again each time it finds an owner edit.
  if (auto* Edit = dynamic_cast<TControl*>(AOwner))
    SetDefaultRowHeight(std::max<Integer>(8, Edit->ClientHeight() - 3));
}

// The parent is asked first and the owner second. The result is nullptr when neither is a
// composite edit, and callers must allow for that.
TCustomOCEdit* TPopupDBGrid::OwnerEdit() const
{
  if (auto* Edit = dynamic_cast<TCustomOCEdit*>(Parent())) return Edit;
  return dynamic_cast<TCustomOCEdit*>(Owner());
}

// Leaves one column, or none for an empty name. CurrentText and WMSetText read column 0 and
// therefore check the count first.
void TPopupDBGrid::SetDisplayField(const String& Value)
{
  FDisplayField = Value;
  Columns()->BeginUpdate();
  Columns()->Clear();
  if (!Value.empty()) Columns()->AddColumn()->SetFieldName(Value);
  Columns()->EndUpdate();
}

void TPopupDBGrid::CreateParams(TCreateParams& Params)
{
  TCustomDBGrid::CreateParams(Params);
  Params.Style |= WS_BORDER | WS_VSCROLL;
  DropDownParams(Params, this);
}

Integer TPopupDBGrid::ShownRows()
{
  TDataSet* Data = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
  // No open data set or no records gives 1, 5 records give 5, and 200 give 7. A negative count
  // also gives 1, so the height computed from this is never zero rows.
  return std::clamp<Integer>(Data ? Data->RecordCount() : 0, 1, 7);
}

void TPopupDBGrid::WMSetText(TMessage& Message)
{
  // The data set's current record is the selection. It is first moved to the record showing the text, so
  // that accepting the drop-down unchanged keeps the value rather than writing the first record's.
  const String Text = MessageText(Message);
  // Nothing is searched when the current record already shows the text, so among records with
  // equal texts the selection does not jump to another one.
  if (DataLink()->Active() && !FDisplayField.empty() && !Text.empty() && CurrentText() != Text) {
    try {
      DataLink()->DataSet()->Locate(FDisplayField, Text, {});
    } catch (const EDatabaseError&) {
      // A field the lookup data set does not have: the selection stays where it is.
    }
  }
  // The size follows in dependent steps: the width comes first because the column is fitted to the
  // client width that results, and the row height must be set before the total height is computed.
  // An owner with a client height of 21 gives rows of 18, if the font needs no more, and 7 rows
  // make a client height of 126.
  if (TCustomOCEdit* Edit = OwnerEdit()) {
    SetWidth(Edit->Width());
    // The owner's height now (it was laid out after this grid was made), never below a line of text.
    SetDefaultRowHeight(std::max<Integer>(Edit->ClientHeight() - 3, FontLineHeight(Font()) + 2));
  }
  if (Columns()->Count() > 0) Columns()->Items(0)->SetWidth(std::max(0, ClientWidth()));
  SetClientHeight(DefaultRowHeight() * ShownRows());
  Message.Result = TRUE;
}

// The display text of the only column in the current record, or "" without an open data set, a
// column or a field. The text and the length messages both answer from here, so the length a
// caller asks for matches the text it then gets.
String TPopupDBGrid::CurrentText()
{
  if (!DataLink()->Active() || Columns()->Count() == 0) return String();
  TField* F = Columns()->Items(0)->Field();
  return F ? F->DisplayText() : String();
}

void TPopupDBGrid::WMGetText(TMessage& Message) { AnswerGetText(Message, CurrentText()); }

void TPopupDBGrid::WMGetTextLength(TMessage& Message) { AnswerGetTextLength(Message, CurrentText()); }

// The click does not activate the window but is still delivered, so the press handler runs while
// the focus stays where it was.
void TPopupDBGrid::WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }

// Rows are relative to the current record: with the current record in row 2, a click on row 5
// moves the data set by 3. A click on the current row returns early, so the edit is told of a
// change only when a move was asked for.
void TPopupDBGrid::MoveToRow(Integer GridRow)
{
  if (!DataLink()->Active()) return;
  const Integer Distance = GridRow - Row();
  if (Distance == 0) return;
  DataLink()->DataSet()->MoveBy(Distance);
  if (TCustomOCEdit* Edit = OwnerEdit()) Edit->Change();
}

void TPopupDBGrid::WMLButtonDown(TWMMouse& Message)
{
  // The grid takes the press itself: the grid's own handling would take the focus.
  TGridCoord Cell = MouseCoord(Message.XPos, Message.YPos);
  // A negative row means the press was not on a record, and the selection stays.
  if (Cell.Y >= 0) MoveToRow(Cell.Y);
  // With the capture held, moves and the release outside the grid still arrive here; WMMouseMove
  // scrolls by them and WMLButtonUp uses the release to cancel.
  SetCapture(Handle());
  Message.Result = 0;
}

void TPopupDBGrid::WMMouseMove(TWMMouse& Message)
{
  Message.Result = 0;
  // GetKeyState is negative while the button is down, so merely hovering over the grid selects
  // nothing.
  if (GetKeyState(VK_LBUTTON) >= 0 || !DataLink()->Active()) return;
  TDataSet* Data = DataLink()->DataSet();
  // Dragging above or below the grid steps one record for each move message, which scrolls the
  // list.
  if (Message.YPos < 0) {
    Data->Prior();
  } else if (Message.YPos >= ClientHeight()) {
    Data->Next();
  } else {
    TGridCoord Cell = MouseCoord(Message.XPos, Message.YPos);
    if (Cell.Y >= 0) MoveToRow(Cell.Y);
    // MoveToRow has already told the edit; going on would report the change twice.
    return;
  }
  if (TCustomOCEdit* Edit = OwnerEdit()) Edit->Change();
}

void TPopupDBGrid::WMLButtonUp(TWMMouse& Message)
{
  Message.Result = 0;
  // The capture is given back first, also when the drop-down is already closed and nothing else is
  // left to do.
  if (GetCapture() == Handle()) ReleaseCapture();
  TCustomOCEdit* Edit = OwnerEdit();
  if (!Edit || !Edit->DroppedDown()) return;
  TRect Client = ClientRect();
  // A release inside the grid accepts the selection, and one outside it closes the drop-down
  // without accepting.
  Edit->CloseUp(PtInRect(Client, Message.Pos()));
}

// Scrolling moves the current record, since the grid shows what surrounds it. With 7 visible rows
// and the current record in row 2, a line up moves by -3, to the record just above the top row,
// and a line down moves by 5, to the one just below the bottom row. A page moves by 7 either way.
void TPopupDBGrid::WMVScrollPopup(TWMScroll& Message)
{
  Message.Result = 0;
  if (!DataLink()->Active()) return;
  TDataSet* Data = DataLink()->DataSet();
  const Integer Visible = std::max<Integer>(1, VisibleRowCount());
  switch (Message.ScrollCode) {
    case SB_LINEUP: Data->MoveBy(-Row() - 1); break;
    case SB_LINEDOWN: Data->MoveBy(Visible - Row()); break;
    case SB_PAGEUP: Data->MoveBy(-Visible); break;
    case SB_PAGEDOWN: Data->MoveBy(Visible); break;
    case SB_TOP: Data->First(); break;
    case SB_BOTTOM: Data->Last(); break;
    case SB_THUMBPOSITION: {
      SCROLLINFO Info{};
      Info.cbSize = sizeof(Info);
      // The thumb's position is asked from the scroll bar itself while the message is being
      // handled. Position 2, the middle one, moves nothing.
      Info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &Info);
      // The grid's scroll bar has five positions (first, before, within, after, last), not record numbers.
      switch (Info.nTrackPos) {
        case 0: Data->First(); break;
        case 1: Data->MoveBy(-Visible); break;
        case 3: Data->MoveBy(Visible); break;
        case 4: Data->Last(); break;
        default: break;
      }
      break;
    }
    // Returning here also skips the change notice below, which would otherwise be sent for every
    // step of a drag and for the end of scrolling.
    default: return;  // dragging the thumb does nothing
  }
  if (TCustomOCEdit* Edit = OwnerEdit()) Edit->Change();
}

// Enter accepts and Escape cancels, but only without Shift, Ctrl or Alt. The key is zeroed so that
// nothing after this acts on it again; other keys go on to the grid's own navigation.
void TPopupDBGrid::KeyDown(Word& Key, TShiftState Shift)
{
  const bool Plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (Plain && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    const bool Accept = Key == VK_RETURN;
    Key = 0;
    if (TCustomOCEdit* Edit = OwnerEdit()) Edit->CloseUp(Accept);
    return;
  }
  TCustomDBGrid::KeyDown(Key, Shift);
}

// A non-zero answer claims the key for this control. Without it a form could take Escape for its
// cancel button before KeyDown closes the drop-down.
void TPopupDBGrid::CMWantSpecialKey(TMessage& Message) { Message.Result = Message.WParam == VK_ESCAPE ? 1 : 0; }

// ---------------------------------------------------------------------------------------------------
// TCustomDBDateEdit

TCustomDBDateEdit::TCustomDBDateEdit(TComponent* AOwner) : TCustomOCEdit(AOwner)
{
  SetEditSourceClass(TFieldDataSource::StaticClass()->ClassName());
  SetNumButtons(0);
}

TClass TCustomDBDateEdit::DefaultEditClass() { return TOCDateEdit::StaticClass(); }

// Until the value source exists the pending value is returned, so a property reads back what was
// set. DataField works the same way.
TDataSource* TCustomDBDateEdit::DataSource() const
{
  TFieldDataSource* Source = FieldSource();
  return Source ? Source->DataSource() : FPendingSource;
}

void TCustomDBDateEdit::SetDataSource(TDataSource* Value)
{
  // The value goes straight to the value source when there is one, and otherwise waits for Loaded.
  if (TFieldDataSource* Source = FieldSource()) Source->SetDataSource(Value);
  else FPendingSource = Value;
}

String TCustomDBDateEdit::DataField() const
{
  TFieldDataSource* Source = FieldSource();
  return Source ? Source->DataField() : FPendingField;
}

void TCustomDBDateEdit::SetDataField(const String& Value)
{
  if (TFieldDataSource* Source = FieldSource()) Source->SetDataField(Value);
  else FPendingField = Value;
}

// Hands over what the form set before the value source existed. Each pending value is cleared as
// it is passed on, so it is applied once; if there is still no field source, both are kept.
void TCustomDBDateEdit::Loaded()
{
  TCustomOCEdit::Loaded();
  if (TFieldDataSource* Source = FieldSource()) {
    if (FPendingSource) Source->SetDataSource(std::exchange(FPendingSource, nullptr));
    if (!FPendingField.empty()) Source->SetDataField(std::exchange(FPendingField, String()));
    // The first text is taken from the field only when the field could be resolved; otherwise the
    // text the edit was loaded with stays.
    if (Source->Field()) SetText(Source->GetText());
  }
}

// ---------------------------------------------------------------------------------------------------
// Property editors

void TFieldNameProperty::GetValues(const TGetStrProc& Proc)
{
  TDataSource* Source = GetDataSource();
  if (!Source || !Source->DataSet()) return;
  TStringList Names;
  Source->DataSet()->GetFieldNames(&Names);
  for (Integer I = 0; I < Names.Count(); ++I) Proc(Names[I]);
}

namespace ocdbed {

TDataSource* TDataFieldProperty::GetDataSource()
{
  // With several components selected, only the first decides which field names are offered. A
  // component of another class gives no source and so an empty list.
  auto* Grid = dynamic_cast<TPopupDBGrid*>(GetComponent(0));
  return Grid ? Grid->FieldSource() : nullptr;
}

TDataSource* TLookupFieldProperty::GetDataSource()
{
  auto* Source = dynamic_cast<TLookupFieldDataSource*>(GetComponent(0));
  return Source ? Source->LookupSource() : nullptr;
}

}  // namespace ocdbed

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeOcDbEd()
{
  // Each editor is tied to one String property of one class, so other String properties keep their
  // usual editor. KeyField and LookupField share an editor because both name fields of the same
  // lookup data set.
  RegisterPropertyEditor<ocdbed::TDataFieldProperty>(TypeInfo<String>(), TPopupDBGrid::StaticClass(), "DisplayField");
  RegisterPropertyEditor<ocdbed::TLookupFieldProperty>(TypeInfo<String>(), TLookupFieldDataSource::StaticClass(),
                                                       "LookupField");
  RegisterPropertyEditor<ocdbed::TLookupFieldProperty>(TypeInfo<String>(), TLookupFieldDataSource::StaticClass(),
                                                       "KeyField");
  RegisterEditSourceClass(TFieldDataSource::StaticClass());
  RegisterEditSourceClass(TLookupFieldDataSource::StaticClass());
  // Ties the data-aware inner editor to TField and its descendants as the kind of object being
  // edited.
  RegisterTextEditClass(TField::StaticClass()->ClassInfo(), nullptr, "", TOCSimpleDBEdit::StaticClass());
  for (TClass AClass : {TPopupDBGrid::StaticClass(), TOCDBDateEdit::StaticClass()}) EnsureClassRegistered(AClass);
}
