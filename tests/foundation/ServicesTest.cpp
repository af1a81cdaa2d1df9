#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/OCGen.h"
#include "platform/classes/Strings.h"
#include "platform/controls/PlatformUnits.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/Registry.h"
#include "platform/rtl/SysGuid.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/WidgetsStartup.h"

namespace {

#define SVC_CLASS(Name)                      \
  class Name : public TComponent {           \
    CORVANE_CLASS(Name, TComponent, "SvcTest") \
  public:                                    \
    using TComponent::TComponent;            \
  }
SVC_CLASS(TSvcButton);
SVC_CLASS(TSvcPackaged);

// A component with a value, an event and a property that names another property.
class TSvcEvented : public TComponent {
  CORVANE_CLASS(TSvcEvented, TComponent, "SvcTest")
public:
  using TComponent::TComponent;
  Integer FCount = 0;
  String FWatched;
  TNotifyEvent FOnClick;
};

// Counts the ActiveX messages the services object sends.
class TAxListener : public TObject {
  CORVANE_CLASS(TAxListener, TObject, "SvcTest")
public:
  TAxListener() { RegisterListener(this); }
  ~TAxListener() override { UnregisterListener(this); }
  int Added = 0, Removed = 0;
  NativeUInt LastInfo = 0;

private:
  void OnAdded(TMessage& M) { ++Added, LastInfo = M.WParam; }
  void OnRemoved(TMessage& M) { ++Removed, LastInfo = M.WParam; }
};

// A component editor with three verbs that remembers which ran and whether it still lives.
class TSvcEditor : public TComponentEditor {
  CORVANE_CLASS(TSvcEditor, TComponentEditor, "SvcTest")
public:
  TSvcEditor(TComponent* C, TFormDesigner* D, bool* ALive, int* ARan)
      : TComponentEditor(C, D), Live(ALive), Ran(ARan)
  {
    *Live = true;
  }
  ~TSvcEditor() override { *Live = false; }
  void ExecuteVerb(Integer Index) override { *Ran = Index; }
  String GetVerb(Integer Index) override { return "Verb" + std::to_string(Index); }
  Integer GetVerbCount() override { return 3; }

private:
  bool* Live;
  int* Ran;
};

// The owner of the designer's menu, whose methods the menu's items and the menu itself are bound to.
class TSvcMenuOwner : public TComponent {
  CORVANE_CLASS(TSvcMenuOwner, TComponent, "SvcTest")
public:
  using TComponent::TComponent;
  std::vector<String> Clicked;
  void ItemClick(TObject* Sender) { Clicked.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
  void MenuPopup(TObject*) {}
};

// The services object of one test, its settings under a key of their own that goes afterwards.
class TServices {
public:
  TServices()
  {
    RegistryBasePath = "Orrin Company\\Corvane Report fnd test";
    InitializeOCGen();
  }
  ~TServices()
  {
    FinalizeOCGen();
    TRegistry Reg;
    Reg.DeleteKey("\\Software\\Orrin Company\\Corvane Report fnd test");
    RegistryBasePath = DefaultRegistryBasePath;
  }
};

TComponent* VerbTarget = nullptr;
void RememberTarget(TComponent* C) { VerbTarget = C; }

}  // namespace

CORVANE_PUBLISHED(TSvcButton, C) {}
CORVANE_PUBLISHED(TSvcPackaged, C) {}
CORVANE_PUBLISHED(TAxListener, C)
{
  C.Message(OCM_ACTIVEXADDED, &TAxListener::OnAdded);
  C.Message(OCM_ACTIVEXREMOVED, &TAxListener::OnRemoved);
}
CORVANE_PUBLISHED(TSvcEditor, C) {}
CORVANE_PUBLISHED(TSvcMenuOwner, C)
{
  C.Method<&TSvcMenuOwner::ItemClick>("ItemClick");
  C.Method<&TSvcMenuOwner::MenuPopup>("MenuPopup");
}
CORVANE_PUBLISHED(TSvcEvented, C)
{
  C.Property("Count", &TSvcEvented::FCount, &TSvcEvented::FCount);
  C.Property("Watched", &TSvcEvented::FWatched, &TSvcEvented::FWatched);
  C.Property("OnClick", &TSvcEvented::FOnClick, &TSvcEvented::FOnClick);
}

// The class library's registration routines land in the class registry; a package's classes and verbs
// go when the bus says it unloads; the hooks go with the services object.
TEST(Services, RegistrationsThroughTheClassLibraryAndPackageUnloading)
{
  {
    TServices S;
    ASSERT_NE(OCApplication, nullptr);
    RegisterComponents("A", {TSvcButton::StaticClass()});
    RegisterNoIcon({TSvcButton::StaticClass()});
    TClassItem* Item = OCApplication->ClassItems()->FindItem(TSvcButton::StaticClass());
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->Flags(), cfPalette | cfNoIcon);
    EXPECT_EQ(Item->Page(), "A");
    EXPECT_FALSE(ClassHasIcon(TSvcButton::StaticClass()));
    EXPECT_EQ(ClassModule(TSvcButton::StaticClass()), THandle(GetModuleHandleW(nullptr)));

    RegisteringModule = 0x7700;
    RegisterComponents("Pkg", {TSvcPackaged::StaticClass()});
    OCApplication->Actions()->RegisterComponentActionProc("Pkg verb", "", nullptr, &RememberTarget);
    RegisteringModule = 0;
    EXPECT_EQ(ClassModule(TSvcPackaged::StaticClass()), 0x7700);
    EXPECT_TRUE(QueryListeners(nullptr, OCM_QUERYUNLOADPACKAGE, 0x7700, 0));
    Broadcast(nullptr, OCM_PACKAGEUNLOADING, 0x7700, 0);
    EXPECT_EQ(OCApplication->ClassItems()->FindItem(TSvcPackaged::StaticClass()), nullptr);
    EXPECT_EQ(GetClass("TSvcPackaged"), nullptr);
    EXPECT_EQ(OCApplication->Actions()->Count(), 0);
    EXPECT_NE(OCApplication->ClassItems()->FindItem(TSvcButton::StaticClass()), nullptr);

    ChosenClass = "TSvcButton";
  }
  EXPECT_EQ(OCApplication, nullptr);
  EXPECT_EQ(ChosenClass, "");
  EXPECT_FALSE(RegisterComponentsProc);
  EXPECT_THROW(RegisterComponents("A", {TSvcButton::StaticClass()}), EComponentError);
}

