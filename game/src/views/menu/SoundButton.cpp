// Click sounds on buttons.
#include "game/views/menu/SoundButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

// Gives a button its own audio source, with clip and mixer group copied from the assigned one, and
// plays it on click. Without an assigned source no listener is added, so the button stays silent.
void SoundButton::Start()
{
    button = gameObject().GetComponent<engine::ui::Button>();
    _audio = &gameObject().AddComponent<engine::AudioSource>();
    if (!audio) return;
    _audio->clip = audio->clip;
    _audio->outputAudioMixerGroup = audio->outputAudioMixerGroup;
    _audio->playOnAwake = false;
    _audio->loop = false;
    if (button) button->onClick.AddListener(*this, &SoundButton::PlayClick);
}

void SoundButton::PlayClick()
{
    if (_audio) _audio->Play();
}

void SoundButton::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(audio);
    map.Remap(_audio);
    map.Remap(button);
}

} // namespace game
