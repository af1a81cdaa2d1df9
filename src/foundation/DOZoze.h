#pragma once
// DOZoze: TDOZoze, a non-visual component that makes its form's menus owner-drawn so that items show a
// bitmap beside their caption, and gives the menu bar a flat look: the bar item under the mouse is raised,
// the open one sunken. One per form; its MenuItems pair menu items (of the main menu and of popup menus) with
// bitmaps. The items are owner-drawn through their owner-draw data (kept by every refill of the menus); the
// form's messages and those of the popup menus' window reach the menu through window hooks. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/design/DsgnIntf.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Menus.h"

class TDOZoze;

// A menu item and the bitmap shown beside it.
class TItemInfo : public TCollectionItem {
  CORVANE_CLASS(TItemInfo, TCollectionItem, "DOZoze")
public:
  explicit TItemInfo(TCollection* Collection);
  ~TItemInfo() override;
  void Assign(TPersistent* Source) override;

  TMenuItem* MenuItem() const { return FMenuItem; }
  // "Information for this menuitem is already entered." when another entry of the menu holds Value (or this
  // one does); an item of the menu bar loses the entry's image.
  void SetMenuItem(TMenuItem* Value);
  TBitmap* Image() const { return FImage.get(); }
  // A copy of Value (nullptr clears it); "Main menu items can't contain image" for an item of the menu bar.
  void SetImage(TBitmap* Value);

protected:
  String GetDisplayName() const override;

private:
  friend class TDOZoze;
  TDOZoze* Menu() const;

  TMenuItem* FMenuItem = nullptr;
  std::unique_ptr<TBitmap> FImage;
};

class TDOZozeItems : public TOwnedCollection {
  CORVANE_CLASS(TDOZozeItems, TOwnedCollection, "DOZoze")
public:
  explicit TDOZozeItems(TDOZoze* Owner);
  TItemInfo* Items(Integer Index) const { return static_cast<TItemInfo*>(TCollection::Items(Index)); }
};

class TDOZoze : public TComponent {
  CORVANE_CLASS(TDOZoze, TComponent, "DOZoze")
public:
  // "Only one instance of DOZoze can be placed on the form." when AOwner already owns one.
  explicit TDOZoze(TComponent* AOwner);
  ~TDOZoze() override;

  TDOZozeItems* MenuItems() const { return FMenuItems.get(); }
  void SetMenuItems(TDOZozeItems* Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TBitmap* CheckImage() const { return FCheckImage.get(); }
  void SetCheckImage(TBitmap* Value);
  TBitmap* RadioImage() const { return FRadioImage.get(); }
  void SetRadioImage(TBitmap* Value);
  Integer ImageWidth() const { return FImageWidth; }
  // Negative sizes are refused ("Invalid property value"), nothing changed.
  void SetImageWidth(Integer Value);
  Integer ImageHeight() const { return FImageHeight; }
  void SetImageHeight(Integer Value);
  bool SunkSelected() const { return FSunkSelected; }
  void SetSunkSelected(bool Value);

  // The entry of Item, nullptr when none.
  TItemInfo* InfoOf(const TMenuItem* Item) const;
  // The bar item under the mouse now (raised), nullptr when none.
  TMenuItem* HotItem() const { return FHotItem; }
  // The owner-draw messages of a menu item of ours (WM_MEASUREITEM, WM_DRAWITEM): true when it was ours.
  bool MeasureItem(MEASUREITEMSTRUCT& Measure);
  bool DrawItem(const DRAWITEMSTRUCT& Draw);
  // WM_MENUCHAR: the item of Menu whose accelerator is Key, as MAKELRESULT(visible position, MNC_EXECUTE);
  // false when none.
  bool MenuChar(WORD Key, HMENU Menu, LRESULT& Result);

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TItemInfo;
  friend struct TDOZozeHook;

  // Sets the owner-draw data of every item of the owner's menus: an item with an entry draws that entry, its
  // non-separator siblings draw themselves (their captions line up after the images), the others go back to
  // their captions. Retired: the data of an entry that has gone, which no item may keep.
  void UpdateItems(ULONG_PTR Retired = 0);
  // The entry or item that Data names among ours (never dereferenced before it is found), false when none.
  bool Lookup(ULONG_PTR Data, TItemInfo*& Info, TMenuItem*& Item) const;
  bool OnMenuBar(const TMenuItem* Item) const;
  bool SiblingHasImage(const TMenuItem* Item) const;
  TBitmap* ImageFor(const TMenuItem* Item, TItemInfo* Info) const;
  void RedrawMenuBar();
  HWND FormWindow() const;
  bool FormHook(TMessage& Message);
  bool UtilHook(TMessage& Message);
  void TrackHot(const MSG& Msg);
  void DrawHotFrame(TMenuItem* Item, bool Raised);

  std::unique_ptr<TDOZozeItems> FMenuItems;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBitmap> FCheckImage;
  std::unique_ptr<TBitmap> FRadioImage;
  Integer FImageWidth = 16;
  Integer FImageHeight = 16;
  bool FSunkSelected = true;
  HBITMAP FDither = nullptr;
  TMenuItem* FHotItem = nullptr;
  bool FInMenuLoop = false;
  TWinControl* FHookedForm = nullptr;
  HWND FHookedUtil = nullptr;
};

// Design time: one verb, "Edit &Items...", that opens the editor of MenuItems.
class TDOZozeEdit : public TDefaultEditor {
  CORVANE_CLASS(TDOZozeEdit, TDefaultEditor, "DOZoze")
public:
  using TDefaultEditor::TDefaultEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;

protected:
  void EditProperty(std::unique_ptr<TPropertyEditor>& PropertyEditor, bool& Continue) override;
};

namespace DOZoze {
// TItemInfo.MenuItem: only the menu items that no entry of that menu holds yet.
class TPropEditCompEditor : public TComponentProperty {
  CORVANE_CLASS(TPropEditCompEditor, TComponentProperty, "DOZoze")
public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
};
}  // namespace DOZoze

// The unit's start registers the class for the form reader; its end lets go of the message hook.
void InitializeDOZoze();
void FinalizeDOZoze();
