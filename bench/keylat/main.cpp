// clavora-keylat: how long a key takes to reach the screen in a real X window, and the CPU and
// memory of the program around it. Figures only.
//
//   clavora-keylat type --window ID --rate KEYS_PER_S (--layout FILE | --text FILE)
//                       [--area X,Y,W,H] [--count N] [--pid PID] [--label TEXT] [--poll-ms MS]
//                       [--trace FILE]   (also FILE.drawn: each rectangle the window redrew, with its time)
//   clavora-keylat idle --pid PID --seconds S      CPU of the process tree at rest, % of one core
//   clavora-keylat pss --pid PID                   PSS of the process tree, MB
//   clavora-keylat memory --pid PID                the same by process: anonymous, file, shared
//
// "type" sends the characters by XTest at a fixed rate, whatever the window does (open loop), to
// the window that has the input focus, and times each key until the screen shows it:
//   cursor detector (--layout, the typing text's character boxes from the page): after key i the
//     typing cursor, an opaque #6366f1 bar about 3 px wide, stands at the left edge of character
//     i+1. Either the page keeps the current character's line centred (full effects) or the page
//     stays put and the text moves its lines inside a clipped box, keeping the current line on a
//     fixed row (light effects; the layout's keep-row), so the cursor's final place on screen is
//     known; key i counts as shown at the first look that finds the cursor at index
//     i+1 or further at its final place (several keys may come in one frame).
//   pixel-change detector (--area, or the whole window with --text): key i counts as shown at the
//     first change of the area's pixels after it was sent. Works for any program.
// It wakes on X Damage events for the window and, while a key is outstanding, by a fallback timer
// (--poll-ms after each key, 2 by default, backing off to 32 ms while it finds nothing); it reads
// only the few small rectangles it needs.
// The last character is never typed by --layout runs: it would end the text.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "proc_tree.hpp"
#include "screen_reader.hpp"
#include "x_keys.hpp"

namespace clavora::bench {
namespace {

volatile std::sig_atomic_t g_stop = 0;

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// ---- arguments ------------------------------------------------------------------

struct Args {
    std::string mode;
    std::map<std::string, std::string> values;
    std::string get(const std::string& key, const std::string& fallback = "") const {
        const auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    bool has(const std::string& key) const { return values.count(key) != 0; }
};

std::optional<Args> parse_args(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Args a;
    a.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0) return std::nullopt;
        a.values[key.substr(2)] = argv[i + 1];
    }
    return a;
}

// ---- the page's layout -------------------------------------------------------------

struct CharBox {
    char32_t cp = 0;
    double x = 0, y = 0, w = 0, h = 0;  // document coordinates, CSS pixels
    int line = 0;
};

struct Layout {
    double view_width = 0, view_height = 0, scroll_height = 0, scroll_y = 0;
    // The page's scroll padding at the top (its sticky header): centring puts a line in the middle
    // of the part below it, as scrollIntoView does.
    double scroll_pad = 0;
    // The row of its box on which the text keeps the current line, the page staying put; -1: the
    // page scrolls to centre the current line instead.
    int keep_row = -1;
    std::vector<CharBox> chars;
    std::vector<double> line_tops;

