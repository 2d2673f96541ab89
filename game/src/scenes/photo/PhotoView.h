// The photo scene's root view: the character chosen in the menu, shown in the pose chosen on
// the pose carousel (its first pose when none was chosen for it) with its name, the pose's icon
// and name and the pose's model; arrows that change the pose; a shutter that saves the picture
// (the scene without the interface) in the player's data folder, flashes and shows the photo's
// thumbnail with where it went; and the way back to the menu.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

class CharacterPose_SO;
class ShutterFlash;
class ToastUI;

class PhotoView final : public engine::ComponentBase<PhotoView> {
public:
    // Where photos are kept, under the player's data folder.
    static constexpr const char* PHOTO_FOLDER = "photos";
    static constexpr const char* SAVED_MESSAGE = "Photo saved";
    static constexpr const char* FAILED_MESSAGE = "The photo could not be saved";
    static constexpr const char* SAVED_TO = "Saved to ";
    // The thumbnail's width against its height, at most and at least, whatever the screen.
    static constexpr float MIN_THUMBNAIL_SHAPE = 0.4f;
    static constexpr float MAX_THUMBNAIL_SHAPE = 2.0f;

    engine::ui::Label* charNameLabel = nullptr;
    engine::ui::Label* poseNameLabel = nullptr;
    engine::ui::Image* poseIcon = nullptr;
    engine::Transform* modelContainer = nullptr;
    engine::GameObject* controls = nullptr;  // the shutter, the way back, the pose's arrows
    engine::GameObject* interfaceRoot = nullptr; // all that is drawn over the scene, hidden while the picture is taken
    ToastUI* confirmation = nullptr;
    engine::AudioSource* shutterSound = nullptr;
    ShutterFlash* flash = nullptr;
    ToastUI* lastPhoto = nullptr; // the photo just taken, small, with where it was saved

    // Fills the view from the player state's chosen character and pose; with none, names nobody.
    void Setup();
    // Bound to the shutter: saves the next frame, without the controls, as a PNG.
    void TakePhoto_Click();
    // Bound to the back button.
    void ReturnMenu_Click();
    // Bound to the arrows beside the pose's name: the character's previous or next pose, round.
    void ChangePose_Click(int _step);
    const std::string& poseID() const { return poseID_; }

    // The file the next photo of that character and pose goes to: a new name in folder.
    static std::filesystem::path NextPhotoFile(const std::filesystem::path& folder, const std::string& _poseID);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void PhotoTaken(const std::optional<std::string>& error, const std::filesystem::path& file);
    // Shows that pose of the character: its name, icon and model.
    void ShowPose(const CharacterPose_SO* pose);
    // The last photo's thumbnail, in the shape of the screen it was taken of.
    void ShowLastPhoto(const std::filesystem::path& file);

    std::string charID_;
    std::string poseID_;
    bool taking_ = false;
    engine::Sprite photoSprite_; // the thumbnail's picture: the saved file
};

} // namespace game
