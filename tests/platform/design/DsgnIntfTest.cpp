/*
 * Exercises the design-time property and component editors on small published classes, through a
 * fixture that holds a form, two buttons, an edit and a test designer. Tests collect editors for a
 * selection, or create one by property name, then set text values and check the live objects, the
 * text read back and what the designer recorded. Editor registrations are global to the program:
 * the standard ones are made once, before the first fixture test body, and tests that add others
 * use types and classes of their own. Later tests cover the choice of component editors, object
 * lists, the registration hooks and the removal of a whole editor group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/classes/Components.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/TypInfo.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "TestDesigner.h"

namespace {
// The declaration order differs from the alphabetical one on purpose of the tests below: a value
// list comes out as loNone, loTop, loClient, while stepping with Edit follows loClient, loNone,
// loTop.
CORVANE_ENUM(TLayout, loNone, loTop, loClient);
CORVANE_ENUM(TSide, sdLeft, sdTop, sdRight, sdBottom);
// A set is shown in the declaration order of its elements, whatever order was typed: "sdBottom,
// sdLeft" reads back as "[sdLeft,sdBottom]".
CORVANE_SET(TSides, TSide);
CORVANE_ENUM(TLook, lkBold, lkItalic);
CORVANE_SET(TLooks, TLook);

// A persistent object that is not a component. It stands behind the buttons' Font property, where
// its published properties appear as sub-properties, and it also serves as a class that component
// registration has to refuse.
class TTestFont : public TPersistent {
  CORVANE_CLASS(TTestFont, TPersistent, "DtUnit")
public:
  // Copies the three fields from another TTestFont. Any other source, null included since the cast
  // then yields null, goes to the inherited Assign.
  void Assign(TPersistent* Source) override
  {
    if (auto* Font = dynamic_cast<TTestFont*>(Source)) {
      FName = Font->FName;
      FSize = Font->FSize;
      FLooks = Font->FLooks;
    } else {
      TPersistent::Assign(Source);
    }
  }
  String FName = "Arial";
  Integer FSize = 8;
  TLooks FLooks;
};
CORVANE_PUBLISHED(TTestFont, C)
{
  C.Property<Named::TFontName>("Name", &TTestFont::FName, &TTestFont::FName);
  C.Property("Size", &TTestFont::FSize, &TTestFont::FSize);
  C.Property("Looks", &TTestFont::FLooks, &TTestFont::FLooks);
}

// A component with a published property of each kind the standard editors serve.
class TTestButton : public TComponent {
  CORVANE_CLASS(TTestButton, TComponent, "DtUnit")
public:
  explicit TTestButton(TComponent* AOwner) : TComponent(AOwner) {}
  TTestFont* Font() const { return FFont.get(); }
  // Copies the value into the font the button owns instead of taking the pointer, so the caller
  // keeps its own object and the pointer Font returns stays the same for the button's life.
  void SetFont(TTestFont* Value) { FFont->Assign(Value); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

  String FCaption;
  Integer FColor = 0;
  // Starts at 75 where TTestEdit starts at 121, so a selection of one button and the edit begins
  // with unequal widths.
  Integer FWidth = 75;
  Byte FSmall = 1;
  SmallInt FShort = 0;
  Cardinal FMask = 0;
  Boolean FEnabled = true;
  TLayout FLayout = loNone;
  TSides FSides{sdLeft, sdTop};
  Char FAccel = 'A';
  Double FRatio = 0;
  Single FScale = 0;
  Currency FPrice;
  TDateTime FBorn = 0;
  TDateTime FStamp = 0;
  TDateTime FAt = 0;
  Integer FModalResult = 0;
  Variant FValue;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnChange;
  // A plain reference that owns nothing. In the fixture the buttons it can point to belong to the
  // form.
  TTestButton* FBuddy = nullptr;
  std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
  Integer FHandle = 7;
};
CORVANE_PUBLISHED(TTestButton, C)
{
  // The Named types matter more than the field types here. Color and ModalResult are Integer
  // fields like Width, and Born, Stamp and At are all TDateTime fields; only the type named in the
  // template argument leads the registry to a different editor for each.
  C.Property<Named::TCaption>("Caption", &TTestButton::FCaption, &TTestButton::FCaption);
  C.Property<Named::TColor>("Color", &TTestButton::FColor, &TTestButton::FColor);
  C.Property("Width", &TTestButton::Width, &TTestButton::SetWidth);
  C.Property("Small", &TTestButton::FSmall, &TTestButton::FSmall);
  C.Property("Short", &TTestButton::FShort, &TTestButton::FShort);
  C.Property("Mask", &TTestButton::FMask, &TTestButton::FMask);
  C.Property("Enabled", &TTestButton::FEnabled, &TTestButton::FEnabled);
  C.Property("Layout", &TTestButton::FLayout, &TTestButton::FLayout);
  C.Property("Sides", &TTestButton::FSides, &TTestButton::FSides);
  C.Property("Accel", &TTestButton::FAccel, &TTestButton::FAccel);
  C.Property("Ratio", &TTestButton::FRatio, &TTestButton::FRatio);
  C.Property("Scale", &TTestButton::FScale, &TTestButton::FScale);
  C.Property("Price", &TTestButton::FPrice, &TTestButton::FPrice);
  C.Property<Named::TDate>("Born", &TTestButton::FBorn, &TTestButton::FBorn);
  C.Property<Named::TDateTime>("Stamp", &TTestButton::FStamp, &TTestButton::FStamp);
  C.Property<Named::TTime>("At", &TTestButton::FAt, &TTestButton::FAt);
  C.Property<Named::TModalResult>("ModalResult", &TTestButton::FModalResult, &TTestButton::FModalResult);
  C.Property("Value", &TTestButton::FValue, &TTestButton::FValue);
  C.Property("OnClick", &TTestButton::FOnClick, &TTestButton::FOnClick);
  C.Property("OnChange", &TTestButton::FOnChange, &TTestButton::FOnChange);
  C.Property("Buddy", &TTestButton::FBuddy, &TTestButton::FBuddy);
  C.Property("Font", &TTestButton::Font, &TTestButton::SetFont);
  C.Property("Handle", &TTestButton::FHandle);  // read-only: never offered
}

// Shares Caption, Color, Width, OnChange (and Name, Tag) with TTestButton; its Width refuses more than 1000.
class TTestEdit : public TComponent {
  CORVANE_CLASS(TTestEdit, TComponent, "DtUnit")
public:
  explicit TTestEdit(TComponent* AOwner) : TComponent(AOwner) {}
  Integer Width() const { return FWidth; }
  // Checks before it stores, so a refused value leaves both the width and the counter as they
  // were. The limit itself is accepted: 1000 passes and 1001 throws. The counter rises on every
  // stored write, even of an equal value, which lets a test see a write that changes nothing.
  void SetWidth(Integer Value)
  {
    if (Value > 1000) throw EInvalidOperation("Too wide");
    FWidth = Value;
    ++FWidthWrites;
  }
  Integer FWidthWrites = 0;
  String FCaption;
  Integer FColor = 0;
  Integer FWidth = 121;
  String FText;
  TNotifyEvent FOnChange;
  TTestFont* FFontRef = nullptr;
  TTestButton* FPartner = nullptr;
};
CORVANE_PUBLISHED(TTestEdit, C)
{
  C.Property<Named::TCaption>("Caption", &TTestEdit::FCaption, &TTestEdit::FCaption);
  C.Property<Named::TColor>("Color", &TTestEdit::FColor, &TTestEdit::FColor);
  C.Property("Width", &TTestEdit::Width, &TTestEdit::SetWidth);
  C.Property("Text", &TTestEdit::FText, &TTestEdit::FText);
  C.Property("OnChange", &TTestEdit::FOnChange, &TTestEdit::FOnChange);
  C.Property("Partner", &TTestEdit::FPartner);  // read-only: offered, as it holds an object
}

// The root object of the designer. Its class name matters: the default handler for its OnCreate is
// built from TTestForm without the T, giving TestFormCreate, and not from the instance name Form1.
class TTestForm : public TComponent {
  CORVANE_CLASS(TTestForm, TComponent, "DtUnit")
public:
  explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {}
  TNotifyEvent FOnCreate;
};
CORVANE_PUBLISHED(TTestForm, C) { C.Property("OnCreate", &TTestForm::FOnCreate, &TTestForm::FOnCreate); }

// The standard registrations the environment makes at start-up, once for the whole test program.
void RegisterStandardEditors()
{
  // The fixture's constructor runs again for every test, but registrations are global and stay.
  // Initialising a local static runs the lambda once, so the list does not grow with each test and
  // the standard entries stay older than the ones tests add.
  static const bool Done = [] {
    // Registered for TObject, this serves object properties of any class, such as Font. The next
    // entry is for TComponent, which is nearer to TTestButton, so Buddy gets the component editor
    // instead.
    RegisterPropertyEditor<TClassProperty>(TypeInfo<TObject*>(), nullptr, "");
    RegisterPropertyEditor<TComponentProperty>(TypeInfo<TComponent*>(), nullptr, "");
    RegisterPropertyEditor<TColorProperty>(TypeInfo<Named::TColor>(), nullptr, "");
    RegisterPropertyEditor<TCaptionProperty>(TypeInfo<Named::TCaption>(), nullptr, "");
    RegisterPropertyEditor<TModalResultProperty>(TypeInfo<Named::TModalResult>(), nullptr, "");
    // The one standard entry here that is tied to a component class and a property name as well as
    // to a type.
    RegisterPropertyEditor<TComponentNameProperty>(TypeInfo<Named::TComponentName>(), TComponent::StaticClass(),
                                                   "Name");
    RegisterPropertyEditor<TDateTimeProperty>(TypeInfo<Named::TDateTime>(), nullptr, "");
    RegisterPropertyEditor<TDateProperty>(TypeInfo<Named::TDate>(), nullptr, "");
    RegisterPropertyEditor<TTimeProperty>(TypeInfo<Named::TTime>(), nullptr, "");
    return true;
  }();
  (void)Done;
}

// Gives each test a fresh form with two buttons and an edit, all named. The names are needed:
// component references are typed and shown by name, and default handler names start with the
// component's name.
class DsgnIntfTest : public ::testing::Test {
protected:
  DsgnIntfTest()
  {
    RegisterStandardEditors();
    Form->SetName("Form1");
    Button1->SetName("Button1");
    Button2->SetName("Button2");
    Edit1->SetName("Edit1");
  }

  // The editors GetComponentProperties offers for Objects, by name.
  std::vector<std::unique_ptr<TPropertyEditor>> Editors(std::initializer_list<TPersistent*> Objects,
                                                        TTypeKinds Filter = tkAny)
  {
    // The list lives only for this call, while the editors go on being used after it. They do
    // point at the selected objects and at the fixture's Designer, so those must outlive the
    // returned vector. The callback receives ownership of one editor at a time, and the order of
    // arrival is kept.
    TComponentList List;
    for (TPersistent* Object : Objects) List.Add(Object);
    std::vector<std::unique_ptr<TPropertyEditor>> Result;
    GetComponentProperties(List, Filter, &Designer,
                           [&Result](std::unique_ptr<TPropertyEditor> Editor) { Result.push_back(std::move(Editor)); });
    return Result;
  }
  static std::vector<String> Names(const std::vector<std::unique_ptr<TPropertyEditor>>& List)
  {
    std::vector<String> Result;
    for (const auto& Editor : List) Result.push_back(Editor->GetName());
    return Result;
  }
  // The expectation records a failure but does not end the test, so a missing editor still comes
  // back as null. The table test checks for that and moves on to its next case.
  std::unique_ptr<TPropertyEditor> EditorOf(TPersistent* Instance, const String& PropName)
  {
    std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(Instance, PropName, &Designer);
    EXPECT_NE(Editor, nullptr) << PropName;
    return Editor;
  }
  // Joins the offered values with commas in the order the editor gives them, without sorting, so
  // comparisons also check that order.
  static String ValuesOf(TPropertyEditor& Editor)
  {
    String Result;
    Editor.GetValues([&Result](const String& S) { Result += (Result.empty() ? "" : ",") + S; });
    return Result;
  }

  // Must be declared before the components, because members are initialised in this order and each
  // component takes the form as its owner. The raw pointers below are freed by the form. Designer
  // comes last and is therefore destroyed first, while the form it was given still exists.
  std::unique_ptr<TTestForm> Form = std::make_unique<TTestForm>(nullptr);
  TTestButton* Button1 = new TTestButton(Form.get());
  TTestButton* Button2 = new TTestButton(Form.get());
  TTestEdit* Edit1 = new TTestEdit(Form.get());
  TTestDesigner Designer{Form.get()};
};

// The 24 names are the button's 23 published properties less Handle, plus the inherited Name and
// Tag. The second check narrows the same selection to events through the type-kind filter.
TEST_F(DsgnIntfTest, PropertiesOfOneComponentComeSortedByNameWithoutReadOnlyOnes)
{
  std::vector<String> Expected = {"Accel", "At", "Born", "Buddy", "Caption", "Color", "Enabled", "Font", "Layout",
                                  "Mask", "ModalResult", "Name", "OnChange", "OnClick", "Price", "Ratio", "Scale",
                                  "Short", "Sides", "Small", "Stamp", "Tag", "Value", "Width"};
  EXPECT_EQ(Names(Editors({Button1})), Expected);
  EXPECT_EQ(Names(Editors({Button1}, tkMethods)), (std::vector<String>{"OnChange", "OnClick"}));
}

TEST_F(DsgnIntfTest, TwoComponentsOfDifferentClassesShowOnlySharedProperties)
{
  // Name is shared but its editor edits one component at a time.
  EXPECT_EQ(Names(Editors({Button1, Edit1})), (std::vector<String>{"Caption", "Color", "OnChange", "Tag", "Width"}));
  // The selection order is reversed here and the answer still holds only what both classes
  // publish: OnClick exists on the button alone and drops out.
  EXPECT_EQ(Names(Editors({Edit1, Button1}, tkMethods)), (std::vector<String>{"OnChange"}));
  // Two of one class share everything that edits a multiple selection.
  std::vector<String> Both = Names(Editors({Button1, Button2}));
  EXPECT_EQ(std::count(Both.begin(), Both.end(), "Name"), 0);
  EXPECT_EQ(std::count(Both.begin(), Both.end(), "Sides"), 1);

  auto Shared = Editors({Button1, Edit1});
  // The list is sorted by name, so the last shared property is Width. The widths are 75 and 121,
  // hence not equal; after one SetValue both hold 90, and the designer hears of one modification
  // although two objects were written.
  TPropertyEditor& Width = *Shared.back();
  EXPECT_EQ(Width.PropCount(), 2);
  EXPECT_EQ(Width.GetComponent(1), Edit1);
  EXPECT_FALSE(Width.AllEqual());
  Width.SetValue("90");
  EXPECT_EQ(Button1->Width(), 90);
  EXPECT_EQ(Edit1->Width(), 90);
  EXPECT_TRUE(Width.AllEqual());
  EXPECT_EQ(Designer.ModifiedCount, 1);
}

// A setter may do more than store its value (a grid drops its column widths): an object that already holds
// the value is not written; the others are.
TEST_F(DsgnIntfTest, AnObjectHoldingTheValueAlreadyIsNotWritten)
{
  // Widths start at 75 and 121. Setting 121 writes the button alone, so the edit's counter stays 0
  // and the designer counts 1. Setting 121 again writes nothing and the count stays 1. Setting 90
  // changes both, which brings the edit's counter to 1 and the designer's to 2.
  auto Shared = Editors({Button1, Edit1});
  TPropertyEditor& Width = *Shared.back();
  ASSERT_EQ(Width.GetName(), "Width");
  Width.SetValue("121");
  EXPECT_EQ(Button1->Width(), 121);
  EXPECT_EQ(Edit1->FWidthWrites, 0);
  EXPECT_EQ(Designer.ModifiedCount, 1);
  Width.SetValue("121");
  EXPECT_EQ(Edit1->FWidthWrites, 0);
  EXPECT_EQ(Designer.ModifiedCount, 1);
  Width.SetValue("90");
  EXPECT_EQ(Edit1->FWidthWrites, 1);
  EXPECT_EQ(Designer.ModifiedCount, 2);
}

TEST_F(DsgnIntfTest, AWriteRefusedByOneObjectLeavesEveryObjectUnchanged)
{
  // The order of the selection carries this test. The button comes first and its setter accepts
  // 2000, while the edit behind it throws. The button must still read 75 afterwards, so a refusal
  // further down the selection may not leave earlier objects changed, nor mark the design as
  // modified.
  auto Shared = Editors({Button1, Edit1});
  TPropertyEditor& Width = *Shared.back();
  ASSERT_EQ(Width.GetName(), "Width");
  EXPECT_THROW(Width.SetValue("2000"), EInvalidOperation);
  EXPECT_EQ(Button1->Width(), 75);
  EXPECT_EQ(Edit1->Width(), 121);
  EXPECT_EQ(Designer.ModifiedCount, 0);
}

TEST_F(DsgnIntfTest, MultiSelectAllEqual)
{
  // Equality goes by value: two separate strings "OK" count as equal, and so do two unset OnClick
  // events. Ratio differs as 0 against 0.5, Enabled as true against false, and Sides as
  // [sdLeft,sdTop] against [sdLeft].
  Button2->FCaption = "OK";
  Button1->FCaption = "OK";
  Button2->FRatio = 0.5;
  Button2->FSides = TSides{sdLeft};
  Button2->FEnabled = false;
  std::set<String> Equal;
  for (auto& Editor : Editors({Button1, Button2}))
    if (Editor->AllEqual()) Equal.insert(Editor->GetName());
  for (const char* Name : {"Caption", "Color", "Layout", "OnClick", "Width"}) EXPECT_TRUE(Equal.count(Name)) << Name;
  for (const char* Name : {"Enabled", "Ratio", "Sides"}) EXPECT_FALSE(Equal.count(Name)) << Name;
}

// GetValue after SetValue of each standard editor, or the error a bad value gives (the object unchanged).
struct TValueCase {
  const char* Prop;
  const char* Input;
  const char* Shown;  // the value afterwards; nullptr when the input is refused
  const char* Error;  // the refusal's message
};

TEST_F(DsgnIntfTest, StandardEditorsShowAndTakeValues)
{
  // A leading $ marks hexadecimal, so $10 shows as 16. A number that matches a named constant is
  // shown by name: 255 is $FF, red in the low byte, and becomes clRed. Names are matched without
  // regard to case and come back in their declared spelling. Set brackets may be left out.
  // Characters that would be hard to see or lie outside ASCII show as # and their code, as a space
  // does with #32. The Single value 0.1 must show as 0.1, not with the digits that widening it to
  // Double would add.
  const TValueCase Cases[] = {
      {"Width", "120", "120", nullptr},
      {"Width", "$10", "16", nullptr},
      {"Width", "12a", nullptr, "'12a' is not a valid integer value"},
      {"Small", "255", "255", nullptr},
      {"Small", "256", nullptr, "Value must be between 0 and 255"},
      {"Small", "-1", nullptr, "Value must be between 0 and 255"},
      {"Short", "-32768", "-32768", nullptr},
      {"Short", "32768", nullptr, "Value must be between -32768 and 32767"},
      {"Mask", "4294967295", "4294967295", nullptr},
      {"Mask", "$FFFFFFFF", "4294967295", nullptr},
      {"Enabled", "false", "False", nullptr},
      {"Enabled", "TRUE", "True", nullptr},
      {"Enabled", "0", "False", nullptr},
      {"Enabled", "2", nullptr, "Value must be between 0 and 1"},
      {"Layout", "loClient", "loClient", nullptr},
      {"Layout", "LOTOP", "loTop", nullptr},
      {"Layout", "loMiddle", nullptr, "Invalid property value"},
      {"Sides", "[sdRight]", "[sdRight]", nullptr},
      {"Sides", "sdBottom, sdLeft", "[sdLeft,sdBottom]", nullptr},
      {"Sides", "[]", "[]", nullptr},
      {"Sides", "[sdLeft,sdMiddle]", nullptr, "Invalid property element: sdMiddle"},
      {"Color", "clRed", "clRed", nullptr},
      {"Color", "clbtnface", "clBtnFace", nullptr},
      {"Color", "$00FF8000", "$00FF8000", nullptr},
      {"Color", "255", "clRed", nullptr},
      {"Color", "$80000005", "clWindow", nullptr},
      {"Color", "clNothing", nullptr, "'clNothing' is not a valid integer value"},
      {"Accel", "Z", "Z", nullptr},
      {"Accel", "#9", "#9", nullptr},
      {"Accel", " ", "#32", nullptr},
      {"Accel", "\xC3\xA9", "#233", nullptr},  // é, Windows-1252 byte 233
      {"Accel", "AB", nullptr, "Invalid property value"},
      {"Accel", "#256", nullptr, "Value must be between 0 and 255"},
      {"Ratio", "1.5", "1.5", nullptr},
      {"Ratio", "0.1", "0.1", nullptr},
      {"Ratio", "1e20", "1E20", nullptr},
      {"Ratio", "abc", nullptr, "'abc' is not a valid floating point value"},
      {"Scale", "0.1", "0.1", nullptr},
      {"Price", "12.3456", "12.3456", nullptr},
      {"Caption", "Hello, world", "Hello, world", nullptr},
      {"ModalResult", "mrCancel", "mrCancel", nullptr},
      {"ModalResult", "MRYES", "mrYes", nullptr},
      {"ModalResult", "42", "42", nullptr},
      {"ModalResult", "", "mrNone", nullptr},
      {"ModalResult", "mrMaybe", nullptr, "'mrMaybe' is not a valid integer value"},
      {"Born", "3/15/2021", "3/15/2021", nullptr},
      {"Born", "", "", nullptr},
      {"Born", "15.3.", nullptr, "'15.3.' is not a valid date"},
      {"Stamp", "3/15/2021 1:30:00 PM", "3/15/2021 1:30:00 PM", nullptr},
      {"At", "1:30:05 PM", "1:30:05 PM", nullptr},
      {"Value", "some text", "some text", nullptr},
      {"Buddy", "Button2", "Button2", nullptr},
      {"Buddy", "Edit1", nullptr, "Invalid property value"},  // not a TTestButton
      {"Buddy", "Nobody", nullptr, "Invalid property value"},
      {"Name", "OkButton", "OkButton", nullptr},
      {"Name", "9Lives", nullptr, "Component name \"9Lives\" is not valid"},
  };
  for (const TValueCase& Case : Cases) {
    // Names the case in the output of any failure below, since all rows share the same source
    // lines.
    SCOPED_TRACE(String(Case.Prop) + " := '" + Case.Input + "'");
    std::unique_ptr<TPropertyEditor> Editor = EditorOf(Button1, Case.Prop);
    if (!Editor) continue;
    String Before = Editor->GetValue();
    // The expected rise is 1 when the shown text differs from the text before, and 0 otherwise.
    // Width from 75 to 120 counts one modification. Enabled set to "TRUE" was already True, and an
    // empty ModalResult means mrNone, which it already was, so neither counts.
    int ModifiedBefore = Designer.ModifiedCount;
    if (Case.Shown) {
      Editor->SetValue(Case.Input);
      EXPECT_EQ(Editor->GetValue(), Case.Shown);
      // A value the property already held writes nothing and leaves the designer unmodified.
      EXPECT_EQ(Designer.ModifiedCount, ModifiedBefore + (Before != Case.Shown));
      // Every row works on the same Button1, so the old value has to return before the next row
      // reads its own starting point. It also checks that the text an editor shows is text it
      // accepts back.
      Editor->SetValue(Before);  // and back
      EXPECT_EQ(Editor->GetValue(), Before);
    } else {
      // Catches the common base class, because the refusals may be of different exception types;
      // the table fixes only the message. A refusal must also leave the value and the modification
      // count untouched.
      try {
        Editor->SetValue(Case.Input);
        ADD_FAILURE() << "accepted";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), Case.Error);
      }
      EXPECT_EQ(Editor->GetValue(), Before);
      EXPECT_EQ(Designer.ModifiedCount, ModifiedBefore);
    }
  }
}

TEST_F(DsgnIntfTest, EditorsAreChosenByKindAndRegistration)
{
  struct {
    const char* Prop;
    TClass Editor;
  } Cases[] = {
      {"Width", TIntegerProperty::StaticClass()},         {"Accel", TCharProperty::StaticClass()},
      {"Layout", TEnumProperty::StaticClass()},           {"Enabled", TBoolProperty::StaticClass()},
      {"Ratio", TFloatProperty::StaticClass()},           {"Sides", TSetProperty::StaticClass()},
      {"Font", TClassProperty::StaticClass()},            {"OnClick", TMethodProperty::StaticClass()},
      {"Value", TVariantProperty::StaticClass()},         {"Color", TColorProperty::StaticClass()},
      {"Caption", TCaptionProperty::StaticClass()},       {"Buddy", TComponentProperty::StaticClass()},
      {"Name", TComponentNameProperty::StaticClass()},    {"Born", TDateProperty::StaticClass()},
      {"Stamp", TDateTimeProperty::StaticClass()},        {"At", TTimeProperty::StaticClass()},
      {"ModalResult", TModalResultProperty::StaticClass()},
  };
  // Asks for the editor class alone, without creating an editor. Width and ModalResult have the
  // same field type and differ only in their Named type. Small kinds such as Layout and Ratio have
  // no registration in RegisterStandardEditors and fall back on the type's kind.
  for (const auto& Case : Cases)
    EXPECT_EQ(GetEditorClass(GetPropInfo(Button1, Case.Prop), Button1).ClassType(), Case.Editor) << Case.Prop;
}

TEST_F(DsgnIntfTest, AttributesAndValueLists)
{
  auto Layout = EditorOf(Button1, "Layout");
  // Compares the whole attribute set, while the checks further down ask for single members.
  // paSortList does not sort what GetValues returns: the next line still expects the declaration
  // order.
  EXPECT_EQ(Layout->GetAttributes(), (TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable}));
  EXPECT_EQ(ValuesOf(*Layout), "loNone,loTop,loClient");
  EXPECT_EQ(ValuesOf(*EditorOf(Button1, "Enabled")), "False,True");
  EXPECT_EQ(ValuesOf(*EditorOf(Button1, "ModalResult")),
            "mrNone,mrOk,mrCancel,mrAbort,mrRetry,mrIgnore,mrYes,mrNo,mrAll");
  String Colors = ValuesOf(*EditorOf(Button1, "Color"));
  // The first 16 characters are exactly the first two names with their comma, 7 + 1 + 8, which
  // checks how the colour list starts without fixing its whole content.
  EXPECT_EQ(Colors.substr(0, 16), "clBlack,clMaroon");
  EXPECT_NE(Colors.find("clInfoBk"), String::npos);

  EXPECT_TRUE(EditorOf(Button1, "Sides")->GetAttributes().Contains(paReadOnly));
  EXPECT_TRUE(EditorOf(Button1, "Font")->GetAttributes().Contains(paSubProperties));
  EXPECT_TRUE(EditorOf(Button1, "Caption")->GetAttributes().Contains(paAutoUpdate));
  EXPECT_FALSE(EditorOf(Button1, "Name")->GetAttributes().Contains(paMultiSelect));
  EXPECT_EQ(EditorOf(Button1, "Name")->GetEditLimit(), 63);
  EXPECT_EQ(EditorOf(Button1, "Caption")->GetEditLimit(), 255);
  // An object property has no text of its own, so it shows the class name in parentheses.
  EXPECT_EQ(EditorOf(Button1, "Font")->GetValue(), "(TTestFont)");
}

TEST_F(DsgnIntfTest, EditStepsToTheNextValueOfTheList)
{
  auto Layout = EditorOf(Button1, "Layout");  // sorted: loClient, loNone, loTop
  Layout->Edit();
  // Starting from loNone, the next value in sorted order is loTop. The step after that runs off
  // the end and wraps to loClient, and a third returns to loNone.
  EXPECT_EQ(Button1->FLayout, loTop);
  Layout->Edit();
  EXPECT_EQ(Button1->FLayout, loClient);
  Layout->Edit();
  EXPECT_EQ(Button1->FLayout, loNone);
  EditorOf(Button1, "Width")->Edit();  // no list: nothing
  EXPECT_EQ(Button1->Width(), 75);
}

TEST_F(DsgnIntfTest, SetElementsAreSubPropertiesEditedPerObject)
{
  // Button1 keeps its default [sdLeft,sdTop], so the two sets share no element. That gives both
  // cases checked below: sdRight is missing from both and counts as equal, while sdLeft is in one
  // only and does not.
  Button2->FSides = TSides{sdBottom};
  auto Selected = Editors({Button1, Button2});
  auto Sides = std::find_if(Selected.begin(), Selected.end(), [](auto& E) { return E->GetName() == "Sides"; });
  ASSERT_NE(Sides, Selected.end());
  std::vector<std::unique_ptr<TPropertyEditor>> Elements;
  (*Sides)->GetProperties([&](std::unique_ptr<TPropertyEditor> E) { Elements.push_back(std::move(E)); });
  // Set elements come in declaration order, unlike the properties of an object, which come sorted
  // by name. The indexes used below rely on this.
  EXPECT_EQ(Names(Elements), (std::vector<String>{"sdLeft", "sdTop", "sdRight", "sdBottom"}));
  TPropertyEditor& Right = *Elements[2];
  EXPECT_EQ(Right.GetValue(), "False");
  EXPECT_TRUE(Right.AllEqual());
  EXPECT_FALSE(Elements[0]->AllEqual());
  EXPECT_EQ(ValuesOf(Right), "False,True");

  // Changing one element leaves the others of each object alone: sdRight is added to
  // [sdLeft,sdTop] and to [sdBottom] separately, instead of one set being copied over both.
  Right.SetValue("True");
  EXPECT_EQ(Button1->FSides, (TSides{sdLeft, sdTop, sdRight}));
  EXPECT_EQ(Button2->FSides, (TSides{sdRight, sdBottom}));
  // Clears sdBottom, which only Button2 had. Button1 keeps its three elements, as the check after
  // the refused value confirms.
  Elements[3]->SetValue("false");
  EXPECT_EQ(Button2->FSides, (TSides{sdRight}));
  EXPECT_THROW(Right.SetValue("Maybe"), EPropertyError);
  EXPECT_EQ(Button1->FSides, (TSides{sdLeft, sdTop, sdRight}));
  // The two sets differ at this point, and the text shown is that of the first selected object.
  EXPECT_EQ((*Sides)->GetValue(), "[sdLeft,sdTop,sdRight]");
}

TEST_F(DsgnIntfTest, ObjectPropertiesOfferTheObjectsPropertiesAsSubProperties)
{
  // Changes one font only, so Size is 12 on Button2 against the default 8 on Button1 and the
  // sub-property has to report unequal values.
  Button2->FFont->FSize = 12;
  auto Selected = Editors({Button1, Button2});
  auto Font = std::find_if(Selected.begin(), Selected.end(), [](auto& E) { return E->GetName() == "Font"; });
  ASSERT_NE(Font, Selected.end());
  std::vector<std::unique_ptr<TPropertyEditor>> Subs;
  (*Font)->GetProperties([&](std::unique_ptr<TPropertyEditor> E) { Subs.push_back(std::move(E)); });
  // Sorted by name, which fixes the indexes used below: 1 is the font's Name and 2 its Size. Name
  // here is the plain property of TTestFont, so it can be edited for several objects, unlike a
  // component's Name.
  EXPECT_EQ(Names(Subs), (std::vector<String>{"Looks", "Name", "Size"}));
  TPropertyEditor& Size = *Subs[2];
  EXPECT_FALSE(Size.AllEqual());
  // One sub-editor writes into the font of each selected button. The fonts stay separate objects
  // and only their Size becomes the same.
  Size.SetValue("10");
  EXPECT_EQ(Button1->FFont->FSize, 10);
  EXPECT_EQ(Button2->FFont->FSize, 10);
  Subs[1]->SetValue("Courier New");
  EXPECT_EQ(Button2->FFont->FName, "Courier New");
}

TEST_F(DsgnIntfTest, ComponentReferencesGoByNameThroughTheDesigner)
{
  auto Buddy = EditorOf(Button1, "Buddy");
  EXPECT_EQ(Buddy->GetValue(), "");
  EXPECT_EQ(ValuesOf(*Buddy), "Button1,Button2");  // TTestButtons only
  // The name is looked up without regard to case, and the value then reads back in the component's
  // own spelling. An empty text clears the reference.
  Buddy->SetValue("button2");
  EXPECT_EQ(Button1->FBuddy, Button2);
  EXPECT_EQ(Buddy->GetValue(), "Button2");
  Buddy->SetValue("");
  EXPECT_EQ(Button1->FBuddy, nullptr);

  // A reference the class only reads is shown but offers neither a list nor typing.
  Edit1->FPartner = Button2;
  auto Partner = EditorOf(Edit1, "Partner");
  EXPECT_EQ(Partner->GetValue(), "Button2");
  EXPECT_EQ(Partner->GetAttributes(), (TPropertyAttributes{paMultiSelect, paReadOnly}));
}

TEST_F(DsgnIntfTest, EventEditorCreatesRenamesAndLinksHandlersThroughTheDesigner)
{
  auto OnClick = EditorOf(Button1, "OnClick");
  EXPECT_EQ(OnClick->GetValue(), "");
  // The proposed name is the component's name followed by the event's name without its On: Button1
  // and OnClick give Button1Click.
  EXPECT_EQ(static_cast<TMethodProperty&>(*OnClick).GetFormMethodName(), "Button1Click");

  OnClick->Edit();  // a double click: the default handler
  EXPECT_EQ(Designer.Handlers, (std::vector<String>{"Button1Click"}));
  EXPECT_EQ(Designer.Shown, (std::vector<String>{"Button1Click", "Button1Click"}));  // made, then shown
  EXPECT_EQ(OnClick->GetValue(), "Button1Click");
  // The designer was handed the event type's description when the handler was made, which it needs
  // to know the parameters.
  ASSERT_NE(Designer.LastTypeData, nullptr);
  EXPECT_EQ(Designer.LastTypeData->ParamCount, 1);  // TNotifyEvent's Sender

  // The meaning of SetValue depends on the name given. A name no handler has yet renames the
  // linked handler, the name of an existing handler links to that one, and an empty text unlinks.
  OnClick->SetValue("Button1Press");  // a new name for the linked handler renames it
  EXPECT_EQ(Designer.Renamed, (std::vector<String>{"Button1Click>Button1Press"}));
  EXPECT_EQ(OnClick->GetValue(), "Button1Press");

  auto FormCreate = EditorOf(Form.get(), "OnCreate");
  FormCreate->Edit();
  EXPECT_EQ(FormCreate->GetValue(), "TestFormCreate");  // the root's class name without its T

  OnClick->SetValue("TestFormCreate");  // an existing handler: linked, not renamed or shown again
  // Both events now hold the same code pointer, so one handler serves the button's click and the
  // form's creation. The count of renames is still 1, from the earlier step.
  EXPECT_EQ(Button1->FOnClick.Code, Form->FOnCreate.Code);
  EXPECT_EQ(Designer.Renamed.size(), 1u);
  // Button1Press is no longer linked to the button but still exists in the designer, so it is
  // offered next to the newer handler.
  EXPECT_EQ(ValuesOf(*OnClick), "Button1Press,TestFormCreate");

  OnClick->SetValue("");
  EXPECT_EQ(Button1->FOnClick.Code, nullptr);
  EXPECT_EQ(OnClick->GetValue(), "");
  // A text that is not a valid identifier is refused before anything is linked, so the event stays
  // empty.
  EXPECT_THROW(OnClick->SetValue("Not a name"), EPropertyError);
  EXPECT_EQ(Button1->FOnClick.Code, nullptr);

  // Both buttons on one handler are equal; then one differs.
  auto Both = Editors({Button1, Button2}, tkMethods);
  // The method filter leaves OnChange and OnClick in name order, which makes the last one OnClick.
  ASSERT_EQ(Names(Both).back(), "OnClick");
  Both.back()->SetValue("Button1Press");
  EXPECT_TRUE(Both.back()->AllEqual());
  Button2->FOnClick = TNotifyEvent();
  EXPECT_FALSE(Both.back()->AllEqual());
}

TEST_F(DsgnIntfTest, DefaultHandlerNeedsANamedComponent)
{
  // SetName is not called, so the component has no name to build a handler name from. The form
  // owns and frees it.
  auto Unnamed = new TTestButton(Form.get());
  auto OnClick = EditorOf(Unnamed, "OnClick");
  try {
    OnClick->Edit();
    ADD_FAILURE() << "made a handler for an unnamed component";
  } catch (const EPropertyError& E) {
    EXPECT_STREQ(E.what(), "Cannot create a method for an unnamed component");
  }
  // The refusal has to come before the designer is asked to make anything.
  EXPECT_TRUE(Designer.Handlers.empty());
}

// Registrations for a type of their own, so that they leave the other tests alone.
CORVANE_NAMED_TYPE(TRegTitle, String);
// Two properties of the same named type on one class: a registration that gives a property name
// can fit only one of them, so the pair shows the difference between a match by name and a match
// by type.
class TRegBase : public TComponent {
  CORVANE_CLASS(TRegBase, TComponent, "DtUnit")
public:
  explicit TRegBase(TComponent* AOwner) : TComponent(AOwner) {}
  String FTitle, FSubtitle;
};
CORVANE_PUBLISHED(TRegBase, C)
{
  C.Property<TRegTitle>("Title", &TRegBase::FTitle, &TRegBase::FTitle);
  C.Property<TRegTitle>("Subtitle", &TRegBase::FSubtitle, &TRegBase::FSubtitle);
}
class TRegChild : public TRegBase {
  CORVANE_CLASS(TRegChild, TRegBase, "DtUnit")
public:
  using TRegBase::TRegBase;
};
// Publishes nothing of its own. Title and Subtitle come from TRegBase, and the tests look at which
// registrations apply when they are reached through the descendant.
CORVANE_PUBLISHED(TRegChild, C) {}

// Defines string editors that add no behaviour and differ only in their class, which is all a test
// needs to tell which registration was chosen.
#define TEST_EDITOR(Name)                                \
  class Name : public TStringProperty {                  \
    CORVANE_CLASS(Name, TStringProperty, "DtUnit")      \
  public:                                                \
    using TStringProperty::TStringProperty;              \
  };                                                     \
  CORVANE_PUBLISHED(Name, C) {}
TEST_EDITOR(TTypeEditor)
TEST_EDITOR(TLaterTypeEditor)
TEST_EDITOR(TClassNameEditor)
TEST_EDITOR(TClassEditor)
TEST_EDITOR(TChildEditor)
#undef TEST_EDITOR

TEST_F(DsgnIntfTest, TheMostSpecificRegistrationWinsThenTheLatest)
{
  TRegBase Base(nullptr);
  TRegChild Child(nullptr);
  auto EditorFor = [](TRegBase& Obj, const char* Prop) {
    return GetEditorClass(GetPropInfo(&Obj, Prop), &Obj).ClassType();
  };
  // This baseline has to be read before the registrations below, which stay in place once made.
  // With none for TRegTitle, the choice falls to the plain string editor.
  EXPECT_EQ(EditorFor(Base, "Title"), TStringProperty::StaticClass());  // by kind

  // (type, class, name) registered first still beats (type) registered after it.
  RegisterPropertyEditor<TClassNameEditor>(TypeInfo<TRegTitle>(), TRegBase::StaticClass(), "title");
  RegisterPropertyEditor<TTypeEditor>(TypeInfo<TRegTitle>(), nullptr, "");
  // Title matches both entries and the one with class and name wins, although it is older; it was
  // registered as "title", so the name is compared without regard to case. Subtitle fits only the
  // entry for the type.
  EXPECT_EQ(EditorFor(Base, "Title"), TClassNameEditor::StaticClass());
  EXPECT_EQ(EditorFor(Base, "Subtitle"), TTypeEditor::StaticClass());
  RegisterPropertyEditor<TLaterTypeEditor>(TypeInfo<TRegTitle>(), nullptr, "");
  EXPECT_EQ(EditorFor(Base, "Subtitle"), TLaterTypeEditor::StaticClass());  // equal: the latest
  EXPECT_EQ(EditorFor(Base, "Title"), TClassNameEditor::StaticClass());

  // A component class beats a name; a descendant class beats its ancestor.
  RegisterPropertyEditor<TChildEditor>(TypeInfo<TRegTitle>(), TRegChild::StaticClass(), "");
  RegisterPropertyEditor<TClassEditor>(TypeInfo<TRegTitle>(), TRegBase::StaticClass(), "");
  EXPECT_EQ(EditorFor(Base, "Subtitle"), TClassEditor::StaticClass());
  // The entry for TRegChild was made before the one for TRegBase, so nearness of the class decides
  // here, not age.
  EXPECT_EQ(EditorFor(Child, "Subtitle"), TChildEditor::StaticClass());
  // Two entries compete for the child's Title: one for TRegBase with the property name and one for
  // TRegChild without. The nearer class outranks the name.
  EXPECT_EQ(EditorFor(Child, "Title"), TChildEditor::StaticClass());

  // An empty class hides the property.
  RegisterPropertyEditor(TypeInfo<TRegTitle>(), TRegChild::StaticClass(), "Subtitle", TPropertyEditorClass());
  // The entry with the empty class is the most specific for the child's Subtitle, so it wins and
  // yields no editor. The search does not fall back to the less specific entries, which would
  // bring the property back.
  EXPECT_FALSE(GetEditorClass(GetPropInfo(&Child, "Subtitle"), &Child));
  TComponentList List;
  List.Add(&Child);
  std::vector<String> Offered;
  GetComponentProperties(List, tkAny, &Designer,
                         [&](std::unique_ptr<TPropertyEditor> E) { Offered.push_back(E->GetName()); });
  EXPECT_EQ(Offered, (std::vector<String>{"Name", "Tag", "Title"}));
  // Hiding works both for a whole selection and for a single property: creation by name returns
  // null as well.
  EXPECT_EQ(CreatePropertyEditor(&Child, "Subtitle", &Designer), nullptr);
}

// A small class hierarchy without properties, used only as property types. It keeps the
// registrations of the test below away from TTestFont.
class TRegFontBase : public TPersistent {
  CORVANE_CLASS(TRegFontBase, TPersistent, "DtUnit")
};
CORVANE_PUBLISHED(TRegFontBase, C) {}
class TRegFont : public TRegFontBase {
  CORVANE_CLASS(TRegFont, TRegFontBase, "DtUnit")
};
CORVANE_PUBLISHED(TRegFont, C) {}
class TFontEditor : public TClassProperty {
  CORVANE_CLASS(TFontEditor, TClassProperty, "DtUnit")
public:
  using TClassProperty::TClassProperty;
};
CORVANE_PUBLISHED(TFontEditor, C) {}
class TPersistentEditor : public TClassProperty {
  CORVANE_CLASS(TPersistentEditor, TClassProperty, "DtUnit")
public:
  using TClassProperty::TClassProperty;
};
CORVANE_PUBLISHED(TPersistentEditor, C) {}
class TFontHolder : public TComponent {
  CORVANE_CLASS(TFontHolder, TComponent, "DtUnit")
public:
  explicit TFontHolder(TComponent* AOwner) : TComponent(AOwner) {}
  // Both references stay null during the test. The editor is therefore chosen by the declared type
  // of the property, not by the class of an object it holds.
  TRegFont* FFont = nullptr;
  TRegFontBase* FAny = nullptr;
};
CORVANE_PUBLISHED(TFontHolder, C)
{
  C.Property("Font", &TFontHolder::FFont, &TFontHolder::FFont);
  C.Property("Any", &TFontHolder::FAny, &TFontHolder::FAny);
}

TEST_F(DsgnIntfTest, AnEditorForAClassServesItsDescendantsAndTheExactClassWins)
{
  TFontHolder Holder(nullptr);
  auto EditorFor = [&Holder](const char* Prop) {
    return GetEditorClass(GetPropInfo(&Holder, Prop), &Holder).ClassType();
  };
  EXPECT_EQ(EditorFor("Font"), TClassProperty::StaticClass());  // registered for TObject
  RegisterPropertyEditor<TFontEditor>(TypeInfo<TRegFont*>(), nullptr, "");
  // An entry for TRegFont is nearer to the property's type than the standard one for TObject. Any
  // is declared as the ancestor TRegFontBase, which an entry for the descendant does not cover, so
  // it keeps the standard editor.
  EXPECT_EQ(EditorFor("Font"), TFontEditor::StaticClass());
  EXPECT_EQ(EditorFor("Any"), TClassProperty::StaticClass());
  RegisterPropertyEditor<TPersistentEditor>(TypeInfo<TRegFontBase*>(), nullptr, "");  // newer, but for an ancestor
  EXPECT_EQ(EditorFor("Font"), TFontEditor::StaticClass());
  EXPECT_EQ(EditorFor("Any"), TPersistentEditor::StaticClass());
}

// A component whose property cannot be read yet (csCheckPropAvail): its editor is not offered.
class TLateComponent : public TComponent {
  CORVANE_CLASS(TLateComponent, TComponent, "DtUnit")
public:
  // The style flag asks for the value to be tried before a property is offered. Count throws
  // whenever it is read, so the attempt fails and the property is left out, while Name and Tag
  // remain.
  explicit TLateComponent(TComponent* AOwner) : TComponent(AOwner) { FComponentStyle.Include(csCheckPropAvail); }
  Integer Count() const { throw EInvalidOperation("not connected"); }
  void SetCount(Integer) {}
};
CORVANE_PUBLISHED(TLateComponent, C) { C.Property("Count", &TLateComponent::Count, &TLateComponent::SetCount); }

TEST_F(DsgnIntfTest, PropertiesWhoseValueIsNotAvailableAreNotOffered)
{
  TLateComponent Late(nullptr);
  EXPECT_EQ(Names(Editors({&Late})), (std::vector<String>{"Name", "Tag"}));
  // Creation by name still gives an editor for such a property; the caller has to ask
  // ValueAvailable before reading it.
  EXPECT_FALSE(CreatePropertyEditor(&Late, "Count", &Designer)->ValueAvailable());
}

TEST_F(DsgnIntfTest, AnEditorForOneLiveObjectNeedsNoDesignerForPlainValues)
{
  TTestFont Font;
  // Works without a designer on an object that is not a component, and finds the property without
  // regard to case. A name the class does not publish gives null instead of an exception.
  auto Size = CreatePropertyEditor(&Font, "size", nullptr);
  ASSERT_NE(Size, nullptr);
  Size->SetValue("14");
  EXPECT_EQ(Font.FSize, 14);
  auto Looks = CreatePropertyEditor(&Font, "Looks", nullptr);
  Looks->SetValue("[lkItalic]");
  EXPECT_EQ(Font.FLooks, TLooks{lkItalic});
  EXPECT_EQ(CreatePropertyEditor(&Font, "Missing", nullptr), nullptr);
  auto OnClick = CreatePropertyEditor(Button1, "OnClick", nullptr);
  // An unset event can be read without a designer, but setting a handler name cannot be resolved
  // and throws.
  EXPECT_EQ(OnClick->GetValue(), "");
  EXPECT_THROW(OnClick->SetValue("Handler"), EPropertyError);  // handlers live in a designer
}

// ---------------------------------------------------------------------------------------------------
// Component editors

class TVerbEditor : public TComponentEditor {
  CORVANE_CLASS(TVerbEditor, TComponentEditor, "DtUnit")
public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 2; }
  String GetVerb(Integer Index) override { return Index == 0 ? "&Edit Items..." : "&Reset"; }
  void ExecuteVerb(Integer Index) override { Executed.push_back(Index); }
  // Static, because GetComponentEditor creates the editor itself and the test wants the record
  // whichever instance ran. Descendant editors share the same list, so a test clears it before
  // use.
  static inline std::vector<Integer> Executed;
};
CORVANE_PUBLISHED(TVerbEditor, C) {}
class TOtherVerbEditor : public TVerbEditor {
  CORVANE_CLASS(TOtherVerbEditor, TVerbEditor, "DtUnit")
public:
  using TVerbEditor::TVerbEditor;
};
CORVANE_PUBLISHED(TOtherVerbEditor, C) {}
class TChildVerbEditor : public TVerbEditor {
  CORVANE_CLASS(TChildVerbEditor, TVerbEditor, "DtUnit")
public:
  using TVerbEditor::TVerbEditor;
};
CORVANE_PUBLISHED(TChildVerbEditor, C) {}

TEST_F(DsgnIntfTest, ComponentEditorsByNearestClassThenLatest)
{
  TRegBase Base(nullptr);
  TRegChild Child(nullptr);
  // With no entry for the class, the default editor is used. As with property editors, the
  // registrations that follow remain in force after the test, which is why they name TRegBase and
  // TRegChild only.
  EXPECT_EQ(GetComponentEditor(&Base, &Designer)->ClassType(), TDefaultEditor::StaticClass());
  RegisterComponentEditor<TChildVerbEditor>(TRegChild::StaticClass());
  RegisterComponentEditor<TVerbEditor>(TRegBase::StaticClass());
  EXPECT_EQ(GetComponentEditor(&Base, &Designer)->ClassType(), TVerbEditor::StaticClass());
  EXPECT_EQ(GetComponentEditor(&Child, &Designer)->ClassType(), TChildVerbEditor::StaticClass());
  RegisterComponentEditor<TOtherVerbEditor>(TRegBase::StaticClass());
  // The second entry for the same class replaces the first in effect, being the later. The child
  // keeps its own editor, since a nearer class counts for more than a later registration.
  EXPECT_EQ(GetComponentEditor(&Base, &Designer)->ClassType(), TOtherVerbEditor::StaticClass());
  EXPECT_EQ(GetComponentEditor(&Child, &Designer)->ClassType(), TChildVerbEditor::StaticClass());

  std::unique_ptr<TComponentEditor> Editor = GetComponentEditor(&Base, &Designer);
  EXPECT_EQ(Editor->Component(), &Base);
  EXPECT_EQ(Editor->Designer(), &Designer);
  EXPECT_EQ(Editor->GetVerbCount(), 2);
  EXPECT_EQ(Editor->GetVerb(1), "&Reset");
  TVerbEditor::Executed.clear();
  Editor->Edit();  // a double click runs the first verb
  EXPECT_EQ(TVerbEditor::Executed, (std::vector<Integer>{0}));
}

TEST_F(DsgnIntfTest, DefaultEditorEditsOnCreateElseOnChangeElseOnClickElseTheFirstEvent)
{
  // The button publishes both OnChange and OnClick, and only OnChange gets a handler, named
  // Button1Change. The form has OnCreate, which comes first in the order of preference.
  GetComponentEditor(Button1, &Designer)->Edit();
  EXPECT_EQ(Designer.Handlers, (std::vector<String>{"Button1Change"}));
  EXPECT_EQ(Button1->FOnClick.Code, nullptr);
  GetComponentEditor(Form.get(), &Designer)->Edit();
  EXPECT_EQ(Designer.Handlers.back(), "TestFormCreate");

  // Uses the base editor class directly. The count of handlers stays at the 2 made above, which
  // shows that its Edit asked the designer for nothing.
  TComponentEditor Plain(Button2, &Designer);  // no verbs: a double click does nothing
  Plain.Edit();
  EXPECT_EQ(Designer.Handlers.size(), 2u);
}

// ---------------------------------------------------------------------------------------------------
// Lists and registration hooks

TEST(DsgnIntfListTest, ComponentListKeepsOrderAndComparesItems)
{
  // The two fonts hold equal values but are separate objects. That the lists A, B and B, A differ
  // shows that items are compared by identity and position, not by content.
  TTestFont A, B;
  TComponentList L1, L2;
  EXPECT_EQ(L1.Add(&A), 0);
  EXPECT_EQ(L1.Add(&B), 1);
  L2.Add(&B);
  L2.Add(&A);
  EXPECT_FALSE(L1.Equals(L2));
  TComponentList L3;
  L3.Add(&A);
  L3.Add(&B);
  EXPECT_TRUE(L1.Equals(L3));
  EXPECT_EQ(L1[1], &B);
  try {
    // Index 2 is one past the end of a list of two, the smallest index that must be refused.
    L1.Items(2);
    ADD_FAILURE();
  } catch (const EListError& E) {
    EXPECT_STREQ(E.what(), "List index out of bounds (2)");
  }
}

TEST(DsgnIntfHooksTest, RegistrationGoesToTheEnvironmentsProcs)
{
  // The hooks are global, so the test sets this one to empty first. Without a listener
  // RegisterComponents is an error, while RegisterNoIcon is silently ignored.
  RegisterComponentsProc = nullptr;
  try {
    RegisterComponents("Samples", {TTestButton::StaticClass()});
    ADD_FAILURE();
  } catch (const EComponentError& E) {
    EXPECT_STREQ(E.what(), "Invalid component registration");
  }
  RegisterNoIcon({TTestButton::StaticClass()});  // nobody listening: nothing

  String Page;
  std::vector<TClass> Got;
  // Starts at a different value from the one passed later, so that the check shows the hook
  // received it.
  TActiveXRegType AxType = axrComponentOnly;
  // The span only views the caller's list, which is a temporary in the calls below, so the classes
  // are copied into Got instead of the span being kept.
  RegisterComponentsProc = [&](const String& P, std::span<const TClass> Classes) {
    Page = P;
    Got.assign(Classes.begin(), Classes.end());
  };
  RegisterNonActiveXProc = [&](std::span<const TClass> Classes, TActiveXRegType T) {
    Got.assign(Classes.begin(), Classes.end());
    AxType = T;
  };
  RegisterComponents("Samples", {TTestButton::StaticClass(), TTestEdit::StaticClass()});
  EXPECT_EQ(Page, "Samples");
  EXPECT_EQ(Got, (std::vector<TClass>{TTestButton::StaticClass(), TTestEdit::StaticClass()}));
  RegisterNonActiveX({TTestEdit::StaticClass()}, axrIncludeDescendants);
  EXPECT_EQ(Got, (std::vector<TClass>{TTestEdit::StaticClass()}));
  EXPECT_EQ(AxType, axrIncludeDescendants);

  Got.clear();
  // The class check comes before the hook is called: Got was cleared just above and must still be
  // empty.
  EXPECT_THROW(RegisterComponents("Samples", {TTestFont::StaticClass()}), EInvalidCast);  // not a component
  EXPECT_TRUE(Got.empty());
  // Both hooks capture local variables of this test by reference. They have to be removed before
  // it returns, or a later registration would write to variables that no longer exist.
  RegisterComponentsProc = nullptr;
  RegisterNonActiveXProc = nullptr;
}

// A type of its own again, so that the groups taken out below are the only thing that changes the
// editors for it.
CORVANE_NAMED_TYPE(TGroupTitle, String);
class TGroupHost : public TComponent {
  CORVANE_CLASS(TGroupHost, TComponent, "DtUnit")
public:
  explicit TGroupHost(TComponent* AOwner) : TComponent(AOwner) {}
  String FTitle;
};
CORVANE_PUBLISHED(TGroupHost, C) { C.Property<TGroupTitle>("Title", &TGroupHost::FTitle, &TGroupHost::FTitle); }

// A package's editors leave with its group, whatever the program registered before and after them.
TEST_F(DsgnIntfTest, AnEditorGroupIsTakenOutWhole)
{
  TGroupHost Host(nullptr);
  auto EditorFor = [&] { return GetEditorClass(GetPropInfo(&Host, "Title"), &Host).ClassType(); };
  // Group 0 is the program's own, and registrations go there unless another group is current.
  EXPECT_EQ(CurrentEditorGroup(), 0);
  RegisterPropertyEditor<TTypeEditor>(TypeInfo<TGroupTitle>(), nullptr, "");
  // Creating a group also makes it current, so the registrations that follow belong to it until
  // SetCurrentEditorGroup(0) switches back.
  const Integer Group = NewEditorGroup();
  EXPECT_NE(Group, 0);
  EXPECT_EQ(CurrentEditorGroup(), Group);
  RegisterPropertyEditor<TLaterTypeEditor>(TypeInfo<TGroupTitle>(), nullptr, "");
  RegisterComponentEditor<TVerbEditor>(TGroupHost::StaticClass());
  SetCurrentEditorGroup(0);
  const Integer Other = NewEditorGroup();
  EXPECT_NE(Other, Group);
  RegisterPropertyEditor<TClassEditor>(TypeInfo<TGroupTitle>(), TGroupHost::StaticClass(), "");
  SetCurrentEditorGroup(0);
  // Three property editors now compete: TTypeEditor in group 0, TLaterTypeEditor in Group and
  // TClassEditor in Other. The last wins because it names the component's class.
  EXPECT_EQ(EditorFor(), TClassEditor::StaticClass());
  FreeEditorGroup(Other);
  // With Other gone, two entries for the type alone remain and the later one wins. The component
  // editor belongs to Group and is not affected yet.
  EXPECT_EQ(EditorFor(), TLaterTypeEditor::StaticClass());
  EXPECT_EQ(GetComponentEditor(&Host, &Designer)->ClassType(), TVerbEditor::StaticClass());

  FreeEditorGroup(Group);
  // Taking out Group removes its property editor and its component editor together. What is left
  // is the program's own entry and the default component editor.
  EXPECT_EQ(EditorFor(), TTypeEditor::StaticClass());
  EXPECT_EQ(GetComponentEditor(&Host, &Designer)->ClassType(), TDefaultEditor::StaticClass());
  FreeEditorGroup(0);  // the program's group is never taken out
  EXPECT_EQ(EditorFor(), TTypeEditor::StaticClass());
  EXPECT_EQ(CurrentEditorGroup(), 0);
}
}  // namespace
