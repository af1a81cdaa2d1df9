// TMediaPlayer over MCI's wave audio device, with a WAV file the test writes; its buttons, clicked and
// painted.
#include <cstdio>
#include <fstream>

#include "CommonControlsTesting.h"

#include <mmsystem.h>

#include "platform/widgets/MPlayer.h"
#include "support/TestSupport.h"

using namespace CommonControlsTesting;
using namespace MPlayer;

namespace {

// A RIFF/WAVE file of 16-bit mono PCM at 8000 samples a second: Samples samples of a square wave.
String WriteWave(const String& Name, Integer Samples)
{
  String Path = ScratchDir() + "\\" + Name;
  std::ofstream Out(Path, std::ios::binary);
  auto U32 = [&](uint32_t V) { Out.write(reinterpret_cast<const char*>(&V), 4); };
  auto U16 = [&](uint16_t V) { Out.write(reinterpret_cast<const char*>(&V), 2); };
  const uint32_t DataBytes = uint32_t(Samples) * 2;
  Out.write("RIFF", 4);
  U32(36 + DataBytes);         // the size of what follows
  Out.write("WAVEfmt ", 8);
  U32(16);                     // the format chunk's size
  U16(1);                      // PCM
  U16(1);                      // channels
  U32(8000);                   // samples a second
  U32(16000);                  // bytes a second
  U16(2);                      // bytes a sample
  U16(16);                     // bits a sample
  Out.write("data", 4);
  U32(DataBytes);
  for (Integer I = 0; I < Samples; ++I) U16(uint16_t(I % 40 < 20 ? 8000 : -8000));
  return Path;
}

String MciText(DWORD Error)
{
  wchar_t Text[MAXERRORLENGTH] = L"";
  mciGetErrorStringW(Error, Text, MAXERRORLENGTH);
  return FromWide(Text);
}

// What the player's events said.
class TPlayerLog : public TObject {
  CORVANE_CLASS(TPlayerLog, TObject, "MPlayerTest")
public:
  TPlayerLog() = default;
  std::vector<String> Entries;
  std::vector<TMPNotifyValues> Notices;
  bool DoDefault = true;
  TMediaPlayer* Player = nullptr;

  void Click(TObject*, TMPBtnType Button, Boolean& Default)
  {
    Entries.push_back("Click " + GetEnumName(TypeInfo<TMPBtnType>(), Button));
    Default = DoDefault;
  }
  void PostClick(TObject*, TMPBtnType Button)
  {
    Entries.push_back("PostClick " + GetEnumName(TypeInfo<TMPBtnType>(), Button));
  }
  void Notify(TObject*) { Notices.push_back(Player->NotifyValue()); }
};

}  // namespace

CORVANE_PUBLISHED(TPlayerLog, C) {}

namespace {

class MPlayerTest : public TComCtrlsFixture {
protected:
  TMediaPlayer* Player = nullptr;
  TPlayerLog Events;
  String Wave;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Player = new TMediaPlayer(Form.get());
    Player->SetParent(Form.get());
    Player->SetBounds(8, 8, 253, 30);
    Events.Player = Player;
    Player->FOnClick = MPlayer::EMPNotify(Bind<&TPlayerLog::Click>(&Events));
    Player->FOnPostClick = MPlayer::EMPPostNotify(Bind<&TPlayerLog::PostClick>(&Events));
    Player->FOnNotify = TNotifyEvent(Bind<&TPlayerLog::Notify>(&Events));
    Wave = WriteWave("half-second.wav", 4000);
  }

  void OpenWave()
  {
    Player->SetDeviceType(dtWaveAudio);
    Player->SetFileName(Wave);
    Player->Open();
  }

