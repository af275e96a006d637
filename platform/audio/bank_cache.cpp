/*
 * Stores a bank's clips in one binary file and reads them back as a sequence of pieces: the magic
 * characters, the key, three list counts, the clips list by list, and a closing checksum. Writer
 * gathers the pieces in memory and Reader pulls them from the stream, and both feed each piece to
 * a Checksum, so the two sides must use the same order and the same piece sizes. readBankCache
 * hands out a bank only once the key, the counts, the checksum and the pattern of filled effect
 * slots all fit. Numbers are kept in the machine's own byte order.
 */
#include "platform/audio/bank_cache.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/audio/sound_bank.h"
#include "platform/engine/log.h"

#ifdef __linux__
#include <elf.h>
#include <link.h>
#endif

namespace fs = std::filesystem;

namespace pd {

namespace {

constexpr char kMagic[8] = {'p', 'd', 'b', 'a', 'n', 'k', '0', '1'};
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;
constexpr uint64_t kMaxClipFrames = uint64_t(kAudioRate) * 600;  // ten minutes

/// Guards the file against damage: a hash of every piece written, in order; fast enough to
/// check a bank's ten megabytes in a moment.
class Checksum {
 public:
  // Each piece is hashed from a fresh start and then folded into sum_, so the split into pieces
  // matters as well as the bytes: eight pieces of one byte do not add up like one piece of eight.
  // Even an empty piece changes the sum.
  void add(const char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 0x100000001b3ull;
      // Multiplying carries a change only toward higher bits; the shift brings it back down.
      h ^= h >> 29;
    }
    // The tail goes in byte by byte: a 20-byte piece is two words and four single bytes.
    for (; i < n; ++i) h = (h ^ uint8_t(p[i])) * 0x100000001b3ull;
    sum_ = (sum_ ^ h) * 0x9e3779b97f4a7c15ull;
  }
  uint64_t value() const { return sum_; }

 private:
  uint64_t sum_ = 0;
};

class Writer {
 public:
  template <class T>
  void put(T v) {
    // Copies the raw bytes of v, so T has to be trivially copyable and the matching Reader::get
    // needs a type of the same size.
    bytes(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void text(const std::string& s) {
    put(uint32_t(s.size()));
    bytes(s.data(), s.size());
  }
  void clip(const ClipRef& c) {
    put(uint8_t(c ? 1 : 0));
    if (!c) return;
    text(c->name);
    put(int32_t(c->rate));
    // Stores the number of samples, not c->frames: a length-only clip would come back with length
    // zero.
    put(uint64_t(c->samples.size()));
    bytes(reinterpret_cast<const char*>(c->samples.data()), c->samples.size() * sizeof(float));
  }
  void end() {
    const uint64_t v = sum_.value();
    // Appended without going through bytes, so the sum does not include itself.
    out_.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  const std::string& data() const { return out_; }

 private:
  void bytes(const char* p, size_t n) {
    out_.append(p, n);
    sum_.add(p, n);
  }
  std::string out_;
  Checksum sum_;
};

/// Reads the pieces straight into the clips: a bank's worth of memory, not two.
class Reader {
 public:
  Reader(std::istream& in, uint64_t size) : in_(in), left_(size) {}
  template <class T>
  bool get(T& v) {
    return bytes(reinterpret_cast<char*>(&v), sizeof v);
  }
  bool text(std::string& s) {
    uint32_t n = 0;
    // A damaged length is refused before the resize, which could otherwise ask for up to 4 GiB.
    if (!get(n) || n > left_) return false;
    s.resize(n);
    return bytes(s.data(), n);
  }
  /// One clip slot; false when the file ends early or holds nonsense.
  bool clip(ClipRef& out) {
    uint8_t present = 0;
    if (!get(present) || present > 1) return false;
    if (!present) return out = nullptr, true;
    std::string name;
    int32_t rate = 0;
    uint64_t frames = 0;
    if (!text(name) || !get(rate) || !get(frames)) return false;
    // The frame count is held against the limit and the bytes left before the vector is allocated:
    // 10 bytes left allow at most 2 whole frames.
    if (rate <= 0 || frames > kMaxClipFrames || left_ / sizeof(float) < frames) return false;
    std::vector<float> samples(frames);
    if (!bytes(reinterpret_cast<char*>(samples.data()), frames * sizeof(float))) return false;
    out = makeClip(std::move(name), std::move(samples), rate);
    return true;
  }
  /// The checksum at the end matches and nothing follows it.
  bool end() {
    uint64_t v = 0;
    const uint64_t expected = sum_.value();
    // Read straight from in_, so the stored sum is not hashed into sum_.
    if (left_ != sizeof v || !in_.read(reinterpret_cast<char*>(&v), sizeof v)) return false;
    return v == expected;
  }

 private:
  bool bytes(char* p, size_t n) {
    // Checking the size first keeps left_ from wrapping below zero.
    if (n > left_ || !in_.read(p, std::streamsize(n))) return false;
    left_ -= n;
    sum_.add(p, n);
    return true;
  }
  std::istream& in_;
  uint64_t left_;
  Checksum sum_;
};

}  // namespace

std::string buildIdentity() {
#ifdef __linux__
  std::string id;
  // The main program is the first object listed; its build id note names this build.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) -> int {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          // Segment addresses are relative to where the program was loaded, so dlpi_addr is added.
          const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
          const char* end = p + ph.p_memsz;
          while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to a multiple of four: a 5-byte name takes 8
            // bytes. The same rounding of the descriptor leads to the next note.
            const char* desc = name + ((n->n_namesz + 3) & ~3u);
            // The name length of 4 counts the closing null. A 20-byte id becomes 40 hex digits.
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                desc + n->n_descsz <= end) {
              auto& s = *static_cast<std::string*>(out);
              for (uint32_t k = 0; k < n->n_descsz; ++k) s += fmt::format("{:02x}", uint8_t(desc[k]));
              return 1;
            }
            p = desc + ((n->n_descsz + 3) & ~3u);
          }
        }
        return 1;  // only the main program counts
      },
      &id);
  return id;
