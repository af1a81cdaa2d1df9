// The composite edit control's drop-down through real input: a popup that never takes the activation or the
// focus, opened by its button and Alt+Down, driven by keys and the mouse, closed by a click elsewhere or by
// another program's activation, and placed by the screen's edges.
#include <string>

#include "OCEditTesting.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestSupport.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;
using WidgetsTesting::PumpUntil;

namespace {

class OCEditDropDown : public TOCEditFixture {
protected:
  // A property-bound control on the form, bound to Sample's PropName.
  TOCPropEditor* Bound(const String& PropName, Integer Top = 20)
  {
    // The form owns the control, so a test leaves it alone and it goes when the fixture deletes
    // the form.
    auto* Edit = new TOCPropEditor(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(20, Top, 160, 22);
    Edit->SetComponent(Sample);
    Edit->SetPropName(PropName);
    return Edit;
  }

  TPopupListBox* List(TCustomOCEdit* Edit) { return dynamic_cast<TPopupListBox*>(Edit->PopupWindow()); }
  // Both the control's own state and the real window must agree. The null check comes before
  // Handle(), so a control without a popup gives false.
  bool Open(TCustomOCEdit* Edit)
  {
    return Edit->DroppedDown() && Edit->PopupWindow() && IsWindowVisible(Edit->PopupWindow()->Handle());
  }

  // As a member the lock is held for the whole test body, because these tests send keys and mouse
  // input to the real desktop.
  WidgetsTesting::TDesktopInputLock Lock;
};

// Whatever happens while the list is open, the form stays in front with the focus in the editor.
struct TFocusWatch {
  // Both windows are recorded when the watch is constructed, so create it only after ShowForm,
  // SetFocus and Pump have settled the focus. GetForegroundWindow looks at the whole desktop,
  // GetFocus only at the calling thread.
  HWND Foreground = GetForegroundWindow();
  HWND Focus = GetFocus();
  void Check(const char* When) const
  {
    EXPECT_EQ(GetForegroundWindow(), Foreground) << When;
    EXPECT_EQ(GetFocus(), Focus) << When;
  }
};

}  // namespace

TEST_F(OCEditDropDown, AltDownOpensTheListKeysChooseAndEnterCommits)
{
  TModifiedLog Log;
  TOCPropEditor* Edit = Bound("Mode");
  ShowForm();
  Edit->SetFocus();
  Pump();
  ASSERT_EQ(Edit->GetText(), "soInsertMode");
  TFocusWatch Watch;
  ASSERT_NE(Watch.Focus, Edit->Handle()) << "the inner editor holds the focus, not the control";

  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Open(Edit));
  Watch.Check("after opening");
  EXPECT_EQ(List(Edit)->ItemIndex(), List(Edit)->Items()->IndexOf("soInsertMode"));
  // The handle is kept because the popup's visibility is checked again after the list has closed.
  HWND Popup = Edit->PopupWindow()->Handle();
  EXPECT_TRUE(GetWindowLongW(Popup, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetWindowLongW(Popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(Popup, GW_OWNER), Form->Handle());

  // The list opened on soInsertMode, so one Down lands on the next entry, soSmartTabs. Only the
  // highlight moves; Sample is written when Enter accepts it.
  PressKey(VK_DOWN);
  Watch.Check("after a key in the list");
  EXPECT_EQ(List(Edit)->Items()->Strings(List(Edit)->ItemIndex()), "soSmartTabs");
  EXPECT_EQ(Sample->Mode(), soInsertMode) << "moving in the list writes nothing yet";
  PressKey(VK_RETURN);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(Popup));
  EXPECT_EQ(Sample->Mode(), soSmartTabs);
  EXPECT_EQ(Edit->GetText(), "soSmartTabs");
  Watch.Check("after Enter");
}

TEST_F(OCEditDropDown, EscapeClosesUnacceptedAndTheButtonToggles)
{
  TOCPropEditor* Edit = Bound("Mode");
  ShowForm();
  Edit->SetFocus();
  Pump();
  TFocusWatch Watch;
  TEditButton* Button = Edit->Button1()->Button();
  ASSERT_TRUE(Button->Visible());
  ClickAt(ScreenPoint(Edit, Button->Left() + Button->Width() / 2, Button->Top() + Button->Height() / 2));
  ASSERT_TRUE(Open(Edit));
  Watch.Check("after the button opened it");
  // Up moves the highlight to soAutoIndent before Escape. Without that move an accepted and a
  // discarded choice would both leave soInsertMode, and the test could not tell them apart.
  PressKey(VK_UP);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Sample->Mode(), soInsertMode);
  EXPECT_EQ(Edit->GetText(), "soInsertMode");

