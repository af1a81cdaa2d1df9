#pragma once
// Groups of published properties that many control classes share: a class publishes a group with one call
// in its CORVANE_PUBLISHED block. Windows only.
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"

#include <type_traits>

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

// What later versions of the class library publish class by class on nearly every control: a drag kind
// where the class has a drag mode, the mouse coming and going, the style's elements, and a windowed
// control's double buffering. A class publishes them at the head of its block, so that they are written
// where they were when every control published them.
enum TLaterPublished : unsigned {
  lpDragKind = 1,
  lpMouseEnterLeave = 2,
  lpStyleElements = 4,
  lpDoubleBuffered = 8,
  lpAll = lpDragKind | lpMouseEnterLeave | lpStyleElements | lpDoubleBuffered
};

template <class T>
void PublishLaterVersions(TClassBuilder<T>& C, unsigned Groups = lpAll)
{
  if (Groups & lpDragKind) C.Publish("DragKind");
  if (Groups & lpStyleElements) C.Publish("StyleElements");
  if (Groups & lpMouseEnterLeave) {
    C.Publish("OnMouseEnter");
    C.Publish("OnMouseLeave");
  }
  if constexpr (std::is_base_of_v<TWinControl, T>) {
    if (Groups & lpDoubleBuffered) {
      C.Publish("DoubleBuffered");
      C.Publish("ParentDoubleBuffered");
    }
  }
}
