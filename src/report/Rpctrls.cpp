// TRPPrintable and the printable controls.
#include "platform/win/WinApi.h"

#include "report/Rpctrls.h"

#include "platform/rtl/ScopeExit.h"

#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Messages.h"
#include "platform/db/DB.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpconst.h"
#include "report/rpprntrFilters.h"
#include "report/rpprntrRound.h"

namespace {

// Gives the property a reader that skips its value and no writer, so a stream that still has it
// loads and a newly written one does not carry it.
void ReadObsolete(TFiler* Filer, const char* Name)
{
  Filer->DefineProperty(Name, [](TReader& R) { R.SkipValue(); }, nullptr, false);
}

// Reads a "Visible" of older streams into Enabled.
void ReadVisibleAsEnabled(TFiler* Filer, TControl* Control)
{
  Filer->DefineProperty("Visible", [Control](TReader& R) { Control->SetEnabled(R.ReadBoolean()); }, nullptr, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TRPPrintableSize

CORVANE_PUBLISHED(TRPPrintableSize, C)
{
  // The index is a contract: 0 Height, 1 Left, 2 Top, 3 Width. GetValue and SetValue treat 1 and 3
  // as horizontal, and TRPPrintable::SetBounds lists its pixel values in the same order.
  C.Property("Height", &TRPPrintableSize::GetValue, &TRPPrintableSize::SetValue).Index(0).Stored(false);
  C.Property("Left", &TRPPrintableSize::GetValue, &TRPPrintableSize::SetValue).Index(1).Stored(false);
  C.Property("Top", &TRPPrintableSize::GetValue, &TRPPrintableSize::SetValue).Index(2).Stored(false);
  C.Property("Width", &TRPPrintableSize::GetValue, &TRPPrintableSize::SetValue).Index(3).Stored(false);
}

// Reads the stored measure in the current Units. An index outside 0 to 3 is clamped, so 7 reads
// Width and -1 reads Height.
Extended TRPPrintableSize::GetValue(Integer Index)
{
  const Integer I = std::clamp(Index, 0, 3);
  Extended Result = LoadUnit(*StoredValues()[size_t(I)], Units, I == 1 || I == 3);
  if (Units == TRPUnit::Pixels && ParentPrintable)
    if (auto* Panel = dynamic_cast<TRPBasePanel*>(ParentPrintable->Parent())) Result = Result * Panel->Zoom() * 0.01L;
  return Result;
}

void TRPPrintableSize::SetValue(Integer Index, Extended Value)
{
  const Integer I = std::clamp(Index, 0, 3);
  *StoredValues()[size_t(I)] = SaveUnit(Value, Units, I == 1 || I == 3);
  SetParentSizes();
}

void TRPPrintableSize::SetParentSizes()
{
  if (!ParentPrintable) return;
  // With Updating set, TRPPrintable::SetBounds hands the pixels straight to the control. Without
  // it the rounded pixels would be written back over the measures they came from, and SetValue
  // would call this method again. The guard clears the flag on an exception too.
  Updating = true;
  TScopeExit Done([this] { Updating = false; });
  ParentPrintable->SetBounds(IRound(LoadUnit(Left, TRPUnit::Pixels, true)), IRound(LoadUnit(Top, TRPUnit::Pixels, false)),
                             IRound(LoadUnit(Width, TRPUnit::Pixels, true)),
                             IRound(LoadUnit(Height, TRPUnit::Pixels, false)));
}

// ---------------------------------------------------------------------------------------------------
// TRPPrintable

CORVANE_PUBLISHED(TRPPrintable, C)
{
  C.Publish("Enabled").Default(true);
  C.Property("Frame", &TRPPrintable::Frame, &TRPPrintable::SetFrame);
  C.Property("Size", &TRPPrintable::Size, &TRPPrintable::SetSize);
}

TRPPrintable::TRPPrintable(TComponent* AOwner)
    : TCustomControl(AOwner), FFrame(std::make_unique<TRPFrame>()), FSize(std::make_unique<TRPPrintableSize>())
{
  FFrame->Parent = this;
  FSize->ParentPrintable = this;
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetColor(clWhite);
  FSize->Updating = true;
  inherited::SetBounds(Left(), Top(), 10, 10);
  FSize->Updating = false;
}

TRPPrintable::~TRPPrintable() = default;

// Copies the stored measures rather than values in Value's Units, so the two objects may show
// different units. The four fields are set directly and the control is laid out once at the end.
void TRPPrintable::SetSize(TRPPrintableSize* Value)
{
  if (!Value || Value == FSize.get()) return;
  FSize->Height = Value->Height;
  FSize->Left = Value->Left;
  FSize->Top = Value->Top;
  FSize->Width = Value->Width;
  FSize->SetParentSizes();
}

void TRPPrintable::SetZoom(Integer Value)
{
  FSize->Zoom = Value;
  FSize->SetParentSizes();
}

void TRPPrintable::SetTransparent(bool Value)
{
  if (Value == Transparent()) return;
  if (Value) SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  else SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  Invalidate();
}

void TRPPrintable::SetAlignment(TAlignment Value)
{
  FAlignment = Value;
  if (FAlignToBand) PositionInBand();
  Invalidate();
}

void TRPPrintable::SetAlignToBand(bool Value)
{
  FAlignToBand = Value;
  PositionInBand();
}

// Places the control by its alignment: in a band 400 pixels wide a control of 100 goes to 300 when
// right aligned and to 150 when centred. Those two need the band's width, so with another kind of
// parent the control stays put; left alignment works with either.
void TRPPrintable::PositionInBand()
{
  if (!FAlignToBand) return;
  // SetLeft comes back through SetBounds, which ends by calling this method again unless
  // Positioning is set.
  Positioning = true;
  TScopeExit Done([this] { Positioning = false; });
  auto* Band = dynamic_cast<TRPCustomBand*>(Parent());
  switch (FAlignment) {
    case taLeftJustify: SetLeft(0); break;
    case taRightJustify:
      if (Band) SetLeft(Band->Width() - Width());
      break;
    case taCenter:
      if (Band) SetLeft((Band->Width() - Width()) / 2);
      break;
  }
}

void TRPPrintable::Prepare()
{
  IsPrinting = true;
  RPPrinter = ParentReport ? ParentReport->RPPrinter : nullptr;
}

void TRPPrintable::Unprepare() { IsPrinting = false; }

// Converts the four edges separately instead of adding a converted width, so two controls that
// share an edge in report units meet at the same device coordinate. Callers must have checked
// ParentReport and its printer.
TRect TRPPrintable::PrintRect(Integer OfsX, Integer OfsY) const
{
  TRPPrinter* D = ParentReport->RPPrinter;
  return Rect(D->XPos(OfsX + FSize->Left), D->YPos(OfsY + FSize->Top), D->XPos(OfsX + FSize->Left + FSize->Width),
              D->YPos(OfsY + FSize->Top + FSize->Height));
}

void TRPPrintable::Print(Integer OfsX, Integer OfsY)
{
  if (!ParentReport || !ParentReport->RPPrinter || !ParentReport->RenderOutput || !FFrame->AnySide()) return;
  TRPPrinter* D = ParentReport->RPPrinter;
  if (D->Canvas()) FFrame->PaintIt(D->Canvas(), PrintRect(OfsX, OfsY), D->XFactor(), D->YFactor());
}

void TRPPrintable::NotifyOperation(TObject*, TRPNotifyOperation Operation)
{
  if (Operation == rpBandSizeChange) PositionInBand();
}

void TRPPrintable::SetParent(TWinControl* AParent)
{
  inherited::SetParent(AParent);
  TRPReport* Report = dynamic_cast<TRPReport*>(AParent);
  if (Report) {
    FSize->SetUnits(Report->Units());
  } else if (auto* Band = dynamic_cast<TRPCustomBand*>(AParent)) {
    FSize->SetUnits(Band->GetUnits());
    Report = Band->ParentReport;
  } else {
    return;
  }
  if (Report) {
    ParentReport = Report;
    FSize->ParentReport = Report;
    SetZoom(Report->Zoom());
  }
  // While a form is read its bounds come from the stream, not from where the control stands now.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Width(), Height());
}

// Bounds take one of three ways: straight to the control while the measures lay it out, into the
// Loaded fields while a stream is read, and otherwise into the stored measures, which then move
// the control themselves.
void TRPPrintable::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  if (FSize->Updating) {
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  } else if (ComponentState().Contains(csLoading)) {
    if (ALeft) LoadedLeft = ALeft;
    if (ATop) LoadedTop = ATop;
    if (AWidth) LoadedWidth = AWidth;
    if (AHeight) LoadedHeight = AHeight;
  } else {
    FSize->PushUnits(TRPUnit::Pixels);
    TScopeExit Done([this] { FSize->PopUnits(); });
    // Compared in whole pixels, so that a control laid out again keeps the values it stores.
    const Integer Values[] = {AHeight, ALeft, ATop, AWidth};
    // A width kept as 99.6 pixels rounds to 100, so a request for 100 leaves it untouched instead
    // of storing exactly 100.
    for (Integer Index : {0, 3, 2, 1})
      if (Values[Index] != IRound(FSize->GetValue(Index))) FSize->SetValue(Index, Values[Index]);
  }
  if (FAlignToBand && !Positioning) PositionInBand();
}

void TRPPrintable::Loaded()
{
  inherited::Loaded();
  FSize->SetParentSizes();
  // The loaded bounds stand in for measures only in older streams, which have none: with them a control
  // at the band's edge would move to wherever it stood while it was read.
  if (FSize->ValuesRead) return;
  // A bound that is not zero wins over the remembered one: with Left at 0 and LoadedLeft at 24 the
  // control goes to 24. SetBounds then turns the result into stored measures.
  const Integer L = Left() ? Left() : LoadedLeft, T = Top() ? Top() : LoadedTop;
  const Integer W = Width() ? Width() : LoadedWidth, H = Height() ? Height() : LoadedHeight;
  if (L != Left() || T != Top() || W != Width() || H != Height()) SetBounds(L, T, W, H);
}

void TRPPrintable::Paint()
{
  TCanvas* C = Canvas();
  if (!Transparent()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWhite);
    C->FillRect(ClientRect());
  }
  PaintMarks();
}

// Marks the four corners with two short strokes each, then lets the frame paint itself over them.
// TRPCustomLabel::Paint calls this after its text, so that its background fill does not cover the
// marks.
void TRPPrintable::PaintMarks()
{
  TCanvas* C = Canvas();
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  const Integer W = Width(), H = Height();
  auto Stroke = [C](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  Stroke(0, 0, 4, 0);
  Stroke(0, 0, 0, 4);
  Stroke(W - 1, 0, W - 5, 0);
  Stroke(W - 1, 0, W - 1, 4);
  Stroke(0, H - 1, 4, H - 1);
  Stroke(0, H - 1, 0, H - 5);
  Stroke(W - 1, H - 1, W - 5, H - 1);
  Stroke(W - 1, H - 1, W - 1, H - 5);
  TRect R = ClientRect();
  --R.Right;
  --R.Bottom;
  const Extended Factor = Extended(ScreenLogPixels()) / 254;
  FFrame->PaintIt(C, R, Factor, Factor);
}

// ---------------------------------------------------------------------------------------------------
// TRPCustomLabel

CORVANE_PUBLISHED(TRPCustomLabel, C) { C.Message(CM_FONTCHANGED, &TRPCustomLabel::CMFontChanged); }

TRPCustomLabel::TRPCustomLabel(TComponent* AOwner)
    : TRPPrintable(AOwner), FFormattedLines(std::make_unique<TStringList>()), FLines(std::make_unique<TStringList>())
{
}

TRPCustomLabel::~TRPCustomLabel() = default;

void TRPCustomLabel::SetCaption(const String& Value)
{
  FCaption = Value;
  FormatLines();
  Invalidate();
}

void TRPCustomLabel::SetLines(TStrings* Value)
{
  FLines->Assign(Value);
  // FormatLines prefers a caption to the lines, so a caption left here would hide the new lines.
  FCaption.clear();
  FormatLines();
  Invalidate();
}

void TRPCustomLabel::SetAutoSize(bool Value)
{
  FAutoSize = Value;
  FormatLines();
  Invalidate();
}

// Stretching happens in Print, where a line that does not fit asks the band to grow, so nothing
// needs to be formatted here.
void TRPCustomLabel::SetAutoStretch(bool Value)
{
  FAutoStretch = Value;
  Invalidate();
}

void TRPCustomLabel::SetWordWrap(bool Value)
{
  FWordWrap = Value;
  FormatLines();
  Invalidate();
}

void TRPCustomLabel::SetAlignment(TAlignment Value)
{
  inherited::SetAlignment(Value);
  // Right and centre alignment need a fixed width to work against, so they switch AutoSize off.
  // Going back to left does not switch it on again.
  if (Value != taLeftJustify) FAutoSize = false;
}

void TRPCustomLabel::SetName(const String& NewName)
{
  // The old name is read before the inherited call replaces it. A caption that is empty or equals
  // the old name follows the new one: renaming Label1 to Label2 changes a caption Label1 but
  // leaves Total alone.
  const String Old = Name();
  inherited::SetName(NewName);
  if (FCaption.empty() || FCaption == Old) SetCaption(NewName);
}

void TRPCustomLabel::Loaded()
{
  inherited::Loaded();
  // Applied once the font follows its parent: the same size read back leaves it following.
  if (FReadFontSize && FReadFontSize != Font()->Size()) Font()->SetSize(FReadFontSize);
  FReadFontSize = 0;
}

void TRPCustomLabel::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  FormatLines();
}

// Returns the width in zoomed pixels, because FormatLines compares it with Width(): a report width
// of 200 at a zoom of 50 counts as 100. Without a report the control's own canvas measures, with
// the font size zoomed instead of the result.
Integer TRPCustomLabel::MeasureWidth(const String& Text)
{
  if (ParentReport) return IRound(ParentReport->TextWidth(Font(), Text) * Zoom() * 0.01L);
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Font()->SetSize(IRound(Font()->Size() * Zoom() * 0.01L));
  return C->TextWidth(Text);
}

Integer TRPCustomLabel::LineHeightPixels()
{
  if (ParentReport) return IRound(ParentReport->TextHeight(Font(), "W") * Zoom() * 0.01L) + 1;
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  return C->TextHeight("W");
}

// Rebuilds FFormattedLines, which Print and Paint draw, from the caption or, if that is empty,
// from FLines; afterwards it may resize the control. Without a parent it returns at once and the
// former lines remain.
void TRPCustomLabel::FormatLines()
{
  if (!Parent()) return;
  std::vector<String> Source;
  if (!FCaption.empty()) Source.push_back(FCaption);
  else
    for (Integer I = 0; I < FLines->Count(); ++I) Source.push_back(FLines->Strings(I));
  FFormattedLines->Clear();
  // The widest line sizes only a label that sizes itself.
  Integer Widest = 0;
  auto Add = [&](const String& Line) {
    FFormattedLines->Add(Line);
    if (FAutoSize) Widest = std::max(Widest, MeasureWidth(Line));
  };
  for (const String& Line : Source) {
    if (FAutoSize || !FWordWrap) {
      Add(Line);
      continue;
    }
    // A line that fits whole with a blank after it keeps every word on it: each width the breaking below
    // would measure is that of a beginning of it. A leading blank is dropped there, so it takes that road.
    if (Line.find(' ') == String::npos || (Line[0] != ' ' && MeasureWidth(Line + " ") <= Width())) {
      Add(Line);
      continue;
    }
    // Two blanks in a row give an empty word between them, and joining the words again with single
    // blanks restores both. An empty word at the start of a line adds nothing, which is how
    // leading blanks are dropped.
    std::vector<String> Words;
    for (size_t From = 0;;) {
      const size_t Blank = Line.find(' ', From);
      Words.push_back(Line.substr(From, Blank == String::npos ? String::npos : Blank - From));
      if (Blank == String::npos) break;
      From = Blank + 1;
    }
    if (Line.empty()) {
      Add(String());
      continue;
    }
    String Current;
    for (const String& Word : Words) {
      // With 10 pixels a character and a width of 60, "aaa bb cc" first tests "aaabb ", 60, which
      // fits, then "aaa bbcc ", 90, which does not, and so becomes "aaa bb" and "cc". A word wider
      // than the control gets a line of its own and is not split, because an empty Current skips
      // the test.
      if (!Current.empty() && MeasureWidth(Current + Word + " ") > Width()) {
        Add(Current);
        Current.clear();
      }
      Current = Current.empty() ? Word : Current + " " + Word;
    }
    Add(Current);
  }
  FormatNeeded = true;
  // The frame takes room beside the text where it is drawn: a widest line of 80 with a frame 2
  // wide on sides 2 and 3 gives 84.
  TextWidth = Widest + (Frame()->Draw(2) ? Frame()->Width() : 0) + (Frame()->Draw(3) ? Frame()->Width() : 0);
  // This flag is the label's own, not the one in FSize. If SetBounds below leads back here, the
  // lines are formatted again but no second resize starts.
  if (Updating) return;
  Updating = true;
  TScopeExit Done([this] { Updating = false; });
  if (FAutoSize) {
    const Integer H = FLines->Count() == 0 ? LineHeightPixels() : Height();
    SetBounds(Left(), Top(), TextWidth, H);
  } else if (ParentReport) {
    const Integer H = LineHeightPixels();
    if (Height() < H) SetBounds(Left(), Top(), Width(), H);
  }
}

void TRPCustomLabel::Prepare()
{
  inherited::Prepare();
  SetCaption(FCaption);
}

// Fills the background, then walks the formatted lines downwards in report units, converting to
// device units just for drawing. The position advances even when nothing is rendered, so a band
// can also stretch in a run without output.
void TRPCustomLabel::Print(Integer OfsX, Integer OfsY)
{
  const bool Fresh = FLinesFresh;
  // The flag serves a single call: TRPDBText::Print sets it after formatting, and clearing it
  // before the early return keeps stale lines from passing as fresh later.
  FLinesFresh = false;
  TRPReport* R = ParentReport;
  if (!R || !R->RPPrinter) return;
  TRPPrinter* D = R->RPPrinter;
  // OnPrint works on a copy. If it changes the text, the new one is formatted and printed, and
  // Kept is put back at the end, so the next printing starts from the same caption.
  const String Kept = FCaption;
  bool Replaced = false;
  if (!FCaption.empty() && FOnPrint.Assigned()) {
    String Value = FCaption;
    FOnPrint(this, Value);
    if (Value != FCaption) {
      SetCaption(Value);
      Replaced = true;
    } else {
      FormatLines();
    }
  } else if (!Fresh) {
    FormatLines();
  }
  auto Draws = [&] { return R->RenderOutput && D->Canvas(); };
  auto Fill = [&](Extended Top, Extended Bottom) {
    if (!Draws() || Transparent()) return;
    TCanvas* C = D->Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(Rect(D->XPos(OfsX + FSize->Left), D->YPos(Top), D->XPos(OfsX + FSize->Left + FSize->Width), D->YPos(Bottom)));
  };
  auto LineHeight = [&] { return R->DeviceLineHeight(Font()); };
  Extended LineH = LineHeight();
  Extended Top = OfsY + FSize->Top;
  Fill(Top, Top + FSize->Height);
  Extended Bottom = Top + FSize->Height + 1;
  // With OfsX at 0, Left 100 and width 200 give an anchor of 100, 300 or 200 for left, right or
  // centre. SetTextAlign makes the device place the text relative to that point, so its width need
  // not be measured here.
  Extended Anchor = OfsX + FSize->Left;
  UINT Align = TA_LEFT;
  if (FAlignment == taRightJustify) {
    Anchor += FSize->Width;
    Align = TA_RIGHT;
  } else if (FAlignment == taCenter) {
    Anchor += FSize->Width / 2;
    Align = TA_CENTER;
  }
  auto* Band = dynamic_cast<TRPCustomBand*>(Parent());
  for (Integer I = 0; I < FFormattedLines->Count(); ++I) {
    const String Line = FFormattedLines->Strings(I);
    if (Top + LineH > Bottom) {
      // A band the page logic prints is cut at the page's bottom.
      if (!FAutoStretch || !Band || (Band->Fixed() && !Band->CanExpand(LineH))) break;
      Extended NewTop = 0, OfsXMoved = 0;
      if (Band->ExpandBand(LineH, NewTop, OfsXMoved)) {
        Top = NewTop;
        LineH = LineHeight();
      }
      // Bottom ends with this line whether or not ExpandBand succeeded, so the following line asks
      // for room again. The new strip is filled here, as the first fill covered just the designed
      // height.
      Bottom = Top + LineH;
      Fill(Top, Bottom);
    }
    if (Draws() && !Line.empty()) {
      TCanvas* C = D->Canvas();
      C->Font()->Assign(Font());
      // An opaque label has just been filled with its brush, which stays selected; the text goes over it
      // in transparent mode rather than selecting another brush into the page for every line.
      if (Transparent()) C->Brush()->SetStyle(bsClear);
      HDC DC = C->Handle();
      const UINT OldAlign = SetTextAlign(DC, Align | TA_TOP);
      const int OldMode = SetBkMode(DC, TRANSPARENT);
      C->TextOut(D->XPos(Anchor), D->YPos(Top), Line);
      SetBkMode(DC, OldMode);
      SetTextAlign(DC, OldAlign);
    }
    // The filter gets the anchor in report units together with the alignment, and it gets blank
    // lines too. This does not depend on RenderOutput.
    if (R->Exporting && R->ExportFilter) R->ExportFilter->TextOut(Anchor, Top, Font(), Color(), FAlignment, Line);
    Top += LineH;
  }
  TRPPrintable::Print(OfsX, OfsY);
  if (Replaced) SetCaption(Kept);
}

void TRPCustomLabel::Paint()
{
  FormatLines();
  TCanvas* C = Canvas();
  if (!Transparent()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
  }
  C->Font()->Assign(Font());
  C->Font()->SetSize(IRound(Font()->Size() * Zoom() * 0.01L));
  C->Brush()->SetStyle(bsClear);
  const Integer LineH = C->TextHeight("W");
  const Integer Left = Frame()->Draw(2) ? Frame()->Width() : 0;
  const Integer Top = Frame()->Draw(0) ? Frame()->Width() : 0;
  for (Integer I = 0; I < FFormattedLines->Count(); ++I) {
    const String Line = FFormattedLines->Strings(I);
    Integer X = Left;
    if (FAlignment == taRightJustify) X = Width() - C->TextWidth(Line);
    else if (FAlignment == taCenter) X = (Width() - C->TextWidth(Line)) / 2;
    C->TextOut(X, Top + I * LineH, Line);
  }
  PaintMarks();
}

void TRPCustomLabel::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  Filer->DefineProperty("FontSize", [this](TReader& R) { FReadFontSize = R.ReadInteger(); },
                        [this](TWriter& W) { W.WriteInteger(Font()->Size()); }, true);
  ReadVisibleAsEnabled(Filer, this);
}

