/*
 * Parses a shader file line by line into a ShaderSource. A LineReader splits lines into words, and
 * the first word picks the setting. Parse handles the file level and hands the reader to ParsePass
 * at a pass, which consumes lines up to the closing brace; GLSL blocks are taken raw instead of
 * split. Both levels share the reader's position and line number, so an error names the line last
 * read, and the first error ends parsing with an exception.
 */
#include <brio/engine/render/shader_source.h>

#include <charconv>
#include <map>
#include <optional>

#include <brio/engine/error.h>
#include <brio/engine/render/shader_ids.h>

namespace brio::engine {
namespace {

// Keeps views of the text and file name, so both must outlive it. line_ is the number of the line
// last taken, counted from 1.
class LineReader {
 public:
  LineReader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  // The next line's words (quoted words keep their spaces), skipping blank
  // lines and "//" comments; false at the end.
  bool Next(std::vector<std::string>& words) {
    while (pos_ < text_.size()) {
      std::string_view line = TakeLine();
      words = Split(line);
      if (!words.empty()) return true;
    }
    return false;
  }
  // The raw lines up to the line "ENDGLSL".
  std::string TakeCode() {
    std::string code;
    while (pos_ < text_.size()) {
      std::string_view line = TakeLine();
      if (Trim(line) == "ENDGLSL") return code;
      code.append(line);
      code.push_back('\n');
    }
    Fail("GLSL block without ENDGLSL");
  }
  int32_t line() const { return line_; }
  [[noreturn]] void Fail(const std::string& what) const {
    throw Error(std::string(file_) + ":" + std::to_string(line_) + ": " + what);
  }

 private:
  static std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
  }
  // Callers check pos_ against the size first. After a last line without a newline, pos_ ends one
  // past the size, which their test also takes as the end.
  std::string_view TakeLine() {
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++line_;
    return line;
  }
  std::vector<std::string> Split(std::string_view line) const {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
        break;
      } else if (c == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) Fail("unclosed quote");
        // The quotes stay on the word so that Quoted can tell a name from a bare word.
        words.emplace_back(line.substr(i, close - i + 1));
        i = close + 1;
      } else {
        size_t end = line.find_first_of(" \t\r", i);
        if (end == std::string_view::npos) end = line.size();
        words.emplace_back(line.substr(i, end - i));
        i = end;
      }
    }
    return words;
  }

  std::string_view text_;
  std::string_view file_;
  size_t pos_ = 0;
  int32_t line_ = 0;
};

std::string Quoted(const LineReader& reader, const std::string& word) {
  if (word.size() < 2 || word.front() != '"' || word.back() != '"') reader.Fail("expected a quoted name, found " + word);
  return word.substr(1, word.size() - 2);
}

// The whole word must be consumed: -5 passes, while 20x, 2000.5 and values outside 32 bits fail.
int32_t Integer(const LineReader& reader, const std::string& word) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) reader.Fail("expected a whole number, found " + word);
  return value;
}

// count includes the setting's own word, so 3 is reported as 2 values.
void ExpectCount(const LineReader& reader, const std::vector<std::string>& words, size_t count) {
  if (words.size() != count) reader.Fail(words[0] + " takes " + std::to_string(count - 1) + " value(s)");
}

// A bracketed word such as [_Src] names a shader property: the result holds its id along with the
// fallback factor. A plain factor gets -1, which no property id equals because ids start at 0.
// Empty brackets fall through to the table and fail as unknown.
BlendSource Blend(const LineReader& reader, const std::string& word, BlendFactor fallback) {
  static const std::map<std::string, BlendFactor> factors = {
      {"zero", BlendFactor::Zero},
      {"one", BlendFactor::One},
      {"dst_color", BlendFactor::DstColor},
      {"src_color", BlendFactor::SrcColor},
      {"one_minus_dst_color", BlendFactor::OneMinusDstColor},
      {"src_alpha", BlendFactor::SrcAlpha},
      {"one_minus_src_color", BlendFactor::OneMinusSrcColor},
      {"dst_alpha", BlendFactor::DstAlpha},
      {"one_minus_dst_alpha", BlendFactor::OneMinusDstAlpha},
      {"src_alpha_saturate", BlendFactor::SrcAlphaSaturate},
      {"one_minus_src_alpha", BlendFactor::OneMinusSrcAlpha},
  };
  if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
    return {fallback, ShaderProperty::ToId(word.substr(1, word.size() - 2))};
  }
  auto found = factors.find(word);
  if (found == factors.end()) reader.Fail("unknown blend factor " + word);
  return {found->second, -1};
}