#else
  // An empty identity turns the cache off, since reading and writing both give up on an empty key.
  return {};
#endif
}

std::unique_ptr<SoundBank> readBankCache(const std::string& file, const std::string& key,
                                         const SoundDesign& design, Log& log) {
  std::error_code ec;
  // A missing file is normal on a first run, so it gets no warning.
  if (key.empty() || !fs::exists(file, ec)) return nullptr;
  auto unusable = [&](const std::string& why) {
    log.warning(fmt::format("sound cache {}: {}; the sounds are made again", file, why));
    return nullptr;
  };
  if (!fs::is_regular_file(file, ec)) return unusable("not a file");
  const uint64_t size = fs::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || size > kMaxFileBytes || !in) return unusable("cannot be read");

  Reader r(in, size);
  char magic[8] = {};
  std::string madeBy;
  // Read one by one because writeBankCache puts them one by one, and the checksum depends on that.
  // The results need no check: a file that is too short leaves zeros in magic, which do not match.
  for (char& c : magic) r.get(c);
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) return unusable("not a sound cache");
  if (!r.text(madeBy)) return unusable("damaged");
  if (madeBy != key) return nullptr;  // another build's: quietly made again and replaced
  uint32_t counts[3] = {};
  for (uint32_t& n : counts)
    if (!r.get(n)) return unusable("damaged");
  // Compared before the lists are resized, so a damaged count cannot demand a huge allocation. A
  // negative effectCount counts as 0, as in SoundBank's constructor.
  if (counts[0] != uint32_t(std::max(design.effectCount, 0)) || counts[1] != design.music.size() ||
      counts[2] != design.taunts.size())
    return unusable("made for other sounds");
  std::vector<ClipRef> lists[3];
  for (int l = 0; l < 3; ++l) {
    lists[l].resize(counts[l]);
    for (ClipRef& c : lists[l])
      if (!r.clip(c)) return unusable("damaged");
  }
  if (!r.end()) return unusable("damaged");
  // Equal counts do not prove that the same slots are filled. With effectCount 3 and makers for 0
  // and 2, the file must hold a clip, an empty slot and a clip.
  std::vector<bool> made(counts[0]);
  for (const auto& [id, make] : design.effects)
    if (id >= 0 && id < int(made.size())) made[id] = true;
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] != bool(lists[0][i])) return unusable("made for other sounds");
  return std::make_unique<SoundBank>(std::move(lists[0]), std::move(lists[1]), std::move(lists[2]));
}

bool writeBankCache(const std::string& file, const std::string& key, const SoundBank& bank, Log& log) {
  if (key.empty()) return false;
  Writer w;
  for (char c : kMagic) w.put(c);
  w.text(key);
  // readBankCache relies on this order: list 0 is effects, 1 music, 2 taunts.
  const std::vector<ClipRef>* lists[3] = {&bank.sfx(), &bank.music(), &bank.taunts()};
  for (const auto* l : lists) w.put(uint32_t(l->size()));
  for (const auto* l : lists)
    for (const ClipRef& c : *l) w.clip(c);
  w.end();

  // Written aside and renamed over the old one, so a reader never sees half a file.
  std::error_code ec;
  const fs::path target(file), aside = fs::path(file + ".new");
  fs::create_directories(target.parent_path(), ec);
  {
    // The stream closes at the end of this block, before the rename. A failed open is caught by
    // the flush check too, as the stream is then already in a failed state.
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(w.data().data(), std::streamsize(w.data().size()));
    if (!out.flush()) ec = std::make_error_code(std::errc::io_error);
  }
  // An earlier error in ec, from making the folder or from writing, skips the rename and leaves
  // the old file in place.
  if (!ec) fs::rename(aside, target, ec);
  if (ec) {
    fs::remove(aside, ec);
    log.warning(
        fmt::format("sound cache {}: cannot be written; the sounds will be made again next time", file));
    return false;
  }
  return true;
}

}  // namespace pd
