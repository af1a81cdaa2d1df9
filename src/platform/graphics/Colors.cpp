/*
 * Converts colour values to names and back by way of one constant table, which also supplies the
 * list of names and the two callbacks given to form streaming. Values without a name travel as
 * numbers instead, so the text conversions cover more colours than the table does. The table is
 * never written to, and only the registration keeps state, a once flag.
 */
#include "platform/graphics/Colors.h"

#include <iterator>
#include <mutex>

#include "platform/classes/Filer.h"
#include "platform/rtl/SysStrings.h"

namespace {
// The order here is the order GetColorValues reports. Each value appears once: clLtGray equals
// clSilver (0xC0C0C0), so it comes out as "clSilver".
const TIdentMapEntry ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
};
// The array takes its length from its entries, so adding or dropping one stops the build until
// this count is changed too.
static_assert(std::size(ColorNames) == 42);
}  // namespace

bool ColorToIdent(Integer Color, String& Ident) { return IntToIdent(Color, Ident, ColorNames); }

bool IdentToColor(const String& Ident, Integer& Color) { return IdentToInt(Ident, Color, ColorNames); }

String ColorToString(TColor Color)
{
  String Result;
  // clDefault has no entry, for example, and becomes "$20000000".
  if (!ColorToIdent(Color, Result)) Result = "$" + IntToHex(Color, 8);
  return Result;
}

TColor StringToColor(const String& S)
{
  Integer Result;
  // Names are tried first; Result has no value until one of the two conversions sets it.
  if (!IdentToColor(S, Result)) Result = StrToInt(S);
  return Result;
}

void GetColorValues(const std::function<void(const String& S)>& Proc)
{
  for (const TIdentMapEntry& Entry : ColorNames) Proc(Entry.Name);
}

void RegisterColorIdents()
{
  static std::once_flag Once;
  // TColor is a mere alias of Integer, so the distinct Named::TColor keeps the names off ordinary
  // Integer properties. Concurrent callers wait here until the first has finished registering.
  std::call_once(Once, [] { RegisterIntegerConsts(TypeInfo<Named::TColor>(), IdentToColor, ColorToIdent); });
}
