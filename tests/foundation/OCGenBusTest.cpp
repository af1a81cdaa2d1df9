#include "foundation/OCGen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr Cardinal TestMsg = OCM_MODIFIED;

// A listener that logs what it receives (its label, with "*" when an earlier listener left a Result) and
// then does what the case asks.
class TProbe : public TObject {
  CORVANE_CLASS(TProbe, TObject, "OCGenBusTest")
public:
  TProbe(std::string ALabel, std::string* ALog) : Label(std::move(ALabel)), Log(ALog) {}
  ~TProbe() override { UnregisterListener(this); }

  std::string Label;
  std::string* Log;
  std::function<void(TMessage&)> OnMessage;

private:
  void Handle(TMessage& Message)
  {
    *Log += Label;
    if (Message.Result) *Log += "*";
    if (OnMessage) OnMessage(Message);
  }
};

// A tool window answers that it is one.
class TToolProbe : public TObject {
  CORVANE_CLASS(TToolProbe, TObject, "OCGenBusTest")
public:
  TToolProbe() = default;

private:
  void IsTool(TMessage& Message) { Message.Result = 1; }
};

}  // namespace

CORVANE_PUBLISHED(TProbe, C) { C.Message(TestMsg, &TProbe::Handle); }
CORVANE_PUBLISHED(TToolProbe, C) { C.Message(OCM_ISTOOLWINDOW, &TToolProbe::IsTool); }

namespace {

enum TMode { mBroadcast, mQuery, mSend };

// The listeners of one case, A, B, C, ... registered in that order; more may join while it runs.
struct TBus {
  std::string Log;
  std::vector<std::unique_ptr<TProbe>> Probes;

  std::string Registered;  // the labels the bus should hold, in order

  TProbe& Add(const std::string& Label)
  {
    Probes.push_back(std::make_unique<TProbe>(Label, &Log));
    RegisterListener(Probes.back().get());
    Registered += Label;
    return *Probes.back();
  }
  TProbe& operator[](char Label) { return *Probes[std::size_t(Label - 'A')]; }
  void Off(char Label)
  {
    UnregisterListener(&(*this)[Label]);
    std::erase(Registered, Label);
  }
};

struct TBusCase {
  const char* Name;
  int Count;     // listeners A, B, ...
  char Sender;   // 0: none
  TMode Mode;
  std::function<void(TBus&)> Arrange;
  const char* Received;  // labels in order of delivery
  bool Returns;          // what QueryListeners returns (true for the others)
};

}  // namespace

