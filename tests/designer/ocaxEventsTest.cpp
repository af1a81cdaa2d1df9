/*
 * Checks the binary form in which event bindings, pairs of an event identifier and a handler name,
 * are stored. The helpers run the writer and the reader over memory streams, so tests can compare
 * bytes, make round trips and feed in damaged data. The reader has to answer damage with
 * EReadError, and a folder of kept inputs is replayed through a separate check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "AxEventsCheck.h"
#include "designer/ocaxEvents.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestSupport.h"

namespace {

std::vector<Byte> Bytes(const TAxEventBindings& Bindings)
{
  TMemoryStream Stream;
  WriteAxEvents(Stream, Bindings);
  const Byte* P = static_cast<const Byte*>(Stream.Memory());
  return std::vector<Byte>(P, P + Stream.Size());
}

TAxEventBindings Read(const std::vector<Byte>& Data)
{
  TMemoryStream Stream;
  // Empty data is not written, since an empty vector's data pointer may be null.
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), Integer(Data.size()));
  // Writing left the position at the end, and the reader starts from the current one.
  Stream.SetPosition(0);
  return ReadAxEvents(Stream);
}

TEST(ocaxEvents, WritesTheClassLibrarysValueEncoding)
{
  // Numbers are stored low byte first: -600 is 0xFDA8 in 16 bits and appears as A8 FD. The name
  // carries its length, 0x0C for 12 characters.
  const std::vector<Byte> Expected = {
      0x02, 0x01,                                                                   // vaInt8 1: one binding
      0x03, 0xA8, 0xFD,                                                             // vaInt16 -600: Click
      0x06, 0x0C, 'B', 'u', 't', 't', 'o', 'n', '1', 'C', 'l', 'i', 'c', 'k'};  // vaString "Button1Click"
  const TAxEventBindings Bindings = {{-600, "Button1Click"}};
  EXPECT_EQ(Bytes(Bindings), Expected);
  EXPECT_EQ(Read(Expected), Bindings);
}

TEST(ocaxEvents, RoundTripsAnyBindings)
{
  // Covers an empty list, identifiers out of numeric order, both ends of the 32-bit range, and a
  // name of 300 characters, too long for a one-byte length.
  const TAxEventBindings Cases[] = {
      {},
      {{1, "Dial1Changed"}, {-600, "Dial1Click"}, {2, "Dial1Query"}},
      {{0x7FFFFFFF, "A"}, {Integer(0x80000000), "_x"}, {300, String(300, 'h')}},
  };
  for (const TAxEventBindings& Bindings : Cases) EXPECT_EQ(Read(Bytes(Bindings)), Bindings);
}

TEST(ocaxEvents, RefusesDamagedBindings)
{
  const std::vector<Byte> Cases[] = {
      {},                                                // nothing at all
      {0x02, 0x02, 0x02, 0x01, 0x06, 0x01, 'A'},         // two announced, one there
      {0x04, 0xFF, 0xFF, 0xFF, 0x7F},                    // a count no bytes can hold
      {0x02, 0xFF},                                      // a negative count
      {0x02, 0x01, 0x06, 0x01, 'A', 0x06, 0x01, 'A'},    // a text where the identifier belongs
      {0x02, 0x01, 0x02, 0x01, 0x02, 0x01},              // a number where the name belongs
      {0x02, 0x01, 0x02, 0x01, 0x06, 0x03, '1', 'a', 'b'},  // a name that is no identifier
      {0x02, 0x01, 0x02, 0x01, 0x06, 0x00},              // an empty name
      {0x02, 0x01, 0x02, 0x01, 0x06, 0x05, 'A', 'B'},    // a name cut short
      {0x02, 0x01, 0x02, 0x01, 0x20, 0x01, 'A'},         // no value type at all
  };
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_THROW(Read(Cases[I]), EReadError) << "case " << I;
}

TEST(ocaxEvents, KeptFuzzInputsPassTheCheck)
{
  Integer Replayed = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/designer/axevents-inputs"))) {
    // Binary mode, as text mode on Windows would alter line ends and stop at a Ctrl+Z byte.
    std::ifstream In(Entry.path(), std::ios::binary);
    const std::string Data{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    EXPECT_EQ(AxEventsCheck::ReadUntrusted(Data.data(), Data.size()), "") << Entry.path().filename().string();
    ++Replayed;
  }
  // An empty folder would pass without checking anything.
  EXPECT_GT(Replayed, 0);
}

}  // namespace
