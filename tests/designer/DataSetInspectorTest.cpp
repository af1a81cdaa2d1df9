// The data-set inspector on the shop's customers (SQLite and PostgreSQL): its rows are the fields of the
// current record, real Ctrl+keys move, insert and delete records, a retyped value reaches the database, items
// choose and title the fields, and a lookup field drops down a grid of its lookup table. Then the data-aware
// edit controls it is made of.
#include <gtest/gtest.h>

#include <cmath>

#include "InspectorTesting.h"
#include "designer/dbinsp.h"
#include "designer/ocdbed.h"
#include "foundation/OCGenServices.h"
#include "foundation/oceditControls.h"
#include "platform/db/DbTesting.h"
#include "platform/rtl/SysStrings.h"
#include "support/Screenshots.h"

using namespace DbTesting;
using InspectorTesting::PressKey;
using InspectorTesting::TypeText;

namespace {

class DataSetInspectorTest : public TDbFixture {
protected:
  TUnitsStarted More{FoundationUnits(), InspectorUnits(), DataDesignUnits()};
  TForm* Form = nullptr;
  TTable* Table = nullptr;
  TTable* Countries = nullptr;
  TDataSource* Source = nullptr;
  TDataSetInspector* Inspector = nullptr;

  void SetUp() override
  {
    TDbFixture::SetUp();
    if (IsSkipped()) return;
    Table = NewTable("customers");
    Countries = NewTable("countries");
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 260);
    Form->SetCaption("Customers");
    Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Inspector = new TDataSetInspector(Form);
    Inspector->SetParent(Form);
    Inspector->SetAlign(alClient);
    Inspector->SetDataSource(Source);
  }
  void TearDown() override
  {
    delete Form;
    TDbFixture::TearDown();
  }

  // Persistent fields of the customers with a lookup of the country's name, as a designed form holds them.
  void AddPersistentFields()
  {
    Countries->Open();
    auto Add = [this](TField* Field, const String& Name) {
      Field->SetFieldName(Name);
      Field->SetDataSet(Table);
      return Field;
    };
    Add(new TIntegerField(Owner()), "CustNo");
    static_cast<TStringField*>(Add(new TStringField(Owner()), "Name"))->SetSize(40);
    static_cast<TStringField*>(Add(new TStringField(Owner()), "Country"))->SetSize(2);
    auto* CountryName = new TStringField(Owner());
    CountryName->SetFieldName("CountryName");
    CountryName->SetFieldKind(fkLookup);
    CountryName->SetLookupDataSet(Countries);
    CountryName->SetKeyFields("Country");
    CountryName->SetLookupKeyFields("Code");
    CountryName->SetLookupResultField("Name");
    CountryName->SetSize(30);
    CountryName->SetDataSet(Table);
  }

  void ShowFocused()
  {
    Form->Show();
    SetForegroundWindow(Form->Handle());
    Inspector->SetFocus();
    WidgetsTesting::Pump(60);
  }

  // The row named Name (any case: PostgreSQL folds column names), -1 when none.
  Integer RowNamed(const String& Name)
  {
    for (Integer I = 0; I < Inspector->RowTotal(); ++I)
      if (SameText(Inspector->Rows(I)->Name, Name)) return I;
    return -1;
  }
  String ValueOf(const String& Name)
  {
    Integer Row = RowNamed(Name);
    return Row < 0 ? String("(no row " + Name + ")") : Inspector->Rows(Row)->Editor->GetValue();
  }
  String RowNames()
  {
    String Names;
    for (Integer I = 0; I < Inspector->RowTotal(); ++I) Names += UpperCase(Inspector->Rows(I)->Name) + ";";
    return Names;
  }
};

TEST_P(DataSetInspectorTest, ShowsTheCurrentRecordAndMovesByRealCtrlKeys)
{
  EXPECT_TRUE(Inspector->IsEmpty());  // a closed data set without items shows nothing
  Table->Open();
  EXPECT_FALSE(Inspector->IsEmpty());
  EXPECT_EQ(RowNames(), "CUSTNO;NAME;COUNTRY;BALANCE;SINCE;");  // the data set's order, not sorted
  EXPECT_EQ(ValueOf("Name"), "Adams");
  EXPECT_EQ(ValueOf("Country"), "US");
  ShowFocused();
  struct TMove {
    WORD Key;
    const char* Name;
  };
  const TMove Moves[] = {{VK_DOWN, "Brandt"}, {VK_DOWN, "Colin"}, {VK_NEXT, "Zoë"}, {VK_DOWN, "Zoë"},
                         {VK_UP, "Colin"},    {VK_PRIOR, "Adams"}, {VK_UP, "Adams"}};
  for (const TMove& Move : Moves) {
    SCOPED_TRACE(Move.Name);
    PressKey(Move.Key, {VK_CONTROL});
    EXPECT_EQ(ValueOf("Name"), Move.Name);
    EXPECT_EQ(Table->FieldByName("Name")->AsString(), Move.Name);
  }
  // Without Ctrl the keys move between the rows, not the records.
  const Integer Before = Inspector->Row();
  PressKey(VK_DOWN);
  EXPECT_EQ(Inspector->Row(), Before + 1);
  EXPECT_EQ(ValueOf("Name"), "Adams");
}

