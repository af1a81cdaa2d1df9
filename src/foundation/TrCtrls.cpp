// TrCtrls: the transparent controls, their snapshots and the hook that keeps the snapshots current.
#include "foundation/TrCtrls.h"

#include <algorithm>

#include "foundation/OCGenDesktop.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

// Gives standard controls a see-through look by compositing. A TTransObject keeps a snapshot of
// what the parent paints under its control, has the control render itself on a key colour, lays
// the other pixels over the snapshot and copies the result to the window. A message hook on the
// thread tells registered controls when something beneath or beside them changed, so that they
// take a new snapshot. CaptureDepth is above 0 while a parent's picture is being taken;
// transparent controls then paint nothing, or they would end up in their own background. The radio
// group builds its buttons from its lines and refreshes them itself.
Integer CaptureDepth = 0;

namespace {
// The colour a control is rendered on for the composite: only pixels of it are background. Kept off the
// system colours and the patterns' colours.
constexpr COLORREF KeyColour = RGB(0xFE, 0x01, 0xFD);

// The control rendering itself for a composite now: the transparent controls inside it stay out of that
// rendering (their own windows show them).
TWinControl* RenderingControl = nullptr;

// The controls the hook refreshes. Group buttons take themselves off this list in their
// constructor but stay in AllObjects, so the two lists differ.
std::vector<TWinControl*>& Registered()
{
  static std::vector<TWinControl*> List;
  return List;
}

// Every transparent control's object, for the controls inside a transparent group that use its snapshot.
std::vector<TTransObject*>& AllObjects()
{
  static std::vector<TTransObject*> List;
  return List;
}

// Null when the control has no TTransObject; Paint then draws nothing.
TTransObject* ObjectOf(const TControl* Control)
{
  for (TTransObject* Object : AllObjects())
    if (Object->Control() == Control) return Object;
  return nullptr;
}

// One hook serves all registered controls: the first registration sets it, and removing the last
// control takes it away.
HHOOK Hook = nullptr;

TRect ScreenRect(HWND Wnd)
{
  RECT R{};
  GetWindowRect(Wnd, &R);
  return Rect(R.left, R.top, R.right, R.bottom);
}

// Rectangles that merely touch don't overlap: 0..10 and 10..20 fail the strict comparison, since
// 10 < 10 is false.
bool Intersect(const TRect& A, const TRect& B)
{
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// Something under a registered control was repainted, moved or resized: it takes a new snapshot.
LRESULT CALLBACK CallWndHook(int Code, WPARAM WParam, LPARAM LParam)
{
  // The next hook is called first and its result returned on every path; a negative code must be
  // passed on without being looked at.
  const LRESULT Result = CallNextHookEx(Hook, Code, WParam, LParam);
  if (Code < 0) return Result;
  const auto* Msg = reinterpret_cast<const CWPSTRUCT*>(LParam);
  const UINT M = Msg->message;
  if (M != WM_PAINT && M != WM_SIZE && M != WM_MOVE && !(M > 0xBC00 && M < 0xBDF4)) return Result;
  TWinControl* R = FindControl(Msg->hwnd);
  // Only what lies under them counts: their own painting (a player's frames among them) refreshes none.
  if (!R || IsTransparentClass(R) || std::find(Registered().begin(), Registered().end(), R) != Registered().end())
    return Result;
  const std::vector<TWinControl*> List = Registered();  // a refresh may change it
  for (TWinControl* C : List) {
    // Looked up again before the pointer is used: an earlier refresh in this loop may have
    // destroyed the control, and the copied list would still hold its address.
    if (std::find(Registered().begin(), Registered().end(), C) == Registered().end()) continue;
    if (!C->HandleAllocated()) continue;
    // A parent that moves takes the control with it, so what lies under the control stays the same
    // and no new snapshot is needed.
    const bool UnderIt = R == C->Parent() && M != WM_MOVE;
    // A sibling counts when the two windows overlap on the screen, whichever of them is in front.
    const bool Beside = R->Parent() && R->Parent() == C->Parent() && R->HandleAllocated() &&
                        Intersect(ScreenRect(R->Handle()), ScreenRect(C->Handle()));
    if (UnderIt || Beside) SendMessageW(C->Handle(), WM_TRANSPARENTREFRESH, 0, 0);
  }
  return Result;
}

void RemoveHook()
{
  // The null test lets both UnregisterTransparent and FinalizeTrCtrls call this, in either order.
  if (!Hook) return;
  UnhookWindowsHookEx(Hook);
  Hook = nullptr;
}
}  // namespace

// Width of the frame PaintTo leaves around the client area: 2 for a sunken edge, 1 for a plain
// border, 0 otherwise or without a window. The sunken edge is tested first, so a window with both
// styles gives 2.
Integer PaintToBorder(TWinControl* Control)
{
  if (!Control->HandleAllocated()) return 0;
  if (GetWindowLongW(Control->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
  if (GetWindowLongW(Control->Handle(), GWL_STYLE) & WS_BORDER) return 1;
  return 0;
}

// Registering twice is harmless, as a control is listed once. The hook covers the thread that
// makes the first registration.
void RegisterTransparent(TWinControl* Control)
{
  auto& List = Registered();
  if (List.empty() && !Hook) Hook = SetWindowsHookExW(WH_CALLWNDPROC, &CallWndHook, nullptr, GetCurrentThreadId());
  if (std::find(List.begin(), List.end(), Control) == List.end()) List.push_back(Control);
}

void UnregisterTransparent(TWinControl* Control)
{
  auto& List = Registered();
  std::erase(List, Control);
  if (List.empty()) RemoveHook();
}

// Answers by class, not by the Transparent setting, so a control with transparency switched off
// still counts. Descendants of the five classes count too; a new kind outside them has to be added
// here.
bool IsTransparentClass(const TControl* Control)
{
  if (!Control) return false;
  for (TClass C : {TTrRadioButton::StaticClass(), TTrCheckBox::StaticClass(), TTrGroupBox::StaticClass(),
                   TTrRadioGroup::StaticClass(), TTrGroupButton::StaticClass()})
    if (Control->InheritsFrom(C)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// TTransObject

CORVANE_PUBLISHED(TTransObject, C) {}

TColor TTransObject::KeyColor() { return TColor(KeyColour); }

TTransObject::TTransObject(TWinControl* Control) : FControl(Control)
{
  AllObjects().push_back(this);
  RegisterTransparent(Control);
}

TTransObject::~TTransObject()
{
  // Both lists are left before the snapshot is freed, so neither the hook nor an inner control can
  // find this object while it goes away.
  UnregisterTransparent(FControl);
  std::erase(AllObjects(), this);
  FreeBackground();
}

void TTransObject::SetTransparent(bool Value)
{
  // Switching off, the Paint call returns at once and the invalidated window goes back to the
  // control's own painting. Switching on, the raised flag makes Paint take a fresh snapshot.
  if (Value == FTransparent) return;
  if (FTransparent) UnregisterTransparent(FControl);
  FTransparent = Value;
  FNeedBackground = true;
  FControl->Invalidate();
  Paint();
  if (FTransparent) RegisterTransparent(FControl);
}

// Marks the snapshot stale and repaints. If a capture is running, Paint returns early and the flag
// stays set, so the next painting takes the snapshot.
void TTransObject::Refresh()
{
  if (!FTransparent) return;
  FNeedBackground = true;
  Paint();
}

void TTransObject::FreeBackground()
{
  if (!FSnapshotDC) return;
  // The first bitmap is selected back because GDI doesn't delete a bitmap that is still selected
  // into a DC. The cleared handles make a second call do nothing and tell CaptureBackground to
  // build a new snapshot.
  SelectObject(FSnapshotDC, FOldSnapshotBitmap);
  DeleteObject(FSnapshotBitmap);
  DeleteDC(FSnapshotDC);
  FSnapshotDC = nullptr;
  FSnapshotBitmap = nullptr;
  FOldSnapshotBitmap = nullptr;
}

void TTransObject::CaptureBackground()
{
  // Cleared even when there is no parent window to copy from; FSnapshotDC may then still be null,
  // which the callers test before drawing.
  FNeedBackground = false;
  TWinControl* Parent = FControl->Parent();
  if (!Parent || !Parent->HandleAllocated()) return;
  ++CaptureDepth;
  TScopeExit Done([] { --CaptureDepth; });
  const Integer W = std::max(FControl->Width(), 1), H = std::max(FControl->Height(), 1);
  HDC Screen = GetDC(nullptr);
  // An existing bitmap is reused at its old size, which is why WM_SIZE frees the snapshot first.
  if (!FSnapshotDC) {
    FSnapshotDC = CreateCompatibleDC(Screen);
    FSnapshotBitmap = CreateCompatibleBitmap(Screen, W, H);
    FOldSnapshotBitmap = SelectObject(FSnapshotDC, FSnapshotBitmap);
  }
  // The parent's whole picture, clipped to the part under the control; the control's pixels begin past the
  // border the parent's painting draws around its client area.
  const Integer Border = PaintToBorder(Parent);
  HDC WorkDC = CreateCompatibleDC(Screen);
  HBITMAP Work = CreateCompatibleBitmap(Screen, std::max(Parent->Width(), 1), std::max(Parent->Height(), 1));
  ReleaseDC(nullptr, Screen);
  HGDIOBJ Old = SelectObject(WorkDC, Work);
  TScopeExit FreeWork([&] {
    SelectObject(WorkDC, Old);
    DeleteObject(Work);
    DeleteDC(WorkDC);
  });
  // A control at Left 10, Top 20 in a parent with a sunken edge starts at (12, 22) in the parent's
  // picture, because PaintTo also draws the 2 pixel edge.
  const Integer X = FControl->Left() + Border, Y = FControl->Top() + Border;
  IntersectClipRect(WorkDC, X, Y, X + W, Y + H);
  Parent->PaintTo(WorkDC, 0, 0);
  BitBlt(FSnapshotDC, 0, 0, W, H, WorkDC, X, Y, SRCCOPY);
}

void TTransObject::Paint(HDC Target)
{
  if (!FTransparent || CaptureDepth > 0) return;
  // Climbs to the outermost transparent container in the chain. With a form holding group A, A
  // holding group B and B holding this control, it starts at B, moves to A and stops there, since
  // the form isn't transparent.
  TWinControl* Ancestor = FControl->Parent();
  while (Ancestor && Ancestor->Parent() && IsTransparentClass(Ancestor->Parent())) Ancestor = Ancestor->Parent();
  if (Ancestor && IsTransparentClass(Ancestor)) {
    // Inside a transparent group: its snapshot holds what lies under this control too.
    TTransObject* Group = ObjectOf(Ancestor);
    if (!Group) return;
    if (Group->FNeedBackground || !Group->FSnapshotDC) Group->CaptureBackground();
    if (!Group->FSnapshotDC) return;
    // Finds where the control lies in the group's snapshot. A check box at (8, 16) in B, with B at
    // (10, 30) in A, reads from (18, 46) when the windows have no borders.
    POINT Origin{0, 0};
    ClientToScreen(FControl->Handle(), &Origin);
    ScreenToClient(Ancestor->Handle(), &Origin);
    DrawTransparent(Group->FSnapshotDC, Origin.x, Origin.y, Target);
    return;
  }
  if (FNeedBackground || !FSnapshotDC) CaptureBackground();
  if (FSnapshotDC) DrawTransparent(FSnapshotDC, 0, 0, Target);
}

// X and Y are the control's place within BackgroundDC: 0, 0 for its own snapshot, an offset for a
// group's. A null Target means the control's window.
void TTransObject::DrawTransparent(HDC BackgroundDC, Integer X, Integer Y, HDC Target)
{
  TWinControl* Parent = FControl->Parent();
  const TComponentState Loading{csLoading, csReading};
  if (!Parent || !FControl->HandleAllocated() || !FControl->Visible()) return;
  // While a form is being read the control or its parent may have just part of its properties, so
  // nothing is drawn yet.
  if (!(FControl->ComponentState() * Loading).Empty() || !(Parent->ComponentState() * Loading).Empty()) return;
  const Integer W = FControl->Width(), H = FControl->Height();
  if (W <= 0 || H <= 0) return;
  HDC Screen = GetDC(nullptr);
  // ADC starts as the background and ends as the finished picture; BDC holds the control on the
  // key colour.
  HDC ADC = CreateCompatibleDC(Screen), BDC = CreateCompatibleDC(Screen);
  HBITMAP A = CreateCompatibleBitmap(Screen, W, H), B = CreateCompatibleBitmap(Screen, W, H);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ OldA = SelectObject(ADC, A), OldB = SelectObject(BDC, B);
  TScopeExit Free([&] {
    SelectObject(ADC, OldA);
    SelectObject(BDC, OldB);
    DeleteObject(A);
    DeleteObject(B);
    DeleteDC(ADC);
    DeleteDC(BDC);
  });
  BitBlt(ADC, 0, 0, W, H, BackgroundDC, X, Y, SRCCOPY);
  {
    // FRendering lets the control's own painting through in HandleMessage, while RenderingControl
    // keeps transparent controls inside it silent. The earlier value is put back, even after an
    // exception, so that a nested rendering doesn't end the outer one.
    TWinControl* SavedRendering = RenderingControl;
    FRendering = true;
    RenderingControl = FControl;
    TScopeExit Restore([&] {
      FRendering = false;
      RenderingControl = SavedRendering;
    });
    // Pixels the control doesn't touch keep this colour and so count as background.
    HBRUSH Key = CreateSolidBrush(KeyColour);
    RECT All{0, 0, W, H};
    FillRect(BDC, &All, Key);
    DeleteObject(Key);
    FControl->PaintTo(BDC, 0, 0);
  }
  DrawTransparentBitmap(BDC, ADC, Rect(0, 0, W, H), KeyColour, TPoint{0, 0});
  // The window receives the finished picture in one copy, so the intermediate steps aren't seen.
  if (Target) {
    BitBlt(Target, 0, 0, W, H, ADC, 0, 0, SRCCOPY);
  } else {
    HDC WindowDC = GetDC(FControl->Handle());
    BitBlt(WindowDC, 0, 0, W, H, ADC, 0, 0, SRCCOPY);
    ReleaseDC(FControl->Handle(), WindowDC);
  }
}

// True means the message is dealt with; false leaves it to the normal handling. Cases that need
// the inherited handling and then more call Inherited themselves and return true, so it doesn't
// run twice.
bool TTransObject::HandleMessage(TMessage& Message, const std::function<void(TMessage&)>& Inherited)
{
  switch (Message.Msg) {
    case WM_PAINT: {
      if (FRendering) return false;  // the rendering for the composite: the control's own painting
      // Silent while a parent's picture is taken or another control renders itself. This is tested
      // before FTransparent, so a control with transparency off stays out of those pictures too.
      const bool Silent = CaptureDepth > 0 || (RenderingControl && RenderingControl != FControl);
      if (!Silent && !FTransparent) return false;
      // A DC in WParam comes from a caller such as PaintTo; the composite goes there instead of to
      // the window.
      HDC Given = reinterpret_cast<HDC>(Message.WParam);
      if (Given) {
        if (!Silent) Paint(Given);
      } else {
        RECT Update{};
        // Has to be asked before BeginPaint, which empties the update region.
        const bool Any = GetUpdateRect(FControl->Handle(), &Update, FALSE) && !IsRectEmpty(&Update);
        PAINTSTRUCT PS{};
        // BeginPaint and EndPaint run even when nothing is drawn: without them the region stays
        // invalid and Windows keeps sending WM_PAINT.
        BeginPaint(FControl->Handle(), &PS);
        if (Any && !Silent) Paint();
        EndPaint(FControl->Handle(), &PS);
      }
      Message.Result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      if (FRendering) {
        HBRUSH Key = CreateSolidBrush(KeyColour);
        RECT All{0, 0, FControl->Width(), FControl->Height()};
        FillRect(reinterpret_cast<HDC>(Message.WParam), &All, Key);
        DeleteObject(Key);
      } else if (!FTransparent) {
        return false;
      }
      // Reports the background as erased without touching the window when transparent, which
      // avoids a flash before the composite arrives.
      Message.Result = 1;
      return true;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSTATIC: {
      if (!FRendering) return false;
      // Must come first, since the inherited handling sets its own background colour and brush,
      // which the next lines replace.
      Inherited(Message);  // the text colour as usual
      // Kept for the life of the program, because Windows uses the returned brush after this
      // handler has ended.
      static HBRUSH KeyBrush = CreateSolidBrush(KeyColour);
      SetBkColor(reinterpret_cast<HDC>(Message.WParam), KeyColour);
      Message.Result = LRESULT(KeyBrush);
      return true;
    }
    case WM_SIZE:
      if (!FTransparent) return false;
      // Freed before the inherited handling, so that anything painted during it captures at the
      // new size.
      FreeBackground();
      Inherited(Message);
      Refresh();
      return true;
    case WM_MOVE:
      Inherited(Message);
      Refresh();
      return true;
    case WM_TRANSPARENTREFRESH:
      Refresh();
      return true;
    // The button draws these states at once, outside its painting, on its plain background: the composite
    // is laid over again.
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_LBUTTONUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE:
      Inherited(Message);
      // Tested again because the inherited handling may have destroyed the window. Invalidating
      // instead of painting lets several state changes share one composite.
      if (FTransparent && FControl->HandleAllocated()) InvalidateRect(FControl->Handle(), nullptr, FALSE);
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// The controls

namespace {
// The properties the plain controls publish, published again by their transparent kind.
template <class T>
void PublishButtonLike(TClassBuilder<T>& C)
{
  for (const char* Name : {"Anchors", "BiDiMode", "Caption", "Constraints", "Ctl3D", "DragCursor", "DragMode",
                           "Enabled", "Font", "ParentBiDiMode", "ParentCtl3D", "ParentFont", "ParentShowHint",
                           "ShowHint", "TabOrder", "Visible"})
    C.Publish(Name);
  C.Publish("Color").NoDefault();
  C.Publish("ParentColor").Default(true);
  for (const char* Name : {"OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit"}) C.Publish(Name);
}
}  // namespace

CORVANE_PUBLISHED(TTrRadioButton, C) { C.Property("Transparent", &TTrRadioButton::Transparent, &TTrRadioButton::SetTransparent).Default(true); }

TTrRadioButton::TTrRadioButton(TComponent* AOwner) : TRadioButton(AOwner)
{
  FControlStyle.Exclude(csOpaque);
  FTrans = std::make_unique<TTransObject>(this);
}

// Released while the control is still whole. Virtual calls made later by the base destructor no
// longer reach this class's WndProc, so the empty pointer isn't used.
TTrRadioButton::~TTrRadioButton() { FTrans.reset(); }

void TTrRadioButton::WndProc(TMessage& Message)
{
  // The qualified call goes straight to the base class; a virtual call would come back here
  // without end.
  FTrans->WndProc(Message, [this](TMessage& M) { TRadioButton::WndProc(M); });
}

CORVANE_PUBLISHED(TCustomTrCheckBox, C) {}

TCustomTrCheckBox::TCustomTrCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner)
{
  FControlStyle.Exclude(csOpaque);
  FTrans = std::make_unique<TTransObject>(this);
}

TCustomTrCheckBox::~TCustomTrCheckBox() { FTrans.reset(); }

void TCustomTrCheckBox::WndProc(TMessage& Message)
{
  FTrans->WndProc(Message, [this](TMessage& M) { TCustomCheckBox::WndProc(M); });
}

CORVANE_PUBLISHED(TTrCheckBox, C)
{
  PublishButtonLike(C);
  C.Property("PopupMenu", &TTrCheckBox::PopupMenu, &TTrCheckBox::SetPopupMenu<TPopupMenu>);
  C.Publish("Alignment");
  C.Publish("AllowGrayed");
  C.Publish("Checked");
  C.Publish("State");
  C.Publish("TabStop");
  C.Property("Transparent", &TTrCheckBox::Transparent, &TTrCheckBox::SetTransparent).Default(true);
  for (const char* Name : {"OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp",
                           "OnStartDrag"})
    C.Publish(Name);
}

CORVANE_PUBLISHED(TCustomTrGroupBox, C) {}

TCustomTrGroupBox::TCustomTrGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner)
{
  FControlStyle.Exclude(csOpaque);
  FTrans = std::make_unique<TTransObject>(this);
}

TCustomTrGroupBox::~TCustomTrGroupBox() { FTrans.reset(); }

void TCustomTrGroupBox::WndProc(TMessage& Message)
{
  if (Message.Msg == WM_MOVE) {
    // The controls inside see the form through this group's snapshot, which is taken anew.
    FTrans->WndProc(Message, [this](TMessage& M) { TCustomGroupBox::WndProc(M); });
    // The hook ignores messages of transparent controls, so the group has to tell its inner
    // controls itself. Posting delivers the refresh after this handler, when the group has already
    // dealt with the move.
    for (Integer I = 0; I < ControlCount(); ++I) {
      auto* Inner = dynamic_cast<TWinControl*>(Controls(I));
      if (Inner && Inner->HandleAllocated() && IsTransparentClass(Inner))
        PostMessageW(Inner->Handle(), WM_TRANSPARENTREFRESH, 0, 0);
    }
    return;
  }
  FTrans->WndProc(Message, [this](TMessage& M) { TCustomGroupBox::WndProc(M); });
}

void TCustomTrGroupBox::Paint()
{
  TCanvas* Canvas = this->Canvas();
  Canvas->SetFont(Font());
  const Integer H = Canvas->TextHeight("0");
  // The frame's top runs through the middle of the caption: with a text height of 16 it lies at 7.
  TRect R(0, H / 2 - 1, Width(), Height());
  Canvas->Brush()->SetStyle(bsSolid);
  if (Ctl3D()) {
    // Two frames one pixel apart give the etched line. At 100 by 50 with text height 16, the light
    // one is (1, 8, 100, 50) and the dark one, drawn over it, (0, 7, 99, 49).
    R = TRect(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
    Canvas->Brush()->SetColor(clBtnHighlight);
    Canvas->FrameRect(R);
    R = TRect(R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1);
    Canvas->Brush()->SetColor(clBtnShadow);
  } else {
    Canvas->Brush()->SetColor(clWindowFrame);
  }
  Canvas->FrameRect(R);
  const String Text = Caption();
  if (Text.empty()) return;
  HDC DC = Canvas->Handle();
  RECT TextRect{8, 0, 0, H};
  const std::wstring Wide = ToWide(Text);
  // This first call just measures, filling in the right and bottom that the wipe below needs.
  DrawTextW(DC, Wide.c_str(), int(Wide.size()), &TextRect, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  // Behind the caption the frame is wiped: with the background that shows through, when rendering.
  Canvas->Brush()->SetColor(FTrans->Rendering() ? TTransObject::KeyColor() : Color());
  Canvas->FillRect(TRect(TextRect.left, TextRect.top, TextRect.right, TextRect.bottom));
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, COLORREF(ColorToRGB(Enabled() ? Font()->Color() : clGrayText)));
  DrawTextW(DC, Wide.c_str(), int(Wide.size()), &TextRect, DT_LEFT | DT_SINGLELINE);
}

CORVANE_PUBLISHED(TTrGroupBox, C)
{
  PublishButtonLike(C);
  C.Property("PopupMenu", &TTrGroupBox::PopupMenu, &TTrGroupBox::SetPopupMenu<TPopupMenu>);
  C.Publish("Align");
  C.Publish("TabStop").Default(false);
  for (const char* Name : {"OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"}) C.Publish(Name);
}

// ---------------------------------------------------------------------------------------------------
// The radio group

CORVANE_PUBLISHED(TTrGroupButton, C) { C.Message(CN_COMMAND, &TTrGroupButton::CNCommand); }

// A button enters itself in the group's FButtons and its destructor takes it out again. It stays
// hidden until ArrangeButtons has given it a place.
TTrGroupButton::TTrGroupButton(TCustomTrRadioGroup* Group) : TTrRadioButton(Group), FGroup(Group)
{
  Group->FButtons.push_back(this);
  SetVisible(false);
  SetEnabled(Group->Enabled());
  SetParentShowHint(false);
  FOnClick = Bind<&TCustomTrRadioGroup::ButtonClick>(Group);
  SetParent(Group);
  UnregisterTransparent(this);  // the group refreshes its buttons itself
}

TTrGroupButton::~TTrGroupButton() { std::erase(FGroup->FButtons, this); }

void TTrGroupButton::CNCommand(TWMCommand& Message)
{
  // Drops a click notice that arrives while another is being handled. When the group can't be
  // modified, the notice isn't passed on, so it has no effect.
  if (FInClick) return;
  FInClick = true;
  TScopeExit Done([&] { FInClick = false; });
  if ((Message.NotifyCode == BN_CLICKED || Message.NotifyCode == BN_DOUBLECLICKED) && FGroup->CanModify())
    InheritedMessage(Message);
}

void TTrGroupButton::KeyDown(Word& Key, TShiftState Shift)
{
  TTrRadioButton::KeyDown(Key, Shift);
  FGroup->KeyDown(Key, Shift);
}

void TTrGroupButton::KeyPress(Char& Key)
{
  // The button's handler sees the key first, then the group's, and each may change it. Space and
  // backspace are swallowed when the group can't be modified.
  TTrRadioButton::KeyPress(Key);
  FGroup->KeyPress(Key);
  if ((Key == '\b' || Key == ' ') && !FGroup->CanModify()) Key = 0;
}

CORVANE_PUBLISHED(TCustomTrRadioGroup, C)
{
  C.Unpublished("Columns", &TCustomTrRadioGroup::Columns, &TCustomTrRadioGroup::SetColumns).Default(1);
  C.Unpublished("ItemIndex", &TCustomTrRadioGroup::ItemIndex, &TCustomTrRadioGroup::SetItemIndex).Default(-1);
  C.Unpublished("Items", &TCustomTrRadioGroup::Items, &TCustomTrRadioGroup::SetItems);
}

TCustomTrRadioGroup::TCustomTrRadioGroup(TComponent* AOwner)
    : TCustomTrGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
  // Replaces the whole style set, so csOpaque, which the base constructor excluded, stays out.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FItems->SetOnChange(Bind<&TCustomTrRadioGroup::ItemsChange>(this));
}

TCustomTrRadioGroup::~TCustomTrRadioGroup()
{
  // The change event is detached first so that the dying list can't call back. The buttons go
  // while FButtons still exists, as each one erases itself from it.
  FItems->SetOnChange(TNotifyEvent());
  SetButtonCount(0);
}

// Reports no children, because the buttons are rebuilt from Items and must not be stored with the
// form.
void TCustomTrRadioGroup::GetChildren(TGetChildProc, TComponent*) {}

void TCustomTrRadioGroup::ReadState(TReader* Reader)
{
  // While set, an index is stored unchecked and the buttons are left alone, so ItemIndex may be
  // read before Items. It is cleared before UpdateButtons, since ArrangeButtons does nothing while
  // reading.
  FReading = true;
  {
    TScopeExit Finally([&] { FReading = false; });
    TCustomTrGroupBox::ReadState(Reader);
  }
  UpdateButtons();
}

void TCustomTrRadioGroup::SetColumns(Integer Value)
{
  // At least 1, because ArrangeButtons divides by the number of columns.
  Value = std::clamp(Value, 1, 16);
  if (Value == FColumns) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomTrRadioGroup::SetItemIndex(Integer Value)
{
  if (FReading) {
    FItemIndex = Value;
    return;
  }
  // With three buttons, 7 becomes 2; with none, any value becomes -1.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == FItemIndex) return;
  if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(false);
  FItemIndex = Value;
  if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(true);
}

void TCustomTrRadioGroup::ButtonClick(TObject* Sender)
{
  // Set while UpdateButtons checks a button, so that rebuilding isn't reported as a click.
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  FItemIndex = It == FButtons.end() ? -1 : Integer(It - FButtons.begin());
  Click();
}

void TCustomTrRadioGroup::ItemsChange(TObject*)
{
  if (FReading) return;
  // When lines are removed the index falls back to the last one: 4 with three lines left becomes
  // 2, and an empty list gives -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

// The loops end because constructing or deleting a button changes FButtons itself. Deleting from
// the back keeps the remaining indexes valid.
void TCustomTrRadioGroup::SetButtonCount(Integer Value)
{
  while (ButtonCount() < Value) new TTrGroupButton(this);
  while (ButtonCount() > Value) delete FButtons.back();
}

// An index read from a form past the lines it has stops at the last button.
void TCustomTrRadioGroup::UpdateButtons()
{
  SetButtonCount(FItems->Count());
  FItemIndex = std::clamp(FItemIndex, -1, ButtonCount() - 1);
  for (Integer I = 0; I < ButtonCount(); ++I) FButtons[size_t(I)]->SetCaption(FItems->Strings(I));
  if (FItemIndex >= 0) {
    FUpdating = true;
    TScopeExit Done([&] { FUpdating = false; });
    FButtons[size_t(FItemIndex)]->SetChecked(true);
  }
  ArrangeButtons();
  Invalidate();
}

void TCustomTrRadioGroup::ArrangeButtons()
{
  // Without buttons PerColumn would be 0 and the divisions below would fail.
  if (FButtons.empty() || FReading) return;
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  const Integer Count = ButtonCount();
  // Rounded up: 7 buttons in 3 columns give 3 per column, so the columns hold 3, 3 and 1.
  const Integer PerColumn = (Count + FColumns - 1) / FColumns;
  const Integer ButtonWidth = (Width() - 10) / FColumns;
  const Integer Room = Height() - Metrics.tmHeight - 5;
  const Integer ButtonHeight = Room / PerColumn;
  // Half of the pixels the rows can't share go above them. Height 107 with a text height of 16
  // leaves Room 86; three rows get 28 each, and the remainder of 2 makes the margin 18.
  const Integer TopMargin = Metrics.tmHeight + 1 + (Room % PerColumn) / 2;
  for (Integer I = 0; I < Count; ++I) {
    TTrGroupButton* Button = FButtons[size_t(I)];
    // Columns fill from top to bottom. In that example with a width of 310, button 4 is in column
    // 1, row 1, at left 108 and top 46.
    Button->SetBounds((I / PerColumn) * ButtonWidth + 8, (I % PerColumn) * ButtonHeight + TopMargin, ButtonWidth,
                      ButtonHeight);
    Button->SetVisible(true);
  }
}

void TCustomTrRadioGroup::WndProc(TMessage& Message)
{
  // The group deals with the message first, so the buttons are arranged to its new size and
  // redrawn over its current snapshot. They are off the hook's list and depend on this for their
  // refresh.
  TCustomTrGroupBox::WndProc(Message);
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      for (TTrGroupButton* Button : FButtons) Button->SetEnabled(Enabled());
      break;
    case CM_FONTCHANGED:
    case WM_SIZE: ArrangeButtons(); break;
    case WM_PAINT:
    case WM_TRANSPARENTREFRESH:
      for (TTrGroupButton* Button : FButtons)
        if (Button->HandleAllocated()) InvalidateRect(Button->Handle(), nullptr, FALSE);
      break;
    default: break;
  }
}

CORVANE_PUBLISHED(TTrRadioGroup, C)
{
  PublishButtonLike(C);
  C.Property("PopupMenu", &TTrRadioGroup::PopupMenu, &TTrRadioGroup::SetPopupMenu<TPopupMenu>);
  C.Publish("Align");
  C.Publish("Columns");
  C.Publish("ItemIndex");
  C.Publish("Items");
  C.Publish("TabStop").Default(false);
  C.Publish("OnStartDrag");
}

void InitializeTrCtrls()
{
  // TTrGroupButton is left out because the radio group creates its buttons itself.
  RegisterClasses({TTrRadioButton::StaticClass(), TTrCheckBox::StaticClass(), TTrGroupBox::StaticClass(),
                   TTrRadioGroup::StaticClass()});
}

void FinalizeTrCtrls()
{
  RemoveHook();
  // The list doesn't own the controls; any still in it are forgotten, not freed.
  Registered().clear();
}
