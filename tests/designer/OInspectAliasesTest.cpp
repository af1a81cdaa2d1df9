// The inspector's Aliases and Descriptions texts: how a line is read, what a bad text does, the default texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AliasesCheck.h"
#include "designer/oinspectAliases.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestSupport.h"

namespace {

TAliasTable Parsed(const String& Text, const String& Other = "Other")
{
  TStringList Lines;
  Lines.SetText(Text);
  TAliasTable Table;
  Table.Parse(Lines, Other);
  return Table;
}

}  // namespace

TEST(InspectorAliases, LinesGiveNamesCategoriesAndFlags)
{
  // Tests one rule per line. Before stands ahead of the first header and so gets group -1. Flags
  // follow a comma and are matched in any case, with or without an alias in front. The last line
  // lacks its closing bracket and makes no category.
  TAliasTable T = Parsed("Before\n[Misc]\nTag\n   Caption=Title; comment\nHint=Tooltip,AUTOEXPAND NEVERSHOW\n"
                         "Font,NEVEREXPAND\nColor=Shade ; comment\nWidth = Wide\nLeft=Far,neverexpand;alwaysexpand\n"
                         "Top,xxAlwaysExpandxx NeverShow\n[Broken\n");
  const TStringList& Groups = T.Groups();
  // Misc and the name passed in as Other, which becomes a category although no header in the text
  // names it.
  ASSERT_EQ(Groups.Count(), 2);
  EXPECT_EQ(Groups[0], "Misc");
  EXPECT_EQ(Groups[T.OtherGroupIndex()], "Other");
  const struct {
    const char* Name;
    bool Found;
    const char* Alias;
    Integer Group;
    bool Auto, Always, Never, NeverShow;
  } Cases[] = {
      {"before", true, "", -1, false, false, false, false},
      {"TAG", true, "", 0, false, false, false, false},
      {"caption", true, "Title", 0, false, false, false, false},  // trimmed before the comment, not after
      {"Hint", true, "Tooltip", 0, true, false, false, true},
      {"Font", true, "", 0, false, false, true, false},
      {"Color", true, "Shade ", 0, false, false, false, false},    // the blank before ';' stays
      {"Width", false, "", 0, false, false, false, false},         // "Width " is another name
      {"Left", true, "Far", 0, false, false, true, false},         // the comment cuts alwaysexpand off
      {"Top", true, "", 0, false, true, false, true},              // flags are found as substrings
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPInfo* Info = T.Find(C.Name);
    ASSERT_EQ(Info != nullptr, C.Found);
    // Width is expected to be missing, so there is nothing further to compare.
    if (!Info) continue;
    EXPECT_EQ(Info->Alias, C.Alias);
    EXPECT_EQ(Info->Group, C.Group);
    EXPECT_EQ(Info->AutoExpandFlag, C.Auto);
    EXPECT_EQ(Info->AlwaysExpandFlag, C.Always);
    EXPECT_EQ(Info->NeverExpandFlag, C.Never);
    EXPECT_EQ(Info->NeverShowFlag, C.NeverShow);
  }
  // Blanks around the equals sign are not trimmed, so the name keeps its trailing blank, and a
  // lookup must include it.
  EXPECT_NE(T.Find("WIDTH "), nullptr);
}

