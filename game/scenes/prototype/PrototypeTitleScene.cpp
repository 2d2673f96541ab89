// The title screen's objects. Every pager panel but the first starts hidden, so that the pager
// shows one at a time.
#include "game/scenes/prototype/PrototypeTitleScene.h"

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "game/prototype/NavManager.h"
#include "game/prototype/TitleMenu.h"
#include "game/scenes/prototype/PrototypeBuildProfile.h"
#include "game/scenes/prototype/PrototypeWidgets.h"

namespace prototype {
namespace {
// Each entry becomes one page, and its index also picks the sprite, from panel_0 to panel_2. A
// fourth line needs the array size raised and a sprite named panel_3.
constexpr std::array<const char*, 3> HOW_TO_PLAY{
    "Hold one of three moves each round: melee, quickshot or ranged",
    "Melee beats quickshot, quickshot beats ranged, ranged beats melee",
    "Each lost round costs a health point: the first side out of four loses",
};
} // namespace

void BuildPrototypeTitle(engine::Engine&)
{
    using namespace widgets;
    engine::GameObject& canvas = Canvas("Canvas");
    // Positions on the canvas count from its corner, so {540, 960} is the middle of the 1080 by
    // 1920 layout. The picture spans the whole canvas and so gives up raycasts, leaving taps to
    // the buttons.
    Image("Background", canvas, {1080.0f, 1920.0f}, {540.0f, 960.0f}, Sprite("title_background")).raycastTarget = false;
    Label("Title", canvas, {900.0f, 200.0f}, {540.0f, 1600.0f}, "ZEPHON ARENA", 96.0f);
    Label("Subtitle", canvas, {900.0f, 100.0f}, {540.0f, 1460.0f}, "Prototype", 56.0f);

    auto& menu = canvas.AddComponent<TitleMenu>();
    // The build profile registers the arena under this same constant, so the name held by the menu
    // and the registered one stay equal.
    menu.arenaScene = PROTOTYPE_ARENA_SCENE;
    Button("StartButton", canvas, {480.0f, 160.0f}, {540.0f, 300.0f}, Sprite("button_start"), "START")
        .onClick.AddListener(menu, &TitleMenu::EnterArena);

    engine::GameObject& pager = Rect("Pager", canvas, {960.0f, 800.0f}, {540.0f, 900.0f});
    auto& nav = pager.AddComponent<NavManager>();
    engine::GameObject& panels = Rect("Panels", pager, {960.0f, 800.0f}, {0.0f, 0.0f});
    for (std::size_t i = 0; i < HOW_TO_PLAY.size(); ++i) {
        auto& panel = Image("Page" + std::to_string(i), panels, {960.0f, 800.0f}, {0.0f, 0.0f}, Sprite("panel_" + std::to_string(i)));
        panel.raycastTarget = false;
        Label("Text", panel.gameObject(), {860.0f, 600.0f}, {0.0f, 0.0f}, HOW_TO_PLAY[i], 48.0f);
        panel.gameObject().SetActive(i == 0);
        // The pager gets the pages in reading order, the same order in which the loop creates
        // them.
        nav.panels.push_back(&panel.gameObject());
    }
    // The arrows hang under the pages: a page reaches 400 below the pager's centre, and a 160 high
    // button centred at -480 has its top edge at -400.
    Button("PrevButton", pager, {160.0f, 160.0f}, {-380.0f, -480.0f}, Sprite("arrow_left"))
        .onClick.AddListener(nav, &NavManager::PrevPanel);
    Button("NextButton", pager, {160.0f, 160.0f}, {380.0f, -480.0f}, Sprite("arrow_right"))
        .onClick.AddListener(nav, &NavManager::NextPanel);
    PinToScreen(canvas);
}

} // namespace prototype
