#pragma once
// Screenshot tests: a form as the screen shows it, captured once its painting has settled, and compared with
// a reviewed reference image beside the test. A capture is cut into regions, one for each control shown,
// so that a failure names the control that looks otherwise.
//
// A reference is made or refreshed with CORVANE_SHOTS_NEW=1 set: each capture is then written beside its
// reference as <Name>.new.bmp (the test still compares and fails where they differ). Look at it
// (`convert <Name>.new.bmp /tmp/form.png`) and, once it looks right, move it over <Name>.bmp and commit that. A
// failed comparison leaves its capture in the test's working folder (build/windows/tests) and names it.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsTesting.h"

namespace Screenshots {

using namespace WidgetsTesting;

// How far a capture may stray from its reference: a pixel differs when one of its channels is off by more
// than ChannelTolerance (Wine's button highlight is 10 above its face), and each control (the pixels it
// shows itself, not those of the controls on it) may have MaxControlPixels differ, however large it is: fewer
// than a check mark, a radio button's dot or a column of grid text.
constexpr int ChannelTolerance = 8;
constexpr Integer MaxControlPixels = 6;

// A picture as 0x00RRGGBB pixels, rows from the top.
struct TShot {
  Integer Width = 0, Height = 0;
  std::vector<Cardinal> Pixels;

  Cardinal At(Integer X, Integer Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  bool operator==(const TShot&) const = default;
};

inline TShot ShotOf(TBitmap& Bitmap)
{
  Bitmap.SetPixelFormat(pf32bit);
  TShot Shot{Bitmap.Width(), Bitmap.Height(), {}};
  Shot.Pixels.reserve(size_t(Shot.Width) * size_t(Shot.Height));
  for (Integer Y = 0; Y < Shot.Height; ++Y) {
    auto* Row = static_cast<const Cardinal*>(Bitmap.ScanLine(Y));
    for (Integer X = 0; X < Shot.Width; ++X) Shot.Pixels.push_back(Row[X] & 0xFFFFFF);
  }
  return Shot;
}

inline TShot Capture(HWND Wnd)
{
  TBitmap Image;
  CaptureFromScreen(Wnd, Image);
  return ShotOf(Image);
}

// Form as shown once its painting has settled: two captures a while apart that agree, the form in front.
inline TShot SettledCapture(TCustomForm* Form)
{
  TShot Last;
  for (int Attempt = 0; Attempt < 20; ++Attempt) {
    Pump(150);
    if (GetForegroundWindow() != Form->Handle()) {
      SetForegroundWindow(Form->Handle());
      Last = {};
      continue;
    }
    TShot Next = Capture(Form->Handle());
    if (Next == Last) break;
    Last = std::move(Next);
  }
  return Last;
}

// Shot as an 8-bit BMP file with run-length encoded rows (a screen of controls has a few dozen colours in
// long runs); empty when it has more than 256 colours.
inline std::vector<Byte> Rle8File(const TShot& Shot)
{
  std::vector<Cardinal> Table;
  std::unordered_map<Cardinal, Byte> Index;
  for (Cardinal Pixel : Shot.Pixels) {
    if (Index.count(Pixel)) continue;
    if (Table.size() == 256) return {};
    Index[Pixel] = Byte(Table.size());
    Table.push_back(Pixel);
  }
  std::vector<Byte> Data;
  for (Integer Y = Shot.Height - 1; Y >= 0; --Y) {  // bottom-up
    for (Integer X = 0; X < Shot.Width;) {
      Byte Value = Index[Shot.At(X, Y)];
      Integer Run = 1;
      while (X + Run < Shot.Width && Run < 255 && Index[Shot.At(X + Run, Y)] == Value) ++Run;
      Data.insert(Data.end(), {Byte(Run), Value});
      X += Run;
    }
    Data.insert(Data.end(), {0, 0});  // end of line
  }
  Data.insert(Data.end(), {0, 1});  // end of bitmap

  std::vector<Byte> File{'B', 'M'};
  auto U16 = [&](Cardinal V) { File.insert(File.end(), {Byte(V), Byte(V >> 8)}); };
  auto U32 = [&](Cardinal V) {
    U16(V & 0xFFFF);
    U16(V >> 16);
  };
  const Cardinal Offset = 14 + 40 + 4 * Cardinal(Table.size());
  U32(Offset + Cardinal(Data.size()));  // BITMAPFILEHEADER
  U32(0);
  U32(Offset);
  U32(40);  // BITMAPINFOHEADER
  U32(Cardinal(Shot.Width));
  U32(Cardinal(Shot.Height));
  U16(1);  // planes
  U16(8);  // bits a pixel
  U32(1);  // BI_RLE8
  U32(Cardinal(Data.size()));
  U32(3780);  // 96 dots an inch, twice
  U32(3780);
  U32(Cardinal(Table.size()));  // colours used, all of them important
  U32(0);
  // The colour table: a 0x00RRGGBB pixel's bytes are an RGBQUAD's.
  for (Cardinal Color : Table) U32(Color);
  File.insert(File.end(), Data.begin(), Data.end());
  return File;
}

inline void WriteShot(const TShot& Shot, const String& Path)
{
  std::vector<Byte> File = Rle8File(Shot);
  if (File.empty()) {  // too many colours: 32 bits a pixel, opaque (viewers take a zero alpha as see-through)
    TBitmap Image;
    Image.SetPixelFormat(pf32bit);
    Image.SetSize(Shot.Width, Shot.Height);
    for (Integer Y = 0; Y < Shot.Height; ++Y) {
      auto* Row = static_cast<Cardinal*>(Image.ScanLine(Y));
      for (Integer X = 0; X < Shot.Width; ++X) Row[X] = Shot.At(X, Y) | 0xFF000000;
    }
    Image.SaveToFile(Path);
    return;
  }
  TFileStream Out(Path, fmCreate);
  Out.WriteBuffer(File.data(), Integer(File.size()));
}

// What a part of the capture is and how much of it differs.
struct TRegion {
  String Name;
  Integer Pixels = 0, Differing = 0;
};

// The capture of a form cut into regions: each pixel belongs to the innermost control shown there, else to
// the menu bar or the form (its frame, caption and bare client area).
class TRegionMap {
public:
  explicit TRegionMap(TCustomForm* Form)
  {
    RECT Window{};
    GetWindowRect(Form->Handle(), &Window);
    FOrigin = {Window.left, Window.top};
    FWidth = Window.right - Window.left;
    FHeight = Window.bottom - Window.top;
    FOwner.assign(size_t(FWidth) * size_t(FHeight), 0);
    FRegions.push_back({Form->Name() + " (the form)"});
    MarkMenuAndChildren(Form);
  }

