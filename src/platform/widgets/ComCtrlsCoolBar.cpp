// TCoolBar with its bands.
#include "platform/widgets/ComCtrlsCoolBar.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// The band as the rebar control takes it. Text is where the title's characters live meanwhile.
REBARBANDINFOW BandInfo(TCoolBar& Bar, TCoolBand& Band, std::wstring& Text)
{
  // Info holds a pointer into Text, so the caller's Text must stay alive and unchanged until the
  // message carrying Info has returned. Both callers declare it next to the SendMessageW call for
  // that reason.
  REBARBANDINFOW Info{};
  Info.cbSize = sizeof Info;
  // The mask tells the rebar which fields to read. The whole band is described each time, so
  // changing one property sends the others again with their current values.
  Info.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_TEXT | RBBIM_IMAGE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE |
               RBBIM_BACKGROUND | RBBIM_ID;
  if (Band.Break()) Info.fStyle |= RBBS_BREAK;
  if (Band.FixedSize()) Info.fStyle |= RBBS_FIXEDSIZE;
  if (!Band.Visible()) Info.fStyle |= RBBS_HIDDEN;
  if (Band.FixedBackground()) Info.fStyle |= RBBS_FIXEDBMP;
  if (Band.HorizontalOnly()) Info.fStyle |= RBBS_NOVERT;
  if (Bar.BandBorderStyle() == bsSingle) Info.fStyle |= RBBS_CHILDEDGE;
  Info.clrFore = COLORREF(ColorToRGB(Bar.Font()->Color()));
  Info.clrBack = COLORREF(ColorToRGB(Band.Color()));
  // With ShowText off the rebar gets an empty title, while the band keeps its own Text for when it
  // is turned on again.
  Text = Bar.ShowText() ? ToWide(Band.Text()) : std::wstring();
  Info.lpText = Text.data();
  Info.iImage = Band.ImageIndex();
  TWinControl* Control = Band.Control();
  // The window is handed over only if the bar is already its parent. A control still parented
  // elsewhere leaves the band empty until a later update.
  Info.hwndChild = Control && Control->Parent() == &Bar ? Control->Handle() : nullptr;
  // The rebar takes unsigned sizes: without the clamp a MinWidth of -5 would become 4294967291.
  Info.cxMinChild = UINT(std::max(Band.MinWidth(), 0));
  Info.cyMinChild = UINT(std::max(Band.MinHeight(), 0));
  Info.cx = UINT(std::max(Band.Width(), 0));
  // ParentBitmap picks between the bar's picture and the band's own. An empty picture is sent as a
  // null handle, which leaves the band with its plain background colour.
  TBitmap* Back = Band.ParentBitmap() ? Bar.Bitmap() : Band.Bitmap();
  Info.hbmBack = Back && !Back->Empty() ? Back->Handle() : nullptr;
  // The ID ties a band in the rebar to its collection item. ReadBands looks items up by it, since
  // positions differ once the user has dragged a band.
  Info.wID = UINT(Band.ID());
  return Info;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCoolBand, TCoolBands

CORVANE_PUBLISHED(TCoolBand, C)
{
  C.Property("Bitmap", &TCoolBand::Bitmap, &TCoolBand::SetBitmap).Stored(&TCoolBand::IsBitmapStored);
  C.Property("Break", &TCoolBand::Break, &TCoolBand::SetBreak).Default(true);
  // The getter returns the bar's colour while ParentColor is on, so the value alone cannot tell
  // whether the band has a colour of its own; IsColorStored decides by the flag.
  C.Property<Named::TColor>("Color", &TCoolBand::Color, &TCoolBand::SetColor).Default(clBtnFace).Stored(&TCoolBand::IsColorStored);
  C.Property("Control", &TCoolBand::Control, &TCoolBand::SetControl);
  C.Property("FixedBackground", &TCoolBand::FixedBackground, &TCoolBand::SetFixedBackground).Default(true);
  C.Property("FixedSize", &TCoolBand::FixedSize, &TCoolBand::SetFixedSize).Default(false);
  C.Property("HorizontalOnly", &TCoolBand::HorizontalOnly, &TCoolBand::SetHorizontalOnly).Default(false);
  C.Property<Named::TImageIndex>("ImageIndex", &TCoolBand::ImageIndex, &TCoolBand::SetImageIndex);
  C.Property("MinHeight", &TCoolBand::MinHeight, &TCoolBand::SetMinHeight).Default(25);
  C.Property("MinWidth", &TCoolBand::MinWidth, &TCoolBand::SetMinWidth).Default(0);
  C.Property("ParentColor", &TCoolBand::ParentColor, &TCoolBand::SetParentColor).Default(true);
  C.Property("ParentBitmap", &TCoolBand::ParentBitmap, &TCoolBand::SetParentBitmap).Default(true);
  C.Property("Text", &TCoolBand::Text, &TCoolBand::SetText);
  C.Property("Visible", &TCoolBand::Visible, &TCoolBand::SetVisible).Default(true);
  C.Property("Width", &TCoolBand::Width, &TCoolBand::SetWidth);
}

TCoolBand::TCoolBand(TCollection* Collection) : TCollectionItem(Collection), FBitmap(std::make_unique<TBitmap>())
{
  FBitmap->SetOnChange(Bind<&TCoolBand::BitmapChanged>(this));
}

// The bitmap member is destroyed after this body runs. Taking the handler off first keeps a late
// change notice from reaching a band that is being torn down.
TCoolBand::~TCoolBand() { FBitmap->SetOnChange(TNotifyEvent()); }

// Null for a band outside a collection. Callers have to test the result.
TCoolBar* TCoolBand::CoolBar() const
{
  auto* Bands = static_cast<TCoolBands*>(Collection());
  return Bands ? Bands->CoolBar() : nullptr;
}

void TCoolBand::Assign(TPersistent* Source)
{
  // The cast gives null for a null Source as well as for one of another class, and both go to the
  // inherited Assign.
  auto* Band = dynamic_cast<TCoolBand*>(Source);
  if (!Band) {
    TCollectionItem::Assign(Source);
    return;
  }
  // A control is in one band only: a copy of a band has none.
  FBitmap->Assign(Band->FBitmap.get());
  FBreak = Band->FBreak;
  FColor = Band->FColor;
  FFixedBackground = Band->FFixedBackground;
  FFixedSize = Band->FFixedSize;
  FHorizontalOnly = Band->FHorizontalOnly;
  FImageIndex = Band->FImageIndex;
  FMinHeight = Band->FMinHeight;
  FMinWidth = Band->FMinWidth;
  // Set after the bitmap was assigned, because BitmapChanged derives this flag from whether the
  // picture is empty. In the other order, a source with a picture of its own but ParentBitmap on
  // would be copied with the flag off.
  FParentBitmap = Band->FParentBitmap;
  FParentColor = Band->FParentColor;
  FText = Band->FText;
  FVisible = Band->FVisible;
  FWidth = Band->FWidth;
  // The fields above are written directly, not through their setters, so that one notice covers
  // them together.
  Changed(false);
}

String TCoolBand::GetDisplayName() const
{
  if (!FText.empty()) return FText;
  if (FControl) return FControl->ClassName();
  return TCollectionItem::GetDisplayName();
}

// Changed(false) reports this band alone, which reaches TCoolBands::Update with an item and so
// resends one band instead of rebuilding the bar.
void TCoolBand::SetFlag(bool& Field, bool Value)
{
  if (Value == Field) return;
  Field = Value;
  Changed(false);
}

void TCoolBand::SetBreak(bool Value) { SetFlag(FBreak, Value); }
void TCoolBand::SetFixedBackground(bool Value) { SetFlag(FFixedBackground, Value); }
void TCoolBand::SetFixedSize(bool Value) { SetFlag(FFixedSize, Value); }
void TCoolBand::SetHorizontalOnly(bool Value) { SetFlag(FHorizontalOnly, Value); }
void TCoolBand::SetVisible(bool Value) { SetFlag(FVisible, Value); }
// Turning the flag on only changes which picture BandInfo picks. The band's own bitmap is kept and
// shows again when the flag goes off.
void TCoolBand::SetParentBitmap(bool Value) { SetFlag(FParentBitmap, Value); }

void TCoolBand::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }

