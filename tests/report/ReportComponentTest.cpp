// The report on a form: page setup and measures, the form file (written and read back, the stored values
// to the bit, older stored properties), the band order, child and master links, and generation on a
// stored-page device recorded band by band: the record walk, groups over an SQLite query, page breaks,
// columns, forced breaks, vetoes, cancelling and failing runs, and the text export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <filesystem>
#include <map>
#include <fstream>

#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DBTables.h"
#include "platform/db/Odbc.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Metafiles.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"
#include "report/ReportStartup.h"
#include "report/Rpctrls.h"
#include "report/rpextra.h"
#include "report/rpprntrRound.h"
#include "report/rpreport.h"
#include "report/rpreport1.h"
#include "support/TestSupport.h"

namespace {

void StartUnits()
{
  static TUnitsStarted Units({WidgetsUnits(), DbUnits(), ReportUnits()});
}

class ReportComponentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    StartUnits();
    // The facts start-up read are the process's: each test here sets its own and gives them back.
    SavedFacts = RPPlatformFacts;
    RPPlatformFacts = {};
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName("ReportForm");
  }
  void TearDown() override
  {
    Form.reset();
    RPPlatformFacts = SavedFacts;
  }

  TRPReport* NewReport()
  {
    auto* R = new TRPReport(Form.get());
    R->SetName("Report1");
    R->SetParent(Form.get());
    return R;
  }
  template <class T = TRPBand>
  T* NewBand(TRPReport* R, const String& Name, TRPBandType Type = rbTitle)
  {
    auto* B = new T(Form.get());
    B->SetName(Name);
    B->SetParent(R);
    if constexpr (std::is_same_v<T, TRPBand>) B->SetBandType(Type);
    return B;
  }

  TScriptedInteraction Human;
  TInteractionScope NoDesktop{Human};
  std::unique_ptr<TForm> Form;
  TRPPlatformFacts SavedFacts;
};

std::vector<String> Names(const std::vector<TRPCustomBand*>& Bands)
{
  std::vector<String> Result;
  for (TRPCustomBand* B : Bands) Result.push_back(B->Name());
  return Result;
}

String AsText(TMemoryStream& Binary)
{
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  return Text.DataString();
}

// The text of a form without its first line (a second form of a name takes another).
String Body(const String& Text) { return Text.substr(Text.find('\n')); }

// The 10 bytes of an extended value as hexadecimal, lowest byte first.
String Bits(Extended V)
{
  unsigned char B[10];
  std::memcpy(B, &V, 10);
  String S;
  for (unsigned char C : B) S += IntToHex(C, 2);
  return S;
}

// ---------------------------------------------------------------------------------------------------
// Page setup

TEST_F(ReportComponentTest, ANewReportTakesTheLocalesUnitPaperAndMargins)
{
  struct TCase {
    bool US;
    TRPUnit Unit;
    TRPPaperSize Paper;
    Extended Width, Length, Margin;  // in the unit
  };
  for (const TCase& C : {TCase{false, TRPUnit::MM, TRPPaperSize::A4, 210, 297, 10},
                         TCase{true, TRPUnit::Inches, TRPPaperSize::Letter, 8.5L, 11, 0.5L}}) {
    RPPlatformFacts.USMeasure = C.US;
    std::unique_ptr<TRPReport> R(new TRPReport(nullptr));
    TRPPage* P = R->Page();
    EXPECT_EQ(R->Units(), C.Unit) << C.US;
    EXPECT_EQ(P->Columns(), 1);
    EXPECT_TRUE(P->Ruler());
    // Without a printer the locale's paper stays; with one it is the printer's own.
    if (!TRPPrinter().PrinterOK()) {
      EXPECT_EQ(P->PaperSize(), C.Paper) << C.US;
    }
    for (Integer I : {TRPPage::iTopMargin, TRPPage::iBottomMargin, TRPPage::iLeftMargin, TRPPage::iRightMargin})
      EXPECT_NEAR(double(P->GetValue(I)), double(C.Margin), 1e-12) << C.US << " " << I;
    if (C.US) EXPECT_EQ(P->FTopMargin, 127);
    else EXPECT_EQ(P->FTopMargin, 100);
  }
}

TEST_F(ReportComponentTest, PaperSizesOrientationAndCustomMeasures)
{
  TRPReport* R = NewReport();
  TRPPage* P = R->Page();
  R->SetUnits(TRPUnit::MM);
  struct TCase {
    TRPPaperSize Size;
    TPrinterOrientation Orientation;
    double Width, Length;
  };
  for (const TCase& C : {TCase{TRPPaperSize::A4, poPortrait, 210, 297}, TCase{TRPPaperSize::A4, poLandscape, 297, 210},
                         TCase{TRPPaperSize::Note, poPortrait, 215.9, 279.0},
                         TCase{TRPPaperSize::CSheet, poPortrait, 100, 100},
                         TCase{TRPPaperSize::ESheet, poPortrait, 100, 100}}) {
    P->SetOrientation(poPortrait);
    P->SetPaperSize(C.Size);
    P->SetOrientation(C.Orientation);
    EXPECT_NEAR(double(P->GetValue(TRPPage::iWidth)), C.Width, 1e-9) << int(C.Size);
    EXPECT_NEAR(double(P->GetValue(TRPPage::iLength)), C.Length, 1e-9) << int(C.Size);
    EXPECT_EQ(R->Units(), TRPUnit::MM);
  }
  // A typed width counts only for a custom paper; choosing Custom keeps the measures.
  P->SetOrientation(poPortrait);
  P->SetPaperSize(TRPPaperSize::A4);
  P->SetValue(TRPPage::iWidth, 100);
  EXPECT_NEAR(double(P->GetValue(TRPPage::iWidth)), 210, 1e-9);
  P->SetPaperSize(TRPPaperSize::Custom);
  EXPECT_NEAR(double(P->GetValue(TRPPage::iWidth)), 210, 1e-9);
  P->SetValue(TRPPage::iWidth, 100);
  EXPECT_NEAR(double(P->GetValue(TRPPage::iWidth)), 100, 1e-9);
  // The report control follows the page at the screen's resolution.
  EXPECT_EQ(R->Width(), IRound(1000 / (254.0L / ScreenLogPixels())));
}

TEST_F(ReportComponentTest, ZoomAndColumnsRefuseValuesOutOfRange)
{
  TRPReport* R = NewReport();
  for (Integer Bad : {0, 301, -5}) {
    R->SetZoom(Bad);
    EXPECT_EQ(R->Zoom(), 100) << Bad;
  }
  for (Integer Good : {300, 1}) {
    R->SetZoom(Good);
    EXPECT_EQ(R->Zoom(), Good);
  }
  R->Page()->SetColumns(0);
  EXPECT_EQ(R->Page()->Columns(), 1);
}

