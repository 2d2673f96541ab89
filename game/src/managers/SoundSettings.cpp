// Reading, writing and applying the sound settings.
#include "game/managers/SoundSettings.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "engine/resources/Json.h"

namespace game {

ZE_JSON_FIELDS(SoundSettings, musicVolume, effectsVolume, muted)

namespace {

// Works on a copy, so callers keep their own values. Load, Save and Apply all pass through it: a
// volume of 1.7 in the file is used as 1.0.
SoundSettings Clamped(SoundSettings s)
{
    s.musicVolume = std::clamp(s.musicVolume, 0.0f, 1.0f);
    s.effectsVolume = std::clamp(s.effectsVolume, 0.0f, 1.0f);
    return s;
}

} // namespace

// An empty path means that no data folder is set; Load then gives the defaults and Save returns
// false.
std::filesystem::path SoundSettings::File()
{
    const std::string dataDir = engine::Application::Setting(DATA_DIR_SETTING);
    return dataDir.empty() ? std::filesystem::path() : std::filesystem::path(dataDir) / FILE_NAME;
}

SoundSettings SoundSettings::Load()
{
    const std::filesystem::path file = File();
    std::error_code ec;
    // A file that does not exist yet is no error, so the defaults come back without a warning.
    // With ec given, a failed check does not throw and counts as missing.
    if (file.empty() || !std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    SoundSettings settings;
    std::string error;
    if (!in || !engine::JsonUtility::FromJson(text.str(), settings, &error)) {
        engine::Debug::LogWarning("The sound settings in " + file.string() + " can't be read (" + error + "); the defaults are used");
        // Fresh defaults are returned, not settings, so nothing from a failed parse gets through.
        return {};
    }
    return Clamped(settings);
}

bool SoundSettings::Save() const
{
    const std::filesystem::path file = File();
    if (file.empty()) return false;
    std::error_code ec;
    // A failure here is not checked, as opening the file below then fails too and is reported
    // there.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the old file and moved over it, so a crash never leaves half a file.
    const std::filesystem::path partial = file.string() + ".new";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << engine::JsonUtility::ToJson(Clamped(*this));
        if (!out) {
            engine::Debug::LogWarning("The sound settings can't be written to " + partial.string());
            return false;
        }
    }
    // The rename replaces an existing file. If it fails, the old settings stay in place and the
    // caller gets false.
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        engine::Debug::LogWarning("The sound settings can't be kept in " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

void SoundSettings::Apply(engine::Engine& engine) const
{
    const SoundSettings s = Clamped(*this);
    // Muting sends zero to the mixer but leaves the stored volumes alone: music at 0.4 plays at 0
    // while muted and at 0.4 again afterwards.
    engine.mixer().SetVolume(MUSIC_GROUP, s.muted ? 0.0f : s.musicVolume);
    engine.mixer().SetFallbackVolume(s.muted ? 0.0f : s.effectsVolume);
    // Comes last, once both volumes are set.
    engine.ApplyMixer();
}

} // namespace game
