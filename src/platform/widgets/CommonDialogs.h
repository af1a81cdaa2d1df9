#pragma once
// The class library's Dialogs unit, its components: the common dialogs of Windows (open, save, font,
// colour, print, printer set-up, find, replace) placed on a form. Each asks its question through the
// interaction service (platform/controls/Dialogs.h): the desktop service shows the real dialog, a test's
// scripted service answers it. Windows only.
#include <memory>

#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Graphics.h"

namespace Named {
// A window handle as the class library's events pass it: 32 bits, which Windows guarantees a handle fits.
CORVANE_NAMED_TYPE(HWND, Cardinal);
}  // namespace Named

CORVANE_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
             ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
             ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
             ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing);
CORVANE_SET(TOpenOptions, TOpenOption);
CORVANE_ENUM(TFileEditStyle, fsEdit, fsComboBox);

CORVANE_ENUM(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist,
             fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp,
             fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton);
CORVANE_SET(TFontDialogOptions, TFontDialogOption);
CORVANE_ENUM(TFontDialogDevice, fdScreen, fdPrinter, fdBoth);
CORVANE_EVENT(TFDApplyEvent, void(TObject* Sender, Named::HWND Wnd));

CORVANE_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor);
CORVANE_SET(TColorDialogOptions, TColorDialogOption);

CORVANE_ENUM(TPrintRange, prAllPages, prSelection, prPageNums);
CORVANE_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile);
CORVANE_SET(TPrintDialogOptions, TPrintDialogOption);

CORVANE_ENUM(TFindOption, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
             frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord,
             frShowHelp);
CORVANE_SET(TFindOptions, TFindOption);

namespace CommonDialogsConst {
inline constexpr const char* SInvalidFilter = "Invalid filter '%s': %s";
inline constexpr const char* SFilterNoPattern = "the entry '%s' has no pattern";
inline constexpr const char* SInvalidCustomColor = "Invalid custom colour '%s': a colour is written in hexadecimal";
}  // namespace CommonDialogsConst

// The base of the common dialog components: Execute shows the dialog; OnShow and OnClose come as its window
// opens and closes.
class TCommonDialog : public TComponent {
  CORVANE_CLASS(TCommonDialog, TComponent, "Dialogs")
public:
  explicit TCommonDialog(TComponent* AOwner);

  // True when the user accepted (a modeless dialog: when it opened).
  virtual bool Execute() = 0;

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  // The dialog's window while it is open, nullptr otherwise (and while a scripted service answers).
  HWND Handle() const { return FHandle; }
  TNotifyEvent OnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent Value) { FOnClose = Value; }
  TNotifyEvent OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }

protected:
  virtual void DoClose();
  virtual void DoShow();
  // The notifications of the dialog shown now: Show and Close to DoShow and DoClose (Handle set between
  // them), the others to Other.
  TDialogNotify Notifier(std::function<bool(TDialogEvent Event, HWND Dialog)> Other = {});

  HWND FHandle = nullptr;

private:
  bool FCtl3D = true;
  Integer FHelpContext = 0;
  TNotifyEvent FOnClose;
  TNotifyEvent FOnShow;
};

