// The photo scene ("PhotoScene"): the chosen character in the chosen pose before what the
// phone's camera sees, a shutter that saves the picture, and a way back.
//
// Tree:
//   PhotoView                              PhotoView, PhotoBackdrop, ShutterFlash
//   PhotoAudio, ShutterSound               the buttons' click and the shutter's sound
//   PhotoCamera, PhotoLight                the model's camera (SimulatedCameraView: a room or
//                                          the outdoors behind the character) and light
//   PhotoModel                             the chosen pose's model goes under it
//   Canvas                                 hidden while a picture is taken
//     CharNameLabel, PoseIcon, PoseNameLabel
//     Controls
//       ShutterButton                      -> PhotoView::TakePhoto_Click
//       BackButton                         -> PhotoView::ReturnMenu_Click
//       PlaceButton                        -> PhotoBackdrop::SwitchPlace_Click
//       PreviousPoseButton, NextPoseButton -> PhotoView::ChangePose_Click(-1 / +1)
//     Confirmation                         ToastUI: "Photo saved" for a moment (hidden at start)
//     LastPhoto                            ToastUI: the last photo (hidden until one is taken)
//       Frame/Icon                         its thumbnail
//       Text                               where it was saved
//     Flash                                the shutter's white flash (hidden)
#pragma once

#include <string_view>

#include "engine/scene/ObjectPath.h"
#include "game/scenes/menu/MenuWidgets.h"

namespace engine {
class Engine;
}

namespace game {

// The names the scene's builder gives the objects above.
namespace photo_names {
inline constexpr char VIEW[] = "PhotoView";
inline constexpr char MODEL[] = "PhotoModel";
inline constexpr char CAMERA[] = "PhotoCamera";
inline constexpr char CANVAS[] = "Canvas";
inline constexpr char CHAR_NAME[] = "CharNameLabel";
inline constexpr char POSE_ICON[] = "PoseIcon";
inline constexpr char POSE_NAME[] = "PoseNameLabel";
inline constexpr char CONTROLS[] = "Controls";
inline constexpr char SHUTTER[] = "ShutterButton";
inline constexpr char BACK[] = "BackButton";
inline constexpr char PLACE_SWITCH[] = "PlaceButton";
inline constexpr char PREVIOUS_POSE[] = "PreviousPoseButton";
inline constexpr char NEXT_POSE[] = "NextPoseButton";
inline constexpr char CONFIRMATION[] = "Confirmation";
inline constexpr char LAST_PHOTO[] = "LastPhoto";
inline constexpr char LAST_PHOTO_FRAME[] = "Frame";
inline constexpr char FLASH[] = "Flash";
} // namespace photo_names

// Their paths, made from those names.
namespace photo_paths {
namespace n = photo_names;
inline constexpr std::string_view BACK = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::BACK>;
inline constexpr std::string_view SHUTTER = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::SHUTTER>;
inline constexpr std::string_view CONFIRMATION = engine::OBJECT_PATH<n::CANVAS, n::CONFIRMATION>;
inline constexpr std::string_view CONFIRMATION_TEXT = engine::OBJECT_PATH<CONFIRMATION, menu_widgets::TOAST_TEXT>;
inline constexpr std::string_view PLACE_SWITCH = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::PLACE_SWITCH>;
inline constexpr std::string_view PREVIOUS_POSE = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::PREVIOUS_POSE>;
inline constexpr std::string_view NEXT_POSE = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::NEXT_POSE>;
inline constexpr std::string_view LAST_PHOTO = engine::OBJECT_PATH<n::CANVAS, n::LAST_PHOTO>;
inline constexpr std::string_view LAST_PHOTO_PICTURE = engine::OBJECT_PATH<LAST_PHOTO, n::LAST_PHOTO_FRAME, menu_widgets::TOAST_ICON>;
inline constexpr std::string_view LAST_PHOTO_TEXT = engine::OBJECT_PATH<LAST_PHOTO, menu_widgets::TOAST_TEXT>;
inline constexpr std::string_view FLASH = engine::OBJECT_PATH<n::CANVAS, n::FLASH>;
inline constexpr std::string_view CAMERA = n::CAMERA;
inline constexpr std::string_view POSE_ICON = engine::OBJECT_PATH<n::CANVAS, n::POSE_ICON>;
inline constexpr std::string_view CHAR_NAME = engine::OBJECT_PATH<n::CANVAS, n::CHAR_NAME>;
inline constexpr std::string_view POSE_NAME = engine::OBJECT_PATH<n::CANVAS, n::POSE_NAME>;
inline constexpr std::string_view MODEL = n::MODEL;
} // namespace photo_paths

void BuildPhotoScene(engine::Engine& engine);

} // namespace game
