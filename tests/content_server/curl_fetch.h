#pragma once
// A plain blocking libcurl transfer, so that the server is checked against a
// real client independent of the engine's own request types.
#include <curl/curl.h>

#include <map>
#include <string>

namespace brio::test {

struct FetchOptions {
  std::string range;      // "" = no Range header; else e.g. "2-4"
  bool head = false;
  long timeoutMs = 0;     // 0 = none
  bool pathAsIs = false;  // send "/../" segments as written

  FetchOptions& Range(std::string value) { range = std::move(value); return *this; }
  FetchOptions& Head() { head = true; return *this; }
  FetchOptions& TimeoutMs(long value) { timeoutMs = value; return *this; }
  FetchOptions& PathAsIs() { pathAsIs = true; return *this; }
};

struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  long long fileTime = -1;  // Last-Modified as read by the client, -1 if absent
};

Fetched Fetch(const std::string& url, const FetchOptions& options = {});

}  // namespace brio::test
