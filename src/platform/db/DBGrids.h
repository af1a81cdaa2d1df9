/*
 * Declares a grid whose cells show fields of a data set's records. Data set events arrive through
 * TGridDataLink, which keeps a pointer back to the grid and, as a friend, can reach its protected
 * layout and row methods. TDBGridColumns holds the TColumn items; a column names its field by text
 * and owns its title, font and pick list. The grid's drawing, selection and editing overrides work
 * in grid coordinates, which the title row and the indicator column shift against the data.
 * TDBGridInplaceEdit is the cell editor and carries the drop-down lists.
 */
#pragma once
// The class library's DBGrids unit: a grid over the rows of a data set (TDBGrid), one column per field or
// per TColumn of its Columns, a title row and an indicator column. Its rows are the data set's window of
// records (the data link's BufferCount): moving in the grid moves the data set, typing edits the field of
// the cell, and a column with a pick list, or over a lookup field, drops down its choices (Alt+Down, F4).
// Windows only.
#include <memory>

#include "platform/db/DBCtrls.h"
#include "platform/widgets/Grids.h"

// Declared ahead because the columns, the data link and the editor refer to the grid before its
// class is complete; inline bodies above that class can therefore only pass the pointer on, not
// call through it.
class TCustomDBGrid;

CORVANE_ENUM(TColumnButtonStyle, cbsAuto, cbsEllipsis, cbsNone);
CORVANE_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
             dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect);
CORVANE_SET(TDBGridOptions, TDBGridOption);

class TColumn;

class TColumnTitle : public TPersistent {
  CORVANE_CLASS(TColumnTitle, TPersistent, "DBGrids")
public:
  explicit TColumnTitle(TColumn* AColumn);
  void Assign(TPersistent* Source) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  String Caption() const;
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  // Copies into the title's own font object instead of taking over the caller's, so a pointer got
  // from Font() stays good and the caller still owns Value.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsCaptionStored() const { return FCaptionSet; }
  // Compares with the initial value of FColor below; the two must change together, or an untouched
  // title would count as having a colour of its own.
  bool IsColorStored() const { return FColor != clBtnFace; }
  bool IsFontStored() const { return FFontSet; }

private:
  void FontChanged(TObject* Sender);
  // Plain back pointer: the column owns its title through a unique_ptr, so the title must not
  // delete it.
  TColumn* FColumn;
  TAlignment FAlignment = taLeftJustify;
  String FCaption;
  // Kept apart from the values themselves, so that an empty caption, or a font equal to the
  // default one, can still count as set.
  bool FCaptionSet = false, FFontSet = false;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
};

class TColumn : public TCollectionItem {
  CORVANE_CLASS(TColumn, TCollectionItem, "DBGrids")
public:
  explicit TColumn(TCollection* Collection);
  ~TColumn() override;
  void Assign(TPersistent* Source) override;

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The field of that name in the grid's data set, nullptr when none.
  TField* Field() const;
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  Integer Width() const;
  void SetWidth(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TStrings* PickList() const { return FPickList.get(); }
  void SetPickList(TStrings* Value) { FPickList->Assign(Value); }
  TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyle Value) { FButtonStyle = Value; }
  Integer DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(Integer Value) { FDropDownRows = Value; }
  TColumnTitle* Title() const { return FTitle.get(); }
  void SetTitle(TColumnTitle* Value) { FTitle->Assign(Value); }
  TCustomDBGrid* Grid() const;
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }
  // Whether the column offers a drop-down (a pick list, or a lookup field's rows).
  bool HasDropDown() const;

  bool IsAlignmentStored() const { return FAlignmentSet; }
  bool IsColorStored() const { return FColor != clWindow; }
  // A width of 0, the initial value, stands for no width of its own; FWidth at 80 is stored, at 0
  // it is not.
  bool IsWidthStored() const { return FWidth > 0; }
  bool IsFontStored() const { return FFontSet; }
  bool IsPickListStored() const { return FPickList->Count() > 0; }

protected:
  String GetDisplayName() const override;

private:
  void Changed();
  void FontChanged(TObject* Sender);
  // Only the name is kept, with no TField pointer beside it, so there is no cached field to go
  // stale when the data set's fields are rebuilt.
  String FFieldName;
  TAlignment FAlignment = taLeftJustify;
  // Alignment needs a flag because taLeftJustify is both the initial value and a valid choice; the
  // value alone could not tell the two apart.
  bool FAlignmentSet = false, FFontSet = false;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
  Integer FWidth = 0;
  bool FReadOnly = false, FVisible = true;
  std::unique_ptr<TStringList> FPickList;
  TColumnButtonStyle FButtonStyle = cbsAuto;
  Integer FDropDownRows = 7;
  std::unique_ptr<TColumnTitle> FTitle;
  // Not owned: the menu belongs to someone else, and the column's destruction does not free it
  // through this member.
  TPopupMenu* FPopupMenu = nullptr;
};

