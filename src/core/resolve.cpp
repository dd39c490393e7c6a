/*
 * Turns a raw request path into an answer from the asset table. The path loses one trailing slash,
 * is percent-decoded and becomes up to four candidate keys, tried in order until one is found and
 * decompresses. The content type then comes from the leading bytes, with the name's extension as
 * the second choice. The last candidate is the start page, so a 404 is left for the case where
 * even that cannot be served.
 */
#include "core/resolve.hpp"

#include <array>

namespace clavora::core {

namespace {

int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares by length, so prefixes holding zero bytes work as well.
bool starts_with_bytes(std::string_view s, std::string_view prefix) noexcept {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Touches a to z alone and ignores the locale, so bytes of UTF-8 sequences stay as they are.
char ascii_upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool iequals_ascii(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

// Opening tags that mark a page, matched without regard to case after leading
// white space and followed by a space or ">".
constexpr std::array<std::string_view, 17> kHtmlOpeners = {
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
    "<A",             "<STYLE", "<TITLE", "<B",    "<BODY",  "<BR", "<P",   "<!--",
};

bool looks_like_html(std::string_view content) noexcept {
    std::size_t i = 0;
    while (i < content.size() && (content[i] == ' ' || content[i] == '\t' || content[i] == '\n' ||
                                  content[i] == '\r' || content[i] == '\f'))
        ++i;
    const std::string_view rest = content.substr(i);
    for (std::string_view tag : kHtmlOpeners) {
        // A tag needs one more byte after it to be judged, so content that ends right at the tag
        // does not match.
        if (rest.size() <= tag.size()) continue;
        if (!iequals_ascii(rest.substr(0, tag.size()), tag)) continue;
        // The byte after the tag keeps short tags from matching longer ones: "<BODY>" fails
        // against "<B" because "O" follows, and matches later against "<BODY".
        const char next = rest[tag.size()];
        if (next == ' ' || next == '>') return true;
    }
    return false;
}

std::string_view type_by_extension(std::string_view name) noexcept {
    const auto dot = name.rfind('.');
    // A name without a dot, such as "about", is taken for a page, and so is an unknown extension
    // below.
    if (dot == std::string_view::npos) return "text/html";
    const std::string_view ext = name.substr(dot + 1);
    struct Mapping {
        std::string_view ext, type;
    };
    static constexpr std::array<Mapping, 7> kTable = {{
        {"css", "text/css"},
        {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"},
        {"json", "application/json"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
    }};
    for (const auto& m : kTable)
        if (iequals_ascii(ext, m.ext)) return m.type;
    return "text/html";
}

bool ends_with_ascii_ci(std::string_view s, std::string_view suffix) noexcept {
    return s.size() >= suffix.size() && iequals_ascii(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "%4" at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                // Skipping the digits means each escape is decoded once: "%2541" gives "%41", not
                // "A".
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::optional<std::string_view> sniff_content_type(std::string_view c) {
    using namespace std::string_view_literals;
    // char may be signed, in which case a 0xFF byte would compare as -1 and never equal 0xFF.
    auto u = [&](std::size_t i) { return static_cast<unsigned char>(c[i]); };

    if (starts_with_bytes(c, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with_bytes(c, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
    if (starts_with_bytes(c, "GIF87a"sv) || starts_with_bytes(c, "GIF89a"sv)) return "image/gif";
    // A RIFF file has four bytes of size after the tag and its form type at offset 8. Other forms
    // fall through to the checks below.
    if (c.size() >= 12 && starts_with_bytes(c, "RIFF"sv)) {
        if (c.substr(8, 4) == "WEBP"sv) return "image/webp";
        if (c.substr(8, 4) == "WAVE"sv) return "audio/wav";
    }
    // Here a four-byte box size comes first, then "ftyp" and the major brand at offset 8. Brands
    // other than the two AVIF ones are not recognised here.
    if (c.size() >= 12 && c.substr(4, 4) == "ftyp"sv) {
        const auto brand = c.substr(8, 4);
        if (brand == "avif"sv || brand == "avis"sv) return "image/avif";
    }
    // The sv suffix keeps the length of the literal. Made from a plain char pointer, the prefix
    // would end at the first zero byte, be empty and match everything.
    if (starts_with_bytes(c, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
    if (starts_with_bytes(c, "ID3"sv)) return "audio/mpeg";
    // MPEG audio layer III frame: 11 sync bits, then layer bits 01.
    if (c.size() >= 2 && u(0) == 0xFF && (u(1) & 0xE6) == 0xE2) return "audio/mpeg";
    if (starts_with_bytes(c, "OggS"sv)) return "audio/ogg";
    if (starts_with_bytes(c, "fLaC"sv)) return "audio/flac";
    if (starts_with_bytes(c, "wOFF"sv)) return "font/woff";
    if (starts_with_bytes(c, "wOF2"sv)) return "font/woff2";
    if (starts_with_bytes(c, "OTTO"sv)) return "font/otf";
    if (starts_with_bytes(c, "\x00\x01\x00\x00\x00"sv)) return "font/ttf";
    if (starts_with_bytes(c, "%PDF-"sv)) return "application/pdf";
    // The literal is split because "\x00a" would be read as one hex escape that swallows the "a".
    if (starts_with_bytes(c, "\x00" "asm"sv)) return "application/wasm";
    if (looks_like_html(c)) return "text/html";
    return std::nullopt;
}

std::string_view content_type_for(std::string_view name, std::string_view content) {
    // An SVG may open with a comment, which the sniffer would report as text/html, so the name
    // decides for these.
    if (!ends_with_ascii_ci(name, ".svg")) {
        if (auto sniffed = sniff_content_type(content); sniffed && *sniffed != "text/plain") return *sniffed;
    }
    return type_by_extension(name);
}

AssetAnswer answer_request(const AssetTable& table, std::string_view raw_path) {
    // Removed before decoding, so an escaped slash ("%2F") at the end is kept as part of the name.
    if (!raw_path.empty() && raw_path.back() == '/') raw_path.remove_suffix(1);
    const std::string path = percent_decode(raw_path);
    const std::string_view name =
        path.empty() ? std::string_view("index.html")
                     : (path.front() == '/' ? std::string_view(path).substr(1) : std::string_view(path));

    auto slash_name = [&](std::string_view suffix) {
        std::string s;
        s.reserve(1 + name.size() + suffix.size());
        s.append(1, '/').append(name).append(suffix);
        return s;
    };
    // For "/about" these are "/about", "/about.html", "/about/index.html" and "/index.html". An
    // empty path has already become "index.html", so the first candidate serves the start page.
    const std::string candidates[] = {slash_name(""), slash_name(".html"), slash_name("/index.html"), "/index.html"};
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        const AssetEntry* entry = table.find(candidates[i]);
        if (!entry) continue;
        auto body = decompress_entry(*entry);
        if (!body) continue;  // a damaged entry counts as missing here
        AssetAnswer answer;
        answer.status = 200;
        // The page standing in for a missing file is always a page, whatever the name says.
        const bool page_fallback = i == std::size(candidates) - 1;
        answer.content_type = page_fallback ? std::string_view("text/html") : content_type_for(name, *body);
        answer.body = std::move(*body);
        answer.key = entry->key;
        return answer;
    }
    return AssetAnswer{};
}

}  // namespace clavora::core
