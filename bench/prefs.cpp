// Cost of the stored preferences on a real file: every write is its own committed
// transaction, so this is what a chore pays each time it saves progress or a setting.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWrites = 10'000;

// A store in a fresh temporary folder, removed afterwards.
class TempStore {
  public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        store_ = engine::PrefsStore::Open(dir_ / "prefs.db");
        if (store_->IsInMemory()) std::abort();
    }
    ~TempStore() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    engine::PrefsStore& Store() { return *store_; }

  private:
    fs::path dir_;
    std::unique_ptr<engine::PrefsStore> store_;
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    keys.reserve(kWrites);
    for (int i = 0; i < kWrites; ++i)
        keys.push_back("SAVED_SPRITES_Key" + std::to_string(i) + "_0");
    return keys;
}

void BM_SetIntDistinctKeys(benchmark::State& state) {
    TempStore temp;
    const auto keys = Keys();
    int i = 0;
    for (auto _ : state) {
        temp.Store().SetInt(keys[i % kWrites], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntDistinctKeys)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

void BM_SetIntSameKey(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) temp.Store().SetInt("LEVEL_STAGE", i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntSameKey)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

// The whole batch of 10,000 writes as one measured step.
void BM_TenThousandWritesBatch(benchmark::State& state) {
    const auto keys = Keys();
    for (auto _ : state) {
        state.PauseTiming();  // making and removing the folder is not part of the cost
        auto temp = std::make_unique<TempStore>();
        state.ResumeTiming();
        for (int i = 0; i < kWrites; ++i) temp->Store().SetInt(keys[i], i);
        state.PauseTiming();
        temp.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_TenThousandWritesBatch)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_GetIntExistingKey(benchmark::State& state) {
    TempStore temp;
    const auto keys = Keys();
    for (int i = 0; i < kWrites; ++i) temp.Store().SetInt(keys[i], i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.Store().GetInt(keys[i % kWrites]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntExistingKey)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

void BM_GetIntMissingKey(benchmark::State& state) {
    TempStore temp;
    temp.Store().SetInt("LEVEL_INDEX", 1);
    for (auto _ : state) benchmark::DoNotOptimize(temp.Store().GetInt("ScrollPositionX"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntMissingKey)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

// A write followed by an explicit flush, as the once-per-install level-2 mark does.
void BM_SetIntThenFlush(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) {
        temp.Store().SetInt("Level2CleanListExecuted", i++);
        temp.Store().Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntThenFlush)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
