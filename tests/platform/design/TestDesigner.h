/*
 * Stands in for a form designer in tests by recording what it is told and answering from plain
 * lists. Event editors turn a handler name into a TMethod through CreateMethod and back through
 * GetMethodName, both working on Handlers, while component lookups go to the root passed to the
 * constructor. Notifications, renames and shown methods pile up in public vectors that tests read
 * directly. Operations with nothing to record do nothing or return an empty answer.
 */
#pragma once
// A form designer for the design-time interface's tests.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/SysStrings.h"

// A designer over one root that keeps handler names in a list, as the form designer does: an event's code is
// the 1-based number of its handler's name.
class TTestDesigner : public TFormDesigner {
public:
  explicit TTestDesigner(TComponent* ARoot) { SetForm(ARoot); }

  bool IsDesignMsg(TComponent*, TMessage&) override { return false; }
  void Modified() override { ++ModifiedCount; }
  // (An inserted component is not built yet and a removed one half gone: only the operation is kept.)
  void Notification(TComponent*, TOperation Operation) override
  {
    Events.push_back(Operation == opInsert ? "insert" : "remove");
  }
  void PaintGrid() override {}
  void ValidateRename(TComponent*, const String& CurName, const String& NewName) override
  {
    Events.push_back("rename " + CurName + ">" + NewName);
  }
  TMethod CreateMethod(const String& Name, PTypeData TypeData) override
  {
    // An empty name yields a TMethod with null code and data, meaning no handler, and leaves
    // LastTypeData untouched.
    if (Name.empty()) return {};
    LastTypeData = TypeData;
    auto Found = std::find_if(Handlers.begin(), Handlers.end(), [&](const String& H) { return SameText(H, Name); });
    if (Found == Handlers.end()) {
      Handlers.push_back(Name);
      // push_back may reallocate and invalidate Found, so it is taken again from the new end.
      Found = Handlers.end() - 1;
    }
    // Counting from 1 keeps a null code free for "no handler". With Handlers {"A", "B"}, asking
    // for "b" matches index 1 and returns code 2 without adding a name.
    return {reinterpret_cast<void*>(std::uintptr_t(Found - Handlers.begin() + 1)), Form()};
  }
  String GetMethodName(const TMethod& Method) override
  {
    auto Number = reinterpret_cast<std::uintptr_t>(Method.Code);
    // Only methods whose data is this root are decoded. The range check then rejects an unassigned
    // event (0) and real code addresses beyond the list, so the index below stays in bounds.
    if (Method.Data != Form() || Number < 1 || Number > Handlers.size()) return String();
    return Handlers[Number - 1];
  }
  void GetMethods(PTypeData, const TGetStrProc& Proc) override
  {
    // The event type is ignored: every handler is offered, whatever its signature.
    for (const String& H : Handlers) Proc(H);
  }
  String GetPrivateDirectory() override { return String(); }
  void GetSelections(TComponentList&) override {}
  bool MethodExists(const String& Name) override
  {
    return std::any_of(Handlers.begin(), Handlers.end(), [&](const String& H) { return SameText(H, Name); });
  }
  void RenameMethod(const String& CurName, const String& NewName) override
  {
    // Replaces the name in its slot, so method codes already handed out now read back as the new
    // name. Erasing and appending would shift the numbers.
    for (String& H : Handlers)
      if (SameText(H, CurName)) H = NewName;
    Renamed.push_back(CurName + ">" + NewName);
  }
  void SelectComponent(TPersistent*) override {}
  void SetSelections(const TComponentList&) override {}
  void ShowMethod(const String& Name) override { Shown.push_back(Name); }
  // A fixed suffix with no look at existing names, so results are predictable: "Button" always
  // gives "Button1".
  String UniqueName(const String& BaseName) override { return BaseName + "1"; }
  void GetComponentNames(PTypeData TypeData, const TGetStrProc& Proc) override
  {
    for (Integer I = 0; I < Form()->ComponentCount(); ++I) {
      TComponent* C = Form()->Components(I);
      // Unnamed components are skipped because they could not be looked up again by name. The root
      // itself is not listed, though GetComponent does accept its name.
      if (!C->Name().empty() && C->InheritsFrom(TypeData->ClassType)) Proc(C->Name());
    }
  }
  TComponent* GetComponent(const String& Name) override
  {
    if (SameText(Form()->Name(), Name)) return Form();
    return Form()->FindComponent(Name);
  }
  String GetComponentName(TComponent* Component) override { return Component ? Component->Name() : String(); }
  TPersistent* GetObject(const String&) override { return nullptr; }
  String GetObjectName(TPersistent* Instance) override
  {
    auto* Component = dynamic_cast<TComponent*>(Instance);
    // Objects that are not components, such as a font, have no Name and are identified by their
    // name path. Instance must not be null here, whereas GetComponentName accepts null.
    return Component ? Component->Name() : Instance->GetNamePath();
  }
  void GetObjectNames(PTypeData, const TGetStrProc&) override {}
  bool MethodFromAncestor(const TMethod&) override { return false; }
  TComponent* CreateComponent(TComponentClass, TComponent*, Integer, Integer, Integer, Integer) override
  {
    return nullptr;
  }
  bool IsComponentLinkable(TComponent*) override { return false; }
  void MakeComponentLinkable(TComponent*) override {}
  TComponent* GetRoot() override { return Form(); }
  void Revert(TPersistent*, PPropInfo) override {}
  bool GetIsDormant() override { return false; }
  bool HasInterface() override { return false; }
  bool HasInterfaceMember(const String&) override { return false; }
  void AddInterfaceMember(const String&) override {}

  // Append-only apart from renames in place: a position in this list is what a method code
  // encodes, so removing or reordering entries would redirect existing events.
  std::vector<String> Handlers;
  std::vector<String> Shown;
  std::vector<String> Renamed;
  std::vector<String> Events;  // notifications and renames, as the form passed them on
  PTypeData LastTypeData = nullptr;
  int ModifiedCount = 0;
};
