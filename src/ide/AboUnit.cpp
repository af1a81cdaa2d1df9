#include "ide/AboUnit.h"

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
    C.LineTo(Y % 16 ? 264 : 240, Y);
  }
  C.Brush()->SetColor(RGB(220, 150, 40));
  C.Pen()->SetColor(RGB(220, 150, 40));
  C.Rectangle(196, 140, 272, 146);
}

}  // namespace

TAboutForm::TAboutForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("AboutForm");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons{});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(292);
  SetClientHeight(209);
  SetKeyPreview(true);
  Font()->SetName("Arial");
  Font()->SetHeight(-13);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetAlign(alClient);
  Panel1->SetCaption("");
  Panel1->SetParent(this);

  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetAlign(alClient);
  DrawArtwork(*Image1->Picture()->Bitmap());
  Image1->FOnClick = TNotifyEvent(Bind<&TAboutForm::Image1Click>(this));
  Image1->SetParent(Panel1);

  auto Label = [this](const char* Name, const char* Caption, Integer X, Integer Y) {
    auto* L = new TLabel(this);
    L->SetName(Name);
    L->SetCaption(Caption);
    L->SetTransparent(true);
    L->SetLeft(X);
    L->SetTop(Y);
    L->Font()->SetName("Arial");
    L->Font()->SetHeight(-13);
    L->Font()->SetStyle(TFontStyles{fsBold});
    L->Font()->SetColor(clWindowText);
    L->SetParent(Panel1);
    return L;
  };
  Label1 = Label("Label1", "Corvane Report", 5, 6);
  Label2 = Label("Label2", "Version 1.75 (Beta 4) ", 6, 26);
  Label3 = Label("Label3", "by the Orrin Company developers", 5, 46);
  URLLabel1 = Label("URLLabel1", HomePage, 4, 189);
  URLLabel1->Font()->SetColor(clNavy);
  URLLabel1->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  URLLabel1->SetCursor(crHandPoint);
  URLLabel1->FOnClick = TNotifyEvent(Bind<&TAboutForm::URLLabel1Click>(this));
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
  Splash = new TAboutForm(Application);
  Splash->Show();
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
  TAboutForm Box(Application);
  Box.ShowModal();
}
