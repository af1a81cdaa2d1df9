#pragma once
// Helpers of the form stream's tests: a binary component stream built field by field, and the converters
// between the binary and the text form over strings.
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/System.h"

struct TBin {
  String B;
  TBin& V(int Byte_) { B += char(Byte_); return *this; }  // a value type, flag or raw byte
  TBin& S(const String& Short) { B += char(Short.size()); B += Short; return *this; }  // short string
  TBin& Raw(const String& Bytes) { B += Bytes; return *this; }
  template <typename T>
  TBin& LE(T Value) { B.append(reinterpret_cast<const char*>(&Value), sizeof(T)); return *this; }
  TBin& Sig() { return Raw("TPF0"); }
  TBin& End() { return V(0).V(0); }  // the ends of an object's properties and of its children
};

inline String BinToText(const String& Binary)
{
  TStringStream In(Binary), Out;
  ObjectBinaryToText(In, Out);
  return Out.DataString();
}

inline String TextToBin(const String& Text)
{
  TStringStream In(Text), Out;
  ObjectTextToBinary(In, Out);
  return Out.DataString();
}
