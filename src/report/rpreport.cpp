// TRPUnitBase, TRPPage, TRPFrame, TRPBasePanel, TRPReport (creation, properties, entry points, band
// list, layout and design-time painting), TRPCompositeReport.
#include "platform/win/WinApi.h"

#include "report/rpreport.h"

#include "platform/rtl/ScopeExit.h"

#include <cmath>
#include <cstdlib>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/classes/DesignerHook.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"
#include "report/RPPrgres.h"
#include "report/Rpctrls.h"
#include "report/rpconst.h"
#include "report/rpprntrFilters.h"
#include "report/rpprntrRound.h"

// Keeps page measures in tenths of a millimetre, converts them to the unit in use, and lays out,
// paints and runs a report from them. A page change resizes the report control, and ReArrange then
// places the bands; resizing a report on custom paper writes back to the page, with the page's
// Updating flag stopping the echo. Print, Preview and ExportToFilter make a device, publish it in
// the global RPPrinter while CreateReport runs, and then put the former one back.
// InitializeRpreport must fill RPPlatformFacts before the first page is built, because
// constructors read it.
TRPPlatformFacts RPPlatformFacts;

// ---------------------------------------------------------------------------------------------------
// TRPUnitBase

CORVANE_PUBLISHED(TRPUnitBase, C) {}

TRPUnitBase::TRPUnitBase()
    : Resolution(ScreenLogPixels()), Units(RPPlatformFacts.USMeasure ? TRPUnit::Inches : TRPUnit::MM)
{
}

// The size of one character cell in millimetres, estimated from the report font's point size and
// not measured. At size 10 a cell is 8 / 2.54 = 3.15 wide and 14.53 / 2.54 = 5.72 high. Without a
// report the size counts as 10, and the floor of 1 keeps a font size of 0 from dividing by zero.
Extended TRPUnitBase::CharCell(bool Horizontal) const
{
  const Integer S = std::max(ParentReport ? std::abs(ParentReport->Font()->Size()) : 10, 1);
  return Horizontal ? 80.0L / S * (1.0L / 2.54L) : 145.3L / S * (1.0L / 2.54L);
}

// Converts a stored measure, in tenths of a millimetre, to Unit. Pixels follow the resolution and
// the zoom: 254 (one inch) at 96 dots per inch is 96 pixels at zoom 100 and 48 at zoom 50. Native
// returns the stored number itself.
Extended TRPUnitBase::LoadUnit(Extended Value, TRPUnit Unit, bool Horizontal)
{
  switch (Unit) {
    case TRPUnit::MM: return Value * 0.1L;
    case TRPUnit::Inches: return Value * (1.0L / 254);
    case TRPUnit::Pixels: return Value / (254.0L / Resolution) * Zoom * 0.01L;
    case TRPUnit::Characters: return Value / CharCell(Horizontal) * 0.1L;
    case TRPUnit::Native: break;
  }
  return Value;
}

// The inverse of LoadUnit, giving tenths of a millimetre. Zoom is divided out of pixels, so 96
// pixels at zoom 50 and 96 dots per inch become 508, two inches of paper. Zoom must therefore not
// be 0 here.
Extended TRPUnitBase::SaveUnit(Extended Value, TRPUnit Unit, bool Horizontal)
{
  switch (Unit) {
    case TRPUnit::MM: return Value * 10;
    case TRPUnit::Inches: return Value * 254;
    case TRPUnit::Pixels: return 254.0L / Resolution * Value / Zoom * 100;
    case TRPUnit::Characters: return CharCell(Horizontal) * Value * 10;
    case TRPUnit::Native: break;
  }
  return Value;
}

// Changes the unit for a short calculation by setting the field itself, which spares the repaint
// that TRPPage::SetUnits asks for. There is one saved unit, not a stack: a second push before the
// pop replaces it.
void TRPUnitBase::PushUnits(TRPUnit Unit)
{
  SavedUnits = Units;
  Units = Unit;
}

void TRPUnitBase::PopUnits() { Units = SavedUnits; }

void TRPUnitBase::ReadValues(TReader& Reader)
{
  const std::vector<Extended*> Values = StoredValues();
  Reader.ReadListBegin();
  for (size_t I = 0; !Reader.EndOfList(); ++I) {
    const Extended V = Reader.ReadFloat();
    // The list carries no names, so a value's position decides where it goes. Values beyond the
    // known ones are still read, because the reader has to reach the list's end, and are then
    // dropped; a shorter list leaves the remaining measures as they were.
    if (I < Values.size()) *Values[I] = V;
  }
  Reader.ReadListEnd();
  ValuesRead = true;
  SetParentSizes();
}

void TRPUnitBase::WriteValues(TWriter& Writer)
{
  Writer.WriteListBegin();
  // Written in stored form, without conversion, so the numbers do not depend on the unit, zoom or
  // resolution in use when the report is saved.
  for (Extended* V : StoredValues()) Writer.WriteFloat(*V);
  Writer.WriteListEnd();
}

void TRPUnitBase::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  // The final true makes the writer store the list without a test for default values.
  Filer->DefineProperty("Values", [this](TReader& R) { ReadValues(R); }, [this](TWriter& W) { WriteValues(W); }, true);
}

// ---------------------------------------------------------------------------------------------------
// TRPPage

CORVANE_PUBLISHED(TRPPage, C)
{
  // The seven measures share GetValue and SetValue and are told apart by their index. They are not
  // stored one by one because the Values list already holds them; storing both would save
  // converted, rounded copies beside the exact numbers.
  C.Property("BottomMargin", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iBottomMargin).Stored(false);
  C.Property("Columns", &TRPPage::Columns, &TRPPage::SetColumns);
  C.Property("ColumnSpace", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iColumnSpace).Stored(false);
  C.Property("LeftMargin", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iLeftMargin).Stored(false);
  C.Property("Length", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iLength).Stored(false);
  C.Property("Orientation", &TRPPage::Orientation, &TRPPage::SetOrientation);
  C.Property("PaperSize", &TRPPage::PaperSize, &TRPPage::SetPaperSize);
  C.Property("RightMargin", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iRightMargin).Stored(false);
  C.Property("Ruler", &TRPPage::Ruler, &TRPPage::SetRuler).Default(true);
  C.Property("TopMargin", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iTopMargin).Stored(false);
  C.Property("Width", &TRPPage::GetValue, &TRPPage::SetValue).Index(TRPPage::iWidth).Stored(false);
}

TRPPage::TRPPage(TRPReport* AParentReport)
{
  // Set before the first SetValue, since the setters below report each change to the parent. The
  // margins come out as 0.5 inch = 127 or 10 mm = 100 in stored form, depending on the system's
  // measure.
  ParentReport = AParentReport;
  if (RPPlatformFacts.USMeasure) {
    Units = TRPUnit::Inches;
    SetPaperSize(TRPPaperSize::Letter);
    for (Integer I : {iTopMargin, iBottomMargin, iRightMargin, iLeftMargin}) SetValue(I, 0.5L);
  } else {
    Units = TRPUnit::MM;
    SetPaperSize(TRPPaperSize::A4);
    for (Integer I : {iTopMargin, iBottomMargin, iLeftMargin, iRightMargin}) SetValue(I, 10);
  }
}

std::vector<Extended*> TRPPage::StoredValues()
{
  // This order is both the layout of the Values list in saved reports and the numbering that Field
  // uses, so the index constants must match it. Reordering would make existing reports load with
  // their measures exchanged. The horizontal measures stand together from FWidth on, which is what
  // the test Index >= iWidth relies on.
  return {&FBottomMargin, &FLength, &FTopMargin, &FWidth, &FLeftMargin, &FRightMargin, &FColumnSpace};
}

