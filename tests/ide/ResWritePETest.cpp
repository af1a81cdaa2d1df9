// The resource tool's PE reader and rewrite on small libraries the mingw-w64 tools made (resfixtures/make.sh):
// the reader against wrestool's listing and bytes; the rewrite of first, middle and last data, longer, equal,
// shorter and empty, checked by wrestool, objdump and an independent header reader (resfixtures/peheaders.py),
// later data moved by exactly the difference; the files our rewrite refuses and the faults of damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ResFuzzing.h"
#include "ide/ResWritePE.h"
#include "platform/rtl/ByteOrder.h"
#include "support/TestSupport.h"

using namespace ResWritePE;

namespace {

using TBytes = std::vector<Byte>;

TBytes ReadFile(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return TBytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Path, const TBytes& Bytes)
{
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
}

TBytes Fixture(const std::string& Name) { return ReadFile(SourcePath("tests/ide/resfixtures/" + Name)); }

// The independent readers (wrestool, objdump, Python) are Unix programs: the native build runs the tests
// that use them.
#ifdef _WIN32
#define SKIP_WITHOUT_UNIX_READERS() GTEST_SKIP() << "the independent readers run in the native build"
#else
#define SKIP_WITHOUT_UNIX_READERS() (void)0
#endif

// The output and exit status of a shell command.
std::pair<std::string, int> Shell(const std::string& Command)
{
  FILE* P = popen(Command.c_str(), "r");
  if (!P) return {"", -1};
  std::string Out;
  char Buf[4096];
  for (size_t N; (N = fread(Buf, 1, sizeof Buf, P)) > 0;) Out.append(Buf, N);
  const int Status = pclose(P);
  return {Out, Status};
}

std::string Narrow(const WideString& S) { return std::string(S.begin(), S.end()); }
std::string IdText(const TResId& Id) { return Id.IsString ? "'" + Narrow(Id.Name) + "'" : std::to_string(Id.Id); }

// A resource as wrestool lists it: "--type=10 --name='TFORM1' --language=1033 size=19". (wrestool shows
// the string name of a resource under a string type as the type's string.)
std::string Listed(const TResource& R)
{
  const TResId& Name = R.Key.Type.IsString && R.Key.Name.IsString ? R.Key.Type : R.Key.Name;
  return "--type=" + IdText(R.Key.Type) + " --name=" + IdText(Name) +
         " --language=" + std::to_string(R.Key.Language) + " size=" + std::to_string(R.Size);
}

std::set<std::string> WrestoolListing(const std::string& File)
{
  const auto [Out, Status] = Shell("wrestool -l '" + File + "'");
  EXPECT_EQ(Status, 0) << Out;
  std::set<std::string> Lines;
  std::istringstream In(Out);
  for (std::string Line; std::getline(In, Line);) {
    const auto Open = Line.find(" ["), Size = Line.find("size=");
    if (Open == std::string::npos || Size == std::string::npos) continue;
    Lines.insert(Line.substr(0, Open) + " " + Line.substr(Size, Line.find(']', Size) - Size));
  }
  return Lines;
}

std::string WrestoolBytes(const std::string& File, const TResource& R)
{
  auto Arg = [](const TResId& Id) { return Id.IsString ? Narrow(Id.Name) : std::to_string(Id.Id); };
  return Shell("wrestool -x --raw --type='" + Arg(R.Key.Type) + "' --name='" + Arg(R.Key.Name) +
               "' --language=" + std::to_string(R.Key.Language) + " '" + File + "'")
      .first;
}

// Our reader agrees with wrestool on File: the same keys and sizes, the same bytes.
void ExpectReadersAgree(const std::string& File)
{
  const TBytes Bytes = ReadFile(File);
  const std::vector<TResource> Ours = ReadResources(Bytes.data(), Bytes.size());
  std::set<std::string> Mine;
  for (const TResource& R : Ours) {
    Mine.insert(Listed(R));
    EXPECT_EQ(WrestoolBytes(File, R),
              std::string(reinterpret_cast<const char*>(Bytes.data()) + R.FileOffset, R.Size))
        << Listed(R);
  }
  EXPECT_EQ(Mine, WrestoolListing(File)) << File;
}

// The problems the independent header reader finds in Files ('' for none); objdump must read them too.
std::string HeaderProblem(const std::vector<std::string>& Files)
{
  std::string Names;
  for (const std::string& F : Files) Names += " '" + F + "'";
  const auto [Out, Status] = Shell("python3 '" + SourcePath("tests/ide/resfixtures/peheaders.py") + "'" + Names);
  if (Status != 0) return Out.empty() ? "peheaders.py failed" : Out;
  const auto Dump = Shell("x86_64-w64-mingw32-objdump -p" + Names + " >/dev/null 2>&1");
  return Dump.second == 0 ? "" : "objdump refuses a file";
}
std::string HeaderProblem(const std::string& File) { return HeaderProblem(std::vector<std::string>{File}); }

// A type or name in a key: a number or a string.
struct TIdArg {
  TResId Id;
  TIdArg(int Number) { Id.Id = Word(Number); }
  TIdArg(const char* Name)
  {
    Id.IsString = true;
    for (const char* C = Name; *C; ++C) Id.Name += char16_t(*C);
  }
};

TResKey Key(const TIdArg& Type, const TIdArg& Name, Word Language = 1033) { return {Type.Id, Name.Id, Language}; }

}  // namespace

