// What later versions of the class library give the controls, where Windows gives it a behaviour: the mouse
// wheel through the focused control to the form, list view check boxes, the form's monitor, translucency
// and the transparent colour, proportional images, the context popup event, the mouse coming and going,
// double buffering following the parent.
#include "ComCtrlsTesting.h"
#include "CommonControlsTesting.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsRanges.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/ScrollBox.h"
#include "platform/widgets/StdCtrls.h"

using namespace CommonControlsTesting;

namespace {

// What the wheel and mouse events said; the wheel's events take the turn where Taker names the sender.
class TLaterLog : public TEventLog {
  CORVANE_CLASS(TLaterLog, TEventLog, "LaterVersionsTest")
public:
  TLaterLog() = default;
  String Taker;
  TPoint LastPos;

  void Wheel(TObject* Sender, TShiftState, Integer WheelDelta, TPoint MousePos, Boolean& Handled)
  {
    Entries.push_back("Wheel " + NameOf(Sender) + " " + std::to_string(WheelDelta));
    LastPos = MousePos;
    Handled = NameOf(Sender) == Taker;
  }
  void WheelDown(TObject* Sender, TShiftState, TPoint, Boolean& Handled)
  {
    Entries.push_back("Down " + NameOf(Sender));
    Handled = NameOf(Sender) == Taker;
  }
  void WheelUp(TObject* Sender, TShiftState, TPoint, Boolean& Handled)
  {
    Entries.push_back("Up " + NameOf(Sender));
    Handled = NameOf(Sender) == Taker;
  }
  void Checked(TObject*, TListItem* Item) { Entries.push_back("Checked " + Item->Caption()); }
  void Popup(TObject* Sender, TPoint MousePos, Boolean& Handled)
  {
    Entries.push_back("Popup " + NameOf(Sender));
    LastPos = MousePos;
    Handled = NameOf(Sender) == Taker;
  }
  void Enter(TObject* Sender) { Entries.push_back("Enter " + NameOf(Sender)); }
  void Leave(TObject* Sender) { Entries.push_back("Leave " + NameOf(Sender)); }
};

}  // namespace

CORVANE_PUBLISHED(TLaterLog, C) {}

namespace {

class LaterVersionsTest : public TComCtrlsFixture {
protected:
  TLaterLog Later;

  // Turns the wheel over the screen point At by Delta (WHEEL_DELTA a notch away from the user).
  void TurnWheel(TPoint At, Integer Delta)
  {
    MoveMouseTo(At);
    INPUT Wheel{};
    Wheel.type = INPUT_MOUSE;
    Wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    Wheel.mi.mouseData = DWORD(Delta);
    SendInput(1, &Wheel, sizeof Wheel);
    Pump(80);
  }
};

// A turn of the wheel goes to the focused control, which passes what it does not take to its parents up to
// the form: OnMouseWheel, then OnMouseWheelDown or Up for each whole notch. A control that takes it ends
// the way, and the form's events fire once however deep the focused control lies.
TEST_F(LaterVersionsTest, TheWheelGoesFromTheFocusedControlUpToTheForm)
{
  TDesktopInputLock Lock;
  auto* Box = new TScrollBox(Form.get());
  Box->SetName("Box");
  Box->SetBounds(10, 10, 200, 120);
  Box->SetParent(Form.get());
  auto* Edit = new TEdit(Form.get());
  Edit->SetName("Edit");
  Edit->SetBounds(10, 10, 120, 21);
  Edit->SetParent(Box);
  for (TControl* Control : std::initializer_list<TControl*>{Form.get(), Box}) {
    SetMethodProp(Control, "OnMouseWheel", Bind<&TLaterLog::Wheel>(&Later));
    SetMethodProp(Control, "OnMouseWheelDown", Bind<&TLaterLog::WheelDown>(&Later));
    SetMethodProp(Control, "OnMouseWheelUp", Bind<&TLaterLog::WheelUp>(&Later));
  }
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Edit));
  const TPoint Over = Edit->ClientToScreen(Point(20, 10));

  TurnWheel(Over, -WHEEL_DELTA);
  EXPECT_EQ(Later.Joined(), "Wheel Box -120 | Down Box | Wheel Form -120 | Down Form");
  EXPECT_EQ(Later.LastPos, Over);

  Later.Entries.clear();
  Later.Taker = "Box";
  TurnWheel(Over, 2 * WHEEL_DELTA);
  EXPECT_EQ(Later.Joined(), "Wheel Box 240");

  // OnMouseWheelDown (Up) a notch at a time, when OnMouseWheel leaves the turn.
  Later.Entries.clear();
  SetMethodProp(Box, "OnMouseWheel", TMethod());
  TurnWheel(Over, 2 * WHEEL_DELTA);
  EXPECT_EQ(Later.Joined(), "Up Box | Up Box");
}

