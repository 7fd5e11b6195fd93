#pragma once
// A program's text output as its lines, without their line ends.

#include <sstream>
#include <string>
#include <vector>

namespace zv::test {

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace zv::test