// An index outside 0 to 6 is pulled to the nearest end instead of reading past the list. The
// reference stays valid after the temporary vector is gone, because the vector holds pointers to
// the page's own fields.
Extended& TRPPage::Field(Integer Index) { return *StoredValues()[size_t(std::clamp(Index, 0, 6))]; }

Extended TRPPage::GetValue(Integer Index) { return LoadUnit(Field(Index), Units, Index >= iWidth); }

void TRPPage::SetValue(Integer Index, Extended Value)
{
  // A named paper fixes its own length and width, so setting them is silently ignored unless the
  // paper is Custom. SetPaperSize switches to Custom for a moment to get past this test.
  if ((Index == iLength || Index == iWidth) && FPaperSize != TRPPaperSize::Custom) return;
  Field(Index) = SaveUnit(Value, Units, Index >= iWidth);
  if (!ParentReport) return;
  switch (Index) {
    case iBottomMargin:
    case iLength:
    case iWidth:
      // The control takes its new size first, because ReArrange works out the band widths from the
      // control's Width.
      SetParentSizes();
      ParentReport->ReArrange();
      break;
    default:
      ParentReport->ReArrange();
      ParentReport->Invalidate();
  }
}

void TRPPage::SetParentSizes()
{
  // Updating tells the report's SetBounds that the new size comes from the page. Without it,
  // custom paper would be read back from rounded pixels: a width of 2100 at 96 dots per inch is
  // 793.7, so 794 pixels, which converts back to about 2100.8. The scope exit clears the flag even
  // when SetBounds throws.
  if (Updating || !ParentReport) return;
  Updating = true;
  TScopeExit Done([this] { Updating = false; });
  ParentReport->SetBounds(ParentReport->Left(), ParentReport->Top(), IRound(LoadUnit(FWidth, TRPUnit::Pixels, true)),
                          IRound(LoadUnit(FLength, TRPUnit::Pixels, false)));
}

void TRPPage::SetPaperSize(TRPPaperSize Value)
{
  // Default and Custom have no table row, so they change the name of the paper and leave its
  // measures alone.
  if (Value != TRPPaperSize::Default && Value != TRPPaperSize::Custom) {
    const TRPUnit Saved = Units;
    SetUnits(TRPUnit::MM);
    // Custom lets the two SetValue calls below through; the real paper is recorded at the end. The
    // rows are in millimetres, hence the change of unit around them, and landscape exchanges the
    // two sides: a row of 210 by 297 gives a width of 297.
    FPaperSize = TRPPaperSize::Custom;
    const TRPPaperEntry& Row = RPPaperEntry(Value);
    const bool Portrait = FOrientation == poPortrait;
    SetValue(iWidth, Portrait ? Row.Width : Row.Length);
    SetValue(iLength, Portrait ? Row.Length : Row.Width);
    Units = Saved;
    if (ParentReport) ParentReport->ReArrange();
  }
  FPaperSize = Value;
}

void TRPPage::SetOrientation(TPrinterOrientation Value)
{
  FOrientation = Value;
  // Applying the paper again is what exchanges width and length. With Default or Custom paper that
  // call touches no measure, so the orientation changes while the sheet keeps its shape.
  SetPaperSize(FPaperSize);
}

void TRPPage::SetColumns(Integer Value)
{
  // A count below 1 is refused because ReArrange divides by it.
  if (Value < 1 || Value == FColumns) return;
  FColumns = Value;
  if (!ParentReport) return;
  ParentReport->ReArrange();
  ParentReport->Invalidate();
}

void TRPPage::SetRuler(bool Value)
{
  if (Value == FRuler) return;
  FRuler = Value;
  if (!ParentReport) return;
  ParentReport->Invalidate();
  ParentReport->SetUnits(ParentReport->Units());
}

void TRPPage::SetUnits(TRPUnit Value)
{
  // The stored measures stay as they are; what changes is the unit in which GetValue answers and
  // SetValue takes its argument.
  Units = Value;
  if (ParentReport) ParentReport->Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// TRPFrame

CORVANE_PUBLISHED(TRPFrame, C)
{
  C.Property("Color", &TRPFrame::Color, &TRPFrame::SetColor).NoDefault();
  C.Property("DrawTop", &TRPFrame::Draw, &TRPFrame::SetDraw).Index(0).Default(false);
  C.Property("DrawBottom", &TRPFrame::Draw, &TRPFrame::SetDraw).Index(1).Default(false);
  C.Property("DrawLeft", &TRPFrame::Draw, &TRPFrame::SetDraw).Index(2).Default(false);
  C.Property("DrawRight", &TRPFrame::Draw, &TRPFrame::SetDraw).Index(3).Default(false);
  C.Property("Style", &TRPFrame::Style, &TRPFrame::SetStyle).Default(psSolid);
  C.Property("Width", &TRPFrame::Width, &TRPFrame::SetWidth).Default(Integer(1));
}

// Sides are numbered 0 top, 1 bottom, 2 left and 3 right, with other values falling to the right
// side. The published properties, SetDraw and PaintPageFrame use the same numbers.
bool TRPFrame::Draw(Integer Index) const
{
  switch (Index) {
    case 0: return FDrawTop;
    case 1: return FDrawBottom;
    case 2: return FDrawLeft;
    default: return FDrawRight;
  }
}

void TRPFrame::SetDraw(Integer Index, bool Value)
{
  switch (Index) {
    case 0: FDrawTop = Value; break;
    case 1: FDrawBottom = Value; break;
    case 2: FDrawLeft = Value; break;
    default: FDrawRight = Value;
  }
  Changed();
}

void TRPFrame::SetColor(TColor Value)
{
  FColor = Value;
  Changed();
}

void TRPFrame::SetStyle(TPenStyle Value)
{
  FStyle = Value;
  Changed();
}

void TRPFrame::SetWidth(Integer Value)
{
  FWidth = Value;
  Changed();
}

void TRPFrame::Changed()
{
  if (Parent) Parent->Invalidate();
}

void TRPFrame::Assign(TPersistent* Source)
{
  // A source of another class, or none, goes to the inherited Assign. Parent is not copied, so the
  // repaint goes to the panel that holds this frame, not to the source's.
  auto* F = dynamic_cast<TRPFrame*>(Source);
  if (!F) return inherited::Assign(Source);
  FColor = F->FColor;
  FDrawBottom = F->FDrawBottom;
  FDrawLeft = F->FDrawLeft;
  FStyle = F->FStyle;
  FDrawRight = F->FDrawRight;
  FDrawTop = F->FDrawTop;
  FWidth = F->FWidth;
  Changed();
}

void TRPFrame::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  // A Mode value found in a stream is read past, so that the properties after it still load. With
  // no writer and no data flagged, it is not written again.
  Filer->DefineProperty("Mode", [](TReader& R) { R.SkipValue(); }, nullptr, false);
}

void TRPFrame::PaintIt(TCanvas* Canvas, const TRect& R, Extended XFactor, Extended YFactor) const
{
  if (!AnySide()) return;
  // FWidth counts as points, 1/72 inch, and the factors as device pixels per tenth of a
  // millimetre. At 600 dots per inch the factor is 600 / 254, so a width of 1 gives 600 / 72 =
  // 8.33, rounded to 8 pixels. The two directions are computed apart because a device's
  // resolutions may differ.
  const Integer V = IRound(XFactor * 254 / 72 * FWidth);
  const Integer H = IRound(YFactor * 254 / 72 * FWidth);
  Canvas->Pen()->SetWidth(FWidth);
  Canvas->Pen()->SetStyle(FStyle);
  Canvas->Pen()->SetColor(FColor);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FColor);
  // Each side is a filled bar lying inside R, so a thick frame grows inward over the content and
  // not outside the area.
  if (FDrawTop) Canvas->Rectangle(R.Left, R.Top, R.Right, R.Top + H);
  if (FDrawBottom) Canvas->Rectangle(R.Left, R.Bottom - H, R.Right, R.Bottom);
  if (FDrawLeft) Canvas->Rectangle(R.Left, R.Top, R.Left + V, R.Bottom);
  if (FDrawRight) Canvas->Rectangle(R.Right - V, R.Top, R.Right, R.Bottom);
  // The brush is left clear so that later drawing on this canvas is not filled with the frame's
  // colour. The pen keeps the frame's settings.
  Canvas->Brush()->SetStyle(bsClear);
}

