// The password change and the settings window against a real data service:
// their checks, messages and the statements they send.
#include "CorvaClient/shell/change_pwd_form.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/crypto/des.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/shell/setup_form.h"
#include "testing/shell_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>

namespace {

// Fills an edit found by its object name, so renaming a widget in a form breaks these tests. The
// function must return void because ASSERT_NE leaves by a plain return. That return ends this
// helper and not the calling test, which goes on with the field unset.
void SetText(QWidget* form, const char* name, const QString& text) {
    QLineEdit* edit = form->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

// The three typed passwords and the one message they must cause. The current password is "Secret"
// in every case.
struct PasswordCase {
    const char* label;
    const char* old;
    const char* fresh;
    const char* confirm;
    const char* message;  // nullptr: accepted
};

class PasswordChangeTest : public shelltest::ShellTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordChangeTest, ChecksTheInput) {
    const PasswordCase& c = GetParam();
    CurrentPassword = QStringLiteral("Secret");
    TChangePwdFrm dialog;
    SetText(&dialog, "pwdedt", QString::fromUtf8(c.old));
    SetText(&dialog, "newpwdedt", QString::fromUtf8(c.fresh));
    SetText(&dialog, "Confirmpwdedt", QString::fromUtf8(c.confirm));
    // The click handler is called directly and the dialog is never shown; these checks need no
    // login to the service.
    dialog.SubmitbtnClick();
    if (c.message) {
        // Message boxes are recorded as "title|text". Comparing the whole list also proves that
        // one refusal gives one message and not several.
        EXPECT_EQ(messages, QStringList{QStringLiteral("提示|") + QString::fromUtf8(c.message)});
        EXPECT_NE(dialog.Result(), QDialog::Accepted);
    } else {
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(dialog.Result(), QDialog::Accepted);
    }
}

// The old password is compared exactly: "secret" fails on its case and "Secret " on its trailing
// blank. The new one is judged without its outer blanks: "  " and " " differ as typed but are
// reported as empty, while " new " and "new" count as equal and are accepted.
INSTANTIATE_TEST_SUITE_P(
    Input, PasswordChangeTest,
    ::testing::Values(PasswordCase{"wrong_old", "secret", "a", "a", "原密码不正确"},
                      PasswordCase{"old_with_blank", "Secret ", "a", "a", "原密码不正确"},
                      PasswordCase{"confirmation_differs", "Secret", "abc", "abd", "两次密码必须相同"},
                      PasswordCase{"blank_new", "Secret", "  ", " ", "密码不能为空"},
                      PasswordCase{"blanks_trimmed_for_the_check", "Secret", " new ", "new", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

class PasswordStoreTest : public shelltest::ShellTest {};

TEST_F(PasswordStoreTest, StoresTheNewPasswordAndKeepsTheSessionWorking) {
    LogIn();
    TMainForm form;
    form.ApplyActionRights();
    // The hook stands in for the user at the modal dialog: RunAction opens the dialog, the hook
    // fills and submits it, and its return value serves as the dialog's result.
    modal = [](QWidget* w) {
        auto* dialog = qobject_cast<TChangePwdFrm*>(w);
        SetText(dialog, "pwdedt", QStringLiteral("admin"));
        SetText(dialog, "newpwdedt", QStringLiteral(" n3w "));
        SetText(dialog, "Confirmpwdedt", QStringLiteral("n3w"));
        dialog->SubmitbtnClick();
        return dialog->Result();
    };
    form.RunAction(QStringLiteral("actSystemPwd"));
    // The blanks around the new password are ignored when it is checked but kept when it is
    // stored, so the expected cipher text is made from " n3w " and not from "n3w".
    EXPECT_EQ(Text("select UserPwd from UserAccount where Username='admin'").toStdString(),
              DesEncryptAnsiToHex(" n3w ", rd::kDefaultLoginKey));
    // isnull makes NULL and an empty string count alike. The log entry must exist but carry
    // neither the old nor the new password.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改密码' and OperateType=2 "
                    "and isnull(OldData,'')='' and isnull(NewData,'')=''"),
              1);
    EXPECT_EQ(CurrentPassword, QStringLiteral("admin")) << "the next change asks for the password typed at login";
    // The condition 1=2 matches no row, so this changes nothing and merely proves that the session
    // can still send statements after the password change.
    EXPECT_TRUE(form.ExecAnSql(QStringLiteral("update printset set setvalue=setvalue where 1=2")));
    // A second connection logs in from scratch, which shows what the service accepts now: the new
    // password with its blanks, and no longer the old one.
    TRmoHelper other(Port(), rd::kDefaultLoginKey, 0);
    EXPECT_TRUE(other.ReConnSvr("127.0.0.1", Port(), "admin", " n3w "));
    EXPECT_FALSE(other.ReConnSvr("127.0.0.1", Port(), "admin", "admin"));
}

// The service keeps the old password when the UPDATE fails: the session
// must neither log in with the new one nor report a change.
TEST_F(PasswordStoreTest, AFailedUpdateSaysSoAndKeepsTheSession) {
    LogIn();
    TMainForm form;
    form.ApplyActionRights();
    // Dropped after the login, so the session exists and the password UPDATE is what fails.
    Exec("drop table UserAccount");
    modal = [](QWidget* w) {
        auto* dialog = qobject_cast<TChangePwdFrm*>(w);
        SetText(dialog, "pwdedt", QStringLiteral("admin"));
        SetText(dialog, "newpwdedt", QStringLiteral("n3w"));
        SetText(dialog, "Confirmpwdedt", QStringLiteral("n3w"));
        dialog->SubmitbtnClick();
        return dialog->Result();
    };
    form.RunAction(QStringLiteral("actSystemPwd"));
    // A fatal check, because the next line reads the first element and an empty list would have
    // none.
    ASSERT_EQ(messages.size(), 1);
    // Just the beginning is compared; what follows the colon is left open.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("错误|修改密码失败："))) << messages[0].toStdString();
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改密码'"), 0);
    // The link was not replaced by a login the service would refuse.
    EXPECT_TRUE(form.ExecAnSql(QStringLiteral("update printset set setvalue=setvalue where 1=2")));
}

// Gives each test a logged-in session and a settings window, and records the text of every
// statement the window sends, so that tests can check the traffic as well as the database.
class SetupFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        // The callback writes into a member of this fixture, so it must be removed before the
        // fixture goes away; TearDown does that first.
        helper->SetOnSend([this](const rd::SentRequest& r) {
            for (const auto& t : r.texts) sent << QString::fromStdString(t);
        });
        form = std::make_unique<TSetupForm>();
    }
    void TearDown() override {
        helper->SetOnSend(nullptr);
        // The window is destroyed while the session set up by the base class still exists, hence
        // before the base TearDown.
        form.reset();
        ShellTest::TearDown();
    }
    // The recorded texts without the queries, in the order they were sent. Reloads may therefore
    // add or drop a select without breaking a test that compares statements.
    QStringList Statements() const {
        QStringList s;
        for (const QString& t : sent)
            if (!t.startsWith(QLatin1String("select"), Qt::CaseInsensitive)) s << t;
        return s;
    }
    QStringList sent;
    std::unique_ptr<TSetupForm> form;
};

