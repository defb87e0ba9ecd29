// The vtable slot of a virtual operation, for tests that pin an interface's slot order.
//
//     EXPECT_EQ(SLOT_OF(ILayerUI, Init), 0);
#pragma once

#include <cstddef>
#include <cstring>
#include <numeric>
#include <vector>

namespace qor::motion::testing
{

// The Itanium C++ ABI stores a virtual member pointer as 1 + the slot's byte offset.
template <class F> std::ptrdiff_t slotOf(F f)
{
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t word = 0;
    std::memcpy(&word, &f, sizeof word);
    return (word - 1) / std::ptrdiff_t(sizeof(void*));
}

// 0, 1, ..., n - 1.
inline std::vector<std::ptrdiff_t> firstSlots(size_t n)
{
    std::vector<std::ptrdiff_t> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

} // namespace qor::motion::testing

#define SLOT_OF(Class, op) ::qor::motion::testing::slotOf(&Class::op)
