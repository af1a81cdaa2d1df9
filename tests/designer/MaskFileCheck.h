#pragma once
// The check the mask-file reader must pass on any bytes, shared by the libFuzzer entry
// (tests/fuzz/MaskFileFuzz.cpp) and the test that replays the kept inputs: the file is either refused with
// a message naming it, the list left as it was, or read into lines that each make a grid row.
#include "designer/MaskPrText.h"

namespace MaskFileCheck {

// '' when Data passes, else what went wrong.
inline String ReadUntrusted(const String& Data)
{
  const String Name = "C:\\masks\\fuzz.dem";
  TStringList Lines;
  Lines.Add("Kept | 1 | 0");
  try {
    ParseMaskFile(Name, Data, Lines);
  } catch (const EMaskFileError& E) {
    if (String(E.what()).find(Name) == String::npos) return "the message does not name the file";
    if (Lines.Count() != 1 || Lines[0] != "Kept | 1 | 0") return "a refused file changed the list";
    return String();
  } catch (const std::exception& E) {
    return "unexpected exception: " + String(E.what());
  }
  try {
    for (Integer I = 0; I < Lines.Count(); ++I) {
      TMaskRowCells Cells = MaskRowCells(Lines[I]);
      if (!Cells.Sample.empty() && Cells.Sample[0] != ' ') return "a sample cell without its leading blank";
      if (MaskOfLine(Lines[I]).find('|') != String::npos) return "a mask holding a bar";
    }
  } catch (const std::exception& E) {
    return "a grid row raised: " + String(E.what());
  }
  return String();
}

}  // namespace MaskFileCheck
