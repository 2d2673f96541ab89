// Every sprite the game names, drawn into the content folder's "sprites/".
#pragma once

#include <string>

#include "content_gen/ModelPictures.h"

typedef struct _TTF_Font TTF_Font;

namespace contentgen {

struct Fonts {
    TTF_Font* big = nullptr;
    TTF_Font* medium = nullptr;
    TTF_Font* small = nullptr;
};

// Writes every sprite, the characters' avatars and portraits from their models; the number
// written, or -1 after a failure (reported on stderr).
int WriteSprites(const std::string& spritesDir, const std::string& catalogFile, const Fonts& fonts, ModelPictures& models);

} // namespace contentgen
