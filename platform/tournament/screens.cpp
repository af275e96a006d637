#include "platform/tournament/screens.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace pd {

namespace {

constexpr int kRecentShown = 5;
constexpr int kStandingsShown = 10;
// Over everything the game may have left on screen.
constexpr int kCanvasOrder = 100;

constexpr Color kPanelColor = Color::hex(0x101838, 0.9f);
constexpr Color kGold = Color::hex(0xffc94a);
constexpr Color kButtonColor = Color::hex(0x20c9b4);
constexpr Color kQuietButton = Color::hex(0x2a3560);

std::string journalProblem(const MatchJournal& j) {
  if (j.writable()) return {};
  return j.isOpen() ? "Scores are not being kept: the journal is read-only"
                    : "Scores are not being kept: the journal cannot be opened";
}

GameObject& element(GameObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 offset) {
  GameObject& o = parent.createChild(std::move(name));
  o.add<RectTransform>().anchorAt(anchor, size);
  o.setLocalPosition(offset);
  return o;
}

Text& label(GameObject& parent, std::string name, std::string text, float size, Vec2 offset, Vec2 box,
            Color c) {
  auto& t = element(parent, std::move(name), {0.5f, 1}, box, offset).add<Text>(std::move(text), size);
  t.color = c;
  t.shrinkToFit = true;
  return t;
}

// The panel's widgets: a dimmed backdrop, a rounded panel with a gold rim, the title, the
// lines (the first one large and gold: the number that matters) and the buttons below.
void buildView(GameObject& root, PlatformPanel& p) {
  root.add<Canvas>().sortOrder = kCanvasOrder;
  GameObject& back = root.createChild("backdrop");
  back.add<RectTransform>().stretch();
  back.add<Image>().color = Color{0.02f, 0.03f, 0.1f, 0.55f};

  const float lineH = 44, buttonH = 84, gap = 18;
  const float height = 120 + lineH * float(p.lines.size()) + (buttonH + gap) * float(p.buttons.size()) + 40;
  GameObject& panel = element(root, "panel", {0.5f, 0.5f}, {480, height}, {});
  auto& bg = panel.add<Image>();
  bg.color = kPanelColor;
  bg.sprite = Sprite{SpriteShape::RoundedRect, Finish::Flat, 0.25f, 0.12f};
  bg.borderWidth = 2;
  bg.borderColor = kGold;

  label(panel, "title", p.title, 40, {0, -56}, {440, 60}, kGold);
  float y = -120;
  for (size_t i = 0; i < p.lines.size(); ++i, y -= lineH)
    label(panel, fmt::format("line{}", i), p.lines[i], i == 0 ? 34 : 26, {0, y - lineH / 2}, {440, lineH},
          i == 0 ? kGold : Color{});
  y -= 20;
  for (size_t i = 0; i < p.buttons.size(); ++i, y -= buttonH + gap) {
    GameObject& b = element(panel, p.buttons[i].label, {0.5f, 1}, {360, buttonH}, {0, y - buttonH / 2});
    auto& img = b.add<Image>();
    img.color = i == 0 ? kButtonColor : kQuietButton;
    img.sprite = Sprite{SpriteShape::RoundedRect, Finish::Shaded, 0.25f, 0.45f};
    b.add<Button>().bind(p, p.buttons[i].handler);
    auto& t = element(b, "label", {0.5f, 0.5f}, {340, buttonH - 8}, {}).add<Text>(p.buttons[i].label, 36);
    t.shrinkToFit = true;
  }
}

template <class Panel>
void buildScreen(Engine& e, const char* name) {
  e.create("Main Camera").add<Camera>();
  GameObject& root = e.create(name);
  auto& p = root.add<Panel>();
  if (Tournament* t = e.service<Tournament>()) p.setUp(*t);
  buildView(root, p);
}

}  // namespace

Tournament* PlatformPanel::tournament() const {
  return engine().service<Tournament>();
}

bool PlatformPanel::press(const std::string& text) {
  for (const Button& b : buttons)
    if (b.label == text) return call(b.handler);
  return false;
}

void PlatformLobby::setUp(Tournament& t) {
  title = "Tournament";
  lines.push_back(fmt::format("Next match: {}", t.currentMatch().number + 1));
  lines.push_back(fmt::format("Seed: {}", t.nextMatchSeed()));
  auto best = t.journal().best();
  lines.push_back(best ? fmt::format("Your best: {}", *best) : std::string("Your best: no score yet"));
  std::string recent;
  for (const JournalEntry& e : t.journal().recent(kRecentShown))
    recent += (recent.empty() ? "" : ", ") + std::to_string(e.score);
  if (!recent.empty()) lines.push_back("Recent: " + recent);
  if (std::string p = journalProblem(t.journal()); !p.empty()) lines.push_back(p);
  buttons = {{"Play match", "ClickOnPlayMatch"},
             {"Progression room", "ClickOnProgressionRoom"},
             {"Leave", "ClickOnLeave"}};
  method("ClickOnPlayMatch", [this] {
    if (auto* tt = tournament()) tt->beginMatch();
  });
  method("ClickOnProgressionRoom", [this] {
    if (auto* tt = tournament()) tt->raise(PlatformEvent::ProgressionRoomEntered);
  });
  method("ClickOnLeave", [this] {
    if (auto* tt = tournament()) tt->raise(PlatformEvent::PlatformExits);
  });
}

void PlatformResults::setUp(Tournament& t) {
  title = "Match results";
  if (const auto& r = t.lastResult()) {
    lines.push_back(fmt::format("Score: {}", r->score));
    if (r->recorded)
      lines.push_back(fmt::format("Rank {} of {}", r->standing.rank, r->standing.of));
    else
      lines.push_back(fmt::format("Not recorded: {}", r->problem));
  } else {
    lines.push_back("No match played yet");
  }
  buttons = {{"Continue", "ClickOnContinue"}};
  method("ClickOnContinue", [this] {
    if (auto* tt = tournament()) tt->showLobby();
  });
}

void PlatformProgressionRoom::setUp(Tournament& t) {
  title = "Progression room";
  int64_t n = t.journal().count();
  lines.push_back(n < 0 ? std::string("No standings: the journal cannot be read")
                        : fmt::format("Matches played: {}", n));
  if (auto best = t.journal().best()) lines.push_back(fmt::format("Best: {}", *best));
  for (const JournalEntry& e : t.journal().recent(kStandingsShown))
    lines.push_back(fmt::format("Match {}: {}", e.match, e.score));
  buttons = {{"Back", "ClickOnBack"}};
  method("ClickOnBack", [this] {
    if (auto* tt = tournament()) tt->showLobby();
  });
}

void registerPlatformScreens(Engine& engine) {
  engine.registerScene(Tournament::kScene, [](Engine& e) {
    auto* t = e.service<Tournament>();
    if (t && t->screen() == PlatformScreen::Results)
      buildScreen<PlatformResults>(e, "PlatformResults");
    else
      buildScreen<PlatformLobby>(e, "PlatformLobby");
  });
  engine.registerScene(Tournament::kProgressionRoomScene,
                       [](Engine& e) { buildScreen<PlatformProgressionRoom>(e, "PlatformProgressionRoom"); });
}

}  // namespace pd
