// An index from field texts (student IDs, module codes) to small numbers, for a lookup once per
// record of the attendance log: one array of slots searched in order from the key's hash, each slot
// holding the first eight characters of its key, so that looking up a short key reads one slot and
// nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct FieldIndexSlot {
    std::uint64_t head = 0;        // the first eight characters of the key, zero-padded
    std::uint32_t size = 0;
    std::uint32_t number = 0;      // the key's number plus one; 0 marks an empty slot
};

struct FieldIndex {
    std::vector<FieldIndexSlot> slots;  // a power of two of them, at most half in use
    std::vector<std::string_view> keys; // the key of each number
    std::uint32_t count = 0;            // keys in the index, numbered 0 to count - 1
    unsigned shift = 0;                 // 64 less the bits of a slot position
};

// The number findField gives for a key that is not in the index.
constexpr std::uint32_t notInIndex = UINT32_MAX;

namespace field_index_detail {

// The first eight characters of text, zero-padded, read without touching a byte past its end.
inline std::uint64_t headOf(std::string_view text) {
    const char* data = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data, 8);
        return word;
    }
    // Two reads that overlap where the size is not a power of two; the overlap holds the same bytes.
    auto read = [data](std::size_t at, auto word) {
        std::memcpy(&word, data + at, sizeof word);
        return static_cast<std::uint64_t>(word);
    };
    if (size >= 4) return read(0, std::uint32_t{}) | read(size - 4, std::uint32_t{}) << (8 * (size - 4));
    if (size >= 2) return read(0, std::uint16_t{}) | read(size - 2, std::uint16_t{}) << (8 * (size - 2));
    return size == 1 ? static_cast<unsigned char>(data[0]) : 0;
}

// The hash of a key whose head is given; the characters after the first eight are mixed in one word
// at a time. Its high bits, which every character reaches, pick the slot.
inline std::uint64_t hashOf(std::string_view text, std::uint64_t head) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t hash = (head ^ text.size()) * multiplier;
    for (std::size_t at = 8; at < text.size(); at += 8) {
        std::uint64_t word = headOf(text.substr(at));
        hash = ((hash << 29 | hash >> 35) ^ word) * multiplier;
    }
    return hash;
}

inline bool slotHolds(const FieldIndex& index, const FieldIndexSlot& slot, std::string_view text,
                      std::uint64_t head) {
    return slot.size == text.size() && slot.head == head &&
           (text.size() <= 8 || std::memcmp(index.keys[slot.number - 1].data() + 8, text.data() + 8, text.size() - 8) == 0);
}

}  // namespace field_index_detail

// The place of text among the slots of the index, or notInSlots. It stays the same until the next
// addField, so that data kept by slot place can be read at once with the slot, before the slot
// tells that it holds the key.
constexpr std::size_t notInSlots = SIZE_MAX;
inline std::size_t findFieldSlot(const FieldIndex& index, std::string_view text) {
    if (index.slots.empty()) return notInSlots;
    const std::uint64_t head = field_index_detail::headOf(text);
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t at = field_index_detail::hashOf(text, head) >> index.shift;; at = (at + 1) & mask) {
        const FieldIndexSlot& slot = index.slots[at];
        if (slot.number == 0) return notInSlots;
        if (field_index_detail::slotHolds(index, slot, text, head)) return at;
    }
}

// Asks the processor to fetch the slot where the search for text starts, for a loop that looks up
// many keys far apart in a large index.
inline void prefetchField(const FieldIndex& index, std::string_view text) {
    if (index.slots.empty()) return;
    const std::uint64_t head = field_index_detail::headOf(text);
    __builtin_prefetch(&index.slots[field_index_detail::hashOf(text, head) >> index.shift]);
}

// The number of text in the index, or notInIndex.
inline std::uint32_t findField(const FieldIndex& index, std::string_view text) {
    const std::size_t at = findFieldSlot(index, text);
    return at == notInSlots ? notInIndex : index.slots[at].number - 1;
}

// Makes room for keys keys at once, so that adding them moves no slot (an index of the ID of
// every student of a module is made in one piece of memory).
void reserveFields(FieldIndex& index, std::size_t keys);

// Gives the number of text, adding it with the next number when it is new. The index keeps a view
// of text: its characters must stay where they are while the index is used.
std::uint32_t addField(FieldIndex& index, std::string_view text);
