// The interaction service, the class library's message dialog and input dialog, and the scripted service
// for tests.
#include "platform/controls/Dialogs.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/TypInfo.h"
#include "platform/controls/FormsDetail.h"
#include "platform/win/WinUtils.h"

using namespace DialogsConst;

// ---------------------------------------------------------------------------------------------------
// The service in use

namespace {
TInteractionService* CurrentService = nullptr;
}  // namespace

TInteractionService& InteractionService()
{
  static TDesktopInteraction Desktop;
  return CurrentService ? *CurrentService : Desktop;
}

TInteractionService* SetInteractionService(TInteractionService* Service)
{
  TInteractionService* Previous = CurrentService;
  CurrentService = Service;
  return Previous;
}

// ---------------------------------------------------------------------------------------------------
// The dialogs' controls: a push button, a text, an icon and an edit box, enough for the class library's
// message and input dialogs.

namespace {
// True when Caption marks Key as its accelerator ("&Yes" for Y), in any case.
bool IsAccel(Word Key, const String& Caption)
{
  size_t Amp = 0;
  while ((Amp = Caption.find('&', Amp)) != String::npos && Amp + 1 < Caption.size()) {
    if (Caption[Amp + 1] != '&') return std::toupper(static_cast<unsigned char>(Caption[Amp + 1])) == std::toupper(Key);
    Amp += 2;
  }
  return false;
}

class TDialogButton : public TWinControl {
  CORVANE_CLASS(TDialogButton, TWinControl, "Dialogs")
public:
  explicit TDialogButton(TComponent* AOwner) : TWinControl(AOwner)
  {
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
    SetTabStop(true);
  }

  using TControl::SetCaption;
  TModalResult ModalResult = mrNone;
  bool Cancel = false;
  void SetDefault(bool Value)
  {
    FDefault = Value;
    FActive = Value;
  }

  void Click() override
  {
    if (ModalResult != mrNone)
      if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(ModalResult);
    TWinControl::Click();
  }

protected:
  void CreateParams(TCreateParams& Params) override
  {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"BUTTON");
    Params.Style |= FActive ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  }

private:
  void CNCommand(TWMCommand& Message)
  {
    if (Message.NotifyCode == BN_CLICKED) Click();
  }
  // Enter presses the focused button, or the default one while the focus is on no button; Escape presses
  // the cancel button.
  void CMDialogKey(TWMKey& Message)
  {
    bool Taken = (Message.CharCode == VK_RETURN && FActive) || (Message.CharCode == VK_ESCAPE && Cancel);
    if (Taken && KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
      Click();
      Message.Result = 1;
    } else {
      InheritedMessage(Message);
    }
  }
  void CMDialogChar(TWMKey& Message)
  {
    if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
      Click();
      Message.Result = 1;
    } else {
      InheritedMessage(Message);
    }
  }
  void CMFocusChanged(TCMFocusChanged& Message)
  {
    auto* FocusedButton = dynamic_cast<TDialogButton*>(Message.Sender);
    bool Active = FocusedButton ? FocusedButton == this : FDefault;
    if (Active != FActive) {
      FActive = Active;
      if (HandleAllocated()) SendMessageW(Handle(), BM_SETSTYLE, Active ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    InheritedMessage(Message);
  }

  bool FDefault = false;
  bool FActive = false;
};

CORVANE_PUBLISHED(TDialogButton, C)
{
  C.Message(CN_COMMAND, &TDialogButton::CNCommand);
  C.Message(CM_DIALOGKEY, &TDialogButton::CMDialogKey);
  C.Message(CM_DIALOGCHAR, &TDialogButton::CMDialogChar);
  C.Message(CM_FOCUSCHANGED, &TDialogButton::CMFocusChanged);
}

// A text drawn on the form, broken into lines as wide as the control; '&' marks an accelerator.
class TDialogLabel : public TGraphicControl {
  CORVANE_CLASS(TDialogLabel, TGraphicControl, "Dialogs")
public:
  explicit TDialogLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}
  using TControl::SetCaption;

protected:
  void Paint() override
  {
    Canvas()->SetFont(Font());
    Canvas()->Brush()->SetStyle(bsClear);
    RECT R{0, 0, Width(), Height()};
    std::wstring Text = ToWide(Caption());
    DrawTextW(Canvas()->Handle(), Text.c_str(), int(Text.size()), &R, DT_EXPANDTABS | DT_WORDBREAK);
  }
};

CORVANE_PUBLISHED(TDialogLabel, C) {}

// One of the system's 32 x 32 icons.
class TDialogImage : public TGraphicControl {
  CORVANE_CLASS(TDialogImage, TGraphicControl, "Dialogs")
public:
  explicit TDialogImage(TComponent* AOwner) : TGraphicControl(AOwner) {}
  HICON Icon = nullptr;

protected:
  void Paint() override
  {
    if (Icon) DrawIconEx(Canvas()->Handle(), 0, 0, Icon, 32, 32, 0, nullptr, DI_NORMAL);
  }
};

