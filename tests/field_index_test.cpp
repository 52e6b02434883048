#include "rollcall/field_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keys of every length around the eight characters kept in a slot, some differing only in their
// last character or in a NUL byte, each as the very end of a heap block of its own so that a read
// past a key's end is caught by AddressSanitizer.
struct HeldKeys {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::string_view> keys;

    void add(const std::string& text) {
        blocks.push_back(std::make_unique<char[]>(text.size() + 1));
        char* block = blocks.back().get() + 1;  // the key ends where the block ends
        text.copy(block, text.size());
        keys.emplace_back(block, text.size());
    }
};

HeldKeys sampleKeys() {
    HeldKeys held;
    for (std::size_t size = 0; size <= 20; ++size) {
        held.add(std::string(size, 'k'));
        if (size > 0) held.add(std::string(size - 1, 'k') + 'j');  // differs in the last character only
    }
    held.add(std::string("a\0", 2));
    held.add("a");
    held.add(std::string("S0001\0\0", 7));
    held.add("S0001");
    held.add("EE211,");
    held.add("EE211");
    return held;
}

TEST(FieldIndex, GivesEachKeyTheNumberItWasAddedWith) {
    HeldKeys held = sampleKeys();
    FieldIndex index;
    for (std::size_t i = 0; i < held.keys.size(); ++i)
        ASSERT_EQ(addField(index, held.keys[i]), i) << "key " << i << " of size " << held.keys[i].size();
    for (std::size_t i = 0; i < held.keys.size(); ++i) {
        EXPECT_EQ(findField(index, held.keys[i]), i) << "key " << i << " of size " << held.keys[i].size();
        std::size_t slot = findFieldSlot(index, held.keys[i]);
        ASSERT_NE(slot, notInSlots);
        EXPECT_EQ(index.slots[slot].number, i + 1) << "the slot found for key " << i << " holds another";
    }
}

TEST(FieldIndex, AddingAKnownKeyGivesItsNumberAgain) {
    FieldIndex index;
    std::string first = "S1000001";
    std::string again = first;  // the same text elsewhere
    EXPECT_EQ(addField(index, first), 0u);
    EXPECT_EQ(addField(index, "M101"), 1u);
    EXPECT_EQ(addField(index, again), 0u);
    EXPECT_EQ(index.count, 2u);
}

TEST(FieldIndex, KeysNotAddedAreNotFound) {
    FieldIndex empty;
    EXPECT_EQ(findField(empty, "S1"), notInIndex);
    EXPECT_EQ(findFieldSlot(empty, "S1"), notInSlots);

    FieldIndex index;
    for (const char* key : {"S1", "S10", "Student number twelve", "m101"}) addField(index, key);
    for (const char* key : {"", "S", "S100", "s1", "M101", "Student number twelve ", "Student number twelvf"})
        EXPECT_EQ(findField(index, key), notInIndex) << "'" << key << "'";
}

TEST(FieldIndex, ManyKeysAreAllFoundAfterTheIndexGrows) {
    std::vector<std::string> keys;
    for (int i = 0; i < 50000; ++i) keys.push_back((i % 3 ? "S" : "Student ") + std::to_string(i));
    FieldIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i) addField(index, keys[i]);
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(findField(index, keys[i]), i) << keys[i];
    EXPECT_EQ(findField(index, "S50000"), notInIndex);
}

}  // namespace
