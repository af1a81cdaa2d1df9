#include "foundation/OCGen.h"

#include <gtest/gtest.h>

#include "platform/classes/Lists.h"
#include "platform/rtl/Exceptions.h"

namespace {

#define REG_CLASS(Name, Parent)              \
  class Name : public Parent {               \
    CORVANE_CLASS(Name, Parent, "OCGenTest") \
  public:                                    \
    using Parent::Parent;                    \
  }

REG_CLASS(TRegProgramButton, TComponent);
REG_CLASS(TRegPackageBase, TComponent);
REG_CLASS(TRegPackageButton, TRegPackageBase);
REG_CLASS(TRegOtherPackage, TComponent);
REG_CLASS(TRegField, TComponent);
REG_CLASS(TRegTable, TComponent);
REG_CLASS(TRegSpecialTable, TRegTable);
namespace PackageCopy {
REG_CLASS(TRegProgramButton, TComponent);  // a package's own class named as one of the program's
}  // namespace PackageCopy

// Stamps registrations with a module while it lives.
struct TRegistering {
  explicit TRegistering(THandle Module) { RegisteringModule = Module; }
  ~TRegistering() { RegisteringModule = 0; }
};

}  // namespace

CORVANE_PUBLISHED(TRegProgramButton, C) {}
CORVANE_PUBLISHED(TRegPackageBase, C) {}
CORVANE_PUBLISHED(TRegPackageButton, C) {}
CORVANE_PUBLISHED(TRegOtherPackage, C) {}
CORVANE_PUBLISHED(TRegField, C) {}
CORVANE_PUBLISHED(TRegTable, C) {}
CORVANE_PUBLISHED(TRegSpecialTable, C) {}
CORVANE_PUBLISHED(PackageCopy::TRegProgramButton, C) {}

// One entry per class, flags or-ed over its registrations, the first page kept.
TEST(OCGenRegistries, RegistrationsOfOneClassMerge)
{
  TClassItems Items;
  Items.RegisterClassesWithFlags("A", {TRegProgramButton::StaticClass()}, cfPalette);
  Items.RegisterClassesWithFlags("B", {TRegProgramButton::StaticClass()}, cfPalette);
  const TClass NoIcon[] = {TRegProgramButton::StaticClass()};
  Items.RegisterNoIconClasses(NoIcon);
  ASSERT_EQ(Items.Count(), 1);
  EXPECT_EQ(Items.Items(0)->Flags(), cfPalette | cfNoIcon);
  EXPECT_EQ(Items.Items(0)->Page(), "A");
  EXPECT_FALSE(Items.HasIcon(TRegProgramButton::StaticClass()));
  EXPECT_TRUE(Items.HasIcon(TRegField::StaticClass()));  // not registered at all
  EXPECT_EQ(GetClass("TRegProgramButton"), TRegProgramButton::StaticClass());

  Items.AddClass(TRegField::StaticClass(), cfFieldClass);
  TList Fields, All;
  Items.GetFieldClasses(&Fields);
  Items.GetRegisteredClasses(&All);
  EXPECT_EQ(Fields.Count(), 1);
  EXPECT_EQ(Fields[0], TRegField::StaticClass());
  EXPECT_EQ(All.Count(), 2);
}

