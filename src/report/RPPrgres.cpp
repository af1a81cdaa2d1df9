/*
 * Shows how far a run has come: an RP_PROGRESS message makes the form read the percentage from
 * RPPrinter, and pumping messages there lets a click on Cancel reach the same printer while it
 * works.
 */
#include "report/RPPrgres.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"
#include "report/RPPrev.h"
#include "report/rpconst.h"

CORVANE_PUBLISHED(TRPProgressForm, C) { C.Message(RP_PROGRESS, &TRPProgressForm::RPProgress); }

TRPProgressForm::TRPProgressForm(TComponent* AOwner) : TForm(AOwner) {}

void TRPProgressForm::Loaded()
{
  TForm::Loaded();
  Info = static_cast<TLabel*>(FindComponent("Info"));
  CancelButton = static_cast<TButton*>(FindComponent("CancelButton"));
  if (CancelButton) CancelButton->FOnClick = Bind<&TRPProgressForm::CancelButtonClick>(this);
  Gauge = new TRPGauge(this);
  Gauge->SetParent(this);
  // On a form 300 pixels wide the gauge gets 280, which leaves 10 free on either side.
  Gauge->SetBounds(10, 10, Width() - 20, 15);
}

// Only every fifth percent shows: the run processes the window's messages then.
void TRPProgressForm::RPProgress(TMessage&)
{
  if (!RPPrinter) return;
  const Integer P = RPPrinter->Progress();
  if (P % 5 != 0) return;
  Gauge->SetPosition(P);
  Info->SetCaption(IntToStr(P) + "% " + rpconst::LoadStr(rpconst::SCompleted));
  Application->ProcessMessages();
}

void TRPProgressForm::CancelButtonClick(TObject*)
{
  if (RPPrinter) RPPrinter->Cancel();
}
