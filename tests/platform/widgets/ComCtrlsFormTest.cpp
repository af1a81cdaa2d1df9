// Forms carrying image lists, tree views and list views: read into a plain TForm, shown, painted and
// written back to the same text; the controls of real form files likewise; and a look at them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ComCtrlsTesting.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/ImgList.h"

using namespace ComCtrlsTesting;
using namespace WidgetsTesting;

namespace {

class ComCtrlsFormTest : public TComCtrlsFixture {};

// The "  object Name: Class" blocks of a form's text, each to its "  end", in order.
std::vector<String> ChildBlocks(const String& Text)
{
  std::vector<String> Blocks;
  std::size_t At = 0;
  while ((At = Text.find("\n  object ", At)) != String::npos) {
    std::size_t End = Text.find("\n  end\n", At);
    if (End == String::npos) break;
    Blocks.push_back(Text.substr(At + 1, End + 6 - At));
    At = End;
  }
  return Blocks;
}

// The blocks of Names from a fixture form file, wherever they are nested, as children of a form of their own.
String Extract(const String& File, std::initializer_list<const char*> Names, Integer ClientWidth = 640,
               Integer ClientHeight = 480, const String& Before = "")
{
  String Text = FixtureText(SourcePath("tests/platform/classes/dfm/dfm-standard/" + File));
  String Form = "object Form1: TForm\n  Left = 0\n  Top = 0\n  ClientHeight = " + IntToStr(ClientHeight) +
                "\n  ClientWidth = " + IntToStr(ClientWidth) + "\n" + Before;
  for (const char* Name : Names) {
    std::size_t At = Text.find(String("object ") + Name + ":");
    if (At == String::npos) continue;
    std::size_t LineStart = Text.rfind('\n', At) + 1;
    String Indent = Text.substr(LineStart, At - LineStart);
    std::size_t End = Text.find("\n" + Indent + "end\n", At);
    if (End == String::npos) continue;
    std::istringstream Lines(Text.substr(LineStart, End + Indent.size() + 5 - LineStart));
    for (String Line; std::getline(Lines, Line);) Form += "  " + Line.substr(std::min(Line.size(), Indent.size())) + "\n";
  }
  return Form + "end\n";
}

TEST_F(ComCtrlsFormTest, ControlsOfRealFormFilesReadAndWriteBack)
{
  // Controls placed before those whose tab order in their form is 1 or 2.
  auto Spacer = [](int TabOrder) {
    return "  object Spacer" + IntToStr(TabOrder) + ": TTreeView\n    Left = 0\n    Top = 0\n    Width = 10\n"
           "    Height = 10\n    Indent = 19\n    TabOrder = " + IntToStr(TabOrder) + "\n  end\n";
  };
  struct TCase {
    const char* File;
    std::initializer_list<const char*> Names;
    Integer ClientWidth, ClientHeight;  // lvReport fills its form's client area
    String Before;
  } Cases[] = {
      {"tests_Jans_Source_PainterEffectsU.dfm", {"ETree"}, 640, 480, Spacer(0) + Spacer(1)},
      {"jvcl_run_JvProfilerForm.dfm", {"lvReport"}, 445, 231, Spacer(0)},
      {"jvcl_design_JvgComponentListEditorForm.dfm", {"lvAll", "lvSel", "ImageList1"}, 640, 480, ""},
      {"tests_archive_jvcl132_examples_Diagram2UseCaseEditor_MainForm.dfm", {"BtnImageList", "DiagImageList"}, 640,
       480, ""},
  };
  for (const TCase& Case : Cases) {
    String Source = Extract(Case.File, Case.Names, Case.ClientWidth, Case.ClientHeight, Case.Before);
    ASSERT_EQ(ChildBlocks(Source).size(), Case.Names.size() + ChildBlocks("\n" + Case.Before).size()) << Case.File;
    TForm Form(nullptr);
    TFormText Text;
    Text.Read(Source, &Form);
    Form.Show();
    Form.Update();
    Pump(50);
    std::vector<String> Written = ChildBlocks(Unix(Text.Write(&Form))), Expected = ChildBlocks(Source);
    EXPECT_EQ(Written, Expected) << Case.File;
    for (std::size_t I = 0; I < std::min(Written.size(), Expected.size()); ++I)
      if (Written[I] != Expected[I]) ADD_FAILURE() << FirstDifference(Written[I], Expected[I]);
  }
  // What was read is there: the tree's nodes, the report's columns, the list's items and images.
  TForm Form(nullptr);
  TFormText Text;
  Text.Read(Extract("jvcl_design_JvgComponentListEditorForm.dfm", {"lvAll", "ImageList1"}), &Form);
  auto* List = dynamic_cast<TListView*>(Form.FindComponent("lvAll"));
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Columns()->Count(), 3);
  EXPECT_EQ(List->Columns()->Items(0)->Caption(), "Component");
  EXPECT_EQ(List->Items()->Count(), 4);
  EXPECT_EQ(List->SmallImages(), Form.FindComponent("ImageList1"));
  EXPECT_EQ(List->SmallImages()->Count(), 2);
  EXPECT_EQ(List->SortType(), stText);
  EXPECT_EQ(List->Items()->Item(0)->Caption(), "ghjjhk");  // sorted
}

TEST_F(ComCtrlsFormTest, AFormOfOurOwnLoadsShowsPaintsAndWritesBack)
{
  String Source = FixtureText(SourcePath("tests/platform/widgets/dfm/ComCtrlsForm.dfm"));
  TForm Form(nullptr);
  TFormText Text;
  Text.Read(Source, &Form);
  auto* Tree = dynamic_cast<TTreeView*>(Form.FindComponent("Folders"));
  auto* List = dynamic_cast<TListView*>(Form.FindComponent("Files"));
  auto* Images = dynamic_cast<TImageList*>(Form.FindComponent("Icons"));
  ASSERT_TRUE(Tree && List && Images);
  EXPECT_EQ(Tree->Images(), Images);
  EXPECT_EQ(Tree->Items()->Count(), 6);
  EXPECT_EQ(List->Items()->Count(), 3);
  EXPECT_EQ(List->Columns()->Items(1)->Alignment(), taRightJustify);
  Tree->FullExpand();
  Tree->Items()->Item(1)->SetSelected(true);
  List->Items()->Item(1)->SetSelected(true);
  Form.Show();
  Form.Update();
  Pump(100);
  // The selected node is painted in the highlight colour behind its text.
  TRect R = Tree->Items()->Item(1)->DisplayRect(true);
  EXPECT_EQ(PixelAt(Tree->Handle(), R.Right - 2, R.Top + 1), COLORREF(ColorToRGB(clHighlight)));
  // The icon of the first node, drawn from the image list: its red square.
  TRect Row = Tree->Items()->Item(0)->DisplayRect(true);
  EXPECT_EQ(PixelAt(Tree->Handle(), Row.Left - 10, (Row.Top + Row.Bottom) / 2), RGB(255, 0, 0));

  // The form as the screen shows it (the common controls do not paint into another DC).
  TBitmap Image;
  CaptureFromScreen(Form.Handle(), Image);
  String Shot = ScratchDir() + "\\comctrls.bmp";
  Image.SaveToFile(Shot);
  std::printf("screenshot: %s\n", Shot.c_str());

  Form.Hide();
  Tree->FullCollapse();
  String Written = Unix(Text.Write(&Form));
  EXPECT_TRUE(Written == Source) << FirstDifference(Written, Source);
}

}  // namespace
