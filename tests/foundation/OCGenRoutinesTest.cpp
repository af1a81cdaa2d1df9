/*
 * Exercises the free routines of OCGen.h: copying published properties between objects, setting
 * one property on many components, enumerating properties, making unique names, and handling
 * strings, pointer lists, method calls and stream writes. Two component classes publish
 * overlapping property names, one of them with a different type, so a copy has something to take,
 * something to skip and something to leave alone. Filled objects go through a routine and are then
 * read directly from their fields, not through the property system under test. One test swaps the
 * global component lookup and must put it back before it ends.
 */
#include "foundation/OCGen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Exceptions.h"

namespace {

CORVANE_ENUM(TCopyShape, shCircle, shSquare, shTriangle);
CORVANE_SET(TCopyShapes, TCopyShape);

// An options object of the kind the options dialog copies: values of every kind, an owned string list,
// a reference to another component, an event and a read-only value.
class TOptionsA : public TComponent {
  CORVANE_CLASS(TOptionsA, TComponent, "OCGenTest")
public:
  explicit TOptionsA(TComponent* AOwner) : TComponent(AOwner), FLines(new TStringList) {}
  ~TOptionsA() override { delete FLines; }

  // Public fields let a test set and read values without going through the published accessors.
  Integer FSize = 0;
  TCopyShape FShape = shCircle;
  TCopyShapes FShapes;
  double FRatio = 0;
  String FTitle;
  Variant FExtra;
  Int64 FBig = 0;
  bool FEnabled = false;
  TComponent* FBuddy = nullptr;
  TNotifyEvent FOnChange;
  Integer FFixed = 5;
  TStrings* Lines() const { return FLines; }
  // Copies the text into the owned list and leaves the pointer alone; storing Value instead would
  // have two objects delete one list.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }

private:
  TStrings* FLines;
};

// Another class with some of the same names: Shape is an Integer here.
class TOptionsB : public TComponent {
  CORVANE_CLASS(TOptionsB, TComponent, "OCGenTest")
public:
  explicit TOptionsB(TComponent* AOwner) : TComponent(AOwner), FLines(new TStringList) {}
  ~TOptionsB() override { delete FLines; }

  Integer FSize = 0;
  // Starts at 99, and FOther at 7, so that a test can tell an untouched property from a written
  // one.
  Integer FShape = 99;
  String FTitle;
  TComponent* FBuddy = nullptr;
  Integer FOther = 7;
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }

private:
  TStrings* FLines;
};

}  // namespace

// The order of these calls matters to the enumeration test, which expects Size before Fixed.
CORVANE_PUBLISHED(TOptionsA, C)
{
  C.Property("Size", &TOptionsA::FSize, &TOptionsA::FSize);
  C.Property("Shape", &TOptionsA::FShape, &TOptionsA::FShape);
  C.Property("Shapes", &TOptionsA::FShapes, &TOptionsA::FShapes);
  C.Property("Ratio", &TOptionsA::FRatio, &TOptionsA::FRatio);
  C.Property("Title", &TOptionsA::FTitle, &TOptionsA::FTitle);
  C.Property("Extra", &TOptionsA::FExtra, &TOptionsA::FExtra);
  C.Property("Big", &TOptionsA::FBig, &TOptionsA::FBig);
  C.Property("Enabled", &TOptionsA::FEnabled, &TOptionsA::FEnabled);
  C.Property("Lines", &TOptionsA::Lines, &TOptionsA::SetLines);
  C.Property("Buddy", &TOptionsA::FBuddy, &TOptionsA::FBuddy);
  C.Property("OnChange", &TOptionsA::FOnChange, &TOptionsA::FOnChange);
  // Has a getter but no setter and is marked as not stored. EnumPublishedProps lists it when its
  // third argument is false and drops it when that is true.
  C.Property("Fixed", &TOptionsA::FFixed).Stored(false);
}

CORVANE_PUBLISHED(TOptionsB, C)
{
  C.Property("Size", &TOptionsB::FSize, &TOptionsB::FSize);
  C.Property("Shape", &TOptionsB::FShape, &TOptionsB::FShape);
  C.Property("Title", &TOptionsB::FTitle, &TOptionsB::FTitle);
  C.Property("Lines", &TOptionsB::Lines, &TOptionsB::SetLines);
  C.Property("Buddy", &TOptionsB::FBuddy, &TOptionsB::FBuddy);
  C.Property("Other", &TOptionsB::FOther, &TOptionsB::FOther);
}

