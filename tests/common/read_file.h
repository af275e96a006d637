#pragma once
// A whole file as bytes, empty when it cannot be read: what tests compare traces and recordings by.
#include <fstream>
#include <sstream>
#include <string>

namespace pdtest {

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pdtest
