/*
 * Checks which addresses Links agrees to open and where it finds the community address. The first
 * test runs a table of URLs through open() and collects what reaches the callback. The second
 * builds short-lived Links objects over one preferences file and shows the constructor's option
 * overriding the stored value, and the stored value overriding the built-in default.
 */
#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "platform/engine/engine.h"
#include "platform/links/links.h"

using namespace pd;

namespace {

TEST(Links, OnlyWebLinksAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/invite", true}, {"HTTP://example.org", true},   {"http://", false},
      {"file:///etc/passwd", false},        {"javascript:alert(1)", false}, {"ftp://example.org", false},
      {"https://exa mple.org", false},      {"https:///path", false},       {"", false},
  };
  Engine e;
  std::vector<std::string> handed;
  Links links(e.log(), e.trace(), e.prefs(), "", [&](const std::string& u) {
    handed.push_back(u);
    return std::string();
  });
  for (const Case& c : cases) {
    e.log().clear();
    EXPECT_EQ(links.open(c.url), c.ok) << c.url;
    if (!c.ok) {
      ASSERT_EQ(e.log().entries().size(), 1u) << c.url;
      // The quotes keep the check meaningful for the empty URL: it searches for '' where a bare
      // empty string would be found in any text.
      EXPECT_NE(e.log().entries()[0].text.find(std::string("'") + c.url + "'"), std::string::npos);
    }
  }
  EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/invite", "HTTP://example.org"}));
}

TEST(Links, TheCommunityLinkComesFromTheOptionThenThePreferences) {
  pdtest::TempDir dir;
  Engine e;
  e.prefs().open(dir / "prefs.json");
  auto none = [](const std::string&) { return std::string(); };
  EXPECT_EQ(Links(e.log(), e.trace(), e.prefs(), "", none).communityUrl(), Links::kDefaultCommunityUrl);
  e.prefs().setString(Links::kCommunityUrlKey, "https://stored.example.org/");
  // Written out before the same path is opened again, so the file already holds the value.
  ASSERT_TRUE(e.prefs().flush());
  e.prefs().open(dir / "prefs.json");
  EXPECT_EQ(Links(e.log(), e.trace(), e.prefs(), "", none).communityUrl(), "https://stored.example.org/");
  EXPECT_EQ(Links(e.log(), e.trace(), e.prefs(), "https://option.example.org/", none).communityUrl(),
            "https://option.example.org/");
  e.log().clear();
  // A mailto address is refused as an option, so the lookup falls through to the stored one.
  Links bad(e.log(), e.trace(), e.prefs(), "mailto:someone", none);
  EXPECT_EQ(bad.communityUrl(), "https://stored.example.org/");
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_NE(e.log().entries()[0].text.find("--community-url"), std::string::npos);
}

}  // namespace
