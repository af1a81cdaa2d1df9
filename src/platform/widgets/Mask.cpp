// The Mask unit: TCustomMaskEdit and TMaskEdit.
#include "platform/widgets/Mask.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

// Keeps an edit's text in the shape of its mask while the user types, deletes, pastes and moves
// about. Keys and messages end in TypeChars, DeleteKeys or ArrowKeys; the first two work out a
// whole new text with FLayout and pass it to Edit, which shows it and marks it modified. Setting
// the text from code goes through the layout too and renews FOldValue, which Reset gives back.
// DoExit runs ValidateEdit, so an invalid entry raises before the exit is reported. Without a
// mask, the handlers fall back to the inherited behaviour.
CORVANE_PUBLISHED(TCustomMaskEdit, C)
{
  // EditMask and Text are known here without being published; TMaskEdit publishes both by name.
  C.Unpublished<Named::TEditMask>("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
  C.Unpublished<Named::TMaskedText>("Text", &TCustomMaskEdit::Text, &TCustomMaskEdit::SetText);
  C.Message(WM_CHAR, &TCustomMaskEdit::WMChar);
  C.Message(WM_PASTE, &TCustomMaskEdit::WMPaste);
  C.Message(WM_CUT, &TCustomMaskEdit::WMCut);
  C.Message(WM_CLEAR, &TCustomMaskEdit::WMClear);
  C.Message(WM_LBUTTONUP, &TCustomMaskEdit::WMLButtonUp);
  C.Message(WM_SETFOCUS, &TCustomMaskEdit::WMSetFocus);
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const String& Value)
{
  if (Value == FEditMask) return;
  // Read before FLayout changes, because Text() takes the shown text apart by the current layout.
  // Read later, the old literals would be judged by the new mask.
  String Kept = Text();
  FEditMask = Value;
  FLayout = TEditMaskLayout(Value);
  SetMaxLength(FLayout.Length());
  SetText(Kept);
}

void TCustomMaskEdit::SetEditText(const String& Value)
{
  if (!IsMasked()) {
    TControl::SetText(Value);
    return;
  }
  // Value is edit text, already position for position with its literals, so it is conformed to the
  // mask. SetText instead takes a bare value and spreads it over the input positions.
  TControl::SetText(WideToUtf8(FLayout.Conformed(Utf8ToWide(Value))));
  ResetOldValue();
}

String TCustomMaskEdit::Text()
{
  if (!IsMasked()) return TControl::Text();
  return WideToUtf8(FLayout.TextOf(WideEditText()));
}

void TCustomMaskEdit::SetText(const String& Value)
{
  if (!IsMasked()) {
    TControl::SetText(Value);
    return;
  }
  TControl::SetText(WideToUtf8(FLayout.EditTextOf(Utf8ToWide(Value), FLayout.Blank())));
  // A text set from code becomes the new starting point: Escape returns to it, not to an earlier
  // one.
  ResetOldValue();
}

void TCustomMaskEdit::ValidateEdit()
{
  // A text the user has not changed passes even with required positions blank, so tabbing through
  // an empty edit raises nothing.
  if (!IsMasked() || !Modified()) return;
  Integer Pos = FLayout.FirstInvalid(WideEditText());
  if (Pos < 0) return;
  // The focus and caret move before the throw, so the user is already at the bad position when the
  // error shows. In the designer, or when the edit cannot take the focus, only the error is
  // raised.
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    SetFocus();
    SelectPosition(Pos);
  }
  throw EDBEditError(MaskConst::SMaskEditErr);
}

void TCustomMaskEdit::Reset()
{
  if (!IsMasked() || !Modified()) return;
  // FOldValue already holds literals and blanks, so it goes straight to the control; SetText would
  // lay it into the mask a second time. Clearing Modified afterwards lets the next Escape through
  // to the form.
  TControl::SetText(FOldValue);
  SetModified(false);
  SelectPosition(FLayout.NextInput(0));
}

