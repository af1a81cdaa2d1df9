// The ActiveX holder on the sample dial: inserted from the palette's choice by a real click, written and read
// back byte for byte, drawn by the control, placeholders for what cannot be hosted, and the event sink.
#include "DesignerTesting.h"

#include "designer/ocax.h"
#include "foundation/OCGenHooks.h"
#include "platform/ole/sample/SampleIds.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;
using namespace SampleIds;

namespace {

constexpr DISPID DispCaption = -518, DispValue = 1, DispNeedleColor = 3, DispReset = 9, DispStepBy = 10;
constexpr Integer EvChanged = 1, EvClick = -600, EvQuery = 2;
constexpr TColor Needle = 0xC000C0;  // a colour nothing else on the form has

LONG LiveObjects()
{
  HMODULE Module = GetModuleHandleW(L"CorvaneSample.ocx");
  if (!Module) return 0;
  auto Count = reinterpret_cast<LONG(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(Module, "SampleLiveObjects")));
  return Count ? Count() : -1;
}

Variant Get(TOCOLEControl* Holder, DISPID Id) { return DispatchInvoke(Holder->GetOleObject(), Id, DISPATCH_PROPERTYGET, {}); }
void Put(TOCOLEControl* Holder, DISPID Id, const Variant& Value)
{
  const Variant Args[] = {Value};
  DispatchInvoke(Holder->GetOleObject(), Id, DISPATCH_PROPERTYPUT, Args);
}

const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  object Button1: TButton",
    "    Left = 260",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    TabOrder = 0",
    "  end",
    "end",
});

