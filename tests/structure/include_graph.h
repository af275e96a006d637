#pragma once
// The #include lines of a source tree and the rules of its layers, so that a test can check the
// real tree and, with a made-up tree, that each rule catches what it is for.
#include <map>
#include <string>
#include <vector>

namespace pdtest {

/// path relative to the tree's root -> the file's text.
using SourceTree = std::map<std::string, std::string>;

struct Include {
  std::string file;     // the including file, relative to the root
  int line = 0;         // 1-based
  std::string target;   // as written between the quotes or brackets
  bool system = false;  // <...>
};

/// Every .h and .cpp under root, skipping the build folders, content and hidden folders.
SourceTree readTree(const std::string& root);

std::vector<Include> includesOf(const SourceTree& tree);

/// The folder a file (or a quoted include) belongs to: its top folder, or platform/<sub>.
/// Empty for a file at the root.
std::string folderOf(const std::string& path);

/// Layers bottom to top; -1 for a folder that has no layer (tests/ and bench/ have the top one).
int layerOf(const std::string& folder);
std::string layerName(int layer);

/// A header outside the project that only platform/ may include: SDL, Box2D, SQLite, the OS.
bool isPlatformOnlyHeader(const std::string& systemInclude);

/// One allowed exception: file may include header, for the reason given.
struct Allowance {
  std::string file, header, why;
};
/// Lines "FILE HEADER -- WHY"; '#' starts a comment line. Malformed lines are returned in errors.
std::vector<Allowance> parseAllowList(const std::string& text, std::vector<std::string>& errors);

/// The broken rules, one line each ("file:line: ..."); empty when the tree keeps its layers.
std::vector<std::string> upwardIncludes(const SourceTree& tree);
std::vector<std::string> unknownFolders(const SourceTree& tree);
/// Includes of platform-only headers outside platform/, directly or through a platform header
/// that includes one. used collects the allowances that excused something.
std::vector<std::string> platformOnlyIncludes(const SourceTree& tree, const std::vector<Allowance>& allowed,
                                              std::vector<bool>& used);
/// Each circle of folders, as "a -> b -> a" with one include line per step.
std::vector<std::string> folderCycles(const SourceTree& tree);

}  // namespace pdtest