// A repeated header (any case), a header that is the other category, or a second line for a property is
// refused with the string list's error, and the table keeps what it had; the replayed fuzz inputs pass the
// same check.
TEST(InspectorAliases, ABadTextIsRefusedWholeAndTheTableKept)
{
  const char* Bad[] = {"[A]\nX\n[a]\nY\n", "[Other]\nX\n", "[A]\nTag\n[B]\ntag=Again\n"};
  for (const char* Text : Bad) {
    SCOPED_TRACE(Text);
    // A fresh table with one known alias is filled for each bad text, so whatever a refused Parse
    // changed would show below.
    TAliasTable T = Parsed("[Kept]\nName=Shown\n");
    TStringList Lines;
    Lines.SetText(Text);
    try {
      T.Parse(Lines, "Other");
      ADD_FAILURE() << "accepted";
    } catch (const EStringListError& E) {
      EXPECT_STREQ(E.what(), "String list does not allow duplicates");
    }
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_NE(T.Find("name"), nullptr);
    EXPECT_EQ(T.Find("name")->Alias, "Shown");
    EXPECT_EQ(T.Groups().Count(), 2);
    // In the first text X is read before the repeated header is met, so finding it would mean that
    // part of a refused text got in.
    EXPECT_EQ(T.Find("X"), nullptr);
    EXPECT_EQ(AliasesCheck::ParseUntrusted(Text), "");
  }
  const std::filesystem::path Inputs = SourcePath("tests/designer/aliases-inputs");
  Integer Replayed = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Inputs)) {
    std::ifstream In(Entry.path(), std::ios::binary);
    String Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    EXPECT_EQ(AliasesCheck::ParseUntrusted(Text), "") << Entry.path().filename().string();
    ++Replayed;
  }
  // Guards against an empty or wrong folder, where the loop would check nothing and still pass.
  EXPECT_GT(Replayed, 0);
}

TEST(InspectorAliases, TheDefaultTextsCategoriesInNameOrder)
{
  TAliasTable T = Parsed(DefaultAliasesText());
  String Order;
  // Categories come out sorted by name, with Other among them instead of at the end, which is why
  // its place has to be asked for through OtherGroupIndex.
  for (Integer I = 0; I < T.Groups().Count(); ++I) Order += T.Groups()[I] + " ";
  EXPECT_EQ(Order, "Appearance Behavior Data DragDrop Font Hint Keyboard List Misc Mouse Other Position ");
  // Group has to index the sorted list; a number given out in reading order and not adjusted would
  // name a different category.
  EXPECT_EQ(T.Groups()[T.Find("Caption")->Group], "Appearance");
  // A property the text does not mention gives a null pointer, not an entry in Other, so callers
  // must test the result.
  EXPECT_EQ(T.Find("ModalResult"), nullptr);
  EXPECT_EQ(T.Count(), 59);
}

TEST(InspectorAliases, DescriptionsByFullNameFirstLineWins)
{
  TStringList Lines;
  Lines.SetText(DefaultDescriptionsText());
  EXPECT_EQ(Lines.Count(), 78);
  Integer FontKeys = 0;
  // rfind with position 0 tests only the start of the line, and the comparison adds 1 for a match
  // and 0 otherwise.
  for (Integer I = 0; I < Lines.Count(); ++I) FontKeys += Lines[I].rfind("Font.", 0) == 0;
  EXPECT_EQ(FontKeys, 7);
  // Repeats a name that is already there, in another case and at the end, so the lookup below
  // shows that the earlier line wins.
  Lines.Add("font.size=A second line for the same name.");
  Lines.Add("no equals sign");
  Lines.Add("=An empty name.");
  TDescriptionIndex Index;
  // Rebuilt after the last Add, so the index has seen all three extra lines.
  Index.Rebuild(Lines);
  EXPECT_EQ(Index.Find(Lines, "FONT.SIZE"), "Size is the height of the font in points.");
  EXPECT_EQ(Index.Find(Lines, "width"), "Returns/sets the width of an object.");
  // The whole name has to match: the lines starting with "Font." do not answer for Font.
  EXPECT_EQ(Index.Find(Lines, "Font"), "Returns/sets the font of the text an object shows.");
  EXPECT_EQ(Index.Find(Lines, "::APPEARANCE"), "");
  // A line without an equals sign cannot be found even by its full text, and the line with an
  // empty name is not found by an empty one. Both give an empty description, just like an unknown
  // name.
  EXPECT_EQ(Index.Find(Lines, "no equals sign"), "");
  EXPECT_EQ(Index.Find(Lines, ""), "");
}
