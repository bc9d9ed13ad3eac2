#pragma once
// Reading the game's logs in tests: their lines, and texts in order.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The lines of a text, without the carriage returns the logs end them with.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether every text appears in the page, each after the one before.
inline ::testing::AssertionResult InOrder(const std::string& page, const std::vector<std::string>& texts)
{
    std::string::size_type at = 0;
    for (const std::string& text : texts) {
        const std::string::size_type found = page.find(text, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << text << "\" missing or out of order";
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}