  // The centre of a button in the player's client area.
  TPoint CentreOf(TMPBtnType Button)
  {
    TRect R = Player->ButtonRect(Button);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  // A pixel inside the glyph of Button (left of its centre: every glyph covers it).
  COLORREF GlyphPixel(TMPBtnType Button)
  {
    TPoint C = CentreOf(Button);
    return PixelAt(Player->Handle(), C.X - 1, C.Y);
  }
};

TEST_F(MPlayerTest, AWaveFileOpensWithItsLengthAndPositionInEachTimeFormat)
{
  OpenWave();
  EXPECT_NE(Player->DeviceID(), 0u);
  EXPECT_EQ(Player->Error(), 0);
  EXPECT_EQ(Player->TimeFormat(), tfMilliseconds);
  EXPECT_EQ(Player->Length(), 500);
  EXPECT_EQ(Player->Frames(), 50);  // a tenth of the length
  EXPECT_EQ(Player->Tracks(), 1);
  EXPECT_EQ(Player->Start(), 0);
  EXPECT_EQ(Player->Mode(), mpStopped);
  EXPECT_TRUE(Player->Capabilities().Contains(mpCanPlay));
  EXPECT_FALSE(Player->Capabilities().Contains(mpCanEject));
  // Open's notification comes through the message loop.
  ASSERT_TRUE(PumpUntil([&] { return !Events.Notices.empty(); }));
  EXPECT_EQ(Events.Notices[0], nvSuccessful);

  struct {
    TMPTimeFormats Format;
    Integer Length;
  } const Formats[] = {{tfBytes, 8000}, {tfSamples, 4000}, {tfMilliseconds, 500}};
  for (const auto& F : Formats) {
    Player->SetTimeFormat(F.Format);
    EXPECT_EQ(Player->TimeFormat(), F.Format);
    EXPECT_EQ(Player->Length(), F.Length) << GetEnumName(TypeInfo<TMPTimeFormats>(), F.Format);
  }
  Player->SetPosition(200);
  EXPECT_EQ(Player->Position(), 200);
  Player->SetTimeFormat(tfSamples);
  EXPECT_EQ(Player->Position(), 1600);
  Player->Next();
  EXPECT_EQ(Player->Position(), 4000);
  Player->Previous();
  EXPECT_EQ(Player->Position(), 0);

  Player->Close();
  EXPECT_EQ(Player->DeviceID(), 0u);
  // MCI picks the device from the file's extension as well.
  Player->SetDeviceType(dtAutoSelect);
  Player->Open();
  EXPECT_EQ(Player->Length(), 500);
}

TEST_F(MPlayerTest, MCIErrorsRaiseEMCIDeviceErrorWithMCIsText)
{
  // Nothing open: the player's own message.
  try {
    Player->Play();
    ADD_FAILURE() << "Play without a device";
  } catch (const EMCIDeviceError& E) {
    EXPECT_STREQ(E.what(), "No MCI device open");
  }

  OpenWave();
  struct {
    const char* What;
    std::function<void()> Command;
    DWORD Error;
  } const Cases[] = {
      {"eject", [&] { Player->Eject(); }, MCIERR_UNSUPPORTED_FUNCTION},
      {"frames", [&] { Player->SetTimeFormat(tfFrames); }, MCIERR_BAD_TIME_FORMAT},
      {"missing file",
       [&] {
         Player->SetFileName(ScratchDir() + "\\missing.wav");
         Player->Open();
       },
       MCIERR_FILE_NOT_FOUND},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    try {
      C.Command();
      ADD_FAILURE() << "no error";
    } catch (const EMCIDeviceError& E) {
      EXPECT_EQ(Player->Error(), Integer(C.Error));
      EXPECT_EQ(E.Message(), MciText(C.Error));
      EXPECT_EQ(E.Message(), Player->ErrorMessage());
      EXPECT_FALSE(E.Message().empty());
    }
  }
  // The failed open closed the device that was open before it.
  EXPECT_EQ(Player->DeviceID(), 0u);
}

// Under Wine with no sound card, the wave device opens and measures but cannot play: Play with Wait then
// fails with MCI's error. With an audio device (the test environment gives Wine ALSA's null device) it
// plays to the end and tells so.
TEST_F(MPlayerTest, PlayRunsToTheEndOrFailsClearlyWithoutAnAudioDevice)
{
  Wave = WriteWave("ten-seconds.wav", 80000);
  OpenWave();
  ASSERT_TRUE(PumpUntil([&] { return !Events.Notices.empty(); }));
  Events.Notices.clear();
  if (waveOutGetNumDevs() == 0) {
    Player->SetWait(true);
    try {
      Player->Play();
      ADD_FAILURE() << "played without an audio device";
    } catch (const EMCIDeviceError& E) {
      EXPECT_NE(Player->Error(), 0);
      EXPECT_EQ(E.Message(), Player->ErrorMessage());
    }
    return;
  }
  // A long wave played from near its end: a loaded machine may take a while to come back from Play, and
  // the replay below must not have reached the end by then.
  Player->SetTimeFormat(tfMilliseconds);
  ASSERT_EQ(Player->Length(), 10000);
  Player->SetPosition(Player->Length() - 300);
  ASSERT_TRUE(PumpUntil([&] { return !Events.Notices.empty(); }));  // the seek's
  Events.Notices.clear();
  Player->Play();
  ASSERT_TRUE(PumpUntil([&] { return !Events.Notices.empty(); }, 5000));
  EXPECT_EQ(Events.Notices.back(), nvSuccessful);
  ASSERT_TRUE(PumpUntil([&] { return Player->Mode() == mpStopped; }, 5000));
  EXPECT_EQ(Player->Position(), Player->Length());
  // With AutoRewind it starts again from the start; a Stop ends it early.
  Events.Notices.clear();
  Player->SetNotify(false);
  Player->Play();
  EXPECT_LT(Player->Position(), Player->Length() / 2);
  Player->Stop();
  EXPECT_EQ(Player->Mode(), mpStopped);
  Pump(100);
  EXPECT_EQ(Events.Notices, std::vector<TMPNotifyValues>{nvSuccessful});  // the stop's, not the play's
}

TEST_F(MPlayerTest, AutoEnableFollowsTheDeviceAndClicksGoThroughOnClick)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  // Nothing open: EnabledButtons rule, and OnClick may keep the player from acting.
  Events.DoDefault = false;
  Click(Player, CentreOf(btPlay));
  EXPECT_EQ(Events.Entries, (std::vector<String>{"Click btPlay", "PostClick btPlay"}));

