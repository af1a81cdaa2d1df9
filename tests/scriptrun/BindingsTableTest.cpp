// The class bindings as a table: one row per member of h_class, h_contr, h_stdct, h_exct, h_forms and h_dlg.
// Each row runs a script on a live form that drives the member and reads the effect back from the C++
// object or from Windows; the table is checked against the registry (every name, its kind, the counts of
// each unit), and each row's script reaches exactly the native its row names.
#include "ScriptRunTesting.h"

#include <deque>
#include <map>
#include <set>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/Header.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/Notebook.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "platform/win/WinUtils.h"
#include "script/Bindings.h"
#include "script/HalComp.h"
#include "script/NativeRegistry.h"
#include "script/Scanner.h"
#include "script/ScriptForms.h"
#include "script/h_contr.h"
#include "script/h_sys.h"
#include "support/PrintJobLock.h"

using namespace ScriptRunTesting;

namespace {

// Form text that RunRow writes and loads afresh for every row, so no row sees what another
// changed. The scripts and checks rely on its details: Label1 comes first and is therefore
// Components[0], Panel1's width of 185 is what ScaleBy(2, 1) doubles to 370, GroupBox1 has no
// children, and Edit1 starts at tab order 1 so that setting 0 is a real change. No events are
// bound, because RunRow gives the form an empty unit.
const char* const BindingsForm =
    "object Form1: TForm1\n  Left = 40\n  Top = 40\n  Width = 760\n  Height = 520\n  Caption = 'Bindings'\n"
    "  object Label1: TLabel\n    Left = 8\n    Top = 8\n    Width = 40\n    Height = 13\n    Caption = 'Label1'\n  end\n"
    "  object Button1: TButton\n    Left = 8\n    Top = 28\n    Width = 75\n    Height = 25\n    Caption = 'Button1'\n"
    "    TabOrder = 0\n  end\n"
    "  object Edit1: TEdit\n    Left = 8\n    Top = 60\n    Width = 121\n    Height = 21\n    TabOrder = 1\n"
    "    Text = 'Edit1'\n  end\n"
    "  object Memo1: TMemo\n    Left = 8\n    Top = 88\n    Width = 185\n    Height = 60\n    TabOrder = 2\n  end\n"
    "  object ComboBox1: TComboBox\n    Left = 8\n    Top = 156\n    Width = 145\n    Height = 21\n    TabOrder = 3\n"
    "  end\n"
    "  object ListBox1: TListBox\n    Left = 8\n    Top = 184\n    Width = 121\n    Height = 60\n    TabOrder = 4\n"
    "  end\n"
    "  object CheckBox1: TCheckBox\n    Left = 8\n    Top = 252\n    Width = 97\n    Height = 17\n"
    "    Caption = 'CheckBox1'\n    TabOrder = 5\n  end\n"
    "  object RadioButton1: TRadioButton\n    Left = 8\n    Top = 276\n    Width = 113\n    Height = 17\n"
    "    Caption = 'RadioButton1'\n    TabOrder = 6\n  end\n"
    "  object ScrollBar1: TScrollBar\n    Left = 8\n    Top = 300\n    Width = 121\n    Height = 16\n    TabOrder = 7\n"
    "  end\n"
    "  object GroupBox1: TGroupBox\n    Left = 8\n    Top = 324\n    Width = 185\n    Height = 60\n"
    "    Caption = 'GroupBox1'\n    TabOrder = 8\n  end\n"
    "  object Panel1: TPanel\n    Left = 220\n    Top = 8\n    Width = 185\n    Height = 60\n    Caption = 'Panel1'\n"
    "    TabOrder = 9\n  end\n"
    "  object Shape1: TShape\n    Left = 220\n    Top = 76\n    Width = 65\n    Height = 40\n  end\n"
    "  object PaintBox1: TPaintBox\n    Left = 300\n    Top = 76\n    Width = 60\n    Height = 40\n  end\n"
    "  object Image1: TImage\n    Left = 370\n    Top = 76\n    Width = 40\n    Height = 40\n  end\n"
    "  object Bevel1: TBevel\n    Left = 220\n    Top = 124\n    Width = 100\n    Height = 30\n  end\n"
    "  object Notebook1: TNotebook\n    Left = 220\n    Top = 160\n    Width = 185\n    Height = 60\n    TabOrder = 10\n"
    "  end\n"
    "  object Header1: THeader\n    Left = 220\n    Top = 228\n    Width = 185\n    Height = 20\n    TabOrder = 11\n"
    "  end\n"
    "  object RadioGroup1: TRadioGroup\n    Left = 220\n    Top = 256\n    Width = 185\n    Height = 80\n"
    "    Caption = 'RadioGroup1'\n    TabOrder = 12\n  end\n"
    "  object Timer1: TTimer\n    Enabled = False\n    Left = 440\n    Top = 8\n  end\n"
    "  object OpenDialog1: TOpenDialog\n    Left = 440\n    Top = 40\n  end\n"
    "  object SaveDialog1: TSaveDialog\n    Left = 440\n    Top = 72\n  end\n"
    "  object ColorDialog1: TColorDialog\n    Left = 440\n    Top = 104\n  end\n"
    "  object FontDialog1: TFontDialog\n    Left = 440\n    Top = 136\n  end\n"
    "  object PrinterSetupDialog1: TPrinterSetupDialog\n    Left = 440\n    Top = 168\n  end\n"
    "  object PrintDialog1: TPrintDialog\n    Left = 440\n    Top = 200\n  end\n"
    "  object FindDialog1: TFindDialog\n    Left = 440\n    Top = 232\n  end\n"
    "  object ReplaceDialog1: TReplaceDialog\n    Left = 440\n    Top = 264\n  end\n"
    "  object PopupMenu1: TPopupMenu\n    Left = 440\n    Top = 296\n  end\n"
    "  object MainMenu1: TMainMenu\n    Left = 440\n    Top = 328\n  end\n"
    "end\n";

// The live form a row runs on, made afresh for each row.
struct TLive {
  // The fixture's queue of prepared answers and its record of the questions asked. It is shared by
  // the rows of one test, so the record grows from row to row and checks look at its end.
  TScriptedInteraction& Script;
  // The fixture's directory without a trailing backslash. C++ code adds the separator itself,
  // while the script's own copy, the Dir parameter set in RunRow, already ends with one.
  std::string Dir;
  // A plain pointer to the form held by RunRow's unique_ptr. A row that closes the form leaves it
  // dangling, so such a row has to take what it needs from the form before it pumps messages.
  TForm* Form = nullptr;
  template <class T = TComponent>
  T* Get(const char* Name) const
  {
    // Gives null both for a name the form does not have and for a component of another class. Rows
    // use the first case to prove that a component has left the form, as
    // TCOMPONENT.REMOVECOMPONENT does with Timer1.
    return dynamic_cast<T*>(Form->FindComponent(Name));
  }
  // Name has to be a windowed control: for a graphic one such as Label1 the cast gives null and
  // the call goes through it. The handle is asked for on each use and not kept, so a control whose
  // window is replaced by a property change is read through its current one.
  HWND Wnd(const char* Name) const { return Get<TWinControl>(Name)->Handle(); }
  // The style bits as Windows holds them, which shows that a property reached the window and not
  // just the object's field.
  LONG Style(const char* Name) const { return GetWindowLongW(Wnd(Name), GWL_STYLE); }
  String Text(const char* Name) const
  {
    // Room for 511 characters and the terminator; a longer text comes back cut. The zero
    // initialiser leaves an empty string if the call copies nothing.
    wchar_t Buffer[512] = L"";
    GetWindowTextW(Wnd(Name), Buffer, 512);
    return FromWide(Buffer);
  }
  // Sends rather than posts, so the window's answer is back when the call returns. Messages that
  // fill in variables, such as EM_GETSEL, can take addresses in W and L because the window belongs
  // to this process.
  LRESULT Send(const char* Name, UINT Msg, WPARAM W = 0, LPARAM L = 0) const { return SendMessageW(Wnd(Name), Msg, W, L); }
  // Reads an ordinal property by its name through the type information, for members such as
  // DragCursor or ParentFont that these rows do not read through a method of TEdit. Boolean
  // properties arrive as numbers, so the rows compare the result with 0.
  Int64 Ord(const char* Name, const char* Prop) const { return GetOrdProp(Get(Name), Prop); }
};

using TEffect = std::function<void(TLive& L, const String& Printed)>;
using TSetup = std::function<void(TLive& L)>;

// P and R are both a plain property in the registry; what separates them is whether a native with
// the suffix _SET exists, which TheTableIsTheRegistry looks up.
enum TKindOf { X, F, P, R, I };  // procedure, function, read/write property, read-only property, indexed

// One member's test. RunRow runs Setup, then Script, then compares what was printed with Output
// and last calls Effect. The leading four fields hold pointers and no copies, so their texts have
// to outlive the row: literals do, and the names that Common builds are kept in its static deque.
struct TRow {
  // The unit that registers the member. It selects the rows of each parameterised run and is
  // compared with the unit recorded in the registry.
  const char* Unit;
  // The registered name in capitals, with the class that declares the member. That may be an
  // ancestor of Object: TCUSTOMEDIT.CLEAR is driven through a TEdit.
  const char* Name;
  TKindOf Kind;
  const char* Object;  // the class the script reaches the member through ('' for a routine)
  String Script;
  String Output;       // printed, each Print a line; a trailing "..." matches a prefix; "*": the effect checks it
  // Runs after the script while the form is normally still there, and also undoes what the row
  // changed outside it, such as the application's settings. When it is empty the printed text is
  // the whole check.
  TEffect Effect = {};
  // Runs once the form is shown and before the script is compiled, to put the form in the needed
  // state or to queue the answers for dialogs the script will open.
  TSetup Setup = {};
};

// The text after the first dot, so "TEDIT.MAXLENGTH" gives "MAXLENGTH". A routine has no dot: find
// then returns npos, adding 1 wraps it to 0, and substr(0) returns the whole name, "SHOWMESSAGE"
// for instance.
String MemberOf(const char* Name) { return String(Name).substr(String(Name).find('.') + 1); }
String Int(Int64 V) { return IntToStr(V); }
// Spelled as the script's Print writes a Boolean, and equally usable as a literal in a script.
// Prop uses it for both.
String Bool(bool V) { return V ? "True" : "False"; }

// A property written and read back by the script, then read from the object or its window by Read.
template <class V>
TRow Prop(const char* Unit, const char* Name, const char* Object, const char* Component, V Value,
          std::function<V(TLive&)> Read, TSetup Setup = {})
{
  // The value as Print will show it. The bool case has to come before the general one, which would
  // turn True into 1. Taking the branches at compile time keeps the conversion to Int64 from being
  // compiled for String, where it has no meaning.
  String Text;
  if constexpr (std::is_same_v<V, bool>) Text = Bool(Value);
  else if constexpr (std::is_same_v<V, String>) Text = Value;
  else Text = Int(Int64(Value));
  // Only a string needs quotes in the script. The expected output keeps the unquoted text: for the
  // value cap the script assigns 'cap' and Print gives cap.
  const String Literal = std::is_same_v<V, String> ? QuotedStr(Text) : Text;
  // The member keeps the capitals of its registered name, which the script accepts because Pascal
  // identifiers ignore case. For TCONTROL.HINT on Label1 the script becomes Label1.HINT := 'hint';
  // Print(Label1.HINT).
  const String Member = String(Component) + "." + MemberOf(Name);
  // Two separate readings: Print shows that the script's getter agrees with its setter, and Read
  // shows that the control or its window really changed. Value should differ from the control's
  // starting state, or a setter that does nothing would pass. Value and Read are captured by copy
  // because the row outlives this call.
  return {Unit, Name, P, Object, Member + " := " + Literal + "; Print(" + Member + ")", Text + "\n",
          [Value, Read](TLive& L, const String&) { EXPECT_EQ(Read(L), Value); }, Setup};
}

// A property read by the script, against Read's value of the object.
TRow Get(const char* Unit, const char* Name, const char* Object, const char* Component, std::function<String(TLive&)> Read,
         TSetup Setup = {})
{
  // The expected text is not known when the table is built, since values such as the screen's
  // width belong to the machine. Output is therefore "*", and Read supplies the text after the
  // script has run; it needs a value that the script run itself leaves alone, or one it corrects
  // for.
  return {Unit, Name, R, Object, "Print(" + String(Component) + "." + MemberOf(Name) + ")", "*",
          [Read](TLive& L, const String& Printed) { EXPECT_EQ(Printed, Read(L) + "\n"); }, Setup};
}

// Counts the moves of a window: SETBOUNDS moves it once.
struct TMoveCounter : TObject {
  // The edit's own window procedure, saved before Proc takes its place and given back by the row's
  // check.
  TWndMethod Old;
  int Moves = 0;
  void Proc(TMessage& M)
  {
    // Windows sends this message once a change of position or size is done. SetBounds with four
    // new values should cause one; setting Left, Top, Width and Height in turn would cause
    // several. The message is still passed on below, so the control goes on noticing its new
    // bounds.
    if (M.Msg == WM_WINDOWPOSCHANGED) ++Moves;
    Old(M);
  }
};
// Kept at file scope because the SETBOUNDS row's Setup and Effect are separate lambdas without
// captures that share it, and because the edit's window procedure points into it between the two.
TMoveCounter Counter;

// A help handler that answers for itself, recording what it was asked.
struct THelpRecorder : TObject {
  // Each request as a pair of command and data, in the order received. The help rows clear it in
  // their Setup, since one recorder serves them all.
  std::vector<std::pair<Integer, Integer>> Asked;
  Boolean Help(Word Command, Integer Data, Boolean& CallHelp)
  {
    // Recording is the only work done here. Clearing CallHelp tells the application not to open
    // help itself, and returning true is the result the help rows expect to see printed as True.
    Asked.emplace_back(Command, Data);
    CallHelp = false;
    return true;
  }
};
// The application's OnHelp points at this object while a help row runs, so it has to live longer
// than any row. Restore clears the event afterwards.
THelpRecorder Helper;

// A window whose posted messages are counted: what ProcessMessages and HandleMessage handle.
// Messages posted for the HandleMessage and ProcessMessages rows. The compiler pumps messages now and then
// while it reads the script, which would take them before the call under test and leave HandleMessage
// waiting for a message that never comes: its pumping is off from the post until the row's check.
struct TPostBox : TObject {
  // Made by the first Post and kept for later ones, so the rows share one window.
  HWND Wnd = nullptr;
  // WM_USER messages received since the last Post, which sets it back to 0.
  int Handled = 0;
  // The compiler's pump while it is switched off. Post fills it and Resume puts it back.
  TProcessMessagesProc CompilerPump = nullptr;
  void Proc(TMessage& M)
  {
    // Only the posted WM_USER is counted. Everything else gets the default treatment, which a
    // window needs to answer the system's own messages properly.
    if (M.Msg == WM_USER) ++Handled;
    else M.Result = DefWindowProcW(Wnd, M.Msg, M.WParam, M.LParam);
  }
  // Queues Count messages and switches the compiler's pumping off. Each call has to be followed by
  // Resume before the next one: a second Post would save the null pump over the real one, and
  // Resume could then no longer bring it back.
  void Post(int Count)
  {
    Handled = 0;
    if (!Wnd) Wnd = AllocateHWnd(Bind<&TPostBox::Proc>(this));
    // The pump goes off before anything is posted. In the other order a pump running in between
    // could take a message too early.
    CompilerPump = std::exchange(CompilerProcessMessages, nullptr);
    // Posting puts the messages in the thread's queue, where the call under test has to fetch
    // them. SendMessage would call Proc directly and count them before the script had run.
    for (int I = 0; I < Count; ++I) PostMessageW(Wnd, WM_USER, 0, 0);
  }
  // Both message rows call this first in their Effect. Without it every script compiled later
  // would run without the compiler's message pumping.
  void Resume() { CompilerProcessMessages = CompilerPump; }
};
TPostBox PostBox;

TComponent* Removed = nullptr;  // a component a row took away from the form, freed after it

// An MDI frame owned by the form, named MdiFrame, with two children.
// Lets go of a form that was freed by other means.
class TFreedWith : public TComponent {
public:
  // Created without an owner, so only its scope ends it. Asking for the form's free notification
  // is what makes Notification run when the form goes away by another route, for example by
  // closing itself.
  explicit TFreedWith(std::unique_ptr<TForm>& Form) : TComponent(nullptr), FForm(Form) { Form->FreeNotification(this); }
  ~TFreedWith() override
  {
    // FForm is still set only when the form was not freed meanwhile; then the form must forget
    // this object, or it would later notify one that no longer exists. RunRow declares the keeper
    // after the form's pointer, so this destructor runs before that pointer deletes the form.
    if (FForm) FForm->RemoveFreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    // The form is already being destroyed when this arrives, so the pointer is released and not
    // reset: a reset would delete the form a second time. The comparison matters because a
    // component can be told of other components' removal too.
    if (Operation == opRemove && AComponent == FForm.get()) (void)FForm.release();
    TComponent::Notification(AComponent, Operation);
  }

private:
  // A reference to the caller's own pointer, so that release takes effect there. That pointer has
  // to outlive this object.
  std::unique_ptr<TForm>& FForm;
};

// Setup for the MDI rows. The form of the table is no MDI frame, so these rows work on a second
// form, which the script reaches as MdiFrame because it is a named component of the running form.
void MakeFrame(TLive& L)
{
  // Owned by the row's form: that makes FindComponent and the script find it by name, and frees it
  // together with that form.
  auto* Frame = new TForm(L.Form);
  Frame->SetName("MdiFrame");
  Frame->SetFormStyle(fsMDIForm);
  Frame->SetBounds(100, 100, 500, 360);
  Frame->Show();
  for (int I = 0; I < 2; ++I) {
    // The children belong to the application and not to the frame, so they are not among the
    // frame's components. Rows reach them through MDIChildren.
    auto* Child = new TForm(Application);
    Child->SetFormStyle(fsMDIChild);
    Child->SetBounds(0, 0, 200, 120);
    Child->Show();
  }
  // Lets the messages from showing three windows be handled before the script starts, so that the
  // row sees the frame with its active child settled.
  Pump(30);
}

// The children's window rectangles in screen coordinates, the topmost first. The MDI rows compare
// neighbours in this list and not children by index, since the order of MDIChildren changes with
// activation.
std::vector<TRect> ChildRects(TLive& L)
{
  auto* Frame = L.Get<TForm>("MdiFrame");
  std::vector<TRect> Rects;
  for (Integer I = 0; I < Frame->MDIChildCount(); ++I) {
    RECT R{};
    GetWindowRect(Frame->MDIChildren(I)->Handle(), &R);
    Rects.push_back({R.left, R.top, R.right, R.bottom});
  }
  // Sorting by Top makes Rects[0] the upper window after Cascade and Tile. Windows at the same
  // height, as icons in one line are, may come in either order, so the ARRANGEICONS row asks only
  // that their left edges differ.
  std::sort(Rects.begin(), Rects.end(), [](const TRect& A, const TRect& B) { return A.Top < B.Top; });
  return Rects;
}

// The rows for h_class and h_contr. Scripts use the variables that RunRow declares, and where a
// script ends in an error its message is the last expected line, after a "!". Checks go to the C++
// object or to the window rather than back through the script.
std::vector<TRow> Rows()
{
  using L_ = TLive;
  using S_ = const String&;
  // The list box's own count, asked of Windows. The lambdas that use it capture by copy, because
  // they run long after this function has returned.
  auto ListCount = [](L_& L) { return L.Send("ListBox1", LB_GETCOUNT); };
  return {
      // ----------------------------------------------------------------------------------------------- h_class
      {"h_class", "TPERSISTENT.ASSIGN", X, "TStrings",
       "L := Memo1.Lines; S := TStringList.Create; S.CommaText := 'x,y'; L.Assign(S); Print(L.Count)", "2\n",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "x\r\ny\r\n"); }},  // each line added gets its break
      {"h_class", "TSTRINGS.BEGINUPDATE", X, "TStrings", "L := ListBox1.Items; L.BeginUpdate; L.Add('u'); L.EndUpdate", "",
       [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 1); }},
      {"h_class", "TSTRINGS.CLEAR", X, "TStrings", "L := ListBox1.Items; L.Add('a'); L.Clear; Print(L.Count)", "0\n",
       [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 0); }},
      {"h_class", "TSTRINGS.ENDUPDATE", X, "TStrings", "L := Memo1.Lines; L.BeginUpdate; L.Text := 'p'; L.EndUpdate", "",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "p"); }},
      {"h_class", "TSTRINGS.APPEND", X, "TStrings", "L := ComboBox1.Items; L.Append('ap')", "",
       [](L_& L, S_) { EXPECT_EQ(L.Send("ComboBox1", CB_GETCOUNT), 1); }},
      {"h_class", "TSTRINGS.ADDSTRINGS", X, "TStrings",
       "L := ListBox1.Items; S := TStringList.Create; S.CommaText := 'a,b,c'; L.AddStrings(S); L.AddStrings(Button1)",
       "!EInvalidCast: Invalid class typecast: argument 1 of TSTRINGS.ADDSTRINGS needs a TStrings, not a TButton",
       [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 3); }},
      {"h_class", "TSTRINGS.DELETE", X, "TStrings", "L := ListBox1.Items; L.CommaText := 'a,b'; L.Delete(0); Print(L.CommaText)",
       "b\n", [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 1); }},
      {"h_class", "TSTRINGS.EXCHANGE", X, "TStrings",
       "L := ListBox1.Items; L.CommaText := 'a,b'; L.Exchange(0, 1); Print(L.CommaText)", "b,a\n"},
      {"h_class", "TSTRINGS.INSERT", X, "TStrings", "L := Memo1.Lines; L.Text := 'one'; L.Insert(0, 'zero')", "",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "zero\r\none"); }},
      {"h_class", "TSTRINGS.LOADFROMFILE", X, "TStrings", "L := Memo1.Lines; L.LoadFromFile(GetHalParam('Dir') + 'in.txt')", "",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "loaded\r\n"); },
       [](L_& L) { WriteBytes(L.Dir + "\\in.txt", "loaded\r\n"); }},
      {"h_class", "TSTRINGS.MOVE", X, "TStrings",
       "L := ListBox1.Items; L.CommaText := 'a,b,c'; L.Move(0, 2); Print(L.CommaText)", "b,c,a\n"},
      {"h_class", "TSTRINGS.SAVETOFILE", X, "TStrings",
       "L := Memo1.Lines; L.Text := 'to file'; L.SaveToFile(GetHalParam('Dir') + 'out.txt')", "",
       [](L_& L, S_) { EXPECT_EQ(ReadFile(L.Dir + "\\out.txt"), "to file"); }},  // a memo's text as it stands
      {"h_class", "TSTRINGS.ADD", F, "TStrings", "L := ListBox1.Items; Print(L.Add('first'), L.Add('second'))", "01\n",
       [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 2); }},
      {"h_class", "TSTRINGS.ADDOBJECT", F, "TStrings",
       "L := ListBox1.Items; Print(L.AddObject('b', Button1), L.Objects[0] = Button1)", "0True\n"},
      {"h_class", "TSTRINGS.EQUALS", F, "TStrings",
       "L := ListBox1.Items; L.CommaText := 'a,b'; S := TStringList.Create; S.CommaText := 'a,b'; Print(L.Equals(S)); "
       "S.Add('c'); Print(L.Equals(S))",
       "True\nFalse\n"},
      {"h_class", "TSTRINGS.INDEXOF", F, "TStrings",
       "L := ComboBox1.Items; L.CommaText := 'x,y'; Print(L.IndexOf('y'), L.IndexOf('z'))", "1-1\n"},
      {"h_class", "TSTRINGS.INDEXOFNAME", F, "TStrings",
       "L := Memo1.Lines; L.Text := 'a=1'#13#10'b=2'; Print(L.IndexOfName('b'))", "1\n"},
      {"h_class", "TSTRINGS.INDEXOFOBJECT", F, "TStrings",
       "L := ListBox1.Items; L.AddObject('e', Edit1); Print(L.IndexOfObject(Edit1), L.IndexOfObject(Button1))", "0-1\n"},
      {"h_class", "TSTRINGS.COUNT", R, "TStrings", "L := ListBox1.Items; L.CommaText := 'a,b,c'; Print(L.Count)", "3\n",
       [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 3); }},
      {"h_class", "TSTRINGS.COMMATEXT", P, "TStrings",
       "L := ListBox1.Items; L.CommaText := 'a,\"b c\"'; Print(L.Count, L.CommaText)", "2a,\"b c\"\n",
       [=](L_& L, S_) { EXPECT_EQ(ListCount(L), 2); }},
      {"h_class", "TSTRINGS.TEXT", P, "TStrings", "L := Memo1.Lines; L.Text := 't1'; Print(L.Text)", "t1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "t1"); }},
      {"h_class", "TSTRINGS.STRINGS", I, "TStrings",
       "L := ListBox1.Items; L.CommaText := 'a,b'; L.Strings[1] := 'B'; Print(L.Strings[1])", "B\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TListBox>("ListBox1")->Items()->Strings(1), "B"); }},
      {"h_class", "TSTRINGS.NAMES", I, "TStrings", "L := Memo1.Lines; L.Text := 'k=v'; Print(L.Names[0])", "k\n"},
      {"h_class", "TSTRINGS.OBJECTS", I, "TStrings",
       "L := ListBox1.Items; L.CommaText := 'a'; L.Objects[0] := Panel1; Print(L.Objects[0] = Panel1)", "True\n"},
      {"h_class", "TSTRINGS.VALUES", I, "TStrings",
       "L := Memo1.Lines; L.Text := 'k=v'; Print('[', L.Values['none'], ']'); L.Values['n'] := 'w'; Print(L.Values['n'])",
       "[]\nw\n", [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "k=v\r\nn=w"); }},
      {"h_class", "TSTRINGLIST.SORT", X, "TStringList",
       "S := TStringList.Create; S.CommaText := 'c,a,b'; S.Sort; Print(S.CommaText)", "a,b,c\n"},
      {"h_class", "TSTRINGLIST.CREATE", F, "TStringList", "S := TStringList.Create; Print(S.Count, S.Sorted)", "0False\n"},
      {"h_class", "TSTRINGLIST.FIND", F, "TStringList",
       "S := TStringList.Create; S.Add('b'); S.Add('a'); S.Add('c'); S.Sorted := True; Print(S.Find('b', N), N)",
       "True1\n"},
      {"h_class", "TSTRINGLIST.DUPLICATES", P, "TStringList",
       "S := TStringList.Create; S.Sorted := True; S.Duplicates := dupAccept; S.Add('a'); S.Add('a'); "
       "Print(S.Count, S.Duplicates)",
       "21\n"},
      {"h_class", "TSTRINGLIST.SORTED", P, "TStringList",
       "S := TStringList.Create; S.CommaText := 'z,y'; S.Sorted := True; Print(S.CommaText, S.Sorted)", "y,zTrue\n"},
      {"h_class", "TCOMPONENT.INSERTCOMPONENT", X, "TForm",
       "Self.RemoveComponent(Timer1); Self.InsertComponent(Timer1); C := Timer1.Owner; Print(C = Self)", "True\n",
       [](L_& L, S_) { EXPECT_NE(L.Get("Timer1"), nullptr); }},
      {"h_class", "TCOMPONENT.REMOVECOMPONENT", X, "TForm", "Self.RemoveComponent(Timer1); C := Timer1.Owner; Print(C = nil)",
       "True\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get("Timer1"), nullptr); },
       [](L_& L) { Removed = L.Get("Timer1"); }},
      {"h_class", "TCOMPONENT.FINDCOMPONENT", F, "TForm",
       "C := Self.FindComponent('Edit1'); Print(C.Name, Self.FindComponent('Nothing') = nil)", "Edit1True\n"},
      {"h_class", "TCOMPONENT.GETPARENTCOMPONENT", F, "TLabel", "C := Label1.GetParentComponent; Print(C = Self)", "True\n"},
      {"h_class", "TCOMPONENT.HASPARENT", F, "TButton", "Print(Button1.HasParent, Timer1.HasParent)", "TrueFalse\n"},
      // The script's own runner is one of the form's components while it runs.
      Get("h_class", "TCOMPONENT.COMPONENTCOUNT", "TForm", "Self", [](L_& L) { return Int(L.Form->ComponentCount() + 1); }),
      {"h_class", "TCOMPONENT.OWNER", R, "TEdit", "C := Edit1.Owner; Print(C = Self)", "True\n"},
      Prop<Integer>("h_class", "TCOMPONENT.COMPONENTINDEX", "TEdit", "Edit1", 0,
                    [](L_& L) { return L.Get<TEdit>("Edit1")->ComponentIndex(); }),
      {"h_class", "TCOMPONENT.NAME", P, "TBevel", "Bevel1.Name := 'Bevel2'; Print(Bevel1.Name); Bevel1.Name := '2x'",
       "Bevel2\n!EComponentError: Component name \"2x\" is not valid",
       [](L_& L, S_) { EXPECT_NE(L.Get("Bevel2"), nullptr); }},
      Prop<Integer>("h_class", "TCOMPONENT.TAG", "TShape", "Shape1", 77, [](L_& L) { return L.Get<TShape>("Shape1")->Tag(); }),
      {"h_class", "TCOMPONENT.COMPONENTS", I, "TForm", "C := Self.Components[0]; Print(C.Name)", "Label1\n"},

      // ----------------------------------------------------------------------------------------------- h_contr
      {"h_contr", "TCONTROL.BRINGTOFRONT", X, "TShape", "Shape1.SendToBack; Shape1.BringToFront", "",
       [](L_& L, S_) {
         // The graphic controls come first among the form's controls, the topmost last.
         Integer Last = -1;
         // Keeps the index of the last control that has no window. Graphic controls are painted in
         // list order, so the last of them lies on top, and windowed controls have to be passed
         // over because they are stacked by Windows instead.
         for (Integer I = 0; I < L.Form->ControlCount(); ++I)
           if (!dynamic_cast<TWinControl*>(L.Form->Controls(I))) Last = I;
         // Shape1 was sent to the back first, so being last again is the work of BringToFront and
         // not its starting place.
         EXPECT_EQ(L.Form->Controls(Last), L.Get("Shape1"));
       }},
      {"h_contr", "TCONTROL.HIDE", X, "TLabel", "Label1.Hide; Print(Label1.Visible)", "False\n",
       [](L_& L, S_) { EXPECT_FALSE(L.Get<TLabel>("Label1")->Visible()); }},
      {"h_contr", "TCONTROL.INVALIDATE", X, "TShape", "Shape1.Invalidate", "",
       [](L_& L, S_) { EXPECT_TRUE(GetUpdateRect(L.Form->Handle(), nullptr, FALSE)); },
       [](L_& L) { UpdateWindow(L.Form->Handle()); }},
      {"h_contr", "TCONTROL.REFRESH", X, "TEdit", "Edit1.Refresh", "",
       [](L_& L, S_) { EXPECT_FALSE(GetUpdateRect(L.Wnd("Edit1"), nullptr, FALSE)); },
       [](L_& L) { InvalidateRect(L.Wnd("Edit1"), nullptr, TRUE); }},
      {"h_contr", "TCONTROL.REPAINT", X, "TEdit", "Edit1.Repaint", "",
       [](L_& L, S_) { EXPECT_FALSE(GetUpdateRect(L.Wnd("Edit1"), nullptr, FALSE)); },
       [](L_& L) { InvalidateRect(L.Wnd("Edit1"), nullptr, TRUE); }},
      {"h_contr", "TCONTROL.SENDTOBACK", X, "TButton", "Button1.SendToBack", "",
       [](L_& L, S_) { EXPECT_EQ(GetWindow(L.Wnd("Button1"), GW_HWNDNEXT), nullptr); }},
      {"h_contr", "TCONTROL.SHOW", X, "TEdit", "Edit1.Show; Print(Edit1.Visible)", "True\n",
       [](L_& L, S_) { EXPECT_TRUE(IsWindowVisible(L.Wnd("Edit1"))); },
       [](L_& L) { L.Get<TEdit>("Edit1")->Hide(); }},
      {"h_contr", "TCONTROL.UPDATE", X, "TEdit", "Edit1.Update", "",
       [](L_& L, S_) { EXPECT_FALSE(GetUpdateRect(L.Wnd("Edit1"), nullptr, FALSE)); },
       [](L_& L) { InvalidateRect(L.Wnd("Edit1"), nullptr, TRUE); }},
      {"h_contr", "TCONTROL.SETBOUNDS", X, "TEdit",
       "Edit1.SetBounds(10, 20, 100, 30); Print(Edit1.Left, ' ', Edit1.Top, ' ', Edit1.Width, ' ', Edit1.Height)",
       "10 20 100 30\n",
       [](L_& L, S_) {
         // The window is measured as well as the printed properties, so a control that stored its
         // new bounds without moving its window would be noticed.
         RECT R{};
         GetWindowRect(L.Wnd("Edit1"), &R);
         EXPECT_EQ(R.right - R.left, 100);
         EXPECT_EQ(R.bottom - R.top, 30);
         // One message for all four values. This is what tells SetBounds from four property writes
         // with the same final result.
         EXPECT_EQ(Counter.Moves, 1);
         // The edit gets its own procedure back before the form is destroyed, so that the messages
         // of its destruction no longer pass through the counter.
         L.Get<TEdit>("Edit1")->SetWindowProc(Counter.Old);
       },
       [](L_& L) {
         auto* Edit = L.Get<TEdit>("Edit1");
         // Saved before it is replaced, since Proc forwards every message to it. The count is set
         // to 0 after the form is shown, which leaves out the moves made while loading it.
         Counter.Old = Edit->WindowProc();
         Counter.Moves = 0;
         Edit->SetWindowProc(Bind<&TMoveCounter::Proc>(&Counter));
       }},
      {"h_contr", "TCONTROL.PERFORM", F, "TEdit", "Edit1.Text := 'four'; Print(Edit1.Perform(14, 0, 0)); Edit1.Perform(12, 0, 0)",
       "4\n!EInvalidOperation: TCONTROL.PERFORM cannot send WM_SETTEXT: the message carries a pointer, which a script "
       "cannot give"},
      Prop<Integer>("h_contr", "TCONTROL.ALIGN", "TLabel", "Label1", 1,
                    [](L_& L) { return Integer(L.Get<TLabel>("Label1")->Align()); }),
      Prop<Integer>("h_contr", "TCONTROL.CLIENTHEIGHT", "TLabel", "Label1", 17,
                    [](L_& L) { return L.Get<TLabel>("Label1")->Height(); }),
      Prop<Integer>("h_contr", "TCONTROL.CLIENTWIDTH", "TShape", "Shape1", 55,
                    [](L_& L) { return L.Get<TShape>("Shape1")->Width(); }),
      {"h_contr", "TCONTROL.PARENT", P, "TLabel",
       "Label1.Parent := Panel1; C := Label1.Parent; Print(C.Name); Label1.Parent := Timer1",
       "Panel1\n!EInvalidCast: Invalid class typecast: argument 1 of TCONTROL.PARENT needs a TWinControl, not a TTimer",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TLabel>("Label1")->Parent(), L.Get("Panel1")); }},
      Prop<bool>("h_contr", "TCONTROL.SHOWHINT", "TLabel", "Label1", true,
                 [](L_& L) { return L.Get<TLabel>("Label1")->ShowHint(); }),
      Prop<bool>("h_contr", "TCONTROL.VISIBLE", "TLabel", "Label1", false,
                 [](L_& L) { return L.Get<TLabel>("Label1")->Visible(); }),
      Prop<bool>("h_contr", "TCONTROL.ENABLED", "TLabel", "Label1", false,
                 [](L_& L) { return L.Get<TLabel>("Label1")->Enabled(); }),
      Prop<Integer>("h_contr", "TCONTROL.LEFT", "TEdit", "Edit1", 33, [](L_& L) {
        // GetWindowRect answers in screen coordinates, while Left is measured from the form's
        // client area. MapWindowPoints converts between them, treating the rectangle as two
        // points, hence the cast and the count of 2.
        RECT R{};
        GetWindowRect(L.Wnd("Edit1"), &R);
        MapWindowPoints(nullptr, L.Form->Handle(), reinterpret_cast<POINT*>(&R), 2);
        return Integer(R.left);
      }),
      Prop<Integer>("h_contr", "TCONTROL.TOP", "TEdit", "Edit1", 44, [](L_& L) {
        // The same conversion as for Left. Without it the result would include the form's own
        // position and the height of its caption.
        RECT R{};
        GetWindowRect(L.Wnd("Edit1"), &R);
        MapWindowPoints(nullptr, L.Form->Handle(), reinterpret_cast<POINT*>(&R), 2);
        return Integer(R.top);
      }),
      Prop<Integer>("h_contr", "TCONTROL.WIDTH", "TEdit", "Edit1", 99, [](L_& L) {
        // A width is the same in screen and client coordinates, so nothing has to be converted
        // here.
        RECT R{};
        GetWindowRect(L.Wnd("Edit1"), &R);
        return Integer(R.right - R.left);
      }),
      Prop<Integer>("h_contr", "TCONTROL.HEIGHT", "TLabel", "Label1", 31,
                    [](L_& L) { return L.Get<TLabel>("Label1")->Height(); }),
      Prop<Integer>("h_contr", "TCONTROL.CURSOR", "TLabel", "Label1", -11,
                    [](L_& L) { return Integer(L.Get<TLabel>("Label1")->Cursor()); }),
      Prop<String>("h_contr", "TCONTROL.HINT", "TLabel", "Label1", "hint",
                   [](L_& L) { return L.Get<TLabel>("Label1")->Hint(); }),
      Prop<String>("h_contr", "TCONTROL.CAPTION", "TLabel", "Label1", "cap",
                   [](L_& L) { return L.Get<TLabel>("Label1")->Caption(); }),
      {"h_contr", "TWINCONTROL.SETFOCUS", X, "TEdit", "Edit1.SetFocus; Print(Edit1.Focused)", "True\n",
       [](L_& L, S_) { EXPECT_EQ(GetFocus(), L.Wnd("Edit1")); }},
      // The control leaves the form for the panel (listed by both, it would be freed twice), once however often
      // it is inserted; a control never goes into itself.
      {"h_contr", "TWINCONTROL.INSERTCONTROL", X, "TPanel",
       "Panel1.InsertControl(Bevel1); Panel1.InsertControl(Bevel1); Print(Panel1.ControlCount); "
       "Panel1.InsertControl(Panel1)",
       "1\n!EInvalidOperation: A control cannot have itself as its parent", [](L_& L, S_) {
         // Parent alone would not show a control listed twice, so the form's list is searched for
         // the bevel as well.
         auto* Bevel = L.Get<TBevel>("Bevel1");
         EXPECT_EQ(Bevel->Parent(), L.Get("Panel1"));
         for (Integer I = 0; I < L.Form->ControlCount(); ++I) EXPECT_NE(L.Form->Controls(I), Bevel);
         // The script's last statement tries to put the panel into itself. After the error the
         // panel has to be on the form still, as if nothing had been asked.
         EXPECT_EQ(L.Get<TPanel>("Panel1")->Parent(), L.Form);
       }},
      // Removing a control of another parent leaves it where it is.
      {"h_contr", "TWINCONTROL.REMOVECONTROL", X, "TPanel",
       "Panel1.RemoveControl(Edit1); Panel1.InsertControl(Bevel1); Panel1.RemoveControl(Bevel1); "
       "Print(Panel1.ControlCount)",
       "0\n", [](L_& L, S_) {
         // The bevel, removed from its real parent, has none. The edit was on the form when the
         // panel was asked to remove it, and is still there.
         EXPECT_EQ(L.Get<TBevel>("Bevel1")->Parent(), nullptr);
         EXPECT_EQ(L.Get<TEdit>("Edit1")->Parent(), L.Form);
       }},
      {"h_contr", "TWINCONTROL.SCALEBY", X, "TPanel", "Panel1.ScaleBy(2, 1); Print(Panel1.Width)", "370\n",
       [](L_& L, S_) {
         // ScaleBy multiplies by 2/1, so the width of 185 becomes 370. The window is measured to
         // show that it followed the property.
         RECT R{};
         GetWindowRect(L.Wnd("Panel1"), &R);
         EXPECT_EQ(R.right - R.left, 370);
       }},
      {"h_contr", "TWINCONTROL.SCROLLBY", X, "TPanel",
       "Panel1.InsertControl(Edit1); Edit1.Left := 5; Panel1.ScrollBy(10, 0); Print(Edit1.Left)", "15\n"},
      {"h_contr", "TWINCONTROL.CANFOCUS", F, "TEdit",
       "Print(Edit1.CanFocus); Edit1.Enabled := False; Print(Edit1.CanFocus)", "True\nFalse\n"},
      {"h_contr", "TWINCONTROL.CONTAINSCONTROL", F, "TGroupBox",
       "Print(Self.ContainsControl(Edit1), GroupBox1.ContainsControl(Edit1), GroupBox1.ContainsControl(nil))",
       "TrueFalseFalse\n"},
      {"h_contr", "TWINCONTROL.FOCUSED", F, "TButton", "Button1.SetFocus; Print(Edit1.Focused, Button1.Focused)",
       "FalseTrue\n"},
      Get("h_contr", "TWINCONTROL.CONTROLCOUNT", "TGroupBox", "GroupBox1",
          [](L_& L) { return Int(L.Get<TGroupBox>("GroupBox1")->ControlCount()); }),
      Get("h_contr", "TWINCONTROL.SHOWING", "TEdit", "Edit1", [](L_& L) { return Bool(L.Get<TEdit>("Edit1")->Showing()); }),
      Prop<Integer>("h_contr", "TWINCONTROL.HELPCONTEXT", "TEdit", "Edit1", 12,
                    [](L_& L) { return L.Get<TEdit>("Edit1")->HelpContext(); }),
      Prop<Integer>("h_contr", "TWINCONTROL.ALIGN", "TMemo", "Memo1", 5,
                    [](L_& L) { return Integer(L.Get<TMemo>("Memo1")->Align()); }),
      // Caption and Text are one text.
      {"h_contr", "TWINCONTROL.TEXT", P, "TButton",
       "Button1.Text := 'via text'; Print(Button1.Caption); Button1.Caption := 'via caption'; Print(Button1.Text)",
       "via text\nvia caption\n", [](L_& L, S_) { EXPECT_EQ(L.Text("Button1"), "via caption"); }},
      Prop<Integer>("h_contr", "TWINCONTROL.COLOR", "TEdit", "Edit1", 255, [](L_& L) { return Integer(L.Ord("Edit1", "Color")); }),
      Prop<bool>("h_contr", "TWINCONTROL.CTL3D", "TEdit", "Edit1", false, [](L_& L) { return L.Ord("Edit1", "Ctl3D") != 0; }),
      Prop<Integer>("h_contr", "TWINCONTROL.DRAGCURSOR", "TEdit", "Edit1", -3,
                    [](L_& L) { return Integer(L.Ord("Edit1", "DragCursor")); }),
      Prop<Integer>("h_contr", "TWINCONTROL.DRAGMODE", "TEdit", "Edit1", 1,
                    [](L_& L) { return Integer(L.Ord("Edit1", "DragMode")); }),
      Prop<bool>("h_contr", "TWINCONTROL.ENABLED", "TEdit", "Edit1", false,
                 [](L_& L) { return bool(IsWindowEnabled(L.Wnd("Edit1"))); }),
      {"h_contr", "TWINCONTROL.FONT", P, "TEdit", "O := Button1.Font; Edit1.Font := O; Print(Edit1.Font = O)", "False\n",
       [](L_& L, S_) {
         // Assigning a font copies its settings into the edit's own font object. That is why the
         // script prints False for the comparison of the two objects while the height of -20,
         // given to the button's font in Setup, is found here.
         EXPECT_EQ(static_cast<TFont*>(GetObjectProp(L.Get("Edit1"), "Font"))->Height(), -20);
       },
       [](L_& L) { static_cast<TFont*>(GetObjectProp(L.Get("Button1"), "Font"))->SetHeight(-20); }},
      Prop<bool>("h_contr", "TWINCONTROL.PARENTCOLOR", "TEdit", "Edit1", true,
                 [](L_& L) { return L.Ord("Edit1", "ParentColor") != 0; }),
      Prop<bool>("h_contr", "TWINCONTROL.PARENTCTL3D", "TEdit", "Edit1", false,
                 [](L_& L) { return L.Ord("Edit1", "ParentCtl3D") != 0; }),
      Prop<bool>("h_contr", "TWINCONTROL.PARENTFONT", "TEdit", "Edit1", false,
                 [](L_& L) { return L.Ord("Edit1", "ParentFont") != 0; }),
      Prop<bool>("h_contr", "TWINCONTROL.PARENTSHOWHINT", "TEdit", "Edit1", false,
                 [](L_& L) { return L.Ord("Edit1", "ParentShowHint") != 0; }),
      {"h_contr", "TWINCONTROL.POPUPMENU", P, "TEdit",
       "Edit1.PopupMenu := PopupMenu1; Print(Edit1.PopupMenu = PopupMenu1); Edit1.PopupMenu := Timer1",
       "True\n!EInvalidCast: Invalid class typecast...",
       [](L_& L, S_) { EXPECT_EQ(GetObjectProp(L.Get("Edit1"), "PopupMenu"), L.Get("PopupMenu1")); }},
      Prop<bool>("h_contr", "TWINCONTROL.SHOWHINT", "TEdit", "Edit1", true,
                 [](L_& L) { return L.Get<TEdit>("Edit1")->ShowHint(); }),
      Prop<Integer>("h_contr", "TWINCONTROL.TABORDER", "TEdit", "Edit1", 0,
                    [](L_& L) { return Integer(L.Get<TEdit>("Edit1")->TabOrder()); }),
      Prop<bool>("h_contr", "TWINCONTROL.TABSTOP", "TEdit", "Edit1", false,
                 [](L_& L) { return (L.Style("Edit1") & WS_TABSTOP) != 0; }),
      Prop<bool>("h_contr", "TWINCONTROL.VISIBLE", "TEdit", "Edit1", false,
                 [](L_& L) { return bool(IsWindowVisible(L.Wnd("Edit1"))); }),
  };
}

