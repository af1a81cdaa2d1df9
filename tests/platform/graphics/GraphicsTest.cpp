/*
 * Checks fonts, pens and brushes against real GDI: which handles they share, when they report
 * changes, which GDI objects they make, and how they are written to and read from form text. Most
 * tests set a tool's properties, ask for its Handle and then query GDI about that handle, so the
 * tool's data and the system's view of it are compared. The font tests select a font into a memory
 * DC and compare what is measured there. The streaming test puts one tool of each kind into a
 * component and sends it through the binary and text form formats in both directions. Handles are
 * shared between tools with equal data, so a handle check depends on which other tools are alive
 * at that moment.
 */
#include "platform/win/WinApi.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Components.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

namespace {
// Counts a tool's OnChange calls.
class TChangeCounter : public TObject {
  CORVANE_CLASS(TChangeCounter, TObject, "GraphicsTest")
public:
  // The sender is ignored, so one counter can serve several tools and its count runs on across
  // them.
  void Changed(TObject*) { ++Count; }
  int Count = 0;
};

// How a DC renders Font: its metrics and the widths of a sample text, which tell faces apart.
struct TResolved {
  TEXTMETRICW Metric{};
  std::vector<INT> Widths;  // of "iW0 .mMjf"
  String Face;              // the face the DC selected (GetTextFace)
  SIZE Extent{};            // of the sample text
};

// Selects the font into a screen-compatible memory DC and copies out everything measured. The
// result holds no handle, so it stays usable after the font is gone.
TResolved Resolve(TFont& Font)
{
  TResolved R;
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font.Handle());
  GetTextMetricsW(DC, &R.Metric);
  const std::wstring Sample = L"iW0 .mMjf";
  for (wchar_t C : Sample) {
    INT Width = 0;
    // First and last character are the same, so the call writes exactly one width, and Widths[I]
    // belongs to Sample[I].
    GetCharWidth32W(DC, C, C, &Width);
    R.Widths.push_back(Width);
  }
  wchar_t Face[LF_FACESIZE] = {};
  GetTextFaceW(DC, LF_FACESIZE, Face);
  R.Face = FromWide(Face);
  GetTextExtentPoint32W(DC, Sample.c_str(), int(Sample.size()), &R.Extent);
  // The font's handle belongs to the font, possibly shared with others. It must leave the DC
  // first, because GDI does not delete an object that is still selected somewhere.
  SelectObject(DC, Old);
  DeleteDC(DC);
  return R;
}

// Resolve of a font named Name at Height.
TResolved ResolveFace(const String& Name, Integer Height)
{
  // The font dies on return, which is fine because TResolved carries only copied measurements.
  TFont Font;
  Font.SetName(Name);
  Font.SetHeight(Height);
  return Resolve(Font);
}

// A component with the tools a shape control publishes.
class TToolHolder : public TComponent {
  CORVANE_CLASS(TToolHolder, TComponent, "GraphicsTest")
public:
  explicit TToolHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TFont* Font() const { return FFont.get(); }
  // Setters copy the values into the holder's own tool and do not keep the pointer. The caller
  // still owns Value, and a pointer obtained earlier from Font() remains valid.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }

private:
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
  std::unique_ptr<TBrush> FBrush = std::make_unique<TBrush>();
};

// Goes through the binary form format, since text is made by converting a binary component stream.
String ToText(TComponent* Root)
{
  TStringStream Binary, Text;
  Binary.WriteComponent(Root);
  // Writing leaves the position at the end; without the rewind the conversion would find nothing
  // to read.
  Binary.SetPosition(0);
  ObjectBinaryToText(Binary, Text);
  return Text.DataString();
}

// The reverse of ToText. It reads into the existing Root, so what Root held before can matter to
// the result.
void FromText(const String& Text, TComponent* Root)
{
  TStringStream Source(Text), Binary;
  ObjectTextToBinary(Source, Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Root);
}

// Keeps the order GetPropList gives, so comparisons with an expected list check the order of the
// names as well as the names.
std::vector<String> PropNames(TClass Class)
{
  std::vector<String> Names;
  for (PPropInfo Info : GetPropList(Class)) Names.push_back(Info->Name);
  return Names;
}
}  // namespace

