#pragma once
// The class library's StdCtrls unit (less its list and combo boxes, StdCtrlsLists.h): the label and the
// group box, painted by the controls themselves, and the controls that wrap the Windows ones (EDIT,
// BUTTON, SCROLLBAR, STATIC), driven by their messages and answering their notifications, which come back
// to the control reflected (CN_COMMAND, CN_HSCROLL). Windows only.
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

CORVANE_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);
CORVANE_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);
CORVANE_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);
CORVANE_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
CORVANE_ENUM(TStaticBorderStyle, sbsNone, sbsSingle, sbsSunken);
CORVANE_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
             scEndScroll);

// ScrollPos is where the scroll bar goes; the handler may change it.
CORVANE_EVENT(TScrollEvent, void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos));

namespace Named {
// The check box's alignment, TAlignment's subrange taLeftJustify..taRightJustify.
CORVANE_NAMED_TYPE(TLeftRight, TAlignment);
}  // namespace Named

// ---------------------------------------------------------------------------------------------------
// TLabel

// Text painted on its parent. With AutoSize it takes the size of its text (the width too, unless
// WordWrap); an accelerator in the caption (with ShowAccelChar) focuses FocusControl.
class TCustomLabel : public TGraphicControl {
  CORVANE_CLASS(TCustomLabel, TGraphicControl, "StdCtrls")
public:
  explicit TCustomLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

protected:
  void AdjustBounds();
  // The text drawn on Canvas in Rect with the DrawText Flags (DT_CALCRECT measures it).
  void DoDrawText(TRect& Rect, UINT Flags);
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void CMTextChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMDialogChar(TCMDialogChar& Message);

  TWinControl* FFocusControl = nullptr;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FShowAccelChar = true;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
  CORVANE_CLASS(TLabel, TCustomLabel, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}

  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(ParentShowHint);
  CORVANE_PUBLIC(DragCursor);
  CORVANE_PUBLIC(DragMode);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnStartDrag;
};

// ---------------------------------------------------------------------------------------------------
// TEdit

// A Windows EDIT. OnChange comes from the control's EN_CHANGE, so only when the text really changes.
class TCustomEdit : public TWinControl {
  CORVANE_CLASS(TCustomEdit, TWinControl, "StdCtrls")
public:
  explicit TCustomEdit(TComponent* AOwner);

  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);  // EInvalidOperation past bsSingle
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Modified();
  void SetModified(bool Value);

  // The selection, in characters (UTF-16 units, as the control counts).
  Integer SelStart();
  void SetSelStart(Integer Value);
  Integer SelLength();
  void SetSelLength(Integer Value);
  virtual String SelText();
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo();
  void ClearUndo();
  void Clear() { SetText(String()); }

  CORVANE_PUBLIC(Text);

protected:
  TNotifyEvent FOnChange;

  virtual void Change();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DoEnter() override;
  void Loaded() override;
  void AdjustHeight();

private:
  void CNCommand(TWMCommand& Message);
  void CMFontChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);

  Integer FMaxLength = 0;
  TFormBorderStyle FBorderStyle = bsSingle;
  Char FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
  bool FAutoSize = true;
  bool FHideSelection = true;
  bool FOEMConvert = false;
  bool FReadOnly = false;
  bool FModified = false;  // kept while the window is not there
  String FLimitedText;     // with MaxLength, the text as the last OnChange left it
  bool FCreating = false;
};

// The published properties every edit-like class shows.
#define CORVANE_STDCTRLS_WIN_MEMBERS                                                                   \
  using TControl::Color;                                                                               \
  using TControl::SetColor;                                                                            \
  using TControl::Font;                                                                                \
  using TControl::SetFont;                                                                             \
  using TControl::ParentColor;                                                                         \
  using TControl::SetParentColor;                                                                      \
  using TControl::ParentFont;                                                                          \
  using TControl::SetParentFont;                                                                       \
  using TControl::ParentShowHint;                                                                      \
  using TControl::SetParentShowHint;                                                                   \
  using TControl::DragCursor;                                                                          \
  using TControl::SetDragCursor;                                                                       \
  using TControl::DragMode;                                                                            \
  using TControl::SetDragMode;                                                                         \
  using TWinControl::Ctl3D;                                                                            \
  using TWinControl::SetCtl3D;                                                                         \
  using TWinControl::ParentCtl3D;                                                                      \
  using TWinControl::SetParentCtl3D;                                                                   \
  using TControl::FOnClick;                                                                            \
  using TControl::FOnDblClick;                                                                         \
  using TControl::FOnDragDrop;                                                                         \
  using TControl::FOnDragOver;                                                                         \
  using TControl::FOnEndDrag;                                                                          \
  using TControl::FOnMouseDown;                                                                        \
  using TControl::FOnMouseMove;                                                                        \
  using TControl::FOnMouseUp;                                                                          \
  using TControl::FOnStartDrag;                                                                        \
  using TWinControl::FOnEnter;                                                                         \
  using TWinControl::FOnExit;                                                                          \
  using TWinControl::FOnKeyDown;                                                                       \
  using TWinControl::FOnKeyPress;                                                                      \
  using TWinControl::FOnKeyUp

