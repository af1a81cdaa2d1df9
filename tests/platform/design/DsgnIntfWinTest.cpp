// The editors over the window system's names, and the designer as the hook a form hands its messages to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>

#include "TestDesigner.h"
#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/design/DsgnIntf.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinUtils.h"

namespace {
// These tests publish a small component, TWinPanel, and drive its properties through property
// editors the way an object inspector would. The fixture registers the editors once and gives each
// test a fresh root, panel and TTestDesigner; the tests then fetch an editor by property name or
// by listing the properties of two objects together. Text set through an editor has to reach the
// panel's fields, or its font's properties, and come back in canonical form. The last tests hand a
// designer to real forms and check what it is told. Dialog tests must queue their answers before
// calling Edit.
class TWinPanel : public TComponent {
  CORVANE_CLASS(TWinPanel, TComponent, "DtUnit")
public:
  explicit TWinPanel(TComponent* AOwner) : TComponent(AOwner) {}
  TCursor FCursor = crDefault;
  TShortCut FShortCut = 0;
  TFontCharset FCharset = DEFAULT_CHARSET;
  String FImeName;
  TColor FColor = clBtnFace;
  TFont* Font() const { return FFont.get(); }
  // Copies the value into the font already owned, so a pointer taken from Font() stays valid after
  // the property is set. The dialog test checks exactly this.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};
CORVANE_PUBLISHED(TWinPanel, C)
{
  // The explicit Named type gives the property a type identity of its own. Without it a cursor,
  // shortcut, charset or colour would be published under its field's plain type, and the editors
  // registered by TypeInfo<Named::...> would not be matched.
  C.Property<Named::TCursor>("Cursor", &TWinPanel::FCursor, &TWinPanel::FCursor);
  C.Property<Named::TShortCut>("ShortCut", &TWinPanel::FShortCut, &TWinPanel::FShortCut);
  C.Property<Named::TFontCharset>("Charset", &TWinPanel::FCharset, &TWinPanel::FCharset);
  // Published as an ordinary String, so the type alone cannot select its editor; the registration
  // goes by class and property name instead.
  C.Property("ImeName", &TWinPanel::FImeName, &TWinPanel::FImeName);
  C.Property<Named::TColor>("Color", &TWinPanel::FColor, &TWinPanel::FColor);
  C.Property("Font", &TWinPanel::Font, &TWinPanel::SetFont);
}

class DsgnIntfWinTest : public ::testing::Test {
protected:
  DsgnIntfWinTest()
  {
    // The constructor runs for every test, but a function-local static is initialised only once,
    // so the editors are registered a single time per process. The lambda returns a value merely
    // to give the static something to hold.
    static const bool Registered = [] {
      RegisterPropertyEditor<TCursorProperty>(TypeInfo<Named::TCursor>(), nullptr, "");
      RegisterPropertyEditor<TShortCutProperty>(TypeInfo<Named::TShortCut>(), nullptr, "");
      // A null class with a property name matches Charset on whatever class publishes it. That is
      // why both the panel's own Charset and the one inside its font get this editor.
      RegisterPropertyEditor<TFontCharsetProperty>(TypeInfo<Named::TFontCharset>(), nullptr, "Charset");
      RegisterPropertyEditor<TFontProperty>(TypeInfo<TFont*>(), nullptr, "");
      RegisterPropertyEditor<TColorProperty>(TypeInfo<Named::TColor>(), nullptr, "");
      RegisterPropertyEditor<TFontNameProperty>(TypeInfo<Named::TFontName>(), nullptr, "");
      // Narrowed to TWinPanel and ImeName: registered for String alone, this editor would claim
      // other string properties as well.
      RegisterPropertyEditor<TImeNameProperty>(TypeInfo<String>(), TWinPanel::StaticClass(), "ImeName");
      return true;
    }();
    (void)Registered;
    Panel->SetName("Panel1");
  }
  // Joins what the editor offers into one comma-separated string, with no comma before the first
  // entry. N non-empty entries therefore give N - 1 commas, which lets a test count them.
  String Values(TPropertyEditor& Editor)
  {
    String Result;
    Editor.GetValues([&Result](const String& S) { Result += (Result.empty() ? "" : ",") + S; });
    return Result;
  }

