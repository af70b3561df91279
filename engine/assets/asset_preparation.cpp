/*
 * Gathers notes of work into the collectors alive at the moment and starts that work later, on
 * request. Collect objects enlist themselves in one shared list, Add copies a note to each of
 * them, and Hidden marks what they receive during its lifetime.
 */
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

// A key already noted keeps its first start function; a repeat can only turn hidden off, so one
// visible use is enough whatever the order.
void AssetPreparation::Collect::Add(const Note& note, bool evenWhenHidden) {
    const bool hidden = !evenWhenHidden && (note.hidden || hiddenScopes_ > 0);
    auto known = std::find_if(notes_.begin(), notes_.end(),
                              [&](const Note& n) { return n.key == note.key; });
    if (known == notes_.end()) {
        notes_.push_back(note);
        notes_.back().hidden = hidden;
    } else if (!hidden) {
        known->hidden = false;  // shown somewhere in the build, hidden elsewhere
    }
}

void AssetPreparation::Add(std::string key, Start start, bool hidden) {
    if (Collecting().empty()) return;
    const Note note{std::move(key), std::move(start), hidden};
    for (Collect* list : Collecting()) list->Add(note);
}

void AssetPreparation::AddEvenWhenHidden(std::string key, Start start) {
    const Note note{std::move(key), std::move(start)};
    for (Collect* list : Collecting()) list->Add(note, /*evenWhenHidden=*/true);
}

// The list is copied so that the destructor lowers the same counters raised here; those collectors
// must outlive this object.
AssetPreparation::Hidden::Hidden() : lists_(Collecting()) {
    for (Collect* list : lists_) ++list->hiddenScopes_;
}

AssetPreparation::Hidden::~Hidden() {
    for (Collect* list : lists_) --list->hiddenScopes_;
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

// Hidden notes are left out, so the result may be shorter than notes and its indices need not
// match.
std::vector<AssetPreparation::Ready> AssetPreparation::StartAll(const std::vector<Note>& notes) {
    std::vector<Ready> ready;
    ready.reserve(notes.size());
    for (const Note& note : notes)
        if (!note.hidden) ready.push_back(note.start());
    return ready;
}

}  // namespace engine
