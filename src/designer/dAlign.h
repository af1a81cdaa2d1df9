#pragma once
// The Alignment dialog (unit dAlign): how to align the selected components horizontally and vertically.
// Windows only.
#include "platform/controls/Forms.h"

class TRadioGroup;
class TButton;

class TAlignmentForm : public TForm {
  CORVANE_CLASS(TAlignmentForm, TForm, "dAlign")
public:
  explicit TAlignmentForm(TComponent* AOwner);

  TRadioGroup* HorzGroup() const { return FHorzGroup; }
  TRadioGroup* VertGroup() const { return FVertGroup; }
  TButton* OkButton() const { return FOkButton; }
  TButton* CancelButton() const { return FCancelButton; }
  // The alignment codes of the items chosen (horizontal 0, 1, 3, 4, 6, 7; vertical 0, 2, 3, 5, 6, 7).
  Byte HorzCode() const;
  Byte VertCode() const;

private:
  TRadioGroup* FHorzGroup;
  TRadioGroup* FVertGroup;
  TButton* FOkButton;
  TButton* FCancelButton;
  TButton* FHelpButton;
};

// Shows the dialog modally; true with the codes chosen when it was closed with OK.
bool AlignDialog(Byte& H, Byte& V);
