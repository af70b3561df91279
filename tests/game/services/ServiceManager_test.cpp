/*
 * Checks the text escaping used for links, then the feedback mail address built with it, whose
 * subject carries the app's version and product name in escaped form.
 */
#include "game/services/ServiceManager.h"

#include <gtest/gtest.h>

#include "game/services/AppInfo.h"

namespace {

using Quillmoth::Core::ServiceManager;

TEST(ServiceManagerLinks, EscapedTextSendsSpacesAsPercent20NeverAsPlus) {
    EXPECT_EQ(ServiceManager::MyEscapeURL("User Feedback [1.5] - P"),
              "User%20Feedback%20%5B1.5%5D%20-%20P");
    // A plus the player typed is a character of its own, not a space.
    EXPECT_EQ(ServiceManager::MyEscapeURL("a+b c&d=e"), "a%2Bb%20c%26d%3De");
    EXPECT_EQ(ServiceManager::MyEscapeURL(""), "");
}

TEST(ServiceManagerLinks, TheFeedbackMailNamesTheVersionAndProductInItsSubject) {
    const std::string url = ServiceManager::FeedbackMailUrl("help@example.org");
    const std::string subject = std::string("User%20Feedback%20%5B") + AppInfo::kVersion +
                                "%5D%20-%20" + AppInfo::kProductName;
    EXPECT_EQ(url, "mailto:help@example.org?subject=" + subject + "&body=");
    // In a mailto link a plus is a literal character, so a space sent as one would show in the
    // subject.
    EXPECT_EQ(url.find('+'), std::string::npos);
}

}  // namespace