namespace {

// The published properties every text control shares.
template <class T>
void PublishText(TClassBuilder<T>& C)
{
  C.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
  C.Property("AlignToBand", &T::AlignToBand, &T::SetAlignToBand).Default(false);
  C.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).NoDefault();
  C.Property("AutoStretch", &T::AutoStretch, &T::SetAutoStretch).Default(false);
  C.Publish("Color");
  C.Publish("Font");
  C.Publish("ParentFont").Default(true);
  C.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  C.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).NoDefault();
}

}  // namespace

CORVANE_PUBLISHED(TRPLabel, C)
{
  PublishText(C);
  C.Property("Caption", &TRPLabel::Caption, &TRPLabel::SetCaption);
  C.Property("OnPrint", &TRPLabel::FOnPrint, &TRPLabel::FOnPrint);
}

// ---------------------------------------------------------------------------------------------------
// TRPMemo

CORVANE_PUBLISHED(TRPMemo, C)
{
  PublishText(C);
  C.Property("Lines", &TRPMemo::Lines, &TRPMemo::SetLines);
}

void TRPMemo::SetLines(TStrings* Value) { inherited::SetLines(Value); }

void TRPMemo::Print(Integer OfsX, Integer OfsY)
{
  // SetName puts the component's name into an empty caption, and FormatLines prefers a caption to
  // FLines. Without this a named memo could print its name instead of its lines. A memo with no
  // lines keeps the caption.
  if (!FCaption.empty() && FLines->Count() > 0) FCaption.clear();
  inherited::Print(OfsX, OfsY);
}

