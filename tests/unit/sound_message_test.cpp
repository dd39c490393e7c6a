/*
 * Covers the path of a sound from the page's text message to the voice that plays it.
 * parse_sound_message yields a play, a load or an error; server_sample_name maps a sound's name to
 * one the sound server takes; SoundVoices decides which earlier voice a new play must stop. For
 * SoundVoices the order is begin, which hands out a serial, then started, which reports the voice
 * for that serial. Either call may return a voice to stop.
 */
#include "core/sound_message.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace clavora {
namespace {

using core::parse_sound_message;

TEST(SoundMessage, PlaysAndLoadsAreRead) {
    const auto play = parse_sound_message("play /computer-keyboard-press-single-key.mp3");
    ASSERT_TRUE(std::holds_alternative<core::SoundPlay>(play));
    EXPECT_EQ(std::get<core::SoundPlay>(play).name, "/computer-keyboard-press-single-key.mp3");

    const auto load = parse_sound_message("load /wrong-key-press.mp3 44100 0,-32768,32767,12");
    ASSERT_TRUE(std::holds_alternative<core::SoundLoad>(load));
    const auto& l = std::get<core::SoundLoad>(load);
    EXPECT_EQ(l.name, "/wrong-key-press.mp3");
    EXPECT_EQ(l.rate, 44100u);
    EXPECT_EQ(l.samples, (std::vector<std::int16_t>{0, -32768, 32767, 12}));
}

TEST(SoundMessage, AnythingElseIsRefusedWithAReason) {
    // One sample here and kMaxSoundSeconds * 8000 more below make the sound a single sample too
    // long at 8000 per second.
    std::string too_long = "load a 8000 0";
    for (std::size_t i = 0; i < core::kMaxSoundSeconds * 8000; ++i) too_long += ",0";
    const char* cases[] = {
        "",
        "stop a",
        "play",
        "play ",
        "play a b",
        "play a\"b",
        "play ../../etc passwd",
        "play \xc3\xa9",
        "load a",
        "load a 44100",
        "load a 44100 ",
        "load a 7999 1",
        "load a 192001 1",
        "load a 44100x 1",
        "load a -44100 1",
        "load a 44100 1,",
        "load a 44100 ,1",
        "load a 44100 1,,2",
        "load a 44100 1 2",
        "load a 44100 32768",
        "load a 44100 -32769",
        "load a 44100 1.5",
        "load a 44100 99999999999999999999",
    };
    for (const char* text : cases)
        EXPECT_TRUE(std::holds_alternative<core::SoundMessageError>(parse_sound_message(text))) << '"' << text << '"';
    // Checked apart from the table so that a failure does not print the whole message.
    EXPECT_TRUE(std::holds_alternative<core::SoundMessageError>(parse_sound_message(too_long)));
    EXPECT_TRUE(std::holds_alternative<core::SoundMessageError>(
        parse_sound_message("play " + std::string(core::kMaxSoundNameLength + 1, 'a'))));
    EXPECT_TRUE(std::holds_alternative<core::SoundPlay>(
        parse_sound_message("play " + std::string(core::kMaxSoundNameLength, 'a'))));
}

TEST(SoundMessage, EachSoundHasItsOwnNameOnTheServerInTheServersCharacters) {
    // Near misses for an escaping scheme: a slash becomes "_s", so if underscores were passed
    // through unchanged, "a/b" and "a_sb" would both end in "a_sb".
    const char* names[] = {"/a.mp3", "_a.mp3", "a/b", "a_sb", "a__b", "a_/b", "a/_b", "a//b"};
    std::set<std::string> seen;
    for (const char* name : names) {
        const std::string s = core::server_sample_name(name);
        EXPECT_TRUE(seen.insert(s).second) << name << " -> " << s;
        EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"),
                  std::string::npos)
            << s;
    }
    EXPECT_EQ(core::server_sample_name("/computer-keyboard-press-single-key.mp3"),
              "clavora._scomputer-keyboard-press-single-key.mp3");
    // Slashes are the test for length because each takes two characters on the server, on top of
    // the prefix "clavora.".
    EXPECT_LE(core::server_sample_name(std::string(core::kMaxSoundNameLength, '/')).size(), 128u);
}

TEST(SoundVoices, EachPlayCutsOffThePreviousPlayOfTheSameSoundOnly) {
    core::SoundVoices voices;
    const auto a1 = voices.begin("click", 0);
    EXPECT_FALSE(a1.stop);
    EXPECT_FALSE(voices.started("click", a1.serial, 10));
    const auto b1 = voices.begin("wrong", 0);
    EXPECT_FALSE(b1.stop);  // another sound plays on
    EXPECT_FALSE(voices.started("wrong", b1.serial, 11));
    const auto a2 = voices.begin("click", 0);
    EXPECT_EQ(a2.stop, 10u);
    EXPECT_FALSE(voices.started("click", a2.serial, 12));
    EXPECT_EQ(voices.begin("click", 1'000'000).stop, 12u);  // of no known length: always
}

TEST(SoundVoices, APlayWhoseSoundHasSurelyEndedIsLeftAlone) {
    core::SoundVoices voices;
    // The length comes from the sample count and the rate: 3087 samples at 44100 a second make 70
    // ms.
    const core::SoundLoad click{"click", 44100, std::vector<std::int16_t>(3087)};
    EXPECT_EQ(core::sound_length_ms(click), 70);  // 69.99 ms, rounded up
    voices.set_length("click", core::sound_length_ms(click));
    // Each gap runs from the previous begin. With a length of 70 ms the voice is still stopped at
    // 169 and left alone from 170, so a margin of 100 ms is added to the length.
    const struct {
        core::SoundVoices::Millis gap;
        bool stopped;
    } cases[] = {{0, true}, {100, true}, {169, true}, {170, false}, {1000, false}};
    core::SoundVoices::Millis now = 0;
    std::uint32_t voice = 1;
    voices.started("click", voices.begin("click", now).serial, voice);
    for (const auto& c : cases) {
        now += c.gap;
        const auto begun = voices.begin("click", now);
        EXPECT_EQ(begun.stop.has_value(), c.stopped) << "after " << c.gap << " ms";
        if (begun.stop) {
            EXPECT_EQ(*begun.stop, voice);
        }
        // The new voice number becomes the one the next round expects to see stopped.
        voices.started("click", begun.serial, ++voice);
    }
}

TEST(SoundVoices, AVoiceReportedAfterANewerPlayBeganIsStoppedAtOnce) {
    core::SoundVoices voices;
    voices.set_length("click", 70);
    const auto first = voices.begin("click", 0);
    const auto second = voices.begin("click", 5);
    EXPECT_FALSE(second.stop);  // the first has no voice yet
    // The first play's serial is out of date by now, so its own voice comes back to be stopped and
    // is not remembered: the next begin stops 21, not 20.
    EXPECT_EQ(voices.started("click", first.serial, 20), 20u);
    EXPECT_FALSE(voices.started("click", second.serial, 21));
    EXPECT_EQ(voices.begin("click", 10).stop, 21u);
    EXPECT_EQ(voices.started("other", 1, 5), 5u);  // a play never begun
}

}  // namespace
}  // namespace clavora
