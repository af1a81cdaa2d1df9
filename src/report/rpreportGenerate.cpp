// Report generation: one run of a report into its output device, page by page: page headers and footers,
// columns, forced breaks, bands that grow while they print.
#include "platform/win/WinApi.h"

#include "report/rpreport.h"

#include "platform/rtl/ScopeExit.h"

#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "report/Rpctrls.h"
#include "report/rpprntrFilters.h"
#include "report/rpprntrRound.h"

// Each data set gets one view per run; a repeated one is ignored. FDataSetViews owns the view,
// DataSets only points to it.
void TRPReport::AddRunDataSet(TDataSet* Value)
{
  for (auto& V : FDataSetViews)
    if (V->DataSet == Value) return;
  FDataSetViews.push_back(std::make_unique<TRPDataSetView>(Value));
  DataSets.push_back(FDataSetViews.back().get());
}

// Pumps at most once every 20 ms, counted from the end of the previous pump, and at once in a new
// run, where FLastPump is 0. FPumping keeps a message handler that leads back here from pumping
// again.
bool TRPReport::PumpMessages()
{
  const UInt64 Now = GetTickCount64();
  if (!FPumping && Application && (FLastPump == 0 || Now - FLastPump >= 20)) {
    FPumping = true;
    TScopeExit Done([this] { FPumping = false; });
    Application->ProcessMessages();
    FLastPump = GetTickCount64();
  }
  return RPPrinter && RPPrinter->Cancelled();
}

void TRPReport::PassPrinterValues()
{
  RPPrinter->SetPaperSize(FPage->PaperSize());
  if (RPPrinter->PaperSize() == TRPPaperSize::Custom) {
    RPPrinter->SetPaperWidth(IRound(FPage->FWidth));
    RPPrinter->SetPaperLength(IRound(FPage->FLength));
  }
  RPPrinter->SetOrientation(FPage->Orientation());
  RPPrinter->SetCopies(FPrinterSettings->Copies);
  RPPrinter->SetOutputBin(FPrinterSettings->OutputBin);
  RPPrinter->SetFirstPage(FPrinterSettings->FirstPage);
  RPPrinter->SetLastPage(FPrinterSettings->LastPage);
  if (FPrinterSettings->PrinterIndex >= 0) RPPrinter->SetPrinterIndex(FPrinterSettings->PrinterIndex);
}

Integer TRPReport::PaperLength() const
{
  // The device gives the page's extent down the page for its orientation.
  return RPPrinter ? RPPrinter->PaperLength() : IRound(FPage->FLength);
}

