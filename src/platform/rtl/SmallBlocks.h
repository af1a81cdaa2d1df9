#pragma once
// Small blocks of a few fixed sizes, kept for reuse. For the small objects a program keeps alive by the
// hundred thousand (the texts of string Variants, a data set's cached rows): Wine's heap takes about a
// microsecond for each block it must find room for, while these come from 64 KB chunks. A freed block goes
// back to its size's list; the chunks stay for the next blocks. Safe to use from several threads.
#include <cstddef>

namespace SmallBlocks {
inline constexpr std::size_t Granule = 16;     // sizes are rounded up to this; blocks are aligned to it
inline constexpr std::size_t LargestSize = 256;  // larger requests go to the heap
void* Allocate(std::size_t Size);
void Free(void* Block, std::size_t Size) noexcept;  // Size as given to Allocate
}  // namespace SmallBlocks

// For a class whose objects should come from these blocks: CORVANE_SMALL_BLOCKS inside its definition.
#define CORVANE_SMALL_BLOCKS                                                                             \
  static void* operator new(std::size_t Size) { return SmallBlocks::Allocate(Size); }                   \
  static void operator delete(void* Block, std::size_t Size) noexcept { SmallBlocks::Free(Block, Size); }

namespace SmallBlocks {
// A standard allocator over these blocks, for a container whose buffer is small and kept long.
template <class T>
struct TAllocator {
  using value_type = T;
  TAllocator() noexcept = default;
  template <class U>
  TAllocator(const TAllocator<U>&) noexcept {}
  T* allocate(std::size_t N) { return static_cast<T*>(Allocate(N * sizeof(T))); }
  void deallocate(T* Block, std::size_t N) noexcept { Free(Block, N * sizeof(T)); }
  template <class U>
  friend bool operator==(const TAllocator&, const TAllocator<U>&) noexcept { return true; }
};
}  // namespace SmallBlocks
