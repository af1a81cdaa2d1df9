/*
 * Runs the modal input mask editor and makes it, with the masked text editor, reachable from mask
 * properties in the designer. A user's change goes into FBoxes, which works out the other boxes,
 * and ShowBoxes then writes the result back to the controls with FQuiet raised, so their change
 * notices are ignored. The global MaskFilePath has to be set before a form is built, because the
 * constructor loads the mask list from it. The property editor carries that path from and to the
 * registry around each run.
 */
#include "designer/MaskPr.h"

#include "designer/DesignerDialogs.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "platform/classes/MaskUtils.h"
#include "platform/os/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/Variants.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TMaskEditForm, C) {}
CORVANE_PUBLISHED(TEditMaskPropEdit, C) {}
CORVANE_PUBLISHED(TMaskEditTextPropEdit, C) {}

String MaskFilePath;

namespace {

const char* const MaskPathSetting = "PropEdit\\DEMPath";

// The focus control lets the "&" letter of the caption move the focus to that edit, so the edit
// has to exist before its label.
TLabel* NewLabel(TWinControl* Parent, const String& Caption, TWinControl* Focus, Integer Left, Integer Top)
{
  auto* Label = new TLabel(Parent->Owner());
  Label->SetParent(Parent);
  Label->SetBounds(Left, Top, 150, 16);
  Label->SetCaption(Caption);
  Label->SetFocusControl(Focus);
  return Label;
}

}  // namespace

TMaskEditForm::TMaskEditForm(TComponent* AOwner) : TForm(AOwner), Masks(std::make_unique<TStringList>())
{
  SetName("MaskEditForm");
  DesignerDialogs::SetUpDialog(this, "Input Mask Editor", 458, 204);
  Font()->SetName("Arial");

  InputMaskEdit = new TEdit(this);
  InputMaskEdit->SetName("InputMaskEdit");
  InputMaskEdit->SetParent(this);
  InputMaskEdit->SetBounds(8, 24, 200, 22);
  NewLabel(this, "&Input Mask", InputMaskEdit, 8, 6);
  BlankEdit = new TEdit(this);
  BlankEdit->SetName("BlankEdit");
  BlankEdit->SetParent(this);
  BlankEdit->SetBounds(8, 72, 30, 22);
  BlankEdit->SetMaxLength(1);
  BlankEdit->SetText("_");
  NewLabel(this, "Character for &Blanks", BlankEdit, 8, 54);
  SaveLiteral = new TCheckBox(this);
  SaveLiteral->SetName("SaveLiteral");
  SaveLiteral->SetParent(this);
  SaveLiteral->SetBounds(8, 102, 200, 18);
  SaveLiteral->SetCaption("Save &Literal Characters");
  TestGroup = new TGroupBox(this);
  TestGroup->SetName("TestGroup");
  TestGroup->SetParent(this);
  TestGroup->SetBounds(8, 126, 200, 50);
  TestGroup->SetCaption("&Test Input");
  TestEdit = new TMaskEdit(this);
  TestEdit->SetName("TestEdit");
  TestEdit->SetParent(TestGroup);
  TestEdit->SetBounds(8, 20, 180, 22);

  MaskGrid = new TStringGrid(this);
  MaskGrid->SetName("MaskGrid");
  MaskGrid->SetParent(this);
  MaskGrid->SetBounds(220, 24, 230, 138);
  MaskGrid->SetColCount(2);
  MaskGrid->SetFixedCols(0);
  MaskGrid->SetFixedRows(0);
  MaskGrid->SetDefaultColWidth(105);
  MaskGrid->SetDefaultRowHeight(20);
  MaskGrid->SetOptions(TGridOptions{goRowSelect});
  MaskButton = DesignerDialogs::NewButton(this, "&Masks...", mrNone, 8, 178);
  OkButton = DesignerDialogs::NewButton(this, "Ok", mrOk, 214, 172);
  OkButton->SetDefault(true);
  CancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 294, 172);
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(this, "&Help", mrNone, 374, 172);
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetDefaultExt("DEM");
  OpenDialog->SetTitle("Open Mask File");
  OpenDialog->SetOptions(TOpenOptions{ofHideReadOnly, ofFileMustExist});
  OpenDialog->SetFilter("Edit masks (*.dem)|*.dem|All files (*.*)|*.*");

  InputMaskEdit->FOnChange = Bind<&TMaskEditForm::MaskChanged>(this);
  BlankEdit->FOnChange = Bind<&TMaskEditForm::BlankChanged>(this);
  SaveLiteral->FOnClick = Bind<&TMaskEditForm::SaveLiteralClick>(this);
  MaskGrid->FOnClick = Bind<&TMaskEditForm::GridClick>(this);
  MaskButton->FOnClick = Bind<&TMaskEditForm::MaskButtonClick>(this);
  HandleNeeded();  // the reactions come from the controls' own change notices
  // FBoxes starts with an empty mask, "_" and SaveLiteral true, so this call ticks the check box.
  // The handlers are bound by now, but FQuiet keeps them silent.
  ShowBoxes();

  try {
    // The remembered path may name a file that is damaged by now. The error is shown and the
    // built-in list taken instead, so the dialog still opens.
    LoadMasks(MaskFilePath);
  } catch (const EMaskFileError& E) {
    Application->ShowException(E);
    LoadMasks(String());
  }
}

