#pragma once
// OCGen's registries of the services object: the registered classes with their palette pages and flags,
// and the verbs (component actions). Portable.
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"

// Flag bits of a registered class, or-ed over all its registrations.
inline constexpr Byte cfNonActiveX = 1;  // registered through RegisterNonActiveX
inline constexpr Byte cfFieldClass = 2;  // a field class the New Field dialog offers
inline constexpr Byte cfNoIcon = 4;      // no palette icon (RegisterNoIcon)
inline constexpr Byte cfPalette = 8;     // a palette component (RegisterComponents)

// One registered class: the module that registered it, its flags and its palette page.
class TClassItem : public TCollectionItem {
  CORVANE_CLASS(TClassItem, TCollectionItem, "OCGen")
public:
  using TCollectionItem::TCollectionItem;

  THandle Module() const { return FModule; }
  TClass RegisteredClass() const { return FClass; }
  Byte Flags() const { return FFlags; }
  const String& Page() const { return FPage; }

private:
  friend class TClassItems;
  THandle FModule = 0;
  TClass FClass = nullptr;
  Byte FFlags = 0;
  String FPage;
  // The classes this entry put into the streaming registry (the class and any ancestors RegisterClass
  // added with it), which leave it again with the entry.
  std::vector<TClass> FStreamed;
};

class TClassItems : public TCollection {
  CORVANE_CLASS(TClassItems, TCollection, "OCGen")
public:
  TClassItems() : TCollection(TClassItem::StaticClass()) {}

  TClassItem* Items(Integer Index) const { return static_cast<TClassItem*>(TCollection::Items(Index)); }
  // The entry of AClass (by identity, never by name), or nullptr.
  TClassItem* FindItem(TClass AClass) const;
  // The entry of AClass, appended when missing, with Flags or-ed in. A new entry belongs to
  // RegisteringModule; an existing one keeps its module, so a package that registers a class again does
  // not take it over (and does not take it away when it unloads).
  TClassItem* AddClass(TClass AClass, Byte Flags);
  // Frees every entry of Module, the last first, and takes the classes those entries added to the
  // streaming registry out of it again. Nothing for 0, the program.
  void RemoveModule(THandle Module);
  // The module of AClass's entry; 0 for the program or a class not registered.
  THandle ModuleOf(TClass AClass) const;
  // False only for a class registered without an icon.
  bool HasIcon(TClass AClass) const;
  // Fills List (cleared first) with the field classes / all registered classes, in registry order.
  void GetFieldClasses(TList* List) const;
  void GetRegisteredClasses(TList* List) const;
  // For each class in order: into the streaming registry unless a class of its name is there, its entry
  // with Flags, and Page as its palette page unless it has one. While a package registers, a class named as
  // another registered class raises EFilerError "A class named %s already exists".
  void RegisterClassesWithFlags(const String& Page, std::span<const TClass> Classes, Byte Flags);
  void RegisterClassesWithFlags(const String& Page, std::initializer_list<TClass> Classes, Byte Flags)
  {
    RegisterClassesWithFlags(Page, std::span<const TClass>(Classes.begin(), Classes.size()), Flags);
  }
  void RegisterNoIconClasses(std::span<const TClass> Classes) { RegisterClassesWithFlags("", Classes, cfNoIcon); }
};

// A verb's routine, called with the component the verb was chosen for.
using TComponentActionProc = void (*)(TComponent* Component);

inline constexpr Byte akEditProperty = 0;  // run the property editor of PropName
inline constexpr Byte akCallProc = 1;      // call Proc

// One registered verb: offered for components of ComponentClass or a descendant (every component when
// nil) whose name is ComponentName (any case; every name when empty).
class TActionListItem : public TCollectionItem {
  CORVANE_CLASS(TActionListItem, TCollectionItem, "OCGen")
public:
  using TCollectionItem::TCollectionItem;

  const String& Caption() const { return FCaption; }
  const String& ComponentName() const { return FComponentName; }
  TClass ComponentClass() const { return FComponentClass; }
  TComponentActionProc Proc() const { return FProc; }
  THandle Module() const { return FModule; }
  const String& PropName() const { return FPropName; }
  Byte Kind() const { return FKind; }
  bool Matches(TComponent* Component) const;

private:
  friend class TActionList;
  String FCaption;
  String FComponentName;
  TClass FComponentClass = nullptr;
  TComponentActionProc FProc = nullptr;
  THandle FModule = 0;
  String FPropName;
  Byte FKind = akEditProperty;
};

class TActionList : public TCollection {
  CORVANE_CLASS(TActionList, TCollection, "OCGen")
public:
  TActionList() : TCollection(TActionListItem::StaticClass()) {}

  TActionListItem* Items(Integer Index) const { return static_cast<TActionListItem*>(TCollection::Items(Index)); }
  // A verb that runs the property editor of PropName / calls Proc, stamped with RegisteringModule.
  void RegisterComponentAction(const String& Caption, const String& ComponentName, TClass ComponentClass,
                               const String& PropName);
  void RegisterComponentActionProc(const String& Caption, const String& ComponentName, TClass ComponentClass,
                                   TComponentActionProc Proc);
  // The Index-th (0-based) verb that applies to Component, in registration order; nullptr when none.
  TActionListItem* FindAction(TComponent* Component, Integer Index) const;
  Integer GetVerbCount(TComponent* Component) const;
  String GetVerb(TComponent* Component, Integer Index) const;  // '' when none
  // Runs the Index-th verb of Component: its property editor or its routine. (Windows build.)
  void ExecuteVerb(TComponent* Component, Integer Index) const;
  // Frees every verb of Module, the last first. Nothing for 0, the program.
  void RemoveModule(THandle Module);
};
