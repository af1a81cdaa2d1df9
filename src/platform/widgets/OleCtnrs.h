#pragma once
// The class library's OleCtnrs unit: TOleContainer, a control holding an embedded OLE object. The object
// is made through OLE (OleCreate, OleCreateFromFile, OleLoad) in a storage of the container's own, drawn
// with OleDraw, and activated in place in the container or open in its server's window. A form file
// keeps the object as the binary property Data. OLE's failures raise EOleError with OLE's message.
// Windows only.
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

#include <ole2.h>

#include "platform/ole/ComObj.h"

class TOleContainer;

CORVANE_ENUM(TAutoActivate, aaManual, aaGetFocus, aaDoubleClick);
CORVANE_ENUM(TSizeMode, smClip, smCenter, smScale, smStretch, smAutoSize);
CORVANE_ENUM(TObjectState, osEmpty, osLoaded, osRunning, osOpen, osInPlaceActive, osUIActive);
CORVANE_EVENT(TObjectMoveEvent, void(TOleContainer* OleContainer, const TRect& Bounds));

// The verbs DoVerb takes besides the object's own (0 and up).
inline constexpr Integer ovShow = OLEIVERB_SHOW;
inline constexpr Integer ovOpen = OLEIVERB_OPEN;
inline constexpr Integer ovHide = OLEIVERB_HIDE;
inline constexpr Integer ovUIActivate = OLEIVERB_UIACTIVATE;
inline constexpr Integer ovInPlaceActivate = OLEIVERB_INPLACEACTIVATE;
inline constexpr Integer ovDiscardUndoState = OLEIVERB_DISCARDUNDOSTATE;
inline constexpr Integer ovPrimary = -1000;  // the object's primary verb

namespace OleCtnrsDetail {
class TOleSite;
}

// The container. AutoActivate says what activates the object with its primary verb (a double click, the
// focus, or only DoVerb); AllowInPlace whether it may be active inside the container, else it opens in
// its server's window. A right click shows the object's verbs when AutoVerbMenu.
class TOleContainer : public TCustomControl {
  CORVANE_CLASS(TOleContainer, TCustomControl, "OleCtnrs")
public:
  explicit TOleContainer(TComponent* AOwner);
  ~TOleContainer() override;

  // A new object of ClassName (a ProgID such as "Package", or a class ID in braces), in place of the one
  // there is; Iconic shows it as its icon. The old object stays when this fails.
  void CreateObject(const String& ClassName, bool Iconic);
  // A new object made from the file, of the class registered for it.
  void CreateObjectFromFile(const String& FileName, bool Iconic);
  // Asks (OLE's Insert Object dialog, through the interaction service) what to insert and inserts it.
  // False when the user cancelled.
  bool InsertObjectDialog();
  // Closes and frees the object: the container is empty.
  void DestroyObject();
  // Runs the object's verb (ovPrimary, ovShow, ovOpen, ... or one of its own).
  void DoVerb(Integer Verb);
  // Ends the object's running (or its activation), saving it into the container's storage.
  void Close();
  // Saves the object: a header (signature "BDOC", the aspect shown, the size of what follows) and the OLE
  // storage holding it. EOleError for an empty container.
  void SaveToStream(TStream& Stream);
  // Reads what SaveToStream wrote; a stream in another format raises EOleError and changes nothing.
  void LoadFromStream(TStream& Stream);

  TObjectState State() const { return FState; }
  // The ProgID of the object's class ("" when empty).
  String OleClassName();
  IOleObject* OleObjectInterface() const { return FOleObject; }
  bool Iconic() const { return FDrawAspect == DVASPECT_ICON; }

  bool AllowInPlace() const { return FAllowInPlace; }
  void SetAllowInPlace(bool Value);
  TAutoActivate AutoActivate() const { return FAutoActivate; }
  void SetAutoActivate(TAutoActivate Value) { FAutoActivate = Value; }
  bool AutoVerbMenu() const { return FAutoVerbMenu; }
  void SetAutoVerbMenu(bool Value) { FAutoVerbMenu = Value; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TSizeMode SizeMode() const { return FSizeMode; }
  void SetSizeMode(TSizeMode Value);

  bool IsCtl3DStored() const { return !ParentCtl3D(); }

  TNotifyEvent FOnActivate;
  TNotifyEvent FOnDeactivate;
  TObjectMoveEvent FOnObjectMove;

  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(DragCursor);
  CORVANE_PUBLIC(DragMode);
  CORVANE_PUBLIC(Enabled);
  CORVANE_PUBLIC(ParentShowHint);
  CORVANE_PUBLIC(PopupMenu);
  CORVANE_PUBLIC(Ctl3D);
  CORVANE_PUBLIC(ParentCtl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnResize;
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  void CreateParams(TCreateParams& Params) override;
  void DefineProperties(TFiler* Filer) override;
  void Paint() override;
  void DblClick() override;
  void DoEnter() override;
  void Resize() override;

private:
  friend class OleCtnrsDetail::TOleSite;
  // Takes over a new object made in Storage (on Bytes): the old one goes, the new one is set up.
  void InitObject(IOleObject* Object, IStorage* Storage, ILockBytes* Bytes, DWORD Aspect);
  void ReleaseObject();
  // The object's size in pixels (0, 0 when unknown).
  TSize ObjectSize();
  // Where the object is drawn in the client area, by SizeMode.
  TRect ObjectRect();
  void SetState(TObjectState Value);
  void WMContextMenu(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);

  OleCtnrsDetail::TOleSite* FSite = nullptr;  // holds a reference
  IOleObject* FOleObject = nullptr;
  IStorage* FStorage = nullptr;
  ILockBytes* FLockBytes = nullptr;
  DWORD FAdviseConnection = 0;
  DWORD FDrawAspect = DVASPECT_CONTENT;
  TObjectState FState = osEmpty;
  TAutoActivate FAutoActivate = aaDoubleClick;
  TFormBorderStyle FBorderStyle = bsSingle;
  TSizeMode FSizeMode = smClip;
  bool FAllowInPlace = true;
  bool FAutoVerbMenu = true;
};

// The OleCtnrs unit's part of the widgets' start-up, and its end (OLE is uninitialised when the
// containers initialised it).
void InitializeOleCtnrs();
void FinalizeOleCtnrs();
