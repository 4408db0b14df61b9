#pragma once
// LIMITATIONS: the browser build only.
// DEPENDENCIES: Emscripten (EM_JS), spdlog through engine/core/Log.
//
// The engine's log in the browser's console, each line at the console's own
// level: trace and debug to console.debug, info to console.info, warn to
// console.warn, error and critical to console.error. Standard error would
// make every line an error.
//
//   engine::UseConsoleLog();   // the log's sinks become the console's

namespace engine {

/// Replaces the log's standard-error sink with the browser console. The
/// browser backend calls it as the program starts (WebPage.cpp).
void UseConsoleLog();

} // namespace engine
