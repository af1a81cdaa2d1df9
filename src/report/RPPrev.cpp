/*
 * Shows a device's stored report pages in a window where they can be turned, zoomed, printed,
 * saved and loaded. CreatePreview builds the window, whose controls Loaded has found by name and
 * wired, and attaches the device to the scrolling preview, which passes it on to the page image.
 * Buttons and keys call the preview; it checks the page or zoom, and the image fetches a metafile
 * from the device and paints it. The device's messages come back through the preview as events
 * that refresh the status line, buttons and gauge. Window, preview and image share the device
 * pointer, and none of them frees it.
 */
#include "report/RPPrev.h"

#include <cmath>

#include "report/rpprntrRound.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/widgets/ExtCtrlsWidgets.h"
#include "platform/widgets/StdCtrls.h"
#include "report/RPPrgres.h"
#include "report/rpconst.h"
#include "report/rpprntrFilters.h"

CORVANE_PUBLISHED(TRPGauge, C) {}
CORVANE_PUBLISHED(TRPPreviewImage, C) {}
CORVANE_PUBLISHED(TRPPreview, C)
{
  C.Message(RP_PAGEAVAILABLE, &TRPPreview::RPPageAvailable);
  C.Message(RP_PROGRESS, &TRPPreview::RPProgress);
  // The defaults here and below equal the initial FPageNumber and FZoom in the class; change them
  // together.
  C.Property("PageNumber", &TRPPreview::PageNumber, &TRPPreview::SetPageNumber).Default(1);
  C.Property("Zoom", &TRPPreview::Zoom, &TRPPreview::SetZoom).Default(100);
}
CORVANE_PUBLISHED(TRPStandardPreview, C) {}


// TRPPreviewImage is not registered: the constructor of TRPPreview makes its own image, so no
// layout has to name that class.
void RegisterPreviewClasses()
{
  RegisterClass(TRPPreview::StaticClass());
  RegisterClass(TRPGauge::StaticClass());
  RegisterClass(TRPStandardPreview::StaticClass());
  RegisterClass(TRPProgressForm::StaticClass());
}

// ---------------------------------------------------------------------------------------------------
// TRPGauge, TRPPreviewImage

TRPGauge::TRPGauge(TComponent* AOwner) : TProgressBar(AOwner)
{
  SetBounds(Left(), Top(), 100, 40);
  // A range of 0 to 100 lets ProgressUpdate hand the device's figure to SetPosition without
  // scaling.
  SetMin(0);
  SetMax(100);
}

TRPPreviewImage::TRPPreviewImage(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 100, 50); }

// Defined here, where Metafiles.h is included, because the unique_ptr needs the complete TMetafile
// to delete it.
TRPPreviewImage::~TRPPreviewImage() = default;

void TRPPreviewImage::SetPageNumber(Integer Value)
{
  // The number is kept even if the device has no such page yet, so that RPPageAvailable can ask
  // for it again later.
  FPageNumber = Value;
  FPageMetafile.reset();
  // The image takes ownership of the metafile. A null result leaves PageLoaded() false, and Paint
  // then draws nothing outside the designer.
  if (RPPrinter) FPageMetafile.reset(RPPrinter->GetPage(Value));
  Invalidate();
  Update();
}

void TRPPreviewImage::Paint()
{
  const bool Designing = ComponentState().Contains(csDesigning);
  if (!PageLoaded() && !Designing) return;
  TCanvas* C = Canvas();
  const Integer W = Width(), H = Height();
  C->Brush()->SetColor(clWhite);
  C->Brush()->SetStyle(bsSolid);
  C->Pen()->SetColor(clWhite);
  C->Rectangle(1, 1, W - 3, H - 3);
  // The page is stretched over the whole control, so the frame and the shadow must be drawn after
  // it. For a width of 100 the right frame line is at x = 97 and the shadow fills columns 98 and
  // 99, starting 2 pixels down.
  if (PageLoaded()) C->StretchDraw(Rect(0, 0, W, H), FPageMetafile.get());
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  C->MoveTo(0, 0);
  C->LineTo(0, H - 3);
  C->LineTo(W - 3, H - 3);
  C->LineTo(W - 3, 0);
  C->LineTo(0, 0);
  C->Brush()->SetColor(clBlack);
  C->Rectangle(W - 2, 2, W, H);
  C->Rectangle(2, H - 2, W, H);
}

