#include "script/Machine.h"

#include <limits>

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysFormat.h"
#include "script/ObjectHandles.h"
#include "script/ProgImage.h"

namespace {

constexpr const char* SStackOverflow = "Stack overflow: more than %d nested calls";
constexpr const char* SBadReturn = "Invalid program: a procedure returned out of order";

// Equality by type code, then by value: 1 = 1.0 is False and a string never equals a number. An object
// reference equals Integer 0 (NIL) exactly when it is nil.
bool StrictEqual(const Variant& L, const Variant& R)
{
  if (VarType(L) != VarType(R)) {
    auto IsNil = [](const Variant& Obj, const Variant& Int) {
      return VarIsObject(Obj) && VarType(Int) == varInteger && static_cast<Integer>(Int) == 0 &&
             VarToHandle(Obj) == NilHandle;
    };
    return IsNil(L, R) || IsNil(R, L);
  }
  return L == R;
}

// Integers on the loop's commonest paths: reading an Integer's or Int64's value, and rewriting it in a
// Variant that already holds an integer of the result's type, spares those paths the conversion calls and
// the general assignment.
inline bool IsInteger(TVarType T) { return T == varInteger || T == varInt64; }

// Whether L and R are both integers (then A and B are their values).
inline bool IntegerOperands(const Variant& L, const Variant& R, Int64& A, Int64& B)
{
  if (!IsInteger(VarType(L)) || !IsInteger(VarType(R))) return false;
  A = L.IntegerData();
  B = R.IntegerData();
  return true;
}

// D := the integer W, of type T (varInteger or varInt64).
inline void StoreInteger(Variant& D, TVarType T, Int64 W)
{
  if (VarType(D) == T) {
    D.SetIntegerData(W);
  } else if (T == varInteger) {
    D = Variant(Integer(W));
  } else {
    D = Variant(static_cast<long long>(W));
  }
}

// D := L op R for + - * on integers, by the Variant rule: Integer with Integer stays an Integer unless the
// result needs more, then it is an Int64, as it is when an operand is one; a result past the Int64 range
// becomes a Double, which this leaves to the Variant operation (false).
inline bool IntegerArithmetic(const Variant& L, const Variant& R, TVarOp Op, Variant& D)
{
  Int64 A, B, V;
  if (!IntegerOperands(L, R, A, B)) return false;
  const bool Overflow = Op == opAdd        ? __builtin_add_overflow(A, B, &V)
                        : Op == opSubtract ? __builtin_sub_overflow(A, B, &V)
                                           : __builtin_mul_overflow(A, B, &V);
  if (Overflow) return false;
  const bool Narrow = VarType(L) == varInteger && VarType(R) == varInteger && V == Int64(Integer(V));
  StoreInteger(D, Narrow ? varInteger : varInt64, V);
  return true;
}

// L <= R and the other orderings (opCmpLT .. opCmpGE), integers compared by value.
inline bool Ordered(const Variant& L, const Variant& R, TVarOp Op)
{
  Int64 A, B;
  if (IntegerOperands(L, R, A, B))
    return Op == opCmpLT ? A < B : Op == opCmpLE ? A <= B : Op == opCmpGT ? A > B : A >= B;
  return Op == opCmpLT ? L < R : Op == opCmpLE ? L <= R : Op == opCmpGT ? L > R : L >= R;
}

// Whether A and B hold the same array or text block (so assigning one to the other changes nothing).
inline bool SameBlock(const Variant& A, const Variant& B)
{
  return A.SharesDataWith(B);
}

// The condition of JumpFalse: the Variant comparison with False.
bool IsFalse(const Variant& V)
{
  if (VarType(V) == varBoolean) return !static_cast<bool>(V);
  static const Variant False(false);
  return V == False;
}

// The operations of the translated code. The arithmetic and comparisons keep their opcode numbers and take
// three addresses: R[A] := R[B] op R[C]; + - and * then copy R[A] to R[E - 1] when E > 0 (the MOV that
// stores a statement's result). A fused comparison goes to D when it gives False; the temporary the
// compiler tested (A) is not written, as nothing reads a temporary once its statement is done.
enum TMicroOp : std::uint32_t {
  mAdd = std::uint32_t(TOpcode::Add), mSubtract, mMultiply, mIntDivide, mModulus, mDivide, mShiftLeft,
  mShiftRight,
  mNot,                 // R[A] := not R[A]
  mOr, mXor, mAnd, mGreaterEqual, mEqual, mLessEqual, mNotEqual, mGreater, mLess,
  mNegate,              // R[A] := -R[A]
  mJump,                // go to A
  mJumpFalse,           // if R[A] is False, go to B
  mLoadConst,           // R[A] := K[B]
  mStop,
  mIncrement, mDecrement,          // R[A] := R[A] +- 1
  mIncrementJump, mDecrementJump,  // the same, then go to B
  // The end of a for loop whose top is its test (mJumpLessEqual or mJumpGreaterEqual at D on the variable
  // A against the limit in B): the step, then that test, going back into the body after D or out where
  // the test goes.
  mIncrementTest, mDecrementTest,
  mCallNative,          // [R[D - 1] := R[E] when D > 0, the MOV before the call;] R[A] := native B of
                        // FNatives, its argument slots at C in the slot lists
  mSetInstance,         // the instance := the object of handle A
  mGetHostVar,          // R[C] := host variable A of source B
  mSetHostVar,          // host variable A of source B := R[C]
  mInstanceFromVar,     // the instance := the object R[A] holds
  mMove,                // R[A] := R[B]
  mCall,                // push; go to A
  mCallProcedure,       // SaveFrame(label B, save list E), D bindings (parameter, argument) at C;
                        // push; go to A
  mReturn,
  mNewList,             // R[A] := array 0..B
  mListPut,             // element A of the array in R[C] := R[B]
  mSaveFrame,           // label A, save list B
  mRestoreFrame,        // label A, C transfers (destination, source) at B; D 1 when they may be made before
                        // the saved slots come back: no destination is saved by the call, or a source
  mJumpGreaterEqual, mJumpEqual, mJumpLessEqual, mJumpNotEqual, mJumpGreater, mJumpLess,
};

constexpr std::uint32_t kNone = ~0u;

// What Translate takes from the opcode table, checked against it: the operations from Add to Negate keep
// their opcode numbers; every opcode up to Less but Not is a two-slot operation (R[D] := R[D] op R[S]) and
// nothing else is; Not and Negate work on one slot; the comparisons run from GreaterEqual to Less in the
// order of the fused jumps.
#define HAL_SAME_NUMBER(Name) static_assert(std::uint32_t(m##Name) == std::uint32_t(TOpcode::Name));
HAL_SAME_NUMBER(Add) HAL_SAME_NUMBER(Subtract) HAL_SAME_NUMBER(Multiply) HAL_SAME_NUMBER(IntDivide)
HAL_SAME_NUMBER(Modulus) HAL_SAME_NUMBER(Divide) HAL_SAME_NUMBER(ShiftLeft) HAL_SAME_NUMBER(ShiftRight)
HAL_SAME_NUMBER(Not) HAL_SAME_NUMBER(Or) HAL_SAME_NUMBER(Xor) HAL_SAME_NUMBER(And)
HAL_SAME_NUMBER(GreaterEqual) HAL_SAME_NUMBER(Equal) HAL_SAME_NUMBER(LessEqual) HAL_SAME_NUMBER(NotEqual)
HAL_SAME_NUMBER(Greater) HAL_SAME_NUMBER(Less) HAL_SAME_NUMBER(Negate)
#undef HAL_SAME_NUMBER
#define HAL_BINARY_SHAPE(Name, Number, Mnemonic, D, S, C)                                                     \
  static_assert((Number <= std::uint32_t(TOpcode::Less) && Number != std::uint32_t(TOpcode::Not)) ==          \
                (TOperand::D == TOperand::Slot && TOperand::S == TOperand::Slot && TCarrier::C == TCarrier::None && \
                 Number != std::uint32_t(TOpcode::Move)));
HAL_OPCODES(HAL_BINARY_SHAPE)
#undef HAL_BINARY_SHAPE
static_assert(std::uint32_t(TOpcode::Less) - std::uint32_t(TOpcode::GreaterEqual) == mJumpLess - mJumpGreaterEqual &&
              std::uint32_t(TOpcode::Equal) - std::uint32_t(TOpcode::GreaterEqual) == mJumpEqual - mJumpGreaterEqual &&
              std::uint32_t(TOpcode::NotEqual) - std::uint32_t(TOpcode::GreaterEqual) ==
                  mJumpNotEqual - mJumpGreaterEqual);

bool IsBinary(std::uint32_t Op)
{
  return Op <= std::uint32_t(TOpcode::Less) && Op != std::uint32_t(TOpcode::Not);
}
bool IsComparison(std::uint32_t Op)
{
  return Op >= std::uint32_t(TOpcode::GreaterEqual) && Op <= std::uint32_t(TOpcode::Less);
}

}  // namespace

