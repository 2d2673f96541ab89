/*
 * Assembles the menu's object trees in code: the two carousels, the model showcase, the purchase
 * panel and the shop row. Each public builder creates a root under the given parent, adds the
 * component that runs it, fills that component's pointers with the child objects it makes, and
 * returns the component by reference. Taps are bound here as well, from a Button to a method of
 * the component concerned. The carousels are built empty, with a hidden template that their own
 * Setup later copies into the content row. The small helpers at the top supply the nodes that the
 * builders share.
 */
#include "game/components/ui/MenuComponentBuilders.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
namespace n = menu_component_names;

// Creates a child that already has a RectTransform, so callers may fetch that component and use it
// without a null check.
GameObject& Node(const std::string& name, GameObject& parent, Vector2 size)
{
    GameObject& object = GameObject::Create(name, &parent);
    object.AddComponent<ui::RectTransform>(size);
    return object;
}

// The strip both carousels share: a scroll view over a content row whose left edge meets the
// visible area's left edge at local x 0.
struct Strip {
    // These pointers only borrow objects from the tree under root. The builders pass viewport on
    // as the bar's container and content as its objContainer.
    GameObject* root = nullptr;
    ui::ScrollRect* scroll = nullptr;
    ui::RectTransform* viewport = nullptr;
    ui::RectTransform* content = nullptr;
};

// Nests content in viewport and viewport in root. The bar component is added to root afterwards by
// the caller, which also connects the scroll callback.
Strip BuildStrip(const std::string& name, GameObject& parent, Vector2 visibleSize, Vector2 buttonSize, float spacing)
{
    Strip strip;
    strip.root = &Node(name, parent, visibleSize);
    GameObject& viewport = Node(n::VIEWPORT, *strip.root, visibleSize);
    strip.viewport = viewport.GetComponent<ui::RectTransform>();
    strip.viewport->pivot = {0.0f, 0.5f};
    // The pivot now lies on the viewport's left edge, so the viewport moves left by half its width
    // to cover the root: a width of 800 gives x -400.
    viewport.transform().SetLocalPosition({-0.5f * visibleSize.x, 0.0f, 0.0f});

    // The width starts at 0 because the number of buttons is not known yet; the bar's Setup fills
    // the row and lays it out. With the pivot on the left edge, a change of width leaves that edge
    // where it is.
    GameObject& content = Node(n::CONTENT, viewport, {0.0f, buttonSize.y});
    strip.content = content.GetComponent<ui::RectTransform>();
    strip.content->pivot = {0.0f, 0.5f};
    content.AddComponent<ui::HorizontalLayoutGroup>().spacing = spacing;

    strip.scroll = &strip.root->AddComponent<ui::ScrollRect>();
    strip.scroll->content = strip.content;
    strip.scroll->viewport = strip.viewport;
    // The row is one button high, so only sideways scrolling is wanted.
    strip.scroll->vertical = false;
    return strip;
}

// A template under the bar, hidden so that it is never shown or tapped itself.
GameObject& TemplateNode(GameObject& bar, Vector2 buttonSize)
{
    GameObject& object = Node("ButtonTemplate", bar, buttonSize);
    object.SetActive(false);
    return object;
}

ui::Label& LabelNode(const std::string& name, GameObject& parent, Vector2 size)
{
    return Node(name, parent, size).AddComponent<ui::Label>();
}

} // namespace

// Builds the strip, hands its parts to a new CharSelectBarUI and adds the template button. The row
// stays empty until Setup is called on the returned bar.
CharSelectBarUI& BuildCharSelectBar(GameObject& parent, Vector2 visibleSize, Vector2 buttonSize, float spacing)
{
    Strip strip = BuildStrip(n::CHAR_SELECT_BAR, parent, visibleSize, buttonSize, spacing);
    auto& bar = strip.root->AddComponent<CharSelectBarUI>();
    bar.scrollRect = strip.scroll;
    bar.container = strip.viewport;
    bar.objContainer = strip.content;
    // The move is the shared carousel's, so the listener is bound to that part of the bar.
    strip.scroll->onValueChanged.AddListener<CarouselBar<CharSelectBarUI, CharButtonUI>>(
        bar, &CharSelectBarUI::CharacterSelectMove);

    // The template hangs under the root, not in the content row, so the layout group gives it no
    // place among the real buttons.
    GameObject& button = TemplateNode(*strip.root, buttonSize);
    auto& image = button.AddComponent<ui::Image>();
    auto& charButton = button.AddComponent<CharButtonUI>();
    charButton.icon = &image;
    auto& tap = button.AddComponent<ui::Button>();
    tap.targetGraphic = &image;
    // Taps use the same SelectClick that the bar calls for drags and steps, so all three select in
    // one way.
    tap.onClick.AddListener(charButton, &CharButtonUI::SelectClick);
    bar.charButtonUI = &charButton;
    return bar;
}

