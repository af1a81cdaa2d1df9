#pragma once
// The data packet of a client data set: its field definitions and rows as XML text (UTF-8), the form of
// .cds files and of a client data set's stored Data. DataPacket.md beside this file sets the format down.
// Portable: packets come from files and stored forms, and the reader is fuzzed in the native build.
#include <string_view>
#include <vector>

#include "platform/db/DBCommon.h"
#include "platform/rtl/Variants.h"

struct TPacketField {
  String Name;
  TFieldType DataType = ftUnknown;
  Integer Size = 0;       // strings and bytes: their width; BCD: the decimals
  Integer Precision = 0;  // BCD: the digits
  bool Required = false;
};

// Row values as a data set's rows hold them: Null for a null; strings and binary values their bytes in a
// String; integers Integer (Int64 for ftLargeint); ftBoolean bool; ftFloat Double; ftCurrency and ftBCD
// Currency; dates and times TDateTime (to the millisecond).
struct TDataPacket {
  std::vector<TPacketField> Fields;
  std::vector<std::vector<Variant>> Rows;
};

// Whether a packet can hold fields of Type.
bool PacketStoresType(TFieldType Type);

// The packet's text. EDatabaseError for a field type a packet does not hold, a missing or duplicate field
// name, a row of the wrong length, a value that is not of its field's type, and a string value that XML
// cannot carry (not UTF-8, or holding control characters other than tab, line feed and carriage return).
String WriteDataPacket(const TDataPacket& Packet);

// The packet Text holds. Checks the whole text first: EDatabaseError "Invalid data packet: <what> (line
// <n>)" for anything else (no DTD is read; entities other than XML's own are refused).
TDataPacket ReadDataPacket(std::string_view Text);

// A field name as an XML name: every character but an ASCII letter, '_' (not before 'x') and, after the
// first, a digit, '.' or '-' is written _xHHHH_ (its code point, at least four hex digits).
String EncodePacketName(const String& Name);
