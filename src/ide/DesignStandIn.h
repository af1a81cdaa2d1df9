#pragma once
// Until the document manager comes, the program's stand-in for it: each form file named on the command line
// opens in a designed form, with the alignment palette and the designer's popup menu; closing a form asks
// whether to save it. The document manager (TCorvaneReport) retires this unit. Windows only.
#include <memory>
#include <vector>

#include "designer/ocfdes.h"

class TPopupMenu;

class TDesignStandIn : public TComponent {
  CORVANE_CLASS(TDesignStandIn, TComponent, "DesignStandIn")
public:
  explicit TDesignStandIn(TComponent* AOwner);
  ~TDesignStandIn() override;

  // Opens each argument that names an existing form file (.dfm); one that cannot be read is reported and
  // skipped.
  void OpenFiles(const std::vector<String>& Files);
  // The form of FileName, read in a designed form (a binary form file with its header, or the text form).
  void OpenFile(const String& FileName);
  // Closes every document, each modified one asking first; false when one was cancelled.
  bool CloseAll();
  Integer DocumentCount() const { return Integer(FDocuments.size()); }
  // The main window's OnCloseQuery: the program ends only once every document is closed.
  void MainCloseQuery(TObject* Sender, Boolean& CanClose);

private:
  struct TDocument {
    std::unique_ptr<TOCFormDesigner> Designer;
    TForm* Form;  // released when the document closes
  };
  void FormClosing(TObject* Sender);  // a designed form's close box
  void MenuClick(TObject* Sender);
  void MenuPopup(TObject* Sender);
  // Asks whether to save a modified document: false when the user cancelled.
  bool Close(size_t Index);

  std::vector<TDocument> FDocuments;
  // Designers of closed documents: a form's close box closes its document from inside its designer, which
  // goes once that is over.
  std::vector<std::unique_ptr<TOCFormDesigner>> FRetired;
  TPopupMenu* FPopup;
};
