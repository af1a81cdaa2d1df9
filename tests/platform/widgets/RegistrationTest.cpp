// Every component class of the controls and widgets units that a form file can hold is registered for the
// form reader: a class left out makes every form that holds it fail to load. The classes are read from the
// units' headers, so a class added there is checked without being listed here.
#include <gtest/gtest.h>

#include <set>

#include "ComCtrlsTesting.h"
#include "DeclaredClasses.h"
#include "platform/classes/Objects.h"

namespace {

class Registration : public ComCtrlsTesting::TComCtrlsFixture {};  // the widgets' units started

TEST_F(Registration, EveryComponentClassAFormCanHoldIsFoundByName)
{
  const std::map<String, String>& Parents = WidgetsTesting::DeclaredClasses();
  ASSERT_GT(Parents.size(), 100u);
  auto IsComponent = [&](String Name) {
    for (auto It = Parents.find(Name); It != Parents.end(); It = Parents.find(Name)) Name = It->second;
    return Name == "TComponent";
  };
  // What no form file holds: the bases of the controls, a form (only ever the root), the application's own
  // objects, and a part a control makes for itself. (A unit's own helpers are declared in its source.)
  const std::set<String> NotInForms = {"TControl",       "TWinControl",   "TGraphicControl", "TScrollingWinControl",
                                       "TButtonControl", "TCommonDialog", "TMenu",           "TForm",
                                       "TDataModule",    "TApplication",  "TScreen",         "THintWindow",
                                       "TInplaceEdit"};
  int Checked = 0;
  for (const auto& [Name, Parent] : Parents) {
    if (!IsComponent(Name) || Name.starts_with("TCustom") || NotInForms.count(Name)) continue;
    ++Checked;
    TClass Class = GetClass(Name);
    if (!Class) {
      ADD_FAILURE() << Name << " is not registered";
      continue;
    }
    EXPECT_EQ(Class->ClassName(), Name);
  }
  EXPECT_GT(Checked, 60);
  for (const String& Name : NotInForms) EXPECT_TRUE(Parents.count(Name)) << Name << " is no longer declared";
}

}  // namespace