TEST(ResWritePE, ReaderAgreesWithWrestool)
{
  SKIP_WITHOUT_UNIX_READERS();
  for (const char* Name : {"res32.dll", "res64.dll", "res32reloc.dll"}) {
    SCOPED_TRACE(Name);
    ExpectReadersAgree(SourcePath(std::string("tests/ide/resfixtures/") + Name));
    const TBytes Bytes = Fixture(Name);
    const auto List = ReadResources(Bytes.data(), Bytes.size());
    // The keys the test files were made with, the string-named type and both languages among them.
    for (const TResKey& K : {Key(10, "TFORM1"), Key(10, "TPROBEFORM"), Key(10, "PLAIN"), Key(10, "PLAIN", 1031),
                             Key(10, 42), Key(2, "PICTURE"), Key(6, 1), Key("TYPED", "MYTYPE")})
      EXPECT_GE(FindResource(List, K), 0) << Narrow(K.Type.Name) << "/" << Narrow(K.Name.Name);
  }
}

// Every resource of two libraries, as the first, middle or last data, replaced by longer, equal, shorter and
// empty data: the file is sound by every reader, the resource holds the new bytes, the others their old ones,
// and every later data RVA moved by exactly the difference.
TEST(ResWritePE, RewriteTable)
{
  SKIP_WITHOUT_UNIX_READERS();
  const std::string Dir = ScratchDir();
  std::vector<std::string> Files;
  for (const char* Name : {"res32.dll", "res64.dll"}) {
    const TBytes Old = Fixture(Name);
    const auto Before = ReadResources(Old.data(), Old.size());
    for (const TResource& Target : Before) {
      for (Integer Change : {100, 0, -3, -Integer(Target.Size)}) {
        SCOPED_TRACE(std::string(Name) + " " + Listed(Target) + " change " + std::to_string(Change));
        TBytes NewData(std::size_t(Integer(Target.Size) + Change));
        for (std::size_t I = 0; I < NewData.size(); ++I) NewData[I] = Byte('a' + I % 26);
        const TBytes Written = RewriteResource(Old.data(), Old.size(), Target.Key, NewData.data(), NewData.size());
        EXPECT_NO_THROW(CheckWritten(Old.data(), Old.size(), Written.data(), Written.size(), Target.Key,
                                     NewData.data(), NewData.size()));
        const auto After = ReadResources(Written.data(), Written.size());
        ASSERT_EQ(After.size(), Before.size());
        for (std::size_t I = 0; I < Before.size(); ++I) {
          const bool Later = Before[I].Rva >= Target.Rva + Target.Size && !(Before[I].Key == Target.Key);
          EXPECT_EQ(After[I].Rva, Before[I].Rva + (Later ? Change : 0)) << Listed(Before[I]);
        }
        const std::string File = Dir + "/out" + std::to_string(Files.size()) + ".dll";
        WriteFile(File, Written);
        Files.push_back(File);
        const auto Index = FindResource(After, Target.Key);
        EXPECT_EQ(WrestoolBytes(File, After[Index]), std::string(NewData.begin(), NewData.end()));
        // The same data again: the same file.
        EXPECT_EQ(RewriteResource(Written.data(), Written.size(), Target.Key, NewData.data(), NewData.size()),
                  Written);
      }
    }
  }
  EXPECT_EQ(HeaderProblem(Files), "");
}

