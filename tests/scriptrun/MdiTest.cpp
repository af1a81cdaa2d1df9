// MDI frames and children: a frame run as a form whose OnCreate opens three children, the arranging
// commands measured by window rectangles, the keyboard's MDI keys by real input, the Window menu, and a
// real form file's MDI child shown in a frame.
#include "ScriptRunTesting.h"

#include <filesystem>

#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsToolBar.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "script/NativeRegistry.h"
#include "script/ScriptForms.h"
#include "support/Screenshots.h"

using namespace ScriptRunTesting;

namespace {

class MdiTest : public TScriptRunFixture {
protected:
  // Frame.dfm (toolbar, status bar, a Window menu) whose OnCreate opens Child.dfm three times and tiles them.
  std::string WriteFrame()
  {
    Write("Child",
          "object Child: TChild\n  Left = 0\n  Top = 0\n  Width = 200\n  Height = 120\n  Caption = 'Child'\n"
          "  FormStyle = fsMDIChild\n  Visible = True\n  OnCreate = FormCreate\nend\n",
          "procedure TChild.FormCreate(Sender: TObject); begin Self.Caption := Self.Name end; end.");
    InternalVar()->Set("Dir", String(Dir + "\\"));
    return Write("Frame",
                 "object MainFrame: TMainFrame\n  Left = 40\n  Top = 30\n  Width = 640\n  Height = 480\n"
                 "  Caption = 'Frame'\n  FormStyle = fsMDIForm\n  Menu = MainMenu1\n  WindowMenu = Window1\n"
                 "  OnCreate = FormCreate\n"
                 "  object ToolBar1: TToolBar\n    Left = 0\n    Top = 0\n    Width = 632\n    Height = 29\n"
                 "    Caption = 'ToolBar1'\n    TabOrder = 0\n  end\n"
                 "  object StatusBar1: TStatusBar\n    Left = 0\n    Top = 420\n    Width = 632\n    Height = 19\n"
                 "    Panels = <>\n    SimplePanel = True\n    SimpleText = 'Ready'\n  end\n"
                 "  object MainMenu1: TMainMenu\n    Left = 8\n    Top = 40\n"
                 "    object Window1: TMenuItem\n      Caption = '&Window'\n"
                 "      object Arrange1: TMenuItem\n        Caption = '&Arrange'\n      end\n    end\n  end\n"
                 "end\n",
                 "procedure TMainFrame.FormCreate(Sender: TObject);\n"
                 "var Dir: String;\n"
                 "begin\n"
                 "  Dir := GetHalParam('Dir');\n"
                 "  RunForm(Dir + 'Child.dfm'); RunForm(Dir + 'Child.dfm'); RunForm(Dir + 'Child.dfm');\n"
                 "  Self.Tile\n"
                 "end;\n"
                 "end.");
  }
};

TRect WindowRectIn(HWND Wnd, HWND Parent)
{
  RECT R{};
  GetWindowRect(Wnd, &R);
  MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&R), 2);
  return {R.left, R.top, R.right, R.bottom};
}

