#pragma once
// The class library's Forms unit: forms (TCustomForm, TForm) that show, close and run modally, data modules,
// the application with its hidden window, its message loop and its hints, and the screen with its forms in
// activation order, its cursors and its fonts. Windows only.
//
// Made by the unit initialisation (Startup.h): Application and Screen live from the program's start to its
// end; the forms the application owns (CreateForm) are freed with it.
//
// A form's stored layout is read after its C++ constructor, never inside it (C++ builds a form's own class
// after its ancestors', so the reader would meet a half-made form): TCustomForm::Create<TForm1>(Owner) and
// Application->CreateForm do both steps, then OnCreate. C++ also takes a form's own class apart before its
// ancestors' ones: a form class whose OnDestroy handler uses its own members calls BeforeDestruction first
// thing in its destructor.
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/graphics/Forward.h"

CORVANE_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
namespace Named {
// The class library's TBorderStyle (of panels, scroll boxes, edits, lists, grids) is the subrange
// bsNone..bsSingle of the form's border styles; its setters reject the others.
struct TBorderStyle {
  using CorvaneValue = TFormBorderStyle;
  static PTypeInfo CorvaneTypeInfo();
};
}  // namespace Named
CORVANE_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
CORVANE_SET(TBorderIcons, TBorderIcon);
// An fsMDIForm is a frame whose MDI client window holds its fsMDIChild forms.
CORVANE_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
CORVANE_ENUM(TTileMode, tbHorizontal, tbVertical);
CORVANE_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
             poDesktopCenter, poMainFormCenter, poOwnerFormCenter);
CORVANE_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
CORVANE_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);
CORVANE_ENUM(TPrintScale, poNone, poProportional, poPrintToFit);
CORVANE_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated);
// The monitor a form shown moves to: none (where it is), the primary one, the main form's, the active form's.
CORVANE_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm);
CORVANE_ENUM(TPopupMode, pmNone, pmAuto, pmExplicit);
CORVANE_SET(TFormState, TFormStateItem);

CORVANE_EVENT(TCloseEvent, void(TObject* Sender, TCloseAction& Action));
CORVANE_EVENT(TCloseQueryEvent, void(TObject* Sender, Boolean& CanClose));

// The result of a modal form: the button that ended it (a button's ModalResult), mrNone while it runs.
using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = IDOK;
inline constexpr TModalResult mrCancel = IDCANCEL;
inline constexpr TModalResult mrAbort = IDABORT;
inline constexpr TModalResult mrRetry = IDRETRY;
inline constexpr TModalResult mrIgnore = IDIGNORE;
inline constexpr TModalResult mrYes = IDYES;
inline constexpr TModalResult mrNo = IDNO;
inline constexpr TModalResult mrAll = mrNo + 1;
inline constexpr TModalResult mrNoToAll = mrAll + 1;
inline constexpr TModalResult mrYesToAll = mrNoToAll + 1;

namespace FormsConst {
inline constexpr const char* SCannotShowModal = "Cannot make a visible window modal";
inline constexpr const char* SVisibleChanged = "Cannot change Visible in OnShow or OnHide";
inline constexpr const char* SCannotFocus = "Cannot focus a disabled or invisible window";
inline constexpr const char* SResNotFound = "Resource %s not found";
inline constexpr const char* SNoTimers = "Not enough timers available";
inline constexpr const char* SNoMDIForm = "Cannot create form. No MDI forms are currently active";
}  // namespace FormsConst

// ---------------------------------------------------------------------------------------------------
// Reading a stored layout

// Reads the stored layout of Instance (a form or a data module) from Stream at its position: a binary
// component stream, a binary form file (its resource header, then the stream) or the text form of a form
// file. EReadError for a damaged binary stream, EParserError for bad text (nothing is read then); the
// components the reader made for a layout that fails half way are freed again.
void ReadComponentLayout(TStream& Stream, TComponent* Instance);

// Reads into Instance the stored layouts of its classes from the program's resources, as the class
// library's constructors of forms and data modules do: for each class from RootAncestor's child down to
// Instance's, the RCDATA resource named as the class, when it has one. False when none of them has one.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);

// Hands Proc the components Owner owns that have no parent control (menus, dialogs, timers): what a form,
// frame or data module writes as its children besides its controls when it is the root being written.
void GetParentlessComponents(TComponent* Owner, const TGetChildProc& Proc);

