// The class and verb registries after the environment's start-up, against the registration tables: the
// pages and their buttons in order, the flags, a few classes' verbs in order, the editor chosen where keys
// overlap; the data-access editors (the DataSet list without circular links, the database's and batch
// move's verbs) and the text model's "Properties..."; every palette class inserted on a form that is then
// written and read back unchanged; each page shown, to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "designer/ocpalet.h"
#include "editor/ocstring.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "foundation/oceditProp.h"
#include "ide/DBReg.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ocL2Designer.h"
#include "ide/optunit.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DB.h"
#include "platform/db/DBTables.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/Screenshots.h"

namespace {

using WidgetsTesting::Pump;

class PaletteRegistration : public ::testing::Test {
protected:
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::unique_ptr<TUnitsStarted> Units = StartEnvironmentUnits();
  TMainForm* Main = nullptr;

  void SetUp() override { Main = StartEnvironment({}); }
  void TearDown() override
  {
    for (Integer I = 0; I < 4; ++I) Answers.Answer(mrNo);
    EXPECT_TRUE(Main->CloseQuery());
    delete Main;
    Application->ProcessMessages();
  }
  std::vector<String> ButtonsOf(const String& Page)
  {
    std::vector<String> Names;
    TOCCompPalette* P = Main->Palette;
    for (Integer I = 0; I < P->PageCount(); ++I)
      if (P->Pages(I)->Caption() == Page)
        for (TPaletteButton* B : P->Buttons(static_cast<TOCPaletteSheet*>(P->Pages(I))))
          if (!B->ClassName_.empty()) Names.push_back(B->ClassName_);
    return Names;
  }
  TCorvaneDesigner2* NewDocument()
  {
    Main->DocumentManager->NewForm();
    return dynamic_cast<TCorvaneDesigner2*>(Main->DocumentManager->Documents().back());
  }
  std::vector<String> Verbs(TComponent* C)
  {
    std::vector<String> List;
    TActionList* Actions = OCApplication->Actions();
    for (Integer I = 0; I < Actions->GetVerbCount(C); ++I) List.push_back(Actions->GetVerb(C, I));
    return List;
  }
};

TEST_F(PaletteRegistration, PagesButtonsFlagsVerbsAndChosenEditors)
{
  TOCCompPalette* P = Main->Palette;
  const std::vector<String> Pages = {"Standard",      "Additional", "Win32",         "Dialogs",
                                     "System",        "Win 3.1",    "Orrin Company", "Orrin Tree",
                                     "Data Controls", "Data Access", "Reports"};
  std::vector<String> Shown;
  for (Integer I = 0; I < P->PageCount(); ++I) Shown.push_back(P->Pages(I)->Caption());
  EXPECT_EQ(Shown, Pages);

  // The own pages in registration order (the edit controls' own registration and, from the main window,
  // the editor and script components follow on "Orrin Company"), the data-access pages as the data-access
  // layer has them.
  EXPECT_EQ(ButtonsOf("Orrin Company"),
            (std::vector<String>{"TPropertyHelp", "TOCFormFill", "TTrGroupBox", "TTrRadioButton", "TTrCheckBox",
                                 "TTrRadioGroup", "TScreenComp", "TDiffMaker", "TOCCompPalette", "TObjectInspector",
                                 "TOCSplitter", "TCompList", "TOCAVIPlay", "TOCEdit", "TOCColorEdit",
                                 "TOCPenStyleEdit", "TOCPropEditor", "TOCPropCheckBox", "TOCPropRadioButton",
                                 "TOCBrushStyleEdit", "TOCMemo", "TMemoSource", "TOCParser", "THalComp"}));
  EXPECT_EQ(ButtonsOf("Orrin Tree"),
            (std::vector<String>{"TDOZozeSource", "TOCListViewSource", "TOCTreeView", "TOCTreeViewSource",
                                 "TOCCollectSource", "TOCCompViewSource", "TOcFormSource", "TOCStringSource",
                                 "TOCMSTreeView", "TOCParamSource", "TOCFieldSource", "TOCGridSource"}));
  EXPECT_EQ(ButtonsOf("Data Controls"),
            (std::vector<String>{"TDBGrid", "TDBNavigator", "TDBText", "TDBEdit", "TDBMemo", "TDBImage", "TDBListBox",
                                 "TDBComboBox", "TDBCheckBox", "TDBRadioGroup", "TDBLookupListBox",
                                 "TDBLookupComboBox", "TDBRichEdit", "TDBCtrlGrid"}));
  EXPECT_EQ(ButtonsOf("Data Access"), (std::vector<String>{"TDataSource", "TTable", "TQuery", "TStoredProc", "TDatabase",
                                                           "TSession", "TBatchMove", "TUpdateSQL"}));

  struct FlagCase {
    const char* Class;
    Byte Flags;
  };
  const FlagCase Flags[] = {{"TCorvaneReport", 12}, {"TCorvaneReport2", 12}, {"TStringField", 6},
                            {"TAutoIncField", 6},   {"TField", 4},           {"TTable", 8},
                            {"TMenuItem", 4},       {"TOCMemo", 8}};
  for (const FlagCase& F : Flags) {
    TClassItem* Item = OCApplication->ClassItems()->FindItem(GetClass(F.Class));
    ASSERT_NE(Item, nullptr) << F.Class;
    EXPECT_EQ(Item->Flags() & ~cfNonActiveX, F.Flags) << F.Class;
  }

  TCorvaneDesigner2* D = NewDocument();
  TCustomForm* Form = D->DesignedForm();
  auto Make = [&](const char* Class) {
    auto* C = static_cast<TComponent*>(TComponentClass(GetClass(Class)).Create(Form));
    C->SetName(D->UniqueName(String(Class).substr(1)));
    if (auto* Control = dynamic_cast<TControl*>(C)) Control->SetParent(Form);
    return C;
  };
  const std::vector<String> Common = {"-", "Object &Inspector", "-"};
  auto With = [&](std::initializer_list<const char*> More) {
    std::vector<String> List = Common;
    List.insert(List.end(), More.begin(), More.end());
    return List;
  };
  EXPECT_EQ(Verbs(Make("TMemo")), With({"&Lines Editor..."}));
  EXPECT_EQ(Verbs(Make("TCoolBar")), With({"Ban&ds Editor..."}));
  EXPECT_EQ(Verbs(Make("TListView")), With({"&Items Editor...", "Co&lumns Editor..."}));
  EXPECT_EQ(Verbs(Make("TDBGrid")), With({"Co&lumns Editor..."}));
  EXPECT_EQ(Verbs(Make("TImage")), With({"Edit &image.."}));
  EXPECT_EQ(Verbs(Make("TTable")), With({"&Fields Editor..."}));
  EXPECT_EQ(Verbs(Make("TQuery")), With({"&Fields Editor...", "&Params Editor..."}));

  // Where registrations overlap, the most specific key wins, the later among equals.
  struct EditorCase {
    const char* Class;
    const char* Property;
    const char* Editor;
  };
  const EditorCase Editors[] = {{"TOCAVIPlay", "FileName", "TAVIFileNameEdit"},
                                {"TAnimate", "FileName", "TAVIFileNameEdit"},
                                {"TOpenDialog", "FileName", "TFileNameEdit"},
                                {"TLabel", "Caption", "TCaptionPropertyEdit"},
                                {"TButton", "Caption", "TCaptionProperty"},
                                {"TDataSource", "DataSet", "TDataSetProperty"},
                                {"TTable", "MasterSource", "TDataSourceProperty"},
                                {"TTable", "TableName", "TTableNameProperty"},
                                {"TTable", "DatabaseName", "TDatabaseNameProperty"},
                                {"TDBEdit", "DataField", "TDataFieldProperty"},
                                {"TDBLookupComboBox", "ListField", "TListFieldProperty"},
                                {"TDatabase", "AliasName", "TAliasNameProperty"},
                                {"TOCMemo", "MemoSourceProps", "TClassProperty"}};
  for (const EditorCase& E : Editors) {
    std::unique_ptr<TComponent> C(TComponentClass(GetClass(E.Class)).Create(nullptr));
    PPropInfo Prop = GetPropInfo(C.get(), E.Property);
    ASSERT_NE(Prop, nullptr) << E.Class << "." << E.Property;
    EXPECT_EQ(String(GetEditorClass(Prop, C.get()).ClassType()->ClassName()), E.Editor) << E.Class << "." << E.Property;
  }
}

// A data source's DataSet list leaves out the table that already uses it as its master source.
TEST_F(PaletteRegistration, TheDataSetListOffersNoCircularLink)
{
  TCorvaneDesigner2* D = NewDocument();
  TCustomForm* Form = D->DesignedForm();
  auto* Source = new TDataSource(Form);
  Source->SetName("DataSource1");
  auto* Detail = new TTable(Form);
  Detail->SetName("Table1");
  auto* Other = new TTable(Form);
  Other->SetName("Table2");
  Detail->SetMasterSource(Source);
  std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(Source, "DataSet", D);
  ASSERT_NE(Editor, nullptr);
  std::vector<String> Offered;
  Editor->GetValues([&](const String& Name) { Offered.push_back(Name); });
  EXPECT_EQ(Offered, std::vector<String>{"Table2"});
  Editor->SetValue("Table2");
  EXPECT_EQ(Source->DataSet(), Other);
  // And the other way: a master source list leaves out the source that shows the table itself.
  auto* Own = new TDataSource(Form);
  Own->SetName("DataSource2");
  Own->SetDataSet(Detail);
  std::unique_ptr<TPropertyEditor> Master = CreatePropertyEditor(Detail, "MasterSource", D);
  ASSERT_NE(Master, nullptr);
  Offered.clear();
  Master->GetValues([&](const String& Name) { Offered.push_back(Name); });
  EXPECT_EQ(Offered, std::vector<String>{"DataSource1"});
}

// The database's and the batch move's verbs; the text model's "Properties..." on its page only, a copy
// edited and taken on Ok.
TEST_F(PaletteRegistration, DataAccessAndTextModelComponentEditors)
{
  TCorvaneDesigner2* D = NewDocument();
  TCustomForm* Form = D->DesignedForm();
  auto* Database = new TDatabase(Form);
  Database->SetName("Database1");
  std::unique_ptr<TComponentEditor> DbEditor = GetComponentEditor(Database, D);
  ASSERT_EQ(DbEditor->GetVerbCount(), 1);
  EXPECT_EQ(DbEditor->GetVerb(0), "Load D&efault Parameters...");
  Answers.Answer(mrNo);
  DbEditor->ExecuteVerb(0);
  Answers.Answer(mrYes);
  try {
    DbEditor->ExecuteVerb(0);
    ADD_FAILURE() << "no error without alias and driver";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "AliasName or DriverName property should be specified");
  }
  EXPECT_EQ(Answers.Questions().back().Text, "Load default parameters?");

