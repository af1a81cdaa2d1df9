// The system's own controls under Wine: the form background fill, the splitter and the screen-change
// component, on real forms with real input.
#include <gtest/gtest.h>

#include <memory>

#include "OCEditTesting.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"
#include "foundation/FormFill.h"
#include "foundation/ocscrcom.h"
#include "foundation/ocsplit.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/WindowHooks.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsTesting.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;

namespace {
// Checks the components by their visible effect. Fills are painted and single pixels compared, the
// splitter is driven with real mouse and key input and the panel's size read back, and the
// screen-change component is judged by the order of calls in a log. Tests that send mouse input
// take the desktop input lock first, because the pointer is shared by the whole desktop. Controls
// are owned by their form and go with it, so a test deletes only the forms it creates itself and
// the components whose removal it is checking.
class OwnControlsTest : public TOCEditFixture {};

// Form's picture as its window shows it, painted into a bitmap of its client size.
struct TPicture32 {
  // DC and Bitmap belong to this struct. Old is the bitmap the DC was created with, kept only so
  // that it can be put back at the end.
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  TPicture32(Integer W, Integer H)
  {
    HDC Screen = GetDC(nullptr);
    DC = CreateCompatibleDC(Screen);
    // The bitmap is made compatible with the screen, not with DC: a new memory DC holds a
    // monochrome bitmap and would give a monochrome picture. Sizes are raised to at least 1, so
    // the 0x0 case still gets a 1x1 bitmap to paint into.
    Bitmap = CreateCompatibleBitmap(Screen, std::max(W, 1), std::max(H, 1));
    ReleaseDC(nullptr, Screen);
    Old = SelectObject(DC, Bitmap);
  }
  ~TPicture32()
  {
    // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
    // one goes back first.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  COLORREF At(int X, int Y) const { return GetPixel(DC, X, Y); }
};

// Turns system colours such as clBtnFace into the RGB value in force now, so that expectations
// compare with real pixels under whatever colours are set.
COLORREF Rgb(TColor Color) { return COLORREF(ColorToRGB(Color)); }

// The colour a form's erase message leaves in a bitmap filled with marker first.
COLORREF AfterErase(TWinControl* Control)
{
  // A result of RGB(1, 2, 3) means the control left the background alone; the form's colour means
  // it erased.
  TPicture32 Picture(8, 8);
  HBRUSH Marker = CreateSolidBrush(RGB(1, 2, 3));
  RECT R{0, 0, 8, 8};
  FillRect(Picture.DC, &R, Marker);
  DeleteObject(Marker);
  // The message is sent, not posted, so erasing has finished when the pixel is read.
  SendMessageW(Control->Handle(), WM_ERASEBKGND, WPARAM(Picture.DC), 0);
  return Picture.At(4, 4);
}

// Counts entries into ThrowingPattern. It is global because the pattern is a plain function with
// no object to hold state; the test resets it before painting.
int ThrowingCalls = 0;
void ThrowingPattern(TOCFormFill&, Integer&)
{
  // Counted before the throw, so the test can tell that the pattern was reached even if the
  // exception does not get out of the paint.
  ++ThrowingCalls;
  throw Exception("pattern failed");
}
}  // namespace

TEST_F(OwnControlsTest, FillPatternsAreChosenByNameIgnoringCaseAndAnUnknownNameIsRefused)
{
  const std::vector<String> Names = FillTypeNames();
  const std::vector<String> Expected{"Adobe", "Alcatraz", "ElPaso", "Hanoi", "Harvard", "Holes",
                                     "Hollywood", "Honolulu", "London", "Manhattan", "Minsk", "Orleans",
                                     "Oshawa", "Philadelphia", "Pittsburg", "Sahara", "Smithsonian"};
  // The comparison covers the order of the names as well as their spelling.
  EXPECT_EQ(Names, Expected);
  auto* Fill = new TOCFormFill(Form);
  Fill->SetName("Fill");
  Fill->SetParent(Form);
  EXPECT_EQ(Fill->FillType(), "Adobe");
  EXPECT_EQ(Fill->Align(), alClient);
  // Lookup ignores case, but the property reads back in the registered spelling, "harvard" giving
  // "Harvard".
  Fill->SetFillType("harvard");
  EXPECT_EQ(Fill->FillType(), "Harvard");
  EXPECT_THROW(Fill->SetFillType("Nowhere"), EPropertyConvertError);
  // A refused name must leave the earlier pattern in place.
  EXPECT_EQ(Fill->FillType(), "Harvard");

  // Written and read back; a form naming an unknown pattern fails to read rather than losing it.
  const String Text = WidgetsTesting::WrittenText(Fill);
  EXPECT_NE(Text.find("FillType = 'Harvard'"), String::npos) << Text;
  // Takes component text through the binary form into a fresh fill and writes that out again, so
  // equal texts mean that no written property was lost or changed.
  auto Read = [](const String& Source) {
    TStringStream In(Source);
    TMemoryStream Binary;
    ObjectTextToBinary(In, Binary);
    // Writing left the position at the end of the stream; without the rewind there would be
    // nothing to read.
    Binary.SetPosition(0);
    auto Target = std::make_unique<TOCFormFill>(nullptr);
    Binary.ReadComponent(Target.get());
    return WidgetsTesting::WrittenText(Target.get());
  };
  EXPECT_EQ(Read(Text), Text);
  String Bad = Text;
  // Only the value is swapped, so the text still parses and the failure comes from setting the
  // property. A direct SetFillType raises EPropertyConvertError for this name; during reading the
  // caller sees EReadError.
  Bad.replace(Bad.find("Harvard"), 7, "Nowhere");
  try {
    Read(Bad);
    ADD_FAILURE() << "an unknown pattern was read";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Invalid property value");
  }
}

TEST_F(OwnControlsTest, EveryPatternPaintsAtAnySizeAndTheTiledOnesRepeatTheirTile)
{
  auto* Fill = new TOCFormFill(Form);
  Fill->SetParent(Form);
  ShowForm();
  struct TClientSize {
    int cx, cy;
  };
  // The sizes cover an empty client area, one smaller than a tile, single-pixel strips in both
  // directions and an ordinary area. The fill is aligned to the client area, so it follows the
  // form's size.
  for (const TClientSize& Size : {TClientSize{0, 0}, TClientSize{3, 3}, TClientSize{1, 100}, TClientSize{100, 1},
                                  TClientSize{200, 150}}) {
    Form->SetClientWidth(Size.cx);
    Form->SetClientHeight(Size.cy);
    for (const String& Name : FillTypeNames()) {
      Fill->SetFillType(Name);
      TPicture32 Picture(Size.cx, Size.cy);
      EXPECT_NO_THROW(Form->PaintTo(Picture.DC, 0, 0)) << Name << " at " << Size.cx << "x" << Size.cy;
    }
  }
  // "Hollywood" is a checkerboard of 15-pixel squares, face and highlight, repeated every 30 pixels.
  Form->SetClientWidth(200);
  Form->SetClientHeight(150);
  Fill->SetFillType("Hollywood");
  // The window repaints through its message queue, so messages are pumped before pixels are read
  // from it.
  Pump(100);
  auto Shown = [&](int X, int Y) { return WidgetsTesting::PixelAt(Form->Handle(), X, Y); };
  // Each point falls on (5, 5) of some tile: 65 = 2 * 30 + 5, 155 = 5 * 30 + 5, 35 = 30 + 5 and
  // 125 = 4 * 30 + 5. Adding 15 to X gives 20 within the tile, the neighbouring square.
  for (int Y : {5, 35, 125})
    for (int X : {5, 65, 155}) {
      EXPECT_EQ(Shown(X, Y), Rgb(clBtnFace)) << X << "," << Y;
      EXPECT_EQ(Shown(X + 15, Y), Rgb(clBtnHighlight)) << X << "," << Y;
    }
  // "Harvard": a sheet with blue rules 20 pixels apart from 40 down and a red margin at an eighth.
  Fill->SetFillType("Harvard");
  Pump(100);
  EXPECT_EQ(Shown(100, 40), RGB(0, 0, 255));
  EXPECT_EQ(Shown(100, 60), RGB(0, 0, 255));
  EXPECT_EQ(Shown(100, 50), Rgb(clBtnHighlight));
  // The margin is at 200 / 8 = 25. Row 100 = 40 + 3 * 20 also carries a blue rule, so this checks
  // that the red margin wins where they cross.
  EXPECT_EQ(Shown(200 / 8, 100), RGB(255, 0, 0));
  EXPECT_EQ(Shown(2, 2), Rgb(Form->Color()));  // the border
}

// The seventeen patterns side by side, each painted from the same random seed, as reviewed. With
// CORVANE_SHOTS_NEW set the sheet is written beside the reference as FillPatterns.new.bmp.
TEST_F(OwnControlsTest, TheSeventeenPatternsLookAsReviewed)
{
  const Integer CellWidth = 64, CellHeight = 48;
  auto* Host = new TPanel(Form);
  // Without bevel and caption the panel adds nothing of its own to the cell, and its bounds give
  // the fill exactly one cell to cover.
  Host->SetBevelOuter(bvNone);
  Host->SetCaption("");
  Host->SetBounds(0, 0, CellWidth, CellHeight);
  Host->SetParent(Form);
  auto* Fill = new TOCFormFill(Form);
  Fill->SetParent(Host);
  TBitmap Sheet;
  Sheet.SetPixelFormat(pf32bit);
  // Six columns by three rows make a 384x144 sheet of 18 cells, of which the last stays empty.
  Sheet.SetSize(CellWidth * 6, CellHeight * 3);
  const std::vector<String> Names = FillTypeNames();
  ASSERT_EQ(Names.size(), 17u);
  for (size_t I = 0; I < Names.size(); ++I) {
    Fill->SetFillType(Names[I]);
    // Set again for each pattern, so that its picture does not depend on how many random numbers
    // the patterns before it drew.
    RandSeed = 20261213;
    // Cells fill row by row: index 7 is column 1, row 1 and lands at (64, 48).
    Host->PaintTo(Sheet.Canvas()->Handle(), Integer(I % 6) * CellWidth, Integer(I / 6) * CellHeight);
  }
  const Screenshots::TShot Shot = Screenshots::ShotOf(Sheet);
  const String Reference = SourcePath("tests/foundation/FillPatterns.bmp");
  // Written before the reference is looked for, so a new sheet is produced even when the reference
  // is absent or differs.
  if (std::getenv("CORVANE_SHOTS_NEW")) Screenshots::WriteShot(Shot, ChangeFileExt(Reference, ".new.bmp"));
  ASSERT_TRUE(FileExists(Reference)) << Reference;
  TBitmap Stored;
  Stored.LoadFromFile(Reference);
  EXPECT_TRUE(Screenshots::ShotOf(Stored) == Shot) << "the patterns differ from " << Reference;
}

TEST_F(OwnControlsTest, APatternThatFailsLeavesNoTileOpenForTheNextPaint)
{
  RegisterFillType("Boom", &ThrowingPattern);
  auto* Fill = new TOCFormFill(Form);
  Fill->SetParent(Form);
  Form->SetClientWidth(60);
  Form->SetClientHeight(60);
  Fill->SetFillType("Boom");
  TPicture32 Picture(60, 60);
  ThrowingCalls = 0;
  // Both outcomes are accepted, the exception leaving PaintTo or being handled inside it. What
  // counts is the single call checked below and the next paint.
  try {
    Form->PaintTo(Picture.DC, 0, 0);
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "pattern failed");
  }
  EXPECT_EQ(ThrowingCalls, 1);
  Fill->SetFillType("Hollywood");
  EXPECT_NO_THROW(Form->PaintTo(Picture.DC, 0, 0));
  // (5, 5) lies in the first 15-pixel face square, so the second paint really drew the
  // checkerboard into the same bitmap.
  EXPECT_EQ(Picture.At(5, 5), Rgb(clBtnFace));
}

