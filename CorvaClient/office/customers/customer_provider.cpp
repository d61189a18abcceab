/*
 * Sets up the shared company list for suppliers. The constructor passes the supplier kind and
 * columns to the base class, adds the actions, then builds the tool bar from their names; the
 * handlers in the action table are inherited. Two static objects at the end register the window
 * factory and the description under the class name.
 */
#include "CorvaClient/office/customers/customer_provider.h"

#include "CorvaClient/foundation/modules/module_registry.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The object name, caption and grid name appear again as literals in Describe(), so a change to
// one of them has to be made in both places.
CompanyListKind SupplierKind() {
    CompanyListKind k;
    k.kind = customers::kSuppliers;
    k.objectName = QStringLiteral("CustomerProvider");
    k.caption = QStringLiteral("供应商查询");
    k.gridName = "gridProvider";
    k.queryName = QStringLiteral("qryprovider");
    k.layoutSection = QStringLiteral("Providerqry");
    k.deleteQuestion = QStringLiteral("确定要删除当前供应商吗？");
    k.pickForTransfer = QStringLiteral("请选中需要调拨的供应商");
    k.deleteLog = QStringLiteral("删除供应商");
    k.transferLog = QStringLiteral("调拨供应商");
    k.exportLog = QStringLiteral("导出供应商");
    k.noun = QStringLiteral("供应商");
    return k;
}

}  // namespace

// The tool bar picks actions by these exact names, including the small p in actproviderModi. The
// table is a function-local static, so the returned reference stays valid for every window and for
// Describe().
const querykit::ActionTable<TCustomerProvider>& TCustomerProvider::Actions() {
    using F = TCustomerProvider;
    static const querykit::ActionTable<F> table = {
        {.name = "actProviderAdd", .caption = "新增供应商", .tag = 1, .run = &F::actAddExecute},
        {.name = "actproviderModi", .caption = "修改供应商", .tag = 1, .run = &F::actModiExecute},
        {.name = "actProviderInfo", .caption = "供应商详细", .tag = 1, .run = &F::actInfoExecute},
        {.name = "actProviderDelete", .caption = "删除供应商", .tag = 1, .run = &F::actDeleteExecute},
        {.name = "actCopyProvider", .caption = "复制到客户", .tag = 1, .run = &F::actCopyExecute},
        {.name = "actProviderGive", .caption = "调拨供应商", .tag = 1, .run = &F::actGiveExecute},
        {.name = "actProviderOutput", .caption = "导出供应商", .tag = 1, .run = &F::actOutputExecute},
        {.name = "actProviderImport", .caption = "导入供应商", .tag = 1, .run = &F::actImportExecute},
        {.name = "actprimarybiz", .caption = "主营", .tag = 0, .run = &F::actprimarybizExecute},
        {.name = "actintroduct", .caption = "介绍", .tag = 0, .run = &F::actintroductExecute},
    };
    return table;
}

// Needs no window instance. It uses the same action table and CompanyColumns(false, {}) as the
// constructor, which keeps the description in step with the real window.
modules::WindowDescription TCustomerProvider::Describe() {
    return {QStringLiteral("CustomerProvider"), QStringLiteral("供应商查询"), querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridProvider", CompanyColumns(false, {}))}};
}

TCustomerProvider::TCustomerProvider(QWidget* parent)
    : TCompanyListFrm(SupplierKind(), CompanyColumns(false, {}), parent) {
    AddActions(Actions());
    // Index 1 puts the bar after the first item of the layout the base constructor built. The cast
    // relies on that layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(
        1, AddToolBar({"actProviderAdd", "actproviderModi", "actProviderInfo", "actProviderDelete", "|",
                       "actCopyProvider", "actProviderGive", "|", "actProviderOutput", "actProviderImport"}));
}

static modules::ModuleRegistration registration(QStringLiteral("TCustomerProvider"),
                                                [](QWidget* owner) { return new TCustomerProvider(owner); });
static modules::CatalogRegistration catalog(QStringLiteral("TCustomerProvider"), &TCustomerProvider::Describe);
