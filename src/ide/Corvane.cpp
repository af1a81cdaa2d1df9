// Corvane Report: the program's entry. Everything it does is the environment's start (Environment.h),
// which the end-to-end tests run too.
#include "ide/Environment.h"
#include "platform/win/WinApi.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunEnvironment(); }
