// The plain log: every line opens the file, appends and closes it again, so
// the file is complete whatever happens to the program afterwards.
#include <cstdio>
#include <string>

#include "host/FileSystem.h"
#include "host/UserFile.h"
#include "platform/PAL_Impl.h"

namespace {

// Enough for every line of a start-up; a program that never sets a log
// file keeps no more.
const std::size_t EARLY_LOG_LINES = 1000;

// Written as a Windows text file: every line feed becomes CR LF.
std::string LogLineBytes(const std::string& text) {
    return host::ToCrLf(text + "\n");
}

}  // namespace

void PAL_Impl::WriteLogLine(const std::string& text) {
    std::lock_guard<std::mutex> guard(logLock_);
    if (!logFile_.empty())
        host::AppendToFile(logFile_, LogLineBytes(text));
    else if (!logFileWasSet_ && earlyLogLines_.size() < EARLY_LOG_LINES)
        earlyLogLines_.push_back(text);
}

// Starts the file afresh, beginning with the lines kept from before the
// first file was set.
void PAL_Impl::SetLogFile(const char* name) {
    std::lock_guard<std::mutex> guard(logLock_);
    logFile_ = name ? MakePath(name) : "";
    if (logFile_.empty())
        return;
    std::string start;
    for (const std::string& line : earlyLogLines_)
        start += LogLineBytes(line);
    // A link in the file's place is the person's: the file it leads to is
    // started afresh and the link stays; one that leads nowhere is left alone.
    const std::string target = host::UserFileWriteTarget(logFile_);
    if (target.empty() || !host::WriteFileAtomic(target, start)) {
        logFile_.clear();
        return;
    }
    earlyLogLines_.clear();
    logFileWasSet_ = true;
}

void PAL_Impl::System_Log(const char* format, ...) {
    if (!format)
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
    errorCause_.clear();
    WriteLogLine(text);  // the log keeps the whole text
}

void PAL_Impl::PostError(const char* message, const std::string& cause) {
    PostError(message);
    errorCause_ = cause;
    WriteLogLine(cause);
}

const char* PAL_Impl::System_GetErrorMessage() {
    return errorText_;
}
