// The interaction service, the class library's message dialog and input dialog, and the scripted service
// for tests.
#include "platform/controls/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <cwchar>

#include <dlgs.h>
// OLE's headers declare a GUID_NULL of their own, which SysUtils has too.
#define GUID_NULL WindowsGUID_NULL
#include <oledlg.h>
#undef GUID_NULL

#include "platform/classes/TypInfo.h"
#include "platform/controls/FormsDetail.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

using namespace DialogsConst;

// ---------------------------------------------------------------------------------------------------
// The service in use

namespace {
// Null stands for the desktop service. The pointer is not owned: whoever installs a service keeps
// it alive until another one takes its place.
TInteractionService* CurrentService = nullptr;
}  // namespace

TInteractionService& InteractionService()
{
  // The desktop service is built on the first call and kept for the rest of the run, so a
  // reference to it does not go stale.
  static TDesktopInteraction Desktop;
  return CurrentService ? *CurrentService : Desktop;
}

// The returned pointer may be null, meaning the desktop service was in use. Passing it back in
// restores that state, so calls can be nested.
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
  // A doubled '&' is a literal ampersand and is skipped as a pair. In "Save && &Exit" the scan
  // passes "&&", then finds "&E" and compares E. Only the first marked letter counts, and an '&'
  // at the very end marks nothing.
  size_t Amp = 0;
  while ((Amp = Caption.find('&', Amp)) != String::npos && Amp + 1 < Caption.size()) {
    if (Caption[Amp + 1] != '&') return std::toupper(static_cast<unsigned char>(Caption[Amp + 1])) == std::toupper(Key);
    Amp += 2;
  }
  return false;
}

// A system push button that ends its form's modal loop. FDefault is its lasting role, while
// FActive says whether it is drawn as the default and takes Enter right now. CMFocusChanged moves
// FActive from button to button as the focus moves.
class TDialogButton : public TWinControl {
  CORVANE_CLASS(TDialogButton, TWinControl, "Dialogs")
public:
  explicit TDialogButton(TComponent* AOwner) : TWinControl(AOwner)
  {
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
    SetTabStop(true);
  }

  using TControl::SetCaption;
  // With mrNone a click leaves the form open, as for the Help button.
  TModalResult ModalResult = mrNone;
  bool Cancel = false;
  // Sends nothing to a window that already exists: the look comes from CreateParams, which reads
  // FActive. Call it while the button has no window yet.
  void SetDefault(bool Value)
  {
    FDefault = Value;
    FActive = Value;
  }

  void Click() override
  {
    // The form's result is set before the inherited Click, so whatever that runs finds it in place
    // and can still change it.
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
    // The system button turns a mouse click or the space bar into BN_CLICKED. Other notifications,
    // such as focus changes, are not clicks and are dropped here.
    if (Message.NotifyCode == BN_CLICKED) Click();
  }
  // Enter presses the focused button, or the default one while the focus is on no button; Escape presses
  // the cancel button.
  void CMDialogKey(TWMKey& Message)
  {
    bool Taken = (Message.CharCode == VK_RETURN && FActive) || (Message.CharCode == VK_ESCAPE && Cancel);
    // Enter or Escape together with Shift, Ctrl or Alt is not taken, nor is a key for a button
    // that cannot have the focus. Those go to the inherited handler, and Result stays as it sets
    // it.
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
    // The cast gives null when the focus went to something other than one of these buttons. With
    // Yes as default and the focus moving to No, No becomes active and Yes stops being so. When
    // the focus then goes to an edit box, Yes is active again.
    auto* FocusedButton = dynamic_cast<TDialogButton*>(Message.Sender);
    bool Active = FocusedButton ? FocusedButton == this : FDefault;
    if (Active != FActive) {
      FActive = Active;
      // CreateParams sets the style only at creation, so a living window has to be told. The last
      // argument makes it redraw at once. Without a window there is nothing to send, since FActive
      // is read when one is made.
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
    // The font and the clear brush are set before Handle is asked for, and the clear brush lets
    // the form's background show behind the letters. CreateMessageDialog measures with the same
    // two flags, so the lines break here as they did when the label was sized.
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
  // Not owned and never destroyed here: CreateMessageDialog fills it with a shared system icon,
  // which must not be destroyed. Null paints nothing.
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
    // Both messages need the window, so they come after the inherited CreateWnd and are sent anew
    // each time the window is made.
    SendMessageW(FHandle, EM_LIMITTEXT, 255, 0);
    // Selects the whole text, so that typing replaces the offered value.
    SendMessageW(FHandle, EM_SETSEL, 0, -1);
  }
};

CORVANE_PUBLISHED(TDialogEdit, C) {}

// Measures text in a form's font on the screen.
class TTextMeasure {
public:
  // FDC is declared before FOld and so is initialized first, which SelectObject relies on. The
  // font has to outlive this object, because its handle stays selected in the DC until the
  // destructor.
  explicit TTextMeasure(TFont* Font) : FDC(GetDC(nullptr)), FOld(SelectObject(FDC, Font->Handle())) {}
  ~TTextMeasure()
  {
    // The DC's own font goes back in first, since a font still selected in a DC cannot be deleted
    // properly.
    SelectObject(FDC, FOld);
    ReleaseDC(nullptr, FDC);
  }
  TTextMeasure(const TTextMeasure&) = delete;
  TTextMeasure& operator=(const TTextMeasure&) = delete;

  // The average width of a letter and the height of a line: the dialog units' base.
  TPoint AveCharSize()
  {
    // All 52 letters are measured as one string and the width is divided by 52, dropping the
    // fraction: a string 330 pixels wide gives an average of 6. The height is that of one line.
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
    // DT_CALCRECT draws nothing and only adjusts R. For wrapped text MaxWidth is the limit, the
    // width shrinks to the longest line and the height grows with the lines. For a single line the
    // right edge moves out to the text's end, which is why callers can pass 0.
    RECT R{0, 0, MaxWidth, 0};
    std::wstring Wide = ToWide(Text);
    DrawTextW(FDC, Wide.c_str(), int(Wide.size()), &R, Flags | DT_CALCRECT);
    return R;
  }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// One row per button, indexed by the TMsgDlgBtn value, so a row out of place gives a button
// another's caption and result. Name becomes the component's name, by which code can find the
// button. Help has mrNone and so does not close the dialog.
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
  // Both tables are indexed by DlgType. The null at the end is for the type without a fixed
  // caption or icon: it gets the application's title, and its text starts at the left margin.
  static const char* const Captions[] = {SMsgDlgWarning, SMsgDlgError, SMsgDlgInformation, SMsgDlgConfirm, nullptr};
  static const wchar_t* const Icons[] = {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION, nullptr};

