// The rollback guard: it runs when the block is left by any road unless dismissed; an error of its own
// travels from a block left normally, and gives way to the error already travelling.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/rtl/ScopeExit.h"

namespace {

TEST(ScopeExit, RunsOnEveryExitUnlessDismissed)
{
  std::vector<int> Ran;
  auto Block = [&](int Id, bool Raise, bool Dismiss) {
    TScopeExit Undo([&] { Ran.push_back(Id); });
    if (Raise) throw std::runtime_error("raised");
    if (Dismiss) Undo.Dismiss();
  };
  Block(1, false, false);
  EXPECT_THROW(Block(2, true, false), std::runtime_error);
  Block(3, false, true);
  EXPECT_EQ(Ran, (std::vector<int>{1, 2}));
}

TEST(ScopeExit, TheFirstErrorWins)
{
  auto LeftNormally = [] { TScopeExit Undo([] { throw std::logic_error("undo"); }); };
  EXPECT_THROW(LeftNormally(), std::logic_error);
  auto LeftByAnError = [] {
    TScopeExit Undo([] { throw std::logic_error("undo"); });
    throw std::runtime_error("first");
  };
  EXPECT_THROW(LeftByAnError(), std::runtime_error);
}

}  // namespace