TEST_F(OwnControlsTest, TheFirstFillKeepsItsFormFromErasingWhileItShows)
{
  const COLORREF FormColour = Rgb(Form->Color());
  // The baseline: without a fill the form erases itself in its own colour.
  EXPECT_EQ(AfterErase(Form), FormColour);
  auto* First = new TOCFormFill(Form);
  First->SetParent(Form);
  EXPECT_EQ(AfterErase(Form), RGB(1, 2, 3));
  First->SetVisible(false);
  // A hidden fill covers nothing, so the form has to erase again.
  EXPECT_EQ(AfterErase(Form), FormColour);
  First->SetVisible(true);

  auto* Second = new TOCFormFill(Form);  // hooks nothing: the first one erases
  Second->SetParent(Form);
  // Deleting the second fill must not undo what the first one installed, which the next check
  // shows.
  delete Second;
  EXPECT_EQ(AfterErase(Form), RGB(1, 2, 3));
  // Taking the fill off the form gives erasing back and putting it on again takes it over, so the
  // link follows the parent and not just creation and destruction.
  First->SetParent(nullptr);
  EXPECT_EQ(AfterErase(Form), FormColour);
  First->SetParent(Form);
  EXPECT_EQ(AfterErase(Form), RGB(1, 2, 3));
  delete First;
  EXPECT_EQ(AfterErase(Form), FormColour);
}

