#pragma once
// Unit packcfg: the "Packages/ActiveX" window. Its ActiveX page lists the type libraries of the installed
// ActiveX controls, checked when the environment knows them; checking one puts its controls on the
// palette's "ActiveX" page, unchecking takes them off, and the choice is kept for the next start. Its
// Packages page lists the package loader's packages, checked when loaded: "Add package" (or Insert) adds
// the packages chosen in an open dialog and loads them, "Remove Package" (or Delete) unloads and removes the
// selected one, and checking or unchecking a line loads or unloads its package. Without a package loader
// (a program that runs without run-time packages) that page is hidden and its buttons disabled.
// Windows only.
#include <memory>

#include "platform/controls/Forms.h"

class TAxControlCollection;
class TCheckListBox;
class TOpenDialog;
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
  TOpenDialog* OpenDialog1 = nullptr;

  // The buttons' actions, also reached by the Insert and Delete keys on the package list.
  void AddClick(TObject* Sender);
  void RemoveClick(TObject* Sender);

protected:
  void DoClose(TCloseAction& Action) override;

private:
  // The package lines again from the loader's list (texts and checks), Selected selected (-1: none).
  void FillPackageList(Integer Selected);
  void PackageListClickCheck(TObject* Sender);
  void PackageListClick(TObject* Sender);
  void PackageListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FillActiveXList();
  void ActiveXListClickCheck(TObject* Sender);
  void ActiveXListClick(TObject* Sender);

  std::unique_ptr<TAxControlCollection> FControls;
};

// Makes the window when there is none and shows it (not modally).
void ShowPackageConfig();
// The window, nullptr when none is open.
TPackCfgForm* PackageConfigForm();
