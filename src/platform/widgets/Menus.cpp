// TMenuItem, TMenu, TMainMenu, TPopupMenu, and the menus' part in the controls and forms (MenuHooks).
#include "platform/widgets/Menus.h"

#include <algorithm>
#include <map>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ImgList.h"
#include "platform/win/WinUtils.h"

// Keeps trees of menu items and their Windows menus in step, and turns menu commands and shortcut
// keys into clicks on items. A changed item calls MenuChanged, which climbs to the root and
// refills the whole HMENU tree through Fill and AppendTo, but only if a handle has been made;
// Handle makes it on first demand. Commands maps each command id to its item for the messages that
// carry only an id. Popup menus get their messages through a window of their own, main menus
// through the form's. Controls and forms reach all this through MenuHooks, which InitializeMenus
// fills and FinalizeMenus empties.
CORVANE_PUBLISHED(TMenuItem, C)
{
  C.Property("AutoCheck", &TMenuItem::FAutoCheck, &TMenuItem::FAutoCheck).Default(false);
  C.Property("AutoHotkeys", &TMenuItem::FAutoHotkeys, &TMenuItem::FAutoHotkeys).Default(maParent);
  C.Property("AutoLineReduction", &TMenuItem::FAutoLineReduction, &TMenuItem::FAutoLineReduction)
      .Default(maParent);
  C.Property("Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
  C.Property<Named::TCaption>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  C.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  C.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  C.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  C.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(Byte(0));
  C.Property<Named::THelpContext>("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext)
      .Default(Integer(0));
  C.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  // A negative index means no image: ShownImages then returns nullptr and the item is added
  // without a bitmap.
  C.Property<Named::TImageIndex>("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
      .Default(Integer(-1));
  C.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  C.Property<Named::TShortCut>("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(TShortCut(0));
  C.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  C.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick);
}

// Items is there for the inspector's menu editor; it is never written (read-only).
CORVANE_PUBLISHED(TMenu, C)
{
  C.Property("AutoHotkeys", &TMenu::FAutoHotkeys, &TMenu::FAutoHotkeys).Default(maAutomatic);
  C.Property("AutoLineReduction", &TMenu::FAutoLineReduction, &TMenu::FAutoLineReduction).Default(maAutomatic);
  C.Property("Images", &TMenu::Images, &TMenu::SetImages);
  // There is a getter only: the root item is made by the menu's constructor and lives as long as
  // the menu.
  C.Property("Items", &TMenu::Items);
  C.Property("OwnerDraw", &TMenu::FOwnerDraw, &TMenu::FOwnerDraw).Default(false);
}

CORVANE_PUBLISHED(TMainMenu, C)
{
  C.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
}

CORVANE_PUBLISHED(TPopupMenu, C)
{
  C.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  C.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  C.Property<Named::THelpContext>("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext)
      .Default(Integer(0));
  C.Property("MenuAnimation", &TPopupMenu::FMenuAnimation, &TPopupMenu::FMenuAnimation).Default(TMenuAnimation{});
  C.Property("TrackButton", &TPopupMenu::FTrackButton, &TPopupMenu::FTrackButton).Default(tbRightButton);
  C.Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup);
}

namespace {

// The command ids in use, each with its item.
std::map<Word, TMenuItem*>& Commands()
{
  static std::map<Word, TMenuItem*> Map;
  return Map;
}

Word UniqueCommand(TMenuItem* Item)
{
  static Word Next = 0;
  auto& Map = Commands();
  for (Integer Tries = 0; Tries < 0xFFFF; ++Tries) {
    // Id 0 is skipped when the counter wraps: after 0xFFFF the increment gives 0, which becomes 1.
    // An id still in use makes emplace fail and the search goes on, so the ids of freed items come
    // round again. The loop tries each of the 65535 ids once before giving up.
    if (++Next == 0) Next = 1;
    if (Map.emplace(Next, Item).second) return Next;
  }
  throw EMenuError(MenusConst::SNoMenuCommands);
}

// The main menus that exist, to find the one on a window.
std::vector<TMainMenu*>& MainMenus()
{
  static std::vector<TMainMenu*> List;
  return List;
}

// The window that owns the popped up menus: their WM_COMMAND comes here. Made on the first popup.
HWND PopupWindow = nullptr;

// WM_MENUSELECT: the application's hint becomes the long hint of the item under the mouse or keyboard of
// Menu (nothing when it is another menu's), '' when the menu closes.
bool MenuSelect(TMenu* Menu, const TMessage& Message)
{
  const UINT Flags = HIWORD(Message.WParam);
  TMenuItem* Item = nullptr;
  // Flags of 0xFFFF with no menu handle is how Windows reports that the menu has closed. Item then
  // stays null and the hint is cleared below.
  if (!(Flags == 0xFFFF && Message.LParam == 0)) {
    // For an item that opens a sub-menu the low word is its position in the menu, not a command
    // id. The sub-menu's handle is looked up from that position and the item found by it.
    if (Flags & MF_POPUP) {
      HMENU Sub = GetSubMenu(HMENU(Message.LParam), LOWORD(Message.WParam));
      Item = Sub ? Menu->FindItem(reinterpret_cast<UINT_PTR>(Sub), fkHandle) : nullptr;
    } else {
      Item = Menu->FindItem(LOWORD(Message.WParam), fkCommand);
    }
    // An item of another menu leaves the hint alone. This matters for the popup window, which asks
    // each popup menu in turn: those that do not own the item must not wipe out the hint set by
    // the one that does.
    if (!Item) return false;
  }
  if (Application) Application->SetHint(Item ? GetLongHint(Item->Hint()) : String());
  return false;  // the window's own handling follows
}

// The popup menus that exist, to find the one a sub-menu belongs to.
std::vector<TPopupMenu*>& PopupMenus()
{
  static std::vector<TPopupMenu*> List;
  return List;
}

// The space between an item's image and its caption, and around the image on a menu bar.
constexpr Integer ImageMargin = 2;

// The image list of Item's menu when Item shows one of its images, else nullptr.
TCustomImageList* ShownImages(TMenuItem* Item)
{
  TMenu* Menu = Item->GetParentMenu();
  TCustomImageList* Images = Menu ? Menu->Images() : nullptr;
  // An index past the end of the list counts as no image, so an item may name an image that is
  // added later.
  if (!Images || Item->ImageIndex() < 0 || Item->ImageIndex() >= Images->Count()) return nullptr;
  return Images;
}

// WM_MEASUREITEM and WM_DRAWITEM of an item's image (its HBMMENU_CALLBACK bitmap), sent to the window that
// owns the menu: the image's size with its margins, and the image drawn (greyed when the item is disabled)
// into the bitmap's place. False for any other item or control.
bool MenuImageMessage(TMessage& Message)
{
  // For these two messages WParam is the control's id, and 0 when a menu sent them.
  if ((Message.Msg != WM_MEASUREITEM && Message.Msg != WM_DRAWITEM) || Message.WParam != 0 || !Message.LParam)
    return false;
  const bool Measure = Message.Msg == WM_MEASUREITEM;
  auto* MeasureItem = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  auto* DrawItem = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  const UINT CtlType = Measure ? MeasureItem->CtlType : DrawItem->CtlType;
  const UINT ItemID = Measure ? MeasureItem->itemID : DrawItem->itemID;
  // The command id is the only link back to the item, and ids are Words. A larger value cannot be
  // one of ours and would be cut to a wrong id by the cast.
  if (CtlType != ODT_MENU || ItemID > 0xFFFF) return false;
  TMenuItem* Item = FindMenuItemByCommand(Word(ItemID));
  TCustomImageList* Images = Item ? ShownImages(Item) : nullptr;
  if (!Images) return false;
  if (Measure) {
    MeasureItem->itemWidth = UINT(Images->Width() + ImageMargin * 2);
    MeasureItem->itemHeight = UINT(Images->Height());
  } else {
    // The system draws the caption in the same DC afterwards: the canvas's colours and modes must not stay.
    const int Saved = SaveDC(DrawItem->hDC);
    const RECT& R = DrawItem->rcItem;
    TCanvas Canvas;
    Canvas.SetHandle(DrawItem->hDC);
    // The image is centred in the row: with a row of 20 and an image of 16 it starts 2 below the
    // top. Its left margin is half of the width added when measuring, so the two must change
    // together.
    Images->Draw(&Canvas, R.left + ImageMargin, R.top + (R.bottom - R.top - Images->Height()) / 2,
                 Item->ImageIndex(), !(DrawItem->itemState & ODS_GRAYED));
    // The DC belongs to the system; the canvas must let go of it before it is destroyed.
    Canvas.SetHandle(nullptr);
    RestoreDC(DrawItem->hDC, Saved);
  }
  Message.Result = TRUE;
  return true;
}

// Receives the messages of the window that owns the popped up menus. Image drawing is tried first,
// then commands, which go to the item by its id whichever menu it is in; what is not answered here
// ends in DefWindowProcW.
struct TPopupWindowOwner : TObject {
  void WndProc(TMessage& Message)
  {
    if (MenuImageMessage(Message)) return;
    if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == 0) {
      if (TMenuItem* Item = FindMenuItemByCommand(LOWORD(Message.WParam))) Item->Click();
      return;
    }
    if (Message.Msg == WM_INITMENUPOPUP) {
      // The loop ends with the first menu that takes the message, so a click handler that creates
      // or frees popup menus cannot upset the iteration. A popup's own top level matches no item
      // and falls through to the default handling.
      for (TPopupMenu* Menu : PopupMenus())
        if (Menu->DispatchPopup(HMENU(Message.WParam))) return;
    }
    if (Message.Msg == WM_MENUSELECT) {
      for (TPopupMenu* Menu : PopupMenus()) MenuSelect(Menu, Message);
    }
    Message.Result = DefWindowProcW(PopupWindow, Message.Msg, Message.WParam, Message.LParam);
  }
};
TPopupWindowOwner PopupWindowOwner;

// The protected members of the controls and forms the menus need, as the class library's Menus reaches
// them (a friend unit there).
struct TPopupMenuAccess : TControl {
  static TPopupMenu* Of(const TControl* Control)
  {
    // Naming the protected member through a derived class is allowed, and the pointer obtained has
    // the base class's type. It can therefore be applied to a control of another class without
    // casting the object.
    static constexpr auto Getter = &TPopupMenuAccess::PopupMenu;
    return (Control->*Getter)();
  }
};

struct TClientSizeAccess : TCustomForm {
  static bool Of(const TCustomForm* Form)
  {
    static constexpr auto Getter = &TClientSizeAccess::IsClientSizeStored;
    return (Form->*Getter)();
  }
};

TMainMenu* FormMainMenu(const TCustomForm* Form) { return Form ? dynamic_cast<TMainMenu*>(Form->Menu()) : nullptr; }

// Menus being edited in the designer must not react to keys or open on a right click.
bool Usable(const TMenu* Menu) { return Menu && !Menu->ComponentState().Contains(csDesigning); }

// CN_KEYDOWN: the popup menus of Control and its parents, then its form's menu bar, then, as the class
// library's application does, the main form's menu bar, whose shortcuts work from every form.
bool IsMenuKey(TWinControl* Control, TWMKey& Message)
{
  // A designed control's own menus are being designed: only the application's main menu takes its keys.
  const bool Designing = Control->ComponentState().Contains(csDesigning);
  // The walk goes from the focused control outwards, so the nearest popup menu with the shortcut
  // wins over a parent's and over the menu bar.
  for (TControl* C = Designing ? nullptr : Control; C; C = C->Parent()) {
    TPopupMenu* Popup = TPopupMenuAccess::Of(C);
    if (Usable(Popup) && Popup->IsShortCut(Message.CharCode, Message.KeyData)) return true;
  }
  auto BarTakes = [&](TCustomForm* Form) {
    TMainMenu* Menu = FormMainMenu(Form);
    // A menu bar counts only while it is attached to a window; a main menu that is merely assigned
    // takes no keys.
    return Usable(Menu) && Menu->WindowHandle() && Menu->IsShortCut(Message.CharCode, Message.KeyData);
  };
  TCustomForm* Form = GetParentForm(Control);
  if (!Designing && BarTakes(Form)) return true;
  TCustomForm* Main = Application ? Application->MainForm() : nullptr;
  // Not while a modal window has disabled the main form.
  return Main && Main != Form && Main->HandleAllocated() && IsWindowEnabled(Main->Handle()) && BarTakes(Main);
}

bool ContextPopup(TControl* Control, TPoint ScreenPos)
{
  TPopupMenu* Popup = TPopupMenuAccess::Of(Control);
  if (!Usable(Popup) || !Popup->AutoPopup()) return false;
  // The position (-1, -1) stands for a menu asked for by keyboard, where there is no mouse point;
  // the control's top left corner is used.
  if (ScreenPos.X == -1 && ScreenPos.Y == -1) ScreenPos = Control->ClientToScreen(TPoint{0, 0});  // the keyboard's
  // Set before the menu opens, so that an OnPopup handler can already tell which control it is
  // for.
  Popup->SetPopupComponent(Control);
  Popup->Popup(ScreenPos.X, ScreenPos.Y);
  return true;
}

void FormMenuChanged(TCustomForm* Form, HWND Wnd)
{
  // A dialog's frame has no menu bar, except on the designer's form.
  const bool Bar = Form->BorderStyle() != bsDialog || Form->ComponentState().Contains(csDesigning);
  TMainMenu* Wanted = Wnd && Bar ? FormMainMenu(Form) : nullptr;
  // Wnd may be null when the bar is to go; the form's own handle, if it has one, then tells which
  // menus are attached to it.
  HWND FormWnd = Form->HandleAllocated() ? Form->Handle() : Wnd;
  // Other menus let go of the window before the wanted one is attached, so that two menus never
  // claim the same window.
  for (TMainMenu* Menu : MainMenus())
    if (Menu != Wanted && Menu->WindowHandle() && Menu->WindowHandle() == FormWnd) Menu->AttachTo(nullptr, Form);
  if (Wanted) Wanted->AttachTo(Wnd, Form);
  else if (Wnd && GetMenu(Wnd)) ::SetMenu(Wnd, nullptr);
}

bool FormMenuMessage(TCustomForm* Form, TMessage& Message)
{
  TMainMenu* Menu = FormMainMenu(Form);
  if (!Menu) return false;
  if (Message.Msg == WM_MEASUREITEM || Message.Msg == WM_DRAWITEM) return MenuImageMessage(Message);
  if (Message.Msg == WM_MENUSELECT) return MenuSelect(Menu, Message);
  // A non-zero high word marks the window's system menu, which has no items here.
  if (Message.Msg == WM_INITMENUPOPUP) return HIWORD(Message.LParam) == 0 && Menu->DispatchPopup(HMENU(Message.WParam));
  // A menu's command, not a control's notification.
  return HIWORD(Message.WParam) == 0 && Message.LParam == 0 && Menu->DispatchCommand(LOWORD(Message.WParam));
}

}  // namespace

TMenuItem* FindMenuItemByCommand(Word ACommand)
{
  // Ids are unique over all the menus, so no menu has to be known for the lookup.
  auto Found = Commands().find(ACommand);
  return Found == Commands().end() ? nullptr : Found->second;
}

String StripHotkey(const String& Text)
{
  String Result;
  for (size_t I = 0; I < Text.size(); ++I) {
    // The ampersand is skipped and the character behind it copied unseen, so a doubled one leaves
    // one: "&File" gives "File" and "A&&B" gives "A&B". A single ampersand at the very end is
    // dropped.
    if (Text[I] == '&' && ++I == Text.size()) break;
    Result += Text[I];
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand(this)) {}

TMenuItem::~TMenuItem()
{
  // Leaving the parent first has its menu filled again without this item, so the handle released
  // next is no longer part of a menu on show.
  if (FParent) FParent->Remove(this);
  ReleaseHandle();
  while (!FItems.empty()) delete FItems.back();
  // The id is given back last; until then it still leads to this item.
  Commands().erase(FCommand);
}

TMenuItem* TMenuItem::Items(Integer Index) const
{
  if (Index < 0 || Index >= Count()) throw EMenuError(MenusConst::SMenuIndexError);
  return FItems[size_t(Index)];
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const
{
  auto Found = std::find(FItems.begin(), FItems.end(), Item);
  return Found == FItems.end() ? -1 : Integer(Found - FItems.begin());
}

Integer TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(Integer Value)
{
  if (!FParent) return;
  TMenuItem* P = FParent;
  // The upper limit is the last index, which is also the append position once the item has been
  // taken out. Moving A to 2 in A, B, C leaves B, C and then inserts at 2: B, C, A.
  Value = std::clamp(Value, Integer(0), P->Count() - 1);
  if (Value == MenuIndex()) return;
  P->Remove(this);
  P->Insert(Value, this);
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item)
{
  if (!Item) return;
  // An item lives in one place only. FMenu is set just for a menu's root item, which may not be
  // put under another item either.
  if (Item->FParent || Item->FMenu) throw EMenuError(MenusConst::SMenuReinserted);
  // An index equal to Count() is valid and appends.
  if (Index < 0 || Index > Count()) throw EMenuError(MenusConst::SMenuIndexError);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item)
{
  Integer Index = IndexOf(Item);
  if (Index < 0) throw EMenuError(MenusConst::SMenuNotFound);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
  // Taken out of the HMENU, Item's sub-menu is its own again.
  MenuChanged();
}

// The item's destructor takes it out of FItems, so nothing is erased here.
void TMenuItem::Delete(Integer Index) { delete Items(Index); }

void TMenuItem::Clear()
{
  while (!FItems.empty()) delete FItems.back();
}

TMenuItem* TMenuItem::Find(const String& ACaption) const
{
  // Both captions are compared without their hotkey marks and without regard to case: "E&xit" is
  // found by "exit". Only direct children are searched.
  const String Wanted = StripHotkey(ACaption);
  for (TMenuItem* Item : FItems)
    if (SameText(StripHotkey(Item->FCaption), Wanted)) return Item;
  return nullptr;
}

void TMenuItem::Click()
{
  // A disabled item does nothing however the click came, by mouse, shortcut or code. The check
  // mark changes before the handler runs, so the handler sees the new state.
  if (!FEnabled) return;
  if (FAutoCheck) SetChecked(!FChecked);
  FOnClick(this);
}

TMenuItem* TMenuItem::TopItem()
{
  TMenuItem* Top = this;
  while (Top->FParent) Top = Top->FParent;
  return Top;
}

// Only the root carries FMenu, so the menu is found by climbing. Items not yet put into a menu
// give nullptr.
TMenu* TMenuItem::GetParentMenu() { return TopItem()->FMenu; }

void TMenuItem::MenuChanged()
{
  // Items freed with their form are not put back into a menu that goes with it: its window, and with it
  // the menu's handles, may be gone already (making it again failed at the program's end).
  TMenuItem* Top = TopItem();
  auto Going = [](TComponent* C) {
    for (; C; C = C->Owner())
      if (C->ComponentState().Contains(csDestroying)) return true;
    return false;
  };
  // Both the item's owners and the menu's are checked, since either may be on its way out while
  // the other is not. A null FMenu simply ends the owner loop.
  if (Going(this) || Going(Top->FMenu)) return;
  if (Top->FMenu) Top->FMenu->MenuChanged();
  else if (Top->FHandle) Top->Fill(false);
}

void TMenuItem::ReleaseHandle()
{
  if (FHandle) DestroyMenu(FHandle);  // with the sub-menus in it: the visible items' handles
  ForgetHandles();
}

void TMenuItem::ForgetHandles()
{
  // DestroyMenu has taken the nested menus along, so the handles kept below are dead. They are
  // cleared all the way down, or a later Handle() would return one of them.
  FHandle = nullptr;
  for (TMenuItem* Item : FItems) Item->ForgetHandles();
}

HMENU TMenuItem::Handle()
{
  if (FHandle) return FHandle;
  if (FParent) {
    // A child's handle is made as part of filling its parent, so the root is asked to build the
    // whole tree. The child still has none afterwards if it is hidden, under a hidden item, or has
    // no items of its own.
    TopItem()->Handle();
    return FHandle;
  }
  // A loose item without children has no menu to show. A menu's root gets one even when empty, so
  // that there is something to attach and fill later.
  if (!FMenu && FItems.empty()) return nullptr;
  const bool MenuBar = FMenu && FMenu->IsMenuBar();
  FHandle = MenuBar ? CreateMenu() : CreatePopupMenu();
  if (!FHandle) RaiseLastOSError();
  {
    // If filling fails halfway, the handle is released again. Otherwise the next call would find
    // FHandle set and return a half-filled menu.
    TScopeExit Undo([&] { ReleaseHandle(); });
    Fill(MenuBar);
    Undo.Dismiss();
  }
  return FHandle;
}

void TMenuItem::Fill(bool MenuBar)
{
  // RemoveMenu, unlike DeleteMenu, leaves the sub-menus' HMENUs alive. The items keep them and
  // AppendTo hangs them in again, so a handle stays the same across refills.
  while (GetMenuItemCount(FHandle) > 0)
    if (!RemoveMenu(FHandle, 0, MF_BYPOSITION)) RaiseLastOSError();
  for (TMenuItem* Item : FItems) {
    // What is no longer a visible sub-menu lets go of its HMENU, which is in no menu now.
    if (!Item->FVisible || Item->FItems.empty()) Item->ReleaseHandle();
    if (Item->FVisible) Item->AppendTo(FHandle, MenuBar);
  }
}

void TMenuItem::AppendTo(HMENU Menu, bool MenuBar)
{
  MENUITEMINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
  Info.wID = FCommand;
  // Declared out here because Info points into it until InsertMenuItemW has copied the text.
  std::wstring Text;
  if (FCaption == cLineCaption) {
    Info.fType = MFT_SEPARATOR;
  } else {
    Info.fMask |= MIIM_STRING;
    Text = ToWide(FCaption);
    // The tab puts the shortcut in the right-hand column of a drop-down. A menu bar has no such
    // column, so it is left out there.
    if (FShortCut != 0 && !MenuBar) Text += L"\t" + ToWide(ShortCutToText(FShortCut));
    Info.dwTypeData = Text.data();
    if (FRadioItem) Info.fType |= MFT_RADIOCHECK;
    if (FOwnerDrawData) {
      // An owner-drawn item passes its data instead of a string, and it takes precedence over an
      // image from the list.
      Info.fMask = (Info.fMask & ~MIIM_STRING) | MIIM_DATA;
      Info.fType |= MFT_OWNERDRAW;
      Info.dwItemData = FOwnerDrawData;
    } else if (ShownImages(this)) {
      Info.fMask |= MIIM_BITMAP;
      // The system then asks the menu's owner window to measure and draw the bitmap, which
      // MenuImageMessage answers.
      Info.hbmpItem = HBMMENU_CALLBACK;
    }
  }
  if (FBreak == mbBreak) Info.fType |= MFT_MENUBREAK;
  if (FBreak == mbBarBreak) Info.fType |= MFT_MENUBARBREAK;
  if (FChecked) Info.fState |= MFS_CHECKED;
  if (!FEnabled) Info.fState |= MFS_GRAYED;
  if (FDefault) Info.fState |= MFS_DEFAULT;
  if (!FItems.empty()) {
    // A handle kept from an earlier fill is used again. It is filled before this item is inserted,
    // always as a drop-down, whatever the parent is.
    if (!FHandle) {
      FHandle = CreatePopupMenu();
      if (!FHandle) RaiseLastOSError();
    }
    Fill(false);
    Info.fMask |= MIIM_SUBMENU;
    Info.hSubMenu = FHandle;
  }
  // Inserting at the current item count appends, so the menu follows the order of FItems with
  // hidden items left out.
  if (!InsertMenuItemW(Menu, UINT(GetMenuItemCount(Menu)), TRUE, &Info)) RaiseLastOSError();
}

void TMenuItem::SetOwnerDrawData(ULONG_PTR Value)
{
  if (Value == FOwnerDrawData) return;
  FOwnerDrawData = Value;
  MenuChanged();
}

void TMenuItem::SetCaption(const String& Value)
{
  if (Value == FCaption) return;
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::TurnSiblingsOff()
{
  if (!FParent) return;
  // Siblings are switched off directly in their fields; going through SetChecked would refill the
  // menu once for each. The caller's single MenuChanged shows all of it.
  for (TMenuItem* Item : FParent->FItems)
    if (Item != this && Item->FRadioItem && Item->FGroupIndex == FGroupIndex) Item->FChecked = false;
}

void TMenuItem::SetChecked(bool Value)
{
  if (Value == FChecked) return;
  FChecked = Value;
  // Only checking clears the group. Unchecking a radio item checks no other, so a group may have
  // none checked.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value)
{
  if (Value == FRadioItem) return;
  FRadioItem = Value;
  // A checked item that becomes a radio item wins over the one checked in its group before; the
  // same holds when it moves to another group.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(Byte Value)
{
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value)
{
  if (Value == FVisible) return;
  FVisible = Value;
  MenuChanged();
}

void TMenuItem::SetDefault(bool Value)
{
  if (Value == FDefault) return;
  // Only one item of a menu level can be the default, so the siblings lose it first. Clearing the
  // default leaves them untouched.
  if (Value && FParent)
    for (TMenuItem* Item : FParent->FItems) Item->FDefault = false;
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetBreak(TMenuBreak Value)
{
  if (Value == FBreak) return;
  FBreak = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
  if (Value == FShortCut) return;
  FShortCut = Value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(Integer Value)
{
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  MenuChanged();
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent*)
{
  for (TMenuItem* Item : FItems) Proc(Item);
}

TComponent* TMenuItem::GetParentComponent() const
{
  // The root item is internal: the parent reported for a top-level item is the menu component
  // itself. SetParentComponent does the reverse and puts an item given a TMenu under that menu's
  // root.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
  // Insert refuses an item that has a parent, so the old one is left first. A null Value just
  // detaches the item, and so does a component that is neither a menu nor an item.
  if (FParent) FParent->Remove(this);
  if (!Value) return;
  if (auto* Menu = dynamic_cast<TMenu*>(Value)) Menu->Items()->Add(this);
  else if (auto* Item = dynamic_cast<TMenuItem*>(Value)) Item->Add(this);
}

void TMenuItem::ReadState(TReader* Reader)
{
  // The item joins its parent before the inherited part reads it in.
  if (Reader->Parent() && Reader->Parent() != FParent) SetParentComponent(Reader->Parent());
  TComponent::ReadState(Reader);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order)
{
  auto* Item = dynamic_cast<TMenuItem*>(Child);
  // A component that is not a direct child is ignored; SetMenuIndex clamps an order that is out of
  // range.
  if (Item && Item->FParent == this) Item->SetMenuIndex(Order);
}

// ---------------------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(new TMenuItem(nullptr)), FImageChangeLink(std::make_unique<TChangeLink>())
{
  // This marks FItems as the root, where TopItem() ends and GetParentMenu() finds its answer.
  FItems->FMenu = this;
  FImageChangeLink->OnChange = Bind<&TMenu::ImageListChange>(this);
}

// The change link leaves the image list as it goes.
TMenu::~TMenu()
{
  // Cut first, so that the items removing themselves do not call back into a menu that is half
  // destroyed. The root releases its handle before its children go, so nothing is refilled either.
  FItems->FMenu = nullptr;
  delete FItems;
}

void TMenu::SetImages(TCustomImageList* Value)
{
  if (Value == FImages) return;
  // The one change link can follow one list at a time, so it leaves the old list before joining
  // the new one. FreeNotification has Notification called when the list is freed, which keeps
  // FImages from dangling.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  MenuChanged();
}

void TMenu::ImageListChange(TObject*) { MenuChanged(); }

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The list going has already let go of the change link.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    MenuChanged();
  }
}

bool TMenu::DispatchPopup(HMENU Menu)
{
  TMenuItem* Item = FindItem(reinterpret_cast<UINT_PTR>(Menu), fkHandle);
  if (!Item) return false;
  // Windows sends this before the sub-menu is shown, so the OnClick of the item that opens it can
  // still change what is in it.
  Item->Click();
  return true;
}

HMENU TMenu::Handle() { return FItems->Handle(); }

void TMenu::MenuChanged()
{
  // Without a handle there is nothing to update: the menu is built from the current items when
  // Handle() is first asked for, and a menu being loaded is not rebuilt at each step.
  if (FItems->FHandle) FItems->Fill(IsMenuBar());
}

TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const
{
  auto Find = [&](auto& Self, TMenuItem* Parent) -> TMenuItem* {
    // The search goes depth first, an item before its children, and the first match wins. The root
    // is not tested itself, and hidden or disabled items are found too. The lambda is handed
    // itself as Self in order to recurse.
    for (TMenuItem* Item : Parent->FItems) {
      switch (Kind) {
        case fkCommand:
          if (Item->FCommand == Value) return Item;
          break;
        case fkHandle:
          if (Item->FHandle && reinterpret_cast<UINT_PTR>(Item->FHandle) == Value) return Item;
          break;
        case fkShortCut:
          if (Item->FShortCut != 0 && Item->FShortCut == Value) return Item;
          break;
      }
      if (TMenuItem* Found = Self(Self, Item)) return Found;
    }
    return nullptr;
  };
  return Find(Find, FItems);
}

bool TMenu::DispatchCommand(Word ACommand)
{
  TMenuItem* Item = FindItem(ACommand, fkCommand);
  if (!Item) return false;
  Item->Click();
  return true;
}

bool TMenu::IsShortCut(Word CharCode, Integer KeyData)
{
  TShortCut Key = ::ShortCut(CharCode, KeyDataToShiftState(KeyData));
  // The low byte is the key; without one there is nothing to match, and items without a shortcut
  // hold 0.
  if ((Key & 0xFF) == 0) return false;
  // Only an item the user could reach: it and every item above it enabled and visible.
  auto Find = [&](auto& Self, TMenuItem* Parent) -> TMenuItem* {
    for (TMenuItem* Item : Parent->FItems) {
      // Skipping the item skips its whole branch, so a shortcut under a disabled or hidden
      // sub-menu does not fire.
      if (!Item->FEnabled || !Item->FVisible) continue;
      if (Item->FShortCut == Key) return Item;
      if (TMenuItem* Found = Self(Self, Item)) return Found;
    }
    return nullptr;
  };
  TMenuItem* Item = Find(Find, FItems);
  if (!Item) return false;
  Item->Click();
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  FItems->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order) { FItems->SetChildOrder(Child, Order); }

// ---------------------------------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) { MainMenus().push_back(this); }

TMainMenu::~TMainMenu()
{
  // The menu comes off its window before the base destructor destroys the HMENU. The comparison
  // leaves a bar alone that has been replaced by another since.
  if (FWindowHandle && IsWindow(FWindowHandle) && GetMenu(FWindowHandle) == Items()->FHandle)
    ::SetMenu(FWindowHandle, nullptr);
  FWindowHandle = nullptr;
  std::erase(MainMenus(), this);
}

void TMainMenu::AttachTo(HWND Wnd, TCustomForm* Form)
{
  // Nothing to do when this menu is already on the window. The bar itself is checked as well,
  // since the handle may be unchanged while the window's menu is not.
  if (Wnd == FWindowHandle && (!Wnd || GetMenu(Wnd) == Items()->FHandle)) return;
  if (FWindowHandle && IsWindow(FWindowHandle) && GetMenu(FWindowHandle) == Items()->FHandle)
    ::SetMenu(FWindowHandle, nullptr);
  FWindowHandle = Wnd;
  if (!Wnd) return;
  RECT Before{}, After{};
  GetClientRect(Wnd, &Before);
  Win32Check(::SetMenu(Wnd, Handle()));
  GetClientRect(Wnd, &After);
  // The bar takes its height from the client area: a form that stores its client size grows to keep it.
  const Integer Grow = (Before.bottom - Before.top) - (After.bottom - After.top);
  // If the client height falls from 300 to 280, Grow is 20 and the form becomes 20 taller. When a
  // bar of the same height was there before, the difference is 0. A minimised or maximised window
  // keeps its size.
  if (Grow != 0 && Form && TClientSizeAccess::Of(Form) && !IsIconic(Wnd) && !IsZoomed(Wnd))
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width(), Form->Height() + Grow);
}

void TMainMenu::MenuChanged()
{
  TMenu::MenuChanged();
  if (FWindowHandle && IsWindow(FWindowHandle) && GetMenu(FWindowHandle) == Items()->FHandle) {
    // Windows does not repaint a menu bar by itself when its menu changes.
    DrawMenuBar(FWindowHandle);
    // An MDI frame lists its children in its Window menu again.
    SendMessageW(FWindowHandle, CM_MENUCHANGED, 0, 0);
  }
}

// ---------------------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupMenus().push_back(this); }

TPopupMenu::~TPopupMenu() { std::erase(PopupMenus(), this); }

void TPopupMenu::SetPopupComponent(TComponent* Value)
{
  if (FPopupComponent == Value) return;
  // The notification is what clears the reference when the component is freed, so it moves along
  // with it.
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::DoPopup(TObject* Sender) { FOnPopup(Sender); }

void TPopupMenu::Popup(Integer X, Integer Y)
{
  // Indexed by FAlignment, so the order here must stay that of the alignment values.
  static constexpr UINT Flags[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  // OnPopup runs before the handle is fetched, so items it adds or changes are in the menu that is
  // shown.
  DoPopup(this);
  HMENU Menu = Handle();
  // The choice is not returned here: it arrives as WM_COMMAND at the popup window, whose WndProc
  // clicks the item.
  TrackPopupMenu(Menu, Flags[FAlignment] | (FTrackButton == tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON), X, Y,
                 0, PopupMenuWindow(), nullptr);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
  TMenu::Notification(AComponent, Operation);
  // A popup menu outlives the control it was last opened for; the reference must not.
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

HWND PopupMenuWindow()
{
  // One window serves all the popup menus. After FinalizeMenus has reset the handle, the next call
  // makes a new one.
  if (!PopupWindow) PopupWindow = AllocateHWnd(Bind<&TPopupWindowOwner::WndProc>(&PopupWindowOwner));
  return PopupWindow;
}

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeMenus()
{
  RegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass()});
  // Controls and forms know menus only through these pointers, so that they need not depend on
  // this unit. The last two hooks return nullptr for a component of another kind.
  MenuHooks.IsMenuKey = IsMenuKey;
  MenuHooks.ContextPopup = ContextPopup;
  MenuHooks.FormMenuChanged = FormMenuChanged;
  MenuHooks.FormMenuMessage = FormMenuMessage;
  MenuHooks.PopupMenuOf = [](TComponent* Component) { return dynamic_cast<TPopupMenu*>(Component); };
  MenuHooks.MenuItemHandle = [](TComponent* Component) -> HMENU {
    auto* Item = dynamic_cast<TMenuItem*>(Component);
    return Item ? Item->Handle() : nullptr;
  };
}

void FinalizeMenus()
{
  // The hooks are emptied first, so that controls no longer call in here while the window goes.
  MenuHooks = TMenuHooks{};
  if (PopupWindow) DeallocateHWnd(PopupWindow);
  PopupWindow = nullptr;
}
