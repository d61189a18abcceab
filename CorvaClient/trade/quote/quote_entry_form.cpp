/*
 * Base of the windows that enter or change inquiries: a company header, a grid with one inquiry
 * per row and a list of matching stock under it. Typing a model queries the stock, and taking a
 * match fills the row. Saving passes each row through InquiryOf, InquiryStatements and AddToBatch
 * into a single batch, which is sent once. opertype, currentguid and baoid decide whether a save
 * adds or changes, so they must be set before showing the window; closing resets them to a new
 * entry.
 */
#include "CorvaClient/trade/quote/quote_entry_form.h"

#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/inquiries.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace baseform;

TQuoteEntryForm::TQuoteEntryForm(const QString& codeLabel, const QString& saveCaption, const QString& matchGridName,
                                 const QStringList& titles, QWidget* parent)
    : Tbaseform(parent) {
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    // Adds label and input to the header at once, so the order of the calls is the order on
    // screen. That is why the picker button is made between the code and the contact.
    const auto edit = [&](const char* name, const QString& label) {
        auto* e = new TKestLabelEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        header->addWidget(new QLabel(label, this));
        header->addWidget(e);
        return e;
    };
    edtcode = edit("edtcode", codeLabel);
    auto* ellipsis = new QToolButton(this);
    ellipsis->setObjectName(QStringLiteral("edtcodeButton"));
    ellipsis->setText(QStringLiteral("…"));
    header->addWidget(ellipsis);
    lbllinkman = edit("lbllinkman", QStringLiteral("联系人："));
    lbltel = edit("lbltel", QStringLiteral("联系电话："));
    layout->addLayout(header);
    quotegrid = new TExcelGrid(this);
    quotegrid->setObjectName(QStringLiteral("quotegrid"));
    // The titles fix the number of columns, but the code reads cells by number: 0 model, 1
    // quantity, 2 brand, 3 package, 4 production date, 5 expected price, 6 quoted price, up to 11.
    // The titles passed in must follow that order.
    quotegrid->SetColCount(titles.size());
    for (int i = 0; i < titles.size(); ++i) quotegrid->Columns()[i].SetTitle(titles[i]);
    quotegrid->SetRowCount(1);
    quotegrid->setMinimumHeight(240);
    layout->addWidget(quotegrid, 1);
    matchGrid = new QTableView(this);
    matchGrid->setObjectName(matchGridName);
    matchGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    matchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    matchGrid->setMaximumHeight(150);
    matchGrid->hide();
    matchModel_ = new DataSetModel(this);
    matchGrid->setModel(matchModel_);
    layout->addWidget(matchGrid);
    bottom_ = new QVBoxLayout();
    auto* buttons = new QHBoxLayout();
    buttons->addLayout(bottom_);
    buttons->addStretch(1);
    btnsave = new QPushButton(saveCaption, this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnsave->setProperty("Tag", 1);
    buttons->addWidget(btnsave);
    layout->addLayout(buttons);

    connect(btnsave, &QPushButton::clicked, this, &TQuoteEntryForm::btnsaveClick);
    connect(edtcode, &QLineEdit::textChanged, this, &TQuoteEntryForm::CompanyLookup);
    connect(ellipsis, &QToolButton::clicked, this, [this] {
        // The picker is created without a parent and deleted by hand at the end of the handler.
        // Setting the code fires CompanyLookup.
        QWidget* picker = modules::ModuleRegistry::Create(QStringLiteral("TChoseCustomerForm"));
        if (!picker) return modules::ReportFailure(this, QStringLiteral("选择客户供应商窗口不可用"));
        picker->setProperty("CustomType", CompanyType());
        if (modules::RunModal(picker) == QDialog::Accepted && !picker->property("currentcode").toString().isEmpty())
            edtcode->setText(picker->property("currentcode").toString());
        delete picker;
    });
    connect(matchGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { TakeMatch(i.row()); });
    matchGrid->installEventFilter(this);
    // Only the model column searches the stock. An emptied cell starts no query and leaves the
    // list as it is.
    quotegrid->OnCellChange = [this](QObject*, int col, int, QString& text) {
        if (col == 0 && !text.trimmed().isEmpty()) ShowMatches(text.trimmed());
    };
    // A click on a model cell brings the last matches back if there are some; a click in another
    // column hides them.
    quotegrid->OnClick = [this](QObject*) {
        matchGrid->setVisible(quotegrid->Col() == 0 && matchGrid->model()->rowCount() > 0);
    };
}

bool TQuoteEntryForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != matchGrid) return Tbaseform::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && matchGrid->currentIndex().isValid()) {
            // Returning true consumes the key, so the table does not handle Enter a second time.
            TakeMatch(matchGrid->currentIndex().row());
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the list for another place of the window puts it away; a
        // switch to another window or a popup leaves it as it is.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) matchGrid->hide();
    }
    return Tbaseform::eventFilter(watched, event);
}

