#pragma once
// Compiling and running a unit in one step, for hosts without a form (macros, tests, benchmarks).
// Portable.
#include <memory>

#include "script/Compiler.h"
#include "script/Machine.h"

// Compiles Source and loads the program without running it. ECompilerError on a compile fault.
std::unique_ptr<TBinProg> LoadScript(const String& Source, const tobjcollect* NamedObjects = nullptr,
                                     TObject* HostOwner = nullptr);
// Compiles Source and runs its main block once; the program, whose variables keep their values.
// ECompilerError on a compile fault; what the run raises passes through.
std::unique_ptr<TBinProg> RunScript(const String& Source, const tobjcollect* NamedObjects = nullptr,
                                    TObject* HostOwner = nullptr);
