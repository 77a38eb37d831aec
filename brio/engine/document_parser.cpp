/*
 * Turns document text into a tree of Blocks in a single pass, with one token of lookahead. Parse
 * first checks the text as UTF-8, then Next reads one token at a time into current_ and the Parse
 * functions call each other to build blocks, settings and values from it. Each structure function
 * starts with current_ on its first unread token and leaves it just past what it consumed. Anchors
 * and references are gathered on the way and matched at the end, so a reference may come before
 * its anchor. The first error throws and ends the parse, so no partial document is returned.
 */
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <brio/engine/document.h>
#include <brio/engine/error.h>
#include <brio/engine/utf8.h>

namespace brio::engine {

namespace {

// Deeper nesting is refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 128;

// Plain ASCII ranges keep the test independent of the locale and reject the bytes of multi-byte
// characters, whatever the sign of char.
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The lexer has no keywords: true, null, inf or asset arrive as Word and get their meaning in
// ParseWordValue. They therefore remain usable as keys, kinds and names.
enum class Token { End, Word, String, Integer, Float, Anchor, Reference, Punct };

// Which field counts depends on token: integer for Integer, number for Float, text for the others.
// A number's spelling is not kept.
struct Lexeme {
  Token token = Token::End;
  std::string text;  // word, string content, anchor name, the punctuation
  int64_t integer = 0;
  double number = 0;
  SourcePlace place;
};

class Parser {
 public:
  // Both arguments are held by reference, so the text and the source name must outlive the parser.
  Parser(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  Document Parse() {
    Document document;
    document.source = source_;
    // Checked before any token is read, because Advance and CharacterName find character borders
    // by looking at continuation bytes alone. MoveTo walks from the start just to get the line and
    // column of the bad byte.
    if (auto bad = FindInvalidUtf8(text_)) {
      MoveTo(*bad);
      Fail(here_, "invalid UTF-8");
    }
    Next();
    while (current_.token != Token::End) {
      if (current_.token != Token::Word) Fail(current_.place, "expected a block such as 'object', found " + Describe());
      // A copy, since the following Next overwrites current_. The token after the word tells a
      // block from a misplaced setting, which gets its own message.
      Lexeme kind = current_;
      Next();
      if (IsPunct(':')) {
        Fail(kind.place, "expected a block such as 'object', found the setting '" + kind.text +
                             "' (settings belong inside a block)");
      }
      document.blocks.push_back(ParseBlock(kind, 0));
    }
    // Must wait until every block is read, as an anchor can stand anywhere in the document. The
    // list is in text order, so the first unresolved reference is the one reported.
    for (const auto& [anchor, place] : references_) {
      if (!anchors_.count(anchor)) Fail(place, "reference *" + anchor + " names no anchor of this document");
    }
    return document;
  }

 private:
  // ---- characters -------------------------------------------------------

  void Advance() {
    // Needs pos_ inside the text, so callers test AtEnd or look at the character first. Columns
    // count characters, not bytes: a two-byte letter moves pos_ by two and the column by one, and
    // a tab is one column.
    if (text_[pos_] == '\n') {
      ++here_.line;
      here_.column = 1;
    } else if ((static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80) {
      ++here_.column;
    }
    ++pos_;
    // Continuation bytes of the character just passed do not count.
    while (pos_ < text_.size() && (static_cast<unsigned char>(text_[pos_]) & 0xC0) == 0x80) ++pos_;
  }
  void MoveTo(size_t offset) {
    while (pos_ < offset) Advance();
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Returns '\0' past the end, which matches no digit, letter or punctuation, so scanning loops
  // stop there without a separate end test. A NUL byte in the text looks the same; where that
  // matters, AtEnd decides.
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  [[noreturn]] void Fail(SourcePlace place, const std::string& what) const { throw Error(AtPlace(source_, place, what)); }

  // ---- tokens -----------------------------------------------------------

  void SkipSpaceAndComments() {
    // A comment stops in front of its line break, which the next round consumes as space. Running
    // every character through Advance keeps here_ right.
    while (!AtEnd()) {
      char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '#') {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else {
        return;
      }
    }
  }

  void Next() {
    SkipSpaceAndComments();
    // Starting from a fresh Lexeme clears the last token's values and makes End the default. The
    // place is set before any reading because ReadNumber reports errors at current_.place.
    current_ = Lexeme();
    current_.place = here_;
    if (AtEnd()) return;
    char c = Peek();
    if (IsWordStart(c)) {
      current_.token = Token::Word;
      current_.text = ReadWordChars();
    } else if (c == '"') {
      current_.token = Token::String;
      // A minus sign starts a number only before a digit or an 'i', the latter for -inf. Any other
      // use of it ends in the unexpected character error.
      current_.text = ReadString();
    } else if (IsDigit(c) || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == 'i'))) {
      ReadNumber();
    } else if (c == '&' || c == '*') {
      current_.token = c == '&' ? Token::Anchor : Token::Reference;
      Advance();
      // Uses the word characters without the rule for the first one, so an anchor such as &1a is
      // accepted. IsAnchorName in the writer allows the same set.
      current_.text = ReadWordChars();
      if (current_.text.empty()) Fail(here_, fmt::format("expected an anchor name after '{}'", c));
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
      current_.token = Token::Punct;
      current_.text = std::string(1, c);
      Advance();
    } else {
      Fail(here_, "unexpected character " + CharacterName());
    }
  }

  std::string CharacterName() const {
    auto byte = static_cast<unsigned char>(Peek());
    // Control characters are shown by their decimal code, since printing them would garble the
    // message. Otherwise the whole multi-byte character is quoted, not just its first byte.
    if (byte < 0x20 || byte == 0x7F) return "with code " + std::to_string(byte);
    size_t length = 1;
    while (pos_ + length < text_.size() && (static_cast<unsigned char>(text_[pos_ + length]) & 0xC0) == 0x80) ++length;
    return fmt::format("'{}'", text_.substr(pos_, length));
  }

  std::string ReadWordChars() {
    size_t start = pos_;
    while (!AtEnd() && IsWordChar(Peek())) Advance();
    return std::string(text_.substr(start, pos_ - start));
  }

  uint32_t ReadHex4() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = Peek();
      int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) Fail(here_, "expected four hexadecimal digits after \\u");
      value = value * 16 + static_cast<uint32_t>(digit);
      Advance();
    }
    return value;
  }

