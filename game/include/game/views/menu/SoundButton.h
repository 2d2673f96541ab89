// Plays a click sound on every tap of the button on the same object.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace game {

class SoundButton final : public engine::ComponentBase<SoundButton> {
public:
    // The configured source whose clip and output group the click copies; unset silences it.
    engine::AudioSource* audio = nullptr;
    // Found and added when the component starts.
    engine::AudioSource* _audio = nullptr;
    engine::ui::Button* button = nullptr;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void PlayClick();
};

} // namespace game
