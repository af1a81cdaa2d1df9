#pragma once
// Helpers shared by the test programs of both builds.
#include <string>

// Path of a file in the project's source tree, as the program under test must name it: the Windows
// programs run under Wine, which reaches the Unix file system through drive Z:.
std::string SourcePath(const std::string& RelativeToRoot);
// The same for a path given to the test from outside (an environment variable): a Unix path reached
// through drive Z: in the Windows programs, any other path as it is.
std::string ProgramPath(const std::string& Path);

// A fresh empty folder for one test, removed again when the test program ends.
std::string ScratchDir();

#ifdef _WIN32
// Starts this test program again as a process of its own that runs only the tests Filter names, disabled ones
// too: a helper process is a disabled test, which the ordinary run passes by. Its process handle (a HANDLE,
// closed by the caller), nullptr when it could not start.
void* StartThisTestProgram(const std::string& Filter);
// StartThisTestProgram, waited for (a minute at most): its exit code, 0 when its tests passed; -1 when it
// did not start or did not end in time (it is ended then).
long RunThisTestProgram(const std::string& Filter);
#endif