// Available is false for the length of a run: a nested call returns at once, and AvailableSpace
// and the forced breaks work only then. FController prints the bands between the first NewPage and
// the last EndPage.
void TRPReport::CreateReport()
{
  if (!Available || !RPPrinter) return;
  Available = false;
  FinalPage = ForcedColumnSeen = ForcedPageSeen = false;
  FLastPump = 0;
  FDeviceLineHeights.clear();
  Boolean PrintReport = true;
  DataSets.clear();
  FDataSetViews.clear();
  TScopeExit Idle([this] {
    DataSets.clear();
    FDataSetViews.clear();
    Available = true;
  });
  if (FBeforePrint.Assigned() && !Designing()) FBeforePrint(this, PrintReport);
  if (!PrintReport) return;

  const TRPUnit Saved = Units();
  SetUnits(TRPUnit::Native);
  // Whatever ends the run, the report goes back to its unit and its printables to their design state.
  bool Restored = false;
  // Called on the normal path and again from the catch block if ending the document throws;
  // Restored makes the second call do nothing.
  auto Restore = [&] {
    if (Restored) return;
    Restored = true;
    SetUnits(Saved);
    UnprepareComponents();
  };
  try {
    PassPrinterValues();
    RPPrinter->SetTitle(FReportTitle);
    RPPrinter->SetCompression(FOptions.Contains(TRPReportOption::Compression));
    RPPrinter->BeginDoc();
    CurrentY = IRound(FPage->FLength);
    // Page 0 tells EndPage, which the first NewPage calls, that there is no page to close yet.
    PageNumber = 0;
    CurrentColumn = 1;
    if (Exporting) ExportFilter->Start(IRound(FPage->FWidth), IRound(FPage->FLength), Font());

    PageFooterHeight = 0;
    for (TRPCustomBand* B : AllBands)
      if (B->Parent() == this && B->BandType() == rbPageFooter && B->FEnabled) PageFooterHeight += B->Size()->Height;
    // A band without ParentReport prints nothing, so this comes before NewPage prints the page
    // header.
    for (Integer I = 0; I < ControlCount(); ++I) {
      if (auto* B = dynamic_cast<TRPCustomBand*>(Controls(I))) B->ParentReport = this;
      else if (auto* P = dynamic_cast<TRPPrintable*>(Controls(I))) P->ParentReport = this;
    }
    CurrentX = IRound(FPage->FLeftMargin);
    FController->SetDetail(FBands->Band(4));
    FController->SetHeader(FBands->Band(1));
    FController->SetFooter(FBands->Band(7));
    FController->Prepare();
    FController->OnNeedData = FOnNeedData;
    PrepareComponents();
    NewPage();

    FController->Execute();

    CurrentX = IRound(FPage->FLeftMargin);
    // Set before EndPage, which leaves the footer off the last page unless LastPageFooter is
    // chosen.
    FinalPage = true;
    const bool Cancelled = RPPrinter->Cancelled();
    if (!Cancelled) EndPage();
    if (Exporting) ExportFilter->Finish();
    Restore();
    // A cancelled run ends its document too: the print job is aborted, a preview keeps its finished pages.
    if (Cancelled || !RenderOutput) RPPrinter->AbortDoc();
    else RPPrinter->EndDoc();
  } catch (...) {
    Restore();
    // Half a report is never ended as if whole.
    if (RPPrinter->Status() == psBusy) RPPrinter->AbortDoc();
    throw;
  }
}

// Closes the page before, then opens the next. CurrentColumn and CurrentX are left alone, so
// NewColumn resets them before calling here.
void TRPReport::NewPage()
{
  EndPage();
  if (Exporting) ExportFilter->NewPage();
  ++PageNumber;
  if (PageNumber > 1 || RenderOutput) RPPrinter->NewPage();
  CurrentY = IRound(FPage->FTopMargin);
  if (FOnStartPage.Assigned() && !Designing()) FOnStartPage(this);
  if (TRPCustomBand* Header = FBands->Band(2); Header && (PageNumber > 1 || FOptions.Contains(TRPReportOption::FirstPageHeader)))
    Header->Print();
  ColumnTopY = CurrentY;
}

void TRPReport::EndPage()
{
  if (PageNumber > 0) {
    if (FOnEndPage.Assigned() && !Designing()) FOnEndPage(this);
    // Jumps to the room kept for the footers: with length 2970, bottom margin 100 and footers 150
    // high, CurrentY becomes 2720.
    CurrentY = IRound(FPage->FLength - FPage->FBottomMargin - PageFooterHeight);
    if (TRPCustomBand* Footer = FBands->Band(6); Footer && (!FinalPage || FOptions.Contains(TRPReportOption::LastPageFooter)))
      Footer->Print();
    for (TRPPrintable* P : OwnPrintables()) P->Print(0, 0);
    if (RenderOutput && RPPrinter->Canvas())
      Frame()->PaintIt(RPPrinter->Canvas(),
                       Rect(RPPrinter->XPos(FPage->FLeftMargin), RPPrinter->YPos(FPage->FTopMargin),
                            RPPrinter->XPos(FPage->FWidth - FPage->FRightMargin),
                            RPPrinter->YPos(FPage->FLength - FPage->FBottomMargin)),
                       RPPrinter->XFactor(), RPPrinter->YFactor());
  }
  if (Exporting) ExportFilter->EndPage();
}

