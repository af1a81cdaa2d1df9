// Menus on real windows: the HMENU kept in step with the items, commands, clicks and shortcut keys reaching
// OnClick, popup menus shown, chosen from and dismissed, and the items' images as the screen shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "WidgetsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/WidgetsStartup.h"

using namespace WidgetsTesting;

namespace {

class TMenuLog : public TObject {
  CORVANE_CLASS(TMenuLog, TObject, "MenusTest")
public:
  TMenuLog() = default;
  std::vector<String> Entries;
  std::function<void()> OnPopupAction;

  void Click(TObject* Sender) { Entries.push_back(static_cast<TComponent*>(Sender)->Name()); }
  void Popup(TObject*)
  {
    Entries.push_back("Popup");
    if (OnPopupAction) OnPopupAction();
  }
  void KeyDown(TObject*, Word& Key, TShiftState) { Entries.push_back("KeyDown " + std::to_string(Key)); }
  Integer Count(const String& Entry) const { return Integer(std::count(Entries.begin(), Entries.end(), Entry)); }
};

// What TForm keeps protected.
class TMenuTestForm : public TForm {
  CORVANE_CLASS(TMenuTestForm, TForm, "MenusTest")
public:
  explicit TMenuTestForm(TComponent* AOwner) : TForm(AOwner) {}
  using TControl::SetPopupMenu;
  using TScrollingWinControl::SetAutoScroll;
  using TWinControl::FOnKeyDown;
};

// The text of the item at Pos of Menu.
String MenuText(HMENU Menu, UINT Pos)
{
  wchar_t Buffer[128]{};
  GetMenuStringW(Menu, Pos, Buffer, 128, MF_BYPOSITION);
  String Result;
  for (wchar_t* P = Buffer; *P; ++P) Result += char(*P);  // the tests' captions are ASCII
  return Result;
}

class MenusTest : public ::testing::Test {
protected:
  // A form with a main menu: File (Open Ctrl+O, a separator, Exit) and View (two radio items of a group).
  std::unique_ptr<TMenuTestForm> NewForm()
  {
    auto Form = std::make_unique<TMenuTestForm>(nullptr);
    Form->SetName("Form");
    Form->SetBounds(80, 80, 320, 240);
    Menu = new TMainMenu(Form.get());
    Menu->SetName("MainMenu");
    FileItem = AddItem(Menu->Items(), "FileItem", "&File");
    Open = AddItem(FileItem, "Open", "&Open");
    Open->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
    AddItem(FileItem, "Line", "-");
    Exit = AddItem(FileItem, "Exit", "E&xit");
    ViewItem = AddItem(Menu->Items(), "ViewItem", "&View");
    Small = AddItem(ViewItem, "Small", "Small");
    Large = AddItem(ViewItem, "Large", "Large");
    for (TMenuItem* Radio : {Small, Large}) {
      Radio->SetRadioItem(true);
      Radio->SetGroupIndex(1);
    }
    Form->SetMenu(Menu);
    return Form;
  }

  TMenuItem* AddItem(TMenuItem* Parent, const String& Name, const String& Caption)
  {
    auto* Item = new TMenuItem(Parent->Owner() ? Parent->Owner() : Menu->Owner());
    Item->SetName(Name);
    Item->SetCaption(Caption);
    Item->SetOnClick(Bind<&TMenuLog::Click>(&Log));
    Parent->Add(Item);
    return Item;
  }

  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  TMenuLog Log;
  TMainMenu* Menu = nullptr;
  TMenuItem *FileItem = nullptr, *Open = nullptr, *Exit = nullptr, *ViewItem = nullptr, *Small = nullptr,
            *Large = nullptr;
};
}  // namespace

CORVANE_PUBLISHED(TMenuLog, C) {}
CORVANE_PUBLISHED(TMenuTestForm, C) {}

