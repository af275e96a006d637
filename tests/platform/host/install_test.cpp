/*
 * Installs the outside services into a headless engine from a set of options, then checks that
 * each option reached its service and that script commands do too. The whole sequence runs twice,
 * without and with a data folder, as only the journal's location should differ.
 */
#include <gtest/gtest.h>

#include "common/frames.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/host/options.h"
#include "platform/host/outside_services.h"
#include "platform/links/links.h"
#include "platform/push/push.h"
#include "platform/tournament/tournament.h"

using namespace pd;

namespace {

TEST(OutsideServices, HeadlessKeepsTheJournalInMemoryUnlessADataFolderIsGiven) {
  pdtest::TempDir dir;
  for (bool withDir : {false, true}) {
    // A new engine for each pass keeps the first pass's services out of the second.
    Engine e;
    Options o;
    o.headless = true;
    o.seed = 5;
    o.platformSubmit = "fail:closed";
    o.push = "unavailable:MissingServices";
    if (withDir) o.dataDir = dir / "data";
    installOutsideServices(e, o);
    auto* t = e.service<Tournament>();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(e.service<PushService>(), nullptr);
    ASSERT_NE(e.service<Haptics>(), nullptr);
    ASSERT_NE(e.service<Links>(), nullptr);
    EXPECT_EQ(t->journal().path(), withDir ? dir / "data/journal.sqlite" : MatchJournal::kInMemory);
    EXPECT_TRUE(t->journal().writable());
    // The part of the option after the colon becomes the reason.
    EXPECT_EQ(t->submitMode().reason, "closed");
    EXPECT_EQ(t->runSeed(), 5u);

    // The script's commands reach the services.
    const auto* platform = e.automation().find("platform");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ((*platform)({"submit", "none"}), "");
    // The command replaces the failing mode that the options had set at the start.
    EXPECT_EQ(t->submitMode().answer, SubmitMode::Answer::None);
    const auto* push = e.automation().find("push");
    ASSERT_NE(push, nullptr);
    // The two messages differ in that the first is broken JSON, and they must get different
    // answers.
    EXPECT_NE((*push)({"message", "{oops"}), "");
    EXPECT_EQ((*push)({"message", "{}"}), "");

    std::string status;
    // The callback writes to status by reference, so status has to live through the frame run
    // below, after which the answer is expected.
    e.service<PushService>()->checkDependencies([&](const PushDependencyStatus& s) { status = s.status; });
    pdtest::runFrames(e, 1);
    EXPECT_EQ(status, "MissingServices");
  }
}

}  // namespace
