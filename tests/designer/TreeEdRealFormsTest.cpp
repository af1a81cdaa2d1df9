// The tree editor over real forms: on every component of every form file of the fixtures (and of
// CORVANE_STD_DFM_CORPUS when set), each property whose inspector row opens the tree editor (menu items,
// list and tree view items, collections) is opened through that row and closed again. The editor shows one
// top-level node per top-level item, and the form's text is what it was.
#include "DesignerTesting.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "designer/treeed.h"
#include "platform/classes/Collections.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsTree.h"

using namespace DesignerTesting;

namespace {

class TreeEditorRealForms : public ::testing::TestWithParam<std::filesystem::path> {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
  TUnitsStarted TreeUnits{TreeEditorUnits()};
};

// The number of top-level items of a property's object, -1 for an object the tree editor does not edit.
Integer TopLevelItems(TObject* Value)
{
  if (auto* Item = dynamic_cast<TMenuItem*>(Value)) return Item->Count();
  if (auto* Items = dynamic_cast<TListItems*>(Value)) return Items->Count();
  if (auto* Nodes = dynamic_cast<TTreeNodes*>(Value)) {
    Integer Count = 0;
    for (TTreeNode* Node = Nodes->GetFirstNode(); Node; Node = Node->GetNextSibling()) ++Count;
    return Count;
  }
  if (auto* Collection = dynamic_cast<TCollection*>(Value)) return Collection->Count();
  return -1;
}

// The tree editors on the screen.
std::vector<TTreeEditForm*> TreeEditors()
{
  std::vector<TTreeEditForm*> Result;
  for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
    if (auto* Editor = dynamic_cast<TTreeEditForm*>(Screen->CustomForms(I))) Result.push_back(Editor);
  return Result;
}

}  // namespace

TEST_P(TreeEditorRealForms, OpeningAndClosingEveryTreeEditorLeavesTheFormAsItWas)
{
  const std::filesystem::path File = GetParam();
  const String Name = File.filename().string();
  String Binary;
  if (String Why = DesignableForm(File, Binary); !Why.empty()) GTEST_SKIP() << Name << " (" << Why << ")";
  std::unique_ptr<TForm> Frame;  // an MDI child is read in a frame, as in its program
  if (Binary.find("fsMDIChild") != String::npos) {
    Frame.reset(new TForm(nullptr));
    Frame->SetFormStyle(fsMDIForm);
    Frame->HandleNeeded();
  }
  TDesignedFile Designed(Binary);
  const String Start = Designed.Text();
  std::vector<TComponent*> Components{Designed.Form.get()};
  for (Integer I = 0; I < Designed.Form->ComponentCount(); ++I) Components.push_back(Designed.Form->Components(I));
  Integer Opened = 0;
  for (TComponent* Component : Components) {
    TComponentList List;
    List.Add(Component);
    std::vector<std::unique_ptr<TPropertyEditor>> Editors;
    GetComponentProperties(List, tkProperties, Designed.Designer.get(), [&](std::unique_ptr<TPropertyEditor> E) {
      const String Class = E->ClassName();
      if (Class == "TOCTreeEdit" || Class == "TCollectEdit") Editors.push_back(std::move(E));
    });
    for (auto& Editor : Editors) {
      const String Where = Component->Name() + "." + Editor->GetName();
      SCOPED_TRACE(Where);
      const Integer Items = TopLevelItems(Editor->GetObjectValue());
      try {
        Editor->Edit();
      } catch (const Exception& E) {
        ADD_FAILURE() << Name << ": " << Where << ": " << E.ClassName() << ": " << E.Message();
        continue;
      }
      std::vector<TTreeEditForm*> Open = TreeEditors();
      ASSERT_EQ(Open.size(), 1u) << Name << ": " << Where;
      ++Opened;
      if (Items >= 0) {
        Integer Nodes = 0;
        for (TTreeNode* Node = Open[0]->TreeView->Items()->GetFirstNode(); Node; Node = Node->GetNextSibling()) ++Nodes;
        EXPECT_EQ(Nodes, Items) << Name << ": " << Where;
      }
      Open[0]->Close();
      delete Open[0];
      EXPECT_EQ(Designed.Text(), Start) << Name << ": opening and closing " << Where << " changed the form";
    }
  }
  std::printf("%s: %d tree editors opened and closed\n", Name.c_str(), Opened);
}

INSTANTIATE_TEST_SUITE_P(FormFiles, TreeEditorRealForms,
                         ::testing::ValuesIn(RealFormFiles({"tests/platform/classes/dfm/dfm-standard",
                                                            "tests/platform/classes/dfm/dfm"})),
                         RealFormTestName);