// Checkboxes puts a check box before each item; a click on it turns the item's Checked (its state image,
// streamed with the items) and fires OnItemChecked.
TEST_F(LaterVersionsTest, ListViewCheckBoxesTurnWithAClick)
{
  TDesktopInputLock Lock;
  auto* View = new TListView(Form.get());
  View->SetName("View");
  View->SetBounds(10, 10, 300, 160);
  View->SetViewStyle(vsReport);
  View->Columns()->Add()->SetWidth(200);
  View->SetParent(Form.get());
  for (const char* Caption : {"One", "Two", "Three"}) View->Items()->Add()->SetCaption(Caption);
  View->Items()->Item(2)->SetChecked(true);
  View->SetCheckboxes(true);
  View->OnItemChecked = Bind<&TLaterLog::Checked>(&Later);
  ASSERT_TRUE(ShowActive(Form.get()));
  HWND Wnd = View->Handle();
  EXPECT_TRUE(SendMessageW(Wnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
  EXPECT_EQ(SendMessageW(Wnd, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), LPARAM(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(SendMessageW(Wnd, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LPARAM(INDEXTOSTATEIMAGEMASK(1)));

  auto ClickBox = [&](Integer Index) {
    RECT Bounds{};
    Bounds.left = LVIR_BOUNDS;
    SendMessageW(Wnd, LVM_GETITEMRECT, WPARAM(Index), LPARAM(&Bounds));
    Click(View, Point(Bounds.left + 8, (Bounds.top + Bounds.bottom) / 2));
  };
  ClickBox(1);
  EXPECT_TRUE(View->Items()->Item(1)->Checked());
  EXPECT_FALSE(View->Items()->Item(0)->Checked());
  EXPECT_EQ(Later.Joined(), "Checked Two");
  ClickBox(2);
  EXPECT_FALSE(View->Items()->Item(2)->Checked());

  // Written and read back, the boxes keep their state.
  View->OnItemChecked = {};
  String Text = WrittenText(Form.get());
  EXPECT_NE(Text.find("Checkboxes = True"), String::npos);
  TForm Again(nullptr);
  TStringStream In(Text), Binary;
  ObjectTextToBinary(In, Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(&Again);
  auto* Copy = dynamic_cast<TListView*>(Again.FindComponent("View"));
  ASSERT_TRUE(Copy);
  EXPECT_TRUE(Copy->Checkboxes());
  EXPECT_EQ(std::vector<bool>({Copy->Items()->Item(0)->Checked(), Copy->Items()->Item(1)->Checked(),
                               Copy->Items()->Item(2)->Checked()}),
            std::vector<bool>({false, true, false}));
}

// A form moves onto the monitor DefaultMonitor names, at the same place relative to its work area, kept
// inside it; on the one monitor here it stays where its layout put it.
TEST_F(LaterVersionsTest, AFormMovesOntoTheMonitorItIsShownOn)
{
  const TRect Left = Rect(0, 0, 1024, 740), Right = Rect(1024, 0, 2304, 1000);
  EXPECT_EQ(BoundsOnMonitor(Rect(100, 50, 400, 250), Left, Right), Rect(1124, 50, 1424, 250));
  EXPECT_EQ(BoundsOnMonitor(Rect(900, 600, 1200, 900), Left, Right), Rect(1924, 600, 2224, 900));
  EXPECT_EQ(BoundsOnMonitor(Rect(1124, 900, 1424, 1100), Right, Left), Rect(100, 540, 400, 740));
  EXPECT_EQ(BoundsOnMonitor(Rect(10, 10, 2000, 900), Left, Left), Rect(0, 0, 1990, 890));  // too big: its top left

  for (TDefaultMonitor Monitor : {dmDesktop, dmPrimary, dmMainForm, dmActiveForm}) {
    TForm Other(nullptr);
    Other.SetBounds(300, 200, 200, 150);
    Other.SetDefaultMonitor(Monitor);
    Other.Show();
    Pump(30);
    EXPECT_EQ(Other.BoundsRect(), Rect(300, 200, 500, 350)) << int(Monitor);
    EXPECT_EQ(Other.Monitor(), MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    Other.Hide();
  }
}

// AlphaBlend and TransparentColor make the form a layered window with the system's attributes, and
// leaving both makes it a plain one again.
TEST_F(LaterVersionsTest, TranslucencyAndTheTransparentColourAreTheSystemsLayeredWindow)
{
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(128);
  Form->Show();
  Pump(30);
  HWND Wnd = Form->Handle();
  COLORREF Key = 0;
  BYTE Alpha = 0;
  DWORD Flags = 0;
  ASSERT_TRUE(GetWindowLongPtrW(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  ASSERT_TRUE(GetLayeredWindowAttributes(Wnd, &Key, &Alpha, &Flags));
  EXPECT_EQ(Alpha, 128);
  EXPECT_EQ(Flags, DWORD(LWA_ALPHA));
  Form->SetTransparentColorValue(clFuchsia);
  Form->SetTransparentColor(true);
  ASSERT_TRUE(GetLayeredWindowAttributes(Wnd, &Key, &Alpha, &Flags));
  EXPECT_EQ(Key, RGB(255, 0, 255));
  EXPECT_EQ(Flags, DWORD(LWA_ALPHA | LWA_COLORKEY));
  // A window made again keeps them.
  Form->RecreateWnd();
  Pump(30);
  ASSERT_TRUE(GetLayeredWindowAttributes(Form->Handle(), &Key, &Alpha, &Flags));
  EXPECT_EQ(Alpha, 128);
  Form->SetAlphaBlend(false);
  Form->SetTransparentColor(false);
  EXPECT_FALSE(GetWindowLongPtrW(Form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

// Where a proportional image draws its picture: a larger picture shrunk to fit with its proportions, a
// smaller one as it is unless stretched, centred with Center.
class TShownImage : public TImage {
public:
  using TImage::TImage;
  using TImage::DestRect;
};

TEST_F(LaterVersionsTest, AProportionalImageFitsItsPictureWithoutDistortingIt)
{
  struct Case {
    Integer W, H;
    bool Stretch, Center;
    TRect Expected;
  };
  const Case Cases[] = {
      {200, 50, false, false, Rect(0, 0, 100, 25)},   // wide: as wide as the control
      {50, 200, false, false, Rect(0, 0, 20, 80)},    // tall: as tall
      {200, 50, false, true, Rect(0, 27, 100, 52)},   // centred
      {40, 20, false, false, Rect(0, 0, 40, 20)},     // smaller: as it is
      {40, 20, true, false, Rect(0, 0, 100, 50)},     // stretched: grows, proportions kept
      {40, 20, true, true, Rect(0, 15, 100, 65)},
  };
  TShownImage Image(nullptr);
  Image.SetBounds(0, 0, 100, 80);
  Image.SetProportional(true);
  for (const Case& C : Cases) {
    TBitmap Picture;
    Picture.SetSize(C.W, C.H);
    Image.Picture()->Assign(&Picture);
    Image.SetStretch(C.Stretch);
    Image.SetCenter(C.Center);
    EXPECT_EQ(Image.DestRect(), C.Expected) << C.W << "x" << C.H << (C.Stretch ? " stretched" : "");
  }
  Image.SetProportional(false);
  Image.SetStretch(true);
  EXPECT_EQ(Image.DestRect(), Rect(0, 0, 100, 80));
}

// OnContextPopup comes before the popup menu, with the mouse in client coordinates ((-1, -1) from the
// keyboard), and a control that takes it keeps the menu from showing.
TEST_F(LaterVersionsTest, OnContextPopupMayTakeTheRightClick)
{
  auto* Panel = new TPanel(Form.get());
  Panel->SetName("Panel");
  Panel->SetBounds(20, 30, 150, 100);
  Panel->SetParent(Form.get());
  SetMethodProp(Panel, "OnContextPopup", Bind<&TLaterLog::Popup>(&Later));
  Form->Show();
  Pump(30);
  const TPoint At = Panel->ClientToScreen(Point(5, 7));
  Later.Taker = "Panel";
  EXPECT_EQ(SendMessageW(Panel->Handle(), WM_CONTEXTMENU, WPARAM(Panel->Handle()), MAKELPARAM(At.X, At.Y)), 1);
  EXPECT_EQ(Later.LastPos, Point(5, 7));
  EXPECT_EQ(SendMessageW(Panel->Handle(), WM_CONTEXTMENU, WPARAM(Panel->Handle()), MAKELPARAM(-1, -1)), 1);
  EXPECT_EQ(Later.LastPos, Point(-1, -1));
  EXPECT_EQ(Later.Joined(), "Popup Panel | Popup Panel");
}

// The mouse coming over a control and leaving it fire OnMouseEnter and OnMouseLeave, as the application
// sees it between messages.
TEST_F(LaterVersionsTest, TheMouseComingAndGoingFiresItsEvents)
{
  TDesktopInputLock Lock;
  auto* Panel = new TPanel(Form.get());
  Panel->SetName("Panel");
  Panel->SetBounds(20, 30, 150, 100);
  Panel->SetParent(Form.get());
  SetMethodProp(Panel, "OnMouseEnter", Bind<&TLaterLog::Enter>(&Later));
  SetMethodProp(Panel, "OnMouseLeave", Bind<&TLaterLog::Leave>(&Later));
  ASSERT_TRUE(ShowActive(Form.get()));
  // Turns of the application's loop until it had nothing to do: it then looks where the mouse is (a timer
  // ends its wait for the next message).
  auto Idle = [&] {
    SetTimer(Form->Handle(), 1, 30, nullptr);
    for (int Turn = 0; Turn < 3; ++Turn) Application->HandleMessage();
    KillTimer(Form->Handle(), 1);
    Pump(10);
  };
  MoveMouseTo(Panel->ClientToScreen(Point(20, 20)));
  Idle();
  MoveMouseTo(Form->ClientToScreen(Point(300, 200)));
  Idle();
  EXPECT_EQ(Later.Joined(), "Enter Panel | Leave Panel");
}

// DoubleBuffered follows the parent's while ParentDoubleBuffered, and setting it ends that; both are
// written where they differ from following.
TEST_F(LaterVersionsTest, DoubleBufferedFollowsTheParentUntilSet)
{
  auto* Panel = new TPanel(Form.get());
  Panel->SetName("Panel");
  Panel->SetParent(Form.get());
  auto* Inner = new TPanel(Form.get());
  Inner->SetName("Inner");
  Inner->SetParent(Panel);
  Form->SetDoubleBuffered(true);
  EXPECT_TRUE(Panel->DoubleBuffered());
  EXPECT_TRUE(Inner->DoubleBuffered());
  EXPECT_TRUE(Panel->ParentDoubleBuffered());
  Panel->SetDoubleBuffered(false);
  EXPECT_FALSE(Panel->ParentDoubleBuffered());
  EXPECT_FALSE(Inner->DoubleBuffered());
  String Text = WrittenText(Form.get());
  EXPECT_NE(Text.find("  object Panel: TPanel\n"), String::npos);
  EXPECT_NE(Text.find("    DoubleBuffered = False\n"), String::npos) << Text;
  EXPECT_NE(Text.find("    ParentDoubleBuffered = False\n"), String::npos) << Text;
  EXPECT_EQ(Text.find("DoubleBuffered = True"), Text.rfind("DoubleBuffered = True"));  // the form's alone
  Panel->SetParentDoubleBuffered(true);
  EXPECT_TRUE(Panel->DoubleBuffered());
  EXPECT_TRUE(Inner->DoubleBuffered());
}

// Each class lists the later versions' properties the class library publishes on it, and no others: some on
// every control, some on every windowed control, the rest class by class.
TEST(LaterVersionsPublished, EachClassListsTheLaterPropertiesItsClassLibraryPublishes)
{
  const std::vector<String> Later = {"AlignWithMargins", "DoubleBuffered", "DragKind",     "HelpKeyword",
                                     "HelpType",         "Margins",        "OnMouseEnter", "OnMouseLeave",
                                     "ParentDoubleBuffered", "StyleElements"};
  const String Everything = "AlignWithMargins DoubleBuffered DragKind HelpKeyword HelpType Margins OnMouseEnter "
                            "OnMouseLeave ParentDoubleBuffered StyleElements";
  const struct {
    TClass Class;
    String Listed;
  } Cases[] = {
      {TButton::StaticClass(), Everything},
      {TForm::StaticClass(), Everything},
      {TPanel::StaticClass(), Everything},
      // No drag mode, so no drag kind.
      {TUpDown::StaticClass(),
       "AlignWithMargins DoubleBuffered HelpKeyword HelpType Margins OnMouseEnter OnMouseLeave ParentDoubleBuffered "
       "StyleElements"},
      // Without a window: no double buffering, and the help by keyword goes with HelpContext.
      {TLabel::StaticClass(), "AlignWithMargins DragKind Margins OnMouseEnter OnMouseLeave StyleElements"},
      {TBevel::StaticClass(), "AlignWithMargins Margins StyleElements"},
      // An ancestor for classes to publish from shows what every windowed control has, and nothing else.
      {TCustomPanel::StaticClass(), "AlignWithMargins HelpKeyword HelpType Margins"},
  };
  for (const auto& Case : Cases) {
    String Listed;
    for (const String& Name : Later)
      if (GetPropInfo(Case.Class, Name)) Listed += (Listed.empty() ? "" : " ") + Name;
    EXPECT_EQ(Listed, Case.Listed) << Case.Class->ClassName();
  }
}

// A class that publishes a later property reads and writes it where it always was; one that does not
// refuses it as the class library does.
TEST_F(LaterVersionsTest, ALaterPropertyIsReadOnlyByTheClassesThatPublishIt)
{
  const String Source = "object Form1: TForm\n"
                        "  Left = 0\n  Top = 0\n  Caption = 'Later'\n  ClientHeight = 120\n  ClientWidth = 200\n"
                        "  DragKind = dkDock\n  DoubleBuffered = True\n"
                        "  object Panel1: TPanel\n"
                        "    Left = 8\n    Top = 8\n    Width = 100\n    Height = 40\n"
                        "    DragKind = dkDock\n    StyleElements = [seFont]\n    DoubleBuffered = False\n"
                        "    ParentDoubleBuffered = False\n    TabOrder = 0\n  end\n"
                        "end\n";
  TForm Read(nullptr);
  ComCtrlsTesting::TFormText Text;
  Text.Read(Source, &Read);
  auto* Panel = dynamic_cast<TPanel*>(Read.FindComponent("Panel1"));
  ASSERT_TRUE(Panel);
  EXPECT_EQ(GetOrdProp(Panel, "DragKind"), dkDock);
  EXPECT_FALSE(Panel->DoubleBuffered());
  EXPECT_TRUE(Read.DoubleBuffered());
  String Written = Unix(Text.Write(&Read));
  for (const char* Line : {"  DragKind = dkDock\n", "  DoubleBuffered = True\n", "    DragKind = dkDock\n",
                           "    StyleElements = [seFont]\n", "    DoubleBuffered = False\n",
                           "    ParentDoubleBuffered = False\n"})
    EXPECT_NE(Written.find(Line), String::npos) << Line << Written;

  TForm Refused(nullptr);
  try {
    Text.Read("object Form1: TForm\n  object Bevel1: TBevel\n    DragKind = dkDock\n  end\nend\n", &Refused);
    ADD_FAILURE() << "a bevel read a drag kind";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("Property DragKind does not exist"), String::npos) << E.Message();
  }
}

}  // namespace
