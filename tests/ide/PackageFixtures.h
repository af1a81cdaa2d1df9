#pragma once
// The fixture packages of tests/platform/os/packages as the environment's tests load them: plain libraries
// that link nothing of the class library and record what their units do (FixtureCommon.h). Lamps.dpl,
// MoreLamps.dpl (which requires it), RaisingRegister.dpl and TakenName.dpl have this program register
// classes and a verb for them, stamped with their module as a package's own would be. Windows only.
#include <vector>

#include "ide/ocpload.h"
#include "platform/os/packages/FixtureCommon.h"

class TOCCompPalette;

// This program links the class library itself: the loader is told that packages can share it.
class TSharingLoader : public TOCPackageLoader {
public:
  using TOCPackageLoader::TOCPackageLoader;

protected:
  bool RunsOnPackages() const override { return true; }
};

// The fixture package's full path.
String FixturePackage(const String& Name);
bool ModuleLoaded(const String& Name);

// The palette page of the fixtures' classes, and their names.
inline constexpr const char* FixturePage = "Fixture lamps";
inline constexpr const char* FixtureLamp = "TFixtureLamp";
inline constexpr const char* FixtureMoreLamp = "TFixtureMoreLamp";

// What the services object's registries and the streaming registry hold, and what the palette shows (page
// captions, each with its buttons' class names): equal before a package arrives and after it went.
struct TRegistryState {
  std::vector<String> Classes;  // the services object's classes, each with its module
  std::vector<String> Verbs;    // the verbs, each with its module
  std::vector<String> Streaming;  // the streaming registry's class of each name the fixtures register
  bool operator==(const TRegistryState&) const = default;
};
TRegistryState RegistryState();
std::vector<String> PaletteState(TOCCompPalette* Palette);
// True when a page of the palette has a button for ClassName.
bool PaletteHasClass(TOCCompPalette* Palette, const String& ClassName);
