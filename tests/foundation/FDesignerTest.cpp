// The designer base over a real form: what it tells the bus, its selection and its names.
#include "foundation/FDesigner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/OCGen.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"

namespace {

class TWidget : public TComponent {
  CORVANE_CLASS(TWidget, TComponent, "FDesignerTest")
public:
  using TComponent::TComponent;
};

class TBigWidget : public TWidget {
  CORVANE_CLASS(TBigWidget, TWidget, "FDesignerTest")
public:
  using TWidget::TWidget;
};

class TOther : public TComponent {
  CORVANE_CLASS(TOther, TComponent, "FDesignerTest")
public:
  using TComponent::TComponent;
};

// A designed form's class that publishes a handler.
class TDesignedForm : public TForm {
  CORVANE_CLASS(TDesignedForm, TForm, "FDesignerTest")
public:
  using TForm::TForm;
  void WidgetClick(TObject*) {}
};

// One bus message as a listener saw it while it was delivered.
struct TBusEntry {
  Cardinal Msg;
  NativeUInt WParam;
  NativeInt LParam;
  std::vector<void*> Items;  // of the list in WParam (modified, selection changed)
  std::string Text;          // the text in LParam (renamed)
};

// Listens to what a designer reports; with RefuseName set, refuses that name for a rename.
class TBusLog : public TObject {
  CORVANE_CLASS(TBusLog, TObject, "FDesignerTest")
public:
  TBusLog() { RegisterListener(this); }
  ~TBusLog() override { UnregisterListener(this); }

  std::vector<TBusEntry> Entries;
  std::string RefuseName;

  std::vector<TBusEntry> Take() { return std::exchange(Entries, {}); }

private:
  void Heard(TMessage& Message)
  {
    TBusEntry E{Message.Msg, Message.WParam, Message.LParam, {}, {}};
    if (Message.Msg == OCM_MODIFIED || Message.Msg == OCM_SELECTIONCHANGED) {
      auto* List = reinterpret_cast<TList*>(Message.WParam);
      for (Integer I = 0; I < List->Count(); ++I) E.Items.push_back(List->Items(I));
    }
    if (Message.Msg == OCM_COMPONENTRENAMED) {
      E.Text = reinterpret_cast<const char*>(Message.LParam);
      if (!RefuseName.empty() && E.Text == RefuseName) throw Exception("Name refused");
    }
    Entries.push_back(std::move(E));
  }
};

}  // namespace

CORVANE_PUBLISHED(TWidget, C) {}
CORVANE_PUBLISHED(TBigWidget, C) {}
CORVANE_PUBLISHED(TOther, C) {}
CORVANE_PUBLISHED(TDesignedForm, C) { C.Method<&TDesignedForm::WidgetClick>("WidgetClick"); }
CORVANE_PUBLISHED(TBusLog, C)
{
  for (Cardinal Msg : {OCM_MODIFIED, OCM_SELECTIONCHANGED, OCM_COMPONENTINSERTED, OCM_COMPONENTREMOVED,
                       OCM_COMPONENTRENAMED})
    C.Message(Msg, &TBusLog::Heard);
}

namespace {

void* Ptr(TPersistent* Obj) { return Obj; }

// Form1 (a designed form's class, with this designer as its Designer) owning A and B.
class FDesigner : public ::testing::Test {
protected:
  FDesigner()
  {
    Form->SetName("Form1");
    A->SetName("A");
    B->SetName("B");
    Designer.SetForm(Form.get());
    Form->SetDesigner(&Designer);
  }
  ~FDesigner() override { Form->SetDesigner(nullptr); }

  std::vector<void*> Selection()
  {
    TComponentList List;
    Designer.GetSelections(List);
    std::vector<void*> Items;
    for (Integer I = 0; I < List.Count(); ++I) Items.push_back(List[I]);
    return Items;
  }
  static std::unique_ptr<TComponentList> ListOf(std::initializer_list<TPersistent*> Items)
  {
    auto List = std::make_unique<TComponentList>();
    for (TPersistent* Item : Items) List->Add(Item);
    return List;
  }

  TUnitsStarted Units{PlatformUnits()};
  TFDesigner Designer;
  std::unique_ptr<TDesignedForm> Form = std::make_unique<TDesignedForm>(nullptr);
  TWidget* A = new TWidget(Form.get());
  TWidget* B = new TWidget(Form.get());
  TBusLog Log;
};

}  // namespace

