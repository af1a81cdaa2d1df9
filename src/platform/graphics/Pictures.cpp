/*
 * Keeps a registry that maps file extensions and class names to graphic classes, and a picture
 * that owns at most one graphic made through it. Loading a file or a form stream looks up the
 * class, creates an empty graphic, fills it and only then hands it to Replace, so a failed read
 * leaves the old graphic in place. Replace is the one place that swaps the held graphic, and it
 * hooks the new one's change event so that later edits reach OnChange too. The registry is shared
 * by all pictures and also supplies the file dialog filter.
 */
#include "platform/win/WinApi.h"

#include "platform/graphics/Pictures.h"

#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"

namespace {
struct TFileFormat {
  String Extension;  // lower case, without the dot
  String Description;
  TClass GraphicClass;
};

// Registered in the class library's order; searched from the end, so the latest registration wins.
std::vector<TFileFormat>& FileFormats()
{
  // Built on the first call, so a registration made while other static objects are being
  // initialised still lands after these four and takes precedence over them.
  static std::vector<TFileFormat> Formats = {
      {"wmf", "Metafiles", TMetafile::StaticClass()},
      {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
      {"ico", "Icons", TIcon::StaticClass()},
      {"bmp", "Bitmaps", TBitmap::StaticClass()},
  };
  return Formats;
}

// Compares exactly: callers pass lower case without the dot, matching how RegisterFileFormat
// stores extensions.
TClass ClassOfExtension(const String& Extension)
{
  const auto& Formats = FileFormats();
  for (auto It = Formats.rbegin(); It != Formats.rend(); ++It)
    if (It->Extension == Extension) return It->GraphicClass;
  return nullptr;
}

// The registered class named Name (any case): the class of a picture read from a form.
TClass ClassNamed(const String& Name)
{
  const auto& Formats = FileFormats();
  for (auto It = Formats.rbegin(); It != Formats.rend(); ++It)
    if (It->GraphicClass->ClassNameIs(Name)) return It->GraphicClass;
  return nullptr;
}

std::unique_ptr<TGraphic> NewGraphic(TClass GraphicClass)
{
  std::unique_ptr<TObject> Object(GraphicClass->Create());
  auto* Graphic = dynamic_cast<TGraphic*>(Object.get());
  // Object still owns the instance here, so the throw frees it; ownership moves to the result only
  // once the cast has succeeded.
  if (!Graphic) throw EInvalidCast(SysConst::SInvalidCast);
  Object.release();
  return std::unique_ptr<TGraphic>(Graphic);
}
}  // namespace

CORVANE_PUBLISHED(TPicture, C) {}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

// Serves both as the held graphic's change handler and as Replace's direct call; listeners receive
// the picture as sender, not the graphic.
void TPicture::Changed(TObject*) { FOnChange(this); }

// Holds Graphic (nullptr for none) in place of the graphic held, and tells of the change.
void TPicture::Replace(std::unique_ptr<TGraphic> Graphic)
{
  if (Graphic) Graphic->SetOnChange(Bind<&TPicture::Changed>(this));
  // Destroys the previous graphic, so pointers obtained earlier from Graphic() or Bitmap() dangle
  // from here on.
  FGraphic = std::move(Graphic);
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value)
{
  // The copy is complete before Replace frees the old graphic, so Value may be the graphic already
  // held, and a failing Assign changes nothing.
  std::unique_ptr<TGraphic> Copy;
  if (Value) {
    Copy = NewGraphic(Value->ClassType());
    Copy->Assign(Value);
  }
  Replace(std::move(Copy));
}

TGraphic* TPicture::ForceType(TClass GraphicClass)
{
  // A descendant of GraphicClass is kept as it is. Otherwise the held image is discarded and
  // OnChange fires, even though the caller may only be reading Bitmap, Icon or Metafile.
  if (!FGraphic || !FGraphic->InheritsFrom(GraphicClass)) Replace(NewGraphic(GraphicClass));
  return FGraphic.get();
}

TBitmap* TPicture::Bitmap() { return dynamic_cast<TBitmap*>(ForceType(TBitmap::StaticClass())); }

void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }

TIcon* TPicture::Icon() { return dynamic_cast<TIcon*>(ForceType(TIcon::StaticClass())); }

void TPicture::SetIcon(TIcon* Value) { SetGraphic(Value); }

TMetafile* TPicture::Metafile()
{
  TClass MetafileClass = ClassOfExtension("emf");
  if (!MetafileClass) throw EInvalidGraphic::CreateFmt(GraphicsConst::SUnknownExtension, {"emf"});
  return dynamic_cast<TMetafile*>(ForceType(MetafileClass));
}

void TPicture::SetMetafile(TMetafile* Value) { SetGraphic(Value); }

Integer TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

