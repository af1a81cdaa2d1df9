#pragma once
// Binding unit h_contr: the members every control shares, on TControl and TWinControl. Windows only.
#include "platform/controls/Controls.h"

// The members of TControl and TWinControl the class library keeps protected, for the binding units.
struct TControlAccess : TControl {
  using TControl::Caption;
  using TControl::SetCaption;
  using TControl::Text;
  using TControl::SetText;
  using TControl::Color;
  using TControl::SetColor;
  using TControl::Font;
  using TControl::SetFont;
  using TControl::ParentColor;
  using TControl::SetParentColor;
  using TControl::ParentFont;
  using TControl::SetParentFont;
  using TControl::ParentShowHint;
  using TControl::SetParentShowHint;
  using TControl::DragCursor;
  using TControl::SetDragCursor;
  using TControl::DragMode;
  using TControl::SetDragMode;
  using TControl::PopupMenuComponent;
  using TControl::SetPopupMenuComponent;
};
struct TWinControlAccess : TWinControl {
  using TWinControl::Ctl3D;
  using TWinControl::SetCtl3D;
  using TWinControl::ParentCtl3D;
  using TWinControl::SetParentCtl3D;
};

// Registers the unit's natives and constants; a second call fails as a duplicate registration.
void RegisterControlNatives();
// PERFORM's check: the name of a message whose parameters carry a pointer or an object, which a script
// cannot give ('' for any other message).
String PointerMessageName(UINT Msg);
