#pragma once
// A rollback or a "finally" for a block: TScopeExit runs its action when the block is left, by a return,
// the end of the block or an exception, unless Dismiss was called first.
//   TScopeExit Undo([&] { EnableAlign(); });   // always: a finally
//   TScopeExit Undo([&] { FCount = Old; }); ...; Undo.Dismiss();   // only on failure: a rollback
// An action that raises while the block is left normally raises from here as the block's own statement
// would; while an exception is travelling, the action's own error is dropped so the first one goes on.
// TFlagScope sets a flag for a block and puts its old value back however the block is left.
// Portable.
#include <exception>
#include <utility>

template <class F>
class TScopeExit {
public:
  explicit TScopeExit(F Action) : FAction(std::move(Action)), FExceptions(std::uncaught_exceptions()) {}
  ~TScopeExit() noexcept(false)
  {
    if (!FActive) return;
    if (std::uncaught_exceptions() == FExceptions) {
      FAction();
      return;
    }
    try {
      FAction();
    } catch (...) {
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

  // The block succeeded: the action does not run.
  void Dismiss() noexcept { FActive = false; }

private:
  F FAction;
  int FExceptions;
  bool FActive = true;
};

// A flag set for the life of the object and put back on every exit.
class TFlagScope {
public:
  TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FOld(Flag) { Flag = Value; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FOld;
};
