// The editor view under Wine with real input: typing (non-ASCII too), keys, mouse and Alt+mouse
// selections, a dragged block with undo and redo, bookmarks, overwrite, the wheel; what an edit costs the
// screen; views and sources coming and going; colour schemes; and a screenshot against a reviewed reference.
//
// The reference is refreshed with
//     CORVANE_SHOTS_NEW=1 ./test.sh -R OCMemo
// which writes the capture beside it as OCMemoView.new.bmp: look at it, then store it over OCMemoView.bmp as
// an 8-bit RLE bitmap (convert OCMemoView.new.bmp -type Palette -compress RLE BMP3:OCMemoView.bmp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "EditorTestSupport.h"
#include "editor/OCMemo.h"
#include "editor/ocstringParser.h"
#include "foundation/OCFiler.h"
#include "foundation/OCGen.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/TestSupport.h"

using namespace EditorTest;
using namespace WidgetsTesting;

namespace {

const char* const Words[] = {"begin", "end", "var", "procedure", "if", "then", "for", "to", "do", "unit"};

// The code editor's ten styles: code i is drawn in style i; 8 the search match, 9 the selection.
void SetCodeStyles(TOCMemo& Memo)
{
  const struct {
    const char* Name;
    TColor Text, Back;
  } Styles[] = {{"Whitespace", clBlack, clWindow},   {"String", clMaroon, clWindow},
                {"Comment", clGray, clWindow},       {"Identifier", clBlack, clWindow},
                {"Integer", clGreen, clWindow},      {"Float", clGreen, clWindow},
                {"Reserwed words", clNavy, clWindow}, {"Delimeters", clBlack, clWindow},
                {"Search Match", clYellow, clBlack}, {"Selected Text", clWhite, clNavy}};
  Memo.TextStyles()->Clear();
  for (const auto& S : Styles) {
    auto* Style = static_cast<TTextStyle*>(Memo.TextStyles()->Add());
    Style->SetName(S.Name);
    Style->Font()->SetName("Courier New");
    Style->Font()->SetHeight(-15);
    Style->Font()->SetColor(S.Text);
    Style->SetColor(S.Back);
  }
  Memo.SetSearchMatchStyle(8);
  Memo.SetSelectionStyle(9);
  Memo.SetOptions(Memo.Options() + TMemoOptions{moColorSyntax});
}

// A bookmark's gutter glyph: a blue square with a white rim.
void SetBookmarkGlyph(TOCMemo& Memo)
{
  auto* Image = static_cast<TGutterImage*>(Memo.GutterImgs()->Add());
  TBitmap* G = Image->Glyph();
  G->SetSize(8, 8);
  G->Canvas()->Brush()->SetColor(clFuchsia);
  G->Canvas()->FillRect(Rect(0, 0, 8, 8));
  G->Canvas()->Brush()->SetColor(clBlue);
  G->Canvas()->FillRect(Rect(1, 1, 7, 7));
}

class OCMemoView : public ::testing::Test {
protected:
  void SetUp() override
  {
    OverwriteMode = false;
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 420, 260);
    Memo = new TOCMemo(Form.get());
    Memo->SetParent(Form.get());
    Memo->SetAlign(alClient);
    Memo->Font()->SetName("Courier New");
    Memo->Font()->SetHeight(-15);
    Parser = std::make_unique<TOCParser>(nullptr);
    for (const char* W : Words) Parser->ResWords()->Add(W);
    Parser->SetOptions(TParserOptions{poParseResWords});
    Memo->Source()->SetOnParseSyntax(TOnParseSyntaxEvent(Bind<&TOCParser::ParseLine>(Parser.get())));
  }
  void TearDown() override
  {
    Form.reset();
    OverwriteMode = false;
  }
  void Load(const String& Text)
  {
    TStringStream S(Text);
    Memo->Source()->LoadFromStream(S);
  }
  void Show()
  {
    ASSERT_TRUE(ShowActive(Form.get()));
    Memo->SetFocus();
    Pump(50);
  }
  TMemoSource& Source() { return *Memo->Source(); }
  // The middle of a character cell on the screen.
  TPoint CellOnScreen(Integer Column, Integer Line)
  {
    POINT P{LONG(Memo->GutterWidth() + (Column - Memo->LeftColumn()) * Memo->CharWidth() + Memo->CharWidth() / 2),
            LONG((Line - Memo->TopLine()) * Memo->LineHeight() + Memo->LineHeight() / 2)};
    ClientToScreen(Memo->Handle(), &P);
    return {P.x, P.y};
  }
  Int64 PaintedBy(const std::function<void()>& Action)
  {
    UpdateWindow(Memo->Handle());
    const Int64 Before = Memo->LinesPainted();
    Action();
    UpdateWindow(Memo->Handle());
    return Memo->LinesPainted() - Before;
  }