TEST_P(DataSetInspectorTest, ARetypedValueReachesTheDatabaseOnCtrlDown)
{
  Table->Open();
  ShowFocused();
  PressKey(VK_DOWN);  // to the Name row
  ASSERT_EQ(Inspector->Row(), RowNamed("Name"));
  ASSERT_TRUE(Inspector->EditorActive());
  EXPECT_TRUE(dynamic_cast<TOCSimpleDBEdit*>(Inspector->InplaceEditor()->Edit()));
  TypeText("Abbott");
  PressKey(VK_DOWN, {VK_CONTROL});
  EXPECT_EQ(ValueOf("Name"), "Brandt");
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Shop().Shell("SELECT Name FROM customers WHERE CustNo = 1"), "Abbott");

  // Escape with nothing typed cancels the record's pending change.
  Table->Edit();
  Table->FieldByName("Name")->SetAsString("Pending");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(ValueOf("Name"), "Brandt");

  // Insert starts a new record, shown empty.
  PressKey(VK_INSERT);
  EXPECT_EQ(Table->State(), dsInsert);
  EXPECT_EQ(ValueOf("Name"), "");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Table->State(), dsBrowse);
}

TEST_P(DataSetInspectorTest, CtrlDeleteAsksFirst)
{
  struct TCase {
    const char* Name;
    bool Confirm;
    Integer Answer;  // 0: no question expected
    Integer RowsLeft;
  };
  const TCase Cases[] = {{"cancelled", true, mrCancel, 4}, {"confirmed", true, mrOk, 3}, {"unasked", false, 0, 2}};
  Table->Open();
  ShowFocused();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Inspector->SetConfirmDelete(Case.Confirm);
    const size_t Asked = NoHuman.Questions().size();
    if (Case.Answer) NoHuman.Answer(Case.Answer);
    PressKey(VK_DELETE, {VK_CONTROL});
    EXPECT_EQ(NoHuman.Pending(), 0);
    ASSERT_EQ(NoHuman.Questions().size(), Asked + (Case.Answer ? 1 : 0));
    if (Case.Answer) EXPECT_EQ(NoHuman.Questions().back().Text, "Delete Record?");
    EXPECT_EQ(Shop().Shell("SELECT COUNT(*) FROM customers"), IntToStr(Case.RowsLeft));
  }
  // A read-only inspector deletes nothing.
  Inspector->SetReadOnly(true);
  Inspector->SetConfirmDelete(false);
  PressKey(VK_DELETE, {VK_CONTROL});
  EXPECT_EQ(Shop().Shell("SELECT COUNT(*) FROM customers"), "2");
}

TEST_P(DataSetInspectorTest, ItemsChooseAndTitleTheFieldsAndOutliveAClose)
{
  Table->Open();
  TInspectorItem* Name = Inspector->Items()->AddItem();
  Name->SetFieldName(Table->Fields()->Fields(1)->FieldName());
  Name->SetTitle("Customer");
  TInspectorItem* Country = Inspector->Items()->AddItem();
  Country->SetFieldName(Table->Fields()->Fields(2)->FieldName());
  EXPECT_EQ(RowNames(), "CUSTOMER;COUNTRY;");
  EXPECT_EQ(ValueOf("Customer"), "Adams");
  // A closed data set frees its fields: the rows stay, with nothing to show.
  Table->Close();
  EXPECT_FALSE(Inspector->IsEmpty());
  EXPECT_EQ(RowNames(), "CUSTOMER;COUNTRY;");
  EXPECT_EQ(ValueOf("Customer"), "");
  // Opened again, the items find the new fields by name.
  Table->Open();
  Table->Next();
  EXPECT_EQ(ValueOf("Customer"), "Brandt");
  EXPECT_EQ(ValueOf("Country"), "DE");
  // A pick list turns the row into a drop-down; read-only it is not offered.
  Country->PickList()->SetText("DE\r\nFR\r\n");
  auto* Row = static_cast<TFieldEditor*>(Inspector->Rows(RowNamed("Country"))->Editor.get());
  EXPECT_TRUE(Row->GetAttributes().Contains(paValueList));
  Country->SetReadOnly(true);
  EXPECT_FALSE(Row->GetAttributes().Contains(paValueList));
  Country->SetPickList(nullptr);
  EXPECT_FALSE(Country->HasPickList());
}

