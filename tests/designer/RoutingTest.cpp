// How the designer sits between a designed form's messages and its controls, and how it lets go of what
// goes: WM_MOVE and WM_SIZE delivered once, a child's WM_COMMAND left to the child, the main menu's
// commands to their component editor, components freed in the middle of things, activation, the icons'
// captions and the handles that fall outside their parent.
#include "DesignerTesting.h"

#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// A window control that counts what reaches it.
class TTestCounting : public TWinControl {
  CORVANE_CLASS(TTestCounting, TWinControl, "RoutingTest")
public:
  using TWinControl::TWinControl;
  Integer Moves = 0, Sizes = 0, Commands = 0;

private:
  void WMMove(TMessage& Message)
  {
    ++Moves;
    InheritedMessage(Message);
  }
  void WMSize(TMessage& Message)
  {
    ++Sizes;
    InheritedMessage(Message);
  }
  void CNCommand(TMessage& Message)
  {
    ++Commands;
    InheritedMessage(Message);
  }
};

// A menu item with a component editor that counts its runs.
class TTestMenuItem : public TMenuItem {
  CORVANE_CLASS(TTestMenuItem, TMenuItem, "RoutingTest")
public:
  using TMenuItem::TMenuItem;
  static inline Integer Edits = 0;
};

class TTestMenuItemEditor : public TComponentEditor {
  CORVANE_CLASS(TTestMenuItemEditor, TComponentEditor, "RoutingTest")
public:
  using TComponentEditor::TComponentEditor;
  void Edit() override { ++TTestMenuItem::Edits; }
};

class TCloseLog : public TObject {
  CORVANE_CLASS(TCloseLog, TObject, "RoutingTest")
public:
  Integer Closes = 0;
  void Closed(TObject*) { ++Closes; }
};

}  // namespace

CORVANE_PUBLISHED(TTestCounting, C)
{
  C.Message(WM_MOVE, &TTestCounting::WMMove);
  C.Message(WM_SIZE, &TTestCounting::WMSize);
  C.Message(CN_COMMAND, &TTestCounting::CNCommand);
}
CORVANE_PUBLISHED(TTestMenuItem, C) {}
CORVANE_PUBLISHED(TTestMenuItemEditor, C) {}
CORVANE_PUBLISHED(TCloseLog, C) {}

namespace {

const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  Menu = MainMenu1",
    "  object Counting1: TTestCounting",
    "    Left = 16",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "  end",
    "  object Panel1: TPanel",
    "    Left = 16",
    "    Top = 64",
    "    Width = 200",
    "    Height = 100",
    "    object Button1: TButton",
    "      Left = 8",
    "      Top = 8",
    "      Width = 75",
    "      Height = 25",
    "      OnClick = Button1Click",
    "    end",
    "  end",
    "  object Button2: TButton",
    "    Left = 350",
    "    Top = 200",
    "    Width = 75",
    "    Height = 25",
    "    OnClick = Button2Click",
    "  end",
    "  object MainMenu1: TMainMenu",
    "    Left = 320",
    "    Top = 24",
    "    object File1: TTestMenuItem",
    "      Caption = 'File'",
    "      object Open1: TTestMenuItem",
    "        Caption = 'Open'",
    "      end",
    "    end",
    "  end",
    "  object OpenDialog1: TOpenDialog",
    "    Left = 320",
    "    Top = 80",
    "  end",
    "end",
});

class Routing : public TDesignFixture {
protected:
  Routing()
  {
    RegisterClasses({TTestCounting::StaticClass(), TTestMenuItem::StaticClass()});
    RegisterComponentEditor<TTestMenuItemEditor>(TTestMenuItem::StaticClass());
    // Menu items are designed through their menu, never as icons of the form.
    const TClass NoIcon[] = {TTestMenuItem::StaticClass()};
    OCApplication->ClassItems()->RegisterNoIconClasses(NoIcon);
  }
};

TEST_F(Routing, AMoveOrASizeReachesTheControlOnceAndIsReportedOnce)
{
  Design(Sample);
  auto* Counting = static_cast<TTestCounting*>(Control("Counting1"));
  Counting->Moves = Counting->Sizes = 0;
  Counting->SetBounds(20, 20, 80, 30);
  EXPECT_EQ(Counting->Moves, 1);
  EXPECT_EQ(Counting->Sizes, 1);
  Pump(50);
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);
  EXPECT_TRUE(Designer->GetModified());
}

TEST_F(Routing, AChildsCommandGoesToTheChildAndAMenuCommandToItsItemsEditor)
{
  Design(Sample);
  auto* Counting = static_cast<TTestCounting*>(Control("Counting1"));
  auto* Open = static_cast<TMenuItem*>(Find("Open1"));
  auto* File = static_cast<TMenuItem*>(Find("File1"));
  TTestMenuItem::Edits = 0;
  SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(Open->Command(), BN_CLICKED), LPARAM(Counting->Handle()));
  EXPECT_EQ(Counting->Commands, 1);
  EXPECT_EQ(TTestMenuItem::Edits, 0);
  SendMessageW(Form->Handle(), WM_COMMAND, Open->Command(), 0);
  EXPECT_EQ(TTestMenuItem::Edits, 1);
  SendMessageW(Form->Handle(), WM_COMMAND, File->Command(), 0);  // a top-level item drops down
  SendMessageW(Form->Handle(), WM_COMMAND, 0xFFF0, 0);           // nobody's
  EXPECT_EQ(TTestMenuItem::Edits, 1);
}

