/*
 * Serves and takes back raw byte ranges from malloc'd chunks, with the records about them kept in
 * a separately allocated area. A request goes to the first free range large enough, in order of
 * block creation, and to a new block when none fits. A returned range is blanked, attached to a
 * free neighbour or put in a free-range record, and then merged with whatever it touches. The
 * functions share one file-level pool, and its null first block means that no pool exists yet.
 * Records never move or return singly, so pointers between them hold until the whole pool is
 * released.
 */
#include "access/pool.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "access/logon.h"

namespace kepla::access {

namespace {

// The records that the bookkeeping area can be charged for: one block
// record at its start, then as many 20-byte block records or 10-byte
// free-range records as fit in the rest.
constexpr std::size_t kMaxBlockRecords = kBookkeepingSize / kBlockRecordSize;
// With the sizes in pool.h this gives 102 block records and 202 free-range records. The byte
// budget runs out no later than either array, so the record makers need no index test as long as
// room was checked first.
constexpr std::size_t kMaxFreeRangeRecords =
    (kBookkeepingSize - kBlockRecordSize) / kFreeRangeRecordSize;

// The bookkeeping area of the first chunk: the native records and the bytes
// charged for them.
struct Bookkeeping {
  std::array<PoolBlock, kMaxBlockRecords> blocks{};
  std::array<FreeRange, kMaxFreeRangeRecords> ranges{};
  std::size_t blocks_used = 0;
  std::size_t ranges_used = 0;
  std::size_t bytes_used = 0;
};

struct Pool {
  std::unique_ptr<Bookkeeping> bookkeeping;
  PoolBlock* first_block = nullptr;
  PoolBlock* last_block = nullptr;
  std::size_t requests = 0;       // pool_get calls counted for the test hook
  std::size_t fail_nth = 0;       // 0: no injected failure
  bool fail_repeat = false;
};

Pool pool;

std::size_t round_up(std::size_t n, std::size_t unit) {
  return (n + unit - 1) / unit * unit;
}

// Must be asked before a record is made on an existing pool, because new_block_record and
// new_range_record charge without checking.
bool room_for(std::size_t bytes) {
  return pool.bookkeeping->bytes_used + bytes <= kBookkeepingSize;
}

PoolBlock* new_block_record() {
  Bookkeeping& area = *pool.bookkeeping;
  area.bytes_used += kBlockRecordSize;
  PoolBlock* block = &area.blocks[area.blocks_used++];
  *block = PoolBlock{};
  return block;
}

// Appends to the block's chain, so the chain follows the order of record creation, not of
// addresses.
FreeRange* new_range_record(PoolBlock* block) {
  Bookkeeping& area = *pool.bookkeeping;
  area.bytes_used += kFreeRangeRecordSize;
  FreeRange* range = &area.ranges[area.ranges_used++];
  *range = FreeRange{};
  if (block->last_free) {
    block->last_free->next = range;
  } else {
    block->first_free = range;
  }
  block->last_free = range;
  return range;
}

bool injected_failure() {
  ++pool.requests;
  if (pool.fail_nth == 0) return false;
  if (pool.fail_repeat) return pool.requests % pool.fail_nth == 0;
  if (pool.requests == pool.fail_nth) {
    // A single failure switches itself off here, so later requests succeed again.
    pool.fail_nth = 0;
    return true;
  }
  return false;
}

void link_block(PoolBlock* block) {
  if (pool.last_block) {
    pool.last_block->next = block;
  } else {
    pool.first_block = block;
  }
  pool.last_block = block;
}

// A new block with a data area of data_size bytes whose start serves n
// bytes; its records are charged only once the system has given the chunk.
std::uint8_t* serve_from_new_block(std::size_t data_size, std::size_t n) {
  auto* data = static_cast<std::uint8_t*>(std::malloc(data_size));
  if (!data) return nullptr;
  PoolBlock* block = new_block_record();
  block->data = data;
  block->size = data_size;
  block->available = data_size - n;
  // A request that fills the block exactly gets no range record; pool_put makes one when those
  // bytes come back.
  if (block->available != 0) {
    FreeRange* range = new_range_record(block);
    range->address = data + n;
    range->size = block->available;
  }
  link_block(block);
  return data;
}

std::uint8_t* first_chunk(std::size_t n) {
  std::size_t chunk = n <= kFirstChunkSize ? kFirstChunkSize : round_up(n, kFirstChunkRounding);
  // The bookkeeping share may leave too little for the request. For n = 7000 the chunk is 8192,
  // which leaves 6144, so it grows to 10240 and the data area becomes 8192.
  if (chunk - kBookkeepingSize < n) chunk += kBookkeepingSize;
  pool.bookkeeping = std::make_unique<Bookkeeping>();
  std::uint8_t* data = serve_from_new_block(chunk - kBookkeepingSize, n);
  // Dropping the bookkeeping restores the state with no pool, and the next request starts again
  // from here.
  if (!data) pool.bookkeeping.reset();
  return data;
}

std::uint8_t* first_fit(std::size_t n) {
  for (PoolBlock* block = pool.first_block; block; block = block->next) {
    // A quick rejection only: available sums all free ranges, so a block that passes may still be
    // too fragmented to serve n.
    if (block->available < n) continue;
    for (FreeRange* range = block->first_free; range; range = range->next) {
      if (range->size < n) continue;
      std::uint8_t* address = range->address;
      range->address += n;
      range->size -= n;
      // A used-up record stays in the chain as an empty one, which pool_put can fill again at no
      // charge.
      if (range->size == 0) range->address = nullptr;
      block->available -= n;
      return address;
    }
  }
  return nullptr;
}

std::uint8_t* added_block(std::size_t n) {
  std::size_t chunk = n <= kChunkSize ? kChunkSize : round_up(n, kChunkRounding);
  // The range record is charged only if bytes are left over: n = 1000 in a 1024-byte chunk needs
  // 30 bytes of bookkeeping, n = 1024 needs 20.
  std::size_t records = kBlockRecordSize + (chunk != n ? kFreeRangeRecordSize : 0);
  if (!room_for(records)) return nullptr;
  return serve_from_new_block(chunk, n);
}

PoolBlock* block_containing(const std::uint8_t* address) {
  for (PoolBlock* block = pool.first_block; block; block = block->next) {
    if (address >= block->data && address <= block->data + block->size) return block;
  }
  return nullptr;
}

bool overlaps_free_range(const PoolBlock* block, const std::uint8_t* address, std::size_t n) {
  for (const FreeRange* range = block->first_free; range; range = range->next) {
    if (range->size == 0) continue;
    // Both ranges are half-open, so ranges that merely touch do not overlap. Giving back bytes
    // that are already free is caught here.
    if (address < range->address + range->size && range->address < address + n) return true;
  }
  return false;
}

// Join adjacent free ranges of the block until no two touch.
void merge(PoolBlock* block) {
  bool merged = true;
  // Each join enlarges one range, which may now touch another, so the search restarts from the
  // chain's head. Every pass that joins empties one record, so the loop ends.
  while (merged) {
    merged = false;
    for (FreeRange* absorbing = block->first_free; absorbing && !merged;
         absorbing = absorbing->next) {
      if (absorbing->size == 0) continue;
      for (FreeRange* other = block->first_free; other; other = other->next) {
        if (other == absorbing || other->size == 0) continue;
        if (other->address + other->size == absorbing->address) {
          absorbing->address = other->address;
        } else if (absorbing->address + absorbing->size != other->address) {
          continue;
        }
        absorbing->size += other->size;
        other->address = nullptr;
        other->size = 0;
        merged = true;
        break;
      }
    }
  }
}

// Runs after merge, when the one remaining range may sit in any record of the chain. It is moved
// to the first record and the others become empty for re-use.
void reset_if_unused(PoolBlock* block) {
  if (block->available != block->size || !block->first_free) return;
  block->first_free->address = block->data;
  block->first_free->size = block->size;
  for (FreeRange* range = block->first_free->next; range; range = range->next) {
    range->address = nullptr;
    range->size = 0;
  }
}

}  // namespace

std::uint8_t* pool_get(std::size_t n) {
  // The injection test comes first so that a request for 0 bytes is counted too.
  if (injected_failure() || n == 0) return nullptr;
  std::uint8_t* address = nullptr;
  if (!pool.first_block) {
    address = first_chunk(n);
  } else {
    address = first_fit(n);
    if (!address) address = added_block(n);
  }
  if (address) *address = ' ';
  return address;
}

void pool_put(std::uint8_t* address, std::size_t n) {
  if (n == 0) return;
  PoolBlock* block = address ? block_containing(address) : nullptr;
  // The size test comes before the overlap test and keeps address + n inside the block.
  if (!block || n > static_cast<std::size_t>(block->data + block->size - address) ||
      overlaps_free_range(block, address, n)) {
    record_own_error(kFreeError);
    return;
  }
  // The whole range is blanked, not only its first byte: freed blocks held
  // statement texts, and a GRANT's password must not linger in free memory.
  std::memset(address, ' ', n);
  FreeRange* neighbour = nullptr;
  // A range ending at address is preferred. If the one behind is free as well, merge joins it:
  // with 0-99 and 200-299 free, returning 100-199 gives 0-199 here and 0-299 after merge.
  for (FreeRange* range = block->first_free; range && !neighbour; range = range->next) {
    if (range->size != 0 && range->address + range->size == address) {
      neighbour = range;
      range->size += n;
    }
  }
  for (FreeRange* range = block->first_free; range && !neighbour; range = range->next) {
    if (range->size != 0 && range->address == address + n) {
      neighbour = range;
      range->address = address;
      range->size += n;
    }
  }
  if (!neighbour) {
    for (FreeRange* range = block->first_free; range && !neighbour; range = range->next) {
      if (range->size == 0) neighbour = range;
    }
    if (!neighbour) {
      // This return comes before available is raised, so the bytes still count as handed out.
      if (!room_for(kFreeRangeRecordSize)) {
        record_own_error(kFreeError);
        return;
      }
      neighbour = new_range_record(block);
    }
    neighbour->address = address;
    neighbour->size = n;
  }
  block->available += n;
  merge(block);
  reset_if_unused(block);
}

void pool_release_all() {
  if (!pool.first_block) return;
  // Chunks are wiped before they go back to the system, for the same reason.
  for (PoolBlock* block = pool.first_block->next; block; block = block->next) {
    explicit_bzero(block->data, block->size);
    std::free(block->data);
  }
  explicit_bzero(pool.first_block->data, pool.first_block->size);
  std::free(pool.first_block->data);
  pool.bookkeeping.reset();
  pool.first_block = nullptr;
  pool.last_block = nullptr;
}

// The records reached from here change with later pool calls and are gone after pool_release_all.
const PoolBlock* pool_first_block() { return pool.first_block; }

std::size_t pool_bookkeeping_used() {
  return pool.bookkeeping ? pool.bookkeeping->bytes_used : 0;
}

std::size_t pool_bytes_in_use() {
  std::size_t used = 0;
  for (const PoolBlock* block = pool.first_block; block; block = block->next) {
    used += block->size - block->available;
  }
  return used;
}

std::size_t pool_requests() { return pool.requests; }

void pool_inject_failure(std::size_t nth, bool repeat) {
  // Counting restarts at zero, so nth is relative to this call: nth 3 with repeat fails requests
  // 3, 6, 9 and so on.
  pool.requests = 0;
  pool.fail_nth = nth;
  pool.fail_repeat = repeat;
}

}  // namespace kepla::access