TEST_F(SetupFormTest, SystemSaveSendsItsStatementsAndStoresTheOptions) {
    form->show();
    form->tmrsetupTimer();
    SetText(form.get(), "edtSellOrderSign", QStringLiteral("XS'A"));
    SetText(form.get(), "edtInstockSign", QStringLiteral("RK"));
    form->findChild<QComboBox*>(QStringLiteral("cbbselltype"))->setCurrentIndex(1);
    SetText(form.get(), "edtbuyordernums", QStringLiteral("8"));
    form->findChild<QCheckBox*>(QStringLiteral("chkquote"))->setChecked(true);
    // Forgets what showing and loading sent, so that the list below holds the save's statements
    // alone.
    sent.clear();
    form->btnsysClick();
    // The order is part of the check. The signs are quoted text, so XS'A is sent as 'XS''A'. The
    // order types are the combo box indexes, 1 for the changed one and 0 for the untouched one.
    // The row counts go out as bare numbers: 8 as typed, and 6 for the field this test leaves
    // alone.
    EXPECT_EQ(Statements(), QStringList({"Update printset set setvalue='XS''A' where setname='OrderSellSign'",
                                         "Update printset set setvalue='RK' where setname='OrderBuySign'",
                                         "Update printset set setvalue=1 where setname='Sellordertype'",
                                         "Update printset set setvalue=0 where setname='Buyordertype'",
                                         "Update printset set setvalue=8 where setname='buyprintsrows'",
                                         "Update printset set setvalue=6 where setname='sellprintrows'"}))
        << sent.join(QLatin1Char('\n')).toStdString();
    // A save also updates the values of the running program, so the new settings apply without
    // another login.
    EXPECT_EQ(SellOrderCodeMode, 1);
    EXPECT_EQ(BuyPrintRows, 8);
    EXPECT_TRUE(QuotePrompt);
    // The question before the save is recorded like any other message, ahead of the success
    // notice.
    EXPECT_EQ(messages, QStringList({QStringLiteral("提示|确定要保存吗？"), QStringLiteral("提示|保存成功")}));
}

