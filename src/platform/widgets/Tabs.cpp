// TTabSet: tabs hanging from the strip's top edge, drawn as trapezoids that overlap their neighbours.
#include "platform/widgets/Tabs.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"

using namespace Tabs;

namespace {
constexpr const char* SInvalidTabIndex = "Tab index out of bounds";
// Neighbouring tabs share this width, as Layout starts each tab that far before the right end of
// the one to its left.
constexpr Integer EdgeWidth = 9;   // the slanted side of a tab
constexpr Integer TextPadding = 6;
constexpr Integer ScrollButtonWidth = 16;

// Fills Rect with a 50% pattern of Color and white, as a dithered strip looks.
void FillDithered(HDC DC, const TRect& Rect, TColor Color)
{
  static const WORD Pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP Bits = CreateBitmap(8, 8, 1, 1, Pattern);
  HBRUSH Brush = CreatePatternBrush(Bits);
  // A monochrome pattern brush takes its two colours from the text and background colours of the
  // DC, so both are set for the fill and then put back for later drawing on the same DC.
  COLORREF OldText = SetTextColor(DC, COLORREF(ColorToRGB(Color)));
  COLORREF OldBk = SetBkColor(DC, RGB(255, 255, 255));
  RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  FillRect(DC, &R, Brush);
  SetTextColor(DC, OldText);
  SetBkColor(DC, OldBk);
  DeleteObject(Brush);
  DeleteObject(Bits);
}
}  // namespace

CORVANE_PUBLISHED(TTabSet, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Property("AutoScroll", &TTabSet::AutoScroll, &TTabSet::SetAutoScroll).Default(true);
  C.Property<Named::TColor>("BackgroundColor", &TTabSet::BackgroundColor, &TTabSet::SetBackgroundColor).Default(clBtnFace);
  C.Publish("Constraints");
  C.Property("DitherBackground", &TTabSet::DitherBackground, &TTabSet::SetDitherBackground).Default(true);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin).Default(5);
  C.Publish("Font");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Property("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin).Default(5);
  C.Property<Named::TColor>("SelectedColor", &TTabSet::SelectedColor, &TTabSet::SetSelectedColor).Default(clBtnFace);
  C.Property("SoftTop", &TTabSet::SoftTop, &TTabSet::SetSoftTop).Default(false);
  C.Property("Style", &TTabSet::Style, &TTabSet::SetStyle).Default(tsStandard);
  C.Property("TabHeight", &TTabSet::TabHeight, &TTabSet::SetTabHeight).Default(20);
  // SetTabIndex checks its value against Tabs even during loading, so the strings have to be in
  // place before the index is set.
  C.Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
  C.Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex).Default(-1);
  C.Property<Named::TColor>("UnselectedColor", &TTabSet::UnselectedColor, &TTabSet::SetUnselectedColor).Default(clWindow);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Property("OnChange", &TTabSet::FOnChange, &TTabSet::FOnChange);
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Property("OnDrawTab", &TTabSet::FOnDrawTab, &TTabSet::FOnDrawTab);
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Property("OnMeasureTab", &TTabSet::FOnMeasureTab, &TTabSet::FOnMeasureTab);
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
  C.Message(CM_FONTCHANGED, &TTabSet::CMFontChanged);
  C.Message(WM_ERASEBKGND, &TTabSet::WMEraseBkgnd);
}

TTabSet::TTabSet(TComponent* AOwner) : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>())
{
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 185, 21);
  FTabs->SetOnChange(TNotifyEvent(Bind<&TTabSet::TabsChanged>(this)));
}

// Unhooks the list first, so that no change notice reaches a strip being torn down.
TTabSet::~TTabSet() { FTabs->SetOnChange(TNotifyEvent()); }

void TTabSet::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  // Windows need not invalidate the whole strip on a size change, because Resize does so itself.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TTabSet::Loaded()
{
  TCustomControl::Loaded();
  // FixTabPos does nothing while csLoading is set, so the scrolling left undone during loading is
  // made up here, after the inherited call.
  FixTabPos();
}

void TTabSet::Resize()
{
  TCustomControl::Resize();
  FixTabPos();
  Invalidate();
}

void TTabSet::TabsChanged(TObject*)
{
  // Tabs taken away may leave the index past the end.
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  // Both indexes are pulled back: with 5 tabs and the last selected, cutting the list to 3 gives
  // TabIndex 2, and emptying it gives -1 with FFirstIndex 0. This raises neither OnChange nor
  // OnClick.
  if (FFirstIndex >= FTabs->Count()) FFirstIndex = std::max(FTabs->Count() - 1, 0);
  FixTabPos();
  Invalidate();
}

