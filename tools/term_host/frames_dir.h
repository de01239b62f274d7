// SPDX-License-Identifier: Apache-2.0
#pragma once
// The folder of `tavn-term --frames DIR`: the service started for the run records every window
// present there (its --ui-frames), and the host tells at the end how many pictures it holds.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

// Makes the folder (for the user alone: the pictures show what is typed) and takes out the frames
// of an earlier run, NNNNNN-<class>.png and frames.tsv, since the service numbers its frames from 1
// again and appends to frames.tsv. Other files stay.
Result<void> prepare_frames_dir(const std::filesystem::path& dir);

// The service's arguments that make it record into the folder, named absolutely.
std::vector<std::string> ui_frames_arguments(const std::filesystem::path& dir);

// The PNG files directly in the folder.
Result<std::size_t> count_frame_pictures(const std::filesystem::path& dir);

// "frames: DIR (N files)", DIR as the user gave it.
std::string frames_line(const std::string& dir, std::size_t pictures);

}  // namespace tavn
