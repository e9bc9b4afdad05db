/*
 * Keeps animation state as plain data, in two independent parts. An Animator stores parameters by
 * name: the setters go through Slot, which creates what is missing, and the getters through Find,
 * which does not. An Animation keeps a list of clips and the name of the one playing; its Update
 * adds game time and then wraps or stops the clip.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

namespace {
// Without a current runtime the time reads 0, so Play also works outside a running game.
double GameTimeNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->time().time : 0.0;
}
}  // namespace

// Finds the parameter or creates it with the given kind. The caller writes the field that belongs
// to that kind: f for a float, i for the others.
Animator::Param& Animator::Slot(std::string_view name, Kind kind) {
    auto it = params_.find(name);
    if (it == params_.end()) it = params_.emplace(std::string(name), Param{kind, 0.f, 0}).first;
    // A parameter keeps the type it was first given; setting it as another type is a
    // game bug worth a line, but the value still lands so play goes on.
    if (it->second.kind != kind) {
        Debug::LogWarning("Animator parameter '" + std::string(name) + "' on '" + gameObject().name +
                          "' was set as another type");
        it->second.kind = kind;
    }
    return it->second;
}

const Animator::Param* Animator::Find(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(std::string_view name, float value) { Slot(name, Kind::Float).f = value; }
void Animator::SetBool(std::string_view name, bool value) { Slot(name, Kind::Bool).i = value ? 1 : 0; }
void Animator::SetInteger(std::string_view name, int value) { Slot(name, Kind::Int).i = value; }
void Animator::SetTrigger(std::string_view name) { Slot(name, Kind::Trigger).i = 1; }
void Animator::ResetTrigger(std::string_view name) { Slot(name, Kind::Trigger).i = 0; }

float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    if (!p) return 0.f;
    // Getters convert between kinds: a bool set to true reads as 1.0 here, and a float of 2.9
    // reads as 2 through GetInteger.
    return p->kind == Kind::Float ? p->f : static_cast<float>(p->i);
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    if (!p) return false;
    return p->kind == Kind::Float ? p->f != 0.f : p->i != 0;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    if (!p) return 0;
    return p->kind == Kind::Float ? static_cast<int>(p->f) : p->i;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->kind == Kind::Trigger && p->i != 0;
}
// Looks the name up directly instead of through Slot, so asking for an unknown trigger neither
// creates it nor changes the kind of a parameter with that name.
bool Animator::ConsumeTrigger(std::string_view name) {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.kind != Kind::Trigger || it->second.i == 0) return false;
    it->second.i = 0;
    return true;
}
bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

void Animator::Play(std::string_view stateName) {
    state_ = std::string(stateName);
    // Playing the current state again also restarts its time and raises the count.
    stateStart_ = GameTimeNow();
    ++playCount_;
}

// Names stay unique: adding a known name updates that clip in place, and if it is playing, Update
// uses the new length and loop setting from then on.
void Animation::AddClip(std::string name, float length, bool loop) {
    for (Clip& c : clips_) {
        if (c.name == name) {
            c.length = length;
            c.loop = loop;
            return;
        }
    }
    clips_.push_back(Clip{std::move(name), std::max(0.f, length), loop});
}

// The pointer refers into the clip vector, so adding another clip can invalidate it. That is why
// the playing clip is remembered by name.
const Animation::Clip* Animation::GetClip(std::string_view name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    if (!GetClip(name)) {
        Debug::LogWarning("Animation on '" + gameObject().name + "' has no clip named '" + std::string(name) + "'");
        return false;
    }
    // Playing the clip that is already running starts it again from 0.
    playing_ = std::string(name);
    time_ = 0;
    return true;
}

void Animation::Stop() {
    playing_.clear();
    time_ = 0;
}

void Animation::OnEnable() {
    if (playAutomatically && !clip.empty() && GetClip(clip)) Play(clip);
}

void Animation::Update() {
    if (playing_.empty()) return;
    const Clip* c = GetClip(playing_);
    if (!c) {
        Stop();
        return;
    }
    time_ += Time::deltaTime();
    if (time_ < c->length) return;
    // Keeps the remainder so a loop does not drift: 2.3 s into a 2 s clip goes on at 0.3 s. A
    // looping clip of length 0 stops instead, since fmod by zero gives NaN.
    if (c->loop && c->length > 0) time_ = std::fmod(time_, c->length);
    else Stop();
}

}  // namespace engine
