#pragma once
// Helpers for the text model's tests.
#include <memory>
#include <string>
#include <vector>

#include "editor/ocstring.h"
#include "platform/classes/Streams.h"

namespace EditorTest {

// A source holding Text, its lines separated by '\n', unmodified, with its cursor at the start.
inline std::unique_ptr<TMemoSource> MakeSource(const String& Text)
{
  auto Source = std::make_unique<TMemoSource>(nullptr);
  TStringStream Stream(Text);
  Source->LoadFromStream(Stream);
  Source->SetModified(false);
  return Source;
}

// The lines joined with '\n'.
inline String TextOf(const TMemoSource& Source)
{
  String Result;
  for (Integer I = 0; I < Source.LineCount(); ++I) {
    if (I > 0) Result += '\n';
    Result += Source.LineText(I);
  }
  return Result;
}

// Types Text character by character as the editor view does: one change per character, in overwrite
// mode replacing the character at the cursor, then the cursor moves right.
inline void Type(TMemoSource& Source, const String& Text)
{
  for (size_t I = 0; I < Text.size();) {
    Integer N = MemoChars::CharLength(Text, I);
    Source.BeginUpdate(ccInsertText);
    if (OverwriteMode) Source.DeleteChars(1);
    Source.InsertText(Text.substr(I, size_t(N)));
    Source.CursorRight();
    Source.EndUpdate();
    I += size_t(N);
  }
}

// A view that leaves every source when it goes, as a view must.
class TTestView : public IMemoSourceView {
public:
  ~TTestView()
  {
    for (TMemoSource* Source : MemoSourceList()) Source->RemoveView(this);
  }
  void MemoSourceDestroying(TMemoSource*) override {}
};

// A view that records what it is told.
class TRecordingView : public TTestView {
public:
  struct TNote {
    Word Flags;
    Byte Code;
    Integer First, Last;
  };
  std::vector<TNote> Notes;
  void MemoSourceChanged(TMemoSource* Source) override
  {
    Notes.push_back({Source->ChangeFlags(), Source->ChangeCode(), Source->FirstChangedLine(),
                     Source->LastChangedLine()});
  }
};

// A clipboard standing for the system's: text put there by another program is not this program's.
class TTestClipboard : public IMemoClipboard {
public:
  String Text;
  bool Ours = true;
  TTestClipboard() { SetMemoClipboard(this); }
  ~TTestClipboard() { SetMemoClipboard(nullptr); }
  String GetText() override { return Text; }
  void SetText(const String& Value) override
  {
    Text = Value;
    Ours = true;
  }
  void Clear() override { Text.clear(); }
  bool OwnedByApplication() override { return Ours; }
  // Another program copies Value.
  void CopyElsewhere(const String& Value)
  {
    Text = Value;
    Ours = false;
  }
};

}  // namespace EditorTest
