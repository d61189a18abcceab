/*
 * Fetches a URL into a string with libcurl, blocking until the transfer ends. The address is
 * checked before any request is made, and libcurl is held to the same protocols for redirects.
 * Failures of the transfer and HTTP errors both surface as exceptions, so a returned response has
 * a status below 400.
 */
#include "service/http_fetch.h"

#include "platform/text/ascii.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace svc {
namespace {

std::size_t Append(char* data, std::size_t size, std::size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    // libcurl takes any other count than the one it passed as a write error and aborts the
    // transfer.
    return size * n;
}

bool HasScheme(const std::string& url, const std::string& scheme) {
    const std::string prefix = scheme + "://";
    return url.size() > prefix.size() &&
           platform::AsciiEqualNoCase(std::string_view(url).substr(0, prefix.size()), prefix);
}

}  // namespace

HttpResponse HttpGet(const std::string& url, bool allowPlainHttp) {
    if (!HasScheme(url, "https") && !(allowPlainHttp && HasScheme(url, "http")))
        throw std::runtime_error(url + ": refused, updates are fetched over HTTPS only (AllowPlainHttp is off)");
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("cannot start an HTTP request");
    HttpResponse r;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    const char* protocols = allowPlainHttp ? "http,https" : "https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Limits the whole transfer to ten minutes, the connecting included.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 600L);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // Stays -1 when the server sends no length, so the caller can tell that from an empty body.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    r.announcedLength = length;
    curl_easy_cleanup(curl);
    // Checked only after the cleanup, so that the throw does not leak the handle.
    if (rc != CURLE_OK) throw std::runtime_error(url + ": " + curl_easy_strerror(rc));
    if (r.status >= 400) throw std::runtime_error(url + ": HTTP status " + std::to_string(r.status));
    return r;
}

}  // namespace svc
