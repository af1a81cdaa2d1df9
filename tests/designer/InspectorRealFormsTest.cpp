// The object inspector over real forms: every component and the root of every form file of the fixtures
// (and of CORVANE_STD_DFM_CORPUS when set), read into a real designer, on the Properties tab with all rows
// expanded. Each published property the tab shows has a row whose value is known; reading the rows changes
// nothing; every writable row's shown text written back through its editor leaves the form's text as it
// was, except where the shown text itself drops precision (a font Size of a Height that is no whole point,
// a real past its shown digits). A property that follows its parent's is made to follow it again after the
// write; AutoScroll and the scroll bars' Range, which the class library ties to the scroll bars' state, are
// left alone.
#include "DesignerTesting.h"

#include <cctype>
#include <filesystem>

#include "designer/InspUnit.h"
#include "designer/oinspect.h"
#include "foundation/oceditProp.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

using namespace DesignerTesting;

namespace {

class InspectorRealForms : public ::testing::TestWithParam<std::filesystem::path> {
protected:
  InspectorRealForms()
  {
    RegisterStandardPropertyEditors();
    RegisterEditControls();
    Host.SetBounds(0, 0, 300, 500);
    Inspector = new TObjectInspector(&Host);
    Inspector->SetParent(&Host);
    Inspector->SetBounds(0, 0, 280, 480);
    Inspector->SetFilter(PropertiesFilter);
    // Rows by property name: no categories, no aliases.
    TOIOptions Options = Inspector->Options();
    Options.Exclude(oiUseGroups);
    Options.Exclude(oiUseAliases);
    Inspector->SetOptions(Options);
  }
  ~InspectorRealForms() override
  {
    Inspector->SetComponent(nullptr);
    Inspector->SetDesigner(nullptr);
  }

  // Component in the inspector, every row expanded.
  void Inspect(TOCFormDesigner& Designer, TPersistent* Component)
  {
    Inspector->SetDesigner(&Designer);
    Inspector->SetComponent(Component);
    Inspector->ExpandAll();
  }

  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits(), InspectorUnits()};
  TForm Host{nullptr};
  TObjectInspector* Inspector = nullptr;
};

// The form's components in a fixed order, the root first.
std::vector<TComponent*> Inspected(TForm& Form)
{
  std::vector<TComponent*> List{&Form};
  for (Integer I = 0; I < Form.ComponentCount(); ++I) List.push_back(Form.Components(I));
  return List;
}

bool Writable(TPropertyEditor& Editor)
{
  const TPropertyAttributes Attributes = Editor.GetAttributes();
  return !Attributes.Contains(paReadOnly) && !Attributes.Contains(paSubProperties);
}

// A change the shown text itself makes: the row shows the same text afterwards, and it is a real or a
// font's Size (in whole points, of a Height in pixels).
bool PrecisionOfTheText(TPropertyEditor& Editor, const String& Shown)
{
  if (Editor.GetValue() != Shown) return false;
  if (Editor.GetPropType()->Kind == tkFloat) return true;
  return Editor.GetName() == "Size" && dynamic_cast<TFont*>(Editor.GetComponent(0));
}

// Writes the row's shown text back; false for a row left alone: AutoScroll and a scroll bar's Range, which
// the class library ties to the scroll bars' state. A property with a Parent companion that was following
// its parent's value stops following it when written: it is made to follow again, and Tied says so.
bool WriteBack(TPropertyEditor& Editor, bool& Tied)
{
  const String Name = Editor.GetName();
  Tied = false;
  if (Name == "AutoScroll" || Name == "Range") return false;
  TPersistent* Object = Editor.GetComponent(0);
  PPropInfo Parent = GetPropInfo(Object, "Parent" + Name);
  const bool Following = Parent && Parent->PropType()->Kind == tkEnumeration && GetOrdProp(Object, Parent) != 0;
  Editor.SetValue(Editor.GetValue());
  if (Following) {
    SetOrdProp(Object, Parent, 1);
    Tied = true;
  }
  return true;
}

}  // namespace