  std::unique_ptr<TForm> Form;
  TOCMemo* Memo = nullptr;  // owned by the form
  std::unique_ptr<TOCParser> Parser;
};

void Keys(std::initializer_list<WORD> Chord)
{
  for (WORD K : Chord) SendKey(K, false);
  for (auto It = std::rbegin(Chord); It != std::rend(Chord); ++It) SendKey(*It, true);
  Pump(20);
}

void TypeUnicode(const std::wstring& Text)
{
  for (wchar_t C : Text) {
    INPUT In[2]{};
    In[0].type = In[1].type = INPUT_KEYBOARD;
    In[0].ki.wScan = In[1].ki.wScan = C;
    In[0].ki.dwFlags = KEYEVENTF_UNICODE;
    In[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, In, sizeof(INPUT));
  }
  Pump(30);
}

void Wheel(Integer Delta, bool Horizontal = false)
{
  INPUT In{};
  In.type = INPUT_MOUSE;
  In.mi.mouseData = DWORD(Delta);
  In.mi.dwFlags = Horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
  SendInput(1, &In, sizeof In);
  Pump(30);
}

String Numbered(Integer Count)
{
  String Text;
  for (Integer I = 1; I <= Count; ++I) Text += "line " + IntToStr(I) + "\n";
  return Text;
}

}  // namespace

TEST_F(OCMemoView, TypingKeysAndOverwriteWorkOnTheModel)
{
  TDesktopInputLock Lock;
  std::vector<TMemoStates> States;
  Load("begin\nend");
  Show();
  Keys({VK_END});
  TypeUnicode(L" x\u00E4\U0001F600");  // a surrogate pair is one character
  EXPECT_EQ(Source().LineText(0), "begin x\xC3\xA4\xF0\x9F\x98\x80");
  EXPECT_EQ(Memo->GetPositionText(), "1: 10");
  EXPECT_TRUE(Source().Modified());

  Keys({VK_HOME});
  Keys({VK_INSERT});
  EXPECT_TRUE(OverwriteMode);
  TypeUnicode(L"BE");
  EXPECT_EQ(Source().LineText(0).substr(0, 5), "BEgin");
  Keys({VK_INSERT});

  // Shift+Down selects a line; Alt+Backspace undoes (the selection, the move home, the typing) and types
  // nothing.
  Keys({VK_HOME});
  Keys({VK_SHIFT, VK_DOWN});
  EXPECT_EQ(Source().SelectionMode(), smStream);
  EXPECT_EQ(Source().Selection().Text(), "BEgin x\xC3\xA4\xF0\x9F\x98\x80\r\n");
  for (int I = 0; I < 3; ++I) Keys({VK_MENU, VK_BACK});
  EXPECT_EQ(Source().LineText(0), "begin x\xC3\xA4\xF0\x9F\x98\x80");
  // Ctrl+K then B without Ctrl types the letter.
  Keys({VK_CONTROL, 'K'});
  EXPECT_EQ(Memo->KeyState(), 1);
  TypeUnicode(L"b");
  EXPECT_EQ(Memo->KeyState(), 0);
  EXPECT_NE(Source().LineText(Source().CursorLine()).find('b'), String::npos);
}

