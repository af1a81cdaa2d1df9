// The component palette in the environment: the six standard pages in their order with the standard
// classes as buttons (each with a glyph of its own class or an ancestor's, never the unknown one), the
// layout, and the choice: a press announces the class, an insertion returns to the arrow unless Shift was
// held, a double-click inserts at the form's centre at once.
#include <gtest/gtest.h>

#include "designer/ocpalet.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenHooks.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ctrlreg.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"
#include "platform/widgets/ComCtrlsAnimate.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ComCtrlsToolBar.h"

namespace {

TEST(Palette, StandardPagesButtonsAndTheChoice)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  TOCCompPalette* P = Main->Palette;
  ASSERT_GE(P->PageCount(), 6);
  const char* const Pages[] = {"Standard", "Additional", "Win32", "Dialogs", "System", "Win 3.1"};
  for (Integer I = 0; I < 6; ++I) EXPECT_EQ(P->Pages(I)->Caption(), Pages[I]);
  auto* Standard = static_cast<TOCPaletteSheet*>(P->Pages(0));
  const std::vector<TPaletteButton*> Buttons = P->Buttons(Standard);
  ASSERT_GE(Buttons.size(), 2u);
  EXPECT_TRUE(Buttons[0]->ClassName_.empty());  // the arrow first, at 0, 0
  EXPECT_EQ(Buttons[0]->Left(), 0);
  EXPECT_EQ(Buttons[1]->ClassName_, "TMainMenu");
  EXPECT_EQ(Buttons[1]->Left(), P->ArrowWidth);
  // Layout: buttons in a row; none overlaps another on the first row.
  for (size_t I = 2; I < Buttons.size(); ++I)
    if (Buttons[I]->Top() == Buttons[I - 1]->Top()) EXPECT_EQ(Buttons[I]->Left(), Buttons[I - 1]->Left() + 26);
  EXPECT_TRUE(Buttons[1]->Visible());
  EXPECT_GT(Standard->ClientWidth(), 100);

  // A plain press: chosen, and back to the arrow after one insertion.
  Main->DocumentManager->NewForm();
  TOCFormDesigner* D = Main->DocumentManager->Documents().back();
  TPaletteButton* ButtonClass = nullptr;
  for (TPaletteButton* B : Buttons)
    if (B->ClassName_ == "TButton") ButtonClass = B;
  ASSERT_NE(ButtonClass, nullptr);
  P->ButtonPressed(ButtonClass, {});
  P->ButtonClicked(ButtonClass);
  EXPECT_EQ(ChosenClass, "TButton");
  D->InsertChosenComponent(true);
  EXPECT_TRUE(P->ArrowSelected);
  EXPECT_EQ(ChosenClass, "");
  // With Shift: two insertions, still chosen.
  P->ButtonPressed(ButtonClass, TShiftState{ssShift});
  P->ButtonClicked(ButtonClass);
  D->InsertChosenComponent(true);
  D->InsertChosenComponent(true);
  EXPECT_EQ(ChosenClass, "TButton");
  EXPECT_FALSE(P->ArrowSelected);
  // A double-click inserts at once and leaves selection mode.
  P->ButtonPressed(ButtonClass, TShiftState{ssDouble});
  P->ButtonClicked(ButtonClass);
  EXPECT_TRUE(P->ArrowSelected);
  EXPECT_EQ(ChosenClass, "");
  Integer Count = 0;
  for (Integer I = 0; I < D->DesignedForm()->ComponentCount(); ++I)
    Count += D->DesignedForm()->Components(I)->ClassName() == "TButton";
  EXPECT_EQ(Count, 4);
  Answers.Answer(mrNo);
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

// The registration's verbs and editors on a designed form: the inspector verb between separators for any
// component; a page control's pages made, named and walked round; a tool bar's button and separator; an
// animation's frame stepped.
TEST(Registration, VerbsAndComponentEditors)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  Main->DocumentManager->NewForm();
  TOCFormDesigner* D = Main->DocumentManager->Documents().back();
  TCustomForm* Form = D->DesignedForm();
  D->InsertComponentAtCenter("TButton");
  TComponent* Button = Form->FindComponent("Button1");
  ASSERT_NE(Button, nullptr);
  TActionList* Actions = OCApplication->Actions();
  ASSERT_GE(Actions->GetVerbCount(Button), 3);
  EXPECT_EQ(Actions->GetVerb(Button, 0), "-");
  EXPECT_EQ(Actions->GetVerb(Button, 1), "Object &Inspector");
  EXPECT_EQ(Actions->GetVerb(Button, 2), "-");

