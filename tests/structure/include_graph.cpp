/*
 * Turns the text of a source tree into a list of its include lines and judges them by the layer
 * rules. Only readTree touches the disk; the rest works on the map of path to text, so a made-up
 * tree is judged exactly like the real one. includesOf finds the include lines, resolve maps a
 * quoted one to a file of the tree, and folderOf and layerOf place that file in the order of
 * layers. The rule functions build on these and return one message per finding, so an empty result
 * means that the rule holds.
 */
#include "structure/include_graph.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace pdtest {

namespace {

// Compared with the bare folder name, so a folder called build or content is left out at any
// depth, not just at the root.
bool skippedFolder(const std::string& name) {
  return name.empty() || name[0] == '.' || name == "build" || name == "content";
}

std::string dirOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/// The tree file an include names: from the root (the project's way), else beside the includer.
std::string resolve(const SourceTree& tree, const Include& inc) {
  // An empty result means "not a file of this tree", which callers use to pass over system headers
  // and unknown names.
  if (inc.system) return {};
  if (tree.count(inc.target)) return inc.target;
  // Tree keys hold no "..", so the path is folded as text: "../core/match.h" in ui/menu.cpp
  // becomes "core/match.h". generic_string keeps forward slashes, as in the keys.
  std::string beside = (fs::path(dirOf(inc.file)) / inc.target).lexically_normal().generic_string();
  return tree.count(beside) ? beside : std::string();
}

bool isHeader(const std::string& path) {
  return path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
}

bool inPlatform(const std::string& folder) {
  return folder.rfind("platform/", 0) == 0;
}

}  // namespace

SourceTree readTree(const std::string& root) {
  SourceTree tree;
  const fs::path base(root);
  // The iterator is written out because skipping a folder needs a call on the iterator itself.
  for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && skippedFolder(name)) {
      // continue alone would pass over the folder's own entry and still descend into it.
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Keys are relative with forward slashes on every platform; folderOf and the rules split and
    // compare them in that form.
    tree[fs::relative(it->path(), base).generic_string()] = text.str();
  }
  return tree;
}

std::vector<Include> includesOf(const SourceTree& tree) {
  // Anchored to the start of the line, so an include behind // is not taken. Group 1 is the
  // opening bracket or quote, group 2 the name: "#  include <SDL.h>" gives "<" and "SDL.h".
  static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  for (const auto& [file, text] : tree) {
    std::istringstream in(text);
    std::string l;
    for (int n = 1; std::getline(in, l); ++n) {
      std::smatch m;
      if (std::regex_search(l, m, line)) out.push_back({file, n, m[2].str(), m[1].str() == "<"});
    }
  }
  return out;
}

// "platform/engine/engine.h" gives "platform/engine", "match/game_manager.h" gives "match", and
// "main.cpp" gives an empty string, as does a file directly in platform/.
std::string folderOf(const std::string& path) {
  auto first = path.find('/');
  if (first == std::string::npos) return {};
  std::string top = path.substr(0, first);
  if (top != "platform") return top;
  auto second = path.find('/', first + 1);
  return second == std::string::npos ? std::string() : path.substr(0, second);
}

// Folders that share a number may include each other as far as upwardIncludes is concerned;
// circles among them, or among the subfolders of platform/, are caught by folderCycles.
int layerOf(const std::string& folder) {
  if (inPlatform(folder)) return 0;
  static const std::map<std::string, int> layers = {
      {"core", 1},    {"physics", 2},   {"boosters", 2}, {"audio", 2},  {"ui", 2},
      {"results", 2}, {"messaging", 2}, {"match", 3},    {"scenes", 4}, {"app", 5},
      {"tests", 6},   {"bench", 6},     {"fuzz", 6},     {"soak", 6},   {"server", 6},
  };
  auto it = layers.find(folder);
  return it == layers.end() ? -1 : it->second;
}

std::string layerName(int layer) {
  // Indexed by the numbers layerOf returns, so a new layer needs a name here, in order, and a
  // higher bound in the return below.
  static const char* names[] = {"the platform",      "the shared game layer (core/)",
                                "the game's pieces", "the match",
                                "the scenes",        "the application",
                                "tests and tools"};
  return layer >= 0 && layer < 7 ? names[layer] : "no layer";
}

