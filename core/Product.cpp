/*
 * Tapping a product starts a coroutine that passes its price to the GameManager, slides it to the
 * checkout point and destroys it. Without a GameManager it is still destroyed, but nothing is
 * charged.
 */
#include "core/Product.h"

#include "core/GameManager.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "progression/UIManager.h"

void Product::OnMouseDown() {
    StartCoroutine(CheckProduct());
    if (UIManager::instance) UIManager::instance->PlayProductClickSound();
}

engine::Routine Product::CheckProduct() {
    // Comes first, so a second tap during the slide cannot charge the product twice.
    SetCollidersEnabled(gameObject(), false);
    if (GameManager* gm = GameManager::instance) {
        gm->RemoveProduct(&gameObject());
        gm->SetTotal(gm->GetProductPrice(gameObject().name));
        engine::Tweens::Move(transform(), gm->CheckOutPos(), 0.7f);
    }
    // Outlasts the 0.7 s slide by 0.3 s, so the move can finish before the object goes.
    co_await engine::WaitForSeconds(1.f);
    engine::Destroy(&gameObject());
}

bool IsFridgeProduct(const engine::PrefabRef& productTemplate) {
    if (!productTemplate) return false;
    engine::GameObject* t = engine::Runtime::Current().PrefabTemplate(*productTemplate);
    const Product* p = t ? t->GetComponent<Product>() : nullptr;
    // A template that is missing or carries no Product counts as not fridge goods.
    return p && p->isProductPlacedinFridge;
}

void SetCollidersEnabled(engine::GameObject& obj, bool enabled) {
    for (engine::Collider* c : obj.GetComponents<engine::Collider>()) c->SetEnabled(enabled);
}
