// Placeholder while the formatting routines are written.
#include "platform/rtl/SysFormat.h"

TFormatSettings FormatSettings;

String Format(const String& Fmt, TVarRecs) { return Fmt; }
