/*
 * Shows several records of a data set at once with just one live set of controls. A child window
 * holding those controls lies over the cell of the active record, and the other cells are pictures
 * made by pointing the data link at each record in turn and painting that window into a bitmap.
 * The link's buffer count is kept equal to the number of cells, so a cell index is also a record
 * index in the link's window. Input acts on the data set, and the link's notifications then place
 * the window and repaint.
 */
#include "platform/db/DBCGrids.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/ScopeExit.h"

class TDBCtrlGridLink : public TDataLink {
  CORVANE_CLASS(TDBCtrlGridLink, TDataLink, "DBCGrids")
public:
  explicit TDBCtrlGridLink(TDBCtrlGrid* AGrid) : FGrid(AGrid) {}

protected:
  void ActiveChanged() override { FGrid->DataChanged(); }
  void DataSetChanged() override { FGrid->DataChanged(); }
  void DataSetScrolled(Integer) override { FGrid->DataChanged(); }
  void LayoutChanged() override { FGrid->DataChanged(); }
  // Starting or ending an edit moves no record, so a repaint is enough. It is needed because
  // PaintPanel draws other cells differently outside browse state.
  void EditingChanged() override { FGrid->Invalidate(); }

private:
  TDBCtrlGrid* FGrid;
};

CORVANE_PUBLISHED(TDBCtrlGridLink, C) {}

// ---------------------------------------------------------------------------------------------------
// TDBCtrlPanel

CORVANE_PUBLISHED(TDBCtrlPanel, C) {}

// The grid is both owner and drawing model: Paint reads its colour, border and focus settings each
// time, so the panel keeps no copies.
TDBCtrlPanel::TDBCtrlPanel(TDBCtrlGrid* AGrid) : TCustomControl(AGrid), FGrid(AGrid)
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csReplicatable};
  SetParentColor(true);
}

void TDBCtrlPanel::Paint()
{
  TRect R = ClientRect();
  // The selected colour counts only once it has been set; until then the panel takes the grid's.
  // PaintPanel uses this switch to draw other records in the grid's colour.
  TColor Color = FGrid->FSelectedColorSet ? FGrid->SelectedColor() : FGrid->Color();
  Canvas()->Brush()->SetColor(Color);
  Canvas()->FillRect(R);
  if (FGrid->PanelBorder() == gbRaised) {
    RECT Edge{R.Left, R.Top, R.Right, R.Bottom};
    DrawEdge(Canvas()->Handle(), &Edge, BDR_RAISEDINNER, BF_RECT);
  }
  if (FGrid->ShowFocus() && FGrid->Focused()) {
    // Two pixels in, inside the raised edge: on a 200 by 72 panel the focus frame runs from 2,2 to
    // 198,70.
    RECT Focus{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    DrawFocusRect(Canvas()->Handle(), &Focus);
  }
}

// A click here reaches the panel's own window, not the grid's. The panel is already on the current
// record, so only the focus has to go to the grid, whose KeyDown handles the keys.
void TDBCtrlPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FGrid->CanFocus()) FGrid->SetFocus();
}

// ---------------------------------------------------------------------------------------------------
// TDBCtrlGrid

TDBCtrlGrid::TDBCtrlGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle = TControlStyle{csOpaque, csDoubleClicks, csCaptureMouse, csClickEvents};
  // The link comes first because the buffer count and UpdatePanels below both go through it.
  FDataLink = std::make_unique<TDBCtrlGridLink>(this);
  FPanel = new TDBCtrlPanel(this);
  FPanel->SetParent(this);
  SetTabStop(true);
  // The starting size fits the cells exactly: 1 column and 3 rows of 200 by 72 give 200 by 216.
  SetBounds(Left(), Top(), FPanelWidth * FColCount, FPanelHeight * FRowCount);
  FDataLink->SetBufferCount(PanelCount());
  UpdatePanels();
}

TDBCtrlGrid::~TDBCtrlGrid()
{
  // Sets csDestroying before the link is detached, so a notification from the detaching ends at
  // the test in DataChanged and does not move the panel.
  Destroying();
  FDataLink->SetDataSource(nullptr);
}

