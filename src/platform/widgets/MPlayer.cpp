// TMediaPlayer: the button bar and the MCI commands behind it.
#include "platform/widgets/MPlayer.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

using namespace MPlayer;

namespace {
// CheckOpen raises this before anything is sent, so FError still holds the result of the last real
// command.
constexpr const char* SNotOpenErr = "No MCI device open";

// MCI's names of the device types after dtAutoSelect.
constexpr std::array<const wchar_t*, 13> DeviceTypeNames = {
    L"", L"AVIVideo", L"CDAudio", L"DAT", L"DigitalVideo", L"MMMovie", L"Other", L"Overlay", L"Scanner",
    L"Sequencer", L"VCR", L"Videodisc", L"WaveAudio"};

// DrawButton asks for this only when the button is active and in ColoredButtons; other active
// glyphs are black and inactive ones are embossed in the system colours.
TColor GlyphColor(TMPBtnType Button)
{
  switch (Button) {
    case btPlay: return clGreen;
    case btPause: return clYellow;
    case btStop:
    case btRecord: return clRed;
    case btNext:
    case btPrev: return clBlue;
    case btStep:
    case btBack: return clTeal;
    case btEject: return clPurple;
  }
  return clBlack;
}

// The glyph's shapes around the centre (X, Y): triangles, bars and the record button's disc.
void DrawGlyphShapes(TCanvas* C, TMPBtnType Button, Integer X, Integer Y)
{
  // Corners are offsets from the centre: with the centre at (100, 15), btPlay's triangle has its
  // corners at (97, 10), (103, 15) and (97, 20).
  auto Triangle = [&](Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
    const TPoint P[3] = {{X + X1, Y + Y1}, {X + X2, Y + Y2}, {X + X3, Y + Y3}};
    C->Polygon(P);
  };
  // R and B lie one past the last pixel, as GDI's Rectangle takes them: the first pause bar, (-4,
  // -5, -1, 6), is three pixels wide and eleven high, centred on Y.
  auto Bar = [&](Integer L, Integer T, Integer R, Integer B) { C->Rectangle(X + L, Y + T, X + R, Y + B); };
  switch (Button) {
    case btPlay: Triangle(-3, -5, 3, 0, -3, 5); break;
    case btPause:
      Bar(-4, -5, -1, 6);
      Bar(1, -5, 4, 6);
      break;
    case btStop: Bar(-4, -4, 5, 5); break;
    case btNext:
      Triangle(-4, -5, 1, 0, -4, 5);
      Bar(2, -5, 4, 6);
      break;
    case btPrev:
      Bar(-4, -5, -2, 6);
      Triangle(4, -5, -1, 0, 4, 5);
      break;
    case btStep:
      Triangle(-5, -4, -1, 0, -5, 4);
      Triangle(0, -4, 4, 0, 0, 4);
      break;
    case btBack:
      Triangle(5, -4, 1, 0, 5, 4);
      Triangle(0, -4, -4, 0, 0, 4);
      break;
    case btRecord: C->Ellipse(X - 4, Y - 4, X + 5, Y + 5); break;
    case btEject:
      Triangle(-5, 1, 0, -5, 5, 1);
      Bar(-5, 3, 6, 5);
      break;
  }
}

// Polygon, Rectangle and Ellipse outline with the pen and fill with the brush, so both need the
// same colour for a solid glyph.
void SetShapeColor(TCanvas* C, TColor Color)
{
  C->Pen()->SetColor(Color);
  C->Brush()->SetColor(Color);
}
}  // namespace

