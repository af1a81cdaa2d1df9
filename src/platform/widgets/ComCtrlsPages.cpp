// TCustomTabControl, TTabControl, TTabSheet and TPageControl.
#include "platform/widgets/ComCtrlsPages.h"

#include <algorithm>

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysConst.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

// ---------------------------------------------------------------------------------------------------
// TCustomTabControl

CORVANE_PUBLISHED(TCustomTabControl, C)
{
  // Unpublished properties are registered here with their accessors and defaults. TTabControl and
  // TPageControl then publish the ones they want by name alone, so a changed accessor or default
  // takes effect in both.
  C.Unpublished("HotTrack", &TCustomTabControl::HotTrack, &TCustomTabControl::SetHotTrack).Default(false);
  C.Unpublished("MultiLine", &TCustomTabControl::MultiLine, &TCustomTabControl::SetMultiLine).Default(false);
  C.Unpublished("OnChange", &TCustomTabControl::FOnChange, &TCustomTabControl::FOnChange);
  C.Unpublished("OnChanging", &TCustomTabControl::FOnChanging, &TCustomTabControl::FOnChanging);
  C.Unpublished("RaggedRight", &TCustomTabControl::RaggedRight, &TCustomTabControl::SetRaggedRight).Default(false);
  C.Unpublished("ScrollOpposite", &TCustomTabControl::ScrollOpposite, &TCustomTabControl::SetScrollOpposite)
      .Default(false);
  C.Unpublished("Style", &TCustomTabControl::Style, &TCustomTabControl::SetStyle).Default(tsTabs);
  C.Unpublished("TabHeight", &TCustomTabControl::TabHeight, &TCustomTabControl::SetTabHeight).Default(SmallInt(0));
  C.Unpublished("TabIndex", &TCustomTabControl::TabIndex, &TCustomTabControl::SetTabIndex).Default(-1);
  C.Unpublished("TabPosition", &TCustomTabControl::TabPosition, &TCustomTabControl::SetTabPosition).Default(tpTop);
  C.Unpublished("Tabs", &TCustomTabControl::Tabs, &TCustomTabControl::SetTabs);
  C.Unpublished("TabWidth", &TCustomTabControl::TabWidth, &TCustomTabControl::SetTabWidth).Default(SmallInt(0));
  C.Message(CN_NOTIFY, &TCustomTabControl::CNNotify);
  C.Message(CM_FONTCHANGED, &TCustomTabControl::CMFontChanged);
}

// The list is the master copy of the tab texts and the window holds a copy. The change event bound
// here carries edits of the list to the window through TabsListChanged and TabsChanged.
TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner), FTabs(std::make_unique<TStringList>())
{
  FControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  FTabs->SetOnChange(Bind<&TCustomTabControl::TabsListChanged>(this));
}

// Unhooks the event before the members are destroyed, so a late change of the list cannot call
// back into a control that is half gone.
TCustomTabControl::~TCustomTabControl() { FTabs->SetOnChange(TNotifyEvent()); }

