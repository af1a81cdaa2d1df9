// The page list: records written and found again, page files saved and loaded, and damaged files refused
// whole, with the list as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "PageFileTesting.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysSave.h"
#include "report/rpconst.h"
#include "report/rpprntrClock.h"
#include "report/rpprntrPages.h"
#include "support/TestSupport.h"

using namespace PageFileTesting;
namespace fs = std::filesystem;

namespace {

// The clock and the expected file share this value, which lets a saved file be compared byte for
// byte, its date included.
constexpr double FixedDate = 45000.25;
TDateTime FixedClock() { return FixedDate; }

// A file that can't be opened gives an empty vector, which the comparisons then report as a
// difference.
TBytes ReadFile(const std::string& Name)
{
  std::ifstream In(fs::u8path(Name), std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(In), {});
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the next line can already open the file.
void WriteFile(const std::string& Name, const TBytes& Bytes)
{
  std::ofstream(fs::u8path(Name), std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                          std::streamsize(Bytes.size()));
}

// Names without their folder, in a set, so the order in which the system lists them doesn't
// matter.
std::set<std::string> FilesIn(const std::string& Dir)
{
  std::set<std::string> Names;
  for (const auto& E : fs::directory_iterator(fs::u8path(Dir))) Names.insert(E.path().filename().string());
  return Names;
}

// A page that GetPage refuses comes back as an empty vector. That can't be mistaken for a page,
// since the smallest EMF used here already has a header of 88 bytes.
TBytes PageBytes(TRPPageList& List, Integer N)
{
  TMemoryStream Page;
  if (!List.GetPage(N, Page)) return {};
  auto* P = static_cast<const unsigned char*>(Page.Memory());
  return TBytes(P, P + Page.Size());
}

// Each page has its own text and length, so a wrong page or a link computed from another page's
// size shows. Page 1 has 22 + 37 = 59 characters, padded to 60, which makes an EMF of 88 + 12 + 60
// + 20 = 180 bytes.
std::vector<TBytes> SamplePages(int Count)
{
  std::vector<TBytes> Pages;
  for (int I = 1; I <= Count; ++I)
    Pages.push_back(SmallEmf("Page " + std::to_string(I) + " of the sample, " + std::string(size_t(I) * 37, char('a' + I))));
  return Pages;
}

// A run's page list over its own store, holding Pages.
struct TRun {
  // Declared before List, which holds a pointer to it, so that it is destroyed after the list.
  TRPStream Store{100000};
  TRPPageList List;
  TRun(const std::vector<TBytes>& Pages, bool Compressed)
  {
    // The store and the compression setting come before the first page, so that all pages are
    // written to the same place in the same form; Finish follows the last page.
    List.SetStream(&Store);
    List.SetCompression(Compressed);
    for (const TBytes& P : Pages) List.AddPage(P.data(), Integer(P.size()));
    List.Finish();
  }
};

// Holds the clock at FixedDate for each test and puts the old one back, and gives the tests a
// scratch folder for their files.
class PageFileTest : public ::testing::Test {
protected:
  void SetUp() override { OldClock = SetRPClock(FixedClock); }
  void TearDown() override { SetRPClock(OldClock); }
  TRPClock OldClock = nullptr;
  const std::string Dir = ScratchDir();
};

}  // namespace

// A one-page report is the header, then one record whose next-offset is its end and whose last field is
// 124, the file's last 4 bytes.
TEST_F(PageFileTest, AOnePageFileIsTheLayout)
{
  const TBytes Page = SmallEmf("one page");
  TRun Run({Page}, false);
  const std::string Name = Dir + PathDelim + "one.rpp";
  Run.List.SaveToFile(Name);
  const TBytes Written = ReadFile(Name);
  // The expected bytes come from the test's own builder, so a mistake in the product's layout
  // can't appear on both sides. This EMF has 128 bytes, so the record ends at 124 + 8 + 128 + 4 =
  // 264, which is also the value at offset 128.
  EXPECT_EQ(Written, PageFile({Page}, FixedDate));
  EXPECT_EQ(Get32(Written, Written.size() - 4), 124u);
  EXPECT_EQ(Get32(Written, 128), Written.size());
}

TEST_F(PageFileTest, PagesComeBackByteForByteAlongTheLinks)
{
  const auto Pages = SamplePages(6);
  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed ? "compressed" : "plain");
    TRun Run(Pages, Compressed);
    EXPECT_EQ(Run.List.PageCount(), 6);
    const std::string Name = Dir + PathDelim + (Compressed ? "six-c.rpp" : "six.rpp");
    Run.List.SaveToFile(Name);
    // The starts are read from the saved file but compared with positions in the store below, so
    // the store must have the same layout as the file.
    const std::vector<size_t> Starts = RecordStarts(ReadFile(Name));
    // ASSERT, because Starts is indexed up to 5 below.
    ASSERT_EQ(Starts.size(), 6u);
    // After page 3 the store stands at record 4: page 2 is two back links away, page 5 two forward.
    EXPECT_EQ(PageBytes(Run.List, 3), Pages[2]);
    // Starts counts from 0, so Starts[3] is record 4: reading a page leaves the store at the start
    // of the next record, and the next request sets out from there.
    EXPECT_EQ(Run.Store.Position(), Int64(Starts[3]));
    EXPECT_EQ(PageBytes(Run.List, 2), Pages[1]);
    EXPECT_EQ(Run.Store.Position(), Int64(Starts[2]));
    EXPECT_EQ(PageBytes(Run.List, 5), Pages[4]);
    EXPECT_EQ(Run.Store.Position(), Int64(Starts[5]));
    // Numbers below 1 or above the page count are refused without an exception.
    for (Integer N : {0, -1, 7}) EXPECT_TRUE(PageBytes(Run.List, N).empty()) << N;

