/*
 * Tests class descriptors, message dispatch, published methods, events, runtime class copies,
 * virtual construction and the class registry on a small family of fixture classes. A fixture
 * names itself and its parent with CORVANE_CLASS, and its CORVANE_PUBLISHED body adds the message
 * handlers and methods that the descriptor from StaticClass then answers for. Most handlers write
 * to one shared Log, so the tests can check the order of calls as well as the results. Log and the
 * registry outlive a single test: tests that read Log clear it first, and the registry tests run
 * under a fixture that takes the classes out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

namespace {
// Log lines and error texts show these in decimal: 0x0400 is 1024, 0x0401 is 1025, 0x0402 is 1026
// and 0x0403 is 1027. No fixture handles WM_OTHER, so it goes straight to DefaultHandler.
constexpr Cardinal WM_ALPHA = 0x0400, WM_BETA = 0x0401, WM_SIZED = 0x0402, WM_OTHER = 0x0403;

// Call trace shared by handlers and tests. Nothing empties it between tests, so clear it just
// before the calls whose trace is compared.
std::vector<std::string> Log;

CORVANE_ENUM(TObjShift, ssShift, ssAlt, ssCtrl);
CORVANE_SET(TObjShiftState, TObjShift);
// Key is a reference, so a handler can give a value back: FormKeyDown sets it to 0 and the
// caller's variable goes from 13 to 0.
CORVANE_EVENT(TObjKeyEvent, void(TObject* Sender, Word& Key, TObjShiftState Shift));
CORVANE_EVENT(TObjCloseQuery, Boolean(TObject* Sender));

// A typed message record: the same layout as TMessage.
struct TObjSizeMsg {
  // Field order and sizes must match TMessage, because a test copies one record over the other as
  // raw bytes and then reads Result back from the TMessage.
  Cardinal Msg;
  std::uintptr_t SizeType;
  std::int16_t Width, Height;
  // Names the four bytes after Width and Height, so that together they fill eight and Result
  // starts at offset 24 where pointers have eight bytes.
  std::int32_t Unused;
  std::intptr_t Result;
};

// Stands in for TPersistent: RegisterClass takes ancestors along up to here.
class TObjPersistent : public TObject {
  CORVANE_CLASS(TObjPersistent, TObject, "Classes")
};
// Registering TObjButton therefore adds TObjControl, TObjComponent and this class, and stops
// before TObject.
CORVANE_PUBLISHED(TObjPersistent, C) { C.RegistrationRoot(); }

// Stands in for TComponent: constructed with its owner.
class TObjComponent : public TObjPersistent {
  CORVANE_CLASS(TObjComponent, TObjPersistent, "Classes")
public:
  using CorvaneOwner = TObjComponent;
  // Create on this class or a descendant passes its argument here as the owner. Null is accepted,
  // but an object that is not a TObjComponent gives EInvalidCast.
  explicit TObjComponent(TObjComponent* AOwner) : Owner(AOwner) {}
  // Only a link: this class does not free its owner, and the owner keeps no list of what it owns.
  TObjComponent* Owner;
};
CORVANE_PUBLISHED(TObjComponent, C) {}

class TObjControl : public TObjComponent {
  CORVANE_CLASS(TObjControl, TObjComponent, "Controls")
public:
  using TObjComponent::TObjComponent;
  // Gets the messages that no handler in the object's class or its ancestors takes, and those a
  // handler passes on with InheritedMessage when nothing above handles them. The -1 tells this
  // path apart from TObject's own DefaultHandler, which leaves Result at 0.
  void DefaultHandler(TMessage& Message) override
  {
    Log.push_back("Default " + std::to_string(Message.Msg));
    Message.Result = -1;
  }
  void ControlClick(TObject*) { Log.push_back("ControlClick"); }

protected:
  void WMAlpha(TMessage& Message)
  {
    Log.push_back("Control.Alpha");
    // Adds instead of assigning, so the result shows where dispatch began: 10 when it starts here,
    // 11 when TObjButton's handler put 1 there first.
    Message.Result += 10;
  }
  void WMBeta(TMessage& Message)
  {
    Log.push_back("Control.Beta");
    // No ancestor handles WM_BETA, so this ends in DefaultHandler, which sets Result to -1.
    InheritedMessage(Message);
  }
};
CORVANE_PUBLISHED(TObjControl, C)
{
  // Handlers are tied to message numbers and are not virtual: TObjButton::WMAlpha only hides this
  // one, and InheritedMessage is the way to reach it from there.
  C.Message(WM_ALPHA, &TObjControl::WMAlpha);
  C.Message(WM_BETA, &TObjControl::WMBeta);
  // MethodAddress finds the method by this string, ignoring case, and finds it from descendants
  // too.
  C.Method<&TObjControl::ControlClick>("ControlClick");
}

class TObjButton : public TObjControl {
  CORVANE_CLASS(TObjButton, TObjControl, "StdCtrls")
public:
  using TObjControl::TObjControl;
  void Button1Click(TObject* Sender)
  {
    // Sender may be null, so its class name is asked for only when there is an object.
    Log.push_back(std::string("Button1Click ") + (Sender ? Sender->ClassName() : "nil"));
  }
  void FormKeyDown(TObject*, Word& Key, TObjShiftState Shift)
  {
    Log.push_back("FormKeyDown " + std::to_string(Key) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
    Key = 0;
  }
  Boolean FormCloseQuery(TObject*) { return CanClose; }
  // Lets a test choose what FormCloseQuery answers, so that both results can be seen coming
  // through the event.
  bool CanClose = true;

protected:
  void WMAlpha(TMessage& Message)
  {
    Log.push_back("Button.Alpha");
    // Must come before the inherited call. TObjControl's handler then adds 10 and the result is
    // 11; assigned afterwards, it would wipe out the inherited part and leave 1.
    Message.Result = 1;
    InheritedMessage(Message);
  }
  // Takes the message as its own record type, reading the two halves as Width and Height. What it
  // writes to Result is found in the dispatched TMessage.
  void WMSized(TObjSizeMsg& Message)
  {
    Log.push_back("Button.Sized " + std::to_string(Message.Width) + "x" + std::to_string(Message.Height));
    // Both 16-bit values widen to int before the multiplication, so 30 x 20 gives 600 and even the
    // largest product fits.
    Message.Result = Message.Width * Message.Height;
  }
};
CORVANE_PUBLISHED(TObjButton, C)
{
  C.Message(WM_ALPHA, &TObjButton::WMAlpha);
  C.Message(WM_SIZED, &TObjButton::WMSized);
  // The method table keeps the order of these calls: a test expects Button1Click as entry 0 and
  // FormCloseQuery as entry 2.
  C.Method<&TObjButton::Button1Click>("Button1Click");
  C.Method<&TObjButton::FormKeyDown>("FormKeyDown");
  C.Method<&TObjButton::FormCloseQuery>("FormCloseQuery");
}

// Not below a registration root.
class TObjLoose : public TObject {
  CORVANE_CLASS(TObjLoose, TObject, "Unit1")
};
CORVANE_PUBLISHED(TObjLoose, C) {}

// Has a parent that is no root either, so a test can tell whether registering this class also
// brings in TObjLoose.
class TObjLooseChild : public TObjLoose {
  CORVANE_CLASS(TObjLooseChild, TObjLoose, "Unit1")
};
CORVANE_PUBLISHED(TObjLooseChild, C) {}

class TObjAbstract : public TObjComponent {
  CORVANE_CLASS(TObjAbstract, TObjComponent, "Unit1")
public:
  using TObjComponent::TObjComponent;
  // The pure virtual method makes the class impossible to create: CanCreate answers False and
  // Create throws EInvalidOperation, while the descriptor itself still works.
  virtual void Paint() = 0;
};
CORVANE_PUBLISHED(TObjAbstract, C) {}

// A C++ subclass without CORVANE_CLASS: answers as its parent.
class TObjPlainButton : public TObjButton {
public:
  using TObjButton::TObjButton;
};
}  // namespace

TEST(ObjectsClass, DescriptorsAnswerNameParentUnitAndAncestry)
{
  struct Case { TClass Class; const char* Name; TClass Parent; const char* Unit; std::size_t Size; };
  const Case Cases[] = {
      {TObject::StaticClass(), "TObject", nullptr, "System", sizeof(TObject)},
      {TObjPersistent::StaticClass(), "TObjPersistent", TObject::StaticClass(), "Classes",
       sizeof(TObjPersistent)},
      {TObjControl::StaticClass(), "TObjControl", TObjComponent::StaticClass(), "Controls",
       sizeof(TObjControl)},
      {TObjButton::StaticClass(), "TObjButton", TObjControl::StaticClass(), "StdCtrls", sizeof(TObjButton)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Class->ClassName(), C.Name);
    EXPECT_EQ(C.Class->ClassParent(), C.Parent);
    EXPECT_EQ(std::size_t(C.Class->InstanceSize()), C.Size);
    EXPECT_EQ(C.Class->UnitName(), C.Unit);
    // ClassNameIs ignores case, so TOBJBUTTON matches TObjButton, but it compares the whole name:
    // one extra letter must fail.
    EXPECT_TRUE(C.Class->ClassNameIs(UpperCase(C.Name)));
    EXPECT_FALSE(C.Class->ClassNameIs(String(C.Name) + "X"));
    PTypeInfo Info = C.Class->ClassInfo();
    EXPECT_EQ(Info->Kind, tkClass);
    EXPECT_EQ(Info->Name, C.Name);
    EXPECT_EQ(GetTypeData(Info)->ClassType, C.Class);
    // Descriptor and type information lead to each other, and ParentInfo follows the same chain as
    // ClassParent. TObject ends it with null in both.
    EXPECT_EQ(GetTypeData(Info)->ParentInfo, C.Parent ? C.Parent->ClassInfo() : nullptr);
    EXPECT_EQ(GetTypeData(Info)->UnitName, C.Unit);
    // A class counts as inheriting from itself.
    EXPECT_TRUE(C.Class->InheritsFrom(C.Class));
    EXPECT_TRUE(C.Class->InheritsFrom(TObject::StaticClass()));
  }
  EXPECT_TRUE(TObjButton::StaticClass()->InheritsFrom(TObjPersistent::StaticClass()));
  // Ancestry runs upwards only, and a class of another branch is no ancestor. Null is answered
  // with False instead of an error.
  EXPECT_FALSE(TObjControl::StaticClass()->InheritsFrom(TObjButton::StaticClass()));
  EXPECT_FALSE(TObjButton::StaticClass()->InheritsFrom(TObjLoose::StaticClass()));
  EXPECT_FALSE(TObjButton::StaticClass()->InheritsFrom(nullptr));
}

TEST(ObjectsClass, AnInstanceAnswersAsItsMostDerivedDeclaredClass)
{
  TObjButton Button(nullptr);
  // Asked through the base type, so the answers have to come from the object and not from the type
  // of the variable.
  TObject& AsObject = Button;
  EXPECT_EQ(AsObject.ClassType(), TObjButton::StaticClass());
  EXPECT_EQ(AsObject.ClassName(), "TObjButton");
  EXPECT_EQ(AsObject.ClassParent(), TObjControl::StaticClass());
  EXPECT_EQ(AsObject.UnitName(), "StdCtrls");
  // Compares pointers: an object gives out its class's type information, not a record of its own.
  EXPECT_EQ(AsObject.ClassInfo(), TObjButton::StaticClass()->ClassInfo());
  EXPECT_TRUE(AsObject.InheritsFrom(TObjComponent::StaticClass()));
  EXPECT_TRUE(AsObject.ClassNameIs("tobjbutton"));

  TObjPlainButton Plain(nullptr);
  EXPECT_EQ(Plain.ClassType(), TObjButton::StaticClass());
}

TEST(ObjectsClass, FreeAndNilClearsTheReferenceBeforeTheObjectGoes)
{
  // Keeps a reference to the very pointer that FreeAndNil is given, so the destructor can look
  // whether that pointer is already null.
  struct TWatched : TObject {
    TWatched*& Ref;
    bool& SawNil;
    TWatched(TWatched*& R, bool& S) : Ref(R), SawNil(S) {}
    ~TWatched() override { SawNil = Ref == nullptr; }
  };
  bool SawNil = false;
  TWatched* Obj = nullptr;
  // Obj is passed while still null. The constructor only binds a reference to it, and the
  // assignment follows once the object exists.
  Obj = new TWatched(Obj, SawNil);
  // If the pointer were cleared after the delete, the destructor would still find it set and
  // SawNil would stay False.
  FreeAndNil(Obj);
  EXPECT_EQ(Obj, nullptr);
  EXPECT_TRUE(SawNil);
  // Freeing null has to be a harmless no-op.
  Free(nullptr);
}

TEST(ObjectsMessages, DispatchGoesToTheNearestHandlerThenAncestorsThenDefaultHandler)
{
  struct Case { TObject* Target; Cardinal Msg; std::vector<std::string> Calls; std::intptr_t Result; };
  TObjButton Button(nullptr);
  TObjControl Control(nullptr);
  TObjComponent Component(nullptr);
  const Case Cases[] = {
      {&Button, WM_ALPHA, {"Button.Alpha", "Control.Alpha"}, 11},  // Button's inherited reaches Control's
      {&Button, WM_BETA, {"Control.Beta", "Default 1025"}, -1},   // Control's inherited: no ancestor handles it
      {&Button, WM_OTHER, {"Default 1027"}, -1},
      {&Control, WM_ALPHA, {"Control.Alpha"}, 10},
      {&Control, WM_SIZED, {"Default 1026"}, -1},  // only TObjButton handles it
      {&Component, WM_ALPHA, {}, 0},               // TObject's DefaultHandler does nothing
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Target->ClassName()) + " " + std::to_string(C.Msg));
    // Cleared for each case, or the calls of the case before would be compared as well.
    Log.clear();
    // Result starts at 0, so what is left in it comes from the handlers alone: 1 + 10 for
    // TObjButton, 0 + 10 for TObjControl.
    TMessage Message{C.Msg, 0, 0, 0};
    C.Target->Dispatch(Message);
    EXPECT_EQ(Log, C.Calls);
    EXPECT_EQ(Message.Result, C.Result);
  }
}

TEST(ObjectsMessages, ATypedRecordHandlerSeesAndReturnsThroughTheMessage)
{
  TObjButton Button(nullptr);
  TObjSizeMsg Sized{WM_SIZED, 0, 30, 20, 0, 0};
  TMessage Message;
  // The copy below moves a whole record, so records of different size must stop the build.
  static_assert(sizeof Sized == sizeof Message);
  // Copied as bytes, because C++ does not define reading one struct type through a pointer to
  // another.
  std::memcpy(&Message, &Sized, sizeof Message);
  Log.clear();
  Button.Dispatch(Message);
  EXPECT_EQ(Log, std::vector<std::string>{"Button.Sized 30x20"});
  EXPECT_EQ(Message.Result, 600);
}

TEST(ObjectsMethods, PublishedMethodsMapNamesAndCodesBothWaysThroughAncestors)
{
  TObjButton Button(nullptr);
  // Bind gives a pair of code and object. Only the Code is kept here, since that is what the
  // method table holds for a name.
  void* Click = Bind<&TObjButton::Button1Click>(&Button).Code;
  void* ControlClick = Bind<&TObjControl::ControlClick>(&Button).Code;
  EXPECT_NE(Click, nullptr);
  EXPECT_NE(Click, ControlClick);

  EXPECT_EQ(Button.MethodAddress("Button1Click"), Click);
  EXPECT_EQ(Button.MethodAddress("BUTTON1CLICK"), Click);
  EXPECT_EQ(Button.MethodAddress("ControlClick"), ControlClick);  // an ancestor's
  EXPECT_EQ(Button.MethodAddress("Nothing"), nullptr);
  // Lookup climbs to ancestors and not down to descendants, so TObjControl knows neither the name
  // nor, below, the code of Button1Click.
  EXPECT_EQ(TObjControl::StaticClass()->MethodAddress("Button1Click"), nullptr);

  EXPECT_EQ(Button.MethodName(Click), "Button1Click");
  EXPECT_EQ(Button.MethodName(ControlClick), "ControlClick");
  // An unknown code gives an empty name, and null counts as unknown.
  EXPECT_EQ(Button.MethodName(nullptr), "");
  EXPECT_EQ(TObjControl::StaticClass()->MethodName(Click), "");

  // Methods lists the class's own entries only. ControlClick is found by lookup but is not counted
  // here, which leaves three.
  const auto& Own = TObjButton::StaticClass()->Methods();
  ASSERT_EQ(Own.size(), 3u);
  EXPECT_EQ(Own[0].Name, "Button1Click");
  EXPECT_EQ(Own[2].Name, "FormCloseQuery");
}

TEST(ObjectsEvents, AnEventMadeFromAMethodNameCallsThatMethodOnItsObject)
{
  TObjButton Form(nullptr);
  TObjControl Sender(nullptr);
  // Joins an address looked up by name at run time with the object to run it on; the address alone
  // does not say which object that is.
  TNotifyEvent OnClick(TMethod{Form.MethodAddress("Button1Click"), static_cast<TObject*>(&Form)});
  ASSERT_TRUE(OnClick.Assigned());
  Log.clear();
  OnClick(&Sender);
  OnClick(nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"Button1Click TObjControl", "Button1Click nil"}));

  TObjKeyEvent OnKeyDown = Bind<&TObjButton::FormKeyDown>(&Form);
  Word Key = 13;
  Log.clear();
  OnKeyDown(&Sender, Key, TObjShiftState{ssCtrl});
  EXPECT_EQ(Log, std::vector<std::string>{"FormKeyDown 13 ctrl"});
  EXPECT_EQ(Key, 0);  // a var parameter

  TObjCloseQuery OnCloseQuery = Bind<&TObjButton::FormCloseQuery>(&Form);
  // The event refers to Form and holds no copy of it, so a change made after binding decides the
  // next answer.
  Form.CanClose = false;
  EXPECT_FALSE(OnCloseQuery(&Sender));
  Form.CanClose = true;
  EXPECT_TRUE(OnCloseQuery(&Sender));
}

TEST(ObjectsEvents, HandlerNumbersAndNilCountAsUnassignedAndAreNeverCalled)
{
  TObjButton Form(nullptr);
  // Calling any of these Codes would crash.
  for (std::uintptr_t Code : {std::uintptr_t(0), std::uintptr_t(1), std::uintptr_t(17), MinMethodCode - 1}) {
    SCOPED_TRACE(Code);
    TMethod M{reinterpret_cast<void*>(Code), static_cast<TObject*>(&Form)};
    // Codes below MinMethodCode are taken for numbers and not for addresses. The last value of the
    // loop, MinMethodCode - 1, is the largest that must still count as unassigned.
    EXPECT_FALSE(Assigned(M));
    TNotifyEvent OnClick(M);
    EXPECT_FALSE(OnClick.Assigned());
    Log.clear();
    // Calling an unassigned event is allowed and does nothing, so callers need not test Assigned
    // first.
    OnClick(&Form);
    EXPECT_TRUE(Log.empty());
    TObjCloseQuery OnCloseQuery(M);
    EXPECT_FALSE(OnCloseQuery(&Form));  // a function gives its result type's zero
  }
}

TEST(ObjectsEvents, EventsCompareByCodeAndData)
{
  // Two objects of one class make it possible for Code to be equal while Data differs.
  TObjButton A(nullptr), B(nullptr);
  TNotifyEvent AClick = Bind<&TObjButton::Button1Click>(&A);
  EXPECT_EQ(AClick, TNotifyEvent(Bind<&TObjButton::Button1Click>(&A)));
  EXPECT_NE(AClick, TNotifyEvent(Bind<&TObjButton::Button1Click>(&B)));        // same Code, other Data
  EXPECT_NE(AClick, TNotifyEvent(Bind<&TObjControl::ControlClick>(&A)));       // same Data, other Code
  EXPECT_TRUE(SameMethod(AClick, TMethod{AClick.Code, AClick.Data}));
  // An empty pair is simply a different method, not one that matches everything.
  EXPECT_FALSE(SameMethod(AClick, TMethod{}));
}

namespace {
// A Code of the script engine's kind: a plain function of the event's calling shape.
struct TScriptHandler {
  std::string Name;
  int Calls = 0;
};
// The shape an event calls: Data first, then the event's own parameters. Here Data is a
// TScriptHandler and not a TObject, so this function alone knows what to cast it to.
void ScriptNotify(void* Data, TObject* Sender)
{
  auto* Handler = static_cast<TScriptHandler*>(Data);
  ++Handler->Calls;
  Log.push_back(Handler->Name + " " + (Sender ? Sender->ClassName() : "nil"));
}
}  // namespace

TEST(ObjectsEvents, ACodeOfAnotherMakerIsCalledWithItsData)
{
  TScriptHandler Handler{"Script", 0};
  // The event holds just the address of Handler, so Handler has to live as long as the event may
  // be called.
  TNotifyEvent OnClick(&ScriptNotify, &Handler);
  TObjControl Sender(nullptr);
  Log.clear();
  OnClick(&Sender);
  EXPECT_EQ(Handler.Calls, 1);
  EXPECT_EQ(Log, std::vector<std::string>{"Script TObjControl"});
}

TEST(ObjectsRuntimeClass, ACopyHasItsOwnNameAndMethodTableAndDescendsFromItsSource)
{
  TClass Button = TObjButton::StaticClass();
  // The caller owns the copy, unlike the descriptors that StaticClass returns.
  std::unique_ptr<TMetaClass> Form1 = CopyClass(Button, "TForm1");
  EXPECT_EQ(Form1->ClassName(), "TForm1");
  EXPECT_EQ(Form1->ClassParent(), Button);
  // ClassParent is the descriptor copied from, while NativeClass is the C++ class whose objects
  // may carry the copy. For a first copy the two are the same.
  EXPECT_EQ(Form1->NativeClass(), Button);
  EXPECT_EQ(Form1->InstanceSize(), Button->InstanceSize());
  EXPECT_TRUE(Form1->IsRuntimeCopy());
  EXPECT_FALSE(Button->IsRuntimeCopy());
  EXPECT_TRUE(Form1->InheritsFrom(Button));
  EXPECT_EQ(Form1->UnitName(), "StdCtrls");
  EXPECT_EQ(Form1->ClassInfo()->Name, "TForm1");
  EXPECT_EQ(GetTypeData(Form1->ClassInfo())->ClassType, Form1.get());
  EXPECT_EQ(GetTypeData(Form1->ClassInfo())->ParentInfo, Button->ClassInfo());
  ASSERT_EQ(Form1->Methods().size(), Button->Methods().size());  // copied

  void* Script = reinterpret_cast<void*>(&ScriptNotify);
  // Stored and looked up like an address, although a number this small is never called as one.
  void* Handler3 = reinterpret_cast<void*>(std::uintptr_t(3));  // a designed form's handler number
  Form1->SetMethodAddress("Edit1Change", Script);
  Form1->SetMethodAddress("button1click", Handler3);  // replaces the copied entry, spelling too
  EXPECT_TRUE(Form1->RemoveMethod("FormKeyDown"));
  // The first call took out the copy's own entry, so the second finds nothing to remove and
  // answers False, even though lookup still reaches the parent's method.
  EXPECT_FALSE(Form1->RemoveMethod("FormKeyDown"));
  EXPECT_EQ(Form1->MethodAddress("Edit1Change"), Script);
  EXPECT_EQ(Form1->MethodAddress("Button1Click"), Handler3);
  EXPECT_EQ(Form1->MethodName(Handler3), "button1click");
  EXPECT_EQ(Form1->MethodName(Script), "Edit1Change");
  // Removed from the copy, still found in its parent.
  EXPECT_EQ(Form1->MethodAddress("FormKeyDown"), ObjectsDetail::ThunkCode<&TObjButton::FormKeyDown>());
  // The source keeps its own table.
  EXPECT_EQ(Button->MethodAddress("Edit1Change"), nullptr);
  EXPECT_EQ(Button->MethodAddress("Button1Click"), ObjectsDetail::ThunkCode<&TObjButton::Button1Click>());
  EXPECT_EQ(Button->Methods().size(), 3u);

  // Descriptors of C++ classes are not editable, even by a cast.
  EXPECT_THROW(const_cast<TMetaClass*>(Button)->SetMethodAddress("X", Script), EInvalidOperation);
  // A class name has to be an identifier, and the blanks in this one make the copy fail.
  EXPECT_THROW(CopyClass(Button, "Not a name"), EInvalidOperation);
}

TEST(ObjectsRuntimeClass, ASwitchedObjectAnswersAsTheCopyAndBehavesAsBefore)
{
  std::unique_ptr<TMetaClass> Form1 = CopyClass(TObjButton::StaticClass(), "TForm1");
  void* Script = reinterpret_cast<void*>(&ScriptNotify);
  Form1->SetMethodAddress("Edit1Change", Script);

  TObjButton Form(nullptr);
  // Changes the descriptor the object answers with, not its C++ type: names and method lookups now
  // start at Form1, while NativeClass and the message handlers stay those of TObjButton.
  Form.SetClassType(Form1.get());
  EXPECT_EQ(Form.ClassType(), Form1.get());
  EXPECT_EQ(Form.ClassName(), "TForm1");
  EXPECT_EQ(Form.ClassParent(), TObjButton::StaticClass());
  EXPECT_EQ(Form.ClassInfo(), Form1->ClassInfo());
  EXPECT_EQ(Form.NativeClass(), TObjButton::StaticClass());
  EXPECT_TRUE(Form.InheritsFrom(TObjButton::StaticClass()));
  EXPECT_EQ(Form.MethodAddress("Edit1Change"), Script);

  Log.clear();
  TMessage Message{WM_ALPHA, 0, 0, 0};
  Form.Dispatch(Message);  // the C++ class's handlers still answer
  EXPECT_EQ(Log, (std::vector<std::string>{"Button.Alpha", "Control.Alpha"}));

  // A copy of a copy: a designed form inheriting another.
  std::unique_ptr<TMetaClass> Form2 = CopyClass(Form1.get(), "TForm2");
  // The handler added to Form1 at run time is found from its copy as well.
  EXPECT_EQ(Form2->MethodAddress("Edit1Change"), Script);
  Form.SetClassType(Form2.get());
  EXPECT_EQ(Form.ClassName(), "TForm2");
  EXPECT_TRUE(Form.InheritsFrom(Form1.get()));

  // Form2 was created after Form and is destroyed before it, so going back also keeps Form from
  // being left with a descriptor that is gone.
  Form.SetClassType(TObjButton::StaticClass());  // back
  EXPECT_EQ(Form.ClassName(), "TObjButton");
  EXPECT_EQ(Form.MethodAddress("Edit1Change"), nullptr);

  std::unique_ptr<TMetaClass> Other = CopyClass(TObjControl::StaticClass(), "TOther");
  EXPECT_THROW(Form.SetClassType(Other.get()), EInvalidCast);  // not a copy of its C++ class
  // Being an ancestor is not enough: the descriptor must be the object's own C++ class or come
  // from it by copying.
  EXPECT_THROW(Form.SetClassType(TObjControl::StaticClass()), EInvalidCast);
  EXPECT_THROW(Form.SetClassType(nullptr), EInvalidCast);
  // The refused calls left the object's class as it was.
  EXPECT_EQ(Form.ClassName(), "TObjButton");
}

TEST(ObjectsCreate, VirtualConstructionPassesTheOwnerToClassesThatTakeOne)
{
  TObjComponent Owner(nullptr);
  // Create leaves the new object to the caller, who has to free it; the owner passed in is only
  // recorded.
  std::unique_ptr<TObject> Button(TObjButton::StaticClass()->Create(&Owner));
  // Must stop the test on failure, because the static_cast below is valid only for a TObjButton.
  ASSERT_EQ(Button->ClassType(), TObjButton::StaticClass());
  EXPECT_EQ(static_cast<TObjButton*>(Button.get())->Owner, &Owner);

  std::unique_ptr<TObject> Plain(TObjPersistent::StaticClass()->Create());
  EXPECT_EQ(Plain->ClassType(), TObjPersistent::StaticClass());

  // Declared before Form so that it is destroyed after it, as the object answers through this
  // descriptor for as long as it lives.
  std::unique_ptr<TMetaClass> Form1 = CopyClass(TObjButton::StaticClass(), "TForm1");
  std::unique_ptr<TObject> Form(Form1->Create(nullptr));
  EXPECT_EQ(Form->ClassName(), "TForm1");
  // dynamic_cast goes by the C++ type, which is TObjButton even though the object calls itself
  // TForm1.
  EXPECT_NE(dynamic_cast<TObjButton*>(Form.get()), nullptr);

  TObjLoose NotAComponent;
  EXPECT_THROW(TObjButton::StaticClass()->Create(&NotAComponent), EInvalidCast);
  EXPECT_THROW(TObjPersistent::StaticClass()->Create(&Owner), EInvalidCast);  // takes no owner
  EXPECT_FALSE(TObjAbstract::StaticClass()->CanCreate());
  EXPECT_THROW(TObjAbstract::StaticClass()->Create(&Owner), EInvalidOperation);
}

namespace {
// Leaves the registry as it found it.
class ObjectsRegistry : public ::testing::Test {
protected:
  // Runs after each test of the fixture, failed ones too. A class left behind would answer
  // GetClass in the next test, where TObjLoose, for one, is expected to be missing. Classes that
  // were not registered may be passed too.
  void TearDown() override
  {
    for (TClass C : {TObjPersistent::StaticClass(), TObjComponent::StaticClass(), TObjControl::StaticClass(),
                     TObjButton::StaticClass(), TObjLoose::StaticClass(), TObjLooseChild::StaticClass()})
      UnRegisterClass(C);
  }
};
}  // namespace

TEST_F(ObjectsRegistry, RegisterClassTakesAncestorsUpToTheRoot)
{
  RegisterClass(TObjButton::StaticClass());
  EXPECT_EQ(GetClass("TObjButton"), TObjButton::StaticClass());
  EXPECT_EQ(GetClass("tobjcontrol"), TObjControl::StaticClass());
  EXPECT_EQ(GetClass("TOBJCOMPONENT"), TObjComponent::StaticClass());
  EXPECT_EQ(GetClass("TObjPersistent"), TObjPersistent::StaticClass());
  EXPECT_EQ(GetClass("TObject"), nullptr);  // above the root

  // Outside any root: the class alone.
  RegisterClasses({TObjLooseChild::StaticClass()});
  EXPECT_EQ(GetClass("TObjLooseChild"), TObjLooseChild::StaticClass());
  EXPECT_EQ(GetClass("TObjLoose"), nullptr);

  // For a missing name FindClass throws EClassNotFound where GetClass returns null.
  EXPECT_EQ(FindClass("tobjbutton"), TObjButton::StaticClass());
  try {
    FindClass("TNoSuchClass");
    FAIL() << "no exception";
  } catch (const EClassNotFound& E) {
    EXPECT_STREQ(E.what(), "Class TNoSuchClass not found");
  }
}

TEST_F(ObjectsRegistry, UnRegisterClassRemovesTheClassAndItsAliasesOnly)
{
  RegisterClass(TObjButton::StaticClass());
  RegisterClass(TObjButton::StaticClass());  // again: nothing changes
  // An alias is one more name for the same class, also matched without regard to case.
  RegisterClassAlias(TObjButton::StaticClass(), "TOldButton");
  EXPECT_EQ(GetClass("toldbutton"), TObjButton::StaticClass());
  UnRegisterClass(TObjButton::StaticClass());
  EXPECT_EQ(GetClass("TObjButton"), nullptr);
  EXPECT_EQ(GetClass("TOldButton"), nullptr);
  // Unregistering does not climb: the ancestors that came in with TObjButton stay.
  EXPECT_EQ(GetClass("TObjControl"), TObjControl::StaticClass());
}

TEST_F(ObjectsRegistry, ANameTakenByAnotherClassRegistersNothing)
{
  RegisterClass(TObjControl::StaticClass());
  // A copy of TObjLooseChild named as a registered class: neither it nor its ancestors get in.
  std::unique_ptr<TMetaClass> Clash = CopyClass(TObjLooseChild::StaticClass(), "TObjControl");
  try {
    RegisterClass(Clash.get());
    FAIL() << "no exception";
  } catch (const EFilerError& E) {
    EXPECT_STREQ(E.what(), "A class named TObjControl already exists");
  }
  EXPECT_EQ(GetClass("TObjControl"), TObjControl::StaticClass());
  // Aliases and class names share one set of names, compared without case, so this clashes with
  // TObjControl.
  EXPECT_THROW(RegisterClassAlias(TObjLoose::StaticClass(), "tobjcontrol"), EFilerError);
}

TEST_F(ObjectsRegistry, AFreedCopyLeavesTheRegistry)
{
  auto Form1 = CopyClass(TObjButton::StaticClass(), "TForm1");
  RegisterClass(Form1.get());
  EXPECT_EQ(GetClass("TForm1"), Form1.get());
  EXPECT_EQ(GetClass("TObjButton"), TObjButton::StaticClass());  // its parent, below the root
  std::unique_ptr<TObject> Form(FindClass("TForm1")->Create(nullptr));
  EXPECT_EQ(Form->ClassName(), "TForm1");
  // The object goes first, since it still answers through the descriptor that the next line
  // destroys.
  Form.reset();
  // Destroying the copy is what takes it out of the registry, so TearDown does not have to list
  // it.
  Form1.reset();
  EXPECT_EQ(GetClass("TForm1"), nullptr);
}

namespace {
// Classes whose declarations are wrong in ways C++ cannot see: building them says what is wrong.
class TObjTwice : public TObject {
  CORVANE_CLASS(TObjTwice, TObject, "Unit1")
  Integer FA = 0;
};
CORVANE_PUBLISHED(TObjTwice, C)
{
  C.Property("A", &TObjTwice::FA, &TObjTwice::FA);
  // Property names are compared without case, so this is the second A. The error shows the
  // spelling used here.
  C.Property("a", &TObjTwice::FA, &TObjTwice::FA);
}

class TObjNoAncestorProp : public TObject {
  CORVANE_CLASS(TObjNoAncestorProp, TObject, "Unit1")
};
CORVANE_PUBLISHED(TObjNoAncestorProp, C) { C.Redeclare("Color"); }

class TObjNoIndex : public TObject {
  CORVANE_CLASS(TObjNoIndex, TObject, "Unit1")
  Integer Coord(Integer) const { return 0; }
};
// Coord expects an index, and without Index(N) there is no value to pass to it.
CORVANE_PUBLISHED(TObjNoIndex, C) { C.Property("Left", &TObjNoIndex::Coord); }

class TObjTwoHandlers : public TObject {
  CORVANE_CLASS(TObjTwoHandlers, TObject, "Unit1")
  void A(TMessage&) {}
  void B(TMessage&) {}
};
CORVANE_PUBLISHED(TObjTwoHandlers, C)
{
  C.Message(WM_ALPHA, &TObjTwoHandlers::A);
  // One class may handle a message number once. The error gives 0x0400 in decimal, as 1024.
  C.Message(WM_ALPHA, &TObjTwoHandlers::B);
}
}  // namespace

TEST(ObjectsClass, AWrongDeclarationFailsWhenTheClassIsBuilt)
{
  // Holds StaticClass itself, not its result: the class is built when Build is called, so the
  // exception comes up inside the try block below.
  struct Case { TClass (*Build)(); const char* Message; };
  const Case Cases[] = {
      {&TObjTwice::StaticClass, "TObjTwice: property declared twice: a"},
      {&TObjNoAncestorProp::StaticClass, "TObjNoAncestorProp: no ancestor's property to redeclare: Color"},
      {&TObjNoIndex::StaticClass, "TObjNoIndex: property Left has indexed accessors but no Index(N)"},
      {&TObjTwoHandlers::StaticClass, "TObjTwoHandlers: two handlers for message 1024"},
  };
  for (const Case& C : Cases) {
    try {
      C.Build();
      ADD_FAILURE() << "built: " << C.Message;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
}
