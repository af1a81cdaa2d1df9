// The program's stand-in for the document manager: form files on the command line open in designed forms
// (other files and unreadable forms do not stop the rest), and closing asks about each modified form: Yes
// writes it and keeps the old file as .~df, No leaves the file, Cancel keeps the form open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "designer/ocfdes.h"
#include "foundation/OCGen.h"
#include "ide/DesignStandIn.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/WidgetsStartup.h"
#include "support/TestSupport.h"

namespace {

// Button1 and its handler Button1Click have separate names, so a test can rename the component and
// still look for the handler's name in the saved file.
const char* const FormFile =
    "object FormA: TForm\n"
    "  ClientWidth = 200\n"
    "  ClientHeight = 120\n"
    "  object Button1: TButton\n"
    "    Left = 16\n"
    "    Top = 16\n"
    "    Width = 75\n"
    "    Height = 25\n"
    "    TabOrder = 0\n"
    "    OnClick = Button1Click\n"
    "  end\n"
    "end\n";

// Binary mode keeps line ends as they are on disk, so results compare exactly with FormFile. A
// file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void Write(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

TForm* OpenForm(const String& Name)
{
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (Screen->Forms(I)->Name() == Name) return Screen->Forms(I);
  return nullptr;
}

class StandIn : public ::testing::Test {
protected:
  // Members are built in this order and destroyed in reverse: the units start before anything uses
  // them, Scope needs Answers, and Path needs Dir.
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  std::string Dir = ScratchDir();
  std::string Path = Dir + "/a.dfm";
  std::unique_ptr<TDesignStandIn> Documents = std::make_unique<TDesignStandIn>(nullptr);

  void TearDown() override
  {
    // One No is enough, because no test here leaves more than one form open. It lets a test that
    // stopped at a failed ASSERT still close its form.
    if (Documents->DocumentCount() > 0) {
      Answers.Answer(mrNo);
      Documents->CloseAll();
    }
    Documents.reset();
    Application->ProcessMessages();  // the released forms go
  }
};

TEST_F(StandIn, OpensFormFilesOnlyAndReportsOneItCannotRead)
{
  Write(Path, FormFile);
  Write(Dir + "/Unit1.pas", "unit Unit1; interface implementation end.");
  // Both objects lack their "end", so the text breaks off inside Button1.
  Write(Dir + "/broken.dfm", "object FormB: TForm\n  object Button1: TButton\n");
  Answers.Answer(IDOK);
  // The good form comes last, so finding it open proves that the three files before it did not
  // stop the loop. Only broken.dfm may raise a question.
  Documents->OpenFiles({Dir + "/Unit1.pas", Dir + "/broken.dfm", Dir + "/missing.dfm", Path});
  ASSERT_EQ(Answers.Questions().size(), 1u);  // the broken form, reported
  EXPECT_EQ(Answers.Pending(), 0);
  EXPECT_EQ(Documents->DocumentCount(), 1);
  TForm* Form = OpenForm("FormA");
  ASSERT_NE(Form, nullptr);
  EXPECT_NE(dynamic_cast<TOCFormDesigner*>(Form->Designer()), nullptr);
  EXPECT_NE(Form->FindComponent("Button1"), nullptr);
}

TEST_F(StandIn, ClosingAModifiedFormAsksAndDoesWhatTheAnswerSays)
{
  struct Case {
    Integer Answer;
    bool Closed, Written;
  };
  for (const Case& C : {Case{mrCancel, false, false}, Case{mrNo, true, false}, Case{mrYes, true, true}}) {
    SCOPED_TRACE(C.Answer);
    // Clears the backup of an earlier pass, so the checks below see only what this answer did.
    // Removing a file that does not exist is no error here.
    std::filesystem::remove(Dir + "/a.~df");
    Write(Path, FormFile);
    Documents->OpenFile(Path);
    TForm* Form = OpenForm("FormA");
    ASSERT_NE(Form, nullptr);
    Form->FindComponent("Button1")->SetName("Button7");
    Form->Designer()->Modified();
    Answers.Answer(C.Answer);
    EXPECT_EQ(Documents->CloseAll(), C.Closed);
    ASSERT_FALSE(Answers.Questions().empty());
    EXPECT_EQ(Answers.Questions().back().Text, "Save changes to " + Dir + "/a?");
    EXPECT_EQ(Documents->DocumentCount(), C.Closed ? 0 : 1);
    const std::string Now = Bytes(Path);
    if (C.Written) {
      EXPECT_EQ(Bytes(Dir + "/a.~df"), FormFile);
      ASSERT_GT(Now.size(), 1u);
      // The cast matters where char is signed: 0xFF would otherwise compare as -1 with 255.
      EXPECT_EQ(Byte(Now[0]), 0xFF);  // a binary form file with its resource header
      EXPECT_NE(Now.find("Button7"), std::string::npos);
      EXPECT_NE(Now.find("Button1Click"), std::string::npos);
    } else {
      EXPECT_EQ(Now, FormFile);
      EXPECT_FALSE(std::filesystem::exists(Dir + "/a.~df"));
    }
    if (!C.Closed) {
      // After Cancel the form is still open; No closes it, so the next pass starts with no
      // document.
      Answers.Answer(mrNo);
      Documents->CloseAll();
    }
    // Lets the released form go before the next pass, where OpenForm could otherwise find the old
    // FormA by name.
    Application->ProcessMessages();
  }
}

TEST_F(StandIn, AnUnmodifiedFormClosesWithoutAQuestion)
{
  Write(Path, FormFile);
  Documents->OpenFile(Path);
  EXPECT_TRUE(Documents->CloseAll());
  EXPECT_TRUE(Answers.Questions().empty());
  EXPECT_EQ(Bytes(Path), FormFile);
}

}  // namespace
