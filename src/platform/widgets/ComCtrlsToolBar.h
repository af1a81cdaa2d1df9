#pragma once
// The class library's ComCtrls unit, the tool bar: TToolBar over the common toolbar control, whose
// buttons are TToolButton child controls laid out where the common control puts its buttons. Windows only.
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/StdCtrls.h"

class TToolBar;

CORVANE_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider);
CORVANE_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom);
CORVANE_SET(TEdgeBorders, TEdgeBorder);
CORVANE_ENUM(TEdgeStyle, esNone, esRaised, esLowered);

// A button of a tool bar. A tbsCheck button stays Down after a click until clicked again; Grouped check
// buttons next to each other are a group of which one at most is Down. Separators and dividers keep their
// own Width; the other buttons take the tool bar's ButtonWidth.
class TToolButton : public TGraphicControl {
  CORVANE_CLASS(TToolButton, TGraphicControl, "ComCtrls")
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool Value);
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  // The place among the tool bar's buttons, -1 outside one.
  Integer Index() const;
  TToolBar* ToolBar() const { return FToolBar; }

  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(DragCursor);
  CORVANE_PUBLIC(DragMode);
  CORVANE_PUBLIC(ParentShowHint);
  using TControl::FOnClick;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnStartDrag;

  void Click() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
  bool IsWidthStored() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
  void Paint() override;

private:
  friend class TToolBar;
  void CMTextChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void UpdateControl();

  TToolBar* FToolBar = nullptr;
  Integer FImageIndex = -1;
  TToolButtonStyle FStyle = tbsButton;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FGrouped = false;
  bool FIndeterminate = false;
  bool FMarked = false;
  bool FWrap = false;
};

// A bar of buttons (its TToolButton children, in their order) drawn by the common toolbar control.
class TToolBar : public TWinControl {
  CORVANE_CLASS(TToolBar, TWinControl, "ComCtrls")
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  Integer ButtonCount() const { return Integer(FButtons.size()); }
  TToolButton* Buttons(Integer Index) const;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  Integer ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  TEdgeStyle EdgeInner() const { return FEdgeInner; }
  void SetEdgeInner(TEdgeStyle Value);
  TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TEdgeStyle Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);
  bool List() const { return FList; }
  void SetList(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  // The images of the buttons (their ImageIndex): a reference, cleared when the list goes.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TControl::FOnResize;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TToolButton;
  void InsertButton(TToolButton* Button);
  void RemoveButton(TToolButton* Button);
  // Makes the common control's buttons the TToolButtons again, and places those on them.
  void RecreateButtons();
  void UpdateButton(TToolButton* Button);
  void UpdateButtonStates();
  void PlaceButtons();
  void SetStyleFlag(bool& Field, bool Value);
  void CNCommand(TWMCommand& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void ImageListChange(TObject* Sender);
  void UpdateImages();

  std::vector<TToolButton*> FButtons;
  TChangeLink FImageChangeLink;
  TCustomImageList* FImages = nullptr;
  Integer FButtonWidth = 23;
  Integer FButtonHeight = 22;
  Integer FIndent = 0;
  Integer FBorderWidth = 0;
  TEdgeBorders FEdgeBorders{ebTop};
  TEdgeStyle FEdgeInner = esRaised;
  TEdgeStyle FEdgeOuter = esLowered;
  bool FAutoSize = false;
  bool FFlat = false;
  bool FList = false;
  bool FShowCaptions = false;
  bool FTransparent = false;
  bool FWrapable = true;
  Integer FUpdating = 0;  // recreating or placing the buttons: their moves are the tool bar's own
};
