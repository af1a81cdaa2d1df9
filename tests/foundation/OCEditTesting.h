#pragma once
// What the composite edit control's tests share: an object with properties of the kinds the controls bind
// to, a form to put controls on with the units running, and real input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/OCGen.h"
#include "foundation/ocedit.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Startup.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"

namespace OCEditTesting {

CORVANE_ENUM(TSampleOption, soAutoIndent, soInsertMode, soSmartTabs, soWordWrap);
CORVANE_SET(TSampleOptions, TSampleOption);

// An object with one property of each kind the tests bind to.
class TSample : public TComponent {
  CORVANE_CLASS(TSample, TComponent, "OCEditTest")
public:
  using CorvaneOwner = TComponent;
  explicit TSample(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TSampleOptions Options() const { return FOptions; }
  void SetOptions(TSampleOptions Value) { FOptions = Value; }
  TSampleOption Mode() const { return FMode; }
  void SetMode(TSampleOption Value) { FMode = Value; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool Value) { FFlag = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  TPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle Value) { FPenStyle = Value; }

private:
  Integer FWidth = 10;
  TColor FColor = clRed;
  std::unique_ptr<TFont> FFont;
  TSampleOptions FOptions{soAutoIndent};
  TSampleOption FMode = soInsertMode;
  bool FFlag = false;
  String FTitle = "first";
  TPenStyle FPenStyle = psDash;
};

// What the bus said of modifications: the objects and the property path of each OCM_MODIFIED.
class TModifiedLog : public TObject {
  CORVANE_CLASS(TModifiedLog, TObject, "OCEditTest")
public:
  TModifiedLog() { RegisterListener(this); }
  ~TModifiedLog() override { UnregisterListener(this); }

  struct TEntry {
    std::vector<void*> Objects;
    String Path;
  };
  std::vector<TEntry> Entries;

private:
  void Modified(TMessage& Message);
};

// The units of the program up to the foundation, a scripted interaction service that records the messages
// shown, and a form for the controls.
class TOCEditFixture : public ::testing::Test {
protected:
  TOCEditFixture();
  ~TOCEditFixture() override;

  // Shows the form in front with the focus (for real input); fails the test when it cannot.
  void ShowForm();

  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits()};
  TForm* Form = nullptr;
  TSample* Sample = nullptr;
};

// Real input, one key or chord at a time; the messages are handled before it returns.
void PressKey(WORD Key, std::initializer_list<WORD> Modifiers = {});
void ClickAt(TPoint ScreenPos);
// The screen point at X, Y of Control's client area.
TPoint ScreenPoint(TControl* Control, Integer X, Integer Y);
// The drop-down window's rectangle on the screen.
TRect WindowBounds(HWND Wnd);

}  // namespace OCEditTesting
