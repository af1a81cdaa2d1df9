// ocfdes: the designer object, its activation, message routing, updates, selection, gray marks, icons,
// the grid and the bus commands. Windows only.
#include "platform/classes/TypInfo.h"
#include "designer/ocfdes.h"

#include "designer/ocax.h"

#include <algorithm>
#include <exception>

#include "designer/AligUnit.h"
#include "designer/UseUnit.h"
#include "designer/dAlign.h"
#include "designer/dSize.h"
#include "designer/dscale.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

// Counts the designers that are active. SetActive raises it on activation and lowers it on
// deactivation, and the one that brings it back to zero sends OCM_HIDEINSPECTOR, so the inspector
// stays up while another designer is still active.
Integer ActiveDesignerCount = 0;

// Ties each bus message to its handler. Except for CMAlignPalette, the handlers first ask
// CanHandleCommand, so a message that reaches a designer behind another form does nothing there.
CORVANE_PUBLISHED(TOCFormDesigner, C)
{
  C.Message(OCM_PASTE, &TOCFormDesigner::CMPaste);
  C.Message(OCM_COPY, &TOCFormDesigner::CMCopy);
  C.Message(OCM_DELETE, &TOCFormDesigner::CMDelete);
  C.Message(OCM_SELECTALL, &TOCFormDesigner::CMSelectAll);
  C.Message(OCM_CUT, &TOCFormDesigner::CMCut);
  C.Message(OCM_ALIGNSELECTION, &TOCFormDesigner::CMAlignSelection);
  C.Message(OCM_ALIGNDIALOG, &TOCFormDesigner::CMAlignDialog);
  C.Message(OCM_SIZEDIALOG, &TOCFormDesigner::CMSizeDialog);
  C.Message(OCM_SCALEDIALOG, &TOCFormDesigner::CMScaleDialog);
  C.Message(OCM_TABORDER, &TOCFormDesigner::CMTabOrder);
  C.Message(OCM_CREATIONORDER, &TOCFormDesigner::CMCreationOrder);
  C.Message(OCM_ALIGNPALETTE, &TOCFormDesigner::CMAlignPalette);
  C.Message(OCM_ALIGNTOGRID, &TOCFormDesigner::CMAlignToGrid);
  C.Message(OCM_BRINGTOFRONT, &TOCFormDesigner::CMBringToFront);
  C.Message(OCM_SENDTOBACK, &TOCFormDesigner::CMSendToBack);
  C.Message(OCM_LOCKCONTROLS, &TOCFormDesigner::CMLockControls);
  C.Message(OCM_READONLY, &TOCFormDesigner::CMReadOnly);
}

// Remembers how many exceptions are in flight on entry. The destructor compares against this
// number, so a guard that is itself used during some outer unwinding still counts as leaving
// normally when nothing new was thrown.
TOCFormDesigner::TUpdate::TUpdate(TOCFormDesigner& Designer) : D(Designer), Exceptions(std::uncaught_exceptions())
{
  D.BeginUpdate();
}

// EndUpdate raises events whose handlers may throw. Destructors are noexcept by default and such
// an exception would end the program, hence noexcept(false).
TOCFormDesigner::TUpdate::~TUpdate() noexcept(false)
{
  if (std::uncaught_exceptions() == Exceptions) {
    D.EndUpdate();
    return;
  }
  // The scope is being left by an exception, and a second one escaping now would call
  // std::terminate. EndUpdate lowers the count before it calls anything that can throw, so updates
  // stay balanced even when its exception is swallowed.
  try {
    D.EndUpdate();
  } catch (...) {
  }
}

