/*
 * Checks the tables through which scripts reach host code: native routines, constants, host
 * variables and object handles. Routines and constants are registered under names, found again in
 * any letter case as an index, and read back by that index. Host variables resolve to a pair of
 * source and id, which later reads and writes use without the name. The tables are shared by the
 * whole process, so the tests use names of their own and unregister sources that refer to local
 * objects. The handle tests check that a reference to a freed object is refused and does not reach
 * another object.
 */
#include "script/NativeRegistry.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/Components.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

// Base, Mid and Leaf form a straight line of descent for the class chain test, and TRgLoose
// branches off at TRgMid. They are declared outside the unnamed namespace, together with the
// published blocks below.
class TRgBase : public TComponent {
  CORVANE_CLASS(TRgBase, TComponent, "RgUnit")
public:
  using TComponent::TComponent;
};
class TRgMid : public TRgBase {
  CORVANE_CLASS(TRgMid, TRgBase, "RgUnit")
public:
  using TRgBase::TRgBase;
};
class TRgLeaf : public TRgMid {
  CORVANE_CLASS(TRgLeaf, TRgMid, "RgUnit")
public:
  using TRgMid::TRgMid;
};
class TRgLoose : public TRgMid {  // never registered
  CORVANE_CLASS(TRgLoose, TRgMid, "RgUnit")
public:
  using TRgMid::TRgMid;
};

// The published blocks are empty, so the members looked up on these classes come from the
// RegisterProp and RegisterProc calls in the tests.
CORVANE_PUBLISHED(TRgBase, C) {}
CORVANE_PUBLISHED(TRgMid, C) {}
CORVANE_PUBLISHED(TRgLeaf, C) {}
CORVANE_PUBLISHED(TRgLoose, C) {}

namespace {

// Two separate entry points let a test tell by address which registration was stored. The tests
// that use them compare Entry and do not call them.
void Nop(TObject*, TNativeArgs&, Variant&) {}
void Other(TObject*, TNativeArgs&, Variant& Result) { Result = 1; }

// Returns the message so that a test can compare the exact text. Without an exception it returns a
// text that matches no expected message, so the comparison fails. Exceptions of types other than
// Exception pass through.
String ExceptionText(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "(no exception)";
}

// InitializeNativeRegistry runs before each test, so it is called repeatedly when the tests share
// one process.
class Registry : public testing::Test {
protected:
  void SetUp() override { InitializeNativeRegistry(); }
};

}  // namespace

TEST_F(Registry, RegistrationShapesAndFlags)
{
  RegisterProc("RgTest.Proc", Nop, {pkVar, pkValue, pkList});
  // pkNone stands for an empty parameter list: the entry ends up with ParamCount 0 and no kinds.
  RegisterFunc("RgTestFunc", Nop, {pkNone});
  // A property becomes up to two entries: the getter under the plain name, and the setter under
  // the name with _SET, which takes the new value as its one parameter.
  RegisterProp("TRgTest.Caption", Nop, Nop);
  RegisterProp("TRgTest.ReadOnly", Nop, nullptr);
  // For an indexed property the number is the count of indexes. The getter takes just those; the
  // setter, stored with _VET, takes them and then the value as pkIndexedValue. One index thus
  // gives a getter with 1 parameter and a setter with 2.
  RegisterIndexedProp("TRgTest.Items", 1, Nop, Other);
  RegisterIndexedProp("TRgTest.Cells", 2, Nop, nullptr);

  struct Case {
    const char* Name;  // any case
    int ParamCount;
    std::vector<TParamKind> Kinds;
    // A setter counts as a procedure and as a property, while a getter is a property but no
    // procedure. Member is true for the names with a dot.
    bool Procedure, Property, Setter, Member;
  } Cases[] = {
      {"rgtest.proc", 3, {pkVar, pkValue, pkList}, true, false, false, true},
      {"RGTESTFUNC", 0, {}, false, false, false, false},
      {"TRgTest.CAPTION", 0, {}, false, true, false, true},
      {"trgtest.caption_set", 1, {pkValue}, true, true, true, true},
      {"TRGTEST.READONLY", 0, {}, false, true, false, true},
      {"TRGTEST.ITEMS", 1, {pkValue}, false, true, false, true},
      {"TRGTEST.ITEMS_VET", 2, {pkValue, pkIndexedValue}, true, true, true, true},
      {"TRGTEST.CELLS", 2, {pkValue, pkValue}, false, true, false, true},
  };
  for (const Case& C : Cases) {
    int Index = FindNative(C.Name);
    // Stops the test on a miss, because Items raises for the index -1.
    ASSERT_GE(Index, 0) << C.Name;
    const TFunListItem& Item = FunList().Items(Index);
    EXPECT_EQ(Item.Name, UpperCase(C.Name));
    EXPECT_EQ(Item.ParamCount, C.ParamCount) << C.Name;
    EXPECT_EQ(Item.Kinds, C.Kinds) << C.Name;
    EXPECT_EQ(Item.IsProcedure, C.Procedure) << C.Name;
    EXPECT_EQ(Item.IsProperty, C.Property) << C.Name;
    EXPECT_EQ(Item.IsSetter, C.Setter) << C.Name;
    EXPECT_EQ(Item.IsMember, C.Member) << C.Name;
  }
  // A nil setter registers nothing for writing; the indexed setter is the one given.
  EXPECT_EQ(FindNative("TRGTEST.READONLY_SET"), -1);
  EXPECT_EQ(FindNative("TRGTEST.CELLS_VET"), -1);
  EXPECT_EQ(FunList().Items(FindNative("TRGTEST.ITEMS_VET")).Entry, &Other);
}

