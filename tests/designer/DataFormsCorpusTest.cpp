// Data forms of the real-form corpora (the fixtures, the folders CORVANE_DFM_CORPUS and CORVANE_STD_DFM_CORPUS
// name when set, and a form of our own with every kind of data design): each form holding persistent fields,
// parameters, grid columns or client data sets is read into a designer, and every data editor it offers is
// opened on it and closed again: the Fields editor of each data set, the Params editor of each query and
// stored procedure, the Columns editor of each grid, the Items editor of each data-set inspector. Each shows
// one node per item, and the form's text is what it was.
#include "DesignerTesting.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>

#include "designer/OcDbTree.h"
#include "designer/dbinsp.h"
#include "designer/treeed.h"
#include "foundation/OCGenServices.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBGrids.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"

using namespace DesignerTesting;

namespace {

// The form files of the corpora that hold something a data editor edits.
std::vector<std::filesystem::path> DataFormFiles()
{
  std::vector<std::filesystem::path> Files = RealFormFiles(
      {"tests/platform/classes/dfm/dfm-standard", "tests/platform/classes/dfm/dfm", "tests/designer/dataforms-inputs"});
  if (const char* Extra = std::getenv("CORVANE_DFM_CORPUS"); Extra && *Extra)
    for (const auto& Entry : std::filesystem::directory_iterator(ProgramPath(Extra)))
      if (SameText(Entry.path().extension().string(), ".dfm")) Files.push_back(Entry.path());
  std::vector<std::filesystem::path> Data;
  for (const auto& File : Files) {
    const String Text = LowerCase(ReadFile(File.string()));
    // Text forms by their words; binary ones by the class and property names their stream holds.
    for (const char* Mark : {"field\r", "field\n", "fieldname", "paramdata", "tdbgrid", "tclientdataset", "tquery",
                             "ttable", "tstoredproc"})
      if (Text.find(Mark) != String::npos) {
        Data.push_back(File);
        break;
      }
  }
  std::sort(Data.begin(), Data.end());
  Data.erase(std::unique(Data.begin(), Data.end()), Data.end());
  return Data;
}

class DataFormsCorpus : public ::testing::TestWithParam<std::filesystem::path> {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
  TUnitsStarted DataUnits{DbUnits(), TreeEditorUnits(), DataDesignUnits()};

  void SetUp() override { RegisterDataSetTools(); }
  void TearDown() override
  {
    for (TTreeEditForm* Editor : TreeEditors()) delete Editor;
    if (Session()) Session()->DropConnections();
  }

  static std::vector<TTreeEditForm*> TreeEditors()
  {
    std::vector<TTreeEditForm*> Result;
    for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
      if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) Result.push_back(Editor);
    return Result;
  }
};

// The number of top-level nodes of an editor's tree.
Integer TopNodes(TTreeEditForm* Editor)
{
  Integer Count = 0;
  for (TTreeNode* Node = Editor->TreeView->Items()->GetFirstNode(); Node; Node = Node->GetNextSibling()) ++Count;
  return Count;
}

// The persistent fields of a data set: those its form owns.
Integer PersistentFields(TDataSet* DataSet, TComponent* Form)
{
  Integer Count = 0;
  for (Integer I = 0; I < DataSet->Fields()->Count(); ++I)
    if (DataSet->Fields()->Fields(I)->Owner() == Form) ++Count;
  return Count;
}

TParams* ParamsOf(TComponent* Component)
{
  if (auto* Query = dynamic_cast<TQuery*>(Component)) return Query->Params();
  return static_cast<TStoredProc*>(Component)->Params();
}

}  // namespace

