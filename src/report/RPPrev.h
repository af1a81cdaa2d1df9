#pragma once
// The report preview: TRPPreview, a scrolling control that shows one stored page of an output device at a
// zoom and follows the device's messages while the run goes on; TRPPreviewImage, the page drawn as a sheet
// with a frame and a shadow; TRPGauge, the progress bar of the preview and progress windows; and
// TRPStandardPreview, the preview window with its toolbar and status line. Windows only.
#include "platform/controls/Forms.h"
#include "platform/widgets/ComCtrlsRanges.h"
#include "platform/widgets/ScrollBox.h"
#include "report/rpprntrDevice.h"

class TSpeedButton;
class TPanel;
class TLabel;
class TButton;

CORVANE_EVENT(TRPPageAvailableEvent, void(TObject * Sender, Integer PageNum));
CORVANE_EVENT(TRPProgressUpdateEvent, void(TObject * Sender, Integer Progress));

class TRPGauge : public TProgressBar {
  CORVANE_CLASS(TRPGauge, TProgressBar, "RPPrev")
public:
  explicit TRPGauge(TComponent* AOwner);
};

class TRPPreviewImage : public TGraphicControl {
  CORVANE_CLASS(TRPPreviewImage, TGraphicControl, "RPPrev")
public:
  explicit TRPPreviewImage(TComponent* AOwner);
  ~TRPPreviewImage() override;

  Integer PageNumber() const { return FPageNumber; }
  // Loads page Value from the device (nothing when it has none yet) and paints it.
  void SetPageNumber(Integer Value);
  bool PageLoaded() const { return FPageMetafile != nullptr; }
  TMetafile* PageMetafile() const { return FPageMetafile.get(); }

  TRPPrinter* RPPrinter = nullptr;
  Integer Zoom = 100;

protected:
  void Paint() override;

private:
  friend class TRPPreview;
  std::unique_ptr<TMetafile> FPageMetafile;
  Integer FPageNumber = 1;
};

class TRPPreview : public TScrollBox {
  CORVANE_CLASS(TRPPreview, TScrollBox, "RPPrev")
public:
  explicit TRPPreview(TComponent* AOwner);
  ~TRPPreview() override;

  TRPPrinter* RPPrinter() const { return FRPPrinter; }
  // Attaches the device (or detaches it, nullptr) and shows its first page.
  void SetRPPrinter(TRPPrinter* Value);
  Integer PageNumber() const { return FPageNumber; }
  // Shows page Value when the device has it; any other number changes nothing.
  void SetPageNumber(Integer Value);
  Integer Zoom() const { return FZoom; }
  // A custom zoom from 2 to 2000 percent; other values change nothing.
  void SetZoom(Integer Value);
  Integer ZoomState() const { return FZoomState; }
  void ZoomToFit();
  void ZoomToWidth();
  // Sizes and centres the page image for the zoom.
  void UpdateImage();
  TRPPreviewImage* PreviewImage() const { return FImage; }

  TRPPageAvailableEvent OnPageAvailable;
  TRPProgressUpdateEvent OnProgressUpdate;

private:
  void PreviewResize(TObject* Sender);
  void RPPageAvailable(TMessage& Message);
  void RPProgress(TMessage& Message);

  TRPPreviewImage* FImage;
  TRPPrinter* FRPPrinter = nullptr;
  Integer FPageNumber = 1;
  Integer FZoom = 100;
  Integer FZoomState = 2;
};

class TRPStandardPreview : public TForm {
  CORVANE_CLASS(TRPStandardPreview, TForm, "RPPrev")
public:
  explicit TRPStandardPreview(TComponent* AOwner);
  // The window for Device, maximized, showing its pages fitted to the width.
  static TRPStandardPreview* CreatePreview(TComponent* AOwner, TRPPrinter* Device);

  TRPPrinter* RPPrinter = nullptr;
  TRPPreview* RPPreview = nullptr;
  TRPGauge* Gauge = nullptr;
  TSpeedButton *ZoomToFitButton = nullptr, *ZoomTo100Button = nullptr, *ZoomToWidthButton = nullptr,
               *FirstPageButton = nullptr, *PrevPageButton = nullptr, *NextPageButton = nullptr,
               *LastPageButton = nullptr, *PrintSetupButton = nullptr, *PrintButton = nullptr, *SaveButton = nullptr,
               *LoadButton = nullptr;
  TButton* ExitButton = nullptr;
  TPanel* StatusPanel = nullptr;
  TLabel* Status = nullptr;

  void UpdateStatus();
  // Save, Load and Print while the report is still being made do nothing sound: they are greyed.
  void UpdateButtons();
  void ZoomToFitClick(TObject* Sender);
  void ZoomTo100Click(TObject* Sender);
  void ZoomToWidthClick(TObject* Sender);
  void FirstPageClick(TObject* Sender);
  void PrevPageClick(TObject* Sender);
  void NextPageClick(TObject* Sender);
  void LastPageClick(TObject* Sender);
  void PrintSetupClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void LoadClick(TObject* Sender);
  void ExitClick(TObject* Sender);

protected:
  void Loaded() override;

private:
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PageAvailable(TObject* Sender, Integer PageNum);
  void ProgressUpdate(TObject* Sender, Integer Progress);

  bool FPrinting = false;
  bool FCloseWhenPrinted = false;
};

// Registers the preview's classes for reading window layouts; calling it again does nothing.
void RegisterPreviewClasses();
