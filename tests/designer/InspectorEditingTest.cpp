// The inspector window over a designed form, driven by real input: typed values reach the selection (one or
// several objects) and the bus names the property's path; refused values give one message and change
// nothing; a value pending at a selection change goes to the old selection; Alt+Down opens a value list that
// leaves the window active; Ctrl+Tab shows the events; F1 asks for help and changes nothing.
#include "InspectorTesting.h"
#include "foundation/OCGenSettings.h"
#include "support/TestSupport.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Variants.h"

using namespace InspectorTesting;
using WidgetsTesting::Pump;

namespace {

class InspectorEditing : public TInspectorFixture {
protected:
  InspectorEditing()
  {
    Window = GetInspectorForm();
    Window->SetBounds(40, 40, 283, 494);
    Window->SelectTab(0);
    ShowDesigned();
    Window->Show();
    Inspector = Window->Properties;
  }

  // The row Name made current, its editor focused with its text selected.
  Integer Focus(const String& Name)
  {
    Integer Row = RowOf(Inspector, Name);
    if (Row < 0) return Row;
    Inspector->SetRow(Row);
    Inspector->SyncEditor();
    WidgetsTesting::ShowActive(Window);
    Inspector->InplaceEditor()->SetFocus();
    Inspector->InplaceEditor()->SelectAll();
    Pump(40);
    return Row;
  }

  // The inner editor's selection as [start, end).
  std::pair<Integer, Integer> EditorSelection()
  {
    auto* Inner = dynamic_cast<TWinControl*>(Inspector->InplaceEditor()->Edit());
    if (!Inner) return {-1, -1};
    DWORD Start = 0, End = 0;
    SendMessageW(Inner->Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
    return {Integer(Start), Integer(End)};
  }

  TAInspForm* Window = nullptr;
  TObjectInspector* Inspector = nullptr;
  TBusLog Bus;
};

}  // namespace

TEST_F(InspectorEditing, TypedValuesReachTheSelectionAndTheBusNamesThePath)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Button1});
  Integer Font = RowOf(Inspector, "Font");
  ASSERT_GE(Font, 0);
  Inspector->ToggleRow(Font);
  ASSERT_GE(Focus("Font.Size"), 0);
  TypeText("12");
  PressKey(VK_RETURN);
  EXPECT_EQ(Button1->Font()->Size(), 12);
  ASSERT_EQ(Bus.PropertyWrites().size(), 1u);
  EXPECT_EQ(Bus.PropertyWrites()[0].Path, "Font.Size");
  ASSERT_EQ(Bus.PropertyWrites()[0].Objects.size(), 1u);
  EXPECT_EQ(Bus.PropertyWrites()[0].Objects[0], static_cast<void*>(Button1));
  EXPECT_EQ(Inspector->InplaceEditor()->GetText(), "12");
  EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(InspectorEditing, RefusedValuesGiveOneMessageAndChangeNothing)
{
  WidgetsTesting::TDesktopInputLock Lock;
  const struct {
    TPersistent* Object;
    const char* Row;
    const char* Typed;
    const char* Message;
  } Cases[] = {
      {Button1, "Width", "12a", "'12a' is not a valid integer value."},
      {Label1, "Align", "alNowhere", "Invalid property value."},
      {Button1, "Font.Charset", "300", "Value must be between 0 and 255."},
  };
  const String FormBefore = WidgetsTesting::WrittenText(Designed);
  size_t Asked = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Row);
    Select({C.Object});
    if (Integer Font = Inspector->FindRow("Font"); Font >= 0 && Inspector->Rows(Font)->Expand == 2) Inspector->ToggleRow(Font);
    ASSERT_GE(Focus(C.Row), 0);
    const String Old = Inspector->InplaceEditor()->GetText();
    Answers.Answer(IDOK);
    TypeText(C.Typed);
    PressKey(VK_RETURN);
    const std::vector<String> Shown = MessagesShown();
    ASSERT_EQ(Shown.size(), Asked + 1);
    EXPECT_EQ(Shown.back(), C.Message);
    Asked = Shown.size();
    EXPECT_EQ(Inspector->InplaceEditor()->GetText(), Old);
    EXPECT_EQ(EditorSelection(), std::make_pair(Integer(0), Integer(Old.size())));
  }
  EXPECT_TRUE(Bus.PropertyWrites().empty());
  EXPECT_EQ(Designer->ModifiedCount, 0);
  EXPECT_EQ(WidgetsTesting::WrittenText(Designed), FormBefore);
}

