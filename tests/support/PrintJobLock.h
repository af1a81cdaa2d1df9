#pragma once
// Serialises print jobs between test processes. Wine numbers a process's print jobs from 1 and spools
// job N to system32\spool\printers\0000N.SPL, so two processes printing at once (ctest runs tests in
// parallel) collide on that file and StartDoc fails with a sharing violation. Every test that prints
// holds this lock, a mutex named in the Wine session, while it prints. An aborted job keeps its spool file
// open until its process ends: a test that aborts calls HoldUntilExit, so the mutex is released
// (abandoned) only when its process ends, and the next holder waits until the files are closed.
#include "platform/win/WinApi.h"

#include <cstdio>
#include <string>

class TPrintJobLock {
public:
  TPrintJobLock()
  {
    if (!Mutex()) return;
    // WAIT_ABANDONED also gives the mutex: its holder ended, maybe with spool files still closing.
    if (WaitForSingleObject(Mutex(), INFINITE) == WAIT_ABANDONED) WaitForSpoolFiles();
  }
  ~TPrintJobLock()
  {
    if (Mutex() && !FHeld) ReleaseMutex(Mutex());
  }
  TPrintJobLock(const TPrintJobLock&) = delete;
  TPrintJobLock& operator=(const TPrintJobLock&) = delete;

  // The same thread may take the lock again later (the mutex counts its owner's waits).
  void HoldUntilExit() { FHeld = true; }

private:
  // One handle for the process's life: Wine destroys a mutex, owned or not, when its last handle closes.
  static HANDLE Mutex()
  {
    static const HANDLE Handle = CreateMutexW(nullptr, FALSE, L"Local\\CorvaneTestPrintJob");
    return Handle;
  }

  // Waits (up to 5 s each) until the spool files of the first jobs are no longer open in an ended process.
  static void WaitForSpoolFiles()
  {
    wchar_t System[MAX_PATH];
    if (!GetSystemDirectoryW(System, MAX_PATH)) return;
    for (int Job = 1; Job <= 8; ++Job) {
      wchar_t Name[32];
      std::swprintf(Name, 32, L"\\spool\\printers\\%05d.SPL", Job);
      const std::wstring Path = std::wstring(System) + Name;
      for (int Try = 0; Try < 250; ++Try) {
        HANDLE File = CreateFileW(Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        if (File != INVALID_HANDLE_VALUE) {
          CloseHandle(File);
          break;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION) break;
        Sleep(20);
      }
    }
  }

  bool FHeld = false;
};
