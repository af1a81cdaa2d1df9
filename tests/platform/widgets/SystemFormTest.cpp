// A form of the System page's components in the text form format: it loads, its DDE client links to the
// server components beside it, and it is written back as it was read.
#include "CommonControlsTesting.h"
#include "platform/classes/Classes.h"
#include "platform/widgets/DdeMan.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/MPlayer.h"
#include "platform/widgets/OleCtnrs.h"
#include "support/TestSupport.h"

using namespace CommonControlsTesting;

namespace {
class TSystemForm : public TForm {
  CORVANE_CLASS(TSystemForm, TForm, "SystemFormTest")
public:
  explicit TSystemForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Macros;
  void PlayerNotify(TObject*) {}
  void GoldPokeData(TObject*) {}
  void PricesExecuteMacro(TObject*, TStrings* Msg) { Macros.push_back(Msg->Text()); }
};
}  // namespace

CORVANE_PUBLISHED(TSystemForm, C)
{
  C.Method<&TSystemForm::PlayerNotify>("PlayerNotify");
  C.Method<&TSystemForm::GoldPokeData>("GoldPokeData");
  C.Method<&TSystemForm::PricesExecuteMacro>("PricesExecuteMacro");
}

namespace {

using SystemFormTest = TComCtrlsFixture;

TEST_F(SystemFormTest, TheSystemFormLoadsLinksAndIsWrittenBackAsItWasRead)
{
  const String Source = FixtureText(SourcePath("tests/platform/widgets/dfm/SystemForm.dfm"));
  ASSERT_FALSE(Source.empty());
  TStringStream Layout(Source);
  std::unique_ptr<TSystemForm> Loaded(TCustomForm::Create<TSystemForm>(nullptr, Layout));
  const String Written = WrittenText(Loaded.get());
  EXPECT_EQ(Written, Source);
  if (Written != Source) std::ofstream(ScratchDir() + "/SystemForm.written.dfm", std::ios::binary) << Written;

  auto* Player = dynamic_cast<TMediaPlayer*>(Loaded->FindComponent("Player"));
  auto* Document = dynamic_cast<TOleContainer*>(Loaded->FindComponent("Document"));
  auto* Gold = dynamic_cast<TDdeServerItem*>(Loaded->FindComponent("Gold"));
  auto* Link = dynamic_cast<TDdeClientConv*>(Loaded->FindComponent("Link"));
  auto* Quote = dynamic_cast<TDdeClientItem*>(Loaded->FindComponent("GoldQuote"));
  ASSERT_TRUE(Player && Document && Gold && Link && Quote);
  EXPECT_EQ(Player->Display(), Loaded->FindComponent("Screen"));
  EXPECT_EQ(Player->DeviceID(), 0u);  // not AutoOpen
  EXPECT_EQ(Document->State(), osEmpty);
  EXPECT_EQ(Player->Anchors(), (TAnchors{akLeft, akBottom}));
  EXPECT_EQ(Player->Constraints()->MinWidth(), 200);
  EXPECT_EQ(Document->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_EQ(Document->Constraints()->MinHeight(), 60);
  EXPECT_EQ(Link->DdeService(), "widgets_tests");
  EXPECT_EQ(Link->DdeTopic(), "Prices");
  EXPECT_EQ(Link->FormatChars(), true);

  // ddeAutomatic: the link opened when the form was loaded, to the server of this very form.
  ASSERT_NE(Link->Conv(), nullptr);
  EXPECT_EQ(Link->RequestData("Loose"), "");  // that item is in the topic Quotes
  Gold->SetText("1300");
  EXPECT_TRUE(PumpUntil([&] { return Quote->Text() == "1300"; }));
  EXPECT_TRUE(Link->ExecuteMacro("[Open]", false));
  EXPECT_EQ(Loaded->Macros, std::vector<String>{"[Open]\r\n"});

  // The empty container paints its colour inside its border.
  Loaded->Show();
  Document->Update();
  EXPECT_EQ(PixelAt(Document->Handle(), 20, 20), COLORREF(ColorToRGB(clWindow)));
  EXPECT_NE(GetWindowLongW(Document->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

}  // namespace
