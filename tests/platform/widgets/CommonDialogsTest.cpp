// The common dialog components: their questions to the interaction service and the answers back in their
// properties (scripted), the real open dialog under Wine, and a form holding one of each read and written
// back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "WidgetsTesting.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Pictures.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtDlgs.h"
#include "platform/widgets/WidgetsStartup.h"
#include "platform/win/WinUtils.h"

#include <commctrl.h>
#include <dlgs.h>
#include "support/TestSupport.h"

using namespace WidgetsTesting;

namespace {
// What the dialogs' events said, in order.
class TDialogLog : public TObject {
  CORVANE_CLASS(TDialogLog, TObject, "CommonDialogsTest")
public:
  std::vector<String> Entries;
  bool Allow = true;  // what OnCanClose answers

  // Handle is copied while the event runs, because the dialog's own Handle goes back to null once
  // it closes. The static cast has no check, so bind this to a TCommonDialog descendant.
  void Show(TObject* Sender) { Entries.push_back("Show"); Shown = static_cast<TCommonDialog*>(Sender)->Handle(); }
  void Close(TObject*) { Entries.push_back("Close"); }
  // FileName and Files are read during the event, before Execute has returned, so the entry shows
  // what a program's own handler would see at that moment. The answer comes from Allow, which a
  // test can flip between two runs of one dialog.
  void CanClose(TObject* Sender, Boolean& Can)
  {
    auto* Dialog = static_cast<TOpenDialog*>(Sender);
    Entries.push_back("CanClose " + Dialog->FileName() + " files=" + IntToStr(Dialog->Files()->Count()));
    Can = Allow;
  }
  void SelectionChange(TObject* Sender) { Entries.push_back("Selection " + static_cast<TOpenDialog*>(Sender)->FileName()); }
  void TypeChange(TObject* Sender) { Entries.push_back("Type " + IntToStr(static_cast<TOpenDialog*>(Sender)->FilterIndex())); }
  // The options are logged as a bracketed list of names, such as [frDown,frFindNext]. Tests
  // compare the whole entry, so an option too many or too few fails them.
  void Find(TObject* Sender)
  {
    auto* Dialog = static_cast<TFindDialog*>(Sender);
    Entries.push_back("Find " + Dialog->FindText() + " " + GetSetProp(Dialog, "Options", true));
  }
  void Replace(TObject* Sender)
  {
    auto* Dialog = static_cast<TReplaceDialog*>(Sender);
    Entries.push_back("Replace " + Dialog->FindText() + ">" + Dialog->ReplaceText() + " " +
                      GetSetProp(Dialog, "Options", true));
  }
  void Apply(TObject* Sender, Cardinal)
  {
    Entries.push_back("Apply " + static_cast<TFontDialog*>(Sender)->Font()->Name());
  }
  // Must be set before a timer bound to Tick can fire, as calling an empty std::function throws.
  // The tests' lambdas capture locals by reference, so the timer is declared after those locals
  // and is destroyed before them.
  std::function<void()> OnTick;
  void Tick(TObject*) { OnTick(); }
  String Joined() const
  {
    String All;
    for (const String& E : Entries) All += (All.empty() ? "" : "; ") + E;
    return All;
  }

  // Null until the first Show, then the window of the last dialog shown. It keeps its value after
  // the dialog closes, which lets a test compare it with a handle found some other way.
  HWND Shown = nullptr;
};
}  // namespace

// The list is empty because the tests bind these handlers in code with Bind. TDialogsForm below
// publishes its methods by name, as its events are named in a form's text.
CORVANE_PUBLISHED(TDialogLog, C) {}

