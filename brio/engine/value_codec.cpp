/*
 * Moves registered fields between objects and data records, using the codec stored with each
 * field. Nested records come back through WriteFields and ReadFields, while the ReadContext
 * gathers the field path that Fail puts into its error.
 */
#include <brio/engine/value_codec.h>

#include <brio/engine/error.h>

namespace brio::engine {

void ReadContext::Fail(const DataNode& at, std::string_view what) const {
  std::string path;
  for (const std::string& step : path_) {
    // List steps such as "[2]" attach without a dot. Steps must not be empty, as front() is read.
    if (!path.empty() && step.front() != '[') path += '.';
    path += step;
  }
  throw Error(AtPlace(source_, at.place, path.empty() ? std::string(what) : path + ": " + std::string(what)));
}

void ReadContext::Expected(const DataNode& at, std::string_view expected) const {
  Fail(at, "expected " + std::string(expected) + ", found " + std::string(DataNode::Describe(at.kind())));
}

namespace {

void RequireRegistered(const ClassInfo& info) {
  if (!info.registered()) throw Error("the type " + info.displayName() + " has no registered fields to serialise");
}

}  // namespace

DataNode WriteFields(const ClassInfo& info, void* object, WriteContext& context) {
  RequireRegistered(info);
  // Must precede the field walk, so that what the hook prepares is what gets written.
  info.BeforeSerialize(object);
  DataNode::Record members;
  info.ForeachField(object, [&](const FieldInfo& field, void* owner) {
    if (field.codec != nullptr) members.emplace_back(field.name, field.codec->Write(field.address(owner), context));
  });
  return DataNode::MakeRecord(std::move(members));
}

void ReadFields(const ClassInfo& info, void* object, const DataNode& record, ReadContext& context) {
  RequireRegistered(info);
  if (record.kind() != DataNode::Kind::Record) context.Expected(record, "a record");
  info.ForeachField(object, [&](const FieldInfo& field, void* owner) {
    if (field.codec == nullptr) return;
    const DataNode* value = record.Find(field.name);
    if (value == nullptr) return;
    // Fail prints the path as it stands when it throws, so the step must be entered before the
    // read.
    context.Enter(field.name);
    field.codec->Read(*value, field.address(owner), context);
    context.Leave();
  });
  // Reached only when every read succeeded; after a failure the hook is skipped and fields already
  // read keep their new values.
  info.AfterDeserialize(object);
}

}  // namespace brio::engine
