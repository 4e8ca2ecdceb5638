// Conditions holding raw strings of every prefix, with and without a
// delimiter: each is quoted whole, as written. The second of the fixture's
// embedded files, whose checks quote their own file's text.
#include <string_view>

#include "harness/checks.hpp"
#include "harness/test.hpp"

HARNESS_TEST(raw_string_conditions) {
    EXPECT(std::string_view(R"(a")b)").empty());
    EXPECT(std::string_view(R"x(a)"b)x").empty());
    EXPECT(std::wstring_view(LR"(a")b)").empty());
    EXPECT(std::wstring_view(LR"x(a)"b)x").empty());
    EXPECT(std::u16string_view(uR"(a")b)").empty());
    EXPECT(std::u16string_view(uR"x(a)"b)x").empty());
    EXPECT(std::u32string_view(UR"(a")b)").empty());
    EXPECT(std::u32string_view(UR"x(a)"b)x").empty());
    EXPECT(std::u8string_view(u8R"(a")b)").empty());
    CHECK(std::u8string_view(u8R"x(a)"b)x").empty());
}
