// TControl, the hooks to the Forms unit, the cursor identifiers and the window lookups.
#include "platform/controls/Controls.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlsDetail.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

using namespace ControlsConst;
using ControlsDetail::TDragSession;

// ---------------------------------------------------------------------------------------------------
// Hooks

namespace {
// Must be called from inside a catch block: the bare throw raises the exception being handled
// again, just to sort it by type, and with none in flight the program would terminate. EAbort is
// the silent way out and reports nothing; whatever else was thrown becomes one line of text.
void DefaultHandleException(TObject* Sender)
{
  String Text;
  try {
    throw;
  } catch (const EAbort&) {
    return;
  } catch (const Exception& E) {
    Text = String(E.ClassName()) + ": " + E.Message();
  } catch (const std::exception& E) {
    Text = E.what();
  } catch (...) {
    Text = "Unknown exception";
  }
  // A named component goes in front of the text, so an Exception of class EFoo with the message
  // "bad" from Button1 reads "Button1: EFoo: bad". Other senders and unnamed components add
  // nothing.
  if (Sender) {
    if (auto* C = dynamic_cast<TComponent*>(Sender); C && !C->Name().empty()) Text = C->Name() + ": " + Text;
  }
  OutputDebugStringW(ToWide(Text).c_str());
  std::fprintf(stderr, "%s\n", Text.c_str());
}

void NoHintMouseMessage(TControl*, TMessage&) {}
void NoControlDestroyed(TControl*) {}
TCursor NoScreenCursor() { return crDefault; }

// Maps an identifier to a cursor of the system. crNone gives nullptr, with which Windows shows no
// cursor; an identifier without a case here gets the arrow. The handles are shared system cursors
// and must not be destroyed by the caller.
HCURSOR SystemCursor(TCursor Cursor)
{
  const wchar_t* Id = IDC_ARROW;
  switch (Cursor) {
    case crNone: return nullptr;
    case crCross: Id = IDC_CROSS; break;
    case crIBeam: Id = IDC_IBEAM; break;
    case crSize: case crSizeAll: Id = IDC_SIZEALL; break;
    case crSizeNESW: Id = IDC_SIZENESW; break;
    case crSizeNS: case crVSplit: Id = IDC_SIZENS; break;
    case crSizeNWSE: Id = IDC_SIZENWSE; break;
    case crSizeWE: case crHSplit: Id = IDC_SIZEWE; break;
    case crUpArrow: Id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: Id = IDC_WAIT; break;
    case crNoDrop: case crNo: Id = IDC_NO; break;
    case crAppStart: Id = IDC_APPSTARTING; break;
    case crHelp: Id = IDC_HELP; break;
    case crHandPoint: Id = IDC_HAND; break;
    default: break;
  }
  return LoadCursorW(nullptr, Id);
}
}  // namespace

// The hooks start with working defaults and are replaced by assignment. The destructor and WndProc
// call theirs unchecked, so a replacement must be a real function, not nullptr. The entries of
// MenuHooks differ: PopupMenuOf may be empty and is tested before use.
void (*ApplicationHandleException)(TObject* Sender) = DefaultHandleException;
void (*ApplicationHintMouseMessage)(TControl* Control, TMessage& Message) = NoHintMouseMessage;
void (*ApplicationControlDestroyed)(TControl* Control) = NoControlDestroyed;
TCursor (*ScreenCursor)() = NoScreenCursor;
TMenuHooks MenuHooks;
HCURSOR (*ScreenCursorHandle)(TCursor Cursor) = SystemCursor;

IParentForm* FindParentForm(const TControl* Control)
{
  TWinControl* Form = FindParentFormControl(Control);
  return Form ? dynamic_cast<IParentForm*>(Form) : nullptr;
}

// Climbs to the outermost parent and tests that one alone. A form placed inside another window is
// therefore passed over in favour of what is at the top, and a chain that does not end in a form
// gives nullptr.
TWinControl* FindParentFormControl(const TControl* Control)
{
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  auto* Top = dynamic_cast<const TWinControl*>(Control);
  if (!Top || !dynamic_cast<const IParentForm*>(Top)) return nullptr;
  return const_cast<TWinControl*>(Top);
}

// ---------------------------------------------------------------------------------------------------
// Cursor identifiers

namespace {
// Serves both directions, name to value and value to name. CursorToIdent takes the first entry
// that matches, so the order decides which name is written should two entries share a value.
constexpr TIdentMapEntry Cursors[] = {
    {crDefault, "crDefault"},   {crNone, "crNone"},         {crArrow, "crArrow"},         {crCross, "crCross"},
    {crIBeam, "crIBeam"},       {crSize, "crSize"},         {crSizeNESW, "crSizeNESW"},   {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},         {crNoDrop, "crNoDrop"},     {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},               {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}};
}  // namespace

// Ident is left untouched when the value has no name; CursorToString then writes the number.
bool CursorToIdent(Integer Cursor, String& Ident)
{
  for (const TIdentMapEntry& E : Cursors)
    if (E.Value == Cursor) {
      Ident = E.Name;
      return true;
    }
  return false;
}

bool IdentToCursor(const String& Ident, Integer& Cursor) { return IdentToInt(Ident, Cursor, Cursors); }

String CursorToString(TCursor Cursor)
{
  String Ident;
  return CursorToIdent(Cursor, Ident) ? Ident : IntToStr(Cursor);
}

// Takes what CursorToString writes: a name from the table or, failing that, a number. Text that is
// no known name goes to StrToInt, whose error handling applies to it.
TCursor StringToCursor(const String& S)
{
  Integer Cursor;
  if (!IdentToCursor(S, Cursor)) Cursor = StrToInt(S);
  return TCursor(Cursor);
}

void GetCursorValues(const std::function<void(const String& S)>& Proc)
{
  for (const TIdentMapEntry& E : Cursors) Proc(E.Name);
}

// May be called again, also from several threads: the once flag lets a single registration
// through.
void RegisterCursorIdents()
{
  static std::once_flag Once;
  std::call_once(Once, [] { RegisterIntegerConsts(TypeInfo<Named::TCursor>(), IdentToCursor, CursorToIdent); });
}

// ---------------------------------------------------------------------------------------------------
// Windows and controls

