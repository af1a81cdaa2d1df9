/*
 * Manages the open form documents: reads them from binary or text form files, makes new ones,
 * saves, closes and runs them, and holds the designer options they share. OpenFile reads a form
 * through OpenFromStreams and ReadFormStream; Adopt then puts its designer into FDocuments, and
 * CloseDesigner takes it out again, asking first and then calling Dispose. Closed designers wait
 * in FRetired until the next Adopt. Commands act on the designer that ActiveDesigner finds.
 * Options changed by property, settings or dialog go through the same setters, which pass them on
 * to the open designers.
 */
#include "ide/ocL0.h"

#include <algorithm>

#include "designer/ocax.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenForms.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "ide/ResView.h"
#include "ide/optunit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variants.h"
#include "platform/widgets/Menus.h"

CORVANE_PUBLISHED(TDesignerOptions, C)
{
  C.Property("ShowGrid", &TDesignerOptions::ShowGrid, &TDesignerOptions::ShowGrid);
  C.Property("SnaptoGrid", &TDesignerOptions::SnaptoGrid, &TDesignerOptions::SnaptoGrid);
  C.Property("ShowCaptions", &TDesignerOptions::ShowCaptions, &TDesignerOptions::ShowCaptions);
  C.Property<Named::TGridStep>("GridStepX", &TDesignerOptions::GridStepX, &TDesignerOptions::GridStepX);
  C.Property<Named::TGridStep>("GridStepY", &TDesignerOptions::GridStepY, &TDesignerOptions::GridStepY);
}

CORVANE_PUBLISHED(TCorvaneDesigner0, C) {}

// The range lives in a copy of Byte's type info, because narrowing the shared one would limit
// every Byte property. The static makes the copy once, so all callers get the same pointer; it is
// not freed.
PTypeInfo Named::TGridStep::CorvaneTypeInfo()
{
  static const PTypeInfo Info = [] {
    auto* Result = new TTypeInfo(*TypeInfo<Byte>());
    Result->Name = "TGridStep";
    Result->Data.MinValue = 2;
    Result->Data.MaxValue = 128;
    return Result;
  }();
  return Info;
}

// Properties write through the setters here, not into fields as in TDesignerOptions, so a value
// set by name is range checked and reaches the open designers too.
CORVANE_PUBLISHED(TCorvaneReport, C)
{
  C.Property("ShowGrid", &TCorvaneReport::ShowGrid, &TCorvaneReport::SetShowGrid);
  C.Property("SnaptoGrid", &TCorvaneReport::SnaptoGrid, &TCorvaneReport::SetSnaptoGrid);
  C.Property("ShowCaptions", &TCorvaneReport::ShowCaptions, &TCorvaneReport::SetShowCaptions);
  C.Property<Named::TGridStep>("GridStepX", &TCorvaneReport::GridStepX, &TCorvaneReport::SetGridStepX);
  C.Property<Named::TGridStep>("GridStepY", &TCorvaneReport::GridStepY, &TCorvaneReport::SetGridStepY);
  C.Property("PopupMenu", &TCorvaneReport::PopupMenu, &TCorvaneReport::SetPopupMenu);
  C.Property("MasterKey", &TCorvaneReport::MasterKey, &TCorvaneReport::SetMasterKey);
  C.Message(OCM_MODIFIED, &TCorvaneReport::OCMModified);
  C.Message(OCM_OPTIONSOPENING, &TCorvaneReport::OCMOptionsOpening);
  C.Message(OCM_OPTIONSAPPLIED, &TCorvaneReport::OCMOptionsApplied);
  C.Message(OCM_QUERYUNLOADPACKAGE, &TCorvaneReport::OCMQueryUnloadPackage);
  C.Message(OCM_PALETTECLASSCHOSEN, &TCorvaneReport::OCMPaletteClassChosen);
}

