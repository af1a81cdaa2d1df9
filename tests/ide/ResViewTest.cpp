// The resource tool as its user meets it, on copies of small libraries the mingw-w64 tools made
// (resfixtures/make.sh): the tree of a library's resources; our reader against the system's; a form opened,
// changed and saved back into the library on both writing roads, the names it stored kept; saves that fail
// (a read-only file, a file held open, each file operation of the save) leaving the file and the modified
// flag; Save As to a form file and unit; Run; the Tools command and the window as the screen shows it.
#include <gtest/gtest.h>

#include "DesignerTesting.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "designer/InspUnit.h"
#include "designer/ocpalet.h"
#include "designer/oinspect.h"
#include "editor/EditorStartup.h"
#include "foundation/OCGen.h"
#include "ide/Environment.h"
#include "ide/MainUnit.h"
#include "ide/ResView.h"
#include "ide/ResWrite.h"
#include "ide/ocL2Designer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/os/ResourceStreams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysPlatform.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/FailingSaveOps.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

using namespace ResWritePE;

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& Path)
{
  std::ifstream In(fs::u8path(Path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::string Utf8(const fs::path& P)
{
  const auto S = P.u8string();
  return std::string(S.begin(), S.end());
}

std::vector<TResource> Resources(const std::string& File)
{
  const std::string B = Bytes(File);
  return ReadResources(reinterpret_cast<const Byte*>(B.data()), B.size());
}

// The bytes of Key in File, by our reader.
std::string ResourceBytes(const std::string& File, const TResKey& Key)
{
  const std::string B = Bytes(File);
  const auto List = ReadResources(reinterpret_cast<const Byte*>(B.data()), B.size());
  const Integer I = FindResource(List, Key);
  return I < 0 ? std::string("(none)") : B.substr(List[I].FileOffset, List[I].Size);
}

TResKey RcData(const char* Name, Word Language = 1033)
{
  TResKey K;
  K.Type.Id = 10;
  K.Name.IsString = true;
  for (const char* C = Name; *C; ++C) K.Name.Name += char16_t(*C);
  K.Language = Language;
  return K;
}

std::vector<String> Texts(TTreeNode* First)
{
  std::vector<String> T;
  for (TTreeNode* N = First; N; N = N->GetNextSibling()) T.push_back(N->Text());
  return T;
}

TTreeNode* Child(TTreeNode* Parent, const String& Text)
{
  for (TTreeNode* N = Parent->GetFirstChild(); N; N = N->GetNextSibling())
    if (N->Text() == Text) return N;
  return nullptr;
}

TTreeNode* TopNode(TFormResources& W, const String& Text)
{
  for (TTreeNode* N = W.TreeResources->Items()->GetFirstNode(); N; N = N->GetNextSibling())
    if (N->Text() == Text) return N;
  return nullptr;
}


// A copy of the probe program in Dir, its form put in as a binary stream by the update API, as a program
// built with the class library carries it.
std::string ProbeCopy(const std::string& Dir)
{
  const std::string To = Dir + "\\probe.exe";
  fs::copy_file(fs::u8path(ProgramPath(RESOURCE_PROBE)), fs::u8path(To));
  TFileStream Text(SourcePath("tests/ide/probe/ResourceProbe.dfm"), fmOpenRead);
  TMemoryStream Binary;
  ObjectTextToBinary(Text, Binary);
  HANDLE Update = BeginUpdateResourceW(fs::u8path(To).c_str(), FALSE);
  EXPECT_NE(Update, nullptr);
  EXPECT_TRUE(UpdateResourceW(Update, MAKEINTRESOURCEW(10), L"TPROBEFORM", 1033, Binary.Memory(), DWORD(Binary.Size())));
  EXPECT_TRUE(EndUpdateResourceW(Update, FALSE));
  return To;
}

// The probe program running: its form's window once it shows, and its button's text and place.
class TRunningProbe {
public:
  explicit TRunningProbe(const std::string& File)
  {
    STARTUPINFOW Start{};
    Start.cb = sizeof Start;
    std::wstring Command = L"\"" + fs::u8path(File).wstring() + L"\"";
    if (!CreateProcessW(nullptr, Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Start, &FProcess))
      return;
    for (int I = 0; I < 300 && !FForm; ++I) {  // the program starts: up to 30 seconds on a loaded machine
      EnumWindows(
          [](HWND Wnd, LPARAM Param) -> BOOL {
            auto& Self = *reinterpret_cast<TRunningProbe*>(Param);
            DWORD Pid = 0;
            GetWindowThreadProcessId(Wnd, &Pid);
            wchar_t Text[64] = {};
            GetWindowTextW(Wnd, Text, 64);
            if (Pid == Self.FProcess.dwProcessId && IsWindowVisible(Wnd) && std::wstring(Text) == L"Resource probe")
              Self.FForm = Wnd;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(this));
      if (!FForm) Sleep(100);
    }
  }
  ~TRunningProbe()
  {
    if (!FProcess.hProcess) return;
    TerminateProcess(FProcess.hProcess, 0);
    WaitForSingleObject(FProcess.hProcess, 10000);
    CloseHandle(FProcess.hProcess);
    CloseHandle(FProcess.hThread);
  }
  HWND Form() const { return FForm; }
  HWND Button() const { return FindWindowExW(FForm, nullptr, nullptr, nullptr); }
  std::wstring ButtonText() const
  {
    wchar_t Text[64] = {};
    GetWindowTextW(Button(), Text, 64);
    return Text;
  }
  POINT ButtonPlace() const
  {
    RECT R;
    GetWindowRect(Button(), &R);
    POINT P{R.left, R.top};
    ScreenToClient(FForm, &P);
    return P;
  }

private:
  PROCESS_INFORMATION FProcess{};
  HWND FForm = nullptr;
};

class ResourceTool : public ::testing::Test {
protected:
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), EditorUnits(), DesignerUnits(),
                      InspectorUnits()};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::string Dir = ScratchDir();
  std::unique_ptr<TCorvaneReport2> M = std::make_unique<TCorvaneReport2>(nullptr);
  Integer Platform = Win32Platform;

  void TearDown() override
  {
    Win32Platform = Platform;
    for (size_t I = 0; I < M->Documents().size() * 2; ++I) Answers.Answer(mrNo);
    M->CloseAll();
    M.reset();
    for (Integer I = Screen->FormCount() - 1; I >= 0; --I)
      if (auto* W = dynamic_cast<TFormResources*>(Screen->Forms(I))) delete W;
    Application->ProcessMessages();
  }

  // A copy of a test library in this test's folder.
  std::string Copy(const char* Fixture, const char* As)
  {
    const std::string To = Dir + "\\" + As;
    fs::copy_file(fs::u8path(SourcePath(std::string("tests/ide/resfixtures/") + Fixture)), fs::u8path(To));
    return To;
  }

  // The form stored as Name in File opened from a new resource window: its designer.
  TResourceDesigner* Open(const std::string& File, const char* Name)
  {
    TFormResources* W = ShowResourceWindow(File);
    TTreeNode* Node = Child(TopNode(*W, "RCDATA"), Name);
    EXPECT_NE(Node, nullptr);
    if (!Node) return nullptr;
    W->TreeResources->SetSelected(Node);
    W->OpenSelected();
    for (TOCFormDesigner* D : M->Documents())
      if (auto* R = dynamic_cast<TResourceDesigner*>(D); R && R->ResourceInfo.ResName == Name) return R;
    return nullptr;
  }

  void SaveRealForms(Integer Road);

  // A button placed on the form, captioned and moved as the user would.
  void Change(TResourceDesigner& D, const String& Caption)
  {
    D.InsertComponentAtCenter("TButton");
    auto* Button = static_cast<TButton*>(D.DesignedForm()->FindComponent("Button1"));
    ASSERT_NE(Button, nullptr);
    Button->SetCaption(Caption);
    Button->SetLeft(Button->Left() + 16);
    D.Modified();
  }
};

TEST_F(ResourceTool, TheTreeListsTypesSortedTheFormsOpen)
{
  const std::string File = Copy("res64.dll", "probe.dll");
  TFormResources* W = ShowResourceWindow(File);
  EXPECT_EQ(W->Caption(), File);
  EXPECT_TRUE(W->Visible());
  EXPECT_EQ(Texts(W->TreeResources->Items()->GetFirstNode()), (std::vector<String>{"BITMAP", "RCDATA", "STRING", "TYPED"}));
  TTreeNode* RcDataNode = TopNode(*W, "RCDATA");
  EXPECT_TRUE(RcDataNode->Expanded());
  EXPECT_FALSE(TopNode(*W, "BITMAP")->Expanded());
  EXPECT_EQ(Texts(RcDataNode->GetFirstChild()), (std::vector<String>{"#42", "PLAIN", "TFORM1", "TPROBEFORM"}));
  // A name in two languages: a child for each, and only those open.
  TTreeNode* Plain = Child(RcDataNode, "PLAIN");
  EXPECT_EQ(Texts(Plain->GetFirstChild()), (std::vector<String>{"1031", "1033"}));
  EXPECT_EQ(W->KeyOf(Plain), nullptr);
  EXPECT_EQ(W->KeyOf(RcDataNode), nullptr);
  ASSERT_NE(W->KeyOf(Child(Plain, "1031")), nullptr);
  EXPECT_EQ(*W->KeyOf(Child(Plain, "1031")), RcData("PLAIN", 1031));
  // The string-named type with its string-named resource.
  EXPECT_EQ(Texts(TopNode(*W, "TYPED")->GetFirstChild()), std::vector<String>{"MYTYPE"});
}

// Our reader lists what the system's functions list, with the same bytes: the test libraries of both kinds
// and this test program itself.
TEST_F(ResourceTool, OurReaderEqualsTheSystems)
{
  wchar_t Self[MAX_PATH];
  GetModuleFileNameW(nullptr, Self, MAX_PATH);
  for (const std::string& File : std::vector<std::string>{Copy("res32.dll", "a.dll"), Copy("res64.dll", "b.dll"),
                                                          Copy("res32reloc.dll", "c.dll"), Utf8(Self)}) {
    SCOPED_TRACE(File);
    TResourceModule Module(File);
    ASSERT_NE(Module.Handle(), nullptr);
    const std::vector<TResKey> Api = ModuleResources(Module.Handle());
    const std::vector<TResource> Ours = Resources(File);
    ASSERT_EQ(Api.size(), Ours.size());
    ASSERT_GT(Ours.size(), 3u);
    const std::string B = Bytes(File);
    for (const TResKey& K : Api) {
      const Integer I = FindResource(Ours, K);
      ASSERT_GE(I, 0) << ResourceTypeText(K.Type) << "/" << ResourceNameText(K.Name);
      std::wstring T, N;
      TResourceStream Stream(Module.Handle(), ResourceIdArg(K.Name, N), ResourceIdArg(K.Type, T), K.Language, "");
      ASSERT_EQ(Stream.Size(), Int64(Ours[I].Size));
      EXPECT_EQ(std::memcmp(Stream.Memory(), B.data() + Ours[I].FileOffset, Ours[I].Size), 0);
    }
  }
}

TEST_F(ResourceTool, ATextFileIsNoModuleAndABitmapNoForm)
{
  const std::string Text = Copy("notpe.txt", "notes.exe");
  try {
    ShowResourceWindow(Text);
    ADD_FAILURE() << "listed";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Can't open module " + Text + "\r\nError code : 193");
  }
  for (Integer I = 0; I < Screen->FormCount(); ++I) EXPECT_EQ(dynamic_cast<TFormResources*>(Screen->Forms(I)), nullptr);

  TFormResources* W = ShowResourceWindow(Copy("res64.dll", "probe.dll"));
  W->TreeResources->SetSelected(TopNode(*W, "BITMAP"));
  W->OpenSelected();  // a type: nothing
  EXPECT_TRUE(Answers.Questions().empty());
  W->TreeResources->SetSelected(TopNode(*W, "BITMAP")->GetFirstChild());
  Answers.Answer(IDOK);
  W->OpenSelected();
  ASSERT_EQ(Answers.Questions().size(), 1u);
  EXPECT_EQ(Answers.Questions()[0].Text, "This version of Resource Velmor edits only forms");
  EXPECT_TRUE(M->Documents().empty());
}

// The scenario on both roads: the form opened, a button placed, captioned and moved, saved; the library holds
// the new stream, its backup the old library, every other resource its bytes; the same save again is the
// same file; reopened, the button is there.
TEST_F(ResourceTool, AFormIsSavedBackIntoTheLibraryOnBothRoads)
{
  for (Integer Road : {2, 1}) {
    SCOPED_TRACE(Road == 2 ? "update API" : "our rewrite");
    Win32Platform = Road;
    const std::string File = Copy("res64.dll", Road == 2 ? "api.dll" : "ours.dll");
    const std::string Old = Bytes(File);
    TResourceDesigner* D = Open(File, "TFORM1");
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->BaseFileName(), "[" + File + "]\\TFORM1");
    EXPECT_EQ(D->DesignedForm()->Name(), "Form1");
    EXPECT_FALSE(D->GetModified());
    Change(*D, "Start");
    Answers.Answer(IDYES);  // a button, which the stored form had none of
    EXPECT_TRUE(M->SaveDocument());
    EXPECT_FALSE(D->GetModified());
    TMemoryStream Expected;
    D->WriteResourceStream(Expected);
    const std::string Stream(static_cast<const char*>(Expected.Memory()), size_t(Expected.Size()));
    EXPECT_EQ(ResourceBytes(File, RcData("TFORM1")), Stream);
    EXPECT_EQ(Stream.substr(0, 12), std::string("TPF0\x06TFORM1\x05", 12));  // the stored class and name
    EXPECT_EQ(Bytes(ChangeFileExt(File, ".~dl")), Old);
    // Every other resource as it was, and no second language beside the stored one.
    const auto Before = ReadResources(reinterpret_cast<const Byte*>(Old.data()), Old.size());
    const auto After = Resources(File);
    ASSERT_EQ(After.size(), Before.size());
    for (const TResource& R : Before)
      if (!(R.Key == RcData("TFORM1"))) EXPECT_EQ(ResourceBytes(File, R.Key), Old.substr(R.FileOffset, R.Size));
    const std::string Saved = Bytes(File);
    D->Modified();
    EXPECT_TRUE(M->SaveDocument());
    EXPECT_EQ(Bytes(File), Saved);
    // Opened again: the button as it was saved.
    EXPECT_TRUE(M->CloseAll());
    Application->ProcessMessages();
    TResourceDesigner* Again = Open(File, "TFORM1");
    ASSERT_NE(Again, nullptr);
    auto* Button = dynamic_cast<TButton*>(Again->DesignedForm()->FindComponent("Button1"));
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->Caption(), "Start");
    EXPECT_TRUE(M->CloseAll());
    Application->ProcessMessages();  // the closed forms go
  }
}