CORVANE_PUBLISHED(TMediaPlayer, C)
{
  PublishLaterVersions(C, lpAll & ~lpDragKind);
  C.Property("ColoredButtons", &TMediaPlayer::ColoredButtons, &TMediaPlayer::SetColoredButtons).Default(AllButtons);
  C.Publish("Enabled");
  C.Property("VisibleButtons", &TMediaPlayer::VisibleButtons, &TMediaPlayer::SetVisibleButtons).Default(AllButtons);
  C.Publish("Anchors");
  C.Property("AutoEnable", &TMediaPlayer::AutoEnable, &TMediaPlayer::SetAutoEnable).Default(true);
  C.Property("AutoOpen", &TMediaPlayer::AutoOpen, &TMediaPlayer::SetAutoOpen).Default(false);
  C.Property("AutoRewind", &TMediaPlayer::AutoRewind, &TMediaPlayer::SetAutoRewind).Default(true);
  C.Publish("Constraints");
  C.Property("DeviceType", &TMediaPlayer::DeviceType, &TMediaPlayer::SetDeviceType).Default(dtAutoSelect);
  C.Property("Display", &TMediaPlayer::Display, &TMediaPlayer::SetDisplay);
  C.Property("EnabledButtons", &TMediaPlayer::EnabledButtons, &TMediaPlayer::SetEnabledButtons).Default(AllButtons);
  C.Property("FileName", &TMediaPlayer::FileName, &TMediaPlayer::SetFileName);
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TMediaPlayer::PopupMenu, &TMediaPlayer::SetPopupMenu<TPopupMenu>);
  C.Property("Shareable", &TMediaPlayer::Shareable, &TMediaPlayer::SetShareable).Default(false);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("OnClick", &TMediaPlayer::FOnClick, &TMediaPlayer::FOnClick);
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Property("OnNotify", &TMediaPlayer::FOnNotify, &TMediaPlayer::FOnNotify);
  C.Property("OnPostClick", &TMediaPlayer::FOnPostClick, &TMediaPlayer::FOnPostClick);
  // Messages reach these two handlers through the entries here.
  C.Message(WM_GETDLGCODE, &TMediaPlayer::WMGetDlgCode);
  C.Message(CM_ENABLEDCHANGED, &TMediaPlayer::CMEnabledChanged);
}

// MCI's notices go to a window made just for them, which exists before the first command and does
// not depend on the control's own window handle.
TMediaPlayer::TMediaPlayer(TComponent* AOwner)
    : TCustomControl(AOwner), FNotifyWnd(AllocateHWnd(Bind<&TMediaPlayer::NotifyWndProc>(this)))
{
  // Capturing the mouse lets MouseMove and MouseUp follow a press that leaves the control. The
  // control can be opaque because Paint fills the whole client area.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  SetBounds(0, 0, 253, 30);
  SetTabStop(true);
}

// The close is sent directly because Close and Send raise on failure, which a destructor must not
// do. It happens before the notification window goes, so the device does not outlive the window
// its notices are addressed to.
TMediaPlayer::~TMediaPlayer()
{
  if (FDeviceID) {
    MCI_GENERIC_PARMS Params{};
    mciSendCommandW(FDeviceID, MCI_CLOSE, MCI_WAIT, DWORD_PTR(&Params));  // nobody to tell of a failure now
  }
  DeallocateHWnd(FNotifyWnd);
}

// ---------------------------------------------------------------------------------------------------
// The device

String TMediaPlayer::ErrorMessage() const
{
  // Starts empty, so an error code that MCI has no text for gives an empty message.
  wchar_t Text[MAXERRORLENGTH] = L"";
  mciGetErrorStringW(FError, Text, MAXERRORLENGTH);
  return FromWide(Text);
}

void TMediaPlayer::CheckOpen() const
{
  if (!FDeviceID) throw EMCIDeviceError(SNotOpenErr);
}

// Turns the Notify and Wait settings into MCI flags for one command. With neither set, the command
// notifies, and waits only if WaitByDefault says so; after SetWait(false), a command that normally
// waits returns at once, and the next one waits again.
DWORD TMediaPlayer::CommandFlags(bool WaitByDefault)
{
  DWORD Flags = 0;
  if (FUseNotify ? FNotify : true) Flags |= MCI_NOTIFY;
  if (FUseWait ? FWait : WaitByDefault) Flags |= MCI_WAIT;
  // Cleared before the command is sent, so the settings are used up even if it fails.
  FUseNotify = false;
  FUseWait = false;
  return Flags;
}

// Params must point to the block that belongs to Command, since it is read here as a
// MCI_GENERIC_PARMS. A failure leaves its code in FError and raises EMCIDeviceError, so statements
// after a Send run only when it succeeded.
void TMediaPlayer::Send(UINT Command, DWORD Flags, void* Params)
{
  // Every MCI parameter block begins with the window its notification goes to.
  if (Flags & MCI_NOTIFY) static_cast<MCI_GENERIC_PARMS*>(Params)->dwCallback = DWORD_PTR(FNotifyWnd);
  FError = mciSendCommandW(FDeviceID, Command, Flags, DWORD_PTR(Params));
  if (FError) throw EMCIDeviceError(ErrorMessage());
}

