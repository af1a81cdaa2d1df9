/*
 * Builds the object inspector window and keeps its parts in step. The designer's selection arrives
 * as a bus message and is handed to both the grid and the component drop-down; a choice in the
 * drop-down goes the other way, to the designer. Settings are read at the end of construction and
 * written back in the destructor. A hidden second inspector takes a copy of the shared properties
 * when the options dialog opens and gives them back when the options are applied. One instance is
 * created on demand and freed at finalisation, unless its owner frees it first.
 */
#include "designer/InspUnit.h"

#include "foundation/OCGen.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

CORVANE_PUBLISHED(TAInspForm, C)
{
  // By name, so that the copy of the menu the inspector shows on a right click keeps its handlers.
  C.Method<&TAInspForm::MenuPopup>("MenuPopup");
  C.Method<&TAInspForm::StayOnTopClick>("StayOnTopClick");
  C.Method<&TAInspForm::ShowCategoriesClick>("ShowCategoriesClick");
  C.Method<&TAInspForm::HideClick>("HideClick");
  C.Method<&TAInspForm::DelphiStyleClick>("DelphiStyleClick");
  C.Method<&TAInspForm::VBStyleClick>("VBStyleClick");
  // The command bus reaches the handlers through these entries, once the constructor has
  // registered the form as a listener.
  C.Message(OCM_OPTIONSOPENING, &TAInspForm::OCMOptionsOpening);
  C.Message(OCM_OPTIONSAPPLIED, &TAInspForm::OCMOptionsApplied);
  C.Message(OCM_DOCUMENTCLOSED, &TAInspForm::OCMDocumentClosed);
  C.Message(OCM_SELECTIONCHANGED, &TAInspForm::OCMSelectionChanged);
  C.Message(OCM_SHOWINSPECTOR, &TAInspForm::OCMShowInspector);
  C.Message(OCM_HIDEINSPECTOR, &TAInspForm::OCMHideInspector);
  C.Message(OCM_ISTOOLWINDOW, &TAInspForm::OCMIsToolWindow);
}

namespace {

// Set by GetInspectorForm and cleared by the destructor. If the application, as owner, has already
// freed the window, FinalizeInspUnit finds nullptr here and deletes nothing.
TAInspForm* Instance = nullptr;

// ReadSettings and SaveSettings share these names; changing one leaves the value stored under the
// old name unread.
constexpr const char* PlacementName = "Inspector";
constexpr const char* AliasesSetting = "Inspector\\Aliases";
constexpr const char* StyleSetting = "Inspector\\Style";
constexpr const char* UseAliasesSetting = "Inspector\\UseAliases";
constexpr const char* GroupsSetting = "Inspector\\Groups";
// What the options dialog edits through the sample inspector.
constexpr const char* SharedProperties = "Style,Options,Descriptions,Aliases";

const TOIOptions LayoutOptions{oiHorzLine,   oiVertLine,  oiSunkenEditor, oiVertLine3D, oiUseAliases,
                               oiUseGroups,  oiSmartPopup, oiShowActiveX, oiShowAxHelp};

// The layout's font: MS Sans Serif of the given height, bold when asked.
void SetLayoutFont(TFont* Font, Integer Height, bool Bold)
{
  Font->SetName("MS Sans Serif");
  // A negative height measures the characters without their internal leading: at 96 dpi, -11 is
  // about 8 points and -13 about 10.
  Font->SetHeight(Height);
  Font->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
}

// An inspector of the layout: the visible one (with aliases, descriptions and ActiveX rows) or the sample.
void SetUpInspector(TObjectInspector* Inspector, bool Visible)
{
  Inspector->SetStyle(isDelphi);
  Inspector->SetOptions(Visible ? LayoutOptions : LayoutOptions - TOIOptions{oiShowActiveX});
  Inspector->SetExpandMode(OIExpand::Default);
  Inspector->SetOtherGroupName("Other");
  SetLayoutFont(Inspector->GroupFont(), -11, true);
  // The sample gets no texts here; its aliases and descriptions come with the shared properties
  // when the options dialog opens.
  if (Visible) {
    std::unique_ptr<TStringList> Text = std::make_unique<TStringList>();
    Text->SetText(DefaultAliasesText());
    Inspector->SetAliases(Text.get());
    Text->SetText(DefaultDescriptionsText());
    Inspector->SetDescriptions(Text.get());
  }
  Inspector->SetFilter(PropertiesFilter);
}

// Items with the same nonzero Group and Radio set exclude each other: the two style items share
// group 1, apart from the plain items in group 0.
TMenuItem* AddItem(TPopupMenu* Menu, const String& Caption, TNotifyEvent OnClick, Byte Group = 0, bool Radio = false)
{
  auto* Item = new TMenuItem(Menu);
  Item->SetCaption(Caption);
  Item->SetOnClick(OnClick);
  Item->SetGroupIndex(Group);
  Item->SetRadioItem(Radio);
  Menu->Items()->Add(Item);
  return Item;
}

}  // namespace

