// List and vector helpers.
#include <gtest/gtest.h>

#include <vector>

#include "helpers.h"

namespace {

// Builds a key list in the given order of times and returns the head.
ModelKey* keysWithTimes(const std::vector<float>& times, std::vector<ModelKey>& storage)
{
    // The list links records inside the vector, so the vector gets its full size before any
    // address is taken. It must not grow later and has to outlive the list.
    storage.assign(times.size(), ModelKey{});
    ModelKey* head = nullptr;
    ModelKey* tail = nullptr;
    for (size_t i = 0; i < times.size(); ++i) {
        storage[i].time = times[i];
        storage[i].value = float(i);  // arrival order
        listAppend(&head, &tail, &storage[i]);
    }
    return head;
}

TEST(Lists, StableSortKeepsArrivalOrderOfEqualKeys)
{
    struct Case {
        std::vector<float> times;
        std::vector<float> arrivalAfterSort;
    };
    // In {2, 1, 2, 3} the time 1 arrived as number 1, and the two keys of time 2 as 0 and 2, which
    // gives 1, 0, 2, 3. The case of seven adds an odd length with two pairs of equal times.
    const Case cases[] = {
        {{}, {}},
        {{5}, {0}},
        {{2, 1, 2, 3}, {1, 0, 2, 3}},
        {{2, 0, 1}, {1, 2, 0}},
        {{3, 2, 1, 0}, {3, 2, 1, 0}},
        {{1, 1, 1}, {0, 1, 2}},
        {{4, 1, 3, 1, 2, 4, 0}, {6, 1, 3, 4, 2, 0, 5}},
    };
    for (const Case& c : cases) {
        std::vector<ModelKey> storage;
        ModelKey* head = keysWithTimes(c.times, storage);
        // Takes the address of the head, since another key may come first after sorting.
        listSortStable(&head, compareKeyTimes);
        std::vector<float> order;
        ModelKey* prev = nullptr;
        for (ModelKey* key = head; key; key = key->next) {
            // The sort has to restore the backward links too; the first key must end up with a
            // null prev.
            EXPECT_EQ(key->prev, prev);
            order.push_back(key->value);
            prev = key;
        }
        EXPECT_EQ(order, c.arrivalAfterSort);
    }
}

TEST(Lists, AppendKeepsLinksAndFreeVisitsEveryRecordOnce)
{
    std::vector<ModelKey> storage(3);
    ModelKey* head = nullptr;
    ModelKey* tail = nullptr;
    for (ModelKey& key : storage)
        listAppend(&head, &tail, &key);
    EXPECT_EQ(head, &storage[0]);
    EXPECT_EQ(tail, &storage[2]);
    EXPECT_EQ(storage[0].prev, nullptr);
    EXPECT_EQ(storage[1].prev, &storage[0]);
    EXPECT_EQ(storage[1].next, &storage[2]);
    EXPECT_EQ(storage[2].next, nullptr);
    EXPECT_EQ(listLast(head), &storage[2]);

    std::vector<ModelKey*> released;
    // The walk has to fetch the next pointer before it calls the release.
    listFree(head, [&](ModelKey* key) {
        key->next = nullptr;  // a release may destroy the record; the walk must not need it
        released.push_back(key);
    });
    EXPECT_EQ(released, (std::vector<ModelKey*>{&storage[0], &storage[1], &storage[2]}));
    // For an empty list the release must not be called at all. The cast is there because a bare
    // nullptr has no record type to deduce.
    listFree(static_cast<ModelKey*>(nullptr), [](ModelKey*) { FAIL(); });
}

TEST(Vectors, CrossDotAndNormalize)
{
    float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, out[3];
    cross3(x, y, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 1.0f);
    // Swapping the operands turns the result round.
    cross3(y, x, out);
    EXPECT_EQ(out[2], -1.0f);

    float v[3] = {3, 0, 4};
    // 3 * 3 + 4 * 4 = 25, so the length is 5 and the unit vector is 0.6, 0, 0.8.
    EXPECT_EQ(dot3(v, v), 25.0);
    normalize3(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);

    float zero[3] = {0, 0, 0};
    // A vector of length zero stays as it is; dividing by its length would give NaN.
    normalize3(zero);
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    EXPECT_EQ(zero[2], 0.0f);
}

TEST(Vectors, DotIsNotRoundedToFloat)
{
    // 1 + 2^-30 is not a float; the sum must keep it.
    float a[3] = {1.0f, 1.0f / 32768.0f, 0.0f};
    // 1 / 32768 is 2^-15 and its square 2^-30. A float has 24 significant bits and would round the
    // sum to 1, so products and sum must be formed in double.
    float b[3] = {1.0f, 1.0f / 32768.0f, 0.0f};
    EXPECT_EQ(dot3(a, b), 1.0 + 1.0 / 1073741824.0);
}

}  // namespace
