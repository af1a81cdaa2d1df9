#pragma once
// The script machine's instruction set: one table that makes the opcode enumeration, the disassembler's
// names and the program loader's operand checks. An instruction is three 32-bit words (destination,
// source, opcode); some are followed by carrier instructions that are never executed, only read as data by
// the instruction before them. Portable.
#include <cstdint>

// Limits of the machine, shared by the compiler (which refuses programs past them) and the loader.
inline constexpr std::uint32_t kSlotCount = 1001;        // variable slots 0..1000
inline constexpr std::uint32_t kReturnStackSize = 1001;  // nested calls
inline constexpr std::uint32_t kMaxParams = 100;         // parameters of a procedure or native
inline constexpr std::uint32_t kMaxListCount = 65535;    // elements of one list
inline constexpr std::uint32_t kHostVarCarrier = 34;     // opcode word of the carrier after 45 and 46
inline constexpr std::uint32_t kWholeFrame = 0xFFFFFFFF;  // SaveFrame: save every slot of the frame

// What an operand word names; the loader checks each against the image's tables.
enum class TOperand : std::uint8_t {
  None,       // unused
  Slot,       // a variable slot
  Label,      // a label number
  ProcLabel,  // a label number whose instruction is preceded by a frame descriptor
  Const,      // a constant number
  Native,     // an index in the native registry
  HostVar,    // an index in the host-variable list
  Any,        // an immediate checked at run time (host-variable id, object handle, element index)
  Count,      // an element count up to kMaxListCount
  Transfers,  // a number of transfer carriers, up to kMaxParams + 1
  FrameSize   // a slot count; with the destination it must stay inside the slots
};

// What follows an instruction as carriers.
enum class TCarrier : std::uint8_t {
  None,
  HostVar,     // one: opcode word kHostVarCarrier, destination a slot
  ArrayOf,     // one: opcode word 0, destination the slot of the array
  NativeArgs,  // ceil(n / 3) for a native of n parameters: argument slots in opcode, destination, source
  Transfers,   // as many as the source operand: destination slot := source slot
  Frame        // one: the body's slots, opcode word first slot <= destination first temporary <= source end
};

// X(Name, Number, Mnemonic, Destination, Source, Carrier). The numbers are fixed: every other number is
// an invalid opcode.
#define HAL_OPCODES(X)                                                            \
  X(Add, 0, "ADD", Slot, Slot, None)                                              \
  X(Subtract, 1, "SUB", Slot, Slot, None)                                         \
  X(Multiply, 2, "MUL", Slot, Slot, None)                                         \
  X(IntDivide, 3, "DIV", Slot, Slot, None)                                        \
  X(Modulus, 4, "MOD", Slot, Slot, None)                                          \
  X(Divide, 5, "RDIV", Slot, Slot, None)                                          \
  X(ShiftLeft, 6, "SHL", Slot, Slot, None)                                        \
  X(ShiftRight, 7, "SHR", Slot, Slot, None)                                       \
  X(Not, 8, "NOT", Slot, None, None)                                              \
  X(Or, 9, "OR", Slot, Slot, None)                                                \
  X(Xor, 10, "XOR", Slot, Slot, None)                                             \
  X(And, 11, "AND", Slot, Slot, None)                                             \
  X(GreaterEqual, 12, "GE", Slot, Slot, None)                                     \
  X(Equal, 13, "EQ", Slot, Slot, None)                                            \
  X(LessEqual, 14, "LE", Slot, Slot, None)                                        \
  X(NotEqual, 15, "NE", Slot, Slot, None)                                         \
  X(Greater, 16, "GT", Slot, Slot, None)                                          \
  X(Less, 17, "LT", Slot, Slot, None)                                             \
  X(Negate, 18, "NEG", Slot, None, None)                                          \
  X(Jump, 19, "JMP", Label, None, None)                                           \
  X(JumpFalse, 20, "JF", Slot, Label, None)                                       \
  X(LoadConst, 23, "LDC", Slot, Const, None)                                      \
  X(Stop, 26, "STOP", None, None, None)                                           \
  X(Increment, 29, "INC", Slot, None, None)                                       \
  X(Decrement, 30, "DEC", Slot, None, None)                                       \
  X(CallNative, 42, "CALLN", Slot, Native, NativeArgs)                            \
  X(SetInstance, 44, "INST", Any, None, None)                                     \
  X(GetHostVar, 45, "GETHV", Any, HostVar, HostVar)                               \
  X(SetHostVar, 46, "SETHV", Any, HostVar, HostVar)                               \
  X(InstanceFromVar, 47, "INSTV", Slot, None, None)                               \
  X(Move, 48, "MOV", Slot, Slot, None)                                            \
  X(Call, 49, "CALL", Label, None, None)                                          \
  X(Return, 50, "RET", None, None, None)                                          \
  X(NewList, 51, "NEWARR", Slot, Count, None)                                     \
  X(ListPut, 52, "ARRPUT", Any, Slot, ArrayOf)                                    \
  /* A call of a script procedure: SaveFrame before its arguments are bound, RestoreFrame after it      \
     returns, moving its result and var parameters out (the transfers) and, when the call was a        \
     recursive one, giving the outer activation its slots back. SaveFrame's source is the number of    \
     the procedure's temporaries in use at a call from the procedure itself (kWholeFrame otherwise). */ \
  X(SaveFrame, 53, "SAVEF", ProcLabel, Any, None)                                 \
  X(RestoreFrame, 54, "RESTF", ProcLabel, Transfers, Transfers)                   \
  /* Precedes a procedure's first instruction: the slots an activation owns, its parameters and result \
     (first slot, count) and in the carrier its body's (locals and nested routines, then temporaries).  \
     Never reached by a jump; executing it does nothing. */                                             \
  X(Frame, 55, "FRAME", Slot, FrameSize, Frame)

enum class TOpcode : std::uint32_t {
#define HAL_OPCODE_ENUM(Name, Number, Mnemonic, D, S, C) Name = Number,
  HAL_OPCODES(HAL_OPCODE_ENUM)
#undef HAL_OPCODE_ENUM
};

// One row of the table.
struct TOpcodeInfo {
  const char* Mnemonic;  // nullptr: not an opcode
  TOperand Destination;
  TOperand Source;
  TCarrier Carrier;
};

inline constexpr std::uint32_t kOpcodeLimit = 56;  // one past the highest opcode

// The row of opcode Op; a row with a null mnemonic for a number that is no opcode.
const TOpcodeInfo& OpcodeInfo(std::uint32_t Op) noexcept;
inline bool IsOpcode(std::uint32_t Op) noexcept { return OpcodeInfo(Op).Mnemonic != nullptr; }

// One instruction as the image and the machine hold it.
struct TInstruction {
  std::uint32_t Destination;
  std::uint32_t Source;
  std::uint32_t Opcode;
  friend bool operator==(const TInstruction&, const TInstruction&) = default;
};
