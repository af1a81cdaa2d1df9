#pragma once
// Unit AboUnit: one borderless picture window that serves twice, as the splash shown while the program
// starts and as the modal about box of the Help menu. Windows only.
#include "platform/controls/Forms.h"

class TImage;
class TLabel;
class TPanel;

class TAboutForm : public TForm {
  CORVANE_CLASS(TAboutForm, TForm, "AboUnit")
public:
  explicit TAboutForm(TComponent* AOwner);
  // The window read from its stored layout (the resource TABOUTFORM), its artwork drawn.
  static TAboutForm* Make(TComponent* AOwner);

  TPanel* Panel1 = nullptr;
  TImage* Image1 = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *URLLabel1 = nullptr;

protected:
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void Image1Click(TObject* Sender);
  void URLLabel1Click(TObject* Sender);
};

// The splash while the program starts: shown and painted at once, freed by FreeSplash.
void ShowSplash();
void FreeSplash();
// The splash window, nullptr when none is shown.
TAboutForm* SplashForm();
// The about box, shown modally and freed when it closes.
void ShowAboutBox();
