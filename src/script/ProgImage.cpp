#include "script/ProgImage.h"

#include <cstring>
#include <limits>

#include "foundation/occonst.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "script/NativeRegistry.h"
#include "script/ObjectHandles.h"
#include "script/ScriptErrors.h"

namespace {

constexpr const char* SInvalidOpcode = "Invalid opcode";
constexpr const char* SBadInstruction = "Invalid program: instruction %d: %s";
constexpr const char* SBadLabel = "Invalid program: label %d stands outside the code";
constexpr const char* SNoProcedure = "Invalid program: label %d names no procedure";
constexpr const char* SImageTooShort = "Invalid program: %s count %d exceeds the image";

// Little-endian writing, into a buffer written out in one piece.
using TImageBytes = std::vector<Byte>;

void WriteByte(TImageBytes& S, Byte B) { S.push_back(B); }

void WriteUInt32(TImageBytes& S, std::uint32_t V)
{
  for (int Shift = 0; Shift < 32; Shift += 8) S.push_back(Byte(V >> Shift));
}

void WriteFloat64(TImageBytes& S, double D)
{
  std::uint64_t Bits;
  std::memcpy(&Bits, &D, 8);
  WriteUInt32(S, std::uint32_t(Bits));
  WriteUInt32(S, std::uint32_t(Bits >> 32));
}

void WriteString(TImageBytes& S, const String& Text)
{
  if (Text.size() <= 255) {
    WriteByte(S, ctString);
    WriteByte(S, Byte(Text.size()));
  } else {
    WriteByte(S, ctLongString);
    WriteUInt32(S, std::uint32_t(Text.size()));
  }
  S.insert(S.end(), Text.begin(), Text.end());
}

Byte ReadByte(TStream& S)
{
  Byte B;
  S.ReadBuffer(&B, 1);
  return B;
}

std::uint32_t ReadUInt32(TStream& S)
{
  Byte B[4];
  S.ReadBuffer(B, 4);
  return std::uint32_t(B[0]) | std::uint32_t(B[1]) << 8 | std::uint32_t(B[2]) << 16 | std::uint32_t(B[3]) << 24;
}

double ReadFloat64(TStream& S)
{
  std::uint64_t Lo = ReadUInt32(S), Hi = ReadUInt32(S);
  std::uint64_t Bits = Lo | Hi << 32;
  double D;
  std::memcpy(&D, &Bits, 8);
  return D;
}

String ReadBytes(TStream& S, std::uint32_t Length)
{
  if (Int64(Length) > S.Size() - S.Position()) throw EReadError(SysConst::SReadError);
  String Text(Length, '\0');
  if (Length) S.ReadBuffer(Text.data(), Integer(Length));
  return Text;
}

// A count read from the image, refused when the entries it announces (each at least MinSize bytes) cannot
// fit in what is left of the stream, so that a damaged count never makes a huge allocation.
std::uint32_t ReadCount(TStream& S, std::uint32_t MinSize, const char* What)
{
  std::uint32_t Count = ReadUInt32(S);
  if (Int64(Count) * MinSize > S.Size() - S.Position())
    throw ECompilerError(Format(SImageTooShort, {What, Int64(Count)}));
  return Count;
}

bool FitsInteger(const Variant& V)
{
  switch (VarType(V)) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
      return true;
    case varLongWord: case varInt64: {
      Int64 I = static_cast<Int64>(V);
      return I >= std::numeric_limits<Integer>::min() && I <= std::numeric_limits<Integer>::max();
    }
    default:
      return false;
  }
}

// The carriers that follow Ins: their number (0 for an unknown opcode or native).
size_t CarrierCount(const TInstruction& Ins)
{
  switch (OpcodeInfo(Ins.Opcode).Carrier) {
    case TCarrier::None: return 0;
    case TCarrier::HostVar: case TCarrier::ArrayOf: case TCarrier::Frame: return 1;
    case TCarrier::Transfers: return Ins.Source;
    case TCarrier::NativeArgs:
      if (Integer(Ins.Source) >= FunList().Count()) return 0;
      return (size_t(FunList().Items(Integer(Ins.Source)).ParamCount) + 2) / 3;
  }
  return 0;
}

[[noreturn]] void BadInstruction(size_t Index, const String& What)
{
  throw ECompilerError(Format(SBadInstruction, {Int64(Index), What}));
}

}  // namespace

bool IsImageConstant(const Variant& Value) noexcept
{
  if (VarIsObject(Value)) return true;
  switch (VarType(Value)) {
    case varSingle: case varDouble: case varString: case varOleStr: case varBoolean:
      return true;
    default:
      try {
        return FitsInteger(Value);
      } catch (...) {
        return false;
      }
  }
}

