#pragma once
// A student's screen for the screenshot benches: something like a desktop (gradients,
// window-sized blocks, text-like noise) encoded with libjpeg at quality 85.

#include <string>

namespace bench {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

// `variant` shifts the picture, so that each shot of a series differs.
std::string syntheticScreenJpeg(int variant = 0);

}  // namespace bench
