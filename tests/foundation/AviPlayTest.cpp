// The AVI player under Wine on clips the tests write: frames read back from the window's pixels tick by
// tick, ranges, repetitions and clamps, damaged clips that leave the old one playing, the sound's buffers,
// and a transparent player showing its parent where the frame has its key colour.
#include <gtest/gtest.h>

#include <random>

#include "OCEditTesting.h"
#include "support/AviClips.h"
#include "support/TestSupport.h"
#include "foundation/AviPlay.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/WidgetsTesting.h"

#undef PlaySound

using namespace OCEditTesting;
using WidgetsTesting::PixelAt;
using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;

namespace {
// Lets a test run a player by hand: PostTick stands in for the timer and Shown reads the pixel the
// window really has, so painting is checked along with the frame counter.
class AviPlayTest : public TOCEditFixture {
protected:
  // Writes the clip to a file of the scratch folder; its name as the player opens it.
  String Write(const AviClips::TClipSpec& Spec, const std::string& Name)
  {
    return WriteBytes(AviClips::Clip(Spec), Name);
  }
  String WriteBytes(const AviClips::TBytes& Bytes, const std::string& Name)
  {
    // The folder is made at the first write and then shared by all clips of the test, so their
    // names must differ unless one is meant to replace another.
    if (Dir.empty()) Dir = ScratchDir();
    const std::string Path = Dir + "/" + Name;
    AviClips::Save(Path, Bytes);
    return ProgramPath(Path);
  }
  TOCAVIPlay* NewPlayer(bool Transparent = false)
  {
    // The form owns the player, so a test need not delete it.
    auto* P = new TOCAVIPlay(Form);
    P->SetName("Player");
    P->SetTransparent(Transparent);
    P->SetParent(Form);
    P->SetBounds(10, 10, 100, 50);
    return P;
  }
  // The clip's colour at the player's centre, as its window shows it.
  static COLORREF Shown(TOCAVIPlay* P) { return PixelAt(P->Handle(), P->Width() / 2, P->Height() / 2); }
  static COLORREF Colour(int Frame)
  {
    const std::uint32_t C = AviClips::FrameColour(Frame);
    // FrameColour has red in the high byte and COLORREF has it in the low one, so the parts are
    // swapped: 0x102030 becomes 0x302010.
    return RGB(C >> 16, (C >> 8) & 0xFF, C & 0xFF);
  }
  // The frame the window shows, -1 when its colour is no frame's.
  static int ShownFrame(TOCAVIPlay* P, int Frames)
  {
    const COLORREF C = Shown(P);
    for (int I = 0; I < Frames; ++I)
      if (C == Colour(I)) return I;
    return -1;
  }
  static void PostTick(TOCAVIPlay* P, WPARAM Id)
  {
    // The player drops a tick whose Id is not that of its running timer, so callers pass
    // TimerId(), or a wrong one on purpose. The message is posted, and the pump that follows
    // handles it and the painting before the caller looks.
    PostMessageW(P->Handle(), WM_AVIPLAYTICK, Id, 0);
    Pump(10);
  }

  std::string Dir;
};

// A clip slow enough that the real timer never ticks while a test drives it (a frame every 10 seconds).
AviClips::TClipSpec SlowClip()
{
  AviClips::TClipSpec S;
  // An AVI stream runs at Rate / Scale frames a second, here 1 / 10.
  S.Scale = 10;
  S.Rate = 1;
  return S;
}

class TCounter : public TObject {
  CORVANE_CLASS(TCounter, TObject, "AviPlayTest")
public:
  int Opens = 0, Closes = 0, Starts = 0, Stops = 0;
  void Open(TObject*) { ++Opens; }
  void Close(TObject*) { ++Closes; }
  void Start(TObject*) { ++Starts; }
  void Stop(TObject*) { ++Stops; }
  // Has to be called before SetFileName or Play for their events to be counted.
  void Attach(TOCAVIPlay* P)
  {
    P->SetOnOpen(Bind<&TCounter::Open>(this));
    P->SetOnClose(Bind<&TCounter::Close>(this));
    P->SetOnStart(Bind<&TCounter::Start>(this));
    P->SetOnStop(Bind<&TCounter::Stop>(this));
  }
};
CORVANE_PUBLISHED(TCounter, C) {}
}  // namespace

