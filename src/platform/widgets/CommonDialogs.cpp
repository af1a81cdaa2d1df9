// The common dialog components: their properties turned into the interaction service's questions and the
// answers back into their properties.
#include "platform/widgets/CommonDialogs.h"

#include <algorithm>
#include <cwchar>

#include <dlgs.h>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"

using namespace CommonDialogsConst;

namespace {
// A set's elements as the Windows flags of Map (one flag for each element, in the enumeration's order).
template <class S, std::size_t N>
Cardinal FlagsOf(S Set, const Cardinal (&Map)[N])
{
  Cardinal Flags = 0;
  for (std::size_t I = 0; I < N; ++I)
    if (Set.Bits() & (1u << I)) Flags |= Map[I];
  return Flags;
}

// The reverse of FlagsOf. Zero entries have to be skipped, since Flags & 0 == 0 holds for any
// Flags and would put their elements in the set. A flag of several bits counts only when all its
// bits are there.
template <class S, std::size_t N>
S SetOf(Cardinal Flags, const Cardinal (&Map)[N])
{
  Cardinal Bits = 0;
  for (std::size_t I = 0; I < N; ++I)
    if (Map[I] && (Flags & Map[I]) == Map[I]) Bits |= 1u << I;
  return S::FromBits(Bits);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCommonDialog

CORVANE_PUBLISHED(TCommonDialog, C)
{
  C.Property("Ctl3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D).Default(true);
  C.Property<Named::THelpContext>("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext)
      .Default(0);
  C.Property("OnClose", &TCommonDialog::OnClose, &TCommonDialog::SetOnClose);
  C.Property("OnShow", &TCommonDialog::OnShow, &TCommonDialog::SetOnShow);
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

void TCommonDialog::DoClose() { FOnClose(this); }

void TCommonDialog::DoShow() { FOnShow(this); }

// Wraps Other so that Show and Close are dealt with here and do not reach it; it gets the
// remaining events, and without it they are answered true. The function returned holds this, so
// the component must outlive the dialog it is given to.
TDialogNotify TCommonDialog::Notifier(std::function<bool(TDialogEvent Event, HWND Dialog)> Other)
{
  return [this, Other = std::move(Other)](TDialogEvent Event, HWND Dialog) {
    switch (Event) {
    case TDialogEvent::Show:
      // Set before OnShow runs, so that its handler finds the window; on Close the handle is
      // dropped after the handler for the same reason.
      FHandle = Dialog;
      DoShow();
      return true;
    case TDialogEvent::Close:
      DoClose();
      FHandle = nullptr;
      return true;
    default:
      return Other ? Other(Event, Dialog) : true;
    }
  };
}

// ---------------------------------------------------------------------------------------------------
// TOpenDialog

namespace {
// In TOpenOption's order. The explorer-style dialog is the one shown (ofOldStyleDialog has no flag).
const Cardinal OpenFlags[] = {
    OFN_READONLY,        OFN_OVERWRITEPROMPT,  OFN_HIDEREADONLY,     OFN_NOCHANGEDIR,    OFN_SHOWHELP,
    OFN_NOVALIDATE,      OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST,
    OFN_CREATEPROMPT,    OFN_SHAREAWARE,       OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON,
    OFN_NOLONGNAMES,     0,                    OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING};
// Checks the number of entries only. The order must be kept by hand, because FlagsOf and SetOf go
// by position.
static_assert(std::size(OpenFlags) == TOpenOptions::Size);

// Raises for a filter whose last entry has no pattern ("Text files|*.txt|All files"); a filter may end
// with one '|'.
void CheckFilter(const String& Filter)
{
  if (Filter.empty()) return;
  std::vector<String> Parts;
  size_t Start = 0;
  // Splits at each bar and keeps empty parts, so "Text files|*.txt|" gives three parts, the last
  // one empty.
  for (;;) {
    size_t Bar = Filter.find('|', Start);
    Parts.push_back(Filter.substr(Start, Bar == String::npos ? String::npos : Bar - Start));
    if (Bar == String::npos) break;
    Start = Bar + 1;
  }
  // Only an odd, empty last part is the permitted closing bar. "All files|" splits into two parts
  // and keeps its empty second one, which then fails as a missing pattern.
  if (Parts.size() > 1 && Parts.back().empty() && Parts.size() % 2 == 1) Parts.pop_back();
  // Names stand at even places and patterns at odd ones. For "Text files|*.txt|All files" the step
  // I = 2 finds no part 3 and raises with "All files" as the culprit. A pattern of blanks fails
  // too; an empty name does not.
  for (size_t I = 0; I < Parts.size(); I += 2)
    if (I + 1 >= Parts.size() || Trim(Parts[I + 1]).empty())
      throw Exception(Format(SInvalidFilter, {Filter, Format(SFilterNoPattern, {Parts[I]})}));
}
}  // namespace

CORVANE_PUBLISHED(TOpenDialog, C)
{
  C.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  C.Property("FileEditStyle", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle).Default(fsEdit);
  C.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  C.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  C.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  C.Property("HistoryList", &TOpenDialog::HistoryList, &TOpenDialog::SetHistoryList);
  C.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  C.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  C.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
  C.Property("OnCanClose", &TOpenDialog::OnCanClose, &TOpenDialog::SetOnCanClose);
  C.Property("OnFolderChange", &TOpenDialog::OnFolderChange, &TOpenDialog::SetOnFolderChange);
  C.Property("OnSelectionChange", &TOpenDialog::OnSelectionChange, &TOpenDialog::SetOnSelectionChange);
  C.Property("OnTypeChange", &TOpenDialog::OnTypeChange, &TOpenDialog::SetOnTypeChange);
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()), FHistoryList(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

// While the dialog is up this reads the question itself, so event handlers see the current name.
// FFileName takes it over only when the dialog is accepted.
String TOpenDialog::FileName() const { return FShown ? FShown->FileName : FFileName; }

Integer TOpenDialog::FilterIndex() const { return FShown ? FShown->FilterIndex : FFilterIndex; }

void TOpenDialog::SetFilter(const String& Value)
{
  // Checked before the assignment, so a filter that raises leaves the old one in place.
  CheckFilter(Value);
  FFilter = Value;
}

void TOpenDialog::SetHistoryList(TStrings* Value) { FHistoryList->Assign(Value); }

bool TOpenDialog::DoCanClose()
{
  // Starts as true, so the dialog may close unless a handler sets it to false.
  Boolean CanClose = true;
  FOnCanClose(this, CanClose);
  return CanClose;
}

void TOpenDialog::DoFolderChange() { FOnFolderChange(this); }

void TOpenDialog::DoSelectionChange() { FOnSelectionChange(this); }

void TOpenDialog::DoTypeChange() { FOnTypeChange(this); }

bool TOpenDialog::Execute() { return DoExecute(false); }

// Runs the open and the save dialog alike: the properties go into a question, the service shows
// it, and the answers come back only on acceptance. During the call the question is also the live
// state that FileName and FilterIndex read through FShown.
bool TOpenDialog::DoExecute(bool Save)
{
  TFileQuestion Question;
  Question.Save = Save;
  Question.Title = FTitle;
  Question.InitialDir = FInitialDir;
  Question.DefaultExt = FDefaultExt;
  Question.Filter = FFilter;
  Question.FilterIndex = FFilterIndex;
  Question.FileName = FFileName;
  Question.Flags = FlagsOf(FOptions, OpenFlags);
  Question.Notify = Notifier([this, &Question](TDialogEvent Event, HWND) {
    switch (Event) {
    case TDialogEvent::CanClose:
      // Files is filled before OnCanClose so that the handler can examine the choice. After a
      // refusal the event can come again, so the list is emptied each time.
      FFiles->Clear();
      for (const String& File : Question.Files) FFiles->Add(File);
      return DoCanClose();
    case TDialogEvent::FolderChange:
      DoFolderChange();
      break;
    case TDialogEvent::SelectionChange:
      DoSelectionChange();
      break;
    case TDialogEvent::TypeChange:
      DoTypeChange();
      break;
    default:
      break;
    }
    return true;
  });
  FFiles->Clear();
  FShown = &Question;
  bool Accepted;
  {
    // Runs on an exception as well. FShown points to a local variable, and left set it would have
    // FileName and FilterIndex read a dead object.
    TScopeExit Finally([&] {
      FShown = nullptr;
      FHandle = nullptr;
    });
    Accepted = InteractionService().FileDialog(Question);
  }
  // Drops what a CanClose event put in, so after a cancelled dialog the list is empty and not the
  // last refused choice.
  FFiles->Clear();
  if (!Accepted) return false;
  for (const String& File : Question.Files) FFiles->Add(File);
  FFileName = Question.FileName;
  FFilterIndex = Question.FilterIndex;
  // Only these two flags are results of the dialog; the other options keep the values they were
  // given.
  const Cardinal Reported = OFN_READONLY | OFN_EXTENSIONDIFFERENT;
  // Both reported options are taken out first and those that came back are put in. If the option
  // of OFN_READONLY was set and the flag comes back clear, the option goes while the rest of the
  // set stays.
  FOptions = (FOptions - SetOf<TOpenOptions>(Reported, OpenFlags)) + SetOf<TOpenOptions>(Question.Flags & Reported, OpenFlags);
  return true;
}

CORVANE_PUBLISHED(TSaveDialog, C) {}

bool TSaveDialog::Execute() { return DoExecute(true); }

// ---------------------------------------------------------------------------------------------------
// TFontDialog

namespace {
// In TFontDialogOption's order.
const Cardinal FontFlags[] = {CF_ANSIONLY,     CF_TTONLY,        CF_EFFECTS,        CF_FIXEDPITCHONLY,
                              CF_FORCEFONTEXIST, CF_NOFACESEL,   CF_NOOEMFONTS,     CF_NOSIMULATIONS,
                              CF_NOSIZESEL,    CF_NOSTYLESEL,    CF_NOVECTORFONTS,  CF_SHOWHELP,
                              CF_WYSIWYG,      CF_LIMITSIZE,     CF_SCALABLEONLY,   CF_APPLY};
static_assert(std::size(FontFlags) == TFontDialogOptions::Size);
// Indexed by FDevice in Execute, so the entries must follow the order of the device enumeration,
// and a new device needs an entry here.
const Cardinal DeviceFlags[] = {CF_SCREENFONTS, CF_PRINTERFONTS, CF_BOTH};

// Font becomes the font of LogFont in Color.
void TakeFont(TFont* Font, const LOGFONTW& LogFont, COLORREF Color)
{
  // Makes a new GDI font on each call and hands it to Font, without deleting it here. If that
  // fails, the exception comes before Font is touched and it stays as it was.
  HFONT Handle = CreateFontIndirectW(&LogFont);
  if (!Handle) RaiseLastOSError();
  Font->SetHandle(Handle);
  // A LOGFONTW has no colour, so the colour travels beside it and is set separately.
  Font->SetColor(TColor(Color));
}
}  // namespace

CORVANE_PUBLISHED(TFontDialog, C)
{
  C.Property("Font", &TFontDialog::Font, &TFontDialog::SetFont);
  C.Property("Device", &TFontDialog::Device, &TFontDialog::SetDevice).Default(fdScreen);
  C.Property("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).NoDefault();
  C.Property("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).NoDefault();
  C.Property("Options", &TFontDialog::Options, &TFontDialog::SetOptions).Default(TFontDialogOptions{fdEffects});
  C.Property("OnApply", &TFontDialog::OnApply, &TFontDialog::SetOnApply);
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

// Window handles have 32 significant bits even in 64-bit Windows, which lets the handle be passed
// as a Cardinal.
void TFontDialog::DoApply(HWND Wnd) { FOnApply(this, Cardinal(reinterpret_cast<uintptr_t>(Wnd))); }

bool TFontDialog::Execute()
{
  TFontQuestion Question;
  // GetObjectW returns the number of bytes it stored; anything but the whole structure counts as a
  // failure.
  if (GetObjectW(FFont->Handle(), sizeof Question.LogFont, &Question.LogFont) != sizeof Question.LogFont)
    RaiseLastOSError();
  Question.Color = COLORREF(ColorToRGB(FFont->Color()));
  Question.Flags = FlagsOf(FOptions, FontFlags) | DeviceFlags[FDevice];
  // A handler for OnApply is enough to ask for the Apply button, even when Options does not.
  if (FOnApply.Assigned()) Question.Flags |= CF_APPLY;
  Question.MinSize = FMinFontSize;
  Question.MaxSize = FMaxFontSize;
  // The printer is asked for only when its fonts are wanted, so a dialog for screen fonts does not
  // depend on one.
  if (FDevice != fdScreen) Question.PrinterDC = Printer()->Handle();
  Question.Notify = Notifier([this, &Question](TDialogEvent Event, HWND Dialog) {
    if (Event == TDialogEvent::Apply) {
      // The font is taken before the event, so the handler can read the new one from Font.
      // Cancelling afterwards does not undo it: Execute then returns false and Font keeps what was
      // applied last.
      TakeFont(FFont.get(), Question.LogFont, Question.Color);
      DoApply(Dialog);
    }
    return true;
  });
  bool Accepted = InteractionService().FontDialog(Question);
  FHandle = nullptr;
  if (Accepted) TakeFont(FFont.get(), Question.LogFont, Question.Color);
  return Accepted;
}

// ---------------------------------------------------------------------------------------------------
// TColorDialog

namespace {
// In TColorDialogOption's order.
const Cardinal ColorFlags[] = {CC_FULLOPEN, CC_PREVENTFULLOPEN, CC_SHOWHELP, CC_SOLIDCOLOR, CC_ANYCOLOR};
static_assert(std::size(ColorFlags) == TColorDialogOptions::Size);

// The name of an entry in the CustomColors list: 0 gives "ColorA" and 15 gives "ColorP".
String CustomColorName(int Index) { return "Color" + String(1, char('A' + Index)); }
}  // namespace

CORVANE_PUBLISHED(TColorDialog, C)
{
  C.Property<Named::TColor>("Color", &TColorDialog::Color, &TColorDialog::SetColor).Default(clBlack);
  // The dialog's Ctl3D is stored unless False; it starts True, so it is always written.
  C.Redeclare("Ctl3D").Default(false);
  C.Property("CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors);
  C.Property("Options", &TColorDialog::Options, &TColorDialog::SetOptions).Default(TColorDialogOptions{});
}

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}

TColorDialog::~TColorDialog() = default;

void TColorDialog::SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }

bool TColorDialog::Execute()
{
  TColorQuestion Question;
  Question.Color = COLORREF(ColorToRGB(FColor));
  // The sixteen custom colours of the Windows dialog, each looked up by name, so the list may be
  // in any order or have gaps. A missing or blank entry becomes white.
  for (int I = 0; I < 16; ++I) {
    String Value = Trim(FCustomColors->Values(CustomColorName(I)));
    Question.CustomColors[I] = 0xFFFFFF;
    if (Value.empty()) continue;
    // Checked before std::stoul, which would stop quietly at the first wrong character and raise
    // its own exceptions. Eight hex digits are the most that fit in 32 bits. The cast is needed
    // because isxdigit is undefined for negative values.
    bool Hex = Value.size() <= 8 && std::all_of(Value.begin(), Value.end(), [](char C) { return std::isxdigit(static_cast<unsigned char>(C)); });
    // Raised before the dialog is shown, with the list and the colour unchanged.
    if (!Hex) throw EConvertError(Format(SInvalidCustomColor, {CustomColorName(I) + "=" + Value}));
    // The digits are a COLORREF, with red in the lowest byte: "0000FF" is red and "FF0000" is
    // blue.
    Question.CustomColors[I] = COLORREF(std::stoul(Value, nullptr, 16));
  }
  Question.Flags = FlagsOf(FOptions, ColorFlags);
  Question.Notify = Notifier();
  bool Accepted = InteractionService().ColorDialog(Question);
  FHandle = nullptr;
  if (Accepted) FColor = TColor(Question.Color);
  // The custom colours are the user's whether the choice was accepted or not, as in the dialog.
  FCustomColors->BeginUpdate();
  // The list is rebuilt whole, so lines other than ColorA to ColorP do not survive a call.
  FCustomColors->Clear();
  // All sixteen are written, unused ones as FFFFFF, padded with zeros to six digits. The loop
  // above reads the same form back: 0xFF becomes "0000FF" and then 0xFF again.
  for (int I = 0; I < 16; ++I)
    FCustomColors->Add(CustomColorName(I) + "=" + Format("%.6X", {Integer(Question.CustomColors[I])}));
  FCustomColors->EndUpdate();
  return Accepted;
}

// ---------------------------------------------------------------------------------------------------
// The printer dialogs

namespace {
// The printer the print dialogs offer and set: Printer()'s, as DEVMODE and DEVNAMES handles of their own.
class TPrinterHandles {
public:
  // Copies the current printer's data into global memory blocks, the form in which the Windows
  // print dialogs take it. Without a printer both handles stay null; without a device mode only
  // DevMode does.
  TPrinterHandles()
  {
    String Device, Driver, Port;
    HGLOBAL Mode = nullptr;
    try {
      Printer()->GetPrinter(Device, Driver, Port, Mode);
    } catch (const EPrinter&) {
      return;  // no printer: the dialog offers the system's default, or says there is none
    }
    if (Mode) {
      // The dialog may free or replace the handle it is given, so it gets a copy and the one from
      // GetPrinter stays out of its reach.
      SIZE_T Size = GlobalSize(Mode);
      DevMode = GlobalAlloc(GHND, Size);
      if (!DevMode) RaiseLastOSError();
      std::memcpy(GlobalLock(DevMode), GlobalLock(Mode), Size);
      GlobalUnlock(Mode);
      GlobalUnlock(DevMode);
    }
    // Driver, device, port: the same order as Offsets below, since the loop pairs the two by
    // index.
    std::wstring Names[] = {ToWide(Driver), ToWide(Device), ToWide(Port)};
    SIZE_T Chars = 0;
    // One more for each terminating zero.
    for (const auto& Name : Names) Chars += Name.size() + 1;
    DevNames = GlobalAlloc(GHND, sizeof(DEVNAMES) + Chars * sizeof(wchar_t));
    if (!DevNames) RaiseLastOSError();
    auto* Header = static_cast<DEVNAMES*>(GlobalLock(DevNames));
    // DEVNAMES gives its offsets in characters from the start of the structure, so the block is
    // also addressed as an array of wchar_t.
    auto* Text = reinterpret_cast<wchar_t*>(Header);
    // The header is four WORDs, so the first string starts at character 4. With the driver
    // "winspool" (8 characters) the device starts at 4 + 8 + 1 = 13, and after a device name of 5
    // characters the port starts at 19.
    WORD Offset = sizeof(DEVNAMES) / sizeof(wchar_t);
    WORD* Offsets[] = {&Header->wDriverOffset, &Header->wDeviceOffset, &Header->wOutputOffset};
    for (int I = 0; I < 3; ++I) {
      *Offsets[I] = Offset;
      std::wcscpy(Text + Offset, Names[I].c_str());
      Offset = WORD(Offset + Names[I].size() + 1);
    }
    GlobalUnlock(DevNames);
  }
  // Frees what is still held at the end. The callers put the question's handles back into the
  // members after the dialog, and Select clears the one it gives away.
  ~TPrinterHandles()
  {
    if (DevMode) GlobalFree(DevMode);
    if (DevNames) GlobalFree(DevNames);
  }
  // A copy would free the same handles a second time.
  TPrinterHandles(const TPrinterHandles&) = delete;
  TPrinterHandles& operator=(const TPrinterHandles&) = delete;

  // Makes the printer the question chose Printer()'s, which takes the device mode.
  void Select(TPrintQuestion& Question)
  {
    DevMode = Question.DevMode;
    DevNames = Question.DevNames;
    // Without names there is no printer to select; the destructor frees a device mode that came
    // alone.
    if (!DevNames) return;
    auto* Header = static_cast<DEVNAMES*>(GlobalLock(DevNames));
    auto* Text = reinterpret_cast<const wchar_t*>(Header);
    // The names are copied into strings before the block is unlocked, as the pointers hold only
    // while it is locked.
    String Driver = FromWide(Text + Header->wDriverOffset), Device = FromWide(Text + Header->wDeviceOffset);
    String Port = FromWide(Text + Header->wOutputOffset);
    GlobalUnlock(DevNames);
    HGLOBAL Mode = DevMode;
    // Cleared before the call because SetPrinter takes the handle over; otherwise the destructor
    // would free memory the printer is using. DevNames was only read and remains to be freed here.
    DevMode = nullptr;
    Printer()->SetPrinter(Device, Driver, Port, Mode);
  }

  HGLOBAL DevMode = nullptr;
  HGLOBAL DevNames = nullptr;
};

// In TPrintDialogOption's order: the flags of the options present. Those absent hide or disable controls.
const Cardinal PrintFlags[] = {0, 0, 0, 0, PD_SHOWHELP, PD_DISABLEPRINTTOFILE};
static_assert(std::size(PrintFlags) == TPrintDialogOptions::Size);
}  // namespace

CORVANE_PUBLISHED(TPrinterSetupDialog, C) {}

bool TPrinterSetupDialog::Execute()
{
  TPrinterHandles Handles;
  TPrintQuestion Question;
  Question.Setup = true;
  Question.DevMode = Handles.DevMode;
  Question.DevNames = Handles.DevNames;
  Question.Notify = Notifier();
  bool Accepted = InteractionService().PrintDialog(Question);
  FHandle = nullptr;
  // Taken back whether accepted or not: the dialog may have replaced the handles, and the
  // destructor must free the present ones, not those passed in.
  Handles.DevMode = Question.DevMode;
  Handles.DevNames = Question.DevNames;
  if (Accepted) Handles.Select(Question);
  return Accepted;
}

CORVANE_PUBLISHED(TPrintDialog, C)
{
  C.Property("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate).Default(false);
  C.Property("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(0);
  C.Property("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage).Default(0);
  C.Property("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage).Default(0);
  C.Property("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage).Default(0);
  C.Property("Options", &TPrintDialog::Options, &TPrintDialog::SetOptions).Default(TPrintDialogOptions{});
  C.Property("PrintToFile", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile).Default(false);
  C.Property("PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange).Default(prAllPages);
  C.Property("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage).Default(0);
}

// Turns the properties into flags and numbers, shows the dialog and reads them back on acceptance,
// then makes the chosen printer current. A cancelled dialog leaves every property as it was.
bool TPrintDialog::Execute()
{
  TPrinterHandles Handles;
  TPrintQuestion Question;
  Question.DevMode = Handles.DevMode;
  Question.DevNames = Handles.DevNames;
  Cardinal Flags = FlagsOf(FOptions, PrintFlags);
  // These four options work in reverse: Windows has flags for hiding or disabling, so the flag is
  // set when the option is absent. Their entries in PrintFlags are therefore 0.
  if (!FOptions.Contains(poPrintToFile)) Flags |= PD_HIDEPRINTTOFILE;
  if (!FOptions.Contains(poPageNums)) Flags |= PD_NOPAGENUMS;
  if (!FOptions.Contains(poSelection)) Flags |= PD_NOSELECTION;
  if (!FOptions.Contains(poWarning)) Flags |= PD_NOWARNING;
  if (FCollate) Flags |= PD_COLLATE;
  if (FPrintToFile) Flags |= PD_PRINTTOFILE;
  // PD_ALLPAGES is zero, the absence of the other two. That is why the way back tests for
  // selection and page numbers and takes all pages as the remainder.
  Flags |= FPrintRange == prSelection ? PD_SELECTION : FPrintRange == prPageNums ? PD_PAGENUMS : PD_ALLPAGES;
  Question.Flags = Flags;
  // The default of 0 copies becomes 1, and 70000 would become 65535, the most a Word holds.
  Question.Copies = Word(std::clamp(FCopies, 1, 0xFFFF));
  Question.FromPage = Word(FFromPage);
  Question.ToPage = Word(FToPage);
  Question.MinPage = Word(FMinPage);
  Question.MaxPage = Word(FMaxPage);
  Question.Notify = Notifier();
  bool Accepted = InteractionService().PrintDialog(Question);
  FHandle = nullptr;
  Handles.DevMode = Question.DevMode;
  Handles.DevNames = Question.DevNames;
  if (!Accepted) return false;
  FCollate = Question.Flags & PD_COLLATE;
  FPrintToFile = Question.Flags & PD_PRINTTOFILE;
  FPrintRange = (Question.Flags & PD_SELECTION) ? prSelection : (Question.Flags & PD_PAGENUMS) ? prPageNums : prAllPages;
  FFromPage = Question.FromPage;
  FToPage = Question.ToPage;
  FCopies = Question.Copies;
  // A driver that makes the copies itself reports one and keeps the count in its device mode.
  if (Question.DevMode && FCopies == 1) {
    auto* Mode = static_cast<DEVMODEW*>(GlobalLock(Question.DevMode));
    // dmCopies means something only when DM_COPIES is in dmFields. With a reported count of 1 and
    // dmCopies at 3, Copies becomes 3.
    if (Mode && (Mode->dmFields & DM_COPIES) && Mode->dmCopies > 1) FCopies = Mode->dmCopies;
    GlobalUnlock(Question.DevMode);
  }
  // Must follow the reading of the device mode above, since Select passes that handle on to the
  // printer.
  Handles.Select(Question);
  // After Select, so that the count goes to the printer just chosen. Without names Select chose
  // nothing, and the current printer keeps its count.
  if (Question.DevNames) Printer()->SetCopies(FCopies);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TFindDialog, TReplaceDialog

namespace {
// In TFindOption's order.
const Cardinal FindFlags[] = {FR_DOWN,         FR_FINDNEXT,     FR_HIDEMATCHCASE, FR_HIDEWHOLEWORD, FR_HIDEUPDOWN,
                              FR_MATCHCASE,    FR_NOMATCHCASE,  FR_NOUPDOWN,      FR_NOWHOLEWORD,   FR_REPLACE,
                              FR_REPLACEALL,   FR_WHOLEWORD,    FR_SHOWHELP};
static_assert(std::size(FindFlags) == TFindOptions::Size);
// What the dialog is opened with; the buttons pressed come back from it.
const TFindOptions FindInputOptions{frDown,         frHideMatchCase,    frHideWholeWord, frHideUpDown,
                                    frMatchCase,    frDisableMatchCase, frDisableUpDown, frDisableWholeWord,
                                    frWholeWord,    frShowHelp};

// The find dialog reports to its owner by a registered message, whose number is known only at run
// time. It is fetched once and kept.
UINT FindMessage()
{
  static const UINT Message = RegisterWindowMessageW(FINDMSGSTRINGW);
  return Message;
}

// Room includes the terminating zero and must be at least 1. Longer text is cut: a room of 256
// holds 255 characters.
void CopyText(const String& Text, wchar_t* Buffer, int Room)
{
  std::wstring Wide = ToWide(Text).substr(0, size_t(Room - 1));
  std::copy(Wide.begin(), Wide.end(), Buffer);
  Buffer[Wide.size()] = L'\0';
}
}  // namespace

CORVANE_PUBLISHED(TFindDialog, C)
{
  C.Property("FindText", &TFindDialog::FindText, &TFindDialog::SetFindText);
  C.Property("Options", &TFindDialog::Options, &TFindDialog::SetOptions).Default(TFindOptions{frDown});
  C.Property("OnFind", &TFindDialog::OnFind, &TFindDialog::SetOnFind);
}

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFindDialog::~TFindDialog() { FreeRedirector(); }

// The dialog window is destroyed before the redirector, which owns it. Without a redirector there
// is nothing to do, so a second call is harmless.
void TFindDialog::FreeRedirector()
{
  if (!FRedirector) return;
  // The dialog goes with its owner; its closing is not an event of a component being freed.
  HWND Redirector = FRedirector;
  FRedirector = nullptr;
  if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
  FHandle = nullptr;
  DeallocateHWnd(Redirector);
}

// The dialog is modeless: this returns true as soon as it is open, and the user's actions arrive
// later in RedirectorProc. Called while it is open, it only brings the window to the front and
// does not load the properties again.
bool TFindDialog::Execute()
{
  if (FHandle) {
    SetForegroundWindow(FHandle);
    return true;
  }
  if (!FRedirector) FRedirector = AllocateHWnd(Bind<&TFindDialog::RedirectorProc>(this));
  // The dialog goes on using FData and these buffers after Execute returns, so they are members
  // and not local variables.
  CopyText(FFindText, FFindWhat, TextRoom);
  CopyText(FReplaceText, FReplaceWith, TextRoom);
  FData = {};
  FData.lStructSize = sizeof FData;
  FData.hwndOwner = FRedirector;
  // The product of the sets keeps only the options meant as input. RedirectorProc leaves the
  // button last pressed in FOptions, and it must not go into a new dialog.
  FData.Flags = FlagsOf(FOptions * FindInputOptions, FindFlags);
  FData.lpstrFindWhat = FFindWhat;
  FData.wFindWhatLen = TextRoom;
  // For a plain find the replace pointer stays null, which RedirectorProc tests before reading it.
  if (IsReplace()) {
    FData.lpstrReplaceWith = FReplaceWith;
    FData.wReplaceWithLen = TextRoom;
  }
  FHandle = InteractionService().FindReplace(FData, IsReplace());
  if (!FHandle) return false;
  // -1, -1 leaves the placing to the dialog. One coordinate other than -1 is enough to move it, so
  // -1, 40 is used as it stands.
  if (FPosition.X != -1 || FPosition.Y != -1)
    SetWindowPos(FHandle, nullptr, FPosition.X, FPosition.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DoShow();
  return true;
}

void TFindDialog::CloseDialog()
{
  // Posted, so the window is still there on return. FHandle is cleared and OnClose fired when the
  // closing notice comes to RedirectorProc.
  if (FHandle) PostMessageW(FHandle, WM_CLOSE, 0, 0);
}

void TFindDialog::RedirectorProc(TMessage& Message)
{
  // The message carries the address of the dialog's FINDREPLACE in LParam; only notices about this
  // component's own FData are taken, and the rest gets the default handling.
  if (Message.Msg != FindMessage() || Message.LParam != reinterpret_cast<std::intptr_t>(&FData)) {
    Message.Result = DefWindowProcW(FRedirector, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Options and texts are brought up to date before any event, so handlers see what the user
  // entered and, in Options, which button was pressed.
  FOptions = SetOf<TFindOptions>(FData.Flags, FindFlags);
  FFindText = FromWide(FData.lpstrFindWhat);
  if (FData.lpstrReplaceWith) FReplaceText = FromWide(FData.lpstrReplaceWith);
  if (FData.Flags & FR_DIALOGTERM) {
    // Cleared before OnClose, so a handler that calls Execute opens a new dialog instead of
    // addressing the one that is ending.
    FHandle = nullptr;
    DoClose();
  } else if (FData.Flags & FR_FINDNEXT) {
    DoFind();
  } else if (FData.Flags & (FR_REPLACE | FR_REPLACEALL)) {
    // Replace and replace all share one event; the handler tells them apart by Options.
    DoReplace();
  }
}

void TFindDialog::DoFind() { FOnFind(this); }

void TFindDialog::DoReplace() { FOnReplace(this); }

void TFindDialog::SetFindText(const String& Value)
{
  FFindText = Value;
  if (FHandle) {
    // Both the buffer and the edit control are changed, so the dialog and the next notice agree on
    // the text. They hold at most TextRoom - 1 characters, while FFindText has the whole value
    // until that notice.
    CopyText(Value, FFindWhat, TextRoom);
    SetDlgItemTextW(FHandle, edt1, FFindWhat);
  }
}

// While the dialog is open this is where its window stands, including where the user moved it;
// otherwise it is the position last set.
TPoint TFindDialog::Position() const
{
  RECT R;
  if (FHandle && GetWindowRect(FHandle, &R)) return TPoint{R.left, R.top};
  return FPosition;
}

void TFindDialog::SetPosition(const TPoint& Value)
{
  // Kept even without a window, for the next Execute to apply.
  FPosition = Value;
  if (FHandle) SetWindowPos(FHandle, nullptr, Value.X, Value.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CORVANE_PUBLISHED(TReplaceDialog, C)
{
  C.Property("ReplaceText", &TReplaceDialog::ReplaceText, &TReplaceDialog::SetReplaceText);
  C.Property("OnReplace", &TReplaceDialog::OnReplace, &TReplaceDialog::SetOnReplace);
}

void TReplaceDialog::SetReplaceText(const String& Value)
{
  FReplaceText = Value;
  if (FHandle) {
    // A local buffer is enough, since SetDlgItemTextW copies the text into the control (edt2, the
    // replacement field).
    wchar_t Text[256];
    CopyText(Value, Text, 256);
    SetDlgItemTextW(FHandle, edt2, Text);
  }
}

// ---------------------------------------------------------------------------------------------------

void InitializeCommonDialogs()
{
  RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TFontDialog::StaticClass(),
                   TColorDialog::StaticClass(), TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass(),
                   TFindDialog::StaticClass(), TReplaceDialog::StaticClass()});
}
