#pragma once
// The page's two short sounds, played by the desktop's sound server from
// samples it holds rather than by a Web Audio graph that renders without end
// while the user types. The page hands each sound over once, decoded, and then
// names it per play; this is what those messages say and which earlier play a
// new one cuts off.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace clavora::core {

// The limits of a sound the page may hand over: a short effect, not music.
inline constexpr std::uint32_t kMinSoundRate = 8000;
inline constexpr std::uint32_t kMaxSoundRate = 192000;
inline constexpr std::size_t kMaxSoundSeconds = 5;
inline constexpr std::size_t kMaxSoundNameLength = 56;
// Names kept by the server for one page; a page only ever has two.
inline constexpr std::size_t kMaxSounds = 8;

// "load <name> <rate> <s1>,<s2>,...": the sound's mono 16-bit samples.
struct SoundLoad {
    std::string name;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};
// "play <name>": from the start, cutting off this sound's previous play.
struct SoundPlay {
    std::string name;
};
struct SoundMessageError {
    std::string reason;
};
using SoundMessage = std::variant<SoundLoad, SoundPlay, SoundMessageError>;

// A name is what the page fetched the sound from: 1 to 56 of [A-Za-z0-9/._-].
[[nodiscard]] SoundMessage parse_sound_message(std::string_view text);

// The name the sound server keeps a page's sound under: prefixed, so that two
// programs' samples never meet, and within the server's own name characters
// ([A-Za-z0-9._-], at most 128), '_' written "_u" and '/' "_s" so that two
// sounds never share one.
[[nodiscard]] std::string server_sample_name(std::string_view name);

// How long a sound plays, in whole milliseconds rounded up.
[[nodiscard]] std::int64_t sound_length_ms(const SoundLoad& sound);

// Which of a sound's plays the server should stop. Each play is begun before
// the server says which voice it got; a voice reported for a play that a newer
// one has already replaced is stopped as soon as it is known. A voice whose
// sound has surely ended is left alone: at a typist's pace most clicks have.
class SoundVoices {
public:
    // Time in milliseconds on any steady clock.
    using Millis = std::int64_t;
    // How long after its request a play may still be heard: the server starts
    // it a little later than asked.
    static constexpr Millis kStartSlack = 100;

    struct Begun {
        std::uint64_t serial = 0;
        std::optional<std::uint32_t> stop;  // the voice the previous play got
    };
    // The sound's length, from its samples; unknown sounds are stopped always.
    void set_length(const std::string& name, Millis length);
    Begun begin(const std::string& name, Millis now);
    // The server's voice for a play; returns it back when that play was
    // already replaced, to be stopped now.
    std::optional<std::uint32_t> started(const std::string& name, std::uint64_t serial, std::uint32_t voice);

private:
    struct Latest {
        std::uint64_t serial = 0;
        std::optional<std::uint32_t> voice;
        Millis asked = 0;
    };
    std::map<std::string, Latest> latest_;
    std::map<std::string, Millis> lengths_;
    std::uint64_t next_ = 0;
};

}  // namespace clavora::core
