// GameManager's part in ordering: the waiting icon of a unit and its delivery box.
#include "core/GameManager.h"

void GameManager::GenerateBuyingProductQuiry(const engine::PrefabRef&) {}

void GameManager::GenerateBoxProduct(const engine::PrefabRef&) {}
