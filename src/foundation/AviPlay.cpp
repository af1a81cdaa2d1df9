// AviPlay: TOCAVIPlay and TAudioPlay over Video for Windows, the waveform output and the multimedia timer.
#include "foundation/AviPlay.h"

#include <mmsystem.h>
#include <vfw.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/OCGenDesktop.h"
#include "foundation/TrCtrls.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/AviFormat.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/win/WinUtils.h"

#undef PlaySound  // the property, not the system call

// Plays the video of an AVI file in a control window, frame by frame, with its sound. OpenNamed
// checks the file, decodes a first frame and installs the movie; Play then starts a periodic
// multimedia timer whose callback does no more than post a message to the window. WndProc turns
// that message into Tick, which advances one frame and paints it, and it hands finished sound
// blocks back to the audio player for refilling. The sound player reads from a stream the movie
// owns, so playing must stop before the movie is released. Painting is guarded by FPainting,
// because capturing the parent's picture can lead back into this control.
CORVANE_PUBLISHED(TAudioPlay, C) {}

// While a form loads, FileName and Active are only stored and the frame range is kept unclamped.
// Loaded then opens the clip and starts it, so these properties may arrive in any order.
CORVANE_PUBLISHED(TOCAVIPlay, C)
{
  C.Property("Active", &TOCAVIPlay::Active, &TOCAVIPlay::SetActive).Default(false);
  C.Publish("Align");
  C.Property("AutoSize", &TOCAVIPlay::AutoSize, &TOCAVIPlay::SetAutoSize).Default(true);
  C.Property("Center", &TOCAVIPlay::Center, &TOCAVIPlay::SetCenter).Default(true);
  C.Publish("Color");
  C.Property("FileName", &TOCAVIPlay::FileName, &TOCAVIPlay::SetFileName);
  C.Publish("ParentColor");
  C.Publish("ParentShowHint");
  C.Property("PlaySound", &TOCAVIPlay::PlaySound, &TOCAVIPlay::SetPlaySound).Default(true);
  C.Property("Repetitions", &TOCAVIPlay::Repetitions, &TOCAVIPlay::SetRepetitions).Default(Integer(0));
  C.Publish("ShowHint");
  C.Property("StartFrame", &TOCAVIPlay::StartFrame, &TOCAVIPlay::SetStartFrame).Default(Integer(1));
  C.Property("StopFrame", &TOCAVIPlay::StopFrame, &TOCAVIPlay::SetStopFrame).Default(Integer(0));
  C.Property("Stretch", &TOCAVIPlay::Stretch, &TOCAVIPlay::SetStretch).Default(false);
  C.Property("Transparent", &TOCAVIPlay::Transparent, &TOCAVIPlay::SetTransparent).Default(true);
  C.Publish("Visible");
  C.Property("OnClose", &TOCAVIPlay::OnClose, &TOCAVIPlay::SetOnClose);
  C.Property("OnOpen", &TOCAVIPlay::OnOpen, &TOCAVIPlay::SetOnOpen);
  C.Property("OnStart", &TOCAVIPlay::OnStart, &TOCAVIPlay::SetOnStart);
  C.Property("OnStop", &TOCAVIPlay::OnStop, &TOCAVIPlay::SetOnStop);
}