TQuoteEntryForm::~TQuoteEntryForm() {
    // The model is a child object and outlives the members of this class, among them the data set.
    // Detaching it here keeps it from pointing to a destroyed data set.
    matchModel_->setDataSet(nullptr);
}

void TQuoteEntryForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
    // A change concerns the one inquiry in currentguid, so new rows appear by themselves only when
    // adding. This is evaluated at each show.
    quotegrid->SetAutoAddRow(opertype == OTAdd);
}

// Puts the window back to an empty new entry, so that showing it again does not carry over the
// inquiry or offer last edited.
void TQuoteEntryForm::closeEvent(QCloseEvent* event) {
    FormClose();
    ClearRows();
    opertype = OTAdd;
    matchGrid->hide();
    baoid = 0;
    currentguid.clear();
    Tbaseform::closeEvent(event);
}

void TQuoteEntryForm::ClearRows() {
    // The cell editor is closed before the cells under it disappear.
    quotegrid->HideEditor();
    quotegrid->Clear();
    quotegrid->SetRowCount(0);
}

void TQuoteEntryForm::AddInquiryRow(const QStringList& cells) {
    const int row = quotegrid->AddRow();
    // Maps six values to grid columns and skips column 5, the expected price: the sixth value goes
    // to column 6, the quoted price. Values beyond the sixth are ignored.
    static const int kColumns[] = {0, 1, 2, 3, 4, 6};
    for (int i = 0; i < cells.size() && i < 6; ++i) quotegrid->SetCellText(kColumns[i], row, cells[i]);
}

// Unlike AddInquiryRow, this fills the single row column by column without a gap, so value 5 is
// the expected price. Surplus values are dropped.
void TQuoteEntryForm::SetInquiryRow(const QStringList& cells) {
    quotegrid->SetRowCount(1);
    for (int col = 0; col < cells.size() && col < quotegrid->ColCount(); ++col) quotegrid->SetCellText(col, 0, cells[col]);
}

QString TQuoteEntryForm::Cell(int col, int row) const {
    return quotegrid->GetCellText(col, row);
}

