#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

namespace {
std::vector<std::string> Log;        // notifications, "Receiver +Inserted" / "Receiver -Removed"
std::vector<std::string> Destroyed;  // names, in the order the components went

// A component that logs what it is told and keeps a reference cleared by free notification.
class TCmpLogger : public TComponent {
  CORVANE_CLASS(TCmpLogger, TComponent, "Unit1")
public:
  using TComponent::TComponent;
  using TComponent::SetAncestor;
  ~TCmpLogger() override { Destroyed.push_back(Name()); }

  TComponent* Ref() const { return FRef; }
  void SetRef(TComponent* Value)
  {
    if (FRef) FRef->RemoveFreeNotification(this);
    FRef = Value;
    if (Value) Value->FreeNotification(this);
  }
  // Frees this component when told that Trigger goes: a list changing while it is being notified.
  TComponent* Victim = nullptr;
  TComponent* Trigger = nullptr;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    Log.push_back(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
    if (Operation == opRemove && AComponent == FRef) FRef = nullptr;
    if (Operation == opRemove && AComponent == Trigger && Victim) {
      TComponent* V = Victim;
      Victim = nullptr;
      delete V;
    }
    TComponent::Notification(AComponent, Operation);
  }

private:
  TComponent* FRef = nullptr;
};
CORVANE_PUBLISHED(TCmpLogger, C) {}

// Forgets to call the inherited Notification.
class TCmpRude : public TComponent {
  CORVANE_CLASS(TCmpRude, TComponent, "Unit1")
public:
  using TComponent::TComponent;
  int Told = 0;

protected:
  void Notification(TComponent*, TOperation) override { ++Told; }
};
CORVANE_PUBLISHED(TCmpRude, C) {}

// A non-visual component with a string list property: DesignInfo and the lines travel as defined
// properties (Left, Top and Lines.Strings).
class TCmpMemo : public TComponent {
  CORVANE_CLASS(TCmpMemo, TComponent, "Unit1")
public:
  using TComponent::TComponent;
  TStringList* Lines() const { return FLines.get(); }
  void SetLines(TStringList* Value) { FLines->Assign(Value); }

private:
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
};
CORVANE_PUBLISHED(TCmpMemo, C) { C.Property("Lines", &TCmpMemo::Lines, &TCmpMemo::SetLines); }

// A new logger named Name, inserted into Owner (when not nil) once named, so the log shows the name.
TCmpLogger* Make(const char* Name, TComponent* Owner)
{
  auto* C = new TCmpLogger(nullptr);
  C->SetName(Name);
  if (Owner) Owner->InsertComponent(C);
  return C;
}

std::vector<std::string> NamesOf(const TComponent& Owner)
{
  std::vector<std::string> Result;
  for (Integer I = 0; I < Owner.ComponentCount(); ++I) Result.push_back(Owner.Components(I)->Name());
  return Result;
}

template <class E>
void ExpectRaises(const std::function<void()>& Op, const std::string& Message, const char* What)
{
  try {
    Op();
    ADD_FAILURE() << What << ": nothing raised";
  } catch (const E& Error) {
    EXPECT_EQ(Error.Message(), Message) << What;
  }
}

using Lines = std::vector<std::string>;
}  // namespace

