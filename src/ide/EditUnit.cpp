/*
 * Runs the code editor window, whose pages each show a memo view over a text source of their own.
 * Loaded must bind the layout's controls before anything else uses them. A value pair of memo and
 * source holds the current settings, which new pages copy; a sample pair receives them when the
 * options open and gives them back when they are applied. FFiles ties each source to its file name
 * for the window caption. Bus commands for searching and editing go to the source of the active
 * page.
 */
#include "ide/EditUnit.h"

#include "editor/OCSearch.h"
#include "editor/OCSearchDialogs.h"
#include "foundation/OCGen.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"

// Made on demand by GetEditForm and reset by the destructor, so it is nullptr whenever no editor
// window exists.
TEditForm* EditForm = nullptr;

namespace {
// The gutter image of line flag 0, a bookmark: a small navy tag on the transparent colour.
void SetBookmarkGlyph(TOCMemo& Memo)
{
  // Clearing first makes the new image item 0, the index that belongs to line flag 0.
  Memo.GutterImgs()->Clear();
  auto* Image = static_cast<TGutterImage*>(Memo.GutterImgs()->Add());
  Image->SetName("Bookmark");
  TBitmap* G = Image->Glyph();
  G->SetSize(8, 8);
  TCanvas& C = *G->Canvas();
  C.Brush()->SetColor(clFuchsia);
  C.FillRect(Rect(0, 0, 8, 8));
  C.Brush()->SetColor(clNavy);
  // A rectangle leaves out its right and bottom edge, so this fills columns 1 to 6 of rows 0 to 5.
  // The two pixels set below, in row 6 at columns 1 and 6, form the tips of the tag.
  C.FillRect(Rect(1, 0, 7, 6));
  C.SetPixels(1, 6, clNavy);
  C.SetPixels(6, 6, clNavy);
  C.Brush()->SetColor(clAqua);
  C.FillRect(Rect(3, 2, 5, 4));
  G->SetTransparentColor(clFuchsia);
}
}  // namespace

CORVANE_PUBLISHED(TEditForm, C)
{
  for (Cardinal Id : {OCM_FIND, OCM_REPLACE, OCM_GOTOLINE, OCM_SEARCHAGAIN}) C.Message(Id, &TEditForm::OCMSearch);
  for (Cardinal Id : {OCM_UNDO, OCM_REDO, OCM_PASTE, OCM_COPY, OCM_DELETE, OCM_SELECTALL, OCM_CUT})
    C.Message(Id, &TEditForm::OCMEdit);
  C.Message(OCM_OPTIONSOPENING, &TEditForm::OCMOptionsOpening);
  C.Message(OCM_OPTIONSAPPLIED, &TEditForm::OCMOptionsApplied);
  C.Message(WM_GETMINMAXINFO, &TEditForm::WMGetMinMaxInfo);
  C.Method<&TEditForm::PageChange>("PageChange");
  C.Method<&TEditForm::ClosePageClick>("ClosePageClick");
  C.Method<&TEditForm::ReadOnlyClick>("ReadOnlyClick");
  C.Method<&TEditForm::PopupMenu1Popup>("PopupMenu1Popup");
}

TEditForm::TEditForm(TComponent* AOwner) : TForm(AOwner)
{
  // The classes of the stored layout, for its reader.
  for (TClass C : {TPageControl::StaticClass(), TStatusBar::StaticClass(), TOCParser::StaticClass(),
                   TMemoSource::StaticClass(), TOCMemo::StaticClass(), TPopupMenu::StaticClass(),
                   TMenuItem::StaticClass()})
    if (!GetClass(C->ClassName())) RegisterClass(C);
}