// Moves to the next column, or from the last one to column 1 of a new page; the column header
// follows in both cases. With left margin 100, detail width 900 and column space 50, columns start
// at 100, 1050 and 2000.
void TRPReport::NewColumn()
{
  if (CurrentColumn >= FPage->Columns()) {
    CurrentColumn = 1;
    CurrentX = IRound(FPage->FLeftMargin);
    NewPage();
  } else {
    TRPCustomBand* Detail = FBands->Band(4);
    CurrentX += IRound((Detail ? Detail->Size()->Width : 0) + FPage->FColumnSpace);
    CurrentY = ColumnTopY;
    ++CurrentColumn;
  }
  if (TRPCustomBand* ColumnHeader = FBands->Band(3)) ColumnHeader->Print();
}

// Room from CurrentY down to the footers, 0 outside a run and negative once CurrentY has passed
// them. Paper 2970, bottom margin 100, footers 150 and CurrentY 2500 leave 220.
Integer TRPReport::AvailableSpace()
{
  if (Available) return 0;
  return IRound(PaperLength() - FPage->FBottomMargin - PageFooterHeight - CurrentY);
}

Integer TRPReport::RoomOfAnEmptyPage() const
{
  return IRound(PaperLength() - FPage->FBottomMargin - PageFooterHeight - FPage->FTopMargin);
}

void TRPReport::PrintBand(TRPCustomBand* Band)
{
  if (!Band) return;
  if (Band->FAlignToBottom)
    CurrentY = IRound(PaperLength() - FPage->FBottomMargin - Band->Size()->Height - PageFooterHeight);
  Band->Print();
}

// The first request of a run, if made in column 1, is only noted, so that it does not leave an
// empty column; later ones break.
void TRPReport::ForceNewColumn()
{
  if (Available) return;
  if (ForcedColumnSeen || CurrentColumn > 1) NewColumn();
  else ForcedColumnSeen = true;
}

void TRPReport::ForceNewPage()
{
  if (Available) return;
  if (ForcedPageSeen || PageNumber > 1) {
    // Steps through the remaining columns: from column 2 of 3 it goes to 3, then wraps to 1, where
    // NewColumn opens the page.
    do NewColumn();
    while (CurrentColumn != 1);
  } else {
    ForcedPageSeen = true;
  }
}

// ---------------------------------------------------------------------------------------------------
// A band's printing

namespace {

TRect BandRectAt(TRPReport* R, TRPBandSize* Size)
{
  TRPPrinter* D = R->RPPrinter;
  return Rect(D->XPos(R->CurrentX), D->YPos(R->CurrentY), D->XPos(R->CurrentX + Size->Width),
              D->YPos(R->CurrentY + Size->Height));
}

}  // namespace

// FBeforePrint can veto the band, yet FAfterPrint and the child band still follow, also when the
// band is disabled. The frame is drawn after the controls because they may change the band's size.
void TRPCustomBand::Print()
{
  TRPReport* R = ParentReport;
  if (!R || !R->RPPrinter) return;
  Boolean PrintIt = FEnabled;
  const bool Designed = ComponentState().Contains(csDesigning);
  if (FEnabled && FBeforePrint.Assigned() && !Designed) FBeforePrint(this, PrintIt);
  if (PrintIt) {
    // NewPage prints the page header itself, so a forced break in that header would start a page
    // from within a page start. A page break wins over a column break.
    if (FBandType != rbTitle && FBandType != rbPageHeader && FBandType != rbPageFooter && FBandType != rbOverlay) {
      if (FForceNewPage) R->ForceNewPage();
      else if (FForceNewColumn) R->ForceNewColumn();
    }
    BandRect = BandRectAt(R, FSize.get());
    // A band taller than the room left above the page footers is cut where that room ends: it draws
    // neither under the footers nor into the margin below them.
    const bool Cut = R->RenderOutput && R->RPPrinter->Canvas() && FBandType != rbPageFooter &&
                     IRound(FSize->Height) > R->AvailableSpace();
    if (Cut) {
      TRPPrinter* D = R->RPPrinter;
      IntersectClipRect(D->Canvas()->Handle(), 0, 0, D->XPos(D->PaperWidth()),
                        D->YPos(R->PaperLength() - R->Page()->FBottomMargin - R->PageFooterHeight));
    }
    if (R->RenderOutput && R->RPPrinter->Canvas()) {
      TCanvas* C = R->RPPrinter->Canvas();
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(Color());
      C->FillRect(BandRect);
    }
    // Controls may grow the band through ExpandBand. CurrentY then advances by the grown height
    // and the old one is put back: a band of 50 grown to 120 moves CurrentY by 120 and is 50 again
    // for its next print.
    const Extended Height = FSize->Height;
    for (Integer I = 0; I < ControlCount(); ++I)
      if (auto* P = dynamic_cast<TRPPrintable*>(Controls(I)); P && P->Enabled()) P->Print(R->CurrentX, R->CurrentY);
    if (R->RenderOutput && R->RPPrinter->Canvas())
      Frame()->PaintIt(R->RPPrinter->Canvas(), BandRect, R->RPPrinter->XFactor(), R->RPPrinter->YFactor());
    if (Cut && R->RPPrinter->Canvas()) SelectClipRgn(R->RPPrinter->Canvas()->Handle(), nullptr);
    R->CurrentY += IRound(FSize->Height);
    FSize->Height = Height;
  }
  if (FAfterPrint.Assigned() && !Designed) FAfterPrint(this, PrintIt);
  if (TRPCustomBand* Child = ChildBand()) Child->Print();
}

