#include "platform/rtl/SmallBlocks.h"

#include <atomic>
#include <new>
#include <thread>

namespace SmallBlocks {
namespace {
constexpr std::size_t ChunkSize = 64 * 1024;
constexpr std::size_t ClassCount = LargestSize / Granule;

struct TFreeBlock {
  TFreeBlock* Next;
};

// One size's blocks: those freed, and what is left of the chunk being cut.
struct TSizeClass {
  std::atomic_flag Lock = ATOMIC_FLAG_INIT;
  TFreeBlock* Free = nullptr;
  char* Next = nullptr;
  char* End = nullptr;
};

TSizeClass Classes[ClassCount];

class TLockGuard {
public:
  explicit TLockGuard(std::atomic_flag& Flag) : FFlag(Flag)
  {
    while (FFlag.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~TLockGuard()
  {
    FFlag.clear(std::memory_order_release);
  }
  TLockGuard(const TLockGuard&) = delete;
  TLockGuard& operator=(const TLockGuard&) = delete;

private:
  std::atomic_flag& FFlag;
};

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= Granule);

std::size_t ClassOf(std::size_t Size) { return Size == 0 ? 0 : (Size - 1) / Granule; }
}  // namespace

void* Allocate(std::size_t Size)
{
  if (Size > LargestSize) return ::operator new(Size);
  std::size_t Index = ClassOf(Size);
  std::size_t Rounded = (Index + 1) * Granule;
  TSizeClass& C = Classes[Index];
  TLockGuard Guard(C.Lock);
  if (TFreeBlock* Block = C.Free) {
    C.Free = Block->Next;
    return Block;
  }
  if (std::size_t(C.End - C.Next) < Rounded) {
    // The chunk's unused end is too small for a block of this size: it is left unused.
    auto* Chunk = static_cast<char*>(::operator new(ChunkSize));  // aligned to at least Granule
    C.Next = Chunk;
    C.End = Chunk + ChunkSize;
  }
  void* Block = C.Next;
  C.Next += Rounded;
  return Block;
}

void Free(void* Block, std::size_t Size) noexcept
{
  if (!Block) return;
  if (Size > LargestSize) {
    ::operator delete(Block);
    return;
  }
  TSizeClass& C = Classes[ClassOf(Size)];
  TLockGuard Guard(C.Lock);
  auto* Freed = static_cast<TFreeBlock*>(Block);
  Freed->Next = C.Free;
  C.Free = Freed;
}
}  // namespace SmallBlocks