CORVANE_PUBLISHED(TChangeCounter, C) {}
CORVANE_PUBLISHED(TToolHolder, C)
{
  // The names given here become the prefixes in form text, as in "Brush.Style". Tools are
  // published through getter and setter pairs, and their own published properties supply the part
  // after the dot.
  C.Property("Brush", &TToolHolder::Brush, &TToolHolder::SetBrush);
  C.Property("Font", &TToolHolder::Font, &TToolHolder::SetFont);
  C.Property("Pen", &TToolHolder::Pen, &TToolHolder::SetPen);
}

TEST(GraphicsObjects, EqualToolsShareOneGdiObjectUntilOneChanges)
{
  TChangeCounter Counter;
  TFont A, B;
  A.SetOnChange(Bind<&TChangeCounter::Changed>(&Counter));
  // A and B are both new and hold equal data, so they must give the same handle.
  HFONT Shared = A.Handle();
  EXPECT_EQ(B.Handle(), Shared);

  A.SetStyle({fsBold});
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_NE(A.Handle(), Shared);
  EXPECT_EQ(B.Handle(), Shared);
  A.SetStyle({fsBold});  // the same value: no change
  // Setting the name to itself must be recognised as no change, just like the repeated style
  // above.
  A.SetName(A.Name());
  EXPECT_EQ(Counter.Count, 1);

  // Kept as a bare handle so that GDI can be asked about it after A has moved on. GetObjectType
  // gives 0 for a handle that no longer names an object.
  HFONT Bold = A.Handle();
  A.SetStyle({});  // back to B's data: B's object again, and the bold one is deleted with its last user
  EXPECT_EQ(Counter.Count, 2);
  EXPECT_EQ(A.Handle(), Shared);
  EXPECT_EQ(GetObjectType(Bold), 0u);

  TPen P1, P2;
  P1.SetWidth(3);
  P2.SetWidth(3);
  EXPECT_EQ(P1.Handle(), P2.Handle());
  TBrush B1, B2;
  B1.SetColor(clRed);
  // B1 is already red while B2 still has the default colour, so the handles differ until B2 gets
  // the same colour.
  EXPECT_NE(B1.Handle(), B2.Handle());
  B2.SetColor(clRed);
  EXPECT_EQ(B1.Handle(), B2.Handle());
}

TEST(GraphicsObjects, TheLastUserDeletesTheGdiObject)
{
  // Declared outside the block so that the handle value outlives both pens.
  HPEN Handle;
  {
    auto A = std::make_unique<TPen>();
    // The last check needs every user of the object gone. An unusual colour makes it unlikely that
    // another live pen shares this data and keeps the object in existence.
    A->SetColor(0x123456);
    auto B = std::make_unique<TPen>();
    B->Assign(A.get());
    Handle = A->Handle();
    EXPECT_EQ(B->Handle(), Handle);
    // B still uses the object, so the first owner's end must not delete it.
    A.reset();
    EXPECT_EQ(GetObjectType(Handle), DWORD(OBJ_PEN));
  }
  EXPECT_EQ(GetObjectType(Handle), 0u);
}

TEST(GraphicsObjects, ColourAndModeChangesFireOnChangeOnceAndOnlyWhenDifferent)
{
  TChangeCounter Counter;
  TFont Font;
  Font.SetOnChange(Bind<&TChangeCounter::Changed>(&Counter));
  // This is already a new font's colour, and the height below is set to itself, so only clRed
  // counts.
  Font.SetColor(clWindowText);
  Font.SetColor(clRed);
  Font.SetHeight(Font.Height());
  EXPECT_EQ(Counter.Count, 1);

  TPen Pen;
  Pen.SetOnChange(Bind<&TChangeCounter::Changed>(&Counter));
  // A new pen is already in pmCopy. Only pmXor fires, taking the count that started at 1 from the
  // font to 2; the negative width adds nothing.
  Pen.SetMode(pmCopy);
  Pen.SetMode(pmXor);
  Pen.SetWidth(-1);  // ignored
  EXPECT_EQ(Counter.Count, 2);
  EXPECT_EQ(Pen.Width(), 1);
}