TEST_F(InspectorEditing, SeveralObjectsShowSharedRowsAndTakeOneValue)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Button1, Edit1, Label1});
  // Rows of one class alone are gone; a value the objects do not share is blank.
  EXPECT_LT(Inspector->FindRow("Default"), 0);
  EXPECT_LT(Inspector->FindRow("MaxLength"), 0);
  EXPECT_LT(Inspector->FindRow("WordWrap"), 0);
  EXPECT_LT(Inspector->FindRow("Name"), 0);
  ASSERT_GE(Focus("Width"), 0);
  EXPECT_EQ(Inspector->InplaceEditor()->GetText(), "");
  Integer Left = RowOf(Inspector, "Left");
  ASSERT_GE(Left, 0);
  EXPECT_FALSE(Inspector->Rows(Left)->Editor->AllEqual());
  TypeText("80");
  PressKey(VK_RETURN);
  EXPECT_EQ(Button1->Width(), 80);
  EXPECT_EQ(Edit1->Width(), 80);
  EXPECT_EQ(Label1->Width(), 80);
  EXPECT_EQ(Button2->Width(), 89);
  ASSERT_EQ(Bus.PropertyWrites().size(), 1u);
  EXPECT_EQ(Bus.PropertyWrites()[0].Path, "Width");
  EXPECT_EQ(Bus.PropertyWrites()[0].Objects.size(), 3u);
  EXPECT_EQ(Inspector->InplaceEditor()->GetText(), "80");
}

TEST_F(InspectorEditing, AValuePendingAtASelectionChangeGoesToTheOldSelection)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Button1});
  ASSERT_GE(Focus("Width"), 0);
  TypeText("100");
  Select({Button2});
  EXPECT_EQ(Button1->Width(), 100);
  EXPECT_EQ(Button2->Width(), 89);
  ASSERT_EQ(Bus.PropertyWrites().size(), 1u);
  ASSERT_EQ(Bus.PropertyWrites()[0].Objects.size(), 1u);
  EXPECT_EQ(Bus.PropertyWrites()[0].Objects[0], static_cast<void*>(Button1));
  ASSERT_EQ(Inspector->Selection().size(), 1u);
  EXPECT_EQ(Inspector->Selection()[0], Button2);

  // Refused, it is told once and the inspector still follows the selection.
  ASSERT_GE(Focus("Width"), 0);
  TypeText("abc");
  Answers.Answer(IDOK);
  Select({Edit1});
  ASSERT_EQ(MessagesShown().size(), 1u);
  EXPECT_EQ(MessagesShown()[0], "'abc' is not a valid integer value.");
  EXPECT_EQ(Button2->Width(), 89);
  ASSERT_EQ(Inspector->Selection().size(), 1u);
  EXPECT_EQ(Inspector->Selection()[0], Edit1);
  Integer Width = RowOf(Inspector, "Width");
  ASSERT_GE(Width, 0);
  EXPECT_EQ(Inspector->Rows(Width)->Editor->GetValue(), "121");
  EXPECT_EQ(Bus.PropertyWrites().size(), 1u);
}

TEST_F(InspectorEditing, AltDownOpensAValueListThatLeavesTheWindowActive)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Label1});
  ASSERT_GE(Focus("Align"), 0);
  HWND Foreground = GetForegroundWindow();
  HWND Focused = GetFocus();
  PressKey(VK_DOWN, {VK_MENU});
  TOInplaceEdit* Edit = Inspector->InplaceEditor();
  ASSERT_TRUE(Edit->DroppedDown());
  EXPECT_TRUE(IsWindowVisible(Edit->PopupWindow()->Handle()));
  EXPECT_EQ(GetForegroundWindow(), Foreground);
  EXPECT_EQ(GetFocus(), Focused);
  PressKey(VK_DOWN);
  EXPECT_EQ(GetForegroundWindow(), Foreground);
  PressKey(VK_RETURN);
  EXPECT_FALSE(Edit->DroppedDown());
  // The list is sorted: alNone is followed by alRight.
  EXPECT_EQ(Label1->Align(), alRight);
  EXPECT_EQ(Edit->GetText(), "alRight");
  ASSERT_EQ(Bus.PropertyWrites().size(), 1u);
  EXPECT_EQ(Bus.PropertyWrites()[0].Path, "Align");

  // Escape closes the list and keeps the value.
  PressKey(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Edit->DroppedDown());
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Label1->Align(), alRight);
  EXPECT_EQ(Bus.PropertyWrites().size(), 1u);
}