namespace {
class CommonDialogsTest : public ::testing::Test {
protected:
  TUnitsStarted Units{PlatformUnits(), WidgetsUnits()};
  // The member order matters: the units start first and stop last, and the script exists before
  // the scope that refers to it. Dialogs are locals of the test bodies, so they are gone before
  // the Log their events point to.
  TScriptedInteraction Script;
  TInteractionScope UseScript{Script};
  TDialogLog Log;
};

// The reference points into the recorded question and lives no longer than it does. A question of
// another kind makes std::get throw, which fails the test instead of reading the wrong fields.
const TFileQuestion& FileQuestion(const TQuestion& Q) { return std::get<TFileQuestion>(Q.Dialog); }

// The texts of the items of the first list view inside Wnd.
std::vector<String> ListViewItems(HWND Wnd)
{
  HWND List = nullptr;
  // The enumeration also visits children of children, which is needed because the list view sits
  // deeper than the dialog's direct children. The address of List travels in the LPARAM, and
  // returning FALSE stops at the first match.
  EnumChildWindows(
      Wnd,
      [](HWND Child, LPARAM Found) -> BOOL {
        wchar_t Class[64] = {};
        GetClassNameW(Child, Class, 64);
        if (std::wcscmp(Class, L"SysListView32") != 0) return TRUE;
        *reinterpret_cast<HWND*>(Found) = Child;
        return FALSE;
      },
      LPARAM(&List));
  std::vector<String> Items;
  // A window without a list view gives an empty result, so the caller's expectations about names
  // fail instead of messages going to a null window.
  if (!List) return Items;
  int Count = int(SendMessageW(List, LVM_GETITEMCOUNT, 0, 0));
  for (int I = 0; I < Count; ++I) {
    wchar_t Text[MAX_PATH] = {};
    LVITEMW Item{};
    Item.iSubItem = 0;
    Item.pszText = Text;
    Item.cchTextMax = MAX_PATH;
    // The message carries a pointer to Item, which Windows does not copy between processes, so
    // this works for windows of the test's own process. Names longer than the buffer are cut to
    // MAX_PATH - 1 characters.
    SendMessageW(List, LVM_GETITEMTEXTW, WPARAM(I), LPARAM(&Item));
    Items.push_back(FromWide(Text));
  }
  return Items;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Open and save

TEST_F(CommonDialogsTest, TheOpenDialogAsksWithItsPropertiesAndTakesTheAnswer)
{
  TOpenDialog Dialog(nullptr);
  Dialog.SetTitle("Open a report");
  Dialog.SetInitialDir("C:\\Reports");
  Dialog.SetFilter("Reports (*.rpt)|*.rpt|Text files|*.txt;*.log|All files|*.*");
  Dialog.SetFilterIndex(2);
  Dialog.SetFileName("old.rpt");
  Dialog.SetOptions({ofHideReadOnly, ofPathMustExist, ofEnableSizing});
  Dialog.SetOnShow(Bind<&TDialogLog::Show>(&Log));
  Dialog.SetOnClose(Bind<&TDialogLog::Close>(&Log));
  Dialog.SetOnCanClose(Bind<&TDialogLog::CanClose>(&Log));
  Dialog.SetOnSelectionChange(Bind<&TDialogLog::SelectionChange>(&Log));
  Dialog.SetOnTypeChange(Bind<&TDialogLog::TypeChange>(&Log));
  // Answers queue up and each Execute takes the next: the first gets march.txt with filter 3, the
  // second a cancel. Pending being 0 at the end shows that both were used.
  Script.AnswerFiles({"C:\\Reports\\march.txt"}, 3).CancelDialog();

  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName(), "C:\\Reports\\march.txt");
  EXPECT_EQ(Dialog.FilterIndex(), 3);
  ASSERT_EQ(Dialog.Files()->Count(), 1);
  EXPECT_EQ(Dialog.Files()->Strings(0), "C:\\Reports\\march.txt");
  // The events as the real dialog sends them; FileName and FilterIndex read the dialog while it is open.
  EXPECT_EQ(Log.Joined(), "Show; Type 3; Selection C:\\Reports\\march.txt; CanClose C:\\Reports\\march.txt files=1; Close");

  // The question keeps what was asked, not what was answered: it still holds filter 2 and old.rpt
  // while the dialog's properties have moved on to filter 3 and march.txt.
  const TFileQuestion& Asked = FileQuestion(Script.Questions().at(0));
  EXPECT_FALSE(Asked.Save);
  EXPECT_EQ(Script.Questions()[0].Caption, "Open a report");
  EXPECT_EQ(Asked.Title, "Open a report");
  EXPECT_EQ(Asked.InitialDir, "C:\\Reports");
  EXPECT_EQ(Asked.Filter, "Reports (*.rpt)|*.rpt|Text files|*.txt;*.log|All files|*.*");
  EXPECT_EQ(Asked.FilterIndex, 2);
  EXPECT_EQ(Asked.FileName, "old.rpt");
  // Compared as a whole and not bit by bit, so a flag that none of the three options asked for
  // fails here too.
  EXPECT_EQ(Asked.Flags, Cardinal(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING));

  // Cancelled: the properties keep the last choice, no file is listed.
  Log.Entries.clear();
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName(), "C:\\Reports\\march.txt");
  EXPECT_EQ(Dialog.FilterIndex(), 3);
  EXPECT_EQ(Dialog.Files()->Count(), 0);
  EXPECT_EQ(Log.Joined(), "Show; Close");
  // The second question offers the name chosen in the first run, as the cancel had not yet
  // happened when it was asked.
  EXPECT_EQ(FileQuestion(Script.Questions().at(1)).FileName, "C:\\Reports\\march.txt");
  EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(CommonDialogsTest, TheDefaultExtensionIsAddedToANameWithoutOne)
{
  struct TCase {
    const char* DefaultExt;
    const char* Chosen;
    const char* FileName;
    bool ExtensionDifferent;
  };
  // An extension is matched without regard to case, so TXT counts as txt and is left as typed. A
  // dot in a folder name such as out.d is no extension, so report still gets .txt. With an empty
  // default nothing is added and nothing can differ.
  const TCase Cases[] = {
      {"txt", "C:\\out\\report", "C:\\out\\report.txt", false},
      {"txt", "C:\\out\\report.TXT", "C:\\out\\report.TXT", false},
      {"txt", "C:\\out\\report.csv", "C:\\out\\report.csv", true},
      {"txt", "C:\\out.d\\report", "C:\\out.d\\report.txt", false},
      {"", "C:\\out\\report", "C:\\out\\report", false},
  };
  for (const TCase& Case : Cases) {
    TSaveDialog Dialog(nullptr);
    Dialog.SetDefaultExt(Case.DefaultExt);
    Dialog.SetOptions({ofExtensionDifferent, ofOverwritePrompt});  // a stale ofExtensionDifferent is replaced
    Script.AnswerFiles({Case.Chosen});
    ASSERT_TRUE(Dialog.Execute()) << Case.Chosen;
    EXPECT_EQ(Dialog.FileName(), Case.FileName);
    EXPECT_EQ(Dialog.Options().Contains(ofExtensionDifferent), Case.ExtensionDifferent) << Case.Chosen;
    EXPECT_TRUE(Dialog.Options().Contains(ofOverwritePrompt));
    // The script is shared by all the passes and its questions pile up, so the one just asked is
    // the last.
    const TFileQuestion& Asked = FileQuestion(Script.Questions().back());
    EXPECT_TRUE(Asked.Save);
    EXPECT_EQ(Asked.DefaultExt, Case.DefaultExt);
    EXPECT_TRUE(Asked.Flags & OFN_OVERWRITEPROMPT);
  }
}

TEST_F(CommonDialogsTest, SeveralFilesComeOnlyWithMultiSelect)
{
  TOpenDialog Dialog(nullptr);
  const std::vector<String> Three{"C:\\data\\a.txt", "C:\\data\\b.txt", "C:\\data\\c d.txt"};
  Script.AnswerFiles(Three);
  EXPECT_THROW(Dialog.Execute(), EInteractionError) << "the single-file dialog cannot answer three files";
  EXPECT_EQ(Dialog.Files()->Count(), 0);

  // Added to the options already there, so the two runs differ in this one option and in nothing
  // else.
  Dialog.SetOptions(Dialog.Options() + TOpenOptions{ofAllowMultiSelect});
  Script.AnswerFiles(Three);
  ASSERT_TRUE(Dialog.Execute());
  ASSERT_EQ(Dialog.Files()->Count(), 3);
  for (Integer I = 0; I < 3; ++I) EXPECT_EQ(Dialog.Files()->Strings(I), Three[size_t(I)]);
  // With several files chosen, FileName is the first of them and Files holds them all in the order
  // given.
  EXPECT_EQ(Dialog.FileName(), "C:\\data\\a.txt");
  EXPECT_TRUE(FileQuestion(Script.Questions().back()).Flags & OFN_ALLOWMULTISELECT);
}

TEST_F(CommonDialogsTest, AFileThatMustExistIsCheckedAndOnCanCloseCanRefuse)
{
  const String Existing = ScratchDir() + "\\here.txt";
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // dialog looks for it. The check for existence is made on scripted answers too.
  std::ofstream(Existing) << "x";
  TOpenDialog Dialog(nullptr);
  Dialog.SetOptions({ofFileMustExist});
  Script.AnswerFiles({ScratchDir() + "\\missing.txt"});
  EXPECT_THROW(Dialog.Execute(), EInteractionError);

  Dialog.SetOnCanClose(Bind<&TDialogLog::CanClose>(&Log));
  Dialog.SetFileName("before.txt");
  Log.Allow = false;
  Script.AnswerFiles({Existing});
  EXPECT_FALSE(Dialog.Execute()) << "refused by OnCanClose";
  // The refusal undoes the choice: the handler ran with the chosen file, but after Execute returns
  // false FileName is again what it was before the call.
  EXPECT_EQ(Dialog.FileName(), "before.txt");
  Log.Allow = true;
  Script.AnswerFiles({Existing});
  EXPECT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.FileName(), Existing);
}

