/*
 * Compares generated Pascal form units with their full expected text, line ends included. One
 * routine builds a blank form unit from a suffix alone; the other reads a component tree and
 * derives the class name, the fields and the uses clause from it. The small component classes
 * differ mainly in the unit they are registered under, which is what the uses clause is built
 * from. Since whole strings are compared, a changed blank or a moved line break fails a test.
 */
#include "foundation/OCGen.h"

#include <gtest/gtest.h>

#include "platform/classes/Components.h"

namespace {

// Component classes declared in the units a generated uses clause must name.
#define UNIT_CLASS(Name, Unit)                  \
  class Name : public TComponent {              \
    CORVANE_CLASS(Name, TComponent, Unit)       \
  public:                                       \
    using TComponent::TComponent;               \
  }

UNIT_CLASS(TGenButton, "StdCtrls");
UNIT_CLASS(TGenLabel, "stdctrls");  // the same unit in another case
UNIT_CLASS(TGenTable, "DBTables");
UNIT_CLASS(TGenPanel, "ExtCtrls");
UNIT_CLASS(TGenTree, "ComCtrls");
UNIT_CLASS(TGenSpeed, "Buttons");
UNIT_CLASS(TGenMenu, "Menus");
UNIT_CLASS(TGenGrid, "Grids");
// Has an empty unit name, to check that no stray comma or blank entry gets into the uses clause.
UNIT_CLASS(TGenNoUnit, "");

// The component belongs to Owner, which frees it, so callers may ignore the result. The name
// matters: only named components are declared as fields.
template <class T>
T* Make(TComponent* Owner, const char* Name)
{
  T* C = new T(Owner);
  C->SetName(Name);
  return C;
}

}  // namespace

CORVANE_PUBLISHED(TGenButton, C) {}
CORVANE_PUBLISHED(TGenLabel, C) {}
CORVANE_PUBLISHED(TGenTable, C) {}
CORVANE_PUBLISHED(TGenPanel, C) {}
CORVANE_PUBLISHED(TGenTree, C) {}
CORVANE_PUBLISHED(TGenSpeed, C) {}
CORVANE_PUBLISHED(TGenMenu, C) {}
CORVANE_PUBLISHED(TGenGrid, C) {}
CORVANE_PUBLISHED(TGenNoUnit, C) {}

TEST(OCGenText, NewFormUnit)
{
  // The argument is just the suffix, added to unit, TForm and Form alike. This text ends with a
  // line break after "end.", while GenerateFormUnit's does not.
  EXPECT_EQ(NewFormUnitText("3"),
            "unit unit3;\r\n"
            "\r\n"
            "interface\r\n"
            "\r\n"
            "uses\r\n"
            "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs;\r\n"
            "\r\n"
            "type\r\n"
            "  TForm3 = class(TForm)\r\n"
            "  private\r\n"
            "    { Private declarations }\r\n"
            "  public\r\n"
            "    { Public declarations }\r\n"
            "  end;\r\n"
            "\r\n"
            "var\r\n"
            "  Form3: TForm3;\r\n"
            "\r\n"
            "implementation\r\n"
            "\r\n"
            "{$R *.DFM}\r\n"
            "\r\n"
            "end.\r\n");
}

// A button and a table: their units after the default ones (the line breaks once it passes 60
// characters, before Dialogs), one field per component.
TEST(OCGenText, FormUnitWithAButtonAndATable)
{
  // A plain component can stand for the form: the generated ancestor is TForm all the same, and
  // the class name is the component's name with T in front, so F gives TF.
  TComponent Form(nullptr);
  Form.SetName("F");
  Make<TGenButton>(&Form, "Button1");
  Make<TGenTable>(&Form, "Table1");
  EXPECT_EQ(GenerateFormUnit(&Form, "Unit1"),
            "unit Unit1;\r\n"
            "\r\n"
            "interface\r\n"
            "\r\n"
            "uses Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, \r\n"
            "     Dialogs, StdCtrls, DBTables;\r\n"
            "\r\n"
            "type\r\n"
            "  TF = class(TForm)\r\n"
            "    Button1: TGenButton;\r\n"
            "    Table1: TGenTable;\r\n"
            "  private\r\n"
            "  protected\r\n"
            "  public\r\n"
            "  end;\r\n"
            "\r\n"
            "var\r\n"
            "  F: TF;\r\n"
            "\r\n"
            "implementation\r\n"
            "\r\n"
            "{$R *.DFM}\r\n"
            "\r\n"
            "end.");
}

// Units are listed once in any case, in component order, and the line breaks again after 60; a nameless
// component gets no field and names no unit; a class without a unit gets its field but no empty name in
// the uses clause.
TEST(OCGenText, FormUnitListsEachUnitOnceAndSkipsWhatCannotBeDeclared)
{
  TComponent Form(nullptr);
  Form.SetName("Form2");
  Make<TGenButton>(&Form, "Button1");
  // Its unit differs from the button's only in case, so nothing is added and the first spelling
  // stays.
  Make<TGenLabel>(&Form, "Label1");
  // If this one counted, Grids would follow StdCtrls; it comes last instead, brought in by Grid1.
  new TGenGrid(&Form);  // no name
  Make<TGenPanel>(&Form, "Panel1");
  Make<TGenNoUnit>(&Form, "Thing1");
  Make<TGenTree>(&Form, "Tree1");
  Make<TGenSpeed>(&Form, "Speed1");
  Make<TGenTable>(&Form, "Table1");
  Make<TGenMenu>(&Form, "Menu1");
  // Gets a field of its own although its unit is already listed.
  Make<TGenButton>(&Form, "Button2");
  Make<TGenGrid>(&Form, "Grid1");
  // The width is counted without the five leading characters. The second line holds 58 characters
  // after "DBTables, " and 65 after "Menus, ", which passes 60, so Grids starts a third line. The
  // first line breaks by the same sums after Controls and Forms.
  EXPECT_EQ(GenerateFormUnit(&Form, "Main"),
            "unit Main;\r\n"
            "\r\n"
            "interface\r\n"
            "\r\n"
            "uses Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, \r\n"
            "     Dialogs, StdCtrls, ExtCtrls, ComCtrls, Buttons, DBTables, Menus, \r\n"
            "     Grids;\r\n"
            "\r\n"
            "type\r\n"
            "  TForm2 = class(TForm)\r\n"
            "    Button1: TGenButton;\r\n"
            "    Label1: TGenLabel;\r\n"
            "    Panel1: TGenPanel;\r\n"
            "    Thing1: TGenNoUnit;\r\n"
            "    Tree1: TGenTree;\r\n"
            "    Speed1: TGenSpeed;\r\n"
            "    Table1: TGenTable;\r\n"
            "    Menu1: TGenMenu;\r\n"
            "    Button2: TGenButton;\r\n"
            "    Grid1: TGenGrid;\r\n"
            "  private\r\n"
            "  protected\r\n"
            "  public\r\n"
            "  end;\r\n"
            "\r\n"
            "var\r\n"
            "  Form2: TForm2;\r\n"
            "\r\n"
            "implementation\r\n"
            "\r\n"
            "{$R *.DFM}\r\n"
            "\r\n"
            "end.");
}
