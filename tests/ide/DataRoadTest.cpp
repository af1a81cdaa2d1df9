// A data form designed in the environment by real keys and clicks, over the shop database (SQLite, alias
// Shop): a table, its data source, a grid and a lookup table placed from the palette and linked in the
// inspector; the table's fields editor (its verbs run as their menu items do), fields added from the columns,
// a calculated and a lookup field made in the new-field dialog by typing, a field renamed by F2 in the tree;
// the grid's columns; saved, closed and opened again; run, with a name retyped in the grid and read back by
// sqlite3. After each step the unit and the form are compared with the texts the environment must write, and
// the grid's cells with the rows. Then bad input, a case each: its message, form and unit unchanged.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "designer/InspUnit.h"
#include "designer/OcDbTree.h"
#include "designer/UseUnit.h"
#include "designer/dbinsp.h"
#include "designer/newfield.h"
#include "designer/ocpalet.h"
#include "designer/strlsted.h"
#include "designer/oinspect.h"
#include "designer/treeed.h"
#include "editor/ocstring.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "ide/EditUnit.h"
#include "ide/Environment.h"
#include "ide/IdeInput.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBTables.h"
#include "platform/db/DbTesting.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace DbTesting;
using namespace IdeInput;

// A golden text of tests/ide/dataroad with LF line ends; a unit's with CR LF, as the environment writes it.
String GoldenForm(const std::string& Name) { return WidgetsTesting::FixtureText(SourcePath("tests/ide/dataroad/" + Name)); }
String GoldenUnit(const std::string& Name)
{
  String Out;
  for (char C : GoldenForm(Name))
    if (C == '\n') Out += "\r\n";
    else Out += C;
  return Out;
}

class DataRoad : public ::testing::Test {
protected:
  WidgetsTesting::TDesktopInputLock Lock;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  std::unique_ptr<TShop> Shop;
  std::string Dir = ScratchDir();
  TMainForm* Main = nullptr;
  TAInspForm* Inspector = nullptr;
  std::vector<std::pair<TCustomForm*, TRect>> Placed;

  void SetUp() override
  {
    SetAliasesKey(TestAliasesKey);
    Shop = std::make_unique<TShop>(TBackend::SQLite);
    // The alias the user picks: the shop's file through the SQLite driver.
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(TestAliasesKey + "\\Shop", true));
    Registry.WriteString("Driver", "SQLite3");
    Registry.WriteString("DATABASE NAME", Shop->File());
    Registry.CloseKey();
    Main = StartEnvironment({});
    ASSERT_NE(Main, nullptr);
    // The windows keep their places in the settings: put back what the test moved, for the tests after it.
    for (TCustomForm* F : {static_cast<TCustomForm*>(Main), static_cast<TCustomForm*>(GetInspectorForm()),
                           static_cast<TCustomForm*>(GetEditForm())})
      Placed.push_back({F, F->BoundsRect()});
    Main->SetBounds(0, 0, 1000, Main->Height());
    Inspector = GetInspectorForm();
    Inspector->SetBounds(0, 130, 260, 630);
    Inspector->SelectTab(0);
    Inspector->Show();
  }
  void TearDown() override
  {
    for (Integer I = Screen->CustomFormCount() - 1; I >= 0; --I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) delete Editor;
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    if (Main) {
      EXPECT_TRUE(Main->CloseQuery());
      for (auto& [F, R] : Placed) F->SetBoundsRect(R);
      delete Main;
    }
    Application->ProcessMessages();
    if (Session()) Session()->DropConnections();
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(TestAliasesKey + "\\Shop").c_str());
  }

  TCorvaneDesigner2* Active() { return dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->ActiveDesigner()); }
  void Place(TCustomForm* Form)
  {
    Form->SetBounds(300, 130, 460, 330);
    if (EditForm) EditForm->SetBounds(300, 480, 600, 200);
    ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  }
  // A new form by Ctrl+N, in its place: its designer; nullptr, the failure noted, when none came.
  TCorvaneDesigner2* NewForm()
  {
    if (!WidgetsTesting::ShowActive(Main)) {
      ADD_FAILURE() << "the main window did not come to the front";
      return nullptr;
    }
    PressKey('N', {VK_CONTROL});
    if (!PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; })) {
      ADD_FAILURE() << "Ctrl+N made no form";
      return nullptr;
    }
    TCorvaneDesigner2* D = Active();
    if (D) Place(D->DesignedForm());
    return D;
  }
  TComponent* PlaceFromPalette(TCustomForm* Form, const String& ClassName, const String& Name, TPoint At)
  {
    return IdeInput::PlaceFromPalette(Main->Palette, Form, ClassName, Name, At);
  }
  // A point of a component's place on its form, on the screen.
  static TPoint ComponentPoint(TCustomForm* Form, TComponent* C)
  {
    const auto Info = Cardinal(C->DesignInfo());  // a non-visual component's place: Left low, Top high
    TPoint At{Integer(Info & 0xFFFF) + 8, Integer(Info >> 16) + 8};
    if (auto* Control = dynamic_cast<TControl*>(C)) At = {Control->Left() + 8, Control->Top() + 8};
    return Form->ClientToScreen(At);
  }
  // A click on a component's place on its form: it is selected.
  void ClickComponent(TCustomForm* Form, TComponent* C) { ClickAt(ComponentPoint(Form, C)); }
  // The item Caption of a component's menu on its form (a right-click on it).
  void ChooseOnComponent(TCustomForm* Form, TComponent* C, const String& Caption)
  {
    ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
    ASSERT_TRUE(ChooseFromContextMenu(ComponentPoint(Form, C), Caption));
  }
  // The verb Verb of a tree editor's source, as its tree menu's item runs it (that menu does not come up for
  // a right-click sent as input yet).
  static void ChooseInTree(TTreeEditForm* Editor, const String& Verb)
  {
    auto* Source = dynamic_cast<TComponent*>(Editor->TreeView->Source());
    TActionList* Actions = OCApplication->Actions();
    for (Integer I = 0; I < Actions->GetVerbCount(Source); ++I)
      if (Actions->GetVerb(Source, I) == Verb) {
        Actions->ExecuteVerb(Source, I);
        Pump(100);
        return;
      }
    ADD_FAILURE() << "no verb " << Verb;
  }
  static void TypeIntoRow(TObjectInspector* Grid, const String& Name, const String& Value)
  {
    IdeInput::TypeIntoRow(Grid, Name, Value);
  }
  // A Boolean row of the inspector set to Value: a click on its value beside the box, Space when it differs.
  void CheckRow(const String& Name, bool Value)
  {
    Inspector->SelectTab(0);
    TObjectInspector* Grid = Inspector->Properties;
    const Integer Row = Grid->FindRow(Name);
    ASSERT_GE(Row, 0) << Name;
    const TRect R = Grid->CellRect(1, Row);
    ClickAt(Grid->ClientToScreen(TPoint{R.Left + 60, R.Top + R.Height() / 2}));
    if (SameText(Grid->Rows(Row)->Editor->GetValue(), Value ? "True" : "False")) return;
    PressKey(VK_SPACE);
  }
  void TypeIntoRow(const String& Name, const String& Value)
  {
    Inspector->SelectTab(0);
    IdeInput::TypeIntoRow(Inspector->Properties, Name, Value);
  }
  // The open tree editor on Link, nullptr when none.
  static TTreeEditForm* EditorOf(TPersistent* Link)
  {
    for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
      if (auto* E = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I)); E && E->Link() == Link) return E;
    return nullptr;
  }
  static std::vector<TTreeNode*> TopNodes(TTreeEditForm* Editor)
  {
    std::vector<TTreeNode*> Nodes;
    for (TTreeNode* N = Editor->TreeView->Items()->GetFirstNode(); N; N = N->GetNextSibling()) Nodes.push_back(N);
    return Nodes;
  }
  static String NodeTexts(TTreeEditForm* Editor)
  {
    String T;
    for (TTreeNode* N : TopNodes(Editor)) T += (T.empty() ? "" : ",") + N->Text();
    return T;
  }
  void ClickNode(TTreeEditForm* Editor, TTreeNode* Node)
  {
    Node->MakeVisible();
    Pump(50);
    const TRect R = Node->DisplayRect(true);
    ClickAt(Editor->TreeView->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2}));
  }
  // The grid's cells as it shows them: the titles, then each record's texts, a line each, '|' between.
  static String GridCells(TDBGrid* Grid)
  {
    String Out;
    TDBGridColumns* Columns = Grid->Columns();
    for (Integer C = 0; C < Columns->Count(); ++C) Out += (C ? "|" : "") + Columns->Items(C)->Title()->Caption();
    TDataSet* Data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!Data || !Data->Active()) return Out;
    TBookmarkStr Mark = Data->Bookmark();
    Data->DisableControls();
    for (Data->First(); !Data->Eof(); Data->Next()) {
      Out += "\n";
      for (Integer C = 0; C < Columns->Count(); ++C) {
        TField* F = Columns->Items(C)->Field();
        Out += (C ? "|" : "") + (F ? F->DisplayText() : String());
      }
    }
    Data->SetBookmark(Mark);
    Data->EnableControls();
    return Out;
  }
  // The form as the designer would save it now, as text.
  static String Written(TCustomForm* Form) { return WidgetsTesting::WrittenText(Form); }
};

