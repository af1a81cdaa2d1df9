// Designing data forms: the new-field dialog, a data set's fields edited through the field source (added
// from the database's columns, made in the dialog, renamed, moved, deleted) and written into the form, a
// query's parameters and a grid's columns, on the shop database over SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "DesignerTesting.h"
#include "designer/OcDbTree.h"
#include "designer/UseUnit.h"
#include "designer/newfield.h"
#include "designer/treeed.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenBus.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"
#include "platform/db/DbTesting.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;
using namespace DbTesting;

namespace {

const TClass FieldClasses[] = {TStringField::StaticClass(), TIntegerField::StaticClass(), TFloatField::StaticClass(),
                               TBCDField::StaticClass(), TDateField::StaticClass()};

// The registry's field classes as the data-access registration enters them.
void RegisterTestFieldClasses()
{
  OCApplication->ClassItems()->RegisterClassesWithFlags("", FieldClasses, cfFieldClass | cfNoIcon);
}

class NewFieldDialog : public TDesignFixture {
protected:
  TUnitsStarted DbStarted{DbUnits()};
};

TEST_F(NewFieldDialog, OffersTheFieldClassesInRegistryOrder)
{
  {
    // No field class: the list is empty and the type handed over is empty.
    TNewFieldForm Dialog(Application);
    EXPECT_EQ(Dialog.FieldTypeCombo->Items()->Count(), 0);
    EXPECT_EQ(Dialog.FieldTypeCombo->Text(), "");
    EXPECT_EQ(Dialog.Caption(), "New field");
    EXPECT_EQ(Dialog.ClientWidth(), 279);
    EXPECT_EQ(Dialog.ClientHeight(), 148);
    EXPECT_EQ(Dialog.ActiveControl(), Dialog.FieldNameEdit);
  }
  RegisterTestFieldClasses();
  TNewFieldForm Dialog(Application);
  EXPECT_EQ(Dialog.FieldTypeCombo->Items()->Text(), "String\r\nInteger\r\nFloat\r\nBCD\r\nDate\r\n");
  EXPECT_EQ(Dialog.FieldTypeCombo->ItemIndex(), 0);
  EXPECT_EQ(FieldTypeName(TDateTimeField::StaticClass()), "DateTime");
}

TEST_F(NewFieldDialog, OkClosesOnlyOnAnIdentifier)
{
  struct TCase {
    const char* Name;
    bool Closes;
  };
  const TCase Cases[] = {{"", false},         {"1Total", false}, {"Cust No", false}, {"Tötal", false},
                         {"CustomerID", true}, {"_x1", true},     {"a", true},        {"Total_2", true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TNewFieldForm Dialog(Application);
    Dialog.Show();
    Dialog.FieldNameEdit->SetText(Case.Name);
    Dialog.SetActiveControl(Dialog.FieldTypeCombo);
    Dialog.SetModalResult(mrNone);
    Dialog.OkButton->Click();
    EXPECT_EQ(Dialog.ModalResult(), Case.Closes ? mrOk : mrNone);
    if (!Case.Closes) {
      EXPECT_EQ(Dialog.ActiveControl(), Dialog.FieldNameEdit);
    }
    EXPECT_EQ(IsFieldIdent(Case.Name), Case.Closes);
  }
}

const char* const ShopForm = R"(object Shop: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Caption = 'Shop'
  object Table1: TTable
    DatabaseName = '@DB@'
    TableName = 'customers'
    Left = 8
    Top = 8
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 40
    Top = 8
  end
  object Query1: TQuery
    DatabaseName = '@DB@'
    SQL.Strings = (
      'select * from customers where CustNo = :CustNo')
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
end
)";

class TDataDesignFixture : public TDesignFixture {
protected:
  TUnitsStarted DbStarted{DbUnits()};
  std::unique_ptr<TShop> Shop;