// Differs from the character bar in its template, which has a background, a picture and a name.
// The background list is taken by value and moved into the template button, so it must not be read
// here after that.
CharPoseSelectBarUI& BuildCharPoseSelectBar(GameObject& parent, Vector2 visibleSize, Vector2 buttonSize, float spacing,
    std::vector<const engine::Sprite*> backgrounds)
{
    Strip strip = BuildStrip(n::CHAR_POSE_SELECT_BAR, parent, visibleSize, buttonSize, spacing);
    auto& bar = strip.root->AddComponent<CharPoseSelectBarUI>();
    bar.scrollRect = strip.scroll;
    bar.container = strip.viewport;
    bar.objContainer = strip.content;
    strip.scroll->onValueChanged.AddListener<CarouselBar<CharPoseSelectBarUI, CharPoseButtonUI>>(
        bar, &CharPoseSelectBarUI::CharacterSelectMove);

    GameObject& button = TemplateNode(*strip.root, buttonSize);
    auto& background = button.AddComponent<ui::Image>();
    auto& poseButton = button.AddComponent<CharPoseButtonUI>();
    poseButton.background = &background;
    poseButton.backgroundList = std::move(backgrounds);
    // The picture in the upper part, the name below it with room for two lines.
    auto& icon = Node("Icon", button, {buttonSize.x * 0.8f, buttonSize.y * 0.6f}).AddComponent<ui::Image>();
    // Picture and name ignore raycasts, so a tap on them is left to the background, the button's
    // target graphic.
    icon.raycastTarget = false;
    icon.transform().SetLocalPosition({0.0f, buttonSize.y * 0.11f, 0.0f});
    poseButton.poseIcon = &icon;
    auto& name = LabelNode("Name", button, {buttonSize.x * 0.95f, buttonSize.y * 0.32f});
    name.raycastTarget = false;
    name.alignment = ui::TextAlignment::Center;
    // On a button 300 high the label is 96 high and the font size 39, so two lines need 78 before
    // any line spacing.
    name.fontSize = buttonSize.y * 0.13f;
    name.transform().SetLocalPosition({0.0f, -buttonSize.y * 0.33f, 0.0f});
    poseButton.poseNameText = &name;
    auto& tap = button.AddComponent<ui::Button>();
    tap.targetGraphic = &background;
    tap.onClick.AddListener(poseButton, &CharPoseButtonUI::SelectClick);
    bar.charPoseButtonUI = &poseButton;
    return bar;
}

// Uses GameObject::Create instead of Node, so neither object gets a RectTransform. The models get
// a child transform of their own, apart from the object that carries the component.
ModelContainerUI& BuildModelShowcase(GameObject& parent)
{
    GameObject& root = GameObject::Create(n::MODEL_SHOWCASE, &parent);
    auto& showcase = root.AddComponent<ModelContainerUI>();
    showcase.modelContainer = &GameObject::Create(n::MODELS, &root).transform();
    return showcase;
}