// ---------------------------------------------------------------------------------------------------
// TRPPreview

TRPPreview::TRPPreview(TComponent* AOwner) : TScrollBox(AOwner), FImage(new TRPPreviewImage(this))
{
  SetBounds(Left(), Top(), 250, 250);
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
  FImage->SetParent(this);
  FImage->SetBounds(0, 0, FImage->Width(), FImage->Height());
  // The preview takes its own resize event to redo the layout. Putting another handler in
  // FOnResize would stop the fit modes from following the window size.
  FOnResize = Bind<&TRPPreview::PreviewResize>(this);
}

TRPPreview::~TRPPreview()
{
  // Sets csDestroying first, so that SetRPPrinter detaches the device and returns before it
  // touches pages or the image. The device is still called here, so it must outlive the preview or
  // be detached earlier.
  Destroying();
  SetRPPrinter(nullptr);
}

void TRPPreview::SetRPPrinter(TRPPrinter* Value)
{
  // The old device is released only if this preview is still its client; one that has since been
  // given to another client is left alone.
  if (FRPPrinter && FRPPrinter->Client() == this) {
    FRPPrinter->SetClient(nullptr);
    FRPPrinter->SetShowingPreview(false);
  }
  FRPPrinter = Value;
  FImage->RPPrinter = Value;
  if (Value) {
    Value->SetClient(this);
    Value->SetShowingPreview(true);
  }
  if (ComponentState().Contains(csDestroying)) return;
  SetPageNumber(1);
  // Not a repeat of the line above: that call returns early when page 1 is already loaded or the
  // device has no pages. This one always drops the old metafile and fetches again, which is what
  // makes attaching the same device twice show new content.
  FImage->SetPageNumber(1);
  Invalidate();
  // A click on the page runs the control's own handlers.
  FImage->FOnMouseDown = FOnMouseDown;
  // The handlers are assigned at this moment; one given to the preview later reaches the image at
  // the next attach.
  FImage->FOnMouseMove = FOnMouseMove;
  FImage->FOnMouseUp = FOnMouseUp;
  FImage->FOnClick = FOnClick;
  FImage->FOnDblClick = FOnDblClick;
}

void TRPPreview::SetPageNumber(Integer Value)
{
  // The same number goes through again while its page is not loaded, so a failed fetch can be
  // retried.
  if (Value == FPageNumber && FImage->PageLoaded()) return;
  // This range test lets the page buttons pass any number: 0 from the first page or PageCount() +
  // 1 from the last changes nothing.
  if (!FRPPrinter || Value < 1 || Value > FRPPrinter->PageCount()) return;
  FImage->SetPageNumber(Value);
  FPageNumber = Value;
  HorzScrollBar()->SetPosition(0);
  VertScrollBar()->SetPosition(0);
}

void TRPPreview::SetZoom(Integer Value)
{
  if (Value < 2 || Value > 2000) return;
  // State 2 is a custom zoom, 0 fits the whole page and 1 fits the width. PreviewResize recomputes
  // the zoom for 0 and 1 and keeps it for 2.
  FZoomState = 2;
  FZoom = Value;
  UpdateImage();
}

void TRPPreview::UpdateImage()
{
  // The client size first: asking for it may make the window, which then takes its real (maximized) size
  // and lays the image out again for it before this goes on.
  const Integer Client = ClientWidth(), ClientH = ClientHeight();
  Integer W, H;
  if (FRPPrinter) {
    W = FRPPrinter->XSize(FRPPrinter->PaperWidth() * 0.01 * FZoom) + 4;
    H = FRPPrinter->YSize(FRPPrinter->PaperLength() * 0.01 * FZoom) + 4;
  } else {
    W = IRound(215.9 * 0.01 * FZoom) + 4;
    H = IRound(279.4 * 0.01 * FZoom) + 4;
  }
  // Scrolled back to the origin first, so that the bounds set below count from the top left of the
  // unscrolled view.
  HorzScrollBar()->SetPosition(0);
  VertScrollBar()->SetPosition(0);
  // Centres the image in a direction where it is smaller than the client area and otherwise puts
  // it at 0, leaving the rest to scrolling. Without a device, zoom 100 gives 220 by 283; in a
  // client area of 250 by 250 that is left 15, top 0.
  FImage->SetBounds(W < Client ? (Client - W) / 2 : 0, H < ClientH ? (ClientH - H) / 2 : 0, W, H);
  FImage->Zoom = FZoom;
  FImage->Invalidate();
}

