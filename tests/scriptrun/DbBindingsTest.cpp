// The data-access bindings as a table: h_db, h_dbtab and h_dbct. Each row runs a script on a live form over a
// SQLite shop (customers, their country, their orders) and reads the effect back from the C++ objects, the
// published properties or the database's own shell; the registry is checked against the table of every name
// the units bind (its kind and the counts of each unit).
#include "ScriptRunTesting.h"

#include <map>
#include <set>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBStartup.h"
#include "platform/db/DbTesting.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "script/Bindings.h"
#include "script/HalComp.h"
#include "script/NativeRegistry.h"
#include "script/ScriptForms.h"
#include "script/h_sys.h"

using namespace ScriptRunTesting;
using DbTesting::TBackend;
using DbTesting::TShop;

namespace {

// Form text that RunRow writes out as a form file and loads for a row. The quoted name 'SHOP' is a
// placeholder replaced by the fresh shop's database name, so a database component added here must
// spell it exactly so, quotes included. Table1 and Table2 are Active and open while the form
// loads; Query1, Table3, Orders1, Copied1 and StoredProc1 start closed. Query1 takes :CustNo from
// the current record of Table1 through DataSource1. DBImage1 has no DataField, which the image
// rows count on: they expect its field to be nil.
const char* const DataForm = R"(object Form1: TForm1
  Left = 40
  Top = 40
  Width = 760
  Height = 560
  Caption = 'Data bindings'
  object DBEdit1: TDBEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    DataField = 'Name'
    DataSource = DataSource1
    TabOrder = 0
  end
  object DBText1: TDBText
    Left = 8
    Top = 36
    Width = 150
    Height = 17
    DataField = 'Name'
    DataSource = DataSource1
  end
  object DBCheckBox1: TDBCheckBox
    Left = 8
    Top = 60
    Width = 150
    Height = 17
    Caption = 'German'
    DataField = 'Country'
    DataSource = DataSource1
    ValueChecked = 'DE'
    ValueUnchecked = 'US'
    TabOrder = 1
  end
  object DBComboBox1: TDBComboBox
    Left = 8
    Top = 84
    Width = 150
    Height = 21
    DataField = 'Country'
    DataSource = DataSource1
    Items.Strings = (
      'DE'
      'FR'
      'US')
    TabOrder = 2
  end
  object DBListBox1: TDBListBox
    Left = 8
    Top = 112
    Width = 150
    Height = 60
    DataField = 'Country'
    DataSource = DataSource1
    Items.Strings = (
      'DE'
      'FR'
      'US')
    TabOrder = 3
  end
  object DBRadioGroup1: TDBRadioGroup
    Left = 8
    Top = 180
    Width = 150
    Height = 90
    Caption = 'Country'
    DataField = 'Country'
    DataSource = DataSource1
    Items.Strings = (
      'Germany'
      'France'
      'United States')
    Values.Strings = (
      'DE'
      'FR'
      'US')
    TabOrder = 4
  end
  object DBMemo1: TDBMemo
    Left = 180
    Top = 8
    Width = 150
    Height = 60
    DataField = 'Name'
    DataSource = DataSource1
    TabOrder = 5
  end
  object DBImage1: TDBImage
    Left = 180
    Top = 76
    Width = 60
    Height = 60
    DataSource = DataSource1
    TabOrder = 6
  end
  object DBNavigator1: TDBNavigator
    Left = 180
    Top = 144
    Width = 240
    Height = 25
    DataSource = DataSource1
    Hints.Strings = (
      'First one'
      'Prior one')
    TabOrder = 7
  end
  object DBLookupListBox1: TDBLookupListBox
    Left = 180
    Top = 176
    Width = 150
    Height = 60
    DataField = 'Country'
    DataSource = DataSource1
    KeyField = 'Code'
    ListField = 'Name'
    ListSource = DataSource2
    TabOrder = 8
  end
  object DBLookupComboBox1: TDBLookupComboBox
    Left = 180
    Top = 244
    Width = 150
    Height = 21
    DataField = 'Country'
    DataSource = DataSource1
    KeyField = 'Code'
    ListField = 'Name'
    ListSource = DataSource2
    TabOrder = 9
  end
  object Database1: TDatabase
    DatabaseName = 'SHOP'
    LoginPrompt = False
    Left = 500
    Top = 8
  end
  object Table1: TTable
    DatabaseName = 'SHOP'
    TableName = 'customers'
    Active = True
    Left = 500
    Top = 40
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 530
    Top = 40
  end
  object Table2: TTable
    DatabaseName = 'SHOP'
    TableName = 'countries'
    Active = True
    Left = 500
    Top = 72
  end
  object DataSource2: TDataSource
    DataSet = Table2
    Left = 530
    Top = 72
  end
  object Query1: TQuery
    DatabaseName = 'SHOP'
    DataSource = DataSource1
    SQL.Strings = (
      'SELECT OrderNo, Item, Qty FROM orders WHERE CustNo = :CustNo ORDER BY Item')
    Left = 500
    Top = 104
  end
  object Table3: TTable
    DatabaseName = 'SHOP'
    TableName = 'customers'
    Left = 560
    Top = 40
    object Table3CustNo: TIntegerField
      FieldName = 'CustNo'
    end
    object Table3Name: TStringField
      FieldName = 'Name'
      Size = 40
    end
    object Table3Country: TStringField
      FieldName = 'Country'
      Size = 2
    end
  end
  object Orders1: TTable
    DatabaseName = 'SHOP'
    TableName = 'orders'
    Left = 560
    Top = 72
  end
  object Copied1: TTable
    DatabaseName = 'SHOP'
    TableName = 'copied'
    Left = 560
    Top = 104
  end
  object StoredProc1: TStoredProc
    DatabaseName = 'SHOP'
    Left = 530
    Top = 104
  end
  object UpdateSQL1: TUpdateSQL
    Left = 500
    Top = 136
  end
  object BatchMove1: TBatchMove
    Left = 500
    Top = 168
  end
  object PopupMenu1: TPopupMenu
    Left = 500
    Top = 200
  end
end
)";

// The live form a row runs on, made afresh for each row over a fresh shop.
struct TLive {
  // The fixture's own object, by reference. A setup queues answers to dialogs here before the
  // script runs, and an effect can ask Pending() whether they were used up.
  TScriptedInteraction& Script;
  // Gives effects a way to the database that does not pass through the form's data sets, so a
  // change that was really written can be told from one that sits in a record buffer or in cached
  // updates.
  TShop& Shop;
  // Borrowed from the unique_ptr in RunRow. It is valid during Setup, the script and Effect, and
  // dangles once RunRow resets the form, so no row may keep it.
  TForm* Form = nullptr;
  // Finds a component of the form by name and checks its class in the same step. A name the form
  // lacks and a component of another class both give a null pointer, and the rows mostly use the
  // result without testing it, so renaming a component in DataForm means changing the rows and the
  // helper maps that name it.
  template <class T = TComponent>
  T* Get(const char* Name) const
  {
    return dynamic_cast<T*>(Form->FindComponent(Name));
  }
  // The master table of the form: DataSource1 points to it, and the data-aware controls and Query1
  // follow its current record. It stands on customer 1 when a row starts.
  TTable* Table1() const { return Get<TTable>("Table1"); }
};

using TEffect = std::function<void(TLive& L, const String& Printed)>;
using TSetup = std::function<void(TLive& L)>;

// The registry knows read/write and read-only properties as one kind, so KindOf maps P and R to
// the same value; TheTableIsTheRegistry tells them apart by asking whether a setter is registered
// as well.
enum TKindOf { X, F, P, R, I };  // procedure, function, read/write property, read-only property, indexed

// One row of the table, filled by position in braces, so the order of the members is part of how
// the rows are written. Setup stands last although it runs first: RunRow calls Setup, runs Script,
// compares Output and then calls Effect. A row that has a setup but no effect passes {} in the
// effect's place.
struct TRow {
  // The unit that registers the name. It must agree with the registry's own record of the member,
  // and the totals per unit are checked against UnitCounts.
  const char* Unit;
  // Upper case, CLASS.MEMBER, exactly as registered. The part before the dot decides which
  // parameter of DbBindingsRows runs the row, and the helpers put the part after the dot into the
  // script.
  const char* Name;
  TKindOf Kind;
  // May be a descendant of the class in Name: TDATASET.CLOSE is called on a TTable. The registry
  // test looks the member up from this class and expects to arrive at the native in Name, so a
  // class that binds a member of the same name itself cannot be used here.
  const char* Object;  // the class the script reaches the member through
  // Statements only, run inside a block whose variables (S, L, C, Fd, Pa and so on) are declared
  // once for all rows in RunRow. A raised error ends the script, so the failing call of a row
  // comes last.
  String Script;
  // Print joins its arguments without a separator: Print(Table1.Bof, FieldValue(Table1, 'Name'))
  // on the first record gives TrueAdams. A raised error forms the last line, starting with an
  // exclamation mark; rows ending in three dots name the error's class and leave its message open.
  String Output;  // printed, each Print a line; "*": the effect checks it
  // Called after the script with what it printed. It runs while the form and the shop are still
  // alive, so it can compare both with the printed text.
  TEffect Effect = {};
  // Called when the form is loaded and shown but before the script, so it can change the shop
  // behind an open table, fill a control or queue dialog answers.
  TSetup Setup = {};
};

// Spells a Boolean the way a script's Print does, so a value read in C++ can be compared with the
// printed text directly.
String Bool(bool V) { return V ? "True" : "False"; }
// Takes the member from a registered name: TDATABASE.CLOSE gives CLOSE. The upper case is kept,
// which Pascal does not mind because its names ignore case.
String MemberOf(const char* Name) { return String(Name).substr(String(Name).find('.') + 1); }

// A published property as a script prints it: a number, True/False, a text, or a component's name.
String PropText(TObject* Obj, const String& Name)
{
  PPropInfo Info = GetPropInfo(Obj, Name);
  // A property that is not published gives a text no script prints, so the row fails with the
  // property's name in the message instead of going on with a null pointer.
  if (!Info) return "<no property " + Name + ">";
  PTypeInfo Type = Info->PropType();
  // The branches must give the same text as Prop expects for a literal: a component by its name,
  // an enumeration by its ordinal, a Boolean as a word. A new kind of property whose script form
  // differs needs its own case here.
  switch (Type->Kind) {
    case tkString: case tkLString: case tkWString: return GetStrProp(Obj, Info);
    // Character properties such as PasswordChar are read as ordinals and turned back into text, so
    // '*' in the table compares with * here.
    case tkChar: case tkWChar: {
      const Int64 C = GetOrdProp(Obj, Info);
      // Character zero means no character and becomes an empty text, not a string holding one zero
      // byte.
      return C ? String(1, char(C)) : String();
    }
    case tkClass: {
      // The cast gives null both for an unset property and for an object that is not a component,
      // such as a font, so both read as nil. Font rows therefore have their own effect and do not
      // come through here.
      auto* C = dynamic_cast<TComponent*>(GetObjectProp(Obj, Info));
      return C ? C->Name() : String("nil");
    }
    case tkEnumeration:
      // Boolean is an enumeration in the type information, so it has to be picked out by type name
      // before the general case, or it would read as 0 or 1 while the script prints False or True.
      if (SameText(Type->Name, "Boolean")) return GetOrdProp(Obj, Info) ? "True" : "False";
      // Other enumerations stay numbers, which is how scripts see them too. For a literal such as
      // bsNone, Prop looks up the number of the script constant, and the two numbers are compared.
      return IntToStr(GetOrdProp(Obj, Info));
    default: return IntToStr(GetOrdProp(Obj, Info));
  }
}

using TRead = std::function<String(TLive&)>;

// A property of a component written and read back by the script (after Prelude); Literal as Pascal writes it:
// a number, a text, a constant, a component of the form, or "~" for a Boolean turned over. The property must
// then hold what the script printed: read by Read, or else from the published property of the same name.
TRow Prop(const char* Unit, const char* Name, const char* Object, const char* Component, const String& Literal,
          TRead Read = {}, const String& Prelude = "")
{
  // Joins the form's component with the registered member: TDBEDIT.COLOR on DBEdit1 becomes
  // DBEdit1.COLOR in the script.
  const String Member = String(Component) + "." + MemberOf(Name);
  const String Prop = MemberOf(Name);
  // Used when the caller gives no reader. The lambda copies Component and Prop because it runs
  // long after this function has returned; Component stays a bare pointer and so must point to a
  // literal or other lasting text. Members that are not published, such as a query's Prepared,
  // need a reader of their own.
  if (!Read) Read = [=](TLive& L) { return PropText(L.Get(Component), Prop); };
  // For a toggled Boolean the expected value depends on what the form loaded, so it cannot be
  // written in the row. The setup notes the value before the script, and the effect asks for a
  // changed value after it.
  if (Literal == "~") {
    // Shared by the setup and the effect. Rows are copied when they are put into vectors, and a
    // shared pointer keeps both lambdas of a copy on the same string; a plain captured String
    // would give each lambda its own.
    auto Before = std::make_shared<String>();
    return {Unit, Name, P, Object, Prelude + Member + " := not " + Member + "; Print(" + Member + ")", "*",
            [=](TLive& L, const String& Printed) {
              // Read is called again on the live object. Before must differ from it, which catches
              // a setter that does nothing, and the printed text must equal it, which catches a
              // getter that answers from somewhere else.
              const String After = Read(L);
              EXPECT_NE(After, *Before);
              EXPECT_EQ(Printed, After + "\n");
            },
            [=](TLive& L) { *Before = Read(L); }};
  }
  // The text expected both on the script's output and from Read. Numbers and True or False print
  // as they are written, so they pass through the tests below unchanged.
  String Shown = Literal;
  String Script = Prelude + Member + " := " + Literal + "; Print(" + Member + ")";
  // Pascal quotes are taken off: 'Other' is expected as Other. Doubled quotes inside a text are
  // not folded, so a literal with an apostrophe in it would need more work here.
  if (Shown.size() >= 2 && Shown.front() == '\'') {
    Shown = Shown.substr(1, Shown.size() - 2);
  } else if (std::isupper(Byte(Literal[0])) && std::isdigit(Byte(Literal.back()))) {  // a component
    // The property yields an object, which is put into C first and then printed by name.
    // Recognition goes by spelling: a capital first and a digit last, as in DataSource2 or Query1.
    // True and False end in a letter and so do not land here.
    Script = Prelude + Member + " := " + Literal + "; C := " + Member + "; Print(C.Name)";
  } else if (std::islower(Byte(Literal[0]))) {  // a constant: its value
    // A lower-case first letter marks a script constant such as alBottom or upWhereKeyOnly. The
    // lookup happens while the row is being built, so the table may be built only after the script
    // units have registered their constants; the tests do so inside their bodies, when the fixture
    // has started the units.
    const int Index = FindConst(Literal);
    // An unknown constant puts its name into the expected text, so a misspelled literal shows up
    // as a failed comparison that says which constant was not found.
    Shown = Index >= 0 ? VarToStr(ResConstList().Values(Index)) : "<no constant " + Literal + ">";
  }
  // Output already checks what the script printed, so the effect ignores its second argument and
  // compares the C++ side alone. Together they prove that setter, getter and object agree.
  return {Unit, Name, P, Object, Script, Shown + "\n", [=](TLive& L, const String&) { EXPECT_EQ(Read(L), Shown); }};
}

// A property read by the script, against Read's text of the objects.
TRow Get(const char* Unit, const char* Name, const char* Object, const char* Component,
         std::function<String(TLive&)> Read, TSetup Setup = {})
{
  // The expected value is read from the objects when the row runs, not fixed in the table, hence
  // the star as output. Read is called after the script, so it suits properties that reading does
  // not change.
  return {Unit, Name, R, Object, "Print(" + String(Component) + "." + MemberOf(Name) + ")", "*",
          [Read](TLive& L, const String& Printed) { EXPECT_EQ(Printed, Read(L) + "\n"); }, Setup};
}