// Opened beside a form of the same name, the form is Form1_1 in the designer, yet the library gets the
// names it stored; opened again from the tree, the open one comes forward.
TEST_F(ResourceTool, TheStoredNamesAreKept)
{
  Win32Platform = 1;
  auto Other = std::make_unique<TForm>(nullptr);
  Other->SetName("Form1");
  const std::string File = Copy("res32.dll", "probe.dll");
  TResourceDesigner* D = Open(File, "TFORM1");
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->DesignedForm()->Name(), "Form1_1");
  Change(*D, "Start");
  Answers.Answer(IDYES);
  EXPECT_TRUE(M->SaveDocument());
  EXPECT_EQ(ResourceBytes(File, RcData("TFORM1")).substr(0, 12), std::string("TPF0\x06TFORM1\x05", 12) );
  EXPECT_EQ(ResourceBytes(File, RcData("TFORM1")).substr(12, 5), "Form1");
  EXPECT_EQ(Open(File, "TFORM1"), D);
  EXPECT_EQ(M->Documents().size(), 1u);
}

// A save that cannot be made says so, and the library, its backup and the modified flag stay as they were.
TEST_F(ResourceTool, AFailedSaveLeavesTheFileAndTheFlag)
{
  Win32Platform = 1;
  const std::string File = Copy("res64.dll", "probe.dll");
  const std::string Old = Bytes(File);
  TResourceDesigner* D = Open(File, "TPROBEFORM");
  ASSERT_NE(D, nullptr);
  Change(*D, "Start");
  auto ExpectUnsaved = [&](const String& Message) {
    try {
      M->SaveDocument();
      ADD_FAILURE() << "saved";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Message);
    }
    EXPECT_EQ(Bytes(File), Old);
    EXPECT_TRUE(D->GetModified());
    std::vector<std::string> Left;
    for (const auto& E : fs::directory_iterator(fs::u8path(Dir))) Left.push_back(Utf8(E.path().filename()));
    EXPECT_EQ(Left, std::vector<std::string>{"probe.dll"});
  };
  // A class the stored form lacked: the user is asked, and No keeps the file.
  Answers.Answer(IDNO);
  EXPECT_THROW(M->SaveDocument(), EAbort);
  ASSERT_EQ(Answers.Questions().size(), 1u);
  EXPECT_NE(Answers.Questions()[0].Text.find("(TButton)"), String::npos) << Answers.Questions()[0].Text;
  EXPECT_EQ(Bytes(File), Old);
  EXPECT_TRUE(D->GetModified());
  Answers.Answer(IDYES);  // asked once more, then known
  SetFileAttributesW(fs::u8path(File).c_str(), FILE_ATTRIBUTE_READONLY);
  ExpectUnsaved("Can't open file for writing\r\nError code : 5");
  SetFileAttributesW(fs::u8path(File).c_str(), FILE_ATTRIBUTE_NORMAL);
  {
    // As a running program's image is held: read, shared for reading only.
    HANDLE Held = CreateFileW(fs::u8path(File).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);
    TScopeExit Close([&] { CloseHandle(Held); });
    ExpectUnsaved("Can't open file for writing\r\nError code : 32");
  }
  for (Integer Road : {1, 2}) {
    Win32Platform = Road;
    for (int N = 1;; ++N) {
      SCOPED_TRACE("road " + std::to_string(Road) + ", operation " + std::to_string(N));
      TFailingOps Ops(N);
      try {
        M->SaveDocument();
      } catch (const Exception& E) {
        ASSERT_FALSE(Ops.Failed.empty()) << E.Message();
        EXPECT_NE(E.Message().find("probe.dll"), String::npos) << E.Message();
        EXPECT_EQ(Bytes(File), Old);
        EXPECT_TRUE(D->GetModified());
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::u8path(Dir)), fs::directory_iterator()), 1);  // no scratch
        continue;
      }
      EXPECT_TRUE(Ops.Failed.empty());
      break;
    }
    EXPECT_FALSE(D->GetModified());
    EXPECT_EQ(Bytes(ChangeFileExt(File, ".~dl")), Old);
    fs::remove(fs::u8path(File));
    fs::rename(fs::u8path(ChangeFileExt(File, ".~dl")), fs::u8path(File));
    D->Modified();
  }
}