TBinProg::TBinProg(TStream& Stream) : FProgram(ReadProgramImage(Stream)) { Load(); }

TBinProg::TBinProg(TProgramCode Program) : FProgram(std::move(Program))
{
  CheckProgram(FProgram);
  Load();
}

TBinProg::~TBinProg() = default;

void TBinProg::Load()
{
  const std::vector<TInstruction>& Code = FProgram.Code;
  FLabels = FProgram.Labels;
  FFrames.resize(FLabels.size());
  for (size_t L = 0; L < FLabels.size(); ++L) {
    std::uint32_t At = FLabels[L];
    if (At >= 2 && Code[At - 2].Opcode == std::uint32_t(TOpcode::Frame)) {
      const TInstruction& F = Code[At - 2];
      const TInstruction& C = Code[At - 1];
      FFrames[L] = {F.Destination, F.Source, C.Opcode, C.Destination, C.Source};
    }
  }
  Translate();
  FActive.assign(FLabels.size(), 0);
  FBooleans[0] = Variant(false);
  FBooleans[1] = Variant(true);
  const size_t Constants = FProgram.Constants.size();
  FVars = std::make_unique<Variant[]>(kSlotCount + Constants);
  for (std::uint32_t I = 0; I < kSlotCount; ++I) FVars[I] = Variant(0);
  for (size_t I = 0; I < Constants; ++I) FVars[kSlotCount + I] = FProgram.Constants[I];
  FReturnStack.resize(kReturnStackSize);
  FCalls.resize(kReturnStackSize);
  FSaved.resize(256);
  FTransfer.resize(kMaxParams + 1);
}

