#pragma once
// TOCMemo: the editor control. A window that shows a TMemoSource with syntax colours, a gutter with per-line
// images, a right margin line and a caret, and turns keys and mouse actions into the text model's
// operations through a table of key bindings. Several views may show one source; a view without an
// assigned source shows a private one. Unit ocmemo. Windows only.
#include <functional>
#include <memory>
#include <vector>

#include "editor/ocstring.h"
#include "platform/classes/Collections.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/StdCtrls.h"

class TOCMemo;

CORVANE_ENUM(TMemoOption, moDrawMargin, moDrawGutter, moThumbTracking, moDblClickLine, moColorSyntax);
CORVANE_SET(TMemoOptions, TMemoOption);
// The change flags of the text model (cfCursorMoved ...), as a set.
CORVANE_ENUM(TMemoState, msCursorMoved, msLinesChanged, msUndoRunning, msSelectionChanged, msModeChanged,
             msLineCountChanged, msModifiedChanged, msInvalidRectChanged, msTitleChanged);
CORVANE_SET(TMemoStates, TMemoState);
CORVANE_EVENT(TMemoChangeEvent, void(TObject* Sender, TMemoStates State));

// A named item of the view's collections: text styles and gutter images.
class TNamedItem : public TCollectionItem {
  CORVANE_CLASS(TNamedItem, TCollectionItem, "ocmemo")
public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;
  const String& Name() const { return FName; }
  void SetName(const String& Value);

protected:
  String GetDisplayName() const override;
  void SetDisplayName(const String& Value) override { SetName(Value); }

private:
  String FName;
};

// The view's collections; a change of an item repaints the view.
class TNamedItems : public TOwnedCollection {
  CORVANE_CLASS(TNamedItems, TOwnedCollection, "ocmemo")
public:
  TNamedItems(TOCMemo* Memo, TClass ItemClass);
  TOCMemo* Memo() const { return FMemo; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TOCMemo* FMemo;
};

// Paints the token code of its index: a font and a background colour.
class TTextStyle : public TNamedItem {
  CORVANE_CLASS(TTextStyle, TNamedItem, "ocmemo")
public:
  // The font starts as a copy of the font of the view whose styles these are.
  explicit TTextStyle(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);

private:
  void FontChanged(TObject*) { Changed(false); }
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
};

class TTextStyles : public TNamedItems {
  CORVANE_CLASS(TTextStyles, TNamedItems, "ocmemo")
public:
  explicit TTextStyles(TOCMemo* Memo) : TNamedItems(Memo, TTextStyle::StaticClass()) {}
  TTextStyle* Items(Integer Index) const { return static_cast<TTextStyle*>(TCollection::Items(Index)); }
};

// An image drawn in the gutter of the lines that have its line flag (its index) set.
class TGutterImage : public TNamedItem {
  CORVANE_CLASS(TGutterImage, TNamedItem, "ocmemo")
public:
  explicit TGutterImage(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }

private:
  void GlyphChanged(TObject*) { Changed(false); }
  std::unique_ptr<TBitmap> FGlyph;
  TNotifyEvent FOnClick;
};

CORVANE_NAMED_TYPE(TGutterWidth, Integer);   // 5 and up
CORVANE_NAMED_TYPE(TMarginPos, Integer);     // 2 and up
CORVANE_NAMED_TYPE(THorzMaxPos, Integer);    // 101 .. 9999

// A key binding. RequiredState: the prefix state it applies in (-1 any, 0 none, 1 after Ctrl+K, 2 after
// Ctrl+Q); NewState the state after it. Shift is compared exactly (Shift, Alt and Ctrl). Handler runs on
// the view (Target 1) or its source (Target 0); a prefix key has none.
using TKeyHandler = std::function<void(TObject& Target)>;
struct TKeyData {
  Integer RequiredState = 0;
  Integer NewState = 0;
  Word Key = 0;
  TShiftState Shift;
  TKeyHandler Handler;
  Byte Target = 0;
};

class TOCMemo : public TCustomControl, public IMemoSourceView {
  CORVANE_CLASS(TOCMemo, TCustomControl, "ocmemo")
public:
  explicit TOCMemo(TComponent* AOwner);
  ~TOCMemo() override;

  using TControl::Color;
  using TControl::Font;
  using TControl::SetColor;
  using TControl::SetFont;
  using TControl::PopupMenu;
  using TControl::SetPopupMenu;

