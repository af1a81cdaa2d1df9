/*
 * Builds the main window around one static command table: the menus are generated from it, and
 * clicks on menu items, popup items and speed buttons all end in Execute, which looks the command
 * up by caption. The constructor registers the layout's classes, Loaded binds the components and
 * creates the menus, and FormCreate then makes the document manager, restores the placement and
 * loads the options, in that order. What is enabled is not stored but recomputed from the active
 * designer, when the manager fires its update events and when a menu opens. The window's height is
 * held fixed except while the palette is being fitted.
 */
#include "ide/MainUnit.h"

#include <algorithm>
#include <array>

#include "designer/InspUnit.h"
#include "designer/UseUnit.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenDesktop.h"
#include "foundation/OCGenProps.h"
#include "foundation/OCGenSettings.h"
#include "designer/ocpalet.h"
#include "ide/AboUnit.h"
#include "ide/EditUnit.h"
#include "ide/HalInsp.h"
#include "ide/ocpload.h"
#include "ide/packcfg.h"
#include "ide/ctrlreg.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Buttons.h"
#include "foundation/ocsplit.h"
#include "platform/widgets/ExtCtrlsWidgets.h"

// Nothing in this code attaches ButtonClick, FormCreate or PopupMenu1Popup to an event, so they
// are reached through the names given here. A method renamed in the class has to keep its
// published name, or the stored layout must change with it.
CORVANE_PUBLISHED(TMainForm, C)
{
  C.Method<&TMainForm::ItemClick>("ItemClick");
  C.Method<&TMainForm::ButtonClick>("ButtonClick");
  C.Method<&TMainForm::UpdateButtons>("UpdateButtons");
  C.Method<&TMainForm::UpdateSaveButton>("UpdateSaveButton");
  C.Method<&TMainForm::FormCreate>("FormCreate");
  C.Method<&TMainForm::PopupMenu1Popup>("PopupMenu1Popup");
  C.Message(WM_GETMINMAXINFO, &TMainForm::WMGetMinMaxInfo);
  C.Message(WM_INITMENUPOPUP, &TMainForm::WMInitMenuPopup);
}

