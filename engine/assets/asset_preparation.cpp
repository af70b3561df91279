#include "engine/assets/asset_preparation.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AssetPreparation::Collect*>& Collecting() {
    static std::vector<AssetPreparation::Collect*> collecting;
    return collecting;
}
}  // namespace

AssetPreparation::Collect::Collect() {
    Collecting().push_back(this);
}

AssetPreparation::Collect::~Collect() {
    std::erase(Collecting(), this);
}

void AssetPreparation::Collect::Add(const Note& note) {
    const bool known =
        std::any_of(notes_.begin(), notes_.end(), [&](const Note& n) { return n.key == note.key; });
    if (!known) notes_.push_back(note);
}

void AssetPreparation::Add(std::string key, Start start) {
    if (Collecting().empty()) return;
    const Note note{std::move(key), std::move(start)};
    for (Collect* list : Collecting()) list->Add(note);
}

namespace {
uint64_t round = 1;
}  // namespace

void AssetPreparation::NewRound() {
    ++round;
}

uint64_t AssetPreparation::Round() {
    return round;
}

std::vector<AssetPreparation::Ready> AssetPreparation::StartAll(const std::vector<Note>& notes) {
    std::vector<Ready> ready;
    ready.reserve(notes.size());
    for (const Note& note : notes) ready.push_back(note.start());
    return ready;
}

}  // namespace engine
