/*
 * Edits a file dialog's filter string as a grid of names and patterns. SetFilter splits the string
 * into grid rows, and Filter joins the rows into a string again. TFilterPropertyEdit runs the form
 * between these two calls and stores the result after OK.
 */
#include "designer/fltred.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TFilterEditorForm, C) {}
CORVANE_PUBLISHED(TFilterPropertyEdit, C) {}

TFilterEditorForm::TFilterEditorForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("FilterEditorForm");
  DesignerDialogs::SetUpDialog(this, "Filter Editor", 302, 183);
  Font()->SetName("Arial");
  FilterGrid = new TStringGrid(this);
  FilterGrid->SetName("FilterGrid");
  FilterGrid->SetParent(this);
  FilterGrid->SetBounds(6, 6, 290, 138);
  FilterGrid->SetColCount(2);
  // The extra row is the fixed header, so data starts at grid row 1.
  FilterGrid->SetRowCount(MinFilterRows + 1);
  FilterGrid->SetFixedCols(0);
  FilterGrid->SetFixedRows(1);
  FilterGrid->SetDefaultColWidth(125);
  FilterGrid->SetDefaultRowHeight(18);
  FilterGrid->SetScrollBars(ssVertical);
  FilterGrid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs,
                                      goAlwaysShowEditor});
  OkButton = DesignerDialogs::NewButton(this, "Ok", mrOk, 60, 152);
  OkButton->SetDefault(true);
  CancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 140, 152);
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(this, "&Help", mrNone, 220, 152);
  FilterGrid->SetCells(0, 0, "Filter Name");
  FilterGrid->SetCells(1, 0, "Filter");
  const Integer Width = FilterGrid->ClientWidth();
  // Halves the client width, less two pixels in the second column: a width of 285 gives 142 and
  // 141.
  FilterGrid->SetColWidths(0, Width / 2);
  FilterGrid->SetColWidths(1, Width - Width / 2 - 2);
}

void TFilterEditorForm::SetFilter(const String& Filter)
{
  std::vector<TFilterRow> Rows = SplitFilter(Filter);
  FilterGrid->SetRowCount(FilterGridRows(Filter) + 1);
  for (Integer Row = 1; Row < FilterGrid->RowCount(); ++Row) {
    // Grid row 1 shows Rows[0]. Rows beyond the parsed ones are blanked, which also removes text
    // from an earlier filter.
    const bool Held = size_t(Row - 1) < Rows.size();
    FilterGrid->SetCells(0, Row, Held ? Rows[size_t(Row - 1)].Name : String());
    FilterGrid->SetCells(1, Row, Held ? Rows[size_t(Row - 1)].Pattern : String());
  }
  FilterGrid->SetCol(0);
  // Starts at row 2, or at the last row when the grid is shorter.
  FilterGrid->SetRow(std::min<Integer>(2, FilterGrid->RowCount() - 1));
}

String TFilterEditorForm::Filter() const
{
  std::vector<TFilterRow> Rows;
  // Blank rows are passed to JoinFilter too, in grid order.
  for (Integer Row = 1; Row < FilterGrid->RowCount(); ++Row)
    Rows.push_back({FilterGrid->Cells(0, Row), FilterGrid->Cells(1, Row)});
  return JoinFilter(Rows);
}

void TFilterPropertyEdit::Edit()
{
  auto Form = std::make_unique<TFilterEditorForm>(nullptr);
  Form->SetFilter(GetStrValue());
  if (Form->ShowModal() == mrOk) {
    Form->FilterGrid->SetEditorMode(false);  // a cell still being typed counts
    SetStrValue(Form->Filter());
  }
}

void RegisterFilterEditor()
{
  // The property's own type is taken from its type information, so the registration matches it
  // exactly; if the property is not found, nothing is registered.
  if (PPropInfo Filter = GetPropInfo(TOpenDialog::StaticClass(), "Filter"))
    RegisterPropertyEditor<TFilterPropertyEdit>(Filter->PropType(), TOpenDialog::StaticClass(), "Filter");
}