// Starts a new column unless the band is lower than the room left. The test is strict: with 220
// left, a height of 219 stays and 220 moves. Page footers are skipped, as they print in the room
// kept for them.
void TRPCustomBand::MakeSpace()
{
  TRPReport* R = ParentReport;
  if (!R || FBandType == rbPageFooter) return;
  const Integer Height = IRound(FSize->Height);
  if (Height < R->AvailableSpace()) return;
  // A band at least as tall as the most room any page has fits nowhere: at the top of a column it prints
  // where it is, cut at the page's end, rather than leave this column empty and be cut on the next.
  if (R->CurrentY == R->ColumnTopY && Height >= R->RoomOfAnEmptyPage()) return;
  R->NewColumn();
}

// A fixed band may grow down to the bottom margin, through the footer room; other bands stop above
// it. With paper 2970, margin 100, footers 150 and CurrentY 2500, the limits are 370 and 220.
bool TRPCustomBand::CanExpand(Extended Amount)
{
  if (!ParentReport) return false;
  if (Fixed()) {
    TRPReport* R = ParentReport;
    return IRound(R->CurrentY + FSize->Height + Amount) <= IRound(R->PaperLength() - R->Page()->FBottomMargin);
  }
  return IRound(FSize->Height + Amount) <= ParentReport->AvailableSpace();
}

// Grows the band by Value and returns true if that moved it to a new column; NewTop and OfsX are
// written only then. With 220 left, a band of 200 growing by 50 moves on with height 50. OfsX is
// negative when the last column wraps to the first.
bool TRPCustomBand::ExpandBand(Extended Value, Extended& NewTop, Extended& OfsX)
{
  TRPReport* R = ParentReport;
  if (!R || !R->RPPrinter) return false;
  bool Moved = false;
  // Frames the part printed so far while BandRect still has its old size.
  if (!CanExpand(Value) && R->RenderOutput && R->RPPrinter->Canvas())
    Frame()->PaintIt(R->RPPrinter->Canvas(), BandRect, R->RPPrinter->XFactor(), R->RPPrinter->YFactor());
  FSize->Height += Value;
  BandRect = BandRectAt(R, FSize.get());
  // A band the page logic prints stays where it is: moving it would start a page that prints it again.
  if (!Fixed() && IRound(FSize->Height) > R->AvailableSpace()) {
    const Integer OldX = R->CurrentX;
    R->NewColumn();
    FSize->Height = Value;
    BandRect = BandRectAt(R, FSize.get());
    Moved = true;
    NewTop = R->CurrentY;
    OfsX = R->CurrentX - OldX;
  }
  return Moved;
}
