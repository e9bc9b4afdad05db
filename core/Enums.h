// The game's enumerations; the numbers are the ones stored and compared.
#pragma once

namespace enums {

enum class Type { box = 0, Shelf = 1, desk = 2, board = 3, product = 4, money = 5, door = 6, pc = 7 };
enum class State { empty = 0, full = 1 };
enum class StoreState { open = 0, closed = 1 };
enum class CustomerState { Shoping = 0, Leave = 1, CheckOut = 2, Pay = 3 };
enum class AnimState { Walk = 0, Pickup = 1, Look = 2, Expensive = 3, HandMoney = 4 };

const char* ToString(Type t);
const char* ToString(State s);
const char* ToString(StoreState s);
const char* ToString(CustomerState s);

}  // namespace enums