void TRPPreview::ZoomToFit()
{
  const Extended PageW = FRPPrinter ? FRPPrinter->XSize(FRPPrinter->PaperWidth()) : 215.9;
  const Extended PageH = FRPPrinter ? FRPPrinter->YSize(FRPPrinter->PaperLength()) : 279.4;
  // Control size over page size at 100 percent, times 95, is a zoom that leaves a small margin.
  // Without a device, a control of 250 by 250 gives A = 110 and B = 85; the smaller one is used so
  // that both directions fit.
  const Integer A = IRound(Width() / PageW * 95), B = IRound(Height() / PageH * 95);
  // The mode is set before the image moves: a scroll bar that comes or goes with it resizes the control,
  // and the re-layout that follows must keep this mode.
  FZoomState = 0;
  // A result outside 2 to 2000, as from a very small control, keeps the former zoom, but the mode
  // stays set and the next resize tries again.
  if (const Integer Z = std::min(A, B); Z >= 2 && Z <= 2000) FZoom = Z;
  UpdateImage();
}

void TRPPreview::ZoomToWidth()
{
  // The Extended cast keeps the fraction: a control 1200 wide and a page 800 wide give 1.5 * 90 =
  // 135, where whole-number division would give 90.
  const Integer Z = FRPPrinter ? IRound(Width() / Extended(FRPPrinter->XSize(FRPPrinter->PaperWidth())) * 90)
                               : IRound(Width() / 215.9 * 95);
  FZoomState = 1;  // before the image moves, as in ZoomToFit
  if (Z >= 2 && Z <= 2000) FZoom = Z;
  UpdateImage();
}

void TRPPreview::PreviewResize(TObject*)
{
  if (FZoomState == 0) ZoomToFit();
  else if (FZoomState == 1) ZoomToWidth();
  UpdateImage();
}

void TRPPreview::RPPageAvailable(TMessage& Message)
{
  const Integer Page = Integer(Message.WParam & 0xFFFF);
  // Acts only when the finished page is the one being waited for. If the image already holds a
  // page, the reader's zoom and position are left as they are.
  if (Page == FPageNumber && FRPPrinter && !FImage->PageLoaded() && FImage->PageNumber() <= FRPPrinter->AvailablePages()) {
    // A page asked for before it existed is shown, fitted to the width, once it is finished.
    ZoomToWidth();
    FImage->SetPageNumber(FImage->PageNumber());
  }
  if (OnPageAvailable.Assigned()) OnPageAvailable(this, Page);
}

void TRPPreview::RPProgress(TMessage& Message)
{
  if (OnProgressUpdate.Assigned()) OnProgressUpdate(this, Integer(Message.WParam & 0xFFFF));
}

// ---------------------------------------------------------------------------------------------------
// TRPStandardPreview

TRPStandardPreview::TRPStandardPreview(TComponent* AOwner) : TForm(AOwner) {}

