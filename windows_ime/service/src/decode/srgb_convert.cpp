// SPDX-License-Identifier: Apache-2.0
#include "decode/srgb_convert.h"

#include <lcms2.h>

#include <cstring>
#include <memory>

#include "decode/image_limits.h"
#include "decode/png_row_filter.h"

namespace tavn::decode {
namespace {

// The samples of one pixel as 8-bit values: gray, gray with alpha, RGB or RGBA.
std::uint8_t sample8(const DecodedImage& image, std::size_t index) {
  if (image.sample == SampleType::u8) return image.samples[index];
  std::uint16_t value = 0;
  std::memcpy(&value, image.samples.data() + index * 2, 2);
  return static_cast<std::uint8_t>((std::uint32_t{value} * 255 + 32767) / 65535);
}

struct Rgba {
  std::uint8_t r, g, b, a;
};

Rgba pixel_at(const DecodedImage& image, std::size_t pixel) {
  const std::size_t first = pixel * image.channels;
  switch (image.channels) {
    case 1: {
      const auto v = sample8(image, first);
      return {v, v, v, 255};
    }
    case 2: {
      const auto v = sample8(image, first);
      return {v, v, v, sample8(image, first + 1)};
    }
    case 3: return {sample8(image, first), sample8(image, first + 1), sample8(image, first + 2), 255};
    default:
      return {sample8(image, first), sample8(image, first + 1), sample8(image, first + 2), sample8(image, first + 3)};
  }
}

// Gray with one extra (alpha) channel, 8 bits each; lcms2 names no such format of its own.
constexpr cmsUInt32Number kGrayAlpha8 = COLORSPACE_SH(PT_GRAY) | EXTRA_SH(1) | CHANNELS_SH(1) | BYTES_SH(1);

void discard_lcms_message(cmsContext, cmsUInt32Number, const char*) {}

struct ProfileCloser {
  void operator()(void* profile) const noexcept { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
  void operator()(void* transform) const noexcept { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

}  // namespace

std::vector<std::uint8_t> to_rgba8(const DecodedImage& image) {
  const std::size_t pixels = std::size_t{image.width} * image.height;
  std::vector<std::uint8_t> rgba = page_rgba_buffer(image.width, image.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const Rgba p = pixel_at(image, i);
    rgba[i * 4] = p.r;
    rgba[i * 4 + 1] = p.g;
    rgba[i * 4 + 2] = p.b;
    rgba[i * 4 + 3] = p.a;
  }
  return rgba;
}

std::vector<std::uint8_t> to_gray_alpha8(const DecodedImage& image) {
  const std::size_t pixels = std::size_t{image.width} * image.height;
  std::vector<std::uint8_t> gray(pixels * 2);
  for (std::size_t i = 0; i < pixels; ++i) {
    const Rgba p = pixel_at(image, i);
    // Rec. 601 luma weights, in thousandths.
    gray[i * 2] = static_cast<std::uint8_t>((p.r * 299u + p.g * 587u + p.b * 114u + 500u) / 1000u);
    gray[i * 2 + 1] = p.a;
  }
  return gray;
}

DecodeResult<std::vector<std::uint8_t>> convert_to_srgb_rgba(const DecodedImage& image,
                                                             std::span<const std::uint8_t> icc_profile) {
  if (icc_profile.empty()) return to_rgba8(image);
  cmsSetLogErrorHandler(discard_lcms_message);
  const Profile source(cmsOpenProfileFromMem(icc_profile.data(), static_cast<cmsUInt32Number>(icc_profile.size())));
  if (!source) return std::unexpected(kImageColourProfileInvalid);
  const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
  if (space != cmsSigRgbData && space != cmsSigGrayData) return to_rgba8(image);
  const bool gray = space == cmsSigGrayData;
  const std::vector<std::uint8_t> input = gray ? to_gray_alpha8(image) : to_rgba8(image);
  const Profile srgb(cmsCreate_sRGBProfile());
  if (!srgb) return std::unexpected(kImageColourProfileInvalid);
  const Transform transform(cmsCreateTransform(source.get(), gray ? kGrayAlpha8 : TYPE_RGBA_8, srgb.get(), TYPE_RGBA_8,
                                               INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
  if (!transform) return std::unexpected(kImageColourProfileInvalid);
  std::vector<std::uint8_t> rgba = page_rgba_buffer(image.width, image.height);
  // Row by row, so no pixel count overflows lcms's 32-bit sizes.
  const std::size_t in_row = std::size_t{image.width} * (gray ? 2 : 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    cmsDoTransform(transform.get(), input.data() + y * in_row, rgba.data() + std::size_t{y} * image.width * 4, image.width);
  }
  return rgba;
}

}  // namespace tavn::decode
