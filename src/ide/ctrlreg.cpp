/*
 * Fills the designer's registries at start-up and implements the design-time editors it registers
 * there. Palette tables hold class names, which are looked up and passed on as classes page by
 * page; popup verbs go to the application's action list, and component and property editors are
 * bound to class references. RegisterStandardControls ends by running RegisterOwnControls, while
 * the document and environment registrations are separate entry points. Palette pages depend on
 * RegisterComponentsProc and verbs on OCApplication, so both must be set beforehand or those parts
 * are skipped. Later, the editors change the selected component and report the change through
 * Designer()->Modified().
 */
#include "ide/ctrlreg.h"

#include <vector>

#include "designer/InspUnit.h"
#include "designer/MaskPr.h"
#include "designer/oinspect.h"
#include "designer/ocpalet.h"
#include "editor/OCMemo.h"
#include "editor/ocstring.h"
#include "editor/ocstringParser.h"
#include "foundation/AviPlay.h"
#include "foundation/DOZoze.h"
#include "foundation/FormFill.h"
#include "foundation/OCFiler.h"
#include "foundation/OcTree.h"
#include "foundation/OcTreeView.h"
#include "foundation/TrCtrls.h"
#include "foundation/ocscrcom.h"
#include "foundation/ocsplit.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "ide/ocL2Designer.h"
#include "ide/optunit.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsCoolBar.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ComCtrlsRichEdit.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Header.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "script/HalComp.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenEditors.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "foundation/occonst.h"
#include "platform/classes/TypInfo.h"
#include "platform/design/DsgnIntf.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/widgets/ComCtrlsAnimate.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ComCtrlsToolBar.h"
#include "platform/widgets/OleCtnrs.h"

CORVANE_PUBLISHED(TPageControlEditor, C) {}
CORVANE_PUBLISHED(TToolBarEditor, C) {}
CORVANE_PUBLISHED(TAnimateEditor, C) {}
CORVANE_PUBLISHED(TOleContainerEditor, C) {}
CORVANE_PUBLISHED(TActivePageProperty, C) {}

namespace {

// Plain names, not class references, so an entry compiles and links even when no such class
// exists. A misspelt name therefore gives no error: its button is simply absent.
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

// Each span takes its length from its array, so a name added above needs no count changed here.
// The spans point into static arrays and stay valid for the life of the program.
const TPaletteRegistration Pages[] = {{"Standard", Standard}, {"Additional", Additional}, {"Win32", Win32},
                                      {"Dialogs", Dialogs},   {"System", System},         {"Win 3.1", Win31}};

// Keeps the order of Names and drops those GetClass does not find, so three names with the middle
// one unknown give two classes. The result may be empty, which callers test before registering.
// Classes must be known to GetClass before this runs.
std::vector<TClass> Known(std::span<const char* const> Names)
{
  std::vector<TClass> Classes;
  for (const char* Name : Names)
    if (TClass C = GetClass(Name)) Classes.push_back(C);
  return Classes;
}

}  // namespace

// Hands out the unfiltered table: it can name classes that Known would drop, so a caller has to
// resolve the names itself.
std::span<const TPaletteRegistration> StandardPalettePages() { return Pages; }

namespace {

// A verb of the first table part: a property's editor on a component's popup menu.
struct TPropertyVerb {
  // A message id, not text: the caption is loaded when the verb is registered, in the language
  // active at that moment.
  occonst::TOCMessageId Caption;
  TClass Class;
  // The property's name as a string, passed on unchecked by RegisterVerbs; renaming the property
  // in its class means changing it here too.
  const char* Property;
};

// Registers the verbs in list order. Without an application object the call does nothing and keeps
// nothing for later, so OCApplication has to exist first.
void RegisterVerbs(std::initializer_list<TPropertyVerb> Verbs)
{
  if (!OCApplication) return;
  for (const TPropertyVerb& V : Verbs)
    OCApplication->Actions()->RegisterComponentAction(occonst::LoadStr(V.Caption), "", V.Class, V.Property);
}

// Without a palette procedure the page is skipped quietly, while the editors registered beside it
// are still entered. Several calls may name the same page, each bringing further classes.
void RegisterPage(occonst::TOCMessageId Page, std::initializer_list<TClass> Classes)
{
  if (RegisterComponentsProc) RegisterComponents(occonst::LoadStr(Page), Classes);
}

}  // namespace

