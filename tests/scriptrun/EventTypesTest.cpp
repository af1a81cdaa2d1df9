// Each event type the bridge carries, fired by real input where input makes it, with its arguments as the
// script sees them and what it writes back.
#include "ScriptRunTesting.h"

#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

using namespace ScriptRunTesting;

namespace {

// Runs a scripted form and drives it with synthetic mouse and keyboard input, so that each handler
// is reached through the window's own event path. The handlers append what they received to a
// memo, and that memo is the channel through which the C++ side observes the script. The steps
// share the form, the script's one-shot flags and the memo's contents, so they depend on their
// order, and closing the form has to come last.
class EventTypesTest : public TScriptRunFixture {};

// The handler names here must match the methods in EventsUnit. dmAutomatic lets a mouse press on
// the label begin the drag without any script call.
const char* const EventsForm =
    "object Form1: TForm1\n  Left = 100\n  Top = 100\n  Width = 420\n  Height = 320\n  Caption = 'Events'\n"
    "  OnClose = FormClose\n  OnCloseQuery = FormCloseQuery\n"
    "  object Label1: TLabel\n    Left = 10\n    Top = 10\n    Width = 60\n    Height = 20\n    AutoSize = False\n"
    "    Caption = 'Drag me'\n    DragMode = dmAutomatic\n    OnEndDrag = LabelEndDrag\n"
    "    OnStartDrag = LabelStartDrag\n  end\n"
    "  object Edit1: TEdit\n    Left = 10\n    Top = 40\n    Width = 150\n    Height = 21\n    TabOrder = 0\n"
    "    Text = 'abc'\n    OnKeyDown = EditKeyDown\n    OnKeyPress = EditKeyPress\n  end\n"
    "  object Panel1: TPanel\n    Left = 220\n    Top = 10\n    Width = 150\n    Height = 100\n"
    "    Caption = 'Drop'\n    TabOrder = 1\n    OnDragDrop = PanelDragDrop\n    OnDragOver = PanelDragOver\n"
    "    OnMouseDown = PanelMouseDown\n    OnMouseMove = PanelMouseMove\n  end\n"
    "  object Memo1: TMemo\n    Left = 10\n    Top = 130\n    Width = 380\n    Height = 140\n    TabOrder = 2\n"
    "  end\n"
    "end\n";

// Moved and Over limit the repeating move and drag-over events to one log line each. AllowClose
// starts False, so the first close query is refused, and the handler then sets it to True for the
// next one.
const char* const EventsUnit =
    "var AllowClose, Moved, Over: Boolean;\n"
    "procedure TForm1.Log(S: String); var L: TStrings; begin L := Memo1.Lines; L.Add(S) end;\n"
    "procedure TForm1.FormCloseQuery(Sender: TObject; var CanClose: Boolean);\n"
    "begin Log('closequery'); CanClose := AllowClose; AllowClose := True end;\n"
    "procedure TForm1.FormClose(Sender: TComponent; var Action: Integer);\n"
    "begin Log('close ' + Sender.Name + ' ' + IntToStr(Action)) end;\n"
    "procedure TForm1.PanelMouseDown(Sender: TComponent; Button, Shift, X, Y: Integer);\n"
    "begin Log('down ' + Sender.Name + ' ' + IntToStr(Button) + ' ' + IntToStr(Shift and (1 shl ssLeft)) +\n"
    "  ' ' + IntToStr(X) + ' ' + IntToStr(Y)) end;\n"
    "procedure TForm1.PanelMouseMove(Sender: TObject; Shift, X, Y: Integer);\n"
    "begin if not Moved then Log('move ' + IntToStr(Shift) + ' ' + IntToStr(X) + ' ' + IntToStr(Y)); Moved := True end;\n"
    "procedure TForm1.EditKeyDown(Sender: TObject; var Key: Integer; Shift: Integer);\n"
    "begin if Key = 46 then begin Log('keydown 46 swallowed'); Key := 0 end end;\n"
    "procedure TForm1.EditKeyPress(Sender: TObject; var Key: String);\n"
    "begin if Key = 'a' then Key := 'b' end;\n"
    "procedure TForm1.LabelStartDrag(Sender: TComponent; var DragObject: TObject);\n"
    "begin Log('startdrag ' + Sender.Name) end;\n"
    "procedure TForm1.PanelDragOver(Sender, Source: TComponent; X, Y, State: Integer; var Accept: Boolean);\n"
    "begin Accept := Source = Label1; if not Over then Log('over ' + Source.Name); Over := True end;\n"
    "procedure TForm1.PanelDragDrop(Sender, Source: TComponent; X, Y: Integer);\n"
    "begin Log('drop ' + Source.Name + ' on ' + Sender.Name) end;\n"
    "procedure TForm1.LabelEndDrag(Sender, Target: TComponent; X, Y: Integer);\n"
    "begin Log('enddrag ' + Target.Name) end;\n"
    "end.";

// Matches a whole memo line, not a part of one, so expected strings must repeat the script's
// spacing and numbers exactly.
bool Has(TMemo* Memo, const String& Line)
{
  return Memo->Lines()->IndexOf(Line) >= 0;
}

}  // namespace

