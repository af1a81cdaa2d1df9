#pragma once
// The progress window of a printing or export run: the percentage done, and Cancel. Windows only.
#include "platform/controls/Forms.h"
#include "report/rpprntrDevice.h"

class TLabel;
class TButton;
class TRPGauge;

class TRPProgressForm : public TForm {
  CORVANE_CLASS(TRPProgressForm, TForm, "RPPrgres")
public:
  explicit TRPProgressForm(TComponent* AOwner);

  TRPPrinter* RPPrinter = nullptr;
  TRPGauge* Gauge = nullptr;
  TLabel* Info = nullptr;
  TButton* CancelButton = nullptr;

protected:
  void Loaded() override;

private:
  void RPProgress(TMessage& Message);
  void CancelButtonClick(TObject* Sender);
};
