#pragma once
// Helpers shared by the test programs of both builds.
#include <string>

// Path of a file in the project's source tree, as the program under test must name it: the Windows
// programs run under Wine, which reaches the Unix file system through drive Z:.
std::string SourcePath(const std::string& RelativeToRoot);

// A fresh empty folder for one test, removed again when the test program ends.
std::string ScratchDir();
