// TTabbedNotebook and its pages.
#include "platform/widgets/TabNotBk.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
constexpr const char* SInvalidPageName = "'%s' is not a valid page name";
constexpr Integer PageInset = 4;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TTabPage

CORVANE_PUBLISHED(TTabPage, C)
{
  // PlacePages computes the size of each page from the notebook, so Width and Height are not
  // written to the stream.
  C.Redeclare("Width").Stored(false);
  C.Redeclare("Height").Stored(false);
  C.Publish("Caption");
  C.Publish("Enabled");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
}

TTabPage::TTabPage(TComponent* AOwner) : TCustomControl(AOwner)
{
  FControlStyle = TControlStyle{csAcceptsControls};
  // A page starts hidden, and ShowPage is what reveals it. InsertPage can therefore add pages
  // without disturbing the one on view.
  SetVisible(false);
}

TTabPage::~TTabPage()
{
  // Deleting a page by whatever route takes it out of the notebook's list. The link is null for a
  // page that never joined a notebook and for one whose notebook is already being destroyed.
  if (FNotebook) FNotebook->ForgetPage(this);
}

void TTabPage::ReadState(TReader* Reader)
{
  // A page read from a stream does not pass through InsertPage, so it links itself to the notebook
  // here. Appending gives the pages the order in which they are read.
  if (auto* Book = dynamic_cast<TTabbedNotebook*>(Reader->Parent())) {
    FNotebook = Book;
    Book->FPageList.push_back(this);
  }
  TCustomControl::ReadState(Reader);
}

// ---------------------------------------------------------------------------------------------------
// TTabbedNotebook

CORVANE_PUBLISHED(TTabbedNotebook, C)
{
  PublishLaterVersions(C, lpAll & ~lpDragKind);
  C.Property("ActivePage", &TTabbedNotebook::ActivePage, &TTabbedNotebook::SetActivePage)
      .Stored(&TTabbedNotebook::IsActivePageStored);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Constraints");
  C.Publish("Enabled");
  C.Property("PageIndex", &TTabbedNotebook::PageIndex, &TTabbedNotebook::SetPageIndex).Default(0);
  // Pages is not stored because GetChildren hands out the page objects themselves, captions
  // included.
  C.Property("Pages", &TTabbedNotebook::Pages, &TTabbedNotebook::SetPages).Stored(false);
  C.Publish("Font");
  C.Property("TabsPerRow", &TTabbedNotebook::TabsPerRow, &TTabbedNotebook::SetTabsPerRow).Default(3);
  C.Property("TabFont", &TTabbedNotebook::TabFont, &TTabbedNotebook::SetTabFont);
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Property("OnChange", &TTabbedNotebook::FOnChange, &TTabbedNotebook::FOnChange);
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Message(WM_ERASEBKGND, &TTabbedNotebook::WMEraseBkgnd);
  C.Message(WM_GETDLGCODE, &TTabbedNotebook::WMGetDlgCode);
}

TTabbedNotebook::TTabbedNotebook(TComponent* AOwner)
    : TCustomControl(AOwner), FAccess(std::make_unique<TPageAccess>(this)), FTabFont(std::make_unique<TFont>())
{
  FControlStyle = TControlStyle{csDoubleClicks, csOpaque};
  SetBounds(0, 0, 300, 250);
  SetTabStop(true);
  FTabFont->SetColor(clBtnText);
  FTabFont->SetOnChange(TNotifyEvent(Bind<&TTabbedNotebook::TabFontChanged>(this)));
  // The page has to be inserted first, since ShowPage ignores an index outside the list.
  InsertPage(0, "Default");
  ShowPage(0);
}

TTabbedNotebook::~TTabbedNotebook()
{
  FTabFont->SetOnChange(TNotifyEvent());
  // Pages still alive here are destroyed later through their owner, when FPageList no longer
  // exists. Clearing the link keeps ~TTabPage from calling back into the notebook.
  for (TTabPage* Page : FPageList) Page->FNotebook = nullptr;
}

// The font sets the height of the tab rows and with it the top of the pages, so a change has to
// move the pages as well as repaint.
void TTabbedNotebook::TabFontChanged(TObject*)
{
  PlacePages();
  Invalidate();
}

