/*
 * Runs a modal dialog on the graphic behind a picture, bitmap or icon property. Edit creates the
 * form, LoadImage copies the property's graphic into the form's Image, and the tool buttons then
 * work on that copy. Only when the dialog ends with Ok does StoreImage copy the result back, so
 * Cancel leaves the property as it was. FForm is the link between a property editor and its form,
 * and it is set only while Edit runs.
 */
#include "designer/glyphed.h"

#include <memory>

#include "designer/DesignerDialogs.h"
#include "designer/strlsted.h"
#include "platform/controls/Clipbrd.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/ExtDlgs.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_PUBLISHED(TGlyphEditForm, C) {}
CORVANE_PUBLISHED(Glyphed::TGlyphEdit, C) {}
CORVANE_PUBLISHED(Glyphed::TPictureEdit, C) {}
CORVANE_PUBLISHED(Glyphed::TBitmapEdit, C) {}
CORVANE_PUBLISHED(Glyphed::TIconEdit, C) {}

TGlyphEditForm::TGlyphEditForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("GlyphEditForm");
  SetBounds(0, 0, 354, 274);
  SetPosition(poScreenCenter);
  SetShowHint(true);
  Font()->SetName("Arial");

  ToolBar = new TPanel(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetHeight(39);
  ToolBar->SetCaption("");
  ToolBar->SetBevelOuter(bvNone);
  // The form owns each button, while the tool bar shows it. Index sets the place in steps of 37
  // pixels, so index 3 starts at 2 + 3 * 37 = 113, two pixels after its neighbour ends.
  auto NewTool = [&](const char* Name, const char* Caption, const char* Hint, Integer Index,
                     TNotifyEvent Click) {
    auto* Button = new TSpeedButton(this);
    Button->SetName(Name);
    Button->SetParent(ToolBar);
    Button->SetBounds(2 + Index * 37, 2, 35, 35);
    Button->SetCaption(Caption);
    Button->SetHint(Hint);
    Button->SetFlat(true);
    Button->FOnClick = Click;
    return Button;
  };
  OpenButton = NewTool("OpenButton", "Open", "Open picture", 0, Bind<&TGlyphEditForm::OpenClick>(this));
  SaveButton = NewTool("SaveButton", "Save", "Save picture", 1, Bind<&TGlyphEditForm::SaveClick>(this));
  CopyButton = NewTool("CopyButton", "Copy", "Copy to clipboard", 2, Bind<&TGlyphEditForm::CopyClick>(this));
  PasteButton = NewTool("PasteButton", "Paste", "Paste from clipboard", 3, Bind<&TGlyphEditForm::PasteClick>(this));
  ClearButton = NewTool("ClearButton", "Clear", "Clear", 4, Bind<&TGlyphEditForm::ClearClick>(this));

  BottomPanel = new TPanel(this);
  BottomPanel->SetName("BottomPanel");
  BottomPanel->SetParent(this);
  BottomPanel->SetAlign(alBottom);
  BottomPanel->SetHeight(37);
  BottomPanel->SetCaption("");
  BottomPanel->SetBevelOuter(bvNone);
  // The right-anchored buttons keep their distance from the panel's right edge as it is now: the panel takes
  // the form's width first, not the width a new panel starts with.
  BottomPanel->SetWidth(ClientWidth());
  OkButton = DesignerDialogs::NewButton(BottomPanel, "Ok", mrOk, 104, 6);
  OkButton->SetDefault(true);
  CancelButton = DesignerDialogs::NewButton(BottomPanel, "Cancel", mrCancel, 184, 6);
  CancelButton->SetCancel(true);
  HelpButton = DesignerDialogs::NewButton(BottomPanel, "&Help", mrNone, 264, 6);
  for (TButton* Button : {OkButton, CancelButton, HelpButton}) Button->SetAnchors(TAnchors{akRight, akTop});

  Image = new TImage(this);
  Image->SetName("Image");
  Image->SetParent(this);
  Image->SetAlign(alClient);
  Image->SetCenter(true);
}

TPicture* TGlyphEditForm::Picture() const { return Image->Picture(); }

