#pragma once
// The clean-up of a recorded file once it was read. The client records into the data folder's tmp
// folder and leaves the file for the service to delete; any other path named by a request is the
// user's own file and stays.
#include <filesystem>

namespace tavn {

// True when path is a regular file (a symlink is not one) whose folder is tmp_dir, both compared by
// their canonical forms. False when either cannot be resolved.
bool deletable_recording(const std::filesystem::path& path, const std::filesystem::path& tmp_dir);

// Deletes path when deletable_recording allows it; a failure to delete is ignored.
void delete_read_recording(const std::filesystem::path& path, const std::filesystem::path& tmp_dir);

}  // namespace tavn
