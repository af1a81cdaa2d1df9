#pragma once
// The class library's ExtDlgs unit: the open and save dialogs for pictures, whose filter starts as the file
// formats registered for graphics (TPicture::RegisterFileFormat). Windows only.
#include "platform/widgets/CommonDialogs.h"

class TOpenPictureDialog : public TOpenDialog {
  CORVANE_CLASS(TOpenPictureDialog, TOpenDialog, "ExtDlgs")
public:
  explicit TOpenPictureDialog(TComponent* AOwner);

private:
  // The filter is stored only when it is not the registered formats' one.
  bool IsFilterStored() const;
};

class TSavePictureDialog : public TOpenPictureDialog {
  CORVANE_CLASS(TSavePictureDialog, TOpenPictureDialog, "ExtDlgs")
public:
  explicit TSavePictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {}
  bool Execute() override;
};

// The unit's initialisation: registers the components with the streaming system.
void InitializeExtDlgs();
