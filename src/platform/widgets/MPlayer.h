#pragma once
// The class library's MPlayer unit: TMediaPlayer, a bar of buttons (play, pause, stop, next, previous,
// step, back, record, eject) over a device of the Media Control Interface (MCI, winmm). The bar is our
// own control painting its buttons with TCanvas; every device command goes through mciSendCommandW, and
// an MCI error raises EMCIDeviceError with MCI's own text. Windows only.
#include "platform/controls/Controls.h"

// The unit's button types; ComCtrls has its own btNext and btPrev.
namespace MPlayer {
CORVANE_ENUM(TMPBtnType, btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject);
CORVANE_SET(TButtonSet, TMPBtnType);
inline constexpr TButtonSet AllButtons{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject};
CORVANE_EVENT(EMPNotify, void(TObject* Sender, TMPBtnType Button, Boolean& DoDefault));
CORVANE_EVENT(EMPPostNotify, void(TObject* Sender, TMPBtnType Button));
}  // namespace MPlayer

CORVANE_ENUM(TMPDeviceTypes, dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther,
             dtOverlay, dtScanner, dtSequencer, dtVCR, dtVideodisc, dtWaveAudio);
// In MCI's own numbering (MCI_FORMAT_MILLISECONDS .. MCI_FORMAT_TMSF).
CORVANE_ENUM(TMPTimeFormats, tfMilliseconds, tfHMS, tfMSF, tfFrames, tfSMPTE24, tfSMPTE25, tfSMPTE30,
             tfSMPTE30Drop, tfBytes, tfSamples, tfTMSF);
// In MCI's order (MCI_MODE_NOT_READY .. MCI_MODE_OPEN).
CORVANE_ENUM(TMPModes, mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen);
CORVANE_ENUM(TMPNotifyValues, nvSuccessful, nvSuperseded, nvAborted, nvFailure);
CORVANE_ENUM(TMPDevCaps, mpCanStep, mpCanEject, mpCanPlay, mpCanRecord, mpUsesWindow);
CORVANE_SET(TMPDevCapsSet, TMPDevCaps);

CORVANE_EXCEPTION(EMCIDeviceError, Exception, "MPlayer");

// The player. Open opens DeviceType (or the device MCI picks for FileName) on FileName; the methods send
// the device's commands. Each command posts a notification (OnNotify, NotifyValue) when it completes and
// returns at once, except Open, Close and Save, which wait; setting Notify or Wait overrides that for the
// next command only. StartPos and EndPos likewise bound the next Play or StartRecording only.
//
// A click on a button calls OnClick (which may cancel the default action), then the button's method, then
// OnPostClick. While a device is open with AutoEnable, the buttons enabled are those that make sense in
// the device's mode; otherwise EnabledButtons.
class TMediaPlayer : public TCustomControl {
  CORVANE_CLASS(TMediaPlayer, TCustomControl, "MPlayer")
public:
  explicit TMediaPlayer(TComponent* AOwner);
  ~TMediaPlayer() override;

  void Open();
  void Close();
  void Play();
  void Pause();   // a paused device resumes
  void Resume();
  void Stop();
  void Next();      // to the next track's start, or the end without tracks
  void Previous();  // to the current track's start, from there the previous one's; the start without tracks
  void Step();      // Frames forward
  void Back();      // Frames back
  void Rewind();    // to the start
  void StartRecording();
  void Eject();
  void Save(const String& AFileName);

  MPlayer::TButtonSet ColoredButtons() const { return FColoredButtons; }
  void SetColoredButtons(MPlayer::TButtonSet Value);
  MPlayer::TButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(MPlayer::TButtonSet Value);
  MPlayer::TButtonSet EnabledButtons() const { return FEnabledButtons; }
  void SetEnabledButtons(MPlayer::TButtonSet Value);
  bool AutoEnable() const { return FAutoEnable; }
  void SetAutoEnable(bool Value);
  bool AutoOpen() const { return FAutoOpen; }
  void SetAutoOpen(bool Value) { FAutoOpen = Value; }
  bool AutoRewind() const { return FAutoRewind; }
  void SetAutoRewind(bool Value) { FAutoRewind = Value; }
  TMPDeviceTypes DeviceType() const { return FDeviceType; }
  void SetDeviceType(TMPDeviceTypes Value) { FDeviceType = Value; }
  // The control video devices show their picture in: a reference, cleared when it goes.
  TWinControl* Display() const { return FDisplay; }
  void SetDisplay(TWinControl* Value);
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool Shareable() const { return FShareable; }
  void SetShareable(bool Value) { FShareable = Value; }

