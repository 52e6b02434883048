#include "rollcall/field_index.h"

namespace {

constexpr std::size_t firstSize = 16;

// Puts a slot into slots at the first free place from the hash of its key.
void place(std::vector<FieldIndexSlot>& slots, unsigned shift, const FieldIndexSlot& slot, std::string_view text) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = field_index_detail::hashOf(text, slot.head) >> shift;
    while (slots[at].number != 0) at = (at + 1) & mask;
    slots[at] = slot;
}

// Moves the slots into an array of the given size, a power of two.
void resize(FieldIndex& index, std::size_t size) {
    std::vector<FieldIndexSlot> grown(size);
    unsigned shift = 64;
    for (std::size_t slots = size; slots > 1; slots /= 2) --shift;
    for (const FieldIndexSlot& slot : index.slots)
        if (slot.number != 0) place(grown, shift, slot, index.keys[slot.number - 1]);
    index.slots.swap(grown);
    index.shift = shift;
}

// The number of slots that holds keys keys with at most half of them in use.
std::size_t slotsFor(std::size_t keys) {
    std::size_t size = firstSize;
    while (size / 2 < keys) size *= 2;
    return size;
}

}  // namespace

void reserveFields(FieldIndex& index, std::size_t keys) {
    std::size_t size = slotsFor(keys);
    if (size > index.slots.size()) resize(index, size);
    index.keys.reserve(keys);
}

std::uint32_t addField(FieldIndex& index, std::string_view text) {
    std::uint32_t known = findField(index, text);
    if (known != notInIndex) return known;
    // Keep half of the slots free, so that most searches end at the first slot they read.
    std::size_t size = slotsFor(std::size_t{index.count} + 1);
    if (size > index.slots.size()) resize(index, size);
    FieldIndexSlot slot;
    slot.head = field_index_detail::headOf(text);
    slot.size = static_cast<std::uint32_t>(text.size());
    slot.number = ++index.count;
    index.keys.push_back(text);
    place(index.slots, index.shift, slot, text);
    return slot.number - 1;
}
