// The posting statements as tables: a document in, the exact T-SQL out.
#include "CorvaClient/foundation/records/ledger_rows.h"
#include "CorvaClient/trade/posting/amount_change_sql.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/return_sql.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/posting/tests/posting_test_support.h"
#include "testing/gui_test_env.h"

#include <gtest/gtest.h>

namespace {

using namespace posting;
using postingtest::Line;
using postingtest::NumberedPoster;

// Fills the attributes a match compares, leaving the replacement model empty. The quote in the
// supplier code shows up doubled where the code reaches a statement.
StockLine FullLine() {
    StockLine l = Line(QStringLiteral("LM358"), 10, 0.5, 1.2);
    l.brand = QStringLiteral("TI");
    l.dateCode = QStringLiteral("2024+");
    l.package = QStringLiteral("SOP-8");
    l.location = QStringLiteral("A-01");
    l.supplierCode = QStringLiteral("GY'01");
    l.packaging = QStringLiteral("管装");
    l.marking = QStringLiteral("M1");
    return l;
}

TEST(StockMatch, LevelsLeaveOutEmptyTermsAndFollowTheDocument) {
    StockLine full = FullLine();
    StockLine sparse = Line(QStringLiteral("NE555"), 1);
    sparse.replaceModel = QStringLiteral("NE555P ");
    sparse.package = QStringLiteral("DIP8");
    // The terms that stay at level 3 for sales; returns and processing orders lose the location
    // there, so their expected text is written out.
    const QString all =
        " Where Pmodel='LM358' and PProductor='TI' and PProductDate='2024+' and PPackage='SOP-8' and "
        "StoreLocation='A-01'";
    struct Case {
        StockLine line;
        MatchRule rule;
        int level;
        QString where;
    } cases[] = {
        {full, kSalesMatch, 1, all + " and CompanyCode='GY''01' and Packaging='管装' and Marking='M1'"},
        {full, kSalesMatch, 2, all + " and CompanyCode='GY''01'"},
        {full, kSalesMatch, 3, all},
        {full, kReturnMatch, 1, all + " and CompanyCode='GY''01' and Packaging='管装'"},
        {full, kReturnMatch, 3,
         " Where Pmodel='LM358' and PProductor='TI' and PProductDate='2024+' and PPackage='SOP-8'"},
        {full, kProcessingMatch, 1, all + " and CompanyCode='GY''01' and Packaging='管装' and Marking='M1'"},
        {full, kProcessingMatch, 3,
         " Where Pmodel='LM358' and PProductor='TI' and PProductDate='2024+' and PPackage='SOP-8'"},
        // The delivered model of a sales line, the ordered one of a receipt.
        {sparse, kSalesMatch, 1, " Where Pmodel='NE555P ' and PPackage='DIP8'"},
        {sparse, kInStockMatch, 1, " Where Pmodel='NE555' and PPackage='DIP8'"},
        {sparse, kProcessingMatch, 2, " Where Pmodel='NE555P ' and PPackage='DIP8'"},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchWhere(c.line, c.rule, c.level), c.where) << c.where.toStdString();
}

TEST(StockMatch, OneStatementTheLowestLevelFirst) {
    StockLine line = Line(QStringLiteral("O'NEIL"), 1);
    line.supplierCode = QStringLiteral("S1");
    // The two spaces after Stock come from Select ending in one and MatchWhere beginning with one.
    // Level 3 keeps just the model, since the supplier code is the one other attribute set and
    // that level leaves it out.
    EXPECT_EQ(
        StockMatchSql(line, kSalesMatch),
        "select Top 1 1 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock  Where Pmodel='O''NEIL' and "
        "CompanyCode='S1' union all(select Top 1 2 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock  Where "
        "Pmodel='O''NEIL' and CompanyCode='S1') union all(select Top 1 3 AS OD,StockID,PCostPrice,Pquantity,Weight "
        "From Stock  Where Pmodel='O''NEIL') order by od");
    // The rule for an amount change reads no cost, quantity or weight, so the members have just OD
    // and StockID.
    EXPECT_EQ(StockMatchSql(line, AmountChangeMatch(ChangeKind::Sales)),
              "select Top 1 1 AS OD,StockID From Stock  Where Pmodel='O''NEIL' and CompanyCode='S1' union all(select "
              "Top 1 2 AS OD,StockID From Stock  Where Pmodel='O''NEIL' and CompanyCode='S1') union all(select Top 1 3 "
              "AS OD,StockID From Stock  Where Pmodel='O''NEIL') order by od");
}

TEST(StockMatch, ManyLinesInOneStatementEachUnderItsIndex) {
    const QList<StockLine> lines = {Line(QStringLiteral("A'1"), 1), Line(QStringLiteral("B2"), 1),
                                    Line(QStringLiteral("C3"), 1)};
    const QString sql = StockMatchManySql(lines, 1, 5, kReturnMatch);
    EXPECT_EQ(sql,
              "select Top 1 1 AS LN,1 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock  Where Pmodel='B2' union "
              "all(select Top 1 1 AS LN,2 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock  Where Pmodel='B2') "
              "union all(select Top 1 1 AS LN,3 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock  Where "
              "Pmodel='B2') union all(select Top 1 2 AS LN,1 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock  "
              "Where Pmodel='C3') union all(select Top 1 2 AS LN,2 AS OD,StockID,PCostPrice,Pquantity,Weight From "
              "Stock  Where Pmodel='C3') union all(select Top 1 2 AS LN,3 AS OD,StockID,PCostPrice,Pquantity,Weight "
              "From Stock  Where Pmodel='C3') order by LN,OD");
}

TEST(SalesAudit, TheBatchMovesStockBooksMoneyAndEndsInItsGuard) {
    // The blanks around code and name matter: the receivable is expected with them trimmed, the
    // ledger row with them kept.
    SalesHead head{"{S1}", "SD20240307001", " C'01 ", " 华强'电子 ", "li", 120, 50, QDate(2024, 4, 6)};
    StockLine found = FullLine();
    found.detailId = 11;
    // With cost 0 on the line, the detail row is expected to receive the 0.95 of the matched stock
    // row.
    found.cost = 0;
    StockLine missing = Line(QStringLiteral("NE555"), 4, 0.25, 0.8);
    missing.detailId = 12;
    missing.brand = QStringLiteral("ST");
    missing.listPrice = 1.5;
    const PostingBatch b =
        SalesAuditBatch(head, {found, missing}, {StockHit{1, 7, 0.95, 100, 2}, std::nullopt}, NumberedPoster());
    // The order carries the rules: the guards on what was read come before anything changes, and
    // marking the order audited comes last with its own guard, so a second audit fails there and
    // the batch with it. {G1} is the new stock row, {G2} the receivable, which the ledger row
    // names again as its NeedGUID.
    const QStringList expected = {
        // The order still holds what was read: its amounts, and lines 11 and 12 as they were.
        "IF EXISTS(select 1 from SalesOrder where SalesOrderGUID='{S1}' and (isnull(NeedPay,0)<>120 or "
        "isnull(PayAmount,0)<>50)) RAISERROR('单据已被他人修改，请重新查询',16,1)",
        "IF (select count(*) from SalesOrderDetail where SalesOrderGUID='{S1}')<>2 or (select count(*) from "
        "SalesOrderDetail where SalesOrderGUID='{S1}' and (SalesOrderDetailID=11 and isnull(PQuantity,0)=10 or "
        "SalesOrderDetailID=12 and isnull(PQuantity,0)=4))<>2 RAISERROR('单据已被他人修改，请重新查询',16,1)",
        "Update Stock set Pquantity=Pquantity+-10,Weight=Weight+-0.5 where Stockid=7",
        "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)",
        "Update SalesOrderDetail set Pcostprice=0.95 Where SalesOrderDetailID=11",
        "Insert into Stock(StockGuid,Pmodel,PProductor,Pquantity,Weight,PCostPrice,PPrice)values('{G1}','NE555','ST',"
        "-4,-0.25,0.8,1.5)",
        "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,"
        "Addusername,Moneytype,MoneyDate,Remark)values('{G2}','SD20240307001','C''01','华强''电子','li',120,50,1,'"
        "admin',"
        "1,'2024-04-06','单据审核前已经收到金额50')",
        "insert into ChargeDetail(Companycode,Companyname,OrderGuid,ordercode,Itemid,Pitem,Description,totalcount,"
        "CagOrIcm,Addusername,NeedGUID)values(' C''01 ',' 华强''电子 "
        "','{S1}','SD20240307001',-1,'销售开单时注明来款','',50.00,1,"
        "'admin','{G2}')",
        "Update SalesOrder set SalesStatus=1,Audited=1,AuditName='admin',AuditTime='2024-03-07 09:30:05' where "
        "SalesOrderGUID='{S1}' and isnull(Audited,0)=0",
        "IF @@ROWCOUNT=0 RAISERROR('单据已审核或已被删除',16,1)"};
    EXPECT_EQ(b.statements, expected);
    EXPECT_EQ(b.detail, "Stockid=7,LM358 TI SOP-8 2024+ 数量由 100 减少为 90\r\n新增负库存'NE555' 'ST' '' '' -4\r\n");
}

TEST(SalesAudit, NothingReceivedBooksNoLedgerRowAndAnEmptyRemark) {
    // No date and nothing paid: the MoneyDate becomes null and the remark empty.
    SalesHead head{"{S2}", "SD2", "C1", "N", "", 10, 0, QDate()};
    const QStringList s = SalesAuditBatch(head, {}, {}, NumberedPoster()).statements;
    // Ends the test here if the batch is shorter, before s[2] is read. The five are the two
    // guards, the receivable, the audit mark and its guard.
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[1],
              "IF (select count(*) from SalesOrderDetail where SalesOrderGUID='{S2}')<>0 "
              "RAISERROR('单据已被他人修改，请重新查询',16,1)")
        << "an order read without lines is audited only while it has none";
    EXPECT_TRUE(s[2].endsWith("10,0,1,'admin',1,null,'')")) << s[2].toStdString();
    EXPECT_FALSE(s.join('\n').contains("ChargeDetail"));
}

