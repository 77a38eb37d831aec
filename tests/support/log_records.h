#pragma once
// Reads a log file's text back into its records, for assertions.
#include <string>
#include <vector>

namespace brio::test {

struct FileRecord {
  std::string label;    // "     [Log]", "   [Error]", ...
  std::string message;  // the rest of the first line, after the timestamp
  std::vector<std::string> trace;  // the lines up to the next record
};

// A record starts with a line of label, bracketed "MM/dd/yyyy HH:mm:ss"
// timestamp and message; lines before the first record are skipped.
std::vector<FileRecord> ParseLogRecords(const std::string& content);

}  // namespace brio::test
