#include "script/ScriptForms.h"

#include "foundation/OCGen.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "script/HalComp.h"
#include "script/HalEvents.h"
#include "script/h_sys.h"

namespace {

// The reader of a form being run: an event's handler name is recorded, and the event holds its number (the
// 1-based index in Names), which counts as no handler until the events are bound.
class TScriptFormReader : public TReader {
public:
  TScriptFormReader(TStream& Stream, std::vector<String>& Names) : TReader(Stream), FNames(Names) {}

protected:
  void* FindMethod(TComponent*, const String& MethodName) override
  {
    FNames.push_back(MethodName);
    return reinterpret_cast<void*>(std::uintptr_t(FNames.size()));
  }

private:
  std::vector<String>& FNames;
};

// The OnClose of a run form that has none: closing frees it.
class TFormFreer : public TObject {
public:
  void FormClose(TObject*, TCloseAction& Action) { Action = caFree; }
};
TFormFreer FormFreer;

bool Loading = false;

// The form file as a binary component stream: a resource header is skipped, the text form converted.
void BinaryFormStream(const String& FileName, TMemoryStream& Binary)
{
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  TMemoryStream Data;
  Data.CopyFrom(File, 0);
  Data.SetPosition(0);
  Byte Head[4]{};
  const Integer Got = Data.Read(Head, 4);
  Data.SetPosition(0);
  if (Got >= 1 && Head[0] == 0xFF) {
    Data.ReadResHeader();
    Binary.CopyFrom(Data, Data.Size() - Data.Position());
  } else if (Got == 4 && std::memcmp(Head, FilerSignature, 4) == 0) {
    Binary.CopyFrom(Data, 0);
  } else {
    ObjectTextToBinary(Data, Binary);
  }
  Binary.SetPosition(0);
}

// The unit of a form file, as the file system spells it; '' when there is none.
String UnitFileOf(const String& FormFile)
{
  const String Wanted = ChangeFileExt(FormFile, ".pas");
  TSearchRec Found;
  if (FindFirst(Wanted, faAnyFile & ~faDirectory, Found) != 0) return String();
  String Name = Found.Name;
  FindClose(Found);
  return ExtractFilePath(Wanted) + Name;
}

// The utility window through which the freeing of components a script freed inside an event waits for the
// message loop: by then no event handler of theirs is on the stack.
class TDeferredFreeWindow : public TObject {
public:
  static constexpr UINT WM_FREEDEFERRED = WM_USER + 1;
  TDeferredFreeWindow() : FHandle(AllocateHWnd(Bind<&TDeferredFreeWindow::WndProc>(this))) {}
  ~TDeferredFreeWindow() override { DeallocateHWnd(FHandle); }
  void Schedule()
  {
    if (FPosted) return;
    FPosted = PostMessageW(FHandle, WM_FREEDEFERRED, 0, 0);
  }

private:
  void WndProc(TMessage& Message)
  {
    if (Message.Msg != WM_FREEDEFERRED) {
      Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    FPosted = false;
    // A form in its modal loop is asked to end it first: the loop's own code still uses the form.
    const bool Waiting = FreeDeferredObjects([](TComponent* Obj) {
      auto* Form = dynamic_cast<TCustomForm*>(Obj);
      if (!Form || !Form->FormState().Contains(fsModal)) return true;
      Form->SetModalResult(mrCancel);
      return false;
    });
    if (Waiting) Schedule();
  }

  HWND FHandle;
  bool FPosted = false;
};
TDeferredFreeWindow* DeferredFreeWindow = nullptr;

void PumpMessages() { Application->ProcessMessages(); }

void AddScreenAndApplication(tobjcollect& Objects)
{
  if (Screen) Objects.Add("Screen", Screen);
  if (Application) Objects.Add("Application", Application);
}

String JoinLines(const std::vector<String>& Lines)
{
  String Text;
  for (const String& Line : Lines) Text += (Text.empty() ? "" : "\r\n") + Line;
  return Text;
}

}  // namespace

namespace {
// Reads the form file into Form (or a new root), compiles its unit and binds the events; a second load
// meanwhile (the compiler lets the application handle messages) is refused.
TComponent* ReadAndBind(const String& FileName, TCustomForm* Form)
{
  if (Loading) throw EInvalidOperation("A form is being loaded: wait until it runs");
  struct TLoadingScope {
    TLoadingScope() { Loading = true; }
    ~TLoadingScope() { Loading = false; }
  } Scope;

  std::vector<String> Names;
  TMemoryStream Binary;
  BinaryFormStream(FileName, Binary);
  TComponent* Root;
  {
    TScriptFormReader Reader(Binary, Names);
    Root = Reader.ReadRootComponent(Form);
  }
  auto* RootForm = dynamic_cast<TCustomForm*>(Root);
  if (RootForm && RootForm->FormStyle() != fsMDIChild) RootForm->SetVisible(false);

  // The components the form owns now: binding adds its handlers to them.
  std::vector<TComponent*> Components{Root};
  for (Integer I = 0; I < Root->ComponentCount(); ++I) Components.push_back(Root->Components(I));
  THalComp* Comp = nullptr;
  if (const String UnitFile = UnitFileOf(FileName); !UnitFile.empty()) {
    Comp = new THalComp(Root);
    Comp->SetFormScript(true);
    Comp->Script()->LoadFromFile(UnitFile);
    Comp->Prepare(String(), nullptr);
    Comp->Runner()->SetCompileOnly(true);
    Comp->Runner()->SetUnitName(ExtractFileName(UnitFile));
    Comp->Run();
  }
  std::vector<String> Problems;
  for (TComponent* Component : Components) BindScriptEvents(Component, Root, Comp, Names, Problems);
  if (!Problems.empty() && ScriptShowMessageHook) ScriptShowMessageHook(JoinLines(Problems));
  return Root;
}
}  // namespace

TComponent* LoadScriptForm(const String& FileName, TCustomForm* Form)
{
  TComponent* Root = ReadAndBind(FileName, Form);
  // OnCreate runs once the load is over: it may run further forms.
  if (auto* RootForm = dynamic_cast<TCustomForm*>(Root)) {
    if (RootForm->OnCreate().Assigned()) {
      // As the class library's OnCreate: an error is reported and the form goes on.
      try {
        RootForm->OnCreate()(RootForm);
      } catch (...) {
        Application->HandleException(RootForm);
      }
    }
    if (!RootForm->OnClose().Assigned()) RootForm->SetOnClose(Bind<&TFormFreer::FormClose>(&FormFreer));
  }
  return Root;
}

Integer RunFormModal(const String& FileName)
{
  std::unique_ptr<TForm> Form(new TForm(Application));
  LoadScriptForm(FileName, Form.get());
  return Form->ShowModal();
}

TCustomForm* RunForm(const String& FileName)
{
  std::unique_ptr<TForm> Form(new TForm(Application));
  LoadScriptForm(FileName, Form.get());
  Form->Show();
  return Form.release();
}

void InitializeScriptForms()
{
  RegisterEventType<TCloseEvent>();
  RegisterEventType<TCloseQueryEvent>();
  RegisterEventType<TMouseEvent>();
  RegisterEventType<TMouseMoveEvent>();
  RegisterEventType<TKeyEvent>();
  RegisterEventType<TKeyPressEvent>();
  RegisterEventType<TDragDropEvent>();
  RegisterEventType<TDragOverEvent>();
  RegisterEventType<TEndDragEvent>();
  RegisterEventType<TStartDragEvent>();
  DeferredFreeWindow = new TDeferredFreeWindow;
  ScheduleDeferredFree = [] { DeferredFreeWindow->Schedule(); };
  AddGlobalScriptObjects = &AddScreenAndApplication;
  ProtectFromScriptFree(Screen);
  ProtectFromScriptFree(Application);
  RunProc = &RunFormModal;
  RunFormHook = [](const String& FileName) { RunForm(FileName); };
  ScriptShowMessageHook = [](const String& Text) { ShowMessage(Text); };
  CompilerProcessMessages = &PumpMessages;
}

void FinalizeScriptForms()
{
  CompilerProcessMessages = nullptr;
  ScriptShowMessageHook = nullptr;
  RunFormHook = nullptr;
  if (RunProc == &RunFormModal) RunProc = nullptr;
  AddGlobalScriptObjects = nullptr;
  ScheduleDeferredFree = nullptr;
  FreeDeferredObjects();
  delete DeferredFreeWindow;
  DeferredFreeWindow = nullptr;
}