// ---------------------------------------------------------------------------------------------------
// The splitter

namespace {
class TMovedLog : public TObject {
public:
  int Moved = 0;
  void OnMoved(TObject*) { ++Moved; }
};

// A panel aligned on Side, the splitter beside it and an edit that fills the rest and has the focus.
struct TSplitForm {
  // The form owns these three controls; the struct only points at them, so they must not be used
  // after the form is deleted.
  TPanel* Panel;
  TOCSplitter* Splitter;
  TEdit* Edit;
};

// Builds a 300x200 client area with a panel of the given Size on Side. Size is the panel's width
// for left and right and its height for top and bottom.
TSplitForm MakeSplitForm(TForm* Form, TAlign Side, Integer Size)
{
  Form->SetClientWidth(300);
  Form->SetClientHeight(200);
  auto* Panel = new TPanel(Form);
  Panel->SetParent(Form);
  Panel->SetAlign(Side);
  if (Side == alLeft || Side == alRight) Panel->SetWidth(Size);
  else Panel->SetHeight(Size);
  auto* Splitter = new TOCSplitter(Form);
  // Placed past the panel, so that alignment keeps it on the panel's inner side.
  if (Side == alLeft) Splitter->SetLeft(Size + 1);
  if (Side == alTop) Splitter->SetBounds(0, Size + 1, 10, 3);
  // On the right and bottom the inner side has the smaller coordinate, so the splitter starts 4
  // pixels before the panel's edge instead of 1 past its size.
  if (Side == alRight) Splitter->SetLeft(Panel->Left() - 4);
  if (Side == alBottom) Splitter->SetBounds(0, Panel->Top() - 4, 10, 3);
  Splitter->SetParent(Form);
  Splitter->SetAlign(Side);
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetAlign(alClient);
  return {Panel, Splitter, Edit};
}

// Where to press on the splitter, in screen coordinates, and where the mouse goes for a move by Delta along
// its axis.
TPoint SplitterPoint(TOCSplitter* S, Integer Delta)
{
  const bool Across = S->Align() == alLeft || S->Align() == alRight;
  // Worked out from where the splitter is now. As it stays put until the release, a later call
  // with Delta names a point exactly Delta pixels from the press.
  TPoint P = S->ClientToScreen(TPoint{S->Width() / 2, S->Height() / 2});
  if (Across) P.X += Delta;
  else P.Y += Delta;
  return P;
}
}  // namespace

