// Selecting on a designed form by real input: clicks with Shift and Ctrl, a composite's part, bands over a
// panel's children and over icons, a class without an icon, and what the bus hears of each gesture.
#include "DesignerTesting.h"

#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// A control with an inner part it owns itself, as a composite control has.
class TTestComposite : public TPanel {
  CORVANE_CLASS(TTestComposite, TPanel, "SelectionTest")
public:
  explicit TTestComposite(TComponent* AOwner) : TPanel(AOwner)
  {
    auto* Inner = new TEdit(this);
    Inner->SetName("Inner");
    Inner->SetParent(this);
    Inner->SetBounds(10, 10, 60, 21);
  }
};

// A control class whose components never show on the palette or a designed form.
class TTestNoIcon : public TPanel {
  CORVANE_CLASS(TTestNoIcon, TPanel, "SelectionTest")
public:
  using TPanel::TPanel;
};

}  // namespace

CORVANE_PUBLISHED(TTestComposite, C) {}
CORVANE_PUBLISHED(TTestNoIcon, C) {}

namespace {

const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  Caption = 'Form1'",
    "  object Label1: TLabel",
    "    Left = 16",
    "    Top = 200",
    "    Width = 60",
    "    Height = 13",
    "    Caption = 'Label1'",
    "  end",
    "  object Button1: TButton",
    "    Left = 16",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    Caption = 'Button1'",
    "    TabOrder = 0",
    "    OnClick = Button1Click",
    "  end",
    "  object Button2: TButton",
    "    Left = 120",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    Caption = 'Button2'",
    "    TabOrder = 1",
    "  end",
    "  object Panel1: TPanel",
    "    Left = 16",
    "    Top = 64",
    "    Width = 240",
    "    Height = 120",
    "    TabOrder = 2",
    "    object Edit1: TEdit",
    "      Left = 8",
    "      Top = 8",
    "      Width = 100",
    "      Height = 21",
    "      TabOrder = 0",
    "    end",
    "    object Edit2: TEdit",
    "      Left = 8",
    "      Top = 64",
    "      Width = 100",
    "      Height = 21",
    "      TabOrder = 1",
    "    end",
    "  end",
    "  object OpenDialog1: TOpenDialog",
    "    Left = 320",
    "    Top = 24",
    "  end",
    "end",
});

class Selection : public TDesignFixture {};

TEST_F(Selection, ClicksSelectShiftTogglesAndEachGestureIsReportedOnce)
{
  Design(Sample);
  EXPECT_EQ(Selected(), "");
  Click(At("Button1"));
  EXPECT_EQ(Selected(), "Button1");
  EXPECT_EQ(Bus.Count(OCM_SELECTIONCHANGED), 1);
  EXPECT_EQ(Names(Bus.LastList(OCM_SELECTIONCHANGED)), "Button1");
  EXPECT_TRUE(Designer->Handles()->Visible());
  EXPECT_EQ(Designer->Handles()->Control(), Control("Button1"));

  // A click on the one already selected changes nothing: nothing is reported.
  Bus.Clear();
  Click(At("Button1"));
  EXPECT_EQ(Selected(), "Button1");
  EXPECT_EQ(Bus.Count(OCM_SELECTIONCHANGED), 0);

  struct TCase {
    const char* Name;
    std::vector<WORD> Keys;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"Button2", {VK_SHIFT}, "Button1,Button2"},
      {"Label1", {VK_SHIFT}, "Button1,Button2,Label1"},  // a graphic control: its parent routes the click
      {"OpenDialog1", {VK_SHIFT}, "Button1,Button2,Label1,OpenDialog1"},  // an icon
      {"Button2", {VK_SHIFT}, "Button1,Label1,OpenDialog1"},              // Shift-click takes it out
      {"Edit1", {}, "Edit1"},                                             // a plain click starts again
      {"Form1", {}, ""},                                                  // the form: nothing selected
  };
  for (const TCase& Case : Cases) {
    Bus.Clear();
    Click(Case.Name == String("Form1") ? FormPoint(380, 280) : At(Case.Name), Case.Keys);
    EXPECT_EQ(Selected(), Case.Expected) << Case.Name;
    EXPECT_EQ(Bus.Count(OCM_SELECTIONCHANGED), 1) << Case.Name;
  }
  // An empty selection shows the form in the inspector.
  EXPECT_EQ(Names(Bus.LastList(OCM_SELECTIONCHANGED)), "Form1");
  EXPECT_FALSE(Designer->Handles()->Visible());

  // Two left: the last one gets the handles back.
  Click(At("Button1"));
  Click(At("Button2"), {VK_SHIFT});
  Click(At("Label1"), {VK_SHIFT});
  EXPECT_FALSE(Designer->Handles()->Visible());
  Click(At("Label1"), {VK_SHIFT});
  Click(At("Button1"), {VK_SHIFT});
  EXPECT_EQ(Selected(), "Button2");
  EXPECT_EQ(Designer->Handles()->Control(), Control("Button2"));
  EXPECT_TRUE(Designer->Handles()->Visible());
}