  // The shop on Backend and the form designed over it; false when the backend is not there.
  bool Start(TBackend Backend)
  {
    SetAliasesKey(TestAliasesKey);
    if (Backend == TBackend::PostgreSQL && !PgPort()) return false;
    Shop = std::make_unique<TShop>(Backend);
    RegisterTestFieldClasses();
    RegisterDataSetTools();
    Open(StringReplace(ShopForm, "@DB@", Shop->DatabaseName(), {rfReplaceAll}));
    return true;
  }
  void TearDown() override
  {
    for (Integer I = Screen->CustomFormCount() - 1; I >= 0; --I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) delete Editor;
    Sources.clear();
    Designer.reset();
    Form.reset();
    if (Session()) Session()->DropConnections();
  }

  TTable* Table() { return static_cast<TTable*>(Find("Table1")); }
  TOCFieldSource* FieldSource()
  {
    Sources.push_back(std::make_unique<TOCFieldSource>(nullptr));
    auto* Source = static_cast<TOCFieldSource*>(Sources.back().get());
    Source->SetDataset(Table());
    return Source;
  }
  // A parameter source on Query's Params.
  TOCParamSource* ParamSource(TQuery* Query)
  {
    Sources.push_back(std::make_unique<TOCParamSource>(nullptr));
    auto* Source = static_cast<TOCParamSource*>(Sources.back().get());
    Source->SetLink(Query);
    Source->SetPropName("Params");
    return Source;
  }
  // The items' texts of a source's top level, separated by commas.
  static String Children(TTreeSource* Source)
  {
    String Text;
    Source->GetChildren(nullptr, [&](void*, const String& ItemText) { Text += (Text.empty() ? "" : ",") + ItemText; });
    // PostgreSQL folds the column names to lower case.
    return LowerCase(Text);
  }
  static std::vector<void*> Items(TTreeSource* Source)
  {
    std::vector<void*> List;
    Source->GetChildren(nullptr, [&](void* Item, const String&) { List.push_back(Item); });
    return List;
  }
  // The next pick-and-order dialog keeps the strings Keep (and shows its strings in Offered).
  void AnswerPick(std::vector<String> Keep, String* Offered = nullptr)
  {
    NoHuman.AnswerForm(mrOk, [Keep, Offered](TCustomForm& Form) {
      auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
      TOCTreeView* Tree = Dialog.OCTreeView;
      Tree->ClearMultiSelection();
      TTreeNode* Focus = nullptr;
      for (TTreeNode* Node = Tree->Items()->GetFirstNode(); Node; Node = Node->GetNextSibling()) {
        if (Offered) *Offered += (Offered->empty() ? "" : ",") + LowerCase(Node->Text());
        const bool Kept =
            std::any_of(Keep.begin(), Keep.end(), [&](const String& K) { return SameText(K, Node->Text()); });
        Tree->SetNodeState(Node, 3, Kept);
        if (Kept && !Focus) Focus = Node;
      }
      Tree->SetSelected(Focus);
      Tree->SetNodeState(Focus, 3, true);
    });
  }
  // The next new-field dialog is answered with Name and the type at TypeIndex, or cancelled.
  void AnswerNewField(const String& Name, Integer TypeIndex, Integer Result = mrOk)
  {
    NoHuman.AnswerForm(Result, [Name, TypeIndex](TCustomForm& Form) {
      auto& Dialog = dynamic_cast<TNewFieldForm&>(Form);
      Dialog.FieldNameEdit->SetText(Name);
      Dialog.FieldTypeCombo->SetItemIndex(TypeIndex);
    });
  }