TEST(InStockAudit, TheAverageCostIsWorkedOutOnTheStoredRow) {
    InStockHead head{"{B1}", "BD1", "GY1", "供应商", "wang", 150, 0};
    // The received goods differ from the stored ones in cost, 3 against 2, so the average in the
    // update has something to weigh: with 100 in stock, (100*2+50*3)/150 gives about 2.33.
    StockLine line = FullLine();
    line.quantity = 50;
    line.weight = 1;
    line.cost = 3;
    line.listPrice = 0;
    line.memo = QStringLiteral("新到");
    StockLine fresh = Line(QStringLiteral("AD620"), 5, 0, 12);
    fresh.description3 = QStringLiteral("d3");
    const PostingBatch b =
        InStockAuditBatch(head, {line, fresh}, {StockHit{2, 9, 2, 100, 4}, std::nullopt}, NumberedPoster());
    // Statements 0 and 1 are the guards on the head and the lines. The cost is worked out by the
    // server from the row as it stands then: stock below zero takes the new cost 3, a sum of zero
    // takes the plain mean, which avoids a division by zero, and the rest is weighted by quantity.
    // The supplier is the head's GY1, not the GY'01 on the line.
    EXPECT_EQ(
        b.statements.value(2),
        "Update Stock set Pquantity=Pquantity+50,Weight=Weight+1,PCostPrice=case when Pquantity<0 then 3 when "
        "Pquantity+50=0 then (isnull(PCostPrice,0)+3)/2 else (Pquantity*isnull(PCostPrice,0)+50*3)/(Pquantity+50) "
        "end,Packaging='管装',Storelocation='A-01',Pmemo='新到',Companycode='GY1' where Stockid=9");
    // Statement 3 is the guard of the update before. Zero weight and price are written, empty
    // texts are left out, and the supplier again comes from the head.
    EXPECT_EQ(
        b.statements.value(4),
        "Insert into Stock(StockGuid,Pmodel,Pquantity,Weight,PCostPrice,PPrice,Companycode,Description3)values('{G1}',"
        "'AD620',5,0,12,0,'GY1','d3')");
    EXPECT_EQ(
        b.statements.value(5),
        "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,"
        "Addusername,Moneytype,MoneyDate,Remark)values('{G2}','BD1','GY1','供应商','wang',150,0,1,'admin',0,getdate(),"
        "'')");
    EXPECT_EQ(
        b.statements.value(6),
        "Update InStockOrder set Audited=1,AuditName='admin',AuditTime='2024-03-07 09:30:05' where InStockGUID='{B1}' "
        "and isnull(Audited,0)=0");
    EXPECT_EQ(b.detail, "Stockid=9,LM358 TI SOP-8 2024+ 数量由 100 增加为 150\r\n新库存'AD620' '' '' '' 5\r\n");
}

