/*
 * Applies changes made in the form designer to the text of the form's unit, and creates, opens,
 * saves and disposes of documents that pair the two. The designer's methods turn a rename, a new
 * handler or a uses request into calls of the unit rewriter on MemoSource; without a text model
 * they fall back to the base class or leave the text alone. The document manager makes the page
 * and the designer together and fills the text before a form is attached. MemoSource is the link
 * between them: the manager sets it, and clears it again when the text model is removed.
 */
#include "ide/ocL2Designer.h"

#include "designer/UseUnit.h"

#include "editor/ocstring.h"
#include "foundation/OCGen.h"
#include "foundation/OCGenForms.h"
#include "foundation/OCGenText.h"
#include "foundation/occonst.h"
#include "ide/EditUnit.h"
#include "ide/ocL2.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysFiles.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"

CORVANE_PUBLISHED(TCorvaneDesigner2, C) {}
CORVANE_PUBLISHED(TCorvaneReport2, C) {}

namespace {

[[noreturn]] void InvalidName(const String& Name)
{
  throw Exception::CreateFmt(occonst::LoadStr(occonst::SInvalidName), {Name});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCorvaneDesigner2

String TCorvaneDesigner2::FormName()
{
  TCustomForm* F = DesignedForm();
  return F ? F->Name() : String();
}

// Without DoAdd, false can mean three things: no text model or component, a unit without a uses
// clause, or a name the clause does not list.
bool TCorvaneDesigner2::AddUses(TComponent* Component, bool DoAdd)
{
  if (!MemoSource || !Component) return false;
  return AddUsesUnit(*MemoSource, ClassUnitName(Component), DoAdd);
}

// Runs while the old name is still in place: the form's and the component's Name() are read here
// as the names to look for in the text.
void TCorvaneDesigner2::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
  TCustomForm* F = DesignedForm();
  if (!F || !MemoSource) {
    TCorvaneDesigner0::ValidateRename(AComponent, CurName, NewName);
    return;
  }
  // The product of the two sets is their intersection. While a form is read, its unit's text
  // already has the fields, and while it is destroyed the text must keep them, so neither case may
  // edit the unit.
  if (F->ComponentState() * TComponentState{csLoading, csReading, csDestroying} != TComponentState{}) return;
  if (AComponent && AComponent != F) {
    // A component's new name may be empty, in which case the handlers below keep their names. The
    // form's branch checks the new name unconditionally.
    if (!NewName.empty() && !IsValidNewName(NewName)) InvalidName(NewName);
    // One rewrite around them all: should the last fail, the unit is as it was and the rename refused.
    TUnitRewrite Whole(*MemoSource);
    // A new component is named once it is whole (its class known): its unit joins the uses clause then.
    if (CurName.empty()) AddUses(AComponent, true);
    const String Class = AComponent->ClassName();
    RemoveComponentField(*MemoSource, FormName(), CurName, Class);
    AddComponentField(*MemoSource, FormName(), NewName, Class);
    // Handlers named after the component follow it.
    const String Old = AComponent->Name();
    // With Button1 renamed to OkButton, the handler Button1Click becomes OkButtonClick: the part
    // after the old name is kept. The prefix is compared without regard to case, and the length
    // test comes first so that a shorter handler name, or an empty one, is passed over. Handlers
    // that this component's own events do not point to are not looked at.
    if (!NewName.empty() && !Old.empty())
      for (PPropInfo Info : GetPropList(AComponent, tkMethods)) {
        const TMethod Method = GetMethodProp(AComponent, Info);
        const String Handler = GetMethodName(Method);
        if (Handler.size() >= Old.size() && SameText(Handler.substr(0, Old.size()), Old))
          RenameMethod(Handler, NewName + Handler.substr(Old.size()));
      }
  } else {
    // A form named for the first time has no old class name to replace. OpenFromStreams relies on
    // this: it has already renamed the class in the text itself when it sets the name of the form
    // it read.
    if (CurName.empty()) return;
    if (!IsValidNewName(NewName)) InvalidName(NewName);
    RenameFormClass(*MemoSource, F->Name(), NewName);
  }
  TCorvaneDesigner0::ValidateRename(AComponent, CurName, NewName);
}

// The returned method has the form as its Data and, as its Code, the value that MethodCodeByName
// gives for the name, cast to a pointer. An empty method means a blank name, no text model or no
// place for the skeleton.
TMethod TCorvaneDesigner2::CreateMethod(const String& Name, PTypeData TypeData)
{
  const String N = Trim(Name);
  if (N.empty() || !MemoSource) return {};
  TMethod Result;
  Result.Data = DesignedForm();
  bool Known = false;
  // A name counts as known if either the designer's list or the unit's class declares it; then no
  // second declaration and skeleton are written.
  for (Integer I = 0; I < MethodNames()->Count(); ++I) Known = Known || SameText(MethodNames()->Strings(I), N);
  if (!Known) Known = MethodExists(N);
  // The text is written before a code is asked for, so a unit that cannot take the skeleton ends
  // here with no code requested for the name.
  if (!Known && !AddMethod(*MemoSource, FormName(), N, TypeData)) return {};
  Result.Code = reinterpret_cast<void*>(std::uintptr_t(MethodCodeByName(N)));
  return Result;
}

void TCorvaneDesigner2::GetMethods(PTypeData TypeData, const TGetStrProc& Proc)
{
  if (!MemoSource) return TCorvaneDesigner0::GetMethods(TypeData, Proc);
  TStringList Names;
  // Duplicates are ignored only in a sorted list, so sorting comes first. A name declared twice is
  // then passed to Proc once, and the names arrive in order.
  Names.SetSorted(true);
  Names.SetDuplicates(dupIgnore);
  ListClassMethods(*MemoSource, FormName(), TypeData, Names);
  for (Integer I = 0; I < Names.Count(); ++I) Proc(Names[I]);
}

bool TCorvaneDesigner2::MethodExists(const String& Name)
{
  if (!MemoSource) return false;
  TStringList Names;
  // Null type data lists the methods whatever their parameters, so a name already used with
  // another signature counts as existing too.
  ListClassMethods(*MemoSource, FormName(), nullptr, Names);
  for (Integer I = 0; I < Names.Count(); ++I)
    if (SameText(Trim(Names[I]), Trim(Name))) return true;
  return false;
}

void TCorvaneDesigner2::RenameMethod(const String& CurName, const String& NewName)
{
  // A new name that differs just in case or in outer blanks ends here, and both the text and the
  // method table keep the old spelling.
  if (SameText(Trim(CurName), Trim(NewName))) return;
  if (!IsValidNewName(Trim(NewName))) InvalidName(NewName);
  // The text goes first: if the rewriter raises, the name held for the method code is still the
  // old one and agrees with the restored text.
  if (MemoSource) RenameMethodText(*MemoSource, FormName(), CurName, NewName);
  RenameMethodCode(Trim(CurName), Trim(NewName));
}

void TCorvaneDesigner2::ShowMethod(const String& Name)
{
  Integer Line = 0;
  if (!MemoSource || !FindMethodLine(*MemoSource, FormName(), Name, Line)) return;
  MemoSource->MoveCursorTo(0, Line + 2);
  GetEditForm()->ShowUnitPage(MemoSource, true);
}

bool TCorvaneDesigner2::IsComponentLinkable(TComponent* Component) { return AddUses(Component, false); }

void TCorvaneDesigner2::MakeComponentLinkable(TComponent* Component) { AddUses(Component, true); }

void TCorvaneDesigner2::UseUnit()
{
  if (!MemoSource) return;
  TStringList Used;
  // The result is not needed: without an implementation uses clause there are no used names to
  // exclude, and AddUsesUnits makes the clause later.
  GetUsesList(*MemoSource, Used);
  TStringList Candidates;
  Candidates.SetSorted(true);
  Candidates.SetDuplicates(dupIgnore);
  if (TCorvaneReport* M = GetCorvaneReport())
    for (TOCFormDesigner* D : M->Documents()) {
      auto* Other = dynamic_cast<TCorvaneDesigner2*>(D);
      if (Other && Other != this && Other->MemoSource && Used.IndexOf(Other->UnitName()) < 0)
        Candidates.Add(Other->UnitName());
    }
  if (Candidates.Count() == 0) {
    InteractionService().MessageBox(occonst::LoadStr(occonst::SAllUnitsUsed), "Use Unit", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Turning sorting off keeps the present order. The same list goes to the dialog and then to the
  // uses clause, so what the dialog leaves in it is what gets added.
  Candidates.SetSorted(false);
  if (!SelectStrings(&Candidates, "Use Unit", 0, 0)) return;
  AddUsesUnits(*MemoSource, Candidates);
}

void TCorvaneDesigner2::SetModified(bool Value)
{
  TCorvaneDesigner0::SetModified(Value);
  // Just the clearing is passed on to the text. A change to the form does not mark the unit
  // changed, which lets DoSave write the form file alone.
  if (!Value && MemoSource) MemoSource->SetModified(false);
}

bool TCorvaneDesigner2::GetModified()
{
  // A document without a chosen file name counts as modified even if nobody has touched it.
  return TCorvaneDesigner0::GetModified() || !Named() || (MemoSource && MemoSource->Modified());
}

void TCorvaneDesigner2::SetReadOnly(bool Value)
{
  TCorvaneDesigner0::SetReadOnly(Value);
  if (MemoSource) MemoSource->SetReadOnly(Value);
}

bool TCorvaneDesigner2::GetReadOnly()
{
  // Both halves must be read-only; a writable text is enough to make the document writable.
  return TCorvaneDesigner0::GetReadOnly() && (!MemoSource || MemoSource->ReadOnly());
}

void TCorvaneDesigner2::SetFileName(const String& FileName)
{
  // The base class takes the name first, because the caption is built from the unit names that
  // follow from it.
  TCorvaneDesigner0::SetFileName(FileName);
  if (MemoSource && EditForm) EditForm->SetUnitPageCaption(MemoSource, UnitName(), UnitFileName());
}

void TCorvaneDesigner2::DoSave()
{
  if (!MemoSource) return TCorvaneDesigner0::DoSave();
  const bool UnitChanged = MemoSource->Modified() || !Named();
  // The base class is asked directly, since this class's GetModified also reports changes to the
  // text and would have the form file written for them. A document not yet named writes both
  // files.
  const bool FormChanged = TCorvaneDesigner0::GetModified() || !Named();
  std::vector<TFileContent> Files;
  if (UnitChanged) Files.push_back({UnitFileName(), [this](TStream& Stream) { MemoSource->SaveToStream(Stream); }});
  if (FormChanged) Files.push_back({FormFileName(), [this](TStream& Stream) { WriteFormFile(Stream); }});
  SaveFilesWithBackup(Files);
  // Reached only when the files were saved without an exception; a failed save leaves the modified
  // flags set.
  MemoSource->SetModified(false);
  MemoSource->ClearUndo();
  TCorvaneDesigner0::SetModified(false);
  SetNamed(true);
  if (EditForm) EditForm->UpdateCaption();
}

bool TCorvaneDesigner2::SaveAs()
{
  if (!MemoSource) return TCorvaneDesigner0::SaveAs();
  TSaveDialog Dialog(nullptr);
  Dialog.SetFileName(UnitFileName());
  Dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly});
  Dialog.SetFilter(occonst::LoadStr(occonst::SUnitFormFilter));
  if (!Dialog.Execute()) return false;
  const String Chosen = Dialog.FileName();
  // The unit takes its name from the file: "Main.pas" gives Main, which must be a valid identifier
  // because it goes into the unit's header.
  const String N = ChangeFileExt(ExtractFileName(Chosen), "");
  if (!IsValidNewName(N)) InvalidName(N);
  // Taken before SetFileName, which changes both; the handler below needs them to go back.
  const String OldFile = BaseFileName(), OldUnit = UnitName();
  const bool WasNamed = Named();
  SetFileName(Chosen);
  try {
    RenameUnitHeader(*MemoSource, UnitName());
    // With Named false, DoSave treats both halves as changed, so the new location gets the unit
    // and the form file even if just one was edited.
    SetNamed(false);
    DoSave();
  } catch (...) {
    // Nothing was written: the document is what it was, still modified.
    RenameUnitHeader(*MemoSource, OldUnit);
    SetFileName(OldFile);
    SetNamed(WasNamed);
    MemoSource->SetModified(true);
    throw;
  }
  SetNamed(true);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TCorvaneReport2

bool TCorvaneReport2::EditorIsActive() { return EditForm && IsTopmostForm(EditForm); }

TOCFormDesigner* TCorvaneReport2::ActiveEditorDesigner()
{
  TOCMemo* Memo = EditForm ? EditForm->ActiveMemo() : nullptr;
  if (!Memo) return nullptr;
  // The designer is matched by text model. The result is null when the page in front belongs to no
  // open document.
  for (TOCFormDesigner* D : Documents())
    if (auto* D2 = dynamic_cast<TCorvaneDesigner2*>(D); D2 && D2->MemoSource == Memo->MemoSource()) return D;
  return nullptr;
}

void TCorvaneReport2::Notification(TComponent* AComponent, TOperation Operation)
{
  TCorvaneReport::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A unit page closed on its own: the document goes on without the text model.
  for (TOCFormDesigner* D : Documents())
    if (auto* D2 = dynamic_cast<TCorvaneDesigner2*>(D); D2 && D2->MemoSource == AComponent) D2->MemoSource = nullptr;
}

TCorvaneDesigner2* TCorvaneReport2::CreateUnitDesigner(const String& FileName)
{
  auto Made = std::make_unique<TCorvaneDesigner2>();
  // The unique pointer owns the designer until Adopt takes it, so an exception while the page is
  // made frees it. D stays valid after the move.
  Configure(*Made);
  // Its form's close box only hides the form: the unit stays open, Toggle Form/Unit shows it again.
  Made->OnClose = TNotifyEvent();
  Made->SetHideOnClose(true);
  TCorvaneDesigner2* D = Made.get();
  TOCMemo* Memo = nullptr;
  TMemoSource* Source = nullptr;
  GetEditForm()->AddUnitPage(Memo, Source, ChangeFileExt(ExtractFileName(FileName), ""), FileName);
  D->MemoSource = Source;
  // Makes the text model report its end to Notification, which clears MemoSource; otherwise the
  // pointer would outlive the object and pass the null tests.
  Source->FreeNotification(this);
  Adopt(std::move(Made));
  return D;
}

void TCorvaneReport2::Dispose(TOCFormDesigner* Designer)
{
  auto* D2 = dynamic_cast<TCorvaneDesigner2*>(Designer);
  // Read before the base class disposes of the designer. The page is closed afterwards, when the
  // text model can be removed without a designer still using it.
  TMemoSource* Source = D2 ? D2->MemoSource : nullptr;
  TCorvaneReport::Dispose(Designer);
  if (Source && EditForm) EditForm->CloseUnitPage(Source);
}

void TCorvaneReport2::NewForm()
{
  const Integer N = NextDocumentNumber();
  const String File = AnsiUpperCase(AddBackslash(GetCurrentDir())) + "unit" + IntToStr(N);
  TCorvaneDesigner2* D = CreateUnitDesigner(File);
  TMemoSource& S = *D->MemoSource;
  {
    TStringStream Template(NewFormUnitText(IntToStr(N)));
    S.LoadFromStream(Template);  // the cursor at the start, no selection, no undo
  }
  S.SetModified(true);
  ShowObjectInspector();
  TForm* Form = CreateDocumentForm(N);
  D->SetForm(Form);
  Form->SetDesigner(D);
  // Stays unnamed, so the first save writes both files.
  D->SetNamed(false);
  D->SetFileName(File);
  D->SetActive(true);
  D->SetModified(true);
  if (EditForm) EditForm->UpdateCaption();
  FireUpdateButtons();
}

TCustomForm* TCorvaneReport2::OpenFromStreams(TStream* FormStream, TStream* UnitStream, const String& FileName,
                                              bool NoResHeader)
{
  if (!UnitStream) return TCorvaneReport::OpenFromStreams(FormStream, UnitStream, FileName, NoResHeader);
  // Raised before a page or a designer exists, so there is nothing to take back.
  if (!FormStream) throw Exception::CreateFmt(occonst::LoadStr(occonst::SResFileNotFound), {FileName});
  TCorvaneDesigner2* D = CreateUnitDesigner(FileName);
  TForm* Form = nullptr;
  try {
    D->SetFileName(FileName);
    D->MemoSource->LoadFromStream(*UnitStream);
    D->MemoSource->SetModified(false);
    ShowObjectInspector();
    Form = new TForm(nullptr);
    D->SetForm(Form);
    // The designer is attached and the design state set before the form is read, so its components
    // are read into a form that is already being designed.
    Form->SetDesigner(D);
    SetComponentDesigning(Form, true);
    const String Stored = ReadFormStream(*FormStream, NoResHeader, Form, D);
    const String Name = MakeUniqueName(Stored);
    // A second copy of an open document: Form1_1 of class TForm1_1.
    if (Name != Stored) RenameFormClass(*D->MemoSource, Stored, Name);
    // The form read has no name yet: naming it must not put the name into a caption the file left empty.
    const String Caption = Form->Caption();
    Form->SetName(Name);
    Form->SetCaption(Caption);
    // Cleared again because renaming the class for a second copy edits the text after the first
    // clearing.
    D->MemoSource->SetModified(false);
  } catch (...) {
    // Nothing of the half-made document stays: its page, its designer and its form go.
    Dispose(D);
    throw;
  }
  Form->Show();
  D->SetNamed(true);
  D->SetModified(false);
  if (EditForm) EditForm->UpdateCaption();
  D->SetActive(true);
  FireUpdateButtons();
  return Form;
}
