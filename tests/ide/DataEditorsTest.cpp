// The data editors by real keys and clicks, in the environment over the shop database (SQLite, alias Shop):
// a query's parameter typed in the Params editor's inspector, kept by the form file and used when the query
// opens, at design and at Run; the menus of the fields and columns editors' trees brought up by a right-click
// on a node.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "designer/OcDbTree.h"
#include "designer/UseUnit.h"
#include "designer/oinspect.h"
#include "designer/treeed.h"
#include "ide/Environment.h"
#include "ide/IdeInput.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBTables.h"
#include "platform/db/DbTesting.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysFiles.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace DbTesting;
using namespace IdeInput;

const char* const ShopForm = R"(object Shop: TForm
  Left = 300
  Top = 130
  Width = 460
  Height = 330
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
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 48
    Top = 8
  end
  object Query1: TQuery
    DatabaseName = 'Shop'
    SQL.Strings = (
      'select Name from customers where CustNo = :CustNo')
    Left = 88
    Top = 8
  end
  object DBGrid1: TDBGrid
    Left = 8
    Top = 48
    Width = 400
    Height = 200
    DataSource = DataSource1
    Columns = <
      item
        FieldName = 'CustNo'
      end
      item
        FieldName = 'Name'
      end>
  end
end
)";

const char* const ShopUnit = "unit shop;\r\n\r\ninterface\r\n\r\nuses\r\n"
                             "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,\r\n"
                             "  DB, DBTables, Grids, DBGrids;\r\n\r\ntype\r\n  TShop = class(TForm)\r\n"
                             "    Table1: TTable;\r\n    Table1CustNo: TIntegerField;\r\n    Table1Name: TStringField;\r\n"
                             "    DataSource1: TDataSource;\r\n    Query1: TQuery;\r\n    DBGrid1: TDBGrid;\r\n"
                             "  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n"
                             "  end;\r\n\r\nvar\r\n  Shop: TShop;\r\n\r\nimplementation\r\n\r\n{$R *.DFM}\r\n\r\nend.\r\n";

class DataEditors : public ::testing::Test {
protected:
  WidgetsTesting::TDesktopInputLock Lock;
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  std::unique_ptr<TShop> Shop;
  std::string Dir = ScratchDir();
  std::string Pas = Dir + "\\shop.pas", Dfm = Dir + "\\shop.dfm";
  TMainForm* Main = nullptr;
  TCorvaneDesigner2* D = nullptr;
  TCustomForm* Form = nullptr;
  TRect MainPlace;

  void SetUp() override
  {
    SetAliasesKey(TestAliasesKey);
    Shop = std::make_unique<TShop>(TBackend::SQLite);
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(TestAliasesKey + "\\Shop", true));
    Registry.WriteString("Driver", "SQLite3");
    Registry.WriteString("DATABASE NAME", Shop->File());
    Registry.CloseKey();
    std::ofstream(fs::u8path(Dfm), std::ios::binary) << ShopForm;
    std::ofstream(fs::u8path(Pas), std::ios::binary) << ShopUnit;
    Main = StartEnvironment({});
    ASSERT_NE(Main, nullptr);
    MainPlace = Main->BoundsRect();
    Main->SetBounds(0, 0, 1000, Main->Height());
    Open();
  }
  void TearDown() override
  {
    for (Integer I = Screen->CustomFormCount() - 1; I >= 0; --I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) delete Editor;
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    if (Main) {
      EXPECT_TRUE(Main->CloseQuery());
      Main->SetBoundsRect(MainPlace);
      delete Main;
    }
    Application->ProcessMessages();
    if (Session()) Session()->DropConnections();
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(TestAliasesKey + "\\Shop").c_str());
  }

  // The shop form opened in a designer and shown.
  void Open()
  {
    D = dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->DocumentOf(Main->DocumentManager->OpenFile(Pas)));
    ASSERT_NE(D, nullptr);
    Form = D->DesignedForm();
    Form->SetBounds(300, 130, 460, 330);
    ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
  }
  template <class T>
  T* Find(const String& Name)
  {
    auto* C = dynamic_cast<T*>(Form->FindComponent(Name));
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  // The item Caption of the menu a right-click on a component's place on the form brings up.
  void ChooseOnComponent(TComponent* C, const String& Caption)
  {
    const auto Info = Cardinal(C->DesignInfo());  // a non-visual component's place: Left low, Top high
    TPoint At{Integer(Info & 0xFFFF) + 8, Integer(Info >> 16) + 8};
    if (auto* Control = dynamic_cast<TControl*>(C)) At = {Control->Left() + 8, Control->Top() + 8};
    ASSERT_TRUE(WidgetsTesting::ShowActive(Form));
    ASSERT_TRUE(ChooseFromContextMenu(Form->ClientToScreen(At), Caption));
  }
  // The tree editor on Link a component's menu item opened, placed beside the form and active.
  TTreeEditForm* EditorFrom(TComponent* Link, const String& Caption)
  {
    ChooseOnComponent(Link, Caption);
    TTreeEditForm* Editor = nullptr;
    PumpUntil([&] {
      for (Integer I = 0; I < Screen->CustomFormCount() && !Editor; ++I)
        if (auto* E = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I)); E && E->Link() == Link) Editor = E;
      return Editor != nullptr;
    });
    EXPECT_NE(Editor, nullptr) << Caption;
    if (!Editor) return nullptr;
    Editor->SetBounds(560, 130, 447, 500);
    EXPECT_TRUE(WidgetsTesting::ShowActive(Editor));
    return Editor;
  }
  static TTreeNode* Node(TTreeEditForm* Editor, Integer Index)
  {
    TTreeNode* N = Editor->TreeView->Items()->GetFirstNode();
    for (; N && Index > 0; --Index) N = N->GetNextSibling();
    return N;
  }
  // The point of a node's text on the screen.
  static TPoint NodePoint(TTreeEditForm* Editor, TTreeNode* N)
  {
    N->MakeVisible();
    Pump(50);
    const TRect R = N->DisplayRect(true);
    return Editor->TreeView->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
  }
};

