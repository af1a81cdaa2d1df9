/*
 * Builds a tree of exception types on std::exception, so a handler for a parent also receives its
 * descendants. Exception stores the message, handed over ready or made by Format, and a help
 * context; the virtual ClassName and UnitName tell a handler what was raised. Most types come from
 * one macro, while the two that carry an error code are written out. Each parent has to stand
 * above its children, since it serves as their base class.
 */
#pragma once
// The class library's exception family. Every failure the user can see is one of these, carrying the
// message they would read. Declare a new one with CORVANE_EXCEPTION(EName, EParent, "Unit").
#include <exception>

#include "platform/rtl/System.h"

class Exception : public std::exception {
public:
  // Takes the text as it is: a '%' in Msg stays, since Format is not run.
  explicit Exception(String Msg) : FMessage(std::move(Msg)) {}
  Exception(const String& Fmt, TVarRecs Args);  // the message made by Format
  static Exception CreateFmt(const String& Fmt, TVarRecs Args) { return Exception(Fmt, Args); }

  const String& Message() const noexcept { return FMessage; }
  void SetMessage(String Value) { FMessage = std::move(Value); }
  Integer HelpContext() const noexcept { return FHelpContext; }
  void SetHelpContext(Integer Value) noexcept { FHelpContext = Value; }

  // Virtual, so a handler that catches by reference gets the raised type's name; catching
  // Exception by value slices the object and gives "Exception".
  virtual const char* ClassName() const noexcept { return "Exception"; }
  virtual const char* UnitName() const noexcept { return "SysUtils"; }
  // The pointer leads into FMessage, so it must not be kept past a SetMessage call or the
  // exception's life.
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  String FMessage;
  Integer FHelpContext = 0;
};

// The inherited constructors accept a ready message or a format with arguments. CreateFmt is
// declared anew because the parent's would return the parent type, and a throw uses the static
// type: EResNotFound::CreateFmt must yield an EResNotFound for its handlers to match. The body
// ends without a semicolon, which the use supplies.
#define CORVANE_EXCEPTION(Name, Parent, Unit)                                              \
  class Name : public Parent {                                                             \
  public:                                                                                  \
    using Parent::Parent;                                                                  \
    static Name CreateFmt(const String& Fmt, TVarRecs Args) { return Name(Fmt, Args); }    \
    const char* ClassName() const noexcept override { return #Name; }                     \
    const char* UnitName() const noexcept override { return Unit; }                       \
  }

// SysUtils
CORVANE_EXCEPTION(EAbort, Exception, "SysUtils");
CORVANE_EXCEPTION(EHeapException, Exception, "SysUtils");
// Not related to std::bad_alloc, so a handler for that type does not receive it.
CORVANE_EXCEPTION(EOutOfMemory, EHeapException, "SysUtils");
CORVANE_EXCEPTION(EInvalidPointer, EHeapException, "SysUtils");
CORVANE_EXCEPTION(EExternal, Exception, "SysUtils");
CORVANE_EXCEPTION(EIntError, EExternal, "SysUtils");
CORVANE_EXCEPTION(EDivByZero, EIntError, "SysUtils");
CORVANE_EXCEPTION(ERangeError, EIntError, "SysUtils");
CORVANE_EXCEPTION(EIntOverflow, EIntError, "SysUtils");
CORVANE_EXCEPTION(EMathError, EExternal, "SysUtils");
CORVANE_EXCEPTION(EInvalidOp, EMathError, "SysUtils");
// Sits under EMathError, apart from EDivByZero under EIntError; one handler for both has to name
// EExternal or higher.
CORVANE_EXCEPTION(EZeroDivide, EMathError, "SysUtils");
CORVANE_EXCEPTION(EOverflow, EMathError, "SysUtils");
CORVANE_EXCEPTION(EUnderflow, EMathError, "SysUtils");
CORVANE_EXCEPTION(EAccessViolation, EExternal, "SysUtils");
CORVANE_EXCEPTION(EInvalidCast, Exception, "SysUtils");
CORVANE_EXCEPTION(EConvertError, Exception, "SysUtils");
CORVANE_EXCEPTION(EVariantError, Exception, "SysUtils");
CORVANE_EXCEPTION(EPropReadOnly, Exception, "SysUtils");
CORVANE_EXCEPTION(EPropWriteOnly, Exception, "SysUtils");
CORVANE_EXCEPTION(EAssertionFailed, Exception, "SysUtils");
CORVANE_EXCEPTION(EIntfCastError, Exception, "SysUtils");

// An input/output failure with its run-time error code.
class EInOutError : public Exception {
public:
  EInOutError(String Msg, Integer Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
  const char* ClassName() const noexcept override { return "EInOutError"; }
  Integer ErrorCode;
};

// A failed operating system call with the system's error code.
class EOSError : public Exception {
public:
  EOSError(String Msg, Cardinal Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
  const char* ClassName() const noexcept override { return "EOSError"; }
  Cardinal ErrorCode;
};

// Classes
CORVANE_EXCEPTION(EListError, Exception, "Classes");
CORVANE_EXCEPTION(EStringListError, Exception, "Classes");
CORVANE_EXCEPTION(EStreamError, Exception, "Classes");
CORVANE_EXCEPTION(EFCreateError, EStreamError, "Classes");
CORVANE_EXCEPTION(EFOpenError, EStreamError, "Classes");
CORVANE_EXCEPTION(EFilerError, EStreamError, "Classes");
// Also caught as EFilerError, EStreamError or Exception, so handlers for narrower types go first.
CORVANE_EXCEPTION(EReadError, EFilerError, "Classes");
CORVANE_EXCEPTION(EWriteError, EFilerError, "Classes");
CORVANE_EXCEPTION(EClassNotFound, EFilerError, "Classes");
CORVANE_EXCEPTION(EMethodNotFound, EFilerError, "Classes");
CORVANE_EXCEPTION(EInvalidImage, EFilerError, "Classes");
// Derives from Exception directly: a handler for EStreamError does not receive it.
CORVANE_EXCEPTION(EResNotFound, Exception, "Classes");
CORVANE_EXCEPTION(EComponentError, Exception, "Classes");
CORVANE_EXCEPTION(EOutOfResources, Exception, "Classes");
CORVANE_EXCEPTION(EParserError, Exception, "Classes");
CORVANE_EXCEPTION(EBitsError, Exception, "Classes");
CORVANE_EXCEPTION(EInvalidOperation, Exception, "Controls");
CORVANE_EXCEPTION(EPropertyError, Exception, "TypInfo");
CORVANE_EXCEPTION(EOleError, Exception, "ComObj");
CORVANE_EXCEPTION(EDatabaseError, Exception, "DB");

// Raises the silent exception that ends an operation without a message.
[[noreturn]] void Abort();