  OpenWave();
  EXPECT_EQ(Player->ActiveButtons(), (TButtonSet{btPlay, MPlayer::btNext, MPlayer::btPrev, btRecord}));
  Player->SetAutoEnable(false);
  EXPECT_EQ(Player->ActiveButtons(), AllButtons);
  Player->SetAutoEnable(true);

  // A disabled button takes no click; an enabled one acts after OnClick.
  Events.Entries.clear();
  Events.DoDefault = true;
  Player->SetTimeFormat(tfMilliseconds);
  Player->SetPosition(300);
  Click(Player, CentreOf(btStop));
  EXPECT_TRUE(Events.Entries.empty());
  Click(Player, CentreOf(MPlayer::btPrev));
  EXPECT_EQ(Events.Entries, (std::vector<String>{"Click btPrev", "PostClick btPrev"}));
  EXPECT_EQ(Player->Position(), 0);
  // The keyboard: arrows move among the buttons, space clicks.
  ASSERT_TRUE(FocusOn(Player));
  Events.Entries.clear();
  Press(VK_LEFT);  // from Prev to Next
  Press(VK_SPACE);
  EXPECT_EQ(Events.Entries, (std::vector<String>{"Click btNext", "PostClick btNext"}));
  EXPECT_EQ(Player->Position(), 500);
}

TEST_F(MPlayerTest, PaintsColouredBlackGreyedAndOnlyTheVisibleButtons)
{
  Form->Show();
  Player->Update();
  auto Rgb = [](TColor C) { return COLORREF(ColorToRGB(C)); };
  EXPECT_EQ(GlyphPixel(btPlay), Rgb(clGreen));
  EXPECT_EQ(GlyphPixel(btStop), Rgb(clRed));
  EXPECT_EQ(PixelAt(Player->Handle(), Player->ButtonRect(btPause).Left + 2, 15), Rgb(clBtnFace));

  Player->SetColoredButtons(TButtonSet{btStop});
  Player->SetEnabledButtons(AllButtons - TButtonSet{btStop, btEject});
  Player->Update();
  EXPECT_EQ(GlyphPixel(btPlay), Rgb(clBlack));
  EXPECT_EQ(GlyphPixel(btStop), Rgb(clBtnShadow));
  EXPECT_EQ(GlyphPixel(btEject), Rgb(clBtnShadow));

  Player->SetVisibleButtons(TButtonSet{btPlay, btStop});
  Player->SetColoredButtons(AllButtons);
  Player->SetEnabledButtons(AllButtons);
  Player->Update();
  EXPECT_EQ(Player->ButtonRect(btStop), Rect(126, 0, 253, 30));
  EXPECT_EQ(Player->ButtonRect(btPause), TRect{});
  EXPECT_EQ(GlyphPixel(btStop), Rgb(clRed));
  EXPECT_EQ(GlyphPixel(btPlay), Rgb(clGreen));
}

}  // namespace