namespace {
// The lists hold void pointers. Going through TComponent* on the way in and out, here and in
// ComponentAt, keeps the address the same for one object; a void* taken straight from a derived
// pointer could differ and IndexOf would miss it.
void* Item(TComponent* Component) { return static_cast<void*>(Component); }
TComponent* ComponentAt(const TList* List, Integer Index) { return static_cast<TComponent*>(List->Items(Index)); }

// Screen position of the message being handled. Both halves are read as signed, because a monitor
// left of or above the primary one has negative coordinates: a low word of 0xFFF6 is X = -10, not
// 65526.
TPoint MessagePos()
{
  DWORD Pos = GetMessagePos();
  return {SmallInt(LOWORD(Pos)), SmallInt(HIWORD(Pos))};
}

// The window a control's gray marks are drawn into and their rectangle there: a windowed control's own
// client area, or a graphic control's bounds in its parent.
bool MarksPlace(TControl* Control, HWND& Wnd, TRect& Area)
{
  if (auto* Windowed = dynamic_cast<TWinControl*>(Control)) {
    // A window that has no handle yet or is not visible has nowhere to draw, so callers get false
    // and leave Wnd and Area unused.
    if (!Windowed->HandleAllocated() || !IsWindowVisible(Windowed->Handle())) return false;
    Wnd = Windowed->Handle();
    Area = Windowed->ClientRect();
    return true;
  }
  TWinControl* Parent = Control->Parent();
  if (!Parent || !Parent->HandleAllocated() || !IsWindowVisible(Parent->Handle())) return false;
  if (!Control->Visible() && Control->ControlStyle().Contains(csNoDesignVisible)) return false;
  Wnd = Parent->Handle();
  Area = Control->BoundsRect();
  return true;
}

// The eight mark squares of a W x H area at Origin: corners and edge midpoints.
std::vector<TRect> MarkSquares(const TRect& Area)
{
  const Integer W = Area.Width(), H = Area.Height();
  std::vector<TRect> Squares;
  // Offsets are relative to the area and the centre is skipped. With a HandleSize of 5, a 45 x 25
  // area gives X of 0, 20, 40 and Y of 0, 10, 20: nine pairs, less (20, 10), leaves eight squares.
  for (Integer Y : {0, (H - HandleSize) / 2, H - HandleSize})
    for (Integer X : {0, (W - HandleSize) / 2, W - HandleSize}) {
      if (X == (W - HandleSize) / 2 && Y == (H - HandleSize) / 2) continue;
      Squares.push_back(Bounds(Area.Left + X, Area.Top + Y, HandleSize, HandleSize));
    }
  return Squares;
}

// The grid strip's tiles over Rect, around the opaque graphic controls of Form that hide the grid.
void SplitAroundOpaque(TCustomForm* Form, Integer From, const TRect& Area, std::vector<TRect>& Out)
{
  // Ends the recursion for empty pieces. They arise when a control reaches past an edge of the
  // area, such as one with B.Left at or before Area.Left, which leaves nothing to its left.
  if (Area.Right <= Area.Left || Area.Bottom <= Area.Top) return;
  for (Integer I = From; I < Form->ControlCount(); ++I) {
    TControl* Control = Form->Controls(I);
    // Windowed controls have a surface of their own, so the form's grid is not split around them.
    if (dynamic_cast<TWinControl*>(Control)) continue;
    if (!Control->ControlStyle().Contains(csOpaque) || Control->ControlStyle().Contains(csNoDesignVisible)) continue;
    // The first control that overlaps cuts the area into four pieces. For an area of
    // (0,0)-(100,100) and a control at (20,30)-(60,50) they are (0,0)-(20,100), (20,0)-(60,30),
    // (60,0)-(100,100) and (20,50)-(60,100). Each piece goes on from I + 1, because the earlier
    // controls were already found not to touch the whole area or were passed over.
    TRect B = Control->BoundsRect();
    if (B.Left >= Area.Right || B.Right <= Area.Left || B.Top >= Area.Bottom || B.Bottom <= Area.Top) continue;
    // Left of, above, right of and below the control.
    SplitAroundOpaque(Form, I + 1, Rect(Area.Left, Area.Top, B.Left, Area.Bottom), Out);
    SplitAroundOpaque(Form, I + 1, Rect(std::max(B.Left, Area.Left), Area.Top, std::min(B.Right, Area.Right), B.Top),
                      Out);
    SplitAroundOpaque(Form, I + 1, Rect(B.Right, Area.Top, Area.Right, Area.Bottom), Out);
    SplitAroundOpaque(Form, I + 1,
                      Rect(std::max(B.Left, Area.Left), B.Bottom, std::min(B.Right, Area.Right), Area.Bottom), Out);
    return;
  }
  Out.push_back(Area);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Life

TOCFormDesigner::TOCFormDesigner()
    : FSelection(std::make_unique<TList>()),
      FSelectionSnapshot(std::make_unique<TList>()),
      FDesignMenu(std::make_unique<TPopupMenu>(nullptr)),
      FIcons(std::make_unique<TList>()),
      FInspectorSelection(std::make_unique<TList>()),
      FInspectorSnapshot(std::make_unique<TList>()),
      FMethodNames(std::make_unique<TStringList>())
{
  FHandles = std::make_unique<TControlHandles>(this);
  FHandles->OnValidateRect = Bind<&TOCFormDesigner::HandlesValidateRect>(this);
  // Registered last, when the lists and the handles exist, since a bus command may use them as
  // soon as the designer is listening.
  RegisterListener(this);
}

TOCFormDesigner::~TOCFormDesigner()
{
  // Taken off the bus first, so that no command can arrive while the parts it would use are being
  // torn down.
  UnregisterListener(this);
  try {
    // Runs while the lists and handles still exist. An exception must not leave the destructor, so
    // it is dropped and the clean-up below goes on.
    SetActive(false);
  } catch (...) {
  }
  // From here on Notification still forgets components that go, but no longer raises
  // OnComponentRemoved.
  FDestroying = true;
  // SetActive(false) leaves the form's designer hook in place. It is cleared here, but not when
  // another designer has taken the form over in the meantime.
  if (TCustomForm* Form = DesignedForm(); Form && Form->Designer() == static_cast<IDesignerHook*>(this))
    Form->SetDesigner(nullptr);
  // Deletes icons that are still there if SetActive threw before it got to them. The list holds
  // plain pointers and frees nothing itself.
  for (Integer I = FIcons->Count() - 1; I >= 0; --I) delete static_cast<TComponentContainer*>(FIcons->Items(I));
  FIcons->Clear();
  FComponentEditor.reset();
  FHandles.reset();
}

TCustomForm* TOCFormDesigner::DesignedForm() const { return dynamic_cast<TCustomForm*>(Form()); }

void TOCFormDesigner::SetActive(bool Value)
{
  if (FActive == Value) return;
  TCustomForm* Form = DesignedForm();
  {
    // Holds events back until the inner block closes, so that clearing or making the selection is
    // reported once, after the whole switch.
    TUpdate Update(*this);
    if (Value) {
      // Putting the form into design mode or showing the inspector may activate another window.
      // The window that was active is noted here and activated again below if it is still visible.
      HWND Before = GetActiveWindow();
      FActive = true;
      if (Form) {
        Form->SetDesigner(this);
        SetComponentDesigning(Form, true);
      }
      RebuildIcons();
      SendCommand(OCM_SHOWINSPECTOR);
      ++ActiveDesignerCount;
      if (Before && IsWindowVisible(Before) && GetActiveWindow() != Before) SetActiveWindow(Before);
      // The form goes to the inspector as the starting selection. It runs inside the update, so
      // the inspector hears of it when the block ends.
      if (Form) SelectComponent(Form);
    } else {
      if (--ActiveDesignerCount == 0) SendCommand(OCM_HIDEINSPECTOR);
      // A drag or a rubber band works on the selection and the form, so it has to end before these
      // are cleared.
      CancelMouseOperation();
      ClearSelection();
      for (Integer I = FIcons->Count() - 1; I >= 0; --I) delete static_cast<TComponentContainer*>(FIcons->Items(I));
      FIcons->Clear();
      FPendingIcons.clear();
      FHandles->SetVisible(false);
      FHandles->SetControl(nullptr);
      if (Form) SetComponentDesigning(Form, false);
      // Cleared before the update closes. EndUpdate then finds the designer inactive and raises no
      // selection event, though a pending modification is still reported.
      FActive = false;
    }
  }
  if (Form) Form->Invalidate();
}

void TOCFormDesigner::SetShowGrid(bool Value)
{
  if (FShowGrid == Value) return;
  FShowGrid = Value;
  if (TCustomForm* Form = DesignedForm()) Form->Invalidate();
}

void TOCFormDesigner::SetGridStepX(Integer Value)
{
  // The value is clamped before it is compared, so 300 on a step of 255 changes nothing. The lower
  // bound matters to PaintGrid, which takes X modulo this step: zero would divide by zero.
  TGridStep Step = TGridStep(std::clamp<Integer>(Value, 2, 255));
  if (FGridStepX == Step) return;
  FGridStepX = Step;
  if (TCustomForm* Form = DesignedForm()) Form->Invalidate();
}

void TOCFormDesigner::SetGridStepY(Integer Value)
{
  // Same range as the X step. PaintGrid adds this step to move from dot to dot, and a step of zero
  // would keep that loop from ending.
  TGridStep Step = TGridStep(std::clamp<Integer>(Value, 2, 255));
  if (FGridStepY == Step) return;
  FGridStepY = Step;
  if (TCustomForm* Form = DesignedForm()) Form->Invalidate();
}

void TOCFormDesigner::SetShowCaptions(bool Value)
{
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  // Existing icons are changed and placed again one by one; icons made later take the setting in
  // AddIcon.
  for (Integer I = 0; I < FIcons->Count(); ++I) {
    auto* Icon = static_cast<TComponentContainer*>(FIcons->Items(I));
    Icon->SetShowCaption(Value);
    Icon->Place();
  }
}

void TOCFormDesigner::SetLocked(bool Value)
{
  if (FLocked == Value) return;
  FLocked = Value;
  if (FHandles->Visible()) FHandles->SetShowMode(Value ? smInActive : smActive);
}

void TOCFormDesigner::SetComponentOwner(TComponent* Value) { FComponentOwner = Value; }

void TOCFormDesigner::SetModified(bool Value)
{
  FModifiedFlag = Value;
  // GetModified is true for either the flag or a positive change count, so clearing the flag alone
  // could leave the designer modified.
  if (!Value) FChangeCount = 0;
}

bool TOCFormDesigner::GetModified() { return FModifiedFlag || FChangeCount > 0; }

// Reached by WM_CLOSE on the designed form. The form is not destroyed here: it is hidden if
// FHideOnClose asks for it, and OnClose is raised either way.
void TOCFormDesigner::CloseForm()
{
  if (FHideOnClose)
    if (TCustomForm* Form = DesignedForm(); Form && Form->HandleAllocated()) ShowWindow(Form->Handle(), SW_HIDE);
  OnClose(this);
}

// Turning read-only off grants both delete and insert, whatever was granted before it was turned
// on.
void TOCFormDesigner::SetReadOnly(bool Value) { FPermissions = Value ? 0 : Byte(dpbDelete | dpbInsert); }

// Both bits must be clear. A designer that may delete but not insert does not count as read-only.
bool TOCFormDesigner::GetReadOnly() { return (FPermissions & (dpbDelete | dpbInsert)) == 0; }

void TOCFormDesigner::UseUnit() {}

void ShowObjectInspector() { SendCommand(OCM_SHOWINSPECTOR); }

// ---------------------------------------------------------------------------------------------------
// Modification and updates

void TOCFormDesigner::Modified()
{
  // During an update the change is just noted, and EndUpdate calls this again when the count is
  // back to zero. Ten changes within one update so give one OnModified.
  if (FUpdateCount > 0) {
    FModifiedPending = true;
    return;
  }
  FModifiedPending = false;
  // Set before the bus hears of the change: the main window's Save button asks for it then.
  SetModified(true);
  TFDesigner::Modified();
  OnModified(this);
}

void TOCFormDesigner::BeginUpdate()
{
  // Updates nest, and only the outermost one takes the snapshots that EndUpdate compares with. The
  // inspector list starts afresh from GetSelectionList(), so later additions and removals work on
  // the selection as it stands now.
  if (FUpdateCount == 0) {
    CopyList(FSelection.get(), FSelectionSnapshot.get());
    CopyList(GetSelectionList(), FInspectorSelection.get());
    CopyList(FInspectorSelection.get(), FInspectorSnapshot.get());
    FInspectorChanged = false;
  }
  ++FUpdateCount;
}

void TOCFormDesigner::EndUpdate()
{
  // A call without a matching BeginUpdate is ignored, so the count cannot go below zero.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount > 0) return;
  // Icons come before marks, because DrawPendingMarks marks a selected non-visual component
  // through its icon. The count is already zero, so both can draw straight away.
  ProcessPendingIcons();
  DrawPendingMarks();
  if (FActive) {
    // The lists are compared, not the steps that led there: clearing the selection and picking the
    // same component again raises no event.
    if (!SameListItems(FSelection.get(), FSelectionSnapshot.get())) OnSelectionChanged(this);
    if (FInspectorChanged) {
      // Reset before the call, so a change made while the selection is being delivered is not
      // lost. The base version is named on purpose: this class's SetSelections would clear and
      // rebuild the designer's own selection.
      FInspectorChanged = false;
      TComponentList List;
      ListToComponentList(FInspectorSelection.get(), List);
      TFDesigner::SetSelections(List);
    }
  }
  if (FModifiedPending) Modified();
}

// A Modified that the designer's own deliveries ask for comes once, when the messages being handled are
// done: a SetBounds brings WM_MOVE and WM_SIZE, and the gesture that made it reports its change itself.
void TOCFormDesigner::PostIdle()
{
  TCustomForm* Form = DesignedForm();
  // One posted message is enough for any number of changes. CM_DESIGNERIDLE comes back through
  // RouteFormMessage to Idle. If posting fails the flag stays false and the next change tries
  // again.
  if (FIdlePosted || !Form || !Form->HandleAllocated()) return;
  FIdlePosted = PostMessageW(Form->Handle(), CM_DESIGNERIDLE, 0, 0) != 0;
}

void TOCFormDesigner::Idle()
{
  // Reset first, so that work queued while the icons are being made can post another message.
  FIdlePosted = false;
  // An update is still open, so the pending work is left to its EndUpdate, which handles the same
  // icons and the same modification.
  if (FUpdateCount > 0) return;
  ProcessPendingIcons();
  if (FModifiedPending) Modified();
}

// ---------------------------------------------------------------------------------------------------
// Message routing

bool TOCFormDesigner::IsDesignMsg(TComponent* Sender, TMessage& Message) { return DesignMessage(Sender, Message, false); }

// Returns true when the designer has used up the message and false when the sender should handle
// it as usual. Auxiliary switches off the size tracking, the hit test, the form's own routing and
// the repainting of marks, and leaves the mouse and key handling.
bool TOCFormDesigner::DesignMessage(TComponent* Sender, TMessage& Message, bool Auxiliary)
{
  FMessageControl = Sender;
  // FPerforming is set while the designer itself hands a message to a control. Without this test
  // the control's window procedure would bring the same message back here.
  if (!FActive || FPerforming || !Sender || Sender->ComponentState().Contains(csDestroying)) return false;
  try {
    TCustomForm* Form = DesignedForm();
    auto* Control = dynamic_cast<TControl*>(Sender);
    // The control gets the message first, so that its bounds are up to date when the handles are
    // placed around it. The change is noted as pending and left to EndUpdate, or to the posted
    // idle message when no update is open.
    if (Control && !Auxiliary && (Message.Msg == WM_MOVE || Message.Msg == WM_SIZE)) {
      {
        TPerforming Performing(*this);
        Control->WindowProc()(Message);
      }
      FModifiedPending = true;
      if (FUpdateCount == 0) PostIdle();
      if (FHandles->Control() == Control) FHandles->PlaceHandles();
      return true;  // delivered: the control has seen it
    }
    const bool Mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST;
    bool HitTest = false;
    if (Control && !Auxiliary && Mouse && Control != Form) {
      TPerforming Performing(*this);
      // Asks the control whether it wants the mouse at this point even while being designed, as a
      // page control does for its tabs. A non-zero answer lets the message through to it.
      TPoint P = Control->ScreenToClient(MessagePos());
      HitTest = Control->Perform(CM_DESIGNHITTEST, Message.WParam, PointToLParam(P)) != 0;
    }
    // A gesture under way keeps the mouse. Otherwise a button released over such a control would
    // go to the control and the gesture would never end.
    if (FBanding || FDragging || FHandles->Sizing()) HitTest = false;
    const TPoint Pos = MessagePos();
    const TShiftState Shift = KeysToShiftState(Word(Message.WParam));

    if (Sender == Form && !Auxiliary) {
      bool Consumed = true;
      if (RouteFormMessage(Message, Consumed)) return Consumed;
    }
    switch (Message.Msg) {
      case WM_LBUTTONDOWN:
        // The click selects as usual even when the control wants it. Then the gesture is
        // cancelled, because the button-up may go to the control and not to MouseUp; handles that
        // were held back are shown now for the same reason.
        MouseDown(mbLeft, Shift, Pos.X, Pos.Y);
        if (HitTest) {
          if (FHandlesDeferred && FSelection->Count() > 0) {
            FHandlesDeferred = false;
            ShowSingleHandles(ComponentAt(FSelection.get(), 0));
          }
          CancelMouseOperation();
          return false;
        }
        return true;
      case WM_LBUTTONDBLCLK: MouseDown(mbLeft, Shift + TShiftState{ssDouble}, Pos.X, Pos.Y); return true;
      case WM_RBUTTONDOWN: MouseDown(mbRight, Shift, Pos.X, Pos.Y); return true;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if (HitTest) return false;
        MouseUp(Message.Msg == WM_LBUTTONUP ? mbLeft : mbRight, Shift, Pos.X, Pos.Y);
        return true;
      case WM_MOUSEMOVE:
        if (HitTest) return false;
        MouseMove(Shift, Pos.X, Pos.Y);
        return true;
      case WM_SETCURSOR:
        if (!FBanding && !FDragging) return false;
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // A non-zero result tells Windows that the cursor is set. Default handling would otherwise
        // put the control's own cursor back during the gesture.
        Message.Result = 1;
        return true;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        if (Message.WParam == VK_ESCAPE && FHandles->Sizing()) {
          FHandles->CancelSizing();
          return true;
        }
        Word Key = Word(Message.WParam);
        KeyDown(Key, KeyDataToShiftState(Integer(Message.LParam)));
        // KeyDown takes a key by setting it to zero; any other value lets the control have the
        // key.
        return Key == 0;
      }
      case WM_PAINT:
        // Gray marks belong to selections of two or more, so with fewer the control can paint
        // without the designer's help.
        if (auto* Windowed = dynamic_cast<TWinControl*>(Control); Windowed && !Auxiliary && FSelection->Count() > 1) {
          DeliverPainting(Windowed, Message);
          return true;
        }
        return false;
      default: return false;
    }
  } catch (...) {
    // The error is shown here, since it must not pass through the window procedure into Windows.
    // The message then goes on to the sender.
    if (Application) Application->HandleException(this);
    else ApplicationHandleException(this);
    return false;
  }
}

// The form's own messages; false for one that goes on to the routing every sender has.
bool TOCFormDesigner::RouteFormMessage(TMessage& Message, bool& Consumed)
{
  TCustomForm* Form = DesignedForm();
  // Two answers are given: the return value says whether the message was dealt with here, and
  // Consumed is what DesignMessage then returns. They differ for WM_NCRBUTTONDOWN, which clears
  // the selection but still reaches the form.
  Consumed = true;
  switch (Message.Msg) {
    case CM_DESIGNERIDLE: Idle(); return true;
    case WM_CLOSE: CloseForm(); return true;
    case WM_SETFOCUS: SelectionChanged(); return true;
    case WM_KILLFOCUS: CancelMouseOperation(); return true;
    case WM_PAINT:
      if (FShowGrid && (FBanding || FDragging)) {
        // The frames are drawn over the screen as it is: the form paints again once the gesture ends.
        ValidateRect(Form->Handle(), nullptr);
        FPaintDeferred = true;
        return true;
      }
      // The last colour is kept, so the icons are recoloured when the form's colour has changed
      // and not at each paint.
      if (Form->Color() != FIconColor) {
        RecolorIcons();
        FIconColor = Form->Color();
      }
      DeliverPainting(Form, Message);
      PlaceHandles();
      return true;
    case WM_NCRBUTTONDOWN: {
      TUpdate Update(*this);
      ClearSelection();
      Consumed = false;
      return true;
    }
    case WM_COMMAND:
      if (Message.LParam != 0 || !Form->Menu()) return false;  // a child's notification goes to the child
      FormCommand(Message);
      return true;
    case WM_LBUTTONUP: MouseUp(mbLeft, TShiftState{}, 0, 0); return true;
    default: return false;
  }
}

// A command of the designed form's main menu: the menu item's component editor.
void TOCFormDesigner::FormCommand(TMessage& Message)
{
  // The low word holds the command identifier. Picking an item in the designed menu opens its
  // editor, so the item's own click code does not run.
  auto* Menu = dynamic_cast<TMenu*>(DesignedForm()->Menu());
  TMenuItem* Item = Menu ? Menu->FindItem(LOWORD(Message.WParam), fkCommand) : nullptr;
  if (!Item) return;
  if (Item->Parent() == Menu->Items() && Item->Count() > 0) return;  // a top-level item drops down
  EditComponent(Item);
}

void TOCFormDesigner::EditComponent(TComponent* Component)
{
  // Releases the previous editor before the next one is made. The new one is kept in a field
  // because it may outlive the call to Edit, and so that Forget can drop it when its component
  // goes.
  FComponentEditor.reset();
  FComponentEditor = GetComponentEditor(Component, this);
  if (FComponentEditor) FComponentEditor->Edit();
}

// Control paints itself (the form: its grid and graphic controls); then the marks of the selected controls
// it shows are drawn over it again.
void TOCFormDesigner::DeliverPainting(TWinControl* Control, TMessage& Message)
{
  {
    // Covers the whole painting, so messages the control sends itself meanwhile are not taken for
    // design input.
    TPerforming Performing(*this);
    Control->WindowProc()(Message);
  }
  DrawMarksOfPainted(Control);
}

void TOCFormDesigner::DrawMarksOfPainted(TWinControl* Control)
{
  // A single selection has handles and no gray marks. While DrawPendingMarks forces the windows to
  // paint, drawing here would be wasted, as it draws all the marks afterwards.
  if (FSelection->Count() < 2 || FDrawingPendingMarks) return;
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    auto* Selected = dynamic_cast<TControl*>(ComponentAt(FSelection.get(), I));
    if (!Selected) continue;
    // Follows MarksPlace: a windowed control's marks lie in its own window, a graphic control's in
    // its parent's. Painting a window wipes out just these.
    if (Selected == Control || (Selected->Parent() == Control && !dynamic_cast<TWinControl*>(Selected)))
      DrawGrayMarks(Selected, true);
  }
}

