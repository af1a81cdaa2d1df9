#pragma once
// The class library's Grids unit: TCustomGrid, a custom control that lays cells out in columns and rows
// (fixed ones that do not scroll, the rest scrolling under them), paints them with TCanvas, moves a current
// cell and a selection with the keyboard and the mouse, sizes and moves columns and rows by dragging the
// fixed lines, scrolls with the window's scroll bars and edits a cell in place (TInplaceEdit); TDrawGrid,
// whose cells the application paints (OnDrawCell), and TStringGrid, which keeps a string and an object per
// cell. Windows only.
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/StdCtrls.h"  // TScrollStyle, TBorderStyle


CORVANE_EXCEPTION(EInvalidGridOperation, Exception, "Grids");

CORVANE_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
             goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs,
             goRowSelect, goAlwaysShowEditor, goThumbTracking);
CORVANE_SET(TGridOptions, TGridOption);
CORVANE_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed);
CORVANE_SET(TGridDrawState, TGridDrawStateItem);
CORVANE_ENUM(TGridState, gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving);

inline constexpr TGridOptions DefaultGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                                 goRangeSelect};

struct TGridCoord {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  TGridCoord TopLeft() const { return {Left, Top}; }
  TGridCoord BottomRight() const { return {Right, Bottom}; }
  bool Contains(Integer ACol, Integer ARow) const
  {
    return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
  }
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The rectangle spanning two cells, whichever corners they are.
TGridRect GridRect(TGridCoord Coord1, TGridCoord Coord2);

CORVANE_EVENT(TSelectCellEvent, void(TObject* Sender, Integer Col, Integer Row, Boolean& CanSelect));
CORVANE_EVENT(TDrawCellEvent, void(TObject* Sender, Integer Col, Integer Row, TRect Rect, TGridDrawState State));
CORVANE_EVENT(TMovedEvent, void(TObject* Sender, Integer FromIndex, Integer ToIndex));
CORVANE_EVENT(TGetEditEvent, void(TObject* Sender, Integer ACol, Integer ARow, String& Value));
CORVANE_EVENT(TSetEditEvent, void(TObject* Sender, Integer ACol, Integer ARow, const String& Value));

class TCustomGrid;

// The edit control a grid shows over its current cell (the Windows EDIT class, superclassed). Its text is
// the grid's GetEditText for the cell; Enter (or leaving the cell or the control) hands a changed text to
// the grid's SetEditText, Escape puts the cell's text back. The grid owns it.
class TInplaceEdit : public TWinControl {
  CORVANE_CLASS(TInplaceEdit, TWinControl, "Grids")
public:
  explicit TInplaceEdit(TComponent* AOwner);

  TCustomGrid* Grid() const { return FGrid; }
  // The mask the grid's GetEditMask gave for the cell; kept for a masked editor, not applied by this one.
  const String& EditMask() const { return FEditMask; }
  CORVANE_PUBLIC(Text);
  bool Modified();
  void SetModified(bool Value);
  void SelectAll();
  void Deselect();
  // Shows the editor over Loc (grid client coordinates) and, when the grid has the focus, focuses it.
  void Move(const TRect& Loc);
  void UpdateLoc(const TRect& Loc);
  // Hides the editor (the grid takes the focus when the editor had it).
  void Hide();
  bool Shown() const { return FHandle && IsWindowVisible(FHandle); }
  // The grid's text and mask for its current cell.
  void UpdateContents();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;

private:
  friend class TCustomGrid;
  void WMGetDlgCode(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMPaste(TMessage& Message);

  TCustomGrid* FGrid = nullptr;
  String FEditMask;
};

class TCustomGrid : public TCustomControl {
  CORVANE_CLASS(TCustomGrid, TCustomControl, "Grids")
public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  Integer ColCount() const { return FColCount; }
  void SetColCount(Integer Value);
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  // EInvalidGridOperation "Fixed column count must be less than column count" (rows alike).
  Integer FixedCols() const { return FFixedCols; }
  void SetFixedCols(Integer Value);
  Integer FixedRows() const { return FFixedRows; }
  void SetFixedRows(Integer Value);
  Integer DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(Integer Value);  // every column takes it
  Integer DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(Integer Value);
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);  // bsNone or bsSingle

  // Widths and heights, EInvalidGridOperation "Grid index out of range" when setting outside the grid;
  // reading outside gives the default.
  Integer ColWidths(Integer Index) const;
  void SetColWidths(Integer Index, Integer Value);
  Integer RowHeights(Integer Index) const;
  void SetRowHeights(Integer Index, Integer Value);

  // The current cell; setting moves it as a click would (SelectCell may refuse).
  Integer Col() const { return FCurrent.X; }
  void SetCol(Integer Value);
  Integer Row() const { return FCurrent.Y; }
  void SetRow(Integer Value);
  // The first scrolling column and row shown.
  Integer LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(Integer Value);
  Integer TopRow() const { return FTopLeft.Y; }
  void SetTopRow(Integer Value);
  TGridRect Selection() const;
  void SetSelection(TGridRect Value);
  // The scrolling columns and rows shown whole.
  Integer VisibleColCount();
  Integer VisibleRowCount();
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  TGridState GridState() const { return FGridState; }

