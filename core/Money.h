// The payment props a customer holds out: cash and a card. Tapping one starts the
// payment at the desk.
#pragma once

#include "engine/GameObject.h"

class Money : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> EmptyPanel;  // hidden when the cash is taken

    void OnMouseDown() override;
};

class CreditCard : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cardOnCashier;          // the card shown lying on the counter
    engine::Ref<engine::GameObject> EmptyPanel;
    engine::Ref<engine::GameObject> CanvasEmptyCalculator;  // the card terminal

    void OnMouseDown() override;
    void HideIt();
};
