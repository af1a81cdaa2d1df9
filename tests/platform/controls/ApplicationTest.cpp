// The application: exceptions that reach it, its message loop and window, its forms and its hints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "FormsTesting.h"
#include "platform/controls/Dialogs.h"
#include "platform/win/WinUtils.h"
#include "platform/rtl/SysUtils.h"

using namespace FormsTesting;

namespace {
// Exercises the global Application object from outside: tests set its handlers, drive it with
// posted and sent window messages, and check what the handlers recorded. Small TObject helpers
// hold those records, and Bind ties their methods to the application's events. The application
// outlives each test while the helpers are locals, so a handler has to be cleared before its
// object goes; the fixture does this for OnException. Posted messages need a pump before their
// effect can be checked, sent ones do not. The last part leaves the application aside and checks
// the order in which TUnitsStarted starts and ends tables of units.
class ApplicationTest : public TFormsFixture {
protected:
  void TearDown() override { Application->SetOnException({}); }
};

// Records the exceptions that reach the application.
class TCatcher : public TObject {
public:
  std::vector<String> Caught;
  // Builds one line from sender, class and message, such as "Thrown: EConvertError 'abc' is not a
  // valid integer value", so one comparison checks all three.
  void Catch(TObject* Sender, Exception& E) { Caught.push_back(NameOf(Sender) + ": " + E.ClassName() + " " + E.Message()); }
};

// Throws on the first click only. A second click that merely counts shows that the button survived
// the exception.
class TClickThrower : public TObject {
public:
  int Clicks = 0;
  void Click(TObject*)
  {
    // The count rises before the throw, so a test can wait for Clicks == 1 even though the handler
    // never returns normally.
    if (++Clicks == 1) throw EConvertError("'abc' is not a valid integer value");
  }
};
}  // namespace

TEST_F(ApplicationTest, AnExceptionInAnEventHandlerReachesOnExceptionAndTheProgramGoesOn)
{
  TCatcher Catcher;
  Application->SetOnException(Bind<&TCatcher::Catch>(&Catcher));
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetName("Thrown");
  // The form owns the button, so the raw pointer is never deleted here and is valid only while
  // Form lives.
  auto* Button = new TFormTestButton(Form.get());
  Button->SetName("Button1");
  Button->SetParent(Form.get());
  TClickThrower Thrower;
  Button->FOnClick = Bind<&TClickThrower::Click>(&Thrower);
  Form->Show();
  Pump();
  // From a posted message, through the application's loop, and from a sent one. The click is the form's
  // WM_COMMAND, handed on to the button: the exception leaves the form's window procedure.
  PostMessageW(Button->Handle(), BM_CLICK, 0, 0);
  // PostMessageW returns before the click is handled, so the loop has to run until the handler has
  // counted it.
  ASSERT_TRUE(PumpUntil([&] { return Thrower.Clicks == 1; }));
  ASSERT_EQ(Catcher.Caught, (std::vector<String>{"Thrown: EConvertError 'abc' is not a valid integer value"}));
  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Thrower.Clicks, 2) << "the button still works";
  // Still one entry: the second click raised nothing.
  EXPECT_EQ(Catcher.Caught.size(), 1u);
  EXPECT_TRUE(IsWindowVisible(Form->Handle()));
}

TEST_F(ApplicationTest, WithoutOnExceptionTheExceptionIsShownAsAStopMessage)
{
  TScriptedInteraction Script;
  // Three answers for four exceptions, because EAbort asks no question and so uses none up.
  Script.Answer(IDOK).Answer(IDOK).Answer(IDOK);
  TInteractionScope Use(Script);
  // The parameter is taken as auto so that each error is thrown with its own type. HandleException
  // receives only a sender, so it has to be called inside the catch block, while the exception is
  // still the current one.
  auto Raise = [](auto Error) {
    try {
      throw Error;
    } catch (...) {
      Application->HandleException(nullptr);
    }
  };
  Raise(EAbort("silent"));
  Raise(EConvertError("Not a number"));
  Raise(std::runtime_error("plain C++ error"));
  Raise(EReadError("Stream read error!"));
  ASSERT_EQ(Script.Questions().size(), 3u) << "EAbort is silent";
  // A full stop is added to text that ends in a letter: "Not a number" becomes "Not a number.".
  // The third message ends in "!", character 33 against 46 for the full stop, and stays as it is.
  EXPECT_EQ(Script.Questions()[0].Text, "Not a number.");
  EXPECT_EQ(Script.Questions()[0].Caption, Application->Title());
  EXPECT_EQ(Script.Questions()[0].Flags, Cardinal(MB_OK | MB_ICONSTOP));
  EXPECT_EQ(Script.Questions()[1].Text, "plain C++ error.");
  EXPECT_EQ(Script.Questions()[2].Text, "Stream read error!") << "no full stop after a mark below it";
}

