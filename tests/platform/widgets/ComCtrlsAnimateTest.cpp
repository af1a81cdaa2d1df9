// The animation: a clip opened from a file with its frames and size, played, stopped and sought with the
// control's notifications, damaged clips refused, and the shell's own clips.
#include "CommonControlsTesting.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/TestSupport.h"

using namespace CommonControlsTesting;

namespace {

// Drives a TAnimate on a shown form and checks it from three sides: its properties, the order of
// its notifications and the pixels on the screen. The fixture binds the log to the control's
// events, and each event appends one word. WaitFor pumps messages until the wanted word is the
// newest, and Joined gives the whole sequence for comparison. A word left at the end by an earlier
// step satisfies WaitFor as well, so Entries is cleared where a new notification has to be told
// from an old one. The damage tests edit a good clip in memory and write the result to a scratch
// folder.
class TAnimateLog : public TObject {
  CORVANE_CLASS(TAnimateLog, TObject, "ComCtrlsTest")
public:
  TAnimateLog() = default;
  std::vector<String> Entries;
  void Open(TObject*) { Entries.push_back("Open"); }
  void Close(TObject*) { Entries.push_back("Close"); }
  void Start(TObject*) { Entries.push_back("Start"); }
  void Stop(TObject*) { Entries.push_back("Stop"); }
  String Joined() const
  {
    String Result;
    // The space goes before every entry but the first: Start and Stop give "Start Stop", and an
    // empty log gives "".
    for (const String& E : Entries) Result += (Result.empty() ? "" : " ") + E;
    return Result;
  }
};
CORVANE_PUBLISHED(TAnimateLog, C) {}

std::vector<Byte> ReadBytes(const std::string& Path)
{
  // Binary mode keeps Windows from translating line ends or stopping at a Ctrl-Z byte. A file that
  // can't be opened gives an empty vector, which the size check in the damage test catches.
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& Path, const std::vector<Byte>& Bytes)
{
  // Opening truncates, so one damaged.avi replaces the last. The stream closes on return, before
  // the control is given the path.
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

// The offset of the first chunk tagged Tag.
std::size_t Find(const std::vector<Byte>& Bytes, const char* Tag)
{
  // Written as I + 4 <= size because size - 4 would wrap around for fewer than four bytes. The
  // search goes byte by byte and doesn't follow the chunk structure.
  for (std::size_t I = 0; I + 4 <= Bytes.size(); ++I)
    if (std::memcmp(&Bytes[I], Tag, 4) == 0) return I;
  ADD_FAILURE() << "no " << Tag;
  return 0;
}

void Put32(std::vector<Byte>& Bytes, std::size_t At, Cardinal Value)
{
  // Lowest byte first, as RIFF stores numbers: 0x7FFFFFF0 becomes F0 FF FF 7F. At + 3 must lie
  // inside the buffer; nothing checks it.
  for (int I = 0; I < 4; ++I) Bytes[At + I] = Byte(Value >> (8 * I));
}

class AnimateTest : public TComCtrlsFixture {
protected:
  TAnimate* Anim = nullptr;
  TAnimateLog AnimLog;
  const std::string Clip = SourcePath("tests/platform/widgets/avi/TestSrc.avi");

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Anim = new TAnimate(Form.get());
    Anim->SetName("Anim");
    Anim->SetParent(Form.get());
    Anim->SetBounds(20, 20, 80, 60);
    Anim->FOnOpen = Bind<&TAnimateLog::Open>(&AnimLog);
    Anim->FOnClose = Bind<&TAnimateLog::Close>(&AnimLog);
    Anim->FOnStart = Bind<&TAnimateLog::Start>(&AnimLog);
    Anim->FOnStop = Bind<&TAnimateLog::Stop>(&AnimLog);
  }
  bool WaitFor(const String& Entry, int TimeoutMs = 3000)
  {
    // The empty test guards back(), which is undefined on an empty vector.
    return PumpUntil([&] { return !AnimLog.Entries.empty() && AnimLog.Entries.back() == Entry; }, TimeoutMs);
  }
  // A fingerprint of the pixels the control shows.
  std::vector<COLORREF> Pixels()
  {
    Anim->Update();
    std::vector<COLORREF> Result;
    HDC DC = GetDC(Anim->Handle());
    // Every second pixel both ways: a control of 80 by 60 gives 40 * 30 = 1200 samples. Two
    // results are equal if size and samples agree.
    for (int Y = 0; Y < Anim->Height(); Y += 2)
      for (int X = 0; X < Anim->Width(); X += 2) Result.push_back(GetPixel(DC, X, Y));
    ReleaseDC(Anim->Handle(), DC);
    return Result;
  }
};

TEST_F(AnimateTest, AClipOpensWithItsFramesAndPlaysStopsAndSeeks)
{
  Anim->SetFileName(Clip);
  // Read from the header when the file is chosen, before anything opens.
  EXPECT_EQ(Anim->FrameCount(), 10);
  EXPECT_EQ(Anim->FrameWidth(), 48);
  EXPECT_EQ(Anim->FrameHeight(), 32);
  EXPECT_FALSE(Anim->Open());

  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  Anim->SetOpen(true);
  EXPECT_TRUE(Anim->Open());
  EXPECT_EQ(AnimLog.Joined(), "Open");

  // Once through the clip: OnStart, and OnStop when it ends by itself.
  AnimLog.Entries.clear();
  // Frames 1 to 10, once. Frames count from 1, as the refused calls further down show.
  Anim->Play(1, 10, 1);
  EXPECT_TRUE(WaitFor("Stop")) << AnimLog.Joined();
  EXPECT_EQ(AnimLog.Joined(), "Start Stop");
  EXPECT_FALSE(Anim->Active());

  // Active plays until stopped.
  AnimLog.Entries.clear();
  Anim->SetActive(true);
  Pump(1500);  // longer than the clip
  EXPECT_TRUE(Anim->Active());
  // A single Start and no Stop after 1500 ms means the clip began again at its end instead of
  // stopping there.
  EXPECT_EQ(AnimLog.Joined(), "Start");
  Anim->SetActive(false);
  EXPECT_TRUE(WaitFor("Stop")) << AnimLog.Joined();
  EXPECT_FALSE(Anim->Active());

  // Seeking shows one frame: another frame looks different, the same one the same.
  Anim->Seek(1);
  ASSERT_TRUE(WaitFor("Stop"));
  std::vector<COLORREF> First = Pixels();
  Anim->Seek(6);
  ASSERT_TRUE(WaitFor("Stop"));
  std::vector<COLORREF> Sixth = Pixels();
  EXPECT_NE(First, Sixth);
  Anim->Reset();  // back to StartFrame
  ASSERT_TRUE(WaitFor("Stop"));
  // First was taken at frame 1, so equal pixels show that StartFrame is 1 here.
  EXPECT_EQ(Pixels(), First);

  // Frames outside the clip are refused.
  EXPECT_THROW(Anim->Play(0, 3, 1), EInvalidOperation);
  // The start, 4, is inside the ten frames and the end, 11, is not: both ends of the range are
  // checked.
  EXPECT_THROW(Anim->Play(4, 11, 1), EInvalidOperation);
  EXPECT_THROW(Anim->Seek(11), EInvalidOperation);

  // A new window (timers in place of the control's thread) has the clip again and plays on.
  Anim->SetActive(true);
  ASSERT_TRUE(WaitFor("Start"));
  AnimLog.Entries.clear();
  Anim->SetTimers(true);
  // Asked without pumping in between, so the control must already report the clip open and playing
  // when SetTimers returns.
  EXPECT_TRUE(Anim->Open());
  EXPECT_TRUE(Anim->Active());
  Anim->Stop();
  EXPECT_TRUE(WaitFor("Stop")) << AnimLog.Joined();
  AnimLog.Entries.clear();
  // Three frames played twice still give one Start and one Stop; the repeat itself notifies
  // nothing.
  Anim->Play(2, 4, 2);
  EXPECT_TRUE(WaitFor("Stop")) << AnimLog.Joined();
  EXPECT_EQ(AnimLog.Joined(), "Start Stop");

  AnimLog.Entries.clear();
  Anim->SetOpen(false);
  // Compared without a wait: Close has to arrive while SetOpen runs, unlike Stop, which is waited
  // for.
  EXPECT_EQ(AnimLog.Joined(), "Close");
}

TEST_F(AnimateTest, ADamagedClipIsRefusedAndTheOpenOneStays)
{
  const std::vector<Byte> Good = ReadBytes(Clip);
  // The cases cut the clip to 3000 and 2000 bytes. With a shorter clip, resize would append zeros
  // instead of cutting.
  ASSERT_GT(Good.size(), 4000u);
  struct TCase {
    const char* What;
    std::function<void(std::vector<Byte>&)> Damage;
    const char* Says;
  };
  // The offsets follow the RIFF layout: the form type is at 8 and the first list's size at 16. A
  // chunk's data starts 8 bytes after its tag, so avih + 8 + 16 is the frame count, avih + 8 + 32
  // the width, and strf + 8 + 16 the compression of the bitmap header.
  const TCase Cases[] = {
      {"cut off", [](std::vector<Byte>& B) { B.resize(3000); }, "cut off"},
      {"empty", [](std::vector<Byte>& B) { B.clear(); }, "not an AVI file"},
      {"not RIFF", [](std::vector<Byte>& B) { std::memcpy(B.data(), "RIFX", 4); }, "not an AVI file"},
      {"a WAVE file", [](std::vector<Byte>& B) { std::memcpy(B.data() + 8, "WAVE", 4); }, "not an AVI file"},
      {"header list too long", [](std::vector<Byte>& B) { Put32(B, 16, 0x7FFFFFF0); }, "runs past"},
      {"no frames", [](std::vector<Byte>& B) { Put32(B, Find(B, "avih") + 8 + 16, 0); }, "bad frame count"},
      {"no width", [](std::vector<Byte>& B) { Put32(B, Find(B, "avih") + 8 + 32, 0); }, "bad frame count or size"},
      {"no main header", [](std::vector<Byte>& B) { std::memcpy(B.data() + Find(B, "avih"), "xxxx", 4); }, "no main header"},
      {"compressed video", [](std::vector<Byte>& B) { std::memcpy(B.data() + Find(B, "strf") + 8 + 16, "MJPG", 4); },
       "only uncompressed and RLE8"},
      {"no video stream", [](std::vector<Byte>& B) { std::memcpy(B.data() + Find(B, "vids"), "auds", 4); }, "no video stream"},
      {"no movie list", [](std::vector<Byte>& B) { std::memcpy(B.data() + Find(B, "movi"), "mov_", 4); }, "no frames"},
  };

  Anim->SetFileName(Clip);
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  // Playing before the first case, so that a refusal can be seen to disturb neither Open nor
  // Active.
  Anim->SetActive(true);
  ASSERT_TRUE(WaitFor("Start"));
  String Dir = ScratchDir();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // A fresh copy for each case, so that the damages don't add up.
    std::vector<Byte> Bytes = Good;
    Case.Damage(Bytes);
    String Path = Dir + "/damaged.avi";
    WriteBytes(Path, Bytes);
    try {
      Anim->SetFileName(Path);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidOperation& E) {
      EXPECT_NE(E.Message().find("Cannot open AVI \"" + Path + "\""), String::npos) << E.Message();
      EXPECT_NE(E.Message().find(Case.Says), String::npos) << E.Message();
    }
    // The refused file must not have replaced anything. The same clip has to last through all the
    // cases, as it isn't opened again between them.
    EXPECT_EQ(Anim->FileName(), Clip);
    EXPECT_EQ(Anim->FrameCount(), 10);
    EXPECT_TRUE(Anim->Open());
    EXPECT_TRUE(Anim->Active());
  }
  try {
    Anim->SetFileName(Dir + "/missing.avi");
    ADD_FAILURE() << "a missing file accepted";
  } catch (const EInvalidOperation& E) {
    EXPECT_NE(E.Message().find("missing.avi"), String::npos) << E.Message();
  }
  EXPECT_EQ(Anim->FileName(), Clip);

