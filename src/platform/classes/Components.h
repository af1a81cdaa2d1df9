#pragma once
// TComponent: the class library's owned, named, streamable object. A component belongs to its owner, which
// frees it; it tells components that asked (FreeNotification) when it goes, so that they clear their
// references to it. Portable.
//
// C++ runs a class's destructor after its descendants' ones: by the time ~TComponent frees the owned
// components and sends the notifications, the descendant parts of this component are gone. A descendant
// whose owned components, or whose Notification, use its own members calls Destroying and
// DestroyComponents first thing in its destructor.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/classes/Persistent.h"

CORVANE_ENUM(TOperation, opInsert, opRemove);

CORVANE_ENUM(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
             csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance);
CORVANE_SET(TComponentState, TComponentStateItem);

CORVANE_ENUM(TComponentStyleItem, csInheritable, csCheckPropAvail, csSubComponent, csTransient);
CORVANE_SET(TComponentStyle, TComponentStyleItem);

namespace Named {
CORVANE_NAMED_TYPE(TComponentName, String);
}  // namespace Named

// Called by GetChildren for each child a component streams.
CORVANE_EVENT(TGetChildProc, void(TComponent* Child));
// Asked for help: Command and Data as WinHelp takes them; CallHelp false when the handler gave the help
// itself. True when help was given.
CORVANE_EVENT(THelpEvent, Boolean(Word Command, Integer Data, Boolean& CallHelp));

class TComponent : public TPersistent {
  CORVANE_CLASS(TComponent, TPersistent, "Classes")
public:
  using CorvaneOwner = TComponent;

  // A component inserted into AOwner's components (when not nil), which frees it. The owner's
  // Notification(opInsert) comes from here, while only the TComponent part of this one is built.
  explicit TComponent(TComponent* AOwner);
  // Notifies the free-notification clients, frees the owned components (the last first) and leaves the
  // owner's list.
  ~TComponent() override;

  const String& Name() const { return FName; }
  // Renames the component: NewName is '' or a valid identifier (EComponentError "Component name "%s" is
  // not valid"), and the owner's ValidateRename may refuse it ("A component named %s already exists").
  virtual void SetName(const String& NewName);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return Integer(FComponents.size()); }
  // The owned component at Index; EListError "List index out of bounds (%d)" outside 0 .. ComponentCount-1.
  TComponent* Components(Integer Index) const;
  // The place among the owner's components, -1 without an owner. Setting it moves the component there,
  // clamped to the list.
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer Value);
  // The owned component named AName in any case, nullptr when none (also for '').
  TComponent* FindComponent(const String& AName) const;

  // Makes this component AComponent's owner, taking it from its former owner: the names are checked
  // first, then Notification(AComponent, opInsert) goes to this component and its components.
  void InsertComponent(TComponent* AComponent);
  // Sends Notification(AComponent, opRemove) and takes AComponent out of the components; it then has no
  // owner. Nothing for a component this one does not own.
  void RemoveComponent(TComponent* AComponent);
  // Asks for Notification(this, opRemove) to AComponent when this component is freed (and the other way
  // round). Components of the same owner need no entry: the owner's notification reaches them.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Frees the owned components, the last first.
  void DestroyComponents();
  // Marks this component and, once, all it owns csDestroying.
  void Destroying();

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  // csDesigning for this component and, with SetChildren, every component it owns.
  void SetDesigning(bool Value, bool SetChildren = true);
  // A component that lives in another one's published property, streamed with it (csSubComponent).
  void SetSubComponent(bool IsSubComponent);
  // The designer's position of a non-visual component: the left in the low 16 bits, the top in the high.
  Integer DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

  // Calls Proc for each child this component streams, Root being the component that is written; none here.
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
  // The component whose Parent-like property holds this one (a control's parent); nullptr here.
  virtual TComponent* GetParentComponent() const;
  virtual bool HasParent() const;

  String GetNamePath() const override;

protected:
  TPersistent* GetOwner() const override;
  // Left and Top: DesignInfo's halves, where they differ from the ancestor's.
  void DefineProperties(TFiler* Filer) override;

  // Told of each component inserted into or removed from the owner, and of each free-notification
  // component that goes; hands the news on to the owned components. A descendant calls it when done.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Checks that AComponent may be renamed from CurName to NewName among this component's components.
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  // AContainer is about to own AComponent (ValidateContainer asks AComponent's ValidateInsert).
  virtual void ValidateContainer(TComponent* AComponent);
  virtual void ValidateInsert(TComponent* AComponent);
  void ChangeName(const String& NewName) { FName = NewName; }

  // Reading and writing this component's data: their bodies go with the reader and the writer (Filer.cpp).
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);
  // Called once reading is done: ends csLoading.
  virtual void Loaded();
  // The owner of the children read into this component (nullptr: the root), and their parent.
  virtual TComponent* GetChildOwner();
  virtual TComponent* GetChildParent();
  virtual void SetChildOrder(TComponent* Child, Integer Order);
  virtual void SetParentComponent(TComponent* Value);
  void SetAncestor(bool Value);  // csAncestor, for this component and all it owns
  void SetInline(bool Value);
  void SetDesignInstance(bool Value);
  // csUpdating while an inherited form's change reaches this component.
  virtual void Updating();
  virtual void Updated();

  TComponentStyle FComponentStyle{csInheritable};

private:
  friend class TFiler;
  friend class TReader;
  friend class TWriter;

  void Insert(TComponent* AComponent);  // only the list and FOwner
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  String FName;
  Integer FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  Integer FDesignInfo = 0;
  TComponentState FComponentState;
};

// A class descriptor known to be TComponent or a descendant, for virtual construction:
//   TComponentClass(FindClass("TButton")).Create(Form)
class TComponentClass {
public:
  TComponentClass() = default;
  // EInvalidCast when AClass does not descend from TComponent.
  explicit TComponentClass(TClass AClass);
  template <class T>
    requires std::is_base_of_v<TComponent, T>
  static TComponentClass Of()
  {
    return TComponentClass(T::StaticClass());
  }

  TClass ClassType() const { return FClass; }
  operator TClass() const { return FClass; }
  const TMetaClass* operator->() const { return FClass; }
  // A new instance owned by AOwner; EInvalidOperation for an abstract class.
  TComponent* Create(TComponent* AOwner) const;

private:
  TClass FClass = nullptr;
};

// The component named Name among all roots (forms, data modules) of the program, for references across
// forms. Replaceable: the forms layer installs its own; this one finds nothing.
using TFindGlobalComponent = TComponent* (*)(const String& Name);
extern TFindGlobalComponent FindGlobalComponent;
