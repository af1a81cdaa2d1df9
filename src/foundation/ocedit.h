#pragma once
// Unit ocedit: the composite edit control. TCustomOCEdit is put together from three exchangeable parts,
// each chosen by a class name a form file can store: an inner editor that shows and edits the value as
// text, up to two buttons at its right edge, and a drop-down window that opens below it. The value can
// come from and go to a TEditSource. The property-bound editors (oceditProp.h) and the value editors and
// drop-down lists (oceditControls.h) stand on it; so does the object inspector's in-place editor.
//
// The parts exchange the value only as text, by WM_SETTEXT and WM_GETTEXT sent with Perform, so that a part
// refusing a text raises to whoever committed it. A drop-down is a popup window owned by the control's
// top-level window that never takes the activation: the form stays active and the inner editor keeps the
// focus while it is open. Windows only.
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"

// An inner editor class that can paint a value answers it: WParam the TCanvas, LParam the left (low word)
// and top (high word) to paint at; Result 1 when it painted.
inline constexpr UINT CM_PAINTVALUE = CM_BASE + 200;

// The buttons' kinds. Buttons.h has a bkCustom of its own (the bitmap button's kinds), so this one is
// reached as OCEditButtons::bkCustom.
namespace OCEditButtons {
CORVANE_ENUM(TButtonKind, bkCustom, bkDropDown, bkDots);
}  // namespace OCEditButtons
using OCEditButtons::TButtonKind;
using OCEditButtons::bkDots;
using OCEditButtons::bkDropDown;

class TCustomOCEdit;

// A button of an edit control, at its right edge. Without an OnClick handler a click opens or closes the
// owner's drop-down.
class TEditButton : public TSpeedButton {
  CORVANE_CLASS(TEditButton, TSpeedButton, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TEditButton(TComponent* AOwner);
  void Click() override;

protected:
  void Paint() override;
};

// The published face of one edit button; a change of width, glyph or visibility re-lays the owner out.
class TButtonParams : public TPersistent {
  CORVANE_CLASS(TButtonParams, TPersistent, "ocedit")
public:
  TButtonParams(TEditButton* AButton, TNotifyEvent AOnChange);

  void Assign(TPersistent* Source) override;

  Integer Width() const { return FWidth; }
  virtual void SetWidth(Integer Value);  // 0: the scroll bar's width (a custom button keeps its own)
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  TButtonKind Kind() const { return FKind; }
  // bkDropDown and bkDots take the shared glyphs; NumGlyphs becomes 1.
  virtual void SetKind(TButtonKind Value);
  // Kind becomes bkCustom; an automatic width takes the bitmap's.
  virtual void SetGlyph(TBitmap* Value);
  virtual TBitmap* GetGlyph();
  virtual bool GetVisible();
  // The owner's NumButtons becomes the number of visible buttons.
  virtual void SetVisible(bool Value);
  virtual void SetNumGlyphs(Integer Value);  // 1 unless bkCustom
  virtual Integer GetNumGlyphs();
  bool IsGlyphStored() const { return FKind == OCEditButtons::bkCustom; }

  TEditButton* Button() const { return FButton; }

private:
  void Changed();

  Integer FWidth = 0;
  TCursor FCursor = crDefault;
  TButtonKind FKind = OCEditButtons::bkCustom;
  TEditButton* FButton;
  TNotifyEvent FOnChange;
};

// Where the edited value comes from and goes to, as text.
class TEditSource : public TComponent {
  CORVANE_CLASS(TEditSource, TComponent, "ocedit")
public:
  explicit TEditSource(TComponent* AOwner) : TComponent(AOwner) {}
  virtual String GetText() = 0;
  virtual void SetText(const String& Value) = 0;
  // Another source's text.
  void Assign(TPersistent* Source) override;
};

// A source that only keeps the text.
class TDummyEditSource : public TEditSource {
  CORVANE_CLASS(TDummyEditSource, TEditSource, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TDummyEditSource(TComponent* AOwner) : TEditSource(AOwner) {}
  String GetText() override { return FText; }
  void SetText(const String& Value) override { FText = Value; }

private:
  String FText;
};

// The drop-down window of a control that never drops down.
class TDummyPopup : public TWinControl {
  CORVANE_CLASS(TDummyPopup, TWinControl, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TDummyPopup(TComponent* AOwner) : TWinControl(AOwner) {}
};

// ---------------------------------------------------------------------------------------------------
// TCustomOCEdit

class TCustomOCEdit : public TCustomControl {
  CORVANE_CLASS(TCustomOCEdit, TCustomControl, "ocedit")
public:
  explicit TCustomOCEdit(TComponent* AOwner);
  ~TCustomOCEdit() override;