TEST(GraphicsObjects, ToolsMakeTheGdiObjectsTheirDataDescribes)
{
  TPen Pen;
  Pen.SetColor(clBtnFace);
  Pen.SetWidth(4);
  Pen.SetStyle(psInsideFrame);
  LOGPEN LogPen{};
  // GetObjectW returns the number of bytes it stored, so this confirms the handle is a plain pen
  // before the fields are read.
  ASSERT_EQ(GetObjectW(Pen.Handle(), sizeof LogPen, &LogPen), int(sizeof LogPen));
  EXPECT_EQ(LogPen.lopnStyle, UINT(PS_INSIDEFRAME));
  // lopnWidth is a POINT, of which GDI uses only x.
  EXPECT_EQ(LogPen.lopnWidth.x, 4);
  EXPECT_EQ(LogPen.lopnColor, GetSysColor(COLOR_BTNFACE));  // system colours resolved when made

  struct Case {
    TBrushStyle Style;
    UINT LogStyle;
    ULONG_PTR Hatch;
  };
  for (Case C : {Case{bsSolid, BS_SOLID, 0}, Case{bsClear, BS_HOLLOW, 0}, Case{bsHorizontal, BS_HATCHED, HS_HORIZONTAL},
                 Case{bsBDiagonal, BS_HATCHED, HS_BDIAGONAL}, Case{bsDiagCross, BS_HATCHED, HS_DIAGCROSS}}) {
    TBrush Brush;
    Brush.SetColor(clNavy);
    Brush.SetStyle(C.Style);
    LOGBRUSH LogBrush{};
    ASSERT_EQ(GetObjectW(Brush.Handle(), sizeof LogBrush, &LogBrush), int(sizeof LogBrush));
    EXPECT_EQ(LogBrush.lbStyle, C.LogStyle) << int(C.Style);
    // Hatch and colour are compared only for hatched brushes. GDI gives lbHatch no meaning for
    // solid or hollow ones, so the zeros in the table are just fillers.
    if (C.LogStyle == BS_HATCHED) {
      EXPECT_EQ(LogBrush.lbHatch, C.Hatch) << int(C.Style);
      EXPECT_EQ(LogBrush.lbColor, COLORREF(clNavy));
    }
  }

  TFont Font;
  Font.SetName("Courier New");
  Font.SetHeight(-20);
  Font.SetStyle({fsItalic, fsUnderline, fsBold});
  Font.SetCharset(ANSI_CHARSET);
  Font.SetPitch(fpFixed);
  LOGFONTW LogFont{};
  ASSERT_EQ(GetObjectW(Font.Handle(), sizeof LogFont, &LogFont), int(sizeof LogFont));
  EXPECT_EQ(FromWide(LogFont.lfFaceName), "Courier New");
  EXPECT_EQ(LogFont.lfHeight, -20);
  EXPECT_EQ(LogFont.lfWeight, FW_BOLD);
  EXPECT_TRUE(LogFont.lfItalic && LogFont.lfUnderline && !LogFont.lfStrikeOut);
  EXPECT_EQ(LogFont.lfCharSet, ANSI_CHARSET);
  // The two low bits hold the pitch; the mask removes the font family stored in the higher bits.
  EXPECT_EQ(LogFont.lfPitchAndFamily & 3, FIXED_PITCH);
}

TEST(GraphicsObjects, BrushStyleAndColourFollowTheClassLibrarysRules)
{
  TBrush Brush;
  Brush.SetColor(clRed);
  Brush.SetStyle(bsClear);
  EXPECT_EQ(Brush.Color(), clWhite);  // a clear brush is white
  Brush.SetColor(clBlue);
  EXPECT_EQ(Brush.Style(), bsSolid);  // and a colour makes it solid again
  // Only a clear brush turns solid when given a colour. A hatched one keeps its style, as the
  // green cross shows.
  Brush.SetStyle(bsCross);
  Brush.SetColor(clGreen);
  EXPECT_EQ(Brush.Style(), bsCross);
}

