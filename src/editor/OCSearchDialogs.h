#pragma once
// The find, replace and go-to-line dialogs, and the text model's operations that show them. Each option
// dialog edits a copy of SearchOptions through property-bound controls; what it confirmed goes back to
// SearchOptions, and the search runs in the text model (OCSearch.cpp). Unit ocsearch. Windows only.
#include <memory>

#include "editor/OCSearch.h"
#include "platform/controls/Forms.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TMemoSource;
class TOCPropCheckBox;
class TOCPropEditor;
class TOCPropRadioButton;
class TPageControl;
class TTabSheet;

// "Find Text": the text to find and the options, on the page "Find" (the page "Find in Files" is there but
// never shown). The controls edit Options(), the dialog's own copy of SearchOptions.
class TSrchDialog : public TForm {
  CORVANE_CLASS(TSrchDialog, TForm, "ocsearch")
public:
  explicit TSrchDialog(TComponent* AOwner);
  ~TSrchDialog() override;

  TSearchOptions* Options() const { return FOptions.get(); }
  // The texts typed reach Options (a text field writes when it is left, or when asked).
  void CommitTexts();

  TPageControl* PageControl1;
  TTabSheet* FindPage;
  TTabSheet* FindInFilesPage;
  TLabel* TextLabel;
  TOCPropEditor* TextToFindEdit;
  TGroupBox* OptionsGroup;
  TOCPropCheckBox* CaseSensitiveCheck;
  TOCPropCheckBox* WholeWordsCheck;
  TOCPropCheckBox* RegularExprCheck;
  TGroupBox* DirectionGroup;
  TOCPropRadioButton* ForwardRadio;
  TOCPropRadioButton* BackwardRadio;
  TGroupBox* ScopeGroup;
  TOCPropRadioButton* GlobalRadio;
  TOCPropRadioButton* SelectedRadio;
  TGroupBox* OriginGroup;
  TOCPropRadioButton* FromCursorRadio;
  TOCPropRadioButton* EntireScopeRadio;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;

protected:
  // Made with room for a text field more (the replace dialog's): the option groups move down by Extra
  // pixels.
  TSrchDialog(TComponent* AOwner, const String& Caption, Integer Extra);
  // Binds every property-bound control of the dialog to Options().
  void BindControls();

  std::unique_ptr<TSearchOptions> FOptions;
};

// "Replace Text": the find dialog's controls, the text to replace with and "&Prompt on Replace"; its
// "Replace &All" button closes it with mrAll.
class TReplDialog : public TSrchDialog {
  CORVANE_CLASS(TReplDialog, TSrchDialog, "ocsearch")
public:
  explicit TReplDialog(TComponent* AOwner);

  TLabel* ReplaceLabel;
  TOCPropEditor* ReplaceWithEdit;
  TOCPropCheckBox* PromptCheck;
  TButton* ReplaceAllButton;
};

// "Go to Line Number": a line number typed into LineEdit.
class TGoToForm : public TForm {
  CORVANE_CLASS(TGoToForm, TForm, "ocsearch")
public:
  explicit TGoToForm(TComponent* AOwner);

  TLabel* LineLabel;
  TEdit* LineEdit;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;
};

// The find dialog over Source; on OK its options become SearchOptions and the first match is searched for.
void ShowFindDialog(TMemoSource& Source);
// The replace dialog over Source; its options become SearchOptions however it closed (also by Cancel), and
// OK or Replace All start replacing.
void ShowReplaceDialog(TMemoSource& Source);
// The go-to-line dialog seeded with the cursor's line; on OK the cursor goes to the start of the line
// entered.
void ShowGoToLineDialog(TMemoSource& Source);
// Shows the go-to-line dialog with Line: true on OK with a number entered, which then replaces Line; a text
// that is no number gives false and leaves Line alone.
bool GoToLine(Integer& Line);