TEST_P(DataSetInspectorTest, ALookupFieldDropsDownItsTableAndTypedTextFindsItsKey)
{
  AddPersistentFields();
  Table->Open();
  ShowFocused();
  for (Integer I = 0; I < RowNamed("CountryName"); ++I) PressKey(VK_DOWN);
  ASSERT_EQ(Inspector->Row(), RowNamed("CountryName"));
  ASSERT_TRUE(Inspector->EditorActive());
  TOInplaceEdit* Edit = Inspector->InplaceEditor();
  auto* Grid = dynamic_cast<TPopupDBGrid*>(Edit->PopupWindow());
  ASSERT_TRUE(Grid);
  EXPECT_EQ(Edit->NumButtons(), 1);
  EXPECT_EQ(Edit->Button1()->Kind(), bkDropDown);
  EXPECT_EQ(Edit->GetText(), "United States");
  Edit->DropDown();
  WidgetsTesting::Pump(60);
  EXPECT_TRUE(Grid->Visible());
  EXPECT_EQ(Grid->ClientHeight(), Grid->DefaultRowHeight() * 3);  // three countries
  EXPECT_EQ(Grid->Columns()->Count(), 1);
  // Opened on the record that shows the value: accepting at once keeps it.
  EXPECT_EQ(Countries->FieldByName("Code")->AsString(), "US");
  if (GetParam() == TBackend::SQLite) {
    Screenshots::TShot Shot = Screenshots::SettledCapture(Form);
    EXPECT_EQ(Screenshots::CompareWithReference(Form, Shot, SourcePath("tests/designer/DataSetInspectorLookup.bmp")),
              "");
  }
  Countries->Locate("Code", "FR", {});
  Edit->CloseUp(true);
  Edit->CommitText();
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "FR");
  EXPECT_EQ(ValueOf("CountryName"), "France");
  // Typed text: the country that shows it gives the key; one that none shows is refused, the key kept.
  Inspector->CommitPropValue(Edit->Editor(), "Germany");
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "DE");
  try {
    Inspector->CommitPropValue(Edit->Editor(), "Atlantis");
    ADD_FAILURE() << "an unknown country was written";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "'Atlantis' is not a value of field 'CountryName'");
  }
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "DE");
  Table->Post();
  EXPECT_EQ(Shop().Shell("SELECT Country FROM customers WHERE CustNo = 1"), "DE");
}

TEST_P(DataSetInspectorTest, RemovingTheDataSourceLeavesItEmpty)
{
  Table->Open();
  ASSERT_FALSE(Inspector->IsEmpty());
  delete Source;
  EXPECT_EQ(Inspector->DataSource(), nullptr);
  EXPECT_TRUE(Inspector->IsEmpty());
  Source = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Backends, DataSetInspectorTest, ::testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         BackendName);

// The edit class of a row follows its field's class.
TEST(DataSetInspectorClasses, EditClassesFollowTheFieldClass)
{
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), DbUnits(), FoundationUnits(), InspectorUnits(),
                      DataDesignUnits()};
  TComponent Owner(nullptr);
  TDataSetInspector Inspector(&Owner);
  struct TCase {
    TField* Field;
    TClass EditClass;
  };
  const TCase Cases[] = {{new TBooleanField(&Owner), TCheckEdit::StaticClass()},
                         {new TDateField(&Owner), TOCDateEdit::StaticClass()},
                         {new TDateTimeField(&Owner), TOCDateEdit::StaticClass()},
                         {new TTimeField(&Owner), TOCTimeEdit::StaticClass()},
                         {new TStringField(&Owner), TOCSimpleDBEdit::StaticClass()},
                         {new TIntegerField(&Owner), TOCSimpleDBEdit::StaticClass()},
                         {new TMemoField(&Owner), TOCSimpleDBEdit::StaticClass()}};
  dbinsp::TFake Fake(nullptr);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Field->ClassName());
    std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(&Fake, "A", nullptr);
    auto* Row = dynamic_cast<TFieldEditor*>(Editor.get());
    ASSERT_TRUE(Row);
    Row->Field = Case.Field;
    EXPECT_EQ(Inspector.GetEditClass(Row), Case.EditClass);
  }
  // Without a field: the plain editor.
  std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(&Fake, "A", nullptr);
  EXPECT_EQ(Inspector.GetEditClass(Editor.get()), TOCSimpleEdit::StaticClass());
}

}  // namespace

