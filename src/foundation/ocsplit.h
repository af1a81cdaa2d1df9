#pragma once
// ocsplit: TOCSplitter, a thin bar between an aligned control and the rest of its parent. Dragging it shows an
// inverted line and, on release, gives the neighbour it is aligned against the new size (never below
// MinSize); Escape ends the drag leaving the neighbour as it was. TSplitterEditor sets MinSize to the bar's
// thickness. Windows only.
#include "platform/controls/Controls.h"
#include "platform/design/DsgnIntf.h"

class TOCSplitter : public TGraphicControl {
  CORVANE_CLASS(TOCSplitter, TGraphicControl, "ocsplit")
public:
  explicit TOCSplitter(TComponent* AOwner);
  ~TOCSplitter() override;

  // After the inherited change, with AutoUpdateCursor: crVSplit above or below, crHSplit beside.
  void SetAlign(TAlign Value);
  bool AutoUpdateCursor() const { return FAutoUpdateCursor; }
  void SetAutoUpdateCursor(bool Value) { FAutoUpdateCursor = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  Integer MinSize() const { return FMinSize; }
  void SetMinSize(Integer Value);  // 1 .. MaxInt, else "Invalid property value"
  bool SaveState() const { return FSaveState; }
  void SetSaveState(bool Value) { FSaveState = Value; }
  TNotifyEvent OnMoved() const { return FOnMoved; }
  void SetOnMoved(TNotifyEvent Value) { FOnMoved = Value; }
  // "Forms\<owner's name>\<own name>": where a program may keep the splitter's state.
  virtual String SettingsKey() const;

  // True while a drag runs (for the tests and the designer).
  bool Dragging() const { return FDragControl != nullptr; }

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  // The first visible control of the parent that holds the point just outside the aligned side (a control
  // of no width or height counts as one pixel, so it can be dragged open); nullptr when none.
  TControl* FindNeighbour() const;
  // The neighbour's size for the mouse at (X, Y), held between MinSize and the room; FOffset follows.
  void ComputeSize(Integer X, Integer Y);
  void DrawLine();
  void EndDrag();
  void KeyDownDuringDrag(TObject* Sender, Word& Key, TShiftState Shift);
  void ReleaseKeyControl(bool Restore);

  TControl* FDragControl = nullptr;
  TPoint FDownPos;
  Integer FOffset = 0;
  Integer FMaxSize = 0;
  Integer FNewSize = 0;
  HDC FLineDC = nullptr;
  bool FLineVisible = false;
  TWinControl* FKeyControl = nullptr;
  TKeyEvent FOldKeyDown;

  bool FAutoUpdateCursor = true;
  bool FBeveled = true;
  Integer FMinSize = 30;
  bool FSaveState = true;
  TNotifyEvent FOnMoved;
};

// The splitter's component editor: one verb, "Set MinSize property".
class TSplitterEditor : public TComponentEditor {
  CORVANE_CLASS(TSplitterEditor, TComponentEditor, "ocsplit")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// The unit's start registers the class for the form reader.
void InitializeOcSplit();