  std::vector<std::unique_ptr<TComponent>> Sources;
};

class DataDesign : public TDataDesignFixture, public ::testing::WithParamInterface<TBackend> {
protected:
  void SetUp() override
  {
    if (!Start(GetParam()))
      GTEST_SKIP() << "no private PostgreSQL server (CORVANE_PG_PORT unset): the PostgreSQL case is skipped";
  }
};

class DataDesignShots : public TDataDesignFixture {
protected:
  void SetUp() override { ASSERT_TRUE(Start(TBackend::SQLite)); }
};

TEST_P(DataDesign, AddFieldsMakesPersistentFieldsOfTheChosenColumns)
{
  Table()->Open();
  TOCFieldSource* Source = FieldSource();
  // An open table's dynamic fields are listed, but they are the data set's own: none of them goes.
  EXPECT_EQ(Children(Source), "custno,name,country,balance,since");
  void* First = Items(Source)[0];
  EXPECT_FALSE(Source->Allows(First, TreeAllow::Delete));
  EXPECT_FALSE(Source->DeleteItem(First));
  EXPECT_EQ(Source->MoveItem(First, nullptr, TreeAdd::Sibling), nullptr);
  Source->Clear();
  EXPECT_EQ(Table()->Fields()->Count(), 5);
  EXPECT_TRUE(Table()->Active());

  String Offered;
  AnswerPick({"CustNo", "Name", "Country", "Balance"}, &Offered);
  EXPECT_TRUE(Source->AddFields());
  EXPECT_EQ(Offered, "custno,name,country,balance,since");
  EXPECT_EQ(NoHuman.Questions().back().Caption, "Add fields");
  // The table opened again with only the chosen fields, each owned by the form and named after table and
  // column.
  EXPECT_TRUE(Table()->Active());
  EXPECT_EQ(Children(Source), "custno,name,country,balance");
  const char* const Names[] = {"Table1CustNo", "Table1Name", "Table1Country", "Table1Balance"};
  for (const char* Name : Names) {
    auto* Field = dynamic_cast<TField*>(Find(Name));
    ASSERT_NE(Field, nullptr) << Name;
    EXPECT_EQ(Field->Owner(), Form.get());
    EXPECT_EQ(Field->DataSet(), Table());
  }
  EXPECT_TRUE(Find("Table1CustNo")->InheritsFrom(TIntegerField::StaticClass()));
  EXPECT_EQ(Table()->Fields()->Fields(1)->AsString(), "Adams");

  // Only the column without a persistent field is offered again.
  Offered.clear();
  AnswerPick({"Since"}, &Offered);
  EXPECT_TRUE(Source->AddFields());
  EXPECT_EQ(Offered, "since");
  EXPECT_EQ(Children(Source), "custno,name,country,balance,since");

  const String Text = Written();
  EXPECT_NE(LowerCase(Text).find("    object table1custno: tintegerfield\n"
                                 "      fieldname = 'custno'\n"),
            String::npos)
      << Text;
  EXPECT_NE(LowerCase(Text).find("    object table1name: tstringfield\n"), String::npos) << Text;
}

TEST_P(DataDesign, PersistentFieldsComeBackFromTheForm)
{
  TOCFieldSource* Source = FieldSource();
  AnswerPick({"CustNo", "Name", "Country"});
  ASSERT_TRUE(Source->AddFields());
  Source->SetItemText(Items(Source)[1], "Customer");
  const String Saved = Written();
  Sources.clear();
  // The designer goes before its form.
  Designer.reset();
  Form.reset();
  Open(Saved);
  EXPECT_EQ(Written(), Saved);
  TTable* T = Table();
  ASSERT_EQ(T->Fields()->Count(), 3);
  EXPECT_EQ(T->Fields()->Fields(1), Find("Table1Name"));
  EXPECT_EQ(T->Fields()->Fields(1)->DisplayLabel(), "Customer");
  T->Open();
  EXPECT_EQ(T->Fields()->Count(), 3);
  EXPECT_EQ(T->Fields()->Fields(2)->AsString(), "US");
}

TEST_P(DataDesign, NewFieldDialogMakesOneFieldOrNone)
{
  Table()->Open();
  TOCFieldSource* Source = FieldSource();
  AnswerPick({"CustNo", "Name"});
  ASSERT_TRUE(Source->AddFields());
  const String Before = Written();

  // A clashing name: refused with the message, before anything is closed or made.
  AnswerNewField("CustNo", 1);
  try {
    Source->AddItem(nullptr, "", TreeAdd::Sibling);
    ADD_FAILURE() << "a clashing name was accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Field with name CustNo alredy exists");
  }
  EXPECT_TRUE(Table()->Active());
  EXPECT_EQ(Written(), Before);
  // Cancelled: nothing.
  AnswerNewField("Total", 2, mrCancel);
  EXPECT_EQ(Source->AddItem(nullptr, "", TreeAdd::Sibling), nullptr);
  EXPECT_EQ(Written(), Before);

