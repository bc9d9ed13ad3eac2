// The plain log: every line opens the file, appends and closes it again, so
// the file is complete whatever happens to the program afterwards.
#include <cstdio>
#include <string>

#include "host/FileSystem.h"
#include "platform/PAL_Impl.h"

void PAL_Impl::WriteLogLine(const std::string& text) {
    if (logFile_.empty())
        return;
    // Written as a Windows text file: every line feed becomes CR LF.
    host::AppendToFile(logFile_, host::ToCrLf(text + "\n"));
}

void PAL_Impl::System_Log(const char* format, ...) {
    if (logFile_.empty() || !format)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    }
    va_end(args);
    WriteLogLine(text);
}

void PAL_Impl::PostError(const char* message) {
    const std::string text = message ? message : "";
    CopyToBuffer(errorText_, text);
    WriteLogLine(text);  // the log keeps the whole text
}

const char* PAL_Impl::System_GetErrorMessage() {
    return errorText_;
}
