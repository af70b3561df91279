/*
 * Runs an event's asset calls and listeners with a fraction, and reads those calls from JSON
 * through the SceneEvent codec. Apply settles for each call whether it receives the fraction, and
 * Invoke follows that flag.
 */
#include "engine/scratch/progress_event.h"

#include <algorithm>

namespace engine {

using nlohmann::json;

void ProgressEvent::Invoke(float fraction) const {
    for (const AssetCall& asset : calls_) {
        if (!asset.takesFraction) {
            asset.call.Invoke();
            continue;
        }
        for (const SceneEvent::Call& call : asset.call.calls()) {
            Object* target = Object::Find(call.target);
            if (!target || !call.method) continue;
            // Works on a copy, so the stored call keeps its own argument.
            MethodArg arg = call.arg;
            arg.f = fraction;
            call.method->invoke(*target, arg);
        }
    }
    listeners_.Raise(fraction);
}

namespace {

// The call as a scene event would check it; a call without "arg" that fails only for want
// of a number is a call that receives the fraction.
json WithFractionPlaceholder(const json& call, const ValidateContext& ctx) {
    if (!call.is_object() || call.contains("arg")) return call;
    // Each trial has its own context, so a failed first try reports nothing to the caller's.
    ValidateContext plain{ctx.shape, {}, {}};
    if (FieldCodec<SceneEvent>::Validate(json::array({call}), plain)) return call;
    json filled = call;
    filled["arg"] = 0.0;
    ValidateContext number{ctx.shape, {}, {}};
    // If a number does not help either, the call goes back unchanged and the final check reports
    // on it as written.
    return FieldCodec<SceneEvent>::Validate(json::array({filled}), number) ? filled : call;
}

}  // namespace

bool FieldCodec<ProgressEvent>::Validate(const json& v, ValidateContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected a list of calls");
    json checked = json::array();
    // Placeholders go only into this copy; v still lacks "arg", which Apply tests.
    for (const json& call : v) checked.push_back(WithFractionPlaceholder(call, ctx));
    return FieldCodec<SceneEvent>::Validate(checked, ctx);
}

void FieldCodec<ProgressEvent>::Apply(const json& v, ProgressEvent& out, ApplyContext& ctx) {
    out.calls_.clear();
    for (const json& call : v) {
        ProgressEvent::AssetCall asset;
        FieldCodec<SceneEvent>::Apply(json::array({call}), asset.call, ctx);
        if (asset.call.calls().empty()) continue;  // its target was not built
        // A number method with "arg": 0.5 always gets 0.5; without "arg" it gets the fraction.
        asset.takesFraction =
            !call.contains("arg") && asset.call.calls().front().method->arg == ArgKind::Float;
        out.calls_.push_back(std::move(asset));
    }
}

}  // namespace engine
