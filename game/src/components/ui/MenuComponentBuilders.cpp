#include "game/components/ui/MenuComponentBuilders.h"

#include "engine/resources/AssetStore.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/common/CommonData.h"
#include "game/components/ui/BundleContentsUI.h"
#include "game/components/ui/ShowcaseIdle.h"
#include "game/scenes/TypeScale.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
namespace n = menu_component_names;

GameObject& Node(const std::string& name, GameObject& parent, Vector2 size)
{
    GameObject& object = GameObject::Create(name, &parent);
    object.AddComponent<ui::RectTransform>(size);
    return object;
}

// The strip both carousels share: a scroll view over a content row whose left edge meets the
// visible area's left edge at local x 0.
struct Strip {
    GameObject* root = nullptr;
    ui::ScrollRect* scroll = nullptr;
    ui::RectTransform* viewport = nullptr;
    ui::RectTransform* content = nullptr;
};

Strip BuildStrip(const std::string& name, GameObject& parent, Vector2 visibleSize, Vector2 buttonSize, float spacing)
{
    Strip strip;
    strip.root = &Node(name, parent, visibleSize);
    GameObject& viewport = Node(n::VIEWPORT, *strip.root, visibleSize);
    strip.viewport = viewport.GetComponent<ui::RectTransform>();
    strip.viewport->SetPivot({0.0f, 0.5f});
    viewport.transform().SetLocalPosition({-0.5f * visibleSize.x, 0.0f, 0.0f});

    GameObject& content = Node(n::CONTENT, viewport, {0.0f, buttonSize.y});
    strip.content = content.GetComponent<ui::RectTransform>();
    strip.content->SetPivot({0.0f, 0.5f});
    content.AddComponent<ui::HorizontalLayoutGroup>().spacing = spacing;

    strip.scroll = &strip.root->AddComponent<ui::ScrollRect>();
    strip.scroll->content = strip.content;
    strip.scroll->viewport = strip.viewport;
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

// A label that lets taps through, centred at pos on its parent.
ui::Label& CaptionNode(const std::string& name, GameObject& parent, Vector2 size, Vector2 pos, float fontSize)
{
    ui::Label& label = LabelNode(name, parent, size);
    label.raycastTarget = false;
    label.alignment = ui::TextAlignment::Center;
    label.fontSize = fontSize;
    label.transform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return label;
}

// An image that lets taps through, centred at pos on its parent.
ui::Image& PictureNode(const std::string& name, GameObject& parent, Vector2 size, Vector2 pos)
{
    auto& image = Node(name, parent, size).AddComponent<ui::Image>();
    image.raycastTarget = false;
    image.transform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return image;
}

// The character's purchase panel: a button per way to buy, one shown at a time.
namespace purchase_layout {
constexpr Vector2 PANEL{600.0f, 140.0f};
constexpr Vector2 BUTTON{400.0f, 120.0f};
// The game's button face, darkened so that a price in its currency's colour reads on it; the
// marker for a character not yet on sale greyed.
constexpr engine::Color BUTTON_COLOR{0.42f, 0.42f, 0.55f, 1.0f};
constexpr engine::Color COMING_SOON_COLOR{0.45f, 0.45f, 0.45f, 1.0f};
constexpr float PRICE_FONT = type_scale::BODY;
constexpr float COMING_SOON_FONT = type_scale::BODY;
// The currency's symbol before the price, the pair centred on the button.
constexpr Vector2 SYMBOL{64.0f, 64.0f};
constexpr float SYMBOL_X = -90.0f;
constexpr float PRICE_X = 40.0f;
} // namespace purchase_layout

// A shop's card per slot: the item's name, picture and value, and its buy button with the
// price in the item's currency.
namespace shop_layout {
// Narrow enough that the screen's side arrows stay clear of the outer cards.
constexpr Vector2 SLOT{280.0f, 420.0f};
constexpr float GAP = 16.0f;
constexpr engine::Color CARD_COLOR{0.14f, 0.17f, 0.3f, 0.95f}; // a dark card under the white name
constexpr float TEXT_MARGIN = 20.0f; // across the card
constexpr float NAME_HEIGHT = 60.0f;
constexpr float NAME_Y = 175.0f;
constexpr float NAME_FONT = type_scale::SMALL;
constexpr float VALUE_HEIGHT = 56.0f;
constexpr float VALUE_Y = -85.0f;
constexpr float VALUE_FONT = type_scale::BODY;
// What a bundle gives beyond its value, over the foot of the icon.
constexpr float CONTENTS_HEIGHT = 36.0f;
constexpr float CONTENTS_Y = -38.0f;
constexpr float CONTENTS_FONT = type_scale::SMALL;
constexpr Vector2 ICON{200.0f, 200.0f};
constexpr Vector2 ICON_POS{0.0f, 40.0f};
constexpr Vector2 BUY{240.0f, 80.0f};
constexpr float BUY_Y = -160.0f;
constexpr engine::Color BUY_COLOR = purchase_layout::BUTTON_COLOR;
constexpr Vector2 CURRENCY{60.0f, 60.0f};
constexpr Vector2 CURRENCY_POS{-85.0f, 0.0f};
constexpr Vector2 PRICE{170.0f, 60.0f};
constexpr Vector2 PRICE_POS{25.0f, 0.0f};
constexpr float PRICE_FONT = type_scale::DETAIL;
} // namespace shop_layout

// The face every button of the game has.
const engine::Sprite* ButtonFace() { return engine::Resources::LoadSprite("ui/button"); }

// One of the purchase panel's buttons, hidden until the card shows that way to buy; a tappable
// one buys the character.
GameObject& PurchaseButton(GameObject& root, PurchaseCharacterUI& panel, const std::string& name, bool tappable)
{
    using namespace purchase_layout;
    GameObject& object = Node(name, root, BUTTON);
    auto& image = object.AddComponent<ui::Image>();
    image.sprite = ButtonFace();
    image.color = BUTTON_COLOR;
    if (tappable) {
        auto& tap = object.AddComponent<ui::Button>();
        tap.targetGraphic = &image;
        tap.onClick.AddListener(panel, &PurchaseCharacterUI::BuyWithCurrencyButton_Click);
    }
    object.SetActive(false);
    return object;
}

ui::Label& Price(GameObject& button)
{
    using namespace purchase_layout;
    return CaptionNode("Price", button, BUTTON, {0.0f, 0.0f}, PRICE_FONT);
}

// The price after the currency's symbol.
ui::Label& PricedIn(GameObject& button, const engine::Sprite* symbol)
{
    using namespace purchase_layout;
    PictureNode("Currency", button, SYMBOL, {SYMBOL_X, 0.0f}).sprite = symbol;
    ui::Label& label = Price(button);
    label.transform().SetLocalPosition({PRICE_X, 0.0f, 0.0f});
    label.GetComponent<ui::RectTransform>()->SetWidth(BUTTON.x - SYMBOL.x - 2.0f * PRICE_X);
    return label;
}

// A slot's buy button: its face, the currency's symbol and the price.
void BuildSlotBuyButton(GameObject& slotObject, ShopItemUI& slot)
{
    using namespace shop_layout;
    GameObject& buy = Node(n::SHOP_BUY, slotObject, BUY);
    buy.transform().SetLocalPosition({0.0f, BUY_Y, 0.0f});
    auto& face = buy.AddComponent<ui::Image>();
    face.sprite = ButtonFace();
    face.color = BUY_COLOR;
    auto& tap = buy.AddComponent<ui::Button>();
    tap.targetGraphic = &face;
    tap.onClick.AddListener(slot, &ShopItemUI::BuyButton_Click);
    slot.buyButtonIcon = &PictureNode("Currency", buy, CURRENCY, CURRENCY_POS);
    // An empty slot shows no blank currency square; an entry's price shows it again.
    slot.buyButtonIcon->gameObject().SetActive(false);
    slot.buyButtonLabel = &CaptionNode("Price", buy, PRICE, PRICE_POS, PRICE_FONT);
}

// A shop's card, hidden until the menu puts a catalog entry in it: an empty slot is no card at
// all.
ShopItemUI& BuildShopSlot(GameObject& root, int index, const engine::Sprite* coinSprite, const engine::Sprite* gemSprite)
{
    using namespace shop_layout;
    GameObject& slotObject = Node("Slot" + std::to_string(index), root, SLOT);
    auto& card = slotObject.AddComponent<ui::Image>();
    card.raycastTarget = false;
    card.color = CARD_COLOR;
    auto& slot = slotObject.AddComponent<ShopItemUI>();
    slot.coinSprite = coinSprite;
    slot.gemSprite = gemSprite;
    slot.itemNameTxt = &CaptionNode("Name", slotObject, {SLOT.x - TEXT_MARGIN, NAME_HEIGHT}, {0.0f, NAME_Y}, NAME_FONT);
    slot.itemValueTxt = &CaptionNode("Value", slotObject, {SLOT.x - TEXT_MARGIN, VALUE_HEIGHT}, {0.0f, VALUE_Y}, VALUE_FONT);
    slot.icon = &PictureNode("Icon", slotObject, ICON, ICON_POS);
    auto& contents = slotObject.AddComponent<BundleContentsUI>();
    contents.slot = &slot;
    contents.label = &CaptionNode("Contents", slotObject, {SLOT.x - TEXT_MARGIN, CONTENTS_HEIGHT}, {0.0f, CONTENTS_Y}, CONTENTS_FONT);
    BuildSlotBuyButton(slotObject, slot);
    slotObject.SetActive(false);
    return slot;
}

// A carousel bar on its strip, following the strip's scroll position.
template <class Bar, class Button>
Bar& CarouselOn(const Strip& strip)
{
    auto& bar = strip.root->AddComponent<Bar>();
    bar.scrollRect = strip.scroll;
    bar.container = strip.viewport;
    bar.objContainer = strip.content;
    // The move is the shared carousel's, so the listener is bound to that part of the bar.
    strip.scroll->onValueChanged.template AddListener<CarouselBar<Bar, Button>>(bar, &Bar::CharacterSelectMove);
    return bar;
}

// A carousel as both bars have it: the bar on its strip, and the template button it copies, whose
// face is an image and whose tap, drawn by that face, selects through its carousel button.
template <class Bar, class ButtonUI>
struct Carousel {
    Bar& bar;
    GameObject& button;
    ui::Image& face;
    ButtonUI& buttonUI;
};

template <class Bar, class ButtonUI>
Carousel<Bar, ButtonUI> BuildCarousel(const std::string& name, GameObject& parent, Vector2 visibleSize,
    Vector2 buttonSize, float spacing)
{
    Strip strip = BuildStrip(name, parent, visibleSize, buttonSize, spacing);
    auto& bar = CarouselOn<Bar, ButtonUI>(strip);

    GameObject& button = TemplateNode(*strip.root, buttonSize);
    auto& face = button.AddComponent<ui::Image>();
    auto& buttonUI = button.AddComponent<ButtonUI>();
    auto& tap = button.AddComponent<ui::Button>();
    tap.targetGraphic = &face;
    tap.onClick.AddListener(buttonUI, &ButtonUI::SelectClick);
    return {bar, button, face, buttonUI};
}

} // namespace

