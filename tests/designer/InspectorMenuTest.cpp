// The inspector window's right-click menu, opened by a real right click on the grid: the selected
// component's verbs first, then the window's own items with their marks as they stand; choosing a verb runs
// it on the component, choosing a style or the categories switch changes the grid. Keys reach the menu
// while it is up as real key presses, sent from a timer that the menu's own loop dispatches.
#include <functional>

#include "InspectorTesting.h"
#include "platform/design/DsgnIntf.h"

using namespace InspectorTesting;
using WidgetsTesting::Pump;

namespace {

// A button whose component editor offers two verbs and notes which one ran.
class TVerbButton : public TButton {
  CORVANE_CLASS(TVerbButton, TButton, "InspectorMenuTest")
public:
  using TButton::TButton;
  static inline std::vector<Integer> Ran;
};

class TVerbButtonEditor : public TComponentEditor {
  CORVANE_CLASS(TVerbButtonEditor, TComponentEditor, "InspectorMenuTest")
public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 2; }
  String GetVerb(Integer Index) override { return Index == 0 ? "&Tidy Up" : "Re&label"; }
  void ExecuteVerb(Integer Index) override { TVerbButton::Ran.push_back(Index); }
};

// One item of the menu as it was shown: its caption ("-" for a line) and whether it was checked.
struct TShownItem {
  String Caption;
  bool Checked = false;
  bool operator==(const TShownItem&) const = default;
};

// While a menu is up: reads the items of the inspector's own menu, then chooses the item whose caption is
// Choose by Down presses and Enter (Escape when there is no such item). A menu still up 2.5 seconds after that
// is ended, so that a broken test fails rather than hangs.
class TMenuDriver {
public:
  TMenuDriver(TPopupMenu* Menu, String Choose) : FMenu(Menu), FChoose(std::move(Choose))
  {
    Current = this;
    FTimer = SetTimer(nullptr, 0, 100, &Tick);
  }
  ~TMenuDriver()
  {
    KillTimer(nullptr, FTimer);
    Current = nullptr;
  }

  std::vector<TShownItem> Shown;
  bool Read = false;
  bool Ended = false;

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
  {
    TMenuDriver* Self = Current;
    if (!Self) return;
    if (Self->Read) {
      if (++Self->FTicks > 25 && !Self->Ended) {
        Self->Ended = true;
        EndMenu();
      }
      return;
    }
    HWND Up = FindWindowW(L"#32768", nullptr);  // the system's class of a menu shown on the screen
    if (!Up || !IsWindowVisible(Up)) return;
    Self->Read = true;
    HMENU Menu = Self->FMenu->Handle();
    Integer Downs = 0;
    bool Found = false;
    for (int I = 0; I < GetMenuItemCount(Menu); ++I) {
      wchar_t Text[128] = {};
      MENUITEMINFOW Info{};
      Info.cbSize = sizeof Info;
      Info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
      Info.dwTypeData = Text;
      Info.cch = 127;
      GetMenuItemInfoW(Menu, UINT(I), TRUE, &Info);
      const bool Line = Info.fType & MFT_SEPARATOR;
      String Caption;
      for (wchar_t* P = Text; *P; ++P) Caption += char(*P);  // the captions here are ASCII
      TShownItem Item{Line ? String("-") : Caption, (Info.fState & MFS_CHECKED) != 0};
      Self->Shown.push_back(Item);
      if (!Line && !Found) {
        ++Downs;
        Found = Item.Caption == Self->FChoose;
      }
    }
    auto Press = [](WORD Key) {
      WidgetsTesting::SendKey(Key, false);
      WidgetsTesting::SendKey(Key, true);
    };
    if (Found)
      for (Integer I = 0; I < Downs; ++I) Press(VK_DOWN);
    Press(Found ? VK_RETURN : VK_ESCAPE);
  }

  static inline TMenuDriver* Current = nullptr;
  TPopupMenu* FMenu;
  String FChoose;
  UINT_PTR FTimer = 0;
  int FTicks = 0;
};

class InspectorMenu : public TInspectorFixture {
protected:
  InspectorMenu()
  {
    RegisterClasses({TVerbButton::StaticClass()});
    RegisterComponentEditor<TVerbButtonEditor>(TVerbButton::StaticClass());
    TVerbButton::Ran.clear();
    Verbed = new TVerbButton(Designed);
    Verbed->SetName("Verbed1");
    Verbed->SetParent(Designed);
    Verbed->SetBounds(24, 120, 89, 25);
    Window = GetInspectorForm();
    Window->SetBounds(40, 40, 283, 494);
    Window->SelectTab(0);
    Window->SetFormStyle(fsNormal);
    Inspector = Window->Properties;
    Inspector->SetStyle(isDelphi);
    TOIOptions Options = Inspector->Options();
    Options.Include(oiUseGroups);
    Options.Include(oiSmartPopup);
    Inspector->SetOptions(Options);
    ShowDesigned();
    Window->Show();
  }
  ~InspectorMenu() override
  {
    Inspector->SetStyle(isDelphi);
    TOIOptions Options = Inspector->Options();
    Options.Include(oiUseGroups);
    Options.Include(oiSmartPopup);
    Inspector->SetOptions(Options);
  }