void RegisterStandardControls()
{
  using namespace occonst;
  // These entries are bound to TComponent, the base of every component, and are made before the
  // class-specific verbs below. The two "-" entries set the inspector verb off from its
  // neighbours.
  if (OCApplication) {
    TActionList* Actions = OCApplication->Actions();
    Actions->RegisterComponentAction("-", "", TComponent::StaticClass(), "");
    Actions->RegisterComponentActionProc(LoadStr(SObjectInspector), "", TComponent::StaticClass(), &ObjectInspectorVerb);
    Actions->RegisterComponentAction("-", "", TComponent::StaticClass(), "");
  }
  if (RegisterComponentsProc)
    for (const TPaletteRegistration& P : Pages) {
      const std::vector<TClass> Classes = Known(P.Classes);
      // A page none of whose names resolved is not registered at all, rather than passed on with
      // an empty class list.
      if (!Classes.empty()) RegisterComponents(P.Page, std::span<const TClass>(Classes));
    }
  // A named array is needed because Known takes a span, which a braced list does not convert to.
  const char* const MenuItem[] = {"TMenuItem"};
  if (const std::vector<TClass> NoIcon = Known(MenuItem); !NoIcon.empty()) RegisterNoIcon(std::span<const TClass>(NoIcon));
  for (const char* Name : {"TTabSheet", "TToolButton"})
    if (TClass C = GetClass(Name)) RegisterClass(C);

  RegisterComponentEditor<TToolBarEditor>(TToolBar::StaticClass());
  RegisterVerbs({{SBandsEditor, TCoolBar::StaticClass(), "Bands"}});
  // Bound to TAnimate, while the "FileName" editor registered further down is bound to TComponent.
  // Both fit an animation's FileName; this one is the entry for the narrower class.
  RegisterPropertyEditor<TAVIFileNameEdit>(TypeInfo<String>(), TAnimate::StaticClass(), "FileName");
  RegisterComponentEditor<TAnimateEditor>(TAnimate::StaticClass());
  RegisterComponentEditor<TPageControlEditor>(TPageControl::StaticClass());
  // The same editor serves the tab sheet, since a click on a page's area selects the sheet and not
  // the page control. PageControlOf turns either one into the page control.
  RegisterComponentEditor<TPageControlEditor>(TTabSheet::StaticClass());
  RegisterComponentEditor<TOleContainerEditor>(TOleContainer::StaticClass());
  RegisterMaskEditVerbs();
  // A class may appear more than once: a list view gets one verb for Items and another for
  // Columns. Entries on a base class such as TMenu or TCustomListView are meant for its
  // descendants as well.
  RegisterVerbs({{SSectionsEditor, THeader::StaticClass(), "Sections"},
                 {SSectionsEditor, THeaderControl::StaticClass(), "Sections"},
                 {SPanelsEditor, TStatusBar::StaticClass(), "Panels"},
                 {SItemsEditor, TTreeView::StaticClass(), "Items"},
                 {SItemsEditor, TCustomListView::StaticClass(), "Items"},
                 {SColumnsEditor, TCustomListView::StaticClass(), "Columns"},
                 {SMenuDesigner, TMenu::StaticClass(), "Items"},
                 {SLinesEditor, TMemo::StaticClass(), "Lines"},
                 {SItemsEditor, TListBox::StaticClass(), "Items"},
                 {SItemsEditor, TComboBox::StaticClass(), "Items"},
                 {SItemsEditor, TRadioGroup::StaticClass(), "Items"},
                 {SEditImage, TImage::StaticClass(), "Picture"},
                 {SItemsEditor, TCheckListBox::StaticClass(), "Items"},
                 {STabsEditor, TTabControl::StaticClass(), "Tabs"},
                 {SLinesEditor, TRichEdit::StaticClass(), "Lines"}});
  // The property holds an object, so its type is given as the class info of TTabSheet, where the
  // string properties use TypeInfo<String>().
  RegisterPropertyEditor<TActivePageProperty>(TTabSheet::StaticClass()->ClassInfo(), TPageControl::StaticClass(), "ActivePage");
  RegisterPropertyEditor<TFileNameEdit>(TypeInfo<String>(), TComponent::StaticClass(), "FileName");
  RegisterOwnControls();
}