  // The inner editor's text ('' without one). SetText sends it unless it is the text already.
  virtual void SetText(const String& Value);
  virtual String GetText();
  virtual bool GetModified();
  virtual void SetModified(bool Value);
  virtual void SetReadOnly(bool Value);
  virtual bool GetReadOnly();
  void SelectAll();
  void Deselect();
  // The control or its windowed inner editor has the keyboard focus.
  bool EditFocused();

  // The parts by class name (see ReplacePart in the source): an unknown or unregistered name falls back.
  const String& EditClass() const { return FEditClass; }
  virtual void SetEditClass(const String& Value);
  const String& PopupWindowClass() const { return FPopupWindowClass; }
  virtual void SetPopupWindowClass(const String& Value);
  const String& EditSourceClass() const { return FEditSourceClass; }
  virtual void SetEditSourceClass(const String& Value);
  // The parts themselves; SetEditSource copies the given source into the own one.
  TControl* Edit() const { return FEdit; }
  TWinControl* PopupWindow() const { return FPopupWindow; }
  TEditSource* EditSource() const { return FEditSource; }
  virtual void SetEditSource(TEditSource* Value);
  // The parts by class: the same class keeps the part; nil leaves none.
  void SetEditControlClass(TClass AClass);
  void SetPopupControlClass(TClass AClass);

