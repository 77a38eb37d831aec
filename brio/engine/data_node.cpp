/*
 * Builds, reads, changes and compares the nodes of the neutral data tree. A node's kind is the
 * index of the alternative held in value_, so the factories set the kind simply by assigning a
 * value of the matching type, and the order of Kind must follow that of the variant. The typed
 * accessors go through Expect, which turns a mismatch into an Error naming both kinds; Find and
 * Set rely on the same check for records.
 */
#include <brio/engine/data_node.h>

#include <fmt/format.h>

#include <brio/engine/error.h>

namespace brio::engine {

namespace {

// The result is a reference into the variant, const when the variant is const, so one helper
// serves both forms of AsList and AsRecord. AsBool on an Integer node throws "expected a boolean,
// found an integer".
template <class T, class Variant>
auto& Expect(Variant& value, DataNode::Kind kind, DataNode::Kind wanted) {
  if (kind != wanted) {
    throw Error(std::string("expected ") + std::string(DataNode::Describe(wanted)) + ", found " +
                std::string(DataNode::Describe(kind)));
  }
  return std::get<T>(value);
}

}  // namespace

// With source "a.scene", place 3:7 and text "bad" the result is "a.scene:3:7: bad"; without a
// source it is "3:7: bad", and with neither just "bad".
std::string AtPlace(std::string_view source, SourcePlace place, std::string_view what) {
  std::string prefix(source);
  if (place.known()) {
    if (!prefix.empty()) prefix += ':';
    prefix += fmt::format("{}:{}", place.line, place.column);
  }
  return prefix.empty() ? std::string(what) : fmt::format("{}: {}", prefix, what);
}

DataNode DataNode::Bool(bool value) {
  DataNode node;
  node.value_ = value;
  return node;
}

DataNode DataNode::Integer(int64_t value) {
  DataNode node;
  node.value_ = value;
  return node;
}

DataNode DataNode::Float(double value) {
  DataNode node;
  node.value_ = value;
  return node;
}

DataNode DataNode::String(std::string value) {
  DataNode node;
  node.value_ = std::move(value);
  return node;
}

DataNode DataNode::MakeList(List items) {
  DataNode node;
  node.value_ = std::move(items);
  return node;
}

DataNode DataNode::MakeRecord(Record members) {
  DataNode node;
  node.value_ = std::move(members);
  return node;
}

DataNode DataNode::MakeReference(std::string anchor) {
  DataNode node;
  node.value_ = Reference{std::move(anchor), {}};
  return node;
}

// The empty anchor together with a filled link marks a reference that leaves the hierarchy.
DataNode DataNode::MakeExternal(std::any link) {
  DataNode node;
  node.value_ = Reference{"", std::move(link)};
  return node;
}

DataNode DataNode::MakeAssetPath(std::string path) {
  DataNode node;
  node.value_ = AssetPath{std::move(path)};
  return node;
}

bool DataNode::AsBool() const { return Expect<bool>(value_, kind(), Kind::Bool); }
int64_t DataNode::AsInteger() const { return Expect<int64_t>(value_, kind(), Kind::Integer); }
// Integers widen to double, which is exact only up to 2^53 in magnitude. The reverse does not
// hold: AsInteger rejects a Float, even a whole one.
double DataNode::AsNumber() const {
  if (kind() == Kind::Integer) return static_cast<double>(std::get<int64_t>(value_));
  return Expect<double>(value_, kind(), Kind::Float);
}
const std::string& DataNode::AsString() const { return Expect<std::string>(value_, kind(), Kind::String); }
const DataNode::List& DataNode::AsList() const { return Expect<List>(value_, kind(), Kind::List); }
DataNode::List& DataNode::AsList() { return Expect<List>(value_, kind(), Kind::List); }
const DataNode::Record& DataNode::AsRecord() const { return Expect<Record>(value_, kind(), Kind::Record); }
DataNode::Record& DataNode::AsRecord() { return Expect<Record>(value_, kind(), Kind::Record); }
const DataNode::Reference& DataNode::AsReference() const {
  return Expect<Reference>(value_, kind(), Kind::Reference);
}
const DataNode::AssetPath& DataNode::AsAssetPath() const {
  return Expect<AssetPath>(value_, kind(), Kind::AssetPath);
}

// Throws on a node that is not a record, null included. The pointer goes into the member vector,
// so a later Set that appends may invalidate it.
const DataNode* DataNode::Find(std::string_view name) const {
  for (const Member& member : AsRecord()) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

// Keeps names unique by searching first; a replaced member stays at its position. The node must
// already be a record, as a null node is not turned into one.
void DataNode::Set(std::string name, DataNode value) {
  Record& members = AsRecord();
  for (Member& member : members) {
    if (member.first == name) {
      member.second = std::move(value);
      return;
    }
  }
  members.emplace_back(std::move(name), std::move(value));
}

// Kinds are compared first, so Integer 1 and Float 1.0 differ. Lists and records compare element
// by element, which makes the order of record members count.
bool DataNode::operator==(const DataNode& other) const {
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return std::get<bool>(value_) == std::get<bool>(other.value_);
    case Kind::Integer:
      return std::get<int64_t>(value_) == std::get<int64_t>(other.value_);
    case Kind::Float: {
      double a = std::get<double>(value_), b = std::get<double>(other.value_);
      return a == b || (a != a && b != b);  // NaN reads back as NaN
    }
    case Kind::String:
      return std::get<std::string>(value_) == std::get<std::string>(other.value_);
    case Kind::List:
      return std::get<List>(value_) == std::get<List>(other.value_);
    case Kind::Record:
      return std::get<Record>(value_) == std::get<Record>(other.value_);
    case Kind::Reference: {
      const Reference& a = std::get<Reference>(value_);
      const Reference& b = std::get<Reference>(other.value_);
      // std::any has no comparison, so a reference holding a link is unequal even to itself.
      return a.anchor == b.anchor && !a.external.has_value() && !b.external.has_value();
    }
    case Kind::AssetPath:
      return std::get<AssetPath>(value_).path == std::get<AssetPath>(other.value_).path;
  }
  return false;
}

std::string_view DataNode::Describe(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Integer: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a text";
    case Kind::List: return "a list";
    case Kind::Record: return "a record";
    case Kind::Reference: return "a reference";
    case Kind::AssetPath: return "an asset path";
  }
  return "a value";
}

}  // namespace brio::engine