void RegisterOwnControls()
{
  using namespace occonst;
  // Unlike the standard pages, these classes are named directly, so a missing one stops the build
  // instead of being left out.
  RegisterPage(SPageOrrinCompany,
               {TPropertyHelp::StaticClass(), TOCFormFill::StaticClass(), TTrGroupBox::StaticClass(),
                TTrRadioButton::StaticClass(), TTrCheckBox::StaticClass(), TTrRadioGroup::StaticClass(),
                TScreenComp::StaticClass(), TDiffMaker::StaticClass(), TOCCompPalette::StaticClass(),
                TObjectInspector::StaticClass(), TOCSplitter::StaticClass(), TDOZoze::StaticClass(),
                TCompList::StaticClass(), TOCAVIPlay::StaticClass()});
  RegisterPage(SPageOrrinTree,
               {TDOZozeSource::StaticClass(), TOCListViewSource::StaticClass(), TOCTreeView::StaticClass(),
                TOCTreeViewSource::StaticClass(), TOCCollectSource::StaticClass(), TOCCompViewSource::StaticClass(),
                TOcFormSource::StaticClass(), TOCStringSource::StaticClass(), TOCMSTreeView::StaticClass()});
  RegisterPropertyEditor<TAVIFileNameEdit>(TypeInfo<String>(), TOCAVIPlay::StaticClass(), "FileName");
  RegisterEditControls();
  // Makes the class known by name without giving it a place on a palette page.
  RegisterClass(TOCPaletteSheet::StaticClass());
  RegisterPropertyEditor<TFontSizePropEdit>(TypeInfo<Integer>(), TFont::StaticClass(), "Size");
  RegisterDiffMakerEditors();
  RegisterPropertyEditor<TFillTypeEditor>(TypeInfo<String>(), TOCFormFill::StaticClass(), "FillType");
  RegisterComponentEditor<TSplitterEditor>(TOCSplitter::StaticClass());
  // Registers the base editor itself, so this class gets the default behaviour and no verbs of its
  // own.
  RegisterComponentEditor<TComponentEditor>(TOCCompPalette::StaticClass());
  RegisterComponentEditor<TDOZozeEdit>(TDOZoze::StaticClass());
  RegisterPropertyEditor<DOZoze::TPropEditCompEditor>(TComponent::StaticClass()->ClassInfo(), TItemInfo::StaticClass(),
                                                      "MenuItem");
}

void RegisterDocumentComponent()
{
  // Only this call depends on the palette procedure; the RegisterNoIcon call after it is made in
  // either case.
  RegisterPage(occonst::SPageOrrinCompany, {TCorvaneReport::StaticClass()});
  RegisterNoIcon({TCorvaneReport::StaticClass()});
}

