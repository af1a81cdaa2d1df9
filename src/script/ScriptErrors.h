#pragma once
// The script engine's errors: what the scanner, the compiler and the program-image loader raise. Portable.
#include "platform/rtl/Exceptions.h"

// Every compile fault: "Syntax error in  (<line>): <CR LF><message>." Line is the line the scanner stood on.
class ECompilerError : public Exception {
public:
  explicit ECompilerError(String Msg, Integer Line = 0) : Exception(std::move(Msg)), FLine(Line) {}
  const char* ClassName() const noexcept override { return "ECompilerError"; }
  const char* UnitName() const noexcept override { return "Compiler"; }
  Integer Line() const noexcept { return FLine; }

private:
  Integer FLine;
};