TEST(TComponent, NamesAreExactlyTheValidIdentifiersAndUniqueAmongTheOwnersComponents)
{
  TCmpLogger Form(nullptr);
  TCmpLogger* Button = Make("Button1", &Form);
  TCmpLogger* Other = Make("Other", &Form);
  const char* Names[] = {"",   "A",   "_",        "a1",  "_9", "Z_z", "1a",         "a b", "a-b",
                         " a", "a ",  "a.b",      "ab!", "9",  "a\t", "\xC3\xA4", "x\xC3\xA9"};
  Other->SetName("T");
  for (const char* Name : Names) {
    SCOPED_TRACE(std::string("\"") + Name + "\"");
    bool Valid = *Name == 0 || IsValidIdent(Name);
    try {
      Other->SetName(Name);
      EXPECT_TRUE(Valid);
      EXPECT_EQ(Other->Name(), Name);
    } catch (const EComponentError& E) {
      EXPECT_FALSE(Valid);
      EXPECT_EQ(E.Message(), std::string("Component name \"") + Name + "\" is not valid");
      EXPECT_EQ(Other->Name(), "T") << "a refused name leaves the old one";
    }
    Other->SetName("T");
  }
  struct Case { const char* NewName; const char* Error; };
  const Case Renames[] = {
      {"Button1", "A component named Button1 already exists"},
      {"BUTTON1", "A component named BUTTON1 already exists"},  // names compare in any case
      {"t", nullptr},                                          // its own name in another case
      {"Button2", nullptr},
      {"", nullptr},
      {"", nullptr},  // several components may have no name
  };
  for (const Case& C : Renames) {
    SCOPED_TRACE(C.NewName);
    String Before = Other->Name();
    if (C.Error) {
      ExpectRaises<EComponentError>([&] { Other->SetName(C.NewName); }, C.Error, C.NewName);
      EXPECT_EQ(Other->Name(), Before);
    } else {
      Other->SetName(C.NewName);
      EXPECT_EQ(Other->Name(), C.NewName);
    }
  }
  Button->SetName("");
  Other->SetName("Button1");  // free again
  // Components without an owner, or with different owners, may share names; so may an owner and its own.
  TCmpLogger Loose(nullptr), Form2(nullptr);
  Loose.SetName("Button1");
  Form2.SetName("Button1");
  Make("Button1", &Form2);
  EXPECT_EQ(Form2.FindComponent("button1")->Name(), "Button1");
  // A component joining an owner brings a name that must be free there.
  Loose.SetName("BUTTON1");
  ExpectRaises<EComponentError>([&] { Form.InsertComponent(&Loose); }, "A component named BUTTON1 already exists",
                                "InsertComponent");
  EXPECT_EQ(Loose.Owner(), nullptr);
}

TEST(TComponent, FindComponentIgnoresCaseAndComponentsChecksItsIndex)
{
  TCmpLogger Form(nullptr);
  TCmpLogger* A = Make("Alpha", &Form);
  TCmpLogger* B = Make("Beta", &Form);
  Make("", &Form);
  EXPECT_EQ(Form.FindComponent("ALPHA"), A);
  EXPECT_EQ(Form.FindComponent("beta"), B);
  EXPECT_EQ(Form.FindComponent(""), nullptr) << "the nameless one is not found by ''";
  EXPECT_EQ(Form.FindComponent("Gamma"), nullptr);
  EXPECT_EQ(A->FindComponent("Beta"), nullptr) << "only owned components";
  EXPECT_EQ(Form.ComponentCount(), 3);
  ExpectRaises<EListError>([&] { Form.Components(3); }, "List index out of bounds (3)", "past the end");
  ExpectRaises<EListError>([&] { Form.Components(-1); }, "List index out of bounds (-1)", "negative");
}

TEST(TComponent, InsertAndRemoveNotifyTheOwnerAndEveryComponentBelowIt)
{
  TCmpLogger Form(nullptr);
  Form.SetName("F");
  Make("A", &Form);
  TCmpLogger* B = Make("B", &Form);
  Make("B1", B);
  TCmpLogger* C = Make("C", nullptr);

  Log.clear();
  Form.InsertComponent(C);
  EXPECT_EQ(Log, (Lines{"F +C", "C +C", "B +C", "B1 +C", "A +C"})) << "the owner, then its components last first";
  EXPECT_EQ(C->Owner(), &Form);
  EXPECT_EQ(C->ComponentIndex(), 2);

  Log.clear();
  Form.RemoveComponent(C);
  EXPECT_EQ(Log, (Lines{"F -C", "C -C", "B -C", "B1 -C", "A -C"}));
  EXPECT_EQ(C->Owner(), nullptr);
  EXPECT_EQ(NamesOf(Form), (Lines{"A", "B"}));

  Log.clear();
  B->RemoveComponent(C);  // not B's: nothing
  EXPECT_TRUE(Log.empty());

  // Freed by someone else than its owner, it leaves the owner's list with the same notifications; by
  // then its own class's part is gone, so it logs nothing itself.
  Form.InsertComponent(C);
  Log.clear();
  delete C;
  EXPECT_EQ(Log, (Lines{"F -C", "B -C", "B1 -C", "A -C"}));
  EXPECT_EQ(NamesOf(Form), (Lines{"A", "B"}));
}

