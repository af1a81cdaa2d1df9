#pragma once
// The class library's DBCGrids unit: TDBCtrlGrid, a grid of panels, one per record of the data set's window
// (ColCount x RowCount of them, filled along Orientation). The controls put on the grid stand on the panel
// of the current record, where they are edited; the other panels show the same controls painted with their
// own record's values. A click on a panel moves to its record; the arrow, page, Home and End keys move,
// Insert and Ctrl+Delete add and delete where allowed, F2 edits and Esc cancels. Windows only.
#include <memory>
#include <vector>

#include "platform/db/DBCtrls.h"

CORVANE_ENUM(TDBCtrlGridOrientation, goVertical, goHorizontal);
CORVANE_ENUM(TDBCtrlGridBorder, gbNone, gbRaised);

class TDBCtrlGrid;

CORVANE_EVENT(TPaintPanelEvent, void(TDBCtrlGrid* DBCtrlGrid, Integer Index));

// The panel of the current record: the parent of the grid's controls.
class TDBCtrlPanel : public TCustomControl {
  CORVANE_CLASS(TDBCtrlPanel, TCustomControl, "DBCGrids")
public:
  explicit TDBCtrlPanel(TDBCtrlGrid* AGrid);
  TDBCtrlGrid* Grid() const { return FGrid; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  TDBCtrlGrid* FGrid;
};

class TDBCtrlGridLink;

class TDBCtrlGrid : public TCustomControl {
  CORVANE_CLASS(TDBCtrlGrid, TCustomControl, "DBCGrids")
public:
  explicit TDBCtrlGrid(TComponent* AOwner);
  ~TDBCtrlGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  Integer ColCount() const { return FColCount; }
  void SetColCount(Integer Value);
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  TDBCtrlGridOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TDBCtrlGridOrientation Value);
  Integer PanelWidth() const { return FPanelWidth; }
  void SetPanelWidth(Integer Value);
  Integer PanelHeight() const { return FPanelHeight; }
  void SetPanelHeight(Integer Value);
  TDBCtrlGridBorder PanelBorder() const { return FPanelBorder; }
  void SetPanelBorder(TDBCtrlGridBorder Value);
  bool AllowInsert() const { return FAllowInsert; }
  void SetAllowInsert(bool Value) { FAllowInsert = Value; }
  bool AllowDelete() const { return FAllowDelete; }
  void SetAllowDelete(bool Value) { FAllowDelete = Value; }
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  bool IsSelectedColorStored() const { return FSelectedColorSet; }
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool Value);
  // The panels (ColCount x RowCount), the one of the current record among them, and the panel that
  // holds the controls.
  Integer PanelCount() const { return FColCount * FRowCount; }
  Integer PanelIndex() const;
  void SetPanelIndex(Integer Value);
  TDBCtrlPanel* Panel() const { return FPanel; }
  // The rectangle of panel Index in the grid's client area.
  TRect PanelRect(Integer Index) const;
  // Does what a key does on the grid; whether it was one of the grid's keys.
  bool DoKey(Word Key, TShiftState Shift);
  // Paints panel Index (other than the current) with its record's values: what OnPaintPanel and the
  // other panels show.
  void PaintPanel(HDC DC, Integer Index);

  TPaintPanelEvent FOnPaintPanel;
  using TControl::Color;
  using TControl::SetColor;
  using TControl::ParentColor;
  using TControl::SetParentColor;
  using TControl::Font;
  using TControl::SetFont;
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
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  friend class TDBCtrlGridLink;
  friend class TDBCtrlPanel;
  friend struct CorvanePublished_TDBCtrlGrid;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetChildParent() override { return FPanel; }
  void Resize() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message);
  void CMChildKey(TCMChildKey& Message);

private:
  void DataChanged();
  // The panel placed on the current record's place, the grid painted again.
  void UpdatePanels();
  void DrawFrame(TCanvas* Canvas, Integer Index);
  // The controls on the panel shown again with the record at the window's ActiveRecord.
  void ResetControls();

  std::unique_ptr<TDBCtrlGridLink> FDataLink;
  TDBCtrlPanel* FPanel;
  Integer FColCount = 1, FRowCount = 3;
  Integer FPanelWidth = 200, FPanelHeight = 72;
  TDBCtrlGridOrientation FOrientation = goVertical;
  TDBCtrlGridBorder FPanelBorder = gbRaised;
  bool FAllowInsert = true, FAllowDelete = true, FShowFocus = true;
  TColor FSelectedColor = clWindow;
  bool FSelectedColorSet = false;
  bool FPainting = false;
};

void RegisterDBCGrids();