// Keeps FPageIndex on the same page while the list shrinks. With page 2 shown, removing page 0
// makes the index 1; removing page 2 itself makes it -1, and PagesChanged then picks a new page.
void TTabbedNotebook::ForgetPage(TTabPage* Page)
{
  auto It = std::find(FPageList.begin(), FPageList.end(), Page);
  if (It == FPageList.end()) return;
  Integer Index = Integer(It - FPageList.begin());
  FPageList.erase(It);
  if (Index == FPageIndex) FPageIndex = -1;
  else if (Index < FPageIndex) --FPageIndex;
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

String TTabbedNotebook::PageCaption(Integer Index) const { return FPageList[size_t(Index)]->Caption(); }

void TTabbedNotebook::SetPageCaption(Integer Index, const String& Caption)
{
  FPageList[size_t(Index)]->SetCaption(Caption);
  Invalidate();
}

// Index may run from 0 to PageCount, the latter appending. The shown page stays the same one: with
// FPageIndex 1, an insertion at 0 raises it to 2.
void TTabbedNotebook::InsertPage(Integer Index, const String& Caption)
{
  auto* Page = new TTabPage(this);
  Page->FNotebook = this;
  Page->SetCaption(Caption);
  Page->SetParent(this);
  FPageList.insert(FPageList.begin() + Index, Page);
  if (FPageIndex >= Index && FPageIndex >= 0) ++FPageIndex;
}

// The destructor of the page calls ForgetPage, which erases the entry and corrects FPageIndex, so
// nothing must be erased here.
void TTabbedNotebook::DeletePage(Integer Index) { delete FPageList[size_t(Index)]; }

// NewIndex counts positions after the page has been taken out: moving 0 to 2 in A, B, C gives B,
// C, A. The shown page is remembered by pointer, because its index may shift in either step.
void TTabbedNotebook::MovePage(Integer CurIndex, Integer NewIndex)
{
  TTabPage* Shown = FPageIndex >= 0 ? FPageList[size_t(FPageIndex)] : nullptr;
  TTabPage* Page = FPageList[size_t(CurIndex)];
  FPageList.erase(FPageList.begin() + CurIndex);
  FPageList.insert(FPageList.begin() + NewIndex, Page);
  if (Shown) FPageIndex = Integer(std::find(FPageList.begin(), FPageList.end(), Shown) - FPageList.begin());
}

// When the shown page was deleted the first one takes its place. This goes through ShowPage, so
// neither OnChange nor OnClick is raised.
void TTabbedNotebook::PagesChanged()
{
  if (FPageIndex < 0 && !FPageList.empty()) ShowPage(0);
  PlacePages();
  Invalidate();
}

// Hands out the pages in tab order. TTabPage::ReadState appends them as they come, so the order
// survives saving and loading.
void TTabbedNotebook::GetChildren(TGetChildProc Proc, TComponent*)
{
  for (TTabPage* Page : FPageList) Proc(Page);
}

// Drops the pages already there, among them the one the constructor made, so that they do not mix
// with those from the stream. Deleting from the end leaves the remaining indexes valid.
void TTabbedNotebook::ReadState(TReader* Reader)
{
  while (!FPageList.empty()) DeletePage(Integer(FPageList.size()) - 1);
  FPageIndex = -1;
  TCustomControl::ReadState(Reader);
}

void TTabbedNotebook::Loaded()
{
  TCustomControl::Loaded();
  // While loading, SetPageIndex stored its number unchecked. It is checked now: with three pages a
  // 2 is kept, while 5 or the untouched -1 becomes 0. Resetting the field first keeps ShowPage
  // from taking that number for a page already on view.
  Integer Index = FPageIndex;
  FPageIndex = -1;
  ShowPage(Index >= 0 && Index < PageCount() ? Index : 0);
  PlacePages();
}

// Asking for a page to be shown selects its tab through SetPageIndex, so OnChange can still
// refuse.
void TTabbedNotebook::ShowControl(TControl* AControl)
{
  for (Integer I = 0; I < PageCount(); ++I)
    if (FPageList[size_t(I)] == AControl) SetPageIndex(I);
  TCustomControl::ShowControl(AControl);
}

void TTabbedNotebook::SetPageIndex(Integer Value)
{
  // The pages may not have been read yet, so the number is only kept for Loaded to apply.
  if (ComponentState().Contains(csLoading)) {
    FPageIndex = Value;
    return;
  }
  if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
  // Starts as true so that the change goes ahead when no handler is assigned.
  Boolean Allow = true;
  FOnChange(this, Value, Allow);
  if (!Allow) return;
  ShowPage(Value);
  Click();
}

// Shows page Value alone, without asking anyone.
void TTabbedNotebook::ShowPage(Integer Value)
{
  if (Value < 0 || Value >= PageCount()) return;
  TTabPage* Shown = FPageIndex >= 0 && FPageIndex < PageCount() ? FPageList[size_t(FPageIndex)] : nullptr;
  TTabPage* Page = FPageList[size_t(Value)];
  FPageIndex = Value;
  // The page gets its place before it becomes visible. The new page is also shown before the old
  // one is hidden, so there is no moment without a page.
  PlacePages();
  Page->BringToFront();
  Page->SetVisible(true);
  if (Shown && Shown != Page) {
    // A control on the page going away gives up the focus to the notebook.
    TWinControl* Focused = FindControl(GetFocus());
    // This has to happen before the old page is hidden, while the focus is still on one of its
    // controls.
    if (Focused && Shown->ContainsControl(Focused) && CanFocus()) SetFocus();
    Shown->SetVisible(false);
  }
  Invalidate();
}

String TTabbedNotebook::ActivePage() const
{
  if (FPageIndex < 0 || FPageIndex >= PageCount()) return "";
  return FPageList[size_t(FPageIndex)]->Caption();
}

void TTabbedNotebook::SetActivePage(const String& Value)
{
  // The caption is compared without regard to case, and the first of several equal captions wins.
  // OnChange may still refuse the page, which raises no exception.
  Integer Index = GetIndexForPage(Value);
  if (Index < 0) throw EListError::CreateFmt(SInvalidPageName, {Value});
  SetPageIndex(Index);
}

Integer TTabbedNotebook::GetIndexForPage(const String& PageName) const
{
  for (Integer I = 0; I < PageCount(); ++I)
    if (SameText(FPageList[size_t(I)]->Caption(), PageName)) return I;
  return -1;
}

void TTabbedNotebook::SetTabsPerRow(Integer Value)
{
  // A value below 1 is ignored, which also keeps the divisions by FTabsPerRow valid.
  if (Value < 1 || Value == FTabsPerRow) return;
  FTabsPerRow = Value;
  PlacePages();
  Invalidate();
}

// Rounds up: 7 pages at 3 to a row give (7 + 2) / 3 = 3 rows. Without pages there is still one
// row, so the frame keeps its place.
Integer TTabbedNotebook::RowCount() const { return std::max(1, (PageCount() + FTabsPerRow - 1) / FTabsPerRow); }

// Measures on a screen DC, so it also works before the notebook has a window. The old font must be
// selected back before the DC is released.
Integer TTabbedNotebook::TabHeight()
{
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, FTabFont->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Metrics.tmHeight + 7;
}

TRect TTabbedNotebook::PageRect() { return Rect(0, RowCount() * TabHeight(), Width(), Height()); }

void TTabbedNotebook::PlacePages()
{
  TRect R = PageRect();
  for (TTabPage* Page : FPageList)
    Page->SetBounds(R.Left + PageInset, R.Top + PageInset, std::max(R.Width() - 2 * PageInset, 0),
                    std::max(R.Height() - 2 * PageInset, 0));
}

void TTabbedNotebook::Resize()
{
  TCustomControl::Resize();
  PlacePages();
  Invalidate();
}

// The row of the chosen tab lies next to the pages; the others keep their order above it.
TRect TTabbedNotebook::TabRect(Integer Index)
{
  if (Index < 0 || Index >= PageCount()) return TRect{};
  Integer Rows = RowCount();
  Integer Row = Index / FTabsPerRow;
  // With 7 pages, 3 to a row and page 1 chosen, row 0 is drawn at the bottom as row 2, while rows
  // 1 and 2 move up to 0 and 1. With no page chosen, the rows keep their natural order.
  Integer SelectedRow = FPageIndex >= 0 ? FPageIndex / FTabsPerRow : Rows - 1;
  Integer Shown = Row == SelectedRow ? Rows - 1 : (Row < SelectedRow ? Row : Row - 1);
  Integer Column = Index % FTabsPerRow;
  Integer W = Width() / FTabsPerRow;
  Integer H = TabHeight();
  Integer Left = Column * W;
  // The last column takes the pixels lost in the division: at width 301 and 3 to a row, the tabs
  // are 100, 100 and 101 wide.
  Integer Right = Column == FTabsPerRow - 1 ? Width() : Left + W;
  return Rect(Left, Shown * H, Right, (Shown + 1) * H);
}

Integer TTabbedNotebook::TabAtPos(const TPoint& Pos)
{
  for (Integer I = 0; I < PageCount(); ++I) {
    TRect R = TabRect(I);
    // Right and bottom are exclusive, so a point on the border of two tabs belongs to one of them
    // only.
    if (Pos.X >= R.Left && Pos.X < R.Right && Pos.Y >= R.Top && Pos.Y < R.Bottom) return I;
  }
  return -1;
}

void TTabbedNotebook::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft) {
    Integer Hit = TabAtPos({X, Y});
    if (Hit >= 0) {
      if (CanFocus()) SetFocus();
      SetPageIndex(Hit);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// With the focus on the tabs, the arrow keys move from tab to tab.
void TTabbedNotebook::KeyDown(Word& Key, TShiftState Shift)
{
  if (Focused() && PageCount() > 0) {
    // The modulo wraps round at both ends: with 3 pages, right from 2 gives 3 % 3 = 0 and left
    // from 0 gives 2 % 3 = 2.
    if (Key == VK_RIGHT) SetPageIndex((FPageIndex + 1) % PageCount());
    else if (Key == VK_LEFT) SetPageIndex((FPageIndex + PageCount() - 1) % PageCount());
  }
  TCustomControl::KeyDown(Key, Shift);
}

// Without this answer, dialog keyboard handling would use the arrows to move the focus and KeyDown
// would not see them.
void TTabbedNotebook::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// Reports the background as erased. Paint fills the whole client area itself, so erasing first
// would only flicker.
void TTabbedNotebook::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TTabbedNotebook::Paint()
{
  TCanvas* C = Canvas();
  C->Font()->Assign(FTabFont.get());  // before the handle is taken, which selects the canvas's font into it
  HDC DC = C->Handle();
  TRect Client = ClientRect();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Client);
  TRect Page = PageRect();
  RECT Frame{Page.Left, Page.Top, Page.Right, Page.Bottom};
  DrawEdge(DC, &Frame, EDGE_RAISED, BF_RECT);
  SetBkMode(DC, TRANSPARENT);
  for (Integer I = 0; I < PageCount(); ++I) {
    TRect T = TabRect(I);
    bool Selected = I == FPageIndex;
    // The chosen tab reaches 2 pixels down over the page frame, which must already be drawn, and
    // so joins the page. The others are inset: a tab of 0, 0, 100, 20 becomes 0, 0, 100, 22 when
    // chosen and 1, 2, 99, 20 otherwise.
    RECT R{T.Left + (Selected ? 0 : 1), T.Top + (Selected ? 0 : 2), T.Right - (Selected ? 0 : 1), T.Bottom + (Selected ? 2 : 0)};
    RECT Fill{R.left + 1, R.top + 1, R.right - 1, R.bottom};
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(TRect{Fill.left, Fill.top, Fill.right, Fill.bottom});
    DrawEdge(DC, &R, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    std::wstring Wide = ToWide(FPageList[size_t(I)]->Caption());
    RECT Text{R.left + 2, R.top + 1, R.right - 2, R.bottom - (Selected ? 2 : 0)};
    SetTextColor(DC, COLORREF(ColorToRGB(Enabled() ? FTabFont->Color() : clGrayText)));
    ::DrawTextW(DC, Wide.c_str(), int(Wide.size()), &Text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    if (Selected && Focused()) {
      RECT Focus{Text.left + 2, Text.top + 2, Text.right - 2, Text.bottom - 1};
      ::DrawFocusRect(DC, &Focus);
    }
  }
}

void RegisterTabbedNotebookControls()
{
  // TTabPage is registered too, since a reader has to find the class by name to create the pages
  // of a stored notebook.
  if (!GetClass("TTabbedNotebook")) RegisterClasses({TTabbedNotebook::StaticClass(), TTabPage::StaticClass()});
}
