#pragma once
// The class library's Dialogs unit, as far as the program asks the user questions: message boxes,
// MessageDlg, ShowMessage, InputBox and InputQuery, and the running of modal forms. Windows only.
//
// Every question passes one replaceable interaction service. The desktop service shows the real windows
// (MessageDlg as the class library's own dialog form); a test installs a TScriptedInteraction, which answers
// from a list made beforehand and records what was asked, so that no test ever waits for a human.
//
// The common dialogs (open, save, font, colour, print, printer set-up, find, replace) pass the same service,
// asked at the level of the Windows dialogs: their flags and fields in, the user's choice out. The
// components of the widgets' Dialogs unit turn their properties into these questions and back.
#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "platform/controls/Forms.h"

#include <commdlg.h>
// commdlg.h names these after its W functions; the find dialog's properties carry the plain names.
#undef FindText
#undef ReplaceText

CORVANE_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);
CORVANE_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
             mbHelp);
CORVANE_SET(TMsgDlgButtons, TMsgDlgBtn);
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

namespace DialogsConst {
inline constexpr const char* SMsgDlgWarning = "Warning";
inline constexpr const char* SMsgDlgError = "Error";
inline constexpr const char* SMsgDlgInformation = "Information";
inline constexpr const char* SMsgDlgConfirm = "Confirm";
inline constexpr const char* SMsgDlgYes = "&Yes";
inline constexpr const char* SMsgDlgNo = "&No";
inline constexpr const char* SMsgDlgOK = "OK";
inline constexpr const char* SMsgDlgCancel = "Cancel";
inline constexpr const char* SMsgDlgHelp = "&Help";
inline constexpr const char* SMsgDlgAbort = "&Abort";
inline constexpr const char* SMsgDlgRetry = "&Retry";
inline constexpr const char* SMsgDlgIgnore = "&Ignore";
inline constexpr const char* SMsgDlgAll = "&All";
inline constexpr const char* SMsgDlgNoToAll = "N&o to All";
inline constexpr const char* SMsgDlgYesToAll = "Yes to &All";
inline constexpr const char* SCommonDialogFailed = "The dialog could not be shown (common dialog error %d)";
inline constexpr const char* SInsertObjectFailed = "The Insert Object dialog could not be shown (OLE UI error %d)";
inline constexpr const char* SFileNameTooLong = "The file name is too long for the dialog: %s";
}  // namespace DialogsConst

// ---------------------------------------------------------------------------------------------------
// The interaction service

// ---------------------------------------------------------------------------------------------------
// The common dialogs' questions

// What happens while a common dialog is open, for its component's events.
enum class TDialogEvent { Show, Close, CanClose, FolderChange, SelectionChange, TypeChange, Apply };
// Told of each event; the answer counts for CanClose only (false keeps the dialog open). Dialog is the
// dialog's window, nullptr when no window is shown (the scripted service). The question the notification
// belongs to holds the dialog's state at that moment (the file selected, the filter chosen, the font).
using TDialogNotify = std::function<bool(TDialogEvent Event, HWND Dialog)>;

// The open and save dialogs.
struct TFileQuestion {
  bool Save = false;
  String Title, InitialDir, DefaultExt;
  String Filter;            // "Text files|*.txt|All files|*.*", checked by the asker
  Integer FilterIndex = 1;  // 1-based; the one chosen when accepted
  String FileName;          // the name offered; the (first) file chosen when accepted
  std::vector<String> Files;  // when accepted: every file chosen, full Windows paths
  Cardinal Flags = 0;       // OFN_ flags; when accepted with OFN_READONLY and OFN_EXTENSIONDIFFERENT as chosen
  TDialogNotify Notify;
};

struct TFontQuestion {
  LOGFONTW LogFont{};       // offered, and chosen when accepted
  COLORREF Color = 0;       // the text colour (CF_EFFECTS)
  Cardinal Flags = 0;       // CF_ flags
  Integer MinSize = 0, MaxSize = 0;  // in points, with CF_LIMITSIZE
  HDC PrinterDC = nullptr;  // CF_PRINTERFONTS / CF_BOTH: the printer whose fonts are offered
  TDialogNotify Notify;     // Apply with LogFont as shown
};

