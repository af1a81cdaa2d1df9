// ocfdes: the designer's gestures (clicks, bands, drags, the context menu), its keys, and inserting the
// palette's class. Windows only.
#include <algorithm>
#include <memory>

#include "designer/ocfdes.h"

#include "designer/ocax.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsDateTime.h"
#include "platform/widgets/Menus.h"

namespace {
TComponent* ComponentAt(const TList* List, Integer Index) { return static_cast<TComponent*>(List->Items(Index)); }

// Rect as the screen shows a control: its bounds from its parent's client origin.
TRect ScreenBounds(TControl* Control)
{
  TPoint Origin = Control->Parent() ? Control->Parent()->ClientToScreen({Control->Left(), Control->Top()})
                                    : TPoint{Control->Left(), Control->Top()};
  if (!Control->Parent() && dynamic_cast<TWinControl*>(Control)) Origin = Control->ClientOrigin();
  return Bounds(Origin.X, Origin.Y, Control->Width(), Control->Height());
}

TRect Normalized(TRect R)
{
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  return R;
}

bool Overlap(const TRect& A, const TRect& B)
{
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Screen helpers

TRect VisibleClientRect(TControl* Control)
{
  TRect Result = Rect(0, 0, 10000, 10000);
  auto Cut = [&](const TRect& R) {
    Result = Rect(std::max(Result.Left, R.Left), std::max(Result.Top, R.Top), std::min(Result.Right, R.Right),
                  std::min(Result.Bottom, R.Bottom));
  };
  TPoint Origin = Control->ClientOrigin();
  TRect Client = Control->ClientRect();
  Cut(Bounds(Origin.X, Origin.Y, Client.Width(), Client.Height()));
  for (TWinControl* Parent = Control->Parent(); Parent; Parent = Parent->Parent()) {
    TPoint P = Parent->ClientOrigin();
    TRect C = Parent->ClientRect();
    Cut(Bounds(P.X, P.Y, C.Width(), C.Height()));
    if (dynamic_cast<TCustomForm*>(Parent)) break;
  }
  if (Result.Right < Result.Left) Result.Right = Result.Left;
  if (Result.Bottom < Result.Top) Result.Bottom = Result.Top;
  return Result;
}

TRect CaptureInRect(TControl* Control)
{
  TRect R = VisibleClientRect(Control);
  RECT Clip{R.Left, R.Top, R.Right, R.Bottom};
  ClipCursor(&Clip);
  SetCaptureControl(Control);
  return R;
}

void ReleaseCaptureAndClip()
{
  SetCaptureControl(nullptr);
  ClipCursor(nullptr);
}

void SnapValue(Integer& V, Integer Step)
{
  if (Step <= 0) return;
  Integer Q = V / Step, R = V % Step;
  if (R < 0) {
    R += Step;
    --Q;
  }
  if (2 * R > Step || (2 * R == Step && (Q & 1))) ++Q;
  V = Q * Step;
}

void DrawXorFrame(HDC DC, TRect Rect)
{
  Rect = Normalized(Rect);
  if (Rect.Right == Rect.Left || Rect.Bottom == Rect.Top) return;
  int OldRop = SetROP2(DC, R2_XORPEN);
  HPEN Pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  HGDIOBJ OldPen = SelectObject(DC, Pen);
  HGDIOBJ OldBrush = SelectObject(DC, GetStockObject(NULL_BRUSH));
  Rectangle(DC, Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1);
  SelectObject(DC, OldBrush);
  SelectObject(DC, OldPen);
  DeleteObject(Pen);
  SetROP2(DC, OldRop);
  GdiFlush();
}

void DrawXorFrameScreen(const TRect& Rect)
{
  HDC DC = GetDC(nullptr);
  DrawXorFrame(DC, Rect);
  ReleaseDC(nullptr, DC);
}

void DrawXorFrameClipped(const TRect& Rect, const TRect& Clip)
{
  HDC DC = GetDC(nullptr);
  IntersectClipRect(DC, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
  DrawXorFrame(DC, Rect);
  ReleaseDC(nullptr, DC);
}

void TOCFormDesigner::SnapScreenRect(TRect& R)
{
  TCustomForm* Form = DesignedForm();
  if (!FSnapToGrid || !Form) return;
  TPoint O = Form->ClientOrigin();
  Integer Coords[4] = {R.Left - O.X, R.Top - O.Y, R.Right - O.X, R.Bottom - O.Y};
  SnapValue(Coords[0], FGridStepX);
  SnapValue(Coords[1], FGridStepY);
  SnapValue(Coords[2], FGridStepX);
  SnapValue(Coords[3], FGridStepY);
  R = Rect(Coords[0] + O.X, Coords[1] + O.Y, Coords[2] + O.X, Coords[3] + O.Y);
}

// ---------------------------------------------------------------------------------------------------
// The mouse

void TOCFormDesigner::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  OnDesignMouseDown(this, Button, Shift, X, Y);
  TUpdate Update(*this);
  TCustomForm* Form = DesignedForm();
  TComponent* Target = FMessageControl;
  if (FSelection->Count() == 0) Shift.Exclude(ssShift);

  if (Button == mbRight) {
    CancelMouseOperation();
    if (FSelection->Count() >= 2) {
      auto ParentOf = [Form](TComponent* C) -> TComponent* {
        auto* Control = dynamic_cast<TControl*>(C);
        return Control && Control != Form ? static_cast<TComponent*>(Control->Parent()) : Form;
      };
      TComponent* Keep = ParentOf(Target);
      std::vector<TComponent*> Others;
      for (Integer I = 0; I < FSelection->Count(); ++I)
        if (ParentOf(ComponentAt(FSelection.get(), I)) != Keep) Others.push_back(ComponentAt(FSelection.get(), I));
      for (TComponent* C : Others) {
        FSelection->Remove(C);
        InspectorRemove(C);
        DrawGrayMarks(C, false);
      }
      if (FSelection->Count() == 1) {
        DrawGrayMarks(ComponentAt(FSelection.get(), 0), false);
        ShowSingleHandles(ComponentAt(FSelection.get(), 0));
      }
    }
    return;
  }

  FInsertParent = AcceptingContainer(Target);
  // A part of a composite component selects the component.
  while (auto* Control = dynamic_cast<TControl*>(Target)) {
    if (Target == Form) break;
    TComponent* Owner = Target->Owner();
    TCustomForm* Sits = GetParentForm(Control);
    if (!Owner || Owner == static_cast<TComponent*>(Sits)) break;
    Target = Owner;
  }
  const bool InSelection = Target && Selected(Target);
  const bool Allowed = Target && CheckPermission(Target, dpSelect);
  const bool Selectable = Allowed && (InSelection || CanSelect(Target));
  if (Shift.Contains(ssCtrl) || (Allowed && !Shift.Contains(ssShift) && !InSelection)) ClearSelection();

  if (Shift.Contains(ssDouble) && !Shift.Contains(ssShift)) {
    EditComponent(Target ? Target : Form);
    return;
  }
  if (Target && Target == Form && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
    InspectorAdd(Form);
  } else if (Target && Target != Form && !Shift.Contains(ssCtrl) && ChosenClass.empty()) {
    const bool NoMove = FLocked || !CheckPermission(Target, dpMove);
    if (Selected(Target) && Shift.Contains(ssShift)) {
      RemoveFromSelection(Target);
    } else {
      if (Selectable && FSelection->Count() > 0) {
        AddToSelection(Target);
        FHandlesDeferred = false;
        // Hidden for the drag; a control that does not move keeps them.
        if (FSelection->Count() == 1 && FHandles->Control() == Target && !NoMove && !Shift.Contains(ssShift))
          FHandles->SetShowMode(smInvisible);
      } else if (Selectable) {
        InspectorAdd(Target);
        FSelection->Add(Target);
        if (NoMove) ShowSingleHandles(Target);
        else FHandlesDeferred = true;
      }
      if (FSelection->Count() == 0) return;
      FInsertParent = AcceptingContainer(Target);
    }
    if (Target != Form && static_cast<TComponent*>(FInsertParent) == Target) FInsertParent = FInsertParent->Parent();
    if (!FInsertParent) FInsertParent = Form;
    if (!NoMove && !Shift.Contains(ssShift) && FSelection->Count() > 0) {
      FClipRect = CaptureInRect(FInsertParent);
      BuildDragRects();
      FDragRectsHidden = true;
      FDragX = X;
      FDragY = Y;
      FDragging = true;
    }
    return;
  }
  // A rubber band: selecting or inserting.
  if (!FInsertParent) FInsertParent = Form;
  FClipRect = CaptureInRect(FInsertParent);
  FBandRect = Rect(X, Y, X, Y);
  FBanding = true;
}

void TOCFormDesigner::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  OnDesignMouseMove(this, Shift, X, Y);
  if (!FBanding && !FDragging) return;
  TUpdate Update(*this);
  X = std::clamp(X, FClipRect.Left, std::max(FClipRect.Left, FClipRect.Right - 1));
  Y = std::clamp(Y, FClipRect.Top, std::max(FClipRect.Top, FClipRect.Bottom - 1));
  if (FBanding) {
    TRect R = Rect(FBandRect.Left, FBandRect.Top, X, Y);
    SnapScreenRect(R);
    if (R == FBandRect) return;
    DrawBand();
    FBandRect = R;
    DrawBand();
    return;
  }
  Integer DX = X - FDragX, DY = Y - FDragY;
  if (FSnapToGrid) {
    SnapValue(DX, FGridStepX);
    SnapValue(DY, FGridStepY);
  }
  if (DX == 0 && DY == 0) return;
  if (FDragRectsHidden) FDragRectsHidden = false;
  else DrawDragRects();
  for (TRect& R : FDragRects) R = Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
  DrawDragRects();
  FDragX += DX;
  FDragY += DY;
}

void TOCFormDesigner::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  OnDesignMouseUp(this, Button, Shift, X, Y);
  {
    TUpdate Update(*this);
    if (FBanding) EndBand();
    else if (FDragging) EndDrag();
  }
  // The menu shows once the gesture is reported: the inspector has the selection the menu acts on.
  if (Button == mbRight) ShowContextMenu(X, Y);
}

