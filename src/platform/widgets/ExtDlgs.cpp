// The picture dialogs.
#include "platform/widgets/ExtDlgs.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Pictures.h"

// Starts the picture dialogs' filter as the registered graphic formats and stores a Filter only
// when it differs from that list, so a default filter is worked out anew at construction. The save
// dialog differs only in calling DoExecute with true.
CORVANE_PUBLISHED(TOpenPictureDialog, C)
{
  C.Redeclare("Filter").Stored(&TOpenPictureDialog::IsFilterStored);
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner)
{
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

bool TOpenPictureDialog::IsFilterStored() const { return Filter() != GraphicFilter(TGraphic::StaticClass()); }

CORVANE_PUBLISHED(TSavePictureDialog, C) {}

bool TSavePictureDialog::Execute() { return DoExecute(true); }

void InitializeExtDlgs() { RegisterClasses({TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass()}); }