// Save As proposes frm + the form's name, writes the form file and a unit, and leaves the resource as
// unsaved as it was: the next Save goes into the library again. Run does not apply to it.
TEST_F(ResourceTool, SaveAsExportsAndSaveGoesBackToTheLibrary)
{
  Win32Platform = 1;
  const std::string File = Copy("res64.dll", "probe.dll");
  TResourceDesigner* D = Open(File, "TFORM1");
  ASSERT_NE(D, nullptr);
  Change(*D, "Start");
  Answers.AcceptDialog<TFileQuestion>([&](TFileQuestion& Q) {
    EXPECT_EQ(ExtractFileName(Q.FileName), "frmForm1.dfm");
    Q.FileName = Dir + "\\frmForm1.dfm";
    Q.Files = {Q.FileName};
  });
  M->SaveDocumentAs();
  EXPECT_NE(Bytes(Dir + "\\frmForm1.dfm").find("Start"), std::string::npos);
  const std::string Unit = Bytes(Dir + "\\frmForm1.pas");
  EXPECT_NE(Unit.find("unit frmForm1;"), std::string::npos) << Unit;
  EXPECT_NE(Unit.find("Button1: TButton;"), std::string::npos) << Unit;
  EXPECT_TRUE(D->GetModified());
  EXPECT_EQ(D->BaseFileName(), "[" + File + "]\\TFORM1");
  Answers.Answer(IDYES);
  EXPECT_TRUE(M->SaveDocument());
  EXPECT_NE(ResourceBytes(File, RcData("TFORM1")).find("Start"), std::string::npos);
  EXPECT_FALSE(D->GetModified());

  Answers.Answer(IDOK);
  M->RunDocument();
  ASSERT_FALSE(Answers.Questions().empty());
  EXPECT_NE(Answers.Questions().back().Text.find("Run does not apply"), String::npos);
  EXPECT_EQ(M->Documents().size(), 1u);
}

