#pragma once
#include <string>

namespace svc {

// The script that creates every table of a fresh database (built in from
// service/schema/base_schema.sql).
const std::string& BaseSchemaScript();

}  // namespace svc
