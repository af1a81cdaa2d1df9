/*
 * Opens form files as live designed forms and keeps each designer and its form together as one
 * document until it closes. OpenFile turns a file into a binary component stream, reads it into a
 * new form and adds the pair to the document list. A designer's close event and the main window's
 * close query both end in Close, which may ask about saving and then takes the pair apart. The
 * designer is parked in FRetired rather than destroyed, as the call may have come from inside it.
 * One popup menu serves all designers and sends its choices as bus commands.
 */
#include "ide/DesignStandIn.h"

#include <algorithm>

#include "designer/AligUnit.h"
#include "foundation/occonst.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"

CORVANE_PUBLISHED(TDesignStandIn, C)
{
  C.Method<&TDesignStandIn::MenuClick>("MenuClick");
  C.Method<&TDesignStandIn::MainCloseQuery>("MainCloseQuery");
}

namespace {
// The designer popup's items: caption, the bus command, shown.
struct TPopupItem {
  const char* Caption;
  // 0 marks a separator, which gets no click handler.
  Cardinal Command;
  bool Visible;
};
constexpr TPopupItem PopupItems[] = {
    {"Align To &Grid", OCM_ALIGNTOGRID, true}, {"Bring To &Front", OCM_BRINGTOFRONT, true},
    {"Send To &Back", OCM_SENDTOBACK, true},   {"-", 0, true},
    {"&Align...", OCM_ALIGNDIALOG, true},      {"&Size...", OCM_SIZEDIALOG, true},
    {"Scal&e...", OCM_SCALEDIALOG, true},      {"Tab &Order...", OCM_TABORDER, true},
    {"&Creation Order...", OCM_CREATIONORDER, true}, {"-", 0, false},
    {"Read &Only", OCM_READONLY, false},
};

// A form file as its binary component stream: a binary file without its resource header, or the text
// form converted.
void FormStream(const String& FileName, TMemoryStream& Binary)
{
  TMemoryStream File;
  File.LoadFromFile(FileName);
  const auto* Bytes = static_cast<const Byte*>(File.Memory());
  // A first byte of 0xFF marks a resource header. It is read past, and only the rest is copied: a
  // 200-byte file with a 20-byte header leaves 180 bytes. The size test keeps an empty file from
  // being read here.
  if (File.Size() > 0 && Bytes[0] == 0xFF) {
    File.ReadResHeader();
    Binary.CopyFrom(File, File.Size() - File.Position());
  } else if (File.Size() >= 4 && std::equal(FilerSignature, FilerSignature + 4, Bytes)) {
    // A count of 0 copies the whole source from its beginning.
    Binary.CopyFrom(File, 0);
  } else {
    ObjectTextToBinary(File, Binary);
  }
  Binary.SetPosition(0);
}

// The name the stream gives its root.
String StoredName(TStream& Binary)
{
  TReader Reader(Binary);
  const Int64 Start = Reader.Position();
  Reader.ReadSignature();
  Byte Flags = 0;
  Integer ChildPos = 0;
  Reader.ReadPrefix(Flags, ChildPos);
  // The class name precedes the component name and is read only to get past it.
  Reader.ReadStr();
  String Name = Reader.ReadStr();
  // OpenFile reads the same stream again from its signature, so the position is put back.
  Reader.SetPosition(Start);
  return Name;
}
}  // namespace

TDesignStandIn::TDesignStandIn(TComponent* AOwner) : TComponent(AOwner)
{
  FPopup = new TPopupMenu(this);
  FPopup->SetName("DesignerPopup");
  FPopup->SetOnPopup(Bind<&TDesignStandIn::MenuPopup>(this));
  for (const TPopupItem& Entry : PopupItems) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(Entry.Caption);
    // The tag carries the command to MenuClick, which one handler can so serve for all items.
    Item->SetTag(Integer(Entry.Command));
    Item->SetVisible(Entry.Visible);
    Item->SetEnabled(Entry.Command != OCM_READONLY);
    if (Entry.Command) Item->SetOnClick(Bind<&TDesignStandIn::MenuClick>(this));
    FPopup->Items()->Add(Item);
  }
}

TDesignStandIn::~TDesignStandIn()
{
  for (TDocument& Document : FDocuments) {
    // The designer goes before the form it works on. The forms were created without an owner, so
    // they must be deleted here; nothing is asked or saved.
    Document.Designer.reset();
    delete Document.Form;
  }
}