TEST_F(MenusTest, TheMainMenuIsOnTheFormsWindowAndFollowsItsItems)
{
  // A form that stores its client size keeps it under the menu bar; the others keep their height.
  auto Sized = NewForm();
  Sized->SetHeight(200);
  Sized->Show();
  Pump();
  EXPECT_EQ(GetMenu(Sized->Handle()), Menu->Handle());
  EXPECT_EQ(Sized->Height(), 200);
  Sized.reset();
  auto Form = NewForm();
  Form->SetAutoScroll(false);
  Form->SetClientHeight(150);
  Form->Show();
  Pump();
  HMENU Bar = GetMenu(Form->Handle());
  ASSERT_EQ(Bar, Menu->Handle());
  EXPECT_EQ(Form->ClientHeight(), 150);
  ASSERT_EQ(GetMenuItemCount(Bar), 2);
  EXPECT_EQ(MenuText(Bar, 0), "&File");
  HMENU FileMenu = GetSubMenu(Bar, 0);
  ASSERT_EQ(FileMenu, FileItem->Handle());
  EXPECT_EQ(MenuText(FileMenu, 0), "&Open\tCtrl+O");
  EXPECT_EQ(GetMenuState(FileMenu, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemID(FileMenu, 2), UINT(Exit->Command()));

  // Changes reach the window's menu at once, in the same HMENUs.
  const HMENU SameBar = Bar, SameFile = FileMenu;
  Exit->SetCaption("&Quit");
  Open->SetEnabled(false);
  Large->SetChecked(true);
  Small->SetChecked(true);  // the other radio item of the group goes off
  EXPECT_FALSE(Large->Checked());
  Bar = GetMenu(Form->Handle());
  ASSERT_EQ(Bar, Menu->Handle());
  FileMenu = GetSubMenu(Bar, 0);
  EXPECT_EQ(Bar, SameBar);
  EXPECT_EQ(FileMenu, SameFile);
  EXPECT_EQ(MenuText(FileMenu, 2), "&Quit");
  EXPECT_NE(GetMenuState(FileMenu, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
  HMENU ViewMenu = GetSubMenu(Bar, 1);
  EXPECT_NE(GetMenuState(ViewMenu, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(ViewMenu, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  Large->SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(Form->Handle()), 1)), 1);
  ViewItem->Delete(1);
  EXPECT_EQ(ViewItem->Count(), 1);
  EXPECT_EQ(Form->FindComponent("Large"), nullptr);  // freed

  // A dialog's frame has none; taken off the form, the bar goes from the window.
  Form->SetBorderStyle(bsDialog);
  EXPECT_EQ(GetMenu(Form->Handle()), nullptr);
  Form->SetBorderStyle(bsSizeable);
  EXPECT_EQ(GetMenu(Form->Handle()), Menu->Handle());
  Form->SetMenu(nullptr);
  Form->Hide();
  Form->Show();
  Pump();
  EXPECT_EQ(GetMenu(Form->Handle()), nullptr);
}

TEST_F(MenusTest, ItemsAreFoundAndInsertedAsTheClassLibraryDoes)
{
  auto Form = NewForm();
  EXPECT_EQ(Menu->FindItem(Exit->Command(), fkCommand), Exit);
  EXPECT_EQ(Menu->FindItem(ShortCut('O', TShiftState{ssCtrl}), fkShortCut), Open);
  EXPECT_EQ(Menu->FindItem(reinterpret_cast<UINT_PTR>(ViewItem->Handle()), fkHandle), ViewItem);
  EXPECT_EQ(Menu->FindItem(0, fkShortCut), nullptr);
  EXPECT_EQ(FindMenuItemByCommand(Open->Command()), Open);
  EXPECT_NE(Open->Command(), Exit->Command());

  EXPECT_THROW(ViewItem->Add(Open), EMenuError);  // already in File
  EXPECT_THROW(FileItem->Items(3), EMenuError);
  auto* Orphan = new TMenuItem(Form.get());
  EXPECT_THROW(ViewItem->Remove(Orphan), EMenuError);
  EXPECT_THROW(ViewItem->Insert(5, Orphan), EMenuError);
  ViewItem->Insert(0, Orphan);
  EXPECT_EQ(Orphan->Parent(), ViewItem);
  EXPECT_EQ(Orphan->MenuIndex(), 0);
  FileItem->Remove(Open);
  EXPECT_EQ(Open->Parent(), nullptr);
  EXPECT_EQ(FileItem->Count(), 2);
  ViewItem->Add(Open);
  EXPECT_EQ(ViewItem->IndexOf(Open), 3);
  // Freeing a command frees its id.
  Word Command = Orphan->Command();
  delete Orphan;
  EXPECT_EQ(FindMenuItemByCommand(Command), nullptr);
  EXPECT_EQ(ViewItem->Count(), 3);
}

TEST_F(MenusTest, AMenuCommandSentOrPostedToTheFormClicksItsItem)
{
  auto Form = NewForm();
  Form->Show();
  Pump();
  SendMessageW(Form->Handle(), WM_COMMAND, Exit->Command(), 0);
  EXPECT_EQ(Log.Entries, std::vector<String>{"Exit"});
  PostMessageW(Form->Handle(), WM_COMMAND, Open->Command(), 0);
  ASSERT_TRUE(PumpUntil([&] { return Log.Entries.size() == 2; }));
  EXPECT_EQ(Log.Entries.back(), "Open");
  // A disabled item is not clicked; a control's notification (lParam set) is not a menu command.
  Open->SetEnabled(false);
  SendMessageW(Form->Handle(), WM_COMMAND, Open->Command(), 0);
  SendMessageW(Form->Handle(), WM_COMMAND, Exit->Command(), LPARAM(Form->Handle()));
  Pump();
  EXPECT_EQ(Log.Entries.size(), 2u);
}

TEST_F(MenusTest, AnItemsShortCutKeyClicksItAndIsNotDelivered)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  Form->SetKeyPreview(true);
  Form->FOnKeyDown = Bind<&TMenuLog::KeyDown>(&Log);
  ASSERT_TRUE(ShowActive(Form.get()));

  SendKey(VK_CONTROL, false);
  SendKey('O', false);
  SendKey('O', true);
  SendKey(VK_CONTROL, true);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("Open") == 1; })) << Log.Entries.size();
  Pump(50);
  EXPECT_EQ(Log.Count("Open"), 1);
  EXPECT_EQ(Log.Count("KeyDown 79"), 0);  // 'O' never reached the form
  EXPECT_EQ(Log.Count("KeyDown 17"), 1);  // Ctrl alone is no shortcut

  // Without Ctrl, or with the item hidden, the key is the form's.
  SendKey('O', false);
  SendKey('O', true);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("KeyDown 79") == 1; }));
  Open->SetVisible(false);
  SendKey(VK_CONTROL, false);
  SendKey('O', false);
  SendKey('O', true);
  SendKey(VK_CONTROL, true);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("KeyDown 79") == 2; }));
  EXPECT_EQ(Log.Count("Open"), 1);

  // An Alt shortcut comes as a system key; it goes to the item, not to the menu bar.
  Exit->SetShortCut(TextToShortCut("Alt+X"));
  SendKey(VK_MENU, false);
  SendKey('X', false);
  SendKey('X', true);
  SendKey(VK_MENU, true);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("Exit") == 1; }));
  Pump(100);
  EXPECT_EQ(GetMenu(Form->Handle()), Menu->Handle());
}