void TOCFormDesigner::BuildDragRects()
{
  TCustomForm* Form = DesignedForm();
  FDragRects.clear();
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    TComponent* C = ComponentAt(FSelection.get(), I);
    if (auto* Control = dynamic_cast<TControl*>(C)) {
      FDragRects.push_back(ScreenBounds(Control));
    } else if (TComponentContainer* Icon = IconOf(C)) {
      TPoint P = Form->ClientToScreen({Icon->Left(), Icon->Top()});
      FDragRects.push_back(Bounds(P.X, P.Y, IconSize, IconSize));
    } else {
      FDragRects.push_back(Rect(0, 0, 0, 0));
    }
  }
}

void TOCFormDesigner::DrawDragRects()
{
  for (const TRect& R : FDragRects) DrawXorFrameClipped(R, FClipRect);
}

void TOCFormDesigner::DrawBand() { DrawXorFrameScreen(FBandRect); }

void TOCFormDesigner::PaintDeferred()
{
  if (!FPaintDeferred) return;
  FPaintDeferred = false;
  if (TCustomForm* Form = DesignedForm()) Form->Invalidate();
}

void TOCFormDesigner::EndBand()
{
  FBanding = false;
  DrawBand();
  ReleaseCaptureAndClip();
  PaintDeferred();
  FBandRect = Normalized(FBandRect);
  if (!ChosenClass.empty()) {
    InsertChosenComponent(false);
    return;
  }
  TCustomForm* Form = DesignedForm();
  TWinControl* Parent = FInsertParent ? FInsertParent : Form;
  HideSingleHandles();
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Control = Parent->Controls(I);
    if (Selected(Control) || !CanSelect(Control)) continue;
    TPoint O = Control->ClientOrigin();
    if (!Overlap(Bounds(O.X, O.Y, Control->ClientWidth(), Control->ClientHeight()), FBandRect)) continue;
    InspectorAdd(Control);
    FSelection->Add(Control);
  }
  if (Parent == Form) {
    for (Integer I = 0; I < FIcons->Count(); ++I) {
      auto* Icon = static_cast<TComponentContainer*>(FIcons->Items(I));
      TPoint P = Form->ClientToScreen({Icon->Left(), Icon->Top()});
      if (!Overlap(Bounds(P.X, P.Y, IconSize, IconSize), FBandRect) || Selected(Icon->Component()) ||
          !CanSelect(Icon->Component()))
        continue;
      InspectorAdd(Icon->Component());
      FSelection->Add(Icon->Component());
    }
  }
  if (FSelection->Count() == 1) ShowSingleHandles(ComponentAt(FSelection.get(), 0));
  if (FInspectorSelection->Count() > 1) InspectorRemove(Form);
  ShowSelectionMarks();
}

