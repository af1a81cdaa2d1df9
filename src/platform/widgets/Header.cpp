// THeader: sections painted as raised boxes, resized by dragging their right edges.
#include "platform/widgets/Header.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// Streams, paints and resizes a row of titled sections whose widths live in the string list beside
// the titles, so there is no separate array to keep in step. The list's change event invalidates
// the header, which is how new titles and widths reach the screen. A drag runs through three
// handlers: the press picks an edge and records the pointer's distance from it, moves set new
// widths while FResizing names a section, and the release clears it and reports the final width.
constexpr Integer DefaultSectionWidth = 64;
constexpr Integer EdgeGrip = 3;  // how near a section's edge the mouse takes it

// A section's width travels as its string's object, one more than the width: no object is a section
// given no width yet.
Integer WidthOf(TObject* Object)
{
  auto Raw = reinterpret_cast<std::intptr_t>(Object);
  return Raw > 0 ? Integer(Raw - 1) : DefaultSectionWidth;
}
// The added one keeps a zero width apart from no width: 0 is stored as 1 and reads back as 0,
// while a null object reads as 64. Negative widths are stored as 0.
TObject* ObjectOfWidth(Integer Width) { return reinterpret_cast<TObject*>(std::intptr_t(std::max(Width, 0)) + 1); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// THeaderStrings

CORVANE_PUBLISHED(THeaderStrings, C) {}

template <class F>
void THeaderStrings::Updating(F Change)
{
  BeginUpdate();
  // EndUpdate runs on the way out even when Change throws, as ReadSections does on a bad width;
  // otherwise the list would stay locked in its update.
  TScopeExit Finally([&] { EndUpdate(); });
  Change();
}

void THeaderStrings::DefineProperties(TFiler* Filer)
{
  auto ReadPlain = [this](TReader& Reader) {
    Reader.ReadListBegin();
    Updating([&] {
      Clear();
      while (!Reader.EndOfList()) Add(Reader.ReadString());
    });
    Reader.ReadListEnd();
  };
  // #0 width #0 title; a string without the prefix is a title of the default width.
  auto ReadSections = [this](TReader& Reader) {
    Reader.ReadListBegin();
    Updating([&] {
      Clear();
      while (!Reader.EndOfList()) {
        String S = Reader.ReadString();
        // For #0 80 #0 Name, Second is 3, so the width is the two characters from 1 and the title
        // starts at 4. A leading #0 with no second one makes the whole string a title.
        size_t Second = S.size() > 1 && S[0] == '\0' ? S.find('\0', 1) : String::npos;
        if (Second == String::npos) {
          Add(S);
          continue;
        }
        Integer Width = 0;
        if (!TryStrToInt(S.substr(1, Second - 1), Width) || Width < 0) throw EReadError(SysConst::SInvalidPropertyValue);
        AddObject(S.substr(Second + 1), ObjectOfWidth(Width));
      }
    });
    Reader.ReadListEnd();
  };
  auto WriteSections = [this](TWriter& Writer) {
    Writer.WriteListBegin();
    // A section with no stored width is written as 64, so after a round trip it carries that width
    // explicitly.
    for (Integer I = 0; I < Count(); ++I)
      Writer.WriteString(String(1, '\0') + IntToStr(WidthOf(Objects(I))) + String(1, '\0') + Strings(I));
    Writer.WriteListEnd();
  };
  // Read but never written: there is no writer, and the last argument says there is nothing to
  // store. Saved headers use Sections alone.
  Filer->DefineProperty("Strings", ReadPlain, nullptr, false);
  Filer->DefineProperty("Sections", ReadSections, WriteSections, Count() > 0);
}

// ---------------------------------------------------------------------------------------------------
// THeader

CORVANE_PUBLISHED(THeader, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Property("AllowResize", &THeader::AllowResize, &THeader::SetAllowResize).Default(true);
  C.Publish("Anchors");
  C.Property("BorderStyle", &THeader::BorderStyle, &THeader::SetBorderStyle).Default(bsSingle);
  C.Publish("Constraints");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("Sections", &THeader::Sections, &THeader::SetSections);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Property("OnSizing", &THeader::FOnSizing, &THeader::FOnSizing);
  C.Property("OnSized", &THeader::FOnSized, &THeader::FOnSized);
  C.Publish("OnStartDrag");
  C.Message(WM_SETCURSOR, &THeader::WMSetCursor);
}

THeader::THeader(TComponent* AOwner) : TCustomControl(AOwner), FSections(std::make_unique<THeaderStrings>())
{
  FControlStyle = TControlStyle{csDesignInteractive, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 250, 25);
  // Connects list changes to Invalidate, so the setters below do no repainting of their own.
  FSections->SetOnChange(TNotifyEvent(Bind<&THeader::SectionsChanged>(this)));
}

// The list outlives this body by a moment, being a member. Its event is detached first so that
// nothing it does while being destroyed calls back into a header already half gone.
THeader::~THeader() { FSections->SetOnChange(TNotifyEvent()); }

void THeader::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// Sections taken from another list keep their widths when it is a header's, else take the default.
void THeader::SetSections(TStrings* Value) { FSections->Assign(Value); }

void THeader::SectionsChanged(TObject*) { Invalidate(); }

Integer THeader::SectionWidth(Integer Index) const
{
  if (Index < 0 || Index >= FSections->Count()) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  return WidthOf(FSections->Objects(Index));
}

// Stores the width only; the repaint comes from the list's change event. A negative Value ends up
// as 0.
void THeader::SetSectionWidth(Integer Index, Integer Value)
{
  if (Index < 0 || Index >= FSections->Count()) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  FSections->SetObjects(Index, ObjectOfWidth(Value));
}

void THeader::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value != bsNone && Value != bsSingle) throw EPropertyConvertError(SysConst::SInvalidPropertyValue);
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is a window style applied in CreateParams, so the window has to be made again to
  // show the change.
  RecreateWnd();
}

