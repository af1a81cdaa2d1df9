#pragma once
// Forward declarations of the Controls and Forms units, for headers that only pass these types around.

class TControl;
class TSizeConstraints;
class TWinControl;
class TGraphicControl;
class TCustomControl;
class TControlCanvas;
class TScrollingWinControl;
class TControlScrollBar;
class TDragObject;
class TDragControlObject;
class IParentForm;

class TCustomForm;
class TForm;
class TApplication;
class TScreen;

class TPopupMenu;  // Menus, with the control families
