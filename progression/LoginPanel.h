// The shop-name entry: a text input pre-filled from the saved "storeName", a confirm
// button shown only while the input holds a name, and NextTutorial, which saves the name
// under "NameOfShop" and flushes. The name is read from one key and written to another.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/UI.h"

class LoginPanel : public engine::Behaviour {
public:
    engine::Ref<engine::Button> BtnVerifie;
    engine::Ref<engine::InputField> fieldValue;
    engine::Ref<engine::GameObject> BlockPip;  // the scene's, not used here
    std::function<void()> onNamed;             // after the name is saved (the scene moves on)

    void Awake() override;
    void LateUpdate() override;

    void NextTutorial();
};
