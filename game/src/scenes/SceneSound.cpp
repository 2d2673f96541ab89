/*
 * Creates a named object, gives it an audio source with the loaded clip and mixer group, and
 * returns that source for further setup.
 */
#include "scenes/SceneSound.h"

#include "engine/resources/AssetStore.h"
#include "engine/scene/GameObject.h"

namespace game {

engine::AudioSource& SceneSound(std::string name, const char* clip, const char* group)
{
    auto& source = engine::GameObject::Create(std::move(name)).AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::LoadClip(clip);
    source.outputAudioMixerGroup = group;
    return source;
}

} // namespace game
