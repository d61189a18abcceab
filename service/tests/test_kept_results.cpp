// The stock search through a real service while other clients write the
// orders it sums: every answer is the one a fresh run on the committed data
// gives, although the service keeps the open quantities between searches.
#include "platform/tsql/database_impl.h"
#include "service/result_packet.h"
#include "testing/service_fixture.h"
#include "testing/stock_search_sql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The last two columns are the sums over order lines. The others come from the stock row and its
// customer, so a search also shows changes to customers.
const char* const kColumns =
    "Stockid,PModel,PProductor,PPackage,PProductDate,PQuantity,PCostPrice,companyname,phone,DingBuyQuantity,"
    "DingSellQuantity";

// Builds a GUID from the order number and side: Guid(1, 'B') gives
// 00000001-0000-0000-0000-00000000000B. 'S' is no hexadecimal digit, so a sell order ends in 5.
// The 36 characters and the closing null fit in the buffer.
std::string Guid(int n, char side) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-0000-0000-00000000000%c", n, side == 'S' ? '5' : 'B');
    return text;
}

class KeptResultsServiceTest : public svctest::LoggedInServiceTest {
protected:
    void SetUp() override {
        LoggedInServiceTest::SetUp();
        std::vector<std::string> fill;
        // Twenty models, SI8610 to SI8629, spread over the four customers C0 to C3 by m % 4.
        for (int m = 0; m < 20; ++m)
            fill.push_back("insert into Stock(Pmodel,PProductor,PPackage,PProductDate,PQuantity,PCostPrice,CompanyCode,"
                           "UpdateTime) values('SI86" + std::to_string(10 + m) + "','TI','SOP8','2024+'," +
                           std::to_string(m * 3) + ",1.25,'C" + std::to_string(m % 4) + "','2024-02-" +
                           std::to_string(10 + m) + "')");
        for (int c = 0; c < 4; ++c)
            fill.push_back("insert into Customer(CompanyCode,CompanyName,Phone) values('C" + std::to_string(c) +
                           "','Company " + std::to_string(c) + "','555-" + std::to_string(c) + "')");
        for (int order = 0; order < 8; ++order)
            for (char side : {'B', 'S'}) {
                const std::string head = side == 'B' ? "DingBuyOrder" : "DingSellOrder";
                fill.push_back("insert into " + head + "(DingGUID,OrderCode,Audited,Finished,IsCanceled) values('" +
                               Guid(order, side) + "','D" + std::to_string(order) + "',1,0,0)");
                for (int line = 0; line < 5; ++line)
                    fill.push_back("insert into " + head + "Detail(DetailGUID,DingGUID,PModel,PProductor,PPackage," +
                                   "PProductDate,PQuantity,PPrice," + (side == 'B' ? "RecvQuantity" : "SendQuantity") +
                                   ") values(newid(),'" + Guid(order, side) + "','SI86" +
                                   std::to_string(10 + (order * 5 + line) % 20) + "','TI','SOP8','2024+'," +
                                   std::to_string(10 + line) + ",2.5," + (line % 2 ? "NULL" : "3") + ")");
            }
        ASSERT_EQ(C().Batch(fill), 1);
    }

    // EXPECT is used because ASSERT cannot return from a function that gives back a value. A
    // failed query yields an empty string.
    std::string Search() {
        const auto packet = C().Query(search_);
        EXPECT_TRUE(packet.has_value());
        return packet.value_or("");
    }

    // The packet that a program keeping nothing makes from a copy of the
    // service's database as committed now.
    std::string Fresh() {
        // Each call backs up to the same path, so the copy follows the writes made since the last
        // call.
        const std::string copy = (folder_ / "fresh.db").string();
        service_->DataModel()->Database()->Backup(copy);
        tsql::DatabaseOptions options;
        // Zero rows turns keeping off, so this answer is computed from the order lines themselves.
        options.keptResultRows = 0;
        auto plain = tsql::Database::Open(copy, false, options);
        std::string packet;
        svc::QueryPacket(*plain->OpenSession(), search_, packet);
        return packet;
    }

    // The counter runs on for the life of the service, so callers compare it before and after a
    // search.
    std::uint64_t KeptReads() { return service_->DataModel()->Database()->impl().writeClock.keptReads; }

    // Search and Fresh share this one text, so their packets can differ only through the data or
    // the way it was summed.
    const std::string search_ = svctest::StockSearchSql(kColumns, "SI86");
};

TEST_F(KeptResultsServiceTest, EverySearchAnswersWhatTheOrdersNowSay) {
    svctest::TestClient other(Port());
    ASSERT_EQ(other.Login("admin", "admin"), 1001);
    // The writes build on each other and are not undone between cases. In the last list the
    // customer 'nobody' matches no row, so raiserror fails the list and the zeroed quantities must
    // be rolled back.
    const struct {
        const char* what;
        std::vector<std::string> statements;
        int status;  // of the list: 1 committed, else rolled back
    } writes[] = {
        {"line added",
         {"insert into DingBuyOrderDetail(DetailGUID,DingGUID,PModel,PProductor,PPackage,PProductDate,PQuantity,"
          "PPrice) values(newid(),'" + Guid(1, 'B') + "','SI8612','TI','SOP8','2024+',70,1)"},
         1},
        {"quantity changed", {"update DingSellOrderDetail set PQuantity=PQuantity*2 where PModel='SI8613'"}, 1},
        {"line received", {"update DingBuyOrderDetail set RecvQuantity=PQuantity where PModel='SI8614'"}, 1},
        {"line deleted", {"delete from DingSellOrderDetail where PModel='SI8615'"}, 1},
        {"audit taken back", {"update DingBuyOrder set Audited=0 where DingGUID='" + Guid(2, 'B') + "'"}, 1},
        {"order finished", {"update DingSellOrder set Finished=1 where DingGUID='" + Guid(3, 'S') + "'"}, 1},
        {"order cancelled", {"update DingBuyOrder set IsCanceled=1 where DingGUID='" + Guid(4, 'B') + "'"}, 1},
        {"customer renamed", {"update Customer set CompanyName='Renamed' where CompanyCode='C2'"}, 1},
        {"list rolled back",
         {"update DingSellOrderDetail set PQuantity=0", "update Customer set Phone='x' where CompanyCode='nobody'",
          "if @@ROWCOUNT=0 raiserror('nothing to change',16,1)"},
         0},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        // This search gives the service a result to keep for the current data, so that the next
        // one can be required to use it.
        Search();
        const std::uint64_t before = KeptReads();
        EXPECT_EQ(Search(), Fresh());
        // Fresh queries through a Database of its own, so the rise comes from the service's
        // search.
        EXPECT_GT(KeptReads(), before) << "the search grouped all order lines anew";
        std::string error;
        // Both sides are reduced to "committed or not", so a refused list may answer with any
        // status other than 1.
        EXPECT_EQ(other.Batch(w.statements, &error) == 1, w.status == 1) << error;
        // A kept quantity that missed the write, or took in one that was rolled back, would make
        // the packets differ here.
        EXPECT_EQ(Search(), Fresh());
    }
}

}  // namespace
