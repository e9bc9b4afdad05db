// The trash bin: boxes thrown into it are gone, with whatever they still hold.
#pragma once

#include "engine/GameObject.h"

class TrashBin : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