TEST(InStockAudit, APaymentNotedOnTheOrderIsBookedAsAnExpense) {
    InStockHead head{"{B2}", "BD2", "GY1", "供应商", "wang", 150, 20.5};
    const QStringList s = InStockAuditBatch(head, {}, {}, NumberedPoster()).statements;
    EXPECT_EQ(s.value(0),
              "IF EXISTS(select 1 from InStockOrder where InStockGUID='{B2}' and (isnull(TotalAmount,0)<>150 or "
              "isnull(PayAmount,0)<>20.5)) RAISERROR('单据已被他人修改，请重新查询',16,1)");
    EXPECT_TRUE(s.value(2).endsWith("150,20.5,1,'admin',0,getdate(),'单据审核前已经付款20.5')"));
    EXPECT_EQ(
        s.value(3),
        "insert into ChargeDetail(Companycode,Companyname,OrderGuid,ordercode,Itemid,Pitem,Description,totalcount,"
        "CagOrIcm,Addusername,NeedGUID)values('GY1','供应商','{B2}','BD2',-2,'采购开单时注明已付款','',20.50,0,'admin',"
        "'{G1}')");
    // Skips the 7 characters of "values(" and takes the next 6, the quoted GUID: it must be the
    // {G1} the ledger row holds as NeedGUID.
    EXPECT_EQ(s.value(2).mid(s.value(2).indexOf("values(") + 7, 6), "'{G1}'") << "the payable the row settles";
}

