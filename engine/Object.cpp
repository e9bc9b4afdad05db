#include "engine/Object.h"

#include <limits>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null handle
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() : handle_(ObjectRegistry::Add(this)) {}
Object::~Object() { ObjectRegistry::Remove(handle_); }

ObjectHandle ObjectRegistry::Add(Object* obj) {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = obj;
    ++t.live;
    return {index, t.slots[index].generation};
}

void ObjectRegistry::Remove(ObjectHandle h) {
    Table& t = table();
    if (h.index == 0 || h.index >= t.slots.size()) return;
    Slot& s = t.slots[h.index];
    if (s.generation != h.generation || !s.object) return;
    s.object = nullptr;
    --t.live;
    // A slot whose generation would wrap is retired, so an old handle can never match again.
    if (s.generation == std::numeric_limits<std::uint32_t>::max()) return;
    ++s.generation;
    t.free.push_back(h.index);
}

Object* ObjectRegistry::Resolve(ObjectHandle h) {
    const Table& t = table();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

std::size_t ObjectRegistry::LiveCount() { return table().live; }

void ObjectRegistry::SetFreeSlotGenerationForTesting(std::uint32_t index, std::uint32_t generation) {
    Table& t = table();
    if (index == 0 || index >= t.slots.size() || t.slots[index].object) return;
    t.slots[index].generation = generation;
}

}  // namespace engine