TEST_F(OwnControlsTest, DraggingTheSplitterResizesItsNeighbourWithinMinSizeOnEachSide)
{
  WidgetsTesting::TDesktopInputLock Lock;
  struct TCase {
    TAlign Side;
    Integer Delta;     // mouse move along the axis
    Integer Expected;  // the panel's size after the release
  };
  // For right and bottom a negative move enlarges the panel. A move of -90 from 100 would leave 10
  // and is held at the MinSize of 30. The last case would reach 500 and stops at 267, which keeps
  // 30 pixels for the edit and 3 for the splitter.
  const TCase Cases[] = {{alLeft, 40, 140},    {alLeft, -90, 30},  {alRight, -40, 140}, {alRight, 90, 30},
                         {alTop, 30, 130},     {alTop, -90, 30},   {alBottom, -30, 130}, {alBottom, 90, 30},
                         {alLeft, 400, 300 - 30 - 3}};
  for (const TCase& C : Cases) {
    TForm* Host = new TForm(nullptr);
    Host->SetBounds(100, 100, 360, 260);
    TSplitForm F = MakeSplitForm(Host, C.Side, 100);
    TMovedLog Log;
    F.Splitter->SetOnMoved(Bind<&TMovedLog::OnMoved>(&Log));
    ASSERT_TRUE(WidgetsTesting::ShowActive(Host));
    const bool Across = C.Side == alLeft || C.Side == alRight;
    auto PanelSize = [&] { return Across ? F.Panel->Width() : F.Panel->Height(); };
    WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 0));
    WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    // Injected input arrives through the message queue, so each step is pumped before its effect
    // is checked.
    Pump(40);
    EXPECT_TRUE(F.Splitter->Dragging()) << int(C.Side);
    WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, C.Delta));
    Pump(40);
    EXPECT_EQ(PanelSize(), 100) << "nothing changes before the release";
    WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
    Pump(60);
    EXPECT_EQ(PanelSize(), C.Expected) << int(C.Side) << " " << C.Delta;
    EXPECT_EQ(Log.Moved, 1);
    EXPECT_FALSE(F.Splitter->Dragging());
    // Deleted while Log is still in scope, because the splitter holds a handler bound to it.
    delete Host;
  }
}

