/*
 * Asks for a width and a height, each as one of three preset codes or a typed number of pixels.
 * Entering an edit box selects its group's fourth item, and AxisValue turns a group and its box
 * into one number. OK checks both axes before closing, and SizeDialog then reads them again for
 * the caller.
 */
#include "platform/classes/TypInfo.h"
#include "designer/dSize.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "designer/ocfdes.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TSizeForm, C) {}

namespace {
// Negative, so they cannot be confused with typed sizes, which are at least 1.
constexpr Integer Codes[] = {-1, -2, -3};

// The code of one axis: its item's, or the pixels typed beside the fourth item.
Integer AxisValue(TRadioGroup* Group, TEdit* Edit)
{
  Integer I = Group->ItemIndex();
  // Items 0 to 2 ignore the edit box. An index of 3, or -1 with no item chosen, goes on to the
  // typed text: "24" gives 24, while "0" or an empty box raises the error.
  if (I >= 0 && I < 3) return Codes[I];
  String Text = Trim(Edit->Text());
  if (Text.empty()) Text = "0";
  Integer Value = StrToInt(Text);
  if (Value < 1) throw EConvertError::CreateFmt(ocfdesConst::SInvalidSize, {Text});
  return Value;
}
}  // namespace

TSizeForm::TSizeForm(TComponent* AOwner) : TForm(AOwner)
{
  DesignerDialogs::SetUpDialog(this, "Size", 352, 176);
  FWidthGroup = DesignerDialogs::NewRadioGroup(
      this, "Width", {"No Change", "Shrink to smallest", "Grow to largest", "Width:"}, 8, 8, 160, 128);
  FHeightGroup = DesignerDialogs::NewRadioGroup(
      this, "Height", {"No Change", "Shrink to smallest", "Grow to largest", "Height:"}, 184, 8, 160, 128);
  auto NewEdit = [this](TRadioGroup* Group) {
    auto* Edit = new TEdit(this);
    Edit->SetParent(Group);
    Edit->SetBounds(80, 98, 64, 21);
    Edit->SetText("0");
    Edit->FOnEnter = Bind<&TSizeForm::EditEnter>(this);
    return Edit;
  };
  FWidthEdit = NewEdit(FWidthGroup);
  FHeightEdit = NewEdit(FHeightGroup);
  // Unlike Cancel, OK has no modal result of its own, so that OkClick can hold the dialog open.
  FOkButton = DesignerDialogs::NewButton(this, "OK", mrNone, 104, 144);
  FOkButton->SetDefault(true);
  FOkButton->FOnClick = Bind<&TSizeForm::OkClick>(this);
  FCancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 184, 144);
  FCancelButton->SetCancel(true);
  FHelpButton = DesignerDialogs::NewButton(this, "Help", mrNone, 264, 144);
}

void TSizeForm::EditEnter(TObject* Sender)
{
  if (Sender == FWidthEdit) FWidthGroup->SetItemIndex(3);
  if (Sender == FHeightEdit) FHeightGroup->SetItemIndex(3);
}

void TSizeForm::Values(Integer& W, Integer& H) const
{
  W = AxisValue(FWidthGroup, FWidthEdit);
  H = AxisValue(FHeightGroup, FHeightEdit);
}

// OK closes the dialog only once the sizes typed are good; a bad one is shown and the dialog stays.
void TSizeForm::OkClick(TObject*)
{
  // The numbers are discarded; the call is made for the exception, which skips the line that
  // closes the dialog.
  Integer W = -1, H = -1;
  Values(W, H);
  SetModalResult(mrOk);
}

bool SizeDialog(Integer& W, Integer& H)
{
  std::unique_ptr<TSizeForm> Dialog(new TSizeForm(Application));
  if (Dialog->ShowModal() != mrOk) return false;
  Dialog->Values(W, H);
  return true;
}