TEST_F(DataRoad, ATableItsFieldsAndAGridDesignedSavedAndOpenedAgain)
{
  TCorvaneDesigner2* D = NewForm();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();

  // 1. A table, a data source and a grid, linked in the inspector; the table opened: the grid shows the rows.
  auto* Table = dynamic_cast<TTable*>(PlaceFromPalette(Form, "TTable", "Table1", {16, 16}));
  auto* Source = dynamic_cast<TDataSource*>(PlaceFromPalette(Form, "TDataSource", "DataSource1", {56, 16}));
  auto* Lookup = dynamic_cast<TTable*>(PlaceFromPalette(Form, "TTable", "Table2", {96, 16}));
  auto* Grid = dynamic_cast<TDBGrid*>(PlaceFromPalette(Form, "TDBGrid", "DBGrid1", {8, 60}));
  ASSERT_TRUE(Table && Source && Lookup && Grid);
  ClickComponent(Form, Table);
  ASSERT_EQ(Inspector->Properties->Component(), Table);
  TypeIntoRow("DatabaseName", "Shop");
  TypeIntoRow("TableName", "customers");
  EXPECT_EQ(Table->TableName(), "customers");
  ClickComponent(Form, Lookup);
  TypeIntoRow("DatabaseName", "Shop");
  TypeIntoRow("TableName", "countries");
  ClickComponent(Form, Source);
  TypeIntoRow("DataSet", "Table1");
  EXPECT_EQ(Source->DataSet(), Table);
  ClickComponent(Form, Grid);
  TypeIntoRow("DataSource", "DataSource1");
  EXPECT_EQ(Grid->DataSource(), Source);
  ClickComponent(Form, Table);
  CheckRow("Active", true);
  ASSERT_TRUE(Table->Active());
  EXPECT_EQ(GridCells(Grid), "CustNo|Name|Country|Balance|Since\n"
                             "1|Adams|US|10.5|1/15/2020\n2|Brandt|DE|0|3/1/2021\n3|Colin|FR|250.25|\n"
                             "4|Zoë|DE|7|12/31/2019");
  EXPECT_EQ(Text(*D->MemoSource), GoldenUnit("step1.pas"));
  EXPECT_EQ(Written(Form), GoldenForm("step1.dfm"));

  // 2. The table's menu, "&Fields Editor...": the editor on its fields; its tree's menu, "&Add Fields...", the
  // columns to keep chosen in the pick dialog: four fields, declared in the unit.
  ChooseOnComponent(Form, Table, "&Fields Editor...");
  ASSERT_TRUE(PumpUntil([&] { return EditorOf(Table) != nullptr; }));
  TTreeEditForm* Fields = EditorOf(Table);
  EXPECT_EQ(Fields->Caption(), "Table1.Fields");
  Fields->SetBounds(560, 130, 447, 600);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Fields));
  auto* FieldSource = dynamic_cast<TOCFieldSource*>(Fields->TreeView->Source());
  ASSERT_NE(FieldSource, nullptr);
  String Offered;
  Answers.AnswerForm(mrOk, [&](TCustomForm& Pick) {
    TOCTreeView* Tree = dynamic_cast<TUseUnForm&>(Pick).OCTreeView;
    Tree->ClearMultiSelection();
    for (TTreeNode* Node = Tree->Items()->GetFirstNode(); Node; Node = Node->GetNextSibling()) {
      Offered += (Offered.empty() ? "" : ",") + Node->Text();
      Tree->SetNodeState(Node, 3, Node->Text() != "Since");
    }
    Tree->SetSelected(Tree->Items()->GetFirstNode());
  });
  ChooseInTree(Fields, "&Add Fields...");
  ASSERT_TRUE(PumpUntil([&] { return Table->Fields()->Count() == 4 && Form->FindComponent("Table1CustNo"); }));
  EXPECT_EQ(Offered, "CustNo,Name,Country,Balance,Since");
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(NodeTexts(Fields), "CustNo,Name,Country,Balance");
  EXPECT_TRUE(Table->Active());
  EXPECT_EQ(Text(*D->MemoSource), GoldenUnit("step2.pas"));
  EXPECT_EQ(Written(Form), GoldenForm("step2.dfm"));

  // 3. New fields in the new-field dialog, typed as a user does: Total, Float, made calculated in the editor's
  // inspector; CountryName, String, a lookup on the countries table, its keys typed.
  auto NewField = [&](const String& Name, WORD TypeKey) {
    Answers.RunForm([&, Name, TypeKey](TCustomForm& Dialog) {
      EXPECT_NE(dynamic_cast<TNewFieldForm*>(&Dialog), nullptr);
      TypeText(Name);
      if (TypeKey) {
        PressKey(VK_TAB);
        PressKey(TypeKey);
      }
      PressKey(VK_RETURN);
    });
    ASSERT_TRUE(WidgetsTesting::ShowActive(Fields));
    ClickAt(Fields->NewBut->ClientToScreen({10, 10}));
    ASSERT_TRUE(PumpUntil([&] { return Form->FindComponent("Table1" + Name) != nullptr; }));
    EXPECT_EQ(Answers.Pending(), 0);
  };
  TObjectInspector* FieldProps = Fields->Properties;
  NewField("Total", 'F');
  auto* Total = dynamic_cast<TFloatField*>(Form->FindComponent("Table1Total"));
  ASSERT_NE(Total, nullptr);
  EXPECT_FALSE(Table->Active());
  ASSERT_EQ(FieldProps->Component(), Total);
  TypeIntoRow(FieldProps, "FieldKind", "fkCalculated");
  EXPECT_EQ(Total->FieldKind(), fkCalculated);

  NewField("CountryName", 0);
  auto* CountryName = dynamic_cast<TStringField*>(Form->FindComponent("Table1CountryName"));
  ASSERT_NE(CountryName, nullptr);
  ASSERT_EQ(FieldProps->Component(), CountryName);
  TypeIntoRow(FieldProps, "FieldKind", "fkLookup");
  PickInRow(FieldProps, "LookupDataSet", "Table2");
  EXPECT_EQ(CountryName->LookupDataSet(), Lookup);
  PickInRow(FieldProps, "KeyFields", "Country");
  EXPECT_EQ(CountryName->KeyFields(), "Country");
  PickInRow(FieldProps, "LookupKeyFields", "Code");
  EXPECT_EQ(CountryName->LookupKeyFields(), "Code");
  PickInRow(FieldProps, "LookupResultField", "Name");
  EXPECT_EQ(CountryName->LookupResultField(), "Name");
  EXPECT_EQ(NodeTexts(Fields), "CustNo,Name,Country,Balance,Total,CountryName");
  // The lookup table and the table opened: the country names show.
  ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  ClickComponent(Form, Lookup);
  CheckRow("Active", true);
  ClickComponent(Form, Table);
  CheckRow("Active", true);
  ASSERT_TRUE(Table->Active());
  EXPECT_EQ(GridCells(Grid), "CustNo|Name|Country|Balance|Total|CountryName\n"
                             "1|Adams|US|10.5||United States\n2|Brandt|DE|0||Germany\n3|Colin|FR|250.25||France\n"
                             "4|Zoë|DE|7||Germany");
  EXPECT_EQ(Text(*D->MemoSource), GoldenUnit("step3.pas"));
  EXPECT_EQ(Written(Form), GoldenForm("step3.dfm"));

  // 4. F2 on the Name node, "Customer": the node, the field's DisplayLabel and the grid's title agree.
  ASSERT_TRUE(WidgetsTesting::ShowActive(Fields));
  ClickNode(Fields, TopNodes(Fields)[1]);
  PressKey(VK_F2);
  PressKey('A', {VK_CONTROL});
  TypeText("Customer");
  PressKey(VK_RETURN);
  auto* Name = dynamic_cast<TField*>(Form->FindComponent("Table1Name"));
  ASSERT_NE(Name, nullptr);
  EXPECT_EQ(Name->DisplayLabel(), "Customer");
  EXPECT_EQ(TopNodes(Fields)[1]->Text(), "Customer");
  EXPECT_EQ(GridCells(Grid).substr(0, 16), "CustNo|Customer|");

  // 5. The grid's menu, "Co&lumns Editor...", and its tree's "&Add All Columns...": a column for each field; the
  // Balance column's Width typed.
  ChooseOnComponent(Form, Grid, "Co&lumns Editor...");
  ASSERT_TRUE(PumpUntil([&] { return EditorOf(Grid) != nullptr; }));
  TTreeEditForm* Columns = EditorOf(Grid);
  Columns->SetBounds(560, 130, 447, 600);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Columns));
  // The grid's own columns (made from the fields) give way without a question.
  ChooseInTree(Columns, "&Add All Columns...");
  ASSERT_TRUE(PumpUntil([&] { return Grid->Columns()->Count() == 6; }));
  EXPECT_TRUE(Grid->IsColumnsStored());
  ClickNode(Columns, TopNodes(Columns)[3]);
  ASSERT_EQ(Columns->Properties->Component(), Grid->Columns()->Items(3));
  TypeIntoRow(Columns->Properties, "Width", "90");
  EXPECT_EQ(Grid->Columns()->Items(3)->Width(), 90);
  EXPECT_EQ(GridCells(Grid), "CustNo|Customer|Country|Balance|Total|CountryName\n"
                             "1|Adams|US|10.5||United States\n2|Brandt|DE|0||Germany\n3|Colin|FR|250.25||France\n"
                             "4|Zoë|DE|7||Germany");
  delete Columns;
  delete Fields;

  // 6. Ctrl+S: the form and unit as designed; closed and opened again, all comes back, and the form saves to
  // the same bytes.
  const std::string Pas = Dir + "\\customers.pas", Dfm = Dir + "\\customers.dfm";
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('S', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return FileExists(Pas) && FileExists(Dfm); }));
  EXPECT_EQ(Bytes(Pas), GoldenUnit("saved.pas"));
  EXPECT_EQ(WidgetsTesting::Unix(FormText(Dfm)), GoldenForm("saved.dfm"));
  const std::string SavedForm = Bytes(Dfm), SavedUnit = Bytes(Pas);

  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  QueueKey('F', {VK_MENU});
  QueueKey('C');
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().empty(); }));
  Pump(200);
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('O', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; }));
  TCorvaneDesigner2* Again = Active();
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Text(*Again->MemoSource), SavedUnit);
  TCustomForm* Reopened = Again->DesignedForm();
  auto* Table1 = dynamic_cast<TTable*>(Reopened->FindComponent("Table1"));
  ASSERT_NE(Table1, nullptr);
  EXPECT_TRUE(Table1->Active());
  EXPECT_EQ(Table1->Fields()->Count(), 6);
  // The grid's titles and data come back, the country names too: the lookup table, read after the table,
  // fills them in when it opens.
  const String Shown = "CustNo|Customer|Country|Balance|Total|CountryName\n"
                       "1|Adams|US|10.5||United States\n2|Brandt|DE|0||Germany\n3|Colin|FR|250.25||France\n"
                       "4|Zoë|DE|7||Germany";
  EXPECT_EQ(GridCells(dynamic_cast<TDBGrid*>(Reopened->FindComponent("DBGrid1"))), Shown);
  Again->SetModified(true);
  Again->Save();
  EXPECT_FALSE(Again->GetModified());
  EXPECT_EQ(Bytes(Dfm), SavedForm);
  EXPECT_EQ(Bytes(Pas), SavedUnit);

  // 7. F9: the form runs; a name retyped in the grid and Down: the database has it.
  bool Ran = false;
  Answers.RunForm([&](TCustomForm& Running) {
    Ran = true;
    auto* RunGrid = dynamic_cast<TDBGrid*>(Running.FindComponent("DBGrid1"));
    ASSERT_NE(RunGrid, nullptr);
    EXPECT_EQ(GridCells(RunGrid), Shown);
    const TRect Cell = RunGrid->CellRect(2, 1);  // the first record's Customer
    ClickAt(RunGrid->ClientToScreen({Cell.Left + 10, (Cell.Top + Cell.Bottom) / 2}));
    PressKey(VK_F2);
    PressKey(VK_END);
    PressKey(VK_HOME, {VK_SHIFT});
    TypeText("Abrams");
    PressKey(VK_DOWN);
    Running.Close();
  });
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey(VK_F9);
  ASSERT_TRUE(PumpUntil([&] { return Ran && Main->DocumentManager->Documents().size() == 1u; }, 5000));
  EXPECT_EQ(Shop->Shell("SELECT Name FROM customers WHERE CustNo = 1"), "Abrams");
}

}  // namespace

