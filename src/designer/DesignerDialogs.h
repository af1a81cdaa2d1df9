#pragma once
// What the designer's dialogs share to build themselves: the form, its radio groups and buttons. Windows
// only.
#include <initializer_list>

#include "platform/controls/Forms.h"

class TRadioGroup;
class TButton;

namespace DesignerDialogs {
// Form as a dialog: Caption, a fixed frame, ClientWidth x ClientHeight, centred on the screen.
void SetUpDialog(TForm* Form, const String& Caption, Integer ClientWidth, Integer ClientHeight);
// A radio group on Parent with Items, the first one chosen.
TRadioGroup* NewRadioGroup(TWinControl* Parent, const String& Caption, std::initializer_list<const char*> Items,
                           Integer Left, Integer Top, Integer Width, Integer Height);
// A 75 x 25 button on Parent that ends the modal dialog with ModalResult.
TButton* NewButton(TWinControl* Parent, const String& Caption, TModalResult ModalResult, Integer Left, Integer Top);
}  // namespace DesignerDialogs