// ---------------------------------------------------------------------------------------------------
// TCustomForm

// A top-level window of the program: a form. It is hidden until shown (Show, Visible, ShowModal), is owned
// by the application's window, keeps the control that has its focus (ActiveControl) and takes part in the
// screen's activation order. A designed form (Designer) hands its controls' messages to its designer.
class TCustomForm : public TScrollingWinControl, public IParentForm {
  CORVANE_CLASS(TCustomForm, TScrollingWinControl, "Forms")
public:
  // The class library's CreateNew: an empty hidden form, without a stored layout.
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // The class library's Create: a new form of FormClass owned by AOwner with its stored layout, then
  // OnCreate. The layout comes from the program's resources (InitInheritedComponent; EResNotFound
  // "Resource %s not found" for a class other than TForm without one), or from Layout
  // (ReadComponentLayout). The form is freed again when reading fails.
  static TCustomForm* Create(TClass FormClass, TComponent* AOwner);
  static TCustomForm* Create(TClass FormClass, TComponent* AOwner, TStream& Layout);
  template <class T>
  static T* Create(TComponent* AOwner)
  {
    return static_cast<T*>(Create(T::StaticClass(), AOwner));
  }
  template <class T>
  static T* Create(TComponent* AOwner, TStream& Layout)
  {
    return static_cast<T*>(Create(T::StaticClass(), AOwner, Layout));
  }
  // Once: OnDestroy, and the form leaves the screen. The destructor calls it when nobody did.
  void BeforeDestruction();

  // Shows the form in front of the others. While its layout is read, Visible is kept and applied once the
  // form is made.
  void Show();
  void SetVisible(bool Value);
  void Hide() { SetVisible(false); }
  // Closes the form: a modal one ends with mrCancel; any other asks OnCloseQuery, then OnClose decides
  // (caHide by default): the main form ends the application, caHide hides, caMinimize minimizes, caFree
  // releases the form.
  void Close();
  // OnCloseQuery's answer, true when there is none.
  virtual bool CloseQuery();
  // Frees the form once the message being handled is done (a posted CM_RELEASE): safe inside the form's
  // own event handlers.
  void Release();
  // Shows the form modally through the interaction service (Dialogs.h): the other windows of the program
  // are disabled until a ModalResult ends it; the ModalResult. EInvalidOperation "Cannot make a visible
  // window modal" for a form that is visible, disabled or already modal.
  Integer ShowModal();
  // The modal loop itself, as the desktop interaction service runs it.
  Integer ExecuteModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // Focus. SetFocus activates the form (EInvalidOperation "Cannot focus a disabled or invisible window" for
  // a hidden or disabled one).
  void SetFocus() override;
  bool Active() const { return FActive; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Control is nil or a focusable control on this form (any while loading); else EInvalidOperation
  // "Cannot focus a disabled or invisible window".
  void SetActiveControl(TWinControl* Control);
  bool SetFocusedControl(TWinControl* Control) override;
  void FocusControl(TWinControl* Control) override;
  void DefocusControl(TWinControl* Control, bool Removing) override;
  IDesignerHook* Designer() const override { return FDesigner; }
  void SetDesigner(IDesignerHook* Value) { FDesigner = Value; }
  bool KeyPreview() const override { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // The window: its frame, icons, style, placement and state.
  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // A margin inside the frame, outside the client area.
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetPosition(TPosition Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TFormState FormState() const { return FFormState; }
  // The main menu's component (the menus come with the control families): a reference, cleared when
  // the component goes.
  TComponent* Menu() const { return FMenu; }
  void SetMenu(TComponent* Value);

  // An MDI frame (fsMDIForm): its MDI client window fills the client area its aligned controls leave; the
  // MDI children are created inside it. WindowMenu is the menu item whose sub-menu lists the children
  // (a reference, cleared when it goes); the first child's command is $FF00.
  HWND ClientHandle() const { return FClientHandle; }
  TComponent* WindowMenu() const { return FWindowMenu; }
  void SetWindowMenu(TComponent* Value);
  TTileMode TileMode() const { return FTileMode; }
  void SetTileMode(TTileMode Value) { FTileMode = Value; }
  void ArrangeIcons();
  void Cascade();
  void Tile();
  void Next();
  void Previous();
  // The active child, nullptr when the frame has none (or is no frame).
  TForm* ActiveMDIChild();
  // The frame's children, in the screen's order.
  Integer MDIChildCount();
  TForm* MDIChildren(Integer Index);
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* Value);
  // The canvas of the form's client area, for OnPaint.
  TCanvas* Canvas() const;
  // Scaling of a stored layout to the screen. PixelsPerInch is the resolution the layout's coordinates are
  // at: the screen's once scaled; for a form read unscaled, what its layout said (and so, with its text
  // height, what it writes: the layout was not converted), which it keeps when made Scaled afterwards.
  bool Scaled() const { return FPixelsPerInch != 0; }
  void SetScaled(bool Value);
  Integer PixelsPerInch() const;
  void SetPixelsPerInch(Integer Value);
  TPrintScale PrintScale() const { return FPrintScale; }
  void SetPrintScale(TPrintScale Value) { FPrintScale = Value; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value);
  // While reading a stored layout the client size is kept and applied once the layout is scaled.
  void SetClientWidth(Integer Value);
  void SetClientHeight(Integer Value);
  Integer ClientWidth() { return TControl::ClientWidth(); }
  Integer ClientHeight() { return TControl::ClientHeight(); }

  // The form's window placement (restored bounds and state) through the system, the form following it.
  void GetWindowPlacement(WINDOWPLACEMENT& Placement);
  void SetWindowPlacement(const WINDOWPLACEMENT& Placement);

  // The monitor the form is shown on, and the one it moves to when shown (DefaultMonitor): onto its work
  // area, at the same place relative to the monitor's as it had on its own.
  HMONITOR Monitor();
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  // Translucency (AlphaBlendValue 0 transparent .. 255 opaque) and a colour shown as a hole
  // (TransparentColorValue), by the system's layered windows.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool Value);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor Value);
  void MouseWheelHandler(TMessage& Message) override;

  // An image of the client area with the controls on it; the caller owns it.
  std::unique_ptr<TBitmap> GetFormImage();
  // Prints GetFormImage on one page of Printer(), scaled as PrintScale says.
  void Print();

  // The events (the published ones also by name, through the type information).
  TNotifyEvent OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { FOnActivate = Value; }
  TCloseEvent OnClose() const { return FOnClose; }
  void SetOnClose(TCloseEvent Value) { FOnClose = Value; }
  TCloseQueryEvent OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = Value; }
  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
  TNotifyEvent OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = Value; }
  TNotifyEvent OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
  TNotifyEvent OnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent Value) { FOnHide = Value; }
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }
  TNotifyEvent OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }
  TNotifyEvent OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent Value) { FOnResize = Value; }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  TKeyEvent OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = Value; }
  TKeyPressEvent OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = Value; }
  TKeyEvent OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = Value; }

