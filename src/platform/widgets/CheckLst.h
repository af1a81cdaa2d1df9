#pragma once
// The class library's CheckLst unit: TCheckListBox, an owner-drawn list box with a check box before each
// item. Windows only.
#include "platform/widgets/StdCtrls.h"  // TCheckBoxState
#include "platform/widgets/StdCtrlsLists.h"

// The check states live with the items (a record in each item's data that also holds the item's object),
// so they follow the items when the list sorts them or makes its window again. A click on the box or the
// space key toggles the check of an item and fires OnClickCheck.
class TCheckListBox : public TCustomListBox {
  CORVANE_CLASS(TCheckListBox, TCustomListBox, "CheckLst")
public:
  explicit TCheckListBox(TComponent* AOwner);
  ~TCheckListBox() override;

  // EListError "List index out of bounds (%d)" for an index outside the items.
  bool Checked(Integer Index);
  void SetChecked(Integer Index, bool Value);
  TCheckBoxState State(Integer Index);
  void SetState(Integer Index, TCheckBoxState Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

  TNotifyEvent FOnClickCheck;

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
  CORVANE_PUBLIC(Ctl3D);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  virtual void ClickCheck();

  LRESULT GetItemData(Integer Index) override;
  void SetItemData(Integer Index, LRESULT AData) override;
  void DeleteString(Integer Index) override;
  void ResetContent() override;

private:
  struct TItemState;
  // The record of an item, made when first needed (MakeIt) or nullptr.
  TItemState* ItemState(Integer Index, bool MakeIt);
  void ToggleClickCheck(Integer Index);
  void InvalidateItem(Integer Index);
  void FreeItemStates();
  void CNDrawItem(TWMDrawItem& Message);

  bool FAllowGrayed = false;
};

// The CheckLst unit's part of the widgets' start-up: registers TCheckListBox with the streaming system.
// Calling it again does nothing.
void RegisterCheckListControls();