TEST_F(CommonDialogsTest, AFilterWithAnEntryWithoutPatternIsRefused)
{
  // An empty filter is valid, one bar may follow a complete pair, and a pair may lack its name as
  // long as it has a pattern.
  const char* Good[] = {"", "Text|*.txt", "Text files (*.txt)|*.txt|All|*.*", "Text|*.txt|", "|*.txt"};
  for (const char* Filter : Good) {
    TOpenDialog Dialog(nullptr);
    EXPECT_NO_THROW(Dialog.SetFilter(Filter)) << Filter;
    EXPECT_EQ(Dialog.Filter(), Filter);
  }
  struct TBad {
    const char* Filter;
    const char* Entry;
  };
  // Parts are taken in pairs of name and pattern. "Text|*.txt|All files" leaves "All files"
  // without a partner, and a pattern that is empty or a lone space counts as missing. One closing
  // bar is allowed, but the second in "Text|*.txt||" begins a pair whose name and pattern are both
  // empty, so the message names the entry ''.
  const TBad Bad[] = {{"Text files", "Text files"},
                      {"Text|*.txt|All files", "All files"},
                      {"Text||All|*.*", "Text"},
                      {"Text| |All|*.*", "Text"},
                      {"Text|*.txt||", ""}};
  for (const TBad& Case : Bad) {
    TOpenDialog Dialog(nullptr);
    // A valid filter is set first so that the last check can tell a refused value from a cleared
    // one: the old filter has to survive the exception.
    Dialog.SetFilter("Kept|*.k");
    try {
      SetStrProp(&Dialog, "Filter", Case.Filter);  // as the inspector or a form file sets it
      ADD_FAILURE() << Case.Filter << " was taken";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Invalid filter '" + String(Case.Filter) + "': the entry '" + Case.Entry +
                                 "' has no pattern");
    }
    EXPECT_EQ(Dialog.Filter(), "Kept|*.k");
  }
}

TEST_F(CommonDialogsTest, ThePictureDialogsOfferTheRegisteredGraphicFormats)
{
  const String Formats = GraphicFilter(TGraphic::StaticClass());
  // Guards the comparisons below: if no formats were registered, two empty filters would be equal
  // and prove nothing.
  ASSERT_NE(Formats.find("*.bmp"), String::npos);
  TOpenPictureDialog Open(nullptr);
  TSavePictureDialog Save(nullptr);
  EXPECT_EQ(Open.Filter(), Formats);
  EXPECT_EQ(Save.Filter(), Formats);
  // Stored only when changed, so that a form keeps following the registered formats.
  EXPECT_FALSE(IsStoredProp(&Open, "Filter"));
  Open.SetFilter("Bitmaps|*.bmp");
  EXPECT_TRUE(IsStoredProp(&Open, "Filter"));
  EXPECT_EQ(Open.UnitName(), "ExtDlgs");
  EXPECT_EQ(TOpenDialog(nullptr).UnitName(), "Dialogs");

  // The first answer goes to Open and the second to Save, so the two Execute calls must keep this
  // order.
  Script.AnswerFiles({"C:\\pictures\\photo.bmp"}, 2).AnswerFiles({"C:\\pictures\\copy.bmp"});
  ASSERT_TRUE(Open.Execute());
  ASSERT_TRUE(Save.Execute());
  EXPECT_FALSE(FileQuestion(Script.Questions()[0]).Save);
  EXPECT_EQ(FileQuestion(Script.Questions()[0]).Filter, "Bitmaps|*.bmp");
  EXPECT_TRUE(FileQuestion(Script.Questions()[1]).Save);
  EXPECT_EQ(FileQuestion(Script.Questions()[1]).Filter, Formats);
  EXPECT_EQ(Save.FileName(), "C:\\pictures\\copy.bmp");
}

