// A program that keeps its form as a resource, for the resource tool's tests: they change the stored form
// with the tool and start the program to see the change. Linked stripped and without relocations, so that its
// resource section comes last, as our rewrite serves.
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/WidgetsStartup.h"

class TProbeForm : public TForm {
  CORVANE_CLASS(TProbeForm, TForm, "ResourceProbe")
public:
  using TForm::TForm;
};

CORVANE_PUBLISHED(TProbeForm, C) {}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  TUnitsStarted Units({PlatformUnits(), WidgetsUnits()});
  Application->Initialize();
  TProbeForm* Form = nullptr;
  Application->CreateForm(Form);
  Application->Run();
  return 0;
}
