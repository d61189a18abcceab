// Large buffers come back empty with their memory, the warmest first; small
// ones, giants and buffers beyond the pool's room are let go.
#include "service/buffer_pool.h"

#include <gtest/gtest.h>

namespace {

std::string BufferOf(std::size_t size, char fill) {
    return std::string(size, fill);
}

// The pool has room for two buffers and hands out the last one given first: 8000, then 5000, then
// a fresh string with no more capacity than a new one has.
TEST(BufferPool, TheLastBufferGivenComesBackEmptyWithItsMemory) {
    svc::BufferPool pool(2, 1000, 100000);
    pool.Give(BufferOf(5000, 'a'));
    std::string warm = BufferOf(8000, 'b');
    // The address shows that the same allocation comes back. 8000 bytes lie on the heap, so the
    // moves pass the pointer on unchanged.
    const char* memory = warm.data();
    pool.Give(std::move(warm));

    std::string first = pool.Take();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.data(), memory);
    EXPECT_GE(first.capacity(), 8000u);
    EXPECT_GE(pool.Take().capacity(), 5000u);
    EXPECT_EQ(pool.Take().capacity(), std::string().capacity());
}

TEST(BufferPool, OnlyBuffersWorthKeepingAreKept) {
    struct Case {
        const char* what;
        std::size_t capacity;
        bool kept;
    };
    // Both limits are inclusive: 1000 and 100000 are kept, 999 and 100001 are not.
    const Case cases[] = {
        {"small", 999, false},
        {"smallest kept", 1000, true},
        {"largest kept", 100000, true},
        {"giant", 100001, false},
    };
    for (const Case& c : cases) {
        svc::BufferPool pool(1, 1000, 100000);
        std::string buffer;
        buffer.reserve(c.capacity);
        // reserve may give more than was asked, which could carry a case across its limit, so the
        // exact capacity is checked first.
        ASSERT_EQ(buffer.capacity(), c.capacity) << c.what;
        pool.Give(std::move(buffer));
        EXPECT_EQ(pool.Take().capacity() == c.capacity, c.kept) << c.what;
    }
    // No room left: the second buffer is let go.
    svc::BufferPool full(1, 1000, 100000);
    full.Give(BufferOf(2000, 'a'));
    full.Give(BufferOf(3000, 'b'));
    // Less than 3000 means that the first buffer kept its place and the second did not replace it.
    EXPECT_LT(full.Take().capacity(), 3000u);
    EXPECT_EQ(full.Take().capacity(), std::string().capacity());
}

TEST(BufferPool, ALeaseGivesItsBufferBack) {
    svc::BufferPool pool(1, 1000, 100000);
    const char* memory = nullptr;
    {
        svc::BufferPool::Lease lease(pool);
        lease.Bytes().assign(4000, 'x');
        memory = lease.Bytes().data();
    }
    svc::BufferPool::Lease again(pool);
    EXPECT_TRUE(again.Bytes().empty());
    EXPECT_EQ(again.Bytes().data(), memory);
}

TEST(BufferPool, ASmallReplyLeavesTheWarmBufferForALargeOne) {
    svc::BufferPool pool(1, 1000, 100000);
    std::string warm = BufferOf(8000, 'a');
    const char* memory = warm.data();
    pool.Give(std::move(warm));
    // 999 is below the pool's lower limit of 1000, so this call gets a plain string and the warm
    // buffer stays for the next one, which asks for exactly 1000.
    EXPECT_EQ(pool.TakeFor(999).capacity(), std::string().capacity());
    std::string large = pool.TakeFor(1000);
    EXPECT_EQ(large.data(), memory);
}

}  // namespace
