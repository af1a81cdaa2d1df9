// TAnimate.
#include "platform/widgets/ComCtrlsAnimate.h"

#include <cstring>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/AviFormat.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// The shell's animations, resources of type "AVI" in shell32.dll, by TCommonAVI.
constexpr WORD CommonAVIIds[] = {0, 150, 151, 152, 160, 161, 162, 163, 164};

// How much of a file the header may take; a header past it is not one the control would read.
constexpr std::size_t MaxHeaderSize = 64 * 1024;

// Does not return: ReadInfo and ReadAviInfo go straight on after a call as if the clip were good.
[[noreturn]] void RaiseBadAvi(const String& Source, const String& Why)
{
  throw EInvalidOperation::CreateFmt("Cannot open AVI %s: %s", {Source, Why});
}

// A DLL loaded here stays loaded, so later calls find it by GetModuleHandleW. May give nullptr,
// which ReadInfo reports as a missing animation.
HMODULE ShellModule()
{
  HMODULE Module = GetModuleHandleW(L"shell32.dll");
  return Module ? Module : LoadLibraryW(L"shell32.dll");
}

// Tests the kinds of source in the order that ReadInfo and OpenWindow use: file, shell animation,
// resource name, resource number. The message so names the clip that was really tried; a ResId of
// 7 gives "resource 7".
String SourceName(const TAnimateSource& Source)
{
  if (!Source.FileName.empty()) return "\"" + Source.FileName + "\"";
  if (Source.CommonAVI != aviNone) return GetEnumName(TypeInfo<TCommonAVI>(), Source.CommonAVI);
  if (!Source.ResName.empty()) return "resource " + Source.ResName;
  return "resource " + std::to_string(Source.ResId);
}

// Reads the AVI header of Size bytes at Data: the main header, a video stream the animation control can
// play and the movie list. EInvalidOperation naming Source (what the user knows the clip by) when the data
// is no such clip or is damaged.
TAviInfo ReadAviInfo(const Byte* Data, std::size_t Size, const String& Source)
{
  Avi::THeader Header;
  String Why;
  if (!Avi::CheckHeader(Data, Size, Header, Why)) RaiseBadAvi(Source, Why);
  // A sound header is not enough: a clip in another compression is refused here with its reason,
  // where ACM_OPENW would only report failure.
  if (Header.Compression != BI_RGB && Header.Compression != BI_RLE8)
    RaiseBadAvi(Source, "the animation control plays only uncompressed and RLE8 video");
  return TAviInfo{Header.FrameCount, Header.FrameWidth, Header.FrameHeight};
}
}  // namespace

CORVANE_PUBLISHED(TAnimate, C)
{
  PublishLaterVersions(C, lpAll & ~lpDragKind);
  C.Publish("Align");
  C.Property("Active", &TAnimate::Active, &TAnimate::SetActive).Default(false);
  C.Publish("Anchors");
  C.Property("Center", &TAnimate::Center, &TAnimate::SetCenter).Default(true);
  C.Publish("Color").Default(clBtnFace);
  C.Property("CommonAVI", &TAnimate::CommonAVI, &TAnimate::SetCommonAVI).Default(aviNone);
  C.Publish("Constraints");
  C.Publish("Enabled");
  C.Property("FileName", &TAnimate::FileName, &TAnimate::SetFileName);
  C.Property("FrameCount", &TAnimate::FrameCount);
  C.Property("FrameHeight", &TAnimate::FrameHeight);
  C.Property("FrameWidth", &TAnimate::FrameWidth);
  // Not written to the form. A stored Active opens the clip again through Loaded and Play.
  C.Property("Open", &TAnimate::Open, &TAnimate::SetOpen).Stored(false);
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentShowHint");
  C.Property("Repetitions", &TAnimate::Repetitions, &TAnimate::SetRepetitions).Default(0);
  C.Publish("ShowHint");
  C.Property("StartFrame", &TAnimate::StartFrame, &TAnimate::SetStartFrame).Default(SmallInt(1));
  // 0 stands for the clip's last frame, whatever its length; Play works it out.
  C.Property("StopFrame", &TAnimate::StopFrame, &TAnimate::SetStopFrame).Default(SmallInt(0));
  C.Property("Timers", &TAnimate::Timers, &TAnimate::SetTimers).Default(false);
  C.Property("Transparent", &TAnimate::Transparent, &TAnimate::SetTransparent).Default(true);
  C.Publish("Visible");
  C.Property("OnOpen", &TAnimate::FOnOpen, &TAnimate::FOnOpen);
  C.Property("OnClose", &TAnimate::FOnClose, &TAnimate::FOnClose);
  C.Property("OnStart", &TAnimate::FOnStart, &TAnimate::FOnStart);
  C.Property("OnStop", &TAnimate::FOnStop, &TAnimate::FOnStop);
  C.Message(CN_COMMAND, &TAnimate::CNCommand);
}

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner)
{
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 100, 80);
  SetParentColor(true);
}