void TEditForm::Loaded()
{
  TForm::Loaded();
  // Finds a control by name and by type. A missing or differently typed one throws, so the rest of
  // the class can use these fields without testing them.
  auto Bound = [this]<class T>(T*& Field, const char* Name) {
    Field = dynamic_cast<T*>(FindComponent(Name));
    if (!Field) throw EComponentError(String("The code editor's layout lacks ") + Name);
  };
  Bound(PageControl, "PageControl");
  Bound(StatusBar1, "StatusBar1");
  Bound(SyntaxParser, "SyntaxParser");
  Bound(ValueSource, "ValueSource");
  Bound(SampleMemoSource, "SampleMemoSource");
  Bound(ValueMemo, "ValueMemo");
  Bound(SampleMemo, "SampleMemo");
  Bound(PopupMenu1, "PopupMenu1");
  Bound(FReadOnlyItem, "ReadOnly1");
  SetBookmarkGlyph(*ValueMemo);

  LoadSettings();
  RestoreFormPlacement(this, "CodeEdit");
  // Registered last, so that no bus message arrives before the controls are bound and the settings
  // loaded.
  RegisterListener(this);
}

TEditForm::~TEditForm()
{
  // Leaves the bus first, so that no command reaches a window being taken down.
  UnregisterListener(this);
  if (HandleAllocated()) SaveFormPlacement(this, "CodeEdit");
  try {
    // The fields are tested because Loaded may have thrown before binding them.
    if (ValueSource && ValueMemo) SaveSettings();
  } catch (const Exception&) {
    // A settings store that cannot be written loses the settings, not the program's end.
  }
  // Another instance may be the current one, and its pointer must stay.
  if (EditForm == this) EditForm = nullptr;
}

// Creates the window at the first call and again after it has been destroyed. The Application owns
// it.
TEditForm* GetEditForm()
{
  if (!EditForm) EditForm = TCustomForm::Create<TEditForm>(Application);
  return EditForm;
}

// --- Pages

TOCMemo* TEditForm::MemoOfPage(TTabSheet* Page) const
{
  if (!Page) return nullptr;
  for (Integer I = 0; I < Page->ControlCount(); ++I)
    if (auto* Memo = dynamic_cast<TOCMemo*>(Page->Controls(I))) return Memo;
  return nullptr;
}

// Finds the page by its source. The result is nullptr for a source that has no page here, and
// callers take that as nothing to do.
TOCMemo* TEditForm::PageMemo(TMemoSource* Source) const
{
  for (Integer I = 0; I < PageControl->PageCount(); ++I)
    if (TOCMemo* Memo = MemoOfPage(PageControl->Pages(I)); Memo && Memo->MemoSource() == Source) return Memo;
  return nullptr;
}

TOCMemo* TEditForm::ActiveMemo() const { return MemoOfPage(PageControl->ActivePage()); }

// Memo and MemoSource are references, so the caller receives both new objects. The form owns them,
// but CloseUnitPage deletes them earlier when the page goes.
void TEditForm::AddUnitPage(TOCMemo*& Memo, TMemoSource*& MemoSource, const String& Caption, const String& FileName)
{
  MemoSource = new TMemoSource(this);
  MemoSource->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(SyntaxParser)));
  // Copying from the value pair gives a new page the same settings as the pages already open.
  MemoSource->AssignSettings(ValueSource);
  TTabSheet* Sheet = NewTabSheet(PageControl);
  Sheet->SetCaption(Caption);
  Memo = new TOCMemo(this);
  Memo->SetAlign(alClient);
  Memo->SetMemoSource(MemoSource);
  Memo->SetOnStateChange(TMemoChangeEvent(Bind<&TEditForm::StateChange>(this)));
  Memo->AssignSettings(ValueMemo);
  Memo->SetPopupMenu(PopupMenu1);
  Memo->SetParent(Sheet);
  // Entered before the page is shown, because ShowUnitPage ends in UpdateCaption, which looks the
  // file name up here.
  FFiles.emplace_back(MemoSource, FileName);
  ShowUnitPage(MemoSource, false);
}

void TEditForm::SetUnitPageCaption(TMemoSource* MemoSource, const String& Caption, const String& FileName)
{
  if (TOCMemo* Memo = PageMemo(MemoSource)) static_cast<TTabSheet*>(Memo->Parent())->SetCaption(Caption);
  for (auto& [Source, File] : FFiles)
    if (Source == MemoSource) File = FileName;
  UpdateCaption();
}

