/*
 * Expands the HAL_OPCODES list at compile time into an array indexed by opcode number, from which
 * OpcodeInfo returns rows by reference.
 */
#include "script/Opcodes.h"

#include <array>

namespace {

constexpr std::array<TOpcodeInfo, kOpcodeLimit> MakeTable()
{
  std::array<TOpcodeInfo, kOpcodeLimit> Table{};
  // Numbers the list does not use keep this row, recognisable by its null mnemonic.
  for (auto& Row : Table) Row = {nullptr, TOperand::None, TOperand::None, TCarrier::None};
#define HAL_OPCODE_ROW(Name, Number, Mnemonic, D, S, C) \
  Table[Number] = {Mnemonic, TOperand::D, TOperand::S, TCarrier::C};
  HAL_OPCODES(HAL_OPCODE_ROW)
#undef HAL_OPCODE_ROW
  return Table;
}

constexpr auto Table = MakeTable();
constexpr TOpcodeInfo NoOpcode{nullptr, TOperand::None, TOperand::None, TCarrier::None};

#define HAL_OPCODE_BOUND(Name, Number, Mnemonic, D, S, C) static_assert(Number < kOpcodeLimit);
HAL_OPCODES(HAL_OPCODE_BOUND)
#undef HAL_OPCODE_BOUND

}  // namespace

const TOpcodeInfo& OpcodeInfo(std::uint32_t Op) noexcept
{
  // Out-of-range numbers get the same empty row, so callers need no bounds check.
  return Op < kOpcodeLimit ? Table[Op] : NoOpcode;
}
