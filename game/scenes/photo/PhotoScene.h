// The photo scene ("PhotoScene"): the chosen character in its first pose and a way back.
//
// Tree:
//   PhotoView                              PhotoView
//   PhotoCamera, PhotoLight                the model's camera and light
//   PhotoModel                             the chosen character's model goes under it
//   Canvas
//     CharNameLabel, PoseIcon, PoseNameLabel
//     BackButton                           -> PhotoView::ReturnMenu_Click
#pragma once

#include <string_view>

namespace engine {
class Engine;
}

namespace game {

namespace photo_paths {
inline constexpr std::string_view BACK = "Canvas/BackButton";
inline constexpr std::string_view CHAR_NAME = "Canvas/CharNameLabel";
inline constexpr std::string_view POSE_NAME = "Canvas/PoseNameLabel";
inline constexpr std::string_view MODEL = "PhotoModel";
} // namespace photo_paths

void BuildPhotoScene(engine::Engine& engine);

} // namespace game
