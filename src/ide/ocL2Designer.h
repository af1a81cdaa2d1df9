#pragma once
// Documents with units: TCorvaneDesigner2 keeps a form's unit (its text model, shown on a page of the code
// editor window) in step with the form through the unit rewriter, and TCorvaneReport2 is the document
// manager that opens, creates and saves a form with its unit. Windows only.
#include "ide/ocL0.h"

class TMemoSource;

class TCorvaneDesigner2 : public TCorvaneDesigner0 {
  CORVANE_CLASS(TCorvaneDesigner2, TCorvaneDesigner0, "ocL2")
public:
  // The unit's text model: the code editor window's, nullptr once its page went.
  TMemoSource* MemoSource = nullptr;

  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;
  TMethod CreateMethod(const String& Name, PTypeData TypeData) override;
  void GetMethods(PTypeData TypeData, const TGetStrProc& Proc) override;
  bool MethodExists(const String& Name) override;
  void RenameMethod(const String& CurName, const String& NewName) override;
  void ShowMethod(const String& Name) override;
  bool IsComponentLinkable(TComponent* Component) override;
  void MakeComponentLinkable(TComponent* Component) override;
  void UseUnit() override;
  void SetModified(bool Value) override;
  bool GetModified() override;
  void SetReadOnly(bool Value) override;
  bool GetReadOnly() override;
  void SetFileName(const String& FileName) override;
  // The unit and the form file written together: neither replaces its old file before both are ready.
  void DoSave() override;
  // Asks for a name; a failed save puts back the file names, the unit's header and Named.
  bool SaveAs() override;

private:
  String FormName();
  // The units of Component's class and its ancestors join the uses clause; whether all were there already.
  bool AddUses(TComponent* Component, bool DoAdd);
};

class TCorvaneReport2 : public TCorvaneReport {
  CORVANE_CLASS(TCorvaneReport2, TCorvaneReport, "ocL2")
public:
  using TCorvaneReport::TCorvaneReport;

  TOCFormDesigner* ActiveEditorDesigner() override;
  TCustomForm* OpenFromStreams(TStream* FormStream, TStream* UnitStream, const String& FileName,
                               bool NoResHeader) override;
  bool EditorIsActive() override;
  void NewForm() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispose(TOCFormDesigner* Designer) override;

private:
  // The designer of a document with a unit, its page made in the code editor window.
  TCorvaneDesigner2* CreateUnitDesigner(const String& FileName);
};
