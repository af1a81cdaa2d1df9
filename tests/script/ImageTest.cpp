// The binary program image: golden images of tiny units, annotated field by field, each read back equal;
// and the loader's refusal of damaged images.
#include <gtest/gtest.h>

#include <cstring>

#include "ScriptProbe.h"
#include "platform/classes/Streams.h"
#include "script/NativeRegistry.h"
#include "script/ProgImage.h"

namespace {

using TBytes = std::vector<Byte>;

// Little-endian fields.
TBytes U32(std::uint32_t V) { return {Byte(V), Byte(V >> 8), Byte(V >> 16), Byte(V >> 24)}; }
TBytes B(Byte V) { return {V}; }
TBytes Text(const char* S) { return TBytes(S, S + strlen(S)); }
// One instruction: destination, source, opcode.
TBytes Ins(std::uint32_t D, std::uint32_t S, std::uint32_t Op)
{
  TBytes R = U32(D), Src = U32(S), O = U32(Op);
  R.insert(R.end(), Src.begin(), Src.end());
  R.insert(R.end(), O.begin(), O.end());
  return R;
}
TBytes Cat(std::initializer_list<TBytes> Parts)
{
  TBytes R;
  for (const TBytes& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

TBytes Compile(const String& Source)
{
  InitProbes();
  return CompileScript(Source);
}

TProgramCode Read(const TBytes& Image)
{
  TMemoryStream S;
  S.WriteBuffer(Image.data(), Integer(Image.size()));
  S.SetPosition(0);
  return ReadProgramImage(S);
}

TBytes Write(const TProgramCode& P)
{
  TMemoryStream S;
  WriteProgramImage(P, S);
  const Byte* M = static_cast<const Byte*>(S.Memory());
  return TBytes(M, M + S.Size());
}

// The image reads back into a program that writes the same bytes.
void ExpectRoundTrip(const TBytes& Image)
{
  TProgramCode P = Read(Image);
  EXPECT_EQ(Write(P), Image);
}

TEST(ImageTest, GoldenImages)
{
  InitProbes();
  const std::uint32_t Add4 = std::uint32_t(FindNative("Sc1Add4"));
  const std::uint32_t Print = std::uint32_t(FindNative("Print"));
  struct TCase {
    const char* Source;
    TBytes Image;
  } Cases[] = {
      {"unit Unit1; interface implementation end.",
       Cat({U32(0),                            // constants: none
            U32(1), U32(1),                    // labels: L0 (the main block) at 1
            U32(2),                            // instructions
            Ins(0, 0, 19),                     // 0 JMP L0
            Ins(0, 0, 26)})},                  // 1 STOP
      {"var x: Integer; begin x := 5 end.",
       Cat({U32(1), B(1), U32(5),              // K0 = Integer 5
            U32(1), U32(1),                    // L0 at 1
            U32(4),
            Ins(0, 0, 19),                     // 0 JMP L0
            Ins(1, 0, 23),                     // 1 LDC t1, K0
            Ins(0, 1, 48),                     // 2 MOV x, t1
            Ins(0, 0, 26)})},                  // 3 STOP
      {"var x: Integer; begin if x = 1 then x := 2 else x := 3 end.",
       Cat({U32(3), B(1), U32(1), B(1), U32(2), B(1), U32(3),  // K0..K2 = 1, 2, 3
            U32(3), U32(1), U32(8), U32(10),   // L0 main, L1 else, L2 end
            U32(11),
            Ins(0, 0, 19),                     // 0 JMP L0
            Ins(1, 0, 48),                     // 1 MOV t1, x
            Ins(2, 0, 23),                     // 2 LDC t2, K0
            Ins(1, 2, 13),                     // 3 EQ t1, t2
            Ins(1, 1, 20),                     // 4 JF t1, L1
            Ins(1, 1, 23),                     // 5 LDC t1, K1
            Ins(0, 1, 48),                     // 6 MOV x, t1
            Ins(2, 0, 19),                     // 7 JMP L2
            Ins(1, 2, 23),                     // 8 LDC t1, K2
            Ins(0, 1, 48),                     // 9 MOV x, t1
            Ins(0, 0, 26)})},                  // 10 STOP
      {"var i, s: Integer; begin for i := 1 to 2 do s := i end.",
       Cat({U32(2), B(1), U32(1), B(1), U32(2),  // K0 = 1 (start), K1 = 2 (limit)
            U32(3), U32(1), U32(4), U32(10),   // L0 main, L1 top, L2 exit
            U32(11),
            Ins(0, 0, 19),                     // 0 JMP L0
            Ins(2, 0, 23),                     // 1 LDC t2, K0
            Ins(0, 2, 48),                     // 2 MOV i, t2
            Ins(2, 1, 23),                     // 3 LDC t2, K1: a constant limit, loaded once before the top
            Ins(3, 0, 48),                     // 4 MOV t3, i
            Ins(3, 2, 14),                     // 5 LE t3, t2
            Ins(3, 2, 20),                     // 6 JF t3, L2
            Ins(1, 0, 48),                     // 7 MOV s, i
            Ins(0, 0, 29),                     // 8 INC i
            Ins(1, 0, 19),                     // 9 JMP L1
            Ins(0, 0, 26)})},                  // 10 STOP
      {"begin Print(Sc1Add4(1, 2, 3, 4)) end.",
       Cat({U32(5), B(1), U32(1),              // K0 = 1: Print's list count
            B(1), U32(1), B(1), U32(2), B(1), U32(3), B(1), U32(4),  // K1..K4
            U32(1), U32(1),
            U32(17),
            Ins(0, 0, 19),                     // 0 JMP L0
            Ins(0, 1, 51),                     // 1 NEWARR t0, 0..1
            Ins(1, 0, 23),                     // 2 LDC t1, K0
            Ins(0, 1, 52), Ins(0, 0, 0),       // 3 ARRPUT [0] := t1; carrier: the array t0
            Ins(2, 1, 23),                     // 5 LDC t2, K1
            Ins(3, 2, 23),                     // 6 LDC t3, K2
            Ins(4, 3, 23),                     // 7 LDC t4, K3
            Ins(5, 4, 23),                     // 8 LDC t5, K4
            Ins(2, Add4, 42),                  // 9 CALLN t2, Sc1Add4: the result takes the first argument's slot
            Ins(3, 4, 2),                      // 10 carrier: arguments t2, t3, t4 (opcode word first)
            Ins(0, 0, 5),                      // 11 carrier: argument t5
            Ins(1, 2, 52), Ins(0, 0, 0),       // 12 ARRPUT [1] := t2; carrier: the array t0
            Ins(0, Print, 42), Ins(0, 0, 0),   // 14 CALLN t0, Print; carrier: argument t0
            Ins(0, 0, 26)})},                  // 16 STOP
      {"var l: Integer; begin l := [7, 'a'] end.",
       Cat({U32(3), B(1), U32(2),              // K0 = 2: the count
            B(1), U32(7),                      // K1 = 7
            B(3), B(1), Text("a"),             // K2 = 'a': length byte, text
            U32(1), U32(1),
            U32(13),
            Ins(0, 0, 19),                     // 0 JMP L0
            Ins(1, 2, 51),                     // 1 NEWARR t1, 0..2
            Ins(2, 0, 23),                     // 2 LDC t2, K0 (t2 = t1 + 1)
            Ins(0, 2, 52), Ins(1, 0, 0),       // 3 ARRPUT [0] := t2; carrier: the array t1
            Ins(3, 1, 23),                     // 5 LDC t3, K1
            Ins(1, 3, 52), Ins(1, 0, 0),       // 6 ARRPUT [1] := t3
            Ins(3, 2, 23),                     // 8 LDC t3, K2
            Ins(2, 3, 52), Ins(1, 0, 0),       // 9 ARRPUT [2] := t3
            Ins(0, 1, 48),                     // 11 MOV l, t1
            Ins(0, 0, 26)})},                  // 12 STOP
  };
  for (const TCase& C : Cases) {
    TBytes Image = Compile(C.Source);
    EXPECT_EQ(Image, C.Image) << C.Source;
    ExpectRoundTrip(Image);
  }
  EXPECT_EQ(Cases[0].Image.size(), 40u);
}

TEST(ImageTest, ConstantsOfEveryType)
{
  TProgramCode P;
  String Long(300, 'x');
  P.Constants = {Variant(-5), Variant(2.5), Variant(String("abc")), Variant(true), Variant(false), Variant(Long),
                 HandleToVar(NilHandle), Variant(Int64(7)), Variant(Byte(200))};
  P.Labels = {1};
  P.Code = {{0, 0, 19}, {0, 0, 26}};
  TBytes Image = Write(P);
  TBytes Expected = Cat({U32(9),
                         B(1), U32(std::uint32_t(-5)),
                         B(2), U32(0), U32(0x40040000),  // 2.5 as IEEE double
                         B(3), B(3), Text("abc"),
                         B(4), B(1),
                         B(4), B(0),
                         B(6), U32(300), TBytes(300, 'x'),  // past 255 bytes: a 32-bit length
                         B(5), U32(0),                      // the nil object
                         B(1), U32(7),
                         B(1), U32(200),
                         U32(1), U32(1), U32(2), Ins(0, 0, 19), Ins(0, 0, 26)});
  EXPECT_EQ(Image, Expected);
  TProgramCode Back = Read(Image);
  ASSERT_EQ(Back.Constants.size(), 9u);
  EXPECT_EQ(static_cast<Integer>(Back.Constants[0]), -5);
  EXPECT_EQ(static_cast<double>(Back.Constants[1]), 2.5);
  EXPECT_EQ(VarType(Back.Constants[3]), varBoolean);
  EXPECT_TRUE(static_cast<bool>(Back.Constants[3]));
  EXPECT_EQ(static_cast<String>(Back.Constants[5]), Long);
  EXPECT_TRUE(VarIsObject(Back.Constants[6]));
  EXPECT_EQ(VarType(Back.Constants[7]), varInteger);

  for (const Variant& Bad : {Variant(Currency(1)), Unassigned(), Variant(Int64(1) << 40), VarFromDateTime(1.0)}) {
    P.Constants = {Bad};
    try {
      Write(P);
      ADD_FAILURE() << "wrote type " << VarType(Bad);
    } catch (const ECompilerError& E) {
      EXPECT_EQ(E.Message(), "Unknown variable type during writing program");
    }
  }
}

// A valid image to damage: a procedure call (frame, save, restore), a host variable, a list, a native.
TBytes SampleImage()
{
  return Compile("function F(a: Integer): Integer; begin Result := a + 1 end;"
                 " var x: Integer; begin speed := F(2); x := [speed]; Print(x) end.");
}

String LoadError(const TBytes& Image)
{
  try {
    Read(Image);
  } catch (const Exception& E) {
    return String(E.ClassName()) + ": " + E.Message();
  }
  return "";
}

// Image with its instruction at Index replaced.
TBytes WithInstruction(TBytes Image, size_t CodeStart, size_t Index, TInstruction I)
{
  TBytes New = Ins(I.Destination, I.Source, I.Opcode);
  std::copy(New.begin(), New.end(), Image.begin() + std::ptrdiff_t(CodeStart + 12 * Index));
  return Image;
}

TEST(ImageTest, DamagedImagesAreRefused)
{
  const TBytes Good = SampleImage();
  ASSERT_EQ(LoadError(Good), "");
  TProgramCode P = Read(Good);
  // Offsets of the sections, from the counts the program holds.
  size_t CodeStart = Good.size() - 12 * P.Code.size();
  size_t FirstLabel = CodeStart - 4 - 4 * P.Labels.size();
  auto Find = [&](TOpcode Op) {
    for (size_t I = 0; I < P.Code.size(); ++I)
      if (P.Code[I].Opcode == std::uint32_t(Op)) return I;
    return size_t(0);
  };
  const size_t Ldc = Find(TOpcode::LoadConst), CallN = Find(TOpcode::CallNative), Save = Find(TOpcode::SaveFrame),
               SetHost = Find(TOpcode::SetHostVar), Jmp = 0;
  ASSERT_TRUE(Ldc && CallN && Save && SetHost);
  const std::uint32_t NLabels = std::uint32_t(P.Labels.size()), NConsts = std::uint32_t(P.Constants.size());
  auto At = [](size_t Index, const char* What) {
    return "ECompilerError: Invalid program: instruction " + std::to_string(Index) + ": " + What;
  };
  const size_t Last = P.Code.size() - 1, NewList = Find(TOpcode::NewList), Frame = Find(TOpcode::Frame);
  struct TCase {
    const char* What;
    TBytes Image;
    String Error;
  } Cases[] = {
      {"unknown opcode", WithInstruction(Good, CodeStart, 1, {0, 0, 21}), At(1, "Invalid opcode")},
      {"opcode past the table", WithInstruction(Good, CodeStart, 1, {0, 0, 4000}), At(1, "Invalid opcode")},
      {"slot past 1000", WithInstruction(Good, CodeStart, Ldc, {1001, 0, 23}), At(Ldc, "slot 1001 out of range")},
      {"constant past the pool", WithInstruction(Good, CodeStart, Ldc, {1, NConsts, 23}),
       At(Ldc, "constant ") + std::to_string(NConsts) + " out of range"},
      {"label past the table", WithInstruction(Good, CodeStart, Jmp, {NLabels, 0, 19}),
       At(Jmp, "label ") + std::to_string(NLabels) + " out of range"},
      {"native past the registry", WithInstruction(Good, CodeStart, CallN, {1, 1000000, 42}),
       At(CallN, "native 1000000 out of range")},
      {"host variable source past the list", WithInstruction(Good, CodeStart, SetHost, {7, 100000, 46}),
       At(SetHost, "host variable source 100000 out of range")},
      {"host variable carrier", WithInstruction(Good, CodeStart, SetHost + 1, {0, 0, 0}),
       At(SetHost, "bad carrier")},
      {"save of a label without a frame", WithInstruction(Good, CodeStart, Save, {0, 0, 53}),
       "ECompilerError: Invalid program: label 0 names no procedure"},
      {"frame slots out of order", WithInstruction(Good, CodeStart, Frame + 1, {1, 2, 5}), At(Frame, "bad carrier")},
      {"frame past the slots", WithInstruction(Good, CodeStart, Frame + 1, {1, 1002, 0}), At(Frame, "bad carrier")},
      {"list too long", WithInstruction(Good, CodeStart, NewList, {1, kMaxListCount + 1, 51}),
       At(NewList, "list count 65536 out of range")},
      {"carrier missing at the end", WithInstruction(Good, CodeStart, Last, {0, 0, 45}),
       At(Last, "carriers missing")},
      {"unknown constant type", [&] { TBytes I = Good; I[4] = 9; return I; }(),
       "ECompilerError: Unknown reader type"},
      {"label into a carrier",
       [&] {
         TBytes I = Good;
         TBytes L = U32(std::uint32_t(CallN + 1));
         std::copy(L.begin(), L.end(), I.begin() + std::ptrdiff_t(FirstLabel));
         return I;
       }(),
       "ECompilerError: Invalid program: label 0 stands outside the code"},
      {"truncated", TBytes(Good.begin(), Good.end() - 1),
       "ECompilerError: Invalid program: instruction count " + std::to_string(P.Code.size()) +
           " exceeds the image"},
      {"huge count", Cat({U32(0), U32(0xFFFFFFF0)}),
       "ECompilerError: Invalid program: label count 4294967280 exceeds the image"},
      {"string past the end", Cat({U32(1), B(6), U32(1000), Text("abc")}), "EReadError: Stream read error"},
      {"empty", TBytes(), "EReadError: Stream read error"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(LoadError(C.Image), C.Error) << C.What;
}

}  // namespace
