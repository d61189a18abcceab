/*
 * Shows the companies of one kind in a grid and acts on them. The state of the search bar becomes
 * a CompanySearch, from which both the list query and the export query are built. The grid
 * displays list_, and the row actions read the current or selected grid rows back out of that
 * dataset, so they need a search first. Deleting and transferring each send one guarded batch that
 * includes the log row. The editor and the import window are created by name through the module
 * registry and handled here as plain widgets.
 */
#include "CorvaClient/office/customers/company_list_frm.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/office/customers/chose_recv_frm.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "platform/system/file_io.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/text/text_codec.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace customers;

namespace {

// The export's columns as the list grid knows them, in the export's order.
const QStringList& ExportFields() {
    // A position in this list also picks the title in ExportHeader and the cell in the rows of
    // CompanyExportSql, as WriteExport uses one index for all three. A field added, removed or
    // moved here must change in both of those too.
    static const QStringList fields = {"CompanyCode", "CompanyName",     "Linkman",      "Phone",  "fax",
                                       "Homepage",    "Address",         "Postcode",     "PrimaryBusiness",
                                       "Introduction", "Remark",         "Bank",         "BankCount"};
    return fields;
}

// An unknown field and a row outside the dataset both give an empty text, so callers need no check
// of their own; a number made from it with toInt is 0.
QString Cell(const TClientDataSet& ds, int row, const char* field) {
    const TField* f = ds.FindField(field);
    if (!f || row < 0 || row >= ds.RecordCount()) return {};
    return QString::fromStdString(ds.CellText(row, f->Index()));
}

}  // namespace

// Builds the columns in display order. The helper returns a pointer to the column just appended,
// which holds only until the next append may move the list's storage, so buttons and format are
// set in the same statement.
QList<TListGridColumn> TCompanyListFrm::CompanyColumns(bool withTerms, const QStringList& codeButtons) {
    QList<TListGridColumn> columns;
    const auto add = [&](const char* field, const char* title) {
        // A company's own code and phone are no supplier's: no data right hides them.
        columns << TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
        return &columns.last();
    };
    add("CompanyCode", "编码")->buttons = codeButtons;
    add("CompanyName", "名 称");
    add("Linkman", "联系人");
    add("Phone", "电话");
    add("fax", "传真");
    // Both term columns come after the fax or not at all; the rest of the order is the same for
    // either kind.
    if (withTerms) {
        add("xingyong", "信用额度");
        add("zq", "账期");
    }
    add("Homepage", "网址");
    add("Address", "地址");
    add("Postcode", "邮编");
    add("Bank", "开户行");
    add("BankCount", "账号");
    add("CustomerLevel", "交易评级");
    add("PrimaryBusiness", "主营")->buttons = QStringList{QStringLiteral("…")};
    add("Introduction", "介绍")->buttons = QStringList{QStringLiteral("…")};
    add("Remark", "备注");
    add("AddUserName", "录入者");
    add("Updatetime", "修改时间")->format = QStringLiteral("yyyy-mm-dd");
    return columns;
}

// The layout has to exist before BuildSearchBar, which adds its bar to layout(), and the grid is
// added last so that it sits below the bar and takes the remaining height. The dataset comes from
// the pool under the kind's query name and is closed first, so the window does not start on rows
// left open in it.
TCompanyListFrm::TCompanyListFrm(const CompanyListKind& kind, const QList<TListGridColumn>& columns, QWidget* parent)
    : TQueryForm(kind.objectName, kind.caption, parent), kind_(kind) {
    list_ = GetAnQuery(kind.queryName);
    list_->Close();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildSearchBar();
    grid_ = AddGrid(kind.gridName, columns, list_, kind.layoutSection);
    // A double click opens the editor only through the kind's modify action: if that action is
    // absent or disabled, nothing happens, so the shortcut gives no more than the action itself
    // does.
    connect(grid_, &TListGrid::rowDoubleClicked, this, [this] {
        if (QAction* modify = actions_.value(kind_.kind == kSuppliers ? QStringLiteral("actproviderModi")
                                                                       : QStringLiteral("actCustomerModi")))
            if (modify->isEnabled()) actModiExecute();
    });
    connect(grid_, &TListGrid::cellButtonClicked, this, [this](const QString& field) {
        if (field.compare(QLatin1String("PrimaryBusiness"), Qt::CaseInsensitive) == 0) actprimarybizExecute();
        if (field.compare(QLatin1String("Introduction"), Qt::CaseInsensitive) == 0) actintroductExecute();
    });
    layout->addWidget(grid_, 1);
}

