/*
 * Checks which links may be opened and what the log says about them. The table of cases runs
 * through one test that compares the result, the last opened link and the warning. Two further
 * tests check that private parts of a link stay out of the log. All of this relies on headless
 * mode, in which an opened link is recorded instead of being handed to a browser.
 */
#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

struct UrlCase {
    const char* label;
    // A std::string and not a C string, so that a link can hold a NUL. That case gives its length
    // of 25 by hand: 20 characters, the NUL and 4 more. Without the length the string would end at
    // the NUL and pass as a good link.
    std::string url;
    bool opened;
    const char* logged;  // a refusal must say this
};

class OpenUrlTest : public ::testing::TestWithParam<UrlCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Application::isHeadless()) << "tests must never launch a browser";
        // The last link outlives a test, so it is cleared here; a refused case expects to find it
        // empty.
        ClearLastOpenedUrl();
    }
};

TEST_P(OpenUrlTest, OnlyWebAndMailLinksAreOpened) {
    const UrlCase& c = GetParam();
    // Made before the call, so that it catches what the call logs.
    LogCapture log;
    EXPECT_EQ(OpenUrl(c.url), c.opened);
    if (c.opened) {
        EXPECT_EQ(LastOpenedUrl(), c.url);
        EXPECT_EQ(UrlRefusal(c.url), "");
    } else {
        EXPECT_EQ(LastOpenedUrl(), "");
        EXPECT_TRUE(log.ContainsLevel(LogLevel::Warning, "Refused to open a link")) << log.Joined();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
    }
}

// The label becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenUrlTest,
    ::testing::Values(
        UrlCase{"Https", "https://example.org/privacy", true, ""},
        UrlCase{"HttpsUpperCase", "HTTPS://EXAMPLE.ORG/PRIVACY", true, ""},
        UrlCase{"HttpsMixedCase", "HtTpS://example.org", true, ""},
        UrlCase{"Mailto", "mailto:support@example.org?subject=Hi%20there&body=", true, ""},
        UrlCase{"MailtoUpperCase", "MAILTO:support@example.org", true, ""},
        UrlCase{"Http", "http://example.org/privacy", false, "'http'"},
        UrlCase{"File", "file:///etc/passwd", false, "'file'"},
        UrlCase{"Javascript", "javascript:alert(1)", false, "'javascript'"},
        UrlCase{"Intent", "intent://scan/#Intent;scheme=zxing;end", false, "'intent'"},
        UrlCase{"Empty", "", false, "empty"},
        UrlCase{"NoScheme", "example.org/privacy", false, "no scheme"},
        UrlCase{"LeadingColon", ":https//example.org", false, "no scheme"},
        UrlCase{"LeadingSpace", " https://example.org", false, "no scheme"},
        UrlCase{"LeadingDash", "-https://example.org", false, "no scheme"},
        UrlCase{"Newline", "https://example.org/\nSet-Cookie: x", false, "control character"},
        UrlCase{"Nul", std::string("https://example.org/\0evil", 25), false, "control character"},
        UrlCase{"Delete", "mailto:a@example.org\x7f", false, "control character"}),
    [](const auto& info) { return std::string(info.param.label); });

// A refused link may still carry someone's address: the log names its scheme only.
TEST(OpenUrlLogTest, RefusalNamesTheSchemeButNotTheAddress) {
    // One capture spans all four refusals, so the checks at the end cover every message at once.
    LogCapture log;
    EXPECT_FALSE(OpenUrl("http://example.org/reset?email=player@example.com"));
    // With no colon there is no scheme to name, and the text itself must not be logged in its
    // place.
    EXPECT_FALSE(OpenUrl("player@example.com"));
    EXPECT_FALSE(OpenUrl("sms:+15550100"));
    EXPECT_FALSE(OpenUrl("averyveryveryverylongschemename:player"));
    EXPECT_TRUE(log.Contains("'http'"));
    EXPECT_TRUE(log.Contains("'sms'"));
    EXPECT_FALSE(log.Contains("player")) << log.Joined();
    EXPECT_FALSE(log.Contains("example")) << log.Joined();
    EXPECT_FALSE(log.Contains("5550100")) << log.Joined();
}

TEST(OpenUrlLogTest, OpenedMailLinkLogsWithoutItsSubjectAndBody) {
    ASSERT_TRUE(Application::isHeadless());
    LogCapture log;
    const std::string url = "mailto:support@example.org?subject=User%20Feedback&body=";
    EXPECT_TRUE(OpenUrl(url));
    // The link is passed on whole; the shortening applies to the log alone.
    EXPECT_EQ(LastOpenedUrl(), url);
    EXPECT_TRUE(log.Contains("mailto:support@example.org")) << log.Joined();
    EXPECT_FALSE(log.Contains("Feedback")) << log.Joined();
}

}  // namespace
