// Moving and sizing on a designed form by real input: drags with and without the grid, each grab handle,
// the arrow keys, Delete with permissions, Locked, and keys pressed in the middle of a gesture.
#include "DesignerTesting.h"

#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// Answers the designer's permission questions: Refuse(component, mode) says no.
class TPermissions : public TObject {
  CORVANE_CLASS(TPermissions, TObject, "GestureTest")
public:
  std::function<bool(TComponent*, TDesignPermission)> Refuse;
  void Ask(TObject*, TComponent* Component, Boolean& Allowed, TDesignPermission Mode)
  {
    if (Refuse && Refuse(Component, Mode)) Allowed = false;
  }
};

}  // namespace

CORVANE_PUBLISHED(TPermissions, C) {}

namespace {

const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  object Label1: TLabel",
    "    Left = 16",
    "    Top = 200",
    "    Width = 60",
    "    Height = 13",
    "    AutoSize = False",
    "    Caption = 'Label1'",
    "  end",
    "  object Button1: TButton",
    "    Left = 16",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    TabOrder = 0",
    "  end",
    "  object Button2: TButton",
    "    Left = 120",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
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
    "  end",
    "  object OpenDialog1: TOpenDialog",
    "    Left = 320",
    "    Top = 24",
    "  end",
    "end",
});

class Gestures : public TDesignFixture {
protected:
  void ResetButton1()
  {
    Control("Button1")->SetBounds(16, 16, 75, 25);
    Pump(50);
    Designer->SelectComponent(Find("Button1"));
    Pump(50);
    Bus.Clear();
  }
  // The screen point of grab handle P (1..8) of a control: on its edges, at corners and midpoints.
  TPoint HandlePoint(TControl* C, Integer P)
  {
    const Integer W = C->Width(), H = C->Height();
    const TPoint Points[8] = {{0, 0}, {W / 2, 0}, {W, 0}, {0, H / 2}, {W, H / 2}, {0, H}, {W / 2, H}, {W, H}};
    return C->ClientToScreen(Points[P - 1]);
  }
};

TEST_F(Gestures, DragsMoveByTheirOffsetOnTheGridOrNot)
{
  Design(Sample);
  struct TCase {
    bool Snap;
    Integer DX, DY, Left, Top;
  };
  // Snapped offsets go to the nearest multiple of 8, halves to even: 3 and 4 to 0, 5 to 8, 12 to 16.
  const TCase Cases[] = {{false, 3, 5, 19, 21}, {true, 3, 4, 16, 16}, {true, 5, 12, 24, 32},
                         {true, 12, 5, 32, 24}, {false, 0, 0, 16, 16}};
  for (const TCase& Case : Cases) {
    Designer->SetSnapToGrid(Case.Snap);
    ResetButton1();
    TPoint From = At("Button1", 10, 10);
    Drag(From, {From.X + Case.DX, From.Y + Case.DY}, 1);
    EXPECT_EQ(BoundsOf("Button1"), Bounds(Case.Left, Case.Top, 75, 25)) << Case.Snap << " " << Case.DX << "," << Case.DY;
    const bool Moved = Case.Left != 16 || Case.Top != 16;
    EXPECT_EQ(Bus.Count(OCM_MODIFIED), Moved ? 1 : 0) << Case.DX << "," << Case.DY;
    EXPECT_EQ(Selected(), "Button1");
    EXPECT_TRUE(Designer->Handles()->Visible());
  }

  // A selection of controls and an icon moves together, once reported.
  Designer->SetSnapToGrid(false);
  ResetButton1();
  Click(At("Label1"), {VK_SHIFT});
  Click(At("OpenDialog1"), {VK_SHIFT});
  Bus.Clear();
  TPoint From = At("Button1", 10, 10);
  Drag(From, {From.X + 24, From.Y + 8}, 3);
  EXPECT_EQ(BoundsOf("Button1"), Bounds(40, 24, 75, 25));
  EXPECT_EQ(BoundsOf("Label1"), Bounds(40, 208, 60, 13));
  TComponentContainer* Icon = Designer->IconOf(Find("OpenDialog1"));
  EXPECT_EQ(Icon->Left(), 344);
  EXPECT_EQ(Icon->Top(), 32);
  EXPECT_EQ(Find("OpenDialog1")->DesignInfo(), Integer(MAKELONG(344, 32)));
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);
  EXPECT_EQ(Names(Bus.LastList(OCM_MODIFIED)), "Button1,Label1,OpenDialog1");
}