void TCustomMaskEdit::DoEnter()
{
  ResetOldValue();
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit()
{
  ValidateEdit();  // the error keeps the focus here (ValidateEdit takes it back) and stops OnExit
  TCustomEdit::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// Editing

void TCustomMaskEdit::SelectPosition(Integer Pos)
{
  if (!HandleAllocated()) return;
  if (Pos < 0) Pos = 0;
  // The selection covers the one position to be overwritten. With a mask of 8, Pos 3 selects 3 to
  // 4, while Pos 8 gives 8 to 8, a plain caret behind the last position. A negative Pos counts as
  // 0.
  Integer End = Pos < FLayout.Length() ? Pos + 1 : FLayout.Length();
  if (Pos > FLayout.Length()) Pos = FLayout.Length();
  SendMessageW(FHandle, EM_SETSEL, WPARAM(Pos), LPARAM(End));
}

void TCustomMaskEdit::Edit(const WideString& Text, Integer Pos)
{
  // An unchanged text only moves the caret: no OnChange, and Modified stays as it was. Otherwise
  // the window text is set directly, since SetText would renew FOldValue and Escape could no
  // longer undo the typing. SetModified comes second because setting an edit's window text clears
  // its modify flag.
  if (Text != WideEditText()) {
    SetWindowTextW(Handle(), ToWide(WideToUtf8(Text)).c_str());  // EN_CHANGE: OnChange
    SetModified(true);
  }
  SelectPosition(Pos);
}

WideString TCustomMaskEdit::Blanked(WideString Text, Integer Start, Integer Finish) const
{
  // Padding to the mask's length keeps each index below valid when the shown text is shorter.
  Text.resize(size_t(FLayout.Length()), FLayout.Blank());
  for (Integer I = Start; I < Finish && I < FLayout.Length(); ++I)
    if (!FLayout.IsLiteral(I)) Text[size_t(I)] = FLayout.Blank();
  return Text;
}

// Each character overwrites the next input position from the caret on; a selection of more than one
// position is blanked first, as typing replaces a selection.
void TCustomMaskEdit::TypeChars(const WideString& Chars)
{
  if (ReadOnly()) return;
  Integer Start = SelStart(), Length = SelLength();
  WideString Text = WideEditText();
  // A selection of one position is just the caret as SelectPosition shows it, so it is not
  // blanked; the typed character overwrites it.
  if (Length > 1) Text = Blanked(Text, Start, Start + Length);
  Text.resize(size_t(FLayout.Length()), FLayout.Blank());
  Integer Pos = Start;
  bool Refused = false;
  for (char16_t Ch : Chars) {
    Pos = FLayout.NextInput(Pos);
    // Taken is 0 both for a character the position refuses and past the last position, so the
    // store below stays inside the text. Characters before the refused one are kept: pasting 12x4
    // into four digit positions leaves 12 and drops the rest.
    char16_t Taken = Pos < FLayout.Length() ? FLayout.Accept(Pos, Ch) : 0;
    if (!Taken) {
      Refused = true;
      break;
    }
    Text[size_t(Pos)] = Taken;
    ++Pos;
  }
  if (Refused) MessageBeep(0);
  Edit(Text, FLayout.NextInput(Pos));
}

void TCustomMaskEdit::DeleteKeys(bool Backspace)
{
  if (ReadOnly()) return;
  Integer Start = SelStart(), Length = SelLength();
  WideString Text = WideEditText();
  if (Length > 1) {
    Edit(Blanked(Text, Start, Start + Length), FLayout.NextInput(Start));
    return;
  }
  // Backspace blanks the nearest input position before the caret, Delete the one at or after it;
  // literals are stepped over. A result outside the mask means there is nothing to blank on that
  // side.
  Integer Pos = Backspace ? FLayout.PrevInput(Start) : FLayout.NextInput(Start);
  if (Pos < 0 || Pos >= FLayout.Length()) {
    MessageBeep(0);
    return;
  }
  Edit(Blanked(Text, Pos, Pos + 1), Pos);
}

void TCustomMaskEdit::ArrowKeys(Word Key)
{
  Integer Start = SelStart();
  Integer Pos = Start;
  switch (Key) {
    case VK_LEFT: Pos = FLayout.PrevInput(Start); break;
    // Start + 1, because NextInput may return the very position it is given and the caret would
    // then stand still.
    case VK_RIGHT: Pos = FLayout.NextInput(Start + 1); break;
    case VK_HOME: Pos = FLayout.NextInput(0); break;
    case VK_END: Pos = FLayout.Length(); break;
  }
  // Left from the first input position finds nothing before it; the caret stays on that first
  // position.
  if (Pos < 0) Pos = FLayout.NextInput(0);
  SelectPosition(Pos);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
  // The inherited part comes first so that a handler can take the key by setting it to 0. The
  // cases below set Key to 0 themselves to keep the edit control from acting on the same key.
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0 || Shift.Contains(ssAlt)) return;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
      if (Shift.Contains(ssShift)) return;  // the edit extends the selection itself
      ArrowKeys(Key);
      Key = 0;
      break;
    case VK_DELETE:
      if (Shift.Contains(ssShift)) return;  // Shift+Delete cuts: WM_CUT
      DeleteKeys(false);
      Key = 0;
      break;
    case VK_BACK:
      DeleteKeys(true);
      Key = 0;
      break;
    case VK_ESCAPE:
      if (!Modified()) return;  // Escape then goes on to the form (a Cancel button)
      Reset();
      Key = 0;
      break;
  }
}