TEST_F(ApplicationTest, AnExceptionInOnExceptionItselfStopsThere)
{
  // Throws a standard exception, not an Exception, out of the very handler meant to deal with one.
  // Failing is declared before the form and so outlives it.
  struct TFailing : TObject {
    void Catch(TObject*, Exception&) { throw std::logic_error("handler failed"); }
  } Failing;
  Application->SetOnException(Bind<&TFailing::Catch>(&Failing));
  auto Form = std::make_unique<TForm>(nullptr);
  auto* Button = new TFormTestButton(Form.get());
  Button->SetParent(Form.get());
  TClickThrower Thrower;
  Button->FOnClick = Bind<&TClickThrower::Click>(&Thrower);
  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);  // would end the program if anything crossed the window procedure
  EXPECT_EQ(Thrower.Clicks, 1);
}

TEST_F(ApplicationTest, CreateFormMakesTheFirstFormTheMainOneAndSetsTheReferenceBeforeOnCreate)
{
  ASSERT_EQ(Application->MainForm(), nullptr);
  TForm* First = nullptr;
  // CreateForm takes the pointer by reference and fills it in; the type of the variable tells it
  // which form to make.
  Application->CreateForm(First);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(Application->MainForm(), First);
  EXPECT_EQ(First->Owner(), Application);
  EXPECT_TRUE(First->HandleAllocated());
  TForm* Second = nullptr;
  Application->CreateForm(Second);
  // A later form does not replace the main one while that one exists.
  EXPECT_EQ(Application->MainForm(), First);
  // This overload takes the class at run time and returns a plain TComponent, hence the cast to
  // check what was made.
  TComponent* Module = Application->CreateForm(TDataModule::StaticClass());
  EXPECT_NE(dynamic_cast<TDataModule*>(Module), nullptr);
  // The application owns these objects and would keep them after the test. They are deleted by
  // hand, the main form last, so that MainForm is null again for a test that expects to start
  // without one.
  delete Module;
  delete Second;
  delete First;
  EXPECT_EQ(Application->MainForm(), nullptr) << "a main form that goes leaves no reference";
}

TEST_F(ApplicationTest, TheTitleIsTheProgramsNameUntilSetAndIsTheHiddenWindowsText)
{
  String ExeName = Application->ExeName();
  EXPECT_TRUE(SameText(ExtractFileExt(ExeName), ".exe")) << ExeName;
  // With a program called Tests.exe the title would be "Tests": the path and the extension are
  // both dropped.
  EXPECT_EQ(Application->Title(), ChangeFileExt(ExtractFileName(ExeName), ""));
  // The title belongs to the shared application, so it is kept here and put back at the end.
  String Saved = Application->Title();
  Application->SetTitle("Corvane Test");
  wchar_t Text[64] = {};
  GetWindowTextW(Application->Handle(), Text, 64);
  EXPECT_EQ(FromWide(Text), "Corvane Test");
  Application->SetTitle(Saved);
}

namespace {
// Two hooks for the same message, one that ends its handling and one that only looks on. The order
// of their entries in Seen shows which was called first.
class THooks : public TObject {
public:
  std::vector<String> Seen;
  bool TakeFirst(TMessage& Message)
  {
    if (Message.Msg != WM_USER + 1) return false;
    Seen.push_back("first");
    // Returning true ends the handling, and Result becomes what SendMessageW returns to the
    // sender.
    Message.Result = 11;
    return true;
  }
  bool Watch(TMessage& Message)
  {
    if (Message.Msg == WM_USER + 1) Seen.push_back("watch");
    // False passes the message on to the next hook, even though this one has recorded it.
    return false;
  }
};
}  // namespace