  D->InsertComponentAtCenter("TPageControl");
  auto* Pages = static_cast<TPageControl*>(Form->FindComponent("PageControl1"));
  ASSERT_NE(Pages, nullptr);
  auto Editor = GetComponentEditor(Pages, D);
  ASSERT_EQ(Editor->GetVerbCount(), 3);
  EXPECT_EQ(Editor->GetVerb(0), "New Page");
  Editor->ExecuteVerb(0);
  Editor->ExecuteVerb(0);
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->Pages(0)->Name(), "TabSheet1");
  EXPECT_EQ(Pages->Pages(1)->Name(), "TabSheet2");
  EXPECT_EQ(Pages->Pages(1)->Owner(), Form);
  EXPECT_EQ(Pages->ActivePage(), Pages->Pages(1));
  Editor->ExecuteVerb(1);  // Next Page wraps round to the first
  EXPECT_EQ(Pages->ActivePage(), Pages->Pages(0));
  Editor->ExecuteVerb(2);  // and Previous back to the last
  EXPECT_EQ(Pages->ActivePage(), Pages->Pages(1));
  // A tab sheet stands for its page control, and the page it goes to is selected.
  auto SheetEditor = GetComponentEditor(Pages->Pages(1), D);
  ASSERT_EQ(SheetEditor->GetVerbCount(), 3);
  SheetEditor->ExecuteVerb(1);
  EXPECT_EQ(Pages->ActivePage(), Pages->Pages(0));
  ASSERT_EQ(D->Selection()->Count(), 1);
  EXPECT_EQ(D->Selection()->Items(0), static_cast<void*>(Pages->Pages(0)));

  D->InsertComponentAtCenter("TToolBar");
  auto* Bar = static_cast<TToolBar*>(Form->FindComponent("ToolBar1"));
  ASSERT_NE(Bar, nullptr);
  auto BarEditor = GetComponentEditor(Bar, D);
  ASSERT_EQ(BarEditor->GetVerbCount(), 2);
  EXPECT_EQ(BarEditor->GetVerb(0), "New b&utton");
  EXPECT_EQ(BarEditor->GetVerb(1), "New se&parator");
  BarEditor->ExecuteVerb(0);
  BarEditor->ExecuteVerb(1);
  auto* First = static_cast<TToolButton*>(Form->FindComponent("ToolButton1"));
  auto* Second = static_cast<TToolButton*>(Form->FindComponent("ToolButton2"));
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(First->Parent(), Bar);
  EXPECT_EQ(First->Style(), tbsButton);
  EXPECT_EQ(Second->Style(), tbsSeparator);
  EXPECT_EQ(Second->Width(), 8);

  D->InsertComponentAtCenter("TAnimate");
  auto* Animate = static_cast<TAnimate*>(Form->FindComponent("Animate1"));
  ASSERT_NE(Animate, nullptr);
  auto AnimateEditor = GetComponentEditor(Animate, D);
  ASSERT_EQ(AnimateEditor->GetVerbCount(), 2);
  const SmallInt Start = Animate->StartFrame();
  AnimateEditor->ExecuteVerb(0);
  EXPECT_EQ(Animate->StartFrame(), Start + 1);
  AnimateEditor->ExecuteVerb(1);
  EXPECT_EQ(Animate->StartFrame(), Start);

  for (Integer I = 0; I < 2; ++I) Answers.Answer(mrNo);
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

}  // namespace