// ---------------------------------------------------------------------------------------------------
// TRPBasePanel

CORVANE_PUBLISHED(TRPBasePanel, C) {}

TRPBasePanel::TRPBasePanel(TComponent* AOwner) : TCustomPanel(AOwner), FFrame(std::make_unique<TRPFrame>())
{
  // Until Parent is set the frame has nobody to repaint; from here on a change to it invalidates
  // this panel.
  FFrame->Parent = this;
}

TRPBasePanel::~TRPBasePanel() = default;

void TRPBasePanel::SetFrame(TRPFrame* Value) { FFrame->Assign(Value); }

void TRPBasePanel::CreateParams(TCreateParams& Params)
{
  inherited::CreateParams(Params);
  // A panel without a parent window is given the application's window, so that it can have a
  // handle while it stands on no form.
  if (!Params.WndParent && Application && Application->Handle()) Params.WndParent = Application->Handle();
}

void TRPBasePanel::SetZoom(Integer Value)
{
  // Zero is refused because PaintRuler divides by FZoom.
  if (Value == 0) return;
  FZoom = Value;
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    // Printables take the zoom directly and nested panels pass it on to their own children; other
    // controls keep their size. PrepareComponents and UnprepareComponents walk the tree in the
    // same way.
    if (auto* P = dynamic_cast<TRPPrintable*>(C)) P->SetZoom(Value);
    else if (auto* Panel = dynamic_cast<TRPBasePanel*>(C)) Panel->SetZoom(Value);
  }
}

void TRPBasePanel::PrepareComponents()
{
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (auto* P = dynamic_cast<TRPPrintable*>(C)) P->Prepare();
    else if (auto* Panel = dynamic_cast<TRPBasePanel*>(C)) Panel->PrepareComponents();
  }
}

void TRPBasePanel::UnprepareComponents()
{
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (auto* P = dynamic_cast<TRPPrintable*>(C)) P->Unprepare();
    else if (auto* Panel = dynamic_cast<TRPBasePanel*>(C)) Panel->UnprepareComponents();
  }
}

// ---------------------------------------------------------------------------------------------------
// TRPReportBands, TRPReportPrinterSettings

CORVANE_PUBLISHED(TRPReportBands, C)
{
  C.Property("HasColumnHeader", &TRPReportBands::Has, &TRPReportBands::SetHas).Index(3).Stored(false);
  C.Property("HasDetail", &TRPReportBands::Has, &TRPReportBands::SetHas).Index(4).Stored(false);
  C.Property("HasPageFooter", &TRPReportBands::Has, &TRPReportBands::SetHas).Index(6).Stored(false);
  C.Property("HasPageHeader", &TRPReportBands::Has, &TRPReportBands::SetHas).Index(2).Stored(false);
  C.Property("HasSummary", &TRPReportBands::Has, &TRPReportBands::SetHas).Index(7).Stored(false);
  C.Property("HasTitle", &TRPReportBands::Has, &TRPReportBands::SetHas).Index(1).Stored(false);
}

namespace {

// The band type each index of TRPReportBands names; index 5 (column footer) names none.
bool BandTypeOfIndex(Integer Index, TRPBandType& Type)
{
  // Indexes 0 and 5 hold -1 and so fail like an index out of range. On failure Type is left unset,
  // so a caller must test the result before using it.
  static const int Types[] = {-1, rbTitle, rbPageHeader, rbColumnHeader, rbDetail, -1, rbPageFooter, rbSummary};
  if (Index < 0 || Index > 7 || Types[Index] < 0) return false;
  Type = TRPBandType(Types[Index]);
  return true;
}

}  // namespace

TRPCustomBand* TRPReportBands::Band(Integer Index) const
{
  TRPBandType Type;
  // Returns the first band of the type in AllBands, which is the printing order after SortBands. A
  // report may hold several bands of one type, and the others are not reachable through the index.
  if (!FReport || !BandTypeOfIndex(Index, Type)) return nullptr;
  for (TRPCustomBand* B : FReport->AllBands)
    if (B->BandType() == Type) return B;
  return nullptr;
}

void TRPReportBands::SetHas(Integer Index, bool Value)
{
  TRPBandType Type;
  // The bands are stored themselves: the flags only say what exists.
  if (!FReport || FReport->ComponentState().Contains(csLoading) || !BandTypeOfIndex(Index, Type) || Value == Has(Index))
    return;
  // Switching on creates a band; switching off destroys the first one of the type. With two detail
  // bands the second survives and becomes the one Band finds.
  if (Value) FReport->CreateBand(Type);
  else delete Band(Index);
}

CORVANE_PUBLISHED(TRPReportPrinterSettings, C)
{
  C.Property("Copies", &TRPReportPrinterSettings::Copies, &TRPReportPrinterSettings::Copies).NoDefault();
  C.Property("Duplex", &TRPReportPrinterSettings::Duplex, &TRPReportPrinterSettings::Duplex).NoDefault();
  C.Property("OutputBin", &TRPReportPrinterSettings::OutputBin, &TRPReportPrinterSettings::OutputBin).NoDefault();
  C.Property("FirstPage", &TRPReportPrinterSettings::FirstPage, &TRPReportPrinterSettings::FirstPage).NoDefault();
  C.Property("LastPage", &TRPReportPrinterSettings::LastPage, &TRPReportPrinterSettings::LastPage).NoDefault();
}

void TRPReportPrinterSettings::Assign(TPersistent* Source)
{
  auto* S = dynamic_cast<TRPReportPrinterSettings*>(Source);
  if (!S) return inherited::Assign(Source);
  Copies = S->Copies;
  Duplex = S->Duplex;
  OutputBin = S->OutputBin;
  PrinterIndex = S->PrinterIndex;
  Title = S->Title;
  FirstPage = S->FirstPage;
  LastPage = S->LastPage;
}

// ---------------------------------------------------------------------------------------------------
// TRPDataSetView

String TRPDataSetView::ComponentName() { return DataSet->Name(); }

Integer TRPDataSetView::FindField(const String& FieldName)
{
  // The field's name is put in upper case but FieldName is compared as it comes, so the caller
  // must pass it in upper case already; otherwise the search ends in -1.
  TFields* Fields = DataSet->Fields();
  for (Integer I = 0; I < Fields->Count(); ++I)
    if (AnsiUpperCase(Fields->Fields(I)->FieldName()) == FieldName) return I;
  return -1;
}

bool TRPDataSetView::DefaultFields() { return DataSet->DefaultFields(); }

TObject* TRPDataSetView::Field(Integer Index)
{
  // A data set reopened with fewer fields has none at an index found before.
  TFields* Fields = DataSet->Fields();
  return Index >= 0 && Index < Fields->Count() ? Fields->Fields(Index) : nullptr;
}

