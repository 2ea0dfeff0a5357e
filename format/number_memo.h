#pragma once

// The texts of the numbers a long answer wrote last, kept by the bits of each value, so that a
// value met again costs a copy instead of a conversion. A day's prices move in small steps and
// its volumes repeat, so in a report most of them are seen again within a few thousand trades;
// the shortest round-trip form of a double is the dearest text this program writes. Direct
// mapped: a value takes its slot from a hash of its bits and evicts what was there. Owns its
// slots (160 kB); lookups and stores O(1).

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "format/number_format.h"

class NumberMemo {
 public:
  NumberMemo() : slots(new Slot[kSlots]) {}

  // Writes what write(at, value) writes, at `at` with room for kMaxNumberLength bytes, and returns
  // the end. REQUIRES: `write` gives the same text for the same value every time.
  template <typename Write>
  char* write(char* at, double value, Write write) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Slot& slot = slots[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
    if (slot.length != 0 && slot.bits == bits) {
#ifndef NDEBUG
      char fresh[kMaxNumberLength];
      const char* freshEnd = write(fresh, value);
      assert(freshEnd - fresh == slot.length && std::memcmp(fresh, slot.text, slot.length) == 0);
#endif
      std::memcpy(at, slot.text, sizeof slot.text);  // a whole slot: one fixed-size copy
      return at + slot.length;
    }
    char* end = write(at, value);
    slot.bits = bits;
    slot.length = static_cast<std::uint8_t>(end - at);
    std::memcpy(slot.text, at, slot.length);
    return end;
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  struct Slot {
    std::uint64_t bits = 0;
    char text[kMaxNumberLength];
    std::uint8_t length = 0;  // 0: empty
  };
  std::unique_ptr<Slot[]> slots;
};
