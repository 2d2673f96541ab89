/*
 * Drives the photo scene from the menu, as a player gets there, and checks the pose shown, the
 * model's stance, the simulated place behind it and the saving of a picture. Saving takes two
 * sides: the shutter tap hides the controls and asks for a capture, the test plays the host by
 * calling SavePending, and the next frames bring the controls back with the outcome. Scene changes
 * also need a few frames after the tap before the new scene can be read. Poses are told apart by
 * the rotation of the model's right arm, which ArmTurn measures.
 */
#include "game/scenes/photo/PhotoScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/data/CharacterPose_SO.h"
#include "game/managers/ContentManager.h"
#include "../../views/menu/fixtures/MenuScene.h"
#include "game/managers/UserManager.h"
#include "game/scenes/menu/MainMenuScenePaths.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

// The photo scene opened from the menu with the hero, none of its poses chosen.
struct HeroPhotoScene : MenuScene {
    // Uses EXPECT because gtest's fatal assertions can't be used in a constructor. A failed tap
    // therefore doesn't stop the test, which is why tests that use this type first assert the
    // active scene's name.
    HeroPhotoScene()
        : MenuScene(engine::RuntimePlatform::Android, true)
    {
        SignedInWith({"ZEPHONAR"});
        Boot();
        EXPECT_TRUE(input.TapPath(paths::SELECT_PHOTO));
        driver.StepFrames(2);
    }
};

TEST(PhotoScene, WithNoPoseChosenShowsTheCharactersFirstPoseAndLeadsBackToTheMenu)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_PHOTO));
    menu.driver.StepFrames(2);

    ASSERT_EQ(menu.engine.activeSceneName(), "PhotoScene");
    // The photo button also records the mode in the user's state, in the same field that holds the
    // arena type for a fight.
    EXPECT_EQ(menu.user().combatType, menu_test::CombatType::PHOTO);
    EXPECT_EQ(menu.Text(game::photo_paths::CHAR_NAME), "ZEPHONAR");
    EXPECT_EQ(menu.Text(game::photo_paths::POSE_NAME), "Battle Stance");
    const auto* icon = menu.Find(game::photo_paths::POSE_ICON)->GetComponent<engine::ui::Image>();
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->name, "poses/zephonar_1");
    // Exactly one child, so no second model stands in the same place. It also guards the Child(0)
    // below.
    ASSERT_EQ(menu.Find(game::photo_paths::MODEL)->childCount(), 1u);
    EXPECT_EQ(menu.Find(game::photo_paths::MODEL)->Child(0).name(), "ZEPHONAR");

    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::BACK));
    menu.driver.StepFrames(3);
    EXPECT_EQ(menu.engine.activeSceneName(), "MainMenuScene");
    EXPECT_TRUE(menu.Visible(paths::SELECT_CHAR)); // still signed in: straight to the menu
}

TEST(PhotoScene, WithNoCharacterChosenItNamesNobodyAndStillLeadsBack)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.Boot();
    // Loaded directly, since without signing in there is no menu button to get here by. The scene
    // has to cope with having neither a character nor a pose.
    menu.engine.LoadSceneNow("PhotoScene");
    menu.driver.StepFrames(2);

    EXPECT_EQ(menu.Text(game::photo_paths::CHAR_NAME), "");
    EXPECT_EQ(menu.Find(game::photo_paths::MODEL)->childCount(), 0u);
    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::BACK));
    menu.driver.StepFrames(3);
    EXPECT_EQ(menu.engine.activeSceneName(), "MainMenuScene");
    // Nobody signed in, so the way back ends at the login panel and not at the character menu.
    EXPECT_TRUE(menu.Visible("Canvas/LoginPanel"));
}

// The pose model's right arm: how far it is turned from hanging at rest.
float ArmTurn(const MenuScene& menu)
{
    // The path names ZEPHONAR's model, so this works just for tests that show that character.
    const engine::GameObject* arm = menu.Find(std::string(game::photo_paths::MODEL) + "/ZEPHONAR/Figure/ArmR");
    // The angle is in degrees from 0 to 180 and has no sign. An arm hanging at rest gives 0, and
    // one turned by 150 degrees gives 150. A missing arm gives -1, which no real turn can, so a
    // "greater than" check fails on it.
    return arm ? engine::Quaternion::Angle(arm->transform().localRotation(), engine::Quaternion::Identity()) : -1.0f;
}