namespace {

// Set by the first manager made and cleared when that one goes; a second manager still living then
// does not take its place.
TCorvaneReport* Current = nullptr;

// The stored name of the root a binary component stream holds; the stream is left where it was.
String StoredName(TStream& Binary)
{
  TReader Reader(Binary);
  const Int64 Start = Reader.Position();
  Reader.ReadSignature();
  Byte Flags = 0;
  Integer ChildPos = 0;
  Reader.ReadPrefix(Flags, ChildPos);
  // The root's class name comes first and is dropped; the string after it is the name.
  Reader.ReadStr();
  String Name = Reader.ReadStr();
  // ReadFormStream reads the whole root from this same stream next, so it must stand at the
  // signature again.
  Reader.SetPosition(Start);
  return Name;
}

// A setting read with its default; a value of the wrong type gives the default too.
Variant ReadSetting(const String& Name, const Variant& Default)
{
  Variant Value = Default;
  try {
    ReadFromRegistry(Name, Default, Value);
  } catch (const Exception&) {
    Value = Default;
  }
  return Value;
}

Byte GridSetting(const String& Name)
{
  // An out-of-range number becomes 8 and is not clamped: a stored 200 gives 8, not 128.
  // SetGridStepX and SetGridStepY would throw on it otherwise, and LoadOptions would stop halfway.
  const Integer V = int(ReadSetting(Name, 8));
  return V >= 2 && V <= 128 ? Byte(V) : Byte(8);
}

}  // namespace

void ReadFormFile(TStream& File, TMemoryStream& Binary, bool& Text)
{
  // The format is told from the first bytes, so the file is taken into memory where it can be
  // looked at and then read again from the start.
  TMemoryStream Data;
  Data.CopyFrom(File, 0);
  const auto* Bytes = static_cast<const Byte*>(Data.Memory());
  Text = false;
  // A first byte of 0xFF marks a resource header. ReadResHeader moves past it, and just the rest,
  // the component stream itself, is copied. An empty file fails both size tests and is left to the
  // text converter.
  if (Data.Size() > 0 && Bytes[0] == 0xFF) {
    Data.SetPosition(0);
    Data.ReadResHeader();
    Binary.CopyFrom(Data, Data.Size() - Data.Position());
  } else if (Data.Size() >= 4 && std::equal(FilerSignature, FilerSignature + 4, Bytes)) {
    Binary.CopyFrom(Data, 0);
  } else {
    Data.SetPosition(0);
    ObjectTextToBinary(Data, Binary);
    Text = true;
  }
  // Callers read Binary from its beginning, whichever branch filled it.
  Binary.SetPosition(0);
}

TCorvaneReport* GetCorvaneReport() { return Current; }

TCorvaneReport::TCorvaneReport(TComponent* AOwner)
    : TComponent(AOwner), FDesignerOptions(std::make_unique<TDesignerOptions>())
{
  // Later managers work as well, but the bus handlers that compare with Current ignore messages
  // sent to them.
  if (!Current) Current = this;
  RegisterListener(this);
}

TCorvaneReport::~TCorvaneReport()
{
  UnregisterListener(this);
  // Documents go without a question here; asking is CloseAll's part. The form is fetched first,
  // since SetForm(nullptr) makes the designer forget it. Both sides are unlinked before the form
  // is deleted, so neither calls into the other while it is destroyed.
  for (auto& D : FDocuments) {
    TCustomForm* Form = D->DesignedForm();
    D->SetActive(false);
    if (Form) Form->SetDesigner(nullptr);
    D->SetForm(nullptr);
    delete Form;
  }
  FDocuments.clear();
  if (Current == this) Current = nullptr;
}

void TCorvaneReport::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The menu belongs to someone else; without this a freed menu would be handed to the next
  // designer by Configure.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TCorvaneReport::SetPopupMenu(TPopupMenu* Value)
{
  FPopupMenu = Value;
  // Asks the menu to report its end to Notification even when it has another owner.
  if (Value) Value->FreeNotification(this);
}

String TCorvaneReport::MasterKey() const { return RegistryBasePath; }