TEST_P(InspectorRealForms, EveryRowOfEveryComponentReadsAndWritesBackUnchanged)
{
  std::vector<String> Skipped, Failed;
  Integer Forms = 0, Components = 0, Rows = 0, Written = 0, PrecisionChanges = 0, TiedChanges = 0, LeftAlone = 0;
  // One form file a test, so that each has its own time.
  for (const auto& File : {GetParam()}) {
    const String Name = File.filename().string();
    String Binary;
    try {
      if (String Why = DesignableForm(File, Binary); !Why.empty()) {
        Skipped.push_back(Name + " (" + Why + ")");
        continue;
      }
      TDesignedFile Designed(Binary);
      ++Forms;
      String Start = Designed.Text();
      for (TComponent* Component : Inspected(*Designed.Form)) {
        ++Components;
        const String ComponentName = Component->Name();
        Inspect(*Designed.Designer, Component);
        // A known value for every property the tab shows...
        for (PPropInfo Info : GetPropList(Component, PropertiesFilter)) {
          // A read-only property has a row only when it holds an object, whose properties can be set.
          if (!Info->Writable() && Info->PropType()->Kind != tkClass) continue;
          Integer Row = -1;
          for (Integer I = 0; I < Inspector->RowTotal() && Row < 0; ++I)
            if (Inspector->Rows(I)->Level == 0 && SameText(Inspector->GetPropPath(I), Info->Name)) Row = I;
          if (Row < 0) Failed.push_back(Name + ": " + ComponentName + "." + Info->Name + " has no row");
        }
        for (Integer I = 0; I < Inspector->RowTotal(); ++I) {
          ++Rows;
          if (Inspector->Rows(I)->Editor->GetValue() == "(Unknown)")
            Failed.push_back(Name + ": " + ComponentName + "." + Inspector->GetPropPath(I) + " shows (Unknown)");
        }
        // ...and reading them changes nothing.
        const String Read = Designed.Text();
        if (Read != Start) Failed.push_back(Name + ": reading the rows of " + ComponentName + " changed the form");
        // Every writable row's text written back.
        for (Integer I = 0; I < Inspector->RowTotal(); ++I) {
          TPropertyEditor& Editor = *Inspector->Rows(I)->Editor;
          if (!Writable(Editor)) continue;
          const String Shown = Editor.GetValue();
          bool Tied = false;
          if (!WriteBack(Editor, Tied)) {
            ++LeftAlone;
            continue;
          }
          ++Written;
          TiedChanges += Tied;
          if (Editor.GetValue() != Shown)
            Failed.push_back(Name + ": " + ComponentName + "." + Inspector->GetPropPath(I) + " shows \"" +
                             Editor.GetValue() + "\" after \"" + Shown + "\" was written back");
        }
        Start = Designed.Text();
        if (Start == Read) continue;
        // Done again row by row on a new copy, to name the rows.
        TDesignedFile Again(Binary);
        TComponent* Copy = Component == Designed.Form.get() ? Again.Form.get() : Again.Form->FindComponent(ComponentName);
        Inspect(*Again.Designer, Copy);
        bool Named = false;
        for (Integer I = 0; I < Inspector->RowTotal(); ++I) {
          TPropertyEditor& Editor = *Inspector->Rows(I)->Editor;
          if (!Writable(Editor)) continue;
          const String Shown = Editor.GetValue();
          const String Was = Again.Text();
          bool Tied = false;
          WriteBack(Editor, Tied);
          if (Again.Text() == Was) continue;
          Named = true;
          if (PrecisionOfTheText(Editor, Shown)) ++PrecisionChanges;
          else
            Failed.push_back(Name + ": writing \"" + Shown + "\" back to " + ComponentName + "." +
                             Inspector->GetPropPath(I) + " changed the form");
        }
        if (!Named) Failed.push_back(Name + ": writing back the rows of " + ComponentName + " changed the form");
      }
    } catch (const Exception& E) {
      Failed.push_back(Name + ": " + E.ClassName() + ": " + E.Message());
    }
  }
  std::printf("%d forms, %d components, %d rows read, %d rows written back (%d made to follow their parent again, "
              "%d left alone); %d changes of the shown precision\n",
              Forms, Components, Rows, Written, TiedChanges, LeftAlone, PrecisionChanges);
  for (const String& Line : Skipped) std::printf("  skipped: %s\n", Line.c_str());
  for (const String& Line : Failed) ADD_FAILURE() << Line;
  if (Forms == 0 && Failed.empty()) GTEST_SKIP() << (Skipped.empty() ? String() : Skipped.front());
}

INSTANTIATE_TEST_SUITE_P(FormFiles, InspectorRealForms,
                         ::testing::ValuesIn(RealFormFiles({"tests/platform/classes/dfm/dfm-standard",
                                                            "tests/platform/classes/dfm/dfm"})),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& Info) {
                           String Name = std::to_string(Info.index) + "_" + Info.param.stem().string();
                           for (char& C : Name)
                             if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
                           return Name;
                         });