// The user's story on the probe program, by both roads: its form's button captioned Start and moved 16
// pixels, saved; started, the program shows Start at the new place; while it runs, a save is refused with
// the error line, the program and the modified flag as they were.
TEST_F(ResourceTool, TheProgramShowsWhatWasSaved)
{
  for (Integer Road : {2, 1}) {
    SCOPED_TRACE(Road == 2 ? "update API" : "our rewrite");
    Win32Platform = Road;
    const std::string Probe = ProbeCopy(ScratchDir());
    TResourceDesigner* D = Open(Probe, "TPROBEFORM");
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->DesignedForm()->Name(), "ProbeForm");
    auto* Button = dynamic_cast<TButton*>(D->DesignedForm()->FindComponent("Button1"));
    ASSERT_NE(Button, nullptr);
    Button->SetCaption("Start");
    Button->SetLeft(Button->Left() + 16);
    D->Modified();
    EXPECT_TRUE(M->SaveDocument());
    {
      TRunningProbe Running(Probe);
      ASSERT_NE(Running.Form(), nullptr);
      EXPECT_EQ(Running.ButtonText(), L"Start");
      EXPECT_EQ(Running.ButtonPlace().x, 40);
      EXPECT_EQ(Running.ButtonPlace().y, 40);
      const std::string Before = Bytes(Probe);
      Button->SetCaption("Later");
      D->Modified();
      try {
        M->SaveDocument();
        ADD_FAILURE() << "saved into the running program";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Can't open file for writing\r\nError code : 32");
      }
      EXPECT_EQ(Bytes(Probe), Before);
      EXPECT_TRUE(D->GetModified());
    }
    Answers.Answer(mrNo);
    EXPECT_TRUE(M->CloseAll());
    Application->ProcessMessages();
  }
}