void TOCFormDesigner::EndDrag()
{
  TCustomForm* Form = DesignedForm();
  ReleaseCaptureAndClip();
  if (!FDragRectsHidden) DrawDragRects();
  PaintDeferred();
  bool Moved = false;
  if (FSelection->Count() > 0 && Integer(FDragRects.size()) == FSelection->Count()) {
    auto Origin = [&](TComponent* C) -> TPoint {
      if (auto* Control = dynamic_cast<TControl*>(C)) {
        TRect B = ScreenBounds(Control);
        return {B.Left, B.Top};
      }
      if (TComponentContainer* Icon = IconOf(C)) return Form->ClientToScreen({Icon->Left(), Icon->Top()});
      return {0, 0};
    };
    TPoint First = Origin(ComponentAt(FSelection.get(), 0));
    if (FDragRects[0].Left != First.X || FDragRects[0].Top != First.Y) {
      Moved = true;
      ++FChangeCount;
      TPerforming Performing(*this);
      for (Integer I = 0; I < FSelection->Count(); ++I) {
        TComponent* C = ComponentAt(FSelection.get(), I);
        TPoint O = Origin(C);
        Integer DX = FDragRects[size_t(I)].Left - O.X, DY = FDragRects[size_t(I)].Top - O.Y;
        if (auto* Control = dynamic_cast<TControl*>(C))
          Control->SetBounds(Control->Left() + DX, Control->Top() + DY, Control->Width(), Control->Height());
        else if (TComponentContainer* Icon = IconOf(C))
          Icon->SetPosition(Icon->Left() + DX, Icon->Top() + DY);
      }
    }
  }
  FDragRects.clear();
  FDragging = false;
  if (FSelection->Count() == 1) {
    TComponent* C = ComponentAt(FSelection.get(), 0);
    if (FHandlesDeferred) {
      FHandlesDeferred = false;
      ShowSingleHandles(C);
    } else if (FHandles->Control() == C) {
      FHandles->SetShowMode(smActive);
    }
    if (TComponentContainer* Icon = IconOf(C)) {
      if (!Icon->Handles()) Icon->ShowHandles(this);
      Icon->Handles()->PlaceHandles();
    }
    if (FHandles->Control() == C) {
      FHandles->SetShowMode(FLocked ? smInActive : smActive);
      FHandles->SetSizable(!FLocked && CheckPermission(C, dpResize));
      FHandles->PlaceHandles();
    }
  } else {
    ShowSelectionMarks();
  }
  if (Moved) Modified();
}

