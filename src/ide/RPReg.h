#pragma once
// The report engine's components in the environment: on the palette page "Reports", loadable, kept out of
// ActiveX wrapping, with the property editors their measures and links need and the report's component
// editor. Windows only.
#include "platform/design/DsgnIntf.h"

// Measures of pages, bands and printables, shown with two decimals in the report's unit.
class TFloatProperty2 : public TFloatProperty {
  CORVANE_CLASS(TFloatProperty2, TFloatProperty, "RPReg")
public:
  using TFloatProperty::TFloatProperty;
  String GetValue() override;
};

// The master of a group, expression or sub-detail: a report, a report controller or a controller band of
// the designed form.
class TMasterProperty : public TComponentProperty {
  CORVANE_CLASS(TMasterProperty, TComponentProperty, "RPReg")
public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
};

// The report's verbs: report settings, preview, zoom, band view.
class TRPReportEditor : public TComponentEditor {
  CORVANE_CLASS(TRPReportEditor, TComponentEditor, "RPReg")
public:
  using TComponentEditor::TComponentEditor;
  void Edit() override {}
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 9; }
};

void RegisterReportComponents();
