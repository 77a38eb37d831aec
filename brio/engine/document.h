#pragma once
// Document: the text format shared by templates (".tmpl"), scenes (".scene")
// and data assets (".asset"). A document is a list of blocks; a block has a
// kind word, an optional name and anchor, settings ("key: value") and child
// blocks. What the kinds and settings mean is up to the reader of each file
// family (engine/template.h for templates). The syntax is described in
// doc/template-format.md; in short:
//
//   # a comment
//   object "Panel" &panel {
//     layer: 5
//     component Label &label {
//       text: "Hello"
//       size: [120, 40]
//       style: { bold: true, colour: [1, 0.5, 0, 1] }
//       target: *panel                      # a reference to an anchor
//       font: asset "Assets/Content/UI/Main.ttf"
//     }
//   }
//
// Parsing checks everything it can without knowing the kinds: syntax, UTF-8,
// escapes, number ranges, duplicate settings, duplicate anchors, and that
// every reference names an anchor of the document. Errors are brio::Error
// "<source>:<line>:<column>: expected ..., found ...".
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/data_node.h>

namespace brio::engine {

struct Block {
  std::string kind;    // "object", "component", ...
  std::string name;    // "" when the block has none
  std::string anchor;  // "" when the block has none
  DataNode settings = DataNode::MakeRecord();  // a record, in file order
  std::vector<Block> children;
  SourcePlace place;  // where the kind word stands

  // Same content; places are ignored.
  bool operator==(const Block& other) const;
};

struct Document {
  std::string source;  // the file name shown in messages
  std::vector<Block> blocks;
};

Document ParseDocument(std::string_view text, std::string source);

// The document as text that ParseDocument reads back to the same content:
// settings before child blocks, two spaces of indent per level. Throws
// brio::Error for content the format cannot hold (a kind, key or anchor that
// is not a word, invalid UTF-8, a reference to a live object outside the
// document).
std::string WriteDocument(const Document& document);

// Every asset path the document refers to, in order of first appearance,
// each once: what the content build must resolve for it.
std::vector<std::string> ListAssetPaths(const Document& document);

// Whether `text` can stand unquoted as a kind, key or anchor word.
bool IsWord(std::string_view text);

}  // namespace brio::engine