bool isPlatformOnlyHeader(const std::string& h) {
  static const std::set<std::string> os = {"unistd.h", "fcntl.h",     "dirent.h",  "pthread.h", "dlfcn.h",
                                           "poll.h",   "termios.h",   "spawn.h",   "pwd.h",     "grp.h",
                                           "sched.h",  "semaphore.h", "windows.h", "io.h",      "direct.h"};
  // Matched at the start of the name only: "SDL" covers SDL.h and SDL_ttf.h, "sys/" covers
  // sys/stat.h. The names in the set above must match whole.
  static const char* prefixes[] = {"SDL",    "box2d/", "sqlite3", "sys/",  "netinet/",
                                   "arpa/",  "mach/",  "linux/",  "openssl/"};
  for (const char* p : prefixes)
    if (h.rfind(p, 0) == 0) return true;
  return os.count(h) != 0;
}

std::vector<Allowance> parseAllowList(const std::string& text, std::vector<std::string>& errors) {
  std::vector<Allowance> out;
  std::istringstream in(text);
  std::string l;
  for (int n = 1; std::getline(in, l); ++n) {
    // Blank and comment lines are passed over but still counted in n, so the number in an error is
    // the line's place in the file.
    if (l.find_first_not_of(" \t") == std::string::npos || l[l.find_first_not_of(" \t")] == '#') continue;
    std::istringstream words(l);
    Allowance a;
    std::string dashes;
    words >> a.file >> a.header >> dashes;
    std::getline(words, a.why);
    // For a reason of blanks only, the search gives npos and erase clears the string, so the check
    // below refuses the line.
    a.why.erase(0, a.why.find_first_not_of(" \t"));
    if (a.header.empty() || dashes != "--" || a.why.empty()) {
      errors.push_back(fmt::format("allow-list line {}: expected 'FILE HEADER -- WHY', got '{}'", n, l));
      continue;
    }
    out.push_back(a);
  }
  return out;
}

std::vector<std::string> upwardIncludes(const SourceTree& tree) {
  std::vector<std::string> out;
  for (const Include& inc : includesOf(tree)) {
    const std::string target = resolve(tree, inc);
    if (target.empty()) continue;
    const int from = layerOf(folderOf(inc.file)), to = layerOf(folderOf(target));
    // core (1) including match (3) is reported, match including physics (2) is not. An includer
    // without a layer is left to unknownFolders, and a target without one has -1, which is never
    // above.
    if (from >= 0 && to > from)
      out.push_back(fmt::format("{}:{}: includes {}: {} is above {}", inc.file, inc.line, inc.target,
                                layerName(to), layerName(from)));
  }
  return out;
}

std::vector<std::string> unknownFolders(const SourceTree& tree) {
  std::set<std::string> unknown;
  for (const auto& [file, text] : tree)
    if (std::string f = folderOf(file); !f.empty() && layerOf(f) < 0) unknown.insert(f + "/ (" + file + ")");
  return {unknown.begin(), unknown.end()};
}