  // A clip damaged after it was chosen is refused when it is opened.
  Anim->SetOpen(false);
  std::vector<Byte> Cut = Good;
  Cut.resize(2000);
  String Later = Dir + "/later.avi";
  WriteBytes(Later, Good);
  // Accepted because the file is still whole at this point. It is cut only afterwards, so the
  // error has to come from opening.
  Anim->SetFileName(Later);
  WriteBytes(Later, Cut);
  EXPECT_THROW(Anim->SetOpen(true), EInvalidOperation);
  EXPECT_FALSE(Anim->Open());
}

TEST_F(AnimateTest, TheShellsClipsOpenOrSayTheyAreMissing)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  String Present, Missing;
  // Any mix of present and missing clips passes; a clip must either load or be refused with its
  // own name in the message.
  for (Integer I = aviFindFolder; I <= aviDeleteFile; ++I) {
    auto Common = TCommonAVI(I);
    String Name = GetEnumName(TypeInfo<TCommonAVI>(), I);
    // The last clip that loaded, or the initial value; a refusal must leave it in place.
    TCommonAVI Before = Anim->CommonAVI();
    try {
      Anim->SetCommonAVI(Common);
    } catch (const EInvalidOperation& E) {
      EXPECT_NE(E.Message().find("Cannot open AVI " + Name + ": "), String::npos) << E.Message();
      EXPECT_EQ(Anim->CommonAVI(), Before);
      Missing += Name + " ";
      continue;
    }
    EXPECT_EQ(Anim->CommonAVI(), Common);
    EXPECT_TRUE(Anim->FileName().empty());
    EXPECT_GT(Anim->FrameCount(), 0) << Name;
    Anim->SetOpen(true);
    Anim->Seek(1);
    Present += Name + " ";
    Anim->SetOpen(false);
  }
  // Printed because the result depends on the machine the test runs on.
  std::cout << "[ shell    ] present: " << Present << "missing: " << Missing << "\n";
  Anim->SetCommonAVI(aviNone);
  // With neither a shell clip nor a file name there is nothing to open, and that is an error.
  EXPECT_THROW(Anim->SetOpen(true), EInvalidOperation);
}

}  // namespace