void TQuoteEntryForm::CompanyLookup() {
    const QString code = edtcode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        const TModelcustomer c = GetCustomerByCode(code, CompanyType());
        // A company without a guid counts as unknown; contact and phone then keep what the user
        // has typed.
        isKnownCompany_ = !c.CustomerGuid.isEmpty();
        if (!isKnownCompany_) return;
        lbllinkman->setText(c.LinkMan);
        lbltel->setText(c.Phone);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TQuoteEntryForm::ShowMatches(const QString& text) {
    try {
        if (!matches_) matches_ = std::make_unique<TClientDataSet>();
        // The model lets go of the data set before it is closed and refilled, so the table does
        // not read rows that are being replaced. It is attached again once the query is through.
        matchModel_->setDataSet(nullptr);
        matches_->Close();
        // Matches anywhere in the model, so "M32" also finds "STM32", and stops at five rows. The
        // field order matters, as TakeMatch reads fields by position.
        QuerySql(QStringLiteral("select top 5 pmodel,Pproductor,Ppackage,Pproductdate,Pprice,pquantity  from stock "
                                "where Pmodel like ") +
                     SqlT(QLatin1Char('%') + text + QLatin1Char('%')),
                 matches_.get());
        matchModel_->setDataSet(matches_.get());
        matchGrid->setVisible(matches_->RecordCount() > 0);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TQuoteEntryForm::TakeMatch(int row) {
    if (!matches_ || row < 0 || row >= matches_->RecordCount()) return;
    // A negative row from the grid falls back to the first row.
    const int target = std::max(0, quotegrid->Row());
    const auto text = [&](int field) { return QString::fromStdString(matches_->CellEditText(row, field)); };
    quotegrid->SetCellText(0, target, text(0));
    // A quantity already typed is kept; an empty one becomes 1, because InquiryOf rejects a row
    // without a quantity. The stock quantity in the list is for display and is not copied.
    if (Cell(1, target).trimmed().isEmpty()) quotegrid->SetCellText(1, target, QStringLiteral("1"));
    quotegrid->SetCellText(2, target, text(1));
    quotegrid->SetCellText(3, target, text(2));
    quotegrid->SetCellText(4, target, text(3));
    quotegrid->SetCellText(6, target, text(4));
    matchGrid->hide();
    quotegrid->setFocus();
}

// A new inquiry takes the statements for new records. A changed one is updated, and its price then
// goes to the offer in baoid if there is one; otherwise a price above 0 creates an offer. So "2.5"
// without baoid adds an offer, while an empty price or "0" does not.
QStringList TQuoteEntryForm::InquiryStatements(TModelQuotePrice& q) const {
    if (opertype == OTAdd || currentguid.isEmpty()) return records::NewInquiryStatements(q);
    QStringList statements{records::InquiryUpdate(q)};
    if (baoid > 0)
        statements << QStringLiteral("Update QuoteBao set QuotePrice=") + SqlT(q.QuotePrice) +
                          QStringLiteral(" where baoid=") + SqlI(baoid);
    else if (StrToFloatOrZero(q.QuotePrice.trimmed().toStdString()) > 0)
        statements << records::OfferStatements(q.QuotePriceGUID, q.Baocmpcode, q.BaoLinkman, q.Baophone, q.QuotePrice,
                                               q.Remark, CurrentUserName, CurrentUserId);
    return statements;
}

// Fills q from one grid row and returns false, with q untouched, when the model is empty or the
// quantity is not a number.
bool TQuoteEntryForm::InquiryOf(int row, TModelQuotePrice& q) const {
    const QString quantity = Cell(1, row).trimmed();
    // A quantity that is not a number is no inquiry, rather than one for 0 pieces.
    if (Cell(0, row).trimmed().isEmpty() || quantity.isEmpty() || !IsFloatText(quantity.toStdString())) return false;
    // A change keeps the guid of the stored inquiry; when adding, each row gets its own.
    q.QuotePriceGUID = opertype != OTAdd ? currentguid : NewGuidText();
    q.PModel = Cell(0, row);
    q.PQuantity = StrToFloatOrZero(quantity.toStdString());
    q.PProductor = Cell(2, row);
    q.PPackage = Cell(3, row);
    q.PProductDate = Cell(4, row);
    q.ExpectPrice = Cell(5, row);
    q.QuotePrice = Cell(6, row);
    q.Remark = Cell(7, row);
    q.Huoqi = Cell(8, row);
    q.OrderLevel = Cell(9, row);
    q.Description = Cell(10, row);
    q.Description2 = Cell(11, row);
    q.AddUserID = CurrentUserId;
    q.AddUserName = CurrentUserName;
    // Any text in the quoted price marks the inquiry as finished, a "0" included.
    q.Finished = q.QuotePrice.trimmed().isEmpty() ? 0 : 1;
    q.CreateTime = q.Updatetime = QDateTime::currentDateTime();
    q.UpdateUserid = CurrentUserId;
    // Comes after the common fields are set, so it finds them filled.
    FillInquiry(q);
    return true;
}

bool TQuoteEntryForm::btnsaveClick() {
    // Closes the open cell editor before the cells are read.
    quotegrid->HideEditor();
    // The reasons are shown, so the user knows what is missing.
    if (lbllinkman->text().trimmed().isEmpty()) {
        lbllinkman->setFocus();
        modules::ShowMessage(this, QStringLiteral("联系人必须输入"), QStringLiteral("提示"), modules::MsgIcon::Warning);
        return false;
    }
    if (lbltel->text().trimmed().isEmpty()) {
        lbltel->setFocus();
        modules::ShowMessage(this, QStringLiteral("联系电话必须输入"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return false;
    }
    if (quotegrid->RowCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("询价记录必须输入"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return false;
    }
    if (!modules::ShowMessage(this, QStringLiteral("请问您确定要保存吗?"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    int saved = 0, faulty = 0;
    // The rows share one batch that is sent after the loop. If it fails, the window stays open
    // with its rows.
    records::GuardedBatch batch;
    // A changed inquiry that another user deleted meanwhile is not brought back as an offer without it.
    if (opertype != OTAdd && !currentguid.isEmpty())
        batch.Guard(records::RefuseUnlessExists(
            QStringLiteral("select 1 from QuotePrice where QuotePriceGUID=") + SqlT(currentguid),
            QStringLiteral("询价已被删除")));
    for (int row = 0; row < quotegrid->RowCount(); ++row) {
        TModelQuotePrice q;
        // A faulty row is counted and skipped without stopping the others. With three rows, one of
        // them with quantity "abc", two are sent and the summary reads 3, 2 and 1.
        if (!InquiryOf(row, q)) {
            ++faulty;
            continue;
        }
        batch.Add(InquiryStatements(q));
        AddToBatch(batch, q);
        batch.Log(LogTitle(), static_cast<const TModelQuotePrice*>(nullptr), &q, opertype == OTAdd ? 1 : 2);
        ++saved;
    }
    // Without a valid row there is nothing to send, but the summary is still shown and the window
    // closes.
    if (saved > 0 && !batch.Send(*this, QStringLiteral("询价保存失败"))) return false;
    // The counts are stored before AfterSave, so it can already read them.
    savedRows = saved;
    faultyRows = faulty;
    // The data is stored by now, so an exception from AfterSave is reported but does not turn the
    // save into a failure.
    try {
        AfterSave();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    modules::ShowMessage(this,
                         QStringLiteral("记录总数：") + QString::number(savedRows + faultyRows) +
                             QStringLiteral(" 正确的记录数：") + QString::number(savedRows) +
                             QStringLiteral(" 异常记录数：") + QString::number(faultyRows),
                         QStringLiteral("提示"), modules::MsgIcon::Information);
    close();
    return true;
}
