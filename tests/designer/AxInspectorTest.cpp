// The inspector over a hosted sample dial: its own members as rows edited as their class-library types and
// written through IDispatch, its events bound to handlers the designer writes and renames, the rows of two
// dials or of a dial and a button, and no rows without oiShowActiveX.
#include "DesignerTesting.h"

#include "designer/InspUnit.h"
#include "designer/oinspectAx.h"
#include "designer/ocax.h"
#include "foundation/FDesigner.h"
#include "foundation/OCGenHooks.h"
#include "foundation/oceditProp.h"
#include "platform/ole/sample/SampleIds.h"
#include "platform/rtl/SysStrings.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;
using namespace SampleIds;

namespace {

constexpr DISPID DispCaption = -518, DispValue = 1, DispStyle = 2, DispBackColor = -501, DispNeedleColor = 3,
                 DispUnits = 4, DispStep = 6, DispEnabled = -514;
constexpr Integer EvChanged = 1, EvClick = -600;

Variant Get(TOCOLEControl* Holder, DISPID Id) { return DispatchInvoke(Holder->GetOleObject(), Id, DISPATCH_PROPERTYGET, {}); }

const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  object Button1: TButton",
    "    Left = 260",
    "    Top = 16",
    "    Width = 75",
    "    Height = 25",
    "    TabOrder = 0",
    "  end",
    "end",
});

// What the inspector asked of the designer about handlers; the methods it has.
class TRecordingDesigner : public TFDesigner {
  CORVANE_CLASS(TRecordingDesigner, TFDesigner, "AxInspectorTest")
public:
  TMethod CreateMethod(const String& Name, PTypeData TypeData) override
  {
    Calls.push_back("Create " + Name);
    Created = TypeData;
    Methods.push_back(Name);
    return {};
  }
  bool MethodExists(const String& Name) override
  {
    for (const String& M : Methods)
      if (SameText(M, Name)) return true;
    return false;
  }
  void RenameMethod(const String& CurName, const String& NewName) override
  {
    Calls.push_back("Rename " + CurName + " " + NewName);
    for (String& M : Methods)
      if (SameText(M, CurName)) M = NewName;
    RenameAxHandlers(Form(), CurName, NewName);
  }
  void ShowMethod(const String& Name) override { Calls.push_back("Show " + Name); }
  void GetMethods(PTypeData, const TGetStrProc& Proc) override
  {
    for (const String& M : Methods) Proc(M);
  }

  std::vector<String> Calls;
  std::vector<String> Methods;
  PTypeData Created = nullptr;
};

CORVANE_PUBLISHED(TRecordingDesigner, C) {}

class AxInspector : public TDesignFixture {
protected:
  AxInspector()
  {
    RegisterStandardPropertyEditors();
    RegisterEditControls();
    Host.SetBounds(0, 0, 300, 500);
    Inspector = new TObjectInspector(&Host);
    Inspector->SetParent(&Host);
    Inspector->SetBounds(0, 0, 280, 480);
    TOIOptions Options = Inspector->Options();
    Options.Exclude(oiUseGroups);
    Options.Exclude(oiUseAliases);
    Options.Include(oiShowActiveX);
    Inspector->SetOptions(Options);
  }
  ~AxInspector() override
  {
    Inspector->SetComponent(nullptr);
    Inspector->SetDesigner(nullptr);
    ChosenClass.clear();
  }
  TOCOLEControl* Holder(const String& Name) { return dynamic_cast<TOCOLEControl*>(Find(Name)); }
  TOCOLEControl* InsertDial(Integer X, Integer Y)
  {
    ChosenClass = DialClass;
    Click(FormPoint(X, Y));
    ChosenClass.clear();
    const Integer Count = Form->ComponentCount();
    return Count ? dynamic_cast<TOCOLEControl*>(Form->Components(Count - 1)) : nullptr;
  }
  void Inspect(std::initializer_list<TPersistent*> Objects, TTypeKinds Filter = PropertiesFilter)
  {
    Inspector->SetComponent(nullptr);
    Inspector->SetFilter(Filter);
    TList List;
    for (TPersistent* P : Objects) List.Add(P);
    Inspector->SetSelection(&List);
  }
  TPropertyEditor* RowEditor(const String& Name)
  {
    const Integer Row = Inspector->FindRow(Name);
    return Row < 0 ? nullptr : Inspector->Rows(Row)->Editor.get();
  }
  std::vector<String> RowNames()
  {
    std::vector<String> Names;
    for (Integer I = 0; I < Inspector->RowTotal(); ++I) Names.push_back(Inspector->Rows(I)->Name);
    return Names;
  }
  std::vector<String> ValuesOf(TPropertyEditor* Editor)
  {
    std::vector<String> Values;
    Editor->GetValues([&](const String& S) { Values.push_back(S); });
    return Values;
  }

