/*
 * Checks the game's static events: who is called on a raise, in what order, and how a subscription
 * is removed. Subscribers append their names to the global calls list, which the tests compare and
 * clear between raises. Handlers are small values compared by object and method, so a freshly
 * built one can remove an earlier subscription.
 */
#include "game/base/EventsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records which subscriber ran, in order.
std::vector<std::string> calls;

struct Listener {
    std::string name;
    void OnEvent() { calls.push_back(name); }
    void OnOther() { calls.push_back(name + ".other"); }
    // A const method, so that the handler is also tested with a pointer to a const member
    // function.
    void Peek() const { calls.push_back(name + ".const"); }
};

// Adds nothing of its own; it lets a test name the same inherited method through two classes.
struct DerivedListener : Listener {};

void FreeHandler() {
    calls.push_back("free");
}

class EventsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The events outlive each test, while the listeners die with the fixture. A subscription
        // left behind would point to a destroyed object, so the lists are cleared both before and
        // after.
        EventsManager::RemoveAllForTests();
        calls.clear();
    }
    void TearDown() override { EventsManager::RemoveAllForTests(); }

    // Builds a new handler on every call. Unsubscribe(On(a)) therefore works only because equal
    // handlers match, not because it is the same one.
    static EventHandler On(Listener& listener) {
        return EventHandler::Method(listener, &Listener::OnEvent);
    }

    Listener a{"a"};
    Listener b{"b"};
};

TEST_F(EventsManagerTest, RaisingWithNoSubscriberDoesNothing) {
    EventsManager::onLevelComplete();
    EventsManager::onSaveScroll();
    EventsManager::onHandleAudios();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsManagerTest, EachRaiseReachesOnlyItsOwnSubscribersInSubscriptionOrder) {
    // b goes first, so the expected order is that of subscription and not of name or address.
    EventsManager::handleAudios.Subscribe(On(b));
    EventsManager::handleAudios.Subscribe(On(a));
    EventsManager::saveScroll.Subscribe(EventHandler::Method(a, &Listener::OnOther));
    EventsManager::levelComplete.Subscribe(EventHandler::Function(FreeHandler));

    EventsManager::onHandleAudios();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    calls.clear();
    EventsManager::onSaveScroll();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.other"}));
    calls.clear();
    EventsManager::onLevelComplete();
    EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
}

TEST_F(EventsManagerTest, HandlersAreEqualForTheSameMethodOfTheSameObject) {
    DerivedListener derived;
    EXPECT_EQ(On(a), On(a));
    EXPECT_NE(On(a), On(b));
    EXPECT_NE(On(a), EventHandler::Method(a, &Listener::OnOther));
    EXPECT_EQ(EventHandler::Method(a, &Listener::Peek), EventHandler::Method(a, &Listener::Peek));
    EXPECT_NE(EventHandler::Method(a, &Listener::Peek), On(a));
    // OnEvent belongs to Listener whichever class is used to name it, so both handlers must be
    // equal.
    EXPECT_EQ(EventHandler::Method(derived, &Listener::OnEvent),
              EventHandler::Method(derived, &DerivedListener::OnEvent));
    EXPECT_EQ(EventHandler::Function(FreeHandler), EventHandler::Function(FreeHandler));
    EXPECT_NE(EventHandler::Function(FreeHandler), On(a));
}

TEST_F(EventsManagerTest, ASubscriptionTwiceRunsTwiceAndOneUnsubscribeLeavesOne) {
    auto& event = EventsManager::levelComplete;
    event.Subscribe(On(a));
    event.Subscribe(On(a));
    EventsManager::onLevelComplete();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));

    calls.clear();
    // Removes one of the two equal subscriptions, not both.
    event.Unsubscribe(On(a));
    EventsManager::onLevelComplete();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

    calls.clear();
    event.Unsubscribe(On(a));
    event.Unsubscribe(On(a));  // not subscribed any more: nothing happens
    EventsManager::onLevelComplete();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsManagerTest, UnsubscribeRemovesTheMostRecentEqualSubscription) {
    auto& event = EventsManager::handleAudios;
    event.Subscribe(On(a));
    event.Subscribe(On(b));
    event.Subscribe(On(a));
    // From a, b, a the last a goes, leaving a, b. Removing the first one would leave b, a.
    event.Unsubscribe(On(a));
    EventsManager::onHandleAudios();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventsManagerTest, UnsubscribingAnotherObjectsHandlerLeavesMineAlone) {
    auto& event = EventsManager::saveScroll;
    event.Subscribe(On(a));
    // Neither call matches: the first has another object, the second another method of the same
    // object.
    event.Unsubscribe(On(b));
    event.Unsubscribe(EventHandler::Method(a, &Listener::OnOther));
    EventsManager::onSaveScroll();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

// A subscriber that changes the list while it is being called.
struct Meddler {
    // Filled in after construction, because the action needs the handler, and the handler needs
    // the object.
    std::function<void()> action;
    void OnEvent() {
        calls.push_back("meddler");
        action();
    }
};

// The rule of every listener list (engine::Listeners): an unsubscribed handler is not called
// again, even later in the same raise; a new one waits for the next raise.
TEST_F(EventsManagerTest, UnsubscribedHandlersStopAtOnceAndNewOnesWaitForTheNextRaise) {
    auto& event = EventsManager::levelComplete;
    Meddler meddler;
    const EventHandler meddlerHandler = EventHandler::Method(meddler, &Meddler::OnEvent);
    // On the first raise the meddler unsubscribes itself and b, and subscribes a.
    meddler.action = [&] {
        event.Unsubscribe(meddlerHandler);
        // b is next in line in the raise now running, and must be skipped.
        event.Unsubscribe(On(b));
        event.Subscribe(On(a));
    };
    event.Subscribe(meddlerHandler);
    event.Subscribe(On(b));

    EventsManager::onLevelComplete();
    // b was removed before its turn and a joined too late, so only the meddler ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"meddler"}));
    calls.clear();
    EventsManager::onLevelComplete();
    // Now a is the only subscriber left.
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

}  // namespace