// ---------------------------------------------------------------------------------------------------
// Notifications

void TOCFormDesigner::Notification(TComponent* AComponent, TOperation Operation)
{
  TFDesigner::Notification(AComponent, Operation);
  if (Operation == opInsert) {
    // While FInserting is set, new components are collected in the work list, even in an inactive
    // designer, and are not queued for icons below.
    if (FWorkList && FInserting) FWorkList->push_back(AComponent);
    if (!FActive) return;
    OnComponentInserted(this, AComponent);
    // Only its TComponent part is made yet: whether it is a control is known once the messages being
    // handled are done.
    if (!FInserting) {
      FPendingIcons.push_back(AComponent);
      PostIdle();
    }
    return;
  }
  Forget(AComponent);
  // Raised after Forget, so a handler that looks at the selection no longer finds the component
  // there.
  if (FActive && !FDestroying) OnComponentRemoved(this, AComponent);
}

// Component is going (only its TComponent part is left): nothing may hold it any more.
void TOCFormDesigner::Forget(TComponent* Component)
{
  // The component's derived part is already gone, so it is compared by address and not cast to a
  // control. This is also why the fields below are cast up to TComponent before comparing.
  void* P = Item(Component);
  // The gesture is cancelled while the component is still in the selection, before the lists below
  // let go of it.
  if (FDragging && FSelection->IndexOf(P) >= 0) CancelMouseOperation();
  if ((FBanding || FDragging) && static_cast<TComponent*>(FInsertParent) == Component) CancelMouseOperation();
  bool WasSelected = false;
  while (FSelection->Remove(P) >= 0) WasSelected = true;
  while (FSelectionSnapshot->Remove(P) >= 0) continue;
  while (FInspectorSelection->Remove(P) >= 0) FInspectorChanged = true;
  while (FInspectorSnapshot->Remove(P) >= 0) continue;
  std::erase(FPendingIcons, Component);
  if (FWorkList) std::erase(*FWorkList, Component);
  if (FMessageControl == Component) FMessageControl = nullptr;
  if (static_cast<TComponent*>(FInsertParent) == Component) FInsertParent = nullptr;
  if (FComponentOwner == Component) FComponentOwner = nullptr;
  if (FComponentEditor && FComponentEditor->Component() == Component) FComponentEditor.reset();
  if (TComponentContainer* Icon = IconOf(Component)) {
    // Taken off the list before it is deleted, so the list never holds a pointer to a freed icon.
    FIcons->Remove(Icon);
    delete Icon;
  }
  if (static_cast<TComponent*>(FHandles->Control()) == Component) {
    FHandles->SetVisible(false);
    FHandles->SetControl(nullptr);
  }
  TCustomForm* Form = DesignedForm();
  // With two controls selected and one freed, the other goes from gray marks to handles, just as
  // in RemoveFromSelection. Not done when the form itself is going or when handles are being held
  // back.
  if (WasSelected && FActive && Form && !Form->ComponentState().Contains(csDestroying) &&
      FSelection->Count() == 1 && !FHandlesDeferred) {
    DrawGrayMarks(ComponentAt(FSelection.get(), 0), false);
    ShowSingleHandles(ComponentAt(FSelection.get(), 0));
  }
}

