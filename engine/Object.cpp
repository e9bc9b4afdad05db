/*
 * Each Object takes a registry slot as it is constructed and gives it back as it is destroyed.
 * Freed slots are reused last in, first out. The generation moves on at removal, not at reuse, so
 * old handles stop resolving while the slot still waits for its next object.
 */
#include "engine/Object.h"

#include <limits>

namespace engine {

Object::Object() : handle_(ObjectRegistry::Add(this)) {}
Object::~Object() { ObjectRegistry::Remove(handle_); }

ObjectHandle ObjectRegistry::Add(Object* obj) {
    if (slots_.empty()) slots_.push_back(Slot{});
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[index].object = obj;
    ++live_;
    return {index, slots_[index].generation};
}

void ObjectRegistry::Remove(ObjectHandle h) {
    if (h.index == 0 || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    if (s.generation != h.generation || !s.object) return;
    s.object = nullptr;
    --live_;
    // A slot whose generation would wrap is retired, so an old handle can never match again.
    if (s.generation == std::numeric_limits<std::uint32_t>::max()) return;
    // A slot freed at generation 1 is handed out next at 2, so {5, 1} stays null.
    ++s.generation;
    free_.push_back(h.index);
}

std::size_t ObjectRegistry::LiveCount() { return live_; }

void ObjectRegistry::SetFreeSlotGenerationForTesting(std::uint32_t index, std::uint32_t generation) {
    if (index == 0 || index >= slots_.size() || slots_[index].object) return;
    slots_[index].generation = generation;
}

}  // namespace engine
