#pragma once
// The class library's ComCtrls unit, the animation: TAnimate over the common animation control, which
// plays a silent AVI clip (uncompressed or RLE8) from a file or a module's resources. Windows only.
#include "platform/controls/Controls.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_ENUM(TCommonAVI, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
             aviRecycleFile, aviEmptyRecycle, aviDeleteFile);

// Where a clip comes from: a file, one of the shell's animations, or a resource of a module (by number or
// by name).
struct TAnimateSource {
  String FileName;
  TCommonAVI CommonAVI = aviNone;
  HINSTANCE ResHandle = nullptr;
  Integer ResId = 0;
  String ResName;
  bool Empty() const { return FileName.empty() && CommonAVI == aviNone && ResId == 0 && ResName.empty(); }
};

// The frames and size of a clip, read from its AVI header.
struct TAviInfo {
  Integer FrameCount = 0;
  Integer FrameWidth = 0;
  Integer FrameHeight = 0;
};

// Plays a clip: Open loads it (OnOpen), Active plays StartFrame .. StopFrame (0: the last frame)
// Repetitions times (0: until stopped), with OnStart and OnStop from the control. A source that is not a
// clip the control can play is refused with a clear error and nothing changes. Frames count from 1.
class TAnimate : public TWinControl {
  CORVANE_CLASS(TAnimate, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TAnimate(TComponent* AOwner);

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  TCommonAVI CommonAVI() const { return FSource.CommonAVI; }
  void SetCommonAVI(TCommonAVI Value);
  const String& FileName() const { return FSource.FileName; }
  void SetFileName(const String& Value);
  HINSTANCE ResHandle() const { return FSource.ResHandle; }
  void SetResHandle(HINSTANCE Value);
  Integer ResId() const { return FSource.ResId; }
  void SetResId(Integer Value);
  const String& ResName() const { return FSource.ResName; }
  void SetResName(const String& Value);
  Integer FrameCount() const { return FInfo.FrameCount; }
  Integer FrameHeight() const { return FInfo.FrameHeight; }
  Integer FrameWidth() const { return FInfo.FrameWidth; }
  bool Open() const { return FOpen; }
  void SetOpen(bool Value);
  Integer Repetitions() const { return FRepetitions; }
  void SetRepetitions(Integer Value) { FRepetitions = Value; }
  SmallInt StartFrame() const { return FStartFrame; }
  void SetStartFrame(SmallInt Value);
  SmallInt StopFrame() const { return FStopFrame; }
  void SetStopFrame(SmallInt Value);
  bool Timers() const { return FTimers; }
  void SetTimers(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // Plays frames FromFrame .. ToFrame (0: the last) Count times (0: until stopped), opening the clip first.
  void Play(Word FromFrame, Word ToFrame, Integer Count);
  void Stop();
  // Shows frame StartFrame, stopped.
  void Reset();
  // Shows Frame, stopped.
  void Seek(SmallInt Frame);

  TNotifyEvent FOnOpen;
  TNotifyEvent FOnClose;
  TNotifyEvent FOnStart;
  TNotifyEvent FOnStop;
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentShowHint);

protected:
  virtual void DoOpen();
  virtual void DoClose();
  virtual void DoStart();
  virtual void DoStop();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Loaded() override;

private:
  // The header of Source's clip; EInvalidOperation when it has none the control could play.
  TAviInfo ReadInfo(const TAnimateSource& Source) const;
  // Hands Source's clip to the window (none for an empty source); false when the control refused it.
  bool OpenWindow(const TAnimateSource& Source);
  // Makes Source the clip, checked first; an open clip is opened again from it and plays on if it played.
  void ChangeSource(const TAnimateSource& Source);
  void SetStyleFlag(bool& Field, bool Value);
  void CNCommand(TWMCommand& Message);

  TAnimateSource FSource;
  TAviInfo FInfo;
  Integer FRepetitions = 0;
  SmallInt FStartFrame = 1;
  SmallInt FStopFrame = 0;
  bool FActive = false;
  bool FOpen = false;
  bool FCenter = true;
  bool FTimers = false;
  bool FTransparent = true;
  bool FRecreating = false;  // the window goes and comes back with the clip: its notifications are not news
};

void RegisterAnimate();
