// Typing characters into the focused window by XTest, as a keyboard would: the key that carries
// the character, with Shift when the character is on the shifted level.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

namespace clavora::bench {

class KeyTyper {
public:
    explicit KeyTyper(Display* display);
    ~KeyTyper();  // gives back the keycodes it borrowed
    KeyTyper(const KeyTyper&) = delete;
    KeyTyper& operator=(const KeyTyper&) = delete;

    // Finds a key for every character; a character that no key carries gets a spare keycode
    // (one without symbols), the way xdotool does it. Returns an error text, empty on success.
    std::string prepare(const std::u32string& chars);

    // Key down (after Shift down when needed) and key up (then Shift up); flushed at once.
    void press(char32_t c);
    void release(char32_t c);

private:
    struct Stroke {
        KeyCode code = 0;
        bool shift = false;
    };
    Display* display_;
    KeyCode shift_ = 0;
    std::map<char32_t, Stroke> strokes_;
    std::vector<KeyCode> borrowed_;
};

// The character as the typist means it: a no-break space is typed with the space bar.
char32_t typed_char(char32_t c);

}  // namespace clavora::bench