CharSelectBarUI& BuildCharSelectBar(GameObject& parent, Vector2 visibleSize, Vector2 buttonSize, float spacing)
{
    auto carousel = BuildCarousel<CharSelectBarUI, CharButtonUI>(n::CHAR_SELECT_BAR, parent, visibleSize, buttonSize,
        spacing);
    carousel.buttonUI.icon = &carousel.face;
    carousel.bar.charButtonUI = &carousel.buttonUI;
    return carousel.bar;
}

CharPoseSelectBarUI& BuildCharPoseSelectBar(GameObject& parent, Vector2 visibleSize, Vector2 buttonSize, float spacing,
    std::vector<const engine::Sprite*> backgrounds)
{
    auto carousel = BuildCarousel<CharPoseSelectBarUI, CharPoseButtonUI>(n::CHAR_POSE_SELECT_BAR, parent, visibleSize,
        buttonSize, spacing);
    GameObject& button = carousel.button;
    auto& poseButton = carousel.buttonUI;
    poseButton.background = &carousel.face;
    poseButton.backgroundList = std::move(backgrounds);
    // The picture in the upper part, the name below it with room for two lines.
    auto& icon = Node("Icon", button, {buttonSize.x * 0.8f, buttonSize.y * 0.6f}).AddComponent<ui::Image>();
    icon.raycastTarget = false;
    icon.transform().SetLocalPosition({0.0f, buttonSize.y * 0.11f, 0.0f});
    poseButton.poseIcon = &icon;
    auto& name = LabelNode("Name", button, {buttonSize.x * 0.95f, buttonSize.y * 0.32f});
    name.raycastTarget = false;
    name.alignment = ui::TextAlignment::Center;
    name.fontSize = type_scale::SMALL;
    name.transform().SetLocalPosition({0.0f, -buttonSize.y * 0.33f, 0.0f});
    poseButton.poseNameText = &name;
    carousel.bar.charPoseButtonUI = &poseButton;
    return carousel.bar;
}

