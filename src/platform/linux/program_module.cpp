/*
 * Opens modules from the running program's own folder and looks up symbols in them. The folder
 * comes from the executable's path, and a failure at any step becomes a text for the caller.
 */
#include "platform/linux/program_module.hpp"

#include <dlfcn.h>

#include "platform/linux/environment.hpp"
#include "platform/linux/module_entries.hpp"

namespace zv::platform {

namespace {

// As the loader describes its failures: "<file name>: <cause>".
std::string module_failure(std::string_view file_name, std::string_view cause) {
    return std::string(file_name) + ": " + std::string(cause);
}

}  // namespace

Result<std::filesystem::path, std::string> module_beside(const std::optional<std::filesystem::path>& program,
                                                         std::string_view file_name) {
    // A relative path would make the folder depend on the current directory.
    if (!program || !program->is_absolute()) {
        return unexpected(module_failure(file_name, module_entries::kProgramFolderUnknown));
    }
    return program->parent_path() / file_name;
}

Result<void*, std::string> program_module_symbol(std::string_view file_name, const char* symbol) {
    const auto path = module_beside(LinuxEnvironment().executable_path(), file_name);
    if (!path) return unexpected(path.error());
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; the handle is
    // never closed.
    void* module = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return unexpected(std::string(::dlerror()));
    ::dlerror();
    void* address = ::dlsym(module, symbol);
    if (address) return address;
    // No error text means the symbol exists but its address is null.
    const char* error = ::dlerror();
    return unexpected(std::string(error ? error : module_entries::kNoEntry));
}

std::string empty_entry_failure(std::string_view file_name) {
    return module_failure(file_name, module_entries::kEntryGaveNothing);
}

}  // namespace zv::platform
