#pragma once
// Templates: stored scene-object hierarchies, instantiated by cloning. A
// template file (extension ".tmpl") is a document (engine/document.h) with
// exactly one root block `object`:
//
//   object "Name" &anchor {        # name and anchor are optional
//     active: true                 # default true
//     layer: 0                     # 0..31, default 0
//     position: [0, 0, 0]          # local, default zero
//     rotation: [0, 0, 0, 1]       # local quaternion (x, y, z, w); or
//     euler: [0, 90, 0]            #   local angles in degrees, not both
//     scale: [1, 1, 1]             # local, default one
//     component TypeName &anchor { field: value ... }
//     object "Child" { ... }
//   }
//
// Component blocks hold the serialised fields of the registered component
// type (engine/reflect.h), and for behaviours `enabled: false` to leave one
// disabled; which fields exist is checked when the template is
// instantiated, since only then are the types known. See
// doc/template-format.md for the full syntax.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/data_node.h>
#include <brio/engine/document.h>
#include <brio/engine/math.h>

namespace brio::engine {

// The file extension of templates; scenes use ".scene" and data assets ".asset".
inline constexpr std::string_view kTemplateExtension = ".tmpl";

struct ComponentTemplate {
  std::string type;  // the registered class name
  std::string anchor;
  DataNode fields = DataNode::MakeRecord();
  SourcePlace place;
};

struct ObjectTemplate {
  std::string name;
  std::string anchor;
  bool active = true;
  int32_t layer = 0;
  Vector3 position = Vector3::zero();
  Quaternion rotation = Quaternion::identity();
  Vector3 scale = Vector3::one();
  std::vector<ComponentTemplate> components;
  std::vector<ObjectTemplate> children;
  SourcePlace place;
};

struct Template {
  std::string source;  // the file it was read from, for messages
  ObjectTemplate root;
};

// Reads the template structure of a parsed document. brio::Error naming the
// file and line:column for anything that is not a template (no or several
// root blocks, unknown block kinds or object settings, bad values).
Template ReadTemplate(const Document& document);
Template ParseTemplate(std::string_view text, std::string source);
// Reads and parses a template file; brio::Error when it cannot be read.
Template LoadTemplateFile(const std::filesystem::path& file);

Document ToDocument(const Template& templ);
// Text that ParseTemplate reads back to the same template.
std::string WriteTemplate(const Template& templ);

// Every external asset path the template refers to, each once.
std::vector<std::string> ListAssetPaths(const Template& templ);

}  // namespace brio::engine