void TRPMemo::Paint()
{
  if (!FCaption.empty() && FLines->Count() > 0) FCaption.clear();
  inherited::Paint();
}

void TRPMemo::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  ReadObsolete(Filer, "TabStop");
}

// ---------------------------------------------------------------------------------------------------
// TRPDBText

CORVANE_PUBLISHED(TRPDBText, C)
{
  PublishText(C);
  C.Property("DataSet", &TRPDBText::DataSet, &TRPDBText::SetDataSet);
  C.Property("DataField", &TRPDBText::DataField, &TRPDBText::SetDataField);
  C.Property("Mask", &TRPDBText::FMask, &TRPDBText::FMask);
}

void TRPDBText::SetDataSet(TDataSet* Value)
{
  FDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPDBText::SetDataField(const String& Value)
{
  FDataField = Value;
  SetCaption(Value);
}

void TRPDBText::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDataSet) FDataSet = nullptr;
  if (AComponent == Field) Field = nullptr;
}

void TRPDBText::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  // Reads a data source name from streams that have one, cut to 30 characters, and writes nothing.
  // The component may not exist yet, so Loaded looks it up.
  Filer->DefineProperty("DataSource", [this](TReader& R) { DataSourceName = R.ReadIdent().substr(0, 30); }, nullptr, false);
}

