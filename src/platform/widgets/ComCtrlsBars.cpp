// TStatusBar with its panels, THeaderControl with its sections.
#include "platform/widgets/ComCtrlsBars.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// The text a status bar part or header item shows for an alignment: the common controls centre what
// follows one tab and right-align what follows two.
String AlignedText(const String& Text, TAlignment Alignment)
{
  // Prefixed tabs make "Ready" into "\tReady" when centred and "\t\tReady" when right-aligned.
  // Left-aligned text goes through as it is, so a tab the caller put at its start still counts as
  // alignment.
  switch (Alignment) {
    case taCenter: return "\t" + Text;
    case taRightJustify: return "\t\t" + Text;
    default: return Text;
  }
}

// Draws an owner-drawn part with Canvas on the DC Windows gives, and lets the DC go again.
template <class F>
void DrawOnItemDC(TCanvas& Canvas, TFont* Font, TBrush* Brush, const DRAWITEMSTRUCT& Item, F Draw)
{
  // The saved state lets RestoreDC undo whatever the canvas or a drawing handler selects into a DC
  // that belongs to Windows.
  int Saved = SaveDC(Item.hDC);
  Canvas.SetHandle(Item.hDC);
  // This runs even when Draw throws. The canvas lets go of the DC before its state is restored, so
  // the shared canvas does not keep a handle that is only valid during this message.
  TScopeExit Finally([&] {
    Canvas.SetHandle(nullptr);
    RestoreDC(Item.hDC, Saved);
  });
  // The canvas is reused for each item, so font and brush are set again here; otherwise one item
  // would start with what the previous item's handler left behind.
  Canvas.Font()->Assign(Font);
  Canvas.Brush()->Assign(Brush);
  Draw(Rect(Item.rcItem.left, Item.rcItem.top, Item.rcItem.right, Item.rcItem.bottom));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TStatusPanel, TStatusPanels

CORVANE_PUBLISHED(TStatusPanel, C)
{
  C.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  C.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  C.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
  C.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  C.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

// Copies the fields directly instead of calling the setters, so the bar is told once, after all
// five values are in place. A source of another class is left to the base class.
void TStatusPanel::Assign(TPersistent* Source)
{
  auto* Panel = dynamic_cast<TStatusPanel*>(Source);
  if (!Panel) {
    TCollectionItem::Assign(Source);
    return;
  }
  FText = Panel->FText;
  FWidth = Panel->FWidth;
  FAlignment = Panel->FAlignment;
  FBevel = Panel->FBevel;
  FStyle = Panel->FStyle;
  Changed(true);
}

// A panel without text falls back to the base class's name, so it can still be told apart in a
// list of items.
String TStatusPanel::GetDisplayName() const { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

void TStatusPanel::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
  if (Value == FBevel) return;
  FBevel = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetText(const String& Value)
{
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

// Passes true to Changed where the other setters pass false: a new width moves the right edge of
// this part and of those after it, so resending one part would not do.
void TStatusPanel::SetWidth(Integer Value)
{
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(true);
}

CORVANE_PUBLISHED(TStatusPanels, C) {}

// The collection keeps a plain pointer back to the bar. The bar owns the collection through a
// unique_ptr, so the pointer stays valid as long as the collection lives there.
TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar)
{
}

TPersistent* TStatusPanels::GetOwner() const { return FStatusBar; }

// With an item, only that part's text and flags are sent again; with null, the edges are computed
// afresh and all parts are refilled.
void TStatusPanels::Update(TCollectionItem* Item)
{
  if (Item) FStatusBar->UpdatePanel(Item->Index());
  else FStatusBar->UpdatePanels();
}

// ---------------------------------------------------------------------------------------------------
// TStatusBar

CORVANE_PUBLISHED(TStatusBar, C)
{
  PublishLaterVersions(C);
  C.Publish("Align").Default(alBottom);
  C.Publish("Anchors");
  C.Property("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint).Default(false);
  C.Publish("Color").Default(clBtnFace);
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font").Stored(&TStatusBar::IsOwnFontStored);
  C.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  C.Publish("ParentColor");
  C.Publish("ParentFont").Default(false);
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TStatusBar::PopupMenu, &TStatusBar::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
  C.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  C.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
  C.Property("UseSystemFont", &TStatusBar::UseSystemFont, &TStatusBar::SetUseSystemFont).Default(true);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Property("OnDrawPanel", &TStatusBar::FOnDrawPanel, &TStatusBar::FOnDrawPanel);
  C.Publish("OnEndDrag");
  C.Property("OnHint", &TStatusBar::FOnHint, &TStatusBar::FOnHint);
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
  // Windows sends owner-draw requests to a control's parent, which is why the bar handles the CN_
  // message here and not WM_DRAWITEM.
  C.Message(CN_DRAWITEM, &TStatusBar::CNDrawItem);
  C.Message(WM_SIZE, &TStatusBar::WMSize);
  C.Message(CM_PARENTFONTCHANGED, &TStatusBar::CMParentFontChanged);
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)), FCanvas(std::make_unique<TCanvas>())
{
  // The assignment replaces the whole set, so a flag from the base class that is not listed here
  // is dropped.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
  // No window exists yet at this point; the setters only fill in fields and the font, and
  // CreateWnd passes the state on later.
  SetUseSystemFont(true);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::CreateParams(TCreateParams& Params)
{
  // The common control class has to be registered before CreateSubClass refers to it by name.
  ComCtrlsDetail::InitCommonControl(ICC_BAR_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, STATUSCLASSNAMEW);
  // The control keeps the place its Align gives it: it neither moves nor sizes itself to the parent.
  Params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY;
  // The grip is a style bit read only when the window is made, so SetSizeGrip has to recreate the
  // window.
  if (FSizeGrip) Params.Style |= SBARS_SIZEGRIP;
}

// A new window knows nothing of the stored state, so colour, simple mode, parts and texts are all
// sent again here. This also covers each RecreateWnd.
void TStatusBar::CreateWnd()
{
  TWinControl::CreateWnd();
  // ColorToRGB resolves system colours such as clBtnFace, because the message expects a plain RGB
  // value.
  SendMessageW(FHandle, SB_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
  if (FSimplePanel) SendMessageW(FHandle, SB_SIMPLE, TRUE, 0);
  UpdatePanels();
}

// Does nothing without a window or for an index outside the collection; the panel keeps its
// values, and CreateWnd sends them once there is a window.
void TStatusBar::UpdatePanel(Integer Index)
{
  if (!FHandle || Index < 0 || Index >= FPanels->Count()) return;
  TStatusPanel* Panel = FPanels->Items(Index);
  // The part number sits in the low byte of the parameter and the drawing flags in the bits above
  // it, so they can be combined with OR.
  WPARAM Flags = WPARAM(Index);
  // For such a part the control asks for the drawing each time, which arrives in CNDrawItem and
  // ends in DrawPanel.
  if (Panel->Style() == psOwnerDraw) Flags |= SBT_OWNERDRAW;
  // A lowered border is what the control draws without a flag, so pbLowered needs no branch.
  if (Panel->Bevel() == pbNone) Flags |= SBT_NOBORDERS;
  else if (Panel->Bevel() == pbRaised) Flags |= SBT_POPOUT;
  std::wstring Text = ToWide(AlignedText(Panel->Text(), Panel->Alignment()));
  SendMessageW(FHandle, SB_SETTEXTW, Flags, LPARAM(Text.c_str()));
}

void TStatusBar::UpdatePanels()
{
  if (!FHandle) return;
  // The right edges of the parts; the last part reaches the end of the bar.
  constexpr Integer MaxPanels = 64;
  // The count is capped to the size of Edges; panels beyond the 64th get no part in the window.
  Integer Count = std::min(FPanels->Count(), MaxPanels);
  INT Edges[MaxPanels];
  Integer Right = 0;
  // Widths become running right edges, with -1 for the last part. Widths 50, 80 and 100 give 50,
  // 130 and -1, so the last panel's own width has no effect on the layout.
  for (Integer I = 0; I < Count; ++I) {
    Right += FPanels->Items(I)->Width();
    Edges[I] = I == Count - 1 ? -1 : Right;
  }
  // Without panels the bar still gets one part over its full width, and its text is cleared so
  // that a removed panel's text does not stay on screen.
  if (Count == 0) {
    Edges[0] = -1;
    SendMessageW(FHandle, SB_SETPARTS, 1, LPARAM(Edges));
    SendMessageW(FHandle, SB_SETTEXTW, 0, LPARAM(L""));
  } else {
    // The parts must exist before UpdatePanel can give them text, so the edges go first.
    SendMessageW(FHandle, SB_SETPARTS, WPARAM(Count), LPARAM(Edges));
    for (Integer I = 0; I < Count; ++I) UpdatePanel(I);
  }
  UpdateSimpleText();
}

void TStatusBar::UpdateSimpleText()
{
  // Only the simple bar takes its text (the parts' bar would take it as a part's).
  if (!FHandle || !FSimplePanel) return;
  // SB_SIMPLEID addresses the text of simple mode, which the control keeps apart from the texts of
  // the parts.
  std::wstring Text = ToWide(FSimpleText);
  SendMessageW(FHandle, SB_SETTEXTW, SB_SIMPLEID | SBT_NOBORDERS, LPARAM(Text.c_str()));
}

void TStatusBar::SetSimplePanel(bool Value)
{
  if (Value == FSimplePanel) return;
  FSimplePanel = Value;
  // The mode is switched before the text is sent. When simple mode is turned off, UpdateSimpleText
  // returns at once and the control shows its parts again.
  if (FHandle) SendMessageW(FHandle, SB_SIMPLE, Value ? TRUE : FALSE, 0);
  UpdateSimpleText();
}

// The text is stored even while the parts are showing; it reaches the window when SimplePanel is
// turned on or the window is created.
void TStatusBar::SetSimpleText(const String& Value)
{
  if (Value == FSimpleText) return;
  FSimpleText = Value;
  UpdateSimpleText();
}

void TStatusBar::SetSizeGrip(bool Value)
{
  if (Value == FSizeGrip) return;
  FSizeGrip = Value;
  RecreateWnd();
}

// There is no early return for an equal value, so setting true again reads the system's font
// afresh. Setting false only clears the flag and leaves the current font in place.
void TStatusBar::SetUseSystemFont(bool Value)
{
  FUseSystemFont = Value;
  if (!Value) return;
  // The status font of the system (the message font, as the non-client metrics give it).
  NONCLIENTMETRICSW Metrics{};
  // The call needs the structure's size filled in beforehand, since it uses it to tell which
  // layout the caller has.
  Metrics.cbSize = sizeof Metrics;
  // If the metrics or the font cannot be had, the bar simply keeps the font it has.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0)) return;
  HFONT System = CreateFontIndirectW(&Metrics.lfStatusFont);
  if (!System) return;
  Font()->SetHandle(System);
  FUseSystemFont = true;  // the font change above does not count as the user's
  SetParentFont(false);
}

void TStatusBar::CMParentFontChanged(TMessage& Message)
{
  // The inherited handler goes first, so the base class has dealt with the parent's font before
  // the flag is looked at. A bar with ParentFont off keeps its system font setting.
  InheritedMessage(Message);
  if (ParentFont()) FUseSystemFont = false;
}

// The rectangle is in the bar's client coordinates. It is empty when there is no window or the
// control does not accept the index.
TRect TStatusBar::PanelRect(Integer Index)
{
  RECT R{};
  if (FHandle && SendMessageW(FHandle, SB_GETRECT, WPARAM(Index), LPARAM(&R))) return Rect(R.left, R.top, R.right, R.bottom);
  return TRect{};
}

// An assigned handler draws the whole part, background included. Without one the part is filled
// with the bar's own brush, which DrawOnItemDC has put on the canvas.
void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect)
{
  if (FOnDrawPanel.Assigned()) FOnDrawPanel(this, Panel, Rect);
  else FCanvas->FillRect(Rect);
}

void TStatusBar::CNDrawItem(TWMDrawItem& Message)
{
  const DRAWITEMSTRUCT& Item = *Message.DrawItemStruct;
  Integer Index = Integer(Item.itemID);
  if (Index < 0 || Index >= FPanels->Count()) return;
  DrawOnItemDC(*FCanvas, Font(), Brush(), Item, [&](const TRect& R) { DrawPanel(FPanels->Items(Index), R); });
  // A result of 1 tells Windows the item was drawn; an index without a panel returns before this
  // and leaves the result alone.
  Message.Result = 1;
}

void TStatusBar::WMSize(TWMSize& Message)
{
  // The control lays its parts out again for the new width; the size grip moves along.
  InheritedMessage(Message);
  if (FHandle) SendMessageW(FHandle, WM_SIZE, 0, 0);
}

// ---------------------------------------------------------------------------------------------------
// THeaderSection, THeaderSections

CORVANE_PUBLISHED(THeaderSection, C)
{
  C.Property("Alignment", &THeaderSection::Alignment, &THeaderSection::SetAlignment).Default(taLeftJustify);
  C.Property("AllowClick", &THeaderSection::AllowClick, &THeaderSection::SetAllowClick).Default(true);
  C.Property<Named::TImageIndex>("ImageIndex", &THeaderSection::ImageIndex, &THeaderSection::SetImageIndex).Default(-1);
  C.Property("MaxWidth", &THeaderSection::MaxWidth, &THeaderSection::SetMaxWidth).Default(10000);
  C.Property("MinWidth", &THeaderSection::MinWidth, &THeaderSection::SetMinWidth).Default(0);
  C.Property("Style", &THeaderSection::Style, &THeaderSection::SetStyle).Default(hsText);
  C.Property("Text", &THeaderSection::Text, &THeaderSection::SetText);
  C.Property("Width", &THeaderSection::Width, &THeaderSection::SetWidth);
}

THeaderSection::THeaderSection(TCollection* Collection) : TCollectionItem(Collection) {}

// Direct copying also avoids a trap of order: a section with MaxWidth 100 that took a width of 200
// through SetWidth would cut it to 100 before the source's larger limit arrived.
void THeaderSection::Assign(TPersistent* Source)
{
  auto* Section = dynamic_cast<THeaderSection*>(Source);
  if (!Section) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAlignment = Section->FAlignment;
  FAllowClick = Section->FAllowClick;
  FImageIndex = Section->FImageIndex;
  FMaxWidth = Section->FMaxWidth;
  FMinWidth = Section->FMinWidth;
  FStyle = Section->FStyle;
  FText = Section->FText;
  FWidth = Section->FWidth;
  Changed(true);
}

String THeaderSection::GetDisplayName() const { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

// The position is summed on each call from the widths of the sections before this one, so nothing
// needs updating when they change. With widths 50, 80 and 100 the third section starts at 130.
Integer THeaderSection::Left() const
{
  Integer Result = 0;
  for (Integer I = 0; I < Index(); ++I) Result += static_cast<THeaderSection*>(Collection()->Items(I))->FWidth;
  return Result;
}

void THeaderSection::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed(false);
}

void THeaderSection::SetImageIndex(Integer Value)
{
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

// The limit is held between FMinWidth and 10000, then the current width is fitted to it. With
// MinWidth 20 and Width 150, a value of 10 becomes 20 and the width shrinks to 20.
void THeaderSection::SetMaxWidth(Integer Value)
{
  if (Value < FMinWidth) Value = FMinWidth;
  if (Value > 10000) Value = 10000;
  FMaxWidth = Value;
  SetWidth(FWidth);
}

// Held between 0 and FMaxWidth, so the minimum cannot pass the maximum. With MaxWidth 100 and
// Width 50, a value of 300 becomes 100 and the width grows to 100.
void THeaderSection::SetMinWidth(Integer Value)
{
  if (Value < 0) Value = 0;
  if (Value > FMaxWidth) Value = FMaxWidth;
  FMinWidth = Value;
  SetWidth(FWidth);
}

void THeaderSection::SetStyle(THeaderSectionStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Changed(false);
}

void THeaderSection::SetText(const String& Value)
{
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

void THeaderSection::SetWidth(Integer Value)
{
  // std::clamp requires its lower bound not to exceed the upper one, which SetMinWidth and
  // SetMaxWidth both preserve. The control is told only if the fitted width differs from the
  // current one.
  Value = std::clamp(Value, FMinWidth, FMaxWidth);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(true);
}

CORVANE_PUBLISHED(THeaderSections, C) {}

THeaderSections::THeaderSections(THeaderControl* HeaderControl)
    : TCollection(THeaderSection::StaticClass()), FHeaderControl(HeaderControl)
{
}

TPersistent* THeaderSections::GetOwner() const { return FHeaderControl; }

// With an item, that header item is changed in place; with null, all header items are deleted and
// inserted again.
void THeaderSections::Update(TCollectionItem* Item)
{
  if (Item) FHeaderControl->UpdateSection(Item->Index());
  else FHeaderControl->UpdateSections();
}

// ---------------------------------------------------------------------------------------------------
// THeaderControl

CORVANE_PUBLISHED(THeaderControl, C)
{
  PublishLaterVersions(C);
  C.Publish("Align").Default(alTop);
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Property("HotTrack", &THeaderControl::HotTrack, &THeaderControl::SetHotTrack).Default(false);
  C.Property("Sections", &THeaderControl::Sections, &THeaderControl::SetSections);
  C.Publish("ShowHint");
  C.Property("Style", &THeaderControl::Style, &THeaderControl::SetStyle).Default(hsButtons);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &THeaderControl::PopupMenu, &THeaderControl::SetPopupMenu<TPopupMenu>);
  C.Publish("Visible");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Property("OnDrawSection", &THeaderControl::FOnDrawSection, &THeaderControl::FOnDrawSection);
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Property("OnSectionClick", &THeaderControl::FOnSectionClick, &THeaderControl::FOnSectionClick);
  C.Property("OnSectionResize", &THeaderControl::FOnSectionResize, &THeaderControl::FOnSectionResize);
  C.Property("OnSectionTrack", &THeaderControl::FOnSectionTrack, &THeaderControl::FOnSectionTrack);
  C.Publish("OnStartDrag");
  C.Message(CN_NOTIFY, &THeaderControl::CNNotify);
  C.Message(CN_DRAWITEM, &THeaderControl::CNDrawItem);
}

THeaderControl::THeaderControl(TComponent* AOwner)
    : TWinControl(AOwner), FSections(std::make_unique<THeaderSections>(this)), FCanvas(std::make_unique<TCanvas>())
{
  FControlStyle = TControlStyle{};
  SetBounds(0, 0, 250, 17);
  SetAlign(alTop);
}

THeaderControl::~THeaderControl() = default;

void THeaderControl::CreateParams(TCreateParams& Params)
{
  // This class group covers the header control as well as the list view.
  ComCtrlsDetail::InitCommonControl(ICC_LISTVIEW_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_HEADERW);
  Params.Style |= HDS_HORZ | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  // Button behaviour and hot tracking are chosen by style bits at creation, so SetStyle and
  // SetHotTrack recreate the window.
  if (FStyle == hsButtons) Params.Style |= HDS_BUTTONS;
  if (FHotTrack) Params.Style |= HDS_HOTTRACK;
}

void THeaderControl::CreateWnd()
{
  TWinControl::CreateWnd();
  UpdateSections();
}

void THeaderControl::UpdateSection(Integer Index)
{
  // FSyncing is set while CNNotify stores a width that came from the control; sending it back then
  // would only repeat what the control already has.
  if (!FHandle || FSyncing || Index < 0 || Index >= FSections->Count()) return;
  THeaderSection* Section = FSections->Items(Index);
  std::wstring Text = ToWide(Section->Text());
  HDITEMW Item{};
  Item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  // The structure wants a writable pointer, hence data(). Text must stay alive until SendMessageW
  // returns.
  Item.pszText = Text.data();
  Item.cxy = Section->Width();
  // This assignment starts the format and the alignment is added to it below. Unlike the status
  // bar, the header takes alignment as a flag, so the text needs no tabs.
  Item.fmt = Section->Style() == hsOwnerDraw ? HDF_OWNERDRAW : HDF_STRING;
  switch (Section->Alignment()) {
    case taCenter: Item.fmt |= HDF_CENTER; break;
    case taRightJustify: Item.fmt |= HDF_RIGHT; break;
    default: Item.fmt |= HDF_LEFT; break;
  }
  SendMessageW(FHandle, HDM_SETITEMW, WPARAM(Index), LPARAM(&Item));
}

void THeaderControl::UpdateSections()
{
  if (!FHandle || FSyncing) return;
  while (SendMessageW(FHandle, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageW(FHandle, HDM_DELETEITEM, 0, 0);
  // Items are inserted in collection order, so a header item's index equals its section's index.
  // CNNotify and CNDrawItem rely on this to find the section. Each item starts with just its
  // width, and UpdateSection adds text and format.
  for (Integer I = 0; I < FSections->Count(); ++I) {
    HDITEMW Item{};
    Item.mask = HDI_WIDTH;
    Item.cxy = FSections->Items(I)->Width();
    if (SendMessageW(FHandle, HDM_INSERTITEMW, WPARAM(I), LPARAM(&Item)) < 0)
      throw EOutOfResources("Failed to create header section");
    UpdateSection(I);
  }
}

void THeaderControl::SetHotTrack(bool Value)
{
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  RecreateWnd();
}

void THeaderControl::SetStyle(THeaderStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  RecreateWnd();
}

void THeaderControl::SectionClick(THeaderSection* Section) { FOnSectionClick(this, Section); }
void THeaderControl::SectionResize(THeaderSection* Section) { FOnSectionResize(this, Section); }
void THeaderControl::SectionTrack(THeaderSection* Section, Integer Width, TSectionTrackState State)
{
  FOnSectionTrack(this, Section, Width, State);
}

void THeaderControl::CNNotify(TWMNotify& Message)
{
  auto* Header = reinterpret_cast<NMHEADERW*>(Message.NMHdr);
  Integer Index = Header->iItem;
  // Section is null when the notification names no existing section; the cases below test it
  // before they use it.
  THeaderSection* Section = Index >= 0 && Index < FSections->Count() ? FSections->Items(Index) : nullptr;
  // Zero lets the control go on with what it announced; a nonzero answer to a begin-track
  // notification would stop the drag.
  Message.Result = 0;
  // Takes the width from the notification if it carries one, else the section's stored width.
  // Section is dereferenced, so call it only after the null test.
  auto NewWidth = [&] {
    return Header->pitem && (Header->pitem->mask & HDI_WIDTH) ? Integer(Header->pitem->cxy) : Section->Width();
  };
  switch (Message.NMHdr->code) {
    // The control sends the ANSI or the Unicode code depending on the notification format agreed
    // with its parent. Both can share a case because only index and width are read, not the text.
    case HDN_ITEMCLICKW:
    case HDN_ITEMCLICKA:
      if (Section && Section->AllowClick()) SectionClick(Section);
      break;
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
      if (!Section) break;
      FTracking = true;
      SectionTrack(Section, Section->Width(), tsTrackBegin);
      break;
    case HDN_TRACKW:
    case HDN_TRACKA:
      if (!Section) break;
      // The section's own limits hold while dragging as well.
      if (Header->pitem && (Header->pitem->mask & HDI_WIDTH))
        Header->pitem->cxy = std::clamp(Integer(Header->pitem->cxy), Section->MinWidth(), Section->MaxWidth());
      // The clamp has already run, so with a MaxWidth of 200 a drag to 250 is reported as 200. The
      // section's own width is not changed yet.
      SectionTrack(Section, NewWidth(), tsTrackMove);
      break;
    case HDN_ENDTRACKW:
    case HDN_ENDTRACKA:
      if (!Section) break;
      FTracking = false;
      // The end of the drag is only reported here; the section takes its new width when the
      // item-changed notification is handled.
      SectionTrack(Section, NewWidth(), tsTrackEnd);
      break;
    case HDN_ITEMCHANGEDW:
    case HDN_ITEMCHANGEDA: {
      if (!Section || !Header->pitem || !(Header->pitem->mask & HDI_WIDTH)) break;
      Integer Width = Integer(Header->pitem->cxy);
      // Widths set by UpdateSection come back as this notification too. They equal the stored
      // width, so they end here and do not count as a resize by the user.
      if (Width == Section->Width()) break;
      // The user's new width: kept in the section without sending it back to the control.
      FSyncing = true;
      // Without FSyncing this call would lead through Update to UpdateSections, which would delete
      // and rebuild the header items in the middle of their own notification.
      Section->SetWidth(Width);
      FSyncing = false;
      // The section may have refused part of the width. With MaxWidth 100 and a drag to 130 it
      // holds 100 while the control shows 130, so the item is corrected. FSyncing has to be false
      // again by now or UpdateSection would do nothing.
      if (Section->Width() != Width) UpdateSection(Index);
      // Reported last, when section and control agree, so a handler reads the final width.
      SectionResize(Section);
      break;
    }
    default: InheritedMessage(Message); break;
  }
}

void THeaderControl::CNDrawItem(TWMDrawItem& Message)
{
  const DRAWITEMSTRUCT& Item = *Message.DrawItemStruct;
  Integer Index = Integer(Item.itemID);
  if (Index < 0 || Index >= FSections->Count()) return;
  // Windows marks the item held down with ODS_SELECTED; the handler gets this so it can draw the
  // pressed look itself.
  bool Pressed = (Item.itemState & ODS_SELECTED) != 0;
  DrawOnItemDC(*FCanvas, Font(), Brush(), Item, [&](const TRect& R) {
    if (FOnDrawSection.Assigned()) FOnDrawSection(this, FSections->Items(Index), R, Pressed);
    else FCanvas->FillRect(R);
  });
  Message.Result = 1;
}