  // The shown source: the assigned one, or the private one while none is (nil).
  TMemoSource* MemoSource() const { return FMemoSource; }
  void SetMemoSource(TMemoSource* Value);
  TMemoSource* Source() const { return FMemoSource ? FMemoSource : FInternalSource; }
  // Read: the source shown. Written: that source takes the given one's settings.
  TMemoSource* MemoSourceProps() const { return Source(); }
  void SetMemoSourceProps(TMemoSource* Value);

  TTextStyles* TextStyles() const { return FTextStyles.get(); }
  void SetTextStyles(TTextStyles* Value) { FTextStyles->Assign(Value); }
  Cardinal SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(Cardinal Value);
  Cardinal SearchMatchStyle() const { return FSearchMatchStyle; }
  void SetSearchMatchStyle(Cardinal Value);
  TNamedItems* GutterImgs() const { return FGutterImgs.get(); }
  void SetGutterImgs(TNamedItems* Value) { FGutterImgs->Assign(Value); }
  Integer GutterImageWidth() const { return FGutterImageWidth; }
  void SetGutterImageWidth(Integer Value);
  Integer GutterImageHeight() const { return FGutterImageHeight; }
  void SetGutterImageHeight(Integer Value);
  Integer GutterWidth() const { return FGutterWidth; }
  void SetGutterWidth(Integer Value);  // 5 and up; EInvalidOperation otherwise
  TBrush* GutterBrush() const { return FGutterBrush.get(); }
  void SetGutterBrush(TBrush* Value) { FGutterBrush->Assign(Value); }
  TColor GutterLineColor() const { return FGutterLineColor; }
  void SetGutterLineColor(TColor Value);
  Integer MarginPos() const { return FMarginPos; }
  void SetMarginPos(Integer Value);  // 2 and up; EInvalidOperation otherwise
  TPen* MarginPen() const { return FMarginPen.get(); }
  void SetMarginPen(TPen* Value) { FMarginPen->Assign(Value); }
  Integer HorzMaxPos() const { return FHorzMaxPos; }
  void SetHorzMaxPos(Integer Value);  // 101 .. 9999; other values are ignored
  TMemoOptions Options() const { return FOptions; }
  void SetOptions(TMemoOptions Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TMemoChangeEvent OnStateChange() const { return FOnStateChange; }
  void SetOnStateChange(TMemoChangeEvent Value) { FOnStateChange = Value; }

  // Key bindings: AddKey appends one; SetDefaultKeys puts back the 108 defaults.
  void AddKey(Word Key, TShiftState Shift, TKeyHandler Handler, Byte Target, Integer RequiredState,
              Integer NewState);
  void SetDefaultKeys();
  const std::vector<TKeyData>& Keys() const { return FKeys; }
  Integer KeyState() const { return FKeyState; }

  // Copies the display settings of Source by property name (SearchMatchStyle, HorzMaxPos, TextStyles,
  // BorderStyle, ScrollBars, Options, MarginPos, GutterBrush, MarginPen, GutterLineColor, GutterWidth,
  // Font, SelectionStyle, GutterImgs).
  virtual void AssignSettings(TOCMemo* Source);
  // "line: column" of the cursor, both from 1.
  String GetPositionText() const;
  // Scrolls so that the cursor's line stands in the middle when it can.
  void CenterCaretLine();

  // The view's own moves (the key table's view operations).
  void PageUp();
  void PageDown();
  void PageLeft();
  void PageRight();
  void FirstVisibleLine();
  void LastVisibleLine();
  void EndMouseAction();  // Esc: no mouse selecting or dragging, no selection

  // What the window shows: its first line and column, how many lines and columns fit.
  Integer TopLine() const { return FTopLine; }
  Integer LeftColumn() const { return FLeftColumn; }
  void ScrollTo(Integer TopLine, Integer LeftColumn);
  Integer VisibleLines() const;  // fully visible
  Integer VisibleColumns() const;
  Integer LineHeight() const;
  Integer CharWidth() const;
  // The text position of a client point (column 0 in the gutter).
  TPoint PositionAt(Integer X, Integer Y) const;
  // The client rectangle of a line / a character cell.
  TRect LineRect(Integer Line) const;
  // Lines painted since the view was made: what an edit or a scroll costs the screen.
  Int64 LinesPainted() const { return FLinesPainted; }

  // IMemoSourceView
  void MemoSourceChanged(TMemoSource* Source) override;
  void MemoSourceDestroying(TMemoSource* Source) override;

protected:
  virtual TMemoSource* CreateInternalSource();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TCellStyle;
  // Text style Index's font and colours; Fallback when there is no such style.
  TCellStyle StyleOf(Integer Index, const TCellStyle& Fallback) const;
  bool MemoSourcePropsStored() const;
  Integer GutterPixels() const;  // the gutter's width when it is drawn, else 0
  bool InsideSelection(TPoint Position) const;
  void LinkSource(TMemoSource* Value, bool Notify);
  void UnlinkSource();
  void StylesChanged();
  void ToolChanged(TObject*) { StylesChanged(); }
  void FontChanged(TObject*);
  void Measure() const;
  void UpdateScrollBars();
  void PlaceCaret();
  bool MakeCursorVisible(Integer& NewTop, Integer& NewLeft) const;
  // Scrolls the window's contents to the new first line and column: one line or column by the window's
  // contents and the strip that comes in, anything else by painting all. True when it moved.
  bool ScrollView(Integer NewTop, Integer NewLeft);
  void InvalidateLines(Integer First, Integer Last);
  void PaintLines(HDC DC, Integer First, Integer Count);
  void PaintGutter(TCanvas& C, Integer First, Integer Count);
  void ExtendToMouse(Integer X, Integer Y, bool Column);
  void StopMouseTimer();
  void TypeCharacter(const String& Character);
  void ShowCursor();

  void WMGetDlgCode(TMessage& Message);
  void WMChar(TWMKey& Message);
  void WMSysChar(TWMKey& Message);
  void WMSysKeyUp(TWMKey& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMVScroll(TWMScroll& Message);
  void WMHScroll(TWMScroll& Message);
  void WMMouseWheel(TMessage& Message);
  void WMMouseHWheel(TMessage& Message);
  void WMTimer(TMessage& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMCancelMode(TMessage& Message);
  void OCMLoadStyles(TMessage& Message);
  void OCMSaveStyles(TMessage& Message);
  void CMFontChanged(TMessage& Message);

  TMemoSource* FMemoSource = nullptr;
  TMemoSource* FInternalSource = nullptr;  // owned (a sub-component)
  std::unique_ptr<TTextStyles> FTextStyles;
  std::unique_ptr<TNamedItems> FGutterImgs;
  std::unique_ptr<TBrush> FGutterBrush;
  std::unique_ptr<TPen> FMarginPen;
  Cardinal FSelectionStyle = 0;
  Cardinal FSearchMatchStyle = 0;
  Integer FGutterImageWidth = 8;
  Integer FGutterImageHeight = 8;
  Integer FGutterWidth = 32;
  TColor FGutterLineColor = 0x808080;
  Integer FMarginPos = 80;
  Integer FHorzMaxPos = 512;
  TMemoOptions FOptions{moDrawMargin, moDrawGutter, moThumbTracking};
  TScrollStyle FScrollBars = ssNone;
  TFormBorderStyle FBorderStyle = bsSingle;
  TMemoChangeEvent FOnStateChange;
  std::vector<TKeyData> FKeys;

  Integer FTopLine = 0;
  Integer FLeftColumn = 0;
  mutable Integer FLineHeight = 0;  // 0: not measured
  mutable Integer FCharWidth = 0;
  Integer FKeyState = 0;      // prefix state; -2 swallows the next character
  Integer FMouseState = 0;    // 0 idle, 1 selecting, 2 dragging a block, 3 after a double click
  TPoint FMousePos;
  bool FDropInside = false;   // dragging: the drop point lies inside the block
  bool FSwallowAltUp = false;
  bool FAltHeld = false;       // Alt is down, by the view's key messages  // an Alt+mouse column selection: Alt's release must not open the menu
  bool FMouseTimer = false;
  wchar_t FHighSurrogate = 0;
  Integer FWheelDelta = 0, FHWheelDelta = 0;
  std::unique_ptr<TBitmap> FBuffer;  // the off-screen strip
  Int64 FLinesPainted = 0;
  Integer FLastLineCount = -1;
};

// Every view, in creation order.
const std::vector<TOCMemo*>& MemoList();
