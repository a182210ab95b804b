/*
 * Builds a 1920x1080 RGB picture in memory and compresses it to a JPEG held in a string. pixels()
 * draws gradients, blocks whose shade depends on the variant, and dark speckles in bands.
 * syntheticScreenJpeg() then feeds that buffer row by row to libjpeg, which writes into a memory
 * buffer that is copied out and freed.
 */
#include "synthetic_screen.h"

#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace bench {
namespace {

// Red rises from left to right and green from top to bottom. Blue alternates between 200 and 60
// over blocks of 240 by 135 pixels. The variant flips each block's parity, so variants 0 and 1
// swap the shades and even variants repeat 0.
std::vector<unsigned char> pixels(int variant) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
    // The seed is reset on each call, so the speckles fall on the same pixels in every picture,
    // whatever the variant.
    unsigned state = 12345;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kScreenWidth + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / kScreenWidth);
            p[1] = static_cast<unsigned char>(y * 255 / kScreenHeight);
            p[2] = static_cast<unsigned char>(((x / 240) + (y / 135) + variant) % 2 ? 200 : 60);
            state = state * 1103515245u + 12345u;
            // Bands are 16 rows high. Every third band holds speckles (y/16 % 3 == 1, e.g. rows 16
            // to 31), and only in alternate columns 400 wide. About one such pixel in four turns
            // black, chosen by bits 16 and 17 of the state.
            const bool inText = (y / 16) % 3 == 1 && (x / 400) % 2 == 0;
            if (inText && ((state >> 16) & 3) == 0) {
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return rgb;
}

}  // namespace

std::string syntheticScreenJpeg(int variant) {
    std::vector<unsigned char> rgb = pixels(variant);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates out and grows it as needed. After jpeg_finish_compress, size holds the
    // byte count, and the buffer is released with free once copied.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kScreenWidth;
    info.image_height = kScreenHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults must follow in_color_space, since it picks its defaults from it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances next_scanline by one on each write, so each pass hands it the start of the
    // next RGB row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * kScreenWidth * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

}  // namespace bench