// An empty value means the default path. The path is kept outside the manager, so this changes
// where ReadSetting's values come from for other managers as well.
void TCorvaneReport::SetMasterKey(const String& Value) { RegistryBasePath = Value.empty() ? DefaultRegistryBasePath : Value; }

void TCorvaneDesigner0::WriteFormFile(TStream& Stream)
{
  if (!TextForm) {
    WriteFormToStream(Stream, true);
    return;
  }
  TMemoryStream Binary;
  // The text converter expects a bare component stream, so this one is written without the
  // resource header that the binary file gets above.
  WriteFormToStream(Binary, false);
  Binary.SetPosition(0);
  ObjectBinaryToText(Binary, Stream);
}

void TCorvaneDesigner0::DoSave()
{
  // A document never saved under a name is written even when nothing changed in it. The flags
  // below change after the write, so an exception from it leaves the document modified.
  if (!GetModified() && Named()) return;
  SaveFileWithBackup(FormFileName(), [this](TStream& Stream) { WriteFormFile(Stream); });
  TellAxHolderReport();
  SetModified(false);
  SetNamed(true);
}

// ---- Options

void TCorvaneReport::ApplyOptions()
{
  // A manager that is itself being edited on a form keeps its option values but does not touch any
  // designer.
  if (ComponentState().Contains(csDesigning)) return;
  for (auto& D : FDocuments) {
    D->SetShowGrid(FShowGrid);
    D->SetSnapToGrid(FSnaptoGrid);
    D->SetShowCaptions(FShowCaptions);
    D->SetGridStepX(FGridStepX);
    D->SetGridStepY(FGridStepY);
  }
}

void TCorvaneReport::SetShowGrid(bool Value)
{
  if (Value == FShowGrid) return;
  FShowGrid = Value;
  ApplyOptions();
}

void TCorvaneReport::SetSnaptoGrid(bool Value)
{
  if (Value == FSnaptoGrid) return;
  FSnaptoGrid = Value;
  ApplyOptions();
}

void TCorvaneReport::SetShowCaptions(bool Value)
{
  if (Value == FShowCaptions) return;
  FShowCaptions = Value;
  ApplyOptions();
}

void TCorvaneReport::SetGridStepX(Byte Value)
{
  // The check comes before anything is stored, so a refused value leaves the old step in force: 2
  // and 128 pass, 1 and 129 throw.
  if (Value < 2 || Value > 128) throw ERangeError(Format("%d is not a grid step: give 2 to 128", {Integer(Value)}));
  if (Value == FGridStepX) return;
  FGridStepX = Value;
  ApplyOptions();
}

void TCorvaneReport::SetGridStepY(Byte Value)
{
  if (Value < 2 || Value > 128) throw ERangeError(Format("%d is not a grid step: give 2 to 128", {Integer(Value)}));
  if (Value == FGridStepY) return;
  FGridStepY = Value;
  ApplyOptions();
}

void TCorvaneReport::ShowOptions() { ShowEnvironmentOptions(FDesignerOptions.get()); }

// Goes through the setters, so each value that differs from the present one is applied to the open
// designers at once.
void TCorvaneReport::LoadOptions()
{
  SetShowGrid(bool(ReadSetting("Designer\\ShowGrid", true)));
  SetSnaptoGrid(bool(ReadSetting("Designer\\SnapToGrid", true)));
  SetShowCaptions(bool(ReadSetting("Designer\\ShowCaptions", true)));
  SetGridStepX(GridSetting("Designer\\GridSizeX"));
  SetGridStepY(GridSetting("Designer\\GridSizeY"));
}

void TCorvaneReport::SaveOptions()
{
  WriteToRegistry("Designer\\ShowGrid", FShowGrid);
  WriteToRegistry("Designer\\SnapToGrid", FSnaptoGrid);
  WriteToRegistry("Designer\\ShowCaptions", FShowCaptions);
  WriteToRegistry("Designer\\GridSizeX", Integer(FGridStepX));
  WriteToRegistry("Designer\\GridSizeY", Integer(FGridStepY));
}