namespace {

constexpr const char* HomePage = "https://www.orrin-company.example/corvane";
constexpr const char* MailTo = "mailto:corvane@orrin-company.example";

// The registered manager comes first and the form's own is the fallback. One of the two must
// exist, since the result is dereferenced without a test: no Manager command may run before
// FormCreate.
TCorvaneReport& DM(TMainForm& Main) { return GetCorvaneReport() ? *GetCorvaneReport() : *Main.DocumentManager; }

using K = TCommandKind;
// The caption, ampersands included, is the key of a command: the popup, the speed buttons and the
// enabling lists below name their commands by it, so a changed caption has to be changed there
// too. Rows of one menu must stay together, because Loaded begins a new top-level menu whenever
// the Menu text differs from the row before. Manager and Window rows need an Action, Bus rows a
// command id.
const TMainCommand Commands[] = {
    {"&File", "&New Form", "Ctrl+N", K::Manager, 0, [](TMainForm& M) { DM(M).NewForm(); }},
    {"&File", "New &Unit", "Shift+Ctrl+N", K::Disabled, 0, nullptr},
    {"&File", "&Open...", "Ctrl+O", K::Manager, 0, [](TMainForm& M) { DM(M).OpenDocument(); }},
    {"&File", "&Save", "Ctrl+S", K::Manager, 0, [](TMainForm& M) { DM(M).SaveDocument(); }},
    {"&File", "Save &As...", "", K::Manager, 0, [](TMainForm& M) { DM(M).SaveDocumentAs(); }},
    {"&File", "Sa&ve All", "Shift+Ctrl+S", K::Manager, 0, [](TMainForm& M) { DM(M).SaveAll(); }},
    {"&File", "&Close", "", K::Manager, 0, [](TMainForm& M) { DM(M).CloseDocument(); }},
    {"&File", "C&lose All", "", K::Manager, 0, [](TMainForm& M) { DM(M).CloseAll(); }},
    {"&File", "-", "", K::Disabled, 0, nullptr},
    {"&File", "&Use Unit...", "", K::Manager, 0, [](TMainForm& M) { DM(M).UseUnit(); }},
    {"&File", "A&dd to project...", "", K::Disabled, 0, nullptr},
    {"&File", "Remove from Pro&ject...", "", K::Disabled, 0, nullptr},
    {"&File", "-", "", K::Disabled, 0, nullptr},
    {"&File", "E&xit", "Alt+X", K::Window, 0, [](TMainForm& M) { M.Close(); }},
    {"&Edit", "&Undo", "Ctrl+Z", K::Bus, OCM_UNDO, nullptr},
    {"&Edit", "&Redo", "", K::Bus, OCM_REDO, nullptr},
    {"&Edit", "-", "", K::Disabled, 0, nullptr},
    {"&Edit", "Cu&t", "Ctrl+X", K::Bus, OCM_CUT, nullptr},
    {"&Edit", "&Copy", "Ctrl+C", K::Bus, OCM_COPY, nullptr},
    {"&Edit", "&Paste", "Ctrl+V", K::Bus, OCM_PASTE, nullptr},
    {"&Edit", "&Delete", "Ctrl+Del", K::Bus, OCM_DELETE, nullptr},
    {"&Edit", "Se&lect All", "Ctrl+A", K::Bus, OCM_SELECTALL, nullptr},
    {"&Edit", "-", "", K::Disabled, 0, nullptr},
    {"&Edit", "Align to &Grid", "", K::Bus, OCM_ALIGNTOGRID, nullptr},
    {"&Edit", "Bring to &Front", "", K::Bus, OCM_BRINGTOFRONT, nullptr},
    {"&Edit", "Send to &Back", "", K::Bus, OCM_SENDTOBACK, nullptr},
    {"&Edit", "&Align...", "", K::Bus, OCM_ALIGNDIALOG, nullptr},
    {"&Edit", "&Size...", "", K::Bus, OCM_SIZEDIALOG, nullptr},
    {"&Edit", "Scal&e...", "", K::Bus, OCM_SCALEDIALOG, nullptr},
    {"&Edit", "Tab &Order...", "", K::Bus, OCM_TABORDER, nullptr},
    {"&Edit", "Creatio&n Order...", "", K::Bus, OCM_CREATIONORDER, nullptr},
    {"&Edit", "-", "", K::Disabled, 0, nullptr},
    {"&Edit", "Loc&k Controls", "", K::Bus, OCM_LOCKCONTROLS, nullptr},
    {"&Edit", "Read Onl&y", "", K::Bus, OCM_READONLY, nullptr, false},
    {"&Search", "&Find...", "", K::Bus, OCM_FIND, nullptr},
    {"&Search", "&Replace...", "", K::Bus, OCM_REPLACE, nullptr},
    {"&Search", "&Search Again", "Ctrl+L", K::Bus, OCM_SEARCHAGAIN, nullptr},
    {"&Search", "Fin&d in Files...", "", K::Disabled, 0, nullptr},
    {"&Search", "&Incremental Search", "", K::Disabled, 0, nullptr},
    {"&Search", "&Go to Line Number...", "", K::Bus, OCM_GOTOLINE, nullptr},
    {"&View", "&Object Inspector", "F11", K::Window, 0, [](TMainForm&) { ShowObjectInspector(); }},
    {"&View", "&Alignment Palette", "", K::Bus, OCM_ALIGNPALETTE, nullptr},
    {"&View", "B&rowser", "", K::Window, 0, [](TMainForm&) { ShowObjectBrowser(); }},
    {"&View", "To&ggle Form/Unit", "F12", K::Bus, OCM_TOGGLEFORMUNIT, nullptr},
    {"&View", "W&indow List...", "Alt+0", K::Window, 0, [](TMainForm&) { ShowWindowList(); }},
    {"&View", "&Packages/ActiveX", "", K::Window, 0, [](TMainForm&) { ShowPackageConfig(); }},
    {"&Project", "&Add to Project...", "", K::Disabled, 0, nullptr, false},
    {"&Project", "&Remove from Project", "", K::Disabled, 0, nullptr, false},
    {"&Project", "&Compile", "Ctrl+F9", K::Disabled, 0, nullptr, false},
    {"&Project", "&Syntax Check", "", K::Disabled, 0, nullptr, false},
    {"&Project", "&Options...", "", K::Disabled, 0, nullptr, false},
    {"&Run", "&Run", "F9", K::Manager, 0, [](TMainForm& M) { DM(M).RunDocument(); }},
    {"&Run", "&Parameters...", "", K::Disabled, 0, nullptr},
    {"&Run", "E&valuate/Modify", "Ctrl+F4", K::Disabled, 0, nullptr},
    {"&Tools", "Environment &Options...", "", K::Manager, 0, [](TMainForm& M) { DM(M).ShowOptions(); }},
    {"&Tools", "&Resource Velmor", "", K::Manager, 0, [](TMainForm& M) { DM(M).OpenResourceFile(); }},
    {"&Help", "&Contents...", "", K::Disabled, 0, nullptr},
    {"&Help", "&Home Page", "", K::Window, 0, [](TMainForm&) { ShellOpen(HomePage); }},
    {"&Help", "&Write to us", "", K::Window, 0, [](TMainForm&) { ShellOpen(MailTo); }},
    {"&Help", "&About...", "", K::Window, 0, [](TMainForm&) { ShowAboutBox(); }},
};

// The commands whose dialogs or windows come with later work.
constexpr std::array<const char*, 0> NotBuilt{};

// Enabled with a document: the Part's first group.
const char* const WithDocument[] = {"&Go to Line Number...", "&Replace...", "&Run", "&Find...", "&Search Again",
                                    "Read Onl&y", "Save &As...", "&Use Unit...", "To&ggle Form/Unit", "&Close",
                                    "C&lose All", "&Delete", "&Paste", "&Copy", "Cu&t", "Se&lect All",
                                    "&Alignment Palette"};
// These need a document whose code editor is active; the next group needs a document whose editor
// is not. The two are therefore never enabled together.
const char* const WithEditor[] = {"&Undo", "&Redo"};
const char* const WithDesigner[] = {"Align to &Grid", "Bring to &Front", "Send to &Back", "&Align...", "&Size...",
                                    "Scal&e...", "Tab &Order...", "Loc&k Controls", "Creatio&n Order..."};

// The designer popup: caption and the main-menu twin it does the same as.
const std::pair<const char*, const char*> PopupItems[] = {
    {"Align To &Grid", "Align to &Grid"}, {"Bring To &Front", "Bring to &Front"}, {"Send To &Back", "Send to &Back"},
    {"-", ""},                            {"&Align...", "&Align..."},          {"&Size...", "&Size..."},
    {"Scal&e...", "Scal&e..."},          {"Tab &Order...", "Tab &Order..."},   {"&Creation Order...", "Creatio&n Order..."},
    {"-", ""},                            {"Read &Only", "Read Onl&y"}};

// The match is exact, case and ampersands included, and the first row wins. The separators share
// the caption "-", which does no harm as they are Disabled rows. The pointer leads into the static
// table and stays valid.
const TMainCommand* Find(const String& Caption)
{
  for (const TMainCommand& C : Commands)
    if (Caption == C.Caption) return &C;
  return nullptr;
}

// With the list empty this is false for each caption. Loaded, UpdateButtons and Execute all ask
// it, so a caption added to NotBuilt is disabled in the menus and also refused when a button or
// the popup asks for it.
bool IsNotBuilt(const String& Caption)
{
  return std::any_of(std::begin(NotBuilt), std::end(NotBuilt), [&](const char* N) { return Caption == N; });
}

}  // namespace

