/*
 * Tests run-time type information on classes declared here for the purpose: type kinds and ranges,
 * enumeration and set names, event signatures, and properties read and written by name. The macros
 * register each class's properties in order, and the tests look them up again, use them on objects
 * and compare the result with the fields behind them. Type and property infos are compared by
 * pointer throughout, since identity is what tells a named type from its base and a redeclared
 * property from an inherited one. The order of declaration, the initial field values and the
 * expected tables therefore have to change together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/Objects.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// Values marked "FPC" were made by fpc/typinfovalues.pas (Free Pascal, Delphi mode).

namespace {
// The order fixes the ordinals, alNone 0 to alClient 5. Tests use these numbers directly, with 6
// as the first value out of range.
CORVANE_ENUM(TTiAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
// Seven elements take bits 0 to 6 of a set, so ssDouble is 0x40 and 0x80 belongs to no element.
CORVANE_ENUM(TTiShift, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
CORVANE_SET(TTiShiftState, TTiShift);
// The parameter names and types written here end up in the type info, and the handler declarations
// are compared with them. A plain reference counts as var, a const reference as const.
CORVANE_EVENT(TTiKeyEvent, void(TObject* Sender, Word& Key, TTiShiftState Shift));
CORVANE_EVENT(TTiQueryEvent, Boolean(TObject* Sender, const String& Text, Named::TColor& Color));
CORVANE_NAMED_TYPE(TTiAlignAlias, TTiAlign);  // "type TTiAlignAlias = type TTiAlign"

// A class with a published property of every kind.
class TTiHost : public TObject {
  CORVANE_CLASS(TTiHost, TObject, "TiUnit")
public:
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value) { FVisible = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  // Serves both Left and Top: the index declared with the property is passed in, 0 or 1. It is not
  // checked, so FCoords needs an element for each declared index.
  Integer Coord(Integer Index) const { return FCoords[Index]; }
  void SetCoord(Integer Index, Integer Value) { FCoords[Index] = Value; }
  Integer Handle() const { return 42; }
  bool IsColorStored() const { return FColor != -16777201; }  // not the parent's colour
  // Counts on the object it runs on, so a test can tell whose handler an event reached.
  void HostClick(TObject*) { ++Clicks; }

  // The initial values of Width, Visible, Align, Shift and Cursor equal the defaults declared for
  // them below.
  Integer FWidth = 64;
  Cardinal FMask = 0;
  Char FAccel = 'A';
  WideChar FWideAccel = u'Ω';
  Boolean FVisible = true;
  TTiAlign FAlign = alNone;
  TTiShiftState FShift{ssShift};
  String FCaption;
  Integer FColor = 0;
  SmallInt FCursor = 0;
  Double FRatio = 0;
  Extended FPrecise = 0;
  Currency FPrice;
  TDateTime FBorn = 0;
  Int64 FBig = 0;
  Variant FTag;
  TNotifyEvent FOnClick;
  TTiKeyEvent FOnKey;
  // Just a reference: this class never frees it, and the tests point it at objects on the stack.
  TTiHost* FBuddy = nullptr;
  Integer FCoords[2] = {0, 0};
  int Clicks = 0;
};
// The order of these calls is the order in which properties are listed and numbered, so HostProps
// must follow it. A property is reached either through methods or directly through a field, and
// callers that go by name see no difference.
CORVANE_PUBLISHED(TTiHost, C)
{
  C.Property("Width", &TTiHost::Width, &TTiHost::SetWidth).Default(64);
  C.Property("Mask", &TTiHost::FMask, &TTiHost::FMask);
  C.Property("Accel", &TTiHost::FAccel, &TTiHost::FAccel);
  C.Property("WideAccel", &TTiHost::FWideAccel, &TTiHost::FWideAccel);
  C.Property("Visible", &TTiHost::Visible, &TTiHost::SetVisible).Default(true);
  C.Property("Align", &TTiHost::FAlign, &TTiHost::FAlign).Default(alNone);
  // The default is kept as the set's bits, so {ssShift} is read back as 1.
  C.Property("Shift", &TTiHost::FShift, &TTiHost::FShift).Default({ssShift});
  // The explicit type gives the property the info of TCaption, although its accessors work with
  // String.
  C.Property<Named::TCaption>("Caption", &TTiHost::Caption, &TTiHost::SetCaption);
  // The rule is a member function, asked for the object at hand, so the answer changes with
  // FColor.
  C.Property<Named::TColor>("Color", &TTiHost::FColor, &TTiHost::FColor).Stored(&TTiHost::IsColorStored);
  C.Property<Named::TCursor>("Cursor", &TTiHost::FCursor, &TTiHost::FCursor).Default(0);
  C.Property("Ratio", &TTiHost::FRatio, &TTiHost::FRatio);
  C.Property("Precise", &TTiHost::FPrecise, &TTiHost::FPrecise);
  C.Property("Price", &TTiHost::FPrice, &TTiHost::FPrice);
  C.Property<Named::TDate>("Born", &TTiHost::FBorn, &TTiHost::FBorn);
  C.Property("Big", &TTiHost::FBig, &TTiHost::FBig);
  C.Property("Tag", &TTiHost::FTag, &TTiHost::FTag);
  C.Property("OnClick", &TTiHost::FOnClick, &TTiHost::FOnClick);
  C.Property("OnKey", &TTiHost::FOnKey, &TTiHost::FOnKey);
  C.Property("Buddy", &TTiHost::FBuddy, &TTiHost::FBuddy);  // of the class being declared
  // Left and Top share their accessors and differ in the index alone.
  C.Property("Left", &TTiHost::Coord, &TTiHost::SetCoord).Index(0);
  C.Property("Top", &TTiHost::Coord, &TTiHost::SetCoord).Index(1);
  // Without a setter the property is read-only, and writing it raises EPropReadOnly.
  C.Property("Handle", &TTiHost::Handle).Stored(false);
  // Registers the method under its name, which lets MethodAddress find it when an event is
  // connected.
  C.Method<&TTiHost::HostClick>("HostClick");
}

// Same order as the declarations above. The position in this list is also the NameIndex a property
// must have.
const std::vector<String> HostProps = {"Width", "Mask",  "Accel",   "WideAccel", "Visible", "Align",
                                       "Shift", "Caption", "Color", "Cursor",    "Ratio",   "Precise",
                                       "Price", "Born",  "Big",     "Tag",       "OnClick", "OnKey",
                                       "Buddy", "Left",  "Top",     "Handle"};

class TTiDerived : public TTiHost {
  CORVANE_CLASS(TTiDerived, TTiHost, "TiUnit")
public:
  // These accessors pass strings by value, while Title uses const references; both forms are
  // accepted as property accessors.
  String Hint() const { return FHint; }
  void SetHint(String Value) { FHint = std::move(Value); }
  const String& Title() const { return FTitle; }
  // The prefix shows which setter ran: writing "x" through the redeclared Caption gives "Title: x"
  // and leaves FCaption empty.
  void SetTitle(const String& Value) { FTitle = "Title: " + Value; }
  String FHint, FTitle;
};
CORVANE_PUBLISHED(TTiDerived, C)
{
  C.Property("Hint", &TTiDerived::Hint, &TTiDerived::SetHint);
  // Changes just the default; reading and writing still go through the accessors of the ancestor.
  C.Redeclare("Width").Default(100);
  // The name is matched without regard to case, and the property keeps its first spelling,
  // "Visible", in the list.
  C.Redeclare("visible").NoDefault().Stored(false);
  C.Property<Named::TCaption>("Caption", &TTiDerived::Title, &TTiDerived::SetTitle);  // other accessors
}

// Shares nothing with TTiHost but the root class, so it serves as the object of the wrong class.
class TTiOther : public TObject {
  CORVANE_CLASS(TTiOther, TObject, "TiUnit")
};
CORVANE_PUBLISHED(TTiOther, C) {}

std::vector<String> Names(const TPropList& List)
{
  std::vector<String> Result;
  for (PPropInfo Info : List) Result.push_back(Info->Name);
  return Result;
}

// The list comes in by value, so removing names leaves HostProps itself as it was.
std::vector<String> Without(std::vector<String> List, std::initializer_list<const char*> Removed)
{
  for (const char* Name : Removed) std::erase(List, Name);
  return List;
}

// The declaration the designer writes for a handler of an event type.
String HandlerDeclaration(const String& Name, PTypeInfo EventType)
{
  PTypeData Data = GetTypeData(EventType);
  String Result = (Data->MethodKind == mkFunction ? "function " : "procedure ") + Name;
  // The first parameter opens the bracket and later ones follow a semicolon, so an event without
  // parameters gets no brackets at all.
  for (Integer I = 0; I < Data->ParamCount; ++I) {
    const TParamData& P = Data->ParamList[std::size_t(I)];
    Result += I == 0 ? "(" : "; ";
    if (P.Flags.Contains(pfVar)) Result += "var ";
    if (P.Flags.Contains(pfConst)) Result += "const ";
    if (P.Flags.Contains(pfOut)) Result += "out ";
    Result += P.ParamName + ": " + P.TypeName;
  }
  if (Data->ParamCount > 0) Result += ")";
  if (Data->MethodKind == mkFunction) Result += ": " + Data->ResultType;
  return Result + ";";
}
}  // namespace

TEST(TypInfoTypes, KindsAreNumberedAsTheClassLibraryAndFiltersAreTheirBits)
{
  // Checked when compiling, because the filters below are written as raw bits and are right just
  // as long as these numbers hold.
  static_assert(tkInteger == 1 && tkClass == 7 && tkMethod == 8 && tkLString == 10 && tkInt64 == 16 &&
                tkDynArray == 17);
  // 0xFEFF sets bits 0 to 15 except 8, which is tkMethod, and 0x0100 is that bit alone. Kinds 16
  // and 17, tkInt64 and tkDynArray, lie beyond both masks, hence the K < 16 below.
  TTypeKinds NoMethods = TTypeKinds::FromBits(0xFEFF), MethodsOnly = TTypeKinds::FromBits(0x0100);
  for (int K = tkUnknown; K <= tkDynArray; ++K) {
    SCOPED_TRACE(K);
    TTypeKind Kind = TTypeKind(K);
    EXPECT_EQ(NoMethods.Contains(Kind), K < 16 && Kind != tkMethod);
    EXPECT_EQ(MethodsOnly.Contains(Kind), Kind == tkMethod);
    EXPECT_EQ(tkMethods.Contains(Kind), Kind == tkMethod);
    // Leaves out tkUnknown as well as methods, but takes in kinds 16 and 17, unlike the 0xFEFF
    // mask.
    EXPECT_EQ(tkProperties.Contains(Kind), Kind != tkMethod && Kind != tkUnknown);
    EXPECT_TRUE(tkAny.Contains(Kind));
  }
  EXPECT_EQ(GetEnumName(TypeInfo<TTypeKind>(), tkMethod), "tkMethod");
}

TEST(TypInfoTypes, OrdinalTypesGiveKindWidthAndRange)
{
  struct Case { PTypeInfo Info; const char* Name; TTypeKind Kind; TOrdType OrdType; Int64 Min, Max; };
  // The limits are held as Int64, since the 4294967295 of Cardinal does not fit a signed 32-bit
  // value. Named types have their own name but the width and range of the type below: TCursor has
  // those of SmallInt.
  const Case Cases[] = {
      {TypeInfo<Integer>(), "Integer", tkInteger, otSLong, -2147483648LL, 2147483647},
      {TypeInfo<Cardinal>(), "Cardinal", tkInteger, otULong, 0, 4294967295LL},
      {TypeInfo<SmallInt>(), "SmallInt", tkInteger, otSWord, -32768, 32767},
      {TypeInfo<ShortInt>(), "ShortInt", tkInteger, otSByte, -128, 127},
      {TypeInfo<Byte>(), "Byte", tkInteger, otUByte, 0, 255},
      {TypeInfo<Word>(), "Word", tkInteger, otUWord, 0, 65535},
      {TypeInfo<Boolean>(), "Boolean", tkEnumeration, otUByte, 0, 1},
      {TypeInfo<Char>(), "Char", tkChar, otUByte, 0, 255},
      {TypeInfo<WideChar>(), "WideChar", tkWChar, otUWord, 0, 65535},
      {TypeInfo<TTiAlign>(), "TTiAlign", tkEnumeration, otUByte, 0, 5},
      {TypeInfo<Named::TColor>(), "TColor", tkInteger, otSLong, -2147483648LL, 2147483647},
      {TypeInfo<Named::TCursor>(), "TCursor", tkInteger, otSWord, -32768, 32767},
      {TypeInfo<Named::TShortCut>(), "TShortCut", tkInteger, otUWord, 0, 65535},
      {TypeInfo<Named::TModalResult>(), "TModalResult", tkInteger, otSLong, -2147483648LL, 2147483647},
      {TypeInfo<Named::TImageIndex>(), "TImageIndex", tkInteger, otSLong, -2147483648LL, 2147483647},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Info->Name, C.Name);
    EXPECT_EQ(C.Info->Kind, C.Kind);
    EXPECT_EQ(GetTypeData(C.Info)->OrdType, C.OrdType);
    EXPECT_EQ(GetTypeData(C.Info)->MinValue, C.Min);
    EXPECT_EQ(GetTypeData(C.Info)->MaxValue, C.Max);
  }
  EXPECT_EQ(TypeInfo<Int64>()->Kind, tkInt64);
  EXPECT_EQ(GetTypeData(TypeInfo<Int64>())->MinValue, std::numeric_limits<Int64>::min());
  EXPECT_EQ(GetTypeData(TypeInfo<Int64>())->MaxValue, std::numeric_limits<Int64>::max());
}

TEST(TypInfoTypes, OtherTypesAndNamedTypesKeepTheirIdentity)
{
  struct Case { PTypeInfo Info; const char* Name; TTypeKind Kind; };
  const Case Cases[] = {
      {TypeInfo<String>(), "String", tkLString},          {TypeInfo<Named::TCaption>(), "TCaption", tkLString},
      {TypeInfo<Variant>(), "Variant", tkVariant},        {TypeInfo<Int64>(), "Int64", tkInt64},
      {TypeInfo<TNotifyEvent>(), "TNotifyEvent", tkMethod}, {TypeInfo<TTiShiftState>(), "TTiShiftState", tkSet},
      {TypeInfo<TObject*>(), "TObject", tkClass},         {TypeInfo<TTiHost*>(), "TTiHost", tkClass},
      {TypeInfo<Single>(), "Single", tkFloat},            {TypeInfo<Double>(), "Double", tkFloat},
      {TypeInfo<Extended>(), "Extended", tkFloat},        {TypeInfo<Currency>(), "Currency", tkFloat},
      {TypeInfo<Named::TDateTime>(), "TDateTime", tkFloat}, {TypeInfo<Named::TDate>(), "TDate", tkFloat},
      {TypeInfo<Named::TTime>(), "TTime", tkFloat},          {TypeInfo<Named::TFontName>(), "TFontName", tkLString},
  };
  // Collects the pointers, so two types sharing one info would make the set smaller than the
  // table. That is the risk for types such as TDateTime and TDate, which are both stored as
  // Double.
  std::set<PTypeInfo> Distinct;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Info->Name, C.Name);
    EXPECT_EQ(C.Info->Kind, C.Kind);
    Distinct.insert(C.Info);
  }
  EXPECT_EQ(Distinct.size(), std::size(Cases));
  EXPECT_NE(TypeInfo<Named::TColor>(), TypeInfo<Integer>());
  EXPECT_EQ(TypeInfo<Named::TColor>(), TypeInfo<Named::TColor>());

  struct FloatCase { PTypeInfo Info; TFloatType FloatType; };
  // A named type keeps the storage format of its base, so TDateTime and TDate report ftDouble.
  for (const FloatCase& C : {FloatCase{TypeInfo<Single>(), ftSingle}, FloatCase{TypeInfo<Double>(), ftDouble},
                             FloatCase{TypeInfo<Extended>(), ftExtended}, FloatCase{TypeInfo<Currency>(), ftCurr},
                             FloatCase{TypeInfo<Named::TDateTime>(), ftDouble},
                             FloatCase{TypeInfo<Named::TDate>(), ftDouble}})
    EXPECT_EQ(GetTypeData(C.Info)->FloatType, C.FloatType) << C.Info->Name;
  EXPECT_EQ(GetTypeData(TypeInfo<TTiShiftState>())->CompType, TypeInfo<TTiShift>());
  // Seven elements fit into one byte.
  EXPECT_EQ(GetTypeData(TypeInfo<TTiShiftState>())->OrdType, otUByte);
  EXPECT_EQ(GetTypeData(TypeInfo<TTiHost*>())->ClassType, TTiHost::StaticClass());
}

TEST(TypInfoEnums, NamesAndValuesGoBothWaysInAnyCase)
{
  PTypeInfo Align = TypeInfo<TTiAlign>();
  const char* Expected[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
  for (Integer I = 0; I < 6; ++I) {
    EXPECT_EQ(GetEnumName(Align, I), Expected[I]);
    EXPECT_EQ(GetEnumValue(Align, Expected[I]), I);
  }
  // An ordinal outside the range gives an empty name and raises nothing; in the other direction an
  // unknown name gives -1.
  EXPECT_EQ(GetEnumName(Align, -1), "");
  EXPECT_EQ(GetEnumName(Align, 6), "");
  EXPECT_EQ(GetTypeData(Align)->BaseType, Align);

  struct Case { const char* Name; Integer Value; };  // FPC
  for (const Case& C : {Case{"ssDouble", 6}, Case{"SSDOUBLE", 6}, Case{"ssNone", -1}, Case{"", -1}})
    EXPECT_EQ(GetEnumValue(TypeInfo<TTiShift>(), C.Name), C.Value) << C.Name;

  // Boolean is treated as an enumeration of two names, False at 0 and True at 1, and is read in
  // any case as well.
  EXPECT_EQ(GetEnumName(TypeInfo<Boolean>(), 0), "False");
  EXPECT_EQ(GetEnumName(TypeInfo<Boolean>(), 1), "True");
  EXPECT_EQ(GetEnumValue(TypeInfo<Boolean>(), "true"), 1);
  // An Integer has no element names, so its decimal text takes their place both ways, with the
  // sign.
  EXPECT_EQ(GetEnumName(TypeInfo<Integer>(), -5), "-5");
  EXPECT_EQ(GetEnumValue(TypeInfo<Integer>(), "17"), 17);

  // A named copy of an enumeration: its own identity, the original's names.
  PTypeInfo Alias = TypeInfo<TTiAlignAlias>();
  EXPECT_NE(Alias, Align);
  EXPECT_EQ(Alias->Name, "TTiAlignAlias");
  // The copy points back to the original through BaseType, while an enumeration that is no copy
  // points to itself.
  EXPECT_EQ(GetTypeData(Alias)->BaseType, Align);
  EXPECT_EQ(GetEnumName(Alias, 5), "alClient");
  EXPECT_EQ(GetEnumValue(Alias, "ALTOP"), 1);
}

TEST(TypInfoEnums, SetsAsTextAsTheClassLibraryWritesAndReadsThem)
{
  PTypeInfo Shift = TypeInfo<TTiShiftState>();
  struct ToText { TTiShiftState Value; const char* Plain; const char* Bracketed; };  // FPC
  // Names come out in the order of their ordinals, joined by commas without blanks. The brackets
  // are added on request, and an empty set then gives "[]".
  for (const ToText& C : {ToText{{}, "", "[]"}, ToText{{ssShift}, "ssShift", "[ssShift]"},
                          ToText{{ssAlt, ssCtrl}, "ssAlt,ssCtrl", "[ssAlt,ssCtrl]"},
                          ToText{{ssShift, ssDouble}, "ssShift,ssDouble", "[ssShift,ssDouble]"}}) {
    EXPECT_EQ(SetToString(Shift, C.Value.Bits()), C.Plain);
    EXPECT_EQ(SetToString(Shift, C.Value.Bits(), true), C.Bracketed);
  }
  struct FromText { const char* Text; TTiShiftState Value; };  // FPC
  // Reading is more lenient than writing: brackets may be missing, blanks are skipped, and neither
  // case nor order matters. "[ssCtrl,ssShift]" gives bits 2 and 0, that is 5.
  for (const FromText& C : {FromText{"", {}}, FromText{"[]", {}}, FromText{"ssAlt", {ssAlt}},
                            FromText{"[ssCtrl,ssShift]", {ssShift, ssCtrl}},
                            FromText{"[ ssShift , ssDouble ]", {ssShift, ssDouble}},
                            FromText{"ssctrl,SSALT", {ssAlt, ssCtrl}}})
    EXPECT_EQ(StringToSet(Shift, C.Text), C.Value.Bits()) << C.Text;
  // One unknown name spoils the whole text, even behind a valid one. A semicolon does not separate
  // elements.
  for (const char* Bad : {"[ssFoo]", "[ssShift,ssFoo]", "[ssShift;ssAlt]"}) {  // FPC: the first two
    SCOPED_TRACE(Bad);
    EXPECT_THROW(StringToSet(Shift, Bad), EPropertyConvertError);
  }
}

TEST(TypInfoMethods, EventTypesGiveTheDesignerItsHandlerDeclarations)
{
  struct Case { PTypeInfo Type; const char* Handler; const char* Declaration; };
  const Case Cases[] = {
      {TypeInfo<TNotifyEvent>(), "Button1Click", "procedure Button1Click(Sender: TObject);"},
      {TypeInfo<TTiKeyEvent>(), "FormKeyDown",
       "procedure FormKeyDown(Sender: TObject; var Key: Word; Shift: TTiShiftState);"},
      {TypeInfo<TTiQueryEvent>(), "Edit1Query",
       "function Edit1Query(Sender: TObject; const Text: String; var Color: TColor): Boolean;"},
  };
  for (const Case& C : Cases) EXPECT_EQ(HandlerDeclaration(C.Handler, C.Type), C.Declaration);

  PTypeData Key = GetTypeData(TypeInfo<TTiKeyEvent>());
  EXPECT_EQ(Key->MethodKind, mkProcedure);
  ASSERT_EQ(Key->ParamCount, 3);
  // An object pointer is passed plainly and carries no flag; the reference to Key behind it is a
  // var parameter.
  EXPECT_EQ(Key->ParamList[0].Flags, TParamFlags{});
  EXPECT_EQ(Key->ParamList[1].Flags, TParamFlags{pfVar});
  // A procedure has an empty result type, so the text must not be used without looking at
  // MethodKind.
  EXPECT_EQ(Key->ResultType, "");
  PTypeData Query = GetTypeData(TypeInfo<TTiQueryEvent>());
  EXPECT_EQ(Query->MethodKind, mkFunction);
  EXPECT_EQ(Query->ParamList[1].Flags, TParamFlags{pfConst});
  EXPECT_EQ(Query->ResultType, "Boolean");
}

TEST(TypInfoProps, ListedInDeclarationOrderAncestorsFirstARedeclaredOneInItsSlot)
{
  TPropList Host = GetPropList(TTiHost::StaticClass());
  EXPECT_EQ(Names(Host), HostProps);
  // NameIndex must equal the position in the list, counted through the ancestors as well.
  for (std::size_t I = 0; I < Host.size(); ++I) EXPECT_EQ(Host[I]->NameIndex, Integer(I)) << Host[I]->Name;
  EXPECT_EQ(GetTypeData(TTiHost::StaticClass()->ClassInfo())->PropCount, Integer(HostProps.size()));
  // Compares pointers, so both calls have to hand out the same infos and not equal copies.
  EXPECT_EQ(GetPropInfos(TTiHost::StaticClass()->ClassInfo()), Host);

  TPropList Derived = GetPropList(TTiDerived::StaticClass());
  std::vector<String> Expected = HostProps;
  // Hint is the one new name, so it goes to the end. Width, Visible and Caption are redeclared but
  // stay at 0, 4 and 7.
  Expected.push_back("Hint");
  EXPECT_EQ(Names(Derived), Expected);
  for (std::size_t I = 0; I < Derived.size(); ++I) EXPECT_EQ(Derived[I]->NameIndex, Integer(I));
  // Redeclared ones are the derived class's own; the others are shared.
  EXPECT_NE(Derived[0], Host[0]);  // Width
  EXPECT_NE(Derived[4], Host[4]);  // Visible
  EXPECT_NE(Derived[7], Host[7]);  // Caption
  EXPECT_EQ(Derived[1], Host[1]);  // Mask
}

TEST(TypInfoProps, AKindFilterKeepsDeclarationOrder)
{
  struct Case { TTypeKinds Filter; std::vector<String> Props; };
  const Case Cases[] = {
      {tkMethods, {"OnClick", "OnKey"}},
      {TTypeKinds::FromBits(0xFEFF), Without(HostProps, {"OnClick", "OnKey", "Big"})},  // tkInt64 is bit 16
      {tkProperties, Without(HostProps, {"OnClick", "OnKey"})},
      {TTypeKinds{tkClass, tkVariant}, {"Tag", "Buddy"}},
      {TTypeKinds{tkEnumeration}, {"Visible", "Align"}},
      {TTypeKinds{}, {}},
  };
  TTiHost Host;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Filter.Bits());
    // The same question is put to the class and to an object of it, and both must give the same
    // list.
    EXPECT_EQ(Names(GetPropList(TTiHost::StaticClass(), C.Filter)), C.Props);
    EXPECT_EQ(Names(GetPropList(&Host, C.Filter)), C.Props);
  }
}

TEST(TypInfoProps, GetPropInfoFindsAnyCaseAndKnowsEachPropertysType)
{
  TTiHost Host;
  PPropInfo Caption = GetPropInfo(TTiHost::StaticClass(), "Caption");
  ASSERT_NE(Caption, nullptr);
  EXPECT_EQ(GetPropInfo(&Host, "CAPTION"), Caption);
  EXPECT_EQ(GetPropInfo(TTiHost::StaticClass()->ClassInfo(), "caption"), Caption);
  EXPECT_EQ(GetPropInfo(&Host, "Nope"), nullptr);
  // A property of the right name but the wrong kind counts as not found.
  EXPECT_EQ(GetPropInfo(&Host, "Caption", TTypeKinds{tkInteger}), nullptr);
  EXPECT_EQ(GetPropInfo(&Host, "Caption", TTypeKinds{tkLString}), Caption);
  // The info of a type that is not a class has no properties, so the answer is null and not an
  // error.
  EXPECT_EQ(GetPropInfo(TypeInfo<Integer>(), "Caption"), nullptr);

  struct Case { const char* Prop; PTypeInfo Type; };
  const Case Cases[] = {
      {"Width", TypeInfo<Integer>()},         {"Caption", TypeInfo<Named::TCaption>()},
      {"Color", TypeInfo<Named::TColor>()},   {"Cursor", TypeInfo<Named::TCursor>()},
      {"Born", TypeInfo<Named::TDate>()},     {"Shift", TypeInfo<TTiShiftState>()},
      {"OnKey", TypeInfo<TTiKeyEvent>()},     {"Buddy", TypeInfo<TTiHost*>()},
      {"Price", TypeInfo<Currency>()},        {"Tag", TypeInfo<Variant>()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Prop);
    // A pointer comparison, so Color has to give TColor and not the Integer it is stored as.
    EXPECT_EQ(GetPropInfo(&Host, C.Prop)->PropType(), C.Type);
    EXPECT_EQ(PropType(&Host, C.Prop), C.Type->Kind);
    EXPECT_TRUE(PropIsType(TTiHost::StaticClass(), C.Prop, C.Type->Kind));
  }
  EXPECT_FALSE(PropIsType(&Host, "Width", tkFloat));
  // Here an unknown name raises, while GetPropInfo answers null for it.
  EXPECT_THROW(PropType(&Host, "Nope"), EPropertyError);
}

TEST(TypInfoProps, EveryKindIsReadAndWrittenThroughItsAccessors)
{
  TTiHost Host, Buddy;
  SetOrdProp(&Host, "Width", 300);
  EXPECT_EQ(Host.FWidth, 300);
  // Must come back as 4294967295; passing through a signed 32-bit value would turn it into -1.
  SetOrdProp(&Host, "Mask", 0xFFFFFFFFLL);
  EXPECT_EQ(GetOrdProp(&Host, "Mask"), 0xFFFFFFFFLL);
  SetOrdProp(&Host, "Accel", 0xE9);
  EXPECT_EQ(GetOrdProp(&Host, "Accel"), 0xE9);  // Char is unsigned
  SetOrdProp(&Host, "WideAccel", 0x3B1);
  EXPECT_EQ(Host.FWideAccel, u'α');
  SetOrdProp(&Host, "Visible", 0);
  EXPECT_FALSE(Host.FVisible);
  SetEnumProp(&Host, "Align", "ALCLIENT");
  EXPECT_EQ(Host.FAlign, alClient);
  EXPECT_EQ(GetEnumProp(&Host, "Align"), "alClient");
  EXPECT_EQ(GetOrdProp(&Host, "Align"), 5);
  SetSetProp(&Host, "Shift", "[ssCtrl,ssAlt]");
  EXPECT_EQ(Host.FShift, (TTiShiftState{ssAlt, ssCtrl}));
  EXPECT_EQ(GetSetProp(&Host, "Shift"), "ssAlt,ssCtrl");
  EXPECT_EQ(GetSetProp(&Host, "Shift", true), "[ssAlt,ssCtrl]");
  // 0x41 is bits 0 and 6, so a set can be written as a number as well as by its names.
  SetOrdProp(&Host, "Shift", 0x41);
  EXPECT_EQ(Host.FShift, (TTiShiftState{ssShift, ssDouble}));
  SetStrProp(&Host, "Caption", "Größe");
  EXPECT_EQ(Host.FCaption, "Größe");
  EXPECT_EQ(GetStrProp(&Host, "Caption"), "Größe");
  SetOrdProp(&Host, "Color", -16777201);
  EXPECT_EQ(Host.FColor, -16777201);
  SetFloatProp(&Host, "Ratio", 0.25L);
  EXPECT_EQ(Host.FRatio, 0.25);
  // A third has no exact binary form, so any step through Double on the way would change the
  // value.
  SetFloatProp(&Host, "Precise", 1.0L / 3);
  EXPECT_EQ(GetFloatProp(&Host, "Precise"), 1.0L / 3);  // Extended all the way
  // Currency holds ten-thousandths: 123456.7 of them is rounded to 123457, that is 12.3457.
  SetFloatProp(&Host, "Price", 12.34567L);
  EXPECT_EQ(Host.FPrice, Currency::FromRaw(123457));  // to 1/10,000
  EXPECT_EQ(GetFloatProp(&Host, "Price"), Currency::FromRaw(123457).ToExtended());
  // Negative and beyond 32 bits, so losing either the sign or the upper half would show.
  SetInt64Prop(&Host, "Big", -(Int64(1) << 40));
  EXPECT_EQ(GetInt64Prop(&Host, "Big"), -(Int64(1) << 40));
  SetVariantProp(&Host, "Tag", Variant("text"));
  EXPECT_EQ(VarToStr(GetVariantProp(&Host, "Tag")), "text");
  SetObjectProp(&Host, "Buddy", &Buddy);
  EXPECT_EQ(Host.FBuddy, &Buddy);
  EXPECT_EQ(GetObjectProp(&Host, "Buddy"), &Buddy);
  EXPECT_EQ(GetObjectProp(&Host, "Buddy", TTiHost::StaticClass()), &Buddy);
  // The class argument acts as a filter: Buddy is a TTiHost and no TTiDerived, so the result is
  // null, although the property is set.
  EXPECT_EQ(GetObjectProp(&Host, "Buddy", TTiDerived::StaticClass()), nullptr);
  SetObjectProp(&Host, "Buddy", nullptr);
  EXPECT_EQ(Host.FBuddy, nullptr);

  // Two different values show that each property passes on its own index: Left writes element 0
  // and Top element 1.
  SetOrdProp(&Host, "Left", 5);
  SetOrdProp(&Host, "Top", 7);
  EXPECT_EQ(Host.FCoords[0], 5);
  EXPECT_EQ(Host.FCoords[1], 7);
  EXPECT_EQ(GetOrdProp(&Host, "Top"), 7);
  EXPECT_EQ(GetPropInfo(&Host, "Top")->Index, 1);
  EXPECT_EQ(GetPropInfo(&Host, "Width")->Index, TPropInfo::NoIndex);
  EXPECT_EQ(GetOrdProp(&Host, "Handle"), 42);

  // A redeclaration with its own accessors.
  TTiDerived Derived;
  SetStrProp(&Derived, "Caption", "x");
  EXPECT_EQ(Derived.FTitle, "Title: x");
  EXPECT_EQ(Derived.FCaption, "");
}

TEST(TypInfoProps, MethodPropertiesCarryCodeAndDataAndHandlerNumbers)
{
  TTiHost Form, Button;
  // A method value pairs the code with the object it runs on. The object is converted to TObject*
  // first, because the data pointer has no type and must hold the address that the call expects.
  TMethod Click{Form.MethodAddress("HostClick"), static_cast<TObject*>(&Form)};
  SetMethodProp(&Button, "OnClick", Click);
  EXPECT_TRUE(SameMethod(GetMethodProp(&Button, "OnClick"), Click));
  // The event belongs to Button, but the handler runs on Form, so it is the count of Form that
  // goes up.
  Button.FOnClick(&Button);
  EXPECT_EQ(Form.Clicks, 1);

  // The code is the number 2 and no address. Such a value must be stored and read back unchanged,
  // yet count as unassigned, so that firing the event does not jump to it.
  TMethod Numbered{reinterpret_cast<void*>(std::uintptr_t(2)), static_cast<TObject*>(&Form)};
  SetMethodProp(&Button, "OnClick", Numbered);
  EXPECT_EQ(GetMethodProp(&Button, "OnClick").Code, Numbered.Code);
  EXPECT_FALSE(Assigned(GetMethodProp(&Button, "OnClick")));
  Button.FOnClick(&Button);  // never called
  EXPECT_EQ(Form.Clicks, 1);
}

TEST(TypInfoProps, DefaultsAndStoredRules)
{
  struct Case { const char* Prop; Integer Host, Derived; };
  // Defaults are plain numbers, with false and alNone as 0. NoDefault is a marker for properties
  // without one, which the derived class brings back for Visible.
  const Case Cases[] = {
      {"Width", 64, 100},
      {"Visible", 1, TPropInfo::NoDefault},
      {"Align", 0, 0},
      {"Shift", 1, 1},  // the set's bits
      {"Cursor", 0, 0},
      {"Mask", TPropInfo::NoDefault, TPropInfo::NoDefault},
      {"Caption", TPropInfo::NoDefault, TPropInfo::NoDefault},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Prop);
    // Looked up on both classes, because a redeclaration in the derived one must not alter the
    // info of the ancestor.
    EXPECT_EQ(GetPropInfo(TTiHost::StaticClass(), C.Prop)->Default, C.Host);
    EXPECT_EQ(GetPropInfo(TTiDerived::StaticClass(), C.Prop)->Default, C.Derived);
  }

  TTiHost Host;
  TTiDerived Derived;
  EXPECT_TRUE(IsStoredProp(&Host, "Width"));
  EXPECT_FALSE(IsStoredProp(&Host, "Handle"));
  EXPECT_TRUE(IsStoredProp(&Host, "Color"));
  Host.FColor = -16777201;
  EXPECT_FALSE(IsStoredProp(&Host, "Color"));
  EXPECT_TRUE(IsStoredProp(&Host, "Visible"));
  EXPECT_FALSE(IsStoredProp(&Derived, "Visible"));
  EXPECT_TRUE(IsStoredProp(&Derived, "Color"));  // the ancestor's rule, on the derived object
  Derived.FColor = -16777201;
  // Takes the info itself instead of a name, and must follow the same rule.
  EXPECT_FALSE(IsStoredProp(&Derived, GetPropInfo(&Derived, "Color")));
  EXPECT_TRUE(GetPropInfo(&Host, "Width")->Writable());
  EXPECT_FALSE(GetPropInfo(&Host, "Handle")->Writable());
}

TEST(TypInfoProps, ABadAccessRaisesTheClassLibrarysErrorAndChangesNothing)
{
  struct Case { const char* What; std::function<void(TTiHost&)> Access; const char* Class; const char* Message; };
  TTiOther Other;
  // The range cases go just past a limit where they can: 6 follows alClient, 2 follows true, 0x80
  // is the first bit without an element, 256 follows the largest Char, and 2 to the 31st follows
  // the largest Integer. 40000 fits a Word but not the signed 16 bits of TCursor. Type errors name
  // the declared type, hence TCaption and not String.
  const Case Cases[] = {
      {"unknown", [](TTiHost& H) { GetOrdProp(&H, "Nope"); }, "EPropertyError", "Property Nope does not exist"},
      {"unknown set", [](TTiHost& H) { SetStrProp(&H, "nope", "x"); }, "EPropertyError",
       "Property nope does not exist"},
      {"string of an Integer", [](TTiHost& H) { GetStrProp(&H, "Width"); }, "EPropertyError",
       "Invalid property type: Integer"},
      {"ordinal of a string", [](TTiHost& H) { SetOrdProp(&H, "Caption", 1); }, "EPropertyError",
       "Invalid property type: TCaption"},
      {"enum of a set", [](TTiHost& H) { GetEnumProp(&H, "Shift"); }, "EPropertyError",
       "Invalid property type: TTiShiftState"},
      {"Int64 of an Integer", [](TTiHost& H) { SetInt64Prop(&H, "Width", 1); }, "EPropertyError",
       "Invalid property type: Integer"},
      {"value of a method", [](TTiHost& H) { GetPropValue(&H, "OnClick"); }, "EPropertyError",
       "Invalid property type: TNotifyEvent"},
      {"read-only", [](TTiHost& H) { SetOrdProp(&H, "Handle", 1); }, "EPropReadOnly", "Property Handle is read-only"},
      {"enum out of range", [](TTiHost& H) { SetOrdProp(&H, "Align", 6); }, "EPropertyConvertError",
       "Invalid property value"},
      {"Boolean out of range", [](TTiHost& H) { SetOrdProp(&H, "Visible", 2); }, "EPropertyConvertError",
       "Invalid property value"},
      {"set beyond its elements", [](TTiHost& H) { SetOrdProp(&H, "Shift", 0x80); }, "EPropertyConvertError",
       "Invalid property value"},
      {"Char out of range", [](TTiHost& H) { SetOrdProp(&H, "Accel", 256); }, "EPropertyConvertError",
       "Invalid property value"},
      {"TCursor out of range", [](TTiHost& H) { SetOrdProp(&H, "Cursor", 40000); }, "EPropertyConvertError",
       "Invalid property value"},
      {"Integer out of range", [](TTiHost& H) { SetOrdProp(&H, "Width", Int64(1) << 31); }, "EPropertyConvertError",
       "Invalid property value"},
      {"enum name", [](TTiHost& H) { SetEnumProp(&H, "Align", "alMiddle"); }, "EPropertyConvertError",
       "Invalid property element: alMiddle"},
      {"set element", [](TTiHost& H) { SetSetProp(&H, "Shift", "[ssShift,ssFoo]"); }, "EPropertyConvertError",
       "Invalid property element: ssFoo"},
      {"object of another class", [&Other](TTiHost& H) { SetObjectProp(&H, "Buddy", &Other); },
       "EPropertyConvertError", "Invalid property value"},
      {"another class's property",
       [&Other](TTiHost&) { GetOrdProp(&Other, GetPropInfo(TTiHost::StaticClass(), "Width")); }, "EPropertyError",
       "Property Width does not exist"},
      {"a descendant's redeclaration",  // its stored rule is TTiDerived's
       [](TTiHost& H) { IsStoredProp(&H, GetPropInfo(TTiDerived::StaticClass(), "Visible")); }, "EPropertyError",
       "Property Visible does not exist"},
  };
  // Turns the values of the properties into one text, so a change to any of them shows. Properties
  // holding an object are left out, and tkProperties already leaves out the events.
  auto Snapshot = [](TTiHost& H) {
    String S;
    for (PPropInfo Info : GetPropList(&H, tkProperties))
      if (Info->PropType()->Kind != tkClass) S += Info->Name + "=" + VarToStr(GetPropValue(&H, Info->Name)) + ";";
    return S;
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // A new object for each case, so that a change made by one case cannot hide in the next.
    TTiHost Host;
    String Before = Snapshot(Host);
    try {
      C.Access(Host);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      // Compares the exact class name, where a catch clause alone would also accept a descendant.
      EXPECT_STREQ(E.ClassName(), C.Class);
      EXPECT_EQ(E.Message(), C.Message);
    }
    EXPECT_EQ(Snapshot(Host), Before);
  }
}

TEST(TypInfoProps, PropValuesAsVariants)
{
  TTiHost Host, Buddy;
  struct Case { const char* Prop; Variant In; TVarType Type; Variant Out; };
  // Writing takes several forms and reading gives one: Width takes 12 or "13" and returns an
  // Integer; Align takes a name or a number and returns the name, so 3 comes back as "alLeft".
  // Mask returns an unsigned type, as 4000000000 is too large for an Integer.
  const Case Cases[] = {
      {"Width", Variant(12), varInteger, Variant(12)},
      {"Width", Variant("13"), varInteger, Variant(13)},
      {"Mask", Variant(4000000000u), varLongWord, Variant(4000000000u)},
      {"Visible", Variant(false), varBoolean, Variant(false)},
      {"Align", Variant("alRight"), varString, Variant("alRight")},
      {"Align", Variant(3), varString, Variant("alLeft")},
      {"Shift", Variant("[ssAlt,ssCtrl]"), varString, Variant("ssAlt,ssCtrl")},
      {"Shift", Variant(2), varString, Variant("ssAlt")},
      {"Caption", Variant("Hello"), varString, Variant("Hello")},
      {"Color", Variant(255), varInteger, Variant(255)},
      {"Ratio", Variant(0.5), varDouble, Variant(0.5)},
      {"Price", Variant(Currency(3)), varCurrency, Variant(Currency(3))},
      {"Born", VarFromDateTime(45000.5), varDate, VarFromDateTime(45000.5)},
      {"Big", Variant(Int64(1) << 40), varInt64, Variant(Int64(1) << 40)},
      {"Tag", Null(), varNull, Null()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Prop);
    SetPropValue(&Host, C.Prop, C.In);
    Variant Out = GetPropValue(&Host, C.Prop);
    EXPECT_EQ(VarType(Out), C.Type);
    // Null is asked for directly and not compared with ==.
    if (C.Type == varNull) EXPECT_TRUE(VarIsNull(Out));
    else EXPECT_TRUE(Out == C.Out) << VarToStr(Out);
  }
  // Relies on the last table entries for each property, which left Align at 3 and Shift at 2.
  // Passing false asks for the number in place of the names.
  EXPECT_TRUE(GetPropValue(&Host, "Align", false) == Variant(3));
  EXPECT_TRUE(GetPropValue(&Host, "Shift", false) == Variant(2u));

  SetPropValue(&Host, "Buddy", VarFromObject(&Buddy));
  EXPECT_EQ(Host.FBuddy, &Buddy);
  EXPECT_EQ(VarToObject(GetPropValue(&Host, "Buddy")), &Buddy);
}

TEST(TypInfoProps, ASwitchedObjectKeepsItsProperties)
{
  // Declared before Host and so destroyed after it, because Host points to this class once it is
  // switched.
  std::unique_ptr<TMetaClass> Form1 = CopyClass(TTiHost::StaticClass(), "TTiForm1");
  TTiHost Host;
  Host.SetClassType(Form1.get());
  // The copied class shares the infos of the original, so the lists are equal pointer by pointer,
  // and access by name still passes the class check.
  EXPECT_EQ(GetPropList(&Host), GetPropList(TTiHost::StaticClass()));
  EXPECT_EQ(GetTypeData(Form1->ClassInfo())->PropCount, Integer(HostProps.size()));
  SetStrProp(&Host, "Caption", "Form1");
  EXPECT_EQ(Host.FCaption, "Form1");
}

namespace TwoAligns {
// The element names repeat those of TTiAlign, which needs a namespace of its own. The type name
// differs, so its info is a separate one.
CORVANE_ENUM(TTiTwoAligns, alNone, alTop);
}  // namespace TwoAligns

// Another module's copy of a declaration (a package's CORVANE_ENUM, _SET, _NAMED_TYPE or _EVENT) makes the
// same info again: it must be the first one, or the writer, comparing by identity, would take a package's
// TDateTime for a plain Double. A different shape under the same name stays a type of its own.
TEST(TypInfo, MakersHandOutOneInfoPerKindNameAndShape)
{
  using namespace ObjectsDetail;
  // Asks the makers directly, with the same name and element text as the declaration above, in
  // place of a second module.
  EXPECT_EQ(EnumTypeInfo("TTiAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient"), TypeInfo<TTiAlign>());
  EXPECT_EQ(SetTypeInfo("TTiShiftState", TypeInfo<TTiShift>()), TypeInfo<TTiShiftState>());
  EXPECT_EQ(NamedTypeInfo("TDateTime", TypeInfo<Double>()), TypeInfo<Named::TDateTime>());
  EXPECT_EQ(NamedTypeInfo("TColor", TypeInfo<Integer>()), TypeInfo<Named::TColor>());
  EXPECT_EQ(EnumTypeInfo("Boolean", "False, True"), TypeInfo<Boolean>());

  EXPECT_NE(TypeInfo<TwoAligns::TTiTwoAligns>(), TypeInfo<TTiAlign>());
  // The name is the same but there are two elements instead of six, so the shape differs and a new
  // info is made.
  EXPECT_NE(EnumTypeInfo("TTiAlign", "alNone, alTop"), TypeInfo<TTiAlign>());
  // The namespace is no part of the name, so the bare type name and the same elements lead to the
  // same info.
  EXPECT_EQ(EnumTypeInfo("TTiTwoAligns", "alNone, alTop"), TypeInfo<TwoAligns::TTiTwoAligns>());
  EXPECT_NE(NamedTypeInfo("TDateTime", TypeInfo<Integer>()), TypeInfo<Named::TDateTime>());
  EXPECT_NE(SetTypeInfo("TTiShiftState", TypeInfo<TTiAlign>()), TypeInfo<TTiShiftState>());
  // The request for a TDateTime over Integer must not have altered the info registered first.
  EXPECT_EQ(TypeInfo<Named::TDateTime>()->Kind, tkFloat);
}
