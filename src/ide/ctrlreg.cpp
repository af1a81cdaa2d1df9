#include "ide/ctrlreg.h"

#include <vector>

#include "foundation/OCGenServices.h"
#include "platform/design/DsgnIntf.h"

namespace {

const char* const Standard[] = {"TMainMenu", "TPopupMenu", "TLabel",    "TEdit",     "TMemo",
                                "TButton",   "TCheckBox",  "TRadioButton", "TListBox", "TComboBox",
                                "TScrollBar", "TGroupBox", "TRadioGroup", "TPanel"};
const char* const Additional[] = {"TBitBtn", "TSpeedButton", "TMaskEdit", "TStringGrid", "TDrawGrid", "TImage",
                                  "TShape",  "TBevel",       "TScrollBox", "TSplitter",  "TStaticText",
                                  "TCheckListBox"};
const char* const Win32[] = {"TAnimate",    "TDateTimePicker", "TToolBar",   "TCoolBar",      "TTabControl",
                             "TPageControl", "TTreeView",      "TListView",  "TImageList",    "TRichEdit",
                             "TTrackBar",   "TProgressBar",    "TUpDown",    "THotKey",       "THeaderControl",
                             "TStatusBar"};
const char* const Dialogs[] = {"TOpenPictureDialog", "TSavePictureDialog", "TOpenDialog", "TSaveDialog",
                               "TFontDialog",        "TColorDialog",       "TPrintDialog", "TPrinterSetupDialog",
                               "TFindDialog",        "TReplaceDialog"};
const char* const System[] = {"TTimer", "TPaintBox", "TOleContainer", "TMediaPlayer", "TDdeClientConv",
                              "TDdeClientItem", "TDdeServerConv", "TDdeServerItem"};
const char* const Win31[] = {"TTabSet", "TOutline", "TTabbedNotebook", "TNotebook", "THeader",
                             "TFileListBox", "TDirectoryListBox", "TDriveComboBox", "TFilterComboBox"};

const TPaletteRegistration Pages[] = {{"Standard", Standard}, {"Additional", Additional}, {"Win32", Win32},
                                      {"Dialogs", Dialogs},   {"System", System},         {"Win 3.1", Win31}};

std::vector<TClass> Known(std::span<const char* const> Names)
{
  std::vector<TClass> Classes;
  for (const char* Name : Names)
    if (TClass C = GetClass(Name)) Classes.push_back(C);
  return Classes;
}

}  // namespace

std::span<const TPaletteRegistration> StandardPalettePages() { return Pages; }

void RegisterStandardControls()
{
  if (RegisterComponentsProc)
    for (const TPaletteRegistration& P : Pages) {
      const std::vector<TClass> Classes = Known(P.Classes);
      if (!Classes.empty()) RegisterComponents(P.Page, std::span<const TClass>(Classes));
    }
  const char* const MenuItem[] = {"TMenuItem"};
  if (const std::vector<TClass> NoIcon = Known(MenuItem); !NoIcon.empty()) RegisterNoIcon(std::span<const TClass>(NoIcon));
  for (const char* Name : {"TTabSheet", "TToolButton"})
    if (TClass C = GetClass(Name)) RegisterClass(C);
}
