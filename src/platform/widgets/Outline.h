#pragma once
// The class library's Outline unit: TOutline, a tree of text items (TOutlineNode) shown one item a row,
// indented by level, with tree lines, plus/minus boxes and folder pictures as OutlineStyle asks; a double
// click or the + and - keys open and close an item. Items are numbered from 1 over the whole tree in
// order (Index), whether shown or not; Lines gives them as text, one line an item, indented by tabs.
// Our own control, painted with TCanvas. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/StdCtrls.h"  // TScrollStyle
#include "platform/widgets/StdCtrlsLists.h"

CORVANE_EXCEPTION(EOutlineError, Exception, "Outline");

CORVANE_ENUM(TOutlineStyle, osText, osPlusMinusText, osPictureText, osPlusMinusPictureText, osTreeText,
             osTreePictureText);
CORVANE_ENUM(TOutlineOption, ooDrawTreeRoot, ooDrawFocusRect, ooStretchBitmaps);
CORVANE_SET(TOutlineOptions, TOutlineOption);
CORVANE_ENUM(TOutlineType, otStandard, otOwnerDraw);
CORVANE_EVENT(EOutlineChange, void(TObject* Sender, Integer Index));

class TCustomOutline;

// An item of an outline: its text, a pointer of the program's (Data), and its children.
class TOutlineNode : public TPersistent {
  CORVANE_CLASS(TOutlineNode, TPersistent, "Outline")
public:
  ~TOutlineNode() override;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  bool Expanded() const { return FExpanded; }
  // Opening fires the outline's OnExpand, closing its OnCollapse; an unchanged value fires nothing.
  void SetExpanded(bool Value);
  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }
  void FullExpand();    // this item and all below it
  void FullCollapse();
  bool HasItems() const { return !FChildren.empty(); }
  // 1 for a top-level item.
  Integer Level() const;
  // The item's number in the whole outline, from 1.
  Integer Index() const;
  // The parent item, nullptr for a top-level one.
  TOutlineNode* Parent() const;
  // The texts from the top level down to this item, joined by the outline's ItemSeparator.
  String FullPath() const;
  // Shown: every item above it is open.
  bool IsVisible() const;
  TCustomOutline* Outline() const { return FOutline; }
  // The children's numbers, 0 for none.
  Integer GetFirstChild() const;
  Integer GetLastChild() const;
  Integer GetNextChild(Integer Value) const;
  Integer GetPrevChild(Integer Value) const;

private:
  friend class TCustomOutline;
  friend class TOutlineStrings;
  TOutlineNode(TCustomOutline* AOutline, TOutlineNode* AParent, const String& AText, void* AData);

  TCustomOutline* FOutline;
  TOutlineNode* FParent;  // the hidden root for a top-level item
  std::vector<std::unique_ptr<TOutlineNode>> FChildren;
  String FText;
  void* FData = nullptr;
  bool FExpanded = false;
  Integer FTextWidth = -1;  // in the outline's font, measured when first needed
};

class TCustomOutline : public TCustomControl {
  CORVANE_CLASS(TCustomOutline, TCustomControl, "Outline")
public:
  explicit TCustomOutline(TComponent* AOwner);
  ~TCustomOutline() override;