  // The screen as Forms make it up, each in front of those before it: each pixel belongs to the innermost
  // control of the frontmost form shown there, else to the desktop.
  TRegionMap(const std::vector<TCustomForm*>& Forms, Integer ScreenWidth, Integer ScreenHeight)
      : FWidth(ScreenWidth), FHeight(ScreenHeight)
  {
    FOwner.assign(size_t(FWidth) * size_t(FHeight), 0);
    FRegions.push_back({"the desktop"});
    for (TCustomForm* Form : Forms) MarkForm(Form);
  }

  TRegion& RegionAt(Integer X, Integer Y) { return FRegions[FOwner[size_t(Y) * size_t(FWidth) + size_t(X)]]; }
  std::vector<TRegion>& Regions() { return FRegions; }

private:
  static TRect ClientOnScreen(TWinControl* Control)
  {
    RECT Client{};
    GetClientRect(Control->Handle(), &Client);
    MapWindowPoints(Control->Handle(), nullptr, reinterpret_cast<POINT*>(&Client), 2);
    return Rect(Client.left, Client.top, Client.right, Client.bottom);
  }
  static TRect Intersection(const TRect& A, const TRect& B)
  {
    TRect R = Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                   std::min(A.Bottom, B.Bottom));
    return R.Right > R.Left && R.Bottom > R.Top ? R : Rect(0, 0, 0, 0);
  }
  void MarkForm(TCustomForm* Form)
  {
    RECT Window{};
    GetWindowRect(Form->Handle(), &Window);
    Mark(Rect(Window.left, Window.top, Window.right, Window.bottom), Form->Name() + " (the form)");
    MarkMenuAndChildren(Form);
  }
  void MarkMenuAndChildren(TCustomForm* Form)
  {
    MENUBARINFO Bar{};
    Bar.cbSize = sizeof Bar;
    if (GetMenuBarInfo(Form->Handle(), OBJID_MENU, 0, &Bar))
      Mark(Rect(Bar.rcBar.left, Bar.rcBar.top, Bar.rcBar.right, Bar.rcBar.bottom), Form->Name() + ": the menu bar");
    MarkChildren(Form, Form->Name(), ClientOnScreen(Form));
  }
  // The controls shown on Parent (named ParentName), whose client area shows Clip of the screen: those
  // without a window first, as the windowed ones are in front of them.
  void MarkChildren(TWinControl* Parent, const String& ParentName, const TRect& Clip)
  {
    for (Integer I = 0; I < Parent->ControlCount(); ++I) {
      TControl* Control = Parent->Controls(I);
      auto* Windowed = dynamic_cast<TWinControl*>(Control);
      if (!Control->Visible() || (Windowed && !Windowed->Showing())) continue;
      TPoint At = Parent->ClientToScreen({Control->Left(), Control->Top()});
      TRect Outer = Intersection(Rect(At.X, At.Y, At.X + Control->Width(), At.Y + Control->Height()), Clip);
      String Name = Control->Name().empty() ? String("a ") + Control->ClassName() + " on " + ParentName
                                            : Control->Name() + " (" + Control->ClassName() + ")";
      Mark(Outer, Name);
      if (Windowed) MarkChildren(Windowed, Name, Intersection(ClientOnScreen(Windowed), Outer));
    }
  }
  // A new region over Area (screen coordinates).
  void Mark(const TRect& Area, const String& Name)
  {
    Integer Index = Integer(FRegions.size());
    FRegions.push_back({Name});
    for (Integer Y = std::max(Area.Top - FOrigin.Y, 0); Y < std::min(Area.Bottom - FOrigin.Y, FHeight); ++Y)
      for (Integer X = std::max(Area.Left - FOrigin.X, 0); X < std::min(Area.Right - FOrigin.X, FWidth); ++X)
        FOwner[size_t(Y) * size_t(FWidth) + size_t(X)] = Index;
  }

