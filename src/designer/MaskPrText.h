#pragma once
// Unit MaskPr, its text routines: the fields of an edit mask, composing a mask from the input mask editor's
// boxes, and the mask-list files ("*.DEM") whose lines fill the editor's grid. Portable.
//
// A mask-list line is "description | sample | mask": the sample and the mask are trimmed, the description
// is shown as it stands; a line empty after trimming is an empty row.
#include "platform/classes/Strings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

// The piece number Index (from 0) of Text cut at every Separator, '' when Text has fewer pieces.
String ExtractField(const String& Text, Integer Index, char Separator);

// The blank argument of ComposeMask that keeps the mask's own blank character.
inline const String KeepMaskBlank = String(1, '\0');

// Field 0 of Mask, ";", the save-literal flag (Mode 0: "0", 1: "1", 2: Mask's own field 1), ";", and
// Blank, or Mask's own field 2 when Blank is KeepMaskBlank and that field is not empty.
String ComposeMask(const String& Mask, const String& Blank, Integer Mode);

// The input mask editor's three boxes and how a change of one changes the others: a new mask sets the
// blank box from its field 2 ("_" when that is empty) and the check box from its field 1; a new blank
// character rewrites the mask with it; checking or unchecking rewrites the mask's save-literal flag. A box
// given the value it holds changes nothing.
struct TMaskBoxes {
  String Mask;
  String Blank = "_";
  bool SaveLiteral = true;

  void SetMask(const String& Text);
  void SetBlank(const String& Text);
  void SetSaveLiteral(bool Value);
};

// The built-in mask list, offered when no mask file exists.
void DefaultMaskLines(TStrings& Lines);

// A mask file that cannot be used: its message names the file, and the line when one is at fault.
class EMaskFileError : public Exception {
public:
  using Exception::Exception;
};

// Largest mask file read, in bytes.
inline constexpr Integer MaxMaskFileSize = 1024 * 1024;

// Lines := the lines of a mask file's bytes Data, read as UTF-8 when valid (a leading byte-order mark
// dropped), else as Windows-1252. The whole text is checked first: a NUL byte, more than MaxMaskFileSize
// bytes or a line with text that has not exactly two "|" raise EMaskFileError naming FileName (and the
// line), and Lines stays as it was.
void ParseMaskFile(const String& FileName, const String& Data, TStrings& Lines);
// The same for the file FileName, read from disk; a file that cannot be read raises the stream's error.
void ReadMaskFile(const String& FileName, TStrings& Lines);

// The two grid cells of a mask-list line: the description as it stands, and a blank followed by the
// sample shown through its own mask (literals inserted). Both empty for a line empty after trimming.
struct TMaskRowCells {
  String Description;
  String Sample;
};
TMaskRowCells MaskRowCells(const String& Line);
// The mask of a mask-list line (field 2, trimmed): what a click on its grid row puts into the mask box.
String MaskOfLine(const String& Line);
