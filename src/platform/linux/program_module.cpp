#include "platform/linux/program_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/linux/module_entries.hpp"

namespace zv::platform {

namespace {

// Beside the running program; where that is unknown, on the loader's search path.
std::filesystem::path module_path(std::string_view file_name) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(file_name) : program.parent_path() / file_name;
}

}  // namespace

Result<void*, std::string> program_module_symbol(std::string_view file_name, const char* symbol) {
    void* module = ::dlopen(module_path(file_name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return unexpected(std::string(::dlerror()));
    ::dlerror();
    void* address = ::dlsym(module, symbol);
    if (address) return address;
    const char* error = ::dlerror();
    return unexpected(std::string(error ? error : module_entries::kNoEntry));
}

}  // namespace zv::platform