// ---- Documents

std::vector<TOCFormDesigner*> TCorvaneReport::Documents() const
{
  // A copy of the list: a caller can go through it while documents open or close. The pointers
  // stay owned by FDocuments and must not be deleted.
  std::vector<TOCFormDesigner*> List;
  for (auto& D : FDocuments) List.push_back(D.get());
  return List;
}

TOCFormDesigner* TCorvaneReport::DocumentOf(TCustomForm* Form) const
{
  // The test of Form keeps a null argument from matching a designer that has no form at the
  // moment.
  for (auto& D : FDocuments)
    if (Form && D->DesignedForm() == Form) return D.get();
  return nullptr;
}

TOCFormDesigner* TCorvaneReport::ActiveDesigner()
{
  if (EditorIsActive()) return ActiveEditorDesigner();
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    TCustomForm* Form = Screen->Forms(I);
    // HandleAllocated is asked first because Handle() would create a window for a form that has
    // none. Visible forms that are no documents, such as tool windows, are passed over by
    // DocumentOf.
    if (Form->HandleAllocated() && IsWindowVisible(Form->Handle()))
      if (TOCFormDesigner* D = DocumentOf(Form)) return D;
  }
  return nullptr;
}

void TCorvaneReport::Configure(TOCFormDesigner& D)
{
  D.OnClose = TNotifyEvent(Bind<&TCorvaneReport::CloseActive>(this));
  D.SetPopupMenu(FPopupMenu);
  // A starting value: NewForm and OpenFromStreams set it to false once they have the designer.
  D.SetHideOnClose(true);
  D.SetShowCaptions(FShowCaptions);
  D.SetGridStepX(FGridStepX);
  D.SetGridStepY(FGridStepY);
  D.SetShowGrid(FShowGrid);
  D.SetSnapToGrid(FSnaptoGrid);
}

std::unique_ptr<TOCFormDesigner> TCorvaneReport::CreateDesigner()
{
  std::unique_ptr<TOCFormDesigner> D =
      DesignerClassOverride ? DesignerClassOverride() : std::make_unique<TCorvaneDesigner0>();
  Configure(*D);
  return D;
}

TOCFormDesigner* TCorvaneReport::Adopt(std::unique_ptr<TOCFormDesigner> Designer)
{
  // Here the designers of closed documents are finally freed: a new document is being taken in,
  // and the close that retired them is over.
  FRetired.clear();
  FDocuments.push_back(std::move(Designer));
  return FDocuments.back().get();
}

// A gap is filled before the count goes on: with Unit1 and Unit3 open the answer is 2, unless a
// global component is called Form2. The lookup hook may be unset; then the open documents alone
// decide.
Integer TCorvaneReport::NextDocumentNumber() const
{
  for (Integer N = 1;; ++N) {
    const String Unit = "Unit" + IntToStr(N);
    const bool Used = std::any_of(FDocuments.begin(), FDocuments.end(),
                                  [&](const auto& D) { return SameText(D->UnitName(), Unit); });
    if (!Used && !(FindGlobalComponent && FindGlobalComponent("Form" + IntToStr(N)))) return N;
  }
}

TForm* TCorvaneReport::CreateDocumentForm(Integer Number)
{
  auto* Form = new TForm(nullptr);
  Form->SetName("Form" + IntToStr(Number));
  Form->SetCaption(Form->Name());
  Form->SetPosition(poScreenCenter);
  Form->SetBounds(Form->Left(), Form->Top(), 500, 350);
  // Showing the form is what applies the centring. After that poDesigned makes the coordinates
  // reached the form's own, and the form is hidden until its designer is active. It has no owner:
  // the caller must attach it to a designer.
  Form->Show();
  Form->SetPosition(poDesigned);
  SetComponentDesigning(Form, true);
  Form->Hide();
  return Form;
}

