/*
 * Makes eleven data-aware controls usable from scripts by tying upper-case names of the form
 * CLASS.MEMBER to C++ member functions. One registering function does the work: it opens the
 * binding unit, goes through the controls class by class with a TBinder for each, then publishes
 * the navigator button numbers and hands the class objects over. Most names bind straight to
 * accessors of the control or of one of its base classes. The exceptions are the list properties,
 * which go through small helper functions that take an index and reach one line of the control's
 * list. The helpers hold no state of their own, so what a script reads or writes lives in the
 * control.
 */
#include "script/h_dbct.h"

#include "platform/db/DBCGrids.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DBGrids.h"
#include "script/Bindings.h"
#include "script/h_contr.h"

namespace {
using A = TControlAccess;
using WA = TWinControlAccess;

// The list properties are indexed lines here: a line of the control's list, read and written through the
// list (an index past the last line raises the list's index error).
template <class T>
String LineOf(T& Self, Integer Index)
{
  // Items() is looked up on T itself, so each instantiation uses the Items that its own control
  // class offers, even where that class redeclares an inherited one. T only needs an Items() whose
  // result has Strings and SetStrings, and this unit uses it for the combo box, the list box and
  // the radio group.
  return Self.Items()->Strings(Index);
}
template <class T>
void SetLineOf(T& Self, Integer Index, const String& Value)
{
  // This replaces a line that already exists and does not append one. With three lines the usable
  // indexes are 0 to 2, and writing at 3 raises the index error instead of growing the list.
  Self.Items()->SetStrings(Index, Value);
}
// The radio group has a second list next to Items, and LineOf is tied to Items(), so Values needs
// its own reader. Only one class has this list, hence a plain function and not a template.
String ValueLineOf(TDBRadioGroup& Self, Integer Index) { return Self.Values()->Strings(Index); }
// Values has its own length, so a line that exists in Items may still be missing here. Writing it
// then raises the index error, even though the button is there.
void SetValueLineOf(TDBRadioGroup& Self, Integer Index, const String& Value) { Self.Values()->SetStrings(Index, Value); }
// The navigator's list is called Hints, so the Items template does not fit it either. The index is
// a position in that list, which follows the order of the buttons.
String HintLineOf(TDBNavigator& Self, Integer Index) { return Self.Hints()->Strings(Index); }
// The same rule holds as for the other writers: the hint line must exist before it can be
// replaced.
void SetHintLineOf(TDBNavigator& Self, Integer Index, const String& Value) { Self.Hints()->SetStrings(Index, Value); }

}  // namespace

