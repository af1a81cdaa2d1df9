/*
 * Builds and runs the modal masked text editor: a mask edit, a label that shows the mask, and the
 * buttons. EditMaskedText makes a form for one run, fills in mask and text, and hands the edited
 * text back on Ok.
 */
#include "designer/MskText.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "designer/MaskPr.h"
#include "platform/widgets/Mask.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TocMaskTextForm, C) {}

TocMaskTextForm::TocMaskTextForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("ocMaskTextForm");
  DesignerDialogs::SetUpDialog(this, "Masked Text Editor", 300, 120);
  SetKeyPreview(true);
  Font()->SetName("Arial");
  TextEdit = new TMaskEdit(this);
  TextEdit->SetName("TextEdit");
  TextEdit->SetParent(this);
  TextEdit->SetBounds(8, 24, 200, 22);
  auto* InputLabel = new TLabel(this);
  InputLabel->SetParent(this);
  InputLabel->SetBounds(8, 6, 150, 16);
  InputLabel->SetCaption("&Input text");
  InputLabel->SetFocusControl(TextEdit);
  auto* MaskLabel = new TLabel(this);
  MaskLabel->SetParent(this);
  MaskLabel->SetBounds(8, 52, 80, 16);
  MaskLabel->SetCaption("Edit Mask");
  EditMaskLabel = new TLabel(this);
  EditMaskLabel->SetName("EditMaskLabel");
  EditMaskLabel->SetParent(this);
  EditMaskLabel->SetBounds(90, 52, 200, 16);
  // The modal results given here close the dialog by themselves, so Ok and Cancel need no click
  // handlers.
  OkButton = DesignerDialogs::NewButton(this, "Ok", mrOk, 56, 88);
  OkButton->SetDefault(true);
  CancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 136, 88);
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(this, "&Help", mrNone, 216, 88);
}

bool EditMaskedText(const String& Mask, String& Text)
{
  auto Form = std::make_unique<TocMaskTextForm>(Application);
  Form->EditMaskLabel->SetCaption(Mask);
  // The mask goes in before the text, so that the text is taken in under the mask it will be
  // edited with.
  Form->TextEdit->SetEditMask(Mask);
  Form->TextEdit->SetText(Text);
  // Closing in another way than Ok leaves the caller's Text untouched.
  if (Form->ShowModal() != mrOk) return false;
  Text = Form->TextEdit->Text();
  return true;
}