    double max_scroll() const { return std::max(0.0, scroll_height - view_height); }
    // Where the page scrolls to once the cursor stands at character j: its line centred below the
    // scroll padding.
    double final_scroll(std::size_t j) const {
        if (keep_row >= 0) return scroll_y;
        const CharBox& c = chars[j];
        return std::clamp(std::round(c.y + c.h / 2 - (scroll_pad + view_height) / 2), 0.0, max_scroll());
    }
    // How far the text has moved its lines up inside its box once the cursor stands at j.
    double shift(std::size_t j) const {
        const int line = chars[j].line;
        if (keep_row < 0 || line <= keep_row) return 0;
        return line_tops[static_cast<std::size_t>(line - keep_row)] - line_tops[0];
    }
    // Whether key i (which moves the cursor to i+1) starts a new line.
    bool new_line(std::size_t i) const { return i + 1 < chars.size() && chars[i + 1].line != chars[i].line; }
};

// "view_width view_height scroll_height scroll_y scroll_pad keep_row n" then n times
// "code_point x y width height".
std::optional<Layout> read_layout(const std::string& path, std::string& error) {
    std::ifstream in(path);
    Layout l;
    std::size_t n = 0;
    if (!(in >> l.view_width >> l.view_height >> l.scroll_height >> l.scroll_y >> l.scroll_pad >> l.keep_row >> n) || n == 0) {
        error = "cannot read the layout header in " + path;
        return std::nullopt;
    }
    l.chars.resize(n);
    for (auto& c : l.chars) {
        double cp = 0;
        if (!(in >> cp >> c.x >> c.y >> c.w >> c.h)) {
            error = "the layout in " + path + " is cut short";
            return std::nullopt;
        }
        c.cp = static_cast<char32_t>(cp);
    }
    // Lines by their tops: a new line starts where a box sits lower than half a line.
    int line = 0;
    double top = l.chars[0].y;
    l.line_tops.push_back(top);
    for (auto& c : l.chars) {
        if (c.y > top + c.h / 2) {
            ++line;
            top = c.y;
            l.line_tops.push_back(top);
        }
        c.line = line;
    }
    return l;
}

std::u32string decode_utf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3f);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// ---- figures ---------------------------------------------------------------------------

struct Summary {
    std::size_t count = 0;
    double median = NAN, p99 = NAN, max = NAN;
};

Summary summarise(std::vector<double> v) {
    Summary s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.p99 = v[static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(v.size()))) - 1];
    s.max = v.back();
    return s;
}

std::string ms(double v) {
    if (std::isnan(v)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 100 ? "%.1f" : "%.0f", v);
    return buf;
}

// One detector's record of the run: when each key was shown, and how far behind it was.
struct Track {
    std::vector<double> shown_at;  // NAN until shown
    std::size_t shown = 0;         // keys [0, shown) are shown
    std::vector<std::size_t> backlog;  // keys still unshown as key i went out

    explicit Track(std::size_t n) : shown_at(n, NAN), backlog(n, 0) {}
    void show_up_to(std::size_t end, double t) {  // keys [shown, end) appear at t
        for (; shown < end; ++shown) shown_at[shown] = t;
    }
};

void print_row(const char* what, const char* keys, const Summary& s, std::size_t backlog) {
    std::printf("  %-13s %-20s median %6s  p99 %6s  max %6s ms  backlog %3zu", what, keys, ms(s.median).c_str(),
                ms(s.p99).c_str(), ms(s.max).c_str(), backlog);
}

void report(const char* what, const Track& track, const std::vector<double>& sent_at, std::size_t count,
            const Layout* layout) {
    std::vector<double> all, late;
    std::size_t backlog_all = 0, backlog_late = 0, lost = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool late_line = layout && layout->chars[i].line >= 3;
        backlog_all = std::max(backlog_all, track.backlog[i]);
        if (late_line) backlog_late = std::max(backlog_late, track.backlog[i]);
        if (std::isnan(track.shown_at[i])) {
            ++lost;
            continue;
        }
        const double latency = track.shown_at[i] - sent_at[i];
        all.push_back(latency);
        if (late_line) late.push_back(latency);
    }
    print_row(what, "all keys", summarise(all), backlog_all);
    std::printf("  first key %s ms", count ? ms(track.shown_at[0] - sent_at[0]).c_str() : "-");
    if (lost) std::printf("  (%zu keys never shown, left out)", lost);
    std::printf("\n");
    if (!late.empty()) {
        const std::string keys = "line 4 on (" + std::to_string(late.size()) + ")";
        print_row("", keys.c_str(), summarise(late), backlog_late);
        std::printf("\n");
    }
}

// ---- detectors ----------------------------------------------------------------------------

constexpr std::uint32_t kCursorColour = 0x6366f1;  // indigo-500

bool near_colour(std::uint32_t p, std::uint32_t want) {
    const auto channel = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xff); };
    for (const int shift : {16, 8, 0})
        if (std::abs(channel(p, shift) - channel(want, shift)) > 16) return false;
    return true;
}

// Where the cursor bar stands on screen when it is at character j and the page has scrolled there.
struct Spot {
    int x = 0;     // left edge of the character
    int y = 0;     // middle of the character
    int half = 0;  // rows looked at on each side of the middle
};

class CursorDetector {
public:
    CursorDetector(const Layout& layout, int origin_x, int origin_y) : layout_(layout), ox_(origin_x), oy_(origin_y) {}

