#pragma once
// The Scale dialog (unit dscale): the factor to scale the whole form's controls by, in percent. Windows
// only.
#include "platform/controls/Forms.h"

class TButton;
class TEdit;
class TUpDown;

class TScaleForm : public TForm {
  CORVANE_CLASS(TScaleForm, TForm, "dscale")
public:
  explicit TScaleForm(TComponent* AOwner);

  TEdit* FactorEdit() const { return FFactorEdit; }
  TUpDown* FactorUpDown() const { return FUpDown; }
  TButton* OkButton() const { return FOkButton; }
  // The up-down's position as a factor (100 is 1.0).
  Extended Factor() const;

private:
  TEdit* FFactorEdit;
  TUpDown* FUpDown;
  TButton* FOkButton;
  TButton* FCancelButton;
  TButton* FHelpButton;
};

// Shows the dialog modally; true with the factor chosen when it was closed with OK.
bool ScaleDialog(Extended& Factor);