// The range is checked before OnChange, so a handler sees only valid indexes; -1 is valid and
// selects nothing. Click comes after the index is set and scrolled into view, so OnClick finds the
// new state.
void TTabSet::SetTabIndex(Integer Value)
{
  if (Value == FTabIndex) return;
  if (Value < -1 || Value >= FTabs->Count()) throw Exception(SInvalidTabIndex);
  if (!CanChange(Value)) return;
  FTabIndex = Value;
  FixTabPos();
  Click();
  Invalidate();
}

bool TTabSet::CanChange(Integer NewTab)
{
  // Stays true when no handler is assigned, which lets the change through.
  Boolean Allow = true;
  FOnChange(this, NewTab, Allow);
  return Allow;
}

void TTabSet::SelectNext(bool Direction)
{
  Integer Count = FTabs->Count();
  if (Count == 0) return;
  // With nothing selected, forward gives 0, and backward gives -2, which wraps to the last tab.
  // OnChange can refuse the step as with any other selection.
  Integer Next = Direction ? FTabIndex + 1 : FTabIndex - 1;
  if (Next >= Count) Next = 0;
  else if (Next < 0) Next = Count - 1;
  SetTabIndex(Next);
}

void TTabSet::SetFirstIndex(Integer Value)
{
  // The inner max keeps the upper bound at 0 for an empty list, since clamp needs low <= high. The
  // left arrow can thus ask for -1 and simply stay at 0.
  Value = std::clamp(Value, 0, std::max(FTabs->Count() - 1, 0));
  if (Value == FFirstIndex) return;
  FFirstIndex = Value;
  Invalidate();
}

// Scrolls so that the selected tab is in view.
void TTabSet::FixTabPos()
{
  if (FTabIndex < 0 || ComponentState().Contains(csLoading)) return;
  if (FTabIndex < FFirstIndex) {
    FFirstIndex = FTabIndex;
    return;
  }
  // Moves the first tab on one at a time until the selected one fits. Layout returns at least the
  // first tab, so the loop ends at the latest when the selected tab is itself the first. Nothing
  // is repainted here; SetTabIndex, Resize and TabsChanged invalidate afterwards.
  while (FFirstIndex < FTabIndex) {
    std::vector<TTabPos> Shown = Layout();
    if (std::any_of(Shown.begin(), Shown.end(), [&](const TTabPos& P) { return P.Index == FTabIndex; })) break;
    ++FFirstIndex;
  }
}

// TabWidth comes in as the text width plus padding, and an OnMeasureTab handler may change it. The
// slanted sides are added afterwards by Layout.
void TTabSet::MeasureTab(Integer Index, Integer& TabWidth)
{
  if (FStyle == tsOwnerDraw) FOnMeasureTab(this, Index, TabWidth);
}

TRect TTabSet::ScrollerRect()
{
  Integer W = ClientWidth();
  Integer H = std::min(FTabHeight, ClientHeight()) - 2;
  // Two buttons side by side at the right end: a client width of 185 gives 152 to 184. The height
  // follows the tabs but does not go below 12.
  return Rect(W - 2 * ScrollButtonWidth - 1, 1, W - 1, 1 + std::max(H, 12));
}

// The one source of tab positions: painting, hit testing and scrolling all call it, so they agree.
// Nothing is cached, so a changed font, margin or string counts from the next call on.
std::vector<TTabSet::TTabPos> TTabSet::Layout(bool* Scrolling)
{
  std::vector<TTabPos> Result;
  std::vector<Integer> Widths;
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  // Total is the right end of the last tab if all were shown from the start. With margin 5 and
  // widths of 40 and 50 it is 5 + 9 + 49 + 59 = 122; the tabs then run from 5 to 63 and from 54 to
  // 122.
  Integer Total = FStartMargin + EdgeWidth;
  for (Integer I = 0; I < FTabs->Count(); ++I) {
    Integer TextWidth = C->TextWidth(FTabs->Strings(I)) + TextPadding;
    MeasureTab(I, TextWidth);
    Widths.push_back(TextWidth + EdgeWidth);
    Total += TextWidth + EdgeWidth;
  }
  Integer Limit = ClientWidth() - FEndMargin;
  // Once the strip is scrolled the arrows stay, even if the remaining tabs would fit, as there
  // would otherwise be no button to scroll back with.
  bool Scroll = FAutoScroll && (Total > Limit || FFirstIndex > 0);
  if (Scroll) Limit = ScrollerRect().Left - FEndMargin;
  if (Scrolling) *Scrolling = Scroll;
  Integer X = FStartMargin;
  for (Integer I = FFirstIndex; I < FTabs->Count(); ++I) {
    Integer Right = X + Widths[size_t(I)] + EdgeWidth;
    // The first tab is taken even when it is too wide, so the result is not empty while there are
    // tabs. FixTabPos relies on this.
    if (Right > Limit && !Result.empty()) break;
    Result.push_back({I, X, Right});
    X = Right - EdgeWidth;
  }
  return Result;
}

