/*
 * Builds the settings of one sandbox network from three layers: built-in defaults, then the
 * network's section of a JSON data file, then the command-line flags, which win.
 * LoadFromDataFolder runs the layers in that order. While parsing, complaints from the section and
 * its nested objects gather in one shared list, which is logged once at the end, so a bad field
 * does not stop the rest from being read.
 */
#include "sdk/ads/ad_sandbox_settings.h"

#include "engine/core/log.h"
#include "sdk/core/data_file.h"
#include "sdk/core/json_fields.h"
#include "sdk/core/sandbox_limits.h"

namespace sdk {

using nlohmann::json;

namespace {

std::vector<ScriptedFailure> ReadFailures(JsonFields& parent, std::string_view key,
                                          std::vector<std::string>& problems) {
    // Entries keep the order of the file. One that gives only a kind stands for a single failure
    // with code 0 and the default message.
    std::vector<ScriptedFailure> out;
    const json* list = parent.Array(key);
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        // The index goes into the path, so a complaint points at the exact entry, such as
        // loadFailures[1].
        JsonFields f((*list)[i], parent.PathOf(key) + "[" + std::to_string(i) + "]", problems);
        ScriptedFailure failure;
        std::string kind = f.String("kind");
        auto parsed = AdKindFromName(kind);
        if (!parsed) {
            f.Problem("kind", "expected banner, interstitial, rewarded or app_open");
            // Only this entry is skipped; those after it are still read.
            continue;
        }
        failure.kind = *parsed;
        failure.count = static_cast<int>(f.Integer("count", 1, 0, kMaxScriptedCount));
        failure.error.code = static_cast<int>(f.Integer("code", 0, kMinErrorCode, kMaxErrorCode));
        failure.error.message = f.String("message", "Scripted failure");
        f.RejectUnknown({"kind", "count", "code", "message"});
        // A count of 0 switches an entry off without removing it from the file.
        if (failure.count > 0) out.push_back(failure);
    }
    return out;
}

void ReadRevenue(JsonFields& parent, AdSandboxSettings& settings,
                 std::vector<std::string>& problems) {
    const json* object = parent.Object("revenue");
    if (!object) return;
    JsonFields byKind(*object, parent.PathOf("revenue"), problems);
    for (auto it = object->begin(); it != object->end(); ++it) {
        auto kind = AdKindFromName(it.key());
        if (!kind) {
            byKind.Problem(it.key(), "unknown ad kind");
            continue;
        }
        JsonFields f(it.value(), byKind.PathOf(it.key()), problems);
        // A reference into the settings, so the reads below write straight to them. Each passes
        // the present value as its fallback: an entry with only "value" keeps its currency,
        // network and precision.
        AdRevenue& revenue = settings.RevenueOf(*kind);
        revenue.value = f.Number("value", revenue.value, 0, kMaxRevenuePerAd);
        revenue.currency = f.String("currency", revenue.currency);
        revenue.networkName = f.String("network", revenue.networkName);
        revenue.precision = f.String("precision", revenue.precision);
        f.RejectUnknown({"value", "currency", "network", "precision"});
    }
}

}  // namespace

std::array<AdRevenue, kAdKindCount> AdSandboxSettings::DefaultRevenue() {
    std::array<AdRevenue, kAdKindCount> revenue;
    // Matched to ad kinds by position. If kAdKindCount grows and no number is added here, the new
    // kind gets 0.
    const double values[kAdKindCount] = {0.0004, 0.012, 0.025, 0.006};
    for (int i = 0; i < kAdKindCount; ++i) {
        revenue[i].value = values[i];
        revenue[i].networkName = "SandboxNetwork";
    }
    return revenue;
}

