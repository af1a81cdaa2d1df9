// ocsplit: TOCSplitter and its component editor. Windows only.
#include "foundation/ocsplit.h"

#include <algorithm>

#include "foundation/occonst.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysConst.h"
#include "platform/widgets/ExtCtrlsWidgets.h"

CORVANE_PUBLISHED(TOCSplitter, C)
{
  C.Property("Align", &TOCSplitter::Align, &TOCSplitter::SetAlign).Default(alLeft);
  C.Property("AutoUpdateCursor", &TOCSplitter::AutoUpdateCursor, &TOCSplitter::SetAutoUpdateCursor);
  C.Property("Beveled", &TOCSplitter::Beveled, &TOCSplitter::SetBeveled).Default(true);
  C.Publish("Color");
  C.Property<Named::TNaturalNumber>("MinSize", &TOCSplitter::MinSize, &TOCSplitter::SetMinSize).Default(Integer(30));
  C.Publish("ParentColor");
  C.Property("SaveState", &TOCSplitter::SaveState, &TOCSplitter::SetSaveState);
  C.Publish("Visible");
  C.Property("OnMoved", &TOCSplitter::OnMoved, &TOCSplitter::SetOnMoved);
}
CORVANE_PUBLISHED(TSplitterEditor, C) {}

namespace {
// The OnKeyDown of any windowed control, which the class library keeps protected.
struct TKeyDownAccess : TWinControl {
  // Naming the field through the derived struct gets past the protected access, yet the pointer's
  // type belongs to TWinControl, so it works on any windowed control without a cast.
  static constexpr TKeyEvent TWinControl::* Field = &TKeyDownAccess::FOnKeyDown;
};
}  // namespace

TOCSplitter::TOCSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
  SetBounds(Left(), Top(), 3, Height());
  SetCursor(crHSplit);
  SetAlign(alLeft);
}

TOCSplitter::~TOCSplitter()
{
  // A drag cut short by destruction is undone here without EndDrag, so OnMoved does not fire. The
  // key handler must go back because it is bound to this object, and the line is erased while its
  // device context still exists.
  if (FDragControl) {
    ReleaseKeyControl(true);
    if (FLineVisible) DrawLine();
    if (FLineDC && Parent()) ReleaseDC(Parent()->Handle(), FLineDC);
  }
}

void TOCSplitter::SetAlign(TAlign Value)
{
  TControl::SetAlign(Value);
  if (!FAutoUpdateCursor) return;
  if (Value == alTop || Value == alBottom) SetCursor(crVSplit);
  else if (Value == alLeft || Value == alRight) SetCursor(crHSplit);
}

void TOCSplitter::SetBeveled(bool Value)
{
  FBeveled = Value;
  Invalidate();
}

void TOCSplitter::SetMinSize(Integer Value)
{
  if (Value < 1) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  FMinSize = Value;
}

String TOCSplitter::SettingsKey() const
{
  const String OwnerName = Owner() ? Owner()->Name() : String();
  return occonst::LoadStr(occonst::SFormsKey) + OwnerName + "\\" + Name();
}