HWND ActiveChild(TCustomForm& Frame)
{
  return reinterpret_cast<HWND>(SendMessageW(Frame.ClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

std::vector<String> MenuTexts(HMENU Menu)
{
  std::vector<String> Texts;
  for (int I = 0; I < GetMenuItemCount(Menu); ++I) {
    wchar_t Text[128] = L"";
    GetMenuStringW(Menu, UINT(I), Text, 128, MF_BYPOSITION);
    Texts.push_back(FromWide(Text));
  }
  return Texts;
}

// Saves Form as shown on the screen, in front once its painting settled, into build/screenshots/Name.bmp for
// a person to look at, and returns what it saved.
Screenshots::TShot Screenshot(TCustomForm& Form, const char* Name)
{
  const std::filesystem::path Folder = std::filesystem::path(SourcePath("build")) / "screenshots";
  std::filesystem::create_directories(Folder);
  Screenshots::TShot Shot = Screenshots::SettledCapture(&Form);
  Screenshots::WriteShot(Shot, String((Folder / (std::string(Name) + ".bmp")).string()));
  return Shot;
}

// How many pixels of the shot's caption band show the system's active caption colours and how many its
// inactive ones (either end of a gradient caption).
std::pair<Integer, Integer> CaptionPixels(const Screenshots::TShot& Shot)
{
  auto Rgb = [](int Index) {
    const COLORREF C = GetSysColor(Index);
    return Cardinal(GetRValue(C)) << 16 | Cardinal(GetGValue(C)) << 8 | GetBValue(C);
  };
  const Cardinal Active[] = {Rgb(COLOR_ACTIVECAPTION), Rgb(COLOR_GRADIENTACTIVECAPTION)};
  const Cardinal Inactive[] = {Rgb(COLOR_INACTIVECAPTION), Rgb(COLOR_GRADIENTINACTIVECAPTION)};
  std::pair<Integer, Integer> Counts;
  const Integer Top = GetSystemMetrics(SM_CYFRAME);
  for (Integer Y = Top; Y < Top + GetSystemMetrics(SM_CYCAPTION) - 1 && Y < Shot.Height; ++Y)
    for (Integer X = 0; X < Shot.Width; ++X) {
      const Cardinal Pixel = Shot.At(X, Y);
      if (Pixel == Active[0] || Pixel == Active[1]) ++Counts.first;
      else if (Pixel == Inactive[0] || Pixel == Inactive[1]) ++Counts.second;
    }
  return Counts;
}

}  // namespace

TEST_F(MdiTest, AFrameArrangesItsChildren)
{
  const std::string Path = WriteFrame();
  Script.RunForm([&](TCustomForm& Frame) {
    ASSERT_TRUE(Frame.ClientHandle());
    ASSERT_TRUE(Foreground(Frame));
    auto* ToolBar = Find<TToolBar>(Frame, "ToolBar1");
    auto* StatusBar = Find<TStatusBar>(Frame, "StatusBar1");
    ASSERT_TRUE(ToolBar && StatusBar);
    // The client fills what the aligned bars leave, also after a resize.
    for (int Width : {640, 560}) {
      Frame.SetBounds(Frame.Left(), Frame.Top(), Width, 440);
      Pump(30);
      const TRect Client = WindowRectIn(Frame.ClientHandle(), Frame.Handle());
      EXPECT_EQ(Client.Top, ToolBar->Top() + ToolBar->Height());
      EXPECT_EQ(Client.Bottom, StatusBar->Top());
      EXPECT_EQ(Client.Width(), Frame.ClientWidth());
    }
    ASSERT_EQ(Frame.MDIChildCount(), 3);
    std::vector<HWND> Children;
    for (Integer I = 0; I < 3; ++I) Children.push_back(Frame.MDIChildren(I)->Handle());
    for (HWND Child : Children) EXPECT_EQ(GetParent(Child), Frame.ClientHandle());
    // Each child's window is its form's, also the first child's, whose making made the frame's window.
    for (Integer I = 0; I < 3; ++I) EXPECT_EQ(FindControl(Children[I]), Frame.MDIChildren(I)) << I;

    // Tiled (in OnCreate, horizontally: stacked, each as wide as the client), then cascaded, then the icons.
    Frame.Tile();
    RECT Client{};
    GetClientRect(Frame.ClientHandle(), &Client);
    std::vector<TRect> Tiles;
    for (HWND Child : Children) Tiles.push_back(WindowRectIn(Child, Frame.ClientHandle()));
    std::sort(Tiles.begin(), Tiles.end(), [](const TRect& A, const TRect& B) { return A.Top < B.Top; });
    for (size_t I = 0; I < Tiles.size(); ++I) {
      EXPECT_EQ(Tiles[I].Width(), Client.right) << I;
      if (I > 0) {
        EXPECT_GE(Tiles[I].Top, Tiles[I - 1].Bottom - 1) << I;
      }
    }
    Frame.Cascade();
    std::vector<TRect> Cascaded;
    for (HWND Child : Children) Cascaded.push_back(WindowRectIn(Child, Frame.ClientHandle()));
    std::sort(Cascaded.begin(), Cascaded.end(), [](const TRect& A, const TRect& B) { return A.Top < B.Top; });
    for (size_t I = 1; I < Cascaded.size(); ++I) {
      EXPECT_GT(Cascaded[I].Left, Cascaded[I - 1].Left);
      EXPECT_GT(Cascaded[I].Top, Cascaded[I - 1].Top);
      EXPECT_LT(Cascaded[I].Top, Cascaded[I - 1].Bottom);  // they overlap
    }
    for (HWND Child : Children) ShowWindow(Child, SW_MINIMIZE);
    Frame.ArrangeIcons();
    std::vector<TRect> Icons;
    for (HWND Child : Children) {
      EXPECT_TRUE(IsIconic(Child));
      Icons.push_back(WindowRectIn(Child, Frame.ClientHandle()));
    }
    for (const TRect& Icon : Icons) EXPECT_GE(Icon.Bottom, Client.bottom - 2) << "an icon along the bottom";
    EXPECT_NE(Icons[0].Left, Icons[1].Left);
    for (HWND Child : Children) ShowWindow(Child, SW_RESTORE);
    Frame.Tile();

    // Next and Previous against the client's active child, and Ctrl+F6 by real input.
    const HWND First = ActiveChild(Frame);
    ASSERT_TRUE(First);
    Frame.Next();
    const HWND Second = ActiveChild(Frame);
    EXPECT_NE(Second, First);
    Frame.Previous();
    EXPECT_EQ(ActiveChild(Frame), First);
    EXPECT_EQ(Screen->ActiveForm(), Frame.ActiveMDIChild());
    ASSERT_TRUE(Foreground(Frame));
    SendKey(VK_CONTROL, false);
    TypeKey(VK_F6);
    SendKey(VK_CONTROL, true);
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild(Frame) != First; }));

    // The Window menu lists the children after its own item.
    auto* Window = Find<TMenuItem>(Frame, "Window1");
    ASSERT_TRUE(Window);
    std::vector<String> Items = MenuTexts(Window->Handle());
    int Listed = 0;
    for (const String& Item : Items)
      for (const char* Name : {"Child", "Child_1", "Child_2"})
        if (Item.size() > 2 && Item.substr(Item.find(' ') + 1) == Name) ++Listed;
    EXPECT_EQ(Listed, 3) << "menu items: " << Items.size();
    EXPECT_EQ(Items.front(), "&Arrange");

    // A maximised child, as the screen shows it.
    SendMessageW(Frame.ClientHandle(), WM_MDIMAXIMIZE, WPARAM(ActiveChild(Frame)), 0);
    Pump(100);
    EXPECT_TRUE(IsZoomed(ActiveChild(Frame)));
    // The frame in front draws its title bar active, though Wine activated it before it came to the front.
    const auto [Active, Inactive] = CaptionPixels(Screenshot(Frame, "mdi-maximised-child"));
    EXPECT_GT(Active, Frame.Width() * 4) << "caption pixels in the inactive colours: " << Inactive;
    EXPECT_EQ(Inactive, 0);
    SendMessageW(Frame.ClientHandle(), WM_MDIRESTORE, WPARAM(ActiveChild(Frame)), 0);

    // Ctrl+F4 closes the active child, which a run form frees when it closes.
    ASSERT_TRUE(Foreground(Frame));
    SendKey(VK_CONTROL, false);
    TypeKey(VK_F4);
    SendKey(VK_CONTROL, true);
    EXPECT_TRUE(PumpUntil([&] { return Frame.MDIChildCount() == 2; }));
    Frame.Close();
  });
  const TLeftOver Before;
  (void)Before;
  const int Forms = Screen->FormCount();
  RunProc(String(Path));
  // The frame and its children are freed with it.
  EXPECT_EQ(Screen->FormCount(), Forms);
}

