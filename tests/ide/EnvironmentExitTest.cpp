// The environment closed as a user closes it, then ended as the program ends: its main window with the
// menus goes with the application, and nothing fails on the way out.
#include <gtest/gtest.h>
#include <windows.h>

#include "IdeInput.h"
#include "foundation/OCGenSettings.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

namespace {

TEST(EnvironmentExit, ClosedByItsCloseBoxTheEnvironmentEndsWithoutAnError)
{
  // Settings of its own: the main window stores its place and options as it goes.
  IdeInput::TOwnSettings OwnSettings{"Exit test"};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  ASSERT_TRUE(IdeInput::PumpUntil([&] { return IsWindowVisible(Main->Handle()) != 0; }));
  PostMessageW(Main->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(IdeInput::PumpUntil([] { return Application->Terminated(); }));
  EXPECT_TRUE(Answers.Questions().empty());
  // What the program's end does: the units end, the application and its forms with them.
  try {
    Units->Finalize();
  } catch (const Exception& E) {
    ADD_FAILURE() << E.ClassName() << ": " << E.Message();
  }
}

}  // namespace