namespace {

// Does nothing, since the copy test only asks whether an event is assigned.
void OnChangeHandler(void*, TObject*) {}

// Gives each field a value other than its initial one, so a property that was not copied shows up
// in the comparison. Buddy may be null, and then FBuddy simply keeps its initial value.
void Fill(TOptionsA& A, TComponent* Buddy)
{
  A.FSize = 12;
  A.FShape = shTriangle;
  A.FShapes = {shCircle, shTriangle};
  A.FRatio = 1.5;
  A.FTitle = "Title";
  A.FExtra = Variant("extra");
  // 2 to the 40th does not fit in 32 bits: a copy narrowed to an Integer would arrive as 0.
  A.FBig = Int64(1) << 40;
  A.FEnabled = true;
  A.Lines()->SetText("one\r\ntwo\r\n");
  A.FBuddy = Buddy;
  A.FOnChange = TNotifyEvent(&OnChangeHandler, &A);
  // Written straight to the field, as the property has no setter; Dest must still hold 5 after the
  // copy.
  A.FFixed = 6;
}

}  // namespace

// Every value kind is copied; the owned list is copied into Dest's own list (never shared); the
// component reference is shared; events and read-only values are not copied.
TEST(OCGenRoutines, CopyAllPropsBetweenObjectsOfOneClass)
{
  TComponent Owner(nullptr);
  auto* Buddy = new TComponent(&Owner);
  auto* Source = new TOptionsA(&Owner);
  auto* Dest = new TOptionsA(&Owner);
  Fill(*Source, Buddy);
  // Remembered before the copy, to show that Dest's list was filled and not replaced by another
  // one.
  TStrings* DestLines = Dest->Lines();
  CopyAllProps(Source, Dest);
  EXPECT_EQ(Dest->FSize, 12);
  EXPECT_EQ(Dest->FShape, shTriangle);
  EXPECT_EQ(Dest->FShapes, (TCopyShapes{shCircle, shTriangle}));
  EXPECT_EQ(Dest->FRatio, 1.5);
  EXPECT_EQ(Dest->FTitle, "Title");
  EXPECT_EQ(String(Dest->FExtra), "extra");
  EXPECT_EQ(Dest->FBig, Int64(1) << 40);
  EXPECT_TRUE(Dest->FEnabled);
  EXPECT_EQ(Dest->Lines(), DestLines);
  EXPECT_NE(Dest->Lines(), Source->Lines());
  EXPECT_EQ(Dest->Lines()->Text(), "one\r\ntwo\r\n");
  EXPECT_EQ(Dest->FBuddy, Buddy);
  EXPECT_FALSE(Dest->FOnChange.Assigned());
  EXPECT_EQ(Dest->FFixed, 5);

  Source->Lines()->Clear();  // Dest keeps its copy
  EXPECT_EQ(Dest->Lines()->Count(), 2);
}

// Between different classes only the shared names of the same kind are copied.
TEST(OCGenRoutines, CopyAllPropsBetweenDifferentClasses)
{
  TComponent Owner(nullptr);
  auto* Source = new TOptionsA(&Owner);
  auto* Dest = new TOptionsB(&Owner);
  Fill(*Source, nullptr);
  CopyAllProps(Source, Dest);
  EXPECT_EQ(Dest->FSize, 12);
  EXPECT_EQ(Dest->FTitle, "Title");
  EXPECT_EQ(Dest->Lines()->Text(), "one\r\ntwo\r\n");
  EXPECT_EQ(Dest->FShape, 99);  // an Integer there, an enumeration here
  EXPECT_EQ(Dest->FOther, 7);

  Dest->FSize = 0;
  Dest->FTitle = "";
  // Names are separated by commas with or without a blank after them, and one that no property has
  // is passed over. Size and Title were reset just before, so their values can only come from this
  // call.
  CopyNamedProps(Source, Dest, "Title, Missing,Size");
  EXPECT_EQ(Dest->FTitle, "Title");
  EXPECT_EQ(Dest->FSize, 12);
  CopyAllProps(Source, Source);  // nothing for the same object
  // A null source must simply return.
  CopyAllProps(nullptr, Dest);
}

TEST(OCGenRoutines, SetComponentsProp)
{
  TComponent Owner(nullptr);
  auto* A = new TOptionsA(&Owner);
  auto* B = new TOptionsB(&Owner);
  // The null entry must be skipped, as must a component that lacks the property: Ratio, Extra and
  // Enabled exist only on A.
  TComponent* Both[] = {A, B, nullptr};
  SetComponentsProp(Both, "Size", Variant(true));  // True becomes 1, not -1
  EXPECT_EQ(A->FSize, 1);
  EXPECT_EQ(B->FSize, 1);
  SetComponentsProp(Both, "Title", Variant(true));
  EXPECT_EQ(A->FTitle, "1");
  // The value is converted to the property's own type, here from text to the double 2.25.
  SetComponentsProp(Both, "Ratio", Variant("2.25"));
  EXPECT_EQ(A->FRatio, 2.25);
  SetComponentsProp(Both, "Extra", Variant(7));
  EXPECT_EQ(int(A->FExtra), 7);
  SetComponentsEnabled(Both, true);
  EXPECT_TRUE(A->FEnabled);
  SetComponentsEnabled(Both, false);
  EXPECT_FALSE(A->FEnabled);
}

