#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "foundation/OCGen.h"
#include "platform/controls/Forms.h"

namespace {

// A designer hook that does nothing: enough to make a form a designed one.
class TQuietDesigner : public IDesignerHook {
public:
  bool IsDesignMsg(TComponent*, TMessage&) override { return false; }
  void Modified() override {}
  void Notification(TComponent*, TOperation) override {}
  void PaintGrid() override {}
  void ValidateRename(TComponent*, const String&, const String&) override {}
  String UniqueName(const String& BaseName) override { return BaseName + "1"; }
};

// A child control that counts the editors' commit message.
class TCommitProbe : public TWinControl {
  CORVANE_CLASS(TCommitProbe, TWinControl, "FormsRoutinesTest")
public:
  using TWinControl::TWinControl;
  int Commits = 0;

private:
  void RefreshEdit(TMessage&) { ++Commits; }
};

// A tool window: the alignment palette or the inspector.
class TToolForm : public TForm {
  CORVANE_CLASS(TToolForm, TForm, "FormsRoutinesTest")
public:
  using TForm::TForm;

private:
  void IsTool(TMessage& Message) { Message.Result = 1; }
};

// An object whose property Value has an editor that remembers being run.
class TVerbTarget : public TComponent {
  CORVANE_CLASS(TVerbTarget, TComponent, "FormsRoutinesTest")
public:
  using TComponent::TComponent;
  Integer FValue = 0;
};

class TRecordingEditor : public TIntegerProperty {
  CORVANE_CLASS(TRecordingEditor, TIntegerProperty, "FormsRoutinesTest")
public:
  using TIntegerProperty::TIntegerProperty;
  static inline TPersistent* Edited = nullptr;
  static inline TFormDesigner* EditedDesigner = reinterpret_cast<TFormDesigner*>(1);
  static inline TComponent* EditedRoot = nullptr;
  void Edit() override
  {
    Edited = GetComponent(0);
    EditedDesigner = Designer();
    EditedRoot = Designer() ? Designer()->Form() : nullptr;
  }
};

class FormsRoutines : public ::testing::Test {
protected:
  TUnitsStarted Units{PlatformUnits()};
};

// Lets the window system catch up with shown and activated forms.
void Settle()
{
  for (int I = 0; I < 20; ++I) {
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

CORVANE_PUBLISHED(TCommitProbe, C) { C.Message(OCM_REFRESHEDIT, &TCommitProbe::RefreshEdit); }
CORVANE_PUBLISHED(TToolForm, C) { C.Message(OCM_ISTOOLWINDOW, &TToolForm::IsTool); }
CORVANE_PUBLISHED(TVerbTarget, C) { C.Property("Value", &TVerbTarget::FValue, &TVerbTarget::FValue); }
CORVANE_PUBLISHED(TRecordingEditor, C) {}

TEST_F(FormsRoutines, ComponentFormAndDisplayName)
{
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetName("Form1");
  auto* Owned = new TVerbTarget(Form.get());
  Owned->SetName("Target1");
  auto* Inner = new TVerbTarget(Owned);
  auto Parented = std::make_unique<TCommitProbe>(nullptr);  // on the form, owned by nobody
  Parented->SetParent(Form.get());
  TVerbTarget Loose(nullptr);

  EXPECT_EQ(ComponentForm(Owned), Form.get());
  EXPECT_EQ(ComponentForm(Inner), Form.get());
  EXPECT_EQ(ComponentForm(Parented.get()), Form.get());
  EXPECT_EQ(ComponentForm(&Loose), nullptr);
  EXPECT_EQ(ComponentDesigner(Owned), nullptr);

  EXPECT_EQ(ComponentDisplayName(Owned, ""), "Target1: TVerbTarget");
  EXPECT_EQ(ComponentDisplayName(Owned, "Renamed"), "Renamed: TVerbTarget");
  EXPECT_EQ(ComponentDisplayName(Inner, ""), "");
  EXPECT_EQ(ComponentDisplayName(nullptr, "X"), "");
  EXPECT_EQ(ComponentDisplayName(Form.get(), ""), "Form1: TForm");
  TQuietDesigner Designer;
  Form->SetDesigner(&Designer);
  EXPECT_EQ(ComponentDisplayName(Form.get(), ""), "Form1: TForm1");
  Form->SetDesigner(nullptr);
  Parented.reset();
}

// Each direct child is told to commit its text, and nothing else is.
TEST_F(FormsRoutines, RefreshChildEditors)
{
  auto Form = std::make_unique<TForm>(nullptr);
  auto* A = new TCommitProbe(Form.get());
  auto* B = new TCommitProbe(Form.get());
  auto* Grandchild = new TCommitProbe(Form.get());
  A->SetParent(Form.get());
  B->SetParent(Form.get());
  Grandchild->SetParent(B);
  RefreshChildEditors(Form.get());
  EXPECT_EQ(A->Commits, 1);
  EXPECT_EQ(B->Commits, 1);
  EXPECT_EQ(Grandchild->Commits, 0);
}

// The form in front answers a command; a tool window in front of it does not take that away.
TEST_F(FormsRoutines, IsTopmostForm)
{
  auto A = std::make_unique<TForm>(nullptr);
  auto B = std::make_unique<TForm>(nullptr);
  auto Tool = std::make_unique<TToolForm>(nullptr);
  EXPECT_FALSE(IsTopmostForm(nullptr));
  EXPECT_FALSE(IsTopmostForm(A.get()));  // not shown
  A->Show();
  Settle();
  EXPECT_TRUE(IsTopmostForm(A.get()));
  B->Show();
  Settle();
  ASSERT_EQ(Screen->Forms(0), B.get());
  EXPECT_TRUE(IsTopmostForm(B.get()));
  EXPECT_FALSE(IsTopmostForm(A.get()));
  Tool->Show();
  Settle();
  EXPECT_TRUE(IsTopmostForm(B.get()));
  EXPECT_TRUE(IsTopmostForm(Tool.get()));
  B->Hide();
  Settle();
  EXPECT_FALSE(IsTopmostForm(B.get()));
  EXPECT_TRUE(IsTopmostForm(A.get()));
}

// The property's editor runs as the inspector would run it, with the designer of the component's form;
// a verb of kind 0 runs it too.
TEST_F(FormsRoutines, EditComponentPropertyRunsTheRegisteredEditor)
{
  RegisterPropertyEditor<TRecordingEditor>(TypeInfo<Integer>(), TVerbTarget::StaticClass(), "Value");
  TVerbTarget Target(nullptr);
  EditComponentProperty(&Target, "value");
  EXPECT_EQ(TRecordingEditor::Edited, &Target);
  EXPECT_EQ(TRecordingEditor::EditedDesigner, nullptr);

  // On a form that is not being designed, a designer of the form's own for the edit alone.
  TForm Form(nullptr);
  auto* Owned = new TVerbTarget(&Form);
  EditComponentProperty(Owned, "Value");
  EXPECT_EQ(TRecordingEditor::Edited, Owned);
  EXPECT_NE(TRecordingEditor::EditedDesigner, nullptr);
  EXPECT_EQ(TRecordingEditor::EditedRoot, &Form);
  EXPECT_EQ(Form.Designer(), nullptr);

  TRecordingEditor::Edited = nullptr;
  EditComponentProperty(&Target, "Missing");
  EditComponentProperty(nullptr, "Value");
  EXPECT_EQ(TRecordingEditor::Edited, nullptr);

  TActionList Actions;
  Actions.RegisterComponentAction("Edit value", "", TVerbTarget::StaticClass(), "Value");
  Actions.ExecuteVerb(&Target, 0);
  EXPECT_EQ(TRecordingEditor::Edited, &Target);
}