namespace {

// The shop form of the bad-input cases: a table with persistent fields (a lookup among them), its source, a
// grid, and the unit that declares them.
const char* const BadInputForm = R"(object Shop: TForm
  Left = 300
  Top = 130
  Width = 400
  Height = 300
  Caption = 'Shop'
  object Table1: TTable
    DatabaseName = 'Shop'
    TableName = 'customers'
    Left = 8
    Top = 8
    object Table1CustNo: TIntegerField
      FieldName = 'CustNo'
    end
    object Table1Name: TStringField
      FieldName = 'Name'
      Size = 40
    end
    object Table1Country: TStringField
      FieldName = 'Country'
      Size = 2
    end
@FIELDS@  end
  object Table2: TTable
    DatabaseName = 'Shop'
    TableName = 'countries'
    Left = 40
    Top = 8
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 72
    Top = 8
  end
  object DBGrid1: TDBGrid
    Left = 8
    Top = 40
    Width = 380
    Height = 200
    DataSource = DataSource1
  end
@MORE@end
)";

const char* const BadInputUnit = "unit shop;\r\n\r\ninterface\r\n\r\nuses\r\n"
                                 "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,\r\n"
                                 "  DB, DBTables, Grids, DBGrids, DBClient;\r\n\r\ntype\r\n  TShop = class(TForm)\r\n"
                                 "    Table1: TTable;\r\n    Table1CustNo: TIntegerField;\r\n    Table1Name: TStringField;\r\n"
                                 "    Table1Country: TStringField;\r\n    Table2: TTable;\r\n    DataSource1: TDataSource;\r\n"
                                 "    DBGrid1: TDBGrid;\r\n@DECL@  private\r\n    { Private declarations }\r\n  public\r\n"
                                 "    { Public declarations }\r\n  end;\r\n\r\nvar\r\n  Shop: TShop;\r\n\r\n"
                                 "implementation\r\n\r\n{$R *.DFM}\r\n\r\nend.\r\n";

