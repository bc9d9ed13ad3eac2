#pragma once
// How far a movie's scripts may go.

#include <cstddef>

namespace swf {

constexpr long kMaxSteps = 1000000;         // actions per run
constexpr size_t kMaxStack = 65536;         // values on one stack
// Nested calls: the format's default, and the most a movie may set (a
// level takes from 6 KB of stack in a release build to 36 KB in the
// sanitizer build). Built-ins running inside built-ins nest as deep.
constexpr int kDefaultCallDepth = 256;
constexpr int kMaxCallDepth = 4096;
// Stack a script call may still need below the point where its code
// starts (natives and the player's code under it), and the stack deeper
// code goes on on once less than that is left (about 200 calls in the
// sanitizer build, 1,000 in a release build).
constexpr size_t kStackReserve = 1u << 20;
constexpr size_t kScriptStackBytes = 8u << 20;
// Actions run between two readings of the clock for the time limit.
// Built-ins count their work in the same units (see Spend): an item of an
// array they go through, a comparison, 64 bytes of text.
constexpr long kStepsPerClockReading = 1024;
constexpr size_t kTextBytesPerStep = 64;
constexpr size_t kMaxString = 1u << 20;     // bytes of one string
constexpr size_t kMaxObjects = 200000;      // live objects
constexpr size_t kMaxProperties = 1u << 16; // properties of one object
constexpr size_t kMaxArrayLength = 1u << 20;
constexpr int kMaxProtoChain = 256;         // prototypes followed in a lookup
constexpr size_t kMaxLogLines = 64;
constexpr size_t kMaxTimers = 1024;
// Data is counted in units of about 64 bytes: an object, a property (and
// 64 bytes of its name), an array element, 64 bytes of text.
constexpr size_t kUnitBytes = 64;
constexpr size_t kObjectUnits = 4;
constexpr size_t kPropertyUnits = 2;
constexpr size_t kConstantsPerUnit = 4; // strings of a constant pool
// A placed object holds its name about this many times over (its
// placement, its clip, the index of its parent's names).
constexpr size_t kNameCopies = 4;
// Bytes of data one run may make, and that the scripts' data may hold
// after a collection before the movie's scripts are stopped for good (the
// player's SetDataLimit changes it).
constexpr size_t kDefaultDataLimit = 2000000 * kUnitBytes;
// Data made before the heap is collected (between runs): this, or a
// twentieth of the data limit when that is less.
constexpr size_t kCollectEvery = 100000;

} // namespace swf
