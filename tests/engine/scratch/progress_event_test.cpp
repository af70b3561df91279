/*
 * Checks the order in which listeners are called and what happens when the list changes, both
 * between calls and from inside a running one. Each listener appends to a shared log, which is
 * compared after Invoke.
 */
#include "engine/scratch/progress_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(ProgressEvent, ListenersRunInTheOrderTheySubscribedWithTheFraction) {
    ProgressEvent event;
    std::vector<std::string> calls;
    event.AddListener([&](float p) { calls.push_back("first " + std::to_string(p)); });
    const int second = event.AddListener([&](float) { calls.push_back("second"); });
    event.AddListener([&](float) { calls.push_back("third"); });
    event.Invoke(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0.250000", "second", "third"}));

    calls.clear();
    event.RemoveListener(second);
    event.Invoke(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0.500000", "third"}));
}

TEST(ProgressEvent, AListenerMayUnsubscribeOthersOrSubscribeNewOnesWhileItRuns) {
    ProgressEvent event;
    std::vector<std::string> calls;
    // Captured by reference because the id is known only once the second listener has subscribed,
    // after the first lambda is made.
    int later = 0;
    event.AddListener([&](float) {
        calls.push_back("a");
        event.RemoveListener(later);
        event.AddListener([&](float) { calls.push_back("added"); });
    });
    later = event.AddListener([&](float) { calls.push_back("removed"); });
    event.Invoke(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));  // the new one waits for next time
    calls.clear();
    // The first listener subscribes another copy on this call too, but that one also waits, so
    // "added" appears once.
    event.Invoke(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "added"}));
}

}  // namespace
}  // namespace engine
