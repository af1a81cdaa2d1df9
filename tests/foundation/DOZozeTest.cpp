// The image menu under Wine: its refusals, the items it draws (and gives back), measuring, the File menu and
// a popup menu opened for real with their pixels read, the raised bar item under the mouse, Alt+letter, form
// files, and a background fill hooking the same form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "OCEditTesting.h"
#include "foundation/DOZoze.h"
#include "foundation/FormFill.h"
#include "platform/classes/TypInfo.h"
#include "platform/widgets/ComCtrlsTesting.h"
#include "platform/widgets/WidgetsTesting.h"
#include "platform/win/WinUtils.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;
using WidgetsTesting::TMenuShot;

namespace {
// The name of the menu item clicked last.
class TClickLog : public TObject {
  CORVANE_CLASS(TClickLog, TObject, "DOZozeTest")
public:
  void Clicked(TObject* Sender) { Last = static_cast<TComponent*>(Sender)->Name(); }
  String Last;
};
}  // namespace

CORVANE_PUBLISHED(TClickLog, C) {}

namespace {

std::unique_ptr<TBitmap> Filled(TColor Color, Integer Size = 16)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Size, Size);
  Bitmap->Canvas()->Brush()->SetColor(Color);
  Bitmap->Canvas()->FillRect(Rect(0, 0, Size, Size));
  // The bottom-left pixel is the transparent colour: one of the menu's, so the square stays whole inside.
  Bitmap->Canvas()->SetPixels(0, Size - 1, clMenu);
  return Bitmap;
}

// The item at Pos of Menu as the system holds it: owner-drawn (with its data) or a string.
struct TSystemItem {
  bool OwnerDrawn = false;
  ULONG_PTR Data = 0;
};
TSystemItem SystemItem(HMENU Menu, UINT Pos)
{
  MENUITEMINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = MIIM_FTYPE | MIIM_DATA;
  GetMenuItemInfoW(Menu, Pos, TRUE, &Info);
  return {(Info.fType & MFT_OWNERDRAW) != 0, Info.dwItemData};
}

class DOZozeTest : public TOCEditFixture {
protected:
  DOZozeTest()
  {
    Main = new TMainMenu(Form);
    Main->SetName("Main");
    FileItem = Add(Main->Items(), "FileItem", "&File");
    Open = Add(FileItem, "Open", "&Open...");
    Save = Add(FileItem, "Save", "&Save");
    Save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
    Add(FileItem, "Line", "-");
    Exit = Add(FileItem, "Exit", "E&xit");
    Exit->SetEnabled(false);
    EditItem = Add(Main->Items(), "EditItem", "&Edit");
    Hidden = Add(EditItem, "Hidden", "&Hidden");
    Hidden->SetVisible(false);
    Copy = Add(EditItem, "Copy", "&Copy");
    Paste = Add(EditItem, "Paste", "&Paste");
    Form->SetMenu(Main);
  }

  TMenuItem* Add(TMenuItem* Parent, const String& Name, const String& Caption)
  {
    auto* Item = new TMenuItem(Form);
    Item->SetName(Name);
    Item->SetCaption(Caption);
    Item->SetOnClick(Bind<&TClickLog::Clicked>(&Clicks));
    Parent->Add(Item);
    return Item;
  }

  TDOZoze* NewMenu()
  {
    auto* Menu = new TDOZoze(Form);
    Menu->SetName("Zoze");
    return Menu;
  }
  TItemInfo* Entry(TDOZoze* Menu, TMenuItem* Item, TBitmap* Image)
  {
    auto* Info = static_cast<TItemInfo*>(Menu->MenuItems()->Add());
    Info->SetMenuItem(Item);
    Info->SetImage(Image);
    return Info;
  }

  TMainMenu* Main = nullptr;
  TMenuItem *FileItem, *Open, *Save, *Exit, *EditItem, *Hidden, *Copy, *Paste;
  TClickLog Clicks;
};

