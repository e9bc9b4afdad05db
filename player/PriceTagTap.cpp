/*
 * Turns a press on a price tag into an open price panel, first giving the HUD the name of the
 * section's front product.
 */
#include "player/PriceTagTap.h"

#include "engine/Store.h"
#include "player/InteractableObjects.h"
#include "progression/UIManager.h"

void PriceTagTap::OnMouseDown() {
    UIManager* ui = UIManager::instance;
    if (!ui || !section || section->productPlacedShelf.empty() || !section->productPlacedShelf.front()) return;
    if (engine::SavedState::GetInt("SetPriceBtnShow") != 1) return;
    ui->productName = section->productPlacedShelf.front()->name;
    ui->ShowPricePanel();
}
