#pragma once
// The binary program image: what passes from the compiler to the machine. Three sections, little-endian:
// constants (count, then a type byte and a value each), labels (count, then each label's instruction
// index) and instructions (count, then destination, source and opcode words each). An image is only valid
// in the process that made it: natives, host variables and named objects are bound by index and handle.
// Reading checks everything the machine relies on, so its loop needs no checks of its own. Portable.
#include <vector>

#include "platform/classes/Forward.h"
#include "script/CodeGen.h"

// Constant type bytes.
enum : Byte {
  ctInteger = 1,     // int32
  ctDouble = 2,      // float64
  ctString = 3,      // length byte, then the bytes
  ctBoolean = 4,     // one byte, nonzero for True
  ctObject = 5,      // uint32 object handle (0 is nil)
  ctLongString = 6,  // uint32 length, then the bytes: a string longer than 255 bytes
};

// Whether Value can stand in an image (an integer that fits 32 bits, a real, a string, a Boolean, an
// object reference).
bool IsImageConstant(const Variant& Value) noexcept;

// Writes Program to Stream. ECompilerError "Unknown variable type during writing program" for a constant
// IsImageConstant refuses.
void WriteProgramImage(const TProgramCode& Program, TStream& Stream);
// The image of Program as bytes; the same error.
std::vector<Byte> ProgramImage(const TProgramCode& Program);
// Reads an image from Stream's position and checks it (CheckProgram). ECompilerError "Unknown reader type"
// for a bad type byte, EReadError when the stream ends early.
TProgramCode ReadProgramImage(TStream& Stream);
// Checks a program for the machine: every opcode known, every operand inside its table (slots, labels,
// constants, natives, host-variable sources), every carrier present and well formed, every label at an
// instruction (or at the end of the code). ECompilerError naming the instruction otherwise.
void CheckProgram(const TProgramCode& Program);

// The program as text, one instruction a line, for tests and diagnostics.
String Disassemble(const TProgramCode& Program);
