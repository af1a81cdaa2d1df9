// The lookup list and combo boxes, and the navigator.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBDetail.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/controls/ControlsPublish.h"

using namespace DBConsts;

namespace {
// Null and unassigned variants both count as "no key" throughout the lookup controls.
bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

bool SameKey(const Variant& A, const Variant& B)
{
  // Two missing keys are the same key; a missing key and a present one are not.
  if (IsNullish(A) || IsNullish(B)) return IsNullish(A) && IsNullish(B);
  try {
    // With a string on either side the comparison is by text, so the number 5 equals "5" but not
    // "05".
    if (VarIsStr(A) || VarIsStr(B)) return VarToStr(A) == VarToStr(B);
    return VarCompare(A, B, opCmpEQ);
  } catch (const EVariantError&) {
    // Values that can't be compared count as different, so that an odd key costs a highlight and
    // not an exception while painting.
    return false;
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TListSourceLink

CORVANE_PUBLISHED(TListSourceLink, C) {}

// Opening or closing the list data set changes which fields can be found, so the fields are looked
// up again before the control repaints.
void TListSourceLink::ActiveChanged()
{
  FControl->UpdateListFields();
  FControl->ListLinkDataChanged();
}

// Records or the position changed but the fields did not, so refreshing the view is enough.
void TListSourceLink::DataSetChanged() { FControl->ListLinkDataChanged(); }

void TListSourceLink::LayoutChanged()
{
  FControl->UpdateListFields();
  FControl->ListLinkDataChanged();
}

// ---------------------------------------------------------------------------------------------------
// TDBLookupControl

CORVANE_PUBLISHED(TDBLookupControl, C) { C.Message(WM_GETDLGCODE, &TDBLookupControl::WMGetDlgCode); }

// The arrow keys move in the list, not to the next control.
void TDBLookupControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

// Two links are at work. FDataLink ties the control to the record being edited, and FListLink to
// the data set that supplies the choices. FLookupSource is a private source, used when the bound
// field is a lookup field and brings its own list. FKeyValue holds the chosen key and FText the
// text shown for it.
TDBLookupControl::TDBLookupControl(TComponent* AOwner)
    : TCustomControl(AOwner), FDataLink(std::make_unique<TFieldDataLink>()),
      FListLink(std::make_unique<TListSourceLink>(this)), FLookupSource(std::make_unique<TDataSource>(nullptr))
{
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBLookupControl::DataChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBLookupControl::UpdateData>(this));
  // Opening or closing the edited data set is handled as a change of data, since the target field
  // appears or disappears with it.
  FDataLink->OnActiveChange = TNotifyEvent(Bind<&TDBLookupControl::DataChange>(this));
  FKeyValue = Null();
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TDBLookupControl::~TDBLookupControl()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnUpdateData = {};
  FDataLink->OnActiveChange = {};
  // Detaching can call back through TListSourceLink. UpdateListFields returns at once for a
  // control being destroyed, so the order after Destroying matters.
  FListLink->SetDataSource(nullptr);
}

void TDBLookupControl::SetDataSource(TDataSource* Value)
{
  // The old source no longer has to report its removal. The new one is asked to, so that
  // Notification can drop the pointer in time.
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // The new source may bring a lookup field, which would change where the list comes from.
  UpdateListFields();
}

void TDBLookupControl::SetListSource(TDataSource* Value)
{
  if (FListSource) FListSource->RemoveFreeNotification(this);
  FListSource = Value;
  if (Value) Value->FreeNotification(this);
  UpdateListFields();
}

void TDBLookupControl::SetKeyField(const String& Value)
{
  FKeyFieldName = Value;
  UpdateListFields();
}

void TDBLookupControl::SetListField(const String& Value)
{
  FListFieldName = Value;
  UpdateListFields();
}

void TDBLookupControl::SetListFieldIndex(Integer Value)
{
  // Only the lower end is checked here. The upper end depends on the list field names, which may
  // be set later, so ListFieldObject limits it on use.
  FListFieldIndex = std::max(0, Value);
  KeyValueChanged();
}

void TDBLookupControl::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
  if (AComponent == FListSource) {
    // Cleared first, because UpdateListFields reads FListSource and would hand the dying source
    // back to the link.
    FListSource = nullptr;
    UpdateListFields();
  }
}

void TDBLookupControl::Loaded()
{
  TCustomControl::Loaded();
  // Properties are read in one by one, so the names and sources fit together only now. The key
  // value is then taken from the field.
  UpdateListFields();
  DataChange(this);
}

bool TDBLookupControl::LookupMode() const
{
  TField* F = FDataLink->Field();
  return F && F->FieldKind() == fkLookup;
}

TField* TDBLookupControl::KeyTarget() const
{
  TField* F = FDataLink->Field();
  if (!F) return nullptr;
  // An ordinary field holds the key itself. A lookup field is calculated from another field, so
  // the key goes to the first field named in its KeyFields: for a lookup field showing a
  // customer's name that might be the customer number.
  if (F->FieldKind() != fkLookup) return F;
  std::vector<String> Keys = DBDetail::SplitFieldNames(F->KeyFields());
  return Keys.empty() || !F->DataSet() ? nullptr : F->DataSet()->FindField(Keys[0]);
}

TDataSet* TDBLookupControl::ListDataSet() const
{
  TDataSet* DS = FListLink->DataSet();
  // A closed data set is reported as none, which saves the callers a separate test before they
  // read fields.
  return DS && DS->Active() ? DS : nullptr;
}

TField* TDBLookupControl::KeyFieldObject() const
{
  TDataSet* DS = ListDataSet();
  if (!DS) return nullptr;
  String Name = LookupMode() ? FDataLink->Field()->LookupKeyFields() : FKeyFieldName;
  return DS->FindField(Name);
}

TField* TDBLookupControl::ListFieldObject() const
{
  TDataSet* DS = ListDataSet();
  if (!DS) return nullptr;
  std::vector<String> Names = DBDetail::SplitFieldNames(LookupMode() ? FDataLink->Field()->LookupResultField() : FListFieldName);
  // Without a list field the key itself is shown.
  if (Names.empty()) return KeyFieldObject();
  // An index past the end takes the last name: with "Code;Name;City" and index 5, min(5, 2) picks
  // City.
  return DS->FindField(Names[std::size_t(std::min<Integer>(FListFieldIndex, Integer(Names.size()) - 1))]);
}

void TDBLookupControl::UpdateListFields()
{
  if (ComponentState().Contains(csDestroying)) return;
  // A lookup field brings its own list: its lookup data set, key and result fields.
  TDataSource* Source = FListSource;
  if (LookupMode()) {
    FLookupSource->SetDataSet(FDataLink->Field()->LookupDataSet());
    Source = FLookupSource.get();
  }
  // The comparison also ends a recursion: a new source can fire ActiveChanged, which calls this
  // method again, and the second pass finds the source already in place.
  if (FListLink->DataSource() != Source) FListLink->SetDataSource(Source);
  if (TField* Key = KeyFieldObject(); Key && !IsNullish(FKeyValue)) {
    // Lookup reads the text without moving the list's current record, unlike Locate in
    // SetKeyValue. If no list field is found, the key's own text is fetched.
    Variant Text = ListDataSet()->Lookup(Key->FieldName(), FKeyValue, ListFieldObject() ? ListFieldObject()->FieldName() : Key->FieldName());
    FText = IsNullish(Text) ? String() : VarToStr(Text);
  }
  Invalidate();
}

void TDBLookupControl::SetKeyValue(const Variant& Value)
{
  FKeyValue = Value;
  // Emptied first, so a key with no row in the list shows as blank instead of with the previous
  // key's text. FKeyValue keeps the key all the same.
  FText.clear();
  TField* Key = KeyFieldObject();
  TDataSet* DS = ListDataSet();
  // Locate makes the found row current, and the list field then reads from that row. An empty key
  // does not move the list.
  if (Key && DS && !IsNullish(Value) && DS->Locate(Key->FieldName(), Value, {})) {
    if (TField* List = ListFieldObject()) FText = List->DisplayText();
  }
  KeyValueChanged();
}

void TDBLookupControl::DataChange(TObject*)
{
  // Has to come first: the change may have brought another field or switched the lookup mode, and
  // SetKeyValue searches in the list set up here.
  UpdateListFields();
  TField* Target = KeyTarget();
  // Without a target the key becomes null, which also clears the text.
  SetKeyValue(Target ? Target->Value() : Null());
}

void TDBLookupControl::UpdateData(TObject*)
{
  if (TField* Target = KeyTarget()) Target->SetValue(FKeyValue);
}

bool TDBLookupControl::SelectKeyValue(const Variant& Value)
{
  TField* Target = KeyTarget();
  // An unbound control simply keeps the value itself, and no edit mode is needed.
  if (!Target) {
    SetKeyValue(Value);
    return true;
  }
  // The read-only test stands first, so that a read-only control does not put the data set into
  // edit mode.
  if (FReadOnly || !FDataLink->Edit()) return false;
  Target->SetValue(Value);
  // Run after the field is written, so the text shown and the list's current row follow the new
  // key. True tells the caller that the choice was taken.
  SetKeyValue(Value);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TDBLookupListBox

namespace {
// The published members every data-aware windowed control shows (the class's own ones follow); a macro,
// so that it expands inside the class's own declaration, where its protected members are reachable.
#define CORVANE_DB_PUBLISH_LOOKUP(T, C)    \
  PublishLaterVersions(C);                  \
  C.Property("Anchors", &T::Anchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop}).Stored(&T::IsAnchorsStored); \
  C.template Property<Named::TColor>("Color", &T::Color, &T::SetColor).Default(clWindow).Stored(&T::IsColorStored); \
  C.Property("Constraints", &T::Constraints, &T::SetConstraints); \
  C.Property("Ctl3D", &T::Ctl3D, &T::SetCtl3D).Default(true); \
  C.Property("DataField", &T::DataField, &T::SetDataField); \
  C.Property("DataSource", &T::DataSource, &T::SetDataSource); \
  C.template Property<Named::TCursor>("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag); \
  C.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual); \
  C.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true); \
  C.Property("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored); \
  C.Property("KeyField", &T::KeyField, &T::SetKeyField); \
  C.Property("ListField", &T::ListField, &T::SetListField); \
  C.Property("ListFieldIndex", &T::ListFieldIndex, &T::SetListFieldIndex).Default(0); \
  C.Property("ListSource", &T::ListSource, &T::SetListSource); \
  C.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Default(false); \
  C.Property("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D).Default(true); \
  C.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true); \
  C.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true); \
  C.Property("PopupMenu", &T::PopupMenu, &T::template SetPopupMenu<TPopupMenu>); \
  C.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false); \
  C.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&T::IsShowHintStored); \
  C.template Property<Named::TTabOrder>("TabOrder", &T::TabOrder, &T::SetTabOrder).Default(-1); \
  C.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true); \
  C.Property("Visible", &T::Visible, &T::SetVisible).Default(true); \
  C.Property("OnClick", &T::FOnClick, &T::FOnClick); \
  C.Property("OnDblClick", &T::FOnDblClick, &T::FOnDblClick); \
  C.Property("OnDragDrop", &T::FOnDragDrop, &T::FOnDragDrop); \
  C.Property("OnDragOver", &T::FOnDragOver, &T::FOnDragOver); \
  C.Property("OnEndDrag", &T::FOnEndDrag, &T::FOnEndDrag); \
  C.Property("OnEnter", &T::FOnEnter, &T::FOnEnter); \
  C.Property("OnExit", &T::FOnExit, &T::FOnExit); \
  C.Property("OnKeyDown", &T::FOnKeyDown, &T::FOnKeyDown); \
  C.Property("OnKeyPress", &T::FOnKeyPress, &T::FOnKeyPress); \
  C.Property("OnKeyUp", &T::FOnKeyUp, &T::FOnKeyUp); \
  C.Property("OnMouseDown", &T::FOnMouseDown, &T::FOnMouseDown); \
  C.Property("OnMouseMove", &T::FOnMouseMove, &T::FOnMouseMove); \
  C.Property("OnMouseUp", &T::FOnMouseUp, &T::FOnMouseUp); \
  C.Property("OnStartDrag", &T::FOnStartDrag, &T::FOnStartDrag); \
  static_assert(true)
}  // namespace

CORVANE_PUBLISHED(TDBLookupListBox, C)
{
  CORVANE_DB_PUBLISH_LOOKUP(CorvaneSelf, C);
  C.Property("Align", &TDBLookupListBox::Align, &TDBLookupListBox::SetAlign).Default(alNone);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBLookupListBox::BorderStyle, &TDBLookupListBox::SetBorderStyle)
      .Default(bsSingle);
  // The row count follows from the height, as Resize works it out, so it is not stored with the
  // form.
  C.Property("RowCount", &TDBLookupListBox::RowCount, &TDBLookupListBox::SetRowCount).Stored(false);
  C.Message(WM_VSCROLL, &TDBLookupListBox::WMVScroll);
}

TDBLookupListBox::TDBLookupListBox(TComponent* AOwner) : TDBLookupControl(AOwner)
{
  SetBounds(Left(), Top(), 121, 97);
  // The link's buffer holds as many records as the list has rows. SetRowCount and Resize keep the
  // two numbers equal.
  FListLink->SetBufferCount(FRowCount);
}

void TDBLookupListBox::CreateParams(TCreateParams& Params)
{
  TDBLookupControl::CreateParams(Params);
  // The bar is there from the start; UpdateScrollBar disables it when there is nothing to scroll.
  Params.Style |= WS_VSCROLL;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TDBLookupListBox::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

Integer TDBLookupListBox::ItemHeight()
{
  TCanvas* C = Canvas();
  // The canvas may hold another font, and the height must match the one Paint uses.
  C->Font()->Assign(Font());
  // "Wg" has both a tall letter and a descender. The 2 pixels leave one above and one below the
  // text, which Paint draws at R.Top + 1.
  return C->TextHeight("Wg") + 2;
}

void TDBLookupListBox::SetRowCount(Integer Value)
{
  FRowCount = std::max(1, Value);
  FListLink->SetBufferCount(FRowCount);
  // The height is made to fit whole rows plus the border: 7 rows of 15 pixels and a border of 4
  // give 109. Resize then divides 105 by 15 and arrives at 7 again. While loading or without a
  // window the bounds stay as they are.
  if (!ComponentState().Contains(csLoading) && HandleAllocated())
    SetBounds(Left(), Top(), Width(), FRowCount * ItemHeight() + (Height() - ClientHeight()));
}

void TDBLookupListBox::Resize()
{
  TDBLookupControl::Resize();
  if (HandleAllocated()) {
    // A partly visible row at the bottom does not count: 100 pixels with rows of 15 give 6. At
    // least one row is kept for a control too low for any.
    FRowCount = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
    FListLink->SetBufferCount(FRowCount);
  }
}

Integer TDBLookupListBox::RowAt(Integer Y)
{
  Integer Row = Y / std::max(1, ItemHeight());
  // Y needs its own test, since division rounds towards zero and -5 / 15 would give row 0. Space
  // below the last record gives -1 as well.
  return Y < 0 || Row >= FListLink->RecordCount() ? -1 : Row;
}

void TDBLookupListBox::Paint()
{
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  TRect Client = ClientRect();
  C->FillRect(Client);
  TField* List = ListFieldObject();
  TField* Key = KeyFieldObject();
  if (!List || !Key) return;
  Integer H = ItemHeight();
  // Moving the link's active record lets the fields read any buffered row without moving the data
  // set. It must be put back at the end, or the fields would go on showing the last painted row.
  Integer Saved = FListLink->ActiveRecord();
  for (Integer Row = 0; Row < FListLink->RecordCount(); ++Row) {
    FListLink->SetActiveRecord(Row);
    TRect R(0, Row * H, Client.Right, (Row + 1) * H);
    bool Selected = SameKey(Key->Value(), FKeyValue);
    // Set anew for each row, because the highlighted row leaves its own colours on the canvas.
    C->Brush()->SetColor(Selected ? clHighlight : Color());
    C->Font()->SetColor(Selected ? clHighlightText : Font()->Color());
    C->TextRect(R, R.Left + 2, R.Top + 1, List->DisplayText());
    if (Selected && Focused()) {
      RECT Focus{R.Left, R.Top, R.Right, R.Bottom};
      DrawFocusRect(C->Handle(), &Focus);
    }
  }
  FListLink->SetActiveRecord(Saved);
}

void TDBLookupListBox::ListLinkDataChanged()
{
  UpdateScrollBar();
  Invalidate();
}

void TDBLookupListBox::UpdateScrollBar()
{
  if (!HandleAllocated()) return;
  TDataSet* DS = ListDataSet();
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  // With SIF_DISABLENOSCROLL an empty range greys the bar instead of hiding it, so the client
  // width stays the same.
  Info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  if (DS) {
    Info.nMin = 0;
    // The bar has just three positions: 0 at the start, 4 at the end and 2 anywhere between. No
    // record count or record number is needed for that. An empty data set is at both ends, and Bof
    // is asked first, so it shows 0.
    Info.nMax = 4;
    Info.nPage = 0;
    Info.nPos = DS->Bof() ? 0 : DS->Eof() ? 4 : 2;
  }
  SetScrollInfo(Handle(), SB_VERT, &Info, TRUE);
}

void TDBLookupListBox::RowChosen(Integer Row)
{
  Integer Saved = FListLink->ActiveRecord();
  FListLink->SetActiveRecord(Row);
  TField* Key = KeyFieldObject();
  // The value is copied while the chosen row is active; after the next line the same field reads
  // the old row again.
  Variant Value = Key ? Key->Value() : Null();
  FListLink->SetActiveRecord(Saved);
  // The click is reported only if the key was accepted, so a read-only list stays silent.
  // TPopupDataList overrides this method to postpone the choice.
  if (Key && SelectKeyValue(Value)) Click();
}

void TDBLookupListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft && !ComponentState().Contains(csDesigning)) {
    if (CanFocus()) SetFocus();
    Integer Row = RowAt(Y);
    // A click below the last record gives the list the focus but keeps the key.
    if (Row >= 0) RowChosen(Row);
  }
  TDBLookupControl::MouseDown(Button, Shift, X, Y);
}

