#pragma once
// The page's local storage as the key-value store of a FileMirror.
#include "platform/browser/page.h"
#include "platform/host/file_mirror.h"

namespace pd {

class PageStorage : public KeyValueStore {
 public:
  std::optional<std::string> get(const std::string& key) override { return page::storageGet(key); }
  bool set(const std::string& key, const std::string& value) override { return page::storageSet(key, value); }
  void remove(const std::string& key) override { page::storageRemove(key); }
  std::vector<std::string> keys(const std::string& prefix) override { return page::storageKeys(prefix); }
};

}  // namespace pd
