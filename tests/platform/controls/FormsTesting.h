#pragma once
// What the forms, application and dialogs tests share: controls to put on forms (only the base control
// classes exist in the platform layer), a timer that acts later inside a modal loop, and a message loop
// through the application with a deadline, so that no test waits for ever.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"

namespace FormsTesting {

// The base of the tests' fixtures: the platform's units running (the test main's, or started here for the
// test), and no human to answer: a question a test did not script fails instead of showing a window.
class TFormsFixture : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits()};
};

// Runs the application's message loop until Done() or TimeoutMs; false on timeout.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 3000);
void Pump(int Ms = 30);

// Runs Action once, AfterMs milliseconds from now, from the message loop (a TTimer).
class TLater : public TObject {
  CORVANE_CLASS(TLater, TObject, "FormsTest")
public:
  TLater(int AfterMs, std::function<void()> Action);
  ~TLater() override;
  bool Fired() const { return FFired; }

private:
  void Fire(TObject* Sender);

  std::unique_ptr<TTimer> FTimer;
  std::function<void()> FAction;
  bool FFired = false;
};

// A push button (the Windows BUTTON class, superclassed) that ends its modal form with ModalResult.
class TFormTestButton : public TWinControl {
  CORVANE_CLASS(TFormTestButton, TWinControl, "FormsTest")
public:
  explicit TFormTestButton(TComponent* AOwner);

  using TControl::Caption;
  using TControl::SetCaption;
  using TControl::FOnClick;
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  void Click() override;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  void CNCommand(TWMCommand& Message);
  void CMDialogKey(TWMKey& Message);

  TModalResult FModalResult = mrNone;
  bool FCancel = false;
};

// A window control filled with its Color.
class TFormTestPanel : public TCustomControl {
  CORVANE_CLASS(TFormTestPanel, TCustomControl, "FormsTest")
public:
  explicit TFormTestPanel(TComponent* AOwner);

  using TControl::Color;
  using TControl::SetColor;
  using TControl::Caption;
  using TControl::SetCaption;
  using TControl::FOnClick;

protected:
  void Paint() override;
};

// A control without a window, filled with its Color by its parent.
class TFormTestShape : public TGraphicControl {
  CORVANE_CLASS(TFormTestShape, TGraphicControl, "FormsTest")
public:
  explicit TFormTestShape(TComponent* AOwner);

  using TControl::Color;
  using TControl::SetColor;

protected:
  void Paint() override;
};

// Registers the test controls for the form reader (once).
void RegisterTestControls();

// What a form's events said, in order.
class TFormLog : public TObject {
  CORVANE_CLASS(TFormLog, TObject, "FormsTest")
public:
  TFormLog() = default;
  std::vector<String> Entries;
  TCloseAction Action = caHide;  // what OnClose answers
  bool CanClose = true;          // what OnCloseQuery answers

  void Activate(TObject* Sender);
  void Deactivate(TObject* Sender);
  void Show(TObject* Sender);
  void Hide(TObject* Sender);
  void Create(TObject* Sender);
  void Destroy(TObject* Sender);
  void Close(TObject* Sender, TCloseAction& AAction);
  void CloseQuery(TObject* Sender, Boolean& ACanClose);
  void Paint(TObject* Sender);
  void Resize(TObject* Sender);
  void KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  bool Has(const String& Entry) const;
  String Joined() const;
};

// The name of Sender when it is a component with a name, else its class.
String NameOf(TObject* Sender);

// The colour of a pixel of Wnd's client area, read from its DC.
COLORREF PixelAt(HWND Wnd, int X, int Y);

}  // namespace FormsTesting