void TOCFormDesigner::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
  TFDesigner::ValidateRename(AComponent, CurName, NewName);
  // Comes after the base call, so if that call throws, the icon keeps its old caption.
  if (TComponentContainer* Icon = AComponent ? IconOf(AComponent) : nullptr) Icon->CaptionChanged(NewName);
}

// ---------------------------------------------------------------------------------------------------
// Selection

bool TOCFormDesigner::Selected(TComponent* Component) const { return FSelection->IndexOf(Item(Component)) >= 0; }

void TOCFormDesigner::InspectorAdd(TComponent* Component)
{
  // Keeps the list free of duplicates. The changed flag makes EndUpdate pass the list on; without
  // an update around it nothing is sent.
  if (FInspectorSelection->IndexOf(Item(Component)) >= 0) return;
  FInspectorSelection->Add(Item(Component));
  FInspectorChanged = true;
}

void TOCFormDesigner::InspectorRemove(TComponent* Component)
{
  if (FInspectorSelection->Remove(Item(Component)) >= 0) FInspectorChanged = true;
}

void TOCFormDesigner::InspectorClear()
{
  if (FInspectorSelection->Count() > 0) FInspectorChanged = true;
  FInspectorSelection->Clear();
}

bool TOCFormDesigner::CheckPermission(TComponent* Component, TDesignPermission Mode)
{
  // The form itself, a null component and a designer without an OnPermission handler are all
  // allowed. Allowed starts as true, so a handler that leaves it alone permits the operation.
  if (!Component || Component == Form() || !OnPermission.Assigned()) return true;
  Boolean Allowed = true;
  OnPermission(this, Component, Allowed, Mode);
  return Allowed;
}