TEST_F(InspectorEditing, CtrlTabShowsTheEventsAndBack)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Select({Button1});
  ASSERT_TRUE(WidgetsTesting::ShowActive(Window));
  Inspector->SetFocus();
  Pump(40);
  PressKey(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(Window->TabControl1->TabIndex(), 1);
  EXPECT_EQ(Inspector->Filter(), EventsFilter);
  EXPECT_GE(Inspector->FindRow("OnClick"), 0);
  EXPECT_LT(Inspector->FindRow("Width"), 0);
  PressKey(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(Window->TabControl1->TabIndex(), 0);
  EXPECT_GE(Inspector->FindRow("Width"), 0);
  EXPECT_LT(Inspector->FindRow("OnClick"), 0);
}

namespace {

// An inspector that counts the requests for a property's help.
class THelpCountingInspector : public TObjectInspector {
  CORVANE_CLASS(THelpCountingInspector, TObjectInspector, "InspectorTest")
public:
  using TObjectInspector::TObjectInspector;
  void ShowHelp() override { ++HelpShown; }
  int HelpShown = 0;
};

CORVANE_PUBLISHED(THelpCountingInspector, C) {}

}  // namespace

// F1 on a row asks for the property's help only with oiShowAxHelp (only ActiveX properties have any) and
// changes nothing: the typed text stays pending in the editor, which keeps the focus, on the same row.
TEST_F(InspectorEditing, F1AsksForHelpAndChangesNothing)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TForm Host(nullptr);
  Host.SetBounds(40, 40, 283, 494);
  auto* Counting = new THelpCountingInspector(&Host);
  Counting->SetParent(&Host);
  Counting->SetAlign(alClient);
  Counting->SetDesigner(Designer);
  Host.Show();
  for (const bool WithHelp : {true, false}) {
    SCOPED_TRACE(WithHelp ? "with oiShowAxHelp" : "without oiShowAxHelp");
    TOIOptions Options = Counting->Options();
    if (WithHelp) Options.Include(oiShowAxHelp);
    else Options.Exclude(oiShowAxHelp);
    Counting->SetOptions(Options);
    Counting->SetComponent(Button1);
    const Integer Row = RowOf(Counting, "Width");
    ASSERT_GE(Row, 0);
    Counting->SetRow(Row);
    Counting->SyncEditor();
    ASSERT_TRUE(WidgetsTesting::ShowActive(&Host));
    Counting->InplaceEditor()->SetFocus();
    Counting->InplaceEditor()->SelectAll();
    Pump(40);
    TypeText("77");
    const HWND Foreground = GetForegroundWindow(), Focused = GetFocus();
    Counting->HelpShown = 0;
    PressKey(VK_F1);
    EXPECT_EQ(Counting->HelpShown, WithHelp ? 1 : 0);
    EXPECT_EQ(GetForegroundWindow(), Foreground);
    EXPECT_EQ(GetFocus(), Focused);
    EXPECT_EQ(Counting->Row(), Row);
    EXPECT_EQ(Counting->InplaceEditor()->GetText(), "77");
    EXPECT_EQ(Button1->Width(), 89);
    EXPECT_TRUE(Bus.PropertyWrites().empty());
    EXPECT_TRUE(MessagesShown().empty());
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Counting->InplaceEditor()->GetText(), "89");
  }
  Counting->SetComponent(nullptr);
}

namespace {

// The settings under a key of the test's own, removed afterwards; the window made again reads them.
class InspectorSettings : public TInspectorFixture {
protected:
  InspectorSettings() : SavedBase(RegistryBasePath)
  {
    RegistryBasePath = "Corvane Tests\\InspectorSettings";
    delete GetInspectorForm();
  }
  ~InspectorSettings() override
  {
    delete GetInspectorForm();
    TRegistry Reg;
    Reg.DeleteKey("Software\\Corvane Tests");
    RegistryBasePath = SavedBase;
  }

