#pragma once
// How far a movie's scripts may go.

#include <cstddef>

namespace swf {

constexpr long kMaxSteps = 1000000;         // actions per run
constexpr size_t kMaxStack = 65536;         // values on one stack
constexpr int kMaxCallDepth = 64;           // nested calls
constexpr size_t kMaxString = 1u << 20;     // bytes of one string
constexpr size_t kMaxObjects = 200000;      // live objects
constexpr size_t kMaxProperties = 1u << 16; // properties of one object
constexpr size_t kMaxArrayLength = 1u << 20;
constexpr int kMaxProtoChain = 256;         // prototypes followed in a lookup
constexpr size_t kMaxLogLines = 64;
constexpr size_t kMaxTimers = 1024;
// Work (objects, properties, string kilobytes) a run may make before the
// heap is collected between runs.
constexpr size_t kCollectEvery = 20000;
// Retained heap, in the same units, beyond which scripts no longer run.
constexpr size_t kMaxRetained = 4000000;

} // namespace swf
