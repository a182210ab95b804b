#include "platform/system/jpeg_image.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace pallidor {
namespace {

// No screen is larger; a header of a few bytes can claim 65500 x 65500 pixels (16 GB).
constexpr unsigned long long kMaxPixels = 8192ULL * 8192ULL;

// Where libjpeg puts each channel of a pixel in the output rows; filler is the byte that is
// not a colour, or -1.
struct PixelLayout {
    J_COLOR_SPACE space;
    int size;
    int red, green, blue, filler;
};

// QImage::Format_RGB32 in memory order, the unused byte set to 0xFF as Qt expects.
constexpr PixelLayout kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                                   ? PixelLayout{JCS_EXT_BGRA, 4, 2, 1, 0, 3}
                                   : PixelLayout{JCS_EXT_ARGB, 4, 1, 2, 3, 0};
constexpr PixelLayout kRgb24{JCS_RGB, 3, 0, 1, 2, -1};

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// libjpeg's own handler ends the process; return to Decode instead.
[[noreturn]] void leaveDecoding(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Warnings (data cut short, corrupt entropy data) would go to stderr.
void ignoreMessage(j_common_ptr) {}

struct Rows {
    unsigned char* first = nullptr;
    std::ptrdiff_t stride = 0;
};

// libjpeg gives CMYK (also for YCCK) but no RGB from it. Pictures with an Adobe marker, the
// common kind, hold the channels inverted (0 is full ink), others plain.
void cmykToRgb(const unsigned char* cmyk, unsigned char* out, JDIMENSION width, bool inverted,
               const PixelLayout& layout) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, out += layout.size) {
        const auto light = [&](int channel) -> unsigned {
            return inverted ? cmyk[channel] : 255u - cmyk[channel];
        };
        const unsigned black = light(3);
        out[layout.red] = static_cast<unsigned char>((light(0) * black + 127) / 255);
        out[layout.green] = static_cast<unsigned char>((light(1) * black + 127) / 255);
        out[layout.blue] = static_cast<unsigned char>((light(2) * black + 127) / 255);
        if (layout.filler >= 0) {
            out[layout.filler] = 0xFF;
        }
    }
}

struct DestroyOnReturn {
    jpeg_decompress_struct* info;
    ~DestroyOnReturn() { jpeg_destroy_decompress(info); }
};

// allocate(width, height) gives the memory of the decoded rows; it runs once, between the
// header and the first row. Only objects declared before setjmp may have destructors here, as a
// fatal error in libjpeg jumps back to it. Bytes that end early give rows libjpeg fills itself.
template <typename Allocate>
bool decode(std::string_view bytes, const PixelLayout& layout, Allocate&& allocate) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveDecoding;
    errors.base.output_message = ignoreMessage;
    DestroyOnReturn destroy{&info};
    if (setjmp(errors.escape) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    if (static_cast<unsigned long long>(info.image_width) * info.image_height > kMaxPixels) {
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : layout.space;
    jpeg_start_decompress(&info);
    const Rows rows = allocate(info.output_width, info.output_height);
    if (rows.first == nullptr) {
        return false;
    }
    // A CMYK row is decoded into libjpeg's own pool, which goes with the decompressor.
    const JSAMPARRAY scratch = cmyk ? info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info),
                                                             JPOOL_IMAGE, info.output_width * 4, 1)
                                    : nullptr;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows.first + rows.stride * static_cast<std::ptrdiff_t>(info.output_scanline);
        if (!cmyk) {
            jpeg_read_scanlines(&info, &row, 1);
            continue;
        }
        jpeg_read_scanlines(&info, scratch, 1);
        cmykToRgb(scratch[0], row, info.output_width, info.saw_Adobe_marker, layout);
    }
    // The trailer after the last row is not read: junk there must not cost a complete picture.
    return true;
}

}  // namespace

std::optional<QImage> loadJpeg(std::string_view bytes) {
    QImage image;
    if (!loadJpegInto(bytes, image)) {
        return std::nullopt;
    }
    return image;
}

bool loadJpegInto(std::string_view bytes, QImage& image) {
    return decode(bytes, kRgb32, [&image](JDIMENSION width, JDIMENSION height) {
        const QSize size(static_cast<int>(width), static_cast<int>(height));
        if (image.size() != size || image.format() != QImage::Format_RGB32) {
            image = QImage(size, QImage::Format_RGB32);
        }
        return Rows{image.bits(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
    });
}

std::optional<RgbPixels> decodeJpegRgb(std::string_view bytes) {
    RgbPixels pixels;
    const bool decoded = decode(bytes, kRgb24, [&pixels](JDIMENSION width, JDIMENSION height) {
        pixels.width = static_cast<int>(width);
        pixels.height = static_cast<int>(height);
        const auto stride = static_cast<std::ptrdiff_t>(width) * 3;
        pixels.rgb.resize(static_cast<std::size_t>(stride) * height);
        return Rows{pixels.rgb.data(), stride};
    });
    if (!decoded) {
        return std::nullopt;
    }
    return pixels;
}

}  // namespace pallidor