struct TColorQuestion {
  COLORREF Color = 0;
  COLORREF CustomColors[16]{};
  Cardinal Flags = 0;       // CC_ flags
  TDialogNotify Notify;
};

// The print dialog, or with Setup the printer set-up dialog. DevMode and DevNames: the printer offered
// (handles the asker made, or nullptr for the default printer); when accepted, the printer chosen (the
// dialog may have replaced the handles). The asker frees them.
struct TPrintQuestion {
  bool Setup = false;
  Cardinal Flags = 0;       // PD_ flags; when accepted PD_COLLATE, PD_PRINTTOFILE and the range as chosen
  Word Copies = 1, FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
  HGLOBAL DevMode = nullptr, DevNames = nullptr;
  TDialogNotify Notify;
};

// OLE's Insert Object dialog: what to insert, a new object of a class (ClassName, a ProgID or a class ID
// in braces) or one made from a file (CreateFromFile, FileName), shown as an icon or not. The choice when
// accepted.
struct TInsertObjectQuestion {
  String ClassName;
  String FileName;
  bool CreateFromFile = false;
  bool Iconic = false;
  TDialogNotify Notify;
};

// The find and replace dialogs as asked (recorded only: they are modeless and answer through their owner
// window, see FindReplace).
struct TFindQuestion {
  bool Replace = false;
  String FindWhat, ReplaceWith;
  Cardinal Flags = 0;       // FR_ flags
};

using TDialogQuestion =
    std::variant<std::monostate, TFileQuestion, TFontQuestion, TColorQuestion, TPrintQuestion, TFindQuestion,
                 TInsertObjectQuestion>;

// What the program asked, as a scripted service records it.
enum class TQuestionKind { MessageBox, MessageDlg, InputQuery, ModalForm, CommonDialog };

struct TQuestion {
  TQuestionKind Kind = TQuestionKind::MessageBox;
  String Caption;  // the box's or dialog's caption; a modal form's Caption
  String Text;     // the message, or InputQuery's prompt
  Cardinal Flags = 0;               // MessageBox: MB_ flags
  TMsgDlgType DlgType = mtCustom;   // MessageDlg
  TMsgDlgButtons Buttons;           // MessageDlg
  Integer HelpCtx = 0;              // MessageDlg
  Integer X = -1, Y = -1;           // MessageDlgPos
  String Value;                     // InputQuery: the value offered
  TCustomForm* Form = nullptr;      // ModalForm
  TDialogQuestion Dialog;           // CommonDialog, as asked (Caption: its title, when it has one)
};

// Answers the program's questions. Each returns what the user chose.
class TInteractionService {
public:
  virtual ~TInteractionService() = default;
  // Flags as Windows' MessageBox takes them; the button chosen (IDOK, IDYES, ...).
  virtual Integer MessageBox(const String& Text, const String& Caption, Cardinal Flags) = 0;
  // X, Y the dialog's top left on the screen, -1 for centred; the ModalResult of the button chosen.
  virtual Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                             Integer X, Integer Y) = 0;
  // True when the user accepted, with Value changed to what was entered.
  virtual bool InputQuery(const String& Caption, const String& Prompt, String& Value) = 0;
  // Runs Form modally (TCustomForm::ShowModal); its ModalResult.
  virtual Integer ExecuteModal(TCustomForm* Form) = 0;

  // The modal common dialogs: true when the user accepted, with the choice written into the question.
  virtual bool FileDialog(TFileQuestion& Question) = 0;
  virtual bool FontDialog(TFontQuestion& Question) = 0;
  virtual bool ColorDialog(TColorQuestion& Question) = 0;
  virtual bool PrintDialog(TPrintQuestion& Question) = 0;
  virtual bool InsertObjectDialog(TInsertObjectQuestion& Question) = 0;
  // Opens the modeless find (or with Replace the replace) dialog over Data, which the asker keeps alive
  // while the dialog is open: its hwndOwner then receives the registered message FINDMSGSTRING each time the
  // user presses a button (Flags FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL) and when the dialog closes
  // (FR_DIALOGTERM), with Data holding the dialog's text and options. The dialog's window; it closes on
  // WM_CLOSE and with its owner.
  virtual HWND FindReplace(FINDREPLACEW& Data, bool Replace) = 0;
};

