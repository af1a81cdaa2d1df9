// Real form files whose components are all of the standard classes (the fixtures' dfm-standard folder, and
// the folder CORVANE_STD_DFM_CORPUS names when set): each is read into live components, shown and painted,
// and written back to its own text.
// Built into the data-access tests as well (CORVANE_DATA_FORMS), where the data units run: there it reads
// the forms that hold data-aware classes, which the widgets' tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "ComCtrlsTesting.h"
#include "DeclaredClasses.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrlsAnimate.h"
#include "platform/widgets/ComCtrlsToolBar.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/ScrollBox.h"
#include "platform/widgets/StdCtrls.h"
#ifdef CORVANE_DATA_FORMS
#include "platform/db/DBStartup.h"
#endif

using namespace ComCtrlsTesting;
using namespace WidgetsTesting;

namespace {

#ifdef CORVANE_DATA_FORMS
class RealDataFormsTest : public TComCtrlsFixture {
protected:
  TUnitsStarted DataUnits{DbUnits()};
};
#define CORVANE_REAL_FORMS_SUITE RealDataFormsTest
#else
class RealFormsTest : public TComCtrlsFixture {};
#define CORVANE_REAL_FORMS_SUITE RealFormsTest
#endif

// The classes of the data-access units: a form holding one is read where those units run.
[[maybe_unused]] const std::map<String, String>& DataClasses()
{
  static const std::map<String, String> Classes = DeclaredClassesIn({"src/platform/db"});
  return Classes;
}

// Everything after the root's own properties: its components, as shown they are written again.
String Components(const String& Text)
{
  std::size_t At = Text.find("\n  object ");
  return At == String::npos ? String() : Text.substr(At);
}

// An object of a form's text: its header line, its properties (each with the lines of its value) and its
// children.
struct TTextObject {
  String Header;
  std::vector<String> Properties;
  std::vector<TTextObject> Children;
};

// The object whose header is Lines[At], to its "end"; At is left after it.
TTextObject ParseObject(const std::vector<String>& Lines, std::size_t& At)
{
  TTextObject Object{Lines[At++], {}, {}};
  std::size_t Indent = Object.Header.find_first_not_of(' ');
  auto IndentOf = [](const String& Line) { return Line.find_first_not_of(' '); };
  while (At < Lines.size()) {
    const String& Line = Lines[At];
    if (IndentOf(Line) == Indent && Line.substr(Indent) == "end") {
      ++At;
      break;
    }
    String Word = Line.substr(IndentOf(Line), Line.find(' ', IndentOf(Line)) - IndentOf(Line));
    if (Word == "object" || Word == "inherited" || Word == "inline") {
      Object.Children.push_back(ParseObject(Lines, At));
      continue;
    }
    String Property = Lines[At++];
    while (At < Lines.size() && IndentOf(Lines[At]) > Indent + 2) Property += "\n" + Lines[At++];
    Object.Properties.push_back(Property);
  }
  return Object;
}

TTextObject ParseForm(const String& Text)
{
  std::vector<String> Lines;
  std::istringstream In(Text);
  for (String Line; std::getline(In, Line);)
    if (Line.find_first_not_of(' ') != String::npos) Lines.push_back(Line);  // blank lines say nothing
  std::size_t At = 0;
  return Lines.empty() ? TTextObject{} : ParseObject(Lines, At);
}

// The characters of a string value ('quoted' runs of Windows-1252 bytes, #n, joined by '+' over lines),
// false when Value is no string.
bool DecodeString(const String& Value, WideString& Result)
{
  Result.clear();
  bool Any = false;
  for (std::size_t I = 0; I < Value.size();) {
    char C = Value[I];
    if (C == ' ' || C == '\n' || C == '+') {
      ++I;
    } else if (C == '\'') {
      std::size_t End = I + 1;
      String Bytes;
      for (;; ++End) {
        if (End >= Value.size()) return false;
        if (Value[End] != '\'') {
          Bytes += Value[End];
        } else if (End + 1 < Value.size() && Value[End + 1] == '\'') {
          Bytes += '\'';
          ++End;
        } else {
          break;
        }
      }
      Result += Utf8ToWide(Win1252ToUtf8(Bytes));
      I = End + 1;
      Any = true;
    } else if (C == '#') {
      std::size_t End = Value.find_first_not_of("0123456789", I + 1);
      if (End == I + 1) return false;
      Result += WideChar(std::stoi(Value.substr(I + 1, End - I - 1)));
      I = End == String::npos ? Value.size() : End;
      Any = true;
    } else {
      return false;
    }
  }
  return Any;
}

// How a written form differs from its file where that is no fault: the order of an object's properties
// (the file's designer declares them in another order), the size of a control sized to its text in this
// machine's fonts, and a string's characters written in another notation.
struct TAllowed {
  TComponent* Root = nullptr;
  std::vector<String> Notes;
};

// The component of the object whose header is Header.
TComponent* ComponentOf(const String& Header, TComponent* Root)
{
  String Name = Header.substr(Header.find(' ', Header.find_first_not_of(' ')) + 1);
  Name = Name.substr(0, Name.find(':'));
  return SameText(Name, Root->Name()) ? Root : Root->FindComponent(Name);
}

String NameOf(const String& Property)
{
  std::size_t From = Property.find_first_not_of(' ');
  return Property.substr(From, Property.find(" = ") - From);
}

String ValueOf(const String& Property) { return Property.substr(Property.find(" = ") + 3); }

// The value the text Value gives a property of ordinal type Type, as the reader takes it; none when it
// gives none.
std::optional<Int64> OrdinalOf(PTypeInfo Type, const String& Value)
{
  WideString Text;
  switch (Type->Kind) {
    case tkInteger: {
      Integer Ident = 0;
      Int64 Number = 0;
      if (TIdentToInt Convert = FindIdentToInt(Type); Convert && Convert(Value, Ident)) return Ident;
      if (TryStrToInt64(Value, Number)) return Number;
      return std::nullopt;
    }
    case tkEnumeration: {
      Integer Number = GetEnumValue(Type, Value);
      return Number < 0 ? std::nullopt : std::optional<Int64>(Number);
    }
    case tkSet:
      try {
        return StringToSet(Type, Value);
      } catch (const Exception&) {
        return std::nullopt;
      }
    case tkChar:
    case tkWChar:
      if (DecodeString(Value, Text) && Text.size() == 1) return Text[0];
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The property Line, which the file stores and the writer leaves out, holds its class's default: a new
// component of the class has the value the file gives, and so has the component read from it. The file's
// designer declared no default, or another.
bool StoredDefault(const String& Header, const String& Line, TAllowed& Allowed)
{
  TComponent* Component = ComponentOf(Header, Allowed.Root);
  String Name = NameOf(Line), Value = ValueOf(Line);
  PPropInfo Info = Component && Name.find('.') == String::npos ? GetPropInfo(Component, Name) : nullptr;
  if (!Info) return false;
  std::unique_ptr<TComponent> Fresh(TComponentClass(Component->ClassType()).Create(nullptr));
  PTypeInfo Type = Info->PropType();
  WideString Text;
  bool Same = false;
  if (Type->Kind == tkLString || Type->Kind == tkString || Type->Kind == tkWString) {
    Same = DecodeString(Value, Text) && Utf8ToWide(GetStrProp(Component, Info)) == Text &&
           GetStrProp(Fresh.get(), Info) == GetStrProp(Component, Info);
  } else if (std::optional<Int64> Ordinal = OrdinalOf(Type, Value)) {
    Same = GetOrdProp(Component, Info) == *Ordinal && GetOrdProp(Fresh.get(), Info) == *Ordinal;
  }
  if (Same) Allowed.Notes.push_back(Name + " = " + Value + " stored by the file though the class's default");
  return Same;
}

// The property Line, written where the file has none, has the value a new component of its class has:
// the file's designer left out that default.
bool WrittenDefault(const String& Header, const String& Line, TAllowed& Allowed)
{
  TComponent* Component = ComponentOf(Header, Allowed.Root);
  String Name = NameOf(Line);
  PPropInfo Info = Component && Name.find('.') == String::npos ? GetPropInfo(Component, Name) : nullptr;
  WideString Text;
  if (!Info || DecodeString(ValueOf(Line), Text)) return false;
  std::unique_ptr<TComponent> Fresh(TComponentClass(Component->ClassType()).Create(nullptr));
  if (GetOrdProp(Fresh.get(), Info) != GetOrdProp(Component, Info)) return false;
  Allowed.Notes.push_back(NameOf(Line) + " = " + ValueOf(Line) + " written, which the file's designer leaves out");
  return true;
}

// The property A (of the object Header) written where the file has B: the same but as TAllowed says.
bool SameValue(const String& Header, const String& A, const String& B, TAllowed& Allowed)
{
  std::size_t EqA = A.find(" = "), EqB = B.find(" = ");
  if (EqA == String::npos || EqA != EqB || A.compare(0, EqA, B, 0, EqB) != 0) return false;
  String Name = A.substr(A.find_first_not_of(' '), EqA - A.find_first_not_of(' '));
  String ValueA = A.substr(EqA + 3), ValueB = B.substr(EqB + 3);
  WideString TextA, TextB;
  if (DecodeString(ValueA, TextA) && DecodeString(ValueB, TextB) && TextA == TextB) {
    Allowed.Notes.push_back(Name + " in another notation");
    return true;
  }
  // A real: the older notation's digits (or a whole number), the later one's 18 decimals.
  static const TFormatSettings Dot;
  Extended RealA = 0, RealB = 0;
  if (TryStrToFloat(ValueA, RealA, Dot) && TryStrToFloat(ValueB, RealB, Dot) && RealA == RealB) {
    Allowed.Notes.push_back(Name + " = " + ValueB + " in the later notation");
    return true;
  }
  TComponent* Component = ComponentOf(Header, Allowed.Root);
  String ObjectName = Component ? Component->Name() : String();
  auto* Control = dynamic_cast<TControl*>(Component);
  if (!Control) return false;
  const Integer Written = StrToIntDef(ValueA, -1), Stored = StrToIntDef(ValueB, -1);
  // A form whose frame here is thinner than its designer's grows to the smallest size it allows.
  const TSizeConstraints& Limits = *Control->Constraints();
  if ((Name == "ClientHeight" && Written > Stored && Control->Height() == Limits.MinHeight()) ||
      (Name == "ClientWidth" && Written > Stored && Control->Width() == Limits.MinWidth())) {
    Allowed.Notes.push_back(Name + " grown to the form's smallest size, its frame here being thinner");
    return true;
  }
  // A combo box's height is the one the system gives its window here.
  if (Name == "Height" && Control->ControlStyle().Contains(csFixedHeight) && std::abs(Written - Stored) <= 4) {
    Allowed.Notes.push_back(ObjectName + ".Height given by this machine's system");
    return true;
  }
  // A control sized to its text measures it in this machine's fonts.
  if ((Name != "Width" && Name != "Height") || !GetPropInfo(Component, "AutoSize") ||
      GetOrdProp(Component, "AutoSize") == 0 || std::abs(Written - Stored) > std::max(4, Stored / 8))
    return false;
  Allowed.Notes.push_back(ObjectName + "." + Name + " sized to this machine's font");
  return true;
}

// Whether A (written) and B (the file) hold the same objects with the same properties but as TAllowed says.
bool SameAsAllowed(const TTextObject& A, const TTextObject& B, TAllowed& Allowed)
{
  if (A.Header != B.Header || A.Children.size() != B.Children.size()) return false;
  std::vector<String> OnlyA, OnlyB;
  for (const String& P : A.Properties)
    if (std::find(B.Properties.begin(), B.Properties.end(), P) == B.Properties.end()) OnlyA.push_back(P);
  for (const String& P : B.Properties)
    if (std::find(A.Properties.begin(), A.Properties.end(), P) == A.Properties.end()) OnlyB.push_back(P);
  // An aligned control in a client area of another size here (the window frame's): its own bounds are
  // the file's, written as the explicit ones.
  auto* Control = dynamic_cast<TControl*>(ComponentOf(A.Header, Allowed.Root));
  for (std::size_t I = 0; I < OnlyA.size();) {
    String Name = NameOf(OnlyA[I]);
    if (!Name.starts_with("Explicit") || !Control || Control->Align() == alNone) {
      ++I;
      continue;
    }
    auto Dimension = [&](const std::vector<String>& Lines, bool SameValue) {
      return std::find_if(Lines.begin(), Lines.end(), [&](const String& L) {
        return NameOf(L) == Name.substr(8) && (ValueOf(L) == ValueOf(OnlyA[I])) == SameValue;
      });
    };
    auto InFile = Dimension(OnlyB, true);
    auto Written = Dimension(OnlyA, false);
    if (InFile != OnlyB.end() && Written != OnlyA.end()) {
      Allowed.Notes.push_back(Control->Name() + " aligned in a client area of this machine's size");
      OnlyB.erase(InFile);
      std::size_t W = std::size_t(Written - OnlyA.begin());
      OnlyA.erase(OnlyA.begin() + std::ptrdiff_t(std::max(I, W)));
      OnlyA.erase(OnlyA.begin() + std::ptrdiff_t(std::min(I, W)));
      I = 0;
      continue;
    }
    ++I;
  }
  // Values the file stores at what is this class library's default.
  for (std::size_t I = 0; I < OnlyB.size();) {
    bool Named = std::any_of(OnlyA.begin(), OnlyA.end(), [&](const String& L) { return NameOf(L) == NameOf(OnlyB[I]); });
    if (!Named && StoredDefault(A.Header, OnlyB[I], Allowed)) OnlyB.erase(OnlyB.begin() + std::ptrdiff_t(I));
    else ++I;
  }
  for (std::size_t I = 0; I < OnlyA.size();) {
    bool Named = std::any_of(OnlyB.begin(), OnlyB.end(), [&](const String& L) { return NameOf(L) == NameOf(OnlyA[I]); });
    if (!Named && WrittenDefault(A.Header, OnlyA[I], Allowed)) OnlyA.erase(OnlyA.begin() + std::ptrdiff_t(I));
    else ++I;
  }
  if (OnlyA.size() != OnlyB.size()) return false;
  std::sort(OnlyA.begin(), OnlyA.end());  // by name, so that the same property's lines meet
  std::sort(OnlyB.begin(), OnlyB.end());
  for (std::size_t I = 0; I < OnlyA.size(); ++I)
    if (!SameValue(A.Header, OnlyA[I], OnlyB[I], Allowed)) return false;
  if (OnlyA.empty() && A.Properties != B.Properties)
    Allowed.Notes.push_back("the properties of " + A.Header.substr(A.Header.find_first_not_of(' ')) +
                            " in the class library's order");
  for (std::size_t I = 0; I < A.Children.size(); ++I)
    if (!SameAsAllowed(A.Children[I], B.Children[I], Allowed)) return false;
  return true;
}

// '' when Written is Source, or differs from it only as Allowed says (noted there); else where it differs.
String Compare(const String& Written, const String& Source, TAllowed& Allowed)
{
  if (Written == Source) return {};
  TAllowed Trial{Allowed.Root, {}};
  if (SameAsAllowed(ParseForm(Written), ParseForm(Source), Trial)) {
    Allowed.Notes.insert(Allowed.Notes.end(), Trial.Notes.begin(), Trial.Notes.end());
    return {};
  }
  return FirstDifference(Written, Source);
}

// Whether a graphic control has nothing to show by its nature: an empty image, a paint box (it paints only
// through its OnPaint, and a form read here has no code), a transparent label without caption, a spacer
// bevel, a shape with neither pen nor brush, a tool button (its tool bar draws it).
bool PaintsNothingByNature(TControl* Control)
{
  if (auto* Image = dynamic_cast<TImage*>(Control)) return !Image->Picture()->Graphic() || Image->Picture()->Graphic()->Empty();
  if (auto* Label = dynamic_cast<TCustomLabel*>(Control)) return Label->Transparent() && GetStrProp(Label, "Caption").empty();
  if (auto* Bevel = dynamic_cast<TBevel*>(Control)) return Bevel->Shape() == bsSpacer;
  if (auto* Shape = dynamic_cast<TShape*>(Control))
    return Shape->Brush()->Style() == bsClear && Shape->Pen()->Style() == psClear;
  return dynamic_cast<TPaintBox*>(Control) || dynamic_cast<TToolButton*>(Control);
}

// A colour no control paints with, as a brush and as a 32-bit pixel.
constexpr COLORREF Unpainted = RGB(1, 2, 3);
constexpr Cardinal UnpaintedPixel = 0x010203;

// Whether the graphic control Control paints a pixel into a bitmap of its size that it finds filled with a
// colour no control uses.
bool PaintsOwnPixels(TControl* Control)
{
  TBitmap Image;
  Image.SetPixelFormat(pf32bit);
  Image.SetSize(Control->Width(), Control->Height());
  HDC DC = Image.Canvas()->Handle();
  HBRUSH Brush = CreateSolidBrush(Unpainted);
  RECT All{0, 0, Control->Width(), Control->Height()};
  FillRect(DC, &All, Brush);
  DeleteObject(Brush);
  Control->Perform(WM_PAINT, WPARAM(DC), 0);
  GdiFlush();
  for (Integer Y = 0; Y < Image.Height(); ++Y) {
    auto* Row = static_cast<const Cardinal*>(Image.ScanLine(Y));
    for (Integer X = 0; X < Image.Width(); ++X)
      if ((Row[X] & 0xFFFFFF) != UnpaintedPixel) return true;
  }
  return false;
}

// The pixels of Bounds (screen coordinates) as the window Top and its children show them, rows from the top:
// read from the window's own surface, which holds what was painted at once.
std::vector<Cardinal> ShownPixels(HWND Top, const RECT& Bounds)
{
  RECT Window{};
  GetWindowRect(Top, &Window);
  TBitmap Image;
  Image.SetPixelFormat(pf32bit);
  Image.SetSize(Bounds.right - Bounds.left, Bounds.bottom - Bounds.top);
  HDC DC = GetWindowDC(Top);
  BitBlt(Image.Canvas()->Handle(), 0, 0, Image.Width(), Image.Height(), DC, Bounds.left - Window.left,
         Bounds.top - Window.top, SRCCOPY);
  ReleaseDC(Top, DC);
  std::vector<Cardinal> Pixels;
  for (Integer Y = 0; Y < Image.Height(); ++Y) {
    auto* Row = static_cast<const Cardinal*>(Image.ScanLine(Y));
    Pixels.insert(Pixels.end(), Row, Row + Image.Width());
  }
  return Pixels;
}

// Whether the windowed control Control shows pixels of its own: where it is seen (not under its children
// or siblings), its form looks otherwise once its window is hidden. A bare container may show only its
// parent's colour. None of it seen is no fault.
bool ShowsOwnPixels(TWinControl* Control, String& Note)
{
  HWND Wnd = Control->Handle(), Top = GetAncestor(Wnd, GA_ROOT);
  RECT Bounds{}, Form{};
  GetWindowRect(Wnd, &Bounds);
  GetWindowRect(Top, &Form);
  IntersectRect(&Bounds, &Bounds, &Form);
  if (IsRectEmpty(&Bounds)) return true;
  HRGN Seen = CreateRectRgn(0, 0, 0, 0);
  HDC DC = GetDCEx(Wnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS);
  GetRandomRgn(DC, Seen, SYSRGN);  // in screen coordinates
  ReleaseDC(Wnd, DC);
  std::vector<Cardinal> Shown = ShownPixels(Top, Bounds);
  ShowWindow(Wnd, SW_HIDE);
  UpdateWindow(GetParent(Wnd));
  std::vector<Cardinal> Hidden = ShownPixels(Top, Bounds);
  ShowWindow(Wnd, SW_SHOWNA);
  RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::vector<size_t> Where;  // the pixels seen
  const Integer W = Bounds.right - Bounds.left;
  for (Integer Y = Bounds.top; Y < Bounds.bottom; ++Y)
    for (Integer X = Bounds.left; X < Bounds.right; ++X)
      if (PtInRegion(Seen, X, Y)) Where.push_back(size_t(Y - Bounds.top) * size_t(W) + size_t(X - Bounds.left));
  DeleteObject(Seen);
  if (Where.empty() || std::any_of(Where.begin(), Where.end(), [&](size_t At) {
        return (Shown[At] & 0xFFFFFF) != (Hidden[At] & 0xFFFFFF);
      }))
    return true;
  if (Control->ControlStyle().Contains(csAcceptsControls)) {
    Note = Control->Name() + " shows only its parent's colour";
    return true;
  }
  // Without text its own colour may be all it has to show, the same as behind it.
  if (!GetPropInfo(Control, "Color")) return false;
  const Cardinal Rgb = Cardinal(ColorToRGB(TColor(GetOrdProp(Control, "Color"))));
  const Cardinal Pixel = (Rgb & 0xFF) << 16 | (Rgb & 0xFF00) | (Rgb >> 16 & 0xFF);
  if (std::all_of(Where.begin(), Where.end(), [&](size_t At) { return (Shown[At] & 0xFFFFFF) == Pixel; })) {
    Note = Control->Name() + " shows only its own colour, the same as behind it";
    return true;
  }
  if (auto* Animation = dynamic_cast<TAnimate*>(Control); Animation && !Animation->Open()) {
    Note = Control->Name() + " has no clip to show here";
    return true;
  }
  return false;
}

// '' when each control of Parent shown painted something of its own inside its bounds, else the first that
// did not. Notes gets the bare containers.
String PaintFault(TWinControl* Parent, std::vector<String>& Notes)
{
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Control = Parent->Controls(I);
    // A part a control makes for itself (a grid's editor) has no name: its control paints it.
    if (!Control->Visible() || Control->Name().empty() || Control->Width() <= 0 || Control->Height() <= 0) continue;
    auto* Windowed = dynamic_cast<TWinControl*>(Control);
    if (Windowed) {
      if (!Windowed->Showing()) continue;
      String Note;
      if (!ShowsOwnPixels(Windowed, Note)) return Control->Name() + ": " + Control->ClassName() + " shows nothing of its own";
      if (!Note.empty()) Notes.push_back(Note);
      if (String Fault = PaintFault(Windowed, Notes); !Fault.empty()) return Fault;
    } else if (!PaintsNothingByNature(Control) && !PaintsOwnPixels(Control)) {
      return Control->Name() + ": " + Control->ClassName() + " paints nothing";
    }
  }
  return {};
}

// Reads Source into a plain root of RootClass answering as the file's own root class, writes it back,
// shows and paints it (a frame on a form of its own) and writes it again: '' when all went well, else
// what went wrong. Notes gets the differences allowed.
String ReadShowAndWrite(const String& Source, TClass RootClass, std::vector<String>& Notes)
{
  const char* Stage = "reading";
  try {
    String RootClassName = ObjectClasses(Source).front();
    std::unique_ptr<TMetaClass> Own;
    if (!SameText(RootClassName, RootClass->ClassName())) Own = CopyClass(RootClass, RootClassName);
    std::unique_ptr<TForm> Host;  // freed after the root, which leaves it first
    // An MDI child stands in a frame, as in its program (without one it cannot be made).
    std::unique_ptr<TForm> Frame;
    if (Source.substr(0, Source.find("\n  object ")).find("FormStyle = fsMDIChild") != String::npos) {
      Frame.reset(new TForm(nullptr));
      Frame->SetFormStyle(fsMDIForm);
      Frame->SetBounds(0, 0, 1000, 740);
      Frame->HandleNeeded();
    }
    std::unique_ptr<TComponent> Root(TComponentClass(RootClass).Create(nullptr));
    if (Own) Root->SetClassType(Own.get());
    auto* Form = dynamic_cast<TCustomForm*>(Root.get());
    if (Form) Form->SetScaled(false);  // laid out as it was made, whatever the screen
    TFormText Text;
    TCaughtErrors Errors;
    Text.Read(Source, Root.get());
    // A frame stands on a form of its own, as it does in a designer: its controls' windows need a parent.
    if (!Form) {
      Host.reset(new TForm(nullptr));
      Host->SetBounds(20, 20, 800, 600);
      static_cast<TControl*>(Root.get())->SetParent(Host.get());
    }
    // Scaled again unless the file says otherwise: it then says the resolution of the layout it read.
    bool SaysUnscaled = Source.substr(0, Source.find("\n  object ")).find("\n  Scaled = False\n") != String::npos;
    if (Form && !SaysUnscaled) Form->SetScaled(true);
    Stage = "writing";
    TAllowed Allowed{Root.get(), {}};
    String Written = Unix(Text.Write(Root.get()));
    // A form that showed itself as it was read (Visible) stands where its Position put it.
    auto Placed = [&](const String& Text) {
      return Form && Form->Visible() ? Text.substr(0, Text.find('\n') + 1) + Components(Text) : Text;
    };
    if (String Difference = Compare(Placed(Written), Placed(Source), Allowed); !Difference.empty())
      return "written back differs:\n" + Difference;

    Stage = "showing";
    TCustomForm* Shown = Form ? Form : Host.get();
    Shown->Show();
    Shown->Update();
    Pump(30);
    Shown->Repaint();
    Pump(30);
    Stage = "writing after showing";
    String After = Unix(Text.Write(Root.get()));
    Stage = "painting";
    std::vector<String> PaintNotes;
    String PaintProblem = PaintFault(Shown, PaintNotes);
    if (Shown->FormStyle() != fsMDIChild) Shown->Hide();  // an MDI child cannot hide; it goes with its frame
    if (!PaintProblem.empty()) return "shown, " + PaintProblem;
    if (!Errors.Messages.empty()) return "showing raised " + Errors.Messages.front();
    // The form's own place may have changed (Position); its components stay where they were.
    After = After.substr(0, After.find('\n') + 1) + Components(After);
    if (String Difference = Compare(After, Source.substr(0, Source.find('\n') + 1) + Components(Source), Allowed);
        !Difference.empty())
      return "shown, its components write back differently:\n" + Difference;
    Allowed.Notes.insert(Allowed.Notes.end(), PaintNotes.begin(), PaintNotes.end());
    std::sort(Allowed.Notes.begin(), Allowed.Notes.end());
    Allowed.Notes.erase(std::unique(Allowed.Notes.begin(), Allowed.Notes.end()), Allowed.Notes.end());
    Notes = Allowed.Notes;
    return {};
  } catch (const Exception& E) {
    return Stage + String(" raised ") + E.ClassName() + ": " + E.Message();
  }
}

// A folder of form files the test reads, and for the project's own folders the forms it must skip, each
// with the classes it lacks (a corpus folder's skips are checked by class instead).
struct TCorpusFolder {
  std::filesystem::path Path;
  std::optional<std::vector<String>> Skips;
};

// The fixtures' folders, and CORVANE_STD_DFM_CORPUS's when set.
std::vector<TCorpusFolder> CorpusFolders()
{
#ifdef CORVANE_DATA_FORMS
  std::vector<TCorpusFolder> Folders{{SourcePath("tests/platform/classes/dfm/dfm-standard"), std::vector<String>{}}};
#else
  std::vector<TCorpusFolder> Folders{
      {SourcePath("tests/platform/classes/dfm/dfm-standard"),
       std::vector<String>{"jvcl_examples_JvDBExplorer_EDITPICT.DFM (TDBImage, TDBNavigator, TDataSource)",
                           "jvcl_examples_JvInterpreterDemos_JvInterpreterTest_samples_project1_Unit3.dfm (TDBGrid)"}},
  };
#endif
  if (const char* Extra = std::getenv("CORVANE_STD_DFM_CORPUS"); Extra && *Extra)
    Folders.push_back({ProgramPath(Extra), std::nullopt});
  return Folders;
}

TEST_F(CORVANE_REAL_FORMS_SUITE, StandardFormFilesReadShowAndWriteBack)
{
  int Passed = 0, Failed = 0, Total = 0;
  std::vector<String> Skipped, Allowed;
  for (const TCorpusFolder& Folder : CorpusFolders()) {
    ASSERT_TRUE(std::filesystem::is_directory(Folder.Path)) << Folder.Path.string();
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path))
      if (SameText(Entry.path().extension().string(), ".dfm")) Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    std::vector<String> FolderSkips;
    for (const auto& File : Files) {
      String Name = File.filename().string(), Source = FormFileText(File);
      std::vector<String> Classes = ObjectClasses(Source);
#ifdef CORVANE_DATA_FORMS
      if (std::none_of(Classes.begin(), Classes.end(), [](const String& C) { return DataClasses().count(C) > 0; }))
        continue;  // the widgets' tests read it
      auto OfThisLibrary = [](const String& C) { return DeclaredClasses().count(C) + DataClasses().count(C) > 0; };
#else
      auto OfThisLibrary = [](const String& C) { return DeclaredClasses().count(C) > 0; };
#endif
      ++Total;
      if (Classes.empty()) {
        ++Failed;
        ADD_FAILURE() << Name << ": no form in it";
        continue;
      }
      // Only a class foreign to this class library may keep a form from loading: one of its own that is
      // not found has lost its registration.
      std::set<String> Missing, Unregistered;
      for (std::size_t I = 1; I < Classes.size(); ++I)
        if (!GetClass(Classes[I])) (OfThisLibrary(Classes[I]) ? Unregistered : Missing).insert(Classes[I]);
      auto Listed = [](const std::set<String>& Names) {
        String List;
        for (const String& Class : Names) List += (List.empty() ? "" : ", ") + Class;
        return List;
      };
      if (!Unregistered.empty()) {
        ++Failed;
        ADD_FAILURE() << Name << ": classes of this library not registered: " << Listed(Unregistered);
        continue;
      }
      if (!Missing.empty()) {
        FolderSkips.push_back(Name + " (" + Listed(Missing) + ")");
        continue;
      }
      // The root's class is the program's own: a form, or else (a root a form cannot take) a frame.
      String Failure;
      std::vector<String> Notes;
      for (TClass RootClass : {TForm::StaticClass(), TFrame::StaticClass()}) {
        String Result = ReadShowAndWrite(Source, RootClass, Notes);
        if (Result.empty() || Failure.empty()) Failure = Result;
        if (Result.empty()) break;
      }
      if (!Failure.empty()) {
        ++Failed;
        ADD_FAILURE() << Name << ": " << Failure;
        continue;
      }
      ++Passed;
      for (const String& Note : Notes) Allowed.push_back(Name + ": " + Note);
    }
    if (Folder.Skips) {
      EXPECT_EQ(FolderSkips, *Folder.Skips) << Folder.Path.string();
    }
    Skipped.insert(Skipped.end(), FolderSkips.begin(), FolderSkips.end());
  }
  String Report = IntToStr(Total) + " forms: " + IntToStr(Passed) + " read, shown, painted and written back, " +
                  IntToStr(Int64(Skipped.size())) + " skipped for classes outside this class library, " +
                  IntToStr(Failed) + " failed";
  if (!Allowed.empty()) {
    Report += "; written back with:";
    for (const String& Line : Allowed) Report += "\n  " + Line;
  }
  if (!Skipped.empty()) {
    Report += "\nskipped:";
    for (const String& Line : Skipped) Report += "\n  " + Line;
  }
  std::printf("%s\n", Report.c_str());
}

}  // namespace

