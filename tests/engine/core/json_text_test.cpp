#include "engine/core/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct BadText {
    std::string text;
    std::string said;  // part of the refusal
};

// Every way a file can be wrong is a refusal with a reason, never an exception or a crash.
TEST(ParseJsonText, RefusesWhatItCannotReadWithAReason) {
    const BadText cases[] = {
        {"{\"a\": 1e400}", "number overflow"},
        {"[-1e400]", "number overflow"},
        {"{\"a\": ", "not valid JSON"},
        {std::string(200'000, '[') + std::string(200'000, ']'), "nested deeper than 256"},
        {[] {
             std::string s;
             for (int i = 0; i < 30'000; ++i) s += "{\"a\":";
             return s + "1" + std::string(30'000, '}');
         }(),
         "nested deeper than 256"},
        // Brackets inside a comment do not hide the real nesting.
        {"/* ]]]]]]]] */" + std::string(300, '[') + std::string(300, ']'), "nested deeper"},
    };
    for (const auto& c : cases) {
        nlohmann::json out;
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, out, error)) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

TEST(ParseJsonText, ReadsNestingUpToTheLimitAndBracketsInTextsAndComments) {
    nlohmann::json out;
    std::string error;
    const std::string deep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJsonText(deep, out, error)) << error;
    const std::string text = "// [[[[ a comment\n{\"name\": \"" + std::string(300, '[') +
                             "\\\"\", /* {{{ */ \"n\": 1.5}";
    ASSERT_TRUE(ParseJsonText(text, out, error)) << error;
    EXPECT_EQ(out["n"], 1.5);
}

}  // namespace
}  // namespace engine