void TOCFormDesigner::CancelMouseOperation()
{
  const bool Gesture = FBanding || FDragging;
  if (FDragging) {
    if (!FDragRectsHidden) DrawDragRects();
    FDragRects.clear();
    FDragging = false;
    if (FHandlesDeferred && FSelection->Count() > 0) {
      FHandlesDeferred = false;
      ShowSingleHandles(ComponentAt(FSelection.get(), 0));
    }
    if (FHandles->Visible() && FHandles->Control()) {
      FHandles->SetShowMode(FLocked ? smInActive : smActive);
      FHandles->SetSizable(!FLocked && CheckPermission(FHandles->Control(), dpResize));
    }
    ShowSelectionMarks();
  }
  if (FBanding) {
    FBanding = false;
    DrawBand();
  }
  // Only the gesture's own capture goes: a control handling a click itself takes the mouse next.
  if (Gesture) ReleaseCaptureAndClip();
  PaintDeferred();
}

void TOCFormDesigner::ShowContextMenu(Integer X, Integer Y)
{
  std::unique_ptr<TComponentEditor> Editor;
  if (FSelection->Count() < 2 && FMessageControl) Editor = GetComponentEditor(FMessageControl, this);
  FComponentEditor.reset();
  if (FPopupMenu && FPopupMenu->OnPopup().Assigned()) FPopupMenu->OnPopup()(FPopupMenu);
  BuildComponentMenu(FPopupMenu, FDesignMenu.get(), std::move(Editor));
  FDesignMenu->SetPopupComponent(FMessageControl);
  FDesignMenu->Popup(X, Y);
}

