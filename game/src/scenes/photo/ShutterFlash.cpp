// The shutter's flash.
#include "scenes/photo/ShutterFlash.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

void ShutterFlash::Flash()
{
    if (!veil) return;
    // Each call starts the fade afresh, so a flash during an earlier one goes back to full
    // strength.
    left_ = FADE_SECONDS;
    veil->color.a = 1.0f;
    veil->gameObject().SetActive(true);
}

void ShutterFlash::Update(float deltaTime)
{
    if (left_ <= 0.0f || !veil) return;
    // The clamp keeps a long frame from giving a negative alpha, and ending on exactly zero hides
    // the veil below.
    left_ = std::max(0.0f, left_ - deltaTime);
    veil->color.a = left_ / FADE_SECONDS;
    if (left_ <= 0.0f) veil->gameObject().SetActive(false);
}

void ShutterFlash::RemapReferences(const engine::ReferenceMap& map) { map.Remap(veil); }

} // namespace game
