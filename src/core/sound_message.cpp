/*
 * Parses the page's sound messages, names and measures the sounds, and tracks which voice to stop.
 * The parser takes words off the front of the text and refuses the whole message at the first
 * fault. For playback, begin() numbers a play and says which earlier voice to stop, and started()
 * later attaches the server's voice to that number. The number is what reveals a voice that
 * arrives after its play was replaced.
 */
#include "core/sound_message.hpp"

#include <charconv>
#include <limits>

namespace clavora::core {
namespace {

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxSoundNameLength) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The next space-separated word; the rest of the text stays in `text`.
std::string_view word(std::string_view& text) {
    const auto end = text.find(' ');
    const std::string_view w = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return w;
}

SoundMessage error(std::string reason) { return SoundMessageError{std::move(reason)}; }

}  // namespace

SoundMessage parse_sound_message(std::string_view text) {
    const std::string_view verb = word(text);
    if (verb != "play" && verb != "load") return error("unknown request");
    const std::string_view name = word(text);
    if (!valid_name(name)) return error("bad sound name");
    if (verb == "play") {
        if (!text.empty()) return error("unexpected text after the name");
        return SoundPlay{std::string(name)};
    }

    const std::string_view rate_word = word(text);
    std::uint32_t rate = 0;
    const auto [rate_end, rate_ec] = std::from_chars(rate_word.data(), rate_word.data() + rate_word.size(), rate);
    // The end pointer must reach the end of the word, so "44100x" is refused. A value too large
    // for 32 bits comes back as an error code.
    if (rate_ec != std::errc{} || rate_end != rate_word.data() + rate_word.size() || rate < kMinSoundRate ||
        rate > kMaxSoundRate)
        return error("bad sample rate");

    SoundLoad load{std::string(name), rate, {}};
    // At a rate of 48000 this is 240000 samples. The check comes before each parse, so exactly
    // that many are accepted and one more is an error.
    const std::size_t most = kMaxSoundSeconds * rate;
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    while (p != end) {
        if (load.samples.size() == most) return error("sound too long");
        int value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc{} || value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max())
            return error("bad sample");
        load.samples.push_back(static_cast<std::int16_t>(value));
        p = next;
        if (p != end) {
            // A comma must be followed by another sample, so "1,2," is refused.
            if (*p != ',' || p + 1 == end) return error("bad sample");
            ++p;
        }
    }
    if (load.samples.empty()) return error("no samples");
    return load;
}

std::string server_sample_name(std::string_view name) {
    // The prefix has 8 characters and each name character gives at most 2, so a 56-character name
    // stays within 120.
    std::string out = "clavora.";
    for (char c : name) {
        if (c == '_')
            out += "_u";
        else if (c == '/')
            out += "_s";
        else
            out += c;
    }
    return out;
}

std::int64_t sound_length_ms(const SoundLoad& sound) {
    if (sound.rate == 0) return 0;
    const auto n = static_cast<std::int64_t>(sound.samples.size());
    // Adding rate - 1 rounds up: 4411 samples at 44100 give 101 ms, while 4410 give exactly 100.
    return (n * 1000 + sound.rate - 1) / sound.rate;
}

void SoundVoices::set_length(const std::string& name, Millis length) { lengths_[name] = length; }

SoundVoices::Begun SoundVoices::begin(const std::string& name, Millis now) {
    Latest& latest = latest_[name];
    // Serials start at 1, so the 0 of a fresh entry never matches an issued one.
    Begun begun{++next_, latest.voice};
    const auto length = lengths_.find(name);
    // With a length of 80 ms and a request at 1000, a new play at 1179 still stops the old voice,
    // and one at 1180 leaves it alone.
    if (begun.stop && length != lengths_.end() && now - latest.asked >= length->second + kStartSlack)
        begun.stop.reset();
    latest = Latest{begun.serial, std::nullopt, now};
    return begun;
}

std::optional<std::uint32_t> SoundVoices::started(const std::string& name, std::uint64_t serial,
                                                  std::uint32_t voice) {
    const auto it = latest_.find(name);
    if (it == latest_.end() || it->second.serial != serial) return voice;
    it->second.voice = voice;
    return std::nullopt;
}

}  // namespace clavora::core
