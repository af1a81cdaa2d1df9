#pragma once
// The class library's Clipbrd unit: the Windows clipboard as one object (Clipboard()). Text goes as CF_TEXT
// bytes (the system's code page, with the terminating zero the format asks for) through the text buffer
// calls, or as Unicode through AsText; what another program put there is read no further than its memory
// block, whether or not it ends in a zero. Windows only.
#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"
#include "platform/win/WinApi.h"

// The clipboard open for the life of the object. Another program (Wine's bridge to the X selection, say) may
// hold it for a moment, so opening is tried again for a second before Exception "Cannot open clipboard".
// Owner (may be nullptr) becomes the clipboard's owner when it is emptied.
class TClipboardOpen {
public:
  explicit TClipboardOpen(HWND Owner);
  ~TClipboardOpen() { CloseClipboard(); }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
};

class TClipboard : public TPersistent {
  CORVANE_CLASS(TClipboard, TPersistent, "Clipbrd")
public:
  TClipboard() = default;
  ~TClipboard() override;

  // Keeps the clipboard open across several calls; Open and Close nest. The program's window owns what is
  // put on it.
  void Open();
  void Close();
  // Empties the clipboard (and takes it over).
  void Clear();
  bool HasFormat(Word Format);
  Integer FormatCount();
  Word Formats(Integer Index);  // EListError outside 0 .. FormatCount - 1

  // The text as Unicode (CF_UNICODETEXT, which Windows makes from CF_TEXT too), in UTF-8; '' when there is
  // none. Setting it replaces the clipboard's contents.
  String AsText();
  void SetAsText(const String& Value);
  // The CF_TEXT bytes: at most BufSize - 1 of them and a zero into Buffer, the number copied.
  Integer GetTextBuf(char* Buffer, Integer BufSize);
  // The CF_TEXT bytes up to their zero, never past the clipboard's block.
  String TextBuf();
  // Replaces the clipboard's contents by Buffer's bytes and their zero, as CF_TEXT.
  void SetTextBuf(const char* Buffer);
  // Replaces the clipboard's contents by Size bytes of Buffer in Format.
  void SetBuffer(Word Format, const void* Buffer, Integer Size);
  // The clipboard's memory block of Format (owned by the clipboard), nullptr when it has none; setting one
  // hands Value to the clipboard.
  HANDLE GetAsHandle(Word Format);
  void SetAsHandle(Word Format, HANDLE Value);

  // Pictures: Assign(a TPicture or a TGraphic) replaces the clipboard's contents by the graphic's clipboard
  // format (a bitmap as CF_DIB, a metafile as CF_ENHMETAFILE; an icon is refused and nothing changes), an
  // empty picture by nothing. A TPicture, TBitmap or TMetafile assigned from the clipboard takes its
  // picture: a picture the metafile when there is one, else the bitmap; EInvalidGraphic "Unsupported
  // clipboard format" when there is none of its kind, and the destination stays as it was.
  void Assign(TPersistent* Source) override;

protected:
  void AssignTo(TPersistent* Dest) override;

private:
  // The clipboard, open as long as the object lives (nested in an Open).
  class TScope;
  Integer FOpenRefCount = 0;
  bool FEmptied = false;
};

// The program's clipboard object.
TClipboard* Clipboard();
