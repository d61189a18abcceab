#pragma once
// The schema upgrade that runs whenever the data module connects: each batch
// tests first and changes nothing when its table or column exists, so the
// script can run at every start.
#include <string>
#include <vector>

namespace svc {

const std::vector<std::string>& UpgradeBatches();

}  // namespace svc