  // The rectangle of a cell shown, in client coordinates, without its grid lines; an empty rectangle for a
  // cell not shown.
  TRect CellRect(Integer ACol, Integer ARow);
  // The cell under a client point; -1 for a coordinate outside the cells.
  TGridCoord MouseCoord(Integer X, Integer Y);
  void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow);

  void DefineProperties(TFiler* Filer) override;
  bool IsCtl3DStored() const { return !ParentCtl3D(); }

protected:
  // The hooks of descendants, as the class library names them.
  virtual void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);
  virtual bool SelectCell(Integer ACol, Integer ARow);
  virtual void TopLeftChanged();
  virtual String GetEditText(Integer ACol, Integer ARow);
  virtual void SetEditText(Integer ACol, Integer ARow, const String& Value);
  virtual String GetEditMask(Integer ACol, Integer ARow);
  virtual bool CanEditAcceptKey(Char Key);
  virtual bool CanEditModify();
  virtual bool CanEditShow();
  virtual bool CanGridAcceptKey(Word Key, TShiftState Shift);
  virtual TInplaceEdit* CreateEditor();
  virtual void ColumnMoved(Integer FromIndex, Integer ToIndex);
  virtual void RowMoved(Integer FromIndex, Integer ToIndex);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void SizeChanged(Integer OldColCount, Integer OldRowCount);

  void ShowEditor();
  void HideEditor();
  void InvalidateCell(Integer ACol, Integer ARow);
  void InvalidateCol(Integer ACol);
  void InvalidateRow(Integer ARow);
  void InvalidateGrid();
  void MoveColumn(Integer FromIndex, Integer ToIndex);
  void MoveRow(Integer FromIndex, Integer ToIndex);
  // Makes ACol, ARow current (and with MoveAnchor the whole selection), scrolls it into view, fires OnClick.
  void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
  // Hands the editor's changed text to SetEditText.
  void UpdateText();

  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  TRect BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);

