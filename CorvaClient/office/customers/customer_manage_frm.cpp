/*
 * Shows the customer list with a toolbar of actions and, under the current row, a panel with that
 * customer's inquiries. The list builds on TCompanyListFrm, which gets its texts and names from
 * CustomerKind. A change of the detail row runs LoadInquiries, which refills detailquote, the
 * query behind the panel's grid. The handlers below read the current row and pass its values to
 * the entry, trace and waybill windows. Actions, MasterColumns and DetailColumns serve both the
 * constructor and Describe, so the description and the real window stay in step.
 */
#include "CorvaClient/office/customers/customer_manage_frm.h"

#include "CorvaClient/foundation/controls/xiaokest_button.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/oper_type.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/query/entry_opener.h"
#include "CorvaClient/office/customers/customer_trace_frm.h"
#include "CorvaClient/office/customers/customer_trace_manage_frm.h"
#include "remotedata/dataset/client_data_set.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kInitialPanelHeight = 200;

CompanyListKind CustomerKind() {
    CompanyListKind k;
    k.kind = customers::kCustomers;
    k.objectName = QStringLiteral("CustomerManageFrm");
    k.caption = QStringLiteral("客户查询");
    k.gridName = "gridmaster";
    k.queryName = QStringLiteral("qryCustomer");
    k.layoutSection = QStringLiteral("Customerqry");
    k.deleteQuestion = QStringLiteral("确定要删除当前客户吗？");
    k.pickForTransfer = QStringLiteral("请选中需要调拨的客户");
    k.deleteLog = QStringLiteral("删除客户");
    k.transferLog = QStringLiteral("调拨客户");
    k.exportLog = QStringLiteral("导出客户");
    k.noun = QStringLiteral("客户");
    return k;
}

// The code column's buttons, in this order.
enum CodeButton { kTraceAddButton = 0, kTraceMgrButton = 1 };

}  // namespace

// Built on the first call and shared from then on. The names are keys: the toolbar and the cell
// button handler refer to their actions by these strings, so a renamed action must be renamed
// there too. actprimarybiz and actintroduct are in the table but get no button on the toolbar.
const querykit::ActionTable<TCustomerManageFrm>& TCustomerManageFrm::Actions() {
    using F = TCustomerManageFrm;
    static const querykit::ActionTable<F> table = {
        {.name = "actCustomerAdd", .caption = "新增客户", .tag = 1, .run = &F::actAddExecute},
        {.name = "actCustomerModi", .caption = "修改客户", .tag = 1, .run = &F::actModiExecute},
        {.name = "actCustomerInfo", .caption = "客户详细", .tag = 1, .run = &F::actInfoExecute},
        {.name = "actCustomerDelete", .caption = "删除客户", .tag = 1, .run = &F::actDeleteExecute},
        {.name = "actCopyCustomer", .caption = "复制到供应商", .tag = 1, .run = &F::actCopyExecute},
        {.name = "actCustomerGive", .caption = "调拨客户", .tag = 1, .run = &F::actGiveExecute},
        {.name = "actCustomerOutput", .caption = "导出客户", .tag = 1, .run = &F::actOutputExecute},
        {.name = "actCustomImport", .caption = "导入客户", .tag = 1, .run = &F::actImportExecute},
        {.name = "actquoteCustom", .caption = "记录客户询价", .tag = 1, .run = &F::actquoteCustomExecute},
        {.name = "actTraceAdd", .caption = "添加跟进信息", .tag = 1, .run = &F::actTraceAddExecute},
        {.name = "actTraceMgr", .caption = "管理跟进信息", .tag = 1, .run = &F::actTraceMgrExecute},
        {.name = "actprimarybiz", .caption = "主营", .tag = 0, .run = &F::actprimarybizExecute},
        {.name = "actintroduct", .caption = "介绍", .tag = 0, .run = &F::actintroductExecute},
    };
    return table;
}