    Spot spot(std::size_t j) const {
        const CharBox& c = layout_.chars[j];
        return {ox_ + static_cast<int>(std::lround(c.x)),
                oy_ + static_cast<int>(std::lround(c.y + c.h / 2 - layout_.final_scroll(j) - layout_.shift(j))),
                std::max(3, static_cast<int>(std::lround(0.3 * c.h)))};
    }

    // A column within 4 px of the spot's left edge that is the cursor's colour over the
    // middle rows of the character.
    static bool bar_at(const Pixels& px, const Spot& s) {
        const int rows = 2 * s.half + 1;
        for (int x = s.x - 4; x <= s.x + 4; ++x) {
            if (x < px.x || x >= px.x + px.width) continue;
            int hits = 0;
            for (int y = s.y - s.half; y <= s.y + s.half; ++y)
                if (y >= px.y && y < px.y + px.height && near_colour(px.at(x, y), kCursorColour)) ++hits;
            if (hits * 100 >= rows * 85) return true;
        }
        return false;
    }

    // The furthest cursor index in (first, last] found at its final place, or 0; `first` is
    // where the cursor was last seen. Indices can share one place on screen (the same column
    // of lines that the scrolling brings to the same height): then the smallest of them from
    // `first` on is taken, so a key is never counted early; when that is `first` itself, the
    // look shows nothing new. A program a line or more behind can thus be counted late, never
    // early.
    std::size_t find(ScreenReader& reader, std::size_t first, std::size_t last) const {
        std::map<int, std::pair<int, int>> strips;  // y -> x range
        int half = 0;
        for (std::size_t j = first + 1; j <= last; ++j) {
            const Spot s = spot(j);
            half = std::max(half, s.half);
            auto [it, fresh] = strips.try_emplace(s.y, s.x, s.x);
            if (!fresh) it->second = {std::min(it->second.first, s.x), std::max(it->second.second, s.x)};
        }
        std::size_t best = 0;
        Pixels px;
        for (const auto& [y, range] : strips) {
            if (!reader.read(range.first - 5, y - half, range.second - range.first + 11, 2 * half + 1, px)) continue;
            for (std::size_t j = last; j > first && j > best; --j) {
                const Spot s = spot(j);
                if (s.y == y && bar_at(px, s)) best = j;
            }
        }
        if (best == 0) return 0;
        const Spot b = spot(best);
        for (std::size_t j = first; j < best; ++j) {
            const Spot s = spot(j);
            if (std::abs(s.x - b.x) <= 2 && std::abs(s.y - b.y) <= 2) return j == first ? 0 : j;
        }
        return best;
    }

    // Looks around the expected place of character j for the bar, to say where it is instead.
    std::optional<std::pair<int, int>> search_near(ScreenReader& reader, std::size_t j, int radius) const {
        const Spot s = spot(j);
        Pixels px;
        if (!reader.read(s.x - radius - 5, s.y - radius - s.half, 2 * radius + 11, 2 * (radius + s.half) + 1, px))
            return std::nullopt;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (bar_at(px, {s.x + dx, s.y + dy, s.half})) return std::make_pair(dx, dy);
        return std::nullopt;
    }

private:
    const Layout& layout_;
    int ox_, oy_;
};

// Pixels of one rectangle against the last look at it.
class AreaWatch {
public:
    AreaWatch(int x, int y, int w, int h) : x_(x), y_(y), w_(w), h_(h) {}

    // Reads the area; true when it differs from the last read (which it then replaces).
    bool changed(ScreenReader& reader) {
        Pixels px;
        if (!reader.read(x_, y_, w_, h_, px)) return false;
        const auto row_bytes = static_cast<std::size_t>(px.width) * 4;
        const std::size_t size = static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height);
        bool differs = base_.size() != size;
        base_.resize(size);
        for (int r = 0; r < px.height; ++r) {
            std::uint32_t* dst = base_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(px.width);
            const std::uint32_t* src = px.row(px.y + r);
            if (!differs && std::memcmp(dst, src, row_bytes) == 0) continue;
            differs = true;
            std::memcpy(dst, src, row_bytes);
        }
        const bool first = !have_;
        have_ = true;
        dirty = false;
        return differs && !first;
    }
    bool have() const { return have_; }
    bool dirty = true;  // damage since the last read

