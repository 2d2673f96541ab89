// The content generator: draws the game's sprites (the characters' avatars and portraits from
// their own models, through the game's renderer) and synthesises its sounds into a content
// folder. Usage: zephon-content-gen <content dir> [font file]
#include <filesystem>
#include <iostream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "content_gen/Roster.h"
#include "content_gen/Sounds.h"
#include "content_gen/Sprites.h"

namespace contentgen {

// The table is built on the first call and lives until exit, so callers may keep the reference.
// Entries come back in the order written here.
const std::vector<CharacterArt>& Roster()
{
    static const std::vector<CharacterArt> roster{
        {"ZEPHONAR", "Zephonar", Hex(0x1f6fe0), Hex(0x0b1f4d), Hex(0x5ff0ff), false, 196.0f},
        {"GROMMEK", "Grommek", Hex(0x3c9a35), Hex(0x102a12), Hex(0xc6f04a), true, 110.0f},
        {"VOLTARA", "Voltara", Hex(0x8a3ee0), Hex(0x2a0c4a), Hex(0xffe14a), false, 262.0f},
        {"SKARNOX", "Skarnox", Hex(0xc0282e), Hex(0x2a0708), Hex(0xff9a5a), true, 130.0f},
        {"AURELIX", "Aurelix", Hex(0xd6a326), Hex(0x4a3206), Hex(0xfff2b0), false, 294.0f},
        {"MAGMOROTH", "Magmoroth", Hex(0xe2561a), Hex(0x2e0c04), Hex(0xffd23a), true, 98.0f},
    };
    return roster;
}

std::string Lower(std::string s)
{
    // Going through unsigned char matters because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace contentgen

int main(int argc, char** argv)
{
    // argc counts the program name, so 1 means no folder was given. Bad usage exits with 2, later
    // failures with 1.
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <content dir> [font file]\n";
        return 2;
    }
    const std::filesystem::path content = argv[1];
    const std::string font = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Flag 0 starts no SDL subsystem here, and TTF_Init is skipped if SDL_Init fails.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::cerr << "SDL could not start: " << SDL_GetError() << '\n';
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    // One font file is opened at three point sizes, giving three separate handles that each need
    // closing.
    contentgen::Fonts fonts{TTF_OpenFont(font.c_str(), 150), TTF_OpenFont(font.c_str(), 56), TTF_OpenFont(font.c_str(), 30)};
    if (!fonts.big || !fonts.medium || !fonts.small) {
        std::cerr << "Could not open the font " << font << ": " << TTF_GetError() << '\n';
        return 1;
    }
    contentgen::ModelPictures models(content.string(), font);
    const int sprites = contentgen::WriteSprites((content / "sprites").string(), (content / "title" / "catalog.json").string(), fonts, models);
    // Sounds are still written when the sprites failed; both results are judged after the cleanup.
    const int sounds = contentgen::WriteSounds((content / "sounds").string());
    // Fonts must be closed before TTF_Quit, which shuts down the library that owns their data.
    TTF_CloseFont(fonts.big);
    TTF_CloseFont(fonts.medium);
    TTF_CloseFont(fonts.small);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    // With sprites at 40 and sounds at -1, this returns 1 and prints no summary.
    if (sprites < 0 || sounds < 0) return 1;
    std::cout << "Wrote " << sprites << " sprites and " << sounds << " sounds into " << content << '\n';
    return 0;
}