  // Closed by the button it accepts what the list shows.
  ClickAt(ScreenPoint(Edit, Button->Left() + 3, 5));
  ASSERT_TRUE(Open(Edit));
  PressKey(VK_UP);
  ClickAt(ScreenPoint(Edit, Button->Left() + 3, 5));
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Sample->Mode(), soAutoIndent);
  Watch.Check("after the button closed it");
}

TEST_F(OCEditDropDown, AClickOnAnEntryChoosesItAndAClickElsewhereCancels)
{
  TOCPropEditor* Edit = Bound("Mode");
  ShowForm();
  Edit->SetFocus();
  Pump();
  TFocusWatch Watch;
  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Open(Edit));
  TPopupListBox* L = List(Edit);
  Integer Target = L->Items()->IndexOf("soWordWrap");
  // ItemRect is in the list's client coordinates, so the point is converted through the list and
  // not through the edit control. The target is found by name, so its position in the enumeration
  // does not matter.
  TRect Item = L->ItemRect(Target);
  ClickAt(ScreenPoint(L, Item.Left + 10, Item.Top + Item.Height() / 2));
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Sample->Mode(), soWordWrap);
  Watch.Check("after a click in the list");

  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Open(Edit));
  // The highlight leaves soWordWrap first, so a click outside that wrongly accepted the list would
  // show up as a changed Mode.
  PressKey(VK_UP);
  ClickAt(ScreenPoint(Form, 300, 200));  // the form's empty client area
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Sample->Mode(), soWordWrap) << "a click elsewhere accepts nothing";
}

TEST_F(OCEditDropDown, HoldingTheMouseBelowTheListKeepsItScrolling)
{
  TOCPropEditor* Edit = Bound("Color");  // 42 colours, 7 shown
  ShowForm();
  Edit->SetFocus();
  Pump();
  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Open(Edit));
  TPopupListBox* L = List(Edit);
  Integer Start = L->ItemIndex();
  ASSERT_EQ(L->Items()->Strings(Start), "clRed");
  TRect First = L->ItemRect(L->TopIndex());
  WidgetsTesting::MoveMouseTo(ScreenPoint(L, First.Left + 10, First.Top + 3));
  // The button stays down until the LEFTUP below. The checks in between are EXPECTs, which do not
  // end the test, so a failed one still lets the release through and no pressed button is left to
  // the next test.
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
  // This is the baseline for the wait below. Ten further steps are more than the seven visible
  // rows, so the list has to scroll: from entry 0 with rows 0 to 6 in view, reaching entry 10
  // needs a top index of at least 4.
  const Integer Pressed = L->ItemIndex();
  WidgetsTesting::MoveMouseTo(ScreenPoint(L, 10, L->ClientHeight() + 20));
  // Held still below the list, the selection walks on by itself.
  EXPECT_TRUE(PumpUntil([&] { return L->ItemIndex() >= Pressed + 10; }, 3000)) << L->ItemIndex() << " " << Pressed;
  EXPECT_GT(L->TopIndex(), 0);
  WidgetsTesting::SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(60);
  EXPECT_FALSE(Edit->DroppedDown()) << "released beyond the list, it closes";
  EXPECT_EQ(Sample->Color(), clRed) << "and accepts nothing";
}

TEST_F(OCEditDropDown, ASecondDropDownClosesTheFirst)
{
  TOCPropEditor* First = Bound("Mode", 20);
  TOCPropEditor* Second = Bound("PenStyle", 60);
  ShowForm();
  First->SetFocus();
  Pump();
  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Open(First));
  // The second list is opened from code, not by a click or a key, so it is the opening itself that
  // has to close the first one.
  Second->DropDown();
  Pump();
  EXPECT_FALSE(First->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(First->PopupWindow()->Handle()));
  EXPECT_TRUE(Open(Second));
  EXPECT_EQ(DroppedDownEdit(), Second);
  EXPECT_EQ(Sample->Mode(), soInsertMode);
}