TEST_F(ReportComponentTest, BandsOfTheReportAreMadeAndFreedByTheirFlags)
{
  TRPReport* R = NewReport();
  TRPReportBands* Bands = R->Bands();
  Bands->SetHas(1, true);
  ASSERT_TRUE(Bands->Has(1));
  EXPECT_EQ(Bands->Band(1)->BandType(), rbTitle);
  EXPECT_EQ(Bands->Band(1)->Name(), "TitleBand1");
  EXPECT_EQ(Bands->Band(1)->Owner(), Form.get());
  EXPECT_FALSE(Bands->Has(6));
  Bands->SetHas(6, true);
  EXPECT_TRUE(Bands->Has(6));
  Bands->SetHas(5, true);  // column footer: no such band
  EXPECT_FALSE(Bands->Has(5));
  Bands->SetHas(1, false);
  EXPECT_FALSE(Bands->Has(1));
  EXPECT_EQ(R->AllBands.size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Band order and links

TEST_F(ReportComponentTest, BandsTakeTheReportsOrderAndRotate)
{
  TRPReport* R = NewReport();
  // Made out of order on purpose.
  TRPBand* Summary = NewBand(R, "Summary", rbSummary);
  TRPBand* PageFooter = NewBand(R, "PageFooter", rbPageFooter);
  TRPBand* Detail = NewBand(R, "Detail", rbDetail);
  auto* After = NewBand<TRPSubDetail>(R, "After");
  auto* Before = NewBand<TRPSubDetail>(R, "Before");
  Before->SetPrintBefore(true);
  Before->Bands()->SetHasHeader(true);
  Before->Bands()->SetHasFooter(true);
  Before->HeaderBand()->SetName("BeforeHeader");
  Before->FooterBand()->SetName("BeforeFooter");
  auto* Group = NewBand<TRPGroup>(R, "Group");
  TRPBand* GroupFooter = NewBand(R, "GroupFooter", rbTitle);
  Group->SetFooterBand(GroupFooter);
  NewBand(R, "ColumnHeader", rbColumnHeader);
  NewBand(R, "Title", rbTitle);
  NewBand(R, "PageHeader", rbPageHeader);
  (void)Summary, (void)PageFooter, (void)Detail, (void)After;
  EXPECT_EQ(After->Master(), R);
  EXPECT_EQ(Group->Master(), R);
  EXPECT_EQ(GroupFooter->BandType(), rbGroupFooter);
  const std::vector<String> Order = {"PageHeader", "Title",  "ColumnHeader", "Group",       "BeforeHeader",
                                     "Before",     "BeforeFooter", "Detail", "After", "GroupFooter", "Summary",
                                     "PageFooter"};
  EXPECT_EQ(Names(R->AllBands), Order);
  R->SetRotateBands(2);
  std::vector<String> Rotated(Order.begin() + 2, Order.end());
  Rotated.push_back(Order[0]);
  Rotated.push_back(Order[1]);
  EXPECT_EQ(Names(R->AllBands), Rotated);
  R->SetRotateBands(0);
  EXPECT_EQ(Names(R->AllBands), Order);
  // The bands stack without gaps from the top margin (10 mm at the screen's resolution).
  const Integer Top = IRound(100 / (254.0L / ScreenLogPixels()));
  EXPECT_EQ(R->AllBands[0]->Top(), Top);
  for (size_t I = 1; I < R->AllBands.size(); ++I)
    EXPECT_EQ(R->AllBands[I]->Top(), R->AllBands[I - 1]->Top() + R->AllBands[I - 1]->Height()) << I;
  Before->Bands()->SetHasHeader(false);
  EXPECT_EQ(Before->HeaderBand(), nullptr);
  EXPECT_EQ(Form->FindComponent("BeforeHeader"), nullptr);
}

TEST_F(ReportComponentTest, ChildBandsFollowTheirBandAndRefuseCircles)
{
  TRPReport* R = NewReport();
  TRPBand* Title = NewBand(R, "Title", rbTitle);
  NewBand(R, "Detail", rbDetail);
  Title->SetHasChild(true);
  Title->SetHasChild(true);
  auto* Child = dynamic_cast<TRPChildBand*>(Title->ChildBand());
  ASSERT_NE(Child, nullptr);
  Child->SetName("Child");
  Child->SetHasChild(true);
  auto* Grandchild = dynamic_cast<TRPChildBand*>(Child->ChildBand());
  ASSERT_NE(Grandchild, nullptr);
  Grandchild->SetName("Grandchild");
  EXPECT_EQ(Names(R->AllBands), (std::vector<String>{"Title", "Child", "Grandchild", "Detail"}));
  // The child of a title spans the page with it.
  EXPECT_EQ(Child->Width(), Title->Width());
  // A circle is refused, silently outside design.
  Child->SetParentBand(Grandchild);
  EXPECT_EQ(Child->ParentBand(), Title);
  Title->SetHasChild(false);
  EXPECT_EQ(Form->FindComponent("Child"), nullptr);
  EXPECT_EQ(Grandchild->ParentBand(), Title);
  EXPECT_EQ(Names(R->AllBands), (std::vector<String>{"Title", "Grandchild", "Detail"}));
  // Freed another way, the child band forgets its parent.
  delete Title;
  EXPECT_EQ(Grandchild->ParentBand(), nullptr);
  // Sub-details may not be each other's master.
  auto* A = NewBand<TRPSubDetail>(R, "A");
  auto* B = NewBand<TRPSubDetail>(R, "B");
  B->SetMaster(A);
  A->SetMaster(B);
  EXPECT_EQ(A->Master(), R);
  EXPECT_EQ(B->Master(), A);
}

// ---------------------------------------------------------------------------------------------------
// The form file

// A report with a band of every kind and a printable of every kind, in Unit.
TRPReport* BuildReport(TForm* Form, TRPUnit Unit)
{
  auto* R = new TRPReport(Form);
  R->SetName("Report1");
  R->SetParent(Form);
  R->SetUnits(Unit);
  R->Page()->SetColumns(2);
  R->Page()->SetValue(TRPPage::iColumnSpace, Unit == TRPUnit::Inches ? 0.3L : 3.3L);
  R->Page()->SetValue(TRPPage::iLeftMargin, Unit == TRPUnit::Inches ? 0.7L : 7.1L);
  R->FReportTitle = "Invoices";
  R->Description()->Add("Monthly");
  auto Band = [&](const String& Name, TRPBandType Type) {
    auto* B = new TRPBand(Form);
    B->SetName(Name);
    B->SetParent(R);
    B->SetBandType(Type);
    return B;
  };
  TRPBand* Title = Band("Title", rbTitle);
  Title->Frame()->SetDraw(1, true);
  Title->SetHeight(60);
  TRPBand* Detail = Band("Detail", rbDetail);
  auto* Group = new TRPGroup(Form);
  Group->SetName("Group");
  Group->SetParent(R);
  Group->FExpression = "[Customer]";
  Group->SetFooterBand(Band("GroupFooter", rbTitle));
  auto* Sub = new TRPSubDetail(Form);
  Sub->SetName("Sub");
  Sub->SetParent(R);
  Sub->SetPrintBefore(true);
  auto* Label = new TRPLabel(Form);
  Label->SetName("Label");
  Label->SetParent(Title);
  Label->SetCaption("Customer");
  Label->Size()->SetValue(1, Unit == TRPUnit::Inches ? 1.3L : 13.7L);
  auto* Memo = new TRPMemo(Form);
  Memo->SetName("Memo");
  Memo->SetParent(Detail);
  Memo->Lines()->Add("a note");
  Memo->SetAutoStretch(true);
  auto* Expr = new TRPExpr(Form);
  Expr->SetName("Total");
  Expr->SetParent(Group->FooterBand());
  Expr->SetExpression("SUM([Amount])");
  Expr->SetMask("0.00");
  auto* Sys = new TRPSysData(Form);
  Sys->SetName("PageNo");
  Sys->SetParent(Detail);
  Sys->SetData(rpsPageNumber);
  Sys->SetText("Page ");
  auto* Shape = new TRPShape(Form);
  Shape->SetName("Shape");
  Shape->SetParent(Detail);
  Shape->SetShape(rpsHorLine);
  auto* Text = new TRPDBText(Form);
  Text->SetName("Amount");
  Text->SetParent(Detail);
  Text->SetDataField("Amount");
  Text->FMask = "#,##0.00";
  auto* Photo = new TRPDBImage(Form);
  Photo->SetName("Photo");
  Photo->SetParent(Detail);
  Photo->SetDataField("Photo");
  Photo->SetCenter(false);
  Photo->SetStretch(true);
  auto* Rich = new TRPRichText(Form);
  Rich->SetName("Rich");
  Rich->SetParent(Detail);
  Rich->Lines()->Add("first paragraph");
  Rich->Lines()->Add("second paragraph");
  Rich->SetAutoStretch(true);
  Rich->SetAlignment(taCenter);
  auto* DBRich = new TRPDBRichText(Form);
  DBRich->SetName("DBRich");
  DBRich->SetParent(Detail);
  DBRich->SetDataField("Note");
  return R;
}

TEST_F(ReportComponentTest, AFormWithAReportIsWrittenAndReadBackTheSameInEveryUnit)
{
  for (TRPUnit Unit : {TRPUnit::MM, TRPUnit::Inches, TRPUnit::Characters}) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName("ReportForm");
    TRPReport* R = BuildReport(Form.get(), Unit);
    const Extended Left = R->Page()->FLeftMargin, Space = R->Page()->FColumnSpace;
    const Extended LabelLeft = static_cast<TRPLabel*>(Form->FindComponent("Label"))->Size()->Left;
    TMemoryStream First, Second;
    First.WriteComponent(Form.get());
    First.SetPosition(0);
    std::unique_ptr<TCustomForm> Copy(TCustomForm::Create(TForm::StaticClass(), nullptr, First));
    auto* R2 = dynamic_cast<TRPReport*>(Copy->FindComponent("Report1"));
    ASSERT_NE(R2, nullptr);
    EXPECT_EQ(R2->Units(), Unit);
    EXPECT_EQ(Bits(R2->Page()->FLeftMargin), Bits(Left)) << int(Unit);
    EXPECT_EQ(Bits(R2->Page()->FColumnSpace), Bits(Space)) << int(Unit);
    EXPECT_EQ(Bits(static_cast<TRPLabel*>(Copy->FindComponent("Label"))->Size()->Left), Bits(LabelLeft));
    EXPECT_EQ(R2->Page()->Columns(), 2);
    EXPECT_EQ(R2->FReportTitle, "Invoices");
    EXPECT_EQ(Names(R2->AllBands), Names(R->AllBands));
    auto* Group = dynamic_cast<TRPGroup*>(Copy->FindComponent("Group"));
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Group->FooterBand(), Copy->FindComponent("GroupFooter"));
    EXPECT_EQ(Group->FExpression, "[Customer]");
    EXPECT_EQ(static_cast<TRPCustomBand*>(Copy->FindComponent("Title"))->Height(), 60);
    EXPECT_TRUE(static_cast<TRPCustomBand*>(Copy->FindComponent("Title"))->Frame()->Draw(1));
    EXPECT_TRUE(static_cast<TRPSubDetail*>(Copy->FindComponent("Sub"))->PrintBefore());
    EXPECT_EQ(static_cast<TRPMemo*>(Copy->FindComponent("Memo"))->Lines()->Text(), "a note\r\n");
    EXPECT_EQ(static_cast<TRPExpr*>(Copy->FindComponent("Total"))->Mask(), "0.00");
    EXPECT_EQ(static_cast<TRPSysData*>(Copy->FindComponent("PageNo"))->Data(), rpsPageNumber);
    EXPECT_EQ(static_cast<TRPDBText*>(Copy->FindComponent("Amount"))->FMask, "#,##0.00");
    auto* Photo = static_cast<TRPDBImage*>(Copy->FindComponent("Photo"));
    EXPECT_EQ(Photo->DataField(), "Photo");
    EXPECT_FALSE(Photo->Center());
    EXPECT_TRUE(Photo->Stretch());
    auto* Rich = static_cast<TRPRichText*>(Copy->FindComponent("Rich"));
    EXPECT_EQ(Rich->Lines()->Text(), "first paragraph\r\nsecond paragraph\r\n");
    EXPECT_TRUE(Rich->AutoStretch());
    EXPECT_EQ(Rich->Alignment(), taCenter);
    EXPECT_EQ(static_cast<TRPDBRichText*>(Copy->FindComponent("DBRich"))->DataField(), "Note");
    Second.WriteComponent(Copy.get());
    const String Text = AsText(First);
    EXPECT_EQ(Body(Text), Body(AsText(Second))) << int(Unit);
    // Which bands exist is not stored apart from the bands: reading it made them twice.
    EXPECT_EQ(Text.find("Bands.Has"), String::npos);
    EXPECT_NE(Text.find("Values = ("), String::npos);
    // The page's measures are stored only as values, never in the unit shown.
    EXPECT_EQ(Text.find("LeftMargin ="), String::npos);
    // And the text form reads back to the same binary.
    TStringStream AsTextStream(Text);
    TMemoryStream Again;
    ObjectTextToBinary(AsTextStream, Again);
    ASSERT_EQ(Again.Size(), First.Size());
    EXPECT_EQ(std::memcmp(Again.Memory(), First.Memory(), size_t(First.Size())), 0);
  }
}

