#pragma once
// A query's result as the data packet that the client's dataset loads.
#include "engine.h"

#include <string>

namespace svc {

// Columns keep their names; an unnamed column becomes "Column<n>" and a
// repeated name gets "_<n>", since the dataset needs unique names.
std::string EncodeResultPacket(const tsql::ResultSet& result);
// The same into `out`, whose memory is reused: a thread that answers query
// after query keeps one buffer instead of faulting in a fresh one each time.
void EncodeResultPacket(const tsql::ResultSet& result, std::string& out);

}  // namespace svc