void TCustomTabControl::CreateParams(TCreateParams& Params)
{
  // The common control class has to be registered before CreateSubClass can derive a window class
  // from it.
  ComCtrlsDetail::InitCommonControl(ICC_TAB_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TABCONTROLW);
  Params.Style |= WS_CLIPCHILDREN;
  if (FMultiLine) Params.Style |= TCS_MULTILINE;
  if (FHotTrack) Params.Style |= TCS_HOTTRACK;
  if (FRaggedRight) Params.Style |= TCS_RAGGEDRIGHT;
  if (FScrollOpposite) Params.Style |= TCS_SCROLLOPPOSITE;
  // TCS_FIXEDWIDTH is set just when a width is given. This is why SetTabWidth must recreate the
  // window when the width moves from or to zero.
  if (FTabWidth > 0) Params.Style |= TCS_FIXEDWIDTH;
  switch (FStyle) {
    case tsButtons: Params.Style |= TCS_BUTTONS; break;
    case tsFlatButtons: Params.Style |= TCS_BUTTONS | TCS_FLATBUTTONS; break;
    default: break;
  }
  switch (FTabPosition) {
    case tpBottom: Params.Style |= TCS_BOTTOM; break;
    // Vertical tabs work only together with TCS_MULTILINE, so the style is forced here while
    // FMultiLine keeps the value that was set. Going back to tpTop therefore restores a single row
    // if MultiLine is false.
    case tpLeft: Params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
    case tpRight: Params.Style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
    default: break;
  }
  // The tab control paints its whole client area: no class background that would flicker under it.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// Refills the window from FTabs and needs a handle. Deleting the items also loses the selection,
// so a caller must read it beforehand and set it again afterwards, as TabsChanged does.
void TCustomTabControl::InsertTabs()
{
  SendMessageW(FHandle, TCM_DELETEALLITEMS, 0, 0);
  for (Integer I = 0; I < FTabs->Count(); ++I) {
    // The item takes a pointer to writable text, so this local string has to live until the insert
    // message returns.
    std::wstring Text = ToWide(FTabs->Strings(I));
    TCITEMW Item{};
    Item.mask = TCIF_TEXT;
    Item.pszText = Text.data();
    if (SendMessageW(FHandle, TCM_INSERTITEMW, WPARAM(I), LPARAM(&Item)) < 0)
      throw EOutOfResources("Failed to create tab");
  }
}

// Brings a new window up to the state kept in the fields. Tabs go in before the selection is sent,
// since an index can only select a tab that exists, and the realign comes last because tab size
// and row count decide the display area.
void TCustomTabControl::CreateWnd()
{
  TWinControl::CreateWnd();
  UpdateTabSize();
  InsertTabs();
  if (FTabIndex >= 0 && FTabIndex < FTabs->Count()) SendMessageW(FHandle, TCM_SETCURSEL, WPARAM(FTabIndex), 0);
  Realign();
}

void TCustomTabControl::DestroyWnd()
{
  // Saves the selection while the window can still answer. After the base call FHandle no longer
  // serves, and CreateWnd relies on FTabIndex to select the same tab in the next window.
  FTabIndex = TabIndex();
  TWinControl::DestroyWnd();
}

void TCustomTabControl::Loaded()
{
  TWinControl::Loaded();
  if (HandleAllocated()) Realign();
}

void TCustomTabControl::TabsListChanged(TObject*)
{
  if (!FUpdatingTabs) TabsChanged();
}

// Rebuilds the window's tabs after an edit of the list and keeps the selected index where
// possible. With tab 2 of three selected, a cut to two tabs gives index 1, and an empty list gives
// -1. Without a window only FTabIndex is clamped, as CreateWnd will insert the tabs later.
void TCustomTabControl::TabsChanged()
{
  if (!FHandle) {
    if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
    return;
  }
  Integer Old = TabIndex();
  InsertTabs();
  if (Old >= FTabs->Count()) Old = FTabs->Count() - 1;
  if (Old >= 0) SendMessageW(FHandle, TCM_SETCURSEL, WPARAM(Old), 0);
  FTabIndex = Old;
  Realign();
}

// The window is the authority while it exists, as the user can change the selection there.
// FTabIndex answers only when there is no handle.
Integer TCustomTabControl::TabIndex()
{
  if (FHandle) return Integer(SendMessageW(FHandle, TCM_GETCURSEL, 0, 0));
  return FTabIndex;
}

// Accepts -1 for no selection. While csReading is set an index past the end is let through,
// because the tabs may not have been loaded yet, and CreateWnd checks the range again before using
// it. TCM_SETCURSEL sends no change notifications, so setting the index from code raises neither
// OnChanging nor OnChange.
void TCustomTabControl::SetTabIndex(Integer Value)
{
  if (Value < -1 || (Value >= FTabs->Count() && !ComponentState().Contains(csReading)))
    throw EListError::CreateFmt(SysConst::SListIndexError, {Value});
  FTabIndex = Value;
  if (FHandle) SendMessageW(FHandle, TCM_SETCURSEL, WPARAM(Value), 0);
}

// Shared setter for the fields that CreateParams turns into window styles. A new value takes
// effect by recreating the window, and the early return spares that cost when nothing changes.
template <class T>
void TCustomTabControl::SetStyleField(T& Field, T Value)
{
  if (Value == Field) return;
  Field = Value;
  RecreateWnd();
}

void TCustomTabControl::SetMultiLine(bool Value) { SetStyleField(FMultiLine, Value); }

void TCustomTabControl::SetTabPosition(TTabPosition Value) { SetStyleField(FTabPosition, Value); }

void TCustomTabControl::SetStyle(TTabStyle Value) { SetStyleField(FStyle, Value); }

void TCustomTabControl::SetHotTrack(bool Value) { SetStyleField(FHotTrack, Value); }

void TCustomTabControl::SetRaggedRight(bool Value) { SetStyleField(FRaggedRight, Value); }

void TCustomTabControl::SetScrollOpposite(bool Value) { SetStyleField(FScrollOpposite, Value); }

void TCustomTabControl::SetTabHeight(SmallInt Value)
{
  if (Value == FTabHeight) return;
  if (Value < 0) throw EInvalidOperation::CreateFmt("Value must be between 0 and %d", {32767});
  FTabHeight = Value;
  UpdateTabSize();
}

void TCustomTabControl::SetTabWidth(SmallInt Value)
{
  if (Value == FTabWidth) return;
  if (Value < 0) throw EInvalidOperation::CreateFmt("Value must be between 0 and %d", {32767});
  // Going from 0 to 80 switches TCS_FIXEDWIDTH on and needs a new window, while going from 80 to
  // 100 leaves the style alone and only needs the size message.
  bool StyleChanges = (Value == 0) != (FTabWidth == 0);
  FTabWidth = Value;
  if (StyleChanges) RecreateWnd();
  else UpdateTabSize();
}

void TCustomTabControl::UpdateTabSize()
{
  if (!FHandle) return;
  // One message carries both sizes, width in the low word and height in the high word, so the two
  // fields are sent together even if just one has changed.
  SendMessageW(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, FTabHeight));
  Realign();
}