void TRPStandardPreview::Loaded()
{
  // The inherited step runs first; the lookups after it need the layout's components to exist.
  TForm::Loaded();
  auto Find = [this](const char* Name) { return FindComponent(Name); };
  // The casts are unchecked, so a component of this name in the layout must have this type. A
  // missing one gives null; CreatePreview uses RPPreview, StatusPanel and ZoomToWidthButton
  // without a test, so those three must be present.
  RPPreview = static_cast<TRPPreview*>(Find("RPPreview"));
  StatusPanel = static_cast<TPanel*>(Find("StatusPanel"));
  Status = static_cast<TLabel*>(Find("Status"));
  ExitButton = static_cast<TButton*>(Find("Exit"));
  // Stores the button and wires its click in one step; a button missing from the layout leaves its
  // field null and is skipped.
  auto Button = [&](TSpeedButton*& Field, const char* Name, TNotifyEvent Click) {
    Field = static_cast<TSpeedButton*>(Find(Name));
    if (Field) Field->FOnClick = Click;
  };
  using P = TRPStandardPreview;
  Button(ZoomToFitButton, "ZoomToFit", Bind<&P::ZoomToFitClick>(this));
  Button(ZoomTo100Button, "ZoomTo100", Bind<&P::ZoomTo100Click>(this));
  Button(ZoomToWidthButton, "ZoomToWidth", Bind<&P::ZoomToWidthClick>(this));
  Button(FirstPageButton, "FirstPage", Bind<&P::FirstPageClick>(this));
  Button(PrevPageButton, "PrevPage", Bind<&P::PrevPageClick>(this));
  Button(NextPageButton, "NextPage", Bind<&P::NextPageClick>(this));
  Button(LastPageButton, "LastPage", Bind<&P::LastPageClick>(this));
  Button(PrintSetupButton, "PrintSetup", Bind<&P::PrintSetupClick>(this));
  Button(PrintButton, "Print", Bind<&P::PrintClick>(this));
  Button(SaveButton, "Save", Bind<&P::SaveClick>(this));
  Button(LoadButton, "Load", Bind<&P::LoadClick>(this));
  if (ExitButton) ExitButton->FOnClick = Bind<&P::ExitClick>(this);
  SetOnClose(Bind<&P::FormClose>(this));
  SetOnKeyDown(Bind<&P::FormKeyDown>(this));
  if (RPPreview) {
    RPPreview->OnPageAvailable = Bind<&P::PageAvailable>(this);
    RPPreview->OnProgressUpdate = Bind<&P::ProgressUpdate>(this);
  }
}

TRPStandardPreview* TRPStandardPreview::CreatePreview(TComponent* AOwner, TRPPrinter* Device)
{
  auto* Form = TCustomForm::Create<TRPStandardPreview>(AOwner);
  Form->RPPrinter = Device;
  Form->SetWindowState(wsMaximized);
  Form->RPPreview->SetRPPrinter(Device);
  if (Device) Form->SetCaption(Device->Title());
  // The gauge is made in code, not read from the layout. The form owns it, the status panel shows
  // it, and it stays hidden until ProgressUpdate receives a value from 1 to 99.
  Form->Gauge = new TRPGauge(Form);
  Form->Gauge->SetParent(Form->StatusPanel);
  Form->Gauge->SetBounds(2, 2, 100, Form->StatusPanel->Height() - 3);
  Form->Gauge->SetVisible(false);
  struct TGlyph {
    TSpeedButton* Button;
    const wchar_t* Name;
  } const Glyphs[] = {
      {Form->ZoomToFitButton, L"RPZOOMTOFITBITMAP"}, {Form->ZoomTo100Button, L"RPZOOMTO100BITMAP"},
      {Form->ZoomToWidthButton, L"RPZOOMTOWIDTHBITMAP"}, {Form->FirstPageButton, L"RPFIRSTPAGEBITMAP"},
      {Form->PrevPageButton, L"RPPREVPAGEBITMAP"}, {Form->NextPageButton, L"RPNEXTPAGEBITMAP"},
      {Form->LastPageButton, L"RPLASTPAGEBITMAP"}, {Form->PrintSetupButton, L"RPPRINTSETUPBITMAP"},
      {Form->PrintButton, L"RPPRINTBITMAP"}, {Form->SaveButton, L"RPSAVEBITMAP"}, {Form->LoadButton, L"RPOPENBITMAP"},
  };
  for (const TGlyph& G : Glyphs) {
    // The glyphs are looked up by resource name in the program's own executable.
    HBITMAP Bitmap = LoadBitmapW(GetModuleHandleW(nullptr), G.Name);
    if (!G.Button || !Bitmap) continue;  // a program without the glyphs shows plain buttons
    TBitmap Glyph;
    Glyph.SetHandle(Bitmap);
    G.Button->SetGlyph(&Glyph);
  }
  Form->ZoomToWidthButton->SetDown(true);
  // SetDown marks the button; this call does the zooming. It also handles queued messages, so
  // other handlers can run before CreatePreview returns.
  Form->ZoomToWidthClick(Form->ZoomToWidthButton);
  Form->UpdateButtons();
  Form->UpdateStatus();
  return Form;
}