namespace ControlsDetail {
// The key under which a window's property holds its control. The atom is made at the first call
// and kept for the life of the process. Process 0x1A2C gets "CorvaneControl00001A2C", 22
// characters, well within the 40 of the buffer.
ATOM ControlAtom()
{
  // Named for the process: a window of another process never leads to an object of this one.
  static const ATOM Atom = [] {
    wchar_t Name[40];
    std::swprintf(Name, 40, L"CorvaneControl%08lX", static_cast<unsigned long>(GetCurrentProcessId()));
    return GlobalAddAtomW(Name);
  }();
  return Atom;
}

// Turns a UTF-16 unit into a single Windows-1252 byte, or returns false and leaves Key alone when
// there is none. The euro sign 0x20AC, for example, becomes the byte 0x80.
bool KeyCharFromWide(Word Code, Char& Key)
{
  if (Code < 0x80) {
    Key = Char(Code);
    return true;
  }
  if (Code >= 0xD800 && Code <= 0xDFFF) return false;  // half of a pair: no single character
  wchar_t W[2] = {wchar_t(Code), 0};
  String Single = Utf8ToWin1252(FromWide(W, 1));
  // A real question mark is below 0x80 and has returned already, so a '?' here can only be the
  // replacement for a character the code page lacks.
  if (Single.size() != 1 || Single[0] == '?') return false;
  Key = Single[0];
  return true;
}

// The way back from KeyCharFromWide: the byte 0x80 gives 0x20AC. The casts to unsigned char matter
// where Char is signed, since a byte such as 0xE9 would otherwise be negative and pass as less
// than 0x80. 0 means the byte had no character.
Word KeyCharToWide(Char Key)
{
  if (static_cast<unsigned char>(Key) < 0x80) return Word(static_cast<unsigned char>(Key));
  std::wstring W = ToWide(Win1252ToUtf8(String(1, Key)));
  return W.empty() ? Word(0) : Word(W[0]);
}
}  // namespace ControlsDetail

// The property is cast without a check, so nothing but a TWinControl pointer may be stored under
// ControlAtom. A window without the property gives nullptr.
TWinControl* FindControl(HWND Handle)
{
  if (!Handle) return nullptr;
  return static_cast<TWinControl*>(GetPropW(Handle, MAKEINTATOM(ControlsDetail::ControlAtom())));
}

bool IsControlWindow(HWND Handle) { return FindControl(Handle) != nullptr; }

// The window under the point need not belong to a control, for instance a child window that a
// system control made for itself, so the search climbs the parents to the nearest window that
// does.
TWinControl* FindVCLWindow(const TPoint& Pos)
{
  for (HWND Handle = WindowFromPoint(POINT{Pos.X, Pos.Y}); Handle; Handle = GetParent(Handle))
    if (TWinControl* Control = FindControl(Handle)) return Control;
  return nullptr;
}

// Prefers the child at the point, which may have no window of its own, and falls back on the
// window that was hit. AllowDisabled concerns the child alone: the window itself is returned
// whether enabled or not.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
  TWinControl* Window = FindVCLWindow(Pos);
  if (!Window) return nullptr;
  if (TControl* Control = Window->ControlAtPos(Window->ScreenToClient(Pos), AllowDisabled)) return Control;
  return Window;
}

namespace {
TControl* CaptureControl = nullptr;  // a control without a window that has the mouse through its parent
}

// Windows knows capture by window only. CaptureControl counts just while its parent's window has
// the capture, so a value left over after another window took the mouse is ignored.
TControl* GetCaptureControl()
{
  TControl* Result = FindControl(GetCapture());
  if (Result && CaptureControl && CaptureControl->Parent() == Result) Result = CaptureControl;
  return Result;
}

// The old capture is given up and CaptureControl cleared before the new one is set, so the
// previous control cannot be taken for the holder. A control without a window captures through its
// parent; without a parent it gets no capture at all.
void SetCaptureControl(TControl* Control)
{
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  auto* Window = dynamic_cast<TWinControl*>(Control);
  if (!Window) {
    if (!Control->Parent()) return;
    CaptureControl = Control;
    Window = Control->Parent();
  }
  SetCapture(Window->Handle());
}

// ---------------------------------------------------------------------------------------------------
// TSizeConstraints