TEST_F(OCMemoView, MouseSelectsAndDragsBlocksThatUndoAndRedo)
{
  TDesktopInputLock Lock;
  Load("abcdef\nghijkl\nmnopqr");
  Show();
  // A stream selection from (1, 0) to (4, 0), then with Alt a column block.
  MoveMouseTo(CellOnScreen(1, 0));
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(20);
  MoveMouseTo(CellOnScreen(4, 0));
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(30);
  EXPECT_EQ(Source().SelectionMode(), smStream);
  EXPECT_EQ(Source().Selection().Text(), "bcd");

  // The block dragged to the end of the last line, undone, redone.
  MoveMouseTo(CellOnScreen(2, 0));
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(20);
  MoveMouseTo(CellOnScreen(6, 2));
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(30);
  EXPECT_EQ(TextOf(Source()), "aef\nghijkl\nmnopqrbcd");
  Keys({VK_CONTROL, 'Z'});
  EXPECT_EQ(TextOf(Source()), "abcdef\nghijkl\nmnopqr");
  Keys({VK_SHIFT, VK_MENU, VK_BACK});
  EXPECT_EQ(TextOf(Source()), "aef\nghijkl\nmnopqrbcd");

  SendKey(VK_MENU, false);
  MoveMouseTo(CellOnScreen(1, 0));
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(20);
  MoveMouseTo(CellOnScreen(2, 1));
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(20);
  SendKey(VK_MENU, true);
  Pump(30);
  EXPECT_EQ(Source().SelectionMode(), smColumn);
  EXPECT_EQ(Source().Selection().Text(), "ef\r\nhi");
  // Alt's release opened no menu mode: the next key still reaches the view.
  Keys({VK_END});
  EXPECT_EQ(Source().CursorColumn(), Integer(Source().LineText(Source().CursorLine()).size()));
}

TEST_F(OCMemoView, BookmarksBringTheCursorBackAfterTheWheelScrolledAway)
{
  TDesktopInputLock Lock;
  SetBookmarkGlyph(*Memo);
  Load(Numbered(200));
  Show();
  Keys({VK_DOWN});
  Keys({VK_DOWN});
  Keys({VK_CONTROL, 'K'});
  Keys({'1'});
  EXPECT_EQ(Source().Bookmark(2), 1);
  EXPECT_TRUE(Source().GetLineFlag(2, 0));
  MoveMouseTo(CellOnScreen(2, 2));
  for (int I = 0; I < 10; ++I) Wheel(-WHEEL_DELTA);
  EXPECT_GT(Memo->TopLine(), 10);
  EXPECT_EQ(Source().CursorLine(), 2);  // the wheel moves the view, not the cursor
  Keys({VK_CONTROL, 'Q'});
  Keys({'1'});
  EXPECT_EQ(Source().CursorLine(), 2);
  EXPECT_LE(Memo->TopLine(), 2);
  // Shift and the wheel scroll by columns.
  SendKey(VK_SHIFT, false);
  Wheel(-WHEEL_DELTA);
  SendKey(VK_SHIFT, true);
  Pump(20);
  EXPECT_GT(Memo->LeftColumn(), 0);
}