TEST_F(ReportComponentTest, OlderStoredPropertiesAreReadAndNeverWritten)
{
  const String Layout = R"(object ReportForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Report1: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    Frame.Mode = pmCopy
    object Group1: TRPGroup
      Left = 38
      Top = 38
      Width = 718
      Height = 60
      Align = alNone
      Ruler = True
      LinkBand = Detail1
      Level = 2
      DataSource = DataSource1
      DataField = 'Customer'
      object Label1: TRPLabel
        Left = 4
        Top = 4
        Width = 40
        Height = 16
        FontSize = 14
        Visible = False
        Caption = 'Old'
      end
    end
    object Detail1: TRPBand
      Left = 38
      Top = 98
      Width = 718
      Height = 40
      BandType = rbDetail
      object Memo1: TRPMemo
        TabStop = False
      end
    end
  end
end
)";
  TStringStream Text(Layout);
  TMemoryStream Binary;
  ObjectTextToBinary(Text, Binary);
  Binary.SetPosition(0);
  std::unique_ptr<TCustomForm> Read(TCustomForm::Create(TForm::StaticClass(), nullptr, Binary));
  auto* Group = dynamic_cast<TRPGroup*>(Read->FindComponent("Group1"));
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->FExpression, "Customer");
  EXPECT_EQ(Group->Height(), 60);
  auto* Label = dynamic_cast<TRPLabel*>(Read->FindComponent("Label1"));
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->Font()->Size(), 14);
  EXPECT_FALSE(Label->Enabled());
  TMemoryStream Written;
  Written.WriteComponent(Read.get());
  const String Out = AsText(Written);
  for (const char* Gone : {"Mode =", "Align =", "LinkBand", "Level =", "DataSource", "DataField", "TabStop"})
    EXPECT_EQ(Out.find(Gone), String::npos) << Gone;
  EXPECT_NE(Out.find("Expression = 'Customer'"), String::npos);
  EXPECT_NE(Out.find("FontSize = 14"), String::npos);
}

// ---------------------------------------------------------------------------------------------------
// Generation, recorded band by band

// Records each band printed (name, page) and answers the events a test set.
class TRecorder : public TObject {
  CORVANE_CLASS(TRecorder, TObject, "ReportComponentTest")
public:
  TRecorder() = default;
  TRPReport* Report = nullptr;
  std::vector<String> Printed;
  std::vector<Integer> Pages;
  Integer Records = 0, Asked = 0;
  std::function<void(TRPCustomBand*, Boolean&)> OnBand;

  void BandBeforePrint(TObject* Sender, Boolean& PrintBand)
  {
    auto* B = static_cast<TRPCustomBand*>(Sender);
    if (OnBand) OnBand(B, PrintBand);
    if (!PrintBand) return;
    Printed.push_back(B->Name());
    Pages.push_back(Report->PageNumber);
  }
  void NeedData(TObject*, Boolean& MoreData)
  {
    ++Asked;
    MoreData = Asked <= Records;
  }
  void Watch(TRPCustomBand* B) { B->FBeforePrint = Bind<&TRecorder::BandBeforePrint>(this); }
  void VetoReport(TObject*, Boolean& PrintReport) { PrintReport = false; }
};

CORVANE_PUBLISHED(TRecorder, C) {}

class ReportRunTest : public ReportComponentTest {
protected:
  TRPReport* Report = nullptr;
  TRecorder Rec;
  TRPPrinter Device;

  void Make(std::initializer_list<std::pair<String, TRPBandType>> Bands, Integer Records)
  {
    Report = NewReport();
    Report->SetUnits(TRPUnit::MM);
    Report->Page()->SetPaperSize(TRPPaperSize::A4);
    Rec.Report = Report;
    Rec.Records = Records;
    Report->FOnNeedData = Bind<&TRecorder::NeedData>(&Rec);
    for (auto& [Name, Type] : Bands) Rec.Watch(NewBand(Report, Name, Type));
  }
  TRPBand* Band(const String& Name) { return static_cast<TRPBand*>(Form->FindComponent(Name)); }
  void Run()
  {
    if (Device.Status() != psReady) Device.Cleanup();
    Report->RPPrinter = &Device;
    struct TDone {
      TRPReport* R;
      ~TDone() { R->RPPrinter = nullptr; }
    } Done{Report};
    Report->CreateReport();
  }
};

TEST_F(ReportRunTest, TheWalkPrintsTitleDetailsAndSummaryAndAsksForData)
{
  Make({{"Title", rbTitle}, {"Detail", rbDetail}, {"Summary", rbSummary}}, 3);
  Run();
  EXPECT_EQ(Rec.Printed, (std::vector<String>{"Title", "Detail", "Detail", "Detail", "Summary"}));
  EXPECT_EQ(Rec.Asked, 4);  // once before the first record and once after each
  EXPECT_EQ(Device.PageCount(), 1);
  EXPECT_TRUE(Report->Available);
  EXPECT_EQ(Report->Units(), TRPUnit::MM);
}

TEST_F(ReportRunTest, NoRecordsPrintNothingUnlessPrintIfEmpty)
{
  for (bool IfEmpty : {false, true}) {
    Form = std::make_unique<TForm>(nullptr);
    Rec.Printed.clear();
    Rec.Pages.clear();
    Rec.Asked = 0;
    Make({{"Title", rbTitle}, {"Detail", rbDetail}, {"Summary", rbSummary}}, 0);
    Report->SetPrintIfEmpty(IfEmpty);
    Run();
    EXPECT_EQ(Rec.Printed, IfEmpty ? (std::vector<String>{"Title", "Detail", "Summary"}) : std::vector<String>{});
  }
}

TEST_F(ReportRunTest, PagesBreakWhereTheDetailNoLongerFits)
{
  // A4, 10 mm margins, a 10 mm page footer and a 5 mm detail: 53 details fill 287 - 10 - 10 mm (the
  // 54th would reach the footer).
  Make({{"Detail", rbDetail}, {"PageFooter", rbPageFooter}, {"PageHeader", rbPageHeader}}, 120);
  Band("Detail")->Size()->SetValue(0, 5);
  Band("PageFooter")->Size()->SetValue(0, 10);
  Band("PageHeader")->Size()->SetValue(0, 0);
  Report->FOptions = {TRPReportOption::LastPageFooter};  // no page header on page 1
  Run();
  std::vector<Integer> DetailsOnPage(5);
  for (size_t I = 0; I < Rec.Printed.size(); ++I)
    if (Rec.Printed[I] == "Detail") ++DetailsOnPage[size_t(Rec.Pages[I])];
  EXPECT_EQ(DetailsOnPage, (std::vector<Integer>{0, 53, 53, 14, 0}));
  EXPECT_EQ(Device.PageCount(), 3);
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "PageHeader"), 2);
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "PageFooter"), 3);
}