protected:
  TNotifyEvent FOnActivate;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  TNotifyEvent FOnCreate;
  TNotifyEvent FOnDeactivate;
  TNotifyEvent FOnDestroy;
  TNotifyEvent FOnHide;
  TNotifyEvent FOnPaint;
  TNotifyEvent FOnShow;

  // The events' virtual steps.
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoClose(TCloseAction& Action);
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void Paint();

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // An MDI child's window is made and destroyed by its frame's MDI client.
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void DestroyWnd() override;
  LRESULT CallDefWndProc(TMessage& Message) override;
  // The aligned controls, then an MDI frame's client window in what they leave.
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Left and Top as written: where the form was put (by its layout or its program) while the system or
  // Position placed its window elsewhere, so that a form read and written keeps its place.
  Integer WrittenLeft() const { return IsWritingGivenPlace() ? FGivenPlace.X : Left(); }
  Integer WrittenTop() const { return IsWritingGivenPlace() ? FGivenPlace.Y : Top(); }
  // The form paints itself (OnPaint) on Canvas, or its designer paints the grid.
  void PaintWindow(HDC DC) override;
  void WndProc(TMessage& Message) override;

  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  // The controls, then (written as the root) the components it owns that have no parent: timers,
  // dialogs, menus.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;

  // Later versions' properties that are kept and streamed: snapping to the screen's edges, the owner
  // of a popup form, a help file.
  bool FScreenSnap = false;
  Integer FSnapBuffer = 10;
  TPopupMode FPopupMode = pmNone;
  String FHelpFile;

  bool IsClientSizeStored() const { return !IsFormSizeStored(); }
  bool IsFormSizeStored() const;
  bool IsIconStored() const;
  // What designers of other versions store differently, kept as the layout read had it: later ones leave
  // OldCreateOrder and PixelsPerInch out, and store the client size where AutoScroll's default changed.
  bool IsOldCreateOrderStored() const { return FWritesOldCreateOrder; }
  bool IsAutoScrollStored() const { return !FAutoScrollByLayout; }
  // AutoScroll as the layout read gives it: a layout that stores the client size and not AutoScroll is of a
  // designer whose forms do not scroll by default.
  void SetAutoScroll(bool Value);

