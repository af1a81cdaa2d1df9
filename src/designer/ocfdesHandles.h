#pragma once
// ocfdes's auxiliary windows on a designed form: the eight grab handles around a single selected control
// (TControlHandles with its TCHandle windows), and the icon (TComponentContainer) with its name caption
// (TComponentContainerCaption) that stands for each non-visual component. Each is a real child window of
// the form, above the form's controls, but none is a control of the form: none is owned by it, streamed,
// selected, scaled or aligned. Their messages are first offered to the form's designer as messages of the
// control or component they stand for. Windows only.
#include <array>
#include <memory>

#include "platform/classes/Components.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmaps.h"

class TOCFormDesigner;
class TControlHandles;
class TComponentContainer;

// The handle positions, in the order 1 top-left, 2 top, 3 top-right, 4 left, 5 right, 6 bottom-left, 7 bottom,
// 8 bottom-right.
using THandlePosition = Integer;

CORVANE_ENUM(TCHShowMode, smActive, smInActive, smGrayed, smInvisible);

class TCHandle;
CORVANE_EVENT(TCHMouseDown, void(TObject* Sender, TMouseButton Button, TShiftState Shift, TCHandle* CHandle));
CORVANE_EVENT(TStartSizeChangeProc, void(TObject* Sender));
CORVANE_EVENT(TSizeChangeProc, void(TObject* Sender, Integer NewWidth, Integer NewHeight));
CORVANE_EVENT(TValidateRectProc, void(TObject* Sender, TRect& Rect));

// The side of a handle and of an icon (pixels).
inline constexpr Integer HandleSize = 4;
inline constexpr Integer IconSize = 28;

// What the grab handles surround: a control, or the icon of a non-visual component. Its rectangle is in
// the client coordinates of Form, the form whose child windows the handles are.
struct THandlesTarget {
  TControl* Control = nullptr;
  TComponentContainer* Icon = nullptr;
  explicit operator bool() const { return Control || Icon; }
};

// One grab handle: a 4 x 4 child window of the form. Its messages go to its TControlHandles.
class TCHandle : public TObject {
  CORVANE_CLASS(TCHandle, TObject, "ocfdes")
public:
  TCHandle(TControlHandles* Owner, THandlePosition Position);
  ~TCHandle() override;

  THandlePosition Position() const { return FPosition; }
  HWND Handle() const { return FHandle; }
  TCHShowMode ShowMode() const { return FShowMode; }
  bool Sizable() const { return FSizable; }
  bool Capturing() const { return FCapturing; }
  TCursor Cursor() const { return FCursor; }

  // The window's message, first offered to the designer (unless the handle has the mouse captured).
  LRESULT WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  friend class TControlHandles;
  static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void Paint(HDC DC);
  // Moves the window into Form (made when needed), centred on Point of Form's client area.
  void Place(HWND Form, TPoint Point);

  TControlHandles* FOwner;
  THandlePosition FPosition;
  HWND FHandle = nullptr;
  HWND FForm = nullptr;
  TCHShowMode FShowMode = smInvisible;
  bool FSizable = true;
  bool FCapturing = false;
  TCursor FCursor = crDefault;
};

// The grab handles of one control (or icon). It has no owner; a freed control leaves it (free notification).
// With a designer, the handles' messages are offered to it as messages of the control first.
class TControlHandles : public TComponent {
  CORVANE_CLASS(TControlHandles, TComponent, "ocfdes")
public:
  explicit TControlHandles(TOCFormDesigner* Designer);
  ~TControlHandles() override;

  // What the handles surround; setting one moves the handle windows to its form.
  TControl* Control() const { return FTarget.Control; }
  void SetControl(TControl* Value);
  TComponentContainer* Icon() const { return FTarget.Icon; }
  void SetIcon(TComponentContainer* Value);
  const THandlesTarget& Target() const { return FTarget; }
  TCHandle* Handles(THandlePosition Position) const { return FHandles[size_t(Position - 1)].get(); }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Painting of the handles: smActive black, smInActive gray with a black frame (not sizable), smGrayed
  // gray, smInvisible nothing. Setting it makes the handles sizable for every mode but smInActive.
  TCHShowMode ShowMode() const { return FShowMode; }
  void SetShowMode(TCHShowMode Value);
  void SetSizable(bool Value);
  // Puts the handle windows where the target now is (and above the form's other child windows).
  void PlaceHandles();
  // A resize with a handle is under way (from its press to its release or Escape).
  bool Sizing() const { return FSizing; }
  // Ends a resize under way, the target keeping its size.
  void CancelSizing();
  // The rectangle being dragged, in screen coordinates.
  const TRect& SizeRect() const { return FSizeRect; }