std::vector<TComponent*> TOCFormDesigner::PermittedSelection(TDesignPermission Mode)
{
  // Returns a copy, not a view of FSelection. A caller that deletes components shrinks FSelection
  // through Forget, which would upset a loop by index over it.
  std::vector<TComponent*> List;
  for (Integer I = 0; I < FSelection->Count(); ++I)
    if (CheckPermission(ComponentAt(FSelection.get(), I), Mode)) List.push_back(ComponentAt(FSelection.get(), I));
  return List;
}

bool TOCFormDesigner::CanSelect(TComponent* Component)
{
  if (!Component || Selected(Component)) return false;
  // Components of other owners, such as the inner parts of a compound control, cannot be selected.
  // With no FComponentOwner set this also rules out the form, which does not own itself: it is
  // shown in the inspector but gets no handles.
  TComponent* Owner = FComponentOwner ? FComponentOwner : Form();
  if (Component->Owner() != Owner) return false;
  return CheckPermission(Component, dpSelect) && ClassHasIcon(Component->ClassType());
}

void TOCFormDesigner::AddToSelection(TComponent* Component)
{
  if (!Component) return;
  // Done before CanSelect, so that components it refuses, like the form, still reach the
  // inspector.
  InspectorAdd(Component);
  if (!CanSelect(Component)) return;
  if (FSelection->Count() > 0) {
    // Must come before the Add, because HideSingleHandles acts on a selection of exactly one. The
    // second component turns the first one's handles into gray marks; from the third on, just the
    // new one needs marks.
    HideSingleHandles();
    if (FSelection->Count() == 1) DrawGrayMarks(ComponentAt(FSelection.get(), 0), true);
    FSelection->Add(Item(Component));
    DrawGrayMarks(Component, true);
  } else {
    FSelection->Add(Item(Component));
    ShowSingleHandles(Component);
  }
}

void TOCFormDesigner::RemoveFromSelection(TComponent* Component)
{
  if (!Selected(Component)) return;
  InspectorRemove(Component);
  HideSingleHandles();
  if (FSelection->Count() > 1) {
    FSelection->Remove(Item(Component));
    DrawGrayMarks(Component, false);
    // Down to one component: its gray marks are erased and it gets handles again.
    if (FSelection->Count() == 1) {
      TComponent* Last = ComponentAt(FSelection.get(), 0);
      DrawGrayMarks(Last, false);
      ShowSingleHandles(Last);
    }
  } else {
    FSelection->Clear();
  }
}