  TUnitsStarted MoreUnits{InspectorUnits()};
  TForm Host{nullptr};
  TObjectInspector* Inspector = nullptr;
};

bool Has(const std::vector<String>& Names, const String& Name)
{
  return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

TEST_F(AxInspector, EachWritableMemberIsARowEditedAsItsTypeAndWrittenThroughIDispatch)
{
  Design(Sample);
  TOCOLEControl* Dial = InsertDial(24, 24);
  ASSERT_NE(Dial, nullptr);
  Inspector->SetDesigner(Designer.get());
  Inspect({Dial});

  // Read-only (Maximum, Turns), hidden (Secret) and methods (Reset, StepBy) are no rows.
  const std::vector<String> Names = RowNames();
  for (const char* None : {"Maximum", "Turns", "Secret", "Reset", "StepBy"}) EXPECT_FALSE(Has(Names, None)) << None;
  EXPECT_TRUE(Has(Names, "Left")) << "the holder's own published properties stay";

  const TClass Plain = FindEditClass(TypeInfo<String>(), nullptr, "");
  const TClass ColorEdit = FindEditClass(TypeInfo<Named::TColor>(), nullptr, "");
  const TClass BoolEdit = FindEditClass(TypeInfo<Boolean>(), nullptr, "");
  ASSERT_NE(ColorEdit, Plain);
  ASSERT_NE(BoolEdit, Plain);
  struct TCase {
    const char* Name;
    DISPID Id;
    TClass EditClass;
    std::vector<String> Values;  // the drop-down's, when it has one
    const char* Typed;           // what the user types
    const char* Shown;           // the row's text afterwards
    Variant Read;                // what IDispatch reads then
  };
  const TCase Cases[] = {
      {"Caption", DispCaption, Plain, {}, "Speed", "Speed", Variant("Speed")},
      {"Value", DispValue, Plain, {}, "42", "42", Variant(42)},
      {"Step", DispStep, Plain, {}, "2.5", "2.5", Variant(2.5)},
      {"Style", DispStyle, Plain, {"Plain", "Sunken", "Flat"}, "flat", "Flat", Variant(2)},
      {"Units", DispUnits, Plain, {"Degrees", "Percent", "Ticks"}, "Ticks", "Ticks", Variant(2)},
      {"Enabled", DispEnabled, BoolEdit, {"False", "True"}, "False", "False", Variant(false)},
      {"BackColor", DispBackColor, ColorEdit, {}, "clRed", "clRed", Variant(Integer(0x0000FF))},
      // A system colour is written as its RGB value: the control knows no class-library colour numbers.
      {"NeedleColor", DispNeedleColor, ColorEdit, {}, "clBtnFace", "", Variant(Integer(ColorToRGB(clBtnFace)))},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Integer Row = Inspector->FindRow(C.Name);
    ASSERT_GE(Row, 0);
    auto* Editor = dynamic_cast<TAxPropEditor*>(Inspector->Rows(Row)->Editor.get());
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->MemberID(), C.Id);
    EXPECT_EQ(Inspector->Rows(Row)->EditClass, C.EditClass);
    if (!C.Values.empty()) {
      EXPECT_EQ(ValuesOf(Editor), C.Values);
      EXPECT_TRUE(Editor->GetAttributes().Contains(paValueList));
    }
    Inspector->CommitPropValue(Editor, C.Typed);
    const Variant Read = Get(Dial, C.Id);
    EXPECT_EQ(VarToStr(Read), VarToStr(C.Read));
    EXPECT_EQ(Editor->GetValue(), *C.Shown ? String(C.Shown) : ColorToString(TColor(Integer(C.Read))));
  }
  // The colour drop-down offers the class library's colour names.
  EXPECT_TRUE(Has(ValuesOf(RowEditor("BackColor")), "clWindow"));
  // A value the member cannot take is refused and changes nothing.
  EXPECT_ANY_THROW(Inspector->CommitPropValue(RowEditor("Units"), "Furlongs"));
  EXPECT_EQ(int(Get(Dial, DispUnits)), 2);
  EXPECT_ANY_THROW(Inspector->CommitPropValue(RowEditor("Value"), "fast"));
  EXPECT_EQ(int(Get(Dial, DispValue)), 42);
  // The member's documentation is the row's description.
  Inspector->SetActiveRow(Inspector->FindRow("Value"));
  String Description;
  Inspector->GetPropDescription(Description);
  EXPECT_EQ(Description, "Where the needle points");

  // Kept for looking at: the dial's rows as the user sees them.
  Host.Show();
  Screenshots::WriteShot(Screenshots::SettledCapture(&Host), "AxInspectorRows.bmp");
  Host.Hide();
}