  // Declaration order matters: Panel and Designer are both built from Root.get(), so Root must
  // come first. Members are destroyed in reverse, so Designer goes before the component it refers
  // to. Panel is a raw pointer because Root is its owner.
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TWinPanel* Panel = new TWinPanel(Root.get());
  TTestDesigner Designer{Root.get()};
};

TEST_F(DsgnIntfWinTest, NamedValuesOfTheWindowSystem)
{
  // Each row is one assignment. Input may differ from Shown, since the editor reads loosely and
  // writes canonically: "crsizeall" comes back as "crSizeAll", "-2" as "crArrow" and "^A" as
  // "Ctrl+A". A number with no name, such as cursor 5, stays a number. Text that is neither name
  // nor number fails differently from a number out of range, as "crNothing" and "40000" show.
  struct {
    const char* Prop;
    const char* Input;
    const char* Shown;  // nullptr: refused with Error, the value unchanged
    const char* Error;
  } Cases[] = {
      {"Cursor", "crHandPoint", "crHandPoint", nullptr},
      {"Cursor", "crsizeall", "crSizeAll", nullptr},
      {"Cursor", "-2", "crArrow", nullptr},
      {"Cursor", "5", "5", nullptr},
      {"Cursor", "crNothing", nullptr, "'crNothing' is not a valid integer value"},
      {"Cursor", "40000", nullptr, "Value must be between -32768 and 32767"},
      {"ShortCut", "Ctrl+S", "Ctrl+S", nullptr},
      {"ShortCut", "shift+ctrl+f5", "Shift+Ctrl+F5", nullptr},
      {"ShortCut", "^A", "Ctrl+A", nullptr},
      {"ShortCut", "(none)", "(None)", nullptr},
      {"ShortCut", "", "(None)", nullptr},
      {"ShortCut", "Ctrl+Nothing", nullptr, "Invalid property value"},
      {"Charset", "SYMBOL_CHARSET", "SYMBOL_CHARSET", nullptr},
      {"Charset", "0", "ANSI_CHARSET", nullptr},
      {"Charset", "77", "MAC_CHARSET", nullptr},
      {"Charset", "300", nullptr, "Value must be between 0 and 255"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(String(Case.Prop) + " := '" + Case.Input + "'");
    std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(Panel, Case.Prop, &Designer);
    ASSERT_NE(Editor, nullptr);
    // Taken before the assignment for two uses: an accepted row writes it back so that the next
    // row starts from the same state, and a refused row must still show it. The final check covers
    // both.
    String Before = Editor->GetValue();
    if (Case.Shown) {
      Editor->SetValue(Case.Input);
      EXPECT_EQ(Editor->GetValue(), Case.Shown);
      Editor->SetValue(Before);
    } else {
      try {
        Editor->SetValue(Case.Input);
        // Reached only if SetValue did not throw; without it a wrongly accepted value could pass
        // unnoticed when it happens to read back the same.
        ADD_FAILURE() << "accepted";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), Case.Error);
      }
    }
    EXPECT_EQ(Editor->GetValue(), Before);
  }
}

TEST_F(DsgnIntfWinTest, ValueLists)
{
  auto Cursor = CreatePropertyEditor(Panel, "Cursor", &Designer);
  EXPECT_TRUE(Cursor->GetAttributes().Contains(paSortList));
  EXPECT_NE(Values(*Cursor).find("crHandPoint"), String::npos);
  auto ShortCut = CreatePropertyEditor(Panel, "ShortCut", &Designer);
  String ShortCuts = Values(*ShortCut);
  // The prefix is 21 characters long: "(None)" and two six-letter shortcuts, each followed by its
  // comma. The next two checks pin the places where one group of keys gives way to another.
  EXPECT_EQ(ShortCuts.substr(0, 21), "(None),Ctrl+A,Ctrl+B,");
  EXPECT_NE(ShortCuts.find(",F12,Ctrl+F1,"), String::npos);
  EXPECT_NE(ShortCuts.find(",Shift+Ctrl+F12,Ins,"), String::npos);
  // 82 commas separate 83 entries, so an added or dropped shortcut is noticed even if the groups
  // checked above stay intact.
  EXPECT_EQ(std::count(ShortCuts.begin(), ShortCuts.end(), ','), 82);
  EXPECT_NE(Values(*CreatePropertyEditor(Panel, "Charset", &Designer)).find("DEFAULT_CHARSET"), String::npos);

  // The input methods depend on the machine: whatever is installed comes by name.
  auto Ime = CreatePropertyEditor(Panel, "ImeName", &Designer);
  EXPECT_EQ(Ime->ClassType(), TImeNameProperty::StaticClass());
  EXPECT_TRUE(Ime->GetAttributes().Contains(paValueList));
  // The check sits inside the callback, so a machine that offers no input methods passes as well.
  Ime->GetValues([](const String& S) { EXPECT_FALSE(S.empty()); });
}

TEST_F(DsgnIntfWinTest, FontPropertiesEditTheFontsOwnProperties)
{
  TWinPanel Other(nullptr);
  // Gives the two fonts different sizes, so the shared Size editor has something to disagree
  // about.
  Other.FFont->SetSize(12);
  TComponentList Both;
  Both.Add(Panel);
  Both.Add(&Other);
  std::unique_ptr<TPropertyEditor> Font;
  // With two objects in the list, each editor delivered stands for the same property on both.
  // Ownership passes to the callback, so editors not moved out are destroyed at once.
  GetComponentProperties(Both, tkProperties, &Designer, [&](std::unique_ptr<TPropertyEditor> E) {
    if (E->GetName() == "Font") Font = std::move(E);
  });
  ASSERT_NE(Font, nullptr);
  EXPECT_EQ(Font->ClassType(), TFontProperty::StaticClass());
  EXPECT_EQ(Font->GetValue(), "(TFont)");
  std::vector<std::unique_ptr<TPropertyEditor>> Subs;
  // The editors come sorted by name, which the indices rely on: 0 is Charset, 3 is Name, 5 is Size
  // and 6 is Style.
  Font->GetProperties([&](std::unique_ptr<TPropertyEditor> E) { Subs.push_back(std::move(E)); });
  std::vector<String> Names;
  for (auto& Sub : Subs) Names.push_back(Sub->GetName());
  EXPECT_EQ(Subs[3]->ClassType(), TFontNameProperty::StaticClass());
  EXPECT_EQ(Names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
  EXPECT_EQ(Subs[0]->ClassType(), TFontCharsetProperty::StaticClass());
  TPropertyEditor& Size = *Subs[5];
  EXPECT_FALSE(Size.AllEqual());
  // One assignment must reach both fonts, although they started out different.
  Size.SetValue("14");
  EXPECT_EQ(Panel->FFont->Size(), 14);
  EXPECT_EQ(Other.FFont->Size(), 14);
  Subs[6]->SetValue("[fsBold,fsItalic]");
  EXPECT_EQ(Other.FFont->Style(), (TFontStyles{fsBold, fsItalic}));
}

// The colour and font editors' dialogs, for two objects at once: the colour dialog offers the first one's
// colour, the font dialog a copy of its font; accepted, every object takes the choice, cancelled nothing
// changes.
TEST_F(DsgnIntfWinTest, ColourAndFontDialogs)
{
  TScriptedInteraction Script;
  TInteractionScope UseScript{Script};
  TWinPanel Other(nullptr);
  Panel->FFont->SetName("Tahoma");
  TComponentList Both;
  Both.Add(Panel);
  Both.Add(&Other);
  std::unique_ptr<TPropertyEditor> Color, Font;
  GetComponentProperties(Both, tkProperties, &Designer, [&](std::unique_ptr<TPropertyEditor> E) {
    if (E->GetName() == "Color") Color = std::move(E);
    else if (E->GetName() == "Font") Font = std::move(E);
  });
  ASSERT_NE(Color, nullptr);
  ASSERT_NE(Font, nullptr);
  EXPECT_EQ(Color->GetAttributes(), (TPropertyAttributes{paMultiSelect, paDialog, paValueList, paRevertable}));
  EXPECT_EQ(Font->GetAttributes(), (TPropertyAttributes{paMultiSelect, paSubProperties, paDialog, paReadOnly}));

  // The answer is queued first and consumed by the next Edit. The script keeps the question as it
  // was asked, so the colour checked below is the one offered, not the green put in by this
  // handler.
  Script.AcceptDialog<TColorQuestion>([](TColorQuestion& Q) { Q.Color = RGB(0, 128, 0); });
  Color->Edit();
  const auto& AskedColor = std::get<TColorQuestion>(Script.Questions().back().Dialog);
  // clBtnFace is a system colour index, while the dialog needs a real RGB value, so the editor has
  // to resolve it first.
  EXPECT_EQ(AskedColor.Color, COLORREF(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(Panel->FColor, clGreen);
  EXPECT_EQ(Other.FColor, clGreen);

  const TFont* PanelFont = Panel->FFont.get();
  Script.AcceptDialog<TFontQuestion>([](TFontQuestion& Q) {
    EXPECT_EQ(FromWide(Q.LogFont.lfFaceName), "Tahoma");
    std::wcscpy(Q.LogFont.lfFaceName, L"Courier New");
    Q.LogFont.lfWeight = FW_BOLD;
  });
  Font->Edit();
  EXPECT_EQ(Panel->FFont.get(), PanelFont) << "the font is assigned, not replaced";
  for (TWinPanel* P : {Panel, &Other}) {
    EXPECT_EQ(P->FFont->Name(), "Courier New");
    EXPECT_EQ(P->FFont->Style(), TFontStyles{fsBold});
  }

  // One cancellation for each of the two Edit calls; Pending() reaching 0 shows that both dialogs
  // really were opened.
  Script.CancelDialog().CancelDialog();
  Color->Edit();
  Font->Edit();
  EXPECT_EQ(Other.FColor, clGreen);
  EXPECT_EQ(Other.FFont->Name(), "Courier New");
  EXPECT_EQ(Script.Pending(), 0);
  // Two accepted dialogs give two notifications: changing two objects counts once per edit, and a
  // cancelled dialog does not count.
  EXPECT_EQ(Designer.ModifiedCount, 2);
}

TEST_F(DsgnIntfWinTest, TheDesignerIsAFormsDesignerHook)
{
  IDesignerHook* Hook = &Designer;
  EXPECT_EQ(dynamic_cast<TFormDesigner*>(Hook), &Designer);
  Hook->Modified();
  EXPECT_EQ(Designer.ModifiedCount, 1);
  EXPECT_EQ(Hook->UniqueName("Button"), "Button1");
}
// With the Forms unit started: the screen's fonts, and a real form designed.
class DsgnIntfFormTest : public DsgnIntfWinTest {
protected:
  TUnitsStarted Units{PlatformUnits()};
};

TEST_F(DsgnIntfFormTest, FontNamesAreTheScreensFonts)
{
  auto Font = CreatePropertyEditor(Panel, "Font", &Designer);
  std::unique_ptr<TPropertyEditor> Name;
  Font->GetProperties([&](std::unique_ptr<TPropertyEditor> E) {
    if (E->GetName() == "Name") Name = std::move(E);
  });
  ASSERT_NE(Name, nullptr);
  std::vector<String> Offered;
  Name->GetValues([&](const String& S) { Offered.push_back(S); });
  TStrings* Fonts = Screen->Fonts();
  ASSERT_GT(Fonts->Count(), 0);
  ASSERT_EQ(Integer(Offered.size()), Fonts->Count());
  for (Integer I = 0; I < Fonts->Count(); ++I) EXPECT_EQ(Offered[std::size_t(I)], Fonts->Strings(I));
  Name->SetValue(Offered.back());
  EXPECT_EQ(Panel->FFont->Name(), Offered.back());
}

TEST_F(DsgnIntfFormTest, AFormsDesignerHearsOfItsComponentsAndNamesTheFormsHandlers)
{
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetName("Form1");
  // Attached after the form was named, so naming the form leaves no entry in Events and the list
  // below starts with the button.
  TTestDesigner FormDesigner(Form.get());
  Form->SetDesigner(&FormDesigner);
  auto* Button = new TWinPanel(Form.get());
  Button->SetName("Button1");
  // Inserting checks the (empty) name first, then tells of the insertion; naming checks the new name.
  EXPECT_EQ(FormDesigner.Events, (std::vector<String>{"rename >", "insert", "rename >Button1"}));

  auto OnCreate = CreatePropertyEditor(Form.get(), "OnCreate", &FormDesigner);
  ASSERT_NE(OnCreate, nullptr);
  // The new handler is named after "Form" and the event without its "On", not after the
  // component's name, which would have given "Form1Create".
  OnCreate->Edit();
  EXPECT_EQ(OnCreate->GetValue(), "FormCreate");
  // A designed form answers as its own class (TForm1), but its handlers still take the class library's name.
  std::unique_ptr<TMetaClass> Designed = CopyClass(TForm::StaticClass(), "TForm1");
  Form->SetClassType(Designed.get());
  auto OnDestroy = CreatePropertyEditor(Form.get(), "OnDestroy", &FormDesigner);
  ASSERT_NE(OnDestroy, nullptr);
  EXPECT_EQ(static_cast<TMethodProperty&>(*OnDestroy).GetFormMethodName(), "FormDestroy");
  // Designed is declared after Form and so is freed first; the form must be back on its static
  // class before that happens.
  Form->SetClassType(TForm::StaticClass());

  delete Button;
  EXPECT_EQ(FormDesigner.Events.back(), "remove");
  // FormDesigner is destroyed before Form, so the form has to let go of it here or it would keep a
  // dangling pointer while being torn down.
  Form->SetDesigner(nullptr);
}
}  // namespace