// A file the picture cannot read raises its error; the picture stays as it was and so does the dialog.
void TGlyphEditForm::OpenClick(TObject*)
{
  auto* Dialog = new TOpenPictureDialog(this);
  // The form is the dialog's owner too, but would free it only when it goes itself. This pointer
  // frees it at the end of the click, also when loading the file throws.
  std::unique_ptr<TOpenPictureDialog> Done(Dialog);
  if (Dialog->Execute()) Picture()->LoadFromFile(Dialog->FileName());
}

void TGlyphEditForm::SaveClick(TObject*)
{
  // With no graphic, or an empty one, there is nothing to write, so the dialog is not even shown.
  if (!Picture()->Graphic() || Picture()->Graphic()->Empty()) return;
  auto* Dialog = new TSavePictureDialog(this);
  std::unique_ptr<TSavePictureDialog> Done(Dialog);
  if (Dialog->Execute()) Picture()->SaveToFile(Dialog->FileName());
}

void TGlyphEditForm::CopyClick(TObject*) { Clipboard()->Assign(Picture()); }
void TGlyphEditForm::PasteClick(TObject*) { Picture()->Assign(Clipboard()); }
void TGlyphEditForm::ClearClick(TObject*) { Picture()->SetGraphic(nullptr); }

namespace Glyphed {

// The text tells whether the property has an object at all, not whether that object holds an
// image.
String TGlyphEdit::GetValue() { return GetObjectValue() ? "(TBitmap)" : "(None)"; }

void TGlyphEdit::Edit()
{
  auto Form = std::make_unique<TGlyphEditForm>(nullptr);
  FForm = Form.get();
  // Clears FForm on every way out, an exception included. It is declared after Form and so runs
  // before the form is destroyed, which leaves no moment with a dangling FForm.
  TScopeExit Done([this] { FForm = nullptr; });
  Form->SetCaption(EditorCaptionPath(*this));
  LoadImage();
  if (Form->ShowModal() != mrOk) return;
  StoreImage();
  // The graphic changed in place: the designer is told, or the document would stay unmodified.
  Modified();
}

// A property without a picture object leaves the dialog empty, and StoreImage then has nothing to
// write to and does nothing.
void TPictureEdit::LoadImage()
{
  if (auto* Picture = dynamic_cast<TPicture*>(GetObjectValue())) FForm->Picture()->Assign(Picture);
}

void TPictureEdit::StoreImage()
{
  if (auto* Picture = dynamic_cast<TPicture*>(GetObjectValue())) Picture->Assign(FForm->Picture());
}

void TBitmapEdit::LoadImage()
{
  if (auto* Bitmap = dynamic_cast<TBitmap*>(GetObjectValue())) FForm->Picture()->Assign(Bitmap);
}

void TBitmapEdit::StoreImage()
{
  auto* Bitmap = dynamic_cast<TBitmap*>(GetObjectValue());
  if (!Bitmap) return;
  TPicture* Picture = FForm->Picture();
  // Nothing is converted here: a graphic of another kind, such as an icon opened from a file, is
  // dropped before Bitmap() is asked for, so it does not reach the property.
  if (!dynamic_cast<TBitmap*>(Picture->Graphic())) Picture->SetGraphic(nullptr);
  Bitmap->Assign(Picture->Bitmap());
}

void TIconEdit::LoadImage()
{
  if (auto* Icon = dynamic_cast<TIcon*>(GetObjectValue())) FForm->Picture()->Icon()->Assign(Icon);
}

void TIconEdit::StoreImage()
{
  auto* Icon = dynamic_cast<TIcon*>(GetObjectValue());
  if (!Icon) return;
  TPicture* Picture = FForm->Picture();
  // The same rule as for bitmaps: a graphic that is not an icon is dropped, not converted.
  if (!dynamic_cast<TIcon*>(Picture->Graphic())) Picture->SetGraphic(nullptr);
  Icon->Assign(Picture->Icon());
}

}  // namespace Glyphed

void RegisterGlyphEditors()
{
  using namespace Glyphed;
  // The null component class and the empty property name set no limit, so each editor serves its
  // type in whatever component and under whatever name it appears.
  RegisterPropertyEditor<TPictureEdit>(TPicture::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TBitmapEdit>(TBitmap::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TIconEdit>(TIcon::StaticClass()->ClassInfo(), nullptr, "");
}
