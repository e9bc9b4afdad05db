/*
 * Turns a tap on a payment prop into the cash or card step: the prop hides itself, the customer's
 * sound plays, GameManager is told, and UIManager shows the matching panel and sets the method.
 * Singletons are null-checked, so without one the other steps still run.
 */
#include "core/Money.h"

#include "core/GameManager.h"
#include "core/NpcCustomer.h"
#include "progression/UIManager.h"

void Money::OnMouseDown() {
    if (EmptyPanel) EmptyPanel->SetActive(false);
    gameObject().SetActive(false);
    GameManager* gm = GameManager::instance;
    if (gm) gm->SetReceied();
    if (NpcCustomer::instance) NpcCustomer::instance->PlayAudioOnce();
    if (gm) gm->CustomerUnHandMoney();
    if (UIManager* ui = UIManager::instance) {
        ui->ShowChnagePanel();
        ui->SetMethodPayementCash();
    }
}

void CreditCard::OnMouseDown() {
    if (CanvasEmptyCalculator) CanvasEmptyCalculator->SetActive(true);
    if (EmptyPanel) EmptyPanel->SetActive(false);
    if (cardOnCashier) cardOnCashier->SetActive(true);
    gameObject().SetActive(false);
    if (NpcCustomer::instance) NpcCustomer::instance->PlayAudioOnce();
    if (GameManager::instance) GameManager::instance->CustomerUnHandMoney();
    if (UIManager* ui = UIManager::instance) {
        ui->ShowCardPanel();
        ui->SetMethodPayementCard();
    }
}

// Reverses just the two objects the tap showed; the prop itself stays inactive until
// NpcCustomer::Pay picks it.
void CreditCard::HideIt() {
    if (cardOnCashier) cardOnCashier->SetActive(false);
    if (CanvasEmptyCalculator) CanvasEmptyCalculator->SetActive(false);
}