TEST_F(OwnControlsTest, TheSplitterLineIsInvertedDuringTheDragAndGoneAfterEscape)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TSplitForm F = MakeSplitForm(Form, alLeft, 100);
  TMovedLog Log;
  F.Splitter->SetOnMoved(Bind<&TMovedLog::OnMoved>(&Log));
  int OtherKeys = 0;
  struct TKeys : TObject {
    int* Count;
    void Down(TObject*, Word&, TShiftState) { ++*Count; }
  } Keys;
  Keys.Count = &OtherKeys;
  ShowForm();
  F.Edit->SetFocus();
  Pump(40);
  // The middle column of the 3-pixel line after a move by 20: 100 + 20 + 1 = 121. Row 50 is well
  // away from the pointer, which drags at half the splitter's height.
  const Integer LineX = F.Splitter->Left() + 20 + 1, LineY = 50;
  const COLORREF Before = WidgetsTesting::PixelAt(Form->Handle(), LineX, LineY);
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 0));
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 20));
  Pump(40);
  const COLORREF During = WidgetsTesting::PixelAt(Form->Handle(), LineX, LineY);
  // Inverting flips all three colour channels, so white becomes black. Inverting a second time
  // restores the pixel, which the check after Escape relies on.
  EXPECT_EQ(During, Before ^ 0xFFFFFF) << std::hex << Before << " " << During;
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(F.Splitter->Dragging());
  EXPECT_EQ(WidgetsTesting::PixelAt(Form->Handle(), LineX, LineY), Before);
  EXPECT_EQ(F.Panel->Width(), 100);
  EXPECT_EQ(Log.Moved, 1);  // also after Escape
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(40);
  EXPECT_EQ(F.Panel->Width(), 100);
  // The button was still down when Escape ended the drag; its release must neither resize the
  // panel nor report a second move.
  EXPECT_EQ(Log.Moved, 1);
}

