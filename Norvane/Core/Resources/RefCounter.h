#pragma once
// A reference count for objects shared between owners on several threads.
// The count only changes by atomic increments and decrements, so sharing
// costs no lock; deciding what happens at zero is the owner's business.

#include <atomic>
#include <cstdint>

namespace Norvane {

class CRefCounter {
public:
    virtual ~CRefCounter() = default;

    // Each returns the count after the change.
    int32_t AddRef() { return ++m_count; }
    int32_t Release() { return --m_count; }

    int32_t GetRefCount() const { return m_count.load(); }

    CRefCounter(const CRefCounter&) = delete;
    CRefCounter& operator=(const CRefCounter&) = delete;

protected:
    CRefCounter() = default;

private:
    std::atomic<int32_t> m_count{0};
};

}  // namespace Norvane
