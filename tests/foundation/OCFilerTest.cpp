// The property filer: its byte format, reading through a header into another version of a class, its
// errors, and colour-scheme files that are damaged in every way a single byte or a cut can damage them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>

#include "SchemeClasses.h"
#include "support/TestSupport.h"
#include "foundation/OCFiler.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysUtils.h"

using namespace SchemeTest;

namespace {

// Expected bytes, built field by field.
struct TBytes {
  String B;
  TBytes& U8(Integer V)
  {
    B += char(V);
    return *this;
  }
  TBytes& I32(Integer V)
  {
    for (int I = 0; I < 4; ++I) B += char(Cardinal(V) >> (8 * I));
    return *this;
  }
  TBytes& Str(const String& S)  // a short string: tag 6, its length, its bytes; '' is tag 0
  {
    if (S.empty()) return U8(0);
    U8(6).U8(Integer(S.size()));
    B += S;
    return *this;
  }
  TBytes& Block(const TBytes& Data)  // size, CRC, the data
  {
    I32(Integer(Data.B.size())).I32(Integer(Crc32(Data.B.data(), Integer(Data.B.size()))));
    B += Data.B;
    return *this;
  }
};

// A class with one property of each encoding.
CORVANE_ENUM(TProbeKind, pkNone, pkOne, pkTwo, pkThree);
CORVANE_SET(TProbeKinds, TProbeKind);

class TProbe : public TPersistent {
  CORVANE_CLASS(TProbe, TPersistent, "OCFilerTest")
public:
  ShortInt FSByte = 0;
  SmallInt FSWord = 0;
  Word FUWord = 0;
  Cardinal FULong = 0;
  Char FChar = 'x';
  Extended FReal = 0;
  String FText;
  TProbeKinds FKinds;
  TSchemeFont* FSub = nullptr;  // not owned
  TCollection* FItems = nullptr;
};

class TEmpty : public TPersistent {
  CORVANE_CLASS(TEmpty, TPersistent, "OCFilerTest")
};

class TEmptyItem : public TCollectionItem {
  CORVANE_CLASS(TEmptyItem, TCollectionItem, "OCFilerTest")
public:
  using TCollectionItem::TCollectionItem;
};

class TWithEvent : public TPersistent {
  CORVANE_CLASS(TWithEvent, TPersistent, "OCFilerTest")
public:
  TNotifyEvent FOnChange;
};

class TFlag : public TPersistent {
  CORVANE_CLASS(TFlag, TPersistent, "OCFilerTest")
public:
  bool FOn = false;
};

}  // namespace

// Two versions of one class, as a file written by one is read by the other.
namespace V1 {
class TVersioned : public TPersistent {
  CORVANE_CLASS(TVersioned, TPersistent, "OCFilerTest")
public:
  Integer FA = 1;
  String FB = "b";
  Integer FT = 7;
};
}  // namespace V1
namespace V2 {
class TVersioned : public TPersistent {
  CORVANE_CLASS(TVersioned, TPersistent, "OCFilerTest")
public:
  String FB;
  Integer FC = 42;
  String FT = "kept";
};
}  // namespace V2

CORVANE_PUBLISHED(TProbe, C)
{
  C.Property("SByte", &TProbe::FSByte, &TProbe::FSByte);
  C.Property("SWord", &TProbe::FSWord, &TProbe::FSWord);
  C.Property("UWord", &TProbe::FUWord, &TProbe::FUWord);
  C.Property("ULong", &TProbe::FULong, &TProbe::FULong);
  C.Property("Char", &TProbe::FChar, &TProbe::FChar);
  C.Property("Real", &TProbe::FReal, &TProbe::FReal);
  C.Property("text", &TProbe::FText, &TProbe::FText);  // sorted without regard to case
  C.Property("Kinds", &TProbe::FKinds, &TProbe::FKinds);
  C.Property("Sub", &TProbe::FSub, &TProbe::FSub);
  C.Property("Items", &TProbe::FItems, &TProbe::FItems);
}
CORVANE_PUBLISHED(TEmpty, C) {}
CORVANE_PUBLISHED(TEmptyItem, C) {}
CORVANE_PUBLISHED(TWithEvent, C) { C.Property("OnChange", &TWithEvent::FOnChange, &TWithEvent::FOnChange); }
CORVANE_PUBLISHED(TFlag, C) { C.Property("On", &TFlag::FOn, &TFlag::FOn); }
CORVANE_PUBLISHED(V1::TVersioned, C)
{
  C.Property("A", &V1::TVersioned::FA, &V1::TVersioned::FA);
  C.Property("B", &V1::TVersioned::FB, &V1::TVersioned::FB);
  C.Property("T", &V1::TVersioned::FT, &V1::TVersioned::FT);
}
CORVANE_PUBLISHED(V2::TVersioned, C)
{
  C.Property("B", &V2::TVersioned::FB, &V2::TVersioned::FB);
  C.Property("C", &V2::TVersioned::FC, &V2::TVersioned::FC);
  C.Property("T", &V2::TVersioned::FT, &V2::TVersioned::FT);
}

