// A report's events reach the form's script at run time: the report's, its bands' and its labels' handlers
// run with their arguments and what they write back steers the run.
#include "ScriptRunTesting.h"

#include "platform/db/DBStartup.h"
#include "platform/widgets/StdCtrls.h"
#include "report/ReportStartup.h"
#include "report/rpextra.h"
#include "report/rpreport.h"
#include "script/ScriptForms.h"

using namespace ScriptRunTesting;

namespace {

// The event properties here name the procedures in ReportUnit, so the two texts must change
// together. The label's Caption 'Row' is the text its OnPrint handler receives and extends.
const char* const ReportForm = R"(object Form1: TForm1
  Caption = 'Report events'
  object Memo1: TMemo
    Left = 0
    Top = 0
    Width = 200
    Height = 100
  end
  object Report: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    BeforePrint = ReportBeforePrint
    OnNeedData = ReportNeedData
    OnStartPage = ReportStartPage
    Units = MM
    object Detail: TRPBand
      Left = 48
      Top = 48
      Width = 698
      Height = 20
      Size.Values = (
        50.000000000000000000
        1846.791666666666742458)
      BandType = rbDetail
      BeforePrint = DetailBeforePrint
      AfterPrint = DetailAfterPrint
      object RowLabel: TRPLabel
        Left = 0
        Top = 0
        Width = 200
        Height = 19
        Size.Values = (
          50.000000000000000000
          0.000000000000000000
          0.000000000000000000
          800.000000000000000000)
        AutoSize = False
        Caption = 'Row'
        OnPrint = RowLabelPrint
      end
    end
  end
end
)";

// N is the current record and starts again at 0 in each run, while Runs keeps counting as long as
// the loaded form's script lives. OnNeedData raises N before answering, so it says yes for 1, 2
// and 3 and ends the report at 4. PrintReport is True just for the first run, and PrintBand is
// False just for record 2.
const char* const ReportUnit = R"(var N, Runs: Integer;
procedure TForm1.Log(S: String); var L: TStrings; begin L := Memo1.Lines; L.Add(S) end;
procedure TForm1.ReportBeforePrint(Sender: TComponent; var PrintReport: Boolean);
begin Runs := Runs + 1; N := 0; Log('run ' + IntToStr(Runs) + ' of ' + Sender.Name); PrintReport := Runs = 1 end;
procedure TForm1.ReportNeedData(Sender: TObject; var MoreData: Boolean);
begin N := N + 1; MoreData := N <= 3 end;
procedure TForm1.ReportStartPage(Sender: TComponent);
begin Log('page of ' + Sender.Name) end;
procedure TForm1.DetailBeforePrint(Sender: TObject; var PrintBand: Boolean);
begin PrintBand := N <> 2 end;
procedure TForm1.DetailAfterPrint(Sender: TComponent; BandPrinted: Boolean);
begin if BandPrinted then Log(Sender.Name + ' printed ' + IntToStr(N)) else Log(Sender.Name + ' skipped ' + IntToStr(N)) end;
procedure TForm1.RowLabelPrint(Sender: TObject; var Value: String);
begin Value := Value + ' ' + IntToStr(N) end;
end.)";

std::vector<String> LinesOf(TMemo* Memo)
{
  std::vector<String> Lines;
  for (Integer I = 0; I < Memo->Lines()->Count(); ++I) Lines.push_back(Memo->Lines()->Strings(I));
  return Lines;
}

// A file that does not exist reads as empty text, so a check that something was not printed also
// holds when a run wrote no file.
String FileText(const std::string& Path)
{
  return std::filesystem::exists(Path) ? String(ReadFile(Path)) : String();
}

}  // namespace

class ReportEventsTest : public TScriptRunFixture {
protected:
  // As a member it is constructed after the base fixture and destroyed before it, so it spans the
  // whole test body.
  TUnitsStarted ReportUnitsStarted{DbUnits(), ReportUnits()};
};

// OnNeedData gives three records, the detail's BeforePrint vetoes the second, AfterPrint hears which printed,
// the label's OnPrint changes its text; a second run refused by BeforePrint prints nothing.
TEST_F(ReportEventsTest, ReportEventsRunTheFormsHandlers)
{
  const std::string Path = Write("Form1", ReportForm, ReportUnit);
  std::unique_ptr<TForm> Form(new TForm(Application));
  LoadScriptForm(String(Path), Form.get());
  EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? String() : Messages().front());
  auto* Memo = Find<TMemo>(*Form, "Memo1");
  auto* Report = Find<TRPReport>(*Form, "Report");
  ASSERT_TRUE(Memo && Report);
  // Without a bound OnNeedData nothing would count the records, so the test stops here.
  ASSERT_TRUE(Report->FOnNeedData.Assigned());

  const std::string Text = Dir + "\\run.txt";
  {
    // The block ends the filter's life before the file is read below.
    TRPAsciiExportFilter Filter{String(Text)};
    Report->ExportToFilter(&Filter);
  }
  // AfterPrint fires for the vetoed band too, with BandPrinted False, hence the 'skipped 2' line.
  // The fourth OnNeedData call, with N = 4, leaves no line.
  const std::vector<String> Expected = {"run 1 of Report", "page of Report", "Detail printed 1", "Detail skipped 2",
                                        "Detail printed 3"};
  EXPECT_EQ(LinesOf(Memo), Expected);
  const String Printed = FileText(Text);
  EXPECT_NE(Printed.find("Row 1"), String::npos) << Printed;
  EXPECT_NE(Printed.find("Row 3"), String::npos) << Printed;
  EXPECT_EQ(Printed.find("Row 2"), String::npos) << Printed;
  EXPECT_TRUE(Report->Available);

  // The same form and script serve the second run: the memo must be emptied, but Runs goes on to
  // 2.
  Memo->Lines()->Clear();
  const std::string Second = Dir + "\\second.txt";
  {
    TRPAsciiExportFilter Filter{String(Second)};
    Report->ExportToFilter(&Filter);
  }
  // BeforePrint logs before it refuses, so its line stands alone: no page starts and no band is
  // tried.
  EXPECT_EQ(LinesOf(Memo), std::vector<String>{"run 2 of Report"});
  EXPECT_EQ(FileText(Second).find("Row"), String::npos);
  // A refused run also has to leave the report available again.
  EXPECT_TRUE(Report->Available);
}
