#pragma once
// The bytecode machine: executes a program image over Variant slots, calling natives through the native
// registry and host variables through their sources. TBinProg is both the loaded program and the machine
// state; variables keep their values from run to run. Portable.
#include <memory>
#include <vector>

#include "platform/classes/Forward.h"
#include "script/CodeGen.h"
#include "script/NativeRegistry.h"

class TBinProg {
public:
  // Reads (and checks) the image at Stream's position. Every slot starts as Integer 0.
  explicit TBinProg(TStream& Stream);
  explicit TBinProg(TProgramCode Program);
  ~TBinProg();
  TBinProg(const TBinProg&) = delete;
  TBinProg& operator=(const TBinProg&) = delete;

  // Runs from instruction StartIndex until the main block stops or the procedure entered there returns.
  // A run started while another is under way (a native that runs script code, an event during a modal
  // dialog) keeps its own position and call depth: the outer run goes on where it was, also when the inner
  // one raised. Exceptions of Variant operations and natives leave the run at once.
  void RunFromLabel(Integer StartIndex);
  void Run() { RunFromLabel(0); }

  // Entering a procedure from outside (the event bridge): EnterProcedure before its parameters are set,
  // LeaveProcedure after they were read back, also when the run raised. When the procedure is already
  // active (an event fired inside it), its slots are saved by the first and restored by the second.
  void EnterProcedure(Integer Label);
  void LeaveProcedure(Integer Label);

  Integer LabelCount() const noexcept { return Integer(FLabels.size()); }
  // The instruction index of Label; EListError outside the label table.
  Integer LabelIndex(Integer Label) const;
  // Variable slot Slot; EListError outside 0..kSlotCount-1.
  Variant& Vars(Integer Slot);
  TObject* CurrentInstance() const noexcept { return FInstance; }
  // The instruction that raised the exception leaving the last run (-1 when none did, or it raised before
  // its first instruction).
  Integer ErrorIndex() const noexcept { return FErrorIndex; }
  const TProgramCode& Program() const noexcept { return FProgram; }

private:
  // The program as the loop runs it: three-address operations with their labels resolved to positions,
  // their carriers moved into side tables, and the compiler's common sequences (a comparison with its
  // conditional jump, a call with its parameter bindings, an increment with the loop's jump back) fused.
  struct TMicro {
    std::uint32_t Op, A, B, C, D, E;
  };
  // The slots of a procedure's activation: its parameters and result (HeadCount from HeadFirst), and its
  // body's from BodyFirst: locals and nested routines, then from TempFirst up to TempEnd its temporaries.
  struct TFrame {
    std::uint32_t HeadFirst = 0, HeadCount = 0, BodyFirst = 0, TempFirst = 0, TempEnd = 0;
  };
  // A native as the program calls it, copied from the registry when the program is loaded.
  struct TNative {
    TNativeProc Entry;
    std::uint32_t Count;  // parameters
    bool HasVar;          // some parameter is a var parameter
    std::uint32_t Index;  // in the registry
  };
  struct TCallRecord {
    std::uint32_t Label;
    std::int64_t Saved;  // where its saved slots start in FSaved, -1 when the call was not recursive
    std::uint32_t List;  // the slots saved, in FSaveLists
  };
  // The slots a call saves when it is recursive, at First in FSlotLists.
  struct TSaveList {
    std::uint32_t First, Count;
  };

  void Load();
  void Translate();
  std::uint32_t LiveAcrossCall(std::uint32_t Label, std::uint32_t LiveTemps, size_t Restore);
  void Execute(std::uint32_t Pc);
  void CallNative(const TMicro& M);
  TNativeArgs& NewArgumentArea();
  void SaveFrame(std::uint32_t Label, std::uint32_t List);
  void RestoreFrame(std::uint32_t Label, const std::uint32_t* Transfers, std::uint32_t Count);
  void RestoreSaved(const TCallRecord& Rec) noexcept;
  void ReleaseSaved() noexcept;
  void UnwindCalls(size_t Depth) noexcept;
  [[noreturn]] void StackOverflow() const;

  TProgramCode FProgram;
  std::vector<TMicro> FMicro;                // the translated code, ending in a Stop
  std::vector<std::uint32_t> FMicroAt;       // per instruction of the image: its operation, or none
  std::vector<std::uint32_t> FImageIndex;    // per operation: the image instruction it came from
  std::vector<std::uint32_t> FSlotLists;     // argument slots, bindings and transfers of the operations
  std::vector<TNative> FNatives;             // the natives the operations call
  std::vector<std::uint32_t> FLabels;        // instruction index of each label
  std::vector<TFrame> FFrames;               // per label: the slots of the procedure at it
  std::vector<TSaveList> FSaveLists;         // per saving call: the slots it saves
  std::vector<std::uint32_t> FWholeFrame;    // per label: its list of every slot of the procedure
  std::vector<Integer> FActive;              // per label: activations of that procedure under way
  std::unique_ptr<Variant[]> FVars;  // the slots, then the constants, which operations read in place
  std::vector<std::unique_ptr<TNativeArgs>> FArgs;  // one argument area per depth of native calls
  size_t FNativeDepth = 0;
  std::vector<std::uint32_t> FReturnStack;
  std::uint32_t FDepth = 0;    // entries on the return stack
  std::uint32_t FRunBase = 0;  // the depth at which the current run started
  std::vector<TCallRecord> FCalls;  // kReturnStackSize records, FCallDepth of them in use
  size_t FCallDepth = 0;
  std::vector<Variant> FSaved;  // slots of outer activations of recursive procedures, up to FSavedTop
  size_t FSavedTop = 0;
  size_t FSavedHigh = 0;        // how much of FSaved holds values
  std::vector<Variant> FTransfer;  // values moved out of a returning activation
  TObject* FInstance = nullptr;
  Integer FErrorIndex = -1;
  Variant FBooleans[2];  // False, True
};