// Real forms stored in a library by the update API, each opened with the tool and saved by Road: the library
// holds our writer's stream for the form, a second save gives the same file, every other resource keeps its
// bytes.
void ResourceTool::SaveRealForms(Integer Road)
{
  std::vector<std::pair<String, String>> Forms;  // resource name, binary stream
  for (const auto& File : DesignerTesting::RealFormFiles({"tests/platform/classes/dfm/dfm-standard"})) {
    String Binary;
    try {
      if (DesignerTesting::DesignableForm(File, Binary).empty())
        Forms.emplace_back("F" + std::to_string(Forms.size()), Binary);
    } catch (const Exception&) {  // a form this test program cannot make outside a designer (an MDI child)
    }
  }
  ASSERT_GT(Forms.size(), 10u);
  {
    Win32Platform = Road;
    const std::string Lib = Copy("res64.dll", Road == 2 ? "forms-api.dll" : "forms-ours.dll");
    {
      HANDLE Update = BeginUpdateResourceW(fs::u8path(Lib).c_str(), FALSE);
      ASSERT_NE(Update, nullptr);
      for (const auto& [Name, Binary] : Forms) {
        const std::wstring W(Name.begin(), Name.end());
        ASSERT_TRUE(UpdateResourceW(Update, MAKEINTRESOURCEW(10), W.c_str(), 1033, const_cast<char*>(Binary.data()),
                                    DWORD(Binary.size())));
      }
      ASSERT_TRUE(EndUpdateResourceW(Update, FALSE));
    }
    for (const auto& [Name, Binary] : Forms) {
      SCOPED_TRACE(Name);
      const std::string Before = Bytes(Lib);
      TResourceDesigner* D = Open(Lib, Name.c_str());
      ASSERT_NE(D, nullptr);
      EXPECT_TRUE(M->SaveDocument());
      TMemoryStream Expected;
      D->WriteResourceStream(Expected);
      const TResKey Key = RcData(Name.c_str());
      EXPECT_EQ(ResourceBytes(Lib, Key), std::string(static_cast<const char*>(Expected.Memory()), size_t(Expected.Size())));
      const auto Old = ReadResources(reinterpret_cast<const Byte*>(Before.data()), Before.size());
      ASSERT_EQ(Resources(Lib).size(), Old.size());
      for (const TResource& R : Old)
        if (!(R.Key == Key)) EXPECT_EQ(ResourceBytes(Lib, R.Key), Before.substr(R.FileOffset, R.Size));
      const std::string Saved = Bytes(Lib);
      EXPECT_TRUE(M->SaveDocument());
      EXPECT_EQ(Bytes(Lib), Saved);
      EXPECT_TRUE(M->CloseAll());
      Application->ProcessMessages();
    }
  }
}

