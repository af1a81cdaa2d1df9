/*
 * Gives graphics their common behaviour on top of the streams a derived class implements. Files,
 * the form stream's data and the comparison of two graphics all go through LoadFromStream and
 * SaveToStream, so a kind that supplies these two gets the rest. Changes pass through Changed,
 * which sets the modified flag before the handler runs. The clipboard methods here only raise,
 * until a kind overrides them.
 */
#include "platform/graphics/GraphicBase.h"

#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysFiles.h"

CORVANE_PUBLISHED(TGraphic, C) {}

void TGraphic::Changed(TObject*)
{
  FModified = true;
  FOnChange(this);
}

void TGraphic::SetTransparent(bool Value)
{
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value)
{
  if (Value) Changed(this);
  else FModified = false;
}

void TGraphic::SetPalette(HPALETTE) {}

void TGraphic::LoadFromFile(const String& FileName)
{
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TGraphic::SaveToClipboardFormat(Word&, HANDLE&, HPALETTE&)
{
  throw EInvalidGraphicOperation(GraphicsConst::SUnknownClipboardFormat);
}

void TGraphic::LoadFromClipboardFormat(Word, HANDLE, HPALETTE)
{
  throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
}

void TGraphic::SaveToFile(const String& FileName)
{
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

// Compares the saved forms byte by byte, so both images are held in memory for the time of the
// call. Empty graphics are settled first and are never saved.
bool TGraphic::Equals(TGraphic* Graphic)
{
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  TMemoryStream Mine, Theirs;
  SaveToStream(Mine);
  Graphic->SaveToStream(Theirs);
  return Mine.Size() == Theirs.Size() && std::memcmp(Mine.Memory(), Theirs.Memory(), size_t(Mine.Size())) == 0;
}

void TGraphic::DefineProperties(TFiler* Filer)
{
  bool HasData;
  // An ancestor that is no graphic casts to null, which Equals answers with false, so the data is
  // written.
  if (Filer->Ancestor()) HasData = !Equals(dynamic_cast<TGraphic*>(Filer->Ancestor()));
  else HasData = !Empty();
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
      HasData);
}

void TGraphic::ReadData(TStream& Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream& Stream) { SaveToStream(Stream); }
