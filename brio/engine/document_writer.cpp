/*
 * Writes a document back as text in one fixed layout and lists the asset paths it mentions. Both
 * jobs walk the block tree recursively, handling a block's settings before its children. The
 * writers append to one shared string, and content the syntax cannot express throws, so the caller
 * gets either the full text or an error. Each choice of quoting, escaping and number form follows
 * what the parser accepts, so a change to the syntax has to be made on both sides.
 */
#include <fmt/format.h>

#include <cmath>
#include <set>

#include <brio/engine/document.h>
#include <brio/engine/error.h>
#include <brio/engine/utf8.h>

namespace brio::engine {

namespace {

// Looser than IsWord, as a digit may come first: the parser reads any run of word characters after
// & or *. An empty name fails, since the parser demands at least one character.
bool IsAnchorName(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool wordChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!wordChar) return false;
  }
  return true;
}

void WriteString(std::string& out, std::string_view text) {
  // Must come first, because the loop copies bytes of 0x80 and above unchanged and ParseDocument
  // refuses text that is not valid UTF-8.
  if (auto bad = FindInvalidUtf8(text)) {
    throw Error("cannot write a text with invalid UTF-8 (at byte " + std::to_string(*bad) + ")");
  }
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void WriteKey(std::string& out, const std::string& key) {
  if (IsWord(key)) {
    out += key;
  } else {
    WriteString(out, key);
  }
}

void WriteNumber(std::string& out, double value) {
  // Handled apart because a NaN can carry a sign and format as -nan, which the parser does not
  // read.
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  // The shortest text that reads back to the same double. A value of 5 may come out as "5", which
  // would return as an Integer, hence the ".0". The 'e' covers forms like 1e+20 and the 'n' covers
  // inf, both of which already read as Float.
  std::string text = fmt::format("{}", value);
  // Keep it a floating-point number when read back.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  out += text;
}

void WriteValue(std::string& out, const DataNode& node) {
  switch (node.kind()) {
    case DataNode::Kind::Null: out += "null"; return;
    case DataNode::Kind::Bool: out += node.AsBool() ? "true" : "false"; return;
    case DataNode::Kind::Integer: out += std::to_string(node.AsInteger()); return;
    case DataNode::Kind::Float: WriteNumber(out, node.AsNumber()); return;
    case DataNode::Kind::String: WriteString(out, node.AsString()); return;
    case DataNode::Kind::AssetPath:
      out += "asset ";
      WriteString(out, node.AsAssetPath().path);
      return;
    case DataNode::Kind::Reference: {
      const DataNode::Reference& reference = node.AsReference();
      // The anchor name alone decides whether the reference can be written; external just selects
      // the message.
      if (!IsAnchorName(reference.anchor)) {
        throw Error(reference.external.has_value() ? "cannot write a link to an object outside the document"
                                                   : "cannot write the reference *" + reference.anchor);
      }
      out += "*" + reference.anchor;
      return;
    }
    case DataNode::Kind::List: {
      out += '[';
      bool first = true;
      for (const DataNode& item : node.AsList()) {
        if (!first) out += ", ";
        first = false;
        WriteValue(out, item);
      }
      out += ']';
      return;
    }
    case DataNode::Kind::Record: {
      if (node.AsRecord().empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      bool first = true;
      for (const auto& [key, value] : node.AsRecord()) {
        if (!first) out += ", ";
        first = false;
        WriteKey(out, key);
        out += ": ";
        WriteValue(out, value);
      }
      out += " }";
      return;
    }
  }
}

void WriteBlock(std::string& out, const Block& block, int depth) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  // A kind has no quoted form, unlike a name or a key, so anything but a word is an error.
  if (!IsWord(block.kind)) throw Error("cannot write a block whose kind '" + block.kind + "' is not a word");
  out += indent + block.kind;
  // An empty name is left out, which the parser reads back as an empty name.
  if (!block.name.empty()) {
    out += ' ';
    if (IsWord(block.name)) {
      out += block.name;
    } else {
      WriteString(out, block.name);
    }
  }
  if (!block.anchor.empty()) {
    if (!IsAnchorName(block.anchor)) throw Error("cannot write the anchor '" + block.anchor + "'");
    out += " &" + block.anchor;
  }
  const DataNode::Record& settings = block.settings.AsRecord();
  if (settings.empty() && block.children.empty()) {
    out += " {}\n";
    return;
  }
  out += " {\n";
  // One setting per line, with its value on that same line however deeply it nests; line breaks
  // inside texts are escaped. Settings and children that were mixed in the source come out
  // grouped.
  for (const auto& [key, value] : settings) {
    out += indent + "  ";
    WriteKey(out, key);
    out += ": ";
    WriteValue(out, value);
    out += '\n';
  }
  for (const Block& child : block.children) WriteBlock(out, child, depth + 1);
  out += indent + "}\n";
}

void CollectAssetPaths(const DataNode& node, std::vector<std::string>& paths, std::set<std::string>& seen) {
  switch (node.kind()) {
    case DataNode::Kind::AssetPath:
      // The set answers whether a path was met before, while the vector keeps the order of
      // discovery, which a sorted set would lose.
      if (seen.insert(node.AsAssetPath().path).second) paths.push_back(node.AsAssetPath().path);
      return;
    case DataNode::Kind::List:
      for (const DataNode& item : node.AsList()) CollectAssetPaths(item, paths, seen);
      return;
    case DataNode::Kind::Record:
      for (const auto& member : node.AsRecord()) CollectAssetPaths(member.second, paths, seen);
      return;
    // The other kinds hold no nested values, and a plain String is not taken for a path even if it
    // looks like one.
    default:
      return;
  }
}

void CollectAssetPaths(const Block& block, std::vector<std::string>& paths, std::set<std::string>& seen) {
  CollectAssetPaths(block.settings, paths, seen);
  for (const Block& child : block.children) CollectAssetPaths(child, paths, seen);
}

}  // namespace

// The same rule as the parser's word token: x1 is a word, 1x and the empty text are not. If the
// two drift apart, unquoted output may no longer parse.
bool IsWord(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && (i == 0 || c < '0' || c > '9')) return false;
  }
  return true;
}

bool Block::operator==(const Block& other) const {
  // Comparing the children vectors calls this operator again for each pair, so whole subtrees are
  // compared and the order of children counts.
  return kind == other.kind && name == other.name && anchor == other.anchor && settings == other.settings &&
         children == other.children;
}

std::string WriteDocument(const Document& document) {
  std::string out;
  for (const Block& block : document.blocks) WriteBlock(out, block, 0);
  return out;
}

std::vector<std::string> ListAssetPaths(const Document& document) {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  // paths and seen are shared by all blocks, so a path used in several blocks is listed once.
  for (const Block& block : document.blocks) CollectAssetPaths(block, paths, seen);
  return paths;
}

}  // namespace brio::engine