  // The items as text, one line each, indented one tab a level below the top.
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  Integer ItemCount();
  // Item Index (from 1); EOutlineError "Invalid outline index" outside 1 .. ItemCount.
  TOutlineNode* Items(Integer Index);
  // A new item after the last child of node Index's parent (Index 0: at the top level); its number.
  Integer Add(Integer Index, const String& Text);
  Integer AddObject(Integer Index, const String& Text, void* Data);
  // A new last child of item Index (0: at the top level).
  Integer AddChild(Integer Index, const String& Text);
  Integer AddChildObject(Integer Index, const String& Text, void* Data);
  // A new item just before item Index, at its level (Index 0: at the end of the top level).
  Integer Insert(Integer Index, const String& Text);
  Integer InsertObject(Integer Index, const String& Text, void* Data);
  // Deletes item Index and the items below it.
  void Delete(Integer Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  void FullExpand();
  void FullCollapse();
  // The item shown at X, Y of the client area, 0 for none.
  Integer GetItem(Integer X, Integer Y);
  // The first item whose text is Value, 0 for none.
  Integer GetTextItem(const String& Value);
  Integer SelectedItem();
  void SetSelectedItem(Integer Value);
  Integer TopItem();
  void SetTopItem(Integer Value);
  // The rectangle of the row that shows item Index, empty when it is not in view.
  TRect ItemRect(Integer Index);

  TOutlineStyle OutlineStyle() const { return FOutlineStyle; }
  void SetOutlineStyle(TOutlineStyle Value);
  TOutlineOptions Options() const { return FOptions; }
  void SetOptions(TOutlineOptions Value);
  TOutlineType Style() const { return FStyle; }
  void SetStyle(TOutlineType Value);
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  const String& ItemSeparator() const { return FItemSeparator; }
  void SetItemSeparator(const String& Value);
  bool IsItemSeparatorStored() const { return FItemSeparator != "\\"; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // The scroll bars the outline may show; each shows only while the items need it.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // How far the rows are scrolled to the left, in pixels.
  Integer LeftOffset() const { return FLeftOffset; }
  // The pictures shown beside the items; the outline draws plain ones until others are given.
  TBitmap* PictureClosed() const { return FPictures[0].get(); }
  void SetPictureClosed(TBitmap* Value) { SetPicture(0, Value); }
  TBitmap* PictureOpen() const { return FPictures[1].get(); }
  void SetPictureOpen(TBitmap* Value) { SetPicture(1, Value); }
  TBitmap* PictureLeaf() const { return FPictures[2].get(); }
  void SetPictureLeaf(TBitmap* Value) { SetPicture(2, Value); }
  TBitmap* PicturePlus() const { return FPictures[3].get(); }
  void SetPicturePlus(TBitmap* Value) { SetPicture(3, Value); }
  TBitmap* PictureMinus() const { return FPictures[4].get(); }
  void SetPictureMinus(TBitmap* Value) { SetPicture(4, Value); }
  bool IsPictureClosedStored() const { return FPictureGiven[0]; }
  bool IsPictureOpenStored() const { return FPictureGiven[1]; }
  bool IsPictureLeafStored() const { return FPictureGiven[2]; }
  bool IsPicturePlusStored() const { return FPictureGiven[3]; }
  bool IsPictureMinusStored() const { return FPictureGiven[4]; }
  using TCustomControl::Canvas;

  EOutlineChange FOnExpand;
  EOutlineChange FOnCollapse;
  TDrawItemEvent FOnDrawItem;

protected:
  friend class TOutlineNode;
  friend class TOutlineStrings;

  bool IsCtl3DStored() const { return !ParentCtl3D(); }
  virtual void Expand(Integer Index);
  virtual void Collapse(Integer Index);
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Resize() override;

private:
  TOutlineNode* NodeAt(Integer Index);  // EOutlineError outside 0 .. ItemCount; 0 is the root
  Integer IndexOf(const TOutlineNode* Node);
  // Puts Node among Parent's children at Position (-1: last); its number.
  Integer Attach(TOutlineNode* Parent, Integer Position, const String& Text, void* Data);
  void Changed();
  const std::vector<TOutlineNode*>& AllNodes();
  const std::vector<TOutlineNode*>& ShownNodes();
  Integer RowHeight();
  Integer VisibleRows();
  void UpdateScrollRange();
  struct TRowParts {
    bool Tree = false;
    bool PlusMinus = false;
    bool Picture = false;
    Integer Level = 0;  // the indent level, 0 for a top item whose tree root is not drawn
  };
  TRowParts RowParts(TOutlineNode* Node) const;
  Integer TextLeft(TOutlineNode* Node);
  Integer ItemsWidth();  // the widest shown row's right end
  void ScrollIntoView(TOutlineNode* Node);
  void SetPicture(Integer Which, TBitmap* Value);
  void MakeDefaultPictures();
  void DrawTreeLines(TCanvas* C, TOutlineNode* Node, const TRect& Row, Integer Indent);
  void WMVScroll(TWMScroll& Message);
  void WMHScroll(TWMScroll& Message);
  void CMFontChanged(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);

  std::unique_ptr<TOutlineNode> FRoot;
  std::unique_ptr<TStrings> FLines;
  std::unique_ptr<TBitmap> FPictures[5];
  bool FPictureGiven[5] = {};
  std::vector<TOutlineNode*> FAll;    // every node in order, when FAllValid
  std::vector<TOutlineNode*> FShown;  // the nodes shown, when FShownValid
  bool FAllValid = false;
  bool FShownValid = false;
  TOutlineNode* FSelected = nullptr;
  Integer FTopRow = 0;
  Integer FLeftOffset = 0;
  TScrollStyle FScrollBars = ssBoth;
  Integer FUpdateCount = 0;
  TOutlineStyle FOutlineStyle = osTreePictureText;
  TOutlineOptions FOptions{ooDrawTreeRoot, ooDrawFocusRect};
  TOutlineType FStyle = otStandard;
  Integer FItemHeight = 0;  // 0: from the font
  String FItemSeparator = "\\";
  TFormBorderStyle FBorderStyle = bsSingle;
};

class TOutline : public TCustomOutline {
  CORVANE_CLASS(TOutline, TCustomOutline, "Outline")
public:
  explicit TOutline(TComponent* AOwner) : TCustomOutline(AOwner) {}

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(Ctl3D);
  CORVANE_PUBLIC(PopupMenu);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;
};

// The Outline unit's part of the widgets' start-up. Calling it again does nothing.
void RegisterOutlineControls();
