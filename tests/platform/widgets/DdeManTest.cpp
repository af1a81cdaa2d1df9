// The DDE components in conversation with themselves: this program's service serves a topic, and a client
// conversation of the same program requests, pokes, executes and follows an item through an advise link.
#include "CommonControlsTesting.h"
#include "platform/widgets/DdeMan.h"
#include "support/TestSupport.h"

using namespace CommonControlsTesting;

namespace {

class TDdeLog : public TObject {
  CORVANE_CLASS(TDdeLog, TObject, "DdeManTest")
public:
  TDdeLog() = default;
  std::vector<String> Entries;

  void Open(TObject* Sender) { Entries.push_back("Open " + TEventLog::NameOf(Sender)); }
  void Close(TObject* Sender) { Entries.push_back("Close " + TEventLog::NameOf(Sender)); }
  void Change(TObject* Sender) { Entries.push_back("Change " + TEventLog::NameOf(Sender)); }
  bool Has(const String& Entry) const { return std::find(Entries.begin(), Entries.end(), Entry) != Entries.end(); }
};

}  // namespace

CORVANE_PUBLISHED(TDdeLog, C) {}

namespace {

// The server: run as a process of its own (DdeServer.DISABLED_Serve) by the client tests, since Wine's DDEML
// confuses the replies of synchronous transactions between a client and a server of one thread. It serves
// the topic Prices (items Gold, Silver and Log, where it notes what its events said) and, through its
// form's caption, the topic Quotes (item Loose); the macro [Quit] ends it.
class DdeServer : public TComCtrlsFixture {
protected:
  void Serve();
};

class TServerEvents : public TObject {
  CORVANE_CLASS(TServerEvents, TObject, "DdeManTest")
public:
  TServerEvents() = default;
  TDdeServerItem* Log = nullptr;
  bool Quit = false;
  void Note(const String& S) { Log->Lines()->Add(S); }
  void Open(TObject* Sender) { Note("Open " + TEventLog::NameOf(Sender)); }
  void Close(TObject* Sender) { Note("Close " + TEventLog::NameOf(Sender)); }
  void Poke(TObject* Sender) { Note("Poke " + TEventLog::NameOf(Sender)); }
  void Execute(TObject*, TStrings* Msg)
  {
    for (Integer I = 0; I < Msg->Count(); ++I) {
      Note("Macro " + Msg->Strings(I));
      if (Msg->Strings(I) == "[Quit]") Quit = true;
    }
  }
};

}  // namespace

CORVANE_PUBLISHED(TServerEvents, C) {}