// Translates the checked image into FMicro. A sequence is fused only when no label stands inside it, so
// every place a jump can reach starts an operation. Fusing relies on what the compiler does with its
// temporaries: nothing reads one again once the operation it was loaded for (a constant) or the jump it was
// set for (a comparison) has taken it, so those writes are left out.
void TBinProg::Translate()
{
  const std::vector<TInstruction>& Code = FProgram.Code;
  const size_t N = Code.size();
  std::vector<bool> Target(N + 1, false);
  for (std::uint32_t L : FLabels) Target[L] = true;
  FMicroAt.assign(N + 1, kNone);
  FMicro.clear();
  FImageIndex.clear();
  FSlotLists.clear();
  FNatives.clear();
  FSaveLists.clear();
  FWholeFrame.assign(FLabels.size(), 0);
  for (size_t L = 0; L < FLabels.size(); ++L) {
    const TFrame& F = FFrames[L];
    FWholeFrame[L] = std::uint32_t(FSaveLists.size());
    FSaveLists.push_back({std::uint32_t(FSlotLists.size()), F.HeadCount + F.TempEnd - F.BodyFirst});
    for (std::uint32_t K = 0; K < F.HeadCount; ++K) FSlotLists.push_back(F.HeadFirst + K);
    for (std::uint32_t K = F.BodyFirst; K < F.TempEnd; ++K) FSlotLists.push_back(K);
  }
  auto Emit = [&](std::uint32_t Op, std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D,
                  size_t From, std::uint32_t E = 0) {
    FMicro.push_back({Op, A, B, C, D, E});
    FImageIndex.push_back(std::uint32_t(From));
  };
  // Whether instructions I+1 .. I+Count-1 exist and no jump lands on them.
  auto Run = [&](size_t I, size_t Count) {
    if (I + Count > N) return false;
    for (size_t K = I + 1; K < I + Count; ++K)
      if (Target[K]) return false;
    return true;
  };
  auto Is = [&](size_t I, TOpcode Op) { return I < N && Code[I].Opcode == std::uint32_t(Op); };
  // Constants are read in place from slots after the variables.
  auto ConstantSlot = [](std::uint32_t K) { return kSlotCount + K; };
  // Emits the operation at At, of the group from Start, as R[t] := R[Left] op R[Right]; a comparison the
  // next instruction tests becomes a conditional jump. The index after what it took.
  auto Operation = [&](size_t Start, size_t At, std::uint32_t Left, std::uint32_t Right) {
    const TInstruction& Op = Code[At];
    if (IsComparison(Op.Opcode) && Is(At + 1, TOpcode::JumpFalse) && Code[At + 1].Destination == Op.Destination &&
        Run(Start, At - Start + 2)) {
      Emit(mJumpGreaterEqual + Op.Opcode - std::uint32_t(TOpcode::GreaterEqual), Op.Destination, Left, Right,
           Code[At + 1].Source, At);
      return At + 2;
    }
    const bool Stores = (Op.Opcode == mAdd || Op.Opcode == mSubtract || Op.Opcode == mMultiply) &&
                        Is(At + 1, TOpcode::Move) && Code[At + 1].Source == Op.Destination &&
                        Code[At + 1].Destination != Op.Destination && Run(Start, At - Start + 2);
    Emit(Op.Opcode, Op.Destination, Left, Right, 0, At, Stores ? Code[At + 1].Destination + 1 : 0);
    return At + (Stores ? 2 : 1);
  };

  // The RestoreFrame of the last call whose save list was made, and that list.
  size_t SavesRestore = N;
  std::uint32_t SavesList = 0;
  size_t I = 0;
  // Emits the native call at I (with the move R[MoveTo - 1] := R[MoveFrom] first when MoveTo > 0) and its
  // carriers, and steps I past them.
  auto EmitCallNative = [&](size_t& I, std::uint32_t MoveTo, std::uint32_t MoveFrom) {
    const TInstruction& Ins = Code[I];
    const TFunListItem& F = FunList().Items(Integer(Ins.Source));
    const std::uint32_t Params = std::uint32_t(F.ParamCount);
    bool Var = false;
    for (TParamKind Kind : F.Kinds) Var = Var || Kind == pkVar;
    Emit(mCallNative, Ins.Destination, std::uint32_t(FNatives.size()), std::uint32_t(FSlotLists.size()), MoveTo,
         I, MoveFrom);
    FNatives.push_back({F.Entry, Params, Var, Ins.Source});
    for (std::uint32_t K = 0; K < Params; ++K) {
      const TInstruction& C = Code[I + 1 + K / 3];
      FSlotLists.push_back(K % 3 == 0 ? C.Opcode : K % 3 == 1 ? C.Destination : C.Source);
    }
    I += 1 + (Params + 2) / 3;
  };
  while (I < N) {
    FMicroAt[I] = std::uint32_t(FMicro.size());
    const TInstruction& Ins = Code[I];
    const std::uint32_t D = Ins.Destination, S = Ins.Source;
    switch (TOpcode(Ins.Opcode)) {
      case TOpcode::Move: {
        // MOV t, a [LDC u, k] OP t, b [JF t, L]: one operation on a (and on the constant for b = u).
        size_t Op = I + 1;
        const bool Constant = Is(Op, TOpcode::LoadConst) && Code[Op].Destination != D && Code[Op].Destination != S;
        if (Constant) ++Op;
        if (Op < N && IsBinary(Code[Op].Opcode) && Code[Op].Destination == D && Run(I, Op - I + 1)) {
          std::uint32_t B = Code[Op].Source == D ? S : Code[Op].Source;
          if (Constant && B == Code[I + 1].Destination)
            B = ConstantSlot(Code[I + 1].Source);
          else if (Constant)
            Emit(mLoadConst, Code[I + 1].Destination, Code[I + 1].Source, 0, 0, I + 1);
          I = Operation(I, Op, S, B);
          continue;
        }
        // MOV t, a CALLN: the left operand of an expression whose right operand is a native's result.
        if (Is(I + 1, TOpcode::CallNative) && Run(I, 2)) {
          ++I;
          EmitCallNative(I, D + 1, S);
          continue;
        }
        Emit(mMove, D, S, 0, 0, I);
        break;
      }
      case TOpcode::LoadConst:
        // LDC u, k OP t, u [JF t, L]: the operation reads the constant itself.
        if (I + 1 < N && IsBinary(Code[I + 1].Opcode) && Code[I + 1].Source == D && Code[I + 1].Destination != D &&
            Run(I, 2)) {
          I = Operation(I, I + 1, Code[I + 1].Destination, ConstantSlot(S));
          continue;
        }
        Emit(mLoadConst, D, S, 0, 0, I);
        break;
      case TOpcode::Not: Emit(mNot, D, 0, 0, 0, I); break;
      case TOpcode::Negate: Emit(mNegate, D, 0, 0, 0, I); break;
      case TOpcode::Jump: Emit(mJump, D, 0, 0, 0, I); break;
      case TOpcode::JumpFalse: Emit(mJumpFalse, D, S, 0, 0, I); break;
      case TOpcode::Stop: Emit(mStop, 0, 0, 0, 0, I); break;
      case TOpcode::Increment:
      case TOpcode::Decrement: {
        const bool Up = Ins.Opcode == std::uint32_t(TOpcode::Increment);
        if (Is(I + 1, TOpcode::Jump) && Run(I, 2)) {
          Emit(Up ? mIncrementJump : mDecrementJump, D, Code[I + 1].Destination, 0, 0, I);
          I += 2;
          continue;
        }
        Emit(Up ? mIncrement : mDecrement, D, 0, 0, 0, I);
        break;
      }
      case TOpcode::CallNative:
        EmitCallNative(I, 0, 0);
        continue;
      case TOpcode::SetInstance: Emit(mSetInstance, D, 0, 0, 0, I); break;
      case TOpcode::GetHostVar:
      case TOpcode::SetHostVar:
        Emit(Ins.Opcode == std::uint32_t(TOpcode::GetHostVar) ? mGetHostVar : mSetHostVar, D, S,
             Code[I + 1].Destination, 0, I);
        I += 2;
        continue;
      case TOpcode::InstanceFromVar: Emit(mInstanceFromVar, D, 0, 0, 0, I); break;
      case TOpcode::Call: Emit(mCall, D, 0, 0, 0, I); break;
      case TOpcode::Return: Emit(mReturn, 0, 0, 0, 0, I); break;
      case TOpcode::NewList: Emit(mNewList, D, S, 0, 0, I); break;
      case TOpcode::ListPut: Emit(mListPut, D, S, Code[I + 1].Destination, 0, I); I += 2; continue;
      case TOpcode::SaveFrame: {
        // SAVEF L, MOV parameter, argument ..., CALL L: one call with its bindings.
        size_t Call = I + 1;
        while (Is(Call, TOpcode::Move)) ++Call;
        const bool Called = Is(Call, TOpcode::Call) && Code[Call].Destination == D;
        const std::uint32_t Saves =
            S == kWholeFrame ? FWholeFrame[D]
                             : LiveAcrossCall(D, S, Called && Is(Call + 1, TOpcode::RestoreFrame) &&
                                                            Code[Call + 1].Destination == D
                                                        ? Call + 1
                                                        : N);
        if (S != kWholeFrame && Called) {
          SavesRestore = Call + 1;
          SavesList = Saves;
        }
        if (Called && Run(I, Call - I + 1)) {
          Emit(mCallProcedure, D, D, std::uint32_t(FSlotLists.size()), std::uint32_t(Call - I - 1), I, Saves);
          for (size_t K = I + 1; K < Call; ++K) {
            FSlotLists.push_back(Code[K].Destination);
            FSlotLists.push_back(Code[K].Source);
          }
          I = Call + 1;
          continue;
        }
        Emit(mSaveFrame, D, Saves, 0, 0, I);
        break;
      }
      case TOpcode::RestoreFrame: {
        bool Early = SavesRestore == I;
        for (std::uint32_t K = 0; K < S && Early; ++K) {
          const std::uint32_t To = Code[I + 1 + K].Destination;
          const TSaveList& L = FSaveLists[SavesList];
          for (std::uint32_t J = 0; J < L.Count && Early; ++J) Early = FSlotLists[L.First + J] != To;
          for (std::uint32_t J = 0; J < S && Early; ++J) Early = Code[I + 1 + J].Source != To;
        }
        Emit(mRestoreFrame, D, std::uint32_t(FSlotLists.size()), S, Early ? 1 : 0, I);
        for (std::uint32_t K = 0; K < S; ++K) {
          FSlotLists.push_back(Code[I + 1 + K].Destination);
          FSlotLists.push_back(Code[I + 1 + K].Source);
        }
        I += 1 + S;
        continue;
      }
      case TOpcode::Frame:
        I += 2;  // never reached by a jump; what follows it runs instead
        continue;
      default:  // the arithmetic and comparisons
        I = Operation(I, I, D, S);
        continue;
    }
    ++I;
  }
  FMicroAt[N] = std::uint32_t(FMicro.size());
  Emit(mStop, 0, 0, 0, 0, N);
  // Jumps go to operations, not labels.
  auto At = [&](std::uint32_t Label) { return FMicroAt[FLabels[Label]]; };
  for (TMicro& M : FMicro) {
    switch (M.Op) {
      case mJump: case mCall: case mCallProcedure: M.A = At(M.A); break;
      case mJumpFalse: case mIncrementJump: case mDecrementJump: M.B = At(M.B); break;
      case mJumpGreaterEqual: case mJumpEqual: case mJumpLessEqual: case mJumpNotEqual: case mJumpGreater:
      case mJumpLess:
        M.D = At(M.D);
        break;
      default: break;
    }
  }
  // A jump to a jump goes straight on; a jump to a return returns.
  for (TMicro& M : FMicro) {
    if (M.Op != mJump) continue;
    for (int Hops = 0; FMicro[M.A].Op == mJump && FMicro[M.A].A != M.A && Hops < 8; ++Hops) M.A = FMicro[M.A].A;
    if (FMicro[M.A].Op == mReturn) M = {mReturn, 0, 0, 0, 0, 0};
  }
  // A for loop's step and jump back to its test become one operation.
  for (TMicro& M : FMicro) {
    if (M.Op != mIncrementJump && M.Op != mDecrementJump) continue;
    const TMicro& Test = FMicro[M.B];
    const std::uint32_t Want = M.Op == mIncrementJump ? mJumpLessEqual : mJumpGreaterEqual;
    if (Test.Op == Want && Test.B == M.A && Test.C != M.A && Test.A != M.A)
      M = {M.Op == mIncrementJump ? mIncrementTest : mDecrementTest, M.A, Test.C, Test.A, M.B, 0};
  }
}

