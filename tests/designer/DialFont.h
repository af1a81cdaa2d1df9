/*
 * Asks the OLE object inside a holder for its font property and copies what the returned IFont
 * reports into a plain struct, so a test can compare the values after the interface is released.
 */
#pragma once
// The font a hosted sample dial holds, as its IFont tells it. Windows only.
#include <gtest/gtest.h>

#include "designer/ocax.h"
#include "platform/ole/AxCtrls.h"
#include "platform/ole/ComObj.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

struct TDialFont {
  String Name;
  Integer Points = 0;  // Wine reports the size of the font it made: 14 points is 14.25
  bool Bold = false, Italic = false, Underline = false, Strike = false;
};

inline TDialFont FontOf(TOCOLEControl* Holder)
{
  constexpr DISPID DispFont = -512;
  TDialFont State;
  const Variant V = DispatchInvoke(Holder->GetOleObject(), DispFont, DISPATCH_PROPERTYGET, {});
  IFont* F = nullptr;
  auto* Unknown = reinterpret_cast<IUnknown*>(VarToInterface(V));
  if (!Unknown || FAILED(Unknown->QueryInterface(IID_IFont, reinterpret_cast<void**>(&F)))) {
    ADD_FAILURE() << "the dial has no font";
    return State;
  }
  BSTR Name = nullptr;
  CY Size{};
  BOOL Bold = FALSE, Italic = FALSE, Underline = FALSE, Strike = FALSE;
  F->get_Name(&Name);
  F->get_Size(&Size);
  F->get_Bold(&Bold);
  F->get_Italic(&Italic);
  F->get_Underline(&Underline);
  F->get_Strikethrough(&Strike);
  F->Release();
  State.Name = Name ? FromWide(Name) : String();
  // The caller owns the BSTR; SysFreeString accepts null.
  SysFreeString(Name);
  // CY counts ten-thousandths, so adding 5000 rounds to the nearest point: 14.25 is 142500, plus
  // 5000 is 147500, which gives 14.
  State.Points = Integer((Size.int64 + 5000) / 10000);
  State.Bold = Bold;
  State.Italic = Italic;
  State.Underline = Underline;
  State.Strike = Strike;
  return State;
}