class TDBGridColumns : public TCollection {
  CORVANE_CLASS(TDBGridColumns, TCollection, "DBGrids")
public:
  explicit TDBGridColumns(TCustomDBGrid* AGrid);
  // The cast is unchecked, so it holds only while the collection contains nothing but TColumn
  // items.
  TColumn* Items(Integer Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
  TColumn* AddColumn() { return static_cast<TColumn*>(Add()); }
  TCustomDBGrid* Grid() const { return FGrid; }

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TCustomDBGrid* FGrid;
};

class TGridDataLink : public TDataLink {
  CORVANE_CLASS(TGridDataLink, TDataLink, "DBGrids")
public:
  explicit TGridDataLink(TCustomDBGrid* AGrid) : FGrid(AGrid) {}

protected:
  // These overrides are reached from TDataLink. ActiveChanged and EditingChanged follow a change
  // of state, while the others are dispatched only when the link is active. LayoutChanged serves
  // both a layout change and a change of the field list, and RecordChanged is held back while
  // UpdateData runs, so the grid's own write does not come back to it.
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;
  void FocusControl(TField*& Field) override;

private:
  TCustomDBGrid* FGrid;
};

// The grid's in-place editor: a drop-down of the column's choices on Alt+Down or F4.
class TDBGridInplaceEdit : public TInplaceEdit {
  CORVANE_CLASS(TDBGridInplaceEdit, TInplaceEdit, "DBGrids")
public:
  explicit TDBGridInplaceEdit(TComponent* AOwner);
  ~TDBGridInplaceEdit() override;
  void DropDown();
  void CloseUp(bool Accept);
  void UpdateContents() override;
  bool ListVisible() const { return FListVisible; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;

private:
  friend class TCustomDBGrid;
  std::unique_ptr<TListBox> FPickList;
  // A plain pointer, unlike FPickList: destroying the editor's members does not free this list, so
  // its lifetime has to be handled explicitly or by an owner.
  TPopupDataList* FDataList = nullptr;
  bool FListVisible = false;
  bool FLookup = false;
};

CORVANE_EVENT(TDBGridClickEvent, void(TColumn* Column));
CORVANE_EVENT(TDrawColumnCellEvent, void(TObject* Sender, const TRect& Rect, Integer DataCol, TColumn* Column,
                                         TGridDrawState State));

class TCustomDBGrid : public TCustomGrid {
  CORVANE_CLASS(TCustomDBGrid, TCustomGrid, "DBGrids")
public:
  explicit TCustomDBGrid(TComponent* AOwner);
  ~TCustomDBGrid() override;

  // The link is the only holder of the data source; the grid keeps no second copy that could
  // disagree with it.
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TDBGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDBGridColumns* Value) { FColumns->Assign(Value); }
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  // Columns the grid built for itself are left out, since they can be built again from the data
  // set; only a non-empty list that is not the default one counts.
  bool IsColumnsStored() const { return !FDefaultColumns && FColumns->Count() > 0; }
  // The title font is written always, as the class library writes it, even when it holds the defaults.
  bool IsTitleFontStored() const { return true; }
  // The column of the current cell, and the field under it.
  TColumn* SelectedColumn() const;
  TField* SelectedField() const;
  Integer SelectedIndex() const;
  void SetSelectedIndex(Integer Value);
  TGridDataLink* DataLink() const { return FDataLink.get(); }
  TInplaceEdit* Editor() const { return InplaceEditor(); }

  TDBGridClickEvent FOnCellClick, FOnTitleClick;
  TNotifyEvent FOnColEnter, FOnColExit, FOnEditButtonClick;
  TDrawColumnCellEvent FOnDrawColumnCell;

protected:
  // The helpers need the protected layout, row and editor methods below, which stay hidden from
  // users of the grid.
  friend class TGridDataLink;
  friend class TColumn;
  friend class TDBGridColumns;
  friend class TDBGridInplaceEdit;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(Integer ACol, Integer ARow) override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  String GetEditMask(Integer ACol, Integer ARow) override;
  bool CanEditAcceptKey(Char Key) override;
  bool CanEditModify() override;
  bool CanEditShow() override;
  TInplaceEdit* CreateEditor() override;
  void ColWidthsChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoExit() override;
  void DefineProperties(TFiler* Filer) override;

  // The grid's layout from the columns and the data set; the current row from the data set's.
  void LayoutChanged();
  bool Dormant() const;
  void UpdateRowCount();
  void UpdateActive();
  void UpdateScrollBar();
  void InvalidateEditor();
  TColumn* ColumnAt(Integer ACol) const;  // nullptr for the indicator column
  // Subtract these offsets to get from a grid cell to a data row or visible column. With titles
  // and indicator both on, cell (1, 1) is the first column of the first record row; with both off,
  // that is cell (0, 0).
  Integer TitleOffset() const { return FOptions.Contains(dgTitles) ? 1 : 0; }
  Integer IndicatorOffset() const { return FOptions.Contains(dgIndicator) ? 1 : 0; }

private:
  void WMVScroll(TWMScroll& Message);
  void TitleFontChanged(TObject* Sender);
  void BuildDefaultColumns();
  // Returned by value as a snapshot of unowned pointers, to be used only until the columns are
  // next changed or freed.
  std::vector<TColumn*> VisibleColumns() const;

  // Members are destroyed in reverse order, so by default the columns go before the data link;
  // keep this order if a column's teardown may look at the link.
  std::unique_ptr<TGridDataLink> FDataLink;
  std::unique_ptr<TDBGridColumns> FColumns;
  std::unique_ptr<TFont> FTitleFont;
  TDBGridOptions FOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                          dgConfirmDelete, dgCancelOnExit};
  bool FReadOnly = false;
  // Starts true, so a new grid has no columns to store until this is cleared.
  bool FDefaultColumns = true;
  bool FInternalMove = false;
  bool FLayoutLock = false;
  bool FAskingOnly = false;  // CanEditModify answers without entering Edit
};

class TDBGrid : public TCustomDBGrid {
  CORVANE_CLASS(TDBGrid, TCustomDBGrid, "DBGrids")
public:
  using CorvaneOwner = TComponent;
  explicit TDBGrid(TComponent* AOwner) : TCustomDBGrid(AOwner) {}
  using TCustomControl::Canvas;
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

void RegisterDBGrids();
