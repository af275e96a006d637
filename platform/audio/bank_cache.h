#pragma once
// Keeping a made sound bank between runs: a file in the player's cache folder holds every clip
// of the bank with the identity of the build that made it, so a later run of the same build
// reads the clips instead of making them again. Anything else (another build, a design of
// another layout, a short or damaged file) is not used, and the bank is made as if there were
// no file. Only runs that make samples use it: a run nobody hears keeps lengths only.
#include <memory>
#include <string>

namespace pd {

class Log;
class SoundBank;
struct SoundDesign;

/// The identity of the running build (its linker build id, in hex); empty when it has none,
/// and then nothing is kept.
std::string buildIdentity();

/// The bank kept in file by the build called key for a design laid out like design; null when
/// there is none that fits. A file that is there but cannot be used gets one warning naming it.
std::unique_ptr<SoundBank> readBankCache(const std::string& file, const std::string& key,
                                         const SoundDesign& design, Log& log);

/// Keeps the bank in file for the build called key: the whole file is replaced, or nothing
/// changes. A failure gets one warning naming the file; the run goes on.
bool writeBankCache(const std::string& file, const std::string& key, const SoundBank& bank, Log& log);

}  // namespace pd
