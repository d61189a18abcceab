#include "CorvaClient/foundation/documents/order_document.h"

#include "CorvaClient/foundation/records/instock_orders.h"
#include "CorvaClient/foundation/records/processing_orders.h"
#include "CorvaClient/foundation/records/sales_orders.h"

namespace documents {

const OrderDocument<TModelSellOrderEx> kSellOrder{
    .kind = records::DocumentKind::SellOrder,
    .inserts = records::SellOrderInserts,
    .replacement = records::SellOrderReplacement,
    .editGuards = records::SellOrderEditGuards,
    .addLog = "新增销售单",
    .modiLog = "修改销售单",
    .failed = "销售单保存失败",
    .saved = "销售单保存成功",
};

const OrderDocument<TModelInstockEx> kBuyOrder{
    .kind = records::DocumentKind::BuyOrder,
    .inserts = records::BuyOrderInserts,
    .replacement = records::BuyOrderReplacement,
    .editGuards = records::BuyOrderEditGuards,
    .addLog = "新增入库单",
    .modiLog = "修改入库单",
    .failed = "保存失败",
    .saved = "保存完毕",
    .savedIcon = shell::MsgIcon::None,
};

const OrderDocument<TModelSellOrderEx> kJiagongOrder{
    .kind = records::DocumentKind::JiagongOrder,
    .inserts = records::JiagongOrderInserts,
    .addLog = "新增加工单",
    .failed = "加工单保存失败",
    .saved = "加工单保存成功",
};

bool CodeWasTaken(const QString& reason) {
    return reason.contains(QString::fromUtf8(records::kCodeTakenReason));
}

}  // namespace documents