// Asks with MCI_WAIT so that dwReturn is filled in when Send returns. It does not call
// CommandFlags, so a query leaves a pending Notify or Wait for the next real command. Track 0
// means the medium as a whole.
DWORD_PTR TMediaPlayer::StatusItem(DWORD Item, DWORD Track)
{
  CheckOpen();
  MCI_STATUS_PARMS Params{};
  Params.dwItem = Item;
  Params.dwTrack = Track;
  Send(MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM | (Track ? MCI_TRACK : 0), &Params);
  return Params.dwReturn;
}

void TMediaPlayer::Open()
{
  if (FDeviceID) Close();
  MCI_OPEN_PARMSW Params{};
  DWORD Flags = CommandFlags(true);
  // Params keeps only a pointer to this text, so the string has to live until the open has been
  // sent.
  std::wstring Element = ToWide(FFileName);
  // With dtAutoSelect the type is left out and MCI chooses the device from the file name's
  // extension. Otherwise the enum value is the index into DeviceTypeNames, so the two must stay in
  // the same order.
  if (FDeviceType != dtAutoSelect) {
    Params.lpstrDeviceType = DeviceTypeNames[FDeviceType];
    Flags |= MCI_OPEN_TYPE;
  }
  if (!Element.empty()) {
    Params.lpstrElementName = Element.c_str();
    Flags |= MCI_OPEN_ELEMENT;
  }
  if (FShareable) Flags |= MCI_OPEN_SHAREABLE;
  Send(MCI_OPEN, Flags, &Params);
  // Set only once the open has succeeded, so a failed one leaves no device. The steps below send
  // to this ID, and GetCapabilities comes first because SetDisplayWindow and AutoButtons read what
  // it finds.
  FDeviceID = Params.wDeviceID;
  GetCapabilities();
  // Step and Back then move by a tenth of the length, in whole units: a length of 250 gives 25.
  FFrames = Length() / 10;
  if (FDisplay) SetDisplayWindow();
  if (FAutoEnable) AutoButtons();
  Invalidate();
}

void TMediaPlayer::Close()
{
  CheckOpen();
  MCI_GENERIC_PARMS Params{};
  Send(MCI_CLOSE, CommandFlags(true), &Params);
  // Reached only if the device did close; after a failure the ID stays and the device still counts
  // as open. With no ID, ActiveButtons goes back to EnabledButtons, hence the repaint.
  FDeviceID = 0;
  FCapabilities = {};
  Invalidate();
}

void TMediaPlayer::GetCapabilities()
{
  // Yes-or-no items come back as zero or nonzero; the device type comes back as one of the
  // MCI_DEVTYPE_ numbers.
  auto Caps = [&](DWORD Item) {
    MCI_GETDEVCAPS_PARMS Params{};
    Params.dwItem = Item;
    Send(MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, &Params);
    return Params.dwReturn;
  };
  FCapabilities = {};
  if (Caps(MCI_GETDEVCAPS_CAN_EJECT)) FCapabilities.Include(mpCanEject);
  if (Caps(MCI_GETDEVCAPS_CAN_PLAY)) FCapabilities.Include(mpCanPlay);
  if (Caps(MCI_GETDEVCAPS_CAN_RECORD)) FCapabilities.Include(mpCanRecord);
  // Stepping and the use of a window are derived from the kind of device, not asked for. A type
  // not listed, such as wave audio, gets neither.
  switch (Caps(MCI_GETDEVCAPS_DEVICE_TYPE)) {
    case MCI_DEVTYPE_ANIMATION:
    case MCI_DEVTYPE_DIGITAL_VIDEO:
    case MCI_DEVTYPE_OVERLAY:
      FCapabilities.Include(mpUsesWindow);
      FCapabilities.Include(mpCanStep);
      break;
    case MCI_DEVTYPE_VCR:
    case MCI_DEVTYPE_VIDEODISC: FCapabilities.Include(mpCanStep); break;
    default: break;
  }
}

void TMediaPlayer::SetDisplayWindow()
{
  // Does nothing without a device or for one that shows no picture, so SetDisplay may be called at
  // any time; Open applies the stored control later.
  if (!FDeviceID || !FCapabilities.Contains(mpUsesWindow)) return;
  MCI_ANIM_WINDOW_PARMSW Params{};
  // Without a Display the device is told to go back to its own default window.
  Params.hWnd = FDisplay ? FDisplay->Handle() : MCI_ANIM_WINDOW_DEFAULT;
  Send(MCI_WINDOW, MCI_WAIT | MCI_ANIM_WINDOW_HWND, &Params);
}

