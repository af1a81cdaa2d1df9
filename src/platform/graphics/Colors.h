#pragma once
// The colours of the class library's Graphics unit: TColor values, the identifiers the text form and the
// inspector show for them, and the conversions between the two. Portable: ColorToRGB, which asks the system
// for the system colours, is in Graphics.h.
//
// A TColor is $00BBGGRR for an RGB colour, $80000000 + index for a system colour (GetSysColor's index),
// $1FFFFFFF for clNone and $20000000 for clDefault. The identifier table is the class library's of the era
// this system was built on: the 16 standard colours, the 25 system colours clScrollBar .. clInfoBk in their
// numeric order, then clNone: 42 names. Later versions added clMoneyGreen, clSkyBlue, clCream, clMedGray and
// more system colours; a form written by such a version gives "Invalid property value" for them, as it
// did then. clDefault has a value but no identifier in that table.
#include <functional>

#include "platform/classes/Objects.h"
#include "platform/rtl/System.h"

using TColor = Integer;  // the C++ values; properties name the type as Named::TColor

inline constexpr TColor clScrollBar = TColor(0x80000000u);
inline constexpr TColor clBackground = TColor(0x80000001u);
inline constexpr TColor clActiveCaption = TColor(0x80000002u);
inline constexpr TColor clInactiveCaption = TColor(0x80000003u);
inline constexpr TColor clMenu = TColor(0x80000004u);
inline constexpr TColor clWindow = TColor(0x80000005u);
inline constexpr TColor clWindowFrame = TColor(0x80000006u);
inline constexpr TColor clMenuText = TColor(0x80000007u);
inline constexpr TColor clWindowText = TColor(0x80000008u);
inline constexpr TColor clCaptionText = TColor(0x80000009u);
inline constexpr TColor clActiveBorder = TColor(0x8000000Au);
inline constexpr TColor clInactiveBorder = TColor(0x8000000Bu);
inline constexpr TColor clAppWorkSpace = TColor(0x8000000Cu);
inline constexpr TColor clHighlight = TColor(0x8000000Du);
inline constexpr TColor clHighlightText = TColor(0x8000000Eu);
inline constexpr TColor clBtnFace = TColor(0x8000000Fu);
inline constexpr TColor clBtnShadow = TColor(0x80000010u);
inline constexpr TColor clGrayText = TColor(0x80000011u);
inline constexpr TColor clBtnText = TColor(0x80000012u);
inline constexpr TColor clInactiveCaptionText = TColor(0x80000013u);
inline constexpr TColor clBtnHighlight = TColor(0x80000014u);
inline constexpr TColor cl3DDkShadow = TColor(0x80000015u);
inline constexpr TColor cl3DLight = TColor(0x80000016u);
inline constexpr TColor clInfoText = TColor(0x80000017u);
inline constexpr TColor clInfoBk = TColor(0x80000018u);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;  // aliases without identifiers of their own
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The identifier of Color ("clRed"); false when the table has none.
bool ColorToIdent(Integer Color, String& Ident);
// The colour of an identifier, in any case; false when the table has none.
bool IdentToColor(const String& Ident, Integer& Color);
// The identifier of Color, else its value as '$' and eight hexadecimal digits ("$00FF8000").
String ColorToString(TColor Color);
// The colour of an identifier or of a number (decimal or '$' hexadecimal); EConvertError "'%s' is not a
// valid integer value" for anything else.
TColor StringToColor(const String& S);
// Calls Proc with each identifier of the table, in its order.
void GetColorValues(const std::function<void(const String& S)>& Proc);

// Part of the Graphics unit's initialisation: gives the form streaming TColor's identifiers, so that a
// TColor property is written as clRed and read from it (RegisterIntegerConsts). Once is enough; calling
// it again does nothing.
void RegisterColorIdents();
