// Small blocks: each block is whole, aligned and apart from every other one live, a freed block is handed out
// again, and threads allocating and freeing at once never get the same block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/rtl/SmallBlocks.h"

namespace {

TEST(SmallBlocks, BlocksOfEverySizeAreAlignedAndApart)
{
  struct TLive {
    unsigned char* Block;
    std::size_t Size;
    unsigned char Mark;
  };
  std::vector<TLive> Live;
  const std::size_t Sizes[] = {1, 8, 15, 16, 17, 40, 64, 100, 255, 256, 257, 1000};
  for (int Round = 0; Round < 300; ++Round)
    for (std::size_t Size : Sizes) {
      auto* Block = static_cast<unsigned char*>(SmallBlocks::Allocate(Size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Block) % SmallBlocks::Granule, 0u) << Size;
      auto Mark = static_cast<unsigned char>(Live.size() * 7 + 1);
      std::memset(Block, Mark, Size);
      Live.push_back({Block, Size, Mark});
    }
  // A block overlapping another would have had part of it written over.
  for (const TLive& L : Live)
    for (std::size_t I = 0; I < L.Size; ++I) ASSERT_EQ(L.Block[I], L.Mark) << L.Size;
  for (const TLive& L : Live) SmallBlocks::Free(L.Block, L.Size);
}

TEST(SmallBlocks, AFreedBlockIsUsedAgain)
{
  for (std::size_t Size : {24u, 48u, 200u}) {
    void* First = SmallBlocks::Allocate(Size);
    SmallBlocks::Free(First, Size);
    void* Second = SmallBlocks::Allocate(Size);
    EXPECT_EQ(Second, First) << Size;
    SmallBlocks::Free(Second, Size);
  }
  SmallBlocks::Free(nullptr, 40);
}

TEST(SmallBlocks, ThreadsNeverShareABlock)
{
  auto Work = [](unsigned char Id, bool* Failed) {
    std::vector<unsigned char*> Mine;
    for (int I = 0; I < 20000; ++I) {
      auto* Block = static_cast<unsigned char*>(SmallBlocks::Allocate(40));
      std::memset(Block, Id, 40);
      Mine.push_back(Block);
      if (I % 3 == 2) {  // free some on the way, so the freed lists are busy too
        unsigned char* Old = Mine[Mine.size() / 2];
        for (int J = 0; J < 40; ++J)
          if (Old[J] != Id) *Failed = true;
        SmallBlocks::Free(Old, 40);
        Mine.erase(Mine.begin() + std::ptrdiff_t(Mine.size() / 2));
      }
    }
    for (unsigned char* Block : Mine) {
      for (int J = 0; J < 40; ++J)
        if (Block[J] != Id) *Failed = true;
      SmallBlocks::Free(Block, 40);
    }
  };
  bool Failed[4] = {};
  std::vector<std::thread> Threads;
  for (unsigned char Id = 0; Id < 4; ++Id) Threads.emplace_back(Work, static_cast<unsigned char>(Id + 1), &Failed[Id]);
  for (std::thread& T : Threads) T.join();
  for (bool F : Failed) EXPECT_FALSE(F);
}

}  // namespace
