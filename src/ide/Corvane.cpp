// Corvane Report: the program's entry. It starts the units, makes the main window through the application
// and runs the message loop. Until the environment is built the main window is an empty form titled
// "Corvane Report", and each form file named on the command line opens in a designed form.
#include "designer/ocfdes.h"
#include "editor/EditorStartup.h"
#include "foundation/OCGen.h"
#include "ide/DesignStandIn.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Startup.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  const String Title = "Corvane Report";
  try {
    InitCommandLineFromWindows();
    TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), FoundationUnits(), EditorUnits(), DesignerUnits()});
    Application->Initialize();
    Application->SetTitle(Title);
    TForm* MainForm = nullptr;
    Application->CreateForm(MainForm);
    MainForm->SetCaption(Title);
    MainForm->SetPosition(poDefaultPosOnly);
    MainForm->SetBounds(MainForm->Left(), MainForm->Top(), 800, 560);
    MainForm->Show();  // before the designed forms, which open over it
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
