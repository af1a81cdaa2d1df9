#pragma once
// The class library's ComCtrls unit, the controls of a value in a range: the progress bar, the track bar
// and the up-down, over the common controls of those names. Windows only.
#include "platform/controls/Controls.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical);
CORVANE_ENUM(TTrackBarOrientation, trHorizontal, trVertical);
CORVANE_ENUM(TTickMark, tmBottomRight, tmTopLeft, tmBoth);
CORVANE_ENUM(TTickStyle, tsNone, tsAuto, tsManual);
CORVANE_ENUM(TUDAlignButton, udLeft, udRight);
CORVANE_ENUM(TUDOrientation, udHorizontal, udVertical);
CORVANE_ENUM(TUDBtnType, btNext, btPrev);
CORVANE_EVENT(TUDClickEvent, void(TObject* Sender, TUDBtnType Button));
CORVANE_EVENT(TUDChangingEvent, void(TObject* Sender, Boolean& AllowChange));

// A bar that fills as Position goes from Min to Max.
class TProgressBar : public TWinControl {
  CORVANE_CLASS(TProgressBar, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TProgressBar(TComponent* AOwner);

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  // Kept inside Min .. Max.
  Integer Position();
  void SetPosition(Integer Value);
  Integer Step() const { return FStep; }
  void SetStep(Integer Value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);
  // Moves Position by Step (StepIt) or by Delta, stopping at Max and Min.
  void StepIt() { StepBy(FStep); }
  void StepBy(Integer Delta) { SetPosition(Position() + Delta); }

  CORVANE_PUBLIC(DragCursor);
  CORVANE_PUBLIC(DragMode);
  CORVANE_PUBLIC(ParentShowHint);
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;

private:
  void SetParams(Integer AMin, Integer AMax);

  Integer FMin = 0;
  Integer FMax = 100;
  Integer FPosition = 0;
  Integer FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

// A thumb the user slides (mouse or keys) over a scale of Min .. Max with tick marks; every move of the
// user's calls OnChange.
class TTrackBar : public TWinControl {
  CORVANE_CLASS(TTrackBar, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TTrackBar(TComponent* AOwner);

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Position();
  void SetPosition(Integer Value);
  Integer Frequency() const { return FFrequency; }
  void SetFrequency(Integer Value);
  Integer LineSize() const { return FLineSize; }
  void SetLineSize(Integer Value);
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  Integer SelStart() const { return FSelStart; }
  void SetSelStart(Integer Value);
  Integer SelEnd() const { return FSelEnd; }
  void SetSelEnd(Integer Value);
  Integer ThumbLength() const { return FThumbLength; }
  void SetThumbLength(Integer Value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);
  // A tick at Value, for TickStyle tsManual.
  void SetTick(Integer Value);

  TNotifyEvent FOnChange;
  CORVANE_PUBLIC(DragCursor);
  CORVANE_PUBLIC(DragMode);
  CORVANE_PUBLIC(ParentShowHint);
  CORVANE_PUBLIC(Ctl3D);
  CORVANE_PUBLIC(ParentCtl3D);
  using TControl::FOnDragDrop;
  using TControl::FOnDragOver;
  using TControl::FOnEndDrag;
  using TControl::FOnStartDrag;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  virtual void Changed();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;

private:
  // Sends the range, the position and the rest to the window.
  void UpdateWindow();
  void UpdateSelection();
  void CNHScroll(TWMScroll& Message);
  void CNVScroll(TWMScroll& Message);

  Integer FMin = 0;
  Integer FMax = 10;
  Integer FPosition = 0;
  Integer FFrequency = 1;
  Integer FLineSize = 1;
  Integer FPageSize = 2;
  Integer FSelStart = 0;
  Integer FSelEnd = 0;
  Integer FThumbLength = 20;
  bool FSliderVisible = true;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
};

// Two arrow buttons that step Position by Increment within Min .. Max, and show it in the associated
// control (Associate, an edit beside which the up-down places itself). OnChanging comes before each step
// and can refuse it; OnClick after it, with the button.
class TCustomUpDown : public TWinControl {
  CORVANE_CLASS(TCustomUpDown, TWinControl, "ComCtrls")
public:
  explicit TCustomUpDown(TComponent* AOwner);

  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  SmallInt Min() const { return FMin; }
  void SetMin(SmallInt Value);
  SmallInt Max() const { return FMax; }
  void SetMax(SmallInt Value);
  SmallInt Position();
  void SetPosition(SmallInt Value);
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);

  TUDClickEvent FOnClick;
  TUDChangingEvent FOnChanging;

protected:
  virtual bool CanChange();
  virtual void Click(TUDBtnType Button);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void CNNotify(TWMNotify& Message);
  void CNScroll(TWMScroll& Message);
  void SetBuddy();
  void UpdateRange();

  TWinControl* FAssociate = nullptr;
  SmallInt FMin = 0;
  SmallInt FMax = 100;
  SmallInt FPosition = 0;
  Integer FIncrement = 1;
  bool FWrap = false;
  bool FArrowKeys = true;
  bool FThousands = true;
  TUDAlignButton FAlignButton = udRight;
  TUDOrientation FOrientation = udVertical;
};

class TUpDown : public TCustomUpDown {
  CORVANE_CLASS(TUpDown, TCustomUpDown, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}

  CORVANE_PUBLIC(ParentShowHint);
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
};
