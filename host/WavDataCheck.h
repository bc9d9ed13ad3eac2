#pragma once
// A look at the chunks of a WAV file for the damage the decoder passes over
// in silence: a data chunk that declares more bytes than the file holds
// after it (a file cut short, or a size field overwritten).

#include <string>

namespace host {

// What is wrong with the file's data chunk, or empty when nothing is (also
// for files that are not WAV files). nativePath is already resolved.
std::string WavDataDamage(const std::string& nativePath);

}  // namespace host