  // A calculated field inserted before Name: a TFloatField of the form, the table left closed.
  AnswerNewField("Total", 2);
  auto* Total = static_cast<TField*>(Source->AddItem(Items(Source)[1], "", TreeAdd::Insert));
  ASSERT_NE(Total, nullptr);
  EXPECT_EQ(Total->ClassName(), "TFloatField");
  EXPECT_EQ(Total->Name(), "Table1Total");
  EXPECT_EQ(Total->Owner(), Form.get());
  EXPECT_EQ(Children(Source), "custno,total,name");
  EXPECT_FALSE(Table()->Active());
  Total->SetFieldKind(fkCalculated);
  Table()->Open();
  EXPECT_TRUE(Total->IsNull());
  EXPECT_EQ(Table()->Fields()->Fields(2)->AsString(), "Adams");

  // A second field of the same column letters gets a numbered component name.
  AnswerNewField("Total_", 2);
  auto* Second = static_cast<TField*>(Source->AddItem(nullptr, "", TreeAdd::Sibling));
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->Name(), "Table1Total_");
  AnswerNewField("Total2", 2);
  auto* Third = static_cast<TField*>(Source->AddItem(nullptr, "", TreeAdd::Sibling));
  ASSERT_NE(Third, nullptr);
  EXPECT_EQ(Third->Name(), "Table1Total1");
}

TEST_P(DataDesign, AnUnknownFieldTypeIsReportedAndTheDialogAskedAgain)
{
  TOCFieldSource* Source = FieldSource();
  const String Before = Written();
  // The type list emptied behind the dialog's back: no field class stands for its text.
  NoHuman.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TNewFieldForm&>(Form);
    Dialog.FieldNameEdit->SetText("Total");
    Dialog.FieldTypeCombo->Items()->Clear();
  });
  NoHuman.Answer(mrOk);
  NoHuman.AnswerForm(mrCancel);
  EXPECT_EQ(Source->AddItem(nullptr, "", TreeAdd::Sibling), nullptr);
  ASSERT_GE(NoHuman.Questions().size(), 3u);
  const TQuestion& Error = NoHuman.Questions()[NoHuman.Questions().size() - 2];
  EXPECT_EQ(Error.Text, "Choose a field type");
  EXPECT_EQ(NoHuman.Pending(), 0);
  EXPECT_EQ(Written(), Before);
  EXPECT_EQ(FieldClassOfType("Integer"), TIntegerField::StaticClass());
  EXPECT_EQ(FieldClassOfType("Graphic"), nullptr);  // a field class, but not one the registry offers
  EXPECT_EQ(FieldClassOfType(""), nullptr);
}