// Escape is taken over only from an active control: with none the drag goes on to the release, and one freed
// during the drag is not called or restored afterwards.
TEST_F(OwnControlsTest, TheSplitterDragsOnWithNoActiveControlOrOneFreedDuringTheDrag)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TSplitForm F = MakeSplitForm(Form, alLeft, 100);
  // A disabled edit cannot take the focus, so the form has no control to make active.
  F.Edit->SetEnabled(false);
  ShowForm();
  Form->SetActiveControl(nullptr);
  Pump(30);
  ASSERT_EQ(Form->ActiveControl(), nullptr);
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 0));
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
  ASSERT_TRUE(F.Splitter->Dragging());
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 20));
  Pump(40);
  // With no active control to take keys over from, Escape goes unnoticed and the release applies
  // the move: 100 + 20 = 120.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(F.Splitter->Dragging());
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(40);
  EXPECT_FALSE(F.Splitter->Dragging());
  EXPECT_EQ(F.Panel->Width(), 120);

  F.Edit->SetEnabled(true);
  F.Edit->SetFocus();
  Pump(30);
  ASSERT_EQ(Form->ActiveControl(), F.Edit);
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 0));
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
  ASSERT_TRUE(F.Splitter->Dragging());
  // F.Edit dangles from here on and is not used again.
  delete F.Edit;
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, -30));
  Pump(40);
  PressKey(VK_ESCAPE);
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(40);
  EXPECT_FALSE(F.Splitter->Dragging());
  // The second drag starts from 120, so a move by -30 gives 90. Escape had no effect here either,
  // since the width did change.
  EXPECT_EQ(F.Panel->Width(), 90);
}

TEST_F(OwnControlsTest, ASplitterWithoutNeighbourDoesNotDragAndAZeroWidthOneOpens)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TSplitForm F = MakeSplitForm(Form, alLeft, 100);
  ShowForm();
  F.Panel->SetVisible(false);  // nothing beside the splitter now
  Pump(30);
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 0));
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
  EXPECT_FALSE(F.Splitter->Dragging());
  // Released even though no drag began, so that the next press starts from a button that is up.
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(40);

  F.Panel->SetWidth(0);
  F.Panel->SetVisible(true);
  // The position only decides the order among left-aligned controls. Alignment then moves the
  // splitter back to 0, because the panel before it takes up no width.
  F.Splitter->SetLeft(5);  // after the panel again
  Pump(30);
  ASSERT_EQ(F.Splitter->Left(), 0);
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 0));
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
  EXPECT_TRUE(F.Splitter->Dragging());
  WidgetsTesting::MoveMouseTo(SplitterPoint(F.Splitter, 60));
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(60);
  EXPECT_EQ(F.Panel->Width(), 60);
}