std::span<const TMainCommand> MainCommands() { return Commands; }
std::span<const char* const> CommandsNotBuilt() { return NotBuilt; }

// The registration has to come before the layout is read, because the reader finds classes by
// name. The GetClass test leaves a class alone that is registered already, for instance by an
// earlier main window.
TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
  // The classes of the stored layout, for its reader.
  for (TClass C : {TBevel::StaticClass(), TPanel::StaticClass(), TSpeedButton::StaticClass(),
                   TOCSplitter::StaticClass(), TOCCompPalette::StaticClass(), TMainMenu::StaticClass(),
                   TPopupMenu::StaticClass(), TMenuItem::StaticClass()})
    if (!GetClass(C->ClassName())) RegisterClass(C);
}

namespace {
// A component that is absent and one of another class are treated alike: both throw. Once Loaded
// has returned, the bound fields are therefore not null.
template <class T>
T* Bound(TComponent* Owner, const char* Name)
{
  auto* Component = dynamic_cast<T*>(Owner->FindComponent(Name));
  if (!Component) throw EComponentError(String("The main window's layout lacks ") + Name);
  return Component;
}
}  // namespace

// Runs when the layout has been read, so FindComponent can see its components. Binding comes
// first, as the palette and menu steps below use the bound fields.
void TMainForm::Loaded()
{
  TForm::Loaded();
  ButtonPanel = Bound<TPanel>(this, "ButtonPanel");
  Splitter = Bound<TOCSplitter>(this, "OCSplitter1");
  Palette = Bound<TOCCompPalette>(this, "Palette");
  MainMenu = Bound<TMainMenu>(this, "MainMenu");
  PopupMenu1 = Bound<TPopupMenu>(this, "PopupMenu1");
  // Field is a reference to the form's own pointer member, so the loop below fills in NewButton
  // and the others directly.
  struct {
    TSpeedButton*& Field;
    const char* Name;
    const wchar_t* Glyph;
    const char* Letter;  // shown by a program built without the glyphs
  } Buttons[] = {{NewButton, "NewButton", L"MAIN_NEW", "N"},     {OpenButton, "OpenButton", L"MAIN_OPEN", "O"},
                 {SaveButton, "SaveButton", L"MAIN_SAVE", "S"},  {RunButton, "RunButton", L"MAIN_RUN", "\xE2\x96\xB6"},
                 {CutButton, "CutButton", L"MAIN_CUT", "X"},     {CopyButton, "CopyButton", L"MAIN_COPY", "C"},
                 {PasteButton, "PasteButton", L"MAIN_PASTE", "V"}, {BrowseButton, "BrowseButton", L"MAIN_BROWSE", "B"}};
  for (auto& B : Buttons) {
    B.Field = Bound<TSpeedButton>(this, B.Name);
    // LoadBitmapW gives null when the program has no such resource, and the button then shows its
    // letter instead.
    if (HBITMAP Bitmap = LoadBitmapW(GetModuleHandleW(nullptr), B.Glyph)) {
      TBitmap Glyph;
      Glyph.SetHandle(Bitmap);
      B.Field->SetGlyph(&Glyph);
    } else {
      B.Field->SetCaption(B.Letter);
    }
  }
  Palette->AddModuleButtons(THandle(-1));

  // The menus are the command table's.
  TMenuItem* Menu = nullptr;
  for (const TMainCommand& C : Commands) {
    // Compares with the menu being filled, not with all menus made so far. After "E&xit" under
    // "&File" comes "&Undo" under "&Edit", so "&Edit" is created; a further "&File" row after that
    // would make a second File menu.
    if (!Menu || Menu->Caption() != C.Menu) {
      Menu = new TMenuItem(this);
      Menu->SetCaption(C.Menu);
      // The Project menu is hidden as a whole, in addition to its rows being marked not visible.
      Menu->SetVisible(String(C.Menu) != "&Project");
      MainMenu->Items()->Add(Menu);
    }
    auto* Item = new TMenuItem(this);
    Item->SetCaption(C.Caption);
    if (*C.ShortCut) Item->SetShortCut(TextToShortCut(C.ShortCut));
    Item->SetVisible(C.Visible);
    Item->SetEnabled(C.Kind != TCommandKind::Disabled && !IsNotBuilt(C.Caption));
    // A disabled row gets no handler at all, and separators are such rows.
    if (C.Kind != TCommandKind::Disabled) Item->SetOnClick(TNotifyEvent(Bind<&TMainForm::ItemClick>(this)));
    Menu->Add(Item);
  }
  for (size_t I = 0; I < std::size(PopupItems); ++I) {
    auto [Caption, Twin] = PopupItems[I];
    auto* Item = new TMenuItem(this);
    Item->SetCaption(Caption);
    // The hint carries the table's caption, since the popup's own may differ: "Align To &Grid" has
    // to run "Align to &Grid". ItemClick reads the hint before the caption.
    Item->SetHint(Twin);
    // Indexes 0 to 8 are shown, ending with "&Creation Order..."; 9 is the separator and 10 is
    // Read Only. An entry inserted in the list shifts this limit.
    Item->SetVisible(I < 9);  // the last separator and Read Only are hidden
    Item->SetEnabled(String(Caption) != "Read &Only" && !IsNotBuilt(Twin));
    if (*Twin) Item->SetOnClick(TNotifyEvent(Bind<&TMainForm::ItemClick>(this)));
    PopupMenu1->Items()->Add(Item);
  }
}

