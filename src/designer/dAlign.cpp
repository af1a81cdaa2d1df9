/*
 * Asks for a horizontal and a vertical alignment with two radio groups and turns each chosen item
 * into a code. AlignDialog runs the form and reads both codes after OK, while the form still
 * exists.
 */
#include "platform/classes/TypInfo.h"
#include "designer/dAlign.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TAlignmentForm, C) {}

namespace {
// Indexed by radio item, so the order must match the captions given in the constructor. The two
// axes number some items differently: item 1 is code 1 for "Left Sides" but code 2 for "Tops".
constexpr Byte HorzCodes[] = {0, 1, 3, 4, 6, 7};
constexpr Byte VertCodes[] = {0, 2, 3, 5, 6, 7};
}  // namespace

TAlignmentForm::TAlignmentForm(TComponent* AOwner) : TForm(AOwner)
{
  DesignerDialogs::SetUpDialog(this, "Alignment", 352, 212);
  FHorzGroup = DesignerDialogs::NewRadioGroup(
      this, "Horizontal", {"No Change", "Left Sides", "Centers", "Right Sides", "Space Equally", "Center in window"},
      8, 8, 160, 160);
  FVertGroup = DesignerDialogs::NewRadioGroup(
      this, "Vertical", {"No Change", "Tops", "Centers", "Bottoms", "Space Equally", "Center in window"}, 184, 8,
      160, 160);
  FOkButton = DesignerDialogs::NewButton(this, "OK", mrOk, 104, 178);
  FOkButton->SetDefault(true);
  FCancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 184, 178);
  FCancelButton->SetCancel(true);
  FHelpButton = DesignerDialogs::NewButton(this, "Help", mrNone, 264, 178);
}

// A group with no item chosen has index -1 and gives 0, the same code as "No Change".
Byte TAlignmentForm::HorzCode() const
{
  Integer I = FHorzGroup->ItemIndex();
  return I >= 0 && I < Integer(std::size(HorzCodes)) ? HorzCodes[I] : 0;
}

Byte TAlignmentForm::VertCode() const
{
  Integer I = FVertGroup->ItemIndex();
  return I >= 0 && I < Integer(std::size(VertCodes)) ? VertCodes[I] : 0;
}

bool AlignDialog(Byte& H, Byte& V)
{
  std::unique_ptr<TAlignmentForm> Dialog(new TAlignmentForm(Application));
  // On any other result H and V keep the caller's values.
  if (Dialog->ShowModal() != mrOk) return false;
  H = Dialog->HorzCode();
  V = Dialog->VertCode();
  return true;
}
