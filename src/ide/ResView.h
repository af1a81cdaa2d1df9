#pragma once
// Unit ResView: the resource tool. TFormResources lists the resources of a program or library as a tree
// (types, names, and a name's languages when it has several); opening a stored form puts it in the designer
// as a document whose designer, TResourceDesigner, saves it back into that file (ResWrite.h) or exports it
// as a form file and unit. Windows only.
#include <deque>
#include <set>

#include "designer/ocfdes.h"
#include "ide/ResWritePE.h"
#include "platform/controls/Forms.h"
#include "platform/win/WinApi.h"

class TTreeView;
class TTreeNode;

// Where a form opened from a resource came from: the file, the resource's key and the names its stream
// stores for the root, which a save writes again.
struct TFormInfo {
  String FileName;
  String ResName;  // the name as the tree shows it
  ResWritePE::TResKey Key;
  String StoredClass, StoredName;
  String OpenedName;  // the form's name when it opened (Form1_1 beside an open Form1)
  // The classes of the stored form's components (upper case), and those the user has since agreed to add:
  // the program may not know another, and then cannot load its form.
  std::set<String> KnownClasses;
};

class TResourceDesigner : public TOCFormDesigner {
  CORVANE_CLASS(TResourceDesigner, TOCFormDesigner, "ResView")
public:
  TFormInfo ResourceInfo;
  bool SaveAsFiles = false;

  // Into the file the form came from; the modified flag cleared only once the file is in place. A component
  // of a class the stored form lacked asks first (EAbort when the user keeps the file).
  void DoSave() override;
  // A form file and a unit, asked for; later saves go to the resource again, and the document counts as
  // modified as it did before.
  bool SaveAs() override;
  // The form as the program loads it: a plain component stream with the stored class and root names
  // (the root name the user's, when renamed).
  void WriteResourceStream(TMemoryStream& Stream);
};

class TFormResources : public TForm {
  CORVANE_CLASS(TFormResources, TForm, "ResView")
public:
  explicit TFormResources(TComponent* AOwner);
  ~TFormResources() override;

  TTreeView* TreeResources = nullptr;
  const String& FileName() const { return FFileName; }

  // Fills the tree from FileName's resources; raises "Can't open module %s\r\nError code : %d" for a file
  // that is not a sound program or library.
  void List(const String& FileName);
  // Opens the selected resource: a form in the designer (or brought forward when open already), anything
  // else says this version edits only forms; a type node does nothing.
  void OpenSelected();
  // The node's key, nullptr for a type node or a name with several languages.
  const ResWritePE::TResKey* KeyOf(TTreeNode* Node) const;

protected:
  void Loaded() override;
  void DoClose(TCloseAction& Action) override;

private:
  void TreeResourcesDblClick(TObject* Sender);
  void TreeResourcesKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  struct TNodeInfo {
    bool Openable;
    ResWritePE::TResKey Key;
  };
  String FFileName;
  std::deque<TNodeInfo> FNodes;  // what the nodes' Data point at
};

// A new resource window listing FileName, shown; the failure of List with no window left.
TFormResources* ShowResourceWindow(const String& FileName);

// Module's resources as the system's enumeration lists them: by type, name and language.
std::vector<ResWritePE::TResKey> ModuleResources(HMODULE Module);

// The tree's text of a resource type: the table's name for a standard type, "#n" for another number, the
// string as stored.
String ResourceTypeText(const ResWritePE::TResId& Type);
String ResourceNameText(const ResWritePE::TResId& Name);