TEST(PhotoScene, ShowsThePoseChosenOnThePoseCarouselWithTheModelInThatPose)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    ASSERT_TRUE(menu.input.TapPath(paths::PHOTO_MODE_TAB));
    // The second after each tap lets the menu settle, so that the next tap meets its button in its
    // final place.
    menu.driver.RunFor(1.0);
    ASSERT_TRUE(menu.input.TapPath(paths::PoseButton("ZEPHONAR_POSE_3")));
    menu.driver.RunFor(1.0);
    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_PHOTO));
    menu.driver.StepFrames(2);

    ASSERT_EQ(menu.engine.activeSceneName(), "PhotoScene");
    EXPECT_EQ(menu.Text(game::photo_paths::POSE_NAME), "Skyward Leap");
    EXPECT_EQ(menu.Find(game::photo_paths::POSE_ICON)->GetComponent<engine::ui::Image>()->sprite->name, "poses/zephonar_3");
    // Arms raised over the head, not the showcase's resting stance.
    EXPECT_GT(ArmTurn(menu), 120.0f);
}

TEST(PhotoScene, EveryPoseHasAModelOfItsOwnCharacterInAStanceOfItsOwn)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.Boot();
    for (const auto& [charID, poses] : game::ContentManager::Get().characterPoseList) {
        // Starts empty for each character, so stances must differ within one character's poses
        // while two characters may share one.
        std::vector<engine::Quaternion> arms;
        for (const game::CharacterPose_SO* pose : poses) {
            ASSERT_NE(pose->charPoseModel, nullptr) << pose->charPoseID;
            // Looks into the pose's model asset itself, so no photo scene has to be opened for
            // each pose.
            const engine::GameObject* arm = pose->charPoseModel->Find("Figure/ArmR");
            ASSERT_NE(arm, nullptr) << pose->charPoseID;
            for (const engine::Quaternion& other : arms)
                EXPECT_GT(engine::Quaternion::Angle(arm->transform().localRotation(), other), 1.0f) << pose->charPoseID;
            // Added after the comparison, because a pose measured against itself gives 0 degrees
            // and would fail. Three poses are thus compared 0 + 1 + 2 = 3 times, once for each
            // pair.
            arms.push_back(arm->transform().localRotation());
        }
    }
}

// What the host's saver was asked to write.
struct SavedFiles {
    std::vector<std::filesystem::path> files;
    // Empty means that the file was written, and a text is the reason why it wasn't.
    std::optional<std::string> answer; // what the saver reports
};

