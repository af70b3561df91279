// libFuzzer target for everything the game reads that a player, a download or a damaged disk
// could put before it: templates (stages, scenes, shared pieces, with their nested templates
// from the real asset folders), the sandbox files of the data folder, scripted input, the game
// settings, animations, the service configuration and pictures. The first byte picks the
// reader; the rest is the file's text. A reader may refuse the text (with its log line) but
// must never crash, hang, leak or hit undefined behaviour. scripts/fuzz builds and runs it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/animation/animator_controller.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/render/texture.h"
#include "game/scratch/GameSettings.h"
#include "sdk/ads/ad_sandbox_settings.h"
#include "sdk/config/service_config.h"
#include "sdk/consent/consent_sandbox.h"
#include "sdk/core/data_file.h"
#include "sdk/core/json_fields.h"
#include "sdk/core/sdk_clock.h"
#include "sdk/remote_config/remote_config_sandbox.h"

namespace fs = std::filesystem;

namespace {

enum class Reader : uint8_t {
    Template,
    AdsSandbox,
    RemoteConfig,
    ConsentState,
    ScriptedInput,
    GameSettings,
    Animations,
    ServiceConfig,
    Picture,
    Count,
};

// A private folder, both the data folder and the first asset root, gone at exit.
struct Sandbox {
    fs::path dir;
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "tidyvale-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        fs::create_directories(dir / "fuzz");
        engine::Application::SetPersistentDataPath(dir);
        auto roots = engine::AssetPaths::Roots();
        roots.insert(roots.begin(), dir);
        engine::AssetPaths::SetRoots(roots);
        engine::Log::SetOutputEnabled(false);  // refusals are expected, by the thousand
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void Write(const fs::path& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
    }
};

// Each input builds into a world of its own, and every root it made goes with that world, so
// one input leaves nothing behind that the next could trip over.
void ReadTemplate(const Sandbox& sandbox, const std::string& text) {
    sandbox.Write("fuzz/input.json", text);
    engine::Resources::ClearCache();
    engine::TemplatePtr loaded = engine::Resources::Load("fuzz/input");
    if (!loaded) return;
    engine::World world;
    loaded->InstantiateAll(world);
    world.Tick(0.0);  // a frame: Awake, Start and the deferred work of what was built
}

void ReadSandboxFiles(const Sandbox& sandbox, Reader reader, const std::string& text) {
    switch (reader) {
        case Reader::AdsSandbox:
            sandbox.Write(std::string(sdk::kAdsSandboxFileName), text);
            sdk::AdSandboxSettings::LoadFromDataFolder("max");
            sdk::AdSandboxSettings::LoadFromDataFolder("admob");
            sdk::ConsentSandboxSettings::LoadFromDataFolder();
            break;
        case Reader::RemoteConfig: {
            nlohmann::json document;
            std::string error;
            sandbox.Write("remote_config.json", text);
            const std::string file = sdk::DataFile("remote_config.json").string();
            if (sdk::ReadJsonFile(file, document, error) == sdk::FileRead::Ok)
                sdk::RemoteConfigServer::FromJson(document, file);
            break;
        }
        case Reader::ConsentState: {
            sandbox.Write(std::string(sdk::kConsentStateFileName), text);
            sdk::SandboxOptions options;
            options.clock = std::make_shared<sdk::ManualClock>();
            sdk::ConsentSandbox::FromDataFolder(options);
            break;
        }
        default:
            break;
    }
}

// The game's own asset files, read from the first asset root as the game reads them.
void ReadAssetFiles(const Sandbox& sandbox, Reader reader, const std::string& text) {
    switch (reader) {
        case Reader::GameSettings:
            sandbox.Write("fuzz/settings.json", text);
            GameSettings::Load("fuzz/settings");
            break;
        case Reader::Animations: {
            sandbox.Write("fuzz/animations.json", text);
            nlohmann::json document;
            std::string error;
            if (engine::Resources::LoadJson("fuzz/animations", document, error))
                engine::AnimatorController::FromJson("fuzz/animations.json", document, error);
            break;
        }
        case Reader::ServiceConfig:
            sandbox.Write("fuzz/services.json", text);
            sdk::ServiceConfig::Load("fuzz/services");
            break;
        case Reader::Picture: {
            sandbox.Write("fuzz/picture.png", text);
            engine::Texture::FromDecoded(
                sandbox.dir / "fuzz/picture.png",
                engine::Texture::DecodePng(sandbox.dir / "fuzz/picture.png"));
            break;
        }
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sandbox sandbox;
    if (size == 0) return 0;
    const auto reader = static_cast<Reader>(data[0] % static_cast<uint8_t>(Reader::Count));
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (reader) {
        case Reader::Template:
            ReadTemplate(sandbox, text);
            break;
        case Reader::ScriptedInput: {
            engine::ScriptedInput script;
            std::string error;
            script.Parse(text, "fuzz.txt", error);
            break;
        }
        case Reader::AdsSandbox:
        case Reader::RemoteConfig:
        case Reader::ConsentState:
            ReadSandboxFiles(sandbox, reader, text);
            break;
        default:
            ReadAssetFiles(sandbox, reader, text);
            break;
    }
    return 0;
}