TAInspForm::TAInspForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("AInspForm");
  SetCaption("Object Inspector");
  SetBorderStyle(bsSizeToolWin);
  SetBounds(47, 65, 283, 494);
  // Lets the form see keys before the focused control does, which the Ctrl+Tab handling in KeyDown
  // depends on.
  SetKeyPreview(true);
  SetScaled(false);
  SetLayoutFont(Font(), -13, false);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  PopupMenu1->SetOnPopup(Bind<&TAInspForm::MenuPopup>(this));
  StayOnTopItem = AddItem(PopupMenu1, "&Stay on Top", Bind<&TAInspForm::StayOnTopClick>(this));
  ShowCategoriesItem = AddItem(PopupMenu1, "Show Categories", Bind<&TAInspForm::ShowCategoriesClick>(this));
  ShowCategoriesItem->SetChecked(true);
  HideItem = AddItem(PopupMenu1, "&Hide", Bind<&TAInspForm::HideClick>(this));
  AddItem(PopupMenu1, "-", {});
  DelphiStyleItem = AddItem(PopupMenu1, "Delphi Style", Bind<&TAInspForm::DelphiStyleClick>(this), 1, true);
  DelphiStyleItem->SetChecked(true);
  VBStyleItem = AddItem(PopupMenu1, "Visual Basic Style", Bind<&TAInspForm::VBStyleClick>(this), 1, true);
  AddItem(PopupMenu1, "-", {});
  HelpItem = AddItem(PopupMenu1, "H&elp", {}, 2);
  SetPopupMenu(PopupMenu1);

  CompList1 = new TCompList(this);
  CompList1->SetName("CompList1");
  CompList1->SetParent(this);
  CompList1->SetAlign(alTop);
  CompList1->SetHeight(24);
  CompList1->FOnChange = Bind<&TAInspForm::CompListChanged>(this);

  TabControl1 = new TTabControl(this);
  TabControl1->SetName("TabControl1");
  TabControl1->SetParent(this);
  TabControl1->SetAlign(alClient);
  TabControl1->SetTabStop(false);
  TabControl1->Tabs()->Add("Properties");
  TabControl1->Tabs()->Add("Events");
  // TabChanged goes through Properties, which is created further down, so code that switches tabs
  // belongs after that point.
  TabControl1->FOnChange = Bind<&TAInspForm::TabChanged>(this);

  // Bottom-aligned controls stack by where they stand: the description lowest, the splitter on it.
  PropertyHelp = new TPropertyHelp(this);
  PropertyHelp->SetName("PropertyHelp");
  PropertyHelp->SetAlign(alBottom);
  PropertyHelp->SetBounds(4, 380, 200, 82);
  PropertyHelp->SetParent(TabControl1);
  OCSplitter1 = new TSplitter(this);
  OCSplitter1->SetName("OCSplitter1");
  OCSplitter1->SetAlign(alBottom);
  // 377 + 3 = 380, the top of the description, so the splitter sits exactly on it. Both get their
  // bounds before their parent, so that they already stand in this order when the tab control
  // aligns them.
  OCSplitter1->SetBounds(4, 377, 200, 3);
  OCSplitter1->SetParent(TabControl1);

  Properties = new TObjectInspector(this);
  Properties->SetName("Properties");
  Properties->SetParent(TabControl1);
  Properties->SetAlign(alClient);
  Properties->SetFixedColWidth(102);
  SetUpInspector(Properties, true);
  PropertyHelp->SetInspector(Properties);
  SetLayoutFont(PropertyHelp->PropertyFont(), -13, true);

  SampleInsp = new TObjectInspector(this);
  SampleInsp->SetName("SampleInsp");
  SampleInsp->SetVisible(false);
  SampleInsp->SetParent(TabControl1);
  SetUpInspector(SampleInsp, false);

  SetActiveControl(Properties);
  // Comes after all the controls exist, since the message handlers use the grid and the drop-down.
  // ReadSettings needs the grid as well, and runs last so that stored values replace the defaults
  // set above.
  RegisterListener(this);
  ReadSettings();
}