TDataSource* TDBCtrlGrid::DataSource() const { return FDataLink->DataSource(); }

// The free notification is moved from the old source to the new one along with the link, so that
// Notification hears when the source in use is destroyed.
void TDBCtrlGrid::SetDataSource(TDataSource* Value)
{
  if (Value == FDataLink->DataSource()) return;
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  DataChanged();
}

void TDBCtrlGrid::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TDBCtrlGrid::SetColCount(Integer Value)
{
  // PanelRect and DoKey divide by the counts, so zero must never be stored: 0 becomes 1, and 250
  // becomes 100.
  Value = std::clamp(Value, 1, 100);
  if (Value == FColCount) return;
  FColCount = Value;
  // The window is resized before the panel is placed, since PanelIndex reads the active record
  // within that window. Going from 1 to 2 columns with 3 rows asks for 6 records.
  FDataLink->SetBufferCount(PanelCount());
  UpdatePanels();
}

void TDBCtrlGrid::SetRowCount(Integer Value)
{
  Value = std::clamp(Value, 1, 100);
  if (Value == FRowCount) return;
  FRowCount = Value;
  FDataLink->SetBufferCount(PanelCount());
  UpdatePanels();
}

void TDBCtrlGrid::SetOrientation(TDBCtrlGridOrientation Value)
{
  if (Value == FOrientation) return;
  FOrientation = Value;
  // The number of cells stays the same, so the buffer count does not change; only the cell given
  // to each index does.
  UpdatePanels();
}

void TDBCtrlGrid::SetPanelWidth(Integer Value)
{
  // At least 1, because MouseDown divides by the panel's size to find the cell.
  Value = std::max(Value, 1);
  if (Value == FPanelWidth) return;
  FPanelWidth = Value;
  UpdatePanels();
}

void TDBCtrlGrid::SetPanelHeight(Integer Value)
{
  Value = std::max(Value, 1);
  if (Value == FPanelHeight) return;
  FPanelHeight = Value;
  UpdatePanels();
}

void TDBCtrlGrid::SetPanelBorder(TDBCtrlGridBorder Value)
{
  if (Value == FPanelBorder) return;
  FPanelBorder = Value;
  Invalidate();
  // The panel draws its own border and PaintPanel draws those of the other cells, so both windows
  // need a repaint.
  FPanel->Invalidate();
}

void TDBCtrlGrid::SetSelectedColor(TColor Value)
{
  // Set before the comparison, so that choosing the colour already held still counts as a choice
  // and is stored.
  FSelectedColorSet = true;
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  FPanel->Invalidate();
}

void TDBCtrlGrid::SetShowFocus(bool Value)
{
  if (Value == FShowFocus) return;
  FShowFocus = Value;
  FPanel->Invalidate();
}

Integer TDBCtrlGrid::PanelIndex() const { return FDataLink->Active() ? FDataLink->ActiveRecord() : 0; }

// Keeps no index of its own: it moves the data set by the difference, so going from panel 1 to
// panel 4 is MoveBy(3). Cells without a record are refused.
void TDBCtrlGrid::SetPanelIndex(Integer Value)
{
  if (!FDataLink->Active() || Value < 0 || Value >= FDataLink->RecordCount()) return;
  FDataLink->DataSet()->MoveBy(Value - PanelIndex());
}

// With 3 columns and 2 rows of 200 by 72, index 4 lies at column 1, row 1 (200,72) when vertical,
// and at column 2, row 0 (400,0) when horizontal. MouseDown holds the inverse and must change with
// it.
TRect TDBCtrlGrid::PanelRect(Integer Index) const
{
  Integer Col = FOrientation == goVertical ? Index % FColCount : Index / FRowCount;
  Integer Row = FOrientation == goVertical ? Index / FColCount : Index % FRowCount;
  return Bounds(Col * FPanelWidth, Row * FPanelHeight, FPanelWidth, FPanelHeight);
}