Integer TTabSet::VisibleTabs() { return Integer(Layout().size()); }

// The rectangles of neighbours overlap by EdgeWidth, as both include the slant they share.
TRect TTabSet::ItemRect(Integer Index)
{
  for (const TTabPos& P : Layout())
    if (P.Index == Index) return Rect(P.Left, 0, P.Right, FTabHeight);
  return TRect{};
}

Integer TTabSet::ItemAtPos(const TPoint& Pos)
{
  if (Pos.Y < 0 || Pos.Y >= FTabHeight) return -1;
  // The selected tab lies on top of its neighbours' slanted sides.
  std::vector<TTabPos> Shown = Layout();
  // Each side gives up EdgeWidth / 2 = 4 pixels, about half the slant. For tabs at 5 to 63 and 54
  // to 122, the left one answers up to 58 and the right one from 58, so only that pixel is shared.
  // It goes to the selected tab, or else to the left one.
  for (const TTabPos& P : Shown)
    if (P.Index == FTabIndex && Pos.X >= P.Left + EdgeWidth / 2 && Pos.X < P.Right - EdgeWidth / 2) return P.Index;
  for (const TTabPos& P : Shown)
    if (Pos.X >= P.Left + EdgeWidth / 2 && Pos.X < P.Right - EdgeWidth / 2) return P.Index;
  return -1;
}

