#pragma once
// The compiler's code generator: the instruction list, the constant pool, the labels and the variable slots
// of the program being compiled. The parser (Compiler.h) drives it; it raises its faults through the
// scanner, so they carry the line. Portable.
#include <vector>

#include "platform/rtl/Variants.h"
#include "script/Opcodes.h"

class THalScanner;

struct TIDLabelItem {
  bool Referenced = false;
  bool Placed = false;
  Integer Index = 0;  // the instruction the label stands at, once placed
};

// A compiled program before it is written out: what the image holds.
struct TProgramCode {
  std::vector<Variant> Constants;
  std::vector<std::uint32_t> Labels;  // instruction index of each label
  std::vector<TInstruction> Code;
};

class THalCodeGen {
public:
  explicit THalCodeGen(const THalScanner& Scanner) : FScanner(Scanner) {}

  // Appends an instruction; its index.
  Integer Emit(TOpcode Op, Integer Destination = 0, Integer Source = 0);
  // Appends a carrier: three data words, never executed.
  Integer EmitCarrier(std::uint32_t Word1, Integer Destination, Integer Source);
  Integer Here() const noexcept { return Integer(FCode.size()); }
  // Whether code emitted at or after Index can run other code: a native, a script procedure, a host
  // variable's source.
  bool RunsCodeSince(Integer Index) const noexcept { return FLastRunner >= Index; }
  // Inserts MOV Destination, Source before instruction At, inside the expression being compiled (no label
  // stands after At).
  void InsertMove(Integer At, Integer Destination, Integer Source);
  TInstruction& At(Integer Index) { return FCode[size_t(Index)]; }

  // Appends a constant (equal literals are not merged); its number.
  Integer AddConstant(const Variant& Value);
  void SetConstant(Integer Index, const Variant& Value) { FConstants[size_t(Index)] = Value; }

  // A new label, neither referenced nor placed; its number.
  Integer NewLabel();
  void Reference(Integer Label) { FLabels[size_t(Label)].Referenced = true; }
  // Places Label at the next instruction (again, for a label placed before: it moves there).
  void Place(Integer Label);
  const TIDLabelItem& LabelAt(Integer Label) const { return FLabels[size_t(Label)]; }

  // Slots. A declaration takes a slot above every slot handed out so far, so that no temporary of code
  // compiled earlier shares it; temporaries are taken upward from the counter and given back by
  // ReleaseTemps. Past the last slot: a compile error.
  Integer NewVariable();
  Integer NewTemp();
  Integer TempMark() const noexcept { return FNext; }
  void ReleaseTemps(Integer Mark) noexcept { FNext = Mark; }
  // A temporary above every slot handed out so far, for code inserted into what is already compiled.
  Integer FreshTemp();
  // Starts the temporaries of a body above every slot so far: no two bodies share a temporary.
  void BeginBody() noexcept { FNext = FHigh; }
  Integer HighWater() const noexcept { return FHigh; }

  // The code of an assignment Var := Var op ... computes its value in Temp, which starts as a copy of Var
  // (MOV Temp, Var at Start) and is written by one operation. When nothing else in the code since Start
  // reads or writes Var or Temp, that operation can work on Var itself, which it leaves unchanged when it
  // raises: the copy is removed and the operation retargeted. True when the code was rewritten (the final
  // move is then not needed).
  bool AccumulateInPlace(Integer Start, Integer Temp, Integer Var);

  // Every label's placed flag must equal its referenced flag: a compile error ("Link Error") otherwise.
  void LinkCheck() const;
  // Room for the code of a unit of SourceBytes bytes, so that the tables grow seldom while it compiles.
  void Reserve(size_t SourceBytes);
  // The program, the code and constants moved out (the generator is done); the labels as placed (0 for one
  // never placed).
  TProgramCode Finish();
  // Per instruction (carriers too): the line of the unit it was compiled from.
  const std::vector<Integer>& Lines() const noexcept { return FLines; }

private:
  Integer Check(Integer Slot) const;

  const THalScanner& FScanner;
  std::vector<TInstruction> FCode;
  std::vector<Integer> FLines;  // beside FCode
  std::vector<Variant> FConstants;
  std::vector<TIDLabelItem> FLabels;
  Integer FLastPlaced = -1;  // the highest instruction index a label was placed at
  Integer FLastRunner = -1;  // the last instruction that can run other code
  Integer FNext = 0;  // the next temporary
  Integer FHigh = 0;  // one past the highest slot handed out
};
