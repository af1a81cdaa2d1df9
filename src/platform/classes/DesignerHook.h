#pragma once
// A form's designer as the form and its controls see it. The design-time interface's TDesigner (and so
// every form designer) implements it; a form holds one in Designer. Portable, so that the designer has one
// seam in both builds.
#include "platform/classes/Components.h"
#include "platform/rtl/System.h"

class IDesignerHook {
public:
  virtual ~IDesignerHook() = default;
  // Offered every message of a designed component (Sender: a control, or a component's icon on the form)
  // before the component: true when the designer took it, and the component then never sees it.
  virtual bool IsDesignMsg(TComponent* Sender, TMessage& Message) = 0;
  // The designed form changed.
  virtual void Modified() = 0;
  virtual void Notification(TComponent* AComponent, TOperation Operation) = 0;
  // Paints the grid on the designed form (from the form's PaintWindow).
  virtual void PaintGrid() = 0;
  // Raises to refuse renaming AComponent (nil: the root) from CurName to NewName.
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) = 0;
  virtual String UniqueName(const String& BaseName) = 0;
};
