/*
 * Builds the platform's lobby, results and progression room screens. A registered scene calls
 * buildScreen(), which adds the panel component, lets its setUp() fill in title, lines, tally,
 * chart and buttons from the Tournament service, and only then has buildView() turn that data into
 * widgets. Afterwards update() rewrites just the live line when its text changes. Buttons name
 * their handlers, which each setUp() registers in a table, and the handlers pass the request on to
 * the Tournament or the recording download.
 */
#include "platform/tournament/screens.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/download/recording_download.h"
#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grouped_number.h"
#include "platform/ui/widgets.h"

namespace pd {

namespace {

// The progression room's chart holds this many of the newest scores.
constexpr int kChartBars = 12;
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

// Anchors are fractions of the parent, and offset places the element's centre from there. The
// callers use {0.5, 1} with negative y to count down from the top edge, and {0.5, 0} with positive
// y to count up from the bottom.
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

Image& box(GameObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 offset, Color c,
           Sprite sprite) {
  auto& img = element(parent, std::move(name), anchor, size, offset).add<Image>();
  img.color = c;
  img.sprite = sprite;
  img.raycastTarget = false;
  return img;
}

constexpr float kWidth = 480, kInner = 420, kLineH = 44, kTallyH = 32, kButtonH = 72, kGap = 14;
constexpr float kChartH = 200;
constexpr Sprite kRounded{SpriteShape::RoundedRect, Finish::Flat, 0.25f, 0.12f};

// A tally line: the label on the left, the value on the right, small.
void tallyRow(GameObject& panel, size_t i, const TallyLine& line, float y) {
  GameObject& row = element(panel, fmt::format("tally{}", i), {0.5f, 1}, {kInner, kTallyH}, {0, y});
  // The label takes 62% of the row and the value 36%, each centred half its width in from its own
  // edge: 260.4 and 151.2 of 420, which leaves 8.4 between them.
  auto& name = element(row, "label", {0, 0.5f}, {kInner * 0.62f, kTallyH}, {kInner * 0.31f, 0})
                   .add<Text>(line.label, 22);
  name.align = TextAlign::Left;
  name.shrinkToFit = true;
  name.wrap = false;
  name.color = Color::hex(0xc8d2f4);
  auto& value = element(row, "value", {1, 0.5f}, {kInner * 0.36f, kTallyH}, {-kInner * 0.18f, 0})
                    .add<Text>(line.value, 24);
  value.align = TextAlign::Right;
  value.shrinkToFit = true;
  value.wrap = false;
  value.color = kGold;
}

// Past scores as bars, oldest on the left, the best in gold; the best's and the newest's
// values stand over their bars.
void chart(GameObject& panel, const std::vector<PlatformPanel::Bar>& bars, float top) {
  GameObject& area = element(panel, "chart", {0.5f, 1}, {kInner, kChartH}, {0, top - kChartH / 2});
  box(area, "back", {0.5f, 0.5f}, {kInner, kChartH}, {}, Color::hex(0x1a2450, 0.8f), kRounded);
  int32_t top_score = 1;
  for (const auto& b : bars) top_score = std::max(top_score, b.score);
  // Ten units stay free at each side. Twelve bars get a pitch of 400 / 12 = 33.3 and a width of
  // 23.3; a single bar would get 280, so the width stops at 40.
  const float pitch = (kInner - 20) / float(std::max<size_t>(bars.size(), 1));
  // From the area's centre the floor is at -100 + 26 = -74, with the captions below it. A full bar
  // is 136 high and ends at 62, so its value, centred at 74 and 22 high, still fits under the top
  // edge at 100.
  const float barW = std::min(pitch * 0.7f, 40.f), floorY = -kChartH / 2 + 26, room = kChartH - 64;
  for (size_t i = 0; i < bars.size(); ++i) {
    const float x = -kInner / 2 + 10 + pitch * (float(i) + 0.5f);
    // Negative scores count as 0, and the minimum of 4 keeps such a bar visible. With 1000 as the
    // chart's highest score, 500 gives 136 * 0.5 = 68.
    const float h = std::max(4.f, room * float(std::max(bars[i].score, 0)) / float(top_score));
    const Color c = bars[i].best ? kGold : Color::hex(0x20c9b4);
    box(area, fmt::format("bar{}", i), {0.5f, 0.5f}, {barW, h}, {x, floorY + h / 2}, c,
        Sprite{SpriteShape::RoundedRect, Finish::Shaded, 0.25f, 0.25f});
    if (bars[i].best || i + 1 == bars.size()) {
      // Holding the centre within 170 of the middle keeps a 70 wide value within 205, inside the
      // chart's half width of 210, even over the outermost bars.
      auto& v = element(area, fmt::format("value{}", i), {0.5f, 0.5f}, {std::max(pitch, 70.f), 22},
                        {std::clamp(x, -kInner / 2 + 40, kInner / 2 - 40), floorY + h + 12})
                    .add<Text>(groupedNumber(bars[i].score), 18);
      v.shrinkToFit = true;
      v.wrap = false;
      v.color = bars[i].best ? kGold : Color{};
    }
  }
  for (auto [name, text, x, align] : {std::tuple{"oldest", "older", -kInner / 4, TextAlign::Left},
                                      std::tuple{"newest", "newest", kInner / 4, TextAlign::Right}}) {
    auto& t = element(area, name, {0.5f, 0}, {kInner / 2 - 20, 20}, {x, 12}).add<Text>(text, 16);
    t.align = align;
    t.color = Color::hex(0x8f9bc8);
  }
}

void button(GameObject& b, PlatformPanel& p, const PlatformPanel::Button& what, Color c, float textSize) {
  auto& img = b.add<Image>();
  img.color = c;
  img.sprite = Sprite{SpriteShape::RoundedRect, Finish::Shaded, 0.25f, 0.45f};
  auto& press = b.add<Button>();
  press.bind(p, what.handler);
  press.back = what.back;
  const Vec2 size = b.get<RectTransform>()->size;
  auto& t = element(b, "label", {0.5f, 0.5f}, {size.x - 20, size.y - 8}, {}).add<Text>(what.label, textSize);
  t.shrinkToFit = true;
}

// The panel's widgets: a dimmed backdrop, a rounded panel with a gold rim, the title, the
// lines (the first one large and gold: the number that matters) with the tally after the
// first ones, the chart, and the buttons below (the first one the primary one).
void buildView(GameObject& root, PlatformPanel& p) {
  root.add<Canvas>().sortOrder = kCanvasOrder;
  GameObject& back = root.createChild("backdrop");
  back.add<RectTransform>().stretch();
  back.add<Image>().color = Color{0.02f, 0.03f, 0.1f, 0.55f};

  const float chartH = p.chart.empty() ? 0 : kChartH + kGap;
  const float tallyH = p.tally.empty() ? 0 : kTallyH * float(p.tally.size()) + kGap;
  // This sum must match the steps y takes below, or the panel no longer fits its content. The 16
  // is the extra height of the first line. Three lines and three buttons without tally or chart
  // give 110 + 132 + 16 + 258 + 30 = 546; the last button then ends at 508, with 38 left under it.
  const float height = 110 + kLineH * float(p.lines.size()) + (p.lines.empty() ? 0 : 16) + tallyH + chartH +
                       (kButtonH + kGap) * float(p.buttons.size()) + 30;
  GameObject& panel = element(root, "panel", {0.5f, 0.5f}, {kWidth, height}, {});
  auto& bg = panel.add<Image>();
  bg.color = kPanelColor;
  bg.sprite = kRounded;
  bg.borderWidth = 2;
  bg.borderColor = kGold;

  label(panel, "title", p.title, 40, {0, -52}, {kInner, 60}, kGold);
  float y = -104;
  for (size_t i = 0; i < p.lines.size(); ++i) {
    // The tally is placed from within this loop, ahead of the line at index tallyAfter. So a panel
    // with a tally must have a line at that index; with tallyAfter equal to the number of lines,
    // room would be reserved but no row drawn.
    if (i == p.tallyAfter && !p.tally.empty()) {
      for (size_t k = 0; k < p.tally.size(); ++k, y -= kTallyH)
        tallyRow(panel, k, p.tally[k], y - kTallyH / 2);
      y -= kGap;
    }
    // The first line a size larger than the rest, and the room for it.
    const float h = i == 0 ? kLineH + 16 : kLineH;
    Text& t = label(panel, fmt::format("line{}", i), p.lines[i], i == 0 ? 46 : 26, {0, y - h / 2}, {kInner, h},
                    i == 0 ? kGold : Color{});
    if (int(i) == p.liveLine) p.liveLabel = &t;
    y -= h;
  }
  if (!p.chart.empty()) {
    chart(panel, p.chart, y - kGap / 2);
    y -= chartH;
  }
  y -= 12;
  for (size_t i = 0; i < p.buttons.size(); ++i, y -= kButtonH + kGap)
    button(element(panel, p.buttons[i].label, {0.5f, 1}, {340, kButtonH}, {0, y - kButtonH / 2}), p,
           p.buttons[i], i == 0 ? kButtonColor : kQuietButton, 34);
  // Apart from the panel, at the foot of the screen: they move nothing of it.
  constexpr float kFootH = 56;
  for (size_t i = 0; i < p.footButtons.size(); ++i)
    button(element(root, p.footButtons[i].label, {0.5f, 0}, {300, kFootH},
                   {0, 24 + kFootH / 2 + float(i) * (kFootH + kGap)}),
           p, p.footButtons[i], kQuietButton, 26);
}

template <class Panel>
void buildScreen(Engine& e, const char* name) {
  e.create("Main Camera").add<Camera>();
  GameObject& root = e.create(name);
  auto& p = root.add<Panel>();
  // setUp() has to come before buildView(), which reads the lists only once. Without a Tournament
  // service the panel is still built, but with nothing from setUp() in it.
  if (Tournament* t = e.service<Tournament>()) p.setUp(*t);
  buildView(root, p);
}

}  // namespace

Tournament* PlatformPanel::tournament() const {
  return engine().service<Tournament>();
}

void PlatformPanel::update() {
  const Tournament* t = liveLabel ? tournament() : nullptr;
  if (!t) return;
  if (std::string now = liveText(*t); now != liveLabel->text()) {
    lines[size_t(liveLine)] = now;
    liveLabel->setText(std::move(now));
  }
}

// Presses a button by its visible label, which has to match exactly. The panel's own buttons are
// searched before the foot ones, and the first match decides.
bool PlatformPanel::press(const std::string& text) {
  for (const auto* list : {&buttons, &footButtons})
    for (const Button& b : *list)
      if (b.label == text) return call(b.handler);
  return false;
}

namespace {

// "Rows, 1,290": a past match by its level and score.
std::string describe(const JournalEntry& e) {
  return e.level.empty() ? groupedNumber(e.score) : fmt::format("{}, {}", e.level, groupedNumber(e.score));
}

}  // namespace

void PlatformLobby::setUp(Tournament& t) {
  title = "Tournament";
  auto best = t.journal().best();
  lines.push_back(best ? "Your best: " + groupedNumber(*best) : std::string("Your best: no score yet"));
  if (int64_t n = t.journal().count(); n > 0) lines.push_back(fmt::format("Matches played: {}", n));
  if (auto last = t.journal().recent(1); !last.empty()) lines.push_back("Last match: " + describe(last[0]));
  if (std::string p = journalProblem(t.journal()); !p.empty()) lines.push_back(p);
  if (t.submitMode().answer == SubmitMode::Answer::Server) {
    liveLine = int(lines.size());
    lines.push_back(liveText(t));
  }
  // The label is also the text press() looks for and the name of the button's object. The trailing
  // true sets back on the button that leaves the screen.
  buttons = {{"Play match", PD_NAME(PlatformLobby, ClickOnPlayMatch)},
             {"Progression room", PD_NAME(PlatformLobby, ClickOnProgressionRoom)},
             {"Leave", PD_NAME(PlatformLobby, ClickOnLeave), true}};
  static constexpr NamedMethod<PlatformLobby> kNamedMethods[] = {
      PD_METHOD(PlatformLobby, ClickOnPlayMatch),
      PD_METHOD(PlatformLobby, ClickOnProgressionRoom),
      PD_METHOD(PlatformLobby, ClickOnLeave),
  };
  registerMethods(*this, kNamedMethods);
}

void PlatformLobby::ClickOnPlayMatch() {
  if (auto* t = tournament()) t->beginMatch();
}

void PlatformLobby::ClickOnProgressionRoom() {
  if (auto* t = tournament()) t->raise(PlatformEvent::ProgressionRoomEntered);
}

void PlatformLobby::ClickOnLeave() {
  if (auto* t = tournament()) t->raise(PlatformEvent::PlatformExits);
}

void PlatformResults::setUp(Tournament& t) {
  title = "Match results";
  if (const auto& r = t.lastResult()) {
    lines.push_back(groupedNumber(r->score));
    if (!r->level.empty()) lines.push_back("Level: " + r->level);
    // The tally goes below the score and, if there is one, the level: index 1 or 2. Each branch
    // below adds at least one line, which buildView() needs in order to place the tally.
    tallyAfter = lines.size();
    tally = r->tally;
    // The ticket's match shows the server's verdict; the place in the journal is then left out,
    // even when the match was recorded there.
    if (r->match == t.ticketMatch() && t.submitMode().answer == SubmitMode::Answer::Server) {
      // The tournament's rank, not the journal's.
      liveLine = int(lines.size());
      lines.push_back(liveText(t));
      if (auto best = t.journal().best()) lines.push_back("Your best: " + groupedNumber(*best));
    } else if (r->recorded) {
      lines.push_back(fmt::format("Rank {} of {}", r->standing.rank, r->standing.of));
      auto best = t.journal().best();
      // The journal's best includes this score once it is recorded, so the test is for equality.
      // After 700 and 800, a 900 is the best of 3 and changes the title; a first score is one of 1
      // and gets the plain line.
      if (best && *best == r->score && r->standing.of > 1)
        title = "A new best!";
      else if (best)
        lines.push_back("Your best: " + groupedNumber(*best));
    } else {
      lines.push_back(fmt::format("Not recorded: {}", r->problem));
    }
  } else {
    lines.push_back("No match played yet");
  }
  buttons = {{"Play again", PD_NAME(PlatformResults, ClickOnPlayAgain)},
             {"Lobby", PD_NAME(PlatformResults, ClickOnContinue), true},
             {"Menu", PD_NAME(PlatformResults, ClickOnMenu)}};
  if (engine().service<RecordingDownload>())
    footButtons = {{"Download recording", PD_NAME(PlatformResults, ClickOnDownloadRecording)}};
  static constexpr NamedMethod<PlatformResults> kNamedMethods[] = {
      PD_METHOD(PlatformResults, ClickOnPlayAgain),
      PD_METHOD(PlatformResults, ClickOnContinue),
      PD_METHOD(PlatformResults, ClickOnMenu),
      PD_METHOD(PlatformResults, ClickOnDownloadRecording),
  };
  registerMethods(*this, kNamedMethods);
}

void PlatformResults::ClickOnPlayAgain() {
  if (auto* t = tournament()) t->beginMatch();
}

void PlatformResults::ClickOnContinue() {
  if (auto* t = tournament()) t->showLobby();
}

void PlatformResults::ClickOnMenu() {
  if (auto* t = tournament()) t->raise(PlatformEvent::PlatformExits);
}

void PlatformResults::ClickOnDownloadRecording() {
  if (auto* d = engine().service<RecordingDownload>()) d->request();
}

namespace {

// Texts of the live lines fit one line of the panel; the log has them whole.
constexpr size_t kLiveRoom = 60;

std::string fitted(std::string text) {
  if (text.size() > kLiveRoom) text = text.substr(0, kLiveRoom - 3) + "...";
  return text;
}

// The gist of why no ticket came.
std::string ticketGist(const std::string& why) {
  // Each row is the start of a reason and the text shown for it. A null text keeps the rest of the
  // reason: "the tournament server answered 503" becomes "No ticket: the server answered 503".
  static constexpr const char* kKnown[][2] = {
      {"the tournament server cannot be reached", "The tournament server cannot be reached"},
      {"the tournament server's answer is unreadable", "The tournament server's answer is unreadable"},
      {"the tournament's ticket is unreadable", "The tournament's ticket is unreadable"},
      {"the tournament server answered ", nullptr},
  };
  for (const auto& [start, gist] : kKnown)
    if (why.rfind(start, 0) == 0) return gist ? gist : "No ticket: the server answered " + why.substr(std::strlen(start));
  const std::string refused = "the tournament server refused it: ";
  return fitted("No ticket: " + (why.rfind(refused, 0) == 0 ? why.substr(refused.size()) : why));
}

}  // namespace

// The order matters: a fetch under way hides an older problem, and a problem hides the note about
// practice. The invitation is left for when none of these holds.
std::string PlatformLobby::liveText(const Tournament& t) const {
  if (t.fetchingTicket()) return "Fetching a ticket...";
  if (const std::string& why = t.ticketProblem(); !why.empty()) return ticketGist(why);
  if (t.ticketMatch() > 0) return "Practice: this run's tournament match is played";
  return "Play match fetches a ticket from the tournament";
}

std::string PlatformResults::liveText(const Tournament& t) const {
  return t.entryVerdict().empty() ? std::string("The entry was not sent") : fitted(t.entryVerdict());
}

void PlatformProgressionRoom::setUp(Tournament& t) {
  title = "Progression room";
  // best() is empty both for an unreadable journal and for one without scores; a count of -1 tells
  // the two apart.
  const int64_t n = t.journal().count();
  const auto best = t.journal().best();
  if (n < 0)
    lines.push_back("No standings: the journal cannot be read");
  else
    lines.push_back(best ? "Best: " + groupedNumber(*best) : std::string("No score yet"));
  if (n > 0) lines.push_back(fmt::format("Matches played: {}", n));
  auto recent = t.journal().recent(kChartBars);
  // recent() gives the newest first, while the chart runs from the oldest; after this the last
  // match is at back().
  std::reverse(recent.begin(), recent.end());
  // The first bar of the best score is the gold one.
  bool goldGiven = false;
  // best covers the whole journal, so no bar is gold when that score is older than the ones shown.
  // With 300, 900, 500, 900 and a best of 900, only the second bar is gold.
  for (const JournalEntry& e : recent) {
    const bool gold = best && e.score == *best && !goldGiven;
    goldGiven = goldGiven || gold;
    chart.push_back({e.score, gold});
  }
  if (!recent.empty()) lines.push_back("Last match: " + describe(recent.back()));
  buttons = {{"Back", PD_NAME(PlatformProgressionRoom, ClickOnBack), true}};
  static constexpr NamedMethod<PlatformProgressionRoom> kNamedMethods[] = {
      PD_METHOD(PlatformProgressionRoom, ClickOnBack),
  };
  registerMethods(*this, kNamedMethods);
}

void PlatformProgressionRoom::ClickOnBack() {
  if (auto* t = tournament()) t->showLobby();
}

void registerPlatformScreens(Engine& engine) {
  // One scene serves two screens: the Tournament's state at the time the scene is built picks
  // results or lobby, so it has to be set before then. Without a Tournament service the lobby is
  // built.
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