// The open dialog. Filter is "text|pattern|text|pattern", FilterIndex 1-based; when accepted FileName is
// the (first) file chosen and Files every one, with full Windows paths.
class TOpenDialog : public TCommonDialog {
  CORVANE_CLASS(TOpenDialog, TCommonDialog, "Dialogs")
public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  bool Execute() override;

  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
  void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
  // While the dialog is open, the file selected in it.
  String FileName() const;
  void SetFileName(const String& Value) { FFileName = Value; }
  TStrings* Files() const { return FFiles.get(); }
  const String& Filter() const { return FFilter; }
  // Raises for a filter the dialog could not show (an entry without its pattern), leaving Filter as it was.
  void SetFilter(const String& Value);
  // While the dialog is open, the filter chosen in it.
  Integer FilterIndex() const;
  void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
  TStrings* HistoryList() const { return FHistoryList.get(); }
  void SetHistoryList(TStrings* Value);
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }

  TCloseQueryEvent OnCanClose() const { return FOnCanClose; }
  void SetOnCanClose(TCloseQueryEvent Value) { FOnCanClose = Value; }
  TNotifyEvent OnFolderChange() const { return FOnFolderChange; }
  void SetOnFolderChange(TNotifyEvent Value) { FOnFolderChange = Value; }
  TNotifyEvent OnSelectionChange() const { return FOnSelectionChange; }
  void SetOnSelectionChange(TNotifyEvent Value) { FOnSelectionChange = Value; }
  TNotifyEvent OnTypeChange() const { return FOnTypeChange; }
  void SetOnTypeChange(TNotifyEvent Value) { FOnTypeChange = Value; }

protected:
  virtual bool DoCanClose();
  virtual void DoFolderChange();
  virtual void DoSelectionChange();
  virtual void DoTypeChange();
  // Shows the open dialog, or with Save the save dialog.
  bool DoExecute(bool Save);

private:
  String FDefaultExt;
  TFileEditStyle FFileEditStyle = fsEdit;
  String FFileName;
  std::unique_ptr<TStringList> FFiles;
  String FFilter;
  Integer FFilterIndex = 1;
  std::unique_ptr<TStringList> FHistoryList;
  String FInitialDir;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
  String FTitle;
  const TFileQuestion* FShown = nullptr;  // the question of the dialog open now
  TCloseQueryEvent FOnCanClose;
  TNotifyEvent FOnFolderChange;
  TNotifyEvent FOnSelectionChange;
  TNotifyEvent FOnTypeChange;
};

class TSaveDialog : public TOpenDialog {
  CORVANE_CLASS(TSaveDialog, TOpenDialog, "Dialogs")
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override;
};

// The font dialog: it offers Font and, accepted, sets it to the font chosen (with its colour under
// fdEffects). OnApply: the Apply button was pressed, Font already set to the font shown.
class TFontDialog : public TCommonDialog {
  CORVANE_CLASS(TFontDialog, TCommonDialog, "Dialogs")
public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;

  bool Execute() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFontDialogDevice Device() const { return FDevice; }
  void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
  Integer MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(Integer Value) { FMinFontSize = Value; }
  Integer MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(Integer Value) { FMaxFontSize = Value; }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
  TFDApplyEvent OnApply() const { return FOnApply; }
  void SetOnApply(TFDApplyEvent Value) { FOnApply = Value; }

protected:
  virtual void DoApply(HWND Wnd);

private:
  std::unique_ptr<TFont> FFont;
  TFontDialogDevice FDevice = fdScreen;
  Integer FMinFontSize = 0;
  Integer FMaxFontSize = 0;
  TFontDialogOptions FOptions{fdEffects};
  TFDApplyEvent FOnApply;
};

// The colour dialog. CustomColors holds the dialog's sixteen custom colours as lines "ColorA=FFFFFF" to
// "ColorP=...", each a COLORREF in hexadecimal; missing ones are white. The dialog writes all sixteen back.
class TColorDialog : public TCommonDialog {
  CORVANE_CLASS(TColorDialog, TCommonDialog, "Dialogs")
public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;

  // Raises, before showing anything, for a custom colour that is not hexadecimal.
  bool Execute() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(TStrings* Value);
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

private:
  TColor FColor = clBlack;
  std::unique_ptr<TStringList> FCustomColors;
  TColorDialogOptions FOptions;
};

// The printer set-up dialog: accepted, the printer chosen becomes Printer()'s.
class TPrinterSetupDialog : public TCommonDialog {
  CORVANE_CLASS(TPrinterSetupDialog, TCommonDialog, "Dialogs")
public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;
};