namespace {
// Ends a menu still open after Ms, so that a broken test fails rather than hangs.
class TMenuWatchdog {
public:
  explicit TMenuWatchdog(UINT Ms) : FTimer(SetTimer(nullptr, 0, Ms, &Fire)) {}
  ~TMenuWatchdog() { KillTimer(nullptr, FTimer); }
  static inline bool Fired = false;

private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD)
  {
    Fired = true;
    EndMenu();
  }
  UINT_PTR FTimer;
};
}  // namespace

TEST_F(MenusTest, APopupMenuIsDismissedOrChosenFromByKeysPostedWhileItIsShown)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  ASSERT_TRUE(ShowActive(Form.get()));
  auto* Popup = new TPopupMenu(Form.get());
  Popup->SetName("Popup");
  auto* Cut = AddItem(Popup->Items(), "Cut", "Cu&t");
  AddItem(Popup->Items(), "Paste", "&Paste");
  Popup->SetOnPopup(Bind<&TMenuLog::Popup>(&Log));
  HWND Wnd = Form->Handle();
  TPoint At = Form->ClientToScreen(TPoint{40, 40});

  // Escape posted while it is up closes it: nothing is clicked.
  Log.OnPopupAction = [&] { PostMessageW(Wnd, WM_KEYDOWN, VK_ESCAPE, 0); };
  TMenuWatchdog::Fired = false;
  {
    TMenuWatchdog Watchdog(4000);
    Popup->Popup(At.X, At.Y);
  }
  Pump(100);
  EXPECT_FALSE(TMenuWatchdog::Fired) << "the posted key did not close the menu";
  EXPECT_EQ(Log.Entries, std::vector<String>{"Popup"});

  // Down and Enter choose the first item; its OnClick comes from the message loop after Popup returns.
  Log.OnPopupAction = [&] {
    PostMessageW(Wnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(Wnd, WM_KEYDOWN, VK_RETURN, 0);
  };
  {
    TMenuWatchdog Watchdog(4000);
    Popup->Popup(At.X, At.Y);
    EXPECT_EQ(Log.Count("Cut"), 0);
  }
  EXPECT_TRUE(PumpUntil([&] { return Log.Count("Cut") == 1; }));
  EXPECT_FALSE(TMenuWatchdog::Fired);
  EXPECT_EQ(Cut->Parent(), Popup->Items());
}