void TRPDBText::Loaded()
{
  inherited::Loaded();
  if (DataSourceName.empty() || !Owner()) return;
  if (auto* Source = dynamic_cast<TDataSource*>(Owner()->FindComponent(DataSourceName)))
    if (Source->DataSet()) SetDataSet(Source->DataSet());
}

namespace {

bool IsBlob(TField* F) { return dynamic_cast<TBlobField*>(F) != nullptr; }

}  // namespace

// Looks the field up by name once and keeps its position for Print. For a blob the caption is
// emptied so that FormatLines takes the text from FLines.
void TRPDBText::Prepare()
{
  inherited::Prepare();
  Field = FDataSet ? FDataSet->FindField(FDataField) : nullptr;
  FieldOK = Field != nullptr;
  if (!Field) return;
  FieldNo = FDataSet->Fields()->IndexOf(Field);
  if (IsBlob(Field)) FCaption.clear();
}

void TRPDBText::Print(Integer OfsX, Integer OfsY)
{
  // Default fields are objects the data set creates itself when it opens, so a pointer from
  // Prepare may be out of date after a reopening; the position finds the current one.
  if (FieldOK && FDataSet && FDataSet->DefaultFields()) {
    // A data set that made its fields again may hold fewer: then there is no field.
    TFields* Fields = FDataSet->Fields();
    Field = FieldNo >= 0 && FieldNo < Fields->Count() ? Fields->Fields(FieldNo) : nullptr;
  }
  String Text;
  if (Field) {
    try {
      if (IsBlob(Field)) {
        FLines->SetText(Field->AsString());
      } else if (FMask.empty() || dynamic_cast<TStringField*>(Field)) {
        // The mask applies to numbers and dates: 0.00 turns 3.5 into 3.50. String fields and kinds
        // not listed show their display text.
        Text = Field->DisplayText();
      } else if (dynamic_cast<TIntegerField*>(Field)) {
        Text = FormatFloat(FMask, Field->AsInteger());
      } else if (dynamic_cast<TFloatField*>(Field) || dynamic_cast<TBCDField*>(Field)) {
        Text = FormatFloat(FMask, Field->AsFloat());
      } else if (dynamic_cast<TDateTimeField*>(Field)) {
        Text = FormatDateTime(FMask, Field->AsDateTime());
      } else {
        Text = Field->DisplayText();
      }
    } catch (const Exception&) {
      Text.clear();
    }
  }
  if (!Field || !IsBlob(Field)) {
    // Writes the field directly instead of through SetCaption, which would also call Invalidate
    // for each record. FLinesFresh then saves the inherited Print from formatting the same text
    // twice when no OnPrint handler is set.
    FCaption = Text;
    FormatLines();
    FLinesFresh = true;
  }
  inherited::Print(OfsX, OfsY);
}

