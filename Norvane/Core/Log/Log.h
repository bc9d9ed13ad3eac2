#pragma once
// The HTML game log, "Log.html" in the data folder: one run block with the
// date and the machine per run, then one table row per report. Each row is
// written over the page's closing tags, which follow it again, so the file
// on disk is a complete page after every row. A new run keeps the last four
// runs of the old page. A page past its bound moves aside and a new history
// starts; a page that cannot be read or moved aside is kept as it is and
// the run writes a page beside it (LogHistory.h).
//
// Messages go into the page as they are, so callers may use mark-up; text
// that comes from outside (file names, script messages) must be passed
// through HtmlEscape first.
//
// Rows may come from any thread (textures load on a worker too); each one
// lands whole.

#include <string>

class CLog {
public:
    // Made on first use and kept to the very end of the process, past every
    // exit-time destructor that may still write a row.
    static CLog& Instance();

    // Sets the file and starts this run's block in it (WriteHeader).
    void Open(const std::string& path);

    // Rewrites the file: page head, the kept runs, this run's block and
    // the closing tags.
    void WriteHeader();

    // The page this run writes: the path given to Open, or the page beside
    // it when that one is out of reach. Empty before the log is opened.
    std::string PagePath() const;

    void Info(const std::string& message);
    void Debug(const std::string& message);
    void Error(const std::string& message);
    void Warning(const std::string& message);

    // Whether this process has written an Error row; message gets the
    // first one's text as it went into the page (mark-up included).
    bool FirstError(std::string& message) const;

    // Appends one row holding the given cell text. A row written before
    // the log was opened opens it in the data folder first; before the
    // data folder is known, the row is kept and written behind this run's
    // block when the log opens.
    void Write(const std::string& text);

    // Where the log goes when a row comes before Open: the engine's data
    // folder, which the engine reports through this query once it exists.
    // Without a query rows wait for Open.
    using DataFolderQuery = std::string (*)();
    static void SetDataFolderQuery(DataFolderQuery query);

    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

private:
    CLog();
    // WriteHeader's work, with the page's lock held. The file, its lock
    // and what was written last are the page's (Log.cpp), shared with
    // UpdateLogRunBlock.
    void RewritePage();

    const std::string m_startStamp;
};

// A Warning row for a check that failed in the program's code: the source
// file, "(", the line, ") ", the function's full signature, ": " and the
// message. Use the macro, which fills in where it is called from.
void LogCheckWarning(const char* file, int line, const char* signature, const std::string& message);
#define LOG_CHECK_WARNING(message) LogCheckWarning(__FILE__, __LINE__, __PRETTY_FUNCTION__, (message))

// Text made safe to show in the page: &, <, > and " become entities.
std::string HtmlEscape(const std::string& text);
