/*
 * Runs the checkout for the hired cashier as a small state machine evaluated every frame. NextWork
 * derives the current step afresh from the hire, the desk, the queue and the customer's state;
 * Update times that step and, once its interval has passed, calls ScanOne or TakePayment. Those
 * act through Product and GameManager, so the checkout's own state decides what comes next, and
 * only the current step and its timer are kept here.
 */
#include "progression/TillCashier.h"

#include "core/GameManager.h"
#include "core/Money.h"
#include "core/NpcCustomer.h"
#include "core/Pref.h"
#include "core/Product.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "progression/ShopCharacterManager.h"
#include "progression/UIManager.h"

namespace {

float Cents(float v) { return engine::Format::RoundToCentsF(v); }

engine::GameObject* HeldPayment(NpcCustomer& c) {
    for (const auto& prop : c.methodPayemet)
        if (prop && prop->activeSelf()) return prop.get();
    return nullptr;
}

// Searches from the last product bought to the first, passing over empty, inactive or non-Product
// entries. NextWork and ScanOne both use it, so a scan acts on the kind of product that led to the
// step.
engine::GameObject* NextProduct(NpcCustomer& c) {
    for (auto it = c.boughtProducts.rbegin(); it != c.boughtProducts.rend(); ++it)
        if (*it && (*it)->activeInHierarchy() && (*it)->GetComponent<Product>()) return it->get();
    return nullptr;
}

}  // namespace

TillCashier::Work TillCashier::NextWork(NpcCustomer*& served) const {
    served = nullptr;
    if (!manager || !manager->hiredCharacter || !manager->hiredAtCounter()) return Work::None;
    if (PlayerInteract::instance && PlayerInteract::instance->atDesk()) return Work::Paused;
    GameManager* gm = GameManager::instance;
    InteractableObjects* desk = gm ? gm->cashierInteractableScript.get() : nullptr;
    // The desk's target must also be first in the queue; until the two agree, nobody is served.
    if (!desk || !desk->targetCustomer || desk->customersDesk.empty() ||
        desk->customersDesk[0].get() != desk->targetCustomer.get())
        return Work::Waiting;
    served = desk->targetCustomer->GetComponent<NpcCustomer>();
    if (!served || served->customerState != enums::CustomerState::CheckOut) return Work::Waiting;
    // Products come before payment, so a payment already held out waits until no product is left
    // to scan.
    if (NextProduct(*served)) return Work::Scanning;
    if (HeldPayment(*served)) return Work::TakingPayment;
    return Work::Waiting;  // the products are still on their way to the counter
}

void TillCashier::Update() {
    NpcCustomer* served = nullptr;
    const Work next = NextWork(served);
    // An interrupted step starts over: if the player takes the desk 1.0 s into a 1.2 s scan, the
    // cashier waits the full 1.2 s after the player leaves.
    if (next != work_) timer_ = 0;  // each step takes its full interval
    work_ = next;
    if (!served) return;
    timer_ += engine::Time::deltaTime();
    if (work_ == Work::Scanning && timer_ >= scanSeconds) {
        // Reset here as well, because the step stays Scanning from one product to the next and the
        // check above would not restart the timer.
        timer_ = 0;
        ScanOne(*served);
    } else if (work_ == Work::TakingPayment && timer_ >= paySeconds) {
        timer_ = 0;
        TakePayment(*served);
    }
}

// As the player's tap on a product on the counter.
void TillCashier::ScanOne(NpcCustomer& customer) {
    if (engine::GameObject* p = NextProduct(customer)) {
        p->GetComponent<Product>()->OnMouseDown();
        ++productsScanned;
    }
}

// As the player's tap on the payment held out and the confirmation after it: cash is
// settled with the exact change, or by card when the till cannot give it.
void TillCashier::TakePayment(NpcCustomer& customer) {
    engine::GameObject* held = HeldPayment(customer);
    GameManager* gm = GameManager::instance;
    if (!held || !gm) return;
    held->SetActive(false);
    gm->CustomerUnHandMoney();
    const bool cash = held->GetComponent<Money>() != nullptr;
    if (cash) {
        gm->SetReceied();
        if (UIManager::instance) UIManager::instance->ShowAskCardButton(false);
        const float wallet = Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT);
        // The wallet is rounded to cents before the comparison, so a tiny float error does not
        // refuse change it can just cover. With 2.00 in the wallet and 3.50 due, the payment goes
        // by card.
        if (Cents(wallet) >= gm->_change) {
            gm->ResetChange();
            gm->SetGive(gm->_change);
            gm->ConfermChange();
        } else {
            PayByCard();
        }
    } else {
        PayByCard();
    }
    // Counted only if the checkout has moved the customer on to Leave.
    if (customer.customerState == enums::CustomerState::Leave) ++customersServed;
}

// GameManager::instance must exist; TakePayment has checked it before calling.
void TillCashier::PayByCard() {
    GameManager& gm = *GameManager::instance;
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->textCardTotal) return;
    // Clears the cash amounts, which matters when a cash payment is switched to card.
    gm._recieved = gm._change = gm._give = 0;
    ui->textCardTotal->text = engine::Format::F2(Cents(gm._total));
    gm.ConfermCard();
}

// Returns a reference to a static string, so it stays valid after the call. Scanning and taking
// payment share one text.
const std::string& TillCashier::StatusText() const {
    static const std::string kNone;
    switch (work_) {
        case Work::None: return kNone;
        case Work::Paused: return kPaused;
        case Work::Waiting: return kWaiting;
        default: return kServing;
    }
}

const char* TillCashier::ToString(Work w) {
    switch (w) {
        case Work::None: return "none";
        case Work::Waiting: return "waiting";
        case Work::Scanning: return "scanning";
        case Work::TakingPayment: return "takingPayment";
        case Work::Paused: return "paused";
    }
    return "none";
}