private:
  friend class TApplication;
  friend class TScreen;

  // Create's body; Created is told of the new form before its layout is read (and of nullptr when that
  // fails and the form is freed again).
  static TCustomForm* CreateInstance(TClass FormClass, TComponent* AOwner, TStream* Layout,
                                     const std::function<void(TComponent*)>& Created);
  void SetActive(bool Value);
  void SetWindowFocus();
  // The frame a new MDI child goes into: the main form when it is one, else the frame last active.
  static TCustomForm* CurrentFrame();
  void UpdateWindowMenu();
  void FreeMDIChildren();
  void CloseModal();
  void UpdateWindowState();
  void IconChanged(TObject* Sender);
  Integer TextHeight();
  // Gives the form the client size its layout stored.
  void SetClientSizeRead();
  // The position a poScreenCenter (...) form takes when shown, then the monitor DefaultMonitor asks.
  void PlaceForShowing();
  void PlaceOnDefaultMonitor();
  bool IsWritingGivenPlace() const { return FPlacedBySystem && ComponentState().Contains(csWriting); }
  // Gives the window the layered style and attributes AlphaBlend and TransparentColor ask.
  void UpdateLayeredAttributes();

  // Message handlers.
  void WMActivate(TWMActivate& Message);
  void WMClose(TWMClose& Message);
  void WMSize(TWMSize& Message);
  void WMPaint(TWMPaint& Message);
  void WMQueryEndSession(TWMQueryEndSession& Message);
  void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMNCActivate(TMessage& Message);
  void WMMDIActivate(TMessage& Message);
  void CMMenuChanged(TMessage& Message);
  void CMActivate(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMDeactivate(TMessage& Message);
  void CMDialogKey(TWMKey& Message);
  void CMRelease(TMessage& Message);
  void CMShowingChanged(TMessage& Message);

  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  IDesignerHook* FDesigner = nullptr;
  TComponent* FMenu = nullptr;
  TComponent* FWindowMenu = nullptr;
  HWND FClientHandle = nullptr;  // an MDI frame's client window
  TCustomForm* FFrame = nullptr; // the frame an MDI child's window is in
  TTileMode FTileMode = tbHorizontal;
  std::unique_ptr<TIcon> FIcon;
  std::unique_ptr<TControlCanvas> FCanvas;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TPrintScale FPrintScale = poProportional;
  TFormState FFormState;
  TModalResult FModalResult = mrNone;
  Integer FPixelsPerInch;
  Integer FTextHeight = 0;
  Integer FBorderWidth = 0;
  Integer FLayoutPixelsPerInch = 0;  // of a layout read unscaled, else 0
  Integer FLayoutTextHeight = 0;
  bool FWritesOldCreateOrder = true;
  bool FWritesPixelsPerInch = true;
  enum class TSizeStored { ByRule, Client, Form } FSizeStored = TSizeStored::ByRule;
  bool FAutoScrollRead = false;
  bool FAutoScrollByLayout = false;
  Integer FClientWidth = 0;   // read from the layout, applied in ReadState
  Integer FClientHeight = 0;
  Integer FFocusCount = 0;    // changes with every focus change, so a handler that moved the focus is seen
  bool FActive = false;
  bool FCaptionActive = false;  // what the window's last WM_NCACTIVATE said
  bool FKeyPreview = false;
  bool FOldCreateOrder = false;
  bool FDestroyed = false;   // BeforeDestruction ran
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TPoint FGivenPlace{0, 0};     // the place the form was last given by its layout or program
  bool FPlacedBySystem = false;  // its window stands where the system or Position put it
  bool FPlacing = false;         // Position is placing it
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = clBlack;
};

