#pragma once
// WebForm: the fields of an HTML form, in the order added, encoded as
// "application/x-www-form-urlencoded" for a POST (WebRequest::PostForm).
//
//   WebForm form;
//   form.AddField("type", "login");
//   form.AddField("data", R"({"uid":7})");
//   form.Encode();  // "type=login&data=%7B%22uid%22%3A7%7D"
//
// Encoding: ASCII letters, digits and "*-._" stand as they are, a space
// becomes "+", every other byte of the UTF-8 text becomes "%XX" with upper
// case hexadecimal digits; names and values alike; fields are joined by "&".
#include <string>
#include <utility>
#include <vector>

namespace brio::engine {

class WebForm {
 public:
  static constexpr const char* ContentType = "application/x-www-form-urlencoded";

  void AddField(std::string name, std::string value);
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace brio::engine