namespace {

String Written(TObject* Obj)
{
  TStringStream S;
  TOCFiler(&S).WriteObject(Obj);
  return S.DataString();
}

void ReadInto(const String& Bytes, TObject* Obj)
{
  TStringStream S(Bytes);
  TOCFiler(&S).ReadObject(Obj);
}

String SchemeFile(TCollection* Styles)
{
  TStringStream S;
  WriteCollectionFile(S, Styles);
  return S.DataString();
}

// The message of what Action raises, '' when it raises nothing.
template <class F>
String MessageOf(F Action)
{
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return String();
}

}  // namespace

TEST(OCFiler, Crc32IsTheStandardOne)
{
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
#ifndef _WIN32
  // gzip's trailer holds the CRC-32 of the data, computed by another program.
  std::mt19937 Random(17);
  const String Dir = ScratchDir();
  for (int Length : {1, 255, 4096, 70001}) {
    String Data(size_t(Length), '\0');
    for (char& C : Data) C = char(Random());
    const String Path = Dir + "/crc.bin";
    std::ofstream(Path, std::ios::binary) << Data;
    FILE* Gzip = popen(("gzip -c " + Path).c_str(), "r");
    ASSERT_TRUE(Gzip);
    String Packed;
    char Buf[4096];
    for (size_t N; (N = fread(Buf, 1, sizeof Buf, Gzip)) > 0;) Packed.append(Buf, N);
    ASSERT_EQ(pclose(Gzip), 0);
    ASSERT_GE(Packed.size(), 8u);
    const auto* T = reinterpret_cast<const unsigned char*>(Packed.data() + Packed.size() - 8);
    const Cardinal Trailer = T[0] | T[1] << 8 | T[2] << 16 | Cardinal(T[3]) << 24;
    EXPECT_EQ(Crc32(Data.data(), Length), Trailer) << Length;
  }
#endif
}

// One object of every encoding, byte for byte, in ascending order of name; and read back.
TEST(OCFiler, ValuesAreEncodedInNameOrder)
{
  TSchemeFont Sub;
  Sub.SetHeight(-9);
  Sub.SetStyle({ssBold, ssStrikeOut});
  TCollection Items(TEmptyItem::StaticClass());
  Items.Add();
  TProbe P;
  P.FSByte = -2;
  P.FSWord = -300;
  P.FUWord = 0xABCD;
  P.FULong = 0xFFFFFFFE;
  P.FReal = 1.5;
  P.FText = String(256, 'q');
  P.FKinds = {pkNone, pkThree};
  P.FSub = &Sub;
  P.FItems = &Items;

  TBytes Font;
  Font.U8(1)                       // Charset, a Byte
      .I32(0)                      // Color
      .I32(-9)                     // Height
      .Str("Courier")              // Name
      .U8(0)                       // Pitch
      .U8(11).Str("ssBold").Str("ssStrikeOut").U8(0);  // Style; Size is not stored
  TBytes Data;
  Data.U8('x')                                       // Char
      .U8(14).I32(1).Block(TBytes())                 // Items: a collection of one item with nothing stored
      .U8(11).Str("pkNone").Str("pkThree").U8(0);    // Kinds: a set with the elements 0 and 3
  Data.B += String("\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F", 10);  // Real: 1.5 as an extended
  Data.U8(0xFE)                                      // SByte: -2 in one byte
      .U8(9).Block(Font)                             // Sub: an object block
      .U8(0xD4).U8(0xFE)                             // SWord: -300 in two bytes
      .U8(12).I32(256);                              // text: 256 characters take tag 12 and an Int32 length
  Data.B += String(256, 'q');
  Data.I32(Integer(0xFFFFFFFE))                      // ULong
      .U8(0xCD).U8(0xAB);                            // UWord
  EXPECT_EQ(Written(&P), TBytes().Block(Data).B);

  TSchemeFont Sub2;
  TCollection Items2(TEmptyItem::StaticClass());
  TProbe Q;
  Q.FSub = &Sub2;
  Q.FItems = &Items2;
  ReadInto(Written(&P), &Q);
  EXPECT_EQ(Q.FSByte, -2);
  EXPECT_EQ(Q.FSWord, -300);
  EXPECT_EQ(Q.FUWord, 0xABCD);
  EXPECT_EQ(Q.FULong, 0xFFFFFFFEu);
  EXPECT_EQ(Q.FReal, 1.5);
  EXPECT_EQ(Q.FText, P.FText);
  EXPECT_EQ(Q.FKinds, P.FKinds);
  EXPECT_TRUE(Sub2 == Sub);
  EXPECT_EQ(Items2.Count(), 1);

  // An empty string is the byte 0 alone; nil is 13, and reading it sets nil.
  P.FText.clear();
  P.FSub = nullptr;
  const String Bytes = Written(&P);
  EXPECT_NE(Bytes.find(String("\xFE\x0D\xD4\xFE\x00", 5)), String::npos);
  ReadInto(Bytes, &Q);
  EXPECT_EQ(Q.FSub, nullptr);
  EXPECT_EQ(Q.FText, "");

  // An object with no stored properties is a block of size 0 and CRC 0.
  TEmpty E;
  EXPECT_EQ(Written(&E), String(8, '\0'));
  ReadInto(String(8, '\0'), &E);
}

