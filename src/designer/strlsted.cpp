/*
 * Edits text of several lines in a modal form with a memo, on behalf of property editors for
 * string lists, hints and label captions. Each editor names the value in EditPath, fills the memo,
 * refreshes the caption and runs the form; the edited value is written only when the form closes
 * with mrOk. A string list is changed in place and needs an explicit Modified call, while a plain
 * string goes back through the editor's SetStrValue. RegisterStringListEditors ties the editors to
 * their property types and has to run before the designer can offer them.
 */
#include "designer/strlsted.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "foundation/oceditProp.h"
#include "platform/classes/Strings.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TStringsEditForm, C) {}
CORVANE_PUBLISHED(TStringListEdit, C) {}
CORVANE_PUBLISHED(THintPropertyEdit, C) {}
CORVANE_PUBLISHED(TCaptionPropertyEdit, C) {}

// Every control and dialog is created with the form as owner, so destroying the form frees them
// and the raw pointers need no deletes.
TStringsEditForm::TStringsEditForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("StringsEditForm");
  SetCaption("String list editor");
  SetBounds(0, 0, 468, 290);
  SetPosition(poScreenCenter);
  // The form gets keys before the focused memo does, which KeyDown relies on to catch Escape.
  SetKeyPreview(true);
  Font()->SetName("Arial");

  FontNameEdit = new TOCPropEditor(this);
  FontNameEdit->SetName("FontNameEdit");
  FontNameEdit->SetParent(this);
  FontNameEdit->SetBounds(8, 6, 160, 22);
  FontSizeEdit = new TOCPropEditor(this);
  FontSizeEdit->SetName("FontSizeEdit");
  FontSizeEdit->SetParent(this);
  FontSizeEdit->SetBounds(176, 6, 60, 22);

  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(8, 34, 444, 180);
  Memo1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  Memo1->SetScrollBars(ssBoth);
  Memo1->SetWordWrap(false);
  Memo1->Font()->SetName("Arial");
  Memo1->Font()->SetHeight(-13);
  Memo1->FOnChange = Bind<&TStringsEditForm::MemoChange>(this);
  // Both small editors work on the memo itself through a property path, so choosing a font there
  // changes how the text is displayed and not the edited value.
  FontNameEdit->SetComponent(Memo1);
  FontNameEdit->SetPropName("Font.Name");
  FontSizeEdit->SetComponent(Memo1);
  FontSizeEdit->SetPropName("Font.Size");

  // Load, Save and Help carry mrNone, so a click leaves the form open; mrOk and mrCancel end
  // ShowModal.
  LoadButton = DesignerDialogs::NewButton(this, "&Load", mrNone, 8, 222);
  LoadButton->FOnClick = Bind<&TStringsEditForm::LoadClick>(this);
  SaveButton = DesignerDialogs::NewButton(this, "&Save", mrNone, 88, 222);
  SaveButton->FOnClick = Bind<&TStringsEditForm::SaveClick>(this);
  OkButton = DesignerDialogs::NewButton(this, "Ok", mrOk, 216, 222);
  OkButton->SetDefault(true);
  CancelButton = DesignerDialogs::NewButton(this, "Cancel", mrCancel, 296, 222);
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(this, "&Help", mrNone, 376, 222);
  for (TButton* Button : {LoadButton, SaveButton, OkButton, CancelButton, HelpButton})
    Button->SetAnchors(TAnchors{akRight, akBottom});

  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetOptions(TOpenOptions{ofFileMustExist});
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetDefaultExt("txt");
  SaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofNoTestFileCreate});
  SetActiveControl(Memo1);
}

void TStringsEditForm::DoShow()
{
  TForm::DoShow();
  // The memo is the active control, and with its text selected the first key typed would replace
  // everything.
  Memo1->SetSelLength(0);
}

