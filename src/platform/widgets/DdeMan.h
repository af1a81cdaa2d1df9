#pragma once
// The class library's DdeMan unit: dynamic data exchange over DDEML. A client conversation (TDdeClientConv)
// links to a service and topic and requests, pokes and executes; its items (TDdeClientItem) follow an
// item of the server through an advise link. The program serves too: its service name is its exe name
// without the extension, each TDdeServerConv a topic named as the component, each TDdeServerItem an item
// named as the component (items without a conversation are in the topic named as their form's caption).
// The whole program shares one DDEML instance, made when a DDE component first needs it; DDE works
// through the message loop. Text goes as CF_TEXT in the system's ANSI code page; macros as Unicode.
// Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/win/WinApi.h"

#include <ddeml.h>

CORVANE_ENUM(TDataMode, ddeAutomatic, ddeManual);
CORVANE_EVENT(TMacroEvent, void(TObject* Sender, TStrings* Msg));

class TDdeClientItem;
class TDdeServerConv;
namespace DdeManDetail {
struct TReply;
}

// ---------------------------------------------------------------------------------------------------
// The client side

// A conversation with the topic DdeTopic of the service DdeService. With ddeAutomatic the link opens when
// the component is loaded and when SetLink names a new one; with ddeManual only on OpenLink. The service
// and topic are stored in the form as LinkInfo.
class TDdeClientConv : public TComponent {
  CORVANE_CLASS(TDdeClientConv, TComponent, "DdeMan")
public:
  explicit TDdeClientConv(TComponent* AOwner);
  ~TDdeClientConv() override;

  // Closes the link there is and names the new one; with ddeAutomatic opens it (its result).
  bool SetLink(const String& Service, const String& Topic);
  // Connects (starting ServiceApplication and trying again once when the service does not answer), then
  // starts the advise links of the items; OnOpen. True when connected.
  bool OpenLink();
  // Disconnects; OnClose. Nothing when not connected.
  void CloseLink();
  // The item's value, its lines joined by line breaks; "" when the server gave none.
  String RequestData(const String& Item);
  bool PokeData(const String& Item, const String& Data);
  bool PokeDataLines(const String& Item, TStrings* Data);
  // Sends the macro and waits for the server to take it: true when it did. False too when not connected,
  // or while a macro sent with WaitFlg is being carried out (WaitStat): the events delivered during the
  // wait may call this again.
  bool ExecuteMacro(const String& Cmd, bool WaitFlg);
  bool ExecuteMacroLines(TStrings* Cmd, bool WaitFlg);

  const String& DdeService() const { return FDdeService; }
  const String& DdeTopic() const { return FDdeTopic; }
  HCONV Conv() const { return FConv; }
  bool WaitStat() const { return FWaitStat; }

  const String& ServiceApplication() const { return FServiceApplication; }
  void SetServiceApplication(const String& Value) { FServiceApplication = Value; }
  TDataMode ConnectMode() const { return FConnectMode; }
  void SetConnectMode(TDataMode Value);
  // Without FormatChars, the control characters (tab, backspace, ...) of data received are dropped.
  bool FormatChars() const { return FFormatChars; }
  void SetFormatChars(bool Value) { FFormatChars = Value; }

  TNotifyEvent FOnClose;
  TNotifyEvent FOnOpen;

protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDdeClientItem;
  friend class TDdeMgr;
  // A transaction with the item of this conversation, and its reply.
  DdeManDetail::TReply Transaction(const void* Data, DWORD Size, const String& Item, UINT Format, UINT Type);
  // Received text as lines, without control characters unless FormatChars.
  void SetReceived(TStrings* Lines, const String& Text) const;
  void Disconnected();

  String FDdeService;
  String FDdeTopic;
  String FServiceApplication;
  HCONV FConv = nullptr;
  std::vector<TDdeClientItem*> FItems;
  TDataMode FConnectMode = ddeAutomatic;
  bool FFormatChars = false;
  bool FWaitStat = false;
};

// An item of a client conversation: Lines (and Text) hold the server's value, kept up to date by an
// advise link while the conversation is open; OnChange tells of each new value.
class TDdeClientItem : public TComponent {
  CORVANE_CLASS(TDdeClientItem, TComponent, "DdeMan")
public:
  explicit TDdeClientItem(TComponent* AOwner);
  ~TDdeClientItem() override;

  // The first line of Lines; setting it leaves one line.
  String Text() const { return FLines->Count() ? FLines->Strings(0) : String(); }
  void SetText(const String& Value);
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TDdeClientConv* DdeConv() const { return FDdeConv; }
  void SetDdeConv(TDdeClientConv* Value);
  const String& DdeItem() const { return FDdeItem; }
  // Moves the advise link to the new item, whose value comes at once.
  void SetDdeItem(const String& Value);

  TNotifyEvent FOnChange;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDdeClientConv;
  friend class TDdeMgr;
  void StartAdvise();
  void StopAdvise();
  void LinesChanged(TObject* Sender);

  std::unique_ptr<TStringList> FLines;
  TDdeClientConv* FDdeConv = nullptr;
  String FDdeItem;
  bool FAdvising = false;
};

// ---------------------------------------------------------------------------------------------------
// The server side

// A topic of the program's service, named as the component. OnExecuteMacro receives the lines of each
// macro a client executes in it.
class TDdeServerConv : public TComponent {
  CORVANE_CLASS(TDdeServerConv, TComponent, "DdeMan")
public:
  explicit TDdeServerConv(TComponent* AOwner);
  ~TDdeServerConv() override;

  TNotifyEvent FOnOpen;
  TNotifyEvent FOnClose;
  TMacroEvent FOnExecuteMacro;

protected:
  // True when OnExecuteMacro took it.
  virtual bool ExecuteMacro(TStrings* Msg);
  void Loaded() override;

private:
  friend class TDdeMgr;
};

// An item of the program's service, named as the component, in the topic of ServerConv (or of its form's
// caption). A new value (Text, Lines) goes to every client advise link; OnChange tells of it. A client's
// poke sets the value, then OnPokeData.
class TDdeServerItem : public TComponent {
  CORVANE_CLASS(TDdeServerItem, TComponent, "DdeMan")
public:
  explicit TDdeServerItem(TComponent* AOwner);
  ~TDdeServerItem() override;

  // The first line of Lines; setting it leaves one line.
  String Text() const { return FLines->Count() ? FLines->Strings(0) : String(); }
  void SetText(const String& Value);
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TDdeServerConv* ServerConv() const { return FServerConv; }
  void SetServerConv(TDdeServerConv* Value);
  // The topic the item is served in.
  String Topic();
  // Puts the value on the clipboard as text, with the link to it (the "Link" format: service, topic
  // and item) that a client pastes to link to it.
  void CopyToClipboard();

  TNotifyEvent FOnChange;
  TNotifyEvent FOnPokeData;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDdeMgr;
  void LinesChanged(TObject* Sender);

  std::unique_ptr<TStringList> FLines;
  TDdeServerConv* FServerConv = nullptr;
};

// The program's DDE service name: its exe name without the extension.
String DdeServiceName();

// The DdeMan unit's part of the widgets' start-up, and its end (the DDEML instance goes).
void InitializeDdeMan();
void FinalizeDdeMan();
