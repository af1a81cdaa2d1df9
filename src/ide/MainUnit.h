#pragma once
// Unit MainUnit: the environment's main window, a slim window across the top of the screen with the speed
// buttons, the component palette, the main menu and the designer popup. Every command either calls the
// document manager or sends a bus command; the command table below is the one description of them, for
// the menus and for the tests. Windows only.
#include <span>

#include "ide/ocL2Designer.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/Menus.h"

class TSpeedButton;
class TPanel;
class TOCSplitter;
class TBevel;
class TMainForm;
class TOCCompPalette;

enum class TCommandKind { Manager, Bus, Window, Disabled };

// One command of the main menu: its menu, caption, shortcut, what it does and whether it is shown.
struct TMainCommand {
  const char* Menu;
  const char* Caption;
  const char* ShortCut;
  TCommandKind Kind;
  Cardinal Bus;                      // Bus: the command id
  void (*Action)(TMainForm& Main);   // Manager and Window
  bool Visible = true;
};
std::span<const TMainCommand> MainCommands();

// The commands whose targets are not built yet: kept disabled whatever is active.
std::span<const char* const> CommandsNotBuilt();

class TMainForm : public TForm {
  CORVANE_CLASS(TMainForm, TForm, "MainUnit")
public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;

  TCorvaneReport2* DocumentManager = nullptr;
  TMainMenu* MainMenu = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TPanel* ButtonPanel = nullptr;
  TOCSplitter* Splitter = nullptr;
  TOCCompPalette* Palette = nullptr;
  TSpeedButton *NewButton = nullptr, *OpenButton = nullptr, *SaveButton = nullptr, *RunButton = nullptr,
               *CutButton = nullptr, *CopyButton = nullptr, *PasteButton = nullptr, *BrowseButton = nullptr;

  // The menu item of Caption (as in the command table), nullptr when none.
  TMenuItem* Item(const String& Caption) const;
  void UpdateButtons(TObject* Sender);
  void UpdateSaveButton(TObject* Sender);
  // Carries out the command of Caption as its menu item does.
  void Execute(const String& Caption);

  bool CloseQuery() override;

protected:
  void Loaded() override;
  void Resize() override;

private:
  void FormCreate(TObject* Sender);
  void ItemClick(TObject* Sender);
  void ButtonClick(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message);
  void WMInitMenuPopup(TMessage& Message);
  void FitPaletteHeight();

  bool FFitting = false;
};