// The display control is not owned. The free notification tells this object when the control goes,
// so FDisplay never outlasts it, and the request moves along with the pointer.
void TMediaPlayer::SetDisplay(TWinControl* Value)
{
  if (Value == FDisplay) return;
  if (FDisplay) FDisplay->RemoveFreeNotification(this);
  FDisplay = Value;
  if (Value) Value->FreeNotification(this);
  SetDisplayWindow();
}

void TMediaPlayer::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDisplay) {
    // Cleared before SetDisplayWindow runs, so that the device is given its default window and not
    // the one being destroyed.
    FDisplay = nullptr;
    if (FDeviceID && !ComponentState().Contains(csDestroying)) {
      try {
        SetDisplayWindow();
      } catch (const EMCIDeviceError&) {
        // The device keeps its own window; nothing the caller of Free could do about it.
      }
    }
  }
}

TRect TMediaPlayer::DisplayRect()
{
  CheckOpen();
  MCI_ANIM_RECT_PARMS Params{};
  Send(MCI_WHERE, MCI_WAIT | MCI_ANIM_WHERE_DESTINATION, &Params);
  return Rect(Params.rc.left, Params.rc.top, Params.rc.right, Params.rc.bottom);
}

void TMediaPlayer::SetDisplayRect(const TRect& Value)
{
  CheckOpen();
  MCI_ANIM_RECT_PARMS Params{};
  Params.rc = RECT{Value.Left, Value.Top, Value.Right, Value.Bottom};
  Send(MCI_PUT, MCI_WAIT | MCI_ANIM_PUT_DESTINATION | MCI_ANIM_RECT, &Params);
}

// Holds for the next command that calls CommandFlags. FUseNotify is what tells an explicit false
// from a setting never made.
void TMediaPlayer::SetNotify(bool Value)
{
  FNotify = Value;
  FUseNotify = true;
}

// Like Notify, this holds for one command, after which that command's own default applies again.
void TMediaPlayer::SetWait(bool Value)
{
  FWait = Value;
  FUseWait = true;
}

// Without a set position this asks the device, and so raises when none is open. PlayOrRecord
// forgets the set value, after which the medium's start is given again.
Integer TMediaPlayer::StartPos() { return FUseStartPos ? FStartPos : Start(); }

void TMediaPlayer::SetStartPos(Integer Value)
{
  FStartPos = Value;
  FUseStartPos = true;
}

Integer TMediaPlayer::EndPos() { return FUseEndPos ? FEndPos : Length(); }

void TMediaPlayer::SetEndPos(Integer Value)
{
  FEndPos = Value;
  FUseEndPos = true;
}

// The cast, like the assignment in SetTimeFormat, relies on TMPTimeFormats having the same numbers
// as MCI's MCI_FORMAT_ constants.
TMPTimeFormats TMediaPlayer::TimeFormat() { return TMPTimeFormats(StatusItem(MCI_STATUS_TIME_FORMAT)); }

void TMediaPlayer::SetTimeFormat(TMPTimeFormats Value)
{
  CheckOpen();
  MCI_SET_PARMS Params{};
  Params.dwTimeFormat = Value;
  Send(MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT, &Params);
}

Integer TMediaPlayer::Position() { return Integer(StatusItem(MCI_STATUS_POSITION)); }
// Goes through SeekTo, so assigning a position uses up a pending Notify or Wait and refreshes the
// buttons.
void TMediaPlayer::SetPosition(Integer Value) { SeekTo(MCI_TO, Value); }
Integer TMediaPlayer::Length() { return Integer(StatusItem(MCI_STATUS_LENGTH)); }
Integer TMediaPlayer::Tracks() { return Integer(StatusItem(MCI_STATUS_NUMBER_OF_TRACKS)); }
// MCI counts tracks from 1; passing 0 gives the length of the whole medium, since StatusItem then
// leaves out MCI_TRACK.
Integer TMediaPlayer::TrackLength(Integer TrackNum) { return Integer(StatusItem(MCI_STATUS_LENGTH, DWORD(TrackNum))); }
Integer TMediaPlayer::TrackPosition(Integer TrackNum)
{
  return Integer(StatusItem(MCI_STATUS_POSITION, DWORD(TrackNum)));
}

