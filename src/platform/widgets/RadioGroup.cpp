// The radio group: its buttons follow Items and the group's size, font and enabled state.
#include "platform/widgets/RadioGroup.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"
#include "platform/controls/ControlsPublish.h"

// One button of a radio group: its clicks become the group's, and its keys go to the group too.
class TGroupButton : public TRadioButton {
  CORVANE_CLASS(TGroupButton, TRadioButton, "ExtCtrls")
public:
  explicit TGroupButton(TCustomRadioGroup* Group);
  ~TGroupButton() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;

private:
  void CNCommand(TWMCommand& Message);

  // Each button reaches back through this pointer, even in its destructor, so the group must
  // outlive its buttons; ~TCustomRadioGroup deletes them first.
  TCustomRadioGroup* FGroup;
  // True while a click command is being handled; a command that arrives during that time is
  // dropped.
  bool FInClick = false;
};

CORVANE_PUBLISHED(TGroupButton, C) { C.Message(CN_COMMAND, &TGroupButton::CNCommand); }

TGroupButton::TGroupButton(TCustomRadioGroup* Group) : TRadioButton(Group), FGroup(Group)
{
  // The button enters itself in the group's list, so SetButtonCount need not keep the pointer. Its
  // place in the list is its item index.
  Group->FButtons.push_back(this);
  // Hidden until ArrangeButtons has given it its bounds, and shown there.
  SetVisible(false);
  // CMEnabledChanged reaches only the buttons that exist at that moment, so a new one copies the
  // state here.
  SetEnabled(Group->Enabled());
  SetParentShowHint(false);
  FOnClick = Bind<&TCustomRadioGroup::ButtonClick>(Group);
  SetParent(Group);
}

TGroupButton::~TGroupButton() { std::erase(FGroup->FButtons, this); }

// A click the group does not allow now leaves the buttons as they are; one click at a time.
void TGroupButton::CNCommand(TWMCommand& Message)
{
  if (FInClick) return;
  FInClick = true;
  try {
    if ((Message.NotifyCode == BN_CLICKED || Message.NotifyCode == BN_DOUBLECLICKED) && FGroup->CanModify())
      InheritedMessage(Message);
  } catch (...) {
    // Exceptions end here, so the reset of FInClick below still runs; left set, it would make the
    // button ignore every later click.
    ApplicationHandleException(this);
  }
  FInClick = false;
}

void TGroupButton::KeyDown(Word& Key, TShiftState Shift)
{
  TRadioButton::KeyDown(Key, Shift);
  FGroup->KeyDown(Key, Shift);
}

void TGroupButton::KeyPress(Char& Key)
{
  TRadioButton::KeyPress(Key);
  FGroup->KeyPress(Key);
  // Cleared only after both handlers have seen the key, so a group that may not change still gets
  // its key events.
  if ((Key == '\b' || Key == ' ') && !FGroup->CanModify()) Key = 0;
}

// ---------------------------------------------------------------------------------------------------
// TCustomRadioGroup