TEST_F(OwnControlsTest, SplitterPropertiesCursorAndStoredState)
{
  auto* S = new TOCSplitter(Form);
  S->SetName("Split");
  EXPECT_EQ(S->Cursor(), crHSplit);
  EXPECT_EQ(S->Width(), 3);
  S->SetAlign(alTop);
  EXPECT_EQ(S->Cursor(), crVSplit);
  // With automatic updating off, going back to alLeft leaves the cursor that alTop had set.
  S->SetAutoUpdateCursor(false);
  S->SetAlign(alLeft);
  EXPECT_EQ(S->Cursor(), crVSplit);
  EXPECT_THROW(S->SetMinSize(0), EPropertyConvertError);
  // The refused 0 leaves the value at 30.
  EXPECT_EQ(S->MinSize(), 30);
  EXPECT_EQ(S->SettingsKey(), "Forms\\\\Split");  // the fixture's form has no name

  // True at creation, yet always written.
  const String Text = WidgetsTesting::WrittenText(S);
  EXPECT_NE(Text.find("AutoUpdateCursor = False"), String::npos) << Text;
  EXPECT_NE(Text.find("SaveState = True"), String::npos) << Text;
  String Bad = Text;
  // The new line takes over the indentation in front of SaveState, and the two spaces after the
  // line break indent SaveState again, so the text stays well formed.
  Bad.insert(Bad.find("SaveState"), "MinSize = 0\n  ");
  TStringStream In(Bad);
  TMemoryStream Binary;
  ObjectTextToBinary(In, Binary);
  Binary.SetPosition(0);
  auto Target = std::make_unique<TOCSplitter>(nullptr);
  try {
    Binary.ReadComponent(Target.get());
    ADD_FAILURE() << "MinSize 0 was read";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Invalid property value");
  }

  TSplitterEditor Editor(S, nullptr);
  ASSERT_EQ(Editor.GetVerbCount(), 1);
  EXPECT_EQ(Editor.GetVerb(0), "Set MinSize property");
  // The verb acts at once and takes MinSize from 30 to 3.
  Editor.ExecuteVerb(0);
  EXPECT_EQ(S->MinSize(), 3);
}

// ---------------------------------------------------------------------------------------------------
// The screen-change component

namespace {
// Records the calls of several receivers in one list, so that their order relative to each other
// can be compared.
class TChangeLog : public TObject {
public:
  std::vector<String> Calls;
  // When set, First deletes this component in the middle of a notification, then clears the
  // pointer so that later calls do not delete it twice.
  TScreenComp* ToFree = nullptr;
  void Earlier(TObject*) { Calls.push_back("screen"); }
  void First(TObject*)
  {
    Calls.push_back("first");
    if (ToFree) {
      delete ToFree;
      ToFree = nullptr;
    }
  }
  void Second(TObject*) { Calls.push_back("second"); }
  void Third(TObject*) { Calls.push_back("third"); }
};
}  // namespace

TEST_F(OwnControlsTest, ScreenChangesReachEveryComponentInCreationOrderAfterTheScreensOwnHandler)
{
  TChangeLog Log;
  // Screen outlives the test, so its handlers are saved here. The form handler is put back at the
  // end; the control handler is expected to be back by itself.
  const TNotifyEvent SavedForm = Screen->OnActiveFormChange();
  const TNotifyEvent SavedControl = Screen->OnActiveControlChange();
  Screen->SetOnActiveFormChange(Bind<&TChangeLog::Earlier>(&Log));

  TForm* Other = new TForm(nullptr);
  Other->SetBounds(480, 100, 200, 150);
  auto* OtherEdit = new TEdit(Other);
  OtherEdit->SetParent(Other);
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);

  // Components are created across two forms, so the expected order can only come from creation.
  // The first also listens for control changes, which gives the later check of the screen's
  // control handler something to undo.
  auto* A = new TScreenComp(Form);
  A->SetOnFormChange(Bind<&TChangeLog::First>(&Log));
  A->SetOnControlChange(Bind<&TChangeLog::First>(&Log));
  auto* B = new TScreenComp(Other);
  B->SetOnFormChange(Bind<&TChangeLog::Second>(&Log));
  auto* C = new TScreenComp(Other);
  C->SetOnFormChange(Bind<&TChangeLog::Third>(&Log));

  // A designed form's component installs nothing and hears nothing.
  TForm* Designed = new TForm(nullptr);
  // Design state is set before the component is created, as the component decides at that point
  // whether to install itself.
  Designed->SetDesigning(true);
  auto* D = new TScreenComp(Designed);
  D->SetOnFormChange(Bind<&TChangeLog::Second>(&Log));

  ShowForm();
  ASSERT_TRUE(WidgetsTesting::ShowActive(Other));
  ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == Other; }));
  // Other is active by now, so activating Form is a real change, and the calls made while setting
  // up are dropped.
  Log.Calls.clear();
  ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == Form; }));
  Pump(40);
  ASSERT_FALSE(Log.Calls.empty());
  // Only the leading calls are compared: control changes also log "first" and may follow.
  EXPECT_EQ(std::vector<String>(Log.Calls.begin(), Log.Calls.begin() + 4),
            (std::vector<String>{"screen", "first", "second", "third"}));

  // A receiver that frees the next one: that one is not called, the one after still is.
  Log.ToFree = B;
  Log.Calls.clear();
  ASSERT_TRUE(WidgetsTesting::ShowActive(Other));
  ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == Other; }));
  Pump(40);
  ASSERT_GE(Log.Calls.size(), 3u);
  EXPECT_EQ(std::vector<String>(Log.Calls.begin(), Log.Calls.begin() + 3),
            (std::vector<String>{"screen", "first", "third"}));

  // The last component gone, the screen has its own handler back.
  delete A;
  delete C;
  // Frees D with its form, a component that had installed nothing.
  delete Designed;
  EXPECT_EQ(Screen->OnActiveFormChange(), TNotifyEvent(Bind<&TChangeLog::Earlier>(&Log)));
  EXPECT_EQ(Screen->OnActiveControlChange(), SavedControl);
  delete Other;
  // Done before Log goes out of scope, since the handler being replaced is bound to it.
  Screen->SetOnActiveFormChange(SavedForm);
}

