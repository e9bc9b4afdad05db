// The hired cashier at work: while the player is not at the desk, the cashier serves
// the first customer at the counter at a steady pace, one product scanned per
// interval and then the payment taken, through the same checkout operations a
// player's taps run, so the wallet, the day's profit and the shop level gain exactly
// as from a player's checkout. The player taking the desk pauses the cashier.
#pragma once

#include <string>

#include "engine/GameObject.h"

class ShopCharacterManager;
class NpcCustomer;

class TillCashier : public engine::Behaviour {
public:
    enum class Work { None, Waiting, Scanning, TakingPayment, Paused };

    engine::Ref<ShopCharacterManager> manager;
    float scanSeconds = 1.2f;  // one product per interval
    float paySeconds = 2.f;    // from the payment held out to taken
    int productsScanned = 0;   // over this run
    int customersServed = 0;   // over this run

    static inline const std::string kServing = "Cashier: serving";
    static inline const std::string kWaiting = "Cashier: waiting for customers";
    static inline const std::string kPaused = "Cashier: paused while you are at the desk";

    void Update() override;

    Work work() const { return work_; }
    // The HUD's status line; empty while nobody is hired.
    const std::string& StatusText() const;
    static const char* ToString(Work w);

private:
    Work NextWork(NpcCustomer*& served) const;
    void ScanOne(NpcCustomer& customer);
    void TakePayment(NpcCustomer& customer);
    void PayByCard();

    Work work_ = Work::None;
    float timer_ = 0;
};