TEST_F(MenusTest, ARightClickPopsUpTheControlsPopupMenu)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Popup = new TPopupMenu(Form.get());
  Popup->SetName("Popup");
  AddItem(Popup->Items(), "Cut", "Cu&t");
  Popup->SetOnPopup(Bind<&TMenuLog::Popup>(&Log));
  Form->SetPopupMenu(Popup);
  ASSERT_TRUE(ShowActive(Form.get()));
  HWND Wnd = Form->Handle();
  Log.OnPopupAction = [&] { PostMessageW(Wnd, WM_KEYDOWN, VK_ESCAPE, 0); };

  TMenuWatchdog::Fired = false;
  TMenuWatchdog Watchdog(4000);
  MouseButtonAt(Form->ClientToScreen(TPoint{60, 60}), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("Popup") == 1; }));
  EXPECT_EQ(Popup->PopupComponent(), Form.get());
  Pump(100);
  EXPECT_EQ(Log.Count("Popup"), 1);  // once, though every parent is told of the click
  EXPECT_FALSE(TMenuWatchdog::Fired);

  // Without AutoPopup nothing shows.
  Popup->SetAutoPopup(false);
  MouseButtonAt(Form->ClientToScreen(TPoint{60, 60}), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  Pump(200);
  EXPECT_EQ(Log.Count("Popup"), 1);
}

namespace {
// Checks the radio item it is told of, as a handler of a group's items does.
class TRadioChecker : public TObject {
  CORVANE_CLASS(TRadioChecker, TObject, "MenusTest")
public:
  void Click(TObject* Sender) { static_cast<TMenuItem*>(Sender)->SetChecked(true); }
};
}  // namespace

CORVANE_PUBLISHED(TRadioChecker, C) {}

