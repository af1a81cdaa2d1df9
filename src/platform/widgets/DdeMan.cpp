// The DDE components and the one DDEML instance behind them: its callback answers the clients of the
// program's own service and brings advise data and disconnections to the client conversations.
#include "platform/widgets/DdeMan.h"

#include <algorithm>

#include <dde.h>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

namespace {
constexpr const char* SDdeErr = "An error returned from DDE  ($0%x)";
constexpr DWORD DdeTimeout = 5000;    // ms a synchronous transaction may take
constexpr DWORD StrayAckWait = 500;   // ms Wine's extra acknowledgement of a request may take to come

// The answer is worked out on the first call and kept in the static, so the wait in Transact can
// ask after each request at no cost.
bool OnWine()
{
  // ntdll is loaded in every Windows process, so its handle can be had without loading or freeing
  // it; Wine's own ntdll also exports wine_get_version.
  static const bool Result = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return Result;
}

// Text in the ANSI code page, with its terminating zero, for CF_TEXT.
std::string ToAnsi(const String& S)
{
  std::wstring Wide = ToWide(S);
  // The length -1 makes the count include the terminating zero: "abc" gives 4, and callers pass
  // that size on as the size of the DDE data. A failed conversion gives 0, which the next line
  // raises to a single zero byte, an empty text.
  int Size = WideCharToMultiByte(CP_ACP, 0, Wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string Result(size_t(std::max(Size, 1)), '\0');
  WideCharToMultiByte(CP_ACP, 0, Wide.c_str(), -1, Result.data(), Size, nullptr, nullptr);
  return Result;
}

// Size counts bytes without a terminator, so Text need not end in a zero. A Size of 0 makes both
// conversions return 0 and the result is empty.
String FromAnsi(const char* Text, size_t Size)
{
  int Length = MultiByteToWideChar(CP_ACP, 0, Text, int(Size), nullptr, 0);
  std::wstring Wide(size_t(Length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text, int(Size), Wide.data(), Length);
  return FromWide(Wide);
}

// The bytes of a data handle up to the first zero, as text: UTF-16 when the second byte is zero (a
// Unicode partner's macro begins with a character below 256), else ANSI.
String DataText(HDDEDATA Data)
{
  DWORD Size = 0;
  const Byte* Bytes = DdeAccessData(Data, &Size);
  if (!Bytes) return {};
  String Result;
  // The bytes 41 00 42 00 00 00 are read as UTF-16 "AB", and 41 42 00 as ANSI "AB". A one-letter
  // ANSI text, 41 00, also takes this branch and still comes out as "A".
  if (Size >= 2 && Size % 2 == 0 && Bytes[1] == 0) {
    std::wstring Wide(reinterpret_cast<const wchar_t*>(Bytes), Size / 2);
    // Going through c_str cuts the text at its first zero, and the wstring supplies one if the
    // data has none.
    Result = FromWide(Wide.c_str());
  } else {
    // Without a zero in the data, find returns the end and all Size bytes are taken.
    size_t Length = std::find(Bytes, Bytes + Size, Byte(0)) - Bytes;
    Result = FromAnsi(reinterpret_cast<const char*>(Bytes), Length);
  }
  // Bytes may not be used after this; the text was copied into Result before.
  DdeUnaccessData(Data);
  return Result;
}

String ModuleBaseName()
{
  // The null module handle stands for the exe of the process: C:\Apps\Editor.exe gives "Editor".
  wchar_t Path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  return ChangeFileExt(ExtractFileName(FromWide(Path)), "");
}
}  // namespace

String DdeServiceName() { return ModuleBaseName(); }

namespace {
// Lines becomes the one line Value, with one change.
void SetOneLine(TStrings* Lines, const String& Value)
{
  TStringList One;
  One.Add(Value);
  // Clearing Lines and adding to it directly would announce an empty value first, and a server
  // item would tell its clients of that too.
  Lines->Assign(&One);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDdeMgr: the program's DDEML instance and the components it serves.

// What a transaction brought back.
struct DdeManDetail::TReply {
  bool Ok = false;
  String Text;  // a request's data
};

// Get makes the one instance when it is first needed. The components enter themselves in the
// vectors and take themselves out in their destructors; the pointers are not owned. DDEML ties an
// instance to the thread that initialized it, so all of this has to run on that thread.
class TDdeMgr : public TObject {
public:
  TDdeMgr();
  ~TDdeMgr();
  // A copy would free the same string handle and DDEML instance a second time.
  TDdeMgr(const TDdeMgr&) = delete;
  TDdeMgr& operator=(const TDdeMgr&) = delete;

  DWORD Inst() const { return FInst; }
  // The caller owns the handle and has to free it; TStr does so for handles needed during one
  // call.
  HSZ Hsz(const String& S) { return DdeCreateStringHandleW(FInst, ToWide(S).c_str(), CP_WINUNICODE); }
  String HszText(HSZ Value) const;
  // A string handle made for the call and freed after it.
  class TStr {
  public:
    TStr(TDdeMgr& Mgr, const String& S) : FInst(Mgr.FInst), FHsz(Mgr.Hsz(S)) {}
    ~TStr() { if (FHsz) DdeFreeStringHandle(FInst, FHsz); }
    TStr(const TStr&) = delete;
    TStr& operator=(const TStr&) = delete;
    // The handle is good only while the TStr lives, so a TStr needs a name whenever its handle is
    // used beyond one expression.
    operator HSZ() const { return FHsz; }

  private:
    DWORD FInst;
    HSZ FHsz;
  };

  static TDdeMgr& Get();
  // Null before the first Get and after Free. Destructors use this instead of Get, so that
  // destroying a component does not start DDEML again.
  static TDdeMgr* Existing() { return Instance; }
  static void Free();

  std::vector<TDdeClientConv*> Clients;
  std::vector<TDdeServerConv*> ServerConvs;
  std::vector<TDdeServerItem*> ServerItems;
  // Tells the item's advise links of its new value; a change made while the callback answers a client
  // is told once the answer has gone.
  void PostAdvise(TDdeServerItem* Item);

  using TReply = DdeManDetail::TReply;
  // Sends a transaction and waits for its reply. (Asynchronous transactions would not do: Wine's DDEML
  // reports the completion of the conversation's first one for each one after it.)
  TReply Transact(HCONV Conv, const void* Data, DWORD Size, HSZ Item, UINT Format, UINT Type);

private:
  static HDDEDATA CALLBACK Callback(UINT Type, UINT Format, HCONV Conv, HSZ Hsz1, HSZ Hsz2, HDDEDATA Data,
                                    ULONG_PTR Data1, ULONG_PTR Data2);
  HDDEDATA Handle(UINT Type, UINT Format, HCONV Conv, HSZ Hsz1, HSZ Hsz2, HDDEDATA Data);
  void AdviseWndProc(TMessage& Message);
  TDdeServerConv* FindConv(const String& Topic);
  bool HasTopic(const String& Topic);
  TDdeServerItem* FindItem(const String& Topic, const String& Item);
  TDdeClientConv* FindClient(HCONV Conv);

  static inline TDdeMgr* Instance = nullptr;
  DWORD FInst = 0;
  HSZ FService = nullptr;
  // Filled on connection, since a disconnection arrives with the conversation handle alone and
  // OnClose needs the topic.
  std::vector<std::pair<HCONV, String>> FServerLinks;  // the conversations of our service and their topics
  HWND FAdviseWnd = nullptr;       // receives the advise posts put off until a callback returned
  // Names are kept instead of item pointers, so an item destroyed before the posted message
  // arrives leaves nothing dangling.
  std::vector<std::pair<String, String>> FPendingAdvise;  // topic, item
  // A count and not a flag: an event handler may itself run a transaction and bring the callback
  // in again before the outer call ends.
  Integer FCallbackDepth = 0;
};

TDdeMgr::TDdeMgr()
{
  // Get sets Instance only after this constructor returns, so a callback arriving during it is
  // answered with null.
  UINT Result = DdeInitializeW(&FInst, &TDdeMgr::Callback, APPCLASS_STANDARD, 0);
  if (Result != DMLERR_NO_ERROR) throw Exception::CreateFmt(SDdeErr, {Integer(Result)});
  FService = Hsz(ModuleBaseName());
  DdeNameService(FInst, FService, nullptr, DNS_REGISTER);
  FAdviseWnd = AllocateHWnd(Bind<&TDdeMgr::AdviseWndProc>(this));
}

TDdeMgr::~TDdeMgr()
{
  // The window goes first, so no put-off advise message can reach a manager that is being taken
  // down; the name and its handle need the DDEML instance, which therefore goes last.
  DeallocateHWnd(FAdviseWnd);
  DdeNameService(FInst, FService, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(FInst, FService);
  DdeUninitialize(FInst);
}

TDdeMgr& TDdeMgr::Get()
{
  // If the constructor throws, Instance stays null and the next call tries again.
  if (!Instance) Instance = new TDdeMgr;
  return *Instance;
}

void TDdeMgr::Free()
{
  delete Instance;
  Instance = nullptr;
}

String TDdeMgr::HszText(HSZ Value) const
{
  if (!Value) return {};
  // DDE strings have at most 255 characters, so 256 with the zero is enough.
  wchar_t Text[256] = L"";
  DdeQueryStringW(FInst, Value, Text, 256, CP_WINUNICODE);
  return FromWide(Text);
}

TDdeServerConv* TDdeMgr::FindConv(const String& Topic)
{
  // Names are compared without regard to case, and read at each search, so a renamed component is
  // found under its new name at once. Of two with the same name, the first registered wins.
  for (TDdeServerConv* Conv : ServerConvs)
    if (AnsiSameText(Conv->Name(), Topic)) return Conv;
  return nullptr;
}

bool TDdeMgr::HasTopic(const String& Topic)
{
  // A topic needs no TDdeServerConv: an item without one serves its form's caption, so a client
  // can connect to that as well.
  if (FindConv(Topic)) return true;
  return std::any_of(ServerItems.begin(), ServerItems.end(),
                     [&](TDdeServerItem* Item) { return AnsiSameText(Item->Topic(), Topic); });
}

TDdeServerItem* TDdeMgr::FindItem(const String& Topic, const String& Item)
{
  for (TDdeServerItem* It : ServerItems)
    if (AnsiSameText(It->Name(), Item) && AnsiSameText(It->Topic(), Topic)) return It;
  return nullptr;
}

TDdeClientConv* TDdeMgr::FindClient(HCONV Conv)
{
  // Null here is also how Handle learns that a conversation belongs to the service and not to a
  // client component.
  for (TDdeClientConv* Client : Clients)
    if (Client->FConv == Conv) return Client;
  return nullptr;
}

void TDdeMgr::PostAdvise(TDdeServerItem* Item)
{
  if (FCallbackDepth > 0) {
    // The advise data would reach the client before the acknowledgement of what it sent.
    std::pair<String, String> Link(Item->Topic(), Item->Name());
    // Three changes to an item within one poke leave one entry. That is enough, because the value
    // is read when the advise is carried out, not now.
    if (std::find(FPendingAdvise.begin(), FPendingAdvise.end(), Link) == FPendingAdvise.end())
      FPendingAdvise.push_back(Link);
    PostMessageW(FAdviseWnd, WM_USER, 0, 0);
    return;
  }
  // This sends no data itself: DDEML calls back with XTYP_ADVREQ for the links on this topic and
  // item, and Handle answers with the lines as they are then.
  TStr Topic(*this, Item->Topic()), Name(*this, Item->Name());
  DdePostAdvise(FInst, Topic, Name);
}

void TDdeMgr::AdviseWndProc(TMessage& Message)
{
  if (Message.Msg != WM_USER) {
    Message.Result = DefWindowProcW(FAdviseWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  std::vector<std::pair<String, String>> Pending;
  // The list is taken out before the loop because DdePostAdvise enters the callback, which may
  // lead to new entries; growing the list while it is walked would break the iteration. Several
  // posted messages may be waiting for one list: the first empties it and the rest find nothing.
  Pending.swap(FPendingAdvise);
  for (auto& [TopicName, ItemName] : Pending) {
    TStr Topic(*this, TopicName), Name(*this, ItemName);
    DdePostAdvise(FInst, Topic, Name);
  }
}

TDdeMgr::TReply TDdeMgr::Transact(HCONV Conv, const void* Data, DWORD Size, HSZ Item, UINT Format, UINT Type)
{
  TReply Reply;
  DWORD Result = 0;
  // DDEML runs a message loop of its own while it waits, up to 5000 ms, so events of the program
  // can run before this returns. Callers must expect their state to have changed.
  HDDEDATA Answer = DdeClientTransaction(static_cast<LPBYTE>(const_cast<void*>(Data)), Size, Conv, Item, Format,
                                         Type, DdeTimeout, &Result);
  Reply.Ok = Answer != nullptr;
  // Only a request returns a data handle to be freed. For the other types the non-null answer is a
  // plain success value, not a handle.
  if (Answer && Type == XTYP_REQUEST) {
    Reply.Text = DataText(Answer);
    DdeFreeDataHandle(Answer);
  }
  // Wine's DDEML follows the data that answers a request with an acknowledgement the protocol does not
  // have, and the next transaction would take it for its own answer (and fail): it is awaited, briefly,
  // and delivered now.
  bool Acknowledged = false;
  auto Deliver = [&] {
    MSG Msg;
    // The null window takes the DDE messages of all the thread's windows, and the range leaves
    // keyboard, paint and other messages in the queue.
    while (PeekMessageW(&Msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) {
      Acknowledged = Acknowledged || Msg.message == WM_DDE_ACK;
      DispatchMessageW(&Msg);
    }
  };
  // Done for each transaction type. If the acknowledgement is already in the queue, it is taken
  // here and the loop below does not wait.
  Deliver();
  if (Type == XTYP_REQUEST && Reply.Ok && OnWine()) {
    DWORD Start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from FFFFFFF0 to 10 (hex) is
    // 32 ms.
    while (!Acknowledged && GetTickCount() - Start < StrayAckWait) {
      // A posted message ends the wait early; the 5 ms limit makes the loop look again and check
      // the total time.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_POSTMESSAGE);
      Deliver();
    }
  }
  return Reply;
}

HDDEDATA CALLBACK TDdeMgr::Callback(UINT Type, UINT Format, HCONV Conv, HSZ Hsz1, HSZ Hsz2, HDDEDATA Data,
                                    ULONG_PTR, ULONG_PTR)
{
  if (!Instance) return nullptr;
  // The destructor lowers the count on an exception too. A count left above zero would make
  // PostAdvise put off every later change.
  struct TDepth {
    Integer& Depth;
    explicit TDepth(Integer& D) : Depth(D) { ++Depth; }
    ~TDepth() { --Depth; }
  } Depth(Instance->FCallbackDepth);
  // An exception must not travel through DDEML's own frames, so it is shown here and the client
  // gets a refusal.
  try {
    return Instance->Handle(Type, Format, Conv, Hsz1, Hsz2, Data);
  } catch (...) {
    Application->HandleException(nullptr);
    return Type == XTYP_POKE || Type == XTYP_EXECUTE ? HDDEDATA(DDE_FNOTPROCESSED) : nullptr;
  }
}

HDDEDATA TDdeMgr::Handle(UINT Type, UINT Format, HCONV Conv, HSZ Hsz1, HSZ Hsz2, HDDEDATA Data)
{
  // The topic noted at connection comes first; the handle given with the transaction serves when
  // the conversation is not in the list.
  auto TopicOf = [&](HCONV C) -> String {
    for (auto& [Link, Topic] : FServerLinks)
      if (Link == C) return Topic;
    return HszText(Hsz1);
  };
  switch (Type) {
    case XTYP_CONNECT:
      // A nonzero result accepts the conversation. Both the service name and a topic now being
      // served are needed.
      return HDDEDATA(UINT_PTR(DdeCmpStringHandles(Hsz2, FService) == 0 && HasTopic(HszText(Hsz1))));
    case XTYP_CONNECT_CONFIRM: {
      String Topic = HszText(Hsz1);
      // XTYP_CONNECT comes before the conversation has a handle, so this is the first moment at
      // which it can be noted.
      FServerLinks.emplace_back(Conv, Topic);
      if (TDdeServerConv* Server = FindConv(Topic)) Server->FOnOpen(Server);
      return nullptr;
    }
    case XTYP_DISCONNECT: {
      if (TDdeClientConv* Client = FindClient(Conv)) {
        Client->Disconnected();
        return nullptr;
      }
      auto Link = std::find_if(FServerLinks.begin(), FServerLinks.end(), [&](auto& L) { return L.first == Conv; });
      if (Link == FServerLinks.end()) return nullptr;
      // The topic is copied before erase destroys it, and the link is gone before OnClose runs, so
      // a handler that causes further callbacks meets a list already up to date.
      String Topic = Link->second;
      FServerLinks.erase(Link);
      if (TDdeServerConv* Server = FindConv(Topic)) Server->FOnClose(Server);
      return nullptr;
    }
    // A client's own request and DDEML's call after DdePostAdvise get the same answer: the item's
    // current lines, as CF_TEXT only.
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
      TDdeServerItem* Item = Format == CF_TEXT ? FindItem(TopicOf(Conv), HszText(Hsz2)) : nullptr;
      if (!Item) return nullptr;
      std::string Text = ToAnsi(Item->Lines()->Text());
      // The bytes, terminating zero included, are copied into the handle, so the local Text may
      // go. The returned handle is DDEML's to free.
      return DdeCreateDataHandle(FInst, reinterpret_cast<LPBYTE>(Text.data()), DWORD(Text.size()), 0, Hsz2,
                                 CF_TEXT, 0);
    }
    // A nonzero result starts the link.
    case XTYP_ADVSTART: return HDDEDATA(UINT_PTR(Format == CF_TEXT && FindItem(TopicOf(Conv), HszText(Hsz2))));
    case XTYP_POKE: {
      TDdeServerItem* Item = Format == CF_TEXT ? FindItem(TopicOf(Conv), HszText(Hsz2)) : nullptr;
      if (!Item) return HDDEDATA(DDE_FNOTPROCESSED);
      // Setting the lines raises OnChange and calls PostAdvise, which puts the advise off because
      // the callback is still running. OnPokeData then sees the new value.
      Item->Lines()->SetText(DataText(Data));
      Item->FOnPokeData(Item);
      return HDDEDATA(DDE_FACK);
    }
    case XTYP_EXECUTE: {
      // A topic served by items alone has nobody to take a macro, so the client is refused.
      TDdeServerConv* Server = FindConv(TopicOf(Conv));
      if (!Server) return HDDEDATA(DDE_FNOTPROCESSED);
      TStringList Msg;
      Msg.SetText(DataText(Data));
      return HDDEDATA(UINT_PTR(Server->ExecuteMacro(&Msg) ? DDE_FACK : DDE_FNOTPROCESSED));
    }
    case XTYP_ADVDATA: {
      TDdeClientConv* Client = FindClient(Conv);
      // Data is null when a link tells of a change without sending the value.
      if (!Client || !Data) return HDDEDATA(DDE_FNOTPROCESSED);
      String Item = HszText(Hsz2);
      // Several items may follow the same server item, so the search goes on after a match.
      for (TDdeClientItem* It : Client->FItems)
        if (AnsiSameText(It->FDdeItem, Item)) Client->SetReceived(It->Lines(), DataText(Data));
      return HDDEDATA(DDE_FACK);
    }
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------
// TDdeClientConv

CORVANE_PUBLISHED(TDdeClientConv, C)
{
  C.Property("ServiceApplication", &TDdeClientConv::ServiceApplication, &TDdeClientConv::SetServiceApplication);
  C.Property("ConnectMode", &TDdeClientConv::ConnectMode, &TDdeClientConv::SetConnectMode).Default(ddeAutomatic);
  C.Property("FormatChars", &TDdeClientConv::FormatChars, &TDdeClientConv::SetFormatChars).Default(false);
  C.Property("OnClose", &TDdeClientConv::FOnClose, &TDdeClientConv::FOnClose);
  C.Property("OnOpen", &TDdeClientConv::FOnOpen, &TDdeClientConv::FOnOpen);
}

TDdeClientConv::TDdeClientConv(TComponent* AOwner) : TComponent(AOwner) {}

TDdeClientConv::~TDdeClientConv()
{
  // Disconnecting directly, not through CloseLink, keeps OnClose from being raised for an object
  // half destroyed and sends no transactions for the items.
  if (FConv) DdeDisconnect(FConv);
  FConv = nullptr;
  for (TDdeClientItem* Item : FItems) {
    Item->FDdeConv = nullptr;
    Item->FAdvising = false;
  }
  if (TDdeMgr* Mgr = TDdeMgr::Existing()) std::erase(Mgr->Clients, this);
}

// LinkInfo: the lines "Service <name>" and "Topic <name>".
void TDdeClientConv::DefineProperties(TFiler* Filer)
{
  TComponent::DefineProperties(Filer);
  bool HasData = !FDdeService.empty() || !FDdeTopic.empty();
  // In an inherited form the link is written only where it differs from the ancestor's.
  if (auto* Ancestor = dynamic_cast<TDdeClientConv*>(Filer->Ancestor()))
    HasData = Ancestor->FDdeService != FDdeService || Ancestor->FDdeTopic != FDdeTopic;
  Filer->DefineProperty(
      "LinkInfo",
      [this](TReader& Reader) {
        Reader.ReadListBegin();
        while (!Reader.EndOfList()) {
          String Line = Reader.ReadString();
          // Only the first space divides the line: "Topic My File.txt" gives "Topic" and "My
          // File.txt". A line without a space is all key, with an empty value.
          size_t Space = Line.find(' ');
          String Key = Line.substr(0, Space);
          String Value = Space == String::npos ? String() : Line.substr(Space + 1);
          if (SameText(Key, "Service")) FDdeService = Value;
          else if (SameText(Key, "Topic")) FDdeTopic = Value;
        }
        Reader.ReadListEnd();
      },
      [this](TWriter& Writer) {
        Writer.WriteListBegin();
        Writer.WriteString("Service " + FDdeService);
        Writer.WriteString("Topic " + FDdeTopic);
        Writer.WriteListEnd();
      },
      HasData);
}

void TDdeClientConv::Loaded()
{
  TComponent::Loaded();
  // Opening waits until here because the service, the topic and ServiceApplication may be read in
  // any order.
  if (FConnectMode == ddeAutomatic && !FDdeService.empty() && !ComponentState().Contains(csDesigning)) OpenLink();
}

void TDdeClientConv::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) std::erase_if(FItems, [&](TDdeClientItem* Item) { return Item == AComponent; });
}

void TDdeClientConv::SetConnectMode(TDataMode Value)
{
  if (Value == FConnectMode) return;
  FConnectMode = Value;
  // Going to ddeManual leaves an open link as it is.
  if (Value == ddeAutomatic && FConv == nullptr && !FDdeService.empty() &&
      !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning))
    OpenLink();
}

bool TDdeClientConv::SetLink(const String& Service, const String& Topic)
{
  // The old conversation has to end before the names change. A false result means that the
  // automatic opening failed; the new names are kept even so.
  CloseLink();
  FDdeService = Service;
  FDdeTopic = Topic;
  if (FConnectMode == ddeAutomatic && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csDesigning))
    return OpenLink();
  return true;
}

bool TDdeClientConv::OpenLink()
{
  if (FConv) return true;
  if (FDdeService.empty()) return false;
  TDdeMgr& Mgr = TDdeMgr::Get();
  // Registered before connecting, so the callback can find this conversation from the start. The
  // entry stays after a failure or a close, hence the search for it.
  if (std::find(Mgr.Clients.begin(), Mgr.Clients.end(), this) == Mgr.Clients.end()) Mgr.Clients.push_back(this);
  auto Connect = [&] {
    TDdeMgr::TStr Service(Mgr, FDdeService), Topic(Mgr, FDdeTopic);
    FConv = DdeConnect(Mgr.Inst(), Service, Topic, nullptr);
  };
  Connect();
  if (!FConv && !FServiceApplication.empty()) {
    // CreateProcessW may write into the command line, so it needs a buffer of its own that can be
    // changed.
    std::wstring CommandLine = ToWide(FServiceApplication);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESHOWWINDOW;
    Startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION Process{};
    if (CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                       &Process)) {
      // Gives the new program up to 10 seconds to become ready for input before the second
      // attempt; connecting at once could come before it has registered its service.
      WaitForInputIdle(Process.hProcess, 10000);
      // Closing the two handles does not end the program.
      CloseHandle(Process.hThread);
      CloseHandle(Process.hProcess);
      Connect();
    }
  }
  if (!FConv) return false;
  FOnOpen(this);
  // StartAdvise delivers messages, and their handlers may add or remove items, so the loop walks a
  // copy. If OnOpen closed the link again, each StartAdvise finds no conversation and returns.
  for (TDdeClientItem* Item : std::vector<TDdeClientItem*>(FItems)) Item->StartAdvise();
  return true;
}

void TDdeClientConv::CloseLink()
{
  if (!FConv) return;
  // Ending the advise links is a transaction and needs the conversation still open.
  for (TDdeClientItem* Item : FItems) Item->StopAdvise();
  DdeDisconnect(FConv);
  // DDEML reports a disconnection to the other side only, so the side that closes does its own
  // clean-up here.
  Disconnected();
}

void TDdeClientConv::Disconnected()
{
  // The state is cleared before OnClose, so a handler may call OpenLink again. The items only lose
  // their flag: with the conversation gone there is nothing to send.
  FConv = nullptr;
  FWaitStat = false;
  for (TDdeClientItem* Item : FItems) Item->FAdvising = false;
  FOnClose(this);
}

DdeManDetail::TReply TDdeClientConv::Transaction(const void* Data, DWORD Size, const String& Item, UINT Format, UINT Type)
{
  if (!FConv) return {};
  TDdeMgr& Mgr = TDdeMgr::Get();
  TDdeMgr::TStr ItemHsz(Mgr, Item);
  // A macro has no item, so an empty name is passed as a null handle.
  return Mgr.Transact(FConv, Data, Size, Item.empty() ? nullptr : HSZ(ItemHsz), Format, Type);
}

void TDdeClientConv::SetReceived(TStrings* Lines, const String& Text) const
{
  TStringList Received;
  Received.SetText(Text);
  if (!FFormatChars)
    for (Integer I = 0; I < Received.Count(); ++I) {
      String Line = Received.Strings(I);
      // The text is already split, so line breaks survive while other control characters go: "a",
      // tab, "b" becomes "ab". Without the cast to Byte, a signed char of 128 or above would count
      // as negative and be dropped too.
      std::erase_if(Line, [](char C) { return Byte(C) < 32; });
      Received.SetStrings(I, Line);
    }
  Lines->Assign(&Received);
}

String TDdeClientConv::RequestData(const String& Item)
{
  DdeManDetail::TReply Reply = Transaction(nullptr, 0, Item, CF_TEXT, XTYP_REQUEST);
  if (!Reply.Ok) return {};
  TStringList Lines;
  SetReceived(&Lines, Reply.Text);
  String Result = Lines.Text();
  // For the lines A and B, Text is "A\r\nB\r\n"; taking two characters off leaves "A\r\nB".
  if (Result.size() >= 2) Result.resize(Result.size() - 2);  // the last line's break
  return Result;
}

bool TDdeClientConv::PokeData(const String& Item, const String& Data)
{
  std::string Text = ToAnsi(Data);
  return Transaction(Text.data(), DWORD(Text.size()), Item, CF_TEXT, XTYP_POKE).Ok;
}

bool TDdeClientConv::PokeDataLines(const String& Item, TStrings* Data) { return PokeData(Item, Data->Text()); }

bool TDdeClientConv::ExecuteMacro(const String& Cmd, bool WaitFlg)
{
  if (!FConv || FWaitStat) return false;
  std::wstring Text = ToWide(Cmd);
  // Until the server answers, a macro sent from the events this wait delivers does not go.
  FWaitStat = WaitFlg;
  // The size is in bytes and counts the zero: "[Open]" has 6 characters and is sent as 14 bytes.
  bool Result = Transaction(Text.c_str(), DWORD((Text.size() + 1) * sizeof(wchar_t)), String(), 0, XTYP_EXECUTE).Ok;
  FWaitStat = false;
  return Result;
}

bool TDdeClientConv::ExecuteMacroLines(TStrings* Cmd, bool WaitFlg) { return ExecuteMacro(Cmd->Text(), WaitFlg); }

// ---------------------------------------------------------------------------------------------------
// TDdeClientItem

CORVANE_PUBLISHED(TDdeClientItem, C)
{
  // Text is the first line of Lines, which is stored already; storing both would set the value
  // twice on loading.
  C.Property("Text", &TDdeClientItem::Text, &TDdeClientItem::SetText).Stored(false);
  C.Property("Lines", &TDdeClientItem::Lines, &TDdeClientItem::SetLines);
  C.Property("DdeConv", &TDdeClientItem::DdeConv, &TDdeClientItem::SetDdeConv);
  C.Property("DdeItem", &TDdeClientItem::DdeItem, &TDdeClientItem::SetDdeItem);
  C.Property("OnChange", &TDdeClientItem::FOnChange, &TDdeClientItem::FOnChange);
}

TDdeClientItem::TDdeClientItem(TComponent* AOwner) : TComponent(AOwner), FLines(std::make_unique<TStringList>())
{
  FLines->SetOnChange(TNotifyEvent(Bind<&TDdeClientItem::LinesChanged>(this)));
}

TDdeClientItem::~TDdeClientItem()
{
  // Going through the setter ends the advise link and takes this item out of the conversation's
  // list. FLines has to be alive for it, since data may still arrive during that transaction.
  SetDdeConv(nullptr);
  FLines->SetOnChange(TNotifyEvent());
}

void TDdeClientItem::LinesChanged(TObject*) { FOnChange(this); }

void TDdeClientItem::SetText(const String& Value) { SetOneLine(FLines.get(), Value); }

void TDdeClientItem::SetDdeConv(TDdeClientConv* Value)
{
  if (Value == FDdeConv) return;
  if (FDdeConv) {
    // StopAdvise sends through FDdeConv, so it must run before the pointer changes.
    StopAdvise();
    std::erase(FDdeConv->FItems, this);
    FDdeConv->RemoveFreeNotification(this);
  }
  FDdeConv = Value;
  if (Value) {
    Value->FItems.push_back(this);
    Value->FreeNotification(this);
    // Does nothing while the conversation is closed; OpenLink starts the link later.
    StartAdvise();
  }
}

void TDdeClientItem::SetDdeItem(const String& Value)
{
  if (Value == FDdeItem) return;
  // The old name is still needed to end the old link.
  StopAdvise();
  FDdeItem = Value;
  StartAdvise();
}

void TDdeClientItem::Loaded()
{
  TComponent::Loaded();
  // The item and its conversation may finish loading in either order: if the conversation is open
  // the link starts here, otherwise when it opens.
  StartAdvise();
}

void TDdeClientItem::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDdeConv) {
    // The conversation is going away, so the pointer is just dropped and no transaction is sent.
    FDdeConv = nullptr;
    FAdvising = false;
  }
}

// Starts the hot link to the item and takes its value now.
void TDdeClientItem::StartAdvise()
{
  if (FAdvising || !FDdeConv || !FDdeConv->Conv() || FDdeItem.empty()) return;
  if (ComponentState().Contains(csLoading)) return;  // Loaded starts it
  FAdvising = FDdeConv->Transaction(nullptr, 0, FDdeItem, CF_TEXT, XTYP_ADVSTART).Ok;
  // An advise link brings data only at the next change, so the present value is asked for
  // separately. This is done even when the server refuses the link, and the item then has the
  // value once.
  DdeManDetail::TReply Value = FDdeConv->Transaction(nullptr, 0, FDdeItem, CF_TEXT, XTYP_REQUEST);
  if (Value.Ok) FDdeConv->SetReceived(FLines.get(), Value.Text);
}

void TDdeClientItem::StopAdvise()
{
  if (!FAdvising) return;
  // Cleared before the transaction, because events delivered during its wait may come here again
  // and would end the link twice.
  FAdvising = false;
  if (FDdeConv) FDdeConv->Transaction(nullptr, 0, FDdeItem, CF_TEXT, XTYP_ADVSTOP);
}

// ---------------------------------------------------------------------------------------------------
// TDdeServerConv

CORVANE_PUBLISHED(TDdeServerConv, C)
{
  C.Property("OnOpen", &TDdeServerConv::FOnOpen, &TDdeServerConv::FOnOpen);
  C.Property("OnClose", &TDdeServerConv::FOnClose, &TDdeServerConv::FOnClose);
  C.Property("OnExecuteMacro", &TDdeServerConv::FOnExecuteMacro, &TDdeServerConv::FOnExecuteMacro);
}

TDdeServerConv::TDdeServerConv(TComponent* AOwner) : TComponent(AOwner)
{
  // Get makes the DDEML instance if need be, so the program's service appears with its first
  // server component.
  if (!ComponentState().Contains(csDesigning)) TDdeMgr::Get().ServerConvs.push_back(this);
}

TDdeServerConv::~TDdeServerConv()
{
  if (TDdeMgr* Mgr = TDdeMgr::Existing()) std::erase(Mgr->ServerConvs, this);
}

void TDdeServerConv::Loaded()
{
  TComponent::Loaded();
  // A form read into the designer becomes designed only after its components were made.
  if (ComponentState().Contains(csDesigning))
    if (TDdeMgr* Mgr = TDdeMgr::Existing()) std::erase(Mgr->ServerConvs, this);
}

bool TDdeServerConv::ExecuteMacro(TStrings* Msg)
{
  // The false result goes back to the client as a macro not processed.
  if (!FOnExecuteMacro.Assigned()) return false;
  FOnExecuteMacro(this, Msg);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TDdeServerItem

CORVANE_PUBLISHED(TDdeServerItem, C)
{
  C.Property("ServerConv", &TDdeServerItem::ServerConv, &TDdeServerItem::SetServerConv);
  C.Property("Text", &TDdeServerItem::Text, &TDdeServerItem::SetText).Stored(false);
  C.Property("Lines", &TDdeServerItem::Lines, &TDdeServerItem::SetLines);
  C.Property("OnChange", &TDdeServerItem::FOnChange, &TDdeServerItem::FOnChange);
  C.Property("OnPokeData", &TDdeServerItem::FOnPokeData, &TDdeServerItem::FOnPokeData);
}

TDdeServerItem::TDdeServerItem(TComponent* AOwner) : TComponent(AOwner), FLines(std::make_unique<TStringList>())
{
  FLines->SetOnChange(TNotifyEvent(Bind<&TDdeServerItem::LinesChanged>(this)));
  if (!ComponentState().Contains(csDesigning)) TDdeMgr::Get().ServerItems.push_back(this);
}

TDdeServerItem::~TDdeServerItem()
{
  FLines->SetOnChange(TNotifyEvent());
  if (TDdeMgr* Mgr = TDdeMgr::Existing()) std::erase(Mgr->ServerItems, this);
}

void TDdeServerItem::Loaded()
{
  TComponent::Loaded();
  // As with TDdeServerConv, an item made while a form is read into the designer was registered by
  // its constructor and is withdrawn here.
  if (ComponentState().Contains(csDesigning))
    if (TDdeMgr* Mgr = TDdeMgr::Existing()) std::erase(Mgr->ServerItems, this);
}

void TDdeServerItem::SetText(const String& Value) { SetOneLine(FLines.get(), Value); }

void TDdeServerItem::SetServerConv(TDdeServerConv* Value)
{
  if (Value == FServerConv) return;
  if (FServerConv) FServerConv->RemoveFreeNotification(this);
  FServerConv = Value;
  // The notification lets the pointer be cleared when the conversation is destroyed; the item then
  // falls back to its form's caption as topic.
  if (Value) Value->FreeNotification(this);
}

void TDdeServerItem::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FServerConv) FServerConv = nullptr;
}

String TDdeServerItem::Topic()
{
  // Worked out at each call, so a new caption or component name moves the item to another topic.
  if (FServerConv) return FServerConv->Name();
  if (auto* Form = dynamic_cast<TCustomForm*>(Owner())) return Form->Caption();
  return {};
}

void TDdeServerItem::LinesChanged(TObject*)
{
  FOnChange(this);
  // Values read from a form or set in the designer are not sent to clients, though OnChange is
  // raised for them.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
  if (TDdeMgr* Mgr = TDdeMgr::Existing()) Mgr->PostAdvise(this);
}

void TDdeServerItem::CopyToClipboard()
{
  std::wstring Text = ToWide(this->Text());
  // Each ToAnsi result brings its own zero and one more ends the list: "Editor\0Main\0Price\0\0".
  std::string Link = ToAnsi(DdeServiceName()) + ToAnsi(Topic()) + ToAnsi(Name()) + '\0';
  auto Global = [](const void* Bytes, size_t Size) {
    // The clipboard takes movable memory, and owns it once SetClipboardData succeeds, so it is not
    // freed here.
    HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size);
    if (!Memory) RaiseLastOSError();
    std::memcpy(GlobalLock(Memory), Bytes, Size);
    GlobalUnlock(Memory);
    return Memory;
  };
  Win32Check(OpenClipboard(nullptr));
  EmptyClipboard();
  bool Done = SetClipboardData(CF_UNICODETEXT, Global(Text.c_str(), (Text.size() + 1) * sizeof(wchar_t))) &&
              SetClipboardData(RegisterClipboardFormatW(L"Link"), Global(Link.data(), Link.size()));
  // Kept before CloseClipboard, which may replace the last error.
  DWORD Error = GetLastError();
  CloseClipboard();
  if (!Done) RaiseLastOSError(Error);
}

void InitializeDdeMan()
{
  // One registered class stands for all four, so a second call does nothing.
  if (GetClass("TDdeClientConv")) return;
  RegisterClasses({TDdeClientConv::StaticClass(), TDdeClientItem::StaticClass(), TDdeServerConv::StaticClass(),
                   TDdeServerItem::StaticClass()});
}

// Components destroyed after this find no manager through Existing and skip their removal from its
// lists.
void FinalizeDdeMan() { TDdeMgr::Free(); }
