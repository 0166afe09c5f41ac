/*
 * Checks the memory pool by its results and by its internal records. pool_get serves a request
 * from the first free range that is large enough, or adds a block when none is; pool_put returns a
 * range, joins it to its neighbours and resets a block that is wholly free. Blocks and free ranges
 * are described by records charged to a bookkeeping area of fixed size, so tests compare that
 * charge as well as the bytes. The caller must pass the size again when giving memory back. The
 * pool is shared state, and the fixture empties it around each test.
 */
#include "access/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "access_fixture.h"

namespace kepla::access {
namespace {

using testing::AccessTest;

// A copy of a free range's values, so that a list taken earlier does not follow later changes to
// the chain.
struct RangeView {
  const std::uint8_t* address;
  std::size_t size;
};

// Keeps chain order and includes empty records with size 0, so the length of the result counts
// records and not usable ranges.
std::vector<RangeView> ranges(const PoolBlock* block) {
  std::vector<RangeView> list;
  for (const FreeRange* r = block->first_free; r; r = r->next) list.push_back({r->address, r->size});
  return list;
}

std::size_t block_count() {
  std::size_t n = 0;
  for (const PoolBlock* b = pool_first_block(); b; b = b->next) ++n;
  return n;
}

// Both the pool and a pending injected failure would outlast a test. Clearing them before and
// after keeps either from reaching the next one.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_inject_failure(0);
    pool_release_all();
  }
  void TearDown() override {
    pool_inject_failure(0);
    pool_release_all();
  }
};

// A request, the data area the first chunk must then have, and the free range records left: 0 when
// the request takes the whole area, otherwise 1.
struct FirstChunkCase {
  std::size_t request;
  std::size_t data_size;
  std::size_t free_ranges;
};

// Inherits the clearing of PoolTest, without which a case would find the chunk of the previous one
// and not create a first chunk.
class PoolFirstChunkTest : public PoolTest,
                           public ::testing::WithParamInterface<FirstChunkCase> {};

TEST_P(PoolFirstChunkTest, FirstRequestSizesTheFirstChunk) {
  const FirstChunkCase& c = GetParam();
  std::uint8_t* p = pool_get(c.request);
  ASSERT_NE(p, nullptr);
  const PoolBlock* block = pool_first_block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->data, p);
  EXPECT_EQ(block->size, c.data_size);
  // For a request of 9000 the data area is 9216, which leaves 216 bytes in one range directly
  // behind the block handed out.
  EXPECT_EQ(block->available, c.data_size - c.request);
  EXPECT_EQ(block->next, nullptr);
  std::vector<RangeView> list = ranges(block);
  ASSERT_EQ(list.size(), c.free_ranges);
  if (c.free_ranges == 1) {
    EXPECT_EQ(list[0].address, p + c.request);
    EXPECT_EQ(list[0].size, c.data_size - c.request);
  }
  // A request that fills the area exactly is charged for the block record alone; a remainder costs
  // one free range record more.
  EXPECT_EQ(pool_bookkeeping_used(), kBlockRecordSize + c.free_ranges * kFreeRangeRecordSize);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PoolFirstChunkTest,
    ::testing::Values(FirstChunkCase{100, 6144, 1},      // chunk 8192
                      FirstChunkCase{1, 6144, 1},        // chunk 8192
                      FirstChunkCase{6144, 6144, 0},     // exactly the data area
                      FirstChunkCase{6145, 8192, 1},     // 8192 + 2048
                      FirstChunkCase{8192, 8192, 0},     // 8192 + 2048
                      FirstChunkCase{9000, 9216, 1},     // 9216 + 2048 = 11264
                      FirstChunkCase{10240, 10240, 0},   // 10240 + 2048
                      FirstChunkCase{100000, 100352, 1}));  // 98 x 1024 + 2048

// Later blocks follow another rule than the first chunk: at least 1024 bytes, then rounded up to a
// multiple of 512. So 1025 gives 1536, and 70000 gives 70144, which is 137 x 512.
struct LaterBlockCase {
  std::size_t request;
  std::size_t data_size;
};

class PoolLaterBlockTest : public PoolTest,
                           public ::testing::WithParamInterface<LaterBlockCase> {};

TEST_P(PoolLaterBlockTest, RequestThatNoBlockServesAddsARoundedBlock) {
  // With 6144 bytes taken nothing is free, so even a request for 1 byte has to add a block.
  ASSERT_NE(pool_get(6144), nullptr);  // fills the first chunk
  std::uint8_t* p = pool_get(GetParam().request);
  ASSERT_NE(p, nullptr);
  const PoolBlock* block = pool_first_block()->next;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->data, p);
  EXPECT_EQ(block->size, GetParam().data_size);
  EXPECT_EQ(block->available, GetParam().data_size - GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PoolLaterBlockTest,
                         ::testing::Values(LaterBlockCase{1, 1024}, LaterBlockCase{1024, 1024},
                                           LaterBlockCase{1025, 1536},
                                           LaterBlockCase{1536, 1536},
                                           LaterBlockCase{70000, 70144},
                                           LaterBlockCase{3000000, 3000320}));

