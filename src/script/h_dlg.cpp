/*
 * Makes the class library's common dialogs, message boxes and input prompts callable from scripts.
 * The registration function binds script names to member functions, getter and setter pairs or
 * small wrappers, then binds the constants, then hands over the classes. The wrappers cover what
 * cannot be bound as it stands: a script gives the buttons of a message as a list of ordinals
 * where the library wants a set, so one template turns the list into a set, or raises before a
 * dialog exists.
 */
#include "script/h_dlg.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysFormat.h"
#include "platform/widgets/CommonDialogs.h"
#include "script/Bindings.h"

namespace {

// The buttons of a message dialog from a script's list of button ordinals; anything else in the list is
// refused (the class library would put some other button, or none, in the set).
template <ObjectsDetail::TFixedString Routine>
TMsgDlgButtons ButtonsOf(const TScriptList& List)
{
  // The set starts empty, so an empty list gives an empty set and no error, and an ordinal listed
  // twice counts once. Ordinals 0 and 2, for example, give mbYes and mbOK.
  TMsgDlgButtons Buttons;
  for (size_t I = 0; I < List.Items.size(); ++I) {
    const Variant& Item = List.Items[I];
    const TVarType Type = VarType(Item);
    // Booleans, floating-point numbers, strings and Null are not among these types, so they are
    // refused, not converted: a 2.0 or a string "2" raises, although either could be read as mbOK.
    const bool Integral = Type == varInteger || Type == varSmallint || Type == varShortInt || Type == varByte ||
                          Type == varWord || Type == varLongWord || Type == varInt64;
    // The -1 marks a value of the wrong type, so the one range test below rejects wrong types and
    // wrong numbers alike. Testing in 64 bits matters: a huge varInt64 narrowed first could land
    // on a valid ordinal.
    const Int64 Value = Integral ? static_cast<long long>(Item) : -1;
    // mbHelp is the highest ordinal accepted, so a button placed after it in the enum stays
    // refused until this bound moves. With the list 0, 11 the first pass adds mbYes and the second
    // raises and names element 2, because the message counts from 1.
    if (Value < 0 || Value > mbHelp)
      throw EConvertError(Format("%s: element %d of the button list is no button: %s",
                                 {String(Routine.Text), Integer(I + 1), VarToStr(Item)}));
    // The cast relies on the range test above; it does no checking of its own.
    Buttons.Include(TMsgDlgBtn(Value));
  }
  return Buttons;
}

Integer MessageDlgList(const String& Msg, TMsgDlgType DlgType, TScriptList Buttons, Integer HelpCtx)
{
  // The list is converted while the arguments are evaluated, so a bad element raises before any
  // dialog shows. The template argument repeats the name bound below, so the error names the
  // routine the script called.
  return MessageDlg(Msg, DlgType, ButtonsOf<"MESSAGEDLG">(Buttons), HelpCtx);
}

Integer MessageDlgPosList(const String& Msg, TMsgDlgType DlgType, TScriptList Buttons, Integer HelpCtx, Integer X,
                          Integer Y)
{
  return MessageDlgPos(Msg, DlgType, ButtonsOf<"MESSAGEDLGPOS">(Buttons), HelpCtx, X, Y);
}

// The dialog is the script's to show and free; what it does not free goes with its runner.
TForm* CreateMessageDialogList(const String& Msg, TMsgDlgType DlgType, TScriptList Buttons)
{
  // The conversion runs first, so a refused list leaves no form behind. release() takes the form
  // out of its smart pointer, which would otherwise destroy it at the end of this statement; the
  // next line must follow directly, since until then nothing owns the form.
  TForm* Dialog = CreateMessageDialog(Msg, DlgType, ButtonsOf<"CREATEMESSAGEDIALOG">(Buttons)).release();
  NoteScriptAllocation(Dialog);
  return Dialog;
}

// Bound as a procedure, so a script gets no result from the printer setup dialog, unlike the other
// Execute natives here.
void ExecutePrinterSetup(TPrinterSetupDialog& Self) { Self.Execute(); }

// The handle reaches scripts as a plain Integer. Windows keeps only 32 significant bits in a
// window handle, so narrowing it from pointer size loses nothing, though the number may come out
// negative.
Integer FindDialogHandle(TFindDialog& Self) { return Integer(reinterpret_cast<std::intptr_t>(Self.Handle())); }

}  // namespace

