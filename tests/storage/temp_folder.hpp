#pragma once
// A fresh folder per test, removed afterwards, and a snapshot of what lies in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "util/read_file.hpp"

namespace zv::storage {

// Every entry below `root` with its contents (empty for folders), to show that an operation
// changed nothing.
inline std::map<std::filesystem::path, std::vector<std::uint8_t>> snapshot(const std::filesystem::path& root) {
    std::map<std::filesystem::path, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        files[entry.path()] = entry.is_regular_file() ? *util::read_file(entry.path()) : std::vector<std::uint8_t>{};
    }
    return files;
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("zv-storage-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
};

}  // namespace zv::storage
