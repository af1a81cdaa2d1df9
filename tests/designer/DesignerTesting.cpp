/*
 * Turns form text or binary into a live form under a designer, feeds it real mouse and keyboard
 * input, and writes it back as text for comparison. Both ways of opening a form set the designing
 * flag and attach the designer before the reader runs, because the reader asks the designer for
 * handler names. A gesture waits out the double-click time, moves the pointer, presses the held
 * keys and then the button, with messages pumped in between.
 */
#include "DesignerTesting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/controls/Clipbrd.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

CORVANE_PUBLISHED(DesignerTesting::TBusSpy, C)
{
  for (Cardinal Msg : {OCM_MODIFIED, OCM_SELECTIONCHANGED, OCM_COMPONENTINSERTED, OCM_COMPONENTREMOVED,
                       OCM_COMPONENTRENAMED, OCM_SHOWINSPECTOR, OCM_HIDEINSPECTOR, OCM_ALIGNSELECTION})
    C.Message(Msg, &DesignerTesting::TBusSpy::Heard);
}

namespace DesignerTesting {

String Names(const std::vector<void*>& List)
{
  String Result;
  for (void* Item : List) {
    if (!Result.empty()) Result += ",";
    Result += static_cast<TComponent*>(Item)->Name();
  }
  return Result;
}

String Names(const TList* List)
{
  std::vector<void*> Items;
  for (Integer I = 0; I < List->Count(); ++I) Items.push_back(List->Items(I));
  return Names(Items);
}

TDesignedFile::TDesignedFile(const String& Binary)
{
  SetComponentDesigning(Form.get(), true);
  Designer->SetForm(Form.get());
  Form->SetDesigner(Designer.get());
  TStringStream In(Binary);
  TReader Reader(In);
  Reader.OnFindMethod = [this](TReader& R, const String& Name, void*& Address, bool& Error) {
    Designer->FindMethod(R, Name, Address, Error);
  };
  Reader.ReadRootComponent(Form.get());
  // Set after the read, so the form goes by this one name whatever the file called it.
  Form->SetName("Designed");
  Form->HandleNeeded();  // laid out in its window, as a designed form is
  Form->Realign();
  Designer->SetActive(true);
}

TDesignedFile::~TDesignedFile()
{
  // The designer goes first, while the form it was given still exists.
  Designer.reset();
  Form.reset();
}

String TDesignedFile::Text()
{
  TMemoryStream Binary;
  Designer->WriteFormToStream(Binary, false);
  Binary.SetPosition(0);
  TStringStream Out;
  ObjectBinaryToText(Binary, Out);
  return Out.DataString();
}

namespace {
// The first object's class of a form text, and whether some class of it is not registered.
String MissingClasses(const String& Text)
{
  String Missing;
  size_t At = 0;
  bool Root = true;
  // Each colon is a candidate: the text before it on its line tells an object header from a
  // property value. For "  object Label1: TLabel" Head is "object Label1" and Class is "TLabel".
  while ((At = Text.find(':', At)) != String::npos) {
    size_t LineStart = Text.rfind('\n', At);
    LineStart = LineStart == String::npos ? 0 : LineStart + 1;
    String Head = Trim(Text.substr(LineStart, At - LineStart));
    size_t End = Text.find_first_of(" \r\n[", At + 2);
    String Class = Text.substr(At + 2, End - At - 2);
    ++At;
    if (Pos("object ", Head) != 1 && Pos("inherited ", Head) != 1 && Pos("inline ", Head) != 1) continue;
    if (Pos("inline ", Head) == 1) return "a frame";
    // The root's class is left out of the check, because the root is read into a plain TForm and
    // needs no registered class.
    if (!Root && !GetClass(Class) && Pos(Class, Missing) == 0) Missing += (Missing.empty() ? "" : ", ") + Class;
    Root = false;
  }
  return Missing;
}

}  // namespace

std::vector<std::filesystem::path> RealFormFiles(std::initializer_list<const char*> Folders)
{
  std::vector<std::filesystem::path> Roots;
  for (const char* Folder : Folders) Roots.emplace_back(SourcePath(Folder));
  if (const char* Extra = std::getenv("CORVANE_STD_DFM_CORPUS"); Extra && *Extra) Roots.emplace_back(ProgramPath(Extra));
  std::vector<std::filesystem::path> Files;
  for (const auto& Folder : Roots)
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      if (SameText(Entry.path().extension().string(), ".dfm")) Files.push_back(Entry.path());
  // The iterator's order is unspecified, so sorting is what keeps the order the same from run to
  // run.
  std::sort(Files.begin(), Files.end());
  return Files;
}

// An empty result means the form can be designed. Binary stays as it was when classes are missing,
// but is already filled when the trial read finds the root unfit.
String DesignableForm(const std::filesystem::path& File, String& Binary)
{
  String Text = ReadFile(File.string());
  // A form file stored in binary: the resource header, then the component stream.
  if (!Text.empty() && static_cast<Byte>(Text[0]) == 0xFF) {
    TStringStream Resource(Text);
    TStringStream AsText;
    ObjectResourceToText(Resource, AsText);
    Text = AsText.DataString();
  }
  if (String Missing = MissingClasses(Text); !Missing.empty()) return Missing;
  TStringStream In(Text);
  TStringStream Out;
  ObjectTextToBinary(In, Out);
  Binary = Out.DataString();
  try {
    TForm Probe(nullptr);
    SetComponentDesigning(&Probe, true);  // read as the designer reads it: an MDI child needs no frame
    TStringStream ProbeIn(Binary);
    TReader Reader(ProbeIn);
    // A handler name is accepted with the dummy address 1, so a name without a method does not
    // fail the trial read.
    Reader.OnFindMethod = [](TReader&, const String&, void*& Address, bool& Error) {
      Address = reinterpret_cast<void*>(std::uintptr_t(1));
      Error = false;
    };
    Reader.ReadRootComponent(&Probe);
  } catch (const EReadError& E) {
    return "its root is no form: " + E.Message();
  }
  return String();
}

std::string ClipboardBlock()
{
  TClipboardOpen Open(nullptr);
  HANDLE Data = GetClipboardData(CF_TEXT);
  if (!Data) return std::string();
  // GlobalSize counts the whole memory block, which can be longer than the text; the handle stays
  // the clipboard's, so it is unlocked but not freed.
  std::string Block(static_cast<const char*>(GlobalLock(Data)), GlobalSize(Data));
  GlobalUnlock(Data);
  return Block;
}

String Lines(std::initializer_list<const char*> L)
{
  String Result;
  for (const char* Line : L) Result += String(Line) + "\n";
  return Result;
}

// Also runs after a test that stopped in mid-gesture, so it gives back the mouse capture, the
// cursor clip and the modifier keys still down; otherwise the next test would start with them.
TDesignFixture::~TDesignFixture()
{
  Designer.reset();
  Form.reset();
  ReleaseCapture();
  ClipCursor(nullptr);
  for (WORD K : {VK_SHIFT, VK_CONTROL, VK_MENU})
    if (GetAsyncKeyState(K) & 0x8000) SendKey(K, true);
  Pump(20);
}

void TDesignFixture::Open(const String& Text)
{
  Form = std::make_unique<TForm>(nullptr);
  SetComponentDesigning(Form.get(), true);
  Designer = std::make_unique<TOCFormDesigner>();
  Designer->SetForm(Form.get());
  Form->SetDesigner(Designer.get());
  TStringStream In(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(In, Binary);
  Binary.SetPosition(0);
  TReader Reader(Binary);
  Reader.OnFindMethod = [this](TReader& R, const String& Name, void*& Address, bool& Error) {
    Designer->FindMethod(R, Name, Address, Error);
  };
  Reader.ReadRootComponent(Form.get());
  // The designed root keeps its name through the read: it takes the stored one.
  std::istringstream First(Text);
  String Word, Name;
  First >> Word >> Name;
  if (!Name.empty() && Name.back() == ':') Name.pop_back();
  Form->SetName(Name);
}

void TDesignFixture::Design(const String& Text)
{
  Input = std::make_unique<TDesktopInputLock>();
  Open(Text);
  Form->SetBounds(100, 100, Form->Width(), Form->Height());
  Designer->SetActive(true);
  // A failure here leaves only Design; the calling test goes on unless it checks for it.
  ASSERT_TRUE(ShowActive(Form.get()));
  // Wine takes the keyboard's state from the X server once the window has the focus: a first key press
  // lets that happen before a test holds a key down.
  SendKey(VK_SHIFT, false);
  SendKey(VK_SHIFT, true);
  Pump(100);
  Bus.Clear();
}

TComponent* TDesignFixture::Find(const String& Name) const
{
  if (SameText(Form->Name(), Name)) return Form.get();
  return Form->FindComponent(Name);
}

String TDesignFixture::Written()
{
  TMemoryStream Binary;
  Designer->WriteFormToStream(Binary, false);
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  return Unix(Text.DataString());
}

TPoint TDesignFixture::At(const String& Name, Integer X, Integer Y)
{
  TComponent* C = Find(Name);
  if (auto* Ctl = dynamic_cast<TControl*>(C)) return Ctl->ClientToScreen({X, Y});
  // A component that is no control is found by its icon on the form: with the icon at (320, 24)
  // and the default offset the point is (324, 28) in the form's client area. A name with neither
  // gives the screen's corner.
  TComponentContainer* Icon = Designer->IconOf(C);
  if (!Icon) return {0, 0};
  return Form->ClientToScreen({Icon->Left() + X, Icon->Top() + Y});
}

namespace {
void Hold(const std::vector<WORD>& Keys, bool Up)
{
  if (Up) {
    for (auto It = Keys.rbegin(); It != Keys.rend(); ++It) SendKey(*It, true);
  } else {
    for (WORD K : Keys) SendKey(K, false);
  }
}
}  // namespace

void TDesignFixture::MoveTo(TPoint Screen)
{
  SendMouseMove(Screen);
  Pump(30);
}

// The pointer moves first: under Wine a move of the X pointer brings the X server's modifier state, which
// knows nothing of keys sent as input, so the keys go down once the pointer is in place.
void TDesignFixture::Press(TPoint Screen, std::vector<WORD> Held)
{
  // The wait comes first, so that no key is held and the pointer has not moved while it lasts.
  AwayFromDoubleClick(Screen);
  MoveTo(Screen);
  Hold(Held, false);
  Pump(20);
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
}

void TDesignFixture::Release(std::vector<WORD> Held)
{
  // The button goes up while the keys are still down, so the end of the gesture sees the same
  // modifiers as its start.
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pump(40);
  Hold(Held, true);
  Pump(40);
}

// Two presses at one place in a short time are a double click, which the designer takes as one: a test's
// presses wait that time out.
void TDesignFixture::AwayFromDoubleClick(TPoint Screen)
{
  const DWORD Now = GetTickCount();
  const bool Near = std::abs(Screen.X - FLastPress.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                    std::abs(Screen.Y - FLastPress.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
  // With a double-click time of 500 the wait is 550: a press near the last one and 200 ms after it
  // pumps for 350 ms more. The unsigned difference stays right when the tick count wraps.
  const DWORD Wait = GetDoubleClickTime() + 50;
  if (Near && Now - FLastPressTime < Wait) Pump(Integer(Wait - (Now - FLastPressTime)));
  FLastPress = Screen;
  FLastPressTime = GetTickCount();
}

void TDesignFixture::Click(TPoint Screen, std::vector<WORD> Held, bool Right) { PressAndRelease(Screen, Held, Right, false); }

void TDesignFixture::Tap(TPoint Screen, std::vector<WORD> Held, bool Right) { PressAndRelease(Screen, Held, Right, true); }

void TDesignFixture::PressAndRelease(TPoint Screen, const std::vector<WORD>& Held, bool Right, bool Queued)
{
  AwayFromDoubleClick(Screen);
  MoveTo(Screen);
  Hold(Held, false);
  Pump(20);
  SendMouseButton(Right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  // Unqueued, the press is handled before the release is sent; queued, both are sent before
  // messages are pumped. Either way 90 ms are pumped between the press and the keys' release.
  if (!Queued) Pump(30);
  SendMouseButton(Right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  Pump(Queued ? 90 : 60);
  Hold(Held, true);
  Pump(40);
}

void TDesignFixture::Drag(TPoint From, TPoint To, Integer Steps, std::vector<WORD> Held)
{
  Press(From, Held);
  // Multiplying before dividing makes the last move land exactly on To: from 10 to 34 in 3 steps X
  // is 18, 26, 34. With Steps 0 the button goes up at From.
  for (Integer I = 1; I <= Steps; ++I)
    MoveTo({From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps});
  Release(Held);
}

void TDesignFixture::Key(WORD K, std::vector<WORD> Held)
{
  Hold(Held, false);
  SendKey(K, false);
  SendKey(K, true);
  Hold(Held, true);
  Pump(80);
}

}  // namespace DesignerTesting