// Starts from the client area and lets the tab control take off its tabs and borders; FALSE asks
// for that direction, from window to display area. In a control too small for its tabs the right
// edge can end up left of the left edge, say 4 and 2. The clamp then gives 4 and 4, an empty
// rectangle and not a negative width.
TRect TCustomTabControl::DisplayRect()
{
  if (!FHandle) return ClientRect();
  RECT R{};
  ::GetClientRect(FHandle, &R);
  SendMessageW(FHandle, TCM_ADJUSTRECT, FALSE, LPARAM(&R));
  R.top += 2;  // below the line the selected tab stands on
  return Rect(R.left, R.top, std::max(R.left, R.right), std::max(R.top, R.bottom));
}

// Takes client coordinates and returns -1 when the point is on no tab or there is no window.
Integer TCustomTabControl::IndexOfTabAt(Integer X, Integer Y)
{
  if (!FHandle) return -1;
  TCHITTESTINFO Info{};
  Info.pt = POINT{X, Y};
  return Integer(SendMessageW(FHandle, TCM_HITTEST, 0, LPARAM(&Info)));
}

// Gives an empty rectangle when there is no window or the index names no tab.
TRect TCustomTabControl::TabRect(Integer Index)
{
  RECT R{};
  if (FHandle && SendMessageW(FHandle, TCM_GETITEMRECT, WPARAM(Index), LPARAM(&R))) return Rect(R.left, R.top, R.right, R.bottom);
  return TRect{};
}

Integer TCustomTabControl::RowCount()
{
  return FHandle ? Integer(SendMessageW(FHandle, TCM_GETROWCOUNT, 0, 0)) : 0;
}

