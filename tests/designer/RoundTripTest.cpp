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

class RoundTrip : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
};

// A's text as a paste into B should leave it: B's names, every pasted control and icon kept inside its new
// parent from the right and the bottom, and none of the form's references to its components (B's Delete
// took them).
String Reference(TDesignedFile& A, TDesignedFile& B, String& Failure)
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
  for (const auto& File : RealFormFiles({"tests/platform/classes/dfm/dfm-standard"})) {
    ++Total;
    const String Name = File.filename().string();
    String Binary;
    // An MDI child is read in a frame, as in its program (without one it cannot be made).
    std::unique_ptr<TForm> Frame;
    const String Text = ReadFile(File.string());
    if (Text.substr(0, Text.find("\n  object ")).find("FormStyle = fsMDIChild") != String::npos) {
      Frame.reset(new TForm(nullptr));
      Frame->SetFormStyle(fsMDIForm);
      Frame->HandleNeeded();
    }
    try {
      if (String Why = DesignableForm(File, Binary); !Why.empty()) {
        Skipped.push_back(Name + " (" + Why + ")");
        continue;
      }
      TDesignedFile A(Binary);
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

      TDesignedFile B(Binary);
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