private:
    int x_, y_, w_, h_;
    std::vector<std::uint32_t> base_;
    bool have_ = false;
};

// ---- X plumbing ----------------------------------------------------------------------------

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Damage objects on the window and every window inside it: GTK may draw into a child.
class DamageWatch {
public:
    DamageWatch(Display* d, Window w) : display_(d), parts_(XFixesCreateRegion(d, nullptr, 0)) { add(w); }
    ~DamageWatch() {
        for (const Damage dmg : damages_) XDamageDestroy(display_, dmg);
        XFixesDestroyRegion(display_, parts_);
    }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // Takes the queued events; true if any was damage. Each object is emptied so that the
    // next drawing reports again.
    bool drain(int event_base) {
        bool any = false;
        while (XPending(display_) > 0) {
            XEvent ev;
            XNextEvent(display_, &ev);
            if (ev.type == event_base + XDamageNotify) {
                any = true;
                XDamageSubtract(display_, reinterpret_cast<XDamageNotifyEvent*>(&ev)->damage, None, parts_);
                int n = 0;
                if (XRectangle* rects = XFixesFetchRegion(display_, parts_, &n)) {
                    const double t = log_ ? now_ms() : 0;
                    for (int i = 0; i < n; ++i) {
                        redrawn_ += static_cast<double>(rects[i].width) * rects[i].height;
                        if (log_) log_->push_back({t, rects[i]});
                    }
                    XFree(rects);
                }
            }
        }
        return any;
    }

    // Pixels the window's drawing has covered so far, as X reports it: for each drawing the box
    // around it. GTK copies a frame to the window in one operation clipped to the frame's
    // rectangles, and X reports the operation's box, so two small changes far apart count as
    // everything between them (the toolkit's own clip showed the web view's few small
    // rectangles). A measure of how spread a frame's changes are, not of the pixels painted.
    double redrawn() const { return redrawn_; }

    // Keeps every rectangle with the time it was reported, for attribution.
    struct Drawn {
        double at_ms;
        XRectangle rect;
    };
    void keep_rectangles(std::vector<Drawn>* log) { log_ = log; }

private:
    void add(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a)) return;
        // An input-only window draws nothing and cannot carry a damage object.
        if (a.c_class == InputOutput) damages_.push_back(XDamageCreate(display_, w, XDamageReportNonEmpty));
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        if (XQueryTree(display_, w, &root, &parent, &kids, &n)) {
            for (unsigned i = 0; i < n; ++i) add(kids[i]);
            if (kids) XFree(kids);
        }
    }
    Display* display_;
    XserverRegion parts_;
    std::vector<Damage> damages_;
    double redrawn_ = 0;
    std::vector<Drawn>* log_ = nullptr;
};

int x_error_handler(Display*, XErrorEvent* e) {
    // Windows inside the watched one may vanish while it is being watched; nothing to do then.
    if (e->error_code != BadWindow && e->error_code != BadDrawable)
        std::fprintf(stderr, "keylat: X error %d (request %d)\n", e->error_code, e->request_code);
    return 0;
}

// ---- the typing run ------------------------------------------------------------------------