  auto Form = std::make_unique<TForm>(Application);
  Form->SetBorderStyle(bsDialog);
  TTextMeasure Measure(Form->Font());
  // The layout in dialog units: a quarter of the average letter across, an eighth of a line down.
  TPoint Units = Measure.AveCharSize();
  // MulDiv rounds to the nearest pixel. With an average letter of 6 by 13, the margins are 8 * 6 /
  // 4 = 12 and 8 * 13 / 8 = 13, a button is 75 wide and 23 high, and the gap between buttons is 6.
  Integer HorzMargin = MulDiv(8, Units.X, 4), VertMargin = MulDiv(8, Units.Y, 8);
  Integer HorzSpacing = MulDiv(10, Units.X, 4), VertSpacing = MulDiv(10, Units.Y, 8);
  Integer ButtonWidth = MulDiv(50, Units.X, 4), ButtonHeight = MulDiv(14, Units.Y, 8);
  Integer ButtonSpacing = MulDiv(4, Units.X, 4);
  Integer ButtonCount = 0;
  // The first pass only counts and measures, because the form's size depends on it. All buttons
  // share one width: the base width, or the widest caption plus 8 pixels where that is more.
  for (Integer B = 0; B <= mbHelp; ++B) {
    if (!Buttons.Contains(TMsgDlgBtn(B))) continue;
    ++ButtonCount;
    RECT R = Measure.TextRect(ButtonKinds[B].Caption, 0, DT_LEFT | DT_SINGLELINE);
    ButtonWidth = std::max<Integer>(ButtonWidth, R.right - R.left + 8);
  }
  // Lines break at half the screen's width at most. A shorter message keeps its own width, so the
  // form does not grow beyond what it needs.
  RECT TextRect = Measure.TextRect(Msg, Screen->Width() / 2, DT_EXPANDTABS | DT_WORDBREAK);
  const wchar_t* IconId = Icons[DlgType];
  Integer IconTextWidth = TextRect.right, IconTextHeight = TextRect.bottom;
  // The icon sits to the left of the text, so it adds 32 pixels and the spacing to the width. It
  // only sets a minimum for the height, so that a one-line message does not cut it off.
  if (IconId) {
    IconTextWidth += 32 + HorzSpacing;
    IconTextHeight = std::max(IconTextHeight, 32);
  }
  // Three buttons of 75 with gaps of 6 need 75 * 3 + 6 * 2 = 237. Without buttons the formula
  // would give a negative gap, hence the 0.
  Integer ButtonGroupWidth = ButtonCount ? ButtonWidth * ButtonCount + ButtonSpacing * (ButtonCount - 1) : 0;
  // The wider of the message row and the button row decides. A text of 200 by 26 with an icon and
  // a horizontal spacing of 15 makes a row of 247, which beats 237, so the client area is 247 + 24
  // = 271 wide and 32 + 23 + 16 + 26 = 97 high.
  Form->SetClientWidth(std::max(IconTextWidth, ButtonGroupWidth) + HorzMargin * 2);
  Form->SetClientHeight(IconTextHeight + ButtonHeight + VertSpacing + VertMargin * 2);
  // Comes after the client size is set, since Width and Height, which include the frame, follow
  // from it.
  Form->SetLeft(Screen->Width() / 2 - Form->Width() / 2);
  Form->SetTop(Screen->Height() / 2 - Form->Height() / 2);
  Form->SetCaption(Captions[DlgType] ? String(Captions[DlgType]) : Application->Title());