// Bounds moved from the monitor area From onto the area To, at the same place relative to it, and kept
// inside it as far as they fit.
TRect BoundsOnMonitor(const TRect& Bounds, const TRect& From, const TRect& To);

// A form whose properties and events are published: what the designer and the form files make.
class TForm : public TCustomForm {
  CORVANE_CLASS(TForm, TCustomForm, "Forms")
public:
  using CorvaneOwner = TComponent;
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// The form Control is on (its outermost parent, when that is a form), nullptr otherwise.
TCustomForm* GetParentForm(const TControl* Control);

// ---------------------------------------------------------------------------------------------------
// TDataModule

// A container of non-visual components, designed like a form but never shown. Its stored layout and
// OnCreate come as for forms (TDataModule::Create); it is listed in Screen->DataModules.
class TDataModule : public TComponent {
  CORVANE_CLASS(TDataModule, TComponent, "Forms")
public:
  using CorvaneOwner = TComponent;
  // The class library's CreateNew.
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;

  static TDataModule* Create(TClass ModuleClass, TComponent* AOwner);
  static TDataModule* Create(TClass ModuleClass, TComponent* AOwner, TStream& Layout);
  void BeforeDestruction();

  // The size and scroll offset of the module's window in the designer.
  TPoint DesignSize() const { return FDesignSize; }
  void SetDesignSize(TPoint Value) { FDesignSize = Value; }
  TPoint DesignOffset() const { return FDesignOffset; }
  void SetDesignOffset(TPoint Value) { FDesignOffset = Value; }

  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
  TNotifyEvent OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }

protected:
  TNotifyEvent FOnCreate;
  TNotifyEvent FOnDestroy;

  virtual void DoCreate();
  virtual void DoDestroy();
  void DefineProperties(TFiler* Filer) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
  friend class TApplication;

  static TDataModule* CreateInstance(TClass ModuleClass, TComponent* AOwner, TStream* Layout,
                                     const std::function<void(TComponent*)>& Created);

  TPoint FDesignSize{100, 100};
  TPoint FDesignOffset;
  bool FOldCreateOrder = false;
  bool FDestroyed = false;
};

// ---------------------------------------------------------------------------------------------------
// TScreen

// The screen as the program sees it: its forms in activation order (the active one first), the active
// form and control, the cursors, the fonts and the metrics of the display.
class TScreen : public TComponent {
  CORVANE_CLASS(TScreen, TComponent, "Forms")
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // The forms (TForm only) and all forms, the most recently active first.
  Integer FormCount() const;
  TForm* Forms(Integer Index) const;
  Integer CustomFormCount() const { return Integer(FCustomForms.size()); }
  TCustomForm* CustomForms(Integer Index) const;
  Integer DataModuleCount() const { return Integer(FDataModules.size()); }
  TDataModule* DataModules(Integer Index) const;
  TForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }

  // The cursor shown over the whole program; crDefault lets each control show its own.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The cursor handle of a TCursor: the system's cursors and the class library's own shapes (the
  // program's cursor resources), and any a program added; the default (arrow) for an unknown one. A
  // handle given belongs to the screen; 0 removes the cursor (for crDefault: back to the arrow).
  HCURSOR Cursors(Integer Index);
  void SetCursors(Integer Index, HCURSOR Handle);

  // The screen fonts' face names, sorted.
  TStrings* Fonts();
  Integer Width() const;
  Integer Height() const;
  Integer PixelsPerInch() const { return FPixelsPerInch; }

  TNotifyEvent OnActiveFormChange() const { return FOnActiveFormChange; }
  void SetOnActiveFormChange(TNotifyEvent Value) { FOnActiveFormChange = Value; }
  TNotifyEvent OnActiveControlChange() const { return FOnActiveControlChange; }
  void SetOnActiveControlChange(TNotifyEvent Value) { FOnActiveControlChange = Value; }

