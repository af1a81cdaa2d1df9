#pragma once
// Forward declarations of the Classes unit, for headers that only pass these types around.

class TList;
class TStrings;
class TStringList;
class TStream;
class THandleStream;
class TFileStream;
class TCustomMemoryStream;
class TMemoryStream;
class TStringStream;
