#pragma once
// Unit MskText: the masked text editor, which edits a mask edit's text through its mask. Windows only.
#include "platform/controls/Forms.h"

class TLabel;
class TMaskEdit;
class TButton;

class TocMaskTextForm : public TForm {
  CORVANE_CLASS(TocMaskTextForm, TForm, "MskText")
public:
  using CorvaneOwner = TComponent;
  explicit TocMaskTextForm(TComponent* AOwner);

  TMaskEdit* TextEdit;
  TLabel* EditMaskLabel;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;
};
