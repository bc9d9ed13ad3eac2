#pragma once

#include <string>

#include "Norvane/Core/Log/Log.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

namespace testsupport {

// Sends the game log into a temporary folder for the test's lifetime and
// reads back what was written, with line breaks as the code wrote them.
class LogInTempFolder
{
public:
    LogInTempFolder() { CLog::Instance().Open(m_path); }
    std::string Text() const
    {
        std::string text = FileContents(m_path);
        for (std::string::size_type at; (at = text.find("\r\n")) != std::string::npos;)
            text.erase(at, 1);
        return text;
    }

private:
    TempDir m_folder;
    std::string m_path = m_folder.Path() + "/Log.html";
};

}  // namespace testsupport
