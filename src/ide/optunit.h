#pragma once
// Unit optunit: the environment options dialog "Properties". It keeps no settings of its own: every control
// is property-bound to a sample object that the settings owners fill when the dialog is made
// (OCM_OPTIONSOPENING) and take back when Ok is pressed (OCM_OPTIONSAPPLIED). Five lead controls receive
// the samples; the others follow them through LinkedEditor. The layout is the stored one of the class.
// Also the design-time "Properties..." editors of the text model and the editor view, which open the
// dialog on a copy of the component's settings. Windows only.
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"

class TButton;
class TOCCollectSource;
class TOCCustomPropEditor;
class TOCTreeView;
class TPageControl;
class TSpeedButton;
class TTreeNode;

class TOptForm : public TForm {
  CORVANE_CLASS(TOptForm, TForm, "optunit")
public:
  explicit TOptForm(TComponent* AOwner);

  // The dialog made from its stored layout, owned by AOwner, with every settings owner's sample filled
  // and every page tab hidden.
  static TOptForm* Make(TComponent* AOwner);

  // The lead controls' objects (nil leaves a lead unbound): the inspector sample, the designer options,
  // the text model sample and the editor view sample; the element tree then shows the view's styles.
  void BindSamples(TPersistent* Inspector, TPersistent* DesignerOptions, TPersistent* MemoSource, TPersistent* Memo);
  // The named pages' tabs shown (or hidden); the first page with a visible tab becomes active.
  void ShowPages(const std::vector<String>& Names, bool Visible);
  // Every property-bound control enabled exactly when it has an object.
  void EnableBoundControls();
  // EnableBoundControls, then every label takes its focus control's enabled state.
  void UpdateControlStates();
  // Binds ElemName to the text style of the element tree's selection (nil without one).
  void SelectElement();

  TPageControl* PageControl1 = nullptr;
  TOCCustomPropEditor* RadioDelStyle = nullptr;
  TOCCustomPropEditor* DispGridCheck = nullptr;
  TOCCustomPropEditor* AutoIndentEdit = nullptr;
  TOCCustomPropEditor* DblClickEdit = nullptr;
  TOCCustomPropEditor* ElemName = nullptr;
  TOCTreeView* Elements = nullptr;
  TOCCollectSource* ElementsSource = nullptr;
  TButton *OkButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
  TButton *AliasesButton = nullptr, *DescriptionsButton = nullptr;
  TSpeedButton *OpenStylesButton = nullptr, *SaveStylesButton = nullptr, *MinusButton = nullptr,
               *PlusButton = nullptr;

protected:
  void Loaded() override;
  void Activate() override;

private:
  // Every typed value reaches its object; a refused one raises and the dialog stays open.
  void CommitEdits();
  void OkButtonClick(TObject* Sender);
  void AliasesButtonClick(TObject* Sender);
  void DescriptionsButtonClick(TObject* Sender);
  void StylesButtonClick(TObject* Sender);
  void MinusButtonClick(TObject* Sender);
  void PlusButtonClick(TObject* Sender);
  void ElementsChange(TObject* Sender, TTreeNode* Node);
};

// "Properties..." of a text model: the dialog's "Editor" page on a copy of the model's settings, which
// the model takes on Ok.
class TSourceEditor : public TComponentEditor {
  CORVANE_CLASS(TSourceEditor, TComponentEditor, "ocstring")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 1; }
};

// "Properties..." of an editor view: the pages "Editor", "Display" and "Colors" on copies of the view's
// and its text model's settings, which they take on Ok.
class TMemoEditor : public TComponentEditor {
  CORVANE_CLASS(TMemoEditor, TComponentEditor, "OCMemo")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 1; }
};

// The dialog as the environment's Tools command shows it: every page, bound to the inspector window's,
// the document manager's and the code editor window's samples, shown modally.
void ShowEnvironmentOptions(TPersistent* DesignerOptions);