  // The window made afresh from the settings the first test stored.
  void ExpectStoredSettingsBack()
  {
    TAInspForm* Window = GetInspectorForm();
    EXPECT_EQ(Window->Left(), 120);
    EXPECT_EQ(Window->Top(), 90);
    EXPECT_EQ(Window->Width(), 300);
    EXPECT_EQ(Window->Height(), 420);
    EXPECT_EQ(Window->Properties->Style(), isVB);
    EXPECT_FALSE(Window->Properties->Options().Contains(oiUseGroups));
    EXPECT_TRUE(Window->Properties->Options().Contains(oiUseAliases));
    EXPECT_EQ(Window->Properties->Aliases()->Text(), StoredAliases);
    EXPECT_NE(Window->Properties->Descriptions()->Text(), "Caption=Not stored\r\n");
    Select({Button1});
    EXPECT_GE(Window->Properties->FindRow("Title"), 0);
    EXPECT_LT(Window->Properties->FindRow("Caption"), 0);
  }

  static constexpr const char* StoredAliases = "[Look]\r\nCaption=Title\r\nFont\r\n";
  String SavedBase;
};

}  // namespace

// Started by the test below as a second process: it finds what the first one stored.
TEST_F(InspectorSettings, DISABLED_ASecondProcessFindsTheStoredSettings) { ExpectStoredSettingsBack(); }

TEST_F(InspectorSettings, PlaceStyleCategoriesAndAliasesComeBackButNotDescriptions)
{
  TAInspForm* Window = GetInspectorForm();
  Window->SetBounds(120, 90, 300, 420);
  Window->Show();
  Pump(20);
  Window->VBStyleItem->Click();
  Window->ShowCategoriesItem->Click();
  const String Aliases = StoredAliases;
  Broadcast(nullptr, OCM_OPTIONSOPENING, 0, 0);
  Window->SampleInsp->Aliases()->SetText(Aliases);
  Window->SampleInsp->Descriptions()->SetText("Caption=Not stored\r\n");
  Broadcast(nullptr, OCM_OPTIONSAPPLIED, 0, 0);
  EXPECT_EQ(Window->Properties->Aliases()->Text(), Aliases);
  EXPECT_EQ(Window->Properties->Style(), isVB);
  EXPECT_FALSE(Window->Properties->Options().Contains(oiUseGroups));
  delete Window;

  WINDOWPLACEMENT Placement{};
  ASSERT_TRUE(ReadFormPlacement("Inspector", Placement));
  EXPECT_EQ(Placement.rcNormalPosition.left, 120);
  EXPECT_EQ(Placement.rcNormalPosition.top, 90);
  Variant Value;
  ReadFromRegistry("Inspector\\Style", Variant(-1), Value);
  EXPECT_EQ(Integer(Value), Integer(isVB));
  ReadFromRegistry("Inspector\\Groups", Variant(true), Value);
  EXPECT_FALSE(bool(Value));

  ExpectStoredSettingsBack();
  delete GetInspectorForm();

  // And in a second process of this program, started afresh.
  EXPECT_EQ(RunThisTestProgram("InspectorSettings.DISABLED_ASecondProcessFindsTheStoredSettings"), 0)
      << "the second process found other settings (its output is above)";
}

TEST_F(InspectorSettings, AStoredAliasesTextThatDoesNotParseFallsBackWithOneMessage)
{
  const String Layout = GetInspectorForm()->Properties->Aliases()->Text();
  delete GetInspectorForm();
  WriteToRegistry("Inspector\\Aliases", Variant(String("[A]\r\nColor\r\n[a]\r\nFont\r\n")));
  WriteToRegistry("Inspector\\Style", Variant(Integer(isVB)));
  Answers.Answer(IDOK);
  TAInspForm* Window = GetInspectorForm();
  ASSERT_EQ(MessagesShown().size(), 1u);
  EXPECT_EQ(MessagesShown()[0], "String list does not allow duplicates.");
  EXPECT_EQ(Window->Properties->Aliases()->Text(), Layout);
  EXPECT_EQ(Window->Properties->Style(), isVB);
  delete Window;
  // The layout's text is stored in its place: the next start is quiet.
  TAInspForm* Again = GetInspectorForm();
  EXPECT_EQ(MessagesShown().size(), 1u);
  EXPECT_EQ(Again->Properties->Aliases()->Text(), Layout);
}