class OleHolder : public TDesignFixture {
protected:
  ~OleHolder() override { ChosenClass.clear(); }
  TOCOLEControl* Holder(const String& Name) { return dynamic_cast<TOCOLEControl*>(Find(Name)); }
  // Text read into a new designed form in place of the one there is.
  void Reopen(const String& Text)
  {
    Designer.reset();
    Form.reset();
    Open(Text);
  }
  // Sample with a dial inserted by a click at (24, 24) while the palette's choice is the dial's class.
  TOCOLEControl* InsertDial()
  {
    Design(Sample);
    ChosenClass = DialClass;
    Click(FormPoint(24, 24));
    ChosenClass.clear();
    return Holder("Dial1");
  }
  // The form written by the fixture, with a dial configured and bound, its text.
  String DialForm()
  {
    TOCOLEControl* Dial = InsertDial();
    if (!Dial) return "";
    Put(Dial, DispValue, 64);
    Put(Dial, DispCaption, "Speed");
    Dial->SetEventHandler(EvClick, "Button1Click");
    return Written();
  }
  // Text read into a form without a designer, as Run reads it; the designed one is gone.
  std::unique_ptr<TForm> Running(const String& Text)
  {
    Designer.reset();
    Form.reset();
    TStringStream In(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(In, Binary);
    Binary.SetPosition(0);
    auto Result = std::make_unique<TForm>(nullptr);
    TReader Reader(Binary);
    Reader.OnFindMethod = [](TReader&, const String&, void*& Address, bool& Error) {
      Address = nullptr;
      Error = false;
    };
    Reader.ReadRootComponent(Result.get());
    return Result;
  }
};

TEST_F(OleHolder, AClickInsertsTheChosenControlNamedAfterItsClassAndDrawnByIt)
{
  TOCOLEControl* Dial = InsertDial();
  ASSERT_NE(Dial, nullptr) ;
  EXPECT_EQ(Dial->GetOleClassName(), "TDial");
  EXPECT_EQ(String(Dial->ClassName()), "TOCOLEControl");
  EXPECT_EQ(Dial->Left(), 24);
  EXPECT_EQ(Dial->Top(), 24);
  EXPECT_EQ(Selected(), "Dial1");
  ASSERT_NE(Dial->OleControl(), nullptr);
  EXPECT_TRUE(Dial->OleControl()->HandleAllocated());
  EXPECT_TRUE(Dial->OleControl()->InPlaceActive());
  EXPECT_EQ(LiveObjects(), 1);

  Put(Dial, DispNeedleColor, Integer(Needle));
  Screenshots::TShot Shot = Screenshots::SettledCapture(Form.get());
  Screenshots::WriteShot(Shot, "OleHolderDesigned.bmp");
  // The needle in its colour, inside the holder and nowhere else.
  const TPoint Corner = Dial->ClientToScreen({0, 0});
  RECT Window;
  GetWindowRect(Form->Handle(), &Window);
  Integer Inside = 0, Outside = 0;
  for (Integer Y = 0; Y < Shot.Height; ++Y)
    for (Integer X = 0; X < Shot.Width; ++X) {
      if (Shot.At(X, Y) != Cardinal(((Needle & 0xFF) << 16) | (Needle & 0xFF00) | ((Needle >> 16) & 0xFF))) continue;
      const Integer SX = Window.left + X, SY = Window.top + Y;
      const bool In = SX >= Corner.X && SX < Corner.X + Dial->Width() && SY >= Corner.Y && SY < Corner.Y + Dial->Height();
      (In ? Inside : Outside) += 1;
    }
  EXPECT_GT(Inside, 10);
  EXPECT_EQ(Outside, 0);

  // Designing, the control's window lets the mouse through: a drag moves the holder.
  const TPoint From = At("Dial1", 60, 60);
  Drag(From, {From.X + 40, From.Y + 24}, 4);
  EXPECT_EQ(Dial->Left(), 64);
  EXPECT_EQ(Dial->Top(), 48);
  EXPECT_EQ(int(Get(Dial, DispValue)), 0) << "a designed dial takes no input";
}

// The dial paints itself again after each change of what it shows; of changes made before its next paint (a
// script's loop) that paint shows the last.
TEST_F(OleHolder, TheDialPaintsEachChangeAndABurstOfChangesByTheLast)
{
  TOCOLEControl* Dial = InsertDial();
  ASSERT_NE(Dial, nullptr);
  Put(Dial, DispNeedleColor, Integer(Needle));
  const Cardinal NeedlePixel = Cardinal(((Needle & 0xFF) << 16) | (Needle & 0xFF00) | ((Needle >> 16) & 0xFF));
  // Where the needle points as painted: -1 left of the dial's middle, 1 right of it, 0 when none is drawn.
  auto Pointing = [&] {
    const Screenshots::TShot Shot = Screenshots::SettledCapture(Form.get());
    RECT Window;
    GetWindowRect(Form->Handle(), &Window);
    const Integer Middle = Dial->ClientToScreen({Dial->Width() / 2, 0}).X - Window.left;
    Integer Left = 0, Right = 0;
    for (Integer Y = 0; Y < Shot.Height; ++Y)
      for (Integer X = 0; X < Shot.Width; ++X)
        if (Shot.At(X, Y) == NeedlePixel) (X < Middle ? Left : Right) += 1;
    return Left + Right < 10 ? 0 : Left > 2 * Right ? -1 : Right > 2 * Left ? 1 : 0;
  };
  EXPECT_EQ(Pointing(), -1) << "at 0";
  Put(Dial, DispValue, 40);
  Put(Dial, DispValue, 100);
  EXPECT_EQ(Pointing(), 1) << "at 100, the last of two changes";
  Put(Dial, DispValue, 0);
  EXPECT_EQ(Pointing(), -1) << "a change after a paint is painted";
  const Variant Step[] = {Variant(100)};
  DispatchInvoke(Dial->GetOleObject(), DispStepBy, DISPATCH_METHOD, Step);
  EXPECT_EQ(Pointing(), 1) << "turned by a method";
}

// At run the dial is active in place, drawn, and takes real clicks and keys itself.
TEST_F(OleHolder, AtRunTheDialIsDrawnAndTurnedByRealClicksAndKeys)
{
  const String Text = DialForm();
  ASSERT_FALSE(Text.empty());
  auto Run = Running(Text);
  auto* Dial = dynamic_cast<TOCOLEControl*>(Run->FindComponent("Dial1"));
  ASSERT_NE(Dial, nullptr);
  Run->SetBounds(100, 100, Run->Width(), Run->Height());
  ASSERT_TRUE(ShowActive(Run.get()));
  ASSERT_NE(Dial->OleControl(), nullptr);
  EXPECT_TRUE(Dial->OleControl()->InPlaceActive());
  Put(Dial, DispNeedleColor, Integer(Needle));
  Screenshots::TShot Shot = Screenshots::SettledCapture(Run.get());
  Screenshots::WriteShot(Shot, "OleHolderRunning.bmp");
  const Cardinal NeedlePixel = Cardinal(((Needle & 0xFF) << 16) | (Needle & 0xFF00) | ((Needle >> 16) & 0xFF));
  Integer Drawn = 0;
  for (Integer Y = 0; Y < Shot.Height; ++Y)
    for (Integer X = 0; X < Shot.Width; ++X) Drawn += Shot.At(X, Y) == NeedlePixel;
  EXPECT_GT(Drawn, 10) << "the running dial draws its needle";

  EXPECT_EQ(int(Get(Dial, DispValue)), 64);
  Click(Dial->ClientToScreen({60, 60}));
  EXPECT_EQ(int(Get(Dial, DispValue)), 65) << "a click turns it by a step";
  Key(VK_RIGHT);
  EXPECT_EQ(int(Get(Dial, DispValue)), 66) << "the arrow keys reach the focused control";
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(int(Get(Dial, DispValue)), 64);
  Run.reset();
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(OleHolder, AFormWithADialIsWrittenAndReadBackByteForByte)
{
  const String Text = DialForm();
  ASSERT_FALSE(Text.empty());
  // Its class upper-case and braced, then the bindings (count 1, DispID -600, "Button1Click") and the
  // control's state, after the published properties.
  const size_t Height = Text.find("Height = 121");
  const size_t Class = Text.find("    CGUID = '{F3491C50-AE2F-4AFA-997F-77212355A175}'\n");
  const size_t Events = Text.find("    Events = {\n      020103A8FD060C427574746F6E31436C69636B}\n");
  const size_t Data = Text.find("    ControlData = {");
  ASSERT_NE(Class, String::npos) << Text;
  ASSERT_NE(Events, String::npos) << Text;
  ASSERT_NE(Data, String::npos) << Text;
  EXPECT_LT(Height, Class);
  EXPECT_LT(Class, Events);
  EXPECT_LT(Events, Data);
  EXPECT_EQ(Text.find("Hint"), String::npos);
  EXPECT_EQ(Text.find("Cursor"), String::npos);

  Reopen(Text);
  TOCOLEControl* Dial = Holder("Dial1");
  ASSERT_NE(Dial, nullptr);
  EXPECT_EQ(int(Get(Dial, DispValue)), 64);
  EXPECT_EQ(String(Get(Dial, DispCaption)), "Speed");
  EXPECT_EQ(Dial->GetEventHandler(EvClick), "Button1Click");
  EXPECT_EQ(Written(), Text);
  EXPECT_EQ(TakeAxHolderReport(), "");

  // Unbinding leaves no trace of the bindings.
  Dial->SetEventHandler(EvClick, "");
  EXPECT_EQ(Written().find("Events"), String::npos);
}

TEST_F(OleHolder, WhatCannotBeHostedIsAPlaceholderThatKeepsItsValues)
{
  const String Good = DialForm();
  ASSERT_FALSE(Good.empty());
  const String GoodClass = String("'") + DialClass + "'";
  const size_t DataAt = Good.find("ControlData = {\n") + 16;
  auto Replaced = [&](size_t At, size_t Count, const String& By) {
    String T = Good;
    return T.replace(At, Count, By);
  };
  // A byte of the control's signed state changed: its first byte after the line's indent.
  const size_t StateByte = Good.find_first_not_of(' ', DataAt) + 10;
  const String Flipped = Good[StateByte] == '0' ? "1" : "0";
  struct TCase {
    const char* Name;
    String Text;
  };
  const TCase Cases[] = {
      {"a class nobody registered", Replaced(Good.find(GoodClass), GoodClass.size(), "'{5E0F0D01-0000-4000-8000-0000000000AA}'")},
      {"a control whose creation fails", Replaced(Good.find(GoodClass), GoodClass.size(), String("'") + FailingClass + "'")},
      {"an automation object that is no control", Replaced(Good.find(GoodClass), GoodClass.size(), String("'") + CounterClass + "'")},
      {"a malformed class identifier", Replaced(Good.find(GoodClass), GoodClass.size(), "'{F3491C50-AE2F}'")},
      {"bindings holding a number for a name", Replaced(Good.find("03A8FD060C"), 10, "03A8FD020C")},
      {"damaged state", Replaced(StateByte, 1, Flipped)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Text, Good);
    TakeAxHolderReport();
    Reopen(C.Text);
    TOCOLEControl* Dial = Holder("Dial1");
    ASSERT_NE(Dial, nullptr);
    EXPECT_TRUE(Dial->IsPlaceholder());
    EXPECT_EQ(Dial->OleControl(), nullptr);
    EXPECT_NE(Find("Button1"), nullptr) << "the rest of the form loads";
    const String Report = TakeAxHolderReport();
    EXPECT_NE(Report.find("Dial1"), String::npos) << Report;
    EXPECT_EQ(Report.find('\n'), String::npos) << "one line for the one holder: " << Report;
    EXPECT_EQ(Written(), C.Text) << "its values are written back as they were read";
    EXPECT_EQ(LiveObjects(), 0);
  }
}

// The script engine's part, played by a recorder: what each event brings, and answers written into the
// arguments.
struct TEventLog {
  std::vector<String> Calls;
  bool CancelChanges = false;
  String Answer;
};
TEventLog* Log = nullptr;

void RecordEvent(TComponent* Control, const String& Handler, Integer Count, Variant* Args,
                 std::unique_ptr<TOleEventCache>&)
{
  String Line = Control->Name() + "." + Handler + "(";
  for (Integer I = Count - 1; I >= 0; --I) Line += (I < Count - 1 ? "," : "") + (VarIsEmpty(Args[I]) ? String("Empty") : VarToStr(Args[I]));
  Log->Calls.push_back(Line + ")");
  if (Handler == "DialChanged") Args[0] = Log->CancelChanges;  // Cancel, the last argument
  if (Handler == "DialQuery") Args[0] = Log->Answer;
}

TEST_F(OleHolder, TheSinkHandsBoundEventsToTheScriptAndWritesOnlyWhatIsPassedByReference)
{
  String Text = DialForm();
  ASSERT_FALSE(Text.empty());
  TEventLog Events;
  Log = &Events;
  TOleEventProc Saved = OleEventHook;
  OleEventHook = &RecordEvent;

  // Designed: events run nothing.
  Holder("Dial1")->SetEventHandler(EvChanged, "DialChanged");
  Put(Holder("Dial1"), DispValue, 10);
  EXPECT_TRUE(Events.Calls.empty());
  Text = Written();

  // Running: the form read without a designer.
  auto Run = Running(Text);
  auto* Dial = dynamic_cast<TOCOLEControl*>(Run->FindComponent("Dial1"));
  ASSERT_NE(Dial, nullptr);
  Dial->SetEventHandler(EvQuery, "DialQuery");
  const Variant Steps[] = {Variant(10)};

  DispatchInvoke(Dial->GetOleObject(), DispStepBy, DISPATCH_METHOD, Steps);
  EXPECT_EQ(int(Get(Dial, DispValue)), 20);
  Events.CancelChanges = true;
  DispatchInvoke(Dial->GetOleObject(), DispStepBy, DISPATCH_METHOD, Steps);
  EXPECT_EQ(int(Get(Dial, DispValue)), 20) << "the handler's Cancel reached the control";
  ASSERT_EQ(Events.Calls.size(), 2u);
  EXPECT_EQ(Events.Calls[0], "Dial1.DialChanged(20,False)");
  EXPECT_EQ(Events.Calls[1], "Dial1.DialChanged(30,False)");

  // [out] Answer arrives Empty and goes back into the control's string.
  Events.Calls.clear();
  Events.CancelChanges = false;
  Events.Answer = "Answered";
  DispatchInvoke(Dial->GetOleObject(), DispReset, DISPATCH_METHOD, {});
  ASSERT_GE(Events.Calls.size(), 1u);
  EXPECT_EQ(Events.Calls[0], "Dial1.DialQuery(Empty)");
  EXPECT_EQ(String(Get(Dial, DispCaption)), "Answered");

  OleEventHook = Saved;
  Log = nullptr;
  Run.reset();
  EXPECT_EQ(LiveObjects(), 0);
}

}  // namespace