void TDBLookupListBox::KeyDown(Word& Key, TShiftState Shift)
{
  // A handler run here may set Key to 0, which the switch below then leaves alone through its
  // default case.
  TDBLookupControl::KeyDown(Key, Shift);
  TDataSet* DS = ListDataSet();
  TField* KeyField = KeyFieldObject();
  if (!DS || !KeyField) return;
  Integer Delta = 0;
  switch (Key) {
    case VK_UP: Delta = -1; break;
    case VK_DOWN: Delta = 1; break;
    // A page is the number of visible rows, so this step follows the control's height.
    case VK_PRIOR: Delta = -FRowCount; break;
    case VK_NEXT: Delta = FRowCount; break;
    case VK_HOME: DS->First(); break;
    case VK_END: DS->Last(); break;
    default: return;
  }
  // From the row of the key value (or the list's current one), Delta rows on.
  if (!IsNullish(FKeyValue)) DS->Locate(KeyField->FieldName(), FKeyValue, {});
  if (Delta != 0) DS->MoveBy(Delta);
  SelectKeyValue(KeyField->Value());
  // The key is used up, so nothing later acts on it a second time.
  Key = 0;
}

void TDBLookupListBox::WMVScroll(TWMScroll& Message)
{
  TDataSet* DS = ListDataSet();
  if (!DS) return;
  switch (Message.ScrollCode) {
    // The view moves only when the current record leaves the buffered rows. From row 3, -3 - 1
    // goes four records up, one above the top row, and the view scrolls by one. The key value is
    // not touched, so the highlight may scroll out of sight.
    case SB_LINEUP: DS->MoveBy(-FListLink->ActiveRecord() - 1); break;
    // With 7 rows and row 3 active this moves 4 on, to the record just below the last visible one.
    case SB_LINEDOWN: DS->MoveBy(FListLink->RecordCount() - FListLink->ActiveRecord()); break;
    case SB_PAGEUP: DS->MoveBy(-FListLink->ActiveRecord() - FRowCount); break;
    // With the same numbers the step is 7 - 3 + 7 - 1 = 10, which ends seven records below the
    // last visible row and shows a whole new page. SB_PAGEUP mirrors it with -3 - 7 = -10.
    case SB_PAGEDOWN: DS->MoveBy(FListLink->RecordCount() - FListLink->ActiveRecord() + FRowCount - 1); break;
    case SB_TOP: DS->First(); break;
    case SB_BOTTOM: DS->Last(); break;
    // Dragging the thumb is left without effect, in keeping with a bar that has just three
    // positions.
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TPopupDataList

CORVANE_PUBLISHED(TPopupDataList, C) {}

TPopupDataList::TPopupDataList(TComponent* AOwner) : TDBLookupListBox(AOwner)
{
  FControlStyle = FControlStyle + TControlStyle{csNoDesignVisible, csReplicatable};
  // The list is worked from the combo box, so it must not be a stop of its own for the Tab key.
  SetTabStop(false);
}

void TPopupDataList::CreateParams(TCreateParams& Params)
{
  TDBLookupListBox::CreateParams(Params);
  // Assigned and not added, to get rid of the child window style: a popup can reach beyond the
  // form's edges. The extended style keeps it out of the task bar and above other windows.
  Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TPopupDataList::RowChosen(Integer Row)
{
  // The row is highlighted; the combo box takes it when the list closes with acceptance.
  Integer Saved = FListLink->ActiveRecord();
  FListLink->SetActiveRecord(Row);
  TField* Key = KeyFieldObject();
  Variant Value = Key ? Key->Value() : Null();
  FListLink->SetActiveRecord(Saved);
  // Set directly and not through SetKeyValue, which would locate the row and move the data set the
  // combo box shares.
  FKeyValue = Value;
  Invalidate();
}

void TPopupDataList::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TDBLookupListBox::MouseUp(Button, Shift, X, Y);
  // Releasing the button inside the list accepts the highlighted row, and dragging out before
  // releasing cancels. Without a combo box the list stays as it is.
  if (Button == mbLeft && FCombo) FCombo->CloseUp(X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight());
}

// ---------------------------------------------------------------------------------------------------
// TDBLookupComboBox

CORVANE_PUBLISHED(TDBLookupComboBox, C)
{
  CORVANE_DB_PUBLISH_LOOKUP(CorvaneSelf, C);
  C.Property("DropDownAlign", &TDBLookupComboBox::DropDownAlign, &TDBLookupComboBox::SetDropDownAlign).Default(daLeft);
  C.Property("DropDownRows", &TDBLookupComboBox::DropDownRows, &TDBLookupComboBox::SetDropDownRows).Default(7);
  C.Property("DropDownWidth", &TDBLookupComboBox::DropDownWidth, &TDBLookupComboBox::SetDropDownWidth).Default(0);
  C.Property("OnCloseUp", &TDBLookupComboBox::FOnCloseUp, &TDBLookupComboBox::FOnCloseUp);
  C.Property("OnDropDown", &TDBLookupComboBox::FOnDropDown, &TDBLookupComboBox::FOnDropDown);
  C.Message(CM_CANCELMODE, &TDBLookupComboBox::CMCancelMode);
  C.Message(WM_KILLFOCUS, &TDBLookupComboBox::WMKillFocus);
}

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner) : TDBLookupControl(AOwner)
{
  SetBounds(Left(), Top(), 145, 21);
  // The combo box is the list's owner as a component, so there is no delete for it here. FCombo is
  // the way back that MouseUp needs to close the list.
  FDataList = new TPopupDataList(this);
  FDataList->FCombo = this;
  FDataList->SetVisible(false);
}

TDBLookupComboBox::~TDBLookupComboBox() { Destroying(); }

void TDBLookupComboBox::Loaded() { TDBLookupControl::Loaded(); }

void TDBLookupComboBox::CreateParams(TCreateParams& Params)
{
  TDBLookupControl::CreateParams(Params);
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

TRect TDBLookupComboBox::ButtonRect()
{
  TRect R = ClientRect();
  Integer W = GetSystemMetrics(SM_CXVSCROLL);
  // The button is as wide as a system scroll bar, like that of a standard combo box. Paint uses
  // the rest of the client for the text.
  return TRect(R.Right - W, R.Top, R.Right, R.Bottom);
}

void TDBLookupComboBox::Paint()
{
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  TRect R = ClientRect();
  TRect Button = ButtonRect();
  TRect Text(R.Left, R.Top, Button.Left, R.Bottom);
  // While the list is open the highlight belongs to the row in the list, so the text part is drawn
  // plainly.
  bool Selected = Focused() && !FListVisible;
  C->Brush()->SetColor(Selected ? clHighlight : Color());
  C->Font()->SetColor(Selected ? clHighlightText : Font()->Color());
  C->TextRect(Text, Text.Left + 2, Text.Top + 1, FText);
  if (Selected) {
    RECT Focus{Text.Left, Text.Top, Text.Right, Text.Bottom};
    DrawFocusRect(C->Handle(), &Focus);
  }
  RECT B{Button.Left, Button.Top, Button.Right, Button.Bottom};
  DrawFrameControl(C->Handle(), &B, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (FListVisible ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
}

void TDBLookupComboBox::DropDown()
{
  // Without an open list data set there is nothing to choose from, and OnDropDown is not raised
  // either.
  if (FListVisible || !ListDataSet()) return;
  // Raised before anything is read, so a handler can still change the list's properties or its
  // data.
  FOnDropDown(this);
  FDataList->SetColor(Color());
  FDataList->SetFont(Font());
  FDataList->FKeyFieldName = LookupMode() ? String() : FKeyFieldName;
  FDataList->FListFieldName = LookupMode() ? String() : FListFieldName;
  // Comes after the two names, which were stored without their setters: this call looks the fields
  // up, once for all of them.
  FDataList->SetListSource(FListLink->DataSource());
  FDataList->FListFieldIndex = FListFieldIndex;
  FDataList->SetRowCount(FDropDownRows);
  // Brings the current key's row into the list's view before it appears.
  if (TField* Key = KeyFieldObject(); Key && !IsNullish(FKeyValue)) ListDataSet()->Locate(Key->FieldName(), FKeyValue, {});
  // The list starts from a copy of the key. Moving about in it changes the copy only, and CloseUp
  // compares the two.
  FDataList->FKeyValue = FKeyValue;
  Integer W = FDropDownWidth > 0 ? FDropDownWidth : Width();
  // The border's top and bottom lines are added: 7 rows of 15 and lines of 1 pixel give 107.
  Integer H = FDropDownRows * FDataList->ItemHeight() + 2 * GetSystemMetrics(SM_CYBORDER);
  TPoint Origin = ClientToScreen(TPoint(0, 0));
  Integer X = Origin.X;
  // A list wider than the box has to start further left: with a box of 145 and a list of 200, X
  // moves by -55 and the right edges meet. Centred it moves by -27.
  if (FDropDownAlign == daRight) X += Width() - W;
  else if (FDropDownAlign == daCenter) X += (Width() - W) / 2;
  Integer Y = Origin.Y + Height();
  // If the list would pass the bottom of the screen it opens upwards, ending at the top edge of
  // the box.
  if (Y + H > GetSystemMetrics(SM_CYSCREEN)) Y = Origin.Y - H;
  FDataList->HandleNeeded();
  // The list is shown without being activated. The focus stays in the combo box, whose KeyDown
  // then works the open list.
  SetWindowPos(FDataList->Handle(), HWND_TOP, X, Y, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FDataList->SetVisible(true);
  FListVisible = true;
  Invalidate();
}

void TDBLookupComboBox::CloseUp(bool Accept)
{
  // Makes repeated calls harmless: losing the focus after the list has closed, for example, does
  // nothing more.
  if (!FListVisible) return;
  // Taken before the list is hidden and detached from its source.
  Variant Chosen = FDataList->FKeyValue;
  if (GetCapture()) ReleaseCapture();
  SetWindowPos(FDataList->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  FDataList->SetVisible(false);
  FListVisible = false;
  // A closed list needs no updates, so it is cut off from the data set until DropDown connects it
  // again.
  FDataList->SetListSource(nullptr);
  Invalidate();
  // The state is settled before the field is written, so code run by the write finds a closed
  // list. An unchanged key is not written, which keeps opening and closing the list from starting
  // an edit.
  if (Accept && !SameKey(Chosen, FKeyValue)) SelectKeyValue(Chosen);
  FOnCloseUp(this);
}

void TDBLookupComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft && !ComponentState().Contains(csDesigning)) {
    if (CanFocus()) SetFocus();
    // A click on the box while the list is open counts as giving up, not as accepting.
    if (FListVisible) CloseUp(false);
    else DropDown();
  }
  TDBLookupControl::MouseDown(Button, Shift, X, Y);
}

void TDBLookupComboBox::KeyDown(Word& Key, TShiftState Shift)
{
  TDBLookupControl::KeyDown(Key, Shift);
  if ((Key == VK_DOWN || Key == VK_UP) && Shift.Contains(ssAlt)) {
    // Alt with an arrow accepts the highlighted row when it closes the list; F4 below closes it
    // without taking the row.
    if (FListVisible) CloseUp(true);
    else DropDown();
    Key = 0;
    return;
  }
  if (Key == VK_F4) {
    if (FListVisible) CloseUp(false);
    else DropDown();
    Key = 0;
    return;
  }
  if (FListVisible) {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      CloseUp(Key == VK_RETURN);
      Key = 0;
      return;
    }
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) {
      TDataSet* DS = ListDataSet();
      if (DS) {
        // The popup shows the same data set, so moving here scrolls it too. A page is
        // FDropDownRows records.
        DS->MoveBy(Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -FDropDownRows : FDropDownRows);
        // Only the list's copy of the key follows the movement. The field is written when the list
        // closes with acceptance, so Escape leaves it unchanged.
        if (TField* K = KeyFieldObject()) FDataList->FKeyValue = K->Value();
        FDataList->Invalidate();
      }
      Key = 0;
    }
    // Other keys do nothing more while the list is open.
    return;
  }
  if (Key == VK_UP || Key == VK_DOWN) {
    TDataSet* DS = ListDataSet();
    TField* K = KeyFieldObject();
    if (DS && K) {
      // The list may stand on any row, so the step starts from the row of the current key.
      if (!IsNullish(FKeyValue)) DS->Locate(K->FieldName(), FKeyValue, {});
      else DS->First();
      // With no key yet, the first arrow press selects the first row itself instead of stepping
      // past it.
      if (!IsNullish(FKeyValue)) DS->MoveBy(Key == VK_UP ? -1 : 1);
      SelectKeyValue(K->Value());
    }
    Key = 0;
  }
}

void TDBLookupComboBox::CMCancelMode(TMessage& Message)
{
  if (reinterpret_cast<TControl*>(Message.LParam) != FDataList) CloseUp(false);
}

void TDBLookupComboBox::WMKillFocus(TMessage& Message)
{
  InheritedMessage(Message);
  // WParam is the window that gets the focus. Moving into the list is no reason to close it.
  // FListVisible is asked first, so the list's handle is not needed while it is closed.
  if (FListVisible && reinterpret_cast<HWND>(Message.WParam) != FDataList->Handle()) CloseUp(false);
  // The highlight and the focus rectangle depend on Focused, so they have to be drawn again.
  Invalidate();
}

void TDBLookupComboBox::DoExit()
{
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    // A value the record refuses brings the focus back here so that the user can correct it. The
    // exception goes on, and the inherited exit below does not run.
    if (CanFocus()) SetFocus();
    throw;
  }
  TDBLookupControl::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBNavigator

CORVANE_PUBLISHED(TNavButton, C) {}

TNavButton::TNavButton(TDBNavigator* ANavigator, TNavigateBtn AIndex)
    : TSpeedButton(ANavigator), FNavigator(ANavigator), FIndex(AIndex)
{
}

void TNavButton::Click()
{
  TSpeedButton::Click();
  // The navigator owns the action; the button just passes on which one it stands for. In the
  // designer a click must not move or change data.
  if (!ComponentState().Contains(csDesigning)) FNavigator->BtnClick(FIndex);
}

CORVANE_PUBLISHED(TNavDataLink, C) {}
// The link's three events map onto the navigator's three refresh methods: editing state, position
// or content, and open or closed.
void TNavDataLink::EditingChanged() { FNavigator->EditingChanged(); }
void TNavDataLink::DataSetChanged() { FNavigator->DataChanged(); }
void TNavDataLink::ActiveChanged() { FNavigator->ActiveChanged(); }

CORVANE_PUBLISHED(TDBNavigator, C)
{
  PublishLaterVersions(C);
  C.Property("Align", &TDBNavigator::Align, &TDBNavigator::SetAlign).Default(alNone);
  C.Property("Anchors", &TDBNavigator::Anchors, &TDBNavigator::SetAnchors).Default(TAnchors{akLeft, akTop}).Stored(&TDBNavigator::IsAnchorsStored);
  C.Property("ConfirmDelete", &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete).Default(true);
  C.Property("Constraints", &TDBNavigator::Constraints, &TDBNavigator::SetConstraints);
  C.Property("Ctl3D", &TDBNavigator::Ctl3D, &TDBNavigator::SetCtl3D).Default(true);
  C.Property("DataSource", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource);
  C.Property<Named::TCursor>("DragCursor", &TDBNavigator::DragCursor, &TDBNavigator::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TDBNavigator::DragMode, &TDBNavigator::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TDBNavigator::Enabled, &TDBNavigator::SetEnabled).Default(true);
  C.Property("Flat", &TDBNavigator::Flat, &TDBNavigator::SetFlat).Default(false);
  C.Property("Hints", &TDBNavigator::Hints, &TDBNavigator::SetHints);
  C.Property("ParentCtl3D", &TDBNavigator::ParentCtl3D, &TDBNavigator::SetParentCtl3D).Default(true);
  C.Property("ParentShowHint", &TDBNavigator::ParentShowHint, &TDBNavigator::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TDBNavigator::PopupMenu, &TDBNavigator::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TDBNavigator::ShowHint, &TDBNavigator::SetShowHint).Stored(&TDBNavigator::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TDBNavigator::TabOrder, &TDBNavigator::SetTabOrder).Default(-1);
  C.Property("TabStop", &TDBNavigator::TabStop, &TDBNavigator::SetTabStop).Default(false);
  C.Property("VisibleButtons", &TDBNavigator::VisibleButtons, &TDBNavigator::SetVisibleButtons)
      .Default(TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
  C.Property("Visible", &TDBNavigator::Visible, &TDBNavigator::SetVisible).Default(true);
  C.Property("BeforeAction", &TDBNavigator::FBeforeAction, &TDBNavigator::FBeforeAction);
  C.Property("OnClick", &TDBNavigator::FOnClick, &TDBNavigator::FOnClick);
  C.Property("OnDblClick", &TDBNavigator::FOnDblClick, &TDBNavigator::FOnDblClick);
  C.Property("OnDragDrop", &TDBNavigator::FOnDragDrop, &TDBNavigator::FOnDragDrop);
  C.Property("OnDragOver", &TDBNavigator::FOnDragOver, &TDBNavigator::FOnDragOver);
  C.Property("OnEndDrag", &TDBNavigator::FOnEndDrag, &TDBNavigator::FOnEndDrag);
  C.Property("OnEnter", &TDBNavigator::FOnEnter, &TDBNavigator::FOnEnter);
  C.Property("OnExit", &TDBNavigator::FOnExit, &TDBNavigator::FOnExit);
  C.Property("OnStartDrag", &TDBNavigator::FOnStartDrag, &TDBNavigator::FOnStartDrag);
}

namespace {
// Indexed by TNavigateBtn, so the order must stay that of the enumeration, one text for each of
// the ten buttons.
const char* const DefaultHints[] = {SFirstRecord, SPriorRecord, SNextRecord, SLastRecord, SInsertRecord,
                                    SDeleteRecord, SEditRecord, SPostEdit, SCancelEdit, SRefreshRecord};

// The glyph of a navigator button, drawn in black on a transparent olive ground (the bottom-left pixel's
// colour is the transparent one): the shape each action has always had.
TBitmap* NavGlyph(TNavigateBtn Button)
{
  // Each glyph is drawn once and then shared by all navigators. The cache keeps the pointer for
  // the life of the program, so a caller must not delete it.
  static TBitmap* Glyphs[10] = {};
  if (Glyphs[Button]) return Glyphs[Button];
  auto* B = new TBitmap();
  B->SetSize(16, 16);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clOlive);
  C->FillRect(TRect(0, 0, 16, 16));
  C->Brush()->SetColor(clBlack);
  C->Pen()->SetColor(clBlack);
  // Draws an arrowhead 4 pixels wide and 8 high, its tip at height 7. Left chooses which side the
  // tip is on: X = 7 to the left puts the tip at 7 and the base at 11.
  auto Triangle = [&](Integer X, bool Left) {
    TPoint Pts[3] = {Left ? TPoint(X + 4, 3) : TPoint(X, 3), Left ? TPoint(X, 7) : TPoint(X + 4, 7),
                     Left ? TPoint(X + 4, 11) : TPoint(X, 11)};
    C->Polygon(Pts);
  };
  switch (Button) {
    case nbFirst: C->FillRect(TRect(4, 3, 6, 12)); Triangle(7, true); break;
    case nbPrior: Triangle(6, true); break;
    case nbNext: Triangle(6, false); break;
    case nbLast: Triangle(5, false); C->FillRect(TRect(10, 3, 12, 12)); break;
    case nbInsert: C->FillRect(TRect(7, 3, 9, 13)); C->FillRect(TRect(3, 7, 13, 9)); break;
    case nbDelete: C->FillRect(TRect(3, 7, 13, 9)); break;
    case nbEdit: {
      TPoint Pts[3] = {TPoint(3, 11), TPoint(8, 4), TPoint(13, 11)};
      C->Polygon(Pts);
      break;
    }
    case nbPost: {
      C->Pen()->SetWidth(2);
      C->MoveTo(3, 8);
      C->LineTo(6, 11);
      C->LineTo(12, 4);
      break;
    }
    case nbCancel: {
      C->Pen()->SetWidth(2);
      C->MoveTo(4, 4);
      C->LineTo(11, 11);
      C->MoveTo(11, 4);
      C->LineTo(4, 11);
      break;
    }
    case nbRefresh: {
      C->Pen()->SetWidth(2);
      C->Arc(3, 3, 13, 13, 13, 6, 8, 3);
      TPoint Pts[3] = {TPoint(10, 6), TPoint(14, 6), TPoint(14, 2)};
      C->Polygon(Pts);
      break;
    }
  }
  // Sets the bottom-left pixel of the 16 by 16 image again after drawing, so the transparent
  // colour does not depend on the shape.
  C->SetPixels(0, 15, clOlive);
  // Stored after the drawing is complete, so an exception on the way leaves no half-drawn glyph in
  // the cache.
  Glyphs[Button] = B;
  return B;
}
}  // namespace

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomPanel(AOwner), FDataLink(std::make_unique<TNavDataLink>(this)), FHints(std::make_unique<TStringList>())
{
  // The panel takes no controls dropped on it and shows no caption; its surface belongs to the
  // buttons.
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls, csSetCaption} + TControlStyle{csOpaque};
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBounds(0, 0, 241, 25);
  for (Integer I = 0; I < 10; ++I) {
    auto* Button = new TNavButton(this, TNavigateBtn(I));
    Button->SetGlyph(NavGlyph(TNavigateBtn(I)));
    // The buttons start disabled, until ActiveChanged finds an open data set.
    Button->SetEnabled(false);
    Button->SetParent(this);
    FButtons[std::size_t(I)] = Button;
  }
  FHints->SetOnChange(TNotifyEvent(Bind<&TDBNavigator::HintsChanged>(this)));
  // Run by hand once, since the default hints would otherwise appear only after the first change
  // to FHints. It needs the whole FButtons array filled.
  HintsChanged(this);
  LayoutButtons();
}

TDBNavigator::~TDBNavigator()
{
  Destroying();
  FHints->SetOnChange({});
  // Detached here, while FButtons is still there for a last notice from the link.
  FDataLink->SetDataSource(nullptr);
}

// The buttons are made by the constructor. Reporting none keeps them from being saved with the
// form and then created twice.
void TDBNavigator::GetChildren(TGetChildProc, TComponent*) {}

void TDBNavigator::SetDataSource(TDataSource* Value)
{
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // While the form is being loaded this waits for Loaded, when all the properties are in.
  if (!ComponentState().Contains(csLoading)) ActiveChanged();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBNavigator::Loaded()
{
  TCustomPanel::Loaded();
  LayoutButtons();
  ActiveChanged();
}

void TDBNavigator::SetVisibleButtons(TButtonSet Value)
{
  FVisibleButtons = Value;
  LayoutButtons();
}

void TDBNavigator::SetFlat(bool Value)
{
  FFlat = Value;
  for (TNavButton* Button : FButtons) Button->SetFlat(Value);
}

String TDBNavigator::Hint(TNavigateBtn Button) const
{
  // A missing or empty line falls back to the default text, so a list with just its third line
  // filled replaces one hint and keeps nine.
  if (Integer(Button) < FHints->Count() && !FHints->Strings(Integer(Button)).empty()) return FHints->Strings(Integer(Button));
  return DefaultHints[Button];
}

void TDBNavigator::HintsChanged(TObject*)
{
  for (Integer I = 0; I < 10; ++I) FButtons[std::size_t(I)]->SetHint(Hint(TNavigateBtn(I)));
}

void TDBNavigator::Resize()
{
  TCustomPanel::Resize();
  LayoutButtons();
}

void TDBNavigator::LayoutButtons()
{
  // The constructor sets the bounds before it makes the buttons, and that can lead here through
  // Resize.
  if (FButtons[0] == nullptr) return;
  Integer Count = 0;
  for (Integer I = 0; I < 10; ++I) Count += FVisibleButtons.Contains(TNavigateBtn(I));
  // Avoids a division by zero when no button is visible.
  if (Count == 0) Count = 1;
  // Without a window yet (a navigator made in code, before it has a parent) the panel's client is its size.
  Integer W = HandleAllocated() ? ClientWidth() : Width(), H = HandleAllocated() ? ClientHeight() : Height();
  // The division's remainder is handed out one pixel at a time from the left: 241 pixels for 10
  // buttons give Each = 24 and Extra = 1, so the first is 25 wide and the other nine 24, with no
  // gap at the right.
  Integer Each = W / Count, Extra = W - Each * Count, X = 0;
  for (Integer I = 0; I < 10; ++I) {
    TNavButton* Button = FButtons[std::size_t(I)];
    bool Shown = FVisibleButtons.Contains(TNavigateBtn(I));
    Button->SetVisible(Shown);
    // A hidden button takes no width, and the ones after it close up.
    if (!Shown) continue;
    Integer BW = Each + (Extra-- > 0 ? 1 : 0);
    Button->SetBounds(X, 0, BW, H);
    X += BW;
  }
}

void TDBNavigator::ActiveChanged()
{
  // Without an open data set there is no state to ask for, so every button goes off, including
  // those the two methods below would handle.
  if (!Enabled() || !FDataLink->Active()) {
    for (TNavButton* Button : FButtons) Button->SetEnabled(false);
    return;
  }
  DataChanged();
  EditingChanged();
}

void TDBNavigator::DataChanged()
{
  TDataSet* DS = FDataLink->DataSet();
  bool Active = Enabled() && FDataLink->Active() && DS;
  bool Up = Active && !DS->Bof();
  bool Down = Active && !DS->Eof();
  bool CanModify = Active && DS->CanModify();
  FButtons[nbFirst]->SetEnabled(Up);
  FButtons[nbPrior]->SetEnabled(Up);
  FButtons[nbNext]->SetEnabled(Down);
  FButtons[nbLast]->SetEnabled(Down);
  // An empty data set is at its start and its end at the same time, and then there is no record to
  // delete.
  FButtons[nbDelete]->SetEnabled(CanModify && !(DS->Bof() && DS->Eof()));
  FButtons[nbRefresh]->SetEnabled(Active && !FDataLink->Editing());
}

void TDBNavigator::EditingChanged()
{
  TDataSet* DS = FDataLink->DataSet();
  bool CanModify = Enabled() && FDataLink->Active() && DS && DS->CanModify();
  bool Editing = FDataLink->Editing();
  FButtons[nbInsert]->SetEnabled(CanModify);
  FButtons[nbEdit]->SetEnabled(CanModify && !Editing);
  // Post and Cancel make sense only during an edit, Edit only outside one. Insert stays available
  // in both.
  FButtons[nbPost]->SetEnabled(CanModify && Editing);
  FButtons[nbCancel]->SetEnabled(CanModify && Editing);
  FButtons[nbRefresh]->SetEnabled(CanModify || (FDataLink->Active() && !Editing));
}

void TDBNavigator::BtnClick(TNavigateBtn Index)
{
  TDataSet* DS = FDataLink->DataSet();
  if (!DS || !FDataLink->Active()) return;
  // Raised before the action, so an exception from the handler prevents it.
  if (FBeforeAction.Assigned()) FBeforeAction(this, Index);
  switch (Index) {
    case nbFirst: DS->First(); break;
    case nbPrior: DS->Prior(); break;
    case nbNext: DS->Next(); break;
    case nbLast: DS->Last(); break;
    case nbInsert: DS->Insert(); break;
    case nbDelete:
      // With confirmation off the question is never shown. A declined delete still goes on to
      // OnClick below.
      if (!FConfirmDelete || MessageDlg(SDeleteRecordQuestion, mtConfirmation, mbOKCancel, 0) != mrCancel) DS->Delete();
      break;
    case nbEdit: DS->Edit(); break;
    case nbPost: DS->Post(); break;
    case nbCancel: DS->Cancel(); break;
    case nbRefresh: DS->Refresh(); break;
  }
  if (FOnClick.Assigned()) FOnClick(this, Index);
}

// ---------------------------------------------------------------------------------------------------
// The unit

void RegisterDBCtrls()
{
  // Registering lets a stored form find the classes by name. TPopupDataList and TNavButton are
  // left out, because the combo box and the navigator create them themselves.
  RegisterClasses({TDBText::StaticClass(), TDBEdit::StaticClass(), TDBMemo::StaticClass(), TDBImage::StaticClass(),
                   TDBListBox::StaticClass(), TDBComboBox::StaticClass(), TDBCheckBox::StaticClass(),
                   TDBRadioGroup::StaticClass(), TDBLookupListBox::StaticClass(), TDBLookupComboBox::StaticClass(),
                   TDBNavigator::StaticClass(), TDBRichEdit::StaticClass()});
}
