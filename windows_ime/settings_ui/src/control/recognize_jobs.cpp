// SPDX-License-Identifier: Apache-2.0
#include "control/recognize_jobs.h"

#include "control/preview_image.h"
#include "control/recognize_image.h"
#include "platform/whole_file.h"

namespace tavn::settings_control {

// Turns a picture from a file, the clipboard or the screen into one RecognizedText event. The
// three jobs differ only in how they get their bytes; each then hands either the bytes or an error
// text to the shared function here, which builds the thumbnail and runs the recognition. The
// generation is passed through unchanged on each path, failures included.
JobEvent ocr_image_event(const std::string& api_base, const std::string& language_code, std::uint64_t generation,
                         std::expected<std::span<const std::uint8_t>, std::string> image) {
  if (!image) return JobEvent{std::move(image.error()), job_event::RecognizedText{{}, {}, generation, nullptr}};
  // The result is not checked: recognition runs on the same bytes whatever the decoder gave, and
  // the preview goes into the event on both outcomes below.
  std::shared_ptr<const Pixmap> preview = decode_preview_image(*image);
  std::expected<Recognition, std::string> read = recognize_png(api_base, *image, language_code);
  if (!read) return JobEvent{std::move(read.error()), job_event::RecognizedText{{}, {}, generation, std::move(preview)}};
  return JobEvent{{}, job_event::RecognizedText{std::move(read->text), std::move(read->label), generation,
                                                std::move(preview)}};
}

JobEvent image_file_ocr_job(const std::string& api_base, const std::string& language_code,
                            const std::filesystem::path& path, std::uint64_t generation) {
  Result<std::vector<std::uint8_t>> bytes = read_whole_file(path);
  if (!bytes) return ocr_image_event(api_base, language_code, generation, std::unexpected(std::move(bytes.error())));
  // The span only borrows from the local vector, which works because the recognition finishes
  // before this function returns.
  return ocr_image_event(api_base, language_code, generation, std::span<const std::uint8_t>(*bytes));
}

JobEvent pasted_image_ocr_job(const std::string& api_base, const std::string& language_code,
                              const std::vector<std::uint8_t>& png, std::uint64_t generation) {
  return ocr_image_event(api_base, language_code, generation, std::span<const std::uint8_t>(png));
}

JobEvent capture_ocr_job(ScreenOcr& screen, const std::string& api_base, const std::string& language_code,
                         std::uint64_t generation) {
  const std::optional<CaptureRegion> region = screen.select_region(nullptr);
  // Returns before the shared function is called, since an error text there would become a
  // message; a cancelled selection shows none.
  if (!region) return JobEvent{{}, job_event::RecognizedText{{}, {}, generation, nullptr}};
  std::expected<std::vector<std::uint8_t>, std::string> png = screen.copy_region(*region);
  if (!png) return ocr_image_event(api_base, language_code, generation, std::unexpected(std::move(png.error())));
  return ocr_image_event(api_base, language_code, generation, std::span<const std::uint8_t>(*png));
}

}  // namespace tavn::settings_control