TEST_F(AxInspector, EventRowsBindHandlersThatTheDesignerWritesShowsAndRenames)
{
  Design(Sample);
  TOCOLEControl* Dial = InsertDial(24, 24);
  ASSERT_NE(Dial, nullptr);
  TRecordingDesigner Methods;
  Methods.SetForm(Form.get());
  Inspector->SetDesigner(&Methods);
  Inspect({Dial}, EventsFilter);
  for (const char* Event : {"Changed", "Click", "Query"}) EXPECT_GE(Inspector->FindRow(Event), 0) << Event;

  // The handler's type: Sender first, [in, out] Cancel by reference, [out] Answer out.
  auto* Changed = dynamic_cast<TAxPropEditor*>(RowEditor("Changed"));
  ASSERT_NE(Changed, nullptr);
  ASSERT_NE(Changed->EventType(), nullptr);
  const TTypeData& Type = Changed->EventType()->Data;
  EXPECT_EQ(Type.MethodKind, mkProcedure);
  ASSERT_EQ(Type.ParamList.size(), 3u);
  EXPECT_EQ(Type.ParamList[0].ParamName + ": " + Type.ParamList[0].TypeName, "Sender: TObject");
  EXPECT_EQ(Type.ParamList[1].ParamName + ": " + Type.ParamList[1].TypeName, "NewValue: Longint");
  EXPECT_EQ(Type.ParamList[1].Flags, TParamFlags{});
  EXPECT_EQ(Type.ParamList[2].ParamName + ": " + Type.ParamList[2].TypeName, "Cancel: WordBool");
  EXPECT_EQ(Type.ParamList[2].Flags, (TParamFlags{pfVar, pfOut}));
  auto* Query = dynamic_cast<TAxPropEditor*>(RowEditor("Query"));
  ASSERT_NE(Query, nullptr);
  ASSERT_EQ(Query->EventType()->Data.ParamList.size(), 2u);
  EXPECT_EQ(Query->EventType()->Data.ParamList[1].TypeName, "PWideChar");
  EXPECT_TRUE(Query->EventType()->Data.ParamList[1].Flags.Contains(pfOut));

  // A double click on an empty event writes the handler of the default name, then shows it.
  Inspector->EditRow(Inspector->FindRow("Changed"));
  EXPECT_EQ(Methods.Calls, (std::vector<String>{"Create Dial1Changed", "Show Dial1Changed"}));
  EXPECT_EQ(Methods.Created, &Type);
  EXPECT_EQ(Dial->GetEventHandler(EvChanged), "Dial1Changed");
  EXPECT_EQ(Changed->GetValue(), "Dial1Changed");
  // On a bound event it only shows the handler.
  Methods.Calls.clear();
  Inspector->EditRow(Inspector->FindRow("Changed"));
  EXPECT_EQ(Methods.Calls, (std::vector<String>{"Show Dial1Changed"}));

  // A typed new name renames the handler, and every binding to it follows.
  Methods.Calls.clear();
  Dial->SetEventHandler(EvClick, "Dial1Changed");
  Inspector->CommitPropValue(RowEditor("Changed"), "SpeedChanged");
  EXPECT_EQ(Methods.Calls, (std::vector<String>{"Rename Dial1Changed SpeedChanged"}));
  EXPECT_EQ(Dial->GetEventHandler(EvChanged), "SpeedChanged");
  EXPECT_EQ(Dial->GetEventHandler(EvClick), "SpeedChanged");
  // An existing handler's name binds it and writes nothing; the drop-down lists the form's handlers.
  Methods.Calls.clear();
  Methods.Methods.push_back("OtherChanged");
  EXPECT_TRUE(Has(ValuesOf(RowEditor("Changed")), "OtherChanged"));
  Inspector->CommitPropValue(RowEditor("Changed"), "OtherChanged");
  EXPECT_TRUE(Methods.Calls.empty());
  EXPECT_EQ(Dial->GetEventHandler(EvChanged), "OtherChanged");
  // Empty unbinds; a name that is no identifier is refused.
  Inspector->CommitPropValue(RowEditor("Changed"), "");
  EXPECT_EQ(Dial->GetEventHandler(EvChanged), "");
  EXPECT_ANY_THROW(Inspector->CommitPropValue(RowEditor("Changed"), "Not a name"));
  EXPECT_EQ(Dial->GetEventHandler(EvChanged), "");
  Inspector->SetComponent(nullptr);
}