TAInspForm::~TAInspForm()
{
  // First of all, so that no bus message reaches a window that is being taken down. The grid can
  // still be read by SaveSettings, because this body runs before the base class destructor.
  UnregisterListener(this);
  try {
    SaveSettings();
  } catch (const Exception& E) {  // the settings are lost, the program still ends
    if (Application) Application->ShowException(E);
  }
  if (Instance == this) Instance = nullptr;
  BeforeDestruction();
}

void TAInspForm::ReadSettings()
{
  RestoreFormPlacement(this, PlacementName);
  try {
    ReadStringsFromRegistry(AliasesSetting, Properties->Aliases());
  } catch (const Exception&) {
    // A stored text that does not parse: the layout's stays (and is saved back), with one message; the
    // other settings still apply.
    if (Application) Application->HandleException(this);
  }
  Variant Value;
  ReadFromRegistry(StyleSetting, Variant(Integer(isDelphi)), Value);
  Integer Style = Integer(Value);
  // A stored number outside the range of styles is ignored, and the isDelphi set by SetUpInspector
  // stays.
  if (Style >= isDelphi && Style <= isCustom) Properties->SetStyle(TInspectorStyle(Style));
  ReadFromRegistry(UseAliasesSetting, Variant(true), Value);
  // The switches are changed in a copy and applied with a single SetOptions.
  TOIOptions Options = Properties->Options();
  if (bool(Value)) Options.Include(oiUseAliases);
  else Options.Exclude(oiUseAliases);
  ReadFromRegistry(GroupsSetting, Variant(true), Value);
  // Needs no Include branch: SetUpInspector has already switched the groups on.
  if (!bool(Value)) Options.Exclude(oiUseGroups);
  Properties->SetOptions(Options);
}

// The counterpart of ReadSettings: a setting added to one has to be added to the other.
void TAInspForm::SaveSettings()
{
  SaveFormPlacement(this, PlacementName);
  WriteToRegistry(GroupsSetting, Variant(Properties->Options().Contains(oiUseGroups)));
  WriteToRegistry(StyleSetting, Variant(Integer(Properties->Style())));
  WriteToRegistry(UseAliasesSetting, Variant(Properties->Options().Contains(oiUseAliases)));
  WriteStringsToRegistry(AliasesSetting, Properties->Aliases());
}

void TAInspForm::SelectTab(Integer Index)
{
  // When the user clicks a tab, the control has already moved and TabChanged calls with the
  // current index, so the set is skipped. The filter is still applied, as the click itself doesn't
  // change it.
  if (TabControl1->TabIndex() != Index) TabControl1->SetTabIndex(Index);
  Properties->SetFilter(Index == 1 ? EventsFilter : PropertiesFilter);
}

void TAInspForm::TabChanged(TObject*) { SelectTab(TabControl1->TabIndex()); }