void TAnimate::CreateParams(TCreateParams& Params)
{
  // Must come before the window is made, since the animation class exists only once the common
  // controls have registered it.
  ComCtrlsDetail::InitCommonControl(ICC_ANIMATE_CLASS);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, ANIMATE_CLASSW);
  // These styles are read only when the window is made, so SetStyleFlag makes a new window for a
  // change.
  if (FCenter) Params.Style |= ACS_CENTER;
  if (FTransparent) Params.Style |= ACS_TRANSPARENT;
  if (FTimers) Params.Style |= ACS_TIMER;
}

void TAnimate::CreateWnd()
{
  TWinControl::CreateWnd();
  // FOpen is already true here when the window is made again, or when Open was set during loading.
  // In the ordinary case SetOpen makes the window while FOpen is still false and opens the clip
  // itself.
  if (!FOpen) return;
  // Back from a new window: the clip again, playing on if it played.
  FRecreating = true;
  bool Played = FActive;
  // A clip that can no longer be opened leaves the control closed, without an exception. OnOpen is
  // not fired for a reopening.
  FOpen = OpenWindow(FSource);
  FRecreating = false;
  if (Played && FOpen) Play(Word(FStartFrame), Word(FStopFrame), FRepetitions);
}

void TAnimate::DestroyWnd()
{
  // A stop notice sent while the window goes would clear FActive in CNCommand, and CreateWnd would
  // not know that the clip was playing. The scope guard resets the flag even if the inherited call
  // throws.
  FRecreating = true;
  TScopeExit Finally([&] { FRecreating = false; });
  TWinControl::DestroyWnd();
}

void TAnimate::Loaded()
{
  // First, because SetActive below only stores its value while csLoading is set.
  TWinControl::Loaded();
  // The header, if the clip is there now; a missing one is reported when it is opened.
  if (!FSource.Empty()) {
    try {
      FInfo = ReadInfo(FSource);
    } catch (const Exception&) {
      FInfo = TAviInfo{};
    }
  }
  if (FActive) {
    // While loading, FActive was only a wish. It is cleared so that it does not stay true if the
    // clip cannot be opened or played.
    FActive = false;
    SetActive(true);
  }
}