class DataBadInput : public DataRoad {};

// Each bad input meets its clear message; the form and its unit are as they were, and the table stays closed.
TEST_F(DataBadInput, EachBadInputIsRefusedWithItsMessageAndChangesNothing)
{
  TActionList* Actions = OCApplication->Actions();
  auto RunVerb = [&](TComponent* On, const String& Verb) {
    for (Integer I = 0; I < Actions->GetVerbCount(On); ++I)
      if (Actions->GetVerb(On, I) == Verb) return Actions->ExecuteVerb(On, I);
    ADD_FAILURE() << "no verb " << Verb;
  };
  auto FieldsEditor = [&](TCustomForm* Form) {
    auto* Table = static_cast<TTable*>(Form->FindComponent("Table1"));
    RunVerb(Table, "&Fields Editor...");
    return EditorOf(Table);
  };
  struct TCase {
    const char* Name;
    const char* Fields;  // more fields of Table1
    const char* More;    // more components of the form
    const char* Decl;    // and their declarations
    std::function<void(TCustomForm*)> Act;
    const char* Message;
  };
  const TCase Cases[] = {
      {"a clashing name", "", "", "",
       [&](TCustomForm* Form) {
         Answers.AnswerForm(mrOk, [](TCustomForm& F) {
           auto& Dialog = dynamic_cast<TNewFieldForm&>(F);
           Dialog.FieldNameEdit->SetText("CustNo");
           Dialog.FieldTypeCombo->SetItemIndex(1);
         });
         FieldsEditor(Form)->AddItem();
       },
       "Field with name CustNo alredy exists"},
      {"no field type", "", "", "",
       [&](TCustomForm* Form) {
         Answers.AnswerForm(mrOk, [](TCustomForm& F) {
           auto& Dialog = dynamic_cast<TNewFieldForm&>(F);
           Dialog.FieldNameEdit->SetText("Total");
           Dialog.FieldTypeCombo->Items()->Clear();
         });
         Answers.Answer(mrOk);
         Answers.AnswerForm(mrCancel);
         FieldsEditor(Form)->AddItem();
       },
       "Choose a field type"},
      {"a lookup without KeyFields",
       "    object Table1CountryName: TStringField\n      FieldKind = fkLookup\n      FieldName = 'CountryName'\n"
       "      LookupDataSet = Table2\n      LookupKeyFields = 'Code'\n      LookupResultField = 'Name'\n"
       "      Lookup = True\n    end\n",
       "", "    Table1CountryName: TStringField;\r\n",
       [](TCustomForm* Form) { static_cast<TTable*>(Form->FindComponent("Table1"))->SetActive(true); },
       "Lookup information for field 'CountryName' is incomplete"},
      {"a dropped column", "    object Table1Phone: TStringField\n      FieldName = 'Phone'\n    end\n", "",
       "    Table1Phone: TStringField;\r\n",
       [](TCustomForm* Form) { static_cast<TTable*>(Form->FindComponent("Table1"))->SetActive(true); },
       "Field 'Phone' not found"},
      {"a remote server", "", "  object RemoteServer1: TRemoteServer\n    Left = 104\n    Top = 8\n  end\n",
       "    RemoteServer1: TRemoteServer;\r\n",
       [&](TCustomForm* Form) {
         // As the inspector writes it.
         Main->DocumentManager->ActiveDesigner()->SelectComponent(Form->FindComponent("RemoteServer1"));
         Pump(50);
         TObjectInspector* Grid = Inspector->Properties;
         const Integer Row = Grid->FindRow("Connected");
         ASSERT_GE(Row, 0);
         Grid->Rows(Row)->Editor->SetValue("True");
       },
       "RemoteServer1: remote application servers (DCOM) are not supported"},
      {"Add All Columns without fields on a dropped table", "",
       "  object DataSource2: TDataSource\n    DataSet = Table2\n    Left = 136\n    Top = 8\n  end\n"
       "  object DBGrid2: TDBGrid\n    Left = 8\n    Top = 244\n    Width = 380\n    Height = 40\n"
       "    DataSource = DataSource2\n    Columns = <\n      item\n        FieldName = 'Name'\n      end>\n  end\n",
       "    DataSource2: TDataSource;\r\n    DBGrid2: TDBGrid;\r\n",
       [&](TCustomForm* Form) {
         Shop->Shell("DROP TABLE countries");
         auto* Grid = Form->FindComponent("DBGrid2");
         RunVerb(Grid, "Co&lumns Editor...");
         TTreeEditForm* Columns = EditorOf(Grid);
         ASSERT_NE(Columns, nullptr);
         auto* Source = dynamic_cast<TOCGridSource*>(Columns->TreeView->Source());
         ASSERT_NE(Source, nullptr);
         Source->AddAllColumns();
       },
       "[SQLite]no such table: countries (1)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pas = Dir + "\\shop.pas", Dfm = Dir + "\\shop.dfm";
    String FormSource = StringReplace(BadInputForm, "@FIELDS@", C.Fields, {});
    FormSource = StringReplace(FormSource, "@MORE@", C.More, {});
    {
      std::ofstream(fs::u8path(Dfm), std::ios::binary) << FormSource;
      std::ofstream(fs::u8path(Pas), std::ios::binary) << StringReplace(BadInputUnit, "@DECL@", C.Decl, {});
    }
    TOCFormDesigner* D = Main->DocumentManager->DocumentOf(Main->DocumentManager->OpenFile(Pas));
    ASSERT_NE(D, nullptr);
    auto* Designer = dynamic_cast<TCorvaneDesigner2*>(D);
    ASSERT_NE(Designer, nullptr);
    TCustomForm* Form = D->DesignedForm();
    const String FormBefore = Written(Form), UnitBefore = Text(*Designer->MemoSource);
    const size_t Asked = Answers.Questions().size();
    String Message;
    try {
      C.Act(Form);
      for (size_t I = Asked; I < Answers.Questions().size(); ++I)
        if (Answers.Questions()[I].Kind != TQuestionKind::ModalForm) Message = Answers.Questions()[I].Text;
    } catch (const Exception& E) {
      Message = E.Message();
    }
    EXPECT_EQ(Message, C.Message);
    EXPECT_EQ(Written(Form), FormBefore);
    EXPECT_EQ(Text(*Designer->MemoSource), UnitBefore);
    EXPECT_FALSE(static_cast<TTable*>(Form->FindComponent("Table1"))->Active());
    for (Integer I = Screen->CustomFormCount() - 1; I >= 0; --I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) delete Editor;
    EXPECT_EQ(Answers.Pending(), 0);
    Designer->SetModified(false);
    Main->DocumentManager->CloseDocument();
    Pump(100);
    if (Session()) Session()->DropConnections();
    Shop = std::make_unique<TShop>(TBackend::SQLite);
    TRegistry Registry;
    Registry.OpenKey(TestAliasesKey + "\\Shop", true);
    Registry.WriteString("DATABASE NAME", Shop->File());
  }
}

// A form whose table was dropped opens with the error said once; the table stays closed and its fields are
// kept through a save.
TEST_F(DataBadInput, AFormOnADroppedTableOpensClosedAndKeepsItsFields)
{
  const std::string Pas = Dir + "\\shop.pas", Dfm = Dir + "\\shop.dfm";
  String FormSource = StringReplace(BadInputForm, "@FIELDS@", "", {});
  FormSource = StringReplace(FormSource, "@MORE@", "", {});
  FormSource = StringReplace(FormSource, "    TableName = 'customers'\n", "    Active = True\n    TableName = 'customers'\n", {});
  std::ofstream(fs::u8path(Dfm), std::ios::binary) << FormSource;
  std::ofstream(fs::u8path(Pas), std::ios::binary) << StringReplace(BadInputUnit, "@DECL@", "", {});
  Shop->Shell("DROP TABLE customers");
  const size_t Asked = Answers.Questions().size();
  Answers.Answer(IDOK);
  TOCFormDesigner* D = Main->DocumentManager->DocumentOf(Main->DocumentManager->OpenFile(Pas));
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(Answers.Questions().size(), Asked + 1);
  EXPECT_EQ(Answers.Questions().back().Text, "[SQLite]no such table: customers (1)");
  auto* Table = static_cast<TTable*>(D->DesignedForm()->FindComponent("Table1"));
  EXPECT_FALSE(Table->Active());
  EXPECT_EQ(Table->Fields()->Count(), 3);
  D->SetModified(true);
  D->Save();
  const String Saved = WidgetsTesting::Unix(FormText(Dfm));
  EXPECT_NE(Saved.find("    object Table1Country: TStringField\n      FieldName = 'Country'\n"), String::npos) << Saved;
  EXPECT_EQ(Answers.Questions().size(), Asked + 1);
}

}  // namespace

