/*
 * Edits one customer or supplier with its contacts, and builds the SQL batches that store it.
 * ModiType selects adding (1), viewing (3) or changing, and CustomType 2 means supplier. Both must
 * be set before the form is shown. Loading keeps the record in customer and fills the inputs;
 * saving reads the inputs into a second record and compares the two, so only differing texts are
 * written. The batches carry their own guards, which the server checks at the moment of storing.
 */
#include "CorvaClient/office/customers/customer_edit_frm.h"

#include "remotedata/files/daily_log.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "remotedata/text/pinyin.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/customers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "remotedata/text/value_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace baseform;

namespace {

// The order is that of the grid columns. LoadContacts and Contacts address the cells by these
// positions, 0 for the name up to 6 for MSN, so all three change together.
const QStringList kContactTitles = {"姓名", "职务", "电话", "手机", "Email", "QQ", "MSN"};

}  // namespace

// Builds the statements for a change: guards if the code differs, the update, the check that it
// met a row, then the contacts. UpdateTime is always set, so the set list is never empty. Texts
// are added only if they differ from the loaded ones, which leaves columns alone that this user
// did not touch but another may have changed since.
QStringList CustomerModifyBatch(const TModelcustomer& loaded, const TModelcustomer& edited,
                                const QList<TModelCustomerMan>& contacts, int userId, const QDateTime& now) {
    QStringList set{QStringLiteral("UpdateTime=") + SqlT(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))};
    const auto changed = [&](const char* column, const QString& before, const QString& after) {
        if (before != after) set << QString::fromLatin1(column) + QLatin1Char('=') + SqlT(after);
    };
    // Py holds the pinyin initials of the name, so it has to be rewritten with every change of
    // name.
    if (loaded.CompanyName != edited.CompanyName) {
        set << QStringLiteral("CompanyName=") + SqlT(edited.CompanyName);
        set << QStringLiteral("Py=") + SqlT(FromUtf8(GetPinyinInitials(Utf8(edited.CompanyName))));
    }
    changed("Homepage", loaded.Homepage, edited.Homepage);
    changed("Address", loaded.Address, edited.Address);
    changed("LinkMan", loaded.LinkMan, edited.LinkMan);
    changed("Phone", loaded.Phone, edited.Phone);
    changed("Fax", loaded.Fax, edited.Fax);
    changed("Bank", loaded.Bank, edited.Bank);
    changed("BankCount", loaded.BankCount, edited.BankCount);
    changed("CompanyCode", loaded.CompanyCode, edited.CompanyCode);
    changed("PrimaryBusiness", loaded.PrimaryBusiness, edited.PrimaryBusiness);
    changed("CustomerLevel", loaded.CustomerLevel, edited.CustomerLevel);
    changed("Postcode", loaded.Postcode, edited.Postcode);
    changed("Introduction", loaded.Introduction, edited.Introduction);
    changed("Remark", loaded.Remark, edited.Remark);
    if (loaded.CustomerType != edited.CustomerType) set << QStringLiteral("CustomerType=") + SqlI(edited.CustomerType);
    if (loaded.UpdateUserid != userId) set << QStringLiteral("UpdateUserid=") + SqlI(userId);
    // The payment term and the credit limit are written on each save, changed or not.
    set << QStringLiteral("zq=") + SqlI(edited.zq) << QStringLiteral("xingyong=") + SqlN(edited.Xingyong);
    // The guards come before the update, because they look for the old code in documents and for
    // the new one at other companies. An unchanged code needs neither test, so a company already
    // named in documents can still have its other data edited.
    QStringList batch = loaded.CompanyCode != edited.CompanyCode ? CodeChangeGuards(loaded, edited.CompanyCode)
                                                                 : QStringList();
    batch << (QStringLiteral("Update Customer set ") + set.join(QLatin1Char(',')) +
                      QStringLiteral(" where CustomerGuid=") + SqlT(loaded.CustomerGuid));
    // A company another user deleted meanwhile gets no contacts of its own.
    batch << records::RefuseIfNoRow(QStringLiteral("该公司资料已被他人删除"));
    // The contacts are replaced as a whole: all stored ones go, and those passed in are inserted.
    // The caller must therefore pass the full list; an empty list removes every contact.
    batch << QStringLiteral("delete customerman where CustomerGuid=") + SqlT(loaded.CustomerGuid);
    for (const TModelCustomerMan& c : contacts)
        batch << QStringLiteral(
                     "insert into CustomerMan(CustomerGuid,ContactGUID,[Name],[Position],Telephone,Mobile,"
                     "Email,QQ,Msn)values(") +
                     QStringList{SqlT(loaded.CustomerGuid),
                                 SqlT(c.ContactGUID),
                                 SqlT(c.Name),
                                 SqlT(c.Position),
                                 SqlT(c.Telephone),
                                 SqlT(c.Mobile),
                                 SqlT(c.Email),
                                 SqlT(c.QQ),
                                 SqlT(c.Msn)}
                         .join(QLatin1Char(',')) +
                     QStringLiteral(")");
    return batch;
}