TEST_F(AxInspector, TheFormDesignersRenameTakesTheHoldersBindingsAlong)
{
  Design(Sample);
  TOCOLEControl* Dial = InsertDial(24, 24);
  ASSERT_NE(Dial, nullptr);
  Designer->MethodCodeByName("Button1Click");
  Dial->SetEventHandler(EvClick, "Button1Click");
  Dial->SetEventHandler(EvChanged, "Other");
  Designer->RenameMethodCode("BUTTON1CLICK", "Pressed");
  EXPECT_EQ(Dial->GetEventHandler(EvClick), "Pressed");
  EXPECT_EQ(Dial->GetEventHandler(EvChanged), "Other");
}

// Wine's script control, installed in every prefix: a control of another maker, with no class information
// and no state of its own to save.
TEST_F(AxInspector, WinesScriptControlIsInsertedInspectedSavedAndReadBack)
{
  const char ScriptControlClass[] = "{0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}";
  Design(Sample);
  ChosenClass = ScriptControlClass;
  Click(FormPoint(24, 24));
  ChosenClass.clear();
  TOCOLEControl* Control = Holder("ScriptControl1");
  ASSERT_NE(Control, nullptr) << TakeAxHolderReport();
  ASSERT_FALSE(Control->IsPlaceholder()) << Control->Failure();
  ASSERT_NE(Control->GetOleObject(), nullptr);
  EXPECT_EQ(Control->GetOleClassName(), "TScriptControl");

  Inspector->SetDesigner(Designer.get());
  Inspect({Control});
  for (const char* Name : {"Language", "Timeout"}) EXPECT_GE(Inspector->FindRow(Name), 0) << Name;
  ASSERT_NE(RowEditor("Timeout"), nullptr);
  Inspector->CommitPropValue(RowEditor("Timeout"), "2500");
  EXPECT_EQ(RowEditor("Timeout")->GetValue(), "2500");
  Inspector->CommitPropValue(RowEditor("Language"), "VBScript");
  EXPECT_EQ(RowEditor("Language")->GetValue(), "VBScript");

  // It keeps nothing of its own: the form says so once and is written without its state; read back, the
  // holder is the same and writes the same text.
  Inspector->SetComponent(nullptr);
  TakeAxHolderReport();
  const String Text = Written();
  EXPECT_NE(Text.find("object ScriptControl1: TOCOLEControl"), String::npos) << Text;
  EXPECT_NE(Text.find(String("CGUID = '") + ScriptControlClass + "'"), String::npos) << Text;
  EXPECT_EQ(Text.find("ControlData"), String::npos) << Text;
  const String Report = TakeAxHolderReport();
  EXPECT_NE(Report.find("ScriptControl1 (TScriptControl) did not save its state"), String::npos) << Report;
  Written();
  EXPECT_EQ(TakeAxHolderReport(), "") << "said once";

  Inspector->SetDesigner(nullptr);
  Designer.reset();
  Form.reset();
  Open(Text);
  Inspector->SetDesigner(Designer.get());
  EXPECT_EQ(TakeAxHolderReport(), "");
  Control = Holder("ScriptControl1");
  ASSERT_NE(Control, nullptr);
  ASSERT_FALSE(Control->IsPlaceholder()) << Control->Failure();
  EXPECT_EQ(Written(), Text);
  Inspect({Control});
  for (const char* Name : {"Language", "Timeout"}) EXPECT_GE(Inspector->FindRow(Name), 0) << Name;
}