void TCorvaneReport::NewForm()
{
  ShowObjectInspector();
  TOCFormDesigner* D = Adopt(CreateDesigner());
  D->SetNamed(false);
  const Integer N = NextDocumentNumber();
  TForm* Form = CreateDocumentForm(N);
  D->SetForm(Form);
  Form->SetDesigner(D);
  // The name has no extension yet: Form1 made in c:\Work becomes C:\WORK\form1.
  D->SetFileName(AnsiUpperCase(AddBackslash(GetCurrentDir())) + AnsiLowerCase(Form->Name()));
  // Marked modified and not named, so closing the new form asks about it and DoSave does not skip
  // it.
  D->SetModified(true);
  D->SetHideOnClose(false);
  D->SetActive(true);
  FireUpdateButtons();
}

String TCorvaneReport::ReadFormStream(TStream& FormStream, bool NoResHeader, TCustomForm* Form,
                                      TOCFormDesigner* Designer)
{
  TMemoryStream Binary;
  // A caller that knows it has a bare component stream skips the format detection; TextForm then
  // keeps its value.
  if (NoResHeader) {
    Binary.CopyFrom(FormStream, 0);
    Binary.SetPosition(0);
  } else {
    bool Text = false;
    ReadFormFile(FormStream, Binary, Text);
    // Remembered so that WriteFormFile writes the form back in the format it came in.
    if (auto* D0 = dynamic_cast<TCorvaneDesigner0*>(Designer)) D0->TextForm = Text;
  }
  const String Name = StoredName(Binary);
  TReader Reader(Binary);
  Reader.OnError = [](TReader&, const String& Message, bool& Handled) {
    // OK skips the faulty part and reads on; Cancel leaves the error unhandled, so it ends the
    // read and reaches OpenFromStreams.
    Handled = InteractionService().MessageBox(Message, "Open form error",
                                              MB_OKCANCEL | MB_ICONSTOP | MB_TASKMODAL) == IDOK;
  };
  Reader.OnFindMethod = [Designer](TReader& R, const String& Method, void*& Address, bool& Error) {
    Designer->FindMethod(R, Method, Address, Error);
  };
  TakeAxHolderReport();
  Reader.ReadRootComponent(Form);
  TellAxHolderReport();
  return Name;
}

TCustomForm* TCorvaneReport::OpenFromStreams(TStream* FormStream, TStream*, const String& FileName, bool NoResHeader)
{
  if (!FormStream) throw Exception::CreateFmt(occonst::LoadStr(occonst::SResFileNotFound), {FileName});
  ShowObjectInspector();
  auto Form = std::make_unique<TForm>(nullptr);
  SetComponentDesigning(Form.get(), true);
  std::unique_ptr<TOCFormDesigner> D = CreateDesigner();
  D->SetFileName(FileName);
  D->SetForm(Form.get());
  // Linked before the read, because the reader asks the designer for the event methods it meets.
  Form->SetDesigner(D.get());
  D->SetHideOnClose(false);
  try {
    const String Stored = ReadFormStream(*FormStream, NoResHeader, Form.get(), D.get());
    // The form read has no name yet: naming it must not put the name into a caption the file left empty.
    const String Caption = Form->Caption();
    Form->SetName(MakeUniqueName(Stored));
    Form->SetCaption(Caption);
  } catch (...) {
    // The local pointers free the designer first and then the form. Unlinked here, the form does
    // not call a designer already gone. The designer was not adopted yet, so FDocuments needs no
    // repair.
    SendCommand(OCM_DOCUMENTCLOSED);
    Form->SetDesigner(nullptr);
    D->SetForm(nullptr);
    throw;
  }
  TOCFormDesigner* Designer = Adopt(std::move(D));
  Form->Show();
  Designer->SetNamed(true);
  Designer->SetModified(false);
  Designer->SetActive(true);
  FireUpdateButtons();
  // From here Dispose or the destructor sees to the form's end.
  return Form.release();
}

