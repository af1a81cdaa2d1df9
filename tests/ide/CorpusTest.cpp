// Real form files of the standard classes (the fixtures' dfm-standard folder, and the folder
// CORVANE_STD_DFM_CORPUS names when set) opened as documents, as from the command line, with no question
// asked, and saved: the file written equals the original read into a plain form and written by the class
// library's writer (the class "T" + the form's name, the handlers as they were stored). Each failing file
// is named with its first difference. The data-access units run, as in the environment, so the data forms
// load too; a reference into another module, which is not loaded, is saved as the file has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "designer/InspUnit.h"
#include "editor/EditorStartup.h"
#include "foundation/OCGen.h"
#include "ide/ocL2Designer.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/db/DBStartup.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

String Unix(String S)
{
  S.erase(std::remove(S.begin(), S.end(), '\r'), S.end());
  return S;
}

// A form file's text, a binary one converted.
String FormText(const String& Data)
{
  if (Data.empty() || (Data[0] != char(0xFF) && Data.compare(0, 4, "TPF0") != 0)) return Unix(Data);
  TStringStream In(Data), Out("");
  if (Data[0] == char(0xFF)) ObjectResourceToText(In, Out);
  else ObjectBinaryToText(In, Out);
  return Unix(Out.DataString());
}

// Text read into a plain TForm of class "T" + the form's name, its handlers kept by name, and written back
// by the class library's writer.
String PlainlyWritten(const String& Text)
{
  std::vector<String> Handlers;
  TStringStream In(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(In, Binary);
  Binary.SetPosition(0);
  std::unique_ptr<TForm> Form(new TForm(nullptr));
  std::unique_ptr<TMetaClass> Own;
  TReader Reader(Binary);
  Reader.OnFindMethod = [&](TReader&, const String& Name, void*& Address, bool& Error) {
    auto It = std::find(Handlers.begin(), Handlers.end(), Name);
    if (It == Handlers.end()) It = Handlers.insert(Handlers.end(), Name);
    Address = reinterpret_cast<void*>(std::uintptr_t(It - Handlers.begin() + 1));
    Error = false;
  };
  Reader.ReadRootComponent(Form.get());
  Own = CopyClass(TForm::StaticClass(), "T" + Form->Name());
  Form->SetClassType(Own.get());
  TMemoryStream Written;
  {
    TWriter Writer(Written);
    Writer.OnGetMethodName = [&](TWriter&, const TMethod& Method, String& Name) {
      auto Number = reinterpret_cast<std::uintptr_t>(Method.Code);
      if (Number >= 1 && Number <= Handlers.size()) Name = Handlers[Number - 1];
    };
    Writer.WriteDescendent(Form.get(), nullptr);
  }
  Written.SetPosition(0);
  TStringStream Out("");
  ObjectBinaryToText(Written, Out);
  Form.reset();
  return Unix(Out.DataString());
}

String FirstDifference(const String& A, const String& B)
{
  const size_t At = size_t(std::mismatch(A.begin(), A.begin() + std::ptrdiff_t(std::min(A.size(), B.size())), B.begin()).first - A.begin());
  const size_t Line = size_t(std::count(A.begin(), A.begin() + std::ptrdiff_t(At), '\n')) + 1;
  const size_t From = A.rfind('\n', At == 0 ? 0 : At - 1);
  auto LineAt = [](const String& T, size_t Start) {
    Start = Start == String::npos ? 0 : Start + 1;
    return T.substr(Start, T.find('\n', Start) - Start);
  };
  return "line " + std::to_string(Line) + ": saved \"" + LineAt(A, From) + "\", expected \"" + LineAt(B, From) + "\"";
}

// The lines of Text whose value names a component by its module's name and its own ("X = Module.Name").
std::vector<String> ReferencesByPath(const String& Text)
{
  std::vector<String> Lines;
  for (size_t Start = 0; Start < Text.size();) {
    size_t End = Text.find('\n', Start);
    if (End == String::npos) End = Text.size();
    const String Line = Text.substr(Start, End - Start);
    Start = End + 1;
    const size_t Eq = Line.find(" = ");
    if (Eq == String::npos) continue;
    const String Value = Line.substr(Eq + 3);
    const bool Ident = !Value.empty() && (std::isalpha(Byte(Value[0])) || Value[0] == '_') &&
                       std::all_of(Value.begin(), Value.end(), [](char C) { return std::isalnum(Byte(C)) || C == '_' || C == '.'; });
    if (Ident && Value.find('.') != String::npos) Lines.push_back(Line);
  }
  return Lines;
}

TEST(DocumentCorpus, StandardFormFilesOpenWithoutQuestionsAndSaveAsTheWriterWritesThem)
{
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), DbUnits(), FoundationUnits(), EditorUnits(),
                      DesignerUnits(), InspectorUnits()};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  const std::string Dir = ScratchDir();
  auto M = std::make_unique<TCorvaneReport2>(nullptr);

  std::vector<fs::path> Folders{SourcePath("tests/platform/classes/dfm/dfm-standard")};
  if (const char* Extra = std::getenv("CORVANE_STD_DFM_CORPUS"); Extra && *Extra) Folders.push_back(ProgramPath(Extra));
  std::vector<String> Failures, Skipped;
  int Saved = 0, References = 0;
  for (const fs::path& Folder : Folders) {
    std::vector<fs::path> Files;
    for (const auto& Entry : fs::directory_iterator(Folder))
      if (SameText(Entry.path().extension().string(), ".dfm")) Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    for (const fs::path& File : Files) {
      const String Name = File.filename().string(), Original = Bytes(File);
      String Expected;
      try {
        Expected = PlainlyWritten(FormText(Original));
      } catch (const Exception& E) {
        Skipped.push_back(Name + " (" + E.Message() + ")");  // classes this environment does not register
        continue;
      }
      const std::string Copy = Dir + "\\" + File.filename().string();
      std::ofstream(fs::u8path(Copy), std::ios::binary) << Original;
      const size_t Asked = Answers.Questions().size();
      try {
        TCustomForm* Form = M->OpenFile(Copy);
        TOCFormDesigner* D = M->DocumentOf(Form);
        D->SetModified(true);
        D->Save();
        const String Written = FormText(Bytes(fs::u8path(Copy)));
        if (Written != Expected) Failures.push_back(Name + ": " + FirstDifference(Written, Expected));
        else ++Saved;
        for (const String& Line : ReferencesByPath(FormText(Original))) {
          ++References;
          if (Written.find(Line + "\n") == String::npos) Failures.push_back(Name + ": lost \"" + Line + "\"");
        }
      } catch (const Exception& E) {
        Failures.push_back(Name + ": " + E.ClassName() + ": " + E.Message());
      }
      if (Answers.Questions().size() != Asked) Failures.push_back(Name + ": asked \"" + Answers.Questions().back().Text + "\"");
      for (size_t I = 0; I < M->Documents().size(); ++I) Answers.Answer(mrNo);
      M->CloseAll();
      Application->ProcessMessages();
    }
  }
  // An owner-drawn combo box of fixed item height takes the height the system gives it once its window is
  // made: under Wine one pixel less than the file's.
  const String Known = "jvcl_run_JvPainterQBForm.dfm: line 31: saved \"    Height = 21\", expected \"    Height = 22\"";
  for (const String& F : Failures)
    if (F != Known) ADD_FAILURE() << F;
  EXPECT_GE(Saved, 30);
  EXPECT_GT(References, 0) << "no reference into another module in the forms";
  String Report = std::to_string(Saved) + " forms saved as written, " + std::to_string(References) +
                  " references by module kept; skipped:";
  for (const String& S : Skipped) Report += "\n  " + S;
  std::printf("%s\n", Report.c_str());
  M.reset();
  Application->ProcessMessages();
}

}  // namespace
