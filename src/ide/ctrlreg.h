#pragma once
// The palette registration of the class library's standard controls: the six pages in their order, each
// class by its name (a class the class library does not have yet is left out), then what is registered
// without a button. Later work adds its own controls, editors and verbs to the tables of ctrlreg.cpp.
// Windows only.
#include <span>

// One palette page: its caption and its classes in button order.
struct TPaletteRegistration {
  const char* Page;
  std::span<const char* const> Classes;
};
std::span<const TPaletteRegistration> StandardPalettePages();

// The standard pages, TMenuItem without icon, TTabSheet and TToolButton for the streaming system only.
void RegisterStandardControls();