private:
  friend class TInplaceEdit;

  // One axis of the layout: where the fixed cells end, which scrolling cells show.
  struct TAxisInfo {
    Integer LineWidth = 0;          // the lines between cells, 0 when not drawn
    Integer FixedBoundary = 0;      // end of the fixed cells and their lines
    Integer GridBoundary = 0;       // end of the last cell shown (and its line), at most the extent
    Integer GridExtent = 0;         // the client size
    Integer LastFullVisibleCell = 0;
    Integer FullVisBoundary = 0;
    Integer FixedCellCount = 0;
    Integer FirstGridCell = 0;
    Integer GridCellCount = 0;
    const std::vector<Integer>* Extents = nullptr;
    Integer DefaultExtent = 0;
    Integer Extent(Integer Index) const
    {
      return Extents->empty() ? DefaultExtent : (*Extents)[size_t(Index)];
    }
  };
  struct TDrawInfo {
    TAxisInfo Horz;
    TAxisInfo Vert;
  };

  void CalcDrawInfo(TDrawInfo& Info);
  void CalcAxis(TAxisInfo& Axis, Integer Extent);
  // The cell index at Pos on an axis, -1 outside.
  static Integer CalcCellAt(const TAxisInfo& Axis, Integer Pos);
  static Integer LinePos(const TAxisInfo& Axis, Integer Index);  // start of a shown cell, -1 when hidden
  TGridCoord CalcMaxTopLeft();
  void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                       Integer& SizingOfs, const TDrawInfo& Info);
  void ChangeSize(Integer NewColCount, Integer NewRowCount);
  void ClampInView(TGridCoord Coord);
  void MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
  void MoveAnchor(TGridCoord NewAnchor);
  void MoveTopLeft(Integer ALeft, Integer ATop);
  void SelectionMoved(const TGridRect& OldSel);
  void InvalidateRect(const TGridRect& ARect);
  void UpdateScrollPos();
  void UpdateScrollRange();
  void ModifyScrollBar(int Bar, int ScrollCode, int Pos);
  void UpdateEdit();
  void CancelEdit();
  void ShowEditorChar(Char Ch);
  void DrawCells(const TDrawInfo& Info, Integer ACol, Integer ARow, Integer StartX, Integer StartY,
                 Integer StopX, Integer StopY, TColor AColor, TGridDrawState IncludeState);
  void DrawSizingLine(const TDrawInfo& Info);
  void DrawMove();
  void ReadColWidths(TReader& Reader);
  void WriteColWidths(TWriter& Writer);
  void ReadRowHeights(TReader& Reader);
  void WriteRowHeights(TWriter& Writer);
  bool IsActiveControl();

  void WMGetDlgCode(TMessage& Message);
  void WMChar(TWMKey& Message);
  void WMHScroll(TWMScroll& Message);
  void WMVScroll(TWMScroll& Message);
  void WMSize(TWMSize& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMTimer(TMessage& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMCancelMode(TMessage& Message);
  void CMCancelMode(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void CMDesignHitTest(TWMMouse& Message);

  Integer FColCount = 5;
  Integer FRowCount = 5;
  Integer FFixedCols = 1;
  Integer FFixedRows = 1;
  Integer FDefaultColWidth = 64;
  Integer FDefaultRowHeight = 24;
  Integer FGridLineWidth = 1;
  TColor FFixedColor = clBtnFace;
  bool FDefaultDrawing = true;
  TGridOptions FOptions = DefaultGridOptions;
  TScrollStyle FScrollBars = ssBoth;
  TFormBorderStyle FBorderStyle = bsSingle;
  std::vector<Integer> FColWidths;  // empty while every column has the default width
  std::vector<Integer> FRowHeights;
  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};
  TGridState FGridState = gsNormal;
  Integer FSizingIndex = 0;
  Integer FSizingPos = 0;
  Integer FSizingOfs = 0;
  Integer FMoveIndex = 0;
  Integer FMovePos = 0;
  TPoint FHitTest;
  TInplaceEdit* FInplaceEdit = nullptr;
  Integer FInplaceCol = -1;
  Integer FInplaceRow = -1;
  bool FEditorMode = false;
  bool FUpdatingScrollBars = false;
  bool FSaveCellExtents = true;
};

// A grid whose cells the application paints in OnDrawCell.
class TDrawGrid : public TCustomGrid {
  CORVANE_CLASS(TDrawGrid, TCustomGrid, "Grids")
public:
  explicit TDrawGrid(TComponent* AOwner);

  TDrawCellEvent FOnDrawCell;
  TSelectCellEvent FOnSelectCell;
  TNotifyEvent FOnTopLeftChanged;
  TGetEditEvent FOnGetEditMask;
  TGetEditEvent FOnGetEditText;
  TSetEditEvent FOnSetEditText;
  TMovedEvent FOnColumnMoved;
  TMovedEvent FOnRowMoved;

  using TCustomControl::Canvas;
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(Integer ACol, Integer ARow) override;
  void TopLeftChanged() override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  String GetEditMask(Integer ACol, Integer ARow) override;
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  void RowMoved(Integer FromIndex, Integer ToIndex) override;
};

class TStringGrid;

// A column or a row of a string grid as a TStrings: line I is the cell I of the column (row). Lines cannot
// be inserted or deleted (EInvalidGridOperation "Cannot insert or delete rows from grid").
class TStringGridStrings : public TStrings {
  CORVANE_CLASS(TStringGridStrings, TStrings, "Grids")
public:
  TStringGridStrings(TStringGrid* AGrid, bool AIsCol, Integer AIndex)
      : FGrid(AGrid), FIsCol(AIsCol), FIndex(AIndex)
  {
  }

  Integer Add(const String& S) override;  // into the first empty line; -1 when none is empty
  void Assign(TPersistent* Source) override;
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const String& S) override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;

private:
  TStringGrid* FGrid;
  bool FIsCol;
  Integer FIndex;
};

// A grid holding a string and an object (not owned) per cell and painting the strings. The text form
// stores none of the cells.
class TStringGrid : public TDrawGrid {
  CORVANE_CLASS(TStringGrid, TDrawGrid, "Grids")
public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  // Reading outside the grid gives '' (nil); writing outside raises "Grid index out of range".
  String Cells(Integer ACol, Integer ARow) const;
  void SetCells(Integer ACol, Integer ARow, const String& Value);
  TObject* Objects(Integer ACol, Integer ARow) const;
  void SetObjects(Integer ACol, Integer ARow, TObject* Value);
  // Views of a column and a row, kept by the grid; assigning one copies the lines in.
  TStrings* Cols(Integer Index);
  void SetCols(Integer Index, TStrings* Value);
  TStrings* Rows(Integer Index);
  void SetRows(Integer Index, TStrings* Value);

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  void RowMoved(Integer FromIndex, Integer ToIndex) override;
  void SizeChanged(Integer OldColCount, Integer OldRowCount) override;

private:
  struct TCell {
    String Text;
    TObject* Object = nullptr;
  };
  using TCellKey = std::pair<Integer, Integer>;  // row, column
  void CheckIndex(Integer ACol, Integer ARow) const;
  void DropEmpty(std::map<TCellKey, TCell>::iterator Cell);

  std::map<TCellKey, TCell> FCells;
  std::map<Integer, std::unique_ptr<TStringGridStrings>> FCols;
  std::map<Integer, std::unique_ptr<TStringGridStrings>> FRows;
};

// Part of the Grids unit's initialisation: registers the grid classes for the form reader.
void RegisterGridsClasses();
