#pragma once
// What the sources of the Forms and Dialogs units share and their interfaces do not show. Windows only.
#include <vector>

#include "platform/win/WinApi.h"

namespace FormsDetail {

// The program's top-level windows disabled while a modal form or message box shows: every visible and
// enabled one of this thread but Except, enabled again by Enable (or the destructor) unless gone meanwhile.
class TDisabledWindows {
public:
  explicit TDisabledWindows(HWND Except);
  ~TDisabledWindows() { Enable(); }
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;
  void Enable();

private:
  std::vector<HWND> FWindows;
};

}  // namespace FormsDetail