// Checks the clip without the window, so that a failure can say what is wrong with it. Changes no
// field; raises EInvalidOperation for a source that cannot be read.
TAviInfo TAnimate::ReadInfo(const TAnimateSource& Source) const
{
  String Name = SourceName(Source);
  if (!Source.FileName.empty()) {
    std::unique_ptr<TFileStream> File;
    try {
      File = std::make_unique<TFileStream>(Source.FileName, fmOpenRead | fmShareDenyWrite);
    } catch (const Exception& E) {
      RaiseBadAvi(Name, E.Message());
    }
    // Used below for the cut-off test: the RIFF size, at offset 4, does not count the first 8
    // bytes, so a size of 992 needs a file of at least 1000 bytes.
    Int64 FileSize = File->Size();
    std::vector<Byte> Head(std::size_t(std::min<Int64>(FileSize, Int64(MaxHeaderSize))));
    if (!Head.empty()) File->ReadBuffer(Head.data(), Integer(Head.size()));
    // The RIFF size may pass the head read, but never the file.
    if (Head.size() >= 8 && Int64(ReadLE32(Head.data() + 4)) + 8 > FileSize)
      RaiseBadAvi(Name, "the file is damaged (cut off)");
    return ReadAviInfo(Head.data(), Head.size(), Name);
  }
  // A shell animation always comes from shell32.dll; other resources come from ResHandle or, when
  // that is 0, from the program itself.
  HMODULE Module = Source.CommonAVI != aviNone ? ShellModule() : Source.ResHandle ? Source.ResHandle : GetModuleHandleW(nullptr);
  // Kept in a variable of its own because ResName may point into it until FindResourceW is done.
  std::wstring WideName = ToWide(Source.ResName);
  const wchar_t* ResName = Source.CommonAVI != aviNone ? MAKEINTRESOURCEW(CommonAVIIds[Source.CommonAVI])
                           : Source.ResName.empty()    ? MAKEINTRESOURCEW(Source.ResId)
                                                       : WideName.c_str();
  // A failure at any step passes on as nullptr to the one test below. A locked resource needs no
  // release; it lives as long as its module.
  HRSRC Resource = Module ? FindResourceW(Module, ResName, L"AVI") : nullptr;
  HGLOBAL Loaded = Resource ? LoadResource(Module, Resource) : nullptr;
  const void* Data = Loaded ? LockResource(Loaded) : nullptr;
  if (!Data) {
    if (Source.CommonAVI != aviNone) RaiseBadAvi(Name, "this system's shell32.dll does not have that animation");
    RaiseBadAvi(Name, "the module has no such AVI resource");
  }
  return ReadAviInfo(static_cast<const Byte*>(Data), SizeofResource(Module, Resource), Name);
}

// Only sends ACM_OPENW, in the form the source needs, and tells whether it worked. FOpen, FSource
// and FInfo are left to the callers, and without a window the answer is false.
bool TAnimate::OpenWindow(const TAnimateSource& Source)
{
  if (!FHandle) return false;
  if (Source.Empty()) return SendMessageW(FHandle, ACM_OPENW, 0, 0) != 0;
  if (!Source.FileName.empty()) {
    std::wstring Name = ToWide(Source.FileName);
    return SendMessageW(FHandle, ACM_OPENW, 0, LPARAM(Name.c_str())) != 0;
  }
  if (Source.CommonAVI != aviNone)
    return SendMessageW(FHandle, ACM_OPENW, WPARAM(ShellModule()), LPARAM(MAKEINTRESOURCEW(CommonAVIIds[Source.CommonAVI]))) != 0;
  HINSTANCE Module = Source.ResHandle ? Source.ResHandle : GetModuleHandleW(nullptr);
  if (!Source.ResName.empty()) {
    std::wstring Name = ToWide(Source.ResName);
    return SendMessageW(FHandle, ACM_OPENW, WPARAM(Module), LPARAM(Name.c_str())) != 0;
  }
  return SendMessageW(FHandle, ACM_OPENW, WPARAM(Module), LPARAM(MAKEINTRESOURCEW(Source.ResId))) != 0;
}