std::vector<Byte> ProgramImage(const TProgramCode& Program)
{
  TImageBytes Stream;
  Stream.reserve(12 + 16 * Program.Constants.size() + 4 * Program.Labels.size() + 12 * Program.Code.size());
  WriteUInt32(Stream, std::uint32_t(Program.Constants.size()));
  for (const Variant& V : Program.Constants) {
    if (!IsImageConstant(V)) throw ECompilerError(occonst::LoadStr(occonst::SUnknownVarTypeWriting));
    if (VarIsObject(V)) {
      WriteByte(Stream, ctObject);
      WriteUInt32(Stream, VarToHandle(V));
      continue;
    }
    switch (VarType(V)) {
      case varSingle: case varDouble:
        WriteByte(Stream, ctDouble);
        WriteFloat64(Stream, static_cast<double>(V));
        break;
      case varString: case varOleStr:
        WriteString(Stream, static_cast<String>(V));
        break;
      case varBoolean:
        WriteByte(Stream, ctBoolean);
        WriteByte(Stream, static_cast<bool>(V) ? 1 : 0);
        break;
      default:
        WriteByte(Stream, ctInteger);
        WriteUInt32(Stream, std::uint32_t(static_cast<Integer>(V)));
        break;
    }
  }
  WriteUInt32(Stream, std::uint32_t(Program.Labels.size()));
  for (std::uint32_t L : Program.Labels) WriteUInt32(Stream, L);
  WriteUInt32(Stream, std::uint32_t(Program.Code.size()));
  // The code, the bulk of an image, three little-endian words an instruction, a block at a time.
  Byte Block[12 * 256];
  size_t Filled = 0;
  auto Put = [&](std::uint32_t V) {
    Block[Filled++] = Byte(V);
    Block[Filled++] = Byte(V >> 8);
    Block[Filled++] = Byte(V >> 16);
    Block[Filled++] = Byte(V >> 24);
  };
  for (const TInstruction& I : Program.Code) {
    Put(I.Destination);
    Put(I.Source);
    Put(I.Opcode);
    if (Filled == sizeof Block) {
      Stream.insert(Stream.end(), Block, Block + Filled);
      Filled = 0;
    }
  }
  Stream.insert(Stream.end(), Block, Block + Filled);
  return Stream;
}

void WriteProgramImage(const TProgramCode& Program, TStream& Out)
{
  std::vector<Byte> Image = ProgramImage(Program);
  Out.WriteBuffer(Image.data(), Integer(Image.size()));
}

TProgramCode ReadProgramImage(TStream& Stream)
{
  TProgramCode P;
  std::uint32_t Count = ReadCount(Stream, 2, "constant");
  P.Constants.reserve(Count);
  for (std::uint32_t I = 0; I < Count; ++I) {
    switch (ReadByte(Stream)) {
      case ctInteger: P.Constants.emplace_back(Integer(ReadUInt32(Stream))); break;
      case ctDouble: P.Constants.emplace_back(ReadFloat64(Stream)); break;
      case ctString: P.Constants.emplace_back(ReadBytes(Stream, ReadByte(Stream))); break;
      case ctBoolean: P.Constants.emplace_back(ReadByte(Stream) != 0); break;
      case ctObject: P.Constants.push_back(HandleToVar(ReadUInt32(Stream))); break;
      case ctLongString: P.Constants.emplace_back(ReadBytes(Stream, ReadUInt32(Stream))); break;
      default: throw ECompilerError(occonst::LoadStr(occonst::SUnknownReaderType));
    }
  }
  Count = ReadCount(Stream, 4, "label");
  P.Labels.resize(Count);
  for (std::uint32_t& L : P.Labels) L = ReadUInt32(Stream);
  Count = ReadCount(Stream, 12, "instruction");
  P.Code.resize(Count);
  for (TInstruction& I : P.Code) {
    I.Destination = ReadUInt32(Stream);
    I.Source = ReadUInt32(Stream);
    I.Opcode = ReadUInt32(Stream);
  }
  CheckProgram(P);
  return P;
}

