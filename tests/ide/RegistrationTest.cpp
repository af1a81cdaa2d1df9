// The class and verb registries after the environment's start-up, against the registration tables: the
// pages and their buttons in order, the flags, a few classes' verbs in order, the editor chosen where keys
// overlap; the data-access editors (the DataSet list without circular links, the database's and batch
// move's verbs) and the text model's "Properties..."; every palette class inserted on a form that is then
// written and read back unchanged; each page shown, to look at.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "EventHeaders.h"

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
  // Each verb of each component of the designed form runs: one that asks the user stops at its question
  // (nothing is scripted); the class library's errors for a component not yet set up are as listed;
  // anything else it raises is a fault.
  void RunEveryVerb(TCorvaneDesigner2* D)
  {
    const std::map<String, String> Refusals = {
        {"TOleContainer Object Properties...", "Operation not allowed on an empty OLE container"},
        {"TBatchMove E&xecute", "Missing Source or Destination"}};
    TCustomForm* Form = D->DesignedForm();
    std::vector<TComponent*> Components;
    for (Integer I = 0; I < Form->ComponentCount(); ++I) Components.push_back(Form->Components(I));
    for (TComponent* C : Components) {
      std::unique_ptr<TComponentEditor> Editor = GetComponentEditor(C, D);
      ASSERT_NE(Editor, nullptr) << C->ClassName();
      for (Integer I = 0; I < Editor->GetVerbCount(); ++I) {
        const String Verb = Editor->GetVerb(I);
        if (Verb == "-") continue;
        try {
          Editor->ExecuteVerb(I);
        } catch (const EInteractionError&) {
          // It asked: a dialog or a question, which is as far as it goes without a user.
        } catch (const Exception& E) {
          const auto Refusal = Refusals.find(String(C->ClassName()) + " " + Verb);
          if (Refusal == Refusals.end() || Refusal->second != E.Message())
            ADD_FAILURE() << C->ClassName() << " " << Verb << ": " << E.Message();
        }
        Application->ProcessMessages();
      }
    }
  }
  // The designed form written and read back into a new form is the same.
  static void ExpectReadsBackTheSame(TCustomForm* Form)
  {
    const String Text = WidgetsTesting::WrittenText(Form);
    TStringStream Source(Text), Binary("");
    ObjectTextToBinary(Source, Binary);
    Binary.SetPosition(0);
    std::unique_ptr<TForm> Copy(new TForm(nullptr));
    Binary.ReadComponent(Copy.get());
    // The copy's own name differs (the designed form holds the name): compare from its first property on.
    auto Body = [](const String& T) { return T.substr(T.find('\n')); };
    EXPECT_EQ(Body(WidgetsTesting::WrittenText(Copy.get())), Body(Text));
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
                                 "TOCSplitter", "TDOZoze", "TCompList", "TOCAVIPlay", "TOCEdit", "TOCColorEdit",
                                 "TOCPenStyleEdit", "TOCPropEditor", "TOCPropCheckBox", "TOCPropRadioButton",
                                 "TOCBrushStyleEdit", "TDataSetInspector", "TOCDBDateEdit", "TOCMemo", "TMemoSource",
                                 "TOCParser", "THalComp"}));
  EXPECT_EQ(ButtonsOf("Orrin Tree"),
            (std::vector<String>{"TDOZozeSource", "TOCListViewSource", "TOCTreeView", "TOCTreeViewSource",
                                 "TOCCollectSource", "TOCCompViewSource", "TOcFormSource", "TOCStringSource",
                                 "TOCMSTreeView", "TOCParamSource", "TOCFieldSource", "TOCGridSource"}));
  EXPECT_EQ(ButtonsOf("Data Controls"),
            (std::vector<String>{"TDBGrid", "TDBNavigator", "TDBText", "TDBEdit", "TDBMemo", "TDBImage", "TDBListBox",
                                 "TDBComboBox", "TDBCheckBox", "TDBRadioGroup", "TDBLookupListBox",
                                 "TDBLookupComboBox", "TDBRichEdit", "TDBCtrlGrid"}));
  EXPECT_EQ(ButtonsOf("Data Access"), (std::vector<String>{"TDataSource", "TTable", "TQuery", "TStoredProc", "TDatabase",
                                                           "TSession", "TBatchMove", "TUpdateSQL", "TProvider",
                                                           "TClientDataSet", "TRemoteServer"}));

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
  EXPECT_EQ(Verbs(Make("TMaskEdit")), With({"&Input Mask Editor...", "&Masked Text Editor..."}));
  EXPECT_EQ(Verbs(Make("THeaderControl")), With({"Sectio&ns Editor..."}));
  EXPECT_EQ(Verbs(Make("TMainMenu")), With({"Menu Designer..."}));
  EXPECT_EQ(Verbs(Make("TTable")), With({"&Fields Editor..."}));
  EXPECT_EQ(Verbs(Make("TQuery")), With({"&Fields Editor...", "&Params Editor..."}));
  EXPECT_EQ(Verbs(Make("TClientDataSet")),
            With({"&Fields Editor...", "&Save To File...", "&Load From File...", "&Assign Local Data..."}));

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