String Refusal(const std::function<void()>& Step)
{
  try {
    Step();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "nothing refused";
}

TEST_F(DOZozeTest, OneMenuAFormOneEntryAnItemAndNoImagesOnTheBar)
{
  TDOZoze* Menu = NewMenu();
  TItemInfo* OpenInfo = Entry(Menu, Open, Filled(clRed).get());
  auto* Other = static_cast<TItemInfo*>(Menu->MenuItems()->Add());
  struct TCase {
    const char* What;
    std::function<void()> Step;
    const char* Message;
  };
  const TCase Cases[] = {
      {"a second menu", [&] { new TDOZoze(Form); }, "Only one instance of DOZoze can be placed on the form."},
      {"an item held", [&] { Other->SetMenuItem(Open); }, "Information for this menuitem is already entered."},
      {"its own item again", [&] { OpenInfo->SetMenuItem(Open); }, "Information for this menuitem is already entered."},
      {"a bar item's image",
       [&] {
         Other->SetMenuItem(EditItem);
         Other->SetImage(Filled(clBlue).get());
       },
       "Main menu items can't contain image"},
      {"a negative width", [&] { Menu->SetImageWidth(-1); }, "Invalid property value"},
      {"a negative height", [&] { Menu->SetImageHeight(-2); }, "Invalid property value"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(Refusal(Case.Step), Case.Message) << Case.What;
  EXPECT_EQ(Menu->MenuItems()->Count(), 2);
  EXPECT_EQ(Other->MenuItem(), EditItem);
  EXPECT_TRUE(Other->Image()->Empty());
  EXPECT_EQ(Menu->ImageWidth(), 16);
  EXPECT_EQ(Menu->ImageHeight(), 16);
  EXPECT_EQ(OpenInfo->DisplayName(), "Open");

  // An item with an image that moves to the bar loses it.
  OpenInfo->SetMenuItem(FileItem);
  EXPECT_TRUE(OpenInfo->Image()->Empty());
}

TEST_F(DOZozeTest, ItemsAreDrawnByTheMenuThroughEveryRefillAndGivenBackWhenTheirEntryGoes)
{
  TDOZoze* Menu = NewMenu();
  HMENU File = FileItem->Handle(), Edit = EditItem->Handle();
  TItemInfo* OpenInfo = Entry(Menu, Open, Filled(clRed).get());
  TItemInfo* PasteInfo = Entry(Menu, Paste, Filled(clLime).get());
  // The entry's item draws the entry, its siblings themselves, the separator stays one; the bar is untouched.
  EXPECT_EQ(Open->OwnerDrawData(), ULONG_PTR(OpenInfo));
  EXPECT_EQ(Save->OwnerDrawData(), ULONG_PTR(Save));
  EXPECT_EQ(FileItem->Items(2)->OwnerDrawData(), 0u);
  EXPECT_EQ(FileItem->OwnerDrawData(), 0u);
  // Positions in the system's menu skip the hidden item: the data names the item, not its index.
  ASSERT_EQ(GetMenuItemCount(Edit), 2);
  EXPECT_EQ(SystemItem(Edit, 0).Data, ULONG_PTR(Copy));
  EXPECT_EQ(SystemItem(Edit, 1).Data, ULONG_PTR(PasteInfo));
  EXPECT_TRUE(SystemItem(File, 0).OwnerDrawn);
  EXPECT_FALSE(SystemItem(File, 2).OwnerDrawn);

  // A change refills the menu: the items stay owner-drawn.
  Save->SetCaption("Save &as...");
  Open->SetChecked(true);
  EXPECT_EQ(SystemItem(File, 0).Data, ULONG_PTR(OpenInfo));
  EXPECT_EQ(SystemItem(File, 1).Data, ULONG_PTR(Save));

  // The entry moves to another item: the old siblings get their captions back.
  OpenInfo->SetMenuItem(Copy);
  EXPECT_EQ(Open->OwnerDrawData(), 0u);
  EXPECT_EQ(Save->OwnerDrawData(), 0u);
  EXPECT_FALSE(SystemItem(File, 0).OwnerDrawn);
  EXPECT_EQ(Copy->OwnerDrawData(), ULONG_PTR(OpenInfo));

  // A deleted item takes its entry with it; its siblings keep drawing while another entry is among them.
  delete Copy;
  Copy = nullptr;
  ASSERT_EQ(Menu->MenuItems()->Count(), 1);
  EXPECT_EQ(Menu->MenuItems()->Items(0), PasteInfo);
  EXPECT_EQ(Paste->OwnerDrawData(), ULONG_PTR(PasteInfo));
  delete Paste;
  EXPECT_EQ(Menu->MenuItems()->Count(), 0);
  EXPECT_EQ(Hidden->OwnerDrawData(), 0u);

  // The menu freed: nothing is left drawing for it.
  Entry(Menu, Save, Filled(clRed).get());
  EXPECT_EQ(Open->OwnerDrawData(), ULONG_PTR(Open));
  delete Menu;
  EXPECT_EQ(Open->OwnerDrawData(), 0u);
  EXPECT_EQ(Save->OwnerDrawData(), 0u);
  EXPECT_FALSE(SystemItem(File, 1).OwnerDrawn);
}

TEST_F(DOZozeTest, MeasuringMakesRoomForTheImageColumnAndLeavesOthersItemsAlone)
{
  TDOZoze* Menu = NewMenu();
  Entry(Menu, Open, Filled(clRed).get());
  Entry(Menu, EditItem, nullptr);  // the bar drawn by the menu, with no images
  Form->HandleNeeded();
  HDC DC = CreateCompatibleDC(nullptr);
  SelectObject(DC, Menu->Font()->Handle());
  auto TextSize = [&](const String& Text) {
    RECT R{0, 0, 0, 0};
    const std::wstring W = ToWide(Text);
    DrawTextW(DC, W.c_str(), -1, &R, DT_CALCRECT | DT_SINGLELINE);
    return SIZE{R.right, R.bottom};
  };
  auto Measure = [&](ULONG_PTR Data) {
    MEASUREITEMSTRUCT M{ODT_MENU, 0, 0, 0, 0, Data};
    const LRESULT Taken = SendMessageW(Form->Handle(), WM_MEASUREITEM, 0, LPARAM(&M));
    return std::make_tuple(Taken, Integer(M.itemWidth), Integer(M.itemHeight));
  };
  SIZE Shortcut{};
  {
    const std::wstring S = ToWide(ShortCutToText(Save->ShortCut()));
    GetTextExtentPoint32W(DC, S.c_str(), Integer(S.size()), &Shortcut);
  }
  // Beside images: the image cell and the text with the widest shortcut of the menu.
  const SIZE Text = TextSize("&Open...");
  auto [Taken, Width, Height] = Measure(Open->OwnerDrawData());
  EXPECT_EQ(Taken, 1);
  EXPECT_EQ(Width, 16 + 8 + Text.cx + Shortcut.cx + 12);
  EXPECT_EQ(Height, std::max<Integer>(Text.cy, 24));
  Menu->SetImageWidth(32);
  Menu->SetImageHeight(40);
  std::tie(Taken, Width, Height) = Measure(Open->OwnerDrawData());
  EXPECT_EQ(Width, 32 + 8 + Text.cx + Shortcut.cx + 12);
  EXPECT_EQ(Height, 48);
  // A bar item: its text, no check column.
  const SIZE Bar = TextSize("&File");
  std::tie(Taken, Width, Height) = Measure(FileItem->OwnerDrawData());
  EXPECT_EQ(Taken, 1);
  EXPECT_EQ(Width, Bar.cx);
  EXPECT_EQ(Height, Bar.cy + 4);
  // Data that is none of the menu's (a stale pointer, an item of no entry's menu) is not touched.
  for (ULONG_PTR Foreign : {ULONG_PTR(0x1234), ULONG_PTR(Hidden), ULONG_PTR(Main)}) {
    MEASUREITEMSTRUCT M{ODT_MENU, 0, 0, 7, 9, Foreign};
    SendMessageW(Form->Handle(), WM_MEASUREITEM, 0, LPARAM(&M));
    EXPECT_EQ(M.itemWidth, 7u);
    EXPECT_EQ(M.itemHeight, 9u);
  }
  DeleteDC(DC);
}

// The first pixel of Colour in each row band of R, from the left: where a caption starts.
Integer FirstX(TMenuShot& Shot, const TRect& R, TColor Colour)
{
  TRect Box;
  return Shot.Count(R, Colour, &Box) ? Box.Left : -1;
}

TEST_F(DOZozeTest, FileOpensByAClickWithBitmapsBesideAlignedCaptionsAndAPopupMenuToo)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TDOZoze* Menu = NewMenu();
  Entry(Menu, Open, Filled(clRed).get());
  Entry(Menu, Exit, Filled(clBlue).get());
  // A background fill hooks the same form: both keep working.
  auto* Fill = new TOCFormFill(Form);
  Fill->SetParent(Form);
  Fill->SetFillType("Harvard");
  ShowForm();
  Pump(100);
  HWND Wnd = Form->Handle();
  RECT BarItem{};
  ASSERT_TRUE(GetMenuItemRect(Wnd, GetMenu(Wnd), 0, &BarItem));
  {
    TMenuShot Shot(FileItem->Handle(), 500);
    ClickAt({(BarItem.left + BarItem.right) / 2, (BarItem.top + BarItem.bottom) / 2});
    ASSERT_TRUE(PumpUntil([&] { return Shot.Taken; }, 4000));
    Pump(100);
    if (const char* Path = std::getenv("CORVANE_MENU_SHOT")) Shot.Image.SaveToFile(Path);
    ASSERT_EQ(Shot.Items.size(), 4u);
    const TRect OpenRow = Shot.Items[0], SaveRow = Shot.Items[1], ExitRow = Shot.Items[3];
    // Open's image whole (less its transparent corner), 3 pixels in, with the caption after it.
    TRect Image;
    EXPECT_EQ(Shot.Count(OpenRow, clRed, &Image), 16 * 16 - 1);
    EXPECT_EQ(Image.Left, OpenRow.Left + 3);
    const Integer OpenText = FirstX(Shot, OpenRow, clMenuText), SaveText = FirstX(Shot, SaveRow, clMenuText);
    EXPECT_GT(OpenText, Image.Right);
    // Save has no image: its caption lines up with Open's ("&S" and "&O" start within a pixel or two).
    EXPECT_NEAR(SaveText, OpenText, 2);
    // Exit is disabled: its image greyed, none of its own colour.
    EXPECT_EQ(Shot.Count(ExitRow, clBlue), 0);
    EXPECT_GT(Shot.Count({ExitRow.Left, ExitRow.Top, ExitRow.Left + 20, ExitRow.Bottom}, clBtnShadow), 16 * 8);
  }
  Pump(300);
  // The sub-menu's opening clicks its item; nothing in it was chosen.
  EXPECT_EQ(Clicks.Last, "FileItem");

  auto* Popup = new TPopupMenu(Form);
  TMenuItem* Cut = Add(Popup->Items(), "Cut", "Cu&t");
  Add(Popup->Items(), "Delete", "&Delete");
  Entry(Menu, Cut, Filled(clRed).get());
  // A smaller image column: the 16-pixel bitmap is clipped to it (its transparent corner falls outside).
  Menu->SetImageWidth(8);
  Menu->SetImageHeight(8);
  TMenuShot Shot(Popup->Handle(), 400);
  const TPoint At = Form->ClientToScreen(TPoint{40, 40});
  Popup->Popup(At.X, At.Y);
  ASSERT_TRUE(Shot.Taken);
  ASSERT_EQ(Shot.Items.size(), 2u);
  TRect Image;
  EXPECT_EQ(Shot.Count(Shot.Items[0], clRed, &Image), 8 * 8);
  EXPECT_EQ(Image.Width(), 8);
  EXPECT_NEAR(FirstX(Shot, Shot.Items[1], clMenuText), FirstX(Shot, Shot.Items[0], clMenuText), 2);
}

TEST_F(DOZozeTest, TheBarItemUnderTheMouseIsRaisedAndLetGoWhenTheMouseLeaves)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TDOZoze* Menu = NewMenu();
  Entry(Menu, FileItem, nullptr);
  ShowForm();
  Pump(100);
  HWND Wnd = Form->Handle();
  RECT Edit{}, Window{};
  ASSERT_TRUE(GetMenuItemRect(Wnd, GetMenu(Wnd), 1, &Edit));
  GetWindowRect(Wnd, &Window);
  auto Pixel = [&](Integer X, Integer Y) {
    HDC DC = GetWindowDC(Wnd);
    const COLORREF C = GetPixel(DC, X - Window.left, Y - Window.top);
    ReleaseDC(Wnd, DC);
    return C;
  };
  WidgetsTesting::MoveMouseTo({(Edit.left + Edit.right) / 2, (Edit.top + Edit.bottom) / 2});
  ASSERT_TRUE(PumpUntil([&] { return Menu->HotItem() == EditItem; }, 2000));
  EXPECT_EQ(Pixel(Edit.left, Edit.top), COLORREF(ColorToRGB(clWindow)));
  EXPECT_EQ(Pixel(Edit.right - 1, Edit.bottom - 2), COLORREF(ColorToRGB(clBtnShadow)));
  WidgetsTesting::MoveMouseTo(Form->ClientToScreen(TPoint{60, 60}));
  ASSERT_TRUE(PumpUntil([&] { return Menu->HotItem() == nullptr; }, 2000));
  EXPECT_EQ(Pixel(Edit.left, Edit.top), COLORREF(ColorToRGB(clMenu)));
}

TEST_F(DOZozeTest, AnAltLetterChoosesAnOwnerDrawnItemCountingVisibleItemsOnly)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TDOZoze* Menu = NewMenu();
  Entry(Menu, Paste, Filled(clRed).get());
  ShowForm();
  // Asked directly: Paste is the second visible item of Edit (Hidden is not shown).
  LRESULT Answer = SendMessageW(Form->Handle(), WM_MENUCHAR, MAKEWPARAM('p', MF_POPUP), LPARAM(EditItem->Handle()));
  EXPECT_EQ(Answer, MAKELRESULT(1, MNC_EXECUTE));
  Answer = SendMessageW(Form->Handle(), WM_MENUCHAR, MAKEWPARAM('h', MF_POPUP), LPARAM(EditItem->Handle()));
  EXPECT_NE(HIWORD(Answer), MNC_EXECUTE);
  // By real keys: Alt+E opens Edit, P chooses Paste.
  TMenuShot Watchdog(EditItem->Handle(), 3000);
  for (WORD Key : {WORD(VK_MENU), WORD('E')}) WidgetsTesting::SendKey(Key, false);
  for (WORD Key : {WORD('E'), WORD(VK_MENU)}) WidgetsTesting::SendKey(Key, true);
  WidgetsTesting::SendKey('P', false);
  WidgetsTesting::SendKey('P', true);
  ASSERT_TRUE(PumpUntil([&] { return !Clicks.Last.empty(); }, 4000));
  EXPECT_EQ(Clicks.Last, "Paste");
}