TCustomForm* TCorvaneReport::OpenFile(const String& FileName)
{
  // The extension given does not matter: main.pas and main.dfm open the same pair. A missing unit
  // is passed on as nullptr, a missing form file makes OpenFromStreams throw. Both files are
  // closed on return, so a later save can write them.
  const String FormPath = ChangeFileExt(FileName, ".dfm"), UnitPath = ChangeFileExt(FileName, ".pas");
  std::unique_ptr<TFileStream> Form, Unit;
  if (FileExists(FormPath)) Form = std::make_unique<TFileStream>(FormPath, fmOpenRead | fmShareDenyWrite);
  if (FileExists(UnitPath)) Unit = std::make_unique<TFileStream>(UnitPath, fmOpenRead | fmShareDenyWrite);
  return OpenFromStreams(Form.get(), Unit.get(), FileName, false);
}

void TCorvaneReport::OpenDocument()
{
  TOpenDialog Dialog(nullptr);
  Dialog.SetFilter(occonst::LoadStr(occonst::SUnitFormFilter));
  Dialog.SetOptions(TOpenOptions{ofHideReadOnly});
  if (Dialog.Execute()) OpenFile(Dialog.FileName());
}

bool TCorvaneReport::SaveDocument()
{
  // With no active document there is nothing to lose, so the answer is true.
  bool Saved = true;
  if (TOCFormDesigner* D = ActiveDesigner()) Saved = D->Save();
  FireUpdateButtons();
  return Saved;
}

void TCorvaneReport::SaveDocumentAs()
{
  if (TOCFormDesigner* D = ActiveDesigner()) D->SaveAs();
  FireUpdateButtons();
}

bool TCorvaneReport::SaveAll()
{
  for (TOCFormDesigner* D : Documents())
    if (!D->Save()) return false;
  FireUpdateButtons();
  return true;
}

bool TCorvaneReport::ConfirmClose(TOCFormDesigner* D)
{
  if (!D->GetModified()) return true;
  const String Question = Format(occonst::LoadStr(occonst::SSaveChangesTo), {D->BaseFileName()});
  const Integer Answer = MessageDlg(Question, mtConfirmation, mbYesNoCancel, 0);
  if (Answer == mrCancel) return false;
  // Any answer but Yes and Cancel closes without saving. After Yes the result of Save decides, so
  // a save given up by the user keeps the document open.
  if (Answer == mrYes) {
    const bool Saved = D->Save();
    FireUpdateButtons();
    return Saved;
  }
  return true;
}

void TCorvaneReport::Dispose(TOCFormDesigner* D)
{
  auto It = std::find_if(FDocuments.begin(), FDocuments.end(), [&](const auto& P) { return P.get() == D; });
  if (It == FDocuments.end()) return;
  TCustomForm* Form = D->DesignedForm();
  // Listeners hear of the removal while the form still exists, so they can drop their references
  // to it.
  Broadcast(this, OCM_COMPONENTREMOVED, reinterpret_cast<NativeUInt>(static_cast<TPersistent*>(Form)), 0);
  SendCommand(OCM_DOCUMENTCLOSED);
  D->SetActive(false);
  if (Form) Form->SetDesigner(nullptr);
  D->SetForm(nullptr);
  // The designer moves to FRetired before its emptied slot is erased; erasing it directly would
  // destroy it, perhaps while one of its own methods is still running.
  FRetired.push_back(std::move(*It));
  FDocuments.erase(It);
  // Release puts the deletion off until messages are processed, for the same reason; RunDocument
  // counts on this.
  if (Form) Form->Release();
}

bool TCorvaneReport::CloseDesigner(TOCFormDesigner* D)
{
  if (!ConfirmClose(D)) return false;
  Dispose(D);
  FireUpdateButtons();
  return true;
}

bool TCorvaneReport::CloseDocument()
{
  TOCFormDesigner* D = ActiveDesigner();
  if (!D) {
    FireUpdateButtons();
    return true;
  }
  return CloseDesigner(D);
}

