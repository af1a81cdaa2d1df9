/*
 * Supplies form tests with message pumping, delayed actions, small controls, an event recorder and
 * a pixel reader. Pumping drives the rest: timer ticks, button notifications and paint requests
 * arrive as window messages, so a test has to let a message loop run before it looks at results.
 * The button passes its modal result to the form around it, while the panel and the shape just
 * fill themselves with one colour that a pixel read can check. The recorder turns events into text
 * entries in order of arrival, and answers close questions from fields the test sets beforehand.
 */
#include "FormsTesting.h"

#include <chrono>

#include "platform/classes/Components.h"

namespace FormsTesting {

bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs)
{
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // Messages are handled before Done is asked, and Done before the clock, so even a timeout of 0
    // gives one full round and a condition met late still counts.
    Application->ProcessMessages();
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    // Sleeps until a message arrives or 10 ms pass, so the loop doesn't spin, yet Done is asked
    // again even when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void Pump(int Ms)
{
  // The condition is never true, so this runs for the whole time and the false result means
  // nothing.
  PumpUntil([] { return false; }, Ms);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TLater, C) {}

TLater::TLater(int AfterMs, std::function<void()> Action)
    : FTimer(std::make_unique<TTimer>(nullptr)), FAction(std::move(Action))
{
  FTimer->SetInterval(Cardinal(AfterMs));
  FTimer->SetOnTimer(Bind<&TLater::Fire>(this));
}

TLater::~TLater() = default;

void TLater::Fire(TObject*)
{
  // Stopped before the action runs: an action that pumps messages or opens a modal form would
  // otherwise let the timer fire again inside itself. The flag is also set first, so Fired() is
  // already true within the action.
  FTimer->SetEnabled(false);
  FFired = true;
  FAction();
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TFormTestButton, C)
{
  C.Property<Named::TCaption>("Caption", &TFormTestButton::Caption, &TFormTestButton::SetCaption);
  C.Property<Named::TModalResult>("ModalResult", &TFormTestButton::ModalResult, &TFormTestButton::SetModalResult)
      .Default(0);
  C.Property("Cancel", &TFormTestButton::Cancel, &TFormTestButton::SetCancel).Default(false);
  // The declared default agrees with the constructor, which turns TabStop on; change both
  // together.
  C.Property("TabStop", &TFormTestButton::TabStop, &TFormTestButton::SetTabStop).Default(true);
  C.Property("OnClick", &TFormTestButton::FOnClick, &TFormTestButton::FOnClick);
  C.Message(CN_COMMAND, &TFormTestButton::CNCommand);
  C.Message(CM_DIALOGKEY, &TFormTestButton::CMDialogKey);
}

TFormTestButton::TFormTestButton(TComponent* AOwner) : TWinControl(AOwner)
{
  // Replaces the inherited style set, where the panel below adds to it.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TFormTestButton::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
  Params.Style |= BS_PUSHBUTTON;
}

void TFormTestButton::Click()
{
  // The form gets its result before the inherited Click runs, so code called from there already
  // sees it. With mrNone the form is left alone.
  if (FModalResult != mrNone)
    if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TFormTestButton::CNCommand(TWMCommand& Message)
{
  // A BUTTON window reports several notifications through the same command message; only a click
  // counts.
  if (Message.NotifyCode == BN_CLICKED) Click();
}

void TFormTestButton::CMDialogKey(TWMKey& Message)
{
  // Escape clicks the button only if Cancel is set and it can take the focus; Result 1 marks the
  // key as handled. Other keys go on to the inherited handler.
  if (Message.CharCode == VK_ESCAPE && FCancel && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

CORVANE_PUBLISHED(TFormTestPanel, C)
{
  C.Property<Named::TColor>("Color", &TFormTestPanel::Color, &TFormTestPanel::SetColor);
  C.Property<Named::TCaption>("Caption", &TFormTestPanel::Caption, &TFormTestPanel::SetCaption);
  C.Property("Align", &TFormTestPanel::Align, &TFormTestPanel::SetAlign).Default(alNone);
  C.Property("TabStop", &TFormTestPanel::TabStop, &TFormTestPanel::SetTabStop).Default(false);
  C.Property("OnClick", &TFormTestPanel::FOnClick, &TFormTestPanel::FOnClick);
}

TFormTestPanel::TFormTestPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
  // csOpaque fits because Paint covers the whole client area.
  FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csOpaque};
  SetBounds(0, 0, 50, 50);
}

void TFormTestPanel::Paint()
{
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

CORVANE_PUBLISHED(TFormTestShape, C)
{
  C.Property<Named::TColor>("Color", &TFormTestShape::Color, &TFormTestShape::SetColor);
}

TFormTestShape::TFormTestShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }

void TFormTestShape::Paint()
{
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void RegisterTestControls()
{
  // The three classes are registered together, so finding the first stands for all, and a repeated
  // call does nothing.
  if (!GetClass("TFormTestButton"))
    RegisterClasses({TFormTestButton::StaticClass(), TFormTestPanel::StaticClass(), TFormTestShape::StaticClass()});
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TFormLog, C) {}

String NameOf(TObject* Sender)
{
  // The cast of a null Sender gives null, so it falls through to "nil"; an unnamed component gives
  // its class name.
  if (auto* Component = dynamic_cast<TComponent*>(Sender); Component && !Component->Name().empty())
    return Component->Name();
  return Sender ? Sender->ClassName() : String("nil");
}

void TFormLog::Activate(TObject* Sender) { Entries.push_back("Activate " + NameOf(Sender)); }
void TFormLog::Deactivate(TObject* Sender) { Entries.push_back("Deactivate " + NameOf(Sender)); }
void TFormLog::Show(TObject* Sender) { Entries.push_back("Show " + NameOf(Sender)); }
void TFormLog::Hide(TObject* Sender) { Entries.push_back("Hide " + NameOf(Sender)); }
void TFormLog::Create(TObject* Sender) { Entries.push_back("Create " + NameOf(Sender)); }
void TFormLog::Destroy(TObject* Sender) { Entries.push_back("Destroy " + NameOf(Sender)); }
void TFormLog::Paint(TObject* Sender) { Entries.push_back("Paint " + NameOf(Sender)); }
void TFormLog::Resize(TObject* Sender) { Entries.push_back("Resize " + NameOf(Sender)); }

void TFormLog::Close(TObject* Sender, TCloseAction& AAction)
{
  Entries.push_back("Close " + NameOf(Sender));
  AAction = Action;
}

void TFormLog::CloseQuery(TObject* Sender, Boolean& ACanClose)
{
  Entries.push_back("CloseQuery " + NameOf(Sender));
  ACanClose = CanClose;
}

void TFormLog::KeyDown(TObject* Sender, Word& Key, TShiftState)
{
  // The key is logged as a decimal code, so Escape on a form named Main gives "KeyDown Main 27".
  Entries.push_back("KeyDown " + NameOf(Sender) + " " + std::to_string(Key));
}

bool TFormLog::Has(const String& Entry) const
{
  for (const String& E : Entries)
    if (E == Entry) return true;
  return false;
}

String TFormLog::Joined() const
{
  String Result;
  // The separator is left out while the result is empty: entries A and B give "A | B", and an
  // empty log gives an empty string.
  for (const String& E : Entries) Result += (Result.empty() ? "" : " | ") + E;
  return Result;
}

COLORREF PixelAt(HWND Wnd, int X, int Y)
{
  HDC DC = GetDC(Wnd);
  // GetPixel returns CLR_INVALID for a point outside the clipping region, such as a covered or
  // off-window one.
  COLORREF Result = GetPixel(DC, X, Y);
  ReleaseDC(Wnd, DC);
  return Result;
}

}  // namespace FormsTesting
