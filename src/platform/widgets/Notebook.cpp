// TNotebook and its pages; the page list the notebooks share.
#include "platform/widgets/Notebook.h"

#include "platform/widgets/Header.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr const char* SInvalidPageName = "'%s' is not a valid page name";
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPageAccess

CORVANE_PUBLISHED(TPageAccess, C) {}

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
  C.Redeclare("Width").Stored(false);
  C.Redeclare("Height").Stored(false);
  C.Property<Named::TCaption>("Caption", &TPage::Caption, &TPage::SetCaption);
  C.Property("ParentShowHint", &TPage::ParentShowHint, &TPage::SetParentShowHint).Default(true);
  C.Property("ShowHint", &TPage::ShowHint, &TPage::SetShowHint).Stored(&TPage::IsShowHintStored);
  C.Property("OnMouseDown", &TPage::FOnMouseDown, &TPage::FOnMouseDown);
  C.Property("OnMouseMove", &TPage::FOnMouseMove, &TPage::FOnMouseMove);
  C.Property("OnMouseUp", &TPage::FOnMouseUp, &TPage::FOnMouseUp);
}

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls};
  SetVisible(false);
  SetAlign(alClient);
}

TPage::~TPage()
{
  if (FNotebook) FNotebook->ForgetPage(this);
}

void TPage::ReadState(TReader* Reader)
{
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
  C.Property("Align", &TNotebook::Align, &TNotebook::SetAlign).Default(alNone);
  C.Property("Anchors", &TNotebook::Anchors, &TNotebook::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TNotebook::IsAnchorsStored);
  C.Property<Named::TColor>("Color", &TNotebook::Color, &TNotebook::SetColor).Stored(&TNotebook::IsColorStored).Default(clBtnFace);
  C.Property("Constraints", &TNotebook::Constraints, &TNotebook::SetConstraints);
  C.Property("Ctl3D", &TNotebook::Ctl3D, &TNotebook::SetCtl3D).Stored(&TNotebook::IsCtl3DStored);
  C.Property<Named::TCursor>("DragCursor", &TNotebook::DragCursor, &TNotebook::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TNotebook::DragMode, &TNotebook::SetDragMode).Default(dmManual);
  C.Property("Font", &TNotebook::Font, &TNotebook::SetFont).Stored(&TNotebook::IsFontStored);
  C.Property("Enabled", &TNotebook::Enabled, &TNotebook::SetEnabled).Default(true);
  C.Property("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage).Stored(&TNotebook::IsActivePageStored);
  C.Property("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex).Default(0);
  C.Property("Pages", &TNotebook::Pages, &TNotebook::SetPages).Stored(false);
  C.Property("ParentColor", &TNotebook::ParentColor, &TNotebook::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TNotebook::ParentCtl3D, &TNotebook::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TNotebook::ParentFont, &TNotebook::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TNotebook::ParentShowHint, &TNotebook::SetParentShowHint).Default(true);
  C.Property("ShowHint", &TNotebook::ShowHint, &TNotebook::SetShowHint).Stored(&TNotebook::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TNotebook::TabOrder, &TNotebook::SetTabOrder).Default(-1);
  C.Property("TabStop", &TNotebook::TabStop, &TNotebook::SetTabStop).Default(false);
  C.Property("Visible", &TNotebook::Visible, &TNotebook::SetVisible).Default(true);
  C.Property("OnClick", &TNotebook::FOnClick, &TNotebook::FOnClick);
  C.Property("OnDblClick", &TNotebook::FOnDblClick, &TNotebook::FOnDblClick);
  C.Property("OnDragDrop", &TNotebook::FOnDragDrop, &TNotebook::FOnDragDrop);
  C.Property("OnDragOver", &TNotebook::FOnDragOver, &TNotebook::FOnDragOver);
  C.Property("OnEndDrag", &TNotebook::FOnEndDrag, &TNotebook::FOnEndDrag);
  C.Property("OnEnter", &TNotebook::FOnEnter, &TNotebook::FOnEnter);
  C.Property("OnExit", &TNotebook::FOnExit, &TNotebook::FOnExit);
  C.Property("OnMouseDown", &TNotebook::FOnMouseDown, &TNotebook::FOnMouseDown);
  C.Property("OnMouseMove", &TNotebook::FOnMouseMove, &TNotebook::FOnMouseMove);
  C.Property("OnMouseUp", &TNotebook::FOnMouseUp, &TNotebook::FOnMouseUp);
  C.Property("OnPageChanged", &TNotebook::FOnPageChanged, &TNotebook::FOnPageChanged);
  C.Property("OnStartDrag", &TNotebook::FOnStartDrag, &TNotebook::FOnStartDrag);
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
  if (FPageIndex >= Index && FPageIndex >= 0) ++FPageIndex;
}

void TNotebook::DeletePage(Integer Index)
{
  TPage* Page = FPageList[size_t(Index)];
  delete Page;  // ForgetPage takes it from the list
}

void TNotebook::MovePage(Integer CurIndex, Integer NewIndex)
{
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
  FPageIndex = -1;
  TCustomControl::ReadState(Reader);
}

void TNotebook::Loaded()
{
  TCustomControl::Loaded();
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
  Page->BringToFront();
  Page->SetVisible(true);
  if (Shown && Shown != Page) {
    // A control on the page going away may not keep the focus.
    if (TWinControl* Form = FindParentFormControl(this); Form && Shown->ContainsControl(FindControl(GetFocus())))
      if (IParentForm* Parent = FindParentForm(this)) Parent->DefocusControl(FindControl(GetFocus()), false);
    Shown->SetVisible(false);
  }
  FPageIndex = Value;
  FOnPageChanged(this);
}

String TNotebook::ActivePage() const
{
  if (FPageIndex < 0 || FPageIndex >= PageCount()) return "";
  return FPageList[size_t(FPageIndex)]->Caption();
}

void TNotebook::SetActivePage(const String& Value)
{
  for (Integer I = 0; I < PageCount(); ++I)
    if (SameText(FPageList[size_t(I)]->Caption(), Value)) {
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