  // The inspector's own menu (the one it builds and pops up), found among what it owns.
  TPopupMenu* SmartMenu() const
  {
    for (Integer I = 0; I < Inspector->ComponentCount(); ++I)
      if (auto* Menu = dynamic_cast<TPopupMenu*>(Inspector->Components(I))) return Menu;
    return nullptr;
  }

  // Right-clicks the grid's first value cell and chooses Choose from the menu; what the menu showed.
  std::vector<TShownItem> RightClickAndChoose(const String& Choose)
  {
    TPopupMenu* Menu = SmartMenu();
    if (!Menu) {
      ADD_FAILURE() << "the inspector owns no menu";
      return {};
    }
    EXPECT_TRUE(WidgetsTesting::ShowActive(Window));
    const TPoint At = CellPoint(Inspector, Inspector->TopRow(), 1);
    TMenuDriver Driver(Menu, Choose);
    WidgetsTesting::MouseButtonAt(At, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    WidgetsTesting::PumpUntil([&] { return Driver.Read; }, 4000);
    Pump(200);
    EXPECT_TRUE(Driver.Read) << "no menu came up";
    EXPECT_FALSE(Driver.Ended) << "the menu stayed up";
    return Driver.Shown;
  }

  TVerbButton* Verbed = nullptr;
  TAInspForm* Window = nullptr;
  TObjectInspector* Inspector = nullptr;
};

}  // namespace

CORVANE_PUBLISHED(TVerbButton, C) {}
CORVANE_PUBLISHED(TVerbButtonEditor, C) {}

TEST_F(InspectorMenu, TheSelectedComponentsVerbsComeFirstAndRunOnIt)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Verbed});
  const std::vector<TShownItem> Expected = {
      {"&Tidy Up", false},     {"Re&label", false},         {"-", false},
      {"&Stay on Top", false}, {"Show Categories", true},   {"&Hide", false},
      {"-", false},            {"Delphi Style", true},      {"Visual Basic Style", false},
      {"-", false},            {"H&elp", false},
  };
  EXPECT_EQ(RightClickAndChoose("Re&label"), Expected);
  EXPECT_TRUE(WidgetsTesting::PumpUntil([&] { return !TVerbButton::Ran.empty(); }, 2000));
  EXPECT_EQ(TVerbButton::Ran, std::vector<Integer>{1});
}

TEST_F(InspectorMenu, WithoutOneComponentOrWithoutTheOptionOnlyTheWindowsItemsShow)
{
  WidgetsTesting::TDesktopInputLock Lock;
  auto Captions = [](const std::vector<TShownItem>& Items) {
    std::vector<String> Result;
    for (const TShownItem& Item : Items) Result.push_back(Item.Caption);
    return Result;
  };
  const std::vector<String> WindowItems = {"&Stay on Top", "Show Categories", "&Hide", "-",
                                           "Delphi Style", "Visual Basic Style", "-",     "H&elp"};
  // Two components: no verbs, though each has them alone.
  Select({Verbed, Button1});
  EXPECT_EQ(Captions(RightClickAndChoose("")), WindowItems);
  // One component, but the option is off.
  Select({Verbed});
  TOIOptions Options = Inspector->Options();
  Options.Exclude(oiSmartPopup);
  Inspector->SetOptions(Options);
  EXPECT_EQ(Captions(RightClickAndChoose("")), WindowItems);
  EXPECT_TRUE(TVerbButton::Ran.empty());
}

// The window's own items work from the built menu too: it is a copy, whose items find their handlers by name.
TEST_F(InspectorMenu, TheStyleAndTheCategoriesSwitchAreChosenFromItAndMarkedNextTime)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Button1});
  ASSERT_GE(Inspector->FindRow("::Appearance"), 0) << "categories are on at the start";
  RightClickAndChoose("Visual Basic Style");
  EXPECT_TRUE(WidgetsTesting::PumpUntil([&] { return Inspector->Style() == isVB; }, 2000));
  RightClickAndChoose("Show Categories");
  EXPECT_TRUE(WidgetsTesting::PumpUntil([&] { return !Inspector->Options().Contains(oiUseGroups); }, 2000));
  EXPECT_LT(Inspector->FindRow("::Appearance"), 0);
  EXPECT_GE(Inspector->FindRow("Width"), 0);
  // The next opening marks what the user chose.
  std::vector<TShownItem> Shown = RightClickAndChoose("Delphi Style");
  auto Marked = [&](const String& Caption) {
    for (const TShownItem& Item : Shown)
      if (Item.Caption == Caption) return Item.Checked;
    ADD_FAILURE() << Caption << " is not on the menu";
    return false;
  };
  EXPECT_TRUE(Marked("Visual Basic Style"));
  EXPECT_FALSE(Marked("Delphi Style"));
  EXPECT_FALSE(Marked("Show Categories"));
  EXPECT_TRUE(WidgetsTesting::PumpUntil([&] { return Inspector->Style() == isDelphi; }, 2000));
}
