// The radio group: its buttons follow Items and the group's size, font and enabled state.
#include "platform/widgets/RadioGroup.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Menus.h"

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

  TCustomRadioGroup* FGroup;
  bool FInClick = false;
};

CORVANE_PUBLISHED(TGroupButton, C) { C.Message(CN_COMMAND, &TGroupButton::CNCommand); }

TGroupButton::TGroupButton(TCustomRadioGroup* Group) : TRadioButton(Group), FGroup(Group)
{
  Group->FButtons.push_back(this);
  SetVisible(false);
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
  if ((Key == '\b' || Key == ' ') && !FGroup->CanModify()) Key = 0;
}

// ---------------------------------------------------------------------------------------------------
// TCustomRadioGroup

CORVANE_PUBLISHED(TCustomRadioGroup, C)
{
  C.Message(CM_ENABLEDCHANGED, &TCustomRadioGroup::CMEnabledChanged);
  C.Message(CM_FONTCHANGED, &TCustomRadioGroup::CMFontChanged);
  C.Message(WM_SIZE, &TCustomRadioGroup::WMSize);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FItems->SetOnChange(Bind<&TCustomRadioGroup::ItemsChange>(this));
}

TCustomRadioGroup::~TCustomRadioGroup()
{
  FItems->SetOnChange(TNotifyEvent());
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
  FReading = true;
  try {
    TCustomGroupBox::ReadState(Reader);
  } catch (...) {
    FReading = false;
    throw;
  }
  FReading = false;
  UpdateButtons();
}

void TCustomRadioGroup::SetColumns(Integer Value)
{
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
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == FItemIndex) return;
  if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(false);
  FItemIndex = Value;
  if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(true);
}

void TCustomRadioGroup::ButtonClick(TObject* Sender)
{
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  FItemIndex = It == FButtons.end() ? -1 : Integer(It - FButtons.begin());
  Click();
}

void TCustomRadioGroup::ItemsChange(TObject*)
{
  if (FReading) return;
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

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
  if (FButtons.empty() || FReading) return;
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  const Integer Count = ButtonCount();
  const Integer PerColumn = (Count + FColumns - 1) / FColumns;
  const Integer ButtonWidth = (Width() - 10) / FColumns;
  const Integer Free = Height() - Metrics.tmHeight - 5;
  const Integer ButtonHeight = Free / PerColumn;
  const Integer TopMargin = Metrics.tmHeight + 1 + (Free % PerColumn) / 2;
  for (Integer I = 0; I < Count; ++I) {
    TGroupButton* Button = FButtons[size_t(I)];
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
  C.Property("Align", &TRadioGroup::Align, &TRadioGroup::SetAlign).Default(alNone);
  C.Property("Anchors", &TRadioGroup::Anchors, &TRadioGroup::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Stored(&TRadioGroup::IsAnchorsStored);
  C.Property("BiDiMode", &TRadioGroup::BiDiMode, &TRadioGroup::SetBiDiMode).Stored(&TRadioGroup::IsBiDiModeStored);
  C.Property<Named::TCaption>("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
  C.Property<Named::TColor>("Color", &TRadioGroup::Color, &TRadioGroup::SetColor).Stored(&TRadioGroup::IsColorStored);
  C.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
  C.Property("Constraints", &TRadioGroup::Constraints, &TRadioGroup::SetConstraints);
  C.Property("Ctl3D", &TRadioGroup::Ctl3D, &TRadioGroup::SetCtl3D).Default(true);
  C.Property<Named::TCursor>("DragCursor", &TRadioGroup::DragCursor, &TRadioGroup::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TRadioGroup::DragMode, &TRadioGroup::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TRadioGroup::Enabled, &TRadioGroup::SetEnabled).Default(true);
  C.Property("Font", &TRadioGroup::Font, &TRadioGroup::SetFont).Stored(&TRadioGroup::IsFontStored);
  C.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  C.Property("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
  C.Property("ParentBiDiMode", &TRadioGroup::ParentBiDiMode, &TRadioGroup::SetParentBiDiMode).Default(true);
  C.Property("ParentColor", &TRadioGroup::ParentColor, &TRadioGroup::SetParentColor).Default(true);
  C.Property("ParentCtl3D", &TRadioGroup::ParentCtl3D, &TRadioGroup::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TRadioGroup::ParentFont, &TRadioGroup::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TRadioGroup::ParentShowHint, &TRadioGroup::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TRadioGroup::PopupMenu, &TRadioGroup::SetPopupMenu<TPopupMenu>);
  C.Property("ShowHint", &TRadioGroup::ShowHint, &TRadioGroup::SetShowHint).Stored(&TRadioGroup::IsShowHintStored);
  C.Property<Named::TTabOrder>("TabOrder", &TRadioGroup::TabOrder, &TRadioGroup::SetTabOrder).Default(-1);
  C.Property("TabStop", &TRadioGroup::TabStop, &TRadioGroup::SetTabStop).Default(false);
  C.Property("Visible", &TRadioGroup::Visible, &TRadioGroup::SetVisible).Default(true);
  C.Property("ParentBackground", &TRadioGroup::FParentBackground, &TRadioGroup::FParentBackground).Default(true);
  C.Property("OnClick", &TRadioGroup::FOnClick, &TRadioGroup::FOnClick);
  C.Property("OnDragDrop", &TRadioGroup::FOnDragDrop, &TRadioGroup::FOnDragDrop);
  C.Property("OnDragOver", &TRadioGroup::FOnDragOver, &TRadioGroup::FOnDragOver);
  C.Property("OnEndDrag", &TRadioGroup::FOnEndDrag, &TRadioGroup::FOnEndDrag);
  C.Property("OnEnter", &TRadioGroup::FOnEnter, &TRadioGroup::FOnEnter);
  C.Property("OnExit", &TRadioGroup::FOnExit, &TRadioGroup::FOnExit);
  C.Property("OnStartDrag", &TRadioGroup::FOnStartDrag, &TRadioGroup::FOnStartDrag);
}

void RegisterRadioGroup()
{
  if (!GetClass("TRadioGroup")) RegisterClass(TRadioGroup::StaticClass());
}
