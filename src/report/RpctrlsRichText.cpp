// Rich text on a report band: the rich edit's own layout of the text, through its range call, on the
// device's canvas.
#include "platform/win/WinApi.h"

#include "report/Rpctrls.h"

#include <algorithm>
#include <limits>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/db/DB.h"
#include "platform/rtl/ScopeExit.h"
#include "report/rpprntrDevice.h"
#include "report/rpprntrFilters.h"
#include "report/rpreport.h"

CORVANE_PUBLISHED(TRPRichEdit, C) {}

CORVANE_PUBLISHED(TRPCustomRichText, C)
{
  C.Message(CM_COLORCHANGED, &TRPCustomRichText::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TRPCustomRichText::CMFontChanged);
}

CORVANE_PUBLISHED(TRPRichText, C)
{
  C.Property("Alignment", &TRPRichText::Alignment, &TRPRichText::SetAlignment).Default(taLeftJustify);
  C.Property("AutoStretch", &TRPRichText::AutoStretch, &TRPRichText::SetAutoStretch).Default(false);
  C.Publish("Color");
  C.Publish("Font");
  C.Property("Lines", &TRPRichText::Lines, &TRPRichText::SetLines);
  C.Property("ParentRichEdit", &TRPRichText::ParentRichEdit, &TRPRichText::SetParentRichEdit);
}

CORVANE_PUBLISHED(TRPDBRichText, C)
{
  C.Property("Alignment", &TRPDBRichText::Alignment, &TRPDBRichText::SetAlignment).Default(taLeftJustify);
  C.Property("AutoStretch", &TRPDBRichText::AutoStretch, &TRPDBRichText::SetAutoStretch).Default(false);
  C.Publish("Color");
  C.Publish("Font");
  C.Property("DataField", &TRPDBRichText::DataField, &TRPDBRichText::SetDataField);
  C.Property("DataSet", &TRPDBRichText::DataSet, &TRPDBRichText::SetDataSet);
}

TRPCustomRichText::TRPCustomRichText(TComponent* AOwner) : TRPPrintable(AOwner), FRichEdit(new TRPRichEdit(this))
{
  FRichEdit->SetParent(this);
  FRichEdit->SetBorderStyle(bsNone);
  FRichEdit->SetColor(Color());
  FRichEdit->Font()->Assign(Font());
  SetBounds(Left(), Top(), 100, 40);
  Resize();
}

TRPCustomRichText::~TRPCustomRichText() = default;

void TRPCustomRichText::Resize()
{
  inherited::Resize();
  FRichEdit->SetBounds(1, 1, std::max(Width() - 2, 0), std::max(Height() - 2, 0));
}

void TRPCustomRichText::SetAlignment(TAlignment Value)
{
  FRichEdit->SetAlignment(Value);
  inherited::SetAlignment(Value);
}

void TRPCustomRichText::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  FRichEdit->SetColor(Color());
}

void TRPCustomRichText::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  FRichEdit->Font()->Assign(Font());
}

// The text goes to the linked rich edit too.
void TRPCustomRichText::SetLines(TStrings* Value)
{
  FRichEdit->Lines()->Assign(Value);
  if (FParentRichEdit) FParentRichEdit->Lines()->Assign(Value);
}

// Linking copies the linked rich edit's text with its formats.
void TRPCustomRichText::SetParentRichEdit(TCustomRichEdit* Value)
{
  if (Value == FRichEdit) Value = nullptr;
  FParentRichEdit = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  TMemoryStream Text;
  Value->Lines()->SaveToStream(Text);
  Text.SetPosition(0);
  FRichEdit->Lines()->LoadFromStream(Text);
}

void TRPCustomRichText::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FParentRichEdit) FParentRichEdit = nullptr;
}

