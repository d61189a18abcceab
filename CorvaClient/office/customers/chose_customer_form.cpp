/*
 * Lets the user search the customers and suppliers, pick one, or create a new one on the spot.
 * CustomType decides what is offered: 1 customers, 2 suppliers, any other value both. The searches
 * run on CustomerList and ProviderList, which are filled from the database when found empty and
 * get each newly saved company added. The caller sets CustomType before showing the window and
 * reads the result from currentcode afterwards: it is emptied on show, set by a double click or a
 * successful save, and stays empty when nothing was chosen.
 */
#include "CorvaClient/office/customers/chose_customer_form.h"

#include "remotedata/files/daily_log.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/customers.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace baseform;

// Returns positions in the list, which hold only until the list changes. findType is the index of
// the search box: 0 looks in the list's key, 2 in the contact, 3 in the phone, and any other value
// in the company name. The key may stand anywhere in the field and in any case, so "ab" finds
// "CABLE"; an empty key finds everything.
QList<int> MatchingCompanies(const TKeyedList<TModelcustomer>& list, const QString& key, int findType) {
    QList<int> found;
    for (int i = 0; i < list.Count(); ++i) {
        const TModelcustomer& c = list.Item(i);
        const QString field = findType == 0   ? list.Key(i)
                              : findType == 2 ? c.LinkMan
                              : findType == 3 ? c.Phone
                                              : c.CompanyName;
        if (key.isEmpty() || field.contains(key, Qt::CaseInsensitive)) found << i;
    }
    return found;
}

TChoseCustomerForm::TChoseCustomerForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("TChoseCustomerForm"));
    setWindowTitle(QStringLiteral("选择客户供应商"));
    setWindowFlags(Qt::Dialog);
    FormCreate();
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("关键字"), this));
    KeyEdit = new TKestLabelEdit(this);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    search->addWidget(KeyEdit);
    FindTypeBox = new QComboBox(this);
    FindTypeBox->setObjectName(QStringLiteral("FindTypeBox"));
    // The order is fixed by MatchingCompanies, which gets the index of this box as findType.
    FindTypeBox->addItems(
        {QStringLiteral("编码"), QStringLiteral("公司名称"), QStringLiteral("联系人"), QStringLiteral("联系电话")});
    search->addWidget(FindTypeBox);
    auto* find = new QPushButton(QStringLiteral("查找"), this);
    find->setObjectName(QStringLiteral("FindBtn"));
    search->addWidget(find);
    left->addLayout(search);
    CompanyList = new QListWidget(this);
    CompanyList->setObjectName(QStringLiteral("CompanyList"));
    left->addWidget(CompanyList);
    layout->addLayout(left, 1);

    auto* detail = new QGridLayout();
    int row = 0;
    // Both helpers add a line to the same grid and share row by reference, so the order of the
    // calls below is the order on the screen.
    const auto edit = [&](const char* name, const QString& label) {
        auto* e = new TKestLabelEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        detail->addWidget(new QLabel(label, this), row, 0);
        detail->addWidget(e, row++, 1);
        return e;
    };
    const auto memo = [&](const char* name, const QString& label) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setMaximumHeight(44);
        detail->addWidget(new QLabel(label, this), row, 0);
        detail->addWidget(m, row++, 1);
        return m;
    };
    edtname = edit("edtname", QStringLiteral("公司名*"));
    edtcode = edit("edtcode", QStringLiteral("编  码*"));
    edturl = edit("edturl", QStringLiteral("网  址"));
    edtaddress = edit("edtaddress", QStringLiteral("地  址"));
    edtpostcode = edit("edtpostcode", QStringLiteral("邮  编"));
    mmoPrimaryBusiness = memo("mmoPrimaryBusiness", QStringLiteral("主  营"));
    mmoIntroduction = memo("mmoIntroduction", QStringLiteral("简  介"));
    edtlinkman = edit("edtlinkman", QStringLiteral("联系人"));
    edttel = edit("edttel", QStringLiteral("电  话"));
    edtfax = edit("edtfax", QStringLiteral("传真"));
    edtbank = edit("edtbank", QStringLiteral("银  行"));
    edtAccount = edit("edtAccount", QStringLiteral("帐  号"));
    mmoRemark = memo("mmoRemark", QStringLiteral("备  注"));
    auto* buttons = new QHBoxLayout();
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(save);
    buttons->addWidget(close);
    // After the thirteen inputs in rows 0 to 12, row is 13, which puts the buttons below the last
    // one.
    detail->addLayout(buttons, row, 1);
    layout->addLayout(detail, 1);

    connect(find, &QPushButton::clicked, this, &TChoseCustomerForm::FindBtnClick);
    // Searches again with each change of the text, so the find button is needed only after a
    // change of the search field.
    connect(KeyEdit, &QLineEdit::textChanged, this, &TChoseCustomerForm::FindBtnClick);
    connect(CompanyList, &QListWidget::itemClicked, this, &TChoseCustomerForm::CompanyListClick);
    connect(CompanyList, &QListWidget::itemDoubleClicked, this, &TChoseCustomerForm::CompanyListDblClick);
    connect(save, &QPushButton::clicked, this, &TChoseCustomerForm::SaveBtnClick);
    connect(close, &QPushButton::clicked, this, [this] {
        // Closing by this button means no choice, so the code is emptied before the window goes.
        currentcode.clear();
        this->close();
    });
}

