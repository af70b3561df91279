#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/scene_event.h"

namespace engine {

// An event that carries a fraction: calls set in the asset run first, in their order, then
// listeners added from code, in the order they subscribed (engine::Listeners). An asset call to a
// method that takes a number and names no "arg" receives the fraction; one that names an argument
// gets that argument, like any scene event call.
class ProgressEvent {
  public:
    void Invoke(float fraction) const;
    int AddListener(std::function<void(float)> listener) {
        return listeners_.Add(std::move(listener));
    }
    void RemoveListener(int id) { listeners_.Remove(id); }
    // A listener for as long as the subscription lives.
    [[nodiscard]] Subscription Subscribe(std::function<void(float)> listener) {
        return listeners_.Subscribe(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    size_t callCount() const { return calls_.size(); }

  private:
    friend struct FieldCodec<ProgressEvent>;

    struct AssetCall {
        SceneEvent call;  // exactly one call
        bool takesFraction = false;
    };
    std::vector<AssetCall> calls_;
    Listeners<void(float)> listeners_;
};

// The same list of calls as a scene event; "arg" may be left out for number methods.
template <>
struct FieldCodec<ProgressEvent> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, ProgressEvent& out, ApplyContext& ctx);
};

}  // namespace engine
