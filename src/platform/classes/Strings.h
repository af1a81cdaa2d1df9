#pragma once
// TStrings, the class library's abstract list of strings with associated objects, and TStringList, its
// in-memory implementation (sorting, duplicates, change notifications). Strings are UTF-8. Portable.
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  CORVANE_CLASS(TStrings, TPersistent, "Classes")
public:
  TStrings() = default;

  virtual Integer Add(const String& S);  // the index it went to
  virtual Integer AddObject(const String& S, TObject* AObject);
  void Append(const String& S);
  virtual void AddStrings(const TStrings& Strings);
  // Copies the strings, objects, Delimiter and QuoteChar of a string list; EConvertError "Cannot assign
  // a %s to a %s" for nil or any other source that cannot assign itself.
  void Assign(TPersistent* Source) override;
  virtual void Insert(Integer Index, const String& S) = 0;
  virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
  virtual void Delete(Integer Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(Integer Index1, Integer Index2);
  virtual void Move(Integer CurIndex, Integer NewIndex);
  bool Equals(const TStrings& Strings) const;  // the same strings, case-sensitively, in the same order

  virtual Integer IndexOf(const String& S) const;  // -1 when absent
  virtual Integer IndexOfName(const String& Name) const;
  virtual Integer IndexOfObject(TObject* AObject) const;

  // Between BeginUpdate and the matching EndUpdate, changes are reported once, not one by one.
  void BeginUpdate();
  void EndUpdate();

  // The text as bytes: lines each followed by CR LF when saved; CR LF, LF or CR end a line when loaded.
  virtual void LoadFromFile(const String& FileName);
  virtual void LoadFromStream(TStream& Stream);  // from the stream's position to its end
  virtual void SaveToFile(const String& FileName) const;
  virtual void SaveToStream(TStream& Stream) const;

  Integer Count() const { return GetCount(); }
  String Strings(Integer Index) const { return Get(Index); }
  void SetStrings(Integer Index, const String& S) { Put(Index, S); }
  String operator[](Integer Index) const { return Get(Index); }
  TObject* Objects(Integer Index) const { return GetObject(Index); }
  void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }
  Integer Capacity() const { return GetCapacity(); }
  virtual void SetCapacity(Integer NewCapacity);

  // "Name=Value" lines: the name is the text before the first '=' ('' when there is none).
  String Names(Integer Index) const;
  String Values(const String& Name) const;
  void SetValues(const String& Name, const String& Value);  // '' removes the line
  String ValueFromIndex(Integer Index) const;               // '' when the line has no '='

  String Text() const { return GetTextStr(); }
  void SetText(const String& Value) { SetTextStr(Value); }
  String CommaText() const;
  void SetCommaText(const String& Value);
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }

  // Raises EStringListError with Msg formatted with Data.
  [[noreturn]] static void Error(const char* Msg, Integer Data);

protected:
  // Strings: the lines as a list of strings, where there are any (or they differ from the ancestor's).
  void DefineProperties(TFiler* Filer) override;
  virtual String Get(Integer Index) const = 0;
  virtual Integer GetCount() const = 0;
  virtual void Put(Integer Index, const String& S);
  virtual TObject* GetObject(Integer Index) const;
  virtual void PutObject(Integer Index, TObject* AObject);
  virtual Integer GetCapacity() const;
  virtual String GetTextStr() const;
  virtual void SetTextStr(const String& Value);
  // Called with true when the first BeginUpdate starts an update, with false when the last EndUpdate ends it.
  virtual void SetUpdateState(bool Updating);
  virtual Integer CompareStrings(const String& S1, const String& S2) const;  // AnsiCompareText
  Integer UpdateCount() const { return FUpdateCount; }

private:
  String GetDelimited(char Delim, char Quote) const;
  void SetDelimited(const String& Value, char Delim, char Quote);

  Integer FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
};

// < 0 when the item at Index1 sorts before the one at Index2, 0 when equal, > 0 after.
using TStringListSortCompare = Integer (*)(TStringList* List, Integer Index1, Integer Index2);

class TStringList : public TStrings {
  CORVANE_CLASS(TStringList, TStrings, "Classes")
public:
  TStringList() = default;
  ~TStringList() override = default;

  Integer Add(const String& S) override;
  // In a sorted list the string goes to its place, and Duplicates decides about an equal one already there.
  Integer AddObject(const String& S, TObject* AObject) override;
  void Insert(Integer Index, const String& S) override;
  void InsertObject(Integer Index, const String& S, TObject* AObject) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  Integer IndexOf(const String& S) const override;

  // Binary search of a sorted list: true when found; Index is then the match (the first of equal ones when
  // Duplicates is dupAccept), otherwise the place where S would go.
  virtual bool Find(const String& S, Integer& Index) const;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);  // does nothing to a sorted list

  void SetCapacity(Integer NewCapacity) override;
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  // Called after each change, and before it, outside BeginUpdate/EndUpdate; with the list as Sender.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = Value; }

protected:
  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(Integer Index, const String& S, TObject* AObject);
  String Get(Integer Index) const override;
  Integer GetCount() const override { return Integer(FList.size()); }
  void Put(Integer Index, const String& S) override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  Integer GetCapacity() const override { return FCapacity; }
  void SetUpdateState(bool Updating) override;
  Integer CompareStrings(const String& S1, const String& S2) const override;

private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };

  static Integer CompareItems(TStringList* List, Integer Index1, Integer Index2);  // by CompareStrings
  void CheckIndex(Integer Index) const;
  void Grow();
  void SortItems(TStringListSortCompare Compare);

  std::vector<TStringItem> FList;  // size is Count; holds at least FCapacity items
  Integer FCapacity = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
};