TEST(ProcessingAudit, ALineWithoutStockRefusesTheWholeOrder) {
    StockLine a = Line(QStringLiteral("LM358"), 3, 0.1);
    StockLine b = Line(QStringLiteral("NE555"), 2);
    b.replaceModel = QStringLiteral("NE555P");
    // Line a has stock row 4, but not even its movement may come out: a refusal leaves the list of
    // statements empty. The reason names the ordered model NE555, not the replacement.
    const PostingBatch refused = ProcessingAuditBatch("{J1}", {a, b}, {StockHit{1, 4}, std::nullopt}, NumberedPoster());
    EXPECT_TRUE(refused.statements.isEmpty());
    EXPECT_EQ(refused.refusal, "库存中没有产品NE555");
    const PostingBatch ok = ProcessingAuditBatch("{J1}", {a}, {StockHit{1, 4}}, NumberedPoster());
    // No money is booked for a processing order: the lines guard, the stock move and the audit
    // mark, the last two with a guard behind them, are the whole batch. The 0 after
    // SalesOrderDetailID is the id Line leaves unset.
    EXPECT_EQ(ok.statements,
              QStringList({"IF (select count(*) from JiaGongDetail where SalesOrderGUID='{J1}')<>1 or (select count(*) "
                           "from JiaGongDetail where SalesOrderGUID='{J1}' and (SalesOrderDetailID=0 and "
                           "isnull(PQuantity,0)=3))<>1 RAISERROR('单据已被他人修改，请重新查询',16,1)",
                           "Update Stock set Pquantity=Pquantity+-3,Weight=Weight+-0.1 where Stockid=4",
                           "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)",
                           "Update JiaGongOrder set SalesStatus=1,Audited=1,AuditName='admin',AuditTime='2024-03-07 "
                           "09:30:05' where SalesOrderGUID='{J1}' and isnull(Audited,0)=0",
                           "IF @@ROWCOUNT=0 RAISERROR('单据已审核或已被删除',16,1)"}));
}

TEST(Refusal, TheReasonIsQuotedWithTheOrderNumber) {
    // The order number and the reason go into one literal, so the quotes in the reason are doubled
    // inside it; the final three quotes are a doubled one and the closing one.
    EXPECT_EQ(RefusalSql("zhang'san", "SD1", "价格'不对'"),
              "Insert into HistoryMessage(Receiver,CreateTime,Msgtype,Message)values('zhang''san',getdate(),2,"
              "'拒绝审核销售单SD1,价格''不对''')");
}

