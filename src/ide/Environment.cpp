/*
 * Brings the program up and keeps it running until its message loop ends. The command line is read
 * first, then the units are started, and only then come the application, the built-in
 * registrations, the main window and the files. RunEnvironment holds the started units in a local,
 * so they last as long as the loop that uses them. A standard exception leaving any of these steps
 * becomes a message box and exit code 1.
 */
#include "ide/Environment.h"

#include "designer/InspUnit.h"
#include "designer/dbinsp.h"
#include "designer/ocfdes.h"
#include "designer/treeed.h"
#include "editor/EditorStartup.h"
#include "foundation/OCGenServices.h"
#include "ide/AboUnit.h"
#include "ide/DBReg.h"
#include "ide/MainUnit.h"
#include "ide/RPReg.h"
#include "ide/ctrlreg.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/db/DBStartup.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"
#include "report/ReportStartup.h"
#include "script/ScriptUnits.h"

namespace {

// The built-in families are the program's own whether or not it runs on the base package: packages only add
// to them.
void RegisterBuiltIns()
{
  RegisterStandardControls();
  RegisterDBDesignComponents();
  RegisterDBComponents();
  RegisterDocumentComponent();
  RegisterReportComponents();
}

}  // namespace

std::unique_ptr<TUnitsStarted> StartEnvironmentUnits()
{
  return std::make_unique<TUnitsStarted>(std::initializer_list<std::span<const TUnitEntry>>{
      PlatformUnits(), WidgetsUnits(), DbUnits(), FoundationUnits(), EditorUnits(), DesignerUnits(),
      TreeEditorUnits(), InspectorUnits(), DataDesignUnits(), ReportUnits(), ScriptUnits(), DBRegUnits()});
}

TMainForm* StartEnvironment(const std::vector<String>& Files)
{
  Application->Initialize();
  ShowSplash();
  Application->SetTitle("Corvane Report");
  RegisterBuiltIns();
  TMainForm* Main = nullptr;
  Application->CreateForm(Main);
  GetInspectorForm();
  for (const String& File : Files) {
    // A name that matches no file is passed over without a message; only a failing open is
    // reported.
    if (!FileExists(File)) continue;
    try {
      Main->DocumentManager->OpenFile(ExpandFileName(File));
    } catch (...) {
      Application->HandleException(Main);
    }
  }
  // The splash stays up while the files open, and goes just before the main window shows.
  FreeSplash();
  Main->Show();
  return Main;
}

int RunEnvironment()
{
  try {
    InitCommandLineFromWindows();
    auto Units = StartEnvironmentUnits();
    std::vector<String> Files;
    // Parameter 0 is the program itself, so two arguments are read as I = 1 and 2.
    for (Integer I = 1; I <= ParamCount(); ++I) Files.push_back(ParamStr(I));
    StartEnvironment(Files);
    Application->Run();
    return 0;
  } catch (const std::exception& E) {
    InteractionService().MessageBox(E.what(), "Corvane Report", MB_OK | MB_ICONSTOP);
    return 1;
  }
}