TEST_F(MenusTest, ClickingTheMenuBarAndChoosingARadioItemChecksItAloneInItsGroup)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  TRadioChecker Checker;
  // A third radio item of another group stays checked whatever the first group does.
  TMenuItem* Other = AddItem(ViewItem, "Other", "Other");
  Other->SetRadioItem(true);
  Other->SetGroupIndex(2);
  Other->SetChecked(true);
  for (TMenuItem* Radio : {Small, Large}) Radio->SetOnClick(Bind<&TRadioChecker::Click>(&Checker));
  Large->SetChecked(true);
  ASSERT_TRUE(ShowActive(Form.get()));
  HWND Wnd = Form->Handle();

  // A real click on "View" opens it; Down and Enter then choose its first item (Small). The clicks land
  // apart, or the second would be a double click.
  auto Choose = [&](int Downs) {
    RECT Bar{};
    ASSERT_TRUE(GetMenuItemRect(Wnd, GetMenu(Wnd), 1, &Bar));
    TMenuWatchdog::Fired = false;
    TMenuWatchdog Watchdog(4000);
    MouseButtonAt(TPoint{Bar.left + 4 * Downs, (Bar.top + Bar.bottom) / 2}, MOUSEEVENTF_LEFTDOWN,
                  MOUSEEVENTF_LEFTUP);
    for (int I = 0; I < Downs; ++I) {
      SendKey(VK_DOWN, false);
      SendKey(VK_DOWN, true);
    }
    SendKey(VK_RETURN, false);
    SendKey(VK_RETURN, true);
    Pump(300);
    EXPECT_FALSE(TMenuWatchdog::Fired) << "the menu stayed open";
  };
  Choose(1);
  ASSERT_TRUE(PumpUntil([&] { return Small->Checked(); }));
  EXPECT_EQ(Log.Count("ViewItem"), 1);  // its drop-down opening clicked the View item
  EXPECT_FALSE(Large->Checked());
  EXPECT_TRUE(Other->Checked());
  HMENU View = GetSubMenu(GetMenu(Wnd), 1);
  EXPECT_NE(GetMenuState(View, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(View, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_NE(GetMenuState(View, 2, MF_BYPOSITION) & MF_CHECKED, 0u);
  MENUITEMINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(View, 0, TRUE, &Info);
  EXPECT_NE(Info.fType & MFT_RADIOCHECK, 0u);

  Choose(2);
  ASSERT_TRUE(PumpUntil([&] { return Large->Checked(); }));
  EXPECT_FALSE(Small->Checked());
  EXPECT_TRUE(Other->Checked());
  View = GetSubMenu(GetMenu(Wnd), 1);
  EXPECT_EQ(GetMenuState(View, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_NE(GetMenuState(View, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
}

TEST_F(MenusTest, APopupMenusShortCutWorksWhileItsControlOrAChildHasTheFocus)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Popup = new TPopupMenu(Form.get());
  AddItem(Popup->Items(), "Paste", "&Paste")->SetShortCut(TextToShortCut("Ctrl+Shift+V"));
  Form->SetPopupMenu(Popup);
  ASSERT_TRUE(ShowActive(Form.get()));
  for (WORD Key : {WORD(VK_CONTROL), WORD(VK_SHIFT), WORD('V')}) SendKey(Key, false);
  for (WORD Key : {WORD('V'), WORD(VK_SHIFT), WORD(VK_CONTROL)}) SendKey(Key, true);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("Paste") == 1; }));
  // Ctrl+V alone is another shortcut: nothing.
  SendKey(VK_CONTROL, false);
  SendKey('V', false);
  SendKey('V', true);
  SendKey(VK_CONTROL, true);
  Pump(150);
  EXPECT_EQ(Log.Count("Paste"), 1);
}

TEST(MenuCaptions, HotkeyMarksAreStrippedAndFindIgnoresThemAndCase)
{
  const struct {
    const char* Caption;
    const char* Stripped;
  } Cases[] = {{"&File", "File"}, {"Save &As...", "Save As..."}, {"Fish && Chips", "Fish & Chips"},
               {"End&", "End"}, {"", ""}, {"-", "-"}};
  for (const auto& Case : Cases) EXPECT_EQ(StripHotkey(Case.Caption), Case.Stripped) << Case.Caption;

  TMenuItem Top(nullptr);
  auto* Save = new TMenuItem(nullptr);
  Save->SetCaption("Save &As...");
  Top.Add(Save);
  EXPECT_EQ(Top.Find("save as..."), Save);
  EXPECT_EQ(Top.Find("&Save As..."), Save);
  EXPECT_EQ(Top.Find("Save"), nullptr);
  // An item of no menu makes its own popup HMENU with its items in it.
  HMENU Handle = Top.Handle();
  ASSERT_NE(Handle, nullptr);
  EXPECT_EQ(GetMenuItemCount(Handle), 1);
  EXPECT_EQ(GetMenuItemID(Handle, 0), UINT(Save->Command()));
}

namespace {
// A paint box and a panel for the right clicks: TControl keeps PopupMenu protected.
class TClickPanel : public TCustomControl {
  CORVANE_CLASS(TClickPanel, TCustomControl, "MenusTest")
public:
  explicit TClickPanel(TComponent* AOwner) : TCustomControl(AOwner) {}
  using TControl::SetPopupMenu;
};
class TClickBox : public TGraphicControl {
  CORVANE_CLASS(TClickBox, TGraphicControl, "MenusTest")
public:
  explicit TClickBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
  using TControl::SetPopupMenu;
};
}  // namespace

CORVANE_PUBLISHED(TClickPanel, C) {}
CORVANE_PUBLISHED(TClickBox, C) {}

TEST_F(MenusTest, ARightClickFindsThePopupMenuOfTheControlUnderTheMouseOrOfItsNearestParent)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* FormPopup = new TPopupMenu(Form.get());
  FormPopup->SetName("FormPopup");
  AddItem(FormPopup->Items(), "Cut", "Cu&t");
  FormPopup->SetOnPopup(Bind<&TMenuLog::Popup>(&Log));
  Form->SetPopupMenu(FormPopup);
  auto* BoxPopup = new TPopupMenu(Form.get());
  BoxPopup->SetName("BoxPopup");
  AddItem(BoxPopup->Items(), "Zoom", "&Zoom");
  BoxPopup->SetOnPopup(Bind<&TMenuLog::Popup>(&Log));
  auto* Panel = new TClickPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(10, 10, 150, 100);
  auto* Box = new TClickBox(Form.get());  // on the panel, drawn by it
  Box->SetParent(Panel);
  Box->SetBounds(80, 20, 50, 50);
  Box->SetPopupMenu(BoxPopup);
  ASSERT_TRUE(ShowActive(Form.get()));
  HWND Wnd = Form->Handle();
  Log.OnPopupAction = [&] { PostMessageW(Wnd, WM_KEYDOWN, VK_ESCAPE, 0); };

  TMenuWatchdog::Fired = false;
  TMenuWatchdog Watchdog(6000);
  MouseButtonAt(Panel->ClientToScreen(TPoint{100, 40}), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("Popup") == 1; }));
  EXPECT_EQ(BoxPopup->PopupComponent(), Box);
  EXPECT_EQ(FormPopup->PopupComponent(), nullptr);
  Pump(300);
  // Beside the box the panel has no popup menu: the click goes on to the form, whose menu pops up for it.
  MouseButtonAt(Panel->ClientToScreen(TPoint{20, 40}), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil([&] { return Log.Count("Popup") == 2; }));
  EXPECT_EQ(FormPopup->PopupComponent(), Form.get());
  Pump(300);
  EXPECT_EQ(Log.Count("Popup"), 2);
  EXPECT_FALSE(TMenuWatchdog::Fired);
}