TEST(ResWritePE, GrowingAndShrinkingFollowTheHeaders)
{
  SKIP_WITHOUT_UNIX_READERS();
  const TBytes Old = Fixture("res32.dll");
  const TResKey Form = Key(10, "TFORM1");
  const TBytes Big(5000, 'x');
  const TBytes Grown = RewriteResource(Old.data(), Old.size(), Form, Big.data(), Big.size());
  EXPECT_GE(Grown.size(), Old.size() + 5000 - 19);
  EXPECT_EQ(Grown.size() % 512, 0u);  // the file alignment of the test files
  const std::string File = ScratchDir() + "/grown.dll";
  WriteFile(File, Grown);
  EXPECT_EQ(HeaderProblem(File), "");
  ExpectReadersAgree(File);
  // Back to the old data: the old file size again.
  const auto List = ReadResources(Old.data(), Old.size());
  const TResource& Stored = List[FindResource(List, Form)];
  const TBytes Small(Old.begin() + Stored.FileOffset, Old.begin() + Stored.FileOffset + Stored.Size);
  const TBytes Back = RewriteResource(Grown.data(), Grown.size(), Form, Small.data(), Small.size());
  EXPECT_EQ(Back.size(), Old.size());
  EXPECT_NO_THROW(CheckWritten(Old.data(), Old.size(), Back.data(), Back.size(), Form, Small.data(), Small.size()));
}

TEST(ResWritePE, SetChecksumIsRecomputed)
{
  SKIP_WITHOUT_UNIX_READERS();
  TBytes Old = Fixture("res64.dll");
  const std::size_t Field = ReadLE32(&Old[60]) + 24 + 64;
  const Cardinal Sum = PEChecksum(Old.data(), Old.size(), Field);
  for (int I = 0; I < 4; ++I) Old[Field + I] = Byte(Sum >> (8 * I));
  const std::string Dir = ScratchDir();
  WriteFile(Dir + "/before.dll", Old);
  ASSERT_EQ(HeaderProblem(Dir + "/before.dll"), "");  // our checksum is the one the independent reader computes
  const TBytes NewData(777, 'q');
  const TBytes Written = RewriteResource(Old.data(), Old.size(), Key(10, "PLAIN", 1031), NewData.data(), NewData.size());
  WriteFile(Dir + "/after.dll", Written);
  EXPECT_EQ(HeaderProblem(Dir + "/after.dll"), "");
  EXPECT_NE(ReadLE32(&Written[Field]), Sum);
}

