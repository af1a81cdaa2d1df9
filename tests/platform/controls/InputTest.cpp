// Real input (SendInput) reaching the controls' events, focus and the tab order, and drag and drop.
#include <gtest/gtest.h>

#include <memory>

#include "ControlsHost.h"
#include "platform/rtl/SysUtils.h"

using namespace ControlsTesting;

namespace {

class InputFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    Form = std::make_unique<TTestForm>(nullptr);
    Form->SetName("Form");
    // Away from where other test programs put their windows: the mouse finds this one.
    Form->SetBounds(660, 460, 300, 200);
  }
  void TearDown() override
  {
    Form.reset();
    Pump(10);
  }

  TProbeControl* AddProbe(const String& Name, TRect Bounds, TWinControl* Parent = nullptr)
  {
    auto* Control = new TProbeControl(Form.get());
    Control->SetName(Name);
    Control->SetBoundsRect(Bounds);
    Control->SetParent(Parent ? Parent : Form.get());
    Control->FOnMouseDown = Bind<&TEventLog::MouseDown>(&Log);
    Control->FOnMouseUp = Bind<&TEventLog::MouseUp>(&Log);
    Control->FOnClick = Bind<&TEventLog::Click>(&Log);
    Control->FOnDblClick = Bind<&TEventLog::DblClick>(&Log);
    Control->FOnKeyDown = Bind<&TEventLog::KeyDown>(&Log);
    Control->FOnKeyPress = Bind<&TEventLog::KeyPress>(&Log);
    Control->FOnKeyUp = Bind<&TEventLog::KeyUp>(&Log);
    Control->FOnEnter = Bind<&TEventLog::Enter>(&Log);
    Control->FOnExit = Bind<&TEventLog::Exit>(&Log);
    return Control;
  }

  // Brings the form to the front and focuses Control; false when the focus did not come.
  bool FocusOn(TWinControl* Control)
  {
    // Asked again now and then: a window of another program may take the foreground meanwhile.
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
      SetForegroundWindow(Form->Handle());
      Control->SetFocus();
      if (PumpUntil([&] { return Control->Focused(); }, 300)) return true;
    }
    return false;
  }

  // Waits until the log holds N entries; the log as text either way.
  String WaitFor(size_t N)
  {
    PumpUntil([&] { return Log.Entries.size() >= N; });
    Pump(30);  // and nothing more should come
    return Log.Joined();
  }

  TDesktopInputLock InputLock;  // taken before the form is made, given back after it is gone
  std::unique_ptr<TTestForm> Form;
  TEventLog Log;
};

}  // namespace

TEST_F(InputFixture, MouseClickFiresDownClickUpInThatOrder)
{
  auto* Probe = AddProbe("Probe", Rect(20, 20, 80, 60));
  auto* Graphic = new TProbeGraphic(Form.get());
  Graphic->SetName("Graphic");
  Graphic->SetBounds(150, 30, 40, 40);
  Graphic->SetParent(Form.get());
  Graphic->FOnMouseDown = Bind<&TEventLog::MouseDown>(&Log);
  Graphic->FOnMouseUp = Bind<&TEventLog::MouseUp>(&Log);
  Graphic->FOnClick = Bind<&TEventLog::Click>(&Log);
  Form->ShowAndWait(true);

  MouseClickAt(Probe->ClientToScreen({7, 9}));
  EXPECT_EQ(WaitFor(3), "Probe.MouseDown L 7,9 | Probe.Click | Probe.MouseUp L 7,9");

  // The form routes its graphic child's mouse messages to it, in the child's coordinates.
  Log.Entries.clear();
  MouseClickAt(Graphic->ClientToScreen({3, 4}));
  EXPECT_EQ(WaitFor(3), "Graphic.MouseDown L 3,4 | Graphic.Click | Graphic.MouseUp L 3,4");

  // Released outside the control: no click.
  Log.Entries.clear();
  MoveMouseTo(Probe->ClientToScreen({5, 5}));
  Pump(20);
  MouseDown();
  Pump(20);
  MoveMouseTo(Probe->ClientToScreen({200, 5}));
  Pump(20);
  MouseUp();
  EXPECT_EQ(WaitFor(2), "Probe.MouseDown L 5,5 | Probe.MouseUp L 200,5");  // the control had the mouse
}

