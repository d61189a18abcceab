#include "remotedata/transport/mem_pools.h"

#include <gtest/gtest.h>

namespace {

TEST(MemPools, HandsOutEachItemOnceAndReusesReturnedOnes) {
    TMemPools pool;
    TPoolItem* first = pool.GetBuff("6");
    first->FMem = "queued reply";
    TPoolItem* second = pool.GetBuff("6");
    EXPECT_NE(first, second);  // still in use: not handed out twice
    EXPECT_TRUE(first->FisUse);

    pool.BackBuff(first);
    EXPECT_FALSE(first->FisUse);
    TPoolItem* again = pool.GetBuff("6");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->FMem, "");  // a reused item starts empty

    TPoolItem* other = pool.GetBuff("7");
    EXPECT_NE(other, first);
    EXPECT_NE(other, second);
    EXPECT_EQ(other->Fkind, "7");
}

}  // namespace