TEST_P(DataFormsCorpus, OpeningAndClosingEachDataEditorLeavesTheFormAsItWas)
{
  const std::filesystem::path File = GetParam();
  const String Name = File.filename().string();
  String Binary;
  if (String Why = DesignableForm(File, Binary); !Why.empty()) GTEST_SKIP() << Name << " (" << Why << ")";
  TDesignedFile Designed(Binary);
  const String Start = Designed.Text();
  TComponent* Form = Designed.Form.get();

  // What to open: (where, the expected number of nodes, how to open it).
  struct TOpening {
    String Where;
    Integer Nodes;
    std::function<void()> Open;
  };
  std::vector<TOpening> Openings;
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* Component = Form->Components(I);
    // The verbs of the component's menu that open a data editor, as the user picks them: its component
    // editor's, then those registered for its class.
    std::vector<std::shared_ptr<TComponentEditor>> Menus{GetComponentEditor(Component, Designed.Designer.get()),
                                                         std::make_shared<TActionEditor>(Component, Designed.Designer.get())};
    for (const auto& Verbs : Menus)
      for (Integer V = 0; V < Verbs->GetVerbCount(); ++V) {
        const String Verb = Verbs->GetVerb(V);
        Integer Items = -1;
        if (Verb == "&Fields Editor...") Items = PersistentFields(static_cast<TDataSet*>(Component), Form);
        else if (Verb == "&Params Editor...") Items = ParamsOf(Component)->Count();
        else continue;
        Openings.push_back({Component->Name() + " " + Verb, Items, [Verbs, V] { Verbs->ExecuteVerb(V); }});
      }
    // A grid's columns and a data-set inspector's items, through their rows of the object inspector (their
    // verbs are the environment's).
    TComponentList List;
    List.Add(Component);
    GetComponentProperties(List, tkProperties, Designed.Designer.get(), [&](std::unique_ptr<TPropertyEditor> E) {
      Integer Items = -1;
      if (E->ClassName() == "TDBGridCollEdit") {
        auto* Columns = dynamic_cast<TDBGridColumns*>(E->GetObjectValue());
        ASSERT_NE(Columns, nullptr);
        Items = Columns->Count();
      } else if (auto* Inspector = dynamic_cast<TDataSetInspector*>(Component); Inspector && E->GetName() == "Items") {
        Items = Inspector->Items()->Count();
      } else {
        return;
      }
      std::shared_ptr<TPropertyEditor> Editor(std::move(E));
      Openings.push_back({Component->Name() + "." + Editor->GetName(), Items, [Editor] { Editor->Edit(); }});
    });
  }
  // Each data set, query, stored procedure, inspector and grid offers its editor.
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* Component = Form->Components(I);
    const auto Offers = [&](const String& What) {
      return std::any_of(Openings.begin(), Openings.end(),
                         [&](const TOpening& O) { return O.Where == Component->Name() + What; });
    };
    const bool Expected[] = {dynamic_cast<TDataSet*>(Component) != nullptr,
                             dynamic_cast<TQuery*>(Component) || dynamic_cast<TStoredProc*>(Component),
                             dynamic_cast<TDataSetInspector*>(Component) != nullptr,
                             dynamic_cast<TDBGrid*>(Component) != nullptr};
    const char* const Editors[] = {" &Fields Editor...", " &Params Editor...", ".Items", ".Columns"};
    for (std::size_t E = 0; E < std::size(Editors); ++E)
      EXPECT_TRUE(!Expected[E] || Offers(Editors[E])) << Component->Name() << Editors[E];
  }
  for (const TOpening& Opening : Openings) {
    SCOPED_TRACE(Name + ": " + Opening.Where);
    try {
      Opening.Open();
    } catch (const Exception& E) {
      ADD_FAILURE() << E.ClassName() << ": " << E.Message();
      continue;
    }
    std::vector<TTreeEditForm*> Open = TreeEditors();
    ASSERT_EQ(Open.size(), 1u);
    EXPECT_EQ(TopNodes(Open[0]), Opening.Nodes);
    Open[0]->Close();
    delete Open[0];
    EXPECT_EQ(Designed.Text(), Start) << "opening and closing the editor changed the form";
  }
  std::printf("%s: %d data editors opened and closed\n", Name.c_str(), Integer(Openings.size()));
}

// Our own data form: what it holds is read in, and its client data sets' data are kept byte for byte (the
// second holds data that is not our packet).
TEST(DataFormsCorpusOwn, TheDataFormComesBackWhole)
{
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
  TUnitsStarted DataUnits{DbUnits(), TreeEditorUnits(), DataDesignUnits()};
  const auto File = std::filesystem::path(SourcePath("tests/designer/dataforms-inputs")) / "Orders.dfm";
  String Binary;
  ASSERT_EQ(DesignableForm(File, Binary), "");
  const String Original = StringReplace(ReadFile(File.string()), "\r\n", "\n", {rfReplaceAll});
  TDesignedFile Designed(Binary);
  TComponent* Form = Designed.Form.get();
  auto* Table = dynamic_cast<TTable*>(Form->FindComponent("Table1"));
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(PersistentFields(Table, Form), 5);
  EXPECT_EQ(Table->FieldByName("CountryName")->FieldKind(), fkLookup);
  auto* Query = dynamic_cast<TQuery*>(Form->FindComponent("Query1"));
  ASSERT_NE(Query, nullptr);
  ASSERT_EQ(Query->Params()->Count(), 2);
  EXPECT_EQ(Query->Params()->Items(0)->AsInteger(), 1221);
  auto* Grid = dynamic_cast<TDBGrid*>(Form->FindComponent("DBGrid1"));
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Grid->Columns()->Count(), 3);
  auto* Client = dynamic_cast<TClientDataSet*>(Form->FindComponent("ClientDataSet1"));
  ASSERT_NE(Client, nullptr);
  EXPECT_TRUE(Client->Active());
  EXPECT_EQ(Client->RecordCount(), 2);
  // Each client data set's Data block as the form file holds it and as the designer writes it again.
  const auto DataBlock = [](const String& Text, const String& Object) {
    const std::size_t At = Text.find("object " + Object + ":");
    const std::size_t From = Text.find("Data = {", At);
    return Text.substr(From, Text.find('}', From) - From);
  };
  const String Written = StringReplace(Designed.Text(), "\r\n", "\n", {rfReplaceAll});
  EXPECT_EQ(DataBlock(Written, "ClientDataSet2"), DataBlock(Original, "ClientDataSet2"));
  EXPECT_EQ(DataBlock(Written, "ClientDataSet1"), DataBlock(Original, "ClientDataSet1"));
}

INSTANTIATE_TEST_SUITE_P(FormFiles, DataFormsCorpus, ::testing::ValuesIn(DataFormFiles()), RealFormTestName);