// Damaged files and files our rewrite does not serve: a clear error with its code, never a wrong file.
TEST(ResWritePE, RefusalsAndFaults)
{
  const TBytes Good = Fixture("res32.dll");
  const std::size_t Root = 0xa00;  // res32.dll's resource section in the file
  ASSERT_EQ(ReadLE32(&Good[Root + 12]), 1u + (3u << 16));  // one named type, three numeric ones
  auto Patched = [&](std::size_t At, Cardinal Value) {
    TBytes B = Good;
    for (int I = 0; I < 4; ++I) B[At + I] = Byte(Value >> (8 * I));
    return B;
  };
  auto Cut = [&](std::size_t Size) { return TBytes(Good.begin(), Good.begin() + Size); };
  TBytes Appended = Good;
  Appended.insert(Appended.end(), 512, 'z');
  const std::string Invalid = "Invalid file format\r\nError code : 193";
  struct TCase {
    const char* What;
    TBytes File;
    const char* Message;  // nullptr: Invalid
    bool ReadsFine;       // only the rewrite refuses
  };
  const std::vector<TCase> Cases = {
      {"a text file", Fixture("notpe.txt"), nullptr, false},
      {"cut in the DOS header", Cut(40), nullptr, false},
      {"cut in the NT headers", Cut(0x90), nullptr, false},
      {"cut in the section table", Cut(0x1a0), nullptr, false},
      {"cut in the resources", Cut(Good.size() - 100), nullptr, false},
      {"a type pointing back at the root", Patched(Root + 0x14, 0x80000000u), nullptr, false},
      {"a type's table outside the section", Patched(Root + 0x14, 0x80000000u | 0x7ffff000u), nullptr, false},
      {"a type's name outside the section", Patched(Root + 0x10, 0x80000000u | 0x10000u), nullptr, false},
      {"a type whose entry is data", Patched(Root + 0x14, 0x20), nullptr, false},
      {"the resource directory outside every section", Patched(0x80 + 24 + 96 + 16, 0x9000), nullptr, false},
      {"data after the resource section", Appended,
       "Can't rewrite the resources of this file: data follows its resource section\r\nError code : 193", true},
      {"a section after the resources", Fixture("res32reloc.dll"),
       "Can't rewrite the resources of this file: its resource section is not the last section\r\nError code : 193",
       true},
  };
  ASSERT_EQ(ReadLE32(&Good[0x80 + 24 + 96 + 16]), 0x4000u);  // the resource directory's RVA
  const TBytes Data = {'T', 'P', 'F', '0'};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    if (C.ReadsFine) EXPECT_FALSE(ReadResources(C.File.data(), C.File.size()).empty());
    else EXPECT_THROW(ReadResources(C.File.data(), C.File.size()), EResourceFile);
    // The rewrite in place refuses before it touches a byte.
    TBytes File = C.File;
    try {
      RewriteResourceInPlace(File, Key(10, "TFORM1"), Data.data(), Data.size());
      ADD_FAILURE() << "rewritten";
    } catch (const EResourceFile& E) {
      EXPECT_EQ(E.Message(), C.Message ? C.Message : Invalid);
      EXPECT_EQ(E.Code, ErrorBadExeFormat);
    }
    EXPECT_TRUE(File == C.File);
  }
  // A key the file lacks, by type, name or language: the name alone does not find it.
  for (const TResKey& K : {Key(2, "TFORM1"), Key(10, "TFORM2"), Key(10, "TFORM1", 1031), Key(10, 43)}) {
    try {
      RewriteResource(Good.data(), Good.size(), K, Data.data(), Data.size());
      ADD_FAILURE() << "rewritten";
    } catch (const EResourceFile& E) {
      EXPECT_EQ(E.Message(), "Resource not found\r\nError code : 1814");
    }
  }
}

// A bitmap named like a form: only the RCDATA is replaced, matched by type, name and language.
TEST(ResWritePE, MatchesTypeNameAndLanguage)
{
  const TBytes Old = Fixture("res64.dll");
  const TBytes NewData(40, 'n');
  const TBytes Written = RewriteResource(Old.data(), Old.size(), Key(10, "PLAIN", 1031), NewData.data(), NewData.size());
  const auto Before = ReadResources(Old.data(), Old.size()), After = ReadResources(Written.data(), Written.size());
  const auto English = FindResource(After, Key(10, "PLAIN", 1033));
  EXPECT_EQ(std::string(Written.begin() + After[English].FileOffset, Written.begin() + After[English].FileOffset + After[English].Size),
            "not a form, just some bytes");
  EXPECT_EQ(After[FindResource(After, Key(10, "PLAIN", 1031))].Size, 40u);
  // The written file's check notices a wrong result: another key's bytes changed.
  TBytes Damaged = Written;
  Damaged[After[English].FileOffset] ^= 1;
  EXPECT_THROW(CheckWritten(Old.data(), Old.size(), Damaged.data(), Damaged.size(), Key(10, "PLAIN", 1031),
                            NewData.data(), NewData.size()),
               EResourceFile);
}

// The inputs kept for the fuzz entry (tests/fuzz/ResourcesFuzz.cpp), replayed through the same checks.
TEST(ResWritePEFuzzInputs, KeptInputsPass)
{
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/ide/fuzz-inputs/resources"))) {
    std::ifstream F(Entry.path(), std::ios::binary);
    const String Input((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ResFuzzing::ResourcesUntrusted(Input), "") << Entry.path();
    ++Files;
  }
  EXPECT_GE(Files, 3);
}