// The dataset is not deleted here, only closed. The grids let go of it first, so none of them
// still points at it while it closes or after the window is gone.
TCompanyListFrm::~TCompanyListFrm() {
    for (TListGrid* grid : std::as_const(grids_)) grid->SetDataSet(nullptr);
    list_->Close();
}

void TCompanyListFrm::BuildSearchBar() {
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    // Entry 0 of the owner box stands for all owners; Search relies on it staying first.
    inputs.Add({controls::Choice("InputBox", {QStringLiteral("全部")}, 0, QStringLiteral("录入者")).Into(&InputBox),
                controls::Choice("Keybox", KeyChoices(kind_.kind)).Into(&Keybox),
                controls::Edit("KeyEdit").Into(&KeyEdit),
                controls::Button("BtnFind", QStringLiteral("查询")).Into(&BtnFind)});
    grid->setColumnStretch(grid->columnCount(), 1);
    inputs.OnEnter([this] { BtnFindClick(); });
    connect(BtnFind, &QPushButton::clicked, this, &TCompanyListFrm::BtnFindClick);
    // The cast holds because the constructor installs a QVBoxLayout before it calls this method.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

// Puts the owner and key choices back to their first entries and closes the list, so the window
// comes up without rows until a search is run.
void TCompanyListFrm::BeforeFormShow() {
    // Without the accounts the list still searches all owners.
    modules::FillUserChoice(*this, InputBox, QStringLiteral("全部"));
    InputBox->setCurrentIndex(0);
    Keybox->clear();
    Keybox->addItems(KeyChoices(kind_.kind));
    Keybox->setCurrentIndex(0);
    list_->Close();
}

// An open dataset with records is not enough: the grid must also have a current row, since the row
// actions read from it.
bool TCompanyListFrm::HasRows() const {
    return list_->Active() && list_->RecordCount() > 0 && grid_->CurrentRow() >= 0;
}

QString TCompanyListFrm::CurrentText(const char* field) const {
    return HasRows() ? Cell(*list_, grid_->CurrentRow(), field) : QString();
}

// Turns the controls into the search that the list and the export share. Owner index 0 leaves
// owner unset, meaning no filter by owner; index 2, say, sets it to that entry's text. A key box
// without a selection gives -1, which max turns into the first choice.
CompanySearch TCompanyListFrm::Search() const {
    CompanySearch s;
    s.kind = kind_.kind;
    s.seeAll = baseform::HasDataRight(SeeAllRight(kind_.kind));
    s.userId = CurrentUserId;
    if (InputBox->currentIndex() > 0) s.owner = InputBox->currentText();
    s.keyChoice = std::max(0, Keybox->currentIndex());
    s.key = KeyEdit->text();
    return s;
}

// The old rows are dropped before the query runs, so after a failure the list does not show the
// result of an earlier search as if it matched the bar. The column rights are applied in either
// case.
void TCompanyListFrm::BtnFindClick() {
    list_->Close();
    try {
        QuerySql(CompanyListSql(Search()), list_);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    ApplyColumnRights();
}

// Reads the id, guid, code and name from the dataset by grid row number, so the rows must still be
// the ones the selection was made on. A closed or empty list gives no companies.
QList<ListedCompany> TCompanyListFrm::SelectedCompanies() const {
    QList<ListedCompany> companies;
    if (!list_->Active() || list_->RecordCount() == 0) return companies;
    for (int row : grid_->SelectedRows())
        companies << ListedCompany{Cell(*list_, row, "CustomerID").toInt(), Cell(*list_, row, "CustomerGUID"),
                                   Cell(*list_, row, "CompanyCode"), Cell(*list_, row, "CompanyName")};
    return companies;
}

// ---- editor --------------------------------------------------------------------------------------

void TCompanyListFrm::OpenEditor(int modiType) {
    // The modes are 1 to add, 2 to change and 3 to view; the last two need a current row.
    if (modiType != 1 && !HasRows()) return;
    std::unique_ptr<QWidget> editor(modules::ModuleRegistry::Create(QStringLiteral("TCustomerEditFrm")));
    if (!editor) return;
    // The mode and the kind are set before LoadCustomer runs and before the window is shown,
    // because the editor reads them when it appears to choose its title, its visible fields and
    // whether it can be edited.
    modules::ApplySetup(editor.get(), {{"ModiType", modiType}, {"CustomType", kind_.kind}, {"ClearallText", {}}});
    // The editor is known here as a QWidget, so the call goes by name and signature; renaming
    // LoadCustomer or changing its parameter breaks it at run time, not when compiling.
    if (modiType != 1)
        QMetaObject::invokeMethod(editor.get(), "LoadCustomer", Q_ARG(QString, CurrentText("CustomerGUID")));
    modules::RunModal(editor.get());
}

void TCompanyListFrm::actAddExecute() {
    OpenEditor(1);
}
void TCompanyListFrm::actModiExecute() {
    OpenEditor(2);
}
void TCompanyListFrm::actInfoExecute() {
    OpenEditor(3);
}

// ---- delete, copy, transfer ----------------------------------------------------------------------

void TCompanyListFrm::actDeleteExecute() {
    const QList<ListedCompany> companies = SelectedCompanies();
    // The current row and the selection are separate things, and both must be there.
    if (!HasRows() || companies.isEmpty()) return;
    if (!modules::ShowMessage(this, kind_.deleteQuestion, QStringLiteral("请问"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return;
    // The companies, their contacts and the log row naming them are stored
    // together: a refused batch deletes nothing and logs nothing.
    const QStringList batch = CompanyDeleteStatements(companies)
                              << records::OperationLogSql(kind_.deleteLog, CompaniesLogText(companies), QString(),
                                                          records::LogDelete);
    // An empty reason means the whole batch was stored.
    const QString error = records::GuardedBatch(batch).Try(*this).reason;
    if (!error.isEmpty()) {
        modules::ReportFailure(this, QStringLiteral("删除失败\n") + error);
        return;
    }
    // Searching again takes the deleted rows out of the grid; after a refusal the list and its
    // selection stay as they were.
    BtnFindClick();
}

void TCompanyListFrm::actCopyExecute() {
    // Makes a company of the opposite kind from the current row, a supplier from a customer and
    // the reverse. Name, code, address and homepage are taken over; contacts, bank data and the
    // long texts are not. A false result and an exception lead to the same message.
    if (!HasRows()) return;
    TModelcustomer copy;
    copy.CompanyName = CurrentText("CompanyName");
    copy.CompanyCode = CurrentText("CompanyCode");
    copy.Address = CurrentText("Address");
    copy.Homepage = CurrentText("Homepage");
    copy.CustomerType = kind_.kind == kSuppliers ? kCustomers : kSuppliers;
    bool stored = false;
    try {
        stored = addCustomer(copy);
    } catch (const std::exception&) {
        stored = false;
    }
    modules::ShowMessage(this,
                         QStringLiteral("名称：") + copy.CompanyName + QLatin1Char('\r') +
                             (stored ? QStringLiteral("复制成功") : QStringLiteral("复制失败")),
                         QStringLiteral("提示"), stored ? modules::MsgIcon::Information : modules::MsgIcon::Warning);
}

void TCompanyListFrm::actGiveExecute() {
    const QList<ListedCompany> companies = SelectedCompanies();
    if (!HasRows() || companies.isEmpty()) {
        modules::ShowMessage(this, kind_.pickForTransfer, QStringLiteral("提示"), modules::MsgIcon::Warning);
        return;
    }
    QStringList users;
    try {
        users = GetUserNameList();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    Tchoserecvfrm dialog(users);
    modules::RunModal(&dialog);
    // modalResult is Accepted only after OK and the confirming question, so every other way of
    // closing ends the transfer here.
    if (dialog.modalResult != QDialog::Accepted) return;
    const QString name = dialog.ChosenName();
    QString userId;
    try {
        // The dialog yields a name, while the transfer statements need the id as well. A name that
        // no longer has an id ends the action without a change.
        userId = QueryOneField(UserIdSql(name));
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    if (userId.isEmpty()) return;
    // The transfer and its log row go in the same batch, so a refusal stores neither.
    const QStringList batch = TransferStatements(companies, userId.toInt(), name)
                              << records::OperationLogSql(kind_.transferLog, QString(),
                                                          TransferLogText(companies, name), records::LogModify);
    const QString error = records::GuardedBatch(batch).Try(*this).reason;
    if (error.isEmpty())
        modules::ShowMessage(this, QStringLiteral("调拨成功!"), QStringLiteral("提示"), modules::MsgIcon::Information);
    else
        modules::ShowMessage(this, QStringLiteral("调拨失败!\n") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Error);
}

// ---- export and import ---------------------------------------------------------------------------

void TCompanyListFrm::actOutputExecute() {
    // When askExportFile is set it supplies the file name in place of the file dialog; an empty
    // name from either one cancels the export.
    const QString chosen = askExportFile ? askExportFile() : grid::AskCsvFileName(this);
    if (chosen.isEmpty()) return;
    const QString file = grid::CsvFileName(chosen);
    QStringList lines;
    // WriteExport has already told the user about a failure, so nothing more is shown or logged.
    if (!WriteExport(file, &lines)) return;
    modules::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), modules::MsgIcon::Information);
    // The log keeps the exported data rows, each ended by CR LF. The title row is not among them,
    // as WriteExport puts that in the file alone.
    QString old;
    for (const QString& line : std::as_const(lines)) old += line + QStringLiteral("\r\n");
    // The file is written; a log row the service refuses does not undo it.
    records::LogQuietly(*this, kind_.exportLog, old, QString(), records::LogOther);
}

bool TCompanyListFrm::WriteExport(const QString& file, QStringList* lines) {
    // The export runs its own query from the search bar as it stands now, so it need not match the
    // rows on display if the bar was changed since the last search.
    TClientDataSet rows;
    try {
        QuerySql(CompanyExportSql(Search()), &rows);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
    // A column hidden from the user's department in the list is left out
    // of the file as well.
    if (!list_->Active()) BtnFindClick();
    ApplyColumnRights();
    const QStringList visible = grid_->VisibleFields();
    const QStringList titles = ExportHeader().split(QLatin1Char(','));
    // Holds the positions of the fields that are visible in the grid. If Phone and fax, positions
    // 3 and 4, are hidden, shown is 0, 1, 2, 5 and so on up to 12, and the title row and the data
    // rows both skip the same two columns.
    QList<int> shown;
    for (int i = 0; i < ExportFields().size(); ++i)
        if (visible.contains(ExportFields()[i], Qt::CaseInsensitive)) shown << i;
    const auto line = [&](const std::function<QString(int)>& value) {
        QStringList values;
        for (int i : shown) values << value(i);
        return grid::CsvRow(values);
    };
    // Cells are fetched by position, not by name, so the query's column order matters.
    for (int r = 0; r < rows.RecordCount(); ++r)
        *lines << line([&](int i) { return QString::fromStdString(rows.CellText(r, i)); });
    QString error;
    if (!grid::WriteCsvLines(file, QStringList{line([&](int i) { return titles[i]; })} + *lines, &error)) {
        modules::ShowMessage(this, QStringLiteral("导出失败：") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return false;
    }
    return true;
}

void TCompanyListFrm::actImportExecute() {
    // The import window learns from customertype which kind its companies are to be; without a
    // registered window the action does nothing.
    std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QStringLiteral("TCustomerImportFrm")));
    if (!window) return;
    modules::ApplySetup(window.get(), {{"customertype", kind_.kind}});
    modules::RunModal(window.get());
}

// ---- long texts ----------------------------------------------------------------------------------

void TCompanyListFrm::ShowCompanyText(const QString& column, const QString& caption) {
    // Reads the text by a query for the current company's guid instead of taking it from the grid
    // row. The column goes into the SQL by name, and both callers pass a fixed one.
    if (!HasRows()) return;
    QString text;
    try {
        text = QueryOneField(CompanyTextSql(column, CurrentText("CustomerGUID")));
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    modules::ShowMessage(this, text, caption, modules::MsgIcon::Information);
}

void TCompanyListFrm::actprimarybizExecute() {
    ShowCompanyText(QStringLiteral("primaryBusiness"), QStringLiteral("主要经营"));
}

void TCompanyListFrm::actintroductExecute() {
    ShowCompanyText(QStringLiteral("Introduction"), QStringLiteral("简介"));
}
