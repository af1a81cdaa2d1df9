#pragma once
// What the object inspector's tests share: the program's units up to the inspector, a form with a few
// standard controls and a designer of the foundation's base class, the bus's modification messages, and
// real input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "designer/InspUnit.h"
#include "designer/oinspect.h"
#include "foundation/FDesigner.h"
#include "foundation/OCGen.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"

namespace InspectorTesting {

// What the bus said: each OCM_MODIFIED with its objects and path, and each selection change.
class TBusLog : public TObject {
  CORVANE_CLASS(TBusLog, TObject, "InspectorTest")
public:
  TBusLog() { RegisterListener(this); }
  ~TBusLog() override { UnregisterListener(this); }

  struct TEntry {
    std::vector<void*> Objects;
    String Path;
  };
  std::vector<TEntry> Modified;
  // The modifications that name a property (the inspector's and the property-bound controls').
  std::vector<TEntry> PropertyWrites() const;

private:
  void OCMModified(TMessage& Message);
};

// A designer over a form that counts its modifications (the foundation's base otherwise).
class TCountingDesigner : public TFDesigner {
  CORVANE_CLASS(TCountingDesigner, TFDesigner, "InspectorTest")
public:
  void Modified() override;
  Integer ModifiedCount = 0;
};

class TInspectorFixture : public ::testing::Test {
protected:
  TInspectorFixture();
  ~TInspectorFixture() override;

  // The designed form, shown beside where the inspector window stands.
  void ShowDesigned();
  // Selects Components through the designer, as a click on the form does.
  void Select(std::initializer_list<TPersistent*> Components);
  // The row of the inspector whose full name is Name; fails the test when there is none.
  Integer RowOf(TCustomObjectInspector* Inspector, const String& Name);
  // The messages the scripted service was asked to show.
  std::vector<String> MessagesShown() const;

  TScriptedInteraction Answers;
  TInteractionScope Scope{Answers};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), InspectorUnits()};
  TForm* Designed = nullptr;
  TCountingDesigner* Designer = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TEdit* Edit1 = nullptr;
  TLabel* Label1 = nullptr;
};

void PressKey(WORD Key, std::initializer_list<WORD> Modifiers = {});
void TypeText(const String& Text);
void ClickAt(TPoint ScreenPos);
// The client point at the middle of the row's name (Column 0) or value (1) cell, on the screen.
TPoint CellPoint(TCustomObjectInspector* Inspector, Integer Row, Integer Column);

}  // namespace InspectorTesting