#ifndef CORVANE_DATA_FORMS
namespace {

// Controls that paint nothing of their own, a graphic one and one with a window (which leaves even its
// background alone).
class TBlankGraphic : public TGraphicControl {
  CORVANE_CLASS(TBlankGraphic, TGraphicControl, "RealFormsTest")
public:
  using TGraphicControl::TGraphicControl;
};

class TBlankWindow : public TCustomControl {
  CORVANE_CLASS(TBlankWindow, TCustomControl, "RealFormsTest")
public:
  using TCustomControl::TCustomControl;
  void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
};

}  // namespace

CORVANE_PUBLISHED(TBlankGraphic, C) {}
CORVANE_PUBLISHED(TBlankWindow, C) { C.Message(WM_ERASEBKGND, &TBlankWindow::WMEraseBkgnd); }

namespace {

// The check of the real forms' painting names a control that paints nothing of its own.
TEST_F(RealFormsTest, ThePaintCheckNamesAControlThatPaintsNothing)
{
  TForm* Form = NewForm(300, 200);
  auto* Label = new TLabel(Form);
  Label->SetName("Shown");
  Label->SetParent(Form);
  auto* Blank = new TBlankGraphic(Form);
  Blank->SetName("Blank");
  Blank->SetBounds(10, 40, 60, 30);
  Blank->SetParent(Form);
  Form->Show();
  Pump(30);
  std::vector<String> Notes;
  EXPECT_EQ(PaintFault(Form, Notes), "Blank: TBlankGraphic paints nothing");
  delete Blank;
  auto* Window = new TBlankWindow(Form);
  Window->SetName("Window");
  Window->SetBounds(100, 40, 60, 30);
  Window->SetParent(Form);
  Pump(30);
  EXPECT_EQ(PaintFault(Form, Notes), "Window: TBlankWindow shows nothing of its own");
  delete Window;
  EXPECT_EQ(PaintFault(Form, Notes), "");
  Form->Hide();
}

// Anchors keep a control's distances to its parent's edges as the parent is resized; a layout's design size
// is what they were measured against when it was read; the size constraints bound the size.
TEST_F(RealFormsTest, AnchorsDesignSizeAndConstraintsPlaceTheControls)
{
  const String Source = "object Form1: TForm\n"
                        "  Left = 0\n  Top = 0\n  AutoScroll = False\n  ClientHeight = 200\n  ClientWidth = 300\n"
                        "  Constraints.MinWidth = 200\n"
                        "  object Panel1: TPanel\n"
                        "    Left = 0\n    Top = 150\n    Width = 300\n    Height = 50\n    Align = alBottom\n"
                        "    TabOrder = 0\n"
                        "    DesignSize = (\n      200\n      50)\n"
                        "    object Ok: TButton\n"
                        "      Left = 110\n      Top = 10\n      Width = 80\n      Height = 25\n"
                        "      Anchors = [akTop, akRight]\n      TabOrder = 0\n    end\n  end\n"
                        "  object Title: TEdit\n"
                        "    Left = 10\n    Top = 10\n    Width = 280\n    Height = 21\n"
                        "    Anchors = [akLeft, akTop, akRight]\n    TabOrder = 1\n  end\n"
                        "end\n";
  TForm Form(nullptr);
  TFormText Text;
  Text.Read(Source, &Form);
  auto* Ok = dynamic_cast<TControl*>(Form.FindComponent("Ok"));
  auto* Edit = dynamic_cast<TControl*>(Form.FindComponent("Title"));
  ASSERT_TRUE(Ok && Edit);
  EXPECT_EQ(Ok->Anchors(), (TAnchors{akTop, akRight}));
  Form.Show();
  Pump(30);
  // Laid out at a panel 200 wide, the button keeps its 10 pixels to the right edge of the real one.
  EXPECT_EQ(Ok->Left(), 210);
  EXPECT_EQ(Edit->Width(), 280);
  Form.SetClientWidth(400);
  Pump(30);
  EXPECT_EQ(Ok->Left(), 310);
  EXPECT_EQ(Edit->Left(), 10);
  EXPECT_EQ(Edit->Width(), 380);
  EXPECT_EQ(Edit->ExplicitBounds().Width(), 280);  // its own width, before the form stretched it
  Form.SetWidth(50);
  EXPECT_EQ(Form.Width(), 200);
  EXPECT_THROW(Form.Constraints()->SetMaxWidth(-1), EInvalidOperation);
  Form.Hide();
}

}  // namespace
#endif
