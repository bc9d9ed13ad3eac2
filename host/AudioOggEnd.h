#pragma once
// Where the Ogg data of a file ends: the end of its last whole page. Bytes
// after it (a bad copy, a download with junk appended) are no Ogg data, and
// libvorbisfile, given them, searches them for pages again and again.

#include <cstdint>

namespace host {

// The end of the last page in the first fileSize bytes of fd whose
// checksum holds, found by one backward pass that reads each byte once;
// 0 when there is none.
std::int64_t FindOggDataEnd(int fd, std::int64_t fileSize);

}  // namespace host