namespace {

// The road's later steps, on SQLite (alias Shop) and on the private PostgreSQL server (alias ShopPG): a
// data-set inspector on the customers, client data sets filled from the table by their menus, saved to a
// .cds file and read into another; then the form saved and run, a name retyped in the running inspector and
// Ctrl+Del asking before it deletes. The database's own shell reads Run's edits.
class DataRoadLater : public DataRoad, public ::testing::WithParamInterface<TBackend> {
protected:
  String Alias = "Shop";

  void SetUp() override
  {
    if (GetParam() == TBackend::PostgreSQL && !PgPort())
      GTEST_SKIP() << "no private PostgreSQL server (CORVANE_PG_PORT unset): the road on PostgreSQL is skipped";
    DataRoad::SetUp();
    if (HasFatalFailure() || GetParam() == TBackend::SQLite) return;
    Shop = std::make_unique<TShop>(TBackend::PostgreSQL);
    Alias = "ShopPG";
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(TestAliasesKey + "\\ShopPG", true));
    Registry.WriteString("Driver", "PostgreSQL Unicode");
    Registry.WriteString("SERVER NAME", "127.0.0.1");
    Registry.WriteString("PORT", PgPort());
    Registry.WriteString("DATABASE NAME", "postgres");
    Registry.WriteString("USER NAME", "corvane");
    Registry.WriteString("PASSWORD", "");
  }
  void TearDown() override
  {
    DataRoad::TearDown();
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(TestAliasesKey + "\\ShopPG").c_str());
  }

  // A golden text with this backend's alias; a backend whose text differs has its own file (name-pg.dfm).
  String Golden(const std::string& Name, bool Unit)
  {
    std::string File = Name;
    if (GetParam() == TBackend::PostgreSQL) {
      const std::string Own = Name.substr(0, Name.rfind('.')) + "-pg" + Name.substr(Name.rfind('.'));
      if (fs::exists(fs::u8path(SourcePath("tests/ide/dataroad/" + Own)))) File = Own;
    }
    return StringReplace(Unit ? GoldenUnit(File) : GoldenForm(File), "@ALIAS@", Alias, {rfReplaceAll});
  }
  // The rows of a data-set inspector as it shows them: "title=text", '|' between.
  static String InspectorRows(TCustomObjectInspector* Grid)
  {
    String Out;
    for (Integer I = 0; I < Grid->RowTotal(); ++I)
      Out += (I ? "|" : "") + Grid->Rows(I)->Editor->GetName() + "=" + Grid->Rows(I)->Editor->GetValue();
    return Out;
  }
  // Rows as InspectorRows gives them on SQLite; PostgreSQL folds the column names to lower case.
  String Expected(const String& Rows) const
  {
    if (GetParam() == TBackend::SQLite) return Rows;
    String Out;
    bool Name = true;
    for (char C : Rows) {
      if (C == '=') Name = false;
      if (C == '|') Name = true;
      Out += Name ? char(std::tolower(static_cast<unsigned char>(C))) : C;
    }
    return Out;
  }
  // To look at: Form as shown, in $CORVANE_SCREENSHOTS when that is set.
  static void Shot(TCustomForm* Form, const std::string& Name)
  {
    if (const char* Folder = std::getenv("CORVANE_SCREENSHOTS")) {
      const std::vector<Byte> Image = Screenshots::Rle8File(Screenshots::SettledCapture(Form));
      std::ofstream(fs::path(Folder) / Name, std::ios::binary)
          .write(reinterpret_cast<const char*>(Image.data()), std::streamsize(Image.size()));
    }
  }
};

