/*
 * Converts between document blocks and ObjectTemplate trees. Reading runs from file or text
 * through ParseDocument to ReadTemplate, which insists on a single root object block and lets
 * ReadObject recurse into the children. Writing runs through ToBlock, which omits object settings
 * that hold their defaults; reading restores them from the initial values in ObjectTemplate.
 * Component fields pass both ways as plain data nodes, without a look at the component's class.
 */
#include <brio/engine/template.h>

#include <fstream>
#include <sstream>

#include <brio/engine/error.h>
#include <brio/engine/math_codec.h>
#include <brio/engine/value_codec.h>

namespace brio::engine {

namespace {

[[noreturn]] void FailAt(const std::string& source, SourcePlace place, const std::string& what) {
  throw Error(AtPlace(source, place, what));
}

// Enter and Leave must stay paired, since one context serves all settings of an object in turn.
template <class T>
T ReadSetting(const DataNode& value, const std::string& key, ReadContext& context) {
  T result{};
  context.Enter(key);
  Codec<T>::Read(value, result, context);
  context.Leave();
  return result;
}

// The type name is only required to be present; whether such a class exists is found out when the
// template is spawned.
ComponentTemplate ReadComponent(const Block& block, const std::string& source) {
  if (block.name.empty()) FailAt(source, block.place, "expected the component's type name after 'component'");
  if (!block.children.empty()) {
    FailAt(source, block.children.front().place, "a component block holds fields only, found a " +
                                                     block.children.front().kind + " block");
  }
  return ComponentTemplate{block.name, block.anchor, block.settings, block.place};
}

ObjectTemplate ReadObject(const Block& block, const std::string& source) {
  ObjectTemplate object;
  object.name = block.name;
  object.anchor = block.anchor;
  object.place = block.place;
  ReadContext context(source);
  bool hasRotation = false;
  // Kept so that a clash is reported at the euler value, whichever of the two settings came first.
  const DataNode* euler = nullptr;
  for (const auto& [key, value] : block.settings.AsRecord()) {
    if (key == "active") {
      object.active = ReadSetting<bool>(value, key, context);
    } else if (key == "layer") {
      object.layer = ReadSetting<int32_t>(value, key, context);
      // Checked here, where the error can point at the value; 0 and 31 pass, -1 and 32 fail.
      if (object.layer < 0 || object.layer > 31) context.Fail(value, "layer: expected a layer from 0 to 31");
    } else if (key == "position") {
      object.position = ReadSetting<Vector3>(value, key, context);
    } else if (key == "rotation") {
      object.rotation = ReadSetting<Quaternion>(value, key, context);
      hasRotation = true;
    } else if (key == "euler") {
      // Only the quaternion is stored, so a template read with euler is written back with
      // rotation.
      object.rotation = Quaternion::FromEulerDegrees(ReadSetting<Vector3>(value, key, context));
      euler = &value;
    } else if (key == "scale") {
      object.scale = ReadSetting<Vector3>(value, key, context);
    } else {
      context.Fail(value, "unknown object setting '" + key + "' (expected active, layer, position, rotation, euler or scale)");
    }
  }
  if (hasRotation && euler != nullptr) context.Fail(*euler, "give either rotation or euler, not both");
  // Components and child objects go into separate lists. Order is kept within each list, but not
  // between them: a component placed after a child object is written back before it.
  for (const Block& child : block.children) {
    if (child.kind == "component") {
      object.components.push_back(ReadComponent(child, source));
    } else if (child.kind == "object") {
      object.children.push_back(ReadObject(child, source));
    } else {
      FailAt(source, child.place, "expected a component or object block, found a " + child.kind + " block");
    }
  }
  return object;
}

Block ToBlock(const ObjectTemplate& object) {
  Block block;
  block.kind = "object";
  block.name = object.name;
  block.anchor = object.anchor;
  WriteContext context;
  Vector3 position = object.position, scale = object.scale;
  Quaternion rotation = object.rotation;
  // From here on, a setting is written only when it differs from its default: an object changed in
  // nothing but its layer, say 5, yields a block with that one setting.
  if (!object.active) block.settings.Set("active", DataNode::Bool(false));
  if (object.layer != 0) block.settings.Set("layer", DataNode::Integer(object.layer));
  if (!(position == Vector3::zero())) block.settings.Set("position", Codec<Vector3>::Write(position, context));
  if (!(rotation == Quaternion::identity())) block.settings.Set("rotation", Codec<Quaternion>::Write(rotation, context));
  if (!(scale == Vector3::one())) block.settings.Set("scale", Codec<Vector3>::Write(scale, context));
  for (const ComponentTemplate& component : object.components) {
    Block child;
    child.kind = "component";
    child.name = component.type;
    child.anchor = component.anchor;
    child.settings = component.fields;
    block.children.push_back(std::move(child));
  }
  for (const ObjectTemplate& child : object.children) block.children.push_back(ToBlock(child));
  return block;
}

}  // namespace

Template ReadTemplate(const Document& document) {
  // With no block to point at, the error names the start of the document.
  if (document.blocks.empty()) FailAt(document.source, {1, 1}, "expected a root object block, found none");
  if (document.blocks.size() > 1) {
    FailAt(document.source, document.blocks[1].place, "a template has one root object, found a second block");
  }
  const Block& root = document.blocks.front();
  if (root.kind != "object") FailAt(document.source, root.place, "expected a root object block, found a " + root.kind + " block");
  return Template{document.source, ReadObject(root, document.source)};
}

Template ParseTemplate(std::string_view text, std::string source) {
  return ReadTemplate(ParseDocument(text, std::move(source)));
}

Template LoadTemplateFile(const std::filesystem::path& file) {
  // Binary mode hands the parser the bytes as stored, without line-end translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("cannot read the template " + file.string());
  std::ostringstream text;
  // An empty file inserts no characters, which sets the fail state on text and not on in, so an
  // empty string goes on to the parser.
  text << in.rdbuf();
  if (in.bad()) throw Error("cannot read the template " + file.string());
  return ParseTemplate(text.str(), file.string());
}

Document ToDocument(const Template& templ) {
  Document document;
  document.source = templ.source;
  document.blocks.push_back(ToBlock(templ.root));
  return document;
}

std::string WriteTemplate(const Template& templ) { return WriteDocument(ToDocument(templ)); }

// The inner call picks the overload that takes a Document, so this does not call itself.
std::vector<std::string> ListAssetPaths(const Template& templ) { return ListAssetPaths(ToDocument(templ)); }

}  // namespace brio::engine