  TPoint FOrigin;
  Integer FWidth = 0, FHeight = 0;
  std::vector<Integer> FOwner;
  std::vector<TRegion> FRegions;
};

inline bool Differs(Cardinal A, Cardinal B)
{
  for (int Shift : {0, 8, 16})
    if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > ChannelTolerance) return true;
  return false;
}

// What differs between Shot and Reference beyond the tolerances, one line each; empty when they agree.
inline String Compare(const TShot& Shot, const TShot& Reference, TRegionMap& Map)
{
  if (Shot.Width != Reference.Width || Shot.Height != Reference.Height)
    return "the form is " + IntToStr(Shot.Width) + " x " + IntToStr(Shot.Height) + " pixels, its reference " +
           IntToStr(Reference.Width) + " x " + IntToStr(Reference.Height) + "\n";
  for (Integer Y = 0; Y < Shot.Height; ++Y)
    for (Integer X = 0; X < Shot.Width; ++X) {
      TRegion& Region = Map.RegionAt(X, Y);
      ++Region.Pixels;
      if (Differs(Shot.At(X, Y), Reference.At(X, Y))) ++Region.Differing;
    }
  String Report;
  for (const TRegion& Region : Map.Regions())
    if (Region.Differing > MaxControlPixels)
      Report += Region.Name + ": " + IntToStr(Region.Differing) + " of its " + IntToStr(Region.Pixels) +
                " pixels differ (at most " + IntToStr(MaxControlPixels) + ")\n";
  return Report;
}

// Compares Shot of Form with the reviewed image at Reference: '' when they agree; otherwise what differs,
// after writing the capture to the working folder. With CORVANE_SHOTS_NEW set the capture is also written
// beside the reference as its .new.bmp.
inline String CompareWithReference(TRegionMap& Map, const TShot& Shot, const String& Reference)
{
  if (std::getenv("CORVANE_SHOTS_NEW")) WriteShot(Shot, ChangeFileExt(Reference, ".new.bmp"));
  if (!FileExists(Reference)) return "(no reference " + Reference + ": see tests/support/Screenshots.h)";
  TBitmap Stored;
  Stored.LoadFromFile(Reference);
  String Differences = Compare(Shot, ShotOf(Stored), Map);
  if (Differences.empty()) return String();
  String Failed = ExpandFileName(ChangeFileExt(ExtractFileName(Reference), ".failed.bmp"));
  WriteShot(Shot, Failed);
  return "(the capture: " + Failed + "):\n" + Differences;
}

inline String CompareWithReference(TCustomForm* Form, const TShot& Shot, const String& Reference)
{
  TRegionMap Map(Form);
  return CompareWithReference(Map, Shot, Reference);
}

}  // namespace Screenshots