void TMaskEditForm::LoadMasks(const String& FileName)
{
  // Read into a local list first: Masks and the grid are touched only after the read has
  // succeeded.
  TStringList Lines;
  if (!FileName.empty() && FileExists(FileName)) ReadMaskFile(FileName, Lines);
  else DefaultMaskLines(Lines);
  Masks->Assign(&Lines);
  // An empty file gives no lines, but the grid keeps one row with empty cells. GridClick ignores
  // that row, because its index is not below Masks->Count().
  MaskGrid->SetRowCount(std::max<Integer>(1, Masks->Count()));
  for (Integer Row = 0; Row < MaskGrid->RowCount(); ++Row) {
    TMaskRowCells Cells = Row < Masks->Count() ? MaskRowCells(Masks->Strings(Row)) : TMaskRowCells{};
    MaskGrid->SetCells(0, Row, Cells.Description);
    MaskGrid->SetCells(1, Row, Cells.Sample);
  }
  // A client width of 226 gives columns of 112 and 113, so both fit without scrolling sideways.
  const Integer Width = MaskGrid->ClientWidth();
  MaskGrid->SetColWidths(0, Width / 2 - 1);
  MaskGrid->SetColWidths(1, Width / 2);
  MaskGrid->SetRow(0);
}

// The boxes follow FBoxes, where the reactions run: each control is written quietly, only where it differs,
// so no reaction runs twice and none inside a control's own change notice.
void TMaskEditForm::ShowBoxes()
{
  ++FQuiet;
  // Runs on an exception too, so a failed write cannot leave the handlers mute. A counter instead
  // of a flag lets calls nest.
  TScopeExit Done([this] { --FQuiet; });
  if (InputMaskEdit->Text() != FBoxes.Mask) InputMaskEdit->SetText(FBoxes.Mask);
  if (BlankEdit->Text() != FBoxes.Blank) BlankEdit->SetText(FBoxes.Blank);
  if (SaveLiteral->Checked() != FBoxes.SaveLiteral) SaveLiteral->SetChecked(FBoxes.SaveLiteral);
  // Text typed under the old mask need not fit the new one, so the test edit is emptied with a
  // mask change; an unchanged mask keeps what was typed.
  if (TestEdit->EditMask() != FBoxes.Mask) {
    TestEdit->SetEditMask(FBoxes.Mask);
    TestEdit->SetText(String());
  }
}

void TMaskEditForm::SetMask(const String& Text)
{
  FBoxes.SetMask(Text);
  ShowBoxes();
}

String TMaskEditForm::Mask() const { return FBoxes.Mask; }

