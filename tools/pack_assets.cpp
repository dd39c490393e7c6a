// Build-time packer: turns every file of the UI build folder into a C++
// source holding one compressed stream per file and the lookup arrays of the
// asset table, or embeds one file verbatim ("blob" mode, for the icon).
//
//   clavora-pack assets <dist-dir> <out.cpp> [--codec brotli|zlib] [--cache <dir>]
//   clavora-pack blob <file> <out.cpp>
//
// Brotli is the default; the Windows build asks for zlib, which its
// cross-compiler has a library for.
//
// The optional cache keeps compressed streams between builds, keyed by
// content and checked by decompressing, so an unchanged file is never
// compressed twice.

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/asset_table.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kQuality = BROTLI_MAX_QUALITY;  // 11
constexpr int kWindowBits = 24;

enum class Codec { Brotli, Zlib };

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An unchanged file is only touched, so the build sees it as up to date
// without rewriting it.
void write_if_changed(const fs::path& p, const std::string& text) {
    std::error_code ec;
    if (fs::exists(p, ec) && read_file(p) == text) {
        fs::last_write_time(p, fs::file_time_type::clock::now());
        return;
    }
    fs::create_directories(p.parent_path());
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

// Octal escapes always get three digits, so a following digit can never be
// swallowed into the escape. '?' is escaped to keep trigraph warnings away.
void append_literal(std::string& out, std::string_view bytes) {
    out += '"';
    std::size_t column = 0;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (column >= 120) {
            out += "\"\n\"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
            ++column;
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
            column += 4;
        }
    }
    out += '"';
}

std::uint64_t content_hash(std::string_view data) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : data) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

bool zlib_decodes_to(std::string_view stream, std::string_view expected) {
    std::string out(expected.size() + 1, '\0');  // one spare byte shows a stream that gives too much
    uLongf size = static_cast<uLongf>(out.size());
    uLong consumed = static_cast<uLong>(stream.size());
    const int r = uncompress2(reinterpret_cast<Bytef*>(out.data()), &size,
                              reinterpret_cast<const Bytef*>(stream.data()), &consumed);
    return r == Z_OK && consumed == stream.size() && size == expected.size() &&
           std::string_view(out).substr(0, size) == expected;
}

bool decodes_to(Codec codec, std::string_view stream, std::string_view expected) {
    if (codec == Codec::Zlib) return zlib_decodes_to(stream, expected);
    std::string out(expected.size(), '\0');
    std::size_t size = out.size();
    std::uint8_t spare = 0;
    const auto r = BrotliDecoderDecompress(stream.size(), reinterpret_cast<const std::uint8_t*>(stream.data()), &size,
                                           out.empty() ? &spare : reinterpret_cast<std::uint8_t*>(out.data()));
    return r == BROTLI_DECODER_RESULT_SUCCESS && size == expected.size() && out == expected;
}

BrotliEncoderMode mode_for(std::string_view key) {
    const auto dot = key.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
    for (std::string_view t : {"html", "js", "mjs", "css", "json", "txt", "svg", "map", "xml", "htaccess"})
        if (ext == t) return BROTLI_MODE_TEXT;
    for (std::string_view f : {"woff", "woff2", "ttf", "otf"})
        if (ext == f) return BROTLI_MODE_FONT;
    return BROTLI_MODE_GENERIC;
}

std::string compress_zlib(std::string_view data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

std::string compress(std::string_view data, BrotliEncoderMode mode) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(kQuality, kWindowBits, mode, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()),
                               &size, reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("Brotli compression failed");
    out.resize(size);
    return out;
}

struct Packed {
    std::string key;
    fs::path source;
    std::size_t size = 0;
    std::string stream;
    bool from_cache = false;
};

void compress_all(std::vector<Packed>& files, Codec codec, const fs::path& cache_dir) {
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Largest first, so the last file to finish is a small one.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return fs::file_size(files[a].source) > fs::file_size(files[b].source);
    });

    std::atomic<std::size_t> next{0};
    std::vector<std::string> errors(files.size());
    auto worker = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < order.size();) {
            Packed& f = files[order[n]];
            try {
                const std::string data = read_file(f.source);
                f.size = data.size();
                fs::path cached;
                if (!cache_dir.empty()) {
                    char name[64];
                    if (codec == Codec::Zlib)
                        std::snprintf(name, sizeof name, "%016llx-%zu-z9.zz",
                                      static_cast<unsigned long long>(content_hash(data)), data.size());
                    else
                        std::snprintf(name, sizeof name, "%016llx-%zu-q%d-w%d.br",
                                      static_cast<unsigned long long>(content_hash(data)), data.size(), kQuality,
                                      kWindowBits);
                    cached = cache_dir / name;
                    std::error_code ec;
                    if (fs::exists(cached, ec)) {
                        std::string stream = read_file(cached);
                        if (decodes_to(codec, stream, data)) {
                            f.stream = std::move(stream);
                            f.from_cache = true;
                            continue;
                        }
                    }
                }
                f.stream = codec == Codec::Zlib ? compress_zlib(data) : compress(data, mode_for(f.key));
                if (!decodes_to(codec, f.stream, data)) throw std::runtime_error("round trip check failed");
                if (!cached.empty()) write_if_changed(cached, f.stream);
            } catch (const std::exception& e) {
                errors[order[n]] = f.source.string() + ": " + e.what();
            }
        }
    };
    const unsigned threads = std::max(1U, std::min(std::thread::hardware_concurrency(), 8U));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
}

