#pragma once
// What the tests of running forms share: the program's units started, the desktop's input, the scripted
// interaction service, form files written into a scratch folder, real clicks on controls, and what a run
// leaves behind (forms, script references, windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/OCGenHooks.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"
#include "script/HalComp.h"
#include "script/ObjectHandles.h"
#include "script/ScriptUnits.h"
#include "script/h_sys.h"
#include "support/TestSupport.h"

namespace ScriptRunTesting {

using namespace WidgetsTesting;

// The program's top-level windows of forms (visible or not).
inline int FormWindowCount()
{
  int Count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Wnd, LPARAM Data) -> BOOL {
        wchar_t Class[64] = L"";
        GetClassNameW(Wnd, Class, 64);
        if (std::wstring(Class) == L"TForm") ++*reinterpret_cast<int*>(Data);
        return TRUE;
      },
      LPARAM(&Count));
  return Count;
}

// What a run leaves behind: compared before and after.
struct TLeftOver {
  int Forms = Screen->FormCount();
  int Handles = LiveObjectHandleCount();
  int Windows = FormWindowCount();
  friend bool operator==(const TLeftOver&, const TLeftOver&) = default;
};
inline std::ostream& operator<<(std::ostream& Out, const TLeftOver& L)
{
  return Out << "{forms " << L.Forms << ", script references " << L.Handles << ", form windows " << L.Windows << "}";
}

// A binary form file with its resource header, as the designer writes it, from its text form.
inline String FormFileOf(const String& Text)
{
  TStringStream Source(Text), Binary;
  ObjectTextToResource(Source, Binary);
  return Binary.DataString();
}

inline void WriteBytes(const std::string& Path, const String& Bytes)
{
  std::ofstream Out(Path, std::ios::binary);
  Out << Bytes;
}

class TScriptRunFixture : public ::testing::Test {
protected:
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), ScriptUnits()};
  TDesktopInputLock Lock;
  TScriptedInteraction Script;
  TInteractionScope Scope{Script};
  std::string Dir = ScratchDir();

  // Writes Name.dfm (the binary form file of FormText; FormText as it is with AsText) and, unless UnitText is
  // empty, Name.pas; the form file's path.
  std::string Write(const std::string& Name, const String& FormText, const String& UnitText, bool AsText = false)
  {
    const std::string Base = (std::filesystem::path(Dir) / Name).string();
    WriteBytes(Base + ".dfm", AsText ? FormText : FormFileOf(FormText));
    if (!UnitText.empty()) WriteBytes(Base + ".pas", UnitText);
    return Base + ".dfm";
  }
  // Copies the fixture pair Name.dfm and Name.pas of tests/scriptrun/fixtures; the form file's path.
  std::string Fixture(const std::string& Name)
  {
    for (const char* Ext : {".dfm", ".pas"})
      WriteBytes((std::filesystem::path(Dir) / (Name + Ext)).string(),
                 ReadFile(SourcePath("tests/scriptrun/fixtures/" + Name + Ext)));
    return (std::filesystem::path(Dir) / (Name + ".dfm")).string();
  }
  // The texts of the questions asked so far of Kind (message boxes and message dialogs alike).
  std::vector<String> Messages() const
  {
    std::vector<String> Texts;
    for (const TQuestion& Q : Script.Questions())
      if (Q.Kind == TQuestionKind::MessageBox || Q.Kind == TQuestionKind::MessageDlg) Texts.push_back(Q.Text);
    return Texts;
  }
};

template <class T>
T* Find(TComponent& Owner, const char* Name)
{
  T* Found = dynamic_cast<T*>(Owner.FindComponent(Name));
  EXPECT_NE(Found, nullptr) << Name;
  return Found;
}

// The screen position of Control's client point X, Y (its centre by default).
inline TPoint ScreenPoint(TControl* Control, Integer X = -1, Integer Y = -1)
{
  if (X < 0) X = Control->Width() / 2;
  if (Y < 0) Y = Control->Height() / 2;
  return Control->ClientToScreen(TPoint{X, Y});
}

// A left click on Control's centre by real input.
inline void Click(TControl* Control)
{
  MouseButtonAt(ScreenPoint(Control), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Pump(30);
}

// Brings a shown form to the front with the focus; false when it did not come.
inline bool Foreground(TCustomForm& Form)
{
  for (int Attempt = 0; Attempt < 10; ++Attempt) {
    SetForegroundWindow(Form.Handle());
    if (PumpUntil([&] { return GetForegroundWindow() == Form.Handle(); }, 300)) {
      Pump(30);
      return true;
    }
  }
  return false;
}

inline void TypeKey(WORD Key)
{
  SendKey(Key, false);
  SendKey(Key, true);
  Pump(30);
}

// Runs a script's main block on Form (Vars declares its variables) and gives what it printed, or after it
// what it raised as "!Class: message".
inline String RunScriptBlock(TForm* Form, const String& Vars, const String& Script)
{
  String Printed;
  PrintHook = [&](const String& Line) { Printed += Line + "\n"; };
  {
    THalComp Runner(Form);
    Runner.Script()->SetText("var " + Vars + "\nbegin\n" + Script + "\nend.");
    try {
      Runner.Prepare(String(), nullptr);
      Runner.Run();
    } catch (const Exception& E) {
      Printed += "!" + String(E.ClassName()) + ": " + E.Message();
    }
  }
  PrintHook = nullptr;
  return Printed;
}

// A row's expected output: the text whole, its beginning when it ends in "...", anything when "*".
inline void ExpectPrinted(const String& Printed, const String& Expected)
{
  if (Expected.size() > 3 && Expected.substr(Expected.size() - 3) == "...") {
    EXPECT_EQ(Printed.substr(0, Expected.size() - 3), Expected.substr(0, Expected.size() - 3));
  } else if (Expected != "*") {
    EXPECT_EQ(Printed, Expected);
  }
}

}  // namespace ScriptRunTesting