// Every typed character goes through the mask, whether or not it has a Windows-1252 byte; control
// characters (the clipboard keys) go to the edit.
void TCustomMaskEdit::WMChar(TWMKey& Message)
{
  if (!IsMasked()) {
    InheritedMessage(Message);
    return;
  }
  if (DoKeyPress(Message)) return;  // OnKeyPress made it 0
  char16_t Ch = char16_t(Message.CharCode);
  if (Ch == VK_BACK) return;  // done on the key
  if (Ch >= u' ') {
    TypeChars(WideString(1, Ch));
    return;
  }
  // DoKeyPress has already run, so the message goes directly to the default handler. It is copied
  // into the general message form for that, and the result is copied back.
  TMessage Raw;
  std::memcpy(&Raw, &Message, sizeof Raw);
  DefaultHandler(Raw);
  Message.Result = Raw.Result;
}

void TCustomMaskEdit::WMPaste(TMessage& Message)
{
  if (!IsMasked() || ReadOnly()) {
    InheritedMessage(Message);
    return;
  }
  // The characters are copied out and the clipboard closed before TypeChars runs, because typing
  // can call OnChange and that code may want the clipboard. If it cannot be opened or holds no
  // text, Chars stays empty and the edit is left alone.
  WideString Chars;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(Handle())) {
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT))
      if (auto* Text = static_cast<const wchar_t*>(GlobalLock(Data))) {
        for (const wchar_t* P = Text; *P; ++P) Chars += char16_t(*P);
        GlobalUnlock(Data);
      }
    CloseClipboard();
  }
  if (!Chars.empty()) TypeChars(Chars);
}

void TCustomMaskEdit::WMCut(TMessage& Message)
{
  if (!IsMasked()) {
    InheritedMessage(Message);
    return;
  }
  // On a read-only edit this still copies, while DeleteKeys returns without a change.
  CopyToClipboard();
  DeleteKeys(false);
}

void TCustomMaskEdit::WMClear(TMessage& Message)
{
  if (!IsMasked()) {
    InheritedMessage(Message);
    return;
  }
  DeleteKeys(false);
}

// A click leaves the caret on the position it overwrites.
void TCustomMaskEdit::WMLButtonUp(TWMMouse& Message)
{
  // The inherited handling places the caret first. A range dragged with the mouse has a length and
  // is kept.
  InheritedMessage(Message);
  if (IsMasked() && HandleAllocated() && SelLength() == 0) SelectPosition(FLayout.NextInput(SelStart()));
}

void TCustomMaskEdit::WMSetFocus(TMessage& Message)
{
  InheritedMessage(Message);
  if (IsMasked() && SelLength() == 0) SelectPosition(FLayout.NextInput(SelStart()));
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TMaskEdit, C)
{
  PublishLaterVersions(C);
  C.Publish("Anchors");
  C.Publish("AutoSelect");
  C.Publish("AutoSize");
  C.Publish("BiDiMode");
  C.Publish("BorderStyle");
  C.Publish("CharCase");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("EditMask");
  C.Publish("Font");
  C.Publish("MaxLength");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("PasswordChar");
  C.Property("PopupMenu", &TMaskEdit::PopupMenu, &TMaskEdit::SetPopupMenu<TPopupMenu>);
  C.Publish("ReadOnly");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Text");
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

void RegisterMask()
{
  // The registered class itself serves as the mark that this has run.
  if (GetClass("TMaskEdit")) return;
  RegisterClasses({TMaskEdit::StaticClass()});
}
