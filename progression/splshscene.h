// The splash: the studio's name and a progress line, then the menu (build index 1)
// once its time has run.
#pragma once

#include "progression/TimedSceneLoad.h"

class splshscene : public engine::Behaviour {
public:
    TimedSceneLoad wait;  // 12 s from the scene's content

    void Update() override;
};
