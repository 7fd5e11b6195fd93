#pragma once
// Temporary files and folders that stand in for a file or a task until it is done. Their names are
// hidden and never look like data files: "." + the name they stand in for + "." + 12 hexadecimal
// digits + ".tmp". Their process keeps them locked (flock) while it lives, so that what a process
// left when it died can be told from what a running one is still making, and removed.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>

namespace zv::util {

// A fresh temporary name in `dir` for `name`. Random: whoever takes it checks that it is free.
std::filesystem::path temporary_name(const std::filesystem::path& dir, std::string_view name);

// Whether `name` (a file name without folders) has the form temporary_name() gives.
bool is_temporary_name(std::string_view name);

// Marks the temporary file or folder open as `fd` as this process's until the descriptor is closed
// or the process dies. A file system without locks leaves it unmarked, and then no other process
// takes it for abandoned either (see below).
void hold_temporary(int fd);

// Removes the temporary files and folders in `folder` (not below it) whose names `is_ours` accepts
// and that no process holds: what processes left that died before they were done with them.
// Whatever cannot be looked at or locked stays.
void remove_abandoned_temporaries(const std::filesystem::path& folder,
                                  const std::function<bool(std::string_view name)>& is_ours);

}  // namespace zv::util