TEST_F(ReportRunTest, ForcedBreaksSkipTheFirstAndVetoesKeepTheChild)
{
  Make({{"Title", rbTitle}, {"Detail", rbDetail}}, 3);
  Band("Title")->FForceNewPage = true;  // never forces a page
  Band("Detail")->FForceNewPage = true;
  Band("Detail")->SetHasChild(true);
  auto* Child = static_cast<TRPCustomBand*>(Band("Detail")->ChildBand());
  Child->SetName("Child");
  Rec.Watch(Child);
  Rec.OnBand = [](TRPCustomBand* B, Boolean& Print) {
    if (B->Name() == "Detail" && B->ParentReport->RecordNumber() == 2) Print = false;
  };
  Run();
  EXPECT_EQ(Rec.Printed, (std::vector<String>{"Title", "Detail", "Child", "Child", "Detail", "Child"}));
  // A band's event comes before its forced break: the third detail is told on page 1 and prints on page 2.
  EXPECT_EQ(Rec.Pages, (std::vector<Integer>{1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(Device.PageCount(), 2);
}

TEST_F(ReportRunTest, ABandAlignedToTheBottomPrintsAboveThePageFooter)
{
  Make({{"Detail", rbDetail}, {"Summary", rbSummary}, {"PageFooter", rbPageFooter}}, 1);
  Band("PageFooter")->Size()->SetValue(0, 10);
  Band("Summary")->Size()->SetValue(0, 20);
  Band("Summary")->FAlignToBottom = true;
  Run();
  ASSERT_EQ(Rec.Printed.back(), "PageFooter");
  // 297 - 10 (margin) - 20 (band) - 10 (footer) mm, in device pixels.
  EXPECT_EQ(Band("Summary")->BandRect.Top, Device.YPos(2570));
}

TEST_F(ReportRunTest, TwoColumnsStartTheSecondBesideTheFirst)
{
  Make({{"Detail", rbDetail}, {"ColumnHeader", rbColumnHeader}}, 70);
  Report->Page()->SetColumns(2);
  Report->Page()->SetValue(TRPPage::iColumnSpace, 5);
  Band("Detail")->Size()->SetValue(0, 5);
  Band("ColumnHeader")->Size()->SetValue(0, 10);
  std::vector<Integer> Xs;
  Rec.OnBand = [&](TRPCustomBand* B, Boolean&) {
    if (B->Name() == "ColumnHeader") Xs.push_back(B->ParentReport->CurrentX);
  };
  Run();
  // The column header prints at the top of each column: 53 details of 5 mm fill the first, the rest go
  // into the second, on the same page.
  ASSERT_GE(Xs.size(), 2u);
  EXPECT_EQ(Xs[0], 100);
  EXPECT_EQ(Xs[1], 100 + IRound(Band("Detail")->Size()->Width + 50));
  EXPECT_EQ(Device.PageCount(), 1);
}

// Every column of a page prints its header at the same height: below the title on page 1, below the page
// header on later pages; the first detail of each column follows its header.
TEST_F(ReportRunTest, EachColumnsHeaderPrintsAtTheSameHeightAsTheFirsts)
{
  Make({{"PageHeader", rbPageHeader}, {"Title", rbTitle}, {"ColumnHeader", rbColumnHeader}, {"Detail", rbDetail}}, 150);
  Report->Page()->SetColumns(2);
  Band("PageHeader")->Size()->SetValue(0, 15);
  Band("Title")->Size()->SetValue(0, 20);
  Band("ColumnHeader")->Size()->SetValue(0, 10);
  Band("Detail")->Size()->SetValue(0, 5);
  struct TAt {
    Integer Page, X, Y;
    bool operator==(const TAt&) const = default;
  };
  std::vector<TAt> Headers, FirstDetails;
  bool AfterHeader = false;
  Rec.OnBand = [&](TRPCustomBand* B, Boolean&) {
    TRPReport* R = B->ParentReport;
    if (B->Name() == "ColumnHeader") Headers.push_back({R->PageNumber, R->CurrentX, R->CurrentY});
    if (B->Name() == "Detail" && AfterHeader) FirstDetails.push_back({R->PageNumber, R->CurrentX, R->CurrentY});
    AfterHeader = B->Name() == "ColumnHeader";
  };
  Run();
  // Native tenths of a millimetre, margins 100: page 1 has the page header at 100, the title at 250 and the
  // headers at 450; page 2 the page header at 100 and the headers at 250.
  const Integer Second = 100 + IRound(Band("Detail")->Size()->Width);
  const std::vector<TAt> ExpectedHeaders = {{1, 100, 450}, {1, Second, 450}, {2, 100, 250}, {2, Second, 250}};
  ASSERT_GE(Headers.size(), ExpectedHeaders.size());
  EXPECT_EQ(std::vector<TAt>(Headers.begin(), Headers.begin() + 4), ExpectedHeaders);
  ASSERT_GE(FirstDetails.size(), 4u);
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(FirstDetails[I].Page, ExpectedHeaders[I].Page) << I;
    EXPECT_EQ(FirstDetails[I].X, ExpectedHeaders[I].X) << I;
    EXPECT_EQ(FirstDetails[I].Y, ExpectedHeaders[I].Y + 100) << I;
  }
  EXPECT_EQ(Headers.size(), 4u);
  EXPECT_EQ(Device.PageCount(), 2);
}

TEST_F(ReportRunTest, AVetoOfTheReportPrintsNothingAndAnErrorRestoresEverything)
{
  Make({{"Title", rbTitle}, {"Detail", rbDetail}, {"Summary", rbSummary}}, 5);
  Report->FBeforePrint = Bind<&TRecorder::VetoReport>(&Rec);
  Run();
  EXPECT_TRUE(Rec.Printed.empty());
  EXPECT_EQ(Device.Status(), psReady);
  Report->FBeforePrint = {};
  // A failure in the middle of the run: the report is usable again, in its unit, its printables back
  // in design state, and the document aborted, not ended as if whole.
  auto* Label = new TRPLabel(Form.get());
  Label->SetParent(Band("Detail"));
  Rec.OnBand = [](TRPCustomBand* B, Boolean&) {
    if (B->Name() == "Detail" && B->ParentReport->RecordNumber() == 3) throw Exception("disk full");
  };
  EXPECT_THROW(Run(), Exception);
  EXPECT_TRUE(Report->Available);
  EXPECT_EQ(Report->Units(), TRPUnit::MM);
  EXPECT_FALSE(Label->IsPrinting);
  EXPECT_TRUE(Report->DataSets.empty());
  EXPECT_EQ(Device.Status(), psFinished);
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "Summary"), 0);
  // And it runs again.
  Rec.OnBand = {};
  Rec.Printed.clear();
  Rec.Asked = 0;
  Device.Cleanup();
  Run();
  EXPECT_EQ(Rec.Printed.back(), "Summary");
}

TEST_F(ReportRunTest, ACancelledRunStopsAtOnceWithoutFootersAndEndsItsDocument)
{
  Make({{"Title", rbTitle}, {"Detail", rbDetail}, {"Summary", rbSummary}}, 50);
  Rec.OnBand = [&](TRPCustomBand* B, Boolean&) {
    if (B->Name() == "Detail" && B->ParentReport->RecordNumber() == 4) Device.Cancel();
  };
  Run();
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "Detail"), 4);
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "Summary"), 0);
  EXPECT_EQ(Device.Status(), psFinished);
  EXPECT_TRUE(Report->Available);
}

TEST_F(ReportRunTest, AStretchingMemoInThePageFooterIsCutNotRepeated)
{
  Make({{"Detail", rbDetail}, {"PageFooter", rbPageFooter}}, 2);
  Band("PageFooter")->Size()->SetValue(0, 5);
  auto* Memo = new TRPMemo(Form.get());
  Memo->SetParent(Band("PageFooter"));
  for (int I = 0; I < 200; ++I) Memo->Lines()->Add("line " + IntToStr(I));
  Memo->SetAutoStretch(true);
  Run();
  EXPECT_EQ(Device.PageCount(), 1);
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "PageFooter"), 1);
}

TEST_F(ReportRunTest, AStretchingMemoContinuesOnTheNextPage)
{
  Make({{"Detail", rbDetail}}, 1);
  auto* Memo = new TRPMemo(Form.get());
  Memo->SetParent(Band("Detail"));
  for (int I = 0; I < 300; ++I) Memo->Lines()->Add("line " + IntToStr(I));
  Memo->SetAutoSize(false);
  Memo->SetAutoStretch(true);
  Run();
  EXPECT_GE(Device.PageCount(), 2);
  // Without stretching the memo is cut at its band.
  Memo->SetAutoStretch(false);
  Device.Cleanup();
  Run();
  EXPECT_EQ(Device.PageCount(), 1);
}

// Lines are spaced by their own font's height, in one run and after a font changes between runs: the
// heights a run measures once per font never stand for another font.
TEST_F(ReportRunTest, EachFontsLinesAreSpacedByItsOwnHeight)
{
  Make({{"Detail", rbDetail}}, 1);
  Band("Detail")->SetHeight(200);
  auto NewMemo = [&](const String& Prefix, Integer Left, Integer Size) {
    auto* Memo = new TRPMemo(Form.get());
    Memo->SetParent(Band("Detail"));
    Memo->SetAutoSize(false);
    Memo->SetBounds(Left, 0, 80, 150);
    Memo->Font()->SetName("Arial");
    Memo->Font()->SetSize(Size);
    for (int I = 1; I <= 3; ++I) Memo->Lines()->Add(Prefix + IntToStr(I));
    return Memo;
  };
  TRPMemo* Small = NewMemo("s", 0, 10);
  NewMemo("l", 100, 20);
  struct TSpacing : TRPExportFilter {
    using TRPExportFilter::TRPExportFilter;
    std::map<String, Extended> Top;
    void TextOut(Extended, Extended Y, TFont*, TColor, TAlignment, const String& Text) override { Top[Text] = Y; }
    Extended Of(const String& Prefix)
    {
      const Extended First = Top[Prefix + "2"] - Top[Prefix + "1"], Second = Top[Prefix + "3"] - Top[Prefix + "2"];
      EXPECT_EQ(First, Second) << Prefix;
      return First;
    }
  };
  TSpacing First("");
  Report->ExportToFilter(&First);
  const Extended Small10 = First.Of("s"), Large20 = First.Of("l");
  EXPECT_GT(Small10, 0);
  EXPECT_GT(Large20, Small10 * 1.6L);
  Small->Font()->SetSize(20);
  Rec.Asked = 0;
  TSpacing Second("");
  Report->ExportToFilter(&Second);
  EXPECT_EQ(Second.Of("s"), Large20);
  EXPECT_EQ(Second.Of("l"), Large20);
}

