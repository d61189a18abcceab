#pragma once
// HTTP GET into memory for the self-update.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace svc {

struct HttpResponse {
    long status = 0;
    std::string body;
    // The length the server announced; -1 when it did not.
    std::int64_t announcedLength = -1;
};

// Throws std::runtime_error on a connection failure or an HTTP error status.
HttpResponse HttpGet(const std::string& url);

}  // namespace svc