// It works both ways: clearing the band's picture turns ParentBitmap back on.
void TCoolBand::BitmapChanged(TObject*)
{
  // A band given a picture of its own no longer shows the bar's.
  FParentBitmap = FBitmap->Empty();
  Changed(false);
}

TColor TCoolBand::Color() const
{
  TCoolBar* Bar = CoolBar();
  return FParentColor && Bar ? Bar->Color() : FColor;
}

void TCoolBand::SetColor(TColor Value)
{
  // An equal colour is no reason to stop while ParentColor is on. Setting clBtnFace on a new band,
  // whose FColor is already clBtnFace, must still detach it from the bar's colour.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Changed(false);
}

void TCoolBand::SetParentColor(bool Value)
{
  if (Value == FParentColor) return;
  // Color() has to be read before the flag changes, since afterwards it would return the old
  // FColor.
  if (!Value) FColor = Color();  // the colour shown stays
  FParentColor = Value;
  Changed(false);
}

// Steps run in a fixed order: refuse the bar itself, take the control from its former band, record
// it here, then reparent it, and last have the rebar rebuilt. The refusal comes before any field
// is changed.
void TCoolBand::SetControl(TWinControl* Value)
{
  if (Value == FControl) return;
  TCoolBar* Bar = CoolBar();
  if (Value && Bar) {
    if (Value == Bar) throw EInvalidOperation("A cool band cannot hold its own cool bar");
    if (TCoolBand* Other = Bar->FBands->FindBand(Value)) {
      // The field is cleared directly because SetControl(nullptr) would rebuild the whole bar, and
      // a rebuild follows below anyway.
      Other->FControl = nullptr;
      Bar->UpdateBand(Other->Index());
    }
  }
  TWinControl* Old = FControl;
  FControl = Value;
  // FControl is set before SetParent because the bar then receives CM_CONTROLCHANGE. Its handler
  // finds the control in this band and so does not add a second band for it. During loading the
  // parent is left alone.
  if (Value && Bar && Value->Parent() != Bar && !Bar->ComponentState().Contains(csLoading)) Value->SetParent(Bar);
  Changed(true);  // the rebar lays its rows out anew only when it gets its bands again
  // The rebar gives a child it lets go to the bar's parent: it stays the bar's child.
  if (Old && Bar && Old->Parent() == Bar && Old->HandleAllocated() && Bar->HandleAllocated())
    ::SetParent(Old->Handle(), Bar->Handle());
}