  if (IconId) {
    // The form owns each control created here and frees it, so the raw pointers are not deleted.
    // Parent is set separately and decides where the control appears.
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
  // IconTextWidth less the text's width is the icon's share: 32 + 15 = 47 with an icon, 0 without.
  // The label thus starts at 12 + 47 = 59 or right at the margin.
  Message->SetBounds(IconTextWidth - TextRect.right + HorzMargin, VertMargin, TextRect.right, TextRect.bottom);

  // Enter goes to OK, else Yes, else Retry; a set with none of them has no default button. Abort,
  // Retry and Ignore together therefore start on Retry.
  TMsgDlgBtn DefaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
  // Escape goes to Cancel, else No, else OK. A lone OK button is thus both the default and the
  // cancel button, so that either key closes a plain message.
  TMsgDlgBtn CancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  // Centres the whole group: with a client width of 271 and a group of 237 the first button starts
  // at 17. X then moves on by one button and one gap.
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
  // Read before the windows are disabled, because that can change which one is active. It is both
  // the box's owner and the window to activate afterwards.
  HWND ActiveWindow = GetActiveWindow();
  FormsDetail::TDisabledWindows Disabled(nullptr);
  HWND Owner = ActiveWindow ? ActiveWindow : Application ? Application->Handle() : nullptr;
  int Result = MessageBoxW(Owner, ToWide(Text).c_str(), ToWide(Caption).c_str(), Flags);
  // The windows are enabled before the former one is activated, as a disabled window could not
  // take the input back.
  Disabled.Enable();
  if (ActiveWindow) SetActiveWindow(ActiveWindow);
  return Result;
}

Integer TDesktopInteraction::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                        Integer HelpCtx, Integer X, Integer Y)
{
  std::unique_ptr<TForm> Form = CreateMessageDialog(Msg, DlgType, Buttons);
  Form->SetHelpContext(HelpCtx);
  // A negative coordinate means not given. With X = 100 and Y = -1 the form goes to 100 across and
  // keeps the centred top from CreateMessageDialog. Only when both are negative is the centring
  // left to Position.
  if (X >= 0) Form->SetLeft(X);
  if (Y >= 0) Form->SetTop(Y);
  if (X < 0 && Y < 0) Form->SetPosition(poScreenCenter);
  return Form->ExecuteModal();
}

// Value is offered in the edit box and written back only after OK, so a cancelled query leaves the
// caller's string as it was.
bool TDesktopInteraction::InputQuery(const String& Caption, const String& Prompt, String& Value)
{
  auto Form = std::make_unique<TForm>(Application);
  Form->SetBorderStyle(bsDialog);
  Form->SetCaption(Caption);
  TTextMeasure Measure(Form->Font());
  TPoint Units = Measure.AveCharSize();
  // The layout is fixed in dialog units and scaled to the form's font. With an average letter of 6
  // by 13, DX(180) is 270 pixels and DY(63) is 102.
  auto DX = [&](Integer N) { return MulDiv(N, Units.X, 4); };
  auto DY = [&](Integer N) { return MulDiv(N, Units.Y, 8); };
  Form->SetClientWidth(DX(180));
  Form->SetClientHeight(DY(63));
  Form->SetPosition(poScreenCenter);

  auto* PromptLabel = new TDialogLabel(Form.get());
  PromptLabel->SetParent(Form.get());
  // Measured as a single line, so a long prompt is not wrapped and cannot run down into the edit
  // box.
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
  // The two buttons are centred in the 180 units: OK spans 38 to 88, a gap of 4 follows, and
  // Cancel spans 92 to 142, which leaves 38 on the right as well.
  AddButton(SMsgDlgOK, mrOk, DX(38))->SetDefault(true);
  AddButton(SMsgDlgCancel, mrCancel, DX(92))->Cancel = true;
  if (Form->ExecuteModal() != mrOk) return false;
  // Read while the form, which owns the edit box, still exists: it goes when this method returns.
  Value = Edit->Text();
  return true;
}

Integer TDesktopInteraction::ExecuteModal(TCustomForm* Form) { return Form->ExecuteModal(); }

// ---------------------------------------------------------------------------------------------------
// The desktop service: the common dialogs

namespace {
// Runs a common dialog as the class library does, task-modal: every window of the thread disabled, the
// active window its owner and active again afterwards. A dialog that failed (not cancelled) raises.
template <class F>
bool RunCommonDialog(F Run)
{
  HWND ActiveWindow = GetActiveWindow();
  FormsDetail::TDisabledWindows Disabled(nullptr);
  HWND Owner = ActiveWindow ? ActiveWindow : Application ? Application->Handle() : nullptr;
  BOOL Result = Run(Owner);
  // Asked for straight after the dialog, before another call could replace it. A cancelled dialog
  // also returns FALSE but with an error of 0, which is how the two are told apart.
  DWORD Error = Result ? 0 : CommDlgExtendedError();
  Disabled.Enable();
  if (ActiveWindow) SetActiveWindow(ActiveWindow);
  // Raised only once the windows are enabled and the old one is active, so that the error can be
  // shown and answered.
  if (Error) throw Exception(Format(SCommonDialogFailed, {Integer(Error)}));
  return Result != FALSE;
}

// Tells Notify of Event from a dialog's hook: no exception crosses the dialog's window procedure.
bool Tell(const TDialogNotify& Notify, TDialogEvent Event, HWND Dialog)
{
  // True means agreement, which matters for CanClose: with nobody listening, the dialog may close.
  if (!Notify) return true;
  try {
    return Notify(Event, Dialog);
  } catch (...) {
    // The exception is reported here and the answer is then true, so a handler that fails does not
    // keep the dialog open.
    if (Application) Application->HandleException(nullptr);
    return true;
  }
}

// The hooks find their question through the dialog's user data, set from lCustData at WM_INITDIALOG.
template <class Q>
Q* HookQuestion(HWND Wnd, UINT Msg, LPARAM CustData)
{
  // Messages that arrive before WM_INITDIALOG find the user data still null, and the hooks let
  // them pass. From then on the question is at hand until the window goes, so it must outlive the
  // dialog.
  if (Msg == WM_INITDIALOG) SetWindowLongPtrW(Wnd, GWLP_USERDATA, CustData);
  return reinterpret_cast<Q*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
}

// The files of an accepted file dialog's buffer: one full path, or (several chosen) the folder and the names
// in it. Only the name offset tells them apart: the folder of several files ends with a null there, while
// the text after a single path's null is whatever the buffer held before (a longer name offered earlier).
std::vector<String> ChosenFiles(const wchar_t* Buffer, WORD FileOffset)
{
  // With several chosen, the buffer holds "C:\Docs", "a.txt" and "b.txt", each ended by a null,
  // and the offset is 8. The character at 7 is a null, so the result is "C:\Docs\a.txt" and
  // "C:\Docs\b.txt". For the single path "C:\Docs\a.txt" the offset is also 8, but a backslash
  // stands at 7.
  std::vector<String> Files;
  String First = FromWide(Buffer);
  if (First.empty()) return Files;
  const wchar_t* Next = Buffer + std::wcslen(Buffer) + 1;
  // (An offset of 0 is one the dialog has not set: then the null after the first string decides.)
  if (!*Next || (FileOffset != 0 && Buffer[FileOffset - 1] != L'\0')) {
    Files.push_back(First);
    return Files;
  }
  String Folder = First;
  // The root of a drive already ends in a backslash, and a second one must not be added.
  if (Folder.back() != '\\') Folder += '\\';
  for (; *Next; Next += std::wcslen(Next) + 1) Files.push_back(Folder + FromWide(Next));
  return Files;
}

UINT_PTR CALLBACK FileDialogHook(HWND Wnd, UINT Msg, WPARAM, LPARAM LParam)
{
  // Only at WM_INITDIALOG does LParam point to the OPENFILENAMEW; in other messages it means
  // something else and must not be read as one.
  LPARAM CustData = Msg == WM_INITDIALOG ? reinterpret_cast<OPENFILENAMEW*>(LParam)->lCustData : 0;
  auto* Question = HookQuestion<TFileQuestion>(Wnd, Msg, CustData);
  if (!Question) return 0;
  TFileQuestion& Q = *Question;
  // With OFN_EXPLORER the hook gets a child window inside the file dialog. The dialog itself,
  // which takes the CDM_ messages and is shown to listeners, is the parent.
  HWND Dialog = GetParent(Wnd);
  if (Msg == WM_DESTROY) {
    Tell(Q.Notify, TDialogEvent::Close, Dialog);
    return 0;
  }
  if (Msg != WM_NOTIFY) return 0;
  auto* Notice = reinterpret_cast<OFNOTIFYW*>(LParam);
  switch (Notice->hdr.code) {
  case CDN_INITDONE:
    Tell(Q.Notify, TDialogEvent::Show, Dialog);
    break;
  case CDN_FOLDERCHANGE:
    Tell(Q.Notify, TDialogEvent::FolderChange, Dialog);
    break;
  case CDN_SELCHANGE: {
    wchar_t Path[MAX_PATH * 4] = {};
    // FileName is updated before the listener is told, so it can look at the new selection. When
    // the dialog gives no path, the previous name stays.
    if (SendMessageW(Dialog, CDM_GETFILEPATH, MAX_PATH * 4, LPARAM(Path)) > 0) Q.FileName = FromWide(Path);
    Tell(Q.Notify, TDialogEvent::SelectionChange, Dialog);
    break;
  }
  case CDN_TYPECHANGE:
    Q.FilterIndex = Integer(Notice->lpOFN->nFilterIndex);
    Tell(Q.Notify, TDialogEvent::TypeChange, Dialog);
    break;
  case CDN_FILEOK:
    // The question is filled in before CanClose is asked, so that the listener can judge the
    // chosen files.
    Q.Files = ChosenFiles(Notice->lpOFN->lpstrFile, Notice->lpOFN->nFileOffset);
    if (!Q.Files.empty()) Q.FileName = Q.Files.front();
    if (!Tell(Q.Notify, TDialogEvent::CanClose, Dialog)) {
      // A dialog procedure passes its answer through DWLP_MSGRESULT, and the return value of 1
      // says that it is set. Together they refuse the files and keep the dialog open.
      SetWindowLongPtrW(Wnd, DWLP_MSGRESULT, 1);
      return 1;
    }
    break;
  default:
    break;
  }
  return 0;
}

// The common dialogs other than the file ones: Show when the dialog starts, Close when it ends, and the
// font dialog's Apply button.
template <class S, class Q>
UINT_PTR CALLBACK PlainDialogHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  // S is the structure this dialog was started with and Q the kind of question. As in the file
  // hook, LParam points to an S at WM_INITDIALOG only.
  LPARAM CustData = Msg == WM_INITDIALOG ? reinterpret_cast<S*>(LParam)->lCustData : 0;
  auto* Question = HookQuestion<Q>(Wnd, Msg, CustData);
  if (!Question) return 0;
  if (Msg == WM_INITDIALOG) Tell(Question->Notify, TDialogEvent::Show, Wnd);
  else if (Msg == WM_DESTROY) Tell(Question->Notify, TDialogEvent::Close, Wnd);
  else if constexpr (std::is_same_v<Q, TFontQuestion>)
    if (Msg == WM_COMMAND && LOWORD(WParam) == psh3) {
      // Apply works on the font and colour shown.
      SendMessageW(Wnd, WM_CHOOSEFONT_GETLOGFONT, 0, LPARAM(&Question->LogFont));
      // The colour is kept as data of the combo box's items, not as their text. With nothing
      // selected, Color keeps its earlier value.
      LRESULT Selected = SendDlgItemMessageW(Wnd, cmb4, CB_GETCURSEL, 0, 0);
      if (Selected != CB_ERR) Question->Color = COLORREF(SendDlgItemMessageW(Wnd, cmb4, CB_GETITEMDATA, Selected, 0));
      Tell(Question->Notify, TDialogEvent::Apply, Wnd);
      // The button press has been dealt with, so the dialog does not handle it further and stays
      // open.
      return 1;
    }
  return Msg == WM_INITDIALOG;
}

// "text|pattern|text|pattern" as the dialogs take it: each part ended by a nul, the list by another.
std::wstring DialogFilter(const String& Filter)
{
  // "Text|*.txt" becomes "Text", null, "*.txt", null, null. When the filter ends in a bar, the
  // replaced bar is already the last part's null and only the closing one is added. An empty
  // filter stays empty, and FileDialog then passes no filter at all.
  std::wstring Result = ToWide(Filter);
  if (Result.empty()) return Result;
  std::replace(Result.begin(), Result.end(), L'|', L'\0');
  if (Result.back() != L'\0') Result += L'\0';
  Result += L'\0';
  return Result;
}
}  // namespace