// The order matters. The manager must exist before its options can be loaded, the components must
// be registered before the palette is asked for their buttons, and the height is fitted last, when
// the palette is filled and the placement restored.
void TMainForm::FormCreate(TObject*)
{
  DocumentManager = new TCorvaneReport2(this);
  DocumentManager->SetName("DocumentManager");
  DocumentManager->SetPopupMenu(PopupMenu1);
  // Both handlers are set before FireUpdateButtons, so that this first call already reaches the
  // form and puts the buttons in their state for no document.
  DocumentManager->OnUpdateButtons = TNotifyEvent(Bind<&TMainForm::UpdateButtons>(this));
  DocumentManager->OnUpdateSaveButton = TNotifyEvent(Bind<&TMainForm::UpdateSaveButton>(this));
  DocumentManager->FireUpdateButtons();
  RegisterEnvironmentComponents();
  // The palette filled itself when it was read: the classes registered since need their buttons.
  Palette->AddModuleButtons(THandle(-1));
  Palette->LoadKnownActiveX();
  RestoreFormPlacement(this, "MainForm");
  DocumentManager->LoadOptions();
  FitPaletteHeight();
  // On run-time packages the installed packages are loaded from the list kept under "Packages"; the list is
  // written back at once, and from then on after every change and when the loader goes with the window.
  if (IsVclPackageLoaded()) {
    auto* Loader = new TOCPackageLoader(this);
    // No automatic option is on while the list is loaded and written back; they are switched on
    // only after both calls have returned.
    Loader->SetOptions({});
    Loader->SetIniSection("Packages");
    Loader->SetUseRegistry(true);
    Loader->LoadList();
    Loader->SaveList();
    Loader->SetOptions(TOCPackageLoaderOptions{plAutoSave, plAutoUpdate});
  }
  GetEditForm();
}

