/*
 * Gives four of the game's enumerations printable names through overloaded ToString functions; the
 * results are string literals, so callers must not free them.
 */
#include "core/Enums.h"

namespace enums {

const char* ToString(Type t) {
    switch (t) {
        case Type::box: return "box";
        case Type::Shelf: return "Shelf";
        case Type::desk: return "desk";
        case Type::board: return "board";
        case Type::product: return "product";
        case Type::money: return "money";
        case Type::door: return "door";
        case Type::pc: return "pc";
    }
    // Reached only by a number cast to Type that matches no enumerator.
    return "?";
}

// A two-way choice: a value other than full reads as "empty".
const char* ToString(State s) { return s == State::full ? "full" : "empty"; }
const char* ToString(StoreState s) { return s == StoreState::open ? "open" : "closed"; }

const char* ToString(CustomerState s) {
    switch (s) {
        case CustomerState::Shoping: return "Shoping";
        case CustomerState::Leave: return "Leave";
        case CustomerState::CheckOut: return "CheckOut";
        case CustomerState::Pay: return "Pay";
    }
    return "?";
}

}  // namespace enums
