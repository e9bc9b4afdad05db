// GameManager's part in ordering: the waiting icon of a unit and its delivery box.
#include <cmath>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "progression/ProductWaitingSlider.h"

using engine::Debug;

namespace {

// The delivery row holds this many boxes; the next ones start a new row beside it, so a
// long session never places a paid box beyond the pavement. After the last row the
// first comes round again.
constexpr int kBoxesPerRow = 10;
constexpr int kRows = 3;
constexpr float kRowSpacing = 0.9f;

// Where box number `x` (1 for the first with the row starting at 0) stands.
engine::Vector3 RowPlace(float x, float y) {
    const float slot = x - 1.f;
    const float rowIndex = std::floor(slot / kBoxesPerRow);
    const float column = slot - rowIndex * kBoxesPerRow;
    const float row = rowIndex - std::floor(rowIndex / kRows) * kRows;
    return {column + 1.f, y, row * kRowSpacing};
}

}  // namespace

void GameManager::GenerateBuyingProductQuiry(const engine::PrefabRef& productTemplate) {
    if (!waitingProductForInstantiat || !rectWaitingProduct) {
        Debug::LogError("No waiting icon template or container; the delivery shows no icon.");
        return;
    }
    engine::GameObject* icon = engine::Instantiate(*waitingProductForInstantiat, &rectWaitingProduct->transform());
    if (auto* waiting = icon->GetComponent<ProductWaitingSlider>())
        waiting->SetIconForQuiry(productTemplate && productList ? productList->GetProductSprite(productTemplate->name)
                                                                 : nullptr);
}

void GameManager::GenerateBoxProduct(const engine::PrefabRef& productTemplate) {
    if (!productTemplate) {
        Debug::LogError("Product prefab is null, cannot spawn box.");
        return;
    }
    engine::Transform* pose = generateProcutPose.get();
    if (!boxPrefab || !pose) {
        Debug::LogError("No box template or delivery point, cannot spawn box for: " + productTemplate->name);
        return;
    }
    x += 1;
    const engine::Vector3 local = RowPlace(x, y);
    engine::GameObject* box = engine::Instantiate(*boxPrefab, pose->TransformPoint(local), pose->rotation(), pose);
    box->transform().SetLocalPosition(local);
    if (auto* io = box->GetComponent<InteractableObjects>()) io->_mainProduct = productTemplate;
    Debug::Log("Product box spawned for: " + productTemplate->name);
}