// The same status item as Position, but MCI_STATUS_START makes it the start of the medium.
// StatusItem has no way to pass that flag, so the request is built here.
Integer TMediaPlayer::Start()
{
  CheckOpen();
  MCI_STATUS_PARMS Params{};
  Params.dwItem = MCI_STATUS_POSITION;
  Send(MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM | MCI_STATUS_START, &Params);
  return Integer(Params.dwReturn);
}

// MCI's mode numbers are consecutive, and TMPModes must list them in the same order:
// MCI_MODE_PAUSE is five above MCI_MODE_NOT_READY and becomes the value 5. A number outside the
// range counts as not ready.
TMPModes TMediaPlayer::Mode()
{
  DWORD_PTR Value = StatusItem(MCI_STATUS_MODE);
  if (Value < MCI_MODE_NOT_READY || Value > MCI_MODE_OPEN) return mpNotReady;
  return TMPModes(Value - MCI_MODE_NOT_READY);
}

// ---------------------------------------------------------------------------------------------------
// The commands

void TMediaPlayer::SeekTo(DWORD Flag, Integer Target)
{
  CheckOpen();
  MCI_SEEK_PARMS Params{};
  // Read by MCI only with the MCI_TO flag; callers that seek to the start or end pass 0.
  Params.dwTo = DWORD(Target);
  Send(MCI_SEEK, CommandFlags(true) | Flag, &Params);
  // Shows the mode right after the command was accepted. If the command did not wait,
  // NotifyWndProc refreshes the buttons again when its notice arrives.
  if (FAutoEnable) AutoButtons();
}

