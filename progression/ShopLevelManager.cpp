#include "progression/ShopLevelManager.h"

ShopLevelManager* ShopLevelManager::instance = nullptr;

void ShopLevelManager::Awake() {
    if (!instance) instance = this;
}

void ShopLevelManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ShopLevelManager::CustomerServed() { ++customersServedTotal; }
