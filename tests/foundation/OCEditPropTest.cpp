// The property-bound edit control and the edit-class registries: paths, writing back, links, stepping through
// values, and the lookups that choose inner editors and drop-downs.
#include <string>

#include "OCEditTesting.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/Exceptions.h"

using namespace OCEditTesting;
using WidgetsTesting::Pump;

namespace {

class OCEditProp : public TOCEditFixture {
protected:
  TOCPropEditor* Bound(const String& PropName, TPersistent* Object = nullptr, Integer Top = 20)
  {
    auto* Edit = new TOCPropEditor(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(20, Top, 160, 22);
    Edit->SetComponent(Object ? Object : Sample);
    Edit->SetPropName(PropName);
    return Edit;
  }
};

// A sample class of its own, so that registrations for it touch no other test.
class TOtherSample : public TSample {
  CORVANE_CLASS(TOtherSample, TSample, "OCEditTest")
public:
  using CorvaneOwner = TComponent;
  using TSample::TSample;
};
CORVANE_PUBLISHED(TOtherSample, C) {}

class TOwnColorEdit : public TColorEdit {
  CORVANE_CLASS(TOwnColorEdit, TColorEdit, "OCEditTest")
public:
  using CorvaneOwner = TComponent;
  using TColorEdit::TColorEdit;
};
CORVANE_PUBLISHED(TOwnColorEdit, C) {}

}  // namespace

// Each path finds its property (any case, into sub-properties and set elements) and the parts its type
// asks for; a class property without a further segment is read-only; a wrong path binds nothing.
TEST_F(OCEditProp, PathsBindThePropertyTheyName)
{
  Sample->Font()->SetSize(9);
  const struct {
    const char* Path;
    const char* Text;
    bool Bound, ReadOnly;
    TClass EditClass;
    bool DropDown;
  } Cases[] = {
      {"Width", "10", true, false, TOCSimpleEdit::StaticClass(), false},
      {"font.size", "9", true, false, TOCSimpleEdit::StaticClass(), true},
      {"FONT.SIZE", "9", true, false, TOCSimpleEdit::StaticClass(), true},
      {"Options.soAutoIndent", "True", true, false, TCheckEdit::StaticClass(), false},
      {"options.soWordWrap", "False", true, false, TCheckEdit::StaticClass(), false},
      {"Font", "(TFont)", true, true, TOCSimpleEdit::StaticClass(), false},
      {"Mode", "soInsertMode", true, false, TOCSimpleEdit::StaticClass(), true},
      {"Color", "clRed", true, false, TColorEdit::StaticClass(), true},
      {"Flag", "False", true, false, TCheckEdit::StaticClass(), false},
      {"Font.Nothing", "", false, false, TOCSimpleEdit::StaticClass(), false},
      {"Width.Size", "", false, false, TOCSimpleEdit::StaticClass(), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    TOCPropEditor* Edit = Bound(C.Path);
    EXPECT_EQ(Edit->Editor() != nullptr, C.Bound);
    EXPECT_EQ(Edit->GetText(), C.Text);
    EXPECT_EQ(Edit->GetReadOnly(), C.ReadOnly);
    ASSERT_NE(Edit->Edit(), nullptr);
    EXPECT_EQ(Edit->Edit()->ClassType(), C.EditClass);
    EXPECT_EQ(Edit->PopupWindow() != nullptr && Edit->Button1()->GetVisible(), C.DropDown);
    delete Edit;
  }
}

TEST_F(OCEditProp, ACommitWritesThroughTheSubPropertyAndTellsTheBusThePath)
{
  TModifiedLog Log;
  TOCPropEditor* Size = Bound("font.size");
  TOCPropEditor* Other = Bound("Font.Size", nullptr, 60);
  Size->SetText("12");
  Size->CommitText();
  EXPECT_EQ(Sample->Font()->Size(), 12);
  EXPECT_EQ(Size->GetText(), "12");
  ASSERT_FALSE(Log.Entries.empty());
  const auto& Last = Log.Entries.back();
  EXPECT_EQ(Last.Path, "font.size");
  ASSERT_EQ(Last.Objects.size(), 1u);
  EXPECT_EQ(Last.Objects[0], static_cast<TPersistent*>(Sample));
  EXPECT_EQ(Other->GetText(), "12") << "another control bound to the object shows the new value";

  // Leaving a control whose text did not change writes nothing.
  const size_t Before = Log.Entries.size();
  Size->CommitText();
  EXPECT_EQ(Log.Entries.size(), Before);
}

// Another property of the object written while a text typed into a field is not yet written (a check box
// clicked, an accelerator pressed before Enter closes a dialog): the typed text, its modified state and its
// selection stay, and the field's own commit then writes it. When the write changed the field's own value,
// the new value shows instead.
TEST_F(OCEditProp, ATypedTextOutlivesAnotherPropertysWrite)
{
  ShowForm();
  TOCPropEditor* Width = Bound("Width");
  TOCPropEditor* Title = Bound("Title", nullptr, 50);
  auto* Flag = new TOCPropCheckBox(Form);
  Flag->SetParent(Form);
  Flag->SetBounds(20, 80, 160, 17);
  Flag->SetComponent(Sample);
  Flag->SetPropName("Flag");
  auto* Inner = dynamic_cast<TWinControl*>(Width->Edit());
  ASSERT_TRUE(Inner && Inner->HandleAllocated());
  Width->SetFocus();
  Width->SelectAll();
  for (char C : {'2', '5', '7'}) SendMessageW(Inner->Handle(), WM_CHAR, WPARAM(C), 1);
  Inner->Perform(EM_SETSEL, 1, 2);

  Flag->SetChecked(true);
  Flag->CommitText();
  EXPECT_TRUE(Sample->Flag());
  EXPECT_EQ(Sample->Width(), 10);
  EXPECT_EQ(Width->GetText(), "257");
  EXPECT_TRUE(Width->GetModified());
  DWORD Start = 0, End = 0;
  Inner->Perform(EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  EXPECT_EQ(Start, 1u);
  EXPECT_EQ(End, 2u);
  Width->CommitText();
  EXPECT_EQ(Sample->Width(), 257);

  // Written by another control bound to the same property: the field shows what was written.
  TOCPropEditor* Again = Bound("Width", nullptr, 110);
  Width->SetFocus();
  Width->SelectAll();
  for (char C : {'3', '1'}) SendMessageW(Inner->Handle(), WM_CHAR, WPARAM(C), 1);
  Again->SetText("40");
  Again->CommitText();
  EXPECT_EQ(Sample->Width(), 40);
  EXPECT_EQ(Width->GetText(), "40");
  // A field nobody typed into follows every write.
  Sample->SetTitle("Old");
  Title->ConfigureEditor();
  Sample->SetTitle("New");
  Flag->SetChecked(false);
  Flag->CommitText();
  EXPECT_EQ(Title->GetText(), "New");
}

TEST_F(OCEditProp, ARefusedValueRaisesAtTheCommitAndChangesNothing)
{
  TModifiedLog Log;
  TOCPropEditor* Width = Bound("Width");
  Width->SetText("abc");
  EXPECT_THROW(Width->CommitText(), EConvertError);
  EXPECT_EQ(Sample->Width(), 10);
  EXPECT_TRUE(Log.Entries.empty());
}

TEST_F(OCEditProp, LinksTakeTheLinkedObjectAndRefuseAnyCycle)
{
  TOCPropEditor* A = Bound("Width");
  auto* B = new TOCPropEditor(Form);
  B->SetParent(Form);
  B->SetLinkedEditor(A);
  EXPECT_EQ(B->PropName(), "Width") << "an empty PropName is taken from the linked control";
  EXPECT_EQ(B->Component(), Sample);
  EXPECT_EQ(B->GetText(), "10");
  auto* C = new TOCPropEditor(Form);
  C->SetParent(Form);
  C->SetPropName("Title");
  C->SetLinkedEditor(B);
  EXPECT_EQ(C->GetText(), "first");

  auto Refused = [](TOCPropEditor* Editor, TOCPropEditor* Link) {
    try {
      Editor->SetLinkedEditor(Link);
    } catch (const Exception& E) {
      return String(E.what());
    }
    return String();
  };
  EXPECT_EQ(Refused(A, A), "Can't be linked to itself");
  EXPECT_EQ(Refused(A, B), "Can't be linked to itself");
  EXPECT_EQ(Refused(A, C), "Can't be linked to itself");
  EXPECT_EQ(A->LinkedEditor(), nullptr);

  // The followers bind again when the linked control's object changes.
  auto* Second = new TSample(Form);
  Second->SetTitle("second");
  A->SetComponent(Second);
  EXPECT_EQ(C->GetText(), "second");
  delete B;  // the follower of a freed control binds to nothing, without a dangling link
  EXPECT_EQ(C->LinkedEditor(), nullptr);
  EXPECT_EQ(C->Editor(), nullptr);
}

TEST_F(OCEditProp, UpAndDownStepThroughTheValuesAndStopAtTheEnds)
{
  WidgetsTesting::TDesktopInputLock Lock;
  Sample->SetMode(soAutoIndent);
  TOCPropEditor* Mode = Bound("Mode");
  ShowForm();
  Mode->SetFocus();
  Pump();
  PressKey(VK_UP);
  EXPECT_EQ(Mode->GetText(), "soAutoIndent");
  for (int I = 0; I < 5; ++I) PressKey(VK_DOWN);
  EXPECT_EQ(Mode->GetText(), "soWordWrap");
  EXPECT_EQ(Sample->Mode(), soAutoIndent) << "stepping writes at the next commit";
  PressKey(VK_RETURN);
  EXPECT_EQ(Sample->Mode(), soWordWrap);
}

TEST_F(OCEditProp, RegistryLookupTakesTheLatestMatchingEntry)
{
  auto* Other = new TOtherSample(Form);
  RegisterEditClass(TypeInfo<Named::TColor>(), TOtherSample::StaticClass(), "", TOwnColorEdit::StaticClass());
  RegisterPopupClass(TypeInfo<Integer>(), TOtherSample::StaticClass(), "Width", nullptr);
  const struct {
    const char* Case;
    PTypeInfo Type;
    TPersistent* Instance;
    const char* Name;
    TClass Edit, Popup;
  } Cases[] = {
      {"the unit's own TColor entry", TypeInfo<Named::TColor>(), Sample, "Color", TColorEdit::StaticClass(),
       TPopupColorBox::StaticClass()},
      {"a later entry for a component class wins", TypeInfo<Named::TColor>(), Other, "Color",
       TOwnColorEdit::StaticClass(), TPopupColorBox::StaticClass()},
      {"no instance matches no component class", TypeInfo<Named::TColor>(), nullptr, "Color",
       TColorEdit::StaticClass(), TPopupColorBox::StaticClass()},
      {"an entry may give no drop-down", TypeInfo<Integer>(), Other, "Width", TOCSimpleEdit::StaticClass(), nullptr},
      {"names match with case", TypeInfo<Integer>(), Other, "width", TOCSimpleEdit::StaticClass(),
       TPopupListBox::StaticClass()},
      {"a class type takes its ancestor's entry", TBitmap::StaticClass()->ClassInfo(), nullptr, "",
       TImageEdit::StaticClass(), TPopupListBox::StaticClass()},
      {"Boolean has no drop-down", TypeInfo<Boolean>(), nullptr, "", TCheckEdit::StaticClass(), nullptr},
      {"nothing matches", TypeInfo<Int64>(), nullptr, "", TOCSimpleEdit::StaticClass(), TPopupListBox::StaticClass()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    EXPECT_EQ(FindEditClass(C.Type, C.Instance, C.Name), C.Edit);
    EXPECT_EQ(FindPopupClass(C.Type, C.Instance, C.Name), C.Popup);
  }
  EXPECT_TRUE(IsTextEditClass(TOCSimpleEdit::StaticClass()));
  EXPECT_TRUE(IsTextEditClass(TPictureEdit::StaticClass()));
  EXPECT_FALSE(IsTextEditClass(TColorEdit::StaticClass()));
  EXPECT_FALSE(IsTextEditClass(TCheckEdit::StaticClass()));
}

TEST_F(OCEditProp, AMultipleEditorRefusedHalfWayPutsTheFirstObjectsBack)
{
  auto* Second = new TSample(Form);
  auto* Third = new TSample(Form);
  std::vector<std::unique_ptr<TPropertyEditor>> Editors;
  Editors.push_back(CreatePropertyEditor(Sample, "Title", nullptr));
  Editors.push_back(CreatePropertyEditor(Second, "Title", nullptr));
  Editors.push_back(CreatePropertyEditor(Third, "Width", nullptr));  // takes no text that is no number
  Second->SetTitle("second");
  TMultiSelectPropEdit Multi(nullptr, std::move(Editors));
  EXPECT_EQ(Multi.GetName(), "Title");
  EXPECT_FALSE(Multi.AllEqual());
  EXPECT_THROW(Multi.SetValue("changed"), EConvertError);
  EXPECT_EQ(Sample->Title(), "first");
  EXPECT_EQ(Second->Title(), "second");
  EXPECT_EQ(Multi.GetPropType(), TypeInfo<String>());
  EXPECT_EQ(FindEditClassForEditor(&Multi), TOCSimpleEdit::StaticClass());
}
