// Corvane Report: the program's entry. It starts the units, makes the main window through the application
// and runs the message loop. Until the environment is built the main window is an empty form titled
// "Corvane Report", and each form file named on the command line opens in a designed form.
#include "designer/ocfdes.h"
#include "editor/EditorStartup.h"
#include "foundation/OCGenServices.h"
#include "ide/DesignStandIn.h"
#include "ide/EditUnit.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"
#include "report/ReportStartup.h"
#include "script/ScriptUnits.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  const String Title = "Corvane Report";
  try {
    InitCommandLineFromWindows();
    // The foundation's units before the report engine's, the report engine's before the script engine's.
    TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), FoundationUnits(), EditorUnits(), ReportUnits(),
                         ScriptUnits(), DesignerUnits()});
    Application->Initialize();
    Application->SetTitle(Title);
    TForm* MainForm = nullptr;
    Application->CreateForm(MainForm);
    MainForm->SetCaption(Title);
    MainForm->SetPosition(poDefaultPosOnly);
    MainForm->SetBounds(MainForm->Left(), MainForm->Top(), 800, 560);
    // Until the document manager opens documents: each unit file on the command line on a page, in a
    // window in front of the main one.
    MainForm->Show();
    for (Integer I = 1; I <= ParamCount(); ++I) {
      const String File = ExpandFileName(ParamStr(I));
      if (!SameText(ExtractFileExt(File), ".pas") || !FileExists(File)) continue;
      TOCMemo* Memo = nullptr;
      TMemoSource* Source = nullptr;
      GetEditForm()->AddUnitPage(Memo, Source, ChangeFileExt(ExtractFileName(File), ""), File);
      TFileStream Stream(File, fmOpenRead | fmShareDenyWrite);
      Source->LoadFromStream(Stream);
      Source->SetModified(false);
    }
    // Each form file on the command line in a designed form.
    auto* Documents = new TDesignStandIn(MainForm);
    MainForm->SetOnCloseQuery(Bind<&TDesignStandIn::MainCloseQuery>(Documents));
    std::vector<String> Files;
    for (Integer I = 1; I <= ParamCount(); ++I) Files.push_back(ParamStr(I));
    Documents->OpenFiles(Files);
    Application->Run();
    return 0;
  } catch (const std::exception& E) {
    // The units could not start, or the application failed outside its message loop.
    InteractionService().MessageBox(E.what(), Title, MB_OK | MB_ICONSTOP);
    return 1;
  }
}