TEST_F(SetupFormTest, CompanySaveKeepsTheStoredCreditCheck) {
    Exec("delete from Companys");
    // The stored flag is 1 and the test never touches the box. Had the window not loaded the flag
    // into it, the save would write the box's unchecked state over the stored 1.
    Exec("insert into Companys(CompanyName,chkxingyong) values('Old',1)");
    form->show();
    EXPECT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("chkcheckxingyong"))->isChecked());
    SetText(form.get(), "edtcmpname", QStringLiteral("New Co."));
    SetText(form.get(), "edtpostcode", QStringLiteral("518000"));
    form->btnsaveClick();
    EXPECT_EQ(Text("select CompanyName from Companys"), QStringLiteral("New Co."));
    EXPECT_EQ(Count("select count(*) from Companys where chkxingyong=1"), 1);
    // The profile held in memory must follow the database after a save.
    EXPECT_EQ(CompanyProfile.CompanyName, QStringLiteral("New Co."));
    // The log entry joins seven values with commas, and the name is the second. The postcode typed
    // above is not among them, which is why 518000 does not appear.
    EXPECT_EQ(Text("select NewData from OperationLog where OperateName='编辑公司信息'"),
              QStringLiteral(",New Co.,,,,,"));
}

// Typed text reaches the database as typed, also when it looks like a
// placeholder of the statement's composition.
TEST_F(SetupFormTest, PlaceholderLikeTextIsStoredAsTyped) {
    Exec("delete from Companys");
    Exec("insert into Companys(CompanyName,chkxingyong) values('Old',0)");
    Exec("delete from Currency");
    form->show();
    form->tmrsetupTimer();
    // With placeholders replaced one after another, a value of "%1" or "%8" inserted early would
    // itself be replaced by a later value. Each text here would then come back changed.
    SetText(form.get(), "edtcmpcode", QStringLiteral("%1"));
    SetText(form.get(), "edtcmpname", QStringLiteral("A%9B%2"));
    SetText(form.get(), "edtaddress", QStringLiteral("%8 100%"));
    form->btnsaveClick();
    EXPECT_EQ(Text("select CompanyCode from Companys"), QStringLiteral("%1"));
    EXPECT_EQ(Text("select CompanyName from Companys"), QStringLiteral("A%9B%2"));
    EXPECT_EQ(Text("select Address from Companys"), QStringLiteral("%8 100%"));
    EXPECT_EQ(Count("select count(*) from Companys where chkxingyong=0"), 1);

    // The new window is constructed before the assignment destroys the old one, so for a moment
    // both exist.
    form = std::make_unique<TSetupForm>();
    form->show();
    form->tmrsetupTimer();
    form->btnaddcurrencyClick();
    SetText(form.get(), "edtcurrencyname", QStringLiteral("%4%5"));
    SetText(form.get(), "edtcurrencyCode", QStringLiteral("%1"));
    // No rate is typed, so the test relies on the add panel starting with one that passes the
    // check for a value above 0.
    form->btnSaveCurrencyClick();
    EXPECT_EQ(Text("select Name from Currency"), QStringLiteral("%4%5"));
    EXPECT_EQ(Text("select CurrencyCode from Currency"), QStringLiteral("%1"));
    // The table holds a single currency, so the test need not select a row before changing it.
    form->btnmodifycurrencyClick();
    SetText(form.get(), "edtcurrencyname", QStringLiteral("%6 %2"));
    form->btnSaveCurrencyClick();
    EXPECT_EQ(Text("select Name from Currency"), QStringLiteral("%6 %2"));
    // Still one row: the save after a modify click updates the record and does not insert a second
    // one.
    EXPECT_EQ(Count("select count(*) from Currency"), 1);
}