bool TDesktopInteraction::FileDialog(TFileQuestion& Question)
{
  // The size is in characters: 1040 for one path, far more where many names may come back in one
  // buffer.
  const size_t Size = (Question.Flags & OFN_ALLOWMULTISELECT) ? 65536 : MAX_PATH * 4;
  std::wstring Offered = ToWide(Question.FileName);
  // Equal length is refused too, since the terminating null needs a place: with 1040 characters of
  // room the longest name is 1039.
  if (Offered.size() >= Size) throw Exception(Format(SFileNameTooLong, {Question.FileName}));
  std::vector<wchar_t> Buffer(Size, L'\0');
  std::copy(Offered.begin(), Offered.end(), Buffer.begin());
  // The structure keeps bare pointers into these strings, so they are named locals that live until
  // the dialog has ended.
  std::wstring Filter = DialogFilter(Question.Filter), Title = ToWide(Question.Title);
  std::wstring InitialDir = ToWide(Question.InitialDir), DefaultExt = ToWide(Question.DefaultExt);

  OPENFILENAMEW Ofn{};
  Ofn.lStructSize = sizeof Ofn;
  Ofn.lpstrFilter = Filter.empty() ? nullptr : Filter.c_str();
  Ofn.nFilterIndex = DWORD(Question.FilterIndex);
  Ofn.lpstrFile = Buffer.data();
  Ofn.nMaxFile = DWORD(Size);
  Ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  Ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  Ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  // The asker's flags are kept and two are added: one makes the dialog call the hook, the other
  // selects the Explorer style, whose notifications and file list format the hook and ChosenFiles
  // expect.
  Ofn.Flags = Question.Flags | OFN_ENABLEHOOK | OFN_EXPLORER;
  Ofn.lpfnHook = FileDialogHook;
  Ofn.lCustData = LPARAM(&Question);
  bool Accepted = RunCommonDialog([&](HWND Owner) {
    Ofn.hwndOwner = Owner;
    return Question.Save ? GetSaveFileNameW(&Ofn) : GetOpenFileNameW(&Ofn);
  });
  if (!Accepted) return false;
  Question.Files = ChosenFiles(Buffer.data(), Ofn.nFileOffset);
  Question.FileName = Question.Files.empty() ? String() : Question.Files.front();
  Question.FilterIndex = Integer(Ofn.nFilterIndex);
  // Of the flags the dialog hands back, only these two are results. They are cleared first so that
  // an earlier answer does not linger, and the remaining bits stay as asked, without the two added
  // above.
  Question.Flags = (Question.Flags & ~Cardinal(OFN_READONLY | OFN_EXTENSIONDIFFERENT)) |
                   (Ofn.Flags & (OFN_READONLY | OFN_EXTENSIONDIFFERENT));
  return true;
}

