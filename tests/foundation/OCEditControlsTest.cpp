// The value editors, drop-down lists and palette controls of unit ocedit.
#include <string>

#include "OCEditTesting.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysDates.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;

namespace {

class OCEditControls : public TOCEditFixture {};

}  // namespace

// A text starting with T checks the box, any other (the empty one too) clears it; it answers True or False.
TEST_F(OCEditControls, CheckEditorTexts)
{
  auto* Edit = new TOCEdit(Form);
  Edit->SetParent(Form);
  Edit->SetEditClass("TCheckEdit");
  auto* Check = dynamic_cast<TCheckEdit*>(Edit->Edit());
  ASSERT_NE(Check, nullptr);
  const struct {
    const char* Text;
    bool Checked;
  } Cases[] = {{"True", true}, {"false", false}, {"t", true}, {"FALSE", false}, {"Tuesday", true},
               {"", false},    {"TRUE", true},   {"x", false}};
  for (const auto& C : Cases) {
    SetControlText(Check, C.Text);
    EXPECT_EQ(Check->Checked(), C.Checked) << C.Text;
    EXPECT_EQ(GetControlText(Check), C.Checked ? "True" : "False") << C.Text;
  }
}

TEST_F(OCEditControls, CheckBoxBoundToABooleanOrASetElementTogglesAndWrites)
{
  WidgetsTesting::TDesktopInputLock Lock;
  TModifiedLog Log;
  auto* Flag = new TOCPropCheckBox(Form);
  Flag->SetParent(Form);
  Flag->SetBounds(20, 20, 160, 17);
  Flag->SetCaption("Flag");
  Flag->SetComponent(Sample);
  Flag->SetPropName("Flag");
  auto* Smart = new TOCPropCheckBox(Form);
  Smart->SetParent(Form);
  Smart->SetBounds(20, 50, 160, 17);
  Smart->SetComponent(Sample);
  Smart->SetPropName("Options.soSmartTabs");
  EXPECT_FALSE(Flag->Checked());
  EXPECT_EQ(Flag->NumButtons(), 0);
  ShowForm();
  ClickAt(ScreenPoint(Flag, 80, 8));  // on the caption: the whole control toggles
  EXPECT_TRUE(Sample->Flag());
  EXPECT_TRUE(Flag->Checked());
  ASSERT_FALSE(Log.Entries.empty());
  EXPECT_EQ(Log.Entries.back().Path, "Flag");
  Smart->SetFocus();
  Pump();
  PressKey(VK_SPACE);
  EXPECT_TRUE(Sample->Options().Contains(soSmartTabs));
  EXPECT_TRUE(Sample->Options().Contains(soAutoIndent)) << "the other elements stay";
  Smart->SetReadOnly(true);
  PressKey(VK_SPACE);
  EXPECT_TRUE(Sample->Options().Contains(soSmartTabs)) << "a read-only box does not toggle";
}

// A group of radio buttons on one enumeration: each is checked while the property holds its name; checking
// one writes it and clears the others; a checked one ignores Space and clicks.
TEST_F(OCEditControls, RadioButtonsOfOneParentActAsOneChoice)
{
  WidgetsTesting::TDesktopInputLock Lock;
  std::vector<TOCPropRadioButton*> Radios;
  const char* Names[] = {"soAutoIndent", "soInsertMode", "soWordWrap"};
  for (int I = 0; I < 3; ++I) {
    auto* Radio = new TOCPropRadioButton(Form);
    Radio->SetParent(Form);
    Radio->SetBounds(20, 20 + 30 * I, 160, 17);
    Radio->SetCaption(Names[I]);
    Radio->SetComponent(Sample);
    Radio->SetPropName("Mode");
    Radio->SetCheckedValue(Names[I]);
    Radios.push_back(Radio);
  }
  EXPECT_FALSE(Radios[0]->Checked());
  EXPECT_TRUE(Radios[1]->Checked());
  EXPECT_FALSE(Radios[2]->Checked());
  ShowForm();
  ClickAt(ScreenPoint(Radios[2], 60, 8));
  EXPECT_EQ(Sample->Mode(), soWordWrap);
  EXPECT_TRUE(Radios[2]->Checked());
  EXPECT_FALSE(Radios[1]->Checked());
  ClickAt(ScreenPoint(Radios[2], 60, 8));
  PressKey(VK_SPACE);
  EXPECT_TRUE(Radios[2]->Checked()) << "a checked radio button cannot be switched off";
  Sample->SetMode(soAutoIndent);
  Radios[0]->ConfigureEditor();
  EXPECT_TRUE(Radios[0]->Checked());
}

