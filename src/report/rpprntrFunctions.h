#pragma once
// The expression function library: the functions expressions can call, by name, with their descriptions
// and signatures for the expression builder, and the twenty functions of the report engine. Portable.
#include <memory>
#include <vector>

#include "report/rpprntrEval.h"

// The class of a function element: made anew for every call compiled.
struct TRPEvElementFunctionClass {
  TClass Class = nullptr;
  TRPEvElementFunction* (*Create)() = nullptr;
};
template <class T>
TRPEvElementFunctionClass RPFunctionClass()
{
  return {T::StaticClass(), []() -> TRPEvElementFunction* { return new T; }};
}

// One function: its name, the call syntax and a one-line description joined by "|", its signature (the
// category digit, then a letter per argument: B Boolean, N numeric, S string, V any), its element class and
// its maker.
class TRPLibraryEntry : public TObject {
  CORVANE_CLASS(TRPLibraryEntry, TObject, "rpprntr")
public:
  TRPLibraryEntry() = default;
  String Name;
  String Description;
  String Signature;
  TRPEvElementFunctionClass ElementClass;
  String Vendor;
};

class TRPLibrary : public TObject {
  CORVANE_CLASS(TRPLibrary, TObject, "rpprntr")
public:
  TRPLibrary() = default;
  void Add(const String& Name, const String& Description, const String& Signature,
           TRPEvElementFunctionClass ElementClass, const String& Vendor);
  Integer Count() const { return Integer(FEntries.size()); }
  virtual TRPLibraryEntry* GetEntry(Integer Index) const;
  // A new element of the function Name (any case), or a new TRPEvElementError when there is none.
  TRPEvElement* GetFunction(const String& Name) const;

private:
  std::vector<std::unique_ptr<TRPLibraryEntry>> FEntries;
};

class TRPFunctionLibrary : public TRPLibrary {
  CORVANE_CLASS(TRPFunctionLibrary, TRPLibrary, "rpprntr")
public:
  TRPFunctionLibrary() = default;
};

// The program's function library, from the start of the unit rpprntr to the end of the program.
extern TRPFunctionLibrary* RPFunctionLibrary;
// What separates a function's arguments.
extern String ArgSeparator;

void RegisterRPFunction(TRPEvElementFunctionClass ElementClass, const String& Name, const String& Description,
                        const String& Vendor, const String& Signature);

// The unit's start: the library with the twenty functions; and its end.
void InitializeRPFunctions();
void FinalizeRPFunctions();
