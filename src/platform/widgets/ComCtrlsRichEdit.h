#pragma once
// The class library's ComCtrls rich edit: a memo over the RichEdit control (RICHEDIT50W of msftedit.dll)
// with formatted text, read and written as RTF, character and paragraph formats, search and printing.
// Windows only.
#include <functional>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_ENUM(TAttributeType, atSelected, atDefaultText);
CORVANE_ENUM(TConsistentAttribute, caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline,
             caProtected);
CORVANE_SET(TConsistentAttributes, TConsistentAttribute);
CORVANE_ENUM(TNumberingStyle, nsNone, nsBullet);
CORVANE_ENUM(TSearchType, stWholeWord, stMatchCase);
CORVANE_SET(TSearchTypes, TSearchType);

// Rect: the size the text asks for (EN_REQUESTRESIZE).
CORVANE_EVENT(TRichEditResizeEvent, void(TObject* Sender, const TRect& Rect));
// StartPos..EndPos: the protected text the user is about to change; AllowChange false keeps it.
CORVANE_EVENT(TRichEditProtectChange, void(TObject* Sender, Integer StartPos, Integer EndPos, Boolean& AllowChange));
// Asked when the control goes while it holds the clipboard; SaveClipboard false empties the clipboard.
CORVANE_EVENT(TRichEditSaveClipboard, void(TObject* Sender, Integer NumObjects, Integer NumChars,
                                            Boolean& SaveClipboard));

class TCustomRichEdit;

// The character format of a rich edit: of its selection (atSelected) or of the text typed where no other
// format applies (atDefaultText). Nothing is kept here: each property is read from the control and
// written to it (EM_GETCHARFORMAT, EM_SETCHARFORMAT), whose window is made when needed.
class TTextAttributes : public TPersistent {
  CORVANE_CLASS(TTextAttributes, TPersistent, "ComCtrls")
public:
  TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType);

  // Takes a TFont's face, size, style, colour, charset and pitch, or another TTextAttributes' format, in
  // one change.
  void Assign(TPersistent* Source) override;

  TFontCharset Charset() const;
  void SetCharset(TFontCharset Value);
  // clWindowText is the control's automatic text colour.
  TColor Color() const;
  void SetColor(TColor Value);
  // What is the same over the whole selection (everything, for the default format).
  TConsistentAttributes ConsistentAttributes() const;
  String Name() const;
  void SetName(const String& Value);
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch Value);
  bool Protected() const;
  void SetProtected(bool Value);
  // In points; Height is the same size in pixels of the screen, negative as TFont's.
  Integer Size() const;
  void SetSize(Integer Value);
  Integer Height() const;
  void SetHeight(Integer Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);

protected:
  // Gives the format to a TFont or to another TTextAttributes.
  void AssignTo(TPersistent* Dest) override;

private:
  friend class TCustomRichEdit;

  TCustomRichEdit* FRichEdit;
  TAttributeType FType;
};

// The paragraph format of the paragraphs the selection touches (EM_GETPARAFORMAT, EM_SETPARAFORMAT).
// Indents and tab stops are in points; LeftIndent is where the lines after the first begin, counted from
// FirstIndent.
class TParaAttributes : public TPersistent {
  CORVANE_CLASS(TParaAttributes, TPersistent, "ComCtrls")
public:
  // The most tab stops a paragraph has.
  static constexpr Integer MaxTabs = 32;

  explicit TParaAttributes(TCustomRichEdit* AOwner);

  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  Integer FirstIndent() const;
  void SetFirstIndent(Integer Value);
  Integer LeftIndent() const;
  void SetLeftIndent(Integer Value);
  Integer RightIndent() const;
  void SetRightIndent(Integer Value);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle Value);
  // Tab stop Index, 0 .. TabCount - 1 (EListError past them): set TabCount first.
  Integer Tab(Byte Index) const;
  void SetTab(Byte Index, Integer Value);
  Integer TabCount() const;
  void SetTabCount(Integer Value);  // 0 .. MaxTabs, EListError past them

