#pragma once
// Recounts a world's z-group records from its entities and compares them with what the scene graph
// keeps: every slot's visible and hidden counts and use count, which nodes have slots, the slots
// attached to the world's groups and their place in the groups' A and B lists.
#include <gtest/gtest.h>

#include "scene/worlds/world_record.h"

namespace orv::scene::test {

::testing::AssertionResult ZGroupCountsHold(const WorldRecord& world);

}  // namespace orv::scene::test
