// A data form as a user has it: a grid, an edit, a lookup combo box and a navigator on the shop's customers,
// with the current customer's orders in a query. Driven by real input under Xvfb; what it writes is read back
// by the database's own shell.
#include "DbTesting.h"

#include <cstdint>
#include <functional>

#include "platform/db/DBCGrids.h"
#include "platform/db/DBGrids.h"
#include "platform/widgets/ComCtrlsTesting.h"

using namespace DbTesting;
using namespace WidgetsTesting;

namespace {

class DataFormTest : public TDbFixture {};

const char* const ShopForm = R"(object Form1: TForm
  Left = 100
  Top = 60
  Width = 560
  Height = 420
  Caption = 'Customers'
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  object DBGrid1: TDBGrid
    Left = 8
    Top = 8
    Width = 530
    Height = 150
    DataSource = DataSource1
    TabOrder = 0
    Columns = <
      item
        FieldName = 'CustNo'
        Width = 50
      end
      item
        FieldName = 'Name'
        Width = 150
      end
      item
        FieldName = 'Country'
        PickList.Strings = (
          'DE'
          'FR'
          'US')
        Width = 60
      end
      item
        FieldName = 'Balance'
        Width = 80
      end>
  end
  object DBEdit1: TDBEdit
    Left = 8
    Top = 170
    Width = 200
    Height = 21
    DataField = 'Name'
    DataSource = DataSource1
    TabOrder = 1
  end
  object DBLookupComboBox1: TDBLookupComboBox
    Left = 220
    Top = 170
    Width = 150
    Height = 21
    DataField = 'Country'
    DataSource = DataSource1
    KeyField = 'Code'
    ListField = 'Name'
    ListSource = DataSource2
    TabOrder = 2
  end
  object DBNavigator1: TDBNavigator
    Left = 8
    Top = 200
    Width = 240
    Height = 25
    DataSource = DataSource1
    TabOrder = 3
  end
  object DBGrid2: TDBGrid
    Left = 8
    Top = 236
    Width = 530
    Height = 120
    DataSource = DataSource3
    TabOrder = 4
  end
  object Table1: TTable
    DatabaseName = 'SHOP'
    TableName = 'customers'
    Left = 400
    Top = 200
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 430
    Top = 200
  end
  object Table2: TTable
    DatabaseName = 'SHOP'
    TableName = 'countries'
    Left = 460
    Top = 200
  end
  object DataSource2: TDataSource
    DataSet = Table2
    Left = 490
    Top = 200
  end
  object Query1: TQuery
    DatabaseName = 'SHOP'
    DataSource = DataSource1
    SQL.Strings = (
      'SELECT Item, Qty FROM orders WHERE CustNo = :CustNo ORDER BY Item')
    Left = 400
    Top = 230
  end
  object DataSource3: TDataSource
    DataSet = Query1
    Left = 430
    Top = 230
  end
end
)";

// The screen position of the centre of a control's client area (or of a point in it).
TPoint ScreenPoint(TControl* Control, Integer X = -1, Integer Y = -1)
{
  return Control->ClientToScreen(TPoint(X < 0 ? Control->Width() / 2 : X, Y < 0 ? Control->Height() / 2 : Y));
}