// ---------------------------------------------------------------------------------------------------
// Font, colour, print

TEST_F(CommonDialogsTest, TheFontDialogOffersItsFontAndTakesTheChosenOne)
{
  TFontDialog Dialog(nullptr);
  Dialog.Font()->SetName("Tahoma");
  Dialog.Font()->SetSize(10);
  Dialog.Font()->SetColor(clBlue);
  Dialog.SetMinFontSize(8);
  Dialog.SetMaxFontSize(20);
  Dialog.SetOptions({fdEffects, fdLimitSize});
  Dialog.SetOnApply(Bind<&TDialogLog::Apply>(&Log));
  // The lambda plays the user: it receives the question already filled from the dialog's
  // properties, and what it leaves there is read back into Font. The face name is changed before
  // Apply is notified and the rest after it, so OnApply sees Courier New while the bold, italic
  // and size are still to come.
  Script.AcceptDialog<TFontQuestion>([](TFontQuestion& Q) {
    std::wcscpy(Q.LogFont.lfFaceName, L"Courier New");
    Q.Notify(TDialogEvent::Apply, nullptr);  // the user tries it first
    Q.LogFont.lfWeight = FW_BOLD;
    Q.LogFont.lfItalic = TRUE;
    // A negative lfHeight is the character height in pixels without the leading. At 96 pixels per
    // inch 14 points give 14 * 96 / 72 = 18.67, rounded to -19, and 19 * 72 / 96 = 14.25 reads
    // back as size 14.
    Q.LogFont.lfHeight = -MulDiv(14, Screen->PixelsPerInch(), 72);
    Q.Color = RGB(255, 0, 0);
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Font()->Name(), "Courier New");
  EXPECT_EQ(Dialog.Font()->Size(), 14);
  EXPECT_EQ(Dialog.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(Dialog.Font()->Color(), clRed);
  EXPECT_EQ(Log.Joined(), "Apply Courier New") << "Font is the font shown when OnApply comes";

  const auto& Asked = std::get<TFontQuestion>(Script.Questions().at(0).Dialog);
  EXPECT_EQ(FromWide(Asked.LogFont.lfFaceName), "Tahoma");
  EXPECT_EQ(Asked.LogFont.lfHeight, -MulDiv(10, Screen->PixelsPerInch(), 72));
  EXPECT_EQ(Asked.Color, RGB(0, 0, 255));
  // The two options give CF_EFFECTS and CF_LIMITSIZE. The dialog adds the other two itself, here
  // with an OnApply handler set.
  EXPECT_EQ(Asked.Flags, Cardinal(CF_EFFECTS | CF_LIMITSIZE | CF_SCREENFONTS | CF_APPLY));
  EXPECT_EQ(Asked.MinSize, 8);
  EXPECT_EQ(Asked.MaxSize, 20);

  Script.CancelDialog();
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.Font()->Name(), "Courier New");
}

TEST_F(CommonDialogsTest, TheColourDialogTakesTheColourAndKeepsTheCustomColours)
{
  TColorDialog Dialog(nullptr);
  Dialog.SetColor(clNavy);
  Dialog.SetOptions({cdFullOpen});
  // The hex digits are a COLORREF, blue first and red last, so 0000FF is red. The letter gives the
  // slot, ColorA for 0 to ColorP for 15, and slots may be skipped: ColorB is left out here and is
  // offered as white. Small letters are read as well, though values are written back in capitals.
  Dialog.CustomColors()->Add("ColorA=0000FF");
  Dialog.CustomColors()->Add("ColorC=ff8000");
  Script.AcceptDialog<TColorQuestion>([](TColorQuestion& Q) {
    Q.Color = RGB(0, 128, 0);
    // Slot 1 is ColorB, and RGB(1, 2, 3) is 0x030201, so the list gets "ColorB=030201".
    Q.CustomColors[1] = RGB(1, 2, 3);
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Color(), clGreen);
  const auto& Asked = std::get<TColorQuestion>(Script.Questions().at(0).Dialog);
  EXPECT_EQ(Asked.Color, RGB(0, 0, 128));
  EXPECT_EQ(Asked.Flags, Cardinal(CC_FULLOPEN));
  EXPECT_EQ(Asked.CustomColors[0], RGB(255, 0, 0));
  EXPECT_EQ(Asked.CustomColors[1], RGB(255, 255, 255)) << "a colour not given is white";
  EXPECT_EQ(Asked.CustomColors[2], COLORREF(0xFF8000));
  // Two entries went in and sixteen come out: an accepted dialog writes back the full set of
  // slots, including those the program never named.
  ASSERT_EQ(Dialog.CustomColors()->Count(), 16);
  EXPECT_EQ(Dialog.CustomColors()->Strings(0), "ColorA=0000FF");
  EXPECT_EQ(Dialog.CustomColors()->Strings(1), "ColorB=030201");
  EXPECT_EQ(Dialog.CustomColors()->Strings(15), "ColorP=FFFFFF");

  // A custom colour that is no number stops the dialog before it is shown.
  Dialog.CustomColors()->SetValues("ColorD", "blue");
  EXPECT_THROW(Dialog.Execute(), EConvertError);
  EXPECT_EQ(Script.Questions().size(), 1u);
  EXPECT_EQ(Dialog.Color(), clGreen);
}

TEST_F(CommonDialogsTest, ThePrintDialogTakesTheRangeAndCopiesAndKeepsThePrinter)
{
  String Device, Driver, Port;
  HGLOBAL Mode = nullptr;
  Printer()->GetPrinter(Device, Driver, Port, Mode);
  // The accepted dialog below sets the copies on Printer(), whose state outlasts the dialog. The
  // old count is kept here and put back at the end, so that later tests do not start with 2
  // copies.
  const Integer CopiesBefore = Printer()->Copies();

  TPrintDialog Dialog(nullptr);
  Dialog.SetMinPage(1);
  Dialog.SetMaxPage(40);
  Dialog.SetFromPage(1);
  Dialog.SetToPage(40);
  Dialog.SetOptions({poPageNums, poPrintToFile});
  Script.AcceptDialog<TPrintQuestion>([](TPrintQuestion& Q) {
    // PD_ALLPAGES is zero in the Windows headers, so clearing it changes no bit. It is PD_PAGENUMS
    // that selects the range and makes PrintRange prPageNums.
    Q.Flags = (Q.Flags & ~Cardinal(PD_ALLPAGES)) | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE;
    Q.FromPage = 3;
    Q.ToPage = 7;
    Q.Copies = 2;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.PrintRange(), prPageNums);
  EXPECT_EQ(Dialog.FromPage(), 3);
  EXPECT_EQ(Dialog.ToPage(), 7);
  EXPECT_EQ(Dialog.Copies(), 2);
  EXPECT_TRUE(Dialog.Collate());
  EXPECT_TRUE(Dialog.PrintToFile());
  EXPECT_EQ(Printer()->Copies(), 2);
  String DeviceAfter, DriverAfter, PortAfter;
  Printer()->GetPrinter(DeviceAfter, DriverAfter, PortAfter, Mode);
  EXPECT_EQ(DeviceAfter, Device);

  const auto& Asked = std::get<TPrintQuestion>(Script.Questions().at(0).Dialog);
  EXPECT_FALSE(Asked.Setup);
  // The flags mostly say what is switched off. Selection and warning are not among the options and
  // appear as PD_NOSELECTION and PD_NOWARNING, while the two options that are set show by the
  // absence of a flag that would disable or hide them.
  EXPECT_EQ(Asked.Flags, Cardinal(PD_NOSELECTION | PD_NOWARNING | PD_ALLPAGES)) << "page numbers and print to file shown";
  EXPECT_EQ(Asked.Copies, 1) << "Copies 0 offers one copy";
  EXPECT_EQ(Asked.MaxPage, 40);
  EXPECT_NE(Asked.DevNames, nullptr) << "the printer offered is Printer()'s";

  // The set-up dialog, cancelled, changes nothing.
  TPrinterSetupDialog Setup(nullptr);
  Script.CancelDialog();
  EXPECT_FALSE(Setup.Execute());
  EXPECT_TRUE(std::get<TPrintQuestion>(Script.Questions().at(1).Dialog).Setup);
  // The 2 comes from the print dialog accepted above. The cancelled set-up must neither reset it
  // nor write a count of its own.
  EXPECT_EQ(Printer()->Copies(), 2);
  Printer()->SetCopies(CopiesBefore);
}

// ---------------------------------------------------------------------------------------------------
// Find and replace

TEST_F(CommonDialogsTest, TheFindDialogStaysOpenAndTellsEachFindNext)
{
  TFindDialog Dialog(nullptr);
  Dialog.SetFindText("total");
  Dialog.SetOptions({frDown, frHideWholeWord});
  Dialog.SetOnFind(Bind<&TDialogLog::Find>(&Log));
  Dialog.SetOnShow(Bind<&TDialogLog::Show>(&Log));
  Dialog.SetOnClose(Bind<&TDialogLog::Close>(&Log));
  EXPECT_EQ(Dialog.Handle(), nullptr);

  // The find dialog is modeless: Execute returns as soon as the window is open, and Handle stays
  // set until it closes. The presses below arrive while the test goes on running.
  ASSERT_TRUE(Dialog.Execute());
  HWND Open = Dialog.Handle();
  EXPECT_NE(Open, nullptr);
  EXPECT_EQ(Log.Shown, Open) << "Handle is set when OnShow comes";
  const auto& Asked = std::get<TFindQuestion>(Script.Questions().at(0).Dialog);
  EXPECT_FALSE(Asked.Replace);
  EXPECT_EQ(Asked.FindWhat, "total");
  EXPECT_EQ(Asked.Flags, Cardinal(FR_DOWN | FR_HIDEWHOLEWORD));

  // The flags are the complete state of the dialog's boxes at the press, not a change to it.
  // Leaving out FR_DOWN therefore takes frDown away, and giving it in the next press brings it
  // back. FR_WHOLEWORD is dropped because frHideWholeWord is set.
  Script.PressFindButton(FR_FINDNEXT, "Sum", FR_MATCHCASE);
  Script.PressFindButton(FR_FINDNEXT, "sum", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
  // Entry 0 is the Show from opening, so the two presses are entries 1 and 2.
  EXPECT_EQ(Log.Entries.at(1), "Find Sum [frFindNext,frHideWholeWord,frMatchCase]") << "searching up";
  EXPECT_EQ(Log.Entries.at(2), "Find sum [frDown,frFindNext,frHideWholeWord,frMatchCase]")
      << "whole word is hidden, so it stays off";
  EXPECT_EQ(Dialog.FindText(), "sum");

  EXPECT_TRUE(Dialog.Execute()) << "a second Execute brings the open dialog forward";
  EXPECT_EQ(Dialog.Handle(), Open);
  EXPECT_EQ(Script.Questions().size(), 1u);

  Dialog.CloseDialog();
  // The closing is waited for with messages pumped, since it need not be complete when CloseDialog
  // returns. Handle becoming null is the sign that it is.
  ASSERT_TRUE(PumpUntil([&] { return Dialog.Handle() == nullptr; }));
  EXPECT_EQ(Log.Entries.back(), "Close");
  EXPECT_FALSE(IsWindow(Open));
  EXPECT_THROW(Script.PressFindButton(FR_FINDNEXT, "x", 0), EInteractionError);
}

TEST_F(CommonDialogsTest, TheReplaceDialogTellsReplaceAndReplaceAll)
{
  // Held by pointer so that the test can free the component while its window is still open.
  auto Dialog = std::make_unique<TReplaceDialog>(nullptr);
  Dialog->SetFindText("colour");
  Dialog->SetReplaceText("color");
  Dialog->SetOnFind(Bind<&TDialogLog::Find>(&Log));
  Dialog->SetOnReplace(Bind<&TDialogLog::Replace>(&Log));
  Dialog->SetOnClose(Bind<&TDialogLog::Close>(&Log));
  ASSERT_TRUE(Dialog->Execute());
  const auto& Asked = std::get<TFindQuestion>(Script.Questions().at(0).Dialog);
  EXPECT_TRUE(Asked.Replace);
  EXPECT_EQ(Asked.ReplaceWith, "color");

  // No press passes FR_DOWN, yet each entry has frDown: unlike the find dialog, the replace dialog
  // does not take a missing FR_DOWN as searching up. Match case does follow the press, so it is
  // gone from the third entry.
  Script.PressFindButton(FR_FINDNEXT, "colour", FR_MATCHCASE, "color");
  Script.PressFindButton(FR_REPLACE, "colour", FR_MATCHCASE, "hue");
  Script.PressFindButton(FR_REPLACEALL, "grey", 0, "gray");
  // FR_DIALOGTERM tells of closing and is no button, so the script refuses it. The log compared
  // next shows that no event came of it.
  EXPECT_THROW(Script.PressFindButton(FR_DIALOGTERM, "x", 0), EInteractionError);
  EXPECT_EQ(Log.Joined(), "Find colour [frDown,frFindNext,frMatchCase]; "
                          "Replace colour>hue [frDown,frMatchCase,frReplace]; "
                          "Replace grey>gray [frDown,frReplaceAll]");

  // The user closes it; freed afterwards while closed, or freed while open, nothing is told any more.
  Script.CloseFindDialog();
  EXPECT_EQ(Log.Entries.back(), "Close");
  EXPECT_EQ(Dialog->Handle(), nullptr);
  ASSERT_TRUE(Dialog->Execute());
  HWND Open = Dialog->Handle();
  Dialog.reset();
  EXPECT_FALSE(IsWindow(Open));
  EXPECT_EQ(Log.Entries.back(), "Close");
  // The four are one Find, two Replace and the Close from the user's closing. Since the last entry
  // was already Close, it is this count that shows that freeing the open dialog told nothing more.
  EXPECT_EQ(Log.Entries.size(), 4u);
}

// ---------------------------------------------------------------------------------------------------
// The real open dialog

TEST_F(CommonDialogsTest, TheRealOpenDialogShowsAndCancelReturnsFalse)
{
  TDesktopInputLock InputLock;
  TDesktopInteraction Desktop;
  // Takes over from the fixture's script until the end of the test, so Execute opens a real
  // window. It refers to Desktop and so comes after it.
  TInteractionScope UseDesktop(Desktop);
  TOpenDialog Dialog(nullptr);
  Dialog.SetTitle("Corvane open test");
  Dialog.SetInitialDir("C:\\windows");
  Dialog.SetFilter("Executables (*.exe)|*.exe|All files (*.*)|*.*");
  Dialog.SetOnShow(Bind<&TDialogLog::Show>(&Log));
  Dialog.SetOnClose(Bind<&TDialogLog::Close>(&Log));

  // A timer finds the dialog, lets it fill its list, reads what it shows and presses Cancel; a late tick
  // closes whatever is left, so the test cannot hang.
  HWND Found = nullptr;
  int Ticks = 0;
  bool Read = false;
  std::vector<String> Listed;
  String FileType;
  TTimer Timer(nullptr);
  Timer.SetInterval(100);
  // Execute does not return while the dialog is open, so the timer's ticks, run by the dialog's
  // own message loop, are the test's one chance to act. At 100 ms a tick, reading waits for tick
  // 15, about 1.5 seconds after the start, and the forced close comes after tick 150, about 15
  // seconds.
  Log.OnTick = [&] {
    ++Ticks;
    // The window is found by the standard dialog class and its exact title, so this text must
    // match the one given to SetTitle and should be unlike any other window's.
    if (!Found) Found = FindWindowW(L"#32770", L"Corvane open test");
    if (Found && !Read && Ticks >= 15) {
      // Set before anything else so that later ticks do not read again or press Cancel a second
      // time.
      Read = true;
      Listed = ListViewItems(Found);
      wchar_t Text[256] = {};
      GetDlgItemTextW(Found, cmb1, Text, 256);
      FileType = FromWide(Text);
      // Posted and not sent, so the tick returns before the dialog begins to close. The message is
      // the one a click on the Cancel button produces.
      PostMessageW(Found, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(Found, IDCANCEL)));
    }
    if (Ticks > 150 && Found && IsWindow(Found)) PostMessageW(Found, WM_CLOSE, 0, 0);
  };
  Timer.SetOnTimer(Bind<&TDialogLog::Tick>(&Log));

  EXPECT_FALSE(Dialog.Execute());
  Timer.SetEnabled(false);
  ASSERT_NE(Found, nullptr) << "the dialog was never found";
  // A count under 150 means the Cancel press ended the dialog and not the forced close, which
  // would also make Execute return false.
  EXPECT_LT(Ticks, 150) << "Cancel did not close it";
  EXPECT_FALSE(IsWindow(Found));
  EXPECT_EQ(Log.Shown, Found) << "OnShow came with the dialog's window";
  EXPECT_EQ(Log.Joined(), "Show; Close");
  EXPECT_EQ(Dialog.Handle(), nullptr);
  EXPECT_EQ(Dialog.Files()->Count(), 0);

  // The dialog opened in InitialDir with the first filter: Windows' programs, no libraries.
  EXPECT_EQ(FileType, "Executables (*.exe)");
  auto Lists = [&](const String& Name) {
    return std::any_of(Listed.begin(), Listed.end(), [&](const String& Item) { return SameText(Item, Name); });
  };
  // The shell may show names with or without their extension, so either form is accepted. Case is
  // ignored by SameText.
  EXPECT_TRUE(Lists("notepad.exe") || Lists("notepad")) << Listed.size();
  // A folder is listed whatever the filter says, so system32 shows which directory was opened even
  // though it does not match *.exe.
  EXPECT_TRUE(Lists("system32"));
  EXPECT_FALSE(std::any_of(Listed.begin(), Listed.end(),
                           [](const String& Item) { return SameText(ExtractFileExt(Item), ".dll"); }));
}

// The user types a full path shorter than the name the dialog offered: the rest of the offered name stays in
// the dialog's buffer after the typed one, and is no second file.
TEST_F(CommonDialogsTest, TheRealSaveDialogGivesTheShorterPathTheUserTyped)
{
  TDesktopInputLock InputLock;
  TDesktopInteraction Desktop;
  TInteractionScope UseDesktop(Desktop);
  TSaveDialog Dialog(nullptr);
  Dialog.SetTitle("Corvane save test");
  // The offered path has 62 characters and the typed one 12. With its terminating null the typed
  // path covers the first 13, so the buffer still holds a tail starting "stem32\drivers" that a
  // reader going past the null would take for another file.
  Dialog.SetFileName("C:\\windows\\system32\\drivers\\etc\\a-rather-long-name-offered.pas");
  HWND Found = nullptr;
  int Ticks = 0;
  bool Typed = false;
  TTimer Timer(nullptr);
  Timer.SetInterval(100);
  Log.OnTick = [&] {
    ++Ticks;
    if (!Found) Found = FindWindowW(L"#32770", L"Corvane save test");
    if (Found && !Typed && Ticks >= 5) {
      Typed = true;
      // cmb13 is the file name box of the Explorer-style dialog. Its text must be in place before
      // the OK press is posted, as that press reads it.
      SetDlgItemTextW(Found, cmb13, L"C:\\unit1.pas");
      PostMessageW(Found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(Found, IDOK)));
    }
    if (Ticks > 150 && Found && IsWindow(Found)) PostMessageW(Found, WM_CLOSE, 0, 0);
  };
  Timer.SetOnTimer(Bind<&TDialogLog::Tick>(&Log));

  ASSERT_TRUE(Dialog.Execute());
  Timer.SetEnabled(false);
  EXPECT_EQ(Dialog.FileName(), "C:\\unit1.pas");
  ASSERT_EQ(Dialog.Files()->Count(), 1);
  EXPECT_EQ(Dialog.Files()->Strings(0), "C:\\unit1.pas");
}

TEST_F(CommonDialogsTest, TheRealFindDialogTellsFindNextAndItsClosing)
{
  TDesktopInputLock InputLock;
  TDesktopInteraction Desktop;
  TInteractionScope UseDesktop(Desktop);
  TFindDialog Dialog(nullptr);
  Dialog.SetFindText("total");
  Dialog.SetOptions({frDown, frHideWholeWord});
  Dialog.SetPosition(TPoint{40, 50});
  Dialog.SetOnFind(Bind<&TDialogLog::Find>(&Log));
  Dialog.SetOnClose(Bind<&TDialogLog::Close>(&Log));

  ASSERT_TRUE(Dialog.Execute());
  HWND Wnd = Dialog.Handle();
  ASSERT_TRUE(IsWindow(Wnd));
  Pump(100);
  EXPECT_TRUE(IsWindowVisible(Wnd));
  EXPECT_EQ(Dialog.Position(), (TPoint{40, 50}));
  // Reads the edit control in the window and not the FindText property, so it can show that
  // SetFindText also reaches a dialog that is already open.
  auto EditText = [&] {
    wchar_t Text[64] = {};
    GetDlgItemTextW(Wnd, edt1, Text, 64);
    return FromWide(Text);
  };
  EXPECT_EQ(EditText(), "total");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(Wnd, chx1))) << "whole word is hidden";

  // The user types, ticks Match case and presses Find Next.
  SetDlgItemTextW(Wnd, edt1, L"Sum");
  CheckDlgButton(Wnd, chx2, BST_CHECKED);
  // Sent and not posted: the dialog handles the press before this call returns, so the log can be
  // checked at once without pumping messages.
  SendMessageW(Wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(Wnd, IDOK)));
  // OnShow is not bound in this test, so the Find is entry 0.
  ASSERT_EQ(Log.Entries.size(), 1u);
  EXPECT_EQ(Log.Entries[0], "Find Sum [frDown,frFindNext,frHideWholeWord,frMatchCase]");
  Dialog.SetFindText("again");
  EXPECT_EQ(EditText(), "again");

  Dialog.CloseDialog();
  ASSERT_TRUE(PumpUntil([&] { return Dialog.Handle() == nullptr; }));
  EXPECT_EQ(Log.Entries.back(), "Close");
  EXPECT_FALSE(IsWindow(Wnd));
}