// The save list of a call of the procedure at Label from itself, while LiveTemps of its temporaries hold
// values: of its parameters, result, locals and those temporaries, the slots that the code after the
// call may read before writing them. Restore is the call's RestoreFrame; with any other shape (N) every
// one of them is saved. The search is conservative: a call of a routine whose slots lie among the
// procedure's own (a nested one), or anything it does not know, counts as a read; at a return the
// parameters and result count as read (the caller takes them), the rest as dead.
std::uint32_t TBinProg::LiveAcrossCall(std::uint32_t Label, std::uint32_t LiveTemps, size_t Restore)
{
  const std::vector<TInstruction>& Code = FProgram.Code;
  const size_t N = Code.size();
  const TFrame& F = FFrames[Label];
  const std::uint32_t BodyEnd = F.TempFirst + std::min(LiveTemps, F.TempEnd - F.TempFirst);
  auto Span = [](const TFrame& G, std::uint32_t& Low, std::uint32_t& High) {
    Low = std::min(G.HeadFirst, G.BodyFirst);
    High = std::max(G.HeadFirst + G.HeadCount, G.TempEnd);
  };
  std::uint32_t Low, High;
  Span(F, Low, High);
  // Whether the procedure at L, another one, may touch this one's slots.
  auto Overlaps = [&](std::uint32_t L) {
    if (L == Label) return false;
    if (L >= FFrames.size()) return true;
    std::uint32_t GLow, GHigh;
    Span(FFrames[L], GLow, GHigh);
    return GLow < GHigh && GLow < High && Low < GHigh;
  };
  std::vector<std::uint32_t> Seen(N + 1, 0);
  std::vector<size_t> Pending;
  std::uint32_t Pass = 0;
  // Whether some path from Restore reads Slot before writing it.
  auto MayRead = [&](std::uint32_t Slot) {
    if (Restore >= N) return true;
    const bool InHead = Slot - F.HeadFirst < F.HeadCount;
    ++Pass;
    Pending.assign(1, Restore);
    while (!Pending.empty()) {
      size_t I = Pending.back();
      Pending.pop_back();
      for (;;) {
        if (I >= N) return true;
        if (Seen[I] == Pass) break;
        Seen[I] = Pass;
        const TInstruction& Ins = Code[I];
        const std::uint32_t D = Ins.Destination, S = Ins.Source;
        const TOpcode Op = TOpcode(Ins.Opcode);
        auto Reads = [&](std::uint32_t X) { return X == Slot; };
        if (IsBinary(Ins.Opcode) || Op == TOpcode::Not || Op == TOpcode::Negate || Op == TOpcode::Increment ||
            Op == TOpcode::Decrement || Op == TOpcode::InstanceFromVar) {
          if (Reads(D) || (IsBinary(Ins.Opcode) && Reads(S))) return true;
          ++I;
        } else if (Op == TOpcode::Move) {
          if (Reads(S)) return true;
          if (D == Slot) break;
          ++I;
        } else if (Op == TOpcode::LoadConst || Op == TOpcode::NewList) {
          if (D == Slot) break;
          ++I;
        } else if (Op == TOpcode::SetInstance) {
          ++I;
        } else if (Op == TOpcode::Jump) {
          I = FLabels[D];
        } else if (Op == TOpcode::JumpFalse) {
          if (Reads(D)) return true;
          Pending.push_back(FLabels[S]);
          ++I;
        } else if (Op == TOpcode::Stop) {
          break;
        } else if (Op == TOpcode::Return) {
          if (InHead) return true;
          break;
        } else if (Op == TOpcode::CallNative) {
          const std::uint32_t Params = std::uint32_t(FunList().Items(Integer(S)).ParamCount);
          for (std::uint32_t K = 0; K < Params; ++K) {
            const TInstruction& C = Code[I + 1 + K / 3];
            if (Reads(K % 3 == 0 ? C.Opcode : K % 3 == 1 ? C.Destination : C.Source)) return true;
          }
          if (D == Slot) break;
          I += 1 + (Params + 2) / 3;
        } else if (Op == TOpcode::GetHostVar || Op == TOpcode::SetHostVar || Op == TOpcode::ListPut) {
          const std::uint32_t C = Code[I + 1].Destination;
          if (Op != TOpcode::GetHostVar && Reads(C)) return true;
          if (Op == TOpcode::ListPut && Reads(S)) return true;
          if (Op == TOpcode::GetHostVar && C == Slot) break;
          I += 2;
        } else if (Op == TOpcode::SaveFrame) {
          // The call's own saving keeps what the code after it needs; its bindings read the arguments.
          if (Overlaps(D)) return true;
          size_t K = I + 1;
          for (; K < N && Code[K].Opcode == std::uint32_t(TOpcode::Move); ++K)
            if (Reads(Code[K].Source)) return true;
          if (K >= N || Code[K].Opcode != std::uint32_t(TOpcode::Call) || Code[K].Destination != D) return true;
          I = K + 1;
        } else if (Op == TOpcode::RestoreFrame) {
          // Its sources are the called activation's; its destinations are written.
          if (Overlaps(D)) return true;
          bool Written = false;
          for (std::uint32_t K = 0; K < S; ++K) Written = Written || Code[I + 1 + K].Destination == Slot;
          if (Written) break;
          I += 1 + S;
        } else {
          return true;
        }
      }
    }
    return false;
  };
  const std::uint32_t First = std::uint32_t(FSlotLists.size());
  for (std::uint32_t K = 0; K < F.HeadCount; ++K)
    if (MayRead(F.HeadFirst + K)) FSlotLists.push_back(F.HeadFirst + K);
  for (std::uint32_t K = F.BodyFirst; K < BodyEnd; ++K)
    if (MayRead(K)) FSlotLists.push_back(K);
  FSaveLists.push_back({First, std::uint32_t(FSlotLists.size()) - First});
  return std::uint32_t(FSaveLists.size() - 1);
}