void Click(TControl* Control, Integer X = -1, Integer Y = -1)
{
  MouseButtonAt(ScreenPoint(Control, X, Y), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump(60);
}

void Type(const String& Text)
{
  for (char C : Text) {
    SHORT Code = VkKeyScanW(WCHAR(Byte(C)));
    bool Shifted = (Code >> 8) & 1;
    if (Shifted) SendKey(VK_SHIFT, false);
    SendKey(WORD(Code & 0xFF), false);
    SendKey(WORD(Code & 0xFF), true);
    if (Shifted) SendKey(VK_SHIFT, true);
  }
  Pump(80);
}

void Press(WORD Key, bool Alt = false)
{
  if (Alt) SendKey(VK_MENU, false);
  SendKey(Key, false);
  SendKey(Key, true);
  if (Alt) SendKey(VK_MENU, true);
  Pump(60);
}

// The shop form read from its text, its database name SHOP made to mean the test's database.
std::unique_ptr<TForm> LoadShopForm(TShop& Shop)
{
  String Text = StringReplace(ShopForm, "'SHOP'", QuotedStr(Shop.DatabaseName()), {rfReplaceAll});
  auto Form = std::make_unique<TForm>(nullptr);
  ComCtrlsTesting::TFormText Reader;
  Reader.Read(Text, Form.get());
  return Form;
}

// Saves what the screen shows of Wnd as a PNG beside the build, to look at.
void Screenshot(HWND Wnd, const std::string& Name)
{
  TBitmap Image;
  CaptureFromScreen(Wnd, Image);
  std::string Bmp = ScratchDir() + "\\" + Name + ".bmp";
  Image.SaveToFile(Bmp);
  std::string Out = UnixTools::UnixPath(SourcePath("build")) + "/" + Name + ".png";
  UnixTools::Run({"convert", UnixTools::UnixPath(Bmp), "-alpha", "off", Out});  // the capture has no alpha
}

TEST_P(DataFormTest, AUserBrowsesEditsPostsAndDeletesOnTheForm)
{
  if (GetParam() != TBackend::SQLite) GTEST_SKIP() << "the form runs on the SQLite shop (the data sets are tested on both)";
  TDesktopInputLock Lock;
  std::unique_ptr<TForm> Form = LoadShopForm(Shop());
  auto* Table1 = static_cast<TTable*>(Form->FindComponent("Table1"));
  auto* Table2 = static_cast<TTable*>(Form->FindComponent("Table2"));
  auto* Query1 = static_cast<TQuery*>(Form->FindComponent("Query1"));
  auto* Grid = static_cast<TDBGrid*>(Form->FindComponent("DBGrid1"));
  auto* Edit = static_cast<TDBEdit*>(Form->FindComponent("DBEdit1"));
  auto* Lookup = static_cast<TDBLookupComboBox*>(Form->FindComponent("DBLookupComboBox1"));
  auto* Navigator = static_cast<TDBNavigator*>(Form->FindComponent("DBNavigator1"));
  ASSERT_TRUE(Table1 && Table2 && Query1 && Grid && Edit && Lookup && Navigator);
  Table2->Open();
  Table1->Open();
  Query1->Open();
  ASSERT_TRUE(ShowActive(Form.get()));
  Form->Repaint();
  Pump(200);
  Screenshot(Form->Handle(), "data-form");

  // The grid shows the customers; the edit and the lookup the current one; the query its orders.
  EXPECT_EQ(Grid->RowCount(), 5);  // the titles and four customers
  EXPECT_EQ(Edit->Text(), "Adams");
  EXPECT_EQ(Lookup->Text(), "United States");
  EXPECT_EQ(Query1->RecordCount(), 2);
  // A click on the grid's third row moves to Colin; his order follows.
  Click(Grid, 100, Grid->CellRect(2, 3).Top + 5);
  EXPECT_EQ(Table1->FieldByName("Name")->AsString(), "Colin");
  EXPECT_EQ(Edit->Text(), "Colin");
  EXPECT_EQ(Query1->FieldByName("Item")->AsString(), "Chair");

  // Typing in the edit puts the table into Edit; the navigator's Post writes the row.
  Click(Edit);
  Press(VK_END);
  Type("ette");
  EXPECT_EQ(Table1->State(), dsEdit);
  TNavButton* Post = Navigator->Buttons(nbPost);
  EXPECT_TRUE(Post->Enabled());
  Click(Navigator, Post->Left() + Post->Width() / 2, Post->Top() + Post->Height() / 2);
  EXPECT_EQ(Table1->State(), dsBrowse);
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo = 3"), "Colinette");

  // Escape gives the field's value back.
  Click(Edit);
  Type("xyz");
  EXPECT_EQ(Edit->Text().substr(Edit->Text().size() - 3), "xyz");
  Press(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "Colinette");

  // The lookup combo box: its drop-down, one row on, taken with Enter.
  Click(Lookup);
  ASSERT_TRUE(Lookup->ListVisible());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(Lookup->ListVisible());
  EXPECT_EQ(Table1->FieldByName("Country")->AsString(), "US");  // France, then the next: United States
  Table1->Post();
  EXPECT_EQ(Shop().Shell("SELECT Country FROM customers WHERE CustNo = 3"), "US");

  // The grid's pick list: the Country cell, its drop-down, the first choice.
  Click(Grid, Grid->CellRect(3, 1).Left + 10, Grid->CellRect(3, 1).Top + 5);
  EXPECT_EQ(Table1->FieldByName("Name")->AsString(), "Adams");
  Press(VK_F2);
  Press(VK_DOWN, true);
  Press(VK_HOME);
  Press(VK_UP);
  Press(VK_RETURN);
  EXPECT_EQ(Table1->FieldByName("Country")->AsString(), "DE");
  Press(VK_RETURN);
  Table1->CheckBrowseMode();
  EXPECT_EQ(Shop().Shell("SELECT Country FROM customers WHERE CustNo = 1"), "DE");

  // Delete asks first; the answer OK deletes.
  NoHuman.Answer(mrOk);
  TNavButton* Delete = Navigator->Buttons(nbDelete);
  Click(Navigator, Delete->Left() + Delete->Width() / 2, Delete->Top() + Delete->Height() / 2);
  ASSERT_EQ(NoHuman.Questions().size(), 1u);
  EXPECT_EQ(NoHuman.Questions()[0].Text, "Delete record?");
  EXPECT_EQ(Shop().Shell("SELECT count(*) FROM customers"), "3");
  // The grid shows the row it moved to in its editor without putting it into Edit.
  EXPECT_EQ(Table1->State(), dsBrowse);
  Form->Repaint();
  Pump(200);
  Screenshot(Form->Handle(), "data-form-after");
  Form->Hide();
}

// A form file of data-aware controls and data sets with persistent fields, as the class library writes it.
const char* const FieldsForm = R"(object Form1: TForm
  Left = 100
  Top = 60
  Width = 480
  Height = 300
  Caption = 'Fields'
  object DBGrid1: TDBGrid
    Left = 8
    Top = 8
    Width = 320
    Height = 120
    Columns = <
      item
        FieldName = 'Name'
        Title.Caption = 'Customer'
        Width = 120
      end
      item
        FieldName = 'Country'
        PickList.Strings = (
          'DE'
          'FR')
        Visible = False
      end
      item
        FieldName = 'CountryName'
      end>
    DataSource = DataSource1
    TabOrder = 0
    TitleFont.Charset = DEFAULT_CHARSET
    TitleFont.Color = clWindowText
    TitleFont.Height = -11
    TitleFont.Name = 'MS Sans Serif'
    TitleFont.Style = []
  end
  object DBEdit1: TDBEdit
    Left = 8
    Top = 136
    Width = 121
    Height = 21
    DataField = 'Name'
    DataSource = DataSource1
    TabOrder = 1
  end
  object DBCheckBox1: TDBCheckBox
    Left = 8
    Top = 164
    Width = 97
    Height = 17
    DataField = 'Country'
    DataSource = DataSource1
    TabOrder = 2
    Caption = 'Active'
    ValueChecked = 'DE'
    ValueUnchecked = 'FR'
  end
  object DBNavigator1: TDBNavigator
    Left = 8
    Top = 188
    Width = 120
    Height = 25
    DataSource = DataSource1
    TabOrder = 3
    VisibleButtons = [nbFirst, nbPrior, nbNext, nbLast]
  end
  object Table2: TTable
    Active = True
    DatabaseName = 'SHOP'
    TableName = 'countries'
    Left = 400
    Top = 40
  end
  object Table1: TTable
    Active = True
    DatabaseName = 'SHOP'
    TableName = 'customers'
    Left = 400
    Top = 8
    object Table1CustNo: TIntegerField
      FieldName = 'CustNo'
      Required = True
    end
    object Table1Name: TStringField
      DisplayLabel = 'Customer'
      FieldName = 'Name'
      Size = 40
    end
    object Table1Country: TStringField
      FieldName = 'Country'
      Size = 2
    end
    object Table1CountryName: TStringField
      FieldKind = fkLookup
      FieldName = 'CountryName'
      LookupDataSet = Table2
      LookupKeyFields = 'Code'
      LookupResultField = 'Name'
      KeyFields = 'Country'
      Size = 30
      Lookup = True
    end
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 430
    Top = 8
  end
  object Query1: TQuery
    DatabaseName = 'SHOP'
    DataSource = DataSource1
    SQL.Strings = (
      'SELECT Item, Qty FROM orders WHERE CustNo = :CustNo')
    Left = 400
    Top = 72
    ParamData = <
      item
        DataType = ftInteger
        Name = 'CustNo'
        ParamType = ptInput
      end>
  end
end
)";

