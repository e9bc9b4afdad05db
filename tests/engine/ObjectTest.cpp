#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/Object.h"

namespace {

using engine::ObjectRegistry;
using engine::Ref;

struct Thing : engine::Object {};

TEST(ObjectTest, ASlotAtItsLastGenerationIsRetiredSoOldHandlesNeverMatchAgain) {
    auto first = std::make_unique<Thing>();
    const std::uint32_t index = first->handle().index;
    first.reset();
    ObjectRegistry::SetFreeSlotGenerationForTesting(index, std::numeric_limits<std::uint32_t>::max());

    auto last = std::make_unique<Thing>();
    ASSERT_EQ(last->handle().index, index) << "the freed slot is reused first";
    Ref<Thing> toLast(last.get());
    last.reset();
    EXPECT_FALSE(toLast);

    // Were the generation to wrap, the slot would come back with generation 0 or 1 and
    // an early handle to it could read a new object.
    for (int i = 0; i < 4; ++i) {
        auto next = std::make_unique<Thing>();
        EXPECT_NE(next->handle().index, index);
        EXPECT_FALSE(toLast);
    }
}

TEST(ObjectTest, DereferencingADestroyedRefStopsWithTheCheckInEveryBuild) {
    auto thing = std::make_unique<Thing>();
    Ref<Thing> ref(thing.get());
    thing.reset();
    EXPECT_DEATH(static_cast<void>(ref->handle()), "check failed: p != nullptr");
}

}  // namespace