// Nothing is timed before the cursor stands where the layout says: a wrong window origin or a
// page scrolled elsewhere would make every key look lost. Empty when found.
std::string await_first_cursor(ScreenReader& reader, const CursorDetector& cursor) {
    const Spot s = cursor.spot(0);
    for (const double until = now_ms() + 3000; now_ms() < until;) {
        Pixels px;
        if (reader.read(s.x - 5, s.y - s.half, 11, 2 * s.half + 1, px) && CursorDetector::bar_at(px, s)) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string error = "no cursor at the first character (its left edge expected at " + std::to_string(s.x) + "," +
                        std::to_string(s.y) + ")";
    if (const auto off = cursor.search_near(reader, 0, 60))
        error += " but one " + std::to_string(off->first) + "," + std::to_string(off->second) +
                 " px away: check the window origin and the scroll";
    return error;
}

// Why key i may be slow, as far as can be seen from outside: the first key of the screen, a key
// that starts a new line, or a key sent while an earlier one was still unshown (it waits behind
// it). The run types no wrong key, so no sound plays.
std::string cause(std::size_t i, const Layout* layout, const Track& track) {
    std::string c;
    const auto add = [&c](const char* what) { c += c.empty() ? what : std::string("+") + what; };
    if (i == 0) add("first");
    if (layout && layout->new_line(i)) add("new-line");
    if (track.backlog[i] > 0) add("queued");
    return c.empty() ? "-" : c;
}

void write_trace(const std::string& path, const std::u32string& text, const std::vector<double>& sent_at,
                 const Track& by_cursor, const Track& by_area, double start, const Layout* layout) {
    // Per key: index, character, sent (ms from the start), each detector's latency, backlog, line,
    // cause.
    std::ofstream trace(path);
    trace << "# key char sent_ms cursor_ms pixel_ms backlog line cause\n";
    for (std::size_t i = 0; i < sent_at.size(); ++i)
        trace << i << ' ' << static_cast<unsigned long>(text[i]) << ' ' << sent_at[i] - start << ' '
              << by_cursor.shown_at[i] - sent_at[i] << ' ' << by_area.shown_at[i] - sent_at[i] << ' '
              << by_cursor.backlog[i] << ' ' << (layout ? layout->chars[i].line : 0) << ' '
              << cause(i, layout, by_cursor) << '\n';
}

// The keys slower than a frame at 30 Hz (33 ms), counted by cause.
void report_slow(const Track& track, const std::vector<double>& sent_at, std::size_t count, const Layout* layout) {
    std::map<std::string, std::pair<std::size_t, std::size_t>> by_cause;  // cause -> (slow, all)
    std::size_t slow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string c = cause(i, layout, track);
        auto& [n_slow, n_all] = by_cause[c];
        ++n_all;
        if (!std::isnan(track.shown_at[i]) && track.shown_at[i] - sent_at[i] <= 33.0) continue;
        ++n_slow;
        ++slow;
    }
    std::printf("  slow keys (over 33 ms or never shown) %zu of %zu:", slow, count);
    for (const auto& [c, n] : by_cause) std::printf(" %s %zu/%zu", c.c_str(), n.first, n.second);
    std::printf("\n");
}

