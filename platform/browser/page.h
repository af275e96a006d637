#pragma once
// The web page around the game, for the browser build's platform code: its address, storage,
// downloads, new tabs, vibration, safe margins, visibility and the start of sound. Each call
// does nothing (and says so) where the page lacks the feature.
#include <optional>
#include <string>
#include <vector>

namespace pd::page {

/// True in a web page (the same build also runs under Node, which has none).
bool inPage();

/// The address's query, without its "?" ("seed=5&bot=1"); empty when there is none.
std::string query();

/// The address of the tournament server that served the page (its origin, http://HOST:PORT);
/// empty for a page from anywhere else.
std::string servingTournament();

/// Local storage (kept across reloads): the value of a key, if any.
std::optional<std::string> storageGet(const std::string& key);
/// Stores a value; false when the storage refuses it (full, or turned off).
bool storageSet(const std::string& key, const std::string& value);
void storageRemove(const std::string& key);
/// Every stored key that starts with prefix.
std::vector<std::string> storageKeys(const std::string& prefix);

/// Offers text as a file to download under this name.
void download(const std::string& fileName, const std::string& text);
/// Opens a web link in a new tab; false when the browser refused (a blocked pop-up).
bool openTab(const std::string& url);
/// Vibrates for ms milliseconds; false where the page cannot vibrate.
bool vibrate(int ms);

/// Starts telling the touches the browser takes away (a system gesture, an alert) from lifts.
void watchTakenTouches();
/// True once for a touch (by its identifier) the browser took away.
bool takeTakenTouch(long long id);

/// The page is shown on a desktop (a mouse that hovers, so a keyboard too), not a phone.
bool keyboardLikely();

/// The safe margins of the screen (notches, rounded corners), in CSS pixels.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};
Insets safeInsets();

/// Starts the sound at the first touch, click or key (browsers keep it silent until then),
/// stops it while the page is hidden and starts it again when it shows.
void startSoundOnFirstGesture();
/// True while the page is hidden (another tab, the phone locked).
bool hidden();
/// Hidden at some moment since the last call (the browser then gave no frames).
bool wasHiddenSinceLastAsked();

/// Shows a problem on the page itself (a player sees no console).
void showProblem(const std::string& text);

/// Figures and state for tests and benchmarks, on the page's window.pegdrop object: the time
/// of the first frame, each frame's cost in ms, the scene shown, the logical-to-page mapping.
void reportFirstFrame();
void reportFrame(double costMs, const std::string& scene);
void reportScreen(float left, float top, float scale);
void reportRunEnded(int code);
/// The handler of a button a test asks to find (window.pegdrop.locate = "ClickOnPlayButton"),
/// taken once; empty when none is asked for.
std::string takeButtonWanted();
/// Where that button's centre is, given in CSS pixels from the canvas's corner and reported
/// from the viewport's (window.pegdrop.located); found false when no active button calls it.
void reportButton(const std::string& handler, bool found, float x, float y);

}  // namespace pd::page
