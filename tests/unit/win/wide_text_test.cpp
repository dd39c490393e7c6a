/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions, with round trips, exact code
 * units and malformed input.
 */
#include "core/wide_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace clavora {
namespace {

TEST(WideText, RoundTripsEveryPlane) {
    const std::string texts[] = {"", "plain", "Zoë", "Łukasz", "山田太郎", "emoji \xF0\x9F\x98\x80 (outside the BMP)"};
    for (const auto& t : texts) EXPECT_EQ(core::to_utf8(core::to_wide(t)), t);
    EXPECT_EQ(core::to_wide("\xF0\x9F\x98\x80"), std::wstring(L"\xD83D\xDE00"));  // a surrogate pair
    EXPECT_EQ(core::to_wide("Zo\xC3\xAB"), std::wstring(L"Zo\x00EB"));
}

TEST(WideText, MalformedInputBecomesReplacementCharacters) {
    // The literals are split because a hex escape would otherwise take the following b as another
    // digit.
    EXPECT_EQ(core::to_wide("a\xFF" "b"), std::wstring(L"a\xFFFD" L"b"));
    EXPECT_EQ(core::to_utf8(std::wstring(L"a\xD800" L"b")), "a\xEF\xBF\xBD" "b");  // a lone surrogate
}

}  // namespace
}  // namespace clavora