TEST_F(InputFixture, KeysFireKeyDownKeyPressKeyUpOnTheFocusedControl)
{
  auto* Probe = AddProbe("Probe", Rect(20, 20, 80, 60));
  AddProbe("Other", Rect(100, 20, 160, 60));
  Form->ShowAndWait(true);
  ASSERT_TRUE(FocusOn(Probe));
  Log.Entries.clear();

  KeyDownUp('A');
  EXPECT_EQ(WaitFor(3), "Probe.KeyDown 65 | Probe.KeyPress a | Probe.KeyUp 65");

  // With KeyPreview the form's key events come first.
  Form->FKeyPreview = true;
  Form->FOnKeyDown = Bind<&TEventLog::KeyDown>(&Log);
  Log.Entries.clear();
  KeyDownUp(VK_F5);
  EXPECT_EQ(WaitFor(3), "Form.KeyDown 116 | Probe.KeyDown 116 | Probe.KeyUp 116");
}

TEST_F(InputFixture, TabMovesTheFocusInTabOrderAndFiresExitAndEnter)
{
  auto* A = AddProbe("A", Rect(10, 10, 50, 40));
  auto* B = AddProbe("B", Rect(60, 10, 100, 40));
  auto* C = AddProbe("C", Rect(110, 10, 150, 40));
  auto* Disabled = AddProbe("Disabled", Rect(160, 10, 200, 40));
  auto* NoStop = AddProbe("NoStop", Rect(210, 10, 250, 40));
  for (TProbeControl* P : {A, B, C, Disabled}) P->SetTabStop(true);
  Disabled->SetEnabled(false);
  // The tab order differs from the creation order.
  C->SetTabOrder(0);
  A->SetTabOrder(1);
  B->SetTabOrder(2);
  EXPECT_EQ(Disabled->TabOrder(), 3);
  EXPECT_EQ(NoStop->TabOrder(), 4);
  Disabled->SetTabOrder(100);  // clamped to the last place
  EXPECT_EQ(Disabled->TabOrder(), 4);

  std::vector<TWinControl*> List;
  Form->GetTabOrderList(List);
  EXPECT_EQ(List, (std::vector<TWinControl*>{C, A, B, NoStop, Disabled}));
  EXPECT_EQ(Form->FindNextControl(B, true, true, false), C);        // wraps, skips the disabled
  EXPECT_EQ(Form->FindNextControl(C, false, true, false), B);
  EXPECT_EQ(Form->FindNextControl(B, true, false, true), NoStop);   // tab stops not asked

  Form->ShowAndWait(true);
  ASSERT_TRUE(FocusOn(C));
  Log.Entries.clear();

  KeyDownUp(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return A->Focused(); })) << Log.Joined();
  KeyDownUp(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return B->Focused(); })) << Log.Joined();
  KeyDownUp(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return C->Focused(); })) << Log.Joined();
  KeyDownOnly(VK_SHIFT);
  KeyDownUp(VK_TAB);
  KeyUpOnly(VK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return B->Focused(); })) << Log.Joined();
  Pump(30);
  // The form took each Tab press; its release reaches the control the focus went to.
  EXPECT_EQ(Log.Joined(), "C.Exit | A.Enter | A.KeyUp 9 | A.Exit | B.Enter | B.KeyUp 9 | B.Exit | C.Enter | "
                          "C.KeyUp 9 | C.KeyDown 16 | C.Exit | B.Enter | B.KeyUp 9 | B.KeyUp 16");
  EXPECT_EQ(Form->ActiveControl(), B);
}

