// Inserting the palette's class: by a band (10 and 11 pixels), at the centre, a non-visual component's
// icon, a class nobody registered, insertion refused, and an insertion that fails halfway.
#include "DesignerTesting.h"

#include "foundation/AviPlay.h"
#include "platform/rtl/Exceptions.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"

using namespace DesignerTesting;

namespace {

// A control that refuses every parent.
class TTestPicky : public TWinControl {
  CORVANE_CLASS(TTestPicky, TWinControl, "InsertTest")
public:
  using TWinControl::TWinControl;
  void SetParent(TWinControl* AParent) override
  {
    if (AParent) throw EInvalidOperation("This control takes no parent");
    TWinControl::SetParent(AParent);
  }
};

class TRefuseInsert : public TObject {
  CORVANE_CLASS(TRefuseInsert, TObject, "InsertTest")
public:
  void Ask(TObject*, TComponent* Component, Boolean& Allowed, TDesignPermission Mode)
  {
    if (Mode == dpInsert && Component->Name() == "Panel1") Allowed = false;
  }
};

}  // namespace

CORVANE_PUBLISHED(TTestPicky, C) {}
CORVANE_PUBLISHED(TRefuseInsert, C) {}

namespace {

const String Sample = Lines({
    "object Form1: TForm",
    "  ClientWidth = 400",
    "  ClientHeight = 300",
    "  object Panel1: TPanel",
    "    Left = 16",
    "    Top = 16",
    "    Width = 200",
    "    Height = 120",
    "    TabOrder = 0",
    "  end",
    "end",
});

class Insert : public TDesignFixture {
protected:
  ~Insert() override { ChosenClass.clear(); }
  void Band(const String& ClassName, TPoint From, TPoint To)
  {
    ChosenClass = ClassName;
    Drag(From, To, 3);
    ChosenClass.clear();
  }
};

TEST_F(Insert, ABandInsertsTheChosenClassAtItsSizeOrTheClassDefault)
{
  Design(Sample);
  struct TCase {
    const char* Parent;  // where the band is drawn
    Integer Size;
    const char* Name;
    TRect Bounds;
  };
  // A band of 10 pixels or less gives the class's own size at its corner; 11 gives the band.
  const TCase Cases[] = {{"Form1", 10, "Button1", Rect(240, 150, 315, 175)},
                         {"Form1", 11, "Button2", Rect(240, 200, 251, 211)},
                         {"Panel1", 40, "Button3", Rect(20, 30, 60, 70)}};
  for (const TCase& Case : Cases) {
    Bus.Clear();
    bool OnForm = Case.Parent == String("Form1");
    TPoint From = OnForm ? FormPoint(240, Case.Size == 10 ? 150 : 200) : At("Panel1", 20, 30);
    Band("TButton", From, {From.X + Case.Size, From.Y + Case.Size});
    auto* Button = Control(Case.Name);
    ASSERT_TRUE(Button) << Case.Name;
    EXPECT_EQ(Button->BoundsRect(), Case.Bounds) << Case.Name;
    EXPECT_EQ(static_cast<TComponent*>(Button->Parent()), Find(Case.Parent)) << Case.Name;
    EXPECT_EQ(Selected(), Case.Name);
    EXPECT_EQ(Bus.Count(OCM_COMPONENTINSERTED), 1);
    EXPECT_TRUE(Designer->Handles()->Visible());
  }

  // At the centre of the form, as a palette button's double click asks.
  Designer->SelectComponent(nullptr);
  Designer->InsertComponentAtCenter("TEdit");
  ChosenClass.clear();
  auto* Edit = Control("Edit1");
  ASSERT_TRUE(Edit);
  EXPECT_EQ(Edit->Left(), (400 - Edit->Width()) / 2);
  EXPECT_EQ(Edit->Top(), (300 - Edit->Height()) / 2);
  EXPECT_EQ(Selected(), "Edit1");

  // A non-visual component: its icon at the band's corner, its position in DesignInfo.
  Band("TOpenDialog", FormPoint(300, 200), FormPoint(330, 220));
  TComponent* Dialog = Find("OpenDialog1");
  ASSERT_TRUE(Dialog);
  ASSERT_TRUE(Designer->IconOf(Dialog));
  EXPECT_EQ(Designer->IconOf(Dialog)->Left(), 300);
  EXPECT_EQ(Designer->IconOf(Dialog)->Top(), 200);
  EXPECT_EQ(Selected(), "OpenDialog1");
}

TEST_F(Insert, NothingIsInsertedForAnUnknownClassOrWhereInsertingIsRefused)
{
  Design(Sample);
  const Integer Count = Form->ComponentCount();
  Band("TNoSuchClass", FormPoint(240, 150), FormPoint(300, 200));
  Band("{00000000-0000-0000-0000-000000000000}", FormPoint(240, 150), FormPoint(300, 200));
  EXPECT_EQ(Form->ComponentCount(), Count);

  TRefuseInsert Refuse;
  Designer->OnPermission = Bind<&TRefuseInsert::Ask>(&Refuse);
  Band("TButton", At("Panel1", 20, 20), At("Panel1", 60, 60));
  EXPECT_EQ(Form->ComponentCount(), Count);

  Designer->SetReadOnly(true);
  Band("TButton", FormPoint(240, 150), FormPoint(300, 200));
  EXPECT_EQ(Form->ComponentCount(), Count);
  EXPECT_TRUE(Designer->GetReadOnly());
}

TEST_F(Insert, AnInsertionThatFailsLeavesNothingAndTheDesignerAsItWas)
{
  RegisterClass(TTestPicky::StaticClass());
  Design(Sample);
  const Integer Count = Form->ComponentCount();
  ChosenClass = "TTestPicky";
  EXPECT_THROW(Designer->InsertComponentAtCenter("TTestPicky"), EInvalidOperation);
  ChosenClass.clear();
  EXPECT_EQ(Form->ComponentCount(), Count);

  // Not left inserting: a component made afterwards gets its icon.
  auto* Later = new TOpenDialog(Form.get());
  Later->SetName("Later");
  Pump(50);
  EXPECT_TRUE(Designer->IconOf(Later));
  // Not left performing: the designer still takes the clicks.
  Click(At("Panel1", 50, 50));
  EXPECT_EQ(Selected(), "Panel1");
}

// The player paints a snapshot of its parent under it: on a designed form (handles, a second player beside
// it) that must not make painting feed itself, and the designer gets control back.
TEST_F(Insert, APlayerPlacedOnTheFormOrAPanelPaintsAndReturns)
{
  Design(Sample);
  Band("TOCAVIPlay", FormPoint(240, 150), FormPoint(245, 155));
  auto* First = dynamic_cast<TOCAVIPlay*>(Control("OCAVIPlay1"));
  ASSERT_TRUE(First);
  EXPECT_EQ(static_cast<TComponent*>(First->Parent()), Find("Form1"));
  EXPECT_EQ(First->BoundsRect(), Rect(240, 150, 340, 200));
  EXPECT_EQ(Selected(), "OCAVIPlay1");

  Band("TOCAVIPlay", At("Panel1", 20, 20), At("Panel1", 80, 60));
  auto* Second = dynamic_cast<TOCAVIPlay*>(Control("OCAVIPlay2"));
  ASSERT_TRUE(Second);
  EXPECT_EQ(static_cast<TComponent*>(Second->Parent()), Find("Panel1"));
  EXPECT_EQ(Second->BoundsRect(), Rect(20, 20, 80, 60));

  Designer->InsertComponentAtCenter("TOCAVIPlay");
  ChosenClass.clear();
  ASSERT_TRUE(Control("OCAVIPlay3"));
  // Painting settles: once drawn, nothing asks for it again.
  Pump(100);
  for (const char* Name : {"Form1", "Panel1", "OCAVIPlay1", "OCAVIPlay2", "OCAVIPlay3"}) {
    auto* W = dynamic_cast<TWinControl*>(Find(Name));
    ASSERT_TRUE(W && W->HandleAllocated()) << Name;
    EXPECT_FALSE(GetUpdateRect(W->Handle(), nullptr, FALSE)) << Name;
  }
  // The designer still takes the clicks.
  Click(At("Panel1", 150, 100));
  EXPECT_EQ(Selected(), "Panel1");
}

}  // namespace
