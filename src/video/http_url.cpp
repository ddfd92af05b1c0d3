#include "video/http_url.h"

#include <algorithm>
#include <cctype>

namespace tarvix {
namespace {

constexpr std::string_view kScheme = "http://";

bool hasSchemeNoCase(std::string_view url) {
    if (url.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    return true;
}

bool isPrintable(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

}  // namespace

bool isHttpUrl(std::string_view url) {
    return hasSchemeNoCase(url);
}

std::optional<HttpUrl> parseHttpUrl(std::string_view url) {
    if (!hasSchemeNoCase(url) || !isPrintable(url)) return std::nullopt;
    std::string_view rest = url.substr(kScheme.size());
    HttpUrl parsed;
    const std::size_t targetAt = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, targetAt);
    if (targetAt != std::string_view::npos) {
        parsed.target = std::string(rest.substr(targetAt));
        if (parsed.target.front() == '?') parsed.target.insert(0, "/");
    }
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parsed.userInfo = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parsed.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        const std::size_t colon = authority.find(':');
        parsed.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (parsed.host.empty()) return std::nullopt;
    if (!portText.empty()) {
        if (portText.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return std::nullopt;
        parsed.port = std::to_string(port);
    }
    return parsed;
}

std::string urlForLog(std::string_view url) {
    // Any scheme: OpenCV's addresses (rtsp://user:password@...) carry them too.
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(url);
    const std::size_t authorityAt = schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?", authorityAt);
    const std::size_t at = url.substr(0, authorityEnd).rfind('@');
    if (at == std::string_view::npos || at < authorityAt) return std::string(url);
    const std::string_view userInfo = url.substr(authorityAt, at - authorityAt);
    const std::string_view user = userInfo.substr(0, userInfo.find(':'));
    return std::string(url.substr(0, authorityAt)) + std::string(user) + ":***" +
           std::string(url.substr(at));
}

std::string maskAddressPasswords(std::string_view text) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t scheme = text.find("://"); scheme != std::string_view::npos;
         scheme = text.find("://", done)) {
        const std::size_t authorityAt = scheme + 3;
        const std::size_t authorityEnd =
            std::min(text.find_first_of("/?# \t\r\n'\"<>", authorityAt), text.size());
        const std::string_view authority = text.substr(authorityAt, authorityEnd - authorityAt);
        out.append(text.substr(done, authorityAt - done));
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userInfo = authority.substr(0, at);
            out.append(userInfo.substr(0, userInfo.find(':')));
            out.append(":***");
            out.append(authority.substr(at));
        } else {
            out.append(authority);
        }
        done = authorityEnd;
    }
    out.append(text.substr(done));
    return out;
}

std::string base64(std::string_view text) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (unsigned(static_cast<unsigned char>(text[i])) << 16) |
                           (unsigned(static_cast<unsigned char>(text[i + 1])) << 8) |
                           unsigned(static_cast<unsigned char>(text[i + 2]));
        for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
    }
    if (const std::size_t left = text.size() - i; left > 0) {
        unsigned v = unsigned(static_cast<unsigned char>(text[i])) << 16;
        if (left == 2) v |= unsigned(static_cast<unsigned char>(text[i + 1])) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace tarvix
