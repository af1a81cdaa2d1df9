#pragma once
// The class library's conversions between the binary component stream of a form file and its text form.
// They need no object model: every value keeps its stored kind. The 16-bit resource header that precedes
// the stream in a binary form file is TStream's (ReadResHeader), written in FormText.cpp. Portable.
#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"

// The value types of the binary component stream, with their stored numbers.
enum TValueType : Byte {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary,
  vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String
};

// The flags of an object's prefix byte ($F0 or'ed with them).
enum TFilerFlag : Byte { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

inline constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

// How deep objects, lists and collections may nest in either form; deeper input is refused as damaged.
inline constexpr Integer MaxFormNesting = 100;

// Converts one object (with its children) of the binary component stream at Input's position to its
// text form, appended to Output, and leaves Input just after the object. EReadError for a damaged
// stream, which leaves Output unchanged.
void ObjectBinaryToText(TStream& Input, TStream& Output);
// Converts one object of the text form at Input's position to a binary component stream appended to
// Output, and leaves Input at what follows the object. EParserError, naming the line, for bad text,
// which leaves Output unchanged.
void ObjectTextToBinary(TStream& Input, TStream& Output);

// As above, for a binary form file: the resource header (TStream::ReadResHeader), then the stream; the
// header written names the root's class.
void ObjectResourceToText(TStream& Input, TStream& Output);
void ObjectTextToResource(TStream& Input, TStream& Output);