int run_type(const Args& args) {
    const double rate = std::atof(args.get("rate", "10").c_str());
    const Window window = static_cast<Window>(std::strtoul(args.get("window").c_str(), nullptr, 0));
    const std::string label = args.get("label", "run");
    const double poll_ms = std::atof(args.get("poll-ms", "2").c_str());
    const auto app = static_cast<pid_t>(std::atoi(args.get("pid", "0").c_str()));
    if (rate <= 0 || window == 0 || (!args.has("layout") && !args.has("text"))) {
        std::fprintf(stderr, "keylat type: needs --window, --rate and --layout or --text\n");
        return 2;
    }

    std::optional<Layout> layout;
    std::u32string text;
    if (args.has("layout")) {
        std::string error;
        layout = read_layout(args.get("layout"), error);
        if (!layout) {
            std::fprintf(stderr, "keylat: %s\n", error.c_str());
            return 2;
        }
        for (const auto& c : layout->chars) text.push_back(typed_char(c.cp));
    } else {
        std::ifstream in(args.get("text"));
        text = decode_utf8(std::string(std::istreambuf_iterator<char>(in), {}));
        while (!text.empty() && (text.back() == U'\n' || text.back() == U'\r')) text.pop_back();
    }
    // A layout's last character would end the text and show a panel instead of a cursor.
    std::size_t count = layout ? text.size() - 1 : text.size();
    if (args.has("count")) count = std::min(count, static_cast<std::size_t>(std::atol(args.get("count").c_str())));
    if (count == 0) {
        std::fprintf(stderr, "keylat: nothing to type\n");
        return 2;
    }

    XSetErrorHandler(x_error_handler);
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "keylat: cannot open the display\n");
        return 2;
    }
    Display* d = display.get();
    int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error) ||
        !XTestQueryExtension(d, &xtest_event, &xtest_error, &major, &minor)) {
        std::fprintf(stderr, "keylat: the X server lacks DAMAGE or XTEST\n");
        return 2;
    }
    ScreenReader reader(d);
    if (reader.problem()) {
        std::fprintf(stderr, "keylat: %s\n", reader.problem());
        return 2;
    }
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, window, &attrs)) {
        std::fprintf(stderr, "keylat: no window %lu\n", window);
        return 2;
    }
    int ox = 0, oy = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, XDefaultRootWindow(d), 0, 0, &ox, &oy, &child);

    // A key held down while the machine is busy must not turn into repeats; the server's
    // setting is put back on the way out.
    XKeyboardState keyboard;
    XGetKeyboardControl(d, &keyboard);
    XKeyboardControl repeat_off{};
    repeat_off.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(d, KBAutoRepeatMode, &repeat_off);
    struct RepeatRestore {
        Display* d;
        int mode;
        ~RepeatRestore() {
            XKeyboardControl c{};
            c.auto_repeat_mode = mode;
            XChangeKeyboardControl(d, KBAutoRepeatMode, &c);
            XSync(d, False);
        }
    } restore_repeat{d, keyboard.global_auto_repeat == AutoRepeatModeOn ? AutoRepeatModeOn : AutoRepeatModeOff};

    KeyTyper typer(d);
    if (const std::string error = typer.prepare(text.substr(0, count)); !error.empty()) {
        std::fprintf(stderr, "keylat: %s\n", error.c_str());
        return 2;
    }
    // Clients learn of a changed keyboard mapping by an event; give them a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::optional<CursorDetector> cursor;
    if (layout) cursor.emplace(*layout, ox, oy);
    std::optional<AreaWatch> area;
    if (args.has("area")) {
        int ax = 0, ay = 0, aw = 0, ah = 0;
        if (std::sscanf(args.get("area").c_str(), "%d,%d,%d,%d", &ax, &ay, &aw, &ah) != 4) {
            std::fprintf(stderr, "keylat: --area wants X,Y,W,H\n");
            return 2;
        }
        area.emplace(ox + ax, oy + ay, aw, ah);
    } else if (!layout) {
        area.emplace(ox, oy, attrs.width, attrs.height);
    }

    DamageWatch damage(d, window);
    std::vector<DamageWatch::Drawn> drawn;
    if (args.has("trace")) damage.keep_rectangles(&drawn);
    XSync(d, False);

    std::printf("%s: %zu keys at %g keys/s\n", label.c_str(), count, rate);
    std::fflush(stdout);
    if (cursor) {
        if (const std::string error = await_first_cursor(reader, *cursor); !error.empty()) {
            std::fprintf(stderr, "keylat: %s\n", error.c_str());
            return 3;
        }
        const double expected = layout->final_scroll(0);
        if (std::abs(expected - layout->scroll_y) > 3)
            std::printf("  warning: the page stands scrolled to %.0f px, the cursor's line centred would be %.0f\n",
                        layout->scroll_y, expected);
    }

    std::vector<double> sent_at(count, NAN);
    Track by_cursor(count), by_area(count);
    std::deque<std::pair<double, char32_t>> releases;
    const double interval = 1000.0 / rate;
    const double hold = std::min(40.0, interval / 2);
    const int fd = XConnectionNumber(d);
    const auto tree_at_start = app ? process_tree(app) : std::vector<pid_t>{};
    const auto ticks_start = cpu_ticks_each(tree_at_start);
    const double redrawn_start = damage.redrawn();
    std::vector<std::map<std::string, std::uint64_t>> threads_start;
    for (const pid_t pid : tree_at_start) threads_start.push_back(cpu_ticks_by_thread(pid));
    const double start = now_ms() + 50;
    double last_look = 0;
    double all_shown_at = NAN;
    std::size_t last_progress = 0;
    double last_progress_at = start;
    bool damaged = false;
    double poll_gap = poll_ms;
    std::size_t next = 0;

    const auto outstanding = [&] {
        return (cursor && by_cursor.shown < next) || (area && by_area.shown < next);
    };
    while (!g_stop) {
        double t = now_ms();
        while (!releases.empty() && releases.front().first <= t) {
            typer.release(releases.front().second);
            releases.pop_front();
        }
        if (next < count && t >= start + static_cast<double>(next) * interval) {
            if (area && (area->dirty || !area->have()) && area->changed(reader) && by_area.shown < next)
                by_area.show_up_to(next, t);
            // A late loop must not press the next key while the last one (and its Shift) is
            // still down: the page would read a capital where a small letter was meant.
            for (const auto& r : releases) typer.release(r.second);
            releases.clear();
            by_cursor.backlog[next] = next - by_cursor.shown;
            by_area.backlog[next] = next - by_area.shown;
            sent_at[next] = now_ms();
            poll_gap = poll_ms;
            typer.press(text[next]);
            releases.emplace_back(sent_at[next] + hold, text[next]);
            ++next;
            continue;
        }
        if (damage.drain(damage_event)) {
            damaged = true;
            if (area) area->dirty = true;
        }
        t = now_ms();
        if (outstanding() && (damaged || t - last_look >= poll_gap)) {
            const bool polled = !damaged;
            const std::size_t before = by_cursor.shown + by_area.shown;
            damaged = false;
            last_look = t;
            if (cursor && by_cursor.shown < next) {
                const std::size_t at = cursor->find(reader, by_cursor.shown, next);
                if (at) by_cursor.show_up_to(at, t);
            }
            if (area && by_area.shown < next && area->changed(reader)) by_area.show_up_to(next, t);
            // Damage reports every drawing, so the fallback backs off while it finds nothing:
            // a program far behind does not get a timer reading the screen 500 times a second.
            if (by_cursor.shown + by_area.shown != before) {
                poll_gap = poll_ms;
            } else if (polled) {
                poll_gap = std::min(poll_gap * 2, std::max(poll_ms, 32.0));
            }
            continue;
        }
        if (next == count && releases.empty()) {
            if (!outstanding()) {
                if (std::isnan(all_shown_at)) all_shown_at = t;
                // Let the last key's after-effects run into the CPU figure too.
                if (t >= all_shown_at + 500) break;
            } else {
                // A program far behind is waited for while it still shows keys, within reason.
                const std::size_t progress = by_cursor.shown + by_area.shown;
                if (progress != last_progress) {
                    last_progress = progress;
                    last_progress_at = t;
                }
                if (t > last_progress_at + 10000 || t > sent_at[count - 1] + 30000) break;
            }
        }
        double wake = std::numeric_limits<double>::infinity();
        if (next < count) wake = std::min(wake, start + static_cast<double>(next) * interval);
        if (!releases.empty()) wake = std::min(wake, releases.front().first);
        if (outstanding()) wake = std::min(wake, last_look + poll_gap);
        if (next == count && !outstanding()) wake = std::min(wake, all_shown_at + 500);
        XFlush(d);
        if (XPending(d) > 0) continue;
        pollfd p{fd, POLLIN, 0};
        const double wait = std::isinf(wake) ? 100.0 : std::max(0.0, wake - now_ms());
        poll(&p, 1, static_cast<int>(std::ceil(wait)));
    }
    for (const auto& r : releases) typer.release(r.second);
    if (args.has("trace")) {
        write_trace(args.get("trace"), text, sent_at, by_cursor, by_area, start, layout ? &*layout : nullptr);
        // Beside it: what the window redrew, and when, to tell which parts of a screen a key costs.
        std::ofstream rects(args.get("trace") + ".drawn");
        rects << "# ms x y w h\n";
        for (const auto& r : drawn)
            rects << r.at_ms - start << ' ' << r.rect.x << ' ' << r.rect.y << ' ' << r.rect.width << ' '
                  << r.rect.height << '\n';
    }

    const auto ticks_end = cpu_ticks_each(tree_at_start);
    std::vector<std::map<std::string, std::uint64_t>> threads_end;
    for (const pid_t pid : tree_at_start) threads_end.push_back(cpu_ticks_by_thread(pid));
    if (cursor) report("cursor", by_cursor, sent_at, count, &*layout);
    if (area) report("pixel change", by_area, sent_at, count, layout ? &*layout : nullptr);
    if (cursor) report_slow(by_cursor, sent_at, count, &*layout);
    else if (area) report_slow(by_area, sent_at, count, nullptr);
    damage.drain(damage_event);
    std::printf("  redrawn       %.0f px per key (the box around each drawing, as X reports it)\n",
                (damage.redrawn() - redrawn_start) / static_cast<double>(count));
    if (app) {
        // The total, then each process's share: where a key's work is done (page, window, storage).
        const double per_key = 1000.0 / static_cast<double>(ticks_per_second()) / static_cast<double>(count);
        std::string each;
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < tree_at_start.size(); ++i) {
            const std::uint64_t spent = ticks_end[i] >= ticks_start[i] ? ticks_end[i] - ticks_start[i] : 0;
            total += spent;
            char part[96];
            std::snprintf(part, sizeof part, "%s%s %.1f", each.empty() ? "" : ", ",
                          command_name(tree_at_start[i]).c_str(), static_cast<double>(spent) * per_key);
            each += part;
        }
        std::printf("  CPU           %.1f ms per key (user + system, %zu processes: %s)\n",
                    static_cast<double>(total) * per_key, tree_at_start.size(), each.c_str());
        // Inside each busy process, its threads by name (a thread born during the run counts
        // whole; one that ended during it is missing).
        for (std::size_t i = 0; i < tree_at_start.size(); ++i) {
            std::vector<std::pair<double, std::string>> spent;
            for (const auto& [name, end] : threads_end[i]) {
                const auto it = threads_start[i].find(name);
                const std::uint64_t begin = it == threads_start[i].end() ? 0 : it->second;
                const double ms = end >= begin ? static_cast<double>(end - begin) * per_key : 0;
                if (ms >= 0.1) spent.emplace_back(ms, name);
            }
            if (spent.size() < 2) continue;
            std::sort(spent.begin(), spent.end(), std::greater<>());
            std::string line;
            for (const auto& [ms, name] : spent) {
                char part[96];
                std::snprintf(part, sizeof part, "%s%s %.1f", line.empty() ? "" : ", ", name.c_str(), ms);
                line += part;
            }
            std::printf("    threads of %s: %s\n", command_name(tree_at_start[i]).c_str(), line.c_str());
        }
    }
    // Only a run that showed every key ends where the page's own scroll can be checked.
    if (layout && by_cursor.shown == count) std::printf("predicted-scroll %.0f\n", layout->final_scroll(count));
    return g_stop ? 1 : 0;
}

