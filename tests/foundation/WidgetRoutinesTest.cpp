// OCGen's routines over the control families (tab sheets, labels, speed buttons, menu items) and its file
// name editors with their open dialog.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/OCGen.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"

namespace {

// A component with a file name and a video clip to choose.
class TClipHolder : public TComponent {
  CORVANE_CLASS(TClipHolder, TComponent, "WidgetRoutinesTest")
public:
  using TComponent::TComponent;
  String FFileName;
  String FClip;
};

class WidgetRoutines : public ::testing::Test {
protected:
  TScriptedInteraction Script;
  TInteractionScope UseScript{Script};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
};

}  // namespace

CORVANE_PUBLISHED(TClipHolder, C)
{
  C.Property("FileName", &TClipHolder::FFileName, &TClipHolder::FFileName);
  C.Property("Clip", &TClipHolder::FClip, &TClipHolder::FClip);
}

// New sheets belong to the page control's owner; showing and hiding tabs, all or by name, leaves the first
// page with a visible tab active; a named sheet of another page control, or a name of no sheet, is left
// alone.
TEST_F(WidgetRoutines, TabSheets)
{
  auto* Pages = new TPageControl(Form.get());
  Pages->SetParent(Form.get());
  auto* OtherPages = new TPageControl(Form.get());
  TTabSheet* Sheet[3];
  for (int I = 0; I < 3; ++I) {
    Sheet[I] = NewTabSheet(Pages);
    Sheet[I]->SetName("Sheet" + std::to_string(I));
  }
  TTabSheet* Foreign = NewTabSheet(OtherPages);
  Foreign->SetName("Foreign");
  ASSERT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->Pages(2), Sheet[2]);
  EXPECT_EQ(Sheet[2]->Owner(), Form.get());
  Pages->SetActivePage(Sheet[2]);

  auto Tabs = [&] {
    String Result;
    for (TTabSheet* S : Sheet) Result += S->TabVisible() ? "+" : "-";
    return Result;
  };
  struct {
    std::vector<String> Names;  // empty: SetTabsVisible
    bool Value;
    const char* Tabs;
    int Active;
  } Cases[] = {
      {{"Sheet0", "Foreign", "Nothing"}, false, "-++", 1},
      {{"sheet1"}, false, "--+", 2},
      {{}, false, "---", 2},  // no visible tab: the active page stays
      {{"Sheet2", "Sheet1"}, true, "-++", 1},
      {{}, true, "+++", 0},
  };
  for (const auto& Case : Cases) {
    if (Case.Names.empty()) SetTabsVisible(Pages, Case.Value);
    else SetPagesVisible(Pages, Case.Names, Case.Value);
    EXPECT_EQ(Tabs(), Case.Tabs);
    EXPECT_EQ(Pages->ActivePage(), Sheet[Case.Active]) << Case.Tabs;
  }
  EXPECT_TRUE(Foreign->TabVisible());
}

// Labels follow their focus controls; speed buttons go flat, a list of them or all a form owns.
TEST_F(WidgetRoutines, LabelsAndSpeedButtons)
{
  auto* Edit = new TEdit(Form.get());
  Edit->SetParent(Form.get());
  auto* Bound = new TLabel(Form.get());
  Bound->SetFocusControl(Edit);
  auto* Free = new TLabel(Form.get());
  Edit->SetEnabled(false);
  SyncLabelsEnabled(Form.get());
  EXPECT_FALSE(Bound->Enabled());
  EXPECT_TRUE(Free->Enabled());
  Edit->SetEnabled(true);
  SyncLabelsEnabled(Form.get());
  EXPECT_TRUE(Bound->Enabled());

  auto* A = new TSpeedButton(Form.get());
  auto* B = new TSpeedButton(Form.get());
  TSpeedButton Elsewhere(nullptr);
  SetButtonsFlat({A}, true);
  EXPECT_TRUE(A->Flat());
  EXPECT_FALSE(B->Flat());
  SetOwnedButtonsFlat(Form.get(), true);
  EXPECT_TRUE(B->Flat());
  EXPECT_FALSE(Elsewhere.Flat());
  SetOwnedButtonsFlat(Form.get(), false);
  EXPECT_FALSE(A->Flat());
}

// An item's place among the visible items of its parent, and whether it is in a menu at all.
TEST_F(WidgetRoutines, MenuItems)
{
  auto* Menu = new TPopupMenu(Form.get());
  auto* Other = new TMainMenu(Form.get());
  std::vector<TMenuItem*> Items;
  for (bool Visible : {true, false, true, false, true}) {
    Items.push_back(new TMenuItem(Form.get()));
    Items.back()->SetVisible(Visible);
    Menu->Items()->Add(Items.back());
  }
  auto* Sub = new TMenuItem(Form.get());
  Items[4]->Add(Sub);
  TMenuItem Loose(nullptr);

  const Integer Expected[] = {0, 0, 1, 1, 2};
  for (int I = 0; I < 5; ++I) EXPECT_EQ(VisibleMenuIndex(Items[size_t(I)]), Expected[I]) << I;
  EXPECT_EQ(VisibleMenuIndex(Sub), 0);
  EXPECT_EQ(VisibleMenuIndex(&Loose), -1);

  EXPECT_TRUE(MenuItemBelongsTo(Items[1], Menu));
  EXPECT_TRUE(MenuItemBelongsTo(Sub, Menu));
  EXPECT_FALSE(MenuItemBelongsTo(Sub, Other));
  EXPECT_FALSE(MenuItemBelongsTo(&Loose, Menu));
  EXPECT_FALSE(MenuItemBelongsTo(Menu->Items(), Other));
}

// The file name editors open the open dialog with their extension and filter; the file chosen becomes the
// value, a cancelled dialog changes nothing. A typed name passes as it is.
TEST_F(WidgetRoutines, FileNameEditors)
{
  RegisterPropertyEditor<TFileNameEdit>(TypeInfo<String>(), TClipHolder::StaticClass(), "FileName");
  RegisterPropertyEditor<TAVIFileNameEdit>(TypeInfo<String>(), TClipHolder::StaticClass(), "Clip");
  TClipHolder Holder(nullptr);
  struct {
    const char* Prop;
    const char* DefaultExt;
    const char* Filter;
    const char* Chosen;
    const char* Value;
  } Cases[] = {
      {"FileName", "", "All files|*.*", "C:\\data\\notes", "C:\\data\\notes"},
      {"Clip", "avi", "AVI files|*.avi", "C:\\clips\\intro", "C:\\clips\\intro.avi"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Prop);
    auto Editor = CreatePropertyEditor(&Holder, Case.Prop, nullptr);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->GetAttributes(), TPropertyAttributes{paDialog});
    Script.AnswerFiles({Case.Chosen});
    Editor->Edit();
    EXPECT_EQ(Editor->GetValue(), Case.Value);
    const auto& Asked = std::get<TFileQuestion>(Script.Questions().back().Dialog);
    EXPECT_FALSE(Asked.Save);
    EXPECT_EQ(Asked.DefaultExt, Case.DefaultExt);
    EXPECT_EQ(Asked.Filter, Case.Filter);

    Script.CancelDialog();
    Editor->Edit();
    EXPECT_EQ(Editor->GetValue(), Case.Value);
    Editor->SetValue("typed.txt");
    EXPECT_EQ(GetStrProp(&Holder, Case.Prop), "typed.txt");
  }
  EXPECT_EQ(Script.Pending(), 0);
}