Integer TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const String& FileName)
{
  String Extension = LowerCase(ExtractFileExt(FileName));
  // Drops the leading dot: "Photo.BMP" becomes ".bmp", then "bmp". A name without an extension is
  // looked up as the empty string.
  if (!Extension.empty()) Extension.erase(0, 1);
  TClass GraphicClass = ClassOfExtension(Extension);
  if (!GraphicClass) throw EInvalidGraphic::CreateFmt(GraphicsConst::SUnknownExtension, {Extension});
  std::unique_ptr<TGraphic> Graphic = NewGraphic(GraphicClass);
  Graphic->LoadFromFile(FileName);
  Replace(std::move(Graphic));
}

void TPicture::SaveToFile(const String& FileName)
{
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source)
{
  if (!Source) SetGraphic(nullptr);
  else if (auto* Picture = dynamic_cast<TPicture*>(Source)) SetGraphic(Picture->Graphic());
  else if (auto* Graphic = dynamic_cast<TGraphic*>(Source)) SetGraphic(Graphic);
  else TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest)
{
  if (FGraphic && FGraphic->InheritsFrom(Dest->ClassType())) Dest->Assign(FGraphic.get());
  else TPersistent::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler* Filer)
{
  bool HasData = FGraphic != nullptr;
  if (Filer->Ancestor()) {
    HasData = true;
    if (auto* Ancestor = dynamic_cast<TPicture*>(Filer->Ancestor())) {
      TGraphic* Theirs = Ancestor->Graphic();
      // Two empty pictures compare equal by pointer and write nothing. An empty picture whose
      // ancestor holds a graphic does write: the zero length from WriteData makes ReadData clear
      // the inherited image.
      HasData = !(FGraphic.get() == Theirs || (FGraphic && Theirs && FGraphic->Equals(Theirs)));
    }
  }
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
      HasData);
}

// The class name as a short string, then the graphic's data. A class no format is registered for is an
// error (the class library drops the picture without a word).
void TPicture::ReadData(TStream& Stream)
{
  // The length byte counts the characters of the name: for "TBitmap" it is 7, followed by seven
  // characters and the bitmap's own data. A length of 0 means no graphic, and nothing more is
  // read.
  Byte Length;
  Stream.ReadBuffer(&Length, 1);
  String Name(Length, '\0');
  Stream.ReadBuffer(Name.data(), Length);
  std::unique_ptr<TGraphic> Graphic;
  if (!Name.empty()) {
    TClass GraphicClass = ClassNamed(Name);
    if (!GraphicClass) throw EInvalidGraphic::CreateFmt(GraphicsConst::SUnknownPictureClass, {Name});
    Graphic = NewGraphic(GraphicClass);
    Graphic->ReadData(Stream);
  }
  Replace(std::move(Graphic));
}

void TPicture::WriteData(TStream& Stream)
{
  String Name = FGraphic ? FGraphic->ClassName() : String();
  Byte Length = Byte(Name.size());
  Stream.WriteBuffer(&Length, 1);
  Stream.WriteBuffer(Name.data(), Length);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass)
{
  // Checked at registration because NewGraphic could not use any other class when a file is loaded
  // later.
  if (!GraphicClass || !GraphicClass->InheritsFrom(TGraphic::StaticClass())) throw EInvalidCast(SysConst::SInvalidCast);
  FileFormats().push_back({LowerCase(Extension), Description, GraphicClass});
}

void TPicture::UnregisterGraphicClass(TClass AClass)
{
  // Passing TGraphic itself empties the registry. Pictures already holding such a graphic keep it,
  // but loading one by extension or class name then fails.
  std::erase_if(FileFormats(), [AClass](const TFileFormat& F) { return F.GraphicClass->InheritsFrom(AClass); });
}

String GraphicFilter(TClass GraphicClass)
{
  String Descriptions, Filters;
  int Count = 0;
  const auto& Formats = FileFormats();
  for (auto It = Formats.rbegin(); It != Formats.rend(); ++It) {
    // A format without an extension can still be found by class name when streaming, but has no
    // pattern to offer in a dialog.
    if (!It->GraphicClass->InheritsFrom(GraphicClass) || It->Extension.empty()) continue;
    if (Count++) {
      Descriptions += '|';
      Filters += ';';
    }
    Descriptions += It->Description + " (*." + It->Extension + ")|*." + It->Extension;
    Filters += "*." + It->Extension;
  }
  // With only the built-in formats, TMetafile gives "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced
  // Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf". When nothing matches, the result is empty.
  if (Count > 1) Descriptions = "All (" + Filters + ")|" + Filters + "|" + Descriptions;
  return Descriptions;
}

// Descendants do not count here, unlike in GraphicFilter. With the built-in formats TMetafile
// gives "emf", since that entry comes after "wmf" and the search runs backwards.
String GraphicExtension(TClass GraphicClass)
{
  const auto& Formats = FileFormats();
  for (auto It = Formats.rbegin(); It != Formats.rend(); ++It)
    if (It->GraphicClass == GraphicClass) return It->Extension;
  return {};
}