// Every class of one palette page inserted by its button on a form, which, written and read back, is the
// same. The report engine's classes need a report or band to stand on: their page is not among these.
class PalettePageInsertion : public PaletteRegistration, public ::testing::WithParamInterface<const char*> {};

TEST_P(PalettePageInsertion, EveryClassInsertsAndTheFormReadsBackTheSame)
{
  TOCCompPalette* P = Main->Palette;
  TOCPaletteSheet* Page = nullptr;
  for (Integer I = 0; I < P->PageCount(); ++I)
    if (P->Pages(I)->Caption() == GetParam()) Page = static_cast<TOCPaletteSheet*>(P->Pages(I));
  ASSERT_NE(Page, nullptr);
  TCorvaneDesigner2* D = NewDocument();
  TCustomForm* Form = D->DesignedForm();
  Integer Classes = 0;
  for (TPaletteButton* B : P->Buttons(Page)) {
    if (B->ClassName_.empty()) continue;
    ++Classes;
    const Integer Before = Form->ComponentCount();
    P->ButtonPressed(B, TShiftState{ssDouble});
    P->ButtonClicked(B);
    EXPECT_EQ(Form->ComponentCount(), Before + 1) << B->ClassName_;
  }
  EXPECT_GT(Classes, 0);
  RunEveryVerb(D);
  ExpectReadsBackTheSame(Form);
  Answers.Answer(mrNo);
  EXPECT_TRUE(Main->DocumentManager->CloseDocument());
  Application->ProcessMessages();
}

INSTANTIATE_TEST_SUITE_P(Pages, PalettePageInsertion,
                         ::testing::Values("Standard", "Additional", "Win32", "Dialogs", "System", "Win 3.1",
                                           "Orrin Company", "Orrin Tree", "Data Controls", "Data Access"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           String Name;
                           for (const char* C = Info.param; *C; ++C)
                             if (std::isalnum(static_cast<unsigned char>(*C))) Name += *C;
                           return Name;
                         });

// The report engine's classes by their buttons: a report on the form, the bands on the report, the
// printables on a band, the preview and the composite report on the form; the form reads back the same.
TEST_F(PaletteRegistration, EveryReportClassInsertsWhereItStandsAndTheFormReadsBackTheSame)
{
  TOCCompPalette* P = Main->Palette;
  std::map<String, TPaletteButton*> Buttons;
  for (Integer I = 0; I < P->PageCount(); ++I)
    if (P->Pages(I)->Caption() == "Reports")
      for (TPaletteButton* B : P->Buttons(static_cast<TOCPaletteSheet*>(P->Pages(I))))
        if (!B->ClassName_.empty()) Buttons[B->ClassName_] = B;
  ASSERT_EQ(Buttons.size(), 17u);
  TCorvaneDesigner2* D = NewDocument();
  TCustomForm* Form = D->DesignedForm();
  // Inserts the class into the selected container, or the form when nothing is selected, and checks
  // that it stands on Into (the form when null).
  auto Insert = [&](const char* Class, TWinControl* Into) -> TControl* {
    if (Into) D->SelectComponent(Into);
    else D->ClearSelection();
    const Integer Before = Form->ComponentCount();
    P->ButtonPressed(Buttons.at(Class), TShiftState{ssDouble});
    P->ButtonClicked(Buttons.at(Class));
    EXPECT_EQ(Form->ComponentCount(), Before + 1) << Class;
    TComponent* Made = Form->Components(Form->ComponentCount() - 1);
    EXPECT_EQ(String(Made->ClassName()), Class);
    auto* Control = dynamic_cast<TControl*>(Made);
    if (Control) {
      EXPECT_EQ(Control->Parent(), Into ? Into : Form) << Class;
    }
    return Control;
  };
  auto* Report = dynamic_cast<TWinControl*>(Insert("TRPReport", nullptr));
  ASSERT_NE(Report, nullptr);
  TWinControl* Band = nullptr;
  for (const char* Class : {"TRPBand", "TRPChildBand", "TRPGroup", "TRPSubDetail"}) {
    auto* C = dynamic_cast<TWinControl*>(Insert(Class, Report));
    if (!Band) Band = C;
  }
  ASSERT_NE(Band, nullptr);
  for (const char* Class :
       {"TRPMemo", "TRPDBText", "TRPExpr", "TRPSysData", "TRPLabel", "TRPShape", "TRPImage", "TRPDBImage", "TRPRichText",
        "TRPDBRichText"})
    Insert(Class, Band);
  for (const char* Class : {"TRPPreview", "TRPCompositeReport"}) Insert(Class, nullptr);
  ExpectReadsBackTheSame(Form);
}

