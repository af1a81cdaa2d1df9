/*
 * Keeps lists of strings, each of which may carry an object, and converts them to and from text,
 * delimited text, files and component streams. The base class does all this through basic calls
 * such as GetCount, Get, Insert and Delete, and the vector-based list below supplies those,
 * replacing some general methods with faster ones. Work on several items runs inside BeginUpdate
 * and EndUpdate, which nest, so that the string list raises its change events once for the whole.
 * While that list is sorted, a binary search chooses where a new string goes, and inserting at a
 * given index raises an error.
 */
#include "platform/classes/Strings.h"

#include <algorithm>
#include <iterator>

#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/QuickSort.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"

namespace {
// Runs Body between BeginUpdate and EndUpdate, ending the update also when Body raises.
template <class F>
void Updating(TStrings& Strings, F Body)
{
  Strings.BeginUpdate();
  TScopeExit Finally([&] { Strings.EndUpdate(); });
  Body();
}

// The cast to Byte keeps characters above 127 from being negative, and so blank, where char is
// signed. Tabs, line breaks and other control characters count as blanks.
bool IsBlank(char C) { return Byte(C) <= ' '; }

// Reads the quoted item that starts at P, a doubled quote standing for one; an item without its closing
// quote runs to the end. Leaves P after the closing quote.
String ExtractQuoted(const char*& P, const char* End, char Quote)
{
  String Result;
  // P must be on the opening quote. From "a""b",c the result is a"b, and P is left on the comma.
  ++P;
  while (P < End) {
    const char* Next = std::find(P, End, Quote);
    Result.append(P, Next);
    if (Next == End) {
      P = End;
      break;
    }
    P = Next + 1;
    // The end is tested first, since a closing quote may be the last character and P must not be
    // read there.
    if (P == End || *P != Quote) break;
    Result += Quote;
    ++P;
  }
  return Result;
}

// The line's value: the text after its first '=', '' when there is none.
String ValueOf(const String& Line)
{
  size_t P = Line.find('=');
  return P == String::npos ? String() : Line.substr(P + 1);
}
}  // namespace

CORVANE_PUBLISHED(TStrings, C) {}
CORVANE_PUBLISHED(TStringList, C) {}

// TStrings

void TStrings::Error(const char* Msg, Integer Data) { throw EStringListError::CreateFmt(Msg, {Data}); }

Integer TStrings::Add(const String& S)
{
  Integer Result = GetCount();
  Insert(Result, S);
  return Result;
}

Integer TStrings::AddObject(const String& S, TObject* AObject)
{
  // Uses the index Add returned and not the last one, since an override of Add may place the
  // string elsewhere.
  Integer Result = Add(S);
  PutObject(Result, AObject);
  return Result;
}

void TStrings::Append(const String& S) { Add(S); }

void TStrings::AddStrings(const TStrings& Strings)
{
  if (&Strings == this) {  // adding to itself would read items as they are being added
    std::vector<std::pair<String, TObject*>> Items;
    for (Integer I = 0; I < GetCount(); ++I) Items.emplace_back(Get(I), GetObject(I));
    Updating(*this, [&] {
      for (const auto& [S, O] : Items) AddObject(S, O);
    });
    return;
  }
  Updating(*this, [&] {
    for (Integer I = 0; I < Strings.GetCount(); ++I) AddObject(Strings.Get(I), Strings.GetObject(I));
  });
}

