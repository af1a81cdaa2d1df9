#pragma once
// What the image list, tree view and list view tests share: the units running with the widgets', no
// human to answer, a form to put the controls on, form text read into a plain TForm and written back, and
// what the tests of real form files use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WidgetsTesting.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/TestSupport.h"

namespace ComCtrlsTesting {

class TComCtrlsFixture : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};

  // A hidden form of W x H client pixels, freed with the fixture.
  TForm* NewForm(Integer W = 320, Integer H = 240)
  {
    FForm.reset(new TForm(nullptr));
    FForm->SetClientWidth(W);
    FForm->SetClientHeight(H);
    FForm->SetLeft(40);
    FForm->SetTop(40);
    return FForm.get();
  }
  std::unique_ptr<TForm> FForm;
};

using WidgetsTesting::ReadFile;

// Form text with its events bound by name only: a handler name read becomes a handler number (which is
// never called) and is written back as the same name.
class TFormText {
public:
  // Reads Text (a form file's text) into Root, a plain TForm (or another root).
  void Read(const String& Text, TComponent* Root)
  {
    TStringStream In(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(In, Binary);
    Binary.SetPosition(0);
    TReader Reader(Binary);
    Reader.OnFindMethod = [this](TReader&, const String& Name, void*& Address, bool& Error) {
      auto It = std::find(FNames.begin(), FNames.end(), Name);
      if (It == FNames.end()) It = FNames.insert(FNames.end(), Name);
      Address = reinterpret_cast<void*>(std::uintptr_t(It - FNames.begin() + 1));
      Error = false;
    };
    Reader.ReadRootComponent(Root);
  }
  // The text of Root as the class library writes it.
  String Write(TComponent* Root)
  {
    TMemoryStream Binary;
    {
      TWriter Writer(Binary);
      Writer.OnGetMethodName = [this](TWriter&, const TMethod& Method, String& Name) {
        auto Number = reinterpret_cast<std::uintptr_t>(Method.Code);
        if (Number >= 1 && Number <= FNames.size()) Name = FNames[Number - 1];
      };
      Writer.WriteDescendent(Root, nullptr);
    }
    Binary.SetPosition(0);
    TStringStream Text;
    ObjectBinaryToText(Binary, Text);
    return Text.DataString();
  }

private:
  std::vector<String> FNames;
};

using WidgetsTesting::Unix;
using WidgetsTesting::FixtureText;

// Where two texts part, with some text around it, for a failure message.
inline String FirstDifference(const String& A, const String& B)
{
  std::size_t At = std::mismatch(A.begin(), A.begin() + std::ptrdiff_t(std::min(A.size(), B.size())), B.begin()).first - A.begin();
  std::size_t From = At > 80 ? At - 80 : 0;
  return A.substr(From, 160) + "\n---\n" + B.substr(From, 160);
}

// The class of each "object Name: Class" line (and inherited, inline), the root's first.
inline std::vector<String> ObjectClasses(const String& Text)
{
  std::vector<String> Classes;
  std::istringstream Lines(Text);
  for (String Line; std::getline(Lines, Line);) {
    std::size_t At = Line.find_first_not_of(' ');
    if (At == String::npos) continue;
    String Word = Line.substr(At, Line.find(' ', At) - At);
    std::size_t Colon = Line.find(": ", At);
    if ((Word == "object" || Word == "inherited" || Word == "inline") && Colon != String::npos)
      Classes.push_back(Line.substr(Colon + 2, Line.find_first_of(" [", Colon + 2) - Colon - 2));
  }
  return Classes;
}

// A form file's text: a text form file as it is (LF line ends), a binary one converted.
inline String FormFileText(const std::filesystem::path& File)
{
  String Data = WidgetsTesting::ReadFile(File.string());
  if (Data.empty() || (Data[0] != char(0xFF) && Data.compare(0, 4, "TPF0") != 0)) return WidgetsTesting::Unix(Data);
  TStringStream In(Data), Out("");
  if (Data[0] == char(0xFF)) ObjectResourceToText(In, Out);
  else ObjectBinaryToText(In, Out);
  return WidgetsTesting::Unix(Out.DataString());
}

// The errors that reach the application (from window procedures) while it lives.
struct TCaughtErrors : TObject {
  std::vector<String> Messages;
  TCaughtErrors() { Application->SetOnException(Bind<&TCaughtErrors::Caught>(this)); }
  ~TCaughtErrors() override { Application->SetOnException({}); }
  void Caught(TObject*, Exception& E) { Messages.push_back(String(E.ClassName()) + ": " + E.Message()); }
};

}  // namespace ComCtrlsTesting
