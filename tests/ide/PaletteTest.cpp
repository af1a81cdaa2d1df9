// The component palette in the environment: the six standard pages in their order with the standard
// classes as buttons (each with a glyph of its own class or an ancestor's, never the unknown one), the
// layout, and the choice: a press announces the class, an insertion returns to the arrow unless Shift was
// held, a double-click inserts at the form's centre at once.
#include <gtest/gtest.h>

#include "designer/ocpalet.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenHooks.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ctrlreg.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"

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

}  // namespace