namespace {

void DdeServer::Serve()
{
  TServerEvents Events;
  auto Item = [&](const String& Name, TDdeServerConv* Conv, const String& Text) {
    auto* Result = new TDdeServerItem(Form.get());
    Result->SetName(Name);
    Result->SetServerConv(Conv);
    Result->SetText(Text);
    Result->FOnPokeData = TNotifyEvent(Bind<&TServerEvents::Poke>(&Events));
    return Result;
  };
  auto* Prices = new TDdeServerConv(Form.get());
  Prices->SetName("Prices");
  Prices->FOnOpen = TNotifyEvent(Bind<&TServerEvents::Open>(&Events));
  Prices->FOnClose = TNotifyEvent(Bind<&TServerEvents::Close>(&Events));
  Prices->FOnExecuteMacro = TMacroEvent(Bind<&TServerEvents::Execute>(&Events));
  Events.Log = Item("Log", Prices, "");
  Events.Log->Lines()->Clear();
  Item("Gold", Prices, "1200");
  Item("Silver", Prices, "15");
  Form->SetCaption("Quotes");
  Item("Loose", nullptr, "by the caption");
  // Each macro [Set(Item,Value)] sets an item, as a source of new values would.
  auto Deadline = GetTickCount() + 60000;
  while (!Events.Quit && GetTickCount() < Deadline) {
    Pump(20);
    for (Integer I = 0; I < Events.Log->Lines()->Count(); ++I) {
      String Line = Events.Log->Lines()->Strings(I);
      if (Line.rfind("Macro [Set(", 0) != 0 || Line.find(" done") != String::npos) continue;
      String Args = Line.substr(11, Line.size() - 13);
      size_t Comma = Args.find(',');
      auto* Target = dynamic_cast<TDdeServerItem*>(Form->FindComponent(Args.substr(0, Comma)));
      Events.Log->Lines()->SetStrings(I, Line + " done");
      if (Target) Target->SetText(Args.substr(Comma + 1));
    }
  }
}

TEST_F(DdeServer, DISABLED_Serve) { Serve(); }

// The client side, against a server process.
class DdeManTest : public TComCtrlsFixture {
protected:
  TDdeLog Dde;
  TDdeClientConv* Client = nullptr;
  HANDLE Server = nullptr;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Client = new TDdeClientConv(Form.get());
    Client->SetName("Client");
    Client->SetConnectMode(ddeManual);
    Client->FOnOpen = TNotifyEvent(Bind<&TDdeLog::Open>(&Dde));
    Client->FOnClose = TNotifyEvent(Bind<&TDdeLog::Close>(&Dde));
    Server = StartThisTestProgram("DdeServer.DISABLED_Serve");
    ASSERT_TRUE(Server);
    // The server answers once it is up.
    Client->SetLink(DdeServiceName(), "Prices");
    ASSERT_TRUE(PumpUntil([&] { return Client->OpenLink(); }, 20000));
  }
  void TearDown() override
  {
    if (Server) {
      Client->SetLink(DdeServiceName(), "Prices");
      Client->OpenLink();
      Client->ExecuteMacro("[Quit]", false);
      if (WaitForSingleObject(Server, 10000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the server process did not end";
        TerminateProcess(Server, 1);
      }
      CloseHandle(Server);
    }
    TComCtrlsFixture::TearDown();
  }

  TDdeClientItem* NewClientItem(const String& Name, const String& Item)
  {
    auto* Result = new TDdeClientItem(Form.get());
    Result->SetName(Name);
    Result->SetDdeConv(Client);
    Result->SetDdeItem(Item);
    Result->FOnChange = TNotifyEvent(Bind<&TDdeLog::Change>(&Dde));
    return Result;
  }
  // The server's log, once its last line ends with Last (or after a while).
  String ServerLog(const String& Last)
  {
    String Log;
    PumpUntil([&] {
      Log = Client->RequestData("Log");
      return Log.size() >= Last.size() && Log.compare(Log.size() - Last.size(), Last.size(), Last) == 0;
    });
    return Log;
  }
  // The server's log once it is Expected (or after a while).
  String ServerLogIs(const String& Expected)
  {
    String Log;
    PumpUntil([&] { return (Log = Client->RequestData("Log")) == Expected; });
    return Log;
  }
  // Sets an item of the server through the server (not a poke).
  void ServerSets(const String& Item, const String& Value)
  {
    ASSERT_TRUE(Client->ExecuteMacro("[Set(" + Item + "," + Value + ")]", false));
    ServerLog(" done");
  }
};

TEST_F(DdeManTest, TheServiceIsTheExeNameAndItsTopicsAreTheServerConversations)
{
  EXPECT_EQ(DdeServiceName(), "widgets_tests");
  EXPECT_TRUE(Dde.Has("Open Client"));
  EXPECT_EQ(ServerLog("Open Prices"), "Open Prices");
  EXPECT_EQ(Client->RequestData("Gold"), "1200");
  EXPECT_EQ(Client->RequestData("Platinum"), "");  // no such item

  Client->CloseLink();
  EXPECT_EQ(Client->Conv(), nullptr);
  EXPECT_TRUE(Dde.Has("Close Client"));
  // ddeManual: SetLink only names the link.
  EXPECT_TRUE(Client->SetLink(DdeServiceName(), "Prices"));
  EXPECT_EQ(Client->Conv(), nullptr);
  ASSERT_TRUE(Client->OpenLink());
  EXPECT_EQ(ServerLogIs("Open Prices\r\nClose Prices\r\nOpen Prices"), "Open Prices\r\nClose Prices\r\nOpen Prices");

  // Neither an unknown topic nor an unknown service answers.
  for (auto [Service, TopicName] : {std::pair<String, String>{DdeServiceName(), "Metals"},
                                    std::pair<String, String>{"NoSuchService", "Prices"}}) {
    Client->SetLink(Service, TopicName);
    EXPECT_FALSE(Client->OpenLink()) << Service << " " << TopicName;
  }
  // An item without a conversation is served in its form's caption's topic.
  Client->SetLink(DdeServiceName(), "Quotes");
  ASSERT_TRUE(Client->OpenLink());
  EXPECT_EQ(Client->RequestData("Loose"), "by the caption");
  EXPECT_EQ(Client->RequestData("Gold"), "");  // in the topic Prices
  // ddeAutomatic: SetLink opens the link too.
  Client->SetConnectMode(ddeAutomatic);
  EXPECT_TRUE(Client->SetLink(DdeServiceName(), "Prices"));
  EXPECT_NE(Client->Conv(), nullptr);
  EXPECT_EQ(Client->RequestData("Silver"), "15");
}

TEST_F(DdeManTest, AnAdviseLinkKeepsTheClientItemUpToDate)
{
  Client->CloseLink();
  TDdeClientItem* Item = NewClientItem("GoldQuote", "Gold");
  EXPECT_EQ(Item->Text(), "");  // not yet linked
  ASSERT_TRUE(Client->OpenLink());
  EXPECT_EQ(Item->Text(), "1200");  // the value comes when the link opens

  Dde.Entries.clear();
  ServerSets("Gold", "1250");
  ASSERT_TRUE(PumpUntil([&] { return Item->Text() == "1250"; }));
  EXPECT_EQ(Dde.Entries, std::vector<String>{"Change GoldQuote"});

  // Several lines go as they are, as lines.
  EXPECT_TRUE(Client->PokeData("Gold", "bid 1249\r\nask 1251"));
  ASSERT_TRUE(PumpUntil([&] { return Item->Lines()->Count() == 2; }));
  EXPECT_EQ(Item->Lines()->Strings(1), "ask 1251");
  EXPECT_EQ(Client->RequestData("Gold"), "bid 1249\r\nask 1251");

  // Another item: the link moves, and its value comes at once.
  Item->SetDdeItem("Silver");
  EXPECT_EQ(Item->Text(), "15");
  ServerSets("Gold", "1300");
  ServerSets("Silver", "16");
  ASSERT_TRUE(PumpUntil([&] { return Item->Text() == "16"; }));
  Pump(100);
  EXPECT_EQ(Item->Text(), "16");  // the gold price no longer reaches it

  // Closed, the item keeps its last value and gets no more.
  Client->CloseLink();
  EXPECT_TRUE(Dde.Has("Close Client"));
  Client->OpenLink();
  Item->SetDdeConv(nullptr);
  ServerSets("Silver", "17");
  Pump(100);
  EXPECT_EQ(Item->Text(), "16");
}

TEST_F(DdeManTest, PokesSetTheServerItemAndMacrosReachTheServerConversation)
{
  EXPECT_TRUE(Client->PokeData("Gold", "1275"));
  EXPECT_EQ(Client->RequestData("Gold"), "1275");
  EXPECT_EQ(ServerLog("Poke Gold"), "Open Prices\r\nPoke Gold");
  TStringList Two;
  Two.Add("a");
  Two.Add("b");
  EXPECT_TRUE(Client->PokeDataLines("Silver", &Two));
  EXPECT_EQ(Client->RequestData("Silver"), "a\r\nb");
  // No such item: the server refuses the poke. (Wine's DDEML reports even a refused poke done, so the
  // refusal shows in the server's log below only.)
  Client->PokeData("Platinum", "1");

  EXPECT_TRUE(Client->ExecuteMacro("[Buy(10)]", false));
  ServerLog("Macro [Buy(10)]");
  TStringList Macro;
  Macro.Add("[Sell(5)]");
  Macro.Add("[Größe(\"é\")]");
  EXPECT_TRUE(Client->ExecuteMacroLines(&Macro, true));
  EXPECT_FALSE(Client->WaitStat());
  EXPECT_EQ(ServerLog("\"é\")]"),
            "Open Prices\r\nPoke Gold\r\nPoke Silver\r\nMacro [Buy(10)]\r\nMacro [Sell(5)]\r\nMacro [Größe(\"é\")]");
}

TEST_F(DdeManTest, FormatCharsKeepsOrDropsTheControlCharacters)
{
  ASSERT_TRUE(Client->PokeData("Gold", "12\t00\b"));
  EXPECT_EQ(Client->RequestData("Gold"), "1200");
  Client->SetFormatChars(true);
  EXPECT_EQ(Client->RequestData("Gold"), "12\t00\b");
}

using DdeServerItemTest = TComCtrlsFixture;

TEST_F(DdeServerItemTest, CopyToClipboardGivesTheTextAndTheLink)
{
  auto* Topic = new TDdeServerConv(Form.get());
  Topic->SetName("Prices");
  auto* Gold = new TDdeServerItem(Form.get());
  Gold->SetName("Gold");
  Gold->SetServerConv(Topic);
  Gold->SetText("1200");
  Gold->CopyToClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE Text = GetClipboardData(CF_UNICODETEXT);
  HANDLE Link = GetClipboardData(RegisterClipboardFormatW(L"Link"));
  String Got = Text ? FromWide(static_cast<const wchar_t*>(GlobalLock(Text))) : String();
  std::string LinkBytes;
  if (Link) {
    const char* Bytes = static_cast<const char*>(GlobalLock(Link));
    LinkBytes.assign(Bytes, GlobalSize(Link));
    GlobalUnlock(Link);
  }
  if (Text) GlobalUnlock(Text);
  CloseClipboard();
  EXPECT_EQ(Got, "1200");
  const std::string Expected("widgets_tests\0Prices\0Gold\0\0", 27);
  ASSERT_GE(LinkBytes.size(), Expected.size());
  EXPECT_EQ(LinkBytes.substr(0, Expected.size()), Expected);
}

}  // namespace
