// Pictures of the characters' own 3D models, drawn by the game's renderer off-screen: what the
// avatars and portraits show, so that they look like the fighter the player gets.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content_gen/PixelCanvas.h"

namespace contentgen {

// How much of the figure a picture holds.
enum class Framing {
    HeadAndShoulders, // the carousel's round avatars
    FullFigure,       // the fighters' portraits: head to feet
};

class ModelPictures {
public:
    // Draws with the shipped content under contentRoot and the font at fontPath.
    ModelPictures(std::string contentRoot, std::string fontPath);
    ~ModelPictures();
    ModelPictures(const ModelPictures&) = delete;
    ModelPictures& operator=(const ModelPictures&) = delete;

    // The character's model framed so, on a transparent ground, width x height pixels; nothing
    // (with the reason in error) when it can't be drawn.
    std::optional<PixelCanvas> Take(std::string_view charID, Framing framing, int width, int height, std::string* error);

private:
    std::string contentRoot_;
    std::string fontPath_;
};

} // namespace contentgen