namespace {
// Counts the components it was asked to watch as they are freed.
class TFreeWatcher : public TComponent {
public:
  TFreeWatcher() : TComponent(nullptr) {}
  void Watch(TComponent* Component) { Component->FreeNotification(this); }
  int Freed = 0;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    if (Operation == opRemove) ++Freed;
    TComponent::Notification(AComponent, Operation);
  }
};

enum class TTeardown { FrameFirst, ChildrenFirst, ActiveChildThenFrame, ReleasedChildThenFrame, ClosedByTheirOwner };
}  // namespace

// However a frame and its children go (the frame first, taking its children with it; the children first, the
// active one leading; a child released by its close and the frame freed before the release arrives; their
// common owner freeing them all), each is freed once, the screen keeps no form that went, and the next form
// reads and runs.
TEST_F(MdiTest, AFrameAndItsChildrenGoInAnyOrder)
{
  const std::string Next =
      Write("Next", "object Next: TNext\n  Caption = 'Next'\n  OnCreate = FormCreate\nend\n",
            "procedure TNext.FormCreate(Sender: TObject); begin Self.Caption := 'ran' end; end.");
  for (TTeardown Order : {TTeardown::FrameFirst, TTeardown::ChildrenFirst, TTeardown::ActiveChildThenFrame,
                          TTeardown::ReleasedChildThenFrame, TTeardown::ClosedByTheirOwner}) {
    SCOPED_TRACE(int(Order));
    const int Forms = Screen->CustomFormCount();
    TFreeWatcher Watcher;
    auto* Owner = new TComponent(Application);
    auto* Frame = new TForm(Owner);
    Frame->SetFormStyle(fsMDIForm);
    Frame->SetBounds(60, 40, 500, 380);
    Watcher.Watch(Frame);
    Frame->Show();
    std::vector<TForm*> Children;
    for (int I = 0; I < 3; ++I) {
      auto* Child = new TForm(Owner);
      Child->SetFormStyle(fsMDIChild);
      Child->SetCaption(String("Child ") + char('0' + I));
      Child->Show();
      Watcher.Watch(Child);
      Children.push_back(Child);
    }
    ASSERT_TRUE(Foreground(*Frame));
    ASSERT_EQ(Frame->MDIChildCount(), 3);
    ASSERT_EQ(Frame->ActiveMDIChild(), Children.back());
    switch (Order) {
      case TTeardown::FrameFirst:
        delete Frame;
        break;
      case TTeardown::ChildrenFirst:
        for (auto It = Children.rbegin(); It != Children.rend(); ++It) {
          delete *It;
          Pump(10);
        }
        EXPECT_EQ(Frame->MDIChildCount(), 0);
        delete Frame;
        break;
      case TTeardown::ActiveChildThenFrame:
        delete Frame->ActiveMDIChild();
        Pump(20);
        EXPECT_EQ(Frame->MDIChildCount(), 2);
        EXPECT_TRUE(Frame->ActiveMDIChild() == Children[0] || Frame->ActiveMDIChild() == Children[1]);
        delete Frame;
        break;
      case TTeardown::ReleasedChildThenFrame:
        Children[1]->Release();
        delete Frame;
        break;
      case TTeardown::ClosedByTheirOwner:
        break;
    }
    delete Owner;
    Pump(50);  // a release posted before its form went arrives now, and finds nothing
    EXPECT_EQ(Watcher.Freed, 4);
    EXPECT_EQ(Screen->CustomFormCount(), Forms);
    if (TCustomForm* Active = Screen->ActiveCustomForm()) {
      bool Listed = false;
      for (Integer I = 0; I < Screen->CustomFormCount(); ++I) Listed = Listed || Screen->CustomForms(I) == Active;
      EXPECT_TRUE(Listed) << "the active form is one the screen lists";
    }
    Script.RunForm([](TCustomForm& Form) { EXPECT_EQ(Form.Caption(), "ran"); });
    RunProc(String(Next));
  }
}