TEST_F(MenusTest, TheItemSelectedInAMenuGivesTheApplicationItsLongHint)
{
  auto Form = NewForm();
  Open->SetHint("Open|Opens a picture file");
  ViewItem->SetHint("View|How the thumbnails look");
  Form->Show();
  Pump();
  HWND Wnd = Form->Handle();
  HMENU Bar = GetMenu(Wnd);
  SendMessageW(Wnd, WM_MENUSELECT, MAKEWPARAM(Open->Command(), MF_STRING), LPARAM(FileItem->Handle()));
  EXPECT_EQ(Application->Hint(), "Opens a picture file");
  SendMessageW(Wnd, WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP), LPARAM(Bar));  // the View sub-menu
  EXPECT_EQ(Application->Hint(), "How the thumbnails look");
  SendMessageW(Wnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);  // the menu closed
  EXPECT_EQ(Application->Hint(), "");
}

// ---------------------------------------------------------------------------------------------------
// Images

namespace {
std::unique_ptr<TBitmap> Filled(TColor Color)
{
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(16, 16);
  Bitmap->Canvas()->Brush()->SetColor(Color);
  Bitmap->Canvas()->FillRect(Rect(0, 0, 16, 16));
  return Bitmap;
}

// The item at Pos of Menu has an image drawn by its owner.
bool HasImage(HMENU Menu, UINT Pos)
{
  MENUITEMINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = MIIM_BITMAP;
  return GetMenuItemInfoW(Menu, Pos, TRUE, &Info) && Info.hbmpItem == HBMMENU_CALLBACK;
}
}  // namespace