TEST(OCGenRoutines, EnumPublishedProps)
{
  TOptionsA A(nullptr);
  std::vector<String> Names;
  auto Collect = [&](TObject*, PPropInfo Info) { Names.push_back(Info->Name); };
  // Tag is not published by TOptionsA but inherited, and inherited properties come first. Shape,
  // Big and Enabled are of other kinds and stay out.
  EnumPublishedProps(&A, TTypeKinds{tkInteger}, false, Collect);
  EXPECT_EQ(Names, (std::vector<String>{"Tag", "Size", "Fixed"}));
  Names.clear();
  EnumPublishedProps(&A, TTypeKinds{tkInteger}, true, Collect);
  EXPECT_EQ(Names, (std::vector<String>{"Tag", "Size"}));
  // A null callback is accepted and nothing is called.
  EnumPublishedProps(&A, tkAny, false, nullptr);
}

TEST(OCGenRoutines, UniqueNames)
{
  TComponent Owner(nullptr);
  EXPECT_EQ(UniqueComponentName(&Owner, "Button"), "Button1");
  (new TComponent(&Owner))->SetName("Button1");
  (new TComponent(&Owner))->SetName("button2");
  // Button1 is taken, and so is Button2, because names are compared without regard to case; the
  // first free number is 3.
  EXPECT_EQ(UniqueComponentName(&Owner, "Button"), "Button3");
  // Without an owner no name can be taken, so numbering starts at 1.
  EXPECT_EQ(UniqueComponentName(nullptr, "Button"), "Button1");

  // The lookup is a global shared by the whole process, so it is saved here and restored at the
  // end; otherwise later code would search through a destroyed Owner.
  TFindGlobalComponent Saved = FindGlobalComponent;
  FindGlobalComponent = nullptr;
  EXPECT_EQ(MakeUniqueName("Form1"), "");
  // Static, so that the lambda below can use it without a capture.
  static TComponent* Roots;
  Roots = &Owner;
  FindGlobalComponent = [](const String& Name) -> TComponent* { return Roots->FindComponent(Name); };
  (new TComponent(&Owner))->SetName("Form1");
  (new TComponent(&Owner))->SetName("Form1_1");
  // The name itself is tried first, then _1, _2 and so on: Form1 and Form1_1 exist, which leaves
  // Form1_2. A free name comes back unchanged.
  EXPECT_EQ(MakeUniqueName("Form1"), "Form1_2");
  EXPECT_EQ(MakeUniqueName("Form2"), "Form2");
  FindGlobalComponent = Saved;
}

TEST(OCGenRoutines, Strings)
{
  // Positions count from 1 and 0 means not found. In "xabyab" the matches begin at 2 and 5: from 3
  // the forward search gives 5, and the backward one gives 2, the last match beginning at or
  // before the start. A start of 99 still finds 5 backward, a start of 0 searches forward from the
  // beginning, and an empty Sub is not found.
  struct PosCase {
    const char* Sub;
    const char* S;
    Integer Start, Forward, Backward;
  } Cases[] = {
      {"ab", "xabyab", 1, 2, 0},   {"ab", "xabyab", 2, 2, 2},  {"ab", "xabyab", 3, 5, 2},
      {"ab", "xabyab", 5, 5, 5},   {"ab", "xabyab", 6, 0, 5},  {"ab", "xabyab", 99, 0, 5},
      {"ab", "xabyab", 0, 2, 0},   {"", "xab", 1, 0, 0},       {"ab", "", 1, 0, 0},
      {"abc", "ab", 1, 0, 0},      {"ab", "ab", 1, 1, 1},
  };
  for (const PosCase& C : Cases) {
    EXPECT_EQ(PosFrom(C.Sub, C.S, C.Start), C.Forward) << C.Sub << " in " << C.S << " from " << C.Start;
    EXPECT_EQ(BackPosFrom(C.Sub, C.S, C.Start), C.Backward) << C.Sub << " in " << C.S << " from " << C.Start;
  }
  // Letters a to z in both cases and the underscore stay; the digit, hyphen, blank and both bytes
  // of the non-ASCII character go.
  EXPECT_EQ(RemoveNonLetters("a1_B-c d\xC3\xA4"), "a_Bcd");
  EXPECT_EQ(RemoveChars("-_", "a-b_c"), "abc");
  EXPECT_EQ(ReplaceChar("a.b.c", '.', '\\'), "a\\b\\c");
  EXPECT_EQ(ReplicateChar('x', 3), "xxx");
  EXPECT_EQ(ReplicateChar('x', -1), "");
  String S = "ab";
  PadRight(S, 4);
  EXPECT_EQ(S, "ab  ");
  // The number is a least width: a string already longer is not cut.
  PadRight(S, 1);
  EXPECT_EQ(S, "ab  ");
  // An empty path stays empty, since a lone backslash would mean the root directory.
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("C:\\x"), "C:\\x\\");
  EXPECT_EQ(AddBackslash("C:\\x\\"), "C:\\x\\");
  const Integer Values[] = {3, -1, 9, 2};
  EXPECT_EQ(MaxOfArray(Values), 9);
  EXPECT_EQ(MaxOfArray({}), 0);
}