  TCHMouseDown OnMouseDown;
  TStartSizeChangeProc OnStartSizeChanging;
  TSizeChangeProc OnSizeChanging;
  TSizeChangeProc OnSizeChanged;
  TValidateRectProc OnValidateRect;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCHandle;
  // The handle's message Msg before it handles it itself: true when the designer took it.
  bool OfferToDesigner(TCHandle* Handle, TMessage& Message);
  void HandleMouseDown(TCHandle* Handle, TMouseButton Button, TShiftState Shift);
  void HandleMouseMove(TCHandle* Handle, TPoint ScreenPos);
  void HandleMouseUp(TCHandle* Handle, TPoint ScreenPos);
  void SetTarget(const THandlesTarget& Value);
  void DrawSizeFrame();

  TOCFormDesigner* FDesigner;
  THandlesTarget FTarget;
  std::array<std::unique_ptr<TCHandle>, 8> FHandles;
  bool FVisible = false;
  TCHShowMode FShowMode = smActive;
  TCHShowMode FSavedShowMode = smActive;
  bool FSizing = false;
  bool FFrameShown = false;
  TCHandle* FSizingHandle = nullptr;
  TRect FSizeRect;
  TRect FSizeClip;
};

class TComponentContainerCaption;

// The icon of a non-visual component on its designed form: a 28 x 28 child window at the component's
// DesignInfo (low half the left, high half the top, each a signed 16-bit value in the form's client
// coordinates) that shows the class glyph as a button face, with the component's name under it.
class TComponentContainer : public TObject {
  CORVANE_CLASS(TComponentContainer, TObject, "ocfdes")
public:
  TComponentContainer(TCustomForm* Form, TComponent* Component);
  ~TComponentContainer() override;

  TComponent* Component() const { return FComponent; }
  TCustomForm* Form() const { return FForm; }
  HWND Handle() const { return FHandle; }
  TBitmap* Glyph() const { return FGlyph.get(); }
  // The position (the form's client coordinates), kept in the component's DesignInfo.
  Integer Left() const;
  Integer Top() const;
  void SetPosition(Integer ALeft, Integer ATop);
  TRect BoundsRect() const { return Bounds(Left(), Top(), IconSize, IconSize); }

  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TComponentContainerCaption* Caption() const { return FCaption.get(); }
  // The icon's own grab handles while it is the single selection (never sizable); nullptr otherwise.
  TControlHandles* Handles() const { return FHandles.get(); }
  void ShowHandles(TOCFormDesigner* Designer);
  void HideHandles();
  // The caption's text (the component's name) and background (the form's colour) changed.
  void CaptionChanged(const String& Name);
  void Recolor(TColor Color);
  // Puts the window at its position (and above the form's other child windows) and the caption under it.
  void Place();
  virtual void Paint(HDC DC);
  // The window's message, first offered to the designer as a message of the component.
  LRESULT WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  friend class TComponentContainerCaption;
  static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void PaintGrayMarks(HDC DC);

  TCustomForm* FForm;
  TComponent* FComponent;
  HWND FHandle = nullptr;
  std::unique_ptr<TBitmap> FGlyph;
  std::unique_ptr<TComponentContainerCaption> FCaption;
  std::unique_ptr<TControlHandles> FHandles;
  bool FMarked = false;
  bool FShowCaption = false;
};

// The name under an icon, on the form's colour.
class TComponentContainerCaption : public TObject {
  CORVANE_CLASS(TComponentContainerCaption, TObject, "ocfdes")
public:
  explicit TComponentContainerCaption(TComponentContainer* Container);
  ~TComponentContainerCaption() override;

  HWND Handle() const { return FHandle; }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Centred under the icon, or hidden.
  void Place(bool Shown);
  virtual void Paint(HDC DC);
  // The window's message, first offered to the designer as a message of the component.
  LRESULT WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  TComponentContainer* FContainer;
  HWND FHandle = nullptr;
  String FText;
  TColor FColor = clBtnFace;
};