TEST(TComponent, AComponentFreedWhileOthersAreToldDoesNotDerailTheNotification)
{
  TCmpLogger Form(nullptr);
  Form.SetName("F");
  TCmpLogger* A = Make("A", &Form);
  Make("B", &Form);
  TCmpLogger* C = Make("C", &Form);
  TCmpLogger* D = Make("D", &Form);
  C->Trigger = D;
  C->Victim = A;  // told that D goes, C frees A, which is still to be told
  Log.clear();
  delete D;
  EXPECT_EQ(NamesOf(Form), (Lines{"B", "C"}));
  EXPECT_EQ(Log.front(), "F -D");
}

TEST(TComponent, FreeNotificationClearsReferencesWhicheverSideGoesFirst)
{
  // Across owners: the target tells the holder, also when the target's owner frees it.
  {
    auto Form1 = std::make_unique<TCmpLogger>(nullptr);
    auto Form2 = std::make_unique<TCmpLogger>(nullptr);
    TCmpLogger* Holder = Make("H", Form1.get());
    TCmpLogger* Target = Make("T", Form2.get());
    Holder->SetRef(Target);
    Log.clear();
    Form2.reset();
    EXPECT_EQ(Holder->Ref(), nullptr);
    EXPECT_EQ(Log, (Lines{"T -T", "H -T"})) << "its owner's notification, then the free notification";
  }
  // Without owners; the holder goes first, and the target must not tell it afterwards (AddressSanitizer
  // catches that).
  {
    auto* Holder = Make("H", nullptr);
    auto* Target = Make("T", nullptr);
    Holder->SetRef(Target);
    Target->SetRef(Holder);  // both ways
    delete Holder;
    EXPECT_EQ(Target->Ref(), nullptr);
    Log.clear();
    delete Target;
    EXPECT_TRUE(Log.empty());
  }
  // Asked for and taken back: no notification.
  {
    auto* Holder = Make("H", nullptr);
    auto* Target = Make("T", nullptr);
    Holder->SetRef(Target);
    Holder->SetRef(nullptr);
    Log.clear();
    delete Target;
    EXPECT_TRUE(Log.empty());
    delete Holder;
  }
  // Same owner: no entry is needed, the owner's notification clears the reference, also while the owner
  // frees its components (the target, made last, goes first).
  {
    auto Form = std::make_unique<TCmpLogger>(nullptr);
    TCmpLogger* Holder = Make("H", Form.get());
    TCmpLogger* Target = Make("T", Form.get());
    Holder->SetRef(Target);
    Log.clear();
    delete Target;
    EXPECT_EQ(Holder->Ref(), nullptr);
    Target = Make("T", Form.get());
    Holder->SetRef(Target);
    Log.clear();
    Form.reset();
    EXPECT_NE(std::find(Log.begin(), Log.end(), "H -T"), Log.end());
  }
  // A client that never calls the inherited Notification is still told once, and dropped.
  {
    auto* Rude = new TCmpRude(nullptr);
    auto* Target = Make("T", nullptr);
    Target->FreeNotification(Rude);
    delete Target;
    EXPECT_EQ(Rude->Told, 1);
    delete Rude;
  }
}

TEST(TComponent, AnOwnerFreesItsComponentsLastFirstAndAFreedChildLeavesItsOwner)
{
  Destroyed.clear();
  {
    TCmpLogger* Form = Make("F", nullptr);
    Make("A", Form);
    TCmpLogger* B = Make("B", Form);
    Make("B1", B);
    Make("B2", B);
    Make("C", Form);
    delete B;
    EXPECT_EQ(Destroyed, (Lines{"B", "B2", "B1"}));
    EXPECT_EQ(NamesOf(*Form), (Lines{"A", "C"}));
    Destroyed.clear();
    delete Form;
    EXPECT_EQ(Destroyed, (Lines{"F", "C", "A"}));
  }
  // One owner at a time: inserting elsewhere takes the component from its owner; cycles are refused.
  TCmpLogger Form1(nullptr), Form2(nullptr);
  TCmpLogger* X = Make("X", &Form1);
  TCmpLogger* Y = Make("Y", X);
  Form2.InsertComponent(X);
  EXPECT_EQ(Form1.ComponentCount(), 0);
  EXPECT_EQ(X->Owner(), &Form2);
  Form2.InsertComponent(X);  // already its owner: nothing changes
  EXPECT_EQ(Form2.ComponentCount(), 1);
  EXPECT_THROW(Y->InsertComponent(&Form2), EComponentError);
  EXPECT_THROW(Y->InsertComponent(X), EComponentError);
  EXPECT_THROW(X->InsertComponent(X), EComponentError);
  EXPECT_EQ(Y->Owner(), X);
  EXPECT_EQ(X->Owner(), &Form2);
}

