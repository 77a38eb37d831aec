#pragma once
// Where a deployment keeps its code, as the content build writes it and the
// boot sequence reads it. Each asset's raw bytes are the LZMA-alone packed
// file; its Ed25519 signature (of the unpacked bytes, code_signature.h)
// travels beside it in the same bundle as a byte asset of the same path
// with ".sig" appended, so the packed asset stays exactly the packed file
// and one bundle download brings both.
//
//   Assets/Content/Dll/libgame.so.bytes        the game code module
//   Assets/Content/Dll/libgame.so.bytes.sig    its signature
//   Assets/Content/Core/brio-engine.bytes      an interface image (one per InterfaceNames())
//   Assets/Content/Core/brio-engine.bytes.sig  its signature
//
// The package carries the public key as the built-in resource
// "Core/CodeSigningKey" (CodeLoader::kKeyResource), a PEM file.
#include <string>
#include <string_view>

namespace brio::engine {

inline constexpr std::string_view kSignatureSuffix = ".sig";

// "Assets/Content/Dll/" + file name + ".bytes".
inline std::string ModuleAssetPath(std::string_view moduleFileName) {
  return "Assets/Content/Dll/" + std::string(moduleFileName) + ".bytes";
}
// "Assets/Content/Core/" + interface name + ".bytes".
inline std::string ImageAssetPath(std::string_view interfaceName) {
  return "Assets/Content/Core/" + std::string(interfaceName) + ".bytes";
}
inline std::string SignatureAssetPath(std::string_view assetPath) { return std::string(assetPath) + std::string(kSignatureSuffix); }

}  // namespace brio::engine
