// TOutline: the tree of nodes, its text form (Lines) and the painted rows.
#include "platform/widgets/Outline.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
constexpr const char* SOutlineIndexError = "Invalid outline index";
constexpr const char* SOutlineLevelError = "Invalid outline level: line %d is more than one level below the line before";
// PlainPicture makes every default picture this many pixels square, and DrawItem and TextLeft
// reserve this width for a picture plus 2 pixels of gap, so a change here must be matched in the
// coordinates of Folder, Box and the page.
constexpr Integer PictureSize = 16;
constexpr Integer LevelIndent = 18;
constexpr TColor PictureBack = clFuchsia;  // the plain pictures' transparent colour

// Draws a plain picture on a transparent 16 x 16 bitmap.
template <class D>
std::unique_ptr<TBitmap> PlainPicture(D Draw)
{
  // The bitmap is filled with the transparent colour before Draw runs, so whatever Draw leaves
  // untouched lets the row's background show through. For the same reason Draw must not use
  // PictureBack as a colour of its own.
  auto B = std::make_unique<TBitmap>();
  B->SetSize(PictureSize, PictureSize);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(PictureBack);
  C->FillRect(Rect(0, 0, PictureSize, PictureSize));
  C->Pen()->SetColor(clBlack);
  Draw(*C);
  B->SetTransparentColor(PictureBack);
  B->SetTransparent(true);
  return B;
}

void Folder(TCanvas& C, bool Open)
{
  C.Brush()->SetColor(clYellow);
  TPoint Tab[] = {{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}};
  C.Polygon(Tab);
  if (Open) {
    C.Brush()->SetColor(0x80FFFF);
    TPoint Lid[] = {{1, 13}, {4, 8}, {15, 8}, {12, 13}};
    C.Polygon(Lid);
  }
}

void Box(TCanvas& C, bool Plus)
{
  C.Brush()->SetColor(clWhite);
  C.Pen()->SetColor(clGray);
  // GDI leaves out the right and bottom edge, so the box covers pixels 3 to 11 and its centre is
  // 7. LineTo leaves out its end point too: the strokes run from 5 to 9, two pixels either side of
  // that centre.
  C.Rectangle(3, 3, 12, 12);
  C.Pen()->SetColor(clBlack);
  C.MoveTo(5, 7);
  C.LineTo(10, 7);
  if (Plus) {
    C.MoveTo(7, 5);
    C.LineTo(7, 10);
  }
}