// A window of another process for the activation test: shown until the parent test closes it.
TEST(OCEditHelper, DISABLED_AnotherProgramsWindow)
{
  // The class and title must match the FindWindowW call in the test that starts this program. The
  // window begins at 500,450, clear of the fixture's form, which ends at 460,360.
  HWND Wnd = CreateWindowExW(0, L"STATIC", L"Corvane other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 450,
                             300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(Wnd, nullptr);
  // The deadline ends the process after 20 seconds even if nobody closes the window.
  auto Deadline = GetTickCount64() + 20000;
  MSG Msg;
  // WM_CLOSE destroys the window through its default handling, so IsWindow turns false and the
  // loop ends without a quit message.
  while (IsWindow(Wnd) && GetTickCount64() < Deadline) {
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
    Sleep(10);
  }
}

TEST_F(OCEditDropDown, ActivatingAnotherProgramClosesItUnaccepted)
{
  // The other program is started and its window awaited before the form is shown, so that window's
  // first appearance cannot be what closes the list.
  HANDLE Other = StartThisTestProgram("OCEditHelper.DISABLED_AnotherProgramsWindow");
  ASSERT_NE(Other, nullptr);
  HWND OtherWnd = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (OtherWnd = FindWindowW(L"STATIC", L"Corvane other program")) != nullptr; }, 10000));
  TOCPropEditor* Edit = Bound("Mode");
  ShowForm();
  Edit->SetFocus();
  Pump();
  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Open(Edit));
  PressKey(VK_DOWN);
  // This process holds the foreground here, which is what lets it hand the foreground to another
  // window. The loss of activation arrives through messages, hence the wait instead of an
  // immediate check.
  SetForegroundWindow(OtherWnd);
  EXPECT_TRUE(PumpUntil([&] { return !Edit->DroppedDown(); }, 3000)) << (void*)GetForegroundWindow() << " " << (void*)OtherWnd << " app active " << Application->Active();
  EXPECT_EQ(Sample->Mode(), soInsertMode);
  // The close is posted to the helper's own message loop, and the wait gives its process time to
  // end before the handle is closed.
  PostMessageW(OtherWnd, WM_CLOSE, 0, 0);
  WaitForSingleObject(Other, 10000);
  CloseHandle(Other);
}

// The list opens below the control's client area, right-aligned when wider and widened when narrower; at the
// bottom of the screen above the control, and back at the control's left when right-aligning would pass the
// parent's left edge.
TEST_F(OCEditDropDown, PlacementAtTheScreensEdges)
{
  const Integer ScreenH = GetSystemMetrics(SM_CYSCREEN);
  struct TCase {
    const char* Name;
    Integer FormTop, EditLeft, EditWidth, ListWidth;
    bool Above;
    const char* Horizontal;  // "right" (right edges together), "left" (origin - 2)
  };
  // Right-aligning puts the list's left edge at EditLeft + EditWidth - ListWidth in the parent.
  // The second case gives 200 + 100 - 180 = 120, which fits; the third gives 10 + 100 - 180 = -70,
  // past the parent's edge, so it falls back to the left. In the last case the form, 110 high,
  // ends 10 pixels above the bottom of the screen, leaving no room below the control.
  const TCase Cases[] = {
      {"narrower list widened", 100, 40, 160, 60, false, "left"},
      {"wider list right-aligned", 100, 200, 100, 180, false, "right"},
      {"wider list near the parent's left edge", 100, 10, 100, 180, false, "left"},
      {"at the bottom it opens above", ScreenH - 120, 40, 160, 60, true, "left"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form->SetBounds(60, C.FormTop, 420, 110);
    auto* Edit = new TOCEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(C.EditLeft, 20, C.EditWidth, 22);
    // Naming the class creates the popup at once, so it can be filled and sized before it is first
    // opened.
    Edit->SetPopupWindowClass("TPopupListBox");
    TPopupListBox* L = List(Edit);
    ASSERT_NE(L, nullptr);
    for (int I = 0; I < 12; ++I) L->Items()->Add("item " + std::to_string(I));
    L->SetWidth(C.ListWidth);
    Form->Show();
    Edit->SetFocus();
    Pump();
    Edit->DropDown();
    Pump();
    ASSERT_TRUE(Open(Edit));
    TRect Got = WindowBounds(L->Handle());
    TPoint Origin = Edit->ClientOrigin();
    TRect Control = WindowBounds(Edit->Handle());
    // The wider of the two wins: a list of 60 under a control of 160 becomes 160, while one of 180
    // under a control of 100 stays 180.
    EXPECT_EQ(Got.Width(), std::max(C.ListWidth, C.EditWidth));
    // Origin is the client area's corner; two pixels to its left is the control's outer edge, from
    // which both alignments are measured.
    if (std::string(C.Horizontal) == "right") EXPECT_EQ(Got.Right, Origin.X - 2 + C.EditWidth);
    else EXPECT_EQ(Got.Left, Origin.X - 2);
    // Opening above shifts the list's edge up by the control's full height from the client area's
    // bottom. With a client height of 18 and a control height of 22, the list would end 4 pixels
    // above the client origin.
    if (C.Above) EXPECT_EQ(Got.Bottom, Origin.Y + Edit->ClientHeight() - Control.Height());
    else EXPECT_EQ(Got.Top, Origin.Y + Edit->ClientHeight());
    // The list is closed unaccepted before its control is deleted, and each case then starts with
    // a fresh control on the same form.
    Edit->CloseUp(false);
    delete Edit;
  }
}