void TDesignStandIn::OpenFiles(const std::vector<String>& Files)
{
  for (const String& File : Files) {
    if (!SameText(ExtractFileExt(File), ".dfm") || !FileExists(File)) continue;
    // A failure is reported for its own file, and the loop goes on with the next.
    try {
      OpenFile(ExpandFileName(File));
    } catch (...) {
      Application->HandleException(this);
    }
  }
  if (!FDocuments.empty()) ShowAlignPalette();
}

void TDesignStandIn::OpenFile(const String& FileName)
{
  // Designers parked by earlier closes are freed now rather than in the middle of their own close
  // event.
  FRetired.clear();
  TMemoryStream Binary;
  FormStream(FileName, Binary);
  auto Form = std::make_unique<TForm>(nullptr);
  // Set before the stream is read, so that the form is already in design state when its components
  // arrive.
  SetComponentDesigning(Form.get(), true);
  auto Designer = std::make_unique<TOCFormDesigner>();
  Designer->SetFileName(FileName);
  Designer->SetForm(Form.get());
  Form->SetDesigner(Designer.get());
  Designer->SetHideOnClose(false);
  Designer->OnClose = Bind<&TDesignStandIn::FormClosing>(this);
  Designer->SetPopupMenu(FPopup);
  Designer->SetSnapToGrid(true);
  Designer->SetShowCaptions(true);
  try {
    const String Name = StoredName(Binary);
    TReader Reader(Binary);
    // Event handlers named in the file have no code in this plain TForm, so the designer resolves
    // their names.
    Reader.OnFindMethod = [&Designer](TReader& R, const String& Method, void*& Address, bool& Error) {
      Designer->FindMethod(R, Method, Address, Error);
    };
    Reader.ReadRootComponent(Form.get());
    // Two files may store the same root name, such as Form1, so it is made unique among the open
    // forms.
    Form->SetName(MakeUniqueName(Name));
    Form->Show();
    Designer->SetNamed(true);
    // Cleared after the reading and naming, so that an untouched form closes without a question.
    Designer->SetModified(false);
    Designer->SetActive(true);
  } catch (...) {
    // The form must let go of the designer before that is destroyed; the form itself is freed as
    // the exception leaves.
    Form->SetDesigner(nullptr);
    Designer.reset();
    throw;
  }
  FDocuments.push_back({std::move(Designer), Form.release()});
}

bool TDesignStandIn::Close(size_t Index)
{
  TOCFormDesigner& Designer = *FDocuments[Index].Designer;
  if (Designer.GetModified()) {
    const String Question = Format(occonst::LoadStr(occonst::SSaveChangesTo), {Designer.BaseFileName()});
    const Integer Answer = MessageDlg(Question, mtConfirmation, mbYesNoCancel, 0);
    if (Answer == mrCancel) return false;
    // A save that fails or is given up keeps the document open, just as Cancel does. No goes on
    // and drops the changes.
    if (Answer == mrYes && !Designer.Save()) return false;
  }
  TForm* Form = FDocuments[Index].Form;
  Designer.SetActive(false);
  Form->SetDesigner(nullptr);
  Designer.SetForm(nullptr);
  // Moving the pointer keeps the designer alive, since the caller may be its own OnClose. The
  // erase that follows shifts later documents down by one index.
  FRetired.push_back(std::move(FDocuments[Index].Designer));
  FDocuments.erase(FDocuments.begin() + std::ptrdiff_t(Index));
  // Release puts the deletion off until the form's current event handling is over.
  Form->Release();
  return true;
}

void TDesignStandIn::FormClosing(TObject* Sender)
{
  for (size_t I = 0; I < FDocuments.size(); ++I)
    if (FDocuments[I].Designer.get() == Sender) {
      Close(I);
      return;
    }
}

bool TDesignStandIn::CloseAll()
{
  // Closes from the last document back. If the second of three is cancelled, the third is already
  // gone and two stay open.
  while (!FDocuments.empty())
    if (!Close(FDocuments.size() - 1)) return false;
  return true;
}

void TDesignStandIn::MainCloseQuery(TObject*, Boolean& CanClose) { CanClose = CloseAll(); }

void TDesignStandIn::MenuClick(TObject* Sender) { SendCommand(Cardinal(static_cast<TComponent*>(Sender)->Tag())); }

void TDesignStandIn::MenuPopup(TObject*)
{
  // The check mark shows the state of the document whose form is in front, because the menu is
  // shared by all.
  for (const TDocument& Document : FDocuments)
    if (IsTopmostForm(Document.Form)) {
      for (Integer I = 0; I < FPopup->Items()->Count(); ++I)
        if (FPopup->Items()->Items(I)->Tag() == Integer(OCM_READONLY))
          FPopup->Items()->Items(I)->SetChecked(Document.Designer->GetReadOnly());
      return;
    }
}