TEST_F(ApplicationTest, HooksOfTheApplicationsWindowSeeItsMessagesTheLastHookedFirst)
{
  THooks Hooks;
  Application->HookMainWindow(Bind<&THooks::TakeFirst>(&Hooks));
  Application->HookMainWindow(Bind<&THooks::Watch>(&Hooks));
  EXPECT_EQ(SendMessageW(Application->Handle(), WM_USER + 1, 0, 0), 11);
  // Watch was hooked last and is called first; it returns false, so TakeFirst still gets its turn
  // and supplies the 11.
  EXPECT_EQ(Hooks.Seen, (std::vector<String>{"watch", "first"}));
  // A newly built Bind removes the hook, so a match goes by method and object, not by the handler
  // value that was passed in earlier.
  Application->UnhookMainWindow(Bind<&THooks::TakeFirst>(&Hooks));
  // With TakeFirst gone no hook sets a result, and the sender gets 0.
  EXPECT_EQ(SendMessageW(Application->Handle(), WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(Hooks.Seen.back(), "watch");
  // Hooks is a local, so its last hook has to go before the test returns.
  Application->UnhookMainWindow(Bind<&THooks::Watch>(&Hooks));
}

namespace {
class TIdler : public TObject {
public:
  int Idles = 0;
  // Counts the idle steps. Done is passed by reference, and the answer left in it decides whether
  // the application waits for a message afterwards.
  void Idle(TObject*, Boolean& Done)
  {
    ++Idles;
    Done = false;  // asks to be called again rather than wait
  }
};
}  // namespace

TEST_F(ApplicationTest, HandleMessageHandlesOneMessageOrRunsTheIdleStep)
{
  TIdler Idler;
  Application->SetOnIdle(Bind<&TIdler::Idle>(&Idler));
  // Empties the queue first; a message left over would be handled by the next call in place of the
  // idle step.
  Application->ProcessMessages();
  // Counting from here leaves out any idle step that has already run.
  int Before = Idler.Idles;
  Application->HandleMessage();  // nothing waits: idle
  EXPECT_EQ(Idler.Idles, Before + 1);
  // WM_NULL asks for nothing, but it occupies the queue, so HandleMessage has a message to take
  // and the idle count stays at Before + 1.
  PostMessageW(Application->Handle(), WM_NULL, 0, 0);
  Application->HandleMessage();  // the message
  EXPECT_EQ(Idler.Idles, Before + 1);
  Application->SetOnIdle({});
}

TEST(HintText, TheShortHintComesBeforeTheBarAndTheLongOneAfterIt)
{
  // The split is at the first bar only, so "a|b|c" gives "a" and "b|c". Without a bar both hints
  // are the whole text, while an empty side next to a bar stays empty and does not borrow from the
  // other.
  const std::tuple<const char*, const char*, const char*> Cases[] = {
      {"Open|Opens a file", "Open", "Opens a file"},
      {"Plain", "Plain", "Plain"},
      {"|Long only", "", "Long only"},
      {"Short|", "Short", ""},
      {"a|b|c", "a", "b|c"},
  };
  for (auto [Hint, Short, Long] : Cases) {
    EXPECT_EQ(GetShortHint(Hint), Short) << Hint;
    EXPECT_EQ(GetLongHint(Hint), Long) << Hint;
  }
}

namespace {
class THintLog : public TObject {
public:
  std::vector<String> Hints;
  // The text is read from the application, not from the sender, so the log holds what Hint()
  // returns at the moment of the event.
  void Hint(TObject*) { Hints.push_back(Application->Hint()); }
};
}  // namespace

TEST_F(ApplicationTest, TheHintOfTheControlUnderTheMouseShowsAfterThePause)
{
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(100, 100, 300, 200);
  auto* Panel = new TFormTestPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(20, 20, 120, 80);
  Panel->SetHint("Short|The long hint");
  Panel->SetShowHint(true);
  THintLog Log;
  Application->SetOnHint(Bind<&THintLog::Hint>(&Log));
  Application->SetHintPause(100);
  Form->Show();
  Pump();
  // SetCursorPos wants screen coordinates, while the message posted below carries the same point,
  // 40 and 30, in the panel's own.
  TPoint Over = Panel->ClientToScreen({40, 30});
  SetCursorPos(Over.X, Over.Y);
  // The mouse moves over the panel: the panel hears of it, and the application starts the hint's pause.
  PostMessageW(Panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
  EXPECT_TRUE(PumpUntil([&] {
    THintWindow* Window = Application->HintWindow();
    // The order matters: the window may not exist yet, and its handle is asked for only once it
    // has been allocated.
    return Window && Window->HandleAllocated() && IsWindowVisible(Window->Handle());
  })) << "no hint window";
  THintWindow* Window = Application->HintWindow();
  ASSERT_NE(Window, nullptr);
  wchar_t Text[64] = {};
  GetWindowTextW(Window->Handle(), Text, 64);
  EXPECT_EQ(FromWide(Text), "Short");
  // The idle step reports the long hint of the control under the real mouse, which other programs on the
  // display may have moved meanwhile.
  POINT Cursor{};
  GetCursorPos(&Cursor);
  if (WindowFromPoint(Cursor) != Panel->Handle()) GTEST_SKIP() << "the mouse is no longer over the panel";
  TIdler Idler;  // no waiting in the idle step
  Application->SetOnIdle(Bind<&TIdler::Idle>(&Idler));
  // Each round empties the queue and then lets HandleMessage reach the idle step, where the hint
  // is reported. Fifty rounds bound the loop, so a hint that never comes fails the assertion below
  // and does not hang the test.
  for (int I = 0; I < 50 && Log.Hints.empty(); ++I) {
    Application->ProcessMessages();
    Application->HandleMessage();
  }
  Application->SetOnIdle({});
  ASSERT_FALSE(Log.Hints.empty());
  EXPECT_EQ(Log.Hints.back(), "The long hint");
  EXPECT_EQ(Application->Hint(), "The long hint");
  Application->CancelHint();
  // Cancelling hides the hint window but leaves the object in place, so the pointer taken earlier
  // can still be used.
  EXPECT_FALSE(IsWindowVisible(Window->Handle()));
  Application->SetOnHint({});
  Application->SetHintPause(500);
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndEndsWhenItCloses)
{
  // Run ends the application for good (Terminated stays true), so it runs in a process of its own.
  EXPECT_EXIT(
      {
        TForm* Main = nullptr;
        Application->CreateForm(Main);
        bool ShownWhileRunning = false;
        TLater Close(100, [&] {
          ShownWhileRunning = IsWindowVisible(Main->Handle()) != FALSE;
          Main->Close();
        });
        Application->Run();
        std::exit(Application->Terminated() && ShownWhileRunning ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

namespace {
// Notes Active() along with each event, which shows that the state has already changed when the
// handler is called.
class TAppEvents : public TObject {
public:
  std::vector<String> Seen;
  void Activate(TObject*) { Seen.push_back("activate " + String(Application->Active() ? "1" : "0")); }
  void Deactivate(TObject*) { Seen.push_back("deactivate " + String(Application->Active() ? "1" : "0")); }
};
}  // namespace

TEST_F(ApplicationTest, TheApplicationHearsWhenTheProgramIsActivatedAndDeactivated)
{
  TAppEvents Events;
  Application->SetOnActivate(Bind<&TAppEvents::Activate>(&Events));
  Application->SetOnDeactivate(Bind<&TAppEvents::Deactivate>(&Events));
  // Deactivation goes first, so that the pair ends with the application active.
  SendMessageW(Application->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  SendMessageW(Application->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Events.Seen.empty()) << "told after the message, from the queue";
  ASSERT_TRUE(PumpUntil([&] { return Events.Seen.size() >= 2; }));
  // Only the last two entries are compared, so activations that the desktop caused earlier do not
  // disturb the result.
  EXPECT_EQ(std::vector<String>(Events.Seen.end() - 2, Events.Seen.end()),
            (std::vector<String>{"deactivate 0", "activate 1"}));
  Application->SetOnActivate({});
  Application->SetOnDeactivate({});
}

namespace {
class TTicks : public TObject {
public:
  int Ticks = 0;
  void Tick(TObject*)
  {
    // Only the second tick throws. Reaching a third therefore proves that the timer goes on after
    // an exception in its handler.
    if (++Ticks == 2) throw EInvalidOperation("tick two");
  }
};
}  // namespace

TEST_F(ApplicationTest, ATimerTicksWhileEnabledAndItsExceptionsReachTheApplication)
{
  TCatcher Catcher;
  Application->SetOnException(Bind<&TCatcher::Catch>(&Catcher));
  TTicks Ticks;
  // Without an owner the timer belongs to this pointer. It is declared after Ticks and so
  // destroyed before it, and no tick can reach a dead object.
  auto Timer = std::make_unique<TTimer>(nullptr);
  Timer->SetName("Timer1");
  Timer->SetInterval(20);
  Pump(100);
  EXPECT_EQ(Ticks.Ticks, 0) << "no handler, no timer";
  Timer->SetOnTimer(Bind<&TTicks::Tick>(&Ticks));
  ASSERT_TRUE(PumpUntil([&] { return Ticks.Ticks >= 3; }));
  // The timer itself is the sender, so its name opens the entry.
  EXPECT_EQ(Catcher.Caught, (std::vector<String>{"Timer1: EInvalidOperation tick two"}));
  Timer->SetEnabled(false);
  int Stopped = Ticks.Ticks;
  Pump(100);
  EXPECT_EQ(Ticks.Ticks, Stopped);
  // Enabled again first, so that the interval of 0 is the only thing left that can stop it.
  // Nothing is pumped between the two calls, so no tick gets in.
  Timer->SetEnabled(true);
  Timer->SetInterval(0);
  Pump(100);
  EXPECT_EQ(Ticks.Ticks, Stopped) << "an interval of 0 stops it";
}

// ---------------------------------------------------------------------------------------------------
// The units' start-up list

namespace {
// One list shared by all the start and end functions below, created on first use. It lasts for the
// whole program, so each test clears it before starting units.
std::vector<String>& UnitTrace()
{
  static std::vector<String> Trace;
  return Trace;
}
bool FailSecond = false;
void InitFirst() { UnitTrace().push_back("init First"); }
void DoneFirst() { UnitTrace().push_back("done First"); }
void InitSecond()
{
  // Throws before recording, so a failed start leaves no "init Second" in the trace.
  if (FailSecond) throw EInvalidOperation("Second cannot start");
  UnitTrace().push_back("init Second");
}
void DoneSecond() { UnitTrace().push_back("done Second"); }
void InitThird() { UnitTrace().push_back("init Third"); }
void DoneThird() { UnitTrace().push_back("done Third"); }

const TUnitEntry Lower[] = {{"First", InitFirst, DoneFirst}, {"Second", InitSecond, DoneSecond}};
// An entry may lack both functions: NoFinalization is passed over in both directions and leaves no
// trace.
const TUnitEntry Upper[] = {{"Third", InitThird, DoneThird}, {"NoFinalization", nullptr, nullptr}};
}  // namespace

TEST(UnitsStartup, UnitsStartInTheListsOrderAndEndInTheReverseOne)
{
  UnitTrace().clear();
  {
    TUnitsStarted Outer({Lower});
    {
      // The lower table is running: only the upper one starts, and only it ends here.
      TUnitsStarted Inner({Lower, Upper});
      EXPECT_EQ(UnitTrace(), (std::vector<String>{"init First", "init Second", "init Third"}));
    }
    EXPECT_EQ(UnitTrace().back(), "done Third");
  }
  // Leaving the outer block ends Second and then First, which Inner had left running because it
  // did not start them.
  EXPECT_EQ(UnitTrace(), (std::vector<String>{"init First", "init Second", "init Third", "done Third", "done Second",
                                              "done First"}));
}

TEST(UnitsStartup, AUnitThatFailsToStartEndsTheOnesStartedBeforeIt)
{
  UnitTrace().clear();
  FailSecond = true;
  // A constructor that throws gets no destructor call, so the units already started have to be
  // ended before the exception leaves it.
  EXPECT_THROW(TUnitsStarted({Lower, Upper}), EInvalidOperation);
  // Reset at once, as the flag is global and Second has to start normally further down.
  FailSecond = false;
  // First started and was ended again. Second gets no "done" because it never finished starting,
  // and Third was not reached.
  EXPECT_EQ(UnitTrace(), (std::vector<String>{"init First", "done First"}));
  // Nothing of it is left running.
  UnitTrace().clear();
  {
    TUnitsStarted Again({Lower});
  }
  // Had First still counted as running, it would have been skipped here and "init First" would be
  // missing.
  EXPECT_EQ(UnitTrace(), (std::vector<String>{"init First", "init Second", "done Second", "done First"}));
}
