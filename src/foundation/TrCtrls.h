#pragma once
// TrCtrls: radio buttons, check boxes, group boxes and radio groups that let their parent's picture (a
// background fill, an image) show through wherever they would paint their own background. Each keeps a
// snapshot of its parent's picture under it and lays its own rendering over it; a rendering made on a
// reserved colour tells background from drawing, so a pressed box face stays the control's own. A message
// hook of the GUI thread tells them when something under them was repainted. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/widgets/StdCtrls.h"

// The message that has a transparent control take its snapshot again and repaint (sent or posted).
inline constexpr UINT WM_TRANSPARENTREFRESH = WM_USER + 2;

// The snapshot and compositing of one transparent control.
class TTransObject : public TObject {
  CORVANE_CLASS(TTransObject, TObject, "TrCtrls")
public:
  explicit TTransObject(TWinControl* Control);
  ~TTransObject() override;

  TWinControl* Control() const { return FControl; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool NeedBackground() const { return FNeedBackground; }
  // The snapshot is taken again at the next paint, which comes now.
  void Refresh();
  // Lays the control's rendering over the background under it, on Target or else on its window.
  void Paint(HDC Target = nullptr);
  void CaptureBackground();
  void FreeBackground();
  // The snapshot of the parent's picture under the control, nullptr before the first capture.
  HDC SnapshotDC() const { return FSnapshotDC; }
  // True while the control paints itself for the composite, its background in the key colour.
  bool Rendering() const { return FRendering; }
  // The key colour of that rendering.
  static TColor KeyColor();

  // The message handling every transparent class shares; Inherited is the class's own handling.
  template <class F>
  void WndProc(TMessage& Message, F&& Inherited)
  {
    if (!HandleMessage(Message, [&](TMessage& M) { Inherited(M); })) Inherited(Message);
  }

private:
  bool HandleMessage(TMessage& Message, const std::function<void(TMessage&)>& Inherited);
  void DrawTransparent(HDC BackgroundDC, Integer X, Integer Y, HDC Target);

  TWinControl* FControl;
  bool FTransparent = true;
  bool FNeedBackground = true;
  bool FRendering = false;  // the control paints itself for the composite: its background in the key colour
  HDC FSnapshotDC = nullptr;
  HBITMAP FSnapshotBitmap = nullptr;
  HGDIOBJ FOldSnapshotBitmap = nullptr;
};

// The border TWinControl::PaintTo draws around Control's client area: 2 for a sunken client edge, 1 for a
// plain border, else 0. A snapshot of the parent's picture under a control starts that far in.
Integer PaintToBorder(TWinControl* Control);
// Registered controls are refreshed by the hook when something under them repaints.
void RegisterTransparent(TWinControl* Control);
void UnregisterTransparent(TWinControl* Control);
// True for the transparent classes and their descendants.
bool IsTransparentClass(const TControl* Control);
// Above 0 while a snapshot is taken: the transparent controls do not paint then.
extern Integer CaptureDepth;

class TTrRadioButton : public TRadioButton {
  CORVANE_CLASS(TTrRadioButton, TRadioButton, "TrCtrls")
public:
  explicit TTrRadioButton(TComponent* AOwner);
  ~TTrRadioButton() override;
  bool Transparent() const { return FTrans->Transparent(); }
  void SetTransparent(bool Value) { FTrans->SetTransparent(Value); }
  TTransObject* TransObject() const { return FTrans.get(); }

protected:
  void WndProc(TMessage& Message) override;

private:
  std::unique_ptr<TTransObject> FTrans;
};

class TCustomTrCheckBox : public TCustomCheckBox {
  CORVANE_CLASS(TCustomTrCheckBox, TCustomCheckBox, "TrCtrls")
public:
  explicit TCustomTrCheckBox(TComponent* AOwner);
  ~TCustomTrCheckBox() override;
  bool Transparent() const { return FTrans->Transparent(); }
  void SetTransparent(bool Value) { FTrans->SetTransparent(Value); }
  TTransObject* TransObject() const { return FTrans.get(); }

protected:
  void WndProc(TMessage& Message) override;

private:
  std::unique_ptr<TTransObject> FTrans;
};

class TTrCheckBox : public TCustomTrCheckBox {
  CORVANE_CLASS(TTrCheckBox, TCustomTrCheckBox, "TrCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TTrCheckBox(TComponent* AOwner) : TCustomTrCheckBox(AOwner) {}
  CORVANE_PUBLIC(Caption);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// Always transparent: the controls inside take their background from its snapshot.
class TCustomTrGroupBox : public TCustomGroupBox {
  CORVANE_CLASS(TCustomTrGroupBox, TCustomGroupBox, "TrCtrls")
public:
  explicit TCustomTrGroupBox(TComponent* AOwner);
  ~TCustomTrGroupBox() override;
  TTransObject* TransObject() const { return FTrans.get(); }

protected:
  void WndProc(TMessage& Message) override;
  // The group box's frame and caption, the caption on the background colour of the current rendering.
  void Paint() override;

private:
  std::unique_ptr<TTransObject> FTrans;
};

class TTrGroupBox : public TCustomTrGroupBox {
  CORVANE_CLASS(TTrGroupBox, TCustomTrGroupBox, "TrCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TTrGroupBox(TComponent* AOwner) : TCustomTrGroupBox(AOwner) {}
  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Align);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

class TTrGroupButton;

// A transparent radio group: one TTrGroupButton per line of Items, in Columns; ItemIndex the checked one.
class TCustomTrRadioGroup : public TCustomTrGroupBox {
  CORVANE_CLASS(TCustomTrRadioGroup, TCustomTrGroupBox, "TrCtrls")
public:
  explicit TCustomTrRadioGroup(TComponent* AOwner);
  ~TCustomTrRadioGroup() override;

  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);  // held to 1 .. 16
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);  // held to -1 .. Items.Count - 1 (stored as read while a form is read)
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ButtonCount() const { return Integer(FButtons.size()); }
  TTrGroupButton* Buttons(Integer Index) const { return FButtons.at(size_t(Index)); }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  virtual bool CanModify() { return true; }
  void ReadState(TReader* Reader) override;
  void WndProc(TMessage& Message) override;

private:
  friend class TTrGroupButton;
  void ArrangeButtons();
  void ButtonClick(TObject* Sender);
  void ItemsChange(TObject* Sender);
  void SetButtonCount(Integer Value);
  void UpdateButtons();

  std::vector<TTrGroupButton*> FButtons;
  std::unique_ptr<TStringList> FItems;
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  bool FReading = false;
  bool FUpdating = false;
};

class TTrRadioGroup : public TCustomTrRadioGroup {
  CORVANE_CLASS(TTrRadioGroup, TCustomTrRadioGroup, "TrCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TTrRadioGroup(TComponent* AOwner) : TCustomTrRadioGroup(AOwner) {}
  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Align);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// A radio group's button: its clicks and keys are the group's; the group refreshes it.
class TTrGroupButton : public TTrRadioButton {
  CORVANE_CLASS(TTrGroupButton, TTrRadioButton, "TrCtrls")
public:
  explicit TTrGroupButton(TCustomTrRadioGroup* Group);
  ~TTrGroupButton() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void ChangeScale(Integer, Integer) override {}

private:
  void CNCommand(TWMCommand& Message);

  TCustomTrRadioGroup* FGroup;
  bool FInClick = false;
};

// The unit's start registers the classes for the form reader; its end removes the hook.
void InitializeTrCtrls();
void FinalizeTrCtrls();
