#pragma once
// Modules of this build that lie beside the running program, opened when first needed, and the back
// ends their entry functions make.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace zv::platform {

// The address of `symbol` in the module `file_name` of the running program's folder. The module stays
// loaded for the life of the process: its libraries keep threads and handlers of their own. Fails
// with the loader's description, which names the file and the cause (missing, not loadable, no
// such symbol).
Result<void*, std::string> program_module_symbol(std::string_view file_name, const char* symbol);

// A back end that a module's entry makes on first use: made once, whichever thread asks first;
// a module that cannot be opened gives the same failure to every later call.
template <typename Backend>
class ModuleBackend {
public:
    template <typename Entry, typename... Args>
    Result<Backend*, std::string> get(std::string_view file_name, const char* symbol, Args&&... args) const {
        std::call_once(once_, [&] {
            auto entry = program_module_symbol(file_name, symbol);
            if (entry) backend_.reset(reinterpret_cast<Entry>(*entry)(std::forward<Args>(args)...));
            else error_ = std::move(entry).error();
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