namespace {
// How much of a file the header may take: the checker reads the head up to the movie list.
constexpr std::size_t MaxHeaderSize = 256 * 1024;

[[noreturn]] void RaiseBadAvi(const String& FileName, const String& Why)
{
  throw EInvalidOperation::CreateFmt("Cannot open AVI %s: %s", {FileName, Why});
}

// The head of the file checked before the video library sees it.
void CheckFile(const String& FileName)
{
  std::unique_ptr<TFileStream> File;
  try {
    File = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (const Exception& E) {
    RaiseBadAvi(FileName, E.Message());
  }
  const Int64 FileSize = File->Size();
  // A file shorter than the limit is read whole. An empty one gives an empty head, which goes on
  // to CheckHeader with size 0.
  std::vector<Byte> Head(std::size_t(std::min<Int64>(FileSize, Int64(MaxHeaderSize))));
  if (!Head.empty()) File->ReadBuffer(Head.data(), Integer(Head.size()));
  // The four bytes at offset 4 hold the RIFF size, which leaves out the 8 bytes of tag and size. A
  // value of 1000 therefore needs a file of at least 1008 bytes.
  if (Head.size() >= 8 && Int64(ReadLE32(Head.data() + 4)) + 8 > FileSize)
    RaiseBadAvi(FileName, "the file is damaged (cut off)");
  Avi::THeader Header;
  String Why;
  if (!Avi::CheckHeader(Head.data(), Head.size(), Header, Why)) RaiseBadAvi(FileName, Why);
  // Reads outside the file are refused before the position moves, and a short read counts as a
  // failure, so CheckLayout can follow offsets taken from the file itself.
  auto ReadAt = [&](Int64 Offset, Byte* Buffer, std::size_t Size) {
    if (Offset < 0 || Offset + Int64(Size) > FileSize) return false;
    File->SetPosition(Offset);
    return File->Read(Buffer, Integer(Size)) == Integer(Size);
  };
  if (!Avi::CheckLayout(ReadAt, FileSize, Why)) RaiseBadAvi(FileName, Why);
}

// Where a packed DIB's pixels begin: after the header, the colour masks of BI_BITFIELDS under a plain
// header, and the colour table (2^bits entries when the count is 0 at 8 bits or fewer).
const Byte* DibPixels(const BITMAPINFOHEADER* Header)
{
  // An 8-bit frame with a 40-byte header and a count of 0 has 256 entries, so its pixels start at
  // 40 + 256 * 4 = 1064. A 16-bit BI_BITFIELDS frame with the same header and no colour table
  // starts them at 40 + 3 * 4 = 52.
  std::size_t Colours = Header->biClrUsed;
  if (Colours == 0 && Header->biBitCount <= 8) Colours = std::size_t(1) << Header->biBitCount;
  std::size_t Masks = Header->biCompression == BI_BITFIELDS && Header->biSize == sizeof(BITMAPINFOHEADER) ? 3 : 0;
  return reinterpret_cast<const Byte*>(Header) + Header->biSize + (Masks + Colours) * 4;
}

// Every player, refreshed by the transparent controls' hook when something under it repaints.
HDC MemoryDC(Integer W, Integer H, HBITMAP& Bitmap, HGDIOBJ& Old)
{
  // The bitmap is made to match the screen DC, because a new memory DC holds a monochrome bitmap
  // and would give a monochrome one. Sizes below 1 are raised to 1. The caller must keep Old and
  // hand all three values to FreeMemoryDC.
  HDC Screen = GetDC(nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  Bitmap = CreateCompatibleBitmap(Screen, std::max(W, 1), std::max(H, 1));
  ReleaseDC(nullptr, Screen);
  Old = SelectObject(DC, Bitmap);
  return DC;
}

void FreeMemoryDC(HDC DC, HBITMAP Bitmap, HGDIOBJ Old)
{
  // The first bitmap goes back in before the deletes, since a bitmap still selected into a DC
  // cannot be deleted.
  SelectObject(DC, Old);
  DeleteObject(Bitmap);
  DeleteDC(DC);
}

// Number of living players: the first one initialises the AVIFile library and the last one shuts
// it down.
Integer AviLibraryUsers = 0;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The open movie and the clock

struct TOCAVIPlay::TMovie {
  PAVIFILE File = nullptr;
  PAVISTREAM Video = nullptr;
  PAVISTREAM Audio = nullptr;
  // The decompressor owns the picture that AVIStreamGetFrame gives out, and the next call may
  // overwrite it. Callers therefore draw it at once and do not keep the pointer.
  PGETFRAME Frames = nullptr;
  AVISTREAMINFOW Info{};

  // Releases in reverse order of opening: the decompressor, then the streams, then the file. Null
  // members are skipped, so a movie that OpenNamed gave up halfway is released correctly too.
  ~TMovie()
  {
    if (Frames) AVIStreamGetFrameClose(Frames);
    if (Audio) AVIStreamRelease(Audio);
    if (Video) AVIStreamRelease(Video);
    if (File) AVIFileRelease(File);
  }
};

// The timer's callback sees only this: the window to post to and whether a tick is already waiting there.
struct TOCAVIPlay::TClock {
  HWND Window = nullptr;
  // Set on the timer's side and cleared by WndProc, so at most one tick waits in the queue. When
  // painting takes longer than a period the surplus ticks are lost and the picture runs slower, as
  // Tick moves one frame per message.
  std::atomic<bool> Pending{false};

  // The timer's id travels in WParam so that WndProc can tell a tick of the current timer from one
  // of an earlier timer.
  static void CALLBACK Callback(UINT Id, UINT, DWORD_PTR User, DWORD_PTR, DWORD_PTR)
  {
    auto* Clock = reinterpret_cast<TClock*>(User);
    if (!Clock->Pending.exchange(true)) PostMessageW(Clock->Window, WM_AVIPLAYTICK, WPARAM(Id), 0);
  }
};

// ---------------------------------------------------------------------------------------------------
// TAudioPlay

TAudioPlay::~TAudioPlay() { Stop(); }

// Plays the samples from StartSample up to but not including EndSample; a negative value means the
// stream's own start or end. False means that nothing plays: no stream, an empty range, an
// unusable format or no device. Window receives MM_WOM_DONE for each finished block and must pass
// it to BufferDone, or the sound ends after the first eight blocks.
bool TAudioPlay::Play(HWND Window, void* Stream, Integer StartSample, Integer EndSample)
{
  Stop();
  auto* S = static_cast<PAVISTREAM>(Stream);
  if (!S) return false;
  if (StartSample < 0) StartSample = AVIStreamStart(S);
  if (EndSample < 0) EndSample = AVIStreamStart(S) + AVIStreamLength(S);
  if (EndSample <= StartSample) return false;
  AVISTREAMINFOW Info{};
  if (AVIStreamInfoW(S, &Info, sizeof(Info)) != 0) return false;
  FStream = S;
  FSampleSize = Integer(Info.dwSampleSize);
  LONG FormatSize = 0;
  // A sample size of 0 marks samples of varying length, which the fixed-size arithmetic in
  // FillBuffer cannot handle. The call without a buffer only asks for the length of the format.
  if (FSampleSize < 1 || AVIStreamReadFormat(S, AVIStreamStart(S), nullptr, &FormatSize) != 0 ||
      FormatSize < LONG(sizeof(PCMWAVEFORMAT)))
    return false;
  // A block has to hold at least one whole sample: 4-byte samples give 2048 bytes, or 512 samples,
  // while a 3000-byte sample raises the block to 3000.
  FBufferSize = std::max(FSampleSize, 2048);
  // A plain PCM format is 16 bytes long, while WAVEFORMATEX has 18. The zeroed extra bytes make
  // its cbSize field 0.
  std::vector<Byte> Format(std::size_t(std::max<LONG>(FormatSize, sizeof(WAVEFORMATEX))), 0);
  if (AVIStreamReadFormat(S, AVIStreamStart(S), Format.data(), &FormatSize) != 0) return false;
  ::PlaySoundW(nullptr, nullptr, 0);
  HWAVEOUT Device = nullptr;
  if (waveOutOpen(&Device, WAVE_MAPPER, reinterpret_cast<WAVEFORMATEX*>(Format.data()), DWORD_PTR(Window), 0,
                  CALLBACK_WINDOW) != MMSYSERR_NOERROR)
    return false;
  FDevice = Device;
  FSamplesWritten = 0;
  // The device is held while eight blocks are queued, so that playing starts with a reserve and
  // not with the first block alone.
  waveOutPause(Device);
  FStartSample = FCurrentSample = StartSample;
  FEndSample = EndSample;
  FPlaying = true;
  for (int I = 0; I < 8; ++I) FillBuffer();
  waveOutRestart(Device);
  return true;
}

// Queues one more block from FCurrentSample. The block joins FBlocks and the position moves only
// after waveOutWrite accepts it, so each failure path frees the block itself and leaves the state
// as it was.
void TAudioPlay::FillBuffer()
{
  auto* Device = static_cast<HWAVEOUT>(FDevice);
  if (!Device) return;
  const Integer Samples = std::min(FEndSample - FCurrentSample, FBufferSize / FSampleSize);
  if (Samples <= 0) return;  // the range is out: nothing is prepared
  // The header and its sound data share one allocation, so a single free releases both. The zero
  // fill also clears the header's flags, as waveOutPrepareHeader requires.
  auto* Block = static_cast<Byte*>(std::calloc(1, sizeof(WAVEHDR) + std::size_t(FBufferSize)));
  if (!Block) return;
  auto* Header = reinterpret_cast<WAVEHDR*>(Block);
  Header->lpData = reinterpret_cast<LPSTR>(Block + sizeof(WAVEHDR));
  Header->dwBufferLength = DWORD(FBufferSize);
  Header->dwUser = DWORD_PTR(this);
  LONG Bytes = 0, Read = 0;
  if (AVIStreamRead(static_cast<PAVISTREAM>(FStream), FCurrentSample, Samples, Header->lpData, FBufferSize, &Bytes,
                    &Read) != 0 ||
      Read <= 0 || Bytes <= 0) {
    std::free(Block);
    return;
  }
  // A short read is written as far as it goes; the next buffer reads on from there.
  Header->dwBufferLength = DWORD(Bytes);
  if (waveOutPrepareHeader(Device, Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    std::free(Block);
    return;
  }
  if (waveOutWrite(Device, Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(Device, Header, sizeof(WAVEHDR));
    std::free(Block);
    return;
  }
  FBlocks.push_back(Header);
  FCurrentSample += Read;
  FSamplesWritten += Read;
}

// The block must be out of the device's queue by now, either played or returned by waveOutReset,
// because a queued header cannot be unprepared.
void TAudioPlay::FreeBlock(void* Header)
{
  auto* H = static_cast<WAVEHDR*>(Header);
  waveOutUnprepareHeader(static_cast<HWAVEOUT>(FDevice), H, sizeof(WAVEHDR));
  std::erase(FBlocks, Header);
  std::free(H);
}

// A done message may arrive late, after Stop or after another device was opened. The device and
// the list of blocks are compared first, so that a block already freed is not freed twice. While
// playing, each finished block is replaced by one new block, which keeps the queue at its length
// until the range runs out.
void TAudioPlay::BufferDone(void* Device, void* Header)
{
  if (!FDevice || Device != FDevice) return;
  if (std::find(FBlocks.begin(), FBlocks.end(), Header) == FBlocks.end()) return;
  FreeBlock(Header);
  if (FPlaying) FillBuffer();
}

void TAudioPlay::Stop()
{
  if (!FDevice) return;
  // Cleared before the reset, so that a returned block is not followed by a new one.
  FPlaying = false;
  auto* Device = static_cast<HWAVEOUT>(FDevice);
  // Reset makes the device give up its queued blocks; without it they could not be unprepared, and
  // waveOutClose would fail.
  waveOutReset(Device);
  // The device gave every block back: freed here; their done messages, still queued, find no block.
  while (!FBlocks.empty()) FreeBlock(FBlocks.back());
  waveOutClose(Device);
  FDevice = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TOCAVIPlay

TOCAVIPlay::TOCAVIPlay(TComponent* AOwner) : TCustomControl(AOwner)
{
  SetBounds(Left(), Top(), 100, 50);
  if (AviLibraryUsers++ == 0) AVIFileInit();
  FAudio = std::make_unique<TAudioPlay>();
  RegisterTransparent(this);
}

TOCAVIPlay::~TOCAVIPlay()
{
  // No events from here on: the owner may be half gone.
  FOnOpen = FOnClose = FOnStart = FOnStop = TNotifyEvent();
  // Stop comes before Close because the sound reads from a stream that the movie owns, and the
  // audio player goes only after both.
  Stop();
  UnregisterTransparent(this);
  FreeBackground();
  Close();
  FAudio.reset();
  if (--AviLibraryUsers == 0) AVIFileExit();
}

void TOCAVIPlay::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  // OpenNamed takes this style off the window again once a movie is open.
  Params.ExStyle |= WS_EX_TRANSPARENT;
}

void TOCAVIPlay::DoOpen()
{
  FOnOpen(this);
}
void TOCAVIPlay::DoClose()
{
  FOnClose(this);
}
void TOCAVIPlay::DoStart()
{
  FOnStart(this);
}
void TOCAVIPlay::DoStop()
{
  FOnStop(this);
}

void TOCAVIPlay::Open() { OpenNamed(true); }

// The new movie is built in a local object and replaces the current one only after every check has
// passed, so a failure leaves the old movie open and playing. Raise decides whether the failure
// reaches the caller or is swallowed, as Loaded wants. An empty name does nothing.
void TOCAVIPlay::OpenNamed(bool Raise)
{
  if (FFileName.empty()) return;
  auto Movie = std::make_unique<TMovie>();
  try {
    CheckFile(FFileName);
    if (AVIFileOpenW(&Movie->File, ToWide(FFileName).c_str(), OF_READ | OF_SHARE_DENY_WRITE, nullptr) != 0) {
      Movie->File = nullptr;
      RaiseBadAvi(FFileName, "the video library cannot read the file");
    }
    if (AVIFileGetStream(Movie->File, &Movie->Video, streamtypeVIDEO, 0) != 0) {
      Movie->Video = nullptr;
      RaiseBadAvi(FFileName, "the file has no video stream");
    }
    Movie->Frames = AVIStreamGetFrameOpen(Movie->Video, nullptr);
    if (!Movie->Frames) RaiseBadAvi(FFileName, "no decompressor plays its video");
    // Sound is optional: a file without an audio stream plays silently.
    if (AVIFileGetStream(Movie->File, &Movie->Audio, streamtypeAUDIO, 0) != 0) Movie->Audio = nullptr;
    if (AVIStreamInfoW(Movie->Video, &Movie->Info, sizeof(Movie->Info)) != 0)
      RaiseBadAvi(FFileName, "the video stream cannot be read");
    if (Movie->Info.dwRate == 0 || Movie->Info.dwScale == 0) RaiseBadAvi(FFileName, "the frame rate is 0");
    if (Movie->Info.dwLength == 0 || Movie->Info.dwLength > DWORD(0x7FFFFFFF))
      RaiseBadAvi(FFileName, "the video stream has no frames");
    // A codec the system lacks or a damaged first frame fails here, not at the first tick.
    if (!AVIStreamGetFrame(Movie->Frames, LONG(Movie->Info.dwStart)))
      RaiseBadAvi(FFileName, "its first frame cannot be decoded");
  } catch (const Exception&) {
    if (Raise) throw;
    return;
  }
  // Must come before the move, because Close resets FMovie. It also stops a running clip and fires
  // OnClose for the old movie.
  Close();
  FMovie = std::move(Movie);
  FAudioStream = FMovie->Audio;
  const RECT& Frame = FMovie->Info.rcFrame;
  FFrameCount = Integer(FMovie->Info.dwLength);
  FFrameWidth = Frame.right - Frame.left;
  FFrameHeight = Frame.bottom - Frame.top;
  // Some streams carry an empty frame rectangle, so the size is taken from the first decoded
  // picture. A top-down picture has a negative height, hence the abs.
  if (FFrameWidth <= 0 || FFrameHeight <= 0) {
    const auto* First = reinterpret_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(FMovie->Frames, LONG(FMovie->Info.dwStart)));
    FFrameWidth = First ? First->biWidth : 0;
    FFrameHeight = First ? std::abs(First->biHeight) : 0;
  }
  // Opening resets the range to the whole clip: 100 frames give a stop frame of 99. A range set
  // earlier is lost unless the caller puts it back, as Loaded does.
  FStartFrame = std::clamp(Integer(FMovie->Info.dwStart), 0, FFrameCount - 1);
  FStopFrame = FFrameCount - 1;
  FCurrentFrame = FStartFrame;
  FOpened = true;
  if (HandleAllocated())
    SetWindowLongW(Handle(), GWL_EXSTYLE, GetWindowLongW(Handle(), GWL_EXSTYLE) & ~WS_EX_TRANSPARENT);
  FitToFrame();
  FNeedBackground = true;
  PaintFrame();
  if (Parent()) Parent()->Invalidate();
  DoOpen();
}

// Stops first, while the movie still exists, because the sound reads its stream and Stop paints a
// last frame. FAudioStream is only borrowed from the movie and is cleared with it. FOpened is
// already false when OnClose fires.
void TOCAVIPlay::Close()
{
  if (!FOpened) return;
  if (FActive) Stop();
  FMovie.reset();
  FAudioStream = nullptr;
  FOpened = false;
  FFrameCount = 0;
  DoClose();
}

// Opens the new clip at once, or closes the player for an empty name. Setting the same name again
// does nothing, so reloading a clip needs Open.
void TOCAVIPlay::SetFileName(const String& Value)
{
  if (Value == FFileName) return;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    FFileName = Value;
    return;
  }
  const bool WasActive = FActive;
  const String Old = FFileName;
  if (Value.empty()) {
    FFileName = Value;
    Close();
  } else {
    FFileName = Value;
    try {
      OpenNamed(true);
    } catch (...) {
      // OpenNamed left the old movie in place, so the old name is put back to match it.
      FFileName = Old;
      throw;
    }
  }
  Invalidate();
  PaintFrame();
  if (Value.empty()) {
    FNeedBackground = true;
    if (Parent() && Parent()->HandleAllocated()) {
      Parent()->Invalidate();
      Parent()->Update();
    }
  }
  // Opening or closing stopped the old clip, so a player that was running goes on with the new
  // one. FActive is tested again because an OnOpen handler may already have started it.
  if (WasActive && FOpened && !FActive) SetActive(true);
}

void TOCAVIPlay::Loaded()
{
  TCustomControl::Loaded();
  if (!FFileName.empty()) {
    // OpenNamed overwrites the range, so the loaded values are saved and then clamped to the clip:
    // a stop frame of 500 in a clip of 100 frames becomes 99.
    const Integer Start = FStartFrame, StopAt = FStopFrame;
    FRedrawParentOnResize = false;
    OpenNamed(false);  // a clip that does not open leaves the player closed, its name kept
    FRedrawParentOnResize = true;
    if (FOpened) {
      FStartFrame = std::clamp(Start, 0, FFrameCount - 1);
      FStopFrame = std::clamp(StopAt, 0, FFrameCount - 1);
      FCurrentFrame = FStartFrame;
    }
  }
  if (FActive) {
    // Until now the flag was only a stored wish. It is cleared because Play begins with Stop,
    // which would otherwise fire OnStop for a clip that never ran.
    FActive = false;
    if (FOpened) Play(FStartFrame, FStopFrame, FRepetitions);
  }
}

void TOCAVIPlay::SetActive(bool Value)
{
  if (Value == FActive) return;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    FActive = Value;
    return;
  }
  if (Value) {
    Play(FStartFrame, FStopFrame, FRepetitions);
  } else {
    Stop();
    if (ComponentState().Contains(csDesigning)) {
      FCurrentFrame = 0;
      PaintFrame();
    }
  }
}

void TOCAVIPlay::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  FitToFrame();
}

void TOCAVIPlay::SetCenter(bool Value)
{
  if (Value == FCenter) return;
  FCenter = Value;
  // An opaque player must erase the place the frame moves away from; a transparent one rebuilds
  // its whole area on each paint.
  if (!FTransparent) Invalidate();
  PaintFrame();
}

void TOCAVIPlay::SetRepetitions(Integer Value)
{
  if (Value == FRepetitions) return;
  FRepetitions = Value;
  if (ComponentState().Contains(csDesigning)) {
    Stop();
    FCurrentFrame = 0;
    PaintFrame();
  }
}

void TOCAVIPlay::SetStartFrame(Integer Value)
{
  // Without an open movie there is no range to clamp to, so the value is kept as given. During
  // play Tick reads the field afresh, so a change counts from the next tick.
  if (FOpened) Value = std::clamp(Value, 0, FFrameCount - 1);
  FStartFrame = Value;
}

void TOCAVIPlay::SetStopFrame(Integer Value)
{
  if (FOpened) Value = std::clamp(Value, 0, FFrameCount - 1);
  FStopFrame = Value;
}

void TOCAVIPlay::SetTransparent(bool Value)
{
  if (Value == FTransparent) return;
  FTransparent = Value;
  FNeedBackground = true;
  Invalidate();
  PaintFrame();
}

void TOCAVIPlay::SetStretch(bool Value)
{
  if (Value == FStretch) return;
  FStretch = Value;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return;
  if (!Value) Invalidate();
  // A running clip shows the change at its next tick.
  if (!FActive) PaintFrame();
}

void TOCAVIPlay::SetPlaySound(bool Value)
{
  if (Value == FPlaySound) return;
  FPlaySound = Value;
  if (!FActive) return;
  // Sound switched on during play joins at the current frame, not at the start of the range.
  if (Value) StartSound(FCurrentFrame, FStopFrame);
  else FAudio->Stop();
}

// Plays the frames from FromFrame to ToFrame inclusive, Count times; 0 repeats until stopped. Any
// running clip is stopped first, and without a movie nothing more happens. The given range also
// becomes the StartFrame and StopFrame properties. If the timer cannot be used it throws, and the
// player stays stopped.
void TOCAVIPlay::Play(Integer FromFrame, Integer ToFrame, Integer Count)
{
  Stop();
  if (!FMovie) return;
  FromFrame = std::clamp(FromFrame, 0, FFrameCount - 1);
  ToFrame = std::clamp(ToFrame, 0, FFrameCount - 1);
  // Milliseconds per frame, rounded to the nearest whole: scale 1 and rate 15 give 67, and scale
  // 100 and rate 2997 give 33.
  const Integer Period = MulDiv(Integer(FMovie->Info.dwScale), 1000, Integer(FMovie->Info.dwRate));
  TIMECAPS Caps{};
  if (timeGetDevCaps(&Caps, sizeof(Caps)) != MMSYSERR_NOERROR || Period < Integer(Caps.wPeriodMin) ||
      Period > Integer(Caps.wPeriodMax))
    throw EInvalidOperation::CreateFmt("Cannot play AVI %s: its frame period of %d ms is one the timer cannot keep",
                                       {FFileName, Period});
  // The timer posts to a window handle, so the window must exist before the clock starts.
  HandleNeeded();
  auto Clock = std::make_unique<TClock>();
  Clock->Window = Handle();
  const UINT Id = timeSetEvent(UINT(Period), 0, &TClock::Callback, DWORD_PTR(Clock.get()),
                               TIME_PERIODIC | TIME_KILL_SYNCHRONOUS | TIME_CALLBACK_FUNCTION);
  if (!Id) throw EInvalidOperation::CreateFmt("Cannot play AVI %s: the multimedia timer did not start", {FFileName});
  FClock = std::move(Clock);
  FTimerId = Id;
  FCurrentFrame = FromFrame;
  FStartFrame = FromFrame;
  FStopFrame = ToFrame;
  FRemainingRepetitions = Count;
  FPeriod = Period;
  FActive = true;
  DoStart();
  // An OnStart handler may have stopped the player, hence the second look at FActive.
  if (FActive && FAudioStream) StartSound(FCurrentFrame, FStopFrame);
}

void TOCAVIPlay::KillClock()
{
  if (!FTimerId) return;
  // The timer was started with TIME_KILL_SYNCHRONOUS, so no callback runs after this call returns
  // and the clock it points to can be deleted.
  timeKillEvent(FTimerId);
  FTimerId = 0;
  FClock.reset();
  // Ticks already posted belong to no timer now.
  if (HandleAllocated()) {
    MSG Msg;
    while (PeekMessageW(&Msg, Handle(), WM_AVIPLAYTICK, WM_AVIPLAYTICK, PM_REMOVE)) {
    }
  }
}

// Kills the clock even when the player is not active. FActive is cleared before OnStop fires, so a
// handler that calls Stop again finds nothing to do.
void TOCAVIPlay::Stop()
{
  KillClock();
  if (!FActive) return;
  FAudio->Stop();
  FActive = false;
  DoStop();
  PaintFrame();
}

void TOCAVIPlay::StartSound(Integer FromFrame, Integer ToFrame)
{
  if (!FAudioStream || !FPlaySound || !FMovie) return;
  auto* Audio = static_cast<PAVISTREAM>(FAudioStream);
  // Frames become milliseconds and then audio samples, since the two streams count in different
  // units. In a clip starting at 0 with 15 frames a second, frames 0 to 14 end at 1000 ms, which
  // is sample 22050 of 22050 Hz PCM sound.
  const LONG FromTime = AVIStreamSampleToTime(FMovie->Video, FromFrame);
  // The sound runs to the end of the last frame of the range.
  const LONG ToTime = AVIStreamSampleToTime(FMovie->Video, ToFrame + 1);
  FAudio->Play(HandleAllocated() ? Handle() : nullptr, Audio, AVIStreamTimeToSample(Audio, FromTime),
               AVIStreamTimeToSample(Audio, ToTime));
}

// The end is noticed one tick after the stop frame was shown, so that frame keeps its full period.
// With a count of 3 the remainder falls to 2, 1 and 0 at the ends of the passes, and the third
// stops the player. A count of 0 skips the countdown and loops.
void TOCAVIPlay::Tick()
{
  if (FCurrentFrame >= FStopFrame) {
    if (FRemainingRepetitions > 0 && --FRemainingRepetitions == 0) {
      Stop();
      return;
    }
    // One before the start, because the increment below moves it onto the start frame. Restarting
    // the sound here brings it back in step with the picture on each pass.
    FCurrentFrame = FStartFrame - 1;
    StartSound(FStartFrame, FStopFrame);
  }
  ++FCurrentFrame;
  PaintFrame();
}

// Sizes the control to the frame while the parent's drawing is switched off, then repaints just
// what the control no longer covers. Going from 100x50 to 60x50 in the same place leaves the strip
// from 60 to 100 to redraw.
void TOCAVIPlay::FitToFrame()
{
  if (!FAutoSize || !FOpened) return;
  TWinControl* P = Parent();
  const bool Redraw = FRedrawParentOnResize && P && P->HandleAllocated();
  const TRect Old = BoundsRect();
  if (Redraw) SendMessageW(P->Handle(), WM_SETREDRAW, 0, 0);
  SetBounds(Left(), Top(), FFrameWidth, FFrameHeight);
  if (!Redraw) return;
  SendMessageW(P->Handle(), WM_SETREDRAW, 1, 0);
  const TRect New = BoundsRect();
  HRGN Uncovered = CreateRectRgn(Old.Left, Old.Top, Old.Right, Old.Bottom);
  HRGN NewRgn = CreateRectRgn(New.Left, New.Top, New.Right, New.Bottom);
  CombineRgn(Uncovered, Uncovered, NewRgn, RGN_DIFF);
  DeleteObject(NewRgn);
  InvalidateRgn(P->Handle(), Uncovered, TRUE);
  RECT Box{};
  if (GetRgnBox(Uncovered, &Box) != NULLREGION) {
    for (Integer I = 0; I < P->ControlCount(); ++I) {
      auto* W = dynamic_cast<TWinControl*>(P->Controls(I));
      // Sibling windows touching the uncovered region are invalidated whole; controls without a
      // window of their own are passed over.
      if (!W || W == this || !W->HandleAllocated()) continue;
      const TRect B = W->BoundsRect();
      const RECT R{B.Left, B.Top, B.Right, B.Bottom};
      if (RectInRegion(Uncovered, &R))
        InvalidateRect(W->Handle(), nullptr, TRUE);
    }
  }
  DeleteObject(Uncovered);
}

// Works out where the frame goes, for painting and erasing alike. A 120-wide frame centred in 200
// gets an offset of 40; a 300-wide one gets -50 and loses 50 on either side. Stretching keeps the
// offsets at 0. The insets keep an opaque frame off the 1-pixel design border where no band
// separates them.
void TOCAVIPlay::ComputeLayout()
{
  FOffsetX = FOffsetY = 0;
  FBorder = ComponentState().Contains(csDesigning) ? 1 : 0;
  FDrawWidth = FOpened ? FFrameWidth : Width();
  FDrawHeight = FOpened ? FFrameHeight : Height();
  if (!FStretch && FCenter) {
    FOffsetX = (Width() - FDrawWidth) / 2;
    FOffsetY = (Height() - FDrawHeight) / 2;
  }
  FInsetX = FInsetY = 0;
  if (!FTransparent) {
    FInsetX = FOffsetX < 1 ? FBorder : 0;
    FInsetY = FOffsetY < 1 ? FBorder : 0;
  }
}

// FPainting blocks painting from within a paint or a background capture. The player also waits
// until both it and its parent have finished loading.
bool TOCAVIPlay::CanPaint() const
{
  if (FPainting || CaptureDepth > 0) return false;
  TWinControl* P = Parent();
  const TComponentState Loading{csLoading, csReading};
  if (!P || !HandleAllocated()) return false;
  if (!(ComponentState() * Loading).Empty() || !(P->ComponentState() * Loading).Empty()) return false;
  return Visible() || ComponentState().Contains(csDesigning);
}

void TOCAVIPlay::FreeBackground()
{
  if (!FBackgroundDC) return;
  FreeMemoryDC(FBackgroundDC, FBackgroundBitmap, FOldBackgroundBitmap);
  FBackgroundDC = nullptr;
  FBackgroundBitmap = nullptr;
  FOldBackgroundBitmap = nullptr;
}

void TOCAVIPlay::CaptureBackground()
{
  TWinControl* P = Parent();
  if (!P || !P->HandleAllocated()) return;
  const Integer W = std::max(Width(), 1), H = std::max(Height(), 1);
  // The bitmap is kept between captures and replaced only when the control's size has changed.
  if (FBackgroundDC) {
    BITMAP Info{};
    GetObjectW(FBackgroundBitmap, sizeof(Info), &Info);
    if (Info.bmWidth != W || Info.bmHeight != H) FreeBackground();
  }
  if (!FBackgroundDC) FBackgroundDC = MemoryDC(W, H, FBackgroundBitmap, FOldBackgroundBitmap);
  // The parent's picture clipped to the player's part; the player's pixels begin past the border the
  // parent's painting draws around its client area.
  const Integer Border = PaintToBorder(P);
  HBITMAP Work;
  HGDIOBJ Old;
  HDC WorkDC = MemoryDC(P->Width(), P->Height(), Work, Old);
  TScopeExit Free([&] { FreeMemoryDC(WorkDC, Work, Old); });
  const Integer X = Left() + Border, Y = Top() + Border;
  IntersectClipRect(WorkDC, X, Y, X + W, Y + H);
  const bool Was = FPainting;
  // Painting the parent can paint this control too. The flag keeps it from drawing, so the
  // player's own frame does not end up in its background. The former value is restored, not simply
  // false, since a capture may begin while the flag is already set.
  FPainting = true;
  TScopeExit Restore([&] { FPainting = Was; });
  P->PaintTo(WorkDC, 0, 0);
  BitBlt(FBackgroundDC, 0, 0, W, H, WorkDC, X, Y, SRCCOPY);
}

void TOCAVIPlay::DrawDesignFrame(HDC DC)
{
  if (!ComponentState().Contains(csDesigning)) return;
  HPEN Pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ OldPen = SelectObject(DC, Pen);
  HGDIOBJ OldBrush = SelectObject(DC, GetStockObject(NULL_BRUSH));
  Rectangle(DC, 0, 0, Width(), Height());
  SelectObject(DC, OldBrush);
  SelectObject(DC, OldPen);
  DeleteObject(Pen);
}

// Draws the current frame straight to the window, outside the normal paint cycle, so that ticks
// and property changes show at once. Opaque frames go directly to the screen; transparent ones are
// composed in memory first, which avoids flicker.
void TOCAVIPlay::PaintFrame()
{
  if (!CanPaint()) return;
  HDC DC = GetDC(Handle());
  TScopeExit Release([&] { ReleaseDC(Handle(), DC); });
  const Integer W = Width(), H = Height();
  if (!FTransparent && !FOpened) {
    HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(Color())));
    RECT R{0, 0, W, H};
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
    DrawDesignFrame(DC);
    return;
  }
  // During play the captured background is reused until something marks it stale, since painting
  // the parent on each tick would be costly. A stopped player captures it afresh on every paint.
  if (FTransparent && (FNeedBackground || !FActive || !FBackgroundDC)) {
    CaptureBackground();
    FNeedBackground = false;
  }
  FPainting = true;
  TScopeExit Done([&] { FPainting = false; });
  const BITMAPINFOHEADER* Frame = nullptr;
  if (FMovie)
    Frame = reinterpret_cast<const BITMAPINFOHEADER*>(
        AVIStreamGetFrame(FMovie->Frames, FCurrentFrame));
  ComputeLayout();
  const Integer TW = FStretch ? W : FDrawWidth, TH = FStretch ? H : FDrawHeight;
  if (FTransparent) {
    HBITMAP Composite;
    HGDIOBJ OldComposite;
    HDC CompositeDC = MemoryDC(W, H, Composite, OldComposite);
    TScopeExit FreeComposite([&] { FreeMemoryDC(CompositeDC, Composite, OldComposite); });
    if (FBackgroundDC) BitBlt(CompositeDC, 0, 0, W, H, FBackgroundDC, 0, 0, SRCCOPY);
    if (Frame && TW > 0 && TH > 0) {
      HBITMAP Picture;
      HGDIOBJ OldPicture;
      HDC PictureDC = MemoryDC(TW, TH, Picture, OldPicture);
      TScopeExit FreePicture([&] { FreeMemoryDC(PictureDC, Picture, OldPicture); });
      SetStretchBltMode(PictureDC, HALFTONE);
      // Windows asks for the brush origin to be set after switching to HALFTONE, or the brushes
      // may be misaligned.
      SetBrushOrgEx(PictureDC, 0, 0, nullptr);
      StretchDIBits(PictureDC, 0, 0, TW, TH, 0, 0, Frame->biWidth, std::abs(Frame->biHeight), DibPixels(Frame),
                    reinterpret_cast<const BITMAPINFO*>(Frame), DIB_RGB_COLORS, SRCCOPY);
      // The bottom left pixel of the scaled picture gives the transparent colour, so it is chosen
      // anew for each frame.
      const COLORREF Key = GetPixel(PictureDC, 0, TH - 1);
      DrawTransparentBitmap(PictureDC, CompositeDC, Rect(0, 0, TW, TH), Key, TPoint{FOffsetX, FOffsetY});
    }
    // The design border is left out of the copy: with a border of 1, a 100-wide control copies 98
    // pixels starting at 1.
    BitBlt(DC, FBorder, FBorder, W - 2 * FBorder, H - 2 * FBorder, CompositeDC, FBorder, FBorder, SRCCOPY);
  } else if (Frame) {
    // The bands around the frame too: a resize leaves old pixels there that no erase message may reach.
    if (!FStretch) EraseBands(DC);
    SetStretchBltMode(DC, HALFTONE);
    SetBrushOrgEx(DC, 0, 0, nullptr);
    StretchDIBits(DC, FOffsetX, FOffsetY, TW - 2 * FInsetX, TH - 2 * FInsetY, 0, 0, Frame->biWidth,
                  std::abs(Frame->biHeight), DibPixels(Frame), reinterpret_cast<const BITMAPINFO*>(Frame),
                  DIB_RGB_COLORS, SRCCOPY);
  }
  FPainting = false;
  DrawDesignFrame(DC);
}

