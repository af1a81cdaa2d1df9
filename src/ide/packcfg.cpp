/*
 * Builds the packages and ActiveX window in code and turns its clicks and keys into calls on the
 * package loader and on OCApplication. For packages the loader's list is the truth: adding,
 * removing or checking a line calls the loader first, then FillPackageList reads every line back,
 * so the page shows what really came of it. The ActiveX page is filled once, in the constructor,
 * and a changed check goes straight to OCApplication. Instance holds the open window, so
 * ShowPackageConfig reuses it until it is closed or destroyed.
 */
#include "ide/packcfg.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "foundation/OCGen.h"
#include "foundation/OCGenAx.h"
#include "foundation/OCGenServices.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "ide/ocpload.h"
#include "platform/classes/Strings.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ExtCtrlsWidgets.h"

CORVANE_PUBLISHED(TPackCfgForm, C) {}

namespace {

// The open window or nullptr; DoClose and the destructor reset it, so that a window on its way out
// is not shown again.
TPackCfgForm* Instance = nullptr;

constexpr const char* Placement = "PackageConfig";

// Owner and parent differ: the form owns the list and frees it, the page only displays it.
TCheckListBox* MakeList(TPackCfgForm* Form, TTabSheet* Page, const char* Name)
{
  auto* List = new TCheckListBox(Form);
  List->SetName(Name);
  List->SetAlign(alClient);
  List->SetParent(Page);
  return List;
}

}  // namespace

// The status bar and its panel must exist before the package list is filled, because
// FillPackageList ends in PackageListClick, which writes to panel 0.
TPackCfgForm::TPackCfgForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("PackCfgForm");
  SetCaption("Packages/ActiveX");
  SetBorderStyle(bsSizeToolWin);
  SetBounds(0, 0, 296, 317);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(28);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption("");
  Panel1->SetParent(this);
  const struct {
    // A reference to the form's own pointer, through which the loop below stores each new button
    // in its field.
    TSpeedButton*& Field;
    const char* Name;
    const char* Caption;
    Integer Width;
  } Buttons[] = {{AddButton, "AddButton", "Add package", 84},
                 {RemoveButton, "RemoveButton", "Remove Package", 100},
                 {ShowButton, "ShowButton", "Show Components", 104}};
  // Each button starts where the one before ended: X runs 2, 86, 186 and ends at 290, just inside
  // the form's initial width of 296.
  Integer X = 2;
  for (const auto& B : Buttons) {
    auto* Button = new TSpeedButton(this);
    Button->SetName(B.Name);
    Button->SetCaption(B.Caption);
    Button->SetFlat(true);
    Button->SetBounds(X, 2, B.Width, 24);
    Button->SetParent(Panel1);
    X += B.Width;
    B.Field = Button;
  }
  AddButton->FOnClick = TNotifyEvent(Bind<&TPackCfgForm::AddClick>(this));
  RemoveButton->FOnClick = TNotifyEvent(Bind<&TPackCfgForm::RemoveClick>(this));

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->SetFilter(occonst::LoadStr(occonst::SPackagesFilter));
  OpenDialog1->SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing});

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->Panels()->Add()->SetWidth(2000);
  StatusBar1->SetParent(this);

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetAlign(alClient);
  PageControl1->SetParent(this);
  PackagesPage = new TTabSheet(this);
  PackagesPage->SetName("PackagesPage");
  PackagesPage->SetCaption("Packages");
  PackagesPage->SetPageControl(PageControl1);
  ActiveXPage = new TTabSheet(this);
  ActiveXPage->SetName("ActiveXPage");
  ActiveXPage->SetCaption("ActiveX");
  ActiveXPage->SetPageControl(PageControl1);
  PackageList = MakeList(this, PackagesPage, "PackageList");
  ActiveXList = MakeList(this, ActiveXPage, "ActiveXList");
  ActiveXList->FOnClickCheck = TNotifyEvent(Bind<&TPackCfgForm::ActiveXListClickCheck>(this));
  ActiveXList->FOnClick = TNotifyEvent(Bind<&TPackCfgForm::ActiveXListClick>(this));
  PackageList->FOnClickCheck = TNotifyEvent(Bind<&TPackCfgForm::PackageListClickCheck>(this));
  PackageList->FOnClick = TNotifyEvent(Bind<&TPackCfgForm::PackageListClick>(this));
  PackageList->FOnKeyDown = TKeyEvent(Bind<&TPackCfgForm::PackageListKeyDown>(this));
  if (GetPackageLoader()) {
    PageControl1->SetActivePage(PackagesPage);
    FillPackageList(-1);
  } else {
    // No package loader in this program: nothing to add or remove.
    AddButton->SetEnabled(false);
    RemoveButton->SetEnabled(false);
    PackagesPage->SetTabVisible(false);
    PageControl1->SetActivePage(ActiveXPage);
  }

  RestoreFormPlacement(this, Placement);
  FillActiveXList();
}

TPackCfgForm::~TPackCfgForm()
{
  if (HandleAllocated()) SaveFormPlacement(this, Placement);
  // Compared first, because DoClose may have reset the pointer already and a newer window may have
  // taken its place.
  if (Instance == this) Instance = nullptr;
}

