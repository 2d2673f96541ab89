// Reading, writing and applying the sound settings.
#include "game/managers/SoundSettings.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Json.h"
#include "game/managers/DataFolderFile.h"

namespace game {

ZE_JSON_FIELDS(SoundSettings, musicVolume, effectsVolume, muted)

namespace {

// Brings both volumes into 0 to 1, so 1.4 becomes 1 and -0.2 becomes 0; muted passes through
// unchanged.
SoundSettings Clamped(SoundSettings s)
{
    s.musicVolume = std::clamp(s.musicVolume, 0.0f, 1.0f);
    s.effectsVolume = std::clamp(s.effectsVolume, 0.0f, 1.0f);
    return s;
}

} // namespace

std::filesystem::path SoundSettings::File() { return DataFolderFile(FILE_NAME); }

SoundSettings SoundSettings::Load()
{
    SoundSettings settings;
    // Returns a fresh object rather than settings, which a failed read may have partly filled.
    if (!ReadDataJson(File(), settings, "The sound settings", "the defaults are used")) return {};
    return Clamped(settings);
}

bool SoundSettings::Save() const
{
    // A clamped copy is written; the object itself keeps its values.
    return WriteDataFile(File(), engine::JsonUtility::ToJson(Clamped(*this)), "The sound settings");
}

void SoundSettings::Apply(engine::Engine& engine) const
{
    const SoundSettings s = Clamped(*this);
    // Muting only silences the mixer: the stored volumes stay, so applying again with muted off
    // brings them back.
    engine.mixer().SetVolume(MUSIC_GROUP, s.muted ? 0.0f : s.musicVolume);
    engine.mixer().SetFallbackVolume(s.muted ? 0.0f : s.effectsVolume);
    engine.ApplyMixer();
}

} // namespace game
