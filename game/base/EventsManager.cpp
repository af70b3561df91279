/*
 * Keeps two parallel records per subscription, the callable list that Raise walks and the
 * id-to-handler list that Unsubscribe searches, so both must change together.
 */
#include "game/base/EventsManager.h"

#include <algorithm>
#include <iterator>

void EventsManager::Event::Subscribe(EventHandler handler) {
    const int id = handlers_.Add(handler);
    subscribed_.emplace_back(id, std::move(handler));
}

void EventsManager::Event::Unsubscribe(const EventHandler& handler) {
    // Searches from the newest end. With A, B, A subscribed, removing A finds the third entry;
    // base() of a reverse iterator points one element further on, hence the std::next before
    // erasing.
    auto last = std::find_if(subscribed_.rbegin(), subscribed_.rend(),
                             [&](const auto& entry) { return entry.second == handler; });
    if (last == subscribed_.rend()) return;
    handlers_.Remove(last->first);
    subscribed_.erase(std::next(last).base());
}

// Constant-initialised, so components may subscribe from any static initialiser.
constinit EventsManager::Event EventsManager::saveScroll;
constinit EventsManager::Event EventsManager::handleAudios;
constinit EventsManager::Event EventsManager::levelComplete;

void EventsManager::onSaveScroll() {
    saveScroll.Raise();
}
void EventsManager::onHandleAudios() {
    handleAudios.Raise();
}
void EventsManager::onLevelComplete() {
    levelComplete.Raise();
}

void EventsManager::RemoveAllForTests() {
    saveScroll.Clear();
    handleAudios.Clear();
    levelComplete.Clear();
}
