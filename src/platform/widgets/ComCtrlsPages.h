#pragma once
// The class library's ComCtrls unit, tabs and pages: the tab control (TCustomTabControl, TTabControl) over
// the common tab control, and the page control (TPageControl) whose tabs are its pages (TTabSheet), sheets
// that are streamed in the form as its children. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"

class TTabSheet;
class TPageControl;

CORVANE_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight);
CORVANE_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons);
CORVANE_EVENT(TTabChangingEvent, void(TObject* Sender, Boolean& AllowChange));

// A row (or rows) of tabs over a display area where the controls inside are aligned. Tabs holds the
// captions (and objects); TabIndex is the selected one, -1 for none. A click on a tab asks OnChanging
// first, which can refuse, then changes TabIndex and calls OnChange. Setting TabIndex calls neither.
class TCustomTabControl : public TWinControl {
  CORVANE_CLASS(TCustomTabControl, TWinControl, "ComCtrls")
public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;

  // The display area inside the tabs and the border, in client coordinates.
  TRect DisplayRect();
  // The tab at a point of the client area, -1 for none.
  Integer IndexOfTabAt(Integer X, Integer Y);
  TRect TabRect(Integer Index);
  Integer RowCount();

protected:
  TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  Integer TabIndex();
  void SetTabIndex(Integer Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value);
  SmallInt TabHeight() const { return FTabHeight; }
  void SetTabHeight(SmallInt Value);
  SmallInt TabWidth() const { return FTabWidth; }
  void SetTabWidth(SmallInt Value);
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;

  // OnChanging's answer (true: the change may happen), and OnChange.
  virtual bool CanChange();
  virtual void Change();
  // The tabs changed: the window shows Tabs again, keeping the selection where it can.
  virtual void TabsChanged();

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;

private:
  // Sets a field the window's style shows, making the window again.
  template <class T>
  void SetStyleField(T& Field, T Value);
  void UpdateTabSize();
  void InsertTabs();
  void TabsListChanged(TObject* Sender);
  void CNNotify(TWMNotify& Message);
  void CMFontChanged(TMessage& Message);

  std::unique_ptr<TStringList> FTabs;
  Integer FTabIndex = -1;  // while there is no window
  bool FMultiLine = false;
  bool FHotTrack = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  TTabPosition FTabPosition = tpTop;
  TTabStyle FStyle = tsTabs;
  SmallInt FTabHeight = 0;
  SmallInt FTabWidth = 0;
  bool FUpdatingTabs = false;
};

class TTabControl : public TCustomTabControl {
  CORVANE_CLASS(TTabControl, TCustomTabControl, "ComCtrls")
public:
  explicit TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

  CORVANE_PUBLIC(Tabs);
  CORVANE_PUBLIC(TabIndex);
  CORVANE_PUBLIC(MultiLine);
  CORVANE_PUBLIC(TabPosition);
  CORVANE_PUBLIC(Style);
  using TCustomTabControl::FOnChange;
  using TCustomTabControl::FOnChanging;
  CORVANE_PUBLIC(Font);
};

// One page of a page control: a container whose tab shows its Caption. Only the active page is visible.
// TabVisible false takes its tab away while the page stays in the page control.
class TTabSheet : public TWinControl {
  CORVANE_CLASS(TTabSheet, TWinControl, "ComCtrls")
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* APageControl);
  // The place among the page control's pages, -1 outside one.
  Integer PageIndex() const;
  void SetPageIndex(Integer Value);
  // The place of its tab among the visible ones, -1 when it has none.
  Integer TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);

  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Font);

  void SetParent(TWinControl* AParent) override;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  friend class TPageControl;
  void CMTextChanged(TMessage& Message);

  TPageControl* FPageControl = nullptr;
  Integer FImageIndex = 0;
  bool FTabVisible = true;
  bool FHighlighted = false;
  bool FTabShowing = false;
  TNotifyEvent FOnShow;
  TNotifyEvent FOnHide;
};

// Pages on top of each other with a tab each; a click on a tab (or Ctrl+Tab, Ctrl+Shift+Tab) turns to
// its page, asking OnChanging first. Pages are TTabSheet children; ActivePage is the one shown.
class TPageControl : public TCustomTabControl {
  CORVANE_CLASS(TPageControl, TCustomTabControl, "ComCtrls")
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  Integer PageCount() const { return Integer(FPages.size()); }
  // EListError for an index outside 0 .. PageCount-1.
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Turns to Page (nullptr: none) without asking OnChanging; EInvalidOperation for a page of another
  // control.
  void SetActivePage(TTabSheet* Page);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer Value);
  // The next (or previous) page after CurPage with a visible tab, going round; with CheckTabVisible false
  // any page. nullptr when there is none.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Turns to the next page as a click on its tab does: OnChanging may refuse, OnChange follows.
  void SelectNextPage(bool GoForward);

  CORVANE_PUBLIC(TabIndex);
  CORVANE_PUBLIC(MultiLine);
  CORVANE_PUBLIC(TabPosition);
  CORVANE_PUBLIC(Style);
  using TCustomTabControl::FOnChange;
  using TCustomTabControl::FOnChanging;
  CORVANE_PUBLIC(Font);

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  void Change() override;
  void TabsChanged() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void ShowControl(TControl* AControl) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, Integer NewIndex);
  // Makes the tabs the visible tabs of the pages again.
  void UpdateTabs();
  void ChangeActivePage(TTabSheet* Page);
  void CMDialogKey(TWMKey& Message);
  void CMDesignHitTest(TMessage& Message);

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};
