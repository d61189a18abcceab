#pragma once
// A query's result as the data packet that the client's dataset loads.
#include "engine.h"

#include <string>

namespace svc {

// Columns keep their names; an unnamed column becomes "Column<n>" and a
// repeated name gets "_<n>", since the dataset needs unique names.
std::string EncodeResultPacket(const tsql::ResultSet& result);

}  // namespace svc