std::string generate_table(const std::vector<Packed>& files, const clavora::core::PerfectHash& ph) {
    std::string out;
    out += "// Generated by clavora-pack from the UI build folder. Do not edit.\n";
    out += "#include <cstdint>\n\n#include \"core/builtin.hpp\"\n\n";
    out += "namespace clavora::core {\nnamespace {\n\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out += "// " + std::to_string(files[i].size) + " bytes\n";
        out += "constexpr char kData" + std::to_string(i) + "[] =\n";
        append_literal(out, files[i].stream);
        out += ";\n\n";
    }
    out += "constexpr AssetEntry kEntries[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out += "    {std::string_view(";
        append_literal(out, files[i].key);
        out += ", " + std::to_string(files[i].key.size()) + "), std::string_view(kData" + std::to_string(i) +
               ", sizeof kData" + std::to_string(i) + " - 1), " + std::to_string(files[i].size) + "},\n";
    }
    if (files.empty()) out += "    {{}, {}, 0},\n";
    out += "};\n\n";
    auto array = [&](const char* name, const std::vector<std::uint32_t>& v) {
        out += std::string("constexpr std::uint32_t ") + name + "[] = {";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i % 16 == 0 ? "\n    " : " ") + std::to_string(v[i]) + ",";
        out += "\n};\n\n";
    };
    array("kDisplacements", ph.displacements);
    array("kSlots", ph.slots);
    out += "constinit const AssetTable kTable{\n    std::span<const AssetEntry>(kEntries, " +
           std::to_string(files.size()) + "),\n    kDisplacements,\n    kSlots,\n    " + std::to_string(ph.seed) +
           "ULL,\n};\n\n";
    out += "}  // namespace\n\nconst AssetTable& builtin_assets() noexcept { return kTable; }\n\n";
    out += "}  // namespace clavora::core\n";
    return out;
}

int pack_assets(const fs::path& dist, const fs::path& out_file, Codec codec, const fs::path& cache_dir) {
    const auto started = std::chrono::steady_clock::now();
    if (!fs::is_directory(dist)) throw std::runtime_error(dist.string() + " is not a folder; build the UI first");

    std::vector<Packed> files;
    for (const auto& e : fs::recursive_directory_iterator(dist, fs::directory_options::follow_directory_symlink)) {
        if (!e.is_regular_file()) continue;
        Packed p;
        p.key = std::string(1, '/').append(fs::relative(e.path(), dist).generic_string());
        p.source = e.path();
        files.push_back(std::move(p));
    }
    std::sort(files.begin(), files.end(), [](const Packed& a, const Packed& b) { return a.key < b.key; });
    if (!cache_dir.empty()) fs::create_directories(cache_dir);
    compress_all(files, codec, cache_dir);

    std::vector<std::string_view> keys;
    for (const auto& f : files) keys.push_back(f.key);
    const auto ph = clavora::core::build_perfect_hash(keys);
    write_if_changed(out_file, generate_table(files, ph));

    std::size_t raw = 0, packed = 0, cached = 0;
    for (const auto& f : files) {
        raw += f.size;
        packed += f.stream.size();
        cached += f.from_cache ? 1 : 0;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "clavora-pack: " << files.size() << " files, " << raw << " bytes -> " << packed
              << (codec == Codec::Zlib ? std::string(" bytes (zlib level 9, ")
                                       : " bytes (Brotli q" + std::to_string(kQuality) + ", ")
              << cached << " from cache) in " << secs << " s\n";
    return 0;
}

int pack_blob(const fs::path& file, const fs::path& out_file) {
    const std::string data = read_file(file);
    std::string out;
    out += "// Generated by clavora-pack. Do not edit.\n#include \"core/builtin.hpp\"\n\n";
    out += "namespace clavora::core {\nnamespace {\n\nconstexpr char kBlob[] =\n";
    append_literal(out, data);
    out += ";\n\n}  // namespace\n\n";
    out += "std::string_view builtin_icon_file() noexcept { return {kBlob, sizeof kBlob - 1}; }\n\n";
    out += "}  // namespace clavora::core\n";
    write_if_changed(out_file, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 3 && args[0] == "assets") {
            fs::path cache;
            Codec codec = Codec::Brotli;
            for (std::size_t i = 3; i < args.size(); i += 2) {
                if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
                if (args[i] == "--cache") {
                    cache = args[i + 1];
                } else if (args[i] == "--codec" && (args[i + 1] == "brotli" || args[i + 1] == "zlib")) {
                    codec = args[i + 1] == "zlib" ? Codec::Zlib : Codec::Brotli;
                } else {
                    throw std::runtime_error("unexpected argument " + args[i] + " " + args[i + 1]);
                }
            }
            return pack_assets(args[1], args[2], codec, cache);
        }
        if (args.size() == 3 && args[0] == "blob") return pack_blob(args[1], args[2]);
        std::cerr << "usage: clavora-pack assets <dist-dir> <out.cpp> [--codec brotli|zlib] [--cache <dir>]\n"
                     "       clavora-pack blob <file> <out.cpp>\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "clavora-pack: " << e.what() << '\n';
        return 1;
    }
}
