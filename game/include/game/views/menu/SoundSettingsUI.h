// The settings panel's sound block: music and sound-effect volumes in steps, and mute. Every
// change is heard at once and kept for the next run.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/managers/SoundSettings.h"

namespace game {

class SoundSettingsUI final : public engine::ComponentBase<SoundSettingsUI> {
public:
    static constexpr float STEP = 0.1f;
    static constexpr const char* MUTE_TEXT = "MUTE";
    // Muted, the button says what it does (a "SOUND ON" there read as the state) and both
    // volumes read MUTED_TEXT over empty bars; the volumes themselves are kept for unmuting.
    static constexpr const char* UNMUTE_TEXT = "UNMUTE";
    static constexpr const char* MUTED_TEXT = "MUTED";

    // Each bar's fill is sized to its share of barWidth; the value labels read in percent.
    engine::ui::Image* musicFill = nullptr;
    engine::ui::Image* effectsFill = nullptr;
    engine::ui::Label* musicValue = nullptr;
    engine::ui::Label* effectsValue = nullptr;
    engine::ui::Label* muteLabel = nullptr;
    float barWidth = 0.0f;

    void MusicDown_Click() { Change(&SoundSettings::musicVolume, -STEP); }
    void MusicUp_Click() { Change(&SoundSettings::musicVolume, +STEP); }
    void EffectsDown_Click() { Change(&SoundSettings::effectsVolume, -STEP); }
    void EffectsUp_Click() { Change(&SoundSettings::effectsVolume, +STEP); }
    void Mute_Click();

    const SoundSettings& settings() const { return settings_; }
    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void OnEnable() override;

private:
    void Change(float SoundSettings::*volume, float by);
    void Commit();
    void Refresh();

    SoundSettings settings_;
};

} // namespace game