// Replaces the incoming rectangle, so that child controls are aligned inside the display area and
// not under the tabs.
void TCustomTabControl::AlignControls(TControl* AControl, TRect& Rect)
{
  Rect = DisplayRect();
  TWinControl::AlignControls(AControl, Rect);
}

bool TCustomTabControl::CanChange()
{
  // Starts as true, so the change goes ahead unless a handler of OnChanging clears it.
  Boolean Result = true;
  FOnChanging(this, Result);
  return Result;
}

void TCustomTabControl::Change() { FOnChange(this); }

void TCustomTabControl::CNNotify(TWMNotify& Message)
{
  switch (Message.NMHdr->code) {
    // The control asks before it switches, and a nonzero result makes it keep the old tab.
    case TCN_SELCHANGING: Message.Result = CanChange() ? 0 : 1; break;
    case TCN_SELCHANGE:
      // This notification comes after the switch, so the index is read back from the window before
      // Change runs.
      FTabIndex = TabIndex();
      Change();
      break;
    default: InheritedMessage(Message); break;
  }
}

// The base handler goes first so that the new font is in place. Tab height depends on the font, so
// the display area has to be worked out again.
void TCustomTabControl::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (FHandle) Realign();
}

// ---------------------------------------------------------------------------------------------------
// TTabControl

CORVANE_PUBLISHED(TTabControl, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HotTrack");
  C.Publish("MultiLine");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TTabControl::PopupMenu, &TTabControl::SetPopupMenu<TPopupMenu>);
  C.Publish("RaggedRight");
  C.Publish("ScrollOpposite");
  C.Publish("ShowHint");
  C.Publish("Style");
  C.Publish("TabHeight");
  C.Publish("TabOrder");
  C.Publish("TabPosition");
  C.Publish("Tabs");
  C.Publish("TabIndex");
  C.Publish("TabStop");
  C.Publish("TabWidth");
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnChanging");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
}

// ---------------------------------------------------------------------------------------------------
// TTabSheet