// The service in use: the desktop one unless another is installed.
TInteractionService& InteractionService();
// Installs Service (not owned; nullptr for the desktop one) and gives the one it replaces.
TInteractionService* SetInteractionService(TInteractionService* Service);

// Installs a service for its lifetime and puts the former one back.
class TInteractionScope {
public:
  explicit TInteractionScope(TInteractionService& Service) : FPrevious(SetInteractionService(&Service)) {}
  ~TInteractionScope() { SetInteractionService(FPrevious); }
  TInteractionScope(const TInteractionScope&) = delete;
  TInteractionScope& operator=(const TInteractionScope&) = delete;

private:
  TInteractionService* FPrevious;
};

// The real windows: Windows' message box, the class library's message dialog and input dialog, and the
// form's own modal loop.
class TDesktopInteraction : public TInteractionService {
public:
  Integer MessageBox(const String& Text, const String& Caption, Cardinal Flags) override;
  Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                     Integer Y) override;
  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override;
  Integer ExecuteModal(TCustomForm* Form) override;
  bool FileDialog(TFileQuestion& Question) override;
  bool FontDialog(TFontQuestion& Question) override;
  bool ColorDialog(TColorQuestion& Question) override;
  bool PrintDialog(TPrintQuestion& Question) override;
  bool InsertObjectDialog(TInsertObjectQuestion& Question) override;
  HWND FindReplace(FINDREPLACEW& Data, bool Replace) override;
};

// Answers from a list made beforehand, in order, and records every question. A question of another kind
// than the next answer, or one with no answer left, raises EInteractionError (after it is recorded), so a
// test sees the question it did not expect.
CORVANE_EXCEPTION(EInteractionError, Exception, "Dialogs");

class TScriptedInteraction : public TInteractionService {
public:
  // The next message box or message dialog is answered with Result (IDYES, mrOk, ...).
  TScriptedInteraction& Answer(Integer Result);
  // The next InputQuery is accepted with Value entered / cancelled.
  TScriptedInteraction& AnswerInput(const String& Value);
  TScriptedInteraction& CancelInput();
  // The next modal form is ended with Result without being shown, after Action (when given) did to the
  // form what the user would have done.
  TScriptedInteraction& AnswerForm(Integer Result, std::function<void(TCustomForm& Form)> Action = {});
  // The next modal form runs for real, in its own modal loop, while the questions it asks meanwhile are
  // answered from the list: once the form shows, Drive acts as the user (real input, Application's
  // messages handled) inside the loop; the form then ends with its ModalResult (mrCancel when Drive set
  // none), and what Drive raised travels on from ShowModal.
  TScriptedInteraction& RunForm(std::function<void(TCustomForm& Form)> Drive);
  // The next common dialog (file, font, colour, print, insert object) is accepted as offered / after Choose
  // changed its question (Q: TFileQuestion, TFontQuestion, TColorQuestion, TPrintQuestion or
  // TInsertObjectQuestion) as the user would have;
  // a dialog of another kind raises EInteractionError. CancelDialog: it is cancelled.
  TScriptedInteraction& AcceptDialog();
  template <class Q>
  TScriptedInteraction& AcceptDialog(std::function<void(Q& Question)> Choose)
  {
    return AddDialogAnswer([Choose](TDialogQuestionRef Question) {
      Q** Typed = std::get_if<Q*>(&Question);
      if (!Typed) throw EInteractionError("The next scripted answer is for another kind of common dialog");
      if (Choose) Choose(**Typed);
    });
  }
  TScriptedInteraction& CancelDialog();
  // The next file dialog is accepted with Files (full Windows paths) chosen under the filter FilterIndex
  // (0 keeps the one offered). As the real dialog does, a name without extension gets DefaultExt, and a file
  // that must exist but does not, or several files where one is allowed, are refused (EInteractionError).
  TScriptedInteraction& AnswerFiles(std::vector<String> Files, Integer FilterIndex = 0);

