// Load, save, fillIdList and sort on a catalogue of 100,000 rows; the load
// also with each kind of line end at 100,000 and 1,000,000 rows.
// Goals on the 2-core build machine: load or save under 300 ms, fillIdList
// under 30 ms, a sort under 200 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "clinic_catalogue.h"
#include "util/atomic_file.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

constexpr int kRows = 100000;

// Gives each benchmark run its own loaded catalogue on a freshly written file, so that the sorting
// or adding done by one does not carry over to the next. Set-up and clean-up are outside the
// measured time.
class CatalogueFixture : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        dir_ = fs::temp_directory_path() / ("tarvix_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / kCatalogueFileName).string();
        // Static, so the text for 100,000 rows is generated once per process although `SetUp` runs
        // many times.
        static const std::string text = clinicCatalogueText(kRows);
        writeFileAtomically(path_, text);
        catalogue_ = std::make_unique<Catalogue>(path_);
        catalogue_->loadCatalogue();
    }
    void TearDown(const benchmark::State&) override {
        // The catalogue goes before the folder that holds its file.
        catalogue_.reset();
        fs::remove_all(dir_);
    }

  protected:
    fs::path dir_;
    std::string path_;
    std::unique_ptr<Catalogue> catalogue_;
};

}  // namespace

BENCHMARK_DEFINE_F(CatalogueFixture, Load)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalogue_->loadCatalogue());
    state.counters["rows"] = catalogue_->allList().rowCount();
}

BENCHMARK_DEFINE_F(CatalogueFixture, Save)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalogue_->saveCatalogue());
}

BENCHMARK_DEFINE_F(CatalogueFixture, FillIdList)(benchmark::State& state) {
    for (auto _ : state) catalogue_->fillIdList(1234);
    // Shows how many rows the id matched, so a quick result from an empty list can be told from a
    // real one.
    state.counters["idRows"] = catalogue_->idList().rowCount();
}

// Each iteration is one heading click: the direction alternates.
BENCHMARK_DEFINE_F(CatalogueFixture, SortByDate)(benchmark::State& state) {
    // The order left by one iteration is the input of the next, so only the first one sorts the
    // rows as loaded.
    for (auto _ : state) catalogue_->sortAllList(1);
}
BENCHMARK_DEFINE_F(CatalogueFixture, SortByLength)(benchmark::State& state) {
    for (auto _ : state) catalogue_->sortAllList(2);
}
BENCHMARK_DEFINE_F(CatalogueFixture, SortByMemo)(benchmark::State& state) {
    for (auto _ : state) catalogue_->sortAllList(3);
}

// A recording stopped: its row goes to the top and the file is written.
BENCHMARK_DEFINE_F(CatalogueFixture, AddRecordingRow)(benchmark::State& state) {
    for (auto _ : state) {
        // The path serves as a name only; no video is created there.
        catalogue_->addRecordingRow("/home/exam/Tarvix2/gazou/0000123420240101100000.wmv", "");
    }
}

// The load of a file of `state.range(0)` rows whose lines end in LF (0),
// CR LF (1) or a lone CR (2): each must take about as long as the others.
void LoadWithLineEnds(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const std::string_view end = state.range(1) == 0 ? "\n" : state.range(1) == 1 ? "\r\n" : "\r";
    std::string text;
    {
        const std::string crLf = clinicCatalogueText(rows);
        text.reserve(crLf.size());
        std::string_view rest = crLf;
        for (std::size_t at; (at = rest.find("\r\n")) != std::string_view::npos;) {
            text.append(rest.substr(0, at));
            text.append(end);
            rest.remove_prefix(at + 2);
        }
    }
    const fs::path dir =
        fs::temp_directory_path() / ("tarvix_bench_ends_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / kCatalogueFileName).string();
    writeFileAtomically(path, text);
    {
        Catalogue catalogue(path);
        for (auto _ : state) benchmark::DoNotOptimize(catalogue.loadCatalogue());
        state.counters["rows"] = catalogue.allList().rowCount();
    }
    fs::remove_all(dir);
}
BENCHMARK(LoadWithLineEnds)
    ->ArgNames({"rows", "end"})
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// `BENCHMARK_DEFINE_F` only defines a body; a benchmark without a registration here would not run.
BENCHMARK_REGISTER_F(CatalogueFixture, Load)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(CatalogueFixture, Save)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(CatalogueFixture, FillIdList)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(CatalogueFixture, SortByDate)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(CatalogueFixture, SortByLength)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(CatalogueFixture, SortByMemo)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(CatalogueFixture, AddRecordingRow)->Unit(benchmark::kMillisecond);
