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

namespace engine {
class Engine;
}

namespace game {

namespace photo_paths {
inline constexpr std::string_view BACK = "Canvas/Controls/BackButton";
inline constexpr std::string_view SHUTTER = "Canvas/Controls/ShutterButton";
inline constexpr std::string_view CONFIRMATION = "Canvas/Confirmation";
inline constexpr std::string_view CONFIRMATION_TEXT = "Canvas/Confirmation/Text";
inline constexpr std::string_view POSE_ICON = "Canvas/PoseIcon";
inline constexpr std::string_view CHAR_NAME = "Canvas/CharNameLabel";
inline constexpr std::string_view POSE_NAME = "Canvas/PoseNameLabel";
inline constexpr std::string_view MODEL = "PhotoModel";
} // namespace photo_paths

void BuildPhotoScene(engine::Engine& engine);

} // namespace game
