#include "platform/browser/page.h"

#include <emscripten.h>

namespace pd::page {

namespace {

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off

// Strings come back from the page in two calls: the page keeps the text and says its length,
// then copies it into a buffer of that size.
EM_JS(int, pageKeptLength, (), { return lengthBytesUTF8(Module.pegdropKept || ""); });
EM_JS(void, pageKeptCopy, (char* buffer, int size), { stringToUTF8(Module.pegdropKept || "", buffer, size); });

std::string kept() {
  const int n = pageKeptLength();
  std::string out(size_t(n) + 1, '\0');
  pageKeptCopy(out.data(), n + 1);
  out.resize(size_t(n));
  return out;
}

EM_JS(int, pageIsPage, (), { return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0; });

EM_JS(void, pageKeepQuery, (), {
  var q = (typeof location !== 'undefined' && location.search) || "";
  Module.pegdropKept = q.charAt(0) == '?' ? q.substring(1) : q;
});

// A tournament server marks the pages it serves; the page then talks to its own origin.
EM_JS(void, pageKeepServingTournament, (), {
  var mark = typeof document !== 'undefined' && document.querySelector('meta[name="pegdrop-tournament"]');
  Module.pegdropKept = mark && typeof location !== 'undefined' ? location.origin : "";
});

EM_JS(int, pageStorageGet, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    Module.pegdropKept = v;
    return v === null ? 0 : 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, pageStorageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, pageStorageRemove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

// The keys, one a line (a key of the game's never holds a line break).
EM_JS(void, pageKeepStorageKeys, (const char* prefix), {
  var p = UTF8ToString(prefix), keys = [];
  try {
    for (var i = 0; i < window.localStorage.length; i++) {
      var k = window.localStorage.key(i);
      if (k !== null && k.indexOf(p) == 0 && k.indexOf('\n') < 0) keys.push(k);
    }
  } catch (e) {
  }
  Module.pegdropKept = keys.join('\n');
});

EM_JS(void, pageDownload, (const char* name, const char* bytes, int size), {
  var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'text/plain'});
  var a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
});

EM_JS(int, pageOpenTab, (const char* url), {
  // A new tab needs the transient activation of a recent touch or click; opening one uses it up.
  var act = navigator.userActivation;
  var allowed = !act || act.isActive;
  // No opener: the new page cannot reach back into the game's (and window.open answers null).
  window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  return allowed ? 1 : 0;
});

// The touches the browser took away (touchcancel), until SDL's report of their end is read.
EM_JS(void, pageWatchTakenTouches, (), {
  if (typeof document === 'undefined' || Module.pegdropTakenTouches) return;
  var taken = Module.pegdropTakenTouches = {};
  var mark = function(value) {
    return function(e) {
      for (var i = 0; i < e.changedTouches.length; ++i) {
        if (value) taken[e.changedTouches[i].identifier] = true;
        else delete taken[e.changedTouches[i].identifier];
      }
    };
  };
  document.addEventListener('touchcancel', mark(true), true);
  document.addEventListener('touchstart', mark(false), true);  // a number used again
});

EM_JS(int, pageTakeTakenTouch, (double id), {
  var taken = Module.pegdropTakenTouches;
  if (!taken || !taken[id]) return 0;
  delete taken[id];
  return 1;
});

EM_JS(int, pageVibrate, (int ms), {
  if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return 0;
  try {
    return navigator.vibrate(ms) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// A mouse that can hover is a desktop's, which comes with a keyboard; a phone's finger cannot.
EM_JS(int, pageFinePointer, (), {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return 0;
  return window.matchMedia('(hover: hover) and (pointer: fine)').matches ? 1 : 0;
});

EM_JS(void, pageSafeInsets, (float* out), {
  var probe = Module.pegdropInsetProbe;
  if (!probe) {
    probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;left:0;top:0;' +
                          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    Module.pegdropInsetProbe = probe;
  }
  var s = getComputedStyle(probe);
  HEAPF32[(out >> 2) + 0] = parseFloat(s.paddingLeft) || 0;
  HEAPF32[(out >> 2) + 1] = parseFloat(s.paddingTop) || 0;
  HEAPF32[(out >> 2) + 2] = parseFloat(s.paddingRight) || 0;
  HEAPF32[(out >> 2) + 3] = parseFloat(s.paddingBottom) || 0;
});

EM_JS(void, pageStartSound, (), {
  var started = false;
  var context = function() { return Module.SDL2 && Module.SDL2.audioContext; };
  // A touch starts sound only at its end (a start may still become a scroll), so every kind
  // of gesture is listened to until the sound runs.
  var kinds = [ 'touchend', 'pointerup', 'mousedown', 'keydown', 'click' ];
  var tryStart = function() {
    var c = context();
    if (!c || document.hidden) return;
    if (c.state === 'running') {
      started = true;
    } else {
      c.resume().then(function() { started = true; }, function() {});
    }
    if (started) kinds.forEach(function(k) { document.removeEventListener(k, tryStart, true); });
  };
  kinds.forEach(function(k) { document.addEventListener(k, tryStart, true); });
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) Module.pegdropHiddenSeen = true;
    var c = context();
    if (!c) return;
    if (document.hidden) {
      if (c.state === 'running') c.suspend();
    } else if (started) {
      c.resume();
    }
  });
});

EM_JS(int, pageHidden, (), { return typeof document !== 'undefined' && document.hidden ? 1 : 0; });

EM_JS(int, pageTakeHiddenSeen, (), {
  var seen = Module.pegdropHiddenSeen ? 1 : 0;
  Module.pegdropHiddenSeen = false;
  return seen;
});

EM_JS(void, pageShowProblem, (const char* text), {
  var box = document.getElementById('problem');
  if (!box) {
    box = document.createElement('pre');
    box.id = 'problem';
    box.style.cssText = 'position:fixed;left:0;right:0;top:0;margin:0;padding:16px;white-space:pre-wrap;' +
                        'background:#101838;color:#fff;font:16px sans-serif;z-index:10';
    document.body.appendChild(box);
  }
  box.textContent += (box.textContent ? "\n" : "") + UTF8ToString(text);
});

EM_JS(void, pageReportFirstFrame, (), {
  var p = window.pegdrop = window.pegdrop || {};
  p.firstFrameMs = performance.now();
});

EM_JS(void, pageReportFrame, (double costMs, const char* scene), {
  var p = window.pegdrop = window.pegdrop || {};
  if (!p.frameCosts) p.frameCosts = [];
  p.frames = (p.frames || 0) + 1;
  // The latest hour at 60 frames a second is plenty for any figure.
  if (p.frameCosts.length < 216000) p.frameCosts.push(costMs);
  if (scene) p.scene = UTF8ToString(scene);
});

EM_JS(void, pageReportScreen, (float left, float top, float scale), {
  var p = window.pegdrop = window.pegdrop || {};
  p.screen = {left: left, top: top, scale: scale};
});

EM_JS(void, pageReportRunEnded, (int code), {
  var p = window.pegdrop = window.pegdrop || {};
  p.ended = code;
});

EM_JS(void, pageKeepButtonWanted, (), {
  var p = window.pegdrop = window.pegdrop || {};
  Module.pegdropKept = typeof p.locate === 'string' ? p.locate : "";
  p.locate = undefined;
});

// x, y: CSS pixels from the canvas's corner; reported from the viewport's, where a touch lands.
EM_JS(void, pageReportButton, (const char* handler, int found, float x, float y), {
  var p = window.pegdrop = window.pegdrop || {};
  var box = Module.canvas ? Module.canvas.getBoundingClientRect() : {left: 0, top: 0};
  p.located = {handler: UTF8ToString(handler), found: !!found, x: x + box.left, y: y + box.top};
});

// clang-format on

}  // namespace