TEST(OCGenRoutines, Lists)
{
  int A = 1, B = 2, C = 3;
  TList L1, L2;
  L1.Add(&A);
  L1.Add(&B);
  L2.Add(&B);
  L2.Add(&A);
  // Order does not count: {A, B} and {B, A} hold the same items.
  EXPECT_TRUE(SameListItems(&L1, &L2));
  EXPECT_TRUE(ListsIntersect(&L1, &L2));
  // Removes A, so L2 becomes {B, C}: B is still shared, but the lists no longer match.
  L2.Delete(1);
  L2.Add(&C);
  EXPECT_FALSE(SameListItems(&L1, &L2));
  L2.Delete(0);
  EXPECT_FALSE(ListsIntersect(&L1, &L2));
  // Replaces what L2 held, so the count is 2 and not 3.
  CopyList(&L1, &L2);
  EXPECT_EQ(L2.Count(), 2);
  EXPECT_EQ(L2[1], &B);
  // Copying a list onto itself must not empty it first.
  CopyList(&L2, &L2);
  EXPECT_EQ(L2.Count(), 2);

  TList* Owned = new TList;
  Owned->Add(new TComponent(nullptr));
  Owned->Add(new TStringList);
  FreeListAndObjects(Owned);  // the sanitizer build sees a leak or a double free
  EXPECT_EQ(Owned, nullptr);
}

namespace {
// An object with the two kinds of method the routines call: a key command and a tokenizer's handler.
class TMethodHolder : public TObject {
  CORVANE_CLASS(TMethodHolder, TObject, "OCGenTest")
public:
  Integer Calls = 0;
  void Command() { ++Calls; }
  // The result depends on the shared counter: after one Command it is 40 + 2 = 42, which shows
  // that both calls reached the same object.
  Integer Token() { return 40 + ++Calls; }
};
}  // namespace

CORVANE_PUBLISHED(TMethodHolder, C) {}

// A method given as object and code runs on that object; no code runs nothing.
TEST(OCGenRoutines, CallMethodByObjectAndCode)
{
  TMethodHolder Holder;
  CallMethodProc(&Holder, Bind<&TMethodHolder::Command>(&Holder).Code);
  EXPECT_EQ(Holder.Calls, 1);
  EXPECT_EQ(CallMethodFunc(&Holder, Bind<&TMethodHolder::Token>(&Holder).Code), 42);
  CallMethodProc(&Holder, nullptr);
  EXPECT_EQ(CallMethodFunc(&Holder, nullptr), 0);
  EXPECT_EQ(Holder.Calls, 2);
}

// The short string's length byte limits it to 255 bytes: one more is refused before anything is written.
TEST(OCGenRoutines, WriteShortString)
{
  TMemoryStream Stream;
  // One length byte and 255 characters make 256 bytes.
  WriteShortString(Stream, String(255, 'a'));
  EXPECT_EQ(Stream.Size(), 256);
  EXPECT_EQ(static_cast<const Byte*>(Stream.Memory())[0], 255);
  EXPECT_THROW(WriteShortString(Stream, String(256, 'a')), EWriteError);
  EXPECT_EQ(Stream.Size(), 256);
  WriteShortString(Stream, "");
  WriteWord(Stream, 0x1234);
  WriteDWord(Stream, 0x89ABCDEF);
  // Taken after the writes, because a growing stream may move its memory. It skips the 256 bytes
  // of the first string; what follows is one zero length byte for the empty string, then two and
  // four bytes with the lowest first, 7 in all.
  const Byte* P = static_cast<const Byte*>(Stream.Memory()) + 256;
  const Byte Expected[] = {0, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89};
  EXPECT_EQ(Stream.Size(), 256 + 7);
  for (int I = 0; I < 7; ++I) EXPECT_EQ(P[I], Expected[I]) << I;
}