CORVANE_PUBLISHED(TDialogImage, C) {}

// A one-line edit box of at most 255 characters.
class TDialogEdit : public TWinControl {
  CORVANE_CLASS(TDialogEdit, TWinControl, "Dialogs")
public:
  explicit TDialogEdit(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
  using TControl::SetText;
  using TControl::Text;

protected:
  void CreateParams(TCreateParams& Params) override
  {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"EDIT");
    Params.Style |= ES_AUTOHSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  void CreateWnd() override
  {
    TWinControl::CreateWnd();
    SendMessageW(FHandle, EM_LIMITTEXT, 255, 0);
    SendMessageW(FHandle, EM_SETSEL, 0, -1);
  }
};

CORVANE_PUBLISHED(TDialogEdit, C) {}

// Measures text in a form's font on the screen.
class TTextMeasure {
public:
  explicit TTextMeasure(TFont* Font) : FDC(GetDC(nullptr)), FOld(SelectObject(FDC, Font->Handle())) {}
  ~TTextMeasure()
  {
    SelectObject(FDC, FOld);
    ReleaseDC(nullptr, FDC);
  }
  TTextMeasure(const TTextMeasure&) = delete;
  TTextMeasure& operator=(const TTextMeasure&) = delete;

  // The average width of a letter and the height of a line: the dialog units' base.
  TPoint AveCharSize()
  {
    wchar_t Letters[52];
    for (int I = 0; I < 26; ++I) {
      Letters[I] = wchar_t(L'A' + I);
      Letters[I + 26] = wchar_t(L'a' + I);
    }
    SIZE Size{};
    GetTextExtentPoint32W(FDC, Letters, 52, &Size);
    return {Size.cx / 52, Size.cy};
  }
  // Text's rectangle, broken into lines no wider than MaxWidth when given.
  RECT TextRect(const String& Text, Integer MaxWidth, UINT Flags)
  {
    RECT R{0, 0, MaxWidth, 0};
    std::wstring Wide = ToWide(Text);
    DrawTextW(FDC, Wide.c_str(), int(Wide.size()), &R, Flags | DT_CALCRECT);
    return R;
  }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

struct TButtonKind {
  const char* Name;
  const char* Caption;
  TModalResult Result;
};

// In TMsgDlgBtn's order.
const TButtonKind ButtonKinds[] = {
    {"Yes", SMsgDlgYes, mrYes},       {"No", SMsgDlgNo, mrNo},
    {"OK", SMsgDlgOK, mrOk},          {"Cancel", SMsgDlgCancel, mrCancel},
    {"Abort", SMsgDlgAbort, mrAbort}, {"Retry", SMsgDlgRetry, mrRetry},
    {"Ignore", SMsgDlgIgnore, mrIgnore}, {"All", SMsgDlgAll, mrAll},
    {"NoToAll", SMsgDlgNoToAll, mrNoToAll}, {"YesToAll", SMsgDlgYesToAll, mrYesToAll},
    {"Help", SMsgDlgHelp, mrNone},
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The message dialog

std::unique_ptr<TForm> CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
  static const char* const Captions[] = {SMsgDlgWarning, SMsgDlgError, SMsgDlgInformation, SMsgDlgConfirm, nullptr};
  static const wchar_t* const Icons[] = {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION, nullptr};

  auto Form = std::make_unique<TForm>(Application);
  Form->SetBorderStyle(bsDialog);
  TTextMeasure Measure(Form->Font());
  // The layout in dialog units: a quarter of the average letter across, an eighth of a line down.
  TPoint Units = Measure.AveCharSize();
  Integer HorzMargin = MulDiv(8, Units.X, 4), VertMargin = MulDiv(8, Units.Y, 8);
  Integer HorzSpacing = MulDiv(10, Units.X, 4), VertSpacing = MulDiv(10, Units.Y, 8);
  Integer ButtonWidth = MulDiv(50, Units.X, 4), ButtonHeight = MulDiv(14, Units.Y, 8);
  Integer ButtonSpacing = MulDiv(4, Units.X, 4);
  Integer ButtonCount = 0;
  for (Integer B = 0; B <= mbHelp; ++B) {
    if (!Buttons.Contains(TMsgDlgBtn(B))) continue;
    ++ButtonCount;
    RECT R = Measure.TextRect(ButtonKinds[B].Caption, 0, DT_LEFT | DT_SINGLELINE);
    ButtonWidth = std::max<Integer>(ButtonWidth, R.right - R.left + 8);
  }
  RECT TextRect = Measure.TextRect(Msg, Screen->Width() / 2, DT_EXPANDTABS | DT_WORDBREAK);
  const wchar_t* IconId = Icons[DlgType];
  Integer IconTextWidth = TextRect.right, IconTextHeight = TextRect.bottom;
  if (IconId) {
    IconTextWidth += 32 + HorzSpacing;
    IconTextHeight = std::max(IconTextHeight, 32);
  }
  Integer ButtonGroupWidth = ButtonCount ? ButtonWidth * ButtonCount + ButtonSpacing * (ButtonCount - 1) : 0;
  Form->SetClientWidth(std::max(IconTextWidth, ButtonGroupWidth) + HorzMargin * 2);
  Form->SetClientHeight(IconTextHeight + ButtonHeight + VertSpacing + VertMargin * 2);
  Form->SetLeft(Screen->Width() / 2 - Form->Width() / 2);
  Form->SetTop(Screen->Height() / 2 - Form->Height() / 2);
  Form->SetCaption(Captions[DlgType] ? String(Captions[DlgType]) : Application->Title());

  if (IconId) {
    auto* Image = new TDialogImage(Form.get());
    Image->SetName("Image");
    Image->Icon = LoadIconW(nullptr, IconId);
    Image->SetParent(Form.get());
    Image->SetBounds(HorzMargin, VertMargin, 32, 32);
  }
  auto* Message = new TDialogLabel(Form.get());
  Message->SetName("Message");
  Message->SetParent(Form.get());
  Message->SetCaption(Msg);
  Message->SetBounds(IconTextWidth - TextRect.right + HorzMargin, VertMargin, TextRect.right, TextRect.bottom);

  TMsgDlgBtn DefaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
  TMsgDlgBtn CancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  Integer X = (Form->ClientWidth() - ButtonGroupWidth) / 2;
  for (Integer B = 0; B <= mbHelp; ++B) {
    if (!Buttons.Contains(TMsgDlgBtn(B))) continue;
    auto* Button = new TDialogButton(Form.get());
    Button->SetName(ButtonKinds[B].Name);
    Button->SetParent(Form.get());
    Button->SetCaption(ButtonKinds[B].Caption);
    Button->ModalResult = ButtonKinds[B].Result;
    Button->SetDefault(B == DefaultButton);
    Button->Cancel = B == CancelButton;
    Button->SetBounds(X, IconTextHeight + VertMargin + VertSpacing, ButtonWidth, ButtonHeight);
    X += ButtonWidth + ButtonSpacing;
  }
  return Form;
}

// ---------------------------------------------------------------------------------------------------
// The desktop service

Integer TDesktopInteraction::MessageBox(const String& Text, const String& Caption, Cardinal Flags)
{
  HWND ActiveWindow = GetActiveWindow();
  FormsDetail::TDisabledWindows Disabled(nullptr);
  HWND Owner = ActiveWindow ? ActiveWindow : Application ? Application->Handle() : nullptr;
  int Result = MessageBoxW(Owner, ToWide(Text).c_str(), ToWide(Caption).c_str(), Flags);
  Disabled.Enable();
  if (ActiveWindow) SetActiveWindow(ActiveWindow);
  return Result;
}

Integer TDesktopInteraction::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                        Integer HelpCtx, Integer X, Integer Y)
{
  std::unique_ptr<TForm> Form = CreateMessageDialog(Msg, DlgType, Buttons);
  Form->SetHelpContext(HelpCtx);
  if (X >= 0) Form->SetLeft(X);
  if (Y >= 0) Form->SetTop(Y);
  if (X < 0 && Y < 0) Form->SetPosition(poScreenCenter);
  return Form->ExecuteModal();
}

bool TDesktopInteraction::InputQuery(const String& Caption, const String& Prompt, String& Value)
{
  auto Form = std::make_unique<TForm>(Application);
  Form->SetBorderStyle(bsDialog);
  Form->SetCaption(Caption);
  TTextMeasure Measure(Form->Font());
  TPoint Units = Measure.AveCharSize();
  auto DX = [&](Integer N) { return MulDiv(N, Units.X, 4); };
  auto DY = [&](Integer N) { return MulDiv(N, Units.Y, 8); };
  Form->SetClientWidth(DX(180));
  Form->SetClientHeight(DY(63));
  Form->SetPosition(poScreenCenter);

  auto* PromptLabel = new TDialogLabel(Form.get());
  PromptLabel->SetParent(Form.get());
  RECT PromptRect = Measure.TextRect(Prompt, 0, DT_LEFT | DT_SINGLELINE);
  PromptLabel->SetBounds(DX(8), DY(8), PromptRect.right, PromptRect.bottom);
  PromptLabel->SetCaption(Prompt);
  auto* Edit = new TDialogEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetBounds(DX(8), DY(19), DX(164), DY(12));
  Edit->SetText(Value);
  auto AddButton = [&](const char* ButtonCaption, TModalResult Result, Integer Left) {
    auto* Button = new TDialogButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetCaption(ButtonCaption);
    Button->ModalResult = Result;
    Button->SetBounds(Left, DY(41), DX(50), DY(14));
    return Button;
  };
  AddButton(SMsgDlgOK, mrOk, DX(38))->SetDefault(true);
  AddButton(SMsgDlgCancel, mrCancel, DX(92))->Cancel = true;
  if (Form->ExecuteModal() != mrOk) return false;
  Value = Edit->Text();
  return true;
}

Integer TDesktopInteraction::ExecuteModal(TCustomForm* Form) { return Form->ExecuteModal(); }

// ---------------------------------------------------------------------------------------------------
// The scripted service

namespace {
TQuestion Asked(TQuestionKind Kind, const String& Caption, const String& Text)
{
  TQuestion Question;
  Question.Kind = Kind;
  Question.Caption = Caption;
  Question.Text = Text;
  return Question;
}

String Describe(const TQuestion& Question)
{
  static const char* const Kinds[] = {"message box", "message dialog", "input query", "modal form"};
  return String(Kinds[int(Question.Kind)]) + " \"" + Question.Caption + "\": \"" + Question.Text + "\"";
}
}  // namespace

TScriptedInteraction& TScriptedInteraction::Answer(Integer Result)
{
  FAnswers.push_back({TAnswerKind::Button, Result, std::nullopt, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::AnswerInput(const String& Value)
{
  FAnswers.push_back({TAnswerKind::Input, mrOk, Value, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::CancelInput()
{
  FAnswers.push_back({TAnswerKind::Input, mrCancel, std::nullopt, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::AnswerForm(Integer Result, std::function<void(TCustomForm& Form)> Action)
{
  FAnswers.push_back({TAnswerKind::Form, Result, std::nullopt, std::move(Action)});
  return *this;
}

TScriptedInteraction::TAnswer TScriptedInteraction::Next(TQuestion Question, TAnswerKind Kind)
{
  FQuestions.push_back(Question);
  if (FAnswers.empty()) throw EInteractionError("No scripted answer is left for the " + Describe(Question));
  if (FAnswers.front().Kind != Kind)
    throw EInteractionError("The next scripted answer is not one for the " + Describe(Question));
  TAnswer Result = std::move(FAnswers.front());
  FAnswers.pop_front();
  return Result;
}

Integer TScriptedInteraction::MessageBox(const String& Text, const String& Caption, Cardinal Flags)
{
  TQuestion Question = Asked(TQuestionKind::MessageBox, Caption, Text);
  Question.Flags = Flags;
  return Next(Question, TAnswerKind::Button).Result;
}

Integer TScriptedInteraction::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                         Integer HelpCtx, Integer X, Integer Y)
{
  static const char* const Captions[] = {SMsgDlgWarning, SMsgDlgError, SMsgDlgInformation, SMsgDlgConfirm, nullptr};
  TQuestion Question = Asked(TQuestionKind::MessageDlg,
                             Captions[DlgType] ? String(Captions[DlgType]) : Application->Title(), Msg);
  Question.DlgType = DlgType;
  Question.Buttons = Buttons;
  Question.HelpCtx = HelpCtx;
  Question.X = X;
  Question.Y = Y;
  return Next(Question, TAnswerKind::Button).Result;
}

bool TScriptedInteraction::InputQuery(const String& Caption, const String& Prompt, String& Value)
{
  TQuestion Question = Asked(TQuestionKind::InputQuery, Caption, Prompt);
  Question.Value = Value;
  TAnswer A = Next(Question, TAnswerKind::Input);
  if (!A.Value) return false;
  Value = *A.Value;
  return true;
}

Integer TScriptedInteraction::ExecuteModal(TCustomForm* Form)
{
  TQuestion Question = Asked(TQuestionKind::ModalForm, Form->Caption(), String());
  Question.Form = Form;
  TAnswer A = Next(Question, TAnswerKind::Form);
  if (A.Action) A.Action(*Form);
  Form->SetModalResult(A.Result);
  return A.Result;
}

// ---------------------------------------------------------------------------------------------------
// The questions

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx)
{
  return InteractionService().MessageDlg(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                      Integer Y)
{
  return InteractionService().MessageDlg(Msg, DlgType, Buttons, HelpCtx, X, Y);
}

void ShowMessage(const String& Msg) { ShowMessagePos(Msg, -1, -1); }

void ShowMessagePos(const String& Msg, Integer X, Integer Y) { MessageDlgPos(Msg, mtCustom, {mbOK}, 0, X, Y); }

bool InputQuery(const String& ACaption, const String& APrompt, String& Value)
{
  return InteractionService().InputQuery(ACaption, APrompt, Value);
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault)
{
  String Value = ADefault;
  InputQuery(ACaption, APrompt, Value);
  return Value;
}