void TRPDBText::Unprepare()
{
  Field = nullptr;
  FieldOK = false;
  inherited::Unprepare();
  SetCaption(FDataField);
}

// ---------------------------------------------------------------------------------------------------
// TRPExpr, TRPDBCalc

CORVANE_PUBLISHED(TRPExpr, C)
{
  PublishText(C);
  C.Property("Master", &TRPExpr::Master, &TRPExpr::SetMaster);
  C.Property("ResetAfterPrint", &TRPExpr::FResetAfterPrint, &TRPExpr::FResetAfterPrint).Default(false);
  C.Property("Expression", &TRPExpr::Expression, &TRPExpr::SetExpression);
  C.Property("Mask", &TRPExpr::Mask, &TRPExpr::SetMask);
}

TRPExpr::TRPExpr(TComponent* AOwner) : TRPCustomLabel(AOwner), FEvaluator(std::make_unique<TRPEvaluator>())
{
  DesignCaption();
}

TRPExpr::~TRPExpr() = default;

void TRPExpr::DesignCaption()
{
  SetCaption(FExpression.empty() ? "(" + rpconst::LoadStr(rpconst::SNone) + ")" : FExpression);
}

void TRPExpr::SetExpression(const String& Value)
{
  FExpression = Value;
  DesignCaption();
}