TEST(ReturnNumbers, TheSequenceOfADayGrowsPast999) {
    const QDate day(2024, 3, 7);
    // An empty newest number starts the day at 001. After 999 the sequence takes a fourth digit
    // and the date before it stays 20240307. A lower-case prefix comes back in capitals. A number
    // typed by hand keeps its zeros, X-007 giving X-008, and one that ends in no digit has no
    // successor.
    struct Case {
        QString newest;
        std::optional<QString> next;
    } cases[] = {
        {"", QStringLiteral("RT20240307001")},
        {"RT20240307009", QStringLiteral("RT20240307010")},
        {"RT20240307099", QStringLiteral("RT20240307100")},
        {"RT20240307123", QStringLiteral("RT20240307124")},
        {"RT20240307999", QStringLiteral("RT202403071000")},
        {"RT202403071000", QStringLiteral("RT202403071001")},
        {"rt20240307005", QStringLiteral("RT20240307006")},
        // Numbers typed by hand count on in their last three characters.
        {"X-77", QStringLiteral("X-78")},
        {"RET5", QStringLiteral("RET6")},
        {"X-007", QStringLiteral("X-008")},
        {"A999", QStringLiteral("A1000")},
        {"RT-ABC", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NextReturnCode(c.newest, day), c.next) << c.newest.toStdString();
    // Newest means saved last, by ReturnID, not the highest number, so a number typed by hand can
    // be the one counted on.
    EXPECT_EQ(
        NewestReturnCodeSql(1, day),
        "SELECT top  1 ReturnCode FROM Returnorder where Returntype=1 and convert(smallint,year(createtime))=2024 "
        "and convert(smallint,month(createtime))=3 and convert(smallint,day(createtime))=7 order by ReturnID desc");
}

TEST(ReturnSave, AReturnAgainstAnOrderGuardsWhatTheOrderStillHolds) {
    ReturnEntry e;
    e.returnType = kSalesReturn;
    e.code = "RT20240307001";
    e.companyCode = "C1";
    e.companyName = "O'Neil";
    e.memo = "坏'了";
    e.amount = 24;
    e.orderCode = "SD1";
    e.orderGuid = "{S1}";
    // Three rows of one part: the row with quantity 0 must leave no detail line, and the other two
    // are checked together.
    e.rows = {{"LM358", "TI", "SOP8", "", "", "A1", "GY", 0.9, 1.2, 20, 0.1},
              {"LM358", "TI", "SOP8", "", "", "A1", "GY", 0.9, 1.2, 0, 0},
              {"LM358", "TI", "SOP8", "", "", "A1", "GY", 0.9, 1.2, 5, 0}};
    const QStringList s = ReturnSaveBatch(e, NumberedPoster());
    // Number check, head, two detail lines and one quantity check for the shared part. s[3], the
    // line with 5 pieces, is not compared.
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0],
              "IF EXISTS(select 1 from ReturnOrder where ReturnCode='RT20240307001' and ReturnType=1) "
              "RAISERROR('单据号已被占用',16,1)");
    // The head stores the amount handed in, 24, and does not add up the rows; its {G1} ties the
    // detail lines to it.
    EXPECT_EQ(
        s[1],
        "Insert into ReturnOrder(Returnguid,ReturnCode,Createtime,Adduserid,Addusername,Remark,OrderCode,OrderGuid,"
        "CompanyCode,CompanyName,Amount,ReturnType)values('{G1}','RT20240307001',getdate(),1,'admin','坏''了',"
        "'SD1','{S1}','C1','O''Neil',24.00,1)");
    EXPECT_EQ(
        s[2],
        "Insert into ReturnDetail(Pmodel,PProductor,PPackage,PProductDate,Packaging,Pquantity,PcostPrice,PsellPrice,"
        "StoreLocation,CompanyCode,PaymentTaxAmount,weight,ReturnGuid)values('LM358','TI','SOP8','','',20.00,0.90,"
        "1.20,'A1','GY',24.00,0.10,'{G1}')");
    // Runs after the detail inserts, so the sum on the right already holds this return: with 20 on
    // the order and nothing returned before, 20<25 raises. Null columns count as empty, so that
    // they equal the empty date code and packaging of the row.
    EXPECT_EQ(
        s[4],
        "IF (select isnull(sum(PQuantity),0) from SalesOrderDetail where SalesOrderGUID='{S1}' and "
        "isnull(Pmodel,'')='LM358' and isnull(PProductor,'')='TI' and isnull(PPackage,'')='SOP8' and "
        "isnull(PProductDate,'')='' and isnull(Packaging,'')='' and isnull(StoreLocation,'')='A1' and "
        "isnull(CompanyCode,'')='GY')<(select isnull(sum(PQuantity),0) from ReturnDetail where ReturnGuid in "
        "(select ReturnGuid from ReturnOrder where OrderGuid='{S1}' and ReturnType=1) and isnull(Pmodel,'')='LM358' "
        "and isnull(PProductor,'')='TI' and isnull(PPackage,'')='SOP8' and isnull(PProductDate,'')='' and "
        "isnull(Packaging,'')='' and isnull(StoreLocation,'')='A1' and isnull(CompanyCode,'')='GY') "
        "RAISERROR('退货数量超过可退数量：LM358',16,1)");
}

