#pragma once
// Unit ocedit, its concrete controls: the inner editors that paint a value (colour, pen and brush style,
// picture, graphic, Boolean) or edit a date or a time, the drop-down lists of colours, pen styles and brush
// styles, the component list of the inspector window, and the palette controls built from them. Every part
// exchanges its value as text (WM_SETTEXT, WM_GETTEXT); a list answers with its selected entry. Windows only.
#include <memory>
#include <vector>

#include "foundation/ocedit.h"
#include "foundation/oceditProp.h"
#include "platform/widgets/ComCtrlsDateTime.h"

// ---------------------------------------------------------------------------------------------------
// Inner editors that paint their value

// The base of the painted value editors: it keeps the text, paints it with PaintValue on its own canvas or,
// asked with CM_PAINTVALUE, on any canvas (the inspector paints its rows so), off-screen then copied.
class TGraphicEdit : public TCustomControl {
  CORVANE_CLASS(TGraphicEdit, TCustomControl, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TGraphicEdit(TComponent* AOwner);

  const String& Value() const { return FValue; }
  // Paints the value with the client rectangle at X, Y of Canvas.
  virtual void PaintValue(TCanvas* Canvas, Integer X, Integer Y);
  // Takes a text (a descendant may refuse it, raising; the value is then unchanged).
  virtual void SetValue(const String& Value);
  virtual void ValueHook() {}

  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void Paint() override;
  // Draws the value on Canvas in Rect (a bitmap's canvas, Rect at 0, 0).
  virtual void DrawValue(TCanvas* Canvas, const TRect& Rect);
  // The owner shows a focus rectangle on this editor now.
  bool ShowsFocus();
  void SetValueField(const String& Value) { FValue = Value; }

private:
  void WMSetText(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void CMPaintValue(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void WMFocusChanged(TMessage& Message);

  String FValue;
};

// A colour: a swatch and the colour's name. A text that names no colour is refused (EConvertError).
class TColorEdit : public TGraphicEdit {
  CORVANE_CLASS(TColorEdit, TGraphicEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TColorEdit(TComponent* AOwner);
  void SetValue(const String& Value) override;

protected:
  void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
};

// A pen style: a line drawn with it.
class TPenStyleEdit : public TGraphicEdit {
  CORVANE_CLASS(TPenStyleEdit, TGraphicEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TPenStyleEdit(TComponent* AOwner);

protected:
  void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
};

// A brush style: a swatch hatched with it and its name.
class TBrushStyleEdit : public TGraphicEdit {
  CORVANE_CLASS(TBrushStyleEdit, TGraphicEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TBrushStyleEdit(TComponent* AOwner);
  ~TBrushStyleEdit() override;

protected:
  void DrawValue(TCanvas* Canvas, const TRect& Rect) override;

private:
  std::unique_ptr<TBrush> FBrush;
};

// A graphic of the owner's bound property, stretched over the control.
class TGraphEdit : public TGraphicEdit {
  CORVANE_CLASS(TGraphEdit, TGraphicEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TGraphEdit(TComponent* AOwner) : TGraphicEdit(AOwner) {}
  virtual TGraphic* GetGraphic() { return nullptr; }

protected:
  void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
  // The bound property's object, when the owner is a property-bound control.
  TObject* BoundObject();

private:
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
};

class TPictureEdit : public TGraphEdit {
  CORVANE_CLASS(TPictureEdit, TGraphEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TPictureEdit(TComponent* AOwner) : TGraphEdit(AOwner) {}
  TGraphic* GetGraphic() override;
};

class TImageEdit : public TGraphEdit {
  CORVANE_CLASS(TImageEdit, TGraphEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TImageEdit(TComponent* AOwner) : TGraphEdit(AOwner) {}
  TGraphic* GetGraphic() override;
};

// A Boolean as a painted check box, the owner's Caption beside it. A text starting with T (any case) checks
// it, any other (the empty one too) clears it; it answers "True" or "False". Space or a click toggles it,
// unless the owner is read-only, and commits.
class TCheckEdit : public TCustomControl {
  CORVANE_CLASS(TCheckEdit, TCustomControl, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TCheckEdit(TComponent* AOwner);

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value);
  bool WholeArea() const { return FWholeArea; }
  void SetWholeArea(bool Value) { FWholeArea = Value; }
  bool Modified() const { return FModified; }
  // The frame control's kind: a check box (0); a radio button (4).
  virtual UINT ButtonKind() { return 0; }
  // Flips the state as the user does, unless the owner is read-only.
  virtual void Toggle();
  // The accelerator of the owner's caption.
  void Click() override;

  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Paints the box (and inside a composite control its caption) with Rect at X, Y of Canvas.
  void PaintTo(TCanvas* Canvas, Integer X, Integer Y);
  TRect BoxRect();
  TCustomOCEdit* OwnerEdit() const { return dynamic_cast<TCustomOCEdit*>(Owner()); }

private:
  void WMSetText(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void EMGetModify(TMessage& Message);
  void CMPaintValue(TMessage& Message);
  void WMFocusChanged(TMessage& Message);

  bool FModified = false;
  bool FFlat = false;
  bool FScaled = false;
  bool FChecked = false;
  bool FWholeArea = false;
};

// A radio button: a click checks it only while unchecked, and Space never clears it.
class TRadioEdit : public TCheckEdit {
  CORVANE_CLASS(TRadioEdit, TCheckEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TRadioEdit(TComponent* AOwner) : TCheckEdit(AOwner) {}
  UINT ButtonKind() override { return DFCS_BUTTONRADIO; }
  void Toggle() override;
};

// ---------------------------------------------------------------------------------------------------
// Date and time inner editors

// A date and time picker as an inner editor: it brings its own drop-down, so its owner shows no buttons.
// An empty text clears its check box (no value).
class TOCDtEdit : public TDateTimePicker {
  CORVANE_CLASS(TOCDtEdit, TDateTimePicker, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCDtEdit(TComponent* AOwner);

  virtual String GetDateText() { return String(); }
  virtual void SetDateText(const String&) {}
  void SetParent(TWinControl* AParent) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // A date-time-change notification; the base passes it on.
  virtual void DateTimeChanged(TMessage& Message);
  void SetNone();

  bool FModifiedFlag = false;

private:
  void CNNotify(TMessage& Message);
  void WMSetText(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void EMGetModify(TMessage& Message);
  void CBGetDroppedState(TMessage& Message);

  bool FDroppedFlag = false;
  bool FParented = false;
};

class TOCDateEdit : public TOCDtEdit {
  CORVANE_CLASS(TOCDateEdit, TOCDtEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCDateEdit(TComponent* AOwner) : TOCDtEdit(AOwner) {}
  String GetDateText() override;
  void SetDateText(const String& Value) override;
};

class TOCTimeEdit : public TOCDtEdit {
  CORVANE_CLASS(TOCTimeEdit, TOCDtEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCTimeEdit(TComponent* AOwner);
  String GetDateText() override;
  void SetDateText(const String& Value) override;
};

// ---------------------------------------------------------------------------------------------------
// Drop-down lists of values

// A list of painted values (owner-drawn, fixed item height). Each text it is given fills the items again,
// re-selects the last value chosen and then the entry whose text is the given one.
class TPopupValueBox : public TPopupListBox {
  CORVANE_CLASS(TPopupValueBox, TPopupListBox, "ocedit")
public:
  explicit TPopupValueBox(TComponent* AOwner);

protected:
  virtual void FillItems() = 0;
  // The text the list answers for item Index.
  virtual String ValueText(Integer Index) = 0;
  // The name drawn beside the sample (with DisplayNames).
  virtual String DisplayName(Integer Index) = 0;
  // The widest name, for the list's width.
  virtual String WidestName() = 0;
  // Draws item Index's sample in Frame (a frame two pixels inside the item).
  virtual void DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index) = 0;

  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void Click() override;

private:
  void WMSetText(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);

  String FChosen;  // the text of the value chosen last
};

class TPopupColorBox : public TPopupValueBox {
  CORVANE_CLASS(TPopupColorBox, TPopupValueBox, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TPopupColorBox(TComponent* AOwner);

protected:
  void FillItems() override;
  String ValueText(Integer Index) override;
  String DisplayName(Integer Index) override;
  String WidestName() override { return "clInactiveCaptionText"; }
  void DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index) override;
};

class TPopupPenBox : public TPopupValueBox {
  CORVANE_CLASS(TPopupPenBox, TPopupValueBox, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TPopupPenBox(TComponent* AOwner);

protected:
  void FillItems() override;
  String ValueText(Integer Index) override;
  String DisplayName(Integer Index) override;
  String WidestName() override { return "InsideFrame"; }
  void DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index) override;
};

class TPopupBrushBox : public TPopupValueBox {
  CORVANE_CLASS(TPopupBrushBox, TPopupValueBox, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TPopupBrushBox(TComponent* AOwner);

protected:
  void FillItems() override;
  String ValueText(Integer Index) override;
  String DisplayName(Integer Index) override;
  String WidestName() override { return "Horizontal"; }
  void DrawSample(TCanvas* Canvas, const TRect& Frame, Integer Index) override;
};

// ---------------------------------------------------------------------------------------------------
// TCompList

// A read-only drop-down of the named components of a root ("Name: TClass"), the root last. Choosing one
// makes it the only selected component. Listens to the bus for renamed components.
class TCompList : public TCustomOCEdit {
  CORVANE_CLASS(TCompList, TCustomOCEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TCompList(TComponent* AOwner);
  ~TCompList() override;

  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value);
  // The components shown as selected: the text names the one when exactly one is in the list.
  const std::vector<TComponent*>& Selection() const { return FSelection; }
  void SetSelection(const TList* List);

protected:
  TClass DefaultPopupClass() override { return TPopupListBox::StaticClass(); }
  void PopupToText() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void EditWndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void OCMComponentRenamed(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  TStrings* Entries();

  TComponent* FRoot = nullptr;
  std::vector<TComponent*> FSelection;
};

// ---------------------------------------------------------------------------------------------------
// The palette controls

// A colour chosen from the colour list; a double click opens the colour dialog.
class TOCColorEdit : public TCustomOCEdit {
  CORVANE_CLASS(TOCColorEdit, TCustomOCEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCColorEdit(TComponent* AOwner) : TCustomOCEdit(AOwner) {}
  TColor SelectedColor();
  void SetSelectedColor(TColor Value);
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  TClass DefaultEditClass() override { return TColorEdit::StaticClass(); }
  TClass DefaultPopupClass() override { return TPopupColorBox::StaticClass(); }
  void DblClick() override;
};

class TOCPenStyleEdit : public TCustomOCEdit {
  CORVANE_CLASS(TOCPenStyleEdit, TCustomOCEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCPenStyleEdit(TComponent* AOwner) : TCustomOCEdit(AOwner) {}
  TPenStyle PenStyle();  // psSolid while the text names no style
  void SetPenStyle(TPenStyle Value);
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  TClass DefaultEditClass() override { return TPenStyleEdit::StaticClass(); }
  TClass DefaultPopupClass() override { return TPopupPenBox::StaticClass(); }
};

class TOCBrushStyleEdit : public TCustomOCEdit {
  CORVANE_CLASS(TOCBrushStyleEdit, TCustomOCEdit, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCBrushStyleEdit(TComponent* AOwner) : TCustomOCEdit(AOwner) {}
  TBrushStyle BrushStyle();  // bsSolid while the text names no style
  void SetBrushStyle(TBrushStyle Value);
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  TClass DefaultEditClass() override { return TBrushStyleEdit::StaticClass(); }
  TClass DefaultPopupClass() override { return TPopupBrushBox::StaticClass(); }
};

// A check box bound to a Boolean or a set element ("True"/"False"), or with CheckedValue to any property:
// checked while the property holds CheckedValue, and writing it when checked.
class TOCPropCheckBox : public TOCCustomPropEditor {
  CORVANE_CLASS(TOCPropCheckBox, TOCCustomPropEditor, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCPropCheckBox(TComponent* AOwner);

  bool Checked();
  void SetChecked(bool Value);
  bool Cute();
  void SetCute(bool Value);
  bool Scaled();
  void SetScaled(bool Value);
  const String& CheckedValue() const { return FCheckedValue; }
  void SetCheckedValue(const String& Value);
  bool CheckValCaseSens() const { return FCheckValCaseSens; }
  void SetCheckValCaseSens(bool Value);

  TClass PropEditClass() override { return TCheckEdit::StaticClass(); }
  TClass PropPopupClass() override { return nullptr; }
  bool CanStepValues() override { return false; }
  void ConfigureEditor() override;
  void SetParent(TWinControl* AParent) override;

  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  TClass DefaultEditClass() override { return TCheckEdit::StaticClass(); }
  void ApplyText() override;
  TCheckEdit* CheckEdit() const { return dynamic_cast<TCheckEdit*>(Edit()); }

  String FCheckedValue;
  bool FCheckValCaseSens = false;
};

// A radio button of a group bound to one property: each has its own CheckedValue; checking one writes it
// and clears the others of the same parent.
class TOCPropRadioButton : public TOCPropCheckBox {
  CORVANE_CLASS(TOCPropRadioButton, TOCPropCheckBox, "ocedit")
public:
  using CorvaneOwner = TComponent;
  explicit TOCPropRadioButton(TComponent* AOwner) : TOCPropCheckBox(AOwner) {}
  TClass PropEditClass() override { return TRadioEdit::StaticClass(); }

protected:
  TClass DefaultEditClass() override { return TRadioEdit::StaticClass(); }
  void ApplyText() override;
  void DblClick() override;
};
