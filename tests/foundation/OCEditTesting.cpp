/*
 * Shared support for the edit control tests: a sample object with published properties, a recorder
 * for modification messages, a fixture and helpers for real input. The fixture registers the
 * property editors and the sample class before it builds a form that owns the sample. The input
 * helpers pump messages before returning, so a test can check the result straight away.
 */
#include "OCEditTesting.h"

namespace OCEditTesting {

CORVANE_PUBLISHED(TSample, C)
{
  C.Property("Width", &TSample::Width, &TSample::SetWidth);
  // The type is given explicitly so that the property carries the type information of
  // Named::TColor, under which the colour editors are looked up.
  C.Property<Named::TColor>("Color", &TSample::Color, &TSample::SetColor);
  C.Property("Font", &TSample::Font, &TSample::SetFont);
  C.Property("Options", &TSample::Options, &TSample::SetOptions);
  C.Property("Mode", &TSample::Mode, &TSample::SetMode);
  C.Property("Flag", &TSample::Flag, &TSample::SetFlag);
  C.Property("Title", &TSample::Title, &TSample::SetTitle);
  C.Property("PenStyle", &TSample::PenStyle, &TSample::SetPenStyle);
}

CORVANE_PUBLISHED(TModifiedLog, C) { C.Message(OCM_MODIFIED, &TModifiedLog::Modified); }

void TModifiedLog::Modified(TMessage& Message)
{
  TEntry Entry;
  // Either parameter may be null, leaving the entry without objects or without a path.
  if (auto* List = reinterpret_cast<TList*>(Message.WParam))
    for (Integer I = 0; I < List->Count(); ++I) Entry.Objects.push_back(List->Items(I));
  if (Message.LParam) Entry.Path = reinterpret_cast<const char*>(Message.LParam);
  Entries.push_back(Entry);
}

TOCEditFixture::TOCEditFixture()
{
  RegisterStandardPropertyEditors();
  EnsureClassRegistered(TSample::StaticClass());
  Form = new TForm(nullptr);
  Form->SetBounds(100, 100, 360, 260);
  Form->SetCaption("ocedit test");
  Sample = new TSample(Form);
  Sample->SetName("Sample1");
}

TOCEditFixture::~TOCEditFixture()
{
  // An open list is closed unaccepted before the form that owns its control goes.
  if (TCustomOCEdit* Open = DroppedDownEdit()) Open->CloseUp(false);
  delete Form;
}

void TOCEditFixture::ShowForm() { ASSERT_TRUE(WidgetsTesting::ShowActive(Form)) << "the form did not come to the front"; }

void PressKey(WORD Key, std::initializer_list<WORD> Modifiers)
{
  for (WORD M : Modifiers) WidgetsTesting::SendKey(M, false);
  WidgetsTesting::SendKey(Key, false);
  WidgetsTesting::SendKey(Key, true);
  // Modifiers are released in reverse order, after the key itself.
  for (auto M = std::rbegin(Modifiers); M != std::rend(Modifiers); ++M) WidgetsTesting::SendKey(*M, true);
  WidgetsTesting::Pump(60);
}

void ClickAt(TPoint ScreenPos)
{
  WidgetsTesting::MouseButtonAt(ScreenPos, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  WidgetsTesting::Pump(60);
}

TPoint ScreenPoint(TControl* Control, Integer X, Integer Y) { return Control->ClientToScreen(TPoint{X, Y}); }

TRect WindowBounds(HWND Wnd)
{
  RECT R{};
  GetWindowRect(Wnd, &R);
  return Rect(R.left, R.top, R.right, R.bottom);
}

}  // namespace OCEditTesting
