// ocfdes: the layout commands: align, size, scale, align to the grid, bring to front and send to back.
// The alignment and sizing work on the components' rectangles (an icon as a 28 x 28 box) and then give each
// control one SetBounds. Windows only.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "designer/ocfdes.h"

namespace {
TComponent* ComponentAt(const TList* List, Integer Index) { return static_cast<TComponent*>(List->Items(Index)); }

Integer HalfEven(Extended Value) { return Integer(std::nearbyint(Value)); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Over rectangles

void ArrangeRects(std::vector<TRect>& Rects, Byte H, Byte V, TPoint ParentSize)
{
  const Integer N = Integer(Rects.size());
  if (N == 0) return;
  Integer DX = 0, DY = 0, SumW = 0, SumH = 0;
  // Only spacing (6) and centring in the parent (7) need totals and centres, so the other codes
  // skip this pass.
  if (H == 6 || H == 7 || V == 6 || V == 7) {
    Integer CX = 0, CY = 0;
    for (const TRect& R : Rects) {
      SumW += R.Width();
      SumH += R.Height();
      CX += R.Left + R.Width() / 2;
      CY += R.Top + R.Height() / 2;
    }
    // The average of the centres moves to the middle of the parent, so the group keeps its inner
    // distances. With a parent 200 wide and centres at 40 and 80, CX / N is 60 and DX is 100 - 60
    // = 40.
    DX = ParentSize.X / 2 - CX / N;
    DY = ParentSize.Y / 2 - CY / N;
  }
  auto SpaceEqually = [&](bool Horizontal, Integer Sum) {
    // Indexes are sorted instead of the rectangles, so Rects stays in selection order and still
    // matches the caller's component list.
    std::vector<Integer> Order(static_cast<size_t>(N));
    std::iota(Order.begin(), Order.end(), 0);
    auto Start = [&](Integer I) { return Horizontal ? Rects[size_t(I)].Left : Rects[size_t(I)].Top; };
    auto Extent = [&](Integer I) { return Horizontal ? Rects[size_t(I)].Width() : Rects[size_t(I)].Height(); };
    // By position; equal positions keep the selection's order.
    std::stable_sort(Order.begin(), Order.end(), [&](Integer A, Integer B) { return Start(A) < Start(B); });
    const Integer First = Order.front(), Last = Order.back();
    // The free space between the outer two, less the extents in between, is shared over N - 1
    // gaps. Three boxes 10 wide at 0, 30 and 90 give (80 - 10) / 2 = 35 and land at 0, 45 and 90.
    // Overlapping boxes give a negative gap, and a remainder leaves the last one a few pixels off
    // its old place.
    const Integer Gap =
        ((Start(Last) - Start(First) - Extent(First)) - (Sum - Extent(First) - Extent(Last))) / (N - 1);
    Integer At = Start(First);
    for (Integer I : Order) {
      TRect& R = Rects[size_t(I)];
      const Integer Size = Extent(I);
      if (Horizontal) R = Bounds(At, R.Top, R.Width(), R.Height());
      else R = Bounds(R.Left, At, R.Width(), R.Height());
      At += Size + Gap;
    }
  };
  // With a single rectangle the division by N - 1 would be by zero.
  if (N > 1 && H == 6) SpaceEqually(true, SumW);
  if (N > 1 && V == 6) SpaceEqually(false, SumH);
  for (TRect& C : Rects) {
    // The first rectangle is the anchor. It is rewritten in the first pass, but the codes that
    // read its edge on an axis leave that edge where it was, so later passes see the same value.
    const TRect& A = Rects[0];
    Integer Left = C.Left, Top = C.Top;
    // Code 6 was already placed above and, like the codes not listed, keeps the current Left; the
    // vertical switch works the same way.
    switch (H) {
      case 1: Left = A.Left; break;
      case 3: Left = A.Left + (A.Width() - C.Width()) / 2; break;
      case 4: Left = A.Left + A.Width() - C.Width(); break;
      case 7: Left = C.Left + DX; break;
      default: break;
    }
    switch (V) {
      case 2: Top = A.Top; break;
      case 3: Top = A.Top + (A.Height() - C.Height()) / 2; break;
      case 5: Top = A.Top + A.Height() - C.Height(); break;
      case 7: Top = C.Top + DY; break;
      default: break;
    }
    C = Bounds(Left, Top, C.Width(), C.Height());
  }
}

void SizeRects(std::vector<TRect>& Rects, Integer W, Integer H)
{
  if (Rects.empty()) return;
  // A code of 1 or more is the size itself, -2 takes the smallest extent and -3 the largest:
  // widths 20, 50 and 35 give 20 or 50. For other codes the result goes unused, because the flags
  // below keep the old size.
  auto Target = [&](Integer Code, bool Width) {
    auto Extent = [Width](const TRect& R) { return Width ? R.Width() : R.Height(); };
    if (Code >= 1) return Code;
    Integer Result = Extent(Rects[0]);
    for (const TRect& R : Rects) {
      if (Code == -2) Result = std::min(Result, Extent(R));
      if (Code == -3) Result = std::max(Result, Extent(R));
    }
    return Result;
  };
  const bool One = Rects.size() == 1;
  const bool ChangeW = One ? W >= 1 : (W >= 1 || W == -2 || W == -3);
  const bool ChangeH = One ? H >= 1 : (H >= 1 || H == -2 || H == -3);
  // Both targets are fixed before the loop, since Target reads the rectangles that the loop
  // overwrites.
  const Integer TW = Target(W, true), TH = Target(H, false);
  for (TRect& R : Rects) R = Bounds(R.Left, R.Top, ChangeW ? TW : R.Width(), ChangeH ? TH : R.Height());
}

// ---------------------------------------------------------------------------------------------------
// The commands

// The parent a component is aligned within: a control's parent, the form for a non-visual component.
TComponent* TOCFormDesigner::LayoutParent(TComponent* Component)
{
  auto* Control = dynamic_cast<TControl*>(Component);
  if (Control && Control->Parent()) return Control->Parent();
  return Form();
}

// The first selected component decides the parent and is never dropped itself; others with a
// different layout parent leave the selection and the inspector.
void TOCFormDesigner::KeepSameParent()
{
  if (FSelection->Count() < 2) return;
  TComponent* Parent = LayoutParent(ComponentAt(FSelection.get(), 0));
  // Counting down keeps the indexes still to be visited valid after a Delete.
  for (Integer I = FSelection->Count() - 1; I >= 1; --I) {
    TComponent* C = ComponentAt(FSelection.get(), I);
    if (LayoutParent(C) == Parent) continue;
    FSelection->Delete(I);
    InspectorRemove(C);
  }
}

// A component that is neither a control nor has an icon gets an empty rectangle, which ApplyLayout
// writes nowhere.
TRect TOCFormDesigner::LayoutRect(TComponent* Component)
{
  if (auto* Control = dynamic_cast<TControl*>(Component)) return Control->BoundsRect();
  if (TComponentContainer* Icon = IconOf(Component)) return Icon->BoundsRect();
  return Rect(0, 0, 0, 0);
}

// The two vectors run in parallel, so Rects needs an entry for each component. Controls with
// unchanged bounds are not touched, and an icon takes only the position, never the size.
void TOCFormDesigner::ApplyLayout(const std::vector<TComponent*>& Components, const std::vector<TRect>& Rects)
{
  TPerforming Performing(*this);
  for (size_t I = 0; I < Components.size(); ++I) {
    const TRect& R = Rects[I];
    if (auto* Control = dynamic_cast<TControl*>(Components[I])) {
      if (R != Control->BoundsRect()) Control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    } else if (TComponentContainer* Icon = IconOf(Components[I])) {
      Icon->SetPosition(R.Left, R.Top);
    }
  }
}

// Common ending of the commands that hide the selection marks first; it runs after the new bounds
// are set, so that marks and handles are placed by them.
void TOCFormDesigner::EndLayout()
{
  ShowSelectionMarks();
  PlaceHandles();
  if (FSelection->Count() == 1)
    if (TComponentContainer* Icon = IconOf(ComponentAt(FSelection.get(), 0)); Icon && Icon->Handles())
      Icon->Handles()->PlaceHandles();
  Modified();
}

// The selection is narrowed to one parent before any rectangle is read, because positions in
// different parents have different origins and cannot be compared.
void TOCFormDesigner::AlignSelection(Byte H, Byte V)
{
  if (FSelection->Count() == 0) return;
  TUpdate Update(*this);
  ++FChangeCount;
  HideSelectionMarks();
  KeepSameParent();
  std::vector<TComponent*> Components;
  std::vector<TRect> Rects;
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    Components.push_back(ComponentAt(FSelection.get(), I));
    Rects.push_back(LayoutRect(Components.back()));
  }
  TPoint ParentSize{0, 0};
  if (auto* Parent = dynamic_cast<TControl*>(LayoutParent(Components[0])))
    ParentSize = {Parent->ClientWidth(), Parent->ClientHeight()};
  ArrangeRects(Rects, H, V, ParentSize);
  ApplyLayout(Components, Rects);
  EndLayout();
}

// Icons are left out, and a selection without controls returns before a change is counted. Mixed
// parents are allowed here, as only widths and heights are compared.
void TOCFormDesigner::SizeSelection(Integer W, Integer H)
{
  std::vector<TComponent*> Components;
  std::vector<TRect> Rects;
  for (Integer I = 0; I < FSelection->Count(); ++I)
    if (auto* Control = dynamic_cast<TControl*>(ComponentAt(FSelection.get(), I))) {
      Components.push_back(Control);
      Rects.push_back(Control->BoundsRect());
    }
  if (Components.empty()) return;
  TUpdate Update(*this);
  ++FChangeCount;
  HideSelectionMarks();
  SizeRects(Rects, W, H);
  ApplyLayout(Components, Rects);
  EndLayout();
}

// Works on all controls of the form, whatever is selected. Positions and the form's own size stay;
// at Factor 1.5 a 75 x 25 control becomes 112 x 38.
void TOCFormDesigner::ScaleControls(Extended Factor)
{
  TCustomForm* Form = DesignedForm();
  if (!Form) return;
  TUpdate Update(*this);
  ++FChangeCount;
  HideSelectionMarks();
  struct TScaler {
    Extended Factor;
    void Scale(TControl* Control)
    {
      // Children are scaled before the control that holds them, each once.
      if (auto* Windowed = dynamic_cast<TWinControl*>(Control))
        for (Integer I = 0; I < Windowed->ControlCount(); ++I) Scale(Windowed->Controls(I));
      Control->SetBounds(Control->Left(), Control->Top(), HalfEven(Control->Width() * Factor),
                         HalfEven(Control->Height() * Factor));
    }
  } Scaler{Factor};
  {
    // The inner block ends the performing state before EndLayout runs.
    TPerforming Performing(*this);
    for (Integer I = 0; I < Form->ControlCount(); ++I) Scaler.Scale(Form->Controls(I));
  }
  EndLayout();
}

// Each position is snapped on its own, so components with different parents can stay selected
// together; sizes are kept.
void TOCFormDesigner::AlignSelectionToGrid()
{
  if (FSelection->Count() == 0) return;
  TUpdate Update(*this);
  ++FChangeCount;
  HideSelectionMarks();
  std::vector<TComponent*> Components;
  std::vector<TRect> Rects;
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    TComponent* C = ComponentAt(FSelection.get(), I);
    TRect R = LayoutRect(C);
    Integer Left = R.Left, Top = R.Top;
    SnapValue(Left, FGridStepX);
    SnapValue(Top, FGridStepY);
    Components.push_back(C);
    Rects.push_back(Bounds(Left, Top, R.Width(), R.Height()));
  }
  ApplyLayout(Components, Rects);
  EndLayout();
}

// Controls are raised in selection order, so among siblings the last selected ends on top.
// Non-visual components are passed over, though the change is still counted.
void TOCFormDesigner::BringSelectionToFront()
{
  if (FSelection->Count() == 0) return;
  TUpdate Update(*this);
  ++FChangeCount;
  {
    TPerforming Performing(*this);
    for (Integer I = 0; I < FSelection->Count(); ++I)
      if (auto* Control = dynamic_cast<TControl*>(ComponentAt(FSelection.get(), I))) Control->BringToFront();
  }
  RaiseAuxiliaryWindows();
  if (FSelection->Count() > 1) ShowSelectionMarks();
  Modified();
}

// Mirrors BringSelectionToFront: the last selected sibling ends up lowest.
void TOCFormDesigner::SendSelectionToBack()
{
  if (FSelection->Count() == 0) return;
  TUpdate Update(*this);
  ++FChangeCount;
  {
    TPerforming Performing(*this);
    for (Integer I = 0; I < FSelection->Count(); ++I)
      if (auto* Control = dynamic_cast<TControl*>(ComponentAt(FSelection.get(), I))) Control->SendToBack();
  }
  RaiseAuxiliaryWindows();
  if (FSelection->Count() > 1) ShowSelectionMarks();
  Modified();
}