// A handler of every event type a registered class publishes, made by the rewriter, compiles.
TEST_F(PaletteRegistration, EveryPublishedEventTypeGetsAHandlerTheScriptCompilerTakes)
{
  TList Classes;
  OCApplication->ClassItems()->GetRegisteredClasses(&Classes);
  std::set<PTypeInfo> Types;
  for (Integer I = 0; I < Classes.Count(); ++I)
    for (PPropInfo P : GetPropList(static_cast<TClass>(Classes.Items(I)), tkMethods)) Types.insert(P->PropType());
  EXPECT_GT(Types.size(), 30u);
  for (PTypeInfo Type : Types) EXPECT_EQ(EventHeaders::HandlerCompiles(Type), "");
}

// Each palette page in front, to look at (written to CORVANE_SCREENSHOTS when set); every button shows
// its class's own glyph, no two alike, and the main window's speed buttons show glyphs, not letters.
TEST_F(PaletteRegistration, PalettePagesScreenshots)
{
  TOCCompPalette* P = Main->Palette;
  Main->SetBounds(0, 0, 1000, Main->Height());
  ASSERT_TRUE(WidgetsTesting::ShowActive(Main));
  auto Bytes = [](TBitmap* Bitmap) {
    TStringStream Stream("");
    Bitmap->SaveToStream(Stream);
    return Stream.DataString();
  };
  std::map<String, String> Seen;  // a glyph's bytes, the class that showed them first
  for (TSpeedButton* B : {Main->NewButton, Main->OpenButton, Main->SaveButton, Main->RunButton, Main->CutButton,
                          Main->CopyButton, Main->PasteButton, Main->BrowseButton}) {
    EXPECT_EQ(B->Caption(), "") << B->Name();
    ASSERT_FALSE(B->Glyph()->Empty()) << B->Name();
    EXPECT_EQ(B->Glyph()->Width(), 16) << B->Name();
    EXPECT_TRUE(Seen.emplace(Bytes(B->Glyph()), B->Name()).second) << B->Name();
  }
  for (Integer I = 0; I < P->PageCount(); ++I) {
    auto* Page = static_cast<TOCPaletteSheet*>(P->Pages(I));
    P->SetActivePage(Page);
    for (TPaletteButton* B : P->Buttons(Page)) {
      if (B->ClassName_.empty()) continue;
      THandle Module = 0;
      String Glyph;
      FindClassBitmapModule(GetClass(B->ClassName_), Module, Glyph);
      EXPECT_NE(Module, THandle(0)) << B->ClassName_;
      EXPECT_EQ(Glyph, B->ClassName_) << "an ancestor's glyph";
      EXPECT_EQ(B->Glyph()->Width(), 24) << B->ClassName_;
      EXPECT_EQ(B->Glyph()->Height(), 24) << B->ClassName_;
      auto [At, New] = Seen.emplace(Bytes(B->Glyph()), B->ClassName_);
      EXPECT_TRUE(New) << B->ClassName_ << " looks like " << At->second;
    }
    const Screenshots::TShot Shot = Screenshots::SettledCapture(Main);
    if (const char* Dir = std::getenv("CORVANE_SCREENSHOTS"))
      Screenshots::WriteShot(Shot, String(Dir) + "\\Palette" + IntToStr(I) + ".bmp");
  }
}

}  // namespace
