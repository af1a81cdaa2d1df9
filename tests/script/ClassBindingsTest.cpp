// The binding conventions (checked objects and arguments, conversions, class names standing for classes,
// what a script makes without an owner) and the root-class bindings of h_class, run from scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ScriptProbe.h"
#include "platform/classes/Strings.h"
#include "script/Bindings.h"
#include "script/HalComp.h"
#include "script/NativeRegistry.h"

namespace {

// The members of the probe classes a binding unit would declare: a constructor, a field written straight,
// a var parameter, an object parameter taken by reference, an enumeration checked against its range and a
// one-character string.
CORVANE_ENUM(TScProbeMood, pmCalm, pmBusy, pmGone);

struct TProbeMembers {
  static String Greet(TSc1Base& Self, TSc1Base& Other) { return Self.Name() + " greets " + Other.Name(); }
  static void Double(TSc1Base&, Integer& Value) { Value *= 2; }
  static TScProbeMood Mood(TSc1Base& Self) { return TScProbeMood(Self.Tag()); }
  static void SetMood(TSc1Base& Self, TScProbeMood Value) { Self.SetTag(Integer(Value)); }
  static Char Initial(TSc1Base& Self) { return Self.Caption.empty() ? Char(0) : Self.Caption[0]; }
  static void SetInitial(TSc1Base& Self, Char Value) { Self.Caption = String(1, Value); }
};

void RegisterProbeMembers()
{
  static bool Done = false;
  if (Done) return;
  Done = true;
  InitProbes();
  TBindingUnit Unit("probe");
  using B = TBinder<TSc1Base>;
  B::Create<"TSC1BASE.CREATE">();
  B::Func<"TSC1BASE.GREET", &TProbeMembers::Greet>();
  B::Proc<"TSC1BASE.DOUBLE", &TProbeMembers::Double>();
  B::Prop<"TSC1BASE.MOOD", &TProbeMembers::Mood, &TProbeMembers::SetMood>();
  B::Prop<"TSC1BASE.INITIAL", &TProbeMembers::Initial, &TProbeMembers::SetInitial>();
  B::Prop<"TSC1BASE.CLICKS", &TSc1Base::Clicks, &TSc1Base::Clicks>();
  RegisterFunc(
      "Ord0", [](TObject*, TNativeArgs& A, Variant& R) { R = Variant(String(A[0]) == String(1, '\0')); }, {pkValue});
}

// A component owning a few probes, named as a form's components are.
struct TProbeForm {
  TComponent Form{nullptr};
  TSc1Button* Button1 = new TSc1Button(&Form);
  TSc1Edit* Edit1 = new TSc1Edit(&Form);
  TStringList List;
  tobjcollect Named;

  TProbeForm()
  {
    RegisterProbeMembers();
    Form.SetName("Form1");
    Button1->SetName("Button1");
    Edit1->SetName("Edit1");
    Named.Add("Self", &Form);
    Named.Add("Button1", Button1);
    Named.Add("Edit1", Edit1);
    Named.Add("List", &List);
  }
  String Run(const String& Source) { return RunOutput(Source, &Named); }
};

}  // namespace