// The body runs before the base destructor, so the manager owned by this form is still there to
// save its options. The placement is saved only when a window handle exists, because without one
// there is no window to take it from.
TMainForm::~TMainForm()
{
  if (HandleAllocated()) SaveFormPlacement(this, "MainForm");
  if (TCorvaneReport* M = GetCorvaneReport()) M->SaveOptions();
}

// Looks through the items of each top-level menu, one level deep, and does not search the popup.
// The first match is returned, so "-" would give the first separator.
TMenuItem* TMainForm::Item(const String& Caption) const
{
  for (Integer I = 0; I < MainMenu->Items()->Count(); ++I) {
    TMenuItem* Menu = MainMenu->Items()->Items(I);
    for (Integer J = 0; J < Menu->Count(); ++J)
      if (Menu->Items(J)->Caption() == Caption) return Menu->Items(J);
  }
  return nullptr;
}

// Unknown and disabled captions are ignored silently. What remains is either a bus id to send or a
// row with an Action, which is why the call needs no null test as long as the table keeps that
// rule. Only the table is consulted here, not the Enabled state of the menu item.
void TMainForm::Execute(const String& Caption)
{
  const TMainCommand* C = Find(Caption);
  if (!C || C->Kind == TCommandKind::Disabled || IsNotBuilt(Caption)) return;
  if (C->Kind == TCommandKind::Bus) SendCommand(C->Bus);
  else C->Action(*this);
}

void TMainForm::ItemClick(TObject* Sender)
{
  auto* Item = static_cast<TMenuItem*>(Sender);
  // Items of the main menu are created without a hint and go by their caption; popup items go by
  // the hint that names their twin.
  Execute(Item->Hint().empty() ? Item->Caption() : Item->Hint());
}

void TMainForm::ButtonClick(TObject* Sender)
{
  static const char* const Twins[] = {"&New Form", "&Open...", "&Save", "&Run", "Cu&t", "&Copy", "&Paste", "B&rowser"};
  // The button's Tag is the index into Twins, so the layout must give each button a value from 0
  // to 7 in this order. A Tag of 3 executes "&Run", the same row the menu uses.
  Execute(Twins[static_cast<TComponent*>(Sender)->Tag()]);
}