// The sheet is fetched before its memo is deleted, and the view goes before the source it shows. A
// source without a page is left untouched.
void TEditForm::CloseUnitPage(TMemoSource* MemoSource)
{
  TOCMemo* Memo = PageMemo(MemoSource);
  if (!Memo) return;
  TWinControl* Sheet = Memo->Parent();
  delete Memo;
  delete Sheet;
  delete MemoSource;
  // Only the pointer's value is compared, as the source itself is already deleted.
  std::erase_if(FFiles, [&](const auto& F) { return F.first == MemoSource; });
  if (PageControl->PageCount() > 0) {
    PageControl->SetActivePageIndex(0);
    UpdateCaption();
  } else {
    // CloseQuery agrees to this because no page is left.
    Close();
  }
}

void TEditForm::ShowUnitPage(TMemoSource* MemoSource, bool Centre)
{
  TOCMemo* Memo = PageMemo(MemoSource);
  if (!Memo) return;
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  Show();
  PageControl->SetActivePage(static_cast<TTabSheet*>(Memo->Parent()));
  // A control that cannot take the focus must not be made the active one, so this is asked first.
  if (Memo->CanFocus()) SetActiveControl(Memo);
  if (Centre) Memo->CenterCaretLine();
  UpdateCaption();
}

void TEditForm::UpdateCaption()
{
  TOCMemo* Memo = ActiveMemo();
  String Caption;
  for (const auto& [Source, File] : FFiles)
    if (Memo && Source == Memo->MemoSource() && !File.empty())
      Caption = AnsiUpperCase(ExtractFilePath(File)) + AnsiLowerCase(ExtractFileName(File));
  SetCaption(Caption);
}

void TEditForm::PageChange(TObject*) { UpdateCaption(); }

// The window refuses to close while it has pages; they must be closed first through CloseUnitPage.
bool TEditForm::CloseQuery() { return PageControl->PageCount() == 0 && TForm::CloseQuery(); }

// One call may report several changes at once, so each is tested on its own. Panel 0 shows the
// position, panel 1 the modified state and panel 2 the typing mode.
void TEditForm::StateChange(TObject* Sender, TMemoStates State)
{
  auto* Memo = static_cast<TOCMemo*>(Sender);
  if (State.Contains(msCursorMoved)) StatusBar1->Panels()->Items(0)->SetText(Memo->GetPositionText());
  if (State.Contains(msModeChanged)) StatusBar1->Panels()->Items(2)->SetText(OverwriteMode ? "Overwrite" : "Insert");
  if (State.Contains(msModifiedChanged))
    StatusBar1->Panels()->Items(1)->SetText(Memo->Source()->Modified() ? "Modified" : "");
}

void TEditForm::KeyDown(Word& Key, TShiftState Shift)
{
  TForm::KeyDown(Key, Shift);
  // Shift may also hold mouse button states, which the mask removes before the exact comparisons.
  const TShiftState Keys = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  if (Key == VK_TAB && (Keys == TShiftState{ssCtrl} || Keys == TShiftState{ssCtrl, ssShift})) {
    const Integer Count = PageControl->PageCount();
    if (Count > 0) {
      // Going forward by Count - 1 is the same as one page back and keeps the sum from turning
      // negative. With three pages, Ctrl+Shift+Tab on page 0 gives (0 + 2) % 3 = 2, and Ctrl+Tab
      // on page 2 gives (2 + 1) % 3 = 0.
      const Integer Step = Keys.Contains(ssShift) ? Count - 1 : 1;
      PageControl->SetActivePageIndex((PageControl->ActivePageIndex() + Step) % Count);
      if (TOCMemo* Memo = ActiveMemo(); Memo && Memo->CanFocus()) SetActiveControl(Memo);
      UpdateCaption();
    }
    // The key is used up even when there are no pages to switch between.
    Key = 0;
  } else if (Key == VK_F5 && Keys.Empty()) {
    SetWindowState(WindowState() == wsMaximized ? wsNormal : wsMaximized);
    Key = 0;
  }
}

// --- The popup menu

void TEditForm::ClosePageClick(TObject*)
{
  if (TOCMemo* Memo = ActiveMemo()) CloseUnitPage(Memo->MemoSource());
}

