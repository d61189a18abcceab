#include "CorvaClient/trade/stock/liuz_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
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
        if (c.field == QLatin1String("PQuantity") || c.field == QLatin1String("TotalCount")) c.footer = FooterKind::Sum;
        if (c.field == QLatin1String("DeliveryDate") || c.field == QLatin1String("CreateTime"))
            c.format = QStringLiteral("yyyy-mm-dd");
        if (corva::RightColumns().contains(c.field, Qt::CaseInsensitive)) c.tag = 1;
        columns << c;
    }
    return columns;
}

}  // namespace

TLiuzform::TLiuzform(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Liuzform"));
    setWindowTitle(QStringLiteral("货物流动查询"));
    FormCreate();
    liuzQry = GetAnQuery(QStringLiteral("qryliuz"));
    using namespace posting;
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto run = [this] { BtnFindClick(); };
    edtProductor = FilterEdit(bar, "edtProductor", run);
    edtsourcelacation = FilterEdit(bar, "edtsourcelacation", run);
    edttargetlocation = FilterEdit(bar, "edttargetlocation", run);
    ProductType = FilterChoice(bar, "ProductType", {"型号", "品牌", "封装", "年份"});
    EdtSeller = FilterChoice(bar, "EdtSeller", {"所有"});
    datetime1 = FilterDate(bar, "datetime1", QDate::currentDate().addDays(-7));
    datetime2 = FilterDate(bar, "datetime2", QDate::currentDate());
    for (QDateEdit* d : {datetime1, datetime2}) d->installEventFilter(this);
    BtnFind = NamedButton(bar, "BtnFind", QStringLiteral("查询"));
    FilterRow(grid, 0, {"按产品：", edtProductor, ProductType, "日期：", datetime1, "至", datetime2});
    FilterRow(grid, 1,
              {"原位置：", edtsourcelacation, "目标位置：", edttargetlocation, "操作员：", EdtSeller, BtnFind});

    DBGridEh1 = new TListGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->SetColumns(Columns());
    DBGridEh1->SetDataSet(liuzQry);
    btnAdd = NamedButton(this, "btnAdd", QStringLiteral("新增"));
    btndelete = NamedButton(this, "btndelete", QStringLiteral("删除"));
    btnoutput = NamedButton(this, "btnoutput", QStringLiteral("导出"));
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
    DBGridEh1->RestoreLayout(QStringLiteral("Liudongqry"));
}

TLiuzform::~TLiuzform() {
    DBGridEh1->SaveLayout(QStringLiteral("Liudongqry"));
    DBGridEh1->SetDataSet(nullptr);
    if (liuzQry) liuzQry->Close();
}

bool TLiuzform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == datetime1 || watched == datetime2)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnFindClick();
            return true;
        }
    }
    return Tbaseform::eventFilter(watched, event);
}

void TLiuzform::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    if (event->spontaneous() || property("shown").toBool()) return;
    setProperty("shown", true);
    posting::FillUsers(*this, EdtSeller);
    FormShow();
}

void TLiuzform::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

stock::MovementSearch TLiuzform::Search() const {
    stock::MovementSearch s;
    s.administrator = CurrentUserType == 1;
    s.userId = CurrentUserId;
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.source = edtsourcelacation->text();
    s.target = edttargetlocation->text();
    s.operatorName = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    return s;
}

void TLiuzform::BtnFindClick() {
    liuzQry->Close();
    try {
        QuerySql(stock::MovementListSql(Search()), liuzQry);
    } catch (const std::exception& e) {
        posting::ShowFailure(this, e);
        return;
    }
    for (const TListGridColumn& c : DBGridEh1->Columns())
        if (c.tag > 0) DBGridEh1->SetColumnVisible(c.field, corva::MaySeeColumn(c.field));
}

void TLiuzform::btnAddClick() {
    TLiuaddform dialog({}, this);
    dialog.send = [this](const QStringList& batch, QString* error) {
        try {
            if (ExecBatchSql(batch)) return true;
            if (error) *error = QStringLiteral("与服务器的连接已断开");
        } catch (const std::exception& e) {
            if (error) *error = QString::fromStdString(e.what());
        }
        return false;
    };
    dialog.loadCustomers = [this] { GetAllCustomer(); };
    if (shell::RunModal(&dialog) == QDialog::Accepted) BtnFindClick();
}

void TLiuzform::btndeleteClick() {
    if (!liuzQry->Active() || liuzQry->RecordCount() == 0) return;
    const int row = DBGridEh1->CurrentRow();
    if (row < 0) return;
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"), shell::MsgIcon::None,
                            shell::MsgButtons::OkCancel))
        return;
    liuzQry->SetRecNo(row + 1);
    try {
        ExecAnSql(stock::MovementDeleteSql(corva::IntOf(*liuzQry, "ID")));
    } catch (const std::exception& e) {
        shell::ShowMessage(this, QStringLiteral("删除失败：") + QString::fromStdString(e.what()),
                           QStringLiteral("错误"), shell::MsgIcon::Error);
        return;
    }
    BtnFindClick();
}

void TLiuzform::btnoutputClick() {
    if (!liuzQry->Active() || liuzQry->RecordCount() == 0) {
        posting::Inform(this, QStringLiteral("没有可导出的货物流动记录"));
        return;
    }
    QString file = askExportFile
                       ? askExportFile()
                       : QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("CSV文件|*.csv"));
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    if (!info.fileName().contains(QLatin1Char('.')) || info.suffix().size() + 1 <= 2) file += QStringLiteral(".CSV");
    QString error;
    const std::optional<QStringList> lines = DBGridEh1->ExportCsv(file, &error);
    if (!lines) {
        shell::ShowMessage(this, QStringLiteral("导出失败：") + error, QStringLiteral("错误"), shell::MsgIcon::Error);
        return;
    }
    posting::LogQuietly(*this, QStringLiteral("导出货物流动"), QString(), lines->join(QStringLiteral("\r\n")), 0);
    posting::Inform(this, QStringLiteral("导出完毕"));
}

static shell::ModuleRegistration registration(QStringLiteral("TLiuzform"),
                                              [](QWidget* owner) { return new TLiuzform(owner); });
