#pragma once
// The palette registration of the class library's standard controls: the six pages in their order, each
// class by its name (a class the class library does not have yet is left out), then what is registered
// without a button. Later work adds its own controls, editors and verbs to the tables of ctrlreg.cpp.
// Windows only.
#include <span>

#include "platform/design/DsgnIntf.h"

// One palette page: its caption and its classes in button order.
struct TPaletteRegistration {
  const char* Page;
  std::span<const char* const> Classes;
};
std::span<const TPaletteRegistration> StandardPalettePages();

// The verbs "-", "Object &Inspector", "-" for every component; the standard pages, TMenuItem without icon,
// TTabSheet and TToolButton for the streaming system only; the component editors, verbs and property
// editors of the standard controls; then RegisterOwnControls.
void RegisterStandardControls();
// The pages "Orrin Company" and "Orrin Tree" with the system's own controls and tree sources, and their
// editors.
void RegisterOwnControls();
// The document manager without palette button.
void RegisterDocumentComponent();
// From the main window: the environment's document manager, the editor view, text model and parser, and
// the script component, with the editors' "Properties...".
void RegisterEnvironmentComponents();

// A page control's pages, for the page control or one of its tab sheets: "New Page", "Next Page",
// "Previous Page".
class TPageControlEditor : public TComponentEditor {
  CORVANE_CLASS(TPageControlEditor, TComponentEditor, "ctrlreg")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// "New b&utton" and "New se&parator" of a tool bar.
class TToolBarEditor : public TComponentEditor {
  CORVANE_CLASS(TToolBarEditor, TComponentEditor, "ctrlreg")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// "&Next frame" and "&Previous frame" of an animation: its StartFrame one on or back.
class TAnimateEditor : public TComponentEditor {
  CORVANE_CLASS(TAnimateEditor, TComponentEditor, "ctrlreg")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// "Insert Object..." and "Object Properties..." of an OLE container.
class TOleContainerEditor : public TComponentEditor {
  CORVANE_CLASS(TOleContainerEditor, TComponentEditor, "ctrlreg")
public:
  using TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// A page control's ActivePage: a list of the names of its own tab sheets, in the order of the root's
// components; any other name is refused.
class TActivePageProperty : public TComponentProperty {
  CORVANE_CLASS(TActivePageProperty, TComponentProperty, "ctrlreg")
public:
  using TComponentProperty::TComponentProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const String& Value) override;
};