// CustNo typed an integer and given 3 in the Params editor's inspector: the query's own parameter has them,
// the form is modified, the file keeps them and gives them back, and the query finds customer 3 with them,
// in the designer and when the form runs.
TEST_F(DataEditors, AParameterTypedInTheParamsEditorIsTheQuerysOwnAndKept)
{
  auto* Query = Find<TQuery>("Query1");
  ASSERT_NE(Query, nullptr);
  ASSERT_EQ(Query->Params()->Count(), 1);
  TTreeEditForm* Editor = EditorFrom(Query, "&Params Editor...");
  ASSERT_NE(Editor, nullptr);
  // The node clicked, then at once the value of the first row, where the inspector's editor came with the
  // new selection: a click, not the second of a double click.
  ClickAt(NodePoint(Editor, Node(Editor, 0)));
  TObjectInspector* Props = Editor->Properties;
  for (const char* Row : {"DataType", "IsNull", "Name", "ParamType", "Text"})
    EXPECT_GE(Props->FindRow(Row), 0) << Row;
  TParam* CustNo = Query->Params()->Items(0);
  TypeIntoRow(Props, "DataType", "ftInteger");
  EXPECT_EQ(CustNo->DataType(), ftInteger);
  TypeIntoRow(Props, "Text", "3");
  EXPECT_EQ(Query->Params()->Items(0), CustNo);
  EXPECT_EQ(CustNo->DataType(), ftInteger);
  EXPECT_EQ(VarType(CustNo->Value()), varInteger);
  EXPECT_EQ(Integer(CustNo->Value()), 3);
  EXPECT_TRUE(D->GetModified());
  // The rows show what the parameter holds now.
  EXPECT_EQ(Props->Rows(Props->FindRow("Text"))->Editor->GetValue(), "3");
  EXPECT_EQ(Props->Rows(Props->FindRow("IsNull"))->Editor->GetValue(), "False");
  // A value that is no integer is refused with its reason; the parameter keeps its value.
  const size_t Asked = Answers.Questions().size();
  Answers.Answer(mrOk);
  TypeIntoRow(Props, "Text", "3x");
  ASSERT_EQ(Answers.Questions().size(), Asked + 1);
  EXPECT_EQ(Answers.Questions().back().Text, "Parameter 'CustNo': '3x' is not a valid integer value.");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Integer(CustNo->Value()), 3);
  EXPECT_EQ(CustNo->DataType(), ftInteger);

  Query->SetActive(true);
  EXPECT_EQ(Query->RecordCount(), 1);
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Colin");
  Query->SetActive(false);
  delete Editor;

  D->Save();
  const String Saved = WidgetsTesting::Unix(FormText(Dfm));
  EXPECT_NE(Saved.find("    ParamData = <\n      item\n        DataType = ftInteger\n        Name = 'CustNo'\n"
                       "        Value = 3\n      end>\n"),
            String::npos)
      << Saved;

  // Closed and opened again: the parameter comes back; Active stored, the query opens on it at Run too.
  Main->DocumentManager->CloseDocument();
  Pump(100);
  Open();
  Query = Find<TQuery>("Query1");
  ASSERT_NE(Query, nullptr);
  ASSERT_EQ(Query->Params()->Count(), 1);
  EXPECT_EQ(Query->Params()->Items(0)->DataType(), ftInteger);
  EXPECT_EQ(Integer(Query->Params()->Items(0)->Value()), 3);
  Query->SetActive(true);
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Colin");
  D->SetModified(true);
  D->Save();
  String Names;
  bool Ran = false;
  Answers.RunForm([&](TCustomForm& Running) {
    Ran = true;
    auto* RunQuery = dynamic_cast<TQuery*>(Running.FindComponent("Query1"));
    ASSERT_NE(RunQuery, nullptr);
    EXPECT_TRUE(RunQuery->Active());
    for (RunQuery->First(); !RunQuery->Eof(); RunQuery->Next()) Names += RunQuery->FieldByName("Name")->AsString() + ";";
    Running.Close();
  });
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  PressKey(VK_F9);
  ASSERT_TRUE(PumpUntil([&] { return Ran && Main->DocumentManager->Documents().size() == 1u; }, 5000));
  EXPECT_EQ(Names, "Colin;");
}

