/*
 * Formats an exception's message during construction and raises EAbort on behalf of Abort.
 */
#include "platform/rtl/Exceptions.h"

#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"

Exception::Exception(const String& Fmt, TVarRecs Args) : FMessage(Format(Fmt, Args)) {}

void Abort() { throw EAbort(SysConst::SOperationAborted); }