// Makes four faces for one panel: coin, gem, free and coming soon. None is given a position or a
// layout group, so they share one spot and would cover each other if shown together; all of them
// start hidden.
PurchaseCharacterUI& BuildPurchaseCharacterPanel(GameObject& parent, const engine::Sprite* coinSprite,
    const engine::Sprite* gemSprite)
{
    constexpr Vector2 kPanel{600.0f, 140.0f};
    constexpr Vector2 kButton{400.0f, 120.0f};
    GameObject& root = Node(n::PURCHASE_PANEL, parent, kPanel);
    auto& panel = root.AddComponent<PurchaseCharacterUI>();

    auto button = [&](const std::string& name, bool tappable) -> GameObject& {
        GameObject& object = Node(name, root, kButton);
        auto& image = object.AddComponent<ui::Image>();
        image.color = {0.16f, 0.45f, 0.85f, 1.0f}; // white labels read on it
        if (tappable) {
            // Coin, gem and free share one handler, and the binding passes nothing that tells them
            // apart. The coming soon face gets no Button and so no click handler.
            auto& tap = object.AddComponent<ui::Button>();
            tap.targetGraphic = &image;
            tap.onClick.AddListener(panel, &PurchaseCharacterUI::BuyWithCurrencyButton_Click);
        }
        object.SetActive(false);
        return object;
    };
    // Makes a label as large as the button, which centres its text on the whole face. It ignores
    // raycasts so that the tap is left to the image below.
    auto price = [&](GameObject& on) -> ui::Label& {
        auto& label = LabelNode("Price", on, kButton);
        label.raycastTarget = false;
        label.alignment = ui::TextAlignment::Center;
        label.fontSize = 48.0f;
        return label;
    };
    // The currency's symbol before the price, the pair centred on the button.
    constexpr Vector2 kSymbol{64.0f, 64.0f};
    constexpr float kSymbolX = -90.0f;
    constexpr float kPriceX = 40.0f;
    auto pricedIn = [&](GameObject& on, const engine::Sprite* symbol) -> ui::Label& {
        auto& icon = Node("Currency", on, kSymbol).AddComponent<ui::Image>();
        icon.sprite = symbol;
        icon.raycastTarget = false;
        icon.transform().SetLocalPosition({kSymbolX, 0.0f, 0.0f});
        ui::Label& label = price(on);
        label.transform().SetLocalPosition({kPriceX, 0.0f, 0.0f});
        // Narrows the button-wide label that price() made, to leave room for the symbol: 400 - 64
        // - 2 * 40 = 256.
        label.GetComponent<ui::RectTransform>()->size.x = kButton.x - kSymbol.x - 2.0f * kPriceX;
        return label;
    };
    panel.buyWithCoinButton = &button(n::BUY_WITH_COIN, true);
    panel.buyWithCoinText = &pricedIn(*panel.buyWithCoinButton, coinSprite);
    panel.buyWithGemButton = &button(n::BUY_WITH_GEM, true);
    panel.buyWithGemText = &pricedIn(*panel.buyWithGemButton, gemSprite);
    panel.buyForFreeButton = &button(n::BUY_FOR_FREE, true);
    // Free needs no currency symbol, so this label comes straight from price() and stays centred.
    // Its text is set here, unlike the coin and gem labels, which are only handed to the panel.
    price(*panel.buyForFreeButton).text = "FREE";
    panel.comingSoonButton = &button("ComingSoon", false);
    // The marker says what it is rather than showing a blank face.
    auto& soon = LabelNode("Text", *panel.comingSoonButton, kButton);
    soon.raycastTarget = false;
    soon.alignment = ui::TextAlignment::Center;
    soon.fontSize = 44.0f;
    soon.text = "COMING SOON";
    // Replaces the blue that the button helper gave this face, so it does not look like the ones
    // that can be tapped.
    panel.comingSoonButton->GetComponent<ui::Image>()->color = {0.35f, 0.38f, 0.5f, 1.0f};
    return panel;
}

