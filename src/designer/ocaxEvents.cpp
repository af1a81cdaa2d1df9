// Unit ocax, the ActiveX holder's "Events" property.
#include "designer/ocaxEvents.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

TAxEventBindings ReadAxEvents(TStream& Stream)
{
  const Int64 Left = Stream.Size() - Stream.Position();
  TReader Reader(Stream);
  const Integer Count = Reader.ReadInteger();
  // Each pair takes at least three bytes: a count beyond what is left is damage, not a reason to allocate.
  if (Count < 0 || Int64(Count) * 3 > Left)
    throw EReadError(SysConst::SInvalidPropertyValue);
  TAxEventBindings Result;
  Result.reserve(size_t(Count));
  for (Integer I = 0; I < Count; ++I) {
    TAxEventBinding Binding;
    Binding.DispID = Reader.ReadInteger();
    Binding.HandlerName = Reader.ReadString();
    // The name becomes a method of the unit and is looked up in the script: it must be an identifier.
    if (!IsValidIdent(Binding.HandlerName)) throw EReadError(SysConst::SInvalidPropertyValue);
    Result.push_back(std::move(Binding));
  }
  return Result;
}

void WriteAxEvents(TStream& Stream, const TAxEventBindings& Bindings)
{
  TWriter Writer(Stream);
  Writer.WriteInteger(Integer(Bindings.size()));
  for (const TAxEventBinding& Binding : Bindings) {
    Writer.WriteInteger(Binding.DispID);
    Writer.WriteString(Binding.HandlerName);
  }
  Writer.FlushBuffer();
}
