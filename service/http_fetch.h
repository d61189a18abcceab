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

// Fetches over HTTPS, checking the server's certificate against the system's
// authorities; plain HTTP (also as the target of a redirect) only when
// `allowPlainHttp`, since what arrives here replaces programs. Throws
// std::runtime_error on a refused address, a connection failure or an HTTP
// error status.
HttpResponse HttpGet(const std::string& url, bool allowPlainHttp = false);

}  // namespace svc