// A letter repaints its line; a brace that opens a comment repaints every line below it that shows.
TEST_F(OCMemoView, AnEditRepaintsOnlyTheLinesItChanged)
{
  SetCodeStyles(*Memo);
  Load(Numbered(100));
  Form->Show();
  Pump(50);
  Source().MoveCursorTo(0, 3);
  EXPECT_EQ(PaintedBy([&] { Type(Source(), "x"); }), 1);
  const Integer Shown = (Memo->ClientHeight() + Memo->LineHeight() - 1) / Memo->LineHeight();
  EXPECT_EQ(PaintedBy([&] { Type(Source(), "{"); }), Shown - 3);
  // Only the lines drawn were coloured: opening a unit never colours all of it.
  EXPECT_EQ(Source().LineEndState(99), 0);

  // A second view of the same source repaints the changed line too.
  TOCMemo Second(Form.get());
  Second.SetParent(Form.get());
  Second.SetAlign(alBottom);
  Second.SetMemoSource(&Source());
  Pump(50);
  UpdateWindow(Second.Handle());
  const Int64 Before = Second.LinesPainted();
  Source().MoveCursorTo(0, 1);
  Type(Source(), "y");
  UpdateWindow(Second.Handle());
  EXPECT_EQ(Second.LinesPainted() - Before, 1);
}

TEST_F(OCMemoView, ViewsAndSourcesComeAndGoSafely)
{
  Form->Show();
  // A source freed under a view: the view goes back to its own.
  auto* Shared = new TMemoSource(nullptr);
  TStringStream S(String("shared"));
  Shared->LoadFromStream(S);
  Memo->SetMemoSource(Shared);
  EXPECT_EQ(Memo->Source()->LineText(0), "shared");
  delete Shared;
  EXPECT_EQ(Memo->MemoSource(), nullptr);
  Pump(30);
  Type(*Memo->Source(), "own");
  EXPECT_EQ(Memo->Source()->LineText(0), "own");

  // A view freed while another view of the same source is told of a change.
  TMemoSource Common(nullptr);
  auto* A = new TOCMemo(Form.get());
  auto* B = new TOCMemo(Form.get());
  A->SetParent(Form.get());
  B->SetParent(Form.get());
  A->SetMemoSource(&Common);
  B->SetMemoSource(&Common);
  struct TFreer {
    TOCMemo** Victim;
    static void Free(void* Data, TObject*, TMemoStates)
    {
      TOCMemo*& V = *static_cast<TFreer*>(Data)->Victim;
      delete V;
      V = nullptr;
    }
  } Freer{&B};
  A->SetOnStateChange(TMemoChangeEvent(&TFreer::Free, &Freer));
  Type(Common, "z");
  EXPECT_EQ(B, nullptr);
  EXPECT_EQ(MemoList().back(), A);
  // A source taken off its owner lets its views go while it lives.
  auto* Owned = new TMemoSource(Form.get());
  A->SetOnStateChange(TMemoChangeEvent());
  A->SetMemoSource(Owned);
  Form->RemoveComponent(Owned);
  EXPECT_EQ(A->MemoSource(), nullptr);
  delete Owned;
}

// The key table: 108 bindings, every one but the two prefix keys back to state 0.
TEST_F(OCMemoView, TheDefaultKeyTable)
{
  EXPECT_EQ(Memo->Keys().size(), 108u);
  Integer Prefixes = 0, Bookmarks = 0;
  for (const TKeyData& K : Memo->Keys()) {
    if (K.NewState != 0) ++Prefixes;
    if (K.Key >= '0' && K.Key <= '9') ++Bookmarks;
  }
  EXPECT_EQ(Prefixes, 2);
  EXPECT_EQ(Bookmarks, 40);
}

