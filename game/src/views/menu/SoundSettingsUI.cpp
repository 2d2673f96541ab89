// The sound block's steps.
#include "game/views/menu/SoundSettingsUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

// Steps of a tenth land on tenths, however often they were taken.
float Stepped(float v) { return std::clamp(std::round(v * 10.0f) / 10.0f, 0.0f, 1.0f); }

// Lets the player step the two volumes and toggle mute, with settings_ as the single working copy.
// Each change goes through Commit, which applies, saves and redraws; enabling the panel loads the
// stored values again.
void Fill(engine::ui::Image* fill, engine::ui::Label* value, float volume, float barWidth, bool muted)
{
    if (fill)
        if (auto* rect = fill->GetComponent<engine::ui::RectTransform>()) rect->SetWidth(muted ? 0.0f : barWidth * volume);
    if (value)
        value->text = muted ? std::string(SoundSettingsUI::MUTED_TEXT)
                            : std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
}

} // namespace

void SoundSettingsUI::OnEnable()
{
    settings_ = SoundSettings::Load();
    Refresh();
}

void SoundSettingsUI::Change(float SoundSettings::*volume, float by)
{
    // A volume of 0.7 raised by 0.1 is rounded to 0.8, and 1.0 raised by 0.1 is held at 1.0.
    settings_.*volume = Stepped(settings_.*volume + by);
    Commit();
}

void SoundSettingsUI::Mute_Click()
{
    // The volumes themselves stay untouched, so unmuting brings back the earlier levels.
    settings_.muted = !settings_.muted;
    Commit();
}

void SoundSettingsUI::Commit()
{
    // Without an engine the change isn't heard yet, but it is still saved and drawn.
    if (engine::Engine* engine = gameObject().engine()) settings_.Apply(*engine);
    settings_.Save();
    Refresh();
}

void SoundSettingsUI::Refresh()
{
    Fill(musicFill, musicValue, settings_.musicVolume, barWidth, settings_.muted);
    Fill(effectsFill, effectsValue, settings_.effectsVolume, barWidth, settings_.muted);
    if (muteLabel) muteLabel->text = settings_.muted ? UNMUTE_TEXT : MUTE_TEXT;
}

void SoundSettingsUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(musicFill);
    map.Remap(effectsFill);
    map.Remap(musicValue);
    map.Remap(effectsValue);
    map.Remap(muteLabel);
}

} // namespace game
