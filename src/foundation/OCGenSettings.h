#pragma once
// OCGen's settings store: every persistent setting of the environment is a value below one master key of
// the current user's registry, read and written by one typed pair of routines; window placements and
// string lists are kept the same way, and THistoryStringEdit remembers the values entered for a property.
// Windows only.
//
// A setting's name is a path below the master key whose last part is the value name: "Designer\ShowGrid"
// is the value ShowGrid of the key Designer, "KnownActiveXs" a value of the master key itself, and a name
// ending in '\' ("Forms\MainForm\") the unnamed value of its key. Every routine opens its key, reads or
// writes one value and closes the key again.
#include "platform/classes/Forward.h"
#include "platform/controls/Forward.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"
#include "platform/win/WinApi.h"

// The master key's path below HKEY_CURRENT_USER\Software; the document manager's MasterKey changes it,
// and every setting moves with it from the next access on.
inline constexpr const char* DefaultRegistryBasePath = "Orrin Company\\Corvane Report";
extern String RegistryBasePath;

// Splits a setting's name into its key below HKEY_CURRENT_USER ("Software\" + the master key + the
// name's path, ending in its separator) and its value name: the part after the last '\' or ':'.
void RegistryKeyAndValue(const String& Name, String& Key, String& ValueName);

// Writes Value with the registry accessor its Variant type chooses: Smallint and Integer as a DWORD,
// Boolean as a DWORD 0 or 1, Single and Double as the 8 bytes of a double, Currency and Date as their 8
// bytes, OleStr and String as a string. Any other type fails with "This type isn't supported by
// WriteToRegistry", before anything is written. A key that cannot be opened (or created) raises
// ERegistryException: the value is never written anywhere else.
void WriteToRegistry(const String& Name, const Variant& Value);
// Value := Default, or the stored value read with the accessor Default's type chooses, as a Variant of
// that kind (Integer, Boolean, Double, Currency, Date or String). The key is created when missing. A
// missing key or value leaves Default; a stored value of another registry type raises the registry's
// error; a Default of an unsupported type fails as in WriteToRegistry when the value exists.
void ReadFromRegistry(const String& Name, const Variant& Default, Variant& Value);
// A REG_BINARY value of Size bytes; ERegistryException as in WriteToRegistry.
void WriteBinaryToRegistry(const String& Name, const void* Buffer, Integer Size);
// The bytes read into Buffer: 0 when the key cannot be opened or the value is missing; the registry's
// error when the value is not binary or larger than Size.
Integer ReadBinaryFromRegistry(const String& Name, void* Buffer, Integer Size);
// A string list as one string value: its text, lines ended by CR LF.
void WriteStringsToRegistry(const String& Name, TStrings* Strings);
// The stored text becomes Strings' text; a missing value leaves Strings as it is.
void ReadStringsFromRegistry(const String& Name, TStrings* Strings);

// Window placements: the window's WINDOWPLACEMENT (44 bytes) as the unnamed binary value of the key
// "Forms\" + Name, and a form's window state (0 normal, 1 minimised, 2 maximised) as the integer value
// "WindowState" of that key. Saving does nothing for no window. Restoring gives the window the stored
// normal position's bounds, then a form its state; it does nothing when nothing was saved, and ignores a
// stored placement that is not exactly 44 bytes, whose rectangle is empty, or whose state is not 0..2
// (restoring happens in windows' constructors, where a broken setting must not stop the window).
void SaveFormPlacement(HWND Wnd, const String& Name);
void RestoreFormPlacement(HWND Wnd, const String& Name);
// The stored placement of Name when there is one that restoring would apply.
bool ReadFormPlacement(const String& Name, WINDOWPLACEMENT& Placement);
// The same for a control: nothing for nil, or, when saving, for a control without a window; a form's
// window state goes with its placement, and a stored state that is not a state (not an integer 0..2)
// makes the whole placement ignored.
void SaveFormPlacement(TControl* Control, const String& Name);
void RestoreFormPlacement(TControl* Control, const String& Name);

// A string property editor that remembers the values entered for its property (most recent first, no
// limit) and offers them as its value list. The history is the string value HistoryKey.
class THistoryStringEdit : public TStringProperty {
  CORVANE_CLASS(THistoryStringEdit, TStringProperty, "OCGen")
public:
  using TStringProperty::TStringProperty;
  ~THistoryStringEdit() override;

  TPropertyAttributes GetAttributes() override;  // the inherited ones and paValueList
  void GetValues(const TGetStrProc& Proc) override;
  // The inherited write, then the value goes to the top of the history.
  void SetValue(const String& Value) override;
  virtual void SaveHistory();
  virtual void LoadHistory();
  // "EditHistory\" + the name paths of the first object's owner and of the object, and the property's
  // name, without separators ("EditHistory\Form1Edit1Text"); "EditHistory\Default" when that is empty.
  virtual String HistoryKey();

  // The history, loaded on first use.
  TStringList* GetHistory();
  // Moves Value to the top of the history (an equal entry in any case is removed first) and saves it.
  // Nothing for ''.
  void AddToHistory(const String& Value);

private:
  TStringList* FHistory = nullptr;
};