TEST_F(AviPlayTest, OpeningSizesThePlayerToTheMovieAndClampsTheRange)
{
  auto* P = NewPlayer();
  ShowForm();
  // A player without a clip starts at frame 1. Opening a clip sets the range to the whole movie, 0
  // to 49 here.
  EXPECT_EQ(P->StartFrame(), 1);
  TCounter Events;
  Events.Attach(P);
  AviClips::TClipSpec Spec;
  Spec.Width = 64;
  Spec.Height = 36;
  Spec.Frames = 50;
  Spec.Rate = 15;
  P->SetFileName(Write(Spec, "fifty.avi"));
  EXPECT_TRUE(P->Opened());
  EXPECT_EQ(Events.Opens, 1);
  EXPECT_EQ(P->FrameCount(), 50);
  EXPECT_EQ(P->Width(), 64);
  EXPECT_EQ(P->Height(), 36);
  EXPECT_EQ(P->StartFrame(), 0);
  EXPECT_EQ(P->StopFrame(), 49);
  P->SetStartFrame(-5);
  P->SetStopFrame(100000);
  EXPECT_EQ(P->StartFrame(), 0);
  EXPECT_EQ(P->StopFrame(), 49);
  // 15 frames a second: 1000 / 15 rounded to the nearest millisecond.
  P->Play(-3, 70000, 1);
  EXPECT_TRUE(P->Active());
  EXPECT_EQ(P->Period(), 67);
  EXPECT_EQ(P->StartFrame(), 0);
  EXPECT_EQ(P->StopFrame(), 49);
  EXPECT_EQ(Events.Starts, 1);
  P->SetActive(false);
  EXPECT_FALSE(P->Active());
  // Turning Active off must also give up the timer; a TimerId of 0 means that none is running.
  EXPECT_EQ(P->TimerId(), 0u);
  EXPECT_EQ(Events.Stops, 1);

  // Without AutoSize the frame is centred and the rest filled with the colour.
  P->SetAutoSize(false);
  P->SetColor(clBlue);
  P->SetBounds(10, 10, 120, 80);
  Pump(50);
  ASSERT_EQ(P->Width(), 120);
  ASSERT_EQ(P->Height(), 80);
  // The 64 by 36 frame sits at (120 - 64) / 2 = 28 and (80 - 36) / 2 = 22, so 60,40 is inside it,
  // while 5,5 and 115,75 lie in the border.
  EXPECT_EQ(PixelAt(P->Handle(), 60, 40), Colour(0));
  EXPECT_EQ(PixelAt(P->Handle(), 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(P->Handle(), 115, 75), RGB(0, 0, 255));
  P->SetStretch(true);
  Pump(50);
  EXPECT_EQ(PixelAt(P->Handle(), 5, 5), Colour(0));

  P->SetFileName("");
  EXPECT_FALSE(P->Opened());
  EXPECT_EQ(Events.Closes, 1);
  delete P;
  EXPECT_EQ(Events.Closes, 1) << "the destructor fires no events";
}

TEST_F(AviPlayTest, EachTickShowsTheNextFrameAndTheRangeRepeatsItsCount)
{
  auto* P = NewPlayer();
  ShowForm();
  TCounter Events;
  Events.Attach(P);
  P->SetFileName(Write(SlowClip(), "slow.avi"));
  ASSERT_TRUE(P->Opened());
  Pump(30);
  EXPECT_EQ(ShownFrame(P, 10), 0);

  P->Play(0, 9, 2);
  ASSERT_TRUE(P->Active());
  // Kept in a variable because the ticks sent after the player has stopped need the old Id.
  const WPARAM Id = P->TimerId();
  std::vector<int> Seen;
  // Two passes of ten frames are twenty pictures. Play shows the first one itself, so nineteen
  // ticks show the rest, and only the twentieth tick ends the playing.
  for (int I = 0; I < 19; ++I) {
    PostTick(P, Id);
    Seen.push_back(ShownFrame(P, 10));
  }
  const std::vector<int> Expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(Seen, Expected);
  EXPECT_TRUE(P->Active());
  EXPECT_EQ(Events.Stops, 0);
  PostTick(P, Id);
  EXPECT_FALSE(P->Active());
  EXPECT_EQ(Events.Stops, 1);
  EXPECT_EQ(ShownFrame(P, 10), 9) << "it stops on the last frame";
  PostTick(P, Id);
  EXPECT_EQ(P->CurrentFrame(), 9) << "a tick after the stop is dropped";

  // Count 0 loops until Active is turned off; a tick of another timer is dropped.
  P->Play(3, 5, 0);
  const WPARAM Loop = P->TimerId();
  Seen.clear();
  for (int I = 0; I < 8; ++I) {
    PostTick(P, Loop);
    Seen.push_back(ShownFrame(P, 10));
  }
  // Play shows frame 3 at once, so the first tick gives 4, and after 5 the range starts again at
  // 3, not at 0.
  EXPECT_EQ(Seen, (std::vector<int>{4, 5, 3, 4, 5, 3, 4, 5}));
  PostTick(P, Loop + 1000);
  EXPECT_EQ(P->CurrentFrame(), 5);
  EXPECT_TRUE(P->Active());
  P->SetActive(false);
  PostTick(P, Loop);
  EXPECT_EQ(P->CurrentFrame(), 5);
  EXPECT_EQ(Events.Stops, 2);
}

TEST_F(AviPlayTest, FramesOfEveryPixelLayoutShowTheirColours)
{
  struct TCase {
    int BitCount;
    std::uint32_t ColoursUsed;
  };
  auto* P = NewPlayer();
  ShowForm();
  int N = 0;
  // For 8 bits, 0 colours used stands for the full palette of 256. With 16 or 11 the palette is
  // shorter and the pixels are still to be matched with the right colours.
  for (const TCase& Case : {TCase{24, 0}, TCase{8, 0}, TCase{8, 16}, TCase{8, 11}}) {
    SCOPED_TRACE(testing::Message() << Case.BitCount << " bits, " << Case.ColoursUsed << " colours used");
    AviClips::TClipSpec S = SlowClip();
    S.BitCount = Case.BitCount;
    S.ColoursUsed = Case.ColoursUsed;
    // Rows are padded to four bytes: 41 pixels take 123 bytes and fill 124 at 24 bits, or take 41
    // and fill 44 at 8 bits. A reader that ignored the padding would shift each row.
    S.Width = 41;  // rows padded
    P->SetFileName(Write(S, "layout" + std::to_string(N++) + ".avi"));
    ASSERT_TRUE(P->Opened());
    P->Play(0, 9, 1);
    for (int I = 1; I <= 9; I += 4) {
      while (P->CurrentFrame() < I) PostTick(P, P->TimerId());
      EXPECT_EQ(Shown(P), Colour(I)) << "frame " << I;
      // The corner is checked besides the centre so that the frame is known to fill the window
      // from its first pixel.
      EXPECT_EQ(PixelAt(P->Handle(), 0, 0), Colour(I)) << "frame " << I;
    }
    P->Stop();
  }
}

TEST_F(AviPlayTest, AClipThatCannotPlayIsRefusedAndTheOldOnePlaysOn)
{
  auto* P = NewPlayer();
  ShowForm();
  const String Good = Write(SlowClip(), "good.avi");
  P->SetFileName(Good);
  // Repeats without end, so the old clip is still playing whenever a bad one is refused.
  P->Play(0, 9, 0);
  PostTick(P, P->TimerId());
  ASSERT_EQ(P->CurrentFrame(), 1);

  const AviClips::TBytes Whole = AviClips::Clip(SlowClip());
  AviClips::TClipSpec RateZero = SlowClip();
  // No frame period can be worked out from a rate of 0.
  RateZero.Rate = 0;
  AviClips::TClipSpec NoVideo = SlowClip();
  NoVideo.WithVideo = false;
  NoVideo.Sound = true;
  AviClips::TClipSpec Mjpeg = SlowClip();
  std::memcpy(Mjpeg.Compression, "MJPG", 5);
  AviClips::TBytes FormatPast = Whole;
  {
    // The video format chunk claims more than its list holds.
    auto At = std::search(FormatPast.begin(), FormatPast.end(), "strf", "strf" + 4) - FormatPast.begin();
    // This is the second byte of the chunk's little-endian size, so the chunk now claims at least
    // 0x4000 = 16384 bytes.
    FormatPast[size_t(At) + 5] = 0x40;
  }
  struct TBad {
    const char* Name;
    AviClips::TBytes Bytes;
  };
  const TBad Bad[] = {{"cut.avi", AviClips::TBytes(Whole.begin(), Whole.begin() + Whole.size() / 2)},
                      {"rate0.avi", AviClips::Clip(RateZero)},
                      {"novideo.avi", AviClips::Clip(NoVideo)},
                      {"mjpeg.avi", AviClips::Clip(Mjpeg)},
                      {"formatpast.avi", FormatPast},
                      {"text.avi", AviClips::TBytes{'h', 'e', 'l', 'l', 'o'}}};
  for (const TBad& B : Bad) {
    SCOPED_TRACE(B.Name);
    const String Name = WriteBytes(B.Bytes, B.Name);
    try {
      P->SetFileName(Name);
      ADD_FAILURE() << "opened";
    } catch (const EInvalidOperation& E) {
      // rfind with position 0 matches only at the start: the message must begin with this text,
      // and the reason after it is left open.
      EXPECT_EQ(E.Message().rfind("Cannot open AVI " + Name + ": ", 0), 0u) << E.Message();
    }
    EXPECT_EQ(P->FileName(), Good);
    EXPECT_TRUE(P->Opened());
    EXPECT_TRUE(P->Active());
    const Integer Before = P->CurrentFrame();
    PostTick(P, P->TimerId());
    // One tick moves the old clip on by one frame, with 9 followed by 0, so its timer, range and
    // position have all outlived the refusal.
    EXPECT_EQ(P->CurrentFrame(), (Before + 1) % 10);
  }
  EXPECT_THROW(P->SetFileName(ProgramPath(Dir + "/missing.avi")), EInvalidOperation);

  // Random damage to the head: a clear error or a clip that plays, never a crash.
  std::mt19937 Random(20261213);
  const size_t Head = std::min<size_t>(Whole.size(), 600);
  int Refused = 0;
  for (int Round = 0; Round < 60; ++Round) {
    AviClips::TBytes Damaged = Whole;
    for (int K = 0; K < 3; ++K) Damaged[Random() % Head] = Byte(Random());
    const String Name = WriteBytes(Damaged, "damaged" + std::to_string(Round) + ".avi");
    try {
      P->SetFileName(Name);
      // A damaged clip that does open is replaced at once, so each round starts from the good
      // clip, just as it does after a refusal.
      P->SetFileName(Good);
    } catch (const EInvalidOperation& E) {
      ++Refused;
      EXPECT_EQ(E.Message().rfind("Cannot open AVI ", 0), 0u) << E.Message();
      EXPECT_EQ(P->FileName(), Good);
    }
    ASSERT_TRUE(P->Opened());
  }
  // Makes sure the damage reached something that matters; if every clip had opened, the rounds
  // would have shown nothing about refusals.
  EXPECT_GT(Refused, 0);
}

TEST_F(AviPlayTest, AFormKeepsItsStreamedRangeAndABadClipLeavesThePlayerClosed)
{
  auto* Host = new TPanel(Form);
  Host->SetName("Host");
  Host->SetParent(Form);
  Host->SetBounds(0, 0, 300, 200);
  ShowForm();
  const String Clip = Write(SlowClip(), "form.avi");
  const String Damaged = WriteBytes(AviClips::TBytes{'R', 'I', 'F', 'F'}, "damaged.avi");
  auto Read = [&](const String& FileName, bool Active) {
    // Active and FileName come before the range in this text, so the player has to wait until all
    // of it is read before it opens the clip and starts.
    String Text = "object Host: TPanel\n  object Player: TOCAVIPlay\n    Left = 8\n    Top = 8\n"
                  "    Active = " + String(Active ? "True" : "False") + "\n    FileName = '" + FileName +
                  "'\n    StartFrame = 2\n    StopFrame = 500\n    Repetitions = 3\n    Transparent = False\n  end\nend\n";
    TStringStream In(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(In, Binary);
    Binary.SetPosition(0);
    Binary.ReadComponent(Host);
    return dynamic_cast<TOCAVIPlay*>(Host->FindComponent("Player"));
  };
  TOCAVIPlay* P = Read(Clip, true);
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->Opened());
  EXPECT_TRUE(P->Active());
  // Opening must not reset a range read from a form to the whole movie. It is only held to it: 2
  // stays, and 500 becomes 9, the last of ten frames.
  EXPECT_EQ(P->StartFrame(), 2);
  EXPECT_EQ(P->StopFrame(), 9);
  EXPECT_EQ(P->CurrentFrame(), 2);
  // Written back: the text of the player as read, the range held to the movie.
  const String Text = WidgetsTesting::WrittenText(Host);
  EXPECT_NE(Text.find("StopFrame = 9"), String::npos) << Text;
  EXPECT_NE(Text.find("Repetitions = 3"), String::npos) << Text;
  // Takes the player off Host, so that the second read makes a new one under the same name.
  delete P;

  P = Read(Damaged, true);
  ASSERT_NE(P, nullptr);
  // A bad clip raises nothing while a form is read. The player stays closed but keeps its file
  // name, and its StopFrame stays at 500 because there is no movie to hold it to.
  EXPECT_FALSE(P->Opened());
  EXPECT_FALSE(P->Active());
  EXPECT_EQ(P->FileName(), Damaged);
  EXPECT_EQ(P->StopFrame(), 500);
}

TEST_F(AviPlayTest, ATransparentPlayerShowsItsParentWhereTheFrameHasItsKeyColour)
{
  Form->SetColor(TColor(RGB(0, 128, 64)));
  auto* P = NewPlayer(true);
  ShowForm();
  // No clip: the form shows through.
  Pump(50);
  P->PaintFrame();
  EXPECT_EQ(PixelAt(P->Handle(), 50, 25), RGB(0, 128, 64));

  AviClips::TClipSpec S = SlowClip();
  S.Keyed = true;
  S.Width = 60;
  S.Height = 40;
  P->SetFileName(Write(S, "keyed.avi"));
  P->Play(0, 9, 1);
  PostTick(P, P->TimerId());
  PostTick(P, P->TimerId());
  EXPECT_EQ(Shown(P), Colour(2));
  // The clip has its key colour at the corners and the frame's colour in the middle; 2,2 and 57,37
  // are opposite corners of the 60 by 40 picture.
  EXPECT_EQ(PixelAt(P->Handle(), 2, 2), RGB(0, 128, 64));
  EXPECT_EQ(PixelAt(P->Handle(), 57, 37), RGB(0, 128, 64));

  // A sibling under it changes: the picture under the player is taken again.
  auto* Under = new TPanel(Form);
  Under->SetBevelOuter(bvNone);
  Under->SetColor(TColor(RGB(200, 30, 30)));
  // The player stands at 10,10 on the form, so this panel reaches to 30,30 in the player's own
  // coordinates. It lies under 2,2 but not under 57,37, where the form must still show.
  Under->SetBounds(0, 0, 40, 40);
  Under->SetParent(Form);
  // The panel joined the form later and would otherwise cover the player.
  P->BringToFront();
  Pump(100);
  PostTick(P, P->TimerId());
  EXPECT_EQ(Shown(P), Colour(3));
  EXPECT_EQ(PixelAt(P->Handle(), 2, 2), RGB(200, 30, 30));
  EXPECT_EQ(PixelAt(P->Handle(), 57, 37), RGB(0, 128, 64));
}

TEST_F(AviPlayTest, TheSoundWritesEachSampleOnceAndEveryBufferComesBack)
{
  auto* P = NewPlayer();
  ShowForm();
  AviClips::TClipSpec S;
  S.Sound = true;
  S.Frames = 8;
  S.Rate = 10;  // 800 samples a frame: 6400 in all
  P->SetFileName(Write(S, "sound.avi"));
  ASSERT_TRUE(P->HasAudio());
  P->Play(0, 7, 1);
  TAudioPlay* A = P->Audio();
  if (!A->DeviceOpen()) GTEST_SKIP() << "no waveform output device under this Wine";
  // The whole range went out in buffers of 2048 samples at most, each written once.
  ASSERT_TRUE(PumpUntil([&] { return !P->Active(); }, 5000));
  // At 2048 samples a buffer, 6400 need at least four. A sample written twice or left out would
  // change the total.
  EXPECT_EQ(A->SamplesWritten(), 6400);
  EXPECT_EQ(A->Outstanding(), 0);

  // Stopped half way: the blocks on the device are freed, and late done messages refill nothing.
  P->Play(0, 7, 0);
  ASSERT_TRUE(A->DeviceOpen());
  const Int64 Written = A->SamplesWritten();
  EXPECT_GT(A->Outstanding(), 0);
  P->Stop();
  EXPECT_FALSE(A->DeviceOpen());
  EXPECT_EQ(A->Outstanding(), 0);
  // Gives messages from the freed blocks time to arrive; the unchanged count shows that they
  // started no new writes.
  Pump(100);
  EXPECT_EQ(A->SamplesWritten(), Written);
  EXPECT_EQ(A->Outstanding(), 0);

  // Sound off while playing stops only the sound.
  P->Play(0, 7, 0);
  P->SetPlaySound(false);
  EXPECT_FALSE(A->DeviceOpen());
  EXPECT_TRUE(P->Active());
}

TEST_F(AviPlayTest, PlaysAtRealSpeedToItsLastFrame)
{
  auto* P = NewPlayer();
  ShowForm();
  AviClips::TClipSpec S;
  S.Frames = 12;
  S.Rate = 50;
  P->SetFileName(Write(S, "fast.avi"));
  TCounter Events;
  Events.Attach(P);
  const DWORD Start = GetTickCount();
  P->Play(0, 11, 2);
  ASSERT_TRUE(PumpUntil([&] { return !P->Active(); }, 5000));
  // Two passes of twelve frames have 23 steps between them, 460 ms at 20 ms each. 40 ms are
  // allowed for coarse clocks, so 420 is the least accepted; the upper limit is the five seconds
  // of PumpUntil.
  EXPECT_GE(GetTickCount() - Start, 23u * 20u - 40u) << "23 periods of 20 ms";
  EXPECT_EQ(Events.Stops, 1);
  EXPECT_EQ(ShownFrame(P, 12), 11);
}