class TEdit : public TCustomEdit {
  CORVANE_CLASS(TEdit, TCustomEdit, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomEdit::FOnChange;
};

// ---------------------------------------------------------------------------------------------------
// TMemo

// A multi-line EDIT. Lines is a TStrings over the control's own lines (as the control breaks them, word
// wrap included): a line break at the end of the text starts no line, and empty text has none.
class TCustomMemo : public TCustomEdit {
  CORVANE_CLASS(TCustomMemo, TCustomEdit, "StdCtrls")
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TAlignment GetControlsAlignment() const override { return FAlignment; }

protected:
  // A memo whose lines are ALines, bound to the control in its own way (the rich edit's paragraphs).
  TCustomMemo(TComponent* AOwner, std::unique_ptr<TStrings> ALines);
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(Char& Key) override;

private:
  void WMGetDlgCode(TMessage& Message);

  std::unique_ptr<TStrings> FLines;
  TAlignment FAlignment = taLeftJustify;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TMemo : public TCustomMemo {
  CORVANE_CLASS(TMemo, TCustomMemo, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomEdit::FOnChange;
};

// ---------------------------------------------------------------------------------------------------
// TButton, TCheckBox

// The base of the controls over the Windows BUTTON class.
class TButtonControl : public TWinControl {
  CORVANE_CLASS(TButtonControl, TWinControl, "StdCtrls")
public:
  explicit TButtonControl(TComponent* AOwner);

protected:
  // Set while the control itself changes its state, so that no OnClick comes of it.
  bool FClicksDisabled = false;
};

// A push button. Default: Enter clicks it unless another button has the focus (which then shows the
// default frame); Cancel: Escape clicks it. A click sets the form's ModalResult to the button's.
class TButton : public TButtonControl {
  CORVANE_CLASS(TButton, TButtonControl, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TButton(TComponent* AOwner);

  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void Click() override;

  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Shows the default frame (ADefault) or not; a button drawing itself overrides it.
  virtual void SetButtonStyle(bool ADefault);
  // Whether the button shows the default frame now.
  bool Active() const { return FActive; }

private:
  void CNCommand(TWMCommand& Message);
  void CMDialogKey(TWMKey& Message);
  void CMDialogChar(TCMDialogChar& Message);
  void CMFocusChanged(TCMFocusChanged& Message);

  TModalResult FModalResult = mrNone;
  bool FCancel = false;
  bool FDefault = false;
  bool FActive = false;  // shows the default frame
};

// A check box whose state the control keeps (the Windows button is a plain three-state one): a click
// steps unchecked -> checked (-> grayed with AllowGrayed) -> unchecked. Every change of State, from the
// user or from code, fires OnClick.
class TCustomCheckBox : public TButtonControl {
  CORVANE_CLASS(TCustomCheckBox, TButtonControl, "StdCtrls")
public:
  explicit TCustomCheckBox(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);  // EInvalidOperation for taCenter
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  TAlignment GetControlsAlignment() const override;

protected:
  virtual void Toggle();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  void CNCommand(TWMCommand& Message);
  void CMDialogChar(TCMDialogChar& Message);

  TAlignment FAlignment = taRightJustify;
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

class TCheckBox : public TCustomCheckBox {
  CORVANE_CLASS(TCheckBox, TCustomCheckBox, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}

  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// ---------------------------------------------------------------------------------------------------
// TRadioButton

// A radio button: checking it unchecks the other radio buttons of its parent, and only the checked one
// is a tab stop. OnClick comes when it becomes checked, from the user or from code.
class TRadioButton : public TButtonControl {
  CORVANE_CLASS(TRadioButton, TButtonControl, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TRadioButton(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);  // EInvalidOperation for taCenter
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TAlignment GetControlsAlignment() const override;

  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  void TurnSiblingsOff();
  void WMSetFocus(TMessage& Message);
  void CNCommand(TWMCommand& Message);
  void CMDialogChar(TCMDialogChar& Message);

  TAlignment FAlignment = taRightJustify;
  bool FChecked = false;
};

// ---------------------------------------------------------------------------------------------------
// TGroupBox

// A frame with a caption around the controls inside it; its accelerator focuses its first control.
class TCustomGroupBox : public TCustomControl {
  CORVANE_CLASS(TCustomGroupBox, TCustomControl, "StdCtrls")
public:
  explicit TCustomGroupBox(TComponent* AOwner);

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void CMDialogChar(TCMDialogChar& Message);
  void CMTextChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
};

class TGroupBox : public TCustomGroupBox {
  CORVANE_CLASS(TGroupBox, TCustomGroupBox, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}

  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// ---------------------------------------------------------------------------------------------------
// TScrollBar

// A Windows SCROLLBAR. Position stays within Min..Max (less PageSize - 1 with a page); a scroll message
// first reaches OnScroll, whose ScrollPos the bar then takes; OnChange comes whenever Position changes.
class TScrollBar : public TWinControl {
  CORVANE_CLASS(TScrollBar, TWinControl, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TScrollBar(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  SmallInt LargeChange() const { return FLargeChange; }
  void SetLargeChange(SmallInt Value) { FLargeChange = Value; }
  SmallInt SmallChange() const { return FSmallChange; }
  void SetSmallChange(SmallInt Value) { FSmallChange = Value; }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
  Integer Min() const { return FMin; }
  void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
  // Sets the three at once (one update of the window). EInvalidOperation "Scrollbar property out of range"
  // when AMax is below AMin or the page does not fit; APosition is brought into the range.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);

  CORVANE_PUBLIC(Align);
  CORVANE_STDCTRLS_WIN_MEMBERS;
  TNotifyEvent FOnChange;
  TScrollEvent FOnScroll;

protected:
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  Integer LastPosition() const { return FPageSize > 0 ? FMax - FPageSize + 1 : FMax; }
  void UpdateScrollInfo(UINT Mask);
  void DoScroll(TWMScroll& Message);
  void CNScroll(TWMScroll& Message);
  void CNCtlColorScrollBar(TMessage& Message);

  TScrollBarKind FKind = sbHorizontal;
  Integer FPosition = 0;
  Integer FMin = 0;
  Integer FMax = 100;
  Integer FPageSize = 0;
  SmallInt FSmallChange = 1;
  SmallInt FLargeChange = 1;
};

// ---------------------------------------------------------------------------------------------------
// TStaticText

// A Windows STATIC: a label that is a window (it shows above other windows and can have a border). With
// AutoSize it takes the size of its text; its accelerator focuses FocusControl.
class TCustomStaticText : public TWinControl {
  CORVANE_CLASS(TCustomStaticText, TWinControl, "StdCtrls")
public:
  explicit TCustomStaticText(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TAlignment GetControlsAlignment() const override { return FAlignment; }

protected:
  void AdjustBounds();
  void CreateParams(TCreateParams& Params) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void CMDialogChar(TCMDialogChar& Message);
  void CMFontChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);

  TWinControl* FFocusControl = nullptr;
  TAlignment FAlignment = taLeftJustify;
  TStaticBorderStyle FBorderStyle = sbsNone;
  bool FAutoSize = true;
  bool FShowAccelChar = true;
};

class TStaticText : public TCustomStaticText {
  CORVANE_CLASS(TStaticText, TCustomStaticText, "StdCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TStaticText(TComponent* AOwner) : TCustomStaticText(AOwner) {}

  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// The height of a line of Font on the screen, by which the edits size themselves.
Integer FontLineHeight(TFont* Font);

// True when Caption marks Key as its accelerator ("&Yes" for Y), in any case; "&&" is a plain ampersand.
bool IsAccel(Word Key, const String& Caption);

// Registers the unit's classes for the form reader (calling it again does nothing).
void RegisterStdCtrls();