// The window can be shown more than once. Each time it drops the old result and the old list and
// takes its title from the CustomType of that moment. The text in KeyEdit is not cleared and still
// narrows the first search.
void TChoseCustomerForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    CompanyList->clear();
    currentcode.clear();
    setWindowTitle(CustomType == 1   ? QStringLiteral("选择客户")
                   : CustomType == 2 ? QStringLiteral("选择供应商")
                                     : QStringLiteral("选择往来单位"));
    // Index 1 is the company name.
    FindTypeBox->setCurrentIndex(1);
    // The first search may have to load the lists from the database, so it is put off until the
    // window has had time to appear. With this as the context the call is dropped if the window is
    // destroyed before.
    QTimer::singleShot(50, this, &TChoseCustomerForm::FindBtnClick);
}

// Adds to the list without clearing it, so that FindBtnClick can put customers and suppliers one
// after the other.
void TChoseCustomerForm::AddMatches(const TKeyedList<TModelcustomer>& list) {
    for (int i : MatchingCompanies(list, KeyEdit->text(), FindTypeBox->currentIndex())) {
        auto* item = new QListWidgetItem(list.Item(i).CompanyName, CompanyList);
        // The item carries the id, because its row says nothing about the position in either list
        // once matches are filtered and both kinds are mixed.
        item->setData(Qt::UserRole, list.Item(i).CustomerID);
    }
}

