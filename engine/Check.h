// Checks of the program's own contracts (a null handle dereferenced, a routine run
// outside its scheduler). They hold in every build, release included: a failed check
// prints the file, the line and the condition on stderr and stops the program.
// Outside input never reaches a check; it is validated and refused with a message.
#pragma once

namespace engine {

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

}  // namespace engine

#define ENGINE_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::engine::CheckFailed(#condition, __FILE__, __LINE__))
