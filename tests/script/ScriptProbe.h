#pragma once
// Shared by the compiler, image and machine tests: running a unit and collecting what it prints, the
// message and line of a compile fault, and a small family of probe components with natives of their own
// (a property reached through the class chain, a keyword-named member, an indexed property, natives with
// var parameters and with four arguments, host variables).
#include <map>

#include "platform/classes/Components.h"
#include "script/Compiler.h"
#include "script/Machine.h"

class TSc1Base : public TComponent {
  CORVANE_CLASS(TSc1Base, TComponent, "Sc1Probe")
public:
  using TComponent::TComponent;
  String Caption;
  bool Default = false;
  int Clicks = 0;
  std::map<Integer, Variant> Items;
};

class TSc1Button : public TSc1Base {
  CORVANE_CLASS(TSc1Button, TSc1Base, "Sc1Probe")
public:
  using TSc1Base::TSc1Base;
};

class TSc1Edit : public TSc1Base {
  CORVANE_CLASS(TSc1Edit, TSc1Base, "Sc1Probe")
public:
  using TSc1Base::TSc1Base;
};

// Starts the script units and registers the probe natives, classes and host variables (once).
void InitProbes();

// The host variables of the probe source: SPEED (id 7) and COLOUR (id 8); the values live here.
extern std::map<Integer, Variant> ProbeHostValues;

// What the natives SC1RUNNESTED(v) and SC1TRYNESTED(v) run as a nested run, the way the event bridge does:
// the procedure at ProbeNestedLabel of ProbeProgram, with v in slot ProbeNestedParam (none when -1), giving
// slot ProbeNestedResult. SC1TRYNESTED gives the message of what the nested run raised instead of raising.
extern TBinProg* ProbeProgram;
extern Integer ProbeNestedLabel, ProbeNestedParam, ProbeNestedResult;

// The lines the unit printed (each followed by "\n"), then "!EClass: message" when compiling or running
// it raised.
String RunOutput(const String& Source, const tobjcollect* Named = nullptr);

struct TCompileFault {
  String Message;  // the message inside "Syntax error in  (line): ...", or the whole message otherwise
  Integer Line = 0;
};
// The fault compiling Source raised; an empty message when it compiled.
TCompileFault CompileFault(const String& Source, const tobjcollect* Named = nullptr);