CORVANE_PUBLISHED(TCustomRadioGroup, C)
{
  C.Unpublished("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).Default(1);
  C.Unpublished("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).Default(-1);
  C.Unpublished("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
  C.Message(CM_ENABLEDCHANGED, &TCustomRadioGroup::CMEnabledChanged);
  C.Message(CM_FONTCHANGED, &TCustomRadioGroup::CMFontChanged);
  C.Message(WM_SIZE, &TCustomRadioGroup::WMSize);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  // Any edit of the list, also one made directly through Items, comes to ItemsChange and rebuilds
  // the buttons.
  FItems->SetOnChange(Bind<&TCustomRadioGroup::ItemsChange>(this));
}

TCustomRadioGroup::~TCustomRadioGroup()
{
  FItems->SetOnChange(TNotifyEvent());
  // The buttons go while FButtons still exists, since each one's destructor erases itself from it.
  SetButtonCount(0);
}

TRadioButton* TCustomRadioGroup::Buttons(Integer Index) const
{
  if (Index < 0 || Index >= ButtonCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FButtons[size_t(Index)];
}

// The buttons belong to the group: a form written out holds Items, not them.
void TCustomRadioGroup::GetChildren(TGetChildProc, TComponent*) {}

void TCustomRadioGroup::ReadState(TReader* Reader)
{
  // While this is set, SetItemIndex stores its value unchecked, and ItemsChange and ArrangeButtons
  // do nothing.
  FReading = true;
  {
    // Cleared even when reading throws, and before UpdateButtons runs, whose ArrangeButtons would
    // otherwise return at once.
    TScopeExit Finally([&] { FReading = false; });
    TCustomGroupBox::ReadState(Reader);
  }
  UpdateButtons();
}

void TCustomRadioGroup::SetColumns(Integer Value)
{
  // At least 1, because ArrangeButtons divides by it.
  Value = std::clamp(Value, 1, 16);
  if (Value == FColumns) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

// While a form is read the index waits for the buttons Items will make.
void TCustomRadioGroup::SetItemIndex(Integer Value)
{
  if (FReading) {
    FItemIndex = Value;
    return;
  }
  // With three buttons 7 becomes 2; with none every value becomes -1.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == FItemIndex) return;
  if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(false);
  // Changed between the two calls: the old index finds the button to clear, and a ButtonClick
  // raised by the check below finds the new one in place.
  FItemIndex = Value;
  if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(true);
}

void TCustomRadioGroup::ButtonClick(TObject* Sender)
{
  // UpdateButtons checks a button itself; that is no click of the user and must not reach OnClick.
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  FItemIndex = It == FButtons.end() ? -1 : Integer(It - FButtons.begin());
  Click();
}

void TCustomRadioGroup::ItemsChange(TObject*)
{
  if (FReading) return;
  // When the list shrinks from five lines to three, index 4 becomes 2; an emptied list gives -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

// Adds and removes at the end only, so the buttons that stay keep their indexes.
void TCustomRadioGroup::SetButtonCount(Integer Value)
{
  while (ButtonCount() < Value) new TGroupButton(this);
  while (ButtonCount() > Value) delete FButtons.back();  // its destructor takes it off the list
}

// An index read from a form past the lines it has stops at the last button, as ItemIndex set in code does.
void TCustomRadioGroup::UpdateButtons()
{
  SetButtonCount(FItems->Count());
  FItemIndex = std::clamp(FItemIndex, -1, ButtonCount() - 1);
  for (Integer I = 0; I < ButtonCount(); ++I) FButtons[size_t(I)]->SetCaption(FItems->Strings(I));
  if (FItemIndex >= 0) {
    FUpdating = true;
    FButtons[size_t(FItemIndex)]->SetChecked(true);
    FUpdating = false;
  }
  ArrangeButtons();
  Invalidate();
}

// The buttons fill the group column by column below the caption's line, in equal cells.
void TCustomRadioGroup::ArrangeButtons()
{
  // Without buttons PerColumn would be 0 and the divisions below would fail.
  if (FButtons.empty() || FReading) return;
  // The screen's DC serves to measure the font, so the group needs no window of its own yet.
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  const Integer Count = ButtonCount();
  // Rounded up: 7 buttons in 3 columns give 3 a column, filled 3, 3 and 1.
  const Integer PerColumn = (Count + FColumns - 1) / FColumns;
  const Integer ButtonWidth = (Width() - 10) / FColumns;
  const Integer Free = Height() - Metrics.tmHeight - 5;
  const Integer ButtonHeight = Free / PerColumn;
  // Half of the pixels left over by the division go above the first row. With height 107, text
  // height 16 and 3 rows, Free is 86, a button is 28 high, 2 pixels remain and the margin is 18.
  const Integer TopMargin = Metrics.tmHeight + 1 + (Free % PerColumn) / 2;
  for (Integer I = 0; I < Count; ++I) {
    TGroupButton* Button = FButtons[size_t(I)];
    // The quotient is the column, the remainder the row: with 3 a column, button 4 is in column 1,
    // row 1. At a group width of 190 and 3 columns a cell is 60 wide, so its left is 68.
    Button->SetBounds((I / PerColumn) * ButtonWidth + 8, (I % PerColumn) * ButtonHeight + TopMargin, ButtonWidth,
                      ButtonHeight);
    Button->SetVisible(true);
  }
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message)
{
  InheritedMessage(Message);
  for (TGroupButton* Button : FButtons) Button->SetEnabled(Enabled());
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  // The caption's text height sets the top margin and the room for the rows, so a new font moves
  // the buttons.
  ArrangeButtons();
}

void TCustomRadioGroup::WMSize(TWMSize& Message)
{
  InheritedMessage(Message);
  ArrangeButtons();
}

// ---------------------------------------------------------------------------------------------------
// TRadioGroup

CORVANE_PUBLISHED(TRadioGroup, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("BiDiMode");
  C.Publish("Caption");
  C.Publish("Color").NoDefault();
  C.Publish("Columns");
  C.Publish("Constraints");
  C.Publish("Ctl3D");
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ItemIndex");
  C.Publish("Items");
  C.Publish("ParentBiDiMode");
  C.Publish("ParentColor").Default(true);
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("PopupMenu", &TRadioGroup::PopupMenu, &TRadioGroup::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop").Default(false);
  C.Publish("Visible");
  C.Property("ParentBackground", &TRadioGroup::FParentBackground, &TRadioGroup::FParentBackground).Default(true);
  C.Publish("OnClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnStartDrag");
}

void RegisterRadioGroup()
{
  // The lookup by name makes a second call do nothing.
  if (!GetClass("TRadioGroup")) RegisterClass(TRadioGroup::StaticClass());
}