// An MDI child made while no frame is there has nowhere to go.
TEST_F(MdiTest, AChildWithoutAFrameIsRefused)
{
  const std::string Path = Write("Child", "object Child: TChild\n  FormStyle = fsMDIChild\n  Visible = True\nend\n", "");
  std::unique_ptr<TForm> Child(new TForm(Application));
  String Error;
  try {
    LoadScriptForm(String(Path), Child.get());
    Child->Show();
  } catch (const Exception& E) {
    Error = E.Message();
  }
  EXPECT_EQ(Error, "Cannot create form. No MDI forms are currently active");
}

// The MDI child of the real-forms corpus shows inside a frame.
TEST_F(MdiTest, TheCorpusMdiChildShowsInAFrame)
{
  const std::string Source = SourcePath("tests/platform/classes/dfm/dfm-standard/jvcl_examples_JvBackground_MDIForm_MDIBkgndDemoChld.dfm");
  const std::string Path = (std::filesystem::path(Dir) / "MDIChild.dfm").string();
  WriteBytes(Path, ReadFile(Source));
  std::unique_ptr<TForm> Frame(new TForm(Application));
  Frame->SetFormStyle(fsMDIForm);
  Frame->SetBounds(60, 40, 600, 420);
  Frame->SetCaption("Frame");
  ASSERT_TRUE([&] {
    Frame->Show();
    return Foreground(*Frame);
  }());
  std::unique_ptr<TForm> Child(new TForm(Application));
  LoadScriptForm(String(Path), Child.get());
  ASSERT_EQ(Child->FormStyle(), fsMDIChild);
  Child->Show();
  Pump(100);
  EXPECT_EQ(GetParent(Child->Handle()), Frame->ClientHandle());
  EXPECT_EQ(Frame->MDIChildCount(), 1);
  EXPECT_EQ(Frame->ActiveMDIChild(), Child.get());
  Screenshot(*Frame, "mdi-corpus-child");
  Child.reset();
  EXPECT_EQ(Frame->MDIChildCount(), 0);
}
