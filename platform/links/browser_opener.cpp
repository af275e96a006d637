// In a page, a web link opens in a new tab.
#include "platform/browser/page.h"
#include "platform/links/links.h"

namespace pd {

Links::Opener systemLinkOpener() {
  return [](const std::string& url) -> std::string {
    return page::openTab(url) ? std::string() : "the browser blocked the new tab";
  };
}

}  // namespace pd