private:
  friend class TCustomForm;
  friend class TDataModule;
  friend class TApplication;
  struct TCursorRec {
    Integer Index;
    HCURSOR Handle;
    bool Owned;  // destroyed when replaced (loaded from the program or given)
  };

  void AddForm(TCustomForm* AForm);
  std::vector<TForm*> FormList() const;
  void RemoveForm(TCustomForm* AForm);
  void AddDataModule(TDataModule* ADataModule);
  void RemoveDataModule(TDataModule* ADataModule);
  // The form (and control) that has the focus now comes first.
  void FormActivated(TCustomForm* AForm, TWinControl* Control);
  void UpdateLastActive();
  void ControlDestroyed(TControl* Control);
  void CreateCursors();
  void DeleteCursor(Integer Index);

  std::vector<TCustomForm*> FCustomForms;
  std::vector<TDataModule*> FDataModules;
  TForm* FActiveForm = nullptr;
  TCustomForm* FActiveCustomForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FLastActiveCustomForm = nullptr;
  TWinControl* FLastActiveControl = nullptr;
  // The form whose window has the focus, and those that had it when a modal form came up.
  TCustomForm* FFocusedForm = nullptr;
  std::vector<TCustomForm*> FSaveFocusedList;
  TCursor FCursor = crDefault;
  Integer FCursorCount = 0;
  std::vector<TCursorRec> FCursorList;
  HCURSOR FDefaultCursor = nullptr;
  bool FCursorsMade = false;
  std::unique_ptr<TStringList> FFonts;
  Integer FPixelsPerInch;
  TNotifyEvent FOnActiveFormChange;
  TNotifyEvent FOnActiveControlChange;
};

// ---------------------------------------------------------------------------------------------------
// Hints

// The small window that shows a hint: the text on clInfoBk in a thin border, above every window.
class THintWindow : public TCustomControl {
  CORVANE_CLASS(THintWindow, TCustomControl, "Forms")
public:
  using CorvaneOwner = TComponent;
  explicit THintWindow(TComponent* AOwner);
  CORVANE_PUBLIC(Color);

  // Shows AHint in Rect (screen coordinates) without taking the activation.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  // The rectangle that fits AHint broken into lines of at most MaxWidth pixels, at 0, 0.
  virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint);
  void ReleaseHandle() { DestroyHandle(); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void WMNCHitTest(TWMNCHitTest& Message);
};

// The hint's short part (before '|') and long part (after it; the whole hint when it has none).
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// ---------------------------------------------------------------------------------------------------
// TApplication

// Said when an exception reaches the application: Sender is the object whose handler raised it.
CORVANE_EVENT(TExceptionEvent, void(TObject* Sender, Exception& E));
CORVANE_EVENT(TIdleEvent, void(TObject* Sender, Boolean& Done));
// A hook of the application's window (HookMainWindow): true when it took the message.
CORVANE_EVENT(TWindowHook, bool(TMessage& Message));

// The program: its hidden top-level window (Handle), which owns the forms and takes the application's
// activation; the message loop; the handling of exceptions that reach it; the hints; the main form, whose
// closing ends the program.
class TApplication : public TComponent {
  CORVANE_CLASS(TApplication, TComponent, "Forms")
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Makes the application's window, ready for CreateForm and Run.
  void Initialize();
  // A new form (or data module) of InstanceClass owned by the application with its stored layout, then
  // OnCreate (TCustomForm::Create). Reference gets the form before its layout is read, for OnCreate
  // handlers that use it. The first form made becomes the main form.
  TComponent* CreateForm(TClass InstanceClass);
  template <class T>
  void CreateForm(T*& Reference)
  {
    CreateFormInto(T::StaticClass(), [&Reference](TComponent* Instance) { Reference = static_cast<T*>(Instance); });
  }
  // Shows the main form and handles messages until the application is terminated; nothing without a
  // main form. Exceptions that reach the loop go to HandleException.
  void Run();
  // Ends Run (a WM_QUIT posted).
  void Terminate();
  bool Terminated() const { return FTerminate; }
  // Handles every message waiting, then returns.
  void ProcessMessages();
  // Handles one message, or when none waits runs the idle step (OnIdle) and waits for one.
  void HandleMessage();
  // Inside a catch block: the exception caught goes to OnException, or is shown (ShowException); EAbort is
  // silent. Sender is the object whose handler raised it.
  void HandleException(TObject* Sender);
  // Shows E's message as a stop message box titled Title, a full stop added when it ends in none.
  void ShowException(const Exception& E);
  // A message box over the program's windows (disabled while it shows), through the interaction service:
  // Flags as Windows' MessageBox takes them; the button pressed (IDOK, ...).
  Integer MessageBox(const String& Text, const String& Caption, Cardinal Flags = MB_OK);