TEST_F(Registry, DuplicatesFailAndIndexesStayPut)
{
  RegisterProc("RgDup", Nop, {pkValue});
  int Index = FindNative("RGDUP");
  // The names differ only in case and still collide. The message shows the name as the second
  // caller wrote it, not the stored upper-case form.
  EXPECT_EQ(ExceptionText([] { RegisterFunc("rgDUP", Other, {pkValue}); }),
            "Function rgDUP is already defined");
  EXPECT_EQ(FunList().Items(Index).Entry, &Nop);  // the first registration is kept
  // Registering after a lookup never moves what the lookup found (names sorting before it included).
  RegisterProc("AAA_RgDup", Other, {pkNone});
  EXPECT_EQ(FindNative("RgDup"), Index);
  EXPECT_EQ(FunList().Items(Index).Name, "RGDUP");
  // Indexes run from 0 to Count - 1, and both neighbours of that range raise.
  EXPECT_THROW(FunList().Items(FunList().Count()), EListError);
  EXPECT_THROW(FunList().Items(-1), EListError);
  // Limits: 100 parameters is the most a native may take.
  std::vector<TParamKind> Hundred(100, pkValue), TooMany(101, pkValue);
  EXPECT_NO_THROW(AddNative("RgHundred", Nop, Hundred, true, false, false));
  EXPECT_EQ(FunList().Items(FindNative("RgHundred")).ParamCount, 100);
  EXPECT_THROW(AddNative("RgTooMany", Nop, TooMany, true, false, false), Exception);
  // The refused routine left no entry behind.
  EXPECT_EQ(FindNative("RgTooMany"), -1);
}

TEST_F(Registry, ConstantsKeepTheFirstValue)
{
  RegisterConst("rgBlue", 0xFF0000);
  // Unlike a repeated routine, a repeated constant raises nothing; the new value 7 is dropped and
  // 0xFF0000 stays.
  RegisterConst("RGBLUE", 7);
  int Index = FindConst("RgBlue");
  ASSERT_GE(Index, 0);
  EXPECT_EQ(ResConstList().Names(Index), "RGBLUE");
  EXPECT_EQ(int(ResConstList().Values(Index)), 0xFF0000);
  EXPECT_EQ(FindConst("rgRed"), -1);
  EXPECT_THROW(ResConstList().Values(ResConstList().Count()), EListError);
}