// Fills the area around the frame, not the frame itself, so playing does not flicker. A 120x60
// frame centred in 200x100 starts at 40,20; the bands are the top 20 rows, the left 40 columns,
// the rows from 80 down and the columns from 160 on. The layout is computed here because an erase
// message can come before any paint.
void TOCAVIPlay::EraseBands(HDC DC)
{
  ComputeLayout();
  HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(Color())));
  const Integer W = Width(), H = Height(), B = FBorder;
  const RECT Bands[] = {{B, B, W, FOffsetY},
                        {B, FOffsetY, FOffsetX, H},
                        {FOffsetX, FOffsetY + FDrawHeight, W - 2 * B, H - 2 * B},
                        {FOffsetX + FDrawWidth, FOffsetY, W - 2 * B, FOffsetY + FDrawHeight}};
  for (const RECT& R : Bands) FillRect(DC, &R, Brush);
  DeleteObject(Brush);
}

void TOCAVIPlay::WndProc(TMessage& Message)
{
  switch (Message.Msg) {
    case WM_PAINT: {
      PAINTSTRUCT PS{};
      const bool Given = Message.WParam != 0;
      // BeginPaint validates the window; without it Windows would keep sending WM_PAINT.
      // PaintFrame then draws through a DC of its own, so the whole frame is drawn and not just
      // the invalid part.
      if (!Given) BeginPaint(Handle(), &PS);
      if (Given) {
        // Painted into another picture (a snapshot, a screenshot): the frame as the window shows it.
        if (!FPainting && CaptureDepth == 0 && FOpened && !FTransparent) {
          HDC Target = reinterpret_cast<HDC>(Message.WParam);
          const BITMAPINFOHEADER* Frame = reinterpret_cast<const BITMAPINFOHEADER*>(
              AVIStreamGetFrame(FMovie->Frames, FCurrentFrame));
          ComputeLayout();
          if (Frame)
            StretchDIBits(Target, FOffsetX, FOffsetY, (FStretch ? Width() : FDrawWidth) - 2 * FInsetX,
                          (FStretch ? Height() : FDrawHeight) - 2 * FInsetY, 0, 0, Frame->biWidth,
                          std::abs(Frame->biHeight), DibPixels(Frame), reinterpret_cast<const BITMAPINFO*>(Frame),
                          DIB_RGB_COLORS, SRCCOPY);
        }
      } else {
        PaintFrame();
        EndPaint(Handle(), &PS);
      }
      Message.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      if (CanPaint() && !FTransparent && !FStretch) EraseBands(reinterpret_cast<HDC>(Message.WParam));
      // Tells Windows that the background is dealt with, even when nothing was erased.
      Message.Result = 1;
      return;
    case WM_MOVE:
      TCustomControl::WndProc(Message);
      // The background belongs to a place on the parent, so a move makes the captured one stale.
      FNeedBackground = true;
      PaintFrame();
      return;
    case WM_SIZE:
      if (FPainting) FreeBackground();
      TCustomControl::WndProc(Message);
      FNeedBackground = true;
      FPainting = false;
      FitToFrame();
      if (!FActive) PaintFrame();
      return;
    case MM_WOM_DONE:
      // WParam carries the device and LParam the block's header.
      FAudio->BufferDone(reinterpret_cast<void*>(Message.WParam), reinterpret_cast<void*>(Message.LParam));
      return;
    case WM_AVIPLAYTICK:
      // A tick of a timer killed since, or one that comes after a stop, is dropped.
      if (FActive && FTimerId && UINT(Message.WParam) == FTimerId) {
        // Cleared before Tick so that the next tick can queue up while this frame is painted.
        // Afterwards would be too late, because Tick may stop the player and delete the clock.
        FClock->Pending = false;
        Tick();
      }
      return;
    case WM_TRANSPARENTREFRESH:
      if (FTransparent && HandleAllocated()) {
        // Something beneath the player has changed, so the next paint captures the background
        // again.
        FNeedBackground = true;
        InvalidateRect(Handle(), nullptr, TRUE);
      }
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

// Registers the player by class; TAudioPlay is not registered, as the player creates its own.
void InitializeAviPlay() { RegisterClasses({TOCAVIPlay::StaticClass()}); }

