#pragma once
// The document manager: opens, creates, saves, closes and runs documents (a designed form, and in the
// environment its unit), carries the designer options and applies them to every open designer, and
// answers the palette's choice. TCorvaneReport keeps documents without units; TCorvaneReport2
// (ocL2Designer.h) adds the units and is the one the main window makes. The first manager made is the
// current one. Windows only.
#include <functional>
#include <memory>
#include <vector>

#include "designer/ocfdes.h"

class TPopupMenu;
class TStream;

// The designer of a document without unit. A form read from a text form file is saved as text again.
class TCorvaneDesigner0 : public TOCFormDesigner {
  CORVANE_CLASS(TCorvaneDesigner0, TOCFormDesigner, "ocL0")
public:
  bool TextForm = false;
  void DoSave() override;
  // The form file's content, as text or as a binary form file with its resource header.
  void WriteFormFile(TStream& Stream);
};

namespace Named {
// The designer's grid step as the property system sees it: a byte from 2 to 128, any other refused.
struct TGridStep {
  using CorvaneValue = Byte;
  static PTypeInfo CorvaneTypeInfo();
};
}  // namespace Named

// What the options dialog edits of the designer options.
class TDesignerOptions : public TPersistent {
  CORVANE_CLASS(TDesignerOptions, TPersistent, "ocL0")
public:
  bool ShowGrid = true, SnaptoGrid = true, ShowCaptions = true;
  Byte GridStepX = 8, GridStepY = 8;
};

class TCorvaneReport : public TComponent {
  CORVANE_CLASS(TCorvaneReport, TComponent, "ocL0")
public:
  explicit TCorvaneReport(TComponent* AOwner);
  ~TCorvaneReport() override;

  // ---- Virtual operations, in their order
  // The designer whose unit is on the code editor's active page (documents with units only).
  virtual TOCFormDesigner* ActiveEditorDesigner() { return nullptr; }
  // With the code editor in front its document's designer, else the designer of the frontmost visible
  // document form; nullptr when none.
  virtual TOCFormDesigner* ActiveDesigner();
  void CloseActive(TObject* Sender) { CloseDocument(); }
  // A new designer (of a document without unit) with this manager's options and popup menu.
  virtual std::unique_ptr<TOCFormDesigner> CreateDesigner();
  // A document read from its streams (UnitStream nullptr: none); the form. Fails, leaving nothing open,
  // with "File %S not found" without a form stream and with the reader's error for a bad one.
  virtual TCustomForm* OpenFromStreams(TStream* FormStream, TStream* UnitStream, const String& FileName,
                                       bool NoResHeader);
  virtual bool EditorIsActive() { return false; }
  virtual void NewForm();
  virtual void OpenDocument();
  virtual bool SaveDocument();
  virtual void SaveDocumentAs();
  virtual bool SaveAll();
  // Closes the active document, asking first when it is modified; false when the user kept it.
  virtual bool CloseDocument();
  // Closes every document, hidden ones too; false as soon as one is kept.
  virtual bool CloseAll();
  virtual void UseUnit();
  // The five options from the settings; a stored value of the wrong type or out of range gives the
  // option's default.
  virtual void LoadOptions();
  virtual void SaveOptions();

  // ---- Operations
  // The options dialog with every page, on the inspector window's, this manager's and the code editor
  // window's samples; Ok applies them everywhere.
  void ShowOptions();
  // The files of FileName's base name (.dfm, .pas when there is one) as a document; the form.
  TCustomForm* OpenFile(const String& FileName);
  // Saves the active document and hands its form file to the run hook, closed meanwhile and reopened
  // afterwards (also when the run failed). Without a run hook it says so and changes nothing.
  void RunDocument();
  void FireUpdateButtons();
  void FireUpdateSaveButton();
  // The open documents' designers, in the order they were opened.
  std::vector<TOCFormDesigner*> Documents() const;
  TOCFormDesigner* DocumentOf(TCustomForm* Form) const;

  // ---- Options
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  bool SnaptoGrid() const { return FSnaptoGrid; }
  void SetSnaptoGrid(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  Byte GridStepX() const { return FGridStepX; }
  void SetGridStepX(Byte Value);
  Byte GridStepY() const { return FGridStepY; }
  void SetGridStepY(Byte Value);
  TDesignerOptions* DesignerOptions() const { return FDesignerOptions.get(); }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  String MasterKey() const;
  void SetMasterKey(const String& Value);

  TNotifyEvent OnUpdateButtons;
  TNotifyEvent OnUpdateSaveButton;
  // Makes the designer of the next document in place of this manager's own kind, while set (the resource
  // tool's designer).
  std::function<std::unique_ptr<TOCFormDesigner>()> DesignerClassOverride;

  // Asks for a program or library and shows its resources in a new resource window (ResView).
  void OpenResourceFile();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // This manager's options, popup menu and close handling on a new designer.
  void Configure(TOCFormDesigner& Designer);
  // Takes a made designer into the list of documents.
  TOCFormDesigner* Adopt(std::unique_ptr<TOCFormDesigner> Designer);
  // Lets a document go: its unit page (documents with units), the designer, and the form released.
  virtual void Dispose(TOCFormDesigner* Designer);
  // Asks about a modified document: false when it is to stay open.
  bool ConfirmClose(TOCFormDesigner* Designer);
  bool CloseDesigner(TOCFormDesigner* Designer);
  // Reads a form file's stream into Form; the stored name.
  String ReadFormStream(TStream& FormStream, bool NoResHeader, TCustomForm* Form, TOCFormDesigner* Designer);
  // Form1 / unit1, Form2 / unit2, ...: the first number no open document or global form uses.
  Integer NextDocumentNumber() const;
  TForm* CreateDocumentForm(Integer Number);
  void ApplyOptions();

private:
  void OCMModified(TMessage& Message);
  void OCMOptionsOpening(TMessage& Message);
  void OCMOptionsApplied(TMessage& Message);
  void OCMQueryUnloadPackage(TMessage& Message);
  void OCMPaletteClassChosen(TMessage& Message);

  std::unique_ptr<TDesignerOptions> FDesignerOptions;
  std::vector<std::unique_ptr<TOCFormDesigner>> FDocuments;
  // Designers of closed documents: a document closes from inside its own designer (a form's close box),
  // which goes once that is over.
  std::vector<std::unique_ptr<TOCFormDesigner>> FRetired;
  bool FShowGrid = true, FSnaptoGrid = true, FShowCaptions = true;
  Byte FGridStepX = 8, FGridStepY = 8;
  TPopupMenu* FPopupMenu = nullptr;
};

// The current document manager (the first made), nullptr when none lives.
TCorvaneReport* GetCorvaneReport();

// The files a form file is read from: the binary component stream of FileName's form (a binary form
// file with or without its resource header, or a text form file converted); Text tells which it was.
void ReadFormFile(TStream& File, TMemoryStream& Binary, bool& Text);