void TOCFormDesigner::HandlesValidateRect(TObject*, TRect& Rect) { SnapScreenRect(Rect); }

void TOCFormDesigner::HandlesSizeChanged(TObject*, Integer, Integer)
{
  ++FChangeCount;
  Modified();
}

// ---------------------------------------------------------------------------------------------------
// The keyboard

void TOCFormDesigner::KeyDown(Word& Key, TShiftState Shift)
{
  if (FUpdateCount > 0) return;
  // A gesture under way holds the selection: only Escape acts on it, ending it.
  if (FBanding || FDragging || FHandles->Sizing()) {
    if (Key == VK_ESCAPE) {
      if (FHandles->Sizing()) FHandles->CancelSizing();
      else CancelMouseOperation();
    }
    return;
  }
  OnDesignKeyDown(this, Key, Shift);
  const bool WithShift = Shift.Contains(ssShift), WithCtrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
      const Integer DX = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0;
      const Integer DY = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
      if (WithShift) SizeSelectionBy(DX, DY);
      else if (WithCtrl) MoveSelectionBy(DX, DY);
      else SelectNeighbour(Key);
      break;
    }
    case VK_INSERT:
      if (WithShift) PasteSelection();
      else if (WithCtrl) CopySelection();
      break;
    case VK_DELETE:
      if (FSelection->Count() == 0) break;
      if (WithShift) CutSelection();
      else DeleteSelection();
      break;
    case VK_RETURN: SendCommand(OCM_SHOWINSPECTOR); break;
    case VK_ESCAPE: SelectParent(); break;
    case VK_BACK: break;  // Alt+Backspace and Alt+Shift+Backspace: undo and redo, which keep nothing
    default: break;
  }
}

void TOCFormDesigner::MoveSelectionBy(Integer DX, Integer DY)
{
  if (FLocked) return;
  std::vector<TComponent*> List = PermittedSelection(dpMove);
  if (List.empty()) Abort();
  TUpdate Update(*this);
  ++FChangeCount;
  {
    TPerforming Performing(*this);
    for (TComponent* C : List) {
      if (auto* Control = dynamic_cast<TControl*>(C))
        Control->SetBounds(Control->Left() + DX, Control->Top() + DY, Control->Width(), Control->Height());
      else if (TComponentContainer* Icon = IconOf(C))
        Icon->SetPosition(Icon->Left() + DX, Icon->Top() + DY);
    }
  }
  if (FSelection->Count() > 1) ShowSelectionMarks();
  else {
    PlaceHandles();
    if (TComponentContainer* Icon = FSelection->Count() == 1 ? IconOf(ComponentAt(FSelection.get(), 0)) : nullptr;
        Icon && Icon->Handles())
      Icon->Handles()->PlaceHandles();
  }
  Modified();
}

void TOCFormDesigner::SizeSelectionBy(Integer DW, Integer DH)
{
  if (FLocked) return;
  std::vector<TComponent*> List = PermittedSelection(dpResize);
  if (List.empty()) Abort();
  TUpdate Update(*this);
  ++FChangeCount;
  {
    TPerforming Performing(*this);
    for (TComponent* C : List)
      if (auto* Control = dynamic_cast<TControl*>(C))
        Control->SetBounds(Control->Left(), Control->Top(), Control->Width() + DW, Control->Height() + DH);
  }
  if (FSelection->Count() > 1) ShowSelectionMarks();
  else PlaceHandles();
  Modified();
}

void TOCFormDesigner::SelectParent()
{
  {
    TUpdate Update(*this);
    if (!FDragging && FSelection->Count() > 0) {
      TComponent* First = ComponentAt(FSelection.get(), 0);
      if (auto* Control = dynamic_cast<TControl*>(First); Control && Control->Parent())
        SelectComponent(Control->Parent());
      else
        ClearSelection();
    }
  }
  CancelMouseOperation();
}

