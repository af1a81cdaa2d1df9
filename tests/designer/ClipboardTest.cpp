// Copy, cut and paste through the Windows clipboard: the text as it goes there, copies renamed with their
// handler names and their references among themselves, the grid-step offsets, a control wider than its
// new parent, bad clipboard text, and a paste that is all or nothing.
#include "DesignerTesting.h"

#include "platform/controls/Clipbrd.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// A control never shown on a designed form, which counts what happens to it.
class TTestDesignInvisible : public TWinControl {
  CORVANE_CLASS(TTestDesignInvisible, TWinControl, "ClipboardTest")
public:
  explicit TTestDesignInvisible(TComponent* AOwner) : TWinControl(AOwner)
  {
    // This style alone sets the class apart from an ordinary control; the drop test below depends
    // on it.
    SetControlStyle(ControlStyle() + TControlStyle{csNoDesignVisible});
    ++Made;
  }
  ~TTestDesignInvisible() override { ++Freed; }
  // Static counts run on for the whole process and are not reset, so a test takes their values
  // first and compares differences.
  static inline Integer Made = 0, Freed = 0, LoadedLive = 0;

protected:
  void Loaded() override
  {
    TWinControl::Loaded();
    if (Made > Freed) ++LoadedLive;
  }
};

}  // namespace

CORVANE_PUBLISHED(TTestDesignInvisible, C) {}

namespace {

// The parts depend on each other. Label1 refers to Edit1, which is read later and inside Panel1;
// the two buttons share one handler, so with Edit1Change there are two handler names; and Button2,
// 150 wide, does not fit Panel1, 100 wide. Changing a name, size or handler here changes the
// numbers expected in the tests.
const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  object Label1: TLabel",
    "    Left = 16",
    "    Top = 200",
    "    Width = 60",
    "    Height = 13",
    "    Caption = 'Label1'",
    "    FocusControl = Edit1",
    "  end",
    "  object Button1: TButton",
    "    Left = 16",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    Caption = 'Button1'",
    "    TabOrder = 0",
    "    OnClick = Button1Click",
    "  end",
    "  object Button2: TButton",
    "    Left = 120",
    "    Top = 16",
    "    Width = 150",
    "    Height = 25",
    "    Caption = 'Button2'",
    "    TabOrder = 1",
    "    OnClick = Button1Click",
    "  end",
    "  object Panel1: TPanel",
    "    Left = 16",
    "    Top = 64",
    "    Width = 100",
    "    Height = 120",
    "    TabOrder = 2",
    "    object Edit1: TEdit",
    "      Left = 8",
    "      Top = 8",
    "      Width = 80",
    "      Height = 21",
    "      TabOrder = 0",
    "      OnChange = Edit1Change",
    "    end",
    "    object Edit2: TEdit",
    "      Left = 8",
    "      Top = 64",
    "      Width = 80",
    "      Height = 21",
    "      TabOrder = 1",
    "    end",
    "  end",
    "end",
});

class Clipboards : public TDesignFixture {
protected:
  // Puts Size bytes of Text on the clipboard as CF_TEXT, with no zero of its own.
  static void PutRaw(const std::string& Text)
  {
    // SetClipboardData requires movable memory. The block is asked for at exactly the text's
    // length, leaving no room for a terminator.
    HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Text.size());
    std::memcpy(GlobalLock(Memory), Text.data(), Text.size());
    GlobalUnlock(Memory);
    TClipboardOpen Open(nullptr);
    EmptyClipboard();
    // From a successful call on, the system owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, Memory);
  }
  String MethodOf(const String& Name, const String& Event)
  {
    // An event holds a code that only the form's own designer can turn back into a name, so this
    // helper serves the fixture's form alone.
    return Designer->GetMethodName(GetMethodProp(Find(Name), Event));
  }
};

TEST_F(Clipboards, CopyPutsTheObjectTextsEndingInOneZero)
{
  Design(Sample);
  Click(At("Button1"));
  // The point lies on the bare panel: Edit2 ends at 64 + 21 = 85, above 100. A higher point could
  // hit one of the edits instead.
  Click(At("Panel1", 50, 100), {VK_SHIFT});
  Designer->AddToSelection(Find("Edit1"));  // inside the panel: it travels with it, not again
  Key(VK_INSERT, {VK_CONTROL});
  std::string Block = ClipboardBlock();
  const String Text = Designer->SelectionText();
  // GlobalAlloc may round a block up, so it can be longer than the text and its zero; only that
  // much is compared.
  ASSERT_GE(Block.size(), Text.size() + 1);
  EXPECT_EQ(Block.substr(0, Text.size() + 1), Text + '\0');
  // The first zero stands right after the text, so there is none between the objects.
  EXPECT_EQ(Block.find('\0'), Text.size());
  EXPECT_EQ(Pos("object Button1: TButton", Text), 1);
  EXPECT_GT(Pos("OnClick = Button1Click", Text), 0);
  EXPECT_GT(Pos("object Panel1: TPanel", Text), 0);
  std::string::size_type First = Text.find("object Edit1");
  EXPECT_NE(First, std::string::npos);
  // A second search from just past the first hit finds nothing: Edit1 is written once, within its
  // panel.
  EXPECT_EQ(Text.find("object Edit1", First + 1), std::string::npos);
  // Another program reads it as Unicode text.
  EXPECT_EQ(Unix(Clipboard()->AsText()), Unix(Text));
}