void RegisterEnvironmentComponents()
{
  using namespace occonst;
  RegisterNoIcon({TCorvaneReport2::StaticClass()});
  RegisterPage(SPageOrrinCompany, {TCorvaneReport2::StaticClass()});
  // The editor view's, the text model's and parser's, and the script component's registrations.
  RegisterPage(SPageOrrinCompany, {TOCMemo::StaticClass()});
  // The property type is the TMemoSource class, so this editor applies to that one property of
  // TOCMemo and not to other TMemoSource references.
  RegisterPropertyEditor<TClassProperty>(TMemoSource::StaticClass()->ClassInfo(), TOCMemo::StaticClass(),
                                         "MemoSourceProps");
  RegisterComponentEditor<TMemoEditor>(TOCMemo::StaticClass());
  RegisterPage(SPageOrrinCompany, {TMemoSource::StaticClass(), TOCParser::StaticClass()});
  RegisterComponentEditor<TSourceEditor>(TMemoSource::StaticClass());
  RegisterPage(SPageOrrinCompany, {THalComp::StaticClass()});
}

// ---------------------------------------------------------------------------------------------------
// Component editors

namespace {

// The sheet is tested first and answers with its owner control, which is null for a sheet not yet
// placed in one. Any other component, or null, also gives null, so callers need a single test.
TPageControl* PageControlOf(TComponent* Component)
{
  if (auto* Sheet = dynamic_cast<TTabSheet*>(Component)) return Sheet->PageControl();
  return dynamic_cast<TPageControl*>(Component);
}

}  // namespace

void TPageControlEditor::ExecuteVerb(Integer Index)
{
  TPageControl* Pages = PageControlOf(Component());
  TFormDesigner* D = Designer();
  if (!Pages || !D) return;
  if (Index == 0) {
    // The designed root owns the sheet, so it is found among the root's components, as
    // TActivePageProperty expects; the page control is only its container.
    auto* Sheet = new TTabSheet(D->GetRoot());
    try {
      // substr(1) drops the leading T, so UniqueName receives "TabSheet" as the base of the new
      // name.
      Sheet->SetName(D->UniqueName(String(TTabSheet::StaticClass()->ClassName()).substr(1)));
      Sheet->SetPageControl(Pages);
    } catch (...) {
      // Naming or placing the sheet may throw; deleting it keeps a half-made sheet from staying
      // behind in the root. Once it is in the page control the try block ends, and the sheet
      // belongs to the design.
      delete Sheet;
      throw;
    }
    Pages->SetActivePage(Sheet);
    D->SelectComponent(Sheet);
  } else if (Index == 1 || Index == 2) {
    // Index == 1 is the direction: true goes forward, false back. The last argument, false, lets
    // the search also stop at pages whose tab is hidden.
    TTabSheet* Next = Pages->FindNextPage(Pages->ActivePage(), Index == 1, false);
    if (Next && Next != Pages->ActivePage()) Pages->SetActivePage(Next);
    // The selection follows the page only when a sheet was selected; otherwise the page control
    // stays selected, so the verb can be repeated on it.
    if (dynamic_cast<TTabSheet*>(Component()) && Pages->ActivePage()) D->SelectComponent(Pages->ActivePage());
  } else {
    // An unknown index leaves before Modified, so the design is not marked as changed.
    return;
  }
  D->Modified();
}

String TPageControlEditor::GetVerb(Integer Index)
{
  static const char* const Verbs[] = {"New Page", "Next Page", "Previous Page"};
  // The positions here must match the index tests in ExecuteVerb and the count below; an index
  // outside 0 to 2 gives an empty string.
  return Index >= 0 && Index < 3 ? String(Verbs[Index]) : String();
}

Integer TPageControlEditor::GetVerbCount() { return 3; }

void TToolBarEditor::ExecuteVerb(Integer Index)
{
  auto* Bar = dynamic_cast<TToolBar*>(Component());
  TFormDesigner* D = Designer();
  // The index is checked before anything is created, because the code below treats each index
  // other than 1 as a plain button.
  if (!Bar || !D || Index < 0 || Index > 1) return;
  auto* Button = new TToolButton(D->GetRoot());
  try {
    Button->SetName(D->UniqueName(String(TToolButton::StaticClass()->ClassName()).substr(1)));
    if (Index == 1) {
      Button->SetStyle(tbsSeparator);
      Button->SetWidth(8);
    }
    // The parent is set last, so a separator enters the bar with its style and width already in
    // place. A failure here still deletes the button.
    Button->SetParent(Bar);
  } catch (...) {
    delete Button;
    throw;
  }
  D->Modified();
}

