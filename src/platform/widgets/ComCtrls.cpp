// The ComCtrls unit's registration and the common controls' initialisation.
#include "platform/widgets/ComCtrls.h"

#include "platform/classes/Objects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/ComCtrlsDetail.h"

namespace ComCtrlsDetail {
void InitCommonControl(DWORD ICC)
{
  static DWORD Done = 0;
  if ((Done & ICC) == ICC) return;
  INITCOMMONCONTROLSEX Init{sizeof Init, ICC};
  if (!InitCommonControlsEx(&Init)) throw EComponentError("Cannot initialize the common controls");
  Done |= ICC;
}
}  // namespace ComCtrlsDetail

void InitializeComCtrls()
{
  if (GetClass("TPageControl")) return;
  RegisterClasses({TTabControl::StaticClass(), TPageControl::StaticClass(), TTabSheet::StaticClass(),
                   TStatusBar::StaticClass(), THeaderControl::StaticClass(), TProgressBar::StaticClass(),
                   TTrackBar::StaticClass(), TUpDown::StaticClass(), TToolBar::StaticClass(),
                   TRichEdit::StaticClass(), THotKey::StaticClass()});
  // Tool buttons are made by the tool bar's editor, never picked from the palette: registered only.
  RegisterClass(TToolButton::StaticClass());
}
