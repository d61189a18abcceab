#pragma once
// A logged-in client against a real data service with the money fixtures:
// audited orders and the receivables their audits booked, as the audits
// write them, and an account.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/money/amount.h"
#include "testing/shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <string>

namespace moneytest {

inline constexpr const char* kBank = "{6A1B2C3D-0000-4000-8000-00000000BA4C}";

class MoneyTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        road = std::make_unique<Tbaseform>();
    }
    void TearDown() override {
        road.reset();
        ShellTest::TearDown();
    }

    // An audited sales order and the receivable its audit booked.
    void AuditedSalesOrder(const std::string& code, const std::string& needGuid, const std::string& total) {
        Exec(
            "insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,"
            "PayAmount,Audited,AuditName,AuditTime,CreateTime) values('{" +
            code + "}','" + code + "','C1','客户一','李四'," + total + ",0,1,'admin',getdate(),getdate())");
        OpenReceivable(code, needGuid, total);
    }
    // A receivable (type 1) or payable (0) as an audit books it.
    void OpenReceivable(const std::string& code, const std::string& needGuid, const std::string& total, int type = 1) {
        Exec(
            "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,"
            "Addusername,Moneytype,MoneyDate,Remark)values('" +
            needGuid + "','" + code + "','C1','客户一','李四'," + total + ",0,1,'admin'," + std::to_string(type) +
            ",getdate(),'')");
    }
    void Account(const std::string& balance) {
        Exec(std::string("insert into Ebank(BankGuid,Bankname,Accountname,Passport,Balance) values('") + kBank +
             "','工行','公司','6222'," + balance + ")");
    }

    // A query's single amount in its shortest form ("" for NULL).
    QString Sum(const std::string& sql) {
        const tsql::Value v = Scalar(sql);
        if (v.IsNull()) return {};
        return money::Amount::Parse(QString::fromStdString(v.ToString()))->Text();
    }

    static void Type(QLineEdit* edit, const QString& text) { gui_test::TypeInto(edit, text); }

    // Clicks the tool button of a window's action.
    static void ClickAction(QWidget* window, const char* name) {
        auto* action = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(action)) {
                ASSERT_TRUE(button->isEnabled()) << name;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << name << " has no button";
    }

    std::unique_ptr<Tbaseform> road;
};

}  // namespace moneytest