ModelContainerUI& BuildModelShowcase(GameObject& parent)
{
    GameObject& root = GameObject::Create(n::MODEL_SHOWCASE, &parent);
    auto& showcase = root.AddComponent<ModelContainerUI>();
    GameObject& models = GameObject::Create(n::MODELS, &root);
    models.AddComponent<ShowcaseIdle>();
    showcase.modelContainer = &models.transform();
    return showcase;
}

PurchaseCharacterUI& BuildPurchaseCharacterPanel(GameObject& parent, const engine::Sprite* coinSprite,
    const engine::Sprite* gemSprite)
{
    using namespace purchase_layout;
    GameObject& root = Node(n::PURCHASE_PANEL, parent, PANEL);
    auto& panel = root.AddComponent<PurchaseCharacterUI>();
    panel.buyWithCoinButton = &PurchaseButton(root, panel, n::BUY_WITH_COIN, true);
    panel.buyWithCoinText = &PricedIn(*panel.buyWithCoinButton, coinSprite);
    // Each price in its currency's colour, the colour of the symbol before it.
    const auto& colors = CommonData::CharacterSetup::itemColor();
    panel.buyWithCoinText->color = colors.at(CommonData::BackendSetup::COIN);
    panel.buyWithGemButton = &PurchaseButton(root, panel, n::BUY_WITH_GEM, true);
    panel.buyWithGemText = &PricedIn(*panel.buyWithGemButton, gemSprite);
    panel.buyWithGemText->color = colors.at(CommonData::BackendSetup::GEM);
    panel.buyForFreeButton = &PurchaseButton(root, panel, n::BUY_FOR_FREE, true);
    Price(*panel.buyForFreeButton).text = "FREE";
    panel.comingSoonButton = &PurchaseButton(root, panel, "ComingSoon", false);
    // The marker says what it is rather than showing a blank face.
    CaptionNode("Text", *panel.comingSoonButton, BUTTON, {0.0f, 0.0f}, COMING_SOON_FONT).text = "COMING SOON";
    panel.comingSoonButton->GetComponent<ui::Image>()->color = COMING_SOON_COLOR;
    return panel;
}

ShopMenuUI& BuildShopMenu(GameObject& parent, const std::string& name, int slotCount, const engine::Sprite* coinSprite,
    const engine::Sprite* gemSprite, std::vector<const Item_SO*> items)
{
    using namespace shop_layout;
    const int slots = slotCount < 0 ? 0 : slotCount;
    GameObject& root = Node(name, parent, {slots * SLOT.x + (slots > 1 ? (slots - 1) * GAP : 0.0f), SLOT.y});
    auto& menu = root.AddComponent<ShopMenuUI>();
    menu.shopDataItems = std::move(items);
    auto& row = root.AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = GAP;
    for (int i = 0; i < slots; ++i) menu.shopItems.push_back(&BuildShopSlot(root, i, coinSprite, gemSprite));
    return menu;
}

} // namespace game