// The components of a form file's text (its own properties left out), with LF line ends.
String ComponentsText(String Text)
{
  std::erase(Text, '\r');
  std::size_t First = Text.find("\n  object ");
  return First == String::npos ? Text : Text.substr(First);
}

// The errors that reach the application while it lives (a designed form's data sets report theirs there).
struct TReported : TObject {
  std::vector<String> Messages;
  TReported() { Application->SetOnException(Bind<&TReported::Caught>(this)); }
  ~TReported() override { Application->SetOnException({}); }
  void Caught(TObject*, Exception& E) { Messages.push_back(E.Message()); }
};

// Read at run time: the table opens on its persistent fields (a lookup among them), the grid shows its rows,
// and the form writes back to the text it was read from.
TEST_P(DataFormTest, AFormWithPersistentFieldsOpensShowsAndWritesBack)
{
  String Source = StringReplace(FieldsForm, "'SHOP'", QuotedStr(Shop().DatabaseName()), {rfReplaceAll});
  auto Form = std::make_unique<TForm>(nullptr);
  ComCtrlsTesting::TFormText Text;
  Text.Read(Source, Form.get());
  auto* Table1 = static_cast<TTable*>(Form->FindComponent("Table1"));
  auto* Grid = static_cast<TDBGrid*>(Form->FindComponent("DBGrid1"));
  ASSERT_TRUE(Table1 && Grid);
  EXPECT_TRUE(Table1->Active());
  ASSERT_EQ(Table1->FieldCount(), 4);
  EXPECT_EQ(Table1->FieldByName("Name"), Form->FindComponent("Table1Name"));
  EXPECT_EQ(Table1->FieldByName("Name")->DisplayLabel(), "Customer");
  EXPECT_EQ(Table1->FieldByName("CountryName")->AsString(), "United States");
  EXPECT_EQ(Grid->Columns()->Count(), 3);
  Form->Show();
  Pump(100);
  EXPECT_EQ(Grid->RowCount(), 5);  // the titles and four customers
  EXPECT_EQ(Grid->ColCount(), 3);  // the indicator and the two visible columns
  Form->Hide();
  EXPECT_EQ(ComponentsText(Text.Write(Form.get())), ComponentsText(Source));

  // Emptied, the grid shows the data set's own columns and stores none; a column then added in code makes
  // them the user's: they stay through the table's closing and opening, and are stored.
  Grid->Columns()->Clear();
  const Integer Defaults = Grid->Columns()->Count();
  EXPECT_GT(Defaults, 0);
  EXPECT_FALSE(Grid->IsColumnsStored());
  Grid->Columns()->AddColumn()->SetFieldName("Name");
  Table1->Close();
  Table1->Open();
  EXPECT_EQ(Grid->Columns()->Count(), Defaults + 1);
  EXPECT_TRUE(Grid->IsColumnsStored());
}