TEST_F(ResourceTool, RealFormsAreSavedUnchangedByTheUpdateApi) { SaveRealForms(2); }
TEST_F(ResourceTool, RealFormsAreSavedUnchangedByOurRewrite) { SaveRealForms(1); }

// Bad input to the writer, on both roads: a clear error, the file as it was, nothing left beside it.
TEST_F(ResourceTool, TheWriterRefusesBadFilesAndLeavesThem)
{
  const std::string Good = Bytes(SourcePath("tests/ide/resfixtures/res64.dll"));
  struct TCase {
    const char* What;
    std::string File;
    Integer Road;
    const char* Message;
  };
  const String Invalid = "Invalid file format\r\nError code : 193";
  const std::vector<TCase> Cases = {
      {"a text file", Bytes(SourcePath("tests/ide/resfixtures/notpe.txt")), 2, nullptr},
      {"cut in its resources", Good.substr(0, Good.size() - 200), 2, nullptr},
      {"cut in its headers", Good.substr(0, 300), 1, nullptr},
      {"data appended", Good + std::string(700, 'x'), 1,
       "Can't rewrite the resources of this file: data follows its resource section\r\nError code : 193"},
      {"a section after its resources", Bytes(SourcePath("tests/ide/resfixtures/res32reloc.dll")), 1,
       "Can't rewrite the resources of this file: its resource section is not the last section\r\nError code : 193"},
  };
  const std::string Form = "TPF0\x06TFORM1\x05Form1\x00\x00";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Win32Platform = C.Road;
    const std::string Folder = ScratchDir(), File = Folder + "\\bad.dll";
    std::ofstream(fs::u8path(File), std::ios::binary) << C.File;
    try {
      WriteResource(File, RcData("TFORM1"), Form.data(), Integer(Form.size()));
      ADD_FAILURE() << "written";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message ? String(C.Message) : Invalid);
    }
    EXPECT_EQ(Bytes(File), C.File);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::u8path(Folder)), fs::directory_iterator()), 1);
  }
  // A key the file lacks, by its language: not found, on either road.
  for (Integer Road : {2, 1}) {
    Win32Platform = Road;
    const std::string File = Copy("res64.dll", Road == 2 ? "lang-api.dll" : "lang-ours.dll");
    try {
      WriteResource(File, RcData("TFORM1", 1031), Form.data(), Integer(Form.size()));
      ADD_FAILURE() << "written";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Resource not found\r\nError code : 1814");
    }
    EXPECT_EQ(Bytes(File), Good);
  }
}