void TOCFormDesigner::ClearSelection()
{
  // Done before the early return, because the inspector may hold the form while FSelection is
  // empty.
  InspectorClear();
  if (FSelection->Count() == 0) return;
  HideSingleHandles();
  FHandlesDeferred = false;
  FMarksShown = false;
  if (FSelection->Count() == 1) {
    if (auto* Control = dynamic_cast<TControl*>(ComponentAt(FSelection.get(), 0)); Control && Control->Parent())
      Control->Parent()->Update();
    FSelection->Clear();
    return;
  }
  // The selection is emptied before the marks are erased. Erasing makes the windows paint at once,
  // and DrawMarksOfPainted would draw the marks back if the components were still selected.
  std::vector<TComponent*> Was;
  for (Integer I = 0; I < FSelection->Count(); ++I) Was.push_back(ComponentAt(FSelection.get(), I));
  FSelection->Clear();
  for (TComponent* Component : Was) DrawGrayMarks(Component, false);
}

void TOCFormDesigner::ShowSingleHandles(TComponent* Component)
{
  // A control uses the designer's one shared set of handles, while a non-visual component gets
  // handles on its icon.
  if (auto* Control = dynamic_cast<TControl*>(Component)) {
    FHandles->SetControl(Control);
    FHandles->SetVisible(true);
    FNoHandlesYet = false;
    FHandles->SetShowMode(FLocked ? smInActive : smActive);
    // Sizing needs both the dpResize permission and an unlocked designer.
    FHandles->SetSizable(CheckPermission(Control, dpResize) && !FLocked);
    FHandles->OnSizeChanged = Bind<&TOCFormDesigner::HandlesSizeChanged>(this);
    FMarksShown = true;
  } else if (TComponentContainer* Icon = IconOf(Component)) {
    Icon->ShowHandles(this);
  }
}

void TOCFormDesigner::HideSingleHandles()
{
  // With more than one selected there are gray marks instead, and deferred handles have not been
  // shown yet, so there is nothing to hide.
  if (FSelection->Count() != 1 || FHandlesDeferred) return;
  TComponent* Component = ComponentAt(FSelection.get(), 0);
  if (dynamic_cast<TControl*>(Component)) {
    FHandles->SetVisible(false);
    FHandles->SetControl(nullptr);
  } else if (TComponentContainer* Icon = IconOf(Component)) {
    Icon->HideHandles();
  }
}

void TOCFormDesigner::ShowSelectionMarks()
{
  if (FSelection->Count() == 1) {
    TComponent* Component = ComponentAt(FSelection.get(), 0);
    TComponentContainer* SingleIcon = IconOf(Component);
    // The selected component has no handles yet, neither the shared ones nor its icon's, so they
    // are set up from the start. Otherwise the existing ones are just placed again.
    if (FHandles->Control() != Component && !(SingleIcon && SingleIcon->Handles())) {
      ShowSingleHandles(Component);
      return;
    }
    if (FHandles->Control() == Component) {
      FHandles->SetVisible(true);
      FHandles->PlaceHandles();
    } else if (TComponentContainer* Icon = IconOf(Component); Icon && Icon->Handles()) {
      Icon->Handles()->PlaceHandles();
    }
    return;
  }
  // Several are selected: their marks are drawn now, or when the outermost update ends.
  FMarksPending = true;
  if (FUpdateCount == 0) DrawPendingMarks();
}

void TOCFormDesigner::HideSelectionMarks()
{
  if (FSelection->Count() == 1) {
    if (FHandles->Control() == ComponentAt(FSelection.get(), 0)) FHandles->SetVisible(false);
    return;
  }
  for (Integer I = 0; I < FSelection->Count(); ++I) DrawGrayMarks(ComponentAt(FSelection.get(), I), false);
}

void TOCFormDesigner::DrawGrayMarks(TComponent* Component, bool Show)
{
  auto* Control = dynamic_cast<TControl*>(Component);
  if (!Control) {
    if (TComponentContainer* Icon = IconOf(Component)) Icon->SetMarked(Show);
    return;
  }
  // Within an update nothing is drawn at once. New marks are noted for DrawPendingMarks, and
  // squares to be erased are invalidated now and repainted later together with the rest.
  if (FUpdateCount > 0) {
    if (Show) FMarksPending = true;
    else FRepaintPending |= EraseGrayMarks(Control);
    return;
  }
  HWND Wnd = nullptr;
  TRect Area;
  if (!MarksPlace(Control, Wnd, Area)) return;
  // Lets the window finish any waiting paint first, since that paint would otherwise come later
  // and cover the marks.
  UpdateWindow(Wnd);
  if (Show) {
    HDC DC = GetDC(Wnd);
    HGDIOBJ Old = SelectObject(DC, GetStockObject(GRAY_BRUSH));
    for (const TRect& R : MarkSquares(Area)) PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), PATCOPY);
    SelectObject(DC, Old);
    ReleaseDC(Wnd, DC);
  } else {
    // The marks are drawn straight on the screen, so they are erased by having the window repaint
    // the squares they covered.
    for (const TRect& R : MarkSquares(Area)) {
      RECT Square{R.Left, R.Top, R.Right, R.Bottom};
      InvalidateRect(Wnd, &Square, TRUE);
    }
  }
  UpdateWindow(Wnd);
}

// The marks of every selected control, after the windows have painted what they were waiting to paint: one
// device context per window, however many of its graphic controls are selected.
void TOCFormDesigner::DrawPendingMarks()
{
  // The flags are copied and cleared first, because the painting below can run code that asks for
  // marks again, and such a request must survive.
  const bool Draw = FMarksPending, Repaint = FRepaintPending;
  FMarksPending = FRepaintPending = false;
  TCustomForm* Form = DesignedForm();
  if (!(Draw || Repaint) || !FActive || !Form || !Form->HandleAllocated()) return;
  {
    // The marks of what paints now are all drawn below.
    FDrawingPendingMarks = true;
    // Resets the flag even if painting throws; left set, it would stop DrawMarksOfPainted from
    // drawing marks again.
    TScopeExit Done([this] { FDrawingPendingMarks = false; });
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  // Marks were only to be erased, or one component or none is left; the repaint above was all that
  // was needed.
  if (!Draw || FSelection->Count() < 2) return;
  std::vector<std::pair<HWND, TRect>> Places;
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    TComponent* Component = ComponentAt(FSelection.get(), I);
    HWND Wnd = nullptr;
    TRect Area;
    if (auto* Control = dynamic_cast<TControl*>(Component)) {
      if (MarksPlace(Control, Wnd, Area)) Places.emplace_back(Wnd, Area);
    } else if (TComponentContainer* Icon = IconOf(Component)) {
      Icon->SetMarked(true);
    }
  }
  // Brings places in the same window together. Windows A, B, A become A, A, B, so the loop below
  // gets two device contexts and not three. std::less is used because it gives unrelated pointers
  // a defined order.
  std::stable_sort(Places.begin(), Places.end(),
                   [](const auto& A, const auto& B) { return std::less<HWND>()(A.first, B.first); });
  for (size_t From = 0; From < Places.size();) {
    const HWND Wnd = Places[From].first;
    HDC DC = GetDC(Wnd);
    HGDIOBJ Old = SelectObject(DC, GetStockObject(GRAY_BRUSH));
    for (; From < Places.size() && Places[From].first == Wnd; ++From)
      for (const TRect& R : MarkSquares(Places[From].second)) PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), PATCOPY);
    SelectObject(DC, Old);
    ReleaseDC(Wnd, DC);
  }
}

