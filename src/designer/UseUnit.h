#pragma once
// Unit UseUnit: one small modal dialog that picks from, or reorders, a list shown through a tree source:
// units for a uses clause, the open forms (Window List), a form's creation order and a container's tab
// order. Windows only.
#include "foundation/OcTreeView.h"
#include "platform/controls/Forms.h"

class TButton;
class TSpeedButton;

class TUseUnForm : public TForm {
  CORVANE_CLASS(TUseUnForm, TForm, "UseUnit")
public:
  using CorvaneOwner = TComponent;
  explicit TUseUnForm(TComponent* AOwner);
  ~TUseUnForm() override;

  TOCTreeView* OCTreeView;
  TOCStringSource* OCStringSource;
  TButton* OkButton;
  TButton* CancelButton;
  TButton* HelpButton;
  TSpeedButton* SpeedUp;
  TSpeedButton* SpeedDown;

private:
  void Choose(TObject* Sender);
  void UpClick(TObject* Sender);
  void DownClick(TObject* Sender);
  void TreeDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept);
  void TreeDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
};

// Shows Strings; on Ok every string whose node is neither marked nor focused is deleted. With bit 0 of
// Options every node starts marked. True on Ok when Strings is not empty.
bool SelectStrings(TStrings* Strings, const String& Caption, Integer HelpContext, Byte Options);
// The item of the node focused when Ok closed the dialog on Source; nil otherwise.
void* SelectFromSource(TTreeSource* Source, const String& Caption, Integer HelpContext);
// Chooses one of the screen's visible forms and shows it.
void ShowWindowList();
// Reorders the non-visual components of Form: the first component indexes in the order chosen.
void ShowCreationOrder(TCustomForm* Form);
// Reorders the tab order of the windowed children of the designer's selected container (the form when
// nothing is selected).
void ShowTabOrder(TCustomForm* Form);