// The print dialog: accepted, its properties hold the choice and the printer chosen (with its copies)
// becomes Printer()'s.
class TPrintDialog : public TCommonDialog {
  CORVANE_CLASS(TPrintDialog, TCommonDialog, "Dialogs")
public:
  explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;

  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  Integer Copies() const { return FCopies; }
  void SetCopies(Integer Value) { FCopies = Value; }
  Integer FromPage() const { return FFromPage; }
  void SetFromPage(Integer Value) { FFromPage = Value; }
  Integer MinPage() const { return FMinPage; }
  void SetMinPage(Integer Value) { FMinPage = Value; }
  Integer MaxPage() const { return FMaxPage; }
  void SetMaxPage(Integer Value) { FMaxPage = Value; }
  TPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool Value) { FPrintToFile = Value; }
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
  Integer ToPage() const { return FToPage; }
  void SetToPage(Integer Value) { FToPage = Value; }

private:
  bool FCollate = false;
  Integer FCopies = 0;
  Integer FFromPage = 0;
  Integer FMinPage = 0;
  Integer FMaxPage = 0;
  TPrintDialogOptions FOptions;
  bool FPrintToFile = false;
  TPrintRange FPrintRange = prAllPages;
  Integer FToPage = 0;
};

// The find dialog, modeless: Execute opens it (or brings it to the front) and returns at once. Each press
// of Find Next fires OnFind with FindText and Options as the user set them (frFindNext among them); closing
// it fires OnClose. Left and Top (-1: where Windows puts it) place it, and move it while open.
class TFindDialog : public TCommonDialog {
  CORVANE_CLASS(TFindDialog, TCommonDialog, "Dialogs")
public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;

  bool Execute() override;
  // Closes the open dialog (as its close box does, once the messages waiting are handled).
  void CloseDialog();

  const String& FindText() const { return FFindText; }
  // Changes the text in the open dialog too.
  void SetFindText(const String& Value);
  TFindOptions Options() const { return FOptions; }
  void SetOptions(TFindOptions Value) { FOptions = Value; }
  Integer Left() const { return Position().X; }
  void SetLeft(Integer Value) { SetPosition(TPoint{Value, Top()}); }
  Integer Top() const { return Position().Y; }
  void SetTop(Integer Value) { SetPosition(TPoint{Left(), Value}); }
  // The open dialog's top left on the screen; otherwise where it will open.
  TPoint Position() const;
  void SetPosition(const TPoint& Value);
  TNotifyEvent OnFind() const { return FOnFind; }
  void SetOnFind(TNotifyEvent Value) { FOnFind = Value; }

protected:
  virtual void DoFind();
  virtual void DoReplace();
  // The replace dialog's: which dialog Execute opens, and its text.
  virtual bool IsReplace() const { return false; }
  String FReplaceText;
  TNotifyEvent FOnReplace;

private:
  static constexpr int TextRoom = 256;  // characters, with the terminating nul
  void RedirectorProc(TMessage& Message);
  void FreeRedirector();

  String FFindText;
  TFindOptions FOptions{frDown};
  TPoint FPosition{-1, -1};
  TNotifyEvent FOnFind;
  HWND FRedirector = nullptr;  // the dialog's owner: it receives the dialog's messages
  FINDREPLACEW FData{};
  wchar_t FFindWhat[TextRoom]{};
  wchar_t FReplaceWith[TextRoom]{};
};

// The replace dialog: Replace and Replace All fire OnReplace (frReplace or frReplaceAll in Options) with
// ReplaceText as entered.
class TReplaceDialog : public TFindDialog {
  CORVANE_CLASS(TReplaceDialog, TFindDialog, "Dialogs")
public:
  explicit TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner) {}

  const String& ReplaceText() const { return FReplaceText; }
  void SetReplaceText(const String& Value);
  TNotifyEvent OnReplace() const { return FOnReplace; }
  void SetOnReplace(TNotifyEvent Value) { FOnReplace = Value; }

protected:
  bool IsReplace() const override { return true; }
};

// The unit's initialisation: registers the components with the streaming system.
void InitializeCommonDialogs();