// Invalidates the squares of Control's marks; false when it has none shown.
bool TOCFormDesigner::EraseGrayMarks(TControl* Control)
{
  HWND Wnd = nullptr;
  TRect Area;
  if (!MarksPlace(Control, Wnd, Area)) return false;
  // Only invalidates; the repaint is left to DrawPendingMarks, which the result tells through
  // FRepaintPending.
  for (const TRect& R : MarkSquares(Area)) {
    RECT Square{R.Left, R.Top, R.Right, R.Bottom};
    InvalidateRect(Wnd, &Square, TRUE);
  }
  return true;
}

void TOCFormDesigner::SelectComponent(TPersistent* Instance)
{
  // Clearing and adding count as one change, so handlers never see the empty selection in between.
  // An instance that is null or not a component just clears the selection.
  TUpdate Update(*this);
  ClearSelection();
  AddToSelection(dynamic_cast<TComponent*>(Instance));
}

void TOCFormDesigner::SetSelections(const TComponentList& List)
{
  TUpdate Update(*this);
  ClearSelection();
  for (Integer I = 0; I < List.Count(); ++I) AddToSelection(dynamic_cast<TComponent*>(List[I]));
}

void TOCFormDesigner::SelectDefault()
{
  TCustomForm* Form = DesignedForm();
  if (!Form) return;
  // Takes the last control, else the last component, else the form, and falls back to the form
  // when selecting is not permitted. It adds to the selection and does not clear it first.
  TComponent* Default = Form;
  if (Form->ControlCount() > 0) Default = Form->Controls(Form->ControlCount() - 1);
  else if (Form->ComponentCount() > 0) Default = Form->Components(Form->ComponentCount() - 1);
  if (!CheckPermission(Default, dpSelect)) Default = Form;
  AddToSelection(Default);
}

TWinControl* TOCFormDesigner::AcceptingContainer(TComponent* Control)
{
  TCustomForm* Form = DesignedForm();
  auto* C = dynamic_cast<TControl*>(Control);
  if (!C) return Form;
  // Walks up from the control itself to the nearest windowed control that accepts children. A
  // label on a panel gives the panel; the form is accepted whatever its style, and it is also the
  // answer for a component that is not a control.
  for (TControl* At = C; At; At = At->Parent()) {
    auto* Windowed = dynamic_cast<TWinControl*>(At);
    if (Windowed && (Windowed == Form || Windowed->ControlStyle().Contains(csAcceptsControls))) return Windowed;
    if (At == Form) break;
  }
  return Form;
}

void TOCFormDesigner::PlaceHandles()
{
  if (FHandles->Visible() && FHandles->Control()) FHandles->PlaceHandles();
}

// The handle, icon and caption windows stay above the form's controls.
void TOCFormDesigner::RaiseAuxiliaryWindows()
{
  for (Integer I = 0; I < FIcons->Count(); ++I) static_cast<TComponentContainer*>(FIcons->Items(I))->Place();
  PlaceHandles();
}

// ---------------------------------------------------------------------------------------------------
// Icons

TComponentContainer* TOCFormDesigner::IconOf(TComponent* Component) const
{
  for (Integer I = 0; I < FIcons->Count(); ++I) {
    auto* Icon = static_cast<TComponentContainer*>(FIcons->Items(I));
    if (Icon->Component() == Component) return Icon;
  }
  return nullptr;
}

void TOCFormDesigner::AddIcon(TComponent* Component, Integer X, Integer Y)
{
  TCustomForm* Form = DesignedForm();
  // Refuses a component that already has an icon, so a queued component can be offered twice
  // without harm.
  if (!Form || !Component || IconOf(Component) || !ClassHasIcon(Component->ClassType())) return;
  auto Icon = std::make_unique<TComponentContainer>(Form, Component);
  Icon->SetShowCaption(FShowCaptions);
  // Negative coordinates mean that no position was given, and the icon keeps the one it has.
  if (X >= 0 && Y >= 0) Icon->SetPosition(X, Y);
  GetClassGlyph(Component->ClassName(), Icon->Glyph());
  // The smart pointer lets go only after Add has succeeded, so a throw before that frees the icon.
  // From then on the list's users own it: Forget, RebuildIcons, SetActive and the destructor
  // delete icons.
  FIcons->Add(Icon.get());
  Icon.release()->Place();
}

void TOCFormDesigner::RebuildIcons()
{
  for (Integer I = FIcons->Count() - 1; I >= 0; --I) delete static_cast<TComponentContainer*>(FIcons->Items(I));
  FIcons->Clear();
  // The loop below visits all components of the form, so the queued ones need no separate
  // handling.
  FPendingIcons.clear();
  TCustomForm* Form = DesignedForm();
  if (!Form) return;
  for (Integer I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* Component = Form->Components(I);
    if (!dynamic_cast<TControl*>(Component)) AddIcon(Component, -1, -1);
  }
}

void TOCFormDesigner::ProcessPendingIcons()
{
  TCustomForm* Form = DesignedForm();
  // The queue is moved out first, so components inserted while icons are being made start a new
  // queue and do not disturb this loop. A moved-from vector has no guaranteed content, hence the
  // clear.
  std::vector<TComponent*> Pending = std::move(FPendingIcons);
  FPendingIcons.clear();
  if (!FActive || !Form) return;
  // By now the components are fully built, so the cast can tell controls, which need no icon, from
  // the rest. Those that went away meanwhile were removed by Forget.
  for (TComponent* Component : Pending)
    if (Component->Owner() == Form && !dynamic_cast<TControl*>(Component)) AddIcon(Component, -1, -1);
}

void TOCFormDesigner::RecolorIcons()
{
  TCustomForm* Form = DesignedForm();
  for (Integer I = 0; I < FIcons->Count(); ++I)
    static_cast<TComponentContainer*>(FIcons->Items(I))->Recolor(Form->Color());
}

void TOCFormDesigner::GetClassGlyph(const String& ClassName, TBitmap* Bitmap)
{
  // A handler replaces the lookup altogether, even if it leaves the bitmap empty.
  if (OnGetGlyph.Assigned()) {
    OnGetGlyph(this, ClassName, Bitmap);
    return;
  }
  TClass Class = GetClass(ClassName);
  if (!Class || !Bitmap) return;
  THandle Module = 0;
  String Name;
  FindClassBitmapModule(Class, Module, Name);
  if (!Module) return;
  // The glyph is a bitmap resource stored under the upper-case name in the module found for the
  // class. If it is missing, the icon's bitmap stays as it was.
  HANDLE Image = LoadImageW(HINSTANCE(Module), ToWide(UpperCase(Name)).c_str(), IMAGE_BITMAP, 0, 0,
                            LR_CREATEDIBSECTION);
  if (Image) Bitmap->SetHandle(static_cast<HBITMAP>(Image));
}

