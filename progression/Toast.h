// A short message over the shop that tells the player why something was refused: one
// line of text in the HUD, shown for a few seconds of real time (it fades on a paused
// game too), the newest message replacing the one before.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

class Toast : public engine::Behaviour {
public:
    static Toast* instance;

    engine::Ref<engine::GameObject> chip;  // the backing, shown while a message is up
    engine::Ref<engine::Text> text;        // the message line, inside the chip
    float seconds = 3.f;                   // how long a message stays, real time
    float maxWidth = 1400.f;               // the chip grows with its text up to this

    // Shows `message` on the scene's toast; without one it goes nowhere.
    static void Show(const std::string& message);
    // A refusal the player caused: logs `message` as an information line, then shows it.
    static void Refuse(const std::string& message);

    bool IsShown() const;
    std::string Message() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Display(const std::string& message);
    float left_ = 0;  // real seconds until the message goes
};
