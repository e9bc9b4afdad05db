/*
 * A cart of priced lines is turned into a queue of paid single units, which one coroutine delivers
 * in turn. OnBuyBtn starts HandlePurchase, which checks and charges the wallet, fills
 * purchaseQueue and starts ProcessQueue unless a run is already going. ProcessQueue holds the
 * current unit in currentProcessingItem during its wait, and InstSpawn uses that to deliver the
 * unit early for energy. The cart lines stay in place during delivery and are cleared when the
 * queue runs dry, which also enables buying again.
 */
#include "progression/CartManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"

using engine::Debug;
using Prefs::Pref;

CartManager* CartManager::Instance = nullptr;

void CartManager::Awake() {
    // The first manager to wake keeps the slot; OnDestroy clears it only for that same manager, so
    // a duplicate going away does no harm to it.
    if (!Instance) Instance = this;
}

void CartManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CartManager::Start() {
    if (instantSpawnButton) instantSpawnButton->AddListener([this] { HandleInstantSpawn(); });
    if (buyButton) buyButton->AddListener([this] { OnBuyBtn(); });
    UpdateCartUI();
}

namespace {

// One search serves both the const and the mutable lookup. The pointer leads into the vector
// itself, so it must not be kept across an add or an erase.
template <class Items>
auto FindIn(Items& items, const std::string& productName) -> decltype(&items.front()) {
    auto it = std::find_if(items.begin(), items.end(), [&](const CartItem& c) { return c.ProductName == productName; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

CartItem* CartManager::FindItem(const std::string& productName) { return FindIn(cartItems, productName); }

const CartItem* CartManager::Find(const std::string& productName) const { return FindIn(cartItems, productName); }

int CartManager::QuantityOf(const std::string& productName) const {
    const CartItem* item = Find(productName);
    return item ? item->Quantity : 0;
}

float CartManager::CartSum() const {
    float sum = 0;
    for (const CartItem& item : cartItems) sum += item.Price * static_cast<float>(item.Quantity);
    // Prices are in cents; the float sum is not (3 x 0.30 is 0.90000004), so the
    // charge, the check against the wallet and the total shown all use the cents.
    return engine::Format::RoundToCentsF(sum);
}

bool CartManager::IsDelivering() const {
    return processRoutine_ && gameObject().runtime().routines().IsRunning(processRoutine_);
}

void CartManager::AddToCart(const std::string& productName, const engine::PrefabRef& productPrefab, float price) {
    // A product already in the cart keeps its first price; the price passed with later units is
    // ignored.
    if (CartItem* item = FindItem(productName)) item->Quantity += 1;
    else cartItems.push_back(CartItem{productName, productPrefab, price, 1});
    UpdateCartUI();
}

void CartManager::RemoveFromCart(const std::string& productName) {
    CartItem* item = FindItem(productName);
    if (!item) return;
    item->Quantity -= 1;
    // The pointer's distance from data() is the line's index, so the third line gives 2. The item
    // pointer is dead after the erase.
    if (item->Quantity <= 0) cartItems.erase(cartItems.begin() + (item - cartItems.data()));
    UpdateCartUI();
}

void CartManager::UpdateCartUI() {
    if (cartItems.empty()) {
        if (cartDetailsText) cartDetailsText->text = "Cart is empty.";
        if (totalPriceText) totalPriceText->text = "$0";
        return;
    }
    std::string details;
    for (const CartItem& item : cartItems) details += item.ProductName + " x" + std::to_string(item.Quantity) + "\n";
    if (cartDetailsText) cartDetailsText->text = details;
    if (totalPriceText) totalPriceText->text = "$" + engine::Format::General(CartSum());
}

void CartManager::OnBuyBtn() {
    if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
    StartCoroutine(HandlePurchase());
}

engine::Routine CartManager::HandlePurchase() {
    if (cartItems.empty()) {
        Toast::Refuse("Cart is empty. Add items before buying.");
        co_return;
    }
    const float money = Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT);
    const float sum = CartSum();
    // The wallet is rounded to cents like the sum, so a balance held as 0.29999998 still pays for
    // 0.30.
    if (engine::Format::RoundToCentsF(money) < sum) {
        Toast::Refuse("Not enough money to complete the purchase.");
        co_return;
    }
    if (aDEnergyBtns) aDEnergyBtns->SetActive(true);
    Pref::DecreaseFloatPref(Pref::PREF_MONEY_COUNT, sum);
    Debug::Log("Purchased items for $" + engine::Format::General(sum) + ".");
    if (buyButton) buyButton->interactable = false;
    // A purchase is only offered while idle; should one come in during a run anyway,
    // its units join the running queue instead of replacing paid ones.
    const bool running = IsDelivering();
    if (!running) purchaseQueue.clear();
    // Lines are split into units because each unit has its own wait: two of one product and one of
    // another make three entries, in cart order.
    for (const CartItem& item : cartItems)
        for (int i = 0; i < item.Quantity; ++i)
            purchaseQueue.push_back(CartItem{item.ProductName, item.ProductPrefab, item.Price, 1});
    if (!running) StartProcessQueue();
}

void CartManager::StartProcessQueue() { processRoutine_ = StartCoroutine(ProcessQueue()); }

engine::Routine CartManager::ProcessQueue() {
    while (!purchaseQueue.empty()) {
        // The unit leaves the queue before its wait begins, so a restarted run goes on with the
        // following unit and not this one again.
        currentProcessingItem = purchaseQueue.front();
        purchaseQueue.pop_front();
        if (!currentProcessingItem->ProductPrefab) {
            Debug::LogError("Skipping NULL item or prefab in queue.");
            currentProcessingItem.reset();
            continue;
        }
        const engine::PrefabRef prefab = currentProcessingItem->ProductPrefab;
        Debug::Log("Processing: " + currentProcessingItem->ProductName);
        GameManager* gm = GameManager::instance;
        if (gm) gm->GenerateBuyingProductQuiry(prefab);
        co_await engine::WaitForSeconds(gm ? gm->WaitingDeliveryTime() : 12.f);
        // The manager is looked up afresh, since the one read before the wait may be gone by now.
        if (GameManager* now = GameManager::instance) now->GenerateBoxProduct(prefab);
        currentProcessingItem.reset();
    }
    // Reached when the queue is empty, also when its last entries were skipped for lack of a
    // prefab, so the buy button does not stay disabled.
    ClearCart();
}

void CartManager::ClearCart() {
    if (buyButton) buyButton->interactable = true;
    if (aDEnergyBtns) aDEnergyBtns->SetActive(false);
    cartItems.clear();
    UpdateCartUI();
}

void CartManager::HandleInstantSpawn() { StartCoroutine(InstSpawn()); }

engine::Routine CartManager::InstSpawn() {
    if (!currentProcessingItem || !currentProcessingItem->ProductPrefab) {
        Debug::Log("No item is currently waiting or prefab is null.");
        Toast::Show("No box is on its way");
        co_return;
    }
    UIManager* ui = UIManager::instance;
    // With a cost of 6, an energy of 5 is refused (5 <= 5) and 6 is enough. The check comes before
    // any energy is taken.
    if (!ui || ui->totalEnergy <= kInstantSpawnEnergy - 1) {
        Toast::Refuse("Not enough energy for instant spawn.");
        co_return;
    }
    ui->totalEnergy -= kInstantSpawnEnergy;
    ui->UpdateTotalEnergyDisplay();
    const engine::PrefabRef prefab = currentProcessingItem->ProductPrefab;
    if (GameManager* gm = GameManager::instance) gm->GenerateBoxProduct(prefab);
    currentProcessingItem.reset();
    // The old run must stop, or it would deliver the same unit a second time when its wait ends.
    // It is stopped before the restart because StartProcessQueue overwrites the handle. With
    // nothing left in the queue, the new run goes straight to ClearCart.
    StopCoroutine(processRoutine_);
    StartProcessQueue();
}