namespace {

// The data-aware edit controls on their own, over the shop's customers on SQLite.
class DataAwareEditTest : public TDbFixture {
protected:
  TUnitsStarted More{FoundationUnits(), InspectorUnits(), DataDesignUnits()};
  std::unique_ptr<TForm> Form;
  TTable* Table = nullptr;
  TDataSource* Source = nullptr;

  void SetUp() override
  {
    TDbFixture::SetUp();
    if (IsSkipped()) return;
    Table = NewTable("customers");
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 300, 200);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Table);
  }
  void TearDown() override
  {
    Form.reset();
    TDbFixture::TearDown();
  }
};

TEST_P(DataAwareEditTest, TheDateEditFollowsTheRecord)
{
  auto* Edit = new TOCDBDateEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetDataSource(Source);
  Edit->SetDataField("Since");
  Table->Open();
  Form->Show();
  WidgetsTesting::Pump(30);
  auto* Picker = dynamic_cast<TOCDateEdit*>(Edit->Edit());
  ASSERT_TRUE(Picker);
  TField* Since = Table->FieldByName("Since");
  EXPECT_EQ(std::floor(double(Picker->Date())), std::floor(double(Since->AsDateTime())));  // 2020-01-15
  Table->Next();  // no user action: the record moved
  EXPECT_EQ(std::floor(double(Picker->Date())), std::floor(double(Since->AsDateTime())));  // 2021-03-01
  EXPECT_EQ(Edit->FieldSource()->GetText(), Since->Text());
}

TEST_P(DataAwareEditTest, LookupSourceAndInnerEditAndDropDownGrid)
{
  TTable* Countries = NewTable("countries");
  auto* LookupSource = new TDataSource(Form.get());
  LookupSource->SetDataSet(Countries);
  auto* Edit = new TOCEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetEditSourceClass("TLookupFieldDataSource");
  auto* Lookup = dynamic_cast<TLookupFieldDataSource*>(Edit->EditSource());
  ASSERT_TRUE(Lookup);
  Lookup->SetDataSource(Source);
  Lookup->SetDataField("Country");
  Lookup->SetLookupSource(LookupSource);
  Lookup->SetLookupField("Name");
  Lookup->SetKeyField("Code");
  Table->Open();
  // With its lookup table closed it is a plain field source.
  EXPECT_FALSE(Lookup->LookupActive());
  EXPECT_EQ(Lookup->GetText(), "US");
  Lookup->SetText("FR");
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "FR");
  Table->Cancel();
  // Open, it shows and writes through the lookup table; a text no country shows writes nothing.
  Countries->Open();
  Countries->Locate("Code", "DE", {});
  EXPECT_EQ(Lookup->GetText(), "Germany");
  Lookup->SetText("Germany");
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "DE");
  Lookup->SetText("France");  // typed: the country that shows it
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "FR");
  EXPECT_THROW(Lookup->SetText("Atlantis"), EDatabaseError);
  EXPECT_EQ(Table->FieldByName("Country")->AsString(), "FR");
  Table->Cancel();

  // The data-aware inner editor takes no line break.
  auto* Inner = new TOCSimpleDBEdit(Form.get());
  Inner->SetParent(Form.get());
  Inner->SetDataSource(Source);
  Inner->SetDataField("Name");
  Form->Show();
  Inner->SetFocus();
  WidgetsTesting::Pump(30);
  InspectorTesting::PressKey(VK_END);
  InspectorTesting::PressKey(VK_RETURN);
  EXPECT_EQ(Inner->Text(), "Adams");

  // The drop-down grid shows 1 to 7 rows of its data set.
  auto* Grid = new TPopupDBGrid(Edit);
  Grid->SetFieldSource(Source);
  Grid->SetDisplayField("Name");
  Grid->HandleNeeded();
  struct TCase {
    Integer Rows;
    Integer Shown;
  };
  const TCase Cases[] = {{4, 4}, {12, 7}, {0, 1}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Rows);
    Shop().Shell("DELETE FROM customers");
    for (Integer I = 0; I < Case.Rows; ++I)
      Shop().Shell("INSERT INTO customers (CustNo, Name) VALUES (" + IntToStr(100 + I) + ", 'N" + IntToStr(I) + "')");
    Table->Close();
    Table->Open();
    SetControlText(Grid, "");
    EXPECT_EQ(Grid->ClientHeight(), Grid->DefaultRowHeight() * Case.Shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, DataAwareEditTest, ::testing::Values(TBackend::SQLite), BackendName);

}  // namespace