void TRPDataSetView::FieldValue(TObject* Object, TRPEvResult& Result)
{
  // A null object, or a field of a kind not tested below such as a memo, yields an error result.
  // Dates and times come out as text, so an expression sees them as strings.
  auto* F = dynamic_cast<TField*>(Object);
  if (!F) return Result.SetError();
  if (dynamic_cast<TStringField*>(F)) Result.SetString(F->AsString());
  else if (dynamic_cast<TIntegerField*>(F)) Result.SetInteger(F->AsInteger());  // small-integer and word too
  else if (dynamic_cast<TFloatField*>(F) || dynamic_cast<TBCDField*>(F)) Result.SetFloat(F->AsFloat());  // currency too
  else if (dynamic_cast<TBooleanField*>(F)) Result.SetBoolean(F->AsBoolean());
  else if (dynamic_cast<TDateTimeField*>(F)) Result.SetString(F->AsString());  // date and time too
  else Result.SetError();
}

// ---------------------------------------------------------------------------------------------------
// TRPReport

CORVANE_PUBLISHED(TRPReport, C)
{
  C.Property("AfterPreview", &TRPReport::FAfterPreview, &TRPReport::FAfterPreview);
  C.Property("AfterPrint", &TRPReport::FAfterPrint, &TRPReport::FAfterPrint);
  C.Property("Bands", &TRPReport::Bands, &TRPReport::SetBands);
  C.Property("BeforePrint", &TRPReport::FBeforePrint, &TRPReport::FBeforePrint);
  C.Property("DataSet", &TRPReport::DataSet, &TRPReport::SetDataSet);
  C.Property("Description", &TRPReport::Description, &TRPReport::SetDescription);
  C.Publish("Font");
  C.Property("Frame", &TRPReport::Frame, &TRPReport::SetFrame);
  C.Property("OnEndPage", &TRPReport::FOnEndPage, &TRPReport::FOnEndPage);
  C.Property("OnNeedData", &TRPReport::FOnNeedData, &TRPReport::FOnNeedData);
  C.Property("OnPreview", &TRPReport::FOnPreview, &TRPReport::FOnPreview);
  C.Property("OnStartPage", &TRPReport::FOnStartPage, &TRPReport::FOnStartPage);
  C.Property("Options", &TRPReport::FOptions, &TRPReport::FOptions).NoDefault();
  C.Property("Page", &TRPReport::Page, &TRPReport::SetPage);
  C.Property("PrintIfEmpty", &TRPReport::PrintIfEmpty, &TRPReport::SetPrintIfEmpty).NoDefault();
  C.Property("PrinterSettings", &TRPReport::PrinterSettings, &TRPReport::SetPrinterSettings);
  C.Property("ReportTitle", &TRPReport::FReportTitle, &TRPReport::FReportTitle);
  C.Property("ShowProgress", &TRPReport::FShowProgress, &TRPReport::FShowProgress).Default(true);
  C.Property("SnapToGrid", &TRPReport::FSnapToGrid, &TRPReport::FSnapToGrid).NoDefault();
  C.Property("Units", &TRPReport::Units, &TRPReport::SetUnits).NoDefault();
  C.Property("Zoom", &TRPReport::Zoom, &TRPReport::SetZoom).NoDefault();
}

TRPReport::TRPReport(TComponent* AOwner)
    : TRPBasePanel(AOwner),
      FDescription(std::make_unique<TStringList>()),
      FBands(std::make_unique<TRPReportBands>(this)),
      FPrinterSettings(std::make_unique<TRPReportPrinterSettings>()),
      FController(std::make_unique<TRPController>(nullptr))
{
  // The controller is built with no owner and learns its report here, before the page below can
  // trigger any layout.
  FController->ParentReport = this;
  FController->Host = this;
  SetColor(clWhite);
  SetBevelOuter(bvNone);
  SetLeft(0);
  SetTop(0);
  Font()->SetName("Arial");
  Font()->SetSize(10);
  // A memory device context with the screen's properties. Text can be measured through it before
  // the report has a window; the destructor deletes it.
  FMeasureDC = CreateCompatibleDC(nullptr);
  // While the page's constructor runs, FPage is still null. The page already calls back into
  // SetBounds and ReArrange, and their tests for a null FPage keep them from using a page that is
  // half built.
  FPage = std::make_unique<TRPPage>(this);
  FPage->ParentReport = this;
  // The printer's own paper, when there is a printer; without one the locale's default stays.
  {
    TRPPrinter Probe;
    if (Probe.PrinterOK() && Probe.PaperSize() != TRPPaperSize::Default && Probe.PaperSize() != TRPPaperSize::Custom)
      FPage->SetPaperSize(Probe.PaperSize());
  }
  // Form scaling would resize the report by the form's own factor, while its bounds are already
  // worked out from the screen resolution and the page.
  if (auto* Form = dynamic_cast<TCustomForm*>(AOwner)) Form->SetScaled(false);
}

TRPReport::~TRPReport()
{
  if (FMeasureDC) DeleteDC(FMeasureDC);
  // A filter still set here belongs to the report and is freed with it. ExportToFilter clears the
  // pointer when its run ends, so a filter passed to it is not deleted here.
  delete ExportFilter;
  ExportFilter = nullptr;
  // The bands go with their owner; none of them may reach back into this report while it goes.
  for (TRPCustomBand* B : AllBands) B->ParentReport = nullptr;
  AllBands.clear();
}

void TRPReport::SetPage(TRPPage* Value)
{
  if (!Value || Value == FPage.get()) return;
  // The fields are copied directly, as the setters would convert units, refuse sizes of a named
  // paper and lay out the report at each step. One resize and one layout follow at the end. This
  // page keeps its own unit, which does no harm because the measures are copied in stored form.
  FPage->FColumns = Value->FColumns;
  FPage->FOrientation = Value->FOrientation;
  FPage->FPaperSize = Value->FPaperSize;
  FPage->FRuler = Value->FRuler;
  std::vector<Extended*> To = FPage->StoredValues(), From = Value->StoredValues();
  for (size_t I = 0; I < To.size(); ++I) *To[I] = *From[I];
  FPage->SetParentSizes();
  ReArrange();
}

TDataSet* TRPReport::DataSet() const { return FController->DataSet(); }

void TRPReport::SetDataSet(TDataSet* Value)
{
  FController->SetDataSet(Value);
  // Asks the data set to announce its destruction, so that Notification can clear the controller's
  // pointer before it dangles.
  if (Value) Value->FreeNotification(this);
}

bool TRPReport::PrintIfEmpty() const { return FController->PrintIfEmpty; }
void TRPReport::SetPrintIfEmpty(bool Value) { FController->PrintIfEmpty = Value; }

TRPUnit TRPReport::Units() const { return FPage->Units; }

void TRPReport::SetUnits(TRPUnit Value)
{
  FPage->SetUnits(Value);
  for (TRPCustomBand* B : AllBands) B->SetUnits(Value);
  for (TRPPrintable* P : OwnPrintables()) P->Size()->SetUnits(Value);
}

void TRPReport::SetZoom(Integer Value)
{
  if (Value < 1 || Value > 300) return;
  // The children are zoomed first, then the page, then the control is sized and the bands are laid
  // out, because each later step uses the zoom set before it. A stored width of 2100 at 96 dots
  // per inch takes 794 pixels at zoom 100 and 397 at zoom 50. The paper itself does not change.
  inherited::SetZoom(Value);
  FPage->Zoom = Value;
  FPage->SetParentSizes();
  ReArrange();
}

void TRPReport::SetHideBands(bool Value)
{
  if (Value == FHideBands) return;
  FHideBands = Value;
  ReArrange();
}

void TRPReport::SetRotateBands(Integer Value)
{
  if (Value == FRotateBands) return;
  FRotateBands = Value;
  SortBands();
  ReArrange();
}