// The plain pictures: closed folder, open folder, leaf page, plus and minus boxes.
std::unique_ptr<TBitmap> DefaultPicture(Integer Which)
{
  // Which is the index into FPictures, so this order has to agree with every place that picks a
  // picture by number. Anything outside 0 to 3 gives the minus box, which is picture 4.
  switch (Which) {
    case 0: return PlainPicture([](TCanvas& C) { Folder(C, false); });
    case 1: return PlainPicture([](TCanvas& C) { Folder(C, true); });
    case 2:
      return PlainPicture([](TCanvas& C) {
        C.Brush()->SetColor(clWhite);
        TPoint Page[] = {{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}};
        C.Polygon(Page);
        for (Integer Y = 5; Y <= 11; Y += 3) {
          C.MoveTo(5, Y);
          C.LineTo(11, Y);
        }
      });
    case 3: return PlainPicture([](TCanvas& C) { Box(C, true); });
    default: return PlainPicture([](TCanvas& C) { Box(C, false); });
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOutlineNode

CORVANE_PUBLISHED(TOutlineNode, C) {}

TOutlineNode::TOutlineNode(TCustomOutline* AOutline, TOutlineNode* AParent, const String& AText, void* AData)
    : FOutline(AOutline), FParent(AParent), FText(AText), FData(AData)
{
}

TOutlineNode::~TOutlineNode() = default;

void TOutlineNode::SetText(const String& Value)
{
  if (Value == FText) return;
  FText = Value;
  // -1 marks the width as unmeasured. ItemsWidth measures it again the next time it needs it, so
  // the horizontal range follows the new text.
  FTextWidth = -1;
  FOutline->Changed();
}

void TOutlineNode::SetExpanded(bool Value)
{
  // The root has no parent and is left alone here, so it cannot be closed.
  if (Value == FExpanded || !FParent) return;
  FExpanded = Value;
  // The row list must be marked stale before Collapse runs, because Collapse counts the shown rows
  // to limit FTopRow and would otherwise count the rows just hidden. FAllValid stays as it is:
  // opening or closing changes no index.
  FOutline->FShownValid = false;
  if (Value) FOutline->Expand(Index());
  else FOutline->Collapse(Index());
  FOutline->Changed();
}

void TOutlineNode::FullExpand()
{
  // Leaves are passed over, so the expand event fires only for items that have something to show.
  // A parent opens before its children here, while FullCollapse closes the children first.
  if (HasItems()) SetExpanded(true);
  for (auto& Child : FChildren) Child->FullExpand();
}

void TOutlineNode::FullCollapse()
{
  // Going bottom up moves a selection inside the branch up one closed item at a time, until it
  // rests on this node.
  for (auto& Child : FChildren) Child->FullCollapse();
  if (HasItems()) SetExpanded(false);
}

Integer TOutlineNode::Level() const
{
  Integer Result = 0;
  // The hidden root counts as level 0, so a top item is level 1 and its child level 2.
  for (const TOutlineNode* N = FParent; N; N = N->FParent) ++Result;
  return Result;
}

Integer TOutlineNode::Index() const { return FOutline->IndexOf(this); }

// Top items report no parent, which keeps the hidden root from callers. Code that needs the list
// holding a node must use FParent instead, which is null for the root alone.
TOutlineNode* TOutlineNode::Parent() const { return FParent && FParent->FParent ? FParent : nullptr; }

String TOutlineNode::FullPath() const
{
  String Result = FText;
  // Builds the path from the end backwards: for C under B under A with the separator "/", the text
  // grows from "C" to "B/C" to "A/B/C".
  for (const TOutlineNode* N = Parent(); N; N = N->Parent()) Result = N->FText + FOutline->FItemSeparator + Result;
  return Result;
}

bool TOutlineNode::IsVisible() const
{
  // Visible means that every item above is open; whether the row is scrolled into view plays no
  // part. The root itself answers false.
  for (const TOutlineNode* N = Parent(); N; N = N->Parent())
    if (!N->FExpanded) return false;
  return FParent != nullptr;
}

// Indexes start at 1, so 0 can stand for "no such child" here and in the three methods that
// follow.
Integer TOutlineNode::GetFirstChild() const { return FChildren.empty() ? 0 : FChildren.front()->Index(); }

Integer TOutlineNode::GetLastChild() const { return FChildren.empty() ? 0 : FChildren.back()->Index(); }

Integer TOutlineNode::GetNextChild(Integer Value) const
{
  // Writing the test as I + 1 < size, not I < size - 1, keeps an empty list from wrapping round
  // the unsigned size. The last child, and an index that is no direct child, fall through to 0.
  for (size_t I = 0; I + 1 < FChildren.size(); ++I)
    if (FChildren[I]->Index() == Value) return FChildren[I + 1]->Index();
  return 0;
}

Integer TOutlineNode::GetPrevChild(Integer Value) const
{
  for (size_t I = 1; I < FChildren.size(); ++I)
    if (FChildren[I]->Index() == Value) return FChildren[I - 1]->Index();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// TOutlineStrings: the outline as lines of text, a tab for each level below the top.

class TOutlineStrings : public TStrings {
  CORVANE_CLASS(TOutlineStrings, TStrings, "Outline")
public:
  explicit TOutlineStrings(TCustomOutline* AOutline) : FOutline(AOutline) {}

  // A line one level below the line before it at most.
  Integer Add(const String& S) override
  {
    // The new line hangs on the last line in outline order, since that is the only place where
    // adding a node leaves the lines before it unchanged.
    auto [Level, Text] = Split(S);
    Integer Count = FOutline->ItemCount();
    TOutlineNode* Last = Count ? FOutline->Items(Count) : nullptr;
    // An empty outline counts as level 0, so its first line can only be level 1, that is, without
    // a tab.
    Integer LastLevel = Last ? Last->Level() : 0;
    if (Level > LastLevel + 1) throw EOutlineError::CreateFmt(SOutlineLevelError, {Count + 1});
    TOutlineNode* Parent = FOutline->FRoot.get();
    if (Last) {
      Parent = Last;
      // Climbs from the last node to the parent of the new one. After a line of level 3, a line of
      // level 2 takes two steps (L = 3, then 2) and ends at the level 1 node; a line of level 4
      // takes none and becomes a child of the last node.
      for (Integer L = LastLevel; L >= Level; --L) Parent = Parent->FParent;
    }
    // Attach returns an outline index counted from 1, while string lists count from 0.
    return FOutline->Attach(Parent, -1, Text, nullptr) - 1;
  }
  void Insert(Integer Index, const String& S) override
  {
    // No line stands at this place to take a level from, so the append goes by Add's rule, which
    // allows a level to change.
    if (Index == FOutline->ItemCount()) {
      Add(S);
      return;
    }
    auto [Level, Text] = Split(S);
    TOutlineNode* Before = FOutline->NodeAt(Index + 1);
    // The new node becomes the sibling just before the one now at Index, so it can only have that
    // node's level. Any other number of tabs is refused rather than adjusted.
    if (Level != Before->Level()) throw EOutlineError::CreateFmt(SOutlineLevelError, {Index + 1});
    FOutline->Insert(Index + 1, Text);
  }
  // Deleting a line takes its whole branch along, so the count can drop by more than one and the
  // lines after it move up by as many.
  void Delete(Integer Index) override { FOutline->Delete(Index + 1); }
  void Clear() override { FOutline->Clear(); }

protected:
  String Get(Integer Index) const override
  {
    TOutlineNode* Node = FOutline->NodeAt(Index + 1);
    // Gives back the tabs that Split takes off: a level 3 node gets two. The lower limit of 0 is
    // needed because the level is signed and the count is not.
    return String(size_t(std::max(Node->Level() - 1, 0)), '\t') + Node->Text();
  }
  Integer GetCount() const override { return FOutline->ItemCount(); }
  // Only the text is replaced. Leading tabs in S are dropped and the node keeps its level, so
  // assigning a line cannot move it in the tree.
  void Put(Integer Index, const String& S) override { FOutline->NodeAt(Index + 1)->SetText(Split(S).second); }
  TObject* GetObject(Integer Index) const override
  {
    // The cast holds only for data stored as a TObject pointer, as PutObject does. A node given
    // some other pointer through AddObject or AddChildObject must not be read this way.
    return static_cast<TObject*>(FOutline->NodeAt(Index + 1)->Data());
  }
  void PutObject(Integer Index, TObject* AObject) override { FOutline->NodeAt(Index + 1)->SetData(AObject); }
  void SetUpdateState(bool Updating) override
  {
    if (Updating) FOutline->BeginUpdate();
    else FOutline->EndUpdate();
  }

private:
  static std::pair<Integer, String> Split(const String& S)
  {
    size_t Tabs = 0;
    while (Tabs < S.size() && S[Tabs] == '\t') ++Tabs;
    // "\t\tText" gives level 3 and "Text"; a line without tabs gives level 1. Only leading tabs
    // count, later ones stay in the text.
    return {Integer(Tabs) + 1, S.substr(Tabs)};
  }
  TCustomOutline* FOutline;
};

CORVANE_PUBLISHED(TOutlineStrings, C) {}

// ---------------------------------------------------------------------------------------------------
// TCustomOutline

CORVANE_PUBLISHED(TCustomOutline, C)
{
  // TOutline publishes each of the properties declared here by name further down, so a name must
  // be spelled the same in both tables.
  C.Unpublished("BorderStyle", &TCustomOutline::BorderStyle, &TCustomOutline::SetBorderStyle).Default(bsSingle);
  C.Unpublished("ItemHeight", &TCustomOutline::ItemHeight, &TCustomOutline::SetItemHeight).Default(0);
  C.Unpublished("ItemSeparator", &TCustomOutline::ItemSeparator, &TCustomOutline::SetItemSeparator)
      .Stored(&TCustomOutline::IsItemSeparatorStored);
  C.Unpublished("Lines", &TCustomOutline::Lines, &TCustomOutline::SetLines);
  C.Unpublished("OnCollapse", &TCustomOutline::FOnCollapse, &TCustomOutline::FOnCollapse);
  C.Unpublished("OnDrawItem", &TCustomOutline::FOnDrawItem, &TCustomOutline::FOnDrawItem);
  C.Unpublished("OnExpand", &TCustomOutline::FOnExpand, &TCustomOutline::FOnExpand);
  C.Unpublished("Options", &TCustomOutline::Options, &TCustomOutline::SetOptions)
      .Default(TOutlineOptions{ooDrawTreeRoot, ooDrawFocusRect});
  C.Unpublished("OutlineStyle", &TCustomOutline::OutlineStyle, &TCustomOutline::SetOutlineStyle)
      .Default(osTreePictureText);
  C.Unpublished("PictureClosed", &TCustomOutline::PictureClosed, &TCustomOutline::SetPictureClosed)
      .Stored(&TCustomOutline::IsPictureClosedStored);
  C.Unpublished("PictureLeaf", &TCustomOutline::PictureLeaf, &TCustomOutline::SetPictureLeaf)
      .Stored(&TCustomOutline::IsPictureLeafStored);
  C.Unpublished("PictureMinus", &TCustomOutline::PictureMinus, &TCustomOutline::SetPictureMinus)
      .Stored(&TCustomOutline::IsPictureMinusStored);
  C.Unpublished("PictureOpen", &TCustomOutline::PictureOpen, &TCustomOutline::SetPictureOpen)
      .Stored(&TCustomOutline::IsPictureOpenStored);
  C.Unpublished("PicturePlus", &TCustomOutline::PicturePlus, &TCustomOutline::SetPicturePlus)
      .Stored(&TCustomOutline::IsPicturePlusStored);
  C.Unpublished("ScrollBars", &TCustomOutline::ScrollBars, &TCustomOutline::SetScrollBars).Default(ssBoth);
  C.Unpublished("Style", &TCustomOutline::Style, &TCustomOutline::SetStyle).Default(otStandard);
  C.Message(WM_VSCROLL, &TCustomOutline::WMVScroll);
  C.Message(WM_HSCROLL, &TCustomOutline::WMHScroll);
  C.Message(CM_FONTCHANGED, &TCustomOutline::CMFontChanged);
  C.Message(WM_GETDLGCODE, &TCustomOutline::WMGetDlgCode);
  C.Message(WM_ERASEBKGND, &TCustomOutline::WMEraseBkgnd);
}

TCustomOutline::TCustomOutline(TComponent* AOwner)
    : TCustomControl(AOwner),
      FRoot(new TOutlineNode(this, nullptr, "", nullptr)),
      FLines(std::make_unique<TOutlineStrings>(this))
{
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  // The root is never a row and SetExpanded ignores it, so it is marked open once, here.
  FRoot->FExpanded = true;
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  MakeDefaultPictures();
}

TCustomOutline::~TCustomOutline() = default;

void TCustomOutline::MakeDefaultPictures()
{
  for (Integer I = 0; I < 5; ++I) FPictures[I] = DefaultPicture(I);
}

void TCustomOutline::SetPicture(Integer Which, TBitmap* Value)
{
  // Taking a picture away brings back the plain one.
  if (!Value || Value->Empty()) FPictures[Which] = DefaultPicture(Which);
  else FPictures[Which]->Assign(Value);
  // Remembers whether the picture was supplied or is the plain one, which the bitmap itself cannot
  // tell.
  FPictureGiven[Which] = Value && !Value->Empty();
  Invalidate();
}

void TCustomOutline::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // Without these class styles Windows does not repaint the whole control at each change of size;
  // Resize brings the scroll bars up to date and through them the offsets.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

const std::vector<TOutlineNode*>& TCustomOutline::AllNodes()
{
  // The list holds the nodes in the order of the text lines, each parent before its children, and
  // the node with index N is element N - 1. It is rebuilt in place, so a reference got from here
  // shows other nodes, and its iterators are void, once the tree has changed and the list is asked
  // for again.
  if (!FAllValid) {
    FAll.clear();
    // A lambda cannot name itself, so it gets itself as the argument Self to recurse.
    auto Walk = [&](auto& Self, TOutlineNode* Node) -> void {
      for (auto& Child : Node->FChildren) {
        FAll.push_back(Child.get());
        Self(Self, Child.get());
      }
    };
    Walk(Walk, FRoot.get());
    FAllValid = true;
  }
  return FAll;
}

const std::vector<TOutlineNode*>& TCustomOutline::ShownNodes()
{
  // The same walk as AllNodes, but it goes below open items only; an element's position is its
  // row, counted from 0. Whatever adds, removes, opens or closes a node must clear FShownValid.
  if (!FShownValid) {
    FShown.clear();
    auto Walk = [&](auto& Self, TOutlineNode* Node) -> void {
      for (auto& Child : Node->FChildren) {
        FShown.push_back(Child.get());
        if (Child->FExpanded) Self(Self, Child.get());
      }
    };
    Walk(Walk, FRoot.get());
    FShownValid = true;
  }
  return FShown;
}

Integer TCustomOutline::ItemCount() { return Integer(AllNodes().size()); }

TOutlineNode* TCustomOutline::NodeAt(Integer Index)
{
  // Index 0 is the root, which lets AddChild(0, ...) add a top item. Items refuses 0 for callers
  // that need a real item.
  if (Index == 0) return FRoot.get();
  if (Index < 0 || Index > ItemCount()) throw EOutlineError(SOutlineIndexError);
  return AllNodes()[size_t(Index - 1)];
}

TOutlineNode* TCustomOutline::Items(Integer Index)
{
  if (Index == 0) throw EOutlineError(SOutlineIndexError);
  return NodeAt(Index);
}

Integer TCustomOutline::IndexOf(const TOutlineNode* Node)
{
  const auto& All = AllNodes();
  // A linear search, so asking for an index in a loop over all nodes costs the square of their
  // number. The root and null are not in the list and give 0.
  auto It = std::find(All.begin(), All.end(), Node);
  return It == All.end() ? 0 : Integer(It - All.begin()) + 1;
}

void TCustomOutline::Changed()
{
  // Within BeginUpdate and EndUpdate only the scroll bars and painting wait. The validity flags
  // are set by the callers at once, so indexes and counts stay right during an update.
  if (FUpdateCount > 0) return;
  UpdateScrollRange();
  Invalidate();
}

Integer TCustomOutline::Attach(TOutlineNode* Parent, Integer Position, const String& Text, void* Data)
{
  std::unique_ptr<TOutlineNode> Node(new TOutlineNode(this, Parent, Text, Data));
  // Node is empty after the move into the list, so the plain pointer is kept to look up the index
  // afterwards.
  TOutlineNode* Added = Node.get();
  auto& Siblings = Parent->FChildren;
  // Any position outside the list, such as the -1 most callers pass, appends.
  if (Position < 0 || Position > Integer(Siblings.size())) Siblings.push_back(std::move(Node));
  else Siblings.insert(Siblings.begin() + Position, std::move(Node));
  FAllValid = FShownValid = false;
  Changed();
  return IndexOf(Added);
}

Integer TCustomOutline::Add(Integer Index, const String& Text) { return AddObject(Index, Text, nullptr); }

Integer TCustomOutline::AddObject(Integer Index, const String& Text, void* Data)
{
  TOutlineNode* Node = NodeAt(Index);
  // The new item becomes the last child of the indexed item's parent, not the one right after it.
  // The root has no parent, so index 0 adds to the root's own children.
  return Attach(Index == 0 ? Node : Node->FParent, -1, Text, Data);
}

Integer TCustomOutline::AddChild(Integer Index, const String& Text) { return AddChildObject(Index, Text, nullptr); }

Integer TCustomOutline::AddChildObject(Integer Index, const String& Text, void* Data)
{
  return Attach(NodeAt(Index), -1, Text, Data);
}

Integer TCustomOutline::Insert(Integer Index, const String& Text) { return InsertObject(Index, Text, nullptr); }

Integer TCustomOutline::InsertObject(Integer Index, const String& Text, void* Data)
{
  if (Index == 0) return Attach(FRoot.get(), -1, Text, Data);
  TOutlineNode* Before = NodeAt(Index);
  auto& Siblings = Before->FParent->FChildren;
  Integer Position = 0;
  while (Siblings[size_t(Position)].get() != Before) ++Position;
  return Attach(Before->FParent, Position, Text, Data);
}

void TCustomOutline::Delete(Integer Index)
{
  TOutlineNode* Node = Items(Index);
  // Deleting a node frees its whole branch, so a selection anywhere in it must be dropped before
  // the erase or FSelected would point to a freed node. Walking up from the selection finds this
  // without searching the branch.
  for (TOutlineNode* N = FSelected; N; N = N->FParent)
    if (N == Node) {
      FSelected = nullptr;
      break;
    }
  auto& Siblings = Node->FParent->FChildren;
  Siblings.erase(std::find_if(Siblings.begin(), Siblings.end(), [&](const auto& P) { return P.get() == Node; }));
  FAllValid = FShownValid = false;
  // The limit is applied here as well as in UpdateScrollRange, because that one is not reached
  // during an update or before the window exists. The flags must be cleared first, or the old rows
  // would be counted.
  FTopRow = std::clamp(FTopRow, 0, std::max(Integer(ShownNodes().size()) - 1, 0));
  Changed();
}

void TCustomOutline::Clear()
{
  FRoot->FChildren.clear();
  FSelected = nullptr;
  FTopRow = 0;
  FAllValid = FShownValid = false;
  Changed();
}

void TCustomOutline::BeginUpdate() { ++FUpdateCount; }

void TCustomOutline::EndUpdate()
{
  // The test for a positive count makes an EndUpdate too many harmless. With nested updates only
  // the outermost end refreshes the control.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCustomOutline::FullExpand()
{
  // Each item opened calls Changed; the update turns all those refreshes into one.
  BeginUpdate();
  for (auto& Child : FRoot->FChildren) Child->FullExpand();
  EndUpdate();
}

void TCustomOutline::FullCollapse()
{
  BeginUpdate();
  for (auto& Child : FRoot->FChildren) Child->FullCollapse();
  FTopRow = 0;
  EndUpdate();
}

void TCustomOutline::Expand(Integer Index) { FOnExpand(this, Index); }

void TCustomOutline::Collapse(Integer Index)
{
  // An item closed over the selection selects itself.
  TOutlineNode* Node = AllNodes()[size_t(Index - 1)];
  // The walk starts at the selection's parent, so closing the selected item itself changes
  // nothing. FSelected would otherwise be left on a row that is no longer shown.
  for (TOutlineNode* N = FSelected ? FSelected->FParent : nullptr; N; N = N->FParent)
    if (N == Node) FSelected = Node;
  FTopRow = std::clamp(FTopRow, 0, std::max(Integer(ShownNodes().size()) - 1, 0));
  FOnCollapse(this, Index);
}

Integer TCustomOutline::SelectedItem() { return FSelected ? IndexOf(FSelected) : 0; }

void TCustomOutline::SetSelectedItem(Integer Value)
{
  TOutlineNode* Node = Value == 0 ? nullptr : Items(Value);
  if (Node == FSelected) return;
  // Selecting a hidden item opens the items above it.
  if (Node)
    for (TOutlineNode* N = Node->Parent(); N; N = N->Parent()) N->SetExpanded(true);
  FSelected = Node;
  if (Node) ScrollIntoView(Node);
  Invalidate();
}

Integer TCustomOutline::RowHeight()
{
  // An ItemHeight of 0 means a height taken from the font: the text height plus 2, but at least
  // the height of a picture. A font 13 pixels high gives 16, one 20 high gives 22.
  if (FItemHeight > 0) return FItemHeight;
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return std::max<Integer>(Metrics.tmHeight + 2, PictureSize);
}

// Counts whole rows only. The minimum of 1 keeps scrolling by pages moving even when the control
// is lower than one row.
Integer TCustomOutline::VisibleRows() { return std::max(ClientHeight() / RowHeight(), 1); }

Integer TCustomOutline::TopItem()
{
  const auto& Shown = ShownNodes();
  return FTopRow < Integer(Shown.size()) ? IndexOf(Shown[size_t(FTopRow)]) : 0;
}

void TCustomOutline::SetTopItem(Integer Value)
{
  TOutlineNode* Node = Items(Value);
  const auto& Shown = ShownNodes();
  auto It = std::find(Shown.begin(), Shown.end(), Node);
  // An item inside a closed one has no row and is ignored. Near the end of the list the item may
  // not reach the top, as UpdateScrollRange then pulls FTopRow back to fill the view.
  if (It == Shown.end()) return;
  FTopRow = Integer(It - Shown.begin());
  Changed();
}

void TCustomOutline::ScrollIntoView(TOutlineNode* Node)
{
  const auto& Shown = ShownNodes();
  auto It = std::find(Shown.begin(), Shown.end(), Node);
  if (It == Shown.end()) return;
  Integer Row = Integer(It - Shown.begin());
  if (Row < FTopRow) FTopRow = Row;
  else if (Row >= FTopRow + VisibleRows()) FTopRow = Row - VisibleRows() + 1;
  Changed();
}

// Each bar the outline may show appears while its items need it, as a grid's do.
void TCustomOutline::UpdateScrollRange()
{
  if (!HandleAllocated()) return;
  bool Vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
  bool Horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  Integer Rows = Integer(ShownNodes().size());
  // Keeps the last page full: ten rows with six visible allow FTopRow 0 to 4.
  FTopRow = std::clamp(FTopRow, 0, std::max(Rows - VisibleRows(), 0));
  SCROLLINFO Info{sizeof Info, SIF_ALL, 0, 0, 0, 0, 0};
  if (Vertical) {
    // Windows takes nMax as the last position included and hides the bar when nPage covers the
    // range. Ten rows with six visible give nMax 9 and nPage 6, so the thumb stops at 9 - 6 + 1 =
    // 4, the same limit as FTopRow has.
    Info.nMax = std::max(Rows - 1, 0);
    Info.nPage = UINT(VisibleRows());
    Info.nPos = FTopRow;
    SetScrollInfo(FHandle, SB_VERT, &Info, TRUE);
  } else {
    ShowScrollBar(FHandle, SB_VERT, FALSE);
  }
  // The width shown changes with the vertical bar, so the horizontal one is set after it.
  Integer Width = Horizontal ? ItemsWidth() : 0;
  FLeftOffset = std::clamp(FLeftOffset, 0, std::max(Width - ClientWidth(), 0));
  if (Horizontal) {
    Info.nMax = std::max(Width - 1, 0);
    Info.nPage = UINT(std::max(ClientWidth(), 1));
    Info.nPos = FLeftOffset;
    SetScrollInfo(FHandle, SB_HORZ, &Info, TRUE);
  } else {
    ShowScrollBar(FHandle, SB_HORZ, FALSE);
  }
}

void TCustomOutline::SetScrollBars(TScrollStyle Value)
{
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // Without a horizontal bar the user could not scroll back, so the offset returns to 0.
  if (Value == ssNone || Value == ssVertical) FLeftOffset = 0;
  Changed();
}

// What a row of Node shows before its text, as OutlineStyle and Options ask.
TCustomOutline::TRowParts TCustomOutline::RowParts(TOutlineNode* Node) const
{
  TRowParts Parts;
  Parts.Tree = FOutlineStyle == osTreeText || FOutlineStyle == osTreePictureText;
  Parts.PlusMinus = FOutlineStyle == osPlusMinusText || FOutlineStyle == osPlusMinusPictureText;
  Parts.Picture = FOutlineStyle == osPictureText || FOutlineStyle == osPlusMinusPictureText ||
                  FOutlineStyle == osTreePictureText;
  // A tree drawn without its root line moves everything one level to the left, so top items get
  // level 0. Styles without tree lines keep the real level whatever the option says.
  Parts.Level = Node->Level() - (FOptions.Contains(ooDrawTreeRoot) || !Parts.Tree ? 0 : 1);
  return Parts;
}

// Where an item's text starts in its row: after its indent and the pictures its style shows.
Integer TCustomOutline::TextLeft(TOutlineNode* Node)
{
  TRowParts Parts = RowParts(Node);
  // These steps must stay equal to those in DrawItem, or the horizontal range will not fit what is
  // drawn. For a level 3 item with tree, root and picture this gives 2 * 18 + 2 = 38, then 56
  // after the tree column and 74 after the picture.
  Integer X = std::max(Parts.Level - 1, 0) * LevelIndent + 2;
  if (Parts.Tree && Parts.Level >= 1) X += LevelIndent;
  if (Parts.PlusMinus) X += PictureSize + 2;
  if (Parts.Picture) X += PictureSize + 2;
  return X;
}

Integer TCustomOutline::ItemsWidth()
{
  HDC DC = nullptr;
  HGDIOBJ Old = nullptr;
  Integer Width = 0;
  for (TOutlineNode* Node : ShownNodes()) {
    // Widths are kept in the nodes, so only new or changed text is measured. The screen DC is
    // fetched at the first such node and not at all when every width is known.
    if (Node->FTextWidth < 0) {
      if (!DC) {
        DC = GetDC(nullptr);
        Old = SelectObject(DC, Font()->Handle());
      }
      SIZE Size{};
      std::wstring Text = ToWide(Node->Text());
      GetTextExtentPoint32W(DC, Text.c_str(), int(Text.size()), &Size);
      Node->FTextWidth = Integer(Size.cx);
    }
    // The 4 is the margin DrawItem adds to the text's rectangle, 2 pixels on each side.
    Width = std::max(Width, TextLeft(Node) + Node->FTextWidth + 4);
  }
  if (DC) {
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
  }
  return Width;
}

void TCustomOutline::Resize()
{
  TCustomControl::Resize();
  UpdateScrollRange();
}

// Where a scroll bar's Code moves a position Current, within 0 .. Last; a line and a page as given.
static Integer ScrolledTo(HWND Wnd, int Bar, Integer Code, Integer Current, Integer Line, Integer Page, Integer Last)
{
  Integer To = Current;
  switch (Code) {
    case SB_LINEUP: To -= Line; break;  // SB_LINELEFT too, as every code below has its horizontal twin
    case SB_LINEDOWN: To += Line; break;
    case SB_PAGEUP: To -= Page; break;
    case SB_PAGEDOWN: To += Page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The tracking position is asked for because the scroll message itself carries only 16 bits
      // of it.
      SCROLLINFO Info{sizeof Info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(Wnd, Bar, &Info);
      To = Info.nTrackPos;
      break;
    }
    case SB_TOP: To = 0; break;
    case SB_BOTTOM: To = Last; break;
  }
  // With Last = 4, a page of 6 down from row 1 gives 7 and ends at 4. When everything fits, Last
  // is negative and the result is 0. Codes not listed, such as the end of scrolling, leave the
  // position as it was.
  return std::clamp(To, 0, std::max(Last, 0));
}

void TCustomOutline::WMVScroll(TWMScroll& Message)
{
  Integer Page = VisibleRows();
  FTopRow = ScrolledTo(FHandle, SB_VERT, Message.ScrollCode, FTopRow, 1, Page, Integer(ShownNodes().size()) - Page);
  Changed();
}

void TCustomOutline::WMHScroll(TWMScroll& Message)
{
  // A negative font height is the character height in pixels; with any other value a fixed step of
  // 8 is used.
  Integer Line = Font()->Height() < 0 ? -Font()->Height() : 8;  // about a character
  Integer Page = ClientWidth();
  FLeftOffset = ScrolledTo(FHandle, SB_HORZ, Message.ScrollCode, FLeftOffset, Line, Page, ItemsWidth() - Page);
  Changed();
}

void TCustomOutline::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // Every node is reset, not just the shown ones, since a hidden item would otherwise appear later
  // with a width from the old font.
  for (TOutlineNode* Node : AllNodes()) Node->FTextWidth = -1;
  Changed();
}

// Inside a dialog the arrow keys would move the focus to another control; this answer sends them,
// and the characters KeyPress handles, to the outline.
void TCustomOutline::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

// Says the background is already erased. Paint fills the whole client area itself, and erasing
// first would make it flicker.
void TCustomOutline::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

Integer TCustomOutline::GetItem(Integer, Integer Y)
{
  // Division rounds towards zero, so without this test a point just above the control would hit
  // the top row. With rows 16 high and FTopRow 3, Y = 40 gives row 3 + 2 = 5.
  if (Y < 0) return 0;
  Integer Row = FTopRow + Y / RowHeight();
  const auto& Shown = ShownNodes();
  return Row < Integer(Shown.size()) ? IndexOf(Shown[size_t(Row)]) : 0;
}

Integer TCustomOutline::GetTextItem(const String& Value)
{
  // Searches closed branches too and returns the first match in outline order; 0 when no text is
  // equal.
  for (TOutlineNode* Node : AllNodes())
    if (Node->FText == Value) return IndexOf(Node);
  return 0;
}

TRect TCustomOutline::ItemRect(Integer Index)
{
  TOutlineNode* Node = Items(Index);
  const auto& Shown = ShownNodes();
  auto It = std::find(Shown.begin(), Shown.end(), Node);
  if (It == Shown.end()) return TRect{};
  Integer Row = Integer(It - Shown.begin()) - FTopRow;
  // A row cut off at the bottom counts as not visible, although Paint draws it. Hidden and
  // scrolled-away items both give an empty rectangle.
  if (Row < 0 || Row >= VisibleRows()) return TRect{};
  Integer H = RowHeight();
  return Rect(0, Row * H, ClientWidth(), (Row + 1) * H);
}

void TCustomOutline::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft) {
    // GetItem returns 0 below the last row, and the selection then stays as it is.
    if (Integer Hit = GetItem(X, Y)) {
      FSelected = Items(Hit);
      Invalidate();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomOutline::DblClick()
{
  TCustomControl::DblClick();
  if (FSelected && FSelected->HasItems()) FSelected->SetExpanded(!FSelected->Expanded());
}

void TCustomOutline::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  const auto& Shown = ShownNodes();
  if (Shown.empty()) return;
  auto It = std::find(Shown.begin(), Shown.end(), FSelected);
  // -1 stands for no selected row. Down then goes to row 0, and the limits below bring Up and Page
  // Up to 0 as well.
  Integer Row = It == Shown.end() ? -1 : Integer(It - Shown.begin());
  Integer Last = Integer(Shown.size()) - 1;
  switch (Key) {
    case VK_DOWN: Row = std::min(Row + 1, Last); break;
    case VK_UP: Row = std::max(Row - 1, 0); break;
    case VK_HOME: Row = 0; break;
    case VK_END: Row = Last; break;
    case VK_NEXT: Row = std::min(std::max(Row, 0) + VisibleRows(), Last); break;
    case VK_PRIOR: Row = std::max(Row - VisibleRows(), 0); break;
    // Other keys leave the selection alone. Key is passed by reference, so a handler called above
    // can set it to 0 and end up here.
    default: return;
  }
  FSelected = Shown[size_t(Row)];
  ScrollIntoView(FSelected);
  // Moving by key counts as a click, so OnClick handlers follow the keyboard too. The selection is
  // already set when they run.
  Click();
  Invalidate();
}

void TCustomOutline::KeyPress(Char& Key)
{
  TCustomControl::KeyPress(Key);
  if (!FSelected) return;
  switch (Key) {
    case '+': FSelected->SetExpanded(true); break;
    case '-': FSelected->SetExpanded(false); break;
    case '*':
      BeginUpdate();
      FSelected->FullExpand();
      EndUpdate();
      break;
    case '\r':
      if (FSelected->HasItems()) FSelected->SetExpanded(!FSelected->Expanded());
      break;
  }
}

// The dotted lines that join an item to its parent and its later siblings.
void TCustomOutline::DrawTreeLines(TCanvas* C, TOutlineNode* Node, const TRect& Row, Integer Indent)
{
  HDC DC = C->Handle();
  COLORREF Ink = COLORREF(ColorToRGB(clGray));
  Integer Mid = (Row.Top + Row.Bottom) / 2;
  auto Dotted = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    // Sets every second pixel in a horizontal or vertical line. The steps are 0 when both ends are
    // the same, so without the break a single point would loop for ever; a lone top item is such a
    // case, its vertical line running from Mid to Mid.
    for (Integer X = X1, Y = Y1; X <= X2 && Y <= Y2; X += (X2 > X1 ? 2 : 0), Y += (Y2 > Y1 ? 2 : 0)) {
      SetPixel(DC, X, Y, Ink);
      if (X1 == X2 && Y1 == Y2) break;
    }
  };
  bool Root = FOptions.Contains(ooDrawTreeRoot);
  Integer Level = Node->Level();
  // The middle of the level's column. With the root line, level 1 is at 0 * 18 + 9 + 2 = 11 and
  // level 2 at 29; without it the columns start with level 2 at 11.
  auto ColumnX = [&](Integer L) { return (L - (Root ? 1 : 2)) * Indent + Indent / 2 + 2; };
  auto IsLastChild = [](TOutlineNode* N) { return N->FParent->FChildren.back().get() == N; };
  if (Level > 1 || Root) {
    Integer X = ColumnX(Level);
    Dotted(X, Mid, X + Indent / 2, Mid);
    // Only the very first top item has nothing above to join, so its line starts at the middle. A
    // first child further down still draws from the row's top to reach its parent.
    bool First = Level == 1 && Node->FParent->FChildren.front().get() == Node;
    Dotted(X, First ? Mid : Row.Top, X, IsLastChild(Node) ? Mid : Row.Bottom - 1);
  }
  // The lines of the items above that have siblings still to come.
  Integer L = Level - 1;
  // L goes up together with A, so each ancestor's line falls in that ancestor's own column. An
  // ancestor that is a last child leaves its column empty.
  for (TOutlineNode* A = Node->Parent(); A; A = A->Parent(), --L)
    if ((L > 1 || Root) && !IsLastChild(A)) Dotted(ColumnX(L), Row.Top, ColumnX(L), Row.Bottom - 1);
}

void TCustomOutline::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
  // Owner draw without a handler falls through to the normal drawing, so the rows are never left
  // blank. The handler draws with the origin already moved by Paint and need not allow for the
  // horizontal scrolling.
  if (FStyle == otOwnerDraw && FOnDrawItem.Assigned()) {
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* C = Canvas();
  TOutlineNode* Node = Items(Index);
  // The names are bound by position, so they must follow the order in which TRowParts declares its
  // members.
  auto [Tree, PlusMinus, Picture, Level] = RowParts(Node);
  Integer X = Rect.Left + std::max(Level - 1, 0) * LevelIndent + 2;
  Integer PicTop = Rect.Top + (Rect.Height() - PictureSize) / 2;
  // Draws at X and then moves X past the picture, so the order of the calls is the order from left
  // to right. The function is written ::Rect because the parameter Rect hides it.
  auto DrawPicture = [&](TBitmap* B) {
    if (FOptions.Contains(ooStretchBitmaps)) C->StretchDraw(::Rect(X, PicTop, X + PictureSize, PicTop + PictureSize), B);
    else C->Draw(X, Rect.Top + (Rect.Height() - B->Height()) / 2, B);
    X += PictureSize + 2;
  };
  if (Tree) {
    DrawTreeLines(C, Node, Rect, LevelIndent);
    if (Level >= 1) X += LevelIndent;
    if (Node->HasItems() && Level >= 1) {
      Integer Save = X;
      X -= LevelIndent + 6;
      DrawPicture(Node->Expanded() ? PictureMinus() : PicturePlus());
      X = Save;
    }
  } else if (PlusMinus) {
    if (Node->HasItems()) DrawPicture(Node->Expanded() ? PictureMinus() : PicturePlus());
    else X += PictureSize + 2;
  }
  if (Picture) DrawPicture(!Node->HasItems() ? PictureLeaf() : Node->Expanded() ? PictureOpen() : PictureClosed());
  TSize Size = C->TextExtent(Node->Text());
  TRect TextRect = ::Rect(X, Rect.Top, X + Size.cx + 4, Rect.Bottom);
  bool Selected = State.Contains(odSelected);
  C->Brush()->SetColor(Selected ? clHighlight : Color());
  C->Font()->SetColor(Selected ? clHighlightText : Font()->Color());
  C->FillRect(TextRect);
  C->TextOut(X + 2, Rect.Top + (Rect.Height() - Size.cy) / 2, Node->Text());
  if (Selected && State.Contains(odFocused) && FOptions.Contains(ooDrawFocusRect)) C->DrawFocusRect(TextRect);
}

void TCustomOutline::Paint()
{
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  const auto& Shown = ShownNodes();
  Integer H = RowHeight();
  // One row more than fits, so that a row cut off at the bottom is drawn as well.
  Integer Rows = VisibleRows() + 1;
  // Rows scrolled to the left are drawn from further left, as though the client area were wider.
  POINT Origin{};
  // The background is filled before this, while coordinates still match the client area. With an
  // offset of 30 and a client width of 121, a row reaches from 0 to 151 and lands on -30 to 121.
  SetViewportOrgEx(C->Handle(), -FLeftOffset, 0, &Origin);
  for (Integer Row = 0; Row < Rows && FTopRow + Row < Integer(Shown.size()); ++Row) {
    TOutlineNode* Node = Shown[size_t(FTopRow + Row)];
    TOwnerDrawState State;
    if (Node == FSelected) {
      State.Include(odSelected);
      if (Focused()) State.Include(odFocused);
    }
    C->Brush()->SetColor(Color());
    // DrawItem or a handler may leave highlight colours on the canvas, so font and brush are set
    // again for each row.
    C->Font()->Assign(Font());
    DrawItem(IndexOf(Node), Rect(0, Row * H, ClientWidth() + FLeftOffset, (Row + 1) * H), State);
  }
  SetViewportOrgEx(C->Handle(), Origin.x, Origin.y, nullptr);
}

void TCustomOutline::SetOutlineStyle(TOutlineStyle Value)
{
  if (Value == FOutlineStyle) return;
  FOutlineStyle = Value;
  Invalidate();
}

void TCustomOutline::SetOptions(TOutlineOptions Value)
{
  if (Value == FOptions) return;
  FOptions = Value;
  Invalidate();
}

void TCustomOutline::SetStyle(TOutlineType Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TCustomOutline::SetItemHeight(Integer Value)
{
  // 0 is allowed and returns the height to the font's; see RowHeight.
  if (Value < 0) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  Changed();
}

void TCustomOutline::SetItemSeparator(const String& Value) { FItemSeparator = Value; }

void TCustomOutline::SetBorderStyle(TFormBorderStyle Value)
{
  // The type is shared with forms and has further styles, of which a control can show only these
  // two.
  if (Value != bsNone && Value != bsSingle) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is part of the window styles that CreateParams sets, so the window has to be made
  // again.
  RecreateWnd();
}

// ---------------------------------------------------------------------------------------------------
// TOutline

CORVANE_PUBLISHED(TOutline, C)
{
  PublishLaterVersions(C);
  C.Publish("Lines");
  C.Publish("OutlineStyle");
  C.Publish("OnExpand");
  C.Publish("OnCollapse");
  C.Publish("Options");
  C.Publish("Style");
  C.Publish("ItemHeight");
  C.Publish("OnDrawItem");
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("Ctl3D").NoDefault().Stored(&TOutline::IsCtl3DStored);
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Publish("DragMode");
  C.Publish("DragCursor");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnStartDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("BorderStyle");
  C.Publish("ItemSeparator");
  C.Publish("PicturePlus");
  C.Publish("PictureMinus");
  C.Publish("PictureOpen");
  C.Publish("PictureClosed");
  C.Publish("PictureLeaf");
  C.Publish("OnDblClick");
  C.Publish("ScrollBars");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Property("PopupMenu", &TOutline::PopupMenu, &TOutline::SetPopupMenu<TPopupMenu>);
}

void RegisterOutlineControls()
{
  // The test lets this be called more than once without registering the class twice.
  if (!GetClass("TOutline")) RegisterClass(TOutline::StaticClass());
}