void TCoolBand::SetImageIndex(Integer Value)
{
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

void TCoolBand::SetMinHeight(Integer Value)
{
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  Changed(false);
}

void TCoolBand::SetMinWidth(Integer Value)
{
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  Changed(false);
}

void TCoolBand::SetText(const String& Value)
{
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

void TCoolBand::SetWidth(Integer Value)
{
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(false);
}

CORVANE_PUBLISHED(TCoolBands, C) {}

TCoolBands::TCoolBands(TCoolBar* CoolBar) : TCollection(TCoolBand::StaticClass()), FCoolBar(CoolBar) {}

TPersistent* TCoolBands::GetOwner() const { return FCoolBar; }

// The null test matters: bands without a control hold null, so a search for null would otherwise
// return the first empty band.
TCoolBand* TCoolBands::FindBand(const TControl* Control) const
{
  if (!Control) return nullptr;
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Control() == Control) return Items(I);
  return nullptr;
}

// A null Item means the collection as a whole changed, for instance in count or order, which the
// rebar can follow only by a full rebuild.
void TCoolBands::Update(TCollectionItem* Item)
{
  if (Item) FCoolBar->UpdateBand(Item->Index());
  else FCoolBar->UpdateBands();
}

// ---------------------------------------------------------------------------------------------------
// TCoolBar

CORVANE_PUBLISHED(TCoolBar, C)
{
  PublishLaterVersions(C);
  C.Publish("Align").Default(alTop);
  C.Publish("Anchors");
  C.Property("AutoSize", &TCoolBar::AutoSize, &TCoolBar::SetAutoSize).Default(false);
  C.Property<Named::TBorderStyle>("BandBorderStyle", &TCoolBar::BandBorderStyle, &TCoolBar::SetBandBorderStyle).Default(bsSingle);
  C.Property("Bands", &TCoolBar::Bands, &TCoolBar::SetBands);
  C.Property("BitMap", &TCoolBar::Bitmap, &TCoolBar::SetBitmap);
  C.Publish("Color").Default(clBtnFace);
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("FixedSize", &TCoolBar::FixedSize, &TCoolBar::SetFixedSize).Default(false);
  C.Property("FixedOrder", &TCoolBar::FixedOrder, &TCoolBar::SetFixedOrder).Default(false);
  C.Publish("Font");
  C.Property("Images", &TCoolBar::Images, &TCoolBar::SetImages);
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TCoolBar::PopupMenu, &TCoolBar::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Property("ShowText", &TCoolBar::ShowText, &TCoolBar::SetShowText).Default(true);
  C.Property("Vertical", &TCoolBar::Vertical, &TCoolBar::SetVertical).Default(false);
  C.Publish("Visible");
  C.Property("OnChange", &TCoolBar::FOnChange, &TCoolBar::FOnChange);
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
  C.Message(CN_NOTIFY, &TCoolBar::CNNotify);
  C.Message(CM_CONTROLCHANGE, &TCoolBar::CMControlChange);
  C.Message(CM_COLORCHANGED, &TCoolBar::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TCoolBar::CMFontChanged);
}

TCoolBar::TCoolBar(TComponent* AOwner)
    : TWinControl(AOwner), FBands(std::make_unique<TCoolBands>(this)), FBitmap(std::make_unique<TBitmap>())
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FBitmap->SetOnChange(Bind<&TCoolBar::BitmapChanged>(this));
  FImageChangeLink.OnChange = Bind<&TCoolBar::ImageListChange>(this);
  SetBounds(0, 0, 150, 75);
  SetAlign(alTop);
}

