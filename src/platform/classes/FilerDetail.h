#pragma once
// What the reader, the writer and Filer.cpp share: component references waiting to be resolved, and a
// component that hears of others going. Not for use outside them.
#include <functional>

#include "platform/classes/Components.h"
#include "platform/classes/TypInfo.h"

namespace FilerDetail {
// A component reference read for Instance's property PropInfo, to be set once the component named Name
// exists. Holder is the component whose data held it, Root the root Name is looked up from (the form, or
// the inline frame whose children held it).
struct TFixup {
  TPersistent* Instance;
  PPropInfo PropInfo;
  TComponent* Holder;
  TComponent* Root;
  String Name;
};

// The component a reference names from Root: "Owner" (Root itself) or a dotted path of owned components.
TComponent* FindNestedComponent(TComponent* Root, const String& NamePath);
// The component a qualified reference "Root.Path" names through FindGlobalComponent; Found tells whether
// that root exists.
TComponent* FindGlobalReference(const String& Name, bool& RootFound);
// Keeps a reference whose root does not exist yet, until GlobalFixupReferences finds it (or the holder
// or root goes).
void AddGlobalFixup(const TFixup& Fixup);
// The name a reference of Instance's property PropName waits for, '' when none: written back as it was read
// while its root is not there.
String PendingReference(const TPersistent* Instance, const String& PropName);

// Tells OnGone of each component it watches when that component is freed.
class TWatcher : public TComponent {
  CORVANE_CLASS(TWatcher, TComponent, "Classes")
public:
  explicit TWatcher(std::function<void(TComponent*)> OnGone) : TComponent(nullptr), FOnGone(std::move(OnGone)) {}
  void Watch(TComponent* Component) { Component->FreeNotification(this); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    if (Operation == opRemove && FOnGone) FOnGone(AComponent);
    TComponent::Notification(AComponent, Operation);
  }

private:
  std::function<void(TComponent*)> FOnGone;
};
}  // namespace FilerDetail