// Every listener receives the message once, in registration order, whoever leaves the list while it is
// delivered; a listener that joins receives it too; the sender does not; a veto stops a query.
TEST(OCGenBus, DeliversToEveryListenerOnceWhateverChangesDuringDelivery)
{
  const TBusCase Cases[] = {
      {"everybody in order", 5, 0, mSend, nullptr, "ABCDE", true},
      {"the sender is left out", 5, 'C', mBroadcast, nullptr, "ABDE", true},
      {"a listener leaves in its own handler", 5, 0, mBroadcast,
       [](TBus& B) { B['C'].OnMessage = [&B](TMessage&) { B.Off('C'); }; }, "ABCDE", true},
      {"a later listener is removed before its turn", 5, 0, mBroadcast,
       [](TBus& B) { B['B'].OnMessage = [&B](TMessage&) { B.Off('D'); }; }, "ABCE", true},
      {"two earlier listeners are removed", 5, 0, mBroadcast,
       [](TBus& B) { B['C'].OnMessage = [&B](TMessage&) { B.Off('A'), B.Off('B'); }; }, "ABCDE", true},
      {"an earlier listener and the current one are removed", 5, 0, mBroadcast,
       [](TBus& B) { B['C'].OnMessage = [&B](TMessage&) { B.Off('A'), B.Off('C'); }; }, "ABCDE", true},
      {"the current one and then the next are removed", 5, 0, mBroadcast,
       [](TBus& B) { B['C'].OnMessage = [&B](TMessage&) { B.Off('C'), B.Off('D'); }; }, "ABCE", true},
      {"an earlier and a later listener are removed", 5, 0, mBroadcast,
       [](TBus& B) { B['C'].OnMessage = [&B](TMessage&) { B.Off('B'), B.Off('D'); }; }, "ABCE", true},
      {"a listener joins during delivery", 3, 0, mBroadcast,
       [](TBus& B) { B['B'].OnMessage = [&B](TMessage&) { B.Add("N"); }; }, "ABCN", true},
      {"a nested delivery removes the outer one's current and earlier listener", 5, 0, mBroadcast,
       [](TBus& B) {
         B['B'].OnMessage = [&B](TMessage&) {
           B['B'].OnMessage = nullptr;
           B.Log += "(";
           Broadcast(nullptr, TestMsg, 0, 0);
           B.Log += ")";
         };
         B['D'].OnMessage = [&B](TMessage&) {
           B['D'].OnMessage = nullptr;
           B.Off('A'), B.Off('B');
         };
       },
       "AB(ABCDE)CDE", true},
      {"a query nobody vetoes reaches everybody", 3, 0, mQuery, nullptr, "ABC", true},
      {"a veto ends a query", 3, 0, mQuery, [](TBus& B) { B['B'].OnMessage = [](TMessage& M) { M.Result = 1; }; },
       "AB", false},
      {"a broadcast goes on after a Result and later listeners see it", 4, 0, mBroadcast,
       [](TBus& B) { B['B'].OnMessage = [](TMessage& M) { M.Result = 7; }; }, "ABC*D*", true},
      {"no listeners", 0, 0, mQuery, nullptr, "", true},
  };
  for (const TBusCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TBus Bus;
    for (int I = 0; I < Case.Count; ++I) Bus.Add(std::string(1, char('A' + I)));
    if (Case.Arrange) Case.Arrange(Bus);
    TObject* Sender = Case.Sender ? &Bus[Case.Sender] : nullptr;
    bool Result = true;
    switch (Case.Mode) {
      case mBroadcast: Broadcast(Sender, TestMsg, 0, 0); break;
      case mQuery: Result = QueryListeners(Sender, TestMsg, 0, 0); break;
      case mSend: SendCommand(TestMsg); break;
    }
    EXPECT_EQ(Bus.Log, Case.Received);
    EXPECT_EQ(Result, Case.Returns);
    // The list is whole afterwards: the next message reaches exactly who is left, in order.
    for (auto& P : Bus.Probes) P->OnMessage = nullptr;
    Bus.Log.clear();
    Broadcast(nullptr, TestMsg, 0, 0);
    EXPECT_EQ(Bus.Log, Bus.Registered);
  }
}

// A handler's exception ends the delivery and reaches the sender; the bus is whole afterwards.
TEST(OCGenBus, AnExceptionEndsTheDelivery)
{
  TBus Bus;
  for (const char* L : {"A", "B", "C"}) Bus.Add(L);
  Bus['B'].OnMessage = [](TMessage&) { throw EAbort("stop"); };
  EXPECT_THROW(Broadcast(nullptr, TestMsg, 0, 0), EAbort);
  EXPECT_EQ(Bus.Log, "AB");

  Bus['B'].OnMessage = [&Bus](TMessage&) { Bus.Off('A'), Bus.Off('B'); };
  Bus.Log.clear();
  Broadcast(nullptr, TestMsg, 0, 0);
  EXPECT_EQ(Bus.Log, "ABC");
}

// The parameters reach the listener as sent; a text in LParam is readable while it is delivered.
TEST(OCGenBus, ParametersArriveAsSent)
{
  TBus Bus;
  TProbe& A = Bus.Add("A");
  String Seen;
  NativeUInt SeenW = 0;
  A.OnMessage = [&](TMessage& M) {
    EXPECT_EQ(M.Msg, TestMsg);
    SeenW = M.WParam;
    Seen = reinterpret_cast<const char*>(M.LParam);
  };
  const String Name = "Button2";
  Broadcast(nullptr, TestMsg, 42, reinterpret_cast<NativeInt>(Name.c_str()));
  EXPECT_EQ(SeenW, 42u);
  EXPECT_EQ(Seen, "Button2");
}

TEST(OCGenBus, ToolWindowsAnswerTheDirectQuestion)
{
  TBus Bus;
  TProbe& Plain = Bus.Add("A");
  TToolProbe Tool;
  EXPECT_TRUE(IsNotToolWindow(&Plain));
  EXPECT_FALSE(IsNotToolWindow(&Tool));
  EXPECT_EQ(Bus.Log, "");  // asked directly, not over the bus
}