void TRPExpr::SetMask(const String& Value)
{
  FMask = Value;
  DesignCaption();
}

void TRPExpr::SetMaster(TComponent* Value)
{
  FMaster = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPExpr::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMaster) FMaster = nullptr;
}

void TRPExpr::Prepare()
{
  inherited::Prepare();
  FEvaluator->DataSets = ParentReport ? ParentReport->DataSets : std::vector<IRPDataSet*>();
  FEvaluator->Prepare(FExpression);
  // Decides who reports a new record to NotifyOperation: a master sub-detail, a master report, or
  // the parent report for an aggregate without a master. Other expressions without a master are
  // not registered here and are evaluated when they print.
  if (auto* Sub = dynamic_cast<TRPSubDetail*>(FMaster)) Sub->AddNotifyClient(this);
  else if (auto* Report = dynamic_cast<TRPReport*>(FMaster)) Report->AddNotifyClient(this);
  else if (!FMaster && ParentReport && FEvaluator->IsAggregate()) ParentReport->AddNotifyClient(this);
  FEvaluator->Reset();
}

void TRPExpr::NotifyOperation(TObject* Sender, TRPNotifyOperation Operation)
{
  inherited::NotifyOperation(Sender, Operation);
  if (Operation != rpMasterDataAdvance || !FEvaluator->Prepared()) return;
  // Evaluates for the effect on the evaluator and drops the result. Aggregate mode is on for this
  // call alone, so that the evaluation in Print runs without it.
  FEvaluator->SetAggregate(true);
  TRPEvResult Ignored;
  FEvaluator->Value(Ignored);
  FEvaluator->SetAggregate(false);
}

// Prints the evaluator's value through the label. Numbers take the mask, booleans become True or
// False, and an error prints the expression itself. The reset comes after printing, since the
// value has to be read first.
void TRPExpr::Print(Integer OfsX, Integer OfsY)
{
  TRPEvResult V;
  if (FEvaluator->Prepared()) FEvaluator->Value(V);
  String Text;
  switch (V.Kind) {
    case resInteger: Text = FormatFloat(FMask, V.IntResult); break;
    case resFloat: Text = FormatFloat(FMask, V.FloatResult); break;
    case resString: Text = V.StrResult; break;
    case resBoolean: Text = V.BoolResult ? "True" : "False"; break;
    case resError: Text = FExpression; break;
  }
  FCaption = Text;
  inherited::Print(OfsX, OfsY);
  if (FResetAfterPrint) FEvaluator->Reset();
}

void TRPExpr::Unprepare()
{
  FEvaluator->DataSets.clear();
  FEvaluator->Unprepare();
  inherited::Unprepare();
  DesignCaption();
}

