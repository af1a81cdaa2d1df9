#pragma once
// What the object browser's fuzz entry (tests/fuzz/BrowserFuzz.cpp) and the replay of its kept inputs
// check: any bytes, read as a registry of natives over a few real classes, give item lists that are sorted,
// list no setter, keep only members of the class or (marked) of its ancestors, and answer each option
// consistently with the others.
#include <algorithm>
#include <set>

#include "ide/HalInspItems.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/SysUtils.h"
#include "script/NativeRegistry.h"

namespace BrowserFuzzing {

inline void NoOp(TObject*, TNativeArgs&, Variant&) {}

// The classes a fuzzed registry is built over; the tree registers the first four.
inline std::vector<TClass> FuzzClasses()
{
  return {TStringList::StaticClass(), TComponent::StaticClass(), TCollection::StaticClass(),
          TStrings::StaticClass(), TPersistent::StaticClass(), TObject::StaticClass()};
}

// Natives read from Input: per entry a byte choosing the class prefix (or none, or an unknown class, in
// either case), a byte of flags and a name of up to 7 bytes; names taken twice are skipped.
inline void ReadNatives(const String& Input, TFunList& Natives, std::set<String>& Setters)
{
  const std::vector<TClass> Classes = FuzzClasses();
  static const TParamKind None[] = {pkNone};
  size_t P = 0;
  while (P + 2 <= Input.size()) {
    const Byte Which = Byte(Input[P]), Flags = Byte(Input[P + 1]);
    P += 2;
    const size_t Len = std::min<size_t>(Flags >> 5, Input.size() - P);
    String Member;
    for (size_t I = 0; I < Len; ++I) Member += "ABCDEFGHIJKLMNOPQRSTUVWXYZ_.0123"[Byte(Input[P + I]) % 32];
    P += Len;
    String Prefix;
    if (Which % 9 < Classes.size()) Prefix = Classes[Which % 9]->ClassName() + ".";
    else if (Which % 9 == 6) Prefix = "TUNKNOWN.";
    if (Which & 0x80) Prefix = LowerCase(Prefix);
    const bool Property = Flags & 1, Setter = Property && (Flags & 2), Procedure = Setter || (Flags & 4);
    try {
      const String Name = UpperCase(Prefix + Member + (Setter ? "_SET" : ""));
      Natives.Add(Name, NoOp, None, Procedure, Property, Setter);
      if (Setter) Setters.insert(Name);
    } catch (const Exception&) {
    }
  }
}

// '' when every check holds, else what failed.
inline String BrowserUntrusted(const String& Input)
{
  TFunList Natives;
  std::set<String> Setters;
  ReadNatives(Input, Natives, Setters);
  TResConstList Consts;
  const std::vector<TClass> Classes = FuzzClasses();
  const std::vector<TBrowserNode> Tree = BuildBrowserTree(std::span(Classes).first(4));
  const std::vector<String> Names = BrowserClassNames(Tree);
  auto Items = [&](const TBrowserNode& N, bool Vars, bool Procs, bool Inherited, bool Qualified) {
    return BrowserItems(N, {Vars, Procs, Inherited, Qualified}, Names, Natives, Consts);
  };
  auto Words = [](const std::vector<TBrowserItem>& L, const char* Word) {
    return std::count_if(L.begin(), L.end(), [&](const TBrowserItem& I) { return I.Caption.starts_with(Word); });
  };
  for (const TBrowserNode& N : Tree) {
    for (bool Inherited : {false, true}) {
      const auto All = Items(N, true, true, Inherited, true);
      for (size_t I = 1; I < All.size(); ++I)
        if (CompareText(All[I - 1].Caption, All[I].Caption) > 0) return N.Text + ": not sorted";
      for (const TBrowserItem& I : All) {
        if (Setters.count(I.Caption.substr(I.Caption.find_last_of(' ') + 1))) return N.Text + ": a setter listed: " + I.Caption;
        if (!N.Class) continue;
        // The member's class is the node's (unmarked) or one of its ancestors (marked, only with Inherited).
        const size_t Space = I.Caption.find_last_of(' '), Dot = I.Caption.find('.');
        if (Space == String::npos || Dot == String::npos || Dot < Space) return N.Text + ": no class in " + I.Caption;
        const String Owner = I.Caption.substr(Space + 1, Dot - Space - 1);
        TClass C = N.Class;
        while (C && !SameText(C->ClassName(), Owner)) C = C->ClassParent();
        if (!C) return N.Text + ": a stranger's member " + I.Caption;
        if ((C != N.Class) != (I.StateIndex == biInherited) || (C != N.Class && !Inherited))
          return N.Text + ": wrong inherited mark on " + I.Caption;
        if (I.ImageIndex != (I.Caption.starts_with(BrowserPropertyWord) ? biProperty : biRoutine))
          return N.Text + ": wrong image on " + I.Caption;
      }
      if (!N.Class) continue;
      const auto Vars = Items(N, true, false, Inherited, true), Procs = Items(N, false, true, Inherited, true);
      if (Words(Vars, BrowserPropertyWord) != std::ptrdiff_t(Vars.size()) || Words(Procs, BrowserPropertyWord) != 0 ||
          Vars.size() + Procs.size() != All.size())
        return N.Text + ": the options do not split the members";
      // Unqualified captions are the qualified ones without the class.
      std::multiset<String> Stripped, Plain;
      for (const TBrowserItem& I : All) {
        const size_t Space = I.Caption.find_last_of(' '), Dot = I.Caption.find('.');
        Stripped.insert(I.Caption.substr(0, Space + 1) + I.Caption.substr(Dot + 1));
      }
      for (const TBrowserItem& I : Items(N, true, true, Inherited, false)) Plain.insert(I.Caption);
      if (Stripped != Plain) return N.Text + ": unqualified captions differ";
    }
  }
  return "";
}

}  // namespace BrowserFuzzing