std::vector<std::string> platformOnlyIncludes(const SourceTree& tree, const std::vector<Allowance>& allowed,
                                              std::vector<bool>& used) {
  const std::vector<Include> all = includesOf(tree);
  // Platform headers that bring a platform-only header with them, directly or through another.
  std::set<std::string> privateHeaders;
  // Repeats until a pass adds nothing, since a header may be listed before the one it depends on.
  // If a.h includes b.h and b.h includes <SDL.h>, the first pass adds b.h and the second a.h. It
  // ends because the set only grows and the files are finite.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Include& inc : all) {
      if (!inPlatform(folderOf(inc.file)) || !isHeader(inc.file) || privateHeaders.count(inc.file)) continue;
      const bool brings =
          inc.system ? isPlatformOnlyHeader(inc.target) : privateHeaders.count(resolve(tree, inc)) != 0;
      // insert stands left of || so that it runs even when grew is already true.
      if (brings) grew = privateHeaders.insert(inc.file).second || grew;
    }
  }
  // Runs parallel to allowed: used[i] tells whether allowed[i] excused at least one include.
  used.assign(allowed.size(), false);
  std::vector<std::string> out;
  for (const Include& inc : all) {
    if (inPlatform(folderOf(inc.file))) continue;
    const std::string target = resolve(tree, inc);
    const bool direct = inc.system && isPlatformOnlyHeader(inc.target);
    const bool through = !target.empty() && privateHeaders.count(target);
    if (!direct && !through) continue;
    bool excused = false;
    // No early exit, so each entry that matches is marked as used. The header is compared as
    // written in the include line, not as resolved.
    for (size_t i = 0; i < allowed.size(); ++i)
      if (allowed[i].file == inc.file && allowed[i].header == inc.target) used[i] = excused = true;
    if (!excused)
      out.push_back(
          fmt::format("{}:{}: includes {}{}: only platform/ may", inc.file, inc.line, inc.target,
                      through ? " (a platform header that brings SDL, Box2D, SQLite or the OS)" : ""));
  }
  return out;
}

std::vector<std::string> folderCycles(const SourceTree& tree) {
  // One include line per folder edge, for the message.
  std::map<std::string, std::map<std::string, std::string>> edges;
  for (const Include& inc : includesOf(tree)) {
    const std::string target = resolve(tree, inc);
    const std::string from = folderOf(inc.file), to = folderOf(target);
    if (target.empty() || from == to || from.empty() || to.empty()) continue;
    if (layerOf(from) == 6) continue;  // tests and benchmarks sit on top of everything
    // emplace keeps the first include line found for a pair of folders; later ones do not replace
    // it.
    edges[from].emplace(to, fmt::format("{}:{} includes {}", inc.file, inc.line, inc.target));
  }
  // Tarjan's strongly connected components: every component of more than one folder is a circle.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> components;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    // Looking up a folder that includes nothing adds an empty entry to edges. That does not
    // disturb the loops of outer calls, as std::map keeps its iterators valid on insertion.
    for (const auto& [w, why] : edges[v]) {
      if (!index.count(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.count(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    // v can reach a folder visited earlier, so it stays on the stack until the first folder of its
    // component pops them together.
    if (low[v] != index[v]) return;
    std::vector<std::string> c;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      c.push_back(w);
    } while (w != v);
    if (c.size() > 1) components.push_back(c);
  };
  // The keys are copied first because visit can add entries to edges.
  std::vector<std::string> folders;
  for (const auto& [from, to] : edges) folders.push_back(from);
  for (const std::string& f : folders)
    if (!index.count(f)) visit(f);

  std::vector<std::string> out;
  for (auto& c : components) {
    // Sorting fixes the folder the circle starts from, so the message does not depend on the order
    // of visits.
    std::sort(c.begin(), c.end());
    const std::set<std::string> in(c.begin(), c.end());
    // The shortest way round from the first folder back to it, within the component.
    std::map<std::string, std::string> cameFrom;
    // A breadth-first search. The start is not marked as reached, so the search can arrive at it
    // again, and that arrival ends it.
    std::vector<std::string> queue{c.front()};
    for (size_t i = 0; i < queue.size() && !cameFrom.count(c.front()); ++i)
      for (const auto& [w, why] : edges[queue[i]])
        if (in.count(w) && !cameFrom.count(w)) {
          cameFrom[w] = queue[i];
          queue.push_back(w);
        }
    std::vector<std::string> path{c.front()};
    // Follows the steps backwards. For a -> b -> c -> a, cameFrom leads from a to c, b and a, and
    // the reversal below restores the direction of the includes.
    for (std::string at = cameFrom[c.front()]; at != c.front(); at = cameFrom[at]) path.push_back(at);
    path.push_back(c.front());
    std::reverse(path.begin(), path.end());
    std::string text = path.front();
    for (size_t i = 1; i < path.size(); ++i)
      text += fmt::format(" -> {} ({})", path[i], edges[path[i - 1]][path[i]]);
    out.push_back(text);
  }
  return out;
}

}  // namespace pdtest