CORVANE_PUBLISHED(TRPDBCalc, C)
{
  C.Property("DataField", &TRPDBCalc::DataField, &TRPDBCalc::SetDataField);
  C.Property("DataSource", &TRPDBCalc::DataSource, &TRPDBCalc::SetDataSource);
  C.Property("Operation", &TRPDBCalc::Operation, &TRPDBCalc::SetOperation).Default(rpcSum);
  C.Property("PrintMask", &TRPDBCalc::Mask, &TRPDBCalc::SetMask);
  C.Property("ResetBand", &TRPDBCalc::ResetBand, &TRPDBCalc::SetResetBand);
  C.Property("Onprint", &TRPDBCalc::FOnPrint, &TRPDBCalc::FOnPrint);
  C.Publish("ParentFont").Default(true);
}

void TRPDBCalc::SetDataField(const String& Value)
{
  FDataField = Value;
  Rebuild();
}

void TRPDBCalc::SetOperation(TRPCalcOperation Value)
{
  FOperation = Value;
  Rebuild();
}

void TRPDBCalc::SetDataSource(TDataSource* Value)
{
  FDataSource = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPDBCalc::SetResetBand(TRPCustomBand* Value)
{
  FResetBand = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPDBCalc::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDataSource) FDataSource = nullptr;
  if (AComponent == FResetBand) FResetBand = nullptr;
}

// Derives the expression from the two properties: rpcSum with the field Amount gives Sum(Amount),
// while rpcCount ignores the field. Setting either property overwrites an Expression assigned
// directly.
void TRPDBCalc::Rebuild()
{
  switch (FOperation) {
    case rpcSum: SetExpression("Sum(" + FDataField + ")"); break;
    case rpcCount: SetExpression("Count"); break;
    case rpcMax: SetExpression("Max(" + FDataField + ")"); break;
    case rpcMin: SetExpression("Min(" + FDataField + ")"); break;
    case rpcAverage: SetExpression("Average(" + FDataField + ")"); break;
  }
}

// ---------------------------------------------------------------------------------------------------
// TRPSysData

CORVANE_PUBLISHED(TRPSysData, C)
{
  C.Property("Alignment", &TRPSysData::Alignment, &TRPSysData::SetAlignment).Default(taLeftJustify);
  C.Property("AlignToBand", &TRPSysData::AlignToBand, &TRPSysData::SetAlignToBand).Default(false);
  C.Property("AutoSize", &TRPSysData::AutoSize, &TRPSysData::SetAutoSize).NoDefault();
  C.Publish("Color");
  C.Property("Data", &TRPSysData::Data, &TRPSysData::SetData).NoDefault();
  C.Publish("Font");
  C.Property("OnPrint", &TRPSysData::FOnPrint, &TRPSysData::FOnPrint);
  C.Publish("ParentFont").Default(true);
  C.Property("Text", &TRPSysData::Text, &TRPSysData::SetText);
  C.Property("Transparent", &TRPSysData::Transparent, &TRPSysData::SetTransparent).Default(false);
}

TRPSysData::TRPSysData(TComponent* AOwner) : TRPCustomLabel(AOwner) { DesignCaption(); }

void TRPSysData::DesignCaption()
{
  // The string number is computed, so the resource strings from SDataTime on must keep the order
  // of TRPSysDataType: a value of 2 takes the string two after SDataTime.
  SetCaption(FText + "(" + rpconst::LoadStr(rpconst::SDataTime + int(FData)) + ")");
}

void TRPSysData::SetData(TRPSysDataType Value)
{
  FData = Value;
  DesignCaption();
}

void TRPSysData::SetText(const String& Value)
{
  FText = Value;
  DesignCaption();
}

void TRPSysData::Print(Integer OfsX, Integer OfsY)
{
  TRPReport* R = ParentReport;
  String Value;
  switch (FData) {
    case rpsTime: Value = FormatDateTime("t", Now()); break;
    // Date() has no time part, and the format "c" leaves the time out at midnight, so this prints
    // the date alone.
    case rpsDate: Value = FormatDateTime("c", Date()); break;
    case rpsDateTime: Value = FormatDateTime("c", Now()); break;
    case rpsPageNumber: Value = R ? IntToStr(R->PageNumber) : String(); break;
    case rpsReportTitle: Value = R ? R->FReportTitle : String(); break;
    case rpsDetailCount: Value = R ? IntToStr(R->RecordCount()) : String(); break;
    case rpsDetailNo: Value = R ? IntToStr(R->RecordNumber()) : String(); break;
  }
  FCaption = FText + Value;
  inherited::Print(OfsX, OfsY);
  if (!IsPrinting) DesignCaption();
}

// ---------------------------------------------------------------------------------------------------
// TRPShape

CORVANE_PUBLISHED(TRPShape, C)
{
  C.Property("Brush", &TRPShape::Brush, &TRPShape::SetBrush);
  C.Redeclare("Height").Default(Integer(65));
  C.Property("Pen", &TRPShape::Pen, &TRPShape::SetPen);
  C.Property("Shape", &TRPShape::Shape, &TRPShape::SetShape).Default(rpsRectangle);
  C.Redeclare("Width").Default(Integer(65));
}

TRPShape::TRPShape(TComponent* AOwner)
    : TRPPrintable(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>())
{
  FBrush->SetOnChange(Bind<&TRPShape::StyleChanged>(this));
  FPen->SetOnChange(Bind<&TRPShape::StyleChanged>(this));
  // inherited::SetBounds is TRPPrintable's here; with Updating set it sizes the control to 65 by
  // 65 and leaves the stored measures alone.
  FSize->Updating = true;
  inherited::SetBounds(Left(), Top(), 65, 65);
  FSize->Updating = false;
}

TRPShape::~TRPShape() = default;

void TRPShape::StyleChanged(TObject*) { Invalidate(); }

void TRPShape::SetShape(TRPShapeType Value)
{
  if (Value == FShape) return;
  FShape = Value;
  Invalidate();
}