Integer TBinProg::LabelIndex(Integer Label) const
{
  if (Label < 0 || Label >= LabelCount()) throw EListError::CreateFmt(SysConst::SListIndexError, {Label});
  return Integer(FLabels[size_t(Label)]);
}

Variant& TBinProg::Vars(Integer Slot)
{
  if (Slot < 0 || Slot >= Integer(kSlotCount)) throw EListError::CreateFmt(SysConst::SListIndexError, {Slot});
  return FVars[size_t(Slot)];
}

void TBinProg::StackOverflow() const
{
  throw Exception(Format(SStackOverflow, {Integer(kReturnStackSize)}));
}

// Calls of script procedures; inline, for the loop.

[[gnu::always_inline]] inline void TBinProg::SaveFrame(std::uint32_t Label, std::uint32_t List)
{
  if (FCallDepth >= kReturnStackSize) StackOverflow();
  TCallRecord Rec{Label, -1, List};
  if (FActive[Label] > 0) {
    // A recursive call: the outer activation keeps the slots it still needs.
    const TSaveList L = FSaveLists[List];
    const size_t Need = FSavedTop + L.Count;
    if (FSaved.size() < Need) FSaved.resize(std::max(Need, 2 * FSaved.size()));
    Rec.Saved = std::int64_t(FSavedTop);
    Variant* Saved = FSaved.data() + FSavedTop;
    const std::uint32_t* Slot = FSlotLists.data() + L.First;
    for (std::uint32_t I = 0; I < L.Count; ++I) Saved[I] = FVars[Slot[I]];
    FSavedTop = Need;
    FSavedHigh = std::max(FSavedHigh, Need);
  }
  ++FActive[Label];
  FCalls[FCallDepth++] = Rec;
}