void TOCFormDesigner::SelectNeighbourAbove() { SelectNeighbour(VK_UP); }
void TOCFormDesigner::SelectNeighbourBelow() { SelectNeighbour(VK_DOWN); }
void TOCFormDesigner::SelectNeighbourLeft() { SelectNeighbour(VK_LEFT); }
void TOCFormDesigner::SelectNeighbourRight() { SelectNeighbour(VK_RIGHT); }

// The nearest component in Direction (a VK_ arrow) from the first selected one, along that axis alone:
// among its container's controls, then, when that is the form, among the icons (in the form's coordinates).
void TOCFormDesigner::SelectNeighbour(Integer Direction)
{
  if (FSelection->Count() == 0) return;
  TCustomForm* Form = DesignedForm();
  TComponent* Reference = ComponentAt(FSelection.get(), 0);
  TWinControl* Container = Form;
  Integer Start = 0, Size = IconSize;  // the reference along the axis
  const bool Vertical = Direction == VK_UP || Direction == VK_DOWN;
  if (auto* Control = dynamic_cast<TControl*>(Reference)) {
    if (Control->Parent()) Container = Control->Parent();
    Start = Vertical ? Control->Top() : Control->Left();
    Size = Vertical ? Control->Height() : Control->Width();
  } else if (TComponentContainer* Icon = IconOf(Reference)) {
    Start = Vertical ? Icon->Top() : Icon->Left();
  } else {
    return;
  }
  const Integer End = Start + Size;
  const bool Backward = Direction == VK_UP || Direction == VK_LEFT;
  TComponent* Found = nullptr;
  if (Backward) {
    Integer Best = 0;  // the far edge found, above 0
    for (Integer I = 0; I < Container->ControlCount(); ++I) {
      TControl* C = Container->Controls(I);
      Integer Edge = Vertical ? C->Top() + C->Height() : C->Left() + C->Width();
      if (Edge < Start && Edge > 0 && Edge > Best) {
        Best = Edge;
        Found = C;
      }
    }
    for (Integer I = 0; Container == Form && I < FIcons->Count(); ++I) {
      auto* Icon = static_cast<TComponentContainer*>(FIcons->Items(I));
      Integer Edge = (Vertical ? Icon->Top() : Icon->Left()) + IconSize;
      if (Edge > Best && Edge < Start) {
        Best = Edge;
        Found = Icon->Component();
      }
    }
  } else {
    Integer Best = 100000;  // the near edge found, past the reference
    for (Integer I = 0; I < Container->ControlCount(); ++I) {
      TControl* C = Container->Controls(I);
      Integer Edge = Vertical ? C->Top() : C->Left();
      if (Edge > End && Edge < Best) {
        Best = Edge;
        Found = C;
      }
    }
    for (Integer I = 0; Container == Form && I < FIcons->Count(); ++I) {
      auto* Icon = static_cast<TComponentContainer*>(FIcons->Items(I));
      Integer Edge = Vertical ? Icon->Top() : Icon->Left();
      if (Edge < Best && Edge > End) {
        Best = Edge;
        Found = Icon->Component();
      }
    }
  }
  if (Found) SelectComponent(Found);
}

// ---------------------------------------------------------------------------------------------------
// Deleting and selecting all

void TOCFormDesigner::DeleteSelection()
{
  std::vector<TComponent*> List = PermittedSelection(dpDelete);
  if (FBusy || !(FPermissions & dpbDelete) || List.empty()) return;
  TFlagScope Busy(FBusy, true);
  HideSingleHandles();
  TPerforming Performing(*this);
  TUpdate Update(*this);
  ++FChangeCount;
  // A component freed with another (a control with its parent) leaves the list as it goes.
  std::vector<TComponent*>* OldWork = FWorkList;
  FWorkList = &List;
  try {
    while (!List.empty()) {
      TComponent* C = List.back();
      List.pop_back();
      if (TComponentContainer* Icon = IconOf(C)) {
        FIcons->Remove(Icon);
        delete Icon;
      }
      FSelection->Remove(C);
      InspectorRemove(C);
      C->Destroying();
      delete C;
    }
  } catch (...) {
    FWorkList = OldWork;
    throw;
  }
  FWorkList = OldWork;
  FHandlesDeferred = false;
  if (FSelection->Count() == 0) SelectDefault();
  else ShowSelectionMarks();
  Modified();
}