TEST(TComponent, ComponentIndexMovesAmongTheOwnersComponentsClampedToTheList)
{
  struct Case { Integer From, To; const char* Order; };
  const Case Cases[] = {
      {2, 0, "CABDE"}, {0, 4, "BCDEA"}, {1, 3, "ACDBE"}, {3, 99, "ABCED"},
      {3, -5, "DABCE"}, {2, 2, "ABCDE"}, {4, 4, "ABCDE"},
  };
  for (const Case& C : Cases) {
    TCmpLogger Form(nullptr);
    for (const char* Name : {"A", "B", "C", "D", "E"}) Make(Name, &Form);
    TComponent* Moved = Form.Components(C.From);
    Moved->SetComponentIndex(C.To);
    std::string Order;
    for (const std::string& Name : NamesOf(Form)) Order += Name;
    EXPECT_EQ(Order, C.Order) << C.From << " to " << C.To;
    EXPECT_EQ(Form.Components(Moved->ComponentIndex()), Moved);
  }
  TCmpLogger Loose(nullptr);
  EXPECT_EQ(Loose.ComponentIndex(), -1);
  Loose.SetComponentIndex(3);
  EXPECT_EQ(Loose.ComponentIndex(), -1);
}

TEST(TComponent, DesigningAndAncestorStatesReachEveryOwnedComponent)
{
  TCmpLogger Form(nullptr);
  TCmpLogger* A = Make("A", &Form);
  TCmpLogger* A1 = Make("A1", A);
  Form.SetDesigning(true);
  for (TComponent* C : {static_cast<TComponent*>(&Form), static_cast<TComponent*>(A), static_cast<TComponent*>(A1)})
    EXPECT_TRUE(C->ComponentState().Contains(csDesigning)) << C->Name();
  TCmpLogger* B = Make("B", &Form);
  EXPECT_TRUE(B->ComponentState().Contains(csDesigning)) << "a component joining a designed owner";
  Form.SetDesigning(false, false);
  EXPECT_FALSE(Form.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(A1->ComponentState().Contains(csDesigning)) << "children left alone";
  Form.SetDesigning(false);
  EXPECT_FALSE(A1->ComponentState().Contains(csDesigning));

  Form.SetAncestor(true);
  EXPECT_TRUE(A1->ComponentState().Contains(csAncestor));
  Form.SetAncestor(false);
  EXPECT_FALSE(A1->ComponentState().Contains(csAncestor));

  Form.Destroying();
  EXPECT_TRUE(A1->ComponentState().Contains(csDestroying));
  EXPECT_TRUE(B->ComponentState().Contains(csDestroying));
  EXPECT_EQ(Form.ComponentStyle(), TComponentStyle{csInheritable});
  B->SetSubComponent(true);
  EXPECT_EQ(B->ComponentStyle(), (TComponentStyle{csInheritable, csSubComponent}));
}

TEST(TComponent, NameAndTagArePublishedAndNameIsCheckedThroughTypeInfo)
{
  TCmpLogger Form(nullptr);
  TCmpLogger* A = Make("A", &Form);
  Make("B", &Form);
  TPropList Props = GetPropList(TComponent::StaticClass());
  ASSERT_EQ(Props.size(), 2u);
  EXPECT_EQ(Props[0]->Name, "Name");
  EXPECT_EQ(Props[0]->PropType()->Name, "TComponentName");
  EXPECT_EQ(Props[1]->Name, "Tag");
  EXPECT_EQ(Props[1]->Default, 0);
  EXPECT_FALSE(IsStoredProp(A, "Name")) << "the writer writes the name itself";

  SetStrProp(A, "Name", "Renamed");
  EXPECT_EQ(A->Name(), "Renamed");
  EXPECT_THROW(SetStrProp(A, "Name", "B"), EComponentError);
  EXPECT_THROW(SetStrProp(A, "Name", "not valid"), EComponentError);
  EXPECT_EQ(GetStrProp(A, "Name"), "Renamed");
  SetOrdProp(A, "Tag", -7);
  EXPECT_EQ(A->Tag(), -7);
  EXPECT_EQ(A->GetNamePath(), "Renamed");
}

TEST(TComponent, VirtualConstructionMakesAnOwnedComponentOfTheClass)
{
  TCmpLogger Form(nullptr);
  RegisterClass(TCmpLogger::StaticClass());
  TComponent* Made = TComponentClass(FindClass("tcmplogger")).Create(&Form);
  EXPECT_EQ(Made->ClassName(), "TCmpLogger");
  EXPECT_EQ(Made->Owner(), &Form);
  EXPECT_NE(dynamic_cast<TCmpLogger*>(Made), nullptr);
  TComponent* Plain = TComponentClass::Of<TComponent>().Create(nullptr);
  EXPECT_EQ(Plain->Owner(), nullptr);
  delete Plain;
  EXPECT_THROW(TComponentClass(TStringList::StaticClass()), EInvalidCast);
  EXPECT_THROW(TComponentClass().Create(&Form), EInvalidCast);
  UnRegisterClass(TCmpLogger::StaticClass());
}

TEST(TComponent, FindGlobalComponentIsAReplaceableHook)
{
  EXPECT_EQ(FindGlobalComponent("Form1"), nullptr);
  static TComponent* Known = nullptr;
  TCmpLogger Form(nullptr);
  Form.SetName("Form1");
  Known = &Form;
  TFindGlobalComponent Saved = FindGlobalComponent;
  FindGlobalComponent = [](const String& Name) -> TComponent* {
    return SameText(Name, Known->Name()) ? Known : nullptr;
  };
  EXPECT_EQ(FindGlobalComponent("FORM1"), &Form);
  EXPECT_EQ(FindGlobalComponent("Form2"), nullptr);
  FindGlobalComponent = Saved;
}

TEST(TComponent, DesignInfoAndStringListsTravelAsDefinedProperties)
{
  RegisterClass(TCmpMemo::StaticClass());
  struct Case { Integer DesignInfo; std::vector<String> Lines; const char* Text; };
  const Case Cases[] = {
      {0, {}, "object Memo1: TCmpMemo\r\nend\r\n"},
      {(20 << 16) | 8, {"one", "two"},
       "object Memo1: TCmpMemo\r\n  Lines.Strings = (\r\n    'one'\r\n    'two')\r\n  Left = 8\r\n  Top = 20\r\nend\r\n"},
      {Integer(0xFFFF0000u), {""},  // a top of -1 is the word 65535; only the half that is set is written
       "object Memo1: TCmpMemo\r\n  Lines.Strings = (\r\n    '')\r\n  Top = 65535\r\nend\r\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TCmpMemo Memo(nullptr);
    Memo.SetName("Memo1");
    Memo.SetDesignInfo(C.DesignInfo);
    for (const String& Line : C.Lines) Memo.Lines()->Add(Line);
    TStringStream Binary;
    Binary.WriteComponent(&Memo);
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(Binary, Text);
    EXPECT_EQ(Text.DataString(), C.Text);

    TCmpMemo Copy(nullptr);
    Copy.Lines()->Add("old");
    Binary.SetPosition(0);
    Binary.ReadComponent(&Copy);
    EXPECT_EQ(Copy.DesignInfo(), C.DesignInfo);
    // Lines the stream does not carry are left as they were.
    std::vector<String> Expected = C.Lines.empty() ? std::vector<String>{"old"} : C.Lines;
    std::vector<String> Read;
    for (Integer I = 0; I < Copy.Lines()->Count(); ++I) Read.push_back(Copy.Lines()->Strings(I));
    EXPECT_EQ(Read, Expected);
  }
  UnRegisterClass(TCmpMemo::StaticClass());
}
