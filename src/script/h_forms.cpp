/*
 * Gives scripts access to forms, data modules, the screen and the application object. Most names
 * go straight to library members; small factories stand in where creation must load a stored
 * layout, and one wrapper guards the handing over of exceptions. Registration binds the natives
 * class by class, then the constants, then passes the classes to the registry.
 */
#include "script/h_forms.h"

#include <exception>

#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ScrollBox.h"
#include "script/Bindings.h"
#include "script/h_contr.h"

namespace {

// Form.Create reads the class's stored layout (TForm has none and comes out empty); CreateNew makes the
// form without one.
struct TCreateForm {
  // The class arrives as a run-time value, so this one factory can build a descendant of TForm as
  // well as TForm itself.
  static TObject* Make(TClass Class, TComponent* Owner) { return TCustomForm::Create(Class, Owner); }
};
struct TCreateDataModule {
  // The same split as for forms: this factory serves Create, while CreateNew is bound without it.
  static TObject* Make(TClass Class, TComponent* Owner) { return TDataModule::Create(Class, Owner); }
};

// A script raises nothing it could hand on: only an exception being handled goes to the application.
void HandleException(TApplication& Self, TObject* Sender)
{
  // std::current_exception() is null unless an exception is being handled on this thread. A script
  // calling this in its normal course therefore does nothing, while a call made under a running
  // catch block reaches the application.
  if (std::current_exception()) Self.HandleException(Sender);
}

using A = TControlAccess;
using WA = TWinControlAccess;

}  // namespace

