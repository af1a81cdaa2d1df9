#pragma once
// OCGen's services object with its registries, the unit's initialisation, the class library's
// registration hooks and the designer's verb menu. Windows only.
#include <memory>
#include <span>

#include "foundation/OCGenRegistries.h"
#include "platform/classes/Forward.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/System.h"
#include "platform/widgets/Forward.h"

class TRegistry;
class TAxControlInfo;
struct TGUID;

// The environment's one services object, made by OCGen's initialisation before any window and freed by
// its finalisation; a bus listener, which forgets a package's classes and verbs when it unloads.
class TOCApplication : public TObject {
  CORVANE_CLASS(TOCApplication, TObject, "OCGen")
public:
  TOCApplication();
  ~TOCApplication() override;

  // The registry accessor the settings share (root HKEY_CURRENT_USER).
  TRegistry* Registry() const { return FRegistry.get(); }
  TActionList* Actions() const { return FActions.get(); }
  TClassItems* ClassItems() const { return FClassItems.get(); }
  // The type libraries (GUIDs in braces, sorted, no duplicates) whose ActiveX controls are on the palette.
  TStringList* KnownActiveXs() const { return FKnownActiveXs.get(); }

  bool IsKnownActiveX(const TGUID& TypeLib) const;
  // Adds the type library TypeLib of Info's controls, tells the bus (OCM_ACTIVEXADDED with Info; also
  // when it was known already) and saves the list.
  void AddKnownActiveX(TAxControlInfo* Info, const TGUID& TypeLib);
  // Removes a known type library, tells the bus (OCM_ACTIVEXREMOVED with Info) and saves the list;
  // nothing for an unknown one.
  void RemoveKnownActiveX(TAxControlInfo* Info, const TGUID& TypeLib);
  // The list as the setting "KnownActiveXs": one GUID a line.
  void SaveKnownActiveXs();

private:
  void PackageUnloading(TMessage& Message);

  std::unique_ptr<TRegistry> FRegistry;
  std::unique_ptr<TActionList> FActions;
  std::unique_ptr<TClassItems> FClassItems;
  std::unique_ptr<TStringList> FKnownActiveXs;
};

extern TOCApplication* OCApplication;

// OCGen's initialisation and finalisation: the services object with its registries and the class
// library's registration hooks; at the end also the palette choice.
void InitializeOCGen();
void FinalizeOCGen();
// The foundation's units in their order, for the program's list of unit initialisations.
std::span<const TUnitEntry> FoundationUnits();

// The class registry's hooks for RegisterComponents (flag cfPalette with the page), RegisterNoIcon
// (cfNoIcon) and RegisterNonActiveX (cfNonActiveX).
void RegisterComponentsHook(const String& Page, std::span<const TClass> Classes);
void RegisterNoIconHook(std::span<const TClass> Classes);
void RegisterNonActiveXHook(std::span<const TClass> Classes, TActiveXRegType AxRegType);
// Installs each hook only where no other party installed one; removes only this unit's own.
void InstallRegisterHooks();
void RemoveRegisterHooks();

// False only for a class registered without an icon.
bool ClassHasIcon(TClass AClass);
// The module that registered AClass; the program's own instance for the program's classes.
THandle ClassModule(TClass AClass);
// The first class from AClass up to (not including) TPersistent whose module holds a bitmap resource
// named as the class: its module and name; Module 0 when none has one.
void FindClassBitmapModule(TClass AClass, THandle& Module, String& Name);
// True when the program runs on run-time packages: its class library lives in the base package.
bool IsVclPackageLoaded();

// Registers the class library's standard property editors for their types, unless the design-time
// registry has them already (the editor it gives a TColor property is a TColorProperty).
void RegisterStandardPropertyEditors();

// A component editor offering the verbs registered for its component.
class TActionEditor : public TDefaultEditor {
  CORVANE_CLASS(TActionEditor, TDefaultEditor, "OCGen")
public:
  using TDefaultEditor::TDefaultEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// The data of every verb menu item's OnClick: the component editor of the menu built last. It keeps the
// editor (a menu's click arrives after the menu has closed, when whoever asked for the menu has moved on)
// until the next menu is built, or until the editor's component goes.
class TFakeClickClass : public TComponent {
  CORVANE_CLASS(TFakeClickClass, TComponent, "OCGen")
public:
  TFakeClickClass();
  ~TFakeClickClass() override;

  TComponentEditor* Editor() const { return FEditor.get(); }
  // Takes Editor (nullptr for none), freeing the one before.
  void SetEditor(std::unique_ptr<TComponentEditor> Editor);
  // A verb item's click (Sender's Tag): 2000 + N runs the N-th registered verb of the editor's component,
  // 1000 + N the editor's own verb N.
  void VerbItemClick(TObject* Sender);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TComponentEditor> FEditor;
};

extern TFakeClickClass* MenuClickTarget;

// Fills Target, the designer's context menu, for Editor's component: the verbs registered for it (Tags
// 2000 + N) and Editor's own verbs (Tags 1000 + N), each clicking through MenuClickTarget, a separator, then
// a copy of Source's items (nameless, owned by Source's owner, with their captions, shortcuts and
// handlers), Target's OnPopup cleared. Separators at the top, at the bottom and after another go.
// MenuClickTarget keeps Editor (nullptr: no verbs) for the clicks. Source may be nullptr.
void BuildComponentMenu(TPopupMenu* Source, TPopupMenu* Target, std::unique_ptr<TComponentEditor> Editor);