// A package's classes leave both registries when it unloads, the ancestors RegisterClass added with them
// too; the program's classes stay, also those the package registered again.
TEST(OCGenRegistries, UnloadingAPackageRemovesExactlyItsClasses)
{
  TClassItems Items;
  Items.RegisterClassesWithFlags("Standard", {TRegTable::StaticClass()}, cfPalette);
  {
    TRegistering Package(77);
    Items.RegisterClassesWithFlags("Pkg", {TRegPackageButton::StaticClass(), TRegTable::StaticClass()}, cfPalette);
  }
  {
    TRegistering Other(88);
    Items.RegisterClassesWithFlags("Other", {TRegOtherPackage::StaticClass()}, cfPalette);
  }
  EXPECT_EQ(Items.ModuleOf(TRegTable::StaticClass()), 0);  // the program registered it first
  EXPECT_EQ(Items.ModuleOf(TRegPackageButton::StaticClass()), 77);
  EXPECT_EQ(GetClass("TRegPackageBase"), TRegPackageBase::StaticClass());

  Items.RemoveModule(77);
  EXPECT_EQ(Items.Count(), 2);
  EXPECT_NE(Items.FindItem(TRegTable::StaticClass()), nullptr);
  EXPECT_NE(Items.FindItem(TRegOtherPackage::StaticClass()), nullptr);
  EXPECT_EQ(Items.FindItem(TRegPackageButton::StaticClass()), nullptr);
  EXPECT_EQ(GetClass("TRegPackageButton"), nullptr);
  EXPECT_EQ(GetClass("TRegPackageBase"), nullptr);
  EXPECT_EQ(GetClass("TRegTable"), TRegTable::StaticClass());
  EXPECT_EQ(GetClass("TRegOtherPackage"), TRegOtherPackage::StaticClass());

  Items.RemoveModule(0);  // the program's never go
  EXPECT_EQ(Items.Count(), 2);
  Items.RemoveModule(88);
  EXPECT_EQ(GetClass("TRegOtherPackage"), nullptr);
}

// A package's class named as a registered one would get a button and come back from a form file as the
// other: refused with the class library's text, and nothing of it is added.
TEST(OCGenRegistries, APackageCannotRegisterAClassUnderATakenName)
{
  TClassItems Items;
  Items.RegisterClassesWithFlags("Standard", {TRegProgramButton::StaticClass()}, cfPalette);
  {
    TRegistering Package(77);
    try {
      Items.RegisterClassesWithFlags("Pkg", {PackageCopy::TRegProgramButton::StaticClass()}, cfPalette);
      ADD_FAILURE() << "the second TRegProgramButton was registered";
    } catch (const EFilerError& E) {
      EXPECT_EQ(E.Message(), "A class named TRegProgramButton already exists");
    }
    // The program's own class registered again is no conflict.
    Items.RegisterClassesWithFlags("Pkg", {TRegProgramButton::StaticClass()}, cfPalette);
  }
  EXPECT_EQ(Items.Count(), 1);
  EXPECT_EQ(GetClass("TRegProgramButton"), TRegProgramButton::StaticClass());
  EXPECT_EQ(Items.ModuleOf(TRegProgramButton::StaticClass()), 0);
}

namespace {
int Called = 0;
void CountCall(TComponent*) { ++Called; }
}  // namespace

// A verb with a component name applies only to that name (any case) and only to its class and descendants;
// verbs are counted in registration order; unloading removes exactly the module's verbs.
TEST(OCGenRegistries, Verbs)
{
  TActionList Actions;
  Actions.RegisterComponentAction("Edit fields", "Table1", TRegTable::StaticClass(), "Fields");
  Actions.RegisterComponentActionProc("For all", "", nullptr, &CountCall);
  {
    TRegistering Package(77);
    Actions.RegisterComponentActionProc("Special", "", TRegSpecialTable::StaticClass(), &CountCall);
  }
  TComponent Owner(nullptr), OtherOwner(nullptr);
  auto* Table = new TRegSpecialTable(&Owner);
  Table->SetName("table1");
  auto* Other = new TRegTable(&Owner);
  Other->SetName("Table2");
  auto* Field = new TRegField(&OtherOwner);
  Field->SetName("Table1");

  EXPECT_EQ(Actions.GetVerbCount(Table), 3);
  EXPECT_EQ(Actions.GetVerb(Table, 0), "Edit fields");
  EXPECT_EQ(Actions.GetVerb(Table, 2), "Special");
  EXPECT_EQ(Actions.GetVerb(Table, 3), "");
  EXPECT_EQ(Actions.GetVerbCount(Other), 1);
  EXPECT_EQ(Actions.GetVerb(Other, 0), "For all");
  EXPECT_EQ(Actions.GetVerbCount(Field), 1);  // its name fits, its class does not
  ASSERT_NE(Actions.FindAction(Table, 1), nullptr);
  EXPECT_EQ(Actions.FindAction(Table, 1)->Kind(), akCallProc);
  EXPECT_EQ(Actions.FindAction(Table, 0)->PropName(), "Fields");

  Actions.RemoveModule(77);
  EXPECT_EQ(Actions.GetVerbCount(Table), 2);
  EXPECT_EQ(Actions.Count(), 2);
}
