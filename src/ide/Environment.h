#pragma once
// The environment's start, in one place for the program's entry and for the tests that start it as the
// program does: the units from their tables in the Overview's order, then the start's steps in order.
// Windows only.
#include <memory>
#include <vector>

#include "platform/rtl/Startup.h"
#include "platform/rtl/System.h"

class TMainForm;

// Starts every unit of the program, table by table: platform, widgets, foundation, editor, designer and
// inspector, the report engine, the script engine, the environment.
std::unique_ptr<TUnitsStarted> StartEnvironmentUnits();

// The start once the units run: the application, the splash, the title, the built-in registrations, the
// main window and the inspector, the files (each one that exists opened as a document; one that fails is
// reported and the others still open), the splash freed. The main window, not yet in its message loop.
TMainForm* StartEnvironment(const std::vector<String>& Files);

// The whole program: units, start, message loop; the exit code.
int RunEnvironment();
