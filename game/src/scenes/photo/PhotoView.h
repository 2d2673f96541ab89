// The photo scene's root view: the character chosen in the menu, shown in the pose chosen on
// the pose carousel (its first pose when none was chosen for it) with its name, the pose's icon
// and name and the pose's model; a shutter that saves the picture in the player's data folder,
// and the way back to the menu.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

class CharacterPose_SO;
class ToastUI;

class PhotoView final : public engine::ComponentBase<PhotoView> {
public:
    // Where photos are kept, under the player's data folder.
    static constexpr const char* PHOTO_FOLDER = "photos";
    static constexpr const char* SAVED_MESSAGE = "Photo saved";
    static constexpr const char* FAILED_MESSAGE = "The photo could not be saved";

    engine::ui::Label* charNameLabel = nullptr;
    engine::ui::Label* poseNameLabel = nullptr;
    engine::ui::Image* poseIcon = nullptr;
    engine::Transform* modelContainer = nullptr;
    engine::GameObject* controls = nullptr; // hidden while the picture is taken
    ToastUI* confirmation = nullptr;
    engine::AudioSource* shutterSound = nullptr;

    // Fills the view from the player state's chosen character and pose; with none, names nobody.
    void Setup();
    // Bound to the shutter: saves the next frame, without the controls, as a PNG.
    void TakePhoto_Click();
    // Bound to the back button.
    void ReturnMenu_Click();

    // The file the next photo of that character and pose goes to: a new name in folder.
    static std::filesystem::path NextPhotoFile(const std::filesystem::path& folder, const std::string& _poseID);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void PhotoTaken(const std::optional<std::string>& error, const std::filesystem::path& file);

    std::string poseID_;
    bool taking_ = false;
};

} // namespace game