TEST_F(MenusTest, AMainMenusImagesShowLeftOfTheCaptionsGreyedWhenDisabledAndFollowTheirChanges)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  auto* Images = new TImageList(Form.get());
  Images->Add(Filled(clRed).get(), nullptr);
  Images->Add(Filled(clBlue).get(), nullptr);
  Menu->SetImages(Images);
  FileItem->SetImageIndex(1);  // on the bar
  Open->SetImageIndex(0);
  Exit->SetImageIndex(1);
  Exit->SetEnabled(false);
  Small->SetImageIndex(2);  // names no image: shows none
  ASSERT_TRUE(ShowActive(Form.get()));
  Pump(100);
  HWND Wnd = Form->Handle();
  HMENU View = GetSubMenu(GetMenu(Wnd), 1);
  EXPECT_FALSE(HasImage(View, 0));

  // The bar item's image, whole, at the left of the bar item.
  RECT BarItem{}, Frame{};
  ASSERT_TRUE(GetMenuItemRect(Wnd, GetMenu(Wnd), 0, &BarItem));
  GetWindowRect(Wnd, &Frame);
  TBitmap Window;
  CaptureFromScreen(Wnd, Window);
  Integer Blue = 0;
  for (Integer Y = BarItem.top; Y < BarItem.bottom; ++Y)
    for (Integer X = BarItem.left; X < BarItem.right; ++X)
      Blue += Window.Canvas()->Pixels(X - Frame.left, Y - Frame.top) == clBlue;
  EXPECT_EQ(Blue, 16 * 16);

  // The system goes on drawing the caption in the DC it gave for the image: its colours and modes stay.
  TBitmap Scratch;
  Scratch.SetPixelFormat(pf24bit);
  Scratch.SetSize(20, 20);
  HDC DC = Scratch.Canvas()->Handle();
  SetBkMode(DC, TRANSPARENT);
  SetBkColor(DC, RGB(1, 2, 3));
  SetTextColor(DC, RGB(4, 5, 6));
  DRAWITEMSTRUCT Draw{ODT_MENU, 0, Open->Command(), ODA_DRAWENTIRE, 0, HWND(FileItem->Handle()), DC, {0, 0, 20, 20}, 0};
  EXPECT_EQ(SendMessageW(Wnd, WM_DRAWITEM, 0, LPARAM(&Draw)), TRUE);
  EXPECT_EQ(GetBkMode(DC), TRANSPARENT);
  EXPECT_EQ(GetBkColor(DC), RGB(1, 2, 3));
  EXPECT_EQ(GetTextColor(DC), RGB(4, 5, 6));
  EXPECT_EQ(Scratch.Canvas()->Pixels(10, 10), clRed);

  // File opened by a real click: Open's image left of its caption, Exit's greyed in the same column.
  auto OpenFile = [&](TMenuShot& Shot) {
    MouseButtonAt(TPoint{(BarItem.left + BarItem.right) / 2, (BarItem.top + BarItem.bottom) / 2},
                  MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return Shot.Taken; }, 4000));
    Pump(100);
    ASSERT_EQ(Shot.Items.size(), 3u);
  };
  {
    TMenuShot Shot(FileItem->Handle(), 500);
    ASSERT_NO_FATAL_FAILURE(OpenFile(Shot));
    const TRect OpenItem = Shot.Items[0], ExitItem = Shot.Items[2];
    TRect Box, Caption, Greyed;
    EXPECT_EQ(Shot.Count(OpenItem, clRed, &Box), 16 * 16);
    EXPECT_EQ(Box.Width(), 16);
    EXPECT_EQ(Box.Height(), 16);
    ASSERT_GT(Shot.Count(OpenItem, clMenuText, &Caption), 20);
    EXPECT_GT(Caption.Left, Box.Right);
    // Embossed: the shadow over most of the image's place, none of its own colour.
    EXPECT_EQ(Shot.Count(ExitItem, clBlue), 0);
    EXPECT_GT(Shot.Count({Box.Left, ExitItem.Top, Box.Right, ExitItem.Bottom}, clBtnShadow, &Greyed), 16 * 12);
    EXPECT_EQ(Greyed.Left, Box.Left);
  }
  Pump(300);  // apart from the last click

  // New pixels in the list reach the menu; so do a new index, no list, and the list's end.
  Images->Replace(0, Filled(clLime).get(), nullptr);
  {
    TMenuShot Shot(FileItem->Handle(), 500);
    ASSERT_NO_FATAL_FAILURE(OpenFile(Shot));
    EXPECT_EQ(Shot.Count(Shot.Items[0], clLime), 16 * 16);
    EXPECT_EQ(Shot.Count(Shot.Items[0], clRed), 0);
  }
  Small->SetImageIndex(0);
  EXPECT_TRUE(HasImage(View, 0));
  Menu->SetImages(nullptr);
  EXPECT_FALSE(HasImage(View, 0));
  EXPECT_FALSE(HasImage(FileItem->Handle(), 0));
  Menu->SetImages(Images);
  EXPECT_TRUE(HasImage(FileItem->Handle(), 0));
  delete Images;
  EXPECT_EQ(Menu->Images(), nullptr);
  EXPECT_FALSE(HasImage(FileItem->Handle(), 0));
}

