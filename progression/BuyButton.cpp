/*
 * Taps on plus and minus change the cart under the product's name, and the label is read back from
 * the cart in the update, so it also follows changes made elsewhere, such as the cart being
 * cleared.
 */
#include "progression/BuyButton.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "progression/CartManager.h"

void BuyButton::Awake() {
    // Bound as soon as the row comes to life, so a tap in the frame the screen opens counts.
    if (plusButton) plusButton->AddListener([this] { AddToCart(); });
    if (minusButton) minusButton->AddListener([this] { RemoveFromCart(); });
    GameManager* gm = GameManager::instance;
    // The price is read once, here; without a game manager or product list at this moment
    // productPrice keeps the value it already had.
    if (product && gm && gm->productList) productPrice = gm->productList->GetProductOriginalPrice(product->name);
}

void BuyButton::Update() {
    if (quantityText && product && CartManager::Instance)
        quantityText->text = std::to_string(CartManager::Instance->QuantityOf(product->name));
}

void BuyButton::AddToCart() {
    if (!product) {
        engine::Debug::LogError("Order row '" + gameObject().name + "' has no product.");
        return;
    }
    if (CartManager::Instance) CartManager::Instance->AddToCart(product->name, product, productPrice);
}

void BuyButton::RemoveFromCart() {
    if (product && CartManager::Instance) CartManager::Instance->RemoveFromCart(product->name);
}