// All the source setters end here. An open control goes over to the new clip and plays on if it
// was playing; a closed one stays closed but takes the clip's frame count and size.
void TAnimate::ChangeSource(const TAnimateSource& Source)
{
  if (ComponentState().Contains(csLoading)) {
    FSource = Source;
    return;
  }
  // Read before anything is touched: a missing or damaged clip raises here, and the old one stays
  // open and playing.
  TAviInfo Info = Source.Empty() ? TAviInfo{} : ReadInfo(Source);
  if (FOpen) {
    bool Played = FActive;
    if (Source.Empty()) {
      SetOpen(false);
    } else {
      if (Played) Stop();
      // FSource still names the old clip at this point, so it can be put back. It stays stopped,
      // as Stop has run and the exception skips the Play below.
      if (!OpenWindow(Source)) {
        OpenWindow(FSource);  // the clip that was open stays
        RaiseBadAvi(SourceName(Source), "the animation control cannot play it");
      }
    }
    FSource = Source;
    FInfo = Info;
    // FInfo must be the new clip's by now, since Play checks the frames against it. After
    // SetOpen(false) FOpen is false and nothing plays.
    if (Played && FOpen) Play(Word(FStartFrame), Word(FStopFrame), FRepetitions);
    return;
  }
  FSource = Source;
  FInfo = Info;
}

void TAnimate::SetFileName(const String& Value)
{
  // Setting an empty name while a resource is the source changes nothing. Any other new name
  // starts from an empty source and so drops the shell animation or resource.
  if (Value == FSource.FileName && FSource.CommonAVI == aviNone) return;
  TAnimateSource Source;
  Source.FileName = Value;
  ChangeSource(Source);
}

void TAnimate::SetCommonAVI(TCommonAVI Value)
{
  // Setting aviNone again is ignored, so it does not clear a file name or resource.
  if (Value == FSource.CommonAVI) return;
  TAnimateSource Source;
  Source.CommonAVI = Value;
  ChangeSource(Source);
}

void TAnimate::SetResHandle(HINSTANCE Value)
{
  if (Value == FSource.ResHandle) return;
  TAnimateSource Source = FSource;
  Source.ResHandle = Value;
  // Only a resource names a module; what is no resource yet waits for ResId or ResName.
  if (Source.ResId == 0 && Source.ResName.empty()) {
    FSource.ResHandle = Value;
    return;
  }
  ChangeSource(Source);
}

void TAnimate::SetResId(Integer Value)
{
  // The module is carried over, so ResHandle may be set before or after the number. There is no
  // test for an equal value: setting the same ResId reads the clip again.
  TAnimateSource Source;
  Source.ResHandle = FSource.ResHandle;
  Source.ResId = Value;
  ChangeSource(Source);
}

void TAnimate::SetResName(const String& Value)
{
  TAnimateSource Source;
  Source.ResHandle = FSource.ResHandle;
  Source.ResName = Value;
  ChangeSource(Source);
}

void TAnimate::SetOpen(bool Value)
{
  if (ComponentState().Contains(csLoading)) {
    FOpen = Value;
    return;
  }
  // OnOpen and OnClose so come only for a real change.
  if (Value == FOpen) return;
  if (Value) {
    if (FSource.Empty()) throw EInvalidOperation("Cannot open AVI: no FileName, CommonAVI or resource is set");
    TAviInfo Info = ReadInfo(FSource);  // the file may have changed since it was chosen
    // FOpen is still false, so CreateWnd does not open the clip as well.
    HandleNeeded();
    if (!OpenWindow(FSource)) RaiseBadAvi(SourceName(FSource), "the animation control cannot play it");
    FInfo = Info;
    // Set only after the window took the clip; a failure above leaves the control closed and fires
    // no event.
    FOpen = true;
    DoOpen();
  } else {
    // Stopped while FOpen is still true, since Stop sends ACM_STOP only to an open clip.
    if (FActive) Stop();
    if (FHandle) SendMessageW(FHandle, ACM_OPENW, 0, 0);
    FOpen = false;
    DoClose();
  }
}

void TAnimate::SetActive(bool Value)
{
  if (ComponentState().Contains(csLoading)) {
    FActive = Value;
    return;
  }
  // No test for an equal value: setting true on a playing clip starts it again from StartFrame.
  if (Value) Play(Word(FStartFrame), Word(FStopFrame), FRepetitions);
  else Stop();
}

