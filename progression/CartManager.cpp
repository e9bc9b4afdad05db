#include "progression/CartManager.h"

#include "engine/Log.h"

CartManager* CartManager::Instance = nullptr;

void CartManager::Awake() {
    if (!Instance) Instance = this;
}

void CartManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CartManager::HandleInstantSpawn() {
    // Nothing is ever waiting until orders can be placed.
    engine::Debug::Log("No item is currently waiting or prefab is null.");
}