    TRPPageList Loaded;
    // The returned object keeps the file open for Loaded to read pages from, so it has to live as
    // long as pages are fetched.
    auto File = Loaded.LoadFromFile(Name);
    EXPECT_EQ(Loaded.PageCount(), 6);
    EXPECT_EQ(Loaded.Compression(), Compressed);
    // The order jumps forwards and backwards, so links are followed in both directions from
    // different places.
    for (Integer N : {6, 1, 4, 2, 5, 3}) EXPECT_EQ(PageBytes(Loaded, N), Pages[size_t(N - 1)]) << N;
  }
}

TEST_F(PageFileTest, AFileWithoutPagesAndOneWithAnotherDateLoad)
{
  TRun Empty({}, false);
  const std::string Name = Dir + PathDelim + "empty.rpp";
  Empty.List.SaveToFile(Name);
  // Without pages the file is the header alone.
  EXPECT_EQ(ReadFile(Name).size(), 124u);
  TRPPageList List;
  auto File = List.LoadFromFile(Name);
  EXPECT_EQ(List.PageCount(), 0);

  File.reset();  // a loaded file is open for reading only, and kept from writers
  // The date 1.5 is not the clock's, so this also shows that loading accepts files written at
  // another time.
  TBytes F = PageFile(SamplePages(2), 1.5);
  WriteFile(Name, F);
  File = List.LoadFromFile(Name);
  EXPECT_EQ(List.PageCount(), 2);
}

