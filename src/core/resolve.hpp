#pragma once
// Maps a request path of the UI origin to a built-in file, its content type
// and its decompressed bytes.

#include <optional>
#include <string>
#include <string_view>

#include "core/asset_table.hpp"

namespace clavora::core {

// Decompresses one entry into a new buffer; nullopt when the stream is
// damaged, has trailing bytes, or does not give exactly entry.size bytes.
[[nodiscard]] std::optional<std::string> decompress_entry(const AssetEntry& entry);

// "%XX" with two hex digits becomes that byte; anything else, including a
// malformed escape, is kept as written.
[[nodiscard]] std::string percent_decode(std::string_view text);

// Content type from the leading bytes of the content, else from the name's
// extension (".svg" always by extension).
[[nodiscard]] std::string_view content_type_for(std::string_view name, std::string_view content);

// Type recognised from leading bytes alone, if any.
[[nodiscard]] std::optional<std::string_view> sniff_content_type(std::string_view content);

struct AssetAnswer {
    int status = 404;              // 200 or 404
    std::string_view content_type;  // empty for 404
    std::string body;
    std::string_view key;  // the entry that answered; empty for 404
};

// The path is the raw (still percent-encoded) path of the request, without
// query or fragment.
[[nodiscard]] AssetAnswer answer_request(const AssetTable& table, std::string_view raw_path);

}  // namespace clavora::core
