#pragma once
// The initialisation and finalisation of the program's units, from one explicit ordered list: each layer
// gives its table of units in the order their dependencies need (the platform's first, then the
// foundation, the report engine, the script engine with its binding units, the application), and the
// program's entry runs them in that order; never the order of C++ static initialisers. Portable: in the
// native build only the portable units of the tables run.
#include <initializer_list>
#include <span>
#include <vector>

// One unit: what it does when the program starts and when it ends (nullptr for nothing).
struct TUnitEntry {
  const char* Name;
  void (*Initialization)();
  void (*Finalization)();
};

// Runs the initialisations of Tables' units, table by table in order, for its lifetime, and their
// finalisations in the reverse order when it ends. A unit already running (started by a TUnitsStarted that
// still lives, such as the test main's) is left alone: it is neither started again nor finalised here. When
// an initialisation raises, the units this one started are finalised before the error travels on.
class TUnitsStarted {
public:
  explicit TUnitsStarted(std::initializer_list<std::span<const TUnitEntry>> Tables);
  ~TUnitsStarted();
  TUnitsStarted(const TUnitsStarted&) = delete;
  TUnitsStarted& operator=(const TUnitsStarted&) = delete;

  // Finalises now, in reverse order; the destructor then does nothing. A finalisation that raises does
  // not stop the ones after it; the first error travels on once all have run.
  void Finalize();

private:
  std::vector<const TUnitEntry*> FStarted;  // in the order started
};
