#pragma once
// The statements of the rows that go with a user's action: the operation
// log's row and a stock search keyword. A window that sends a batch puts
// them into it, so that the action and its record are stored together.
#include <QString>

namespace corva {

// One OperationLog row of the current user and computer.
QString LogStatement(const QString& title, const QString& oldData, const QString& newData, int type);
// One StockHistory row of the current user, now.
QString QryhistoryStatement(const QString& keyword);

}  // namespace corva
