#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

// The parts of an "http://[user:password@]host[:port][/path?query]" address
// that a request needs. IPv6 hosts come in brackets ("http://[::1]:8080/").
struct HttpUrl {
    std::string host;
    std::string port = "80";
    std::string target = "/";  // path and query, as given
    std::string userInfo;      // "user:password", empty when none
};

// True for addresses this program reads itself: "http://" in any case.
bool isHttpUrl(std::string_view url);

// Nothing for anything but a well-formed http address: no host, a port that
// is not 1..65535, control characters or spaces (which would break the
// request line).
std::optional<HttpUrl> parseHttpUrl(std::string_view url);

// The address with any password replaced by "***", for the diagnostics log.
std::string urlForLog(std::string_view url);

// `text` with the password of every address in it ("scheme://user:password@")
// replaced by "***": for lines the video libraries write, which quote the
// address among other words. An address ends at a path, a query, a space or
// a quote.
std::string maskAddressPasswords(std::string_view text);

// Base64 of `text`, for the Basic authorization header.
std::string base64(std::string_view text);

}  // namespace tarvix
