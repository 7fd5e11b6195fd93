#pragma once
// Temporary files and folders that stand in for a file or a task until it is done. Their names are
// hidden and never look like data files: "." + the name they stand in for + "." + 12 hexadecimal
// digits + ".tmp". Their process holds them (flock) while it lives, from before anything else can
// find them, so that what a process left when it died can be told from what a running one is still
// making, and removed. Other programs and users name files and folders in the same way, and need not
// lock them: so only a folder that carries the mark this program writes into its own is ever taken,
// and a loose file never, whatever its name. What this program leaves of a task is such a folder.

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "util/result.hpp"

namespace zv::util {

// A fresh temporary name in `dir` for `name`. Random: whoever takes it checks that it is free.
std::filesystem::path temporary_name(const std::filesystem::path& dir, std::string_view name);

// Whether `name` (a file name without folders) has the form temporary_name() gives.
bool is_temporary_name(std::string_view name);

// Holds the temporary file or folder open as `fd` for this process until the descriptor is closed or
// the process dies, waiting while another process looks whether it was abandoned. False on a file
// system without locks: then no other process takes it for abandoned either (see below).
bool hold_temporary(int fd);

// Marks the folder open as `fd`, which this process holds, as a folder of this program's
// temporaries. A folder is marked only once held, so it is never taken for abandoned before.
Result<void, std::error_code> mark_temporary_folder(int fd);

// Removes from `folder` (not below it) what this program's processes left there when they died
// before they were done, and that no process holds: its marked folders of temporaries, with the files
// in them. Whatever cannot be looked at or locked stays, and so does a marked folder that holds
// anything but files, and every file.
void remove_abandoned_temporaries(const std::filesystem::path& folder);

}  // namespace zv::util