// The ten styles saved and loaded back through the dialogs; a damaged or cut file is refused and the
// styles stay as they were.
TEST_F(OCMemoView, ColourSchemesRoundTripAndDamagedOnesChangeNothing)
{
  SetCodeStyles(*Memo);
  const String Path = ScratchDir() + "\\scheme";
  TScriptedInteraction Answers;
  TInteractionScope Scope(Answers);
  Answers.AnswerFiles({Path});
  Memo->Perform(OCM_SAVESTYLES, 0, 0);
  ASSERT_TRUE(FileExists(Path + ".RGB"));
  EXPECT_EQ(std::get<TFileQuestion>(Answers.Questions().back().Dialog).Title, "Save color styles");
  const String File = ReadFile(Path + ".RGB");

  TOCMemo Other(Form.get());
  Answers.AnswerFiles({Path + ".RGB"});
  Other.Perform(OCM_LOADSTYLES, 0, 0);
  ASSERT_EQ(Other.TextStyles()->Count(), 10);
  for (Integer I = 0; I < 10; ++I) {
    EXPECT_EQ(Other.TextStyles()->Items(I)->Name(), Memo->TextStyles()->Items(I)->Name());
    EXPECT_EQ(Other.TextStyles()->Items(I)->Color(), Memo->TextStyles()->Items(I)->Color());
    EXPECT_EQ(Other.TextStyles()->Items(I)->Font()->Color(), Memo->TextStyles()->Items(I)->Font()->Color());
    EXPECT_EQ(Other.TextStyles()->Items(I)->Font()->Height(), -15);
  }

  TOCMemo Kept(Form.get());
  auto Styles = [&] {
    String D;
    for (Integer I = 0; I < Kept.TextStyles()->Count(); ++I)
      D += Kept.TextStyles()->Items(I)->Name() + IntToStr(Kept.TextStyles()->Items(I)->Color());
    return D;
  };
  const String Before = Styles();
  auto Refused = [&](const String& Bytes) {
    TStringStream S(Bytes);
    try {
      ReadCollectionFile(S, Kept.TextStyles());
    } catch (const Exception&) {
      return Styles() == Before;
    }
    return false;
  };
  for (size_t Offset = 0; Offset < File.size(); ++Offset) {
    String Bytes = File;
    Bytes[Offset] = char(Bytes[Offset] ^ 0x5A);
    ASSERT_TRUE(Refused(Bytes)) << "byte " << Offset;
    ASSERT_TRUE(Refused(File.substr(0, Offset))) << "cut at " << Offset;
  }
}

TEST_F(OCMemoView, ColouredTextWithABookmarkAndASelectionLooksAsReviewed)
{
  TDesktopInputLock Lock;
  SetCodeStyles(*Memo);
  SetBookmarkGlyph(*Memo);
  Load("unit Unit1;\n\n{ sums }\nprocedure Sum;\nvar\n  I, Total: Integer;\nbegin\n  Total := 0;\n"
       "  for I := 1 to 10 do Total := Total + I;\n  ShowMessage('Total ' + IntToStr(Total));\nend;\n");
  Source().MoveCursorTo(0, 3);
  Source().ToggleBookmark(1);
  Source().SetSelection(smStream, 2, 7, 12, 8);
  Source().SetInvalidRect(Rect(2, 5, 7, 6));
  ASSERT_TRUE(ShowActive(Form.get()));
  Pump(100);
  TBitmap Shot;
  CaptureFromScreen(Memo->Handle(), Shot);
  const std::string Reference = SourcePath("tests/editor/OCMemoView.bmp");
  if (std::getenv("CORVANE_SHOTS_NEW")) Shot.SaveToFile(SourcePath("tests/editor/OCMemoView.new.bmp"));
  TBitmap Stored;
  ASSERT_TRUE(FileExists(Reference)) << "no reference yet: CORVANE_SHOTS_NEW=1 writes the capture";
  Stored.LoadFromFile(Reference);
  ASSERT_EQ(Stored.Width(), Shot.Width());
  ASSERT_EQ(Stored.Height(), Shot.Height());
  Integer Differ = 0;
  for (Integer Y = 0; Y < Shot.Height(); ++Y)
    for (Integer X = 0; X < Shot.Width(); ++X) {
      const COLORREF A = Shot.Canvas()->Pixels(X, Y), B = Stored.Canvas()->Pixels(X, Y);
      for (int Shift : {0, 8, 16})
        if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 8) {
          ++Differ;
          break;
        }
    }
  EXPECT_LE(Differ, Shot.Width() * Shot.Height() / 400) << "pixels that differ from the reference";
}
