/*
 * Asks for a scaling percentage and returns it as a factor. The edit box is tied to an up-down
 * control, and the result is read from that control's position, not from the text.
 */
#include "platform/classes/TypInfo.h"
#include "designer/dscale.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "platform/widgets/ComCtrlsRanges.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TScaleForm, C) {}

TScaleForm::TScaleForm(TComponent* AOwner) : TForm(AOwner)
{
  DesignerDialogs::SetUpDialog(this, "Scale", 272, 96);
  auto* Label = new TLabel(this);
  Label->SetParent(this);
  Label->SetBounds(16, 20, 90, 13);
  Label->SetCaption("Scaling factor");
  FFactorEdit = new TEdit(this);
  FFactorEdit->SetParent(this);
  FFactorEdit->SetBounds(112, 16, 64, 21);
  FFactorEdit->SetText("100");
  FUpDown = new TUpDown(this);
  FUpDown->SetParent(this);
  // The limits allow factors from 0.05 to 10.0; they are set before the position, which has to lie
  // within them.
  FUpDown->SetMin(5);
  FUpDown->SetMax(1000);
  FUpDown->SetIncrement(10);
  FUpDown->SetPosition(100);
  FUpDown->SetAssociate(FFactorEdit);
  auto* Percent = new TLabel(this);
  Percent->SetParent(this);
  Percent->SetBounds(200, 20, 12, 13);
  Percent->SetCaption("%");
  FOkButton = DesignerDialogs::NewButton(this, "OK", mrOk, 24, 60);
  FOkButton->SetDefault(true);
  FCancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 104, 60);
  FCancelButton->SetCancel(true);
  FHelpButton = DesignerDialogs::NewButton(this, "Help", mrNone, 184, 60);
}

Extended TScaleForm::Factor() const { return FUpDown->Position() * 0.01L; }

// Factor is output alone: the dialog opens at 100 whatever it holds, and it stays untouched unless
// OK is pressed.
bool ScaleDialog(Extended& Factor)
{
  std::unique_ptr<TScaleForm> Dialog(new TScaleForm(Application));
  if (Dialog->ShowModal() != mrOk) return false;
  Factor = Dialog->Factor();
  return true;
}
