// TCustomForm, TForm and TDataModule: forms made from their stored layouts, shown, closed, run modally and
// printed.
#include "platform/controls/Forms.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FormsDetail.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

using namespace FormsConst;

// ---------------------------------------------------------------------------------------------------
// Stored layouts

void ReadComponentLayout(TStream& Stream, TComponent* Instance)
{
  // The format is told from the first bytes, and the position is put back so that the chosen
  // reader sees the whole stream. 0xFF opens a resource header, the filer signature opens bare
  // binary data, and the rest is taken as form text, including a stream of under four bytes that
  // does not begin with 0xFF.
  Int64 Start = Stream.Position();
  Byte Head[4]{};
  Integer Got = Stream.Read(Head, 4);
  Stream.SetPosition(Start);
  if (Got >= 1 && Head[0] == 0xFF) {
    Stream.ReadComponentRes(Instance);
  } else if (Got == 4 && std::memcmp(Head, FilerSignature, 4) == 0) {
    Stream.ReadComponent(Instance);
  } else {
    TMemoryStream Binary;
    ObjectTextToBinary(Stream, Binary);
    // Writing left the position at the end, so the converted layout is rewound before it is read.
    Binary.SetPosition(0);
    Binary.ReadComponent(Instance);
  }
}

namespace {
// The class's own layout, the RCDATA resource named as the class; false when the program has none.
bool ReadClassResource(TComponent* Instance, TClass Class)
{
  HMODULE Module = GetModuleHandleW(nullptr);
  HRSRC Resource = FindResourceW(Module, ToWide(Class->ClassName()).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!Resource) return false;
  HGLOBAL Loaded = LoadResource(Module, Resource);
  const void* Data = Loaded ? LockResource(Loaded) : nullptr;
  // A class without a resource is an ordinary case and gives false, but a resource that was found
  // and cannot be loaded is an error.
  if (!Data) RaiseLastOSError();
  TMemoryStream Stream;
  Stream.WriteBuffer(Data, Integer(SizeofResource(Module, Resource)));
  Stream.SetPosition(0);
  ReadComponentLayout(Stream, Instance);  // a binary stream, or a form's text kept as it was written
  return true;
}

bool InitClassLayouts(TComponent* Instance, TClass Class, TClass RootAncestor)
{
  // The recursion stops at RootAncestor, at TComponent or above the topmost class, so the root's
  // own layout is not looked for.
  if (!Class || Class == RootAncestor || Class == TComponent::StaticClass()) return false;
  // Ancestors are read first, so that a derived layout changes what its ancestors set up. For a
  // class B from A from TForm, with TForm as the root, the order is A, then B. ReadClassResource
  // stands to the left of the || below so that it runs even when an ancestor has already given
  // true; the other way round B's layout would be skipped.
  bool Result = InitClassLayouts(Instance, Class->ClassParent(), RootAncestor);
  return ReadClassResource(Instance, Class) || Result;
}

// Counts the focus changes, so that a focus message whose handler moved the focus elsewhere is seen.
Integer FocusCount = 0;

// Sends Msg to Wnd; false when the focus changed meanwhile.
bool SendFocusMessage(HWND Wnd, UINT Msg)
{
  Integer Count = FocusCount;
  SendMessageW(Wnd, Msg, 0, 0);
  return FocusCount == Count;
}

// Indexed by FWindowState, so the order must stay that of TWindowState: normal, minimized,
// maximized.
constexpr int ShowCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};

// The MDI frame made or activated last: where an MDI child goes while the main form is no frame.
TCustomForm* LastActiveFrame = nullptr;
// The MDI client numbers the children's entries in the Window menu upwards from here, so the
// commands of a frame's own menu must stay below it.
constexpr UINT FirstMDIChildCommand = 0xFF00;
}  // namespace

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor)
{
  return InitClassLayouts(Instance, Instance->ClassType(), RootAncestor);
}

// ---------------------------------------------------------------------------------------------------
// TCustomForm