TEST_P(DataDesign, PersistentFieldsMoveAndGo)
{
  Table()->Open();
  TOCFieldSource* Source = FieldSource();
  AnswerPick({"CustNo", "Name", "Country", "Balance"});
  ASSERT_TRUE(Source->AddFields());
  std::vector<void*> F = Items(Source);
  struct TCase {
    Integer Item, Target, Mode;
    const char* Order;
  };
  const TCase Cases[] = {
      {0, 2, TreeAdd::Insert, "name,custno,country,balance"},   // from before the target: one less
      {2, 0, TreeAdd::Insert2, "name,country,custno,balance"},  // from after it: the target's index
      {1, 3, TreeAdd::Sibling, "country,custno,balance,name"},  // any other mode: last
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(Source->MoveItem(F[size_t(Case.Item)], F[size_t(Case.Target)], Case.Mode), F[size_t(Case.Item)]);
    EXPECT_EQ(Children(Source), Case.Order);
    EXPECT_TRUE(Table()->Active());
  }
  EXPECT_TRUE(Source->DeleteItem(F[0]));
  EXPECT_EQ(Find("Table1CustNo"), nullptr);
  EXPECT_EQ(Children(Source), "country,balance,name");
  EXPECT_TRUE(Table()->Active());
  Source->Clear();
  EXPECT_EQ(Find("Table1Name"), nullptr);
  // With no persistent field left the table opens with dynamic ones.
  EXPECT_TRUE(Table()->Active());
  EXPECT_EQ(Children(Source), "custno,name,country,balance,since");
  EXPECT_EQ(Written().find("TIntegerField"), String::npos);
  // The dynamic fields the open table uses are listed only: never deleted, moved or cleared.
  std::vector<void*> Dynamic = Items(Source);
  EXPECT_FALSE(Source->DeleteItem(Dynamic[0]));
  EXPECT_EQ(Source->MoveItem(Dynamic[0], Dynamic[2], TreeAdd::Insert), nullptr);
  Source->Clear();
  EXPECT_TRUE(Table()->Active());
  EXPECT_EQ(Table()->FieldCount(), 5);
  EXPECT_EQ(Children(Source), "custno,name,country,balance,since");
}

TEST_P(DataDesign, SourcesOnOneDataSetShareOneDesigner)
{
  TOCFieldSource* A = FieldSource();
  TOCFieldSource* B = FieldSource();
  ASSERT_NE(Table()->Designer(), nullptr);
  EXPECT_EQ(TOCDataSetDesigner::Users(Table()), 2);
  AnswerPick({"Name"});
  ASSERT_TRUE(A->AddFields());
  // A rename through one view reaches the other's.
  EXPECT_EQ(A->SetItemText(Items(A)[0], "Customer"), "Customer");
  EXPECT_EQ(Table()->Fields()->Fields(0)->DisplayLabel(), "Customer");
  Sources.erase(Sources.begin());
  EXPECT_EQ(TOCDataSetDesigner::Users(Table()), 1);
  Sources.clear();
  EXPECT_EQ(Table()->Designer(), nullptr);

  // A data set freed under its sources takes its designer along; the sources are unlinked.
  TOCFieldSource* C = FieldSource();
  delete Table();
  EXPECT_FALSE(C->IsLinked());
  EXPECT_EQ(Children(C), "");
}

TEST_P(DataDesign, FieldsEditorVerbOpensTheTreeEditorOnTheFields)
{
  TActionList* Actions = OCApplication->Actions();
  Integer Verb = -1;
  for (Integer I = 0; I < Actions->GetVerbCount(Table()); ++I)
    if (Actions->GetVerb(Table(), I) == "&Fields Editor...") Verb = I;
  ASSERT_GE(Verb, 0);
  Actions->ExecuteVerb(Table(), Verb);
  TTreeEditForm* Editor = nullptr;
  for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
    if (auto* E = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I)); E && E->Link() == Table()) Editor = E;
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->Caption(), "Table1.Fields");
  auto* Source = dynamic_cast<TOCFieldSource*>(Editor->TreeView->Source());
  ASSERT_NE(Source, nullptr);
  EXPECT_EQ(Actions->GetVerb(Source, 0), "&Add Fields...");
  // The tree's add command runs the new-field dialog.
  AnswerNewField("Total", 2);
  Editor->AddItem();
  EXPECT_NE(Find("Table1Total"), nullptr);
  EXPECT_EQ(Editor->TreeView->Items()->Count(), 1);
}

