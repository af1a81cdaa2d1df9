/*
 * Builds the dialog that asks for a new field's name and type. The constructor lays out the
 * controls and fills the type list from OCApplication's class registry, with FieldTypeName making
 * the text of each entry. OkButtonClick holds the dialog open until IsFieldIdent accepts the name.
 * The answers stay in FieldNameEdit and FieldTypeCombo.
 */
#include "designer/newfield.h"

#include "designer/DesignerDialogs.h"
#include "foundation/OCGenRegistries.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/Lists.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/StdCtrlsLists.h"

CORVANE_PUBLISHED(TNewFieldForm, C) {}

String FieldTypeName(TClass FieldClass)
{
  const String Name = FieldClass->ClassName();
  // The cut goes by length alone: "TStringField" has 12 characters, so the 6 after the first
  // remain, "String". A name of six characters or fewer, such as "TField", gives an empty text.
  return Name.size() > 6 ? Name.substr(1, Name.size() - 6) : String();
}

bool IsFieldIdent(const String& Name)
{
  // Plain ranges rather than a library call, so that the locale has no say and accented letters
  // are refused.
  auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (Name.empty() || !Letter(Name[0])) return false;
  for (char C : Name)
    if (!Letter(C) && !(C >= '0' && C <= '9')) return false;
  return true;
}

TNewFieldForm::TNewFieldForm(TComponent* AOwner) : TForm(AOwner)
{
  DesignerDialogs::SetUpDialog(this, "New field", 279, 148);
  Font()->SetName("Arial");
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetBounds(8, 8, 177, 132);
  Panel1->SetCaption("");
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(Panel1);
  Label1->SetBounds(12, 12, 40, 16);
  Label1->SetCaption("&Name");
  FieldNameEdit = new TEdit(this);
  FieldNameEdit->SetName("FieldNameEdit");
  FieldNameEdit->SetParent(Panel1);
  FieldNameEdit->SetBounds(12, 30, 153, 24);
  FieldNameEdit->SetText("");
  Label1->SetFocusControl(FieldNameEdit);
  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(Panel1);
  Label2->SetBounds(12, 68, 40, 16);
  Label2->SetCaption("&Type");
  FieldTypeCombo = new TComboBox(this);
  FieldTypeCombo->SetName("FieldTypeCombo");
  FieldTypeCombo->SetParent(Panel1);
  FieldTypeCombo->SetBounds(12, 86, 153, 24);
  FieldTypeCombo->SetStyle(csDropDownList);
  Label2->SetFocusControl(FieldTypeCombo);
  OkButton = DesignerDialogs::NewButton(this, "Ok", mrOk, 196, 8);
  OkButton->SetName("OkButton");
  OkButton->SetDefault(true);
  OkButton->FOnClick = Bind<&TNewFieldForm::OkButtonClick>(this);
  CancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 196, 40);
  CancelButton->SetName("CancelButton");
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(this, "&Help", mrNone, 196, 72);
  HelpButton->SetName("HelpButton");
  SetActiveControl(FieldNameEdit);
  FillFieldTypes();
}

void TNewFieldForm::FillFieldTypes()
{
  TList Classes;
  // Without a services object the list stays empty and the dialog still opens.
  if (OCApplication) OCApplication->ClassItems()->GetFieldClasses(&Classes);
  for (Integer I = 0; I < Classes.Count(); ++I)
    FieldTypeCombo->Items()->Add(FieldTypeName(static_cast<TClass>(Classes.Items(I))));
  FieldTypeCombo->SetItemIndex(0);
}

void TNewFieldForm::OkButtonClick(TObject*)
{
  if (IsFieldIdent(FieldNameEdit->Text())) return;
  // Takes back the button's mrOk, so that the dialog stays open for another try.
  SetModalResult(mrNone);
  ::MessageBeep(0);
  SetActiveControl(FieldNameEdit);
}
