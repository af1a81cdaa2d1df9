// The object inspector's rows under Wine: 300 controls of five classes, all selected, categories on, every
// row built and its value read, against GetPropList over the same 300 controls with every entry's value read;
// the same for one control, from an empty inspector and from another control; and expanding Font of the 300.
#include <cstdio>
#include <memory>
#include <vector>

#include "designer/InspUnit.h"
#include "designer/oinspect.h"
#include "foundation/FDesigner.h"
#include "foundation/OCGen.h"
#include "foundation/oceditProp.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/Bench.h"

namespace {

constexpr int ControlCount = 300;

TControl* NewControl(int Index, TForm* Form)
{
  TControl* Control = nullptr;
  switch (Index % 5) {
    case 0: Control = new TButton(Form); break;
    case 1: Control = new TEdit(Form); break;
    case 2: Control = new TLabel(Form); break;
    case 3: Control = new TCheckBox(Form); break;
    default: Control = new TPanel(Form); break;
  }
  Control->SetName(Control->ClassName().substr(1) + std::to_string(Index + 1));
  Control->SetParent(Form);
  Control->SetBounds(8 + (Index % 20) * 40, 8 + (Index / 20) * 24, 36, 20);
  return Control;
}

// Every category opened, and every row's value read, as drawing the grid reads them.
void ReadRows(TCustomObjectInspector& Inspector)
{
  for (Integer I = 0; I < Inspector.RowTotal(); ++I)
    if (Inspector.Rows(I)->IsGroup && Inspector.Rows(I)->Expand == 2) Inspector.ExpandCategory(I);
  for (Integer I = 0; I < Inspector.RowTotal(); ++I)
    if (TPropertyEditor* Editor = Inspector.Rows(I)->Editor.get()) bench::Keep(Editor->GetValue());
}

}  // namespace

int wmain()
{
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units({PlatformUnits(), WidgetsUnits(), FoundationUnits(), InspectorUnits()});
  RegisterStandardPropertyEditors();
  RegisterEditControls();

  TForm Designed(nullptr);
  Designed.SetName("Form1");
  TFDesigner Designer;
  Designer.SetForm(&Designed);
  Designed.SetDesigner(&Designer);
  std::vector<TControl*> Controls;
  for (int I = 0; I < ControlCount; ++I) Controls.push_back(NewControl(I, &Designed));
  TList All;
  for (TControl* Control : Controls) All.Add(Control);
  TList One;
  One.Add(Controls[0]);

  TForm Host(nullptr);
  Host.SetBounds(0, 0, 300, 600);
  auto* Inspector = new TObjectInspector(&Host);
  Inspector->SetParent(&Host);
  Inspector->SetBounds(0, 0, 280, 580);
  Inspector->SetFilter(PropertiesFilter);
  TOIOptions Options = Inspector->Options();
  Options.Include(oiUseGroups);
  Inspector->SetOptions(Options);
  Inspector->SetDesigner(&Designer);

  auto Rows = [&](TList& Selection) {
    return [&] {
      Inspector->SetComponent(nullptr);
      Inspector->SetSelection(&Selection);
      ReadRows(*Inspector);
    };
  };
  auto PropList = [](const std::vector<TControl*>& List) {
    return [&List] {
      for (TControl* Control : List)
        for (PPropInfo Info : GetPropList(Control, PropertiesFilter))
          if (Info->PropType()->Kind != tkClass) bench::Keep(GetPropValue(Control, Info->Name));
          else bench::Keep(GetObjectProp(Control, Info));
    };
  };
  std::vector<TControl*> First{Controls[0]};
  Inspector->SetSelection(&All);
  ReadRows(*Inspector);
  std::printf("%d rows for %d controls of five classes\n", Inspector->RowTotal(), ControlCount);
  bench::Case("inspector rows, 300 selected", ControlCount, Rows(All), PropList(Controls));
  bench::Case("inspector rows, 1 selected", 1, Rows(One), PropList(First));
  // As a click on another control of the same class does: no empty inspector between, the scroll bar stays.
  TList Another;
  Another.Add(Controls[5]);
  bool Flip = false;
  auto Switch = [&] {
    Flip = !Flip;
    Inspector->SetSelection(Flip ? &Another : &One);
    ReadRows(*Inspector);
  };
  bench::Case("inspector rows, 1 selected after another", 1, Switch, PropList(First));
  auto ExpandFont = [&] {
    Inspector->SetComponent(nullptr);
    Inspector->SetSelection(&All);
    ReadRows(*Inspector);
    const Integer Font = Inspector->FindRow("Font");
    if (Font >= 0 && Inspector->Rows(Font)->Expand == 2) Inspector->ToggleRow(Font);
    ReadRows(*Inspector);
  };
  bench::Case("inspector Font expanded, 300 selected", ControlCount, ExpandFont, Rows(All));
  Inspector->SetComponent(nullptr);
  Inspector->SetDesigner(nullptr);
  Designed.SetDesigner(nullptr);
  return 0;
}