TEST_F(Routing, AComponentFreedAnywhereLeavesTheDesigner)
{
  Design(Sample);
  Designer->SelectComponent(Find("Button2"));
  Designer->AddToSelection(Find("OpenDialog1"));
  Designer->SetComponentOwner(Find("Panel1"));
  delete Find("OpenDialog1");
  EXPECT_EQ(Selected(), "Button2");
  EXPECT_EQ(Names(Designer->InspectorSelection()), "Button2");
  EXPECT_EQ(Designer->Icons()->Count(), 1);  // the menu's
  EXPECT_TRUE(Designer->Handles()->Visible());  // the one left has its handles again
  delete Find("Panel1");
  EXPECT_FALSE(Designer->ComponentOwner());

  // Freed in the middle of a drag: the drag ends and the release moves nothing.
  TPoint From = At("Button2", 10, 10);
  Press(From);
  MoveTo({From.X - 30, From.Y - 20});
  ASSERT_TRUE(Designer->Dragging());
  delete Find("Button2");
  EXPECT_FALSE(Designer->Dragging());
  MoveTo({From.X - 40, From.Y - 20});
  Release();
  EXPECT_EQ(Selected(), "");
  EXPECT_FALSE(Designer->Handles()->Control());

  // Freed in the middle of a band in it: the band ends.
  Designer->SelectComponent(nullptr);
  auto* Holder = new TPanel(Form.get());
  Holder->SetName("Holder");
  Holder->SetParent(Form.get());
  Holder->SetBounds(200, 100, 150, 150);
  Pump(50);
  Press(At("Holder", 10, 10), {VK_CONTROL});
  MoveTo(At("Holder", 60, 60));
  ASSERT_TRUE(Designer->Banding());
  delete Holder;
  EXPECT_FALSE(Designer->Banding());
  Release({VK_CONTROL});
  EXPECT_EQ(Selected(), "");
}

TEST_F(Routing, ActivationTellsTheInspectorAndTheLastOneOffHidesIt)
{
  Open(Sample);
  TOCFormDesigner Second;
  TForm Other(nullptr);
  Second.SetForm(&Other);
  const Integer Before = ActiveDesignerCount;
  Designer->SetActive(true);
  Second.SetActive(true);
  EXPECT_EQ(ActiveDesignerCount, Before + 2);
  EXPECT_EQ(Bus.Count(OCM_SHOWINSPECTOR), 2);
  Designer->SetActive(false);
  EXPECT_EQ(Bus.Count(OCM_HIDEINSPECTOR), 0);
  Second.SetActive(false);
  EXPECT_EQ(Bus.Count(OCM_HIDEINSPECTOR), 1);
  EXPECT_TRUE(Form->ComponentState().Contains(csDesigning) == false);
  EXPECT_EQ(Designer->Icons()->Count(), 0);
  Other.SetDesigner(nullptr);
}

TEST_F(Routing, IconsShowTheirNamesInTheFormsColourAndHandlesOutsideTheirParentHide)
{
  Design(Sample);
  Designer->SetShowCaptions(true);
  TComponentContainer* Icon = Designer->IconOf(Find("OpenDialog1"));
  ASSERT_TRUE(Icon);
  EXPECT_TRUE(IsWindowVisible(Icon->Caption()->Handle()));
  EXPECT_EQ(Icon->Caption()->Text(), "OpenDialog1");
  Find("OpenDialog1")->SetName("Chooser");
  EXPECT_EQ(Icon->Caption()->Text(), "Chooser");
  Form->SetColor(clTeal);
  Pump(100);
  EXPECT_EQ(Icon->Caption()->Color(), clTeal);
  Designer->SetShowCaptions(false);
  EXPECT_FALSE(IsWindowVisible(Icon->Caption()->Handle()));

  // Button2 reaches past the form's right edge: its right-hand handles are out of sight.
  Designer->SelectComponent(Find("Button2"));
  for (Integer P : {3, 5, 8}) {
    RECT R{};
    GetWindowRect(Designer->Handles()->Handles(P)->Handle(), &R);
    POINT TopLeft{R.left, R.top};
    ScreenToClient(Form->Handle(), &TopLeft);
    EXPECT_EQ(TopLeft.x, -10002) << P;
  }
  RECT Left{};
  GetWindowRect(Designer->Handles()->Handles(1)->Handle(), &Left);
  EXPECT_EQ(Left.left + 2, At("Button2", 0, 0).X);

  // The grid steps never go below 2.
  Designer->SetGridStepX(0);
  Designer->SetGridStepY(1);
  EXPECT_EQ(Designer->GridStepX(), 2);
  EXPECT_EQ(Designer->GridStepY(), 2);
}

TEST_F(Routing, ClosingTheFormAsksTheDesignerAndReadOnlyRefusesEdits)
{
  Design(Sample);
  TCloseLog Log;
  Designer->OnClose = Bind<&TCloseLog::Closed>(&Log);
  Designer->SetHideOnClose(true);
  SendMessageW(Form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(Log.Closes, 1);
  EXPECT_FALSE(IsWindowVisible(Form->Handle()));
  EXPECT_TRUE(Find("Button2"));  // the form is not closed: the designer decides

  Designer->SetReadOnly(true);
  Designer->SelectComponent(Find("Button2"));
  Designer->CopySelection();
  Designer->DeleteSelection();
  Designer->PasteSelection();
  EXPECT_TRUE(Find("Button2"));
  EXPECT_FALSE(Find("Button3"));
  Designer->SetReadOnly(false);
  EXPECT_FALSE(Designer->GetReadOnly());

  // The handler names the form's events use, for one event type, sorted and once each.
  std::vector<String> Names;
  Designer->GetMethods(GetTypeData(GetPropInfo(Find("Button2"), "OnClick")->PropType()),
                       [&](const String& Name) { Names.push_back(Name); });
  EXPECT_EQ(Names, (std::vector<String>{"Button1Click", "Button2Click"}));
}

}  // namespace
