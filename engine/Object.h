// Base of everything that lives in a scene, and the handles that point at it.
//
// Every GameObject and Component gets a slot in one process-wide registry. A Ref<T>
// keeps the slot index and the generation it saw; once the object is destroyed the
// slot's generation moves on and every Ref to it reads null. Fields that keep an
// object across frames hold a Ref; raw pointers are only for the length of a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Check.h"

namespace engine {

struct ObjectHandle {
    std::uint32_t index = 0;  // zero is the null handle
    std::uint32_t generation = 0;
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle handle() const { return handle_; }

private:
    friend class ObjectRegistry;
    ObjectHandle handle_;
};

// Slot table behind the handles. Main thread only.
class ObjectRegistry {
public:
    // Inline: every Ref read in every frame comes through here.
    static Object* Resolve(ObjectHandle h) {
        if (h.index == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();
    // Sets the generation of a free slot, so a test can reach the wrap-around without
    // four billion creations. Does nothing to a slot in use.
    static void SetFreeSlotGenerationForTesting(std::uint32_t index, std::uint32_t generation);

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static ObjectHandle Add(Object* obj);
    static void Remove(ObjectHandle h);

    // Slot 0 stays empty (the null handle); it is made by the first Add. An empty
    // vector needs no constructor to run, so handles resolve (to null) from the start.
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> free_;
    static inline std::size_t live_ = 0;
};

// A handle to an object that reads null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) : handle_(ptr ? static_cast<const Object*>(ptr)->handle() : ObjectHandle{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        Object* obj = ObjectRegistry::Resolve(handle_);
        return obj ? static_cast<T*>(obj) : nullptr;
    }
    T* operator->() const {
        T* p = get();
        ENGINE_CHECK(p != nullptr && "dereferencing a null or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectHandle handle() const { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectHandle handle_;
};

}  // namespace engine