TEST_F(MenusTest, APopupMenuShowsItsImagesToo)
{
  TDesktopInputLock Lock;
  auto Form = NewForm();
  ASSERT_TRUE(ShowActive(Form.get()));
  auto* Images = new TImageList(Form.get());
  Images->Add(Filled(clRed).get(), nullptr);
  auto* Popup = new TPopupMenu(Form.get());
  Popup->SetImages(Images);
  AddItem(Popup->Items(), "Cut", "Cu&t")->SetImageIndex(0);
  AddItem(Popup->Items(), "Paste", "&Paste");
  TPoint At = Form->ClientToScreen(TPoint{40, 40});
  TMenuShot Shot(Popup->Handle(), 400);
  Popup->Popup(At.X, At.Y);
  ASSERT_TRUE(Shot.Taken);
  ASSERT_EQ(Shot.Items.size(), 2u);
  TRect Box, Caption;
  EXPECT_EQ(Shot.Count(Shot.Items[0], clRed, &Box), 16 * 16);
  ASSERT_GT(Shot.Count(Shot.Items[0], clMenuText, &Caption), 20);
  EXPECT_GT(Caption.Left, Box.Right);
  EXPECT_EQ(Shot.Count(Shot.Items[1], clRed), 0);
}

TEST_F(MenusTest, AMenusImagesAreWrittenAsAReferenceInTheClassLibrarysOrderAndReadBack)
{
  if (!GetClass("TMenuTestForm")) RegisterClass(TMenuTestForm::StaticClass());
  auto Form = std::make_unique<TMenuTestForm>(nullptr);
  Form->SetName("Form");
  auto* Popup = new TPopupMenu(Form.get());
  Popup->SetName("Popup");
  Popup->SetAlignment(paRight);
  auto* Cut = new TMenuItem(Form.get());
  Cut->SetName("Cut");
  Cut->SetImageIndex(1);
  Popup->Items()->Add(Cut);
  auto* Images = new TImageList(Form.get());  // after the menu: read, the reference waits for it
  Images->SetName("Images");
  Popup->SetImages(Images);

  const String Text = WrittenText(Form.get());
  EXPECT_NE(Text.find("  object Popup: TPopupMenu\n    Images = Images\n    Alignment = paRight\n"), String::npos)
      << Text;
  Form.reset();  // the name is the read form's
  TStringStream Layout(Text);
  std::unique_ptr<TMenuTestForm> Read(TCustomForm::Create<TMenuTestForm>(nullptr, Layout));
  auto* ReadPopup = dynamic_cast<TPopupMenu*>(Read->FindComponent("Popup"));
  ASSERT_NE(ReadPopup, nullptr);
  EXPECT_EQ(ReadPopup->Images(), Read->FindComponent("Images"));
  ASSERT_EQ(ReadPopup->Items()->Count(), 1);
  EXPECT_EQ(ReadPopup->Items()->Items(0)->ImageIndex(), 1);
  EXPECT_EQ(WrittenText(Read.get()), Text);
}