// Walks the columns in model order and collects the titles of the visible ones. A key column that
// became visible would add an eighth title and fail the comparison.
TEST_F(SetupFormTest, TheCurrencyGridShowsItsTitlesAndHidesTheKey) {
    form->show();
    form->tmrsetupTimer();
    auto* grid = form->findChild<QTableView*>(QStringLiteral("gridrecv"));
    QStringList shown;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (!grid->isColumnHidden(i)) shown << grid->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shown, QStringList({"货币名称", "字母代码", "汇率", "是否启用", "显示顺序", "创建时间", "更新时间"}));
}

// The typed name, code and rate of a new currency, and the message that must refuse them.
struct CurrencyCase {
    const char* label;
    const char* name;
    const char* code;
    const char* rate;
    const char* message;  // nullptr: stored
};

// Derives from the settings window's fixture, so every case gets its own login and window.
class CurrencyInputTest : public SetupFormTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyInputTest, ValidatesAndStores) {
    const CurrencyCase& c = GetParam();
    Exec("delete from Currency");
    form->show();
    form->tmrsetupTimer();
    form->btnaddcurrencyClick();
    SetText(form.get(), "edtcurrencyname", QString::fromUtf8(c.name));
    SetText(form.get(), "edtcurrencyCode", QString::fromUtf8(c.code));
    SetText(form.get(), "edtcurrencyRate", QString::fromUtf8(c.rate));
    form->btnSaveCurrencyClick();
    if (c.message) {
        // A refused input gives exactly one message and must leave the emptied table without a
        // row.
        EXPECT_EQ(messages, QStringList{QStringLiteral("提示|") + QString::fromUtf8(c.message)});
        EXPECT_EQ(Count("select count(*) from Currency"), 0);
    } else {
        EXPECT_TRUE(messages.isEmpty());
        // The conversion to text shows the column's four decimals, so a typed 0.5 is read back as
        // 0.5000.
        EXPECT_EQ(Text("select convert(varchar(20),Rate) from Currency where CurrencyCode='USD'"),
                  QStringLiteral("0.5000"));
        // The grid must show the new row by itself; the test triggers no reload after the save.
        EXPECT_EQ(form->findChild<QTableView*>(QStringLiteral("gridrecv"))->model()->rowCount(), 1);
    }
}

