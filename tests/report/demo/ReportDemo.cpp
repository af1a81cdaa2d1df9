// Without arguments: forty pages drawn through the report output device into the standard preview, which
// opens on its first page while the others are still being drawn. With a form file: the report on that
// form, previewed, printed or written as text. Run it with tools/wine-run.
//   report_demo.exe Invoices.dfm                     preview
//   report_demo.exe Invoices.dfm /print [/pages 2-3] [/copies 2] [/output sheets.ps]
//   report_demo.exe Invoices.dfm /export Invoices.txt
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"
#include "report/RPPrev.h"
#include "report/ReportStartup.h"
#include "platform/db/DBStartup.h"
#include "ReportForms.h"

namespace {

// Page N: a heading, a frame, twenty numbered lines and a total in 10-point text, placed in tenths of a
// millimetre.
void DrawPage(TRPPrinter& Device, Integer N)
{
  TCanvas* C = Device.Canvas();
  C->Font()->SetName("Arial");
  C->Font()->SetSize(16);
  C->Font()->SetStyle(TFontStyles{fsBold});
  C->TextOut(Device.XPos(200), Device.YPos(150), "Corvane Report demo, page " + IntToStr(N) + " of 40");
  C->Pen()->SetWidth(Device.XSize(3));
  C->Rectangle(Device.XPos(150), Device.YPos(300), Device.XPos(1950), Device.YPos(2750));
  C->Font()->SetSize(10);
  C->Font()->SetStyle(TFontStyles{});
  for (Integer Line = 1; Line <= 20; ++Line) {
    const Integer Y = 350 + Line * 100;
    C->TextOut(Device.XPos(250), Device.YPos(Y), "Item " + IntToStr((N - 1) * 20 + Line));
    C->TextOut(Device.XPos(1500), Device.YPos(Y), IntToStr(Line * N * 7));
  }
  C->Brush()->SetColor(N % 2 ? clAqua : clYellow);
  C->Ellipse(Device.XPos(1500), Device.YPos(2450), Device.XPos(1850), Device.YPos(2650));
  C->Brush()->SetStyle(bsClear);
  C->TextOut(Device.XPos(250), Device.YPos(2550), "Total " + IntToStr(N * 147));
}

// The forty pages of the device demo.
void DeviceDemo()
{
  TRPPrinter Device;
  Device.SetTitle("Report demo");
  TRPStandardPreview* Preview = TRPStandardPreview::CreatePreview(Application, &Device);
  Preview->Show();
  const HWND Window = Preview->Handle();
  Device.BeginDoc();
  for (Integer Page = 1; Page <= 40 && !Device.Cancelled(); ++Page) {
    Application->ProcessMessages();
    Device.NewPage();
    DrawPage(Device, Page);
    Device.SetProgress(Page * 100 / 40);
  }
  if (Device.Cancelled()) Device.AbortDoc();
  else Device.EndDoc();
  while (IsWindow(Window) && !Application->Terminated()) Application->HandleMessage();
}

// The report of the form file the first argument names, run as the other arguments say.
void FormDemo()
{
  const String FileName = ParamStr(1);
  enum { Preview, Print, Export } Action = Preview;
  TDemoPrint Settings;
  String TextFile;
  for (Integer I = 2; I <= ParamCount(); ++I) {
    const String Arg = LowerCase(ParamStr(I));
    const auto Next = [&] {
      if (I == ParamCount()) throw Exception(ParamStr(I) + " needs a value");
      return ParamStr(++I);
    };
    if (Arg == "/print") Action = Print;
    else if (Arg == "/export") Action = Export, TextFile = Next();
    else if (Arg == "/output") Settings.OutputFile = ExpandFileName(Next());
    else if (Arg == "/copies") Settings.Copies = StrToInt(Next());
    else if (Arg == "/pages") {
      const String Range = Next();
      const size_t Dash = Range.find('-');
      Settings.First = StrToInt(Range.substr(0, Dash));
      Settings.Last = Dash == String::npos ? Settings.First : StrToInt(Range.substr(Dash + 1));
    } else throw Exception("Unknown argument " + ParamStr(I));
  }
  if (!TextFile.empty()) TextFile = ExpandFileName(TextFile);
  std::unique_ptr<TCustomForm> Form = OpenReportForm(FileName);
  TRPReport* Report = FindReport(Form.get(), FileName);
  switch (Action) {
    case Preview: Report->Preview(); break;
    case Print: PrintReport(Report, Settings); break;
    case Export: ExportReportText(Report, TextFile); break;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  try {
    InitCommandLineFromWindows();
    TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), DbUnits(), ReportUnits()});
    Application->Initialize();
    Application->SetTitle("Report demo");
    if (ParamCount() == 0) DeviceDemo();
    else FormDemo();
    return 0;
  } catch (const std::exception& E) {
    InteractionService().MessageBox(E.what(), "Report demo", MB_OK | MB_ICONSTOP);
    return 1;
  }
}
