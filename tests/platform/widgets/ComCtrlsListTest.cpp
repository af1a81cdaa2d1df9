// TListView, TListItems and TListColumns: items kept in the real list view, their stream, a window made
// again, and real clicks on items and column headers.
#include <gtest/gtest.h>

#include "ComCtrlsTesting.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/ImageFixtures.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/win/WinUtils.h"

using namespace ComCtrlsTesting;
using namespace WidgetsTesting;

namespace {

// Drives a list view through its item, column and stream methods and compares the results with
// what the native control reports through messages. The log object is hooked to the list's events
// and turns each one it keeps into a line of text, so a test can check which events came and in
// what order. Fixture helpers build a report list with three columns, fill rows and read single
// cells back from the control. Rows added before the log is bound leave no entries, so the place
// of the Bind call in a test matters.
class TListLog : public TObject {
  CORVANE_CLASS(TListLog, TObject, "ComCtrlsListTest")
public:
  TListLog() = default;
  std::vector<String> Entries;
  // Copied into Allow for each kind of change, not just ctState, so while it is false text changes
  // asked about are refused as well.
  bool AllowChange = true;

  static String Name(TListItem* Item) { return Item ? Item->Caption() : String("nil"); }
  void Changing(TObject*, TListItem* Item, TItemChange Change, Boolean& Allow)
  {
    // Other kinds of change are dropped here, so setting captions and sub items adds no lines to
    // the log.
    if (Change == ctState) Entries.push_back("Changing " + Name(Item));
    Allow = AllowChange;
  }
  void Changed(TObject*, TListItem* Item, TItemChange Change)
  {
    if (Change == ctState) Entries.push_back("Change " + Name(Item));
  }
  void ColumnClick(TObject*, TListColumn* Column) { Entries.push_back("Column " + Column->Caption()); }
  void Inserted(TObject*, TListItem* Item) { Entries.push_back("Insert " + Name(Item)); }
  void Deleted(TObject*, TListItem* Item) { Entries.push_back("Deletion " + Name(Item)); }
  bool Has(const String& E) const { return std::find(Entries.begin(), Entries.end(), E) != Entries.end(); }
  void Bind(TListView* List)
  {
    // The leading :: is needed: inside this class plain Bind means this method, which hides the
    // free template.
    List->OnChanging = ::Bind<&TListLog::Changing>(this);
    List->OnChange = ::Bind<&TListLog::Changed>(this);
    List->OnColumnClick = ::Bind<&TListLog::ColumnClick>(this);
    List->OnInsert = ::Bind<&TListLog::Inserted>(this);
    List->OnDeletion = ::Bind<&TListLog::Deleted>(this);
  }
};
CORVANE_PUBLISHED(TListLog, C) {}

class ListViewTest : public TComCtrlsFixture {
protected:
  // The three columns take 300 of the 340 pixels, so they all fit without scrolling and a header
  // click can reach each of them.
  TListView* NewList()
  {
    TForm* Form = NewForm(360, 200);
    auto* List = new TListView(Form);
    List->SetParent(Form);
    List->SetBounds(8, 8, 340, 180);
    List->SetViewStyle(vsReport);
    for (const char* Caption : {"Name", "Size", "Kind"}) {
      TListColumn* Column = List->Columns()->Add();
      Column->SetCaption(Caption);
      Column->SetWidth(100);
    }
    List->Columns()->Items(1)->SetAlignment(taRightJustify);
    return List;
  }
  // The item goes into the list empty and is filled afterwards, which is why an insert event sees
  // no caption. Sub item 0 (Size) shows in column 1 and sub item 1 (Kind) in column 2.
  TListItem* AddRow(TListView* List, const String& Caption, const String& Size, const String& Kind)
  {
    TListItem* Item = List->Items()->Add();
    Item->SetCaption(Caption);
    Item->SubItems()->Add(Size);
    Item->SubItems()->Add(Kind);
    return Item;
  }
  // What the control shows in a cell.
  static String Cell(TListView* List, Integer Row, Integer Column)
  {
    wchar_t Buffer[128] = {};
    LVITEMW Item{};
    // Column 0 is the caption, and column N is sub item N - 1. The buffer starts zeroed, so a cell
    // that does not exist reads as an empty string.
    Item.iSubItem = Column;
    Item.pszText = Buffer;
    Item.cchTextMax = 128;
    SendMessageW(List->Handle(), LVM_GETITEMTEXTW, WPARAM(Row), LPARAM(&Item));
    return FromWide(Buffer);
  }
};

TEST_F(ListViewTest, ItemsAndSubItemsAreShownByTheControlAndKeptInItsOrder)
{
  TListView* List = NewList();
  TListLog Log;
  Log.Bind(List);
  TListItem* A = AddRow(List, "alpha.txt", "12", "Text");
  TListItem* B = AddRow(List, "beta.bmp", "3400", "Image");
  TListItem* First = List->Items()->Insert(0);
  First->SetCaption("aaa");
  EXPECT_EQ(List->Items()->Count(), 3);
  EXPECT_EQ(List->Items()->Item(0), First);
  EXPECT_EQ(A->Index(), 1);
  EXPECT_EQ(Cell(List, 1, 0), "alpha.txt");
  EXPECT_EQ(Cell(List, 2, 1), "3400");
  EXPECT_EQ(Cell(List, 2, 2), "Image");
  B->SubItems()->SetStrings(1, "Picture");
  EXPECT_EQ(Cell(List, 2, 2), "Picture");
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Insert ", "Insert ", "Insert "}));  // made before the caption

  Log.Entries.clear();
  A->Delete();
  // Counted, not just looked up, because Has would also pass if the deletion were reported twice.
  EXPECT_EQ(std::count_if(Log.Entries.begin(), Log.Entries.end(), [](const String& E) { return E.find("Deletion") == 0; }), 1);
  EXPECT_TRUE(Log.Has("Deletion alpha.txt"));
  EXPECT_EQ(List->Items()->Count(), 2);
  EXPECT_EQ(B->Index(), 1);
  EXPECT_THROW(List->Items()->Item(2), EListError);

  // AddRow sets the caption only after the insert, so the row must be placed by its later text:
  // "0-first", "aaa", "beta.bmp" give rows 0, 1 and 2.
  List->SetSortType(stText);
  AddRow(List, "0-first", "1", "x");
  EXPECT_EQ(Cell(List, 0, 0), "0-first");
  EXPECT_EQ(Cell(List, 2, 0), "beta.bmp");
}

TEST_F(ListViewTest, AWindowMadeAgainKeepsTheItemsColumnsAndSelection)
{
  TListView* List = NewList();
  TListItem* A = AddRow(List, "one", "1", "a");
  TListItem* B = AddRow(List, "two", "2", "b");
  B->SetSelected(true);
  TListLog Log;
  Log.Bind(List);
  HWND Old = List->Handle();
  // The border change is what forces a new window. The item objects must survive it: the old
  // pointers A and B are compared below, not just their texts.
  List->SetBorderStyle(bsNone);
  EXPECT_NE(List->Handle(), Old);
  EXPECT_EQ(List->Items()->Count(), 2);
  EXPECT_EQ(List->Items()->Item(0), A);
  EXPECT_EQ(List->Selected(), B);
  EXPECT_EQ(Cell(List, 1, 2), "b");
  EXPECT_EQ(SendMessageW(HWND(SendMessageW(List->Handle(), LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(List->Columns()->Items(0)->Width(), 100);
  // Refilling the new window must not look like inserts, deletions or selection changes. The
  // front() call runs only when the check fails, so it never meets an empty vector.
  EXPECT_TRUE(Log.Entries.empty()) << Log.Entries.front();
}

// Field by field: the block's size and item count; per item ImageIndex, StateIndex, OverlayIndex, sub
// item count and Data, the caption and sub items as short strings; then each sub item's 2-byte image.
const Byte OneItem[] = {
    0x29, 0, 0, 0, 0x01, 0, 0, 0,                          // 41 bytes, one item
    0x05, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // image 5, state -1, overlay -1
    0x02, 0, 0, 0, 0x09, 0, 0, 0,                          // two sub items, data 9
    0x03, 'a', 'b', 'c', 0x01, '1', 0x02, 'x', 'y',        // "abc", "1", "xy"
    0xFF, 0xFF, 0x03, 0x00,                                // sub item images -1 and 3
};

TEST_F(ListViewTest, ItemDataFollowsTheRecordLayoutAndDamagedDataIsRefused)
{
  TListView* List = NewList();
  TMemoryStream In;
  In.WriteBuffer(OneItem, Integer(sizeof OneItem));
  // Writing left the position at the end, and ReadData starts from the current position.
  In.SetPosition(0);
  List->Items()->ReadData(In);
  ASSERT_EQ(List->Items()->Count(), 1);
  TListItem* Item = List->Items()->Item(0);
  EXPECT_EQ(Item->Caption(), "abc");
  EXPECT_EQ(Item->ImageIndex(), 5);
  EXPECT_EQ(Item->Data(), reinterpret_cast<void*>(9));
  ASSERT_EQ(Item->SubItems()->Count(), 2);
  EXPECT_EQ(Item->SubItems()->Strings(1), "xy");
  EXPECT_EQ(Item->SubItemImages(0), -1);
  EXPECT_EQ(Item->SubItemImages(1), 3);
  EXPECT_EQ(Cell(List, 0, 2), "xy");
  TMemoryStream Out;
  List->Items()->WriteData(Out);
  // The size must match before memcmp, which would otherwise read past a shorter stream.
  ASSERT_EQ(Out.Size(), Int64(sizeof OneItem));
  EXPECT_EQ(std::memcmp(Out.Memory(), OneItem, sizeof OneItem), 0);

  std::vector<Byte> Good(std::begin(OneItem), std::end(OneItem));
  struct TCase {
    const char* What;
    std::function<void(std::vector<Byte>&)> Damage;
  } Cases[] = {
      {"size past the data", [](auto& B) { B[0] = 0x40; }},
      {"size below the header", [](auto& B) { B[0] = 0x04; }},
      {"count past the items", [](auto& B) { B[4] = 0x02; }},
      {"negative sub item count", [](auto& B) { B[23] = 0x80; }},
      {"caption past the end", [](auto& B) { B[28] = 0x30; }},
      {"half an image left", [](auto& B) { B.pop_back(); B[0] = 0x28; }},
  };
  // The offsets follow OneItem: bytes 0-3 are the size, 4-7 the item count, 20-23 the sub item
  // count and 28 the caption's length. 0x80 in byte 23 sets the sign bit of the count; 0x30 in
  // byte 28 claims 48 characters in a 41-byte block. The last case cuts a byte and lowers the size
  // to 40 to match, so only the 3 bytes left for two 2-byte images are wrong.
  for (const TCase& Case : Cases) {
    // A fresh copy each time keeps one case's damage out of the next.
    std::vector<Byte> Bytes = Good;
    Case.Damage(Bytes);
    TMemoryStream Bad;
    Bad.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    Bad.SetPosition(0);
    try {
      List->Items()->ReadData(Bad);
      ADD_FAILURE() << Case.What << ": no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message(), "Invalid list view item data") << Case.What;
    }
    // A refused read must leave the list with its one item from the good read, neither emptied nor
    // added to.
    ASSERT_EQ(List->Items()->Count(), 1) << Case.What;
    EXPECT_EQ(List->Items()->Item(0)->Caption(), "abc") << Case.What;
  }
}

TEST_F(ListViewTest, FormFileItemsReadAndWriteBack)
{
  std::vector<Byte> Data =
      ImageFixtures::FormBinaryValue("dfm-standard/jvcl_design_JvgComponentListEditorForm.dfm", "Items.Data");
  ASSERT_FALSE(Data.empty());
  TListView* List = NewList();
  TMemoryStream In;
  In.WriteBuffer(Data.data(), Integer(Data.size()));
  In.SetPosition(0);
  List->Items()->ReadData(In);
  ASSERT_EQ(List->Items()->Count(), 4);
  EXPECT_EQ(List->Items()->Item(0)->Caption(), "ghjjhk");
  // Text ends each sub item with a line break, so this is two sub items of "+".
  EXPECT_EQ(List->Items()->Item(2)->SubItems()->Text(), "+\r\n+\r\n");
  TMemoryStream Out;
  List->Items()->WriteData(Out);
  ASSERT_EQ(Out.Size(), Int64(Data.size()));
  EXPECT_EQ(std::memcmp(Out.Memory(), Data.data(), Data.size()), 0);
}

class ListViewInputTest : public ListViewTest {
protected:
  // As a member the lock is made before SetUp and released after TearDown, so it covers the whole
  // test.
  TDesktopInputLock Lock;
};

TEST_F(ListViewInputTest, AClickSelectsAnItemAndAHeaderClickNamesItsColumn)
{
  TListView* List = NewList();
  AddRow(List, "one", "1", "a");
  TListItem* Two = AddRow(List, "two", "2", "b");
  TListItem* Three = AddRow(List, "three", "3", "c");
  TListLog Log;
  Log.Bind(List);
  ASSERT_TRUE(ShowActive(FForm.get()));
  List->SetFocus();
  Pump(50);

  TRect R = Two->DisplayRect(LVIR_LABEL);
  MouseButtonAt(List->ClientToScreen(Point(R.Left + 5, (R.Top + R.Bottom) / 2)), MOUSEEVENTF_LEFTDOWN,
                MOUSEEVENTF_LEFTUP);
  // Real input arrives through the message queue, so the test pumps until the selection changes
  // instead of checking at once.
  ASSERT_TRUE(PumpUntil([&] { return List->Selected() == Two; }, 2000));
  EXPECT_TRUE(Log.Has("Changing two"));
  EXPECT_TRUE(Log.Has("Change two"));
  EXPECT_EQ(List->GetItemAt(R.Left + 5, (R.Top + R.Bottom) / 2), Two);

  // The header's second column.
  auto Header = HWND(SendMessageW(List->Handle(), LVM_GETHEADER, 0, 0));
  RECT Column{};
  // The rectangle is in the header's own client coordinates, so it is converted with Header, not
  // the list. Its middle keeps the click away from the column edges, where a press would begin a
  // resize.
  SendMessageW(Header, HDM_GETITEMRECT, 1, LPARAM(&Column));
  POINT P{(Column.left + Column.right) / 2, (Column.top + Column.bottom) / 2};
  ClientToScreen(Header, &P);
  // Cleared so that the comparison below also shows that a header click changes no item's state.
  Log.Entries.clear();
  MouseButtonAt(Point(P.x, P.y), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return Log.Has("Column Size"); }, 2000));
  EXPECT_EQ(Log.Entries, (std::vector<String>{"Column Size"}));

  // Without ColumnClick the header is not a button.
  List->SetColumnClick(false);
  Log.Entries.clear();
  MouseButtonAt(Point(P.x, P.y), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  // No event is expected, so there is no condition to wait for and a fixed pump gives a wrong one
  // time to appear.
  Pump(150);
  EXPECT_FALSE(Log.Has("Column Size"));

  // A veto in OnChanging keeps the selection.
  Log.AllowChange = false;
  R = Three->DisplayRect(LVIR_LABEL);
  MouseButtonAt(List->ClientToScreen(Point(R.Left + 5, (R.Top + R.Bottom) / 2)), MOUSEEVENTF_LEFTDOWN,
                MOUSEEVENTF_LEFTUP);
  Pump(150);
  // The click would have moved the selection from Two to Three, so both ends of the move are
  // checked.
  EXPECT_EQ(List->Selected(), Two);
  EXPECT_FALSE(Three->Selected());
}

}  // namespace
