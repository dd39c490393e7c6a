/*
 * Types characters by sending fake key events through XTest. prepare must run first: it settles
 * which keycode, with or without Shift, stands for each character and stores that in strokes_,
 * which press and release then look up. Characters it did not settle are silently ignored by both.
 * Keycodes remapped on the way change the server's keyboard mapping, so they are remembered in
 * borrowed_ until the destructor clears them.
 */
#include "x_keys.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <set>

namespace clavora::bench {

namespace {

// For example U+00E9 gives 0xE9, while U+20AC gives 0x010020AC.
KeySym keysym_for(char32_t c) {
    if (c == U'\n') return XK_Return;
    // Latin-1 keysyms are the code points themselves; everything else has the Unicode range.
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return static_cast<KeySym>(c);
    return static_cast<KeySym>(0x01000000UL | c);
}

}  // namespace

char32_t typed_char(char32_t c) { return c == 0xa0 ? U' ' : c; }

KeyTyper::KeyTyper(Display* display) : display_(display) { shift_ = XKeysymToKeycode(display_, XK_Shift_L); }

KeyTyper::~KeyTyper() {
    for (const KeyCode code : borrowed_) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display_, code, 2, none, 1);
    }
    if (!borrowed_.empty()) XSync(display_, False);
}

std::string KeyTyper::prepare(const std::u32string& chars) {
    int min_code = 0;
    int max_code = 0;
    XDisplayKeycodes(display_, &min_code, &max_code);
    const int count = max_code - min_code + 1;
    int per = 0;
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_code), count, &per);
    if (!map) return "cannot read the keyboard mapping";
    const auto sym_at = [&](int code, int column) {
        // The map is one flat array with per symbols for each keycode: with min_code 8 and per 4,
        // keycode 10 starts at index 8.
        return column < per ? map[(code - min_code) * per + column] : NoSymbol;
    };

    std::set<char32_t> wanted;
    // Folded the same way as in press and release, or their lookups would miss.
    for (const char32_t c : chars) wanted.insert(typed_char(c));
    std::vector<KeyCode> spare;
    // Walking down and later taking from the back hands out the lowest spare keycode first.
    for (int code = max_code; code >= min_code; --code) {
        bool empty = true;
        for (int column = 0; column < per; ++column) empty = empty && sym_at(code, column) == NoSymbol;
        if (empty) spare.push_back(static_cast<KeyCode>(code));
    }
    std::string error;
    for (const char32_t c : wanted) {
        const KeySym sym = keysym_for(c);
        // Code 0 means "not found yet"; X keycodes start at 8.
        Stroke found;
        // The plain level first: 'a' must not come out as Shift plus some other key.
        for (int column = 0; column < 2 && found.code == 0; ++column)
            for (int code = min_code; code <= max_code && found.code == 0; ++code)
                if (sym_at(code, column) == sym) found = {static_cast<KeyCode>(code), column == 1};
        if (found.code == 0) {
            if (spare.empty()) {
                char code_point[16];
                std::snprintf(code_point, sizeof code_point, "U+%04lX", static_cast<unsigned long>(c));
                error = std::string("no spare keycode left for ") + code_point;
                break;
            }
            found.code = spare.back();
            spare.pop_back();
            // The same symbol on both levels, so the key needs no Shift and gives the same
            // character if Shift is held.
            KeySym both[2] = {sym, sym};
            XChangeKeyboardMapping(display_, found.code, 2, both, 1);
            borrowed_.push_back(found.code);
        }
        strokes_[c] = found;
    }
    XFree(map);
    // The server has taken in the new mappings before the first key event is sent.
    XSync(display_, False);
    // After an error, characters with lower code points keep their strokes, since wanted is
    // sorted.
    return error;
}

void KeyTyper::press(char32_t c) {
    const auto it = strokes_.find(typed_char(c));
    if (it == strokes_.end()) return;
    if (it->second.shift) XTestFakeKeyEvent(display_, shift_, True, CurrentTime);
    XTestFakeKeyEvent(display_, it->second.code, True, CurrentTime);
    XFlush(display_);
}

void KeyTyper::release(char32_t c) {
    const auto it = strokes_.find(typed_char(c));
    if (it == strokes_.end()) return;
    XTestFakeKeyEvent(display_, it->second.code, False, CurrentTime);
    if (it->second.shift) XTestFakeKeyEvent(display_, shift_, False, CurrentTime);
    XFlush(display_);
}

}  // namespace clavora::bench