// A new object made by the script through a class name: its class and owner, found on the form by Name.
TEffect Made(const char* Name, const char* ClassName)
{
  // Finding the object through the form proves more than its name: only a component owned by the
  // form is found, so Self did reach the constructor as the owner. The assertion leaves just this
  // lambda, and the row loop then stops on HasFatalFailure. Both names are kept as pointers and so
  // have to be literals.
  return [Name, ClassName](TLive& L, const String&) {
    TComponent* Obj = L.Form->FindComponent(Name);
    ASSERT_NE(Obj, nullptr) << Name;
    EXPECT_EQ(Obj->ClassName(), ClassName);
  };
}

// Builds the usual script of a constructor row. Var has to be one of the variables RunRow declares
// and of a class that fits: W takes windowed controls, Sh, Im and Pg their own classes, and C any
// component. Parent is false where the variable is C, since a TComponent has no Parent to assign.
String Create(const char* Class, const char* Var = "W", bool Parent = true)
{
  // Create("TLabel", "C", false) gives C := TLabel.Create(Self); C.Name := 'Made';
  // Print(C.ClassName). The name is set in the script so that Made can find the object afterwards,
  // and the printed class name shows which class was really built.
  return String(Var) + " := " + Class + ".Create(Self); " + Var + ".Name := 'Made'; " +
         (Parent ? String(Var) + ".Parent := Self; " : String()) + "Print(" + Var + ".ClassName)";
}

