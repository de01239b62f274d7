// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_images.h"

#include <bit>
#include <string>
#include <system_error>

#include "dirs/install_dirs.h"
#include "gfx/backdrop_scaling.h"
#include "gfx/backdrop_vector.h"
#include "gfx/png.h"
#include "ime_core/platform/process.h"
#include "log/service_log.h"
#include "platform/whole_file.h"

namespace tavn {
namespace {

// Serves backdrops at a requested size from two caches: full-size pictures by backdrop, and scaled
// ones by size and focus. A request is looked up among the scaled pictures first; a miss goes
// through the catalog to the full-size picture, then to the scaler, and the result is stored. Each
// cache has its own lock, and render never holds both at once.
constexpr std::string_view kLoadFailed = "背景图读取失败 ";

Result<Pixmap> load_picture(const std::filesystem::path& file) {
  auto bytes = read_whole_file(file);
  if (!bytes) return fail(bytes.error());
  return decode_png(*bytes);
}

}  // namespace

// The error-code form of is_directory reports a failed check as false instead of throwing, so the
// build's folder is used then too.
std::filesystem::path backdrops_dir() {
  if (auto dir = environment_value("TAVN_BACKDROPS_DIR"); dir && !dir->empty()) return *dir;
  std::filesystem::path installed = install_dir() / "assets" / "backdrops";
  std::error_code error;
  if (std::filesystem::is_directory(installed, error)) return installed;
  return TAVN_BUILD_BACKDROPS_DIR;
}

BackdropImages::BackdropImages(const BackdropCatalog& catalog, LogSink& log,
                               std::function<std::filesystem::path()> pictures_dir)
    : catalog_(catalog), log_(log), pictures_dir_(std::move(pictures_dir)) {}

// A broken lock also counts as 0.
std::size_t BackdropImages::sized_entries() {
  auto sized = sized_.lock();
  return sized ? (*sized)->size() : 0;
}

std::optional<SharedPixmap> BackdropImages::base_image(Backdrop id, const BackdropItem& item) {
  // Held through the load or paint, so a second thread wanting the same backdrop waits and finds
  // the entry instead of making the picture again.
  auto base = base_.lock();
  if (!base) return std::nullopt;
  auto& pictures = **base;
  if (auto found = pictures.find(id); found != pictures.end()) {
    // A null entry is an earlier failure, returned without another log line.
    if (!found->second) return std::nullopt;
    return found->second;
  }
  ++base_images_made_;
  Result<Pixmap> picture = item.vector ? paint_vector_backdrop(item.id, *item.vector)
                                       : load_picture(pictures_dir_() / item.file);
  if (!picture) {
    log_.write(LogLevel::Warn, std::string(kLoadFailed) + item.id + "：" + picture.error());
    pictures.emplace(id, nullptr);
    return std::nullopt;
  }
  SharedPixmap shared = std::make_shared<const Pixmap>(std::move(*picture));
  pictures.emplace(id, shared);
  return shared;
}

SharedPixmap BackdropImages::render(Backdrop id, std::uint32_t width, std::uint32_t height, float focus_x,
                                    float focus_y) {
  if (width == 0 || height == 0) return nullptr;
  // Focus is compared by its bits, so a NaN focus matches itself, while 0.0 and -0.0 are different
  // keys.
  const SizedKey key{id, width, height, std::bit_cast<std::uint32_t>(focus_x), std::bit_cast<std::uint32_t>(focus_y)};
  {
    // The scope releases the lock before the slow work below, so a hit on another thread needn't
    // wait for a load.
    auto sized = sized_.lock();
    if (!sized) return nullptr;
    for (const SizedEntry& entry : **sized) {
      if (entry.key == key) return entry.picture;
    }
  }
  const BackdropItem* item = find_backdrop(catalog_, id);
  if (item == nullptr) return nullptr;
  const std::optional<SharedPixmap> base = base_image(id, *item);
  if (!base) return nullptr;
  if (width > kMaxPixmapWidth) return nullptr;
  std::optional<Pixmap> scaled = scale_backdrop(**base, {width, height}, focus_x, focus_y);
  if (!scaled) return nullptr;
  SharedPixmap picture = std::make_shared<const Pixmap>(std::move(*scaled));
  auto sized = sized_.lock();
  if (!sized) return nullptr;
  // The 33rd picture empties the whole list before it is stored; pictures already handed out live
  // on through their shared pointers.
  if ((*sized)->size() >= kSizedBackdropEntries) (*sized)->clear();
  (*sized)->push_back({key, picture});
  return picture;
}

SharedPixmap render_vector_backdrop(Backdrop id, std::uint32_t width, std::uint32_t height, float focus_x,
                                    float focus_y) {
  // Declared before images, which keeps a reference to it, so it is also destroyed after it.
  static ServiceLogSink log;
  static BackdropImages images(backdrop_catalog(), log);
  return images.render(id, width, height, focus_x, focus_y);
}

}  // namespace tavn
