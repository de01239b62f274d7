// SPDX-License-Identifier: Apache-2.0
#pragma once
// The backdrop pictures behind the candidate window and the status bar, sized to their targets:
// a picture is loaded or painted once per process and each size of it kept, so a repaint costs a
// lookup.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gfx/backdrop_catalog.h"
#include "gfx/pixmap.h"
#include "ime_core/base/poison_lock.h"
#include "log/log_sink.h"
#include "settings/settings_values.h"

namespace tavn {

using SharedPixmap = std::shared_ptr<const Pixmap>;

inline constexpr std::size_t kSizedBackdropEntries = 32;

// TAVN_BACKDROPS_DIR when set and not empty; else <install dir>/assets/backdrops when it is a
// folder; else the pictures the build made (for programs run from the build folder).
std::filesystem::path backdrops_dir();

class BackdropImages {
 public:
  // The folder is asked for each time a picture is first loaded.
  BackdropImages(const BackdropCatalog& catalog, LogSink& log,
                 std::function<std::filesystem::path()> pictures_dir = backdrops_dir);

  // The backdrop covering width × height around the focus (fractions of the picture); nothing
  // for a side of 0, a backdrop without a catalog item, one that cannot be loaded or painted
  // (which stays so: its failure is logged once), or a picture that cannot be made.
  SharedPixmap render(Backdrop id, std::uint32_t width, std::uint32_t height, float focus_x, float focus_y);

  // Full-size pictures loaded or painted so far, failures included.
  std::size_t base_images_made() const { return base_images_made_; }
  std::size_t sized_entries();

 private:
  struct SizedKey {
    Backdrop id;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t focus_x_bits;
    std::uint32_t focus_y_bits;
    friend bool operator==(const SizedKey&, const SizedKey&) = default;
  };
  struct SizedEntry {
    SizedKey key;
    SharedPixmap picture;
  };
  // Nothing when the lock is broken or the backdrop failed; the failure is recorded.
  std::optional<SharedPixmap> base_image(Backdrop id, const BackdropItem& item);

  const BackdropCatalog& catalog_;
  LogSink& log_;
  std::function<std::filesystem::path()> pictures_dir_;
  PoisonMutex<std::unordered_map<Backdrop, SharedPixmap>> base_;  // a null picture records a failure
  PoisonMutex<std::vector<SizedEntry>> sized_;
  std::size_t base_images_made_ = 0;  // under base_'s lock
};

// The process's pictures over the embedded catalog, logging to the service log.
SharedPixmap render_vector_backdrop(Backdrop id, std::uint32_t width, std::uint32_t height, float focus_x,
                                    float focus_y);

}  // namespace tavn