// A hook another party installed first stays, through the services object's life and after it.
TEST(Services, AnotherPartysHookStays)
{
  static int Taken = 0;
  RegisterNoIconProc = [](std::span<const TClass> Classes) { Taken += int(Classes.size()); };
  {
    TServices S;
    RegisterNoIcon({TSvcButton::StaticClass()});
    EXPECT_EQ(Taken, 1);
    RegisterComponents("B", {TSvcButton::StaticClass()});  // this one is ours
    EXPECT_NE(OCApplication->ClassItems()->FindItem(TSvcButton::StaticClass()), nullptr);
  }
  EXPECT_TRUE(RegisterNoIconProc);
  RegisterNoIconProc = nullptr;
}

// Adding a known library twice keeps one entry and tells the bus both times; the list survives a restart
// through the settings; removing an unknown one does nothing.
TEST(Services, KnownActiveXs)
{
  const TGUID Lib = StringToGUID("{6B263850-900B-11D0-9484-00A0C91110ED}");
  const TGUID Other = StringToGUID("{00020430-0000-0000-C000-000000000046}");
  TServices S;
  {
    TAxListener Listener;
    auto* Info = reinterpret_cast<TAxControlInfo*>(std::uintptr_t(0x1234));
    OCApplication->AddKnownActiveX(Info, Lib);
    OCApplication->AddKnownActiveX(Info, Lib);
    EXPECT_EQ(Listener.Added, 2);
    EXPECT_EQ(Listener.LastInfo, 0x1234u);
    EXPECT_EQ(OCApplication->KnownActiveXs()->Count(), 1);
    OCApplication->RemoveKnownActiveX(Info, Other);
    EXPECT_EQ(Listener.Removed, 0);
  }
  FinalizeOCGen();
  InitializeOCGen();
  EXPECT_TRUE(OCApplication->IsKnownActiveX(Lib));
  EXPECT_FALSE(OCApplication->IsKnownActiveX(Other));
  OCApplication->RemoveKnownActiveX(nullptr, Lib);
  FinalizeOCGen();
  InitializeOCGen();
  EXPECT_EQ(OCApplication->KnownActiveXs()->Count(), 0);
}

