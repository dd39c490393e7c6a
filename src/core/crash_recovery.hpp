#pragma once
// What the window does when its web process ends abnormally: reload the page
// once, and when that crashes again soon after, show a plain error page with
// a reload button instead of reloading in a loop.

#include <chrono>
#include <optional>
#include <string_view>

namespace clavora::core {

enum class CrashAction { Reload, ShowErrorPage };

class CrashRecovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kRepeatWindow = std::chrono::seconds(30);

    // A crash at `now`: reload, unless the last automatic reload was less than
    // kRepeatWindow ago. A crash after the error page was left counts afresh
    // once the window has passed.
    [[nodiscard]] CrashAction after_crash(Clock::time_point now);

private:
    std::optional<Clock::time_point> last_reload_;
};

// The error page. Its button reloads the address that crashed: the page is
// shown in that address's place.
inline constexpr std::string_view kCrashPageHtml = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Clavora</title>
<style>
  html { color-scheme: dark; }
  body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
         background: #111827; color: #f3f4f6; font: 16px/1.5 system-ui, sans-serif; }
  main { max-width: 32rem; padding: 2rem; text-align: center; }
  h1 { font-size: 1.5rem; margin: 0 0 0.75rem; }
  p { color: #d1d5db; margin: 0 0 1.5rem; }
  button { font: inherit; font-weight: 600; color: #ffffff; background: #4f46e5; border: 0;
           border-radius: 0.5rem; padding: 0.625rem 1.5rem; cursor: pointer; }
  button:hover, button:focus-visible { background: #4338ca; }
  button:focus-visible { outline: 2px solid #a5b4fc; outline-offset: 2px; }
</style>
</head>
<body>
<main>
  <h1>Clavora stopped working</h1>
  <p>The page stopped unexpectedly twice in a short time, so it was not reloaded again.</p>
  <button type="button" id="reload" autofocus onclick="location.reload()">Reload</button>
</main>
</body>
</html>
)html";

}  // namespace clavora::core