// Every damage gives the clear error and leaves the list with the file it had.
TEST_F(PageFileTest, DamagedFilesAreRefusedWhole)
{
  // The damaged copies get a name of their own because the good file stays open in List
  // throughout.
  const std::string Good = Dir + PathDelim + "good.rpp";
  const std::string Bad = Dir + PathDelim + "bad.rpp";
  const std::string NotPageFile = Bad + " is not a report page file";
  auto Damaged = [&](int Page) { return "Page " + std::to_string(Page) + " of " + Bad + " is damaged"; };
  for (bool Compressed : {false, true}) {
    SCOPED_TRACE(Compressed ? "compressed" : "plain");
    TRun Run(SamplePages(3), Compressed);
    Run.List.SaveToFile(Good);
    const TBytes F = ReadFile(Good);
    const std::vector<size_t> R = RecordStarts(F);
    TRPPageList List;
    auto Kept = List.LoadFromFile(Good);
    // Compared after each refused load to show that the list still uses the very same stream.
    const TRPStream* KeptStream = List.Stream();

    struct TCase {
      std::string Name;
      std::function<void(TBytes&)> Change;
      std::string Message;
    };
    // Offset 8 holds the page count and 21 the compression flag. With count 4 the missing fourth
    // record is the damaged one; with count 2, page 2 is, because its record doesn't end at the
    // end of the file. For an appended byte the same rule names page 3. Data starts 8 bytes into a
    // record; a compressed one begins with a 4-byte size, which is why the offsets depend on
    // Compressed.
    std::vector<TCase> Cases = {
        {"signature", [](TBytes& B) { B[0] = 4; }, NotPageFile},
        {"version", [](TBytes& B) { B[2] = 204; }, NotPageFile},
        {"count -1", [](TBytes& B) { Put32(B, 8, 0xFFFFFFFF); }, NotPageFile},
        {"count 4", [](TBytes& B) { Put32(B, 8, 4); }, Damaged(4)},
        {"count 2", [](TBytes& B) { Put32(B, 8, 2); }, Damaged(2)},
        {"count 0", [](TBytes& B) { Put32(B, 8, 0); }, NotPageFile},
        {"flag 2", [](TBytes& B) { B[21] = 2; }, NotPageFile},
        {"flag flipped", [](TBytes& B) { B[21] ^= 1; }, Damaged(1)},
        {"a byte appended", [](TBytes& B) { B.push_back(0); }, Damaged(3)},
        {"page number of record 2", [&](TBytes& B) { Put32(B, R[1], 3); }, Damaged(2)},
        {"page number 0", [&](TBytes& B) { Put32(B, R[0], 0); }, Damaged(1)},
        {"the emf's size in page 2", [&](TBytes& B) { Put32(B, R[1] + 8 + (Compressed ? 0 : 48), Get32(B, R[1] + 8 + (Compressed ? 0 : 48)) + 4); }, Damaged(2)},
        {"a byte of page 3's data", [&](TBytes& B) { B[R[2] + 8 + (Compressed ? 4 : 0)] ^= 0x10; }, Damaged(3)},
    };
    for (size_t I = 0; I < 3; ++I) {
      const int Page = int(I + 1);
      // The next link is the second field of a record, and the back link its last 4 bytes, just
      // before where the next link points. In the plain file page 1 runs from 124 to 316, so the
      // links are at 128 and 312.
      const size_t Next = R[I] + 4, Back = Get32(F, Next) - 4;
      // Steps of 4 keep the link aligned and a step of 1 doesn't. A negative step works through
      // unsigned wrap-around.
      for (int Delta : {-4, 4, 1}) {
        // These changes run after the loop has ended, so they capture Next, Back and Delta by
        // value.
        Cases.push_back({"next link of " + std::to_string(Page) + " by " + std::to_string(Delta),
                         [=](TBytes& B) { Put32(B, Next, Get32(B, Next) + unsigned(Delta)); }, Damaged(Page)});
        Cases.push_back({"back link of " + std::to_string(Page) + " by " + std::to_string(Delta),
                         [=](TBytes& B) { Put32(B, Back, Get32(B, Back) + unsigned(Delta)); }, Damaged(Page)});
      }
      // Next - 4 is the record's own start, so a reader that followed the link unchecked would
      // never get past this page.
      Cases.push_back({"next link of " + std::to_string(Page) + " to itself",
                       [=](TBytes& B) { Put32(B, Next, unsigned(Next - 4)); }, Damaged(Page)});
    }
    if (Compressed) {
      Cases.push_back({"N one more", [&](TBytes& B) { Put32(B, R[0] + 8, Get32(B, R[0] + 8) + 1); }, Damaged(1)});
      Cases.push_back({"N huge", [&](TBytes& B) { Put32(B, R[0] + 8, 0x7FFFFFFF); }, Damaged(1)});
      // The record's length includes 12 bytes of page number and links, so eight times that length
      // is more than 8 for each byte of data.
      Cases.push_back({"N beyond 8 a byte", [&](TBytes& B) { Put32(B, R[1] + 8, unsigned(8 * (R[2] - R[1]))); }, Damaged(2)});
    }
    for (size_t Cut = 0; Cut < F.size(); ++Cut) {
      // The first record that no longer ends inside the file is the damaged page.
      const size_t Ends[] = {R[1], R[2], F.size()};
      // A record that ends exactly at the cut is still whole. Cut at R[1], page 1 is intact and
      // page 2 is named; cut at 124, only the header is left and page 1 is named.
      int Page = 1;
      while (Page < 3 && Ends[Page - 1] <= Cut) ++Page;
      Cases.push_back({"cut to " + std::to_string(Cut), [=](TBytes& B) { B.resize(Cut); },
                       Cut < 124 ? NotPageFile : Damaged(Page)});
    }

    // Each case starts from a new copy of the good file, so damages don't add up. Only ERPError is
    // caught, so another kind of exception fails the test.
    for (const TCase& C : Cases) {
      TBytes B = F;
      C.Change(B);
      WriteFile(Bad, B);
      try {
        auto Stream = List.LoadFromFile(Bad);
        ADD_FAILURE() << C.Name << ": loaded";
      } catch (const ERPError& E) {
        EXPECT_EQ(E.Message(), C.Message) << C.Name;
      }
      EXPECT_EQ(List.Stream(), KeptStream) << C.Name;
      EXPECT_EQ(List.PageCount(), 3) << C.Name;
    }
    TBytes Dated = F;
    // Byte 15 lies in the date, at 12 to 19, which is not checked against anything, so this change
    // must load.
    Dated[15] ^= 0x55;
    WriteFile(Bad, Dated);
    EXPECT_NO_THROW(List.LoadFromFile(Bad));
  }
}