TEST(GraphicsObjects, AHandleGivenToAToolIsReadBackAndOwnedByIt)
{
  LOGFONTW Log{};
  Log.lfHeight = -15;
  Log.lfItalic = TRUE;
  Log.lfWeight = FW_BOLD;
  Log.lfCharSet = SYMBOL_CHARSET;
  Log.lfPitchAndFamily = VARIABLE_PITCH;
  wcscpy(Log.lfFaceName, L"Tahoma");
  // Not deleted by the test: SetHandle passes ownership to the font, and a second delete here
  // would hit a handle the font already released.
  HFONT Given = CreateFontIndirectW(&Log);
  {
    TFont Font;
    Font.SetHandle(Given);
    EXPECT_EQ(Font.Handle(), Given);
    EXPECT_EQ(Font.Name(), "Tahoma");
    EXPECT_EQ(Font.Height(), -15);
    EXPECT_EQ(Font.Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(Font.Charset(), SYMBOL_CHARSET);
    EXPECT_EQ(Font.Pitch(), fpVariable);
    // A change leaves the given handle for a font of the new data.
    Font.SetHeight(-16);
    EXPECT_NE(Font.Handle(), Given);
    EXPECT_EQ(Font.Name(), "Tahoma");
  }
  // Checked after the block, so it holds whether the font dropped the handle at the height change
  // or at its own end.
  EXPECT_EQ(GetObjectType(Given), 0u);

  // The brush takes this handle over too, which is why no DeleteObject follows.
  HBRUSH GivenBrush = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  TBrush Brush;
  Brush.SetHandle(GivenBrush);
  EXPECT_EQ(Brush.Style(), bsCross);
  EXPECT_EQ(Brush.Color(), TColor(RGB(1, 2, 3)));
  EXPECT_EQ(Brush.Handle(), GivenBrush);
}

TEST(Fonts, DefaultIsMsSansSerifOfEightPointsAtTheScreensResolution)
{
  TFont Font;
  EXPECT_EQ(Font.Name(), "MS Sans Serif");
  EXPECT_EQ(Font.PixelsPerInch(), ScreenLogPixels());
  // MulDiv rounds to the nearest integer. At 96 pixels per inch, 8 points are 8 * 96 / 72 = 10.67,
  // so the height is -11.
  EXPECT_EQ(Font.Height(), -MulDiv(8, ScreenLogPixels(), 72));
  EXPECT_EQ(Font.Size(), 8);
  EXPECT_EQ(Font.Color(), clWindowText);
  EXPECT_EQ(Font.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(Font.Pitch(), fpDefault);
  EXPECT_TRUE(Font.Style().Empty());
}

TEST(Fonts, SizeAndHeightConvertAtPixelsPerInch)
{
  TFont Font;
  // Fixes the resolution so that the table does not depend on the screen. For example, size 10
  // gives 10 * 96 / 72 = 13.33, hence -13, and size -12 gives the positive height 16.
  Font.SetPixelsPerInch(96);
  struct Case {
    Integer Size, Height;
  };
  for (Case C : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{72, -96}, Case{-12, 16}}) {
    Font.SetSize(C.Size);
    EXPECT_EQ(Font.Height(), C.Height) << C.Size;
  }
  Font.SetHeight(-11);
  EXPECT_EQ(Font.Size(), 8);  // 8.25 points
  // 13 * 72 / 96 = 9.75, which rounds to 10.
  Font.SetHeight(13);         // a cell height: the size is its negation in points
  EXPECT_EQ(Font.Size(), -10);

  // Assigning across resolutions keeps the size in points, not the height in pixels.
  TFont Printer;
  Printer.SetPixelsPerInch(600);
  Font.SetSize(10);
  Printer.Assign(&Font);
  EXPECT_EQ(Printer.Size(), 10);
  // 10 * 600 / 72 = 83.33, hence -83. Copying the source's -13 pixels instead would have left a
  // font of about 2 points.
  EXPECT_EQ(Printer.Height(), -83);
  TFont Screen;
  // Set explicitly so that both fonts have the same resolution on a screen that does not run at
  // 96.
  Screen.SetPixelsPerInch(96);
  Screen.Assign(&Font);
  EXPECT_EQ(Screen.Handle(), Font.Handle());  // same resolution: the very same resource
}

TEST(Fonts, NamesAreLimitedToThirtyOneCharactersAndNeverEmpty)
{
  TFont Font;
  Font.SetName("");
  EXPECT_EQ(Font.Name(), "MS Sans Serif");
  // LOGFONT's face name has room for 32 characters including the terminating null, which leaves
  // 31.
  Font.SetName(String(31, 'x'));
  EXPECT_EQ(Font.Name(), String(31, 'x'));
  Font.SetName(String(40, 'y'));
  EXPECT_EQ(Font.Name(), String(31, 'y'));
  // Has 32 characters, so only the exclamation mark is dropped. The é counts as one character
  // although UTF-8 needs two bytes for it; a cut after 31 bytes would split it.
  Font.SetName(String(30, 'z') + "é!");
  EXPECT_EQ(Font.Name(), String(30, 'z') + "é");
}

TEST(Fonts, FormFaceNamesResolveToTheRightFacesUnderTheTestPrefix)
{
  TResolved SansSerif = ResolveFace("MS Sans Serif", -11);
  EXPECT_EQ(SansSerif.Metric.tmHeight, 13);
  EXPECT_NE(SansSerif.Metric.tmPitchAndFamily & TMPF_VECTOR, TMPF_VECTOR) << "the bitmap face";

  // The TrueType faces of forms render as their metric-compatible replacements, which differ from each
  // other (one of them would be all there is without the replacements).
  const struct {
    const char* Form;
    const char* Replacement;
  } Faces[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  for (const auto& Face : Faces) {
    // Both names are measured at the same height, so equal widths and ascents mean the form's face
    // takes the same space as its replacement.
    TResolved Form = ResolveFace(Face.Form, -16), Replacement = ResolveFace(Face.Replacement, -16);
    EXPECT_EQ(Form.Widths, Replacement.Widths) << Face.Form;
    EXPECT_EQ(Form.Metric.tmAscent, Replacement.Metric.tmAscent) << Face.Form;
  }
  EXPECT_NE(ResolveFace("Arial", -16).Widths, ResolveFace("Times New Roman", -16).Widths);

  TResolved Courier = ResolveFace("Courier New", -16);
  EXPECT_EQ(Courier.Metric.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit set means variable pitch
  // The sample includes both i and W, which differ in width in a proportional face, so equal
  // widths confirm a fixed pitch.
  for (INT Width : Courier.Widths) EXPECT_EQ(Width, Courier.Widths[0]);
  TResolved Arial = ResolveFace("Arial", -16);
  EXPECT_LT(Arial.Widths[0], Arial.Widths[1]);  // i narrower than W

  // Tahoma and MS Sans Serif come from the prefix's Windows fonts, not from a fallback.
  EXPECT_NE(ResolveFace("Tahoma", -16).Widths, Arial.Widths);
  EXPECT_NE(ResolveFace("MS Sans Serif", -16).Widths, Arial.Widths);

  // The prefix's Windows faces are selected under their own names (a missing one would give another
  // face's name) and render text.
  for (const char* Name : {"MS Sans Serif", "Tahoma", "Small Fonts", "System"}) {
    TResolved Face = ResolveFace(Name, -11);
    EXPECT_EQ(Face.Face, Name);
    EXPECT_GT(Face.Extent.cx, 0) << Name;
    EXPECT_GT(Face.Extent.cy, 0) << Name;
  }
}

TEST(Fonts, PublishedPropertiesStreamAsTheClassLibrarysSubProperties)
{
  EXPECT_EQ(PropNames(TFont::StaticClass()),
            (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
  EXPECT_EQ(PropNames(TPen::StaticClass()), (std::vector<String>{"Color", "Mode", "Style", "Width"}));
  EXPECT_EQ(PropNames(TBrush::StaticClass()), (std::vector<String>{"Color", "Style"}));

  TFont Font;
  EXPECT_EQ(GetPropInfo(&Font, "Charset")->PropType()->Name, "TFontCharset");
  EXPECT_EQ(GetPropInfo(&Font, "Color")->PropType()->Name, "TColor");
  EXPECT_EQ(GetPropInfo(&Font, "Name")->PropType()->Name, "TFontName");
  EXPECT_EQ(GetPropInfo(&Font, "Style")->PropType()->Name, "TFontStyles");
  // The streamed type's range ends at 255, the largest value a byte-sized charset can have.
  EXPECT_EQ(GetTypeData(GetPropInfo(&Font, "Charset")->PropType())->MaxValue, 255);
  // Written always: everything but Size (derived from Height) and a default Pitch.
  for (const char* Name : {"Charset", "Color", "Height", "Name", "Pitch", "Style"})
    EXPECT_TRUE(IsStoredProp(&Font, Name)) << Name;
  EXPECT_FALSE(IsStoredProp(&Font, "Size"));
  // Having no default is what gets these written even when they still hold a new font's values.
  for (const char* Name : {"Charset", "Color", "Height", "Style"})
    EXPECT_EQ(GetPropInfo(&Font, Name)->Default, TPropInfo::NoDefault) << Name;
  EXPECT_EQ(GetPropInfo(&Font, "Pitch")->Default, fpDefault);

  // The rest of this part sets values by property name and reads them back through the typed
  // getters, so the published accessors are tested along with the type names.
  SetSetProp(&Font, "Style", "[fsBold,fsStrikeOut]");
  EXPECT_EQ(Font.Style(), (TFontStyles{fsBold, fsStrikeOut}));
  SetEnumProp(&Font, "Pitch", "fpFixed");
  SetStrProp(&Font, "Name", "Arial");
  SetOrdProp(&Font, "Size", 10);
  EXPECT_EQ(Font.Pitch(), fpFixed);
  EXPECT_EQ(Font.Name(), "Arial");
  // Size is not held separately: setting it to 10 moved Height, at whatever resolution the font
  // has.
  EXPECT_EQ(GetOrdProp(&Font, "Height"), -MulDiv(10, Font.PixelsPerInch(), 72));

  TPen Pen;
  EXPECT_EQ(GetPropInfo(&Pen, "Color")->Default, clBlack);
  EXPECT_EQ(GetPropInfo(&Pen, "Mode")->Default, pmCopy);
  EXPECT_EQ(GetPropInfo(&Pen, "Style")->Default, psSolid);
  EXPECT_EQ(GetPropInfo(&Pen, "Width")->Default, 1);
  TBrush Brush;
  EXPECT_EQ(GetPropInfo(&Brush, "Color")->Default, clWhite);
  EXPECT_EQ(GetPropInfo(&Brush, "Style")->Default, bsSolid);
  // A new tool's values are the defaults, so a form writes nothing for them.
  EXPECT_EQ(GetOrdProp(&Pen, "Color"), clBlack);
  EXPECT_EQ(GetOrdProp(&Brush, "Color"), clWhite);
  EXPECT_EQ(GetEnumProp(&Pen, "Mode"), "pmCopy");

  // Asks the class rather than an object, so no canvas or DC is needed.
  EXPECT_EQ(PropNames(TCanvas::StaticClass()), (std::vector<String>{"Brush", "CopyMode", "Font", "Pen"}));
  EXPECT_EQ(GetPropInfo(TCanvas::StaticClass(), "CopyMode")->Default, Integer(SRCCOPY));
  EXPECT_EQ(String(TCanvas::StaticClass()->UnitName()), "Graphics");
}

TEST(GraphicsObjects, AssignCopiesToolsOfTheSameKindOnly)
{
  TFont Source;
  Source.SetColor(clRed);
  Source.SetStyle({fsUnderline});
  TFont Dest;
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Color(), clRed);
  EXPECT_EQ(Dest.Style(), TFontStyles{fsUnderline});

  TPen Pen;
  Pen.SetMode(pmNotXor);
  TPen PenCopy;
  PenCopy.Assign(&Pen);
  EXPECT_EQ(PenCopy.Mode(), pmNotXor);

  // Caught by hand instead of with EXPECT_THROW because the message matters too: it names the
  // source's class first, then the destination's.
  try {
    Pen.Assign(&Source);
    ADD_FAILURE() << "a font assigned to a pen";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TFont to a TPen");
  }
}

TEST(Colors, ColorToRGBResolvesSystemColoursOnly)
{
  EXPECT_EQ(ColorToRGB(clBtnFace), Integer(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clWindowText), Integer(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(ColorToRGB(clInfoBk), Integer(GetSysColor(COLOR_INFOBK)));
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  // clNone is not a system colour, so it comes back unchanged even though it is no RGB value.
  EXPECT_EQ(ColorToRGB(clNone), clNone);
}

TEST(Colors, CharsetIdentifiers)
{
  String Ident;
  ASSERT_TRUE(CharsetToIdent(DEFAULT_CHARSET, Ident));
  EXPECT_EQ(Ident, "DEFAULT_CHARSET");
  ASSERT_TRUE(CharsetToIdent(238, Ident));
  EXPECT_EQ(Ident, "EASTEUROPE_CHARSET");
  // Starts at a value no charset has, so the 204 below must come from the lookup.
  Integer Charset = -1;
  // Lower case is accepted: names are matched without regard to case.
  ASSERT_TRUE(IdentToCharset("russian_charset", Charset));
  EXPECT_EQ(Charset, 204);
  EXPECT_FALSE(CharsetToIdent(3, Ident));
  EXPECT_FALSE(IdentToCharset("LATIN_CHARSET", Charset));
  int Count = 0;
  GetCharsetValues([&](const String&) { ++Count; });
  EXPECT_EQ(Count, 18);
}

TEST(GraphicsStreaming, ToolsStreamAsTheClassLibrarysSubProperties)
{
  // Done before the first conversion, since the expected texts use names such as clWindowText and
  // DEFAULT_CHARSET.
  RegisterGraphicsIdents();
  TToolHolder Holder(nullptr);
  Holder.SetName("Shape1");
  // Makes size 8 a height of -11 on any screen, as the expected text requires.
  Holder.Font()->SetPixelsPerInch(96);
  Holder.Font()->SetSize(8);
  // A new font writes what every form shows; default pens and brushes write nothing.
  EXPECT_EQ(ToText(&Holder), "object Shape1: TToolHolder\r\n"
                             "  Font.Charset = DEFAULT_CHARSET\r\n"
                             "  Font.Color = clWindowText\r\n"
                             "  Font.Height = -11\r\n"
                             "  Font.Name = 'MS Sans Serif'\r\n"
                             "  Font.Style = []\r\n"
                             "end\r\n");

  Holder.Brush()->SetStyle(bsClear);
  Holder.Font()->SetName("Courier New");
  Holder.Font()->SetStyle({fsBold, fsItalic});
  Holder.Font()->SetCharset(RUSSIAN_CHARSET);
  // A colour without a name is written in decimal: 0xC0 * 65536 + 0x80 * 256 = 12615680.
  Holder.Font()->SetColor(0x00C08000);
  Holder.Font()->SetPitch(fpFixed);
  Holder.Pen()->SetColor(clRed);
  Holder.Pen()->SetMode(pmNotXor);
  Holder.Pen()->SetStyle(psDot);
  Holder.Pen()->SetWidth(3);
  const String Text = ToText(&Holder);
  // Brush.Color is absent although the style was changed, because a clear brush is white and white
  // is the default. Pitch now appears, as it is no longer fpDefault.
  EXPECT_EQ(Text, "object Shape1: TToolHolder\r\n"
                  "  Brush.Style = bsClear\r\n"
                  "  Font.Charset = RUSSIAN_CHARSET\r\n"
                  "  Font.Color = 12615680\r\n"
                  "  Font.Height = -11\r\n"
                  "  Font.Name = 'Courier New'\r\n"
                  "  Font.Pitch = fpFixed\r\n"
                  "  Font.Style = [fsBold, fsItalic]\r\n"
                  "  Pen.Color = clRed\r\n"
                  "  Pen.Mode = pmNotXor\r\n"
                  "  Pen.Style = psDot\r\n"
                  "  Pen.Width = 3\r\n"
                  "end\r\n");

  TToolHolder Read(nullptr);
  FromText(Text, &Read);
  EXPECT_EQ(Read.Brush()->Style(), bsClear);
  EXPECT_EQ(Read.Font()->Name(), "Courier New");
  EXPECT_EQ(Read.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(Read.Font()->Charset(), RUSSIAN_CHARSET);
  EXPECT_EQ(Read.Font()->Pitch(), fpFixed);
  EXPECT_EQ(Read.Font()->Color(), 0x00C08000);
  EXPECT_EQ(Read.Pen()->Mode(), pmNotXor);
  EXPECT_EQ(Read.Pen()->Width(), 3);
  // Writing the second holder again compares all stored properties at once, including those not
  // checked singly above.
  EXPECT_EQ(ToText(&Read), Text);
  EXPECT_EQ(Read.Font()->Handle(), Holder.Font()->Handle());  // equal fonts share one object

  // As a fixture form writes them: a charset number without a name, Brush.Color before Brush.Style.
  FromText("object Shape1: TToolHolder\r\n"
           "  Brush.Color = clInfoBk\r\n"
           "  Font.Charset = 3\r\n"
           "  Font.Height = -13\r\n"
           "  Font.Style = [fsUnderline]\r\n"
           "end\r\n",
           &Read);
  // Read still had the clear brush from the first text, so this reading starts from a changed
  // tool. The colour stays clInfoBk itself and is not replaced by its current RGB value.
  EXPECT_EQ(Read.Brush()->Color(), clInfoBk);
  EXPECT_EQ(Read.Brush()->Style(), bsSolid);  // a colour makes the clear brush solid
  EXPECT_EQ(Read.Font()->Charset(), 3);
  // At 96 pixels per inch, -13 * 72 / 96 = -9.75 rounds to -10, so the size is 10.
  EXPECT_EQ(Read.Font()->Size(), -MulDiv(-13, 72, Read.Font()->PixelsPerInch()));
  // The set is replaced as a whole: bold and italic from the first reading are gone.
  EXPECT_EQ(Read.Font()->Style(), TFontStyles{fsUnderline});
}