TEST_F(Clipboards, PastedCopiesAreRenamedKeepTheirHandlersAndReferToEachOther)
{
  Design(Sample);
  Designer->SelectComponent(Find("Button1"));
  Designer->AddToSelection(Find("Label1"));
  Designer->AddToSelection(Find("Panel1"));
  Designer->CopySelection();
  // The selection decides where a paste goes, as the panel cases below show, so it is cleared
  // first.
  Designer->SelectComponent(nullptr);
  // Drops the messages of designing and selecting, so that the counts below are those of the paste
  // alone.
  Bus.Clear();
  Key(VK_INSERT, {VK_SHIFT});
  // Each copy takes the first free number of its class, in the order of selection: Button1 and
  // Button2 exist, so the copy is Button3.
  EXPECT_EQ(Selected(), "Button3,Label2,Panel2");
  // One message for the whole paste, not one for each object.
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 1);
  EXPECT_EQ(Bus.Count(OCM_SELECTIONCHANGED), 1);
  ASSERT_TRUE(Find("Edit3"));
  EXPECT_EQ(MethodOf("Button3", "OnClick"), "Button1Click");
  EXPECT_EQ(MethodOf("Edit3", "OnChange"), "Edit1Change");
  // The copied label names the copied edit, not the one it was copied from.
  EXPECT_EQ(static_cast<TLabel*>(Find("Label2"))->FocusControl(), Find("Edit3"));
  EXPECT_EQ(static_cast<TLabel*>(Find("Label1"))->FocusControl(), Find("Edit1"));
  EXPECT_GT(Pos("OnClick = Button1Click", Written()), 0);

  // On another designed form the handler names get codes of that form's designer.
  TForm Other(nullptr);
  SetComponentDesigning(&Other, true);
  Other.SetName("Form2");
  TOCFormDesigner OtherDesigner;
  OtherDesigner.SetForm(&Other);
  Other.SetDesigner(&OtherDesigner);
  OtherDesigner.SetActive(true);
  OtherDesigner.PasteSelection();
  ASSERT_TRUE(Other.FindComponent("Button1"));
  EXPECT_EQ(OtherDesigner.GetMethodName(GetMethodProp(Other.FindComponent("Button1"), "OnClick")), "Button1Click");
  // Button1Click and Edit1Change, the latter from the edit inside the copied panel.
  EXPECT_EQ(OtherDesigner.MethodNames()->Count(), 2);
  OtherDesigner.SetActive(false);
  // OtherDesigner is declared after Other and so destroyed before it; the form must not keep a
  // pointer to it.
  Other.SetDesigner(nullptr);
}

TEST_F(Clipboards, RepeatedPastesStepDownTheGridAndACutPastesBackInPlace)
{
  Design(Sample);
  Designer->SelectComponent(Find("Button1"));
  Designer->CopySelection();
  for (Integer N = 1; N <= 2; ++N) {
    Designer->PasteSelection();
    TControl* Copy = Control("Button" + IntToStr(2 + N));
    ASSERT_TRUE(Copy) << N;
    // The first copy lands at 24, 24 and the second at 32, 32: each paste moves one step of 8
    // further, and the size stays.
    EXPECT_EQ(Copy->BoundsRect(), Bounds(16 + 8 * N, 16 + 8 * N, 75, 25)) << N;
  }
  Designer->SelectComponent(Find("Button2"));
  Designer->CutSelection();
  EXPECT_FALSE(Find("Button2"));
  // The cut freed both the name and the place, so the button returns as Button2 without an offset.
  Designer->PasteSelection();
  ASSERT_TRUE(Find("Button2"));
  EXPECT_EQ(BoundsOf("Button2"), Bounds(120, 16, 150, 25));

  // Into the panel, narrower than the button: it keeps its width and starts left of the panel.
  Designer->SelectComponent(Find("Edit1"));
  // With an edit selected, which can hold no controls, the paste goes into the edit's parent.
  Designer->PasteSelection();
  TControl* Wide = Control("Button5");
  ASSERT_TRUE(Wide);
  EXPECT_EQ(static_cast<TComponent*>(Wide->Parent()), Find("Panel1"));
  // The right edges meet: a client width of at most 100 less 150 gives -50 or below.
  EXPECT_EQ(Wide->Left(), Control("Panel1")->ClientWidth() - 150);
  EXPECT_LT(Wide->Left(), 0);
}