  // The device's picture within Display, as MCI has it: Left, Top, then width and height in Right, Bottom.
  TRect DisplayRect();
  void SetDisplayRect(const TRect& Value);
  bool Notify() const { return FNotify; }
  void SetNotify(bool Value);
  bool Wait() const { return FWait; }
  void SetWait(bool Value);
  TMPNotifyValues NotifyValue() const { return FNotifyValue; }
  Integer StartPos();
  void SetStartPos(Integer Value);
  Integer EndPos();
  void SetEndPos(Integer Value);
  TMPTimeFormats TimeFormat();
  void SetTimeFormat(TMPTimeFormats Value);
  Integer Position();
  void SetPosition(Integer Value);
  Integer Length();
  Integer Start();
  Integer Tracks();
  Integer TrackLength(Integer TrackNum);
  Integer TrackPosition(Integer TrackNum);
  TMPModes Mode();
  // How far Step and Back move; a tenth of the length when a device opens.
  Integer Frames() const { return FFrames; }
  void SetFrames(Integer Value) { FFrames = Value; }
  TMPDevCapsSet Capabilities() const { return FCapabilities; }
  // The MCI error code of the last command (0: none) and MCI's text for it.
  Integer Error() const { return Integer(FError); }
  String ErrorMessage() const;
  UINT DeviceID() const { return FDeviceID; }
  // The buttons that answer clicks now (AutoEnable's choice while a device is open).
  MPlayer::TButtonSet ActiveButtons() const;
  // The rectangle of a visible button in the client area; empty for a hidden one.
  TRect ButtonRect(MPlayer::TMPBtnType Button);

  MPlayer::EMPNotify FOnClick;
  TNotifyEvent FOnNotify;
  MPlayer::EMPPostNotify FOnPostClick;
  CORVANE_PUBLIC(Enabled);
  CORVANE_PUBLIC(ParentShowHint);
  CORVANE_PUBLIC(PopupMenu);
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;

protected:
  // The button's action after OnClick, then OnPostClick.
  virtual void ClickButton(MPlayer::TMPBtnType Button);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The flags of the next command: its notification and waiting, then back to the defaults.
  DWORD CommandFlags(bool WaitByDefault);
  // Sends Command to the open device, keeps its result in Error, raises EMCIDeviceError for an error.
  void Send(UINT Command, DWORD Flags, void* Params);
  void CheckOpen() const;
  DWORD_PTR StatusItem(DWORD Item, DWORD Track = 0);
  void GetCapabilities();
  void SetDisplayWindow();
  void PlayOrRecord(UINT Command);
  // Seeks to Target (an MCI_SEEK_TO_* flag or a position) with the next command's flags.
  void SeekTo(DWORD Flag, Integer Target);
  // AutoEnable's buttons for the device's mode.
  void AutoButtons();
  Integer ButtonAt(Integer X, Integer Y);
  void DrawButton(TCanvas* C, MPlayer::TMPBtnType Button, const TRect& R);
  void NotifyWndProc(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);

  HWND FNotifyWnd = nullptr;  // MCI's notifications arrive here, with or without the control's window
  UINT FDeviceID = 0;
  DWORD FError = 0;
  MPlayer::TButtonSet FColoredButtons = MPlayer::AllButtons;
  MPlayer::TButtonSet FVisibleButtons = MPlayer::AllButtons;
  MPlayer::TButtonSet FEnabledButtons = MPlayer::AllButtons;
  MPlayer::TButtonSet FAutoButtons;
  TMPDevCapsSet FCapabilities;
  TMPDeviceTypes FDeviceType = dtAutoSelect;
  TMPNotifyValues FNotifyValue = nvSuccessful;
  TWinControl* FDisplay = nullptr;
  String FFileName;
  Integer FFrames = 0;
  Integer FStartPos = 0;
  Integer FEndPos = 0;
  Integer FFocusedButton = 0;
  Integer FPressedButton = -1;  // the button the mouse went down on, while it is held
  bool FPressedDown = false;    // ... and the mouse is over it
  bool FUseStartPos = false;
  bool FUseEndPos = false;
  bool FNotify = true;
  bool FUseNotify = false;
  bool FWait = false;
  bool FUseWait = false;
  bool FAutoEnable = true;
  bool FAutoOpen = false;
  bool FAutoRewind = true;
  bool FShareable = false;
};

// The MPlayer unit's part of the widgets' start-up. Calling it again does nothing.
void RegisterMediaPlayer();
