/*
 * Builds the find, replace and go-to-line dialogs in code and runs them against a text source. A
 * search dialog edits its own copy of the search options through controls bound to properties by
 * name. Its life has a fixed order: construct and bind, let the text source prepare the copy, show
 * it modally, commit the typed texts, copy the result to the global options, then start the search
 * or replace. The go-to-line form has no bound controls and passes its number through a plain edit
 * field.
 */
#include "editor/OCSearchDialogs.h"

#include "editor/ocstring.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenForms.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TSrchDialog, C) {}
CORVANE_PUBLISHED(TReplDialog, C) {}
CORVANE_PUBLISHED(TGoToForm, C) {}

namespace {
void SetUpDialog(TForm* Form, const String& Caption, Integer Width, Integer Height)
{
  Form->SetCaption(Caption);
  Form->SetBorderStyle(bsDialog);
  Form->SetPosition(poScreenCenter);
  Form->SetClientWidth(Width);
  Form->SetClientHeight(Height);
}

// Result is what ends ShowModal when the button is clicked; mrNone, as for Help, leaves the dialog
// open.
TButton* NewButton(TForm* Form, const String& Caption, TModalResult Result, Integer Left, Integer Top)
{
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(Left, Top, 75, 25);
  Button->SetCaption(Caption);
  Button->SetModalResult(Result);
  return Button;
}

// Owner and Parent differ on purpose: the parent places the control on screen, while the owner is
// the form, whose component list BindControls walks.
TGroupBox* NewGroup(TForm* Owner, TWinControl* Parent, const String& Caption, Integer Left, Integer Top,
                    Integer Width, Integer Height)
{
  auto* Group = new TGroupBox(Owner);
  Group->SetParent(Parent);
  Group->SetBounds(Left, Top, Width, Height);
  Group->SetCaption(Caption);
  return Group;
}

// Only names the property; the control has no object to read it from until BindControls gives it
// one.
template <class T>
T* NewBound(TForm* Owner, TWinControl* Parent, const String& Caption, const String& PropName, Integer Left,
            Integer Top, Integer Width)
{
  auto* Control = new T(Owner);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, 17);
  Control->SetCaption(Caption);
  Control->SetPropName(PropName);
  return Control;
}

// Radios that share PropName act as one choice: each stands for one value of the property, given
// as the enumerator's name, such as "sdBackward". Nothing checks these strings at compile time, so
// a rename in TSearchOptions must be repeated here.
TOCPropRadioButton* NewRadio(TForm* Owner, TGroupBox* Group, const String& Caption, const String& PropName,
                             const String& Value, Integer Top)
{
  auto* Radio = NewBound<TOCPropRadioButton>(Owner, Group, Caption, PropName, 8, Top, Group->Width() - 16);
  Radio->SetCheckedValue(Value);
  return Radio;
}

TLabel* NewLabel(TForm* Owner, TWinControl* Parent, const String& Caption, Integer Left, Integer Top)
{
  auto* Label = new TLabel(Owner);
  Label->SetParent(Parent);
  Label->SetLeft(Left);
  Label->SetTop(Top);
  Label->SetCaption(Caption);
  return Label;
}

TOCPropEditor* NewTextField(TForm* Owner, TWinControl* Parent, TLabel* Label, const String& PropName, Integer Top)
{
  auto* Edit = new TOCPropEditor(Owner);
  Edit->SetParent(Parent);
  Edit->SetBounds(96, Top, 224, 21);
  Edit->SetPropName(PropName);
  Label->SetFocusControl(Edit);
  return Edit;
}
}  // namespace

// --- TSrchDialog

TSrchDialog::TSrchDialog(TComponent* AOwner) : TSrchDialog(AOwner, "Find Text", 0)
{
  // The shared constructor leaves OK at 24 to make room for a button at 104; this dialog has none
  // there, so OK takes that place.
  OkButton->SetLeft(104);
  CancelButton->SetLeft(184);
  HelpButton->SetLeft(264);
  BindControls();
}