void TDBCtrlGrid::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  // The controls on the panel are the grid's children in form files.
  for (Integer I = 0; I < FPanel->ControlCount(); ++I) {
    TControl* Control = FPanel->Controls(I);
    // Passes on only what Root owns. The panel itself is not reported, as the constructor makes
    // it; GetChildParent names it as the parent of these controls.
    if (Control->Owner() == Root) Proc(Control);
  }
}

void TDBCtrlGrid::Loaded()
{
  TCustomControl::Loaded();
  FDataLink->SetBufferCount(PanelCount());
  UpdatePanels();
}

void TDBCtrlGrid::Resize()
{
  TCustomControl::Resize();
  // Cells keep their size when the grid is resized, so the panel stays put and only the area
  // around the cells changes.
  Invalidate();
}

void TDBCtrlGrid::DataChanged()
{
  if (ComponentState().Contains(csDestroying)) return;
  UpdatePanels();
}

void TDBCtrlGrid::UpdatePanels()
{
  if (!FPanel) return;
  // With one column and the active record at 2, the panel goes to 0,144 in the default size.
  TRect R = PanelRect(PanelIndex());
  FPanel->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  // Without records there is nothing to edit: the panel's controls show through only with a record.
  FPanel->SetEnabled(!FDataLink->Active() || FDataLink->RecordCount() > 0 || ComponentState().Contains(csDesigning));
  Invalidate();
}

// Walks the links of the data source rather than the panel's children, so that controls nested in
// containers at any depth are found. Links that are not field links, such as the grid's own, are
// passed over.
void TDBCtrlGrid::ResetControls()
{
  TDataSource* Source = FDataLink->DataSource();
  if (!Source) return;
  for (TDataLink* Link : Source->DataLinks()) {
    auto* Field = dynamic_cast<TFieldDataLink*>(Link);
    auto* Control = Field ? dynamic_cast<TControl*>(Field->Control()) : nullptr;
    // Climbs the parents until the panel is met; controls elsewhere on the form that use the same
    // source are left alone.
    for (TControl* C = Control; C; C = C->Parent())
      if (C == FPanel) {
        Field->Reset();
        break;
      }
  }
}

void TDBCtrlGrid::PaintPanel(HDC DC, Integer Index)
{
  TRect R = PanelRect(Index);
  TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  bool HasRecord = DS && Index < FDataLink->RecordCount();
  // HasRecord is tested first because DS may be null. FPainting catches a nested call, made while
  // the link's active record is already borrowed. In these cases the cell gets only its colour,
  // plus the edge if it has a record, and OnPaintPanel is not called.
  if (!HasRecord || FPainting || (DS->State() != dsBrowse && DS->State() != dsInactive)) {
    HBRUSH Brush = CreateSolidBrush(ColorToRGB(Color()));
    RECT Box{R.Left, R.Top, R.Right, R.Bottom};
    FillRect(DC, &Box, Brush);
    DeleteObject(Brush);
    if (HasRecord && FPanelBorder == gbRaised) DrawEdge(DC, &Box, BDR_RAISEDINNER, BF_RECT);
    return;
  }
  // The panel's controls are shown with the record of panel Index, painted here, and shown again with the
  // current record. Only in browse state: an edited record's typed values are never reset.
  FPainting = true;
  Integer Saved = FDataLink->ActiveRecord();
  // Runs on every way out, exceptions included. The active record goes back before the controls
  // are reset, or they would show the painted record's values on the live panel.
  TScopeExit Restore([&] {
    FDataLink->SetActiveRecord(Saved);
    ResetControls();
    FPainting = false;
  });
  FDataLink->SetActiveRecord(Index);
  ResetControls();
  HDC Memory = CreateCompatibleDC(DC);
  // Made from DC, not Memory: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would lose the colours.
  HBITMAP Bitmap = CreateCompatibleBitmap(DC, R.Width(), R.Height());
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  {
    TScopeExit Free([&] {
      // A bitmap cannot be deleted while it is selected into a DC, so the old one is put back
      // first.
      SelectObject(Memory, Old);
      DeleteObject(Bitmap);
      DeleteDC(Memory);
    });
    // These fields are swapped directly, not through their setters, which would invalidate the
    // live panel in the middle of painting.
    TColor SavedColor = FSelectedColor;
    bool SavedSet = FSelectedColorSet, SavedFocus = FShowFocus;
    // Another record's panel is drawn in the grid's colour, without the focus.
    FSelectedColor = Color();
    FSelectedColorSet = true;
    FShowFocus = false;
    TScopeExit Back([&] {
      FSelectedColor = SavedColor;
      FSelectedColorSet = SavedSet;
      FShowFocus = SavedFocus;
    });
    // Runs TDBCtrlPanel::Paint, which reads the swapped fields and draws the border, so no edge is
    // added here.
    FPanel->PaintTo(Memory, 0, 0);
    BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), Memory, 0, 0, SRCCOPY);
  }
  // Called while Index is still the link's active record, so a handler sees this cell's record;
  // Restore runs only afterwards.
  FOnPaintPanel(this, Index);
}