// ---------------------------------------------------------------------------------------------------
// A form with one of each

namespace {
class TDialogsForm : public TForm {
  CORVANE_CLASS(TDialogsForm, TForm, "CommonDialogsTest")
public:
  explicit TDialogsForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Calls;
  void OpenDialog1CanClose(TObject*, Boolean& CanClose)
  {
    Calls.push_back("CanClose");
    CanClose = true;
  }
  void FindDialog1Find(TObject*) { Calls.push_back("Find"); }
};
}  // namespace

// These strings are the names by which the form's text refers to its handlers. Renaming a method
// in C++ leaves loading intact as long as the string stays the same.
CORVANE_PUBLISHED(TDialogsForm, C)
{
  C.Method<&TDialogsForm::OpenDialog1CanClose>("OpenDialog1CanClose");
  C.Method<&TDialogsForm::FindDialog1Find>("FindDialog1Find");
}

TEST_F(CommonDialogsTest, AFormWithEveryDialogReadsAndWritesBackTheSame)
{
  RegisterClass(TDialogsForm::StaticClass());
  // Opened in binary so the bytes arrive unchanged. Carriage returns are then removed here and
  // from the written text alike, so the comparison does not depend on the line endings of the
  // checkout.
  std::ifstream File(SourcePath("tests/platform/widgets/dfm/DialogsForm.dfm"), std::ios::binary);
  ASSERT_TRUE(File) << "fixture missing";
  std::stringstream Source;
  Source << File.rdbuf();
  auto Lines = [](String Text) {
    std::erase(Text, '\r');
    return Text;
  };
  const String Expected = Lines(Source.str());

  TStringStream Layout(Expected);
  std::unique_ptr<TDialogsForm> Form(TCustomForm::Create<TDialogsForm>(nullptr, Layout));
  auto* Open = dynamic_cast<TOpenDialog*>(Form->FindComponent("OpenDialog1"));
  auto* Save = dynamic_cast<TSaveDialog*>(Form->FindComponent("SaveDialog1"));
  auto* Picture = dynamic_cast<TOpenPictureDialog*>(Form->FindComponent("OpenPictureDialog1"));
  auto* Font = dynamic_cast<TFontDialog*>(Form->FindComponent("FontDialog1"));
  auto* Colour = dynamic_cast<TColorDialog*>(Form->FindComponent("ColorDialog1"));
  auto* Print = dynamic_cast<TPrintDialog*>(Form->FindComponent("PrintDialog1"));
  auto* Find = dynamic_cast<TFindDialog*>(Form->FindComponent("FindDialog1"));
  auto* Replace = dynamic_cast<TReplaceDialog*>(Form->FindComponent("ReplaceDialog1"));
  // A cast gives null both for a missing component and for one of another class. The checks below
  // use these pointers, so the test has to stop here in either case.
  ASSERT_TRUE(Open && Save && Picture && Font && Colour && Print && Find && Replace);
  ASSERT_TRUE(dynamic_cast<TSavePictureDialog*>(Form->FindComponent("SavePictureDialog1")));
  ASSERT_TRUE(dynamic_cast<TPrinterSetupDialog*>(Form->FindComponent("PrinterSetupDialog1")));
  EXPECT_EQ(Open->FilterIndex(), 2);
  EXPECT_EQ(Open->Options(), (TOpenOptions{ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing}));
  EXPECT_EQ(Save->HistoryList()->Count(), 2);
  EXPECT_EQ(Picture->Filter(), GraphicFilter(TGraphic::StaticClass()));
  EXPECT_EQ(Font->MaxFontSize(), 24);
  EXPECT_EQ(Colour->Color(), clNavy);
  EXPECT_EQ(Colour->CustomColors()->Values("ColorB"), "00FF00");
  EXPECT_EQ(Print->PrintRange(), prPageNums);
  EXPECT_EQ(Replace->ReplaceText(), "sum");
  // Two 16-bit numbers packed into one value: 8 and 8 give 0x00080008.
  EXPECT_EQ(Open->DesignInfo(), MAKELONG(8, 8));

  TMemoryStream Binary;
  Binary.WriteComponent(Form.get());
  // Writing leaves the position at the end of the stream, so without going back to the start the
  // conversion would find nothing to read.
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(Binary, Text);
  // The whole text is compared, so a property that is lost, reordered or written although it has
  // its default value shows up as a difference.
  EXPECT_EQ(Lines(Text.DataString()), Expected);

  // The events are bound to the form's methods.
  Script.AnswerFiles({SourcePath("tests/platform/widgets/dfm/DialogsForm.dfm")});
  EXPECT_TRUE(Open->Execute());
  ASSERT_TRUE(Find->Execute());
  Script.PressFindButton(FR_FINDNEXT, "total", FR_DOWN);
  // Exactly one call from each dialog, in the order they were run, shows that the names in the
  // text were resolved to this form's own methods.
  EXPECT_EQ(Form->Calls, (std::vector<String>{"CanClose", "Find"}));
}