// The Tools command asks for the file and shows its window, which looks as reviewed.
TEST(ResourceToolWindow, TheToolsCommandShowsTheTree)
{
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  auto Units = StartEnvironmentUnits();
  TMainForm* Main = StartEnvironment({});
  ASSERT_NE(Main, nullptr);
  // A fixed place, for the caption the screenshot shows.
  const std::string File = GetTempDir() + "corvane-resview\\probe.dll";
  fs::create_directories(fs::u8path(ExtractFileDir(File)));
  fs::copy_file(fs::u8path(SourcePath("tests/ide/resfixtures/res64.dll")), fs::u8path(File),
                fs::copy_options::overwrite_existing);
  EXPECT_TRUE(Main->Item("&Resource Velmor")->Enabled());
  Answers.AnswerFiles({File});
  Main->Execute("&Resource Velmor");
  TFormResources* W = nullptr;
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (auto* F = dynamic_cast<TFormResources*>(Screen->Forms(I))) W = F;
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Caption(), File);
  W->SetBounds(40, 220, 281, 320);  // below the main window
  W->TreeResources->SetSelected(Child(TopNode(*W, "RCDATA"), "TFORM1"));
  const auto Shot = Screenshots::SettledCapture(W);
  EXPECT_EQ(Screenshots::CompareWithReference(W, Shot, SourcePath("tests/ide/shots/ResourceWindow.bmp")), "");

  // By real input: Enter on the bitmap says it is no form; a double-click on TFORM1 opens it in the designer.
  using namespace WidgetsTesting;
  ASSERT_TRUE(ShowActive(W));
  W->TreeResources->SetFocus();
  W->TreeResources->SetSelected(TopNode(*W, "BITMAP")->GetFirstChild());
  Answers.Answer(IDOK);
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, true);
  ASSERT_TRUE(PumpUntil([&] { return Answers.Pending() == 0; }));
  EXPECT_EQ(Answers.Questions().back().Text, "This version of Resource Velmor edits only forms");
  TTreeNode* Form1 = Child(TopNode(*W, "RCDATA"), "TFORM1");
  RECT Item{};
  *reinterpret_cast<HTREEITEM*>(&Item) = Form1->ItemId();
  ASSERT_TRUE(SendMessageW(W->TreeResources->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&Item)));
  POINT At{(Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2};
  ClientToScreen(W->TreeResources->Handle(), &At);
  for (int Click = 0; Click < 2; ++Click) MouseButtonAt(TPoint{At.x, At.y}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return Main->DocumentManager->Documents().size() == 1; }))
      << "selected: " << (W->TreeResources->Selected() ? W->TreeResources->Selected()->Text() : "none") << " at "
      << At.x << "," << At.y;
  auto* D = dynamic_cast<TResourceDesigner*>(Main->DocumentManager->Documents()[0]);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->ResourceInfo.Key, RcData("TFORM1"));
  EXPECT_TRUE(IsWindowVisible(D->DesignedForm()->Handle()));
  delete W;
  EXPECT_TRUE(Main->CloseQuery());
  delete Main;
  Application->ProcessMessages();
}

}  // namespace
