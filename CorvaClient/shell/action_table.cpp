/*
 * Holds the main window's actions as constant tables that refer to one another by plain strings:
 * the ribbon layout names actions, and the actions name window classes. Each table is a
 * function-local static, built on the first call and returned by reference, so the references stay
 * valid until static destruction at exit. The compiler checks none of the string links, so a
 * renamed action or class has to be changed in every table that mentions it. At the end, three of
 * the tables are flattened into one description and registered in the window catalog.
 */
#include "CorvaClient/shell/action_table.h"

#include "CorvaClient/foundation/models/oper_type.h"
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "CorvaClient/shell/client_config.h"

using namespace modules;

namespace shell {
namespace {

// Yields an invalid QVariant, the value given to setup steps that carry no data. It differs from a
// step whose value is zero: {"MoneyType", 0} holds a valid int, so isValid() tells the two apart.
QVariant Invoke() {
    return QVariant();
}

// These two steps are copied into the action table when RibbonActions() first runs. That first
// call must therefore come after this file's namespace-scope constants are initialised; a call
// from another file's static initialiser could copy them too early.
const SetupStep kAddMode{"opertype", QVariant(static_cast<int>(TOperType::OTAdd))};
const SetupStep kClearAll{"ClearAllData", Invoke()};

}  // namespace

const std::vector<ActionDescriptor>& RibbonActions() {
    using M = OpenMode;
    // One window class can serve several actions, told apart only by the setup steps.
    // TMoneyNeedFrm is opened with MoneyType 0 by actMoneyPay and with 1 by actMoneyRecv;
    // TCustomerEditFrm gets CustomType 1 for a customer and 2 for a supplier. The steps stay in
    // the order written, so the order forms list the add mode before the clearing step. A class
    // name alone does not mean that a window is opened from the table: actSystemPwd names one, yet
    // its mode is None.
    static const std::vector<ActionDescriptor> actions = {
        {"actStockQry", "库存查询", 1, "TStockQryForm", M::TabStart, {}},
        {"actStockImport", "库存导入", 1, "TStockImportForm", M::Modal, {}},
        {"actStockOutput", "库存导出", 1, "TStock_OutputForm", M::ModalOwned, {}},
        {"actStockClear", "库存清除", 1, "TStock_CleanForm", M::Modal, {}},
        {"actliudongqry", "库存流动", 1, "TLiuzform", M::TabFirstUse, {}},
        {"actQuoteQry", "询报价查询", 1, "TQuotePriceQryForm", M::TabStart, {}},
        {"actquoteCustom", "记录客户询价", 1, "TQuotePriceInputFrm", M::Modal, {kAddMode}},
        {"actquoteMine", "记录我的询价", 1, "TquotemypriceFrm", M::Modal, {}},
        {"actquoteImport", "导入询报价", 1, "TQuotePriceImportForm", M::ModalOwned, {}},
        {"actquoteOutput", "导出询报价", 1, "TQuotePriceOutputForm", M::Modal, {}},
        {"actbuyquick", "快速入库", 1, "TStock_QuickAddForm", M::Modal, {{"ClearQuickaddGrid", Invoke()}}},
        {"actbuyorder", "新增入库单", 1, "TOrder_addStockForm", M::Modal, {kAddMode, kClearAll}},
        {"actbuyqry", "入库单查询", 1, "TOrder_QrystockForm", M::TabStart, {}},
        {"actbuyreturnqry", "采购退货查询", 1, "TReturnBuyqry", M::TabFirstUse, {}},
        {"actdingbuyorder", "新增采购订单", 1, "TDingBuyForm", M::Modal, {kAddMode, kClearAll}},
        {"actdingbuyqry", "采购订单查询", 1, "TDingBuyQryForm", M::TabStart, {}},
        {"actSellimport", "批量增销售单", 1, "TOrderSellPasteForm", M::Modal, {}},
        {"actsellorder", "新增销售单", 1, "TOrder_AddSellForm", M::Modal, {kAddMode, kClearAll}},
        {"actsellqry", "销售单查询", 1, "TOrder_QrySellForm", M::TabStart, {}},
        {"actDingsellOrder", "新增销售订单", 1, "TDingSellForm", M::Modal, {kAddMode, kClearAll}},
        {"actdingsellqry", "销售订单查询", 1, "TDingSellQryForm", M::TabStart, {}},
        {"actsellreturnqry", "销售退货查询", 1, "TReturnSellqry", M::TabFirstUse, {}},
        {"actjiagongqry", "加工单查询", 1, "TOrder_QryJiagongForm", M::TabFirstUse, {}},
        {"actCustomImport", "导入客户", 1, "TCustomerImportFrm", M::Modal, {{"customertype", 1}}},
        {"actCustomerAdd",
         "新增客户",
         1,
         "TCustomerEditFrm",
         M::Modal,
         {{"ModiType", 1}, {"CustomType", 1}, {"ClearallText", Invoke()}}},
        {"actCustomerQry", "客户查询", 1, "TCustomerManageFrm", M::TabStart, {}},
        {"actProviderImport", "导入供应商", 1, "TCustomerImportFrm", M::Modal, {{"customertype", 2}}},
        {"actProviderAdd",
         "新增供应商",
         1,
         "TCustomerEditFrm",
         M::Modal,
         {{"ModiType", 1}, {"CustomType", 2}, {"ClearallText", Invoke()}}},
        {"actProviderQry", "供应商查询", 1, "TCustomerProvider", M::TabStart, {}},
        {"actMoneyPrePay", "采购预付款", 1, "TPrePayForm", M::Modal, {}},
        {"actMoneyPreRecv", "销售预收款", 1, "TPreRecvForm", M::Modal, {}},
        {"actMoneyPay", "采购应付款", 1, "TMoneyNeedFrm", M::Modal, {{"MoneyType", 0}}},
        {"actMoneyRecv", "销售应收款", 1, "TMoneyNeedFrm", M::Modal, {{"MoneyType", 1}}},
        {"actMoneyOtherRecv", "其它收入", 1, "TOtherRecvForm", M::Modal, {}},
        {"actMoneyOtherPay", "其它支出", 1, "TOtherPayForm", M::Modal, {}},
        {"actMoneyItem", "收支类目", 1, "TChargeItemQryfrm", M::Modal, {}},
        {"actBankCount", "现金银行", 1, "TEbankform", M::Modal, {}},
        {"actMoneyQry", "收支查询统计", 1, "TMoneyQryfrm", M::TabStart, {}},
        {"actMoneyCount", "经营分析", 1, "TMoneyCountFrm", M::Modal, {}},
        {"actSystemDepart", "部门/组", 1, "TFrmdepart", M::Modal, {}},
        {"actSystemUser", "雇员/用户", 1, "TEmpManageFrm", M::ModalApp, {}},
        {"actSystemSet", "系统设置", 1, "TSetupForm", M::Modal, {}},
        {"actSystemLog", "操作日志", 1, "TLogForm", M::Modal, {}},
        {"actgonggao", "公告管理", 1, "Tgonggaofrm", M::Window, {}},
        {"actfieldsset", "自定义显示", 1, "TfieldsDispfrm", M::Window, {}},
        {"actSystemPwd", "修改密码", 1, "TChangePwdFrm", M::None, {}},
        {"actSystemQuit", "退出系统", 0, "", M::None, {}},
        {"actStockShare", "我要分享", 0, "TStockShareFrm", M::Modal, {}},
        {"actWritePlan", "撰写计划", 0, "TNewPlanForm", M::ModalApp, {}},
        {"actMyplan", "我的计划", 0, "TMyplanform", M::ModalApp, {}},
        {"actPlanMgr", "计划管理", 0, "TplanMgrform", M::ModalApp, {}},
        {"actEmpPlan", "员工计划", 0, "TEmpPlanForm", M::ModalApp, {}},
        {"actNewSchedule", "撰写日程", 0, "TNewScheForm", M::ModalApp, {}},
        {"actMyschedule", "我的日程", 0, "TMyScheform", M::ModalApp, {}},
        {"actScheduleMgr", "日程管理", 0, "TScheMgrform", M::ModalApp, {}},
        {"actviewFile", "资料文件库", 0, "TFileform", M::TabFirstUse, {}},
    };
    return actions;
}

// Buttons are matched to RibbonActions() by exact name, and the spelling mixes cases, as in
// "actQuoteQry" and "actquoteCustom". At present each of the 56 actions there has exactly one
// button here. "|" has no action behind it, so code walking the buttons must handle it before any
// lookup. Order here is display order and is independent of the action table: actStockShare sits
// in the first tab although it is listed near the end there.
const std::vector<RibbonTabDescriptor>& RibbonLayout() {
    static const std::vector<RibbonTabDescriptor> tabs = {
        {"tabstock",
         "库存",
         {{"BarStock", "库存", {"actStockQry", "actStockImport", "actStockOutput", "actStockClear", "actliudongqry", "actStockShare"}}}},
        {"tabquote",
         "询报价",
         {{"Barquote",
           "询报价",
           {"actQuoteQry", "actquoteCustom", "actquoteMine", "actquoteImport", "actquoteOutput"}}}},
        {"tabbuy",
         "采购入库",
         {{"BarBuy",
           "采购进货",
           {"actbuyquick", "actbuyorder", "actbuyqry", "actbuyreturnqry", "|", "actdingbuyorder", "actdingbuyqry"}}}},
        {"tabsell",
         "销售出库",
         {{"BarSell",
           "销售出货",
           {"actSellimport", "actsellorder", "actsellqry", "|", "actDingsellOrder", "actdingsellqry"}},
          {"barsell2", "", {"actsellreturnqry", "actjiagongqry"}}}},
        {"tabcustomer", "我的客户", {{"BarCustomer", "客户", {"actCustomImport", "actCustomerAdd", "actCustomerQry"}}}},
        {"tabprovider",
         "我的供应商",
         {{"BarProvider", "供应商", {"actProviderImport", "actProviderAdd", "actProviderQry"}}}},
        {"tabmoney",
         "财务资金",
         {{"BarMoney",
           "收付款",
           {"actMoneyPrePay", "actMoneyPreRecv", "actMoneyPay", "actMoneyRecv", "actMoneyOtherRecv",
            "actMoneyOtherPay"}},
          {"BarMoney2", "", {"actMoneyItem", "actBankCount", "actMoneyQry", "actMoneyCount"}}}},
        {"tabsystem",
         "系统",
         {{"BarSystem", "用户", {"actSystemDepart", "actSystemUser"}},
          {"BarSystem2",
           "系统",
           {"actSystemSet", "actSystemLog", "actgonggao", "actfieldsset", "actSystemPwd", "actSystemQuit"}}}},
        {"tabOA",
         "办公OA",
         {{"Barplan",
           "计划日程",
           {"actWritePlan", "actMyplan", "actPlanMgr", "actEmpPlan", "actNewSchedule", "actMyschedule",
            "actScheduleMgr"}},
          {"BarFileArea", "文件资料", {"actviewFile"}}}},
    };
    return tabs;
}

// These share the ActionDescriptor type so that they can be listed together with the ribbon's
// actions. The empty class and mode None mean there is no window to open from them.
const std::vector<ActionDescriptor>& RightOnlyActions() {
    using M = OpenMode;
    static const std::vector<ActionDescriptor> actions = {
        {"actaddsellreturn", "新增销售退货", 1, "", M::None, {}},
        {"actsellreturnconfirm", "销售退货对单", 1, "", M::None, {}},
        {"actsellreturnaudit", "销售退货审核", 1, "", M::None, {}},
        {"actdelsellreturn", "删除销售退货记录", 1, "", M::None, {}},
        {"actaddbuyreturn", "新增采购退货", 1, "", M::None, {}},
        {"actbuyreturnconfirm", "采购退货对单", 1, "", M::None, {}},
        {"actBuyreturnAudit", "采购退货审核", 1, "", M::None, {}},
        {"actdelbuyreturn", "删除采购退货记录", 1, "", M::None, {}},
        {"actUploadFile", "文件资料上传", 1, "", M::None, {}},
        {"actDownFile", "文件资料下载", 1, "", M::None, {}},
        {"actDeleteFile", "文件资料删除", 1, "", M::None, {}},
        {"actdeleteneedmoneyrecv", "删除应收款", 1, "", M::None, {}},
        {"actdeleteneedmoneypay", "删除应付款", 1, "", M::None, {}},
    };
    return actions;
}

// The item key and the action name are separate identifiers: "BuyOrder" goes with
// "actTemplateInstock", so neither can be derived from the other. The last two entries have tag 0
// and so are not governed by rights.
const std::vector<TemplateActionDescriptor>& TemplateActions() {
    static const std::vector<TemplateActionDescriptor> actions = {
        {"BuyOrder", "actTemplateInstock", "入库单模板", 1},
        {"SellOrder", "actTemplateSell", "销售单模板", 1},
        {"SellHetong", "actTemplateSellHetong", "销售合同模板", 1},
        {"SellPair", "actTemplateSellPair", "销售对账模板", 1},
        {"SellPairDetail", "actTemplateSellPairDetail", "对账明细模板", 1},
        {"JiagongOrder", "acttemplatejiagong", "加工单模板", 1},
        {"ReturnOrder", "acttemplatereturn", "销售退货模板", 1},
        {"BuyReturnOrder", "acttemplatebuyreturn", "采购退货模板", 1},
        {"DingBuyOrder", "acttemplatedingbuy", "采购订单模板", 0},
        {"DingSellOrder", "acttemplatedingsell", "销售订单模板", 0},
    };
    return actions;
}

// Contains the classes of all nine TabStart actions, plus TEmpManageFrm and TQuotePriceInputFrm,
// whose actions open them in modal modes. Nothing derives this list from the action table, so an
// action switched to or from TabStart needs a matching change here.
const std::vector<const char*>& StartWindowClasses() {
    static const std::vector<const char*> classes = {"TCustomerManageFrm",  "TEmpManageFrm",      "TQuotePriceQryForm",
                                                     "TOrder_QrystockForm", "TOrder_QrySellForm", "TDingBuyQryForm",
                                                     "TDingSellQryForm",    "TCustomerProvider",  "TStockQryForm",
                                                     "TMoneyQryfrm",        "TQuotePriceInputFrm"};
    return classes;
}

namespace {

// The main window's actions as the rights dialog lists them: every one of
// the ribbon, the right-only ones and the template ones.
WindowDescription MainWindowDescription() {
    WindowDescription window{QStringLiteral("MainForm"), QString::fromUtf8(kDefaultAppTitle), {}, {}};
    // The loop runs over pointers because a braced list of the vectors themselves would copy them.
    // Names are plain ASCII, so Latin-1 conversion is enough; the Chinese captions must be decoded
    // as UTF-8 or they would come out garbled.
    for (const auto* list : {&RibbonActions(), &RightOnlyActions()})
        for (const ActionDescriptor& a : *list)
            window.actions << CatalogAction{QLatin1String(a.name), QString::fromUtf8(a.caption), a.tag};
    // Template actions have their own type and need a separate loop; their item key is not carried
    // over. Entries with tag 0 are kept along with their tag, so the result has 56 + 13 + 10 = 79
    // actions, and telling the governed ones apart is left to the reader of the list.
    for (const TemplateActionDescriptor& a : TemplateActions())
        window.actions << CatalogAction{QLatin1String(a.name), QString::fromUtf8(a.caption), a.tag};
    return window;
}

// Registers during static initialisation, through the constructor alone; nothing else here refers
// to the object. It is handed the function rather than a finished description. The key "TMainForm"
// differs from the name "MainForm" inside the description, so the two are not interchangeable.
const CatalogRegistration mainWindowCatalog(QStringLiteral("TMainForm"), &MainWindowDescription);

}  // namespace

}  // namespace shell
