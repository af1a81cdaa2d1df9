// TDBGrid, its columns and its in-place editor.
#include "platform/db/DBGrids.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DBCtrlsDetail.h"
#include "platform/db/DBDetail.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/controls/ControlsPublish.h"

using namespace DBConsts;

// ---------------------------------------------------------------------------------------------------
// TColumnTitle

CORVANE_PUBLISHED(TColumnTitle, C)
{
  // Default and Stored only tell the streamer which values it may leave out. They set nothing, so
  // a Default has to agree with the value a new object starts with.
  C.Property("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment).Default(taLeftJustify);
  C.Property<Named::TCaption>("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).Stored(&TColumnTitle::IsCaptionStored);
  C.Property<Named::TColor>("Color", &TColumnTitle::Color, &TColumnTitle::SetColor).Stored(&TColumnTitle::IsColorStored);
  C.Property("Font", &TColumnTitle::Font, &TColumnTitle::SetFont).Stored(&TColumnTitle::IsFontStored);
}

TColumnTitle::TColumnTitle(TColumn* AColumn) : FColumn(AColumn), FFont(std::make_unique<TFont>())
{
  // From here on a change to this font runs FontChanged, which marks the title as having a font of
  // its own.
  FFont->SetOnChange(TNotifyEvent(Bind<&TColumnTitle::FontChanged>(this)));
}

void TColumnTitle::Assign(TPersistent* Source)
{
  if (auto* Other = dynamic_cast<TColumnTitle*>(Source)) {
    FAlignment = Other->FAlignment;
    FCaption = Other->FCaption;
    FCaptionSet = Other->FCaptionSet;
    FColor = Other->FColor;
    // The font is copied before its flag. The copy may itself run FontChanged and raise FFontSet,
    // and the next line then puts the source's flag in place. FCaptionSet travels with the caption
    // for a like reason: a title that takes its text from the field goes on doing so in the copy.
    FFont->Assign(Other->FFont.get());
    FFontSet = Other->FFontSet;
    return;
  }
  TPersistent::Assign(Source);
}

void TColumnTitle::FontChanged(TObject*) { FFontSet = true; }

void TColumnTitle::SetAlignment(TAlignment Value) { FAlignment = Value; }

// A caption set by hand wins, even an empty one. Otherwise the field's display label is used, and
// when the data set has no such field, the bare field name. The text is worked out on each call,
// so it follows the data set as it opens and closes.
String TColumnTitle::Caption() const
{
  if (FCaptionSet) return FCaption;
  if (TField* F = FColumn->Field()) return F->DisplayLabel();
  return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const String& Value)
{
  FCaption = Value;
  // The flag, not the text, records that a caption was given. Setting an empty string therefore
  // yields a blank heading instead of falling back to the field's label.
  FCaptionSet = true;
}

void TColumnTitle::SetColor(TColor Value) { FColor = Value; }

// ---------------------------------------------------------------------------------------------------
// TColumn

CORVANE_PUBLISHED(TColumn, C)
{
  // Alignment and Width are worked out from the field when the column has no value of its own.
  // They have no fixed default to compare with, hence the Stored tests here.
  C.Property("Alignment", &TColumn::Alignment, &TColumn::SetAlignment).Stored(&TColumn::IsAlignmentStored);
  C.Property("ButtonStyle", &TColumn::ButtonStyle, &TColumn::SetButtonStyle).Default(cbsAuto);
  C.Property<Named::TColor>("Color", &TColumn::Color, &TColumn::SetColor).Stored(&TColumn::IsColorStored);
  C.Property("DropDownRows", &TColumn::DropDownRows, &TColumn::SetDropDownRows).Default(7);
  C.Property("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
  C.Property("Font", &TColumn::Font, &TColumn::SetFont).Stored(&TColumn::IsFontStored);
  C.Property("PickList", &TColumn::PickList, &TColumn::SetPickList).Stored(&TColumn::IsPickListStored);
  C.Property("PopupMenu", &TColumn::PopupMenu, &TColumn::SetPopupMenu);
  C.Property("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(false);
  C.Property("Title", &TColumn::Title, &TColumn::SetTitle);
  C.Property("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(true);
  C.Property("Width", &TColumn::Width, &TColumn::SetWidth).Stored(&TColumn::IsWidthStored);
}

TColumn::TColumn(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TFont>()), FPickList(std::make_unique<TStringList>()),
      FTitle(std::make_unique<TColumnTitle>(this))
{
  // The grid's font is copied before the handler is attached below, so taking it over does not
  // mark the column's own font as set.
  if (TCustomDBGrid* G = Grid()) {
    FFont->Assign(G->Font());
    FTitle->Font()->Assign(G->TitleFont());
  }
  FFont->SetOnChange(TNotifyEvent(Bind<&TColumn::FontChanged>(this)));
}

// The handler is taken off first, so nothing that happens to the font during teardown can call
// Changed on a column that is half gone.
TColumn::~TColumn() { FFont->SetOnChange({}); }

// Gives null for a column that sits in no TDBGridColumns. Callers have to test for that, as Field
// and Width do.
TCustomDBGrid* TColumn::Grid() const
{
  auto* Columns = dynamic_cast<TDBGridColumns*>(Collection());
  return Columns ? Columns->Grid() : nullptr;
}

void TColumn::Assign(TPersistent* Source)
{
  if (auto* Other = dynamic_cast<TColumn*>(Source)) {
    FFieldName = Other->FFieldName;
    FAlignment = Other->FAlignment;
    FAlignmentSet = Other->FAlignmentSet;
    FColor = Other->FColor;
    // The same order as in the title: the copy can raise FFontSet through FontChanged, and the
    // next line then sets it to the source's value.
    FFont->Assign(Other->FFont.get());
    FFontSet = Other->FFontSet;
    FWidth = Other->FWidth;
    FReadOnly = Other->FReadOnly;
    FVisible = Other->FVisible;
    FPickList->Assign(Other->FPickList.get());
    FButtonStyle = Other->FButtonStyle;
    FDropDownRows = Other->FDropDownRows;
    FTitle->Assign(Other->FTitle.get());
    Changed();
    return;
  }
  TCollectionItem::Assign(Source);
}

String TColumn::GetDisplayName() const { return FFieldName.empty() ? TCollectionItem::GetDisplayName() : FFieldName; }

// False reports a change to this one item and not to the whole collection. TDBGridColumns::Update
// tells the two apart by its null Item, and only the null case may alter FDefaultColumns.
void TColumn::Changed() { TCollectionItem::Changed(false); }

void TColumn::FontChanged(TObject*)
{
  FFontSet = true;
  Changed();
}

// The field is looked up by name at every call and never cached, so a column holds no pointer that
// could outlive the data set's fields. The result is null without a grid, a data set or a field
// name, or when the name is unknown.
TField* TColumn::Field() const
{
  TCustomDBGrid* G = Grid();
  TDataSet* DS = G ? G->DataLink()->DataSet() : nullptr;
  return DS && !FFieldName.empty() ? DS->FindField(FFieldName) : nullptr;
}

void TColumn::SetFieldName(const String& Value)
{
  FFieldName = Value;
  Changed();
}

// An alignment set on the column wins, then the field's, then left. FAlignmentSet is needed
// because taLeftJustify is itself a valid choice and could not stand for "not set".
TAlignment TColumn::Alignment() const
{
  if (FAlignmentSet) return FAlignment;
  if (TField* F = Field()) return F->Alignment();
  return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment Value)
{
  FAlignment = Value;
  FAlignmentSet = true;
  Changed();
}

void TColumn::SetColor(TColor Value)
{
  FColor = Value;
  Changed();
}

Integer TColumn::Width() const
{
  // A positive FWidth is a width someone chose; zero or less means the width is worked out below.
  // With no grid or no field to measure, it is 64.
  if (FWidth > 0) return FWidth;
  TCustomDBGrid* G = Grid();
  TField* F = Field();
  if (!G || !F) return 64;
  // Measured in the grid's font once it has a window; until then in average characters.
  if (!G->HandleAllocated()) return F->DisplayWidth() * 7 + 4;
  TCanvas* C = const_cast<TCustomDBGrid*>(G)->Canvas();
  // The column's own font measures the data and the title's font the caption, and the wider of the
  // two wins. With a display width of 10, a "0" of 6 pixels and a caption of 80 pixels, the data
  // needs 64 and the caption 84, so the column gets 84. The grid's canvas is left holding the
  // title's font, so code that draws must set its own font first, as DrawCell does.
  C->Font()->Assign(FFont.get());
  Integer Text = F->DisplayWidth() * C->TextWidth("0") + 4;
  C->Font()->Assign(FTitle->Font());
  return std::max(Text, C->TextWidth(FTitle->Caption()) + 4);
}

void TColumn::SetWidth(Integer Value)
{
  // Zero or a negative value is kept as it is, and puts the column back to its worked-out width,
  // since Width only honours values above zero.
  FWidth = Value;
  Changed();
}

void TColumn::SetReadOnly(bool Value)
{
  FReadOnly = Value;
  Changed();
}

void TColumn::SetVisible(bool Value)
{
  FVisible = Value;
  Changed();
}

// The button style cbsNone rules out a list altogether. Otherwise there is one if the pick list
// has entries, or if the field is a lookup field with a data set to look in.
bool TColumn::HasDropDown() const
{
  if (FButtonStyle == cbsNone) return false;
  TField* F = Field();
  return FPickList->Count() > 0 || (F && F->FieldKind() == fkLookup && F->LookupDataSet());
}

CORVANE_PUBLISHED(TDBGridColumns, C) {}

TDBGridColumns::TDBGridColumns(TCustomDBGrid* AGrid) : TCollection(TColumn::StaticClass()), FGrid(AGrid) {}

TPersistent* TDBGridColumns::GetOwner() const { return FGrid; }

void TDBGridColumns::Update(TCollectionItem* Item)
{
  // Nothing is done while the form loads, since Loaded settles the layout afterwards. The same
  // goes while FLayoutLock is up, because the grid is then changing its columns itself and
  // LayoutChanged would be entered again from inside.
  if (FGrid && !FGrid->ComponentState().Contains(csLoading) && !FGrid->FLayoutLock) {
    // Columns added or removed by anyone but the grid itself are the user's own; none left, the grid's again.
    if (!Item) FGrid->FDefaultColumns = Count() == 0;
    FGrid->LayoutChanged();
  }
}

// ---------------------------------------------------------------------------------------------------
// TGridDataLink

CORVANE_PUBLISHED(TGridDataLink, C) {}

// Opening, closing and layout changes rebuild the columns. Changes to the data or the position
// only bring the row count, the current row and the scroll bar into line, and a change of editing
// state only refreshes the editor.
void TGridDataLink::ActiveChanged() { FGrid->LayoutChanged(); }
void TGridDataLink::LayoutChanged() { FGrid->LayoutChanged(); }
void TGridDataLink::DataSetChanged() { FGrid->UpdateActive(); }
void TGridDataLink::DataSetScrolled(Integer) { FGrid->UpdateActive(); }
void TGridDataLink::EditingChanged() { FGrid->InvalidateEditor(); }

void TGridDataLink::RecordChanged(TField* Field)
{
  if (FGrid->Dormant()) return;
  // A null field means the record as a whole may have changed, so the full refresh runs instead of
  // repainting one row.
  if (!Field) {
    FGrid->UpdateActive();
    return;
  }
  FGrid->InvalidateRow(FGrid->Row());
  // The editor takes up the new value only if it shows this very field and holds no typed text;
  // otherwise the user's typing would be overwritten.
  if (FGrid->SelectedField() == Field && FGrid->InplaceEditor() && FGrid->InplaceEditor()->HandleAllocated() &&
      !FGrid->InplaceEditor()->Modified())
    FGrid->InplaceEditor()->UpdateContents();
}

void TGridDataLink::UpdateData() { FGrid->UpdateText(); }

void TGridDataLink::FocusControl(TField*& Field)
{
  auto Columns = FGrid->VisibleColumns();
  for (std::size_t I = 0; I < Columns.size(); ++I)
    if (Columns[I]->Field() == Field) {
      FGrid->SetSelectedIndex(Integer(I));
      if (FGrid->CanFocus()) FGrid->SetFocus();
      // Clearing the caller's pointer signals that the request has been met. If no visible column
      // shows the field, it stays as it was and another control can take it.
      Field = nullptr;
      return;
    }
}

// ---------------------------------------------------------------------------------------------------
// TDBGridInplaceEdit

CORVANE_PUBLISHED(TDBGridInplaceEdit, C) {}

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {}

TDBGridInplaceEdit::~TDBGridInplaceEdit() { Destroying(); }

// Showing a field's text asks whether it may be modified, which must not put the data set into Edit: only
// a typed key does.
void TDBGridInplaceEdit::UpdateContents()
{
  auto* G = static_cast<TCustomDBGrid*>(Grid());
  // The old value is kept and put back, not simply cleared, so a call nested in another one leaves
  // the outer one's state alone. The catch block does the same when the inherited call throws, as
  // a flag left up would stop CanEditModify from ever starting an edit.
  bool Saved = G->FAskingOnly;
  G->FAskingOnly = true;
  try {
    TInplaceEdit::UpdateContents();
  } catch (...) {
    G->FAskingOnly = Saved;
    throw;
  }
  G->FAskingOnly = Saved;
}

void TDBGridInplaceEdit::DropDown()
{
  auto* G = static_cast<TCustomDBGrid*>(Grid());
  TColumn* Column = G->SelectedColumn();
  // CanEditModify comes last because it can put the data set into Edit. A column with no list, or
  // a list already open, must not start an edit.
  if (FListVisible || !Column || !Column->HasDropDown() || !G->CanEditModify()) return;
  TField* F = Column->Field();
  RECT Cell;
  GetWindowRect(Handle(), &Cell);
  // The list hangs from the lower edge of the editor and is at least 100 pixels wide: a cell of 60
  // gives 100, one of 150 gives 150.
  Integer W = std::max<Integer>(Cell.right - Cell.left, 100);
  // Kept in a member because CloseUp must take the same branch as the one that opened the list.
  FLookup = F && F->FieldKind() == fkLookup && F->LookupDataSet();
  HWND List = nullptr;
  Integer Rows = std::max(1, Column->DropDownRows());
  if (FLookup) {
    if (!FDataList) {
      FDataList = new TPopupDataList(this);
      FDataList->SetVisible(false);
    }
    FDataList->SetFont(G->Font());
    FDataList->SetKeyField(F->LookupKeyFields());
    FDataList->SetListField(F->LookupResultField());
    auto* Source = new TDataSource(FDataList);
    Source->SetDataSet(F->LookupDataSet());
    FDataList->SetListSource(Source);
    FDataList->SetRowCount(Rows);
    std::vector<String> Keys = DBDetail::SplitFieldNames(F->KeyFields());
    Variant Key = Keys.empty() ? Null() : F->DataSet()->FieldByName(Keys[0])->Value();
    // Moves the lookup data set to the record the field refers to, so the list opens at the
    // current choice. A null key has nothing to find and leaves the position alone.
    if (!VarIsNull(Key)) F->LookupDataSet()->Locate(F->LookupKeyFields(), Key, {});
    FDataList->SetKeyValue(Key);
    FDataList->HandleNeeded();
    List = FDataList->Handle();
    Integer H = Rows * FDataList->ItemHeight() + 2 * GetSystemMetrics(SM_CYBORDER);
    // SWP_NOACTIVATE leaves the keyboard focus with the editor, whose KeyDown steers the list
    // while it is open.
    SetWindowPos(List, HWND_TOP, Cell.left, Cell.bottom, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FDataList->SetVisible(true);
  } else {
    if (!FPickList) {
      // This list has no owner and is held by the unique_ptr alone. Its parent is the desktop
      // window, so it can reach beyond the edges of the grid. It is made at first use and filled
      // again at each opening.
      FPickList = std::make_unique<TListBox>(nullptr);
      FPickList->SetVisible(false);
      FPickList->SetParentWindow(GetDesktopWindow());
    }
    FPickList->Items()->Assign(Column->PickList());
    // IndexOf gives -1 for text that is not in the list, and the list then opens with nothing
    // selected.
    FPickList->SetItemIndex(FPickList->Items()->IndexOf(Text()));
    FPickList->HandleNeeded();
    List = FPickList->Handle();
    SetWindowLongPtrW(List, GWL_EXSTYLE, GetWindowLongPtrW(List, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    Integer ItemH = Integer(SendMessageW(List, LB_GETITEMHEIGHT, 0, 0));
    // A short list shrinks to its entries and an empty one still gets a row. With 7 rows allowed
    // and items 13 pixels high, three entries give 3 * 13 + 4 = 43, and none gives 17.
    Integer H = std::min(Rows, std::max(1, FPickList->Items()->Count())) * ItemH + 4;
    SetWindowPos(List, HWND_TOPMOST, Cell.left, Cell.bottom, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  FListVisible = true;
}

void TDBGridInplaceEdit::CloseUp(bool Accept)
{
  if (!FListVisible) return;
  // Cleared before any of the work below, so a further CloseUp set off by hiding the list or by
  // losing the focus returns at once.
  FListVisible = false;
  auto* G = static_cast<TCustomDBGrid*>(Grid());
  if (FLookup && FDataList) {
    ShowWindow(FDataList->Handle(), SW_HIDE);
    FDataList->SetVisible(false);
    TField* F = G->SelectedField();
    // The chosen key is read before the list loses its source, since afterwards there may be no
    // record left to take it from.
    Variant Key = FDataList->KeyValue();
    FDataList->SetListSource(nullptr);
    if (Accept && F && !VarIsNull(Key) && G->CanEditModify()) {
      std::vector<String> Keys = DBDetail::SplitFieldNames(F->KeyFields());
      // The choice is written to the key field, not to the lookup field that the cell shows. The
      // lookup field's text follows from the key, which is why the editor is then refilled by
      // UpdateContents.
      if (!Keys.empty()) F->DataSet()->FieldByName(Keys[0])->SetValue(Key);
      UpdateContents();
      SelectAll();
    }
    return;
  }
  if (FPickList) {
    ShowWindow(FPickList->Handle(), SW_HIDE);
    Integer Index = FPickList->ItemIndex();
    // An index of -1 means nothing was picked, and the cell keeps its text. CanEditModify is asked
    // last, as it can start the edit.
    if (Accept && Index >= 0 && G->CanEditModify()) {
      SetText(FPickList->Items()->Strings(Index));
      // Marks the picked text as an edit, as if it had been typed, before UpdateText hands it on
      // to the field.
      SetModified(true);
      G->UpdateText();
      SelectAll();
    }
  }
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
  // F4 and Alt with an up or down arrow open the list, or close it and take the choice. The key is
  // zeroed so that the grid does not also move to another record.
  if ((Key == VK_F4 && Shift.Empty()) || ((Key == VK_DOWN || Key == VK_UP) && Shift.Contains(ssAlt))) {
    if (FListVisible) CloseUp(true);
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
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END) {
      // Home and End use steps far larger than a list is expected to be and rely on the ends to
      // stop them.
      Integer Delta = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -7 : Key == VK_NEXT ? 7
                      : Key == VK_HOME ? -100000 : 100000;
      if (FLookup && FDataList) {
        if (TDataSet* DS = FDataList->ListDataSet()) {
          DS->MoveBy(Delta);
          if (TField* K = FDataList->KeyFieldObject()) FDataList->SetKeyValue(K->Value());
        }
      } else if (FPickList) {
        Integer Count = FPickList->Items()->Count();
        // The new index is held within the list. With 10 entries, Page Down from index 3 gives 10,
        // cut to 9; Down with nothing selected goes from -1 to 0. The inner max keeps the upper
        // bound from dropping below the lower one when the list is empty, which std::clamp does
        // not allow.
        FPickList->SetItemIndex(std::clamp(FPickList->ItemIndex() + Delta, 0, std::max(0, Count - 1)));
      }
      Key = 0;
      return;
    }
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TDBGridInplaceEdit::DoExit()
{
  // Leaving the editor drops an open list without taking the choice.
  CloseUp(false);
  TInplaceEdit::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TCustomDBGrid

CORVANE_PUBLISHED(TCustomDBGrid, C) { C.Message(WM_VSCROLL, &TCustomDBGrid::WMVScroll); }

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner), FDataLink(std::make_unique<TGridDataLink>(this)),
      FColumns(std::make_unique<TDBGridColumns>(this)), FTitleFont(std::make_unique<TFont>())
{
  // The font is copied before the handler is attached, so the copy causes no repaint. SetOptions
  // comes last because it also runs LayoutChanged, which needs the link, the columns and the sizes
  // set up above.
  FTitleFont->Assign(Font());
  FTitleFont->SetOnChange(TNotifyEvent(Bind<&TCustomDBGrid::TitleFontChanged>(this)));
  SetDefaultRowHeight(17);
  SetColCount(2);
  SetRowCount(2);
  SetBounds(Left(), Top(), 320, 120);
  SetOptions(FOptions);
}

TCustomDBGrid::~TCustomDBGrid()
{
  // Destroying must come first. It makes Dormant true, so the notices set off by dropping the data
  // source no longer rebuild columns or move rows in a grid that is being taken down.
  Destroying();
  FTitleFont->SetOnChange({});
  FDataLink->SetDataSource(nullptr);
}

// The columns carry the widths: the grid's own cell extents are not stored.
void TCustomDBGrid::DefineProperties(TFiler* Filer) { TCustomControl::DefineProperties(Filer); }

void TCustomDBGrid::TitleFontChanged(TObject*)
{
  Invalidate();
}

void TCustomDBGrid::SetDataSource(TDataSource* Value)
{
  if (Value == DataSource()) return;
  DBCtrlsDetail::LinkDataSource(this, *FDataLink, Value);
  LayoutChanged();
}

void TCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomGrid::Notification(AComponent, Operation);
  // A data source that is being freed is let go here, so the link keeps no pointer to it.
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TCustomDBGrid::SetOptions(TDBGridOptions Value)
{
  FOptions = Value;
  // The base grid's options are built afresh from the fixed lines plus whatever maps across, so an
  // option taken out of Value also goes out of the base set. Those with no counterpart, such as
  // dgConfirmDelete and dgCancelOnExit, are read from FOptions where they matter.
  TGridOptions Grid{goFixedVertLine, goFixedHorzLine};
  if (Value.Contains(dgColLines)) Grid.Include(goVertLine);
  if (Value.Contains(dgRowLines)) Grid.Include(goHorzLine);
  if (Value.Contains(dgColumnResize)) Grid.Include(goColSizing);
  if (Value.Contains(dgEditing)) Grid.Include(goEditing);
  if (Value.Contains(dgAlwaysShowEditor)) Grid.Include(goAlwaysShowEditor);
  if (Value.Contains(dgTabs)) Grid.Include(goTabs);
  if (Value.Contains(dgRowSelect)) Grid.Include(goRowSelect);
  if (Value.Contains(dgAlwaysShowSelection)) Grid.Include(goDrawFocusSelected);
  TCustomGrid::SetOptions(Grid);
  LayoutChanged();
}

void TCustomDBGrid::Loaded()
{
  TCustomGrid::Loaded();
  // Columns that came with the form are the user's own. TDBGridColumns::Update ignores everything
  // while loading, so the flag has to be settled here, before LayoutChanged would replace those
  // columns with default ones.
  if (FColumns->Count() > 0) FDefaultColumns = false;
  LayoutChanged();
}

std::vector<TColumn*> TCustomDBGrid::VisibleColumns() const
{
  std::vector<TColumn*> Result;
  for (Integer I = 0; I < FColumns->Count(); ++I)
    if (FColumns->Items(I)->Visible()) Result.push_back(FColumns->Items(I));
  return Result;
}

TColumn* TCustomDBGrid::ColumnAt(Integer ACol) const
{
  auto Columns = VisibleColumns();
  // Grid columns count the indicator and leave out hidden columns. With an indicator offset of 1,
  // grid column 0 gives -1 and so null, and grid column 3 gives the third visible column.
  Integer I = ACol - IndicatorOffset();
  return I >= 0 && I < Integer(Columns.size()) ? Columns[std::size_t(I)] : nullptr;
}

TColumn* TCustomDBGrid::SelectedColumn() const { return ColumnAt(Col()); }

TField* TCustomDBGrid::SelectedField() const
{
  TColumn* Column = SelectedColumn();
  return Column ? Column->Field() : nullptr;
}

Integer TCustomDBGrid::SelectedIndex() const { return Col() - IndicatorOffset(); }

void TCustomDBGrid::SetSelectedIndex(Integer Value)
{
  Integer Target = Value + IndicatorOffset();
  // An index outside the columns is ignored. With four grid columns and an offset of 1, index 2
  // selects grid column 3, while -1 and 3 do nothing.
  if (Target >= IndicatorOffset() && Target < ColCount()) SetCol(Target);
}

void TCustomDBGrid::BuildDefaultColumns()
{
  // The lock keeps TDBGridColumns::Update from taking this rebuild for the user's work, which
  // would clear FDefaultColumns, and from calling LayoutChanged again.
  FLayoutLock = true;
  FColumns->BeginUpdate();
  FColumns->Clear();
  if (TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr)
    for (Integer I = 0; I < DS->FieldCount(); ++I) {
      TField* F = DS->Fields()->Fields(I);
      if (!F->Visible()) continue;
      FColumns->AddColumn()->SetFieldName(F->FieldName());
    }
  // EndUpdate reports the whole batch at once, so it has to run while the lock is still up.
  FColumns->EndUpdate();
  FLayoutLock = false;
}

void TCustomDBGrid::LayoutChanged()
{
  if (FLayoutLock || Dormant()) return;
  // Default columns are thrown away and made anew at each layout, so a TColumn pointer taken
  // before this call must not be used after it. The call stands before the lock is taken because
  // FLayoutLock is a plain flag, not a counter, and BuildDefaultColumns lowers it on its way out.
  if (FDefaultColumns) BuildDefaultColumns();
  FLayoutLock = true;
  auto Columns = VisibleColumns();
  Integer Indicator = IndicatorOffset(), Titles = TitleOffset();
  // At least one column remains beside the indicator, even with nothing to show: no columns and an
  // indicator of 1 give 2, three columns give 4. The count is set before the fixed columns, which
  // must stay below it.
  SetColCount(std::max<Integer>(Integer(Columns.size()) + Indicator, Indicator + 1));
  SetFixedCols(Indicator);
  if (Indicator) SetColWidths(0, 11);
  // Setting widths can call back into ColWidthsChanged. The lock stops that from writing
  // worked-out widths into the columns as though the user had chosen them.
  for (std::size_t I = 0; I < Columns.size(); ++I) SetColWidths(Integer(I) + Indicator, Columns[I]->Width());
  // A title row needs a row beneath it, so the count is raised before the titles are made fixed.
  if (Titles && RowCount() < 2) SetRowCount(2);
  SetFixedRows(Titles);
  // Lowered before UpdateRowCount, which raises and lowers the same flag itself.
  FLayoutLock = false;
  UpdateRowCount();
  UpdateActive();
  Invalidate();
}

void TCustomDBGrid::ColWidthsChanged()
{
  TCustomGrid::ColWidthsChanged();
  if (FLayoutLock || ComponentState().Contains(csLoading)) return;
  // A column sized by the user keeps its width.
  auto Columns = VisibleColumns();
  // Each SetWidth reports a change that would end in LayoutChanged while the loop is still walking
  // its list of columns; the lock holds that back.
  FLayoutLock = true;
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    Integer W = ColWidths(Integer(I) + IndicatorOffset());
    // Only widths that differ are written. A column the user did not touch keeps its FWidth, and
    // so goes on being measured.
    if (W != Columns[I]->Width()) Columns[I]->SetWidth(W);
  }
  FLayoutLock = false;
}

// Loading, going, or on a form that is going: the grid follows its data set only while it stands.
bool TCustomDBGrid::Dormant() const
{
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return true;
  // An owner that is being destroyed frees its components one after another, and the data set may
  // go before the grid. The whole chain of owners is therefore searched, not just the nearest.
  for (const TComponent* C = Owner(); C; C = C->Owner())
    if (C->ComponentState().Contains(csDestroying)) return true;
  return false;
}

void TCustomDBGrid::UpdateRowCount()
{
  Integer Titles = TitleOffset();
  Integer Height = HandleAllocated() ? ClientHeight() : this->Height() - 4;
  // Counts the whole rows that fit under the titles. A height of 116 with rows of 17, lines of 1
  // and one title row gives (116 - 18) / 18 = 5. The result is at least 1, and the inner max
  // guards against dividing by zero.
  Integer Visible = std::max(1, (Height - Titles * (DefaultRowHeight() + GridLineWidth())) /
                                    std::max(1, DefaultRowHeight() + GridLineWidth()));
  // The buffer size is set before RecordCount is read, because that count covers the records held
  // in the buffer. An empty or closed data set still gets one blank row.
  FDataLink->SetBufferCount(Visible);
  Integer Rows = FDataLink->Active() ? std::max(1, FDataLink->RecordCount()) : 1;
  FLayoutLock = true;
  if (RowCount() != Rows + Titles) SetRowCount(Rows + Titles);
  FLayoutLock = false;
}

void TCustomDBGrid::UpdateActive()
{
  if (Dormant()) return;
  UpdateRowCount();
  if (FDataLink->Active()) {
    // ActiveRecord counts from 0 within the buffer, so with one title row active record 2 is grid
    // row 3.
    Integer Wanted = TitleOffset() + FDataLink->ActiveRecord();
    if (Wanted < RowCount() && Row() != Wanted) {
      // Tells SelectCell that the grid is following the data set. Without it SelectCell would
      // treat the move as the user's and could move the data set in turn. The catch block lowers
      // the flag again, or later clicks would no longer reach the data set.
      FInternalMove = true;
      try {
        SetRow(Wanted);
      } catch (...) {
        FInternalMove = false;
        throw;
      }
      FInternalMove = false;
    }
    if (InplaceEditor() && InplaceEditor()->Shown() && !InplaceEditor()->Modified()) InplaceEditor()->UpdateContents();
  }
  UpdateScrollBar();
  Invalidate();
}

void TCustomDBGrid::InvalidateEditor()
{
  if (Dormant()) return;
  if (InplaceEditor() && InplaceEditor()->HandleAllocated() && !InplaceEditor()->Modified())
    InplaceEditor()->UpdateContents();
  Invalidate();
}

void TCustomDBGrid::UpdateScrollBar()
{
  if (!HandleAllocated()) return;
  TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_ALL;
  Info.nMax = DS ? 4 : 0;
  // The bar has just three places, 0 for the first record, 4 for the last and 2 for anywhere
  // between, and does not show how far through the data one is. Bof is tested first, so an empty
  // data set, which is at both ends, shows 0. With no data set the range is 0 to 0.
  Info.nPos = !DS || DS->Bof() ? 0 : DS->Eof() ? 4 : 2;
  SetScrollInfo(Handle(), SB_VERT, &Info, TRUE);
}

void TCustomDBGrid::WMVScroll(TWMScroll& Message)
{
  TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (!DS) return;
  // Scrolling moves the data set, not the grid, and the grid follows through its data link.
  switch (Message.ScrollCode) {
    case SB_LINEUP: DS->Prior(); break;
    case SB_LINEDOWN: DS->Next(); break;
    case SB_PAGEUP: DS->MoveBy(-FDataLink->BufferCount()); break;
    case SB_PAGEDOWN: DS->MoveBy(FDataLink->BufferCount()); break;
    case SB_TOP: DS->First(); break;
    case SB_BOTTOM: DS->Last(); break;
    case SB_THUMBPOSITION:
      // Letting go of the thumb acts only at the ends, matching the positions set in
      // UpdateScrollBar; anywhere between, the record stays. Dragging falls to the default case
      // and does nothing.
      if (Message.Pos <= 0) DS->First();
      else if (Message.Pos >= 4) DS->Last();
      break;
    default: break;
  }
}

void TCustomDBGrid::Resize()
{
  TCustomGrid::Resize();
  // The height decides how many records are buffered, so the row count and the current row are
  // worked out again.
  if (!FLayoutLock) UpdateActive();
}

bool TCustomDBGrid::SelectCell(Integer ACol, Integer ARow)
{
  if (FInternalMove || !FDataLink->Active()) return true;
  TDataSet* DS = FDataLink->DataSet();
  // Turns the wanted row into a step for the data set. With one title row, active record 2 and a
  // click on row 5, the step is (5 - 1) - 2 = 2.
  Integer Delta = (ARow - TitleOffset()) - FDataLink->ActiveRecord();
  if (Delta != 0 && ARow >= TitleOffset()) {
    DS->MoveBy(Delta);
    // The data set's row decides the grid's (it may not have moved as far).
    return (TitleOffset() + FDataLink->ActiveRecord()) == ARow;
  }
  if (ACol != Col()) FOnColExit(this);
  (void)ACol;
  return true;
}

void TCustomDBGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState)
{
  TCanvas* C = Canvas();
  Integer Titles = TitleOffset();
  TColumn* Column = ColumnAt(ACol);
  auto Text = [&](const String& S, TAlignment Align, const TRect& R) {
    Integer W = C->TextWidth(S);
    Integer X = Align == taRightJustify ? R.Right - W - 2 : Align == taCenter ? R.Left + (R.Width() - W) / 2 : R.Left + 2;
    C->TextRect(R, X, R.Top + 2, S);
  };
  if (ARow < Titles) {
    C->Brush()->SetColor(Column ? Column->Title()->Color() : FixedColor());
    C->Font()->Assign(FTitleFont.get());
    Text(Column ? Column->Title()->Caption() : String(), Column ? Column->Title()->Alignment() : taLeftJustify, ARect);
    return;
  }
  Integer Record = ARow - Titles;
  // False for the blank row shown when there are no records, which is then painted without text
  // and without reading a field.
  bool HasRecord = FDataLink->Active() && Record < FDataLink->RecordCount();
  if (!Column) {  // the indicator
    C->Brush()->SetColor(FixedColor());
    C->FillRect(ARect);
    // The current record is marked by its state: an upright bar while editing, an asterisk on a
    // new record, otherwise a triangle pointing right.
    if (HasRecord && Record == FDataLink->ActiveRecord()) {
      TDataSetState State = FDataLink->DataSet()->State();
      C->Brush()->SetColor(clBlack);
      C->Pen()->SetColor(clBlack);
      Integer CX = ARect.Left + ARect.Width() / 2, CY = ARect.Top + ARect.Height() / 2;
      if (State == dsEdit) {
        C->FillRect(TRect(CX - 1, CY - 5, CX + 1, CY + 5));
      } else if (State == dsInsert) {
        C->Font()->Assign(Font());
        Text("*", taCenter, ARect);
      } else {
        TPoint Pts[3] = {TPoint(CX - 2, CY - 4), TPoint(CX + 2, CY), TPoint(CX - 2, CY + 4)};
        C->Polygon(Pts);
      }
    }
    return;
  }
  // The selected cell is not highlighted while the editor is shown. Row selection, tested next,
  // overrides this and lights every cell of the current record, with or without focus.
  bool Highlight = AState.Contains(gdSelected) && (Focused() || FOptions.Contains(dgAlwaysShowSelection)) &&
                   !(InplaceEditor() && InplaceEditor()->Shown());
  if (FOptions.Contains(dgRowSelect) && HasRecord && Record == FDataLink->ActiveRecord()) Highlight = true;
  C->Font()->Assign(Column->Font());
  C->Brush()->SetColor(Highlight ? clHighlight : Column->Color());
  // Changes only the canvas's copy of the font, so the column's own colour stays as it is.
  if (Highlight) C->Font()->SetColor(clHighlightText);
  String S;
  if (HasRecord) {
    // Points the link at the record being painted, so the field reads that record's value without
    // the data set itself moving. It has to be put back, because the rest of the grid takes
    // ActiveRecord for the current row.
    Integer Saved = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(Record);
    if (TField* F = Column->Field()) S = F->DisplayText();
    FDataLink->SetActiveRecord(Saved);
  }
  Text(S, Column->Alignment(), ARect);
  if (FOnDrawColumnCell.Assigned() && HasRecord) {
    Integer Saved = FDataLink->ActiveRecord();
    // The handler runs after the cell's text is drawn, with the link again on the painted record,
    // so fields it reads belong to this row. The index passed counts visible columns from 0,
    // without the indicator.
    FDataLink->SetActiveRecord(Record);
    FOnDrawColumnCell(this, ARect, ACol - IndicatorOffset(), Column, AState);
    FDataLink->SetActiveRecord(Saved);
  }
}

String TCustomDBGrid::GetEditText(Integer ACol, Integer)
{
  TColumn* Column = ColumnAt(ACol);
  TField* F = Column ? Column->Field() : nullptr;
  return F ? F->Text() : String();
}

void TCustomDBGrid::SetEditText(Integer ACol, Integer, const String& Value)
{
  TColumn* Column = ColumnAt(ACol);
  TField* F = Column ? Column->Field() : nullptr;
  if (!F || !FDataLink->Edit()) return;
  // Text equal to what the field already holds is not written, so merely passing through a cell
  // does not change the field.
  if (F->Text() != Value) F->SetText(Value);
}

String TCustomDBGrid::GetEditMask(Integer ACol, Integer)
{
  TColumn* Column = ColumnAt(ACol);
  TField* F = Column ? Column->Field() : nullptr;
  return F ? F->EditMask() : String();
}

bool TCustomDBGrid::CanEditAcceptKey(Char Key)
{
  TField* F = SelectedField();
  return F && F->IsValidChar(Key);
}

bool TCustomDBGrid::CanEditModify()
{
  if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly()) return false;
  TColumn* Column = SelectedColumn();
  TField* F = Column ? Column->Field() : nullptr;
  if (!F || Column->ReadOnly() || !F->CanModify()) return false;
  // UpdateContents only wants to know whether typing would be allowed, and gets its answer before
  // the data set is touched. Any other caller goes on to start the edit, and Editing then tells
  // whether it took hold.
  if (FAskingOnly) return true;
  FDataLink->Edit();
  return FDataLink->Editing();
}

bool TCustomDBGrid::CanEditShow()
{
  if (!FOptions.Contains(dgEditing) || FReadOnly || !FDataLink->Active() || Row() < TitleOffset()) return false;
  return TCustomGrid::CanEditShow();
}

TInplaceEdit* TCustomDBGrid::CreateEditor() { return new TDBGridInplaceEdit(this); }

void TCustomDBGrid::KeyDown(Word& Key, TShiftState Shift)
{
  TDataSet* DS = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (!DS) {
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  bool Ctrl = Shift.Contains(ssCtrl);
  // A zeroed key counts as handled. Cases that return through Done never reach the inherited
  // KeyDown, which would move the grid's own cursor as well.
  auto Done = [&] { Key = 0; };
  switch (Key) {
    case VK_UP:
      DS->Prior();
      return Done();
    case VK_DOWN:
      // Down past the last row appends one, where the grid may edit.
      if (DS->State() == dsInsert && !DS->Modified()) return Done();
      DS->Next();
      // Next sets Eof only when there was no further record, so this is the step past the last row
      // and not the arrival on it.
      if (DS->Eof() && FOptions.Contains(dgEditing) && !FReadOnly && DS->CanModify() && !DS->Modified() &&
          DS->State() != dsInsert)
        DS->Append();
      return Done();
    case VK_PRIOR:
      DS->MoveBy(-FDataLink->BufferCount());
      return Done();
    case VK_NEXT:
      DS->MoveBy(FDataLink->BufferCount());
      return Done();
    case VK_HOME:
      if (Ctrl) {
        DS->First();
        return Done();
      }
      break;
    case VK_END:
      if (Ctrl) {
        DS->Last();
        return Done();
      }
      break;
    case VK_INSERT:
      if (Shift.Empty() && FOptions.Contains(dgEditing) && !FReadOnly && DS->CanModify()) {
        DS->Insert();
        return Done();
      }
      break;
    case VK_DELETE:
      if (Ctrl && !FReadOnly && DS->CanModify() && !DS->IsEmpty()) {
        // Without dgConfirmDelete the record goes at once; with it, only Cancel stops the
        // deletion. The key counts as handled either way.
        if (!FOptions.Contains(dgConfirmDelete) ||
            MessageDlg(SDeleteRecordQuestion, mtConfirmation, mbOKCancel, 0) != mrCancel)
          DS->Delete();
        return Done();
      }
      break;
    case VK_ESCAPE:
      // While the editor holds typed text, Escape is left to the inherited handling. Only without
      // such text does it cancel the whole record.
      if (InplaceEditor() && InplaceEditor()->Shown() && InplaceEditor()->Modified()) break;
      DS->Cancel();
      return Done();
    case VK_RETURN:
      if (DS->State() == dsEdit || DS->State() == dsInsert) {
        UpdateText();
        // With the editor open the post is left to KeyPress, which acts only in that case, so one
        // press of Enter does not post from both places.
        if (!EditorMode()) DS->Post();
      }
      break;
    default: break;
  }
  TCustomGrid::KeyDown(Key, Shift);
}

void TCustomDBGrid::KeyPress(Char& Key)
{
  if (Key == 13 && FDataLink->Active() && EditorMode()) {
    TDataSet* DS = FDataLink->DataSet();
    // The typed text goes into the field before the post, or the record would be written without
    // it.
    UpdateText();
    if (DS->State() == dsEdit || DS->State() == dsInsert) DS->Post();
  }
  TCustomGrid::KeyPress(Key);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  // The cell is worked out before the inherited call, which may move the data set and scroll other
  // records under the mouse. OnCellClick comes after that call, so its handler finds the clicked
  // cell already selected. A click on the indicator has no column and raises neither event.
  TGridCoord Cell = MouseCoord(X, Y);
  if (Button == mbLeft && Cell.Y >= 0 && Cell.Y < TitleOffset()) {
    if (TColumn* Column = ColumnAt(Cell.X)) FOnTitleClick(Column);
  }
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Cell.Y >= TitleOffset())
    if (TColumn* Column = ColumnAt(Cell.X)) FOnCellClick(Column);
}

void TCustomDBGrid::DoExit()
{
  if (FDataLink->Active() && FOptions.Contains(dgCancelOnExit)) {
    TDataSet* DS = FDataLink->DataSet();
    // A new record in which nothing was entered is dropped when the focus leaves. One with changes
    // is kept, still unposted.
    if (DS->State() == dsInsert && !DS->Modified()) DS->Cancel();
  }
  TCustomGrid::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBGrid

CORVANE_PUBLISHED(TDBGrid, C)
{
  PublishLaterVersions(C);
  C.Property("Align", &TDBGrid::Align, &TDBGrid::SetAlign).Default(alNone);
  C.Property("Anchors", &TDBGrid::Anchors, &TDBGrid::SetAnchors).Default(TAnchors{akLeft, akTop}).Stored(&TDBGrid::IsAnchorsStored);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBGrid::BorderStyle, &TDBGrid::SetBorderStyle).Default(bsSingle);
  C.Property<Named::TColor>("Color", &TDBGrid::Color, &TDBGrid::SetColor).Default(clWindow).Stored(&TDBGrid::IsColorStored);
  C.Property("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns).Stored(&TDBGrid::IsColumnsStored);
  C.Property("Constraints", &TDBGrid::Constraints, &TDBGrid::SetConstraints);
  C.Property("Ctl3D", &TDBGrid::Ctl3D, &TDBGrid::SetCtl3D).Default(true);
  C.Property("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
  C.Property("DefaultDrawing", &TDBGrid::DefaultDrawing, &TDBGrid::SetDefaultDrawing).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TDBGrid::DragCursor, &TDBGrid::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TDBGrid::DragMode, &TDBGrid::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TDBGrid::Enabled, &TDBGrid::SetEnabled).Default(true);
  C.Property<Named::TColor>("FixedColor", &TDBGrid::FixedColor, &TDBGrid::SetFixedColor).Default(clBtnFace);
  C.Property("Font", &TDBGrid::Font, &TDBGrid::SetFont).Stored(&TDBGrid::IsFontStored);
  C.Property("Options", &TDBGrid::Options, &TDBGrid::SetOptions)
      .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                              dgConfirmDelete, dgCancelOnExit});
  C.Property("ParentColor", &TDBGrid::ParentColor, &TDBGrid::SetParentColor).Default(false);
  C.Property("ParentCtl3D", &TDBGrid::ParentCtl3D, &TDBGrid::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TDBGrid::ParentFont, &TDBGrid::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TDBGrid::ParentShowHint, &TDBGrid::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TDBGrid::PopupMenu, &TDBGrid::SetPopupMenu<TPopupMenu>);
  C.Property("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly).Default(false);
  C.Property("ShowHint", &TDBGrid::ShowHint, &TDBGrid::SetShowHint).Stored(&TDBGrid::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TDBGrid::TabOrder, &TDBGrid::SetTabOrder).Default(-1);
  C.Property("TabStop", &TDBGrid::TabStop, &TDBGrid::SetTabStop).Default(true);
  C.Property("TitleFont", &TDBGrid::TitleFont, &TDBGrid::SetTitleFont).Stored(&TDBGrid::IsTitleFontStored);
  C.Property("Visible", &TDBGrid::Visible, &TDBGrid::SetVisible).Default(true);
  // Events are published straight from their fields, with the same member given for reading and
  // writing, so assigning one has no side effect.
  C.Property("OnCellClick", &TDBGrid::FOnCellClick, &TDBGrid::FOnCellClick);
  C.Property("OnColEnter", &TDBGrid::FOnColEnter, &TDBGrid::FOnColEnter);
  C.Property("OnColExit", &TDBGrid::FOnColExit, &TDBGrid::FOnColExit);
  C.Property("OnDblClick", &TDBGrid::FOnDblClick, &TDBGrid::FOnDblClick);
  C.Property("OnDragDrop", &TDBGrid::FOnDragDrop, &TDBGrid::FOnDragDrop);
  C.Property("OnDragOver", &TDBGrid::FOnDragOver, &TDBGrid::FOnDragOver);
  C.Property("OnDrawColumnCell", &TDBGrid::FOnDrawColumnCell, &TDBGrid::FOnDrawColumnCell);
  C.Property("OnEditButtonClick", &TDBGrid::FOnEditButtonClick, &TDBGrid::FOnEditButtonClick);
  C.Property("OnEndDrag", &TDBGrid::FOnEndDrag, &TDBGrid::FOnEndDrag);
  C.Property("OnEnter", &TDBGrid::FOnEnter, &TDBGrid::FOnEnter);
  C.Property("OnExit", &TDBGrid::FOnExit, &TDBGrid::FOnExit);
  C.Property("OnKeyDown", &TDBGrid::FOnKeyDown, &TDBGrid::FOnKeyDown);
  C.Property("OnKeyPress", &TDBGrid::FOnKeyPress, &TDBGrid::FOnKeyPress);
  C.Property("OnKeyUp", &TDBGrid::FOnKeyUp, &TDBGrid::FOnKeyUp);
  C.Property("OnStartDrag", &TDBGrid::FOnStartDrag, &TDBGrid::FOnStartDrag);
  C.Property("OnTitleClick", &TDBGrid::FOnTitleClick, &TDBGrid::FOnTitleClick);
}

// Registering lets the streamer find these classes by name when a form is read.
void RegisterDBGrids() { RegisterClasses({TDBGrid::StaticClass(), TColumn::StaticClass()}); }