// A new object made through the class name, owned by the form.
TRow Create(const char* Unit, const char* Name, const char* ClassName)
{
  // The script has two halves. The first calls Create through the class name and must get an
  // object of that class. The second calls the same member on an existing object, Table1, and must
  // be refused with EInvalidOperation. The refusal ends the script, so it has to come second.
  return {Unit, Name, F, ClassName,
          String("C := ") + ClassName + ".Create(Self); C.Name := 'Made'; Print(C.ClassName); " + "C := Table1." +
              MemberOf(Name) + "(Self)",
          String(ClassName) + "\n!EInvalidOperation...",
          [ClassName](TLive& L, const String&) {
            // The script names the new object Made, so finding it by that name among the form's
            // components already shows that Create(Self) handed it to the form.
            TComponent* Made = L.Get("Made");
            // A fatal check leaves this lambda at once, which keeps the lines below from using a
            // null pointer; RunRow itself still goes on to its cleanup.
            ASSERT_NE(Made, nullptr);
            EXPECT_EQ(Made->ClassName(), ClassName);
            EXPECT_EQ(Made->Owner(), L.Form);
          }};
}

// Runs SQL on the shop outside the form's data sets. Columns of one record come back separated by
// a bar, as in Ida|FR.
String Shell(TLive& L, const String& SQL) { return L.Shop.Shell(SQL); }

