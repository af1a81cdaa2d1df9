// OCGen's readings of an ActiveX control's registration texts.
#include "foundation/OCGenAxText.h"

#include "platform/rtl/SysStrings.h"

// Cuts short registration texts apart by searching for separator characters; a missing separator
// is a normal case, not an error.
String ProgIDClassPart(const String& ProgID)
{
  const size_t First = ProgID.find('.');
  if (First == String::npos) return ProgID;
  const size_t Next = ProgID.find('.', First + 1);
  // With "Lib.Class.1" First is 3 and Next is 9, so 5 characters are taken.
  return ProgID.substr(First + 1, Next == String::npos ? String::npos : Next - First - 1);
}

void SplitToolboxBitmap(const String& Value, String& FileName, Integer& Index)
{
  const size_t Comma = Value.find(',');
  FileName = Value.substr(0, Comma);
  Index = Comma == String::npos ? 0 : StrToIntDef(Value.substr(Comma + 1), 0);
}