// Builds a fixed number of cards, independent of how many items are passed in; the items are only
// moved into the menu. The sprites are shared by all cards and stay borrowed pointers.
ShopMenuUI& BuildShopMenu(GameObject& parent, const std::string& name, int slotCount, const engine::Sprite* coinSprite,
    const engine::Sprite* gemSprite, std::vector<const Item_SO*> items)
{
    // Narrow enough that the screen's side arrows stay clear of the outer cards.
    constexpr Vector2 kSlot{280.0f, 420.0f};
    constexpr float kGap = 16.0f;
    // A negative count is treated as 0, which gives a row of width 0 and no cards.
    const int slots = slotCount < 0 ? 0 : slotCount;
    // Gaps lie only between cards: three slots give 3 * 280 + 2 * 16 = 872, one slot gives 280.
    GameObject& root = Node(name, parent, {slots * kSlot.x + (slots > 1 ? (slots - 1) * kGap : 0.0f), kSlot.y});
    auto& menu = root.AddComponent<ShopMenuUI>();
    menu.shopDataItems = std::move(items);
    auto& row = root.AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = kGap;

    for (int i = 0; i < slots; ++i) {
        GameObject& slotObject = Node("Slot" + std::to_string(i), root, kSlot);
        auto& card = slotObject.AddComponent<ui::Image>();
        card.raycastTarget = false;
        card.color = {0.14f, 0.17f, 0.3f, 0.95f}; // a dark card under the white name
        auto& slot = slotObject.AddComponent<ShopItemUI>();
        slot.coinSprite = coinSprite;
        slot.gemSprite = gemSprite;
        slot.itemNameTxt = &LabelNode("Name", slotObject, {kSlot.x - 20.0f, 60.0f});
        // Heights are measured from the middle of a card 420 high. The name covers 145 to 205, the
        // icon -60 to 140 and the buy button -200 to -120, with the value centred at -85 between
        // the last two.
        slot.itemNameTxt->transform().SetLocalPosition({0.0f, 175.0f, 0.0f});
        slot.itemNameTxt->alignment = ui::TextAlignment::Center;
        slot.itemNameTxt->fontSize = 32.0f;
        slot.itemValueTxt = &LabelNode("Value", slotObject, {kSlot.x - 20.0f, 56.0f});
        slot.itemValueTxt->transform().SetLocalPosition({0.0f, -85.0f, 0.0f});
        slot.itemValueTxt->alignment = ui::TextAlignment::Center;
        slot.itemValueTxt->fontSize = 44.0f;
        slot.icon = &Node("Icon", slotObject, {200.0f, 200.0f}).AddComponent<ui::Image>();
        slot.icon->transform().SetLocalPosition({0.0f, 40.0f, 0.0f});
        // The element type is spelled out because labels and images are different pointer types
        // and meet only in their Graphic base.
        for (ui::Graphic* g : std::initializer_list<ui::Graphic*>{slot.itemNameTxt, slot.itemValueTxt, slot.icon})
            g->raycastTarget = false;

        GameObject& buy = Node(n::SHOP_BUY, slotObject, {240.0f, 80.0f});
        buy.transform().SetLocalPosition({0.0f, -160.0f, 0.0f});
        auto& face = buy.AddComponent<ui::Image>();
        face.color = {0.16f, 0.62f, 0.3f, 1.0f};
        auto& tap = buy.AddComponent<ui::Button>();
        tap.targetGraphic = &face;
        // Bound to this card's own ShopItemUI, so the handler runs on the slot whose button was
        // tapped.
        tap.onClick.AddListener(slot, &ShopItemUI::BuyButton_Click);
        slot.buyButtonIcon = &Node("Currency", buy, {60.0f, 60.0f}).AddComponent<ui::Image>();
        slot.buyButtonIcon->raycastTarget = false;
        slot.buyButtonIcon->transform().SetLocalPosition({-85.0f, 0.0f, 0.0f});
        // An empty slot shows no blank currency square; an entry's price shows it again.
        slot.buyButtonIcon->gameObject().SetActive(false);
        slot.buyButtonLabel = &LabelNode("Price", buy, {170.0f, 60.0f});
        slot.buyButtonLabel->raycastTarget = false;
        slot.buyButtonLabel->alignment = ui::TextAlignment::Center;
        slot.buyButtonLabel->fontSize = 38.0f;
        // Symbol and price sit side by side within the button's 240: the symbol covers -115 to
        // -55, the label -60 to 110.
        slot.buyButtonLabel->transform().SetLocalPosition({25.0f, 0.0f, 0.0f});
        // Shown once the menu puts a catalog entry in it: an empty slot is no card at all.
        slotObject.SetActive(false);
        // Added in creation order, so shopItems[i] is the card named Slot followed by i.
        menu.shopItems.push_back(&slot);
    }
    return menu;
}

} // namespace game