// Frames count from 1 here and from 0 in the control, and a Count of 0 or less repeats without
// end. For a clip of 20 frames, Play(1, 0, 0) sends a count of -1 and frames 0 to 19.
void TAnimate::Play(Word FromFrame, Word ToFrame, Integer Count)
{
  // Also fills FInfo for a closed clip, which the range check needs.
  SetOpen(true);
  Integer Last = ToFrame == 0 ? FInfo.FrameCount : Integer(ToFrame);
  if (FromFrame < 1 || Integer(FromFrame) > Last || Last > FInfo.FrameCount)
    throw EInvalidOperation::CreateFmt("Frames %d to %d are not in the clip's 1 to %d",
                                       {Integer(FromFrame), Last, FInfo.FrameCount});
  // Set before the message, so that a stop notice handled during the call can clear it and is not
  // overwritten afterwards.
  FActive = true;
  if (!SendMessageW(FHandle, ACM_PLAY, WPARAM(Count <= 0 ? -1 : Count), MAKELPARAM(FromFrame - 1, Last - 1))) {
    FActive = false;
    throw EInvalidOperation("Cannot play the AVI clip");
  }
}

void TAnimate::Stop()
{
  // The clip stays open. OnStop is not fired here but by the control's ACN_STOP notice.
  if (FHandle && FOpen) SendMessageW(FHandle, ACM_STOP, 0, 0);
  FActive = false;
}

void TAnimate::Seek(SmallInt Frame)
{
  SetOpen(true);
  // Shows a frame by playing it alone once: Seek(5) sends frames 4 to 4. Seek(0) raises, because
  // Play takes 0 as the last frame only for ToFrame.
  Play(Word(Frame), Word(Frame), 1);
}

void TAnimate::Reset()
{
  Stop();
  // Opens the clip if it was closed, as Seek does.
  Seek(FStartFrame);
}

void TAnimate::SetStartFrame(SmallInt Value)
{
  if (Value == FStartFrame) return;
  FStartFrame = Value;
  // A playing clip starts again with the new range. When stopped, the value is not checked until
  // the next Play.
  if (FActive && !ComponentState().Contains(csLoading)) Play(Word(FStartFrame), Word(FStopFrame), FRepetitions);
}

void TAnimate::SetStopFrame(SmallInt Value)
{
  if (Value == FStopFrame) return;
  FStopFrame = Value;
  if (FActive && !ComponentState().Contains(csLoading)) Play(Word(FStartFrame), Word(FStopFrame), FRepetitions);
}

void TAnimate::SetStyleFlag(bool& Field, bool Value)
{
  if (Value == Field) return;
  // Stored before RecreateWnd, because CreateParams reads it for the new window; CreateWnd then
  // reopens the clip and plays on.
  Field = Value;
  RecreateWnd();
}

void TAnimate::SetCenter(bool Value) { SetStyleFlag(FCenter, Value); }
void TAnimate::SetTimers(bool Value) { SetStyleFlag(FTimers, Value); }
void TAnimate::SetTransparent(bool Value) { SetStyleFlag(FTransparent, Value); }

void TAnimate::DoOpen() { FOnOpen(this); }
void TAnimate::DoClose() { FOnClose(this); }
void TAnimate::DoStart() { FOnStart(this); }
void TAnimate::DoStop() { FOnStop(this); }

void TAnimate::CNCommand(TWMCommand& Message)
{
  Message.Result = 0;
  // Notices caused by the window going or coming back are not the user's starts and stops: they
  // fire no event and leave FActive alone.
  if (FRecreating || FControlState.Contains(csDestroyingHandle)) return;
  switch (Message.NotifyCode) {
    case ACN_START: DoStart(); break;
    case ACN_STOP:
      // Cleared before the event, so a handler sees the clip as stopped and may call Play without
      // its FActive being lost.
      FActive = false;
      DoStop();
      break;
    default: break;
  }
}

void RegisterAnimate() { RegisterClass(TAnimate::StaticClass()); }