TEST_F(Gestures, EachHandleSizesOnTheGridAndEscapeKeepsTheSize)
{
  Design(Sample);
  Designer->SetSnapToGrid(true);
  // Button1 is (16, 16) to (91, 41); each handle is dragged by (10, 6), and all four edges are snapped.
  const TRect Expected[8] = {Rect(24, 24, 88, 40), Rect(16, 24, 88, 40), Rect(16, 24, 104, 40), Rect(24, 16, 88, 40),
                             Rect(16, 16, 104, 40), Rect(24, 16, 88, 48), Rect(16, 16, 88, 48), Rect(16, 16, 104, 48)};
  for (Integer P = 1; P <= 8; ++P) {
    ResetButton1();
    TControl* Button = Control("Button1");
    TPoint From = HandlePoint(Button, P);
    Drag(From, {From.X + 10, From.Y + 6}, 2);
    EXPECT_EQ(Button->BoundsRect(), Expected[P - 1]) << "handle " << P;
    EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1) << "handle " << P;
    EXPECT_EQ(Designer->Handles()->ShowMode(), smActive);

    ResetButton1();
    From = HandlePoint(Button, P);
    Press(From);
    MoveTo({From.X + 10, From.Y + 6});
    EXPECT_TRUE(Designer->Handles()->Sizing());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Designer->Handles()->Sizing());
    Release();
    EXPECT_EQ(Button->BoundsRect(), Rect(16, 16, 91, 41)) << "handle " << P << " with Escape";
    EXPECT_EQ(Designer->Handles()->ShowMode(), smActive);
    EXPECT_EQ(Bus.Count(OCM_MODIFIED), 0);
  }
}

TEST_F(Gestures, ArrowKeysWithCtrlMoveAndWithShiftSize)
{
  Design(Sample);
  ResetButton1();
  struct TCase {
    WORD Key, Held;
    TRect Bounds;
  };
  const TCase Cases[] = {{VK_RIGHT, VK_CONTROL, Rect(17, 16, 92, 41)}, {VK_DOWN, VK_CONTROL, Rect(17, 17, 92, 42)},
                         {VK_RIGHT, VK_SHIFT, Rect(17, 17, 93, 42)},   {VK_UP, VK_SHIFT, Rect(17, 17, 93, 41)},
                         {VK_LEFT, VK_CONTROL, Rect(16, 17, 92, 41)}};
  for (const TCase& Case : Cases) {
    Bus.Clear();
    Key(Case.Key, {Case.Held});
    EXPECT_EQ(BoundsOf("Button1"), Case.Bounds) << Case.Key << "+" << Case.Held;
    EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);
  }
  // The handles follow.
  TCHandle* BottomRight = Designer->Handles()->Handles(8);
  RECT R{};
  GetWindowRect(BottomRight->Handle(), &R);
  TPoint Corner = Control("Button1")->ClientToScreen({Control("Button1")->Width(), Control("Button1")->Height()});
  EXPECT_EQ(R.left + 2, Corner.X);
  EXPECT_EQ(R.top + 2, Corner.Y);

  // Several at once, the icon with them; the icon has no size to change.
  Click(At("OpenDialog1"), {VK_SHIFT});
  Bus.Clear();
  Key(VK_DOWN, {VK_CONTROL});
  EXPECT_EQ(BoundsOf("Button1"), Rect(16, 18, 92, 42));
  EXPECT_EQ(Designer->IconOf(Find("OpenDialog1"))->Top(), 25);
  Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(BoundsOf("Button1"), Rect(16, 18, 93, 42));
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 2);
}

TEST_F(Gestures, DeleteAsksThePermissionAndSelectsWhatIsLeft)
{
  Design(Sample);
  TPermissions Permissions;
  Permissions.Refuse = [](TComponent* C, TDesignPermission Mode) { return Mode == dpDelete && C->Name() == "Button2"; };
  Designer->OnPermission = Bind<&TPermissions::Ask>(&Permissions);
  Click(At("Button1"));
  Click(At("Button2"), {VK_SHIFT});
  Click(At("Label1"), {VK_SHIFT});
  Bus.Clear();
  Key(VK_DELETE);
  EXPECT_FALSE(Find("Button1"));
  EXPECT_FALSE(Find("Label1"));
  ASSERT_TRUE(Find("Button2"));
  EXPECT_EQ(Selected(), "Button2");
  EXPECT_EQ(Bus.Count(OCM_COMPONENTREMOVED), 2);
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);

  Key(VK_DELETE, {VK_CONTROL});  // refused: nothing goes
  EXPECT_TRUE(Find("Button2"));

  // A panel together with the control inside it: the control goes with the panel, once.
  Permissions.Refuse = nullptr;
  Designer->SelectComponent(Find("Edit1"));
  Designer->AddToSelection(Find("Panel1"));
  Designer->AddToSelection(Find("Button2"));
  Key(VK_DELETE);
  EXPECT_FALSE(Find("Panel1"));
  EXPECT_FALSE(Find("Edit1"));
  EXPECT_FALSE(Find("Button2"));
  // Nothing selected is left: the form's last control, else its last component, is selected.
  EXPECT_EQ(Selected(), "OpenDialog1");
  Key(VK_DELETE);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Names(Designer->InspectorSelection()), "Form1");
}