// Builds the statements for a new company. The guard stands first so that a code already in use is
// refused before the insert, and the log row comes last. The company must already have its guid,
// as the contacts are tied to it.
QStringList CustomerAddBatch(const TModelcustomer& added, const QList<TModelCustomerMan>& contacts,
                             const QString& logTitle) {
    QStringList batch{records::CustomerCodeFreeGuard(added.CompanyCode, added.CustomerType),
                      records::CustomerInsert(added)};
    // The loop works on a copy so that it can set the company's guid; whatever guid the caller's
    // contact carried is overridden.
    for (TModelCustomerMan contact : contacts) {
        contact.CustomerGUID = added.CustomerGuid;
        batch << records::ContactInsert(contact);
    }
    batch << records::OperationLogSql(logTitle, QString(), records::LogText(&added), records::LogAdd);
    return batch;
}

// Returns two guards for a change of code. The first refuses a code that another company of the
// same type has; a customer and a supplier may share one. The second refuses the change when any
// of the listed tables names the old code, since those rows hold the code itself and would no
// longer lead to the company.
QStringList CodeChangeGuards(const TModelcustomer& loaded, const QString& code) {
    static const char* const documents[][2] = {
        {"SalesOrder", "CompanyCode"},   {"InStockOrder", "CompanyCode"}, {"JiaGongOrder", "CompanyCode"},
        {"ReturnOrder", "CompanyCode"},  {"QuotePrice", "CompanyCode"},   {"QuoteBao", "BaoCmpCode"},
        {"DingBuyOrder", "CompanyCode"}, {"DingSellOrder", "CompanyCode"}, {"MoneyNeed", "CompanyCode"},
        {"ChargeDetail", "CompanyCode"}, {"Stock", "CompanyCode"},        {"stockLD", "CompanyCode"}};
    QStringList named;
    // One exists test is made per table and the tests are joined by or, so a single match is
    // enough. The three values go in by one arg call, which keeps a text such as %1 within a code
    // from being replaced in turn.
    for (const auto& [table, column] : documents)
        named << QStringLiteral("exists(select 1 from %1 where %2=%3)")
                     .arg(QLatin1String(table), QLatin1String(column), SqlT(loaded.CompanyCode));
    // The company's own row is left out by its guid, so it does not count as a clash with itself.
    return {QStringLiteral("IF EXISTS(select 1 from Customer where CompanyCode=%1 and CustomerType=%2 and "
                           "CustomerGuid<>%3) RAISERROR('编码已经存在',16,1)")
                .arg(SqlT(code), SqlI(loaded.CustomerType), SqlT(loaded.CustomerGuid)),
            QStringLiteral("IF ") + named.join(QStringLiteral(" or ")) +
                QStringLiteral(" RAISERROR('已有单据使用该编码，不能修改编码',16,1)")};
}

