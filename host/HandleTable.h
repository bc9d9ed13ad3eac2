#pragma once
// A table of values reached through 32-bit ids with a generation count: an
// id whose slot was freed (and perhaps reused) is refused, so a stale handle
// never reaches a value that is gone. Id 0 is never handed out.

#include <cstdint>
#include <vector>

namespace host {

template <typename T>
class HandleTable {
public:
    uint32_t Add(const T& value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= IndexMask)
                return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot());
        }
        Slot& slot = slots_[index];
        slot.value = value;
        slot.used = true;
        return MakeId(index, slot.generation);
    }

    T* Find(uint32_t id) {
        const uint32_t index = (id & IndexMask) - 1;
        if (id == 0 || index >= slots_.size())
            return nullptr;
        Slot& slot = slots_[index];
        return slot.used && MakeId(index, slot.generation) == id ? &slot.value : nullptr;
    }
    const T* Find(uint32_t id) const { return const_cast<HandleTable*>(this)->Find(id); }

    bool Remove(uint32_t id) {
        if (!Find(id))
            return false;
        const uint32_t index = (id & IndexMask) - 1;
        Slot& slot = slots_[index];
        slot.used = false;
        slot.value = T();
        slot.generation = (slot.generation + 1) & GenerationMask;
        if (slot.generation == 0)
            slot.generation = 1;
        free_.push_back(index);
        return true;
    }

    // Calls f(id, value) for every live entry.
    template <typename F>
    void ForEach(F f) {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].used)
                f(MakeId(i, slots_[i].generation), slots_[i].value);
    }

    void Clear() {
        std::vector<uint32_t> ids;
        ForEach([&](uint32_t id, T&) { ids.push_back(id); });
        for (uint32_t id : ids)
            Remove(id);
    }

private:
    static const uint32_t IndexBits = 20;
    static const uint32_t IndexMask = (1u << IndexBits) - 1;
    static const uint32_t GenerationMask = (1u << (32 - IndexBits)) - 1;

    struct Slot {
        T value = T();
        uint32_t generation = 1;
        bool used = false;
    };

    static uint32_t MakeId(uint32_t index, uint32_t generation) { return (generation << IndexBits) | (index + 1); }

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace host