void CheckProgram(const TProgramCode& P)
{
  const size_t N = P.Code.size();
  std::vector<bool> Start(N + 1, false);  // instruction starts; carriers are not
  Start[N] = true;                        // the end: the machine stops there
  std::vector<std::uint32_t> ProcLabels;

  auto CheckOperand = [&](size_t At, TOperand Kind, std::uint32_t Word, std::uint32_t Other) {
    auto Fail = [&](const char* What) { BadInstruction(At, Format("%s %u out of range", {What, Word})); };
    switch (Kind) {
      case TOperand::None: case TOperand::Any: break;
      case TOperand::Slot: if (Word >= kSlotCount) Fail("slot"); break;
      case TOperand::Label: if (Word >= P.Labels.size()) Fail("label"); break;
      case TOperand::ProcLabel:
        if (Word >= P.Labels.size()) Fail("label");
        ProcLabels.push_back(Word);
        break;
      case TOperand::Const: if (Word >= P.Constants.size()) Fail("constant"); break;
      case TOperand::Native: if (Word >= std::uint32_t(FunList().Count())) Fail("native"); break;
      case TOperand::HostVar: if (Word >= std::uint32_t(DynaVarCount())) Fail("host variable source"); break;
      case TOperand::Count: if (Word > kMaxListCount) Fail("list count"); break;
      case TOperand::Transfers: if (Word > kMaxParams + 1) Fail("transfer count"); break;
      case TOperand::FrameSize: if (Word > kSlotCount - std::min(Other, kSlotCount)) Fail("frame size"); break;
    }
  };

  size_t I = 0;
  while (I < N) {
    const TInstruction& Ins = P.Code[I];
    const TOpcodeInfo& Info = OpcodeInfo(Ins.Opcode);
    if (!Info.Mnemonic) BadInstruction(I, SInvalidOpcode);
    Start[I] = true;
    CheckOperand(I, Info.Destination, Ins.Destination, 0);
    CheckOperand(I, Info.Source, Ins.Source, Ins.Destination);
    size_t Carriers = CarrierCount(Ins);
    if (Carriers > N - I - 1) BadInstruction(I, "carriers missing");
    for (size_t K = 1; K <= Carriers; ++K) {
      const TInstruction& C = P.Code[I + K];
      switch (Info.Carrier) {
        case TCarrier::HostVar:
          if (C.Opcode != kHostVarCarrier || C.Destination >= kSlotCount) BadInstruction(I, "bad carrier");
          break;
        case TCarrier::ArrayOf:
          if (C.Destination >= kSlotCount) BadInstruction(I, "bad carrier");
          break;
        case TCarrier::Frame:
          if (C.Opcode > C.Destination || C.Destination > C.Source || C.Source > kSlotCount)
            BadInstruction(I, "bad carrier");
          break;
        case TCarrier::Transfers:
          if (C.Destination >= kSlotCount || C.Source >= kSlotCount) BadInstruction(I, "bad carrier");
          break;
        case TCarrier::NativeArgs: {
          size_t Params = size_t(FunList().Items(Integer(Ins.Source)).ParamCount);
          const std::uint32_t Words[3] = {C.Opcode, C.Destination, C.Source};
          for (size_t W = 0; W < 3; ++W)
            if ((K - 1) * 3 + W < Params && Words[W] >= kSlotCount) BadInstruction(I, "bad argument slot");
          break;
        }
        case TCarrier::None: break;
      }
    }
    I += 1 + Carriers;
  }
  for (size_t L = 0; L < P.Labels.size(); ++L)
    if (P.Labels[L] > N || !Start[P.Labels[L]]) throw ECompilerError(Format(SBadLabel, {Int64(L)}));
  for (std::uint32_t L : ProcLabels) {
    std::uint32_t At = P.Labels[L];
    if (At < 2 || !Start[At - 2] || P.Code[At - 2].Opcode != std::uint32_t(TOpcode::Frame))
      throw ECompilerError(Format(SNoProcedure, {Int64(L)}));
  }
}

String Disassemble(const TProgramCode& P)
{
  String Out;
  for (size_t I = 0; I < P.Constants.size(); ++I) {
    const Variant& V = P.Constants[I];
    String Text = VarIsObject(V) ? "object " + IntToStr(VarToHandle(V)) : VarToStr(V);
    Out += Format("K%d = %s\n", {Int64(I), Text});
  }
  for (size_t I = 0; I < P.Labels.size(); ++I) Out += Format("L%d = %u\n", {Int64(I), P.Labels[I]});
  size_t I = 0;
  while (I < P.Code.size()) {
    const TInstruction& Ins = P.Code[I];
    const TOpcodeInfo& Info = OpcodeInfo(Ins.Opcode);
    if (!Info.Mnemonic) {
      Out += Format("%4d  ? %u %u %u\n", {Int64(I), Ins.Opcode, Ins.Destination, Ins.Source});
      ++I;
      continue;
    }
    Out += Format("%4d  %s %u %u\n", {Int64(I), Info.Mnemonic, Ins.Destination, Ins.Source});
    size_t Carriers = CarrierCount(Ins);
    for (size_t K = 1; K <= Carriers && I + K < P.Code.size(); ++K) {
      const TInstruction& C = P.Code[I + K];
      Out += Format("%4d    . %u %u %u\n", {Int64(I + K), C.Opcode, C.Destination, C.Source});
    }
    I += 1 + Carriers;
  }
  return Out;
}