// A save whose file operation N fails, for N = 1, 2, ..., leaves the old file whole and nothing beside it;
// saving a loaded file onto itself writes nothing.
TEST_F(PageFileTest, ASaveThatFailsLeavesTheOldFile)
{
  // Installs itself in place of the current file operations while it lives and makes exactly one
  // of them fail, the one numbered FailAt. Later operations work again, so the clean-up after the
  // failure can do its job.
  struct TFailingOps : TSaveFileOps {
    int FailAt, Count = 0;
    TSaveFileOps* Previous;
    explicit TFailingOps(int N) : FailAt(N) { Previous = SetSaveFileOps(this); }
    ~TFailingOps() override { SetSaveFileOps(Previous); }
    bool Fails() { return ++Count == FailAt; }
    THandle CreateNew(const String& F) override { return Fails() ? INVALID_FILE_HANDLE : TSaveFileOps::CreateNew(F); }
    bool Write(THandle H, const void* B, Integer C) override { return !Fails() && TSaveFileOps::Write(H, B, C); }
    bool Flush(THandle H) override { return !Fails() && TSaveFileOps::Flush(H); }
    // The real close comes first and the failure is reported after it; otherwise the handle would
    // stay open and hinder the clean-up. The other operations fail without being carried out.
    bool Close(THandle H) override { return TSaveFileOps::Close(H) && !Fails(); }
    bool Rename(const String& A, const String& B) override { return !Fails() && TSaveFileOps::Rename(A, B); }
    bool Remove(const String& F) override { return !Fails() && TSaveFileOps::Remove(F); }
  };
  const std::string Name = Dir + PathDelim + "report.rpp";
  // One page with date 1.0 against forty pages at the clock's date: the old and the new file can't
  // be confused.
  const TBytes Old = PageFile(SamplePages(1), 1.0);
  WriteFile(Name, Old);
  TRun Run(SamplePages(40), true);
  int N = 1;
  // The number of operations needn't be known. N grows until the save finishes before reaching
  // operation N, and the break then leaves the new file in place.
  for (;; ++N) {
    TFailingOps Ops(N);
    try {
      Run.List.SaveToFile(Name);
    } catch (const EStreamError& E) {
      SCOPED_TRACE("operation " + std::to_string(N) + ": " + E.Message());
      if (ReadFile(Name) != Old) {
        // Only the last step, deleting the old file moved aside, can fail after the new file is in place.
        EXPECT_EQ(E.Message().rfind("Cannot delete file ", 0), 0u);
        // The message has 19 characters before the name of the file that was moved aside. That
        // file is removed and the old content written back, so the next round starts from the same
        // state.
        fs::remove(fs::u8path(E.Message().substr(19)));
        WriteFile(Name, Old);
      }
      EXPECT_EQ(FilesIn(Dir), std::set<std::string>{"report.rpp"});
      continue;
    }
    break;
  }
  // At least four operations were each seen to fail, so the loop didn't end at once.
  EXPECT_GE(N, 5);
  EXPECT_EQ(FilesIn(Dir), std::set<std::string>{"report.rpp"});
  TRPPageList Loaded;
  auto File = Loaded.LoadFromFile(Name);
  EXPECT_EQ(Loaded.PageCount(), 40);
  const TBytes Saved = ReadFile(Name);
  // Would make the very first file operation fail, and a count of 0 shows that none was even
  // tried.
  TFailingOps Any(1);
  Loaded.SaveToFile(Name);
  EXPECT_EQ(Any.Count, 0);
  EXPECT_EQ(ReadFile(Name), Saved);
}
