// The asset table's values as Brotli streams (the Linux build).

#include <brotli/decode.h>

#include <cstdint>
#include <memory>

#include "core/resolve.hpp"

namespace clavora::core {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* s) const noexcept { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

std::optional<std::string> decompress_entry(const AssetEntry& entry) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    std::string out(entry.size, '\0');
    std::size_t available_in = entry.stream.size();
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(entry.stream.data());
    std::uint8_t spare = 0;  // an empty file still needs somewhere to point
    std::size_t available_out = entry.size;
    auto* next_out = entry.size ? reinterpret_cast<std::uint8_t*>(out.data()) : &spare;

    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // A well-formed entry ends exactly where its stream ends and fills the buffer.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 0) return std::nullopt;
    return out;
}

}  // namespace clavora::core
