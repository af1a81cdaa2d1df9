#pragma once
// The class library's Menus unit: menu items (TMenuItem) in a tree, the menu bar of a form (TMainMenu) and
// the menu shown on a right click (TPopupMenu), each over real HMENUs that follow its items: made when first
// needed, then filled again in place after every change, so that their handles stay (a menu bar stays on
// its window, an open menu stays open). An item with an image of its menu's Images has a bitmap that the
// window owning the menu draws (HBMMENU_CALLBACK): the system keeps drawing the caption, check mark and
// highlight, and the image column lines the captions up.
//
// The controls and forms reach the menus through MenuHooks (Controls.h), which the unit's initialisation
// fills in: a form's Menu goes on its window, a WM_COMMAND of the menu bar clicks its item, a key that is an
// item's shortcut (of the focused control's popup menu or its parents', then of its form's main menu) clicks
// the item before the control sees the key, a sub-menu about to open clicks its item (WM_INITMENUPOPUP), the
// item selected gives the application its hint, and WM_CONTEXTMENU pops up the control's popup menu when
// it has AutoPopup; a form hands the menu bar's WM_MEASUREITEM and WM_DRAWITEM of the items' images to it.
// Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Exceptions.h"

class TMenu;
class TCustomImageList;
class TChangeLink;

CORVANE_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak);
CORVANE_ENUM(TFindItemKind, fkCommand, fkHandle, fkShortCut);
CORVANE_ENUM(TPopupAlignment, paLeft, paRight, paCenter);
// Later versions' automatic accelerators and separator tidying (an item: maParent follows its menu).
CORVANE_ENUM(TMenuAutoFlag, maAutomatic, maManual, maParent);
CORVANE_ENUM(TTrackButton, tbRightButton, tbLeftButton);
CORVANE_ENUM(TMenuAnimations, maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone);
CORVANE_SET(TMenuAnimation, TMenuAnimations);

namespace MenusConst {
inline constexpr const char* SMenuIndexError = "Menu index out of range";
inline constexpr const char* SMenuReinserted = "Menu inserted twice";
inline constexpr const char* SMenuNotFound = "Sub-menu is not in menu";
inline constexpr const char* SNoMenuCommands = "Too many menu items";
}  // namespace MenusConst

// The separator's caption.
inline constexpr const char* cLineCaption = "-";

CORVANE_EXCEPTION(EMenuError, Exception, "Menus");

// An item of a menu: a command (a leaf) or a sub-menu (an item with items). An item owns its items:
// freeing it frees them. In a form file an item is written as a child of its parent item (or menu).
class TMenuItem : public TComponent {
  CORVANE_CLASS(TMenuItem, TComponent, "Menus")
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Checking a radio item unchecks the other radio items of the same GroupIndex in the same parent.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // One default (bold) item per menu: setting it clears the others' of the same parent.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  // The image of the menu's Images shown at the left of the caption; none when it names no image there.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  // Not 0: the item is drawn by the window owning its menu (MFT_OWNERDRAW, this as its item data), through
  // every refill of the menu; 0 gives it its caption back. A separator stays a separator.
  ULONG_PTR OwnerDrawData() const { return FOwnerDrawData; }
  void SetOwnerDrawData(ULONG_PTR Value);

  // The item's command: WM_COMMAND's identifier, unique in the program while the item lives.
  Word Command() const { return FCommand; }
  // The HMENU of the item's sub-menu (its menu's HMENU made now when needed); nullptr for an item of no
  // menu that has no items.
  HMENU Handle();

  Integer Count() const { return Integer(FItems.size()); }
  // EMenuError "Menu index out of range" outside 0 .. Count-1.
  TMenuItem* Items(Integer Index) const;
  TMenuItem* Parent() const { return FParent; }
  // The menu the item is in (at any depth), nullptr when none.
  TMenu* GetParentMenu();
  Integer IndexOf(const TMenuItem* Item) const;
  // The index in the parent's items, -1 without a parent. Setting moves the item there (clamped).
  Integer MenuIndex() const;
  void SetMenuIndex(Integer Value);
  // Item goes at Index (0 .. Count, else "Menu index out of range"); EMenuError "Menu inserted twice" for
  // an item that already has a parent.
  void Insert(Integer Index, TMenuItem* Item);
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  // Takes Item out of the items without freeing it; EMenuError "Sub-menu is not in menu" when not there.
  void Remove(TMenuItem* Item);
  // Frees the item at Index / every item.
  void Delete(Integer Index);
  void Clear();
  // The item among these (not deeper) whose caption is ACaption, ignoring '&' and case; nullptr when none.
  TMenuItem* Find(const String& ACaption) const;

  // OnClick, when the item is enabled.
  virtual void Click();

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

protected:
  void SetParentComponent(TComponent* Value) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  // An item read from a form file goes into the items of the menu or item it is read inside.
  void ReadState(TReader* Reader) override;

private:
  friend class TMenu;
  friend class TMainMenu;