TEST(ReturnSave, AReturnNotTiedToAnOrderStoresItsPriceAsCost) {
    ReturnEntry e;
    e.returnType = kPurchaseReturn;
    e.code = "RT1";
    // Cost 7 and price 9 differ so that the test can tell which one is stored as PcostPrice.
    e.rows = {{"AD620", "", "", "", "", "", "", 7, 9, 2, 0}};
    const QStringList s = ReturnSaveBatch(e, NumberedPoster());
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(s[0].endsWith("where ReturnCode='RT1' and ReturnType=0) RAISERROR('单据号已被占用',16,1)"))
        << s[0].toStdString();
    EXPECT_TRUE(s[1].contains("'',null,null,'','',0.00,0)")) << s[1].toStdString();
    // Both cost and price read 9.00, and 2 * 9 gives the 18.00.
    EXPECT_TRUE(s[2].contains("2.00,9.00,9.00,'','',18.00,0.00,'{G1}')")) << s[2].toStdString();
}

TEST(ReturnSave, EarlierReturnsAreTakenFromTheOrderLinesInOrder) {
    QList<ReturnRow> lines = {{"LM358", "TI", "", "", "", "", "", 0, 1, 10, 0},
                              {"LM358", "TI", "", "", "", "", "", 0, 1, 10, 0},
                              {"NE555", "", "", "", "", "", "", 0, 1, 5, 0}};
    // Case and outer blanks are ignored when parts are compared, or "lm358 " and "ti" would find
    // no line. Of the 13 returned, 10 use up the first line and 3 come off the second.
    const QList<ReturnRow> left = LessEarlierReturns(lines, {{"lm358 ", "ti", "", "", "", "", "", 0, 0, 13, 0}});
    EXPECT_EQ(left[0].quantity, 0);
    EXPECT_EQ(left[1].quantity, 7);
    EXPECT_EQ(left[2].quantity, 5);
}

TEST(ReturnAudit, ASalesReturnPutsGoodsBackAndBooksANegativeReceivable) {
    // The return's own {R5} becomes the key of its money row, which lets a later delete find it;
    // {G1} goes to the new stock row alone.
    ReturnHead head{5, "{R5}", "RT1", "C1", "N", 36, kSalesReturn};
    StockLine back = Line("LM358", 10, 0.2, 0.9);
    StockLine fresh = Line("NE555", 2, 0, 0.5);
    fresh.listPrice = 0.8;
    fresh.packaging = "盘";
    fresh.supplierCode = "GY";
    const QStringList s =
        ReturnAuditBatch(head, {back, fresh}, {StockHit{1, 3}, std::nullopt}, NumberedPoster()).statements;
    // The matched row 3 gets quantity and weight but keeps its cost; the 0.9 on the line appears
    // nowhere. The unmatched line brings its 0.5 and 0.8 into the new row. The money row takes the
    // head's 36 as -36.
    const QStringList expected = {
        "Update Stock set Pquantity=Pquantity+10,Weight=Weight+0.2 where Stockid=3",
        "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)",
        "Insert into "
        "Stock(StockGuid,Pmodel,Pquantity,Weight,PCostPrice,PPrice,Packaging,Companycode)values('{G1}','NE555',"
        "2,0,0.5,0.8,'盘','GY')",
        "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,"
        "Addusername,Moneytype,Remark)values('{R5}','RT1','C1','N','',-36,0,1,'admin',1,'销售退货')",
        "Update ReturnOrder set Audited=1,AuditName='admin',AuditTime='2024-03-07 09:30:05' where returnid=5 and "
        "isnull(Audited,0)=0",
        "IF @@ROWCOUNT=0 RAISERROR('单据已审核或已被删除',16,1)"};
    EXPECT_EQ(s, expected);
    // The same head as a purchase return: the goods leave, here onto a new row of -10 as nothing
    // matched, while the amount stays -36 and the Moneytype turns to 0.
    head.returnType = kPurchaseReturn;
    const QStringList p = ReturnAuditBatch(head, {back}, {std::nullopt}, NumberedPoster()).statements;
    EXPECT_TRUE(p[0].contains("values('{G1}','LM358',-10,-0.2,0.9,0)")) << p[0].toStdString();
    EXPECT_TRUE(p[1].endsWith("-36,0,1,'admin',0,'采购退货')"));
}

