// The photo scene's view.
#include "scenes/photo/PhotoView.h"

#include <algorithm>
#include <chrono>
#include <locale>
#include <string>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/ui/RectTransform.h"
#include "game/common/CommonData.h"
#include "components/ui/ToastUI.h"
#include "scenes/photo/ShutterFlash.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace game {

namespace {

// The host's setting that names the player's data folder.
constexpr const char* DATA_DIR_SETTING = "host.data_dir";

std::string UpperCase(std::string text)
{
    // A default-constructed locale is a copy of the program's global one. The toupper that takes a
    // locale works on a plain char, so no cast to unsigned is needed.
    const std::locale locale;
    for (char& c : text) c = std::toupper(c, locale);
    return text;
}

// The chosen pose when it is one of the character's, else the character's first.
const CharacterPose_SO* ChosenPose(const std::vector<const CharacterPose_SO*>& poses, const std::string& chosen)
{
    // Null entries are skipped in the search, but the fallback is the first entry as it stands, so
    // the result can be null for a list that isn't empty.
    for (const CharacterPose_SO* pose : poses)
        if (pose && pose->charPoseID == chosen) return pose;
    return poses.empty() ? nullptr : poses.front();
}

} // namespace

void PhotoView::Start() { Setup(); }

// Shows the character and pose the user manager holds. An unknown character only blanks the two
// labels: charID_ and the model container are left as they were.
void PhotoView::Setup()
{
    const UserManager& user = UserManager::Get();
    const std::string& id = user.playerCharID;
    const ContentManager& content = ContentManager::Get();
    const auto entry = content.characterList.find(id);
    if (entry == content.characterList.end() || !entry->second) {
        if (charNameLabel) charNameLabel->text.clear();
        if (poseNameLabel) poseNameLabel->text.clear();
        return;
    }
    // Set before ShowPose, which looks the character up by charID_ and does nothing when it isn't
    // found.
    charID_ = id;
    const Character_SO& character = *entry->second;
    if (charNameLabel) charNameLabel->text = UpperCase(character.charName);

    const auto poses = content.characterPoseList.find(id);
    ShowPose(poses != content.characterPoseList.end() ? ChosenPose(poses->second, user.playerCharPoseID) : nullptr);
}

// A null pose is valid: it empties poseID_, the pose's name and its icon, and the character's menu
// model is shown.
void PhotoView::ShowPose(const CharacterPose_SO* pose)
{
    const ContentManager& content = ContentManager::Get();
    const auto entry = content.characterList.find(charID_);
    if (entry == content.characterList.end() || !entry->second) return;
    poseID_ = pose ? pose->charPoseID : std::string();
    if (poseNameLabel) poseNameLabel->text = pose ? pose->charPoseName : std::string();
    if (poseIcon) poseIcon->sprite = pose ? pose->charPoseIcon : nullptr;

    // The pose's own model holds the figure in the pose; the showcase model stands for a pose
    // that has none.
    const engine::GameObject* model = pose && pose->charPoseModel ? pose->charPoseModel : entry->second->menuModel;
    if (!modelContainer) return;
    // The model of the pose shown before goes at the end of the frame; the new one is found
    // under its own name at once, so the old one leaves its name first.
    for (const auto& child : modelContainer->gameObject().children()) {
        child->SetName(child->name() + "~");
        engine::Object::Destroy(*child);
    }
    if (model) {
        engine::GameObject& copy = engine::Object::Instantiate(*model, &modelContainer->gameObject());
        copy.SetName(charID_);
    }
}

void PhotoView::ChangePose_Click(int _step)
{
    // The pose stays put while a picture is pending, since the file's name already holds the
    // pose's id.
    if (taking_) return;
    const ContentManager& content = ContentManager::Get();
    const auto poses = content.characterPoseList.find(charID_);
    if (poses == content.characterPoseList.end() || poses->second.empty()) return;
    const auto& list = poses->second;
    const int count = static_cast<int>(list.size());
    // A shown pose that isn't in the list counts as the first, so the step is taken from index 0.
    int at = 0;
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)] && list[static_cast<std::size_t>(i)]->charPoseID == poseID_) at = i;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder. With 3 poses, a step of -1 from index 0 gives -1, then 2, the last pose.
    const int next = ((at + _step) % count + count) % count;
    ShowPose(list[static_cast<std::size_t>(next)]);
}

// Names the file after the pose, or "photo" without one, and the time in whole seconds. Photos of
// one pose within the same second are told apart by a number that starts at 2.
std::filesystem::path PhotoView::NextPhotoFile(const std::filesystem::path& folder, const std::string& _poseID)
{
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::string stem = fmt::format("{0}_{1:%Y%m%d-%H%M%S}", _poseID.empty() ? std::string("photo") : _poseID, now);
    std::filesystem::path file = folder / (stem + ".png");
    std::error_code ec;
    // With an error code, exists doesn't throw and returns false on failure, which ends the loop
    // with the current name.
    for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / fmt::format("{0}_{1}.png", stem, n);
    return file;
}

