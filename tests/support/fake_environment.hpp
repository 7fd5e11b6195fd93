#pragma once
// An environment set up by the test: program path, variables (raw bytes, read with the same
// valid-Unicode rule as the real one) and temporary folder.

#include <map>

#include "platform/environment.hpp"

namespace zv::test {

class FakeEnvironment final : public platform::Environment {
public:
    std::optional<std::filesystem::path> executable;
    std::map<std::string, std::string, std::less<>> variables;
    std::filesystem::path temp = "/fake-tmp";

    std::optional<std::filesystem::path> executable_path() const override { return executable; }
    std::optional<std::string> variable(std::string_view name) const override;
    std::filesystem::path temp_dir() const override { return temp; }
};

}  // namespace zv::test