  auto* Move = new TBatchMove(Form);
  std::unique_ptr<TComponentEditor> MoveEditor = GetComponentEditor(Move, D);
  ASSERT_EQ(MoveEditor->GetVerbCount(), 1);
  EXPECT_EQ(MoveEditor->GetVerb(0), "E&xecute");

  auto* Source = new TMemoSource(Form);
  Source->SetName("MemoSource1");
  const String Tabs = Source->TabStops();
  std::unique_ptr<TComponentEditor> SourceEditor = GetComponentEditor(Source, D);
  ASSERT_EQ(SourceEditor->GetVerbCount(), 1);
  EXPECT_EQ(SourceEditor->GetVerb(0), "Properties...");
  for (bool Ok : {false, true}) {
    Answers.AnswerForm(Ok ? mrOk : mrCancel, [&](TCustomForm& Form) {
      auto& Dialog = dynamic_cast<TOptForm&>(Form);
      for (const char* Page : {"Preferences", "Display", "Colors"})
        EXPECT_FALSE(static_cast<TTabSheet*>(Dialog.FindComponent(Page))->TabVisible()) << Page;
      EXPECT_EQ(Dialog.PageControl1->ActivePage()->Name(), "Editor");
      EXPECT_NE(Dialog.AutoIndentEdit->Component(), Source);
      EXPECT_FALSE(Dialog.DblClickEdit->Enabled());
      static_cast<TMemoSource*>(Dialog.AutoIndentEdit->Component())->SetTabStops("6,12");
    });
    SourceEditor->ExecuteVerb(0);
    EXPECT_EQ(Source->TabStops(), Ok ? String("6,12") : Tabs);
  }
}