bool TDesktopInteraction::FontDialog(TFontQuestion& Question)
{
  CHOOSEFONTW Font{};
  Font.lStructSize = sizeof Font;
  Font.hDC = Question.PrinterDC;
  // The dialog reads and writes the question's LogFont in place, and CF_INITTOLOGFONTSTRUCT makes
  // it start from there. The colour travels by value instead, which is why it is copied back after
  // acceptance.
  Font.lpLogFont = &Question.LogFont;
  Font.Flags = Question.Flags | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  Font.rgbColors = Question.Color;
  Font.nSizeMin = Question.MinSize;
  Font.nSizeMax = Question.MaxSize;
  Font.lpfnHook = PlainDialogHook<CHOOSEFONTW, TFontQuestion>;
  Font.lCustData = LPARAM(&Question);
  bool Accepted = RunCommonDialog([&](HWND Owner) {
    Font.hwndOwner = Owner;
    return ChooseFontW(&Font);
  });
  if (Accepted) Question.Color = Font.rgbColors;
  return Accepted;
}

bool TDesktopInteraction::ColorDialog(TColorQuestion& Question)
{
  CHOOSECOLORW Color{};
  Color.lStructSize = sizeof Color;
  Color.rgbResult = Question.Color;
  // The dialog works on the question's own array, which must hold sixteen colours. Custom colours
  // the user defines come back through it without a copy.
  Color.lpCustColors = Question.CustomColors;
  Color.Flags = Question.Flags | CC_RGBINIT | CC_ENABLEHOOK;
  Color.lpfnHook = PlainDialogHook<CHOOSECOLORW, TColorQuestion>;
  Color.lCustData = LPARAM(&Question);
  bool Accepted = RunCommonDialog([&](HWND Owner) {
    Color.hwndOwner = Owner;
    return ChooseColorW(&Color);
  });
  if (Accepted) Question.Color = Color.rgbResult;
  return Accepted;
}

namespace {
UINT CALLBACK InsertObjectHook(HWND Wnd, UINT Msg, WPARAM, LPARAM LParam)
{
  // Same scheme as the other hooks: the question is picked up from lCustData once, at
  // WM_INITDIALOG.
  LPARAM CustData = Msg == WM_INITDIALOG ? reinterpret_cast<OLEUIINSERTOBJECTW*>(LParam)->lCustData : 0;
  auto* Question = HookQuestion<TInsertObjectQuestion>(Wnd, Msg, CustData);
  if (!Question) return 0;
  if (Msg == WM_INITDIALOG) Tell(Question->Notify, TDialogEvent::Show, Wnd);
  else if (Msg == WM_DESTROY) Tell(Question->Notify, TDialogEvent::Close, Wnd);
  return 0;
}
}  // namespace

// The dialog only chooses: the asker makes the object.
bool TDesktopInteraction::InsertObjectDialog(TInsertObjectQuestion& Question)
{
  wchar_t File[MAX_PATH] = L"";
  std::wstring Offered = ToWide(Question.FileName);
  // At most 259 characters are copied, cutting off a longer name. The array starts out filled with
  // nulls, so the text is terminated whatever its length.
  Offered.copy(File, MAX_PATH - 1);
  OLEUIINSERTOBJECTW Insert{};
  Insert.cbStruct = sizeof Insert;
  Insert.dwFlags = (Question.CreateFromFile ? IOF_SELECTCREATEFROMFILE : IOF_SELECTCREATENEW) |
                   (Question.Iconic ? IOF_CHECKDISPLAYASICON : 0);
  Insert.lpszFile = File;
  Insert.cchFile = MAX_PATH;
  Insert.lpfnHook = InsertObjectHook;
  Insert.lCustData = LPARAM(&Question);
  UINT Result = OLEUI_CANCEL;
  // This dialog reports through its own result codes, not through CommDlgExtendedError. The
  // function given here therefore returns TRUE in every case, so that RunCommonDialog raises
  // nothing, and Result is judged afterwards.
  RunCommonDialog([&](HWND Owner) {
    Insert.hWndOwner = Owner;
    Result = OleUIInsertObjectW(&Insert);
    return TRUE;
  });
  if (Result != OLEUI_OK && Result != OLEUI_CANCEL)
    throw Exception(Format(SInsertObjectFailed, {Integer(Result)}));
  if (Result != OLEUI_OK) return false;
  Question.CreateFromFile = (Insert.dwFlags & IOF_SELECTCREATEFROMFILE) != 0;
  Question.Iconic = (Insert.dwFlags & IOF_CHECKDISPLAYASICON) != 0;
  Question.FileName = FromWide(File);
  LPOLESTR Name = nullptr;
  // The readable ProgID is preferred, and a class without one is named by its CLSID as text.
  // Either string is allocated by COM and has to be freed with CoTaskMemFree. If both calls fail,
  // ClassName is left as it was.
  if (SUCCEEDED(ProgIDFromCLSID(Insert.clsid, &Name)) || SUCCEEDED(StringFromCLSID(Insert.clsid, &Name))) {
    Question.ClassName = FromWide(Name);
    CoTaskMemFree(Name);
  }
  return true;
}

bool TDesktopInteraction::PrintDialog(TPrintQuestion& Question)
{
  PRINTDLGW Print{};
  Print.lStructSize = sizeof Print;
  Print.hDevMode = Question.DevMode;
  Print.hDevNames = Question.DevNames;
  // Setup picks both the dialog and the flag that turns on its hook. Both hook fields are filled
  // in below, but only the one whose flag is set gets called.
  Print.Flags = Question.Flags | (Question.Setup ? PD_PRINTSETUP | PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK);
  Print.nCopies = Question.Copies;
  Print.nFromPage = Question.FromPage;
  Print.nToPage = Question.ToPage;
  Print.nMinPage = Question.MinPage;
  Print.nMaxPage = Question.MaxPage;
  Print.lpfnPrintHook = PlainDialogHook<PRINTDLGW, TPrintQuestion>;
  Print.lpfnSetupHook = PlainDialogHook<PRINTDLGW, TPrintQuestion>;
  Print.lCustData = LPARAM(&Question);
  bool Accepted = RunCommonDialog([&](HWND Owner) {
    Print.hwndOwner = Owner;
    return PrintDlgW(&Print);
  });
  // The dialog may have replaced the handles, even when cancelled.
  Question.DevMode = Print.hDevMode;
  Question.DevNames = Print.hDevNames;
  if (!Accepted) return false;
  // The hook and setup bits were added for this call only. They are taken out again so that the
  // same question can be asked once more with Setup either way.
  Question.Flags = Print.Flags & ~Cardinal(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_PRINTSETUP);
  Question.Copies = Print.nCopies;
  Question.FromPage = Print.nFromPage;
  Question.ToPage = Print.nToPage;
  return true;
}

