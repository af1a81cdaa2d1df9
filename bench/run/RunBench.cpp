// Forms run with their scripts: the cost of a script driving a shown control and of events running script
// handlers, each against the same work done in C++ in the same run (ratio = script time / C++ time).
//   1. one handler setting a shown label's caption 100,000 times, against 100,000 SetCaption calls;
//   2. 100,000 OnClick events each setting the caption once, against a C++ OnClick handler doing the same.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/OCGenHooks.h"
#include "foundation/OCGenServices.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "script/ScriptForms.h"
#include "script/ScriptUnits.h"
#include "support/Bench.h"

namespace {

// Must equal the 100000 written out in Button2Click's loop below, or the two sides of the first
// case would do different amounts of work.
constexpr int Count = 100000;

// The OnClick names must match the procedures in UnitText, and the component names are those wmain
// looks up.
const char* const FormText = "object Form1: TForm1\n  Left = 100\n  Top = 100\n  Width = 300\n  Height = 150\n"
                             "  Caption = 'Bench'\n"
                             "  object Label1: TLabel\n    Left = 10\n    Top = 10\n    Width = 60\n    Height = 13\n"
                             "    Caption = 'Label1'\n  end\n"
                             "  object Button1: TButton\n    Left = 10\n    Top = 40\n    Width = 75\n    Height = 25\n"
                             "    Caption = 'Go'\n    TabOrder = 0\n    OnClick = Button1Click\n  end\n"
                             "  object Button2: TButton\n    Left = 100\n    Top = 40\n    Width = 75\n"
                             "    Height = 25\n    Caption = 'Loop'\n    TabOrder = 1\n    OnClick = Button2Click\n  end\n"
                             "end\n";
const char* const UnitText = "var N: Integer;\n"
                             "procedure TForm1.Button1Click(Sender: TObject);\n"
                             "begin N := N + 1; Label1.Caption := 'x' + IntToStr(N) end;\n"
                             "procedure TForm1.Button2Click(Sender: TObject);\n"
                             "var I: Integer;\n"
                             "begin for I := 1 to 100000 do Label1.Caption := 'x' + IntToStr(I) end;\n"
                             "end.";

// The C++ twin of Button1Click.
class TNativeHandler : public TObject {
public:
  // Not owned; it must be set before the first click, as Click uses it unchecked.
  TLabel* Label = nullptr;
  int N = 0;
  // Counts before it builds the text, as the script does, so the first caption is "x1" on both
  // sides.
  void Click(TObject*) { Label->SetCaption("x" + IntToStr(++N)); }
};

}  // namespace

int wmain()
{
  try {
    TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), FoundationUnits(), ScriptUnits()});
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "corvane-run-bench";
    std::filesystem::create_directories(Dir);
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before LoadScriptForm runs.
    std::ofstream(Dir / "Form1.dfm") << FormText;
    std::ofstream(Dir / "Form1.pas") << UnitText;

    std::unique_ptr<TForm> Form(new TForm(Application));
    LoadScriptForm((Dir / "Form1.dfm").string(), Form.get());
    Form->Show();
    // Handles the messages already waiting after Show, so that they don't fall into the first
    // timing.
    Application->ProcessMessages();
    // The casts rely on the classes FormText gives these names.
    auto* Label = static_cast<TLabel*>(Form->FindComponent("Label1"));
    auto* Button1 = static_cast<TButton*>(Form->FindComponent("Button1"));
    auto* Button2 = static_cast<TButton*>(Form->FindComponent("Button2"));

    // A single click runs the script's whole loop, so the cost of the event itself is spread over
    // 100,000 captions and the ratio shows the cost of the statements.
    bench::Case("one handler sets a shown caption 1e5 times", Count, [&] { Button2->Click(); },
                [&] {
                  for (int I = 1; I <= Count; ++I) Label->SetCaption("x" + IntToStr(I));
                });

    // Declared after Form, so at the end of the block it would be destroyed before the form.
    TNativeHandler Native;
    Native.Label = Label;
    TButton* NativeButton = new TButton(Form.get());
    NativeButton->SetParent(Form.get());
    // The handler is bound to Native's address, so Native must exist for as long as the button can
    // be clicked.
    NativeButton->FOnClick = Bind<&TNativeHandler::Click>(&Native);
    bench::Case("1e5 OnClick events run a script handler", Count,
                [&] {
                  // Here C++ loops on both sides and every pass raises one event, so the ratio
                  // shows the cost of entering and running a short script handler.
                  for (int I = 0; I < Count; ++I) Button1->Click();
                },
                [&] {
                  for (int I = 0; I < Count; ++I) NativeButton->Click();
                });
    // Ends the form, and NativeButton with it, while Native still exists and before the form's
    // files are removed.
    Form.reset();
    std::filesystem::remove_all(Dir);
  } catch (const Exception& E) {
    std::fprintf(stderr, "%s: %s\n", E.ClassName(), E.Message().c_str());
    return 1;
  }
  return 0;
}