void TOCFormDesigner::SelectAll()
{
  TCustomForm* Form = DesignedForm();
  if (!Form) return;
  TUpdate Update(*this);
  for (Integer I = 0; I < Form->ControlCount(); ++I) AddToSelection(Form->Controls(I));
  for (Integer I = 0; I < FIcons->Count(); ++I)
    AddToSelection(static_cast<TComponentContainer*>(FIcons->Items(I))->Component());
}

// ---------------------------------------------------------------------------------------------------
// Inserting the palette's class

void TOCFormDesigner::SetChosenClass(const String& ClassName) { ChosenClass = ClassName; }

void TOCFormDesigner::InsertComponentAtCenter(const String& ClassName)
{
  TCustomForm* Form = DesignedForm();
  if (!Form) return;
  ChosenClass = ClassName;
  TPoint P = Form->ClientToScreen({(Form->ClientWidth() - IconSize) / 2, (Form->ClientHeight() - IconSize) / 2});
  FBandRect = Rect(P.X, P.Y, P.X, P.Y);
  FInsertParent = FSelection->Count() > 0 ? AcceptingContainer(ComponentAt(FSelection.get(), 0)) : Form;
  InsertChosenComponent(true);
}

void TOCFormDesigner::InsertChosenComponent(bool AtCentre)
{
  TCustomForm* Form = DesignedForm();
  if (!Form) return;
  if (!FInsertParent) FInsertParent = Form;
  if (!(FPermissions & dpbInsert) || !CheckPermission(FInsertParent, dpInsert)) return;
  // A copy: the bus hears of the new component while it is made, and the palette empties the choice then.
  const String Chosen = ChosenClass;
  TClass Class = GetClass(Chosen);
  // An ActiveX control's class identifier in braces is the ActiveX host's to insert.
  TGUID AxClass{};
  const bool ActiveX =
      !Chosen.empty() && Chosen[0] == '{' && TryStringToGUID(Chosen, AxClass) && !(AxClass == TGUID{});
  if (!ActiveX && (!Class || !Class->InheritsFrom(TComponent::StaticClass()))) return;
  TUpdate Update(*this);
  ++FChangeCount;
  const bool WasFirst = FNoHandlesYet;
  TPoint O = FInsertParent->ClientOrigin();
  const TRect R = Rect(FBandRect.Left - O.X, FBandRect.Top - O.Y, FBandRect.Right - O.X, FBandRect.Bottom - O.Y);
  TComponent* Component = nullptr;
  {
    TFlagScope Inserting(FInserting, true);
    TComponent* Owner = FComponentOwner ? FComponentOwner : Form;
    Component = ActiveX ? TOCOLEControl::CreateForClass(Owner, AxClass) : TComponentClass(Class).Create(Owner);
    try {
      Component->SetName(UniqueName(
          (ActiveX ? static_cast<TOCOLEControl*>(Component)->GetOleClassName() : Chosen).substr(1)));
      ClearSelection();
      if (auto* Control = dynamic_cast<TControl*>(Component)) {
        TPerforming Performing(*this);
        if (R.Width() > 10 && R.Height() > 10) Control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        else Control->SetBounds(R.Left, R.Top, Control->Width(), Control->Height());
        if (AtCentre)
          Control->SetBounds(std::max(0, (FInsertParent->ClientWidth() - Control->Width()) / 2),
                             std::max(0, (FInsertParent->ClientHeight() - Control->Height()) / 2),
                             Control->Width(), Control->Height());
        Control->SetParent(FInsertParent);
        Control->BringToFront();
      } else {
        TPoint At = Form->ScreenToClient({FBandRect.Left, FBandRect.Top});
        AddIcon(Component, At.X, At.Y);
      }
      AddToSelection(Component);
    } catch (...) {
      // The half-made component goes again: nothing of it stays on the form.
      TPerforming Performing(*this);
      delete Component;
      throw;
    }
  }
  RaiseAuxiliaryWindows();
  if (auto* Picker = dynamic_cast<TDateTimePicker*>(Component); WasFirst && Picker) {
    TPerforming Performing(*this);
    Picker->RecreateWnd();
  }
  Modified();
}