// Each refused case breaks one field and keeps the others valid, so its message can come from that
// field alone. A name of one blank counts as missing, and a rate of 0 is refused just like text.
INSTANTIATE_TEST_SUITE_P(Input, CurrencyInputTest,
                         ::testing::Values(CurrencyCase{"no_name", " ", "USD", "1", "货币名称必须输入"},
                                           CurrencyCase{"no_code", "美金", "", "1", "货币字母代码必须输入"},
                                           CurrencyCase{"rate_text", "美金", "USD", "abc", "汇率必须输入，且必须大于0"},
                                           CurrencyCase{"rate_zero", "美金", "USD", "0", "汇率必须输入，且必须大于0"},
                                           CurrencyCase{"half", "美金", "USD", "0.5", nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SetupFormTest, ChangingAndDeletingACurrency) {
    Exec("delete from Currency");
    Exec("insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder) values('港币','HKD',0.8,1,2)");
    form->show();
    form->tmrsetupTimer();
    form->btnmodifycurrencyClick();
    // Three decimals, to show that the rate is not cut to two: 0.802 is read back as 0.8020.
    SetText(form.get(), "edtcurrencyRate", QStringLiteral("0.802"));
    form->btnSaveCurrencyClick();
    EXPECT_EQ(Text("select convert(varchar(20),Rate) from Currency"), QStringLiteral("0.8020"));
    // Deletes the row just changed without selecting it again, so the window must still have a
    // current record after the save has refreshed the list.
    form->btndeletecurrencyClick();
    EXPECT_EQ(Count("select count(*) from Currency"), 0);
}

}  // namespace

namespace {

// The save sends its statements one by one, and the row counts come after the signs and order
// types. When the buy count "8 or 1=1" is rejected, the order type sent earlier is already stored
// as 1, while the count keeps its 6.
TEST_F(SetupFormTest, RowCountThatIsNotANumberStopsTheSaveBeforeItsStatement) {
    // Every setting starts as 6, so a value that differs afterwards must have been written by this
    // save.
    Exec("delete from printset");
    for (const char* name :
         {"OrderSellSign", "OrderBuySign", "Sellordertype", "Buyordertype", "buyprintsrows", "sellprintrows"})
        Exec(std::string("insert into printset(setname,setvalue) values('") + name + "','6')");
    form->show();
    form->tmrsetupTimer();
    form->findChild<QComboBox*>(QStringLiteral("cbbselltype"))->setCurrentIndex(1);
    SetText(form.get(), "edtbuyordernums", QStringLiteral("8 or 1=1"));
    EXPECT_THROW(form->btnsysClick(), std::runtime_error);
    EXPECT_EQ(Text("select setvalue from printset where setname='Sellordertype'"), QStringLiteral("1"));
    EXPECT_EQ(Text("select setvalue from printset where setname='buyprintsrows'"), QStringLiteral("6"));
    // The running program's values are assigned after the statements, so an exception on the way
    // leaves them as they were.
    EXPECT_EQ(SellOrderCodeMode, 0) << "the login state is not updated";
}

}  // namespace

namespace {

TEST_F(PasswordStoreTest, ClosedWithoutConfirmingStoresNothing) {
    LogIn();
    TMainForm form;
    form.ApplyActionRights();
    // Compared with the stored value after the close, so the test does not depend on how the
    // password is encrypted.
    const QString before = Text("select UserPwd from UserAccount where Username='admin'");
    modal = [](QWidget* w) {
        auto* dialog = qobject_cast<TChangePwdFrm*>(w);
        SetText(dialog, "pwdedt", QStringLiteral("admin"));
        SetText(dialog, "newpwdedt", QStringLiteral("x"));
        SetText(dialog, "Confirmpwdedt", QStringLiteral("x"));
        dialog->close();  // the title bar's close button
        // The hook reports Accepted although the dialog was closed without a submit. This shows
        // that the main form does not store a password on the strength of that return value alone.
        return int(QDialog::Accepted);
    };
    form.RunAction(QStringLiteral("actSystemPwd"));
    EXPECT_EQ(Text("select UserPwd from UserAccount where Username='admin'"), before);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='修改密码'"), 0);
}

}  // namespace