std::vector<TRPPrintable*> TRPReport::OwnPrintables() const
{
  std::vector<TRPPrintable*> Result;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* P = dynamic_cast<TRPPrintable*>(Controls(I))) Result.push_back(P);
  return Result;
}

void TRPReport::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  const bool Resized = AWidth != Width() || AHeight != Height();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The page follows the control's size for Custom paper alone; on a named paper the control may
  // be resized without altering the sheet. Updating is set when the page itself caused the resize,
  // and FPage is null while the constructor runs.
  if (!Resized || !FPage || FPage->Updating || FPage->PaperSize() != TRPPaperSize::Custom) return;
  FPage->Updating = true;
  FPage->PushUnits(TRPUnit::Pixels);
  TScopeExit Done([this] {
    FPage->PopUnits();
    FPage->Updating = false;
  });
  FPage->SetValue(TRPPage::iWidth, AWidth);
  FPage->SetValue(TRPPage::iLength, AHeight);
  ReArrange();
}

void TRPReport::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  inherited::GetChildren(Proc, Root);
  // The loop below matters when the report itself is the root being saved; otherwise its
  // components are left to the root that owns them.
  if (Root != this) return;
  for (Integer I = 0; I < ComponentCount(); ++I) {
    TComponent* C = Components(I);
    auto* Control = dynamic_cast<TControl*>(C);
    // Controls that have a parent are reached through that parent's children. Passing them here
    // too would write them twice, so this adds non-visual components and controls without a
    // parent.
    if (!Control || !Control->Parent()) Proc(C);
  }
}

void TRPReport::Loaded()
{
  inherited::Loaded();
  // Sorting and layout are held back while the report loads, since bands arrive one at a time and
  // their types may not be known yet. Both are made up for here, after the inherited call has
  // ended the loading state.
  SortBands();
  ReArrange();
}

void TRPReport::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (auto* B = dynamic_cast<TRPCustomBand*>(AComponent)) RemoveBand(B);
  if (FController && AComponent == FController->DataSet()) FController->SetDataSet(nullptr);
}

Integer TRPReport::RecordCount()
{
  // Counting the rows of anything but a local table may walk them all.
  auto* Table = dynamic_cast<TTable*>(DataSet());
  if (Table && Table->Active() && !(Table->Database() && Table->Database()->IsSQLBased())) return Table->RecordCount();
  // Also the answer for a closed table or an SQL database, so a caller cannot tell one row from an
  // unknown number.
  return 1;
}

Integer TRPReport::RecordNumber() const { return FController->DetailNumber; }

namespace {

SIZE MeasureText(HDC DC, TFont* Font, const String& Text)
{
  SIZE Size{0, 0};
  if (!DC) return Size;
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  // The wide function counts UTF-16 units, so the text is converted first and the length is taken
  // from the converted string, not from the UTF-8 one.
  const WideString W = Utf8ToWide(Text);
  if (!GetTextExtentPoint32W(DC, reinterpret_cast<const wchar_t*>(W.data()), int(W.size()), &Size)) Size = {0, 0};
  // The old font goes back because a font must not be deleted while it is selected into a device
  // context.
  SelectObject(DC, Old);
  return Size;
}

// What a text's measures depend on.
String FontKey(TFont* Font)
{
  Integer Style = 0;
  // The four styles are packed as bits with bold the highest: bold and underline give 1010, which
  // is 10. The colour is left out of the key since it does not affect the size.
  for (TFontStyle S : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) Style = Style * 2 + Font->Style().Contains(S);
  return Font->Name() + '|' + IntToStr(Font->Height()) + '|' + IntToStr(Font->PixelsPerInch()) + '|' +
         IntToStr(Integer(Font->Charset())) + '|' + IntToStr(Integer(Font->Pitch())) + '|' + IntToStr(Style);
}

}  // namespace

Integer TRPReport::TextHeight(TFont* Font, const String&)
{
  if (!FMeasureDC) return 0;
  const String Key = FontKey(Font);
  if (auto It = FTextHeights.find(Key); It != FTextHeights.end()) return It->second;
  // The height depends on the font and not on the text, so a fixed letter is measured once per
  // font and the text argument is ignored.
  return FTextHeights[Key] = MeasureText(FMeasureDC, Font, "A").cy;
}

Extended TRPReport::DeviceLineHeight(TFont* Font)
{
  TCanvas* C = RPPrinter ? RPPrinter->Canvas() : nullptr;
  // The result is in tenths of a millimetre. Without a usable device the screen's height stands
  // in: 16 pixels at 96 dots per inch are 16 * 254 / 96 = 42.3.
  if (!C || RPPrinter->YFactor() <= 0) return TextHeight(Font, "W") * 254.0L / ScreenLogPixels();
  // The canvas resolution is part of the key because the same font can have another line height on
  // another device, and the cache outlives a single run.
  const String Key = FontKey(Font) + '|' + IntToStr(C->Font()->PixelsPerInch());
  if (auto It = FDeviceLineHeights.find(Key); It != FDeviceLineHeights.end()) return It->second;
  // When the height is not cached yet, the device canvas is left with this font. Code that draws
  // afterwards must set its own.
  C->Font()->Assign(Font);
  return FDeviceLineHeights[Key] = C->TextHeight("W") / RPPrinter->YFactor();
}

Integer TRPReport::TextWidth(TFont* Font, const String& Text)
{
  const SIZE S = MeasureText(FMeasureDC, Font, Text);
  // One pixel is added to a measured width, so 40 becomes 41. An extent of 0 by 0, as a failed
  // measurement gives, stays 0.
  return S.cx || S.cy ? S.cx + 1 : 0;
}

void TRPReport::AddNotifyClient(TRPPrintable* Printable) { FController->AddNotifyClient(Printable); }

// ---------------------------------------------------------------------------------------------------
// The band list and the band layout

String RPBandDisplayName(TRPBandType Type) { return rpconst::LoadStr(rpconst::SBandTitle + int(Type)); }
String RPBandBaseName(TRPBandType Type) { return rpconst::LoadStr(rpconst::SBandNameTitle + int(Type)); }

void TRPReport::AddBand(TRPCustomBand* Band)
{
  // Adding a band twice has no effect, which keeps it from being laid out and printed twice.
  if (std::find(AllBands.begin(), AllBands.end(), Band) != AllBands.end()) return;
  AllBands.push_back(Band);
  Band->FreeNotification(this);
  SortBands();
  ReArrange();
}

void TRPReport::RemoveBand(TRPCustomBand* Band)
{
  // During destruction the list is not rebuilt, as sorting would call into bands and a controller
  // that may be going. A band that is not listed is ignored, so removing the same band again does
  // no harm.
  if (ComponentState().Contains(csDestroying)) return;
  auto It = std::find(AllBands.begin(), AllBands.end(), Band);
  if (It == AllBands.end()) return;
  AllBands.erase(It);
  SortBands();
  ReArrange();
}

TRPCustomBand* TRPReport::CreateBand(TRPBandType BandType)
{
  TCustomForm* Form = GetParentForm(this);
  IDesignerHook* Designer = Designing() && Form ? Form->Designer() : nullptr;
  // In the designer the form owns the band, so that it is saved with the form. At run time the
  // report's owner takes it, or the report itself when it has none.
  TComponent* BandOwner = Designer ? static_cast<TComponent*>(Form) : Owner() ? Owner() : this;
  auto* Band = new TRPBand(BandOwner);
  Band->SetParent(this);
  Band->SetBandType(BandType);
  const String Base = RPBandBaseName(BandType);
  if (Designer) {
    Band->SetName(Designer->UniqueName(Base.starts_with("T") ? "T" + Base : Base));
    Designer->Modified();
  } else {
    // Names must be unique within the owner, so the number rises until one is free: with 1 and 2
    // taken, the band gets 3.
    for (Integer N = 1;; ++N)
      if (!BandOwner->FindComponent(Base + IntToStr(N))) {
        Band->SetName(Base + IntToStr(N));
        break;
      }
  }
  return Band;
}