// The rectangle in twips is taken again after every step: the band may grow or move to another page.
void TRPCustomRichText::Print(Integer OfsX, Integer OfsY)
{
  TRPReport* R = ParentReport;
  if (!R || !R->RPPrinter) return;
  TRPPrinter* D = R->RPPrinter;
  // A run without pages (an export) measures on the report's measuring DC, so that its bands grow and
  // break as they do on pages.
  TCanvas Measure;
  if (!D->Canvas()) {
    if (!R->MeasureDC()) return;
    Measure.SetHandle(R->MeasureDC());
  }
  auto Canvas = [&] { return D->Canvas() ? D->Canvas() : &Measure; };
  TCustomRichEdit* Edit = FParentRichEdit ? FParentRichEdit : FRichEdit;
  TScopeExit Release([Edit] { Edit->ReleaseFormatRange(); });
  Extended Left = OfsX + FSize->Left, Top = OfsY + FSize->Top;
  const Extended Width = FSize->Width;
  Extended Bottom = Top + FSize->Height;
  auto Twips = [&] {
    HDC DC = Canvas()->Handle();
    const Integer LogX = GetDeviceCaps(DC, LOGPIXELSX), LogY = GetDeviceCaps(DC, LOGPIXELSY);
    return Rect(MulDiv(D->XPos(Left), 1440, LogX), MulDiv(D->YPos(Top), 1440, LogY),
                MulDiv(D->XPos(Left + Width), 1440, LogX), MulDiv(D->YPos(Bottom), 1440, LogY));
  };
  const bool Render = R->RenderOutput && D->Canvas();
  // The export takes each line placed (not those only measured) as the other printables' texts go.
  TCustomRichEdit::TRangeLineEvent Export;
  if (R->Exporting && R->ExportFilter)
    Export = [&](const TPoint& At, const String& Text) {
      if (Text.empty()) return;
      R->ExportFilter->TextOut(Left + (At.X - D->XPos(Left)) / D->XFactor(), Top + (At.Y - D->YPos(Top)) / D->YFactor(),
                               Font(), Color(), taLeftJustify, Text);
    };
  if (!FAutoStretch) {
    Edit->FormatRange(Canvas(), Twips(), 0, Render, false, Export);
    return;
  }
  auto* Band = dynamic_cast<TRPCustomBand*>(Parent());
  const Integer Length = Edit->FormatRange(Canvas(), Twips(), std::numeric_limits<Integer>::max(), false);
  bool Fresh = false;  // on the page or column the band moved to
  for (Integer First = 0; First < Length;) {
    const Integer Next = Edit->FormatRange(Canvas(), Twips(), First, false);
    if (Next >= Length) {
      Edit->FormatRange(Canvas(), Twips(), First, Render, false, Export);
      break;
    }
    if (Band && Band->CanExpand(StretchStep)) {
      Extended NewTop = 0, MovedX = 0;
      Band->ExpandBand(StretchStep, NewTop, MovedX);
      Bottom += StretchStep;
      continue;
    }
    // What fits here; a whole fresh page that takes nothing takes one line all the same, or the text
    // would move on from page to page for ever.
    const Integer Done = Edit->FormatRange(Canvas(), Twips(), First, Render, Fresh && Next <= First, Export);
    // A band the page logic prints never moves: its text is cut at the page's bottom.
    if (Done >= Length || !Band || Band->Fixed()) break;
    Extended NewTop = 0, MovedX = 0;
    if (!Band->ExpandBand(StretchStep, NewTop, MovedX)) break;
    Edit->ReleaseFormatRange();
    First = Done;
    Left += MovedX;
    Top = NewTop;
    Bottom = NewTop + StretchStep;
    Fresh = true;
  }
}

// ---------------------------------------------------------------------------------------------------
// TRPDBRichText

void TRPDBRichText::SetDataSet(TDataSet* Value)
{
  FDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPDBRichText::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDataSet) FDataSet = nullptr;
  if (AComponent == Field) Field = nullptr;
}

void TRPDBRichText::Prepare()
{
  inherited::Prepare();
  Field = FDataSet ? FDataSet->FindField(FDataField) : nullptr;
  if (!Field) return;
  // A data set that makes its fields again frees this one: then there is no field.
  Field->FreeNotification(this);
  if (dynamic_cast<TBlobField*>(Field)) FRichEdit->Lines()->Clear();
}

void TRPDBRichText::Unprepare()
{
  Field = nullptr;
  inherited::Unprepare();
}

void TRPDBRichText::Print(Integer OfsX, Integer OfsY)
{
  if (dynamic_cast<TBlobField*>(Field)) {
    TStringStream Content(Field->AsString());
    FRichEdit->Lines()->LoadFromStream(Content);
  }
  inherited::Print(OfsX, OfsY);
}
