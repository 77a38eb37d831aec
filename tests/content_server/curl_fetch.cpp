/*
 * Performs one blocking libcurl transfer and collects its outcome in a Fetched. While
 * curl_easy_perform runs, libcurl hands the incoming data to OnBody and OnHeader, which fill the
 * body and the header map through their user pointers. Status and file time are read from the
 * handle afterwards, before it is cleaned up.
 */
#include "curl_fetch.h"

#include <algorithm>
#include <cctype>

namespace brio::test {
namespace {

// May run many times for one body, hence the append. Returning a number other than the bytes
// received would make libcurl abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Splits at the first colon, so "Content-Length: 10" is stored as "content-length" with value
// "10". The status line has no colon and is skipped; a repeated header overwrites the earlier one.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  std::string line(data, size * count);
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    auto name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of("\r\n ") + 1);
    (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
  }
  return size * count;
}

}  // namespace

Fetched Fetch(const std::string& url, const FetchOptions& options) {
  Fetched result;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  // Keeps libcurl from using signals, which matters when several threads fetch at once.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (!options.range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, options.range.c_str());
  if (options.pathAsIs) curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  if (options.head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (options.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  result.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_off_t fileTime = -1;
  curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &fileTime);
  result.fileTime = fileTime;
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace brio::test