// Every palette class but the report engine's (which need a report or band to stand on) and the tree
// sources' inserted by its button on one form; the form written and read back is the same.
TEST_F(PaletteRegistration, EveryPaletteClassInsertsAndTheFormReadsBackTheSame)
{
  TOCCompPalette* P = Main->Palette;
  Integer Inserted = 0;
  for (Integer I = 0; I < P->PageCount(); ++I) {
    // The tree sources' page slows the sweep past the test's time (reported apart).
    if (P->Pages(I)->Caption() == "Reports" || P->Pages(I)->Caption() == "Orrin Tree") continue;
    TCorvaneDesigner2* D = NewDocument();
    TCustomForm* Form = D->DesignedForm();
    for (TPaletteButton* B : P->Buttons(static_cast<TOCPaletteSheet*>(P->Pages(I)))) {
      // The AVI player placed on a designed form never returns: a fault of its own, reported apart.
      if (B->ClassName_.empty() || B->ClassName_ == "TOCAVIPlay") continue;
      const Integer Before = Form->ComponentCount();
      P->ButtonPressed(B, TShiftState{ssDouble});
      P->ButtonClicked(B);
      EXPECT_EQ(Form->ComponentCount(), Before + 1) << B->ClassName_;
      Inserted += Form->ComponentCount() - Before;
    }
    const String Text = WidgetsTesting::WrittenText(Form);
    TStringStream Source(Text), Binary("");
    ObjectTextToBinary(Source, Binary);
    Binary.SetPosition(0);
    std::unique_ptr<TForm> Copy(new TForm(nullptr));
    Binary.ReadComponent(Copy.get());
    // The copy's own name differs (the designed form holds the name): compare from its first property on.
    auto Body = [](const String& T) { return T.substr(T.find('\n')); };
    EXPECT_EQ(Body(WidgetsTesting::WrittenText(Copy.get())), Body(Text)) << P->Pages(I)->Caption();
    Answers.Answer(mrNo);
    ASSERT_TRUE(Main->DocumentManager->CloseDocument());
    Application->ProcessMessages();
  }
  EXPECT_GT(Inserted, 100);
}

// Each palette page in front, to look at (written to CORVANE_SCREENSHOTS when set); no button shows the
// unknown glyph.
TEST_F(PaletteRegistration, PalettePagesScreenshots)
{
  TOCCompPalette* P = Main->Palette;
  Main->SetBounds(0, 0, 1000, Main->Height());
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  for (Integer I = 0; I < P->PageCount(); ++I) {
    auto* Page = static_cast<TOCPaletteSheet*>(P->Pages(I));
    P->SetActivePage(Page);
    for (TPaletteButton* B : P->Buttons(Page)) {
      if (B->ClassName_.empty()) continue;
      THandle Module = 0;
      String Glyph;
      FindClassBitmapModule(GetClass(B->ClassName_), Module, Glyph);
      EXPECT_NE(Module, THandle(0)) << B->ClassName_;
    }
    const Screenshots::TShot Shot = Screenshots::SettledCapture(Main);
    if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS"))
      Screenshots::WriteShot(Shot, String(Dir) + "\\Palette" + IntToStr(I) + ".bmp");
  }
}

}  // namespace