// Gives the activation that Rec suspended its slots back. The saved copies stay behind (copying is cheaper
// than moving) until ReleaseSaved.
[[gnu::always_inline]] inline void TBinProg::RestoreSaved(const TCallRecord& Rec) noexcept
{
  const TSaveList L = FSaveLists[Rec.List];
  const Variant* Saved = FSaved.data() + Rec.Saved;
  const std::uint32_t* Slot = FSlotLists.data() + L.First;
  for (std::uint32_t I = 0; I < L.Count; ++I) FVars[Slot[I]] = Saved[I];
  FSavedTop = size_t(Rec.Saved);
}

inline void TBinProg::RestoreFrame(std::uint32_t Label, const std::uint32_t* Transfers, std::uint32_t Count)
{
  if (FCallDepth == 0 || FCalls[FCallDepth - 1].Label != Label) throw Exception(SBadReturn);
  const TCallRecord Rec = FCalls[FCallDepth - 1];
  if (Rec.Saved < 0) {
    for (std::uint32_t I = 0; I < Count; ++I) FVars[Transfers[2 * I]] = FVars[Transfers[2 * I + 1]];
  } else {
    for (std::uint32_t I = 0; I < Count; ++I) FTransfer[I] = FVars[Transfers[2 * I + 1]];
    RestoreSaved(Rec);
    for (std::uint32_t I = 0; I < Count; ++I) FVars[Transfers[2 * I]] = std::move(FTransfer[I]);
  }
  --FActive[Label];
  --FCallDepth;
}

void TBinProg::RunFromLabel(Integer StartIndex)
{
  if (StartIndex < 0 || size_t(StartIndex) >= FMicroAt.size() || FMicroAt[size_t(StartIndex)] == kNone)
    throw EListError::CreateFmt(SysConst::SListIndexError, {StartIndex});
  FErrorIndex = -1;
  const std::uint32_t OuterBase = FRunBase;
  const size_t OuterCalls = FCallDepth;
  TObject* const OuterInstance = FInstance;
  FRunBase = FDepth;
  TScopeExit Finally([&] {
    UnwindCalls(OuterCalls);
    FDepth = FRunBase;
    FRunBase = OuterBase;
    FInstance = OuterInstance;
    if (FCallDepth == 0) ReleaseSaved();
  });
  Execute(FMicroAt[size_t(StartIndex)]);
}

// Drops what the saved slots of finished activations still hold.
void TBinProg::ReleaseSaved() noexcept
{
  for (size_t I = 0; I < FSavedHigh; ++I) FSaved[I] = Variant();
  FSavedHigh = 0;
}

// A native may run script code that calls natives again: each depth of native calls has its own argument
// area, made when that depth is first reached and kept for the program's life.
TNativeArgs& TBinProg::NewArgumentArea()
{
  FArgs.push_back(std::make_unique<TNativeArgs>());
  return *FArgs.back();
}

// A native call; inline, for the loop.
[[gnu::always_inline]] inline void TBinProg::CallNative(const TMicro& M)
{
  if (M.D) FVars[M.D - 1] = FVars[M.E];
  const TNative& F = FNatives[M.B];
  const std::uint32_t* Slots = FSlotLists.data() + M.C;
  TNativeArgs& Args = FNativeDepth < FArgs.size() ? *FArgs[FNativeDepth] : NewArgumentArea();
  for (std::uint32_t I = 0, Count = F.Count; I < Count; ++I) {
    const Variant& V = FVars[Slots[I]];
    if (!SameBlock(Args[I], V)) Args[I] = V;  // an array or a text passed again needs no new reference
  }
  Variant Result;
  ++FNativeDepth;
  {
    TScopeExit Finally([&] { --FNativeDepth; });
    F.Entry(FInstance, Args, Result);
  }
  FVars[M.A] = std::move(Result);
  if (F.HasVar) {
    const TFunListItem& Item = FunList().Items(Integer(F.Index));
    for (std::uint32_t I = 0; I < F.Count; ++I)
      if (Item.Kinds[I] == pkVar) FVars[Slots[I]] = Args[I];
  }
}

