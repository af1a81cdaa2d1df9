/*
 * Gives scripts the members that controls share, by tying script names to TControl and
 * TWinControl. Public members are bound directly, protected ones through the two access structs,
 * and a few calls go through adapters that check what a script passes. Perform looks its message
 * up among those known to carry a pointer and sends it only when no name comes back; the same
 * lookup is offered to other units. The colour, cursor, align and drag constants are bound last,
 * and no class is handed to the class registry here.
 */
#include "script/h_contr.h"

#include <commctrl.h>
#include <richedit.h>

#include "foundation/OCGen.h"
#include "platform/controls/ControlsDetail.h"
#include "platform/rtl/SysFormat.h"
#include "script/Bindings.h"

namespace {

// The messages whose WParam or LParam is a pointer (a text, a structure) or an object: a script's number
// there would be read as an address.
#define POINTER_MESSAGE(M) {M, #M}
// Each entry pairs a message number with its own spelling: #M turns the unexpanded name into text,
// which ends up in PERFORM's error. Numbers from WM_USER up are reused by different control
// classes, but the table is matched by number alone, whatever the control is. Where two entries
// share a number the earlier one gives the name: SB_SETPARTS and TTM_ADDTOOLA are both WM_USER +
// 4, so either is reported as SB_SETPARTS. A new pointer message must be added here, or Perform
// will send it.
const std::pair<UINT, const char*> PointerMessages[] = {
    POINTER_MESSAGE(WM_CREATE), POINTER_MESSAGE(WM_NCCREATE), POINTER_MESSAGE(WM_SETTEXT),
    POINTER_MESSAGE(WM_GETTEXT), POINTER_MESSAGE(WM_GETMINMAXINFO), POINTER_MESSAGE(WM_DRAWITEM),
    POINTER_MESSAGE(WM_MEASUREITEM), POINTER_MESSAGE(WM_DELETEITEM), POINTER_MESSAGE(WM_COMPAREITEM),
    POINTER_MESSAGE(WM_WINDOWPOSCHANGING), POINTER_MESSAGE(WM_WINDOWPOSCHANGED), POINTER_MESSAGE(WM_COPYDATA),
    POINTER_MESSAGE(WM_NOTIFY), POINTER_MESSAGE(WM_HELP), POINTER_MESSAGE(WM_STYLECHANGING),
    POINTER_MESSAGE(WM_STYLECHANGED), POINTER_MESSAGE(WM_NCCALCSIZE), POINTER_MESSAGE(WM_SETTINGCHANGE),
    POINTER_MESSAGE(WM_DEVMODECHANGE), POINTER_MESSAGE(WM_GETDLGCODE), POINTER_MESSAGE(WM_SIZING),
    POINTER_MESSAGE(WM_MOVING), POINTER_MESSAGE(WM_MDICREATE), POINTER_MESSAGE(WM_MDIGETACTIVE),
    POINTER_MESSAGE(EM_GETSEL), POINTER_MESSAGE(EM_GETRECT), POINTER_MESSAGE(EM_SETRECT),
    POINTER_MESSAGE(EM_SETRECTNP), POINTER_MESSAGE(EM_GETLINE), POINTER_MESSAGE(EM_REPLACESEL),
    POINTER_MESSAGE(EM_SETTABSTOPS), POINTER_MESSAGE(EM_EXGETSEL), POINTER_MESSAGE(EM_EXSETSEL),
    POINTER_MESSAGE(EM_FINDTEXT), POINTER_MESSAGE(EM_FINDTEXTEX), POINTER_MESSAGE(EM_FORMATRANGE),
    POINTER_MESSAGE(EM_GETCHARFORMAT), POINTER_MESSAGE(EM_SETCHARFORMAT), POINTER_MESSAGE(EM_GETPARAFORMAT),
    POINTER_MESSAGE(EM_SETPARAFORMAT), POINTER_MESSAGE(EM_GETTEXTRANGE), POINTER_MESSAGE(EM_STREAMIN),
    POINTER_MESSAGE(EM_STREAMOUT), POINTER_MESSAGE(EM_GETSELTEXT), POINTER_MESSAGE(EM_GETTEXTEX),
    POINTER_MESSAGE(EM_SETTEXTEX), POINTER_MESSAGE(LB_ADDSTRING), POINTER_MESSAGE(LB_INSERTSTRING),
    POINTER_MESSAGE(LB_GETTEXT), POINTER_MESSAGE(LB_SELECTSTRING), POINTER_MESSAGE(LB_DIR),
    POINTER_MESSAGE(LB_FINDSTRING), POINTER_MESSAGE(LB_FINDSTRINGEXACT), POINTER_MESSAGE(LB_GETSELITEMS),
    POINTER_MESSAGE(LB_SETTABSTOPS), POINTER_MESSAGE(LB_GETITEMRECT), POINTER_MESSAGE(LB_ADDFILE),
    POINTER_MESSAGE(CB_ADDSTRING), POINTER_MESSAGE(CB_INSERTSTRING), POINTER_MESSAGE(CB_GETLBTEXT),
    POINTER_MESSAGE(CB_SELECTSTRING), POINTER_MESSAGE(CB_DIR), POINTER_MESSAGE(CB_FINDSTRING),
    POINTER_MESSAGE(CB_FINDSTRINGEXACT), POINTER_MESSAGE(CB_GETEDITSEL), POINTER_MESSAGE(CB_GETDROPPEDCONTROLRECT),
    POINTER_MESSAGE(SBM_GETSCROLLINFO), POINTER_MESSAGE(SBM_SETSCROLLINFO), POINTER_MESSAGE(SBM_GETRANGE),
    POINTER_MESSAGE(TVM_INSERTITEMW), POINTER_MESSAGE(TVM_INSERTITEMA), POINTER_MESSAGE(TVM_GETITEMW),
    POINTER_MESSAGE(TVM_GETITEMA), POINTER_MESSAGE(TVM_SETITEMW), POINTER_MESSAGE(TVM_SETITEMA),
    POINTER_MESSAGE(TVM_GETITEMRECT), POINTER_MESSAGE(TVM_HITTEST), POINTER_MESSAGE(TVM_SORTCHILDRENCB),
    POINTER_MESSAGE(LVM_INSERTITEMW), POINTER_MESSAGE(LVM_INSERTITEMA), POINTER_MESSAGE(LVM_GETITEMW),
    POINTER_MESSAGE(LVM_GETITEMA), POINTER_MESSAGE(LVM_SETITEMW), POINTER_MESSAGE(LVM_SETITEMA),
    POINTER_MESSAGE(LVM_FINDITEMW), POINTER_MESSAGE(LVM_FINDITEMA), POINTER_MESSAGE(LVM_GETITEMRECT),
    POINTER_MESSAGE(LVM_HITTEST), POINTER_MESSAGE(LVM_INSERTCOLUMNW), POINTER_MESSAGE(LVM_INSERTCOLUMNA),
    POINTER_MESSAGE(LVM_GETCOLUMNW), POINTER_MESSAGE(LVM_GETCOLUMNA), POINTER_MESSAGE(LVM_SETCOLUMNW),
    POINTER_MESSAGE(LVM_SETCOLUMNA), POINTER_MESSAGE(LVM_SORTITEMS), POINTER_MESSAGE(LVM_GETITEMTEXTW),
    POINTER_MESSAGE(LVM_GETITEMTEXTA), POINTER_MESSAGE(LVM_SETITEMTEXTW), POINTER_MESSAGE(LVM_SETITEMTEXTA),
    POINTER_MESSAGE(TCM_INSERTITEMW), POINTER_MESSAGE(TCM_INSERTITEMA), POINTER_MESSAGE(TCM_GETITEMW),
    POINTER_MESSAGE(TCM_GETITEMA), POINTER_MESSAGE(TCM_SETITEMW), POINTER_MESSAGE(TCM_SETITEMA),
    POINTER_MESSAGE(TCM_GETITEMRECT), POINTER_MESSAGE(TB_ADDBUTTONSW), POINTER_MESSAGE(TB_ADDBUTTONSA),
    POINTER_MESSAGE(TB_INSERTBUTTONW), POINTER_MESSAGE(TB_INSERTBUTTONA), POINTER_MESSAGE(TB_GETBUTTON),
    POINTER_MESSAGE(TB_GETITEMRECT), POINTER_MESSAGE(TB_ADDBITMAP), POINTER_MESSAGE(TB_ADDSTRINGW),
    POINTER_MESSAGE(TB_ADDSTRINGA), POINTER_MESSAGE(SB_SETTEXTW), POINTER_MESSAGE(SB_SETTEXTA),
    POINTER_MESSAGE(SB_GETTEXTW), POINTER_MESSAGE(SB_GETTEXTA), POINTER_MESSAGE(SB_SETPARTS),
    POINTER_MESSAGE(SB_GETPARTS), POINTER_MESSAGE(SB_GETRECT), POINTER_MESSAGE(HDM_INSERTITEMW),
    POINTER_MESSAGE(HDM_INSERTITEMA), POINTER_MESSAGE(HDM_GETITEMW), POINTER_MESSAGE(HDM_GETITEMA),
    POINTER_MESSAGE(HDM_SETITEMW), POINTER_MESSAGE(HDM_SETITEMA), POINTER_MESSAGE(HDM_LAYOUT),
    POINTER_MESSAGE(HDM_HITTEST), POINTER_MESSAGE(PBM_GETRANGE), POINTER_MESSAGE(TBM_GETCHANNELRECT),
    POINTER_MESSAGE(TBM_GETTHUMBRECT), POINTER_MESSAGE(UDM_GETRANGE32), POINTER_MESSAGE(DTM_GETSYSTEMTIME),
    POINTER_MESSAGE(DTM_SETSYSTEMTIME), POINTER_MESSAGE(DTM_GETRANGE), POINTER_MESSAGE(DTM_SETRANGE),
    POINTER_MESSAGE(DTM_SETFORMATW), POINTER_MESSAGE(DTM_SETFORMATA), POINTER_MESSAGE(TTM_ADDTOOLW),
    POINTER_MESSAGE(TTM_ADDTOOLA), POINTER_MESSAGE(TTM_DELTOOLW), POINTER_MESSAGE(TTM_DELTOOLA),
    // The class library's component messages that carry a control, a record or a message.
    POINTER_MESSAGE(CM_FOCUSCHANGED), POINTER_MESSAGE(CM_CONTROLLISTCHANGE), POINTER_MESSAGE(CM_CONTROLCHANGE),
    POINTER_MESSAGE(CM_CHILDKEY), POINTER_MESSAGE(CM_DRAG), POINTER_MESSAGE(CM_HINTSHOW),
    POINTER_MESSAGE(CM_GETDATALINK), POINTER_MESSAGE(CM_WINDOWHOOK), POINTER_MESSAGE(CM_APPKEYDOWN),
    POINTER_MESSAGE(CM_APPSYSCOMMAND), POINTER_MESSAGE(CM_BUTTONPRESSED), POINTER_MESSAGE(CM_MOUSEENTER),
    POINTER_MESSAGE(CM_MOUSELEAVE), POINTER_MESSAGE(CM_CHANGED), POINTER_MESSAGE(CM_DOCWINDOWACTIVATE),
    POINTER_MESSAGE(CM_INVOKEHELP),
};
#undef POINTER_MESSAGE

// The reflected notifications of the messages above (CN_BASE + message), and the command bus's messages
// (their parameters are objects and texts).
String PointerMessageNameOf(UINT Msg)
{
  for (const auto& [Id, Name] : PointerMessages)
    if (Id == Msg) return Name;
  // The 0x400 numbers from CN_BASE up mirror the system messages below WM_USER. The base is taken
  // off and the rest looked up by this same function, so the table needs no reflected entries:
  // CN_BASE + WM_DRAWITEM leaves WM_DRAWITEM and gives "CN_BASE + WM_DRAWITEM". A reflected
  // message whose original is not listed, such as CN_BASE + WM_COMMAND, goes on to the test below.
  if (Msg >= CN_BASE && Msg < CN_BASE + 0x400) {
    String Reflected = PointerMessageNameOf(Msg - CN_BASE);
    if (!Reflected.empty()) return "CN_BASE + " + Reflected;
  }
  // The base itself does not count as a bus message; OCM_BASE + 1 to OCM_BASE + 53 do. The text
  // carries the full message number, not its offset from the base. A bus message numbered higher
  // than this limit would pass as an ordinary one, so the limit has to grow with the bus.
  if (Msg > OCM_BASE && Msg <= OCM_BASE + 53) return Format("bus message %d", {Integer(Msg)});
  return String();
}

// The message is checked before anything is sent, so a refused call has no effect on the control.
// The check looks at the number alone: passing 0 for both parameters does not let a listed message
// through.
Integer Perform(TControl& Self, Integer Msg, Integer WParam, Integer LParam)
{
  const String Name = PointerMessageNameOf(UINT(Msg));
  if (!Name.empty())
    throw EInvalidOperation(
        Format("TCONTROL.PERFORM cannot send %s: the message carries a pointer, which a script cannot give", {Name}));
  // Where pointers have 64 bits the two parameters are widened differently: WParam goes through an
  // unsigned 32-bit type and is filled up with zeros, while LParam keeps its sign. A script's -1
  // thus arrives as 0xFFFFFFFF in WParam and as -1 in LParam. The result is cut down to an Integer
  // on the way back.
  return Integer(Self.Perform(UINT(Msg), WPARAM(std::uintptr_t(std::uint32_t(WParam))), LPARAM(LParam)));
}

// Controls are inserted and removed by reference: nil is no control. A control inserted leaves the parent it
// had (left in two parents' lists it would be freed twice); one inserted into itself or into a control of its
// own is refused; removing a control of another parent changes nothing.
void InsertControl(TWinControl& Self, TControl& Control)
{
  // A control that is not a TWinControl cannot hold others, so the cast gives null and the test is
  // skipped. The test comes before SetParent, so that a refused insertion leaves the old parent in
  // place. With a panel inside a group box, inserting the group box into that panel is refused,
  // because the group box already contains it.
  auto* Window = dynamic_cast<TWinControl*>(&Control);
  if (Window && Window->ContainsControl(&Self)) throw EInvalidOperation(ControlsConst::SControlParentSetToSelf);
  Control.SetParent(&Self);
}
void RemoveControl(TWinControl& Self, TControl& Control)
{
  // A control with no parent also fails this comparison and is left as it is, without an error.
  if (Control.Parent() == &Self) Self.RemoveControl(&Control);
}
bool ContainsControl(TWinControl& Self, TControl* Control) { return Self.ContainsControl(Control); }

}  // namespace