// A member registered on an ancestor serves every registered descendant; the walk stops at a class the
// class registry does not hold.
TEST_F(Registry, ClassChainWalk)
{
  // Only the leaf is passed to RegisterClass, yet lookups below start at TRgMid and pass through
  // TRgBase, so the ancestors have to be found as well.
  RegisterClass(TRgLeaf::StaticClass());
  RegisterProp("TRgBase.RgCaption", Nop, Other);
  RegisterProc("TRgLeaf.RgOwn", Nop, {pkNone});
  RegisterProc("TOBJECT.RGROOT", Nop, {pkNone});
  int Setter = FindNative("TRGBASE.RGCAPTION_SET");
  // This must stop the test: with Setter at -1, the comparisons below would also hold for lookups
  // that find nothing.
  ASSERT_GE(Setter, 0);
  // The walk replaces the class part of the name step by step, from TRGLEAF over TRGMID to
  // TRGBASE, where the setter is registered.
  EXPECT_EQ(FindNativeInClassChain("TRGLEAF.RGCAPTION_SET"), Setter);
  EXPECT_EQ(FindNativeInClassChain("trgmid.rgcaption_set"), Setter);
  EXPECT_EQ(FindNativeInClassChain("TRGLEAF.RGOWN"), FindNative("TRGLEAF.RGOWN"));
  EXPECT_EQ(FindNativeInClassChain("TRGMID.RGOWN"), -1);  // not upward-visible from an ancestor
  // The walk goes on beyond the test classes up to TObject.
  EXPECT_EQ(FindNativeInClassChain("TRGLEAF.RGROOT"), FindNative("TOBJECT.RGROOT"));
  // TRgLoose does derive from TRgMid, but the walk needs its registration to learn that, so the
  // inherited setter is not found.
  EXPECT_EQ(FindNativeInClassChain("TRGLOOSE.RGCAPTION_SET"), -1);
  EXPECT_EQ(FindNativeInClassChain("TRGLEAF.NOSUCH"), -1);
  EXPECT_EQ(FindNativeInClassChain("NOSUCHROUTINE"), -1);
}

namespace {
// A host-variable source answering a fixed list of names with ids 0.., values held here.
class TRgHost : public TObject {
public:
  // FValues takes its size from the member FNames, not from the parameter, which has been moved
  // from by then. This works because FNames is declared first and so initialised first.
  explicit TRgHost(std::vector<String> Names) : FNames(std::move(Names)), FValues(FNames.size()) {}
  // Ignores case and returns the position in the list as id, or -1 for an unknown name.
  Integer NameToId(const String& S)
  {
    for (size_t I = 0; I < FNames.size(); ++I)
      if (SameText(FNames[I], S)) return Integer(I);
    return -1;
  }
  // An id outside the list, negative ones included, makes at() throw.
  Variant Get(Integer Id) { return FValues.at(size_t(Id)); }
  void Set(Integer Id, const Variant& V) { FValues.at(size_t(Id)) = V; }
  std::vector<String> FNames;
  std::vector<Variant> FValues;
};

// The bound callbacks keep the address of Host, so it must stay alive until the source is
// unregistered. Without an Owner the source is global.
void RegisterHost(const String& Name, TRgHost& Host, TObject* Owner)
{
  if (Owner)
    RegisterDynaVars(Name, Owner, Bind<&TRgHost::NameToId>(&Host), Bind<&TRgHost::Set>(&Host),
                     Bind<&TRgHost::Get>(&Host));
  else
    RegisterGlobalDynaVars(Name, Bind<&TRgHost::NameToId>(&Host), Bind<&TRgHost::Set>(&Host),
                           Bind<&TRgHost::Get>(&Host));
}
}  // namespace