bool TCorvaneReport::CloseAll()
{
  // The active one first, as the user sees them, then every other, hidden ones too.
  while (TOCFormDesigner* D = ActiveDesigner())
    if (!CloseDesigner(D)) return false;
  while (!FDocuments.empty())
    if (!CloseDesigner(FDocuments.back().get())) return false;
  return true;
}

void TCorvaneReport::UseUnit()
{
  if (TOCFormDesigner* D = ActiveDesigner()) D->UseUnit();
}

void TCorvaneReport::RunDocument()
{
  TOCFormDesigner* D = ActiveDesigner();
  if (!D) return;
  if (dynamic_cast<TResourceDesigner*>(D)) {
    InteractionService().MessageBox("Run does not apply to a form stored in a program: run the program itself.",
                                    "Corvane Report", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!RunProc) {
    InteractionService().MessageBox(
        "Run is not available: the script engine has not installed its run hook, so the form cannot be run.",
        "Corvane Report", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!SaveDocument()) return;
  // The run hook reads the form from disk, so there must be a file by now.
  if (!D->Named() || !FileExists(D->FormFileName())) return;
  // Copied first: after CloseDesigner the designer has no document any more.
  const String Path = D->FormFileName();
  if (!CloseDesigner(D)) return;
  // The closed form goes now, not after the run: still there, it would make the running form (and the one
  // opened again after it) take another name.
  Application->ProcessMessages();
  try {
    RunProc(Path);
  } catch (...) {
    // The document comes back before the error goes on to the caller.
    OpenFile(Path);
    throw;
  }
  TCustomForm* Reopened = OpenFile(Path);
  // The run form's window is gone and Windows activates none of ours in its place: without this, keys (F9 for
  // the next run) go nowhere until the user clicks a window.
  if (Reopened && Reopened->Visible()) SetForegroundWindow(Reopened->Handle());
}

void TCorvaneReport::FireUpdateSaveButton() { OnUpdateSaveButton(this); }

void TCorvaneReport::FireUpdateButtons()
{
  FireUpdateSaveButton();
  OnUpdateButtons(this);
}

// ---- The bus

void TCorvaneReport::OCMModified(TMessage&)
{
  if (Current == this) FireUpdateSaveButton();
}

// The dialog edits FDesignerOptions, a working copy filled here. The manager's own options change
// when OCMOptionsApplied runs, so a cancelled dialog leaves them alone.
void TCorvaneReport::OCMOptionsOpening(TMessage&)
{
  FDesignerOptions->ShowGrid = FShowGrid;
  FDesignerOptions->SnaptoGrid = FSnaptoGrid;
  FDesignerOptions->ShowCaptions = FShowCaptions;
  FDesignerOptions->GridStepX = FGridStepX;
  FDesignerOptions->GridStepY = FGridStepY;
}

void TCorvaneReport::OCMOptionsApplied(TMessage&)
{
  SetShowGrid(FDesignerOptions->ShowGrid);
  SetSnaptoGrid(FDesignerOptions->SnaptoGrid);
  SetShowCaptions(FDesignerOptions->ShowCaptions);
  SetGridStepX(FDesignerOptions->GridStepX);
  SetGridStepY(FDesignerOptions->GridStepY);
}

void TCorvaneReport::OCMQueryUnloadPackage(TMessage& Message)
{
  if (Current != this) return;
  // The chosen class may come from the package about to go.
  ChosenClass.clear();
  // A result of 1 objects to the unloading: a document the user keeps open may still use the
  // package's classes.
  if (!CloseAll()) Message.Result = 1;
}

void TCorvaneReport::OCMPaletteClassChosen(TMessage& Message)
{
  if (Current != this) return;
  const auto* Name = reinterpret_cast<const char*>(Message.WParam);
  ChosenClass = Name ? Name : "";
  // With bit 64 set the component is inserted at once and the choice is used up; otherwise
  // ChosenClass stays set for a later placement. A null name clears the choice.
  if (Message.LParam & 64) {
    if (TOCFormDesigner* D = ActiveDesigner()) D->InsertComponentAtCenter(ChosenClass);
    ChosenClass.clear();
  }
}
