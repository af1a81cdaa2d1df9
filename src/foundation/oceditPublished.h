#pragma once
// The published lists the palette controls of unit ocedit share, for their CORVANE_PUBLISHED blocks.

// The input events every one of them publishes last, in this order.
#define CORVANE_OCEDIT_INPUT_EVENTS(T)                                                                    \
  C.Property("OnEnter", &T::FOnEnter, &T::FOnEnter);                                                      \
  C.Property("OnExit", &T::FOnExit, &T::FOnExit);                                                         \
  C.Property("OnKeyDown", &T::FOnKeyDown, &T::FOnKeyDown);                                                \
  C.Property("OnKeyPress", &T::FOnKeyPress, &T::FOnKeyPress);                                             \
  C.Property("OnKeyUp", &T::FOnKeyUp, &T::FOnKeyUp);                                                      \
  C.Property("OnMouseDown", &T::FOnMouseDown, &T::FOnMouseDown);                                          \
  C.Property("OnMouseMove", &T::FOnMouseMove, &T::FOnMouseMove);                                          \
  C.Property("OnMouseUp", &T::FOnMouseUp, &T::FOnMouseUp);                                                \
  C.Property("OnStartDrag", &T::FOnStartDrag, &T::FOnStartDrag)