TEST_F(Registry, HostVariablesLaterSourcesHideEarlierOnesAndOwnersFilter)
{
  TRgHost Early({"RgShared", "RgEarly"}), Late({"RgShared"}), Bound({"RgBound"});
  TObject OwnerA, OwnerB;
  RegisterHost("RgEarlySource", Early, nullptr);
  RegisterHost("RgLateSource", Late, nullptr);
  RegisterHost("RgBoundSource", Bound, &OwnerA);

  int Source = -1, Id = -1;
  // Both global sources know the name. The one registered last must answer, which the write of 42
  // shows by landing in Late and leaving Early empty.
  ASSERT_TRUE(FindDynaVar("rgshared", nullptr, Source, Id));
  SetDynaVar(Source, Id, 42);
  EXPECT_EQ(int(Late.FValues[0]), 42);
  EXPECT_TRUE(VarIsEmpty(Early.FValues[0]));
  EXPECT_EQ(int(GetDynaVar(Source, Id)), 42);

  ASSERT_TRUE(FindDynaVar("RgEarly", nullptr, Source, Id));
  // RgEarly is the second name of its source, hence id 1.
  EXPECT_EQ(Id, 1);
  // A bound source answers only for the owner it was registered with; another owner or no owner at
  // all misses it.
  EXPECT_TRUE(FindDynaVar("RgBound", &OwnerA, Source, Id));
  EXPECT_FALSE(FindDynaVar("RgBound", &OwnerB, Source, Id));
  EXPECT_FALSE(FindDynaVar("RgBound", nullptr, Source, Id));
  EXPECT_FALSE(FindDynaVar("RgNobody", &OwnerA, Source, Id));

  // Once the late source goes, the early one answers, and a program still holding the late source's
  // index fails clearly rather than reaching another source.
  ASSERT_TRUE(FindDynaVar("RgShared", nullptr, Source, Id));
  // Kept because the next lookup overwrites Source.
  int LateIndex = Source;
  UnregisterDynaVars("rglatesource");
  ASSERT_TRUE(FindDynaVar("RgShared", nullptr, Source, Id));
  EXPECT_NE(Source, LateIndex);
  SetDynaVar(Source, Id, 5);
  EXPECT_EQ(int(Early.FValues[0]), 5);
  EXPECT_EQ(ExceptionText([&] { GetDynaVar(LateIndex, 0); }),
            "Host variable source " + IntToStr(LateIndex) + " is not available");
  // Source numbers end at DynaVarCount() - 1, so this one does not exist.
  EXPECT_THROW(SetDynaVar(DynaVarCount(), 0, 1), Exception);
  // The hosts are locals of this test, so the sources still registered must go before the hosts
  // do. The late one is already gone.
  UnregisterDynaVars("RgEarlySource");
  UnregisterDynaVars("RgBoundSource");
}

// SetHalParam X, a script's X := X + 1 through the host variable, GetHalParam X.
TEST_F(Registry, SharedParametersAreHostVariables)
{
  TNativeArgs Args;
  Variant Result;
  // Runs a native directly by its registered name, with no object and an emptied Result, so that
  // no value from the previous call can pass for a new one.
  auto Call = [&](const char* Name) {
    Result = Variant();
    FunList().Items(FindNative(Name)).Entry(nullptr, Args, Result);
  };
  Args[0] = "RgX";
  Args[1] = 10;
  Call("SETHALPARAM");
  int Source = -1, Id = -1;
  ASSERT_TRUE(FindDynaVar("rgx", nullptr, Source, Id));
  // The parameter was stored as 10, so GetHalParam must return 11 whichever way it is reached.
  SetDynaVar(Source, Id, GetDynaVar(Source, Id) + Variant(1));
  Args[0] = "RGX";
  Call("GetHalParam");
  EXPECT_EQ(int(Result), 11);

  // The name result is found with id 0, and writing it sets what InternalVar()->Result() returns.
  ASSERT_TRUE(FindDynaVar("result", nullptr, Source, Id));
  EXPECT_EQ(Id, 0);
  SetDynaVar(Source, Id, "done");
  EXPECT_EQ(String(InternalVar()->Result()), "done");

  ASSERT_TRUE(FindDynaVar("rgx", nullptr, Source, Id));
  // Kept because later lookups reuse Id, while the old number is needed after the clear.
  int XId = Id;
  Call("ClearHalParams");
  Args[0] = "RgX";
  Call("GetHalParam");
  // A missing parameter reads as Integer 0, not as an empty Variant.
  EXPECT_EQ(Result.VType(), varInteger);
  EXPECT_EQ(int(Result), 0);
  EXPECT_FALSE(FindDynaVar("RgX", nullptr, Source, Id));
  // A program compiled before the clear still names X by its id, never another name stored since.
  Args[0] = "RgY";
  Args[1] = 1;
  Call("SetHalParam");
  // Writing through the old id brings RgX back with 5 and leaves RgY at 1. Had RgY been given the
  // freed id, this write would have changed it.
  SetDynaVar(Source, XId, 5);
  EXPECT_EQ(int(InternalVar()->Get("RgY")), 1);
  EXPECT_EQ(int(InternalVar()->Get("RgX")), 5);
}