void TDBCtrlGrid::Paint()
{
  // The current cell is left out below, since the live panel covers it.
  Integer Current = PanelIndex();
  for (Integer I = 0; I < PanelCount(); ++I)
    if (I != Current) PaintPanel(Canvas()->Handle(), I);
  // What lies outside the panels.
  TRect All = ClientRect();
  HBRUSH Brush = CreateSolidBrush(ColorToRGB(Color()));
  Integer Right = FColCount * FPanelWidth;
  Integer Bottom = FRowCount * FPanelHeight;
  // The two strips do not overlap: Below stops where Beside starts. For 1 by 3 default cells in a
  // client area of 250 by 300, Beside is 200,0 to 250,300 and Below is 0,216 to 200,300.
  RECT Beside{Right, 0, All.Right, All.Bottom}, Below{0, Bottom, std::min(Right, All.Right), All.Bottom};
  FillRect(Canvas()->Handle(), &Beside, Brush);
  FillRect(Canvas()->Handle(), &Below, Brush);
  DeleteObject(Brush);
}

void TDBCtrlGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
  if (Button != mbLeft || FPanelWidth <= 0 || FPanelHeight <= 0) return;
  Integer Col = X / FPanelWidth, Row = Y / FPanelHeight;
  if (Col < 0 || Col >= FColCount || Row < 0 || Row >= FRowCount) return;
  // With 3 columns and 2 rows of 200 by 72, a click at 250,100 hits column 1, row 1: index 4 when
  // vertical, 3 when horizontal.
  Integer Index = FOrientation == goVertical ? Row * FColCount + Col : Col * FRowCount + Row;
  if (Index != PanelIndex()) {
    TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    // A pending edit is settled before the move, and an exception from it leaves the move undone.
    // SetPanelIndex reads the active record again afterwards, so the distance is right even if
    // posting moved it.
    if (DS) DS->CheckBrowseMode();
    SetPanelIndex(Index);
  }
}

// Returns true when the key was used, and both callers then stop it; false lets it go on to
// others. Moves count records, not cells, so stepping past the last cell scrolls the window.
bool TDBCtrlGrid::DoKey(Word Key, TShiftState Shift)
{
  TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (!DS) return false;
  bool Ctrl = Shift.Contains(ssCtrl);
  // Along the records: a step is the next panel; a line, the panels of a row (column when horizontal).
  Integer Line = FOrientation == goVertical ? FColCount : FRowCount;
  // With 3 columns and 2 rows, Right moves 1 record and Down 3 when vertical; when horizontal,
  // Right moves 2 and Down 1.
  Integer Across = FOrientation == goVertical ? 1 : FRowCount;
  Integer Down = FOrientation == goVertical ? FColCount : 1;
  switch (Key) {
    case VK_LEFT: DS->MoveBy(-Across); return true;
    case VK_RIGHT: DS->MoveBy(Across); return true;
    case VK_UP: DS->MoveBy(-Down); return true;
    case VK_DOWN: DS->MoveBy(Down); return true;
    case VK_PRIOR: DS->MoveBy(-PanelCount()); return true;
    case VK_NEXT: DS->MoveBy(PanelCount()); return true;
    case VK_HOME:
      // At panel 4 with lines of 3, the remainder is 1: Home moves back 1 to panel 3, and End
      // moves on 3 - 1 - 1 = 1 to panel 5.
      if (Ctrl) DS->First(); else DS->MoveBy(-(PanelIndex() % Line));
      return true;
    case VK_END:
      if (Ctrl) DS->Last(); else DS->MoveBy(Line - 1 - PanelIndex() % Line);
      return true;
    case VK_INSERT:
      if (!FAllowInsert || !DS->CanModify()) return false;
      if (Ctrl) DS->Append(); else DS->Insert();
      return true;
    case VK_DELETE:
      if (!Ctrl || !FAllowDelete || !DS->CanModify()) return false;
      DS->Delete();
      return true;
    case VK_F2:
      if (!DS->CanModify()) return false;
      DS->Edit();
      return true;
    case VK_ESCAPE:
      // Esc is used only while there is something to cancel; otherwise it is left for others, such
      // as a dialog's cancel button.
      if (DS->State() != dsEdit && DS->State() != dsInsert) return false;
      DS->Cancel();
      return true;
    default: return false;
  }
}