// ---------------------------------------------------------------------------------------------------
// Rich text

// Page of Device played on a white 32-bit bitmap.
std::unique_ptr<TBitmap> PlayedPage(TRPPrinter& Device, Integer Page)
{
  std::unique_ptr<TMetafile> P(Device.GetPage(Page));
  if (!P) return nullptr;
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf32bit);
  B->SetWidth(P->Width());
  B->SetHeight(P->Height());
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(Rect(0, 0, P->Width(), P->Height()));
  B->Canvas()->Draw(0, 0, P.get());
  return B;
}

// The pixels within Area (all of B when empty) that Match, a test of their 0x00RRGGBB value.
Integer Count(TBitmap& B, TRect Area, const std::function<bool(uint32_t)>& Match)
{
  if (IsRectEmpty(Area)) Area = Rect(0, 0, B.Width(), B.Height());
  Integer N = 0;
  for (Integer Y = std::max(Area.Top, 0); Y < std::min(Area.Bottom, B.Height()); ++Y) {
    const auto* Row = static_cast<const uint32_t*>(B.ScanLine(Y));
    for (Integer X = std::max(Area.Left, 0); X < std::min(Area.Right, B.Width()); ++X) N += Match(Row[X] & 0xFFFFFF);
  }
  return N;
}
bool Ink(uint32_t P) { return P != 0xFFFFFF; }
bool Reddish(uint32_t P) { return (P >> 16 & 0xFF) > 160 && (P >> 8 & 0xFF) < 90 && (P & 0xFF) < 90; }

// The range call of the rich edit a rich text prints through: it lays out whole lines while they fit,
// goes on from any character (within a paragraph too), draws only when asked, and takes one line that
// does not fit only when forced.
TEST_F(ReportComponentTest, TheRichEditsRangeCallLaysOutTheLinesThatFit)
{
  TRPReport* R = NewReport();
  auto* Band = NewBand(R, "Detail", rbDetail);
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(Band);
  Rich->Font()->SetName("Arial");
  Rich->Font()->SetSize(10);
  for (int I = 1; I <= 6; ++I) Rich->Lines()->Add("Line " + IntToStr(I));
  TRPRichEdit* Edit = Rich->RichEdit();
  TBitmap Target;
  Target.SetPixelFormat(pf32bit);
  Target.SetWidth(600);
  Target.SetHeight(600);
  Target.Canvas()->Brush()->SetColor(clWhite);
  Target.Canvas()->FillRect(Rect(0, 0, 600, 600));
  TCanvas* C = Target.Canvas();
  struct TRelease {
    TRPRichEdit* E;
    ~TRelease() { E->ReleaseFormatRange(); }
  } Release{Edit};
  const Integer Length = 6 * 6 + 5, Wide = 4000;  // paragraphs "Line n" and five marks between them
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, 6000), 0, false), Length);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, 6000), Length + 5, false), Length);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, 0), 0, false), 0);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, 0), 0, false, true), 7);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, 0), 14, false, true), 21);
  // Growing the area takes one more paragraph at a time, each starting at a paragraph's first character.
  Integer Three = 0, Last = 0;
  for (Integer Height = 0; Height <= 3000 && Last < Length; Height += 10) {
    const Integer Next = Edit->FormatRange(C, Rect(0, 0, Wide, Height), 0, false);
    ASSERT_GE(Next, Last);
    ASSERT_TRUE(Next % 7 == 0 || Next == Length) << Next;
    if (Next == 21 && !Three) Three = Height;
    Last = Next;
  }
  ASSERT_EQ(Last, Length);
  ASSERT_GT(Three, 0);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, Three), 14, false), 35);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, Wide, Three), 21, false), Length);
  // Measuring draws nothing; rendering draws within the area only.
  EXPECT_EQ(Count(Target, {}, Ink), 0);
  const Integer LogY = GetDeviceCaps(C->Handle(), LOGPIXELSY);
  const Integer Bottom = MulDiv(Three + 1440, LogY, 1440);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 1440, Wide, 1440 + Three), 0, true), 21);
  EXPECT_GT(Count(Target, Rect(0, MulDiv(1440, LogY, 1440), 600, Bottom), Ink), 0);
  EXPECT_EQ(Count(Target, Rect(0, 0, 600, MulDiv(1440, LogY, 1440)), Ink), 0);
  EXPECT_EQ(Count(Target, Rect(0, Bottom, 600, 600), Ink), 0);
  // A paragraph wrapped in a narrow area goes on from a word within it.
  Rich->Lines()->Clear();
  Rich->Lines()->Add("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
  const String Text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
  const Integer Narrow = 1440, Line = Edit->FormatRange(C, Rect(0, 0, Narrow, 0), 0, false, true);
  ASSERT_GT(Line, 0);
  ASSERT_LT(Line, Integer(Text.size()));
  EXPECT_EQ(Text[size_t(Line - 1)], ' ');
  const Integer Second = Edit->FormatRange(C, Rect(0, 0, Narrow, 0), Line, false, true);
  EXPECT_GT(Second, Line);
  EXPECT_EQ(Text[size_t(Second - 1)], ' ');
}

// Each line the range call places is told with its text and top left, measured or drawn alike: the text
// export takes a rich text's lines from there.
TEST_F(ReportComponentTest, TheRichEditsRangeCallTellsEachLineItPlaces)
{
  TRPReport* R = NewReport();
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(NewBand(R, "Detail", rbDetail));
  Rich->Font()->SetName("Arial");
  Rich->Font()->SetSize(10);
  const String Text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
  Rich->Lines()->Add(Text);
  Rich->Lines()->Add("");
  Rich->Lines()->Add("tab\tend");
  TRPRichEdit* Edit = Rich->RichEdit();
  TBitmap Target;
  Target.SetWidth(400);
  Target.SetHeight(400);
  TCanvas* C = Target.Canvas();
  struct TRelease {
    TRPRichEdit* E;
    ~TRelease() { E->ReleaseFormatRange(); }
  } Release{Edit};
  const Integer LogX = GetDeviceCaps(C->Handle(), LOGPIXELSX), LogY = GetDeviceCaps(C->Handle(), LOGPIXELSY);
  for (bool Render : {false, true}) {
    SCOPED_TRACE(Render);
    std::vector<String> Lines;
    std::vector<TPoint> At;
    Edit->FormatRange(C, Rect(720, 1440, 720 + 1440, 1440 * 5), 0, Render, false, [&](const TPoint& P, const String& L) {
      At.push_back(P);
      Lines.push_back(L);
    });
    // The wrapped paragraph's lines, each without the spaces it ends with, give back its words and their
    // spaces; the empty paragraph is a line of its own; a tab is a space.
    ASSERT_GE(Lines.size(), 4u);
    String Joined;
    for (size_t I = 0; I + 2 < Lines.size(); ++I) {
      EXPECT_FALSE(Lines[I].empty());
      EXPECT_NE(Lines[I].back(), ' ');
      Joined += (I ? " " : "") + Lines[I];
    }
    EXPECT_EQ(Joined, Text);
    EXPECT_EQ(Lines[Lines.size() - 2], "");
    EXPECT_EQ(Lines.back(), "tab end");
    EXPECT_EQ(At.front(), (TPoint{MulDiv(720, LogX, 1440), MulDiv(1440, LogY, 1440)}));
    for (size_t I = 1; I < At.size(); ++I) {
      EXPECT_EQ(At[I].X, At[0].X);
      EXPECT_GT(At[I].Y, At[I - 1].Y);
    }
  }
}

// RTF of Before, a picture of Width x Height twips (a red rectangle over its left half, a blue one over
// its right half, drawn as an enhanced metafile) and After, in 10-point Arial.
String RTFWithPicture(const String& Before, Integer Width, Integer Height, const String& After)
{
  HDC Recording = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  const RECT Left{0, 0, 50, 50}, Right{50, 0, 100, 50};
  HBRUSH Red = CreateSolidBrush(RGB(200, 0, 0)), Blue = CreateSolidBrush(RGB(0, 0, 160));
  FillRect(Recording, &Left, Red);
  FillRect(Recording, &Right, Blue);
  HENHMETAFILE Picture = CloseEnhMetaFile(Recording);
  DeleteObject(Red);
  DeleteObject(Blue);
  std::vector<BYTE> Bytes(GetEnhMetaFileBits(Picture, 0, nullptr));
  GetEnhMetaFileBits(Picture, UINT(Bytes.size()), Bytes.data());
  DeleteEnhMetaFile(Picture);
  String Hex;
  for (BYTE B : Bytes) Hex += IntToHex(B, 2);
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + Before + " {\\pict\\emfblip\\picwgoal" + IntToStr(Width) +
         "\\pichgoal" + IntToStr(Height) + " " + Hex + "} " + After + "\\par}";
}

void LoadRTF(TRPCustomRichText* Rich, const String& RTF)
{
  TStringStream Content(RTF);
  Rich->RichEdit()->Lines()->LoadFromStream(Content);
}

