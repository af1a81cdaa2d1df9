// The code editor window's settings in force, kept in the settings store between runs.
#include <vector>

#include "foundation/OCFiler.h"
#include "foundation/OCGenSettings.h"
#include "ide/EditUnit.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

namespace {

// The text model's settings and the view's, as property paths; each is one value under "Editor\".
const char* const SourceSettings[] = {"Options", "TabStops"};
const char* const MemoSettings[] = {"Options",           "Font.Name",         "Font.Size",       "Font.Style",
                                    "Font.Color",        "MarginPos",         "MarginPen.Color", "MarginPen.Style",
                                    "MarginPen.Width",   "GutterBrush.Color", "GutterBrush.Style", "GutterWidth",
                                    "GutterLineColor",   "ScrollBars",        "BorderStyle",     "HorzMaxPos",
                                    "SearchMatchStyle",  "SelectionStyle"};
constexpr const char* StylesValue = "Editor\\TextStyles";
// More than any real scheme needs; a larger stored value counts as bad.
constexpr Integer MaxStylesSize = 1 << 20;

// The object holding Path's last part (Instance itself for a plain name) and that part; nullptr when a
// part before it names no object.
TObject* Holder(TObject* Instance, const String& Path, String& Name)
{
  String Rest = Path;
  for (size_t Dot = Rest.find('.'); Dot != String::npos && Instance; Dot = Rest.find('.')) {
    Instance = GetObjectProp(Instance, Rest.substr(0, Dot));
    Rest = Rest.substr(Dot + 1);
  }
  Name = Rest;
  return Instance;
}

void SaveProps(TObject* Instance, const String& Prefix, std::span<const char* const> Paths)
{
  for (const char* Path : Paths) {
    String Name;
    if (TObject* Object = Holder(Instance, Path, Name))
      WriteToRegistry("Editor\\" + Prefix + Path, VarToStr(GetPropValue(Object, Name, true)));
  }
}

void LoadProps(TObject* Instance, const String& Prefix, std::span<const char* const> Paths)
{
  for (const char* Path : Paths) {
    try {
      Variant Stored;
      ReadFromRegistry("Editor\\" + Prefix + Path, Variant(String()), Stored);
      const String Text = VarToStr(Stored);
      String Name;
      TObject* Object = Holder(Instance, Path, Name);
      if (Text.empty() || !Object) continue;
      SetPropValue(Object, Name, Variant(Text));
    } catch (const Exception&) {
      // A bad stored value leaves the setting as it is.
    }
  }
}

}  // namespace

void TEditForm::SaveSettings()
{
  SaveProps(ValueSource, "Source.", SourceSettings);
  SaveProps(ValueMemo, "", MemoSettings);
  TMemoryStream Styles;
  WriteCollectionFile(Styles, ValueMemo->TextStyles());
  WriteBinaryToRegistry(StylesValue, Styles.Memory(), Integer(Styles.Size()));
}

void TEditForm::LoadSettings()
{
  LoadProps(ValueSource, "Source.", SourceSettings);
  LoadProps(ValueMemo, "", MemoSettings);
  try {
    std::vector<Byte> Buffer(MaxStylesSize);
    const Integer Size = ReadBinaryFromRegistry(StylesValue, Buffer.data(), MaxStylesSize);
    if (Size <= 0) return;
    TMemoryStream Styles;
    Styles.WriteBuffer(Buffer.data(), Size);
    Styles.SetPosition(0);
    ReadCollectionFile(Styles, ValueMemo->TextStyles());  // all or nothing
  } catch (const Exception&) {
    // A damaged scheme leaves the styles the window was made with.
  }
}