AdSandboxSettings AdSandboxSettings::FromJson(const json& section, const std::string& path,
                                              const std::string& file) {
    AdSandboxSettings s;
    std::vector<std::string> problems;
    JsonFields f(section, path, problems);

    // Read raw because the field may be a word or a number. The type is tested before the value is
    // used, and anything else is reported and leaves the default fill in place.
    if (const json* fill = f.Raw("fill")) {
        if (fill->is_string() && *fill == "always") {
            s.fill = FillMode::Always;
        } else if (fill->is_string() && *fill == "never") {
            s.fill = FillMode::Never;
        } else if (fill->is_number() && fill->get<double>() >= 0 && fill->get<double>() <= 1) {
            // Any number selects Rate, even 0 or 1; only the words select Never and Always.
            s.fill = FillMode::Rate;
            s.fillRate = fill->get<double>();
        } else {
            f.Problem("fill", "expected \"always\", \"never\" or a rate from 0 to 1");
        }
    }
    s.seed = static_cast<uint32_t>(f.Integer("seed", s.seed, 0, kMaxSeed));
    s.loadLatencyMs = f.Integer("loadLatencyMs", s.loadLatencyMs, 0, kMaxSandboxLatencyMs);
    s.initLatencyMs = f.Integer("initLatencyMs", s.initLatencyMs, 0, kMaxSandboxLatencyMs);
    if (const json* noFill = f.Object("noFill")) {
        JsonFields nf(*noFill, f.PathOf("noFill"), problems);
        // Each field falls back to its own default, so a file can change the message and keep the
        // code.
        s.noFill.code =
            static_cast<int>(nf.Integer("code", s.noFill.code, kMinErrorCode, kMaxErrorCode));
        s.noFill.message = nf.String("message", s.noFill.message);
        nf.RejectUnknown({"code", "message"});
    }
    s.loadFailures = ReadFailures(f, "loadFailures", problems);
    s.showFailures = ReadFailures(f, "showFailures", problems);
    ReadRevenue(f, s, problems);
    s.rewardedSeconds =
        static_cast<int>(f.Integer("rewardedSeconds", s.rewardedSeconds, 0, kMaxRewardedSeconds));
    if (const json* reward = f.Object("reward")) {
        JsonFields rf(*reward, f.PathOf("reward"), problems);
        s.reward.label = rf.String("label", s.reward.label);
        s.reward.amount = rf.Number("amount", s.reward.amount, 0, kMaxRewardAmount);
        rf.RejectUnknown({"label", "amount"});
    }
    // The file speaks in seconds and the setting in milliseconds, so the default is divided for
    // the fallback and the result multiplied back: 60 is stored as 60000.
    s.bannerRefreshMs = f.Integer("bannerRefreshSeconds", s.bannerRefreshMs / 1000,
                                  kMinBannerRefreshSeconds, kMaxBannerRefreshSeconds) *
                        1000;
    // Must name every key read above; one that is read but not listed here would be rejected as
    // unknown.
    f.RejectUnknown({"fill", "seed", "loadLatencyMs", "initLatencyMs", "noFill", "loadFailures",
                     "showFailures", "revenue", "rewardedSeconds", "reward",
                     "bannerRefreshSeconds"});
    LogProblems(file, problems);
    return s;
}

AdSandboxSettings AdSandboxSettings::LoadFromDataFolder(std::string_view network) {
    auto section = ReadDataFileSection(kAdsSandboxFileName, network);
    AdSandboxSettings settings =
        section ? FromJson(*section, std::string(network), DataFile(kAdsSandboxFileName).string())
                : AdSandboxSettings{};
    // Applied whether or not the section was found, so the flags also work with no file.
    ApplyFlags(settings, network, GetSandboxFlags());
    return settings;
}

void AdSandboxSettings::ApplyFlags(AdSandboxSettings& settings, std::string_view network,
                                   const SandboxFlags& flags) {
    // Offline comes first and returns, so an ad-fill flag given along with it has no effect.
    if (flags.offline) {
        // What each network answers without a connection.
        settings.fill = FillMode::Never;
        settings.noFill = network == "max" ? AdError{-1009, "No network connection"}
                                           : AdError{2, "Network error"};
        return;
    }
    // With no flag, the fill from the file or the defaults stands.
    if (!flags.adFill) return;
    // Takes the same two words as the file's "fill", but a rate arrives as text and has to be
    // parsed.
    const std::string& fill = *flags.adFill;
    if (fill == "always") {
        settings.fill = FillMode::Always;
    } else if (fill == "never") {
        settings.fill = FillMode::Never;
    } else if (const auto rate = SandboxFlags::ParseRate(fill)) {
        settings.fill = FillMode::Rate;
        settings.fillRate = *rate;
    } else {
        engine::Log::Warning("--ad-fill: '" + fill +
                             "' is not always, never or a rate from 0 to "
                             "1; the sandbox file's fill stays");
    }
}

}  // namespace sdk