  // Something shown changed: the HMENUs made so far are filled again, each keeping its handle (a menu bar
  // stays on its window, a menu open on screen stays open).
  void MenuChanged();
  void TurnSiblingsOff();
  TMenuItem* TopItem();
  // Empties this item's HMENU and appends its visible items, a menu bar's when MenuBar.
  void Fill(bool MenuBar);
  // Appends this item (with its items as its sub-menu, made or filled again) at the end of Menu.
  void AppendTo(HMENU Menu, bool MenuBar);
  // Destroys this item's HMENU, with the sub-menus in it, and forgets their handles.
  void ReleaseHandle();
  void ForgetHandles();

  String FCaption;
  String FHint;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // of a menu's root item
  HMENU FHandle = nullptr;
  TMenuBreak FBreak = mbNone;
  TShortCut FShortCut = 0;
  ULONG_PTR FOwnerDrawData = 0;
  Integer FHelpContext = 0;
  Integer FImageIndex = -1;
  Word FCommand = 0;
  Byte FGroupIndex = 0;
  bool FChecked = false;
  bool FRadioItem = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  TNotifyEvent FOnClick;

public:
  // Later versions': a click turns Checked (AutoCheck); the menu's automatic accelerators and separator
  // tidying (kept and streamed).
  bool FAutoCheck = false;
  TMenuAutoFlag FAutoHotkeys = maParent;
  TMenuAutoFlag FAutoLineReduction = maParent;
};

// A menu: a tree of items below its root item (Items), over one HMENU.
class TMenu : public TComponent {
  CORVANE_CLASS(TMenu, TComponent, "Menus")
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  TMenuItem* Items() const { return FItems; }
  // The images the items show by their ImageIndex, beside their captions. The menu follows the list's
  // changes and lets go of it when it is freed.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The menu's HMENU, made now when first needed.
  HMENU Handle();
  // The item (at any depth) whose command, sub-menu handle or shortcut is Value; nullptr when none.
  TMenuItem* FindItem(UINT_PTR Value, TFindItemKind Kind) const;
  // Clicks the item of command ACommand; false when no item has it.
  bool DispatchCommand(Word ACommand);
  // A sub-menu is about to open (WM_INITMENUPOPUP): clicks the item whose sub-menu it is, so that its
  // OnClick can set up the items; false when it is none of this menu's.
  bool DispatchPopup(HMENU Menu);
  // The key of a key message (CharCode with KeyData's Alt and the Shift and Ctrl keys held now): clicks the
  // item of that shortcut when it, and every item above it, is enabled and visible; false when none.
  bool IsShortCut(Word CharCode, Integer KeyData);

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  friend class TMenuItem;
  virtual bool IsMenuBar() const { return false; }
  // The items changed: the HMENUs made so far follow.
  virtual void MenuChanged();
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ImageListChange(TObject* Sender);

  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;

public:
  // Later versions' automatic accelerators, separator tidying and items drawn by their events: kept and
  // streamed.
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  TMenuAutoFlag FAutoLineReduction = maAutomatic;
  bool FOwnerDraw = false;
};

// The menu bar of a form: the form's Menu.
class TMainMenu : public TMenu {
  CORVANE_CLASS(TMainMenu, TMenu, "Menus")
public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

  // Kept for the form files: no form here merges its menu into another's.
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool Value) { FAutoMerge = Value; }
  // The window the menu bar is on, nullptr when none.
  HWND WindowHandle() const { return FWindowHandle; }
  // Puts the menu bar on Wnd, the window of Form (nullptr: takes it off its window). A form that stores
  // its client size keeps it: the window grows by the bar.
  void AttachTo(HWND Wnd, TCustomForm* Form);

protected:
  bool IsMenuBar() const override { return true; }
  void MenuChanged() override;

private:
  HWND FWindowHandle = nullptr;
  bool FAutoMerge = false;
};

// A menu that pops up at a point: on a right click over a control whose PopupMenu it is (AutoPopup), or
// through Popup.
class TPopupMenu : public TMenu {
  CORVANE_CLASS(TPopupMenu, TMenu, "Menus")
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // OnPopup, then shows the menu at X, Y (screen) until it closes. The item chosen is clicked once the
  // message loop runs again (its WM_COMMAND is posted), as in the class library.
  virtual void Popup(Integer X, Integer Y);
  // The control the menu last popped up for on a right click.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);

  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  TNotifyEvent OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = Value; }

protected:
  virtual void DoPopup(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FPopupComponent = nullptr;
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  Integer FHelpContext = 0;
  TNotifyEvent FOnPopup;

public:
  // The mouse button that chooses an item (TPM_RIGHTBUTTON takes either), and later versions' opening
  // animation (kept and streamed).
  TTrackButton FTrackButton = tbRightButton;
  TMenuAnimation FMenuAnimation;
};

// The shortcut routines (ShortCut, ShortCutToKey, ShortCutToText, TextToShortCut) are in Messages.h.

// The item of command ACommand in any menu, nullptr when no item has it.
TMenuItem* FindMenuItemByCommand(Word ACommand);
// The window that owns the popup menus while they show (a "TPUtilWindow", made now when needed): their
// owner-draw and menu messages reach it, and HookUtilWindow sees them first.
HWND PopupMenuWindow();
// The caption without its accelerator marks ("&&" stays one '&').
String StripHotkey(const String& Text);

// The Menus unit's initialisation and finalisation (the widgets' start-up list): the classes registered for
// the form reader, MenuHooks filled in and emptied again.
void InitializeMenus();
void FinalizeMenus();