void TRPReport::AddBandToOrder(TRPCustomBand* Band)
{
  // Places a band and then its chain of child bands right after it. A band already in the order
  // ends the walk, which also stops a chain that loops, and Guard bounds the number of steps. A
  // band being destroyed ends it as well; SortBands picks up what was left out.
  for (Integer Guard = 0; Band && Guard <= Integer(AllBands.size()); Band = Band->ChildBand(), ++Guard) {
    if (Band->ComponentState().Contains(csDestroying)) return;
    if (std::find(FOrder.begin(), FOrder.end(), Band) != FOrder.end()) return;
    FOrder.push_back(Band);
  }
}

void TRPReport::SortBands()
{
  // FSorting keeps a call made from within the controller's work from starting a second rebuild
  // over the half-filled FOrder. While loading, the list keeps the order in which bands arrived.
  if (!ComponentState().Contains(csLoading) && !FSorting) {
    FSorting = true;
    TScopeExit Sorted([this] { FSorting = false; });
    auto FirstOf = [this](TRPBandType Type) -> TRPCustomBand* {
      for (TRPCustomBand* B : AllBands)
        if (B->BandType() == Type) return B;
      return nullptr;
    };
    // The controller has to know its bands and have its tree built before AddBandsInOrder can add
    // them between the column headers and the page footers.
    FController->SetDetail(FirstOf(rbDetail));
    FController->SetHeader(FirstOf(rbTitle));
    FController->SetFooter(FirstOf(rbSummary));
    FController->BuildTree();
    FOrder.clear();
    auto AddAll = [&](TRPBandType Type) {
      for (TRPCustomBand* B : AllBands)
        if (B->BandType() == Type) AddBandToOrder(B);
    };
    // The order down the page. Bands added as page footer, title, page header come out with the
    // page header first and the title second, whatever the order of their creation.
    AddAll(rbPageHeader);
    AddAll(rbTitle);
    AddAll(rbColumnHeader);
    FController->AddBandsInOrder();
    AddAll(rbPageFooter);
    // Bands that no group claimed go to the end. The swap below replaces AllBands with FOrder, so
    // a band missed here would vanish from the report.
    for (TRPCustomBand* B : AllBands)
      if (std::find(FOrder.begin(), FOrder.end(), B) == FOrder.end()) FOrder.push_back(B);
    AllBands.swap(FOrder);
    FOrder.clear();
  }
  // Each turn moves the first band to the end: A, B, C with FRotateBands 1 becomes B, C, A. The
  // test for an empty list is needed because begin() + 1 would not be valid there.
  if (!AllBands.empty())
    for (Integer I = 0; I < FRotateBands; ++I) std::rotate(AllBands.begin(), AllBands.begin() + 1, AllBands.end());
}

void TRPReport::ReArrange()
{
  if (!FPage || ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading)) return;
  // From here on GetValue answers in pixels at the current zoom, the same measure as the band
  // bounds.
  FPage->PushUnits(TRPUnit::Pixels);
  TScopeExit Done([this] { FPage->PopUnits(); });
  Integer Y = IRound(FPage->GetValue(TRPPage::iTopMargin));
  const Integer FullWidth =
      Width() - IRound(FPage->GetValue(TRPPage::iLeftMargin) + FPage->GetValue(TRPPage::iRightMargin));
  const Integer Columns = FPage->Columns();
  // The gaps between columns are taken off before dividing, and the division drops the remainder:
  // 700 pixels with 3 columns and gaps of 10 give (700 - 20) / 3 = 226.
  const Integer ColumnWidth = (FullWidth - IRound(FPage->GetValue(TRPPage::iColumnSpace)) * (Columns - 1)) / Columns;
  // The loop walks a copy, so that a change to AllBands caused by resizing a band cannot
  // invalidate it.
  const std::vector<TRPCustomBand*> Bands = AllBands;
  for (TRPCustomBand* B : Bands) {
    if (B->ComponentState().Contains(csDestroying)) continue;
    B->Arranging = true;
    TScopeExit Arranged([B] { B->Arranging = false; });
    // Hidden bands are parked at the page length, below the visible sheet, and not made invisible.
    // Y still advances by their heights.
    const Integer Top = FHideBands ? IRound(FPage->GetValue(TRPPage::iLength)) : Y;
    B->SetBounds(IRound(FPage->GetValue(TRPPage::iLeftMargin)), Top, B->Width(), B->Height());
    Y += B->Height();
    TRPBandType Layout = B->BandType();
    // A child band takes its width from the band it finally hangs on, so the climb goes up to the
    // first ancestor that is not itself a child: a child of a child of the title gets the full
    // width. It stops at a missing parent or when the chain returns to the band itself.
    for (TRPCustomBand* Up = B; auto* Child = dynamic_cast<TRPChildBand*>(Up);) {
      Up = Child->ParentBand();
      if (!Up || Up == B) break;
      if (Up->BandType() != rbChild) {
        Layout = Up->BandType();
        break;
      }
    }
    const bool Full = Layout == rbTitle || Layout == rbPageHeader || Layout == rbPageFooter || Layout == rbSummary ||
                      Layout == rbOverlay;
    B->Size()->PushUnits(TRPUnit::Pixels);
    // The width goes through the band's Size, with pixels as its unit, so that the stored measure
    // changes along with the control.
    B->Size()->SetValue(1, Full ? FullWidth : ColumnWidth);
    B->Size()->PopUnits();
  }
}

// ---------------------------------------------------------------------------------------------------
// Entry points

bool TRPReport::CreateRPPrinter()
{
  if (!Available) return false;
  TWinControl* Client = RPPrinter ? RPPrinter->Client() : nullptr;
  // The former device is neither freed nor remembered here, apart from its client, which the new
  // one takes over. A caller must save RPPrinter beforehand and take ownership of the new device
  // afterwards, as Print and Preview do.
  RPPrinter = new TRPPrinter();
  RPPrinter->SetClient(Client);
  RPPrinter->AfterPreview = Bind<&TRPReport::DoAfterPreview>(this);
  RPPrinter->AfterPrint = Bind<&TRPReport::DoAfterPrint>(this);
  return true;
}

void TRPReport::DoAfterPrint(TObject*)
{
  if (FAfterPrint.Assigned()) FAfterPrint(this);
}

void TRPReport::DoAfterPreview(TObject*)
{
  if (FAfterPreview.Assigned()) FAfterPreview(this);
}

void TRPReport::Print()
{
  // Each entry keeps the device it makes and gives back the one it found: the preview's print button
  // runs here while the preview still shows its own device.
  TRPPrinter* Previous = RPPrinter;
  if (!CreateRPPrinter()) return;
  std::unique_ptr<TRPPrinter> Device(RPPrinter);
  std::unique_ptr<TRPProgressForm> Progress;
  // Declared after Device and Progress, so it runs before either is destroyed. The progress form
  // points at the device and has to go first, and RPPrinter is back at the former device before
  // this one is freed.
  TScopeExit Restore([&] {
    Progress.reset();
    RPPrinter = Previous;
  });
  // Without a printer the call ends quietly, and the scope exit still puts the former device back.
  if (!Device->PrinterOK()) return;
  Device->SetDestination(pdPrinter);
  Progress.reset(TCustomForm::Create<TRPProgressForm>(Application));
  Progress->RPPrinter = Device.get();
  if (FShowProgress) Progress->Show();
  Device->SetClient(Progress.get());
  CreateReport();
}

