/*
 * Makes the additional visual controls and the timer usable from scripts. It is one long table in
 * code: for each class a binder ties upper-case names of the form CLASS.MEMBER to creators,
 * methods and accessor pairs, after which the constants are bound and the classes are handed to
 * the registry. The accessors come from three places: the class itself, its public control
 * ancestors, and the two access classes of h_contr. No state is kept here, and the work is done
 * once, when the registration function is called.
 */
#include "script/h_exct.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Header.h"
#include "platform/widgets/Notebook.h"
#include "platform/widgets/RadioGroup.h"
#include "script/Bindings.h"
#include "script/h_contr.h"

namespace {
using A = TControlAccess;
using WA = TWinControlAccess;
}  // namespace

void RegisterExtControlNatives()
{
  // Must stay the first statement: it is a scoped object, and the bindings, constants and classes
  // that follow are registered while it lives.
  TBindingUnit Unit("h_exct");
  using SH = TBinder<TShape>;
  // In the class library this is the method that pen and brush changes call to have the shape
  // redrawn; bound as a procedure, it can also be called by a script directly.
  SH::Proc<"TSHAPE.STYLECHANGED", &TShape::StyleChanged>();
  SH::Create<"TSHAPE.CREATE">();
  SH::Prop<"TSHAPE.BRUSH", &TShape::Brush, &TShape::SetBrush>();
  // The drag, colour, font, caption, popup menu and parent-following members go through the access
  // classes, while Enabled, Visible, ShowHint and Align are taken from TControl itself. A new row
  // should follow the same split. Nothing ties the name string to the accessors beside it, so a
  // copied row with a stale name still compiles.
  SH::Prop<"TSHAPE.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  SH::Prop<"TSHAPE.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  SH::Prop<"TSHAPE.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  SH::Prop<"TSHAPE.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  SH::Prop<"TSHAPE.PEN", &TShape::Pen, &TShape::SetPen>();
  // Takes one of the st constants below, such as stCircle, which is 5.
  SH::Prop<"TSHAPE.SHAPE", &TShape::Shape, &TShape::SetShape>();
  SH::Prop<"TSHAPE.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  SH::Prop<"TSHAPE.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using PB = TBinder<TPaintBox>;
  PB::Create<"TPAINTBOX.CREATE">();
  // Without a setter the canvas is read-only as a property: a script draws on the object it gets
  // but cannot put another in its place.
  PB::Prop<"TPAINTBOX.CANVAS", &TPaintBox::Canvas>();
  PB::Prop<"TPAINTBOX.ALIGN", &TControl::Align, &TControl::SetAlign>();
  PB::Prop<"TPAINTBOX.COLOR", &A::Color, &A::SetColor>();
  PB::Prop<"TPAINTBOX.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  PB::Prop<"TPAINTBOX.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  PB::Prop<"TPAINTBOX.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  PB::Prop<"TPAINTBOX.FONT", &A::Font, &A::SetFont>();
  PB::Prop<"TPAINTBOX.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  PB::Prop<"TPAINTBOX.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  PB::Prop<"TPAINTBOX.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  // The script name and the accessor differ here: scripts say PopupMenu, while the access class
  // calls the pair PopupMenuComponent. The same holds for each POPUPMENU row in this unit.
  PB::Prop<"TPAINTBOX.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  PB::Prop<"TPAINTBOX.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  PB::Prop<"TPAINTBOX.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using IM = TBinder<TImage>;
  IM::Create<"TIMAGE.CREATE">();
  // Read-only like the paint box's canvas; to exchange the whole image a script assigns Picture,
  // which has a setter.
  IM::Prop<"TIMAGE.CANVAS", &TImage::Canvas>();
  IM::Prop<"TIMAGE.ALIGN", &TControl::Align, &TControl::SetAlign>();
  IM::Prop<"TIMAGE.AUTOSIZE", &TImage::AutoSize, &TImage::SetAutoSize>();
  IM::Prop<"TIMAGE.CENTER", &TImage::Center, &TImage::SetCenter>();
  IM::Prop<"TIMAGE.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  IM::Prop<"TIMAGE.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  IM::Prop<"TIMAGE.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  IM::Prop<"TIMAGE.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  IM::Prop<"TIMAGE.PICTURE", &TImage::Picture, &TImage::SetPicture>();
  IM::Prop<"TIMAGE.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  IM::Prop<"TIMAGE.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  IM::Prop<"TIMAGE.STRETCH", &TImage::Stretch, &TImage::SetStretch>();
  IM::Prop<"TIMAGE.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using BV = TBinder<TBevel>;
  BV::Create<"TBEVEL.CREATE">();
  BV::Prop<"TBEVEL.ALIGN", &TControl::Align, &TControl::SetAlign>();
  BV::Prop<"TBEVEL.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  // Shape and Style take constants from two enums that share the bs prefix. Scripts see them as
  // plain integers, so bsRaised (1) given to Shape means the same as bsFrame (1).
  BV::Prop<"TBEVEL.SHAPE", &TBevel::Shape, &TBevel::SetShape>();
  BV::Prop<"TBEVEL.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  BV::Prop<"TBEVEL.STYLE", &TBevel::Style, &TBevel::SetStyle>();
  BV::Prop<"TBEVEL.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using TM = TBinder<TTimer>;
  TM::Create<"TTIMER.CREATE">();
  // A timer is a component and not a control, so Enabled comes from TTimer here and not from
  // TControl as in the other classes. The interval counts milliseconds.
  TM::Prop<"TTIMER.ENABLED", &TTimer::Enabled, &TTimer::SetEnabled>();
  TM::Prop<"TTIMER.INTERVAL", &TTimer::Interval, &TTimer::SetInterval>();

  // The creator is bound under the custom ancestor's name and the properties under TPanel's; there
  // is no TPANEL.CREATE in this table. The radio group below is split the same way.
  TBinder<TCustomPanel>::Create<"TCUSTOMPANEL.CREATE">();
  using P = TBinder<TPanel>;
  P::Prop<"TPANEL.ALIGN", &TControl::Align, &TControl::SetAlign>();
  P::Prop<"TPANEL.ALIGNMENT", &TPanel::Alignment, &TPanel::SetAlignment>();
  // The inner and outer bevels take the bv constants, which are separate from the bs constants
  // used by TBevel.
  P::Prop<"TPANEL.BEVELINNER", &TPanel::BevelInner, &TPanel::SetBevelInner>();
  P::Prop<"TPANEL.BEVELOUTER", &TPanel::BevelOuter, &TPanel::SetBevelOuter>();
  P::Prop<"TPANEL.BEVELWIDTH", &TPanel::BevelWidth, &TPanel::SetBevelWidth>();
  P::Prop<"TPANEL.BORDERWIDTH", &TPanel::BorderWidth, &TPanel::SetBorderWidth>();
  P::Prop<"TPANEL.BORDERSTYLE", &TPanel::BorderStyle, &TPanel::SetBorderStyle>();
  P::Prop<"TPANEL.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  P::Prop<"TPANEL.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  P::Prop<"TPANEL.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  P::Prop<"TPANEL.CAPTION", &A::Caption, &A::SetCaption>();
  P::Prop<"TPANEL.COLOR", &A::Color, &A::SetColor>();
  // Ctl3D and ParentCtl3D belong to windowed controls, so they go through the second access class;
  // the shape, paint box, image and bevel above have no such rows.
  P::Prop<"TPANEL.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  P::Prop<"TPANEL.FONT", &A::Font, &A::SetFont>();
  P::Prop<"TPANEL.LOCKED", &TPanel::Locked, &TPanel::SetLocked>();
  P::Prop<"TPANEL.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  P::Prop<"TPANEL.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  P::Prop<"TPANEL.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  P::Prop<"TPANEL.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  P::Prop<"TPANEL.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  P::Prop<"TPANEL.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  P::Prop<"TPANEL.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  P::Prop<"TPANEL.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  P::Prop<"TPANEL.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using PG = TBinder<TPage>;
  PG::Create<"TPAGE.CREATE">();
  PG::Prop<"TPAGE.CAPTION", &A::Caption, &A::SetCaption>();
  // TPage is the one class in this unit whose height and width are bound under its own name.
  PG::Prop<"TPAGE.HEIGHT", &TControl::Height, &TControl::SetHeight>();
  PG::Prop<"TPAGE.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  PG::Prop<"TPAGE.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  PG::Prop<"TPAGE.WIDTH", &TControl::Width, &TControl::SetWidth>();

  using NB = TBinder<TNotebook>;
  NB::Create<"TNOTEBOOK.CREATE">();
  // ActivePage picks the page by its name and PageIndex, further down, by its number. Both
  // describe the same current page, so setting one changes what the other reads.
  NB::Prop<"TNOTEBOOK.ACTIVEPAGE", &TNotebook::ActivePage, &TNotebook::SetActivePage>();
  NB::Prop<"TNOTEBOOK.ALIGN", &TControl::Align, &TControl::SetAlign>();
  NB::Prop<"TNOTEBOOK.COLOR", &A::Color, &A::SetColor>();
  NB::Prop<"TNOTEBOOK.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  NB::Prop<"TNOTEBOOK.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  NB::Prop<"TNOTEBOOK.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  NB::Prop<"TNOTEBOOK.FONT", &A::Font, &A::SetFont>();
  NB::Prop<"TNOTEBOOK.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  NB::Prop<"TNOTEBOOK.PAGEINDEX", &TNotebook::PageIndex, &TNotebook::SetPageIndex>();
  // The page names as a string list; the position of a name in it is the number that PageIndex
  // uses, counted from 0.
  NB::Prop<"TNOTEBOOK.PAGES", &TNotebook::Pages, &TNotebook::SetPages>();
  NB::Prop<"TNOTEBOOK.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  NB::Prop<"TNOTEBOOK.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  NB::Prop<"TNOTEBOOK.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  NB::Prop<"TNOTEBOOK.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  NB::Prop<"TNOTEBOOK.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  NB::Prop<"TNOTEBOOK.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  NB::Prop<"TNOTEBOOK.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  NB::Prop<"TNOTEBOOK.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  NB::Prop<"TNOTEBOOK.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using HD = TBinder<THeader>;
  HD::Create<"THEADER.CREATE">();
  HD::Prop<"THEADER.ALIGN", &TControl::Align, &TControl::SetAlign>();
  HD::Prop<"THEADER.ALLOWRESIZE", &THeader::AllowResize, &THeader::SetAllowResize>();
  HD::Prop<"THEADER.BORDERSTYLE", &THeader::BorderStyle, &THeader::SetBorderStyle>();
  HD::Prop<"THEADER.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  HD::Prop<"THEADER.FONT", &A::Font, &A::SetFont>();
  HD::Prop<"THEADER.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  HD::Prop<"THEADER.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  HD::Prop<"THEADER.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  // The header's sections are a string list too, one entry for each section's text.
  HD::Prop<"THEADER.SECTIONS", &THeader::Sections, &THeader::SetSections>();
  HD::Prop<"THEADER.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  HD::Prop<"THEADER.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  HD::Prop<"THEADER.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  HD::Prop<"THEADER.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  // As with the panel, creation is bound on the custom ancestor, and that class also supplies the
  // accessors for Columns, ItemIndex and Items below.
  TBinder<TCustomRadioGroup>::Create<"TCUSTOMRADIOGROUP.CREATE">();
  using RG = TBinder<TRadioGroup>;
  RG::Prop<"TRADIOGROUP.ALIGN", &TControl::Align, &TControl::SetAlign>();
  RG::Prop<"TRADIOGROUP.CAPTION", &A::Caption, &A::SetCaption>();
  RG::Prop<"TRADIOGROUP.COLOR", &A::Color, &A::SetColor>();
  RG::Prop<"TRADIOGROUP.COLUMNS", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns>();
  RG::Prop<"TRADIOGROUP.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  RG::Prop<"TRADIOGROUP.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  RG::Prop<"TRADIOGROUP.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  RG::Prop<"TRADIOGROUP.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  RG::Prop<"TRADIOGROUP.FONT", &A::Font, &A::SetFont>();
  // Counts from 0 in the order of Items; -1 means that no button is chosen.
  RG::Prop<"TRADIOGROUP.ITEMINDEX", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex>();
  RG::Prop<"TRADIOGROUP.ITEMS", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems>();
  RG::Prop<"TRADIOGROUP.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  RG::Prop<"TRADIOGROUP.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  RG::Prop<"TRADIOGROUP.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  RG::Prop<"TRADIOGROUP.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  RG::Prop<"TRADIOGROUP.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  RG::Prop<"TRADIOGROUP.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  RG::Prop<"TRADIOGROUP.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  RG::Prop<"TRADIOGROUP.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  RG::Prop<"TRADIOGROUP.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  // Hand-written ordinals that must match the library's enums; row order means nothing, as
  // stEllipse (4) standing before stRectangle (0) shows. Several enums are mixed, so values
  // repeat: bsBox, bsLowered, bvNone and bsNone are all 0. The names bsNone and bsSingle are also
  // bound by h_forms with the same values, so a change to either belongs in both lists.
  const std::pair<const char*, Integer> Constants[] = {
      {"stEllipse", 4},  {"stRectangle", 0},   {"stRoundRect", 2}, {"stRoundSquare", 3}, {"stSquare", 1},
      {"stCircle", 5},   {"bsBox", 0},         {"bsFrame", 1},     {"bsTopLine", 2},     {"bsBottomLine", 3},
      {"bsLeftLine", 4}, {"bsRightLine", 5},   {"bsLowered", 0},   {"bsRaised", 1},      {"bvNone", 0},
      {"bvLowered", 1},  {"bvRaised", 2},      {"bsNone", 0},      {"bsSingle", 1}};
  for (const auto& [Name, Value] : Constants) BindConst(Name, Value);

  // TPageControl and TTabSheet are registered as classes although no native is bound for them in
  // this function, so this list cannot be derived from the binders above. A class added above
  // needs its own entry here.
  RegisterClasses({TBevel::StaticClass(), TPanel::StaticClass(), TPageControl::StaticClass(),
                   TTabSheet::StaticClass(), TShape::StaticClass(), TPaintBox::StaticClass(), TImage::StaticClass(),
                   TTimer::StaticClass(), TCustomPanel::StaticClass(), TPage::StaticClass(),
                   TNotebook::StaticClass(), THeader::StaticClass(), TCustomRadioGroup::StaticClass(),
                   TRadioGroup::StaticClass()});
}