TEST_P(DataDesign, ParamSourceFollowsTheQuery)
{
  auto* Query = static_cast<TQuery*>(Find("Query1"));
  TOCParamSource* Source = ParamSource(Query);
  ASSERT_EQ(Children(Source), "custno");
  auto* Data = dynamic_cast<OcDbTree::TParamData*>(Source->ItemObject(Items(Source)[0]));
  ASSERT_NE(Data, nullptr);
  Data->SetDataType(ftInteger);
  Data->SetText("1221");
  EXPECT_EQ(Query->Params()->Items(0)->AsInteger(), 1221);
  EXPECT_FALSE(Data->IsNull());
  Data->SetIsNull(true);
  EXPECT_TRUE(Query->Params()->Items(0)->IsNull());

  // Added names: the smallest free number, case-insensitively.
  Source->Clear();
  EXPECT_EQ(Source->AddItem(nullptr, "", TreeAdd::Child), nullptr);
  void* P1 = Source->AddItem(nullptr, "", TreeAdd::Sibling);
  Source->AddItem(nullptr, "", TreeAdd::Sibling);
  EXPECT_EQ(Children(Source), "param1,param2");
  Source->SetItemText(P1, "First");
  Source->AddItem(nullptr, "", TreeAdd::FirstSibling);
  EXPECT_EQ(Children(Source), "first,param2,param1");
  static_cast<TParam*>(P1)->SetName("PARAM3");
  Source->AddItem(nullptr, "", TreeAdd::Sibling);
  EXPECT_EQ(Children(Source), "param3,param2,param1,param4");

  // The SQL edited under the editor: the parameters are made again and the source reads them again.
  Query->SQL()->SetText("select * from customers where Country = :Country and Balance > :Least");
  TList Modified;
  Modified.Add(Query);
  Broadcast(nullptr, OCM_MODIFIED, NativeUInt(&Modified), NativeInt("SQL"));
  EXPECT_EQ(Children(Source), "country,least");
  for (void* Item : Items(Source)) {
    auto* Wrapper = dynamic_cast<OcDbTree::TParamData*>(Source->ItemObject(Item));
    ASSERT_NE(Wrapper, nullptr);
    EXPECT_EQ(Wrapper->Param(), Item);
    EXPECT_EQ(Wrapper->Param()->Collection(), Query->Params());
  }
  EXPECT_TRUE(Source->DeleteItem(Items(Source)[0]));
  EXPECT_EQ(Query->Params()->Count(), 1);
}

