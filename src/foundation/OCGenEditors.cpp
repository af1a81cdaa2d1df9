// OCGen's property editors and the registration of the class library's standard ones. Windows only.
#include "foundation/OCGen.h"

#include "platform/classes/Lists.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"

// Supplies design-time property editors and tells the design system which editor class serves
// which property type. The editors offer choices by passing strings to a callback, or open a
// dialog and write the accepted choice back through SetValue. The file name editor asks virtual
// methods for its extension and filter, so a descendant changes the dialog by overriding just
// those. Registration first probes the current state, and two helpers copy selections between the
// two list types.
CORVANE_PUBLISHED(TFontSizePropEdit, C) {}
CORVANE_PUBLISHED(TPropNameEditor, C) {}
CORVANE_PUBLISHED(TFileNameEdit, C) {}
CORVANE_PUBLISHED(TAVIFileNameEdit, C) {}

namespace {

const Integer FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The object of the standard editors' probe: one TColor property.
class TMClass : public TPersistent {
  CORVANE_CLASS(TMClass, TPersistent, "OCGen")
public:
  TMClass() = default;
  Integer Fc = 0;
};

}  // namespace

// The field is a plain Integer but is published under the separate type TColor, because the editor
// lookup goes by the property's type.
CORVANE_PUBLISHED(TMClass, C) { C.Property<Named::TColor>("c", &TMClass::Fc, &TMClass::Fc); }

TPropertyAttributes TFontSizePropEdit::GetAttributes()
{
  return TIntegerProperty::GetAttributes() + TPropertyAttributes{paValueList};
}

void TFontSizePropEdit::GetValues(const TGetStrProc& Proc)
{
  for (Integer Size : FontSizes) Proc(IntToStr(Size));
}

TPropertyAttributes TPropNameEditor::GetAttributes()
{
  return TStringProperty::GetAttributes() + TPropertyAttributes{paValueList};
}

void TPropNameEditor::GetValues(const TGetStrProc& Proc)
{
  TPersistent* Instance = GetInstance();
  // Without an object the value list simply stays empty.
  if (!Instance) return;
  TComponentList List;
  List.Add(Instance);
  // Events are filtered out by the kind mask. An editor is created per property just to read its
  // name, and it is destroyed when the callback returns.
  GetComponentProperties(List, tkAny - tkMethods, Designer(),
                         [&Proc](std::unique_ptr<TPropertyEditor> Prop) { Proc(Prop->GetName()); });
}

TPersistent* TPropNameEditor::GetInstance() { return GetComponent(0); }

void TFileNameEdit::Edit()
{
  TOpenDialog Dialog(nullptr);
  Dialog.SetDefaultExt(GetDefaultExt());
  Dialog.SetFilter(GetFilter());
  // A cancelled dialog leaves the property untouched.
  if (Dialog.Execute()) SetValue(Dialog.FileName());
}

// Replaces the inherited attributes instead of adding to them, unlike the value-list editors
// above.
TPropertyAttributes TFileNameEdit::GetAttributes() { return {paDialog}; }

String TFileNameEdit::GetValue() { return GetStrValue(); }

void TFileNameEdit::SetValue(const String& Value) { SetStrValue(Value); }

String TFileNameEdit::GetDefaultExt() { return String(); }

String TFileNameEdit::GetFilter() { return "All files|*.*"; }

String TAVIFileNameEdit::GetDefaultExt() { return "avi"; }

String TAVIFileNameEdit::GetFilter() { return "AVI files|*.avi"; }

void RegisterStandardPropertyEditors()
{
  TMClass Probe;
  // Asks which editor a colour property would get now. TColorProperty means the registrations
  // below are already in place, so a repeated call adds nothing.
  if (GetEditorClass(GetPropInfo(&Probe, "c"), &Probe).ClassType() == TColorProperty::StaticClass()) return;
  RegisterPropertyEditor<TClassProperty>(TObject::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TComponentProperty>(TComponent::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TIntegerProperty>(TypeInfo<Integer>(), nullptr, "");
  RegisterPropertyEditor<TCharProperty>(TypeInfo<Char>(), nullptr, "");
  RegisterPropertyEditor<TStringProperty>(TypeInfo<String>(), nullptr, "");
  RegisterPropertyEditor<TColorProperty>(TypeInfo<Named::TColor>(), nullptr, "");
  RegisterPropertyEditor<TFontProperty>(TFont::StaticClass()->ClassInfo(), nullptr, "");
  RegisterPropertyEditor<TCursorProperty>(TypeInfo<Named::TCursor>(), nullptr, "");
  RegisterPropertyEditor<TCaptionProperty>(TypeInfo<Named::TCaption>(), nullptr, "");
  RegisterPropertyEditor<TFontNameProperty>(TypeInfo<Named::TFontName>(), nullptr, "");
  RegisterPropertyEditor<TModalResultProperty>(TypeInfo<Named::TModalResult>(), nullptr, "");
  RegisterPropertyEditor<TShortCutProperty>(TypeInfo<Named::TShortCut>(), nullptr, "");
  RegisterPropertyEditor<TComponentNameProperty>(TypeInfo<Named::TComponentName>(), nullptr, "");
  RegisterPropertyEditor<TTabOrderProperty>(TypeInfo<Named::TTabOrder>(), nullptr, "");
  RegisterPropertyEditor<TDateTimeProperty>(TypeInfo<Named::TDateTime>(), nullptr, "");
  RegisterPropertyEditor<TFontCharsetProperty>(TypeInfo<Named::TFontCharset>(), nullptr, "");
  RegisterPropertyEditor<TDateProperty>(TypeInfo<Named::TDate>(), nullptr, "");
  RegisterPropertyEditor<TTimeProperty>(TypeInfo<Named::TTime>(), nullptr, "");
  // Limited to the Size property of TFont, so other Integer properties keep TIntegerProperty.
  RegisterPropertyEditor<TFontSizePropEdit>(TypeInfo<Integer>(), TFont::StaticClass(), "Size");
}

void ComponentListToList(const TComponentList& Source, TList* Dest)
{
  // Dest is emptied first here, whereas ListToComponentList appends to what its Dest already
  // holds.
  Dest->Clear();
  for (Integer I = 0; I < Source.Count(); ++I) Dest->Add(Source[I]);
}

void ListToComponentList(const TList* Source, TComponentList& Dest)
{
  // The cast is unchecked: each item of Source must really be a TPersistent.
  for (Integer I = 0; I < Source->Count(); ++I) Dest.Add(static_cast<TPersistent*>(Source->Items(I)));
}