// Works out three groups from two facts: whether there is an active designer and whether its
// editor is active. With a form open and the designer in front, "&Close" and "&Size..." are
// enabled and "&Undo" is not; switching to the editor reverses the last two.
void TMainForm::UpdateButtons(TObject*)
{
  TCorvaneReport* M = GetCorvaneReport();
  TOCFormDesigner* D = M ? M->ActiveDesigner() : nullptr;
  const bool E = M && M->EditorIsActive();
  auto Set = [this](std::span<const char* const> Captions, bool On) {
    for (const char* Caption : Captions)
      if (TMenuItem* I = Item(Caption)) I->SetEnabled(On && !IsNotBuilt(Caption));
  };
  for (TSpeedButton* B : {CutButton, CopyButton, PasteButton, RunButton}) B->SetEnabled(D != nullptr);
  Set(WithDocument, D != nullptr);
  Set(WithEditor, D && E);
  Set(WithDesigner, D && !E);
  // D is used without a test because Set has just enabled these items only if there is a designer.
  // The two lines must therefore stay below the Set calls.
  if (TMenuItem* Lock = Item("Loc&k Controls"); Lock->Enabled()) Lock->SetChecked(D->Locked());
  if (TMenuItem* RO = Item("Read Onl&y"); RO->Enabled()) RO->SetChecked(D->GetReadOnly());
}

// Save and Save All follow the modified state of the active designer alone. Both captions must
// exist in the command table, as the items found are used without a test.
void TMainForm::UpdateSaveButton(TObject*)
{
  TCorvaneReport* M = GetCorvaneReport();
  TOCFormDesigner* D = M ? M->ActiveDesigner() : nullptr;
  const bool On = D && D->GetModified();
  SaveButton->SetEnabled(On);
  Item("&Save")->SetEnabled(On);
  Item("Sa&ve All")->SetEnabled(On);
}

bool TMainForm::CloseQuery()
{
  TCorvaneReport* M = GetCorvaneReport();
  // The documents are asked first. If CloseAll returns false the window stays open and the
  // inherited query is not asked.
  return (!M || M->CloseAll()) && TForm::CloseQuery();
}

void TMainForm::PopupMenu1Popup(TObject*)
{
  TCorvaneReport* M = GetCorvaneReport();
  TOCFormDesigner* D = M ? M->ActiveDesigner() : nullptr;
  // Found by its position: Read Only has to remain the last entry of PopupItems.
  TMenuItem* RO = PopupMenu1->Items()->Items(PopupMenu1->Items()->Count() - 1);
  RO->SetChecked(D && D->GetReadOnly());
}

// The flag makes WMGetMinMaxInfo leave the limits alone meanwhile, as it would otherwise pin the
// window to its old height. The window state is read first and put back after the change of size.
void TMainForm::FitPaletteHeight()
{
  // The palette's page area is exactly 26 pixels high: one row of buttons.
  const TWindowState State = WindowState();
  FFitting = true;
  // The form changes by what the page lacks: with a page 20 pixels high it grows by 6, with one of
  // 30 it shrinks by 4. Without pages there is nothing to measure.
  if (Palette->PageCount() > 0) SetClientHeight(ClientHeight() + 26 - Palette->Pages(0)->ClientHeight());
  FFitting = false;
  SetWindowState(State);
  Palette->RelayoutAll();
}

void TMainForm::Resize()
{
  TForm::Resize();
  // A resize can arrive before Loaded has bound the palette, hence the test.
  if (Palette) Palette->RelayoutAll();
}

// Minimum, maximum and maximized height are all set to the present height, so the user can change
// only the width, and that not below 500 pixels. The inherited handler runs afterwards and sees
// these values.
void TMainForm::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message)
{
  if (!FFitting) {
    MINMAXINFO& Info = *Message.MinMaxInfo;
    Info.ptMaxSize.y = Height();
    Info.ptMinTrackSize.y = Height();
    Info.ptMaxTrackSize.y = Height();
    Info.ptMinTrackSize.x = 500;
  }
  InheritedMessage(Message);
}

// The states are refreshed as a menu opens, so that it reflects the designer active at that
// moment.
void TMainForm::WMInitMenuPopup(TMessage& Message)
{
  InheritedMessage(Message);
  if (TCorvaneReport* M = GetCorvaneReport()) M->FireUpdateButtons();
}