// The form's style and size come first: changing them later makes the windows anew, and a bound control
// made anew shows again the value it had then.
TSrchDialog::TSrchDialog(TComponent* AOwner, const String& Caption, Integer Extra)
    : TForm(AOwner), FOptions(std::make_unique<TSearchOptions>())
{
  // Extra is the height of the additional text row: with 28 the client height is 327, the groups
  // start at 68 instead of 40 and the buttons at 294 instead of 266.
  SetUpDialog(this, Caption, 352, 299 + Extra);
  // The copy has just loaded the kept settings; the global options replace them because they hold
  // this session's values, including the ones that are not kept.
  if (SearchOptions) FOptions->Assign(SearchOptions);

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetBounds(8, 8, 336, 250 + Extra);
  FindPage = NewTabSheet(PageControl1);
  FindPage->SetName("FindPage");
  FindPage->SetCaption("Find");
  FindInFilesPage = NewTabSheet(PageControl1);
  FindInFilesPage->SetName("FindInFilesPage");
  FindInFilesPage->SetCaption("Find in Files");
  FindInFilesPage->SetTabVisible(false);
  PageControl1->SetActivePage(FindPage);

  TextLabel = NewLabel(this, FindPage, "&Text to find:", 8, 12);
  TextToFindEdit = NewTextField(this, FindPage, TextLabel, "TextToFind", 8);

  const Integer Top = 40 + Extra;
  OptionsGroup = NewGroup(this, FindPage, "Options", 8, Top, 160, 100);
  CaseSensitiveCheck = NewBound<TOCPropCheckBox>(this, OptionsGroup, "&Case sensitive", "CaseSensitive", 8, 18, 144);
  WholeWordsCheck = NewBound<TOCPropCheckBox>(this, OptionsGroup, "&Whole words only", "WholeWordsOnly", 8, 38, 144);
  RegularExprCheck = NewBound<TOCPropCheckBox>(this, OptionsGroup, "&Regular expressions", "RegularExpr", 8, 58, 144);
  RegularExprCheck->SetEnabled(false);  // kept, but searching has no regular expressions

  DirectionGroup = NewGroup(this, FindPage, "Direction", 176, Top, 144, 100);
  ForwardRadio = NewRadio(this, DirectionGroup, "Forwar&d", "Direction", "sdForward", 18);
  BackwardRadio = NewRadio(this, DirectionGroup, "&Backward", "Direction", "sdBackward", 38);

  ScopeGroup = NewGroup(this, FindPage, "Scope", 8, Top + 108, 160, 64);
  GlobalRadio = NewRadio(this, ScopeGroup, "&Global", "Scope", "ssGlobal", 18);
  SelectedRadio = NewRadio(this, ScopeGroup, "&Selected text", "Scope", "ssSelectedText", 38);

  OriginGroup = NewGroup(this, FindPage, "Origin", 176, Top + 108, 144, 64);
  FromCursorRadio = NewRadio(this, OriginGroup, "&From cursor", "Origin", "soFromCursor", 18);
  EntireScopeRadio = NewRadio(this, OriginGroup, "&Entire scope", "Origin", "soEntireScope", 38);

  const Integer ButtonTop = 266 + Extra;
  OkButton = NewButton(this, "OK", mrOk, 24, ButtonTop);
  OkButton->SetDefault(true);
  CancelButton = NewButton(this, "Cancel", mrCancel, 184, ButtonTop);
  CancelButton->SetCancel(true);
  HelpButton = NewButton(this, "Help", mrNone, 264, ButtonTop);
  SetActiveControl(TextToFindEdit);
}

// The options copy saves nothing when it is freed, since only the global instance does.
TSrchDialog::~TSrchDialog() = default;

// Reaches the controls that exist at the time of the call, so each dialog's constructor calls it
// last. Labels, groups and buttons fail the cast and are passed over.
void TSrchDialog::BindControls()
{
  for (Integer I = 0; I < ComponentCount(); ++I)
    if (auto* Edit = dynamic_cast<TOCCustomPropEditor*>(Components(I))) Edit->SetComponent(FOptions.get());
}

// Only the text fields: check boxes and radio buttons write when clicked, and a radio button's write tells
// every bound control to show its property again, which would drop a text not yet committed.
void TSrchDialog::CommitTexts()
{
  for (Integer I = 0; I < ComponentCount(); ++I)
    if (auto* Edit = dynamic_cast<TOCPropEditor*>(Components(I))) Edit->Perform(OCM_REFRESHEDIT, 0, 0);
}

// --- TReplDialog

TReplDialog::TReplDialog(TComponent* AOwner) : TSrchDialog(AOwner, "Replace Text", 28)
{
  // The row sits 28 below the text to find (12 to 40 for the label, 8 to 36 for the field), in the
  // space Extra opened above the groups.
  ReplaceLabel = NewLabel(this, FindPage, "&Replace with:", 8, 40);
  ReplaceWithEdit = NewTextField(this, FindPage, ReplaceLabel, "ReplaceWith", 36);
  PromptCheck = NewBound<TOCPropCheckBox>(this, OptionsGroup, "&Prompt on Replace", "PromptOnReplace", 8, 78, 144);
  // Fits between OK, which ends at 24 + 75 = 99, and Cancel at 184.
  ReplaceAllButton = NewButton(this, "Replace &All", mrAll, 104, OkButton->Top());
  // The tab order follows the fields: the replacement text right after the text to find.
  ReplaceWithEdit->SetTabOrder(TextToFindEdit->TabOrder() + 1);
  // Made after Help, the button would otherwise be reached last instead of between OK and Cancel.
  ReplaceAllButton->SetTabOrder(OkButton->TabOrder() + 1);
  // Not done by the shared constructor, so that the replacement field and the prompt box are bound
  // too.
  BindControls();
}

