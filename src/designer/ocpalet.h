#pragma once
// The component palette: a page control whose pages carry one flat button per registered component class,
// each page beginning with the arrow that stands for selection mode. A press announces the class over the
// bus (OCM_PALETTECLASSCHOSEN, with the shift state); after an insertion the palette goes back to the arrow
// unless the button was pressed with Shift. Windows only.
#include <functional>
#include <vector>

#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsPages.h"

class TAxControlInfo;
class TBitmap;
struct TGUID;

// A page of the palette: scrolled by rows.
class TOCPaletteSheet : public TTabSheet {
  CORVANE_CLASS(TOCPaletteSheet, TTabSheet, "ocpalet")
public:
  using TTabSheet::TTabSheet;
  Integer ScrollRow = 0;
  bool MoreBelow = true;
};

// A class button: its class name and the module that registered it, kept whole (no tag, no hint).
class TPaletteButton : public TSpeedButton {
  CORVANE_CLASS(TPaletteButton, TSpeedButton, "ocpalet")
public:
  using TSpeedButton::TSpeedButton;
  String ClassName_;     // empty for the arrow; an ActiveX control's braced class identifier
  THandle Module = 0;
  // An ActiveX control's button: its type library, braced (all zeros when it names none).
  bool ActiveX = false;
  String AxTypeLib;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
};

class TOCCompPalette : public TPageControl {
  CORVANE_CLASS(TOCCompPalette, TPageControl, "ocpalet")
public:
  explicit TOCCompPalette(TComponent* AOwner);
  ~TOCCompPalette() override;

  // Buttons for every palette class of Module (every module for -1), page by page.
  void AddModuleButtons(THandle Module);
  TOCPaletteSheet* FindOrAddPage(const String& Caption);
  // A button on the "ActiveX" page for the installed control Info (its glyph from its bitmap file);
  // nothing when the control has one already.
  void AddActiveXButton(const TAxControlInfo* Info);
  // Takes away every ActiveX button whose class or type library is Id, and the page left empty.
  void RemoveActiveXButtons(const TGUID& Id);
  // Takes away the buttons of the classes Module registered (a package's; nothing for 0, the program), and
  // the pages left empty.
  void RemoveModuleButtons(THandle Module);
  // Buttons for the controls of the type libraries the environment knows (its "KnownActiveXs").
  void LoadKnownActiveX();
  void RelayoutAll();
  void LayoutPage(TOCPaletteSheet* Page);
  // Selection mode: no class chosen, every arrow down.
  void SelectArrow(TObject* Sender);
  std::vector<TPaletteButton*> Buttons(TOCPaletteSheet* Page) const;

  bool ArrowSelected = true;
  String SelectedName;
  bool Sticky = false;
  Byte PressShift = 0;
  Integer ArrowWidth = 26, ArrowHeight = 26;
  TBitmap* MouseGlyph() const { return FMouseGlyph; }
  TBitmap* UnknownGlyph() const { return FUnknownGlyph; }
  TNotifyEvent OnPagesChanged;
  TNotifyEvent OnSelectButton;

  // Called by a button.
  void ButtonPressed(TPaletteButton* Button, TShiftState Shift);
  void ButtonClicked(TPaletteButton* Button);

protected:
  void Resize() override;

private:
  void OCMComponentInserted(TMessage& Message);
  void OCMActiveXAdded(TMessage& Message);
  void OCMActiveXRemoved(TMessage& Message);
  // A package's classes arrive or go: their buttons with them.
  void OCMPackageLoaded(TMessage& Message);
  void OCMPackageUnloading(TMessage& Message);
  // Takes away the buttons Which picks, and each page left with its arrow only; back to the arrow when the
  // chosen class went.
  void RemoveButtons(const std::function<bool(const TPaletteButton*)>& Which);
  void AllArrowsDown();

  TBitmap* FMouseGlyph = nullptr;
  TBitmap* FUnknownGlyph = nullptr;
  std::vector<TPaletteButton*> FButtons;  // in creation order
};
