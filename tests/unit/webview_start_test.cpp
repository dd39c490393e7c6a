/*
 * Checks how result codes from starting WebView2 are turned into ready, runtime missing or failed,
 * and how the window size is scaled. The version query and the creation are judged by separate
 * functions, because the same code can mean different things in each: access denied counts as a
 * missing runtime in the first and as a plain failure in the second.
 */
#include "core/webview_start.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace clavora {
namespace {

using core::WebViewStart;

constexpr std::int32_t kOk = 0;
// Failing HRESULTs have the top bit set, so as signed 32-bit numbers they are negative. A failed
// check therefore prints this one as -2147024891.
constexpr auto kAccessDenied = static_cast<std::int32_t>(0x80070005U);
constexpr auto kNoInterface = static_cast<std::int32_t>(0x80004002U);
constexpr auto kPathNotFound = static_cast<std::int32_t>(0x80070003U);

TEST(WebViewStart, TheVersionQueryFindsTheRuntimeOrNot) {
    struct Case {
        std::int32_t hr;
        bool has_version;
        WebViewStart expected;
    };
    // Only success together with a version is ready; a failing code wins even when a version came
    // with it.
    const Case cases[] = {
        {kOk, true, WebViewStart::Ready},
        {kOk, false, WebViewStart::RuntimeMissing},  // older loaders answer S_OK with no version
        {core::kRuntimeNotFound, false, WebViewStart::RuntimeMissing},
        {kAccessDenied, false, WebViewStart::RuntimeMissing},
        {kAccessDenied, true, WebViewStart::RuntimeMissing},
    };
    for (const auto& c : cases) EXPECT_EQ(core::after_version_query(c.hr, c.has_version), c.expected) << c.hr;
}

TEST(WebViewStart, OnlyNotFoundDuringCreationMeansTheRuntimeIsMissing) {
    struct Case {
        std::int32_t hr;
        bool has_object;
        WebViewStart expected;
    };
    // A failing code also wins over an object that was returned, as the last row shows.
    const Case cases[] = {
        {kOk, true, WebViewStart::Ready},
        {kOk, false, WebViewStart::Failed},  // success without an object is no success
        {core::kRuntimeNotFound, false, WebViewStart::RuntimeMissing},
        {kPathNotFound, false, WebViewStart::Failed},
        {kAccessDenied, false, WebViewStart::Failed},
        {kNoInterface, true, WebViewStart::Failed},
    };
    for (const auto& c : cases) EXPECT_EQ(core::after_creation(c.hr, c.has_object), c.expected) << c.hr;
}

TEST(WebViewStart, WindowSizeFollowsTheDisplayScale) {
    struct Case {
        unsigned dpi;
        int width, height;
    };
    // The factor is dpi / 96, so 120 gives 1200 * 120 / 96 = 1500. These rows all divide evenly,
    // so they say nothing about rounding.
    const Case cases[] = {
        {96, 1200, 800},    // 100 %
        {120, 1500, 1000},  // 125 %
        {144, 1800, 1200},  // 150 %
        {168, 2100, 1400},  // 175 %
        {192, 2400, 1600},  // 200 %
    };
    for (const auto& c : cases) {
        const auto size = core::scale_for_dpi(1200, 800, c.dpi);
        EXPECT_EQ(size.width, c.width) << c.dpi;
        EXPECT_EQ(size.height, c.height) << c.dpi;
    }
    // Halves round to nearest: 15 logical pixels at 125 % are 18.75.
    EXPECT_EQ(core::scale_for_dpi(15, 1, 120).width, 19);
}

}  // namespace
}  // namespace clavora
