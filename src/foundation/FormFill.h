#pragma once
// FormFill: TOCFormFill, a graphic control that covers its parent's client area with a decorative pattern
// chosen by name, and the registry of those patterns. Most patterns draw a 30 x 30 tile in the system's 3-D
// colours that is repeated over the area; some add random marks or draw across the whole area. The control
// keeps its parent from erasing its background while it shows, so the pattern is not wiped first.
// Windows only.
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/design/DsgnIntf.h"

class TOCFormFill;

// A pattern: draws into Fill.TileDC() (30 x 30, filled with the control's colour) and/or on Fill's canvas.
// TileSize comes in as 30; after the call the tile is repeated over the client area with that step when it
// is above 1, and not at all otherwise.
using TFillTypeProc = void (*)(TOCFormFill& Fill, Integer& TileSize);

// Adds a pattern under Name (nothing for a null procedure; a name registered again keeps its first one).
void RegisterFillType(const String& Name, TFillTypeProc Proc);
// The registered names, sorted as the registry keeps them (ignoring case).
std::vector<String> FillTypeNames();

class TOCFormFill : public TGraphicControl {
  CORVANE_CLASS(TOCFormFill, TGraphicControl, "FormFill")
public:
  explicit TOCFormFill(TComponent* AOwner);
  ~TOCFormFill() override;

  // The current pattern's name. Setting a registered name (ignoring case) selects it and repaints; any other
  // name is refused with "Invalid property value" (a form that names one fails to read) and changes nothing.
  String FillType() const;
  void SetFillType(const String& Value);
  // Moves the control; the new parent is hooked against erasing unless it already holds another fill.
  void SetParent(TWinControl* AParent) override;

  // For the patterns: the tile's device context while a paint runs (nullptr otherwise), and the canvas.
  HDC TileDC() const { return FTileDC; }
  TCanvas* Canvas() const { return TGraphicControl::Canvas(); }

protected:
  void Paint() override;

private:
  friend struct TFillDrawing;

  // The parent's erase message, while the control is visible: answered, not passed on.
  bool ParentWindowHook(TMessage& Message);
  void Unhook();
  void BeginTile();
  void EndTile();

  Integer FFillIndex = 0;
  HDC FTileDC = nullptr;
  HBITMAP FTileBitmap = nullptr;
  HGDIOBJ FOldTileBitmap = nullptr;
  TWinControl* FHookedParent = nullptr;
};

// The property editor of FillType: a list of every registered name.
class TFillTypeEditor : public TStringProperty {
  CORVANE_CLASS(TFillTypeEditor, TStringProperty, "FormFill")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

// The unit's start: the random generator seeded from the clock, the seventeen patterns registered and the
// class registered for the form reader. Its end empties the registry.
void InitializeFormFill();
void FinalizeFormFill();
