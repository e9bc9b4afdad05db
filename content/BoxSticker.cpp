#include "content/BoxSticker.h"

#include <glm/gtc/quaternion.hpp>

#include "content/Catalog.h"
#include "content/ProductLabels.h"
#include "player/InteractableObjects.h"

namespace content {

namespace {

// Prints the box's product on its stickers whenever the product changes.
class BoxSticker : public engine::Behaviour {
public:
    engine::Ref<InteractableObjects> box;
    std::vector<engine::MeshRenderer*> stickers;

    void LateUpdate() override {
        const engine::Prefab* product = box ? box->_mainProduct.get() : nullptr;
        if (product == shown_ && printed_) return;
        shown_ = product;
        printed_ = true;
        const std::size_t index = product ? ProductIndex(product->name) : Products().size();
        const bool known = index < Products().size();
        for (engine::MeshRenderer* s : stickers) {
            s->enabled = known;
            if (known) s->material = BoxStickerMaterial(index);
        }
    }

private:
    const engine::Prefab* shown_ = nullptr;
    bool printed_ = false;
};

}  // namespace

void AddBoxStickers(engine::GameObject& box, engine::Vector3 size) {
    auto* sticker = box.AddComponent<BoxSticker>();
    sticker->box = box.GetComponent<InteractableObjects>();
    const float height = size.y * 0.5f, width = height * kBoxStickerAspect;
    const float clear = 0.012f;  // off the cardboard, so the two never fight for the pixel
    for (float side : {-1.f, 1.f}) {
        engine::GameObject* g = engine::GameObject::Create(side < 0 ? "StickerBack" : "StickerFront", &box.transform());
        g->transform().SetLocalPosition({0, size.y * 0.5f, side * (size.z * 0.5f + clear)});
        // A quad faces -Z; the front one is turned round to face out of the box.
        if (side > 0) g->transform().SetLocalRotation(glm::angleAxis(glm::radians(180.f), engine::Vector3(0, 1, 0)));
        auto* mr = g->AddComponent<engine::MeshRenderer>();
        mr->mesh = engine::MeshKind::Quad;
        mr->size = {width, height, 1};
        mr->castShadows = false;
        mr->enabled = false;
        sticker->stickers.push_back(mr);
    }
}

}  // namespace content
