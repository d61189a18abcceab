/*
 * Runs a query window over goods movements: the filter fields become a stock::MovementSearch,
 * MovementListSql makes the statement from it, and liuzQry holds the rows that DBGridEh1 shows.
 * Adding goes through a modal TLiuaddform whose batch is sent from here; deleting sends a batch of
 * its own. After either succeeds, BtnFindClick runs again, so the list is read anew instead of
 * being edited in place. The static objects at the end register the window by name.
 */
#include "CorvaClient/trade/stock/liuz_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
#include "CorvaClient/trade/stock/stock_change_sql.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Builds the column list for both the live grid and Describe, so the described window and the real
// one cannot drift apart.
QList<TListGridColumn> Columns() {
    const std::pair<const char*, const char*> fields[] = {{"PModel", "型号"},
                                                          {"PProductor", "品牌"},
                                                          {"PPackage", "封装"},
                                                          {"PProductDate", "年份"},
                                                          {"CompanyCode", "编码"},
                                                          {"PQuantity", "数量"},
                                                          {"Pprice", "单价"},
                                                          {"TotalCount", "金额"},
                                                          {"StoreLocation", "原位置"},
                                                          {"TargetLocation", "目标位置"},
                                                          {"DeliveryDate", "发货日期"},
                                                          {"UserName", "操作员"},
                                                          {"CreateTime", "制单日期"},
                                                          {"Description", "备注"},
                                                          {"Customer", "客户"},
                                                          {"Linkman", "联系人"},
                                                          {"Tel", "电话"},
                                                          {"Fax", "传真"},
                                                          {"Address", "地址"}};
    QList<TListGridColumn> columns;
    for (const auto& [field, title] : fields) {
        TListGridColumn c{QLatin1String(field), QString::fromUtf8(title)};
        // Only quantity and amount get a sum in the footer; a sum of unit prices would say
        // nothing.
        if (c.field == QLatin1String("PQuantity") || c.field == QLatin1String("TotalCount")) c.footer = FooterKind::Sum;
        if (c.field == QLatin1String("DeliveryDate") || c.field == QLatin1String("CreateTime"))
            c.format = QStringLiteral("yyyy-mm-dd");
        // Tag 1 marks the columns named in RightColumns. The comparison ignores case, so a
        // spelling such as Pprice here still matches PPrice there.
        if (baseform::RightColumns().contains(c.field, Qt::CaseInsensitive)) c.tag = 1;
        columns << c;
    }
    return columns;
}

}  // namespace

TLiuzform::TLiuzform(QWidget* parent) : TQueryForm(QStringLiteral("Liuzform"), QStringLiteral("货物流动查询"), parent) {
    // The data set must be there before AddGrid below, which binds the grid to it.
    liuzQry = GetAnQuery(QStringLiteral("qryliuz"));
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    // The order of the ProductType entries is tied to MovementListSql, which picks the searched
    // column by index: 2, 封装, searches ppackage. The first entry of EdtSeller, 所有, stands for no
    // operator filter, and Search relies on its being at index 0.
    inputs.Add({
        controls::Edit("edtProductor", "按产品：").Into(&edtProductor),
        controls::Choice("ProductType", {"型号", "品牌", "封装", "年份"}).Into(&ProductType),
        controls::Date("datetime1", "日期：").Into(&datetime1),
        controls::Date("datetime2", "至").Into(&datetime2),
        controls::Break(),
        controls::Edit("edtsourcelacation", "原位置：").Into(&edtsourcelacation),
        controls::Edit("edttargetlocation", "目标位置：").Into(&edttargetlocation),
        controls::Choice("EdtSeller", {"所有"}, 0, "操作员：").Into(&EdtSeller),
        controls::Button("BtnFind", "查询").Into(&BtnFind),
    });
    inputs.OnEnter([this] { BtnFindClick(); });

    DBGridEh1 = AddGrid("DBGridEh1", Columns(), liuzQry, QStringLiteral("Liudongqry"));
    btnAdd = NewNamed<QPushButton>("btnAdd", QStringLiteral("新增"), this);
    btndelete = NewNamed<QPushButton>("btndelete", QStringLiteral("删除"), this);
    btnoutput = NewNamed<QPushButton>("btnoutput", QStringLiteral("导出"), this);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btndelete, btnoutput}) side->addWidget(b);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(DBGridEh1, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addLayout(body, 1);
    connect(BtnFind, &QPushButton::clicked, this, &TLiuzform::BtnFindClick);
    connect(btnAdd, &QPushButton::clicked, this, &TLiuzform::btnAddClick);
    connect(btndelete, &QPushButton::clicked, this, &TLiuzform::btndeleteClick);
    connect(btnoutput, &QPushButton::clicked, this, &TLiuzform::btnoutputClick);
}