TEST(ObjectHandles, EqualityNilAndUseAfterFree)
{
  auto* A = new TComponent(nullptr);
  auto* B = new TComponent(nullptr);
  Variant VA = ObjToVar(A), VA2 = ObjToVar(A), VB = ObjToVar(B), Nil = ObjToVar(nullptr);
  EXPECT_TRUE(VarIsObject(VA));
  EXPECT_EQ(VA.VType(), varEmpty);  // type code 0, as scripts see object references
  EXPECT_TRUE(VA == VA2);
  EXPECT_FALSE(VA == VB);
  EXPECT_FALSE(VA == Nil);
  // A nil reference equals an empty Variant, and VarToObj turns both, and the number 0, into
  // nullptr.
  EXPECT_TRUE(Nil == Variant());
  EXPECT_EQ(VarToObj(VA), A);
  EXPECT_EQ(VarToObj(Nil), nullptr);
  EXPECT_EQ(VarToObj(Variant()), nullptr);
  EXPECT_EQ(VarToObj(Variant(0)), nullptr);  // NIL
  // Zero is the one number accepted as a reference; 5 and the other types raise.
  for (const Variant& NotAnObject : {Variant(5), Variant("x"), Variant(1.5), Variant(true)})
    EXPECT_EQ(ExceptionText([&] { VarToObj(NotAnObject); }), "Object reference expected");
  // A handle that was never issued gets a different message from one whose object is gone, which
  // is checked further down.
  EXPECT_EQ(ExceptionText([] { HandleObject(0x7FFFFF); }), "Invalid object reference");

  // Taken before the delete, since afterwards the handle is the only thing left to check.
  TObjectHandle HA = VarToHandle(VA);
  delete A;  // a component says when it goes
  EXPECT_FALSE(HandleIsValid(HA));
  EXPECT_EQ(ExceptionText([&] { VarToObj(VA); }), "Object reference is no longer valid");
  // A new object never gets the old handle, wherever it is allocated.
  auto* C = new TComponent(nullptr);
  EXPECT_NE(ObjectHandle(C), HA);
  EXPECT_EQ(VarToObj(VB), B);
  delete B;
  delete C;
}

TEST(ObjectHandles, AnchoredObjectsGoWithTheirAnchor)
{
  auto* Owner = new TComponent(nullptr);
  TObject Plain, Inner;
  TObjectHandle HPlain = ObjectHandle(&Plain, Owner);
  // Inner hangs on Plain, which is no component itself, so deleting Owner has to pass through
  // Plain to reach it.
  TObjectHandle HInner = ObjectHandle(&Inner, &Plain);
  EXPECT_EQ(ObjectHandle(&Plain), HPlain);  // the same object keeps its handle
  int Live = LiveObjectHandleCount();
  delete Owner;
  EXPECT_FALSE(HandleIsValid(HPlain));
  EXPECT_FALSE(HandleIsValid(HInner));
  // Exactly the handles of Plain and Inner are gone; the test asked for none for Owner. Both
  // objects are locals and still exist, so losing a handle does not free the object.
  EXPECT_EQ(LiveObjectHandleCount(), Live - 2);
  // A host freeing an object that is no component releases it itself.
  TObject Other;
  TObjectHandle HOther = ObjectHandle(&Other);
  // A plain TObject without an anchor has nothing that would end its handle, hence the explicit
  // release.
  ReleaseObjectHandle(&Other);
  EXPECT_THROW(HandleObject(HOther), Exception);
  // The nil handle counts as valid although it names no object.
  EXPECT_TRUE(HandleIsValid(NilHandle));
}
