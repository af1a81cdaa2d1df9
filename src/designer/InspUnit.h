#pragma once
// Unit InspUnit: the environment's object inspector window. A sizeable tool window with a component
// drop-down at the top, a Properties/Events tab control around the inspector grid, a description pane under
// a splitter, and a hidden second inspector (SampleInsp) that the options dialog edits in place of the
// visible one. One exists per program run: it follows the designer's selection over the command bus and
// keeps its place, style, categories switch and aliases in the settings ("Inspector\..."). Windows only.
#include <span>

#include "designer/oinspect.h"
#include "foundation/oceditControls.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Menus.h"

class TAInspForm : public TForm {
  CORVANE_CLASS(TAInspForm, TForm, "InspUnit")
public:
  using CorvaneOwner = TComponent;
  // The window with its layout, its settings read back and listening to the bus.
  explicit TAInspForm(TComponent* AOwner);
  // Saves the settings, then goes.
  ~TAInspForm() override;

  TCompList* CompList1;
  TTabControl* TabControl1;
  TObjectInspector* Properties;
  TSplitter* OCSplitter1;
  TPropertyHelp* PropertyHelp;
  TObjectInspector* SampleInsp;
  TPopupMenu* PopupMenu1;
  TMenuItem* StayOnTopItem;
  TMenuItem* ShowCategoriesItem;
  TMenuItem* HideItem;
  TMenuItem* DelphiStyleItem;
  TMenuItem* VBStyleItem;
  TMenuItem* HelpItem;

  // The tab shown: 0 properties, 1 events; the grid's filter follows.
  void SelectTab(Integer Index);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void ReadSettings();
  void SaveSettings();
  void TabChanged(TObject* Sender);
  void CompListChanged(TObject* Sender);
  void MenuPopup(TObject* Sender);
  void StayOnTopClick(TObject* Sender);
  void ShowCategoriesClick(TObject* Sender);
  void HideClick(TObject* Sender);
  void DelphiStyleClick(TObject* Sender);
  void VBStyleClick(TObject* Sender);

  void OCMOptionsOpening(TMessage& Message);
  void OCMOptionsApplied(TMessage& Message);
  void OCMDocumentClosed(TMessage& Message);
  void OCMSelectionChanged(TMessage& Message);
  void OCMShowInspector(TMessage& Message);
  void OCMHideInspector(TMessage& Message);
  void OCMIsToolWindow(TMessage& Message);
};

// The one inspector window, made (owned by the application) on the first call.
TAInspForm* GetInspectorForm();
// The inspector window when it is not in front; the form of the inspected component when it is.
void ShowInspectorForm(TCustomForm* Form);
// The designer's "Object &Inspector" verb (the environment's registration of the standard controls
// registers it).
void ObjectInspectorVerb(TComponent* Component);

// The inspector's units in their order (oinspect, InspUnit), for the program's list of unit
// initialisations: the classes registered, and the window freed (saving its settings)
// before the foundation goes.
std::span<const TUnitEntry> InspectorUnits();
