// The title screen's objects. Every pager panel but the first starts hidden, so that the pager
// shows one at a time.
#include "prototype/scenes/PrototypeTitleScene.h"

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "prototype/NavManager.h"
#include "TitleMenu.h"
#include "prototype/scenes/PrototypeBuildProfile.h"
#include "scenes/PrototypeWidgets.h"

namespace prototype {
namespace {
constexpr std::array<const char*, 3> HOW_TO_PLAY{
    "Hold one of three moves each round: melee, quickshot or ranged",
    "Melee beats quickshot, quickshot beats ranged, ranged beats melee",
    "Each lost round costs a health point: the first side out of four loses",
};

namespace n = title_names;
using widgets::Place;

namespace heading_layout {
constexpr Place BACKGROUND{{1080.0f, 1920.0f}, {540.0f, 960.0f}};
constexpr Place TITLE{{900.0f, 200.0f}, {540.0f, 1600.0f}};
constexpr float TITLE_FONT = 96.0f;
constexpr Place SUBTITLE{{900.0f, 100.0f}, {540.0f, 1460.0f}};
constexpr float SUBTITLE_FONT = 56.0f;
constexpr Place START{{480.0f, 160.0f}, {540.0f, 300.0f}};
} // namespace heading_layout

// The pager's panels lie on each other; its arrows below them.
namespace pager_layout {
constexpr Place PAGER{{960.0f, 800.0f}, {540.0f, 900.0f}};
constexpr Place PANEL{{960.0f, 800.0f}, {0.0f, 0.0f}};
constexpr Place TEXT{{860.0f, 600.0f}, {0.0f, 0.0f}};
constexpr float TEXT_FONT = 48.0f;
constexpr Place PREV{{160.0f, 160.0f}, {-380.0f, -480.0f}};
constexpr Place NEXT{{160.0f, 160.0f}, {380.0f, -480.0f}};
} // namespace pager_layout

// The background, the game's name and the way into the arena.
void BuildHeading(engine::GameObject& canvas)
{
    using namespace heading_layout;
    using namespace widgets;
    Image("Background", canvas, BACKGROUND, Sprite("title_background")).raycastTarget = false;
    Label("Title", canvas, TITLE, "ZEPHON ARENA", TITLE_FONT);
    Label("Subtitle", canvas, SUBTITLE, "Prototype", SUBTITLE_FONT);

    auto& menu = canvas.AddComponent<TitleMenu>();
    menu.arenaScene = PROTOTYPE_ARENA_SCENE;
    Button(n::START_BUTTON, canvas, START, Sprite("button_start"), "START")
        .onClick.AddListener(menu, &TitleMenu::EnterArena);
}

// The how-to-play panels, one shown at a time, and the arrows that page through them.
void BuildPager(engine::GameObject& canvas)
{
    using namespace pager_layout;
    using namespace widgets;
    engine::GameObject& pager = Rect(n::PAGER, canvas, PAGER);
    auto& nav = pager.AddComponent<NavManager>();
    engine::GameObject& panels = Rect("Panels", pager, PANEL);
    for (std::size_t i = 0; i < HOW_TO_PLAY.size(); ++i) {
        auto& panel = Image("Page" + std::to_string(i), panels, PANEL, Sprite("panel_" + std::to_string(i)));
        panel.raycastTarget = false;
        Label("Text", panel.gameObject(), TEXT, HOW_TO_PLAY[i], TEXT_FONT);
        panel.gameObject().SetActive(i == 0);
        nav.panels.push_back(&panel.gameObject());
    }
    Button(n::PREV_BUTTON, pager, PREV, Sprite("arrow_left")).onClick.AddListener(nav, &NavManager::PrevPanel);
    Button(n::NEXT_BUTTON, pager, NEXT, Sprite("arrow_right")).onClick.AddListener(nav, &NavManager::NextPanel);
}
} // namespace

void BuildPrototypeTitle(engine::Engine&)
{
    engine::GameObject& canvas = widgets::Canvas(n::CANVAS);
    BuildHeading(canvas);
    BuildPager(canvas);
    widgets::PinToScreen(canvas);
}

} // namespace prototype