// Static, so the catalog can ask for the description without creating a window. The grid name must
// be the one given to AddGrid in the constructor.
modules::WindowDescription TLiuzform::Describe() {
    return {QStringLiteral("Liuzform"),
            QStringLiteral("货物流动查询"),
            {},
            {querykit::DescribeGrid("DBGridEh1", Columns())}};
}

TLiuzform::~TLiuzform() {
    // The grid is a child widget and still alive here, so it is detached before the data set
    // closes and does not go on pointing at it.
    DBGridEh1->SetDataSet(nullptr);
    if (liuzQry) liuzQry->Close();
}

void TLiuzform::BeforeFormShow() {
    posting::PresetFiltersOnce(*this, EdtSeller, datetime1, datetime2, 7);
}

void TLiuzform::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

// Copies the filter fields as they stand; trimming and the decision which of them count are left
// to MovementListSql.
stock::MovementSearch TLiuzform::Search() const {
    stock::MovementSearch s;
    // An administrator searches the movements of all users. For the others userId limits the list
    // to their own entries.
    s.administrator = CurrentUserType == 1;
    s.userId = CurrentUserId;
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.source = edtsourcelacation->text();
    s.target = edttargetlocation->text();
    // Index 0 is 所有 and -1 is no selection; both give an empty name, which adds no condition.
    s.operatorName = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    return s;
}

void TLiuzform::BtnFindClick() {
    // The old result is dropped first, so a failed search does not leave rows on screen that no
    // longer belong to the filters.
    liuzQry->Close();
    try {
        QuerySql(stock::MovementListSql(Search()), liuzQry);
    } catch (const std::exception& e) {
        // A failure is shown to the user and ends the search here, before the column rights are
        // applied.
        modules::ReportFailure(this, e);
        return;
    }
    // Applied again after each successful query, as the last step on the new result.
    ApplyColumnRights();
}

void TLiuzform::btnAddClick() {
    // Started without lines, the dialog opens with one empty row and no stock record behind it.
    TLiuaddform dialog({}, this);
    dialog.send = [this](const QStringList& batch, QString* error) {
        // TrySend returns the reason in error instead of showing it. The dialog adds it to its own
        // message and stays open.
        return records::GuardedBatch(batch).TrySend(*this, error);
    };
    // The dialog calls this only when its customer list is empty at a look-up, so opening it costs
    // no load.
    dialog.loadCustomers = [this] { GetAllCustomer(); };
    // Accepted means that the batch was sent, so the new movement can now be found. Cancelling
    // leaves the list untouched.
    if (modules::RunModal(&dialog) == QDialog::Accepted) BtnFindClick();
}

void TLiuzform::btndeleteClick() {
    // Covers a window where no search has run yet as well as a search without hits.
    if (!liuzQry->Active() || liuzQry->RecordCount() == 0) return;
    // A negative row means that no record is current although the list has some.
    const int row = DBGridEh1->CurrentRow();
    if (row < 0) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"), modules::MsgIcon::None,
                              modules::MsgButtons::OkCancel))
        return;
    // Grid rows count from 0 and record numbers from 1, so row 4 is record 5. This must come
    // before IntOf below, which reads the ID of the record the data set stands on, and it needs
    // the grid to show the records in data set order.
    liuzQry->SetRecNo(row + 1);
    // The goods go back where they came from with the record, or nothing
    // goes and the user is told why.
    records::GuardedBatch batch;
    // The movement is named by its ID alone; the statements for it come from
    // MovementDeleteStatements.
    batch.Add(stock::MovementDeleteStatements(models::IntOf(*liuzQry, "ID")));
    // On failure the list is not read again and keeps its rows.
    if (!batch.Send(*this, QStringLiteral("删除失败"))) return;
    BtnFindClick();
}

void TLiuzform::btnoutputClick() {
    // Unlike btndeleteClick, an empty list is answered with a message, since otherwise the click
    // would seem to have no effect.
    if (!liuzQry->Active() || liuzQry->RecordCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("没有可导出的货物流动记录"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return;
    }
    ExportGrid(DBGridEh1, QStringLiteral("导出货物流动"));
}

// Both objects register during static initialisation, before any window exists, and must use the
// same name so that description and factory belong together.
static modules::CatalogRegistration catalog(QStringLiteral("TLiuzform"), &TLiuzform::Describe);
static modules::ModuleRegistration registration(QStringLiteral("TLiuzform"),
                                                [](QWidget* owner) { return new TLiuzform(owner); });
