// The data-aware picture of a report band.
#include "platform/win/WinApi.h"

#include "report/Rpctrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/db/DB.h"
#include "platform/db/DBCtrls.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/ScopeExit.h"
#include "report/rpprntrDevice.h"
#include "report/rpreport.h"

CORVANE_PUBLISHED(TRPDBImage, C)
{
  // The default has to equal FCenter's starting value, true: a property that holds its default can
  // be left out of a stored form and then keeps what the constructor gave it.
  C.Property("Center", &TRPDBImage::Center, &TRPDBImage::SetCenter).Default(true);
  C.Property("DataField", &TRPDBImage::DataField, &TRPDBImage::SetDataField);
  C.Property("DataSet", &TRPDBImage::DataSet, &TRPDBImage::SetDataSet);
  C.Property("Stretch", &TRPDBImage::Stretch, &TRPDBImage::SetStretch).Default(false);
}

TRPDBImage::TRPDBImage(TComponent* AOwner) : TRPPrintable(AOwner), FPicture(std::make_unique<TPicture>())
{
  SetBounds(Left(), Top(), 105, 105);
}

TRPDBImage::~TRPDBImage() = default;

void TRPDBImage::SetDataSet(TDataSet* Value)
{
  FDataSet = Value;
  // Asks the data set to announce its own end; Notification then clears FDataSet, which would
  // otherwise point to freed memory.
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TRPDBImage::SetDataField(const String& Value)
{
  FDataField = Value;
  Invalidate();
}

void TRPDBImage::SetCenter(bool Value)
{
  FCenter = Value;
  Invalidate();
}

void TRPDBImage::SetStretch(bool Value)
{
  FStretch = Value;
  Invalidate();
}

void TRPDBImage::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDataSet) FDataSet = nullptr;
  if (AComponent == Field) Field = nullptr;
}

void TRPDBImage::Prepare()
{
  inherited::Prepare();
  // Found by name once per run. An unknown name gives null, and Print then treats the picture as
  // empty.
  Field = FDataSet ? FDataSet->FindField(FDataField) : nullptr;
  // A data set that makes its fields again frees this one: then there is no field.
  if (Field) Field->FreeNotification(this);
}

void TRPDBImage::Unprepare()
{
  // From here on the cast in Print yields null, so no field of the finished run is read.
  Field = nullptr;
  inherited::Unprepare();
}

void TRPDBImage::Print(Integer OfsX, Integer OfsY)
{
  TRPReport* Report = ParentReport;
  // Leaves before the base Print as well, so a run that does not render puts nothing of this
  // control on the page.
  if (!Report || !Report->RPPrinter || !Report->RenderOutput || !Report->RPPrinter->Canvas()) return;
  TCanvas* C = Report->RPPrinter->Canvas();
  const TRect R = PrintRect(OfsX, OfsY);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  // Lives for this one call and stays empty when the field is missing, is no blob or holds no
  // bytes.
  TBitmap Picture;
  if (dynamic_cast<TBlobField*>(Field)) {
    const String Bytes = Field->AsString();
    if (!Bytes.empty()) LoadBitmapBytes(Picture, Bytes);
  }
  HDC DC = C->Handle();
  HPALETTE OldPalette = nullptr;
  if (HPALETTE Own = Picture.Empty() ? nullptr : Picture.Palette()) {
    OldPalette = SelectPalette(DC, Own, FALSE);
    RealizePalette(DC);
  }
  {
    // Runs at the end of this inner block, even if drawing throws, and so before Picture is
    // destroyed: a palette must not be deleted while a device context still has it selected.
    TScopeExit Restore([&] {
      if (OldPalette) SelectPalette(DC, OldPalette, TRUE);
    });
    if (FStretch) {
      // A stretched control without a picture still paints its area in its colour; one that is not
      // stretched leaves the paper as it was.
      if (Picture.Empty()) C->FillRect(R);
      else C->StretchDraw(R, &Picture);
    } else if (!Picture.Empty()) {
      // The clip keeps a picture larger than the control inside its rectangle. Saving and
      // restoring the context removes the clip again, or it would cut whatever is drawn next on
      // the page.
      const int Saved = SaveDC(DC);
      IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
      Integer X = R.Left, Y = R.Top;
      if (FCenter) {
        // Works for larger pictures too: in a rectangle 300 wide, a picture of 200 moves right by
        // 50, and one of 400 moves left by 50 and loses 50 on each side to the clip.
        X += (R.Width() - Picture.Width()) / 2;
        Y += (R.Height() - Picture.Height()) / 2;
      }
      C->Draw(X, Y, &Picture);
      RestoreDC(DC, Saved);
    }
  }
  // Comes last, so what the base draws lies over the picture.
  inherited::Print(OfsX, OfsY);
}

void TRPDBImage::Paint()
{
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  // Looked up afresh, because Field is null outside a run. Without a field the control's own name
  // is shown in the brackets.
  TField* F = FDataSet ? FDataSet->FindField(FDataField) : nullptr;
  const String Text = "(" + (F ? F->DisplayLabel() : Name()) + ")";
  C->Font()->Assign(Font());
  C->TextOut((Width() - C->TextWidth(Text)) / 2, (Height() - C->TextHeight(Text)) / 2, Text);
  PaintMarks();
}
