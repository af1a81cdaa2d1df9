/*
 * Collects a program as instructions, constants, labels and slots, then hands it over. Code is
 * appended to FCode, and FLines changes in step with it, so one index serves both. Jumps name
 * labels by number and can be emitted before the label is placed; Finish turns labels into
 * instruction indexes.
 */
#include "script/CodeGen.h"

#include <algorithm>

#include "foundation/occonst.h"
#include "platform/rtl/SysFormat.h"
#include "script/Scanner.h"

namespace {
constexpr const char* STooManyVariables = "Too many variables (at most %d slots)";
}  // namespace

Integer THalCodeGen::Emit(TOpcode Op, Integer Destination, Integer Source)
{
  FCode.push_back({std::uint32_t(Destination), std::uint32_t(Source), std::uint32_t(Op)});
  FLines.push_back(FScanner.Line());
  switch (Op) {
    case TOpcode::CallNative: case TOpcode::Call: case TOpcode::GetHostVar: case TOpcode::SetHostVar:
      FLastRunner = Here() - 1;
      break;
    default:
      break;
  }
  return Integer(FCode.size() - 1);
}

void THalCodeGen::InsertMove(Integer At, Integer Destination, Integer Source)
{
  const TInstruction Move{std::uint32_t(Destination), std::uint32_t(Source), std::uint32_t(TOpcode::Move)};
  // Lines go first: Here() counts FCode, so after its insert an At at the old end would read past
  // FLines.
  FLines.insert(FLines.begin() + At, At < Here() ? FLines[size_t(At)] : FScanner.Line());
  FCode.insert(FCode.begin() + At, Move);
  // The last runner moved down by one, and RunsCodeSince compares against its index.
  if (FLastRunner >= At) ++FLastRunner;
}

Integer THalCodeGen::EmitCarrier(std::uint32_t Word1, Integer Destination, Integer Source)
{
  FCode.push_back({std::uint32_t(Destination), std::uint32_t(Source), Word1});
  FLines.push_back(FScanner.Line());
  return Integer(FCode.size() - 1);
}

Integer THalCodeGen::AddConstant(const Variant& Value)
{
  FConstants.push_back(Value);
  return Integer(FConstants.size() - 1);
}

Integer THalCodeGen::NewLabel()
{
  FLabels.emplace_back();
  return Integer(FLabels.size() - 1);
}

void THalCodeGen::Place(Integer Label)
{
  TIDLabelItem& L = FLabels[size_t(Label)];
  L.Placed = true;
  L.Index = Here();
  FLastPlaced = std::max(FLastPlaced, L.Index);
}

bool THalCodeGen::AccumulateInPlace(Integer Start, Integer Temp, Integer Var)
{
  // A label placed after Start would point one instruction too far once the copy is erased; one at
  // Start stays right.
  if (Start >= Here() || FLastPlaced > Start || Temp == Var) return false;
  const TInstruction& First = FCode[size_t(Start)];
  if (First.Opcode != std::uint32_t(TOpcode::Move) || Integer(First.Destination) != Temp ||
      Integer(First.Source) != Var)
    return false;
  Integer Writer = -1;
  for (Integer K = Start + 1; K < Here(); ++K) {
    const TInstruction& I = FCode[size_t(K)];
    const TOpcode Op = TOpcode(I.Opcode);
    const bool Unary = Op == TOpcode::Not || Op == TOpcode::Negate;
    const bool Operation = I.Opcode <= std::uint32_t(TOpcode::Negate);  // the arithmetic and comparisons
    if (Integer(I.Destination) == Var) return false;
    if (Op == TOpcode::LoadConst) {
      if (Integer(I.Destination) == Temp) return false;
      continue;
    }
    if (!Operation && Op != TOpcode::Move) return false;  // calls, lists, host variables, jumps
    // Not and Negate are emitted with Source 0, which is no operand but would look like a read of
    // slot 0.
    if (!Unary && (Integer(I.Source) == Var || Integer(I.Source) == Temp)) return false;
    if (Integer(I.Destination) == Temp) {
      // In X := X + 1 + 2 two operations write Temp; were the second to raise, X would already
      // hold the first sum.
      if (Op == TOpcode::Move || Writer >= 0) return false;
      Writer = K;
    }
  }
  if (Writer < 0) return false;
  // MOV T, X; LoadConst C; Add T, C becomes LoadConst C; Add X, C.
  FCode[size_t(Writer)].Destination = std::uint32_t(Var);
  FCode.erase(FCode.begin() + Start);
  FLines.erase(FLines.begin() + Start);
  return true;
}

Integer THalCodeGen::Check(Integer Slot) const
{
  if (Slot >= Integer(kSlotCount)) FScanner.Error(Format(STooManyVariables, {Integer(kSlotCount)}));
  return Slot;
}

Integer THalCodeGen::NewVariable()
{
  Integer Slot = Check(FHigh);
  // FNext rises too, so the next temporary cannot land on the variable.
  FNext = FHigh = Slot + 1;
  return Slot;
}

Integer THalCodeGen::NewTemp()
{
  Integer Slot = Check(FNext++);
  FHigh = std::max(FHigh, FNext);
  return Slot;
}

Integer THalCodeGen::FreshTemp()
{
  // With FNext 5 and FHigh 9 this yields slot 9, as compiled code may already use 5 to 8.
  FNext = FHigh;
  return NewTemp();
}

void THalCodeGen::LinkCheck() const
{
  // A label declared but neither used nor placed passes.
  for (const TIDLabelItem& L : FLabels)
    if (L.Placed != L.Referenced) FScanner.Error(occonst::LoadStr(occonst::SLinkError));
}

void THalCodeGen::Reserve(size_t SourceBytes)
{
  // About an instruction for every four bytes of text, a constant for every twelve, a label for every 64.
  FCode.reserve(SourceBytes / 4 + 16);
  FLines.reserve(SourceBytes / 4 + 16);
  FConstants.reserve(SourceBytes / 12 + 16);
  FLabels.reserve(SourceBytes / 64 + 16);
}

TProgramCode THalCodeGen::Finish()
{
  TProgramCode P;
  P.Constants = std::move(FConstants);
  P.Labels.reserve(FLabels.size());
  for (const TIDLabelItem& L : FLabels) P.Labels.push_back(L.Placed ? std::uint32_t(L.Index) : 0);
  P.Code = std::move(FCode);
  // A moved-from vector has unspecified contents; clearing makes Here() 0. FLines is kept for
  // Lines().
  FConstants.clear();
  FCode.clear();
  return P;
}