void TOCSplitter::Paint()
{
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  if (!FBeveled) return;
  // Shrunk across the bar, grown along it, so only the long edges show.
  if (Horizontal()) R = {R.Left + 1, R.Top - 2, R.Right - 1, R.Bottom + 2};
  else R = {R.Left - 2, R.Top + 1, R.Right + 2, R.Bottom - 1};
  // For a bar 3 wide and 100 high, R is now {2, -1, 3, 103}, a highlight column at x = 2; the
  // shift by -2 below puts the shadow at x = 0. The short edges fall outside the bar.
  R = {R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
  C->Brush()->SetColor(clBtnHighlight);
  C->FrameRect(R);
  R = {R.Left - 2, R.Top - 2, R.Right - 2, R.Bottom - 2};
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(R);
}

TControl* TOCSplitter::FindNeighbour() const
{
  TWinControl* P = Parent();
  if (!P) return nullptr;
  // For a left-aligned bar at Left 100 the point has x = 99, the last column of a neighbour
  // spanning 0 to 100. Right and bottom bounds are exclusive, hence -1 on one side and the plain
  // width or height on the other.
  TPoint Edge{Left(), Top()};
  switch (Align()) {
    case alLeft: Edge.X -= 1; break;
    case alRight: Edge.X += Width(); break;
    case alTop: Edge.Y -= 1; break;
    case alBottom: Edge.Y += Height(); break;
    default: return nullptr;
  }
  for (Integer I = 0; I < P->ControlCount(); ++I) {
    TControl* Control = P->Controls(I);
    if (Control == this || !Control->Visible()) continue;
    TRect R = Control->BoundsRect();
    // A neighbour dragged shut still borders the splitter: it is found to be dragged open again.
    if (R.Width() == 0) R = {R.Left - 1, R.Top, R.Right + 1, R.Bottom};
    if (R.Height() == 0) R = {R.Left, R.Top - 1, R.Right, R.Bottom + 1};
    if (Edge.X >= R.Left && Edge.X < R.Right && Edge.Y >= R.Top && Edge.Y < R.Bottom) return Control;
  }
  return nullptr;
}

void TOCSplitter::ComputeSize(Integer X, Integer Y)
{
  // A left-aligned neighbour 100 wide, dragged 90 to the left with MinSize 30: Raw is 10, FNewSize
  // 30, and FOffset goes from -90 to -70, so the line stops where the bar will land. For right and
  // bottom the signs are reversed. FDragControl must be set, and FMaxSize no less than FMinSize,
  // as std::clamp demands.
  FOffset = Horizontal() ? X - FDownPos.X : Y - FDownPos.Y;
  const Integer Current = Horizontal() ? FDragControl->Width() : FDragControl->Height();
  const bool Grows = Align() == alLeft || Align() == alTop;  // a move right or down widens the neighbour
  const Integer Raw = Grows ? Current + FOffset : Current - FOffset;
  FNewSize = std::clamp(Raw, FMinSize, FMaxSize);
  if (FNewSize != Raw) FOffset += Grows ? FNewSize - Raw : Raw - FNewSize;
}

void TOCSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FDragControl) return;
  TControl* Neighbour = FindNeighbour();
  if (!Neighbour) return;
  TWinControl* P = Parent();
  const bool H = Horizontal();
  // Room becomes the largest size that leaves MinSize for the rest of the parent. Client width
  // 400, MinSize 30, left neighbour 100, bar 3: 370 - 100 - 3 = 267, and the neighbour's own 100
  // added back gives 367.
  Integer Room = (H ? P->ClientWidth() : P->ClientHeight()) - FMinSize;
  for (Integer I = 0; I < P->ControlCount(); ++I) {
    TControl* Control = P->Controls(I);
    if (!Control->Visible()) continue;
    const TAlign A = Control->Align();
    if (H && (A == alLeft || A == alRight)) Room -= Control->Width();
    if (!H && (A == alTop || A == alBottom)) Room -= Control->Height();
  }
  Room += H ? Neighbour->Width() : Neighbour->Height();
  if (Room < FMinSize) return;  // no size would be allowed: nothing to drag
  FDragControl = Neighbour;
  FMaxSize = Room;
  FDownPos = {X, Y};
  // Sets FNewSize before any move, so a plain click applies the clamped current size: a neighbour
  // dragged shut opens to MinSize.
  ComputeSize(X, Y);
  FLineDC = GetDCEx(P->Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
  if (TCustomForm* Form = GetParentForm(this)) {
    if (TWinControl* Active = Form->ActiveControl()) {
      // A graphic control has no window and gets no keyboard focus, so Escape is caught through
      // the active control's OnKeyDown. The free notification lets Notification drop the pointer
      // if that control is destroyed during the drag.
      FKeyControl = Active;
      FOldKeyDown = Active->*TKeyDownAccess::Field;
      Active->*TKeyDownAccess::Field = Bind<&TOCSplitter::KeyDownDuringDrag>(this);
      FreeNotification(Active);
    }
  }
  DrawLine();
}

void TOCSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragControl) return;
  // Inverting the same spot twice restores it, so the old line must be erased before ComputeSize
  // changes FOffset.
  DrawLine();
  ComputeSize(X, Y);
  DrawLine();
}

void TOCSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragControl) return;
  if (FLineVisible) DrawLine();
  TControl* C = FDragControl;
  switch (Align()) {
    case alTop: C->SetHeight(FNewSize); break;
    // The far edge stays put: Top 300, Height 100 and a new size of 150 give Top 250.
    case alBottom: C->SetBounds(C->Left(), C->Top() + C->Height() - FNewSize, C->Width(), FNewSize); break;
    case alLeft: C->SetWidth(FNewSize); break;
    case alRight: C->SetBounds(C->Left() + C->Width() - FNewSize, C->Top(), FNewSize, C->Height()); break;
    default: break;
  }
  EndDrag();
}

void TOCSplitter::DrawLine()
{
  if (!FLineDC) return;
  FLineVisible = !FLineVisible;
  if (Horizontal()) PatBlt(FLineDC, Left() + FOffset, Top(), Width(), Height(), PATINVERT);
  else PatBlt(FLineDC, Left(), Top() + FOffset, Width(), Height(), PATINVERT);
}

void TOCSplitter::EndDrag()
{
  if (FLineVisible) DrawLine();
  // Once this is null, the mouse-up that follows an Escape finds no drag and leaves the
  // neighbour's size alone. OnMoved fires last, after an Escape too, when Dragging() is already
  // false.
  FDragControl = nullptr;
  if (FLineDC) {
    ReleaseDC(Parent() ? Parent()->Handle() : nullptr, FLineDC);
    FLineDC = nullptr;
  }
  ReleaseKeyControl(true);
  FOnMoved(this);
}

void TOCSplitter::ReleaseKeyControl(bool Restore)
{
  if (!FKeyControl) return;
  if (Restore) {
    FKeyControl->*TKeyDownAccess::Field = FOldKeyDown;
    RemoveFreeNotification(FKeyControl);
  }
  FKeyControl = nullptr;
  FOldKeyDown = {};
}

void TOCSplitter::KeyDownDuringDrag(TObject* Sender, Word& Key, TShiftState Shift)
{
  if (Key == VK_ESCAPE) {
    EndDrag();
    // The bar has no window of its own, so the capture is let go only if the parent's window holds
    // it.
    if (GetCapture() && Parent() && GetCapture() == Parent()->Handle()) ReleaseCapture();
    return;
  }
  FOldKeyDown(Sender, Key, Shift);
}

void TOCSplitter::Notification(TComponent* AComponent, TOperation Operation)
{
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The order matters when one component is both: with FKeyControl already null, EndDrag writes no
  // handler into the dying control.
  if (AComponent == FKeyControl) ReleaseKeyControl(false);  // it goes with its handler
  if (AComponent == FDragControl) EndDrag();
}

// ---------------------------------------------------------------------------------------------------
// TSplitterEditor

void TSplitterEditor::ExecuteVerb(Integer Index)
{
  if (Index != 0) return;
  auto* Splitter = static_cast<TOCSplitter*>(Component());
  const bool Across = Splitter->Align() == alTop || Splitter->Align() == alBottom;
  // A bar 3 thick gives MinSize 3; a thickness of 0 makes SetMinSize throw.
  Splitter->SetMinSize(Across ? Splitter->Height() : Splitter->Width());
  if (Designer()) Designer()->Modified();
}

String TSplitterEditor::GetVerb(Integer Index)
{
  return Index == 0 ? occonst::LoadStr(occonst::SSetMinSize) : String();
}

Integer TSplitterEditor::GetVerbCount() { return 1; }

void InitializeOcSplit() { RegisterClasses({TOCSplitter::StaticClass()}); }