  TButtonParams* Button1() const { return FButton1.get(); }
  void SetButton1(TButtonParams* Value) { FButton1->Assign(Value); }
  TButtonParams* Button2() const { return FButton2.get(); }
  void SetButton2(TButtonParams* Value) { FButton2->Assign(Value); }
  Integer NumButtons() const { return FNumButtons; }
  virtual void SetNumButtons(Integer Value);  // 0..2; other values are ignored
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool ReadOnly() { return GetReadOnly(); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  using TControl::Caption;
  using TControl::SetCaption;

  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  virtual void DropDown();
  virtual void CloseUp(bool Accept);

  // Writes the text to where it belongs (ApplyText), unless an exception is being handled, the inner
  // editor is being rebuilt or a commit runs already.
  void CommitText();
  // OnChange, then the class library's Changed notification.
  virtual void Change();
  // Whether the refreshing flag is set: a commit that must not announce a modification.
  bool Refreshing() const { return FRefreshing; }

  TNotifyEvent OnButton1Click() const { return FOnButton1Click; }
  void SetOnButton1Click(TNotifyEvent Value);
  TNotifyEvent OnButton2Click() const { return FOnButton2Click; }
  void SetOnButton2Click(TNotifyEvent Value);

  TNotifyEvent FOnDropDown;
  TNotifyEvent FOnChange;

  void SetParent(TWinControl* AParent) override;
  void SetFocus() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  TNotifyEvent FOnButton1Click;
  TNotifyEvent FOnButton2Click;

  virtual void EditWndProc(TMessage& Message);
  virtual void TextToPopup();
  virtual void PopupToText();
  // May change the class of a new inner editor before it is made.
  virtual void CheckEditClass(TClass& AClass);
  virtual void ApplyText();
  virtual TClass DefaultEditClass();
  virtual TClass DefaultPopupClass();

  // Lays the inner editor and the buttons out; an open drop-down closes.
  void UpdateLayout();
  bool EditReady() const;
  void SetRefreshing(bool Value) { FRefreshing = Value; }
  // Button 1's click alone, leaving OnButton1Click as the user set it.
  void SetButton1Handler(TNotifyEvent Value) { FButtonControl1->FOnClick = Value; }
  bool Configuring() const { return FConfiguring; }
  void SetConfiguring(bool Value) { FConfiguring = Value; }

  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TComponent* GetChildOwner() override { return this; }
  TComponent* GetChildParent() override { return this; }
  void Click() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;

private:
  friend class TPopupListBox;

  // The part named by a class-name property, once the name changed or the layout was read.
  void ApplyEditClass();
  void ApplyPopupWindowClass();
  void ApplyEditSourceClass();
  // A part of class AClass streamed in with the form (owned by the control), or nullptr.
  TComponent* FindOwnedPart(TClass AClass);
  void PrepareEdit();
  void PreparePopup();
  void HookEdit();
  void UnhookEdit();
  void FreeEdit();
  void FreePopup();
  void ButtonsChanged(TObject* Sender);
  void CloseAndCancel();
  // The application's window: another application's activation closes the drop-down.
  bool AppWindowHook(TMessage& Message);

  void WMSetText(TMessage& Message);
  void WMSize(TWMSize& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMTimer(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMWantSpecialKey(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  void OCMRefreshEdit(TMessage& Message);

  TEditButton* FButtonControl1;
  TEditButton* FButtonControl2;
  bool FDroppedDown = false;
  TWinControl* FPopupWindow = nullptr;
  TWndMethod FEditPrevProc;
  bool FEditHooked = false;
  Integer FNumButtons = 1;
  String FPopupWindowClass;
  String FEditSourceClass;
  TEditSource* FEditSource = nullptr;
  TControl* FEdit = nullptr;
  String FEditClass;
  std::unique_ptr<TButtonParams> FButton1;
  std::unique_ptr<TButtonParams> FButton2;
  bool FModified = false;
  bool FReadOnly = false;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FShowFocusRect = true;
  bool FRefreshing = false;
  bool FConfiguring = false;
  bool FCommitting = false;
  String FSavedText;
  bool FCreateDefaults = true;
};

// The palette's composite edit control.
class TOCEdit : public TCustomOCEdit {
  CORVANE_CLASS(TOCEdit, TCustomOCEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCEdit(TComponent* AOwner) : TCustomOCEdit(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomOCEdit::FOnButton1Click;
};

// ---------------------------------------------------------------------------------------------------
// The default parts

// The default inner editor: a borderless EDIT that selects all its text when entered other than by a click.
class TOCSimpleEdit : public TCustomEdit {
  CORVANE_CLASS(TOCSimpleEdit, TCustomEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCSimpleEdit(TComponent* AOwner);

  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoEnter() override;
};

// The default drop-down window: a list whose text is its selected item. It takes the mouse itself (a press
// selects, a drag follows the mouse, a release closes the owner's drop-down), never the focus.
class TPopupListBox : public TCustomListBox {
  CORVANE_CLASS(TPopupListBox, TCustomListBox, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TPopupListBox(TComponent* AOwner);

  bool DisplayNames() const { return FDisplayNames; }
  void SetDisplayNames(bool Value);
  // The composite control whose drop-down this is, nullptr when none.
  TCustomOCEdit* OwnerEdit() const;

  using TCustomListBox::Font;
  using TCustomListBox::SetFont;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Selects Index (kept inside the items); the owner hears of a change.
  void SelectByMouse(Integer Index);

private:
  void WMSetText(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMLButtonDblClk(TWMMouse& Message);
  void WMMouseMove(TWMMouse& Message);
  void WMLButtonUp(TWMMouse& Message);
  void CMWantSpecialKey(TMessage& Message);
  void CMFontChanged(TMessage& Message);

  bool FDisplayNames = false;
};

// The window of a drop-down: a popup owned by Control's top-level window, a tool window above the others,
// with Style's list bits kept.
void DropDownParams(TCreateParams& Params, TWinControl* Control);

// The open drop-down's control, nullptr while none is open (one at a time in the process).
TCustomOCEdit* DroppedDownEdit();

// Control's window text through its WindowProc (WM_GETTEXTLENGTH, WM_GETTEXT), whole; and a text given
// to it (WM_SETTEXT). An exception the control raises for a text travels to the caller.
String GetControlText(TControl* Control);
void SetControlText(TControl* Control, const String& Text);

// The text of a WM_SETTEXT; and WM_GETTEXT and WM_GETTEXTLENGTH answered with Text (cut to the buffer).
String MessageText(const TMessage& Message);
void AnswerGetText(TMessage& Message, const String& Text);
void AnswerGetTextLength(TMessage& Message, const String& Text);

// Loads the bitmap resource Name of the program into Bitmap; false when the program has none.
bool LoadBitmapResource(const String& Name, TBitmap& Bitmap);

// The unit's initialisation and finalisation: the shared button glyphs, the edit-class registries with
// their first entries (oceditProp.h) and the classes registered for the form reader.
void InitializeOCEdit();
void FinalizeOCEdit();