// Only starts the picture: the capture reports back later through PhotoTaken, which ends what is
// begun here. Every early return comes before taking_ is set and the interface is hidden, so a
// failure up to then leaves nothing to restore.
void PhotoView::TakePhoto_Click()
{
    if (taking_) return;
    const std::string dataDir = engine::Application::Setting(DATA_DIR_SETTING);
    if (dataDir.empty()) {
        engine::Debug::LogWarning("PhotoView: no data folder to keep photos in");
        if (confirmation) confirmation->Show(FAILED_MESSAGE);
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(dataDir) / PHOTO_FOLDER;
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Debug::LogWarning("PhotoView: " + folder.string() + " can't be made: " + ec.message());
        if (confirmation) confirmation->Show(FAILED_MESSAGE);
        return;
    }
    const std::filesystem::path file = NextPhotoFile(folder, poseID_);
    taking_ = true;
    if (shutterSound) shutterSound->Play();
    // The picture is of the scene, not of what is drawn over it.
    if (interfaceRoot) interfaceRoot->SetActive(false);
    else if (controls) controls->SetActive(false);
    // The callback holds a handle instead of this, because the view may be gone by the time the
    // capture reports; the result is then dropped.
    const engine::Handle<PhotoView> self(this);
    gameObject().engine()->frameCapture().Request(file, [self, file](std::optional<std::string> error) {
        if (PhotoView* view = self.Get()) view->PhotoTaken(error, file);
    });
}

// Runs for success and failure alike, so the buttons work again either way. The interface comes
// back before any message, because the confirmation, the flash's veil and the last photo all lie
// under the canvas that was hidden.
void PhotoView::PhotoTaken(const std::optional<std::string>& error, const std::filesystem::path& file)
{
    taking_ = false;
    if (interfaceRoot) interfaceRoot->SetActive(true);
    else if (controls) controls->SetActive(true);
    if (error) {
        engine::Debug::LogWarning("PhotoView: " + *error);
        if (confirmation) confirmation->Show(FAILED_MESSAGE);
        return;
    }
    engine::Debug::Log("Photo saved: " + file.string());
    // The flash waits until the picture is taken, so its white veil can't be in the photo.
    if (flash) flash->Flash();
    if (confirmation) confirmation->Show(SAVED_MESSAGE, poseIcon ? poseIcon->sprite : nullptr);
    ShowLastPhoto(file);
}

void PhotoView::ShowLastPhoto(const std::filesystem::path& file)
{
    if (!lastPhoto) return;
    // The toast gets a pointer to this sprite, so it is a member that outlives the call; each new
    // photo overwrites it.
    photoSprite_ = {std::string(PHOTO_FOLDER) + "/" + file.filename().string(), file.string()};
    // The folder and the file on lines of their own: a long folder does not push the name away.
    lastPhoto->Show(SAVED_TO + file.parent_path().string() + "\n" + file.filename().string(), &photoSprite_);
    // The thumbnail and its frame keep their height and take the shape of the screen the photo
    // is of.
    auto* screen = interfaceRoot ? interfaceRoot->GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* picture = lastPhoto->icon ? lastPhoto->icon->GetComponent<engine::ui::RectTransform>() : nullptr;
    // Without both rectangles, or with a screen of no height to divide by, the thumbnail keeps its
    // present shape; the toast is already up by then.
    if (!screen || !picture || screen->size().y <= 0.0f) return;
    const float height = picture->size().y;
    // The width follows the screen's proportions within the two limits. A picture 174 by 314 on a
    // screen half as wide as it is tall becomes 157 wide, if the limits allow it.
    const float width = std::clamp(height * screen->size().x / screen->size().y, height * MIN_THUMBNAIL_SHAPE,
        height * MAX_THUMBNAIL_SHAPE);
    // Taken before SetSize changes the width it is compared with. The frame changes by the same
    // amount, -17 for 174 to 157, so its border stays equally thick.
    const float grow = width - picture->size().x;
    picture->SetSize({width, height});
    if (auto* frame = picture->gameObject().parent() ? picture->gameObject().parent()->GetComponent<engine::ui::RectTransform>() : nullptr)
        frame->SetSize({frame->size().x + grow, frame->size().y});
}

void PhotoView::ReturnMenu_Click() { engine::SceneManager::LoadScene(CommonData::SceneSetup::MAIN_MENU_SCENE); }

// Each pointer to another object that this view works with is passed to the map; a new one needs
// its own line here.
void PhotoView::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(charNameLabel);
    map.Remap(poseNameLabel);
    map.Remap(poseIcon);
    map.Remap(modelContainer);
    map.Remap(controls);
    map.Remap(interfaceRoot);
    map.Remap(confirmation);
    map.Remap(shutterSound);
    map.Remap(flash);
    map.Remap(lastPhoto);
}

} // namespace game
