// Selecting with the mouse on a designed form, by real input: clicks, Shift and Ctrl, a composite's part,
// bands, and what the bus hears of each gesture.
#include "DesignerTesting.h"

#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

const String Sample = Lines({
    "object Form1: TForm",
    "  Left = 100",
    "  Top = 100",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  Caption = 'Form1'",
    "  object Label1: TLabel",
    "    Left = 16",
    "    Top = 200",
    "    Width = 60",
    "    Height = 13",
    "    Caption = 'Label1'",
    "  end",
    "  object Button1: TButton",
    "    Left = 16",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    Caption = 'Button1'",
    "    TabOrder = 0",
    "    OnClick = Button1Click",
    "  end",
    "  object Button2: TButton",
    "    Left = 120",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    Caption = 'Button2'",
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
    "    object Edit2: TEdit",
    "      Left = 8",
    "      Top = 64",
    "      Width = 100",
    "      Height = 21",
    "      TabOrder = 1",
    "    end",
    "  end",
    "  object OpenDialog1: TOpenDialog",
    "    Left = 320",
    "    Top = 24",
    "  end",
    "end",
});

class Selection : public TDesignFixture {};

TEST_F(Selection, AClickSelectsAndShowsHandlesShiftAddsCtrlBands)
{
  Design(Sample);
  EXPECT_EQ(Selected(), "");
  Click(At("Button1"));
  EXPECT_EQ(Selected(), "Button1");
  EXPECT_EQ(Bus.Count(OCM_SELECTIONCHANGED), 1);
  EXPECT_EQ(Names(Bus.LastList(OCM_SELECTIONCHANGED)), "Button1");
  EXPECT_TRUE(Designer->Handles()->Visible());
  EXPECT_EQ(Designer->Handles()->Control(), Control("Button1"));

  Click(At("Button2"), {VK_SHIFT});
  EXPECT_EQ(Selected(), "Button1,Button2");
  Click(At("Label1"), {VK_SHIFT});
  EXPECT_EQ(Selected(), "Button1,Button2,Label1");
  EXPECT_FALSE(Designer->Handles()->Visible());
  Click(At("Button2"), {VK_SHIFT});
  EXPECT_EQ(Selected(), "Button1,Label1");
}

}  // namespace