  std::string ReadString() {
    // Kept for the unclosed text error: pointing at the opening quote helps more than pointing at
    // the end of the file.
    SourcePlace start = here_;
    Advance();  // the opening quote
    std::string out;
    for (;;) {
      if (AtEnd()) Fail(start, "this text is not closed with '\"'");
      char c = Peek();
      if (c == '"') {
        Advance();
        return out;
      }
      if (c == '\n') Fail(here_, "line break inside a text (write \\n)");
      if (static_cast<unsigned char>(c) < 0x20) Fail(here_, "control character inside a text (write it as \\u00XX)");
      // Advance steps over a whole character, so the substring copies all its bytes at once.
      if (c != '\\') {
        size_t from = pos_;
        Advance();
        out.append(text_.substr(from, pos_ - from));
        continue;
      }
      SourcePlace escape = here_;
      Advance();
      char e = Peek();
      // Tested before the second Advance, which must not run at the end of the text when a
      // backslash is the last character.
      if (AtEnd()) Fail(start, "this text is not closed with '\"'");
      Advance();
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = ReadHex4();
          if (code >= 0xDC00 && code <= 0xDFFF) Fail(escape, "a low surrogate \\u escape without a high one before it");
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (Peek() != '\\' || Peek(1) != 'u') Fail(escape, "a high surrogate \\u escape must be followed by a low one");
            Advance();
            Advance();
            uint32_t low = ReadHex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail(escape, "a high surrogate \\u escape must be followed by a low one");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          Fail(escape, "unknown escape in a text (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)");
      }
    }
  }

  // Finds the extent of the number by its grammar first and converts it afterwards. A decimal
  // point or an exponent makes it a Float, so 5 is an Integer while 5.0 and 5e0 are Floats.
  void ReadNumber() {
    size_t start = pos_;
    bool negative = Peek() == '-';
    if (negative) Advance();
    if (Peek() == 'i') {
      // Reads the whole word so that -infinity or -inf2 is refused instead of being cut after
      // -inf. Positive inf has no sign and comes through ParseWordValue.
      std::string word = ReadWordChars();
      if (word != "inf") Fail(current_.place, "expected a number after '-'");
      current_.token = Token::Float;
      current_.number = -std::numeric_limits<double>::infinity();
      return;
    }
    bool isFloat = false;
    while (IsDigit(Peek())) Advance();
    if (Peek() == '.') {
      isFloat = true;
      Advance();
      if (!IsDigit(Peek())) Fail(here_, "expected a digit after the decimal point");
      while (IsDigit(Peek())) Advance();
    }
    if (Peek() == 'e' || Peek() == 'E') {
      isFloat = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      if (!IsDigit(Peek())) Fail(here_, "expected a digit in the exponent");
      while (IsDigit(Peek())) Advance();
    }
    // Without this test 12true in a list would read as two values, because commas are optional
    // there.
    if (IsWordChar(Peek())) Fail(here_, "unexpected character " + CharacterName() + " after a number");
    std::string_view digits = text_.substr(start, pos_ - start);
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (isFloat) {
      current_.token = Token::Float;
      // from_chars ignores the locale, so the decimal separator is a point on every machine.
      auto [end, error] = std::from_chars(first, last, current_.number);
      if (error == std::errc::result_out_of_range) Fail(current_.place, "the number " + std::string(digits) + " is out of range");
      if (error != std::errc() || end != last) Fail(current_.place, "malformed number");
    } else {
      current_.token = Token::Integer;
      // The minus sign is part of the converted range, so the lowest value, -9223372036854775808,
      // fits. Converting the digits first and negating later would overflow on it.
      auto [end, error] = std::from_chars(first, last, current_.integer);
      if (error == std::errc::result_out_of_range) {
        Fail(current_.place, "the integer " + std::string(digits) + " is out of range (64-bit signed)");
      }
      if (error != std::errc() || end != last) Fail(current_.place, "malformed number");
    }
  }

  std::string Describe() const {
    switch (current_.token) {
      case Token::End: return "the end of the file";
      case Token::Word: return fmt::format("the word '{}'", current_.text);
      case Token::String: return "a text";
      case Token::Integer:
      case Token::Float: return "a number";
      case Token::Anchor: return "the anchor &" + current_.text;
      case Token::Reference: return "the reference *" + current_.text;
      case Token::Punct: return fmt::format("'{}'", current_.text);
    }
    return "something else";
  }

  bool IsPunct(char c) const { return current_.token == Token::Punct && current_.text[0] == c; }
  void Expect(char c, const std::string& what) {
    if (!IsPunct(c)) Fail(current_.place, "expected " + what + ", found " + Describe());
    Next();
  }
  // Blocks, lists and records share one depth count, passed down and raised by one per level,
  // because they all recurse on the same stack. Depth 128 still passes and 129 fails.
  void CheckDepth(int depth, SourcePlace place) const {
    if (depth > kMaxDepth) Fail(place, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  // ---- structure --------------------------------------------------------

  // The kind word has been read; current_ is the token after it.
  Block ParseBlock(const Lexeme& kind, int depth) {
    CheckDepth(depth, kind.place);
    Block block;
    block.kind = kind.text;
    block.place = kind.place;
    // The name may be quoted or a bare word, and both give the same content: object Panel equals
    // object "Panel". An anchor must come after the name.
    if (current_.token == Token::String || current_.token == Token::Word) {
      block.name = current_.text;
      Next();
    }
    if (current_.token == Token::Anchor) {
      if (!anchors_.insert(current_.text).second) Fail(current_.place, "the anchor &" + current_.text + " is used twice");
      block.anchor = current_.text;
      Next();
    }
    block.settings.place = current_.place;
    Expect('{', "'{' to open the " + block.kind + " block (or ':' for a setting)");
    for (;;) {
      // Commas are skipped wherever an entry could start, so they are optional and may repeat or
      // trail. Lists and records do the same: [1 2,,3,] has three items.
      if (IsPunct(',')) {
        Next();
        continue;
      }
      if (IsPunct('}')) break;
      if (current_.token == Token::End) {
        Fail(current_.place, "expected '}' to close the " + block.kind + " block opened at " + PlaceText(block.place) +
                                 ", found the end of the file");
      }
      if (current_.token != Token::Word && current_.token != Token::String) {
        Fail(current_.place, "expected a setting (key: value), a block or '}', found " + Describe());
      }
      // A key and a child's kind look alike until the next token: in "layer: 5" a colon follows,
      // in "component Label {" a name does. The key is copied so that Next can look ahead. A
      // quoted word can be a key but not a kind.
      Lexeme key = current_;
      Next();
      if (IsPunct(':')) {
        AddSetting(block.settings, key, depth);
      } else if (key.token == Token::Word) {
        block.children.push_back(ParseBlock(key, depth + 1));
      } else {
        Fail(current_.place, "expected ':' after the key \"" + key.text + "\", found " + Describe());
      }
    }
    Next();
    return block;
  }

  static std::string PlaceText(SourcePlace place) { return fmt::format("{}:{}", place.line, place.column); }

  void AddSetting(DataNode& record, const Lexeme& key, int depth) {
    Next();  // the ':'
    // Checked before the value is parsed, so the error stands at the second key. This serves block
    // settings and nested records alike; the same key in different records is fine.
    if (record.Find(key.text) != nullptr) Fail(key.place, "the key '" + key.text + "' is given twice");
    DataNode value = ParseValue(depth + 1);
    record.AsRecord().emplace_back(key.text, std::move(value));
  }

  DataNode ParseValue(int depth) {
    CheckDepth(depth, current_.place);
    // Saved up front, because parsing the value moves current_ on. It is put on the node at the
    // end, since each case replaces the whole node.
    SourcePlace place = current_.place;
    DataNode value;
    switch (current_.token) {
      case Token::String:
        value = DataNode::String(current_.text);
        Next();
        break;
      case Token::Integer:
        value = DataNode::Integer(current_.integer);
        Next();
        break;
      case Token::Float:
        value = DataNode::Float(current_.number);
        Next();
        break;
      case Token::Reference:
        // Recorded with its place so that Parse can check it, and report it here, once all anchors
        // are known.
        references_.emplace_back(current_.text, place);
        value = DataNode::MakeReference(current_.text);
        Next();
        break;
      case Token::Word:
        value = ParseWordValue();
        break;
      case Token::Punct:
        if (IsPunct('[')) {
          value = ParseList(depth);
          break;
        }
        if (IsPunct('{')) {
          value = ParseRecord(depth);
          break;
        }
        // Any other punctuation joins the remaining tokens in the error. Fail does not return, so
        // value is set whenever the switch is left.
        [[fallthrough]];
      default:
        Fail(place, "expected a value, found " + Describe());
    }
    value.place = place;
    return value;
  }

  DataNode ParseWordValue() {
    std::string word = current_.text;
    SourcePlace place = current_.place;
    Next();
    if (word == "true") return DataNode::Bool(true);
    if (word == "false") return DataNode::Bool(false);
    if (word == "null") return DataNode();
    if (word == "inf") return DataNode::Float(std::numeric_limits<double>::infinity());
    if (word == "nan") return DataNode::Float(std::numeric_limits<double>::quiet_NaN());
    if (word == "asset") {
      // The path must be quoted; it is taken as it stands, with no check that the asset exists.
      if (current_.token != Token::String) Fail(current_.place, "expected the asset path as a text after 'asset', found " + Describe());
      std::string path = current_.text;
      Next();
      return DataNode::MakeAssetPath(std::move(path));
    }
    Fail(place, "expected a value, found the word '" + word + "' (texts are written in quotes)");
  }

  DataNode ParseList(int depth) {
    SourcePlace open = current_.place;
    Next();
    DataNode::List items;
    for (;;) {
      if (IsPunct(',')) {
        Next();
        continue;
      }
      if (IsPunct(']')) break;
      // Without this test the loop would pass the end to ParseValue, whose message could not say
      // where the list was opened.
      if (current_.token == Token::End) Fail(current_.place, "expected ']' to close the list opened at " + PlaceText(open) + ", found the end of the file");
      items.push_back(ParseValue(depth + 1));
    }
    Next();
    return DataNode::MakeList(std::move(items));
  }

  DataNode ParseRecord(int depth) {
    SourcePlace open = current_.place;
    Next();
    DataNode record = DataNode::MakeRecord();
    for (;;) {
      if (IsPunct(',')) {
        Next();
        continue;
      }
      if (IsPunct('}')) break;
      if (current_.token == Token::End) Fail(current_.place, "expected '}' to close the record opened at " + PlaceText(open) + ", found the end of the file");
      if (current_.token != Token::Word && current_.token != Token::String) {
        Fail(current_.place, "expected a key or '}', found " + Describe());
      }
      Lexeme key = current_;
      Next();
      if (!IsPunct(':')) Fail(current_.place, "expected ':' after the key '" + key.text + "', found " + Describe());
      AddSetting(record, key, depth);
    }
    Next();
    return record;
  }

  std::string_view text_;
  const std::string& source_;
  size_t pos_ = 0;
  SourcePlace here_{1, 1};
  Lexeme current_;
  std::set<std::string> anchors_;
  std::vector<std::pair<std::string, SourcePlace>> references_;
};

}  // namespace

// source is this function's own copy, so the reference the parser keeps stays valid until Parse
// returns.
Document ParseDocument(std::string_view text, std::string source) { return Parser(text, source).Parse(); }

}  // namespace brio::engine