private:
  TCustomRichEdit* FRichEdit;
};

// A memo over the RichEdit control. Lines are its paragraphs (hard line breaks, whatever the wrapping):
// a break at the end of the text starts no line, as in a memo. Lines' LoadFromFile/LoadFromStream read
// RTF (plain text when PlainText is set or the data is no RTF) and SaveToFile/SaveToStream write it
// (plain UTF-8 text when PlainText is set). A new window (RecreateWnd) keeps the formatted text.
class TCustomRichEdit : public TCustomMemo {
  CORVANE_CLASS(TCustomRichEdit, TCustomMemo, "ComCtrls")
public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  // The position of SearchStr within the Length characters from StartPos (to the end of the text for a
  // negative Length), searching forwards; -1 when it is not there.
  Integer FindText(const String& SearchStr, Integer StartPos, Integer Length, TSearchTypes Options);
  // Prints the whole text on Printer() in a document titled Caption, within PageRect (the printable
  // area when PageRect is empty), as many pages as it takes.
  virtual void Print(const String& Caption);
  // A line laid out by FormatRange: its top left in device pixels and its text.
  using TRangeLineEvent = std::function<void(const TPoint& At, const String& Text)>;
  // Lays out the text from character First on Canvas within Twips (twips of Canvas's device), drawing it
  // when Render; returns the first character that did not fit, the text's length when all did. With Force
  // the first line is laid out even when it does not fit. Canvas is held until ReleaseFormatRange. OnLine
  // is told each line placed, drawn or not, where the layout is this library's own (always on metafile
  // and memory DCs).
  Integer FormatRange(TCanvas* Canvas, const TRect& Twips, Integer First, bool Render, bool Force = false,
                      const TRangeLineEvent& OnLine = {});
  // Lets go of what the last FormatRange calls kept.
  void ReleaseFormatRange();
  String SelText() override;

  TTextAttributes* DefAttributes() const { return FDefAttributes.get(); }
  void SetDefAttributes(TTextAttributes* Value) { FDefAttributes->Assign(Value); }
  TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
  void SetSelAttributes(TTextAttributes* Value) { FSelAttributes->Assign(Value); }
  TParaAttributes* Paragraph() const { return FParagraph.get(); }
  // In the printer's pixels.
  const TRect& PageRect() const { return FPageRect; }
  void SetPageRect(const TRect& Value) { FPageRect = Value; }
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool Value);
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }

  TRichEditResizeEvent FOnResizeRequest;
  TNotifyEvent FOnSelectionChange;
  TRichEditProtectChange FOnProtectChange;
  TRichEditSaveClipboard FOnSaveClipboard;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  virtual void RequestSize(const TRect& Rect);
  virtual void SelectionChange();
  // True when the protected text StartPos..EndPos may change.
  virtual bool ProtectChange(Integer StartPos, Integer EndPos);
  // True when the clipboard keeps what the control put there.
  virtual bool SaveClipboard(Integer NumObjects, Integer NumChars);

private:
  class TRichEditStrings;
  struct TRangeCopy;
  friend class TTextAttributes;
  friend class TParaAttributes;

  void CNNotify(TWMNotify& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  TRichEditStrings& RichLines() const;

  std::unique_ptr<TTextAttributes> FSelAttributes;
  std::unique_ptr<TTextAttributes> FDefAttributes;
  std::unique_ptr<TParaAttributes> FParagraph;
  TRect FPageRect;
  String FSavedRTF;         // the formatted text while the window is being made again
  bool FHasSavedRTF = false;
  bool FHideScrollBars = true;
  bool FPlainText = false;
  Cardinal FTextVersion = 0;  // changes with every message that may change the text
  std::unique_ptr<TRangeCopy> FRangeCopy;  // the text laid out by FormatRange where the control lays out none
};

class TRichEdit : public TCustomRichEdit {
  CORVANE_CLASS(TRichEdit, TCustomRichEdit, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  CORVANE_PUBLIC(PopupMenu);
  using TCustomEdit::FOnChange;
};