// A value typed for a parameter (in its Value or Text row) is taken as a value of the type chosen for it, which
// stays; text that is no such value is refused and changes nothing. An edit reported on the query keeps the
// wrapper the inspector shows.
TEST_P(DataDesign, AParameterValueIsTakenAsItsDataType)
{
  auto* Query = static_cast<TQuery*>(Find("Query1"));
  TOCParamSource* Source = ParamSource(Query);
  ASSERT_EQ(Children(Source), "custno");
  auto* Data = dynamic_cast<OcDbTree::TParamData*>(Source->ItemObject(Items(Source)[0]));
  ASSERT_NE(Data, nullptr);
  TParam* Param = Query->Params()->Items(0);

  const struct {
    TFieldType Type;
    const char* Typed;
    bool AsText;             // typed in the Text row, else in Value
    TFieldType Then;         // the type afterwards
    const char* Shown;       // the value as text afterwards
    Integer VarKind;         // its variant type
    const char* Refused;     // the error, or nullptr
  } Cases[] = {
      {ftInteger, "1221", false, ftInteger, "1221", varInteger, nullptr},
      {ftInteger, " 7 ", true, ftInteger, "7", varInteger, nullptr},
      {ftInteger, "12x", false, ftInteger, "5", varInteger, "Parameter 'CustNo': '12x' is not a valid integer value"},
      {ftInteger, "", false, ftInteger, "", varNull, nullptr},
      {ftFloat, "2.5", true, ftFloat, "2.5", varDouble, nullptr},
      {ftBoolean, "True", false, ftBoolean, "True", varBoolean, nullptr},
      {ftString, "", false, ftString, "", varString, nullptr},
      {ftString, "0042", true, ftString, "0042", varString, nullptr},
      {ftUnknown, "abc", false, ftString, "abc", varString, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    Param->SetValue(5);
    Param->SetDataType(Case.Type);
    if (Case.Type == ftUnknown) Param->Clear();
    String Error;
    try {
      if (Case.AsText) Data->SetText(Case.Typed);
      else Data->SetValue(Variant(String(Case.Typed)));
    } catch (const EDatabaseError& E) {
      Error = E.Message();
    }
    EXPECT_EQ(Error, Case.Refused ? Case.Refused : "");
    EXPECT_EQ(Param->DataType(), Case.Then);
    EXPECT_EQ(Data->Text(), Case.Shown);
    EXPECT_EQ(VarType(Param->Value()), Case.VarKind);
  }

  // The inspector's edit is reported on the query: the same parameter keeps the same wrapper.
  TList Modified;
  Modified.Add(Query);
  Broadcast(nullptr, OCM_MODIFIED, NativeUInt(&Modified), 0);
  EXPECT_EQ(Source->ItemObject(Param), Data);
  EXPECT_EQ(Query->Params()->Items(0), Param);
}

// A client data set's verbs: its data copied from the form's table, saved to a file and loaded into another;
// the dialogs offer client data set files.
TEST_P(DataDesign, ClientDataSetVerbsCopySaveAndLoad)
{
  auto* Client = new TClientDataSet(Form.get());
  Client->SetName("ClientDataSet1");
  auto* Other = new TClientDataSet(Form.get());
  Other->SetName("ClientDataSet2");
  TActionList* Actions = OCApplication->Actions();
  const auto Run = [&](TComponent* On, const char* Name) {
    for (Integer I = 0; I < Actions->GetVerbCount(On); ++I)
      if (Actions->GetVerb(On, I) == Name) return Actions->ExecuteVerb(On, I);
    ADD_FAILURE() << Name;
  };
  String Offered;
  AnswerPick({"Table1"}, &Offered);
  Run(Client, "&Assign Local Data...");
  EXPECT_EQ(Offered, "table1,query1");
  EXPECT_EQ(NoHuman.Questions().back().Caption, "Select DataSource");
  EXPECT_TRUE(Client->Active());
  EXPECT_EQ(Client->RecordCount(), 4);
  EXPECT_FALSE(Table()->Active());

  const String File = ProgramPath(ScratchDir()) + "\\customers.cds";
  NoHuman.AnswerFiles({File});
  Run(Client, "&Save To File...");
  const auto* Asked = std::get_if<TFileQuestion>(&NoHuman.Questions().back().Dialog);
  ASSERT_NE(Asked, nullptr);
  EXPECT_TRUE(Asked->Save);
  EXPECT_EQ(Asked->Filter, "ClientDataset files|*.cds|All files|*.*");
  NoHuman.AnswerFiles({File});
  Run(Other, "&Load From File...");
  EXPECT_TRUE(Other->Active());
  EXPECT_EQ(Other->DataPacket(), Client->DataPacket());
  // The form keeps the data.
  const String Text = Written();
  const std::size_t At = Text.find("  object ClientDataSet2: TClientDataSet\n");
  ASSERT_NE(At, String::npos) << Text;
  EXPECT_NE(Text.find("    Active = True\n", At), String::npos) << Text;
  EXPECT_NE(Text.find("    Data = {", At), String::npos) << Text;
}

// The parameter source's PropName offers the linked object's properties that hold parameters, and only
// those; without a link, nothing.
TEST_P(DataDesign, ParamSourcePropNameOffersTheParameterProperties)
{
  Sources.push_back(std::make_unique<TOCParamSource>(nullptr));
  auto* Source = static_cast<TOCParamSource*>(Sources.back().get());
  auto Editor = CreatePropertyEditor(Source, "PropName", nullptr);
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->ClassType()->ClassName(), "TParamPropName");
  EXPECT_TRUE(Editor->GetAttributes().Contains(paValueList));
  const auto Offered = [&] {
    String Text;
    Editor->GetValues([&](const String& V) { Text += V + " "; });
    return Text;
  };
  EXPECT_EQ(Offered(), "");
  const struct {
    const char* Link;
    const char* Expected;
  } Cases[] = {{"Query1", "Params "}, {"Table1", ""}, {"DataSource1", ""}, {"DBGrid1", ""}};
  for (const auto& Case : Cases) {
    Source->SetLink(static_cast<TComponent*>(Find(Case.Link)));
    EXPECT_EQ(Offered(), Case.Expected) << Case.Link;
  }
  // The value offered is one the source reads.
  Source->SetLink(static_cast<TComponent*>(Find("Query1")));
  Editor->SetValue("Params");
  EXPECT_EQ(Source->PropName(), "Params");
  EXPECT_EQ(Source->Params(), static_cast<TQuery*>(Find("Query1"))->Params());
}