void TDBCtrlGrid::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  // The inherited call runs OnKeyDown, which may set Key to 0 to keep the grid from acting. Zero
  // is also how a used key is reported back.
  if (Key != 0 && DoKey(Key, Shift)) Key = 0;
}

// Without this a dialog would take the arrow keys to move between controls, and they would not
// reach KeyDown.
void TDBCtrlGrid::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDBCtrlGrid::CMChildKey(TCMChildKey& Message)
{
  // Keys typed in a control of the panel that move between records or end the editing.
  Message.Result = 0;
  switch (Message.CharCode) {
    case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: case VK_F2: break;
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END:
      // A negative state means the key is down. Without Ctrl these four belong to the control's
      // own text editing, as the arrow keys do in the default case.
      if (GetKeyState(VK_CONTROL) >= 0) return;
      break;
    default: return;
  }
  TShiftState Shift;
  // Ctrl is the only modifier DoKey looks at, so no other is gathered.
  if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
  if (DoKey(Message.CharCode, Shift)) Message.Result = 1;
}

// A property equal to its default is not written to the form file, so each default here must match
// the value the constructor and the field initialisers give.
CORVANE_PUBLISHED(TDBCtrlGrid, C)
{
  C.Property("Align", &TDBCtrlGrid::Align, &TDBCtrlGrid::SetAlign).Default(alNone);
  C.Property("AllowDelete", &TDBCtrlGrid::AllowDelete, &TDBCtrlGrid::SetAllowDelete).Default(true);
  C.Property("AllowInsert", &TDBCtrlGrid::AllowInsert, &TDBCtrlGrid::SetAllowInsert).Default(true);
  C.Property("Anchors", &TDBCtrlGrid::Anchors, &TDBCtrlGrid::SetAnchors).Default(TAnchors{akLeft, akTop}).Stored(&TDBCtrlGrid::IsAnchorsStored);
  C.Property("ColCount", &TDBCtrlGrid::ColCount, &TDBCtrlGrid::SetColCount).Default(1);
  C.Property("Color", &TDBCtrlGrid::Color, &TDBCtrlGrid::SetColor).Stored(&TDBCtrlGrid::IsColorStored);
  C.Property("Constraints", &TDBCtrlGrid::Constraints, &TDBCtrlGrid::SetConstraints);
  C.Property("DataSource", &TDBCtrlGrid::DataSource, &TDBCtrlGrid::SetDataSource);
  C.Property<Named::TCursor>("DragCursor", &TDBCtrlGrid::DragCursor, &TDBCtrlGrid::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TDBCtrlGrid::DragMode, &TDBCtrlGrid::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TDBCtrlGrid::Enabled, &TDBCtrlGrid::SetEnabled).Default(true);
  C.Property("Font", &TDBCtrlGrid::Font, &TDBCtrlGrid::SetFont).Stored(&TDBCtrlGrid::IsFontStored);
  C.Property("Orientation", &TDBCtrlGrid::Orientation, &TDBCtrlGrid::SetOrientation).Default(goVertical);
  C.Property("PanelBorder", &TDBCtrlGrid::PanelBorder, &TDBCtrlGrid::SetPanelBorder).Default(gbRaised);
  C.Property("PanelHeight", &TDBCtrlGrid::PanelHeight, &TDBCtrlGrid::SetPanelHeight);
  C.Property("PanelWidth", &TDBCtrlGrid::PanelWidth, &TDBCtrlGrid::SetPanelWidth);
  C.Property("ParentColor", &TDBCtrlGrid::ParentColor, &TDBCtrlGrid::SetParentColor).Default(true);
  C.Property("ParentFont", &TDBCtrlGrid::ParentFont, &TDBCtrlGrid::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TDBCtrlGrid::ParentShowHint, &TDBCtrlGrid::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TDBCtrlGrid::PopupMenu, &TDBCtrlGrid::SetPopupMenu<TPopupMenu>);
  C.Property("RowCount", &TDBCtrlGrid::RowCount, &TDBCtrlGrid::SetRowCount).Default(3);
  // Stored by the flag rather than by comparing values, so a colour set to the initial clWindow is
  // kept too.
  C.Property("SelectedColor", &TDBCtrlGrid::SelectedColor, &TDBCtrlGrid::SetSelectedColor)
      .Stored(&TDBCtrlGrid::IsSelectedColorStored);
  C.Property("ShowFocus", &TDBCtrlGrid::ShowFocus, &TDBCtrlGrid::SetShowFocus).Default(true);
  C.Property("ShowHint", &TDBCtrlGrid::ShowHint, &TDBCtrlGrid::SetShowHint).Stored(&TDBCtrlGrid::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TDBCtrlGrid::TabOrder, &TDBCtrlGrid::SetTabOrder).Default(-1);
  C.Property("TabStop", &TDBCtrlGrid::TabStop, &TDBCtrlGrid::SetTabStop).Default(true);
  C.Property("Visible", &TDBCtrlGrid::Visible, &TDBCtrlGrid::SetVisible).Default(true);
  C.Property("OnClick", &TDBCtrlGrid::FOnClick, &TDBCtrlGrid::FOnClick);
  C.Property("OnDblClick", &TDBCtrlGrid::FOnDblClick, &TDBCtrlGrid::FOnDblClick);
  C.Property("OnDragDrop", &TDBCtrlGrid::FOnDragDrop, &TDBCtrlGrid::FOnDragDrop);
  C.Property("OnDragOver", &TDBCtrlGrid::FOnDragOver, &TDBCtrlGrid::FOnDragOver);
  C.Property("OnEndDrag", &TDBCtrlGrid::FOnEndDrag, &TDBCtrlGrid::FOnEndDrag);
  C.Property("OnEnter", &TDBCtrlGrid::FOnEnter, &TDBCtrlGrid::FOnEnter);
  C.Property("OnExit", &TDBCtrlGrid::FOnExit, &TDBCtrlGrid::FOnExit);
  C.Property("OnKeyDown", &TDBCtrlGrid::FOnKeyDown, &TDBCtrlGrid::FOnKeyDown);
  C.Property("OnKeyPress", &TDBCtrlGrid::FOnKeyPress, &TDBCtrlGrid::FOnKeyPress);
  C.Property("OnKeyUp", &TDBCtrlGrid::FOnKeyUp, &TDBCtrlGrid::FOnKeyUp);
  C.Property("OnPaintPanel", &TDBCtrlGrid::FOnPaintPanel, &TDBCtrlGrid::FOnPaintPanel);
  C.Property("OnStartDrag", &TDBCtrlGrid::FOnStartDrag, &TDBCtrlGrid::FOnStartDrag);
  // The two handlers are not virtual; these entries are what connects them to their messages.
  C.Message(WM_GETDLGCODE, &TDBCtrlGrid::WMGetDlgCode);
  C.Message(CM_CHILDKEY, &TDBCtrlGrid::CMChildKey);
}

// Makes the grid's class known by name for loading forms. The panel needs no entry, since it is
// not written to them.
void RegisterDBCGrids() { RegisterClasses({TDBCtrlGrid::StaticClass()}); }