// ---------------------------------------------------------------------------------------------------
// The grid

void TOCFormDesigner::PaintGrid()
{
  TCustomForm* Form = DesignedForm();
  if (!FShowGrid || !FActive || !Form) return;
  TCanvas* Canvas = Form->Canvas();
  HDC DC = Canvas->Handle();
  const TRect Clip = Canvas->ClipRect();
  const Integer StepX = FGridStepX, StepY = FGridStepY;
  // The strip is copied at the same height it was drawn, so it must reach down to the bottom of
  // the clip, even below the client area.
  const Integer Height = std::max(Form->ClientHeight(), Clip.Bottom);
  if (Clip.Right <= Clip.Left || Clip.Bottom <= Clip.Top || Height <= 0) return;

  // One column of dots is drawn into an off-screen strip one step wide and then copied side by
  // side. This takes far fewer calls than setting each dot, and fills the background in the same
  // go.
  HDC Memory = CreateCompatibleDC(DC);
  HBITMAP Strip = CreateCompatibleBitmap(DC, StepX, Height);
  HGDIOBJ OldBitmap = SelectObject(Memory, Strip);
  RECT Whole{0, 0, StepX, Height};
  FillRect(Memory, &Whole, Form->Brush()->Handle());
  for (Integer Y = 0; Y < Height; Y += StepY) SetPixelV(Memory, 0, Y, RGB(0, 0, 0));

  std::vector<TRect> Tiles;
  SplitAroundOpaque(Form, 0, Clip, Tiles);
  for (const TRect& R : Tiles) {
    for (Integer X = R.Left; X < R.Right;) {
      // Keeps the dots aligned to the form, wherever the tile starts. With a step of 8 and a tile
      // from 13 to 30, the first copy takes 3 pixels from column 5, then 8 from column 0 at 16,
      // then the last 6 at 24. The second modulo makes a negative X work too: -3 gives column 5.
      Integer Column = ((X % StepX) + StepX) % StepX;
      Integer Width = std::min(R.Right - X, StepX - Column);
      BitBlt(DC, X, R.Top, Width, R.Height(), Memory, Column, R.Top, SRCCOPY);
      X += Width;
    }
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(Memory, OldBitmap);
  DeleteObject(Strip);
  DeleteDC(Memory);
}

// ---------------------------------------------------------------------------------------------------
// Bus commands

bool TOCFormDesigner::CanHandleCommand() { return FActive && IsTopmostForm(DesignedForm()); }

namespace {
void ShowDesigned(TCustomForm* Form)
{
  if (Form) Form->Show();
}
}  // namespace

void TOCFormDesigner::CMPaste(TMessage&)
{
  // Several designers may be active at once; the one whose form is topmost carries out the
  // command.
  if (!CanHandleCommand()) return;
  PasteSelection();
  ShowDesigned(DesignedForm());
}

void TOCFormDesigner::CMCopy(TMessage&)
{
  if (!CanHandleCommand()) return;
  CopySelection();
  ShowDesigned(DesignedForm());
}

void TOCFormDesigner::CMDelete(TMessage&)
{
  if (!CanHandleCommand()) return;
  DeleteSelection();
  ShowDesigned(DesignedForm());
}

void TOCFormDesigner::CMSelectAll(TMessage&)
{
  if (!CanHandleCommand()) return;
  SelectAll();
  ShowDesigned(DesignedForm());
}

void TOCFormDesigner::CMCut(TMessage&)
{
  if (!CanHandleCommand()) return;
  CutSelection();
  ShowDesigned(DesignedForm());
}

void TOCFormDesigner::CMAlignSelection(TMessage& Message)
{
  // The two parameters carry the horizontal and vertical modes, in the same order as AlignDialog
  // returns them.
  if (CanHandleCommand()) AlignSelection(Byte(Message.WParam), Byte(Message.LParam));
}

void TOCFormDesigner::CMAlignDialog(TMessage&)
{
  if (!CanHandleCommand()) return;
  Byte H = 0, V = 0;
  if (AlignDialog(H, V)) AlignSelection(H, V);
}

void TOCFormDesigner::CMSizeDialog(TMessage&)
{
  if (!CanHandleCommand()) return;
  Integer W = -1, H = -1;
  // Nothing is resized unless the dialog returns true.
  if (SizeDialog(W, H)) SizeSelection(W, H);
}

void TOCFormDesigner::CMScaleDialog(TMessage&)
{
  if (!CanHandleCommand()) return;
  Extended Factor = 1.0;
  if (ScaleDialog(Factor)) ScaleControls(Factor);
}

void TOCFormDesigner::CMTabOrder(TMessage&)
{
  if (CanHandleCommand()) ShowTabOrder(DesignedForm());
}

void TOCFormDesigner::CMCreationOrder(TMessage&)
{
  if (CanHandleCommand()) ShowCreationOrder(DesignedForm());
}

// Needs no topmost form, unlike the other commands: the palette is a window of its own.
void TOCFormDesigner::CMAlignPalette(TMessage&) { ShowAlignPalette(); }

void TOCFormDesigner::CMAlignToGrid(TMessage&)
{
  if (CanHandleCommand()) AlignSelectionToGrid();
}

void TOCFormDesigner::CMBringToFront(TMessage&)
{
  if (CanHandleCommand()) BringSelectionToFront();
}

void TOCFormDesigner::CMSendToBack(TMessage&)
{
  if (CanHandleCommand()) SendSelectionToBack();
}

void TOCFormDesigner::CMLockControls(TMessage&)
{
  if (CanHandleCommand()) SetLocked(!FLocked);
}

void TOCFormDesigner::CMReadOnly(TMessage&)
{
  // Toggles. A designer that may only delete is not read-only yet, so the first command takes that
  // permission away, and the next one grants both.
  if (CanHandleCommand()) SetReadOnly(!GetReadOnly());
}

// ---------------------------------------------------------------------------------------------------
// Start-up

namespace {
void InitializeDesigner()
{
  // Menu items are designed through their menu, never on the form.
  if (OCApplication) {
    const TClass NoIcon[] = {TMenuItem::StaticClass()};
    OCApplication->ClassItems()->RegisterNoIconClasses(NoIcon);
  }
}

void FinalizeDesigner() { DestroyAlignPalette(); }

// Static storage keeps the span that DesignerUnits returns valid for the whole run. A null
// finaliser means the unit has nothing to clean up, so whoever walks the table must test for it.
const TUnitEntry Units[] = {{"ocfdes", &InitializeDesigner, &FinalizeDesigner}, {"ocax", &InitializeOcax, nullptr}};
}  // namespace

std::span<const TUnitEntry> DesignerUnits() { return Units; }