// A file written by one version of a class read into the next: A is gone (skipped), B read, C new (kept),
// T changed from Integer to String (skipped, not misread).
TEST(OCFiler, AHeaderCarriesFilesAcrossVersionsOfAClass)
{
  V1::TVersioned Old;
  Old.FB = "from the file";
  TStringStream S;
  {
    TOCFiler W(&S);
    const TClass Classes[] = {V1::TVersioned::StaticClass()};
    W.WriteHeader(Classes);
    W.WriteObject(&Old);
    W.WriteObject(&Old);
  }
  S.SetPosition(0);
  TOCFiler R(&S);
  ocfiler::TClassInfos* Header = R.ReadHeader();
  ASSERT_EQ(Header->Count(), 1);
  EXPECT_EQ(Header->Items(0)->Name(), "TVersioned");
  ASSERT_EQ(Header->Items(0)->PropList()->Count(), 3);
  EXPECT_EQ(Header->Items(0)->PropList()->Items(2)->PropType(), "Integer");
  V2::TVersioned New;
  R.ReadObject(&New);
  EXPECT_EQ(New.FB, "from the file");
  EXPECT_EQ(New.FC, 42);
  EXPECT_EQ(New.FT, "kept");
  // Writing a V2 object through V1's header: its T no longer matches.
  TStringStream Out;
  TOCFiler W(&Out);
  const TClass Classes[] = {V1::TVersioned::StaticClass()};
  W.WriteHeader(Classes);
  const Int64 AfterHeader = Out.Size();
  EXPECT_EQ(MessageOf([&] { W.WriteObject(&New); }), "Property type changed");
  EXPECT_EQ(Out.Size(), AfterHeader);  // nothing of the block that failed
}

// The header records an ordinal type for ordinal properties only: for any other kind the class library's
// "first byte of the type data" is no property of the file.
TEST(OCFiler, TheHeaderDescribesEachPropertyFieldByField)
{
  TStringStream S;
  const TClass Classes[] = {TSchemeStyle::StaticClass()};
  TOCFiler(&S).WriteHeader(Classes);
  auto Prop = [](const String& Name, Integer OrdType, Integer Kind, const String& Type) {
    TBytes D;
    D.Str(Name).U8(OrdType).U8(Kind).Str(Type);  // Name, OrdType, PropKind, PropType
    return D;
  };
  TBytes Props;
  Props.I32(3)
      .Block(Prop("Color", 4 /*otSLong*/, 1 /*tkInteger*/, "Integer"))
      .Block(Prop("Font", 0, 7 /*tkClass*/, "TSchemeFont"))
      .Block(Prop("Name", 0, 10 /*tkLString*/, "String"));
  TBytes Info;
  Info.Str("TSchemeStyle").U8(14);  // Name, then PropList as a collection
  Info.B += Props.B;
  TBytes Infos;
  Infos.I32(1).Block(Info);  // no properties of its own, one class
  EXPECT_EQ(S.DataString(), TBytes().Block(Infos).B);
}

TEST(OCFiler, SchemesRoundTrip)
{
  auto Styles = SampleScheme();
  const String File = SchemeFile(Styles.get());
  auto Read = std::make_unique<TCollection>(TSchemeStyle::StaticClass());
  TStringStream S(File);
  ReadCollectionFile(S, Read.get());
  EXPECT_EQ(Describe(*Read), Describe(*Styles));
  EXPECT_EQ(SchemeFile(Read.get()), File);
}

