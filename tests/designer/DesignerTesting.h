#pragma once
// What the designer's tests share: the units running (the platform's, the control families', the
// foundation's and the designer's), no human to answer, a designed form read from form text and shown at a
// known place, real input (SendInput under Xvfb) with a message loop that has a deadline, and a spy on the
// command bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/ocfdes.h"
#include "foundation/OCGen.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Startup.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/widgets/WidgetsTesting.h"
#include "support/TestSupport.h"

namespace DesignerTesting {

using namespace WidgetsTesting;

// One bus message as a listener heard it while it was delivered.
struct TBusEntry {
  Cardinal Msg = 0;
  std::vector<void*> Items;  // the list of OCM_MODIFIED and OCM_SELECTIONCHANGED
  NativeUInt WParam = 0;
  NativeInt LParam = 0;
};

// Hears what the designers say on the bus.
class TBusSpy : public TObject {
  CORVANE_CLASS(TBusSpy, TObject, "DesignerTesting")
public:
  TBusSpy() { RegisterListener(this); }
  ~TBusSpy() override { UnregisterListener(this); }

  std::vector<TBusEntry> Entries;
  void Clear() { Entries.clear(); }
  Integer Count(Cardinal Msg) const
  {
    Integer N = 0;
    for (const TBusEntry& E : Entries) N += E.Msg == Msg;
    return N;
  }
  // The list of the last message Msg heard.
  std::vector<void*> LastList(Cardinal Msg) const
  {
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
      if (It->Msg == Msg) return It->Items;
    return {};
  }

private:
  void Heard(TMessage& Message)
  {
    TBusEntry E{Message.Msg, {}, Message.WParam, Message.LParam};
    if (Message.Msg == OCM_MODIFIED || Message.Msg == OCM_SELECTIONCHANGED) {
      auto* List = reinterpret_cast<TList*>(Message.WParam);
      for (Integer I = 0; I < List->Count(); ++I) E.Items.push_back(List->Items(I));
    }
    Entries.push_back(std::move(E));
  }
};

// The names of the components of List (a selection), in order.
String Names(const std::vector<void*>& List);
String Names(const TList* List);

// A designer over a form read from form text, shown at (100, 100) in front, active: everything a gesture
// test needs. The form's text is read as the document manager reads a form file: handler names become the
// designer's method codes.
class TDesignFixture : public ::testing::Test {
protected:
  TScriptedInteraction NoHuman;
  TInteractionScope NoDesktop{NoHuman};
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits(), FoundationUnits(), DesignerUnits()};
  std::unique_ptr<TDesktopInputLock> Input;
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TOCFormDesigner> Designer;
  TBusSpy Bus;

  ~TDesignFixture() override;

  // Reads Text into a new designed form (not shown, not yet active).
  void Open(const String& Text);
  // Open, show in front with the focus and activate; the bus spy starts empty.
  void Design(const String& Text);
  // The named component of the form.
  TComponent* Find(const String& Name) const;
  TControl* Control(const String& Name) const { return dynamic_cast<TControl*>(Find(Name)); }
  // The form as the writer writes it (text, LF line ends), with its handler names.
  String Written();

  // The screen point of a control's client point (X, Y), or of an icon's.
  TPoint At(const String& Name, Integer X = 4, Integer Y = 4);
  TPoint FormPoint(Integer X, Integer Y) { return Form->ClientToScreen({X, Y}); }
  // Real input: a click (with keys held), a drag from From to To through Steps moves, keys.
  void Click(TPoint Screen, std::vector<WORD> Held = {}, bool Right = false);
  // A click whose release is queued with its press: a control that follows the press in a loop of its own
  // until the button goes up (the tree view) handles the press only once the release is there.
  void Tap(TPoint Screen, std::vector<WORD> Held = {}, bool Right = false);
  void Drag(TPoint From, TPoint To, Integer Steps = 4, std::vector<WORD> Held = {});
  // Presses Key with Held down, then lets go of all.
  void Key(WORD Key, std::vector<WORD> Held = {});
  void Press(TPoint Screen, std::vector<WORD> Held = {});
  void MoveTo(TPoint Screen);
  void Release(std::vector<WORD> Held = {});
  // The selection's names in order.
  String Selected() const { return Names(Designer->Selection()); }
  TRect BoundsOf(const String& Name) const { return Control(Name)->BoundsRect(); }

private:
  void PressAndRelease(TPoint Screen, const std::vector<WORD>& Held, bool Right, bool Queued);
  void AwayFromDoubleClick(TPoint Screen);
  TPoint FLastPress{-1000, -1000};
  DWORD FLastPressTime = 0;
};

// A form's binary data read into a designed form with a designer of its own, laid out in its window and
// active, as a form file opened for designing.
struct TDesignedFile {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TOCFormDesigner> Designer = std::make_unique<TOCFormDesigner>();

  explicit TDesignedFile(const String& Binary);
  ~TDesignedFile();
  // The form as the designer writes it, as text.
  String Text();
};

// The form files (*.dfm) of Folders (under the source tree) and of the folder CORVANE_STD_DFM_CORPUS names
// when set, sorted.
std::vector<std::filesystem::path> RealFormFiles(std::initializer_list<const char*> Folders);
// The form file File as binary data in Binary; or, when it cannot be designed here, why not (a class that
// is not registered, a frame, a root that is no form). A file that is no form text raises.
String DesignableForm(const std::filesystem::path& File, String& Binary);

// The CF_TEXT block on the clipboard as it is: all its bytes, zeros and all.
std::string ClipboardBlock();

// A form's text with LF line ends from lines.
String Lines(std::initializer_list<const char*> L);

}  // namespace DesignerTesting
