// A data form in the environment: fields added to a table in the fields editor are declared once in the
// form's unit (with DB in its uses), written as the table's children, and come back when the form is read.
#include <gtest/gtest.h>

#include "designer/OcDbTree.h"
#include "designer/UseUnit.h"
#include "designer/treeed.h"
#include "editor/ocstring.h"
#include "foundation/OCGen.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "platform/classes/Streams.h"
#include "platform/db/DBTables.h"
#include "platform/db/DbTesting.h"

namespace {

using namespace DbTesting;

String Text(TMemoSource& S)
{
  TStringStream Stream;
  S.SaveToStream(Stream);
  return Stream.DataString();
}

// Overlapping matches count too, since each search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
size_t Occurrences(const String& Text, const String& Part)
{
  size_t N = 0;
  for (size_t At = Text.find(Part); At != String::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

class DataForms : public ::testing::Test {
protected:
  TScriptedInteraction Answers;
  // Declared after Answers, which it refers to, so it is destroyed first.
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  TMainForm* Main = nullptr;
  std::unique_ptr<TShop> Shop;

  void SetUp() override
  {
    SetAliasesKey(TestAliasesKey);
    Shop = std::make_unique<TShop>(TBackend::SQLite);
    Main = StartEnvironment({});
  }
  void TearDown() override
  {
    // Counts down because deleting an editor can shorten the screen's form list; counting up could
    // then skip one.
    for (Integer I = Screen->CustomFormCount() - 1; I >= 0; --I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) delete Editor;
    // Queued before CloseQuery, which may ask about the document the test leaves modified; No lets
    // it close without saving.
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    EXPECT_TRUE(Main->CloseQuery());
    delete Main;
    Application->ProcessMessages();
    // Shop is a member and outlives TearDown, so the session lets go of its database before the
    // shop is destroyed.
    if (Session()) Session()->DropConnections();
  }
};

TEST_F(DataForms, AddedFieldsAreDeclaredOnceInTheUnit)
{
  Main->DocumentManager->NewForm();
  auto* D = dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->Documents().back());
  ASSERT_NE(D, nullptr);
  D->InsertComponentAtCenter("TTable");
  auto* Table = dynamic_cast<TTable*>(D->DesignedForm()->FindComponent("Table1"));
  ASSERT_NE(Table, nullptr);
  Table->SetDatabaseName(Shop->DatabaseName());
  Table->SetTableName("customers");
  Table->SetActive(true);

  TOCFieldSource Source(nullptr);
  Source.SetDataset(Table);
  // The answer must be queued before AddFields, which brings up the pick dialog and returns only
  // once it is answered.
  Answers.AnswerForm(mrOk, [](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TUseUnForm&>(Form);
    TOCTreeView* Tree = Dialog.OCTreeView;
    Tree->ClearMultiSelection();
    TTreeNode* Node = Tree->Items()->GetFirstNode();
    Tree->SetSelected(Node);
    // Visits the top-level nodes, passing true for each column except Since, the one that must
    // stay undeclared below.
    for (; Node; Node = Node->GetNextSibling()) Tree->SetNodeState(Node, 3, Node->Text() != "Since");
  });
  ASSERT_TRUE(Source.AddFields());
  EXPECT_TRUE(Table->Active());

  const String Unit = Text(*D->MemoSource);
  // Indent and line end are part of the match, so only a whole declaration line counts; 1 rules
  // out both a missing and a repeated one.
  EXPECT_EQ(Occurrences(Unit, "    Table1CustNo: TIntegerField;\r\n"), 1u) << Unit;
  EXPECT_EQ(Occurrences(Unit, "    Table1Name: TStringField;\r\n"), 1u) << Unit;
  EXPECT_EQ(Occurrences(Unit, "Table1Since"), 0u) << Unit;
  const size_t Uses = Unit.find("uses\r\n");
  ASSERT_NE(Uses, String::npos);
  // The + 1 keeps the semicolon, so DB is also found as the last unit; the delimiters in the check
  // keep DBTables from passing for DB.
  const String Clause = Unit.substr(Uses, Unit.find(';', Uses) - Uses + 1);
  EXPECT_TRUE(Clause.find(" DB,") != String::npos || Clause.find(" DB;") != String::npos) << Clause;
  EXPECT_TRUE(D->GetModified());
}

}  // namespace
