// The statements of the money windows, as texts.
#include "CorvaClient/office/money/analysis_sql.h"
#include "CorvaClient/office/money/bank_sql.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/office/money/ledger_sql.h"
#include "CorvaClient/office/money/settlement_sql.h"

#include "testing/gui_test_env.h"

using namespace money;

namespace {

// The parse result is dereferenced unchecked, so the text must be a decimal that Parse accepts.
// The refusal cases below call Parse themselves for that reason.
Amount A(const char* text) {
    return *Amount::Parse(QString::fromUtf8(text));
}

// The customer is fixed, so cases differ only in guid, order number and rest. The rest carries a
// sign: the return cases below pass a negative one.
OpenNeed Need(const char* guid, const char* order, const char* rest) {
    return OpenNeed{QString::fromUtf8(guid), QString::fromUtf8(order), QStringLiteral("C1"), QStringLiteral("客户一"),
                    A(rest)};
}

// Flattens a plan to "guid=amount" texts in row order. One list comparison then checks which needs
// got a row, in what order and with how much; a need that receives nothing simply has no entry.
QStringList Amounts(const BatchPlan& plan) {
    QStringList out;
    for (const BatchPlan::Row& row : plan.rows) out << row.need.needGuid + QLatin1Char('=') + row.amount.Text();
    return out;
}

TEST(Amount, ParsesPlainDecimalsExactlyAndRefusesTheRest) {
    EXPECT_EQ(A("12").Text(), "12");
    EXPECT_EQ(A(" -0.50 ").Text(), "-0.5");
    EXPECT_EQ(A("0.00005").Text(), "0.0001") << "rounded half away from zero to the columns' four places";
    // Empty and blank texts, an exponent, a comma and a second point are all refused rather than
    // read up to the first odd character.
    for (const char* bad : {"", " ", "1e3", "12,5", "abc", "1.2.3"})
        EXPECT_FALSE(Amount::Parse(QString::fromUtf8(bad))) << bad;
    // The sum starts from the default value, which must therefore be zero. A thousand cents must
    // give exactly 10; adding 0.01 in binary floating point would drift away from it.
    Amount sum;
    for (int i = 0; i < 1000; ++i) sum += A("0.01");
    EXPECT_EQ(sum.Text(), "10");
}

// PlanBatch works through the marked needs in their given order, giving each its whole rest until
// the entered amount runs out. With 120 over 100 and 50.25, the first takes 100 and the second the
// remaining 20.
TEST(BatchPlanner, SpreadsTheEnteredAmountOverTheMarkedRests) {
    struct Case {
        const char* name;
        QList<OpenNeed> marked;
        const char* entered;
        QStringList amounts;
        // What is entered beyond the total of the rests: 200 against 150.25 leaves 49.75.
        const char* excess;
        // An empty text means the plan is accepted. In the refused cases the plan has no rows and
        // no excess.
        const char* refusal;
    };
    const QList<OpenNeed> two = {Need("G1", "S1", "100"), Need("G2", "S2", "50.25")};
    // Rests are signed, and so is what is left. Entering 50 over -30 and 100 first raises the
    // remainder to 80, so the second row takes 80 and the two net to 50. When the rests cancel
    // out, 0 is a valid entry that settles them all, and a typed 30 becomes excess in full. With
    // returns alone, -40 over -30 and -20 gives -30 and -10.
    const Case cases[] = {
        {"entered equals the total", two, "150.25", {"G1=100", "G2=50.25"}, "0", ""},
        {"smaller: the last row takes what is left", two, "120", {"G1=100", "G2=20"}, "0", ""},
        {"smaller than the first rest",
         {Need("G1", "S1", "100"), Need("G2", "S2", "50"), Need("G3", "S3", "7")},
         "30",
         {"G1=30"},
         "0",
         ""},
        {"larger: every rest whole, the excess told", two, "200", {"G1=100", "G2=50.25"}, "49.75", ""},
        {"rests summing to 0 are all settled whole",
         {Need("G1", "S1", "100"), Need("R1", "RT1", "-100")},
         "0",
         {"G1=100", "R1=-100"},
         "0",
         ""},
        {"rests summing to 0 with an amount typed",
         {Need("G1", "S1", "100"), Need("R1", "RT1", "-100")},
         "30",
         {"G1=100", "R1=-100"},
         "30",
         ""},
        {"a return among them lifts what is left",
         {Need("R1", "RT1", "-30"), Need("G1", "S1", "100")},
         "50",
         {"R1=-30", "G1=80"},
         "0",
         ""},
        {"returns alone: the amount on their side",
         {Need("R1", "RT1", "-30"), Need("R2", "RT2", "-20")},
         "-40",
         {"R1=-30", "R2=-10"},
         "0",
         ""},
        {"0 is refused", two, "0", {}, "0", "金额不能为0"},
        {"the wrong direction is refused", two, "-10", {}, "0", "金额与所选款项的合计150.25方向相反"},
    };
    for (const Case& c : cases) {
        const BatchPlan plan = PlanBatch(c.marked, A(c.entered));
        EXPECT_EQ(Amounts(plan), c.amounts) << c.name;
        EXPECT_EQ(plan.excess.Text(), QString::fromUtf8(c.excess)) << c.name;
        EXPECT_EQ(plan.refusal, QString::fromUtf8(c.refusal)) << c.name;
    }
}

// Each planned row yields a ledger insert, a guarded update of the need, a check of that update
// and, if it has an order number, an update of the order. Two rows, one without an order,
// therefore make seven statements.
TEST(BatchPlanner, EachRowIsOneLedgerRowWithItsOwnAmountItsSettlementAndItsOrder) {
    const BatchPlan plan = PlanBatch({Need("G1", "S1", "100"), Need("G2", "", "50")}, A("120"));
    // The remark holds a quote on purpose: it must arrive doubled in both inserts, or it would end
    // the SQL text early.
    const QStringList batch = BatchSettlementStatements(Receivable, plan, QStringLiteral("月结 O'Neil"), "admin");
    // The guard keeps Payed between 0 and NeedPay, whichever sign NeedPay has, and reads a null
    // Payed as 0. If 30 of a need of 100 was paid after the list was loaded, adding 100 would give
    // 130, so no row matches. The outer parentheses are needed because the text follows an "and",
    // which binds tighter than the "or" inside.
    const QString within =
        "(NeedPay>=0 and isnull(Payed,0)+%1>=0 and isnull(Payed,0)+%1<=NeedPay or NeedPay<0 and "
        "isnull(Payed,0)+%1<=0 and isnull(Payed,0)+%1>=NeedPay)";
    // Each @@ROWCOUNT check must directly follow its update, since the next statement would
    // overwrite the count. The order is raised by the row's own amount, not by the 120 of the
    // whole batch.
    const QStringList expected = {
        "insert into ChargeDetail(Companycode,Companyname,ordercode,Itemid,Pitem,Description,totalcount,CagOrIcm,"
        "Addusername,NeedGuid)values('C1','客户一','S1',-1,'批量收款总金额：100','月结 O''Neil',100,1,'admin','G1')",
        "Update moneyneed set Payed=isnull(payed,0)+100 where Needguid='G1' and " + within.arg("100"),
        "IF @@ROWCOUNT=0 RAISERROR('应收款已被结算或已删除，请重新查询',16,1)",
        "Update Salesorder set PayAmount=isnull(PayAmount,0)+100 where OrderCode='S1'",
        "insert into ChargeDetail(Companycode,Companyname,ordercode,Itemid,Pitem,Description,totalcount,CagOrIcm,"
        "Addusername,NeedGuid)values('C1','客户一','',-1,'批量收款总金额：20','月结 O''Neil',20,1,'admin','G2')",
        "Update moneyneed set Payed=isnull(payed,0)+20 where Needguid='G2' and " + within.arg("20"),
        "IF @@ROWCOUNT=0 RAISERROR('应收款已被结算或已删除，请重新查询',16,1)",
    };
    EXPECT_EQ(batch, expected) << "a row without order number moves no order";
}

// The payable side uses item -2 and CagOrIcm 0 where the receivable side uses -1 and 1, and it
// raises InStockOrder instead of Salesorder. Its amount stays positive; the direction lies in
// CagOrIcm alone.
TEST(BatchPlanner, PayablesRaiseTheInStockOrder) {
    const BatchPlan plan = PlanBatch({Need("P1", "IN1", "80")}, A("80"));
    const QStringList batch = BatchSettlementStatements(Payable, plan, QString(), "admin");
    // The size is asserted, not just expected, because the lines below index up to the last
    // statement.
    ASSERT_EQ(batch.size(), 4);
    EXPECT_TRUE(batch[0].contains("-2,'批量付款总金额：80','',80,0,'admin','P1'")) << batch[0].toStdString();
    EXPECT_EQ(batch[2], "IF @@ROWCOUNT=0 RAISERROR('应付款已被结算或已删除，请重新查询',16,1)");
    EXPECT_EQ(batch[3], "Update InStockOrder set PayAmount=isnull(PayAmount,0)+80 where OrderCode='IN1'");
}

// EntryStatements writes an insert while detailId is unset and an update once it is set. In both
// cases the need and the order move by the new amount minus the old one, so a new entry moves them
// by its full 100.
TEST(Settlement, ANewSettlementAndAChangedOneMoveByTheirDifference) {
    LedgerEntry entry;
    entry.row.companyCode = "C1";
    entry.row.companyName = "客户一";
    entry.row.orderGuid = "{O}";
    entry.row.orderCode = "S1";
    entry.row.itemId = -1;
    entry.row.pitem = "销售收款";
    entry.row.amount = A("100");
    entry.row.cagOrIcm = 1;
    entry.row.addUser = "admin";
    entry.row.needGuid = "G1";
    QStringList batch = EntryStatements(entry);
    ASSERT_EQ(batch.size(), 4);
    EXPECT_EQ(batch[0],
              "insert into ChargeDetail(Companycode,Companyname,orderguid,ordercode,Itemid,Pitem,Description,"
              "totalcount,CagOrIcm,Addusername,NeedGuid)values('C1','客户一','{O}','S1',-1,'销售收款','',100,1,"
              "'admin','G1')");
    EXPECT_TRUE(batch[1].startsWith("Update moneyneed set Payed=isnull(payed,0)+100 where Needguid='G1'"));
    EXPECT_EQ(batch[3], "Update Salesorder set PayAmount=isnull(PayAmount,0)+100 where OrderCode='S1'");

    // The same entry now stands for a change of row 7. Its oldAmount serves twice: as the stored
    // value the update insists on (TotalCount=100) and as the base of the difference, 80 - 100 =
    // -20. If someone else altered the row meanwhile, the update matches nothing and the next
    // statement raises the error.
    entry.detailId = 7;
    entry.oldAmount = A("100");
    entry.row.amount = A("80");
    batch = EntryStatements(entry);
    ASSERT_EQ(batch.size(), 6);
    EXPECT_EQ(batch[0],
              "update ChargeDetail set Companycode='C1',Companyname='客户一',orderguid='{O}',ordercode='S1',"
              "Itemid=-1,Pitem='销售收款',Description='',TotalCount=80,CagOrIcm=1,Addusername='admin' where "
              "DetailID=7 and TotalCount=100 and isnull(Audited,0)=0");
    EXPECT_EQ(batch[1], "IF @@ROWCOUNT=0 RAISERROR('收支记录已被他人修改、审核或删除，请重新查询',16,1)");
    // The signed difference is put after the plus as it is; "+-20" is valid SQL and subtracts 20.
    EXPECT_TRUE(batch[2].startsWith("Update moneyneed set Payed=isnull(payed,0)+-20 where Needguid='G1'"))
        << batch[2].toStdString();
    EXPECT_EQ(batch[4], "Update Salesorder set PayAmount=isnull(PayAmount,0)+-20 where OrderCode='S1'");
    EXPECT_EQ(batch[5],
              "Update Ebank set balance=isnull(balance,0)+-20 where bankguid=(select BankGuid from ChargeDetail "
              "where DetailID=7 and Audited=1)")
        << "an audited row moves its account by the difference";

    // Back at the old amount the difference is 0, so only the row update and its check remain;
    // other fields can still be changed this way.
    entry.row.amount = A("100");
    EXPECT_EQ(EntryStatements(entry).size(), 2) << "an unchanged amount moves nothing";
}

// What may be entered is the rest plus the amount this entry already holds: needPay - payed +
// oldAmount. The amount must lie between 0 and that limit, on whichever side of 0 the need lies.
TEST(Settlement, RefusesAnAmountBeyondWhatIsDueOnEitherSide) {
    struct Case {
        // Chooses the wording of the refusal: 收款 for a receipt, 付款 for a payment.
        bool receipt;
        const char *needPay, *payed, *oldAmount, *amount;
        const char* refusal;
    };
    // In the fourth case the limit is 500 - 100 + 100 = 500, so 80 passes. In the fifth it is 500
    // - 500 + 100 = 100, so 130 is refused although the need itself is 500. For a need of -300 the
    // range runs from -300 to 0, which refuses both -350 and 20.
    const Case cases[] = {
        {true, "500", "0", "0", "500", ""},
        {true, "500", "0", "0", "500.01", "收款金额不能大于500"},
        {false, "500", "100", "0", "450", "付款金额不能大于400"},
        {true, "500", "100", "100", "80", ""},
        {true, "500", "500", "100", "130", "收款金额不能大于100"},
        {true, "500", "100", "100", "-1", "收款金额不能小于0"},
        {true, "-300", "0", "0", "-300", ""},
        {true, "-300", "0", "0", "-350", "收款金额不能小于-300"},
        {true, "-300", "0", "0", "20", "收款金额不能大于0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettlementRefusal(c.receipt, A(c.needPay), A(c.payed), A(c.oldAmount), A(c.amount)),
                  QString::fromUtf8(c.refusal))
            << c.needPay << " " << c.payed << " " << c.oldAmount << " " << c.amount;
}

TEST(Receivables, TheListQueryFollowsTheFilterBar) {
    NeedSearch s;
    s.moneyType = Receivable;
    s.date1 = s.date2 = QDate(2024, 3, 5);
    const QString head =
        "select NeedID,NeedGuid,CompanyCode,CompanyName,Ordercode,Moneydate,SalesUserName,NeedPay,Payed,"
        "NeedPay-Payed as Notpay,Addusername,Createtime,MoneyType,Remark,DATEDIFF(day,Moneydate, getdate())as "
        "Overdays from MoneyNeed where NeedPay<>Payed and MoneyType=1";
    // The window's default filter gives just this head, which already leaves out needs settled in
    // full through NeedPay<>Payed.
    EXPECT_EQ(NeedQuerySql(s), head) << "equal dates add no date condition";
    s.moneyType = Payable;
    s.user = "王'五";
    // Kind 3 compares Salesusername for equality and keeps the leading blank of the key, while the
    // quote in the user name is doubled.
    s.keyKind = 3;
    s.key = " 李四";
    // Different dates switch the date condition on. The end date gets a time of 23:59:00, so
    // entries made during the last day are found too.
    s.date1 = QDate(2024, 3, 1);
    EXPECT_EQ(NeedQuerySql(s), QString(head).replace("MoneyType=1", "MoneyType=0") +
                                   " and Addusername='王''五' and Salesusername =' 李四' and (Createtime between "
                                   "'2024-03-01' and '2024-03-05 23:59:00 ')");
    // Kind 1 searches the company name by part. With the user cleared and the dates equal again,
    // nothing may follow this condition, which is why the end of the text is compared.
    s.keyKind = 1;
    s.key = "华强";
    s.user.clear();
    s.date2 = s.date1;
    EXPECT_TRUE(NeedQuerySql(s).endsWith(" and CompanyName like '%华强%'"));
    // With true as second argument the code is looked up as a ReturnCode.
    EXPECT_TRUE(NeedDetailSql("RT001", true).endsWith("where a.ReturnCode='RT001'"));
}

// Filter positions are not column values: kind 2 becomes Cagoricm=0, while audited 1 becomes
// Audited=1. The left join keeps ledger rows that have no bank account. The comparison is exact,
// so even the doubled blanks in the text matter.
TEST(Ledger, TheListQueryFollowsTheFilterBar) {
    LedgerSearch s;
    s.date1 = QDate(2024, 3, 1);
    s.date2 = QDate(2024, 3, 31);
    s.keyKind = 4;
    s.key = "运费";
    s.kind = 2;
    s.audited = 1;
    EXPECT_EQ(LedgerQuerySql(s),
              "select DetailID,CompanyCode,CompanyName,Ordercode,ItemID,pitem,Description,TotalCount,Cagoricm,"
              "Addusername,Addtime,Audited,AuditName,AuditTime,NeedGUID,Bankname+'('+Accountname+')' as bank,"
              "chargedetail.bankguid from chargedetail left join ebank on chargedetail.bankguid=ebank.bankguid "
              "where DetailID>0  and Description like '%运费%' and (addtime between '2024-03-01' and '2024-03-31 "
              "23:59:00 ') and Cagoricm=0  and Audited=1 ");
}

// The audit only takes a row that is not yet audited, so a second audit matches nothing and raises
// the error instead of moving the balance again. Without an account the batch ends after that
// check.
TEST(Ledger, TheAuditMovesTheAccountByTheStoredAmountOnce) {
    EXPECT_EQ(AuditStatements(9, "审核员", QString()),
              QStringList({"Update ChargeDetail set Audited=1,AuditName='审核员',AuditTime=getdate() where DetailID=9 "
                           "and isnull(Audited,0)=0",
                           "IF @@ROWCOUNT=0 RAISERROR('记录已审核或已删除，请重新查询',16,1)"}));
    const QStringList withBank = AuditStatements(9, "a", "{B}");
    ASSERT_EQ(withBank.size(), 4);
    EXPECT_TRUE(withBank[0].contains(",AuditTime=getdate(),bankguid='{B}' where DetailID=9"));
    // The amount is read from the stored row rather than passed in, and its sign comes from
    // CagOrIcm: 1 adds TotalCount to the balance, otherwise it is subtracted.
    EXPECT_EQ(withBank[2],
              "Update Ebank set balance=isnull(balance,0)+(select case when CagOrIcm=1 then TotalCount else "
              "-TotalCount end from ChargeDetail where DetailID=9) where bankguid='{B}'");
}

// The statements that take amounts back read the ledger row through subselects, so they must run
// before the row is deleted. The second argument set to true drops the leading audit check,
// leaving six statements instead of seven.
TEST(Ledger, ADeleteTakesBackWhatTheRowMoved) {
    const QStringList batch = DeleteLedgerStatements(5, false);
    ASSERT_EQ(batch.size(), 7);
    EXPECT_EQ(batch[0],
              "IF EXISTS(select DetailID from ChargeDetail where DetailID=5 and Audited=1) "
              "RAISERROR('已审核的收支记录只能由管理员删除',16,1)");
    // Only orders named by the deleted rows are touched, and only through rows that belong to a
    // need and have item -1. An order with PayAmount 400 whose row of 100 is deleted goes to 300.
    // The isnull around the sum keeps an empty sum from turning PayAmount into null.
    EXPECT_EQ(batch[3],
              "Update SalesOrder set PayAmount=isnull(PayAmount,0)-isnull((select sum(TotalCount) from ChargeDetail "
              "where isnull(NeedGUID,'')<>'' and ItemID=-1 and OrderCode=SalesOrder.OrderCode and (DetailID=5)),0) "
              "where OrderCode in (select OrderCode from ChargeDetail where isnull(NeedGUID,'')<>'' and ItemID=-1 and "
              "(DetailID=5))");
    EXPECT_EQ(batch[5], "Delete ChargeDetail where DetailID=5");
    EXPECT_EQ(DeleteLedgerStatements(5, true).size(), 6) << "an administrator may delete an audited row";
}

// ModifyBankStatements compares the two states and writes only the columns that differ, so equal
// states give an empty batch.
TEST(Banks, AHandTypedBalanceReplacesOnlyTheBalanceItWasTypedOver) {
    BankAccount before{"工行", "公司", "6222", A("1000"), ""};
    BankAccount after = before;
    EXPECT_TRUE(ModifyBankStatements(3, before, after).isEmpty());
    // The update names the balance it was typed over. If a posting has moved 1000 to 900
    // meanwhile, no row matches and the error is raised, so the posting is not overwritten.
    after.balance = A("1200.5");
    EXPECT_EQ(ModifyBankStatements(3, before, after),
              QStringList({"update Ebank set Balance=1200.5 where Bankid=3 and isnull(Balance,0)=1000",
                           "IF @@ROWCOUNT=0 RAISERROR('账户已被删除或其余额已变动，请重新打开现金银行',16,1)"}));
    // A changed remark alone carries no balance condition, so it can be saved even if the balance
    // has moved.
    after = before;
    after.remark = "备用'金";
    EXPECT_EQ(ModifyBankStatements(3, before, after).first(), "update Ebank set REMARK='备用''金' where Bankid=3");
    EXPECT_EQ(AddBankSql("{N}", after),
              "insert into Ebank(Bankguid,Bankname,Accountname,Passport,Balance,REMARK)values('{N}','工行','公司',"
              "'6222',1000,'备用''金')");
    // Equal dates still give a date condition here, covering that single day, unlike in the
    // receivables list.
    EXPECT_EQ(BankMovementsSql("{N}", QDate(2024, 3, 5), QDate(2024, 3, 5), 1),
              "select companyname,ordercode,pitem,(case when cagorIcm=1 then totalcount else totalcount*-1 end)as "
              "totalcount,addtime,addusername,Description from chargedetail where (addtime between '2024-03-05' and "
              "'2024-03-05 23:59:00 ') and Cagoricm=1  and bankguid='{N}'");
}

// The name is trimmed before it is both checked and stored, so blanks around it cannot make a
// duplicate look new.
TEST(Categories, TheBatchThatStoresANameChecksItIsFree) {
    EXPECT_EQ(AddCategoryStatements("  房租 ", 0),
              QStringList({"IF EXISTS(select ItemID from Cag_Item where Pitem='房租') RAISERROR('名称已经存在',16,1)",
                           "insert into Cag_Item(Pitem,CagOrIcm)values('房租',0)"}));
    // The row's own id is left out of the check; otherwise changing only CagOrIcm and keeping the
    // name would be refused.
    const QStringList rename = RenameCategoryStatements(4, "水电", 1);
    EXPECT_EQ(rename[0],
              "IF EXISTS(select ItemID from Cag_Item where Pitem='水电' and ItemID<>4) RAISERROR('名称已经存在',16,1)");
    EXPECT_EQ(rename[1], "update Cag_Item set Pitem='水电',CagOrIcm=1 where ItemID=4");
}

// The twelve queries are picked by position, so their order is part of what is tested. A missing
// Rate counts as 1. The last field of the period chooses the basis: false takes rows by creation
// time, true takes audited rows by AuditTime.
TEST(Analysis, QueriesConvertByRateAndTheLinesSayWhatTheySum) {
    const QStringList q = AnalysisQueries({QDate(2024, 3, 1), QDate(2024, 3, 31), false});
    ASSERT_EQ(q.size(), 12);
    EXPECT_EQ(q[0],
              "select sum(TotalAmount*isnull(Rate,1)),Sum(CarriageAmount*isnull(Rate,1)),Sum(OthersAmount*isnull("
              "Rate,1)) From InStockOrder where Createtime between '2024-03-01' and '2024-03-31 23:59:00 '");
    // The sign of Itemid separates the ledger sums: settlements have negative ids such as -1 and
    // -2, and the query at 11 below sums the positive ones.
    EXPECT_EQ(q[8],
              "select Sum(TotalCount) from ChargeDetail where Addtime between '2024-03-01' and '2024-03-31 "
              "23:59:00 ' and Itemid<0 and CagOrIcm=0");
    const QStringList audited = AnalysisQueries({QDate(2024, 3, 1), QDate(2024, 3, 31), true});
    EXPECT_TRUE(
        audited[5].endsWith("where r.ReturNType=1 and r.Audited=1 and (r.AuditTime between '2024-03-01' and "
                            "'2024-03-31 23:59:00 ')"))
        << audited[5].toStdString();
    EXPECT_TRUE(
        audited[11].endsWith(" where Audited=1 and (AuditTime between '2024-03-01' and '2024-03-31 23:59:00 ') "
                             "and Itemid>0 and CagOrIcm=1"));
}

}  // namespace
