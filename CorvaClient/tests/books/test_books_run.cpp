// A day of the office from four desks at once, against the data service
// program: saves, changes, audits, refusals, deletes, returns, amount
// changes, settlements, ledger rows audited, changed and deleted, goods
// moved and movements deleted, each composed by the code the windows use.
// Afterwards the books agree with the documents, also when the service was
// killed hard in the middle of the day and started again.
//
// The seed is printed; CORVA_BOOKS_SEED runs a day from a given seed (the
// clerks' choices repeat, their timing against each other does not), and
// CORVA_BOOKS_ACTIONS sets how many actions a day has (a short day unless
// set, as in CI).
#include "CorvaClient/tests/books/clerk.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "testing/books_check.h"
#include "testing/service_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

namespace {

using bookstest::Clerk;
using bookstest::Office;

constexpr int kClerks = 4;

std::uint64_t Seed() {
    if (const char* given = std::getenv("CORVA_BOOKS_SEED")) return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

int ActionsOfADay(int shortDay) {
    if (const char* given = std::getenv("CORVA_BOOKS_ACTIONS")) return std::max(1, std::atoi(given));
    return shortDay;
}

// What the clerks did between them.
struct Day {
    std::map<std::string, int> stored, refused;
    std::vector<std::string> faults;
    int actions = 0;
    void Add(const Clerk& clerk) {
        for (const auto& [what, n] : clerk.stored) stored[what] += n;
        for (const auto& [what, n] : clerk.refused) refused[what] += n;
        faults.insert(faults.end(), clerk.faults.begin(), clerk.faults.end());
    }
    void Print(const std::string& title, std::chrono::steady_clock::duration took) const {
        std::cout << title << ": " << actions << " actions in "
                  << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s\n";
        for (const auto& [what, n] : stored) std::cout << "  stored  " << n << "  " << what << "\n";
        for (const auto& [what, n] : refused) std::cout << "  refused " << n << "  " << what << "\n";
        for (const std::string& f : faults) std::cout << "  FAULT " << f << "\n";
    }
};

class BooksRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The operation-log rows the batches carry name the clerk.
        CurrentUserId = 1;
        CurrentUserName = QStringLiteral("admin");
        seed_ = Seed();
        std::cout << "seed " << seed_ << " (CORVA_BOOKS_SEED=" << seed_ << " runs this day again)\n";
        RecordProperty("seed", std::to_string(seed_));
        service_ = std::make_unique<svctest::ServiceProcess>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(service_->Started());
        office_ = Office::Standard();
        reader_ = service_->LoggedInClient();
        ASSERT_TRUE(reader_);
        std::string error;
        ASSERT_EQ(reader_->Batch(office_.Setup(), &error), 1) << error;
        books_ = std::make_unique<svctest::BooksCheck>(svctest::RowsThrough(*reader_));
        books_->TakeOpening();
    }

    // The clerks act at once until `actions` are done between them, `stop`
    // is set or the service goes away.
    Day Run(int actions, std::uint64_t seed, std::atomic<bool>& stop, std::atomic<int>& done) {
        std::vector<std::unique_ptr<Clerk>> clerks;
        for (int c = 0; c < kClerks; ++c)
            clerks.push_back(std::make_unique<Clerk>(office_, service_->Port(), seed * kClerks + c));
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> desks;
        for (auto& clerk : clerks)
            desks.emplace_back([&, clerk = clerk.get()] {
                while (!stop && done++ < actions)
                    if (!clerk->Act()) return;
            });
        for (std::thread& t : desks) t.join();
        Day day;
        day.actions = std::min(done.load(), actions);
        for (const auto& clerk : clerks) day.Add(*clerk);
        day.Print("a day of " + std::to_string(kClerks) + " clerks", std::chrono::steady_clock::now() - start);
        return day;
    }

    // Every disagreement of the books, read by a fresh client (the service
    // drops a link that was silent through the day).
    std::string BooksDisagree() {
        reader_ = service_->LoggedInClient();
        if (!reader_) return "no client could log in";
        books_->ReadThrough(svctest::RowsThrough(*reader_));
        std::string all;
        for (const std::string& line : books_->Disagreements()) all += line + "\n";
        return all;
    }

    static std::string Faults(const Day& day) {
        std::string all;
        for (const std::string& f : day.faults) all += f + "\n";
        return all;
    }

    std::uint64_t seed_ = 0;
    Office office_;
    std::unique_ptr<svctest::ServiceProcess> service_;
    std::unique_ptr<svctest::TestClient> reader_;
    std::unique_ptr<svctest::BooksCheck> books_;
};

TEST_F(BooksRunTest, FourClerksAtOnceLeaveBooksThatAgreeWithTheDocuments) {
    std::atomic<bool> never{false};
    std::atomic<int> done{0};
    const Day day = Run(ActionsOfADay(800), seed_, never, done);
    EXPECT_EQ(Faults(day), "") << "seed " << seed_;
    EXPECT_EQ(BooksDisagree(), "") << "seed " << seed_;
    // A day in which nothing was stored proves nothing.
    for (const char* action : {"save a sales order", "audit a sales order", "settle", "move goods"})
        EXPECT_GT(day.stored.count(action) ? day.stored.at(action) : 0, 0) << action;
}

TEST_F(BooksRunTest, AHardKillInTheMiddleOfTheDayLeavesBooksThatAgree) {
    const int actions = ActionsOfADay(800);
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    // The service dies under the clerks half way through the day, batches
    // on their way.
    std::thread killer([&] {
        while (done < actions / 2 && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(service_->KillHard());
        stop = true;
    });
    const Day before = Run(actions, seed_, stop, done);
    stop = true;
    killer.join();
    EXPECT_EQ(Faults(before), "") << "seed " << seed_;
    ASSERT_TRUE(service_->Restart());
    EXPECT_EQ(BooksDisagree(), "") << "after the kill, seed " << seed_;

    // The rest of the day on the books the kill left.
    std::atomic<bool> never{false};
    std::atomic<int> rest{0};
    const Day after = Run(actions - before.actions, seed_ + 1, never, rest);
    EXPECT_EQ(Faults(after), "") << "seed " << seed_;
    EXPECT_EQ(BooksDisagree(), "") << "at the end of the day, seed " << seed_;
}

}  // namespace