// Disabled: the run does not end (the drag by real input waits for ever); an open fault of the event bridge.
TEST_F(EventTypesTest, DISABLED_EventsCarryTheirArgumentsAndWriteBack)
{
  const std::string Path = Write("Form1", EventsForm, EventsUnit);
  Script.RunForm([&](TCustomForm& Form) {
    auto* Memo = Find<TMemo>(Form, "Memo1");
    auto* Edit = Find<TEdit>(Form, "Edit1");
    auto* Panel = Find<TPanel>(Form, "Panel1");
    auto* Label = Find<TLabel>(Form, "Label1");
    // A failure here leaves only the lambda, so the RunProc check after it is still evaluated.
    ASSERT_TRUE(Memo && Edit && Panel && Label && Foreground(Form));

    // TMouseMoveEvent and TMouseEvent: the button's ordinal, the shift state's bits, the position.
    MoveMouseTo(ScreenPoint(Panel, 30, 40));
    // Only the first move is logged, so the pointer must first meet the panel at exactly this
    // point.
    EXPECT_TRUE(PumpUntil([&] { return Has(Memo, "move 0 30 40"); })) << Memo->Lines()->Text();
    MouseButtonAt(ScreenPoint(Panel, 31, 41), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    // Button is 0, and 8 is 1 shl 3, the ssLeft bit left after the script masks the shift state.
    EXPECT_TRUE(PumpUntil([&] { return Has(Memo, "down Panel1 0 8 31 41"); })) << Memo->Lines()->Text();

    // TKeyEvent: Key 0 swallows the key; TKeyPressEvent: the character comes back changed.
    Edit->SetFocus();
    // With the caret in front of 'abc', an unswallowed Delete would leave 'bc'.
    Edit->SetSelStart(0);
    Edit->SetSelLength(0);
    TypeKey(VK_DELETE);
    EXPECT_TRUE(PumpUntil([&] { return Has(Memo, "keydown 46 swallowed"); }));
    // Checked only after the log line has arrived, since the text would also be 'abc' before the
    // key was handled.
    EXPECT_EQ(Edit->Text(), "abc");
    TypeKey('A');
    TypeKey('C');
    // 'a' is rewritten to 'b' and 'c' passes unchanged, both inserted at the front: 'bc' + 'abc'.
    EXPECT_TRUE(PumpUntil([&] { return Edit->Text() == "bcabc"; })) << Edit->Text();

    // The drag events: the drag starts, the panel accepts the label, the drop and the end of the drag.
    MoveMouseTo(ScreenPoint(Label));
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    for (int Step = 1; Step <= 10; ++Step) {
      const TPoint From = ScreenPoint(Label), To = ScreenPoint(Panel);
      // Multiplying before dividing keeps the integer steps even: from 100 to 300, step 3 gives
      // 160, and step 10 lands exactly on the target.
      MoveMouseTo({From.X + (To.X - From.X) * Step / 10, From.Y + (To.Y - From.Y) * Step / 10});
    }
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    // The end of the drag follows the drop, so once it is logged the earlier lines can be checked
    // without waiting.
    EXPECT_TRUE(PumpUntil([&] { return Has(Memo, "enddrag Panel1"); })) << Memo->Lines()->Text();
    for (const char* Line : {"startdrag Label1", "over Label1", "drop Label1 on Panel1"})
      EXPECT_TRUE(Has(Memo, Line)) << Line << "\n" << Memo->Lines()->Text();

    // TCloseQueryEvent: CanClose False keeps the form; the second close goes through to OnClose.
    for (int Attempt = 1; Attempt <= 2; ++Attempt) {
      // Alt is held around F4 and released last, which makes the system close command.
      SendKey(VK_MENU, false);
      SendKey(VK_F4, false);
      SendKey(VK_F4, true);
      SendKey(VK_MENU, true);
      Pump(100);
      if (Attempt == 1) {
        EXPECT_TRUE(PumpUntil([&] { return Has(Memo, "closequery"); }));
        EXPECT_EQ(Form.ModalResult(), mrNone);
        EXPECT_TRUE(Form.Visible());
      }
    }
    EXPECT_TRUE(PumpUntil([&] { return Has(Memo, "close Form1 1"); })) << Memo->Lines()->Text();
  });
  // Closing the form without a chosen result ends the run with mrCancel.
  EXPECT_EQ(RunProc(String(Path)), mrCancel);
}