// The menu is shared by all pages, so the mark is taken afresh from the active source each time it
// opens.
void TEditForm::PopupMenu1Popup(TObject*)
{
  TOCMemo* Memo = ActiveMemo();
  FReadOnlyItem->SetEnabled(Memo != nullptr);
  FReadOnlyItem->SetChecked(Memo && Memo->Source()->ReadOnly());
}

void TEditForm::ReadOnlyClick(TObject*)
{
  if (TOCMemo* Memo = ActiveMemo()) {
    FReadOnlyItem->SetChecked(!FReadOnlyItem->Checked());
    Memo->Source()->SetReadOnly(FReadOnlyItem->Checked());
  }
}

// --- The bus

void TEditForm::OCMSearch(TMessage& Message)
{
  // Without an active page there is no text to search, and the window is not brought up either.
  TOCMemo* Memo = ActiveMemo();
  if (!Memo) return;
  Show();
  TMemoSource& S = *Memo->Source();
  switch (Message.Msg) {
  case OCM_FIND: ShowFindDialog(S); break;
  case OCM_REPLACE: ShowReplaceDialog(S); break;
  case OCM_GOTOLINE: ShowGoToLineDialog(S); break;
  default: S.SearchAgain(); break;
  }
}

void TEditForm::OCMEdit(TMessage& Message)
{
  TOCMemo* Memo = ActiveMemo();
  // Editing commands such as Copy also concern other forms on the bus, so this window acts only
  // when it is in front. OCMSearch makes no such test.
  if (!Memo || !IsTopmostForm(this)) return;
  TMemoSource& S = *Memo->Source();
  switch (Message.Msg) {
  case OCM_UNDO: Show(); S.Undo(); return;
  case OCM_REDO: Show(); S.Redo(); return;
  case OCM_PASTE: S.PasteFromClipboard(); break;
  case OCM_COPY: S.CopyToClipboard(); break;
  case OCM_DELETE: S.DeleteSelection(); break;
  case OCM_SELECTALL: S.SelectAll(); break;
  case OCM_CUT: S.CutToClipboard(); break;
  default: return;
  }
  Show();
}

// The options start from the settings now in force, and changes made on the sample pair stay there
// until they are applied.
void TEditForm::OCMOptionsOpening(TMessage&)
{
  SampleMemo->AssignSettings(ValueMemo);
  SampleMemoSource->AssignSettings(ValueSource);
}

// The settings go to this window's own views and models: the value pair and every page. A designed form's
// views and models are the user's, and keep theirs.
void TEditForm::OCMOptionsApplied(TMessage&)
{
  // The value pair is updated along with the pages, so a page added later by AddUnitPage gets the
  // same settings.
  ValueMemo->AssignSettings(SampleMemo);
  ValueSource->AssignSettings(SampleMemoSource);
  for (Integer I = 0; I < PageControl->PageCount(); ++I)
    if (TOCMemo* Memo = MemoOfPage(PageControl->Pages(I))) {
      Memo->AssignSettings(SampleMemo);
      Memo->Source()->AssignSettings(SampleMemoSource);
    }
}

// Maximised, the window fills the screen below the main window.
void TEditForm::WMGetMinMaxInfo(TWMGetMinMaxInfo& Message)
{
  // The inherited handling comes first, so that the limits set below have the last word.
  InheritedMessage(Message);
  MINMAXINFO& Info = *Message.MinMaxInfo;
  // There is nothing to leave room for while no main window exists or when this window is the main
  // one.
  if (Application && Application->MainForm() && Application->MainForm() != this) {
    TCustomForm* Main = Application->MainForm();
    // With the main window at top 0 and 100 high, a maximum height of 1040 becomes 940, starting
    // at 100.
    const Integer Bottom = Main->Top() + Main->Height();
    Info.ptMaxPosition.y = Bottom;
    Info.ptMaxSize.y -= Bottom;
  }
  Info.ptMinTrackSize = {320, 240};
  // A main window low on the screen could leave less than the minimum height of 240, so the
  // maximum is held at that.
  Info.ptMaxSize.y = std::max<LONG>(Info.ptMaxSize.y, 240);
}
