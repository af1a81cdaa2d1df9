#pragma once
// The class library's radio group (unit ExtCtrls): a group box holding one radio button for each line of
// Items, which it makes, places in Columns and keeps in step with Items. Windows only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/widgets/StdCtrls.h"

class TGroupButton;

// ItemIndex is the checked button's index (-1: none); a click on a button, or ItemIndex set in code to
// another button, fires OnClick. The buttons are not streamed: Items makes them anew when a form is read.
class TCustomRadioGroup : public TCustomGroupBox {
  CORVANE_CLASS(TCustomRadioGroup, TCustomGroupBox, "ExtCtrls")
public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;

  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);  // 1 to 16
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // The button of line Index of Items.
  TRadioButton* Buttons(Integer Index) const;
  Integer ButtonCount() const { return Integer(FButtons.size()); }

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  // Whether the user may change the selection now (a data-aware group asks its field).
  virtual bool CanModify() { return true; }
  void ReadState(TReader* Reader) override;

private:
  friend class TGroupButton;

  void ArrangeButtons();
  void ButtonClick(TObject* Sender);
  void ItemsChange(TObject* Sender);
  void SetButtonCount(Integer Value);
  void UpdateButtons();
  void CMEnabledChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void WMSize(TWMSize& Message);

  std::unique_ptr<TStringList> FItems;
  std::vector<TGroupButton*> FButtons;  // owned by the group as components
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  bool FReading = false;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  CORVANE_CLASS(TRadioGroup, TCustomRadioGroup, "ExtCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}

  CORVANE_PUBLIC(Caption);
  CORVANE_PUBLIC(Align);
  CORVANE_STDCTRLS_WIN_MEMBERS;
};

// Registers the radio group for the form reader (calling it again does nothing).
void RegisterRadioGroup();
