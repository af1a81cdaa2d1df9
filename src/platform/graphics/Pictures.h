#pragma once
// The class library's TPicture: a holder of any graphic, which it reads from a file by the file's
// extension (the registry of file formats) and streams in forms as the property Data. Windows only.
#include <memory>

#include "platform/graphics/GraphicBase.h"
#include "platform/graphics/Forward.h"

namespace GraphicsConst {
inline constexpr const char* SUnknownPictureClass = "Unknown picture class (%s)";
}  // namespace GraphicsConst

class TPicture : public TPersistent {
  CORVANE_CLASS(TPicture, TPersistent, "Graphics")
public:
  TPicture();
  ~TPicture() override;

  // The graphic held, nullptr when none. Setting holds a copy of Value: a new graphic of its class.
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap, icon or metafile: a picture holding another kind (or none) first gets an
  // empty graphic of that kind. The metafile class is the one registered for "emf".
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value);
  TIcon* Icon();
  void SetIcon(TIcon* Value);
  TMetafile* Metafile();
  void SetMetafile(TMetafile* Value);
  Integer Width() const;
  Integer Height() const;

  // A new graphic of the class registered for the file's extension (any case), read from the file;
  // EInvalidGraphic "Unknown picture file extension (.%s)" when none is, and the picture stays as it was
  // when reading fails. SaveToFile writes the graphic whatever the name; nothing without one.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  // Takes a copy of a picture's graphic, or of a graphic; nullptr empties the picture.
  void Assign(TPersistent* Source) override;

  // Fired when the graphic is replaced or changes.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // The registry of file formats: files with Extension (without the dot) are read as GraphicClass (a
  // descendant of TGraphic); the latest registration of an extension wins. Bitmaps (bmp), icons (ico) and
  // metafiles (emf, wmf) are registered from the start. UnregisterGraphicClass removes every format of
  // AClass and its descendants.
  static void RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass);
  static void UnregisterGraphicClass(TClass AClass);

protected:
  // Gives Dest the graphic when Dest is of its class (a bitmap from a picture holding one).
  void AssignTo(TPersistent* Dest) override;
  // Declares "Data": the graphic's class name as a short string, then the graphic's own form data; written
  // when the picture holds a graphic or, against an ancestor, when the graphics differ.
  void DefineProperties(TFiler* Filer) override;
  virtual void Changed(TObject* Sender);

private:
  void Replace(std::unique_ptr<TGraphic> Graphic);
  TGraphic* ForceType(TClass GraphicClass);
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
};

// The filter of a file dialog for the registered formats of GraphicClass and its descendants, latest
// first: "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico" (no "All" entry for a
// single format).
String GraphicFilter(TClass GraphicClass);
// The extension registered last for exactly GraphicClass, '' when none.
String GraphicExtension(TClass GraphicClass);