TEST_F(InputFixture, ControlsThatWantTheDialogKeysKeepThem)
{
  auto* WantsTab = AddProbe("WantsTab", Rect(10, 10, 50, 40));
  auto* Special = AddProbe("Special", Rect(60, 10, 100, 40));
  auto* Plain = AddProbe("Plain", Rect(110, 10, 150, 40));
  for (TProbeControl* P : {WantsTab, Special, Plain}) P->SetTabStop(true);
  WantsTab->DlgCode = DLGC_WANTTAB;
  Special->WantsSpecialKey = true;
  Form->ShowAndWait(true);

  for (TProbeControl* P : {WantsTab, Special}) {
    ASSERT_TRUE(FocusOn(P));
    Log.Entries.clear();
    KeyDownUp(VK_TAB);
    EXPECT_EQ(WaitFor(3), P->Name() + ".KeyDown 9 | " + P->Name() + ".KeyPress \t | " + P->Name() + ".KeyUp 9");
    EXPECT_TRUE(P->Focused());
  }
  // Arrows are no dialog keys to a control that asks for them, Return neither with DLGC_WANTALLKEYS.
  ASSERT_TRUE(FocusOn(Plain));
  Plain->DlgCode = DLGC_WANTARROWS;
  Log.Entries.clear();
  KeyDownUp(VK_LEFT);
  EXPECT_EQ(WaitFor(2), "Plain.KeyDown 37 | Plain.KeyUp 37");
}

TEST_F(InputFixture, CharactersGoToTheFormsAcceleratorsUnlessTheControlWantsThem)
{
  auto* Focus = AddProbe("Focus", Rect(10, 10, 50, 40));
  auto* Labelled = AddProbe("Labelled", Rect(60, 10, 100, 40));
  Labelled->Accelerator = 'x';
  Form->ShowAndWait(true);
  ASSERT_TRUE(FocusOn(Focus));
  Log.Entries.clear();

  // Typed in a control that takes no characters: the form offers each one to its controls first.
  KeyDownOnly(VK_SHIFT);
  KeyDownUp('X');
  KeyUpOnly(VK_SHIFT);
  EXPECT_EQ(WaitFor(4), "Focus.KeyDown 16 | Focus.KeyDown 88 | Focus.KeyUp 88 | Focus.KeyUp 16");
  EXPECT_EQ(Labelled->AcceleratorHits, 1);
  Log.Entries.clear();
  KeyDownUp('Y');  // nobody's accelerator: the control gets it
  EXPECT_EQ(WaitFor(3), "Focus.KeyDown 89 | Focus.KeyPress y | Focus.KeyUp 89");

  Focus->DlgCode = DLGC_WANTCHARS;
  Log.Entries.clear();
  KeyDownUp('X');
  EXPECT_EQ(WaitFor(3), "Focus.KeyDown 88 | Focus.KeyPress x | Focus.KeyUp 88");
  EXPECT_EQ(Labelled->AcceleratorHits, 1);
}

namespace {
// An edit box made from the system's EDIT class.
class TTestEdit : public TWinControl {
  CORVANE_CLASS(TTestEdit, TWinControl, "ControlsTest")
public:
  explicit TTestEdit(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 100, 24); }
  using TControl::Color;
  using TControl::SetColor;
  using TControl::Text;
  using TControl::SetText;
  using TWinControl::FOnKeyPress;

protected:
  void CreateParams(TCreateParams& Params) override
  {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"EDIT");
    Params.Style |= ES_AUTOHSCROLL;
  }
};

// Turns every typed 'a' into a 'b', as a KeyPress handler may.
class TKeyChanger : public TObject {
  CORVANE_CLASS(TKeyChanger, TObject, "ControlsTest")
public:
  TKeyChanger() = default;
  void KeyPress(TObject*, Char& Key)
  {
    if (Key == 'a') Key = 'b';
    if (Key == 'q') Key = 0;  // swallowed
  }
};
}  // namespace

CORVANE_PUBLISHED(TTestEdit, C) {}
CORVANE_PUBLISHED(TKeyChanger, C) {}