// The captions follow CodeButton: "+" is button 0 and adds a trace, the second is button 1 and
// opens the window that manages them.
QList<TListGridColumn> TCustomerManageFrm::MasterColumns() {
    return CompanyColumns(true, {QStringLiteral("+"), QStringLiteral("跟进")});
}

QList<TListGridColumn> TCustomerManageFrm::DetailColumns() {
    QList<TListGridColumn> columns;
    for (const auto& [field, title] : std::initializer_list<std::pair<const char*, const char*>>{
             {"PModel", "型号"},
             {"PProductor", "品牌"},
             {"PProductDate", "年份"},
             {"PPackage", "封装"},
             {"PQuantity", "订量"},
             {"ExpectPrice", "期望价"},
             {"quoteprice", "报价"},
             {"baolinkman", "报价人"},
             {"createtime", "询价时间"},
             {"addtime", "报价时间"},
             {"XunUser", "询价记录员"},
             {"Addusername", "报价操作员"},
             {"Remark", "备注"},
             {"Phone", "询价电话"},
             {"Linkman", "询价人"}}) {
        columns << TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
    }
    return columns;
}

modules::WindowDescription TCustomerManageFrm::Describe() {
    return {QStringLiteral("CustomerManageFrm"),
            QStringLiteral("客户查询"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridmaster", MasterColumns()),
             querykit::DescribeGrid("detailgrid", DetailColumns())}};
}

TCustomerManageFrm::TCustomerManageFrm(QWidget* parent)
    : TCompanyListFrm(CustomerKind(), MasterColumns(), parent) {
    // The query has to exist before AddGrid ties the detail grid to it.
    detailquote = GetAnQuery(QStringLiteral("detailquote"));
    AddActions(Actions());
    // Relies on the base class having set a QVBoxLayout, which static_cast does not check at run
    // time. Index 1 puts the toolbar after the first item of that layout.
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->insertWidget(1, AddToolBar({"actCustomerAdd", "actCustomerModi", "actCustomerInfo", "actCustomerDelete",
                                      "|", "actCopyCustomer", "actCustomerGive", "|", "actCustomerOutput",
                                      "actCustomImport", "|", "actquoteCustom", "actTraceAdd", "actTraceMgr"}));

    detailgrid = AddGrid("detailgrid", DetailColumns(), detailquote, QStringLiteral("Customerqrydetailgrid"));
    grid_->SetDetailPanel(detailgrid);
    grid_->SetDetailHeight(kInitialPanelHeight);
    // The property keeps the panel's last height between calls: LoadInquiries passes it on with
    // the number of inquiries and writes the resulting height back.
    detailgrid->setProperty("panelHeight", kInitialPanelHeight);
    connect(grid_, &TListGrid::detailRowChanged, this, &TCustomerManageFrm::LoadInquiries);
    connect(grid_, &TListGrid::cellButtonClicked, this, [this](const QString& field, int, int button) {
        if (field.compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) != 0) return;
        // Going through the action keeps one rule for toolbar and cell button: a disabled action
        // does nothing here either. Button 0 gives actTraceAdd, any other index actTraceMgr.
        QAction* action = Action(button == kTraceAddButton ? QStringLiteral("actTraceAdd") : QStringLiteral("actTraceMgr"));
        if (action && action->isEnabled()) action->trigger();
    });

    auto* bottom = new QHBoxLayout;
    auto* detailToggle = NewNamed<QPushButton>("btndetail", QStringLiteral("询价明细"), this);
    detailToggle->setCheckable(true);
    connect(detailToggle, &QPushButton::toggled, this,
            [this](bool on) { on ? grid_->OpenDetail() : grid_->CloseDetail(); });
    // The waybill is governed by no right.
    xiaokestbutton2 = NewNamed<Txiaokestbutton>("xiaokestbutton2", this);
    xiaokestbutton2->setCaption(QStringLiteral("打印快递单"));
    connect(xiaokestbutton2, &Txiaokestbutton::clicked, this, &TCustomerManageFrm::xiaokestbutton2Click);
    bottom->addWidget(detailToggle);
    bottom->addStretch(1);
    bottom->addWidget(xiaokestbutton2);
    main->addLayout(bottom);
}

