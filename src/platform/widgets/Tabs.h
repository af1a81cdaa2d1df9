#pragma once
// The class library's Tabs unit: TTabSet, a row of tabs hanging from the top edge of a strip (the tabs of
// a worksheet), our own control painting the tabs with TCanvas. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"

// The unit's types whose names other units use too (ComCtrls has its own TTabStyle and TDrawTabEvent).
namespace Tabs {
CORVANE_ENUM(TTabStyle, tsStandard, tsOwnerDraw);
CORVANE_EVENT(TTabChangeEvent, void(TObject* Sender, Integer NewTab, Boolean& AllowChange));
CORVANE_EVENT(TDrawTabEvent, void(TObject* Sender, TCanvas* TabCanvas, TRect R, Integer Index, Boolean Selected));
CORVANE_EVENT(TMeasureTabEvent, void(TObject* Sender, Integer Index, Integer& TabWidth));
}  // namespace Tabs

class TTabSet : public TCustomControl {
  CORVANE_CLASS(TTabSet, TCustomControl, "Tabs")
public:
  explicit TTabSet(TComponent* AOwner);
  ~TTabSet() override;

  TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  Integer TabIndex() const { return FTabIndex; }
  // Asks OnChange first; an unchanged value does nothing. Exception "Tab index out of bounds" outside
  // -1 .. Tabs.Count - 1.
  void SetTabIndex(Integer Value);
  // The first tab shown; the arrows move it.
  Integer FirstIndex() const { return FFirstIndex; }
  void SetFirstIndex(Integer Value);
  // How many tabs fit from FirstIndex on.
  Integer VisibleTabs();
  // The tab at X, Y of the client area, -1 for none.
  Integer ItemAtPos(const TPoint& Pos);
  // The whole tab Index occupies, empty when it is not shown.
  TRect ItemRect(Integer Index);
  // Selects the next (or previous) tab, wrapping round.
  void SelectNext(bool Direction);

  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  bool DitherBackground() const { return FDitherBackground; }
  void SetDitherBackground(bool Value);
  Integer EndMargin() const { return FEndMargin; }
  void SetEndMargin(Integer Value);
  Integer StartMargin() const { return FStartMargin; }
  void SetStartMargin(Integer Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  TColor UnselectedColor() const { return FUnselectedColor; }
  void SetUnselectedColor(TColor Value);
  bool SoftTop() const { return FSoftTop; }
  void SetSoftTop(bool Value);
  Tabs::TTabStyle Style() const { return FStyle; }
  void SetStyle(Tabs::TTabStyle Value);
  Integer TabHeight() const { return FTabHeight; }
  void SetTabHeight(Integer Value);
  using TCustomControl::Canvas;

  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);
  using TControl::FOnClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;

  Tabs::TTabChangeEvent FOnChange;
  Tabs::TDrawTabEvent FOnDrawTab;
  Tabs::TMeasureTabEvent FOnMeasureTab;

protected:
  // OnChange's answer to moving to NewTab.
  virtual bool CanChange(Integer NewTab);
  virtual void DrawTab(TCanvas* TabCanvas, const TRect& R, Integer Index, bool Selected);
  virtual void MeasureTab(Integer Index, Integer& TabWidth);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CreateParams(TCreateParams& Params) override;
  void Loaded() override;
  void Resize() override;

private:
  struct TTabPos {
    Integer Index, Left, Right;  // the tab's outline from its top left to its top right corner
  };
  // The tabs that fit from FirstIndex on, left to right, and whether the arrows are shown.
  std::vector<TTabPos> Layout(bool* Scrolling = nullptr);
  TRect ScrollerRect();
  void TabsChanged(TObject* Sender);
  void FixTabPos();
  void CMFontChanged(TMessage& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);

  std::unique_ptr<TStringList> FTabs;
  Integer FTabIndex = -1;
  Integer FFirstIndex = 0;
  Integer FStartMargin = 5;
  Integer FEndMargin = 5;
  Integer FTabHeight = 20;
  TColor FBackgroundColor = clBtnFace;
  TColor FSelectedColor = clBtnFace;
  TColor FUnselectedColor = clWindow;
  Tabs::TTabStyle FStyle = Tabs::tsStandard;
  bool FAutoScroll = true;
  bool FDitherBackground = true;
  bool FSoftTop = false;
};

// The Tabs unit's part of the widgets' start-up. Calling it again does nothing.
void RegisterTabsControls();