TEST_P(DataRoadLater, AnInspectorAndClientDataSetsDesignedSavedAndRun)
{
  TCorvaneDesigner2* D = NewForm();
  ASSERT_NE(D, nullptr);
  TCustomForm* Form = D->DesignedForm();
  auto* Table = dynamic_cast<TTable*>(PlaceFromPalette(Form, "TTable", "Table1", {16, 16}));
  auto* Source = dynamic_cast<TDataSource*>(PlaceFromPalette(Form, "TDataSource", "DataSource1", {56, 16}));
  auto* Query = dynamic_cast<TQuery*>(PlaceFromPalette(Form, "TQuery", "Query1", {96, 16}));
  ASSERT_TRUE(Table && Source && Query);
  ClickComponent(Form, Table);
  TypeIntoRow("DatabaseName", Alias);
  TypeIntoRow("TableName", "customers");
  ClickComponent(Form, Source);
  TypeIntoRow("DataSet", "Table1");
  ClickComponent(Form, Table);
  CheckRow("Active", true);
  ASSERT_TRUE(Table->Active());
  // The query's SQL, in the strings editor, names a parameter.
  ClickComponent(Form, Query);
  TypeIntoRow("DatabaseName", Alias);
  Answers.AnswerForm(mrOk, [](TCustomForm& F) {
    dynamic_cast<TStringsEditForm&>(F).Memo1->SetText("SELECT Name FROM customers WHERE CustNo = :CustNo");
  });
  {
    const Integer Row = Inspector->Properties->FindRow("SQL");
    ASSERT_GE(Row, 0);
    Inspector->Properties->Rows(Row)->Editor->Edit();
  }
  EXPECT_EQ(Answers.Pending(), 0);
  ASSERT_EQ(Query->ParamCount(), 1);

  // 5. The query's menu, "&Params Editor...": CustNo typed an integer, 1221 its value.
  ChooseOnComponent(Form, Query, "&Params Editor...");
  ASSERT_TRUE(PumpUntil([&] { return EditorOf(Query) != nullptr; }));
  TTreeEditForm* Params = EditorOf(Query);
  Params->SetBounds(560, 130, 447, 381);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Params));
  EXPECT_EQ(NodeTexts(Params), "CustNo");
  ClickNode(Params, TopNodes(Params)[0]);
  TParam* CustNo = Query->Params()->Items(0);
  TypeIntoRow(Params->Properties, "DataType", "ftInteger");
  TypeIntoRow(Params->Properties, "Text", "1221");
  EXPECT_EQ(CustNo->DataType(), ftInteger);
  EXPECT_EQ(VarType(CustNo->Value()), varInteger);
  EXPECT_EQ(VarToStr(CustNo->Value()), "1221");
  delete Params;

  // A data-set inspector on DataSource1: the current customer, a row a field, following the table.
  auto* DataInspector =
      dynamic_cast<TDataSetInspector*>(PlaceFromPalette(Form, "TDataSetInspector", "DataSetInspector1", {8, 60}));
  ASSERT_NE(DataInspector, nullptr);
  ClickComponent(Form, DataInspector);
  TypeIntoRow("DataSource", "DataSource1");
  ASSERT_EQ(DataInspector->DataSource(), Source);
  EXPECT_EQ(InspectorRows(DataInspector), Expected("CustNo=1|Name=Adams|Country=US|Balance=10.5|Since=1/15/2020"));
  Table->Next();
  Pump(50);
  EXPECT_EQ(InspectorRows(DataInspector), Expected("CustNo=2|Name=Brandt|Country=DE|Balance=0|Since=3/1/2021"));
  Table->First();
  Shot(Form, "DataRoadInspector.bmp");
  // On the designed form no row is edited: the first row is the inspector's own, no editor window covers it.
  const TPoint FirstRow = DataInspector->ClientToScreen(TPoint{40, 8});
  EXPECT_EQ(WindowFromPoint(POINT{FirstRow.X, FirstRow.Y}), DataInspector->Handle());
  EXPECT_EQ(Text(*D->MemoSource), Golden("later5.pas", true));
  EXPECT_EQ(Written(Form), Golden("later5.dfm", false));

  // 6. A client data set, "&Assign Local Data..." from Table1 (the form's other database data sets are
  // offered, not the client data sets): it holds the customers; "&Save To File..." writes customers.cds,
  // "&Load From File..." reads it into a second one.
  auto* Client = dynamic_cast<TClientDataSet*>(PlaceFromPalette(Form, "TClientDataSet", "ClientDataSet1", {136, 16}));
  auto* Second = dynamic_cast<TClientDataSet*>(PlaceFromPalette(Form, "TClientDataSet", "ClientDataSet2", {176, 16}));
  ASSERT_TRUE(Client && Second);
  String Offered;
  Answers.AnswerForm(mrOk, [&](TCustomForm& Pick) {
    TOCTreeView* Tree = dynamic_cast<TUseUnForm&>(Pick).OCTreeView;
    for (TTreeNode* Node = Tree->Items()->GetFirstNode(); Node; Node = Node->GetNextSibling()) {
      Offered += (Offered.empty() ? "" : ",") + Node->Text();
      if (Node->Text() == "Table1") Tree->SetSelected(Node);
    }
  });
  ChooseOnComponent(Form, Client, "&Assign Local Data...");
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Offered, "Table1,Query1");
  ASSERT_TRUE(Client->Active());
  String Names;
  for (Client->First(); !Client->Eof(); Client->Next()) Names += Client->FieldByName("Name")->AsString() + ",";
  EXPECT_EQ(Names, "Adams,Brandt,Colin,Zoë,");
  const std::string Cds = Dir + "\\customers.cds";
  Answers.AnswerFiles({Cds});
  ChooseOnComponent(Form, Client, "&Save To File...");
  EXPECT_EQ(Answers.Pending(), 0);
  ASSERT_TRUE(FileExists(Cds));
  const std::string Packet = Bytes(Cds);
  EXPECT_EQ(Packet, Client->DataPacket());
  EXPECT_NE(Packet.find(Expected(" Name") + "=\"Zo\xC3\xAB\""), std::string::npos) << Packet;
  Answers.AnswerFiles({Cds});
  ChooseOnComponent(Form, Second, "&Load From File...");
  EXPECT_EQ(Answers.Pending(), 0);
  ASSERT_TRUE(Second->Active());
  EXPECT_EQ(Second->RecordCount(), 4);
  EXPECT_EQ(Second->DataPacket(), Packet);
  Second->Last();
  EXPECT_EQ(Second->FieldByName("Name")->AsString(), "Zoë");
  Second->First();
  EXPECT_EQ(Text(*D->MemoSource), Golden("later6.pas", true));
  EXPECT_EQ(Written(Form), Golden("later6.dfm", false));

  // 7. Ctrl+S; F9: in the running inspector a name retyped and Ctrl+Down posts it; Ctrl+Del asks first, and
  // Cancel keeps the record.
  const std::string Pas = Dir + "\\later.pas";
  Answers.AnswerFiles({Pas});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey('S', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return FileExists(Pas) && FileExists(Dir + "\\later.dfm"); }));
  // The file names the form's own class.
  EXPECT_EQ(WidgetsTesting::Unix(FormText(Dir + "\\later.dfm")),
            StringReplace(Golden("later6.dfm", false), "object Form1: TForm\n", "object Form1: TForm1\n", {}));
  bool Ran = false;
  String Shown, Moved, Loaded;
  size_t Asked = 0;
  Answers.RunForm([&](TCustomForm& Running) {
    Ran = true;
    if (auto* RunClient = dynamic_cast<TClientDataSet*>(Running.FindComponent("ClientDataSet2")))
      Loaded = RunClient->Active() ? RunClient->DataPacket() : String("closed");
    auto* RunInspector = dynamic_cast<TDataSetInspector*>(Running.FindComponent("DataSetInspector1"));
    ASSERT_NE(RunInspector, nullptr);
    Shown = InspectorRows(RunInspector);
    Shot(&Running, "DataRoadRunInspector.bmp");
    const Integer Row = RunInspector->FindRow(Expected("Name"));
    ASSERT_GE(Row, 0);
    ClickAt(ValuePoint(RunInspector, Row));
    PressKey(VK_END);
    PressKey(VK_HOME, {VK_SHIFT});
    TypeText("Abrams");
    PressKey(VK_DOWN, {VK_CONTROL});
    Moved = InspectorRows(RunInspector);
    Asked = Answers.Questions().size();
    PressKey(VK_DELETE, {VK_CONTROL});
    Running.Close();
  });
  Answers.Answer(mrCancel);
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey(VK_F9);
  ASSERT_TRUE(PumpUntil([&] { return Ran && Main->DocumentManager->Documents().size() == 1u; }, 5000));
  EXPECT_EQ(Loaded, Packet);
  EXPECT_EQ(Shown, Expected("CustNo=1|Name=Adams|Country=US|Balance=10.5|Since=1/15/2020"));
  EXPECT_EQ(Moved, Expected("CustNo=2|Name=Brandt|Country=DE|Balance=0|Since=3/1/2021"));
  EXPECT_EQ(Shop->Shell("SELECT Name FROM customers WHERE CustNo = 1"), "Abrams");
  ASSERT_EQ(Answers.Questions().size(), Asked + 1);
  EXPECT_EQ(Answers.Questions().back().Text, "Delete Record?");
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Shop->Shell("SELECT COUNT(*) FROM customers"), "4");
}

INSTANTIATE_TEST_SUITE_P(Backends, DataRoadLater, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         BackendName);

}  // namespace