// --- TGoToForm

TGoToForm::TGoToForm(TComponent* AOwner) : TForm(AOwner)
{
  SetUpDialog(this, "Go to Line Number", 272, 84);
  LineLabel = NewLabel(this, this, "&Enter new line number:", 8, 12);
  LineEdit = new TEdit(this);
  LineEdit->SetName("LineEdit");
  LineEdit->SetParent(this);
  LineEdit->SetBounds(8, 28, 256, 21);
  LineEdit->SetText("0");
  LineLabel->SetFocusControl(LineEdit);
  OkButton = NewButton(this, "Ok", mrOk, 32, 56);
  OkButton->SetDefault(true);
  CancelButton = NewButton(this, "Cancel", mrCancel, 112, 56);
  CancelButton->SetCancel(true);
  HelpButton = NewButton(this, "Help", mrNone, 192, 56);
  SetActiveControl(LineEdit);
}

// --- The operations

namespace {
// The dialog's options as the text model prepares them (the word at the cursor, the selection as the
// scope), shown by its controls.
void PrepareDialog(TSrchDialog& Dialog, TMemoSource& Source)
{
  // The controls were bound during construction and show the earlier values, so they are
  // configured again once the copy has changed. The global options are not touched here.
  Source.PrepareSearchOptions(*Dialog.Options());
  for (Integer I = 0; I < Dialog.ComponentCount(); ++I)
    if (auto* Edit = dynamic_cast<TOCCustomPropEditor*>(Dialog.Components(I))) Edit->ConfigureEditor();
}
}  // namespace

void ShowFindDialog(TMemoSource& Source)
{
  std::unique_ptr<TSrchDialog> Dialog(new TSrchDialog(Application));
  PrepareDialog(*Dialog, Source);
  if (Dialog->ShowModal() != mrOk) return;
  // Must precede Assign, or a text still being typed would be missing from the global options.
  Dialog->CommitTexts();

  if (!SearchOptions) return;
  SearchOptions->Assign(Dialog->Options());
  // FindNext clears this flag and the dialog's copy inherits it cleared; without setting it again
  // the chosen origin would be ignored.
  SearchOptions->SetFirstSearch(true);
  SearchOptions->SetInReplace(false);
  SearchOptions->SetShowNotFound(true);
  Source.FindNext();
}

// Unlike the find dialog, this one copies its options to the global ones before looking at the
// result, so a cancelled dialog still leaves its entries there but replaces nothing.
void ShowReplaceDialog(TMemoSource& Source)
{
  std::unique_ptr<TReplDialog> Dialog(new TReplDialog(Application));
  PrepareDialog(*Dialog, Source);
  const Integer Result = Dialog->ShowModal();
  Dialog->CommitTexts();
  // Clears a flag left by an earlier Replace All, or by the answer All to a prompt, which would
  // make OK replace every occurrence.
  if (Result == mrOk) Dialog->Options()->SetReplaceAll(false);
  if (Result == mrAll) Dialog->Options()->SetReplaceAll(true);
  if (!SearchOptions) return;
  SearchOptions->Assign(Dialog->Options());
  if (Result != mrOk && Result != mrAll) return;
  SearchOptions->SetFirstSearch(true);
  SearchOptions->SetInReplace(true);
  // Replace switches the report off after its first step, so each new run has to switch it on.
  SearchOptions->SetShowNotFound(true);
  Source.Replace();
}

// Line is both the number first shown and the result. It is written only after OK with a valid
// number, so on false the caller's value is unchanged; " 12 " is trimmed and gives 12.
bool GoToLine(Integer& Line)
{
  std::unique_ptr<TGoToForm> Form(new TGoToForm(Application));
  Form->LineEdit->SetText(IntToStr(Line));
  if (Form->ShowModal() != mrOk) return false;
  Integer Value = 0;
  if (!TryStrToInt(Trim(Form->LineEdit->Text()), Value)) return false;
  Line = Value;
  return true;
}

void ShowGoToLineDialog(TMemoSource& Source)
{
  Integer Line = Source.CursorLine() + 1;
  if (GoToLine(Line)) Source.MoveCursorTo(0, Line - 1);
}