void RegisterDialogNatives()
{
  // Declared first and alive until the function returns, so the bindings, the constants and the
  // class registration below all run within its lifetime.
  TBindingUnit Unit("h_dlg");
  using CD = TBinder<TCommonDialog>;
  CD::Create<"TCOMMONDIALOG.CREATE">();
  CD::Prop<"TCOMMONDIALOG.CTL3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D>();
  CD::Prop<"TCOMMONDIALOG.HELPCONTEXT", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext>();

  using O = TBinder<TOpenDialog>;
  O::Create<"TOPENDIALOG.CREATE">();
  O::Func<"TOPENDIALOG.EXECUTE", &TOpenDialog::Execute>();
  // Only a getter is passed, so scripts can read the list of chosen files but not assign it.
  O::Prop<"TOPENDIALOG.FILES", &TOpenDialog::Files>();
  O::Prop<"TOPENDIALOG.DEFAULTEXT", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt>();
  O::Prop<"TOPENDIALOG.FILEEDITSTYLE", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle>();
  O::Prop<"TOPENDIALOG.FILENAME", &TOpenDialog::FileName, &TOpenDialog::SetFileName>();
  O::Prop<"TOPENDIALOG.FILTER", &TOpenDialog::Filter, &TOpenDialog::SetFilter>();
  O::Prop<"TOPENDIALOG.FILTERINDEX", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex>();
  O::Prop<"TOPENDIALOG.HISTORYLIST", &TOpenDialog::HistoryList, &TOpenDialog::SetHistoryList>();
  O::Prop<"TOPENDIALOG.INITIALDIR", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir>();
  O::Prop<"TOPENDIALOG.TITLE", &TOpenDialog::Title, &TOpenDialog::SetTitle>();

  TBinder<TSaveDialog>::Func<"TSAVEDIALOG.EXECUTE", &TSaveDialog::Execute>();

  using C = TBinder<TColorDialog>;
  C::Create<"TCOLORDIALOG.CREATE">();
  C::Func<"TCOLORDIALOG.EXECUTE", &TColorDialog::Execute>();
  C::Prop<"TCOLORDIALOG.COLOR", &TColorDialog::Color, &TColorDialog::SetColor>();
  // The accessors are those of the base class, bound a second time under the colour dialog's own
  // name.
  C::Prop<"TCOLORDIALOG.CTL3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D>();
  C::Prop<"TCOLORDIALOG.CUSTOMCOLORS", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors>();

  using FD = TBinder<TFontDialog>;
  FD::Create<"TFONTDIALOG.CREATE">();
  FD::Func<"TFONTDIALOG.EXECUTE", &TFontDialog::Execute>();
  FD::Prop<"TFONTDIALOG.FONT", &TFontDialog::Font, &TFontDialog::SetFont>();
  FD::Prop<"TFONTDIALOG.DEVICE", &TFontDialog::Device, &TFontDialog::SetDevice>();
  FD::Prop<"TFONTDIALOG.MINFONTSIZE", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize>();
  FD::Prop<"TFONTDIALOG.MAXFONTSIZE", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize>();

  TBinder<TPrinterSetupDialog>::Proc<"TPRINTERSETUPDIALOG.EXECUTE", &ExecutePrinterSetup>();

  using PD = TBinder<TPrintDialog>;
  PD::Func<"TPRINTDIALOG.EXECUTE", &TPrintDialog::Execute>();
  PD::Prop<"TPRINTDIALOG.COLLATE", &TPrintDialog::Collate, &TPrintDialog::SetCollate>();
  PD::Prop<"TPRINTDIALOG.COPIES", &TPrintDialog::Copies, &TPrintDialog::SetCopies>();
  PD::Prop<"TPRINTDIALOG.FROMPAGE", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage>();
  PD::Prop<"TPRINTDIALOG.MINPAGE", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage>();
  PD::Prop<"TPRINTDIALOG.MAXPAGE", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage>();
  PD::Prop<"TPRINTDIALOG.PRINTTOFILE", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile>();
  PD::Prop<"TPRINTDIALOG.PRINTRANGE", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange>();
  PD::Prop<"TPRINTDIALOG.TOPAGE", &TPrintDialog::ToPage, &TPrintDialog::SetToPage>();

  using FI = TBinder<TFindDialog>;
  FI::Proc<"TFINDDIALOG.CLOSEDIALOG", &TFindDialog::CloseDialog>();
  FI::Create<"TFINDDIALOG.CREATE">();
  FI::Func<"TFINDDIALOG.EXECUTE", &TFindDialog::Execute>();
  FI::Prop<"TFINDDIALOG.HANDLE", &FindDialogHandle>();
  FI::Prop<"TFINDDIALOG.LEFT", &TFindDialog::Left, &TFindDialog::SetLeft>();
  FI::Prop<"TFINDDIALOG.TOP", &TFindDialog::Top, &TFindDialog::SetTop>();
  FI::Prop<"TFINDDIALOG.FINDTEXT", &TFindDialog::FindText, &TFindDialog::SetFindText>();

  using RD = TBinder<TReplaceDialog>;
  RD::Create<"TREPLACEDIALOG.CREATE">();
  RD::Prop<"TREPLACEDIALOG.REPLACETEXT", &TReplaceDialog::ReplaceText, &TReplaceDialog::SetReplaceText>();

  using R = TRoutineBinder;
  R::Routine<"SHOWMESSAGE", &ShowMessage>();
  R::Routine<"SHOWMESSAGEPOS", &ShowMessagePos>();
  R::Routine<"INPUTBOX", &InputBox>();
  R::Routine<"INPUTQUERY", &InputQuery>();
  R::Routine<"MESSAGEDLG", &MessageDlgList>();
  R::Routine<"MESSAGEDLGPOS", &MessageDlgPosList>();
  R::Routine<"CREATEMESSAGEDIALOG", &CreateMessageDialogList>();

  // The values are written out by hand and must match the ordinals of the library's enums,
  // whatever the order of the rows: mtCustom stands before mtConfirmation but is 4 to its 3.
  // Colours hold red in the lowest byte, so clRed is 255, clGreen is 128 * 256 = 32768 and clBlue
  // is 255 * 65536 = 16711680.
  const std::pair<const char*, Integer> Constants[] = {
      {"mtWarning", 0},    {"mtError", 1},        {"mtInformation", 2}, {"mtCustom", 4},     {"mtConfirmation", 3},
      {"mbYes", 0},        {"mbNo", 1},           {"mbOK", 2},          {"mbCancel", 3},     {"mbAbort", 4},
      {"mbRetry", 5},      {"mbIgnore", 6},       {"mbAll", 7},         {"mbHelp", 10},      {"fsEdit", 0},
      {"fsComboBox", 1},   {"clBlack", 0},        {"clGreen", 32768},   {"clGray", 8421504}, {"clRed", 255},
      {"clBlue", 16711680}, {"clWhite", 16777215}, {"clMaroon", 128},   {"fdScreen", 0},     {"fdPrinter", 1},
      {"fdBoth", 2},       {"prAllPages", 0},     {"prSelection", 1},   {"prPageNums", 2}};
  for (const auto& [Name, Value] : Constants) BindConst(Name, Value);

  RegisterClasses({TCommonDialog::StaticClass(), TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                   TColorDialog::StaticClass(), TFontDialog::StaticClass(), TPrinterSetupDialog::StaticClass(),
                   TPrintDialog::StaticClass(), TFindDialog::StaticClass(), TReplaceDialog::StaticClass()});
}
