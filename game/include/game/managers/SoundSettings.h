// The player's sound settings: music and sound-effect volumes and mute. Kept in the player's
// data folder across runs, and applied to the engine's mixer, so every audio source (the music
// and every effect, in any scene) follows a change at once.
#pragma once

#include <filesystem>

namespace engine {
class Engine;
}

namespace game {

struct SoundSettings {
    // The mixer group the themes play in; every other group counts as sound effects.
    static constexpr const char* MUSIC_GROUP = "Music";
    static constexpr const char* FILE_NAME = "sound-settings.json";
    // The host's setting that names the player's data folder.
    static constexpr const char* DATA_DIR_SETTING = "host.data_dir";

    float musicVolume = 0.7f;   // in [0, 1]
    float effectsVolume = 1.0f; // in [0, 1]
    bool muted = false;

    // The settings file in the current engine's data folder; empty when it has none.
    static std::filesystem::path File();
    // The saved settings; the defaults when there are none or the file can't be read (logged).
    static SoundSettings Load();
    // Writes the settings file; false (logged) when it can't be written.
    bool Save() const;
    // Sets the engine's mixer and gives every playing source its new volume.
    void Apply(engine::Engine& engine) const;
};

} // namespace game