bool Bluish(uint32_t P) { return (P & 0xFF) > 120 && (P >> 8 & 0xFF) < 90 && (P >> 16 & 0xFF) < 90; }

// A picture within the text is laid out as a word of its size, its bottom on the line's baseline: the
// range call makes its line as tall as the picture, draws it on a memory bitmap and into a metafile alike,
// and leaves it out of the line's text.
TEST_F(ReportComponentTest, TheRichEditsRangeCallDrawsThePicturesOfItsText)
{
  TRPReport* R = NewReport();
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(NewBand(R, "Detail", rbDetail));
  LoadRTF(Rich, RTFWithPicture("before", 1440, 720, "after"));
  TRPRichEdit* Edit = Rich->RichEdit();
  struct TRelease {
    TRPRichEdit* E;
    ~TRelease() { E->ReleaseFormatRange(); }
  } Release{Edit};
  auto Blank = [](TBitmap& B) {
    B.SetPixelFormat(pf32bit);
    B.SetWidth(400);
    B.SetHeight(300);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(Rect(0, 0, 400, 300));
  };
  TBitmap Target;
  Blank(Target);
  TCanvas* C = Target.Canvas();
  const Integer LogX = GetDeviceCaps(C->Handle(), LOGPIXELSX), LogY = GetDeviceCaps(C->Handle(), LOGPIXELSY);
  const Integer Length = Edit->FormatRange(C, Rect(0, 0, 5760, 5760), 0, false);
  ASSERT_GT(Length, 12);
  // Half an inch of picture does not fit a third of an inch; forced, the line is placed alone.
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, 5760, 480), 0, false), 0);
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, 5760, 480), 0, false, true), Length);
  std::vector<String> Lines;
  std::vector<TPoint> At;
  auto Tell = [&](const TPoint& P, const String& L) {
    At.push_back(P);
    Lines.push_back(L);
  };
  EXPECT_EQ(Edit->FormatRange(C, Rect(0, 0, 5760, 5760), 0, true, false, Tell), Length);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(StringReplace(Lines[0], "  ", " ", {rfReplaceAll}), "before after");
  // The picture stands between the words, an inch wide and half an inch high, its bottom on the baseline:
  // the red half left of the blue one, both above the words' bottom.
  auto Check = [&](TBitmap& Page, const char* Where) {
    SCOPED_TRACE(Where);
    const Integer Red = Count(Page, {}, Reddish), Blue = Count(Page, {}, Bluish);
    const Integer Half = (LogX / 2) * (LogY / 2);
    EXPECT_GT(Red, Half * 8 / 10);
    EXPECT_LT(Red, Half * 12 / 10);
    EXPECT_GT(Blue, Half * 8 / 10);
    EXPECT_LT(Blue, Half * 12 / 10);
    TRect RedBox{10000, 10000, -1, -1}, BlueBox = RedBox;
    for (Integer Y = 0; Y < Page.Height(); ++Y)
      for (Integer X = 0; X < Page.Width(); ++X) {
        const uint32_t P = static_cast<const uint32_t*>(Page.ScanLine(Y))[X] & 0xFFFFFF;
        TRect* Box = Reddish(P) ? &RedBox : Bluish(P) ? &BlueBox : nullptr;
        if (!Box) continue;
        Box->Left = std::min(Box->Left, X);
        Box->Top = std::min(Box->Top, Y);
        Box->Right = std::max(Box->Right, X + 1);
        Box->Bottom = std::max(Box->Bottom, Y + 1);
      }
    EXPECT_GT(RedBox.Left, LogX / 4) << "after the first word";
    EXPECT_NEAR(BlueBox.Left, RedBox.Right, 2);
    EXPECT_NEAR(BlueBox.Right - RedBox.Left, LogX, 2);
    EXPECT_NEAR(RedBox.Bottom - RedBox.Top, LogY / 2, 2);
    EXPECT_EQ(RedBox.Top, 0) << "the line is as tall as its picture";
    // The words stand on the picture's bottom: ink right of the picture ends near it.
    TRect Words{BlueBox.Right + 2, 0, 400, 300};
    Integer WordsBottom = 0;
    for (Integer Y = 0; Y < 300; ++Y)
      if (Count(Page, Rect(Words.Left, Y, Words.Right, Y + 1), Ink)) WordsBottom = Y + 1;
    EXPECT_GT(WordsBottom, RedBox.Bottom - 2);
    EXPECT_LT(WordsBottom, RedBox.Bottom + LogY / 10);
  };
  Check(Target, "memory bitmap");
  // Into a metafile, played back.
  TMetafile Page;
  Page.SetWidth(400);
  Page.SetHeight(300);
  {
    TMetafileCanvas Recording(&Page, 0);
    Edit->ReleaseFormatRange();
    EXPECT_EQ(Edit->FormatRange(&Recording, Rect(0, 0, 5760, 5760), 0, true), Length);
    Edit->ReleaseFormatRange();
  }
  TBitmap Played;
  Blank(Played);
  Played.Canvas()->Draw(0, 0, &Page);
  Check(Played, "metafile");
}

// The fonts a rich text records in a metafile page carry their face names and nothing after them: a
// reader of the page takes what follows a name's end for part of it.
TEST_F(ReportComponentTest, TheFontsOfARichTextInAMetafileNameTheirFacesCleanly)
{
  TRPReport* R = NewReport();
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(NewBand(R, "Detail", rbDetail));
  Rich->Font()->SetName("Times New Roman");
  Rich->Font()->SetSize(10);
  for (int I = 1; I <= 40; ++I) Rich->Lines()->Add("Paragraph " + IntToStr(I) + " of a long note");
  TRPRichEdit* Edit = Rich->RichEdit();
  for (Integer I = 0; I < 40; I += 2) {  // every other paragraph in a face with a shorter name
    Edit->SetSelStart(I * 27);
    Edit->SetSelLength(25);
    Edit->SelAttributes()->SetName(I % 4 ? "Arial" : "Courier New");
  }
  TMetafile Page;
  Page.SetWidth(600);
  Page.SetHeight(1200);
  {
    TMetafileCanvas Recording(&Page, 0);
    Edit->ReleaseFormatRange();
    Edit->FormatRange(&Recording, Rect(0, 0, 8000, 16000), 0, false);
    Edit->FormatRange(&Recording, Rect(0, 0, 8000, 16000), 0, true);
    Edit->ReleaseFormatRange();
  }
  struct TFonts {
    Integer Count = 0;
    std::vector<String> Unclean;
  } Fonts;
  EnumEnhMetaFile(
      nullptr, Page.Handle(),
      [](HDC, HANDLETABLE*, const ENHMETARECORD* Record, int, LPARAM Data) -> int {
        if (Record->iType != EMR_EXTCREATEFONTINDIRECTW) return 1;
        auto* Out = reinterpret_cast<TFonts*>(Data);
        const LOGFONTW& Log = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(Record)->elfw.elfLogFont;
        ++Out->Count;
        const size_t End = wcsnlen(Log.lfFaceName, LF_FACESIZE);
        if (std::any_of(Log.lfFaceName + End, Log.lfFaceName + LF_FACESIZE, [](wchar_t C) { return C != 0; }))
          Out->Unclean.push_back(FromWide(Log.lfFaceName));
        return 1;
      },
      &Fonts, nullptr);
  EXPECT_GT(Fonts.Count, 2);
  EXPECT_TRUE(Fonts.Unclean.empty()) << Fonts.Unclean.size() << " of " << Fonts.Count << ", the first " << Fonts.Unclean.front();
}

// Linking a rich edit of the form copies its text; the text set later goes to both; the link goes with
// the rich edit.
TEST_F(ReportComponentTest, ARichTextLinkedToARichEditPrintsItsText)
{
  TRPReport* R = NewReport();
  auto* Band = NewBand(R, "Detail", rbDetail);
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(Band);
  auto* Other = new TRichEdit(Form.get());
  Other->SetParent(Form.get());
  Other->Lines()->Add("from the form");
  Rich->SetParentRichEdit(Other);
  EXPECT_EQ(Rich->Lines()->Text(), "from the form\r\n");
  TStringList Replaced;
  Replaced.Add("replaced");
  Rich->SetLines(&Replaced);
  EXPECT_EQ(Other->Lines()->Text(), "replaced\r\n");
  delete Other;
  EXPECT_EQ(Rich->ParentRichEdit(), nullptr);
}

TEST_F(ReportRunTest, RichTextStretchesOverPagesAndIsCutWhereItMayNot)
{
  Make({{"Detail", rbDetail}, {"PageFooter", rbPageFooter}}, 1);
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(Band("Detail"));
  Rich->Font()->SetName("Arial");
  Rich->Font()->SetSize(12);
  for (int I = 0; I < 120; ++I) Rich->Lines()->Add("paragraph " + IntToStr(I));
  Run();
  EXPECT_EQ(Device.PageCount(), 1) << "cut at its own bottom";
  Rich->SetAutoStretch(true);
  Device.Cleanup();
  Rec.Asked = 0;
  Run();
  ASSERT_GE(Device.PageCount(), 2);
  const Integer Pages = Device.PageCount();
  for (Integer P = 1; P <= Pages; ++P) {
    auto Page = PlayedPage(Device, P);
    ASSERT_NE(Page, nullptr);
    EXPECT_GT(Count(*Page, {}, Ink), 0) << "page " << P;
  }
  // In the page footer it never moves: the text is cut at the page's bottom, on one page.
  Rich->SetParent(Band("PageFooter"));
  Device.Cleanup();
  Rec.Asked = 0;
  Rec.Printed.clear();
  Run();
  EXPECT_EQ(Device.PageCount(), 1);
  EXPECT_EQ(std::count(Rec.Printed.begin(), Rec.Printed.end(), "PageFooter"), 1);
}

