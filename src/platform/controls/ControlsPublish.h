#pragma once
// Groups of published properties that many control classes share: a class publishes a group with one call
// in its CORVANE_PUBLISHED block. Windows only.
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"

template <class T>
void TWinControl::PublishBevels(TClassBuilder<T>& C)
{
  C.Property("BevelEdges", &T::FBevelEdges, &T::FBevelEdges).Default(TBevelEdges{beLeft, beTop, beRight, beBottom});
  C.Property("BevelInner", &T::FBevelInner, &T::FBevelInner).Default(bvRaised);
  C.Property("BevelKind", &T::FBevelKind, &T::FBevelKind).Default(bkNone);
  C.Property("BevelOuter", &T::FBevelOuter, &T::FBevelOuter).Default(bvLowered);
  C.Property("BevelWidth", &T::BevelWidth, &T::SetBevelWidth).Default(1);
}

template <class T>
void TWinControl::PublishMouseWheel(TClassBuilder<T>& C)
{
  C.Property("OnMouseWheel", &T::FOnMouseWheel, &T::FOnMouseWheel);
  C.Property("OnMouseWheelDown", &T::FOnMouseWheelDown, &T::FOnMouseWheelDown);
  C.Property("OnMouseWheelUp", &T::FOnMouseWheelUp, &T::FOnMouseWheelUp);
}
