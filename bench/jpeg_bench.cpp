// Decoding a full-HD screenshot into the QImage the window paints, against the same decoding into
// a plain buffer. The picture is encoded here with libjpeg at quality 85.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/jpeg_image.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Something like a desktop: gradients, window-sized blocks and text-like noise.
std::vector<unsigned char> syntheticScreen() {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    unsigned state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / kWidth);
            p[1] = static_cast<unsigned char>(y * 255 / kHeight);
            p[2] = static_cast<unsigned char>(((x / 240) + (y / 135)) % 2 ? 200 : 60);
            state = state * 1103515245u + 12345u;
            const bool inText = (y / 16) % 3 == 1 && (x / 400) % 2 == 0;
            if (inText && ((state >> 16) & 3) == 0) {
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return rgb;
}

std::string encodeScreen() {
    std::vector<unsigned char> rgb = syntheticScreen();
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * kWidth * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

const std::string& screen() {
    static const std::string bytes = encodeScreen();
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