void TRPStandardPreview::UpdateStatus()
{
  if (!Status || !RPPreview) return;
  const Integer Count = RPPrinter ? RPPrinter->PageCount() : 0;
  Status->SetCaption(rpconst::LoadStr(rpconst::SPage) + " " + IntToStr(RPPreview->PageNumber()) + " " +
                     rpconst::LoadStr(rpconst::SOf) + " " + IntToStr(Count));
}

// No device counts as busy. Paging, zoom and printer setup are not greyed here.
void TRPStandardPreview::UpdateButtons()
{
  const bool Busy = !RPPrinter || RPPrinter->Status() == psBusy || FPrinting;
  for (TSpeedButton* B : {SaveButton, LoadButton, PrintButton})
    if (B) B->SetEnabled(!Busy);
}

void TRPStandardPreview::ZoomToFitClick(TObject*)
{
  // Messages already queued are handled first, so a pending change of size is in place before the
  // zoom is computed from Width and Height.
  Application->ProcessMessages();
  RPPreview->ZoomToFit();
}

void TRPStandardPreview::ZoomTo100Click(TObject*)
{
  Application->ProcessMessages();
  RPPreview->SetZoom(100);
}

void TRPStandardPreview::ZoomToWidthClick(TObject*)
{
  Application->ProcessMessages();
  RPPreview->ZoomToWidth();
}

void TRPStandardPreview::FirstPageClick(TObject*)
{
  RPPreview->SetPageNumber(1);
  UpdateStatus();
}

void TRPStandardPreview::PrevPageClick(TObject*)
{
  RPPreview->SetPageNumber(RPPreview->PageNumber() - 1);
  UpdateStatus();
}

void TRPStandardPreview::NextPageClick(TObject*)
{
  RPPreview->SetPageNumber(RPPreview->PageNumber() + 1);
  UpdateStatus();
}

void TRPStandardPreview::LastPageClick(TObject*)
{
  // The count is read at the click, so during a run this goes to the last page known so far; a
  // count of 0 is refused by SetPageNumber.
  if (RPPrinter) RPPreview->SetPageNumber(RPPrinter->PageCount());
  UpdateStatus();
}

void TRPStandardPreview::PrintSetupClick(TObject*)
{
  if (RPPrinter) RPPrinter->PrintSetup();
}

void TRPStandardPreview::PrintClick(TObject*)
{
  if (!RPPrinter || FPrinting || RPPrinter->Status() == psBusy) return;
  // Set before the buttons are updated and the printing starts: it greys the buttons, turns away a
  // second click, and tells FormClose that this handler is still on the stack.
  FPrinting = true;
  UpdateButtons();
  try {
    RPPrinter->PrintStoredPages();
  } catch (...) {
    // The same clean-up as on the normal path, after which the exception goes on to the caller.
    // Release defers the destruction, so the window still exists while this handler unwinds.
    FPrinting = false;
    UpdateButtons();
    if (FCloseWhenPrinted) Release();
    throw;
  }
  FPrinting = false;
  UpdateButtons();
  // Closed while printing: the window goes now that its handler is done with it.
  if (FCloseWhenPrinted) Release();
}

