// DOZoze: the image menu over owner-drawn menu items, window hooks and a thread message hook.
#include "foundation/DOZoze.h"

#include <algorithm>
#include <functional>

#include "foundation/OCGenDesktop.h"
#include "foundation/OCGenForms.h"
#include "foundation/occonst.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WindowHooks.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TItemInfo, C)
{
  C.Property("MenuItem", &TItemInfo::MenuItem, &TItemInfo::SetMenuItem);
  C.Property("Image", &TItemInfo::Image, &TItemInfo::SetImage);
}

CORVANE_PUBLISHED(TDOZozeItems, C) {}

CORVANE_PUBLISHED(TDOZoze, C)
{
  C.Property("MenuItems", &TDOZoze::MenuItems, &TDOZoze::SetMenuItems);
  C.Property("Font", &TDOZoze::Font, &TDOZoze::SetFont);
  C.Property("CheckImage", &TDOZoze::CheckImage, &TDOZoze::SetCheckImage);
  C.Property("RadioImage", &TDOZoze::RadioImage, &TDOZoze::SetRadioImage);
  // This default, like the two beside it, repeats the field's initialiser in the header (16, 16
  // and true), so a change to one has to be made to the other.
  C.Property("ImageWidth", &TDOZoze::ImageWidth, &TDOZoze::SetImageWidth).Default(Integer(16));
  C.Property("ImageHeight", &TDOZoze::ImageHeight, &TDOZoze::SetImageHeight).Default(Integer(16));
  C.Property("SunkSelected", &TDOZoze::SunkSelected, &TDOZoze::SetSunkSelected).Default(true);
}

CORVANE_PUBLISHED(TDOZozeEdit, C) {}
CORVANE_PUBLISHED(DOZoze::TPropEditCompEditor, C) {}