String TToolBarEditor::GetVerb(Integer Index)
{
  return Index == 0 ? String("New b&utton") : Index == 1 ? String("New se&parator") : String();
}

Integer TToolBarEditor::GetVerbCount() { return 2; }

void TAnimateEditor::ExecuteVerb(Integer Index)
{
  auto* Animate = dynamic_cast<TAnimate*>(Component());
  if (!Animate || Index < 0 || Index > 1) return;
  // The sum is formed as an int and narrowed back: from StartFrame 5, verb 0 sets 6 and verb 1
  // sets 4. Limits are left to SetStartFrame.
  Animate->SetStartFrame(SmallInt(Animate->StartFrame() + (Index == 0 ? 1 : -1)));
  if (Designer()) Designer()->Modified();
}

String TAnimateEditor::GetVerb(Integer Index)
{
  return Index == 0 ? String("&Next frame") : Index == 1 ? String("&Previous frame") : String();
}

Integer TAnimateEditor::GetVerbCount() { return 2; }

void TOleContainerEditor::ExecuteVerb(Integer Index)
{
  auto* Container = dynamic_cast<TOleContainer*>(Component());
  if (!Container) return;
  if (Index == 0) {
    // The dialog runs first, and Modified follows only when it reports success, so a cancelled
    // dialog leaves the design unmarked.
    if (Container->InsertObjectDialog() && Designer()) Designer()->Modified();
  } else if (Index == 1) {
    Container->DoVerb(-7);  // the object's properties verb
  }
}

String TOleContainerEditor::GetVerb(Integer Index)
{
  return Index == 0 ? String("Insert Object...") : Index == 1 ? String("Object Properties...") : String();
}

Integer TOleContainerEditor::GetVerbCount() { return 2; }

// ---------------------------------------------------------------------------------------------------
// TActivePageProperty

TPropertyAttributes TActivePageProperty::GetAttributes() { return {paValueList}; }

// Only the first selected component is consulted. Sheets are sought among the root's components,
// so with sheets A and B in this page control and C in another, the list is A, B. Unnamed sheets
// are skipped, as SetValue could not find them by name.
void TActivePageProperty::GetValues(const TGetStrProc& Proc)
{
  auto* Pages = dynamic_cast<TPageControl*>(GetComponent(0));
  TComponent* Root = Designer() ? Designer()->GetRoot() : nullptr;
  if (!Pages || !Root) return;
  for (Integer I = 0; I < Root->ComponentCount(); ++I)
    if (auto* Sheet = dynamic_cast<TTabSheet*>(Root->Components(I)); Sheet && Sheet->PageControl() == Pages &&
                                                                       !Sheet->Name().empty())
      Proc(Sheet->Name());
}

void TActivePageProperty::SetValue(const String& Value)
{
  auto* Pages = dynamic_cast<TPageControl*>(GetComponent(0));
  TComponent* Root = Designer() ? Designer()->GetRoot() : nullptr;
  // An empty value, or a missing page control or root, goes to the inherited method, since the
  // ownership check below needs all three.
  if (Value.empty() || !Pages || !Root) return TComponentProperty::SetValue(Value);
  auto* Sheet = dynamic_cast<TTabSheet*>(Root->FindComponent(Value));
  // An unknown name and a component that is no tab sheet both end as a null Sheet, so one test
  // refuses these and a sheet of another page control. The property is still untouched at this
  // point.
  if (!Sheet || Sheet->PageControl() != Pages) throw EPropertyError(SysConst::SInvalidPropertyValue);
  SetObjectValue(Sheet);
}