TCoolBar::~TCoolBar()
{
  // The change link is a member of this bar, and the image list may outlive it. Left registered,
  // the list would keep a pointer to freed memory.
  if (FImages) FImages->UnRegisterChanges(&FImageChangeLink);
  FBitmap->SetOnChange(TNotifyEvent());
  // The bands go before the window (reset lets go of them before deleting them): the controls' removal
  // then finds none.
  FBands.reset();
}

void TCoolBar::CreateParams(TCreateParams& Params)
{
  // The rebar window class must be registered before a window can be created from its name.
  ComCtrlsDetail::InitCommonControl(ICC_COOL_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, REBARCLASSNAMEW);
  // The bar keeps the place its Align gives it; its height follows the rows only with AutoSize.
  Params.Style |= WS_CLIPCHILDREN | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
  // These styles are read from the fields only here, so a setter that changes one has to recreate
  // the window.
  if (!FFixedSize) Params.Style |= RBS_VARHEIGHT;
  if (FBandBorderStyle == bsSingle) Params.Style |= RBS_BANDBORDERS;
  if (FFixedOrder) Params.Style |= RBS_FIXEDORDER;
  if (FVertical) Params.Style |= CCS_VERT;
}

void TCoolBar::CreateWnd()
{
  // A new window knows nothing of the bar's state, so after each creation the image list, text
  // colour and bands are sent from the fields. The image list goes first because the bands refer
  // to its images by index.
  TWinControl::CreateWnd();
  REBARINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = RBIM_IMAGELIST;
  Info.himl = FImages ? FImages->Handle() : nullptr;
  SendMessageW(FHandle, RB_SETBARINFO, 0, LPARAM(&Info));
  SendMessageW(FHandle, RB_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
  UpdateBands();
}

void TCoolBar::Loaded()
{
  TWinControl::Loaded();
  // UpdateBand and UpdateBands do nothing while csLoading is set, so the bands read from the form
  // reach the rebar here in one go, after the inherited call has ended loading.
  UpdateBands();
}

void TCoolBar::UpdateBand(Integer Index)
{
  // FBands is null once the destructor has reset it, and FSyncing is set while ReadBands copies
  // from the rebar. In both cases nothing must be sent.
  if (!FHandle || FSyncing || !FBands || ComponentState().Contains(csLoading)) return;
  if (Index < 0 || Index >= FBands->Count()) return;
  std::wstring Text;
  REBARBANDINFOW Info = BandInfo(*this, *FBands->Items(Index), Text);
  SendMessageW(FHandle, RB_SETBANDINFOW, WPARAM(Index), LPARAM(&Info));
  AdjustSize();
}

void TCoolBar::UpdateBands()
{
  if (!FHandle || FSyncing || !FBands || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  while (SendMessageW(FHandle, RB_GETBANDCOUNT, 0, 0) > 0) SendMessageW(FHandle, RB_DELETEBAND, 0, 0);
  for (Integer I = 0; I < FBands->Count(); ++I) {
    std::wstring Text;
    REBARBANDINFOW Info = BandInfo(*this, *FBands->Items(I), Text);
    if (!SendMessageW(FHandle, RB_INSERTBANDW, WPARAM(I), LPARAM(&Info))) throw EOutOfResources("Failed to create cool band");
  }
  AdjustSize();
}

bool TCoolBar::ReadBands()
{
  if (!FHandle) return false;
  bool Changed = false;
  Integer Count = Integer(SendMessageW(FHandle, RB_GETBANDCOUNT, 0, 0));
  // SetIndex below notifies the collection, which would end in UpdateBands deleting the very bands
  // being read. The flag blocks that, and the catch block clears it so that an exception cannot
  // leave the bar deaf to later changes.
  FSyncing = true;
  try {
    for (Integer I = 0; I < Count && I < FBands->Count(); ++I) {
      REBARBANDINFOW Info{};
      Info.cbSize = sizeof Info;
      Info.fMask = RBBIM_ID | RBBIM_SIZE | RBBIM_STYLE;
      if (!SendMessageW(FHandle, RB_GETBANDINFOW, WPARAM(I), LPARAM(&Info))) continue;
      auto* Band = static_cast<TCoolBand*>(FBands->FindItemID(Integer(Info.wID)));
      if (!Band) continue;
      // Walking the positions from the left settles the order. With A, B, C and C dragged to the
      // front, position 0 holds C, which moves from index 2 to 0. A and B shift to 1 and 2, so the
      // next two positions already match.
      if (Band->Index() != I) {
        Band->SetIndex(I);
        Changed = true;
      }
      bool Break = (Info.fStyle & RBBS_BREAK) != 0;
      if (Integer(Info.cx) != Band->FWidth || Break != Band->FBreak) {
        Band->FWidth = Integer(Info.cx);
        Band->FBreak = Break;
        Changed = true;
      }
    }
  } catch (...) {
    FSyncing = false;
    throw;
  }
  FSyncing = false;
  return Changed;
}

// The rebar was created with CCS_NORESIZE and does not size itself, so its window is fitted to the
// rows here.
void TCoolBar::AdjustSize()
{
  if (!FAutoSize || !FHandle || ComponentState().Contains(csLoading)) return;
  Integer Rows = Integer(SendMessageW(FHandle, RB_GETBARHEIGHT, 0, 0));
  RECT Window{}, Client{};
  GetWindowRect(FHandle, &Window);
  GetClientRect(FHandle, &Client);
  if (FVertical) {
    Integer W = Rows + (Window.right - Window.left) - Client.right;
    if (W != FWidth) SetBounds(FLeft, FTop, W, FHeight);
  } else {
    // The difference between window and client height is the frame. With rows of 60, a window of
    // 52 and a client area of 48, H is 60 + 52 - 48 = 64.
    Integer H = Rows + (Window.bottom - Window.top) - Client.bottom;
    // The test stops the cycle in which resizing brings a height notification that calls
    // AdjustSize again.
    if (H != FHeight) SetBounds(FLeft, FTop, FWidth, H);
  }
}

void TCoolBar::AlignControls(TControl*, TRect&)
{
  // The rebar places and sizes the bands' controls itself.
}

TRect TCoolBar::BandRect(Integer Index)
{
  RECT R{};
  // An index that has no band makes the message fail, which also gives the empty rectangle.
  if (FHandle && SendMessageW(FHandle, RB_GETRECT, WPARAM(Index), LPARAM(&R))) return Rect(R.left, R.top, R.right, R.bottom);
  return TRect{};
}

Integer TCoolBar::RowCount() { return FHandle ? Integer(SendMessageW(FHandle, RB_GETROWCOUNT, 0, 0)) : 0; }

void TCoolBar::SetStyleFlag(bool& Field, bool Value)
{
  if (Value == Field) return;
  Field = Value;
  RecreateWnd();
}

void TCoolBar::SetFixedSize(bool Value) { SetStyleFlag(FFixedSize, Value); }
void TCoolBar::SetFixedOrder(bool Value) { SetStyleFlag(FFixedOrder, Value); }

void TCoolBar::SetVertical(bool Value) { SetStyleFlag(FVertical, Value); }

void TCoolBar::SetBandBorderStyle(TFormBorderStyle Value)
{
  // The type has more border styles than a band can show. Others are refused before anything
  // changes.
  if (Value != bsNone && Value != bsSingle)
    throw EInvalidOperation::CreateFmt("Value must be between %d and %d", {Integer(bsNone), Integer(bsSingle)});
  if (Value == FBandBorderStyle) return;
  FBandBorderStyle = Value;
  RecreateWnd();
}

void TCoolBar::SetAutoSize(bool Value)
{
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Turning AutoSize off leaves the bar at its last size, as AdjustSize then returns at once.
  AdjustSize();
}

void TCoolBar::SetShowText(bool Value)
{
  if (Value == FShowText) return;
  FShowText = Value;
  UpdateBands();
}

void TCoolBar::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }

// Bands with ParentBitmap on draw this picture, so they are all sent again.
void TCoolBar::BitmapChanged(TObject*) { UpdateBands(); }

void TCoolBar::SetImages(TCustomImageList* Value)
{
  // The link leaves the old list before FImages is overwritten. FreeNotification then makes sure
  // Notification hears of the new list's end, so the pointer does not dangle.
  if (FImages) FImages->UnRegisterChanges(&FImageChangeLink);
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(&FImageChangeLink);
    FImages->FreeNotification(this);
  }
  ImageListChange(nullptr);
}