TEST_F(AxInspector, SeveralSelectedShowOnlyWhatEveryOneHas)
{
  Design(Sample);
  TOCOLEControl* Dial1 = InsertDial(24, 24);
  TOCOLEControl* Dial2 = InsertDial(24, 160);
  ASSERT_NE(Dial1, nullptr);
  ASSERT_NE(Dial2, nullptr);
  ASSERT_NE(Dial1, Dial2);
  Inspector->SetDesigner(Designer.get());

  // Two dials: their members, combined; a value typed goes to both.
  Inspect({Dial1, Dial2});
  ASSERT_GE(Inspector->FindRow("Value"), 0);
  EXPECT_NE(dynamic_cast<TMultiSelectPropEdit*>(RowEditor("Value")), nullptr);
  EXPECT_GE(Inspector->FindRow("Left"), 0);
  Inspector->CommitPropValue(RowEditor("Value"), "33");
  EXPECT_EQ(int(Get(Dial1, DispValue)), 33);
  EXPECT_EQ(int(Get(Dial2, DispValue)), 33);
  EXPECT_EQ(Inspector->Rows(Inspector->FindRow("BackColor"))->EditClass,
            FindEditClass(TypeInfo<Named::TColor>(), nullptr, ""));

  // A dial with a button: only the names the button has too.
  Inspect({Dial1, Find("Button1")});
  EXPECT_LT(Inspector->FindRow("Value"), 0);
  EXPECT_LT(Inspector->FindRow("Style"), 0);
  EXPECT_GE(Inspector->FindRow("Left"), 0);
  // Caption is both the button's property and the dial's member: one row writing both.
  ASSERT_GE(Inspector->FindRow("Caption"), 0);
  Inspector->CommitPropValue(RowEditor("Caption"), "Both");
  EXPECT_EQ(String(Get(Dial1, DispCaption)), "Both");
  EXPECT_EQ(dynamic_cast<TButton*>(Find("Button1"))->Caption(), "Both");

  // Without oiShowActiveX a dial shows no rows at all.
  TOIOptions Options = Inspector->Options();
  Options.Exclude(oiShowActiveX);
  Inspector->SetOptions(Options);
  Inspect({Dial1});
  EXPECT_EQ(Inspector->RowTotal(), 0);
  Inspector->SetComponent(nullptr);
}

}  // namespace
