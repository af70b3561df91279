#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/listeners.h"

namespace engine {

// A list of calls set in an asset ({target, method, argument}), invoked in order, followed by
// listeners added from code (engine::Listeners, with its rule for changes while raised). Calls
// whose target has been destroyed are skipped.
class SceneEvent {
  public:
    struct Call {
        ObjectId target;
        const MethodInfo* method = nullptr;
        MethodArg arg;
    };

    void Invoke() const;
    // Adds a call from code, by method name; false (and a log line) when the method is unknown.
    bool AddCall(Object& target, std::string_view method, MethodArg arg = {});
    int AddListener(std::function<void()> listener) { return listeners_.Add(std::move(listener)); }
    void RemoveListener(int id) { listeners_.Remove(id); }
    // A listener for as long as the subscription lives.
    [[nodiscard]] Subscription Subscribe(std::function<void()> listener) {
        return listeners_.Subscribe(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.Clear(); }

    const std::vector<Call>& calls() const { return calls_; }
    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

  private:
    friend struct FieldCodec<SceneEvent>;

    std::vector<Call> calls_;
    Listeners<void()> listeners_;
};

// The methods a scene event may call on a bare game object ("SetActive").
const TypeInfo& GameObjectType();
// The registered type of a live object, or null.
const TypeInfo* TypeOf(const Object& object);

// [{"target": {"object": id[, "component": index or type]}, "method": name[, "arg": value]}]
template <>
struct FieldCodec<SceneEvent> {
    static bool Validate(const nlohmann::json& v, ValidateContext& ctx);
    static void Apply(const nlohmann::json& v, SceneEvent& out, ApplyContext& ctx);
};

}  // namespace engine
