// Each command of the main window's table reaches its target: a bus command goes out on the bus as its one
// message, a document command reaches the current document manager (a spy made before the main window),
// a window command opens its window. The two commands that open the web browser or the mail program are
// left out: they would start them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "designer/InspUnit.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenBus.h"
#include "ide/AboUnit.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocL0.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Pictures.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/Screenshots.h"

namespace {

// Hears every message the table's bus commands send.
class TCommandSpy : public TObject {
  CORVANE_CLASS(TCommandSpy, TObject, "MainCommandsTest")
public:
  TCommandSpy() { RegisterListener(this); }
  ~TCommandSpy() override { UnregisterListener(this); }
  std::vector<Cardinal> Heard;
  void Hear(TMessage& Message) { Heard.push_back(Message.Msg); }
};

// The document manager, recording which of its operations were asked for and doing none.
class TSpyManager : public TCorvaneReport {
  CORVANE_CLASS(TSpyManager, TCorvaneReport, "MainCommandsTest")
public:
  using TCorvaneReport::TCorvaneReport;
  std::vector<String> Calls;
  void NewForm() override { Calls.push_back("NewForm"); }
  void OpenDocument() override { Calls.push_back("OpenDocument"); }
  bool SaveDocument() override { return Calls.push_back("SaveDocument"), true; }
  void SaveDocumentAs() override { Calls.push_back("SaveDocumentAs"); }
  bool SaveAll() override { return Calls.push_back("SaveAll"), true; }
  bool CloseDocument() override { return Calls.push_back("CloseDocument"), true; }
  bool CloseAll() override { return Calls.push_back("CloseAll"), true; }
  void UseUnit() override { Calls.push_back("UseUnit"); }
};

}  // namespace

CORVANE_PUBLISHED(TCommandSpy, C)
{
  for (const TMainCommand& Command : MainCommands())
    if (Command.Kind == TCommandKind::Bus) C.Message(Command.Bus, &TCommandSpy::Hear);
}
CORVANE_PUBLISHED(TSpyManager, C) {}

namespace {

TEST(MainWindowCommands, EachCommandReachesItsTarget)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TSpyManager Spy(nullptr);
  ASSERT_EQ(GetCorvaneReport(), &Spy);
  TMainForm* Main = nullptr;
  Application->CreateForm(Main);
  TCommandSpy Bus;

  const struct {
    const char* Caption;
    const char* Call;
  } ManagerCases[] = {{"&New Form", "NewForm"},        {"&Open...", "OpenDocument"}, {"&Save", "SaveDocument"},
                      {"Save &As...", "SaveDocumentAs"}, {"Sa&ve All", "SaveAll"},     {"&Close", "CloseDocument"},
                      {"C&lose All", "CloseAll"},        {"&Use Unit...", "UseUnit"}};
  for (const auto& Case : ManagerCases) {
    Spy.Calls.clear();
    Main->Execute(Case.Caption);
    EXPECT_EQ(Spy.Calls, std::vector<String>{Case.Call}) << Case.Caption;
  }

  Integer BusCommands = 0;
  for (const TMainCommand& Command : MainCommands()) {
    if (Command.Kind != TCommandKind::Bus) continue;
    Bus.Heard.clear();
    Main->Execute(Command.Caption);
    EXPECT_EQ(Bus.Heard, std::vector<Cardinal>{Command.Bus}) << Command.Caption;
    ++BusCommands;
  }
  EXPECT_GE(BusCommands, 20);

  // Disabled and not-built commands do nothing.
  for (const TMainCommand& Command : MainCommands()) {
    if (Command.Kind != TCommandKind::Disabled) continue;
    Bus.Heard.clear();
    Spy.Calls.clear();
    Main->Execute(Command.Caption);
    EXPECT_TRUE(Bus.Heard.empty() && Spy.Calls.empty()) << Command.Caption;
  }

  // The window commands: the about box and the window list as modal forms, the inspector shown.
  std::vector<String> Modal;
  auto Record = [&](TCustomForm& F) { Modal.push_back(F.ClassName()); };
  Answers.AnswerForm(mrCancel, Record).AnswerForm(mrCancel, Record);
  Main->Execute("&About...");
  Main->Execute("W&indow List...");
  EXPECT_EQ(Modal, (std::vector<String>{"TAboutForm", "TUseUnForm"}));
  GetInspectorForm()->Hide();
  Main->Execute("&Object Inspector");
  EXPECT_TRUE(GetInspectorForm()->Visible());

  // Exit closes the main window after the manager closed every document.
  Spy.Calls.clear();
  Main->Execute("E&xit");
  EXPECT_EQ(Spy.Calls, std::vector<String>{"CloseAll"});
  delete Main;
  Application->ProcessMessages();
}

// The about window (and splash) is read from its stored layout, its handlers bound by name, its artwork
// drawn; shown, to look at (written to CORVANE_SCREENSHOTS when set).
TEST(AboutWindow, ComesFromItsLayoutWithItsArtwork)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  std::unique_ptr<TAboutForm> About(TAboutForm::Make(nullptr));
  EXPECT_EQ(About->BorderStyle(), bsNone);
  EXPECT_EQ(About->ClientWidth(), 292);
  EXPECT_EQ(About->Label1->Caption(), "Corvane Report");
  EXPECT_EQ(About->URLLabel1->Caption(), "https://www.orrin-company.example/corvane");
  EXPECT_TRUE(About->URLLabel1->FOnClick.Assigned());
  EXPECT_TRUE(About->Image1->FOnClick.Assigned());
  EXPECT_EQ(About->Image1->Picture()->Width(), 290);
  ASSERT_TRUE(WidgetsTesting::ShowActive(About.get()));
  const Screenshots::TShot Shot = Screenshots::SettledCapture(About.get());
  if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS")) Screenshots::WriteShot(Shot, String(Dir) + "\\About.bmp");
}

}  // namespace