TCustomerEditFrm::TCustomerEditFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("TCustomerEditFrm"));
    setWindowTitle(QStringLiteral("编辑客户供应商资料"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addWidget(new QLabel(QStringLiteral("公司信息"), this));
    layout->addLayout(grid);
    // Counts the half-row cells used so far, two to a grid row. Cell n lies in row n / 2, with its
    // label in column 0 or 2 and the input right of it: n = 5 gives row 2, label in column 2,
    // input in column 3.
    int n = 0;
    const auto place = [&](const QString& label, QWidget* input) {
        auto* caption = new QLabel(label, this);
        grid->addWidget(caption, n / 2, (n % 2) * 2);
        grid->addWidget(input, n / 2, (n % 2) * 2 + 1);
        ++n;
        return caption;
    };
    const auto edit = [&](const char* name, const QString& label) {
        auto* e = new TKestLabelEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        place(label, e);
        return e;
    };
    edtCode = edit("edtCode", QStringLiteral("公司编码*"));
    LevelBox = new QComboBox(this);
    LevelBox->setObjectName(QStringLiteral("LevelBox"));
    LevelBox->addItems({QStringLiteral("诚信"), QStringLiteral("高级"), QStringLiteral("普通")});
    place(QStringLiteral("交易评级"), LevelBox);
    edtName = edit("edtName", QStringLiteral("公司名称*"));
    edtweb = edit("edtweb", QStringLiteral("网址"));
    edtman = edit("edtman", QStringLiteral("主联系人"));
    edtphone = edit("edtphone", QStringLiteral("联系电话"));
    edtfax = edit("edtfax", QStringLiteral("传真"));
    edtpostcode = edit("edtpostcode", QStringLiteral("邮政编码"));
    edtbank = edit("edtbank", QStringLiteral("交易银行"));
    edtbankacount = edit("edtbankacount", QStringLiteral("银行帐号"));
    edtaddress = edit("edtaddress", QStringLiteral("公司地址"));
    edtxingyong = edit("edtxingyong", QStringLiteral("信用额度"));
    static_cast<TKestLabelEdit*>(edtxingyong)->setMustDigital(true);
    edtxingyong->setText(QStringLiteral("0"));
    // The edit helper returns the input and not its label, so the label is looked up by position.
    // The credit limit is the twelfth input, n is 12 by now, and cell 11 has its label in row 5,
    // column 2. Another field placed before this line would make it miss.
    termWidgets_ << edtxingyong << grid->itemAtPosition((n - 1) / 2, ((n - 1) % 2) * 2)->widget();
    cbbzq = new QComboBox(this);
    cbbzq->setObjectName(QStringLiteral("cbbzq"));
    cbbzq->setEditable(true);
    cbbzq->addItems({QStringLiteral("现金交易"), "5", "7", "10", "15", "30", "60"});
    // The label is kept along with the box so that showEvent can hide both for suppliers.
    termWidgets_ << cbbzq << place(QStringLiteral("收款期限(账期)天："), cbbzq);
    const auto memo = [&](const char* name, const QString& label) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setMaximumHeight(48);
        // A memo takes a full row, so n is first rounded up to an even number. After the payment
        // term n is 13, which becomes 14, and the first memo goes to row 7 instead of sharing row
        // 6.
        n = (n + 1) / 2 * 2;
        grid->addWidget(new QLabel(label, this), n / 2, 0);
        grid->addWidget(m, n / 2, 1, 1, 3);
        n += 2;
        return m;
    };
    edtbusiness = memo("edtbusiness", QStringLiteral("主要经营"));
    edtintroduct = memo("edtintroduct", QStringLiteral("公司简介"));
    edtmemo = memo("edtmemo", QStringLiteral("备注"));
    layout->addWidget(new QLabel(QStringLiteral("联系人信息    说明：最多能添加5条联系人信息"), this));
    ContactGrid = new TExcelGrid(this);
    ContactGrid->setObjectName(QStringLiteral("ContactGrid"));
    ContactGrid->SetColCount(kContactTitles.size());
    for (int i = 0; i < kContactTitles.size(); ++i) ContactGrid->Columns()[i].SetTitle(kContactTitles[i]);
    ContactGrid->SetRowCount(5);
    ContactGrid->setMinimumHeight(150);
    layout->addWidget(ContactGrid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    BtnSubmit = new QPushButton(QStringLiteral("确定"), this);
    BtnSubmit->setObjectName(QStringLiteral("BtnSubmit"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(BtnSubmit);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(BtnSubmit, &QPushButton::clicked, this, &TCustomerEditFrm::BtnSubmitClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Fits the form to its kind and mode at each showing, not in the constructor, because CustomType
// and ModiType are set after construction. Credit limit and payment term are hidden for suppliers,
// and viewing also hides the save button.
void TCustomerEditFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    setWindowTitle(CustomType == 2 ? QStringLiteral("供应商资料") : QStringLiteral("客户资料"));
    for (QWidget* w : termWidgets_) w->setVisible(CustomType != 2);
    SetInputsReadOnly(ModiType == 3);
    BtnSubmit->setVisible(ModiType != 3);
    FormShow();
}

// Empties the text inputs, the memos and the contacts, and gives the grid back its five rows.
void TCustomerEditFrm::ClearallText() {
    for (QLineEdit* e :
         {edtCode, edtName, edtweb, edtaddress, edtpostcode, edtman, edtphone, edtfax, edtbank, edtbankacount})
        e->clear();
    for (QPlainTextEdit* m : {edtbusiness, edtintroduct, edtmemo}) m->clear();
    ContactGrid->Clear();
    ContactGrid->SetRowCount(5);
}

// The record stays in customer, where a later save finds the values to compare with and the guid
// to update. If the query throws, customer keeps its former content and the inputs are not
// touched.
void TCustomerEditFrm::LoadCustomer(const QString& guid) {
    try {
        customer = GetCustomer(guid);
        ShowCustomer(customer);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// Looks the code up among companies of CustomType, which must be set beforehand. A result whose
// guid has 9 characters or fewer counts as not found: the inputs stay as they are and the form
// turns to adding, which showEvent then picks up if the form is not yet visible.
void TCustomerEditFrm::LoadCustomerByCode(const QString& code) {
    try {
        customer = GetCustomerByCode(code, CustomType);
        if (customer.CustomerGuid.size() > 9)
            ShowCustomer(customer);
        else
            ModiType = 1;
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TCustomerEditFrm::ShowCustomer(const TModelcustomer& m) {
    edtCode->setText(m.CompanyCode);
    // A level that is not in the box gives index -1, which leaves the box without a selection.
    LevelBox->setCurrentIndex(LevelBox->findText(m.CustomerLevel));
    edtName->setText(m.CompanyName);
    edtweb->setText(m.Homepage);
    edtman->setText(m.LinkMan);
    edtphone->setText(m.Phone);
    edtfax->setText(m.Fax);
    edtpostcode->setText(m.Postcode);
    edtbank->setText(m.Bank);
    edtbankacount->setText(m.BankCount);
    edtaddress->setText(m.Address);
    edtbusiness->setPlainText(m.PrimaryBusiness);
    edtintroduct->setPlainText(m.Introduction);
    edtmemo->setPlainText(m.Remark);
    edtxingyong->setText(SqlN(m.Xingyong));
    // A term of 0 days is shown as the first entry, cash trade. Any other number goes in as text,
    // so 45 can be shown although the list does not offer it.
    if (m.zq == 0)
        cbbzq->setCurrentIndex(0);
    else
        cbbzq->setEditText(QString::number(m.zq));
    // A record without a guid has no stored contacts to look up.
    if (!m.CustomerGuid.isEmpty()) LoadContacts(m.CustomerGuid);
}

void TCustomerEditFrm::LoadContacts(const QString& guid) {
    const QList<TModelCustomerMan> contacts = GetLinkManlist(guid);
    ContactGrid->Clear();
    // The grid keeps at least five rows and grows for more: two contacts give five rows, eight
    // give eight. Contacts later reads back all rows, so none is lost on saving.
    ContactGrid->SetRowCount(std::max<int>(5, contacts.size()));
    for (int row = 0; row < contacts.size(); ++row) {
        const TModelCustomerMan& c = contacts[row];
        const QStringList cells = {c.Name, c.Position, c.Telephone, c.Mobile, c.Email, c.QQ, c.Msn};
        for (int col = 0; col < cells.size(); ++col) ContactGrid->SetCellText(col, row, cells[col]);
    }
}

void TCustomerEditFrm::SetInputsReadOnly(bool flag) {
    // This search reaches all line edits below the form, including the one inside the editable
    // term box. The two combo boxes have no read-only state of their own and are disabled instead.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(flag);
    for (QPlainTextEdit* m : {edtbusiness, edtintroduct, edtmemo}) m->setReadOnly(flag);
    ContactGrid->SetReadOnly(flag);
    LevelBox->setEnabled(!flag);
    cbbzq->setEnabled(!flag);
}

TModelcustomer TCustomerEditFrm::FromInputs() const {
    // A change starts from the loaded record, so fields without an input, such as the guid and the
    // creator, keep their values. An add starts empty and draws a new guid at each call, which
    // lets several companies be added one after another from the same form.
    TModelcustomer c = ModiType == 1 ? TModelcustomer{} : customer;
    if (ModiType == 1) {
        c.CustomerGuid = NewGuidText();
        c.AddUserID = c.UpdateUserid = CurrentUserId;
        c.AddUserName = CurrentUserName;
        c.CreateTime = c.UpdateTime = QDateTime::currentDateTime();
    }
    c.CompanyCode = edtCode->text();
    c.CustomerLevel = LevelBox->currentText();
    c.CompanyName = edtName->text();
    c.Homepage = edtweb->text();
    c.LinkMan = edtman->text();
    c.Phone = edtphone->text();
    c.Fax = edtfax->text();
    c.Postcode = edtpostcode->text();
    c.Bank = edtbank->text();
    c.BankCount = edtbankacount->text();
    c.Address = edtaddress->text();
    c.PrimaryBusiness = edtbusiness->toPlainText();
    c.Introduction = edtintroduct->toPlainText();
    c.Remark = edtmemo->toPlainText();
    c.CustomerType = CustomType;
    // The first entry of the term box is a text and not a number; it has to come out as 0, the
    // value ShowCustomer turns back into that entry.
    c.zq = StrToIntOrZero(cbbzq->currentText().trimmed().toStdString());
    c.Xingyong = StrToFloatOrZero(edtxingyong->text().trimmed().toStdString());
    return c;
}

// Collects the grid rows that have a name. A row with a blank name is skipped even if other cells
// are filled, so clearing the name removes the contact on saving. Each contact gets a new guid,
// also one that was loaded, which fits the batch that deletes and inserts them all.
QList<TModelCustomerMan> TCustomerEditFrm::Contacts(const QString& companyGuid) const {
    QList<TModelCustomerMan> contacts;
    for (int row = 0; row < ContactGrid->RowCount(); ++row) {
        if (ContactGrid->GetCellText(0, row).trimmed().isEmpty()) continue;
        TModelCustomerMan c;
        c.ContactGUID = NewGuidText();
        c.CustomerGUID = companyGuid;
        c.Name = ContactGrid->GetCellText(0, row);
        c.Position = ContactGrid->GetCellText(1, row);
        c.Telephone = ContactGrid->GetCellText(2, row);
        c.Mobile = ContactGrid->GetCellText(3, row);
        c.Email = ContactGrid->GetCellText(4, row);
        c.QQ = ContactGrid->GetCellText(5, row);
        c.Msn = ContactGrid->GetCellText(6, row);
        contacts << c;
    }
    return contacts;
}

// Checks, confirms and stores the inputs. The result is true once the company is stored; a missing
// code or name, a cancelled question, a refused batch or an exception gives false and leaves the
// form open with its inputs.
bool TCustomerEditFrm::BtnSubmitClick() {
    const modules::MsgIcon warning = modules::MsgIcon::Warning;
    const modules::MsgIcon error = modules::MsgIcon::Error;
    if (edtCode->text().trimmed().isEmpty()) {
        edtCode->setFocus();
        modules::ShowMessage(this, QStringLiteral("编码必须输入"), QStringLiteral("警告"), warning);
        return false;
    }
    if (edtName->text().trimmed().isEmpty()) {
        edtName->setFocus();
        modules::ShowMessage(this, QStringLiteral("名称必须输入"), QStringLiteral("警告"), warning);
        return false;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // The cell editor is closed before Contacts reads the grid.
    ContactGrid->HideEditor();
    try {
        TModelcustomer edited = FromInputs();
        // The guid must come from edited, since for an add FromInputs has just created it.
        QList<TModelCustomerMan> contacts = Contacts(edited.CustomerGuid);
        if (ModiType == 1) {
            // The company, its contacts and its log row are stored together;
            // the batch itself refuses a code taken meanwhile.
            if (CustomerExists(edited.CompanyCode, edited.CustomerType)) {
                modules::ShowMessage(this, QStringLiteral("保存不成功"), QStringLiteral("提示"), error);
                return false;
            }
            if (!records::GuardedBatch(
                     CustomerAddBatch(edited, contacts,
                                      CustomType == 2 ? QStringLiteral("新加新供应商") : QStringLiteral("添加新客户")))
                     .Send(*this, QStringLiteral("保存不成功")))
                return false;
            if (CustomType == 2)
                GetAllProvider();
            else
                GetAllCustomer();
        } else {
            if (!records::GuardedBatch(
                     CustomerModifyBatch(customer, edited, contacts, CurrentUserId, QDateTime::currentDateTime()))
                     .Send(*this, QStringLiteral("保存不成功")))
                return false;
            // The record is read back so that the log compares what was stored before with what is
            // stored now. Afterwards it becomes the new basis for comparison, and it replaces
            // customer only after the log has used the old one.
            const TModelcustomer stored = GetCustomer(customer.CustomerGuid);
            AddLog(CustomType == 2 ? QStringLiteral("修改供应商资料") : QStringLiteral("修改客户资料"), &customer,
                   &stored, 2);
            customer = stored;
        }
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("保存不成功"), e);
        return false;
    }
    modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    // Agreeing to add another company keeps the form open and in add mode with cleared texts. In
    // all other cases the form closes.
    if (ModiType == 1 && modules::ShowMessage(this, QStringLiteral("是否需要继续添加？"), QStringLiteral("请问"),
                                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel)) {
        ClearallText();
        edtCode->setFocus();
        return true;
    }
    close();
    return true;
}

// Registers the form under its name when the program starts, before any call to
// ModuleRegistry::Create. The company list asks for exactly this text, so the two must stay the
// same.
static modules::ModuleRegistration registration(QStringLiteral("TCustomerEditFrm"),
                                                [](QWidget* owner) { return new TCustomerEditFrm(owner); });