// The menu's component editor lives until its click is handled, long after whoever built the menu let
// go of it; its own verbs are Tags 1000 + N, the registered ones 2000 + N. It goes with its component.
TEST(Services, TheVerbMenusEditorOutlivesItsBuilder)
{
  TServices S;
  OCApplication->Actions()->RegisterComponentActionProc("Registered", "", nullptr, &RememberTarget);
  TComponent Owner(nullptr);
  auto* Button = new TSvcButton(&Owner);
  bool Live = false;
  int Ran = -1;
  MenuClickTarget->SetEditor(std::make_unique<TSvcEditor>(Button, nullptr, &Live, &Ran));
  EXPECT_TRUE(Live);

  TComponent Item(nullptr);
  Item.SetTag(1002);
  MenuClickTarget->VerbItemClick(&Item);
  EXPECT_EQ(Ran, 2);
  Item.SetTag(2000);
  VerbTarget = nullptr;
  MenuClickTarget->VerbItemClick(&Item);
  EXPECT_EQ(VerbTarget, Button);

  delete Button;
  EXPECT_FALSE(Live);
  EXPECT_EQ(MenuClickTarget->Editor(), nullptr);
  VerbTarget = nullptr;
  MenuClickTarget->VerbItemClick(&Item);  // a click after the component went does nothing
  EXPECT_EQ(VerbTarget, nullptr);

  auto* Other = new TSvcButton(&Owner);
  MenuClickTarget->SetEditor(std::make_unique<TSvcEditor>(Other, nullptr, &Live, &Ran));
  bool SecondLive = false;
  MenuClickTarget->SetEditor(std::make_unique<TSvcEditor>(Other, nullptr, &SecondLive, &Ran));
  EXPECT_FALSE(Live);  // the next menu's editor replaces it
  EXPECT_TRUE(SecondLive);
  MenuClickTarget->SetEditor(nullptr);
  EXPECT_FALSE(SecondLive);
}

namespace {
using TMenuRows = std::vector<std::pair<String, Integer>>;  // caption and tag of each item

TMenuRows Rows(const TMenu& Menu)
{
  TMenuRows Result;
  for (Integer I = 0; I < Menu.Items()->Count(); ++I)
    Result.emplace_back(Menu.Items()->Items(I)->Caption(), Menu.Items()->Items(I)->Tag());
  return Result;
}

TMenuItem* AddItem(TMenuItem* Parent, TComponent* Owner, const String& Caption)
{
  auto* Item = new TMenuItem(Owner);
  Item->SetCaption(Caption);
  Parent->Add(Item);
  return Item;
}
}  // namespace