namespace {
// The list is built on its first use, so code that runs early can call this. It does not own the
// menus: TDOZozeHook adds one at the end of its constructor and drops it at the start of its
// destructor.
std::vector<TDOZoze*>& AllMenus()
{
  static std::vector<TDOZoze*> List;
  return List;
}
HHOOK MessageHook = nullptr;

[[noreturn]] void RaiseMessage(Integer Id) { throw Exception(occonst::LoadStr(Id)); }

COLORREF Rgb(TColor Color) { return COLORREF(ColorToRGB(Color)); }

// An empty or inverted rectangle draws nothing. DrawItem relies on this, since its image cell has
// no height when no sibling has an image.
void Fill(HDC DC, const TRect& R, COLORREF Colour)
{
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  HBRUSH Brush = CreateSolidBrush(Colour);
  const RECT W{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(DC, &W, Brush);
  DeleteObject(Brush);
}

bool Going(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

bool Separator(const TMenuItem* Item) { return Item->Caption() == cLineCaption; }

// Every item below Root, depth first.
void ForEachItem(TMenuItem* Root, const std::function<void(TMenuItem*)>& Proc)
{
  if (!Root || Going(Root)) return;
  for (Integer I = 0; I < Root->Count(); ++I) {
    TMenuItem* Item = Root->Items(I);
    // An item being destroyed is passed over together with everything below it.
    if (Going(Item)) continue;
    Proc(Item);
    ForEachItem(Item, Proc);
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The thread's message hook: hot tracking of the menu bars

struct TDOZozeHook {
  // The rest of the chain runs first, and its result is what the system gets back. A negative code
  // has to be passed on untouched. The loop walks a copy of the list and looks each menu up in the
  // live one before calling it, so a menu that goes during the loop is not called. A message
  // peeked without being removed can arrive twice; TrackHot then finds the same hot item and draws
  // nothing.
  static LRESULT CALLBACK Proc(int Code, WPARAM WParam, LPARAM LParam)
  {
    const LRESULT Result = CallNextHookEx(MessageHook, Code, WParam, LParam);
    if (Code < 0) return Result;
    const MSG Msg = *reinterpret_cast<const MSG*>(LParam);
    const std::vector<TDOZoze*> List = AllMenus();
    for (TDOZoze* Menu : List)
      if (std::find(AllMenus().begin(), AllMenus().end(), Menu) != AllMenus().end()) Menu->TrackHot(Msg);
    return Result;
  }

  static void Add(TDOZoze* Menu)
  {
    // The first menu installs the one hook that all of them share. It covers the current thread
    // only, which is why no module handle is needed. Remove takes it off again with the last menu.
    if (AllMenus().empty() && !MessageHook)
      MessageHook = SetWindowsHookExW(WH_GETMESSAGE, &Proc, nullptr, GetCurrentThreadId());
    AllMenus().push_back(Menu);
  }

  static void Remove(TDOZoze* Menu)
  {
    std::erase(AllMenus(), Menu);
    if (AllMenus().empty() && MessageHook) {
      UnhookWindowsHookEx(MessageHook);
      MessageHook = nullptr;
    }
  }
};

// ---------------------------------------------------------------------------------------------------
// TItemInfo

TItemInfo::TItemInfo(TCollection* Collection) : TCollectionItem(Collection), FImage(std::make_unique<TBitmap>()) {}

// The owner is fetched while the entry still belongs to its collection. FMenuItem is cleared
// before UpdateItems so that InfoOf no longer finds this entry; the item still carries the entry's
// address as its data, and passing that address as Retired lets UpdateItems recognise and replace
// it before the memory goes.
TItemInfo::~TItemInfo()
{
  TDOZoze* Owner = Menu();
  const bool Held = FMenuItem != nullptr;
  FMenuItem = nullptr;
  if (Owner && Held) Owner->UpdateItems(ULONG_PTR(this));
}

TDOZoze* TItemInfo::Menu() const { return Collection() ? dynamic_cast<TDOZoze*>(Collection()->Owner()) : nullptr; }

// Only the image is copied. The menu item stays with the source, because SetMenuItem refuses an
// item that another entry already holds.
void TItemInfo::Assign(TPersistent* Source)
{
  if (auto* S = dynamic_cast<TItemInfo*>(Source)) {
    SetImage(S->Image());
    return;
  }
  TCollectionItem::Assign(Source);
}

String TItemInfo::GetDisplayName() const
{
  return FMenuItem ? FMenuItem->Name() : TCollectionItem::GetDisplayName();
}

void TItemInfo::SetMenuItem(TMenuItem* Value)
{
  TDOZoze* Owner = Menu();
  // InfoOf also finds this very entry, so setting the same item again raises as well. The equality
  // test below is left with null over null and with entries that have no menu.
  if (Value && Owner && Owner->InfoOf(Value)) RaiseMessage(occonst::SMenuItemInfoEntered);
  if (Value == FMenuItem) return;
  // Asks the item to tell the menu when it is freed, whoever owns it; Notification then deletes
  // this entry instead of leaving a dangling pointer.
  if (Owner && Value) Value->FreeNotification(Owner);
  FMenuItem = Value;
  if (Value && Owner && Owner->OnMenuBar(Value)) FImage = std::make_unique<TBitmap>();
  // No Retired value is needed here: the previous item still carries this entry's address, which
  // UpdateItems knows because the entry is still in the list. That item ends with its own address
  // if a sibling has an entry, otherwise with 0.
  if (Owner && !Owner->ComponentState().Contains(csDesigning)) {
    Owner->UpdateItems();
    Owner->RedrawMenuBar();
  }
}

void TItemInfo::SetImage(TBitmap* Value)
{
  TDOZoze* Owner = Menu();
  if (Value && FMenuItem && Owner && Owner->OnMenuBar(FMenuItem)) RaiseMessage(occonst::SMainMenuNoImage);
  // The copy is completed before it replaces the old image, so an Assign that throws leaves the
  // entry as it was. Null gives an empty bitmap, never a null FImage, which the Empty() tests
  // elsewhere depend on.
  auto Copy = std::make_unique<TBitmap>();
  if (Value) Copy->Assign(Value);
  FImage = std::move(Copy);
}

TDOZozeItems::TDOZozeItems(TDOZoze* Owner) : TOwnedCollection(Owner, TItemInfo::StaticClass()) {}

// ---------------------------------------------------------------------------------------------------
// TDOZoze

TDOZoze::TDOZoze(TComponent* AOwner) : TComponent(AOwner)
{
  // The base constructor has already put this object among the owner's components, hence the test
  // against itself. The check comes before any bitmap or hook is made, because a constructor that
  // throws does not get its destructor run.
  if (AOwner)
    for (Integer I = 0; I < AOwner->ComponentCount(); ++I)
      if (AOwner->Components(I) != this && dynamic_cast<TDOZoze*>(AOwner->Components(I)))
        RaiseMessage(occonst::SOneDOZoze);
  FMenuItems = std::make_unique<TDOZozeItems>(this);
  FFont = std::make_unique<TFont>();
  FCheckImage = std::make_unique<TBitmap>();
  FRadioImage = std::make_unique<TBitmap>();
  // The checked items' background: clMenu where x + y is even, clWindow where it is odd.
  HDC Screen = GetDC(nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  // Made from the screen's DC, not the memory DC: a new memory DC holds a monochrome bitmap, and a
  // bitmap compatible with it would have no colours. The two colours are read once, here.
  FDither = CreateCompatibleBitmap(Screen, 8, 8);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ Old = SelectObject(DC, FDither);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) SetPixel(DC, X, Y, (X + Y) % 2 == 0 ? Rgb(clMenu) : Rgb(clWindow));
  SelectObject(DC, Old);
  DeleteDC(DC);
  // At design time nothing is hooked, so the hook fields stay null and the destructor skips them.
  if (ComponentState().Contains(csDesigning)) return;
  if (auto* Form = dynamic_cast<TWinControl*>(AOwner)) {
    FHookedForm = Form;
    HookWindow(Form, Bind<&TDOZoze::FormHook>(this));
  }
  // The popup menus' owner window, made for them when none is yet; one made in code works as one read.
  FHookedUtil = PopupMenuWindow();
  HookUtilWindow(FHookedUtil, Bind<&TDOZoze::UtilHook>(this));
  TDOZozeHook::Add(this);
}

TDOZoze::~TDOZoze()
{
  // The hooks go first, so no message can reach the menu while its entries are being taken apart.
  TDOZozeHook::Remove(this);
  if (FHookedForm) UnhookWindow(FHookedForm, Bind<&TDOZoze::FormHook>(this));
  if (FHookedUtil) UnhookUtilWindow(FHookedUtil, Bind<&TDOZoze::UtilHook>(this));
  // The items go back to their captions, unless their form is going too.
  std::vector<ULONG_PTR> Entries;
  for (Integer I = 0; I < FMenuItems->Count(); ++I) {
    Entries.push_back(ULONG_PTR(FMenuItems->Items(I)));
    // With the pointers cleared, InfoOf finds nothing and the items return to data 0. It also
    // keeps each entry's destructor from calling UpdateItems during the reset below, when
    // FMenuItems is already null.
    FMenuItems->Items(I)->FMenuItem = nullptr;
  }
  if (!Owner() || !Going(Owner()))
    for (ULONG_PTR Entry : Entries) UpdateItems(Entry);
  FMenuItems.reset();
  if (FDither) DeleteObject(FDither);
}

void TDOZoze::SetMenuItems(TDOZozeItems* Value) { FMenuItems->Assign(Value); }
void TDOZoze::SetFont(TFont* Value) { FFont->Assign(Value); }
void TDOZoze::SetCheckImage(TBitmap* Value) { FCheckImage->Assign(Value); }
void TDOZoze::SetRadioImage(TBitmap* Value) { FRadioImage->Assign(Value); }

void TDOZoze::SetImageWidth(Integer Value)
{
  if (Value < 0) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  FImageWidth = Value;
}

void TDOZoze::SetImageHeight(Integer Value)
{
  if (Value < 0) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  FImageHeight = Value;
}

void TDOZoze::SetSunkSelected(bool Value) { FSunkSelected = Value; }

TItemInfo* TDOZoze::InfoOf(const TMenuItem* Item) const
{
  if (!Item || !FMenuItems) return nullptr;
  for (Integer I = 0; I < FMenuItems->Count(); ++I)
    if (FMenuItems->Items(I)->FMenuItem == Item) return FMenuItems->Items(I);
  return nullptr;
}

void TDOZoze::Loaded()
{
  TComponent::Loaded();
  UpdateItems();
  RedrawMenuBar();
}

void TDOZoze::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !FMenuItems) return;
  // Forgotten without drawing, since TrackHot would otherwise lower the frame of a freed item at
  // the next message.
  if (AComponent == FHotItem) FHotItem = nullptr;
  // Compared as components: a menu item being freed is no longer one by its type.
  for (Integer I = 0; I < FMenuItems->Count(); ++I)
    if (static_cast<TComponent*>(FMenuItems->Items(I)->FMenuItem) == AComponent) {
      // The entry's destructor brings the siblings' data up to date. The loop must end here
      // because the deletion shifts the collection; an item has one entry at most, so nothing is
      // missed.
      delete FMenuItems->Items(I);
      return;
    }
}

// True only for the top level of a main menu, where the item's parent is the menu's root item.
// Items of drop-down and popup menus give false, as does an item without a parent.
bool TDOZoze::OnMenuBar(const TMenuItem* Item) const
{
  TMenuItem* Parent = Item ? Item->Parent() : nullptr;
  if (!Parent) return false;
  auto* Main = dynamic_cast<TMainMenu*>(const_cast<TMenuItem*>(Item)->GetParentMenu());
  return Main && Main->Items() == Parent;
}

void TDOZoze::UpdateItems(ULONG_PTR Retired)
{
  if (ComponentState().Contains(csDesigning) || !Owner() || Going(Owner())) return;
  // Decides whether an item's data may be overwritten: it is unset, the item's own address, the
  // retired entry or a current entry. Any other value was put there by someone else and is left
  // alone. The values are only compared as numbers, so a stale address does no harm.
  auto Ours = [&](ULONG_PTR Data, const TMenuItem* Item) {
    if (Data == 0 || Data == ULONG_PTR(Item) || (Retired && Data == Retired)) return true;
    for (Integer I = 0; I < FMenuItems->Count(); ++I)
      if (Data == ULONG_PTR(FMenuItems->Items(I))) return true;
    return false;
  };
  for (Integer I = 0; I < Owner()->ComponentCount(); ++I) {
    auto* Menu = dynamic_cast<TMenu*>(Owner()->Components(I));
    if (!Menu || Going(Menu)) continue;
    auto Visit = [&](TMenuItem* Parent) {
      bool AnyEntry = false;
      // A full pass before any data is set, because an entry on the last item also changes the
      // first. With Open, Save and a separator, and an entry for Save only, Save gets the entry's
      // address, Open its own address and the separator 0.
      for (Integer J = 0; J < Parent->Count(); ++J) AnyEntry = AnyEntry || InfoOf(Parent->Items(J));
      for (Integer J = 0; J < Parent->Count(); ++J) {
        TMenuItem* Item = Parent->Items(J);
        if (Going(Item) || !Ours(Item->OwnerDrawData(), Item)) continue;
        ULONG_PTR Data = 0;
        if (TItemInfo* Info = InfoOf(Item)) Data = ULONG_PTR(Info);
        else if (AnyEntry && !Separator(Item)) Data = ULONG_PTR(Item);
        Item->SetOwnerDrawData(Data);
      }
    };
    // ForEachItem does not hand over the root itself, so the top level is visited separately.
    Visit(Menu->Items());
    ForEachItem(Menu->Items(), [&](TMenuItem* Item) { Visit(Item); });
  }
}

bool TDOZoze::Lookup(ULONG_PTR Data, TItemInfo*& Info, TMenuItem*& Item) const
{
  Info = nullptr;
  Item = nullptr;
  if (!Data || !FMenuItems) return false;
  // Entries are tried first. One whose item has been cleared counts as not found, so callers that
  // get true can rely on Item being set; Info may still be null, for a sibling without an entry.
  for (Integer I = 0; I < FMenuItems->Count(); ++I) {
    TItemInfo* E = FMenuItems->Items(I);
    if (Data == ULONG_PTR(E)) {
      if (!E->FMenuItem) return false;
      Info = E;
      Item = E->FMenuItem;
      return true;
    }
  }
  // A sibling drawn beside an entry's item: one of the items of a parent holding an entry.
  for (Integer I = 0; I < FMenuItems->Count(); ++I) {
    TMenuItem* Held = FMenuItems->Items(I)->FMenuItem;
    TMenuItem* Parent = Held ? Held->Parent() : nullptr;
    if (!Parent) continue;
    for (Integer J = 0; J < Parent->Count(); ++J)
      if (Data == ULONG_PTR(Parent->Items(J))) {
        Item = Parent->Items(J);
        Info = InfoOf(Item);
        return true;
      }
  }
  return false;
}

// Counts the item itself and its siblings, so all items of one menu get the same cell width and
// their captions line up. Check and radio pictures do not count.
bool TDOZoze::SiblingHasImage(const TMenuItem* Item) const
{
  TMenuItem* Parent = Item->Parent();
  if (!Parent) return false;
  for (Integer I = 0; I < Parent->Count(); ++I)
    if (TItemInfo* Info = InfoOf(Parent->Items(I)); Info && !Info->FImage->Empty()) return true;
  return false;
}

// The entry's own picture wins over the check and radio pictures; a checked item then shows its
// state by the dithered cell and sunken frame. Null for a checked item makes DrawItem draw the
// system's mark. The bitmap stays owned by the entry or the menu.
TBitmap* TDOZoze::ImageFor(const TMenuItem* Item, TItemInfo* Info) const
{
  if (Info && !Info->FImage->Empty()) return Info->FImage.get();
  if (Item->Checked()) {
    TBitmap* Mark = Item->RadioItem() ? FRadioImage.get() : FCheckImage.get();
    if (!Mark->Empty()) return Mark;
  }
  return nullptr;
}

HWND TDOZoze::FormWindow() const
{
  auto* Form = dynamic_cast<TWinControl*>(Owner());
  return Form && !Going(Form) && Form->HandleAllocated() ? Form->Handle() : nullptr;
}

void TDOZoze::RedrawMenuBar()
{
  if (HWND Wnd = FormWindow(); Wnd && GetMenu(Wnd)) DrawMenuBar(Wnd);
}

bool TDOZoze::MeasureItem(MEASUREITEMSTRUCT& Measure)
{
  TItemInfo* Info;
  TMenuItem* Item;
  if (Measure.CtlType != ODT_MENU || !Lookup(Measure.itemData, Info, Item)) return false;
  const bool Bar = OnMenuBar(Item);
  HDC DC = CreateCompatibleDC(nullptr);
  TScopeExit Free([&] { DeleteDC(DC); });
  HGDIOBJ OldFont = SelectObject(DC, FFont->Handle());
  RECT Text{0, 0, 0, 0};
  const std::wstring Caption = ToWide(Item->Caption());
  DrawTextW(DC, Caption.c_str(), -1, &Text, DT_CALCRECT | DT_SINGLELINE);
  Integer TextWidth = Text.right - Text.left, TextHeight = Text.bottom - Text.top;
  // An empty caption can measure no height, so the height of a letter in the same font stands in.
  if (TextHeight == 0) {
    SIZE Size{};
    GetTextExtentPoint32W(DC, L"W", 1, &Size);
    TextHeight = Size.cy;
  }
  // The widest shortcut among all siblings is reserved for each item, so that the right-aligned
  // column fits whichever item the system measures.
  Integer Widest = 0;
  if (TMenuItem* Parent = Item->Parent())
    for (Integer I = 0; I < Parent->Count(); ++I)
      if (TShortCut Key = Parent->Items(I)->ShortCut()) {
        const std::wstring S = ToWide(ShortCutToText(Key));
        SIZE Size{};
        GetTextExtentPoint32W(DC, S.c_str(), Integer(S.size()), &Size);
        Widest = std::max<Integer>(Widest, Size.cx);
      }
  SelectObject(DC, OldFont);
  // A gap between the caption and the shortcuts, which are drawn right-aligned in the same rectangle.
  if (Widest > 0) TextWidth += Widest + 12;
  // With 16 by 16 images and a text 50 wide and 15 high, the item becomes 16 + 8 + 50 = 74 wide
  // and max(15, 24) = 24 high. Without images the height is 15 + 4 = 19, and the width adds the
  // check mark column except on the bar.
  if (SiblingHasImage(Item)) {
    Measure.itemHeight = UINT(std::max(TextHeight, FImageHeight + 8));
    Measure.itemWidth = UINT(FImageWidth + 8 + TextWidth);
  } else {
    Measure.itemHeight = UINT(TextHeight + 4);
    Measure.itemWidth = UINT(TextWidth + (Bar ? 0 : GetSystemMetrics(SM_CXMENUCHECK) + 2));
  }
  return true;
}

bool TDOZoze::DrawItem(const DRAWITEMSTRUCT& Draw)
{
  TItemInfo* Info;
  TMenuItem* Item;
  if (Draw.CtlType != ODT_MENU || !Lookup(Draw.itemData, Info, Item)) return false;
  HDC DC = Draw.hDC;
  const int Saved = SaveDC(DC);
  TScopeExit Restore([&] { RestoreDC(DC, Saved); });
  SelectObject(DC, FFont->Handle());
  SetBkMode(DC, TRANSPARENT);
  const TRect R = Rect(Draw.rcItem.left, Draw.rcItem.top, Draw.rcItem.right, Draw.rcItem.bottom);
  const bool Bar = OnMenuBar(Item);
  const bool Selected = Draw.itemState & ODS_SELECTED;
  const bool Disabled = Draw.itemState & (ODS_GRAYED | ODS_DISABLED);
  const bool Checked = Item->Checked();
  TBitmap* Image = ImageFor(Item, Info);
  const bool Images = SiblingHasImage(Item);
  // With 16 by 16 images the cell is 20 by 18. In an item 24 high with its top at 0, CellTop is
  // (24 - 18) / 2 = 3, the image starts 3 from the left at 4 down, and the caption at 20 + 2 + 1 =
  // 23.
  const Integer CellWidth = Images ? FImageWidth + 4 : (Bar ? 0 : GetSystemMetrics(SM_CXMENUCHECK));
  const Integer CellHeight = Images ? FImageHeight + 2 : 0;
  const Integer CellTop = R.Top + (R.Height() - CellHeight) / 2;
  // The image's part that fits the cell: a larger bitmap is clipped to it.
  const Integer ImageW = Image ? std::min(Image->Width(), FImageWidth) : 0;
  const Integer ImageH = Image ? std::min(Image->Height(), FImageHeight) : 0;

  COLORREF Back = Rgb(clMenu), Fore = Rgb(clMenuText);
  // A selected bar item keeps the menu colours when FSunkSelected is set; its sunken frame, drawn
  // further down, shows the selection instead.
  if (Selected && !(Bar && FSunkSelected)) {
    Back = Rgb(clHighlight);
    Fore = Rgb(clHighlightText);
  }
  TRect Background = R;
  if (Image) Background.Left += CellWidth + 2;
  TRect Text = R;
  Text.Left += CellWidth + 2;

  if (Disabled) {
    if (Image) {
      // DrawStateW takes a bitmap and draws it whole, so the part that fits the cell is copied
      // into one of its own. That copy must be out of PartDC before it is drawn.
      HBITMAP Part = CreateCompatibleBitmap(DC, ImageW, ImageH);
      HDC PartDC = CreateCompatibleDC(DC);
      HGDIOBJ Old = SelectObject(PartDC, Part);
      BitBlt(PartDC, 0, 0, ImageW, ImageH, Image->Canvas()->Handle(), 0, 0, SRCCOPY);
      SelectObject(PartDC, Old);
      DeleteDC(PartDC);
      Fill(DC, Rect(R.Left, CellTop, R.Left + CellWidth, CellTop + CellHeight), Rgb(clMenu));
      DrawStateW(DC, nullptr, nullptr, LPARAM(Part), 0, R.Left + 2, CellTop + 1, ImageW, ImageH,
                 DST_BITMAP | DSS_DISABLED);
      DeleteObject(Part);
    } else {
      Fill(DC, Rect(R.Left, CellTop, R.Left + CellWidth, CellTop + CellHeight), Rgb(clMenu));
    }
    Fill(DC, Background, Back);
  } else {
    if (Image) {
      const TRect Cell = Rect(R.Left - 1, CellTop - 2, R.Left + CellWidth, CellTop + CellHeight + 2);
      if (Checked && !Selected) {
        HBRUSH Brush = CreatePatternBrush(FDither);
        const RECT W{Cell.Left, Cell.Top, Cell.Right, Cell.Bottom};
        SetBrushOrgEx(DC, 0, 0, nullptr);
        FillRect(DC, &W, Brush);
        DeleteObject(Brush);
      } else {
        Fill(DC, Cell, Rgb(clMenu));
      }
      DrawTransparentBitmap(Image->Canvas()->Handle(), DC, Rect(0, 0, ImageW, ImageH),
                            Rgb(Image->TransparentColor()), TPoint{R.Left + 3, CellTop + 1});
      const TRect Frame = Rect(R.Left, R.Top, R.Left + CellWidth, R.Bottom);
      // Checked is tested first, so a checked item stays sunken even while selected. The last case
      // paints the frame in the menu colour, which wipes one left from an earlier state.
      if (Checked) DrawFrame3D(DC, Frame, Rgb(clBtnShadow), Rgb(clWindow));
      else if (Selected) DrawFrame3D(DC, Frame, Rgb(clWindow), Rgb(clBtnShadow));
      else DrawFrame3D(DC, Frame, Rgb(clMenu), Rgb(clMenu));
    }
    Fill(DC, Background, Back);
    if (!Image && Checked && CellWidth > 0) {
      // A checked item with no picture at all still shows its mark.
      const Integer Size = std::min<Integer>(CellWidth, R.Height());
      RECT Mark{R.Left + (CellWidth - Size) / 2, R.Top + (R.Height() - Size) / 2, 0, 0};
      Mark.right = Mark.left + Size;
      Mark.bottom = Mark.top + Size;
      Fill(DC, Rect(R.Left, R.Top, R.Left + CellWidth, R.Bottom), Back);
      HDC MarkDC = CreateCompatibleDC(DC);
      // A one-bit bitmap copied to a colour DC takes the text colour for its 0 bits and the
      // background colour for its 1 bits. That is how the mark gets the item's own colours,
      // highlighted or not, and why both are set before the copy.
      HBITMAP MarkBitmap = CreateBitmap(Size, Size, 1, 1, nullptr);
      HGDIOBJ Old = SelectObject(MarkDC, MarkBitmap);
      RECT Whole{0, 0, Size, Size};
      DrawFrameControl(MarkDC, &Whole, DFC_MENU, Item->RadioItem() ? DFCS_MENUBULLET : DFCS_MENUCHECK);
      SetTextColor(DC, Fore);
      SetBkColor(DC, Back);
      BitBlt(DC, Mark.left, Mark.top, Size, Size, MarkDC, 0, 0, SRCCOPY);
      SetBkMode(DC, TRANSPARENT);
      SelectObject(MarkDC, Old);
      DeleteObject(MarkBitmap);
      DeleteDC(MarkDC);
    }
    if (Bar) {
      const TRect Frame = Rect(Background.Left, Background.Top, Background.Right, Background.Bottom + 1);
      if (Selected && FSunkSelected) DrawFrame3D(DC, Frame, Rgb(clBtnShadow), Rgb(clWindow));
      else DrawFrame3D(DC, Frame, Rgb(clMenu), Rgb(clMenu));
    }
  }
  if (CellWidth > 0) Text.Left += 1;
  const UINT Hide = (Draw.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
  const UINT Format = DT_SINGLELINE | DT_VCENTER | Hide | (Bar ? DT_CENTER : DT_LEFT);
  const String Shortcut = !Bar && Item->ShortCut() ? ShortCutToText(Item->ShortCut()) : String();
  TRect ShortcutRect = Text;
  ShortcutRect.Right -= GetSystemMetrics(SM_CXMENUCHECK);
  if (Disabled) {
    DrawEmbossedText(DC, Text, Item->Caption(), Format);
    if (!Shortcut.empty()) DrawEmbossedText(DC, ShortcutRect, Shortcut, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    return true;
  }
  SetTextColor(DC, Fore);
  const std::wstring Caption = ToWide(Item->Caption());
  RECT T{Text.Left, Text.Top, Text.Right, Text.Bottom};
  DrawTextW(DC, Caption.c_str(), -1, &T, Format);
  if (!Shortcut.empty()) {
    const std::wstring S = ToWide(Shortcut);
    RECT K{ShortcutRect.Left, ShortcutRect.Top, ShortcutRect.Right, ShortcutRect.Bottom};
    DrawTextW(DC, S.c_str(), -1, &K, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  return true;
}

bool TDOZoze::MenuChar(WORD Key, HMENU Menu, LRESULT& Result)
{
  if (ComponentState().Contains(csDesigning) || !Menu) return false;
  // Searches Parent and its submenus for the item whose popup has the handle Menu. It starts at
  // the parent of each entry's item, so a submenu without entries is found too when it lies below
  // one.
  std::function<TMenuItem*(TMenuItem*)> Find = [&](TMenuItem* Parent) -> TMenuItem* {
    if (Parent->Handle() == Menu) return Parent;
    for (Integer I = 0; I < Parent->Count(); ++I)
      if (Parent->Items(I)->Count() > 0)
        if (TMenuItem* Found = Find(Parent->Items(I))) return Found;
    return nullptr;
  };
  for (Integer I = 0; I < FMenuItems->Count(); ++I) {
    TMenuItem* Held = FMenuItems->Items(I)->FMenuItem;
    if (!Held || !Held->Parent()) continue;
    TMenuItem* Parent = Find(Held->Parent());
    if (!Parent) continue;
    for (Integer J = 0; J < Parent->Count(); ++J) {
      TMenuItem* Item = Parent->Items(J);
      // The first visible match in menu order wins. Hidden items are not in the system's menu, so
      // the position counts visible ones: with the first of three items hidden, the third is at
      // position 1.
      if (Item->Visible() && IsAccel(Key, Item->Caption())) {
        Result = MAKELRESULT(VisibleMenuIndex(Item), MNC_EXECUTE);
        return true;
      }
    }
  }
  return false;
}

bool TDOZoze::FormHook(TMessage& Message)
{
  if (Message.Msg == WM_ENTERMENULOOP) {
    // The hot item is forgotten without lowering its frame, and FInMenuLoop keeps client mouse
    // moves from raising another until the loop ends.
    FHotItem = nullptr;
    FInMenuLoop = true;
  } else if (Message.Msg == WM_EXITMENULOOP) {
    FInMenuLoop = false;
  }
  return UtilHook(Message);
}

// The menu messages, for the form and the popup menus' window alike: a menu's owner-draw messages come with
// WParam 0.
bool TDOZoze::UtilHook(TMessage& Message)
{
  bool Taken = false;
  switch (Message.Msg) {
    case WM_MENUCHAR:
      return MenuChar(LOWORD(Message.WParam), HMENU(Message.LParam), Message.Result);
    case WM_MEASUREITEM:
      Taken = Message.WParam == 0 && MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam));
      break;
    case WM_DRAWITEM:
      Taken = Message.WParam == 0 && DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      break;
    default:
      return false;
  }
  // 1 tells the system that the item was measured or drawn. A message that is not ours returns
  // false with its result untouched.
  if (Taken) Message.Result = 1;
  return Taken;
}

void TDOZoze::TrackHot(const MSG& Msg)
{
  HWND Form = FormWindow();
  if (!Form) return;
  HMENU Bar = GetMenu(Form);
  TMenuItem* Hot = nullptr;
  // Client moves count for any window of the thread, so moving from the bar onto a control lowers
  // the item; non-client moves count for the form alone. Any other message leaves Hot null and
  // lowers the item as well.
  const bool Moved = (Msg.message == WM_MOUSEMOVE && !FInMenuLoop) ||
                     (Msg.message == WM_NCMOUSEMOVE && Msg.hwnd == Form);
  if (Moved && Bar) {
    // The bar items' screen rectangles as the system lays them out (its frame and caption sizes vary).
    const int Count = GetMenuItemCount(Bar);
    for (int I = 0; I < Count && !Hot; ++I) {
      RECT R{};
      if (!GetMenuItemRect(Form, Bar, UINT(I), &R) || !PtInRect(&R, Msg.pt)) continue;
      MENUITEMINFOW Info{};
      Info.cbSize = sizeof Info;
      Info.fMask = MIIM_DATA;
      TItemInfo* Entry;
      TMenuItem* Item;
      // The system's item data is what UpdateItems set, so a bar item is raised only when it or
      // another bar item has an entry. The first rectangle under the mouse ends the search,
      // whether or not its item is ours.
      if (GetMenuItemInfoW(Bar, UINT(I), TRUE, &Info) && Lookup(Info.dwItemData, Entry, Item) && OnMenuBar(Item))
        Hot = Item;
      break;
    }
  }
  if (Hot == FHotItem) return;
  if (FHotItem) DrawHotFrame(FHotItem, false);
  FHotItem = Hot;
  if (Hot) DrawHotFrame(Hot, true);
}

void TDOZoze::DrawHotFrame(TMenuItem* Item, bool Raised)
{
  HWND Form = FormWindow();
  HMENU Bar = Form ? GetMenu(Form) : nullptr;
  const Integer Position = VisibleMenuIndex(Item);
  RECT R{}, Window{};
  if (!Bar || Position < 0 || !GetMenuItemRect(Form, Bar, UINT(Position), &R)) return;
  GetWindowRect(Form, &Window);
  HDC DC = GetWindowDC(Form);
  // The bar lies outside the client area, so a window DC is used, whose origin is the window's
  // corner. For a window at (100, 50), an item at (108, 80) on the screen is framed from (8, 30).
  const TRect Frame = Rect(R.left - Window.left, R.top - Window.top, R.right - Window.left, R.bottom - Window.top);
  if (Raised) DrawFrame3D(DC, Frame, Rgb(clWindow), Rgb(clBtnShadow));
  else DrawFrame3D(DC, Frame, Rgb(clMenu), Rgb(clMenu));
  ReleaseDC(Form, DC);
}

// ---------------------------------------------------------------------------------------------------
// Design time

void TDOZozeEdit::ExecuteVerb(Integer Index)
{
  if (Index == 0) Edit();
}

String TDOZozeEdit::GetVerb(Integer Index) { return Index == 0 ? String("Edit &Items...") : String(); }

Integer TDOZozeEdit::GetVerbCount() { return 1; }

void TDOZozeEdit::EditProperty(std::unique_ptr<TPropertyEditor>& PropertyEditor, bool& Continue)
{
  // Other properties leave Continue as it is, so the enumeration goes on until MenuItems turns up
  // and its editor has run.
  if (!SameText(PropertyEditor->GetName(), "MenuItems")) return;
  PropertyEditor->Edit();
  Continue = false;
}

void DOZoze::TPropEditCompEditor::GetValues(const TGetStrProc& Proc)
{
  auto* Info = dynamic_cast<TItemInfo*>(GetComponent(0));
  auto* Items = Info ? Info->Collection() : nullptr;
  // Names are compared without regard to case, and the item of the edited entry is left out too,
  // which matches SetMenuItem refusing it. If the edited object is not a TItemInfo, every name
  // passes.
  TComponentProperty::GetValues([&](const String& Name) {
    if (Items)
      for (Integer I = 0; I < Items->Count(); ++I) {
        auto* Other = static_cast<TItemInfo*>(Items->Items(I));
        if (Other->MenuItem() && SameText(Other->MenuItem()->Name(), Name)) return;
      }
    Proc(Name);
  });
}

void InitializeDOZoze() { RegisterClasses({TDOZoze::StaticClass()}); }

// Works with menus still listed: the hook goes and the list is emptied, so the destructor of a
// menu freed later finds nothing to remove and no hook to release.
void FinalizeDOZoze()
{
  if (MessageHook) UnhookWindowsHookEx(MessageHook);
  MessageHook = nullptr;
  AllMenus().clear();
}