TEST(PhotoScene, TheShutterSavesAPictureWithoutTheControlsInThePhotoFolderAndSaysSo)
{
    const std::filesystem::path dataDir = std::filesystem::path(testing::TempDir()) / "photo-scene-data";
    // Clears what an earlier run may have left, so that the photos folder found below must have
    // been made by this one.
    std::filesystem::remove_all(dataDir);
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.engine.settings().values["host.data_dir"] = dataDir.string();
    SavedFiles saved;
    // Both flags start as true, so a saver that is never called can't pass for one that saw the
    // controls hidden.
    bool controlsShownWhenSaved = true;
    bool captionsShownWhenSaved = true;
    // Visibility is sampled inside the saver, since that is the moment the picture is taken. Read
    // after the tap or after the next frames, it would tell nothing about the photo. The lambda
    // refers to locals of this test, so it must not be called after the test ends.
    menu.engine.frameCapture().SetSaver([&](const std::filesystem::path& file) {
        controlsShownWhenSaved = menu.Visible(game::photo_paths::BACK);
        captionsShownWhenSaved = menu.Visible(game::photo_paths::CHAR_NAME) || menu.Visible(game::photo_paths::POSE_ICON);
        saved.files.push_back(file);
        // Read anew on each call, so that setting saved.answer further down turns the next save
        // into a failure.
        return saved.answer;
    });
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_PHOTO));
    menu.driver.StepFrames(2);

    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::SHUTTER));
    menu.engine.frameCapture().SavePending(); // the host, after drawing the frame
    // The scene learns of the outcome in the frames after the save. The controls, the message and
    // the thumbnail are checked after these.
    menu.driver.StepFrames(2);

    // Fatal, because files[0] is used from here on. It also shows that one tap asks for one
    // picture.
    ASSERT_EQ(saved.files.size(), 1u);
    EXPECT_FALSE(controlsShownWhenSaved);
    EXPECT_FALSE(captionsShownWhenSaved); // the scene alone, without anything drawn over it
    EXPECT_EQ(saved.files[0].parent_path(), dataDir / "photos");
    EXPECT_EQ(saved.files[0].extension(), ".png");
    // The name starts with the id of the pose shown, which is the first one as none was chosen.
    // The rest isn't fixed, so just the prefix is compared.
    EXPECT_TRUE(saved.files[0].filename().string().starts_with("ZEPHONAR_POSE_1_"));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir / "photos"));
    EXPECT_TRUE(menu.Visible(game::photo_paths::BACK));
    EXPECT_TRUE(menu.Visible(game::photo_paths::CONFIRMATION));
    EXPECT_EQ(menu.Text(game::photo_paths::CONFIRMATION_TEXT), "Photo saved");
    EXPECT_TRUE(menu.Visible(game::photo_paths::CHAR_NAME));
    // The shutter flashes, and the photo's thumbnail shows with where it went.
    EXPECT_TRUE(menu.Visible(game::photo_paths::FLASH));
    ASSERT_TRUE(menu.Visible(game::photo_paths::LAST_PHOTO));
    // Two lines: the folder and then the file's name, both taken from the path the saver was
    // really given.
    EXPECT_EQ(menu.Text(game::photo_paths::LAST_PHOTO_TEXT),
        "Saved to " + saved.files[0].parent_path().string() + "\n" + saved.files[0].filename().string());
    const auto* thumbnail = menu.Find(game::photo_paths::LAST_PHOTO_PICTURE)->GetComponent<engine::ui::Image>();
    ASSERT_NE(thumbnail->sprite, nullptr);
    EXPECT_EQ(thumbnail->sprite->path, saved.files[0].string());
    // The flash is over within half a second, while the confirmation stays longer and is gone
    // after the further two seconds.
    menu.driver.RunFor(0.5);
    EXPECT_FALSE(menu.Visible(game::photo_paths::FLASH));
    menu.driver.RunFor(2.0);
    EXPECT_FALSE(menu.Visible(game::photo_paths::CONFIRMATION));

    // A picture that can't be written says so, and the controls come back all the same.
    saved.answer = "disk full";
    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::SHUTTER));
    menu.engine.frameCapture().SavePending();
    menu.driver.StepFrames(2);
    // The player gets a general message, not the saver's own reason.
    EXPECT_EQ(menu.Text(game::photo_paths::CONFIRMATION_TEXT), "The photo could not be saved");
    EXPECT_TRUE(menu.Visible(game::photo_paths::SHUTTER));
    // The flash belongs to a picture that was saved, so a failed one must not show it.
    EXPECT_FALSE(menu.Visible(game::photo_paths::FLASH));
    // Skipped when an assertion above ends the test early, which the removal at the start makes up
    // for on the next run.
    std::filesystem::remove_all(dataDir);
}

TEST(PhotoScene, TheArrowsChangeThePoseRoundTheCharactersPoses)
{
    HeroPhotoScene menu;
    ASSERT_EQ(menu.engine.activeSceneName(), "PhotoScene");
    ASSERT_EQ(menu.Text(game::photo_paths::POSE_NAME), "Battle Stance");
    // Taken before the first arrow, as the stance the next pose is compared with.
    const float firstArm = ArmTurn(menu);

    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::NEXT_POSE));
    menu.driver.StepFrames(1);
    EXPECT_NE(menu.Text(game::photo_paths::POSE_NAME), "Battle Stance");
    EXPECT_EQ(menu.Find(game::photo_paths::POSE_ICON)->GetComponent<engine::ui::Image>()->sprite->name, "poses/zephonar_2");
    // One model, the new pose's, in a stance of its own.
    ASSERT_EQ(menu.Find(game::photo_paths::MODEL)->childCount(), 1u);
    EXPECT_GT(std::abs(ArmTurn(menu) - firstArm), 1.0f);

    // Back past the first pose comes round to the last.
    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::PREVIOUS_POSE));
    // The arrow above had led to the second pose, so the first tap back gives the first pose and
    // this one wraps round to the third, the last.
    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::PREVIOUS_POSE));
    menu.driver.StepFrames(1);
    EXPECT_EQ(menu.Text(game::photo_paths::POSE_NAME), "Skyward Leap");
    ASSERT_EQ(menu.Find(game::photo_paths::MODEL)->childCount(), 1u);
    EXPECT_EQ(menu.Find(game::photo_paths::MODEL)->Child(0).name(), "ZEPHONAR");
}