void RegisterFormNatives()
{
  TBindingUnit Unit("h_forms");
  using F = TBinder<TForm>;
  F::Proc<"TFORM.ARRANGEICONS", &TCustomForm::ArrangeIcons>();
  F::Proc<"TFORM.CASCADE", &TCustomForm::Cascade>();
  F::Proc<"TFORM.CLOSE", &TCustomForm::Close>();
  F::Proc<"TFORM.HIDE", &TCustomForm::Hide>();
  F::Proc<"TFORM.NEXT", &TCustomForm::Next>();
  F::Proc<"TFORM.PREVIOUS", &TCustomForm::Previous>();
  F::Proc<"TFORM.PRINT", &TCustomForm::Print>();
  // In the class library Release frees the form only after its pending messages are done, so a
  // form's own event code can call it; Close by itself need not free the form.
  F::Proc<"TFORM.RELEASE", &TCustomForm::Release>();
  F::Proc<"TFORM.SHOW", &TCustomForm::Show>();
  F::Proc<"TFORM.TILE", &TCustomForm::Tile>();
  F::Proc<"TFORM.FOCUSCONTROL", &TCustomForm::FocusControl>();
  // The second template argument swaps in the factory above; the next row leaves it out and gets
  // the binder's default creation.
  F::Create<"TFORM.CREATE", TCreateForm>();
  F::Create<"TFORM.CREATENEW">();
  F::Func<"TFORM.CLOSEQUERY", &TCustomForm::CloseQuery>();
  // Returns the modal result that ended the dialog. Setting ModalResult, bound below, to anything
  // but mrNone (0) is what ends it.
  F::Func<"TFORM.SHOWMODAL", &TCustomForm::ShowModal>();
  F::Prop<"TFORM.ACTIVE", &TCustomForm::Active>();
  F::Prop<"TFORM.ACTIVEMDICHILD", &TCustomForm::ActiveMDIChild>();
  F::Prop<"TFORM.MDICHILDCOUNT", &TCustomForm::MDIChildCount>();
  F::Prop<"TFORM.MODALRESULT", &TCustomForm::ModalResult, &TCustomForm::SetModalResult>();
  F::Prop<"TFORM.ACTIVECONTROL", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl>();
  // Caption, Color and Ctl3D need the access classes from h_contr; the other form properties come
  // from TCustomForm or TControl.
  F::Prop<"TFORM.CAPTION", &A::Caption, &A::SetCaption>();
  F::Prop<"TFORM.CLIENTHEIGHT", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight>();
  F::Prop<"TFORM.CLIENTWIDTH", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth>();
  F::Prop<"TFORM.CTL3D", &WA::Ctl3D, &WA::SetCtl3D>();
  F::Prop<"TFORM.COLOR", &A::Color, &A::SetColor>();
  F::Prop<"TFORM.ENABLED", &TControl::Enabled, &TControl::SetEnabled>();
  F::Prop<"TFORM.FORMSTYLE", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle>();
  F::Prop<"TFORM.KEYPREVIEW", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview>();
  F::Prop<"TFORM.MENU", &TCustomForm::Menu, &TCustomForm::SetMenu>();
  F::Prop<"TFORM.PIXELSPERINCH", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch>();

  using D = TBinder<TDataModule>;
  D::Create<"TDATAMODULE.CREATE", TCreateDataModule>();
  D::Create<"TDATAMODULE.CREATENEW">();

  using S = TBinder<TScreen>;
  // The screen's properties are bound with getters only, apart from Cursor. No creator is bound
  // for TScreen or TApplication, so scripts work with existing instances.
  S::Prop<"TSCREEN.ACTIVECONTROL", &TScreen::ActiveControl>();
  S::Prop<"TSCREEN.ACTIVEFORM", &TScreen::ActiveForm>();
  S::Prop<"TSCREEN.DATAMODULECOUNT", &TScreen::DataModuleCount>();
  S::Prop<"TSCREEN.FONTS", &TScreen::Fonts>();
  S::Prop<"TSCREEN.HEIGHT", &TScreen::Height>();
  S::Prop<"TSCREEN.PIXELSPERINCH", &TScreen::PixelsPerInch>();
  S::Prop<"TSCREEN.WIDTH", &TScreen::Width>();
  S::Prop<"TSCREEN.FORMCOUNT", &TScreen::FormCount>();
  S::Prop<"TSCREEN.CURSOR", &TScreen::Cursor, &TScreen::SetCursor>();
  // The one indexed property here: it takes a position from 0 to FormCount - 1.
  S::Indexed<"TSCREEN.FORMS", &TScreen::Forms>();

  using P = TBinder<TApplication>;
  P::Proc<"TAPPLICATION.BRINGTOFRONT", &TApplication::BringToFront>();
  // HandleMessage waits when the message queue is empty, whereas ProcessMessages returns once the
  // queue is drained, so the latter suits a script's long loop.
  P::Proc<"TAPPLICATION.HANDLEMESSAGE", &TApplication::HandleMessage>();
  P::Proc<"TAPPLICATION.PROCESSMESSAGES", &TApplication::ProcessMessages>();
  P::Proc<"TAPPLICATION.HANDLEEXCEPTION", &HandleException>();
  P::Func<"TAPPLICATION.HELPCOMMAND", &TApplication::HelpCommand>();
  P::Func<"TAPPLICATION.HELPCONTEXT", &TApplication::HelpContext>();
  P::Func<"TAPPLICATION.HELPJUMP", &TApplication::HelpJump>();
  P::Prop<"TAPPLICATION.ACTIVE", &TApplication::Active>();
  P::Prop<"TAPPLICATION.EXENAME", &TApplication::ExeName>();
  P::Prop<"TAPPLICATION.MAINFORM", &TApplication::MainForm>();
  P::Prop<"TAPPLICATION.HELPFILE", &TApplication::HelpFile, &TApplication::SetHelpFile>();
  P::Prop<"TAPPLICATION.HINT", &TApplication::Hint, &TApplication::SetHint>();
  P::Prop<"TAPPLICATION.HINTCOLOR", &TApplication::HintColor, &TApplication::SetHintColor>();
  P::Prop<"TAPPLICATION.HINTPAUSE", &TApplication::HintPause, &TApplication::SetHintPause>();
  P::Prop<"TAPPLICATION.HINTSHORTPAUSE", &TApplication::HintShortPause, &TApplication::SetHintShortPause>();
  P::Prop<"TAPPLICATION.HINTHIDEPAUSE", &TApplication::HintHidePause, &TApplication::SetHintHidePause>();
  P::Prop<"TAPPLICATION.SHOWHINT", &TApplication::ShowHint, &TApplication::SetShowHint>();
  P::Prop<"TAPPLICATION.SHOWMAINFORM", &TApplication::ShowMainForm, &TApplication::SetShowMainForm>();
  P::Prop<"TAPPLICATION.TITLE", &TApplication::Title, &TApplication::SetTitle>();
  P::Prop<"TAPPLICATION.UPDATEFORMATSETTINGS", &TApplication::UpdateFormatSettings,
          &TApplication::SetUpdateFormatSettings>();

  // Written by hand to match the library's enums, with unrelated groups side by side: caHide,
  // fsMDIChild, mrOk and bsSingle are all 1. The mr group names the results of ShowModal and also
  // of the message dialogs bound in h_dlg.
  const std::pair<const char*, Integer> Constants[] = {
      {"caNone", 0},    {"caHide", 1},    {"caFree", 2},      {"caMinimize", 3},   {"fsNormal", 0},
      {"fsMDIChild", 1}, {"fsMDIForm", 2}, {"fsStayOnTop", 3}, {"mrCancel", 2},     {"mrNone", 0},
      {"mrOk", 1},      {"mrAbort", 3},   {"mrRetry", 4},     {"mrIgnore", 5},     {"mrYes", 6},
      {"mrNo", 7},      {"mrAll", 8},     {"bsDialog", 3},    {"bsSingle", 1},     {"bsNone", 0},
      {"bsSizeable", 2}, {"bsToolWindow", 4}, {"bsSizeToolWin", 5}, {"sbHorizontal", 0}, {"sbVertical", 1}};
  for (const auto& [Name, Value] : Constants) BindConst(Name, Value);

  // TScrollBox is only registered as a class; no native is bound for it in this function.
  RegisterClasses({TForm::StaticClass(), TDataModule::StaticClass(), TApplication::StaticClass(), TScreen::StaticClass(),
                   TScrollBox::StaticClass()});
}
