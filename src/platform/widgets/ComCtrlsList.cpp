// TListColumn, TListColumns, TListItem, TListItems, TCustomListView and TListView.
#include "platform/widgets/ComCtrlsList.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/ComCtrlsItems.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"

using namespace ComCtrlsConst;

namespace {
// InsertControlItem stores the item's address as the control's lParam, and this turns it back.
// CNNotify looks the pointer up in FItems before using it.
TListItem* ItemOf(LPARAM Param) { return reinterpret_cast<TListItem*>(Param); }

// What SaveItems keeps of an item's state while there is no window. State image and overlay are
// missing because the item holds them in its own fields and ImageStates supplies them at each
// insertion.
constexpr UINT KeptStates = LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED;
// Five 4-byte integers: image, state image, overlay, number of sub items, data.
constexpr Integer ItemRecordFixed = 5 * 4;  // before the caption
// The length is stored in a single byte.
constexpr std::size_t MaxShortString = 255;

[[noreturn]] void BadData() { throw EReadError(SInvalidListData); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Columns

CORVANE_PUBLISHED(TListColumn, C)
{
  C.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  C.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
  C.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  C.Property("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth).Default(0);
  C.Property("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth).Default(0);
  C.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

void TListColumn::Assign(TPersistent* Source)
{
  auto* Column = dynamic_cast<TListColumn*>(Source);
  if (!Column) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAlignment = Column->FAlignment;
  FCaption = Column->FCaption;
  FMinWidth = Column->FMinWidth;
  FMaxWidth = Column->FMaxWidth;
  FAutoSize = Column->FAutoSize;
  // Asks the source for its width as shown, since the user may have dragged the column and only
  // the control knows it then.
  FWidth = Column->Width();
  // One notice after all fields, so the columns are not rebuilt for each of them.
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed(false);
}

void TListColumn::SetCaption(const String& Value)
{
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(false);
}

Integer TListColumn::Width() const
{
  auto* Columns = static_cast<TListColumns*>(Collection());
  // The control is asked only in report view. In other views, without a window or on an answer of
  // 0, the stored width counts.
  if (Columns && Columns->Owner()->HandleAllocated() && Columns->Owner()->FViewStyle == vsReport) {
    LRESULT Shown = SendMessageW(Columns->Owner()->WindowHandle(), LVM_GETCOLUMNWIDTH, WPARAM(Index()), 0);
    if (Shown > 0) return Integer(Shown);
  }
  return FWidth;
}

void TListColumn::SetWidth(Integer Value)
{
  // The minimum is applied last and so wins a conflict: with a maximum of 40 and a minimum of 60,
  // a width of 50 becomes 40 and then 60. A limit of 0 is no limit.
  if (FMaxWidth > 0 && Value > FMaxWidth) Value = FMaxWidth;
  if (FMinWidth > 0 && Value < FMinWidth) Value = FMinWidth;
  FWidth = Value;
  Changed(false);
}

void TListColumn::SetMinWidth(Integer Value)
{
  if (Value < 0) throw EInvalidOperation(Format(SInvalidColumnLimit, {Value}));
  // The present width is not adjusted here; the new limit takes effect at the next SetWidth.
  // SetMaxWidth does the same.
  FMinWidth = Value;
}

void TListColumn::SetMaxWidth(Integer Value)
{
  if (Value < 0) throw EInvalidOperation(Format(SInvalidColumnLimit, {Value}));
  FMaxWidth = Value;
}

String TListColumn::GetDisplayName() const { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

CORVANE_PUBLISHED(TListColumns, C) {}

TListColumns::TListColumns(TCustomListView* AOwner) : TCollection(TListColumn::StaticClass()), FOwner(AOwner) {}

TPersistent* TListColumns::GetOwner() const { return FOwner; }

// A change to one column rebuilds them all, whichever item is passed.
void TListColumns::Update(TCollectionItem*) { FOwner->UpdateColumns(); }

// ---------------------------------------------------------------------------------------------------
// TListItem

CORVANE_PUBLISHED(TListItem, C) {}

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>())
{
  FSubItems->SetOnChange(Bind<&TListItem::SubItemsChanged>(this));
  // CNNotify recognises only the items in this set, so an item must be entered before the control
  // is given its address.
  FOwner->FItems.insert(this);
}

TListItem::~TListItem()
{
  // An item dies in one of two ways. Deleted by code, it takes itself out of the control here, and
  // OnDeletion comes from the resulting notice, or directly when the control does not hold it.
  // Deleted by the control, CNNotify has already raised the event and set FDeleting, and nothing
  // more is sent. Both ways raise OnDeletion at most once.
  bool ControlGoing = FDeleting;  // freed from the control's own notice of the item's deletion
  FDeleting = true;
  TCustomListView* View = ListView();
  // An entry left behind would point to freed memory, and CNNotify would take the notice below for
  // an item that only waits for a new window.
  std::erase_if(View->FWaiting, [this](const TCustomListView::TWaitingItem& W) { return W.Item == this; });
  if (!ControlGoing) {
    Integer At = View->HandleAllocated() ? Index() : -1;
    if (At >= 0) SendMessageW(View->WindowHandle(), LVM_DELETEITEM, WPARAM(At), 0);  // OnDeletion from its notice
    else View->Delete(this);
  }
  // Last, because the notice sent from LVM_DELETEITEM still has to find the item in the set.
  FOwner->FItems.erase(this);
}

TCustomListView* TListItem::ListView() const { return FOwner->Owner(); }

Integer TListItem::Index() const { return FOwner->IndexOf(this); }

void TListItem::Update()
{
  TCustomListView* View = ListView();
  Integer At = View->HandleAllocated() ? Index() : -1;
  // The control keeps no text or image of its own, so redrawing the item makes it ask for both
  // again with LVN_GETDISPINFOW.
  if (At >= 0) SendMessageW(View->WindowHandle(), LVM_UPDATE, WPARAM(At), 0);
}

void TListItem::SetCaption(const String& Value)
{
  FCaption = Value;
  Update();
  // This can move the item, so an index obtained before a caption was set may be out of date
  // afterwards.
  ListView()->ResortIfSorted();
}

void TListItem::SetData(void* Value)
{
  FData = Value;
  TCustomListView* View = ListView();
  // Sorting by data needs OnCompare: without it DefaultSort compares captions, and new data would
  // change nothing.
  if ((View->FSortType == stData || View->FSortType == stBoth) && View->OnCompare.Assigned()) View->AlphaSort();
}

void TListItem::SetImageIndex(Integer Value)
{
  FImageIndex = Value;
  Update();
}

UINT TListItem::ImageStates() const
{
  // Image numbers in the state bits start at 1, with 0 for none, hence the + 1: state index 1
  // becomes 0x2000 and -1 becomes 0. With check boxes -1 is raised to 0, the empty box, so that no
  // item is without one.
  const Integer State = ListView()->FCheckboxes ? std::max(FStateIndex, 0) : FStateIndex;
  return INDEXTOSTATEIMAGEMASK(State + 1) | INDEXTOOVERLAYMASK(FOverlayIndex + 1);
}

void TListItem::UpdateStateImages()
{
  TCustomListView* View = ListView();
  Integer At = View->HandleAllocated() ? Index() : -1;
  if (At < 0) return;
  LVITEMW Item{};
  // The mask covers the two image fields only, so selection and focus stay as they are.
  Item.stateMask = LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK;
  Item.state = ImageStates();
  SendMessageW(View->WindowHandle(), LVM_SETITEMSTATE, WPARAM(At), LPARAM(&Item));
}

void TListItem::SetStateIndex(Integer Value)
{
  // The state image field has four bits and holds the index plus one, so 14 is the highest index
  // that fits.
  FStateIndex = std::clamp(Value, -1, 14);
  UpdateStateImages();
}

void TListItem::SetOverlayIndex(Integer Value)
{
  FOverlayIndex = std::clamp(Value, -1, 14);
  UpdateStateImages();
}

Integer TListItem::SubItemImages(Integer Index) const
{
  if (Index < 0 || Index >= FSubItems->Count()) throw EListError::CreateFmt(SListIndexError, {Index});
  // The image list may be shorter than the sub items; a missing entry means no image.
  return std::size_t(Index) < FSubItemImages.size() ? FSubItemImages[std::size_t(Index)] : -1;
}

void TListItem::SetSubItemImages(Integer Index, Integer Value)
{
  if (Index < 0 || Index >= FSubItems->Count()) throw EListError::CreateFmt(SListIndexError, {Index});
  // Grows just far enough, filling the gap with -1. The test above keeps it from becoming longer
  // than the sub items.
  if (FSubItemImages.size() <= std::size_t(Index)) FSubItemImages.resize(std::size_t(Index) + 1, -1);
  FSubItemImages[std::size_t(Index)] = Value;
  Update();
}

void TListItem::SubItemsChanged(TObject*)
{
  // Only ever shortens the list. A sub item just added has no entry yet, which SubItemImages reads
  // as -1.
  FSubItemImages.resize(std::min(FSubItemImages.size(), std::size_t(FSubItems->Count())));
  Update();
}

bool TListItem::GetState(UINT Bit) const
{
  TCustomListView* View = ListView();
  Integer At = View->HandleAllocated() ? Index() : -1;
  // An item the control does not hold has no live state, so each question is answered with false.
  if (At < 0) return false;
  return (SendMessageW(View->WindowHandle(), LVM_GETITEMSTATE, WPARAM(At), Bit) & Bit) != 0;
}

void TListItem::SetState(UINT Bit, bool Value)
{
  TCustomListView* View = ListView();
  Integer At = Index();
  if (At < 0) return;
  LVITEMW Item{};
  // Only the named bit is in the mask, so the item's other states survive.
  Item.stateMask = Bit;
  Item.state = Value ? Bit : 0;
  SendMessageW(View->Handle(), LVM_SETITEMSTATE, WPARAM(At), LPARAM(&Item));
}

bool TListItem::EditCaption()
{
  Integer At = Index();
  if (At < 0) return false;
  // The control sends LVN_BEGINLABELEDITW from within this message. The flag tells CNNotify that
  // code asked for the edit, so the focus test is skipped.
  TFlagScope ByCode(ListView()->FEditByCode, true);
  return SendMessageW(ListView()->Handle(), LVM_EDITLABELW, WPARAM(At), 0) != 0;
}

void TListItem::CancelEdit()
{
  if (ListView()->IsEditing()) SendMessageW(ListView()->WindowHandle(), LVM_CANCELEDITLABEL, 0, 0);
}

TRect TListItem::DisplayRect(Integer Code) const
{
  Integer At = Index();
  RECT R{};
  // The message reads from left which part of the item is meant and then overwrites the whole
  // rectangle with the answer.
  R.left = Code;
  if (At < 0 || !SendMessageW(ListView()->Handle(), LVM_GETITEMRECT, WPARAM(At), LPARAM(&R))) return TRect{};
  return Rect(R.left, R.top, R.right, R.bottom);
}

void TListItem::MakeVisible(bool PartialOK)
{
  Integer At = Index();
  if (At >= 0) SendMessageW(ListView()->Handle(), LVM_ENSUREVISIBLE, WPARAM(At), PartialOK);
}

void TListItem::Delete()
{
  // The flag is set while the item is being destroyed, so calling this from an OnDeletion handler
  // that the destructor set off does not delete it twice.
  if (!FDeleting) delete this;
}

void TListItem::Assign(TPersistent* Source)
{
  auto* Item = dynamic_cast<TListItem*>(Source);
  if (!Item) {
    TPersistent::Assign(Source);
    return;
  }
  FCaption = Item->FCaption;
  FData = Item->FData;
  FImageIndex = Item->FImageIndex;
  FStateIndex = Item->FStateIndex;
  FOverlayIndex = Item->FOverlayIndex;
  // Assigning the strings can run SubItemsChanged, which trims the images to the strings. The
  // images are therefore copied afterwards.
  FSubItems->Assign(Item->FSubItems.get());
  FSubItemImages = Item->FSubItemImages;
  UpdateStateImages();
  Update();
}

// ---------------------------------------------------------------------------------------------------
// TListItems

CORVANE_PUBLISHED(TListItems, C) {}

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}

// Each deleted item removes itself from the set, so the loop takes the first one again instead of
// walking with an iterator that would become invalid.
TListItems::~TListItems()
{
  while (!FItems.empty()) delete *FItems.begin();
}

HWND TListItems::Handle() const { return FOwner->Handle(); }

Integer TListItems::Count() const { return Integer(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

TListItem* TListItems::Item(Integer Index) const
{
  LVITEMW Item{};
  Item.mask = LVIF_PARAM;
  Item.iItem = Index;
  // A negative index never reaches the control, and an entry without an item pointer is reported
  // like an index out of range.
  if (Index < 0 || !SendMessageW(Handle(), LVM_GETITEMW, 0, LPARAM(&Item)) || !Item.lParam)
    throw EListError::CreateFmt(SListIndexError, {Index});
  return ItemOf(Item.lParam);
}

Integer TListItems::IndexOf(const TListItem* Value) const
{
  if (!FOwner->HandleAllocated()) return -1;
  LVFINDINFOW Find{};
  // The position is searched by item address each time and stored nowhere, so it stays right after
  // sorting, inserting and deleting. The result is -1 when the control does not hold the item.
  Find.flags = LVFI_PARAM;
  Find.lParam = LPARAM(Value);
  return Integer(SendMessageW(FOwner->WindowHandle(), LVM_FINDITEMW, WPARAM(-1), LPARAM(&Find)));
}

void TListItems::InsertControlItem(TListItem* Item, Integer Index)
{
  LVITEMW Control{};
  Control.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
  Control.iItem = Index;
  // Text and image are left to callbacks: the item object stays their only holder, and CNNotify
  // supplies them whenever the control draws.
  Control.pszText = LPSTR_TEXTCALLBACKW;
  Control.iImage = I_IMAGECALLBACK;
  Control.lParam = LPARAM(Item);
  Control.stateMask = LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK;
  // State image and overlay are not asked for later, so they go along with the insertion.
  Control.state = Item->ImageStates();
  if (SendMessageW(Handle(), LVM_INSERTITEMW, 0, LPARAM(&Control)) < 0)
    throw EListError("Failed to insert a list view item");
}

TListItem* TListItems::Insert(Integer Index)
{
  // Called for its effect alone: the window has to be there before the item is made.
  Handle();
  // If the insertion throws, the item is freed again; after release the control's deletion notice
  // or the item list disposes of it.
  auto Item = std::make_unique<TListItem>(this);
  InsertControlItem(Item.get(), Index);
  return Item.release();
}

TListItem* TListItems::Add() { return Insert(Count()); }

void TListItems::Delete(Integer Index) { Item(Index)->Delete(); }

void TListItems::Clear()
{
  // The control sends a notice for each item, and CNNotify deletes the objects. Items still
  // waiting for a window are unknown to it and are deleted one by one below; each takes its own
  // entry out of FWaiting, which ends that loop.
  if (FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), LVM_DELETEALLITEMS, 0, 0);
  while (!FOwner->FWaiting.empty()) delete FOwner->FWaiting.back().Item;
}

void TListItems::BeginUpdate()
{
  // Calls may be nested: only the outermost pair switches drawing off and on.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageW(FOwner->WindowHandle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate()
{
  // A call without a matching BeginUpdate is ignored. With a count of 2 the first call only lowers
  // it to 1, and the second draws again.
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !FOwner->HandleAllocated()) return;
  SendMessageW(FOwner->WindowHandle(), WM_SETREDRAW, TRUE, 0);
  FOwner->Invalidate();
}

void TListItems::Assign(TPersistent* Source)
{
  auto* Items = dynamic_cast<TListItems*>(Source);
  if (!Items) {
    TPersistent::Assign(Source);
    return;
  }
  // Copies through the stream format, with its limits: strings are cut to 255 characters and
  // selection is not carried over. The source is written out completely before ReadData clears
  // this list, so assigning a list to itself works.
  TMemoryStream Stream;
  Items->WriteData(Stream);
  Stream.SetPosition(0);
  ReadData(Stream);
}

namespace {
Integer GetInt(const std::vector<Byte>& B, std::size_t At) { return ComCtrlsItems::GetInt32(&B[At]); }

void PutShortString(std::vector<Byte>& Out, const String& Utf8)
{
  // Converted before it is cut: in the one-byte code page the cut cannot fall inside a character,
  // as it could in UTF-8.
  String Text = Utf8ToWin1252(Utf8).substr(0, MaxShortString);
  Out.push_back(Byte(Text.size()));
  Out.insert(Out.end(), Text.begin(), Text.end());
}

// One item as read. ReadData collects all records before it touches the list, so damaged data
// leaves the present items alone.
struct TItemRecord {
  Integer ImageIndex, StateIndex, OverlayIndex;
  void* Data;
  String Caption;
  std::vector<String> SubItems;
  std::vector<Integer> SubItemImages;
};
}  // namespace

void TListItems::ReadData(TStream& Stream)
{
  // Errors found later put the stream back here before they throw.
  Int64 Start = Stream.Position();
  std::vector<Byte> Head(8);
  if (Stream.Size() - Start < 8) BadData();
  Stream.ReadBuffer(Head.data(), 8);
  Integer Size = GetInt(Head, 0), Count = GetInt(Head, 4);
  // Size counts the whole block with its 8-byte head, so less than 8 is impossible, and the rest
  // must really be in the stream before memory is taken for it.
  if (Size < 8 || Count < 0 || Int64(Size) > Stream.Size() - Start) {
    Stream.SetPosition(Start);
    BadData();
  }
  std::vector<Byte> B(std::size_t(Size) - 8);
  if (!B.empty()) Stream.ReadBuffer(B.data(), Integer(B.size()));
  std::size_t Pos = 0;
  auto Need = [&](std::size_t N) {
    // Pos moves only past bytes already checked and so never exceeds the size; the subtraction
    // cannot wrap around.
    if (B.size() - Pos < N) {
      Stream.SetPosition(Start);
      BadData();
    }
  };
  auto ShortString = [&]() {
    Need(1);
    std::size_t Length = B[Pos++];
    Need(Length);
    String S = Win1252ToUtf8(String(reinterpret_cast<const char*>(&B[Pos]), Length));
    Pos += Length;
    return S;
  };
  std::vector<TItemRecord> Records;
  std::size_t SubItemTotal = 0;
  for (Integer I = 0; I < Count; ++I) {
    Need(ItemRecordFixed);
    TItemRecord R;
    R.ImageIndex = GetInt(B, Pos);
    R.StateIndex = GetInt(B, Pos + 4);
    R.OverlayIndex = GetInt(B, Pos + 8);
    Integer SubCount = GetInt(B, Pos + 12);
    // The stored 32 bits are extended with their sign to the width of a pointer.
    R.Data = reinterpret_cast<void*>(static_cast<std::intptr_t>(GetInt(B, Pos + 16)));
    Pos += ItemRecordFixed;
    // Each sub item takes at least its length byte, so a count above the size of the block is
    // false. Asking for one byte more than the block has always fails and takes the usual error
    // path.
    if (SubCount < 0 || std::size_t(SubCount) > B.size()) Need(B.size() + 1);  // cannot be: bad data
    R.Caption = ShortString();
    for (Integer J = 0; J < SubCount; ++J) R.SubItems.push_back(ShortString());
    SubItemTotal += std::size_t(SubCount);
    Records.push_back(std::move(R));
  }
  // The sub item images, when the writer had them: two bytes each.
  if (Pos != B.size()) {
    // The tail must fit exactly: two items with three and one sub items need 8 bytes, and both
    // fewer and more are refused.
    Need(SubItemTotal * 2);
    if (B.size() - Pos != SubItemTotal * 2) {
      Stream.SetPosition(Start);
      BadData();
    }
    // The values go through a signed 16-bit type, so the bytes FF FF become -1 again, no image.
    for (TItemRecord& R : Records)
      for (std::size_t J = 0; J < R.SubItems.size(); ++J, Pos += 2)
        R.SubItemImages.push_back(SmallInt(Word(B[Pos] | B[Pos + 1] << 8)));
  }

  // From here on the data is known to be good, and the old items can go.
  BeginUpdate();
  // Drawing comes back on also when something below throws.
  TScopeExit Finally([&] { EndUpdate(); });
  Clear();
  for (TItemRecord& R : Records) {
    auto* Item = new TListItem(this);
    Item->FCaption = R.Caption;
    Item->FData = R.Data;
    Item->FImageIndex = R.ImageIndex;
    // Brought into the range the setters allow, since the fields are written directly and a stream
    // may hold any number.
    Item->FStateIndex = std::clamp(R.StateIndex, -1, 14);
    Item->FOverlayIndex = std::clamp(R.OverlayIndex, -1, 14);
    // The handler is off while the strings are added; otherwise each one would search the control
    // for an item it does not have yet.
    Item->FSubItems->SetOnChange(TNotifyEvent());
    for (const String& S : R.SubItems) Item->FSubItems->Add(S);
    Item->FSubItems->SetOnChange(Bind<&TListItem::SubItemsChanged>(Item));
    Item->FSubItemImages = R.SubItemImages;
    // New items take the same path as those that outlive a window: with a window they go in at
    // once, without one they wait for CreateWnd. The state 0 means neither selected nor focused.
    FOwner->FWaiting.push_back({Item, 0});
  }
  if (FOwner->HandleAllocated()) FOwner->RestoreItems();
}

void TListItems::WriteData(TStream& Stream)
{
  // Room for size and count, which are filled in at the end. One item with caption AB and one sub
  // item C takes 8 + 20 + 3 + 2 bytes and 2 more for the image, so the size written is 35.
  std::vector<Byte> Out(8);
  Integer N = Count();
  std::vector<TListItem*> All;
  // The items are fetched from the control once, in the order shown, because the images below need
  // a second pass over them.
  for (Integer I = 0; I < N; ++I) All.push_back(Item(I));
  for (TListItem* It : All) {
    ComCtrlsItems::PutInt32(Out, It->FImageIndex);
    ComCtrlsItems::PutInt32(Out, It->FStateIndex);
    ComCtrlsItems::PutInt32(Out, It->FOverlayIndex);
    ComCtrlsItems::PutInt32(Out, It->FSubItems->Count());
    // Only the low 32 bits of the data are kept.
    ComCtrlsItems::PutInt32(Out, Integer(reinterpret_cast<std::intptr_t>(It->FData)));
    PutShortString(Out, It->FCaption);
    for (Integer J = 0; J < It->FSubItems->Count(); ++J) PutShortString(Out, It->FSubItems->Strings(J));
  }
  // All images follow after the last record, in the same order as the sub items, where ReadData
  // looks for them as the tail.
  for (TListItem* It : All)
    for (Integer J = 0; J < It->FSubItems->Count(); ++J) {
      Word Image = Word(SmallInt(It->SubItemImages(J)));
      Out.push_back(Byte(Image));
      Out.push_back(Byte(Image >> 8));
    }
  Integer Size = Integer(Out.size());
  for (int I = 0; I < 4; ++I) {
    Out[std::size_t(I)] = Byte(Cardinal(Size) >> (8 * I));
    Out[std::size_t(I) + 4] = Byte(Cardinal(N) >> (8 * I));
  }
  Stream.WriteBuffer(Out.data(), Size);
}

void TListItems::DefineProperties(TFiler* Filer)
{
  TPersistent::DefineProperties(Filer);
  bool HasData;
  if (auto* Ancestor = dynamic_cast<TListItems*>(Filer->Ancestor())) {
    // With an ancestor the two byte streams decide, so an inherited form stores its items also
    // when it has emptied the list.
    HasData = ComCtrlsItems::WritesOtherData([this](TStream& S) { WriteData(S); },
                                             [Ancestor](TStream& S) { Ancestor->WriteData(S); });
  } else {
    // Count() goes through the window handle, so it is reached only when there is a window,
    // something waiting for one, or a parent.
    HasData = (FOwner->HandleAllocated() || !FOwner->FWaiting.empty() || FOwner->Parent()) && Count() > 0;
  }
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& S) { ReadData(S); }, [this](TStream& S) { WriteData(S); }, HasData);
}

// ---------------------------------------------------------------------------------------------------
// TCustomListView

CORVANE_PUBLISHED(TCustomListView, C)
{
  C.Unpublished<Named::TBorderStyle>("BorderStyle", &TCustomListView::BorderStyle, &TCustomListView::SetBorderStyle)
      .Default(bsSingle);
  C.Unpublished("ColumnClick", &TCustomListView::ColumnClick, &TCustomListView::SetColumnClick).Default(true);
  C.Unpublished("Columns", &TCustomListView::Columns, &TCustomListView::SetColumns);
  C.Unpublished("GridLines", &TCustomListView::GridLines, &TCustomListView::SetGridLines).Default(false);
  C.Unpublished("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection).Default(true);
  C.Unpublished("HotTrack", &TCustomListView::HotTrack, &TCustomListView::SetHotTrack).Default(false);
  C.Unpublished("Items", &TCustomListView::Items, &TCustomListView::SetItems);
  C.Unpublished("LargeImages", &TCustomListView::LargeImages, &TCustomListView::SetLargeImages);
  C.Unpublished("MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect).Default(false);
  C.Unpublished("OnChange", &TCustomListView::OnChange, &TCustomListView::OnChange);
  C.Unpublished("OnChanging", &TCustomListView::OnChanging, &TCustomListView::OnChanging);
  C.Unpublished("OnColumnClick", &TCustomListView::OnColumnClick, &TCustomListView::OnColumnClick);
  C.Unpublished("OnCompare", &TCustomListView::OnCompare, &TCustomListView::OnCompare);
  C.Unpublished("OnDeletion", &TCustomListView::OnDeletion, &TCustomListView::OnDeletion);
  C.Unpublished("OnEdited", &TCustomListView::OnEdited, &TCustomListView::OnEdited);
  C.Unpublished("OnEditing", &TCustomListView::OnEditing, &TCustomListView::OnEditing);
  C.Unpublished("OnInsert", &TCustomListView::OnInsert, &TCustomListView::OnInsert);
  C.Unpublished("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly).Default(false);
  C.Unpublished("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect).Default(false);
  C.Unpublished("ShowColumnHeaders", &TCustomListView::ShowColumnHeaders, &TCustomListView::SetShowColumnHeaders)
      .Default(true);
  C.Unpublished("SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages);
  C.Unpublished("SortType", &TCustomListView::SortType, &TCustomListView::SetSortType).Default(stNone);
  C.Unpublished("StateImages", &TCustomListView::StateImages, &TCustomListView::SetStateImages);
  C.Unpublished("ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsIcon);
  C.Message(CN_NOTIFY, &TCustomListView::CNNotify);
  C.Message(CM_COLORCHANGED, &TCustomListView::CMColorChanged);
  C.Message(CM_FONTCHANGED, &TCustomListView::CMFontChanged);
  C.Message(CM_WANTSPECIALKEY, &TCustomListView::CMWantSpecialKey);
}

// The entries given by name alone were described in TCustomListView with their accessors and
// defaults; those with accessors are added here.
CORVANE_PUBLISHED(TListView, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  TWinControl::PublishBevels(C);
  C.Publish("BorderStyle");
  C.Property("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes).Default(false);
  C.Publish("Color");
  C.Publish("Columns");
  C.Publish("ColumnClick");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TListView::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("GridLines");
  C.Publish("HideSelection");
  C.Publish("HotTrack");
  C.Publish("Items");
  C.Publish("LargeImages");
  C.Publish("MultiSelect");
  C.Publish("ReadOnly");
  C.Publish("RowSelect");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TListView::PopupMenu, &TListView::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowColumnHeaders");
  C.Property("ShowWorkAreas", &TListView::ShowWorkAreas, &TListView::SetShowWorkAreas).Default(false);
  C.Publish("ShowHint");
  C.Publish("SmallImages");
  C.Publish("SortType");
  C.Publish("StateImages");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("ViewStyle");
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnChanging");
  C.Publish("OnClick");
  C.Publish("OnColumnClick");
  C.Publish("OnCompare");
  C.Publish("OnDblClick");
  C.Publish("OnDeletion");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEdited");
  C.Publish("OnEditing");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnInsert");
  C.Property("OnItemChecked", &TListView::OnItemChecked, &TListView::OnItemChecked);
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnResize");
  C.Publish("OnStartDrag");
}

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      FListColumns(std::make_unique<TListColumns>(this)),
      FListItems(std::make_unique<TListItems>(this))
{
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls} + TControlStyle{csCaptureMouse};
  SetBounds(FLeft, FTop, 250, 150);
  SetTabStop(true);
  SetParentColor(false);
  // The three links share one handler, which tells from the sender which list has changed.
  for (TChangeLink* Link : {&FLargeChangeLink, &FSmallChangeLink, &FStateChangeLink})
    Link->OnChange = Bind<&TCustomListView::ImageListChange>(this);
}

TCustomListView::~TCustomListView()
{
  // The items go while their list and the window still exist, because their destructors use both.
  // Clearing FWaiting drops entries only; the items themselves belong to FListItems, and its
  // destructor frees what is left.
  if (HandleAllocated()) FListItems->Clear();
  FWaiting.clear();
  FListItems.reset();
}

void TCustomListView::CreateParams(TCreateParams& Params)
{
  static const DWORD Views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTVIEWW);
  // Views is indexed by the view style, so its order must match the enumeration.
  // LVS_SHAREIMAGELISTS keeps the control from destroying the image lists, which belong to their
  // own components.
  Params.Style |= Views[FViewStyle] | LVS_SHAREIMAGELISTS;
  if (!FMultiSelect) Params.Style |= LVS_SINGLESEL;
  if (!FReadOnly) Params.Style |= LVS_EDITLABELS;
  if (!FHideSelection) Params.Style |= LVS_SHOWSELALWAYS;
  if (!FShowColumnHeaders) Params.Style |= LVS_NOCOLUMNHEADER;
  if (!FColumnClick) Params.Style |= LVS_NOSORTHEADER;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // Without these class styles a change of size does not repaint the whole window.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListView::CreateWnd()
{
  TWinControl::CreateWnd();
  HWND Wnd = WindowHandle();
  COLORREF Back = COLORREF(ColorToRGB(Color()));
  SendMessageW(Wnd, LVM_SETBKCOLOR, 0, LPARAM(Back));
  SendMessageW(Wnd, LVM_SETTEXTBKCOLOR, 0, LPARAM(Back));
  SendMessageW(Wnd, LVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
  // Comes before the image lists: the check box style makes the control install box images of its
  // own, and a state list assigned by the program has to follow to replace them.
  UpdateExtendedStyles();
  if (FLargeImages) SendMessageW(Wnd, LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(FLargeImages->Handle()));
  if (FSmallImages) SendMessageW(Wnd, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(FSmallImages->Handle()));
  if (FStateImages) SendMessageW(Wnd, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(FStateImages->Handle()));
  // Columns first, then the items whose sub items they show.
  UpdateColumns();
  RestoreItems();
}

void TCustomListView::DestroyWnd()
{
  // Items are saved for a window that will be made again; when the component itself is going, its
  // destructor deals with them.
  if (!ComponentState().Contains(csDestroying)) SaveItems();
  TWinControl::DestroyWnd();
}

void TCustomListView::SaveItems()
{
  HWND Wnd = WindowHandle();
  Integer N = Integer(SendMessageW(Wnd, LVM_GETITEMCOUNT, 0, 0));
  // Takes over the widths the user dragged, while the window can still tell them.
  if (FViewStyle == vsReport)
    for (Integer I = 0; I < FListColumns->Count(); ++I) FListColumns->Items(I)->FWidth = FListColumns->Items(I)->Width();
  std::vector<TWaitingItem> Saved;
  for (Integer I = 0; I < N; ++I) {
    TListItem* Item = FListItems->Item(I);
    Saved.push_back({Item, UINT(SendMessageW(Wnd, LVM_GETITEMSTATE, WPARAM(I), KeptStates))});
  }
  // Must happen before the items are deleted from the control: CNNotify knows by their presence in
  // FWaiting that they only move. They go in front of any that were waiting already.
  FWaiting.insert(FWaiting.begin(), Saved.begin(), Saved.end());
  // The items leave the control before the window goes, so that its notices are no deletions.
  for (TWaitingItem& W : Saved) W.Item->FDeleting = true;
  SendMessageW(Wnd, LVM_DELETEALLITEMS, 0, 0);
  // From now on a notice for these items is a real deletion again.
  for (TWaitingItem& W : Saved) W.Item->FDeleting = false;
}

void TCustomListView::RestoreItems()
{
  if (FWaiting.empty()) return;
  // Taken out of FWaiting before the insertion, because an item back in the control no longer
  // waits; left there, its later deletion would be mistaken for a move.
  std::vector<TWaitingItem> Waiting = std::move(FWaiting);
  FWaiting.clear();
  // The waiting items go behind those already present: with three there, the first gets index 3.
  Integer Base = Integer(SendMessageW(WindowHandle(), LVM_GETITEMCOUNT, 0, 0));
  // Puts the flag back also when an insertion throws. While it is set, CNNotify raises no events
  // for insertions and changes.
  struct TRestoring {
    bool& Flag;
    bool Saved;
    ~TRestoring() { Flag = Saved; }
  } Guard{FRestoring, FRestoring};
  FRestoring = true;
  for (std::size_t I = 0; I < Waiting.size(); ++I) {
    FListItems->InsertControlItem(Waiting[I].Item, Base + Integer(I));
    // A new entry has none of these states, so there is nothing to send for 0.
    if (Waiting[I].State) {
      LVITEMW State{};
      State.stateMask = KeptStates;
      State.state = Waiting[I].State;
      SendMessageW(WindowHandle(), LVM_SETITEMSTATE, WPARAM(Base + Integer(I)), LPARAM(&State));
    }
  }
  // Sorted once at the end: a sort between insertions would move items away from the indexes used
  // above.
  ResortIfSorted();
}

void TCustomListView::UpdateColumns()
{
  if (!HandleAllocated()) return;
  HWND Wnd = WindowHandle();
  // Deletes the first column until that fails, as the others move up each time.
  while (SendMessageW(Wnd, LVM_DELETECOLUMN, 0, 0)) {
  }
  static const int Formats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  for (Integer I = 0; I < FListColumns->Count(); ++I) {
    TListColumn* Column = FListColumns->Items(I);
    // A local that outlives the message, since Info only points to its characters.
    std::wstring Text = ToWide(Column->FCaption);
    LVCOLUMNW Info{};
    Info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    Info.fmt = I == 0 ? LVCFMT_LEFT : Formats[Column->FAlignment];  // the first column is always left
    // The stored width is used, as the live columns have just been deleted.
    Info.cx = Column->FWidth;
    Info.pszText = Text.data();
    Info.iSubItem = I;
    SendMessageW(Wnd, LVM_INSERTCOLUMNW, WPARAM(I), LPARAM(&Info));
  }
}

void TCustomListView::UpdateExtendedStyles()
{
  if (!HandleAllocated()) return;
  // The mask limits the change to these four styles and leaves other extended styles alone.
  DWORD Mask = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_CHECKBOXES;
  DWORD Styles = (FGridLines ? LVS_EX_GRIDLINES : 0) | (FRowSelect ? LVS_EX_FULLROWSELECT : 0) |
                 (FHotTrack ? LVS_EX_TRACKSELECT : 0) | (FCheckboxes ? LVS_EX_CHECKBOXES : 0);
  // The control gives every item an empty box (or takes the boxes away) as it takes the style: the items
  // keep their own.
  const bool WasRestoring = FRestoring;
  FRestoring = true;
  SendMessageW(WindowHandle(), LVM_SETEXTENDEDLISTVIEWSTYLE, Mask, Styles);
  FRestoring = WasRestoring;
  if (FCheckboxes)
    for (Integer I = 0; I < FListItems->Count(); ++I) FListItems->Item(I)->UpdateStateImages();
}

void TCustomListView::SetCheckboxes(bool Value)
{
  if (Value == FCheckboxes) return;
  FCheckboxes = Value;
  UpdateExtendedStyles();
}

void TCustomListView::SetStyle(DWORD Bit, bool On)
{
  // Without a window the field is enough, since CreateParams reads it when one is made.
  if (HandleAllocated()) ComCtrlsItems::SetStyleBit(WindowHandle(), Bit, On);
}

void TCustomListView::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle) throw EPropertyConvertError(SInvalidBorderStyle);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomListView::SetColumnClick(bool Value)
{
  FColumnClick = Value;
  // The style means the opposite of the property, hence the negation; the setters for hidden
  // selection, multiple selection and read-only do the same.
  SetStyle(LVS_NOSORTHEADER, !Value);
}

void TCustomListView::SetGridLines(bool Value)
{
  FGridLines = Value;
  UpdateExtendedStyles();
}

void TCustomListView::SetHotTrack(bool Value)
{
  FHotTrack = Value;
  UpdateExtendedStyles();
}

void TCustomListView::SetRowSelect(bool Value)
{
  FRowSelect = Value;
  UpdateExtendedStyles();
}

void TCustomListView::SetHideSelection(bool Value)
{
  FHideSelection = Value;
  SetStyle(LVS_SHOWSELALWAYS, !Value);
}

void TCustomListView::SetMultiSelect(bool Value)
{
  FMultiSelect = Value;
  SetStyle(LVS_SINGLESEL, !Value);
}

void TCustomListView::SetReadOnly(bool Value)
{
  FReadOnly = Value;
  SetStyle(LVS_EDITLABELS, !Value);
}

void TCustomListView::SetShowColumnHeaders(bool Value)
{
  if (Value == FShowColumnHeaders) return;
  FShowColumnHeaders = Value;
  RecreateWnd();  // the header is made with the window
}

void TCustomListView::SetViewStyle(TViewStyle Value)
{
  static const DWORD Views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  if (Value == FViewStyle) return;
  FViewStyle = Value;
  if (!HandleAllocated()) return;
  HWND Wnd = WindowHandle();
  LONG_PTR Style = GetWindowLongPtrW(Wnd, GWL_STYLE);
  // Replaces only the bits of the view type. The window stays, and with it items, selection and
  // the other styles.
  SetWindowLongPtrW(Wnd, GWL_STYLE, (Style & ~LONG_PTR(LVS_TYPEMASK)) | LONG_PTR(Views[Value]));
  InvalidateRect(Wnd, nullptr, TRUE);
}

void TCustomListView::SetSortType(TSortType Value)
{
  if (Value == FSortType) return;
  FSortType = Value;
  ResortIfSorted();
}

void TCustomListView::ResortIfSorted()
{
  if (!HandleAllocated()) return;
  // Sorting by data is skipped without OnCompare, because the default comparison would order by
  // caption.
  if (FSortType == stText || FSortType == stBoth || ((FSortType == stData) && OnCompare.Assigned())) AlphaSort();
}

void TCustomListView::SetImages(TCustomImageList*& Field, TCustomImageList* Value, WPARAM Kind, TChangeLink& Link)
{
  // The old list must be released before Field is overwritten, or its changes would still arrive
  // here.
  if (Field) Field->UnRegisterChanges(&Link);
  Field = Value;
  if (Field) {
    Field->RegisterChanges(&Link);
    // Makes Notification run when the list is destroyed, which then clears the field.
    Field->FreeNotification(this);
  }
  if (HandleAllocated())
    SendMessageW(WindowHandle(), LVM_SETIMAGELIST, Kind, LPARAM(Field ? Field->Handle() : nullptr));
}

void TCustomListView::ImageListChange(TObject* Sender)
{
  if (!HandleAllocated()) return;
  auto* List = static_cast<TCustomImageList*>(Sender);
  // A list without a handle is not made to create one; the control is given none instead.
  HIMAGELIST H = List->HandleAllocated() ? List->Handle() : nullptr;
  // Separate tests, because one list may serve in several roles at once. Notification tests the
  // same way.
  if (List == FLargeImages) SendMessageW(WindowHandle(), LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(H));
  if (List == FSmallImages) SendMessageW(WindowHandle(), LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(H));
  if (List == FStateImages) SendMessageW(WindowHandle(), LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(H));
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

TListItem* TCustomListView::Selected()
{
  // The search starts before the first item, so with several selected this returns the topmost in
  // order.
  Integer At = Integer(SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  return At < 0 ? nullptr : FListItems->Item(At);
}

void TCustomListView::SetSelected(TListItem* Value)
{
  LVITEMW None{};
  None.stateMask = LVIS_SELECTED;
  // Index -1 addresses all items: the old selection is cleared first, so null leaves nothing
  // selected.
  SendMessageW(Handle(), LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&None));
  if (Value) Value->SetSelected(true);
}

TListItem* TCustomListView::ItemFocused()
{
  Integer At = Integer(SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
  return At < 0 ? nullptr : FListItems->Item(At);
}

void TCustomListView::SetItemFocused(TListItem* Value)
{
  if (Value) Value->SetFocused(true);
  else if (TListItem* Old = ItemFocused()) Old->SetFocused(false);
}

Integer TCustomListView::SelCount() { return Integer(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)); }

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y)
{
  LVHITTESTINFO Hit{};
  Hit.pt = {X, Y};
  Integer At = Integer(SendMessageW(Handle(), LVM_HITTEST, 0, LPARAM(&Hit)));
  // The message can name an item for a point beside its icon and label; only a hit on the item
  // itself counts.
  return At < 0 || !(Hit.flags & LVHT_ONITEM) ? nullptr : FListItems->Item(At);
}

TListItem* TCustomListView::TopItem()
{
  Integer At = Integer(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0));
  // For an empty list the control answers 0, which is no valid index then, hence the comparison
  // with the count.
  return At < 0 || At >= FListItems->Count() ? nullptr : FListItems->Item(At);
}

bool TCustomListView::IsEditing()
{
  return HandleAllocated() && SendMessageW(WindowHandle(), LVM_GETEDITCONTROL, 0, 0) != 0;
}

int CALLBACK TCustomListView::DefaultSort(LPARAM Item1, LPARAM Item2, LPARAM View)
{
  auto* List = reinterpret_cast<TCustomListView*>(View);
  TListItem* A = ItemOf(Item1);
  TListItem* B = ItemOf(Item2);
  if (List->OnCompare.Assigned()) {
    Integer Compare = 0;
    List->OnCompare(List, A, B, 0, Compare);
    return Compare;
  }
  // CompareStringW returns 1, 2 or 3 for less, equal and greater; taking away CSTR_EQUAL, which is
  // 2, gives the -1, 0 or 1 a sort expects.
  return CompareStringW(LOCALE_USER_DEFAULT, 0, ToWide(A->Caption()).c_str(), -1, ToWide(B->Caption()).c_str(), -1) -
         CSTR_EQUAL;
}

bool TCustomListView::CustomSort(TLVCompare SortProc, LPARAM Data)
{
  // The first message parameter comes back as the callback's third: the view for DefaultSort, the
  // caller's own Data for another procedure. Both callbacks receive the item pointers.
  if (!SortProc) return SendMessageW(Handle(), LVM_SORTITEMS, WPARAM(this), LPARAM(&DefaultSort)) != 0;
  return SendMessageW(Handle(), LVM_SORTITEMS, WPARAM(Data), LPARAM(SortProc)) != 0;
}

bool TCustomListView::AlphaSort() { return CustomSort(nullptr, 0); }

// The events.

bool TCustomListView::CanChange(TListItem* Item, TItemChange Change)
{
  // Starts as true, so a change is allowed unless a handler objects. CanEdit works the same way.
  Boolean Result = true;
  OnChanging(this, Item, Change, Result);
  return Result;
}

void TCustomListView::Change(TListItem* Item, TItemChange Change) { OnChange(this, Item, Change); }

void TCustomListView::ColClick(TListColumn* Column) { OnColumnClick(this, Column); }

bool TCustomListView::CanEdit(TListItem* Item)
{
  Boolean Result = true;
  OnEditing(this, Item, Result);
  return Result;
}

void TCustomListView::Edit(TListItem* Item, String& S) { OnEdited(this, Item, S); }

void TCustomListView::Delete(TListItem* Item)
{
  if (!ComponentState().Contains(csDestroying)) OnDeletion(this, Item);
}

void TCustomListView::InsertItem(TListItem* Item) { OnInsert(this, Item); }

void TCustomListView::CNNotify(TWMNotify& Message)
{
  // Zero lets the control go on. For LVN_DELETEALLITEMS it also means that a notice for each item
  // follows, on which Clear relies.
  Message.Result = 0;
  NMHDR* Header = Message.NMHdr;
  auto* View = reinterpret_cast<NMLISTVIEW*>(Header);
  auto* Disp = reinterpret_cast<NMLVDISPINFOW*>(Header);
  auto Known = [this](LPARAM Param) {
    TListItem* Item = ItemOf(Param);
    // Compares addresses only, so a pointer that belongs to no living item is never followed.
    // FListItems is empty while the destructor resets it, and notices can still arrive then.
    return FListItems && FListItems->FItems.count(Item) ? Item : nullptr;
  };
  auto ChangeOf = [](UINT Changed) { return Changed & LVIF_TEXT ? ctText : Changed & LVIF_IMAGE ? ctImage : ctState; };
  switch (Header->code) {
    case LVN_DELETEITEM:
      if (TListItem* Item = Known(View->lParam); Item && !Item->FDeleting) {
        Delete(Item);
        // Set before the deletion, so that the destructor knows the control is already removing
        // the entry and does not send LVM_DELETEITEM again.
        Item->FDeleting = true;
        delete Item;
      } else if (Item && !FWaiting.empty() && std::any_of(FWaiting.begin(), FWaiting.end(), [Item](auto& W) {
                   return W.Item == Item;
                 })) {
        // leaving the control for a window made again: no deletion
      } else if (Item) {
        // The item's own destructor caused this notice: only the event is still due.
        Delete(Item);
      }
      break;
    case LVN_INSERTITEM:
      if (FRestoring) break;
      if (TListItem* Item = Known(View->lParam)) InsertItem(Item);
      break;
    case LVN_ITEMCHANGING:
      if (FRestoring) break;
      // A negative index speaks of all items together, so there is no single one to report. The
      // answer is negated because a nonzero result forbids the change.
      if (View->iItem >= 0)
        if (TListItem* Item = Known(View->lParam)) Message.Result = !CanChange(Item, ChangeOf(View->uChanged));
      break;
    case LVN_ITEMCHANGED:
      if (FRestoring) break;
      if (View->iItem >= 0)
        if (TListItem* Item = Known(View->lParam)) {
          // A click on a check box turns the item's state image.
          const UINT Image = View->uNewState & LVIS_STATEIMAGEMASK;
          const bool Turned = (View->uChanged & LVIF_STATE) && ((View->uOldState ^ View->uNewState) & LVIS_STATEIMAGEMASK);
          // The bits hold the image number from 1: a box going from 0x1000 to 0x2000 gives 2 - 1 =
          // 1, ticked. Only the field is set, as the control shows the image already, and it is
          // set before the events so that handlers read the new state.
          if (Turned) Item->FStateIndex = Integer(Image >> 12) - 1;
          Change(Item, ChangeOf(View->uChanged));
          if (Turned && FCheckboxes) OnItemChecked(this, Item);
        }
      break;
    case LVN_COLUMNCLICK:
      if (FColumnClick && View->iSubItem >= 0 && View->iSubItem < FListColumns->Count())
        ColClick(FListColumns->Items(View->iSubItem));
      break;
    case LVN_BEGINLABELEDITW:
      // As in the tree view: the control's own edit after a click on the selected item comes up only while
      // the control still has the focus.
      if (!FEditByCode && GetFocus() != Handle()) {
        Message.Result = TRUE;
        break;
      }
      Message.Result = !CanEdit(Known(Disp->item.lParam));
      break;
    case LVN_ENDLABELEDITW:
      // The text is null when the user gave up the edit, and the caption stays.
      if (Disp->item.pszText)
        if (TListItem* Item = Known(Disp->item.lParam)) {
          String S = FromWide(Disp->item.pszText);
          // The handler may change S, and what it leaves becomes the caption. The result stays 0,
          // so the control takes no text of its own and asks for the caption again.
          Edit(Item, S);
          Item->SetCaption(S);
        }
      break;
    case LVN_GETDISPINFOW: {
      TListItem* Item = Known(Disp->item.lParam);
      // When the notice brings no known item pointer, the item is found by its index.
      if (!Item && Disp->item.iItem >= 0 && Disp->item.iItem < FListItems->Count())
        Item = FListItems->Item(Disp->item.iItem);
      if (!Item) break;
      Integer Sub = Disp->item.iSubItem;
      if ((Disp->item.mask & LVIF_TEXT) && Disp->item.pszText && Disp->item.cchTextMax > 0) {
        String Text;
        // Column 0 is the caption, column 1 is sub item 0. A column without a sub item gets an
        // empty text.
        if (Sub == 0) Text = Item->FCaption;
        else if (Sub - 1 < Item->FSubItems->Count()) Text = Item->FSubItems->Strings(Sub - 1);
        FDispText = ToWide(Text);
        // cchTextMax includes the closing zero: a buffer of 10 takes at most 9 characters, and
        // longer text is cut.
        std::size_t Count = std::min(FDispText.size(), std::size_t(Disp->item.cchTextMax - 1));
        std::wmemcpy(Disp->item.pszText, FDispText.data(), Count);
        Disp->item.pszText[Count] = L'\0';
      }
      if (Disp->item.mask & LVIF_IMAGE) {
        if (Sub == 0) Disp->item.iImage = Item->FImageIndex;
        else if (Sub - 1 < Item->FSubItems->Count()) Disp->item.iImage = Item->SubItemImages(Sub - 1);
      }
      break;
    }
    default: break;
  }
}

void TCustomListView::CMWantSpecialKey(TMessage& Message)
{
  // During a label edit Enter and Escape belong to the edit, so they are claimed before the form
  // can use them for its default or cancel button.
  Message.Result = (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && IsEditing() ? 1 : 0;
}

void TCustomListView::CMColorChanged(TMessage& Message)
{
  InheritedMessage(Message);
  if (!HandleAllocated()) return;
  COLORREF Back = COLORREF(ColorToRGB(Color()));
  SendMessageW(WindowHandle(), LVM_SETBKCOLOR, 0, LPARAM(Back));
  // The background behind the text is a separate colour in the control and has to follow, or the
  // labels would keep the old one.
  SendMessageW(WindowHandle(), LVM_SETTEXTBKCOLOR, 0, LPARAM(Back));
}

void TCustomListView::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // The text colour is not part of the window's font, so it is sent on its own.
  if (HandleAllocated()) SendMessageW(WindowHandle(), LVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
}

void RegisterComCtrlsListClasses() { RegisterClasses({TListView::StaticClass()}); }