// These dialogs are modeless: the call returns at once, no window is disabled and no result is
// awaited. The dialog goes on writing to Data and sends its address to the owner, so Data must
// live as long as the window.
HWND TDesktopInteraction::FindReplace(FINDREPLACEW& Data, bool Replace)
{
  HWND Dialog = Replace ? ReplaceTextW(&Data) : FindTextW(&Data);
  if (!Dialog) throw Exception(Format(SCommonDialogFailed, {Integer(CommDlgExtendedError())}));
  return Dialog;
}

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
  // Indexed by the TQuestionKind value, so the names must stay in that enumeration's order.
  static const char* const Kinds[] = {"message box", "message dialog", "input query", "modal form",
                                      "common dialog"};
  return String(Kinds[int(Question.Kind)]) + " \"" + Question.Caption + "\": \"" + Question.Text + "\"";
}
}  // namespace

TScriptedInteraction& TScriptedInteraction::Answer(Integer Result)
{
  // Answers are used up in the order they are added. Returning the service itself lets a script be
  // written as one chain of calls.
  FAnswers.push_back({TAnswerKind::Button, Result, std::nullopt, {}, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::AnswerInput(const String& Value)
{
  FAnswers.push_back({TAnswerKind::Input, mrOk, Value, {}, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::CancelInput()
{
  // The missing value is what makes InputQuery return false; the mrCancel is not looked at there.
  FAnswers.push_back({TAnswerKind::Input, mrCancel, std::nullopt, {}, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::AnswerForm(Integer Result, std::function<void(TCustomForm& Form)> Action)
{
  FAnswers.push_back({TAnswerKind::Form, Result, std::nullopt, std::move(Action), {}});
  return *this;
}

// Takes the front answer if it fits the question. With Answer(mrYes) queued, an input query
// raises, and the answer stays at the front because it is removed only after the check.
TScriptedInteraction::TAnswer TScriptedInteraction::Next(TQuestion Question, TAnswerKind Kind)
{
  // Recorded before anything can fail, so a question that finds no answer is still in the list for
  // a test to look at.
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
  // The scripted number is returned as it stands, whether or not Flags offers a button for it.
  return Next(Question, TAnswerKind::Button).Result;
}

Integer TScriptedInteraction::MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                         Integer HelpCtx, Integer X, Integer Y)
{
  // The same captions that CreateMessageDialog gives the form, so a recorded question carries the
  // title a user would have seen.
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
  // No value means the query was cancelled, and the caller's string is left alone. The record
  // keeps the offered value in either case.
  if (!A.Value) return false;
  Value = *A.Value;
  return true;
}

namespace {
// Runs a form's driver inside its modal loop: a message posted before the loop starts.
class TModalDriver : public TObject {
public:
  // The posted message waits in the thread's queue until the form's modal loop takes it out, so
  // the driver runs with the form already modal. Create this object right before ExecuteModal, in
  // the same thread.
  TModalDriver(TCustomForm& Form, std::function<void(TCustomForm& Form)> Drive)
      : FForm(Form), FDrive(std::move(Drive)), FWnd(AllocateHWnd(Bind<&TModalDriver::WndProc>(this)))
  {
    PostMessageW(FWnd, WM_USER, 0, 0);
  }
  ~TModalDriver() override { DeallocateHWnd(FWnd); }
  // An exception cannot be allowed to cross the window procedure, so it is kept here. ExecuteModal
  // rethrows it once the loop is over.
  std::exception_ptr Error;

private:
  void WndProc(TMessage& Message)
  {
    if (Message.Msg == WM_TIMER && Message.WParam == RefusedTimer) {
      KillTimer(FWnd, RefusedTimer);
      // The form still runs long after its driver ended: it refused to close (its OnCloseQuery or OnClose
      // said no), and nobody is left to close it. It goes without asking them, and the run fails.
      if (FForm.FormState().Contains(fsModal) && FForm.ModalResult() == mrNone) {
        // An error of the driver itself comes first and is kept, since it is likelier to explain
        // why the form is still open.
        if (!Error) Error = std::make_exception_ptr(Exception("The form refused to close after its driver ended"));
        // With both handlers gone, the result set below is not put to them again and the loop can
        // end.
        FForm.SetOnCloseQuery({});
        FForm.SetOnClose({});
        FForm.SetModalResult(mrCancel);
      }
      return;
    }
    if (Message.Msg != WM_USER) {
      Message.Result = DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    try {
      if (FDrive) FDrive(FForm);
    } catch (...) {
      Error = std::current_exception();
    }
    // A driver that set a result, say by pressing OK, keeps it. One that set none, or failed half
    // way, gets mrCancel, so the loop does not wait for a user.
    if (FForm.ModalResult() == mrNone) FForm.SetModalResult(mrCancel);
    // Normally the form closes at once and this object goes, its window and the timer with it,
    // before the time is up.
    SetTimer(FWnd, RefusedTimer, RefusedAfterMs, nullptr);
  }

  // A timer comes after the input the driver left queued, so a close it typed last is still handled.
  static constexpr UINT_PTR RefusedTimer = 1;
  static constexpr UINT RefusedAfterMs = 5000;

  TCustomForm& FForm;
  std::function<void(TCustomForm& Form)> FDrive;
  HWND FWnd;
};
}  // namespace

TScriptedInteraction& TScriptedInteraction::RunForm(std::function<void(TCustomForm& Form)> Drive)
{
  // The last value marks the answer as one that really runs the form. Its mrNone goes unused,
  // because the result then comes from the form's own modal loop.
  FAnswers.push_back({TAnswerKind::Form, mrNone, std::nullopt, std::move(Drive), {}, true});
  return *this;
}

Integer TScriptedInteraction::ExecuteModal(TCustomForm* Form)
{
  TQuestion Question = Asked(TQuestionKind::ModalForm, Form->Caption(), String());
  Question.Form = Form;
  TAnswer A = Next(Question, TAnswerKind::Form);
  if (A.Run) {
    // The driver's window lives just as long as this block, so it is removed also when the modal
    // loop raises.
    TModalDriver Driver(*Form, std::move(A.Action));
    Integer Result = Form->ExecuteModal();
    // The driver's failure takes precedence over the form's result, so a test does not go on with
    // a result that came from the forced cancel.
    if (Driver.Error) std::rethrow_exception(Driver.Error);
    return Result;
  }
  if (A.Action) A.Action(*Form);
  // Here the form is never shown: the action works on it directly. The scripted result is set
  // afterwards and replaces one the action may have set.
  Form->SetModalResult(A.Result);
  return A.Result;
}

TScriptedInteraction& TScriptedInteraction::AcceptDialog()
{
  // With no function to choose, the dialog is accepted with what the asker offered. For a file
  // dialog that means the offered FileName, which CompleteFiles turns into the list.
  return AddDialogAnswer({});
}

TScriptedInteraction& TScriptedInteraction::AddDialogAnswer(std::function<void(TDialogQuestionRef Question)> Choose)
{
  FAnswers.push_back({TAnswerKind::Dialog, mrOk, std::nullopt, {}, std::move(Choose)});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::CancelDialog()
{
  FAnswers.push_back({TAnswerKind::Dialog, mrCancel, std::nullopt, {}, {}});
  return *this;
}

TScriptedInteraction& TScriptedInteraction::AnswerFiles(std::vector<String> Files, Integer FilterIndex)
{
  // The function keeps its own copy of the list, since it runs only when the dialog is asked for.
  // A FilterIndex of 0 or less leaves the offered filter selected.
  return AcceptDialog<TFileQuestion>([Files = std::move(Files), FilterIndex](TFileQuestion& Question) {
    Question.Files = Files;
    if (FilterIndex > 0) Question.FilterIndex = FilterIndex;
  });
}

// Plays a common dialog for its listener: Show, then the choice, then Close. For files, TypeChange
// comes when the filter changed, followed by SelectionChange and CanClose. Listeners get a null
// window, as there is no dialog.
template <class Q>
bool TScriptedInteraction::CommonDialog(Q& Question, const String& Title)
{
  TQuestion Record = Asked(TQuestionKind::CommonDialog, Title, String());
  // A copy taken before the answer is applied, so the record shows what was asked and not what was
  // chosen.
  Record.Dialog = Question;
  TAnswer A = Next(std::move(Record), TAnswerKind::Dialog);
  // No listener counts as agreement, as in the desktop service. An exception from a listener is
  // not caught here, however, and goes through to the caller.
  auto Tell = [&](TDialogEvent Event) { return !Question.Notify || Question.Notify(Event, nullptr); };
  Tell(TDialogEvent::Show);
  bool Accepted = A.Result == mrOk;
  if (Accepted) {
    // Remembered before the choice overwrites it, so that TypeChange is told only for a real
    // change. For other questions it is an unused 0.
    const Integer OfferedFilter = [&] {
      if constexpr (std::is_same_v<Q, TFileQuestion>) return Question.FilterIndex;
      else return 0;
    }();
    if (A.Choose) A.Choose(&Question);
    if constexpr (std::is_same_v<Q, TFileQuestion>) {
      // Runs before the events, so listeners see complete file names. When it raises, neither
      // these events nor Close are told.
      CompleteFiles(Question);
      if (Question.FilterIndex != OfferedFilter) Tell(TDialogEvent::TypeChange);
      Tell(TDialogEvent::SelectionChange);
      // Refused: the user, who could not close it, cancels.
      Accepted = Tell(TDialogEvent::CanClose);
    }
  }
  Tell(TDialogEvent::Close);
  return Accepted;
}

void TScriptedInteraction::CompleteFiles(TFileQuestion& Question)
{
  // An answer that lists no files falls back on the question's FileName. If that is empty as well,
  // the script is at fault and the next check raises.
  if (Question.Files.empty() && !Question.FileName.empty()) Question.Files.push_back(Question.FileName);
  if (Question.Files.empty()) throw EInteractionError("The scripted answer chose no file");
  if (Question.Files.size() > 1 && !(Question.Flags & OFN_ALLOWMULTISELECT))
    throw EInteractionError("The scripted answer chose several files where the dialog takes one");
  // Cleared once and then set by any file that differs, so one such file among several is enough.
  Question.Flags &= ~Cardinal(OFN_EXTENSIONDIFFERENT);
  for (String& File : Question.Files) {
    String Ext = ExtractFileExt(File);
    // With a DefaultExt of "txt", "report" becomes "report.txt" and sets no flag, while
    // "report.csv" keeps its name and sets OFN_EXTENSIONDIFFERENT. The comparison ignores case, so
    // "report.TXT" does not count as different.
    if (Ext.empty() && !Question.DefaultExt.empty()) {
      File += "." + Question.DefaultExt;
      Ext = "." + Question.DefaultExt;
    }
    if (!Question.DefaultExt.empty() && !SameText(Ext, "." + Question.DefaultExt))
      Question.Flags |= OFN_EXTENSIONDIFFERENT;
    // Checked after the extension is added, because that full name is what the asker receives.
    if ((Question.Flags & OFN_FILEMUSTEXIST) && !FileExists(File))
      throw EInteractionError("The dialog does not accept \"" + File + "\": the file must exist");
  }
  Question.FileName = Question.Files.front();
}

bool TScriptedInteraction::FileDialog(TFileQuestion& Question) { return CommonDialog(Question, Question.Title); }
bool TScriptedInteraction::FontDialog(TFontQuestion& Question) { return CommonDialog(Question, String()); }
bool TScriptedInteraction::ColorDialog(TColorQuestion& Question) { return CommonDialog(Question, String()); }
bool TScriptedInteraction::PrintDialog(TPrintQuestion& Question) { return CommonDialog(Question, String()); }
bool TScriptedInteraction::InsertObjectDialog(TInsertObjectQuestion& Question)
{
  return CommonDialog(Question, String());
}

namespace {
const wchar_t* const StandInClassName = L"CorvaneScriptedFindDialog";

// Windows gives the same number for the same string throughout a session, so registering again on
// each call is just a lookup.
UINT FindMessage() { return RegisterWindowMessageW(FINDMSGSTRINGW); }

// The scripted find dialog's window: closing it tells its owner as the real dialog does.
LRESULT CALLBACK StandInProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  if (Msg != WM_CLOSE) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  if (auto* Data = reinterpret_cast<FINDREPLACEW*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA))) {
    Data->Flags = (Data->Flags & ~DWORD(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL)) | FR_DIALOGTERM;
    // Cleared before the owner is told: OpenFindDialog then no longer counts this dialog as open,
    // and a second WM_CLOSE sent meanwhile does not tell the owner twice. Data is not touched
    // after the message returns, so the owner may let go of it.
    SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
    SendMessageW(Data->hwndOwner, FindMessage(), 0, LPARAM(Data));
  }
  DestroyWindow(Wnd);
  return 0;
}
}  // namespace

// Takes no scripted answer, because the dialog stays open and returns nothing yet. The question is
// recorded and an invisible window stands for the dialog. PressFindButton and CloseFindDialog then
// play the user.
HWND TScriptedInteraction::FindReplace(FINDREPLACEW& Data, bool Replace)
{
  TFindQuestion Find;
  Find.Replace = Replace;
  Find.FindWhat = FromWide(Data.lpstrFindWhat);
  if (Replace) Find.ReplaceWith = FromWide(Data.lpstrReplaceWith);
  Find.Flags = Data.Flags;
  TQuestion Record = Asked(TQuestionKind::CommonDialog, String(), Find.FindWhat);
  Record.Dialog = Find;
  FQuestions.push_back(std::move(Record));

  WNDCLASSW Class{};
  // A class name can be registered only once in a module, so the first dialog does it and later
  // ones find it there.
  if (!GetClassInfoW(GetModuleHandleW(nullptr), StandInClassName, &Class)) {
    Class.lpfnWndProc = StandInProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = StandInClassName;
    Win32Check(RegisterClassW(&Class));
  }
  // Owned by the asker's window, so that it goes with it, as the real dialog does.
  HWND Wnd = CreateWindowExW(WS_EX_TOOLWINDOW, StandInClassName, Replace ? L"Replace" : L"Find", WS_POPUP, 0, 0,
                             0, 0, Data.hwndOwner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!Wnd) RaiseLastOSError();
  // The address is kept, not a copy, so the asker's structure must outlive the window, as with the
  // real dialog.
  SetWindowLongPtrW(Wnd, GWLP_USERDATA, LONG_PTR(&Data));
  // Entries whose window is gone are dropped first, before Windows can give one of those handles
  // to a new window.
  std::erase_if(FFindDialogs, [](const auto& Open) { return !IsWindow(Open.first); });
  FFindDialogs.emplace_back(Wnd, &Data);
  return Wnd;
}

FINDREPLACEW& TScriptedInteraction::OpenFindDialog()
{
  // A dialog is closed when its window no longer exists, or when its user data is null because
  // StandInProc is just closing it. Of those left, the last opened is the one returned.
  std::erase_if(FFindDialogs, [](const auto& Open) {
    return !IsWindow(Open.first) || !GetWindowLongPtrW(Open.first, GWLP_USERDATA);
  });
  if (FFindDialogs.empty()) throw EInteractionError("No find or replace dialog is open");
  return *FFindDialogs.back().second;
}

void TScriptedInteraction::PressFindButton(Cardinal Button, const String& FindWhat, Cardinal Options,
                                           const String& ReplaceWith)
{
  FINDREPLACEW& Data = OpenFindDialog();
  // The structure tells the kind of dialog: one with a buffer for the replacement text is a
  // replace dialog.
  const bool Replace = Data.lpstrReplaceWith != nullptr;
  // Find Next is on both dialogs, Replace and Replace All only on the replace dialog.
  if (Button != FR_FINDNEXT && (!Replace || (Button != FR_REPLACE && Button != FR_REPLACEALL)))
    throw EInteractionError("The open find dialog has no such button");
  // What the edit boxes take: as much as fits.
  auto Type = [](const String& Text, wchar_t* Box, WORD Room) {
    // Room counts the terminating null as well, so a box of 80 takes 79 characters and the rest is
    // cut off.
    std::wstring Wide = ToWide(Text).substr(0, Room ? Room - 1 : 0);
    std::copy(Wide.begin(), Wide.end(), Box);
    Box[Wide.size()] = L'\0';
  };
  Type(FindWhat, Data.lpstrFindWhat, Data.wFindWhatLen);
  if (Replace) Type(ReplaceWith, Data.lpstrReplaceWith, Data.wReplaceWithLen);
  struct TOptionControl {
    // Option is one check box's bit, and Locked holds the flags that hide or disable that box.
    // When the asker set FR_NOMATCHCASE, for example, FR_MATCHCASE keeps the value it had,
    // whatever Options says.
    DWORD Option, Locked;
  };
  // The replace dialog has no direction to choose.
  const TOptionControl Controls[] = {{FR_DOWN, Replace ? ~DWORD(0) : DWORD(FR_HIDEUPDOWN | FR_NOUPDOWN)},
                                     {FR_MATCHCASE, FR_HIDEMATCHCASE | FR_NOMATCHCASE},
                                     {FR_WHOLEWORD, FR_HIDEWHOLEWORD | FR_NOWHOLEWORD}};
  // The button of the previous press is taken out, so that the owner sees exactly one button at a
  // time. Flags without a box of their own pass through unchanged.
  DWORD Flags = Data.Flags & ~DWORD(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
  for (const TOptionControl& Control : Controls)
    if (!(Data.Flags & Control.Locked)) Flags = (Flags & ~Control.Option) | (Options & Control.Option);
  Data.Flags = Flags | Button;
  // Sent and not posted, so the owner has finished searching or replacing when this method
  // returns.
  SendMessageW(Data.hwndOwner, FindMessage(), 0, LPARAM(&Data));
}

void TScriptedInteraction::CloseFindDialog()
{
  // Called for its effect: it raises when nothing is open and drops closed entries, so that back()
  // below is an open dialog.
  OpenFindDialog();
  SendMessageW(FFindDialogs.back().first, WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------------------------------
// The questions

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx)
{
  // Two negative coordinates ask for the centre of the screen.
  return InteractionService().MessageDlg(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx, Integer X,
                      Integer Y)
{
  return InteractionService().MessageDlg(Msg, DlgType, Buttons, HelpCtx, X, Y);
}

void ShowMessage(const String& Msg) { ShowMessagePos(Msg, -1, -1); }

// mtCustom gives the application's title and no icon, and the single OK button answers to both
// Enter and Escape.
void ShowMessagePos(const String& Msg, Integer X, Integer Y) { MessageDlgPos(Msg, mtCustom, {mbOK}, 0, X, Y); }

bool InputQuery(const String& ACaption, const String& APrompt, String& Value)
{
  return InteractionService().InputQuery(ACaption, APrompt, Value);
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault)
{
  String Value = ADefault;
  // The result can be ignored: a cancelled query leaves Value untouched, so the default is
  // returned.
  InputQuery(ACaption, APrompt, Value);
  return Value;
}