TEST_F(PoolTest, FirstFitTakesTheFirstRangeLargeEnoughInChainOrder) {
  // The requests lie one behind the other: a at offset 0, the 50 bytes at 100, c at 150 and the
  // remainder from 350. The 50 bytes stay in use and keep the ranges of a and c from merging.
  std::uint8_t* a = pool_get(100);
  ASSERT_NE(pool_get(50), nullptr);
  std::uint8_t* c = pool_get(200);
  ASSERT_NE(pool_get(6144 - 350), nullptr);  // the rest: its record becomes empty
  pool_put(a, 100);  // re-uses the empty record
  pool_put(c, 200);  // a second record
  EXPECT_EQ(pool_get(150), c);  // a's range is too small
  EXPECT_EQ(pool_get(60), a);
  EXPECT_EQ(pool_get(40), a + 60);
  EXPECT_EQ(pool_get(50), c + 150);
  // The four requests use up both ranges exactly: 60 + 40 is a's 100, and 150 + 50 is c's 200.
  EXPECT_EQ(pool_first_block()->available, 0u);
}

TEST_F(PoolTest, NeighboursMergeAndAnUnusedBlockIsReset) {
  std::uint8_t* a = pool_get(100);
  std::uint8_t* b = pool_get(200);
  std::uint8_t* c = pool_get(300);
  const PoolBlock* block = pool_first_block();
  // b goes back first while a and c are in use. It touches no free range and needs a record of its
  // own, which a then extends downwards.
  pool_put(b, 200);
  pool_put(a, 100);
  std::vector<RangeView> list = ranges(block);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].address, a);  // A and B in one range
  EXPECT_EQ(list[1].size, 300u);
  EXPECT_EQ(block->available, 6144u - 300u);
  // Nothing is in use after this, so the first record must cover the whole data area again instead
  // of describing merged pieces.
  pool_put(c, 300);
  list = ranges(block);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].address, block->data);
  EXPECT_EQ(list[0].size, 6144u);
  EXPECT_EQ(list[1].address, nullptr);  // empty records stay in the chain
  EXPECT_EQ(list[1].size, 0u);
  EXPECT_EQ(block->available, block->size);
}

TEST_F(PoolTest, EmptyRecordsAreReusedBeforeNewOnesAreCharged) {
  std::uint8_t* a = pool_get(100);
  std::uint8_t* b = pool_get(100);
  std::uint8_t* c = pool_get(100);
  pool_put(a, 100);   // a record of its own
  pool_put(b, 100);   // joins a's range
  pool_put(c, 100);   // all free: reset, a's record empty
  std::size_t charged = pool_bookkeeping_used();
  // Giving x back first matters. It lies before y, touches no free range and so needs a record,
  // which must be the empty one. y then frees the whole block and empties that record again. A new
  // record for each round would raise the charge a thousand times.
  for (int round = 0; round < 1000; ++round) {
    std::uint8_t* x = pool_get(100);
    std::uint8_t* y = pool_get(100);
    pool_put(x, 100);
    pool_put(y, 100);
  }
  EXPECT_EQ(pool_bookkeeping_used(), charged);
}

TEST_F(PoolTest, EveryBlockHandedOutStartsWithASpace) {
  std::uint8_t* a = pool_get(40);
  std::memset(a, 'X', 40);
  pool_put(a, 40);
  std::memset(a, 'X', 40);  // the range is still pool memory, now free
  // The same size is served from the same place, so the old X bytes show what pool_get writes: a
  // space in the first byte, with the second left as it was. Callers cannot count on cleared
  // memory.
  std::uint8_t* again = pool_get(40);
  ASSERT_EQ(again, a);
  EXPECT_EQ(again[0], ' ');
  EXPECT_EQ(again[1], 'X');
}

TEST_F(PoolTest, FullBookkeepingRefusesABlockAndChangesNothing) {
  // Fills the first chunk without a remainder, so that its block record is the one charge before
  // the loop.
  ASSERT_NE(pool_get(6144), nullptr);
  // Each later block of exactly 1024 bytes needs a block record only.
  std::size_t added = 0;
  while (pool_get(1024)) ++added;
  // One block record is already taken by the first chunk. The rest of the area, divided by the
  // record size and rounded down, is the number of blocks that can follow.
  EXPECT_EQ(added, (kBookkeepingSize - kBlockRecordSize) / kBlockRecordSize);
  std::size_t blocks = block_count();
  std::size_t charged = pool_bookkeeping_used();
  std::size_t used = pool_bytes_in_use();
  // The refusal must come before anything is linked or charged, or the three comparisons below
  // would show a half-added block.
  EXPECT_EQ(pool_get(5000), nullptr);
  EXPECT_EQ(block_count(), blocks);
  EXPECT_EQ(pool_bookkeeping_used(), charged);
  EXPECT_EQ(pool_bytes_in_use(), used);
}