void TAInspForm::KeyDown(Word& Key, TShiftState Shift)
{
  // Shift isn't checked, so Ctrl+Shift+Tab switches too; with two tabs both directions are the
  // same. Key is zeroed to mark the key as used.
  if (Key == VK_TAB && Shift.Contains(ssCtrl)) {
    SelectTab(TabControl1->TabIndex() == 0 ? 1 : 0);
    Key = 0;
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TAInspForm::CompListChanged(TObject*)
{
  if (Properties->CanFocus()) Properties->SetFocus();
  const auto& Chosen = CompList1->Selection();
  // An empty or multiple choice leaves the designer's selection alone, though the focus has
  // already moved to the grid.
  if (Chosen.size() != 1) return;
  if (TFormDesigner* Designer = ComponentDesigner(Chosen[0])) Designer->SelectComponent(Chosen[0]);
}

void TAInspForm::MenuPopup(TObject*)
{
  StayOnTopItem->SetChecked(FormStyle() == fsStayOnTop);
  VBStyleItem->SetChecked(Properties->Style() == isVB);
  // Any style other than isVB, including isCustom, is shown as Delphi Style.
  DelphiStyleItem->SetChecked(Properties->Style() != isVB);
  ShowCategoriesItem->SetChecked(Properties->Options().Contains(oiUseGroups));
}

void TAInspForm::StayOnTopClick(TObject*)
{
  // Works on the form's own item and not on Sender, because the click may come from a copy of the
  // menu. MenuPopup has matched the mark to the form style, so inverting it inverts the style.
  StayOnTopItem->SetChecked(!StayOnTopItem->Checked());
  SetFormStyle(StayOnTopItem->Checked() ? fsStayOnTop : fsNormal);
}

void TAInspForm::ShowCategoriesClick(TObject*)
{
  TOIOptions Options = Properties->Options();
  if (Options.Contains(oiUseGroups)) Options.Exclude(oiUseGroups);
  else Options.Include(oiUseGroups);
  Properties->SetOptions(Options);
}

void TAInspForm::HideClick(TObject*) { Close(); }

void TAInspForm::DelphiStyleClick(TObject*) { Properties->SetStyle(isDelphi); }

void TAInspForm::VBStyleClick(TObject*) { Properties->SetStyle(isVB); }

// The dialog edits the copy, so the visible grid doesn't change until OCM_OPTIONSAPPLIED; edits
// not applied are overwritten at the next opening.
void TAInspForm::OCMOptionsOpening(TMessage&) { CopyNamedProps(Properties, SampleInsp, SharedProperties); }

void TAInspForm::OCMOptionsApplied(TMessage&) { CopyNamedProps(SampleInsp, Properties, SharedProperties); }

void TAInspForm::OCMDocumentClosed(TMessage&)
{
  // Empties the drop-down and the grid so that neither goes on referring to components of the
  // closed document.
  CompList1->SetRoot(nullptr);
  CompList1->SetSelection(nullptr);
  Properties->SetComponent(nullptr);
}

void TAInspForm::OCMSelectionChanged(TMessage& Message)
{
  // WParam carries the list's address; a null or empty list leaves Root null and so clears the
  // drop-down's root.
  auto* List = reinterpret_cast<TList*>(Message.WParam);
  Properties->SetSelection(List);
  TComponent* Root = nullptr;
  if (List && List->Count() > 0)
    if (auto* First = dynamic_cast<TComponent*>(static_cast<TPersistent*>(List->Items(0)))) Root = ComponentForm(First);
  // Selecting another component on the same form keeps the root and only updates the selection.
  if (Root != CompList1->Root()) CompList1->SetRoot(Root);
  CompList1->SetSelection(List);
}

void TAInspForm::OCMShowInspector(TMessage&) { ShowInspectorForm(this); }

void TAInspForm::OCMHideInspector(TMessage&) { Hide(); }

void TAInspForm::OCMIsToolWindow(TMessage& Message) { Message.Result = 1; }

TAInspForm* GetInspectorForm()
{
  if (!Instance) Instance = new TAInspForm(Application);
  return Instance;
}

void ShowInspectorForm(TCustomForm* Form)
{
  if (!Form) return;
  // The first call brings the window forward. A call with the inspector already in front goes on
  // to the form of the inspected component, and does nothing if there is none.
  if (!IsTopmostForm(Form)) {
    Form->Show();
    Form->BringToFront();
    return;
  }
  auto* Inspector = dynamic_cast<TAInspForm*>(Form);
  if (!Inspector) return;
  if (auto* Component = dynamic_cast<TComponent*>(Inspector->Properties->Component()))
    if (TCustomForm* Designed = ComponentForm(Component)) RestoreForm(Designed);
}

void ObjectInspectorVerb(TComponent*) { ShowInspectorForm(GetInspectorForm()); }

namespace {


// The window saves its settings while the settings store and the bus are still there.
void FinalizeInspUnit() { delete Instance; }

}  // namespace

std::span<const TUnitEntry> InspectorUnits()
{
  // Static because the returned span only points at the array, which has to outlive the call.
  static const TUnitEntry Units[] = {{"oinspect", &InitializeOInspect, nullptr},
                                     {"InspUnit", nullptr, &FinalizeInspUnit}};
  return Units;
}
