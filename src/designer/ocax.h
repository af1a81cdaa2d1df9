#pragma once
// Unit ocax: TOCOLEControl, the component that puts an ActiveX control on a designed or running form. It
// creates the control for its class identifier, stores the class ("CGUID"), its event bindings ("Events")
// and the control's own state ("ControlData") in the form file, and hands the control's bound events to
// the script engine through OleEventHook. A class that cannot be hosted here leaves a placeholder that
// keeps those three values as read and writes them back unchanged. Windows only.
#include <vector>

#include "designer/ocaxEvents.h"
#include "foundation/OCGenHooks.h"
#include "platform/ole/OleCtrls.h"

class TOCOLEControl;
class TOLEEventDispatch;

// The base of every ActiveX holder: the designer, the inspector and the component lists know holders by it.
class TCustomOCOleControl : public TCustomControl {
  CORVANE_CLASS(TCustomOCOleControl, TCustomControl, "ocax")
public:
  explicit TCustomOCOleControl(TComponent* AOwner) : TCustomControl(AOwner) {}
  // The hosted control's visible class name ("TDial").
  virtual String GetOleClassName() = 0;
};

using TEventInfo = TAxEventBinding;

// The hosted control: the class library's TOleControl for one class identifier.
class TOCOleControl_ : public TOleControl {
  CORVANE_CLASS(TOCOleControl_, TOleControl, "ocax")
public:
  TOCOleControl_(TComponent* AOwner, const TGUID& AClassID);
  explicit TOCOleControl_(TComponent* AOwner) : TOCOleControl_(AOwner, TGUID{}) {}

protected:
  void InitControlData() override;

private:
  TGUID FClassID;
  TControlData FData;
};

class TOCOLEControl : public TCustomOCOleControl {
  CORVANE_CLASS(TOCOLEControl, TCustomOCOleControl, "ocax")
public:
  explicit TOCOLEControl(TComponent* AOwner);
  ~TOCOLEControl() override;
  // A holder hosting a new control of AClassID (the designer's insertion); EOleSysError when it cannot be
  // made.
  static TOCOLEControl* CreateForClass(TComponent* AOwner, const TGUID& AClassID);

  String GetOleClassName() override { return FOleClassName; }
  const TGUID& ClassID() const { return FClassID; }
  TOCOleControl_* OleControl() const { return FOleControl; }
  // The control's default automation interface; nullptr when nothing is hosted.
  IDispatch* GetOleObject();
  // The type information of the control's events (the caller releases it); nullptr when it has none.
  ITypeInfo* GetEventTypeInfo();

  Integer IndexOfEvent(Integer DispID) const;
  // Binds DispID to Name; an empty Name unbinds it.
  void SetEventHandler(Integer DispID, const String& Name);
  String GetEventHandler(Integer DispID) const;
  const TAxEventBindings& Events() const { return FEvents; }

  // Why the class named could not be hosted; '' for a working holder.
  const String& Failure() const { return FFailure; }
  bool IsPlaceholder() const { return !FFailure.empty(); }

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // For the published Hint and Cursor: nothing writes them.
  String ReadOnlyHint() const { return FHint; }
  TCursor ReadOnlyCursor() const { return FCursor; }

protected:
  void DefineProperties(TFiler* Filer) override;
  void CreateHandle() override;
  void Loaded() override;
  void Paint() override;

private:
  friend class TOLEEventDispatch;
  void CreateOleControl();
  // Gives up the control: the holder keeps the values it read and shows Reason.
  void BecomePlaceholder(const String& Reason);
  void ConnectEventSink();
  void DisconnectEventSink();
  void ReadCGUID(TReader& Reader);
  void ReadEvents(TStream& Stream);
  void ReadControlData(TStream& Stream);
  // What the script engine kept of each bound event (OleEventHook's cache), by dispatch identifier; a
  // change of a binding drops its cache.
  std::unique_ptr<TOleEventCache> TakeEventCache(Integer DispID);
  void KeepEventCache(Integer DispID, const String& Name, std::unique_ptr<TOleEventCache> Cache);
  void DropEventCache(Integer DispID);

  TGUID FClassID{};
  TOCOleControl_* FOleControl = nullptr;
  String FOleClassName = "TOCOleControl";
  String FHint;
  TCursor FCursor = 0;
  TOLEEventDispatch* FEventDispatch = nullptr;  // holds a reference
  DWORD FEventConnection = 0;
  TAxEventBindings FEvents;
  std::vector<std::pair<Integer, std::unique_ptr<TOleEventCache>>> FEventCaches;
  // The values as read, kept for a placeholder and for a control that refuses to save.
  String FCGUIDText;
  std::vector<Byte> FEventsRead;
  std::vector<Byte> FControlDataRead;
  bool FHasEventsRead = false;
  bool FHasControlDataRead = false;
  // What the control saved when the form was last written, taken before the writing asks.
  std::vector<Byte> FControlDataToWrite;
  bool FSaveRefusedTold = false;
  String FFailure;
};

// What went wrong with holders since the last call, as one message naming each ("" when nothing did):
// classes that could not be hosted while a form was read, and controls that refused to save their state.
// Taking it clears it.
String TakeAxHolderReport();
// Shows TakeAxHolderReport's message, when there is one, in one message box.
void TellAxHolderReport();

// Binds every event of Root's holders that names handler CurName (any case) to NewName instead.
void RenameAxHandlers(TComponent* Root, const String& CurName, const String& NewName);

// Lets scripts reach a holder's control members (AxFindMemberHook, AxInvokeHook).
void InstallAxScriptHooks();

// The holder's unit start-up: registers the holder class for the reading of forms.
void InitializeOcax();