// Each binding names its script member as a template argument, so the name is fixed when the
// program is built, and a member function that does not exist stops the build instead of failing
// in a script. The accessors, however, are not checked against the name in the string: a line
// copied from another class must have both its prefix and its accessors adapted by hand.
void RegisterDbControlNatives()
{
  // The unit object is a named local, so it lives until the function returns and spans the
  // bindings, the constants and the class list. As an unnamed temporary it would be gone at the
  // end of this statement, before the first member is bound.
  TBindingUnit Unit("h_dbct");
  using E = TBinder<TDBEdit>;
  // Only the name is given here, because the class to build comes from the binder's type argument.
  // The alias therefore has to match the prefix in the string.
  E::Create<"TDBEDIT.CREATE">();
  // A property given one accessor has a reader and no writer. The field is reached by setting
  // DATASOURCE and DATAFIELD, so there is nothing for a script to assign here.
  E::Prop<"TDBEDIT.FIELD", &TDBEdit::Field>();
  // The accessors belong to the base class TCustomEdit but are bound through the TDBEdit binder,
  // which works because a base member function can be called on a derived object. The name still
  // carries the TDBEDIT prefix, which is why shared properties are spelled out again for every
  // control below.
  E::Prop<"TDBEDIT.AUTOSELECT", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect>();
  E::Prop<"TDBEDIT.AUTOSIZE", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize>();
  E::Prop<"TDBEDIT.BORDERSTYLE", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle>();
  E::Prop<"TDBEDIT.CHARCASE", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase>();
  // Color, fonts, drag settings and the Parent flags are taken through TControlAccess, while
  // Enabled, Visible and ShowHint come from TControl directly. In the VCL the first group is
  // protected in TControl and published by descendants, and the second is public. A new property
  // should be bound on the side where its accessors can be reached.
  E::Prop<"TDBEDIT.COLOR", &A::Color, &A::SetColor>();
  // Ctl3D and ParentCtl3D start at the windowed level, so they come through TWinControlAccess and
  // only suit controls that descend from TWinControl.
  E::Prop<"TDBEDIT.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  E::Prop<"TDBEDIT.DATAFIELD", &TDBEdit::DataField, &TDBEdit::SetDataField>();
  E::Prop<"TDBEDIT.DATASOURCE", &TDBEdit::DataSource, &TDBEdit::SetDataSource>();
  E::Prop<"TDBEDIT.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  E::Prop<"TDBEDIT.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  E::Prop<"TDBEDIT.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  E::Prop<"TDBEDIT.FONT", &A::Font, &A::SetFont>();
  E::Prop<"TDBEDIT.MAXLENGTH", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength>();
  // In the VCL, assigning a colour or font of the control's own turns the matching Parent flag
  // off, and turning the flag on takes the parent's value again. A script that sets both COLOR and
  // PARENTCOLOR therefore gets a result that depends on which it sets last.
  E::Prop<"TDBEDIT.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  E::Prop<"TDBEDIT.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  E::Prop<"TDBEDIT.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  E::Prop<"TDBEDIT.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  E::Prop<"TDBEDIT.PASSWORDCHAR", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar>();
  // The script name and the accessor name differ here. Scripts see only the string, so the C++
  // accessor could be renamed without touching them, while a change to the string would break
  // them.
  E::Prop<"TDBEDIT.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  // ReadOnly is named on TDBEdit although most of its neighbours come from TCustomEdit. In the VCL
  // the data-aware edit redeclares it and keeps the setting in its data link, while the inherited
  // flag is switched as the data set enters and leaves editing. Binding the inherited pair would
  // show scripts that passing state instead of the chosen setting. The check box, combo box, list
  // box, memo and others below likewise use their own pair.
  E::Prop<"TDBEDIT.READONLY", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly>();
  E::Prop<"TDBEDIT.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  E::Prop<"TDBEDIT.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  E::Prop<"TDBEDIT.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  E::Prop<"TDBEDIT.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using TX = TBinder<TDBText>;
  // TDBText is a label without a window of its own. That is why the windowed properties bound for
  // the edit, such as CTL3D, TABORDER and TABSTOP, have no line in this block: their accessors
  // need a TWinControl.
  TX::Create<"TDBTEXT.CREATE">();
  TX::Prop<"TDBTEXT.FIELD", &TDBText::Field>();
  TX::Prop<"TDBTEXT.ALIGN", &TControl::Align, &TControl::SetAlign>();
  TX::Prop<"TDBTEXT.ALIGNMENT", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment>();
  TX::Prop<"TDBTEXT.AUTOSIZE", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize>();
  TX::Prop<"TDBTEXT.COLOR", &A::Color, &A::SetColor>();
  TX::Prop<"TDBTEXT.DATAFIELD", &TDBText::DataField, &TDBText::SetDataField>();
  TX::Prop<"TDBTEXT.DATASOURCE", &TDBText::DataSource, &TDBText::SetDataSource>();
  TX::Prop<"TDBTEXT.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  TX::Prop<"TDBTEXT.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  TX::Prop<"TDBTEXT.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  TX::Prop<"TDBTEXT.FONT", &A::Font, &A::SetFont>();
  TX::Prop<"TDBTEXT.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  TX::Prop<"TDBTEXT.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  TX::Prop<"TDBTEXT.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  TX::Prop<"TDBTEXT.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  // Transparent and Color work against each other: while a label is transparent its background is
  // not filled, so a COLOR set by a script does not show.
  TX::Prop<"TDBTEXT.TRANSPARENT", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent>();
  TX::Prop<"TDBTEXT.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  TX::Prop<"TDBTEXT.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  TX::Prop<"TDBTEXT.WORDWRAP", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap>();

  using CB = TBinder<TDBCheckBox>;
  CB::Create<"TDBCHECKBOX.CREATE">();
  CB::Prop<"TDBCHECKBOX.FIELD", &TDBCheckBox::Field>();
  // CHECKED and STATE are two views of one value. STATE has three cases, and CHECKED is true for
  // just one of them, so a grayed box reads as false. A data-aware check box shows a null field as
  // grayed, so a script that must tell null from unchecked has to read STATE.
  CB::Prop<"TDBCHECKBOX.CHECKED", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked>();
  CB::Prop<"TDBCHECKBOX.STATE", &TCustomCheckBox::State, &TCustomCheckBox::SetState>();
  CB::Prop<"TDBCHECKBOX.ALIGNMENT", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment>();
  CB::Prop<"TDBCHECKBOX.ALLOWGRAYED", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed>();
  CB::Prop<"TDBCHECKBOX.CAPTION", &A::Caption, &A::SetCaption>();
  CB::Prop<"TDBCHECKBOX.COLOR", &A::Color, &A::SetColor>();
  CB::Prop<"TDBCHECKBOX.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  CB::Prop<"TDBCHECKBOX.DATAFIELD", &TDBCheckBox::DataField, &TDBCheckBox::SetDataField>();
  CB::Prop<"TDBCHECKBOX.DATASOURCE", &TDBCheckBox::DataSource, &TDBCheckBox::SetDataSource>();
  CB::Prop<"TDBCHECKBOX.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  CB::Prop<"TDBCHECKBOX.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  CB::Prop<"TDBCHECKBOX.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  CB::Prop<"TDBCHECKBOX.FONT", &A::Font, &A::SetFont>();
  CB::Prop<"TDBCHECKBOX.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  CB::Prop<"TDBCHECKBOX.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  CB::Prop<"TDBCHECKBOX.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  CB::Prop<"TDBCHECKBOX.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  CB::Prop<"TDBCHECKBOX.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  CB::Prop<"TDBCHECKBOX.READONLY", &TDBCheckBox::ReadOnly, &TDBCheckBox::SetReadOnly>();
  CB::Prop<"TDBCHECKBOX.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  CB::Prop<"TDBCHECKBOX.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  CB::Prop<"TDBCHECKBOX.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  // ValueChecked and ValueUnchecked hold text that is matched against the field's content. In the
  // VCL each may list several texts parted by semicolons, and the first one is written back: with
  // "Yes;True" both texts show a checked box, and checking it stores "Yes".
  CB::Prop<"TDBCHECKBOX.VALUECHECKED", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked>();
  CB::Prop<"TDBCHECKBOX.VALUEUNCHECKED", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked>();
  CB::Prop<"TDBCHECKBOX.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using CO = TBinder<TDBComboBox>;
  CO::Create<"TDBCOMBOBOX.CREATE">();
  CO::Prop<"TDBCOMBOBOX.FIELD", &TDBComboBox::Field>();
  // Text has a writer here, unlike the lookup combo box further down, where the text only follows
  // from the key value.
  CO::Prop<"TDBCOMBOBOX.TEXT", &A::Text, &A::SetText>();
  CO::Prop<"TDBCOMBOBOX.STYLE", &TCustomComboBox::Style, &TCustomComboBox::SetStyle>();
  CO::Prop<"TDBCOMBOBOX.COLOR", &A::Color, &A::SetColor>();
  CO::Prop<"TDBCOMBOBOX.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  CO::Prop<"TDBCOMBOBOX.DATAFIELD", &TDBComboBox::DataField, &TDBComboBox::SetDataField>();
  CO::Prop<"TDBCOMBOBOX.DATASOURCE", &TDBComboBox::DataSource, &TDBComboBox::SetDataSource>();
  CO::Prop<"TDBCOMBOBOX.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  CO::Prop<"TDBCOMBOBOX.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  // This is a number of rows, not of pixels. The height of one row is a separate property,
  // ITEMHEIGHT.
  CO::Prop<"TDBCOMBOBOX.DROPDOWNCOUNT", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount>();
  CO::Prop<"TDBCOMBOBOX.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  CO::Prop<"TDBCOMBOBOX.FONT", &A::Font, &A::SetFont>();
  CO::Prop<"TDBCOMBOBOX.ITEMHEIGHT", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight>();
  CO::Prop<"TDBCOMBOBOX.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  CO::Prop<"TDBCOMBOBOX.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  CO::Prop<"TDBCOMBOBOX.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  CO::Prop<"TDBCOMBOBOX.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  CO::Prop<"TDBCOMBOBOX.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  CO::Prop<"TDBCOMBOBOX.READONLY", &TDBComboBox::ReadOnly, &TDBComboBox::SetReadOnly>();
  CO::Prop<"TDBCOMBOBOX.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  CO::Prop<"TDBCOMBOBOX.SORTED", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted>();
  CO::Prop<"TDBCOMBOBOX.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  CO::Prop<"TDBCOMBOBOX.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  CO::Prop<"TDBCOMBOBOX.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  // Indexed takes free functions that receive the control and the index, so the template has to be
  // instantiated by name for this class. Scripts get single lines through it and not the list
  // object.
  CO::Indexed<"TDBCOMBOBOX.ITEMS", &LineOf<TDBComboBox>, &SetLineOf<TDBComboBox>>();

  using LB = TBinder<TDBListBox>;
  LB::Create<"TDBLISTBOX.CREATE">();
  LB::Prop<"TDBLISTBOX.FIELD", &TDBListBox::Field>();
  LB::Prop<"TDBLISTBOX.ALIGN", &TControl::Align, &TControl::SetAlign>();
  // The window style properties of the list box come from TCustomListBox, not TCustomEdit. The two
  // families have accessors with the same names, so the base class has to be changed when a line
  // is carried from one block to another.
  LB::Prop<"TDBLISTBOX.BORDERSTYLE", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle>();
  LB::Prop<"TDBLISTBOX.COLOR", &A::Color, &A::SetColor>();
  LB::Prop<"TDBLISTBOX.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  LB::Prop<"TDBLISTBOX.DATAFIELD", &TDBListBox::DataField, &TDBListBox::SetDataField>();
  LB::Prop<"TDBLISTBOX.DATASOURCE", &TDBListBox::DataSource, &TDBListBox::SetDataSource>();
  LB::Prop<"TDBLISTBOX.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  LB::Prop<"TDBLISTBOX.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  LB::Prop<"TDBLISTBOX.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  LB::Prop<"TDBLISTBOX.FONT", &A::Font, &A::SetFont>();
  // With IntegralHeight on, the list box trims its height so that no row is cut off. The height a
  // script asks for can then come back slightly smaller.
  LB::Prop<"TDBLISTBOX.INTEGRALHEIGHT", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight>();
  LB::Prop<"TDBLISTBOX.ITEMHEIGHT", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight>();
  LB::Prop<"TDBLISTBOX.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  LB::Prop<"TDBLISTBOX.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  LB::Prop<"TDBLISTBOX.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  LB::Prop<"TDBLISTBOX.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  LB::Prop<"TDBLISTBOX.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  LB::Prop<"TDBLISTBOX.READONLY", &TDBListBox::ReadOnly, &TDBListBox::SetReadOnly>();
  LB::Prop<"TDBLISTBOX.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  LB::Prop<"TDBLISTBOX.STYLE", &TCustomListBox::Style, &TCustomListBox::SetStyle>();
  LB::Prop<"TDBLISTBOX.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  LB::Prop<"TDBLISTBOX.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  LB::Prop<"TDBLISTBOX.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  // This is a separate instantiation from the combo box one, as the helper's first parameter is a
  // reference to the exact control class.
  LB::Indexed<"TDBLISTBOX.ITEMS", &LineOf<TDBListBox>, &SetLineOf<TDBListBox>>();

  using RG = TBinder<TDBRadioGroup>;
  RG::Create<"TDBRADIOGROUP.CREATE">();
  RG::Prop<"TDBRADIOGROUP.FIELD", &TDBRadioGroup::Field>();
  // ITEMINDEX is the position of the chosen button, and -1 means that none is chosen. It says
  // nothing about the text stored in the field, which is what VALUE gives.
  RG::Prop<"TDBRADIOGROUP.ITEMINDEX", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex>();
  // In the VCL a button stands for its line in VALUES, or for its caption when that line is
  // missing or empty. With ITEMS "Male", "Female" and VALUES "M", "F", setting VALUE to "F"
  // selects index 1. A text that matches no button leaves none selected, but VALUE still holds it.
  RG::Prop<"TDBRADIOGROUP.VALUE", &TDBRadioGroup::Value, &TDBRadioGroup::SetValue>();
  RG::Prop<"TDBRADIOGROUP.ALIGN", &TControl::Align, &TControl::SetAlign>();
  RG::Prop<"TDBRADIOGROUP.CAPTION", &A::Caption, &A::SetCaption>();
  RG::Prop<"TDBRADIOGROUP.COLOR", &A::Color, &A::SetColor>();
  RG::Prop<"TDBRADIOGROUP.COLUMNS", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns>();
  RG::Prop<"TDBRADIOGROUP.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  RG::Prop<"TDBRADIOGROUP.DATAFIELD", &TDBRadioGroup::DataField, &TDBRadioGroup::SetDataField>();
  RG::Prop<"TDBRADIOGROUP.DATASOURCE", &TDBRadioGroup::DataSource, &TDBRadioGroup::SetDataSource>();
  RG::Prop<"TDBRADIOGROUP.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  RG::Prop<"TDBRADIOGROUP.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  RG::Prop<"TDBRADIOGROUP.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  RG::Prop<"TDBRADIOGROUP.FONT", &A::Font, &A::SetFont>();
  RG::Prop<"TDBRADIOGROUP.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  RG::Prop<"TDBRADIOGROUP.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  RG::Prop<"TDBRADIOGROUP.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  RG::Prop<"TDBRADIOGROUP.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  RG::Prop<"TDBRADIOGROUP.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  RG::Prop<"TDBRADIOGROUP.READONLY", &TDBRadioGroup::ReadOnly, &TDBRadioGroup::SetReadOnly>();
  RG::Prop<"TDBRADIOGROUP.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  RG::Prop<"TDBRADIOGROUP.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  RG::Prop<"TDBRADIOGROUP.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  RG::Prop<"TDBRADIOGROUP.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  RG::Indexed<"TDBRADIOGROUP.ITEMS", &LineOf<TDBRadioGroup>, &SetLineOf<TDBRadioGroup>>();
  RG::Indexed<"TDBRADIOGROUP.VALUES", &ValueLineOf, &SetValueLineOf>();

  using M = TBinder<TDBMemo>;
  // This matters when AUTODISPLAY is off: the memo then holds back the field's text until the
  // script or the user asks for it. With AUTODISPLAY on, the text appears as the record changes.
  M::Proc<"TDBMEMO.LOADMEMO", &TDBMemo::LoadMemo>();
  M::Create<"TDBMEMO.CREATE">();
  M::Prop<"TDBMEMO.FIELD", &TDBMemo::Field>();
  M::Prop<"TDBMEMO.ALIGN", &TControl::Align, &TControl::SetAlign>();
  // A memo is built on the edit control, so this block mixes two bases: what a memo adds, such as
  // alignment, scroll bars and word wrap, comes from TCustomMemo, and what any edit has, such as
  // border and length limit, comes from TCustomEdit.
  M::Prop<"TDBMEMO.ALIGNMENT", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment>();
  M::Prop<"TDBMEMO.AUTODISPLAY", &TDBMemo::AutoDisplay, &TDBMemo::SetAutoDisplay>();
  M::Prop<"TDBMEMO.BORDERSTYLE", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle>();
  M::Prop<"TDBMEMO.COLOR", &A::Color, &A::SetColor>();
  M::Prop<"TDBMEMO.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  M::Prop<"TDBMEMO.DATAFIELD", &TDBMemo::DataField, &TDBMemo::SetDataField>();
  M::Prop<"TDBMEMO.DATASOURCE", &TDBMemo::DataSource, &TDBMemo::SetDataSource>();
  M::Prop<"TDBMEMO.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  M::Prop<"TDBMEMO.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  M::Prop<"TDBMEMO.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  M::Prop<"TDBMEMO.FONT", &A::Font, &A::SetFont>();
  M::Prop<"TDBMEMO.MAXLENGTH", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength>();
  M::Prop<"TDBMEMO.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  M::Prop<"TDBMEMO.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  M::Prop<"TDBMEMO.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  M::Prop<"TDBMEMO.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  M::Prop<"TDBMEMO.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  M::Prop<"TDBMEMO.READONLY", &TDBMemo::ReadOnly, &TDBMemo::SetReadOnly>();
  M::Prop<"TDBMEMO.SCROLLBARS", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars>();
  M::Prop<"TDBMEMO.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  M::Prop<"TDBMEMO.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  M::Prop<"TDBMEMO.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  M::Prop<"TDBMEMO.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  // With WantTabs on, the Tab key goes into the text instead of moving to the next control.
  // TABSTOP is independent of it and only decides whether Tab can reach the memo.
  M::Prop<"TDBMEMO.WANTTABS", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs>();
  M::Prop<"TDBMEMO.WORDWRAP", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap>();

  using IM = TBinder<TDBImage>;
  // Copying only reads the picture. Cutting and pasting change the field, so they depend on the
  // data set being able to enter editing.
  IM::Proc<"TDBIMAGE.COPYTOCLIPBOARD", &TDBImage::CopyToClipboard>();
  IM::Proc<"TDBIMAGE.CUTTOCLIPBOARD", &TDBImage::CutToClipboard>();
  // The counterpart of LOADMEMO: it brings in the picture when AUTODISPLAY is off, which spares
  // the cost of decoding an image for every record passed over.
  IM::Proc<"TDBIMAGE.LOADPICTURE", &TDBImage::LoadPicture>();
  IM::Proc<"TDBIMAGE.PASTEFROMCLIPBOARD", &TDBImage::PasteFromClipboard>();
  IM::Create<"TDBIMAGE.CREATE">();
  IM::Prop<"TDBIMAGE.FIELD", &TDBImage::Field>();
  IM::Prop<"TDBIMAGE.PICTURE", &TDBImage::Picture, &TDBImage::SetPicture>();
  IM::Prop<"TDBIMAGE.ALIGN", &TControl::Align, &TControl::SetAlign>();
  IM::Prop<"TDBIMAGE.AUTODISPLAY", &TDBImage::AutoDisplay, &TDBImage::SetAutoDisplay>();
  // Most of the picture settings are declared by TDBImage itself, as it descends from neither the
  // edit nor the list box. The shared base supplies only what every control or window has.
  IM::Prop<"TDBIMAGE.BORDERSTYLE", &TDBImage::BorderStyle, &TDBImage::SetBorderStyle>();
  IM::Prop<"TDBIMAGE.CENTER", &TDBImage::Center, &TDBImage::SetCenter>();
  IM::Prop<"TDBIMAGE.COLOR", &A::Color, &A::SetColor>();
  IM::Prop<"TDBIMAGE.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  IM::Prop<"TDBIMAGE.DATAFIELD", &TDBImage::DataField, &TDBImage::SetDataField>();
  IM::Prop<"TDBIMAGE.DATASOURCE", &TDBImage::DataSource, &TDBImage::SetDataSource>();
  IM::Prop<"TDBIMAGE.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  IM::Prop<"TDBIMAGE.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  IM::Prop<"TDBIMAGE.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  IM::Prop<"TDBIMAGE.FONT", &A::Font, &A::SetFont>();
  IM::Prop<"TDBIMAGE.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  IM::Prop<"TDBIMAGE.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  IM::Prop<"TDBIMAGE.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  IM::Prop<"TDBIMAGE.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  IM::Prop<"TDBIMAGE.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  IM::Prop<"TDBIMAGE.READONLY", &TDBImage::ReadOnly, &TDBImage::SetReadOnly>();
  IM::Prop<"TDBIMAGE.QUICKDRAW", &TDBImage::QuickDraw, &TDBImage::SetQuickDraw>();
  IM::Prop<"TDBIMAGE.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  IM::Prop<"TDBIMAGE.STRETCH", &TDBImage::Stretch, &TDBImage::SetStretch>();
  IM::Prop<"TDBIMAGE.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  IM::Prop<"TDBIMAGE.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  IM::Prop<"TDBIMAGE.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using N = TBinder<TDBNavigator>;
  // The pointer names TControl, but SetBounds is virtual in the VCL, so the call still reaches the
  // navigator's own version, which fits the buttons into the new size.
  N::Proc<"TDBNAVIGATOR.SETBOUNDS", &TControl::SetBounds>();
  // The argument is a button number, one of the nb constants bound near the end of this function.
  // A click made this way acts on the data set as the user's click would, so nbDelete still asks
  // first when CONFIRMDELETE is on.
  N::Proc<"TDBNAVIGATOR.BTNCLICK", &TDBNavigator::BtnClick>();
  N::Create<"TDBNAVIGATOR.CREATE">();
  // The navigator acts on whole records of the data set behind the source, so it has a data source
  // but no data field.
  N::Prop<"TDBNAVIGATOR.DATASOURCE", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource>();
  N::Prop<"TDBNAVIGATOR.ALIGN", &TControl::Align, &TControl::SetAlign>();
  N::Prop<"TDBNAVIGATOR.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  N::Prop<"TDBNAVIGATOR.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  N::Prop<"TDBNAVIGATOR.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  N::Prop<"TDBNAVIGATOR.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  N::Prop<"TDBNAVIGATOR.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  N::Prop<"TDBNAVIGATOR.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  N::Prop<"TDBNAVIGATOR.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  N::Prop<"TDBNAVIGATOR.CONFIRMDELETE", &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete>();
  N::Prop<"TDBNAVIGATOR.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  N::Prop<"TDBNAVIGATOR.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  N::Prop<"TDBNAVIGATOR.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  N::Prop<"TDBNAVIGATOR.VISIBLE", &TControl::Visible, &TControl::SetVisible>();
  // The line number equals the button's constant: nbNext is 2, so HINTS at 2 is the text for the
  // next-record button.
  N::Indexed<"TDBNAVIGATOR.HINTS", &HintLineOf, &SetHintLineOf>();

  using LL = TBinder<TDBLookupListBox>;
  LL::Create<"TDBLOOKUPLISTBOX.CREATE">();
  // The key is a Variant, as its type depends on the key field. The accessors sit in
  // TDBLookupControl, the common base of both lookup controls, so the list box and the combo box
  // bind the same pair.
  LL::Prop<"TDBLOOKUPLISTBOX.KEYVALUE", &TDBLookupControl::KeyValue, &TDBLookupControl::SetKeyValue>();
  LL::Prop<"TDBLOOKUPLISTBOX.ALIGN", &TControl::Align, &TControl::SetAlign>();
  LL::Prop<"TDBLOOKUPLISTBOX.BORDERSTYLE", &TDBLookupListBox::BorderStyle, &TDBLookupListBox::SetBorderStyle>();
  LL::Prop<"TDBLOOKUPLISTBOX.COLOR", &A::Color, &A::SetColor>();
  LL::Prop<"TDBLOOKUPLISTBOX.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  LL::Prop<"TDBLOOKUPLISTBOX.DATAFIELD", &TDBLookupControl::DataField, &TDBLookupControl::SetDataField>();
  LL::Prop<"TDBLOOKUPLISTBOX.DATASOURCE", &TDBLookupControl::DataSource, &TDBLookupControl::SetDataSource>();
  LL::Prop<"TDBLOOKUPLISTBOX.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  LL::Prop<"TDBLOOKUPLISTBOX.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  LL::Prop<"TDBLOOKUPLISTBOX.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  LL::Prop<"TDBLOOKUPLISTBOX.FONT", &A::Font, &A::SetFont>();
  // A lookup control works with two data sets. KEYFIELD and LISTFIELD name fields of the data set
  // behind LISTSOURCE, while DATAFIELD names the field behind DATASOURCE that receives the key.
  // The names may differ, but their values must be comparable.
  LL::Prop<"TDBLOOKUPLISTBOX.KEYFIELD", &TDBLookupControl::KeyField, &TDBLookupControl::SetKeyField>();
  LL::Prop<"TDBLOOKUPLISTBOX.LISTFIELD", &TDBLookupControl::ListField, &TDBLookupControl::SetListField>();
  // LISTFIELD may name several fields parted by semicolons, and this index picks the one used for
  // searching as the user types. With "Code;Name", 0 picks Code and 1 picks Name.
  LL::Prop<"TDBLOOKUPLISTBOX.LISTFIELDINDEX", &TDBLookupControl::ListFieldIndex, &TDBLookupControl::SetListFieldIndex>();
  LL::Prop<"TDBLOOKUPLISTBOX.LISTSOURCE", &TDBLookupControl::ListSource, &TDBLookupControl::SetListSource>();
  LL::Prop<"TDBLOOKUPLISTBOX.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  LL::Prop<"TDBLOOKUPLISTBOX.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  LL::Prop<"TDBLOOKUPLISTBOX.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  LL::Prop<"TDBLOOKUPLISTBOX.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  LL::Prop<"TDBLOOKUPLISTBOX.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  LL::Prop<"TDBLOOKUPLISTBOX.READONLY", &TDBLookupControl::ReadOnly, &TDBLookupControl::SetReadOnly>();
  // Row count and height depend on each other: in the VCL, setting the count recomputes the
  // control's height from the height of a text row, so a height set earlier is lost.
  LL::Prop<"TDBLOOKUPLISTBOX.ROWCOUNT", &TDBLookupListBox::RowCount, &TDBLookupListBox::SetRowCount>();
  LL::Prop<"TDBLOOKUPLISTBOX.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  LL::Prop<"TDBLOOKUPLISTBOX.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  LL::Prop<"TDBLOOKUPLISTBOX.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  LL::Prop<"TDBLOOKUPLISTBOX.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  using LC = TBinder<TDBLookupComboBox>;
  LC::Proc<"TDBLOOKUPCOMBOBOX.DROPDOWN", &TDBLookupComboBox::DropDown>();
  // CloseUp takes a flag: true accepts the row highlighted in the list as the new key value, false
  // closes the list and keeps the old one.
  LC::Proc<"TDBLOOKUPCOMBOBOX.CLOSEUP", &TDBLookupComboBox::CloseUp>();
  LC::Create<"TDBLOOKUPCOMBOBOX.CREATE">();
  // Reader only: the list is opened and closed through DROPDOWN and CLOSEUP, and this reports the
  // outcome.
  LC::Prop<"TDBLOOKUPCOMBOBOX.LISTVISIBLE", &TDBLookupComboBox::ListVisible>();
  // The text is looked up from the key value, so it has no writer. A script changes what is shown
  // by setting KEYVALUE.
  LC::Prop<"TDBLOOKUPCOMBOBOX.TEXT", &TDBLookupComboBox::Text>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.KEYVALUE", &TDBLookupControl::KeyValue, &TDBLookupControl::SetKeyValue>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.COLOR", &A::Color, &A::SetColor>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.DATAFIELD", &TDBLookupControl::DataField, &TDBLookupControl::SetDataField>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.DATASOURCE", &TDBLookupControl::DataSource, &TDBLookupControl::SetDataSource>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.DRAGCURSOR", &A::DragCursor, &A::SetDragCursor>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.DRAGMODE", &A::DragMode, &A::SetDragMode>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.DROPDOWNALIGN", &TDBLookupComboBox::DropDownAlign, &TDBLookupComboBox::SetDropDownAlign>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.DROPDOWNROWS", &TDBLookupComboBox::DropDownRows, &TDBLookupComboBox::SetDropDownRows>();
  // In the VCL a width of 0 makes the list as wide as the control. Other values are the list's own
  // width.
  LC::Prop<"TDBLOOKUPCOMBOBOX.DROPDOWNWIDTH", &TDBLookupComboBox::DropDownWidth, &TDBLookupComboBox::SetDropDownWidth>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.FONT", &A::Font, &A::SetFont>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.KEYFIELD", &TDBLookupControl::KeyField, &TDBLookupControl::SetKeyField>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.LISTFIELD", &TDBLookupControl::ListField, &TDBLookupControl::SetListField>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.LISTFIELDINDEX", &TDBLookupControl::ListFieldIndex, &TDBLookupControl::SetListFieldIndex>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.LISTSOURCE", &TDBLookupControl::ListSource, &TDBLookupControl::SetListSource>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.PARENTCOLOR", &A::ParentColor, &A::SetParentColor>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.PARENTCTL3D", &WA::ParentCtl3D, &WA::SetParentCtl3D>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.PARENTFONT", &A::ParentFont, &A::SetParentFont>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.PARENTSHOWHINT", &A::ParentShowHint, &A::SetParentShowHint>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.POPUPMENU", &A::PopupMenuComponent, &A::SetPopupMenuComponent>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.READONLY", &TDBLookupControl::ReadOnly, &TDBLookupControl::SetReadOnly>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.SHOWHINT", &TControl::ShowHint, &TControl::SetShowHint>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.TABORDER", &TWinControl::TabOrder, &TWinControl::SetTabOrder>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.TABSTOP", &TWinControl::TabStop, &TWinControl::SetTabStop>();
  LC::Prop<"TDBLOOKUPCOMBOBOX.VISIBLE", &TControl::Visible, &TControl::SetVisible>();

  // The position in this array is the constant's value: nbFirst is 0, nbInsert 4 and nbRefresh 9.
  // The order has to stay that of the navigator's button enumeration. A name put in the middle
  // would shift all the later ones, and scripts would then press the wrong buttons.
  const char* const Buttons[] = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                 "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
  // std::size gives an unsigned count, so it is converted to Integer to compare like with like and
  // to pass the index on as the constant's value.
  for (Integer I = 0; I < Integer(std::size(Buttons)); ++I) BindConst(Buttons[I], I);

  // The list is wider than the set of binders above: the lookup base class, the rich edit, the
  // grids, the column and the field data link are handed over as classes without any member being
  // bound in this function. A control added above needs its entry here as well, since binding its
  // members does not add the class.
  RegisterClasses({TDBEdit::StaticClass(), TDBText::StaticClass(), TDBCheckBox::StaticClass(),
                   TDBComboBox::StaticClass(), TDBListBox::StaticClass(), TDBRadioGroup::StaticClass(),
                   TDBMemo::StaticClass(), TDBImage::StaticClass(), TDBNavigator::StaticClass(),
                   TDBLookupListBox::StaticClass(), TDBLookupComboBox::StaticClass(),
                   TDBLookupControl::StaticClass(), TDBRichEdit::StaticClass(), TCustomDBGrid::StaticClass(),
                   TDBGrid::StaticClass(), TColumn::StaticClass(), TDBCtrlGrid::StaticClass(),
                   TFieldDataLink::StaticClass()});
}
