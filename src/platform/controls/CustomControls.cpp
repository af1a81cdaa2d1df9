// TControlCanvas and the two kinds of controls that paint themselves.
#include <algorithm>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/ControlsDetail.h"
#include "platform/rtl/ScopeExit.h"

namespace {
// The canvases holding a DC of a control; a few at most, since each message gives them back.
constexpr size_t CanvasListCacheSize = 4;
// CreateHandle adds a canvas at the back and FreeHandle takes it out, so the front is the one that
// has held its DC longest. The list is per thread because a window's DC must be released by the
// thread that got it.
thread_local std::vector<TControlCanvas*> CanvasList;
}  // namespace

// The loop ends because FreeHandle erases the canvas from the list it is called from.
void FreeDeviceContexts()
{
  while (!CanvasList.empty()) CanvasList.back()->FreeHandle();
}

CORVANE_PUBLISHED(TControlCanvas, C) {}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl)
{
  if (FControl == AControl) return;
  // The DC belongs to the old control's window, so it goes back before FControl changes.
  FreeHandle();
  FControl = AControl;
}

void TControlCanvas::CreateHandle()
{
  if (!FControl) {
    TCanvas::CreateHandle();
    return;
  }
  if (!FDeviceContext) {
    // With four canvases listed, a fifth makes the front one give up its DC, and that canvas
    // fetches a new one when it next needs a handle.
    if (CanvasList.size() >= CanvasListCacheSize) CanvasList.front()->FreeHandle();
    FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
    CanvasList.push_back(this);
  }
  SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle()
{
  if (!FDeviceContext) return;
  // The canvas lets go of the DC before it is released, so it is never left with a dead handle.
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  std::erase(CanvasList, this);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TGraphicControl, C) { C.Message(WM_PAINT, &TGraphicControl::WMPaint); }

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl()
{
  // The canvas may hold the parent's DC: give it back while the parent is there.
  FCanvas->FreeHandle();
}

void TGraphicControl::WMPaint(TWMPaint& Message)
{
  if (!Message.DC) return;
  FCanvas->Lock();
  FCanvas->SetHandle(Message.DC);
  // The DC is the sender's, so it is detached and not released, even when Paint raises.
  TScopeExit Finally([&] {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  });
  Paint();
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TCustomControl, C) { C.Message(WM_PAINT, &TCustomControl::WMPaint); }

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::WMPaint(TWMPaint& Message) { PaintHandler(Message); }

void TCustomControl::PaintWindow(HDC DC)
{
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  TScopeExit Finally([&] {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  });
  Paint();
}