// A lookup field finds its names whichever of its table and its lookup table the form reads (and opens)
// first, and whether the file calls it a lookup by FieldKind, by the older Lookup flag or by both; it is
// written with both.
TEST_P(DataFormTest, ALookupFieldShowsItsNamesInEitherOrderAndEitherSpelling)
{
  const String LookupFirst = StringReplace(FieldsForm, "'SHOP'", QuotedStr(Shop().DatabaseName()), {rfReplaceAll});
  const std::size_t From = LookupFirst.find("  object Table2: TTable\n"),
                    To = LookupFirst.find("  object Table1: TTable\n");
  ASSERT_LT(From, To);
  String TableFirst = LookupFirst;
  TableFirst.erase(From, To - From);
  TableFirst.insert(TableFirst.find("  object DataSource1: TDataSource\n"), LookupFirst.substr(From, To - From));
  const struct {
    const char* Name;
    String Source;
  } Cases[] = {
      {"the lookup table first", LookupFirst},
      {"the table first", TableFirst},
      {"FieldKind alone", StringReplace(TableFirst, "      Lookup = True\n", "", {})},
      {"Lookup alone", StringReplace(TableFirst, "      FieldKind = fkLookup\n", "", {})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Form = std::make_unique<TForm>(nullptr);
    ComCtrlsTesting::TFormText Text;
    Text.Read(C.Source, Form.get());
    auto* Table1 = static_cast<TTable*>(Form->FindComponent("Table1"));
    ASSERT_TRUE(Table1 && Table1->Active());
    ASSERT_EQ(Table1->FieldByName("CountryName")->FieldKind(), fkLookup);
    String Names;
    for (Table1->First(); !Table1->Eof(); Table1->Next()) Names += Table1->FieldByName("CountryName")->AsString() + ";";
    EXPECT_EQ(Names, "United States;Germany;France;Germany;");
    const String Written = ComponentsText(Text.Write(Form.get()));
    EXPECT_NE(Written.find("      FieldKind = fkLookup\n      FieldName = 'CountryName'\n"), String::npos) << Written;
    EXPECT_NE(Written.find("      Size = 30\n      Lookup = True\n    end\n"), String::npos) << Written;
  }
}

// Read in design state with a database that is not there: the error is reported, not raised, the data sets
// stay closed, and the form writes back but for the data set that could not open.
TEST_P(DataFormTest, ADesignedFormWithAnUnreachableDatabaseStillLoads)
{
  if (GetParam() != TBackend::SQLite) GTEST_SKIP() << "no database is reached";
  String Source = StringReplace(FieldsForm, "'SHOP'", "'NoSuchShop'", {rfReplaceAll});
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetDesigning(true);
  ComCtrlsTesting::TFormText Text;
  TReported Reported;
  Text.Read(Source, Form.get());
  auto* Table1 = static_cast<TTable*>(Form->FindComponent("Table1"));
  ASSERT_TRUE(Table1);
  EXPECT_FALSE(Table1->Active());
  ASSERT_EQ(Reported.Messages.size(), 2u);  // both tables
  EXPECT_EQ(Reported.Messages[0], "Unknown database: NoSuchShop");
  EXPECT_EQ(ComponentsText(Text.Write(Form.get())),
            ComponentsText(StringReplace(Source, "    Active = True\n", "", {rfReplaceAll})));
}

const char* const CtrlGridForm = R"(object Form1: TForm
  Left = 120
  Top = 80
  Width = 300
  Height = 330
  Caption = 'Control grid'
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  object DBCtrlGrid1: TDBCtrlGrid
    Left = 8
    Top = 8
    Width = 240
    Height = 240
    DataSource = DataSource1
    PanelHeight = 80
    PanelWidth = 240
    ShowFocus = False
    TabOrder = 0
    object DBText1: TDBText
      Left = 8
      Top = 12
      Width = 40
      Height = 17
      DataField = 'CustNo'
      DataSource = DataSource1
    end
    object DBEdit1: TDBEdit
      Left = 56
      Top = 8
      Width = 160
      Height = 21
      DataField = 'Name'
      DataSource = DataSource1
      TabOrder = 0
    end
  end
  object Table1: TTable
    DatabaseName = 'SHOP'
    TableName = 'customers'
    Left = 8
    Top = 260
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 40
    Top = 260
  end
end
)";