// The grid is a child widget and lives on until the base destructor runs, so it is taken off the
// query before the query is closed.
TCustomerManageFrm::~TCustomerManageFrm() {
    detailgrid->SetDataSet(nullptr);
    detailquote->Close();
}

void TCustomerManageFrm::LoadInquiries() {
    // Closing first drops the inquiries of the former row, so none of them stay when the method
    // returns early or the query fails. An empty or non-numeric Quotecount reads as 0 and ends the
    // method too.
    detailquote->Close();
    // Only a customer with inquiries has anything to show under its row.
    if (!HasRows() || CurrentText("Quotecount").toInt() <= 0) return;
    try {
        QuerySql(customers::InquiryPanelSql(CurrentText("CompanyCode")), detailquote);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    const int height = customers::InquiryPanelHeight(detailquote->RecordCount(), detailgrid->property("panelHeight").toInt());
    detailgrid->setProperty("panelHeight", height);
    grid_->SetDetailHeight(height);
}

void TCustomerManageFrm::actquoteCustomExecute() {
    if (!HasRows()) return;
    const QString customer = CurrentText("CompanyCode");
    // The code is filled in through the object name of the line edit, so this window needs no
    // header of the entry form. If the form has no edtcode, nothing is filled in.
    querykit::OpenEntry(QStringLiteral("TQuotePriceInputFrm"), OTAdd, {}, [&](QWidget& entry) {
        if (auto* code = entry.findChild<QLineEdit*>(QStringLiteral("edtcode"))) code->setText(customer);
    });
}

void TCustomerManageFrm::actTraceAddExecute() {
    if (!HasRows()) return;
    TCustomerTraceFrm dialog;
    dialog.setWindowTitle(QStringLiteral("添加跟进记录"));
    // Has to be set before RunModal, which returns only after the dialog is closed.
    dialog.CustomerID = CurrentText("CustomerID").toInt();
    modules::RunModal(&dialog);
}

void TCustomerManageFrm::actTraceMgrExecute() {
    if (!HasRows()) return;
    TCustomerTraceManageFrm window;
    window.lblcustomer->setText(QStringLiteral("客户：") + CurrentText("CompanyName"));
    window.CustomerID = CurrentText("CustomerID").toInt();
    modules::RunModal(&window);
}

void TCustomerManageFrm::xiaokestbutton2Click() {
    if (!HasRows()) return;
    // Created by its registered name, so the result is tested for null before use. The unique_ptr
    // owns the dialog and deletes it when the method ends.
    std::unique_ptr<QWidget> dialog(modules::ModuleRegistry::Create(QStringLiteral("Tchoseexpressfrm")));
    if (!dialog) {
        modules::ReportFailure(this, QStringLiteral("快递单窗口不可用"));
        return;
    }
    // setProperty passes the values by name, without knowing the dialog's class. A name the dialog
    // does not declare raises no error in Qt and just becomes a dynamic property, so these strings
    // must match its own exactly.
    dialog->setProperty("customerName", CurrentText("CompanyName"));
    dialog->setProperty("linkman", CurrentText("Linkman"));
    dialog->setProperty("tel", CurrentText("Phone"));
    dialog->setProperty("address", CurrentText("Address"));
    modules::RunModal(dialog.get());
}

// Both registrations are static objects, set up without any window: this one lets the window be
// created by name, the next one offers Describe under the same name.
static modules::ModuleRegistration registration(QStringLiteral("TCustomerManageFrm"),
                                                [](QWidget* owner) { return new TCustomerManageFrm(owner); });
static modules::CatalogRegistration catalog(QStringLiteral("TCustomerManageFrm"), &TCustomerManageFrm::Describe);
