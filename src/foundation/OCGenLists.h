#pragma once
// OCGen's small routines over lists, strings, method pointers and the stream formats. Portable (the
// conversions to and from the design-time component list are built in the Windows build).
#include <functional>
#include <span>

#include "platform/classes/Forward.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/System.h"

class TComponentList;

void CopyList(const TList* Source, TList* Dest);  // Dest := Source's items
// Between the design-time component list and a TList: Dest (a TList is cleared first) takes Source's
// items in order. (Windows build.)
void ComponentListToList(const TComponentList& Source, TList* Dest);
void ListToComponentList(const TList* Source, TComponentList& Dest);
bool SameListItems(const TList* A, const TList* B);  // same count, every item of A in B
bool ListsIntersect(const TList* A, const TList* B);  // an item of A in B
// Frees every item (objects), then the list, and clears List.
void FreeListAndObjects(TList*& List);

String RemoveChars(const String& Chars, const String& S);  // S without any of Chars
String ReplaceChar(const String& S, char Old, char New);
String ReplicateChar(char Ch, Integer Count);  // '' for Count <= 0
void PadRight(String& S, Integer Length);     // blanks up to Length
// 1-based position of the first Sub at or after Start / of the last one beginning at or before Start; 0
// when none, when either text is empty or Sub is longer than S.
Integer PosFrom(const String& Sub, const String& S, Integer Start);
Integer BackPosFrom(const String& Sub, const String& S, Integer Start);
inline Integer IntMin(Integer A, Integer B) { return A < B ? A : B; }
inline Integer IntMax(Integer A, Integer B) { return A > B ? A : B; }
Integer MaxOfArray(std::span<const Integer> Values);  // 0 for none

// Calls Proc for each string of Strings in order.
void EnumStrings(const TStrings& Strings, const std::function<void(const String& S)>& Proc);
// Calls a method given as its object and code address (a published method's Code): a procedure without
// parameters / a function without parameters, its result. Nothing (0) when Code is nil.
void CallMethodProc(TObject* Data, void* Code);
Integer CallMethodFunc(TObject* Data, void* Code);
// Storage size of an ordinal type: 1 for (un)signed bytes, 2 for words, 4 otherwise.
Integer OrdTypeSize(TOrdType OrdType);

// The short string of the stream formats: a length byte and at most 255 bytes of text; EWriteError for
// a longer text, before anything is written.
void WriteShortString(TStream& Stream, const String& S);
void WriteWord(TStream& Stream, Word Value);     // little-endian
void WriteDWord(TStream& Stream, Cardinal Value);  // little-endian
