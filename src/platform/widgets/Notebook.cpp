// TNotebook and its pages; the page list the notebooks share.
#include "platform/widgets/Notebook.h"

#include "platform/widgets/Header.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
constexpr const char* SInvalidPageName = "'%s' is not a valid page name";
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPageAccess

CORVANE_PUBLISHED(TPageAccess, C) {}

// Limit is exclusive and differs by caller: with three pages, Insert passes 4 and so accepts index
// 3 (append), while Delete passes 3 and rejects it. The host's methods index their list unchecked,
// so this test has to come first.
void TPageAccess::CheckIndex(Integer Index, Integer Limit) const
{
  if (Index < 0 || Index >= Limit) Error(SysConst::SListIndexError, Index);
}

String TPageAccess::Get(Integer Index) const
{
  CheckIndex(Index, GetCount());
  return FHost->PageCaption(Index);
}

TObject* TPageAccess::GetObject(Integer Index) const
{
  CheckIndex(Index, GetCount());
  return FHost->PageObject(Index);
}

void TPageAccess::Put(Integer Index, const String& S)
{
  // PagesChanged is not called here, since a new caption changes neither the number of pages nor
  // which one is shown.
  CheckIndex(Index, GetCount());
  FHost->SetPageCaption(Index, S);
}

void TPageAccess::Insert(Integer Index, const String& S)
{
  CheckIndex(Index, GetCount() + 1);
  FHost->InsertPage(Index, S);
  FHost->PagesChanged();
}

void TPageAccess::Delete(Integer Index)
{
  CheckIndex(Index, GetCount());
  FHost->DeletePage(Index);
  FHost->PagesChanged();
}

void TPageAccess::Clear()
{
  while (GetCount() > 0) FHost->DeletePage(GetCount() - 1);
  // By now the list is empty, so TNotebook's PagesChanged does nothing; the next Insert makes it
  // show page 0.
  FHost->PagesChanged();
}

void TPageAccess::Move(Integer CurIndex, Integer NewIndex)
{
  CheckIndex(CurIndex, GetCount());
  CheckIndex(NewIndex, GetCount());
  FHost->MovePage(CurIndex, NewIndex);
  FHost->PagesChanged();
}

void TPageAccess::SetUpdateState(bool Updating)
{
  if (!Updating) FHost->PagesChanged();
}

// ---------------------------------------------------------------------------------------------------
// TPage

// The page's size is the notebook's: only where it is and its caption are stored.
CORVANE_PUBLISHED(TPage, C)
{
  // Both sizes follow from the alClient alignment, so storing them would only repeat the
  // notebook's own.
  C.Redeclare("Width").Stored(false);
  C.Redeclare("Height").Stored(false);
  C.Publish("Caption");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
}

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls};
  // A page starts hidden; TNotebook::SetPageIndex is what makes it visible.
  SetVisible(false);
  SetAlign(alClient);
}

TPage::~TPage()
{
  // FNotebook is null when the notebook itself is being destroyed, or when the page never joined
  // one; the list is then left alone.
  if (FNotebook) FNotebook->ForgetPage(this);
}

void TPage::ReadState(TReader* Reader)
{
  // A page read from a form stream does not come through InsertPage, so it enters the notebook's
  // list here. The order in the stream becomes the order of the pages, and GetChildren writes them
  // in that same order.
  if (auto* Book = dynamic_cast<TNotebook*>(Reader->Parent())) {
    FNotebook = Book;
    Book->FPageList.push_back(this);
  }
  TCustomControl::ReadState(Reader);
}