TEST(AmountChange, TenToEightMovesTwoBackAndBooksMinusFour) {
    ChangedLine stored;
    stored.line = Line("LM358", 10);
    stored.line.detailId = 21;
    stored.line.replaceModel = "LM358DR";
    stored.price = 2;
    stored.amount = 20;
    stored.taxAmount = 20;
    const OrderOfLine order{"{S1}", "SD1", "C1", "N'1", "li"};
    // Ten pieces at 2 become eight: 2 go back to stock, and 16-20 gives the -4.
    const PostingBatch b =
        AmountChangeBatch(ChangeKind::Sales, order, stored, {2, 8, 16, 16}, StockHit{1, 6}, NumberedPoster());
    // The first update names the quantity 10 and tax amount 20 that were read, so it changes no
    // row if someone else edited the line, and its guard then stops the batch. The difference goes
    // into a new money row; the one from the audit is left as it is.
    const QStringList expected = {
        "Update SalesOrderDetail set Pquantity=8,Psellprice=2,PaymentAmount=16,PaymentTaxamount=16 where "
        "SalesOrderDetailID=21 and isnull(Pquantity,0)=10 and isnull(PaymentTaxamount,0)=20",
        "IF @@ROWCOUNT=0 RAISERROR('明细已被修改或删除，请重新查询',16,1)",
        "Update Stock set PQuantity=PQuantity+2 where StockID=6",
        "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)",
        "Update SalesOrder set Needpay=Needpay+-4 where SalesOrderGUID='{S1}'",
        "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,"
        "Addusername,Moneytype,Remark)values('{G1}','SD1','C1','N''1','li',-4,0,1,'admin',1,'"
        "审核后的销售单金额发生调整')"};
    EXPECT_EQ(b.statements, expected);
}

TEST(AmountChange, ReceiptsMoveTheOtherWayAndKeepFullPrecision) {
    ChangedLine stored;
    stored.line = Line("AD620", 100);
    stored.line.detailId = 3;
    stored.taxAmount = 300;
    const OrderOfLine order{"{B1}", "BD1", "GY", "S", "wang"};
    // 90 * 3.12345 = 281.1105, and less the 300 stored that is -18.8895. Rounding to two decimals
    // would show in the expected texts.
    const QStringList s = AmountChangeBatch(ChangeKind::InStock, order, stored, {3.12345, 90, 281.1105, 281.1105},
                                            StockHit{1, 8}, NumberedPoster())
                              .statements;
    EXPECT_EQ(s.value(0),
              "Update InstockorderDetail set Pquantity=90,PCostprice=3.12345,PayAmount=281.1105,PayTaxamount=281.1105 "
              "where InStockDetailID=3 and isnull(Pquantity,0)=100 and isnull(PayTaxamount,0)=300");
    // A receipt cut from 100 to 90 takes 10 out of stock, where a sales line cut the same way puts
    // pieces back.
    EXPECT_EQ(s.value(2), "Update Stock set PQuantity=PQuantity+-10 where StockID=8");
    EXPECT_EQ(s.value(4), "Update InStockOrder set TotalAmount=TotalAmount+-18.8895 where InStockGUID='{B1}'");
    EXPECT_TRUE(s.value(5).endsWith("-18.8895,0,1,'admin',0,'审核后的入库单金额发生调整')"));
}

TEST(AmountChange, OnlyThePriceOrOnlyTheQuantity) {
    ChangedLine stored;
    stored.line = Line("LM358", 10);
    stored.taxAmount = 20;
    const OrderOfLine order{"{S1}", "SD1", "C1", "N", "li"};
    // Price 2.5 on the same 10 pieces: 25-20 is booked, and no stock row is needed, so the missing
    // match does not refuse the change.
    const QStringList price =
        AmountChangeBatch(ChangeKind::Sales, order, stored, {2.5, 10, 25, 25}, std::nullopt, NumberedPoster())
            .statements;
    EXPECT_EQ(price.size(), 4);
    EXPECT_FALSE(price.join('\n').contains("Update Stock"));
    const QStringList quantity =
        AmountChangeBatch(ChangeKind::Sales, order, stored, {2, 9, 20, 20}, StockHit{1, 6}, NumberedPoster())
            .statements;
    EXPECT_EQ(quantity.size(), 4);
    EXPECT_FALSE(quantity.join('\n').contains("Moneyneed"));
    // The same change of quantity without a stock row is refused, because the piece has no row to
    // go back to.
    const PostingBatch none =
        AmountChangeBatch(ChangeKind::Sales, order, stored, {2, 9, 20, 20}, std::nullopt, NumberedPoster());
    EXPECT_TRUE(none.statements.isEmpty());
    EXPECT_EQ(none.refusal, "库存中没有产品LM358");
    // A price typed again whose amount the doubles make 0.30000000000000004.
    stored.taxAmount = 0.3;
    // 0.1 + 0.2 is not equal to 0.3 as a double; the amounts must still count as the same, leaving
    // just the line update and its guard.
    const QStringList same = AmountChangeBatch(ChangeKind::Sales, order, stored, {0.03, 10, 0.1 + 0.2, 0.1 + 0.2},
                                               std::nullopt, NumberedPoster())
                                 .statements;
    EXPECT_EQ(same.size(), 2) << same.join('\n').toStdString();
}

