#include "game/base/EventsManager.h"

#include <algorithm>
#include <iterator>

void EventsManager::Event::Subscribe(EventHandler handler) {
    handlers_.push_back(std::move(handler));
}

void EventsManager::Event::Unsubscribe(const EventHandler& handler) {
    auto last = std::find(handlers_.rbegin(), handlers_.rend(), handler);
    if (last != handlers_.rend()) handlers_.erase(std::next(last).base());
}

void EventsManager::Event::Raise() const {
    const std::vector<EventHandler> snapshot = handlers_;
    for (const EventHandler& handler : snapshot) handler();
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
