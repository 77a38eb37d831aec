/*
 * Splits log text at the lines that match a record's head; each other line, blank ones included,
 * joins the trace of the latest record, so traces keep their line order.
 */
#include "support/log_records.h"

#include <regex>
#include <sstream>

namespace brio::test {

std::vector<FileRecord> ParseLogRecords(const std::string& content) {
  static const std::regex head(R"(^( *\[\w+\])\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\](.*)$)");
  std::vector<FileRecord> records;
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, head)) {
      records.push_back({match[1], match[2], {}});
    } else if (!records.empty()) {
      records.back().trace.push_back(line);
    }
  }
  return records;
}

}  // namespace brio::test
