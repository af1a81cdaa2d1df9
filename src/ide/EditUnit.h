#pragma once
// TEditForm: the one window in which units are edited, a page per unit, each page an editor view over the
// unit's text model, and a status bar. It holds the syntax parser that colours every unit and the settings
// in force (ValueSource, ValueMemo) beside the samples the options dialog edits (SampleMemoSource,
// SampleMemo), and carries out the editor commands the main window sends over the bus. Unit EditUnit.
// Windows only.
#include "editor/OCMemo.h"
#include "editor/ocstringParser.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Menus.h"

class TEditForm : public TForm {
  CORVANE_CLASS(TEditForm, TForm, "EditUnit")
public:
  explicit TEditForm(TComponent* AOwner);
  ~TEditForm() override;

  // A page for a new unit: a text model owned by the window, coloured by SyntaxParser, with ValueSource's
  // settings, and a view over it with ValueMemo's, on a new tab sheet captioned Caption (the unit's
  // name); then the page is shown. FileName is the unit's file, for the window's caption.
  void AddUnitPage(TOCMemo*& Memo, TMemoSource*& MemoSource, const String& Caption, const String& FileName);
  // The page of MemoSource is captioned Caption and shows the unit file FileName.
  void SetUnitPageCaption(TMemoSource* MemoSource, const String& Caption, const String& FileName);
  // Closes the page that shows MemoSource (the view and the model go with it); the window closes with its
  // last page.
  void CloseUnitPage(TMemoSource* MemoSource);
  // Shows the window (restored when minimised) at the page showing MemoSource, its view focused; with
  // Centre the cursor's line goes to the middle.
  void ShowUnitPage(TMemoSource* MemoSource, bool Centre);
  // The view on the active page, nullptr when none.
  TOCMemo* ActiveMemo() const;
  // The caption: the active unit's folder in upper case and its file name in lower case.
  void UpdateCaption();

  TPageControl* PageControl = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TOCParser* SyntaxParser = nullptr;
  TMemoSource* ValueSource = nullptr;
  TMemoSource* SampleMemoSource = nullptr;
  TOCMemo* ValueMemo = nullptr;
  TOCMemo* SampleMemo = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;

  // The settings in force (ValueSource, ValueMemo) kept under "Editor\": one value per setting and the
  // text styles as one binary value in the colour-scheme file format. Loading ignores every stored value
  // that is missing or bad, keeping the setting as it is.
  void SaveSettings();
  void LoadSettings();

  // The window closes only when it has no pages.
  bool CloseQuery() override;

protected:
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  TOCMemo* MemoOfPage(TTabSheet* Page) const;
  TOCMemo* PageMemo(TMemoSource* Source) const;
  void StateChange(TObject* Sender, TMemoStates State);
  void PageChange(TObject* Sender);
  void ClosePageClick(TObject* Sender);
  void ReadOnlyClick(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  // The editor commands of the bus.
  void OCMSearch(TMessage& Message);
  void OCMEdit(TMessage& Message);
  void OCMOptionsOpening(TMessage& Message);
  void OCMOptionsApplied(TMessage& Message);
  void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message);

  TMenuItem* FReadOnlyItem = nullptr;
  std::vector<std::pair<TMemoSource*, String>> FFiles;  // each page's unit file
};

// The window, made on first use with the application as its owner.
extern TEditForm* EditForm;
TEditForm* GetEditForm();
