// The hot-key box over the common hot-key control: real keys set HotKey, with the rules of InvalidKeys and
// Modifiers; HotKey set shows in the control; HotKey and Modifiers change together; a form of hot keys read
// and written back.
#include "CommonControlsTesting.h"

#include "ComCtrlsTesting.h"
#include "platform/graphics/Bitmaps.h"

using namespace CommonControlsTesting;

namespace {

class HotKeyTest : public TComCtrlsFixture {
protected:
  THotKey* Box = nullptr;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Form->Font()->SetName("Arial");  // a face of every size
    Box = new THotKey(Form.get());
    Box->SetName("Box");
    Box->SetParent(Form.get());
    Box->SetBounds(20, 20, 160, 25);
  }

  // The width of what the control painted: from its leftmost to its rightmost dark pixel.
  Integer InkWidth()
  {
    Box->Repaint();
    Pump(50);
    Integer Left = -1, Right = -1;
    for (Integer X = 0; X < Box->ClientWidth(); ++X)
      for (Integer Y = 0; Y < Box->ClientHeight(); ++Y)
        if (GetGValue(PixelAt(Box->Handle(), X, Y)) < 90) {
          if (Left < 0) Left = X;
          Right = X;
          break;
        }
    return Left < 0 ? 0 : Right - Left + 1;
  }
  // The name of a key as the keyboard layout gives it ("Ctrl").
  static String KeyName(WORD VirtualKey)
  {
    wchar_t Name[64] = {};
    GetKeyNameTextW(LONG(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC)) << 16, Name, 64);
    return FromWide(Name);
  }
  // The width of Text in the control's font, its parent's.
  Integer TextWidth(const String& Text)
  {
    TBitmap Measure;
    Measure.Canvas()->SetFont(Form->Font());
    return Measure.Canvas()->TextWidth(Text);
  }
};

TEST_F(HotKeyTest, KeysPressedBecomeTheHotKeyWithTheRulesForInvalidCombinations)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Box));
  EXPECT_EQ(Box->HotKey(), TShortCut(scAlt + 'A'));  // at first

  struct TCase {
    const char* Name;
    THKInvalidKeys Invalid;
    THKModifiers Modifiers;
    WORD Key;
    std::initializer_list<WORD> Held;
    TShortCut Expected;
  } Cases[] = {
      {"a combination allowed", {hcNone, hcShift}, {hkAlt}, 'K', {VK_CONTROL, VK_SHIFT},
       TShortCut(scCtrl + scShift + 'K')},
      {"no modifier: Alt is added", {hcNone, hcShift}, {hkAlt}, 'B', {}, TShortCut(scAlt + 'B')},
      {"Shift alone: Alt instead", {hcNone, hcShift}, {hkAlt}, 'F', {VK_SHIFT}, TShortCut(scAlt + 'F')},
      {"other modifiers for an invalid one", {hcNone, hcShift}, {hkCtrl, hkShift}, 'C', {},
       TShortCut(scCtrl + scShift + 'C')},
      {"nothing invalid", {}, {hkAlt}, 'D', {}, TShortCut('D')},
      {"Ctrl invalid too", {hcNone, hcCtrl}, {hkAlt}, 'E', {VK_CONTROL}, TShortCut(scAlt + 'E')},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Box->SetInvalidKeys(Case.Invalid);
    Box->SetModifiers(Case.Modifiers);
    Press(Case.Key, Case.Held);
    EXPECT_EQ(Box->HotKey(), Case.Expected);
  }
  // Modifiers are the hot key's own, whoever set it.
  Press('K', {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(Box->Modifiers(), (THKModifiers{hkShift, hkCtrl}));
}

TEST_F(HotKeyTest, AHotKeySetShowsInTheControlAndOutlivesANewWindow)
{
  Form->Show();
  Box->SetHotKey(TShortCut(scCtrl + 'B'));
  EXPECT_EQ(SendMessageW(Box->Handle(), HKM_GETHOTKEY, 0, 0), LRESULT(MAKEWORD('B', HOTKEYF_CONTROL)));
  // The control draws "Ctrl + B" (the keys' names as the system gives them) in the box's font, and a caret
  // after it; with no hot key, "None".
  EXPECT_NEAR(InkWidth(), TextWidth(KeyName(VK_CONTROL) + " + " + KeyName('B')), 4);
  Box->SetHotKey(0);
  EXPECT_NEAR(InkWidth(), TextWidth("None"), 4);

  // The two change together: the shortcut's modifiers are Modifiers, and new Modifiers make a new hot key.
  Box->SetHotKey(TShortCut(scShift + scAlt + VK_F5));
  EXPECT_EQ(Box->Modifiers(), (THKModifiers{hkShift, hkAlt}));
  Box->SetModifiers({hkCtrl, hkExt});
  EXPECT_EQ(SendMessageW(Box->Handle(), HKM_GETHOTKEY, 0, 0), LRESULT(MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_EXT)));
  EXPECT_EQ(Box->HotKey(), TShortCut(scCtrl + VK_F5));
  HWND Before = Box->Handle();
  Box->RecreateWnd();
  ASSERT_NE(Box->Handle(), Before);
  EXPECT_EQ(SendMessageW(Box->Handle(), HKM_GETHOTKEY, 0, 0), LRESULT(MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_EXT)));
  EXPECT_EQ(Box->Modifiers(), (THKModifiers{hkCtrl, hkExt}));

  // With AutoSize the height follows the font (the form's, which the box takes).
  Form->Font()->SetSize(20);
  const Integer Tall = Box->Height();
  Form->Font()->SetSize(8);
  EXPECT_LT(Box->Height(), Tall - 10);
  Box->SetAutoSize(false);
  Form->Font()->SetSize(20);
  EXPECT_LT(Box->Height(), Tall - 10);
}