// The rows for h_stdct. Many read a style bit or ask the window by message, and turn the answer
// into the property's number: an edit with ES_UPPERCASE counts as CharCase 1, a check box with
// BS_LEFTTEXT as Alignment 0. A property with no trace in the window is read from the C++ object.
std::vector<TRow> StdRows()
{
  using L_ = TLive;
  using S_ = const String&;
  return {
      {"h_stdct", "TGROUPBOX.CREATE", F, "TGroupBox", Create("TGroupBox"), "TGroupBox\n", Made("Made", "TGroupBox")},
      {"h_stdct", "TCUSTOMLABEL.CREATE", F, "TLabel", Create("TLabel", "C", false), "TLabel\n", Made("Made", "TLabel")},
      Prop<Integer>("h_stdct", "TLABEL.ALIGNMENT", "TLabel", "Label1", 2,
                    [](L_& L) { return Integer(L.Get<TLabel>("Label1")->Alignment()); }),
      Prop<bool>("h_stdct", "TLABEL.AUTOSIZE", "TLabel", "Label1", false,
                 [](L_& L) { return L.Get<TLabel>("Label1")->AutoSize(); }),
      {"h_stdct", "TLABEL.FOCUSCONTROL", P, "TLabel", "Label1.FocusControl := Edit1; Print(Label1.FocusControl = Edit1)",
       "True\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TLabel>("Label1")->FocusControl(), L.Get("Edit1")); }},
      Prop<bool>("h_stdct", "TLABEL.SHOWACCELCHAR", "TLabel", "Label1", false,
                 [](L_& L) { return L.Get<TLabel>("Label1")->ShowAccelChar(); }),
      Prop<bool>("h_stdct", "TLABEL.TRANSPARENT", "TLabel", "Label1", true,
                 [](L_& L) { return L.Get<TLabel>("Label1")->Transparent(); }),
      Prop<bool>("h_stdct", "TLABEL.WORDWRAP", "TLabel", "Label1", true,
                 [](L_& L) { return L.Get<TLabel>("Label1")->WordWrap(); }),
      {"h_stdct", "TCUSTOMEDIT.CLEAR", X, "TEdit", "Edit1.Clear", "", [](L_& L, S_) { EXPECT_EQ(L.Text("Edit1"), ""); }},
      {"h_stdct", "TCUSTOMEDIT.CLEARSELECTION", X, "TEdit",
       "Edit1.Text := 'abcd'; Edit1.SelStart := 1; Edit1.SelLength := 2; Edit1.ClearSelection", "",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Edit1"), "ad"); }},
      {"h_stdct", "TCUSTOMEDIT.COPYTOCLIPBOARD", X, "TEdit",
       "Edit1.Text := 'copied'; Edit1.SelectAll; Edit1.CopyToClipboard; Memo1.PasteFromClipboard", "",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "copied"); }},
      {"h_stdct", "TCUSTOMEDIT.CUTTOCLIPBOARD", X, "TEdit",
       "Edit1.Text := 'cut'; Edit1.SelectAll; Edit1.CutToClipboard; Print('[', Edit1.Text, ']'); Memo1.PasteFromClipboard",
       "[]\n", [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "cut"); }},
      {"h_stdct", "TCUSTOMEDIT.PASTEFROMCLIPBOARD", X, "TEdit",
       "Memo1.Text := 'pasted'; Memo1.SelectAll; Memo1.CopyToClipboard; Edit1.Clear; Edit1.PasteFromClipboard", "",
       [](L_& L, S_) { EXPECT_EQ(L.Text("Edit1"), "pasted"); }},
      {"h_stdct", "TCUSTOMEDIT.SELECTALL", X, "TEdit", "Edit1.Text := 'all'; Edit1.SelectAll; Print(Edit1.SelLength)", "3\n"},
      {"h_stdct", "TCUSTOMEDIT.CREATE", F, "TEdit", Create("TEdit"), "TEdit\n", Made("Made", "TEdit")},
      {"h_stdct", "TCUSTOMEDIT.MODIFIED", P, "TEdit", "Edit1.Modified := True; Print(Edit1.Modified)", "True\n",
       [](L_& L, S_) { EXPECT_TRUE(L.Send("Edit1", EM_GETMODIFY)); }},
      {"h_stdct", "TCUSTOMEDIT.SELLENGTH", P, "TEdit", "Edit1.Text := 'abcdef'; Edit1.SelLength := 4; Print(Edit1.SelLength)",
       "4\n", [](L_& L, S_) {
         // The edit reports its selection as two positions through these pointers. With six
         // characters and a length of 4 their difference is 4; the difference is used so that the
         // check does not depend on where the selection starts.
         DWORD Start = 0, End = 0;
         L.Send("Edit1", EM_GETSEL, WPARAM(&Start), LPARAM(&End));
         EXPECT_EQ(End - Start, 4u);
       }},
      {"h_stdct", "TCUSTOMEDIT.SELSTART", P, "TEdit", "Edit1.Text := 'abcdef'; Edit1.SelStart := 2; Print(Edit1.SelStart)",
       "2\n", [](L_& L, S_) {
         // Only the start is wanted here, and the message accepts a null pointer for the end.
         DWORD Start = 0;
         L.Send("Edit1", EM_GETSEL, WPARAM(&Start), 0);
         EXPECT_EQ(Start, 2u);
       }},
      {"h_stdct", "TCUSTOMEDIT.SELTEXT", P, "TEdit",
       "Edit1.Text := 'abcdef'; Edit1.SelStart := 1; Edit1.SelLength := 2; Print(Edit1.SelText); Edit1.SelText := 'XY'",
       "bc\n", [](L_& L, S_) { EXPECT_EQ(L.Text("Edit1"), "aXYdef"); }},
      Prop<bool>("h_stdct", "TEDIT.AUTOSELECT", "TEdit", "Edit1", false,
                 [](L_& L) { return L.Get<TEdit>("Edit1")->AutoSelect(); }),
      Prop<bool>("h_stdct", "TEDIT.AUTOSIZE", "TEdit", "Edit1", false, [](L_& L) { return L.Get<TEdit>("Edit1")->AutoSize(); }),
      {"h_stdct", "TEDIT.BORDERSTYLE", P, "TEdit", "Edit1.BorderStyle := bsNone; Print(Edit1.BorderStyle); "
       "Edit1.BorderStyle := bsDialog", "0\n!EInvalidOperation...",
       [](L_& L, S_) { EXPECT_EQ(L.Style("Edit1") & WS_BORDER, 0); }},
      Prop<Integer>("h_stdct", "TEDIT.CHARCASE", "TEdit", "Edit1", 1,
                    [](L_& L) { return (L.Style("Edit1") & ES_UPPERCASE) ? 1 : 0; }),
      Prop<Integer>("h_stdct", "TEDIT.MAXLENGTH", "TEdit", "Edit1", 5,
                    [](L_& L) { return Integer(L.Send("Edit1", EM_GETLIMITTEXT)); }),
      Prop<bool>("h_stdct", "TEDIT.OEMCONVERT", "TEdit", "Edit1", true,
                 [](L_& L) { return (L.Style("Edit1") & ES_OEMCONVERT) != 0; }),
      // One character: the first of a longer text, and #0 for none.
      {"h_stdct", "TEDIT.PASSWORDCHAR", P, "TEdit",
       "Edit1.PasswordChar := '*'; Print(Edit1.PasswordChar); Edit1.PasswordChar := '#x'; Print(Edit1.PasswordChar); "
       "Edit1.PasswordChar := '•'; Print(Edit1.PasswordChar); Edit1.PasswordChar := ''; Print(Length(Edit1.PasswordChar))",
       "*\n#\n•\n1\n",
       [](L_& L, S_) {
         // The script's last assignment was the empty string, which becomes character 0. Both the
         // object and the edit window have to show it, since a remaining password character would
         // keep the text hidden.
         EXPECT_EQ(L.Get<TEdit>("Edit1")->PasswordChar(), 0);
         EXPECT_EQ(L.Send("Edit1", EM_GETPASSWORDCHAR), 0);
       }},
      Prop<bool>("h_stdct", "TEDIT.READONLY", "TEdit", "Edit1", true,
                 [](L_& L) { return (L.Style("Edit1") & ES_READONLY) != 0; }),
      {"h_stdct", "TCUSTOMMEMO.CREATE", F, "TMemo", Create("TMemo"), "TMemo\n", Made("Made", "TMemo")},
      {"h_stdct", "TCUSTOMMEMO.LINES", P, "TMemo",
       "S := TStringList.Create; S.CommaText := 'l1,l2'; Memo1.Lines := S; L := Memo1.Lines; Print(L.Count, L = S)",
       "2False\n", [](L_& L, S_) { EXPECT_EQ(L.Text("Memo1"), "l1\r\nl2\r\n"); }},
      Prop<Integer>("h_stdct", "TMEMO.ALIGNMENT", "TMemo", "Memo1", 1,
                    [](L_& L) { return (L.Style("Memo1") & ES_RIGHT) ? 1 : 0; }),
      Prop<Integer>("h_stdct", "TMEMO.SCROLLBARS", "TMemo", "Memo1", 3, [](L_& L) {
        // Builds the property's number from two style bits, 1 for the horizontal bar and 2 for the
        // vertical one. Both together give the 3 that the script assigned.
        return Integer((L.Style("Memo1") & WS_HSCROLL ? 1 : 0) + (L.Style("Memo1") & WS_VSCROLL ? 2 : 0));
      }),
      Prop<bool>("h_stdct", "TMEMO.WANTRETURNS", "TMemo", "Memo1", false,
                 [](L_& L) { return L.Get<TMemo>("Memo1")->WantReturns(); }),
      Prop<bool>("h_stdct", "TMEMO.WANTTABS", "TMemo", "Memo1", true, [](L_& L) { return L.Get<TMemo>("Memo1")->WantTabs(); }),
      Prop<bool>("h_stdct", "TMEMO.WORDWRAP", "TMemo", "Memo1", false,
                 [](L_& L) { return (L.Style("Memo1") & ES_AUTOHSCROLL) == 0; }),
      {"h_stdct", "TCUSTOMCOMBOBOX.SELECTALL", X, "TComboBox",
       "ComboBox1.Text := 'xyz'; ComboBox1.SelectAll; Print(ComboBox1.SelLength)", "3\n"},
      {"h_stdct", "TCUSTOMCOMBOBOX.DROPPEDDOWN", P, "TComboBox",
       "ComboBox1.DroppedDown := True; Print(ComboBox1.DroppedDown); ComboBox1.DroppedDown := False; "
       "Print(ComboBox1.DroppedDown)", "True\nFalse\n",
       [](L_& L, S_) { EXPECT_FALSE(L.Send("ComboBox1", CB_GETDROPPEDSTATE)); }},
      {"h_stdct", "TCUSTOMCOMBOBOX.ITEMS", P, "TComboBox",
       "S := TStringList.Create; S.CommaText := 'a,b'; ComboBox1.Items := S; L := ComboBox1.Items; Print(L.Count)", "2\n",
       [](L_& L, S_) { EXPECT_EQ(L.Send("ComboBox1", CB_GETCOUNT), 2); }},
      Prop<Integer>("h_stdct", "TCUSTOMCOMBOBOX.ITEMINDEX", "TComboBox", "ComboBox1", 1,
                    [](L_& L) { return Integer(L.Send("ComboBox1", CB_GETCURSEL)); },
                    [](L_& L) { L.Get<TComboBox>("ComboBox1")->Items()->SetCommaText("a,b"); }),
      {"h_stdct", "TCUSTOMCOMBOBOX.SELLENGTH", P, "TComboBox",
       "ComboBox1.Text := 'hello'; ComboBox1.SelStart := 0; ComboBox1.SelLength := 2; Print(ComboBox1.SelLength)", "2\n"},
      {"h_stdct", "TCUSTOMCOMBOBOX.SELSTART", P, "TComboBox",
       "ComboBox1.Text := 'hello'; ComboBox1.SelStart := 3; Print(ComboBox1.SelStart)", "3\n"},
      {"h_stdct", "TCUSTOMCOMBOBOX.SELTEXT", P, "TComboBox",
       "ComboBox1.Text := 'hello'; ComboBox1.SelStart := 1; ComboBox1.SelLength := 3; Print(ComboBox1.SelText); "
       "ComboBox1.SelText := 'ipp'; Print(ComboBox1.Text)", "ell\nhippo\n"},
      Prop<Integer>("h_stdct", "TCOMBOBOX.STYLE", "TComboBox", "ComboBox1", 2,
                    [](L_& L) { return (L.Style("ComboBox1") & 3) == CBS_DROPDOWNLIST ? 2 : -1; }),
      Prop<Integer>("h_stdct", "TCOMBOBOX.ITEMHEIGHT", "TComboBox", "ComboBox1", 20,
                    [](L_& L) { return Integer(L.Send("ComboBox1", CB_GETITEMHEIGHT, 0)); },
                    [](L_& L) { L.Get<TComboBox>("ComboBox1")->SetStyle(csOwnerDrawFixed); }),
      Prop<Integer>("h_stdct", "TCOMBOBOX.MAXLENGTH", "TComboBox", "ComboBox1", 4,
                    [](L_& L) { return L.Get<TComboBox>("ComboBox1")->MaxLength(); }),
      Prop<bool>("h_stdct", "TCOMBOBOX.SORTED", "TComboBox", "ComboBox1", true,
                 [](L_& L) { return (L.Style("ComboBox1") & CBS_SORT) != 0; }),
      {"h_stdct", "TBUTTON.CLICK", X, "TButton", "Button1.ModalResult := mrYes; Button1.Click; Print(Self.ModalResult)", "6\n"},
      {"h_stdct", "TBUTTON.CREATE", F, "TButton", Create("TButton"), "TButton\n", Made("Made", "TButton")},
      Prop<bool>("h_stdct", "TBUTTON.CANCEL", "TButton", "Button1", true, [](L_& L) { return L.Get<TButton>("Button1")->Cancel(); }),
      Prop<bool>("h_stdct", "TBUTTON.DEFAULT", "TButton", "Button1", true,
                 [](L_& L) { return (L.Style("Button1") & BS_DEFPUSHBUTTON) != 0; }),
      Prop<Integer>("h_stdct", "TBUTTON.MODALRESULT", "TButton", "Button1", 7,
                    [](L_& L) { return L.Get<TButton>("Button1")->ModalResult(); }),
      Prop<Integer>("h_stdct", "TCHECKBOX.ALIGNMENT", "TCheckBox", "CheckBox1", 0,
                    [](L_& L) { return (L.Style("CheckBox1") & BS_LEFTTEXT) ? 0 : 1; }),
      Prop<bool>("h_stdct", "TCHECKBOX.ALLOWGRAYED", "TCheckBox", "CheckBox1", true,
                 [](L_& L) { return L.Get<TCheckBox>("CheckBox1")->AllowGrayed(); }),
      Prop<bool>("h_stdct", "TCHECKBOX.CHECKED", "TCheckBox", "CheckBox1", true,
                 [](L_& L) { return L.Send("CheckBox1", BM_GETCHECK) == BST_CHECKED; }),
      Prop<Integer>("h_stdct", "TCHECKBOX.STATE", "TCheckBox", "CheckBox1", 2,
                    [](L_& L) { return L.Send("CheckBox1", BM_GETCHECK) == BST_INDETERMINATE ? 2 : -1; }),
      {"h_stdct", "TRADIOBUTTON.CREATE", F, "TRadioButton", Create("TRadioButton"), "TRadioButton\n",
       Made("Made", "TRadioButton")},
      Prop<Integer>("h_stdct", "TRADIOBUTTON.ALIGNMENT", "TRadioButton", "RadioButton1", 0,
                    [](L_& L) { return (L.Style("RadioButton1") & BS_LEFTTEXT) ? 0 : 1; }),
      {"h_stdct", "TCUSTOMLISTBOX.CLEAR", X, "TListBox", "L := ListBox1.Items; L.CommaText := 'a,b'; ListBox1.Clear", "",
       [](L_& L, S_) { EXPECT_EQ(L.Send("ListBox1", LB_GETCOUNT), 0); }},
      {"h_stdct", "TCUSTOMLISTBOX.CREATE", F, "TListBox", Create("TListBox"), "TListBox\n", Made("Made", "TListBox")},
      {"h_stdct", "TCUSTOMLISTBOX.ITEMS", P, "TListBox",
       "S := TStringList.Create; S.CommaText := 'a,b,c'; ListBox1.Items := S; L := ListBox1.Items; Print(L.Count)", "3\n",
       [](L_& L, S_) { EXPECT_EQ(L.Send("ListBox1", LB_GETCOUNT), 3); }},
      Prop<Integer>("h_stdct", "TCUSTOMLISTBOX.ITEMINDEX", "TListBox", "ListBox1", 2,
                    [](L_& L) { return Integer(L.Send("ListBox1", LB_GETCURSEL)); },
                    [](L_& L) { L.Get<TListBox>("ListBox1")->Items()->SetCommaText("a,b,c"); }),
      Prop<Integer>("h_stdct", "TCUSTOMLISTBOX.TOPINDEX", "TListBox", "ListBox1", 10,
                    [](L_& L) { return Integer(L.Send("ListBox1", LB_GETTOPINDEX)); },
                    [](L_& L) {
                      for (int I = 0; I < 40; ++I) L.Get<TListBox>("ListBox1")->Items()->Add(IntToStr(I));
                    }),
      Prop<Integer>("h_stdct", "TLISTBOX.COLUMNS", "TListBox", "ListBox1", 2,
                    [](L_& L) { return (L.Style("ListBox1") & LBS_MULTICOLUMN) ? 2 : 0; }),
      Prop<bool>("h_stdct", "TLISTBOX.EXTENDEDSELECT", "TListBox", "ListBox1", false,
                 [](L_& L) { return L.Get<TListBox>("ListBox1")->ExtendedSelect(); }),
      Prop<bool>("h_stdct", "TLISTBOX.INTEGRALHEIGHT", "TListBox", "ListBox1", true,
                 [](L_& L) { return (L.Style("ListBox1") & LBS_NOINTEGRALHEIGHT) == 0; }),
      Prop<Integer>("h_stdct", "TLISTBOX.ITEMHEIGHT", "TListBox", "ListBox1", 21,
                    [](L_& L) { return Integer(L.Send("ListBox1", LB_GETITEMHEIGHT, 0)); },
                    [](L_& L) { L.Get<TListBox>("ListBox1")->SetStyle(lbOwnerDrawFixed); }),
      Prop<bool>("h_stdct", "TLISTBOX.MULTISELECT", "TListBox", "ListBox1", true,
                 [](L_& L) { return (L.Style("ListBox1") & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }),
      Prop<bool>("h_stdct", "TLISTBOX.SORTED", "TListBox", "ListBox1", true,
                 [](L_& L) { return L.Get<TListBox>("ListBox1")->Sorted(); }),
      Prop<Integer>("h_stdct", "TLISTBOX.STYLE", "TListBox", "ListBox1", 1,
                    [](L_& L) { return (L.Style("ListBox1") & LBS_OWNERDRAWFIXED) ? 1 : 0; }),
      Prop<Integer>("h_stdct", "TLISTBOX.TABWIDTH", "TListBox", "ListBox1", 8,
                    [](L_& L) { return L.Get<TListBox>("ListBox1")->TabWidth(); }),
      {"h_stdct", "TSCROLLBAR.CREATE", F, "TScrollBar", Create("TScrollBar"), "TScrollBar\n", Made("Made", "TScrollBar")},
      Prop<Integer>("h_stdct", "TSCROLLBAR.KIND", "TScrollBar", "ScrollBar1", 1,
                    [](L_& L) { return (L.Style("ScrollBar1") & SBS_VERT) ? 1 : 0; }),
      Prop<Integer>("h_stdct", "TSCROLLBAR.LARGECHANGE", "TScrollBar", "ScrollBar1", 9,
                    [](L_& L) { return Integer(L.Get<TScrollBar>("ScrollBar1")->LargeChange()); }),
      Prop<Integer>("h_stdct", "TSCROLLBAR.MAX", "TScrollBar", "ScrollBar1", 300, [](L_& L) {
        // The bar's range is read from Windows in one call that gives both ends, of which this row
        // needs the upper one. Max is set to 300, clear of the bar's present position and lower
        // end.
        INT Min = 0, Max = 0;
        GetScrollRange(L.Wnd("ScrollBar1"), SB_CTL, &Min, &Max);
        return Integer(Max);
      }),
      Prop<Integer>("h_stdct", "TSCROLLBAR.MIN", "TScrollBar", "ScrollBar1", 10, [](L_& L) {
        // The lower end from the same call. The new minimum of 10 also shows that a changed lower
        // end reaches the window and is not only kept in the object.
        INT Min = 0, Max = 0;
        GetScrollRange(L.Wnd("ScrollBar1"), SB_CTL, &Min, &Max);
        return Integer(Min);
      }),
      Prop<Integer>("h_stdct", "TSCROLLBAR.POSITION", "TScrollBar", "ScrollBar1", 40,
                    [](L_& L) { return Integer(GetScrollPos(L.Wnd("ScrollBar1"), SB_CTL)); }),
      Prop<Integer>("h_stdct", "TSCROLLBAR.SMALLCHANGE", "TScrollBar", "ScrollBar1", 3,
                    [](L_& L) { return Integer(L.Get<TScrollBar>("ScrollBar1")->SmallChange()); }),
  };
}