TEST_F(Selection, APartOfACompositeSelectsTheCompositeAndAClassWithoutIconIsNeverSelected)
{
  RegisterClasses({TTestComposite::StaticClass(), TTestNoIcon::StaticClass()});
  const TClass NoIcon[] = {TTestNoIcon::StaticClass()};
  OCApplication->ClassItems()->RegisterNoIconClasses(NoIcon);
  Design(Lines({"object Form1: TForm", "  ClientWidth = 400", "  ClientHeight = 300",
                "  object Composite1: TTestComposite", "    Left = 16", "    Top = 16", "    Width = 160",
                "    Height = 60", "  end", "  object Hidden1: TTestNoIcon", "    Left = 16", "    Top = 120",
                "    Width = 100", "    Height = 60", "  end", "end"}));
  auto* Composite = Control("Composite1");
  auto* Inner = dynamic_cast<TControl*>(Composite->FindComponent("Inner"));
  ASSERT_TRUE(Inner);
  Click(Inner->ClientToScreen({4, 4}));
  EXPECT_EQ(Selected(), "Composite1");

  Click(At("Hidden1", 50, 30));
  EXPECT_EQ(Selected(), "");
  Designer->SelectComponent(Find("Hidden1"));
  EXPECT_EQ(Selected(), "");
  Drag(FormPoint(4, 100), FormPoint(200, 200));  // a band over it
  EXPECT_EQ(Selected(), "");
}

TEST_F(Selection, BandsSelectWhatTheyTouchInTheirContainer)
{
  Design(Sample);
  // Ctrl held: a band inside the panel over its two edits, not the panel itself.
  Drag(At("Panel1", 200, 4), At("Panel1", 30, 70), 4, {VK_CONTROL});
  EXPECT_EQ(Selected(), "Edit1,Edit2");

  // On the form: the buttons and the icon it touches, in the form's control order then the icons.
  Bus.Clear();
  Drag(FormPoint(380, 4), FormPoint(60, 30));
  EXPECT_EQ(Selected(), "Button1,Button2,OpenDialog1");
  EXPECT_EQ(Names(Bus.LastList(OCM_SELECTIONCHANGED)), "Button1,Button2,OpenDialog1");
  EXPECT_FALSE(Designer->Handles()->Visible());

  // Shift: the band adds; nothing is touched twice.
  Drag(FormPoint(4, 195), FormPoint(100, 230), 4, {VK_SHIFT});
  EXPECT_EQ(Selected(), "Button1,Button2,OpenDialog1,Label1");

  // A band over nothing selects nothing.
  Drag(FormPoint(300, 200), FormPoint(380, 280));
  EXPECT_EQ(Selected(), "");
}

TEST_F(Selection, KeysWalkToNeighboursAndEscapeSelectsTheParent)
{
  Design(Sample);
  Click(At("Button1"));
  struct TCase {
    WORD Key;
    const char* Expected;
  };
  // Only one axis counts; with nobody in that direction the selection stays.
  const TCase Cases[] = {{VK_RIGHT, "Button2"}, {VK_RIGHT, "OpenDialog1"}, {VK_LEFT, "Panel1"},
                         {VK_DOWN, "Label1"},   {VK_DOWN, "Label1"},       {VK_UP, "Panel1"},
                         {VK_UP, "OpenDialog1"} /* its bottom, 52, is nearer than the buttons' 41 */,
                         {VK_UP, "OpenDialog1"}};
  for (const TCase& Case : Cases) {
    Key(Case.Key);
    EXPECT_EQ(Selected(), Case.Expected) << Case.Key;
  }
  // Inside the panel the icons, in the form's coordinates, are no neighbours.
  Designer->SelectComponent(Find("Edit2"));
  Key(VK_UP);
  EXPECT_EQ(Selected(), "Edit1");
  Key(VK_ESCAPE);
  EXPECT_EQ(Selected(), "Panel1");
  Key(VK_ESCAPE);  // the form: nothing selected on it
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Names(Designer->InspectorSelection()), "Form1");
}

}  // namespace
