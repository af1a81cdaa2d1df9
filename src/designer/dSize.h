#pragma once
// The Size dialog (unit dSize): the width and height to give the selected controls. Windows only.
#include "platform/controls/Forms.h"

class TRadioGroup;
class TButton;
class TEdit;

class TSizeForm : public TForm {
  CORVANE_CLASS(TSizeForm, TForm, "dSize")
public:
  explicit TSizeForm(TComponent* AOwner);

  TRadioGroup* WidthGroup() const { return FWidthGroup; }
  TRadioGroup* HeightGroup() const { return FHeightGroup; }
  TEdit* WidthEdit() const { return FWidthEdit; }
  TEdit* HeightEdit() const { return FHeightEdit; }
  TButton* OkButton() const { return FOkButton; }
  TButton* CancelButton() const { return FCancelButton; }
  // The size codes chosen: -1 no change, -2 the smallest, -3 the largest, or the pixels typed (the fourth
  // item). EConvertError for a typed size that is not a whole number of 1 or more (an empty box counts as
  // "0"): the dialog then stays open.
  void Values(Integer& W, Integer& H) const;

private:
  void EditEnter(TObject* Sender);
  void OkClick(TObject* Sender);

  TRadioGroup* FWidthGroup;
  TRadioGroup* FHeightGroup;
  TEdit* FWidthEdit;
  TEdit* FHeightEdit;
  TButton* FOkButton;
  TButton* FCancelButton;
  TButton* FHelpButton;
};

// Shows the dialog modally; true with the codes chosen when it was closed with OK.
bool SizeDialog(Integer& W, Integer& H);