// Serves both Paint and Print; the caller chooses canvas and rectangle. In a rectangle from 0 to
// 65 the middle line lies at 32 and the lower line at 64, since Bottom is the first row outside.
void TRPShape::Draw(TCanvas* C, const TRect& R)
{
  C->Pen()->Assign(FPen.get());
  C->Brush()->Assign(FBrush.get());
  auto Line = [C](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  switch (FShape) {
    case rpsRectangle: C->Rectangle(R); break;
    case rpsCircle: C->Ellipse(R); break;
    case rpsVertLine: Line(R.Left + R.Width() / 2, R.Top, R.Left + R.Width() / 2, R.Bottom); break;
    case rpsHorLine: Line(R.Left, R.Top + R.Height() / 2, R.Right, R.Top + R.Height() / 2); break;
    case rpsTopAndBottom:
      Line(R.Left, R.Top, R.Right, R.Top);
      Line(R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
      break;
    case rpsRightAndLeft:
      Line(R.Left, R.Top, R.Left, R.Bottom);
      Line(R.Right - 1, R.Top, R.Right - 1, R.Bottom);
      break;
  }
}

void TRPShape::Paint() { Draw(Canvas(), Rect(0, 0, Width(), Height())); }

void TRPShape::Print(Integer OfsX, Integer OfsY)
{
  if (!ParentReport || !ParentReport->RPPrinter || !ParentReport->RenderOutput || !ParentReport->RPPrinter->Canvas()) return;
  Draw(ParentReport->RPPrinter->Canvas(), PrintRect(OfsX, OfsY));
}

void TRPShape::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  ReadVisibleAsEnabled(Filer, this);
}

// ---------------------------------------------------------------------------------------------------
// TRPImage

CORVANE_PUBLISHED(TRPImage, C)
{
  C.Property("AutoSize", &TRPImage::AutoSize, &TRPImage::SetAutoSize).Default(false);
  C.Property("Center", &TRPImage::Center, &TRPImage::SetCenter).Default(false);
  C.Property("Stretch", &TRPImage::Stretch, &TRPImage::SetStretch).Default(false);
  C.Property("Picture", &TRPImage::Picture, &TRPImage::SetPicture);
}

TRPImage::TRPImage(TComponent* AOwner) : TRPPrintable(AOwner), FPicture(std::make_unique<TPicture>()) {}

TRPImage::~TRPImage() = default;

void TRPImage::SetPicture(TPicture* Value)
{
  FPicture->Assign(Value);
  Adjust();
}

void TRPImage::SetAutoSize(bool Value)
{
  FAutoSize = Value;
  Adjust();
}

void TRPImage::SetCenter(bool Value)
{
  FCenter = Value;
  Adjust();
}

void TRPImage::SetStretch(bool Value)
{
  FStretch = Value;
  Adjust();
}

// Order matters: AutoSize resizes first because the transparency test reads the new size. The
// image counts as opaque just when a bitmap covers the whole control: 100 by 50 covers 80 by 40,
// 100 by 30 does not. Other graphics, or none, make it transparent.
void TRPImage::Adjust()
{
  TGraphic* G = FPicture->Graphic();
  if (FAutoSize && G && G->Width() > 0 && G->Height() > 0) SetBounds(Left(), Top(), G->Width(), G->Height());
  auto* Bitmap = dynamic_cast<TBitmap*>(G);
  SetTransparent(!(Bitmap && Bitmap->Width() >= Width() && Bitmap->Height() >= Height()));
  Invalidate();
}

void TRPImage::Paint()
{
  TCanvas* C = Canvas();
  if (ComponentState().Contains(csDesigning)) {
    C->Pen()->SetStyle(psDash);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(0, 0, Width(), Height());
  }
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty()) return;
  if (FStretch) C->StretchDraw(ClientRect(), G);
  else if (FCenter) C->Draw((Width() - G->Width()) / 2, (Height() - G->Height()) / 2, G);
  else C->Draw(0, 0, G);
}

void TRPImage::Print(Integer OfsX, Integer OfsY)
{
  if (!ParentReport || !ParentReport->RPPrinter || !ParentReport->RenderOutput || !ParentReport->RPPrinter->Canvas()) return;
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty()) return;
  TCanvas* C = ParentReport->RPPrinter->Canvas();
  const TRect R = PrintRect(OfsX, OfsY);
  if (FStretch) return C->StretchDraw(R, G);
  HDC DC = C->Handle();
  // An unstretched graphic may be larger than the control, so it is clipped to the print
  // rectangle; restoring the context afterwards keeps that clip from cutting what is drawn later.
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  Integer X = R.Left, Y = R.Top;
  if (FCenter) {
    // The graphic's size is taken in device pixels: 100 in a rectangle of 300 moves by 100. A
    // larger graphic moves by a negative amount and is clipped on both sides.
    X += (R.Width() - G->Width()) / 2;
    Y += (R.Height() - G->Height()) / 2;
  }
  C->Draw(X, Y, G);
  RestoreDC(DC, Saved);
}

// Form streams name classes by text, so these must be registered before a form containing them is
// read.
void RegisterRpctrlsClasses()
{
  RegisterClasses({TRPLabel::StaticClass(), TRPMemo::StaticClass(), TRPDBText::StaticClass(), TRPExpr::StaticClass(),
                   TRPDBCalc::StaticClass(), TRPSysData::StaticClass(), TRPShape::StaticClass(), TRPImage::StaticClass(),
                   TRPDBImage::StaticClass(), TRPRichText::StaticClass(), TRPDBRichText::StaticClass()});
}
