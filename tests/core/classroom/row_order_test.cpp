#include "core/classroom/row_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace pallidor {
namespace {

// Inserts and removals at random places, in runs that grow the order past many blocks and
// shrink it to nothing again, against a plain vector: every slot, its index, and the place a
// search finds stand as in the vector.
TEST(RowOrderTest, StandsAsAPlainVectorThroughGrowthAndShrinking) {
    std::mt19937 random(26);
    RowOrder order;
    std::vector<RowOrder::Slot> expected;  // kept sorted, as the roster keeps its order
    RowOrder::Slot next = 0;
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    const auto less = [](RowOrder::Slot a, RowOrder::Slot b) { return a < b; };
    const auto check = [&](int step) {
        ASSERT_EQ(order.size(), expected.size()) << step;
        ASSERT_TRUE(std::equal(order.begin(), order.end(), expected.begin(), expected.end()))
            << step;
        std::vector<RowOrder::Slot> copied = {7};
        order.copyTo(copied);
        ASSERT_EQ(copied, expected) << step;
        for (int probe = 0; probe < 20 && !expected.empty(); ++probe) {
            const std::size_t index = pick(expected.size());
            ASSERT_EQ(order[index], expected[index]) << step;
            ASSERT_EQ(order.lowerBound(expected[index], less), index) << step;
        }
        ASSERT_EQ(order.lowerBound(next, less), expected.size()) << step;
    };
    for (int round = 0; round < 3; ++round) {
        // Appended as a rebuild does, then grown and shrunk by single rows.
        for (int i = 0; i < 700; ++i) {
            order.append(next);
            expected.push_back(next++);
        }
        ASSERT_NO_FATAL_FAILURE(check(round));
        for (int step = 0; step < 6000; ++step) {
            const bool grow = step < 3000 ? pick(4) != 0 : pick(4) == 0;
            if (grow || expected.empty()) {
                // Each newcomer between two neighbours: slots spaced so that there is room.
                const std::size_t at = pick(expected.size() + 1);
                const RowOrder::Slot low = at == 0 ? 0 : expected[at - 1];
                const RowOrder::Slot high = at == expected.size() ? low + 2000 : expected[at];
                if (high - low < 2) {
                    continue;
                }
                const RowOrder::Slot slot =
                    low + 1 + static_cast<RowOrder::Slot>(pick(high - low - 1));
                ASSERT_EQ(order.lowerBound(slot, less), at);
                order.insert(at, slot);
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), slot);
                next = std::max(next, slot + 1);
            } else {
                const std::size_t at = pick(expected.size());
                order.erase(at);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            }
            if (step % 97 == 0) {
                ASSERT_NO_FATAL_FAILURE(check(step));
            }
        }
        ASSERT_NO_FATAL_FAILURE(check(round));
        while (!expected.empty()) {
            const std::size_t at = pick(expected.size());
            order.erase(at);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        }
        ASSERT_NO_FATAL_FAILURE(check(round));
        if (round == 1) {
            order.clear();
        }
        next = 0;
    }
}

}  // namespace
}  // namespace pallidor