void TStrings::Assign(TPersistent* Source)
{
  // A null Source also fails the cast, and so goes to the inherited Assign.
  auto* From = dynamic_cast<TStrings*>(Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  if (From == this) return;  // clearing first would lose the very strings to copy
  Updating(*this, [&] {
    Clear();
    FDelimiter = From->FDelimiter;
    FQuoteChar = From->FQuoteChar;
    // The items go through AddObject, so a sorted string list keeps its own order and its rule for
    // duplicates. The update nested in AddStrings raises no events of its own.
    AddStrings(*From);
  });
}

// With an ancestor the strings are written only when they differ from it. A list emptied although
// its ancestor has strings is therefore stored as an empty list, and reading that clears the
// inherited strings. Objects are neither compared nor stored.
void TStrings::DefineProperties(TFiler* Filer)
{
  bool HasData;
  if (TPersistent* Ancestor = Filer->Ancestor()) {
    auto* Strings = dynamic_cast<TStrings*>(Ancestor);
    HasData = !Strings || !Equals(*Strings);
  } else {
    HasData = Count() > 0;
  }
  Filer->DefineProperty(
      "Strings",
      [this](TReader& Reader) {
        Reader.ReadListBegin();
        Updating(*this, [&] {
          Clear();
          while (!Reader.EndOfList()) Add(Reader.ReadString());
        });
        Reader.ReadListEnd();
      },
      [this](TWriter& Writer) {
        Writer.WriteListBegin();
        for (Integer I = 0; I < Count(); ++I) Writer.WriteString(Get(I));
        Writer.WriteListEnd();
      },
      HasData);
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject)
{
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Exchange(Integer Index1, Integer Index2)
{
  Updating(*this, [&] {
    // The string and object at Index1 are held aside because both are overwritten before Index2
    // receives them.
    TObject* TempObject = GetObject(Index1);
    String TempString = Get(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, TempString);
    PutObject(Index2, TempObject);
  });
}

// NewIndex is the item's place once it has been taken out: moving 1 to 3 in a, b, c, d gives a, c,
// d, b.
void TStrings::Move(Integer CurIndex, Integer NewIndex)
{
  if (CurIndex == NewIndex) return;
  String S = Get(CurIndex);
  TObject* O = GetObject(CurIndex);
  // Checked before the item leaves its place, so that a bad index loses nothing.
  if (NewIndex < 0 || NewIndex >= GetCount()) Error(SysConst::SListIndexError, NewIndex);
  Updating(*this, [&] {
    Delete(CurIndex);
    InsertObject(NewIndex, S, O);
  });
}

// Compares the strings exactly, so case matters here even where CompareStrings ignores it. Objects
// are not compared.
bool TStrings::Equals(const TStrings& Strings) const
{
  Integer N = GetCount();
  if (N != Strings.GetCount()) return false;
  for (Integer I = 0; I < N; ++I)
    if (Get(I) != Strings.Get(I)) return false;
  return true;
}

Integer TStrings::IndexOf(const String& S) const
{
  // CompareStrings is what a descendant overrides to change the rule, for instance to make the
  // search case-sensitive.
  for (Integer I = 0; I < GetCount(); ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

Integer TStrings::IndexOfName(const String& Name) const
{
  for (Integer I = 0; I < GetCount(); ++I) {
    String S = Get(I);
    size_t P = S.find('=');
    // A line without '=' has no name and is never found, not even by an empty Name; the line "=x"
    // does match an empty one.
    if (P != String::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const
{
  for (Integer I = 0; I < GetCount(); ++I)
    if (GetObject(I) == AObject) return I;
  return -1;
}

void TStrings::BeginUpdate()
{
  // Must come before the count goes up: TStringList raises its events only while the count is 0,
  // so the other order would lose OnChanging.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate()
{
  // The count goes down first, so that the outermost EndUpdate finds it at 0 and the change event
  // gets through.
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromFile(const String& FileName)
{
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TStrings::LoadFromStream(TStream& Stream)
{
  Updating(*this, [&] {
    // Loading starts at the stream's present position, not at its beginning. A position past the
    // end counts as nothing left to read.
    Int64 Size = std::max<Int64>(Stream.Size() - Stream.Position(), 0);
    String S(size_t(Size), '\0');
    size_t Done = 0;
    while (Done < S.size()) {
      Integer N = Stream.Read(S.data() + Done, Integer(std::min<size_t>(S.size() - Done, 0x40000000)));
      // Read may give fewer bytes than asked, so the loop goes on until one gives none; the string
      // is then cut to what arrived.
      if (N <= 0) break;
      Done += size_t(N);
    }
    S.resize(Done);
    SetTextStr(S);
  });
}

void TStrings::SaveToFile(const String& FileName) const
{
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

void TStrings::SaveToStream(TStream& Stream) const
{
  String S = GetTextStr();
  for (size_t Done = 0; Done < S.size();) {
    Integer N = Integer(std::min<size_t>(S.size() - Done, 0x40000000));
    Stream.WriteBuffer(S.data() + Done, N);
    Done += size_t(N);
  }
}

void TStrings::SetCapacity(Integer) {}

String TStrings::Names(Integer Index) const
{
  String S = Get(Index);
  size_t P = S.find('=');
  return P == String::npos ? String() : S.substr(0, P);
}

String TStrings::Values(const String& Name) const
{
  // A missing name and a name with an empty value both give ''; IndexOfName tells them apart.
  Integer I = IndexOfName(Name);
  return I >= 0 ? ValueOf(Get(I)) : String();
}

void TStrings::SetValues(const String& Name, const String& Value)
{
  Integer I = IndexOfName(Name);
  // An empty Value removes the line, so this method cannot leave a name with nothing after its
  // '='.
  if (!Value.empty()) {
    if (I < 0) I = Add(String());
    Put(I, Name + "=" + Value);
  } else if (I >= 0) {
    Delete(I);
  }
}

// A negative Index, such as IndexOfName gives for a missing name, yields ''. One too large is left
// to Get.
String TStrings::ValueFromIndex(Integer Index) const { return Index >= 0 ? ValueOf(Get(Index)) : String(); }

String TStrings::CommaText() const { return GetDelimited(',', '"'); }

void TStrings::SetCommaText(const String& Value) { SetDelimited(Value, ',', '"'); }

String TStrings::DelimitedText() const { return GetDelimited(FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const String& Value) { SetDelimited(Value, FDelimiter, FQuoteChar); }

String TStrings::GetDelimited(char Delim, char Quote) const
{
  Integer N = GetCount();
  // A lone empty item must show, or the text would read back as no item at all.
  if (N == 1 && Get(0).empty()) return String(2, Quote);
  String Result;
  for (Integer I = 0; I < N; ++I) {
    String S = Get(I);
    // Blanks separate items when the text is read back, so an item holding one needs quotes: the
    // items a b and c become "a b",c. An empty item among others needs none, as its delimiters
    // show it.
    bool NeedsQuotes = std::any_of(S.begin(), S.end(), [&](char C) { return IsBlank(C) || C == Quote || C == Delim; });
    if (I > 0) Result += Delim;
    Result += NeedsQuotes ? AnsiQuotedStr(S, Quote) : S;
  }
  return Result;
}

// Blanks part items just as the delimiter does: a b,c gives three items. Two delimiters in a row
// have an empty item between them, so a,,b gives three as well.
void TStrings::SetDelimited(const String& Value, char Delim, char Quote)
{
  Updating(*this, [&] {
    Clear();
    const char* P = Value.data();
    const char* End = P + Value.size();
    while (P < End && IsBlank(*P)) ++P;
    while (P < End) {
      String S;
      if (*P == Quote) {
        S = ExtractQuoted(P, End, Quote);
      } else {
        // A quote matters only as the first character of an item; further in it is ordinary text.
        const char* Start = P;
        while (P < End && !IsBlank(*P) && *P != Delim) ++P;
        S.assign(Start, P);
      }
      Add(S);
      while (P < End && IsBlank(*P)) ++P;
      if (P < End && *P == Delim) {
        do ++P;
        while (P < End && IsBlank(*P));
        if (P == End) Add(String());  // a delimiter at the end, blanks or not, is followed by an empty item
      }
    }
  });
}

void TStrings::Put(Integer Index, const String& S)
{
  // The object must be fetched before Delete takes the item away, so that it can go back in with
  // the new string.
  TObject* TempObject = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, TempObject);
}

// No objects are kept at this level, so a descendant that wants them overrides both this and
// PutObject.
TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

Integer TStrings::GetCapacity() const { return GetCount(); }

// The last line gets a line break too. SetTextStr adds no empty item for it, so the number of
// lines survives the round trip.
String TStrings::GetTextStr() const
{
  String Result;
  for (Integer I = 0; I < GetCount(); ++I) {
    Result += Get(I);
    Result += "\r\n";
  }
  return Result;
}

void TStrings::SetTextStr(const String& Value)
{
  Updating(*this, [&] {
    Clear();
    size_t I = 0, N = Value.size();
    while (I < N) {
      size_t Start = I;
      while (I < N && Value[I] != '\r' && Value[I] != '\n') ++I;
      Add(Value.substr(Start, I - Start));
      // CR, LF and CR LF each end one line. "a\r\n\r\nb" gives a, an empty item and b, while "a\n"
      // gives just a.
      if (I < N && Value[I] == '\r') ++I;
      if (I < N && Value[I] == '\n') ++I;
    }
  });
}

void TStrings::SetUpdateState(bool) {}

Integer TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

// TStringList

void TStringList::CheckIndex(Integer Index) const
{
  if (Index < 0 || Index >= GetCount()) Error(SysConst::SListIndexError, Index);
}

// Here Add rests on AddObject, the reverse of the base class, so adding one item raises one pair
// of events and not two.
Integer TStringList::Add(const String& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const String& S, TObject* AObject)
{
  Integer Result = GetCount();
  // For a sorted list Find sets Result to the place where S belongs, also when it returns false;
  // an unsorted one keeps the end. With dupIgnore the index of the present item is returned, and
  // that item keeps its own object.
  if (FSorted && Find(S, Result)) {
    // Duplicates only matters to a sorted list: an unsorted one takes every string.
    if (FDuplicates == dupIgnore) return Result;
    if (FDuplicates == dupError) throw EStringListError(SysConst::SDuplicateString);
  }
  InsertItem(Result, S, AObject);
  return Result;
}

void TStringList::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject)
{
  if (FSorted) throw EStringListError(SysConst::SSortedListError);
  // Index may equal the count here, which appends; CheckIndex would refuse that.
  if (Index < 0 || Index > GetCount()) Error(SysConst::SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

// Checks nothing itself: the caller must pass an index from 0 to the count that suits the order of
// a sorted list.
void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject)
{
  Changing();
  if (GetCount() == FCapacity) Grow();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Delete(Integer Index)
{
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear()
{
  // An empty list raises no events and keeps any capacity reserved for it.
  if (FList.empty()) return;
  Changing();
  // Swapping with a new vector gives the memory back, which clearing the vector would not.
  std::vector<TStringItem>().swap(FList);
  FCapacity = 0;
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[Index1], FList[Index2]);
  Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex)
{
  if (CurIndex == NewIndex) return;
  // Checked before anything moves: the general Move would delete the item and then fail to insert it.
  if (FSorted) throw EStringListError(SysConst::SSortedListError);
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // Only the items between the two places shift, each by one. Moving 1 to 3 in a, b, c, d turns b,
  // c, d into c, d, b; moving 3 to 1 turns them into d, b, c.
  if (CurIndex < NewIndex)
    std::rotate(FList.begin() + CurIndex, FList.begin() + CurIndex + 1, FList.begin() + NewIndex + 1);
  else
    std::rotate(FList.begin() + NewIndex, FList.begin() + CurIndex, FList.begin() + CurIndex + 1);
  Changed();
}

Integer TStringList::IndexOf(const String& S) const
{
  if (!FSorted) return TStrings::IndexOf(S);
  Integer Result;
  return Find(S, Result) ? Result : -1;
}

// Halves the range until L is the first item not less than S, which is also where S would be
// inserted. Looking for d in a, c, e tests c, then e, and leaves Index 2 with the result false.
// The list must already be in CompareStrings order.
bool TStringList::Find(const String& S, Integer& Index) const
{
  bool Result = false;
  Integer L = 0, H = GetCount() - 1;
  while (L <= H) {
    Integer I = L + (H - L) / 2;
    Integer C = CompareStrings(FList[I].FString, S);
    if (C < 0) {
      L = I + 1;
    } else {
      // A match lowers H as well. In b, b, b with dupAccept the search matches item 1, then item
      // 0, and ends with Index 0.
      H = I - 1;
      if (C == 0) {
        Result = true;
        if (FDuplicates != dupAccept) L = I;  // any match will do; with duplicates go on to the first
      }
    }
  }
  Index = L;
  return Result;
}

Integer TStringList::CompareItems(TStringList* List, Integer Index1, Integer Index2)
{
  return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
}

void TStringList::Sort() { CustomSort(CompareItems); }

void TStringList::CustomSort(TStringListSortCompare Compare)
{
  // A sorted list is left alone, since another order would break the binary search in Find.
  if (!FSorted) SortItems(Compare);
}

void TStringList::SortItems(TStringListSortCompare Compare)
{
  if (GetCount() < 2) return;
  Changing();
  // The sort reaches the list only through these two calls, and both take present positions, so
  // Compare looks its items up anew each time.
  ClassesDetail::QuickSort(
      0, GetCount() - 1, [&](Integer I, Integer J) { return Compare(this, I, J); },
      [&](Integer I, Integer J) { std::swap(FList[I], FList[J]); });
  Changed();
}

void TStringList::SetCapacity(Integer NewCapacity)
{
  // The capacity cannot go below the count, so setting it never drops items.
  if (NewCapacity < GetCount() || NewCapacity > MaxListSize) Error(SysConst::SListCapacityError, NewCapacity);
  if (NewCapacity == FCapacity) return;
  // A vector's reserve never shrinks it, so a smaller capacity needs a new vector into which the
  // items are moved.
  if (size_t(NewCapacity) < FList.capacity()) {
    std::vector<TStringItem> Smaller;
    Smaller.reserve(size_t(NewCapacity));
    std::move(FList.begin(), FList.end(), std::back_inserter(Smaller));
    FList.swap(Smaller);
  } else {
    FList.reserve(size_t(NewCapacity));
  }
  FCapacity = NewCapacity;
}

void TStringList::Grow()
{
  // From empty the capacity goes 4, 8, 12, 28, 44, 60, 76, 95: small steps at first, then a
  // quarter at a time so that long lists are moved less often.
  Integer Delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + Delta);
}

void TStringList::SetSorted(bool Value)
{
  if (FSorted == Value) return;
  // Sort must run while FSorted is still false, because CustomSort does nothing once it is set.
  // Turning sorting off leaves the items in their present order.
  if (Value) Sort();
  FSorted = Value;
}

// The flag changes before the sort because CompareItems reads it through CompareStrings. SortItems
// is called directly, as Sort would do nothing on a sorted list.
void TStringList::SetCaseSensitive(bool Value)
{
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The order depends on the comparison, so a sorted list is sorted again.
  if (FSorted) SortItems(CompareItems);
}

void TStringList::Changed()
{
  // Silent during an update; SetUpdateState makes up for it with one call when the outermost
  // update ends.
  if (UpdateCount() == 0) FOnChange(this);
}

void TStringList::Changing()
{
  if (UpdateCount() == 0) FOnChanging(this);
}

String TStringList::Get(Integer Index) const
{
  CheckIndex(Index);
  return FList[Index].FString;
}

void TStringList::Put(Integer Index, const String& S)
{
  // A replaced string could belong elsewhere in the order, so a sorted list takes it only through
  // Delete and Add.
  if (FSorted) throw EStringListError(SysConst::SSortedListError);
  CheckIndex(Index);
  Changing();
  FList[Index].FString = S;
  Changed();
}

TObject* TStringList::GetObject(Integer Index) const
{
  CheckIndex(Index);
  return FList[Index].FObject;
}

// Allowed in a sorted list too, since the object plays no part in the order.
void TStringList::PutObject(Integer Index, TObject* AObject)
{
  CheckIndex(Index);
  Changing();
  FList[Index].FObject = AObject;
  Changed();
}

void TStringList::SetUpdateState(bool Updating)
{
  if (Updating)
    Changing();
  else
    Changed();
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) const
{
  // Searching by string or name, finding duplicates and the default sort all come through here, so
  // they agree on what counts as equal.
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