TEST_F(InputFixture, SuperclassedEditTakesTypedTextInTheControlsColour)
{
  auto* Edit = new TTestEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetBounds(10, 10, 150, 24);
  Edit->SetColor(clYellow);
  TKeyChanger Changer;
  Edit->FOnKeyPress = Bind<&TKeyChanger::KeyPress>(&Changer);
  Form->ShowAndWait(true);
  ASSERT_TRUE(FocusOn(Edit));

  for (WORD Key : {'A', 'Q', 'C', 'A'}) KeyDownUp(Key);
  ASSERT_TRUE(PumpUntil([&] { return Edit->Text().size() >= 3; })) << Edit->Text();
  Pump(30);
  EXPECT_EQ(Edit->Text(), "bcb");  // what KeyPress made of the keys reached the edit's own procedure

  // The edit asks its parent for its colours (WM_CTLCOLOREDIT), which hands the question to the control.
  RedrawWindow(Edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Pump(30);
  EXPECT_EQ(PixelAt(Edit->Handle(), 140, 12), COLORREF(ColorToRGB(clYellow)));
}

// ---------------------------------------------------------------------------------------------------
// Drag and drop

namespace {
class TDropTarget : public TObject {
  CORVANE_CLASS(TDropTarget, TObject, "ControlsTest")
public:
  TDropTarget() = default;
  bool Accept = true;
  std::vector<String> Trace;

  void DragOver(TObject* Sender, TObject* Source, Integer, Integer, TDragState State, Boolean& Accepts)
  {
    static const char* States[] = {"Enter", "Leave", "Move"};
    Trace.push_back(static_cast<TComponent*>(Sender)->Name() + ".Over" + States[State] + " from " +
                    static_cast<TComponent*>(Source)->Name());
    Accepts = Accept;
  }
  void DragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y)
  {
    Trace.push_back(static_cast<TComponent*>(Sender)->Name() + ".Drop from " +
                    static_cast<TComponent*>(Source)->Name() + " at " + IntToStr(X) + "," + IntToStr(Y));
  }
  void EndDrag(TObject* Sender, TObject* Target, Integer, Integer)
  {
    auto* T = dynamic_cast<TComponent*>(Target);
    Trace.push_back(static_cast<TComponent*>(Sender)->Name() + ".EndDrag on " + (T ? T->Name() : String("nil")));
  }
};
}  // namespace

CORVANE_PUBLISHED(TDropTarget, C) {}

TEST_F(InputFixture, DraggingAControlOntoAnotherDropsItWhereAccepted)
{
  auto* Source = AddProbe("Source", Rect(10, 10, 60, 50));
  auto* Target = AddProbe("Target", Rect(150, 10, 250, 90));
  Source->SetDragMode(dmAutomatic);
  TDropTarget Drop;
  Target->FOnDragOver = Bind<&TDropTarget::DragOver>(&Drop);
  Target->FOnDragDrop = Bind<&TDropTarget::DragDrop>(&Drop);
  Source->FOnEndDrag = Bind<&TDropTarget::EndDrag>(&Drop);
  Form->ShowAndWait(true);

  for (bool Accept : {true, false}) {
    Drop.Accept = Accept;
    Drop.Trace.clear();
    Log.Entries.clear();
    MoveMouseTo(Source->ClientToScreen({10, 10}));
    Pump(20);
    MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return Source->Dragging(); }));
    MoveMouseTo(Target->ClientToScreen({20, 30}));
    ASSERT_TRUE(PumpUntil([&] { return Drop.Trace.size() >= 2; })) << Drop.Trace.size();
    MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !Source->Dragging(); }));
    Pump(20);
    std::vector<String> Expected = {"Target.OverEnter from Source", "Target.OverMove from Source",
                                    "Target.OverLeave from Source"};
    if (Accept) {
      Expected.push_back("Target.Drop from Source at 20,30");
      Expected.push_back("Source.EndDrag on Target");
    } else {
      Expected.push_back("Source.EndDrag on nil");
    }
    EXPECT_EQ(Drop.Trace, Expected);
    EXPECT_FALSE(Log.Has("Source.Click"));  // an automatic drag takes the press
  }
}