TEST_F(PoolTest, RealListsFitInBigBlocks) {
  // A 100,000-row fetch buffer of 30-byte slots, a 3,000-user list of 30
  // characters, and the small records of a few cursors beside them.
  std::uint8_t* rows = pool_get(100000 * 30);
  // 90,000 bytes do not fit into what rounding left behind the rows, so the users get a block of
  // their own.
  std::uint8_t* users = pool_get(3000 * 30);
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(users, nullptr);
  // Both lists are written to their last byte while both are in use, and the small requests follow
  // in the same pool.
  std::memset(rows, 'r', 100000 * 30);
  std::memset(users, 'u', 3000 * 30);
  std::vector<std::uint8_t*> small;
  for (int i = 0; i < 500; ++i) {
    small.push_back(pool_get(64));
    ASSERT_NE(small.back(), nullptr) << i;
  }
  for (std::uint8_t* p : small) pool_put(p, 64);
  pool_put(users, 3000 * 30);
  pool_put(rows, 100000 * 30);
  EXPECT_EQ(pool_bytes_in_use(), 0u);
  // The blocks are there to serve the same lists again.
  std::size_t blocks = block_count();
  ASSERT_NE(pool_get(100000 * 30), nullptr);
  ASSERT_NE(pool_get(3000 * 30), nullptr);
  EXPECT_EQ(block_count(), blocks);
}

TEST_F(PoolTest, ReleaseAllEmptiesThePoolAndTheNextRequestStartsAgain) {
  ASSERT_NE(pool_get(100), nullptr);
  // Fits behind the first 100 bytes, as 5100 is less than 6144.
  ASSERT_NE(pool_get(5000), nullptr);
  pool_release_all();
  EXPECT_EQ(pool_first_block(), nullptr);
  EXPECT_EQ(pool_bookkeeping_used(), 0u);
  pool_release_all();  // with no pool, nothing happens
  ASSERT_NE(pool_get(100), nullptr);
  // The size of a first chunk shows the fresh start; a later block for 100 bytes would have 1024.
  EXPECT_EQ(pool_first_block()->size, 6144u);
}

TEST_F(PoolTest, ZeroBytesAreNeverHandedOut) {
  // The request is refused before a first chunk is made, so the pool stays absent.
  EXPECT_EQ(pool_get(0), nullptr);
  EXPECT_EQ(pool_first_block(), nullptr);
}

TEST_F(PoolTest, InjectedFailureRefusesTheNthRequestOnce) {
  // Counting starts with this call: two requests pass, the third is refused without using memory,
  // and the later ones are served again.
  pool_inject_failure(3);
  EXPECT_NE(pool_get(10), nullptr);
  EXPECT_NE(pool_get(10), nullptr);
  std::size_t used = pool_bytes_in_use();
  EXPECT_EQ(pool_get(10), nullptr);
  EXPECT_EQ(pool_bytes_in_use(), used);
  EXPECT_NE(pool_get(10), nullptr);
  EXPECT_NE(pool_get(10), nullptr);
  EXPECT_NE(pool_get(10), nullptr);
}

TEST_F(PoolTest, InjectedFailureCanRepeatEveryNthRequest) {
  // With true the failure comes back after every second request, so requests 2, 4 and 6 are
  // refused.
  pool_inject_failure(2, true);
  std::vector<bool> served;
  for (int i = 0; i < 6; ++i) served.push_back(pool_get(10) != nullptr);
  EXPECT_EQ(served, (std::vector<bool>{true, false, true, false, true, false}));
}

// Giving back memory the pool does not hold is reported in the current
// logon's error state.
class PoolFreeErrorTest : public AccessTest {};

TEST_F(PoolFreeErrorTest, BadReleasesRecordTheFreeErrorAndChangeNothing) {
  // The error is recorded in a logon block, so there must be a current logon before the first bad
  // release.
  logon_scott();
  std::uint8_t* mine = pool_get(100);
  ASSERT_NE(mine, nullptr);
  std::uint8_t outside[16] = {};
  struct Case {
    const char* what;
    std::uint8_t* address;
    std::size_t size;
  };
  const PoolBlock* block = pool_first_block();
  // Equal to the size of the data area, so the third case names the last 8 bytes inside the block.
  // The second case starts 10 bytes before the end and runs 10 bytes past it.
  std::size_t free_range_end_offset = block->size;  // past the data area
  Case cases[] = {
      {"never handed out", outside, 16},
      {"runs past its block", block->data + block->size - 10, 20},
      {"already free", block->data + free_range_end_offset - 8, 8},
  };
  for (const Case& c : cases) {
    // Resets the code so that each case has to record kFreeError itself.
    O_ERRCLEAR();
    std::size_t used = pool_bytes_in_use();
    std::size_t charged = pool_bookkeeping_used();
    pool_put(c.address, c.size);
    EXPECT_EQ(errno_(), kFreeError) << c.what;
    EXPECT_EQ(errmess(), "Memory Free Error...") << c.what;
    // A refused release must leave the bytes in use and the records alone, since a range entered
    // wrongly could be handed out later.
    EXPECT_EQ(pool_bytes_in_use(), used) << c.what;
    EXPECT_EQ(pool_bookkeeping_used(), charged) << c.what;
  }
  EXPECT_EQ(outside[0], 0);  // nothing was written outside the pool
  pool_put(mine, 100);
}

}  // namespace
}  // namespace kepla::access
