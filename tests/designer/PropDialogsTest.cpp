// The property editors' dialogs, answered by the scripted interaction service acting on their controls as a
// user would: filters, string lists and edit masks, with mask files found through the settings.
#include <gtest/gtest.h>

#include <fstream>

#include "DesignerTesting.h"
#include "designer/MaskPr.h"
#include "designer/fltred.h"
#include "designer/strlsted.h"
#include "designer/treeed.h"
#include "foundation/OCGenSettings.h"
#include "platform/rtl/Variants.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

const char* const DialogsForm = R"(object Shop: TForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 100
    Height = 60
    Lines.Strings = (
      'one'
      'two'
      'three')
  end
  object MaskEdit1: TMaskEdit
    Left = 8
    Top = 80
    Width = 100
    Height = 21
  end
  object OpenDialog1: TOpenDialog
    Left = 200
    Top = 8
  end
end
)";

// A click on a grid row: the row becomes the current one, then the grid's click.
void ClickRow(TStringGrid* Grid, Integer Row)
{
  Grid->SetRow(Row);
  Grid->FOnClick(Grid);
}

class PropertyDialogs : public TDesignFixture {
protected:
  TUnitsStarted TreeUnits{TreeEditorUnits()};

  PropertyDialogs() { Open(DialogsForm); }

  std::unique_ptr<TPropertyEditor> EditorOf(const char* Component, const char* Property)
  {
    return CreatePropertyEditor(Find(Component), Property, Designer.get());
  }
};

TEST_F(PropertyDialogs, FilterRowsComeBackAsTheyWereLeft)
{
  struct Case {
    const char* Filter;
    std::vector<std::pair<Integer, TFilterRow>> Typed;  // cells typed before Ok
    const char* Stored;
  };
  const Case Cases[] = {
      {"Text files (*.txt)|*.txt|All files|*.*", {}, "Text files (*.txt)|*.txt|All files|*.*"},
      {"a|b", {{2, {"c", "d"}}}, "a|b|c|d"},
      {"a|b", {{1, {"", ""}}}, ""},
  };
  auto* Dialog = static_cast<TOpenDialog*>(Find("OpenDialog1"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Filter);
    Dialog->SetFilter(C.Filter);
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) {
      auto& Editor = dynamic_cast<TFilterEditorForm&>(Form);
      EXPECT_EQ(Editor.Caption(), "Filter Editor");
      EXPECT_EQ(Editor.FilterGrid->Cells(0, 0), "Filter Name");
      EXPECT_EQ(Editor.FilterGrid->Row(), 2);
      for (const auto& [Row, Cells] : C.Typed) {
        Editor.FilterGrid->SetCells(0, Row, Cells.Name);
        Editor.FilterGrid->SetCells(1, Row, Cells.Pattern);
      }
    });
    EditorOf("OpenDialog1", "Filter")->Edit();
    EXPECT_EQ(Dialog->Filter(), C.Stored);
  }
  // Cancel leaves the property as it was.
  NoHuman.AnswerForm(mrCancel, [](TCustomForm& Form) {
    dynamic_cast<TFilterEditorForm&>(Form).FilterGrid->SetCells(0, 1, "changed");
  });
  EditorOf("OpenDialog1", "Filter")->Edit();
  EXPECT_EQ(Dialog->Filter(), "");
}

TEST_F(PropertyDialogs, AThirtyPairFilterKeepsEveryPair)
{
  String Filter;
  for (Integer I = 0; I < 30; ++I) Filter += String(I ? "|" : "") + "Kind " + std::to_string(I) + "|*.k" + std::to_string(I);
  auto* Dialog = static_cast<TOpenDialog*>(Find("OpenDialog1"));
  Dialog->SetFilter(Filter);
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TFilterEditorForm&>(Form);
    EXPECT_EQ(Editor.FilterGrid->RowCount(), 32);  // header, 30 pairs, one to spare
    EXPECT_EQ(Editor.FilterGrid->Cells(1, 30), "*.k29");
    Editor.FilterGrid->SetCells(0, 31, "More");
    Editor.FilterGrid->SetCells(1, 31, "*.more");
  });
  EditorOf("OpenDialog1", "Filter")->Edit();
  EXPECT_EQ(Dialog->Filter(), Filter + "|More|*.more");
}

TEST_F(PropertyDialogs, TheStringListEditorChangesTheLinesAndTellsTheDesigner)
{
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TStringsEditForm&>(Form);
    EXPECT_EQ(Editor.Caption(), "Editing Memo1.Lines (3 lines)");
    Editor.Memo1->Lines()->Add("four");
    EXPECT_EQ(Editor.Caption(), "Editing Memo1.Lines (4 lines)");
  });
  Bus.Clear();
  EditorOf("Memo1", "Lines")->Edit();
  EXPECT_EQ(static_cast<TMemo*>(Find("Memo1"))->Lines()->Count(), 4);
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);
  EXPECT_EQ(EditorOf("Memo1", "Lines")->GetValue(), "(TStrings)");

  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    dynamic_cast<TStringsEditForm&>(Form).Memo1->Lines()->SetText("line one\r\nline two\r\n");
  });
  EditorOf("Memo1", "Hint")->Edit();
  EXPECT_EQ(static_cast<TMemo*>(Find("Memo1"))->Hint(), "line one\r\nline two");
}

