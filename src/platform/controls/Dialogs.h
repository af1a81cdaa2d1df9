#pragma once
// The class library's Dialogs unit, as far as the program asks the user questions: message boxes,
// MessageDlg, ShowMessage, InputBox and InputQuery, and the running of modal forms. Windows only.
//
// Every question passes one replaceable interaction service. The desktop service shows the real windows
// (MessageDlg as the class library's own dialog form); a test installs a TScriptedInteraction, which answers
// from a list made beforehand and records what was asked, so that no test ever waits for a human.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/controls/Forms.h"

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
}  // namespace DialogsConst

// ---------------------------------------------------------------------------------------------------
// The interaction service

// What the program asked, as a scripted service records it.
enum class TQuestionKind { MessageBox, MessageDlg, InputQuery, ModalForm };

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

  const std::vector<TQuestion>& Questions() const { return FQuestions; }
  // Answers not yet used.
  Integer Pending() const { return Integer(FAnswers.size()); }

  Integer MessageBox(const String& Text, const String& Caption, Cardinal Flags) override;
  Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                     Integer Y) override;
  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override;
  Integer ExecuteModal(TCustomForm* Form) override;

private:
  enum class TAnswerKind { Button, Input, Form };
  struct TAnswer {
    TAnswerKind Kind;
    Integer Result = 0;
    std::optional<String> Value;  // Input: nullopt cancels
    std::function<void(TCustomForm& Form)> Action;
  };
  TAnswer Next(TQuestion Question, TAnswerKind Kind);

  std::deque<TAnswer> FAnswers;
  std::vector<TQuestion> FQuestions;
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