// The designer's menu: the registered verbs that apply to the component (Tags 2000 + N), the editor's own
// verbs (1000 + N) and a line above a copy of the designer's own items, whose separators are tidied; each
// verb item runs its verb when clicked, each copied item its handler. The copies go when the menu is built
// again.
TEST(Services, TheDesignersMenuHasTheVerbsAboveACopyOfItsItems)
{
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  TServices S;
  TActionList* Actions = OCApplication->Actions();
  Actions->RegisterComponentActionProc("Registered A", "", nullptr, &RememberTarget);
  Actions->RegisterComponentActionProc("Not for buttons", "", TSvcPackaged::StaticClass(), &RememberTarget);
  Actions->RegisterComponentActionProc("Registered B", "button1", TSvcButton::StaticClass(), &RememberTarget);

  TSvcMenuOwner Owner(nullptr);
  auto* Button = new TSvcButton(&Owner);
  Button->SetName("Button1");
  auto* Source = new TPopupMenu(&Owner);
  Source->SetName("DesignMenu");
  Source->SetAutoPopup(false);
  Source->SetOnPopup(Bind<&TSvcMenuOwner::MenuPopup>(&Owner));
  for (const char* Caption : {"-", "-", "Cut", "-", "-", "Copy", "Align", "-"}) {
    TMenuItem* Item = AddItem(Source->Items(), &Owner, Caption);
    Item->SetName(String(Caption) == "-" ? String() : String(Caption) + "Item");
    Item->SetOnClick(Bind<&TSvcMenuOwner::ItemClick>(&Owner));
  }
  Source->Items()->Items(2)->SetShortCut(TextToShortCut("Ctrl+X"));
  TMenuItem* ToGrid = AddItem(Source->Items()->Items(6), &Owner, "To grid");
  ToGrid->SetOnClick(Bind<&TSvcMenuOwner::ItemClick>(&Owner));

  TPopupMenu Target(nullptr);
  Target.SetName("Target");
  AddItem(Target.Items(), &Target, "Left over");
  const Integer Owned = Owner.ComponentCount();
  bool Live = false;
  int Ran = -1;
  BuildComponentMenu(Source, &Target, std::make_unique<TSvcEditor>(Button, nullptr, &Live, &Ran));

  EXPECT_EQ(Rows(Target), (TMenuRows{{"Registered A", 2000}, {"Registered B", 2001}, {"Verb0", 1000},
                                      {"Verb1", 1001}, {"Verb2", 1002}, {"-", 0}, {"Cut", 0}, {"-", 0},
                                      {"Copy", 0}, {"Align", 0}}));
  EXPECT_EQ(Target.Name(), "Target");
  EXPECT_FALSE(Target.OnPopup().Assigned());
  EXPECT_FALSE(Target.AutoPopup());
  EXPECT_EQ(Source->Items()->Count(), 8);
  TMenuItem* Cut = Target.Items()->Items(6);
  EXPECT_EQ(Cut->Name(), "");
  EXPECT_EQ(Cut->Owner(), &Owner);
  EXPECT_EQ(Cut->ShortCut(), TextToShortCut("Ctrl+X"));
  EXPECT_FALSE(Cut->ComponentState().Contains(csLoading));
  ASSERT_EQ(Target.Items()->Items(9)->Count(), 1);
  EXPECT_EQ(Target.Items()->Items(9)->Items(0)->Caption(), "To grid");

  EXPECT_TRUE(Target.DispatchCommand(Target.Items()->Items(1)->Command()));
  EXPECT_EQ(VerbTarget, Button);
  EXPECT_TRUE(Target.DispatchCommand(Target.Items()->Items(4)->Command()));
  EXPECT_EQ(Ran, 2);
  EXPECT_TRUE(Target.DispatchCommand(Cut->Command()));
  EXPECT_TRUE(Target.DispatchCommand(Target.Items()->Items(9)->Items(0)->Command()));
  EXPECT_EQ(Owner.Clicked, (std::vector<String>{"Cut", "To grid"}));

  // Built again without an editor: the copies alone; the former copies, the separators tidied away and the
  // editor are gone.
  BuildComponentMenu(Source, &Target, nullptr);
  EXPECT_FALSE(Live);
  EXPECT_EQ(MenuClickTarget->Editor(), nullptr);
  EXPECT_EQ(Rows(Target), (TMenuRows{{"Cut", 0}, {"-", 0}, {"Copy", 0}, {"Align", 0}}));
  EXPECT_EQ(Owner.ComponentCount(), Owned + 5);
  VerbTarget = nullptr;
}

// The services object puts the standard editors in place when the design-time registry has none: a
// TColor property gets the colour editor, a font's Size the list of font sizes.
TEST(Services, StandardPropertyEditors)
{
  TServices S;
  TFont Font;
  EXPECT_EQ(GetEditorClass(GetPropInfo(&Font, "Color"), &Font).ClassType(), TColorProperty::StaticClass());
  EXPECT_EQ(GetEditorClass(GetPropInfo(&Font, "Name"), &Font).ClassType(), TFontNameProperty::StaticClass());
  EXPECT_EQ(GetEditorClass(GetPropInfo(&Font, "Charset"), &Font).ClassType(), TFontCharsetProperty::StaticClass());
  auto Size = CreatePropertyEditor(&Font, "Size", nullptr);
  ASSERT_NE(Size, nullptr);
  EXPECT_EQ(Size->ClassType(), TFontSizePropEdit::StaticClass());
  EXPECT_TRUE(Size->GetAttributes().Contains(paValueList));
  String Sizes;
  Size->GetValues([&](const String& V) { Sizes += V + " "; });
  EXPECT_EQ(Sizes, "8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72 ");
}

// The property-name editor offers the names of its object's published properties but no events.
TEST(Services, PropNameEditorOffersPropertiesButNoEvents)
{
  RegisterPropertyEditor<TPropNameEditor>(TypeInfo<String>(), TSvcEvented::StaticClass(), "Watched");
  TSvcEvented Object(nullptr);
  auto Editor = CreatePropertyEditor(&Object, "Watched", nullptr);
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->ClassType(), TPropNameEditor::StaticClass());
  EXPECT_TRUE(Editor->GetAttributes().Contains(paValueList));
  String Offered;
  Editor->GetValues([&](const String& V) { Offered += V + " "; });
  EXPECT_EQ(Offered, "Count Name Tag Watched ");
}