void TCoolBar::ImageListChange(TObject*)
{
  if (!FHandle) return;
  REBARINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = RBIM_IMAGELIST;
  Info.himl = FImages ? FImages->Handle() : nullptr;
  SendMessageW(FHandle, RB_SETBARINFO, 0, LPARAM(&Info));
  // The bands are sent again so that their image indexes apply to the new list.
  UpdateBands();
}

void TCoolBar::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TCoolBar::Change() { FOnChange(this); }

void TCoolBar::CNNotify(TWMNotify& Message)
{
  switch (Message.NMHdr->code) {
    case RBN_HEIGHTCHANGE:
      Message.Result = 0;
      AdjustSize();
      break;
    case RBN_LAYOUTCHANGED:
    case RBN_ENDDRAG:
      Message.Result = 0;
      // OnChange fires only if the layout differs from what the bands already hold, so a
      // notification that brings nothing new stays silent.
      if (ReadBands()) Change();
      break;
    default: InheritedMessage(Message); break;
  }
}

void TCoolBar::CMControlChange(TMessage& Message)
{
  InheritedMessage(Message);
  // The destructor drops the bands before the controls are removed, so this message can arrive
  // with no collection to search.
  if (!FBands || ComponentState().Contains(csDestroying)) return;
  auto* Control = reinterpret_cast<TControl*>(Message.WParam);
  if (Message.LParam) {
    // A control put on the bar gets a band, unless it came with the bar's form (its band names it).
    auto* Window = dynamic_cast<TWinControl*>(Control);
    if (Window && !ComponentState().Contains(csLoading) && !Window->ComponentState().Contains(csReading) &&
        !FBands->FindBand(Window))
      FBands->Add()->SetControl(Window);
  } else if (TCoolBand* Band = FBands->FindBand(Control)) {
    // The band itself stays, only empty. The field is cleared directly and the one band resent,
    // which avoids the full rebuild of SetControl.
    Band->FControl = nullptr;
    UpdateBand(Band->Index());
  }
}

void TCoolBar::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (FHandle) SendMessageW(FHandle, RB_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
  // Bands with ParentColor on take their colour from the bar through Color(), and the rebar holds
  // a copy for each band that has to be replaced.
  UpdateBands();
}

void TCoolBar::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (FHandle) SendMessageW(FHandle, RB_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
  // BandInfo puts the font's colour into each band, so the bar-wide text colour alone would not
  // change the titles.
  UpdateBands();
}

void RegisterCoolBar() { RegisterClass(TCoolBar::StaticClass()); }
