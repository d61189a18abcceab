/*
 * Holds the fixed descriptions of the three order kinds that the save templates read, and the test
 * that tells a taken number from other refusals.
 */
#include "CorvaClient/foundation/documents/order_document.h"


namespace documents {

const OrderDocument<TModelSellOrderEx> kSellOrder{
    .kind = records::DocumentKind::SellOrder,
    .records = records::kSalesOrders,
    .addLog = "新增销售单",
    .modiLog = "修改销售单",
    .failed = "销售单保存失败",
    .saved = "销售单保存成功",
};

const OrderDocument<TModelInstockEx> kBuyOrder{
    .kind = records::DocumentKind::BuyOrder,
    .records = records::kInStockOrders,
    .addLog = "新增入库单",
    .modiLog = "修改入库单",
    .failed = "保存失败",
    .saved = "保存完毕",
    .savedIcon = modules::MsgIcon::None,
};

// Stored only whole, so it sets no modify title and keeps the empty default.
const OrderDocument<TModelSellOrderEx> kJiagongOrder{
    .kind = records::DocumentKind::JiagongOrder,
    .records = records::kProcessingOrders,
    .edits = false,
    .addLog = "新增加工单",
    .failed = "加工单保存失败",
    .saved = "加工单保存成功",
};

// Searches within the reason, so words around the guard's message do no harm.
bool CodeWasTaken(const QString& reason) {
    return reason.contains(QString::fromUtf8(records::kCodeTakenReason));
}

}  // namespace documents