CORVANE_PUBLISHED(TTabSheet, C)
{
  PublishLaterVersions(C);
  // Position and size are not stored, because TPageControl::AlignControls sets them from the
  // display area.
  C.Redeclare("Left").Stored(false);
  C.Redeclare("Top").Stored(false);
  C.Redeclare("Width").Stored(false);
  C.Redeclare("Height").Stored(false);
  C.Publish("Caption");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Property("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted).Default(false);
  C.Property<Named::TImageIndex>("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(0);
  // The page's place is not stored as a number. It follows from the order in which GetChildren
  // hands out the pages.
  C.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
  // Visibility follows from which page is active and is switched by ChangeActivePage, so it is not
  // stored.
  C.Publish("Visible").NoDefault().Stored(false);
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Property("OnHide", &TTabSheet::FOnHide, &TTabSheet::FOnHide);
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Property("OnShow", &TTabSheet::FOnShow, &TTabSheet::FOnShow);
  C.Publish("OnStartDrag");
  C.Message(CM_TEXTCHANGED, &TTabSheet::CMTextChanged);
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls, csNoDesignVisible};
  // A sheet starts hidden and is shown when ChangeActivePage makes it the active page.
  FVisible = false;
  SetAlign(alClient);
}

TTabSheet::~TTabSheet()
{
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::CreateParams(TCreateParams& Params)
{
  TWinControl::CreateParams(Params);
  // The sheet shows the tab control's face through it: no background of its own but the button face.
  Params.WindowClass.hbrBackground = nullptr;
}

// Keeps membership of the page list in step with the window parent. The early return stops a sheet
// from being listed twice when the same parent is set again. A parent that is not a page control
// takes the sheet out of its old list and leaves it in none.
void TTabSheet::SetParent(TWinControl* AParent)
{
  TWinControl::SetParent(AParent);
  auto* NewPageControl = dynamic_cast<TPageControl*>(AParent);
  if (NewPageControl == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  if (NewPageControl) NewPageControl->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* APageControl) { SetParent(APageControl); }

// Position among all pages, with hidden tabs counted, or -1 without a page control. Compare
// TabIndex, which numbers only the tabs shown.
Integer TTabSheet::PageIndex() const
{
  if (!FPageControl) return -1;
  auto& Pages = FPageControl->FPages;
  return Integer(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value)
{
  if (FPageControl) FPageControl->MovePage(this, Value);
}

// Position among the visible tabs, which is the number the tab window uses. With pages A, B and C
// and the tab of A hidden, C has page index 2 but tab index 1. A page whose own tab is hidden
// gives -1.
Integer TTabSheet::TabIndex() const
{
  if (!FPageControl || !FTabVisible) return -1;
  Integer Result = 0;
  for (TTabSheet* Page : FPageControl->FPages) {
    if (Page == this) return Result;
    if (Page->FTabVisible) ++Result;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(Integer Value)
{
  FImageIndex = Value;
}

void TTabSheet::SetHighlighted(bool Value)
{
  if (Value == FHighlighted) return;
  FHighlighted = Value;
  // The message needs the tab number and not the page number, and it is skipped for a page without
  // a tab.
  if (FPageControl && FPageControl->HandleAllocated() && TabIndex() >= 0)
    SendMessageW(FPageControl->Handle(), TCM_HIGHLIGHTITEM, WPARAM(TabIndex()), MAKELPARAM(Value ? 1 : 0, 0));
}

void TTabSheet::CMTextChanged(TMessage&)
{
  if (FPageControl) FPageControl->UpdateTabs();
}

// ---------------------------------------------------------------------------------------------------
// TPageControl

CORVANE_PUBLISHED(TPageControl, C)
{
  PublishLaterVersions(C);
  C.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("HotTrack");
  C.Publish("MultiLine");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TPageControl::PopupMenu, &TPageControl::SetPopupMenu<TPopupMenu>);
  C.Publish("RaggedRight");
  C.Publish("ScrollOpposite");
  C.Publish("ShowHint");
  C.Publish("Style");
  C.Publish("TabHeight");
  // The tab index is derived from ActivePage, so it is not stored. Tabs is not published here
  // either, since UpdateTabs builds that list from the pages.
  C.Publish("TabIndex").NoDefault().Stored(false);
  C.Publish("TabOrder");
  C.Publish("TabPosition");
  C.Publish("TabStop");
  C.Publish("TabWidth");
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnChanging");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
  C.Message(CM_DIALOGKEY, &TPageControl::CMDialogKey);
  C.Message(CM_DESIGNHITTEST, &TPageControl::CMDesignHitTest);
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner)
{
  FControlStyle = TControlStyle{csDoubleClicks};  // pages only: other controls go on a page
}

TPageControl::~TPageControl()
{
  // The pages belong to the owner; they leave this control now so that none points back at it.
  for (TTabSheet* Page : std::vector<TTabSheet*>(FPages)) Page->FPageControl = nullptr;
  FPages.clear();
}

TTabSheet* TPageControl::Pages(Integer Index) const
{
  if (Index < 0 || Index >= PageCount()) TList::Error(SysConst::SListIndexError, Index);
  return FPages[size_t(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page)
{
  FPages.push_back(Page);
  Page->FPageControl = this;
  UpdateTabs();
}

// Takes the page out and, if it was active, activates a neighbour. With A, B and C, removing the
// active B activates C, and removing the active C wraps round to A. In the designer pages with
// hidden tabs qualify too.
void TPageControl::RemovePage(TTabSheet* Page)
{
  TTabSheet* Next = nullptr;
  if (Page == FActivePage) {
    // The neighbour must be found before the erase, while the page still has a position to search
    // from. The search can come back to the page itself, which means that no other page qualifies.
    Next = FindNextPage(Page, true, !ComponentState().Contains(csDesigning));
    if (Next == Page) Next = nullptr;
  }
  std::erase(FPages, Page);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    // Cleared first, so ChangeActivePage treats the change as coming from no page: the leaving
    // page is neither hidden nor sent OnHide.
    FActivePage = nullptr;
    if (!ComponentState().Contains(csDestroying)) ChangeActivePage(Next);
  }
  if (!ComponentState().Contains(csDestroying)) UpdateTabs();
}

// NewIndex is the final position. Moving A to 2 in A, B, C, D first leaves B, C, D and then gives
// B, C, A, D. After the erase the largest permitted index equals the size of the list, so the
// insert is still in range.
void TPageControl::MovePage(TTabSheet* Page, Integer NewIndex)
{
  if (NewIndex < 0 || NewIndex >= PageCount()) TList::Error(SysConst::SListIndexError, NewIndex);
  std::erase(FPages, Page);
  FPages.insert(FPages.begin() + NewIndex, Page);
  UpdateTabs();
}

// Rebuilds the tab list from the pages. Each entry carries its page as the object, which lets
// Change get from a tab number to a page even when hidden tabs make the two numberings differ.
void TPageControl::UpdateTabs()
{
  if (ComponentState().Contains(csDestroying)) return;
  TStrings* List = Tabs();
  List->BeginUpdate();
  List->Clear();
  for (TTabSheet* Page : FPages) {
    Page->FTabShowing = Page->FTabVisible;
    if (Page->FTabVisible) List->AddObject(Page->Caption(), Page);
  }
  List->EndUpdate();
}

Integer TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

// An index out of range deselects the page and does not throw, unlike Pages, so the -1 from
// ActivePageIndex can be passed back in.
void TPageControl::SetActivePageIndex(Integer Value)
{
  if (Value < 0 || Value >= PageCount()) SetActivePage(nullptr);
  else SetActivePage(FPages[size_t(Value)]);
}

// Switches the page first and then moves the tab selection to match. A page with a hidden tab can
// be active; its tab index of -1 leaves no tab selected. OnChange is not raised on this path, only
// OnHide and OnShow.
void TPageControl::SetActivePage(TTabSheet* Page)
{
  if (Page && Page->FPageControl != this) throw EInvalidOperation::CreateFmt("%s is not a page of %s", {Page->Name(), Name()});
  ChangeActivePage(Page);
  if (HandleAllocated()) SendMessageW(FHandle, TCM_SETCURSEL, WPARAM(Page ? Page->TabIndex() : -1), 0);
}

// Does the actual switch without touching the tab selection, which is up to the caller. The new
// page is shown before the old one hides. OnHide runs while FActivePage still names the old page,
// and OnShow runs once it names the new one.
void TPageControl::ChangeActivePage(TTabSheet* Page)
{
  if (Page == FActivePage) return;
  // The focus leaves the page that goes for the page that comes, or for the page control itself.
  TCustomForm* Form = GetParentForm(this);
  // Has to be worked out before anything is shown or hidden, as those steps can move the focus.
  bool HadFocus = Form && FActivePage && Form->ActiveControl() && FActivePage->ContainsControl(Form->ActiveControl());
  if (Page) {
    Page->BringToFront();
    Page->SetVisible(true);
    if (HadFocus) {
      Form->SetActiveControl(Page);  // before the old page hides, so the focus never drops to nothing
      Page->SelectNext(nullptr, true, true);
    }
  }
  if (FActivePage) {
    TTabSheet* Old = FActivePage;
    if (HadFocus && !Page && CanFocus()) Form->SetActiveControl(this);
    Old->SetVisible(false);
    Old->FOnHide(Old);
  }
  FActivePage = Page;
  if (Page) Page->FOnShow(Page);
}

// Walks the pages as a ring and tests CurPage itself last, so the result can be CurPage when
// nothing else qualifies. Gives null if there are no pages or no page passes the test.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const
{
  if (FPages.empty()) return nullptr;
  const Integer Count = PageCount();
  auto It = std::find(FPages.begin(), FPages.end(), CurPage);
  Integer StartIndex = It == FPages.end() ? -1 : Integer(It - FPages.begin());
  // For an unknown or null page the start is chosen so that the first step lands on an end: with
  // three pages, forward starts at 2 and tests 0 first, backward starts at 0 and tests 2 first.
  if (StartIndex == -1) StartIndex = GoForward ? Count - 1 : 0;
  Integer I = StartIndex;
  do {
    if (GoForward) I = (I + 1) % Count;
    else I = (I + Count - 1) % Count;
    TTabSheet* Page = FPages[size_t(I)];
    if (!CheckTabVisible || Page->FTabVisible) return Page;
  } while (I != StartIndex);
  return nullptr;
}

// Acts as a click on the tab would. Setting the index from code sends no notifications, so
// OnChanging is asked and Change is called by hand; without that last call the tab would move but
// the page would stay.
void TPageControl::SelectNextPage(bool GoForward)
{
  TTabSheet* Page = FindNextPage(FActivePage, GoForward, true);
  if (!Page || Page == FActivePage || !CanChange()) return;
  SetTabIndex(Page->TabIndex());
  Change();
}

void TPageControl::Change()
{
  Integer Index = TabIndex();
  // The cast relies on UpdateTabs, which stores a TTabSheet with each entry. The page switches
  // before the base raises OnChange, so a handler already sees the new ActivePage.
  if (Index >= 0 && Index < Tabs()->Count()) ChangeActivePage(static_cast<TTabSheet*>(Tabs()->Objects(Index)));
  TCustomTabControl::Change();
}

void TPageControl::TabsChanged()
{
  TCustomTabControl::TabsChanged();
  // The base restores the selection by number, which may now belong to another page. With tabs A
  // and B and B active, moving A to the end gives B, A; the base selects 1, which is A, and this
  // line corrects it to 0.
  if (HandleAllocated()) SendMessageW(FHandle, TCM_SETCURSEL, WPARAM(FActivePage ? FActivePage->TabIndex() : -1), 0);
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect)
{
  TCustomTabControl::AlignControls(AControl, Rect);
  // Every page fills the display area, hidden or not, so that the controls on a page not yet shown are
  // laid out on the page's real size.
  TRect Display = DisplayRect();
  for (TTabSheet* Page : FPages) Page->SetBoundsRect(Display);
}

// A page has to be the active one to be seen, so it is activated before the base does its part.
void TPageControl::ShowControl(TControl* AControl)
{
  auto* Page = dynamic_cast<TTabSheet*>(AControl);
  if (Page && Page->FPageControl == this) SetActivePage(Page);
  TCustomTabControl::ShowControl(AControl);
}

// Hands out the pages in page order, whatever order the windows are stacked in. SetChildOrder is
// the counterpart that moves a page to a given place.
void TPageControl::GetChildren(TGetChildProc Proc, TComponent*)
{
  for (TTabSheet* Page : FPages) Proc(Page);
}

void TPageControl::SetChildOrder(TComponent* Child, Integer Order)
{
  if (auto* Page = dynamic_cast<TTabSheet*>(Child); Page && Page->FPageControl == this) Page->SetPageIndex(Order);
}

void TPageControl::Loaded()
{
  TCustomTabControl::Loaded();
  UpdateTabs();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomTabControl::Notification(AComponent, Operation);
  if (Operation == opRemove)
    if (auto* Page = dynamic_cast<TTabSheet*>(AComponent); Page && Page->FPageControl == this) RemovePage(Page);
}

void TPageControl::CMDialogKey(TWMKey& Message)
{
  // A negative key state means the key is down. The focus must be in this control or in a window
  // inside it.
  if (Message.CharCode == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
      (Focused() || IsChild(FHandle, GetFocus()))) {
    // Ctrl+Tab goes forward and Ctrl+Shift+Tab goes back. The key counts as handled even if no
    // page changes, for example when OnChanging refuses.
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

// Answers 1 over a tab, so that a click there reaches the control at design time and can switch
// pages.
void TPageControl::CMDesignHitTest(TMessage& Message)
{
  TPoint Pos = LParamToPoint(Message.LParam);
  Message.Result = IndexOfTabAt(Pos.X, Pos.Y) >= 0 ? 1 : 0;
}
