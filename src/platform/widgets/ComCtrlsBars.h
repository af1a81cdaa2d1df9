#pragma once
// The class library's ComCtrls unit, the bars along a form's edge: the status bar with its panels and the
// header control with its sections, over the common controls of those names. Windows only.
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/controls/Controls.h"
#include "platform/widgets/StdCtrls.h"

class TStatusBar;
class THeaderControl;
class THeaderSection;
class TStatusPanel;

CORVANE_ENUM(TStatusPanelStyle, psText, psOwnerDraw);
CORVANE_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised);
CORVANE_ENUM(THeaderSectionStyle, hsText, hsOwnerDraw);
CORVANE_ENUM(TSectionTrackState, tsTrackBegin, tsTrackMove, tsTrackEnd);
CORVANE_ENUM(THeaderStyle, hsButtons, hsFlat);
CORVANE_EVENT(TDrawPanelEvent, void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect));
CORVANE_EVENT(TSectionNotifyEvent, void(THeaderControl* HeaderControl, THeaderSection* Section));
CORVANE_EVENT(TSectionTrackEvent, void(THeaderControl* HeaderControl, THeaderSection* Section, Integer Width,
                                       TSectionTrackState State));
CORVANE_EVENT(TDrawSectionEvent, void(THeaderControl* HeaderControl, THeaderSection* Section, const TRect& Rect,
                                      Boolean Pressed));

// One part of a status bar: its text, width, bevel and alignment.
class TStatusPanel : public TCollectionItem {
  CORVANE_CLASS(TStatusPanel, TCollectionItem, "ComCtrls")
public:
  explicit TStatusPanel(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

protected:
  String GetDisplayName() const override;

private:
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
  String FText;
  Integer FWidth = 50;
};

class TStatusPanels : public TCollection {
  CORVANE_CLASS(TStatusPanels, TCollection, "ComCtrls")
public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(Integer Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TStatusBar* FStatusBar;
};

// A bar, at the bottom of its form unless aligned elsewhere, of panels (Panels), or of one text
// (SimpleText) while SimplePanel. A psOwnerDraw panel is drawn by OnDrawPanel on Canvas.
class TStatusBar : public TWinControl {
  CORVANE_CLASS(TStatusBar, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The rectangle of panel Index in client coordinates (empty without a window).
  TRect PanelRect(Integer Index);

  TDrawPanelEvent FOnDrawPanel;
  TNotifyEvent FOnHint;
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TControl::FOnResize;

protected:
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  // The system's status font is not the form's to store.
  bool IsOwnFontStored() const { return !FUseSystemFont && IsFontStored(); }
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  friend class TStatusPanels;
  void UpdatePanels();
  void UpdatePanel(Integer Index);
  void UpdateSimpleText();
  void CNDrawItem(TWMDrawItem& Message);
  void WMSize(TWMSize& Message);
  void CMParentFontChanged(TMessage& Message);

  std::unique_ptr<TStatusPanels> FPanels;
  std::unique_ptr<TCanvas> FCanvas;
  String FSimpleText;
  bool FSimplePanel = false;
  bool FSizeGrip = true;
  bool FAutoHint = false;
  bool FUseSystemFont = true;
};

// One column head of a header control.
class THeaderSection : public TCollectionItem {
  CORVANE_CLASS(THeaderSection, TCollectionItem, "ComCtrls")
public:
  explicit THeaderSection(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  THeaderSectionStyle Style() const { return FStyle; }
  void SetStyle(THeaderSectionStyle Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  // The left and right edges of the section in the header's client area.
  Integer Left() const;
  Integer Right() const { return Left() + FWidth; }

protected:
  String GetDisplayName() const override;

private:
  TAlignment FAlignment = taLeftJustify;
  bool FAllowClick = true;
  Integer FImageIndex = -1;
  Integer FMaxWidth = 10000;
  Integer FMinWidth = 0;
  THeaderSectionStyle FStyle = hsText;
  String FText;
  Integer FWidth = 50;
};

class THeaderSections : public TCollection {
  CORVANE_CLASS(THeaderSections, TCollection, "ComCtrls")
public:
  explicit THeaderSections(THeaderControl* HeaderControl);
  THeaderSection* Add() { return static_cast<THeaderSection*>(TCollection::Add()); }
  THeaderSection* Items(Integer Index) const { return static_cast<THeaderSection*>(TCollection::Items(Index)); }

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  THeaderControl* FHeaderControl;
};

// A row of column heads (Sections) the user clicks (OnSectionClick) and sizes by dragging their right
// edges: OnSectionTrack while dragging, OnSectionResize once the width changed.
class THeaderControl : public TWinControl {
  CORVANE_CLASS(THeaderControl, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit THeaderControl(TComponent* AOwner);
  ~THeaderControl() override;

  THeaderSections* Sections() const { return FSections.get(); }
  void SetSections(THeaderSections* Value) { FSections->Assign(Value); }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  THeaderStyle Style() const { return FStyle; }
  void SetStyle(THeaderStyle Value);
  TCanvas* Canvas() const { return FCanvas.get(); }

  TSectionNotifyEvent FOnSectionClick;
  TSectionNotifyEvent FOnSectionResize;
  TSectionTrackEvent FOnSectionTrack;
  TDrawSectionEvent FOnDrawSection;
  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TControl::FOnResize;

protected:
  virtual void SectionClick(THeaderSection* Section);
  virtual void SectionResize(THeaderSection* Section);
  virtual void SectionTrack(THeaderSection* Section, Integer Width, TSectionTrackState State);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  friend class THeaderSections;
  void UpdateSections();
  void UpdateSection(Integer Index);
  void CNNotify(TWMNotify& Message);
  void CNDrawItem(TWMDrawItem& Message);

  std::unique_ptr<THeaderSections> FSections;
  std::unique_ptr<TCanvas> FCanvas;
  bool FHotTrack = false;
  THeaderStyle FStyle = hsButtons;
  bool FTracking = false;
  bool FSyncing = false;  // taking a change from the control, which needs no telling
};
