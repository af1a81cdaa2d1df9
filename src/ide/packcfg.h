#pragma once
// Unit packcfg: the "Packages/ActiveX" window. Its ActiveX page lists the type libraries of the installed
// ActiveX controls, checked when the environment knows them; checking one puts its controls on the
// palette's "ActiveX" page, unchecking takes them off, and the choice is kept for the next start. This
// program runs without run-time packages, so the Packages page stays hidden and its buttons disabled.
// Windows only.
#include <memory>

#include "platform/controls/Forms.h"

class TAxControlCollection;
class TCheckListBox;
class TPageControl;
class TPanel;
class TSpeedButton;
class TStatusBar;
class TTabSheet;

class TPackCfgForm : public TForm {
  CORVANE_CLASS(TPackCfgForm, TForm, "packcfg")
public:
  explicit TPackCfgForm(TComponent* AOwner);
  ~TPackCfgForm() override;

  TPanel* Panel1 = nullptr;
  TSpeedButton *AddButton = nullptr, *RemoveButton = nullptr, *ShowButton = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet *PackagesPage = nullptr, *ActiveXPage = nullptr;
  TCheckListBox *PackageList = nullptr, *ActiveXList = nullptr;

protected:
  void DoClose(TCloseAction& Action) override;

private:
  void FillActiveXList();
  void ActiveXListClickCheck(TObject* Sender);
  void ActiveXListClick(TObject* Sender);

  std::unique_ptr<TAxControlCollection> FControls;
};

// Makes the window when there is none and shows it (not modally).
void ShowPackageConfig();
// The window, nullptr when none is open.
TPackCfgForm* PackageConfigForm();