// Rows for h_db: database, data set, data source and field. They lean on the shop's starting
// records: customers 1 Adams (US), 2 Brandt (DE), 3 Colin (FR) and 4 Zoë (DE), with Table1 on
// Adams, and countries starting with Germany. A row may change these freely because the next one
// gets a new shop, so no row depends on the order of the table.
std::vector<TRow> DbRows()
{
  using L_ = TLive;
  using S_ = const String&;
  // States print as ordinals: 0 inactive, 1 browse, 2 edit, 3 insert. Outputs can be traced by
  // hand: MoveBy(2) goes from customer 1 to 3 and returns 2; MoveBy(5) then finds one more record,
  // returns 1 and leaves Eof True, so the line reads 2 1 True. A filter on Country DE leaves
  // customers 2 and 4, which is why FindNext after FindFirst gives 4 once and then False.
  return {
      // ------------------------------------------------------------------------------------------ TDATABASE
      {"h_db", "TDATABASE.CLOSE", X, "TDatabase", "Database1.Open; Database1.Close; Print(Database1.Connected)",
       "False\n"},
      {"h_db", "TDATABASE.CLOSEDATASETS", X, "TDatabase", "Database1.CloseDataSets; Print(Table1.Active)", "False\n",
       [](L_& L, S_) { EXPECT_FALSE(L.Table1()->Active()); }},
      {"h_db", "TDATABASE.COMMIT", X, "TDatabase",
       "Database1.StartTransaction; Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Kept'; Table1.Post; "
       "Database1.Commit; Print(Database1.InTransaction)",
       "False\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Kept"); }},
      {"h_db", "TDATABASE.OPEN", X, "TDatabase", "Database1.Open; Print(Database1.Connected)", "True\n"},
      {"h_db", "TDATABASE.ROLLBACK", X, "TDatabase",
       "Database1.StartTransaction; Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Gone'; Table1.Post; "
       "Database1.Rollback",
       "", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Adams"); }},
      {"h_db", "TDATABASE.STARTTRANSACTION", X, "TDatabase", "Database1.StartTransaction; Print(Database1.InTransaction)",
       "True\n", [](L_& L, S_) { L.Get<TDatabase>("Database1")->Rollback(); }},
      Get("h_db", "TDATABASE.DATASETCOUNT", "TDatabase", "Database1",
          [](L_& L) { return IntToStr(L.Get<TDatabase>("Database1")->DataSetCount()); }),
      {"h_db", "TDATABASE.ISSQLBASED", R, "TDatabase", "Database1.Open; Print(Database1.IsSQLBased)", "False\n"},
      {"h_db", "TDATABASE.INTRANSACTION", R, "TDatabase", "Print(Database1.InTransaction)", "False\n"},
      Prop("h_db", "TDATABASE.TEMPORARY", "TDatabase", "Database1", "~",
           [](L_& L) { return Bool(L.Get<TDatabase>("Database1")->Temporary()); }),
      {"h_db", "TDATABASE.ALIASNAME", P, "TDatabase", "Database1.Close; Database1.AliasName := 'NoSuchAlias'; Print(Database1.AliasName); "
       "Database1.Open",
       "NoSuchAlias\n!EDatabaseError...", [](L_& L, S_) { EXPECT_FALSE(L.Get<TDatabase>("Database1")->Connected()); }},
      Prop("h_db", "TDATABASE.CONNECTED", "TDatabase", "Database1", "True"),
      Prop("h_db", "TDATABASE.DATABASENAME", "TDatabase", "Database1", "'Other'", {}, "Database1.Close; "),
      Prop("h_db", "TDATABASE.DRIVERNAME", "TDatabase", "Database1", "'SQLite3'", {}, "Database1.Close; "),
      Prop("h_db", "TDATABASE.KEEPCONNECTION", "TDatabase", "Database1", "~"),
      Prop("h_db", "TDATABASE.LOGINPROMPT", "TDatabase", "Database1", "~"),
      {"h_db", "TDATABASE.PARAMS", P, "TDatabase",
       "S := TStringList.Create; S.Add('USER NAME=me'); Database1.Params := S; L := Database1.Params; Print(L.Text)",
       "USER NAME=me\r\n\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDatabase>("Database1")->Params()->Values("USER NAME"), "me"); }},
      Prop("h_db", "TDATABASE.SESSIONNAME", "TDatabase", "Database1", "'Default'", {}, "Database1.Close; "),

      // ------------------------------------------------------------------------------------------- TDATASET
      {"h_db", "TDATASET.APPEND", X, "TTable", "Table1.Append; Print(Table1.State)", "3\n"},
      {"h_db", "TDATASET.CANCEL", X, "TTable",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'X'; Table1.Cancel; Print(Table1.State, FieldValue(Table1, 'Name'))",
       "1Adams\n"},
      {"h_db", "TDATASET.CHECKBROWSEMODE", X, "TTable",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Checked'; Table1.CheckBrowseMode; Print(Table1.State)", "1\n",
       [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Checked"); }},
      {"h_db", "TDATASET.CLEARFIELDS", X, "TTable", "Table1.Edit; Table1.ClearFields; Fd := Table1.FieldByName('Name'); Print(Fd.IsNull)",
       "True\n"},
      {"h_db", "TDATASET.CLOSE", X, "TTable", "Table1.Close; Print(Table1.Active)", "False\n"},
      {"h_db", "TDATASET.DELETE", X, "TTable", "Table1.Delete; Print(FieldValue(Table1, 'Name'))", "Brandt\n",
       [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT count(*) FROM customers"), "3"); }},
      {"h_db", "TDATASET.DISABLECONTROLS", X, "TTable",
       "Table1.DisableControls; Table1.Next; Print(Table1.ControlsDisabled)", "True\n",
       [](L_& L, S_) {
         // The script has moved the table to Brandt, so a control that still shows Adams proves
         // the notification was held back.
         EXPECT_EQ(L.Get<TDBEdit>("DBEdit1")->Text(), "Adams");  // the controls were not told
         // Balances the DisableControls of the script, which leaves the table with its controls
         // switched off so that the line above can look at them.
         L.Table1()->EnableControls();
       }},
      {"h_db", "TDATASET.EDIT", X, "TTable", "Table1.Edit; Print(Table1.State)", "2\n"},
      {"h_db", "TDATASET.ENABLECONTROLS", X, "TTable",
       "Table1.DisableControls; Table1.Next; Table1.EnableControls; Print(Table1.ControlsDisabled)", "False\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBEdit>("DBEdit1")->Text(), "Brandt"); }},
      {"h_db", "TDATASET.FETCHALL", X, "TTable", "Table1.FetchAll; Print(Table1.RecordCount)", "4\n"},
      {"h_db", "TDATASET.FIRST", X, "TTable", "Table1.Last; Table1.First; Print(Table1.Bof, FieldValue(Table1, 'Name'))",
       "TrueAdams\n"},
      {"h_db", "TDATASET.INSERT", X, "TTable",
       "Table1.Insert; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 9; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Ines'; Table1.Post",
       "", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 9"), "Ines"); }},
      {"h_db", "TDATASET.LAST", X, "TTable", "Table1.Last; Print(Table1.Eof, FieldValue(Table1, 'CustNo'))",
       "True4\n"},
      {"h_db", "TDATASET.NEXT", X, "TTable", "Table1.Next; Print(FieldValue(Table1, 'Name'))", "Brandt\n"},
      {"h_db", "TDATASET.OPEN", X, "TTable", "Table1.Close; Table1.Open; Print(Table1.Active)", "True\n"},
      // A taken name: the driver's message, the typed value kept in the edit.
      {"h_db", "TDATASET.POST", X, "TTable",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Brandt'; Table1.Post", "!EDBEngineError...",
       [](L_& L, S_) {
         // A failed Post must leave the table in edit state, so that a user could correct the
         // value and try again.
         EXPECT_EQ(L.Table1()->State(), dsEdit);
         // The field buffer still holds the refused name, while the next check finds the old one
         // in the database.
         EXPECT_EQ(L.Table1()->FieldByName("Name")->AsString(), "Brandt");
         EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Adams");
         // Drops the refused record explicitly, since a further Post of the same buffer would meet
         // the same duplicate name.
         L.Table1()->Cancel();
       }},
      {"h_db", "TDATASET.PRIOR", X, "TTable", "Table1.Last; Table1.Prior; Print(FieldValue(Table1, 'Name'))", "Colin\n"},
      {"h_db", "TDATASET.REFRESH", X, "TTable", "Table1.Refresh; Print(FieldValue(Table1, 'Name'))", "Renamed\n", {},
       [](L_& L) {
         // A second ODBC connection to the same file changes the name behind the back of Table1,
         // which was opened when the form loaded. The script then has to call Refresh to see
         // Renamed.
         Odbc::TConnection C("DRIVER={SQLite3};Database=" + Odbc::DriverPath(L.Shop.File()) + ";");
         C.Execute("UPDATE customers SET Name = 'Renamed' WHERE CustNo = 1");
       }},
      {"h_db", "TDATASET.UPDATECURSORPOS", X, "TTable", "Table1.Next; Table1.UpdateCursorPos; Print(FieldValue(Table1, 'CustNo'))",
       "2\n"},
      {"h_db", "TDATASET.UPDATERECORD", X, "TTable", "Table1.Edit; Table1.UpdateRecord; Print(FieldValue(Table1, 'Name'))",
       "Typed\n", {}, [](L_& L) {
         // The table must be in edit state before the control is changed. The Edit at the start of
         // the script then finds it editing already and keeps the typed text.
         L.Table1()->Edit();
         L.Get<TDBEdit>("DBEdit1")->SetText("Typed");
         // Setting the text from code does not count as typing. Marking the link as modified does
         // what a keystroke would; a VCL field link writes its control's text to the field on
         // UpdateRecord only when it is marked so.
         L.Get<TDBEdit>("DBEdit1")->DataLink()->Modified();
       }},
      {"h_db", "TDATASET.APPLYUPDATES", X, "TTable",
       "Table1.CachedUpdates := True; Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Cached'; Table1.Post; "
       "Print(Table1.UpdatesPending); Table1.ApplyUpdates; Table1.CommitUpdates; Print(Table1.UpdatesPending)",
       "True\nFalse\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Cached"); }},
      {"h_db", "TDATASET.COMMITUPDATES", X, "TTable",
       "Table1.CachedUpdates := True; Table1.Delete; Table1.ApplyUpdates; Table1.CommitUpdates; Print(Table1.UpdatesPending)",
       "False\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT count(*) FROM customers"), "3"); }},
      {"h_db", "TDATASET.CANCELUPDATES", X, "TTable",
       "Table1.CachedUpdates := True; Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Dropped'; Table1.Post; "
       "Table1.CancelUpdates; Print(FieldValue(Table1, 'Name'), Table1.UpdatesPending)",
       "AdamsFalse\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Adams"); }},
      {"h_db", "TDATASET.REVERTRECORD", X, "TTable",
       "Table1.CachedUpdates := True; Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Reverted'; Table1.Post; "
       "Table1.RevertRecord; Print(FieldValue(Table1, 'Name'))",
       "Adams\n"},
      // A list of values in field order; anything but a list is refused.
      {"h_db", "TDATASET.APPENDRECORD", X, "TTable",
       "Table1.AppendRecord([7, 'abc']); Print(Table1.State, FieldValue(Table1, 'Name')); Table1.AppendRecord(8)",
       "1abc\n!Exception: Invalid list argument",
       [](L_& L, S_) {
         // The list [7, 'abc'] is shorter than the record: it fills CustNo and Name, and the
         // remaining fields get no value. The record is posted at once, which the printed browse
         // state 1 shows as well.
         EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 7"), "abc");
         // The plain number 8 is refused before a record is written, so the failing call leaves no
         // trace in the table.
         EXPECT_EQ(Shell(L, "SELECT count(*) FROM customers WHERE CustNo = 8"), "0");
       }},
      {"h_db", "TDATASET.INSERTRECORD", X, "TTable",
       "Table1.InsertRecord([6, 'Ida', 'FR']); Print(FieldValue(Table1, 'Country')); Table1.InsertRecord('x')",
       "FR\n!Exception: Invalid list argument",
       [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name, Country FROM customers WHERE CustNo = 6"), "Ida|FR"); }},
      {"h_db", "TDATASET.GETFIELDNAMES", X, "TTable",
       "S := TStringList.Create; Table1.GetFieldNames(S); Print(S.CommaText); Table1.GetFieldNames(Table2)",
       "CustNo,Name,Country,Balance,Since\n!EInvalidCast...",
       {}},
      {"h_db", "TDATASET.CONTROLSDISABLED", F, "TTable",
       "Print(Table1.ControlsDisabled); Table1.DisableControls; Print(Table1.ControlsDisabled); Table1.EnableControls",
       "False\nTrue\n"},
      {"h_db", "TDATASET.FIELDBYNAME", F, "TTable",
       "Fd := Table1.FieldByName('name'); Print(Fd.FieldName); Fd := Table1.FieldByName('Nothing')",
       "Name\n!EDatabaseError: Table1: Field 'Nothing' not found"},
      {"h_db", "TDATASET.FINDFIELD", F, "TTable",
       "Fd := Table1.FindField('Country'); Print(Fd.FieldName); Fd := Table1.FindField('Nothing'); Print(Fd = nil)",
       "Country\nTrue\n"},
      {"h_db", "TDATASET.FINDFIRST", F, "TTable",
       "Table1.Filter := 'Country = ''DE'''; Table1.Filtered := True; Print(Table1.FindFirst, FieldValue(Table1, 'Name'))", "TrueBrandt\n"},
      {"h_db", "TDATASET.FINDLAST", F, "TTable",
       "Table1.Filter := 'Country = ''DE'''; Table1.Filtered := True; Print(Table1.FindLast, FieldValue(Table1, 'CustNo'))", "True4\n"},
      {"h_db", "TDATASET.FINDNEXT", F, "TTable",
       "Table1.Filter := 'Country = ''DE'''; Table1.Filtered := True; Table1.FindFirst; Print(Table1.FindNext, FieldValue(Table1, 'CustNo')); "
       "Print(Table1.FindNext)",
       "True4\nFalse\n"},
      {"h_db", "TDATASET.FINDPRIOR", F, "TTable",
       "Table1.Filter := 'Country = ''DE'''; Table1.Filtered := True; Table1.Last; Print(Table1.FindPrior, FieldValue(Table1, 'CustNo'))",
       "True2\n"},
      // One key value plain or as a one-element list, several as a list; the third argument never matters.
      {"h_db", "TDATASET.LOCATE", F, "TTable",
       "Print(Table1.Locate('Name', 'Colin', 0), FieldValue(Table1, 'CustNo')); "
       "Print(Table1.Locate('Name', ['Brandt'], True), FieldValue(Table1, 'CustNo')); "
       "Print(Table1.Locate('Country;Name', ['DE', 'Zoë'], 'x'), FieldValue(Table1, 'CustNo')); "
       "Print(Table1.Locate('Name', 'colin', 1), FieldValue(Table1, 'CustNo'))",
       "True3\nTrue2\nTrue4\nFalse4\n"},
      {"h_db", "TDATASET.LOOKUP", F, "TTable",
       "Print(Table1.Lookup('CustNo', 3, 'Name')); Print(Table1.Lookup('Country;CustNo', ['DE', 2], 'Name')); "
       "Print(VarIsNull(Table1.Lookup('CustNo', 99, 'Name')), FieldValue(Table1, 'CustNo'))",
       "Colin\nBrandt\nTrue1\n"},
      {"h_db", "TDATASET.MOVEBY", F, "TTable", "Print(Table1.MoveBy(2), ' ', Table1.MoveBy(5), ' ', Table1.Eof)",
       "2 1 True\n"},
      {"h_db", "TDATASET.BOF", R, "TTable", "Print(Table1.Bof); Table1.Next; Print(Table1.Bof)", "True\nFalse\n"},
      {"h_db", "TDATASET.CANMODIFY", R, "TTable", "Print(Table1.CanModify); Table1.Close; Table1.ReadOnly := True; "
       "Table1.Open; Print(Table1.CanModify)",
       "True\nFalse\n"},
      // A table's is its master source.
      {"h_db", "TDATASET.DATASOURCE", R, "TTable", "C := Table1.DataSource; Print(C = nil); Table2.MasterSource := DataSource1; "
       "C := Table2.DataSource; Print(C.Name)",
       "True\nDataSource1\n"},
      {"h_db", "TDATASET.EOF", R, "TTable", "Print(Table1.Eof); Table1.Last; Table1.Next; Print(Table1.Eof)", "False\nTrue\n"},
      Get("h_db", "TDATASET.FIELDCOUNT", "TTable", "Table1", [](L_& L) { return IntToStr(L.Table1()->FieldCount()); }),
      {"h_db", "TDATASET.FOUND", R, "TTable", "Table1.Filter := 'Name = ''Colin'''; Table1.FindFirst; Print(Table1.Found)",
       "True\n"},
      {"h_db", "TDATASET.MODIFIED", R, "TTable",
       "Table1.Edit; Print(Table1.Modified); Fd := Table1.FieldByName('Name'); Fd.AsString := 'M'; Print(Table1.Modified); Table1.Cancel",
       "False\nTrue\n"},
      {"h_db", "TDATASET.RECORDCOUNT", R, "TTable", "Print(Table1.RecordCount)", "4\n"},
      // The state as its ordinal: inactive 0, browse 1.
      {"h_db", "TDATASET.STATE", R, "TTable", "Print(Table1.State); Table1.Close; Print(Table1.State)", "1\n0\n"},
      {"h_db", "TDATASET.UPDATESPENDING", R, "TTable",
       "Table1.CachedUpdates := True; Print(Table1.UpdatesPending); Table1.Delete; Print(Table1.UpdatesPending); "
       "Table1.CancelUpdates",
       "False\nTrue\n"},
      // A bookmark of another data set, or no bookmark at all, is refused.
      {"h_db", "TDATASET.BOOKMARK", P, "TTable",
       "Table1.Next; T := Table1.Bookmark; Table1.Last; Table1.Bookmark := T; Print(FieldValue(Table1, 'CustNo')); "
       "Table1.Bookmark := Table2.Bookmark",
       "2\n!EDatabaseError...", [](L_& L, S_) { EXPECT_EQ(L.Table1()->FieldByName("CustNo")->AsInteger(), 2); }},
      {"h_db", "TDATASET.UPDATEOBJECT", P, "TStoredProc",
       "StoredProc1.UpdateObject := UpdateSQL1; C := StoredProc1.UpdateObject; Print(C.Name)", "UpdateSQL1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TStoredProc>("StoredProc1")->UpdateObject(), L.Get("UpdateSQL1")); }},
      Prop("h_db", "TDATASET.ACTIVE", "TTable", "Table2", "False"),
      Prop("h_db", "TDATASET.CACHEDUPDATES", "TTable", "Table1", "True"),
      {"h_db", "TDATASET.FILTER", P, "TTable",
       "Table1.Filter := 'Balance > 100'; Table1.Filtered := True; Print(Table1.RecordCount, Table1.Filter); "
       "Table1.Filter := 'Balance >'",
       "1Balance > 100\n!EDatabaseError..."},
      {"h_db", "TDATASET.FILTERED", P, "TTable",
       "Table1.Filter := 'Country = ''DE'''; Table1.Filtered := True; Print(Table1.RecordCount, Table1.Filtered)", "2True\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBEdit>("DBEdit1")->Text(), "Brandt"); }},
      {"h_db", "TDBDATASET.DATABASE", R, "TTable", "C := Table1.Database; Print(C.ClassName)", "TDatabase\n"},

      // ----------------------------------------------------------------------------------------- TDATASOURCE
      {"h_db", "TDATASOURCE.EDIT", X, "TDataSource", "DataSource1.Edit; Print(Table1.State); Table1.Cancel; "
       "DataSource1.AutoEdit := False; DataSource1.Edit; Print(Table1.State)",
       "2\n1\n"},
      {"h_db", "TDATASOURCE.ISLINKEDTO", F, "TDataSource",
       "Print(DataSource1.IsLinkedTo(Query1), DataSource2.IsLinkedTo(Query1), DataSource1.IsLinkedTo(Table1))", "TrueFalseFalse\n"},
      Prop("h_db", "TDATASOURCE.AUTOEDIT", "TDataSource", "DataSource1", "~"),
      {"h_db", "TDATASOURCE.DATASET", P, "TDataSource", "DataSource1.DataSet := Table2; C := DataSource1.DataSet; Print(C.Name)",
       "Table2\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TDBEdit>("DBEdit1")->Text(), "Germany"); }},
      Prop("h_db", "TDATASOURCE.ENABLED", "TDataSource", "DataSource1", "~"),

      // ---------------------------------------------------------------------------------------------- TFIELD
      {"h_db", "TFIELD.CLEAR", X, "TStringField", "Table1.Edit; Fd := Table1.FieldByName('Country'); Fd.Clear; Print(Fd.IsNull)",
       "True\n"},
      {"h_db", "TFIELD.FOCUSCONTROL", X, "TStringField", "Fd := Table1.FieldByName('Name'); Fd.FocusControl", "",
       [](L_& L, S_) {  // a control showing the field: the edit or the memo
         // DBEdit1, DBText1 and DBMemo1 all show Name, but a TDBText has no window and cannot be
         // the active control. Which of the other two is linked first is left open.
         TWinControl* Active = L.Form->ActiveControl();
         EXPECT_TRUE(Active == L.Get("DBEdit1") || Active == L.Get("DBMemo1"));
       }},
      {"h_db", "TFIELD.CANMODIFY", R, "TStringField", "Fd := Table1.FieldByName('Name'); Print(Fd.CanModify); "
       "Fd.ReadOnly := True; Print(Fd.CanModify)",
       "True\nFalse\n"},
      {"h_db", "TFIELD.DATASET", R, "TStringField", "Fd := Table2.FieldByName('Name'); C := Fd.DataSet; Print(C.Name)", "Table2\n"},
      {"h_db", "TFIELD.DATASIZE", R, "TIntegerField", "Fd := Table1.FieldByName('CustNo'); Print(Fd.DataSize)", "4\n"},
      {"h_db", "TFIELD.DISPLAYNAME", R, "TStringField",
       "Fd := Table1.FieldByName('Name'); Print(Fd.DisplayName); Fd.DisplayLabel := 'Customer'; Print(Fd.DisplayName)",
       "Name\nCustomer\n"},
      {"h_db", "TFIELD.DISPLAYTEXT", R, "TStringField", "Fd := Table1.FieldByName('Name'); Print(Fd.DisplayText)", "Adams\n"},
      {"h_db", "TFIELD.FIELDNO", R, "TStringField", "Fd := Table1.FieldByName('Country'); Print(Fd.FieldNo)", "3\n"},
      {"h_db", "TFIELD.ISINDEXFIELD", R, "TIntegerField",
       "Fd := Table1.FieldByName('CustNo'); Print(Fd.IsIndexField); Fd := Table1.FieldByName('Name'); Print(Fd.IsIndexField)",
       "True\nFalse\n"},
      {"h_db", "TFIELD.ISNULL", R, "TDateField",
       "Table1.Locate('CustNo', 3, 0); Fd := Table1.FieldByName('Since'); Print(Fd.IsNull); Table1.First; Print(Fd.IsNull)",
       "True\nFalse\n"},
      {"h_db", "TFIELD.OLDVALUE", R, "TStringField",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'New'; Print(Fd.OldValue, ' ', Fd.NewValue); Table1.Cancel",
       "Adams New\n"},
      {"h_db", "TFIELD.ASBOOLEAN", P, "TIntegerField",
       "Table1.Edit; Fd := Table1.FieldByName('CustNo'); Print(Fd.AsBoolean); Fd := Table1.FieldByName('Since'); "
       "Print(Fd.AsBoolean)",
       "!EDatabaseError: Cannot access field 'CustNo' as type Boolean"},
      {"h_db", "TFIELD.ASCURRENCY", P, "TBCDField",
       "Table1.Edit; Fd := Table1.FieldByName('Balance'); Fd.AsCurrency := 12.3456; Print(Fd.AsCurrency); Table1.Post",
       "12.3456\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Balance FROM customers WHERE CustNo = 1"), "12.3456"); }},
      {"h_db", "TFIELD.ASDATETIME", P, "TDateField",
       "Table1.Edit; Fd := Table1.FieldByName('Since'); Fd.AsDateTime := EncodeDate(2024, 2, 29); Print(FormatDateTime('yyyy-mm-dd', Fd.AsDateTime)); Table1.Post",
       "2024-02-29\n",
       [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Since FROM customers WHERE CustNo = 1").substr(0, 10), "2024-02-29"); }},
      {"h_db", "TFIELD.ASFLOAT", P, "TBCDField", "Table1.Edit; Fd := Table1.FieldByName('Balance'); Fd.AsFloat := 2.5; Print(Fd.AsFloat)",
       "2.5\n"},
      // A string field's AsInteger parses its text.
      {"h_db", "TFIELD.ASINTEGER", P, "TStringField",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsInteger := 42; Print(Fd.AsString, ' ', Fd.AsInteger + 1)", "42 43\n"},
      {"h_db", "TFIELD.ASSTRING", P, "TIntegerField",
       "Table1.Edit; Fd := Table1.FieldByName('CustNo'); Fd.AsString := '12'; Print(Fd.AsInteger); Fd.AsString := 'x'",
       "12\n!EDatabaseError..."},
      {"h_db", "TFIELD.ASVARIANT", P, "TStringField",
       "Table1.Edit; Fd := Table1.FieldByName('Country'); Fd.AsVariant := 'FR'; Print(Fd.AsVariant); Fd := Table1.FieldByName('CustNo'); "
       "Fd.AsVariant := '12'; Print(Fd.AsVariant + 1)",
       "FR\n13\n"},
      {"h_db", "TFIELD.EDITMASK", P, "TStringField", "Fd := Table1.FieldByName('Country'); Fd.EditMask := '>LL;0;_'; Print(Fd.EditMask)",
       ">LL;0;_\n", [](L_& L, S_) { EXPECT_EQ(L.Table1()->FieldByName("Country")->EditMask(), ">LL;0;_"); }},
      {"h_db", "TFIELD.SIZE", P, "TStringField", "Fd := Table1.FieldByName('Country'); Print(Fd.Size)", "2\n"},
      {"h_db", "TFIELD.TEXT", P, "TStringField",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.Text := 'Texted'; Print(Fd.Text); Table1.Post", "Texted\n",
       [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Texted"); }},
      {"h_db", "TFIELD.VALUE", P, "TIntegerField",
       "Table1.Edit; Fd := Table1.FieldByName('CustNo'); Fd.Value := 11; Print(Fd.Value + 1); Table1.Post", "12\n",
       [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 11"), "Adams"); }},
      {"h_db", "TFIELD.NEWVALUE", P, "TStringField",
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.NewValue := 'Newer'; Print(Fd.NewValue, ' ', Fd.OldValue)",
       "Newer Adams\n"},
      {"h_db", "TFIELD.CALCULATED", P, "TStringField",
       "Fd := Table1.FieldByName('Name'); Print(Fd.Calculated); Fd := Table3Name; Fd.Calculated := True; Print(Fd.Calculated)",
       "False\nTrue\n"},
      {"h_db", "TFIELD.DISPLAYLABEL", P, "TStringField", "Fd := Table1.FieldByName('Name'); Fd.DisplayLabel := 'Who'; Print(Fd.DisplayLabel)",
       "Who\n", [](L_& L, S_) { EXPECT_EQ(L.Table1()->FieldByName("Name")->DisplayLabel(), "Who"); }},
      {"h_db", "TFIELD.DISPLAYWIDTH", P, "TStringField", "Fd := Table1.FieldByName('Name'); Fd.DisplayWidth := 7; Print(Fd.DisplayWidth)",
       "7\n", [](L_& L, S_) { EXPECT_EQ(L.Table1()->FieldByName("Name")->DisplayWidth(), 7); }},
      {"h_db", "TFIELD.FIELDNAME", P, "TStringField", "Fd := Table3Name; Fd.FieldName := 'Extra'; Print(Fd.FieldName)",
       "Extra\n"},
      {"h_db", "TFIELD.INDEX", P, "TStringField", "Fd := Table1.FieldByName('Country'); Fd.Index := 0; Print(Fd.Index)", "0\n",
       [](L_& L, S_) { EXPECT_EQ(L.Table1()->Fields()->Fields(0)->FieldName(), "Country"); }},
      {"h_db", "TFIELD.LOOKUP", P, "TStringField", "Fd := Table3Name; Fd.Lookup := True; Print(Fd.Lookup, Fd.Calculated)",
       "TrueFalse\n"},
      {"h_db", "TFIELD.LOOKUPDATASET", P, "TStringField",
       "Fd := Table3Name; Fd.LookupDataSet := Table2; C := Fd.LookupDataSet; Print(C.Name)", "Table2\n"},
      {"h_db", "TFIELD.LOOKUPKEYFIELDS", P, "TStringField",
       "Fd := Table3Name; Fd.LookupKeyFields := 'Code'; Print(Fd.LookupKeyFields)", "Code\n"},
      {"h_db", "TFIELD.LOOKUPRESULTFIELD", P, "TStringField",
       "Fd := Table3Name; Fd.LookupResultField := 'Name'; Print(Fd.LookupResultField)", "Name\n"},
      {"h_db", "TFIELD.KEYFIELDS", P, "TStringField", "Fd := Table3Name; Fd.KeyFields := 'Country'; Print(Fd.KeyFields)",
       "Country\n"},
      {"h_db", "TFIELD.READONLY", P, "TStringField",
       "Fd := Table1.FieldByName('Name'); Fd.ReadOnly := True; Print(Fd.ReadOnly); Table1.Edit; Fd.AsString := 'No'",
       "True\n!EDatabaseError..."},
      {"h_db", "TFIELD.REQUIRED", P, "TStringField",
       "Fd := Table1.FieldByName('Country'); Fd.Required := True; Table1.Edit; Fd.Clear; Table1.Post",
       "!EDatabaseError: Field 'Country' must have a value"},
      {"h_db", "TFIELD.VISIBLE", P, "TStringField", "Fd := Table1.FieldByName('Since'); Fd.Visible := False; Print(Fd.Visible)",
       "False\n", [](L_& L, S_) { EXPECT_FALSE(L.Table1()->FieldByName("Since")->Visible()); }},
  };
}

// Rows for h_dbtab: query, table, update SQL, batch move and parameters. Customer 1 has two
// orders, customer 2 none and customer 3 one, and the record counts of Query1 and Orders1 follow
// from that. A value given to Query1's parameter by the script wins over the master record: with 3
// assigned, Open finds one order although Table1 still stands on customer 1.
std::vector<TRow> DbTableRows()
{
  using L_ = TLive;
  using S_ = const String&;
  // Copied into the effects that use it, because they run after this function has returned.
  auto Q = [](L_& L) { return L.Get<TQuery>("Query1"); };
  // Range ends are inclusive: SetRange([2], [4]) keeps three customers, and moving the start of 1
  // to 3 up to 3 leaves one. A failed GotoKey or FindKey leaves the record where it was, so the
  // name after False repeats the one before. In the key violation row Table1 is appended to
  // Table3, and both are the customers table, so the four records collide with themselves and are
  // counted as 4.
  return {
      // --------------------------------------------------------------------------------------------- TQUERY
      {"h_dbtab", "TQUERY.EXECSQL", X, "TQuery",
       "L := Query1.SQL; L.Text := 'UPDATE customers SET Country = :C WHERE CustNo < 3'; Query1.DataSource := nil; "
       "Pa := Query1.ParamByName('C'); Pa.AsString := 'FR'; Query1.ExecSQL; Print(Query1.RowsAffected)",
       "2\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT count(*) FROM customers WHERE Country = 'FR'"), "3"); }},
      {"h_dbtab", "TQUERY.PREPARE", X, "TQuery", "Query1.Prepare; Print(Query1.Prepared)", "True\n"},
      {"h_dbtab", "TQUERY.UNPREPARE", X, "TQuery", "Query1.Prepare; Query1.UnPrepare; Print(Query1.Prepared)", "False\n"},
      {"h_dbtab", "TQUERY.PARAMBYNAME", F, "TQuery",
       "Pa := Query1.ParamByName('custno'); Print(Pa.Name); Pa := Query1.ParamByName('none')",
       "CustNo\n!EDatabaseError: Parameter 'none' not found"},
      Create("h_dbtab", "TQUERY.CREATE", "TQuery"),
      {"h_dbtab", "TQUERY.PARAMS", F, "TQuery", "Pa := Query1.Params(0); Print(Pa.Name); Pa := Query1.Params(1)",
       "CustNo\n!EListError..."},
      {"h_dbtab", "TQUERY.ROWSAFFECTED", R, "TQuery",
       "Query1.DataSource := nil; L := Query1.SQL; L.Text := 'DELETE FROM orders'; Query1.ExecSQL; Print(Query1.RowsAffected)", "3\n"},
      {"h_dbtab", "TQUERY.PARAMCOUNT", R, "TQuery", "Print(Query1.ParamCount); L := Query1.SQL; L.Text := 'SELECT * FROM orders'; "
       "Print(Query1.ParamCount)",
       "1\n0\n"},
      {"h_dbtab", "TQUERY.LOCAL", R, "TQuery", "Query1.Open; Print(Query1.Local)", "True\n"},
      {"h_dbtab", "TQUERY.TEXT", R, "TQuery", "Print(Query1.Text)", "*",
       [=](L_& L, S_ Printed) { EXPECT_EQ(Printed, Q(L)->Text() + "\n"); EXPECT_NE(Printed.find("orders"), String::npos); }},
      Prop("h_dbtab", "TQUERY.PARAMCHECK", "TQuery", "Query1", "~"),
      Prop("h_dbtab", "TQUERY.REQUESTLIVE", "TQuery", "Query1", "~"),
      Prop("h_dbtab", "TQUERY.PREPARED", "TQuery", "Query1", "True",
           [](L_& L) { return Bool(L.Get<TQuery>("Query1")->Prepared()); }),
      Prop("h_dbtab", "TQUERY.CONSTRAINED", "TQuery", "Query1", "~"),
      // The detail follows its master: moving the customers refills the orders.
      {"h_dbtab", "TQUERY.DATASOURCE", P, "TQuery",
       "Query1.DataSource := DataSource1; Query1.Open; Print(Query1.RecordCount); Table1.Next; Print(Query1.RecordCount); "
       "C := Query1.DataSource; Print(C.Name)",
       "2\n0\nDataSource1\n"},
      {"h_dbtab", "TQUERY.UPDATEOBJECT", P, "TQuery", "Query1.UpdateObject := UpdateSQL1; C := Query1.UpdateObject; Print(C.Name)",
       "UpdateSQL1\n"},
      Prop("h_dbtab", "TQUERY.UNIDIRECTIONAL", "TQuery", "Query1", "~"),
      Prop("h_dbtab", "TQUERY.UPDATEMODE", "TQuery", "Query1", "upWhereKeyOnly",
           [](L_& L) { return IntToStr(Integer(L.Get<TQuery>("Query1")->UpdateMode())); }),
      {"h_dbtab", "TQUERY.SQL", P, "TQuery",
       "S := TStringList.Create; S.Add('SELECT Name FROM customers'); Query1.SQL := S; Query1.Open; Print(Query1.FieldCount)",
       "1\n", [=](L_& L, S_) { EXPECT_EQ(Q(L)->SQL()->Strings(0), "SELECT Name FROM customers"); }},

      // --------------------------------------------------------------------------------------------- TTABLE
      {"h_dbtab", "TTABLE.APPLYRANGE", X, "TTable",
       "Table1.SetRangeStart; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 2; Table1.SetRangeEnd; "
       "Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 3; Table1.ApplyRange; Print(Table1.RecordCount)",
       "2\n"},
      {"h_dbtab", "TTABLE.CANCELRANGE", X, "TTable", "Table1.SetRange([2], [2]); Print(Table1.RecordCount); Table1.CancelRange; "
       "Print(Table1.RecordCount)",
       "1\n4\n"},
      {"h_dbtab", "TTABLE.EDITKEY", X, "TTable",
       "Table1.SetKey; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 3; Table1.GotoKey; Table1.EditKey; Print(Table1.State, "
       "FieldValue(Table1, 'CustNo')); Table1.Cancel",
       "43\n"},
      {"h_dbtab", "TTABLE.EDITRANGEEND", X, "TTable",
       "Table1.SetRange([1], [2]); Table1.EditRangeEnd; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 3; Table1.ApplyRange; "
       "Print(Table1.RecordCount)",
       "3\n"},
      {"h_dbtab", "TTABLE.EDITRANGESTART", X, "TTable",
       "Table1.SetRange([1], [3]); Table1.EditRangeStart; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 3; Table1.ApplyRange; "
       "Print(Table1.RecordCount)",
       "1\n"},
      {"h_dbtab", "TTABLE.GOTONEAREST", X, "TTable",
       "Table1.SetKey; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 3; Table1.GotoNearest; Print(FieldValue(Table1, 'Name'))",
       "Colin\n"},
      {"h_dbtab", "TTABLE.SETRANGEEND", X, "TTable",
       "Table1.SetRangeStart; Table1.SetRangeEnd; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 1; Table1.ApplyRange; "
       "Print(Table1.RecordCount)",
       "1\n"},
      {"h_dbtab", "TTABLE.SETRANGESTART", X, "TTable",
       "Table1.SetRangeStart; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 4; Table1.ApplyRange; Print(Table1.RecordCount)", "1\n"},
      {"h_dbtab", "TTABLE.SETKEY", X, "TTable", "Table1.SetKey; Print(Table1.State)", "4\n"},
      {"h_dbtab", "TTABLE.GOTOCURRENT", X, "TTable",
       "Table3.Open; Table1.Last; Table3.GotoCurrent(Table1); Print(FieldValue(Table3, 'Name')); Table3.GotoCurrent(Query1)",
       "Zoë\n!EInvalidCast..."},
      {"h_dbtab", "TTABLE.GETINDEXNAMES", X, "TTable", "S := TStringList.Create; Table1.GetIndexNames(S); Print(S.Count > 0)",
       "True\n"},
      {"h_dbtab", "TTABLE.FINDNEAREST", X, "TTable", "Table1.FindNearest([3]); Print(FieldValue(Table1, 'Name')); "
       "Table1.FindNearest([99]); Print(Table1.Eof or (FieldValue(Table1, 'CustNo') = 4))",
       "Colin\nTrue\n"},
      {"h_dbtab", "TTABLE.SETRANGE", X, "TTable", "Table1.SetRange([2], [4]); Print(Table1.RecordCount, ' ', "
       "FieldValue(Table1, 'Name'))",
       "3 Brandt\n"},
      Create("h_dbtab", "TTABLE.CREATE", "TTable"),
      {"h_dbtab", "TTABLE.BATCHMOVE", F, "TTable",
       "Print(Copied1.BatchMove(Table2, batCopy))",
       "3\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT count(*) FROM copied"), "3"); }},
      {"h_dbtab", "TTABLE.GOTOKEY", F, "TTable",
       "Table1.SetKey; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 2; Print(Table1.GotoKey, FieldValue(Table1, 'Name')); "
       "Table1.SetKey; Fd := Table1.FieldByName('CustNo'); Fd.AsInteger := 9; Print(Table1.GotoKey, FieldValue(Table1, 'Name'))",
       "TrueBrandt\nFalseBrandt\n"},
      // Found, it moves there; not found, it stays.
      {"h_dbtab", "TTABLE.FINDKEY", F, "TTable",
       "Print(Table1.FindKey([3]), FieldValue(Table1, 'Name')); Print(Table1.FindKey([7]), FieldValue(Table1, 'Name'))",
       "TrueColin\nFalseColin\n"},
      Prop("h_dbtab", "TTABLE.KEYEXCLUSIVE", "TTable", "Table1", "~", [](L_& L) { return Bool(L.Table1()->KeyExclusive()); }),
      {"h_dbtab", "TTABLE.KEYFIELDCOUNT", P, "TTable", "Table1.KeyFieldCount := 1; Print(Table1.KeyFieldCount)", "1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Table1()->KeyFieldCount(), 1); }},
      {"h_dbtab", "TTABLE.READONLY", P, "TTable", "Table1.Close; Table1.ReadOnly := True; Table1.Open; Print(Table1.ReadOnly); Table1.Edit",
       "True\n!EDatabaseError..."},
      {"h_dbtab", "TTABLE.TABLENAME", P, "TTable", "Table2.Close; Table2.TableName := 'orders'; Table2.Open; Print(Table2.TableName, ' ', Table2.RecordCount)",
       "orders 3\n"},
      {"h_dbtab", "TTABLE.MASTERFIELDS", P, "TTable",
       "Orders1.IndexFieldNames := 'CustNo'; Orders1.MasterSource := DataSource1; Orders1.MasterFields := 'CustNo'; Orders1.Open; "
       "Print(Orders1.MasterFields, ' ', Orders1.RecordCount); Table1.Locate('CustNo', 3, 0); Print(Orders1.RecordCount)",
       "CustNo 2\n1\n"},
      Prop("h_dbtab", "TTABLE.UPDATEMODE", "TTable", "Table1", "upWhereChanged",
           [](L_& L) { return IntToStr(Integer(L.Table1()->UpdateMode())); }),
      {"h_dbtab", "TTABLE.UPDATEOBJECT", P, "TTable", "Table2.UpdateObject := UpdateSQL1; C := Table2.UpdateObject; Print(C.Name)",
       "UpdateSQL1\n"},
      {"h_dbtab", "TTABLE.MASTERSOURCE", P, "TTable", "Table2.MasterSource := DataSource2", "!EDatabaseError...", {}},
      {"h_dbtab", "TTABLE.INDEXNAME", P, "TTable", "Table1.IndexName := ''; Print('[', Table1.IndexName, ']')", "[]\n"},
      {"h_dbtab", "TTABLE.INDEXFIELDNAMES", P, "TTable", "Table1.IndexFieldNames := 'Name'; Table1.Last; "
       "Print(Table1.IndexFieldNames, ' ', FieldValue(Table1, 'Name'))",
       "Name Zoë\n"},

      // ------------------------------------------------------------------------------------------ TUPDATESQL
      {"h_dbtab", "TUPDATESQL.APPLY", X, "TUpdateSQL",
       "UpdateSQL1.DataSet := Table1; L := UpdateSQL1.ModifySQL; L.Text := 'UPDATE customers SET Name = :Name WHERE CustNo = :OLD_CustNo'; "
       "Table1.Edit; Fd := Table1.FieldByName('Name'); Fd.AsString := 'Applied'; UpdateSQL1.Apply(ukModify); Table1.Cancel",
       "", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM customers WHERE CustNo = 1"), "Applied"); }},
      {"h_dbtab", "TUPDATESQL.EXECSQL", X, "TUpdateSQL",
       "UpdateSQL1.DataSet := Table1; L := UpdateSQL1.DeleteSQL; L.Text := 'DELETE FROM customers WHERE CustNo = :OLD_CustNo'; "
       "UpdateSQL1.SetParams(ukDelete); UpdateSQL1.ExecSQL(ukDelete)",
       "", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT count(*) FROM customers WHERE CustNo = 1"), "0"); }},
      {"h_dbtab", "TUPDATESQL.SETPARAMS", X, "TUpdateSQL",
       "UpdateSQL1.DataSet := Table1; L := UpdateSQL1.InsertSQL; L.Text := 'INSERT INTO countries VALUES (:Code, :Name)'; "
       "UpdateSQL1.SetParams(ukInsert); UpdateSQL1.SetParams(7)",
       "!ERangeError..."},
      Create("h_dbtab", "TUPDATESQL.CREATE", "TUpdateSQL"),
      {"h_dbtab", "TUPDATESQL.DATASET", P, "TUpdateSQL", "UpdateSQL1.DataSet := Query1; C := UpdateSQL1.DataSet; Print(C.Name)",
       "Query1\n"},
      {"h_dbtab", "TUPDATESQL.MODIFYSQL", P, "TUpdateSQL",
       "S := TStringList.Create; S.Add('UPDATE x'); UpdateSQL1.ModifySQL := S; L := UpdateSQL1.ModifySQL; Print(L.Text)", "UPDATE x\r\n\n"},
      {"h_dbtab", "TUPDATESQL.INSERTSQL", P, "TUpdateSQL",
       "S := TStringList.Create; S.Add('INSERT x'); UpdateSQL1.InsertSQL := S; L := UpdateSQL1.InsertSQL; Print(L.Count)", "1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TUpdateSQL>("UpdateSQL1")->InsertSQL()->Strings(0), "INSERT x"); }},
      {"h_dbtab", "TUPDATESQL.DELETESQL", P, "TUpdateSQL",
       "S := TStringList.Create; S.Add('DELETE x'); UpdateSQL1.DeleteSQL := S; L := UpdateSQL1.DeleteSQL; Print(L.Count)", "1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TUpdateSQL>("UpdateSQL1")->DeleteSQL()->Strings(0), "DELETE x"); }},

      // ----------------------------------------------------------------------------------------- TBATCHMOVE
      {"h_dbtab", "TBATCHMOVE.EXECUTE", X, "TBatchMove",
       "BatchMove1.Source := Table1; BatchMove1.Destination := Copied1; BatchMove1.Mode := batCopy; BatchMove1.Execute; "
       "Print(BatchMove1.MovedCount)",
       "4\n", [](L_& L, S_) { EXPECT_EQ(Shell(L, "SELECT Name FROM copied WHERE CustNo = 3"), "Colin"); }},
      Create("h_dbtab", "TBATCHMOVE.CREATE", "TBatchMove"),
      {"h_dbtab", "TBATCHMOVE.CHANGEDCOUNT", R, "TBatchMove", "Print(BatchMove1.ChangedCount)", "0\n"},
      {"h_dbtab", "TBATCHMOVE.KEYVIOLCOUNT", R, "TBatchMove",
       "BatchMove1.Source := Table1; BatchMove1.Destination := Table3; BatchMove1.Mode := batAppend; "
       "BatchMove1.AbortOnKeyViol := False; BatchMove1.KeyViolTableName := 'keyviol'; BatchMove1.Execute; "
       "Print(BatchMove1.KeyViolCount)",
       "4\n"},
      {"h_dbtab", "TBATCHMOVE.MOVEDCOUNT", R, "TBatchMove", "Print(BatchMove1.MovedCount)", "0\n"},
      {"h_dbtab", "TBATCHMOVE.PROBLEMCOUNT", R, "TBatchMove", "Print(BatchMove1.ProblemCount)", "0\n"},
      Prop("h_dbtab", "TBATCHMOVE.ABORTONKEYVIOL", "TBatchMove", "BatchMove1", "~"),
      Prop("h_dbtab", "TBATCHMOVE.ABORTONPROBLEM", "TBatchMove", "BatchMove1", "~"),
      Prop("h_dbtab", "TBATCHMOVE.COMMITCOUNT", "TBatchMove", "BatchMove1", "50"),
      Prop("h_dbtab", "TBATCHMOVE.CHANGEDTABLENAME", "TBatchMove", "BatchMove1", "'changed'"),
      // A destination freed after it was set is not used by the next move.
      {"h_dbtab", "TBATCHMOVE.DESTINATION", P, "TBatchMove",
       "C := TTable.Create(Self); C.Name := 'Dest'; BatchMove1.Destination := C; C := BatchMove1.Destination; Print(C.Name); "
       "C.Free; C := BatchMove1.Destination; Print(C = nil)",
       "Dest\nTrue\n", [](L_& L, S_) { EXPECT_EQ(L.Get<TBatchMove>("BatchMove1")->Destination(), nullptr); }},
      Prop("h_dbtab", "TBATCHMOVE.KEYVIOLTABLENAME", "TBatchMove", "BatchMove1", "'kv'"),
      {"h_dbtab", "TBATCHMOVE.MAPPINGS", P, "TBatchMove",
       "S := TStringList.Create; S.Add('Code=Code'); BatchMove1.Mappings := S; L := BatchMove1.Mappings; Print(L.Count)", "1\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TBatchMove>("BatchMove1")->Mappings()->Strings(0), "Code=Code"); }},
      Prop("h_dbtab", "TBATCHMOVE.MODE", "TBatchMove", "BatchMove1", "batAppendUpdate",
           [](L_& L) { return IntToStr(Integer(L.Get<TBatchMove>("BatchMove1")->Mode())); }),
      Prop("h_dbtab", "TBATCHMOVE.PROBLEMTABLENAME", "TBatchMove", "BatchMove1", "'pr'"),
      Prop("h_dbtab", "TBATCHMOVE.RECORDCOUNT", "TBatchMove", "BatchMove1", "9"),
      Prop("h_dbtab", "TBATCHMOVE.SOURCE", "TBatchMove", "BatchMove1", "Query1"),
      Prop("h_dbtab", "TBATCHMOVE.TRANSLITERATE", "TBatchMove", "BatchMove1", "~"),

      // ---------------------------------------------------------------------------------------------- TPARAM
      {"h_dbtab", "TPARAM.CLEAR", X, "TParam", "Pa := Query1.Params(0); Pa.AsInteger := 3; Pa.Clear; Print(Pa.IsNull)", "True\n"},
      {"h_dbtab", "TPARAM.ASSIGN", X, "TParam",
       "Ps := TParams.Create; Pb := Ps.CreateParam(ftString, 'P', ptInput); Pb.AsString := 'v'; Pa := Query1.Params(0); "
       "Pa.Assign(Pb); Print(Pa.AsString, ' ', Pa.Name)",
       "v P\n"},
      {"h_dbtab", "TPARAM.ASSIGNFIELD", X, "TParam",
       "Pa := Query1.Params(0); Pa.AssignField(Table1.FieldByName('Name')); Print(Pa.Name, ' ', Pa.AsString, ' ', Pa.DataType)",
       "Name Adams 1\n"},
      {"h_dbtab", "TPARAM.ASSIGNFIELDVALUE", X, "TParam",
       "Pa := Query1.Params(0); Pa.AssignFieldValue(Table1.FieldByName('CustNo'), 3); Print(Pa.AsInteger, ' ', Pa.DataType)",
       "3 3\n"},
      // Through the class name: a new parameter of the list given (the list grows), never the object it is called on.
      {"h_dbtab", "TPARAM.CREATE", F, "TParam",
       "Ps := TParams.Create; Pa := TParam.Create(Ps, ptOutput); Pa.Name := 'Out'; Print(Ps.Count, ' ', Pa.ParamType); "
       "Pb := Pa.Create(Ps, ptInput)",
       "1 2\n!EInvalidOperation..."},
      {"h_dbtab", "TPARAM.GETDATASIZE", F, "TParam", "Pa := Query1.Params(0); Pa.AsInteger := 1; Print(Pa.GetDataSize)", "4\n"},
      {"h_dbtab", "TPARAM.ISNULL", R, "TParam", "Pa := Query1.Params(0); Print(Pa.IsNull); Pa.AsString := 'x'; Print(Pa.IsNull)",
       "True\nFalse\n"},
      {"h_dbtab", "TPARAM.ASBCD", P, "TParam", "Pa := Query1.Params(0); Pa.AsBCD := 1.23456; Print(Pa.AsBCD, ' ', Pa.DataType)",
       "1.2346 8\n"},
      {"h_dbtab", "TPARAM.ASBOOLEAN", P, "TParam", "Pa := Query1.Params(0); Pa.AsBoolean := True; Print(Pa.AsBoolean, ' ', Pa.DataType)",
       "True 5\n"},
      {"h_dbtab", "TPARAM.ASCURRENCY", P, "TParam", "Pa := Query1.Params(0); Pa.AsCurrency := 2.5; Print(Pa.AsCurrency, ' ', Pa.DataType)",
       "2.5 7\n"},
      {"h_dbtab", "TPARAM.ASDATE", P, "TParam",
       "Pa := Query1.Params(0); Pa.AsDate := EncodeDate(2020, 5, 6); Print(FormatDateTime('yyyy-mm-dd', Pa.AsDate), ' ', Pa.DataType)",
       "2020-05-06 9\n"},
      {"h_dbtab", "TPARAM.ASDATETIME", P, "TParam",
       "Pa := Query1.Params(0); Pa.AsDateTime := EncodeDate(2020, 5, 6) + 0.5; "
       "Print(FormatDateTime('yyyy-mm-dd hh:nn', Pa.AsDateTime), ' ', Pa.DataType)",
       "2020-05-06 12:00 11\n"},
      {"h_dbtab", "TPARAM.ASFLOAT", P, "TParam", "Pa := Query1.Params(0); Pa.AsFloat := 0.25; Print(Pa.AsFloat, ' ', Pa.DataType)",
       "0.25 6\n"},
      {"h_dbtab", "TPARAM.ASINTEGER", P, "TParam", "Pa := Query1.Params(0); Pa.AsInteger := 3; Query1.Open; Print(Query1.RecordCount)",
       "1\n"},
      {"h_dbtab", "TPARAM.ASSMALLINT", P, "TParam", "Pa := Query1.Params(0); Pa.AsSmallInt := -5; Print(Pa.AsSmallInt, ' ', Pa.DataType)",
       "-5 2\n"},
      {"h_dbtab", "TPARAM.ASSTRING", P, "TParam", "Pa := Query1.Params(0); Pa.AsString := '1'; Print(Pa.AsString, ' ', Pa.DataType)",
       "1 1\n"},
      {"h_dbtab", "TPARAM.ASTIME", P, "TParam",
       "Pa := Query1.Params(0); Pa.AsTime := 0.75; Print(FormatDateTime('hh:nn', Pa.AsTime), ' ', Pa.DataType)", "18:00 10\n"},
      {"h_dbtab", "TPARAM.ASWORD", P, "TParam", "Pa := Query1.Params(0); Pa.AsWord := 65535; Print(Pa.AsWord, ' ', Pa.DataType)",
       "65535 4\n"},
      {"h_dbtab", "TPARAM.BOUND", P, "TParam", "Pa := Query1.Params(0); Pa.Bound := True; Print(Pa.Bound)", "True\n"},
      {"h_dbtab", "TPARAM.DATATYPE", P, "TParam", "Pa := Query1.Params(0); Pa.DataType := ftInteger; Print(Pa.DataType); Pa.DataType := 99",
       "3\n!ERangeError..."},
      {"h_dbtab", "TPARAM.NAME", P, "TParam", "Pa := Query1.Params(0); Pa.Name := 'Renamed'; Pb := Query1.ParamByName('Renamed'); Print(Pb.Name)",
       "Renamed\n"},
      {"h_dbtab", "TPARAM.PARAMTYPE", P, "TParam", "Pa := Query1.Params(0); Pa.ParamType := ptInputOutput; Print(Pa.ParamType)", "3\n"},
      {"h_dbtab", "TPARAM.TEXT", P, "TParam", "Pa := Query1.Params(0); Pa.Text := '3'; Print(Pa.Text); Query1.Open; Print(Query1.RecordCount)",
       "3\n1\n"},
      {"h_dbtab", "TPARAM.VALUE", P, "TParam", "Pa := Query1.Params(0); Pa.Value := 1; Print(Pa.Value + 1); Query1.Open; "
       "Print(Query1.RecordCount)",
       "2\n2\n"},

      // --------------------------------------------------------------------------------------------- TPARAMS
      {"h_dbtab", "TPARAMS.CLEAR", X, "TParams", "Ps := TParams.Create; Ps.CreateParam(ftString, 'a', ptInput); Ps.Clear; Print(Ps.Count)",
       "0\n"},
      {"h_dbtab", "TPARAMS.ASSIGN", X, "TParams",
       "Ps := TParams.Create; Ps.CreateParam(ftString, 'a', ptInput); Ps.CreateParam(ftInteger, 'b', ptInput); "
       "Pt := TParams.Create; Pt.Assign(Ps); Print(Pt.Count, Pt.IsEqual(Ps))",
       "2True\n"},
      {"h_dbtab", "TPARAMS.ASSIGNVALUES", X, "TParams",
       "Ps := TParams.Create; Pa := Ps.CreateParam(ftInteger, 'CustNo', ptInput); Pa.AsInteger := 3; "
       "Pt := TParams.Create; Pb := Pt.CreateParam(ftInteger, 'CustNo', ptInput); Pt.AssignValues(Ps); Print(Pb.AsInteger)",
       "3\n"},
      {"h_dbtab", "TPARAMS.ADDPARAM", X, "TParams",
       "Ps := TParams.Create; Pt := TParams.Create; Pa := Pt.CreateParam(ftString, 'moved', ptInput); Ps.AddParam(Pa); "
       "Print(Ps.Count, Pt.Count); Ps.AddParam(nil)",
       "10\n!Exception: Object reference is nil: argument 1 of TPARAMS.ADDPARAM needs an object"},
      {"h_dbtab", "TPARAMS.REMOVEPARAM", X, "TParams",
       "Ps := TParams.Create; Pa := Ps.CreateParam(ftString, 'x', ptInput); Ps.RemoveParam(Pa); Print(Ps.Count)",
       "0\n"},
      {"h_dbtab", "TPARAMS.GETPARAMLIST", X, "TParams",
       "Ps := TParams.Create; Ps.CreateParam(ftString, 'a', ptInput); Ps.GetParamList(nil, 'a')",
       "!Exception: Object reference is nil: argument 1 of TPARAMS.GETPARAMLIST needs an object"},
      {"h_dbtab", "TPARAMS.CREATE", F, "TParams", "Ps := TParams.Create; Print(Ps.Count, ' ', Ps.ClassName); Pt := Ps.Create",
       "0 TParams\n!EInvalidOperation..."},
      {"h_dbtab", "TPARAMS.CREATEPARAM", F, "TParams",
       "Ps := TParams.Create; Pa := Ps.CreateParam(ftDate, 'When', ptResult); Print(Pa.Name, ' ', Pa.DataType, ' ', Pa.ParamType)",
       "When 9 4\n"},
      {"h_dbtab", "TPARAMS.COUNT", F, "TParams", "Ps := TParams.Create; Ps.CreateParam(ftString, 'a', ptInput); Print(Ps.Count)", "1\n"},
      {"h_dbtab", "TPARAMS.ISEQUAL", F, "TParams",
       "Ps := TParams.Create; Pt := TParams.Create; Print(Ps.IsEqual(Pt)); Ps.CreateParam(ftString, 'a', ptInput); Print(Ps.IsEqual(Pt))",
       "True\nFalse\n"},
      {"h_dbtab", "TPARAMS.PARAMBYNAME", F, "TParams",
       "Ps := TParams.Create; Ps.CreateParam(ftString, 'Key', ptInput); Pa := Ps.ParamByName('KEY'); Print(Pa.Name); "
       "Pa := Ps.ParamByName('other')",
       "Key\n!EDatabaseError: Parameter 'other' not found"},
  };
}

// The data-aware controls: each published property written and read back through the script, then read from
// the control's published property of the same name.
struct TControlCase {
  // Registered name of the property; Prop takes the member from it, and the class part must belong
  // to the component beside it.
  const char* Name;
  // A component of DataForm. It has to be known to ClassOfComponent too, which supplies the class
  // for the row.
  const char* Component;
  // Read by the spelling rules of Prop: quotes for a text, a lower-case start for a script
  // constant, a capital first and a digit last for a component.
  const char* Literal;  // "~": a Boolean turned over
};

// Properties that need no preparation and can be read back from the published property. Fixed
// values should differ from what the form loads, otherwise a setter without effect would pass:
// DBEdit1 starts with TabOrder 0 and is given 3, while the other controls start above 0 and are
// given 0. Members that need a prelude, a special reader or a setup belong in the Special list of
// DbControlRows.
const TControlCase ControlProps[] = {
    {"TDBEDIT.AUTOSELECT", "DBEdit1", "~"}, {"TDBEDIT.AUTOSIZE", "DBEdit1", "~"},
    {"TDBEDIT.BORDERSTYLE", "DBEdit1", "bsNone"}, {"TDBEDIT.CHARCASE", "DBEdit1", "ecUpperCase"},
    {"TDBEDIT.COLOR", "DBEdit1", "255"}, {"TDBEDIT.CTL3D", "DBEdit1", "~"},
    {"TDBEDIT.DATAFIELD", "DBEdit1", "'Country'"}, {"TDBEDIT.DATASOURCE", "DBEdit1", "DataSource2"},
    {"TDBEDIT.DRAGCURSOR", "DBEdit1", "-3"}, {"TDBEDIT.DRAGMODE", "DBEdit1", "1"},
    {"TDBEDIT.ENABLED", "DBEdit1", "~"}, {"TDBEDIT.MAXLENGTH", "DBEdit1", "7"},
    {"TDBEDIT.PARENTCOLOR", "DBEdit1", "~"}, {"TDBEDIT.PARENTCTL3D", "DBEdit1", "~"},
    {"TDBEDIT.PARENTFONT", "DBEdit1", "~"}, {"TDBEDIT.PARENTSHOWHINT", "DBEdit1", "~"},
    {"TDBEDIT.PASSWORDCHAR", "DBEdit1", "'*'"}, {"TDBEDIT.POPUPMENU", "DBEdit1", "PopupMenu1"},
    {"TDBEDIT.READONLY", "DBEdit1", "~"}, {"TDBEDIT.SHOWHINT", "DBEdit1", "~"},
    {"TDBEDIT.TABORDER", "DBEdit1", "3"}, {"TDBEDIT.TABSTOP", "DBEdit1", "~"},
    {"TDBEDIT.VISIBLE", "DBEdit1", "~"},
    {"TDBTEXT.ALIGN", "DBText1", "alBottom"}, {"TDBTEXT.ALIGNMENT", "DBText1", "taRightJustify"},
    {"TDBTEXT.AUTOSIZE", "DBText1", "~"}, {"TDBTEXT.COLOR", "DBText1", "65280"},
    {"TDBTEXT.DATAFIELD", "DBText1", "'Country'"}, {"TDBTEXT.DATASOURCE", "DBText1", "DataSource2"},
    {"TDBTEXT.DRAGCURSOR", "DBText1", "-5"}, {"TDBTEXT.DRAGMODE", "DBText1", "1"},
    {"TDBTEXT.ENABLED", "DBText1", "~"}, {"TDBTEXT.PARENTCOLOR", "DBText1", "~"},
    {"TDBTEXT.PARENTFONT", "DBText1", "~"}, {"TDBTEXT.PARENTSHOWHINT", "DBText1", "~"},
    {"TDBTEXT.POPUPMENU", "DBText1", "PopupMenu1"}, {"TDBTEXT.TRANSPARENT", "DBText1", "~"},
    {"TDBTEXT.SHOWHINT", "DBText1", "~"}, {"TDBTEXT.VISIBLE", "DBText1", "~"},
    {"TDBTEXT.WORDWRAP", "DBText1", "~"},
    {"TDBCHECKBOX.ALIGNMENT", "DBCheckBox1", "taLeftJustify"}, {"TDBCHECKBOX.ALLOWGRAYED", "DBCheckBox1", "~"},
    {"TDBCHECKBOX.CAPTION", "DBCheckBox1", "'Germanic'"}, {"TDBCHECKBOX.COLOR", "DBCheckBox1", "255"},
    {"TDBCHECKBOX.CTL3D", "DBCheckBox1", "~"}, {"TDBCHECKBOX.DATAFIELD", "DBCheckBox1", "'Name'"},
    {"TDBCHECKBOX.DATASOURCE", "DBCheckBox1", "DataSource2"}, {"TDBCHECKBOX.DRAGCURSOR", "DBCheckBox1", "-3"},
    {"TDBCHECKBOX.DRAGMODE", "DBCheckBox1", "1"}, {"TDBCHECKBOX.ENABLED", "DBCheckBox1", "~"},
    {"TDBCHECKBOX.PARENTCOLOR", "DBCheckBox1", "~"}, {"TDBCHECKBOX.PARENTCTL3D", "DBCheckBox1", "~"},
    {"TDBCHECKBOX.PARENTFONT", "DBCheckBox1", "~"}, {"TDBCHECKBOX.PARENTSHOWHINT", "DBCheckBox1", "~"},
    {"TDBCHECKBOX.POPUPMENU", "DBCheckBox1", "PopupMenu1"}, {"TDBCHECKBOX.READONLY", "DBCheckBox1", "~"},
    {"TDBCHECKBOX.SHOWHINT", "DBCheckBox1", "~"}, {"TDBCHECKBOX.TABORDER", "DBCheckBox1", "0"},
    {"TDBCHECKBOX.TABSTOP", "DBCheckBox1", "~"}, {"TDBCHECKBOX.VISIBLE", "DBCheckBox1", "~"},
    {"TDBCOMBOBOX.COLOR", "DBComboBox1", "255"}, {"TDBCOMBOBOX.CTL3D", "DBComboBox1", "~"},
    {"TDBCOMBOBOX.DATAFIELD", "DBComboBox1", "'Name'"}, {"TDBCOMBOBOX.DATASOURCE", "DBComboBox1", "DataSource2"},
    {"TDBCOMBOBOX.DRAGMODE", "DBComboBox1", "1"}, {"TDBCOMBOBOX.DRAGCURSOR", "DBComboBox1", "-3"},
    {"TDBCOMBOBOX.DROPDOWNCOUNT", "DBComboBox1", "3"}, {"TDBCOMBOBOX.ENABLED", "DBComboBox1", "~"},
    {"TDBCOMBOBOX.STYLE", "DBComboBox1", "csDropDownList"}, {"TDBCOMBOBOX.PARENTCOLOR", "DBComboBox1", "~"},
    {"TDBCOMBOBOX.PARENTCTL3D", "DBComboBox1", "~"}, {"TDBCOMBOBOX.PARENTFONT", "DBComboBox1", "~"},
    {"TDBCOMBOBOX.PARENTSHOWHINT", "DBComboBox1", "~"}, {"TDBCOMBOBOX.POPUPMENU", "DBComboBox1", "PopupMenu1"},
    {"TDBCOMBOBOX.READONLY", "DBComboBox1", "~"}, {"TDBCOMBOBOX.SHOWHINT", "DBComboBox1", "~"},
    {"TDBCOMBOBOX.SORTED", "DBComboBox1", "~"}, {"TDBCOMBOBOX.TABORDER", "DBComboBox1", "0"},
    {"TDBCOMBOBOX.TABSTOP", "DBComboBox1", "~"}, {"TDBCOMBOBOX.VISIBLE", "DBComboBox1", "~"},
    {"TDBLISTBOX.ALIGN", "DBListBox1", "alLeft"}, {"TDBLISTBOX.BORDERSTYLE", "DBListBox1", "bsNone"},
    {"TDBLISTBOX.COLOR", "DBListBox1", "255"}, {"TDBLISTBOX.CTL3D", "DBListBox1", "~"},
    {"TDBLISTBOX.DATAFIELD", "DBListBox1", "'Name'"}, {"TDBLISTBOX.DATASOURCE", "DBListBox1", "DataSource2"},
    {"TDBLISTBOX.DRAGCURSOR", "DBListBox1", "-3"}, {"TDBLISTBOX.DRAGMODE", "DBListBox1", "1"},
    {"TDBLISTBOX.ENABLED", "DBListBox1", "~"}, {"TDBLISTBOX.INTEGRALHEIGHT", "DBListBox1", "~"},
    {"TDBLISTBOX.PARENTCOLOR", "DBListBox1", "~"},
    {"TDBLISTBOX.PARENTCTL3D", "DBListBox1", "~"}, {"TDBLISTBOX.PARENTFONT", "DBListBox1", "~"},
    {"TDBLISTBOX.PARENTSHOWHINT", "DBListBox1", "~"}, {"TDBLISTBOX.POPUPMENU", "DBListBox1", "PopupMenu1"},
    {"TDBLISTBOX.READONLY", "DBListBox1", "~"}, {"TDBLISTBOX.SHOWHINT", "DBListBox1", "~"},
    {"TDBLISTBOX.STYLE", "DBListBox1", "lbOwnerDrawFixed"}, {"TDBLISTBOX.TABORDER", "DBListBox1", "0"},
    {"TDBLISTBOX.TABSTOP", "DBListBox1", "~"}, {"TDBLISTBOX.VISIBLE", "DBListBox1", "~"},
    {"TDBRADIOGROUP.ALIGN", "DBRadioGroup1", "alRight"}, {"TDBRADIOGROUP.CAPTION", "DBRadioGroup1", "'Land'"},
    {"TDBRADIOGROUP.COLOR", "DBRadioGroup1", "255"}, {"TDBRADIOGROUP.COLUMNS", "DBRadioGroup1", "2"},
    {"TDBRADIOGROUP.CTL3D", "DBRadioGroup1", "~"}, {"TDBRADIOGROUP.DATAFIELD", "DBRadioGroup1", "'Name'"},
    {"TDBRADIOGROUP.DATASOURCE", "DBRadioGroup1", "DataSource2"}, {"TDBRADIOGROUP.DRAGCURSOR", "DBRadioGroup1", "-3"},
    {"TDBRADIOGROUP.DRAGMODE", "DBRadioGroup1", "1"}, {"TDBRADIOGROUP.ENABLED", "DBRadioGroup1", "~"},
    {"TDBRADIOGROUP.PARENTCOLOR", "DBRadioGroup1", "~"}, {"TDBRADIOGROUP.PARENTCTL3D", "DBRadioGroup1", "~"},
    {"TDBRADIOGROUP.PARENTFONT", "DBRadioGroup1", "~"}, {"TDBRADIOGROUP.PARENTSHOWHINT", "DBRadioGroup1", "~"},
    {"TDBRADIOGROUP.POPUPMENU", "DBRadioGroup1", "PopupMenu1"}, {"TDBRADIOGROUP.READONLY", "DBRadioGroup1", "~"},
    {"TDBRADIOGROUP.SHOWHINT", "DBRadioGroup1", "~"}, {"TDBRADIOGROUP.TABORDER", "DBRadioGroup1", "0"},
    {"TDBRADIOGROUP.TABSTOP", "DBRadioGroup1", "~"}, {"TDBRADIOGROUP.VISIBLE", "DBRadioGroup1", "~"},
    {"TDBMEMO.ALIGN", "DBMemo1", "alTop"}, {"TDBMEMO.ALIGNMENT", "DBMemo1", "taCenter"},
    {"TDBMEMO.AUTODISPLAY", "DBMemo1", "~"}, {"TDBMEMO.BORDERSTYLE", "DBMemo1", "bsNone"},
    {"TDBMEMO.COLOR", "DBMemo1", "255"}, {"TDBMEMO.CTL3D", "DBMemo1", "~"},
    {"TDBMEMO.DATAFIELD", "DBMemo1", "'Country'"}, {"TDBMEMO.DATASOURCE", "DBMemo1", "DataSource2"},
    {"TDBMEMO.DRAGCURSOR", "DBMemo1", "-3"}, {"TDBMEMO.DRAGMODE", "DBMemo1", "1"},
    {"TDBMEMO.ENABLED", "DBMemo1", "~"}, {"TDBMEMO.MAXLENGTH", "DBMemo1", "9"},
    {"TDBMEMO.PARENTCOLOR", "DBMemo1", "~"}, {"TDBMEMO.PARENTCTL3D", "DBMemo1", "~"},
    {"TDBMEMO.PARENTFONT", "DBMemo1", "~"}, {"TDBMEMO.PARENTSHOWHINT", "DBMemo1", "~"},
    {"TDBMEMO.POPUPMENU", "DBMemo1", "PopupMenu1"}, {"TDBMEMO.READONLY", "DBMemo1", "~"},
    {"TDBMEMO.SCROLLBARS", "DBMemo1", "ssVertical"}, {"TDBMEMO.SHOWHINT", "DBMemo1", "~"},
    {"TDBMEMO.TABORDER", "DBMemo1", "0"}, {"TDBMEMO.TABSTOP", "DBMemo1", "~"},
    {"TDBMEMO.VISIBLE", "DBMemo1", "~"}, {"TDBMEMO.WANTTABS", "DBMemo1", "~"},
    {"TDBMEMO.WORDWRAP", "DBMemo1", "~"},
    {"TDBIMAGE.ALIGN", "DBImage1", "alRight"}, {"TDBIMAGE.AUTODISPLAY", "DBImage1", "~"},
    {"TDBIMAGE.BORDERSTYLE", "DBImage1", "bsNone"}, {"TDBIMAGE.CENTER", "DBImage1", "~"},
    {"TDBIMAGE.COLOR", "DBImage1", "255"}, {"TDBIMAGE.CTL3D", "DBImage1", "~"},
    {"TDBIMAGE.DATAFIELD", "DBImage1", "'Name'"}, {"TDBIMAGE.DATASOURCE", "DBImage1", "DataSource2"},
    {"TDBIMAGE.DRAGCURSOR", "DBImage1", "-3"}, {"TDBIMAGE.DRAGMODE", "DBImage1", "1"},
    {"TDBIMAGE.ENABLED", "DBImage1", "~"}, {"TDBIMAGE.PARENTCOLOR", "DBImage1", "~"},
    {"TDBIMAGE.PARENTCTL3D", "DBImage1", "~"}, {"TDBIMAGE.PARENTFONT", "DBImage1", "~"},
    {"TDBIMAGE.PARENTSHOWHINT", "DBImage1", "~"}, {"TDBIMAGE.POPUPMENU", "DBImage1", "PopupMenu1"},
    {"TDBIMAGE.READONLY", "DBImage1", "~"}, {"TDBIMAGE.QUICKDRAW", "DBImage1", "~"},
    {"TDBIMAGE.SHOWHINT", "DBImage1", "~"}, {"TDBIMAGE.STRETCH", "DBImage1", "~"},
    {"TDBIMAGE.TABORDER", "DBImage1", "0"}, {"TDBIMAGE.TABSTOP", "DBImage1", "~"},
    {"TDBIMAGE.VISIBLE", "DBImage1", "~"},
    {"TDBNAVIGATOR.DATASOURCE", "DBNavigator1", "DataSource2"}, {"TDBNAVIGATOR.ALIGN", "DBNavigator1", "alBottom"},
    {"TDBNAVIGATOR.DRAGCURSOR", "DBNavigator1", "-3"}, {"TDBNAVIGATOR.DRAGMODE", "DBNavigator1", "1"},
    {"TDBNAVIGATOR.ENABLED", "DBNavigator1", "~"}, {"TDBNAVIGATOR.CTL3D", "DBNavigator1", "~"},
    {"TDBNAVIGATOR.PARENTCTL3D", "DBNavigator1", "~"}, {"TDBNAVIGATOR.PARENTSHOWHINT", "DBNavigator1", "~"},
    {"TDBNAVIGATOR.POPUPMENU", "DBNavigator1", "PopupMenu1"}, {"TDBNAVIGATOR.CONFIRMDELETE", "DBNavigator1", "~"},
    {"TDBNAVIGATOR.SHOWHINT", "DBNavigator1", "~"}, {"TDBNAVIGATOR.TABORDER", "DBNavigator1", "0"},
    {"TDBNAVIGATOR.TABSTOP", "DBNavigator1", "~"}, {"TDBNAVIGATOR.VISIBLE", "DBNavigator1", "~"},
    {"TDBLOOKUPLISTBOX.ALIGN", "DBLookupListBox1", "alBottom"},
    {"TDBLOOKUPLISTBOX.BORDERSTYLE", "DBLookupListBox1", "bsNone"},
    {"TDBLOOKUPLISTBOX.COLOR", "DBLookupListBox1", "255"}, {"TDBLOOKUPLISTBOX.CTL3D", "DBLookupListBox1", "~"},
    {"TDBLOOKUPLISTBOX.DATAFIELD", "DBLookupListBox1", "'Name'"},
    {"TDBLOOKUPLISTBOX.DATASOURCE", "DBLookupListBox1", "DataSource2"},
    {"TDBLOOKUPLISTBOX.DRAGCURSOR", "DBLookupListBox1", "-3"}, {"TDBLOOKUPLISTBOX.DRAGMODE", "DBLookupListBox1", "1"},
    {"TDBLOOKUPLISTBOX.ENABLED", "DBLookupListBox1", "~"},
    {"TDBLOOKUPLISTBOX.KEYFIELD", "DBLookupListBox1", "'Name'"},
    {"TDBLOOKUPLISTBOX.LISTFIELD", "DBLookupListBox1", "'Code'"},
    {"TDBLOOKUPLISTBOX.LISTFIELDINDEX", "DBLookupListBox1", "0"},
    {"TDBLOOKUPLISTBOX.LISTSOURCE", "DBLookupListBox1", "DataSource1"},
    {"TDBLOOKUPLISTBOX.PARENTCOLOR", "DBLookupListBox1", "~"},
    {"TDBLOOKUPLISTBOX.PARENTCTL3D", "DBLookupListBox1", "~"},
    {"TDBLOOKUPLISTBOX.PARENTFONT", "DBLookupListBox1", "~"},
    {"TDBLOOKUPLISTBOX.PARENTSHOWHINT", "DBLookupListBox1", "~"},
    {"TDBLOOKUPLISTBOX.POPUPMENU", "DBLookupListBox1", "PopupMenu1"},
    {"TDBLOOKUPLISTBOX.READONLY", "DBLookupListBox1", "~"}, {"TDBLOOKUPLISTBOX.ROWCOUNT", "DBLookupListBox1", "5"},
    {"TDBLOOKUPLISTBOX.SHOWHINT", "DBLookupListBox1", "~"}, {"TDBLOOKUPLISTBOX.TABORDER", "DBLookupListBox1", "0"},
    {"TDBLOOKUPLISTBOX.TABSTOP", "DBLookupListBox1", "~"}, {"TDBLOOKUPLISTBOX.VISIBLE", "DBLookupListBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.COLOR", "DBLookupComboBox1", "255"}, {"TDBLOOKUPCOMBOBOX.CTL3D", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.DATAFIELD", "DBLookupComboBox1", "'Name'"},
    {"TDBLOOKUPCOMBOBOX.DATASOURCE", "DBLookupComboBox1", "DataSource2"},
    {"TDBLOOKUPCOMBOBOX.DRAGCURSOR", "DBLookupComboBox1", "-3"},
    {"TDBLOOKUPCOMBOBOX.DRAGMODE", "DBLookupComboBox1", "1"},
    {"TDBLOOKUPCOMBOBOX.DROPDOWNALIGN", "DBLookupComboBox1", "1"},
    {"TDBLOOKUPCOMBOBOX.DROPDOWNROWS", "DBLookupComboBox1", "4"},
    {"TDBLOOKUPCOMBOBOX.DROPDOWNWIDTH", "DBLookupComboBox1", "180"},
    {"TDBLOOKUPCOMBOBOX.ENABLED", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.KEYFIELD", "DBLookupComboBox1", "'Name'"},
    {"TDBLOOKUPCOMBOBOX.LISTFIELD", "DBLookupComboBox1", "'Code'"},
    {"TDBLOOKUPCOMBOBOX.LISTFIELDINDEX", "DBLookupComboBox1", "0"},
    {"TDBLOOKUPCOMBOBOX.LISTSOURCE", "DBLookupComboBox1", "DataSource1"},
    {"TDBLOOKUPCOMBOBOX.PARENTCOLOR", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.PARENTCTL3D", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.PARENTFONT", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.PARENTSHOWHINT", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.POPUPMENU", "DBLookupComboBox1", "PopupMenu1"},
    {"TDBLOOKUPCOMBOBOX.READONLY", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.SHOWHINT", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.TABORDER", "DBLookupComboBox1", "0"},
    {"TDBLOOKUPCOMBOBOX.TABSTOP", "DBLookupComboBox1", "~"},
    {"TDBLOOKUPCOMBOBOX.VISIBLE", "DBLookupComboBox1", "~"},
};

// Gives the class name in the spelling a row's Object needs. The result points to a literal and so
// outlives the rows that store it.
const char* ClassOfComponent(const String& Component)
{
  static const std::map<String, const char*> Classes = {
      {"DBEdit1", "TDBEdit"},           {"DBText1", "TDBText"},         {"DBCheckBox1", "TDBCheckBox"},
      {"DBComboBox1", "TDBComboBox"},   {"DBListBox1", "TDBListBox"},   {"DBRadioGroup1", "TDBRadioGroup"},
      {"DBMemo1", "TDBMemo"},           {"DBImage1", "TDBImage"},       {"DBNavigator1", "TDBNavigator"},
      {"DBLookupListBox1", "TDBLookupListBox"}, {"DBLookupComboBox1", "TDBLookupComboBox"}};
  // An unknown component throws out_of_range while the table is being built, so a control added to
  // ControlProps has to be entered in the map as well.
  return Classes.at(Component);
}

// The cast is unchecked: the control must have a published Font that is a TFont. The font still
// belongs to the control, so callers may change it but must not free it.
TFont* FontOf(TObject* Control) { return static_cast<TFont*>(GetObjectProp(Control, "Font")); }

// A control's FIELD: the linked field, nil when the field name names none or the data set is closed.
TRow FieldRow(const char* Name, const char* Component)
{
  // Needed as a String so that it can be joined with the literals of the script below.
  const String C = Component;
  // The script asks for the field three times: as loaded, after DataField names a field that does
  // not exist, and after DataField is valid again but Table1 is closed. Going back to Country
  // before closing makes sure the last nil comes from the closed table and not from the wrong
  // name.
  return {"h_dbct", Name, R, ClassOfComponent(Component),
          "Fd := " + C + ".Field; Print(Fd.FieldName); " + C + ".DataField := 'Nothing'; Fd := " + C +
              ".Field; Print(Fd = nil); " + C + ".DataField := 'Country'; Table1.Close; Fd := " + C + ".Field; Print(Fd = nil)",
          "*", [](TLive&, const String& Printed) {
            // The first line is the field's name, which differs from control to control (Name for
            // DBEdit1, Country for DBCheckBox1). It is cut off here, and the rest must be the two
            // nil checks exactly.
            EXPECT_EQ(Printed.substr(Printed.find('\n') + 1), "True\nTrue\n");
            // For the first line it is enough that the linked field has a name; its absence would
            // mean that no field was reached at all.
            EXPECT_NE(Printed.substr(0, Printed.find('\n')), "");
          }};
}

// Builds the CREATE row of a control from the registered name alone. Create compares ClassName()
// with the spelling it is given, so the upper-case class part has to be turned into the written
// form first.
TRow MadeRow(const char* Name)
{
  const String Member = Name;
  // TDBEDIT.CREATE gives TDBEDIT, the key of the map below.
  String Class = Member.substr(0, Member.find('.'));
  // The class's name as written: its registered class.
  static const std::map<String, const char*> Written = {
      {"TDBEDIT", "TDBEdit"},     {"TDBTEXT", "TDBText"},         {"TDBCHECKBOX", "TDBCheckBox"},
      {"TDBCOMBOBOX", "TDBComboBox"}, {"TDBLISTBOX", "TDBListBox"}, {"TDBRADIOGROUP", "TDBRadioGroup"},
      {"TDBMEMO", "TDBMemo"},     {"TDBIMAGE", "TDBImage"},       {"TDBNAVIGATOR", "TDBNavigator"},
      {"TDBLOOKUPLISTBOX", "TDBLookupListBox"}, {"TDBLOOKUPCOMBOBOX", "TDBLookupComboBox"}};
  // A class that is not in the map throws here. The name handed on points to a literal, which
  // matters because the effect made by Create keeps the bare pointer.
  return Create("h_dbct", Name, Written.at(Class));
}

// Rows for h_dbct. Those with a common pattern are generated from short lists of names and
// components; the ones with their own script are written out in Special and appended at the end.
// Like the other lists, this one looks up script constants while it is built.
std::vector<TRow> DbControlRows()
{
  using L_ = TLive;
  using S_ = const String&;
  std::vector<TRow> Rows;
  // The navigator is left out because its row in Special identifies the new object in another way,
  // without giving it a name.
  for (const char* Made : {"TDBEDIT.CREATE", "TDBTEXT.CREATE", "TDBCHECKBOX.CREATE", "TDBCOMBOBOX.CREATE",
                           "TDBLISTBOX.CREATE", "TDBRADIOGROUP.CREATE", "TDBMEMO.CREATE", "TDBIMAGE.CREATE",
                           "TDBLOOKUPLISTBOX.CREATE", "TDBLOOKUPCOMBOBOX.CREATE"})
    Rows.push_back(MadeRow(Made));
  // The image is not listed: it has no DataField, so its FIELD row in Special simply expects nil.
  // The first pair is spelled out because the element type of a braced list is deduced from it;
  // the bare braces after it could not supply one.
  for (auto [Name, Component] : {std::pair{"TDBEDIT.FIELD", "DBEdit1"}, {"TDBTEXT.FIELD", "DBText1"},
                                 {"TDBCHECKBOX.FIELD", "DBCheckBox1"}, {"TDBCOMBOBOX.FIELD", "DBComboBox1"},
                                 {"TDBLISTBOX.FIELD", "DBListBox1"}, {"TDBRADIOGROUP.FIELD", "DBRadioGroup1"},
                                 {"TDBMEMO.FIELD", "DBMemo1"}})
    Rows.push_back(FieldRow(Name, Component));
  // No reader is passed, so Prop falls back on the published property of the same name.
  for (const TControlCase& Case : ControlProps)
    Rows.push_back(Prop("h_dbct", Case.Name, ClassOfComponent(Case.Component), Case.Component, Case.Literal));

  // A font given is copied into the control's own.
  for (auto [Name, Component] :
       {std::pair{"TDBEDIT.FONT", "DBEdit1"}, {"TDBTEXT.FONT", "DBText1"}, {"TDBCHECKBOX.FONT", "DBCheckBox1"},
        {"TDBCOMBOBOX.FONT", "DBComboBox1"}, {"TDBLISTBOX.FONT", "DBListBox1"}, {"TDBRADIOGROUP.FONT", "DBRadioGroup1"},
        {"TDBMEMO.FONT", "DBMemo1"}, {"TDBIMAGE.FONT", "DBImage1"}, {"TDBLOOKUPLISTBOX.FONT", "DBLookupListBox1"},
        {"TDBLOOKUPCOMBOBOX.FONT", "DBLookupComboBox1"}}) {
    // The donor must be another control, or the assignment would prove nothing. DBEdit1 serves for
    // the rest and borrows from DBMemo1 itself.
    const String Donor = String(Component) == "DBEdit1" ? "DBMemo1" : "DBEdit1";
    // The setup gives the donor size 17, the script assigns its font, and the effect looks for 17
    // in the font of the receiving control. The script prints nothing, so an empty output also
    // shows that the assignment raised no error.
    Rows.push_back({"h_dbct", Name, P, ClassOfComponent(Component),
                    String(Component) + ".Font := " + Donor + ".Font", "",
                    [Component](L_& L, S_) { EXPECT_EQ(FontOf(L.Get(Component))->Size(), 17); },
                    [Donor](L_& L) { FontOf(L.Get(Donor.c_str()))->SetSize(17); }});
  }

  auto Edit = [](L_& L) { return L.Get<TDBEdit>("DBEdit1"); };
  (void)Edit;
  // These short accessors are copied into the readers and effects below, which run after this
  // function has returned.
  auto Check = [](L_& L) { return L.Get<TDBCheckBox>("DBCheckBox1"); };
  auto Combo = [](L_& L) { return L.Get<TDBComboBox>("DBComboBox1"); };
  auto Group = [](L_& L) { return L.Get<TDBRadioGroup>("DBRadioGroup1"); };
  // Rows that need more than a plain write and read. Some have a prelude that first brings the
  // control into a state where the value applies: graying is allowed before State becomes
  // cbGrayed, and the style is made owner-drawn before ItemHeight is set. In the VALUES row the
  // third value US becomes XX; Next and First then reload the record of Adams, whose US matches no
  // value any more, so ItemIndex is -1.
  std::vector<TRow> Special = {
      Prop("h_dbct", "TDBCHECKBOX.CHECKED", "TDBCheckBox", "DBCheckBox1", "~", [=](L_& L) { return Bool(Check(L)->Checked()); }),
      Prop("h_dbct", "TDBCHECKBOX.STATE", "TDBCheckBox", "DBCheckBox1", "cbGrayed",
           [=](L_& L) { return IntToStr(Integer(Check(L)->State())); }, "DBCheckBox1.AllowGrayed := True; "),
      Prop("h_dbct", "TDBCOMBOBOX.TEXT", "TDBComboBox", "DBComboBox1", "'FR'", [=](L_& L) { return Combo(L)->Text(); }),
      Prop("h_dbct", "TDBCOMBOBOX.ITEMHEIGHT", "TDBComboBox", "DBComboBox1", "20",
           [=](L_& L) { return IntToStr(Combo(L)->ItemHeight()); }, "DBComboBox1.Style := csOwnerDrawFixed; "),
      Prop("h_dbct", "TDBLISTBOX.ITEMHEIGHT", "TDBListBox", "DBListBox1", "21",
           [](L_& L) { return IntToStr(L.Get<TDBListBox>("DBListBox1")->ItemHeight()); }, "DBListBox1.Style := lbOwnerDrawFixed; "),
      Prop("h_dbct", "TDBRADIOGROUP.ITEMINDEX", "TDBRadioGroup", "DBRadioGroup1", "1",
           [=](L_& L) { return IntToStr(Group(L)->ItemIndex()); }),
      Prop("h_dbct", "TDBRADIOGROUP.VALUE", "TDBRadioGroup", "DBRadioGroup1", "'FR'", [=](L_& L) { return Group(L)->Value(); }),
      {"h_dbct", "TDBIMAGE.FIELD", R, "TDBImage", "Fd := DBImage1.Field; Print(Fd = nil)", "True\n"},
      {"h_dbct", "TDBNAVIGATOR.CREATE", F, "TDBNavigator",
       "C := TDBNavigator.Create(Self); Print(C.ClassName); C := Table1.Create(Self)", "TDBNavigator\n!EInvalidOperation...",
       [](L_& L, S_) {
         // The form already has DBNavigator1, so the count takes navigators without a name.
         // Exactly one must be there: the object made through the class name, with nothing left
         // behind by the refused call on Table1.
         int Made = 0;
         for (Integer I = 0; I < L.Form->ComponentCount(); ++I)
           if (dynamic_cast<TDBNavigator*>(L.Form->Components(I)) && L.Form->Components(I)->Name().empty()) ++Made;
         EXPECT_EQ(Made, 1);
       }},
      // Checked when the field holds ValueChecked.
      {"h_dbct", "TDBCHECKBOX.VALUECHECKED", P, "TDBCheckBox",
       "Table1.Locate('CustNo', 3, 0); Print(DBCheckBox1.Checked); DBCheckBox1.ValueChecked := 'FR'; Print(DBCheckBox1.Checked, "
       "' ', DBCheckBox1.ValueChecked)",
       "False\nTrue FR\n"},
      {"h_dbct", "TDBCHECKBOX.VALUEUNCHECKED", P, "TDBCheckBox",
       "DBCheckBox1.ValueUnchecked := 'XX'; Print(DBCheckBox1.ValueUnchecked, ' ', DBCheckBox1.State)",
       "XX 2\n"},  // the field's US is now neither value
      // Lines of the lists: read, replaced, and past the last line the list's index error.
      {"h_dbct", "TDBCOMBOBOX.ITEMS", I, "TDBComboBox",
       "Print(DBComboBox1.Items[0]); DBComboBox1.Items[0] := 'AT'; Print(DBComboBox1.Items[0]); Print(DBComboBox1.Items[3])",
       "DE\nAT\n!EStringListError...",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBComboBox>("DBComboBox1")->Items()->Strings(0), "AT"); }},
      {"h_dbct", "TDBLISTBOX.ITEMS", I, "TDBListBox",
       "Print(DBListBox1.Items[2]); DBListBox1.Items[0] := 'CH'; Print(DBListBox1.Items[0]); DBListBox1.Items[5] := 'x'",
       "US\nCH\n!EStringListError...",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBListBox>("DBListBox1")->Items()->Strings(0), "CH"); }},
      {"h_dbct", "TDBRADIOGROUP.ITEMS", I, "TDBRadioGroup",
       "Print(DBRadioGroup1.Items[1]); DBRadioGroup1.Items[1] := 'Frankreich'; Print(DBRadioGroup1.Items[1])", "France\nFrankreich\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBRadioGroup>("DBRadioGroup1")->Items()->Strings(1), "Frankreich"); }},
      {"h_dbct", "TDBRADIOGROUP.VALUES", I, "TDBRadioGroup",
       "Print(DBRadioGroup1.Values[2]); DBRadioGroup1.Values[2] := 'XX'; Table1.Next; Table1.First; Print(DBRadioGroup1.ItemIndex)",
       "US\n-1\n", [=](L_& L, S_) { EXPECT_EQ(Group(L)->Values()->Strings(2), "XX"); }},
      {"h_dbct", "TDBMEMO.LOADMEMO", X, "TDBMemo", "DBMemo1.AutoDisplay := False; Table1.Next; DBMemo1.LoadMemo; Print(DBMemo1.Text)",
       "Brandt\n"},
      {"h_dbct", "TDBIMAGE.COPYTOCLIPBOARD", X, "TDBImage", "DBImage1.CopyToClipboard", "",
       [](L_&, S_) { EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)); },
       [](L_& L) {
         // The picture is filled directly in C++, since the image has no field to load one from. A
         // bitmap of 4 by 4 is enough for the clipboard to offer CF_BITMAP.
         auto* Image = L.Get<TDBImage>("DBImage1");
         Image->Picture()->Bitmap()->SetWidth(4);
         Image->Picture()->Bitmap()->SetHeight(4);
       }},
      // Cutting changes the field: without one the picture stays and nothing is copied.
      {"h_dbct", "TDBIMAGE.CUTTOCLIPBOARD", X, "TDBImage", "DBImage1.CutToClipboard", "",
       [](L_& L, S_) {
         // The setup has emptied the clipboard, so a bitmap found there now could only come from
         // the cut.
         EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
         // The picture keeps its width of 4, so the refused cut has not cleared it either.
         EXPECT_EQ(L.Get<TDBImage>("DBImage1")->Picture()->Width(), 4);
       },
       [](L_& L) {
         // The clipboard belongs to the whole Windows session and may still hold a bitmap from an
         // earlier row or another program. It has to be opened before it can be emptied and closed
         // afterwards, because while it stays open no other window can use it, the image's own
         // copy included.
         OpenClipboard(nullptr);
         EmptyClipboard();
         CloseClipboard();
         auto* Image = L.Get<TDBImage>("DBImage1");
         // Gives the control something that could be cut, so that the effect can tell a refused
         // cut from an empty picture.
         Image->Picture()->Bitmap()->SetWidth(4);
         Image->Picture()->Bitmap()->SetHeight(4);
       }},
      // Without a field there is nothing to load.
      {"h_dbct", "TDBIMAGE.LOADPICTURE", X, "TDBImage", "DBImage1.AutoDisplay := False; DBImage1.LoadPicture; Print(DBImage1.AutoDisplay)",
       "False\n"},
      {"h_dbct", "TDBIMAGE.PASTEFROMCLIPBOARD", X, "TDBImage", "DBImage1.PasteFromClipboard", "*",
       [](L_& L, S_ Printed) {  // pasting changes the field: without one nothing is pasted
         // Empty output means that pasting without a field is passed over quietly and raises no
         // error; on failure the text shows what came instead.
         EXPECT_TRUE(Printed.empty()) << Printed;
         // A bitmap is still on offer, so the empty picture checked next cannot be explained by an
         // empty clipboard.
         EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
         EXPECT_EQ(L.Get<TDBImage>("DBImage1")->Picture()->Width(), 0);
       },
       [](L_& L) {
         // The order matters: the picture gets a size of 5 by 3, is copied to the clipboard, and
         // is then shrunk to nothing. A paste that went through would show as a width other than
         // 0.
         auto* Image = L.Get<TDBImage>("DBImage1");
         Image->Picture()->Bitmap()->SetWidth(5);
         Image->Picture()->Bitmap()->SetHeight(3);
         // Uses the control's own copy to fill the clipboard, which needs no field, unlike cutting
         // and pasting.
         Image->CopyToClipboard();
         Image->Picture()->Bitmap()->SetWidth(0);
         Image->Picture()->Bitmap()->SetHeight(0);
       }},
      // The image's own picture given back to it keeps it (assigned, not freed).
      {"h_dbct", "TDBIMAGE.PICTURE", P, "TDBImage", "Im := DBImage1.Picture; DBImage1.Picture := Im", "",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBImage>("DBImage1")->Picture()->Width(), 6); },
       [](L_& L) {
         // The script reads this picture and assigns it back to the same control. If the setter
         // freed the old picture before copying from the new one, the width of 6 would be lost.
         L.Get<TDBImage>("DBImage1")->Picture()->Bitmap()->SetWidth(6);
         L.Get<TDBImage>("DBImage1")->Picture()->Bitmap()->SetHeight(2);
       }},
      {"h_dbct", "TDBNAVIGATOR.SETBOUNDS", X, "TDBNavigator",
       "DBNavigator1.SetBounds(10, 300, 200, 30); Print(DBNavigator1.Left, DBNavigator1.Width)", "10200\n"},
      // A button's action as a click would do it; Next on the last record leaves it there with Eof.
      {"h_dbct", "TDBNAVIGATOR.BTNCLICK", X, "TDBNavigator",
       "DBNavigator1.BtnClick(nbLast); DBNavigator1.BtnClick(nbNext); Print(Table1.Eof, FieldValue(Table1, 'CustNo')); "
       "DBNavigator1.BtnClick(nbDelete); Print(Table1.RecordCount); DBNavigator1.BtnClick(nbDelete); Print(Table1.RecordCount); "
       "DBNavigator1.BtnClick(10)",
       "True4\n4\n3\n!ERangeError...",
       [](L_& L, S_) {
         // The two deletes ask for confirmation. The queued mrCancel answers the first, so four
         // records remain; mrOk answers the second, and three remain. Nothing pending means that
         // both questions were really asked. The last call uses 10, one past the ten buttons
         // numbered 0 to 9, and gives the range error.
         EXPECT_EQ(L.Script.Pending(), 0);
         // The confirmed delete has reached the database and not just the table's view of it.
         EXPECT_EQ(Shell(L, "SELECT count(*) FROM customers"), "3");
       },
       [](L_& L) { L.Script.Answer(mrCancel).Answer(mrOk); }},
      {"h_dbct", "TDBNAVIGATOR.HINTS", I, "TDBNavigator",
       "Print(DBNavigator1.Hints[1]); DBNavigator1.Hints[0] := 'Start'; Print(DBNavigator1.Hints[0])", "Prior one\nStart\n",
       [](L_& L, S_) { EXPECT_EQ(L.Get<TDBNavigator>("DBNavigator1")->Hints()->Strings(0), "Start"); }},
      {"h_dbct", "TDBLOOKUPLISTBOX.KEYVALUE", P, "TDBLookupListBox",
       "Print(DBLookupListBox1.KeyValue); Table2.Edit; DBLookupListBox1.KeyValue := 'FR'; Print(DBLookupListBox1.KeyValue)",
       "US\nFR\n"},
      {"h_dbct", "TDBLOOKUPCOMBOBOX.KEYVALUE", P, "TDBLookupComboBox",
       "Print(DBLookupComboBox1.KeyValue); DBLookupComboBox1.KeyValue := 'DE'; Print(DBLookupComboBox1.Text)",
       "US\nGermany\n"},
      {"h_dbct", "TDBLOOKUPCOMBOBOX.DROPDOWN", X, "TDBLookupComboBox",
       "DBLookupComboBox1.DropDown; Print(DBLookupComboBox1.ListVisible); DBLookupComboBox1.CloseUp(False); "
       "Print(DBLookupComboBox1.ListVisible)",
       "True\nFalse\n"},
      {"h_dbct", "TDBLOOKUPCOMBOBOX.CLOSEUP", X, "TDBLookupComboBox",
       "DBLookupComboBox1.DropDown; DBLookupComboBox1.CloseUp(True); Print(DBLookupComboBox1.ListVisible, ' ', DBLookupComboBox1.Text)",
       "False United States\n"},
      {"h_dbct", "TDBLOOKUPCOMBOBOX.LISTVISIBLE", R, "TDBLookupComboBox", "Print(DBLookupComboBox1.ListVisible)", "False\n"},
      {"h_dbct", "TDBLOOKUPCOMBOBOX.TEXT", R, "TDBLookupComboBox", "Table1.Next; Print(DBLookupComboBox1.Text)", "Germany\n"},
  };
  // The place of a row in the list has no meaning: DbBindingsRows picks rows by prefix, and the
  // registry test goes by name.
  Rows.insert(Rows.end(), Special.begin(), Special.end());
  return Rows;
}

// Every name the three units bind, with its kind: the table's rows must be exactly these.
const std::map<String, std::pair<int, int>> UnitCounts = {{"h_db", {113, 22}}, {"h_dbtab", {107, 32}},
                                                          {"h_dbct", {288, 10}}};

// Builds the whole table anew on each call, since Prop asks for script constants while building.
// It must be called from a test body, after the fixture has started the units, and not while
// static data or test parameters are set up.
std::vector<TRow> AllRows()
{
  std::vector<TRow> All = DbRows();
  // The rows are copied, which is harmless: the lambdas hold their data by value or through a
  // shared pointer.
  for (auto Part : {DbTableRows(), DbControlRows()}) All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

// Translates the short kinds of the table into those of the registry, for the comparison in
// TheTableIsTheRegistry.
TBoundKind KindOf(TKindOf K)
{
  switch (K) {
    case X: return TBoundKind::Procedure;
    case F: return TBoundKind::Function;
    case I: return TBoundKind::IndexedProperty;
    // P and R both end here, because the registry has one kind for properties and marks the
    // writable ones by a second entry.
    default: return TBoundKind::Property;
  }
}

// FieldValue(DataSet, Name): the field's value, for the rows to look at what they did.
void FieldValueNative(TObject*, TNativeArgs& A, Variant& Result)
{
  // A variant holding an object of another class gives null here, and the script gets the message
  // below as an error instead of the test crashing.
  auto* DataSet = dynamic_cast<TDataSet*>(VarToObj(A[0]));
  if (!DataSet) throw Exception("FieldValue needs a data set");
  // Returns the value with its type, not a text, so a script can compare it, as in
  // FieldValue(Table1, 'CustNo') = 4. An unknown field name raises the data set's own error.
  Result = DataSet->FieldByName(String(A[1]))->Value();
}

// Starts the units and catches dialogs for the length of one test. The members are built in the
// order written and destroyed in reverse, and the tests rely on that: the units come first and go
// last, and Scope refers to Script, which therefore has to stand before it. RunRow does the work
// for a single row.
class DbBindingsTest : public ::testing::Test {
protected:
  // Lists the units from the platform up to the scripting layer. They must be running before a
  // form is created or a script constant is looked up.
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), DbUnits(), FoundationUnits(), ScriptUnits()};
  TDesktopInputLock Lock;
  // Holds the prepared answers for message dialogs. It is shared by the rows of one test, so an
  // answer left over from one row would be given to a question of the next.
  TScriptedInteraction Script;
  // Puts Script in charge of dialogs for as long as the fixture lives, so that a confirmation such
  // as the navigator's does not wait for a user.
  TInteractionScope Scope{Script};

  void SetUp() override
  {
    // Has to happen before RunRow makes a shop or loads a form, because databases are found by
    // name from then on.
    SetAliasesKey(DbTesting::TestAliasesKey);
    // SetUp runs once per test, while a registered native may still be there from an earlier test
    // in the same process, so the name is looked up first and registered only when it is not
    // found.
    if (FindNative("FIELDVALUE") < 0) RegisterFunc("FIELDVALUE", FieldValueNative, {pkValue, pkValue});
  }
  void TearDown() override
  {
    // RunRow drops the connections itself at its end; this covers a test that left a row early.
    // The session may be absent, hence the check.
    if (Session()) Session()->DropConnections();
  }

  // Runs Row's script on a new live form over a new shop; what it printed (a raised error as "!Class: message").
  void RunRow(const TRow& Row)
  {
    // Declared first and so destroyed last: the form and its data sets are gone and the
    // connections dropped by the time the shop goes away.
    TShop Shop(TBackend::SQLite);
    const std::string Dir = ScratchDir();
    // The placeholder is replaced together with its quotes, and QuotedStr puts new ones around the
    // real name, so a name containing an apostrophe still gives a valid form text. All uses are
    // replaced, so the database component and the data sets agree on the name.
    const String Text = StringReplace(DataForm, "'SHOP'", QuotedStr(Shop.DatabaseName()), {rfReplaceAll});
    const std::string Path = Dir + "\\Data.dfm";
    // The form goes through a file and the loader, like a form of the scripted program, so
    // references to components further down in the text are resolved by the same code.
    WriteBytes(Path, FormFileOf(Text));
    std::unique_ptr<TForm> Form(new TForm(Application));
    // Opens Table1 and Table2 as a side effect, because they are stored as Active. The shop
    // therefore has to exist by now.
    LoadScriptForm(String(Path), Form.get());
    // The form is really shown: rows about focus, the drop-down list and the clipboard need
    // controls with windows.
    Form->Show();
    // Lets waiting window messages run, so that the setup and the script meet a form that has
    // settled.
    Pump(20);
    // Ties the three objects together for the callbacks of this row and lives no longer than this
    // call.
    TLive L{Script, Shop, Form.get()};
    // After loading and before the script. A setup placed earlier would find no form, and the
    // REFRESH row needs its table open before the record is changed underneath.
    if (Row.Setup) Row.Setup(L);
    // The variables named here are the ones that the scripts of all rows share. A row that needs
    // another variable or another type has to have it declared in this list.
    const String Printed = RunScriptBlock(Form.get(),
                                          "S: TStringList; L: TStrings; C: TComponent; Fd: TField; Pa, Pb: TParam;\n"
                                          "  Ps, Pt: TParams; Im: TPicture; T: String;",
                                          Row.Script);
    // Compared before the effect runs, because an effect may change the form, for instance by
    // cancelling an edit or rolling back a transaction.
    ExpectPrinted(Printed, Row.Output);
    if (Row.Effect) Row.Effect(L, Printed);
    // Many rows stop in edit, insert or key state, for example after Table1.Append or
    // Table1.SetKey. The open change is cancelled so that the form is torn down without a pending
    // record. Closed and browsing data sets are passed over, as they have nothing to cancel.
    for (const char* Name : {"Table1", "Table2", "Query1"})
      if (auto* DataSet = L.Get<TDataSet>(Name); DataSet && DataSet->State() != dsInactive &&
                                                   DataSet->State() != dsBrowse)
        DataSet->Cancel();
    // The order counts: first the form with its data sets, then the connections they used, and at
    // the end of the function the shop itself. Dropping the connections earlier would pull them
    // from under open tables.
    Form.reset();
    Session()->DropConnections();
    // Handles messages left over from closing the form, so that they do not reach the next row.
    Pump(10);
  }
};

// Each row reaches the native it names through its object's class, and the table holds exactly what the units
// registered: every name once, of its kind, and the counts of each unit.
TEST_F(DbBindingsTest, TheTableIsTheRegistry)
{
  // Must stay alive and unchanged for the whole test, since ByName points into it.
  std::vector<TRow> All = AllRows();
  std::map<String, const TRow*> ByName;
  for (const TRow& Row : All) {
    // emplace does not overwrite, so a second row of the same name is reported here and the first
    // one is kept for the comparison below.
    EXPECT_TRUE(ByName.emplace(Row.Name, &Row).second) << "twice in the table: " << Row.Name;
    const int Native = FindNative(Row.Name);
    // Fatal on purpose of the lookups below, which need a valid index; the name of the row is in
    // the message.
    ASSERT_GE(Native, 0) << Row.Name;
    // The path a script takes: for TDATASET.CLOSE on a TTable this is TTABLE.CLOSE, which has no
    // entry of its own and is looked for in the parent classes.
    const String Reached = UpperCase(String(Row.Object)) + "." + MemberOf(Row.Name);
    // The search has to end at the native the row names. That is why TDATASET.UPDATEOBJECT is
    // tested on a TStoredProc: the table and the query bind UPDATEOBJECT themselves, and starting
    // from them would find those natives instead.
    EXPECT_EQ(FindNativeInClassChain(Reached), Native) << Row.Name << " is not what " << Reached << " reaches";
    // A writable property has a second native beside its getter, under the same name with _SET
    // added, or _VET for an indexed one.
    const bool Writable = FindNative(String(Row.Name) + (Row.Kind == I ? "_VET" : "_SET")) >= 0;
    // Keeps the table honest about P and R, which KindOf cannot tell apart. A setter added to a
    // unit makes its R row fail until the row is turned into a P row that also writes.
    if (Row.Kind == P) EXPECT_TRUE(Writable) << Row.Name << " is not writable";
    if (Row.Kind == R) EXPECT_FALSE(Writable) << Row.Name << " is writable";
  }
  // For each unit the number of members first and the number of constants second, the same order
  // as in UnitCounts.
  std::map<String, std::pair<int, int>> Counts;
  for (const TBoundMember& M : BoundMembers()) {
    // The registry also holds names of other units, which are left to their own tests.
    if (!UnitCounts.count(M.Unit)) continue;
    // Constants are counted but not looked for in the table, since they have no rows. Some of
    // their values are checked at the end.
    if (M.Kind == TBoundKind::Constant) {
      ++Counts[M.Unit].second;
      continue;
    }
    ++Counts[M.Unit].first;
    auto It = ByName.find(M.Name);
    // The opposite direction of the first loop: there each row had to be registered, here each
    // registered member must have a row. The failure is not fatal, so one run lists all the names
    // that still need a row.
    if (It == ByName.end()) {
      ADD_FAILURE() << M.Unit << " registers " << M.Name << ", which the table lacks";
      continue;
    }
    EXPECT_EQ(It->second->Unit, M.Unit) << M.Name;
    // Compares the kind after the translation, so a function entered as a procedure is found here.
    EXPECT_EQ(KindOf(It->second->Kind), M.Kind) << M.Name;
  }
  // Compares both numbers of the three units at once. The totals are written down separately, so
  // adding or removing a native means changing UnitCounts as well as the table.
  EXPECT_EQ(Counts, UnitCounts);
  // 508 rows. Since names are unique and each registered member has been found, the right total
  // rules out rows that belong to none of the three units.
  EXPECT_EQ(All.size(), size_t(113 + 107 + 288));
  // The constants take the values the class library gives them.
  EXPECT_EQ(Integer(ResConstList().Values(FindConst("ftTypedBinary"))), Integer(ftTypedBinary));
  // Taken from different enumerations, these values show whether a script constant has drifted
  // from the C++ enumerator of the same name.
  EXPECT_EQ(Integer(ResConstList().Values(FindConst("ixCaseInsensitive"))), Integer(ixCaseInsensitive));
  EXPECT_EQ(Integer(ResConstList().Values(FindConst("batCopy"))), Integer(batCopy));
  // The last of the navigator's buttons, so a gap or an extra entry before it would shift this
  // value.
  EXPECT_EQ(Integer(ResConstList().Values(FindConst("nbRefresh"))), Integer(nbRefresh));
}

// The rows of one class prefix (TDATASET, TDBEDIT, ...), so that each test stays short.
class DbBindingsRows : public DbBindingsTest, public ::testing::WithParamInterface<const char*> {};

// Runs the rows of one class one after the other, each on its own form and shop but with the
// fixture's dialog answers in common.
TEST_P(DbBindingsRows, EachMemberDoesWhatItSays)
{
  // The dot belongs to the prefix: without it TPARAM would also pick up the rows of TPARAMS.
  const String Prefix = String(GetParam()) + ".";
  int Ran = 0;
  for (const TRow& Row : AllRows()) {
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix that does not scan the rest of the name.
    if (String(Row.Name).rfind(Prefix, 0) != 0) continue;
    // Adds the row's name to failures reported inside RunRow and the effects, which otherwise
    // would not say which row was running.
    SCOPED_TRACE(Row.Name);
    RunRow(Row);
    ++Ran;
    // A fatal check inside RunRow leaves only the function it stands in, so the loop has to ask
    // for it and stop by itself.
    if (HasFatalFailure()) return;
  }
  // Catches a class name in the list below that matches no row; such a test would otherwise pass
  // without having run a script.
  EXPECT_GT(Ran, 0);
  // An answer still waiting means that a dialog some row expected did not appear.
  EXPECT_EQ(Script.Pending(), 0);
}

// The parameters are class names and not rows, because test parameters are evaluated before a
// fixture has started the units, when script constants cannot be looked up yet. A class that gets
// rows in the table needs an entry here: without one its rows would be compared with the registry
// but their scripts would not run.
INSTANTIATE_TEST_SUITE_P(Classes, DbBindingsRows,
                         ::testing::Values("TDATABASE", "TDATASET", "TDBDATASET", "TDATASOURCE", "TFIELD", "TQUERY",
                                           "TTABLE", "TUPDATESQL", "TBATCHMOVE", "TPARAM", "TPARAMS", "TDBEDIT",
                                           "TDBTEXT", "TDBCHECKBOX", "TDBCOMBOBOX", "TDBLISTBOX", "TDBRADIOGROUP",
                                           "TDBMEMO", "TDBIMAGE", "TDBNAVIGATOR", "TDBLOOKUPLISTBOX",
                                           "TDBLOOKUPCOMBOBOX"));

}  // namespace
