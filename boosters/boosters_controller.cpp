/*
 * Deals boosters onto the bar and releases them one at a time. onStart draws distinct template
 * indices and instantiates a hidden button for each into consumableBoosters; each later release
 * raises a counter kept in the match state, and that count picks the button to show. The deal has
 * to come first, since a release whose count has no button shows nothing and only logs that.
 */
#include "boosters/boosters_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "audio/sfx_player.h"
#include "boosters/booster_button_controller.h"
#include "core/animation_states.h"
#include "core/match_services.h"
#include "core/sound_numbers.h"
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"

#include "platform/engine/named_methods.h"

namespace pegdrop {

namespace {
constexpr float kUnlockFeedbackSeconds = 1.5f;

// Development keys of the main row, by booster number.
constexpr const char* kBoosterKeys[] = {"1", "2", "3", "4", "5"};
constexpr const char* kReleaseKey = "B";
}  // namespace

const char* BoostersController::NameOf(BoosterTypes t) {
  const char* name = BoosterName(t);
  return name[0] == '?' ? "Unknown" : name;
}

std::string BoostersController::TemplateNameOf(BoosterTypes t) {
  return std::string(NameOf(t)) + "Booster";
}

// Every method that a button, a delayed call or an animation event calls by name.
const pd::NamedMethod<BoostersController> kNamedMethods[] = {
    PD_METHOD(BoostersController, DeactivateBoosterUnlockFeedback),
};

void BoostersController::onCreate() {
  SingleInstance::onCreate();
  BoosterBar::current = this;
  consumableBoosters.clear();
  countdownProgress = 0;
  if (boosterUnlockFeedback) boosterUnlockFeedback->setActive(false);
  if (blastGfx) blastGfx->setActive(false);
  pd::registerMethods(*this, kNamedMethods);
}

void BoostersController::onStart() {
  if (isBoosterSystemEnabled) PrepareStartingBoosters();
}

void BoostersController::onDestroy() {
  // Another bar may have registered itself since, and its pointer must stay.
  if (BoosterBar::current == this) BoosterBar::current = nullptr;
  SingleInstance::onDestroy();
}

void BoostersController::update() {
  const pd::Input& in = engine().input();
  if (!in.editor()) return;
  // The position in the array is cast to the booster number, so key "1" applies booster 0. This
  // path calls the effect directly, so no button on the bar is used up.
  for (int i = 0; i < int(std::size(kBoosterKeys)); ++i)
    if (in.keyWentDown(kBoosterKeys[i])) ActivateBoosterIngame(BoosterTypes(i));
  if (in.keyWentDown(kReleaseKey)) ReleaseNewBooster();
}

// Each pick is erased from the pool, so no index can repeat, and an emptied pool ends the deal
// early. With n = 5, slots = 3 and values 0.5, 0.5, 0.99, position 2 is taken from pools of 5, 4
// and 3, which deals 2, 3, 4.
std::vector<int> BoostersController::DealFrom(int n, int slots, const std::function<float()>& next) {
  std::vector<int> pool(std::max(n, 0));
  std::iota(pool.begin(), pool.end(), 0);
  std::vector<int> dealt;
  for (int k = 0; k < slots && !pool.empty(); ++k) {
    // A value of 1 would point past the pool; the platform never gives one, but stay inside.
    const int i = std::clamp(int(next() * float(pool.size())), 0, int(pool.size()) - 1);
    dealt.push_back(pool[i]);
    pool.erase(pool.begin() + i);
  }
  return dealt;
}

void BoostersController::PrepareStartingBoosters() {
  // Too few templates or holders is logged as an error, yet as many boosters as fit are still
  // dealt.
  const int slots = std::min(kSlots, int(boosterHolders.size()));
  if (int(availableBoosters.size()) < kSlots || slots < kSlots)
    engine().log().error(fmt::format("Booster bar: {} templates and {} slots for a deal of {}",
                                     availableBoosters.size(), boosterHolders.size(), kSlots));
  const std::vector<int> deal =
      DealFrom(int(availableBoosters.size()), slots, [this] { return PlatformRandomValue(engine()); });
  std::vector<std::string> names;
  for (size_t k = 0; k < deal.size(); ++k) {
    // A null holder drops its dealt booster, so consumableBoosters holds only the buttons made,
    // and ButtonAt counts those rather than holders.
    if (!boosterHolders[k]) continue;
    pd::GameObject& button = engine().instantiate(availableBoosters[deal[k]], {}, 0, boosterHolders[k]);
    auto* controller = button.get<BoosterButtonController>();
    if (controller) names.push_back(BoosterName(controller->boosterID));
    consumableBoosters.push_back(&button);
    button.setLocalPosition({0, 0});
    if (auto* rect = button.get<pd::RectTransform>())
      rect->anchorAt({0.5f, 0.5f}, {kButtonSize, kButtonSize});
    button.setLocalScale({1, 1});
    if (controller) controller->MakeActivated(false);
  }
  ReportMatchDeal(engine(), std::move(names));
}

void BoostersController::ReleaseNewBooster() {
  SfxPlayer::PlayIfPresent(sfx::kBoosterRelease, 1.f, 1.f);
  // The count rises even when no button is left: with three dealt, releases 1 to 3 show indices 0
  // to 2, and a fourth shows nothing.
  ++boosterbarFullFillCounter;
  ActivateNextBooster(boosterbarFullFillCounter);
}

void BoostersController::ActivateNextBooster(int cnt) {
  if (cnt < 1 || int(consumableBoosters.size()) < cnt) {
    engine().log().info("Can't pop more boosters!");
    return;
  }
  if (auto* b = ButtonAt(cnt - 1)) b->MakeActivated(true);
  // The bar itself says nothing of a release; a short word over it makes it noticed.
  if (boosterUnlockFeedback) {
    boosterUnlockFeedback->setActive(true);
    pd::playState(boosterUnlockFeedback, anim::kPopIn);
    // A hide still pending from an earlier release would cut this one short: with releases at 0 s
    // and 1 s, the message would vanish at 1.5 s instead of 2.5 s.
    cancelInvoke(PD_NAME(BoostersController, DeactivateBoosterUnlockFeedback));
    invoke(PD_NAME(BoostersController, DeactivateBoosterUnlockFeedback), kUnlockFeedbackSeconds);
  }
}

BoosterButtonController* BoostersController::ButtonAt(int slot) const {
  if (slot < 0 || slot >= int(consumableBoosters.size()) || !consumableBoosters[slot]) return nullptr;
  return consumableBoosters[slot]->get<BoosterButtonController>();
}

void BoostersController::MakeAllBoostersInteractable(bool state) {
  for (int i = 0; i < int(consumableBoosters.size()); ++i)
    if (auto* b = ButtonAt(i)) b->MakeInteractable(state);
}

void BoostersController::DeactivateBoosterUnlockFeedback() {
  if (boosterUnlockFeedback) boosterUnlockFeedback->setActive(false);
}

}  // namespace pegdrop