namespace {
// Names the active control in a label, as a form's screen component would.
class TActiveNamer : public TObject {
public:
  // Must be set before the first notification, which writes to it without a check.
  TLabel* Label = nullptr;
  void ControlChanged(TObject*)
  {
    // There can be moments with no active control; the label then keeps the last name.
    if (Screen->ActiveControl()) Label->SetCaption(Screen->ActiveControl()->Name());
  }
};
}  // namespace

TEST_F(OwnControlsTest, TabAndClicksNameTheActiveControlInALabel)
{
  WidgetsTesting::TDesktopInputLock Lock;
  auto* Label = new TLabel(Form);
  Label->SetParent(Form);
  Label->SetBounds(10, 100, 120, 16);
  auto* First = new TEdit(Form);
  First->SetName("First");
  First->SetBounds(10, 10, 100, 21);
  First->SetParent(Form);
  auto* Second = new TEdit(Form);
  Second->SetName("Second");
  Second->SetBounds(10, 40, 100, 21);
  Second->SetParent(Form);
  TForm* Other = new TForm(nullptr);
  Other->SetBounds(500, 100, 200, 120);
  auto* Third = new TEdit(Other);
  Third->SetName("Third");
  Third->SetBounds(10, 10, 100, 21);
  Third->SetParent(Other);
  TActiveNamer Namer;
  Namer.Label = Label;
  auto* Changes = new TScreenComp(Form);
  Changes->SetOnControlChange(Bind<&TActiveNamer::ControlChanged>(&Namer));
  Other->Show();
  // Shown after Other, so that Form is the active one when First gets the focus.
  ShowForm();
  First->SetFocus();
  Pump(50);
  EXPECT_EQ(Label->Caption(), "First");
  PressKey(VK_TAB);
  EXPECT_EQ(Label->Caption(), "Second");
  // This click changes the active form as well as the control. That takes several messages, so the
  // test waits for the caption instead of pumping for a fixed time.
  ClickAt(ScreenPoint(Third, 5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Label->Caption() == "Third"; }));
  // Second was the last active control on this form, so its name may show briefly on the way back;
  // waiting for "First" allows for that.
  ClickAt(ScreenPoint(First, 5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Label->Caption() == "First"; }));
  delete Other;
}
