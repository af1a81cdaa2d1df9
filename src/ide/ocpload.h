#pragma once
// Unit ocpload: the package loader, TOCPackageLoader, which keeps the list of installed packages (stored in
// the registry or in an INI file section as the list text of ocploadList) and loads or unloads them. In a
// program that runs without run-time packages it loads nothing: the first attempt says so once. Windows only.
#include <vector>

#include "ide/ocploadList.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Components.h"

class TOCPackageLoader;
class TStringList;


CORVANE_ENUM(TOCPackageLoaderOption, plAutoSave, plUpdateOnLoad, plAutoLoad, plAutoUpdate);
CORVANE_SET(TOCPackageLoaderOptions, TOCPackageLoaderOption);
CORVANE_EVENT(TOnBeforeUnloadEvent, void(TOCPackageLoader* Sender, THandle PackHandle, Boolean& CanUnload));
CORVANE_EVENT(TPackageUnloadedEvent, void(TOCPackageLoader* Sender, THandle PackHandle));

// One installed package: its module (0 when not loaded), editor group, the names of the packages it
// requires, its description and path, whether it is loaded, and whether the process had it loaded before
// the loader did (then it is never freed).
class TPackageListItem : public TCollectionItem {
  CORVANE_CLASS(TPackageListItem, TCollectionItem, "ocpload")
public:
  explicit TPackageListItem(TCollection* ACollection);
  ~TPackageListItem() override;
  void Assign(TPersistent* Source) override;

  THandle Handle = 0;
  Integer EditorGroup = 0;
  TStringList* RequirePackages() const { return FRequirePackages; }
  String Desc;
  String Path;
  bool Loaded = false;
  bool SkipUnload = false;

private:
  TStringList* FRequirePackages;
};

class TOCPackageLoader : public TComponent {
  CORVANE_CLASS(TOCPackageLoader, TComponent, "ocpload")
public:
  // EComponentError "Only one instance of TOCPackageLoader can be created" when one exists.
  explicit TOCPackageLoader(TComponent* AOwner);
  ~TOCPackageLoader() override;  // saves the list with plAutoSave, unloads every package
  void Loaded() override;

  TOCPackageLoaderOptions Options() const { return FOptions; }
  void SetOptions(TOCPackageLoaderOptions Value) { FOptions = Value; }
  Boolean UseRegistry() const { return FUseRegistry; }
  void SetUseRegistry(Boolean Value) { FUseRegistry = Value; }
  const String& IniSection() const { return FIniSection; }
  void SetIniSection(const String& Value) { FIniSection = Value; }
  const String& IniFile() const { return FIniFile; }
  void SetIniFile(const String& Value) { FIniFile = Value; }
  TNotifyEvent OnLoaded() const { return FOnLoaded; }
  void SetOnLoaded(TNotifyEvent Value) { FOnLoaded = Value; }
  TOnBeforeUnloadEvent OnBeforeUnload() const { return FOnBeforeUnload; }
  void SetOnBeforeUnload(TOnBeforeUnloadEvent Value) { FOnBeforeUnload = Value; }
  TPackageUnloadedEvent OnPackageUnloaded() const { return FOnPackageUnloaded; }
  void SetOnPackageUnloaded(TPackageUnloadedEvent Value) { FOnPackageUnloaded = Value; }

  // The list from the registry value IniSection (below the master key) or from the INI file's section,
  // read whole however long; entries whose file is gone are dropped.
  void LoadList();
  // The list to the same place; the INI section is replaced as a whole.
  void SaveList();
  // Every package unloaded and the list replaced by Text's entries, each added by AddPackage.
  void ReadPackageList(const String& Text);
  String WritePackageList() const;

  // The new entry's index; -1, after saying why, when a listed package has the same file name.
  Integer AddPackage(const String& Path, bool Load);
  // Unloads it and removes it, unless the unload was refused; nothing for an index outside the list.
  void RemovePackage(Integer Index);
  void SetLoaded(Integer Index, bool Load);

  Integer Count() const { return FPackages->Count(); }
  TPackageListItem* Item(Integer Index) const;
  String PackageDesc(Integer Index) const;  // the path when there is no description
  const String& PackagePath(Integer Index) const { return Item(Index)->Path; }
  bool PackageLoaded(Integer Index) const { return Item(Index)->Loaded; }
  void SetPackageDesc(Integer Index, const String& Text) { Item(Index)->Desc = Text; }

protected:
  // True when packages can share the program's class library (the program runs on run-time packages).
  virtual bool RunsOnPackages() const;

private:
  void LoadPackage(Integer Index);
  void RegisterPackage(TPackageListItem* Item, THandle Module, bool AlreadyLoaded);
  // False when it stays loaded: refused, or an object of its classes lives.
  bool UnloadPackage(Integer Index);
  // The loaded packages requiring Index's, directly or not, each after those requiring it.
  void Dependents(Integer Index, std::vector<Integer>& Order) const;
  // Takes Module's classes, verbs and editors out of the registries (its palette buttons with them).
  void ForgetModule(THandle Module, Integer EditorGroup);
  String IniFileName() const;

  TOCPackageLoaderOptions FOptions;
  Boolean FUseRegistry = false;
  String FIniSection;
  String FIniFile;
  TNotifyEvent FOnLoaded;
  TOnBeforeUnloadEvent FOnBeforeUnload;
  TPackageUnloadedEvent FOnPackageUnloaded;
  TCollection* FPackages;
  bool FListRead = false;
  bool FWarned = false;
  bool FReading = false;
  bool FDestroying = false;
};

// The loader of the process, nullptr when none exists.
TOCPackageLoader* GetPackageLoader();