// A close that would only hide the form frees it instead, so the next ShowPackageConfig builds a
// window with fresh lists. Instance is dropped here already, since the destruction itself may come
// later than this call.
void TPackCfgForm::DoClose(TCloseAction& Action)
{
  TForm::DoClose(Action);
  if (Action == caHide) Action = caFree;
  if (Action == caFree && Instance == this) Instance = nullptr;
}

void TPackCfgForm::FillPackageList(Integer Selected)
{
  TOCPackageLoader* Loader = GetPackageLoader();
  TStrings* Items = PackageList->Items();
  Items->BeginUpdate();
  Items->Clear();
  const Integer Count = Loader ? Loader->Count() : 0;
  for (Integer I = 0; I < Count; ++I) {
    Items->Add(Loader->PackageDesc(I));
    PackageList->SetChecked(I, Loader->PackageLoaded(I));
  }
  Items->EndUpdate();
  PackageList->SetItemIndex(std::min(Selected, Count - 1));
  PackageListClick(PackageList);
}

// The Insert key leads here too, whatever the button's state, so the loader is checked again.
void TPackCfgForm::AddClick(TObject*)
{
  TOCPackageLoader* Loader = GetPackageLoader();
  if (!Loader || !OpenDialog1->Execute()) return;
  // The dialog's list, copied: a package's loading may show boxes, and the dialog may be used again.
  std::vector<String> Files;
  for (Integer I = 0; I < OpenDialog1->Files()->Count(); ++I) Files.push_back(OpenDialog1->Files()->Strings(I));
  for (const String& File : Files) Loader->AddPackage(File, true);
  FillPackageList(Loader->Count() - 1);
}

void TPackCfgForm::RemoveClick(TObject*)
{
  TOCPackageLoader* Loader = GetPackageLoader();
  const Integer Index = PackageList->ItemIndex();
  if (!Loader || Index < 0 || Index >= Loader->Count()) return;
  Loader->RemovePackage(Index);
  // The same index selects the line now in the removed one's place, or the last line.
  FillPackageList(Index);
}

// The event does not say which box changed, so the line is found by comparing boxes with the
// loader. The selection is read first because the refill clears the list.
void TPackCfgForm::PackageListClickCheck(TObject*)
{
  TOCPackageLoader* Loader = GetPackageLoader();
  if (!Loader) return;
  const Integer Selected = PackageList->ItemIndex();
  // The line whose box now differs from its package's state; the refreshed lines show what came of it (a
  // refused unload checked again, a failed load unchecked).
  for (Integer I = 0; I < PackageList->Items()->Count() && I < Loader->Count(); ++I)
    if (PackageList->Checked(I) != Loader->PackageLoaded(I)) {
      Loader->SetLoaded(I, PackageList->Checked(I));
      break;
    }
  FillPackageList(Selected);
}

// Without a loader or a valid selection the text is emptied, so no former line's path stays in
// view.
void TPackCfgForm::PackageListClick(TObject*)
{
  TOCPackageLoader* Loader = GetPackageLoader();
  const Integer I = PackageList->ItemIndex();
  StatusBar1->Panels()->Items(0)->SetText(Loader && I >= 0 && I < Loader->Count() ? Loader->PackagePath(I) : String());
}

// Only the plain keys act, not those with Shift, Ctrl or Alt held. Setting Key to 0 marks the key
// as handled, so the list does not process it further.
void TPackCfgForm::PackageListKeyDown(TObject*, Word& Key, TShiftState Shift)
{
  if (!Shift.Empty()) return;
  if (Key == VK_INSERT) {
    Key = 0;
    AddClick(PackageList);
  } else if (Key == VK_DELETE) {
    Key = 0;
    RemoveClick(PackageList);
  }
}

// The casts here and in the click handlers rely on each line's object being a TAxControlInfo.
// Without OCApplication every line is unchecked.
void TPackCfgForm::FillActiveXList()
{
  FControls = std::make_unique<TAxControlCollection>();
  TStrings* Items = ActiveXList->Items();
  ListAxTypeLibraries(FControls.get(), Items);
  for (Integer I = 0; I < Items->Count(); ++I) {
    const auto* Info = static_cast<TAxControlInfo*>(Items->Objects(I));
    ActiveXList->SetChecked(I, OCApplication && OCApplication->IsKnownActiveX(Info->TypeLibID));
  }
}

void TPackCfgForm::ActiveXListClickCheck(TObject*)
{
  const Integer I = ActiveXList->ItemIndex();
  if (I < 0 || !OCApplication) return;
  auto* Info = static_cast<TAxControlInfo*>(ActiveXList->Items()->Objects(I));
  if (ActiveXList->Checked(I)) OCApplication->AddKnownActiveX(Info, Info->TypeLibID);
  else OCApplication->RemoveKnownActiveX(Info, Info->TypeLibID);
  ActiveXListClick(ActiveXList);
}

void TPackCfgForm::ActiveXListClick(TObject*)
{
  const Integer I = ActiveXList->ItemIndex();
  const auto* Info = I >= 0 ? static_cast<TAxControlInfo*>(ActiveXList->Items()->Objects(I)) : nullptr;
  StatusBar1->Panels()->Items(0)->SetText(Info ? Info->ServerPath : String());
}

void ShowPackageConfig()
{
  if (!Instance) Instance = new TPackCfgForm(Application);
  Instance->Show();
}

TPackCfgForm* PackageConfigForm() { return Instance; }