// A dialog commits its controls one after another before it closes: a radio button committed first tells
// no one, so the text typed into a control after it is still there to be written.
TEST_F(OCEditControls, ARadioButtonCommittedFirstKeepsTheTextTypedIntoTheOthers)
{
  auto* Radio = new TOCPropRadioButton(Form);
  Radio->SetParent(Form);
  Radio->SetBounds(20, 20, 160, 17);
  Radio->SetComponent(Sample);
  Radio->SetPropName("Mode");
  Radio->SetCheckedValue("soWordWrap");
  auto* Title = new TOCPropEditor(Form);
  Title->SetParent(Form);
  Title->SetBounds(20, 50, 160, 22);
  Title->SetComponent(Sample);
  Title->SetPropName("Title");
  Form->Show();
  Title->SetText("typed");
  Radio->SetChecked(true);
  ASSERT_TRUE(Radio->Checked());
  TModifiedLog Log;
  for (Integer I = 0; I < Form->ControlCount(); ++I) Form->Controls(I)->Perform(OCM_REFRESHEDIT, 0, 0);
  EXPECT_EQ(Sample->Mode(), soWordWrap);
  EXPECT_EQ(Sample->Title(), "typed");
  // The designer's own notice of a change names no property; the controls' broadcasts would.
  for (const auto& Entry : Log.Entries) EXPECT_EQ(Entry.Path, "") << "a dialog's commit broadcasts nothing";
}

// The colour list opened on a control showing clRed selects clRed; the colour editor paints a red swatch and
// refuses a text that is no colour.
TEST_F(OCEditControls, ColourEditorAndList)
{
  auto* Edit = new TOCColorEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(20, 20, 160, 22);
  Form->Show();
  Edit->SetSelectedColor(clRed);
  EXPECT_EQ(Edit->GetText(), "clRed");
  Edit->DropDown();
  auto* List = dynamic_cast<TPopupColorBox*>(Edit->PopupWindow());
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Items()->Count(), 42);
  EXPECT_EQ(List->Items()->Strings(0), "clBlack");
  EXPECT_EQ(List->Items()->Strings(16), "clScrollBar");
  EXPECT_EQ(List->Items()->Strings(40), "clInfoBk");
  EXPECT_EQ(List->Items()->Strings(41), "clNone");
  EXPECT_EQ(GetControlText(List), "clRed");
  List->SetItemIndex(List->Items()->IndexOf("clBlue"));
  Edit->CloseUp(true);
  EXPECT_EQ(Edit->SelectedColor(), clBlue);

  auto* Swatch = dynamic_cast<TColorEdit*>(Edit->Edit());
  ASSERT_NE(Swatch, nullptr);
  SetControlText(Swatch, "clRed");
  TBitmap Image;
  Image.SetSize(Swatch->Width(), Swatch->Height());
  Swatch->Perform(CM_PAINTVALUE, WPARAM(Image.Canvas()), 0);
  EXPECT_EQ(Image.Canvas()->Pixels(13, Swatch->Height() / 2), clRed);
  EXPECT_EQ(Image.Canvas()->Pixels(2, Swatch->Height() / 2), clBlack) << "the swatch's frame";
  EXPECT_THROW(SetControlText(Swatch, "clNoColour"), EConvertError);
  EXPECT_EQ(GetControlText(Swatch), "clRed");
}

// A date editor in a composite control takes the buttons away; an empty text unchecks it and reads back
// empty; a date reads back as the date.
TEST_F(OCEditControls, DateAndTimeEditors)
{
  auto* Edit = new TOCEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(20, 20, 160, 22);
  Form->Show();
  Edit->SetEditClass("TOCDateEdit");
  auto* Date = dynamic_cast<TOCDateEdit*>(Edit->Edit());
  ASSERT_NE(Date, nullptr);
  EXPECT_EQ(Edit->NumButtons(), 0);
  const String Day = DateToStr(EncodeDate(2024, 2, 29));
  Edit->SetText(Day);
  EXPECT_EQ(Edit->GetText(), Day);
  Edit->SetText("");
  EXPECT_FALSE(Date->Checked());
  EXPECT_EQ(Edit->GetText(), "");
  Edit->SetEditClass("TOCTimeEdit");
  const String Time = TimeToStr(EncodeTime(13, 45, 10, 0));
  Edit->SetText(Time);
  EXPECT_EQ(Edit->GetText(), Time);
}

// The component list names the root's named components and the root; a rename reaches the entry and the
// text shown.
TEST_F(OCEditControls, ComponentListFollowsRenames)
{
  auto* List = new TCompList(Form);
  List->SetParent(Form);
  Form->SetName("Form1");
  auto* Unnamed = new TSample(Form);
  (void)Unnamed;
  List->SetRoot(Form);
  auto* Entries = dynamic_cast<TPopupListBox*>(List->PopupWindow());
  ASSERT_NE(Entries, nullptr);
  ASSERT_EQ(Entries->Items()->Count(), 2);  // Sample1 and the root: the unnamed ones are left out
  EXPECT_EQ(Entries->Items()->Strings(0), "Sample1: TSample");
  TList Selected;
  Selected.Add(static_cast<TPersistent*>(Sample));
  List->SetSelection(&Selected);
  EXPECT_EQ(List->GetText(), "Sample1: TSample");
  const String NewName = "Renamed";
  Broadcast(nullptr, OCM_COMPONENTRENAMED, reinterpret_cast<NativeUInt>(Sample), reinterpret_cast<NativeInt>(NewName.c_str()));
  EXPECT_EQ(Entries->Items()->Strings(0), "Renamed: TSample");
  EXPECT_EQ(List->GetText(), "Renamed: TSample");

  // Choosing an entry makes it the one selected component.
  Form->Show();
  List->DropDown();
  Entries->SetItemIndex(Entries->Items()->Count() - 1);
  List->CloseUp(true);
  ASSERT_EQ(List->Selection().size(), 1u);
  EXPECT_EQ(List->Selection()[0], Form);
}
