#pragma once
// AviPlay: TOCAVIPlay, a control that plays the video of an AVI file frame by frame in its rectangle, with the
// file's sound through the waveform output, and TAudioPlay, that sound. The frame clock is a periodic
// multimedia timer whose callback (on a thread of the system) only posts a tick to the player's window: every
// frame advance, rewind, stop, sound restart and paint runs on the GUI thread, and the sound's finished
// buffers come back as messages to the same window. Windows only.
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

// The player's frame tick: WParam is the id of the timer that posted it.
inline constexpr UINT WM_AVIPLAYTICK = WM_USER + 1;

class TAudioPlay : public TObject {
  CORVANE_CLASS(TAudioPlay, TObject, "AviPlay")
public:
  TAudioPlay() = default;
  ~TAudioPlay() override;

  // Plays the samples StartSample .. EndSample - 1 of Stream (a negative StartSample: the stream's start, a
  // negative EndSample: its end) on the wave mapper, the buffers coming back to Window as MM_WOM_DONE. A
  // sound already playing stops first. False when there is nothing to play or the device does not open.
  bool Play(HWND Window, void* Stream, Integer StartSample, Integer EndSample);
  void Stop();
  // A buffer of Device came back (MM_WOM_DONE): freed, and while playing the next one goes out. A buffer of
  // a device closed since, or not one of ours, is ignored.
  void BufferDone(void* Device, void* Header);

  bool Playing() const { return FPlaying; }
  bool DeviceOpen() const { return FDevice != nullptr; }
  // The next sample to be read, and the blocks written to the device and not back yet.
  Integer CurrentSample() const { return FCurrentSample; }
  Integer EndSample() const { return FEndSample; }
  Integer Outstanding() const { return Integer(FBlocks.size()); }
  // Every sample read and written since the device opened (for the tests).
  Int64 SamplesWritten() const { return FSamplesWritten; }

private:
  void FillBuffer();
  void FreeBlock(void* Header);

  Integer FBufferSize = 0;
  void* FStream = nullptr;
  Integer FSampleSize = 0;
  Integer FEndSample = 0;
  bool FPlaying = false;
  void* FDevice = nullptr;
  Integer FStartSample = 0;
  Integer FCurrentSample = 0;
  Int64 FSamplesWritten = 0;
  std::vector<void*> FBlocks;  // the headers on the device
};

class TOCAVIPlay : public TCustomControl {
  CORVANE_CLASS(TOCAVIPlay, TCustomControl, "AviPlay")
public:
  explicit TOCAVIPlay(TComponent* AOwner);
  ~TOCAVIPlay() override;

  // Plays frames FromFrame .. ToFrame (held to the movie) Count times, without end for Count 0 or less.
  // EInvalidOperation when the clip's frame period is one the multimedia timer cannot keep or the timer does
  // not start: the player stays stopped.
  void Play(Integer FromFrame, Integer ToFrame, Integer Count);
  void Stop();

  bool Active() const { return FActive; }
  virtual void SetActive(bool Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  virtual void SetCenter(bool Value);
  const String& FileName() const { return FFileName; }
  // Opens the named clip, then closes the old one; EInvalidOperation "Cannot open AVI <name>: <why>" when the
  // new one cannot be played, the old one staying open (and playing). Reading a form only stores the name.
  virtual void SetFileName(const String& Value);
  bool PlaySound() const { return FPlaySound; }
  virtual void SetPlaySound(bool Value);
  Integer Repetitions() const { return FRepetitions; }
  virtual void SetRepetitions(Integer Value);
  Integer StartFrame() const { return FStartFrame; }
  virtual void SetStartFrame(Integer Value);
  Integer StopFrame() const { return FStopFrame; }
  virtual void SetStopFrame(Integer Value);
  bool Stretch() const { return FStretch; }
  virtual void SetStretch(bool Value);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);

  TNotifyEvent OnOpen() const { return FOnOpen; }
  void SetOnOpen(TNotifyEvent Value) { FOnOpen = Value; }
  TNotifyEvent OnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent Value) { FOnClose = Value; }
  TNotifyEvent OnStart() const { return FOnStart; }
  void SetOnStart(TNotifyEvent Value) { FOnStart = Value; }
  TNotifyEvent OnStop() const { return FOnStop; }
  void SetOnStop(TNotifyEvent Value) { FOnStop = Value; }

  bool Opened() const { return FOpened; }
  Integer FrameCount() const { return FFrameCount; }
  Integer FrameWidth() const { return FFrameWidth; }
  Integer FrameHeight() const { return FFrameHeight; }
  Integer CurrentFrame() const { return FCurrentFrame; }
  Integer Period() const { return FPeriod; }
  UINT TimerId() const { return FTimerId; }
  TAudioPlay* Audio() const { return FAudio.get(); }
  bool HasAudio() const { return FAudioStream != nullptr; }
  // Draws the current frame now (the tick does this after each advance).
  void PaintFrame();

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);

protected:
  virtual void Open();
  virtual void Close();
  virtual void DoOpen();
  virtual void DoClose();
  virtual void DoStart();
  virtual void DoStop();
  void Loaded() override;
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

private:
  struct TClock;
  struct TMovie;

  void OpenNamed(bool Raise);
  void Tick();
  void StartSound(Integer FromFrame, Integer ToFrame);
  void FitToFrame();
  void ComputeLayout();
  void CaptureBackground();
  void FreeBackground();
  void DrawDesignFrame(HDC DC);
  bool CanPaint() const;
  void EraseBands(HDC DC);
  void KillClock();

  bool FActive = false;
  bool FAutoSize = true;
  bool FCenter = true;
  String FFileName;
  bool FOpened = false;
  Integer FRepetitions = 0;
  Integer FStartFrame = 1;
  Integer FStopFrame = 0;
  bool FTransparent = true;
  bool FStretch = false;
  Integer FFrameCount = 0;
  Integer FFrameWidth = 0;
  Integer FFrameHeight = 0;
  bool FPlaySound = true;
  TNotifyEvent FOnClose, FOnOpen, FOnStart, FOnStop;
  std::unique_ptr<TMovie> FMovie;  // the file, its streams and the decompressor
  void* FAudioStream = nullptr;    // FMovie's, for the sound
  Integer FCurrentFrame = 0;
  UINT FTimerId = 0;
  std::unique_ptr<TClock> FClock;
  bool FPainting = false;
  HDC FBackgroundDC = nullptr;
  HBITMAP FBackgroundBitmap = nullptr;
  HGDIOBJ FOldBackgroundBitmap = nullptr;
  Integer FRemainingRepetitions = 0;
  Integer FPeriod = 0;
  bool FNeedBackground = true;
  bool FRedrawParentOnResize = true;
  std::unique_ptr<TAudioPlay> FAudio;
  Integer FOffsetX = 0, FOffsetY = 0, FBorder = 0, FInsetX = 0, FInsetY = 0, FDrawWidth = 0, FDrawHeight = 0;
};

// The unit's start registers the class for the form reader.
void InitializeAviPlay();