void TChoseCustomerForm::FindBtnClick() {
    try {
        // A list is loaded only while it is empty; later searches work on what is in memory. If
        // loading the customers fails, the suppliers are not tried in this round.
        if (CustomType != 2 && CustomerList.IsEmpty()) GetAllCustomer();
        if (CustomType != 1 && ProviderList.IsEmpty()) GetAllProvider();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Reached after a failed load too: the user has seen the message, and the matches from
    // whatever is in memory are shown.
    CompanyList->clear();
    if (CustomType != 2) AddMatches(CustomerList);
    if (CustomType != 1) AddMatches(ProviderList);
}

// Copies the clicked company into the detail inputs, where it can be taken by a double click.
void TChoseCustomerForm::CompanyListClick() {
    QListWidgetItem* item = CompanyList->currentItem();
    if (!item) return;
    const int id = item->data(Qt::UserRole).toInt();
    const TModelcustomer* found = nullptr;
    // Looks through the customers first and then the suppliers, and stops at the first company
    // with this id. The pointer leads into the list itself, so nothing may be added to the lists
    // before the inputs are filled.
    for (const TKeyedList<TModelcustomer>* list : {&CustomerList, &ProviderList})
        for (int i = 0; i < list->Count() && !found; ++i)
            if (list->Item(i).CustomerID == id) found = &list->Item(i);
    if (!found) return;
    edtname->setText(found->CompanyName);
    edtcode->setText(found->CompanyCode);
    edturl->setText(found->Homepage);
    edtaddress->setText(found->Address);
    edtpostcode->setText(found->Postcode);
    edtlinkman->setText(found->LinkMan);
    edttel->setText(found->Phone);
    edtfax->setText(found->Fax);
    edtbank->setText(found->Bank);
    edtAccount->setText(found->BankCount);
    mmoPrimaryBusiness->setPlainText(found->PrimaryBusiness);
    mmoIntroduction->setPlainText(found->Introduction);
    mmoRemark->setPlainText(found->Remark);
}

void TChoseCustomerForm::CompanyListDblClick() {
    QListWidgetItem* item = CompanyList->currentItem();
    // The first click of a double click has already filled the inputs through CompanyListClick. If
    // the name shown there is not that of the item, the inputs belong to something else and their
    // code must not be returned.
    if (!item || item->text() != edtname->text()) return;
    currentcode = edtcode->text().trimmed();
    close();
}

// Checks the input, stores the company and closes the window with its code as the result. It
// returns true only when the company was stored; in the other cases the window stays open with the
// input as typed.
bool TChoseCustomerForm::SaveBtnClick() {
    const modules::MsgIcon warning = modules::MsgIcon::Warning;
    const QString code = edtcode->text().trimmed();
    // Checked after trimming, so a code of blanks counts as missing. The focus is set first, and
    // the cursor is where the input is needed once the message is closed.
    if (code.isEmpty()) {
        edtcode->setFocus();
        modules::ShowMessage(this, QStringLiteral("编码必须输入"), QStringLiteral("警告"), warning);
        return false;
    }
    if (edtname->text().trimmed().isEmpty()) {
        edtname->setFocus();
        modules::ShowMessage(this, QStringLiteral("名称必须输入"), QStringLiteral("警告"), warning);
        return false;
    }
    TModelcustomer c;
    c.CompanyName = edtname->text();
    c.Homepage = edturl->text();
    c.Address = edtaddress->text();
    c.LinkMan = edtlinkman->text();
    c.Phone = edttel->text();
    c.Fax = edtfax->text();
    c.Bank = edtbank->text();
    c.BankCount = edtAccount->text();
    c.CompanyCode = edtcode->text();
    c.PrimaryBusiness = mmoPrimaryBusiness->toPlainText();
    c.Postcode = edtpostcode->text();
    c.Introduction = mmoIntroduction->toPlainText();
    c.Remark = mmoRemark->toPlainText();
    // A company created while both kinds are offered is stored as a customer: only CustomType 2
    // gives type 2.
    c.CustomerType = CustomType == 2 ? 2 : 1;
    // Has to come before the insert: nothing else in this method sets CustomerGuid, by which the
    // stored row is found again below.
    records::StampNewCustomer(c);
    // The text for the log holds only what was entered: "A", contact "B" and phone "555" give
    // "A,联系人:B,电话:555", and without a contact that part is left out.
    QString note = c.CompanyName;
    if (!c.LinkMan.isEmpty()) note += QStringLiteral(",联系人:") + c.LinkMan;
    if (!c.Phone.isEmpty()) note += QStringLiteral(",电话:") + c.Phone;
    // The code is checked where it is taken: in the batch that inserts it,
    // so that two users cannot create the same code. "往来单位" takes a code
    // no company of either kind holds.
    records::GuardedBatch batch;
    // Passes 1 or 2 to check the code within that kind, and 0 to check it against both.
    batch.Guard(records::CustomerCodeFreeGuard(code, CustomType == 1 || CustomType == 2 ? CustomType : 0))
        .Add(records::CustomerInsert(c))
        .Log(c.CustomerType == 2 ? QStringLiteral("添加供应商") : QStringLiteral("添加客户"), QString(), note, 1);
    const records::GuardedBatch::Outcome outcome = batch.Try(*this);
    if (!outcome.stored) {
        // A taken code is told from other failures only by this text in the reason, so it has to
        // stay the same as the one the guard reports. Other reasons are shown in full.
        if (outcome.reason.contains(QStringLiteral("编码已经存在")))
            modules::ShowMessage(this, QStringLiteral("编码已经存在"), QStringLiteral("警告"), warning);
        else
            modules::ReportFailure(this, QStringLiteral("保存不成功：") + outcome.reason);
        return false;
    }
    try {
        // The database gives the new row its id, so it is read back by the GUID, which is known on
        // both sides. The list needs the id because CompanyListClick finds a company by it.
        c.CustomerID =
            QueryOneField(QStringLiteral("select CustomerID from Customer where CustomerGUID=") + SqlT(c.CustomerGuid))
                .toInt();
    } catch (const std::exception& e) {
        // The company is already stored at this point, so a failed read of the id is only written
        // to the log; reporting it as a failed save would lead the user to enter the company
        // again.
        WriteDailyLog(e.what());
    }
    (c.CustomerType == 2 ? ProviderList : CustomerList).Add(c.CompanyCode, c);
    // Set only after the company is stored, so the caller never gets the code of a company that
    // was refused.
    currentcode = code;
    close();
    return true;
}

// Registers the window by name while the program's globals are initialised, so it can be created
// from that name without this class being known to the caller. The owner becomes its parent.
static modules::ModuleRegistration registration(QStringLiteral("TChoseCustomerForm"),
                                                [](QWidget* owner) { return new TChoseCustomerForm(owner); });
