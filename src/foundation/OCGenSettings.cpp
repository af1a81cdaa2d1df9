// OCGen's settings store: the typed registry pair, binary values, string lists and window placements.
#include "foundation/OCGenSettings.h"

#include "foundation/occonst.h"
#include "platform/classes/Strings.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Exceptions.h"

// Turns a setting's name into a registry key and value name below "Software\" and
// RegistryBasePath, and reads or writes the value there. Each access splits the name with
// RegistryKeyAndValue and opens the key with a TRegistry of its own, so a change of
// RegistryBasePath affects all later calls. String lists travel as one text through the typed
// pair, while window placements are stored as raw binary records and checked when read.
String RegistryBasePath = DefaultRegistryBasePath;

namespace {
[[noreturn]] void TypeNotSupported() { throw Exception(occonst::LoadStr(occonst::SRegistryTypeNotSupported)); }

// Opens the key of a setting for writing, creating it. A key that cannot be opened must stop the write:
// the value would otherwise go to whatever key the accessor had open.
void OpenForWriting(TRegistry& Reg, const String& Key)
{
  if (!Reg.OpenKey(Key, true)) throw ERegistryException::CreateFmt(RegistryConst::SRegCreateFailed, {Key});
}

// The trailing backslash leaves the value name empty after the split, so the placement becomes the
// default value of the form's own key.
String PlacementName(const String& Name) { return occonst::LoadStr(occonst::SFormsKey) + Name + "\\"; }
}  // namespace

void RegistryKeyAndValue(const String& Name, String& Key, String& ValueName)
{
  String Full = "Software\\" + RegistryBasePath;
  if (Full.back() != '\\') Full += '\\';
  Full += Name;
  // With the base path "Base" and the name "Grid\Width", Key becomes "Software\Base\Grid\" and
  // ValueName "Width". The separator stays at the end of Key.
  std::size_t Split = Full.find_last_of("\\:");  // never npos: Full holds "Software\"
  Key = Full.substr(0, Split + 1);
  ValueName = Full.substr(Split + 1);
}

void WriteToRegistry(const String& Name, const Variant& Value)
{
  String Key, ValueName;
  RegistryKeyAndValue(Name, Key, ValueName);
  TRegistry Reg;
  OpenForWriting(Reg, Key);
  // The variant's type picks the registry format. An unsupported type raises only after the key
  // has been opened or created.
  switch (VarType(Value)) {
    case varSmallint:
    case varInteger: Reg.WriteInteger(ValueName, int(Value)); break;
    case varBoolean: Reg.WriteBool(ValueName, bool(Value)); break;
    case varSingle:
    case varDouble: Reg.WriteFloat(ValueName, double(Value)); break;
    case varCurrency: Reg.WriteCurrency(ValueName, Currency(Value)); break;
    case varDate: Reg.WriteDate(ValueName, VarToDateTime(Value)); break;
    case varOleStr:
    case varString: Reg.WriteString(ValueName, String(Value)); break;
    default: TypeNotSupported();
  }
}

void ReadFromRegistry(const String& Name, const Variant& Default, Variant& Value)
{
  // Set first, so that each early return leaves the default in Value.
  Value = Default;
  String Key, ValueName;
  RegistryKeyAndValue(Name, Key, ValueName);
  TRegistry Reg;
  if (!Reg.OpenKey(Key, true) || !Reg.ValueExists(ValueName)) return;
  // The type of Default, not that of the stored data, decides how the value is read, so callers
  // must pass a default of the type they wrote. An unsupported type raises only when a value is
  // stored.
  switch (VarType(Default)) {
    case varSmallint:
    case varInteger: Value = Reg.ReadInteger(ValueName); break;
    case varBoolean: Value = Reg.ReadBool(ValueName); break;
    case varSingle:
    case varDouble: Value = Reg.ReadFloat(ValueName); break;
    case varCurrency: Value = Reg.ReadCurrency(ValueName); break;
    case varDate: Value = VarFromDateTime(Reg.ReadDate(ValueName)); break;
    case varOleStr:
    case varString: Value = Reg.ReadString(ValueName); break;
    default: TypeNotSupported();
  }
}

void WriteBinaryToRegistry(const String& Name, const void* Buffer, Integer Size)
{
  String Key, ValueName;
  RegistryKeyAndValue(Name, Key, ValueName);
  TRegistry Reg;
  OpenForWriting(Reg, Key);
  Reg.WriteBinaryData(ValueName, Buffer, Size);
}

Integer ReadBinaryFromRegistry(const String& Name, void* Buffer, Integer Size)
{
  String Key, ValueName;
  RegistryKeyAndValue(Name, Key, ValueName);
  TRegistry Reg;
  // Opens without creating, unlike ReadFromRegistry; a missing key counts as 0 bytes read.
  if (!Reg.OpenKeyReadOnly(Key)) return 0;
  return Reg.ReadBinaryData(ValueName, Buffer, Size);
}

void WriteStringsToRegistry(const String& Name, TStrings* Strings) { WriteToRegistry(Name, Strings->Text()); }

void ReadStringsFromRegistry(const String& Name, TStrings* Strings)
{
  Variant Value;
  // The list's present text is the default, so a missing setting leaves its strings as they were.
  ReadFromRegistry(Name, Strings->Text(), Value);
  Strings->SetText(String(Value));
}

// The record is stored byte for byte, so its size is part of the stored format: 12 bytes of
// length, flags and show command, 16 for two points and 16 for the rectangle.
static_assert(sizeof(WINDOWPLACEMENT) == 44);

bool ReadFormPlacement(const String& Name, WINDOWPLACEMENT& Placement)
{
  String Key, ValueName;
  RegistryKeyAndValue(PlacementName(Name), Key, ValueName);
  TRegistry Reg;
  if (!Reg.OpenKeyReadOnly(Key)) return false;
  TRegDataInfo Info;
  // Checked before reading, so a value of another type or size never touches Placement.
  if (!Reg.GetDataInfo(ValueName, Info) || Info.RegData != rdBinary || Info.DataSize != Integer(sizeof Placement))
    return false;
  if (Reg.ReadBinaryData(ValueName, &Placement, sizeof Placement) != Integer(sizeof Placement)) return false;
  const RECT& R = Placement.rcNormalPosition;
  // An empty or inverted rectangle is refused, for example left and right both 100. Placement is
  // already filled by then, so callers must go by the result.
  return R.right > R.left && R.bottom > R.top;
}

void SaveFormPlacement(HWND Wnd, const String& Name)
{
  WINDOWPLACEMENT Placement{};
  // GetWindowPlacement fails unless the length is set beforehand.
  Placement.length = sizeof Placement;
  if (!Wnd || !GetWindowPlacement(Wnd, &Placement)) return;
  WriteBinaryToRegistry(PlacementName(Name), &Placement, sizeof Placement);
}

void RestoreFormPlacement(HWND Wnd, const String& Name)
{
  WINDOWPLACEMENT Placement{};
  if (!Wnd || !ReadFormPlacement(Name, Placement)) return;
  const RECT& R = Placement.rcNormalPosition;
  // Only the normal rectangle is applied, not the saved show command; left 100 and right 500 give
  // a width of 400. The flags leave stacking order and activation alone.
  SetWindowPos(Wnd, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
