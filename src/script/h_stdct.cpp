/*
 * Makes the standard controls usable from scripts by pairing qualified upper-case names with C++
 * member functions. The binder template is instantiated once per control class and takes the name
 * and the member pointers as template arguments, so the pairs are fixed at compile time and
 * running the code only enters them. Many members that a custom base class implements are bound
 * under the concrete control's name, so a name's prefix shows which class it is bound for, not
 * where the code lives. Names for enumeration values follow, and the class objects are handed over
 * last, once their natives are in place.
 */
#include "script/h_stdct.h"

#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"
#include "script/Bindings.h"

// To add a property, write a Prop line in its class's group. If its values form an enumeration,
// their names belong in the constants table further down, unless another unit already defines
// them.
void RegisterStdControlNatives()
{
  // A named local, so it lives until the function returns and all the bindings below run within
  // its lifetime. An unnamed temporary would already be destroyed at the end of this statement.
  TBindingUnit Unit("h_stdct");
  TBinder<TGroupBox>::Create<"TGROUPBOX.CREATE">();
  TBinder<TCustomLabel>::Create<"TCUSTOMLABEL.CREATE">();

  using L = TBinder<TLabel>;
  // The getter comes first and the setter second. The binder is for TLabel while both accessors
  // come from TCustomLabel. A script that assigns taCenter here passes the number 2 from the table
  // below.
  L::Prop<"TLABEL.ALIGNMENT", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment>();
  L::Prop<"TLABEL.AUTOSIZE", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize>();
  L::Prop<"TLABEL.FOCUSCONTROL", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl>();
  L::Prop<"TLABEL.SHOWACCELCHAR", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar>();
  L::Prop<"TLABEL.TRANSPARENT", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent>();
  L::Prop<"TLABEL.WORDWRAP", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap>();

  using CE = TBinder<TCustomEdit>;
  CE::Proc<"TCUSTOMEDIT.CLEAR", &TCustomEdit::Clear>();
  CE::Proc<"TCUSTOMEDIT.CLEARSELECTION", &TCustomEdit::ClearSelection>();
  CE::Proc<"TCUSTOMEDIT.COPYTOCLIPBOARD", &TCustomEdit::CopyToClipboard>();
  CE::Proc<"TCUSTOMEDIT.CUTTOCLIPBOARD", &TCustomEdit::CutToClipboard>();
  CE::Proc<"TCUSTOMEDIT.PASTEFROMCLIPBOARD", &TCustomEdit::PasteFromClipboard>();
  CE::Proc<"TCUSTOMEDIT.SELECTALL", &TCustomEdit::SelectAll>();
  CE::Create<"TCUSTOMEDIT.CREATE">();
  // Modified and the three selection properties describe the state of an edit in use, so they sit
  // with the editing methods on the custom class. The TEdit group below holds the set-up
  // properties.
  CE::Prop<"TCUSTOMEDIT.MODIFIED", &TCustomEdit::Modified, &TCustomEdit::SetModified>();
  CE::Prop<"TCUSTOMEDIT.SELLENGTH", &TCustomEdit::SelLength, &TCustomEdit::SetSelLength>();
  CE::Prop<"TCUSTOMEDIT.SELSTART", &TCustomEdit::SelStart, &TCustomEdit::SetSelStart>();
  CE::Prop<"TCUSTOMEDIT.SELTEXT", &TCustomEdit::SelText, &TCustomEdit::SetSelText>();

  using E = TBinder<TEdit>;
  E::Prop<"TEDIT.AUTOSELECT", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect>();
  E::Prop<"TEDIT.AUTOSIZE", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize>();
  E::Prop<"TEDIT.BORDERSTYLE", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle>();
  // Takes the ec constants: 0 leaves the text as typed, 1 is upper case, 2 is lower case.
  E::Prop<"TEDIT.CHARCASE", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase>();
  E::Prop<"TEDIT.MAXLENGTH", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength>();
  E::Prop<"TEDIT.OEMCONVERT", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert>();
  E::Prop<"TEDIT.PASSWORDCHAR", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar>();
  E::Prop<"TEDIT.READONLY", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly>();

  using CM = TBinder<TCustomMemo>;
  CM::Create<"TCUSTOMMEMO.CREATE">();
  CM::Prop<"TCUSTOMMEMO.LINES", &TCustomMemo::Lines, &TCustomMemo::SetLines>();

  using M = TBinder<TMemo>;
  M::Prop<"TMEMO.ALIGNMENT", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment>();
  // Takes the ss constants, where ssBoth (3) is ssHorizontal (1) plus ssVertical (2).
  M::Prop<"TMEMO.SCROLLBARS", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars>();
  M::Prop<"TMEMO.WANTRETURNS", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns>();
  M::Prop<"TMEMO.WANTTABS", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs>();
  M::Prop<"TMEMO.WORDWRAP", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap>();

  using CC = TBinder<TCustomComboBox>;
  CC::Proc<"TCUSTOMCOMBOBOX.SELECTALL", &TCustomComboBox::SelectAll>();
  CC::Prop<"TCUSTOMCOMBOBOX.DROPPEDDOWN", &TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown>();
  CC::Prop<"TCUSTOMCOMBOBOX.ITEMS", &TCustomComboBox::Items, &TCustomComboBox::SetItems>();
  CC::Prop<"TCUSTOMCOMBOBOX.ITEMINDEX", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex>();
  CC::Prop<"TCUSTOMCOMBOBOX.SELLENGTH", &TCustomComboBox::SelLength, &TCustomComboBox::SetSelLength>();
  CC::Prop<"TCUSTOMCOMBOBOX.SELSTART", &TCustomComboBox::SelStart, &TCustomComboBox::SetSelStart>();
  CC::Prop<"TCUSTOMCOMBOBOX.SELTEXT", &TCustomComboBox::SelText, &TCustomComboBox::SetSelText>();

  using CB = TBinder<TComboBox>;
  // Takes the cs constants, 0 to 4. They are not interchangeable with the list box styles: fixed
  // owner drawing is 3 here but 1 for TLISTBOX.STYLE.
  CB::Prop<"TCOMBOBOX.STYLE", &TCustomComboBox::Style, &TCustomComboBox::SetStyle>();
  CB::Prop<"TCOMBOBOX.ITEMHEIGHT", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight>();
  CB::Prop<"TCOMBOBOX.MAXLENGTH", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength>();
  CB::Prop<"TCOMBOBOX.SORTED", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted>();

  using B = TBinder<TButton>;
  B::Proc<"TBUTTON.CLICK", &TButton::Click>();
  B::Create<"TBUTTON.CREATE">();
  B::Prop<"TBUTTON.CANCEL", &TButton::Cancel, &TButton::SetCancel>();
  B::Prop<"TBUTTON.DEFAULT", &TButton::Default, &TButton::SetDefault>();
  // The table below has no names for modal results, so this unit alone leaves scripts with plain
  // numbers.
  B::Prop<"TBUTTON.MODALRESULT", &TButton::ModalResult, &TButton::SetModalResult>();

  using X = TBinder<TCheckBox>;
  X::Prop<"TCHECKBOX.ALIGNMENT", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment>();
  X::Prop<"TCHECKBOX.ALLOWGRAYED", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed>();
  X::Prop<"TCHECKBOX.CHECKED", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked>();
  // State can express the grayed value (cbGrayed, 2), which a plain checked-or-not property
  // cannot.
  X::Prop<"TCHECKBOX.STATE", &TCustomCheckBox::State, &TCustomCheckBox::SetState>();

  using R = TBinder<TRadioButton>;
  R::Create<"TRADIOBUTTON.CREATE">();
  // Unlike the check box, the radio button supplies these accessors itself, with no custom base
  // class involved.
  R::Prop<"TRADIOBUTTON.ALIGNMENT", &TRadioButton::Alignment, &TRadioButton::SetAlignment>();

  using CL = TBinder<TCustomListBox>;
  CL::Proc<"TCUSTOMLISTBOX.CLEAR", &TCustomListBox::Clear>();
  CL::Create<"TCUSTOMLISTBOX.CREATE">();
  CL::Prop<"TCUSTOMLISTBOX.ITEMS", &TCustomListBox::Items, &TCustomListBox::SetItems>();
  CL::Prop<"TCUSTOMLISTBOX.ITEMINDEX", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex>();
  CL::Prop<"TCUSTOMLISTBOX.TOPINDEX", &TCustomListBox::TopIndex, &TCustomListBox::SetTopIndex>();

  using LB = TBinder<TListBox>;
  LB::Prop<"TLISTBOX.COLUMNS", &TCustomListBox::Columns, &TCustomListBox::SetColumns>();
  LB::Prop<"TLISTBOX.EXTENDEDSELECT", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect>();
  LB::Prop<"TLISTBOX.INTEGRALHEIGHT", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight>();
  LB::Prop<"TLISTBOX.ITEMHEIGHT", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight>();
  LB::Prop<"TLISTBOX.MULTISELECT", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect>();
  LB::Prop<"TLISTBOX.SORTED", &TCustomListBox::Sorted, &TCustomListBox::SetSorted>();
  LB::Prop<"TLISTBOX.STYLE", &TCustomListBox::Style, &TCustomListBox::SetStyle>();
  LB::Prop<"TLISTBOX.TABWIDTH", &TCustomListBox::TabWidth, &TCustomListBox::SetTabWidth>();

  using S = TBinder<TScrollBar>;
  S::Create<"TSCROLLBAR.CREATE">();
  S::Prop<"TSCROLLBAR.KIND", &TScrollBar::Kind, &TScrollBar::SetKind>();
  S::Prop<"TSCROLLBAR.LARGECHANGE", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange>();
  S::Prop<"TSCROLLBAR.MAX", &TScrollBar::Max, &TScrollBar::SetMax>();
  S::Prop<"TSCROLLBAR.MIN", &TScrollBar::Min, &TScrollBar::SetMin>();
  S::Prop<"TSCROLLBAR.POSITION", &TScrollBar::Position, &TScrollBar::SetPosition>();
  S::Prop<"TSCROLLBAR.SMALLCHANGE", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange>();

  // Values must equal the ordinals of the enumerations the setters take, and the rows are not
  // sorted by value: taRightJustify is 1 and taCenter is 2. Numbers repeat between groups, so 2
  // means taCenter, ecLowerCase or cbGrayed depending on the property that receives it.
  const std::pair<const char*, Integer> Constants[] = {
      {"taLeftJustify", 0},     {"taCenter", 2},    {"taRightJustify", 1}, {"ecUpperCase", 1},
      {"ecLowerCase", 2},       {"ecNormal", 0},    {"ssNone", 0},         {"ssHorizontal", 1},
      {"ssVertical", 2},        {"ssBoth", 3},      {"csDropDown", 0},     {"csSimple", 1},
      {"csDropDownList", 2},    {"csOwnerDrawFixed", 3}, {"csOwnerDrawVariable", 4}, {"cbUnchecked", 0},
      {"cbChecked", 1},         {"cbGrayed", 2},    {"lbStandard", 0},     {"lbOwnerDrawFixed", 1},
      {"lbOwnerDrawVariable", 2}};
  // The array is local, but its names are string literals, so the pointers passed on stay valid
  // after the function returns.
  for (const auto& [Name, Value] : Constants) BindConst(Name, Value);

  // This list is kept by hand, separately from the bindings above: binding a member does not add
  // its class here.
  RegisterClasses({TMemo::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass(), TButton::StaticClass(),
                   TComboBox::StaticClass(), TScrollBar::StaticClass(), TListBox::StaticClass(),
                   TCustomListBox::StaticClass(), TRadioButton::StaticClass(), TCheckBox::StaticClass(),
                   TCustomComboBox::StaticClass(), TButton::StaticClass(), TCustomEdit::StaticClass(),
                   TGroupBox::StaticClass(), TCustomLabel::StaticClass()});
}