TEST(OrderDelete, AnOrderNotAuditedGoesOnlyWhileItIsNot) {
    const QStringList s = OrderDeleteBatch({OrderKind::Sales, "{S1}", "SD1", false}, {}, {}, NumberedPoster());
    // The head goes first: its guard stops the batch before the lines are deleted if the order was
    // audited or removed meanwhile. Stock and money are not touched, since nothing was posted.
    EXPECT_EQ(s, QStringList({"Delete SalesOrder Where SalesOrderGUID='{S1}' and isnull(Audited,0)=0",
                              "IF @@ROWCOUNT=0 RAISERROR('单据已被他人审核或删除，请重新查询',16,1)",
                              "Delete SalesOrderDetail Where SalesOrderGUID='{S1}'"}));
}

TEST(OrderDelete, AnAuditedOrderTakesItsStockAndMoneyBack) {
    StockLine line = Line("LM358", 10, 0.5);
    const QStringList s =
        OrderDeleteBatch({OrderKind::InStock, "{B1}", "BD'1", true}, {line}, {StockHit{1, 4}}, NumberedPoster());
    // The lines guard has to run before the detail rows are deleted, or it would count none. The
    // two refusals, for money settled and for returns raised, also come before the first delete.
    // The 10 received pieces then leave stock as -10.
    QStringList expected = {
        // Taken back as the lines read say, while the order still holds them so.
        "IF (select count(*) from InStockOrderDetail where InStockGUID='{B1}')<>1 or (select count(*) from "
        "InStockOrderDetail where InStockGUID='{B1}' and (InStockDetailID=0 and isnull(PQuantity,0)=10))<>1 "
        "RAISERROR('单据已被他人修改，请重新查询',16,1)",
        "IF EXISTS(select 1 from ChargeDetail where (OrderCode='BD''1' or NeedGUID in (select NeedGuid from MoneyNeed "
        "where OrderCode='BD''1' and MoneyType=0)) and isnull(Pitem,'')<>'采购开单时注明已付款') "
        "RAISERROR('该单据已有收付款记录，不能删除',16,1)",
        "IF EXISTS(select 1 from ReturnOrder where OrderGuid='{B1}') RAISERROR('该单据已有退货记录，不能删除',16,1)",
        "Delete InStockOrder Where InStockGUID='{B1}' and Audited=1",
        "IF @@ROWCOUNT=0 RAISERROR('单据已被他人审核或删除，请重新查询',16,1)",
        "Delete InStockOrderDetail Where InStockGUID='{B1}'",
        "Update Stock set Pquantity=Pquantity+-10,Weight=Weight+-0.5 where Stockid=4",
        "IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)"};
    // The payment noted at entry goes with everything it moved, as the
    // ledger's own delete takes a row back.
    expected << records::TakeBackLedgerRows(
                    "(OrderCode='BD''1' or NeedGUID in (select NeedGuid from MoneyNeed where OrderCode='BD''1' and "
                    "MoneyType=0)) and isnull(Pitem,'')='采购开单时注明已付款'")
             << "Delete MoneyNeed where OrderCode='BD''1' and MoneyType=0";
    // The ledger rows are taken back before the order's MoneyNeed rows are deleted, because their
    // condition looks up NeedGuid there.
    EXPECT_EQ(s, expected);
    const QStringList processing =
        OrderDeleteBatch({OrderKind::Processing, "{J1}", "JG1", true}, {line}, {std::nullopt}, NumberedPoster());
    // With no match the goods come back as a new stock row, the fifth and last statement.
    EXPECT_EQ(processing.size(), 5);
    EXPECT_TRUE(processing[4].startsWith("Insert into Stock(StockGuid,Pmodel,Pquantity,Weight"))
        << processing[4].toStdString();
}

}  // namespace
