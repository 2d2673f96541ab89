// A small scene of every kind of thing the host draws, for tests, the benchmark and for trying
// the host before a game is wired in: a lit low-poly fighter that cycles its animations, a
// canvas with a background, a rich-text title, two overlapping buttons, a scroll strip, a
// turning loading indicator and the three combat move buttons.
#pragma once

#include "engine/math/Vector.h"
#include "player/app/HostGame.h"

namespace player::demo {

inline constexpr const char* kSceneName = "DemoScene";
inline constexpr engine::Vector2 kReferenceResolution{450.0f, 800.0f};

// Paths of the demo's objects, for scripts and tests.
inline constexpr const char* kCanvasPath = "Canvas";
inline constexpr const char* kStatusPath = "Canvas/Status";
inline constexpr const char* kFrontButtonPath = "Canvas/FrontButton";
inline constexpr const char* kBackButtonPath = "Canvas/BackButton";
inline constexpr const char* kStripPath = "Canvas/Strip";
inline constexpr const char* kBadgePath = "Canvas/Badge";

HostGame DemoGame();
// The demo scene's builder alone, for a profile of one's own.
void BuildDemoScene(engine::Engine& engine);

} // namespace player::demo
