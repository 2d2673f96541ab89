// The photo scene ("PhotoScene"): the chosen character in the chosen pose, a shutter that saves
// the picture, and a way back.
//
// Tree:
//   PhotoView                              PhotoView
//   PhotoAudio, ShutterSound               the buttons' click and the shutter's sound
//   PhotoCamera, PhotoLight                the model's camera and light
//   PhotoModel                             the chosen pose's model goes under it
//   Canvas
//     CharNameLabel, PoseIcon, PoseNameLabel
//     Controls                             hidden while a picture is taken
//       ShutterButton                      -> PhotoView::TakePhoto_Click
//       BackButton                         -> PhotoView::ReturnMenu_Click
//     Confirmation                         ToastUI: "Photo saved" for a moment (hidden at start)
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
inline constexpr char CANVAS[] = "Canvas";
inline constexpr char CHAR_NAME[] = "CharNameLabel";
inline constexpr char POSE_ICON[] = "PoseIcon";
inline constexpr char POSE_NAME[] = "PoseNameLabel";
inline constexpr char CONTROLS[] = "Controls";
inline constexpr char SHUTTER[] = "ShutterButton";
inline constexpr char BACK[] = "BackButton";
inline constexpr char CONFIRMATION[] = "Confirmation";
} // namespace photo_names

// Their paths, made from those names.
namespace photo_paths {
namespace n = photo_names;
inline constexpr std::string_view BACK = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::BACK>;
inline constexpr std::string_view SHUTTER = engine::OBJECT_PATH<n::CANVAS, n::CONTROLS, n::SHUTTER>;
inline constexpr std::string_view CONFIRMATION = engine::OBJECT_PATH<n::CANVAS, n::CONFIRMATION>;
inline constexpr std::string_view CONFIRMATION_TEXT = engine::OBJECT_PATH<CONFIRMATION, menu_widgets::TOAST_TEXT>;
inline constexpr std::string_view POSE_ICON = engine::OBJECT_PATH<n::CANVAS, n::POSE_ICON>;
inline constexpr std::string_view CHAR_NAME = engine::OBJECT_PATH<n::CANVAS, n::CHAR_NAME>;
inline constexpr std::string_view POSE_NAME = engine::OBJECT_PATH<n::CANVAS, n::POSE_NAME>;
inline constexpr std::string_view MODEL = n::MODEL;
} // namespace photo_paths

void BuildPhotoScene(engine::Engine& engine);

} // namespace game