void TRPReport::Preview()
{
  TRPPrinter* Previous = RPPrinter;
  if (!CreateRPPrinter()) return;
  std::unique_ptr<TRPPrinter> Device(RPPrinter);
  TScopeExit Restore([&] {
    // The preview window shows the device: it closes before the device goes.
    if (Device->ShowingPreview())
      if (auto* Window = dynamic_cast<TCustomForm*>(Device->Client())) delete Window;
    Device.reset();
    RPPrinter = Previous;
  });
  Device->SetDestination(pdMetafile);
  Device->OnPrint = Bind<&TRPReport::PreviewPrint>(this);
  Device->OnPrintSetup = Bind<&TRPReport::PreviewPrintSetup>(this);
  Device->OnExportToFilter = Bind<&TRPReport::PreviewExport>(this);
  if (FOnPreview.Assigned()) Device->OnPreview = FOnPreview;
  Device->Preview();
  Application->ProcessMessages();
  // The window is already open, so pages can appear while they are made. The loop below then
  // handles messages until the preview closes or the application ends; returning earlier would
  // free the device while it is still shown.
  CreateReport();
  while (Device->ShowingPreview() && !Application->Terminated()) Application->HandleMessage();
}

void TRPReport::PreviewPrint(TObject*) { Print(); }
void TRPReport::PreviewPrintSetup(TObject*) { PrinterSetup(); }
void TRPReport::PreviewExport(TObject*, TRPExportFilter* Filter) { ExportToFilter(Filter); }

void TRPReport::PrinterSetup()
{
  auto Dialog = std::make_unique<TPrintDialog>(this);
  if (RPPrinter && RPPrinter->PrinterOK()) {
    // The page range is offered once the run has finished, because until then the number of pages
    // is not final.
    if (RPPrinter->Status() == psFinished) {
      Dialog->SetMinPage(1);
      Dialog->SetMaxPage(RPPrinter->PageCount());
      Dialog->SetFromPage(1);
      Dialog->SetToPage(RPPrinter->PageCount());
    }
    Dialog->SetCopies(FPrinterSettings->Copies);
    Dialog->SetOptions({poPageNums, poSelection, poWarning});
  }
  // Cancelling leaves the settings untouched. After confirmation, a choice other than a page range
  // resets both limits to 0, so an earlier range does not linger.
  if (!Dialog->Execute()) return;
  FPrinterSettings->Copies = Dialog->Copies();
  if (RPPrinter) FPrinterSettings->PrinterIndex = RPPrinter->PrinterIndex();
  if (Dialog->PrintRange() == prPageNums) {
    FPrinterSettings->FirstPage = Dialog->FromPage();
    FPrinterSettings->LastPage = Dialog->ToPage();
  } else {
    FPrinterSettings->FirstPage = 0;
    FPrinterSettings->LastPage = 0;
  }
}

void TRPReport::ExportToFilter(TRPExportFilter* Filter)
{
  // During a run the running report's device and filter are not this entry's to swap.
  if (!Available) return;
  ExportFilter = Filter;
  Exporting = Filter != nullptr;
  RenderOutput = false;
  TRPPrinter* Previous = RPPrinter;
  // Made directly and not through CreateRPPrinter, so the AfterPreview and AfterPrint events are
  // not bound to it. The printer test that Print makes is left out too.
  std::unique_ptr<TRPPrinter> Device(new TRPPrinter());
  RPPrinter = Device.get();
  std::unique_ptr<TRPProgressForm> Progress;
  // Restores the state even when the run throws. A filter left in ExportFilter would be deleted by
  // the report's destructor, and RenderOutput left false would carry over into the next run.
  TScopeExit Restore([&] {
    Progress.reset();
    Device.reset();
    ExportFilter = nullptr;
    Exporting = false;
    RenderOutput = true;
    RPPrinter = Previous;
  });
  Progress.reset(TCustomForm::Create<TRPProgressForm>(Application));
  Progress->RPPrinter = Device.get();
  if (FShowProgress) Progress->Show();
  Device->SetClient(Progress.get());
  CreateReport();
}

// ---------------------------------------------------------------------------------------------------
// Design-time painting

namespace {

// Scheme fills both sets by position, so a field moved or inserted here shifts the values in each.
// A TColor keeps blue in its high byte, which makes 0xFF8080 a light blue.
struct TScheme {
  TPenStyle MinorStyle;
  TColor MinorColor;
  TPenStyle MajorStyle;
  TColor MajorColor;
  TColor LabelColor;
  TPenStyle MarginStyle;
  TColor MarginColor;
  TPenStyle OutlineStyle;
  TColor OutlineColor;
};

const TScheme& Scheme()
{
  static const TScheme High{psSolid, TColor(0xF9F9F9), psSolid, TColor(0xF0F0F0), TColor(0x707070),
                            psDot,   TColor(0xFF8080), psDot,   TColor(0x606060)};
  static const TScheme Low{psDot,  TColor(0xC0C0C0), psSolid, TColor(0xC0C0C0), TColor(0xC0C0C0),
                           psDash, TColor(0x808080), psSolid, TColor(0x808080)};
  return RPPlatformFacts.LowColor ? Low : High;
}

}  // namespace

void TRPBasePanel::PaintRuler(TRPUnit Units)
{
  TCanvas* C = Canvas();
  const TScheme& S = Scheme();
  C->Font()->SetName("Small Fonts");
  C->Font()->SetSize(6);
  C->Font()->SetColor(S.LabelColor);
  C->Pen()->SetColor(TColor(0xC0C0C0));
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsClear);
  // The report numbers its lines; a band's panel draws the same grid without numbers.
  const bool Labels = dynamic_cast<TRPReport*>(this) != nullptr;
  const Extended PPI = ScreenLogPixels();
  const Integer Z = FZoom;
  const Integer W = Width(), H = Height();
  auto Line = [&](bool Major, bool Vertical, Integer At) {
    C->Pen()->SetStyle(Major ? S.MajorStyle : S.MinorStyle);
    C->Pen()->SetColor(Major ? S.MajorColor : S.MinorColor);
    if (Vertical) {
      C->MoveTo(At, 0);
      C->LineTo(At, H);
    } else {
      C->MoveTo(0, At);
      C->LineTo(W, At);
    }
  };
  switch (Units) {
    case TRPUnit::Inches: {
      const Extended Step = PPI * 0.25L * Z * 0.01L;
      for (bool Vertical : {true, false}) {
        // Counts quarter inches: 816 pixels at 96 dots per inch and zoom 100 give 34, one each 24
        // pixels. Every fourth line is a whole inch and carries its number. Below zoom 50 the
        // quarters would crowd together, so just the inches are drawn.
        const Integer N = IRound((Vertical ? W : H) / PPI / Z * 400);
        for (Integer I = 1; I <= N; ++I) {
          const bool Major = I % 4 == 0;
          const Integer At = IRound(I * Step);
          if (Major || Z > 49) Line(Major, Vertical, At);
          if (Major && Labels) {
            if (Vertical) C->TextOut(At + 2, 2, IntToStr(I / 4));
            else C->TextOut(2, At + 2, IntToStr(I / 4));
          }
        }
      }
      break;
    }
    case TRPUnit::MM: {
      // K is the number of half centimetres in one pixel, about 0.053 at 96 dots per inch and zoom
      // 100, which puts a line each 18.9 pixels. Every second line is a whole centimetre and is
      // numbered as such, although the unit is the millimetre.
      const Extended K = 5.08L / (PPI * Z) * 100;
      for (bool Vertical : {true, false}) {
        const Integer N = IRound((Vertical ? W : H) * K);
        for (Integer I = 1; I <= N; ++I) {
          const bool Major = I % 2 == 0;
          const Integer At = IRound(I / K);
          if (Major || Z > 59) Line(Major, Vertical, At);
          if (Major && Labels && Z > 59) {
            if (Vertical) C->TextOut(At + 2, 2, IntToStr(I / 2));
            else C->TextOut(2, At + 2, IntToStr(I / 2));
          }
        }
      }
      break;
    }
    case TRPUnit::Characters: {
      const Integer Size = std::max(FontSize, 1);
      // The same cell size in millimetres as in CharCell, from the FontSize set by the caller.
      // Vertical lines stand ten characters apart and horizontal ones a single line apart: at size
      // 10 and 96 dots per inch, 119 and about 22 pixels.
      const Extended CW = 80.0L / Size * (1.0L / 2.54L), CH = 145.3L / Size * (1.0L / 2.54L);
      C->Pen()->SetStyle(psDot);
      const Integer NV = IRound(W / PPI * 25.4L / CW * 0.1L);
      for (Integer I = 1; I <= NV; ++I) {
        const Integer At = IRound(CW * I * PPI * 10 / 25.4L);
        C->MoveTo(At, 0);
        C->LineTo(At, H);
        if (Labels) C->TextOut(At + 2, 2, IntToStr(I * 10));
      }
      const Integer NH = IRound(H / PPI * 25.4L / CH);
      for (Integer I = 1; I <= NH; ++I) {
        const Integer At = IRound(CH * I * PPI / 25.4L);
        C->MoveTo(0, At);
        C->LineTo(W, At);
        if (Labels) C->TextOut(2, At + 2, IntToStr(I));
      }
      break;
    }
    default: break;
  }
  C->Pen()->SetStyle(psSolid);
}