TEST_F(PropertyDialogs, TheInputMaskEditorsReactionsChain)
{
  struct Case {
    const char* Opened;
    std::function<void(TMaskEditForm&)> Act;
    const char* Mask;
  };
  const Case Cases[] = {
      {"", [](TMaskEditForm& F) { F.InputMaskEdit->SetText("0"); }, "0;0;_"},
      {"000", [](TMaskEditForm&) {}, "000;0;_"},
      {"", [](TMaskEditForm&) {}, ""},
      {"!99/99/00;1;_", [](TMaskEditForm& F) { F.SaveLiteral->SetChecked(false); }, "!99/99/00;0;_"},
      {"!99/99/00;1;_",
       [](TMaskEditForm& F) {
         F.SaveLiteral->SetChecked(false);
         F.BlankEdit->SetText("*");
       },
       "!99/99/00;0;*"},
      {"000;0;*", [](TMaskEditForm&) {}, "000;0;*"},  // its own blank is kept
      {"",
       [](TMaskEditForm& F) {
         ClickRow(F.MaskGrid, 0);  // Phone
         EXPECT_TRUE(F.SaveLiteral->Checked());
         EXPECT_EQ(F.BlankEdit->Text(), "_");
         EXPECT_EQ(F.TestEdit->EditMask(), "!\\(999\\)000-0000;1;_");
       },
       "!\\(999\\)000-0000;1;_"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Opened);
    NoHuman.AnswerForm(mrOk, [&](TCustomForm& Form) { C.Act(dynamic_cast<TMaskEditForm&>(Form)); });
    String Mask = C.Opened, Path;
    EXPECT_TRUE(EditInputMask(Mask, Path));
    EXPECT_EQ(Mask, C.Mask);
  }
}

TEST_F(PropertyDialogs, AMaskFileIsFoundThroughTheSettingAndADamagedOneChangesNothing)
{
  const String Dir = ScratchDir() + "\\";
  const String Good = Dir + "good.dem", Bad = Dir + "bad.dem";
  std::ofstream(Good, std::ios::binary) << "Code | 42 | 00;1;_\r\nTwo | 12 | 0-0;1;_\r\n";
  std::ofstream(Bad, std::ios::binary) << "Code | 42 | 00;1;_\r\nbroken line\r\n";
  WriteToRegistry("PropEdit\\DEMPath", Variant(Good));
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TMaskEditForm&>(Form);
    EXPECT_EQ(Editor.MaskGrid->RowCount(), 2);
    EXPECT_EQ(Editor.MaskGrid->Cells(1, 1), " 1-2");
    ClickRow(Editor.MaskGrid, 1);
  });
  EditorOf("MaskEdit1", "EditMask")->Edit();
  EXPECT_EQ(static_cast<TMaskEdit*>(Find("MaskEdit1"))->EditMask(), "0-0;1;_");

  // "Masks..." with a damaged file: the error names it, the grid and the remembered path stay.
  NoHuman.AnswerForm(mrCancel, [&](TCustomForm& Form) {
    auto& Editor = dynamic_cast<TMaskEditForm&>(Form);
    NoHuman.AnswerFiles({Bad});
    try {
      Editor.MaskButton->Click();
      ADD_FAILURE() << "a damaged mask file was taken";
    } catch (const EMaskFileError& E) {
      EXPECT_NE(String(E.what()).find("bad.dem\" is not a mask file: line 2"), String::npos) << E.what();
    }
    EXPECT_EQ(Editor.MaskGrid->RowCount(), 2);
    EXPECT_EQ(Editor.MaskGrid->Cells(0, 1), "Two ");
  });
  EditorOf("MaskEdit1", "EditMask")->Edit();
  Variant Stored;
  ReadFromRegistry("PropEdit\\DEMPath", Variant(String()), Stored);
  EXPECT_EQ(String(Stored), Good);

  // A setting of another type counts as no path: the built-in list.
  WriteToRegistry("PropEdit\\DEMPath", Variant(Integer(7)));
  NoHuman.AnswerForm(mrCancel, [](TCustomForm& Form) {
    EXPECT_EQ(dynamic_cast<TMaskEditForm&>(Form).MaskGrid->RowCount(), 8);
  });
  EditorOf("MaskEdit1", "EditMask")->Edit();
  WriteToRegistry("PropEdit\\DEMPath", Variant(String()));
}

}  // namespace