  // The hidden window, made when first needed.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  TForm* MainForm() const { return FMainForm; }
  // The program's title (the hidden window's text): the name of the program's file without its
  // extension until set.
  String Title() const;
  void SetTitle(const String& Value);
  String ExeName() const;
  bool Active() const { return FActive; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }

  // Hints: Hint is the long hint of the control under the mouse (OnHint says when it changes); ShowHint
  // shows the short hint in a hint window after HintPause milliseconds, for HintHidePause.
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value);
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  // The hint window now, nullptr while no hint has been shown.
  THintWindow* HintWindow() const { return FHintWindow; }
  // Shows the hint of the control under the mouse at once / hides the hint.
  void ActivateHint(const TPoint& CursorPos);
  void CancelHint();
  // A mouse message of Control (the controls report each one): starts, moves or ends the hint.
  void HintMouseMessage(TControl* Control, TMessage& Message);

  // Help: OnHelp is asked first; unless it gives the help itself (CallHelp false), WinHelp shows it from
  // HelpFile. False when nobody gave help (no OnHelp answer and no HelpFile).
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  bool HelpCommand(Integer Command, Integer Data);
  bool HelpContext(Integer Context);
  bool HelpJump(const String& JumpID);
  THelpEvent OnHelp() const { return FOnHelp; }
  void SetOnHelp(THelpEvent Value) { FOnHelp = Value; }
  // With UpdateFormatSettings, a change of the system's settings (WM_SETTINGCHANGE) reads FormatSettings
  // from the user's locale again.
  bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool Value) { FUpdateFormatSettings = Value; }
  // Brings the program's last active window to the front.
  void BringToFront();

  // Hooks of the application's window: each is offered every message first, the last hooked first; a
  // hook that answers true takes it.
  void HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(TWindowHook Hook);

  TExceptionEvent OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent Value) { FOnException = Value; }
  TNotifyEvent OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { FOnActivate = Value; }
  TNotifyEvent OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = Value; }
  TIdleEvent OnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent Value) { FOnIdle = Value; }
  TNotifyEvent OnHint() const { return FOnHint; }
  void SetOnHint(TNotifyEvent Value) { FOnHint = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCustomForm;
  friend void InitializeForms();

  void CreateFormInto(TClass InstanceClass, const std::function<void(TComponent*)>& Reference);
  bool ProcessMessage(MSG& Msg);
  bool IsKeyMsg(MSG& Msg);
  bool IsHintMsg(MSG& Msg);
  bool IsMDIMsg(MSG& Msg);
  bool InvokeHelp(Integer Command, Integer Data, const wchar_t* Text);
  void Idle();
  TControl* DoMouseIdle();
  void WndProc(TMessage& Message);
  static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void StartHintTimer(Integer Delay, UINT_PTR Kind);
  void StopHintTimer();
  void HintTimerExpired(UINT_PTR Kind);
  void ControlDestroyed(TControl* Control);

  HWND FHandle = nullptr;
  TForm* FMainForm = nullptr;
  String FTitle;
  bool FTitleSet = false;
  bool FTerminate = false;
  bool FActive = false;
  bool FShowMainForm = true;
  std::vector<TWindowHook> FWindowHooks;
  TControl* FMouseControl = nullptr;

  String FHint;
  bool FShowHint = true;
  TColor FHintColor = clInfoBk;
  Integer FHintPause = 500;
  Integer FHintShortPause = 50;
  Integer FHintHidePause = 2500;
  THintWindow* FHintWindow = nullptr;  // owned by the application (a component)
  TControl* FHintControl = nullptr;
  TRect FHintCursorRect;
  bool FHintActive = false;
  UINT_PTR FHintTimer = 0;

  String FHelpFile;
  bool FUpdateFormatSettings = true;
  THelpEvent FOnHelp;
  TExceptionEvent FOnException;
  TNotifyEvent FOnActivate;
  TNotifyEvent FOnDeactivate;
  TIdleEvent FOnIdle;
  TNotifyEvent FOnHint;
};

extern TApplication* Application;
extern TScreen* Screen;

// The Forms unit's initialisation and finalisation (Startup.cpp lists them): Application and Screen, and
// the hooks the controls and the form reader reach them by.
void InitializeForms();
void FinalizeForms();

// ---------------------------------------------------------------------------------------------------
// Utility windows

// A hidden window whose messages go to Method (a timer's, a notification's). Exceptions Method raises go
// to the application. DeallocateHWnd destroys it.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);