// The lookup itself is private to this unit; this is its public door, so that PERFORM and callers
// elsewhere judge a message by one table.
String PointerMessageName(UINT Msg) { return PointerMessageNameOf(Msg); }

void RegisterControlNatives()
{
  TBindingUnit Unit("h_contr");
  using A = TControlAccess;
  using C = TBinder<TControl>;
  C::Proc<"TCONTROL.BRINGTOFRONT", &TControl::BringToFront>();
  C::Proc<"TCONTROL.HIDE", &TControl::Hide>();
  C::Proc<"TCONTROL.INVALIDATE", &TControl::Invalidate>();
  C::Proc<"TCONTROL.REFRESH", &TControl::Refresh>();
  C::Proc<"TCONTROL.REPAINT", &TControl::Repaint>();
  C::Proc<"TCONTROL.SENDTOBACK", &TControl::SendToBack>();
  C::Proc<"TCONTROL.SHOW", &TControl::Show>();
  C::Proc<"TCONTROL.UPDATE", &TControl::Update>();
  C::Proc<"TCONTROL.SETBOUNDS", &TControl::SetBounds>();
  // The adapter is bound here, not TControl::Perform; binding the method directly would bypass the
  // pointer check.
  C::Func<"TCONTROL.PERFORM", &Perform>();
  C::Prop<"TCONTROL.ALIGN", &TControl::Align, &TControl::SetAlign>();
  C::Prop<"TCONTROL.CLIENTHEIGHT", &TControl::ClientHeight, &TControl::SetClientHeight>();
  C::Prop<"TCONTROL.CLIENTWIDTH", &TControl::ClientWidth, &TControl::SetClientWidth>();
  C::Prop<"TCONTROL.PARENT", &TControl::Parent, &TControl::SetParent>();
  C::Prop<"TCONTROL.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  C::Prop<"TCONTROL.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  C::Prop<"TCONTROL.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  C::Prop<"TCONTROL.LEFT", &TControl::Left, &TControl::SetLeft>();
  C::Prop<"TCONTROL.TOP", &TControl::Top, &TControl::SetTop>();
  C::Prop<"TCONTROL.WIDTH", &TControl::Width, &TControl::SetWidth>();
  C::Prop<"TCONTROL.HEIGHT", &TControl::Height, &TControl::SetHeight>();
  C::Prop<"TCONTROL.CURSOR", &TControl::Cursor, &TControl::SetCursor>();
  C::Prop<"TCONTROL.HINT", &TControl::Hint, &TControl::SetHint>();
  // The access struct only makes the protected accessors nameable. The member pointers taken
  // through it still belong to TControl, so they work on the control as it is and no object has to
  // be a TControlAccess.
  C::Prop<"TControl.CAPTION", &A::Caption, &A::SetCaption>();

  using W = TBinder<TWinControl>;
  using WA = TWinControlAccess;
  W::Proc<"TWINControl.SETFOCUS", &TWinControl::SetFocus>();
  W::Proc<"TWINControl.INSERTCONTROL", &InsertControl>();
  W::Proc<"TWINControl.REMOVECONTROL", &RemoveControl>();
  W::Proc<"TWINControl.SCALEBY", &TWinControl::ScaleBy>();
  W::Proc<"TWINControl.SCROLLBY", &TWinControl::ScrollBy>();
  W::Func<"TWINControl.CANFOCUS", &TWinControl::CanFocus>();
  W::Func<"TWINControl.CONTAINSCONTROL", &ContainsControl>();
  W::Func<"TWINControl.FOCUSED", &TWinControl::Focused>();
  W::Prop<"TWINControl.CONTROLCOUNT", &TWinControl::ControlCount>();
  W::Prop<"TWINControl.SHOWING", &TWinControl::Showing>();
  W::Prop<"TWINControl.HELPCONTEXT", &TWinControl::HelpContext, &TWinControl::SetHelpContext>();
  // ALIGN, ENABLED, SHOWHINT and VISIBLE are bound a second time for TWinControl with the same
  // TControl accessors as above, so both names reach one value. A change to one of these bindings
  // belongs in both places.
  W::Prop<"TWINControl.ALIGN", &TControl::Align, &TControl::SetAlign>();
  W::Prop<"TWINControl.TEXT", &A::Text, &A::SetText>();
  W::Prop<"TWINControl.COLOR", &A::Color, &A::SetColor>();
  // CTL3D and PARENTCTL3D need the second access struct, because their accessors belong to
  // TWinControl and not to TControl.
  W::Prop<"TWINControl.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  W::Prop<"TWINControl.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  W::Prop<"TWINCONTROL.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  W::Prop<"TWINCONTROL.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  W::Prop<"TWINCONTROL.FONT", &A::Font, &A::SetFont>();
  W::Prop<"TWINCONTROL.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  W::Prop<"TWINCONTROL.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  W::Prop<"TWINCONTROL.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  W::Prop<"TWINCONTROL.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  W::Prop<"TWINCONTROL.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  W::Prop<"TWINCONTROL.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  W::Prop<"TWINCONTROL.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  W::Prop<"TWINCONTROL.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  W::Prop<"TWINCONTROL.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  // A Windows colour holds blue in its third byte: 8388608 is 128 * 65536, so blue is 128 and red
  // and green are 0.
  BindConst("clNavy", 8388608);
  // The numbers do not follow the order of the names, so each is written beside its name and not
  // derived from its position: crSize is -5 and crIBeam, after it, is -4.
  const std::pair<const char*, Integer> Cursors[] = {{"crDefault", 0},   {"crArrow", -2},       {"crCross", -3},
                                                     {"crSize", -5},     {"crIBeam", -4},       {"crHourglass", -11},
                                                     {"crDrag", -12}};
  for (const auto& [Name, Value] : Cursors) BindConst(Name, Value);
  // Here the position is the value: alNone becomes 0, alLeft 3 and alClient 5. A name inserted in
  // the middle would renumber those after it, and the loop's limit of 6 has to match the array,
  // since a larger one would read past its end.
  const char* const Aligns[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
  for (Integer I = 0; I < 6; ++I) BindConst(Aligns[I], I);
  BindConst("dmAutomatic", 1);
  BindConst("dmManual", 0);
}