CompareFunction Compare(const LineReader& reader, const std::string& word) {
  static const std::map<std::string, CompareFunction> functions = {
      {"never", CompareFunction::Never},      {"less", CompareFunction::Less},
      {"equal", CompareFunction::Equal},      {"less_equal", CompareFunction::LessEqual},
      {"greater", CompareFunction::Greater},  {"not_equal", CompareFunction::NotEqual},
      {"greater_equal", CompareFunction::GreaterEqual}, {"always", CompareFunction::Always},
  };
  auto found = functions.find(word);
  if (found == functions.end()) reader.Fail("unknown depth test " + word);
  return found->second;
}

bool Switch(const LineReader& reader, const std::string& word) {
  if (word == "on") return true;
  if (word == "off") return false;
  reader.Fail("expected on or off, found " + word);
}

// header is the pass line, already split: two words leave the name empty, three include a quoted
// name. Settings may come in any order, and a repeated one replaces the earlier value.
ShaderPassSource ParsePass(LineReader& reader, const std::vector<std::string>& header) {
  ShaderPassSource pass;
  if (header.size() == 3) {
    pass.name = Quoted(reader, header[1]);
  } else if (header.size() != 2) {
    reader.Fail("expected pass \"Name\" {");
  }
  if (header.back() != "{") reader.Fail("expected { after pass");
  bool haveCode = false;
  std::vector<std::string> words;
  while (reader.Next(words)) {
    const std::string& key = words[0];
    if (key == "}") {
      if (!haveCode) reader.Fail("pass without GLSL code");
      return pass;
    } else if (key == "GLSL") {
      pass.line = reader.line() + 1;
      pass.glsl = reader.TakeCode();
      haveCode = true;
    } else if (key == "blend") {
      // Off becomes the fixed pair One and Zero, the same factors used as fallbacks below. Any
      // other single word fails the count check.
      if (words.size() == 2 && words[1] == "off") {
        pass.state.srcBlend = {BlendFactor::One, -1};
        pass.state.dstBlend = {BlendFactor::Zero, -1};
      } else {
        ExpectCount(reader, words, 3);
        pass.state.srcBlend = Blend(reader, words[1], BlendFactor::One);
        pass.state.dstBlend = Blend(reader, words[2], BlendFactor::Zero);
      }
    } else if (key == "depth_write") {
      ExpectCount(reader, words, 2);
      pass.state.depthWrite = Switch(reader, words[1]);
    } else if (key == "depth_test") {
      ExpectCount(reader, words, 2);
      pass.state.depthTest = Compare(reader, words[1]);
    } else if (key == "cull") {
      ExpectCount(reader, words, 2);
      if (words[1] == "back") {
        pass.state.cull = CullMode::Back;
      } else if (words[1] == "front") {
        pass.state.cull = CullMode::Front;
      } else if (words[1] == "off") {
        pass.state.cull = CullMode::Off;
      } else {
        reader.Fail("unknown cull mode " + words[1]);
      }
    } else {
      reader.Fail("unknown pass setting " + key);
    }
  }
  reader.Fail("pass without closing }");
}

}  // namespace

ShaderSource ShaderSource::Parse(std::string_view text, std::string_view file) {
  LineReader reader(text, file);
  ShaderSource source;
  std::vector<std::string> words;
  if (!reader.Next(words) || words[0] != "shader" || words.size() != 2) reader.Fail("expected shader \"Name\"");
  source.name = Quoted(reader, words[1]);
  if (source.name.empty()) reader.Fail("a shader needs a name");
  while (reader.Next(words)) {
    const std::string& key = words[0];
    if (key == "queue") {
      ExpectCount(reader, words, 2);
      source.renderQueue = Integer(reader, words[1]);
    } else if (key == "keywords") {
      // Several keywords lines add up, and their order sets the mask bits: A B on one line and C
      // on the next puts C at bit 2.
      source.keywords.insert(source.keywords.end(), words.begin() + 1, words.end());
      // A keyword mask is a uint64_t, so a 65th keyword would have no bit.
      if (source.keywords.size() > kMaxKeywords) reader.Fail("more than 64 keywords");
    } else if (key == "GLSL") {
      source.commonLine = reader.line() + 1;
      source.common = reader.TakeCode();
    } else if (key == "pass") {
      source.passes.push_back(ParsePass(reader, words));
    } else {
      reader.Fail("unknown shader setting " + key);
    }
  }
  if (source.passes.empty()) reader.Fail("a shader needs at least one pass");
  return source;
}

}  // namespace brio::engine
