#pragma once
// Unit treeed: the tree editor, which edits whatever a tree source presents (menu items, tree nodes, list
// items, collections, the component tree of the whole program) in a multi-select tree view beside an
// object inspector; the property and component editors that open it; and the IDE inspector that Ctrl+Alt+Z
// opens in any window of the program. Windows only.
#include <span>

#include "designer/oinspect.h"
#include "foundation/OcTreeView.h"
#include "platform/controls/Forms.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsBars.h"
#include "platform/widgets/ComCtrlsPages.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Menus.h"

class TTreeEditForm : public TForm {
  CORVANE_CLASS(TTreeEditForm, TForm, "treeed")
public:
  using CorvaneOwner = TComponent;
  explicit TTreeEditForm(TComponent* AOwner);
  ~TTreeEditForm() override;

  TOCTreeView* TreeView;
  TSplitter* OCSplitter1;
  TTabControl* TabControl1;
  TObjectInspector* Properties;
  TSplitter* OCSplitter2;
  TPropertyHelp* PropertyHelp;
  TPanel* Panel1;
  TSpeedButton* RefrBut;
  TSpeedButton* OpenButton;
  TSpeedButton* SaveButton;
  TSpeedButton* ClearBut;
  TSpeedButton* NewBut;
  TSpeedButton* NewSubButton;
  TSpeedButton* DeleteButton;
  TSpeedButton* InspBut;
  TStatusBar* StatusBar1;
  TOpenDialog* OpenDialog;
  TSaveDialog* SaveDialog;
  TPopupMenu* PopupMenu1;
  TMenuItem* StayOnTopItem;

  TPersistent* Link() const { return FLink; }
  const String& LinkName() const { return FLinkName; }
  void SetLink(TPersistent* Value, const String& Name);
  // The tree shows Source, which the form owns; its capabilities set up the view and the panels.
  void SetSource(TTreeSource* Source);

  // The toolbar's commands.
  void AddItem();
  void AddSubItem();
  void DeleteItems();
  void ClearItems();
  void RefreshItems();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoShow() override;

private:
  void ApplyCapabilities();
  void UpdateButtons(void* Item);
  void SelectionChanged(TObject* Sender, TTreeNode* Node);
  void TreeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void TreeKeyPress(TObject* Sender, Char& Key);
  void TreeEdited(TObject* Sender, TTreeNode* Node, String& S);
  void TreeDblClick(TObject* Sender);
  void TreeDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept);
  void TreeDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  void ButtonClick(TObject* Sender);
  void TabChanged(TObject* Sender);
  void StayOnTopClick(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Tells the designer of Link's form that the edited structure changed.
  void LinkModified();
  void OCMComponentRenamed(TMessage& Message);
  void OCMModified(TMessage& Message);
  void CMLabelEdited(TMessage& Message);

  TPersistent* FLink = nullptr;
  String FLinkName;
};

// Registers a tree source class for objects of ObjectClass (and descendants) under Name.
void RegisterTreeSource(TClass ObjectClass, TClass SourceClass, const String& Name);
// The first tree editor on the screen for Obj and Title; otherwise a new one (Existed false).
TTreeEditForm* FindTreeEditForm(TPersistent* Obj, const String& Title, bool& Existed);
// The tree editor of Obj with the source registered for its class under Name, shown in front; nil when
// no source is registered for it.
TTreeEditForm* OpenTreeEditor(TPersistent* Obj, const String& Title, const String& Name);
// The tree editor of Obj's property PropName through a persistent source of SourceClass.
TTreeEditForm* OpenPersistentTreeEditor(TComponent* Obj, TClass SourceClass, const String& PropName);
// The IDE inspector the keyboard shortcut opened last, nil when none is open.
TTreeEditForm* IDEInspectorForm();

// The property editors of menus', list and tree views' items and of collections, the menu item caption's
// renaming editor, the multi-select tree view's component editor and the tree sources.
void RegisterTreeEditors();

// The unit's start-up: the registrations and the Ctrl+Alt+Z keyboard hook; at the end the IDE inspector
// freed and the hook removed.
std::span<const TUnitEntry> TreeEditorUnits();