bool inPage() {
  return pageIsPage() != 0;
}

std::string query() {
  pageKeepQuery();
  return kept();
}

std::string servingTournament() {
  pageKeepServingTournament();
  return kept();
}

std::optional<std::string> storageGet(const std::string& key) {
  if (!pageStorageGet(key.c_str())) return std::nullopt;
  return kept();
}

bool storageSet(const std::string& key, const std::string& value) {
  return pageStorageSet(key.c_str(), value.c_str()) != 0;
}

void storageRemove(const std::string& key) {
  pageStorageRemove(key.c_str());
}

std::vector<std::string> storageKeys(const std::string& prefix) {
  pageKeepStorageKeys(prefix.c_str());
  std::vector<std::string> out;
  const std::string all = kept();
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

void download(const std::string& fileName, const std::string& text) {
  pageDownload(fileName.c_str(), text.data(), int(text.size()));
}

bool openTab(const std::string& url) {
  return pageOpenTab(url.c_str()) != 0;
}

bool vibrate(int ms) {
  return pageVibrate(ms) != 0;
}

void watchTakenTouches() {
  pageWatchTakenTouches();
}

bool takeTakenTouch(long long id) {
  return pageTakeTakenTouch(double(id)) != 0;
}

bool keyboardLikely() {
  return pageFinePointer() != 0;
}

Insets safeInsets() {
  float v[4] = {0, 0, 0, 0};
  pageSafeInsets(v);
  return {v[0], v[1], v[2], v[3]};
}

void startSoundOnFirstGesture() {
  pageStartSound();
}

bool hidden() {
  return pageHidden() != 0;
}

bool wasHiddenSinceLastAsked() {
  return pageTakeHiddenSeen() != 0;
}

void showProblem(const std::string& text) {
  pageShowProblem(text.c_str());
}

void reportFirstFrame() {
  pageReportFirstFrame();
}

void reportFrame(double costMs, const std::string& scene) {
  pageReportFrame(costMs, scene.empty() ? nullptr : scene.c_str());
}

void reportScreen(float left, float top, float scale) {
  pageReportScreen(left, top, scale);
}

void reportRunEnded(int code) {
  pageReportRunEnded(code);
}

std::string takeButtonWanted() {
  pageKeepButtonWanted();
  return kept();
}

void reportButton(const std::string& handler, bool found, float x, float y) {
  pageReportButton(handler.c_str(), found ? 1 : 0, x, y);
}

}  // namespace pd::page
