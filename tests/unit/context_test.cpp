/*
 * Checks that an application context can be built on a helper thread and that the outcome comes
 * back as a value. The builder lambda runs on that thread, records the thread's name, stack size
 * and identity into locals of the test, and returns the context; the assertions read those locals
 * after the call. The result holds either an AppContext or a ContextFailed, so builders that throw
 * are checked through the second alternative. A last test builds the context directly on the
 * calling thread and compares its settings with the expected constants.
 */
#include "core/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <stdexcept>
#include <string>

#include "core/builtin.hpp"

namespace clavora {
namespace {

TEST(ContextThread, BuildsOnANamedThreadWithAn8MiBStack) {
    std::string name;
    std::size_t stack = 0;
    bool other_thread = false;
    // Taken before the call, because pthread_self() inside the lambda names the thread that runs
    // the builder.
    const pthread_t caller = pthread_self();

    const auto result = core::build_on_context_thread([&] {
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        name = buf;
#ifdef _WIN32
        ULONG_PTR low = 0, high = 0;
        GetCurrentThreadStackLimits(&low, &high);
        // The two limits bracket the whole stack region, so their difference is its size.
        stack = high - low;
#else
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
#endif
        other_thread = !pthread_equal(pthread_self(), caller);
        return core::build_app_context(core::builtin_assets(), core::builtin_icon_file(), core::kBuiltinUi);
    });

    ASSERT_TRUE(std::holds_alternative<core::AppContext>(result));
    EXPECT_TRUE(other_thread);
    EXPECT_EQ(name, "create-context");
    // A lower bound of 8388608 bytes, so a system that rounds the size up still passes.
    EXPECT_GE(stack, 8U * 1024 * 1024);
    const auto& ctx = std::get<core::AppContext>(result);
    // Compares addresses: the context has to point at the built-in table itself, not at a copy.
    EXPECT_EQ(ctx.assets, &core::builtin_assets());
    EXPECT_EQ(ctx.window_icon.width, 16U);
    // 16 x 16 pixels at 4 bytes each make 1024.
    EXPECT_EQ(ctx.window_icon.pixels.size(), 1024U);
}

TEST(ContextThread, ABuilderFailureComesBackAsContextFailed) {
    const auto thrown = core::build_on_context_thread([]() -> core::AppContext { throw std::runtime_error("boom"); });
    ASSERT_TRUE(std::holds_alternative<core::ContextFailed>(thrown));
    EXPECT_EQ(std::get<core::ContextFailed>(thrown).description, "boom");

    // An int has no what() text, so only the alternative is checked here, not a description.
    const auto odd = core::build_on_context_thread([]() -> core::AppContext { throw 42; });
    EXPECT_TRUE(std::holds_alternative<core::ContextFailed>(odd));

    // An unreadable icon fails the context, not the process.
    const auto bad_icon = core::build_on_context_thread(
        [] { return core::build_app_context(core::builtin_assets(), "not an icon", core::kBuiltinUi); });
    EXPECT_TRUE(std::holds_alternative<core::ContextFailed>(bad_icon));
}

TEST(AppContext, CarriesTheCompiledInSettings) {
    const auto ctx = core::build_app_context(core::builtin_assets(), core::builtin_icon_file(), core::kBuiltinUi);
    const auto& c = ctx.config;
    EXPECT_EQ(c.identifier, "org.zerin.clavora");
    EXPECT_EQ(c.product_name, "Clavora");
    EXPECT_EQ(c.version, "0.1.0");
    EXPECT_EQ(c.window.label, "main");
    EXPECT_EQ(c.window.title, "Clavora by zerin");
    EXPECT_EQ(c.window.size.width, 1200);
    EXPECT_EQ(c.window.size.height, 800);
    EXPECT_FALSE(c.window.min_size.has_value());
    EXPECT_FALSE(c.window.max_size.has_value());
    EXPECT_FALSE(c.window.centred);
    EXPECT_TRUE(c.window.resizable);
    EXPECT_FALSE(c.window.zoom_hotkeys);
    EXPECT_FALSE(c.window.incognito);
#ifdef _WIN32
    // Plain HTTP on a host inside localhost; stored progress is tied to it.
    EXPECT_EQ(c.ui.origin, "http://clavora.localhost");
#else
    EXPECT_EQ(c.ui.origin, "clavora://localhost");
#endif
    EXPECT_EQ(ctx.package.name, "Clavora");
    // Folds the three version parts into one number: 0.1.0 gives 0 * 10000 + 1 * 100 + 0 = 100.
    EXPECT_EQ(ctx.package.major * 10000 + ctx.package.minor * 100 + ctx.package.patch, 100U);

    EXPECT_TRUE(ctx.permissions.window_has_default("main", "window"));
    EXPECT_TRUE(ctx.permissions.window_has_default("main", "tray"));
    EXPECT_FALSE(ctx.permissions.window_has_default("other", "window"));
    EXPECT_FALSE(ctx.permissions.window_has_default("main", "shell"));
}

}  // namespace
}  // namespace clavora