// A right-click on a node of the fields editor's tree and of the columns editor's brings up the menu of their
// source; its items run on the table and on the grid's columns.
TEST_F(DataEditors, ARightClickInTheFieldsAndColumnsEditorsTreesBringsUpTheirMenus)
{
  auto* Table = Find<TTable>("Table1");
  auto* Grid = Find<TDBGrid>("DBGrid1");
  ASSERT_TRUE(Table && Grid);
  TTreeEditForm* Fields = EditorFrom(Table, "&Fields Editor...");
  ASSERT_NE(Fields, nullptr);
  String Offered;
  Answers.AnswerForm(mrOk, [&](TCustomForm& Pick) {
    TOCTreeView* Tree = dynamic_cast<TUseUnForm&>(Pick).OCTreeView;
    Tree->ClearMultiSelection();
    for (TTreeNode* N = Tree->Items()->GetFirstNode(); N; N = N->GetNextSibling()) {
      Offered += (Offered.empty() ? "" : ",") + N->Text();
      Tree->SetNodeState(N, 3, N->Text() == "Country");
    }
    Tree->SetSelected(Tree->Items()->GetFirstNode());
  });
  ASSERT_TRUE(ChooseFromContextMenu(NodePoint(Fields, Node(Fields, 1)), "&Add Fields..."));
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Offered, "Country,Balance,Since");
  EXPECT_NE(Form->FindComponent("Table1Country"), nullptr);
  ASSERT_NE(Node(Fields, 2), nullptr);
  EXPECT_EQ(Node(Fields, 2)->Text(), "Country");
  delete Fields;

  // The column clicked, then its menu: its look is stored from then on.
  TTreeEditForm* Columns = EditorFrom(Grid, "Co&lumns Editor...");
  ASSERT_NE(Columns, nullptr);
  D->SetModified(false);
  TColumn* Name = Grid->Columns()->Items(1);
  EXPECT_FALSE(Name->IsAlignmentStored());
  ClickAt(NodePoint(Columns, Node(Columns, 1)));
  Pump(Integer(GetDoubleClickTime()) + 50);
  ASSERT_TRUE(ChooseFromContextMenu(NodePoint(Columns, Node(Columns, 1)), "Load Default Values..."));
  EXPECT_TRUE(Name->IsAlignmentStored());
  EXPECT_FALSE(Grid->Columns()->Items(0)->IsAlignmentStored());
  EXPECT_TRUE(D->GetModified());
  // Its "&Add All Columns...", answered No: the table's columns follow the grid's own.
  Answers.Answer(mrNo);
  ASSERT_TRUE(ChooseFromContextMenu(NodePoint(Columns, Node(Columns, 0)), "&Add All Columns..."));
  EXPECT_EQ(Answers.Questions().back().Text, "Replase existing columns ?");
  ASSERT_EQ(Grid->Columns()->Count(), 5);
  EXPECT_EQ(Grid->Columns()->Items(4)->FieldName(), "Country");
  EXPECT_EQ(Node(Columns, 4) ? Node(Columns, 4)->Text() : String(), "Country");
}

}  // namespace