TEST(PhotoScene, TheCameraSeesARoomOrTheOutdoorsBehindTheCharacterAtTheSameSizeOnScreen)
{
    HeroPhotoScene menu;
    ASSERT_EQ(menu.engine.activeSceneName(), "PhotoScene");
    const engine::GameObject* camera = menu.Find(game::photo_paths::CAMERA);
    ASSERT_NE(camera, nullptr);
    // The view and the model's transform are kept across the switch of place below, so switching
    // has to change these objects in place and not make new ones.
    const auto* view = camera->GetComponent<engine::render::SimulatedCameraView>();
    ASSERT_NE(view, nullptr);
    const engine::Transform& model = menu.Find(game::photo_paths::MODEL)->transform();

    // The room first: the character a figure on the table, the camera as much nearer.
    EXPECT_EQ(view->kind, engine::render::SimulatedPlace::RoomWithTable);
    // The table top is exactly at the height of the model's feet, so the figure neither floats
    // above it nor sinks in. Outdoors the floor takes that part.
    EXPECT_EQ(view->tableTopHeight, model.localPosition().y);
    EXPECT_LT(view->floorHeight, view->tableTopHeight);
    const float roomScale = model.localScale().x;
    EXPECT_LT(roomScale, 0.5f);
    // Size on screen stays the same when the model and the camera's position shrink by the same
    // factor. Dividing by the scale undoes that: at a scale of 0.25, a camera 0.75 away comes out
    // at 3, which must equal the distance used outdoors.
    const engine::Vector3 roomCamera = camera->transform().localPosition() * (1.0f / roomScale);
    // The label names the place the switch leads to, not the one being shown.
    EXPECT_EQ(menu.Text(std::string(game::photo_paths::PLACE_SWITCH) + "/Text"), "OUTDOORS");

    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::PLACE_SWITCH));
    menu.driver.StepFrames(1);
    EXPECT_EQ(view->kind, engine::render::SimulatedPlace::Outdoors);
    EXPECT_EQ(view->floorHeight, model.localPosition().y);
    // Life size outdoors, so the camera's position is compared below without dividing it.
    EXPECT_EQ(model.localScale().x, 1.0f);
    const engine::Vector3 outdoorCamera = camera->transform().localPosition();
    EXPECT_NEAR(outdoorCamera.y, roomCamera.y, 1e-4f);
    EXPECT_NEAR(outdoorCamera.z, roomCamera.z, 1e-4f);
    EXPECT_EQ(menu.Text(std::string(game::photo_paths::PLACE_SWITCH) + "/Text"), "ROOM");
}

TEST(PhotoScene, WhereNothingCanDrawTheShutterSaysThePhotoWasNotSaved)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    // The folder is set to one that exists, so a missing place to write to isn't what makes the
    // photo fail.
    menu.engine.settings().values["host.data_dir"] = testing::TempDir();
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_PHOTO));
    menu.driver.StepFrames(2);

    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::SHUTTER));
    // No saver is set and SavePending isn't called here, so the request is still unanswered when
    // these frames run. The scene has to give up and say so, and bring its controls back, instead
    // of waiting for a picture that won't come.
    menu.driver.StepFrames(2);
    EXPECT_EQ(menu.Text(game::photo_paths::CONFIRMATION_TEXT), "The photo could not be saved");
    EXPECT_TRUE(menu.Visible(game::photo_paths::SHUTTER));
}

} // namespace
