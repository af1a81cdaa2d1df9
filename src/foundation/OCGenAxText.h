#pragma once
// OCGen's readings of an ActiveX control's registration texts. Portable.
#include "platform/rtl/System.h"

// The middle part of a programmatic identifier: the text after its first "." up to the next one
// ("Lib.Class.1" and "Lib.Class" give "Class"); an identifier without a dot stays whole.
String ProgIDClassPart(const String& ProgID);

// A "ToolboxBitmap32" value, "file,index", split at its first comma: the file part, and the index as a
// decimal number, 0 when it is none or there is no comma.
void SplitToolboxBitmap(const String& Value, String& FileName, Integer& Index);
