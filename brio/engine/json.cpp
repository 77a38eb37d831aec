/*
 * Converts between records, DataNode trees and JSON text, with nlohmann's ordered tree as the step
 * next to the text. Writing goes from the record's fields to nodes, then to an ordered tree that
 * is dumped; reading takes the same path backwards. Exceptions thrown by nlohmann are rethrown as
 * Error, so callers have one type to catch, and on the reading side the source name is put in
 * front.
 */
#include <brio/engine/json.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include <brio/engine/error.h>
#include <brio/engine/value_codec.h>

namespace brio::engine {

namespace {

using Ordered = nlohmann::ordered_json;

// Deeper trees are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

std::string Prefix(std::string_view source) { return source.empty() ? "" : std::string(source) + ": "; }

Ordered ToJsonValue(const DataNode& node, int depth) {
  // The root has depth 0, so a value inside 256 nested containers still passes and one inside 257
  // is refused.
  if (depth > kMaxDepth) throw Error("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  switch (node.kind()) {
    case DataNode::Kind::Null:
      return nullptr;
    case DataNode::Kind::Bool:
      return node.AsBool();
    case DataNode::Kind::Integer:
      return node.AsInteger();
    case DataNode::Kind::Float: {
      double value = node.AsNumber();
      // nlohmann would write NaN or an infinity as null without complaint, so the loss is turned
      // into an error here.
      if (!std::isfinite(value)) throw Error("JSON has no form for the number " + std::to_string(value));
      return value;
    }
    case DataNode::Kind::String:
      return node.AsString();
    case DataNode::Kind::AssetPath:
      return node.AsAssetPath().path;
    case DataNode::Kind::List: {
      Ordered array = Ordered::array();
      for (const DataNode& item : node.AsList()) array.push_back(ToJsonValue(item, depth + 1));
      return array;
    }
    case DataNode::Kind::Record: {
      Ordered object = Ordered::object();
      // Assigning by name means that a repeated name keeps its first position but takes the last
      // value.
      for (const auto& [name, value] : node.AsRecord()) object[name] = ToJsonValue(value, depth + 1);
      return object;
    }
    case DataNode::Kind::Reference:
      break;
  }
  throw Error("a reference to a scene object cannot be written as JSON");
}

DataNode FromJsonValue(const Ordered& value, int depth) {
  if (depth > kMaxDepth) throw Error("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  switch (value.type()) {
    case Ordered::value_t::null:
    case Ordered::value_t::discarded:
      return DataNode();
    case Ordered::value_t::boolean:
      return DataNode::Bool(value.get<bool>());
    case Ordered::value_t::number_integer:
      return DataNode::Integer(value.get<int64_t>());
    // The parser gives non-negative integers this type, so a plain 7 arrives here and becomes an
    // Integer. Above 9223372036854775807 the number no longer fits int64_t and becomes a Float,
    // which may round it: 18446744073709551615 turns into 18446744073709551616.
    case Ordered::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return DataNode::Integer(static_cast<int64_t>(number));
      }
      return DataNode::Float(static_cast<double>(number));
    }
    case Ordered::value_t::number_float:
      return DataNode::Float(value.get<double>());
    case Ordered::value_t::string:
      return DataNode::String(value.get<std::string>());
    case Ordered::value_t::binary:
      break;
    case Ordered::value_t::array: {
      DataNode::List items;
      for (const Ordered& item : value) items.push_back(FromJsonValue(item, depth + 1));
      return DataNode::MakeList(std::move(items));
    }
    case Ordered::value_t::object: {
      DataNode::Record members;
      for (const auto& [name, item] : value.items()) members.emplace_back(name, FromJsonValue(item, depth + 1));
      return DataNode::MakeRecord(std::move(members));
    }
  }
  throw Error("unsupported JSON value");
}

// nlohmann's messages start with "[json.exception.<kind>] "; the rest is
// the useful part ("parse error at line 1, column 3: ...").
std::string Reason(const nlohmann::json::exception& error) {
  std::string text = error.what();
  auto end = text.find("] ");
  // A message without the bracketed prefix is returned whole.
  return end == std::string::npos ? text : text.substr(end + 2);
}

}  // namespace

std::string Json::Dump(const DataNode& node) {
  try {
    return ToJsonValue(node, 0).dump();
  } catch (const nlohmann::json::exception& error) {
    // dump() throws when a string is not valid UTF-8. Errors raised by ToJsonValue itself are not
    // caught here and keep their own text.
    throw Error("cannot write JSON: " + Reason(error));
  }
}

DataNode Json::Parse(std::string_view text, std::string_view source) {
  Ordered value;
  // The depth is refused while parsing, before a hostile text of brackets
  // has grown a tree that size.
  auto limitDepth = [](int depth, Ordered::parse_event_t, const Ordered&) {
    // The parser counts depth as the converters do, with the outermost value at 0, so both limits
    // agree. Returning true keeps the value; false would drop it from the tree.
    if (depth > kMaxDepth) throw Error("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
  try {
    value = Ordered::parse(text, limitDepth);
  } catch (const nlohmann::json::exception& error) {
    throw Error(Prefix(source) + "invalid JSON: " + Reason(error));
  } catch (const Error& error) {
    // The depth error from the callback comes out through parse() and is already worded, so it
    // gets only the source prefix.
    throw Error(Prefix(source) + error.what());
  }
  try {
    return FromJsonValue(value, 0);
  } catch (const Error& error) {
    throw Error(Prefix(source) + error.what());
  }
}

std::string Json::Write(const ClassInfo& info, void* record) {
  WriteContext context;
  return Dump(WriteFields(info, record, context));
}

void Json::Read(std::string_view text, const ClassInfo& info, void* record, std::string_view source) {
  DataNode root = Parse(text, source);
  // Checked before any field is touched, so a text such as "[1]" fails with the record as it was.
  if (root.kind() != DataNode::Kind::Record) {
    throw Error(Prefix(source) + "expected a JSON object, found " + std::string(DataNode::Describe(root.kind())));
  }
  ReadContext context{std::string(source)};
  // Fields are filled in place, so a caller that needs all or nothing must pass a copy, as
  // FromJsonOverwrite does.
  ReadFields(info, record, root, context);
}

}  // namespace brio::engine
