// The designer under Wine on a form of 500 buttons: all selected, ten Ctrl+Right (or Ctrl+Left) sent as real
// keys and handled until the form is idle, against the same ten moves made by setting Left on each button
// of an undesigned form; and how long selecting all of them takes.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "designer/ocfdes.h"
#include "foundation/OCGen.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/Bench.h"
// The tests' real input and showing a form in front.
#include "../tests/platform/widgets/WidgetsTesting.h"

using WidgetsTesting::SendKey;
using WidgetsTesting::ShowActive;

namespace {
constexpr int Columns = 20;
constexpr int Rows = 25;
constexpr int ButtonCount = Columns * Rows;
constexpr int MovesPerCall = 10;

String FormText()
{
  String Text = "object Form1: TForm\n  ClientWidth = 860\n  ClientHeight = 500\n";
  for (int I = 0; I < ButtonCount; ++I) {
    const int X = 8 + (I % Columns) * 40, Y = 8 + (I / Columns) * 18;
    Text += "  object Button" + std::to_string(I + 1) + ": TButton\n    Left = " + std::to_string(X) +
            "\n    Top = " + std::to_string(Y) + "\n    Width = 36\n    Height = 16\n    TabOrder = " +
            std::to_string(I) + "\n  end\n";
  }
  return Text + "end\n";
}

void ReadForm(TForm& Form, TOCFormDesigner* Designer)
{
  TStringStream In(FormText());
  TMemoryStream Binary;
  ObjectTextToBinary(In, Binary);
  Binary.SetPosition(0);
  TReader Reader(Binary);
  if (Designer)
    Reader.OnFindMethod = [Designer](TReader& R, const String& Name, void*& Address, bool& Error) {
      Designer->FindMethod(R, Name, Address, Error);
    };
  Reader.ReadRootComponent(&Form);
}

// Handles messages until Done holds and the queue is empty; false after ten seconds.
bool UntilIdle(const std::function<bool()>& Done)
{
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    Application->ProcessMessages();
    if (Done() && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) return true;
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

}  // namespace

int wmain()
{
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()});

  TForm Designed(nullptr);
  SetComponentDesigning(&Designed, true);
  TOCFormDesigner Designer;
  Designer.SetForm(&Designed);
  Designed.SetDesigner(&Designer);
  ReadForm(Designed, &Designer);
  Designer.SetActive(true);
  Designed.SetBounds(0, 0, Designed.Width(), Designed.Height());
  if (!ShowActive(&Designed)) {
    std::printf("the designed form did not come to the front\n");
    return 1;
  }
  // Wine takes the keyboard's state from the X server once the window has the focus.
  SendKey(VK_SHIFT, false);
  SendKey(VK_SHIFT, true);
  UntilIdle([] { return true; });

  const double SelectAll = bench::SecondsPerCall([&] {
    Designer.ClearSelection();
    Designer.SelectAll();
    UntilIdle([] { return true; });
  });
  std::printf("%-40s %12.2f ms (%d controls)\n", "designer clear + select all", SelectAll * 1000, ButtonCount);
  Designer.SelectAll();
  UntilIdle([] { return true; });

  auto* First = static_cast<TControl*>(Designed.Components(0));
  auto* Last = static_cast<TControl*>(Designed.Components(ButtonCount - 1));
  int Direction = 1;
  bool Lost = false;
  auto KeyMoves = [&] {
    const Integer FirstTo = First->Left() + Direction * MovesPerCall;
    const Integer LastTo = Last->Left() + Direction * MovesPerCall;
    const WORD Arrow = Direction > 0 ? VK_RIGHT : VK_LEFT;
    SendKey(VK_CONTROL, false);
    for (int I = 0; I < MovesPerCall; ++I) {
      SendKey(Arrow, false);
      SendKey(Arrow, true);
    }
    SendKey(VK_CONTROL, true);
    Lost |= !UntilIdle([&] { return First->Left() == FirstTo && Last->Left() == LastTo; });
    Direction = -Direction;
  };

  TForm Plain(nullptr);
  ReadForm(Plain, nullptr);
  Plain.SetBounds(0, 0, Plain.Width(), Plain.Height());
  ShowActive(&Plain);
  ShowActive(&Designed);  // the keys go to the designed form again
  int PlainDirection = 1;
  auto LeftMoves = [&] {
    for (int I = 0; I < MovesPerCall; ++I)
      for (Integer C = 0; C < Plain.ComponentCount(); ++C) {
        auto* Control = static_cast<TControl*>(Plain.Components(C));
        Control->SetLeft(Control->Left() + PlainDirection);
      }
    UntilIdle([] { return true; });
    PlainDirection = -PlainDirection;
  };
  bench::Case("designer 10 Ctrl+Right, 500 selected (moves)", long(MovesPerCall) * ButtonCount, KeyMoves,
              LeftMoves);
  if (Lost) {
    std::printf("keys were lost: the buttons did not reach their places\n");
    return 1;
  }
  return 0;
}
