#pragma once
// The schema upgrade an administrator's client sends after login: guarded
// statements that add what older databases lack and do nothing otherwise,
// so the batch can run at every administrator login.
#include <QStringList>

namespace shell {

QStringList SchemaUpgradeBatch();

}  // namespace shell
