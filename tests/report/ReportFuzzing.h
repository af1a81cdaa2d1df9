#pragma once
// What the report engine's fuzz entries (tests/fuzz/PageFileFuzz.cpp, tests/fuzz/ExpressionFuzz.cpp) do
// with one input, shared with the test that replays the inputs kept in tests/report/fuzz-inputs. Each
// function gives "" when the engine behaved, or what went wrong.
#include <exception>

#include "ReportTesting.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "report/rpconst.h"
#include "report/rpprntrPages.h"

namespace ReportFuzzing {

// Bytes read as a page file: the check refuses it with ERPError, or every page reads back (in an order
// that walks both ways along the links) as a sound EMF. Then the bytes as code for the decoder: it stops
// with "damaged" before reading past them, and within 8 bytes out per byte in.
inline String ReadPageFileUntrusted(const String& Input)
{
  const Integer Size = Integer(Input.size());
  bool Sound = false;
  try {
    TMemoryStream File;
    if (Size) File.WriteBuffer(Input.data(), Size);
    TRPPageList::CheckPageFile(File, "fuzz.rpp");
    Sound = true;
  } catch (const ERPError&) {
  } catch (const std::exception& E) {
    return String("the check raised ") + E.what();
  }
  if (Sound) {
    try {
      TRPStream Stream(0x7FFFFFFF);
      if (Size) Stream.WriteBuffer(Input.data(), Size);
      TRPPageList List;
      List.SetStream(&Stream);
      List.ReadFileHeader();
      const Integer Count = List.PageCount();
      std::vector<Integer> Order;
      for (Integer P = Count; P >= 1; --P) Order.push_back(P);
      if (Count > 2) Order.insert(Order.end(), {1, Count, Count / 2 + 1, 1});
      for (Integer P : Order) {
        TMemoryStream Page;
        if (!List.GetPage(P, Page)) return "page " + IntToStr(P) + " of a sound file is missing";
        if (!RPValidEmf(static_cast<const Byte*>(Page.Memory()), size_t(Page.Size())))
          return "page " + IntToStr(P) + " of a sound file reads back damaged";
      }
      TMemoryStream Page;
      if (List.GetPage(Count + 1, Page) || List.GetPage(0, Page) || List.GetPage(-1, Page))
        return "a page outside the file was found";
    } catch (const std::exception& E) {
      return String("reading a sound file raised ") + E.what();
    }
  }

  try {
    TMemoryStream Code;
    if (Size) Code.WriteBuffer(Input.data(), Size);
    Code.SetPosition(0);
    TRPCompress Coder(Code, false, Int64(Size));
    Int64 Decoded = 0;
    for (Byte B; Coder.DecodeByte(B);)
      if (++Decoded > 8 * Int64(Size)) return "the decoder gives bytes from no code";
    if (Coder.BytesRead() > Int64(Size)) return "the decoder read past its data";
  } catch (const std::exception& E) {
    return String("the decoder raised ") + E.what();
  }
  return "";
}

// Text compiled as an expression over a small table and evaluated, plain and in aggregate mode: Prepare
// gives EConvertError or nothing, and Value always gives a value of a known kind, a string of at most 255
// characters.
inline String EvaluateUntrusted(const String& Input)
{
  using namespace ReportTesting;
  StartReportUnits();
  TMemTable Orders{"Orders", {"Qty", "Price", "Name", "Paid"}};
  Orders.Rows = {{Int(3), Float(2.5), Str("widget"), Bool(true)}, {Int(-1), Float(1e300), Str(""), Bool(false)}};
  TMemTable Customer{"Customer", {"Name"}, true};
  Customer.Rows = {{Str("Zo\xC3\xAB")}};
  TRPEvaluator Evaluator;
  Evaluator.DataSets = {&Orders, &Customer};
  try {
    Evaluator.Prepare(Input);
  } catch (const EConvertError&) {
    return "";
  } catch (const std::exception& E) {
    return String("Prepare raised ") + E.what();
  }
  try {
    for (int Pass = 0; Pass < 4; ++Pass) {
      Orders.Row = size_t(Pass % 2);
      if (Pass == 2) Customer.Reopen();
      Evaluator.SetAggregate(Pass % 2 == 0);
      const TRPEvResult R = Evaluator.Value();
      if (R.Kind > resError) return "a value of no kind";
      if (R.Kind == resString && Utf8CharCount(R.StrResult) > RPMaxStringChars)
        return "a string of more than 255 characters";
      if (Pass == 1) Evaluator.Reset();
    }
    Evaluator.SetAggregate(false);
  } catch (const std::exception& E) {
    return String("evaluating raised ") + E.what();
  }
  return "";
}

}  // namespace ReportFuzzing