void TStringsEditForm::KeyDown(Word& Key, TShiftState Shift)
{
  if (Key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    // A zeroed key is not passed on to the memo.
    Key = 0;
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TStringsEditForm::MemoChange(TObject*) { UpdateStringsCaption(this); }

// Loading replaces the memo's lines only; the edited value stays as it was until Ok.
void TStringsEditForm::LoadClick(TObject*)
{
  if (OpenDialog->Execute()) Memo1->Lines()->LoadFromFile(OpenDialog->FileName());
}

void TStringsEditForm::SaveClick(TObject*)
{
  if (SaveDialog->Execute()) Memo1->Lines()->SaveToFile(SaveDialog->FileName());
}

void UpdateStringsCaption(TStringsEditForm* Form)
{
  Form->SetCaption("Editing " + Form->EditPath + " (" + std::to_string(Form->Memo1->Lines()->Count()) + " lines)");
}

String EditorCaptionPath(TPropertyEditor& Editor)
{
  // Only the first edited object names the value, even when several are selected.
  auto* Component = dynamic_cast<TComponent*>(Editor.GetComponent(0));
  return Component ? Component->Name() + "." + Editor.GetName() : Editor.GetName();
}

void TStringListEdit::Edit()
{
  auto Form = std::make_unique<TStringsEditForm>(Application);
  // Set before the memo is filled, because a change of the memo can already build the caption from
  // it.
  Form->EditPath = EditorCaptionPath(*this);
  auto* Strings = dynamic_cast<TStrings*>(GetObjectValue());
  if (Strings) Form->Memo1->Lines()->Assign(Strings);
  UpdateStringsCaption(Form.get());
  // When the property holds no string list the form still opens, empty, and Ok writes nothing.
  if (Form->ShowModal() != mrOk || !Strings) return;
  Strings->Assign(Form->Memo1->Lines());
  // The list changed in place: the designer is told, or the document would stay unmodified.
  Modified();
}

void EditMultiLineString(TPropertyEditor& Editor)
{
  auto Form = std::make_unique<TStringsEditForm>(Application);
  Form->EditPath = EditorCaptionPath(Editor);
  Form->Memo1->Lines()->SetText(Editor.GetStrValue());
  UpdateStringsCaption(Form.get());
  if (Form->ShowModal() != mrOk) return;
  String Text = Form->Memo1->Lines()->Text();
  // The memo's text ends each line with a break, including the last, which would add an empty line
  // to a hint or caption. One break is cut: "One\r\nTwo\r\n" has 10 characters and keeps 8, while
  // a lone "\n" loses a single character. Further breaks typed at the end remain.
  if (!Text.empty() && Text.back() == '\n') Text.resize(Text.size() >= 2 && Text[Text.size() - 2] == '\r' ? Text.size() - 2 : Text.size() - 1);
  Editor.SetStrValue(Text);
}

// The base attributes are kept and the dialog button added, so a short text can still be typed in
// the row.
TPropertyAttributes THintPropertyEdit::GetAttributes() { return TStringProperty::GetAttributes() + TPropertyAttributes{paDialog}; }
void THintPropertyEdit::Edit() { EditMultiLineString(*this); }
TPropertyAttributes TCaptionPropertyEdit::GetAttributes() { return TCaptionProperty::GetAttributes() + TPropertyAttributes{paDialog}; }
void TCaptionPropertyEdit::Edit() { EditMultiLineString(*this); }

void RegisterStringListEditors()
{
  // The null class and empty name leave the registration open to any component and any property
  // name.
  RegisterPropertyEditor<TStringListEdit>(TStrings::StaticClass()->ClassInfo(), nullptr, "");
  // The property types as the classes publish them (a caption is a TCaption, not a plain string).
  if (PPropInfo Hint = GetPropInfo(TButton::StaticClass(), "Hint"))
    RegisterPropertyEditor<THintPropertyEdit>(Hint->PropType(), nullptr, "Hint");
  // Limited to labels, so captions of other controls keep their usual editor.
  if (PPropInfo Caption = GetPropInfo(TLabel::StaticClass(), "Caption"))
    RegisterPropertyEditor<TCaptionPropertyEdit>(Caption->PropType(), TCustomLabel::StaticClass(), "Caption");
}
