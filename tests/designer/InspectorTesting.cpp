/*
 * Builds a form with four controls under a counting designer, drives it with real keys and clicks,
 * and logs modification messages heard on the bus. A test selects components through the designer,
 * finds a row by name, turns its cell into a screen point and clicks or types there. Selection and
 * input helpers pump messages before returning, giving the program time to react before the next
 * check.
 */
#include "InspectorTesting.h"

#include "foundation/oceditProp.h"

namespace InspectorTesting {

CORVANE_PUBLISHED(TBusLog, C) { C.Message(OCM_MODIFIED, &TBusLog::OCMModified); }
CORVANE_PUBLISHED(TCountingDesigner, C) {}

void TBusLog::OCMModified(TMessage& Message)
{
  TEntry Entry;
  // A null WParam leaves Objects empty, and a null LParam leaves Path empty, which PropertyWrites
  // later takes as naming no property.
  if (auto* List = reinterpret_cast<TList*>(Message.WParam))
    for (Integer I = 0; I < List->Count(); ++I) Entry.Objects.push_back(List->Items(I));
  if (Message.LParam) Entry.Path = reinterpret_cast<const char*>(Message.LParam);
  Modified.push_back(Entry);
}

std::vector<TBusLog::TEntry> TBusLog::PropertyWrites() const
{
  std::vector<TEntry> Writes;
  for (const TEntry& E : Modified)
    if (!E.Path.empty()) Writes.push_back(E);
  return Writes;
}

void TCountingDesigner::Modified()
{
  ++ModifiedCount;
  TFDesigner::Modified();
}

TInspectorFixture::TInspectorFixture()
{
  // The units member is already constructed here, so registration runs with the units started.
  RegisterStandardPropertyEditors();
  RegisterEditControls();
  Designed = new TForm(nullptr);
  Designed->SetName("Form1");
  Designed->SetCaption("Form1");
  Designed->SetBounds(340, 60, 420, 300);
  Designer = new TCountingDesigner;
  Designer->SetForm(Designed);
  Designed->SetDesigner(Designer);
  Button1 = new TButton(Designed);
  Button1->SetName("Button1");
  Button1->SetParent(Designed);
  Button1->SetBounds(24, 24, 89, 25);
  Button2 = new TButton(Designed);
  Button2->SetName("Button2");
  Button2->SetParent(Designed);
  Button2->SetBounds(24, 64, 89, 25);
  Edit1 = new TEdit(Designed);
  Edit1->SetName("Edit1");
  Edit1->SetParent(Designed);
  Edit1->SetBounds(140, 24, 121, 21);
  Label1 = new TLabel(Designed);
  Label1->SetName("Label1");
  Label1->SetParent(Designed);
  Label1->SetBounds(140, 64, 40, 13);
}

TInspectorFixture::~TInspectorFixture()
{
  // An open drop-down is closed first, while its edit still exists.
  if (TCustomOCEdit* Open = DroppedDownEdit()) Open->CloseUp(false);
  // The inspector lets go of the form's components before they go.
  Broadcast(nullptr, OCM_DOCUMENTCLOSED, reinterpret_cast<NativeUInt>(Designed), 0);
  // The form drops its designer before either is deleted. Deleting the form also frees the
  // controls it owns, and the units stop only after this body, when the members are destroyed.
  Designed->SetDesigner(nullptr);
  delete Designed;
  delete Designer;
}

void TInspectorFixture::ShowDesigned() { Designed->Show(); }

void TInspectorFixture::Select(std::initializer_list<TPersistent*> Components)
{
  TComponentList List;
  for (TPersistent* Component : Components) List.Add(Component);
  Designer->SetSelections(List);
  WidgetsTesting::Pump(20);
}

Integer TInspectorFixture::RowOf(TCustomObjectInspector* Inspector, const String& Name)
{
  Integer Row = Inspector->FindRow(Name);
  // The failure is not fatal: the negative row is still returned, so callers must check it before
  // use.
  if (Row < 0) {
    String All;
    for (Integer I = 0; I < Inspector->RowTotal(); ++I) All += Inspector->GetFullPropName(I) + "|";
    ADD_FAILURE() << "no row " << Name << " among " << Inspector->RowTotal() << ": " << All;
  }
  return Row;
}

std::vector<String> TInspectorFixture::MessagesShown() const
{
  std::vector<String> Shown;
  for (const TQuestion& Q : Answers.Questions()) Shown.push_back(Q.Text);
  return Shown;
}

void PressKey(WORD Key, std::initializer_list<WORD> Modifiers)
{
  for (WORD M : Modifiers) WidgetsTesting::SendKey(M, false);
  WidgetsTesting::SendKey(Key, false);
  WidgetsTesting::SendKey(Key, true);
  // Modifiers are released in reverse, so Ctrl, Shift goes down in that order and comes up Shift,
  // Ctrl.
  for (auto M = std::rbegin(Modifiers); M != std::rend(Modifiers); ++M) WidgetsTesting::SendKey(*M, true);
  WidgetsTesting::Pump(60);
}

void TypeText(const String& Text)
{
  for (char C : Text) {
    // The low byte is the virtual key and bit 0 of the high byte means Shift: "A" gives 0x0141, so
    // Shift is held around key 0x41. Text should need no other modifier.
    SHORT Scan = VkKeyScanW(wchar_t(C));
    const bool Shifted = (Scan >> 8) & 1;
    if (Shifted) WidgetsTesting::SendKey(VK_SHIFT, false);
    WidgetsTesting::SendKey(WORD(Scan & 0xFF), false);
    WidgetsTesting::SendKey(WORD(Scan & 0xFF), true);
    if (Shifted) WidgetsTesting::SendKey(VK_SHIFT, true);
  }
  WidgetsTesting::Pump(60);
}

void ClickAt(TPoint ScreenPos)
{
  WidgetsTesting::MouseButtonAt(ScreenPos, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  WidgetsTesting::Pump(60);
}

TPoint CellPoint(TCustomObjectInspector* Inspector, Integer Row, Integer Column)
{
  TRect R = Inspector->CellRect(Column, Row);
  // Only the height is halved; a name cell is hit 20 pixels from its right edge, a value cell 20
  // from its left. A name cell at left 0, 120 wide, gives x 100.
  return Inspector->ClientToScreen(TPoint{Column == 0 ? R.Left + R.Width() - 20 : R.Left + 20, R.Top + R.Height() / 2});
}

}  // namespace InspectorTesting