// The members every control binding repeats, on Component (a control of class Class): each written and read
// back through Name's own registration, and read from the control.
std::vector<TRow> Common(const char* Unit, const char* Class, const char* Component, std::vector<const char*> Members)
{
  using L_ = TLive;
  // Looks the control up again for each row, since every row has a new form. The access class
  // gives these checks the control's members, such as ParentFont and DragMode, without a separate
  // cast to each concrete class.
  auto Ctl = [Component](L_& L) { return static_cast<TControlAccess*>(L.Get<TControl>(Component)); };
  // For the members that only windowed controls have: Ctl3D, ParentCtl3D, TabOrder and TabStop.
  // Component has to name a TWinControl there, so the lists for the graphic controls leave these
  // members out.
  auto Win = [Component](L_& L) { return static_cast<TWinControlAccess*>(L.Get<TWinControl>(Component)); };
  // Static so that the names live on after this call. The table is built anew for each test, and
  // every build adds its names again; the earlier ones stay valid because nothing is taken out.
  static std::deque<String> Names;  // the rows keep pointers to their names: a deque never moves them
  std::vector<TRow> Rows;
  for (const char* Member : Members) {
    Names.push_back(String(Class) + "." + Member);
    // Points into the string just stored in the deque. Taking it from a local string would leave
    // the row with a dangling name once this pass of the loop ends.
    const char* Name = Names.back().c_str();
    // A String copy, so that the comparisons below compare text; two const char pointers would
    // compare by address.
    const String M = Member;
    // The values in this chain are picked to differ from what the form's controls start with: an
    // alignment of 3, a colour of 255, Visible False, Caption cap. A member name that no branch
    // knows adds a failure and no row, so a misspelt entry does not pass unnoticed.
    if (M == "ALIGN") Rows.push_back(Prop<Integer>(Unit, Name, Class, Component, 3, [=](L_& L) { return Integer(Ctl(L)->Align()); }));
    else if (M == "DRAGCURSOR")
      Rows.push_back(Prop<Integer>(Unit, Name, Class, Component, -3, [=](L_& L) { return Integer(Ctl(L)->DragCursor()); }));
    else if (M == "DRAGMODE")
      Rows.push_back(Prop<Integer>(Unit, Name, Class, Component, 1, [=](L_& L) { return Integer(Ctl(L)->DragMode()); }));
    else if (M == "ENABLED") Rows.push_back(Prop<bool>(Unit, Name, Class, Component, false, [=](L_& L) { return Ctl(L)->Enabled(); }));
    else if (M == "COLOR")
      Rows.push_back(Prop<Integer>(Unit, Name, Class, Component, 255, [=](L_& L) { return Integer(Ctl(L)->Color()); }));
    else if (M == "CTL3D") Rows.push_back(Prop<bool>(Unit, Name, Class, Component, false, [=](L_& L) { return Win(L)->Ctl3D(); }));
    else if (M == "PARENTCOLOR")
      Rows.push_back(Prop<bool>(Unit, Name, Class, Component, true, [=](L_& L) { return Ctl(L)->ParentColor(); }));
    else if (M == "PARENTCTL3D")
      Rows.push_back(Prop<bool>(Unit, Name, Class, Component, false, [=](L_& L) { return Win(L)->ParentCtl3D(); }));
    else if (M == "PARENTFONT")
      Rows.push_back(Prop<bool>(Unit, Name, Class, Component, false, [=](L_& L) { return Ctl(L)->ParentFont(); }));
    else if (M == "PARENTSHOWHINT")
      Rows.push_back(Prop<bool>(Unit, Name, Class, Component, false, [=](L_& L) { return Ctl(L)->ParentShowHint(); }));
    else if (M == "SHOWHINT") Rows.push_back(Prop<bool>(Unit, Name, Class, Component, true, [=](L_& L) { return Ctl(L)->ShowHint(); }));
    else if (M == "TABORDER")
      Rows.push_back(Prop<Integer>(Unit, Name, Class, Component, 0, [=](L_& L) { return Integer(Win(L)->TabOrder()); }));
    else if (M == "TABSTOP") Rows.push_back(Prop<bool>(Unit, Name, Class, Component, true, [=](L_& L) { return Win(L)->TabStop(); }));
    else if (M == "VISIBLE") Rows.push_back(Prop<bool>(Unit, Name, Class, Component, false, [=](L_& L) { return Ctl(L)->Visible(); }));
    else if (M == "CAPTION")
      Rows.push_back(Prop<String>(Unit, Name, Class, Component, "cap", [=](L_& L) { return Ctl(L)->Caption(); }));
    else if (M == "FONT")
      Rows.push_back({Unit, Name, P, Class, String(Component) + ".Font := Button1.Font; Print(" + Component + ".Font = Button1.Font)",
                      "False\n", [=](L_& L, const String&) { EXPECT_EQ(Ctl(L)->Font()->Height(), -20); },
                      [](L_& L) { static_cast<TControlAccess*>(L.Get<TControl>("Button1"))->Font()->SetHeight(-20); }});
    else if (M == "POPUPMENU")
      Rows.push_back({Unit, Name, P, Class, String(Component) + ".PopupMenu := PopupMenu1; Print(" + Component +
                                                ".PopupMenu = PopupMenu1)",
                      "True\n", [=](L_& L, const String&) { EXPECT_EQ(Ctl(L)->PopupMenuComponent(), L.Get("PopupMenu1")); }});
    else ADD_FAILURE() << "no common row for " << Member;
  }
  // One row for each known member, in the order of the list.
  return Rows;
}

