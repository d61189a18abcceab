/*
 * Tests a pool that hands out datasets either by name for good or anonymously for a number of
 * seconds. Each entry has a lease text: "-1" for a named entry, the seconds left for a lent one,
 * and empty text for a free one. Countdown passes move lent entries towards free. Most tests use
 * the manual mode and call CountDown themselves so that timing is exact, and one lets the pool's
 * thread do it.
 */
#include "remotedata/dataset/db_mrg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

std::vector<std::string> Leases(const TDBMrg& pool) {
    std::vector<std::string> out;
    for (int i = 0; i < pool.Count(); ++i) out.push_back(pool.LeaseText(i));
    return out;
}

TEST(DBMrg, SameNameGivesTheSameDataset) {
    TDBMrg pool(0, TDBMrg::Countdown::Manual);
    TClientDataSet* first = pool.GetAnQuery("tmpqry");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetAnQuery("tmpqry"), first);
    EXPECT_NE(pool.GetAnQuery("qry"), first);
    EXPECT_EQ(first->Name(), "MyPooltmpqry");
    EXPECT_EQ(first->Tag(), 0);
    EXPECT_EQ(pool.GetAnQuery("qry")->Tag(), 1);
    EXPECT_EQ(Leases(pool), (std::vector<std::string>{"-1", "-1"}));
    // An empty name gives no dataset and must add no entry, which the count of 2 confirms.
    EXPECT_EQ(pool.GetAnQuery(""), nullptr);
    EXPECT_EQ(pool.Count(), 2);
}

TEST(DBMrg, SpareEntriesAreLentForOneSecond) {
    TDBMrg pool(5, TDBMrg::Countdown::Manual);
    ASSERT_EQ(pool.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pool.Dataset(i)->Name(), "MyPool" + std::to_string(i + 1));
    EXPECT_EQ(Leases(pool), std::vector<std::string>(5, "1"));
    // A lease of 1 goes to 0 on the first pass and is freed on the second, so n seconds take n + 1
    // passes.
    pool.CountDown();
    EXPECT_EQ(Leases(pool), std::vector<std::string>(5, "0"));
    pool.CountDown();
    EXPECT_EQ(Leases(pool), std::vector<std::string>(5, ""));
}

TEST(DBMrg, CountdownThreadFreesTheSpareEntries) {
    TDBMrg pool(5);
    // The thread counts once a second; waiting is bounded well beyond the two
    // passes the leases need.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Leases(pool) != std::vector<std::string>(5, "") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Checked again after the loop, because the loop also ends when the deadline passes.
    EXPECT_EQ(Leases(pool), std::vector<std::string>(5, ""));
}

TEST(DBMrg, AnonymousLeaseTakesTheFirstFreeEntry) {
    TDBMrg pool(2, TDBMrg::Countdown::Manual);
    pool.GetAnQuery("kept");
    pool.CountDown();
    pool.CountDown();  // both spares free
    // The two spares come before "kept", so the search for a free entry ends at index 0.
    TClientDataSet* lent = pool.LeaseAnonymous(3);
    EXPECT_EQ(lent, pool.Dataset(0));
    EXPECT_EQ(Leases(pool), (std::vector<std::string>{"3", "", "-1"}));
    pool.LeaseAnonymous(0);  // a lease of no seconds leaves the entry free
    EXPECT_EQ(Leases(pool), (std::vector<std::string>{"3", "", "-1"}));
    pool.LeaseAnonymous(2);
    // Entries 0 and 1 are lent and "kept" is never free, so the pool has to grow. The new entry is
    // at index 3, the number seen in its name and Tag.
    TClientDataSet* fresh = pool.LeaseAnonymous(4);
    EXPECT_EQ(fresh->Name(), "MyPool3");
    EXPECT_EQ(fresh->Tag(), 3);
    EXPECT_EQ(Leases(pool), (std::vector<std::string>{"3", "2", "-1", "4"}));
    pool.CountDown();
    EXPECT_EQ(Leases(pool), (std::vector<std::string>{"2", "1", "-1", "3"}));
}

TEST(DBMrg, FiveHundredEntriesAtMost) {
    TDBMrg pool(5, TDBMrg::Countdown::Manual);
    // The 5 spares count towards the limit, so 495 names, w0 to w494, fill the pool.
    for (int i = 0; i < TDBMrg::kMaxEntries - 5; ++i) pool.GetAnQuery("w" + std::to_string(i));
    ASSERT_EQ(pool.Count(), 500);
    // A full pool must still find names it already holds; only a new entry is refused.
    TClientDataSet* existing = pool.GetAnQuery("w7");
    EXPECT_EQ(existing->Name(), "MyPoolw7");
    try {
        pool.GetAnQuery("one_more");
        FAIL() << "entry 501 was made";
    } catch (const rd::DataSetError& e) {
        EXPECT_STREQ(e.what(),
                     "AdoQuery已经达到最大限制数量！缓冲池不允许再添加新对象\r请检查是否由于忘记回归ADOQUERY所导致");
    }
    EXPECT_EQ(pool.Count(), 500);
    // The spares are still lent, so an anonymous request has no room either.
    EXPECT_THROW(pool.LeaseAnonymous(1), rd::DataSetError);
    pool.CountDown();
    pool.CountDown();
    // After two passes the spares are free, so a full pool can lend again without growing.
    EXPECT_EQ(pool.LeaseAnonymous(1), pool.Dataset(0));
}

TEST(DBMrg, PooledDatasetsOutliveTheirUsersAndCanBeReopened) {
    TDBMrg pool(0, TDBMrg::Countdown::Manual);
    TClientDataSet* ds = pool.GetAnQuery("tmpqry");
    ds->AddFieldDef(rd::FieldDef{"n", rd::FieldType::Integer});
    ds->CreateDataSet();
    ds->AppendRecord({rd::Variant(std::int32_t{5})});
    ds->Close();
    EXPECT_EQ(pool.GetAnQuery("tmpqry"), ds);
    // Closing drops the record but keeps the field definitions, so the dataset reopens empty with
    // its one field.
    ds->Open();
    EXPECT_EQ(ds->FieldCount(), 1);
    EXPECT_TRUE(ds->IsEmpty());
}

}  // namespace
