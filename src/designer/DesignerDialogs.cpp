/*
 * Small builders that dialogs call to set up their form and place radio groups and buttons on it.
 * Each control gets Parent both as owner and as visual parent.
 */
#include "designer/DesignerDialogs.h"

#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"

namespace DesignerDialogs {

void SetUpDialog(TForm* Form, const String& Caption, Integer ClientWidth, Integer ClientHeight)
{
  Form->SetCaption(Caption);
  Form->SetBorderStyle(bsDialog);
  Form->SetPosition(poScreenCenter);
  // The client size comes after the border style, because the frame's thickness depends on that
  // style.
  Form->SetClientWidth(ClientWidth);
  Form->SetClientHeight(ClientHeight);
}

TRadioGroup* NewRadioGroup(TWinControl* Parent, const String& Caption, std::initializer_list<const char*> Items,
                           Integer Left, Integer Top, Integer Width, Integer Height)
{
  auto* Group = new TRadioGroup(Parent);
  Group->SetParent(Parent);
  Group->SetBounds(Left, Top, Width, Height);
  Group->SetCaption(Caption);
  for (const char* Item : Items) Group->Items()->Add(Item);
  // Set after the items are added, since index 0 needs an item to refer to.
  Group->SetItemIndex(0);
  return Group;
}

TButton* NewButton(TWinControl* Parent, const String& Caption, TModalResult ModalResult, Integer Left, Integer Top)
{
  auto* Button = new TButton(Parent);
  Button->SetParent(Parent);
  Button->SetBounds(Left, Top, 75, 25);
  Button->SetCaption(Caption);
  Button->SetModalResult(ModalResult);
  return Button;
}

}  // namespace DesignerDialogs
