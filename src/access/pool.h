// The memory pool of the access layer: every logon, cursor, column and bind
// record, every Oracle area and buffer, and every short-lived copy the layer
// makes comes from here.
//
// The pool takes large chunks from the system and hands out blocks of
// exactly the requested size, without headers; callers give a block back
// with the size they took it with. The first chunk (8192 bytes, or more for
// a bigger first request) reserves 2048 bytes of bookkeeping: the first
// block record (20 bytes) and, in order of need, every later block record
// (20 bytes) and free-range record (10 bytes) are charged against it, and a
// full bookkeeping area refuses new ones. Later chunks are 1024 bytes, or
// the request rounded up to 512, so a big request gets a block of its own.
// Free neighbours are merged, a block with nothing handed out is reset to
// one free range, and the whole pool goes back to the system at once with
// pool_release_all (when the last logon ends).
//
// Sizes are size_t: a list of any length that fits in memory can be held.
// The pool does not know what its blocks hold; it is single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kepla::access {

inline constexpr std::size_t kFirstChunkSize = 8192;
inline constexpr std::size_t kBookkeepingSize = 2048;
inline constexpr std::size_t kChunkSize = 1024;
inline constexpr std::size_t kFirstChunkRounding = 1024;
inline constexpr std::size_t kChunkRounding = 512;
inline constexpr std::size_t kBlockRecordSize = 20;
inline constexpr std::size_t kFreeRangeRecordSize = 10;

// A free range inside a block's data area. An empty record (address null,
// size 0) stays in its block's chain and is re-used before a new one is
// charged to the bookkeeping area.
struct FreeRange {
  std::uint8_t* address = nullptr;
  std::size_t size = 0;
  FreeRange* next = nullptr;
};

// One chunk obtained from the system, in order of creation.
struct PoolBlock {
  std::uint8_t* data = nullptr;  // the data area
  std::size_t size = 0;          // bytes of the data area
  std::size_t available = 0;     // bytes not handed out
  FreeRange* first_free = nullptr;
  FreeRange* last_free = nullptr;
  PoolBlock* next = nullptr;
};

// n bytes (n >= 1), their first byte set to a space; null when no memory
// can be had (the system refuses a chunk, the bookkeeping area is full, an
// injected failure, or n is 0). A refused request changes nothing.
std::uint8_t* pool_get(std::size_t n);

// Give back the n bytes at address, as taken with pool_get(n); they all
// become spaces (no freed text lingers). n 0 gives back nothing. An address outside every block, a range that runs
// past its block or overlaps free memory, or a free-range record that the
// full bookkeeping area cannot supply records -104 (record_own_error); the
// pool's accounting is then unchanged.
void pool_put(std::uint8_t* address, std::size_t n);

// Wipe every chunk and give it back to the system; the pool is empty afterwards and the
// next pool_get starts a new first chunk. Every block handed out is invalid.
void pool_release_all();

// Inspection, for the reports and the tests.
const PoolBlock* pool_first_block();
std::size_t pool_bookkeeping_used();  // bytes charged, first block record included
std::size_t pool_bytes_in_use();      // sum over blocks of size - available
std::size_t pool_requests();          // pool_get calls since the last pool_inject_failure

// Test hook: with nth >= 1 the nth pool_get from now fails as if the system
// refused memory; with repeat, every nth request from now on fails. nth 0
// switches injection off. Requests are counted whether or not they fail.
void pool_inject_failure(std::size_t nth, bool repeat = false);

}  // namespace kepla::access
