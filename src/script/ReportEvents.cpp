#include "script/ReportEvents.h"

#include "report/RPPrev.h"
#include "report/Rpctrls.h"
#include "report/rpreport1.h"
#include "script/HalEvents.h"

void RegisterReportEventTypes()
{
  RegisterEventType<TRPNotifyEvent>();
  RegisterEventType<TRPAfterPrintEvent>();
  RegisterEventType<TRPAfterPreviewEvent>();
  RegisterEventType<TRPOnNeedDataEvent>();
  RegisterEventType<TRPNotifyOperationEvent>();
  RegisterEventType<TRPBandBeforePrintEvent>();
  RegisterEventType<TRPBandAfterPrintEvent>();
  RegisterEventType<TRPReportBeforePrintEvent>();
  RegisterEventType<TRPFilterEvent>();
  RegisterEventType<TRPLabelOnPrintEvent>();
  RegisterEventType<TRPProgressUpdateEvent>();
  RegisterEventType<TRPPageAvailableEvent>();
}