TEST_P(DataDesign, AddAllColumnsAsksBeforeReplacing)
{
  auto* Grid = static_cast<TDBGrid*>(Find("DBGrid1"));
  Sources.push_back(std::make_unique<TOCGridSource>(nullptr));
  auto* Source = static_cast<TOCGridSource*>(Sources.back().get());
  Source->LinkTo(Grid, "Columns");
  ASSERT_EQ(Source->Grid(), Grid);
  // The table closed and without fields: its columns come from the field definitions.
  EXPECT_TRUE(Source->AddAllColumns());
  EXPECT_EQ(Children(Source), "custno,name,country,balance,since");
  EXPECT_EQ(NoHuman.Questions().size(), 0u);
  EXPECT_TRUE(Grid->Columns()->Items(1)->IsWidthStored());
  // Each database spells the column its own way (PostgreSQL folds it to lower case).
  EXPECT_TRUE(SameText(Grid->Columns()->Items(1)->Title()->Caption(), "Name"));

  struct TCase {
    Integer Answer;
    bool Changed;
    Integer Count;
  };
  const TCase Cases[] = {{mrCancel, false, 5}, {mrNo, true, 10}, {mrYes, true, 5}};
  for (const TCase& Case : Cases) {
    NoHuman.Answer(Case.Answer);
    EXPECT_EQ(Source->AddAllColumns(), Case.Changed);
    EXPECT_EQ(NoHuman.Questions().back().Text, "Replase existing columns ?");
    EXPECT_EQ(Grid->Columns()->Count(), Case.Count);
  }
  EXPECT_NE(LowerCase(Written()).find("fieldname = 'since'"), String::npos);

  // A table that is gone: the error, and the columns stay.
  Table()->SetTableName("nosuchtable");
  EXPECT_THROW(Source->AddAllColumns(), Exception);
  EXPECT_EQ(Grid->Columns()->Count(), 5);
}

TEST_F(DataDesignShots, TheFieldsEditorShowsTheFieldsBesideTheirInspector)
{
  Form->Show();
  Table()->Open();
  TTreeEditForm* Editor = OpenTreeEditor(Table(), "Fields", "");
  ASSERT_NE(Editor, nullptr);
  auto* Source = dynamic_cast<TOCFieldSource*>(Editor->TreeView->Source());
  ASSERT_NE(Source, nullptr);
  AnswerPick({"CustNo", "Name", "Country", "Balance"});
  ASSERT_TRUE(Source->AddFields());
  Editor->SetBounds(520, 100, 447, 381);
  ShowActive(Editor);
  Editor->TreeView->SetSelected(Editor->TreeView->Items()->GetFirstNode()->GetNextSibling());
  Pump(100);
  EXPECT_EQ(Editor->TreeView->Items()->Count(), 4);
  MoveTo({1000, 740});
  Screenshots::TShot Shot = Screenshots::SettledCapture(Editor);
  EXPECT_EQ(Screenshots::CompareWithReference(Editor, Shot, SourcePath("tests/designer/FieldsEditor.bmp")), "");
}

TEST_F(DataDesignShots, TheNewFieldDialog)
{
  TNewFieldForm Dialog(Application);
  Dialog.FieldNameEdit->SetText("Total");
  Dialog.FieldTypeCombo->SetItemIndex(2);
  ShowActive(&Dialog);
  MoveTo({1000, 740});
  Screenshots::TShot Shot = Screenshots::SettledCapture(&Dialog);
  EXPECT_EQ(Screenshots::CompareWithReference(&Dialog, Shot, SourcePath("tests/designer/NewField.bmp")), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, DataDesign, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL), BackendName);

}  // namespace