// The pixels Paint draws on a bitmap of Width x Height.
std::vector<std::uint32_t> Pixels(Integer Width, Integer Height, const std::function<void(HDC)>& Paint)
{
  HDC Screen = GetDC(nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  BITMAPINFO Info{};
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HBITMAP Bitmap = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HGDIOBJ Old = SelectObject(DC, Bitmap);
  Paint(DC);
  GdiFlush();
  std::vector<std::uint32_t> Result(static_cast<const std::uint32_t*>(Bits),
                                    static_cast<const std::uint32_t*>(Bits) + std::size_t(Width) * std::size_t(Height));
  SelectObject(DC, Old);
  DeleteObject(Bitmap);
  DeleteDC(DC);
  ReleaseDC(nullptr, Screen);
  return Result;
}

// A control grid: the current record's panel holds the controls; every other panel shows them painted with
// its own record, exactly as the live panel shows that record; a click on a panel moves there, typing edits
// and a page key posts; the form writes back with the controls as the grid's children.
TEST_P(DataFormTest, AControlGridShowsAPanelPerRecordAndEditsTheCurrentOne)
{
  if (GetParam() != TBackend::SQLite) GTEST_SKIP() << "the form runs on the SQLite shop (the data sets are tested on both)";
  TDesktopInputLock Lock;
  String Source = StringReplace(CtrlGridForm, "'SHOP'", QuotedStr(Shop().DatabaseName()), {rfReplaceAll});
  auto Form = std::make_unique<TForm>(nullptr);
  ComCtrlsTesting::TFormText Text;
  Text.Read(Source, Form.get());
  auto* Grid = static_cast<TDBCtrlGrid*>(Form->FindComponent("DBCtrlGrid1"));
  auto* Edit = static_cast<TDBEdit*>(Form->FindComponent("DBEdit1"));
  auto* Table1 = static_cast<TTable*>(Form->FindComponent("Table1"));
  ASSERT_TRUE(Grid && Edit && Table1);
  EXPECT_EQ(Edit->Parent(), Grid->Panel());
  EXPECT_EQ(Grid->PanelCount(), 3);
  Table1->Open();
  ASSERT_TRUE(ShowActive(Form.get()));
  Pump(100);
  EXPECT_EQ(Edit->Text(), "Adams");
  EXPECT_EQ(Grid->PanelIndex(), 0);

  // Panel 1 painted while Adams is current looks as the live panel does once Brandt is current.
  Grid->SetFocus();  // not the edit, whose focus would show its text selected
  TDBCtrlPanel* Panel = Grid->Panel();
  auto Other = [&](Integer Index) {
    return Pixels(Panel->Width(), Panel->Height(), [&](HDC DC) {
      SetWindowOrgEx(DC, Grid->PanelRect(Index).Left, Grid->PanelRect(Index).Top, nullptr);
      Grid->PaintPanel(DC, Index);
    });
  };
  auto Live = [&] { return Pixels(Panel->Width(), Panel->Height(), [&](HDC DC) { Panel->PaintTo(DC, 0, 0); }); };
  std::vector<std::uint32_t> Brandt = Other(1), Colin = Other(2);
  EXPECT_EQ(Edit->Text(), "Adams");  // painting the others leaves the current record shown
  EXPECT_NE(Brandt, Colin);
  Table1->Next();
  Pump(60);
  EXPECT_EQ(Grid->PanelIndex(), 1);
  EXPECT_EQ(Panel->Top(), Grid->PanelRect(1).Top);
  EXPECT_EQ(Edit->Text(), "Brandt");
  EXPECT_TRUE(Live() == Brandt) << "another record's panel differs from the live panel on that record";
  Form->Repaint();
  Pump(100);
  Screenshot(Form->Handle(), "data-ctrlgrid");

  // A click on the third panel moves to Colin; typing edits; Page Down posts and moves on.
  Click(Grid, 200, Grid->PanelRect(2).Top + 50);
  EXPECT_EQ(Table1->FieldByName("Name")->AsString(), "Colin");
  EXPECT_EQ(Grid->PanelIndex(), 2);
  Click(Edit);
  Press(VK_END);
  Type("x");
  EXPECT_EQ(Table1->State(), dsEdit);
  Press(VK_NEXT);
  EXPECT_EQ(Table1->State(), dsBrowse);
  EXPECT_EQ(Table1->FieldByName("Name")->AsString(), "Zoë");
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo = 3"), "Colinx");
  Form->Hide();
  Table1->Close();
  EXPECT_EQ(ComponentsText(Text.Write(Form.get())), ComponentsText(Source));
}

INSTANTIATE_TEST_SUITE_P(Backends, DataFormTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL), BackendName);

}  // namespace
