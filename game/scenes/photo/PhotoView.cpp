// The photo scene's view.
#include "game/scenes/photo/PhotoView.h"

#include <locale>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace game {

namespace {

// Shows the player's chosen character when the component starts. Setup looks up the id held by
// UserManager in ContentManager's character and pose lists, then fills whichever widgets are set,
// upper-casing the character's name one char at a time. After that only the back button acts, by
// loading the menu scene.
std::string UpperCase(std::string text)
{
    const std::locale locale;
    for (char& c : text) c = std::toupper(c, locale);
    return text;
}

} // namespace

void PhotoView::Start() { Setup(); }

void PhotoView::Setup()
{
    const std::string& id = UserManager::Get().playerCharID;
    const ContentManager& content = ContentManager::Get();
    const auto entry = content.characterList.find(id);
    // An unknown id and a null entry end alike: both labels are blanked, and the icon and model
    // container stay untouched.
    if (entry == content.characterList.end() || !entry->second) {
        if (charNameLabel) charNameLabel->text.clear();
        if (poseNameLabel) poseNameLabel->text.clear();
        return;
    }
    const Character_SO& character = *entry->second;
    if (charNameLabel) charNameLabel->text = UpperCase(character.charName);

    const auto poses = content.characterPoseList.find(id);
    // Null when the id has no pose list or an empty one, which then blanks the pose's name and
    // icon.
    const CharacterPose_SO* pose = (poses != content.characterPoseList.end() && !poses->second.empty()) ? poses->second.front() : nullptr;
    if (poseNameLabel) poseNameLabel->text = pose ? pose->charPoseName : std::string();
    if (poseIcon) poseIcon->sprite = pose ? pose->charPoseIcon : nullptr;

    if (modelContainer && character.menuModel) {
        engine::GameObject& model = engine::Object::Instantiate(*character.menuModel, &modelContainer->gameObject());
        model.SetName(id);
    }
}

void PhotoView::ReturnMenu_Click() { engine::SceneManager::LoadScene(CommonData::SceneSetup::MAIN_MENU_SCENE); }

void PhotoView::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(charNameLabel);
    map.Remap(poseNameLabel);
    map.Remap(poseIcon);
    map.Remap(modelContainer);
}

} // namespace game