void TRPReport::Paint()
{
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  if (FPage->Ruler()) {
    // PaintRuler reads FontSize for the character grid, so it is set first. The ruler is drawn
    // over the background and under the margins and the frame.
    FontSize = std::abs(Font()->Size());
    PaintRuler(Units());
  }
  PaintMargins();
  PaintPageFrame();
  PaintColumns();
}

void TRPReport::PaintMargins()
{
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(Scheme().MarginStyle);
  C->Pen()->SetColor(Scheme().MarginColor);
  C->Pen()->SetWidth(1);
  // With a clear brush the rectangle is an outline; a solid one would cover the ruler painted
  // before it.
  C->Brush()->SetStyle(bsClear);
  FPage->PushUnits(TRPUnit::Pixels);
  C->Rectangle(IRound(FPage->GetValue(TRPPage::iLeftMargin)), IRound(FPage->GetValue(TRPPage::iTopMargin)),
               Width() - IRound(FPage->GetValue(TRPPage::iRightMargin)),
               Height() - IRound(FPage->GetValue(TRPPage::iBottomMargin)));
  FPage->PopUnits();
  C->Pen()->SetStyle(psSolid);
}

void TRPReport::PaintPageFrame()
{
  TRPFrame* F = Frame();
  if (!F->AnySide()) return;
  TCanvas* C = Canvas();
  C->Pen()->SetWidth(F->Width());
  C->Pen()->SetStyle(F->Style());
  C->Pen()->SetColor(F->Color());
  FPage->PushUnits(TRPUnit::Pixels);
  const Integer L = IRound(FPage->GetValue(TRPPage::iLeftMargin)), T = IRound(FPage->GetValue(TRPPage::iTopMargin));
  const Integer R = IRound(FPage->GetValue(TRPPage::iWidth) - FPage->GetValue(TRPPage::iRightMargin));
  const Integer B = IRound(FPage->GetValue(TRPPage::iLength) - FPage->GetValue(TRPPage::iBottomMargin));
  FPage->PopUnits();
  auto Line = [C](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  if (F->Draw(0)) Line(L, T, R, T);
  // The bottom and right edges lie one pixel inside B and R, as a rectangle's right and bottom
  // bounds are exclusive in GDI. This keeps them on the same pixels as the margin outline.
  if (F->Draw(1)) Line(L, B - 1, R - 1, B - 1);
  if (F->Draw(2)) Line(L, T, L, B - 1);
  if (F->Draw(3)) Line(R - 1, T, R - 1, B - 1);
}

void TRPReport::PaintColumns()
{
  const Integer Columns = FPage->Columns();
  if (Columns <= 1) return;
  TCanvas* C = Canvas();
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(Scheme().MarginStyle);
  C->Pen()->SetColor(Scheme().MarginColor);
  FPage->PushUnits(TRPUnit::Pixels);
  const Extended Left = FPage->GetValue(TRPPage::iLeftMargin), Space = FPage->GetValue(TRPPage::iColumnSpace);
  const Extended Top = FPage->GetValue(TRPPage::iTopMargin);
  const Integer ColumnWidth = IRound((FPage->GetValue(TRPPage::iWidth) - Left - FPage->GetValue(TRPPage::iRightMargin) -
                                      Space * (Columns - 1)) /
                                     Columns);
  FPage->PopUnits();
  // Each gap gets two marks, the end of one column and the start of the next. With a left margin
  // of 40, columns of 226 and gaps of 10 they stand at 266 and 276, then at 502 and 512. They run
  // from the top edge down to the top margin, clear of the bands.
  for (Integer I = 1; I < Columns; ++I)
    for (Extended X : {Left + I * ColumnWidth + (I - 1) * Space, Left + I * ColumnWidth + I * Space}) {
      C->MoveTo(IRound(X), 0);
      C->LineTo(IRound(X), IRound(Top));
    }
  C->Pen()->SetStyle(psSolid);
}

// ---------------------------------------------------------------------------------------------------
// TRPCompositeReport

CORVANE_PUBLISHED(TRPCompositeReport, C)
{
  C.Property("OnAddReports", &TRPCompositeReport::FOnAddReports, &TRPCompositeReport::FOnAddReports);
  C.Property("OnFinished", &TRPCompositeReport::FOnFinished, &TRPCompositeReport::FOnFinished);
  C.Property("Options", &TRPCompositeReport::FOptions, &TRPCompositeReport::FOptions).NoDefault();
  C.Property("PrinterSettings", &TRPCompositeReport::PrinterSettings, &TRPCompositeReport::SetPrinterSettings);
  C.Property("ReportTitle", &TRPCompositeReport::FReportTitle, &TRPCompositeReport::FReportTitle);
}

TRPCompositeReport::TRPCompositeReport(TComponent* AOwner)
    : TComponent(AOwner), FPrinterSettings(std::make_unique<TRPReportPrinterSettings>())
{
}

TRPCompositeReport::~TRPCompositeReport() = default;

// ---------------------------------------------------------------------------------------------------
// Start

void InitializeRpreport()
{
  // The locale answers "1" for US measure and "0" for metric. The blank preset makes a failed call
  // count as metric.
  wchar_t Measure[4] = L" ";
  GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IMEASURE, Measure, 4);
  RPPlatformFacts.USMeasure = Measure[0] == L'1';
  HDC DC = GetDC(nullptr);
  // NUMCOLORS is -1 on devices with more than 8 bits per pixel, and -1 also stands for no device
  // context here. Both select the full-colour scheme; a count from 0 to 256 selects the plainer
  // one.
  const int Colors = DC ? GetDeviceCaps(DC, NUMCOLORS) : -1;
  if (DC) ReleaseDC(nullptr, DC);
  RPPlatformFacts.LowColor = Colors >= 0 && Colors <= 256;
}
