/*
 * Shows one character model at a time under modelContainer. A selection event brings an identifier
 * and a source object, and AddModel swaps the present children for a copy of that object. The
 * subscription goes through the stored connect_ function and ends in OnDestroy.
 */
#include "game/components/ui/ModelContainerUI.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

void ModelContainerUI::Start()
{
    started_ = true;
    // Skipped when a connection already exists, so one selection is not handled twice.
    if (connect_ && channel_ && !connection_.connected()) connection_ = connect_(this, channel_);
}

void ModelContainerUI::OnDestroy() { connection_.Disconnect(); }

void ModelContainerUI::SelectCharUI_SelectChar_Event(const Payload* obj)
{
    if (const auto selected = Selection(obj)) AddModel(selected.get<0>(), selected.get<1>());
}

void ModelContainerUI::AddModel(const std::string& _id, const engine::GameObject* _model)
{
    if (!modelContainer) return;
    engine::GameObject& holder = modelContainer->gameObject();
    for (const auto& child : holder.children()) engine::Object::Destroy(*child);
    // A null model just clears the container.
    if (!_model) return;
    engine::GameObject& copy = engine::Object::Instantiate(*_model, &holder);
    copy.SetName(_id);
}

void ModelContainerUI::ShowHideModel(bool _show)
{
    if (modelContainer) modelContainer->gameObject().SetActive(_show);
}

void ModelContainerUI::RemapReferences(const engine::ReferenceMap& map) { map.Remap(modelContainer); }

} // namespace game
