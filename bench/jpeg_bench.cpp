// Decoding a full-HD screenshot into the QImage the window paints, against the same decoding into
// a plain buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/system/jpeg_image.h"
#include "synthetic_screen.h"

namespace {

const std::string& screen() {
    static const std::string bytes = bench::syntheticScreenJpeg();
    return bytes;
}

void BM_LoadJpegIntoQImage(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<QImage> picture = pallidor::loadJpeg(screen());
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen().size());
}
BENCHMARK(BM_LoadJpegIntoQImage)->Unit(benchmark::kMillisecond);

// A series of screenshots of one screen: each decodes into the memory of the one before.
void BM_LoadJpegIntoReusedQImage(benchmark::State& state) {
    QImage picture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pallidor::loadJpegInto(screen(), picture));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen().size());
}
BENCHMARK(BM_LoadJpegIntoReusedQImage)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegIntoPlainBuffer(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<pallidor::RgbPixels> pixels = pallidor::decodeJpegRgb(screen());
        benchmark::DoNotOptimize(pixels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen().size());
}
BENCHMARK(BM_DecodeJpegIntoPlainBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
