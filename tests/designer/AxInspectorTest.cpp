// The inspector over a hosted sample dial: its own members as rows edited as their class-library types and
// written through IDispatch, its font and picture with their dialogs and kept by the control's saved data,
// its events bound to handlers the designer writes and renames, the rows of two dials or of a dial and a
// button, and no rows without oiShowActiveX.
#include "DesignerTesting.h"
#include "DialFont.h"
#include "../platform/graphics/ImageFixtures.h"

#include "designer/InspUnit.h"
#include "designer/glyphed.h"
#include "designer/oinspectAx.h"
#include "designer/ocax.h"
#include "foundation/FDesigner.h"
#include "foundation/OCGenHooks.h"
#include "foundation/oceditProp.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Pictures.h"
#include "platform/ole/AxCtrls.h"
#include "platform/ole/sample/SampleIds.h"
#include "platform/win/WinUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/rtl/SysStrings.h"
#include "support/Screenshots.h"

using namespace DesignerTesting;
using namespace SampleIds;

namespace {

constexpr DISPID DispCaption = -518, DispValue = 1, DispStyle = 2, DispBackColor = -501, DispNeedleColor = 3,
                 DispUnits = 4, DispStep = 6, DispEnabled = -514, DispPicture = -523;
constexpr Integer EvChanged = 1, EvClick = -600;

Variant Get(TOCOLEControl* Holder, DISPID Id) { return DispatchInvoke(Holder->GetOleObject(), Id, DISPATCH_PROPERTYGET, {}); }

// The dial's picture as the class library's; empty when it has none.
void PictureOf(TOCOLEControl* Holder, TPicture& Picture)
{
  const Variant V = Get(Holder, DispPicture);
  AssignOlePicture(&Picture, reinterpret_cast<IUnknown*>(VarToInterface(V)));
}

bool HasPicture(TOCOLEControl* Holder) { return VarToInterface(Get(Holder, DispPicture)) != nullptr; }

// The same size and pixels.
void ExpectSamePicture(TPicture& Got, const String& File)
{
  TPicture Want;
  Want.LoadFromFile(File);
  ASSERT_NE(Got.Graphic(), nullptr);
  ASSERT_EQ(Got.Width(), Want.Width());
  ASSERT_EQ(Got.Height(), Want.Height());
  for (Integer Y = 0; Y < Want.Height(); ++Y)
    for (Integer X = 0; X < Want.Width(); ++X)
      ASSERT_EQ(Got.Bitmap()->Canvas()->Pixels(X, Y), Want.Bitmap()->Canvas()->Pixels(X, Y)) << X << "," << Y;
}

// The picture dialog, answered: Open with File chosen (Clear when File is empty), then Result.
void ChoosePicture(TScriptedInteraction& NoHuman, Integer Result, const String& File,
                   std::function<void(TGlyphEditForm&)> Check = {})
{
  NoHuman.AnswerForm(Result, [&NoHuman, File, Check](TCustomForm& Form) {
    auto& Dialog = dynamic_cast<TGlyphEditForm&>(Form);
    if (Check) Check(Dialog);
    if (File.empty()) {
      Dialog.ClearButton->Click();
      return;
    }
    NoHuman.AnswerFiles({File});
    Dialog.OpenButton->Click();
  });
}

// The font dialog, accepted with Face in Points, bold and underlined as told.
void ChooseFont(TScriptedInteraction& NoHuman, const wchar_t* Face, Integer Points, bool Bold, bool Underline,
                String* Offered = nullptr)
{
  NoHuman.AcceptDialog<TFontQuestion>([=](TFontQuestion& Q) {
    if (Offered) *Offered = FromWide(Q.LogFont.lfFaceName);
    wcscpy(Q.LogFont.lfFaceName, Face);
    HDC Screen = GetDC(nullptr);
    Q.LogFont.lfHeight = -MulDiv(Points, GetDeviceCaps(Screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, Screen);
    Q.LogFont.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
    Q.LogFont.lfItalic = FALSE;
    Q.LogFont.lfUnderline = Underline;
    Q.LogFont.lfStrikeOut = FALSE;
  });
}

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
  // Closes the designed form and opens Text in its place.
  void Reopen(const String& Text)
  {
    Inspector->SetComponent(nullptr);
    Inspector->SetDesigner(nullptr);
    Designer.reset();
    Form.reset();
    Design(Text);
    Inspector->SetDesigner(Designer.get());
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

TEST_F(AxInspector, FontAndPictureMembersAreEditedWithTheirDialogsAndWrittenThroughIDispatch)
{
  Design(Sample);
  TOCOLEControl* Dial = InsertDial(24, 24);
  ASSERT_NE(Dial, nullptr);
  Inspector->SetDesigner(Designer.get());
  Inspect({Dial});

  // The rows: the class library's font row and a picture row, both with a dialog and not typed into.
  struct TObjectRow {
    const char* Name;
    const char* Text;
    TClass EditClass;
    bool SubRows;
  };
  const TObjectRow Rows[] = {
      {"Font", "(TFont)", FindEditClass(TFont::StaticClass()->ClassInfo(), nullptr, ""), true},
      {"Picture", "(Bitmap)", FindEditClass(TPicture::StaticClass()->ClassInfo(), nullptr, ""), false},
  };
  for (const TObjectRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    const Integer Row = Inspector->FindRow(R.Name);
    ASSERT_GE(Row, 0);
    TPropertyEditor* Editor = Inspector->Rows(Row)->Editor.get();
    EXPECT_EQ(Editor->GetValue(), R.Text);
    EXPECT_EQ(Inspector->Rows(Row)->EditClass, R.EditClass);
    const TPropertyAttributes A = Editor->GetAttributes();
    EXPECT_TRUE(A.Contains(paDialog));
    EXPECT_TRUE(A.Contains(paReadOnly));
    EXPECT_TRUE(A.Contains(paMultiSelect));
    EXPECT_EQ(A.Contains(paSubProperties), R.SubRows);
  }
  EXPECT_NE(dynamic_cast<TMFontProperty*>(RowEditor("Font")), nullptr);

  // The font's sub-rows, each written to the control's font.
  Inspector->ToggleRow(Inspector->FindRow("Font"));
  for (const char* Sub : {"Font.Charset", "Font.Height", "Font.Name", "Font.Size", "Font.Style"})
    EXPECT_GE(Inspector->FindRow(Sub), 0) << Sub;
  EXPECT_EQ(RowEditor("Font.Name")->GetValue(), "Arial") << "the control's own font";
  EXPECT_EQ(RowEditor("Font.Size")->GetValue(), "8");
  Inspector->ToggleRow(Inspector->FindRow("Font.Style"));
  struct TSubCase {
    const char* Row;
    const char* Typed;
    std::function<bool(const TDialFont&)> Read;
  };
  const TSubCase Subs[] = {
      {"Font.Name", "Courier New", [](const TDialFont& F) { return F.Name == "Courier New"; }},
      {"Font.Size", "14", [](const TDialFont& F) { return F.Points == 14; }},
      {"Font.Style.fsBold", "True", [](const TDialFont& F) { return F.Bold; }},
      {"Font.Style.fsItalic", "True", [](const TDialFont& F) { return F.Italic; }},
      {"Font.Style.fsUnderline", "True", [](const TDialFont& F) { return F.Underline; }},
      {"Font.Style.fsStrikeOut", "True", [](const TDialFont& F) { return F.Strike; }},
  };
  for (const TSubCase& C : Subs) {
    SCOPED_TRACE(C.Row);
    ASSERT_NE(RowEditor(C.Row), nullptr);
    EXPECT_FALSE(C.Read(FontOf(Dial)));
    Bus.Clear();
    Inspector->CommitPropValue(RowEditor(C.Row), C.Typed);
    EXPECT_TRUE(C.Read(FontOf(Dial)));
    EXPECT_GE(Bus.Count(OCM_MODIFIED), 1) << "the form is modified";
  }
  EXPECT_EQ(FontOf(Dial).Name, "Courier New") << "each change keeps the others";

  // "..." opens the font dialog on the control's font; Ok writes the choice, Cancel nothing.
  String Offered;
  ChooseFont(NoHuman, L"Times New Roman", 12, false, false, &Offered);
  Bus.Clear();
  Inspector->EditRow(Inspector->FindRow("Font"));
  EXPECT_EQ(Offered, "Courier New");
  TDialFont F = FontOf(Dial);
  EXPECT_EQ(F.Name, "Times New Roman");
  EXPECT_NEAR(F.Points, 12, 1);
  EXPECT_FALSE(F.Bold);
  EXPECT_FALSE(F.Underline);
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);
  EXPECT_EQ(RowEditor("Font.Name")->GetValue(), "Times New Roman");
  NoHuman.CancelDialog();
  Bus.Clear();
  Inspector->EditRow(Inspector->FindRow("Font"));
  EXPECT_EQ(FontOf(Dial).Name, "Times New Roman");
  EXPECT_EQ(Bus.Count(OCM_MODIFIED), 0);
  EXPECT_EQ(NoHuman.Pending(), 0);

  // "..." on the picture opens the picture dialog: a file opened and Ok sets it, Cancel keeps what is
  // there, Clear and Ok clears it.
  const String File = ImageFixtures::DataPath("rgb24.bmp");
  EXPECT_FALSE(HasPicture(Dial));
  ChoosePicture(NoHuman, mrOk, File, [](TGlyphEditForm& Dialog) {
    EXPECT_EQ(Dialog.Caption(), "Dial1.Picture");
    EXPECT_EQ(Dialog.Picture()->Graphic(), nullptr);
  });
  Bus.Clear();
  Inspector->EditRow(Inspector->FindRow("Picture"));
  EXPECT_GE(Bus.Count(OCM_MODIFIED), 1);
  {
    TPicture Got;
    PictureOf(Dial, Got);
    ExpectSamePicture(Got, File);
  }
  ChoosePicture(NoHuman, mrCancel, "", [](TGlyphEditForm& Dialog) {
    EXPECT_EQ(Dialog.Picture()->Width(), 5) << "the dialog starts from the control's picture";
  });
  Inspector->EditRow(Inspector->FindRow("Picture"));
  EXPECT_TRUE(HasPicture(Dial));
  ChoosePicture(NoHuman, mrOk, "");
  Inspector->EditRow(Inspector->FindRow("Picture"));
  EXPECT_FALSE(HasPicture(Dial));
  EXPECT_EQ(NoHuman.Pending(), 0);
  Inspector->SetComponent(nullptr);
}

// A freshly shown inspector edits the row made active, and then the row clicked: the in-place editor stands
// on it, so a real click at the row's own "..." opens the dialog. Made active from code, the Font row got the
// mark while the editor stayed on the top row and the row showed no value.
TEST_F(AxInspector, AFreshlyShownInspectorEditsTheRowMadeActiveAndTheRowClicked)
{
  Design(Sample);
  TOCOLEControl* Dial = InsertDial(24, 24);
  ASSERT_NE(Dial, nullptr);
  Inspector->SetDesigner(Designer.get());
  Inspect({Dial});
  Inspector->SetActiveRow(Inspector->FindRow("Font"));
  Host.SetBounds(420, 20, 300, 500);
  ASSERT_TRUE(ShowActive(&Host));
  TOInplaceEdit* Edit = Inspector->InplaceEditor();
  // The editor on Row, shown: the point of its "..." button (its right end).
  auto EditorOn = [&](const String& Name) {
    const Integer Row = Inspector->FindRow(Name);
    const TRect Cell = Inspector->CellRect(1, Row);
    EXPECT_GT(Cell.Height(), 0) << Name << " out of sight";
    EXPECT_EQ(Inspector->Row(), Row) << Name;
    EXPECT_EQ(Inspector->ActiveRow(), Row) << Name;
    EXPECT_TRUE(Edit && Edit->Visible()) << Name;
    EXPECT_EQ(Edit->Top(), Cell.Top + 1) << "the editor stands on " << Name;
    return Edit->ClientToScreen({Edit->Width() - 6, Edit->Height() / 2});
  };
  ChooseFont(NoHuman, L"Courier New", 14, true, false);
  Click(EditorOn("Font"));
  Screenshots::WriteShot(Screenshots::SettledCapture(&Host), "AxInspectorFontRow.bmp");
  EXPECT_EQ(NoHuman.Pending(), 0) << "no font dialog came up";
  EXPECT_EQ(FontOf(Dial).Points, 14);
  EXPECT_TRUE(FontOf(Dial).Bold);

  const TRect Caption = Inspector->CellRect(1, Inspector->FindRow("Caption"));
  Click(Inspector->ClientToScreen({Caption.Left + 20, Caption.Top + Caption.Height() / 2}));
  EditorOn("Caption");
  EXPECT_EQ(Edit->GetText(), "Dial");
  Host.Hide();
}

TEST_F(AxInspector, FontAndPictureChosenInTheInspectorAreKeptByTheControlsSavedData)
{
  Design(Sample);
  TOCOLEControl* Dial = InsertDial(24, 24);
  ASSERT_NE(Dial, nullptr);
  Dial->SetBounds(Dial->Left(), Dial->Top(), 200, 180);
  Inspector->SetDesigner(Designer.get());
  Inspect({Dial});
  ChooseFont(NoHuman, L"Courier New", 14, true, true);
  Inspector->EditRow(Inspector->FindRow("Font"));
  const String File = ImageFixtures::DataPath("rgb24.bmp");
  ChoosePicture(NoHuman, mrOk, File);
  Inspector->EditRow(Inspector->FindRow("Picture"));
  ASSERT_EQ(NoHuman.Pending(), 0);

  Reopen(Written());
  Dial = Holder("Dial1");
  ASSERT_NE(Dial, nullptr);
  const TDialFont F = FontOf(Dial);
  EXPECT_EQ(F.Name, "Courier New");
  EXPECT_EQ(F.Points, 14);
  EXPECT_TRUE(F.Bold);
  EXPECT_TRUE(F.Underline);
  EXPECT_FALSE(F.Italic);
  {
    TPicture Got;
    PictureOf(Dial, Got);
    ExpectSamePicture(Got, File);
  }
  Inspect({Dial});
  Inspector->ToggleRow(Inspector->FindRow("Font"));
  EXPECT_EQ(RowEditor("Font.Name")->GetValue(), "Courier New");
  // Kept for looking at: the caption in the chosen font, the picture in the corner.
  Screenshots::WriteShot(Screenshots::SettledCapture(Form.get()), "AxFontAndPicture.bmp");

  // A cleared picture stays cleared.
  ChoosePicture(NoHuman, mrOk, "");
  Inspector->EditRow(Inspector->FindRow("Picture"));
  Reopen(Written());
  ASSERT_NE(Holder("Dial1"), nullptr);
  EXPECT_FALSE(HasPicture(Holder("Dial1")));
  EXPECT_EQ(FontOf(Holder("Dial1")).Name, "Courier New");
  Inspector->SetComponent(nullptr);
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

  // Font and picture: one row for both dials; the dialog gives both the choice.
  Inspect({Dial1, Dial2});
  ASSERT_NE(dynamic_cast<TAxMultiSelectPropEdit*>(RowEditor("Font")), nullptr);
  ChooseFont(NoHuman, L"Courier New", 11, true, false);
  Inspector->EditRow(Inspector->FindRow("Font"));
  EXPECT_EQ(FontOf(Dial1).Name, "Courier New");
  EXPECT_EQ(FontOf(Dial2).Name, "Courier New");
  EXPECT_TRUE(FontOf(Dial2).Bold);
  const String File = ImageFixtures::DataPath("rgb24.bmp");
  ChoosePicture(NoHuman, mrOk, File);
  Inspector->EditRow(Inspector->FindRow("Picture"));
  for (TOCOLEControl* Dial : {Dial1, Dial2}) {
    TPicture Got;
    PictureOf(Dial, Got);
    ExpectSamePicture(Got, File);
  }
  // A dial with a button: the button's Font and the dial's, one row, one dialog.
  Inspect({Dial1, Find("Button1")});
  ChooseFont(NoHuman, L"Times New Roman", 9, false, true);
  Inspector->EditRow(Inspector->FindRow("Font"));
  EXPECT_EQ(FontOf(Dial1).Name, "Times New Roman");
  EXPECT_TRUE(FontOf(Dial1).Underline);
  EXPECT_EQ(dynamic_cast<TButton*>(Find("Button1"))->Font()->Name(), "Times New Roman");
  EXPECT_EQ(NoHuman.Pending(), 0);

  // Without oiShowActiveX a dial shows no rows at all.
  TOIOptions Options = Inspector->Options();
  Options.Exclude(oiShowActiveX);
  Inspector->SetOptions(Options);
  Inspect({Dial1});
  EXPECT_EQ(Inspector->RowTotal(), 0);
  Inspector->SetComponent(nullptr);
}

}  // namespace