void TRPStandardPreview::SaveClick(TObject*)
{
  // Stricter than the button state, which merely excludes busy: saving needs a finished report.
  if (!RPPrinter || RPPrinter->Status() != psFinished) return;
  TSaveDialog Dialog(Application);
  // Export filters run the report again, which only a device with its report can do.
  const bool Exports = RPPrinter->OnExportToFilter.Assigned() && RPExportFilterLibrary;
  Dialog.SetFilter(Exports ? RPExportFilterLibrary->SaveDialogFilter()
                           : rpconst::LoadStr(rpconst::SReportPageFile) + "(*.RPP)|*.RPP");
  Dialog.SetDefaultExt("RPP");
  if (!Dialog.Execute()) return;
  const Integer Entry = Dialog.FilterIndex();
  // FilterIndex counts from 1, and entry 1 is the page file itself. Without export filters each
  // choice is saved as a page file.
  if (Entry <= 1 || !Exports) return RPPrinter->Save(Dialog.FileName());
  const auto& Filters = RPExportFilterLibrary->Filters();
  // Filters therefore start at entry 2: entry 3 is Filters[1]. An index past the list does
  // nothing.
  if (size_t(Entry - 2) >= Filters.size()) return;
  // The filter object lives just for this export and is freed on return, also when the export
  // raises.
  std::unique_ptr<TRPExportFilter> Filter(Filters[size_t(Entry - 2)]->FilterClass.Create(Dialog.FileName()));
  RPPrinter->ExportToFilter(Filter.get());
}

void TRPStandardPreview::LoadClick(TObject*)
{
  if (!RPPrinter || RPPrinter->Status() == psBusy) return;
  TOpenDialog Dialog(Application);
  Dialog.SetFilter(rpconst::LoadStr(rpconst::SReportPageFile) + "(*.RPP)|*.RPP");
  if (!Dialog.Execute()) return;
  if (!FileExists(Dialog.FileName())) return ShowMessage(rpconst::LoadStr(rpconst::SFileDoesNotExist));
  RPPrinter->Load(Dialog.FileName());  // a damaged file raises; the pages shown stay
  // Attaching the same device again makes the image drop its old metafile and fetch page 1 of the
  // loaded file.
  RPPreview->SetRPPrinter(RPPrinter);
  RPPreview->SetPageNumber(1);
  UpdateStatus();
  UpdateButtons();
}

void TRPStandardPreview::ExitClick(TObject*) { Close(); }

void TRPStandardPreview::FormClose(TObject*, TCloseAction& Action)
{
  if (FPrinting) {
    // The print loop still runs in this window's handler: stop it, and go when it has returned.
    RPPrinter->Cancel();
    FCloseWhenPrinted = true;
    // Keeps the window alive for now; PrintClick sees FCloseWhenPrinted and releases it. RPPrinter
    // cannot have been null here, since PrintClick sets FPrinting after testing it.
    Action = caNone;
    return;
  }
  // The window frees itself on closing, so a pointer kept from CreatePreview is no longer valid
  // afterwards.
  Action = caFree;
}

void TRPStandardPreview::FormKeyDown(TObject*, Word& Key, TShiftState Shift)
{
  // True for Ctrl with no other modifier: Ctrl+Page Up goes to the first page, but Ctrl+Shift+Page
  // Up goes back one page.
  const bool CtrlAlone = Shift == TShiftState{ssCtrl};
  switch (Key) {
    case VK_PRIOR: CtrlAlone ? FirstPageClick(this) : PrevPageClick(this); break;
    case VK_NEXT: CtrlAlone ? LastPageClick(this) : NextPageClick(this); break;
    case VK_HOME: FirstPageClick(this); break;
    case VK_END: LastPageClick(this); break;
    default: return;
  }
  // Marks the key as handled. Other keys return above with Key unchanged and go on to the focused
  // control.
  Key = 0;
}

void TRPStandardPreview::PageAvailable(TObject*, Integer)
{
  // The page count may have grown and the device's status may have changed, so both displays are
  // refreshed.
  UpdateStatus();
  UpdateButtons();
}

void TRPStandardPreview::ProgressUpdate(TObject*, Integer Progress)
{
  // Loaded wires this handler before CreatePreview makes the gauge, so a message in between finds
  // none.
  if (!Gauge) return;
  Gauge->SetPosition(Progress);
  // 0 and 100 hide the gauge, so it shows only while work is under way.
  Gauge->SetVisible(Progress > 0 && Progress < 100);
}