// The dispatch loop. Operands were checked when the program was loaded.
void TBinProg::Execute(std::uint32_t Pc)
{
  const TMicro* const Code = FMicro.data();
  const Variant* const K = FProgram.Constants.data();
  Variant* const R = FVars.get();
  // Booleans are copied from here rather than built: building one writes a byte into a cleared word that
  // the assignment then reads whole, which stalls the processor.
  const Variant* const Bool = FBooleans;
  static const Variant One(1);
  try {
    // Threaded dispatch: every operation ends in a jump of its own to the next one, which the processor
    // predicts per operation; one shared switch jump mispredicts most of the time.
    static const void* const Operations[] = {  // in TMicroOp's order
        &&Op_mAdd, &&Op_mSubtract, &&Op_mMultiply, &&Op_mIntDivide, &&Op_mModulus, &&Op_mDivide,
        &&Op_mShiftLeft, &&Op_mShiftRight, &&Op_mNot, &&Op_mOr, &&Op_mXor, &&Op_mAnd, &&Op_mGreaterEqual,
        &&Op_mEqual, &&Op_mLessEqual, &&Op_mNotEqual, &&Op_mGreater, &&Op_mLess, &&Op_mNegate, &&Op_mJump,
        &&Op_mJumpFalse, &&Op_mLoadConst, &&Op_mStop, &&Op_mIncrement, &&Op_mDecrement, &&Op_mIncrementJump,
        &&Op_mDecrementJump, &&Op_mIncrementTest, &&Op_mDecrementTest, &&Op_mCallNative, &&Op_mSetInstance,
        &&Op_mGetHostVar, &&Op_mSetHostVar, &&Op_mInstanceFromVar, &&Op_mMove, &&Op_mCall,
        &&Op_mCallProcedure, &&Op_mReturn, &&Op_mNewList, &&Op_mListPut, &&Op_mSaveFrame, &&Op_mRestoreFrame,
        &&Op_mJumpGreaterEqual, &&Op_mJumpEqual, &&Op_mJumpLessEqual, &&Op_mJumpNotEqual, &&Op_mJumpGreater,
        &&Op_mJumpLess
    };
    static_assert(std::size(Operations) == mJumpLess + 1);
    const TMicro* Ip;
#define NEXT_OPERATION      \
  do {                      \
    Ip = &Code[Pc++];       \
    goto* Operations[Ip->Op]; \
  } while (false)
    NEXT_OPERATION;
    Op_mAdd:
      if (!IntegerArithmetic(R[Ip->B], R[Ip->C], opAdd, R[Ip->A])) R[Ip->A] = R[Ip->B] + R[Ip->C];
      if (Ip->E) R[Ip->E - 1] = R[Ip->A];
      NEXT_OPERATION;
    Op_mSubtract:
      if (!IntegerArithmetic(R[Ip->B], R[Ip->C], opSubtract, R[Ip->A])) R[Ip->A] = R[Ip->B] - R[Ip->C];
      if (Ip->E) R[Ip->E - 1] = R[Ip->A];
      NEXT_OPERATION;
    Op_mMultiply:
      if (!IntegerArithmetic(R[Ip->B], R[Ip->C], opMultiply, R[Ip->A])) R[Ip->A] = R[Ip->B] * R[Ip->C];
      if (Ip->E) R[Ip->E - 1] = R[Ip->A];
      NEXT_OPERATION;
    Op_mIntDivide:
    Op_mModulus: {
      const Variant &X = R[Ip->B], &Y = R[Ip->C];
      if (VarType(X) == varInteger && VarType(Y) == varInteger) {
        const Int64 A = X.IntegerData(), B = Y.IntegerData();
        if (B != 0 && !(B == -1 && A == std::numeric_limits<Integer>::min())) {
          R[Ip->A] = Variant(Integer(Ip->Op == mIntDivide ? A / B : A % B));
          NEXT_OPERATION;
        }
      }
      R[Ip->A] = VarOp(X, Y, Ip->Op == mIntDivide ? opIntDivide : opModulus);
      NEXT_OPERATION;
    }
    Op_mDivide: R[Ip->A] = R[Ip->B] / R[Ip->C]; NEXT_OPERATION;
    Op_mShiftLeft: R[Ip->A] = R[Ip->B] << R[Ip->C]; NEXT_OPERATION;
    Op_mShiftRight: R[Ip->A] = R[Ip->B] >> R[Ip->C]; NEXT_OPERATION;
    Op_mOr: R[Ip->A] = R[Ip->B] | R[Ip->C]; NEXT_OPERATION;
    Op_mXor: R[Ip->A] = R[Ip->B] ^ R[Ip->C]; NEXT_OPERATION;
    Op_mAnd: R[Ip->A] = R[Ip->B] & R[Ip->C]; NEXT_OPERATION;
    Op_mGreaterEqual: R[Ip->A] = Bool[Ordered(R[Ip->B], R[Ip->C], opCmpGE)]; NEXT_OPERATION;
    Op_mEqual: R[Ip->A] = Bool[StrictEqual(R[Ip->B], R[Ip->C])]; NEXT_OPERATION;
    Op_mLessEqual: R[Ip->A] = Bool[Ordered(R[Ip->B], R[Ip->C], opCmpLE)]; NEXT_OPERATION;
    Op_mNotEqual: R[Ip->A] = Bool[!StrictEqual(R[Ip->B], R[Ip->C])]; NEXT_OPERATION;
    Op_mGreater: R[Ip->A] = Bool[Ordered(R[Ip->B], R[Ip->C], opCmpGT)]; NEXT_OPERATION;
    Op_mLess: R[Ip->A] = Bool[Ordered(R[Ip->B], R[Ip->C], opCmpLT)]; NEXT_OPERATION;
    Op_mNot: R[Ip->A] = ~R[Ip->A]; NEXT_OPERATION;
    Op_mNegate: R[Ip->A] = -R[Ip->A]; NEXT_OPERATION;
    Op_mJump: Pc = Ip->A; NEXT_OPERATION;
    Op_mJumpFalse:
      if (IsFalse(R[Ip->A])) Pc = Ip->B;
      NEXT_OPERATION;
    Op_mLoadConst: R[Ip->A] = K[Ip->B]; NEXT_OPERATION;
    Op_mStop: return;
    Op_mIncrement:
    Op_mIncrementJump:
      if (!IntegerArithmetic(R[Ip->A], One, opAdd, R[Ip->A])) R[Ip->A] = R[Ip->A] + One;
      if (Ip->Op == mIncrementJump) Pc = Ip->B;
      NEXT_OPERATION;
    Op_mDecrement:
    Op_mDecrementJump:
      if (!IntegerArithmetic(R[Ip->A], One, opSubtract, R[Ip->A])) R[Ip->A] = R[Ip->A] - One;
      if (Ip->Op == mDecrementJump) Pc = Ip->B;
      NEXT_OPERATION;
    Op_mIncrementTest:
    Op_mDecrementTest: {
      const bool Up = Ip->Op == mIncrementTest;
      Variant& V = R[Ip->A];
      const Variant& Limit = R[Ip->B];
      if (VarType(V) == varInteger && VarType(Limit) == varInteger) {
        const Int64 X = V.IntegerData() + (Up ? 1 : -1);
        if (X == Int64(Integer(X))) {  // the usual Integer loop
          StoreInteger(V, varInteger, X);
          Pc = (Up ? X <= Limit.IntegerData() : X >= Limit.IntegerData()) ? Ip->D + 1 : Code[Ip->D].D;
          NEXT_OPERATION;
        }
      }
      if (!IntegerArithmetic(V, One, Up ? opAdd : opSubtract, V)) V = Up ? V + One : V - One;
      Pc = Ordered(V, Limit, Up ? opCmpLE : opCmpGE) ? Ip->D + 1 : Code[Ip->D].D;
      NEXT_OPERATION;
    }
    Op_mCallNative: CallNative(*Ip); NEXT_OPERATION;
    Op_mSetInstance: FInstance = HandleObject(Ip->A); NEXT_OPERATION;
    Op_mGetHostVar: R[Ip->C] = GetDynaVar(Integer(Ip->B), Integer(Ip->A)); NEXT_OPERATION;
    Op_mSetHostVar: SetDynaVar(Integer(Ip->B), Integer(Ip->A), R[Ip->C]); NEXT_OPERATION;
    Op_mInstanceFromVar: FInstance = VarToObj(R[Ip->A]); NEXT_OPERATION;
    Op_mMove: R[Ip->A] = R[Ip->B]; NEXT_OPERATION;
    Op_mCall:
      if (FDepth >= kReturnStackSize) StackOverflow();
      FReturnStack[FDepth++] = Pc;
      Pc = Ip->A;
      NEXT_OPERATION;
    Op_mCallProcedure: {
      if (FActive[Ip->B] == 0 && FCallDepth < kReturnStackSize) {  // not recursive: nothing to save
        ++FActive[Ip->B];
        FCalls[FCallDepth++] = {Ip->B, -1, 0};
      } else {
        SaveFrame(Ip->B, Ip->E);
      }
      const std::uint32_t* Bind = FSlotLists.data() + Ip->C;
      for (std::uint32_t I = 0; I < Ip->D; ++I, Bind += 2) R[Bind[0]] = R[Bind[1]];
      if (FDepth >= kReturnStackSize) StackOverflow();
      FReturnStack[FDepth++] = Pc;
      Pc = Ip->A;
      NEXT_OPERATION;
    }
    Op_mReturn:
      if (FDepth == FRunBase) return;
      Pc = FReturnStack[--FDepth];
      NEXT_OPERATION;
    Op_mNewList: R[Ip->A] = VarArrayCreate({0, Integer(Ip->B)}, varVariant); NEXT_OPERATION;
    Op_mListPut: VarArrayPut(R[Ip->C], R[Ip->B], {Integer(Ip->A)}); NEXT_OPERATION;
    Op_mSaveFrame: SaveFrame(Ip->A, Ip->B); NEXT_OPERATION;
    Op_mRestoreFrame:
      if (FCallDepth > 0 && FCalls[FCallDepth - 1].Label == Ip->A && (Ip->D || FCalls[FCallDepth - 1].Saved < 0)) {
        const std::uint32_t* Transfer = FSlotLists.data() + Ip->B;
        for (std::uint32_t I = 0; I < Ip->C; ++I, Transfer += 2) R[Transfer[0]] = R[Transfer[1]];
        const TCallRecord& Rec = FCalls[FCallDepth - 1];
        if (Rec.Saved >= 0) RestoreSaved(Rec);
        --FActive[Ip->A];
        --FCallDepth;
      } else {
        RestoreFrame(Ip->A, FSlotLists.data() + Ip->B, Ip->C);
      }
      NEXT_OPERATION;
    Op_mJumpGreaterEqual:
      if (!Ordered(R[Ip->B], R[Ip->C], opCmpGE)) Pc = Ip->D;
      NEXT_OPERATION;
    Op_mJumpEqual:
      if (!(StrictEqual(R[Ip->B], R[Ip->C]))) Pc = Ip->D;
      NEXT_OPERATION;
    Op_mJumpLessEqual:
      if (!Ordered(R[Ip->B], R[Ip->C], opCmpLE)) Pc = Ip->D;
      NEXT_OPERATION;
    Op_mJumpNotEqual:
      if (!(!StrictEqual(R[Ip->B], R[Ip->C]))) Pc = Ip->D;
      NEXT_OPERATION;
    Op_mJumpGreater:
      if (!Ordered(R[Ip->B], R[Ip->C], opCmpGT)) Pc = Ip->D;
      NEXT_OPERATION;
    Op_mJumpLess:
      if (!Ordered(R[Ip->B], R[Ip->C], opCmpLT)) Pc = Ip->D;
      NEXT_OPERATION;
#undef NEXT_OPERATION
  } catch (...) {
    const TMicro& M = Code[Pc - 1];
    FErrorIndex = Integer(FImageIndex[Pc - 1]);
    // An operation fused with the MOV before it (B differs from A) leaves that copy made, as the two
    // instructions would have.
    const bool Fused = (M.Op <= mLess && M.Op != mNot) || (M.Op >= mJumpGreaterEqual && M.Op <= mJumpLess);
    if (Fused && M.B != M.A) R[M.A] = R[M.B];
    throw;
  }
}

void TBinProg::UnwindCalls(size_t Depth) noexcept
{
  while (FCallDepth > Depth) {
    const TCallRecord Rec = FCalls[--FCallDepth];
    if (Rec.Saved >= 0) RestoreSaved(Rec);
    --FActive[Rec.Label];
  }
}

void TBinProg::EnterProcedure(Integer Label)
{
  LabelIndex(Label);
  SaveFrame(std::uint32_t(Label), FWholeFrame[size_t(Label)]);
}

void TBinProg::LeaveProcedure(Integer Label)
{
  LabelIndex(Label);
  RestoreFrame(std::uint32_t(Label), nullptr, 0);
}
