#pragma once
// A counted box around one shared value (a texture handle or a font). It
// starts with count 0 and never frees its value: whoever made the holder
// frees the value when the count runs out.

#include "Norvane/Core/Resources/RefCounter.h"

namespace Norvane {

template <class T>
class CValueHolder : public CRefCounter {
public:
    explicit CValueHolder(T value) : m_value(value) {}

    T GetValue() const { return m_value; }

private:
    const T m_value;
};

}  // namespace Norvane
