#pragma once
// DataNode: the neutral tree that serialised values pass through. The field
// serialiser turns registered fields into nodes and back; the text documents
// (templates, scenes, data assets) and the JSON records read and write nodes.
// Every node remembers where it was read (line and column, 0 when it was
// made in memory) so that a reader can name the place of a bad value.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brio::engine {

// A place in a source text; line and column count from 1, 0 means unknown.
// Columns count characters (code points), not bytes.
struct SourcePlace {
  int32_t line = 0;
  int32_t column = 0;
  bool known() const { return line > 0; }
};

// "<source>:<line>:<column>: <what>" for messages, leaving out what is
// unknown (an empty source, a place made in memory).
std::string AtPlace(std::string_view source, SourcePlace place, std::string_view what);

class DataNode {
 public:
  enum class Kind { Null, Bool, Integer, Float, String, List, Record, Reference, AssetPath };

  using List = std::vector<DataNode>;
  using Member = std::pair<std::string, DataNode>;
  // Members in the order they were written; names are unique.
  using Record = std::vector<Member>;

  // A reference to an object or component of the same hierarchy, by its
  // anchor. A hierarchy captured in memory for cloning may instead point
  // outside itself: `external` then holds the live link, anchor is empty.
  struct Reference {
    std::string anchor;
    std::any external;
  };
  // An asset outside the document, by asset path. Only the path is stored;
  // loading it is the asset system's job.
  struct AssetPath {
    std::string path;
  };

  DataNode() = default;
  static DataNode Bool(bool value);
  static DataNode Integer(int64_t value);
  static DataNode Float(double value);
  static DataNode String(std::string value);
  static DataNode MakeList(List items = {});
  static DataNode MakeRecord(Record members = {});
  static DataNode MakeReference(std::string anchor);
  static DataNode MakeExternal(std::any link);
  static DataNode MakeAssetPath(std::string path);

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::Null; }

  // Typed access; each throws brio::Error when the node is of another kind.
  bool AsBool() const;
  int64_t AsInteger() const;
  double AsNumber() const;  // an Integer or a Float
  const std::string& AsString() const;
  const List& AsList() const;
  List& AsList();
  const Record& AsRecord() const;
  Record& AsRecord();
  const Reference& AsReference() const;
  const AssetPath& AsAssetPath() const;

  // Record access: the member of that name, or null when there is none.
  const DataNode* Find(std::string_view name) const;
  // Adds a member at the end, or replaces the value of an existing one.
  void Set(std::string name, DataNode value);

  // Equal kind and value; places are ignored, and external references are
  // equal only when neither holds a link.
  bool operator==(const DataNode& other) const;

  // "null", "a boolean", "an integer", "a number", "a text", "a list",
  // "a record", "a reference", "an asset path": for messages.
  static std::string_view Describe(Kind kind);

  SourcePlace place;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, List, Record, Reference, AssetPath> value_;
};

}  // namespace brio::engine