// MCI_PLAY or MCI_RECORD: from the start again when AutoRewind finds the position at the end, bounded by
// StartPos and EndPos when they were set.
void TMediaPlayer::PlayOrRecord(UINT Command)
{
  CheckOpen();
  MCI_PLAY_PARMS Params{};  // MCI_RECORD_PARMS has the same fields
  // Does not wait by default, since waiting would block the caller until playing or recording
  // ends.
  DWORD Flags = CommandFlags(false);
  // An explicit StartPos takes precedence over rewinding. The seek waits, so the medium is at its
  // start before the command below is sent.
  if (FAutoRewind && !FUseStartPos && Position() == Length()) {
    MCI_SEEK_PARMS Seek{};
    Send(MCI_SEEK, MCI_WAIT | MCI_SEEK_TO_START, &Seek);
  }
  if (FUseStartPos) Params.dwFrom = DWORD(FStartPos), Flags |= MCI_FROM;
  if (FUseEndPos) Params.dwTo = DWORD(FEndPos), Flags |= MCI_TO;
  // Both bounds serve one command only and are dropped before it is sent, so a failure does not
  // carry them over. StartPos 1000 and EndPos 3000 play that stretch once; the next Play runs from
  // the current position.
  FUseStartPos = FUseEndPos = false;
  Send(Command, Flags, &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Play() { PlayOrRecord(MCI_PLAY); }
void TMediaPlayer::StartRecording() { PlayOrRecord(MCI_RECORD); }

void TMediaPlayer::Pause()
{
  // Pausing twice resumes. Mode raises when no device is open, which is why there is no CheckOpen
  // here.
  if (Mode() == mpPaused) {
    Resume();
    return;
  }
  MCI_GENERIC_PARMS Params{};
  Send(MCI_PAUSE, CommandFlags(true), &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Resume()
{
  CheckOpen();
  MCI_GENERIC_PARMS Params{};
  Send(MCI_RESUME, CommandFlags(true), &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Stop()
{
  CheckOpen();
  MCI_GENERIC_PARMS Params{};
  Send(MCI_STOP, CommandFlags(true), &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Next()
{
  Integer Count = Tracks();
  // The current track is asked for only when there are several. Of 12 tracks, track 3 leads to the
  // start of track 4, while track 12 or a medium with a single track leads to the end.
  Integer Current = Count > 1 ? Integer(StatusItem(MCI_STATUS_CURRENT_TRACK)) : 0;
  if (Count > 1 && Current < Count) SeekTo(MCI_TO, TrackPosition(Current + 1));
  else SeekTo(MCI_SEEK_TO_END, 0);
}

void TMediaPlayer::Previous()
{
  Integer Count = Tracks();
  if (Count <= 1) {
    SeekTo(MCI_SEEK_TO_START, 0);
    return;
  }
  Integer Current = Integer(StatusItem(MCI_STATUS_CURRENT_TRACK));
  Integer TrackStart = TrackPosition(Current);
  // In the middle of a track this goes back to its start, and exactly at the start to the track
  // before. If track 3 starts at 9000, position 12000 leads to 9000, and position 9000 to the
  // start of track 2. Track 1 has none before it and keeps its own start.
  if (Position() == TrackStart && Current > 1) TrackStart = TrackPosition(Current - 1);
  SeekTo(MCI_TO, TrackStart);
}

void TMediaPlayer::Rewind() { SeekTo(MCI_SEEK_TO_START, 0); }

void TMediaPlayer::Step()
{
  CheckOpen();
  MCI_ANIM_STEP_PARMS Params{};
  Params.dwFrames = DWORD(FFrames);
  Send(MCI_STEP, CommandFlags(false) | MCI_ANIM_STEP_FRAMES, &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Back()
{
  CheckOpen();
  MCI_ANIM_STEP_PARMS Params{};
  Params.dwFrames = DWORD(FFrames);
  // The frame count is the same as in Step; the direction comes from the reverse flag alone.
  Send(MCI_STEP, CommandFlags(false) | MCI_ANIM_STEP_FRAMES | MCI_ANIM_STEP_REVERSE, &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Eject()
{
  CheckOpen();
  MCI_SET_PARMS Params{};
  Send(MCI_SET, CommandFlags(false) | MCI_SET_DOOR_OPEN, &Params);
  if (FAutoEnable) AutoButtons();
}

void TMediaPlayer::Save(const String& AFileName)
{
  CheckOpen();
  // Must live until the command has been sent, as Params only points to it.
  std::wstring Name = ToWide(AFileName);
  MCI_SAVE_PARMSW Params{};
  Params.lpfilename = Name.c_str();
  Send(MCI_SAVE, CommandFlags(true) | MCI_SAVE_FILE, &Params);
}

void TMediaPlayer::NotifyWndProc(TMessage& Message)
{
  if (Message.Msg != MM_MCINOTIFY) {
    Message.Result = DefWindowProcW(FNotifyWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    // WParam carries the outcome and LParam the device's ID. The outcome is stored before OnNotify
    // runs, so the handler can read it.
    switch (Message.WParam) {
      case MCI_NOTIFY_SUPERSEDED: FNotifyValue = nvSuperseded; break;
      case MCI_NOTIFY_ABORTED: FNotifyValue = nvAborted; break;
      case MCI_NOTIFY_FAILURE: FNotifyValue = nvFailure; break;
      default: FNotifyValue = nvSuccessful; break;
    }
    // A late notice of a device closed since says nothing about the one open now.
    if (FDeviceID && UINT(Message.LParam) == FDeviceID && FAutoEnable) AutoButtons();
    // Runs for each notice, including one from a device already closed; only the button refresh is
    // limited to the current device.
    FOnNotify(this);
  } catch (...) {
    // Windows calls this procedure, and an exception must not pass through its code, so errors
    // from the handler or from AutoButtons end here.
    Application->HandleException(this);
  }
}

// ---------------------------------------------------------------------------------------------------
// The buttons

void TMediaPlayer::AutoButtons()
{
  // The mode gives the base set and the capabilities extend it. A stopped CD drive that can play
  // and eject gets Next, Previous, Play and Eject. Callers make sure a device is open, because
  // Mode raises without one.
  const bool CanStep = FCapabilities.Contains(mpCanStep);
  TButtonSet Buttons;
  switch (Mode()) {
    case mpPlaying: Buttons = {btPause, btStop, btNext, btPrev}; break;
    case mpRecording: Buttons = {btPause, btStop}; break;
    case mpPaused: Buttons = {btPlay, btPause, btStop, btNext, btPrev}; break;
    default: Buttons = {btNext, btPrev}; break;
  }
  if (Buttons.Contains(btNext) && CanStep) Buttons = Buttons + TButtonSet{btStep, btBack};
  // Play is added only where Pause is missing, so it stays off while playing or recording. The
  // order matters: Record on the next line depends on Play being in the set.
  if (!Buttons.Contains(btPause) && FCapabilities.Contains(mpCanPlay)) Buttons.Include(btPlay);
  if (Buttons.Contains(btPlay) && FCapabilities.Contains(mpCanRecord)) Buttons.Include(btRecord);
  if (FCapabilities.Contains(mpCanEject)) Buttons.Include(btEject);
  if (Buttons == FAutoButtons) return;
  FAutoButtons = Buttons;
  Invalidate();
}

// Painting, the mouse and the keyboard all take the usable buttons from here. The automatic set
// counts only with a device open at run time; otherwise EnabledButtons decides.
TButtonSet TMediaPlayer::ActiveButtons() const
{
  if (FAutoEnable && FDeviceID && !ComponentState().Contains(csDesigning)) return FAutoButtons;
  return FEnabledButtons;
}

void TMediaPlayer::SetColoredButtons(TButtonSet Value)
{
  if (Value == FColoredButtons) return;
  FColoredButtons = Value;
  Invalidate();
}

void TMediaPlayer::SetVisibleButtons(TButtonSet Value)
{
  if (Value == FVisibleButtons) return;
  FVisibleButtons = Value;
  Invalidate();
}

void TMediaPlayer::SetEnabledButtons(TButtonSet Value)
{
  if (Value == FEnabledButtons) return;
  FEnabledButtons = Value;
  Invalidate();
}

void TMediaPlayer::SetAutoEnable(bool Value)
{
  if (Value == FAutoEnable) return;
  FAutoEnable = Value;
  // FAutoButtons is not kept up to date while AutoEnable is off, so it is worked out afresh.
  // AutoButtons repaints only if its set changed, hence the Invalidate below in any case.
  if (Value && FDeviceID) AutoButtons();
  Invalidate();
}

TRect TMediaPlayer::ButtonRect(TMPBtnType Button)
{
  // A hidden button has an empty rectangle, which ButtonAt can never hit. This also ensures that
  // Count is at least 1 for the division below.
  if (!FVisibleButtons.Contains(Button)) return TRect{};
  Integer Count = 0, Index = 0;
  for (int B = btPlay; B <= btEject; ++B) {
    if (!FVisibleButtons.Contains(TMPBtnType(B))) continue;
    if (B == Button) Index = Count;
    ++Count;
  }
  // Equal widths; the last button takes what the division leaves.
  Integer Width = ClientWidth() / Count;
  // With a client width of 253 and nine buttons each is 28 wide; the last runs from 224 to 253 and
  // so is 29 wide.
  Integer Right = Index == Count - 1 ? ClientWidth() : (Index + 1) * Width;
  return Rect(Index * Width, 0, Right, ClientHeight());
}

Integer TMediaPlayer::ButtonAt(Integer X, Integer Y)
{
  for (int B = btPlay; B <= btEject; ++B) {
    TRect R = ButtonRect(TMPBtnType(B));
    // Right and bottom edges are excluded, so a point on the border of two buttons belongs to the
    // right-hand one.
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return B;
  }
  return -1;
}

void TMediaPlayer::DrawButton(TCanvas* C, TMPBtnType Button, const TRect& R)
{
  const bool Down = FPressedButton == Button && FPressedDown;
  const bool Active = Enabled() && ActiveButtons().Contains(Button);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  RECT Edge{R.Left, R.Top, R.Right, R.Bottom};
  DrawEdge(C->Handle(), &Edge, Down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // A pressed button's glyph moves one pixel right and down, along with the sunken edge.
  Integer X = (R.Left + R.Right) / 2 + (Down ? 1 : 0);
  Integer Y = (R.Top + R.Bottom) / 2 + (Down ? 1 : 0);
  if (Active) {
    SetShapeColor(C, FColoredButtons.Contains(Button) ? GlyphColor(Button) : clBlack);
    DrawGlyphShapes(C, Button, X, Y);
  } else {
    // Embossed: a highlight below and right of the shadow.
    SetShapeColor(C, clBtnHighlight);
    DrawGlyphShapes(C, Button, X + 1, Y + 1);
    SetShapeColor(C, clBtnShadow);
    DrawGlyphShapes(C, Button, X, Y);
  }
  if (Focused() && FFocusedButton == Button) {
    // The glyph left its own colour in the brush, so the colours are set again before the focus
    // rectangle is drawn.
    C->Brush()->SetColor(clBtnFace);
    C->Font()->SetColor(clBlack);
    C->DrawFocusRect(Rect(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3));
  }
}

void TMediaPlayer::Paint()
{
  TCanvas* C = Canvas();
  // If the focused button has been hidden, the focus moves to the first visible one before
  // anything is drawn. With no button visible it stays as it was.
  if (!FVisibleButtons.Contains(TMPBtnType(FFocusedButton)))
    for (int B = btPlay; B <= btEject; ++B)
      if (FVisibleButtons.Contains(TMPBtnType(B))) {
        FFocusedButton = B;
        break;
      }
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(ClientRect());
  for (int B = btPlay; B <= btEject; ++B)
    if (FVisibleButtons.Contains(TMPBtnType(B))) DrawButton(C, TMPBtnType(B), ButtonRect(TMPBtnType(B)));
}

void TMediaPlayer::ClickButton(TMPBtnType Button)
{
  Boolean DoDefault = true;
  // The handler can clear DoDefault to suppress the command. OnPostClick still runs then, but not
  // when the command raises.
  FOnClick(this, Button, DoDefault);
  if (DoDefault) {
    switch (Button) {
      case btPlay:
        // The ID is tested first because Mode raises without a device. Resume carries on with the
        // paused command, whereas Play would start a new one and use up StartPos and EndPos.
        if (FDeviceID && Mode() == mpPaused) Resume();
        else Play();
        break;
      case btPause: Pause(); break;
      case btStop: Stop(); break;
      case btNext: Next(); break;
      case btPrev: Previous(); break;
      case btStep: Step(); break;
      case btBack: Back(); break;
      case btRecord: StartRecording(); break;
      case btEject: Eject(); break;
    }
  }
  FOnPostClick(this, Button);
}

void TMediaPlayer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  Integer At = ButtonAt(X, Y);
  if (At < 0) return;
  // An inactive button takes the focus too, but only an active one is pressed.
  FFocusedButton = At;
  if (TabStop() && CanFocus()) SetFocus();
  if (ActiveButtons().Contains(TMPBtnType(At))) {
    FPressedButton = At;
    FPressedDown = true;
  }
  Invalidate();
}

void TMediaPlayer::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressedButton < 0) return;
  // While the mouse button is held, the pressed look comes and goes as the pointer leaves the
  // button and returns; other buttons do not react.
  bool Over = ButtonAt(X, Y) == FPressedButton;
  if (Over == FPressedDown) return;
  FPressedDown = Over;
  Invalidate();
}

void TMediaPlayer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FPressedButton < 0) return;
  // The press is ended before ClickButton, since handlers and commands can raise, and the button
  // would otherwise remain down. The click counts only when the release is over the button that
  // was pressed.
  Integer Pressed = FPressedButton;
  FPressedButton = -1;
  FPressedDown = false;
  Invalidate();
  if (ButtonAt(X, Y) == Pressed) ClickButton(TMPBtnType(Pressed));
}

void TMediaPlayer::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  // The visible buttons in order, and where the focus is among them.
  std::vector<Integer> Shown;
  for (int B = btPlay; B <= btEject; ++B)
    if (FVisibleButtons.Contains(TMPBtnType(B))) Shown.push_back(B);
  if (Shown.empty()) return;
  auto At = std::find(Shown.begin(), Shown.end(), FFocusedButton);
  // A focus that is on no visible button is treated as being on the first. The arrows stop at
  // either end and do not wrap round.
  size_t Index = At == Shown.end() ? 0 : size_t(At - Shown.begin());
  switch (Key) {
    case VK_LEFT:
    case VK_UP:
      if (Index > 0) FFocusedButton = Shown[Index - 1];
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (Index + 1 < Shown.size()) FFocusedButton = Shown[Index + 1];
      break;
    case VK_SPACE:
      // Space returns without the repaint below, as the focus has not moved.
      if (ActiveButtons().Contains(TMPBtnType(FFocusedButton))) ClickButton(TMPBtnType(FFocusedButton));
      return;
    default: return;
  }
  Invalidate();
}

void TMediaPlayer::DoEnter()
{
  TCustomControl::DoEnter();
  // DrawButton draws the focus rectangle only while the control is focused, so gaining or losing
  // the focus needs a repaint.
  Invalidate();
}

void TMediaPlayer::DoExit()
{
  TCustomControl::DoExit();
  Invalidate();
}

void TMediaPlayer::Loaded()
{
  TCustomControl::Loaded();
  // Opening waits until the whole form has been read, because Open uses FileName, DeviceType,
  // Shareable and Display, which may be streamed after AutoOpen.
  if (FAutoOpen && !ComponentState().Contains(csDesigning)) Open();
}

// Without this a dialog would use the arrow keys to move between controls, and KeyDown would not
// get them.
void TMediaPlayer::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TMediaPlayer::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  Invalidate();
}

void RegisterMediaPlayer()
{
  // The check makes it harmless to call this more than once.
  if (!GetClass("TMediaPlayer")) RegisterClass(TMediaPlayer::StaticClass());
}