// Lines taller than a page: each is printed alone on a page of its own and the run ends.
TEST_F(ReportRunTest, RichTextWithLinesTallerThanThePageEnds)
{
  Make({{"Detail", rbDetail}}, 1);
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(Band("Detail"));
  Rich->Font()->SetName("Arial");
  Rich->Font()->SetSize(1000);
  for (const char* L : {"A", "B", "C"}) Rich->Lines()->Add(L);
  Rich->SetAutoStretch(true);
  Run();
  // The band's first page takes none of them, then one each.
  ASSERT_EQ(Device.PageCount(), 4);
  for (Integer P = 2; P <= 4; ++P) EXPECT_GT(Count(*PlayedPage(Device, P), {}, Ink), 0) << "page " << P;
}

// A picture taller than the page between two lines: the first line's page, the picture alone on the next
// (cut at the page's bottom), the last line on a third; the run ends.
TEST_F(ReportRunTest, RichTextWithAPictureTallerThanThePageEnds)
{
  Make({{"Detail", rbDetail}}, 1);
  auto* Rich = new TRPRichText(Form.get());
  Rich->SetParent(Band("Detail"));
  Rich->SetAutoStretch(true);
  LoadRTF(Rich, RTFWithPicture("first\\par", 4000, 20000, "\\par last"));
  Run();
  ASSERT_EQ(Device.PageCount(), 3);
  const Integer Pictured[] = {0, 1, 0};
  for (Integer P = 1; P <= 3; ++P) {
    auto Page = PlayedPage(Device, P);
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Count(*Page, {}, Reddish) > 1000, Pictured[P - 1] != 0) << "page " << P;
    EXPECT_GT(Count(*Page, {}, Ink), 0) << "page " << P;
  }
}

// A band taller than the room between the top margin and the page footer (A4, 10 mm margins, a 10 mm
// footer: 267 mm) fits on no page: it prints at the top of the column it is at, cut where that room ends,
// and leaves no page holding only its footer. A band that fits on an empty page still moves there.
TEST_F(ReportRunTest, ABandTallerThanThePageLeavesNoEmptyPage)
{
  const struct {
    const char* Name;
    Integer Title, Detail, Records;
    std::vector<Integer> Pages;  // of the title (when there is one), each detail and the summary
  } Cases[] = {
      {"taller than any page", 10, 300, 3, {1, 1, 2, 3, 4}},
      {"exactly the room", 0, 267, 2, {1, 2, 3}},
      {"fits only on an empty page", 200, 150, 2, {1, 2, 3, 3}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form = std::make_unique<TForm>(nullptr);
    Rec.Printed.clear();
    Rec.Pages.clear();
    Rec.Asked = 0;
    Make({{"Detail", rbDetail}, {"Summary", rbSummary}}, C.Records);
    NewBand(Report, "PageFooter", rbPageFooter)->Size()->SetValue(0, 10);
    if (C.Title) Rec.Watch(NewBand(Report, "Title", rbTitle));
    if (C.Title) Band("Title")->Size()->SetValue(0, C.Title);
    Band("Detail")->Size()->SetValue(0, C.Detail);
    Band("Detail")->SetColor(clYellow);
    Band("Summary")->Size()->SetValue(0, 10);
    Device.Cleanup();
    Run();
    EXPECT_EQ(Rec.Pages, C.Pages);
    EXPECT_EQ(Device.PageCount(), C.Pages.back());
    if (C.Detail < 267) continue;
    // Each detail's page shows it down to the page footer's top and not below.
    const Integer FooterTop = Device.YPos(2970 - 100 - 100);
    auto Yellow = [](uint32_t P) { return P == 0xFFFF00; };
    for (size_t I = C.Title ? 1 : 0; I + 1 < C.Pages.size(); ++I) {
      auto Page = PlayedPage(Device, C.Pages[I]);
      ASSERT_NE(Page, nullptr);
      EXPECT_GT(Count(*Page, Rect(0, FooterTop - 4, Page->Width(), FooterTop - 2), Yellow), 0) << "page " << C.Pages[I];
      EXPECT_EQ(Count(*Page, Rect(0, FooterTop + 2, Page->Width(), Page->Height()), Yellow), 0) << "page " << C.Pages[I];
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Over an SQLite query: groups and the text export

class ReportDataTest : public ReportComponentTest {
protected:
  void SetUp() override
  {
    ReportComponentTest::SetUp();
    File = ProgramPath(ScratchDir()) + "\\sales.db";
    Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(File) + ";");
    C.Execute("CREATE TABLE sales (Country VARCHAR(20), City VARCHAR(20), Amount INTEGER)");
    C.Execute("INSERT INTO sales VALUES ('DE','Berlin',1),('DE','Berlin',2),('DE','Bonn',3),('FR','Paris',4),"
              "('FR','Paris',5),('US','Boston',6)");
  }
  void TearDown() override
  {
    ReportComponentTest::TearDown();
    if (Session()) Session()->DropConnections();
  }
  TQuery* Query(const String& SQL)
  {
    auto* Q = new TQuery(Form.get());
    Q->SetName("Sales");
    Q->SetDatabaseName(File);
    Q->SQL()->SetText(SQL);
    Q->Open();
    return Q;
  }
  String File;
};

TEST_F(ReportDataTest, GroupsBreakOnCountryAndCityAndFootersSumTheirRecords)
{
  TRPReport* R = NewReport();
  R->SetUnits(TRPUnit::MM);
  TRecorder Rec;
  Rec.Report = R;
  R->SetDataSet(Query("SELECT * FROM sales ORDER BY Country, City"));
  auto Band = [&](const String& Name, TRPBandType Type) {
    auto* B = NewBand(R, Name, Type);
    Rec.Watch(B);
    return B;
  };
  Band("Detail", rbDetail);
  Band("Summary", rbSummary);
  auto Group = [&](const String& Name, const String& Expr) {
    auto* G = NewBand<TRPGroup>(R, Name);
    G->FExpression = Expr;
    Rec.Watch(G);
    G->SetFooterBand(Band(Name + "Footer", rbTitle));
    return G;
  };
  Group("Country", "[Country]");
  TRPGroup* City = Group("City", "Sales.City");
  (void)City;
  TRPPrinter Device;
  R->RPPrinter = &Device;
  R->CreateReport();
  R->RPPrinter = nullptr;
  const std::vector<String> Expected = {
      "Country", "City", "Detail", "Detail", "CityFooter",                               // DE Berlin
      "City",    "Detail", "CityFooter", "CountryFooter",                                // DE Bonn
      "Country", "City", "Detail", "Detail", "CityFooter", "CountryFooter",              // FR Paris
      "Country", "City", "Detail", "CityFooter", "CountryFooter", "Summary"};            // US Boston
  EXPECT_EQ(Rec.Printed, Expected);
}

TEST_F(ReportDataTest, TheTextExportWritesEachRecordsLine)
{
  TRPReport* R = NewReport();
  R->SetUnits(TRPUnit::MM);
  R->FShowProgress = false;
  R->SetDataSet(Query("SELECT * FROM sales ORDER BY Amount"));
  TRPBand* Detail = NewBand(R, "Detail", rbDetail);
  auto* City = new TRPDBText(Form.get());
  City->SetParent(Detail);
  City->SetDataSet(R->DataSet());
  City->SetDataField("City");
  auto* Amount = new TRPDBText(Form.get());
  Amount->SetParent(Detail);
  Amount->Size()->SetValue(1, 60);
  Amount->SetDataSet(R->DataSet());
  Amount->SetDataField("Amount");
  Amount->FMask = "0.00";
  TRPBand* Summary = NewBand(R, "Summary", rbSummary);
  auto* Total = new TRPExpr(Form.get());
  Total->SetParent(Summary);
  Total->SetExpression("SUM([Amount])");
  const String Out = ProgramPath(ScratchDir()) + "\\sales.txt";
  {
    TRPAsciiExportFilter Filter(Out);
    R->ExportToFilter(&Filter);
  }
  EXPECT_TRUE(R->Available);
  EXPECT_EQ(R->RPPrinter, nullptr);
  std::ifstream In(Out, std::ios::binary);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  for (const char* Line : {"Berlin", "1.00", "Boston", "6.00", "21"}) EXPECT_NE(Text.find(Line), std::string::npos) << Line << "\n" << Text;
  EXPECT_LT(Text.find("Berlin"), Text.find("Boston"));
}

// A picture field printed by a data image on each record: stretched over the control, or at its own size
// in the middle; a record without a picture fills the stretched control with its colour and leaves the
// other one blank.
TEST_F(ReportDataTest, ADataImagePrintsEachRecordsPicture)
{
  TBitmap Red;
  Red.SetWidth(10);
  Red.SetHeight(6);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect(Rect(0, 0, 10, 6));
  TMemoryStream Bmp;
  Red.SaveToStream(Bmp);
  String Hex;
  for (Integer I = 0; I < Bmp.Size(); ++I) Hex += IntToHex(static_cast<const unsigned char*>(Bmp.Memory())[I], 2);
  {
    Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(File) + ";");
    C.Execute("CREATE TABLE pics (Id INTEGER, Pic BLOB)");
    C.Execute("INSERT INTO pics VALUES (1, X'" + Hex + "'), (2, NULL)");
  }
  TRPReport* R = NewReport();
  R->SetUnits(TRPUnit::MM);
  R->FShowProgress = false;
  R->SetDataSet(Query("SELECT * FROM pics ORDER BY Id"));
  ASSERT_NE(dynamic_cast<TBlobField*>(R->DataSet()->FindField("Pic")), nullptr);
  TRPBand* Detail = NewBand(R, "Detail", rbDetail);
  Detail->SetHeight(60);
  auto Image = [&](Integer Left, bool Stretch) {
    auto* I = new TRPDBImage(Form.get());
    I->SetParent(Detail);
    I->SetBounds(Left, 4, 40, 40);
    I->SetDataSet(R->DataSet());
    I->SetDataField("Pic");
    I->SetStretch(Stretch);
    I->SetColor(clYellow);
    return I;
  };
  Image(10, true);
  Image(100, false);
  std::vector<TRect> Printed;
  struct TWatch : TObject {
    TRPBand* Band = nullptr;
    std::vector<TRect>* Rects = nullptr;
    void After(TObject*, Boolean) { Rects->push_back(Band->BandRect); }
  } Watch;
  Watch.Band = Detail;
  Watch.Rects = &Printed;
  Detail->FAfterPrint = Bind<&TWatch::After>(&Watch);
  TRPPrinter Device;
  R->RPPrinter = &Device;
  R->CreateReport();
  R->RPPrinter = nullptr;
  ASSERT_EQ(Printed.size(), 2u);
  std::unique_ptr<TMetafile> Page(Device.GetPage(1));
  ASSERT_NE(Page, nullptr);
  TBitmap Played;
  Played.SetWidth(Page->Width());
  Played.SetHeight(Page->Height());
  Played.Canvas()->Brush()->SetColor(clWhite);
  Played.Canvas()->FillRect(Rect(0, 0, Page->Width(), Page->Height()));
  Played.Canvas()->Draw(0, 0, Page.get());
  // Counts by colour within a part of a printed band, from its left edge.
  auto Count = [&](const TRect& Band, Integer From, Integer To, TColor Colour) {
    Integer N = 0;
    for (Integer Y = Band.Top; Y < Band.Bottom; ++Y)
      for (Integer X = Band.Left + From; X < Band.Left + To; ++X) N += Played.Canvas()->Pixels(X, Y) == Colour;
    return N;
  };
  const TRect First = Printed[0], Second = Printed[1];
  // Stretched: the whole control is red, nothing yellow.
  EXPECT_GT(Count(First, 0, 90, clRed), 30 * 30);
  EXPECT_EQ(Count(First, 0, 90, clYellow), 0);
  // At its own size: exactly the picture's pixels, in the middle of the control.
  EXPECT_EQ(Count(First, 90, 180, clRed), 60);
  EXPECT_EQ(Played.Canvas()->Pixels(First.Left + 120, First.Top + 24), clRed);
  EXPECT_NE(Played.Canvas()->Pixels(First.Left + 101, First.Top + 5), clRed);
  // No picture: the stretched control shows its colour, the other nothing.
  EXPECT_GT(Count(Second, 0, 90, clYellow), 30 * 30);
  EXPECT_EQ(Count(Second, 0, 180, clRed), 0);
  EXPECT_EQ(Count(Second, 90, 180, clYellow), 0);
}

// Rich text from a text field: RTF keeps its formats (red words print red), plain text prints as it is,
// and each record prints its own.
TEST_F(ReportDataTest, ADataRichTextPrintsEachRecordsFormattedText)
{
  {
    Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(File) + ";");
    C.Execute("CREATE TABLE notes (Id INTEGER, Body BLOB)");
    C.Execute("INSERT INTO notes VALUES (1, '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
              "\\f0\\fs40\\cf1 Red words\\par}'), (2, 'plain words')");
  }
  TRPReport* R = NewReport();
  R->SetUnits(TRPUnit::MM);
  R->FShowProgress = false;
  R->SetDataSet(Query("SELECT * FROM notes ORDER BY Id"));
  TRPBand* Detail = NewBand(R, "Detail", rbDetail);
  Detail->SetHeight(60);
  auto* Rich = new TRPDBRichText(Form.get());
  Rich->SetParent(Detail);
  Rich->SetBounds(4, 4, 300, 50);
  Rich->SetDataSet(R->DataSet());
  Rich->SetDataField("Body");
  Rich->Lines()->Add("design text");
  std::vector<TRect> Printed;
  struct TWatch : TObject {
    TRPBand* Band = nullptr;
    std::vector<TRect>* Rects = nullptr;
    void After(TObject*, Boolean) { Rects->push_back(Band->BandRect); }
  } Watch;
  Watch.Band = Detail;
  Watch.Rects = &Printed;
  Detail->FAfterPrint = Bind<&TWatch::After>(&Watch);
  TRPPrinter Device;
  R->RPPrinter = &Device;
  R->CreateReport();
  R->RPPrinter = nullptr;
  ASSERT_EQ(Printed.size(), 2u);
  auto Page = PlayedPage(Device, 1);
  ASSERT_NE(Page, nullptr);
  EXPECT_GT(Count(*Page, Printed[0], Reddish), 20);
  EXPECT_EQ(Count(*Page, Printed[1], Reddish), 0);
  EXPECT_GT(Count(*Page, Printed[1], Ink), 20);
  EXPECT_EQ(Rich->Field, nullptr) << "forgotten after the run";
}

}  // namespace

