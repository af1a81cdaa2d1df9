#pragma once
// OCGen's routines over forms, controls, page controls, buttons and menus. Windows only.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/controls/Forward.h"
#include "platform/rtl/System.h"
#include "platform/widgets/Forward.h"

class TFormDesigner;

Integer ScreenFormCount();
TForm* ScreenFormAt(Integer Index);
// Shows Form with its window state normal and its window restored.
void RestoreForm(TCustomForm* Form);
// A control's parent form; otherwise the first form up the owner chain; nullptr when none.
TCustomForm* ComponentForm(TComponent* Component);
// The designer of ComponentForm, nullptr when none.
TFormDesigner* ComponentDesigner(TComponent* Component);
// The popup menu of Control or of its nearest parent that has one.
TPopupMenu* FindPopupMenu(TControl* Control);
// Sends OCM_REFRESHEDIT to each child control of Parent: property-bound editors commit their text.
void RefreshChildEditors(TWinControl* Parent);
// The class library's design-state switch of a component (and what it owns).
void SetComponentDesigning(TComponent* Component, bool Value);
// Name (the component's own when empty), ": " and the class name; for a designed form Name + ": T" +
// Name. '' for nil or no name.
String ComponentDisplayName(TComponent* Component, const String& Name);

// A new tab sheet owned by PageControl's owner, PageControl's last page.
TTabSheet* NewTabSheet(TPageControl* PageControl);
// Shows (Value) or hides the tabs of all pages of PageControl / of its pages named Names (looked up among
// its owner's components; a sheet of another page control is left alone); then the first page with a
// visible tab, when there is one, becomes the active page.
void SetTabsVisible(TPageControl* PageControl, bool Value);
void SetPagesVisible(TPageControl* PageControl, const std::vector<String>& Names, bool Value);
// Each label Owner owns that has a FocusControl takes that control's Enabled.
void SyncLabelsEnabled(TComponent* Owner);
// Flat on or off for Buttons / for every speed button Owner owns.
void SetButtonsFlat(const std::vector<TSpeedButton*>& Buttons, bool Value);
void SetOwnedButtonsFlat(TComponent* Owner, bool Value);
// MenuItem's index among its parent's visible items (its index less the hidden items at or before it);
// -1 without a parent.
Integer VisibleMenuIndex(TMenuItem* MenuItem);
// True when Item stands, at any depth, in Menu's items.
bool MenuItemBelongsTo(TMenuItem* Item, TMenu* Menu);