TEST(ClassBindings, RootClassMembersWorkFromScripts)
{
  TProbeForm F;
  struct TCase {
    const char* Source;
    const char* Output;
  } Cases[] = {
      // Sorting, Find with its var parameter, and the order after Sorted.
      {"var L: TStringList; I: Integer; begin L := TStringList.Create; L.Add('b'); L.Add('a'); L.Add('c');"
       " L.Sorted := True; Print(L.CommaText, ' ', L.Find('b', I), ' ', I, ' ', L.Count) end.",
       "a,b,c True 1 3\n"},
      // Values: a missing name reads empty, writing adds the line; Names; Strings and Objects by index.
      {"begin List.Clear; Print('[', List.Values['x'], ']'); List.Values['x'] := '1'; List.Add('y=2');"
       " Print(List.Text, List.Names[1], List.IndexOfName('y'), List.Strings[0]);"
       " List.Objects[1] := Button1; Print(List.IndexOfObject(Button1), List.Objects[1] = Button1) end.",
       "[]\nx=1\r\ny=2\r\ny1x=1\n1True\n"},
      // Text, CommaText, Insert, Delete, Exchange, Move, Append, IndexOf, Equals, AddStrings, Assign.
      {"var L, M: TStringList; begin L := TStringList.Create; M := TStringList.Create; L.CommaText := 'a,b,c';"
       " L.Insert(0, 'z'); L.Delete(3); L.Exchange(0, 1); L.Move(2, 0); L.Append('q'); Print(L.CommaText,"
       " ' ', L.IndexOf('a'), L.IndexOf('nope')); M.AddStrings(L); Print(M.Equals(L)); M.Add('x');"
       " Print(M.Equals(L)); M.Assign(L); Print(M.CommaText); M.BeginUpdate; M.EndUpdate end.",
       "b,a,z,q 1-1\nTrue\nFalse\nb,a,z,q\n"},
      // Duplicates: dupIgnore keeps one, dupError raises, a value outside the three is refused.
      {"var L: TStringList; begin L := TStringList.Create; L.Sorted := True; L.Duplicates := dupIgnore;"
       " L.Add('a'); L.Add('a'); Print(L.Count, L.Duplicates); L.Duplicates := 7 end.",
       "10\n!ERangeError: 7 is out of range for argument 1 of TSTRINGLIST.DUPLICATES"},
      // Components: owner, count, index, Components[], FindComponent (nil when absent), Tag, HasParent.
      {"var C: TComponent; begin C := Button1.Owner; Print(C.Name, Self.ComponentCount, Edit1.ComponentIndex,"
       " Self.Components[0] = Button1); C := Self.FindComponent('Edit1'); Print(C.Name,"
       " Self.FindComponent('Nobody') = nil, Button1.HasParent, Button1.GetParentComponent = nil);"
       " Button1.Tag := 42; Edit1.ComponentIndex := 0; Print(Button1.Tag, Self.Components[0] = Edit1) end.",
       "Form121True\nEdit1TrueFalseTrue\n42True\n"},
      // Renaming goes through the class library's check.
      {"begin Button1.Name := 'OK2'; Print(Button1.Name); Button1.Name := '2bad' end.",
       "OK2\n!EComponentError: Component name \"2bad\" is not valid"},
      // A component moved between owners by reference; nil is refused.
      {"begin Self.RemoveComponent(Edit1); Print(Self.ComponentCount); Self.InsertComponent(Edit1);"
       " Print(Self.ComponentCount); Self.InsertComponent(nil) end.",
       "1\n2\n!Exception: Object reference is nil: argument 1 of TCOMPONENT.INSERTCOMPONENT needs an object"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(F.Run(C.Source), C.Output) << C.Source;
}

// Every object a native takes is checked against the class of its member or parameter; a class name
// stands for its class, never for whatever object an earlier call used.
TEST(ClassBindings, ObjectsAndArgumentsAreChecked)
{
  TProbeForm F;
  struct TCase {
    const char* Source;
    const char* Output;
  } Cases[] = {
      {"var L: TStringList; begin L := Button1; L.Sort end.",
       "!EInvalidCast: Invalid class typecast: TSTRINGLIST.SORT needs a TStringList, not a TSc1Button"},
      {"var L: TStringList; begin L := TStringList.Create; L.AddStrings(Button1) end.",
       "!EInvalidCast: Invalid class typecast: argument 1 of TSTRINGS.ADDSTRINGS needs a TStrings, not a TSc1Button"},
      {"begin List.AddObject('x', Button1); Print(Button1.Greet(Edit1)); Print(Button1.Greet(List)) end.",
       "Button1 greets Edit1\n!EInvalidCast: Invalid class typecast: argument 1 of TSC1BASE.GREET needs a TSc1Base, "
       "not a TStringList"},
      {"var E: TSc1Edit; begin Print(E.Greet(Button1)) end.",
       "!Exception: Object reference is nil: TSC1BASE.GREET needs an object"},
      // A number is no object.
      {"begin Print(Button1.Greet(5)) end.", "!Exception: Object reference expected"},
      // Members other than constructors called through a class name get the class, not an object.
      {"begin Button1.Clicks := 2; TSc1Edit.Clicks := 5 end.",
       "!EInvalidCast: Invalid class typecast: TSC1BASE.CLICKS needs a TSc1Base, not the class TSc1Edit"},
      // An enumeration is checked against its range; a var parameter goes back to the variable.
      {"var N: Integer; begin N := 21; Button1.Double(N); Print(N); Button1.Mood := 2; Print(Button1.Tag,"
       " Button1.Mood); Button1.Mood := 3 end.",
       "42\n22\n!ERangeError: 3 is out of range for argument 1 of TSC1BASE.MOOD"},
      // One character: a Windows-1252 Char to and from one UTF-8 character; the empty string gives #0.
      {"begin Button1.Initial := 'é*'; Print(Button1.Initial, Length(Button1.Initial)); Button1.Initial := '';"
       " Print(Length(Button1.Initial), Ord0(Button1.Initial)) end.",
       "é2\n1True\n"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(F.Run(C.Source), C.Output) << C.Source;
  EXPECT_EQ(F.Button1->Caption, String(1, '\0'));
}

// Create called through a class name makes an object of that class (a descendant's too) with the owner
// given; called on an object it raises; what has no owner goes with the runner that made it.
TEST(ClassBindings, CreateMakesAnObjectOfTheClassNamed)
{
  TProbeForm F;
  EXPECT_EQ(F.Run("var B: TSc1Base; C: TComponent; begin Print(Edit1.Greet(Button1)); B := TSc1Button.Create(Self);"
                  " B.Name := 'Made'; C := B.Owner; Print(B.ClassName, ' ', C.Name, ' ', Self.ComponentCount) end."),
            "Edit1 greets Button1\nTSc1Button Form1 3\n");
  ASSERT_TRUE(F.Form.FindComponent("Made"));
  EXPECT_EQ(F.Form.FindComponent("Made")->ClassType(), TSc1Button::StaticClass());
  EXPECT_EQ(F.Run("begin Button1.Create(Self) end."),
            "!EInvalidOperation: TSC1BASE.CREATE makes a new object: call it on a class name, not on an object");

  // Objects made without an owner belong to the runner: freed with it, unless the script freed them.
  ObjectHandle(ScriptClassRef(TStringList::StaticClass()));
  ObjectHandle(ScriptClassRef(TSc1Edit::StaticClass()));
  const int Before = LiveObjectHandleCount();
  {
    THalComp Comp(nullptr);
    Comp.Script()->SetText("var A, B: TStringList; C: TSc1Base; begin A := TStringList.Create;"
                           " B := TStringList.Create; C := TSc1Edit.Create(nil); A.Free;"
                           " SetHalParam('B', B) end.");
    Comp.Evaluate();
    EXPECT_EQ(Comp.Runner()->Allocations().Count(), 3);
    TObject* B = VarToObj(InternalVar()->Get("B"));
    ASSERT_TRUE(dynamic_cast<TStringList*>(B));
    EXPECT_EQ(LiveObjectHandleCount(), Before + 2);
  }
  EXPECT_EQ(LiveObjectHandleCount(), Before);
  EXPECT_THROW(VarToObj(InternalVar()->Get("B")), Exception);
  InternalVar()->Clear();
}

TEST(ClassBindings, TheUnitRegistersItsMembersWithTheirShapes)
{
  InitProbes();
  std::map<String, TBoundKind> Kinds;
  int Members = 0, Constants = 0;
  for (const TBoundMember& M : BoundMembers()) {
    if (M.Unit != "h_class") continue;
    (M.Kind == TBoundKind::Constant ? Constants : Members) += 1;
    Kinds[M.Name] = M.Kind;
    if (M.Kind != TBoundKind::Constant) {
      EXPECT_GE(FindNative(M.Name), 0) << M.Name;
    }
  }
  EXPECT_EQ(Members, 41);
  EXPECT_EQ(Constants, 3);
  EXPECT_EQ(Kinds["TSTRINGS.VALUES"], TBoundKind::IndexedProperty);
  EXPECT_EQ(Kinds["TSTRINGLIST.FIND"], TBoundKind::Function);
  EXPECT_EQ(FunList().Items(FindNative("TSTRINGLIST.FIND")).Kinds, (std::vector<TParamKind>{pkValue, pkVar}));
  EXPECT_LT(FindNative("TSTRINGS.NAMES_VET"), 0);  // read-only
  EXPECT_LT(FindNative("TCOMPONENT.OWNER_SET"), 0);
  EXPECT_GE(FindNative("TSTRINGS.OBJECTS_VET"), 0);
  for (const char* Name : {"TCOMPONENT", "TSTRINGS", "TSTRINGLIST", "TPERSISTENT"}) EXPECT_TRUE(GetClass(Name)) << Name;
}