namespace {

// A first-version form built by hand: a version-1 report with its old properties and a detail link, and a
// second, current report with a band of its own.
const char* const Version1Form = R"(object OldForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Report1: TRP1Report
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    Columns = 2
    LeftMarginMM = 12
    PaperSize = rppA4
    PrintOrder = rpRowByRow
    TitleBeforeHeader = True
    PageFrame.Mode = pmCopy
    object Title1: TRPBand
      Left = 38
      Top = 38
      Width = 718
      Height = 40
      BandType = rbTitle
      Ruler = True
      object Label1: TRPLabel
        Left = 4
        Top = 4
        Width = 40
        Height = 16
        Caption = 'Old'
      end
    end
    object Link1: TRPDetailLink
      Left = 38
      Top = 78
      Width = 718
      Height = 40
      DataSource = DataSource1
      DetailBand = Title1
    end
  end
  object Current: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    object Own: TRPBand
      Left = 38
      Top = 38
      Width = 718
      Height = 40
      BandType = rbDetail
    end
  end
end
)";

std::unique_ptr<TForm> ReadVersion1(bool Designing)
{
  TStringStream Text(Version1Form);
  TMemoryStream Binary;
  ObjectTextToBinary(Text, Binary);
  Binary.SetPosition(0);
  auto Form = std::make_unique<TForm>(nullptr);
  if (Designing) Form->SetDesigning(true);
  Binary.ReadComponent(Form.get());
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
  return Form;
}

}  // namespace

TEST_F(ReportComponentTest, AFirstVersionReportIsConvertedAtDesignTimeOnly)
{
  Human.Answer(mrOk);
  std::unique_ptr<TForm> Designed = ReadVersion1(true);
  ASSERT_EQ(Human.Questions().size(), 1u);
  EXPECT_EQ(Human.Pending(), 0);
  auto* Converted = dynamic_cast<TRPReport*>(Designed->FindComponent("Report1"));
  ASSERT_NE(Converted, nullptr);
  EXPECT_EQ(dynamic_cast<TRP1Report*>(Converted), nullptr);
  auto* Title = dynamic_cast<TRPCustomBand*>(Designed->FindComponent("Title1"));
  auto* Link = dynamic_cast<TRPDetailLink*>(Designed->FindComponent("Link1"));
  ASSERT_TRUE(Title && Link);
  EXPECT_EQ(Title->Parent(), Converted);
  EXPECT_EQ(Link->Parent(), Converted);
  EXPECT_EQ(Link->DataSourceName, "DataSource1");
  auto* Label = dynamic_cast<TRPLabel*>(Designed->FindComponent("Label1"));
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->Parent(), Title);
  EXPECT_EQ(Label->ParentReport, Converted);
  EXPECT_EQ(Names(Converted->AllBands), (std::vector<String>{"Title1", "Link1"}));
  // The other report keeps its band.
  auto* Current = dynamic_cast<TRPReport*>(Designed->FindComponent("Current"));
  ASSERT_NE(Current, nullptr);
  EXPECT_EQ(Names(Current->AllBands), (std::vector<String>{"Own"}));

  // Run, the same form stays as it is, and nobody is asked anything.
  std::unique_ptr<TForm> Running = ReadVersion1(false);
  EXPECT_EQ(Human.Questions().size(), 1u);
  auto* Old = dynamic_cast<TRP1Report*>(Running->FindComponent("Report1"));
  ASSERT_NE(Old, nullptr);
  EXPECT_EQ(Old->FColumns, 2);
  EXPECT_EQ(Old->FPrintOrder, rpRowByRow);
  EXPECT_EQ(Names(Old->AllBands), (std::vector<String>{"Title1", "Link1"}));
}