// The rows for h_exct: 46 written out here and 89 from Common, which make the 135 members counted
// for the unit. Brushes, pens, fonts and pictures are assigned by copying, so these rows expect
// False when the two objects are compared and then look for the copied setting in the target.
std::vector<TRow> ExtRows()
{
  using L_ = TLive;
  using S_ = const String&;
  // TPage has no instance in the form text, so its rows create one in the script and name it Made.
  // The checks find it by that name.
  std::vector<TRow> Rows = {
      {"h_exct", "TSHAPE.STYLECHANGED", X, "TShape", "Shape1.StyleChanged(Shape1)", "",
       [](L_& L, S_) { EXPECT_TRUE(GetUpdateRect(L.Form->Handle(), nullptr, FALSE)); },
       [](L_& L) { UpdateWindow(L.Form->Handle()); }},
      {"h_exct", "TSHAPE.CREATE", F, "TShape", Create("TShape", "Sh"), "TShape\n", Made("Made", "TShape")},
      {"h_exct", "TSHAPE.BRUSH", P, "TShape",
       "Sh := TShape.Create(Self); Sh.Name := 'Made'; Sh.Brush := Shape1.Brush; Print(Sh.Brush = Shape1.Brush)", "False\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TShape>("Made")->Brush()->Color(), clRed); },
       [](L_& L) { L.Get<TShape>("Shape1")->Brush()->SetColor(clRed); }},
      {"h_exct", "TSHAPE.PEN", P, "TShape",
       "Sh := TShape.Create(Self); Sh.Name := 'Made'; Sh.Pen := Shape1.Pen; Print(Sh.Pen = Shape1.Pen)", "False\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TShape>("Made")->Pen()->Width(), 4); },
       [](L_& L) { L.Get<TShape>("Shape1")->Pen()->SetWidth(4); }},
      Prop<Integer>("h_exct", "TSHAPE.SHAPE", "TShape", "Shape1", 4, [](L_& L) { return Integer(L.Get<TShape>("Shape1")->Shape()); }),
      {"h_exct", "TPAINTBOX.CREATE", F, "TPaintBox", Create("TPaintBox"), "TPaintBox\n", Made("Made", "TPaintBox")},
      {"h_exct", "TPAINTBOX.CANVAS", R, "TPaintBox", "O := PaintBox1.Canvas; Print(O = PaintBox1.Canvas, O <> nil)",
       "TrueTrue\n"},
      {"h_exct", "TIMAGE.CREATE", F, "TImage", Create("TImage", "Im"), "TImage\n", Made("Made", "TImage")},
      {"h_exct", "TIMAGE.CANVAS", R, "TImage", "O := Image1.Canvas; Print(O <> nil)", "True\n",
       [](L_& L, S_) { EXPECT_NE(L.Get<TImage>("Image1")->Picture()->Graphic(), nullptr); }},
      Prop<bool>("h_exct", "TIMAGE.AUTOSIZE", "TImage", "Image1", true, [](L_& L) { return L.Get<TImage>("Image1")->AutoSize(); }),
      Prop<bool>("h_exct", "TIMAGE.CENTER", "TImage", "Image1", true, [](L_& L) { return L.Get<TImage>("Image1")->Center(); }),
      {"h_exct", "TIMAGE.PICTURE", P, "TImage",
       "Im := TImage.Create(Self); Im.Name := 'Made'; O := Image1.Canvas; Im.Picture := Image1.Picture; "
       "Print(Im.Picture = Image1.Picture)",
       "False\n", [](L_& L, S_) { EXPECT_NE(L.Get<TImage>("Made")->Picture()->Graphic(), nullptr); }},
      Prop<bool>("h_exct", "TIMAGE.STRETCH", "TImage", "Image1", true, [](L_& L) { return L.Get<TImage>("Image1")->Stretch(); }),
      {"h_exct", "TBEVEL.CREATE", F, "TBevel", Create("TBevel"), "TBevel\n", Made("Made", "TBevel")},
      Prop<Integer>("h_exct", "TBEVEL.SHAPE", "TBevel", "Bevel1", 5, [](L_& L) { return Integer(L.Get<TBevel>("Bevel1")->Shape()); }),
      Prop<Integer>("h_exct", "TBEVEL.STYLE", "TBevel", "Bevel1", 1, [](L_& L) { return Integer(L.Get<TBevel>("Bevel1")->Style()); }),
      {"h_exct", "TTIMER.CREATE", F, "TTimer", Create("TTimer", "C", false), "TTimer\n", Made("Made", "TTimer")},
      Prop<bool>("h_exct", "TTIMER.ENABLED", "TTimer", "Timer1", true, [](L_& L) { return L.Get<TTimer>("Timer1")->Enabled(); }),
      Prop<Integer>("h_exct", "TTIMER.INTERVAL", "TTimer", "Timer1", 250,
                    [](L_& L) { return Integer(L.Get<TTimer>("Timer1")->Interval()); }),
      {"h_exct", "TCUSTOMPANEL.CREATE", F, "TPanel", Create("TPanel"), "TPanel\n", Made("Made", "TPanel")},
      Prop<Integer>("h_exct", "TPANEL.ALIGNMENT", "TPanel", "Panel1", 1, [](L_& L) { return Integer(L.Get<TPanel>("Panel1")->Alignment()); }),
      Prop<Integer>("h_exct", "TPANEL.BEVELINNER", "TPanel", "Panel1", 1,
                    [](L_& L) { return Integer(L.Get<TPanel>("Panel1")->BevelInner()); }),
      Prop<Integer>("h_exct", "TPANEL.BEVELOUTER", "TPanel", "Panel1", 0,
                    [](L_& L) { return Integer(L.Get<TPanel>("Panel1")->BevelOuter()); }),
      Prop<Integer>("h_exct", "TPANEL.BEVELWIDTH", "TPanel", "Panel1", 3, [](L_& L) { return L.Get<TPanel>("Panel1")->BevelWidth(); }),
      Prop<Integer>("h_exct", "TPANEL.BORDERWIDTH", "TPanel", "Panel1", 2, [](L_& L) { return L.Get<TPanel>("Panel1")->BorderWidth(); }),
      Prop<Integer>("h_exct", "TPANEL.BORDERSTYLE", "TPanel", "Panel1", 1,
                    [](L_& L) { return Integer(L.Get<TPanel>("Panel1")->BorderStyle()); }),
      Prop<bool>("h_exct", "TPANEL.LOCKED", "TPanel", "Panel1", true, [](L_& L) { return L.Get<TPanel>("Panel1")->Locked(); }),
      // A panel's colour is the one its window control members see.
      {"h_exct", "TPANEL.COLOR", P, "TPanel", "Panel1.Color := clBlue; W := Panel1; Print(Panel1.Color, ' ', W.Color)",
       "16711680 16711680\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TPanel>("Panel1")->Color(), clBlue); }},
      {"h_exct", "TPAGE.CREATE", F, "TPage", Create("TPage", "Pg"), "TPage\n", Made("Made", "TPage")},
      {"h_exct", "TPAGE.CAPTION", P, "TPage", "Pg := TPage.Create(Self); Pg.Name := 'Made'; Pg.Caption := 'pg'; Print(Pg.Caption)",
       "pg\n", [](L_& L, S_) { EXPECT_EQ(static_cast<TControlAccess*>(L.Get<TControl>("Made"))->Caption(), "pg"); }},
      {"h_exct", "TPAGE.HEIGHT", P, "TPage", "Pg := TPage.Create(Self); Pg.Name := 'Made'; Pg.Height := 33; Print(Pg.Height)",
       "33\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TControl>("Made")->Height(), 33); }},
      {"h_exct", "TPAGE.TABORDER", P, "TPage",
       "Pg := TPage.Create(Self); Pg.Name := 'Made'; Pg.Parent := Self; Pg.TabOrder := 0; Print(Pg.TabOrder)", "0\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TWinControl>("Made")->TabOrder(), 0); }},
      {"h_exct", "TPAGE.VISIBLE", P, "TPage", "Pg := TPage.Create(Self); Pg.Name := 'Made'; Pg.Visible := False; Print(Pg.Visible)",
       "False\n", [](L_& L, S_) { EXPECT_FALSE(L.Get<TControl>("Made")->Visible()); }},
      {"h_exct", "TPAGE.WIDTH", P, "TPage", "Pg := TPage.Create(Self); Pg.Name := 'Made'; Pg.Width := 44; Print(Pg.Width)",
       "44\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TControl>("Made")->Width(), 44); }},
      {"h_exct", "TNOTEBOOK.CREATE", F, "TNotebook", Create("TNotebook"), "TNotebook\n", Made("Made", "TNotebook")},
      {"h_exct", "TNOTEBOOK.ACTIVEPAGE", P, "TNotebook",
       "Notebook1.ActivePage := 'Two'; Print(Notebook1.ActivePage, Notebook1.PageIndex)", "Two1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TNotebook>("Notebook1")->PageIndex(), 1); },
       [](L_& L) { L.Get<TNotebook>("Notebook1")->Pages()->SetCommaText("One,Two"); }},
      Prop<Integer>("h_exct", "TNOTEBOOK.PAGEINDEX", "TNotebook", "Notebook1", 1,
                    [](L_& L) { return L.Get<TNotebook>("Notebook1")->PageIndex(); },
                    [](L_& L) { L.Get<TNotebook>("Notebook1")->Pages()->SetCommaText("One,Two"); }),
      {"h_exct", "TNOTEBOOK.PAGES", P, "TNotebook",
       "S := TStringList.Create; S.CommaText := 'a,b,c'; Notebook1.Pages := S; L := Notebook1.Pages; Print(L.Count)", "3\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TNotebook>("Notebook1")->Pages()->Count(), 3); }},
      {"h_exct", "THEADER.CREATE", F, "THeader", Create("THeader"), "THeader\n", Made("Made", "THeader")},
      Prop<bool>("h_exct", "THEADER.ALLOWRESIZE", "THeader", "Header1", false,
                 [](L_& L) { return L.Get<THeader>("Header1")->AllowResize(); }),
      Prop<Integer>("h_exct", "THEADER.BORDERSTYLE", "THeader", "Header1", 0,
                    [](L_& L) { return Integer(L.Get<THeader>("Header1")->BorderStyle()); }),
      {"h_exct", "THEADER.SECTIONS", P, "THeader",
       "S := TStringList.Create; S.CommaText := 'A,B'; Header1.Sections := S; L := Header1.Sections; Print(L.CommaText)",
       "A,B\n", [](L_& L, S_) { EXPECT_EQ(L.Get<THeader>("Header1")->Sections()->Count(), 2); }},
      {"h_exct", "TCUSTOMRADIOGROUP.CREATE", F, "TRadioGroup", Create("TRadioGroup"), "TRadioGroup\n",
       Made("Made", "TRadioGroup")},
      Prop<Integer>("h_exct", "TRADIOGROUP.COLUMNS", "TRadioGroup", "RadioGroup1", 2,
                    [](L_& L) { return L.Get<TRadioGroup>("RadioGroup1")->Columns(); }),
      // ItemIndex -1 clears the selection; Items is the group's own list, and a line added is a button added.
      {"h_exct", "TRADIOGROUP.ITEMINDEX", P, "TRadioGroup",
       "RadioGroup1.ItemIndex := 1; Print(RadioGroup1.ItemIndex); RadioGroup1.ItemIndex := -1; Print(RadioGroup1.ItemIndex)",
       "1\n-1\n",
       [](L_& L, S_) {
         // ItemIndex -1 has to clear the buttons themselves. Reading back the number alone would
         // miss a button that stayed checked after item 1 had been chosen.
         auto* Group = L.Get<TRadioGroup>("RadioGroup1");
         for (Integer I = 0; I < Group->ButtonCount(); ++I) EXPECT_FALSE(Group->Buttons(I)->Checked());
       },
       [](L_& L) { L.Get<TRadioGroup>("RadioGroup1")->Items()->SetCommaText("x,y"); }},
      {"h_exct", "TRADIOGROUP.ITEMS", P, "TRadioGroup", "L := RadioGroup1.Items; L.Add('third'); Print(L.Count)", "3\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TRadioGroup>("RadioGroup1")->ButtonCount(), 3); },
       [](L_& L) { L.Get<TRadioGroup>("RadioGroup1")->Items()->SetCommaText("x,y"); }},
  };
  // Takes its rows by value and copies them to the end. The names stay valid through the copy
  // because they are pointers into Common's deque.
  auto Add = [&](std::vector<TRow> More) { Rows.insert(Rows.end(), More.begin(), More.end()); };
  // A shape has no window, so the list has no tab order and no Ctl3D. The lists hold just what
  // each class registers itself: a name too many fails FindNative in TheTableIsTheRegistry, and
  // one too few is reported there as lacking.
  Add(Common("h_exct", "TSHAPE", "Shape1",
             {"DRAGCURSOR", "DRAGMODE", "ENABLED", "PARENTSHOWHINT", "SHOWHINT", "VISIBLE"}));
  // A paint box draws with its own colour and font, so unlike the shape it repeats these and their
  // Parent switches. The FONT row takes its expected height of -20 from Button1, set in that row's
  // Setup.
  Add(Common("h_exct", "TPAINTBOX", "PaintBox1",
             {"ALIGN", "COLOR", "DRAGCURSOR", "DRAGMODE", "ENABLED", "FONT", "PARENTCOLOR", "PARENTFONT",
              "PARENTSHOWHINT", "POPUPMENU", "SHOWHINT", "VISIBLE"}));
  // Image1 appears in this list with no colour or font. What is particular to the class, such as
  // Picture and Stretch, has its rows above.
  Add(Common("h_exct", "TIMAGE", "Image1",
             {"ALIGN", "DRAGCURSOR", "DRAGMODE", "ENABLED", "PARENTSHOWHINT", "POPUPMENU", "SHOWHINT", "VISIBLE"}));
  // The shortest list, four members. With 6 for the shape, 12 for the paint box and 8 for the
  // image, the graphic controls give 30 of the 89 common rows.
  Add(Common("h_exct", "TBEVEL", "Bevel1", {"ALIGN", "PARENTSHOWHINT", "SHOWHINT", "VISIBLE"}));
  // COLOR is left out on purpose: the panel has a row of its own for it above, which also reads
  // the colour through a TWinControl variable. A second row of that name would be reported as
  // being in the table twice.
  Add(Common("h_exct", "TPANEL", "Panel1",
             {"ALIGN", "DRAGCURSOR", "DRAGMODE", "ENABLED", "CAPTION", "CTL3D", "FONT", "PARENTCOLOR", "PARENTCTL3D",
              "PARENTFONT", "PARENTSHOWHINT", "POPUPMENU", "SHOWHINT", "TABORDER", "TABSTOP", "VISIBLE"}));
  // Sixteen members, among them COLOR, which has no separate row for this class. TABORDER is set
  // to 0 from the 10 in the form text, so the change is real.
  Add(Common("h_exct", "TNOTEBOOK", "Notebook1",
             {"ALIGN", "COLOR", "CTL3D", "DRAGCURSOR", "DRAGMODE", "FONT", "ENABLED", "PARENTCOLOR", "PARENTCTL3D",
              "PARENTFONT", "PARENTSHOWHINT", "POPUPMENU", "SHOWHINT", "TABORDER", "TABSTOP", "VISIBLE"}));
  // Ten members. The header's class registers no colour, Ctl3D or drag members of its own, so they
  // are not repeated here.
  Add(Common("h_exct", "THEADER", "Header1",
             {"ALIGN", "ENABLED", "FONT", "PARENTFONT", "PARENTSHOWHINT", "POPUPMENU", "SHOWHINT", "TABORDER", "TABSTOP",
              "VISIBLE"}));
  // The longest list with 17 members, having both CAPTION and COLOR. The windowed controls thus
  // give 16 + 16 + 10 + 17 = 59 rows, which with the 30 of the graphic ones make 89.
  Add(Common("h_exct", "TRADIOGROUP", "RadioGroup1",
             {"ALIGN", "CAPTION", "COLOR", "CTL3D", "DRAGCURSOR", "DRAGMODE", "ENABLED", "FONT", "PARENTCOLOR",
              "PARENTCTL3D", "PARENTFONT", "PARENTSHOWHINT", "POPUPMENU", "SHOWHINT", "TABORDER", "TABSTOP", "VISIBLE"}));
  return Rows;
}

// The rows for h_forms. Unlike the form, the application and the screen are shared by all rows, so
// whatever a row changes there has to be put back: the helpers below save before the script and
// restore after the check, and the cursor row resets the cursor in its script.
std::vector<TRow> FormRows()
{
  using L_ = TLive;
  using S_ = const String&;
  // Finds the frame again by name on each use, since it is made by the row's Setup and does not
  // exist while the table is being built.
  auto Frame = [](L_& L) { return L.Get<TForm>("MdiFrame"); };
  // The application's settings a row changes go back afterwards.
  static TApplication Saved(nullptr);
  // Runs as Setup, before the script. It saves all the settings whichever one the row changes, so
  // one pair of helpers serves every application row. A setting added to the table has to be added
  // here and in Restore alike.
  auto Keep = [](L_&) {
    Saved.SetHelpFile(Application->HelpFile());
    Saved.SetHint(Application->Hint());
    Saved.SetHintColor(Application->HintColor());
    Saved.SetHintPause(Application->HintPause());
    Saved.SetHintShortPause(Application->HintShortPause());
    Saved.SetHintHidePause(Application->HintHidePause());
    Saved.SetShowHint(Application->ShowHint());
    Saved.SetShowMainForm(Application->ShowMainForm());
    Saved.SetTitle(Application->Title());
    Saved.SetUpdateFormatSettings(Application->UpdateFormatSettings());
  };
  // Has to run after the check has read the application, or the check would see the old values. It
  // takes the arguments of an Effect so that a row's own Effect can hand them on.
  auto Restore = [](L_&, S_) {
    Application->SetHelpFile(Saved.HelpFile());
    Application->SetHint(Saved.Hint());
    Application->SetHintColor(Saved.HintColor());
    Application->SetHintPause(Saved.HintPause());
    Application->SetHintShortPause(Saved.HintShortPause());
    Application->SetHintHidePause(Saved.HintHidePause());
    Application->SetShowHint(Saved.ShowHint());
    Application->SetShowMainForm(Saved.ShowMainForm());
    Application->SetTitle(Saved.Title());
    Application->SetUpdateFormatSettings(Saved.UpdateFormatSettings());
    // The help event is cleared and not brought back from a saved value. This detaches Helper, so
    // later rows do not record into it.
    Application->SetOnHelp(THelpEvent());
  };
  // An application property written and read back, and read from the application, which is restored.
  auto App = [&](const char* Name, const String& Literal, const String& Shown, std::function<String()> Read) -> TRow {
    // For TAPPLICATION.HINTPAUSE with the literal 123 the script becomes Application.HINTPAUSE :=
    // 123; Print(Application.HINTPAUSE).
    const String Member = "Application." + MemberOf(Name);
    // Literal is the value as the script writes it and Shown as it is printed, which differ for
    // strings: 'a hint' with quotes against a hint without. Read goes to the application directly,
    // or for the title to the caption of its window.
    return {"h_forms", Name, P, "TApplication", Member + " := " + Literal + "; Print(" + Member + ")", Shown + "\n",
            [=](L_& L, S_ Printed) {
              // A mismatch here does not end the lambda, so Restore still runs and the next rows
              // start from the saved settings.
              EXPECT_EQ(Read(), Shown);
              Restore(L, Printed);
            },
            Keep};
  };
  // Call is the call as written in the script and Asked the pair that should reach the handler.
  // HelpContext(12) is expected as "1,12": the method itself supplies the command, and the
  // argument arrives as the data.
  auto Help = [&](const char* Name, const char* Call, const char* Asked) -> TRow {
    return {"h_forms", Name, F, "TApplication", String("Print(Application.") + Call + ")", "True\n",
            [=](L_& L, S_ Printed) {
              // Exactly one request: none would mean the call did not reach the event, and more
              // would mean it was handed on twice. The size also has to be known before element 0
              // is read.
              ASSERT_EQ(Helper.Asked.size(), 1u);
              // Command and data joined as "3,7" for HelpCommand(3, 7), so that a failure shows
              // both at once.
              EXPECT_EQ(Int(Helper.Asked[0].first) + "," + Int(Helper.Asked[0].second), Asked);
              Restore(L, Printed);
            },
            [=](L_& L) {
              // The settings are saved before the handler goes in, and the recorder is emptied so
              // that requests of an earlier help row are not counted.
              Keep(L);
              Helper.Asked.clear();
              Application->SetOnHelp(Bind<&THelpRecorder::Help>(&Helper));
            }};
  };
  return {
      {"h_forms", "TFORM.ARRANGEICONS", X, "TForm", "MdiFrame.ArrangeIcons", "",
       [=](L_& L, S_) {
         // Arranging must not restore the children, so both are still icons. The different left
         // edges then show that they lie beside each other and not on one spot.
         for (Integer I = 0; I < 2; ++I) EXPECT_TRUE(IsIconic(Frame(L)->MDIChildren(I)->Handle()));
         auto Rects = ChildRects(L);
         EXPECT_NE(Rects[0].Left, Rects[1].Left);
       },
       [=](L_& L) {
         MakeFrame(L);
         // The children's order follows their activation, which minimising one changes: their windows first.
         std::vector<HWND> Children;
         // By index is right only while nothing is activated, so both handles are collected before
         // the loop that minimises them.
         for (Integer I = 0; I < 2; ++I) Children.push_back(Frame(L)->MDIChildren(I)->Handle());
         for (HWND Child : Children) ShowWindow(Child, SW_MINIMIZE);
       }},
      {"h_forms", "TFORM.CASCADE", X, "TForm", "MdiFrame.Cascade", "",
       [](L_& L, S_) {
         // In a cascade each window lies a step right of and below the one before while still
         // covering part of it. The second condition tells this from tiling, where the windows
         // would not overlap.
         auto Rects = ChildRects(L);
         EXPECT_GT(Rects[1].Left, Rects[0].Left);
         EXPECT_LT(Rects[1].Top, Rects[0].Bottom);
       },
       MakeFrame},
      // A run form without OnClose of its own is freed when it closes.
      {"h_forms", "TFORM.CLOSE", X, "TForm", "Self.Close", "",
       [](L_& L, S_) {
         // The handle is copied before messages are pumped, because closing frees the form and
         // L.Form then points to nothing. IsWindow can still be asked about a handle that is gone.
         const HWND Wnd = L.Form->Handle();
         EXPECT_TRUE(PumpUntil([&] { return !IsWindow(Wnd); }));
       }},
      {"h_forms", "TFORM.HIDE", X, "TForm", "Self.Hide; Print(Self.Visible)", "False\n",
       [](L_& L, S_) { EXPECT_FALSE(IsWindowVisible(L.Form->Handle())); }},
      {"h_forms", "TFORM.NEXT", X, "TForm", "MdiFrame.Next", "",
       [=](L_& L, S_) { EXPECT_NE(Frame(L)->ActiveMDIChild(), Frame(L)->MDIChildren(1)); }, MakeFrame},
      {"h_forms", "TFORM.PREVIOUS", X, "TForm", "Fm := MdiFrame.ActiveMDIChild; MdiFrame.Next; MdiFrame.Previous; "
       "Print(MdiFrame.ActiveMDIChild = Fm)", "True\n", {}, MakeFrame},
      {"h_forms", "TFORM.PRINT", X, "TForm", "Self.Print", "",
       [](L_& L, S_) { EXPECT_GT(ReadFile(L.Dir + "\\form.ps").size(), 100u); },
       [](L_& L) { Printer()->SetOutputFileName(String(L.Dir + "\\form.ps")); }},
      {"h_forms", "TFORM.RELEASE", X, "TForm", "Fm := TForm.CreateNew(Self); Fm.Name := 'Gone'; Fm.Release", "",
       [](L_& L, S_) {
         // Release frees the form only when a posted message is handled, so the script returns
         // with it still there. It is looked up by name each time, as a kept pointer would be
         // dangling at the moment the wait succeeds.
         EXPECT_TRUE(PumpUntil([&] { return L.Get("Gone") == nullptr; }));
       }},
      {"h_forms", "TFORM.SHOW", X, "TForm", "Fm := TForm.CreateNew(Self); Fm.Name := 'Shown'; Fm.Show; Print(Fm.Visible)",
       "True\n", [](L_& L, S_) { EXPECT_TRUE(IsWindowVisible(L.Get<TForm>("Shown")->Handle())); }},
      {"h_forms", "TFORM.TILE", X, "TForm", "MdiFrame.Tile", "",
       [](L_& L, S_) {
         // The children lie one above the other. The tolerance of one pixel allows their borders
         // to share a line.
         auto Rects = ChildRects(L);
         EXPECT_GE(Rects[1].Top, Rects[0].Bottom - 1);
       },
       MakeFrame},
      {"h_forms", "TFORM.FOCUSCONTROL", X, "TForm", "Self.FocusControl(Edit1); W := Self.ActiveControl; Print(W.Name)",
       "Edit1\n", [](L_& L, S_) { EXPECT_EQ(L.Form->ActiveControl(), L.Get("Edit1")); }},
      {"h_forms", "TFORM.CREATE", F, "TForm", "Fm := TForm.Create(Self); Fm.Name := 'Made'; Print(Fm.ClassName)",
       "TForm\n", Made("Made", "TForm")},
      {"h_forms", "TFORM.CREATENEW", F, "TForm", "Fm := TForm.CreateNew(Self); Fm.Name := 'Made'; Print(Fm.ClassName)",
       "TForm\n", Made("Made", "TForm")},
      {"h_forms", "TFORM.CLOSEQUERY", F, "TForm", "Print(Self.CloseQuery)", "True\n"},
      // ModalResult set while the form is modal ends it with that result.
      {"h_forms", "TFORM.SHOWMODAL", F, "TForm", "Fm := TForm.CreateNew(Self); Fm.Name := 'Modal'; Print(Fm.ShowModal)",
       "6\n", {},
       [](L_& L) {
         // Queued before the script because ShowModal does not return until the form closes: the
         // driver runs inside the modal loop and ends it from there.
         L.Script.RunForm([](TCustomForm& Form) {
           // A script component owned by the modal form, which makes that form Self in its script.
           // It lives on the stack and is gone when this block ends, before the modal form is
           // freed.
           THalComp Closer(&Form);
           // Sets the result from a script too, so the row covers a form ended by script code.
           // mrYes is 6, the number that the outer script prints as the value of ShowModal.
           Closer.Script()->SetText("begin Self.ModalResult := mrYes end.");
           Closer.Evaluate();
           EXPECT_EQ(Form.ModalResult(), mrYes);  // the modal loop ends on it once this driver returns
         });
       }},
      Get("h_forms", "TFORM.ACTIVE", "TForm", "Self", [](L_& L) { return Bool(L.Form->Active()); }),
      {"h_forms", "TFORM.ACTIVEMDICHILD", R, "TForm", "Fm := MdiFrame.ActiveMDIChild; Print(Fm <> nil)", "True\n",
       [=](L_& L, S_) { EXPECT_TRUE(Frame(L)->ActiveMDIChild()); }, MakeFrame},
      {"h_forms", "TFORM.MDICHILDCOUNT", R, "TForm", "Print(MdiFrame.MDIChildCount, Self.MDIChildCount)", "20\n", {},
       MakeFrame},
      Prop<Integer>("h_forms", "TFORM.MODALRESULT", "TForm", "Self", 2, [](L_& L) { return L.Form->ModalResult(); }),
      {"h_forms", "TFORM.ACTIVECONTROL", P, "TForm", "Self.ActiveControl := Memo1; W := Self.ActiveControl; Print(W.Name)",
       "Memo1\n", [](L_& L, S_) { EXPECT_EQ(L.Form->ActiveControl(), L.Get("Memo1")); }},
      {"h_forms", "TFORM.CAPTION", P, "TForm", "Self.Caption := 'Titled'; Print(Self.Caption)", "Titled\n",
       [](L_& L, S_) {
         // Read from the window, so that a caption kept only in the object would fail.
         wchar_t Text[64] = L"";
         GetWindowTextW(L.Form->Handle(), Text, 64);
         EXPECT_EQ(FromWide(Text), "Titled");
       }},
      Prop<Integer>("h_forms", "TFORM.CLIENTHEIGHT", "TForm", "Self", 300, [](L_& L) {
        // A client rectangle starts at 0,0, so its bottom edge is the client height. The window's
        // full height would also include the caption and borders.
        RECT R{};
        GetClientRect(L.Form->Handle(), &R);
        return Integer(R.bottom);
      }),
      Prop<Integer>("h_forms", "TFORM.CLIENTWIDTH", "TForm", "Self", 600, [](L_& L) {
        // The right edge is the client width for the same reason.
        RECT R{};
        GetClientRect(L.Form->Handle(), &R);
        return Integer(R.right);
      }),
      Prop<bool>("h_forms", "TFORM.CTL3D", "TForm", "Self", false,
                 [](L_& L) { return static_cast<TWinControlAccess*>(static_cast<TWinControl*>(L.Form))->Ctl3D(); }),
      Prop<Integer>("h_forms", "TFORM.COLOR", "TForm", "Self", 255, [](L_& L) { return Integer(L.Form->Color()); }),
      Prop<bool>("h_forms", "TFORM.ENABLED", "TForm", "Self", false, [](L_& L) { return bool(IsWindowEnabled(L.Form->Handle())); }),
      Prop<Integer>("h_forms", "TFORM.FORMSTYLE", "TForm", "Self", 3,
                    [](L_& L) { return (GetWindowLongW(L.Form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) ? 3 : 0; }),
      Prop<bool>("h_forms", "TFORM.KEYPREVIEW", "TForm", "Self", true, [](L_& L) { return L.Form->KeyPreview(); }),
      {"h_forms", "TFORM.MENU", P, "TForm", "Self.Menu := MainMenu1; Print(Self.Menu = MainMenu1)", "True\n",
       [](L_& L, S_) { EXPECT_NE(GetMenu(L.Form->Handle()), nullptr); },
       [](L_& L) {
         // An item goes into the menu first, so that the window has a menu bar with something in
         // it to carry when GetMenu is asked. The form owns the item and frees it.
         auto* Item = new TMenuItem(L.Form);
         Item->SetCaption("&File");
         L.Get<TMainMenu>("MainMenu1")->Items()->Add(Item);
       }},
      Prop<Integer>("h_forms", "TFORM.PIXELSPERINCH", "TForm", "Self", 120, [](L_& L) { return L.Form->PixelsPerInch(); }),
      {"h_forms", "TDATAMODULE.CREATE", F, "TDataModule", "C := TDataModule.Create(Self); C.Name := 'Made'; Print(C.ClassName)",
       "TDataModule\n", Made("Made", "TDataModule")},
      {"h_forms", "TDATAMODULE.CREATENEW", F, "TDataModule",
       "C := TDataModule.CreateNew(Self); C.Name := 'Made'; Print(C.ClassName)", "TDataModule\n", Made("Made", "TDataModule")},
      {"h_forms", "TSCREEN.ACTIVECONTROL", R, "TScreen", "Edit1.SetFocus; W := Screen.ActiveControl; Print(W.Name)", "Edit1\n"},
      {"h_forms", "TSCREEN.ACTIVEFORM", R, "TScreen", "Fm := Screen.ActiveForm; Print(Fm = Self)", "True\n"},
      Get("h_forms", "TSCREEN.DATAMODULECOUNT", "TScreen", "Screen", [](L_&) { return Int(Screen->DataModuleCount()); }),
      {"h_forms", "TSCREEN.FONTS", R, "TScreen", "L := Screen.Fonts; Print(L.Count > 0, L.IndexOf('MS Sans Serif') >= 0)",
       "TrueTrue\n"},
      Get("h_forms", "TSCREEN.HEIGHT", "TScreen", "Screen", [](L_&) { return Int(GetSystemMetrics(SM_CYSCREEN)); }),
      Get("h_forms", "TSCREEN.PIXELSPERINCH", "TScreen", "Screen", [](L_&) { return Int(Screen->PixelsPerInch()); }),
      Get("h_forms", "TSCREEN.WIDTH", "TScreen", "Screen", [](L_&) { return Int(GetSystemMetrics(SM_CXSCREEN)); }),
      Get("h_forms", "TSCREEN.FORMCOUNT", "TScreen", "Screen", [](L_&) { return Int(Screen->FormCount()); }),
      {"h_forms", "TSCREEN.CURSOR", P, "TScreen", "Screen.Cursor := crHourglass; Print(Screen.Cursor); Screen.Cursor := crDefault",
       "-11\n", [](L_&, S_) { EXPECT_EQ(Screen->Cursor(), crDefault); }},
      {"h_forms", "TSCREEN.FORMS", I, "TScreen", "Fm := Screen.Forms[0]; Print(Fm = Screen.ActiveForm)", "True\n"},
      {"h_forms", "TAPPLICATION.BRINGTOFRONT", X, "TApplication", "Application.BringToFront", ""},
      {"h_forms", "TAPPLICATION.HANDLEMESSAGE", X, "TApplication", "Application.HandleMessage", "",
       [](L_&, S_) {
         // Resume comes first because nothing else switches the compiler's pumping on again. One
         // message was posted, which is also what lets HandleMessage return, since it waits when
         // the queue is empty.
         PostBox.Resume();
         EXPECT_GE(PostBox.Handled, 1);
       },
       [](L_&) { PostBox.Post(1); }},
      {"h_forms", "TAPPLICATION.PROCESSMESSAGES", X, "TApplication", "Application.ProcessMessages", "",
       [](L_&, S_) {
         // Both messages have to be handled by a single call: ProcessMessages goes on until the
         // queue is empty, where HandleMessage takes one message at a time.
         PostBox.Resume();
         EXPECT_EQ(PostBox.Handled, 2);
       },
       [](L_&) { PostBox.Post(2); }},
      // A script has no exception of its own being handled: nothing to hand on.
      {"h_forms", "TAPPLICATION.HANDLEEXCEPTION", X, "TApplication", "Application.HandleException(Self); Print('on')", "on\n"},
      Help("TAPPLICATION.HELPCOMMAND", "HelpCommand(3, 7)", "3,7"),
      Help("TAPPLICATION.HELPCONTEXT", "HelpContext(12)", "1,12"),
      Help("TAPPLICATION.HELPJUMP", "HelpJump('topic')", "258,0"),
      Get("h_forms", "TAPPLICATION.ACTIVE", "TApplication", "Application", [](L_&) { return Bool(Application->Active()); }),
      Get("h_forms", "TAPPLICATION.EXENAME", "TApplication", "Application", [](L_&) { return Application->ExeName(); }),
      {"h_forms", "TAPPLICATION.MAINFORM", R, "TApplication", "Fm := Application.MainForm; Print(Fm = nil)", "*",
       [](L_&, S_ Printed) { EXPECT_EQ(Printed, Bool(Application->MainForm() == nullptr) + "\n"); }},
      App("TAPPLICATION.HELPFILE", "'x.hlp'", "x.hlp", [] { return Application->HelpFile(); }),
      App("TAPPLICATION.HINT", "'a hint'", "a hint", [] { return Application->Hint(); }),
      App("TAPPLICATION.HINTCOLOR", "255", "255", [] { return Int(Application->HintColor()); }),
      App("TAPPLICATION.HINTPAUSE", "123", "123", [] { return Int(Application->HintPause()); }),
      App("TAPPLICATION.HINTSHORTPAUSE", "45", "45", [] { return Int(Application->HintShortPause()); }),
      App("TAPPLICATION.HINTHIDEPAUSE", "678", "678", [] { return Int(Application->HintHidePause()); }),
      App("TAPPLICATION.SHOWHINT", "False", "False", [] { return Bool(Application->ShowHint()); }),
      App("TAPPLICATION.SHOWMAINFORM", "False", "False", [] { return Bool(Application->ShowMainForm()); }),
      App("TAPPLICATION.TITLE", "'Scripted'", "Scripted", [] {
        // Taken from the application's own window, so the row shows the title arriving there and
        // not just in the property.
        wchar_t Text[64] = L"";
        GetWindowTextW(Application->Handle(), Text, 64);
        return FromWide(Text);
      }),
      App("TAPPLICATION.UPDATEFORMATSETTINGS", "False", "False", [] { return Bool(Application->UpdateFormatSettings()); }),
  };
}

// The question of kind Q asked last.
template <class Q>
const Q* LastDialog(TLive& L)
{
  // Searches from the newest question back, since the record still holds those of earlier rows.
  // get_if gives null for a question of another kind, which is how the wrong ones are passed over.
  // The result points into the record, so it is for use at once and not for keeping.
  for (auto It = L.Script.Questions().rbegin(); It != L.Script.Questions().rend(); ++It)
    if (const Q* Found = std::get_if<Q>(&It->Dialog)) return Found;
  // Null means that no dialog of this kind was asked for, so the caller has to test the result
  // before reading a field.
  return nullptr;
}

const TQuestion* LastQuestion(TLive& L)
{
  // The newest question whatever its kind, for the message and input boxes. With nothing asked yet
  // there is no last element to point at, hence the test.
  return L.Script.Questions().empty() ? nullptr : &L.Script.Questions().back();
}

// The rows for h_dlg. A dialog would stop the test until somebody answered it, so a row that opens
// a modal one queues its answers in Setup, in the order in which the script will ask. The checks
// then read from the record what the dialog had put.
std::vector<TRow> DialogRows()
{
  using L_ = TLive;
  using S_ = const String&;
  // Accepts the next dialog as it stands. Rows that need a choice queue an answer with a callback
  // instead: the colour row sets RGB(1, 2, 3), which the script prints as 1 + 2 * 256 + 3 * 65536
  // = 197121.
  auto Accept = [](L_& L) { L.Script.AcceptDialog(); };
  return {
      {"h_dlg", "TCOMMONDIALOG.CREATE", F, "TPrintDialog", "C := TPrintDialog.Create(Self); C.Name := 'Made'; Print(C.ClassName)",
       "TPrintDialog\n", Made("Made", "TPrintDialog")},
      Prop<bool>("h_dlg", "TCOMMONDIALOG.CTL3D", "TPrintDialog", "PrintDialog1", false,
                 [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->Ctl3D(); }),
      Prop<Integer>("h_dlg", "TCOMMONDIALOG.HELPCONTEXT", "TPrintDialog", "PrintDialog1", 5,
                    [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->HelpContext(); }),
      // The class a constructor is called through is the class made (TSaveDialog through TOpenDialog's).
      {"h_dlg", "TOPENDIALOG.CREATE", F, "TSaveDialog", "C := TSaveDialog.Create(Self); C.Name := 'Made'; Print(C.ClassName)",
       "TSaveDialog\n", Made("Made", "TSaveDialog")},
      // The name set first is the one offered; the one chosen is read back, with every file chosen.
      {"h_dlg", "TOPENDIALOG.EXECUTE", F, "TOpenDialog",
       "OpenDialog1.FileName := 'first.txt'; Print(OpenDialog1.Execute, ' ', OpenDialog1.FileName)",
       "True C:\\chosen.txt\n",
       [](L_& L, S_) {  // the question as the dialog put it
         // Asserted because the fields are read through this pointer next.
         ASSERT_TRUE(LastDialog<TFileQuestion>(L));
         // The record still has the name that was offered, although the answer replaced it with
         // C:\chosen.txt. Together with the printed name this covers both directions: into the
         // dialog and back out.
         EXPECT_EQ(LastDialog<TFileQuestion>(L)->FileName, "first.txt");
         // The save dialog asks with the same kind of question, and this flag is what separates
         // the two.
         EXPECT_FALSE(LastDialog<TFileQuestion>(L)->Save);
       },
       [](L_& L) {
         // Stands in for the user: it gets the question as the dialog filled it in and changes
         // what a user would. FileName and Files are both set, so that the single name and the
         // list agree.
         L.Script.AcceptDialog<TFileQuestion>([](TFileQuestion& Q) {
           EXPECT_EQ(Q.FileName, "first.txt");
           Q.FileName = "C:\\chosen.txt";
           Q.Files = {"C:\\chosen.txt"};
         });
       }},
      {"h_dlg", "TOPENDIALOG.FILES", R, "TOpenDialog", "Print(OpenDialog1.Execute); L := OpenDialog1.Files; Print(L.CommaText)",
       "True\nC:\\a.txt,C:\\b.txt\n", {},
       [](L_& L) {
         // Several files can be chosen only with this option, so it is set before the answer with
         // two names is queued. The script then prints the list as one comma text.
         L.Get<TOpenDialog>("OpenDialog1")->SetOptions(TOpenOptions{ofAllowMultiSelect});
         L.Script.AnswerFiles({"C:\\a.txt", "C:\\b.txt"});
       }},
      Prop<String>("h_dlg", "TOPENDIALOG.DEFAULTEXT", "TOpenDialog", "OpenDialog1", "txt",
                   [](L_& L) { return L.Get<TOpenDialog>("OpenDialog1")->DefaultExt(); }),
      Prop<Integer>("h_dlg", "TOPENDIALOG.FILEEDITSTYLE", "TOpenDialog", "OpenDialog1", 1,
                    [](L_& L) { return Integer(L.Get<TOpenDialog>("OpenDialog1")->FileEditStyle()); }),
      Prop<String>("h_dlg", "TOPENDIALOG.FILENAME", "TOpenDialog", "OpenDialog1", "name.txt",
                   [](L_& L) { return L.Get<TOpenDialog>("OpenDialog1")->FileName(); }),
      Prop<String>("h_dlg", "TOPENDIALOG.FILTER", "TOpenDialog", "OpenDialog1", "Text|*.txt",
                   [](L_& L) { return L.Get<TOpenDialog>("OpenDialog1")->Filter(); }),
      Prop<Integer>("h_dlg", "TOPENDIALOG.FILTERINDEX", "TOpenDialog", "OpenDialog1", 2,
                    [](L_& L) { return L.Get<TOpenDialog>("OpenDialog1")->FilterIndex(); }),
      {"h_dlg", "TOPENDIALOG.HISTORYLIST", P, "TOpenDialog",
       "S := TStringList.Create; S.CommaText := 'h1,h2'; OpenDialog1.HistoryList := S; L := OpenDialog1.HistoryList; "
       "Print(L.CommaText)",
       "h1,h2\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TOpenDialog>("OpenDialog1")->HistoryList()->Count(), 2); }},
      Prop<String>("h_dlg", "TOPENDIALOG.INITIALDIR", "TOpenDialog", "OpenDialog1", "C:\\",
                   [](L_& L) { return L.Get<TOpenDialog>("OpenDialog1")->InitialDir(); }),
      Prop<String>("h_dlg", "TOPENDIALOG.TITLE", "TOpenDialog", "OpenDialog1", "Pick",
                   [](L_& L) { return L.Get<TOpenDialog>("OpenDialog1")->Title(); }),
      {"h_dlg", "TSAVEDIALOG.EXECUTE", F, "TSaveDialog",
       "SaveDialog1.FileName := 'C:\\saved.txt'; Print(SaveDialog1.Execute)", "True\n",
       [](L_& L, S_) { EXPECT_TRUE(LastDialog<TFileQuestion>(L) && LastDialog<TFileQuestion>(L)->Save); }, Accept},
      {"h_dlg", "TCOLORDIALOG.CREATE", F, "TColorDialog", "C := TColorDialog.Create(Self); C.Name := 'Made'; Print(C.ClassName)",
       "TColorDialog\n", Made("Made", "TColorDialog")},
      {"h_dlg", "TCOLORDIALOG.EXECUTE", F, "TColorDialog", "Print(ColorDialog1.Execute, ' ', ColorDialog1.Color)",
       "True 197121\n", {},
       [](L_& L) { L.Script.AcceptDialog<TColorQuestion>([](TColorQuestion& Q) { Q.Color = RGB(1, 2, 3); }); }},
      Prop<Integer>("h_dlg", "TCOLORDIALOG.COLOR", "TColorDialog", "ColorDialog1", 255,
                    [](L_& L) { return Integer(L.Get<TColorDialog>("ColorDialog1")->Color()); }),
      Prop<bool>("h_dlg", "TCOLORDIALOG.CTL3D", "TColorDialog", "ColorDialog1", false,
                 [](L_& L) { return L.Get<TColorDialog>("ColorDialog1")->Ctl3D(); }),
      {"h_dlg", "TCOLORDIALOG.CUSTOMCOLORS", P, "TColorDialog",
       "S := TStringList.Create; S.Add('ColorA=FF0000'); ColorDialog1.CustomColors := S; L := ColorDialog1.CustomColors; "
       "Print(L.Text)",
       "ColorA=FF0000\r\n\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TColorDialog>("ColorDialog1")->CustomColors()->Count(), 1); }},
      {"h_dlg", "TFONTDIALOG.CREATE", F, "TFontDialog", "C := TFontDialog.Create(Self); C.Name := 'Made'; Print(C.ClassName)",
       "TFontDialog\n", Made("Made", "TFontDialog")},
      {"h_dlg", "TFONTDIALOG.EXECUTE", F, "TFontDialog", "Print(FontDialog1.Execute)", "True\n",
       [](L_& L, S_) { EXPECT_TRUE(LastDialog<TFontQuestion>(L)); }, Accept},
      {"h_dlg", "TFONTDIALOG.FONT", P, "TFontDialog", "FontDialog1.Font := Button1.Font; Print(FontDialog1.Font = Button1.Font)",
       "False\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TFontDialog>("FontDialog1")->Font()->Height(), -20); },
       [](L_& L) { static_cast<TControlAccess*>(L.Get<TControl>("Button1"))->Font()->SetHeight(-20); }},
      Prop<Integer>("h_dlg", "TFONTDIALOG.DEVICE", "TFontDialog", "FontDialog1", 2,
                    [](L_& L) { return Integer(L.Get<TFontDialog>("FontDialog1")->Device()); }),
      Prop<Integer>("h_dlg", "TFONTDIALOG.MINFONTSIZE", "TFontDialog", "FontDialog1", 8,
                    [](L_& L) { return L.Get<TFontDialog>("FontDialog1")->MinFontSize(); }),
      Prop<Integer>("h_dlg", "TFONTDIALOG.MAXFONTSIZE", "TFontDialog", "FontDialog1", 24,
                    [](L_& L) { return L.Get<TFontDialog>("FontDialog1")->MaxFontSize(); }),
      {"h_dlg", "TPRINTERSETUPDIALOG.EXECUTE", X, "TPrinterSetupDialog", "PrinterSetupDialog1.Execute", "",
       [](L_& L, S_) {
         // Printer setup and printing share one kind of question, so the existence of one is not
         // enough; the next check asks which of the two it was.
         ASSERT_TRUE(LastDialog<TPrintQuestion>(L));
         EXPECT_TRUE(LastDialog<TPrintQuestion>(L)->Setup);
       },
       Accept},
      {"h_dlg", "TPRINTDIALOG.EXECUTE", F, "TPrintDialog", "PrintDialog1.Copies := 3; Print(PrintDialog1.Execute)", "True\n",
       [](L_& L, S_) { EXPECT_EQ(LastDialog<TPrintQuestion>(L)->Copies, 3); }, Accept},
      Prop<bool>("h_dlg", "TPRINTDIALOG.COLLATE", "TPrintDialog", "PrintDialog1", true,
                 [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->Collate(); }),
      Prop<Integer>("h_dlg", "TPRINTDIALOG.COPIES", "TPrintDialog", "PrintDialog1", 4,
                    [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->Copies(); }),
      Prop<Integer>("h_dlg", "TPRINTDIALOG.FROMPAGE", "TPrintDialog", "PrintDialog1", 2,
                    [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->FromPage(); }),
      Prop<Integer>("h_dlg", "TPRINTDIALOG.MINPAGE", "TPrintDialog", "PrintDialog1", 1,
                    [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->MinPage(); }),
      Prop<Integer>("h_dlg", "TPRINTDIALOG.MAXPAGE", "TPrintDialog", "PrintDialog1", 9,
                    [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->MaxPage(); }),
      Prop<bool>("h_dlg", "TPRINTDIALOG.PRINTTOFILE", "TPrintDialog", "PrintDialog1", true,
                 [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->PrintToFile(); }),
      Prop<Integer>("h_dlg", "TPRINTDIALOG.PRINTRANGE", "TPrintDialog", "PrintDialog1", 2,
                    [](L_& L) { return Integer(L.Get<TPrintDialog>("PrintDialog1")->PrintRange()); }),
      Prop<Integer>("h_dlg", "TPRINTDIALOG.TOPAGE", "TPrintDialog", "PrintDialog1", 7,
                    [](L_& L) { return L.Get<TPrintDialog>("PrintDialog1")->ToPage(); }),
      {"h_dlg", "TFINDDIALOG.CLOSEDIALOG", X, "TFindDialog", "FindDialog1.Execute; FindDialog1.CloseDialog",
       "", [](L_& L, S_) {  // the dialog closes as its close box does, by a posted message
         // Waits for the handle to go back to null, with a limit of its own, so a dialog that
         // stays open fails this row and does not hang the run.
         EXPECT_TRUE(PumpUntil([&] { return L.Get<TFindDialog>("FindDialog1")->Handle() == nullptr; }, 500));
       }},
      {"h_dlg", "TFINDDIALOG.CREATE", F, "TFindDialog", "C := TFindDialog.Create(Self); C.Name := 'Made'; Print(C.ClassName)",
       "TFindDialog\n", Made("Made", "TFindDialog")},
      {"h_dlg", "TFINDDIALOG.EXECUTE", F, "TFindDialog", "FindDialog1.FindText := 'needle'; Print(FindDialog1.Execute)",
       "True\n", [](L_& L, S_) {
         // The find dialog is not modal: Execute returns True at once and the window is still open
         // when the script ends. The check therefore needs no prepared answer, but closes the
         // dialog itself.
         EXPECT_NE(L.Get<TFindDialog>("FindDialog1")->Handle(), nullptr);
         L.Get<TFindDialog>("FindDialog1")->CloseDialog();
       }},
      // The window handle: 0 until the dialog opens.
      {"h_dlg", "TFINDDIALOG.HANDLE", R, "TFindDialog",
       "Print(FindDialog1.Handle = 0); FindDialog1.Execute; Print(FindDialog1.Handle <> 0); FindDialog1.CloseDialog",
       "True\nTrue\n"},
      Prop<Integer>("h_dlg", "TFINDDIALOG.LEFT", "TFindDialog", "FindDialog1", 120,
                    [](L_& L) { return L.Get<TFindDialog>("FindDialog1")->Left(); }),
      Prop<Integer>("h_dlg", "TFINDDIALOG.TOP", "TFindDialog", "FindDialog1", 90,
                    [](L_& L) { return L.Get<TFindDialog>("FindDialog1")->Top(); }),
      Prop<String>("h_dlg", "TFINDDIALOG.FINDTEXT", "TFindDialog", "FindDialog1", "needle",
                   [](L_& L) { return L.Get<TFindDialog>("FindDialog1")->FindText(); }),
      {"h_dlg", "TREPLACEDIALOG.CREATE", F, "TReplaceDialog",
       "C := TReplaceDialog.Create(Self); C.Name := 'Made'; Print(C.ClassName)", "TReplaceDialog\n",
       Made("Made", "TReplaceDialog")},
      Prop<String>("h_dlg", "TREPLACEDIALOG.REPLACETEXT", "TReplaceDialog", "ReplaceDialog1", "with",
                   [](L_& L) { return L.Get<TReplaceDialog>("ReplaceDialog1")->ReplaceText(); }),
      {"h_dlg", "SHOWMESSAGE", X, "", "ShowMessage('hello')", "",
       [](L_& L, S_) { EXPECT_EQ(LastQuestion(L)->Text, "hello"); }, [](L_& L) { L.Script.Answer(mrOk); }},
      {"h_dlg", "SHOWMESSAGEPOS", X, "", "ShowMessagePos('there', 30, 40)", "",
       [](L_& L, S_) {
         // The text and both coordinates are checked one by one. As 30 and 40 differ, exchanged
         // arguments would show.
         EXPECT_EQ(LastQuestion(L)->Text, "there");
         EXPECT_EQ(LastQuestion(L)->X, 30);
         EXPECT_EQ(LastQuestion(L)->Y, 40);
       },
       [](L_& L) { L.Script.Answer(mrOk); }},
      // Cancelled, InputBox gives its default and InputQuery False, leaving the variable.
      {"h_dlg", "INPUTBOX", F, "", "Print(InputBox('Cap', 'Prompt', 'dflt')); Print(InputBox('Cap', 'Prompt', 'dflt'))",
       "typed\ndflt\n", {}, [](L_& L) { L.Script.AnswerInput("typed").CancelInput(); }},
      {"h_dlg", "INPUTQUERY", F, "", "T := 'before'; Print(InputQuery('Cap', 'Prompt', T), ' ', T); "
       "Print(InputQuery('Cap', 'Prompt', T), ' ', T)", "False before\nTrue entered\n",
       [](L_& L, S_) { EXPECT_EQ(LastQuestion(L)->Value, "before"); },
       [](L_& L) { L.Script.CancelInput().AnswerInput("entered"); }},
      // The buttons of the list, exactly; one element, one button; none, none; anything else is refused.
      {"h_dlg", "MESSAGEDLG", F, "",
       "Print(MessageDlg('Continue?', mtConfirmation, [mbYes, mbNo], 0)); Print(MessageDlg('One', mtInformation, [mbOK], 0)); "
       "Print(MessageDlg('None', mtWarning, [], 0)); MessageDlg('Bad', mtWarning, [mbOK, 'x'], 0)",
       "6\n1\n2\n!EConvertError: MESSAGEDLG: element 2 of the button list is no button: x",
       [](L_& L, S_) {
         // Counted from the end because earlier rows have left their questions in the same record.
         const auto& Q = L.Script.Questions();
         // Four calls are in the script but only three questions are asked: the last call has a
         // list element that is no button and fails before any dialog appears. The size is
         // asserted first since Q.size() - 3 is unsigned and would wrap for a shorter record.
         ASSERT_GE(Q.size(), 3u);
         // The third from the end is the first call, Continue?. Its answer mrYes is the 6 at the
         // start of the expected output, followed by 1 for mrOk and 2 for mrCancel.
         const TQuestion& Confirm = Q[Q.size() - 3];
         EXPECT_EQ(Confirm.DlgType, mtConfirmation);
         EXPECT_EQ(Confirm.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
         EXPECT_EQ(Q[Q.size() - 2].Buttons, TMsgDlgButtons{mbOK});
         // An empty list has to arrive as an empty set and must not be filled up with a default
         // button.
         EXPECT_EQ(Q.back().Buttons, TMsgDlgButtons{});
       },
       [](L_& L) { L.Script.Answer(mrYes).Answer(mrOk).Answer(mrCancel); }},
      {"h_dlg", "MESSAGEDLGPOS", F, "", "Print(MessageDlgPos('At', mtError, [mbAbort, mbRetry], 0, 15, 25))", "3\n",
       [](L_& L, S_) {
         // Compared as a whole set, so an extra button would fail as well as a lacking one. The
         // answer mrAbort is the 3 that the script prints.
         EXPECT_EQ(LastQuestion(L)->Buttons, (TMsgDlgButtons{mbAbort, mbRetry}));
         EXPECT_EQ(LastQuestion(L)->X, 15);
       },
       [](L_& L) { L.Script.Answer(mrAbort); }},
      {"h_dlg", "CREATEMESSAGEDIALOG", F, "",
       "Fm := CreateMessageDialog('Built', mtInformation, [mbOK]); Print(Fm.ClassName, ' ', Fm.Visible); Fm.Free",
       "TForm False\n"},
  };
}

// The expected counts of the units (members, constants), from the Parts.
const std::map<String, std::pair<int, int>> UnitCounts = {
    {"h_class", {41, 3}}, {"h_contr", {52, 16}}, {"h_dlg", {52, 29}},
    {"h_exct", {135, 19}}, {"h_forms", {62, 25}}, {"h_stdct", {76, 21}}};

// Builds the whole table anew on every call. Each caller gets rows of its own, and whoever keeps
// pointers to them has to keep the returned vector alive too.
std::vector<TRow> AllRows()
{
  std::vector<TRow> All = Rows();
  // The initializer list makes the parts one after the other and the loop copies them behind the
  // first. A new function with rows takes effect only when it is added here.
  for (auto Part : {StdRows(), ExtRows(), FormRows(), DialogRows()}) All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

// Translates the table's kinds into the registry's. P and R both fall to the default, as the
// registry has one kind for a property whether or not it can be written.
TBoundKind KindOf(TKindOf K)
{
  switch (K) {
    case X: return TBoundKind::Procedure;
    case F: return TBoundKind::Function;
    case I: return TBoundKind::IndexedProperty;
    default: return TBoundKind::Property;
  }
}

// Runs single rows on live forms. The registry test needs no form but uses the same fixture.
class BindingsTableTest : public TScriptRunFixture {
protected:
  // Runs Row's script on a new live form; what it printed (a raised error as "!Class: message").
  void RunRow(const TRow& Row)
  {
    // Deleted when RunRow ends, on an early return from an assertion as well, unless the keeper
    // below has let go of it because the form was already freed.
    std::unique_ptr<TForm> Form(new TForm(Application));
    TFreedWith Keeper(Form);  // a row may close the form, which frees itself
    // The unit's text is empty because the form binds no handlers; the script of the row is run
    // separately as a block.
    const std::string Path = Write("Bindings", BindingsForm, String());
    // Loads the components into the form that already exists, so the unique_ptr and the keeper
    // remain bound to the same object.
    LoadScriptForm(String(Path), Form.get());
    // Many rows depend on a shown and active form, those about focus, ActiveForm and window
    // visibility among them. If it cannot be had, the row ends here and does not report misleading
    // failures.
    ASSERT_TRUE(ShowActive(Form.get()));
    TLive L{Script, Dir, Form.get()};
    // Scripts build file names as GetHalParam('Dir') + 'in.txt', so the value has to end with the
    // separator.
    InternalVar()->Set("Dir", String(Dir + "\\"));
    // After the form is shown, so what Setup does to handles and update regions is not undone by
    // the showing; and before the script, which is compiled and run in one call below.
    if (Row.Setup) Row.Setup(L);
    // The declarations are shared by all rows, and a script can use just these names, so a row
    // that needs another variable or class has to have it added here. The result holds everything
    // printed, with a raised error at its end.
    const String Printed = RunScriptBlock(Form.get(),
                                          "S: TStringList; L: TStrings; C: TComponent; W: TWinControl; O, Fm: TForm;\n"
                                          "  B: TButton; Sh: TShape; Im: TImage; Pg: TPage; N: Integer; T: String;",
                                          Row.Script);
    // Compared before Effect runs, so a failure in the script itself is the first thing reported.
    ExpectPrinted(Printed, Row.Output);
    // After this call the form may be gone, as in the row for TFORM.CLOSE, so nothing below uses
    // L.Form.
    if (Row.Effect) Row.Effect(L, Printed);
    // RemoveComponent ends the form's ownership, so the form will not free this component and it
    // has to be deleted here. Resetting the pointer keeps the next row from deleting it again.
    if (Removed) {
      delete Removed;
      Removed = nullptr;
    }
    // Gives messages posted by the row a chance to be handled while the form and its controls
    // still exist.
    Pump(10);
  }
};

// Each row reaches the native it names through its object's class, and the table holds exactly what the units
// registered: every name once, of its kind, and the counts of each unit.
TEST_F(BindingsTableTest, TheTableIsTheRegistry)
{
  // Has to stay unchanged below, since ByName keeps pointers to its elements.
  std::vector<TRow> All = AllRows();
  std::map<String, const TRow*> ByName;
  for (const TRow& Row : All) {
    // emplace refuses a name that is already there and reports it through second, which is how a
    // member listed twice is found.
    EXPECT_TRUE(ByName.emplace(Row.Name, &Row).second) << "twice in the table: " << Row.Name;
    // The native's index, negative when no such name is registered. This one is asserted because
    // the comparison of indexes below needs a real one.
    const int Native = FindNative(Row.Name);
    ASSERT_GE(Native, 0) << Row.Name;
    // Routines such as SHOWMESSAGE have an empty Object and no class to look through.
    if (*Row.Object) {
      // TCUSTOMEDIT.CLEAR with the object TEdit is looked up as TEDIT.CLEAR and should be found
      // through the class chain at its ancestor. If a nearer class registered the same member, the
      // index would differ and the row's script would be testing another native than the one it
      // names.
      const String Reached = UpperCase(String(Row.Object)) + "." + MemberOf(Row.Name);
      EXPECT_EQ(FindNativeInClassChain(Reached), Native) << Row.Name << " is not what " << Reached << " reaches";
    }
    // Setters are natives of their own, named after the member with _SET, or with _VET for an
    // indexed property. So Edit's TEDIT.MAXLENGTH is writable when TEDIT.MAXLENGTH_SET exists.
    const bool Writable = FindNative(String(Row.Name) + (Row.Kind == I ? "_VET" : "_SET")) >= 0;
    // Only P and R say anything about writing. Procedures and functions have no setter to ask
    // about, and an indexed property may be either, as TSTRINGS.NAMES and TSTRINGS.STRINGS are
    // both listed as I.
    if (Row.Kind == P) {
      EXPECT_TRUE(Writable) << Row.Name << " is not writable";
    }
    if (Row.Kind == R) {
      EXPECT_FALSE(Writable) << Row.Name << " is writable";
    }
  }
  // For each unit the number of members and of constants, in the same shape as UnitCounts so that
  // the maps can be compared whole.
  std::map<String, std::pair<int, int>> Counts;
  for (const TBoundMember& M : BoundMembers()) {
    // The registry holds other units' members too. Only the units with an entry in UnitCounts are
    // covered by this table.
    if (!UnitCounts.count(M.Unit)) continue;
    // Constants are only counted. They have no rows, so looking them up in ByName would report
    // each as lacking.
    if (M.Kind == TBoundKind::Constant) {
      ++Counts[M.Unit].second;
      continue;
    }
    // Counted before the lookup, so the totals describe the registry even when the table lacks the
    // member.
    ++Counts[M.Unit].first;
    auto It = ByName.find(M.Name);
    // Reports and goes on, so one run names all the members that are lacking. The continue also
    // keeps the end iterator from being read below.
    if (It == ByName.end()) {
      ADD_FAILURE() << M.Unit << " registers " << M.Name << ", which the table lacks";
      continue;
    }
    // The name alone could match while the row sits under another unit, and would then run in the
    // wrong group.
    EXPECT_EQ(It->second->Unit, M.Unit) << M.Name;
    EXPECT_EQ(KindOf(It->second->Kind), M.Kind) << M.Name;
  }
  // One comparison for all units: a unit that registers nothing has no entry in Counts and fails
  // it too.
  EXPECT_EQ(Counts, UnitCounts);
  // 418 rows in all. Every registered member was looked up in the table and the names there are
  // unique, so an equal total leaves no room for a row that these units do not register.
  EXPECT_EQ(All.size(), size_t(41 + 52 + 52 + 135 + 62 + 76));
}

// The parameter is a unit's name, which gives each unit a test and a fresh fixture of its own.
class BindingsTableRows : public BindingsTableTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BindingsTableRows, EachMemberDoesWhatItSays)
{
  // Builds all rows and skips those of other units, because the parts do not match the units one
  // to one: Rows holds both h_class and h_contr.
  for (const TRow& Row : AllRows()) {
    if (String(Row.Unit) != GetParam()) continue;
    // Adds the member's name to every failure inside the row, since the checks sit in lambdas and
    // shared helpers whose position does not tell which row was running.
    SCOPED_TRACE(Row.Name);
    // Declared outside the condition so that it is held through RunRow and given up at the end of
    // this pass; only the row that prints takes it.
    std::unique_ptr<TPrintJobLock> PrintLock;
    if (String(Row.Name) == "TFORM.PRINT") PrintLock = std::make_unique<TPrintJobLock>();
    RunRow(Row);
    // A failed assertion inside RunRow or one of its lambdas returns only from that function.
    // Going on would run further rows with answers of this one possibly still queued.
    if (HasFatalFailure()) return;
  }
  // Each queued answer has to have been used. One left over means that an expected dialog did not
  // open, even if its row passed otherwise.
  EXPECT_EQ(Script.Pending(), 0);
}

// These have to be spelled as in the rows' Unit fields: a unit left out here would have its rows
// checked against the registry but not run.
INSTANTIATE_TEST_SUITE_P(Units, BindingsTableRows,
                         ::testing::Values("h_class", "h_contr", "h_stdct", "h_exct", "h_forms", "h_dlg"));

}  // namespace
