#pragma once
// The class library's TScrollBox (its Forms unit): a framed window whose controls scroll inside it. Windows
// only.
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/Menus.h"

// A scrolling window control: its scroll bars' ranges follow the controls inside (AutoScroll), and the bars
// move them. BorderStyle bsSingle gives it a sunken edge (a plain line without Ctl3D).
class TScrollBox : public TScrollingWinControl {
  CORVANE_CLASS(TScrollBox, TScrollingWinControl, "Forms")
public:
  explicit TScrollBox(TComponent* AOwner);

  // bsNone or bsSingle; EInvalidOperation for the form's other border styles.
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);

  CORVANE_PUBLIC(AutoScroll);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(PopupMenu);

protected:
  bool IsCtl3DStored() const { return !ParentCtl3D(); }
  void CreateParams(TCreateParams& Params) override;

private:
  void CMCtl3DChanged(TMessage& Message);

  TFormBorderStyle FBorderStyle = bsSingle;
};

// A frame: a window control holding controls, designed and stored like a form (its own layout, its
// components without a parent written as its children) and placed on forms like any control.
class TFrame : public TScrollingWinControl {
  CORVANE_CLASS(TFrame, TScrollingWinControl, "Forms")
public:
  using CorvaneOwner = TComponent;
  explicit TFrame(TComponent* AOwner);

  CORVANE_PUBLIC(AutoScroll);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(PopupMenu);

protected:
  bool IsCtl3DStored() const { return !ParentCtl3D(); }
  // The controls, then (written as the root) the components it owns that have no parent.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
};

// Registers TScrollBox and TFrame for the form reader; calling it again does nothing.
void RegisterScrollBoxClasses();