void TMaskEditForm::MaskChanged(TObject*)
{
  if (FQuiet > 0) return;
  // The text may come back completed: "0" entered into an empty mask box while the check box is
  // ticked makes FBoxes.Mask "0;0;_", and ShowBoxes then rewrites the box and removes the tick.
  FBoxes.SetMask(InputMaskEdit->Text());
  ShowBoxes();
}

void TMaskEditForm::BlankChanged(TObject*)
{
  if (FQuiet > 0) return;
  FBoxes.SetBlank(BlankEdit->Text());
  ShowBoxes();
}

void TMaskEditForm::SaveLiteralClick(TObject*)
{
  if (FQuiet > 0) return;
  FBoxes.SetSaveLiteral(SaveLiteral->Checked());
  ShowBoxes();
}

void TMaskEditForm::GridClick(TObject*)
{
  // Grid rows and Masks share their index, since empty lines of the list are rows as well. Such a
  // row has an empty mask, so clicking it clears the mask box.
  const Integer Row = MaskGrid->Row();
  if (Row < 0 || Row >= Masks->Count()) return;
  SetMask(MaskOfLine(Masks->Strings(Row)));
}

void TMaskEditForm::MaskButtonClick(TObject*)
{
  OpenDialog->SetFileName(MaskFilePath);
  if (!OpenDialog->Execute()) return;
  LoadMasks(OpenDialog->FileName());  // a damaged file raises here: the list and the path stay
  MaskFilePath = OpenDialog->FileName();
}

bool EditInputMask(String& Mask, String& Path)
{
  MaskFilePath = Path;
  auto Form = std::make_unique<TMaskEditForm>(Application);
  // The mask keeps its own blank character: its reaction sets the blank box from the mask.
  Form->SetMask(Mask);
  const bool Ok = Form->ShowModal() == mrOk;
  if (Ok) Mask = Form->Mask();
  Path = MaskFilePath;
  return Ok;
}

void TEditMaskPropEdit::Edit()
{
  String Mask = GetStrValue();
  String Path;
  try {
    Variant Stored;
    ReadFromRegistry(MaskPathSetting, Variant(String()), Stored);
    Path = String(Stored);
  } catch (const ERegistryException&) {  // stored as another type: no path
    Path.clear();
  }
  if (EditInputMask(Mask, Path)) SetStrValue(Mask);  // SetStrValue tells the designer
  // Written after Cancel as well: a list file picked with the Masks button is remembered even when
  // the mask is not taken over.
  WriteToRegistry(MaskPathSetting, Variant(Path));
}

void TMaskEditTextPropEdit::Edit()
{
  // The mask comes from the first selected component. If that is no mask edit, no editor opens and
  // the value stays.
  auto* Edit = dynamic_cast<TCustomMaskEdit*>(GetComponent(0));
  String Text = GetStrValue();
  if (Edit && EditMaskedText(Edit->EditMask(), Text)) SetStrValue(Text);  // SetStrValue tells the designer
}

void RegisterMaskEditors()
{
  // The registration is keyed on the property's own type, so nothing is registered when the class
  // publishes no Text.
  if (PPropInfo Text = GetPropInfo(TMaskEdit::StaticClass(), "Text"))
    RegisterPropertyEditor<TMaskEditTextPropEdit>(Text->PropType(), TMaskEdit::StaticClass(), "Text");
  // The verbs need the application object; the two property editors are registered with or without
  // it.
  if (OCApplication) {
    TActionList* Actions = OCApplication->Actions();
    Actions->RegisterComponentAction(occonst::LoadStr(occonst::SInputMaskEditor), "", TMaskEdit::StaticClass(), "EditMask");
    Actions->RegisterComponentAction(occonst::LoadStr(occonst::SMaskedTextEditor), "", TMaskEdit::StaticClass(), "Text");
  }
  // The type as the mask edit publishes it (an edit mask is a type of its own).
  if (PPropInfo EditMask = GetPropInfo(TMaskEdit::StaticClass(), "EditMask"))
    RegisterPropertyEditor<TEditMaskPropEdit>(EditMask->PropType(), nullptr, "EditMask");
}