// Sums the widths before Index without checking it, so Index must not exceed the count. With
// widths 50, 30 and 64, section 2 starts at 80.
Integer THeader::SectionLeft(Integer Index) const
{
  Integer X = 0;
  for (Integer I = 0; I < Index; ++I) X += WidthOf(FSections->Objects(I));
  return X;
}

// Walks the running right edges from the left. With widths 50 and 30, X from 47 to 53 gives 0 and
// 77 to 83 gives 1. Where two grips overlap, the section further left wins. The last section is
// tested at its stored width, not at the stretched edge Paint gives it.
Integer THeader::EdgeAt(Integer X) const
{
  Integer Right = 0;
  for (Integer I = 0; I < FSections->Count(); ++I) {
    Right += WidthOf(FSections->Objects(I));
    if (X >= Right - EdgeGrip && X <= Right + EdgeGrip) return I;
  }
  return -1;
}

void THeader::Paint()
{
  TCanvas* C = Canvas();
  HDC DC = C->Handle();
  TRect Client = ClientRect();
  C->Font()->Assign(Font());
  C->Brush()->SetColor(clBtnFace);
  Integer X = 0;
  Integer Count = FSections->Count();
  // The second half of the condition runs the body once for an empty header, painting one blank
  // box over the whole width. With a client 250 wide and widths 50, 30 and 64, the boxes are 0 to
  // 50, 50 to 80 and 80 to 250.
  for (Integer I = 0; I < Count || (I == 0 && Count == 0); ++I) {
    // The last section reaches the right edge.
    Integer Right = I + 1 >= Count ? std::max(Client.Right, X + (Count ? SectionWidth(I) : 0)) : X + SectionWidth(I);
    RECT R{X, 0, Right, Client.Bottom};
    C->FillRect(TRect{R.left, R.top, R.right, R.bottom});
    DrawEdge(DC, &R, EDGE_RAISED, BF_RECT);
    if (Count) {
      RECT Text{X + 4, 1, Right - 3, Client.Bottom - 1};
      std::wstring Wide = ToWide(FSections->Strings(I));
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, COLORREF(ColorToRGB(Enabled() ? Font()->Color() : clGrayText)));
      ::DrawTextW(DC, Wide.c_str(), int(Wide.size()), &Text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    X = Right;
  }
}

void THeader::WMSetCursor(TWMSetCursor& Message)
{
  // The message carries no coordinates, so the pointer is asked for and turned from screen into
  // client terms before EdgeAt can use it.
  POINT P{};
  GetCursorPos(&P);
  ::ScreenToClient(FHandle, &P);
  if (FAllowResize && Message.HitTest == HTCLIENT && (FResizing >= 0 || EdgeAt(P.x) >= 0)) {
    ::SetCursor(ScreenCursorHandle(crHSplit));
    // A nonzero result tells Windows the cursor has been set, so no further handling replaces it.
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void THeader::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft && FAllowResize) {
    FResizing = EdgeAt(X);
    // Keeps the gap between pointer and edge so the edge doesn't jump at the first move. Pressing
    // at 78 on an edge at 80 gives -2; moving to 98 then puts the edge at 100, and a section
    // starting at 50 becomes 50 wide.
    if (FResizing >= 0) FDragOffset = X - (SectionLeft(FResizing) + SectionWidth(FResizing));
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void THeader::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  if (FResizing >= 0) {
    Integer Width = std::max(X - FDragOffset - SectionLeft(FResizing), 0);
    // Moves that leave the width alone, such as those further left once it has reached 0, raise no
    // event and paint nothing.
    if (Width != SectionWidth(FResizing)) {
      // Called before the width is stored, so a handler that reads SectionWidth still sees the old
      // one.
      Sizing(FResizing, Width);
      SetSectionWidth(FResizing, Width);
      // Paints at once, so the section follows the pointer instead of waiting for the queue to
      // empty.
      Update();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void THeader::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (FResizing >= 0 && Button == mbLeft) {
    // The drag is ended before Sized runs, so a handler that causes more mouse moves can't go on
    // resizing. Sized is also called when the edge was pressed and released without moving.
    Integer Section = std::exchange(FResizing, -1);
    Sized(Section, SectionWidth(Section));
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void THeader::Sizing(Integer ASection, Integer AWidth) { FOnSizing(this, ASection, AWidth); }

void THeader::Sized(Integer ASection, Integer AWidth) { FOnSized(this, ASection, AWidth); }
