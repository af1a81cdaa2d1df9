// ActiveX controls driven by scripts: the sample dial's events running script handlers, and a script writing
// a dial's member, each against the same work in the same run (ratio = the first's time / the second's).
//   1. 10,000 Changed events (the dial turned through IDispatch) into a script handler, against 10,000
//      OnClick events into a script handler doing the same;
//   2. a script loop of 100,000 `Dial2.Value := ...`, against as many IDispatch::Invoke calls from C++.
// The sample control is the tests' build's (build/windows/CorvaneSample.ocx): registered here when the prefix
// does not have it.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "designer/ocax.h"
#include "designer/ocaxEvents.h"
#include "designer/ocfdes.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"
#include "script/ScriptForms.h"
#include "script/ScriptUnits.h"
#include "support/Bench.h"

namespace {

constexpr int Events = 10000;
constexpr int Writes = 100000;
constexpr DISPID DispValue = 1, DispStepBy = 10;
const char* const DialClass = "{F3491C50-AE2F-4AFA-997F-77212355A175}";

String EventsText(const TAxEventBindings& Bindings)
{
  TMemoryStream Bytes;
  WriteAxEvents(Bytes, Bindings);
  String Hex;
  const auto* Data = static_cast<const Byte*>(Bytes.Memory());
  for (Int64 I = 0; I < Bytes.Size(); ++I) Hex += IntToHex(Data[I], 2);
  return "{" + Hex + "}";
}

String FormText()
{
  auto Dial = [](const char* Name, Integer Left, const String& Events) {
    return String("  object ") + Name + ": TOCOLEControl\n    Left = " + IntToStr(Left) +
           "\n    Top = 10\n    Width = 121\n    Height = 121\n    CGUID = '" + DialClass + "'\n" +
           (Events.empty() ? String() : "    Events = " + Events + "\n") + "  end\n";
  };
  return String("object Form1: TForm1\n  Left = 100\n  Top = 100\n  Width = 420\n  Height = 220\n"
                "  Caption = 'Bench'\n"
                "  object Button1: TButton\n    Left = 280\n    Top = 10\n    Width = 75\n    Height = 25\n"
                "    Caption = 'Go'\n    TabOrder = 0\n    OnClick = Button1Click\n  end\n"
                "  object Button2: TButton\n    Left = 280\n    Top = 40\n    Width = 75\n    Height = 25\n"
                "    Caption = 'Loop'\n    TabOrder = 1\n    OnClick = Button2Click\n  end\n") +
         Dial("Dial1", 10, EventsText({{1, "Dial1Changed"}})) + Dial("Dial2", 140, "") + "end\n";
}

const char* const UnitText = "var N: Integer;\n"
                             "procedure TForm1.Dial1Changed(Sender: TObject; NewValue: Longint; var Cancel: WordBool);\n"
                             "begin N := N + 1; Cancel := NewValue > 80 end;\n"
                             "procedure TForm1.Button1Click(Sender: TObject);\n"
                             "begin N := N + 1 end;\n"
                             "procedure TForm1.Button2Click(Sender: TObject);\n"
                             "var I: Integer;\n"
                             "begin for I := 1 to 100000 do Dial2.Value := I mod 50 end;\n"
                             "end.";

// Registers the tests' build of the sample control, as regsvr32 would.
void RegisterSample()
{
  String Path = String(CORVANE_SOURCE_ROOT) + "/build/windows/CorvaneSample.ocx";
  for (char& C : Path)
    if (C == '/') C = '\\';
  HMODULE Module = LoadLibraryW(ToWide("Z:" + Path).c_str());
  if (!Module) throw Exception("Build the tests first: no sample control at " + Path);
  auto Register = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(Module, "DllRegisterServer")));
  const HRESULT Result = Register ? Register() : E_FAIL;
  if (FAILED(Result)) throw Exception("The sample control could not be registered");
}

}  // namespace

int wmain()
{
  try {
    TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits(), ScriptUnits()});
    OleInitialize(nullptr);
    RegisterSample();
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "corvane-activex-bench";
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir / "Form1.dfm") << FormText();
    std::ofstream(Dir / "Form1.pas") << UnitText;

    std::unique_ptr<TForm> Form(new TForm(Application));
    try {
      LoadScriptForm((Dir / "Form1.dfm").string(), Form.get());
    } catch (const Exception&) {
      // A dial that could not be hosted leaves its members unknown to the script: say why first.
      const String Report = TakeAxHolderReport();
      if (!Report.empty()) throw Exception("The sample dial cannot be hosted (register it first): " + Report);
      throw;
    }
    Form->Show();
    Application->ProcessMessages();
    auto* Dial1 = static_cast<TOCOLEControl*>(Form->FindComponent("Dial1"));
    auto* Dial2 = static_cast<TOCOLEControl*>(Form->FindComponent("Dial2"));
    auto* Button1 = static_cast<TButton*>(Form->FindComponent("Button1"));
    auto* Button2 = static_cast<TButton*>(Form->FindComponent("Button2"));

    // Each side ends with the paints its changes asked for: a dial asks once for a burst of changes, and
    // that paint is part of what the burst costs.
    const auto PaintNow = [&] { RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };

    // Each turn changes the value, so each fires Changed.
    const Variant Forward[] = {Variant(1)}, Back[] = {Variant(-1)};
    bench::Case("1e4 Changed events into a script handler", Events,
                [&] {
                  for (int I = 0; I < Events; ++I)
                    DispatchInvoke(Dial1->GetOleObject(), DispStepBy, DISPATCH_METHOD, I % 2 ? Back : Forward);
                  PaintNow();
                },
                [&] {
                  for (int I = 0; I < Events; ++I) Button1->Click();
                  PaintNow();
                });

    // What the control's side costs: the same turns of a dial with no handler bound.
    bench::Case("1e4 turns of a dial without handlers", Events,
                [&] {
                  for (int I = 0; I < Events; ++I)
                    DispatchInvoke(Dial2->GetOleObject(), DispStepBy, DISPATCH_METHOD, I % 2 ? Back : Forward);
                  PaintNow();
                },
                [&] {
                  for (int I = 0; I < Events; ++I) Button1->Click();
                  PaintNow();
                });

    IDispatch* Disp = Dial2->GetOleObject();
    bench::Case("1e5 script Dial2.Value := I", Writes,
                [&] {
                  Button2->Click();
                  PaintNow();
                },
                [&] {
                  for (int I = 1; I <= Writes; ++I) {
                    const Variant Value[] = {Variant(I % 50)};
                    DispatchInvoke(Disp, DispValue, DISPATCH_PROPERTYPUT, Value);
                  }
                  PaintNow();
                });
    Form.reset();
    std::filesystem::remove_all(Dir);
  } catch (const Exception& E) {
    std::fprintf(stderr, "%s: %s\n", E.ClassName(), E.Message().c_str());
    return 1;
  }
  return 0;
}