void TTabSet::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft) {
    bool Scrolling = false;
    std::vector<TTabPos> Shown = Layout(&Scrolling);
    TRect Scroller = ScrollerRect();
    // The arrows are tested before the tabs and take any click in their area. The right one acts
    // only while the last tab is out of view.
    if (Scrolling && X >= Scroller.Left && X < Scroller.Right && Y >= Scroller.Top && Y < Scroller.Bottom) {
      if (X < Scroller.Left + ScrollButtonWidth) SetFirstIndex(FFirstIndex - 1);
      else if (!Shown.empty() && Shown.back().Index < FTabs->Count() - 1) SetFirstIndex(FFirstIndex + 1);
    } else if (Integer Hit = ItemAtPos({X, Y}); Hit >= 0) {
      SetTabIndex(Hit);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTabSet::DrawTab(TCanvas* TabCanvas, const TRect& R, Integer Index, bool Selected)
{
  // An owner-drawn strip without an OnDrawTab handler falls through to the plain text.
  if (FStyle == tsOwnerDraw && FOnDrawTab.Assigned()) {
    FOnDrawTab(this, TabCanvas, R, Index, Selected);
    return;
  }
  String Text = FTabs->Strings(Index);
  TSize Size = TabCanvas->TextExtent(Text);
  // A clear brush keeps TextOut from filling a box behind the letters. It must be solid again for
  // the next tab's fill.
  TabCanvas->Brush()->SetStyle(bsClear);
  TabCanvas->TextOut(R.Left + (R.Width() - Size.cx) / 2, R.Top + (R.Height() - Size.cy) / 2, Text);
  TabCanvas->Brush()->SetStyle(bsSolid);
}

void TTabSet::Paint()
{
  TCanvas* C = Canvas();
  HDC DC = C->Handle();
  TRect Client = ClientRect();
  if (FDitherBackground) FillDithered(DC, Client, FBackgroundColor);
  else {
    C->Brush()->SetColor(FBackgroundColor);
    C->FillRect(Client);
  }
  bool Scrolling = false;
  std::vector<TTabPos> Shown = Layout(&Scrolling);
  // Layout has to run with the strip's own font, and DrawOne changes the colour of the canvas font
  // for each tab, so the font is assigned afresh here.
  C->Font()->Assign(Font());
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  // The unselected tabs right to left, each overlapping the next; the selected one last, on top.
  auto DrawOne = [&](const TTabPos& P, bool Selected) {
    Integer Bottom = FTabHeight - 1;
    // Wide at the top and narrow at the bottom: a tab from 5 to 63 with height 20 has the corners
    // 5,0, 14,19, 54,19 and 63,0.
    TPoint Outline[] = {{P.Left, 0}, {P.Left + EdgeWidth, Bottom}, {P.Right - EdgeWidth, Bottom}, {P.Right, 0}};
    C->Brush()->SetColor(Selected ? FSelectedColor : FUnselectedColor);
    C->Pen()->SetColor(clBlack);
    C->Polygon(Outline);
    if (Selected) {
      C->Pen()->SetColor(clBtnHighlight);
      C->MoveTo(P.Left + 2, 0);
      C->LineTo(P.Left + EdgeWidth, Bottom - 1);
      C->Pen()->SetColor(clBtnShadow);
      C->MoveTo(P.Right - EdgeWidth, Bottom - 1);
      C->LineTo(P.Right - 2, 0);
    }
    TRect TextRect = Rect(P.Left + EdgeWidth, 1, P.Right - EdgeWidth, Bottom);
    C->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    DrawTab(C, TextRect, P.Index, Selected);
  };
  for (auto It = Shown.rbegin(); It != Shown.rend(); ++It)
    if (It->Index != FTabIndex) DrawOne(*It, false);
  // The strip's edge the tabs hang from; the selected tab is open to what lies above it.
  C->Pen()->SetColor(FSoftTop ? clBtnShadow : clBlack);
  C->MoveTo(0, 0);
  C->LineTo(Client.Right, 0);
  for (const TTabPos& P : Shown)
    if (P.Index == FTabIndex) {
      // Drawn after the strip's edge so that it covers the line. Its own outline puts a black top
      // side at 0, which the line in FSelectedColor then paints over; LineTo leaves out its end
      // point, so the right corner stays.
      DrawOne(P, true);
      C->Pen()->SetColor(FSelectedColor);
      C->MoveTo(P.Left + 1, 0);
      C->LineTo(P.Right, 0);
    }
  if (Scrolling) {
    TRect S = ScrollerRect();
    RECT Left{S.Left, S.Top, S.Left + ScrollButtonWidth, S.Bottom};
    RECT Right{S.Left + ScrollButtonWidth, S.Top, S.Right, S.Bottom};
    // The same test as in MouseDown, so the arrow drawn inactive is the one that does nothing when
    // clicked.
    bool CanRight = !Shown.empty() && Shown.back().Index < FTabs->Count() - 1;
    DrawFrameControl(DC, &Left, DFC_SCROLL, DFCS_SCROLLLEFT | (FFirstIndex > 0 ? 0 : DFCS_INACTIVE));
    DrawFrameControl(DC, &Right, DFC_SCROLL, DFCS_SCROLLRIGHT | (CanRight ? 0 : DFCS_INACTIVE));
  }
}

// Paint covers the whole client area, so erasing beforehand would only cause flicker.
void TTabSet::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TTabSet::CMFontChanged(TMessage& Message)
{
  // The inherited handling comes first. Tab widths need no update here, as Layout measures them
  // again when painting.
  InheritedMessage(Message);
  Invalidate();
}

// With scrolling off, Layout shows no arrows and leaves out the tabs that do not fit. FixTabPos
// still brings the selected one into view.
void TTabSet::SetAutoScroll(bool Value)
{
  if (Value == FAutoScroll) return;
  FAutoScroll = Value;
  Invalidate();
}

void TTabSet::SetBackgroundColor(TColor Value)
{
  if (Value == FBackgroundColor) return;
  FBackgroundColor = Value;
  Invalidate();
}

void TTabSet::SetDitherBackground(bool Value)
{
  if (Value == FDitherBackground) return;
  FDitherBackground = Value;
  Invalidate();
}

void TTabSet::SetEndMargin(Integer Value)
{
  // A negative margin is ignored without an exception, as in SetStartMargin.
  if (Value < 0 || Value == FEndMargin) return;
  FEndMargin = Value;
  Invalidate();
}

void TTabSet::SetStartMargin(Integer Value)
{
  if (Value < 0 || Value == FStartMargin) return;
  FStartMargin = Value;
  Invalidate();
}

void TTabSet::SetSelectedColor(TColor Value)
{
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  Invalidate();
}

void TTabSet::SetUnselectedColor(TColor Value)
{
  if (Value == FUnselectedColor) return;
  FUnselectedColor = Value;
  Invalidate();
}

void TTabSet::SetSoftTop(bool Value)
{
  if (Value == FSoftTop) return;
  FSoftTop = Value;
  Invalidate();
}

// The style also decides whether OnMeasureTab is asked, so the tabs may change width as well as
// look.
void TTabSet::SetStyle(TTabStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TTabSet::SetTabHeight(Integer Value)
{
  // Zero and negative heights are ignored. The height of the strip itself is left alone; only the
  // tabs within it change.
  if (Value <= 0 || Value == FTabHeight) return;
  FTabHeight = Value;
  Invalidate();
}

void RegisterTabsControls()
{
  if (!GetClass("TTabSet")) RegisterClass(TTabSet::StaticClass());
}
