/*
 * Builds the script text that hands the shell's state to the page. Strings pass through js_string,
 * absent optionals become a bare null, and the map of restored values travels as JSON inside a
 * string literal. The script assigns the object first and fires the event last, so a listener
 * already sees the new values.
 */
#include "core/shell_info.hpp"

#include <array>
#include <string>

namespace clavora::core {

std::string js_string(std::string_view utf8) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
            // Each continue goes on with the next byte of the loop, past the code after the
            // switch.
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            out += "\\u00";
            out += kHex[c >> 4];
            // In UTF-8 the two separators are E2 80 A8 and E2 80 A9, so three bytes are looked at
            // and the last one tells them apart.
            out += kHex[c & 0xf];
        } else if (c == 0xe2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(utf8[i + 2]) == 0xa8 || static_cast<unsigned char>(utf8[i + 2]) == 0xa9)) {
            // U+2028 and U+2029 end a line in older JavaScript.
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

namespace {

std::string values_or_null(const std::optional<std::map<std::string, std::size_t>>& values) {
    if (!values) return "null";
    // Through JSON.parse, which makes every key an own property: in an object
    // literal a key "__proto__" would set the prototype instead.
    std::string json = "{";
    for (const auto& [key, length] : *values) {
        if (json.size() > 1) json += ',';
        json += js_string(key);
        json += ':';
        json += std::to_string(length);
    }
    json += '}';
    // The text is escaped twice, as JSON keys and then as one JavaScript string. An empty map
    // gives JSON.parse("{}"), which the page can tell from null.
    return "JSON.parse(" + js_string(json) + ")";
}

}  // namespace

std::string shell_info_script(const ShellInfo& info) {
    const auto text_or_null = [](const std::optional<std::string>& t) { return t ? js_string(*t) : std::string("null"); };
    return "window.clavoraShell = Object.freeze({dataFolder: " + js_string(info.data_folder) +
           ", storageProblem: " + text_or_null(info.storage_problem) +
           ", storageOff: " + (info.storage_off ? "true" : "false") +
           ", lowDiskFree: " + (info.low_disk_free ? std::to_string(*info.low_disk_free) : std::string("null")) +
           ", restoredFrom: " + text_or_null(info.restored_from) +
           ", restoredValues: " + values_or_null(info.restored_values) +
           ", savesDownloads: " + (info.saves_downloads ? "true" : "false") +
           "}); window.dispatchEvent(new Event(\"clavora-shell\"));";
}

}  // namespace clavora::core
