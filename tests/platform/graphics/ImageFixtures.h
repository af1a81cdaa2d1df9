#pragma once
// What the bitmap, icon and picture tests share: the fixture files of data/ (see data/README.md) with the
// colours they hold, reading files and form-file values, and ImageMagick's view of a file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

namespace ImageFixtures {

inline std::string DataPath(const std::string& Name) { return SourcePath("tests/platform/graphics/data/" + Name); }

inline std::vector<Byte> ReadBytes(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& Path, const std::vector<Byte>& Bytes)
{
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

// The 5 x 3 picture of rgb24.bmp and the files made from it, top row first.
inline constexpr TColor Colors5x3[3][5] = {
    {clRed, clLime, clBlue, clWhite, clBlack},
    {clYellow, clAqua, clFuchsia, clGray, clNavy},
    {clMaroon, clOlive, clTeal, clSilver, clPurple},
};

// Pixel I = Y * 6 + X of the 6 x 4 picture of pal8.bmp.
inline TColor Many6x4(int X, int Y)
{
  int I = Y * 6 + X;
  return TColor((I * 11) | (255 - I * 10) << 8 | ((I * 37 + 5) % 256) << 16);
}

// The 7 x 4 picture of rle8.bmp.
inline constexpr TColor Runs7x4[4][7] = {
    {clRed, clRed, clRed, clRed, clBlue, clBlue, clBlue},
    {clLime, clLime, clLime, clLime, clLime, clLime, clLime},
    {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia, clWhite},
    {clBlack, clBlack, clWhite, clWhite, clWhite, clBlack, clBlack},
};

// The 11 x 2 picture of mono1.bmp: 1 is black.
inline constexpr int Mono11x2[2][11] = {{1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0}, {0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1}};

// The value of the binary property Prop of a text form, as written there: "{", the lines of hex, "}".
inline std::string FormBinaryText(const std::string& FormText, const std::string& Prop)
{
  size_t Begin = FormText.find(Prop + " = {");
  if (Begin == std::string::npos) return {};
  Begin += Prop.size() + 3;
  size_t End = FormText.find('}', Begin);
  return End == std::string::npos ? std::string() : FormText.substr(Begin, End + 1 - Begin);
}

inline std::string FixtureForm(const std::string& FormFile)
{
  std::ifstream In(SourcePath("tests/platform/classes/dfm/" + FormFile), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The bytes of a {hex} value.
inline std::vector<Byte> HexBytes(const std::string& Value)
{
  std::string Digits;
  for (char C : Value)
    if (std::isxdigit(static_cast<unsigned char>(C))) Digits += C;
  std::vector<Byte> Bytes;
  for (size_t I = 0; I + 1 < Digits.size(); I += 2) Bytes.push_back(Byte(std::stoi(Digits.substr(I, 2), nullptr, 16)));
  return Bytes;
}

// The bytes of the binary property Prop of a fixture form file (tests/platform/classes/dfm/).
inline std::vector<Byte> FormBinaryValue(const std::string& FormFile, const std::string& Prop)
{
  return HexBytes(FormBinaryText(FixtureForm(FormFile), Prop));
}

// One pixel as ImageMagick reads it.
struct TMagickPixel {
  int X, Y;
  TColor Color;  // $00BBGGRR
  int Alpha;     // 255 when the file has none
};

enum class TMagickRead { Read, NotUnderWine, Failed };

// ImageMagick's pixels of the image file at Path (a Windows path), through `convert file -depth 8 txt:`.
// NotUnderWine when no Unix program can be run from here; Failed when ImageMagick does not read the file
// (a damaged file, as far as the test goes).
inline TMagickRead MagickPixels(const std::filesystem::path& Path, std::vector<TMagickPixel>& Pixels)
{
  std::filesystem::path Text = Path;
  Text += ".txt";
  std::string Source = UnixTools::UnixPath(Path), Target = UnixTools::UnixPath(Text);
  if (Source.empty() || Target.empty()) return TMagickRead::NotUnderWine;
  if (UnixTools::Run({"convert", Source, "-depth", "8", "txt:" + Target}) != 0) return TMagickRead::Failed;
  std::istringstream In(UnixTools::ReadAll(Text));
  std::string Line;
  std::getline(In, Line);  // # ImageMagick pixel enumeration: ...
  static const std::regex Pattern(R"(^(\d+),(\d+): \((\d+),(\d+),(\d+)(?:,(\d+))?\))");
  Pixels.clear();
  while (std::getline(In, Line)) {
    std::smatch M;
    if (!std::regex_search(Line, M, Pattern)) return TMagickRead::Failed;
    int R = std::stoi(M[3]), G = std::stoi(M[4]), B = std::stoi(M[5]);
    int Alpha = M[6].matched ? std::stoi(M[6]) : 255;
    Pixels.push_back({std::stoi(M[1]), std::stoi(M[2]), TColor(R | G << 8 | B << 16), Alpha});
  }
  return TMagickRead::Read;
}

}  // namespace ImageFixtures