// A designed page shows its edge, so that an empty one can be found.
void TPage::Paint()
{
  if (!ComponentState().Contains(csDesigning)) return;
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(psDash);
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(0, 0, Width(), Height());
  C->Pen()->SetStyle(psSolid);
  C->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------------
// TNotebook

CORVANE_PUBLISHED(TNotebook, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Color").Default(clBtnFace);
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TNotebook::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Font");
  C.Publish("Enabled");
  C.Property("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage).Stored(&TNotebook::IsActivePageStored);
  // Index 0 is not written to the stream. Loading still ends on page 0, because ReadState leaves
  // -1 and Loaded turns that into 0.
  C.Property("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex).Default(0);
  // The pages are streamed as child components through GetChildren, so the caption list is not
  // stored as well.
  C.Property("Pages", &TNotebook::Pages, &TNotebook::SetPages).Stored(false);
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Property("OnPageChanged", &TNotebook::FOnPageChanged, &TNotebook::FOnPageChanged);
  C.Publish("OnStartDrag");
}

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner), FAccess(std::make_unique<TPageAccess>(this))
{
  FControlStyle = TControlStyle{};
  SetBounds(0, 0, 150, 150);
  InsertPage(0, "Default");
  SetPageIndex(0);
}

TNotebook::~TNotebook()
{
  // The pages go with the notebook (it owns them); they need not tell it.
  for (TPage* Page : FPageList) Page->FNotebook = nullptr;
}

void TNotebook::ForgetPage(TPage* Page)
{
  auto It = std::find(FPageList.begin(), FPageList.end(), Page);
  if (It == FPageList.end()) return;
  Integer Index = Integer(It - FPageList.begin());
  FPageList.erase(It);
  // The index has to keep naming the same page: with page 2 shown, deleting page 0 makes it 1.
  // Deleting the shown page gives -1, and PagesChanged then picks page 0.
  if (Index == FPageIndex) FPageIndex = -1;
  else if (Index < FPageIndex) --FPageIndex;
}

String TNotebook::PageCaption(Integer Index) const { return FPageList[size_t(Index)]->Caption(); }

void TNotebook::SetPageCaption(Integer Index, const String& Caption) { FPageList[size_t(Index)]->SetCaption(Caption); }

void TNotebook::InsertPage(Integer Index, const String& Caption)
{
  auto* Page = new TPage(this);
  Page->FNotebook = this;
  Page->SetCaption(Caption);
  Page->SetParent(this);
  FPageList.insert(FPageList.begin() + Index, Page);
  // A page put at or before the shown one pushes that one up: with page 1 shown, inserting at 1
  // makes it 2. At -1 no page is shown and nothing shifts.
  if (FPageIndex >= Index && FPageIndex >= 0) ++FPageIndex;
}

void TNotebook::DeletePage(Integer Index)
{
  TPage* Page = FPageList[size_t(Index)];
  delete Page;  // ForgetPage takes it from the list
}

void TNotebook::MovePage(Integer CurIndex, Integer NewIndex)
{
  // The shown page is remembered by pointer because its index may change. With A, B, C and B
  // shown, moving 0 to 2 gives B, C, A and the index goes from 1 to 0. NewIndex is the final
  // position, as the page is taken out before it is put back.
  TPage* Shown = FPageIndex >= 0 ? FPageList[size_t(FPageIndex)] : nullptr;
  TPage* Page = FPageList[size_t(CurIndex)];
  FPageList.erase(FPageList.begin() + CurIndex);
  FPageList.insert(FPageList.begin() + NewIndex, Page);
  if (Shown) FPageIndex = Integer(std::find(FPageList.begin(), FPageList.end(), Shown) - FPageList.begin());
}

void TNotebook::PagesChanged()
{
  if (FPageIndex < 0 && !FPageList.empty()) SetPageIndex(0);
}

void TNotebook::GetChildren(TGetChildProc Proc, TComponent*)
{
  for (TPage* Page : FPageList) Proc(Page);
}

// The pages in the stream replace the one a new notebook starts with.
void TNotebook::ReadState(TReader* Reader)
{
  while (!FPageList.empty()) DeletePage(Integer(FPageList.size()) - 1);
  // With no PageIndex in the stream, this value tells Loaded to fall back to the first page.
  FPageIndex = -1;
  TCustomControl::ReadState(Reader);
}

void TNotebook::Loaded()
{
  TCustomControl::Loaded();
  // While loading, SetPageIndex merely stored the number, perhaps before the pages existed.
  // Resetting the field to -1 keeps the same number from being taken as "already shown", so the
  // page really becomes visible. An index outside the pages becomes 0.
  Integer Index = FPageIndex;
  FPageIndex = -1;
  SetPageIndex(Index >= 0 && Index < PageCount() ? Index : 0);
}

void TNotebook::ShowControl(TControl* AControl)
{
  for (Integer I = 0; I < PageCount(); ++I)
    if (FPageList[size_t(I)] == AControl) SetPageIndex(I);
  TCustomControl::ShowControl(AControl);
}

void TNotebook::SetPageIndex(Integer Value)
{
  if (ComponentState().Contains(csLoading)) {
    FPageIndex = Value;
    return;
  }
  if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
  TPage* Shown = FPageIndex >= 0 ? FPageList[size_t(FPageIndex)] : nullptr;
  TPage* Page = FPageList[size_t(Value)];
  // The new page is raised and shown before the old one is hidden, so the notebook is not left
  // bare in between.
  Page->BringToFront();
  Page->SetVisible(true);
  if (Shown && Shown != Page) {
    // A control on the page going away may not keep the focus.
    if (TWinControl* Form = FindParentFormControl(this); Form && Shown->ContainsControl(FindControl(GetFocus())))
      if (IParentForm* Parent = FindParentForm(this)) Parent->DefocusControl(FindControl(GetFocus()), false);
    Shown->SetVisible(false);
  }
  // The index changes before the event, so a handler reading PageIndex or ActivePage gets the new
  // page.
  FPageIndex = Value;
  FOnPageChanged(this);
}

String TNotebook::ActivePage() const
{
  // The upper bound matters during loading, when the stored index may lie beyond the pages read so
  // far.
  if (FPageIndex < 0 || FPageIndex >= PageCount()) return "";
  return FPageList[size_t(FPageIndex)]->Caption();
}

void TNotebook::SetActivePage(const String& Value)
{
  for (Integer I = 0; I < PageCount(); ++I)
    if (SameText(FPageList[size_t(I)]->Caption(), Value)) {
      // Captions may repeat; the first page that matches wins.
      SetPageIndex(I);
      return;
    }
  throw EListError::CreateFmt(SInvalidPageName, {Value});
}

void RegisterNotebookControls()
{
  if (!GetClass("TNotebook"))
    RegisterClasses({TNotebook::StaticClass(), TPage::StaticClass(), THeader::StaticClass()});
}