CORVANE_PUBLISHED(TCustomForm, C)
{
  C.Unpublished("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  C.Unpublished("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll)
      .Default(true)
      .Stored(&TCustomForm::IsAutoScrollStored);
  C.Unpublished("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  C.Unpublished("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  C.Unpublished("BorderWidth", &TCustomForm::BorderWidth, &TCustomForm::SetBorderWidth).Default(0);
  C.Unpublished("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
      .Stored(&TCustomForm::IsClientSizeStored);
  C.Unpublished("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
      .Stored(&TCustomForm::IsClientSizeStored);
  C.Unpublished("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  C.Unpublished("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon).Stored(&TCustomForm::IsIconStored);
  C.Unpublished("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  C.Unpublished("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  C.Unpublished("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
      .Stored(&TCustomForm::IsOldCreateOrderStored);
  C.Unpublished("OnActivate", &TCustomForm::FOnActivate, &TCustomForm::FOnActivate);
  C.Unpublished("OnClose", &TCustomForm::FOnClose, &TCustomForm::FOnClose);
  C.Unpublished("OnCloseQuery", &TCustomForm::FOnCloseQuery, &TCustomForm::FOnCloseQuery);
  C.Unpublished("OnCreate", &TCustomForm::FOnCreate, &TCustomForm::FOnCreate);
  C.Unpublished("OnDeactivate", &TCustomForm::FOnDeactivate, &TCustomForm::FOnDeactivate);
  C.Unpublished("OnDestroy", &TCustomForm::FOnDestroy, &TCustomForm::FOnDestroy);
  C.Unpublished("OnHide", &TCustomForm::FOnHide, &TCustomForm::FOnHide);
  C.Unpublished("OnPaint", &TCustomForm::FOnPaint, &TCustomForm::FOnPaint);
  C.Unpublished("OnShow", &TCustomForm::FOnShow, &TCustomForm::FOnShow);
  // Not stored as an ordinary property: DefineProperties writes it, and only for a form whose
  // layout contained it.
  C.Unpublished("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch).Stored(false);
  C.Unpublished("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  C.Unpublished("PrintScale", &TCustomForm::PrintScale, &TCustomForm::SetPrintScale).Default(poProportional);
  C.Unpublished("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  C.Unpublished("TileMode", &TCustomForm::TileMode, &TCustomForm::SetTileMode).Default(tbHorizontal);
  C.Unpublished("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible).Default(false);
  C.Unpublished("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  C.Unpublished("WindowMenu", &TCustomForm::WindowMenu, &TCustomForm::SetWindowMenu);
  C.Message(WM_ACTIVATE, &TCustomForm::WMActivate);
  C.Message(WM_CLOSE, &TCustomForm::WMClose);
  C.Message(WM_SIZE, &TCustomForm::WMSize);
  C.Message(WM_PAINT, &TCustomForm::WMPaint);
  C.Message(WM_QUERYENDSESSION, &TCustomForm::WMQueryEndSession);
  C.Message(WM_GETMINMAXINFO, &TCustomForm::WMGetMinMaxInfo);
  C.Message(WM_NCCALCSIZE, &TCustomForm::WMNCCalcSize);
  C.Message(WM_NCPAINT, &TCustomForm::WMNCPaint);
  C.Message(WM_NCACTIVATE, &TCustomForm::WMNCActivate);
  C.Message(WM_MDIACTIVATE, &TCustomForm::WMMDIActivate);
  C.Message(CM_MENUCHANGED, &TCustomForm::CMMenuChanged);
  C.Message(CM_ACTIVATE, &TCustomForm::CMActivate);
  C.Message(CM_COLORCHANGED, &TCustomForm::CMColorChanged);
  C.Message(CM_DEACTIVATE, &TCustomForm::CMDeactivate);
  C.Message(CM_DIALOGKEY, &TCustomForm::CMDialogKey);
  C.Message(CM_RELEASE, &TCustomForm::CMRelease);
  C.Message(CM_SHOWINGCHANGED, &TCustomForm::CMShowingChanged);
}

PTypeInfo Named::TBorderStyle::CorvaneTypeInfo()
{
  static const PTypeInfo Info = [] {
    // A copy of the enumeration's type information under another name, cut off at bsSingle, so the
    // values after it are not offered. The copy is made once and kept until the program ends.
    auto* Result = new TTypeInfo(*TypeInfo<TFormBorderStyle>());
    Result->Name = "TBorderStyle";
    Result->Data.MaxValue = bsSingle;
    return Result;
  }();
  return Info;
}

// Sets defaults only. The layout, OnCreate and the first showing come from CreateInstance, so a
// form built by the constructor alone has none of them. Screen may not exist yet; the resolution
// then comes from ScreenLogPixels and the form is entered in no list.
TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner),
      FIcon(std::make_unique<TIcon>()),
      FCanvas(std::make_unique<TControlCanvas>()),
      FPixelsPerInch(Screen ? Screen->PixelsPerInch() : ScreenLogPixels())
{
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FVisible = false;
  FIcon->SetOnChange(Bind<&TCustomForm::IconChanged>(this));
  FCanvas->SetControl(this);
  SetColor(clBtnFace);
  SetParentFont(false);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
  // Does nothing if a derived destructor has already called it.
  BeforeDestruction();
  FCanvas->FreeHandle();
  // The window goes while this class still answers its messages.
  if (FHandle) DestroyWindowHandle();
}

void TCustomForm::BeforeDestruction()
{
  // Only the first call does the work. A derived class can therefore call this at the start of its
  // own destructor, while its members still exist; by the time the base destructor runs they are
  // gone and virtual calls no longer reach the derived class.
  if (FDestroyed) return;
  FDestroyed = true;
  Destroying();
  // An MDI child is left out because SetVisible refuses to hide one. An exception from hiding is
  // reported and the destruction goes on.
  if (FFormStyle != fsMDIChild && FHandle) {
    try {
      Hide();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  // OnDestroy runs while the form is still in the screen's list and a frame still has its
  // children. Only then are the children freed and the pointers to this form in LastActiveFrame,
  // Screen and Application dropped, so that none is left pointing at a deleted form.
  DoDestroy();
  if (FFormStyle == fsMDIForm) FreeMDIChildren();
  if (LastActiveFrame == this) LastActiveFrame = nullptr;
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
}

TCustomForm* TCustomForm::Create(TClass FormClass, TComponent* AOwner)
{
  return CreateInstance(FormClass, AOwner, nullptr, {});
}

TCustomForm* TCustomForm::Create(TClass FormClass, TComponent* AOwner, TStream& Layout)
{
  return CreateInstance(FormClass, AOwner, &Layout, {});
}

TCustomForm* TCustomForm::CreateInstance(TClass FormClass, TComponent* AOwner, TStream* Layout,
                                     const std::function<void(TComponent*)>& Created)
{
  if (!FormClass || !FormClass->InheritsFrom(TCustomForm::StaticClass()))
    throw EInvalidCast(SysConst::SInvalidCast);
  // The cast relies on the class check above, which also turns away a null class.
  auto* Form = static_cast<TCustomForm*>(TComponentClass(FormClass).Create(AOwner));
  {
    // If the layout fails, the receiver is first told to forget the form with a null pointer, and
    // then the form is deleted.
    TScopeExit Undo([&] {
      if (Created) Created(nullptr);
      delete Form;
    });
    // The pointer is handed out before the layout is read, so code that runs during the reading
    // can already use it.
    if (Created) Created(Form);
    // While this flag is set, SetVisible only notes the wish in fsVisible, so a layout with
    // Visible set does not show a half-read form.
    Form->FFormState.Include(fsCreating);
    {
      TScopeExit Finally([&] { Form->FFormState.Exclude(fsCreating); });
      if (Layout) {
        ReadComponentLayout(*Layout, Form);
      } else if (FormClass != TForm::StaticClass() && !InitInheritedComponent(Form, TForm::StaticClass())) {
        // Only TForm itself may be made without a layout. For a derived class it is enough that
        // one class along its chain has a resource.
        throw EResNotFound::CreateFmt(SResNotFound, {FormClass->ClassName()});
      }
    }
    Undo.Dismiss();
  }
  // fsCreating is already cleared, so a Show inside OnCreate takes effect at once. An activation
  // or a Visible noted during reading is applied after it, each flag being removed before it is
  // acted on.
  Form->DoCreate();
  if (Form->FFormState.Contains(fsActivated)) {
    Form->FFormState.Exclude(fsActivated);
    Form->Activate();
  }
  if (Form->FFormState.Contains(fsVisible)) {
    Form->FFormState.Exclude(fsVisible);
    Form->SetVisible(true);
  }
  return Form;
}

// The events' virtual steps

void TCustomForm::Activate() { FOnActivate(this); }
void TCustomForm::Deactivate() { FOnDeactivate(this); }
void TCustomForm::DoClose(TCloseAction& Action) { FOnClose(this, Action); }
void TCustomForm::DoShow() { FOnShow(this); }
void TCustomForm::DoHide() { FOnHide(this); }
void TCustomForm::Paint() { FOnPaint(this); }

// An exception in OnCreate or OnDestroy is reported and the form goes on being made or freed.
void TCustomForm::DoCreate()
{
  try {
    FOnCreate(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TCustomForm::DoDestroy()
{
  try {
    FOnDestroy(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// Showing and hiding

void TCustomForm::SetVisible(bool Value)
{
  if (!Value && FFormStyle == fsMDIChild && !ComponentState().Contains(csDesigning) &&
      !ComponentState().Contains(csReading) && !FFormState.Contains(fsCreating))
    throw EInvalidOperation("Cannot hide an MDI Child Form");
  if (FFormState.Contains(fsCreating)) {
    if (Value) FFormState.Include(fsVisible);
    else FFormState.Exclude(fsVisible);
    return;
  }
  TControl::SetVisible(Value);
}

void TCustomForm::Show()
{
  // A designed form shows for its designer, as a designed control does, and keeps the Visible it was
  // designed with: saved unchanged, it writes what it read.
  if (ComponentState().Contains(csDesigning) && !FFormState.Contains(fsCreating)) UpdateShowing();
  else SetVisible(true);
  BringToFront();
  // Raises the window itself, in addition to the order kept by BringToFront. Showing need not have
  // made a window, hence the test.
  if (FHandle) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  // While PlaceForShowing runs, a move marks the form as placed by the system and leaves
  // FGivenPlace alone. At other times a move records the position asked for and clears the mark. A
  // change of size alone touches neither.
  if (FPlacing) {
    // A designed form is written where it stands, wherever that is.
    const bool Moved = ALeft != Left() || ATop != Top();
    if (Moved && !ComponentState().Contains(csDesigning)) FPlacedBySystem = true;
  } else if (ALeft != Left() || ATop != Top()) {
    FGivenPlace = TPoint{ALeft, ATop};
    FPlacedBySystem = false;
  }
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::PlaceForShowing()
{
  // Tells SetBounds that the moves below are not the program's. The scope exit resets it even when
  // a step throws.
  FPlacing = true;
  TScopeExit Placed([this] { FPlacing = false; });
  auto CenterOn = [this](const TRect& Area) {
    // Over an area starting at 100 and 400 wide, a form 320 wide goes to 100 + 80 / 2 = 140. A
    // form larger than the area could get a negative position; the clamp to 0 keeps its top left
    // corner on the screen.
    Integer X = Area.Left + (Area.Width() - FWidth) / 2;
    Integer Y = Area.Top + (Area.Height() - FHeight) / 2;
    SetBounds(std::max(X, 0), std::max(Y, 0), FWidth, FHeight);
  };
  const TRect ScreenArea = Rect(0, 0, Screen->Width(), Screen->Height());
  auto FormArea = [&](TCustomForm* Form) {
    // A form cannot be centred on itself or on a form that has no window yet; the whole screen is
    // used instead.
    return Form && Form != this && Form->HandleAllocated() ? Form->BoundsRect() : ScreenArea;
  };
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: CenterOn(ScreenArea); break;
    case poMainFormCenter: CenterOn(FormArea(Application->MainForm())); break;
    case poOwnerFormCenter: {
      auto* OwnerForm = dynamic_cast<TCustomForm*>(Owner());
      CenterOn(FormArea(OwnerForm ? OwnerForm : Application->MainForm()));
      break;
    }
    default: break;
  }
  // Comes last, because it carries the position found above over to another monitor.
  PlaceOnDefaultMonitor();
}

void TCustomForm::CMShowingChanged(TMessage& Message)
{
  if (ComponentState().Contains(csDesigning)) {
    InheritedMessage(Message);
    return;
  }
  // Showing or hiding the form from inside its own OnShow or OnHide would come back here with the
  // flag set, and is refused.
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation(SVisibleChanged);
  FFormState.Include(fsShowing);
  TScopeExit Finally([&] { FFormState.Exclude(fsShowing); });
  if (FShowing) {
    try {
      DoShow();
    } catch (...) {
      Application->HandleException(this);
    }
    // Placing follows OnShow, so a size or Position the handler sets still counts. ShowWindow
    // comes after both, and the form appears where it belongs without a visible jump.
    PlaceForShowing();
    ShowWindow(FHandle, ShowCommands[FWindowState]);
  } else {
    try {
      DoHide();
    } catch (...) {
      Application->HandleException(this);
    }
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Closing

bool TCustomForm::CloseQuery()
{
  Boolean CanClose = true;
  FOnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close()
{
  // A modal form is not closed here. The result ends the wait in ExecuteModal, whose CloseModal
  // then asks CloseQuery and OnClose, so they are asked only once.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // The action proposed to OnClose, which may change it. An MDI child cannot be hidden, so it is
  // minimized if it has that button and otherwise left as it is.
  TCloseAction Action = caHide;
  if (FFormStyle == fsMDIChild) Action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(Action);
  if (Action == caNone) return;
  // For the main form, whatever action is left other than caNone ends the application.
  if (Application->MainForm() == this) Application->Terminate();
  else if (Action == caHide) Hide();
  else if (Action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

// Posted rather than sent, so the form is deleted from the message loop after the present handler
// has returned. That lets a form release itself from one of its own events.
void TCustomForm::Release() { PostMessageW(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&)
{
  delete this;  // nothing on the way back from this message touches the form
}

void TCustomForm::WMClose(TWMClose&) { Close(); }

void TCustomForm::WMQueryEndSession(TWMQueryEndSession& Message)
{
  Message.Result = !ComponentState().Contains(csDesigning) && CloseQuery();
}

void TCustomForm::SetBorderWidth(Integer Value)
{
  if (Value < 0) throw EInvalidOperation(Format("%d is not a valid border width", {Value}));
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, where WMNCCalcSize takes the new
  // width off the client area. Without it the old client area would stay until the next resize.
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void TCustomForm::WMNCCalcSize(TWMNCCalcSize& Message)
{
  InheritedMessage(Message);
  // After the inherited step the first rectangle is the client area. It loses FBorderWidth on each
  // side: 200 by 100 with a width of 5 becomes 190 by 90.
  RECT& Client = Message.CalcSize_Params->rgrc[0];
  InflateRect(&Client, -FBorderWidth, -FBorderWidth);
}

// The margin of BorderWidth around the client area is the form's own: it takes the form's colour.
void TCustomForm::WMNCActivate(TMessage& Message)
{
  // Remembered for WMNCPaint, which compares it with the window really in front.
  FCaptionActive = Message.WParam != 0;
  InheritedMessage(Message);
}

void TCustomForm::WMNCPaint(TMessage& Message)
{
  // Wine activates a form that is not yet in front with its caption drawn inactive, and does not tell the form
  // again when it comes to the front: the form in front shows the active caption.
  if (!FCaptionActive && GetForegroundWindow() == FHandle) SendMessageW(FHandle, WM_NCACTIVATE, TRUE, 0);
  InheritedMessage(Message);
  if (FBorderWidth <= 0) return;
  RECT Client, Window;
  GetClientRect(FHandle, &Client);
  GetWindowRect(FHandle, &Window);
  // The window DC counts from the window's corner, not from the client area's. If the client area
  // begins 8 to the right and 31 below that corner, Window.left becomes -8 and Window.top -31, and
  // the offset moves Client to (8, 31).
  MapWindowPoints(nullptr, FHandle, reinterpret_cast<POINT*>(&Window), 2);
  OffsetRect(&Client, -Window.left, -Window.top);
  RECT Margin = Client;
  InflateRect(&Margin, FBorderWidth, FBorderWidth);
  HDC DC = GetWindowDC(FHandle);
  // With the client area cut out of the clip, filling the larger rectangle colours only the ring
  // between the two.
  ExcludeClipRect(DC, Client.left, Client.top, Client.right, Client.bottom);
  FillRect(DC, &Margin, Brush()->Handle());
  ReleaseDC(FHandle, DC);
}

// A new colour repaints the margin as well as the client area.
void TCustomForm::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // RDW_FRAME is needed because ordinary invalidation reaches only the client area, and the margin
  // lies outside it.
  if (FHandle && FBorderWidth > 0) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TCustomForm::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message)
{
  InheritedMessage(Message);
  // The window is sized by hand within the constraints too.
  MINMAXINFO& Info = *Message.MinMaxInfo;
  const TSizeConstraints& Limits = *Constraints();
  // A limit of 0 means none, and the value from the inherited step stays.
  if (Limits.MinWidth() > 0) Info.ptMinTrackSize.x = Limits.MinWidth();
  if (Limits.MinHeight() > 0) Info.ptMinTrackSize.y = Limits.MinHeight();
  if (Limits.MaxWidth() > 0) Info.ptMaxTrackSize.x = Limits.MaxWidth();
  if (Limits.MaxHeight() > 0) Info.ptMaxTrackSize.y = Limits.MaxHeight();
}

// Modal forms

Integer TCustomForm::ShowModal() { return InteractionService().ExecuteModal(this); }

Integer TCustomForm::ExecuteModal()
{
  // Ends a running drag, then a menu or other mouse capture, since the control holding the mouse
  // would otherwise go on waiting for it in a window that is about to be disabled.
  CancelDrag();
  // The form must be hidden when it comes here, because this method does the showing and the
  // hiding itself.
  if (FVisible || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(SCannotShowModal);
  if (HWND Capture = GetCapture()) SendMessageW(Capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState.Include(fsModal);
  HWND ActiveWindow = GetActiveWindow();
  // Put back at the end, so that a modal form opened from within a focus handler does not make the
  // outer SendFocusMessage believe that the focus went elsewhere.
  Integer SaveFocusCount = FocusCount;
  // A stack, so that modal forms can open others: each pushes the form that had the focus and
  // Restore pops it. As FFocusedForm is already this form, SetFocusedControl will not send
  // CM_ACTIVATE, and that is why it is sent explicitly after Show.
  Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
  Screen->FFocusedForm = this;
  TCursor SaveCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  // Read after the cursor was set above. If the count is still the same at the end, the earlier
  // cursor is put back; otherwise the cursor goes to crDefault.
  Integer SaveCount = Screen->FCursorCount;
  FormsDetail::TDisabledWindows Disabled(nullptr);
  auto Restore = [&] {
    Screen->SetCursor(Screen->FCursorCount == SaveCount ? SaveCursor : crDefault);
    // The other windows are enabled before SetActiveWindow, because a disabled window cannot take
    // over the activation properly.
    Disabled.Enable();
    if (!Screen->FSaveFocusedList.empty()) {
      Screen->FFocusedForm = Screen->FSaveFocusedList.front();
      Screen->FSaveFocusedList.erase(Screen->FSaveFocusedList.begin());
    } else {
      Screen->FFocusedForm = nullptr;
    }
    if (ActiveWindow) SetActiveWindow(ActiveWindow);
    FocusCount = SaveFocusCount;
    FFormState.Exclude(fsModal);
  };
  Integer Result;
  {
    // Scope exits run in reverse order, so the form is hidden first and the surroundings are
    // restored after it, on an exception as well as on a normal end.
    TScopeExit Restored([&] { Restore(); });
    Show();
    TScopeExit Hidden([&] { Hide(); });
    SendMessageW(Handle(), CM_ACTIVATE, 0, 0);
    FModalResult = mrNone;
    // A result set by a button or by Close only proposes the end: CloseModal may put mrNone back,
    // and the loop goes on. When the application is terminating, the result becomes mrCancel
    // without asking the form.
    do {
      Application->HandleMessage();
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    } while (FModalResult == mrNone);
    Result = FModalResult;
    SendMessageW(Handle(), CM_DEACTIVATE, 0, 0);
    // If another window is active by now, the user has moved on, and clearing ActiveWindow keeps
    // Restore from pulling the activation back.
    if (GetActiveWindow() != FHandle) ActiveWindow = nullptr;
  }
  return Result;
}

void TCustomForm::CloseModal()
{
  try {
    // Starts as caNone, so a refused CloseQuery and an OnClose that answers caNone end the same
    // way: the result is reset and the form stays open. With caFree the release is only posted, so
    // ExecuteModal can still read the form's result.
    TCloseAction Action = caNone;
    if (CloseQuery()) {
      Action = caHide;
      DoClose(Action);
    }
    if (Action == caNone) FModalResult = mrNone;
    else if (Action == caFree) Release();
  } catch (...) {
    FModalResult = mrNone;
    Application->HandleException(this);
  }
}

// Focus and activation

void TCustomForm::SetActiveControl(TWinControl* Control)
{
  if (FActiveControl == Control) return;
  // The control must lie on this form and not be the form itself. Whether it can take the focus is
  // not asked while loading, when its parents may not be ready; Loaded makes that test later.
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation(SCannotFocus);
  FActiveControl = Control;
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus()
{
  // On a form being designed the form itself keeps the focus, not the control under design.
  TWinControl* Target = FActiveControl && !FDesigner ? FActiveControl : this;
  ::SetFocus(Target->Handle());
  // The focus landed on the bare form, so the first tab stop becomes the active control. On an
  // active form SetActiveControl calls this method again, now with FActiveControl set, and the
  // recursion ends there.
  if (Target == this && GetFocus() == FHandle && !FDesigner && !FActiveControl) {
    // Only a tab stop: a control that is none (a tool bar) stays unfocused, and the form keeps the focus.
    if (TWinControl* First = FindNextControl(nullptr, true, true, false)) SetActiveControl(First);
  }
}

void TCustomForm::SetActive(bool Value)
{
  FActive = Value;
  if (!Value) return;
  // The field is set directly, because SetActiveControl would move the focus itself and
  // SetWindowFocus below would do so a second time.
  if (!FActiveControl && !ComponentState().Contains(csDesigning))
    FActiveControl = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

void TCustomForm::WMActivate(TWMActivate& Message)
{
  // A frame is only noted as the home for new children and does not become active through this
  // message. Its children become active through WMMDIActivate.
  if (FFormStyle == fsMDIForm && Message.Active != WA_INACTIVE && !ComponentState().Contains(csDesigning))
    LastActiveFrame = this;
  // The window's own default would give the focus to the form itself; SetActive gives it to ActiveControl.
  if (FFormStyle != fsMDIForm || ComponentState().Contains(csDesigning)) SetActive(Message.Active != WA_INACTIVE);
}

void TCustomForm::CMActivate(TMessage&)
{
  // An activation that arrives while the layout is read is only noted. CreateInstance fires
  // OnActivate after OnCreate, unless a deactivation has removed the note by then.
  if (ComponentState().Contains(csReading)) FFormState.Include(fsActivated);
  else Activate();
}

void TCustomForm::CMDeactivate(TMessage&)
{
  if (ComponentState().Contains(csReading)) FFormState.Exclude(fsActivated);
  else Deactivate();
}

void TCustomForm::SetFocus()
{
  if (FActive) return;
  if (!FVisible || !Enabled()) throw EInvalidOperation(SCannotFocus);
  SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
  // Taken first, because on an active form SetActiveControl already moves the focus; otherwise it
  // only records the control and SetFocus has to follow.
  bool WasActive = FActive;
  SetActiveControl(Control);
  if (!WasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
  // The record of the focus moves up to the parent, so that the next walk in SetFocusedControl
  // does not send CM_EXIT to a control that is gone.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
  // Raised before the early returns, so a SendFocusMessage further up the call stack learns of
  // each attempt to move the focus. A result of false means that this call was overtaken by
  // another change or entered again for the same control.
  ++FocusCount;
  // A form being destroyed (an MDI child's window goes after the form left the screen, and its client may
  // hand it the focus on the way) is no longer the screen's to remember.
  if (ComponentState().Contains(csDestroying)) return true;
  if (!FDesigner) FActiveControl = Control != this ? Control : nullptr;
  Screen->FormActivated(this, Control);
  // csFocusing marks a control whose focus change is under way. Since it would block later
  // attempts, each way out from here on, exceptions included, must go through Done.
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
  auto Done = [Control] { Control->SetControlState(Control->ControlState() - TControlState{csFocusing}); };
  try {
    if (Screen->FFocusedForm != this) {
      if (TCustomForm* Previous = Screen->FFocusedForm) {
        // Cleared before the old form hears CM_DEACTIVATE, so a focus change from inside its
        // handler does not deactivate it a second time.
        Screen->FFocusedForm = nullptr;
        if (!SendFocusMessage(Previous->Handle(), CM_DEACTIVATE)) {
          Done();
          return false;
        }
      }
      Screen->FFocusedForm = this;
      if (!SendFocusMessage(Handle(), CM_ACTIVATE)) {
        Done();
        return false;
      }
    }
    if (!FFocusedControl) FFocusedControl = this;
    // For a move from an edit in Panel1 to one in Panel2, both panels on the form, CM_EXIT goes to
    // the edit and to Panel1, and CM_ENTER to Panel2 and then the new edit. The form contains both
    // and hears neither.
    if (FFocusedControl != Control) {
      // CM_EXIT up from the control that had the focus to the common parent, CM_ENTER down to Control.
      while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
        HWND Wnd = FFocusedControl->Handle();
        // Moved on before the message is sent, so a handler that shifts the focus starts its own
        // walk from the right place. The window handle was fetched beforehand for the same reason.
        FFocusedControl = FFocusedControl->Parent();
        if (!SendFocusMessage(Wnd, CM_EXIT)) {
          Done();
          return false;
        }
      }
      while (FFocusedControl != Control) {
        // Climbs from Control to the ancestor directly below the present position, which gives the
        // next step down. The climb is repeated for each level.
        TWinControl* Next = Control;
        while (Next->Parent() != FFocusedControl) Next = Next->Parent();
        FFocusedControl = Next;
        if (!SendFocusMessage(Next->Handle(), CM_ENTER)) {
          Done();
          return false;
        }
      }
      for (TWinControl* Parent = Control->Parent(); Parent; Parent = Parent->Parent())
        if (auto* Scrolling = dynamic_cast<TScrollingWinControl*>(Parent)) Scrolling->ScrollInView(Control);
      Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
    }
  } catch (...) {
    Done();
    throw;
  }
  Done();
  Screen->UpdateLastActive();
  return true;
}

void TCustomForm::WndProc(TMessage& Message)
{
  if (Message.Msg == WM_SETFOCUS && !ComponentState().Contains(csDesigning) && FActiveControl &&
      FActiveControl != this && FActiveControl->HandleAllocated()) {
    // An MDI child's default step activates it among its frame's children.
    if (FFormState.Contains(fsCreatedMDIChild)) CallDefWndProc(Message);
    // The form's window hands the focus on to its active control.
    ::SetFocus(FActiveControl->Handle());
    return;
  }
  const bool MenuMessage =
      Message.Msg == WM_COMMAND || Message.Msg == WM_INITMENUPOPUP || Message.Msg == WM_MENUSELECT;
  // The images of the menu bar's items are drawn on a designed form too; a control's item has WParam set.
  const bool MenuImage = (Message.Msg == WM_MEASUREITEM || Message.Msg == WM_DRAWITEM) && Message.WParam == 0;
  if ((MenuImage || (MenuMessage && !ComponentState().Contains(csDesigning))) && FMenu &&
      MenuHooks.FormMenuMessage && MenuHooks.FormMenuMessage(this, Message))
    return;
  // The window would destroy its menu bar with it; the menu keeps it.
  if (Message.Msg == WM_DESTROY && FMenu && MenuHooks.FormMenuChanged) MenuHooks.FormMenuChanged(this, nullptr);
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::CMDialogKey(TWMKey& Message)
{
  // GetKeyState is negative while a key is held, so this reads as Alt not being down. With Alt
  // held, the key goes on to the inherited handling.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.CharCode) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Shift turns the direction round. Ctrl+Tab is left to the inherited handling.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          // Arrow keys move among the children of the active control's own parent, right and down
          // forwards, left and up backwards, whereas Tab moves through the whole form.
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               Message.CharCode == VK_RIGHT || Message.CharCode == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  InheritedMessage(Message);
}

// The window

void TCustomForm::CreateParams(TCreateParams& Params)
{
  TScrollingWinControl::CreateParams(Params);
  // A form of its own is no child window: the application's window becomes its owner, and the
  // styles meant for child controls are taken out.
  if (!FParent && !ParentWindow()) {
    Params.WndParent = Application ? Application->Handle() : nullptr;
    Params.Style &= ~DWORD(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  Params.WindowClass.style = CS_DBLCLKS;
  // A designed form gets a full sizeable frame whatever its properties say, so that it can be
  // handled in the designer; the rest does not apply to it.
  if (ComponentState().Contains(csDesigning)) {
    Params.Style |= WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    return;
  }
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
    Params.X = CW_USEDEFAULT;
    Params.Y = CW_USEDEFAULT;
  }
  TBorderIcons Icons = FBorderIcons;
  TFormBorderStyle CreateStyle = FBorderStyle;
  // An MDI child is given a sizeable frame instead of none or a dialog's. Only the local copy
  // changes, so BorderStyle keeps its value.
  if (FFormStyle == fsMDIChild && (CreateStyle == bsNone || CreateStyle == bsDialog)) CreateStyle = bsSizeable;
  switch (CreateStyle) {
    case bsNone:
      if (!FParent && !ParentWindow()) Params.Style |= WS_POPUP;
      Icons = TBorderIcons{};
      break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      // The system chooses the size only for sizeable frames; the other styles keep the form's own
      // width and height.
      if (FPosition == poDefault || FPosition == poDefaultSizeOnly) {
        Params.Width = CW_USEDEFAULT;
        Params.Height = CW_USEDEFAULT;
      }
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      // The product of two sets is what they share: system menu, minimize and maximize reduced by
      // this set leaves the system menu alone.
      Icons = Icons * TBorderIcons{biSystemMenu, biHelp};
      Params.WindowClass.style |= CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
      break;
  }
  if (CreateStyle == bsToolWindow || CreateStyle == bsSizeToolWin) {
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Icons = Icons * TBorderIcons{biSystemMenu};
  }
  if (CreateStyle == bsSingle || CreateStyle == bsSizeable || CreateStyle == bsNone) {
    if (FFormStyle != fsMDIChild || Icons.Contains(biSystemMenu)) {
      if (Icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (Icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (FWindowState == wsMinimized) Params.Style |= WS_MINIMIZE;
    else if (FWindowState == wsMaximized) Params.Style |= WS_MAXIMIZE;
  } else {
    // Dialogs and tool windows cannot start minimized or maximized, so the state itself is reset.
    // This is a lasting effect of a method that otherwise only fills in Params, and it also
    // happens when SetClientSizeRead calls it for the frame's measurements.
    FWindowState = wsNormal;
  }
  if (Icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
  if (Icons.Contains(biHelp) && (CreateStyle == bsDialog || !Icons.Contains(biMinimize) || !Icons.Contains(biMaximize)))
    Params.ExStyle |= WS_EX_CONTEXTHELP;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateWnd()
{
  // An MDI child's window is made inside its frame's: the frame's comes first, so that its making does not
  // come between this window's creation and its first message, which binds the window to this form.
  if (FFormStyle == fsMDIChild && !ComponentState().Contains(csDesigning))
    if (TCustomForm* Frame = CurrentFrame()) Frame->HandleNeeded();
  // A window the system places (CW_USEDEFAULT) moves the form without its program asking.
  if (!ComponentState().Contains(csDesigning) && (FPosition == poDefault || FPosition == poDefaultPosOnly))
    FPlacedBySystem = true;
  TScrollingWinControl::CreateWnd();
  // IconChanged does nothing while there is no window, so an icon set earlier is handed over now.
  if (!FIcon->Empty()) SendMessageW(FHandle, WM_SETICON, ICON_BIG, LPARAM(FIcon->Handle()));
  if (FMenu && MenuHooks.FormMenuChanged) MenuHooks.FormMenuChanged(this, FHandle);
  UpdateLayeredAttributes();
  // The rest is for an MDI frame alone: it makes the client window in which the children live.
  if (FFormStyle != fsMDIForm || ComponentState().Contains(csDesigning)) return;
  CLIENTCREATESTRUCT Client{};
  Client.hWindowMenu = FWindowMenu && MenuHooks.MenuItemHandle ? MenuHooks.MenuItemHandle(FWindowMenu) : nullptr;
  Client.idFirstChild = FirstMDIChildCommand;
  RECT Area{};
  GetClientRect(FHandle, &Area);
  FClientHandle = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                                      WS_HSCROLL | WS_VSCROLL,
                                  0, 0, Area.right, Area.bottom, FHandle, nullptr, GetModuleHandleW(nullptr), &Client);
  if (!FClientHandle) RaiseLastOSError();
  LastActiveFrame = this;
  // Lets AlignControls give the new client window the space that the aligned controls leave.
  Realign();
}

void TCustomForm::CreateWindowHandle(const TCreateParams& Params)
{
  if (FFormStyle != fsMDIChild || ComponentState().Contains(csDesigning)) {
    TScrollingWinControl::CreateWindowHandle(Params);
    return;
  }
  // An MDI child is not created directly. The frame's client makes the window on WM_MDICREATE, so
  // a frame with a client window must exist first.
  TCustomForm* Frame = CurrentFrame();
  if (!Frame) throw EInvalidOperation(SNoMDIForm);
  Frame->HandleNeeded();
  if (!Frame->FClientHandle) throw EInvalidOperation(SNoMDIForm);
  // Kept in locals because the structure holds only pointers to the text, which must last until
  // SendMessageW returns.
  const std::wstring ClassName = ToWide(Params.WinClassName), Caption = ToWide(Params.Caption);
  MDICREATESTRUCTW Create{};
  Create.szClass = ClassName.c_str();
  Create.szTitle = Caption.c_str();
  Create.hOwner = Params.WindowClass.hInstance;
  Create.x = Params.X;
  Create.y = Params.Y;
  Create.cx = Params.Width;
  Create.cy = Params.Height;
  // The MDI client takes only these four styles from an ordinary child and supplies the frame
  // itself.
  Create.style = Params.Style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL);
  Create.lParam = LPARAM(Params.Param);
  // Both are set before the message, because the new window receives its first messages during the
  // call and CallDefWndProc must already send them to the MDI child's default procedure.
  FFrame = Frame;
  FFormState.Include(fsCreatedMDIChild);
  HWND Wnd = reinterpret_cast<HWND>(SendMessageW(Frame->FClientHandle, WM_MDICREATE, 0, LPARAM(&Create)));
  if (Wnd) FHandle = Wnd;
  else FFormState.Exclude(fsCreatedMDIChild);
}

void TCustomForm::DestroyWnd()
{
  TScrollingWinControl::DestroyWnd();
  // The client window was a child of the form's window and went with it. A handle left here would
  // send later messages to DefFrameProcW with a dead client.
  FClientHandle = nullptr;
}

void TCustomForm::DestroyWindowHandle()
{
  if (!FFormState.Contains(fsCreatedMDIChild)) {
    TScrollingWinControl::DestroyWindowHandle();
    FClientHandle = nullptr;
    return;
  }
  // The frame's client destroys its children, keeping its list of them and its Window menu right.
  FFormState.Exclude(fsCreatedMDIChild);
  HWND Wnd = FHandle;
  // The frame or its client may already be gone; then only the last line applies.
  if (FFrame && FFrame->FClientHandle && IsWindow(Wnd)) {
    FControlState.Include(csDestroyingHandle);
    SendMessageW(FFrame->FClientHandle, WM_MDIDESTROY, WPARAM(Wnd), 0);
    FControlState.Exclude(csDestroyingHandle);
  }
  FFrame = nullptr;
  // FHandle is still set when the client was not asked or did not destroy the window, and the
  // ordinary way finishes the work.
  if (FHandle) TScrollingWinControl::DestroyWindowHandle();
}

// Windows has separate default procedures for MDI frames and MDI children, which keep the menu,
// the activation and a maximized child in step. Other windows take the inherited way.
LRESULT TCustomForm::CallDefWndProc(TMessage& Message)
{
  // A frame's client is placed by the alignment of the frame's controls, not by the frame's default step.
  if (FClientHandle && Message.Msg != WM_SIZE)
    return DefFrameProcW(FHandle, FClientHandle, Message.Msg, Message.WParam, Message.LParam);
  if (FFormState.Contains(fsCreatedMDIChild))
    return DefMDIChildProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
  return TScrollingWinControl::CallDefWndProc(Message);
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect)
{
  // The inherited step reduces Rect to what the aligned controls leave, and the client window
  // fills just that, at the bottom of the order so that it does not cover them.
  TScrollingWinControl::AlignControls(AControl, Rect);
  if (FClientHandle)
    SetWindowPos(FClientHandle, HWND_BOTTOM, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_NOACTIVATE);
}

TCustomForm* TCustomForm::CurrentFrame()
{
  // The main form comes first whenever it is a frame, even if another frame was active later. The
  // result may be null, on which CreateWindowHandle throws.
  TCustomForm* Main = Application ? Application->MainForm() : nullptr;
  if (Main && Main->FFormStyle == fsMDIForm) return Main;
  return LastActiveFrame;
}

void TCustomForm::WMMDIActivate(TMessage& Message)
{
  InheritedMessage(Message);
  if (!FFormState.Contains(fsCreatedMDIChild)) return;
  // Windows sends this message both to the child losing the activation and to the one gaining it.
  // LParam names the gaining one, so comparing it with the own window tells the two cases apart.
  const bool Activating = reinterpret_cast<HWND>(Message.LParam) == FHandle;
  if (Activating == FActive) return;
  if (!Activating) {
    FActive = false;
    return;
  }
  SetActive(true);
  Screen->FormActivated(this, FActiveControl ? FActiveControl : this);
  Screen->UpdateLastActive();
}

void TCustomForm::SetWindowMenu(TComponent* Value)
{
  if (FWindowMenu == Value) return;
  // The notifications let Notification clear the field if the menu item is destroyed before the
  // form. The old item no longer needs to report.
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = Value;
  if (Value) Value->FreeNotification(this);
  UpdateWindowMenu();
}

// The client lists the children in the Window menu again (after it changed, or the menu bar was filled
// again, which takes the list out).
void TCustomForm::UpdateWindowMenu()
{
  if (!FClientHandle) return;
  HMENU Menu = FWindowMenu && MenuHooks.MenuItemHandle ? MenuHooks.MenuItemHandle(FWindowMenu) : nullptr;
  if (Menu) SendMessageW(FClientHandle, WM_MDISETMENU, 0, LPARAM(Menu));
  // The client does not redraw the frame's menu bar by itself after a change of menu, hence the
  // refresh and the DrawMenuBar.
  SendMessageW(FClientHandle, WM_MDIREFRESHMENU, 0, 0);
  DrawMenuBar(FHandle);
}

void TCustomForm::CMMenuChanged(TMessage& Message)
{
  UpdateWindowMenu();
  InheritedMessage(Message);
}

void TCustomForm::ArrangeIcons()
{
  if (FClientHandle) SendMessageW(FClientHandle, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Cascade()
{
  if (FClientHandle) SendMessageW(FClientHandle, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile()
{
  if (FClientHandle)
    SendMessageW(FClientHandle, WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::Next()
{
  if (FClientHandle) SendMessageW(FClientHandle, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous()
{
  // A nonzero LParam reverses the direction of WM_MDINEXT.
  if (FClientHandle) SendMessageW(FClientHandle, WM_MDINEXT, 0, 1);
}

TForm* TCustomForm::ActiveMDIChild()
{
  if (!FClientHandle) return nullptr;
  HWND Active = reinterpret_cast<HWND>(SendMessageW(FClientHandle, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TForm*>(FindControl(Active));
}

Integer TCustomForm::MDIChildCount()
{
  Integer Count = 0;
  for (TCustomForm* Form : Screen->FCustomForms)
    if (Form->FFrame == this && Form->FFormState.Contains(fsCreatedMDIChild)) ++Count;
  return Count;
}

TForm* TCustomForm::MDIChildren(Integer Index)
{
  // Index is counted down only on forms that are children of this frame, because && stops at the
  // first false test. For Index 1 the first child lowers it to 0 and the second is returned. The
  // order is that of the screen's list, not of the windows on screen, and an index past the end
  // gives null.
  for (TCustomForm* Form : Screen->FCustomForms)
    if (Form->FFrame == this && Form->FFormState.Contains(fsCreatedMDIChild) && Index-- == 0)
      return dynamic_cast<TForm*>(Form);
  return nullptr;
}

// The children of a frame going go with it: their windows are the frame's.
void TCustomForm::FreeMDIChildren()
{
  // The search starts afresh after each deletion, because the deleted form takes itself out of the
  // list being searched and its OnDestroy may have freed other children too.
  for (;;) {
    auto It = std::find_if(Screen->FCustomForms.begin(), Screen->FCustomForms.end(),
                           [this](TCustomForm* Form) { return Form->FFrame == this; });
    if (It == Screen->FCustomForms.end()) return;
    delete *It;
  }
}

// Translucency and the transparent colour

void TCustomForm::UpdateLayeredAttributes()
{
  // A designed form stays as it is drawn; a form inside another window cannot be layered.
  if (!FHandle || ComponentState().Contains(csDesigning) || FParent) return;
  const LONG_PTR ExStyle = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  if (!FAlphaBlend && !FTransparentColor) {
    // With neither effect wanted, the layered style is taken off again, but only if it is there.
    if (ExStyle & WS_EX_LAYERED) SetWindowLongPtrW(FHandle, GWL_EXSTYLE, ExStyle & ~LONG_PTR(WS_EX_LAYERED));
    return;
  }
  // The style must be set before SetLayeredWindowAttributes, which fails on a window that is not
  // layered.
  if (!(ExStyle & WS_EX_LAYERED)) SetWindowLongPtrW(FHandle, GWL_EXSTYLE, ExStyle | WS_EX_LAYERED);
  // A value whose flag is missing is ignored by Windows: with only the transparent colour on,
  // FAlphaBlendValue is passed but has no effect.
  DWORD Flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
  if (!SetLayeredWindowAttributes(FHandle, COLORREF(ColorToRGB(FTransparentColorValue)), FAlphaBlendValue, Flags))
    RaiseLastOSError();
}

void TCustomForm::SetAlphaBlend(bool Value)
{
  if (Value == FAlphaBlend) return;
  FAlphaBlend = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetAlphaBlendValue(Byte Value)
{
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetTransparentColor(bool Value)
{
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  UpdateLayeredAttributes();
}

void TCustomForm::SetTransparentColorValue(TColor Value)
{
  if (Value == FTransparentColorValue) return;
  FTransparentColorValue = Value;
  UpdateLayeredAttributes();
}

// The monitor

HMONITOR TCustomForm::Monitor() { return MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST); }

TRect BoundsOnMonitor(const TRect& Bounds, const TRect& From, const TRect& To)
{
  // Keeps the distance from the monitor's corner, then pulls the window inside. From an area
  // starting at 0 to one from 1920 to 3200, a left of 1700 becomes 3620, and a width of 320 limits
  // it to 2880. The maximum is taken last, so a window larger than the area keeps its top left
  // corner in view.
  Integer Left = Bounds.Left - From.Left + To.Left, Top = Bounds.Top - From.Top + To.Top;
  Left = std::max(std::min(Left, To.Right - Bounds.Width()), To.Left);
  Top = std::max(std::min(Top, To.Bottom - Bounds.Height()), To.Top);
  return Rect(Left, Top, Left + Bounds.Width(), Top + Bounds.Height());
}

void TCustomForm::PlaceOnDefaultMonitor()
{
  // A form inside a parent or an MDI frame is placed relative to that window, so the choice of
  // monitor does not apply.
  if (FDefaultMonitor == dmDesktop || FParent || FFormStyle == fsMDIChild) return;
  TCustomForm* Main = Application ? Application->MainForm() : nullptr;
  HMONITOR Target = nullptr;
  switch (FDefaultMonitor) {
    case dmPrimary: Target = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY); break;
    case dmMainForm:
      // The target stays null when the main form is this form or has no window yet, and the form
      // then stays where it is. The active form below is treated alike.
      if (Main && Main != this && Main->HandleAllocated()) Target = Main->Monitor();
      break;
    default: {
      TCustomForm* Active = Screen ? Screen->ActiveCustomForm() : nullptr;
      if (Active && Active != this && Active->HandleAllocated()) Target = Active->Monitor();
      break;
    }
  }
  // Worked out from the fields, which hold the place just chosen, rather than from the window.
  const RECT Own = RECT{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  HMONITOR Current = MonitorFromRect(&Own, MONITOR_DEFAULTTONEAREST);
  MONITORINFO From{sizeof(MONITORINFO)}, To{sizeof(MONITORINFO)};
  if (!Target || Target == Current || !GetMonitorInfoW(Current, &From) || !GetMonitorInfoW(Target, &To)) return;
  auto Area = [](const RECT& R) { return Rect(R.left, R.top, R.right, R.bottom); };
  // Work areas are used instead of whole monitors, so the form does not end up under a task bar.
  SetBoundsRect(BoundsOnMonitor(BoundsRect(), Area(From.rcWork), Area(To.rcWork)));
}

// The wheel goes to the focused control first, which passes it up to the form.
void TCustomForm::MouseWheelHandler(TMessage& Message)
{
  if (FFocusedControl && FFocusedControl != this)
    Message.Result = FFocusedControl->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  else
    TScrollingWinControl::MouseWheelHandler(Message);
}

void TCustomForm::IconChanged(TObject*)
{
  if (FHandle) SendMessageW(FHandle, WM_SETICON, ICON_BIG, LPARAM(FIcon->Empty() ? nullptr : FIcon->Handle()));
}

// The form keeps its own icon object. The constructor tied that object's change event to
// IconChanged, which passes the new icon to the window.
void TCustomForm::SetIcon(TIcon* Value) { FIcon->Assign(Value); }

bool TCustomForm::IsIconStored() const { return !FIcon->Empty(); }

TCanvas* TCustomForm::Canvas() const { return FCanvas.get(); }

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // CreateParams turns the border into window styles when a window is made, so an existing window
  // has to be made again. A designed form's frame does not depend on the property.
  if (!ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (!ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
  if (FFormStyle == Value) return;
  TFormStyle Old = FFormStyle;
  FFormStyle = Value;
  if (!ComponentState().Contains(csDesigning)) {
    // A frame takes the children made from now on, its OnCreate's too.
    if (Value == fsMDIForm) LastActiveFrame = this;
    else if (LastActiveFrame == this) LastActiveFrame = nullptr;
  }
  if (ComponentState().Contains(csDesigning) || !FHandle) return;
  // Between normal and stay-on-top only the window's rank changes, so the window is kept. A change
  // to or from an MDI style needs a different kind of window, which has to be made anew.
  if ((Old == fsNormal || Old == fsStayOnTop) && (Value == fsNormal || Value == fsStayOnTop))
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  else
    RecreateWnd();
}

// Only stored: it takes effect when the window is next made, through CreateParams, or the form
// next shown, through PlaceForShowing.
void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

void TCustomForm::SetWindowState(TWindowState Value)
{
  if (FWindowState == Value) return;
  FWindowState = Value;
  // A hidden form only remembers the state, and CMShowingChanged applies it when the form is
  // shown.
  if (!ComponentState().Contains(csDesigning) && FShowing) ShowWindow(FHandle, ShowCommands[Value]);
}

void TCustomForm::WMSize(TWMSize& Message)
{
  if (!ComponentState().Contains(csDesigning)) {
    // Follows what the user did to the window. The field is set directly, since SetWindowState
    // would answer with another ShowWindow.
    switch (Message.SizeType) {
      case SIZE_RESTORED: FWindowState = wsNormal; break;
      case SIZE_MINIMIZED: FWindowState = wsMinimized; break;
      case SIZE_MAXIMIZED: FWindowState = wsMaximized; break;
      default: break;
    }
  }
  InheritedMessage(Message);
}

void TCustomForm::SetMenu(TComponent* Value)
{
  if (FMenu == Value) return;
  FMenu = Value;
  if (Value) Value->FreeNotification(this);
  if (FHandle && MenuHooks.FormMenuChanged) MenuHooks.FormMenuChanged(this, FHandle);
}

void TCustomForm::GetWindowPlacement(WINDOWPLACEMENT& Placement)
{
  Placement = WINDOWPLACEMENT{};
  // Windows requires the length to be filled in before the call.
  Placement.length = sizeof Placement;
  Win32Check(::GetWindowPlacement(Handle(), &Placement));
  if (!FShowing) {
    static constexpr UINT Commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    // For a hidden form the state it will have when shown is reported instead, so that a saved
    // placement can be restored later.
    Placement.showCmd = Commands[FWindowState];
  }
}

void TCustomForm::SetWindowPlacement(const WINDOWPLACEMENT& Placement)
{
  WINDOWPLACEMENT Applied = Placement;
  Applied.length = sizeof Applied;
  TWindowState State = wsNormal;
  if (Placement.showCmd == SW_SHOWMINIMIZED || Placement.showCmd == SW_MINIMIZE ||
      Placement.showCmd == SW_SHOWMINNOACTIVE)
    State = wsMinimized;
  else if (Placement.showCmd == SW_SHOWMAXIMIZED)
    State = wsMaximized;
  // A hidden form keeps its place and state for when it is shown.
  if (!FShowing) Applied.showCmd = SW_HIDE;
  Win32Check(::SetWindowPlacement(Handle(), &Applied));
  const RECT& R = Placement.rcNormalPosition;
  if (!FShowing) {
    // Showing a form later uses FWindowState and its bounds, so for a hidden form the fields are
    // brought into line with the placement here. A visible one learns the state through WMSize.
    FWindowState = State;
    SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  }
}

// Painting and printing

void TCustomForm::WMPaint(TWMPaint& Message) { PaintHandler(Message); }

void TCustomForm::PaintWindow(HDC DC)
{
  // The canvas borrows the DC for this painting only. The scope exit takes the handle away before
  // unlocking, even if OnPaint throws, so nothing draws on a DC that is no longer valid.
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  TScopeExit Finally([&] {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  });
  if (FDesigner) FDesigner->PaintGrid();
  else Paint();
}

std::unique_ptr<TBitmap> TCustomForm::GetFormImage()
{
  auto Image = std::make_unique<TBitmap>();
  Image->SetWidth(ClientWidth());
  Image->SetHeight(ClientHeight());
  TCanvas* Canvas = Image->Canvas();
  Canvas->SetBrush(Brush());
  Canvas->FillRect(ClientRect());
  Canvas->Lock();
  {
    TScopeExit Finally([&] { Canvas->Unlock(); });
    // PaintTo draws the frame of a bordered window and the client inside it: one pixel back.
    Integer Ofs = (GetWindowLongW(Handle(), GWL_STYLE) & WS_BORDER) ? -1 : 0;
    PaintTo(Canvas->Handle(), Ofs, Ofs);
  }
  return Image;
}

void TCustomForm::Print()
{
  std::unique_ptr<TBitmap> Image = GetFormImage();
  Integer W = Image->Width(), H = Image->Height();
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = W;
  Info.bmiHeader.biHeight = H;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 24;
  Info.bmiHeader.biCompression = BI_RGB;
  // Rows of a device-independent bitmap are padded to a multiple of 4 bytes. A width of 101 needs
  // 303 bytes, and (303 + 3) & ~3 gives 304.
  std::vector<Byte> Bits(size_t((W * 3 + 3) & ~3) * size_t(H));
  HDC ScreenDC = GetDC(nullptr);
  int Lines = GetDIBits(ScreenDC, Image->Handle(), 0, UINT(H), Bits.data(), &Info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, ScreenDC);
  // The pixels are fetched and checked before BeginDoc, so a failure here leaves no print job
  // behind.
  if (Lines != H) RaiseLastOSError();
  TPrinter* APrinter = Printer();
  APrinter->BeginDoc();
  {
    // Once the job has begun, an exception must abort it; Undo is dismissed only when the image
    // has been sent.
    TScopeExit Undo([&] { APrinter->Abort(); });
    HDC DC = APrinter->Canvas()->Handle();
    Integer PrintWidth = W, PrintHeight = H;
    if (FPrintScale == poProportional) {
      // Keeps the size in inches: 960 pixels at 96 per inch on a printer with 600 dots per inch
      // become 960 * 600 / 96 = 6000 dots. Without either scaling, one pixel is printed as one
      // dot.
      PrintWidth = MulDiv(W, GetDeviceCaps(DC, LOGPIXELSX), PixelsPerInch());
      PrintHeight = MulDiv(H, GetDeviceCaps(DC, LOGPIXELSY), PixelsPerInch());
    } else if (FPrintScale == poPrintToFit) {
      Integer PageWidth = APrinter->PageWidth(), PageHeight = APrinter->PageHeight();
      // Tries the full page height first. A form of 800 by 600 on a page of 4800 by 6600 would be
      // 8800 wide, too much, so the width becomes 4800 and the height 600 * 4800 / 800 = 3600. The
      // proportions are kept in both cases.
      PrintWidth = MulDiv(W, PageHeight, H);
      if (PrintWidth < PageWidth) {
        PrintHeight = PageHeight;
      } else {
        PrintWidth = PageWidth;
        PrintHeight = MulDiv(H, PageWidth, W);
      }
    }
    if (StretchDIBits(DC, 0, 0, PrintWidth, PrintHeight, 0, 0, W, H, Bits.data(), &Info, DIB_RGB_COLORS,
                      SRCCOPY) == 0)
      RaiseLastOSError();
    Undo.Dismiss();
  }
  APrinter->EndDoc();
}

// Scaling and the stored layout

void TCustomForm::SetScaled(bool Value)
{
  if (Value == Scaled()) return;
  // A value of 0 is itself the mark of a form that is not scaled; there is no separate flag.
  FPixelsPerInch = Value ? PixelsPerInch() : 0;
}

Integer TCustomForm::PixelsPerInch() const
{
  // An unscaled form answers with the resolution its layout was read at, if one was noted, and
  // otherwise with the screen's.
  if (FPixelsPerInch != 0) return FPixelsPerInch;
  return FLayoutPixelsPerInch != 0 ? FLayoutPixelsPerInch : Screen->PixelsPerInch();
}

void TCustomForm::SetPixelsPerInch(Integer Value)
{
  // While reading, a form that is not scaled keeps 0 (PixelsPerInch is stored after Scaled), and its
  // layout stays at the resolution read.
  if (ComponentState().Contains(csReading)) {
    FWritesPixelsPerInch = true;
    // With Scaled false and 96 in the layout, FPixelsPerInch stays 0 and 96 is kept aside, so
    // PixelsPerInch still answers 96. Apart from 0, values below 36 are ignored here and below.
    if (FPixelsPerInch == 0 && Value >= 36) FLayoutPixelsPerInch = Value;
  }
  if (Value != PixelsPerInch() && (Value == 0 || Value >= 36) &&
      (!ComponentState().Contains(csLoading) || FPixelsPerInch != 0))
    FPixelsPerInch = Value;
}

void TCustomForm::SetAutoScroll(bool Value)
{
  // Notes whether the layout itself names the property, which ReadState asks about. A later
  // setting by the program replaces the choice ReadState made.
  if (ComponentState().Contains(csReading)) FAutoScrollRead = true;
  else FAutoScrollByLayout = false;
  TScrollingWinControl::SetAutoScroll(Value);
}

void TCustomForm::SetOldCreateOrder(bool Value)
{
  FOldCreateOrder = Value;
  // DefineProperties-like bookkeeping: the layout contained the property, which is noted apart
  // from its value.
  if (ComponentState().Contains(csReading)) FWritesOldCreateOrder = true;
}

void TCustomForm::SetClientWidth(Integer Value)
{
  // During reading the size is only noted and flagged, since it may still have to be scaled with
  // the text height. ReadState applies it at the end. The height below works the same way.
  if (FControlState.Contains(csReadingState)) {
    FClientWidth = Value;
    SetScalingFlags(ScalingFlags() + TScalingFlags{sfWidth});
  } else {
    TControl::SetClientWidth(Value);
  }
}

void TCustomForm::SetClientHeight(Integer Value)
{
  if (FControlState.Contains(csReadingState)) {
    FClientHeight = Value;
    SetScalingFlags(ScalingFlags() + TScalingFlags{sfHeight});
  } else {
    TControl::SetClientHeight(Value);
  }
}

bool TCustomForm::IsFormSizeStored() const
{
  // A form read from a layout keeps the kind of size that layout had. Without one, the outer size
  // is chosen for a form that scrolls by itself or has a scroll range.
  if (FSizeStored != TSizeStored::ByRule) return FSizeStored == TSizeStored::Form;
  return AutoScroll() || HorzScrollBar()->Range() != 0 || VertScrollBar()->Range() != 0;
}

Integer TCustomForm::TextHeight()
{
  // The screen's DC is enough for measuring, so no window is needed. The old font is selected back
  // before the DC is released.
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Metrics.tmHeight;
}

void TCustomForm::ReadState(TReader* Reader)
{
  // Alignment stays off while positions are read and scaled, so that controls are not arranged
  // against a size that is not final. The scope exit turns it on again on failure too.
  DisableAlign();
  TScopeExit Finally([&] {
    EnableAutoRange();
    EnableAlign();
  });
  // Each reading starts with nothing noted, so that a value left by an ancestor's layout is not
  // scaled or applied a second time.
  FClientWidth = 0;
  FClientHeight = 0;
  FTextHeight = 0;
  FLayoutPixelsPerInch = 0;
  FLayoutTextHeight = 0;
  FWritesOldCreateOrder = false;
  FWritesPixelsPerInch = false;
  FSizeStored = TSizeStored::ByRule;
  FAutoScrollRead = false;
  FAutoScrollByLayout = false;
  bool Scaling = false;
  // The range follows the controls once the form has the size read.
  DisableAutoRange();
  TScrollingWinControl::ReadState(Reader);
  // The flags tell that a width or height was read. If neither client field was filled, it was the
  // outer size.
  if (ScalingFlags().Contains(sfWidth) || ScalingFlags().Contains(sfHeight))
    FSizeStored = FClientWidth > 0 || FClientHeight > 0 ? TSizeStored::Client : TSizeStored::Form;
  // A layout that gives a client size and does not mention AutoScroll gets it turned off. The
  // inherited setter is called, because the form's own would clear FAutoScrollByLayout again.
  FAutoScrollByLayout = FSizeStored == TSizeStored::Client && !FAutoScrollRead && AutoScroll();
  if (FAutoScrollByLayout) TScrollingWinControl::SetAutoScroll(false);
  // An unscaled form keeps the text height it was read with, so that DefineProperties can write
  // the same number back. For a scaled form the layout's resolution is of no further use.
  if (FPixelsPerInch == 0) FLayoutTextHeight = FTextHeight;
  else FLayoutPixelsPerInch = 0;
  // A layout made at another text height (another resolution, another font) is scaled to this one.
  if (FPixelsPerInch != 0 && FTextHeight > 0) {
    // A font from the layout is brought to this screen's resolution before its height is measured:
    // -11 made at 96 becomes -14 at 120.
    if (ScalingFlags().Contains(sfFont) && FPixelsPerInch != Screen->PixelsPerInch())
      Font()->SetHeight(MulDiv(Font()->Height(), Screen->PixelsPerInch(), FPixelsPerInch));
    FPixelsPerInch = Screen->PixelsPerInch();
    Integer NewTextHeight = TextHeight();
    if (FTextHeight != NewTextHeight) {
      Scaling = true;
      // The ratio of the text heights scales the controls and the client size alike. With 13 in
      // the layout and 16 here, a client width of 400 becomes 492.
      ScaleControls(NewTextHeight, FTextHeight);
      if (ScalingFlags().Contains(sfWidth)) FClientWidth = MulDiv(FClientWidth, NewTextHeight, FTextHeight);
      if (ScalingFlags().Contains(sfHeight)) FClientHeight = MulDiv(FClientHeight, NewTextHeight, FTextHeight);
    }
  }
  // Comes after the scaling, so that the window gets the final client size.
  if (FClientWidth > 0 || FClientHeight > 0) SetClientSizeRead();
  SetScalingFlags(TScalingFlags{});
  if (!Scaling) ScaleControls(1, 1);  // clears the children's scaling flags
}

void TCustomForm::SetClientSizeRead()
{
  if (FHandle) {
    if (FClientWidth > 0) TControl::SetClientWidth(FClientWidth);
    if (FClientHeight > 0) TControl::SetClientHeight(FClientHeight);
    return;
  }
  // The frame the window will have, without making the window before it is shown.
  TCreateParams Params;
  // Called only for the styles, which decide how thick the frame is.
  CreateParams(Params);
  RECT Frame{0, 0, 0, 0};
  // Adjusting an empty rectangle gives the frame alone. If that is (-8, -31, 8, 8), a border width
  // of 5 makes it (-13, -36, 13, 13), and a client area of 400 by 300 needs 426 by 349. No menu
  // bar is counted. A dimension that was not read keeps its present value.
  AdjustWindowRectEx(&Frame, Params.Style, FALSE, Params.ExStyle);
  Frame.left -= FBorderWidth;
  Frame.top -= FBorderWidth;
  Frame.right += FBorderWidth;
  Frame.bottom += FBorderWidth;
  SetBounds(FLeft, FTop, FClientWidth > 0 ? FClientWidth + Frame.right - Frame.left : FWidth,
            FClientHeight > 0 ? FClientHeight + Frame.bottom - Frame.top : FHeight);
}

void TCustomForm::Loaded()
{
  TScrollingWinControl::Loaded();
  if (TWinControl* Control = FActiveControl) {
    // Cleared first, because SetActiveControl returns at once when the control is the same. A
    // control that cannot take the focus after loading is thereby dropped.
    FActiveControl = nullptr;
    if (Control->CanFocus()) SetActiveControl(Control);
  }
}

void GetParentlessComponents(TComponent* Owner, const TGetChildProc& Proc)
{
  // These are the components not reached through a parent, such as non-visual ones.
  for (Integer I = 0; I < Owner->ComponentCount(); ++I)
    if (!Owner->Components(I)->HasParent()) Proc(Owner->Components(I));
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  TScrollingWinControl::GetChildren(Proc, Root);
  // Only a form that is itself the root lists them; inside another root's layout they are left
  // out.
  if (Root == this) GetParentlessComponents(this, Proc);
}

void TCustomForm::DefineProperties(TFiler* Filer)
{
  TScrollingWinControl::DefineProperties(Filer);
  // Reading accepts the value in any layout. It is written only for a form that is no control
  // inside another and whose layout contained it.
  Filer->DefineProperty(
      "PixelsPerInch",
      [this](TReader& Reader) { SetPixelsPerInch(Reader.ReadInteger()); },
      [this](TWriter& Writer) { Writer.WriteInteger(PixelsPerInch()); }, !IsControl() && FWritesPixelsPerInch);
  // The text height is the measure ReadState scales by. A form that is not scaled writes back the
  // height it was read with, since its controls still have the sizes made for it.
  Filer->DefineProperty(
      "TextHeight", [this](TReader& Reader) { FTextHeight = Reader.ReadInteger(); },
      [this](TWriter& Writer) { Writer.WriteInteger(FLayoutTextHeight != 0 ? FLayoutTextHeight : TextHeight()); },
      !IsControl());
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // SetMenu also takes the bar off the window. The other references are just cleared, because
    // the component is going and must not be called or focused again.
    if (AComponent == FMenu) SetMenu(nullptr);
    if (AComponent == FWindowMenu) FWindowMenu = nullptr;
    if (AComponent == static_cast<TComponent*>(FActiveControl)) FActiveControl = nullptr;
    if (AComponent == static_cast<TComponent*>(FFocusedControl)) FFocusedControl = nullptr;
  }
  if (FDesigner) FDesigner->Notification(AComponent, Operation);
}

void TCustomForm::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
  TScrollingWinControl::ValidateRename(AComponent, CurName, NewName);
  if (FDesigner) FDesigner->ValidateRename(AComponent, CurName, NewName);
}

// ---------------------------------------------------------------------------------------------------
// TForm

CORVANE_PUBLISHED(TForm, C)
{
  PublishLaterVersions(C, lpDragKind | lpMouseEnterLeave | lpStyleElements);
  C.Publish("DoubleBuffered");
  C.Publish("ParentDoubleBuffered").Stored(false);  // a form has no parent to follow
  C.Publish("ActiveControl");
  C.Property("AlphaBlend", &TForm::AlphaBlend, &TForm::SetAlphaBlend).Default(false);
  C.Property("AlphaBlendValue", &TForm::AlphaBlendValue, &TForm::SetAlphaBlendValue).Default(255);
  C.Publish("Anchors");
  C.Publish("AutoScroll");
  C.Publish("BiDiMode");
  C.Publish("BorderIcons");
  C.Publish("BorderStyle");
  C.Publish("BorderWidth");
  C.Publish("Caption");
  C.Publish("ClientHeight");
  C.Publish("ClientWidth");
  C.Publish("Color").NoDefault().Stored(true);
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Property("DefaultMonitor", &TForm::DefaultMonitor, &TForm::SetDefaultMonitor).Default(dmActiveForm);
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("ParentFont").Default(false);
  C.Publish("Font").Stored(true);
  C.Publish("FormStyle");
  // Height and Width are written only when the form stores its outer size, as IsFormSizeStored
  // decides.
  C.Redeclare("Height").Stored(&TForm::IsFormSizeStored);
  C.Property("Left", &TForm::WrittenLeft, &TForm::SetLeft);
  C.Property("Top", &TForm::WrittenTop, &TForm::SetTop);
  C.Property("HelpFile", &TForm::FHelpFile, &TForm::FHelpFile);
  C.Publish("HorzScrollBar");
  C.Publish("Icon");
  C.Publish("KeyPreview");
  C.Publish("Menu");
  C.Publish("OldCreateOrder");
  C.Property("Padding", &TForm::Padding, &TForm::SetPadding);
  C.Publish("ParentBiDiMode");
  C.Publish("PixelsPerInch");
  C.Publish("PopupMenu");
  C.Property("PopupMode", &TForm::FPopupMode, &TForm::FPopupMode).Default(pmNone);
  C.Publish("Position");
  C.Publish("PrintScale");
  C.Publish("Scaled");
  C.Property("ScreenSnap", &TForm::FScreenSnap, &TForm::FScreenSnap).Default(false);
  C.Publish("ShowHint");
  C.Property("SnapBuffer", &TForm::FSnapBuffer, &TForm::FSnapBuffer).Default(10);
  C.Publish("TileMode");
  C.Property("TransparentColor", &TForm::TransparentColor, &TForm::SetTransparentColor).Default(false);
  C.Property<Named::TColor>("TransparentColorValue", &TForm::TransparentColorValue,
                            &TForm::SetTransparentColorValue)
      .Default(clBlack);
  C.Publish("VertScrollBar");
  C.Publish("Visible");
  C.Redeclare("Width").Stored(&TForm::IsFormSizeStored);
  C.Publish("WindowState");
  C.Publish("WindowMenu");

  C.Publish("OnActivate");
  C.Publish("OnClick");
  C.Publish("OnClose");
  C.Publish("OnCloseQuery");
  C.Publish("OnCreate");
  C.Publish("OnDblClick");
  C.Publish("OnDestroy");
  C.Publish("OnDeactivate");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnHide");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  PublishMouseWheel(C);
  C.Publish("OnPaint");
  C.Publish("OnResize");
  C.Publish("OnShow");
}

TCustomForm* GetParentForm(const TControl* Control)
{
  // Gives null when the topmost control found is not a TCustomForm.
  return dynamic_cast<TCustomForm*>(FindParentFormControl(Control));
}

// ---------------------------------------------------------------------------------------------------
// TDataModule

CORVANE_PUBLISHED(TDataModule, C)
{
  C.Property("OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::SetOldCreateOrder);
  C.Property("OnCreate", &TDataModule::FOnCreate, &TDataModule::FOnCreate);
  C.Property("OnDestroy", &TDataModule::FOnDestroy, &TDataModule::FOnDestroy);
}

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner)
{
  if (Screen) Screen->AddDataModule(this);
}

TDataModule::~TDataModule() { BeforeDestruction(); }

void TDataModule::BeforeDestruction()
{
  // As with a form, the destructor calls this again and only the first call acts, so a derived
  // destructor can run OnDestroy while its own members still exist.
  if (FDestroyed) return;
  FDestroyed = true;
  Destroying();
  // OnDestroy runs while the module is still in the screen's list.
  DoDestroy();
  if (Screen) Screen->RemoveDataModule(this);
}

TDataModule* TDataModule::Create(TClass ModuleClass, TComponent* AOwner)
{
  return CreateInstance(ModuleClass, AOwner, nullptr, {});
}

TDataModule* TDataModule::Create(TClass ModuleClass, TComponent* AOwner, TStream& Layout)
{
  return CreateInstance(ModuleClass, AOwner, &Layout, {});
}

TDataModule* TDataModule::CreateInstance(TClass ModuleClass, TComponent* AOwner, TStream* Layout,
                                           const std::function<void(TComponent*)>& Created)
{
  if (!ModuleClass || !ModuleClass->InheritsFrom(TDataModule::StaticClass()))
    throw EInvalidCast(SysConst::SInvalidCast);
  auto* Module = static_cast<TDataModule*>(TComponentClass(ModuleClass).Create(AOwner));
  {
    // On a failed layout the receiver is told to drop the pointer before the module is deleted.
    TScopeExit Undo([&] {
      if (Created) Created(nullptr);
      delete Module;
    });
    if (Created) Created(Module);
    // A plain TDataModule may be made without a layout; a derived class needs a resource for at
    // least one class along its chain.
    if (Layout) ReadComponentLayout(*Layout, Module);
    else if (ModuleClass != TDataModule::StaticClass() &&
             !InitInheritedComponent(Module, TDataModule::StaticClass()))
      throw EResNotFound::CreateFmt(SResNotFound, {ModuleClass->ClassName()});
    Undo.Dismiss();
  }
  // Comes after Undo is dismissed. An exception in OnCreate is reported by DoCreate, and the
  // module is still returned.
  Module->DoCreate();
  return Module;
}

void TDataModule::DoCreate()
{
  try {
    FOnCreate(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TDataModule::DoDestroy()
{
  try {
    FOnDestroy(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TDataModule::DefineProperties(TFiler* Filer)
{
  TComponent::DefineProperties(Filer);
  // The designer's window of the module: its size and its scroll position.
  auto* Ancestor = dynamic_cast<TDataModule*>(Filer->Ancestor());
  // A value is written when there is no ancestor or when it differs from the ancestor's: a height
  // of 300 inherited as 300 is left out. Field is captured by reference, so it must be a member
  // that outlives the call, not a local.
  auto Define = [Filer, Ancestor](const char* Name, Integer& Field, Integer AncestorValue) {
    Filer->DefineProperty(
        Name, [&Field](TReader& Reader) { Field = Reader.ReadInteger(); },
        [&Field](TWriter& Writer) { Writer.WriteInteger(Field); }, !Ancestor || Field != AncestorValue);
  };
  Define("Height", FDesignSize.Y, Ancestor ? Ancestor->FDesignSize.Y : 0);
  Define("HorizontalOffset", FDesignOffset.X, Ancestor ? Ancestor->FDesignOffset.X : 0);
  Define("VerticalOffset", FDesignOffset.Y, Ancestor ? Ancestor->FDesignOffset.Y : 0);
  Define("Width", FDesignSize.X, Ancestor ? Ancestor->FDesignSize.X : 0);
}

void TDataModule::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  TComponent::GetChildren(Proc, Root);
  // Unlike a form's, these are listed whatever Root is.
  GetParentlessComponents(this, Proc);
}