TEST_F(HotKeyTest, AFormOfHotKeysReadsAndWritesBack)
{
  // A new box writes its Alt+A, which is not the declared default $41 (A alone), and Modifiers only when
  // they are not [hkAlt]: Plain is the key A alone.
  const String Source =
      "object Form: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 320\n"
      "  Height = 200\n"
      "  object Fresh: THotKey\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 121\n"
      "    Height = 21\n"
      "    HotKey = 32833\n"
      "    TabOrder = 0\n"
      "  end\n"
      "  object Custom: THotKey\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 150\n"
      "    Height = 21\n"
      "    Anchors = [akLeft, akTop, akRight]\n"
      "    AutoSize = False\n"
      "    Constraints.MaxWidth = 300\n"
      "    HotKey = 41026\n"
      "    InvalidKeys = [hcNone, hcShift, hcCtrl]\n"
      "    Modifiers = [hkShift, hkAlt]\n"
      "    TabOrder = 1\n"
      "    OnEnter = CustomEnter\n"
      "  end\n"
      "  object Plain: THotKey\n"
      "    Left = 8\n"
      "    Top = 72\n"
      "    Width = 121\n"
      "    Height = 21\n"
      "    InvalidKeys = []\n"
      "    Modifiers = []\n"
      "    TabOrder = 2\n"
      "  end\n"
      "end\n";
  TForm Loaded(nullptr);
  ComCtrlsTesting::TFormText Text;
  Text.Read(Source, &Loaded);
  auto* Custom = dynamic_cast<THotKey*>(Loaded.FindComponent("Custom"));
  auto* Plain = dynamic_cast<THotKey*>(Loaded.FindComponent("Plain"));
  ASSERT_TRUE(Custom && Plain);
  EXPECT_EQ(SendMessageW(Custom->Handle(), HKM_GETHOTKEY, 0, 0), LRESULT(MAKEWORD('B', HOTKEYF_SHIFT | HOTKEYF_ALT)));
  EXPECT_EQ(Custom->InvalidKeys(), (THKInvalidKeys{hcNone, hcShift, hcCtrl}));
  EXPECT_EQ(Custom->Modifiers(), (THKModifiers{hkShift, hkAlt}));
  EXPECT_EQ(Custom->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  EXPECT_EQ(Custom->Constraints()->MaxWidth(), 300);
  EXPECT_EQ(SendMessageW(Plain->Handle(), HKM_GETHOTKEY, 0, 0), LRESULT('A'));
  EXPECT_EQ(Plain->HotKey(), 0x0041);
  Loaded.Show();
  Loaded.Update();
  Pump(50);
  const String Written = ComCtrlsTesting::Unix(Text.Write(&Loaded));
  EXPECT_NE(Written.find(Source.substr(Source.find("  object Fresh"))), String::npos) << Written;

  // A box made in code writes what the Fresh one does.
  auto* Made = new THotKey(&Loaded);
  Made->SetName("Made");
  Made->SetParent(&Loaded);
  Made->SetBounds(8, 104, 121, 21);
  const String WithMade = ComCtrlsTesting::Unix(Text.Write(&Loaded));
  EXPECT_NE(WithMade.find("  object Made: THotKey\n    Left = 8\n    Top = 104\n    Width = 121\n    Height = 21\n"
                          "    HotKey = 32833\n    TabOrder = 3\n  end\n"),
            String::npos)
      << WithMade;
}

}  // namespace