// Every selection operation is heard once, with the designer's own list and the designer; an empty selection
// stands for the form; every nil handed to SetSelections is dropped.
TEST_F(FDesigner, SelectionChangesAreBroadcast)
{
  const struct {
    const char* Name;
    std::function<void(TFDesigner&)> Act;
    std::vector<void*> Expected;
  } Cases[] = {
      {"select one", [&](TFDesigner& D) { D.SelectComponent(A); }, {Ptr(A)}},
      {"select nil", [&](TFDesigner& D) { D.SelectComponent(nullptr); }, {Ptr(Form.get())}},
      {"several nils", [&](TFDesigner& D) { D.SetSelections(*ListOf({nullptr, A, nullptr, nullptr, B, nullptr})); },
       {Ptr(A), Ptr(B)}},
      {"only nils", [&](TFDesigner& D) { D.SetSelections(*ListOf({nullptr, nullptr})); }, {Ptr(Form.get())}},
      {"empty list", [&](TFDesigner& D) { D.SetSelections(TComponentList()); }, {Ptr(Form.get())}},
      {"order kept", [&](TFDesigner& D) { D.SetSelections(*ListOf({B, Form.get(), A})); },
       {Ptr(B), Ptr(Form.get()), Ptr(A)}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Log.Take();
    Case.Act(Designer);
    std::vector<TBusEntry> Heard = Log.Take();
    ASSERT_EQ(Heard.size(), 1u);
    EXPECT_EQ(Heard[0].Msg, OCM_SELECTIONCHANGED);
    EXPECT_EQ(Heard[0].WParam, reinterpret_cast<NativeUInt>(Designer.GetSelectionList()));
    EXPECT_EQ(Heard[0].LParam, reinterpret_cast<NativeInt>(static_cast<TObject*>(&Designer)));
    EXPECT_EQ(Heard[0].Items, Case.Expected);
    EXPECT_EQ(Selection(), Case.Expected);
  }

  // GetSelections appends to what the list holds.
  TComponentList Into;
  Into.Add(B);
  Designer.SelectComponent(A);
  Designer.GetSelections(Into);
  EXPECT_TRUE(Into.Equals(*ListOf({B, A})));
}

// Modified sends a copy of the selection (the form alone when nothing is selected) and leaves the
// selection as it was.
TEST_F(FDesigner, ModifiedBroadcastsTheChangedObjects)
{
  Designer.Modified();  // nothing selected yet
  std::vector<TBusEntry> Heard = Log.Take();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Msg, OCM_MODIFIED);
  EXPECT_EQ(Heard[0].Items, std::vector<void*>{Ptr(Form.get())});
  EXPECT_EQ(Heard[0].LParam, 0);
  EXPECT_EQ(Designer.GetSelectionList()->Count(), 0);

  Designer.SetSelections(*ListOf({A, B}));
  Log.Take();
  Designer.Modified();
  Heard = Log.Take();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Items, (std::vector<void*>{Ptr(A), Ptr(B)}));
  EXPECT_NE(Heard[0].WParam, reinterpret_cast<NativeUInt>(Designer.GetSelectionList()));
  EXPECT_EQ(Selection(), (std::vector<void*>{Ptr(A), Ptr(B)}));
}

// The form hands its designer the insertion, renaming and removal of its components; the designer tells the
// bus, a listener can refuse a name, and a removed component leaves the selection.
TEST_F(FDesigner, FormChangesReachTheBus)
{
  auto* C = new TOther(Form.get());
  std::vector<TBusEntry> Heard = Log.Take();
  ASSERT_EQ(Heard.size(), 2u);  // the owner checks the new component's name (empty) before it takes it
  EXPECT_EQ(Heard[0].Msg, OCM_COMPONENTRENAMED);
  EXPECT_EQ(Heard[0].Text, "");
  EXPECT_EQ(Heard[1].Msg, OCM_COMPONENTINSERTED);
  EXPECT_EQ(Heard[1].WParam, reinterpret_cast<NativeUInt>(Ptr(C)));

  C->SetName("Other1");
  Heard = Log.Take();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Msg, OCM_COMPONENTRENAMED);
  EXPECT_EQ(Heard[0].WParam, reinterpret_cast<NativeUInt>(Ptr(C)));
  EXPECT_EQ(Heard[0].Text, "Other1");

  Log.RefuseName = "Taken";
  EXPECT_THROW(C->SetName("Taken"), Exception);
  EXPECT_EQ(C->Name(), "Other1");
  Log.RefuseName.clear();

  Form->SetName("MainForm");  // the form is told of no component (nil): the designer names the root
  Heard = Log.Take();
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Msg, OCM_COMPONENTRENAMED);
  EXPECT_EQ(Heard[0].WParam, reinterpret_cast<NativeUInt>(Ptr(Form.get())));
  EXPECT_EQ(Heard[0].Text, "MainForm");

  Designer.SetSelections(*ListOf({A, C, B, C}));
  Log.Take();
  delete C;
  Heard = Log.Take();
  ASSERT_EQ(Heard.size(), 2u);  // the owner clears the name of a component it lets go of
  EXPECT_EQ(Heard[0].Msg, OCM_COMPONENTRENAMED);
  EXPECT_EQ(Heard[0].Text, "");
  EXPECT_EQ(Heard[1].Msg, OCM_COMPONENTREMOVED);
  EXPECT_EQ(Heard[1].WParam, reinterpret_cast<NativeUInt>(Ptr(C)));
  EXPECT_EQ(Selection(), (std::vector<void*>{Ptr(A), Ptr(B)}));
  Designer.Modified();
  EXPECT_EQ(Log.Take()[0].Items, (std::vector<void*>{Ptr(A), Ptr(B)}));
}

