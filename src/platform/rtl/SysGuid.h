#pragma once
// GUIDs and the standard CRC-32.
#include <cstddef>

#include "platform/rtl/System.h"

struct TGUID {
  Cardinal D1 = 0;
  Word D2 = 0, D3 = 0;
  Byte D4[8] = {};
  friend bool operator==(const TGUID& A, const TGUID& B);
};
inline constexpr TGUID GUID_NULL{};

String GUIDToString(const TGUID& G);  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case
TGUID StringToGUID(const String& S);  // EConvertError "'%s' is not a valid GUID value"
bool TryStringToGUID(const String& S, TGUID& G);
bool IsEqualGUID(const TGUID& A, const TGUID& B);
TGUID CreateGUID();  // a random (version 4) GUID

// The zlib CRC-32: start with Crc = 0; "123456789" gives $CBF43926.
Cardinal Crc32(Cardinal Crc, const void* Data, std::size_t Length);
Cardinal Crc32(const String& S);