int run_idle(const Args& args) {
    const auto app = static_cast<pid_t>(std::atoi(args.get("pid", "0").c_str()));
    const double seconds = std::atof(args.get("seconds", "10").c_str());
    if (app <= 0 || seconds <= 0) return 2;
    const auto tree = process_tree(app);
    const std::uint64_t before = cpu_ticks(tree);
    const double t0 = now_ms();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const std::uint64_t after = cpu_ticks(tree);
    const double wall = (now_ms() - t0) / 1000.0;
    std::printf("%.1f\n", 100.0 * static_cast<double>(after - before) / static_cast<double>(ticks_per_second()) / wall);
    return 0;
}

int run_memory(const Args& args) {
    const auto app = static_cast<pid_t>(std::atoi(args.get("pid", "0").c_str()));
    if (app <= 0) return 2;
    const auto mb = [](std::uint64_t kb) { return static_cast<double>(kb) / 1024.0; };
    for (const auto& m : memory_by_process(process_tree(app)))
        std::printf("  %-18s PSS %6.1f MB (anonymous %6.1f, files %6.1f, shared %5.1f)\n", m.name.c_str(), mb(m.pss),
                    mb(m.pss_anon), mb(m.pss_file), mb(m.pss_shmem));
    return 0;
}

int run_pss(const Args& args) {
    const auto app = static_cast<pid_t>(std::atoi(args.get("pid", "0").c_str()));
    if (app <= 0) return 2;
    std::printf("%.0f\n", static_cast<double>(pss_kb(process_tree(app))) / 1024.0);
    return 0;
}

}  // namespace
}  // namespace clavora::bench

int main(int argc, char** argv) {
    using namespace clavora::bench;
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    const auto args = parse_args(argc, argv);
    if (args && args->mode == "type") return run_type(*args);
    if (args && args->mode == "idle") return run_idle(*args);
    if (args && args->mode == "pss") return run_pss(*args);
    if (args && args->mode == "memory") return run_memory(*args);
    std::fprintf(stderr,
                 "usage: clavora-keylat type --window ID --rate N (--layout FILE | --text FILE) [--area X,Y,W,H]\n"
                 "                            [--count N] [--pid PID] [--label TEXT] [--poll-ms MS] [--trace FILE]\n"
                 "       clavora-keylat idle --pid PID --seconds S\n"
                 "       clavora-keylat pss --pid PID\n"
                 "       clavora-keylat memory --pid PID\n");
    return 2;
}