// Names by which property editors show components: the owner prefixes only a component that another
// component than the root owns, and a component with no owner has its plain name.
TEST_F(FDesigner, ComponentNames)
{
  auto* Inner = new TWidget(A);  // owned by A, not by the root
  Inner->SetName("Inner");
  auto* Nameless = new TWidget(Form.get());
  TWidget Loose(nullptr);
  Loose.SetName("Loose");
  TWidget NamelessOwner(nullptr);
  auto* Orphan = new TWidget(&NamelessOwner);
  Orphan->SetName("Orphan");

  const struct {
    TComponent* Component;
    const char* Expected;
  } Cases[] = {
      {nullptr, ""}, {Nameless, ""}, {Form.get(), "Form1"}, {A, "A"}, {Inner, "A.Inner"},
      {&Loose, "Loose"}, {Orphan, ".Orphan"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Designer.GetComponentName(Case.Component), Case.Expected);

  EXPECT_EQ(Designer.GetObjectName(A), "A");
  EXPECT_EQ(Designer.GetObjectName(Form->Font()), "TFont");  // a persistent object by its name path
  EXPECT_EQ(Designer.GetObjectName(nullptr), "");
}

// Components by name: the root in any case, its components, and paths through the screen's forms and data
// modules, which need no designer.
TEST_F(FDesigner, GetComponent)
{
  auto Form2 = std::make_unique<TForm>(nullptr);
  Form2->SetName("Form2");
  auto* Button1 = new TWidget(Form2.get());
  Button1->SetName("Button1");
  auto Module = std::make_unique<TDataModule>(nullptr);
  Module->SetName("DataModule1");
  auto* Query1 = new TWidget(Module.get());
  Query1->SetName("Query1");
  auto* Inner = new TWidget(A);
  Inner->SetName("Inner");

  const struct {
    const char* Name;
    TComponent* Expected;
  } Cases[] = {
      {"form1", Form.get()},          {"FORM1", Form.get()},  {"a", A},
      {"Missing", nullptr},           {"", nullptr},          {"Inner", nullptr},  // not the root's
      {"Form2.Button1", Button1},     {"form2.button1", Button1},
      {"Form2.Missing", nullptr},     {"NoForm.Button1", nullptr},
      {"DataModule1.Query1", Query1}, {"Form1.A", A},         {"Form1.A.Inner", nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Designer.GetComponent(Case.Name), Case.Expected);
  }
  EXPECT_EQ(FindComponentByPath("DataModule1.Query1"), Query1);

  TFDesigner Rootless;
  EXPECT_EQ(Rootless.GetComponent("Form1"), nullptr);
  EXPECT_EQ(Rootless.GetComponent("Form2.Button1"), Button1);
}

// The names a component property offers, the next free name, and the published handlers of the root.
TEST_F(FDesigner, NamesAndMethodsOfTheRoot)
{
  auto* Big = new TBigWidget(Form.get());
  Big->SetName("Big");
  new TBigWidget(Form.get());  // nameless: never offered
  auto* Other = new TOther(Form.get());
  Other->SetName("Other");
  (new TWidget(A))->SetName("Inner");  // not the root's

  auto NamesOf = [&](TClass Class) {
    std::vector<String> Names;
    Designer.GetComponentNames(GetTypeData(Class->ClassInfo()), [&](const String& S) { Names.push_back(S); });
    return Names;
  };
  EXPECT_EQ(NamesOf(TWidget::StaticClass()), (std::vector<String>{"A", "B", "Big"}));
  EXPECT_EQ(NamesOf(TComponent::StaticClass()), (std::vector<String>{"A", "B", "Big", "Other"}));  // no root

  auto* Button1 = new TWidget(Form.get());
  Button1->SetName("Button1");
  new TWidget(Form.get());
  Form->Components(Form->ComponentCount() - 1)->SetName("button2");
  EXPECT_EQ(Designer.UniqueName("Button"), "Button3");
  EXPECT_EQ(Designer.UniqueName("Widget"), "Widget1");
  EXPECT_EQ(TFDesigner().UniqueName("Button"), "Button1");

  void* Code = Form->MethodAddress("WidgetClick");
  ASSERT_NE(Code, nullptr);
  EXPECT_TRUE(Designer.MethodExists("widgetclick"));
  EXPECT_FALSE(Designer.MethodExists("Missing"));
  EXPECT_EQ(Designer.GetMethodName({Code, Form.get()}), "WidgetClick");
  EXPECT_EQ(Designer.GetMethodName({Code, nullptr}), "");
  EXPECT_EQ(Designer.GetMethodName({nullptr, Form.get()}), "");
  EXPECT_EQ(Designer.GetMethodName({Code, static_cast<TObject*>(A)}), "");  // A's class does not publish it
  const TMethod None = Designer.CreateMethod("WidgetClick", nullptr);
  EXPECT_EQ(None.Code, nullptr);
  EXPECT_EQ(None.Data, nullptr);
}

// The private directory is the program's own folder.
TEST_F(FDesigner, PrivateDirectory)
{
  const String Dir = Designer.GetPrivateDirectory();
  ASSERT_FALSE(Dir.empty());
  EXPECT_EQ(Dir.back(), '\\');
  EXPECT_TRUE(FileExists(Dir + "foundation_tests.exe"));
}
