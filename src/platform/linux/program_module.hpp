#pragma once
// Modules of this build that lie beside the running program, opened when first needed, and the back
// ends their entry functions make.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace zv::platform {

// The module `file_name` in the folder of `program`, the running program's absolute path. A module
// is never looked for anywhere else: by a bare name the loader would search its path, where any
// folder of LD_LIBRARY_PATH could offer a file of that name. Without the program's path, fails with
// a text that names the module.
Result<std::filesystem::path, std::string> module_beside(const std::optional<std::filesystem::path>& program,
                                                         std::string_view file_name);

// The address of `symbol` in the module `file_name` of the running program's folder. The module stays
// loaded for the life of the process: its libraries keep threads and handlers of their own. Fails
// with the loader's description, which names the file and the cause (missing, not loadable, no
// such symbol), or as module_beside does.
Result<void*, std::string> program_module_symbol(std::string_view file_name, const char* symbol);

// The failure of a module whose entry function returned no back end, naming the module.
std::string empty_entry_failure(std::string_view file_name);

// A back end that a module's entry makes on first use: made once, whichever thread asks first;
// a module that cannot be opened, or whose entry returns no back end, gives the same failure to
// every later call.
template <typename Backend>
class ModuleBackend {
public:
    template <typename Entry, typename... Args>
    Result<Backend*, std::string> get(std::string_view file_name, const char* symbol, Args&&... args) const {
        std::call_once(once_, [&] {
            auto entry = program_module_symbol(file_name, symbol);
            if (!entry) {
                error_ = std::move(entry).error();
                return;
            }
            backend_.reset(reinterpret_cast<Entry>(*entry)(std::forward<Args>(args)...));
            if (!backend_) error_ = empty_entry_failure(file_name);
        });
        if (!backend_) return unexpected(error_);
        return backend_.get();
    }

private:
    mutable std::once_flag once_;
    mutable std::unique_ptr<Backend> backend_;
    mutable std::string error_;
};

}  // namespace zv::platform
