#pragma once
// Installs the outside services for a run: the tournament platform (with its screens and its
// match journal), haptics, push messaging and web links, each reachable through
// engine.service<T>(), and the script's "platform" and "push" commands.
namespace pd {

class Engine;
struct Options;

void installOutsideServices(Engine& engine, const Options& options);

}  // namespace pd