  // A find or replace dialog opens at once (no answer is scripted for it) as a hidden stand-in window.
  // PressFindButton acts as the user of the last one still open: types FindWhat (and ReplaceWith), sets
  // the options of Options (FR_DOWN, FR_MATCHCASE, FR_WHOLEWORD; an option whose control the dialog hides
  // or disables keeps its value) and presses Button (FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL).
  // CloseFindDialog closes it as its close box does. EInteractionError when none is open.
  void PressFindButton(Cardinal Button, const String& FindWhat, Cardinal Options, const String& ReplaceWith = {});
  void CloseFindDialog();

  const std::vector<TQuestion>& Questions() const { return FQuestions; }
  // Answers not yet used.
  Integer Pending() const { return Integer(FAnswers.size()); }

  Integer MessageBox(const String& Text, const String& Caption, Cardinal Flags) override;
  Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                     Integer Y) override;
  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override;
  Integer ExecuteModal(TCustomForm* Form) override;
  bool FileDialog(TFileQuestion& Question) override;
  bool FontDialog(TFontQuestion& Question) override;
  bool ColorDialog(TColorQuestion& Question) override;
  bool PrintDialog(TPrintQuestion& Question) override;
  bool InsertObjectDialog(TInsertObjectQuestion& Question) override;
  HWND FindReplace(FINDREPLACEW& Data, bool Replace) override;

private:
  using TDialogQuestionRef =
      std::variant<TFileQuestion*, TFontQuestion*, TColorQuestion*, TPrintQuestion*, TInsertObjectQuestion*>;
  TScriptedInteraction& AddDialogAnswer(std::function<void(TDialogQuestionRef Question)> Choose);

  enum class TAnswerKind { Button, Input, Form, Dialog };
  struct TAnswer {
    TAnswerKind Kind;
    Integer Result = 0;
    std::optional<String> Value;  // Input: nullopt cancels
    std::function<void(TCustomForm& Form)> Action;
    std::function<void(TDialogQuestionRef Question)> Choose;  // Dialog, when Result is mrOk
    bool Run = false;  // Form: run for real, Action driving it
  };
  TAnswer Next(TQuestion Question, TAnswerKind Kind);
  // A modal common dialog: recorded, shown, answered and closed as the real one tells its events.
  template <class Q>
  bool CommonDialog(Q& Question, const String& Title);
  FINDREPLACEW& OpenFindDialog();
  // The file dialog's own checks and changes to the files chosen.
  static void CompleteFiles(TFileQuestion& Question);

  std::deque<TAnswer> FAnswers;
  std::vector<TQuestion> FQuestions;
  std::vector<std::pair<HWND, FINDREPLACEW*>> FFindDialogs;  // the stand-ins opened, latest last
};

// ---------------------------------------------------------------------------------------------------
// The questions

// Msg in the class library's message dialog: the icon and caption of DlgType ("Warning", "Error",
// "Information", "Confirm"; Application->Title for mtCustom) and Buttons in their order; the ModalResult
// of the button chosen. MessageDlgPos places the dialog's top left at X, Y.
Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                      Integer Y);
// The message dialog itself, not shown: a form the caller owns (the desktop service shows it modally).
std::unique_ptr<TForm> CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Msg with an OK button, titled Application->Title.
void ShowMessage(const String& Msg);
void ShowMessagePos(const String& Msg, Integer X, Integer Y);
// Asks for a string: InputQuery gives true and the string entered in Value when the user pressed OK;
// InputBox gives the string entered, or ADefault when the user cancelled.
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
