/*
 * Shows one form in two roles: a splash window held in a file-wide pointer from ShowSplash to
 * FreeSplash, and a modal about box that lives for a single call. Both come from Make, which
 * registers the control classes the layout needs before the form is created. Loaded then finds the
 * controls by name and draws the artwork into the image.
 */
#include "ide/AboUnit.h"

#include <memory>

#include "foundation/OCGenDesktop.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TAboutForm, C)
{
  C.Method<&TAboutForm::Image1Click>("Image1Click");
  C.Method<&TAboutForm::URLLabel1Click>("URLLabel1Click");
}

namespace {

TAboutForm* Splash = nullptr;

constexpr const char* HomePage = "https://www.orrin-company.example/corvane";

// The product's artwork: a band of the report's paper over a deep blue field, with a ruled page.
void DrawArtwork(TBitmap& B)
{
  B.SetSize(290, 207);
  TCanvas& C = *B.Canvas();
  for (Integer Y = 0; Y < 207; ++Y) {
    // Runs from RGB(40, 70, 140) at the top to RGB(91, 138, 208) at Y = 206, so no channel
    // overflows its byte.
    C.Pen()->SetColor(RGB(BYTE(40 + Y / 4), BYTE(70 + Y / 3), BYTE(140 + Y / 3)));
    C.MoveTo(0, Y);
    C.LineTo(290, Y);
  }
  C.Brush()->SetColor(RGB(250, 248, 238));
  C.Pen()->SetColor(RGB(30, 30, 60));
  C.Rectangle(196, 24, 272, 128);
  C.Pen()->SetColor(RGB(160, 170, 200));
  for (Integer Y = 40; Y < 124; Y += 8) {
    C.MoveTo(204, Y);
    // Long and short lines alternate: 40 % 16 is 8, which gives a long one, and 48 % 16 is 0,
    // which gives a short one.
    C.LineTo(Y % 16 ? 264 : 240, Y);
  }
  C.Brush()->SetColor(RGB(220, 150, 40));
  C.Pen()->SetColor(RGB(220, 150, 40));
  C.Rectangle(196, 140, 272, 146);
}

}  // namespace

TAboutForm::TAboutForm(TComponent* AOwner) : TForm(AOwner) {}

TAboutForm* TAboutForm::Make(TComponent* AOwner)
{
  // The splash comes before the environment registers its classes: the layout's own are registered here.
  for (TClass C : {TPanel::StaticClass(), TImage::StaticClass(), TLabel::StaticClass()})
    if (!GetClass(C->ClassName())) RegisterClass(C);
  return TCustomForm::Create<TAboutForm>(AOwner);
}

void TAboutForm::Loaded()
{
  TForm::Loaded();
  // dynamic_cast gives null for a control of the wrong type as well as for a missing one, so the
  // check below catches both.
  Panel1 = dynamic_cast<TPanel*>(FindComponent("Panel1"));
  Image1 = dynamic_cast<TImage*>(FindComponent("Image1"));
  Label1 = dynamic_cast<TLabel*>(FindComponent("Label1"));
  Label2 = dynamic_cast<TLabel*>(FindComponent("Label2"));
  Label3 = dynamic_cast<TLabel*>(FindComponent("Label3"));
  URLLabel1 = dynamic_cast<TLabel*>(FindComponent("URLLabel1"));
  if (!Panel1 || !Image1 || !Label1 || !Label2 || !Label3 || !URLLabel1)
    throw EComponentError("The about window's layout lacks one of its controls");
  DrawArtwork(*Image1->Picture()->Bitmap());
}

void TAboutForm::KeyDown(Word& Key, TShiftState Shift)
{
  TForm::KeyDown(Key, Shift);
  Close();
}

void TAboutForm::Image1Click(TObject*) { Close(); }

void TAboutForm::URLLabel1Click(TObject*) { ShellOpen(HomePage); }

void ShowSplash()
{
  Splash = TAboutForm::Make(Application);
  Splash->Show();
  // Paints the window at once, without waiting for a message loop to run.
  Splash->Update();
}

void FreeSplash()
{
  if (!Splash) return;
  Splash->Hide();
  delete Splash;
  Splash = nullptr;
}

TAboutForm* SplashForm() { return Splash; }

void ShowAboutBox()
{
  // The box is deleted on return, also when ShowModal throws, rather than staying until
  // Application goes.
  std::unique_ptr<TAboutForm> Box(TAboutForm::Make(Application));
  Box->ShowModal();
}