TEST_F(DOZozeTest, AFormFileKeepsItsEntriesAndItsRefusals)
{
  TDOZoze* Menu = NewMenu();
  Entry(Menu, Open, Filled(clRed, 8).get());
  Entry(Menu, EditItem, nullptr);
  Menu->SetImageWidth(8);
  Menu->SetSunkSelected(false);
  Form->SetScaled(false);
  ComCtrlsTesting::TFormText Text;
  const String Written = Text.Write(Form);
  EXPECT_NE(Written.find("SunkSelected = False"), String::npos);

  auto Read = [&](const String& Source) {
    auto Copy = std::make_unique<TForm>(nullptr);
    Copy->SetScaled(false);
    ComCtrlsTesting::TFormText Reader;
    Reader.Read(Source, Copy.get());
    return Copy;
  };
  {
    auto Copy = Read(Written);
    auto* Again = dynamic_cast<TDOZoze*>(Copy->FindComponent("Zoze"));
    ASSERT_TRUE(Again);
    ASSERT_EQ(Again->MenuItems()->Count(), 2);
    TItemInfo* First = Again->MenuItems()->Items(0);
    ASSERT_TRUE(First->MenuItem());
    EXPECT_EQ(First->MenuItem()->Name(), "Open");
    EXPECT_EQ(First->Image()->Width(), 8);
    EXPECT_EQ(First->MenuItem()->OwnerDrawData(), ULONG_PTR(First));
    EXPECT_EQ(Again->ImageWidth(), 8);
    EXPECT_FALSE(Again->SunkSelected());
    EXPECT_EQ(Text.Write(Copy.get()), Written);
  }
  // The refusals from a file: an entry's item named twice, a second menu. An entry of a bar item with an
  // image reads: the reference comes last and takes the image off.
  auto Replace = [](String S, const String& From, const String& To) {
    const auto At = S.find(From);
    return At == String::npos ? String() : S.replace(At, From.size(), To);
  };
  const String Twice = Replace(Written, "MenuItem = EditItem", "MenuItem = Open");
  const String OnBar = Replace(Written, "MenuItem = Open", "MenuItem = FileItem");
  const auto Objects = Written.find("  object Zoze");
  ASSERT_NE(Objects, String::npos);
  const String Second = Written.substr(0, Objects) + "  object Zoze2: TDOZoze\n  end\n" + Written.substr(Objects);
  ASSERT_FALSE(Twice.empty());
  ASSERT_FALSE(OnBar.empty());
  EXPECT_EQ(Refusal([&] { Read(Twice); }), "Information for this menuitem is already entered.");
  {
    auto Copy = Read(OnBar);
    auto* Again = dynamic_cast<TDOZoze*>(Copy->FindComponent("Zoze"));
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->MenuItems()->Items(0)->MenuItem(), Copy->FindComponent("FileItem"));
    EXPECT_TRUE(Again->MenuItems()->Items(0)->Image()->Empty());
  }
  EXPECT_EQ(Refusal([&] { Read(Second); }), "Only one instance of DOZoze can be placed on the form.");
}

}  // namespace