CORVANE_PUBLISHED(TSizeConstraints, C)
{
  // 0 stands for "no limit" in all four, as Constrain reads them, and is therefore the default.
  C.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  C.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  C.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  C.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

// The fields are copied directly rather than through the setters, which would compare each new
// limit with an old opposite one and might move it. The control's present bounds are then set
// again, so that SetBounds applies the new limits in one go.
void TSizeConstraints::Assign(TPersistent* Source)
{
  auto* Other = dynamic_cast<TSizeConstraints*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  FMaxHeight = Other->FMaxHeight;
  FMaxWidth = Other->FMaxWidth;
  FMinHeight = Other->FMinHeight;
  FMinWidth = Other->FMinWidth;
  FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

// Changes the limits without resizing the control; ChangeScale does that right afterwards. A limit
// of 0 stays 0 and so remains "no limit".
void TSizeConstraints::Scale(Integer M, Integer D)
{
  for (Integer* Limit : {&FMaxHeight, &FMaxWidth, &FMinHeight, &FMinWidth}) *Limit = MulDiv(*Limit, M, D);
}

// The common part of the four setters. Field is the limit being set, Other the opposite limit on
// the same axis, and OtherIsMax says which of the two is the maximum. A negative value is refused
// before anything changes.
void TSizeConstraints::Change(Integer& Field, Integer Value, Integer& Other, bool OtherIsMax)
{
  if (Value < 0) throw EInvalidOperation(Format(SInvalidConstraint, {Value}));
  if (Value == Field) return;
  Field = Value;
  // The limit set last wins and pulls the opposite one along: with MaxWidth 150, setting MinWidth
  // to 200 makes MaxWidth 200 too. A 0 on either side is no limit and takes no part.
  if (Value > 0 && Other > 0 && (OtherIsMax ? Other < Value : Other > Value)) Other = Value;
  // The size read with the layout stays as it was stored until the layout is complete.
  if (!FControl->ComponentState().Contains(csLoading))
    FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

void TSizeConstraints::SetMaxHeight(Integer Value) { Change(FMaxHeight, Value, FMinHeight, false); }
void TSizeConstraints::SetMaxWidth(Integer Value) { Change(FMaxWidth, Value, FMinWidth, false); }
void TSizeConstraints::SetMinHeight(Integer Value) { Change(FMinHeight, Value, FMaxHeight, true); }
void TSizeConstraints::SetMinWidth(Integer Value) { Change(FMinWidth, Value, FMaxWidth, true); }

// Limits of 0 are skipped. The minimum is applied after the maximum, so it would prevail if the
// two contradicted each other. With limits of 100 and 300, a width of 400 becomes 300 and one of
// 40 becomes 100.
void TSizeConstraints::Constrain(Integer& Width, Integer& Height) const
{
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

// ---------------------------------------------------------------------------------------------------
// TMargins and TPadding

CORVANE_PUBLISHED(TMargins, C)
{
  C.Property("Left", &TMargins::Left, &TMargins::SetLeft).Default(3);
  C.Property("Top", &TMargins::Top, &TMargins::SetTop).Default(3);
  C.Property("Right", &TMargins::Right, &TMargins::SetRight).Default(3);
  C.Property("Bottom", &TMargins::Bottom, &TMargins::SetBottom).Default(3);
}

CORVANE_PUBLISHED(TPadding, C)
{
  // The sides are those of TMargins; what differs is the default, 0 instead of 3.
  for (const char* Side : {"Left", "Top", "Right", "Bottom"}) C.Redeclare(Side).Default(0);
}

void TMargins::Assign(TPersistent* Source)
{
  auto* Other = dynamic_cast<TMargins*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  FLeft = Other->FLeft;
  FTop = Other->FTop;
  FRight = Other->FRight;
  FBottom = Other->FBottom;
}

// Refuses a negative value before the assignment, so the side keeps its old value when the
// exception is thrown.
void TMargins::Set(Integer& Field, Integer Value)
{
  if (Value < 0) throw EInvalidOperation(Format(SInvalidMargin, {Value}));
  Field = Value;
}

// ---------------------------------------------------------------------------------------------------
// TControl

CORVANE_PUBLISHED(TControl, C)
{
  C.Unpublished("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  // IsAnchorsStored compares the anchors with those that Align brings along, so anchors that
  // merely follow from Align need not be stored.
  C.Unpublished("Anchors", &TControl::Anchors, &TControl::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TControl::IsAnchorsStored);
  C.Unpublished("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Stored(&TControl::IsBiDiModeStored);
  C.Unpublished<Named::TCaption>("Caption", &TControl::Caption, &TControl::SetCaption);
  C.Unpublished<Named::TColor>("Color", &TControl::Color, &TControl::SetColor)
      .Default(clWindow)
      .Stored(&TControl::IsColorStored);
  C.Unpublished("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  C.Unpublished<Named::TCursor>("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(crDrag);
  C.Unpublished("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
  C.Unpublished("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  C.Unpublished("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
  C.Unpublished("OnClick", &TControl::FOnClick, &TControl::FOnClick);
  C.Unpublished("OnDblClick", &TControl::FOnDblClick, &TControl::FOnDblClick);
  C.Unpublished("OnDragDrop", &TControl::FOnDragDrop, &TControl::FOnDragDrop);
  C.Unpublished("OnDragOver", &TControl::FOnDragOver, &TControl::FOnDragOver);
  C.Unpublished("OnEndDrag", &TControl::FOnEndDrag, &TControl::FOnEndDrag);
  C.Unpublished("OnMouseDown", &TControl::FOnMouseDown, &TControl::FOnMouseDown);
  C.Unpublished("OnMouseMove", &TControl::FOnMouseMove, &TControl::FOnMouseMove);
  C.Unpublished("OnMouseUp", &TControl::FOnMouseUp, &TControl::FOnMouseUp);
  C.Unpublished("OnResize", &TControl::FOnResize, &TControl::FOnResize);
  C.Unpublished("OnStartDrag", &TControl::FOnStartDrag, &TControl::FOnStartDrag);
  C.Unpublished("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  C.Unpublished("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  C.Unpublished("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  C.Unpublished("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  C.Unpublished("PopupMenu", &TControl::PopupMenuComponent, &TControl::SetPopupMenuComponent);
  C.Unpublished("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  C.Unpublished<Named::TCaption>("Text", &TControl::Text, &TControl::SetText);
  C.Unpublished("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  C.Property("Left", &TControl::Left, &TControl::SetLeft);
  C.Property("Top", &TControl::Top, &TControl::SetTop);
  C.Property("Width", &TControl::Width, &TControl::SetWidth);
  C.Property("Height", &TControl::Height, &TControl::SetHeight);
  C.Property<Named::TCursor>("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  C.Property("Hint", &TControl::Hint, &TControl::SetHint);
  // What later versions of the class library publish on every control; what they publish class by class
  // is published with PublishLaterVersions (ControlsPublish.h).
  C.Property("AlignWithMargins", &TControl::FAlignWithMargins, &TControl::FAlignWithMargins).Default(false);
  C.Unpublished("DragKind", &TControl::FDragKind, &TControl::FDragKind).Default(dkDrag);
  C.Property("Margins", &TControl::Margins, &TControl::SetMargins);
  C.Unpublished("StyleElements", &TControl::FStyleElements, &TControl::FStyleElements)
      .Default(TStyleElements{seFont, seClient, seBorder});
  C.Property("OnContextPopup", &TControl::FOnContextPopup, &TControl::FOnContextPopup);
  C.Unpublished("OnMouseEnter", &TControl::FOnMouseEnter, &TControl::FOnMouseEnter);
  C.Unpublished("OnMouseLeave", &TControl::FOnMouseLeave, &TControl::FOnMouseLeave);

  // The table behind Dispatch, to which WndProc hands a message once it is done with it. The
  // handlers for the mouse buttons and movement call InheritedMessage before raising their events.
  C.Message(WM_LBUTTONDOWN, &TControl::WMLButtonDown);
  C.Message(WM_RBUTTONDOWN, &TControl::WMRButtonDown);
  C.Message(WM_MBUTTONDOWN, &TControl::WMMButtonDown);
  C.Message(WM_LBUTTONDBLCLK, &TControl::WMLButtonDblClk);
  C.Message(WM_RBUTTONDBLCLK, &TControl::WMRButtonDblClk);
  C.Message(WM_MBUTTONDBLCLK, &TControl::WMMButtonDblClk);
  C.Message(WM_MOUSEMOVE, &TControl::WMMouseMove);
  C.Message(WM_LBUTTONUP, &TControl::WMLButtonUp);
  C.Message(WM_RBUTTONUP, &TControl::WMRButtonUp);
  C.Message(WM_MBUTTONUP, &TControl::WMMButtonUp);
  C.Message(WM_CANCELMODE, &TControl::WMCancelMode);
  C.Message(CM_VISIBLECHANGED, &TControl::CMVisibleChanged);
  C.Message(CM_ENABLEDCHANGED, &TControl::CMEnabledChanged);
  C.Message(CM_FONTCHANGED, &TControl::CMFontChanged);
  C.Message(CM_COLORCHANGED, &TControl::CMColorChanged);
  C.Message(CM_PARENTFONTCHANGED, &TControl::CMParentFontChanged);
  C.Message(CM_PARENTCOLORCHANGED, &TControl::CMParentColorChanged);
  C.Message(CM_PARENTSHOWHINTCHANGED, &TControl::CMParentShowHintChanged);
  C.Message(CM_BIDIMODECHANGED, &TControl::CMBiDiModeChanged);
  C.Message(CM_PARENTBIDIMODECHANGED, &TControl::CMParentBiDiModeChanged);
  C.Message(CM_HITTEST, &TControl::CMHitTest);
  C.Message(CM_DRAG, &TControl::CMDrag);
  C.Message(CM_MOUSEENTER, &TControl::CMMouseEnter);
  C.Message(CM_MOUSELEAVE, &TControl::CMMouseLeave);
  C.Message(CM_MOUSEWHEEL, &TControl::CMMouseWheel);
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks},
      FWindowProc(Bind<&TControl::WndProc>(this)),
      FConstraints(std::make_unique<TSizeConstraints>(this)),
      FFont(std::make_unique<TFont>()),
      FMargins(std::make_unique<TMargins>())
{
  // The font is complete before its change event is connected. FontChanged clears FParentFont, so
  // a notification during construction would cut the control off from its parent's font.
  // FFontHeight is the height FontChanged compares with later.
  FFontHeight = FFont->Height();
  FFont->SetOnChange(Bind<&TControl::FontChanged>(this));
}

// Everything outside that may still point to this control is told before the object goes: the
// application hook, a running drag in which it is the source or the target, the mouse capture and
// finally the parent.
TControl::~TControl()
{
  ApplicationControlDestroyed(this);
  if (TDragSession::DragControl == this) CancelDrag();
  if (TDragSession::DragObject && TDragSession::DragObject->FDragTarget == this) {
    TDragSession::DragObject->FDragTarget = nullptr;  // the drag goes on without a target
    TDragSession::DragObject->FDragHandle = nullptr;
  }
  // CaptureControl names controls without a window; one with a window holds the capture through
  // that window and does not show up here.
  if (CaptureControl == this) SetCaptureControl(nullptr);
  SetParent(nullptr);
}

// FParent is not written here: RemoveControl and InsertControl of the two parents keep it along
// with their lists. The check for a control as its own parent comes before the removal, so a
// refused call leaves the control where it was.
void TControl::SetParent(TWinControl* AParent)
{
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation(SControlParentSetToSelf);
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

// The one way to change position and size; the client size setters, anchoring and scaling come
// through here as well. While the layout is loading, the limits are not applied and Resize is not
// called.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  // The limits come before the comparison. A request that they bring back to the present bounds
  // then ends in the next line without repainting or aligning.
  if (!ComponentState().Contains(csLoading)) FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Called while the fields still hold the old bounds, so the place the control leaves is
  // repainted. It is passed as not opaque because the background shows there again. Invalidate,
  // after the change, covers the new place.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  BoundsChanged();
  Invalidate();
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() { return Rect(0, 0, FWidth, FHeight); }

// The difference between full width and client width is the frame, which is kept. With a width of
// 200 and a client width of 184, asking for 300 sets 316. SetBounds may still hold the result to
// the constraints.
void TControl::SetClientWidth(Integer Value)
{
  TRect Client = ClientRect();
  SetBounds(FLeft, FTop, FWidth - Client.Right + Value, FHeight);
}

void TControl::SetClientHeight(Integer Value)
{
  TRect Client = ClientRect();
  SetBounds(FLeft, FTop, FWidth, FHeight - Client.Bottom + Value);
}

// Asks up the parent chain, each control adding its own offset: a parent origin of (100, 50) with
// Left 8 and Top 20 gives (108, 70). Without a parent there is no screen position, hence the
// exception, which ClientToScreen and ScreenToClient pass on.
TPoint TControl::ClientOrigin()
{
  if (!FParent) throw EInvalidOperation::CreateFmt(SParentRequired, {Name()});
  TPoint Result = FParent->ClientOrigin();
  Result.X += FLeft;
  Result.Y += FTop;
  return Result;
}

TPoint TControl::ClientToScreen(const TPoint& Point)
{
  TPoint Origin = ClientOrigin();
  return {Point.X + Origin.X, Point.Y + Origin.Y};
}

TPoint TControl::ScreenToClient(const TPoint& Point)
{
  TPoint Origin = ClientOrigin();
  return {Point.X - Origin.X, Point.Y - Origin.Y};
}

namespace {
// The edges an alignment keeps: what Anchors becomes with Align.
TAnchors AnchorAlign(TAlign Align)
{
  switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}
}  // namespace

void TControl::SetAlign(TAlign Value)
{
  if (FAlign != Value) {
    TAlign OldAlign = FAlign;
    FAlign = Value;
    // Anchors set by hand are replaced by those of the new alignment, so set Align before Anchors
    // when both are wanted.
    FAnchors = AnchorAlign(Value);
    // The comparison below is true when the direction changes: from top to left both sides are
    // true, from left to top both are false. From top to bottom they differ and nothing is
    // swapped. A bar of 400 by 25 moved from top to left becomes 25 by 400, and the parent then
    // fits it.
    auto Vertical = [](TAlign A) { return A == alTop || A == alBottom; };
    auto Horizontal = [](TAlign A) { return A == alLeft || A == alRight; };
    // Turning from a top or bottom bar to a left or right one (or back) swaps width and height.
    if (!ComponentState().Contains(csLoading) && (!ComponentState().Contains(csDesigning) || FParent) &&
        Vertical(OldAlign) == Horizontal(Value) && OldAlign != alNone && OldAlign != alClient &&
        Value != alNone && Value != alClient)
      SetBounds(FLeft, FTop, FHeight, FWidth);
  }
  // Outside the test on purpose of the flow: setting the alignment the control already has still
  // makes the parent align again.
  RequestAlign();
}

void TControl::SetVisible(bool Value)
{
  if (FVisible == Value) return;
  // Runs before the field changes, so an exception thrown from it leaves the control as visible as
  // it was.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, WPARAM(Value), 0);
  RequestAlign();
}

// While designing, a control is drawn whatever its Visible says, so Show leaves the property alone
// there, except for controls with csNoDesignVisible, which do follow it.
void TControl::Show()
{
  if (FParent) FParent->ShowControl(this);
  if (!ComponentState().Contains(csDesigning) || FControlStyle.Contains(csNoDesignVisible)) SetVisible(true);
}

void TControl::SetEnabled(bool Value)
{
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

// A value of its own ends the following of the parent. Setting the value it already has returns
// early and leaves ParentShowHint as it was. SetBiDiMode and SetColor work the same way.
void TControl::SetShowHint(bool Value)
{
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value)
{
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  // Takes the parent's value at once by way of the control's own message handler. During reading
  // this is left out, since ReadState sends the same messages when the properties are in. The
  // three setters for BiDiMode, colour and font below follow the same pattern.
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value)
{
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::SetColor(TColor Value)
{
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value)
{
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value)
{
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// Called by the font itself on a change, so editing the font in place ends ParentFont just as
// SetFont does. Code that takes over the parent's font has to set the flag again.
void TControl::FontChanged(TObject*)
{
  FParentFont = false;
  // Marks the font as having a height of its own to scale; ChangeScale consults the mark while the
  // layout is loading. A change of style or colour alone does not set it.
  if (FFont->Height() != FFontHeight) {
    FScalingFlags.Include(sfFont);
    FFontHeight = FFont->Height();
  }
  Perform(CM_FONTCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// Passing false releases the mouse only if this control has it, so another control's capture is
// left alone.
void TControl::SetMouseCapture(bool Value)
{
  if (MouseCapture() != Value) SetCaptureControl(Value ? this : nullptr);
}

// Menu and AsComponent must be the same object, or both nullptr. The request for notification lets
// Notification clear both pointers when the menu is destroyed first.
void TControl::SetPopupMenuRef(TPopupMenu* Menu, TComponent* AsComponent)
{
  FPopupMenu = Menu;
  FPopupMenuComponent = AsComponent;
  if (AsComponent) AsComponent->FreeNotification(this);
}

// The hook turns the component into a popup menu. A component that is none, or any component while
// the hook is empty, raises EInvalidCast and the old menu stays.
void TControl::SetPopupMenuComponent(TComponent* Value)
{
  TPopupMenu* Menu = Value && MenuHooks.PopupMenuOf ? MenuHooks.PopupMenuOf(Value) : nullptr;
  if (Value && !Menu) throw EInvalidCast(SysConst::SInvalidCast);
  SetPopupMenuRef(Menu, Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FPopupMenuComponent) {
    FPopupMenu = nullptr;
    FPopupMenuComponent = nullptr;
  }
}

// Delivers the message directly, without the Windows queue, and returns when it has been handled.
// It goes through FWindowProc, so a replaced window procedure sees these messages as well. A
// message that nobody answers gives 0.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  TMessage Message{Msg, WParam, LParam, 0};
  FWindowProc(Message);
  return Message.Result;
}

// Text

String TControl::Text()
{
  // Length and text are asked for by message, so whoever answers them decides where the text is
  // kept. The length is in UTF-16 units without the zero, hence one more for the buffer, and the
  // count copied is held to 0 .. Len before it is used.
  Integer Len = GetTextLen();
  if (Len <= 0) return String();
  std::wstring Buffer(size_t(Len) + 1, L'\0');
  LRESULT Copied = Perform(WM_GETTEXT, WPARAM(Len + 1), LPARAM(Buffer.data()));
  return FromWide(Buffer.data(), size_t(std::clamp<LRESULT>(Copied, 0, Len)));
}

void TControl::SetText(const String& Value)
{
  if (Text() != Value) SetTextBuf(Value.c_str());
}

Integer TControl::GetTextLen() { return Integer(Perform(WM_GETTEXTLENGTH, 0, 0)); }

// Counts UTF-8 bytes, unlike GetTextLen, which counts UTF-16 units; the one is no measure for the
// other's buffer.
Integer TControl::GetTextBuf(char* Buffer, Integer BufSize)
{
  if (!Buffer || BufSize <= 0) return 0;
  String S = Text();
  // One byte is kept for the zero, and a cut inside a character moves back to its start. "aé" is
  // the bytes 61 C3 A9; with BufSize 3 the cut falls before A9, moves back before C3, and "a" is
  // copied with 1 returned.
  size_t N = std::min(S.size(), size_t(BufSize - 1));
  while (N > 0 && N < S.size() && (static_cast<unsigned char>(S[N]) & 0xC0) == 0x80) --N;  // whole characters
  std::memcpy(Buffer, S.data(), N);
  Buffer[N] = '\0';
  return Integer(N);
}

// nullptr counts as empty text. CM_TEXTCHANGED follows WM_SETTEXT so that its handlers find the
// new text in place.
void TControl::SetTextBuf(const char* Buffer)
{
  std::wstring Wide = ToWide(Buffer ? String(Buffer) : String());
  Perform(WM_SETTEXT, 0, LPARAM(Wide.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetName(const String& Value)
{
  auto* OwnerControl = dynamic_cast<TControl*>(Owner());
  // Decided before the name changes, since it compares the text with the old one. A caption
  // "Button1" on Button1 follows a renaming to OkButton, while a caption "Save" stays. During
  // loading of the control or its owner the caption is left alone.
  bool ChangeText = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                    Name() == Text() && (!OwnerControl || !OwnerControl->ComponentState().Contains(csLoading));
  TComponent::SetName(Value);
  if (ChangeText) SetText(Value);
}

// The message path

void TControl::WndProc(TMessage& Message)
{
  // While designing, the form's designer sees the message first and may consume it; what it leaves
  // goes straight to Dispatch, without the hint, drag and button handling of the other branch.
  if (ComponentState().Contains(csDesigning)) {
    IParentForm* Form = FindParentForm(this);
    if (Form && Form->Designer() && Form->Designer()->IsDesignMsg(this, Message)) return;
  } else if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
          // Turns a double click into a plain press. The distance of 2 is the same for all three
          // buttons (0x203 to 0x201, 0x206 to 0x204, 0x209 to 0x207). This has to come before the
          // next switch, which then treats the message as a press.
          Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
          break;
        default: break;
      }
    }
    switch (Message.Msg) {
      case WM_MOUSEMOVE: ApplicationHintMouseMessage(this, Message); break;
      case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        // With automatic dragging the press starts a drag and goes no further: WMLButtonDown does
        // not run, so there is no OnMouseDown and no click from it.
        if (FDragMode == dmAutomatic) {
          BeginAutoDrag();
          return;
        }
        // Remembers the press for WMCancelMode, which has to end it if the mouse is taken away.
        FControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP: FControlState.Exclude(csLButtonDown); break;
      default: break;
    }
  }
  Dispatch(Message);
}

// The end of the message path, where a control without other storage keeps its text in FText. The
// messages carry UTF-16 and FText is converted on the way in and out.
void TControl::DefaultHandler(TMessage& Message)
{
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* Buffer = reinterpret_cast<wchar_t*>(Message.LParam);
      if (!Buffer || Message.WParam == 0) {
        Message.Result = 0;
        break;
      }
      std::wstring Wide = ToWide(FText);
      // WParam is the room in the buffer including the zero, so 10 copies at most 9 units. Zero
      // room was turned away above, as the subtraction would wrap around.
      size_t N = std::min(Wide.size(), size_t(Message.WParam - 1));
      std::wmemcpy(Buffer, Wide.data(), N);
      Buffer[N] = L'\0';
      Message.Result = LRESULT(N);
      break;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(ToWide(FText).size()); break;
    case WM_SETTEXT:
      FText = Message.LParam ? FromWide(reinterpret_cast<const wchar_t*>(Message.LParam)) : String();
      Message.Result = TRUE;
      break;
    default: break;
  }
}

// Events

void TControl::Click() { FOnClick(this); }
void TControl::DblClick() { FOnDblClick(this); }
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  FOnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) { FOnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  FOnMouseUp(this, Button, Shift, X, Y);
}
void TControl::Resize() { FOnResize(this); }

// Shift adds what the message flags cannot tell, such as ssDouble. csNoStdEvents silences the
// event but not the capture and click handling of the callers.
void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift)
{
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(Button, KeysToShiftState(Word(Message.Keys)) + Shift, Message.XPos, Message.YPos);
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button)
{
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseUp(Button, KeysToShiftState(Word(Message.Keys)), Message.XPos, Message.YPos);
}

void TControl::SendCancelMode(TControl* Sender)
{
  // The focused control ends its mode (a dropped-down list) when another takes the mouse.
  TWinControl* Focused = FindControl(GetFocus());
  if (Focused && Focused != Sender) Focused->Perform(CM_CANCELMODE, 0, LPARAM(Sender));
}

// The capture is taken so that the release arrives here even when the mouse has left the control.
// csClicked marks a press that WMLButtonUp may complete to a click.
void TControl::WMLButtonDown(TWMMouse& Message)
{
  SendCancelMode(this);
  InheritedMessage(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMRButtonDown(TWMMouse& Message)
{
  InheritedMessage(Message);
  DoMouseDown(Message, mbRight, {});
}

void TControl::WMMButtonDown(TWMMouse& Message)
{
  InheritedMessage(Message);
  DoMouseDown(Message, mbMiddle, {});
}

// csClicked is not set here, so the release after a double click does not count as another Click.
// OnDblClick comes before the OnMouseDown that carries ssDouble.
void TControl::WMLButtonDblClk(TWMMouse& Message)
{
  SendCancelMode(this);
  InheritedMessage(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDblClk(TWMMouse& Message)
{
  InheritedMessage(Message);
  DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDblClk(TWMMouse& Message)
{
  InheritedMessage(Message);
  DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TWMMouse& Message)
{
  InheritedMessage(Message);
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseMove(KeysToShiftState(Word(Message.Keys)), Message.XPos, Message.YPos);
}

// The capture is released and csClicked cleared before Click runs, so a handler that opens a
// dialog starts without either. OnMouseUp comes after the click.
void TControl::WMLButtonUp(TWMMouse& Message)
{
  InheritedMessage(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    FControlState.Exclude(csClicked);
    // A click needs the release inside as well. The right and bottom edges are outside: in a
    // control 75 wide, x = 74 clicks and x = 75 does not.
    if (PtInRect(ClientRect(), Message.Pos())) Click();
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonUp(TWMMouse& Message)
{
  InheritedMessage(Message);
  DoMouseUp(Message, mbRight);
}

void TControl::WMMButtonUp(TWMMouse& Message)
{
  InheritedMessage(Message);
  DoMouseUp(Message, mbMiddle);
}

void TControl::WMCancelMode(TMessage& Message)
{
  InheritedMessage(Message);
  // The release sent for the lost press lies at (-1, -1), outside a client area that begins at 0.
  // It takes the usual way through WndProc, so both button marks are cleared and OnMouseUp is
  // still raised, without Click.
  if (MouseCapture()) {
    SetMouseCapture(false);
    // A press that lost the mouse ends outside the control: no click.
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam({-1, -1}));
  } else {
    FControlState.Exclude(csLButtonDown);
  }
}

// Passes true for visible even when the control has just been hidden; otherwise its old picture
// would stay on the parent. The background needs no erasing only when an opaque control appears.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

// With WParam set, LParam carries the font to take. The form with zeros, which SetParentFont and
// ReadState send, fetches it from the parent.
void TControl::CMParentFontChanged(TMessage& Message)
{
  if (!FParentFont) return;
  if (Message.WParam) SetFont(reinterpret_cast<TFont*>(Message.LParam));
  else if (FParent) SetFont(FParent->FFont.get());
  FParentFont = true;  // SetFont cleared it
}

// Built like the font handler, with the colour itself in LParam. SetColor clears FParentColor when
// the colour changes, so the flag is set again; without that the control would follow the parent
// once and then stop.
void TControl::CMParentColorChanged(TMessage& Message)
{
  if (!FParentColor) return;
  if (Message.WParam) SetColor(TColor(Message.LParam));
  else if (FParent) SetColor(FParent->FColor);
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&)
{
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->FShowHint);
  FParentShowHint = true;
}

void TControl::CMBiDiModeChanged(TMessage&) { Invalidate(); }

void TControl::CMParentBiDiModeChanged(TMessage&)
{
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->FBiDiMode);
  FParentBiDiMode = true;
}

// The whole rectangle belongs to the control. A control of another shape answers this message
// itself.
void TControl::CMHitTest(TCMHitTest& Message) { Message.Result = HTCLIENT; }

void TControl::CMMouseEnter(TMessage&) { FOnMouseEnter(this); }

void TControl::CMMouseLeave(TMessage&) { FOnMouseLeave(this); }

// The context menu and the mouse wheel

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
  // The event takes a Boolean by reference while the method has a bool, so the value is copied in
  // and out. A handler sees what Handled was before the call.
  Boolean Taken = Handled;
  FOnContextPopup(this, MousePos, Taken);
  Handled = Taken;
}

// The wheel goes to the outermost form first, which can then direct it. The form itself, or a
// control without a form, starts CM_MOUSEWHEEL on its own.
void TControl::MouseWheelHandler(TMessage& Message)
{
  TWinControl* Form = FindParentFormControl(this);
  if (Form && Form != this) Form->MouseWheelHandler(Message);
  else Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::CMMouseWheel(TMessage& Message)
{
  const TShiftState Shift = TShiftState::FromBits(Cardinal(Message.WParam & 0xFFFF));
  // The casts to SmallInt restore the sign: a high word of 0xFF88 is -120, a turn towards the
  // user. The position needs the same, since monitors left of or above the main one have negative
  // coordinates.
  const Integer Delta = SmallInt(Word(Message.WParam >> 16));
  const TPoint Pos{SmallInt(Word(Message.LParam)), SmallInt(Word(Message.LParam >> 16))};
  Message.Result = 0;
  // What this control does not take climbs to the parent with the message's original parameters,
  // until a control handles it or there is no parent left.
  if (DoMouseWheel(Shift, Delta, Pos)) Message.Result = 1;
  else if (FParent) Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
  Boolean Handled = false;
  FOnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (Handled) return true;
  // Whole notches go to OnMouseWheelDown and Up; what is short of one waits for the next turn.
  FWheelAccumulator += WheelDelta;
  bool Taken = false;
  // With the notch of 120, three turns of 50 add up to 150: one step up, and 30 is kept. A turn of
  // -250 gives two steps down and keeps -10. The notch is taken off before the handler runs, and
  // one handler accepting is enough for Taken.
  while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
    const bool Down = FWheelAccumulator < 0;
    FWheelAccumulator += Down ? WHEEL_DELTA : -WHEEL_DELTA;
    if (Down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos)) Taken = true;
  }
  return Taken;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
  Boolean Handled = false;
  FOnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
  Boolean Handled = false;
  FOnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

// Painting and position

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
  // While designing, a hidden control is drawn all the same unless it has csNoDesignVisible, so it
  // needs repainting too.
  bool DesignVisible = ComponentState().Contains(csDesigning) && !FControlStyle.Contains(csNoDesignVisible);
  if ((IsVisible || DesignVisible) && FParent && FParent->HandleAllocated()) {
    // The rectangle is in the parent's client coordinates, because a control without a window is
    // painted on its parent's window. The background is erased unless this control or the parent
    // covers it anyway.
    RECT R{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
    InvalidateRect(FParent->FHandle, &R, !(IsOpaque || FParent->FControlStyle.Contains(csOpaque)));
  }
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update()
{
  if (FParent) FParent->Update();
}

void TControl::Repaint()
{
  bool DesignVisible = ComponentState().Contains(csDesigning) && !FControlStyle.Contains(csNoDesignVisible);
  if (!(FVisible || DesignVisible) || !FParent || !FParent->HandleAllocated()) return;
  if (FControlStyle.Contains(csOpaque)) {
    // Nothing shows through: paint over the old picture at once.
    HWND Wnd = FParent->FHandle;
    // The drawing is clipped to the control's rectangle, so what the parent paints from here on
    // changes nothing around it. The scope guard gives the device context back even when painting
    // throws.
    HDC DC = GetDC(Wnd);
    IntersectClipRect(DC, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    {
      TScopeExit Finally([&] { ReleaseDC(Wnd, DC); });
      FParent->PaintControls(DC, this);
    }
  } else {
    Invalidate();
    Update();
  }
}

// Lends the parent's device context with its origin moved to the control's corner. The clipping
// comes after the move because its coordinates count from the new origin. The caller must release
// the context with the window returned in WindowHandle.
HDC TControl::GetDeviceContext(HWND& WindowHandle)
{
  if (!FParent) throw EInvalidOperation::CreateFmt(SParentRequired, {Name()});
  HDC DC = FParent->GetDeviceContext(WindowHandle);
  SetViewportOrgEx(DC, FLeft, FTop, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  return DC;
}

void TControl::SetAnchors(TAnchors Value)
{
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Anchors are compared with those SetAlign would give, so an alTop control with left, top and
// right has nothing to store.
bool TControl::IsAnchorsStored() const { return FAnchors != AnchorAlign(FAlign); }

// Left and top alone keep a control where it is, so there is nothing to compute; an aligned
// control is placed by its alignment instead.
bool TControl::IsAnchored() const { return FAlign == alNone && FAnchors != TAnchors{akLeft, akTop}; }

// Records the bounds the control was given for itself. Bounds set under csAligning come from the
// parent's layout and must not be recorded, or the anchor rules would be measured anew from their
// own rounded results.
void TControl::BoundsChanged()
{
  if (FControlState.Contains(csAligning)) return;
  FExplicitBoundsSet = true;
  FExplicitLeft = FLeft;
  FExplicitTop = FTop;
  FExplicitWidth = FWidth;
  FExplicitHeight = FHeight;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
  FAnchorRulesPending = false;
  if (!IsAnchored() || !FParent) return;
  // One number per axis is kept: the size when both edges are anchored, the position for the far
  // edge alone, 0 for the near edge, the centre for neither. With Left 20 and Width 100 these are
  // 100, 20, 0 and 70.
  auto Rule = [](bool Near, bool Far, Integer Pos, Integer Size) {
    return Far ? (Near ? Size : Pos) : (Near ? 0 : Pos + Size / 2);
  };
  FAnchorRules = {Rule(FAnchors.Contains(akLeft), FAnchors.Contains(akRight), FLeft, FWidth),
                  Rule(FAnchors.Contains(akTop), FAnchors.Contains(akBottom), FTop, FHeight)};
  // While the parent's layout is read its window, when it has one already, is not at its size yet.
  if (FParent->ComponentState().Contains(csLoading)) {
    // The size the parent was designed at is the one the control's bounds belong to. When it is
    // not known yet, the rules are left pending and the first AnchorTo supplies the size.
    if (FParent->FDesignSizeRead) FOriginalParentSize = FParent->FDesignSize;
    else FAnchorRulesPending = true;
  } else if (FParent->HandleAllocated()) {
    TRect Client = FParent->ClientRect();
    FOriginalParentSize = {Client.Right, Client.Bottom};
  } else {
    FAnchorRulesPending = true;
  }
}

void TControl::AnchorTo(TPoint ParentSize)
{
  if (!IsAnchored()) return;
  // The first size the parent reports becomes the reference and nothing moves yet.
  if (FAnchorRulesPending) {
    FOriginalParentSize = ParentSize;
    FAnchorRulesPending = false;
    return;
  }
  // Placed also when the parent is back at the size the rules were measured at: a control stretched
  // meanwhile returns to its own bounds there.
  // Per axis: a new position, a new size, or a centre kept in proportion.
  auto Place = [](bool Near, bool Far, Integer Rule, Integer Original, Integer Now, Integer& Pos, Integer& Size) {
    // Measured at a parent of 400 with Left 20 and Width 100, a parent of 480 gives width 480 -
    // 300 = 180 with both edges, position 480 - 380 = 100 with the far edge, and for neither a
    // centre of 84, so position 34. A stretched size stops at 0. The near edge alone changes
    // nothing.
    if (Far && Near) Size = std::max(Now - (Original - Rule), 0);
    else if (Far) Pos = Now - (Original - Rule);
    else if (!Near && Original > 0) Pos = MulDiv(Rule, Now, Original) - Size / 2;
  };
  Integer L = FLeft, T = FTop, W = FWidth, H = FHeight;
  Place(FAnchors.Contains(akLeft), FAnchors.Contains(akRight), FAnchorRules.X, FOriginalParentSize.X, ParentSize.X,
        L, W);
  Place(FAnchors.Contains(akTop), FAnchors.Contains(akBottom), FAnchorRules.Y, FOriginalParentSize.Y, ParentSize.Y,
        T, H);
  // Tells BoundsChanged that this is a placement. Rules and reference size stay as measured, so
  // repeated resizing does not add up rounding errors. The guard removes the mark even if
  // SetBounds throws.
  FControlState.Include(csAligning);
  TScopeExit Finally([&] { FControlState.Exclude(csAligning); });
  SetBounds(L, T, W, H);
}

void TControl::RequestAlign()
{
  if (FParent) FParent->AlignControl(this);
}

// The end of the parent's list is the front and index 0 the back.
void TControl::SetZOrder(bool TopMost)
{
  if (FParent) SetZOrderPosition(TopMost ? Integer(FParent->FControls.size()) - 1 : 0);
}

void TControl::SetZOrderPosition(Integer Position)
{
  if (!FParent) return;
  auto& List = FParent->FControls;
  auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) return;
  Integer I = Integer(It - List.begin());
  // Positions outside the list go to its nearest end. Since the control is taken out first,
  // Position is its final index: moving A to 2 in A, B, C, D gives B, C, A, D.
  Position = std::clamp(Position, 0, Integer(List.size()) - 1);
  if (Position == I) return;
  List.erase(It);
  List.insert(List.begin() + Position, this);
  InvalidateControl(FVisible, true);
}

void TControl::ChangeScale(Integer M, Integer D)
{
  if (M != D) {
    // During loading only the values marked in FScalingFlags are scaled; afterwards everything is.
    TScalingFlags Flags = ComponentState().Contains(csLoading)
                              ? FScalingFlags
                              : TScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
    Integer X = Flags.Contains(sfLeft) ? MulDiv(FLeft, M, D) : FLeft;
    Integer Y = Flags.Contains(sfTop) ? MulDiv(FTop, M, D) : FTop;
    // With a scale of 5/4, Left 10 and Width 30, the left edge goes to 13 and the right one from
    // 40 to 50, so the width is 37. Scaling the width by itself would give 38 and overlap a
    // neighbour that moved from 40 to 50.
    Integer W = FWidth, H = FHeight;
    // Scaling the right edge rather than the width keeps neighbours touching.
    if (Flags.Contains(sfWidth) && !FControlStyle.Contains(csFixedWidth))
      W = Flags.Contains(sfLeft) ? MulDiv(FLeft + FWidth, M, D) - X : MulDiv(FWidth, M, D);
    if (Flags.Contains(sfHeight) && !FControlStyle.Contains(csFixedHeight))
      H = Flags.Contains(sfTop) ? MulDiv(FTop + FHeight, M, D) - Y : MulDiv(FHeight, M, D);
    // The limits first, so that the new size is held to the scaled ones.
    FConstraints->Scale(M, D);
    SetBounds(X, Y, W, H);
    // A font taken from the parent is not scaled here; it changes with the parent's.
    if (!FParentFont && Flags.Contains(sfFont)) FFont->SetSize(MulDiv(FFont->Size(), M, D));
  }
  // Cleared last, also when M equals D, because setting the font size above marks sfFont again
  // through FontChanged. A later call during loading then finds no old marks.
  FScalingFlags = {};
}

// Streaming

void TControl::DefineProperties(TFiler* Filer)
{
  TComponent::DefineProperties(Filer);
  auto* Ancestor = dynamic_cast<TControl*>(Filer->Ancestor());
  // With an ancestor the value is written only where it differs from the ancestor's; without one,
  // only when true.
  Filer->DefineProperty(
      "IsControl", [this](TReader& Reader) { FIsControl = Reader.ReadBoolean(); },
      [this](TWriter& Writer) { Writer.WriteBoolean(FIsControl); },
      Ancestor ? Ancestor->FIsControl != FIsControl : FIsControl);
  // The bounds the control was given before its parent placed it, where they differ. Only a parent that
  // aligns or anchors the control gives it other bounds than its own.
  const bool Placed = FExplicitBoundsSet && (FAlign != alNone || FAnchors != TAnchors{akLeft, akTop});
  // Field refers to a member of this object, so the callbacks work on the control itself. An
  // alClient control that was 100 wide and is now stretched to 640 writes ExplicitWidth 100.
  // Reading a value also sets FExplicitBoundsSet, so it is written again next time.
  auto Explicit = [&](const char* Name, Integer& Field, Integer Actual, Integer AncestorValue) {
    Filer->DefineProperty(
        Name,
        [this, &Field](TReader& Reader) {
          Field = Reader.ReadInteger();
          FExplicitBoundsSet = true;
        },
        [&Field](TWriter& Writer) { Writer.WriteInteger(Field); },
        Placed && Field != Actual && (!Ancestor || Field != AncestorValue));
  };
  Explicit("ExplicitLeft", FExplicitLeft, FLeft, Ancestor ? Ancestor->FExplicitLeft : 0);
  Explicit("ExplicitTop", FExplicitTop, FTop, Ancestor ? Ancestor->FExplicitTop : 0);
  Explicit("ExplicitWidth", FExplicitWidth, FWidth, Ancestor ? Ancestor->FExplicitWidth : 0);
  Explicit("ExplicitHeight", FExplicitHeight, FHeight, Ancestor ? Ancestor->FExplicitHeight : 0);
}

TComponent* TControl::GetParentComponent() const { return FParent; }
bool TControl::HasParent() const { return true; }

// A component that is no window cannot be a parent and is ignored without an error.
void TControl::SetParentComponent(TComponent* Value)
{
  auto* Window = dynamic_cast<TWinControl*>(Value);
  if (FParent != Value && Window) SetParent(Window);
}

// The parent is set before the properties are read, so setters that look at it find it.
void TControl::ReadState(TReader* Reader)
{
  FControlState.Include(csReadingState);
  if (auto* Window = dynamic_cast<TWinControl*>(Reader->Parent())) SetParent(Window);
  TComponent::ReadState(Reader);
  FControlState.Exclude(csReadingState);
  if (FParent) {
    // The setters of the Parent properties held these messages back during reading. They are sent
    // now, so a control that still follows its parent takes over the parent's values.
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
}

// Drag and drop

void TControl::BeginDrag(bool Immediate, Integer Threshold)
{
  // One drag runs at a time: while a control is being dragged, another call is ignored. A negative
  // Threshold asks for the default distance.
  if (dynamic_cast<IParentForm*>(this)) throw EInvalidOperation(SCannotDragForm);
  if (TDragSession::DragControl) return;
  TDragSession::InitControl(this, Immediate, Threshold < 0 ? ControlsDetail::DragThreshold : Threshold);
}

// Has no effect on a control that is not the one being dragged.
void TControl::EndDrag(bool Drop)
{
  if (Dragging()) TDragSession::Done(Drop);
}

bool TControl::Dragging() const { return TDragSession::DragControl == this; }

void TControl::BeginAutoDrag() { BeginDrag(true); }

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) { FOnDragDrop(this, Source, X, Y); }

// Without a handler the control accepts nothing, whatever Accept held before. With one it accepts
// unless the handler sets Accept to false.
void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
  Accept = false;
  if (FOnDragOver.Assigned()) {
    Accept = true;
    FOnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DoStartDrag(TDragObject*& DragObject) { FOnStartDrag(this, DragObject); }
void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) { FOnEndDrag(this, Target, X, Y); }
void TControl::DragCanceled() {}

// The control that gets the message need not be the target: the drag messages are passed on to the
// Target in the record, which must be a TControl. dmFindTarget is answered with this control's own
// address.
void TControl::CMDrag(TCMDrag& Message)
{
  switch (TDragMessage(Message.DragMessage)) {
    case dmDragEnter: case dmDragLeave: case dmDragMove: case dmDragDrop:
      if (Message.DragRec->Target) static_cast<TControl*>(Message.DragRec->Target)->DoDragMsg(Message);
      break;
    case dmFindTarget: Message.Result = LRESULT(this); break;
    default: break;
  }
}

void TControl::DoDragMsg(TCMDrag& Message)
{
  // Handlers get the dragged control itself when the drag object merely stands for one, and
  // otherwise the drag object.
  TObject* Source = Message.DragRec->Source;
  if (auto* ControlSource = dynamic_cast<TDragControlObject*>(Message.DragRec->Source))
    Source = ControlSource->Control();
  TPoint P = ScreenToClient(Message.DragRec->Pos);
  switch (TDragMessage(Message.DragMessage)) {
    case dmDragEnter: case dmDragLeave: case dmDragMove: {
      bool Accepts = true;
      // The message number is cast straight to TDragState, so the enter, leave and move values of
      // the two enumerations must stay the same. Result tells the sender whether the drop would be
      // accepted.
      DragOver(Source, P.X, P.Y, TDragState(Message.DragMessage), Accepts);
      Message.Result = Accepts ? 1 : 0;
      break;
    }
    case dmDragDrop: DragDrop(Source, P.X, P.Y); break;
    default: break;
  }
}