// A scheme file damaged by any one byte, at any value, or cut anywhere, is refused with the filer's
// message and the styles stay as they were.
TEST(OCFiler, EveryDamagedSchemeIsRefusedAndChangesNothing)
{
  const String File = SchemeFile(SampleScheme(1).get());
  auto Styles = SampleScheme();
  Styles->Items(0)->SetDisplayName("x");
  const String Before = Describe(*Styles);
  const std::vector<String> Messages = {"CRC Error", "Stream read error", "Invalid stream format"};
  // What: the damage, said only when it was not refused.
  auto Refused = [&](const String& Bytes, const std::function<String()>& What) {
    TStringStream S(Bytes);
    const String Message = MessageOf([&] { ReadCollectionFile(S, Styles.get()); });
    if (std::find(Messages.begin(), Messages.end(), Message) == Messages.end() || Describe(*Styles) != Before)
      ADD_FAILURE() << What() << ": " << Message;
  };
  for (size_t Length = 0; Length < File.size(); ++Length)
    Refused(File.substr(0, Length), [&] { return Format("cut at %d", {Integer(Length)}); });
  Refused(File + '\0', [] { return "a byte after the last block"; });
#ifdef _WIN32
  const int Step = 51;  // under Wine a sample of the values: the native run tries them all
#else
  const int Step = 1;
#endif
  for (size_t Offset = 0; Offset < File.size(); ++Offset)
    for (int Value = 0; Value < 256; Value += Step) {
      if (char(Value) == File[Offset]) continue;
      String Bytes = File;
      Bytes[Offset] = char(Value);
      Refused(Bytes, [&] { return Format("byte %d := %d", {Integer(Offset), Value}); });
      if (HasFailure()) return;
    }
}

// The filer's failures, each with the message a user would see.
TEST(OCFiler, FailuresSayWhatWentWrong)
{
  TEmpty Empty;
  TWithEvent Event;
  TFlag Flag;
  const struct {
    const char* Case;
    std::function<void()> Action;
    const char* Message;
  } Cases[] = {
      {"no stream", [&] { TOCFiler(nullptr).WriteObject(&Empty); }, "Stream not assigned"},
      {"no stream to read", [&] { TOCFiler(nullptr).ReadObject(&Empty); }, "Stream not assigned"},
      {"rollback without a transaction", [] { TOCFiler(nullptr).Rollback(); }, "No transactions were started"},
      {"rollback on a memory stream",
       [] {
         TMemoryStream M;
         TOCFiler F(&M);
         F.BeginTransaction();
         F.Rollback();
       },
       "Rollback unsupported for TMemoryStream class"},
      {"an event", [&] { Written(&Event); }, "Unsupported property type - TNotifyEvent"},
      {"a string with another tag", [] { TStringStream S(String("\x07", 1)); TOCFiler(&S).ReadString(); },
       "Invalid property value"},
      {"a changed byte", [&] { ReadInto(TBytes().I32(1).I32(0).U8(1).B, &Flag); }, "CRC Error"},
      {"a block past the end", [&] { ReadInto(TBytes().I32(100).I32(0).B, &Flag); }, "Stream read error"},
      {"a negative size", [&] { ReadInto(TBytes().I32(-1).I32(0).B, &Flag); }, "Stream read error"},
      {"a string longer than what is left",
       [] { TStringStream S(TBytes().U8(12).I32(0x7FFFFFFF).B); TOCFiler(&S).ReadString(); }, "Stream read error"},
      {"a count larger than what is left",
       [] {
         TStringStream S(TBytes().I32(0x10000000).B);
         TCollection C(TEmptyItem::StaticClass());
         TOCFiler(&S).ReadCollection(&C);
       },
       "Stream read error"},
      // A value the property cannot hold fails as itself, not as a failed rollback.
      {"a Boolean of 2", [&] { ReadInto(TBytes().Block(TBytes().U8(2)).B, &Flag); }, "Invalid property value"},
  };
  for (const auto& C : Cases) EXPECT_EQ(MessageOf(C.Action), C.Message) << C.Case;
}

// A transaction on a file: Rollback cuts what was written after it.
TEST(OCFiler, RollbackCutsAFileBackToTheTransaction)
{
  const String Path = ScratchDir() + "/transaction.bin";
  TFileStream File(Path, fmCreate);
  TOCFiler F(&File);
  F.WriteInteger(1);
  F.BeginTransaction();
  F.WriteString("discarded");
  F.Rollback();
  EXPECT_EQ(File.Size(), 4);
  EXPECT_EQ(File.Position(), 4);
}

// Inputs the fuzz entry (tests/fuzz/SchemeFuzz.cpp) found failing, and its seeds.
TEST(OCFiler, KeptSchemeInputsAreReadSafely)
{
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/foundation/scheme-inputs"))) {
    std::ifstream F(Entry.path(), std::ios::binary);
    String Input((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadSchemeUntrusted(Input), "") << Entry.path();
    ++Files;
  }
  EXPECT_GT(Files, 0);
}