TEST_F(Clipboards, PastedControlsKeepTheirTabOrderAmongThemselves)
{
  Design(Sample);
  Designer->SelectComponent(Find("Edit2"));
  // Selected against the tab order on purpose: Edit2, with TabOrder 1, is written before Edit1,
  // with 0.
  Designer->AddToSelection(Find("Edit1"));
  Designer->CopySelection();
  Designer->SelectComponent(Find("Edit1"));
  Designer->PasteSelection();
  EXPECT_EQ(Selected(), "Edit3,Edit4");  // Edit2's copy first, as copied
  auto* Panel = static_cast<TWinControl*>(Control("Panel1"));
  std::vector<TWinControl*> Tabs;
  // The copies follow the two originals. Between themselves the TabOrder from the text decides,
  // not the order of creation, so Edit4 comes before Edit3.
  Panel->GetTabOrderList(Tabs);
  ASSERT_EQ(Tabs.size(), 4u);
  EXPECT_EQ(Tabs[2]->Name(), "Edit4");  // Edit1's copy
  EXPECT_EQ(Tabs[3]->Name(), "Edit3");
}

TEST_F(Clipboards, BadClipboardTextIsRefusedClearlyAndChangesNothing)
{
  Design(Sample);
  Designer->SelectComponent(Find("Button1"));
  const String Before = Written();
  String Deep;
  // As many ends follow as objects were opened, so the text is well formed and only its depth can
  // be the cause of refusal.
  for (Integer I = 0; I < MaxFormNesting + 2; ++I) Deep += "object P" + IntToStr(I) + ": TPanel\r\n";
  for (Integer I = 0; I < MaxFormNesting + 2; ++I) Deep += "end\r\n";
  struct TCase {
    const char* What;
    std::string Text;
  };
  // In the last case Button9 is valid by itself, so it must leave no trace when the object after
  // it fails.
  const TCase Cases[] = {
      {"cut in the middle", "object Button9: TButton\r\n  Left = 1\r\n  Top = "},
      {"an unknown class", "object X1: TNoSuchClass\r\nend\r\n"},
      {"an unknown property", "object Button9: TButton\r\n  Nonsense = 1\r\nend\r\n"},
      {"nested too deep", Deep},
      {"a form", "object Form9: TForm\r\nend\r\n"},
      {"a good object, then a bad one", "object Button9: TButton\r\nend\r\nobject X1: TNoSuchClass\r\nend\r\n"},
  };
  for (const TCase& Case : Cases) {
    for (bool Raw : {false, true}) {  // with its zero, and filling its block with none
      if (Raw) PutRaw(Case.Text);
      else Clipboard()->SetTextBuf(Case.Text.c_str());
      EXPECT_ANY_THROW(Designer->PasteSelection()) << Case.What;
      EXPECT_EQ(Written(), Before) << Case.What;
      EXPECT_EQ(Selected(), "Button1") << Case.What;
    }
  }
  // Blanks alone paste nothing, and say nothing.
  Clipboard()->SetTextBuf(" \r\n\t ");
  // Called without a guard: an exception here would fail the test.
  Designer->PasteSelection();
  EXPECT_EQ(Written(), Before);
}

TEST_F(Clipboards, AControlNeverShownWhenDesignedIsDroppedAfterItIsRead)
{
  // The reader finds classes by their registered names; without this the text would be refused as
  // one of an unknown class.
  RegisterClass(TTestDesignInvisible::StaticClass());
  Design(Sample);
  Designer->SelectComponent(nullptr);
  const Integer Made = TTestDesignInvisible::Made, Freed = TTestDesignInvisible::Freed;
  Designer->PasteText("object Hidden1: TTestDesignInvisible\r\nend\r\nobject Button9: TButton\r\nend\r\n");
  EXPECT_EQ(TTestDesignInvisible::Made - Made, 1);
  EXPECT_EQ(TTestDesignInvisible::Freed - Freed, 1);
  // A pasted object does not keep the name in its text even when that is free: Button9 becomes
  // Button3. So Hidden1 is looked for under the name its class would give it.
  EXPECT_FALSE(Find("TestDesignInvisible1"));
  EXPECT_EQ(Selected(), "Button3");
}

TEST_F(Clipboards, AHandlerNameTooManyIsRefused)
{
  Open(Sample);
  const Integer First = Designer->NextMethodCode();
  // The form's own handlers already hold the codes below First. Each new name takes the next code,
  // so the name H followed by a number gets that number, until the last code is used up.
  for (Integer Code = First; Code <= MaxMethodCode; ++Code) Designer->MethodCodeByName("H" + IntToStr(Code));
  // With the table full, a known name is still found and needs no new code.
  EXPECT_EQ(Designer->MethodCodeByName("h65535"), MaxMethodCode);  // a name known: any case
  EXPECT_THROW(Designer->MethodCodeByName("OneMore"), EDesignError);
  // The refused name displaced nothing, and the lookup in lower case did not change the stored
  // spelling.
  EXPECT_EQ(Designer->MethodNameByCode(MaxMethodCode), "H65535");
}

}  // namespace
