// Real forms through the clipboard: each form file of the fixtures (and of CORVANE_STD_DFM_CORPUS when set)
// is read into a designed form A whose components are all copied; the same file read into B loses all of
// them and takes the copies by a paste. The reference is A as the writer writes it, its components given
// their copies' names and moved as a paste moves them: B must write the same text.
#include "DesignerTesting.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/controls/Clipbrd.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using namespace DesignerTesting;

namespace {

// The components a root writes, in the writer's order: each child after its parent.
class TWriterOrder : public TObject {
  CORVANE_CLASS(TWriterOrder, TObject, "RoundTripTest")
public:
  explicit TWriterOrder(TComponent* ARoot) : Root(ARoot) { Root->GetChildren(Bind<&TWriterOrder::Add>(this), Root); }
  TComponent* Root;
  std::vector<TComponent*> Components;

private:
  void Add(TComponent* Child)
  {
    Components.push_back(Child);
    Child->GetChildren(Bind<&TWriterOrder::Add>(this), Root);
  }
};

}  // namespace

CORVANE_PUBLISHED(TWriterOrder, C) {}

namespace {

// A form file read into a designed form with a designer of its own.
struct TDesigned {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TOCFormDesigner> Designer = std::make_unique<TOCFormDesigner>();

  explicit TDesigned(const String& Binary)
  {
    SetComponentDesigning(Form.get(), true);
    Designer->SetForm(Form.get());
    Form->SetDesigner(Designer.get());
    TStringStream In(Binary);
    TReader Reader(In);
    Reader.OnFindMethod = [this](TReader& R, const String& Name, void*& Address, bool& Error) {
      Designer->FindMethod(R, Name, Address, Error);
    };
    Reader.ReadRootComponent(Form.get());
    Form->SetName("Designed");
    Form->HandleNeeded();  // laid out in its window, as a designed form is
    Form->Realign();
    Designer->SetActive(true);
  }
  ~TDesigned()
  {
    Designer.reset();
    Form.reset();
  }
  String Text()
  {
    TMemoryStream Binary;
    Designer->WriteFormToStream(Binary, false);
    Binary.SetPosition(0);
    TStringStream Out;
    ObjectBinaryToText(Binary, Out);
    return Out.DataString();
  }
};

// The first object's class of a form text, and whether some class of it is not registered.
String MissingClasses(const String& Text)
{
  String Missing;
  size_t At = 0;
  bool Root = true;
  while ((At = Text.find(':', At)) != String::npos) {
    size_t LineStart = Text.rfind('\n', At);
    LineStart = LineStart == String::npos ? 0 : LineStart + 1;
    String Head = Trim(Text.substr(LineStart, At - LineStart));
    size_t End = Text.find_first_of(" \r\n[", At + 2);
    String Class = Text.substr(At + 2, End - At - 2);
    ++At;
    if (Pos("object ", Head) != 1 && Pos("inherited ", Head) != 1 && Pos("inline ", Head) != 1) continue;
    if (Pos("inline ", Head) == 1) return "a frame";
    if (!Root && !GetClass(Class) && Pos(Class, Missing) == 0) Missing += (Missing.empty() ? "" : ", ") + Class;
    Root = false;
  }
  return Missing;
}

std::vector<std::filesystem::path> CorpusFiles()
{
  std::vector<std::filesystem::path> Folders{SourcePath("tests/platform/classes/dfm/dfm-standard")};
  if (const char* Extra = std::getenv("CORVANE_STD_DFM_CORPUS"); Extra && *Extra) Folders.emplace_back(ProgramPath(Extra));
  std::vector<std::filesystem::path> Files;
  for (const auto& Folder : Folders)
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      if (SameText(Entry.path().extension().string(), ".dfm")) Files.push_back(Entry.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

class RoundTrip : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
};

// A's text as a paste into B should leave it: B's names, every pasted control and icon kept inside its new
// parent from the right and the bottom, and none of the form's references to its components (B's Delete
// took them).
String Reference(TDesigned& A, TDesigned& B, String& Failure)
{
  std::vector<TComponent*> Ours = TWriterOrder(A.Form.get()).Components;
  std::vector<TComponent*> Theirs = TWriterOrder(B.Form.get()).Components;
  if (Ours.size() != Theirs.size()) {
    Failure = "A writes " + IntToStr(Integer(Ours.size())) + " components, B " + IntToStr(Integer(Theirs.size()));
    return String();
  }
  for (size_t I = 0; I < Ours.size(); ++I)
    if (Ours[I]->ClassType() != Theirs[I]->ClassType()) {
      Failure = "component " + IntToStr(Integer(I)) + ": " + Ours[I]->ClassName() + " against " + Theirs[I]->ClassName();
      return String();
    }
  // What B's Delete took with it: the form's own references to its components.
  for (PPropInfo Info : GetPropList(A.Form.get(), TTypeKinds{tkClass})) {
    auto* Referred = dynamic_cast<TComponent*>(GetObjectProp(A.Form.get(), Info));
    if (Referred && Referred->Owner() == A.Form.get() && Info->Writable()) SetObjectProp(A.Form.get(), Info, nullptr);
  }
  // Two passes, so that no name is taken twice on the way; a caption that was the name stays as it was,
  // as the copies keep theirs.
  std::vector<std::pair<TComponent*, String>> Captions;
  for (TComponent* C : Ours)
    if (PPropInfo Info = GetPropInfo(C, "Caption")) Captions.push_back({C, GetStrProp(C, Info)});
  for (size_t I = 0; I < Ours.size(); ++I) Ours[I]->SetName("RoundTrip" + IntToStr(Integer(I)));
  for (size_t I = 0; I < Ours.size(); ++I) Ours[I]->SetName(Theirs[I]->Name());
  for (auto& [C, Caption] : Captions) SetStrProp(C, "Caption", Caption);
  // B's designer copied nothing, so its paste moves nothing a grid step; it keeps each control and icon in
  // the form from the right and the bottom.
  TCustomForm* Form = A.Form.get();
  for (Integer I = 0; I < Form->ControlCount(); ++I) {
    TControl* C = Form->Controls(I);
    C->SetBounds(std::min(C->Left(), Form->ClientWidth() - C->Width()),
                 std::min(C->Top(), Form->ClientHeight() - C->Height()), C->Width(), C->Height());
  }
  for (Integer I = 0; I < A.Designer->Icons()->Count(); ++I) {
    auto* Icon = static_cast<TComponentContainer*>(A.Designer->Icons()->Items(I));
    Icon->SetPosition(std::min(Icon->Left(), Form->ClientWidth() - IconSize),
                      std::min(Icon->Top(), Form->ClientHeight() - IconSize));
  }
  return A.Text();
}

TEST_F(RoundTrip, EveryFormCopiedAndPastedWritesWhatItWroteBefore)
{
  std::vector<String> Skipped, Failed;
  Integer Passed = 0, Total = 0;
  for (const auto& File : CorpusFiles()) {
    ++Total;
    const String Name = File.filename().string();
    String Text = ReadFile(File.string());
    String Missing = MissingClasses(Text);
    if (!Missing.empty()) {
      Skipped.push_back(Name + " (" + Missing + ")");
      continue;
    }
    String Binary;
    // An MDI child is read in a frame, as in its program (without one it cannot be made).
    std::unique_ptr<TForm> Frame;
    if (Text.substr(0, Text.find("\n  object ")).find("FormStyle = fsMDIChild") != String::npos) {
      Frame.reset(new TForm(nullptr));
      Frame->SetFormStyle(fsMDIForm);
      Frame->HandleNeeded();
    }
    try {
      TStringStream In(Text);
      TStringStream Out;
      ObjectTextToBinary(In, Out);
      Binary = Out.DataString();
      try {
        TForm Probe(nullptr);
        TStringStream ProbeIn(Binary);
        TReader Reader(ProbeIn);
        Reader.OnFindMethod = [](TReader&, const String&, void*& Address, bool& Error) {
          Address = reinterpret_cast<void*>(std::uintptr_t(1));
          Error = false;
        };
        Reader.ReadRootComponent(&Probe);
      } catch (const EReadError& E) {
        Skipped.push_back(Name + " (its root is no form: " + E.Message() + ")");
        continue;
      }
      TDesigned A(Binary);
      A.Designer->SelectAll();
      const Integer Copied = A.Designer->Selection()->Count();
      if (Copied == 0) {
        Skipped.push_back(Name + " (no components)");
        continue;
      }
      A.Designer->CopySelection();
      const String Copy = A.Designer->SelectionText();
      if (ClipboardBlock().find('\0') != Copy.size() || ClipboardBlock().compare(0, Copy.size(), Copy) != 0) {
        Failed.push_back(Name + ": the clipboard does not hold the text with one zero after it");
        continue;
      }

      TDesigned B(Binary);
      B.Designer->SelectAll();
      B.Designer->DeleteSelection();
      B.Designer->PasteSelection();
      String Failure;
      String Expected = Reference(A, B, Failure);
      if (!Failure.empty()) {
        Failed.push_back(Name + ": " + Failure);
        continue;
      }
      String Got = B.Text();
      if (Got != Expected) {
        size_t At = 0;
        while (At < Got.size() && At < Expected.size() && Got[At] == Expected[At]) ++At;
        size_t From = Expected.rfind('\n', At);
        From = From == String::npos ? 0 : From + 1;
        Failed.push_back(Name + ": B differs at byte " + IntToStr(Integer(At)) + ": expected \"" +
                         Expected.substr(From, 400) + "\"\n  got \"" + Got.substr(From, 400) + "\"");
        continue;
      }
      ++Passed;
    } catch (const Exception& E) {
      Failed.push_back(Name + ": " + E.ClassName() + ": " + E.Message());
    }
  }
  String Report = IntToStr(Passed) + " of " + IntToStr(Total) + " forms copied and pasted";
  for (const String& Line : Skipped) Report += "\n  skipped: " + Line;
  std::printf("%s\n", Report.c_str());
  for (const String& Line : Failed) ADD_FAILURE() << Line;
  EXPECT_GT(Passed, 0);
}

}  // namespace