TEST_F(Gestures, LockedControlsAndRefusedMovesStayPut)
{
  Design(Sample);
  ResetButton1();
  Designer->SetLocked(true);
  EXPECT_EQ(Designer->Handles()->ShowMode(), smInActive);
  TPoint From = At("Button1", 10, 10);
  Drag(From, {From.X + 30, From.Y + 20});
  Key(VK_RIGHT, {VK_CONTROL});
  Key(VK_RIGHT, {VK_SHIFT});
  TControl* Button = Control("Button1");
  TPoint Corner = HandlePoint(Button, 8);
  Drag(Corner, {Corner.X + 20, Corner.Y + 20});
  EXPECT_EQ(BoundsOf("Button1"), Rect(16, 16, 91, 41));
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 0);

  // Unlocked, a control whose moves and sizes are refused stays too, and its handles cannot size it.
  Designer->SetLocked(false);
  TPermissions Permissions;
  Permissions.Refuse = [](TComponent* C, TDesignPermission Mode) {
    return C->Name() == "Button1" && (Mode == dpMove || Mode == dpResize);
  };
  Designer->OnPermission = Bind<&TPermissions::Ask>(&Permissions);
  ResetButton1();
  Drag(From, {From.X + 30, From.Y + 20});
  Key(VK_RIGHT, {VK_CONTROL});
  Drag(Corner, {Corner.X + 20, Corner.Y + 20});
  EXPECT_EQ(BoundsOf("Button1"), Rect(16, 16, 91, 41));
}

TEST_F(Gestures, AKeyInTheMiddleOfAGestureDoesNothingButEscapeEndsIt)
{
  Design(Sample);
  // A drag: Delete and Ctrl+arrows act neither on the selection nor on what the release moves.
  ResetButton1();
  TPoint From = At("Button1", 10, 10);
  Press(From);
  MoveTo({From.X + 20, From.Y + 8});
  Key(VK_DELETE);
  Key(VK_RIGHT, {VK_CONTROL});
  Key(VK_RIGHT);  // would select Button2
  MoveTo({From.X + 24, From.Y + 8});
  Release();
  ASSERT_TRUE(Find("Button1"));
  EXPECT_EQ(Selected(), "Button1");
  EXPECT_EQ(BoundsOf("Button1"), Rect(40, 24, 115, 49));

  // Escape ends the drag: the release moves nothing.
  ResetButton1();
  Press(From);
  MoveTo({From.X + 20, From.Y + 8});
  Key(VK_ESCAPE);
  EXPECT_FALSE(Designer->Dragging());
  MoveTo({From.X + 40, From.Y + 8});
  Release();
  EXPECT_EQ(BoundsOf("Button1"), Rect(16, 16, 91, 41));
  EXPECT_EQ(Selected(), "Button1");

  // A band: Delete deletes nothing, the band still selects.
  Press(FormPoint(380, 4));
  MoveTo(FormPoint(60, 30));
  Key(VK_DELETE);
  Release();
  EXPECT_EQ(Selected(), "Button1,Button2,OpenDialog1");

  // A handle's resize: an arrow with Shift sizes nothing; the release sizes.
  ResetButton1();
  TPoint Corner = HandlePoint(Control("Button1"), 8);
  Press(Corner);
  MoveTo({Corner.X + 9, Corner.Y + 5});
  Key(VK_RIGHT, {VK_SHIFT});
  Key(VK_DELETE);
  Release();
  ASSERT_TRUE(Find("Button1"));
  EXPECT_EQ(BoundsOf("Button1"), Rect(16, 16, 100, 46));
}

}  // namespace
